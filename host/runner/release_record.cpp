#include "runner/release_record.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "conversion/drops.h"
#include "conversion/kept_out.h"
#include "data/catalog.h"
#include "data/transaction.h"
#include "host/code_texts.h"
#include "host/error.h"
#include "host/notices.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"

namespace host {
namespace {

constexpr std::string_view table = "DBMIG_VERSAO";
constexpr std::string_view noticeTable = "DBMIG_AVISO";
constexpr std::string_view runTable = "DBMIG_EXECUCAO";
constexpr std::string_view endTable = "DBMIG_FIMREGISTRO";
/// The ends that the releases gave rows, release by release: unlike the ends before a release, they serve the releases
/// after it.
constexpr std::string_view givenEndTable = "DBMIG_FIMDADO";
/// What a run keeps of the release it begins for a run of it again, which the release's record clears.
constexpr std::string_view keptTable = "DBMIG_GUARDADO";
/// Where an earlier build kept the ends of adjustment lines alone, keyed by operation and line.
constexpr std::string_view earlierAdjustmentEnds = "DBMIG_FIMAJUSTE";

/// Sends a statement of the runner's own record, which is none of a release's steps and is asked nothing at them.
void sentAsIs(std::string_view sql) { nDMConexao.Conexao().ExecuteDirect(sql); }

bool exists(std::string_view name) { return Catalog(nDMConexao.Conexao()).exists(ObjectKind::Table, Name(name)); }

/// The kinds of what is kept for a rerun that may have rows, as far as this run knows: nothing is known until the
/// run records a release, which empties the table, and from then on only this run writes it.
std::optional<std::set<std::string, std::less<>>> keptKindsHeld;

/// The newest release recorded, as this run read it last or wrote it, and the connection that read it: only the runner
/// writes the record, so that it is asked once a connection, and a release recorded since is known without asking
/// where its row is known to be there as written (see `recordRelease`). A record whose commit failed may have been kept
/// or not, the link lost as it went: it is read again, by the same connection opened anew or by another, as it is by
/// the next run after a kill, which knows nothing of this one's.
struct RecordRead {
  std::uint64_t connection = 0;
  Release newest = 0;
};
std::optional<RecordRead> recordRead;

/// Makes the record `name` where it is missing, every field taking no null.
void makeRecord(std::string_view name, std::initializer_list<std::pair<const char*, TipoCampo>> fields,
                const char* key) {
  TnDMConvBase dm;
  if (!dm.CTIniciar(name)) return;
  for (const auto& [field, type] : fields) dm.CTCampo(field, type, NotNull);
  dm.CTFinalizar(key);
}

}  // namespace

void createReleaseRecord(Release first) {
  TnDMConvBase dm;
  // A record without a row is one that a killed run began: it gets the row.
  if (dm.CTIniciar(table)) {
    dm.CTCampo("VERSAO", Varchar(11), NotNull);
    dm.CTCampo("DATAHORA", Timestamp, NotNull);
    dm.CTFinalizar("VERSAO");
  }
  recordRelease(first);
}

bool hasRecordedRelease() {
  if (recordRead && recordRead->connection == nDMConexao.Conexao().Serial()) return true;
  return exists(table) && !ExecutarSQL(Format("select 1 as X from %s", table)).IsEmpty();
}

void recordRelease(Release release) {
  // Together: a run killed between the two would leave the mark of a release begun, which no later run clears when
  // nothing is left to upgrade.
  TnSQLConnection& connection = nDMConexao.Conexao();
  const std::optional<RecordRead> read = std::exchange(recordRead, std::nullopt);
  Transaction transaction(connection);
  // Where a trigger of the customer's kept the row out, the record is as it was, and is read again.
  std::int64_t recorded = 0;
  connection.ExecuteCounting(MontarInsert(table, "VERSAO, DATAHORA", {releaseText(release), Now()}), {},
                             [&](std::int64_t rows) { recorded = rows; });
  if (exists(runTable)) sentAsIs(Format("delete from %s", runTable));
  // The ends that rows had before a release serve only a run of it that was cut off, and none of a recorded release
  // comes: no later release has run yet.
  if (exists(endTable)) sentAsIs(Format("delete from %s", endTable));
  if (exists(keptTable)) sentAsIs(Format("delete from %s", keptTable));
  keptout::letInWithTheRecord(nDMConexao.Conexao());
  transaction.commit();
  keptKindsHeld.emplace();
  // The row is known to be there as written where the server counted it, or where it counts none (Firebird) and the
  // table has no trigger that could have changed it or written another in its place: the insert and the commit raised
  // nothing. Otherwise it is read again.
  const bool written = recorded == 1 || (recorded < 0 && Catalog(connection).triggers(Name(table)).empty());
  if (written && read && read->connection == connection.Serial())
    recordRead = RecordRead{read->connection, std::max(read->newest, release)};
}

void clearFinishedRun() {
  if (!exists(runTable) || !exists(table)) return;
  const auto rows = ExecutarSQL(Format("select VERSAO from %s", runTable));
  if (rows.IsEmpty() || parseRelease(rows.First()["VERSAO"].AsString()) > currentRelease()) return;
  sentAsIs(Format("delete from %s", runTable));
}

void beginRun() { keptKindsHeld.reset(); }

void createRunRecord() {
  TnDMConvBase dm;
  if (!dm.CTIniciar(runTable)) return;
  dm.CTCampo("VERSAO", Varchar(11), NotNull);
  dm.CTCampo("INICIO", Timestamp, NotNull);
  dm.CTFinalizar("VERSAO");
}

void recordBegun(const std::string& release) {
  // Together: a rerun killed between the two would leave no mark, and the run after it would take the release for
  // one that never began.
  Transaction transaction(nDMConexao.Conexao());
  writeBegun(release);
  transaction.commit();
}

void writeBegun(const std::string& release) {
  sentAsIs(Format("delete from %s", runTable));
  sentAsIs(MontarInsert(runTable, "VERSAO, INICIO", {release, Now()}));
}

std::optional<BegunRelease> unfinishedRelease() {
  if (!Catalog(nDMConexao.Conexao()).exists(ObjectKind::Table, Name(runTable))) return std::nullopt;
  const auto rows = ExecutarSQL(Format("select VERSAO, INICIO from %s", runTable));
  if (rows.IsEmpty()) return std::nullopt;
  const std::string release = rows.First()["VERSAO"].AsString();
  // Killed between the record of the release and the end of this mark, it did finish.
  if (parseRelease(release) <= currentRelease()) return std::nullopt;
  return BegunRelease{release, rows.First()["INICIO"].AsString()};
}

Release currentRelease() {
  const std::uint64_t connection = nDMConexao.Conexao().Serial();
  if (recordRead && recordRead->connection == connection) return recordRead->newest;
  Release newest = 0;
  if (Catalog(nDMConexao.Conexao()).exists(ObjectKind::Table, Name(table))) {
    for (const Registro& row : ExecutarSQL(Format("select VERSAO from %s", table))) {
      newest = std::max(newest, parseRelease(row["VERSAO"].AsString()));
    }
  }
  if (newest != 0) recordRead = RecordRead{connection, newest};
  if (newest == 0 && exists(table)) {
    throw Exception(
        "the database has no recorded release: init --existing was cut off before it recorded one; run it again");
  }
  if (newest == 0) throw Exception("the database has no recorded release");
  return newest;
}

namespace {

/// The trigger functions of public as the running release began, by their oids: those that it made are not among them.
std::optional<std::set<std::string>> triggerFunctionsAsTheReleaseBegan;

}  // namespace

std::map<std::string, std::string> ownersOfTheViewsThatTheReleaseDrops() {
  std::map<std::string, std::string> owners;
  triggerFunctionsAsTheReleaseBegan.reset();
  if (nDMConexao.Conexao().TipoCon() != TTipoCon::PostgreSQL) return owners;
  triggerFunctionsAsTheReleaseBegan.emplace();
  // Asked as each release begins, and kept until a statement about a routine: most releases make none.
  for (const Registro& row : drops::askedOfTheCatalogue(nDMConexao.Conexao(),
                                                        "select oid::text as ID from pg_proc where pronamespace = "
                                                        "'public'::regnamespace and prorettype = 'trigger'::regtype",
                                                        "FUNCTION PROCEDURE ROUTINE LANGUAGE", {}))
    triggerFunctionsAsTheReleaseBegan->insert(row["ID"].AsString());
  std::vector<std::string> dropped;
  for (const auto& entry : drops::viewsDroppedByRunning(true)) dropped.push_back(ValorParaSQL(LowerCase(entry.first)));
  if (dropped.empty()) return owners;
  for (const Registro& row : ExecutarSQL(Format(
           "select c.relname as NAME, r.rolname as OWNER from pg_class c join pg_roles r on r.oid = c.relowner where "
           "c.relnamespace = 'public'::regnamespace and c.relkind = 'v' and c.relname in (%s) and r.rolname <> "
           "current_user",
           Join(dropped, ", ")))) {
    owners.emplace(row["NAME"].AsString(), row["OWNER"].AsString());
  }
  return owners;
}

namespace {

/// Whether the upgrading role may give what it owns to the role `owner` (an SQL expression of its oid or name), as 1 or
/// 0: as a superuser, or as a member of that role where the role may create in public.
std::string mayGiveTo(std::string_view owner) {
  return Format(
      "((select rolsuper from pg_roles where rolname = current_user) or (pg_has_role(current_user, %0:s, "
      "'MEMBER') and has_schema_privilege(%0:s, 'public'::regnamespace, 'CREATE')))::int",
      owner);
}

/// Sends `give`, which gives what the release made to its owner, or tells it with the statement where another session
/// holds what it gives in a transaction still open (a report reading a view made again): past the server's lock
/// timeout the statement changes nothing, and the release goes on to its record rather than fail after its changes.
void givenOrToldHeld(const std::string& what, const std::string& owner, const std::string& give) {
  try {
    sentAsIs(give);
  } catch (const EDatabaseError& error) {
    if (error.Kind() != neLockConflict) throw;
    Avisar(
        Format("%s fica do papel que faz a atualização (%s), e não do papel %s: outra sessão a tinha numa transação "
               "aberta, e o servidor não esperou mais por ela. Quando essa sessão terminar, %s.",
               what, nDMConexao.Conexao().Settings().user, owner, give));
  }
}

/// Gives each view of `owners` that the release made again, which the upgrading role now owns, back to its owner, or
/// names it in a notice with the statement where the upgrading role may not.
void giveTheViewsMadeAgainBack(const std::map<std::string, std::string>& owners) {
  if (owners.empty()) return;
  TnSQLConnection& connection = nDMConexao.Conexao();
  std::vector<std::string> pairs;
  for (const auto& [view, owner] : owners) pairs.push_back(Format("(%s, %s)", ValorParaSQL(view), ValorParaSQL(owner)));
  for (const Registro& row : ExecutarSQL(Format(
           "select c.relname as NAME, format('alter view %%I owner to %%I', c.relname, o.OWNER) as GIVE, o.OWNER as "
           "OWNER, %s as MAY from (values %s) as o(NAME, OWNER) join pg_class c on c.relname = o.NAME and "
           "c.relnamespace = 'public'::regnamespace and c.relkind = 'v' join pg_roles r on r.rolname = o.OWNER where "
           "c.relowner = (select oid from pg_roles where rolname = current_user) order by c.relname",
           mayGiveTo("o.OWNER"), Join(pairs, ", ")))) {
    const std::string give = row["GIVE"].AsString();
    const std::string owner = row["OWNER"].AsString();
    if (row["MAY"].AsInteger() != 0) {
      givenOrToldHeld(Format("%s: a visão, que esta versão faz de novo,", UpperCase(row["NAME"].AsString())), owner,
                      give);
      continue;
    }
    Avisar(
        Format("%s: a visão, que esta versão faz de novo, fica do papel que faz a atualização (%s), e não do papel "
               "%s, que era o seu dono, que ele não pode lhe dar: como superusuário, ou como membro de %s que pode "
               "criar em public, %s.",
               UpperCase(row["NAME"].AsString()), connection.Settings().user, owner, owner, give));
  }
}

/// Gives the tables, sequences and views that the running release made, which the upgrading role owns, to the role that
/// owns most of the application's tables, or names each in a notice with the statement where the upgrading role may
/// not.
void giveTheTablesMade();

/// Gives each trigger function of the application's (named after its trigger and table) that the upgrading role
/// owns to the owner of its trigger's table, as a table's new parts are that owner's: another role could not make the
/// trigger again, nor change its code. One that the running release made, where the upgrading role may not give it,
/// is named in a notice with the statement; one left so by an upgrade before is given with a notice, and left as it is
/// where it may not be.
void giveTheTriggerFunctionsMade() {
  if (!triggerFunctionsAsTheReleaseBegan) return;
  std::vector<std::string> before;
  // A run of the release again finds what the run that was cut off made.
  if (PrimeiraExecucaoDaVersao()) {
    before.assign(triggerFunctionsAsTheReleaseBegan->begin(), triggerFunctionsAsTheReleaseBegan->end());
  }
  triggerFunctionsAsTheReleaseBegan.reset();
  const std::string me = "(select oid from pg_roles where rolname = current_user)";
  // The functions as the release began go as one array, so that the question's text is the same in every release.
  for (
      const Registro& row : askCatalogue(
          nDMConexao.Conexao(), "trigger functions made",
          Format(
              "select distinct on (p.oid) p.proname as NAME, upper(g.tgname) as TRIGGER_NAME, upper(c.relname) as "
              "TABLE_NAME, r.rolname as OWNER, format('alter function public.%%I() owner to %%I', p.proname, r.rolname) "
              "as GIVE, %s as MAY, %s as MADE from pg_proc p join pg_trigger g on g.tgfoid = p.oid and not "
              "g.tgisinternal join pg_class c on c.oid = g.tgrelid and c.relnamespace = 'public'::regnamespace join "
              "pg_roles r on r.oid = c.relowner where p.pronamespace = 'public'::regnamespace and p.proowner = %s and "
              "c.relowner <> %s and p.pronargs = 0 and p.proname = lower(g.tgname) || '_' || lower(c.relname) order by "
              "p.oid, g.tgname",
              mayGiveTo("c.relowner"),
              before.empty() ? std::string("1")
                             : Format("(p.oid::text <> all(%s))::int", postgresqlArray(before, "text")),
              me, me))) {
    const std::string give = row["GIVE"].AsString();
    const bool made = row["MADE"].AsInteger() != 0;
    const std::string owner = row["OWNER"].AsString();
    const std::string role = nDMConexao.Conexao().Settings().user;
    if (row["MAY"].AsInteger() != 0) {
      sentAsIs(give);
      if (!made) {
        Avisar(Format(
            "%s: a função %s() do gatilho %s, que uma atualização anterior deixou do papel que faz a "
            "atualização (%s), foi dada ao papel %s, dono da tabela (%s).",
            row["TABLE_NAME"].AsString(), row["NAME"].AsString(), row["TRIGGER_NAME"].AsString(), role, owner, give));
      }
      continue;
    }
    if (!made) continue;
    Avisar(Format(
        "%s: a função %s() do gatilho %s, que esta versão cria, fica do papel que faz a atualização (%s), e não do "
        "papel %s, dono da tabela, que ele não pode lhe dar: sem ela, só esse papel ou um superusuário pode fazer o "
        "gatilho de novo ou mudar o seu código; como superusuário, ou como membro de %s que pode criar em public, %s.",
        row["TABLE_NAME"].AsString(), row["NAME"].AsString(), row["TRIGGER_NAME"].AsString(), role, owner, owner,
        give));
  }
}

}  // namespace

void giveTheApplicationsOwnerToWhatTheReleaseMade(const std::map<std::string, std::string>& viewOwners) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  if (connection.TipoCon() != TTipoCon::PostgreSQL) return;
  giveTheViewsMadeAgainBack(viewOwners);
  giveTheTablesMade();
  // After the tables: a trigger function goes to the owner of its table, which may be one that the release made.
  giveTheTriggerFunctionsMade();
}

namespace {

void giveTheTablesMade() {
  TnSQLConnection& connection = nDMConexao.Conexao();
  // Each name that the release makes was no table of the application's as it began, also one that it drops again and
  // makes anew before it ends: what the runner owns of them is its own making. So is a view that it makes again in
  // place of the application's, which the drop took from its owner.
  std::vector<std::string> made;
  for (const drops::NameMade& name : drops::namesMadeByRunning()) {
    if (name.kind == 'T' || name.kind == 'S' || name.kind == 'V' || name.kind == 'W')
      made.push_back(LowerCase(name.name));
  }
  if (made.empty()) return;
  // The role that owns most of the application's tables, leaving out the runner's own and those just made.
  const std::string me = "(select oid from pg_roles where rolname = current_user)";
  // The names go as one array, so that the question's text is the same in every release.
  const auto rows = askCatalogue(
      connection, "owners of what the release made",
      Format(
          "with o as (select c.relowner as OWNER from pg_class c where c.relnamespace = 'public'::regnamespace and "
          "c.relkind in ('r', 'p') and c.relname not like 'dbmig\\_%%' and c.relname <> all(%0:s) group by c.relowner "
          "order by count(*) desc, c.relowner limit 1) select c.relname as NAME, quote_ident(c.relname) as WRITTEN, c.relkind as KIND, "
          "quote_ident(r.rolname) "
          "as OWNER, r.rolname as SHOWN, %2:s as MAY from o "
          "join pg_roles r on r.oid = o.OWNER join pg_class c on c.relnamespace = 'public'::regnamespace and c.relowner = "
          "%1:s and c.relname = any(%0:s) and c.relkind in ('r', 'p', 'S', 'v') where o.OWNER <> %1:s order by c.relname",
          postgresqlArray(made, "name"), me, mayGiveTo("o.OWNER")));
  for (const Registro& row : rows) {
    const std::string letter = row["KIND"].AsString();
    const std::string kind = letter == "S" ? "sequence" : letter == "v" ? "view" : "table";
    const std::string name = row["NAME"].AsString();
    const std::string give =
        Format("alter %s %s owner to %s", kind, row["WRITTEN"].AsString(), row["OWNER"].AsString());
    if (row["MAY"].AsInteger() != 0) {
      givenOrToldHeld(Format("%s: %s, que esta versão cria,", UpperCase(name),
                             kind == "table"  ? "a tabela"
                             : kind == "view" ? "a visão"
                                              : "a sequência"),
                      row["SHOWN"].AsString(), give);
      continue;
    }
    Avisar(
        Format("%s: %s, que esta versão cria, fica do papel que faz a atualização (%s), e não do papel %s, dono "
               "das tabelas da aplicação, que ele não pode lhe dar: como superusuário, ou como membro de %s que "
               "pode criar em public, %s.",
               UpperCase(name),
               kind == "table"  ? "a tabela"
               : kind == "view" ? "a visão"
                                : "a sequência",
               connection.Settings().user, row["SHOWN"].AsString(), row["SHOWN"].AsString(), give));
  }
}

}  // namespace

void forgetKeptForRerun(const std::string& release) {
  if (!exists(keptTable)) return;
  sentAsIs(Format("delete from %s where VERSAO = %s", keptTable, ValorParaSQL(release)));
  keptKindsHeld.reset();
}

void createNoticeRecord() {
  TnDMConvBase dm;
  if (!dm.CTIniciar(noticeTable)) return;
  dm.CTCampo("SEQ", Integer, NotNull);
  dm.CTCampo("VERSAO", Varchar(11), NotNull);
  dm.CTCampo("TEXTO", Clob, NotNull);
  dm.CTFinalizar("SEQ");
}

namespace {

/// What a run keeps of the release it begins, of one kind, by table, for a run of it again: each kept in place of what
/// was kept of that kind before.
void keepForRerun(std::string_view kind, const std::string& release,
                  const std::map<Name, std::vector<std::string>>& kept) {
  if (!exists(keptTable)) {
    if (kept.empty()) return;
    createKeptRecord();
  }
  const std::string forget = Format("delete from %s where TIPO = %s", keptTable, ValorParaSQL(std::string(kind)));
  // With nothing to keep the delete is one statement, which needs no transaction of its own, and none at all where
  // the run knows that no row of the kind is there.
  if (kept.empty()) {
    if (keptKindsHeld && !keptKindsHeld->contains(kind)) return;
    sentAsIs(forget);
    if (keptKindsHeld) keptKindsHeld->erase(keptKindsHeld->find(kind));
    return;
  }
  Transaction transaction(nDMConexao.Conexao());
  sentAsIs(forget);
  for (const auto& [relation, texts] : kept) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      sentAsIs(MontarInsert(keptTable, "VERSAO, TIPO, TABELA, SEQ, TEXTO",
                            {release, std::string(kind), relation, static_cast<int>(i), texts[i]}));
    }
  }
  transaction.commit();
  if (keptKindsHeld) keptKindsHeld->emplace(kind);
}

std::map<Name, std::vector<std::string>> keptForRerun(std::string_view kind, const std::string& release) {
  std::map<Name, std::vector<std::string>> kept;
  if (!exists(keptTable)) return kept;
  for (const Registro& row : ExecutarSQL(Format("select TABELA, TEXTO from %s where TIPO = %s and VERSAO = %s order by "
                                                "TABELA, SEQ",
                                                keptTable, ValorParaSQL(std::string(kind)), ValorParaSQL(release)))) {
    kept[row["TABELA"].AsString()].push_back(row["TEXTO"].AsString());
  }
  return kept;
}

constexpr std::string_view takenKind = "C";
constexpr std::string_view insertedKind = "I";
constexpr std::string_view givenBackKind = "D";
constexpr std::string_view typesGivenBackKind = "W";
constexpr std::string_view switchedOffKind = "T";

/// The columns of the record of what a run keeps, in their order.
std::vector<Column> keptColumns() {
  return {{"VERSAO", Varchar(11)},
          {"TIPO", Varchar(1)},
          {"TABELA", Varchar(63)},
          {"SEQ", Integer},
          {"TEXTO", Varchar(1000)}};
}

}  // namespace

void createKeptRecord() {
  TnDMConvBase dm;
  if (!dm.CTIniciar(keptTable)) return;
  for (const Column& column : keptColumns()) dm.CTCampo(column.name, column.type, NotNull);
  dm.CTFinalizar("VERSAO, TIPO, TABELA, SEQ");
}

namespace {

/// The row of the table at `place` is written only where it is not there: the aggregate gives one row, or none.
void writeInsertedAt(const std::string& release, const std::string& relation, int place, const std::string& key) {
  sentAsIs(
      Format("insert into %s (VERSAO, TIPO, TABELA, SEQ, TEXTO) select %s, %s, %s, %d, %s from %s "
             "where VERSAO = %s and TIPO = %s and TABELA = %s and SEQ = %d having count(*) = 0",
             keptTable, ValorParaSQL(release), ValorParaSQL(std::string(insertedKind)), ValorParaSQL(relation), place,
             ValorParaSQL(key), keptTable, ValorParaSQL(release), ValorParaSQL(std::string(insertedKind)),
             ValorParaSQL(relation), place));
}

/// Where the place is, the note that the run keeps its inserts.
constexpr std::string_view keepsInsertedTable = "*";

}  // namespace

void writeKeepsInserted(const std::string& release) {
  writeInsertedAt(release, std::string(keepsInsertedTable), -1, "-");
}

// A hundred rows a statement, and no more than some kilobytes of their texts: Firebird 3 takes a statement of at most
// 64 KB, which a few long keys would fill.
void writeInserted(const std::string& release, std::span<const InsertedRow> rows) {
  constexpr std::size_t rowsAtOnce = 100;
  constexpr std::size_t textAtOnce = std::size_t{16} * 1024;
  const std::vector<Column> columns = keptColumns();
  std::vector<std::vector<std::string>> noted;
  std::size_t text = 0;
  const auto write = [&] {
    sentAsIs(
        Format("insert into %0:s (VERSAO, TIPO, TABELA, SEQ, TEXTO) select * from %1:s where not exists "
               "(select 1 from %0:s K where K.VERSAO = N.VERSAO and K.TIPO = N.TIPO and K.TABELA = "
               "N.TABELA and K.SEQ = N.SEQ)",
               keptTable, nDMConexao.Conexao().Dialect().rowsOf(noted, columns)));
    noted.clear();
    text = 0;
  };
  for (const InsertedRow& row : rows) {
    noted.push_back({ValorParaSQL(release), ValorParaSQL(std::string(insertedKind)), ValorParaSQL(row.table),
                     std::to_string(row.place), ValorParaSQL(row.key)});
    for (const std::string& value : noted.back()) text += value.size();
    if (noted.size() == rowsAtOnce || text >= textAtOnce) write();
  }
  if (!noted.empty()) write();
}

std::pair<std::int64_t, std::set<std::string>> notedRowsOf(const std::string& release, const Name& relation) {
  std::pair<std::int64_t, std::set<std::string>> noted{0, {}};
  for (const Registro& row : ExecutarSQL(Format(
           "select SEQ, TEXTO from %s where TIPO = %s and VERSAO = %s and TABELA = %s", keptTable,
           ValorParaSQL(std::string(insertedKind)), ValorParaSQL(release), ValorParaSQL(std::string(relation))))) {
    noted.first = std::min(noted.first, row["SEQ"].AsInteger());
    noted.second.insert(row["TEXTO"].AsString());
  }
  return noted;
}

std::optional<std::set<std::pair<Name, std::string>>> recordedInserted(const std::string& release) {
  if (!exists(keptTable)) return std::nullopt;
  std::set<std::pair<Name, std::string>> rows;
  bool noted = false;
  for (const Registro& row :
       ExecutarSQL(Format("select TABELA, TEXTO from %s where TIPO = %s and VERSAO = %s", keptTable,
                          ValorParaSQL(std::string(insertedKind)), ValorParaSQL(release)))) {
    if (row["TABELA"].AsString() == keepsInsertedTable) {
      noted = true;
    } else {
      rows.emplace(row["TABELA"].AsString(), row["TEXTO"].AsString());
    }
  }
  return noted ? std::optional(rows) : std::nullopt;
}

void recordTakenColumns(const std::string& release, const TakenColumns& columns) {
  std::map<Name, std::vector<std::string>> kept;
  for (const auto& [relation, fields] : columns) kept[relation].assign(fields.begin(), fields.end());
  keepForRerun(takenKind, release, kept);
}

TakenColumns recordedTakenColumns(const std::string& release) {
  TakenColumns columns;
  for (const auto& [relation, fields] : keptForRerun(takenKind, release))
    columns[relation].insert(fields.begin(), fields.end());
  return columns;
}

void recordGivenBack(const std::string& release, const GivenBack& given) {
  keepForRerun(givenBackKind, release, given);
}

GivenBack recordedGivenBack(const std::string& release) { return keptForRerun(givenBackKind, release); }

void recordSwitchedOff(const std::string& release, const Name& relation, const Name& trigger) {
  std::map<Name, std::vector<std::string>> kept = keptForRerun(switchedOffKind, release);
  if (contains(kept[relation], trigger)) return;
  kept[relation].push_back(trigger);
  keepForRerun(switchedOffKind, release, kept);
}

bool switchedOff(const std::string& release, const Name& relation, const Name& trigger) {
  const std::map<Name, std::vector<std::string>> kept = keptForRerun(switchedOffKind, release);
  const auto found = kept.find(relation);
  return found != kept.end() && contains(found->second, trigger);
}

void recordTypesGivenBack(const std::string& release, const TypesGivenBack& types) {
  std::map<Name, std::vector<std::string>> kept;
  for (const auto& [relation, columns] : types) {
    for (const auto& [column, type] : columns) kept[relation].push_back(drops::typedName(column, type));
  }
  keepForRerun(typesGivenBackKind, release, kept);
}

TypesGivenBack recordedTypesGivenBack(const std::string& release) {
  TypesGivenBack types;
  for (const auto& [relation, texts] : keptForRerun(typesGivenBackKind, release)) {
    for (const std::string& text : texts) {
      const auto typed = drops::typedNameOf(text);
      if (!typed) throw Exception(Format("the kept type of a column of %s is damaged: %s", relation, text));
      types[relation][typed->first] = typed->second;
    }
  }
  return types;
}

void createEndRecord() {
  makeRecord(endTable, {{"VERSAO", Varchar(11)}, {"TABELA", Varchar(63)}, {"CHAVE", Varchar(250)}, {"DATAFINAL", Date}},
             "VERSAO, TABELA, CHAVE");
  makeRecord(givenEndTable,
             {{"VERSAO", Varchar(11)}, {"TABELA", Varchar(63)}, {"CHAVE", Varchar(250)}, {"DATAFINAL", Date}},
             "VERSAO, TABELA, CHAVE");
  carryOverEarlierEnds();
}

void carryOverEarlierEnds() {
  if (!exists(earlierAdjustmentEnds)) return;
  if (!exists(endTable)) return createEndRecord();
  // A row's key as the record of ends writes it, "(15045, 1)". A run killed after the copy copies nothing again, and
  // the old table goes only once its rows are kept.
  const std::string key =
      "'(' || cast(a.CODIGOOPERACAOFIS as varchar(20)) || ', ' || cast(a.SEQ as varchar(20)) || ')'";
  sentAsIs(
      Format("insert into %s (VERSAO, TABELA, CHAVE, DATAFINAL) "
             "select a.VERSAO, 'OPERACAOFISAJUSTE', %s, a.DATAFINAL from %s a where not exists (select 1 from %s r "
             "where r.VERSAO = a.VERSAO and r.TABELA = 'OPERACAOFISAJUSTE' and r.CHAVE = %s)",
             endTable, key, earlierAdjustmentEnds, endTable, key));
  sentAsIs(Format("drop table %s", earlierAdjustmentEnds));
}

namespace {

/// Whether the release that runs now runs for the first time; true outside an upgrade.
bool runningFirstTime = true;

}  // namespace

RunningRelease::RunningRelease(const std::string& release, bool afterEarlier) {
  createEndRecord();
  CriarGuardaDosTextosDoCliente();
  const auto begun = hasRecordedRelease() ? unfinishedRelease() : std::nullopt;
  firstRun_ = !begun || begun->release != release;
  runningFirstTime = firstRun_;
  drops::setRunning(release);
  words_ = {release, afterEarlier, firstRun_, nullptr};
  stopWordsOf(&words_);
}

RunningRelease::~RunningRelease() {
  stopWordsOf(nullptr);
  drops::setRunning({});
  runningFirstTime = true;
}

namespace {

/// How many bytes the UTF-8 character at the start of `text` takes, or 0 where no valid one begins there.
std::size_t characterAt(std::string_view text) {
  const auto byte = [&](std::size_t place) { return static_cast<unsigned char>(text[place]); };
  const auto continues = [&](std::size_t place, unsigned char from = 0x80, unsigned char to = 0xBF) {
    return place < text.size() && byte(place) >= from && byte(place) <= to;
  };
  const unsigned char first = byte(0);
  if (first < 0x80) return 1;
  if (first >= 0xC2 && first <= 0xDF) return continues(1) ? 2 : 0;
  if (first >= 0xE0 && first <= 0xEF) {
    const bool second = first == 0xE0 ? continues(1, 0xA0) : first == 0xED ? continues(1, 0x80, 0x9F) : continues(1);
    return second && continues(2) ? 3 : 0;
  }
  if (first >= 0xF0 && first <= 0xF4) {
    const bool second = first == 0xF0 ? continues(1, 0x90) : first == 0xF4 ? continues(1, 0x80, 0x8F) : continues(1);
    return second && continues(2) && continues(3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::string validText(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = characterAt(text);
    if (length == 0) {
      constexpr std::string_view digits = "0123456789ABCDEF";
      const auto code = static_cast<unsigned char>(text.front());
      valid.append("\\x").push_back(digits[code / 16]);
      valid.push_back(digits[code % 16]);
      text.remove_prefix(1);
    } else {
      valid.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return valid;
}

std::string noticeAsKept(std::string_view text) {
  // A literal of a long text is more than some servers take: the kept copy is cut, which the run shows whole.
  constexpr std::size_t longest = 1000;
  const std::string valid = validText(text);
  return CharLength(valid) > longest ? LeftChars(valid, longest - 3) + "..." : valid;
}

bool isNoticeRecord(std::string_view name) { return name == noticeTable; }

void recordNotice(const std::string& release, std::string_view text) {
  const std::string kept = noticeAsKept(text);
  sentAsIs(Format("insert into %s (SEQ, VERSAO, TEXTO) select coalesce(max(SEQ), 0) + 1, %s, %s from %s", noticeTable,
                  ValorParaSQL(release), ValorParaSQL(kept), noticeTable));
}

std::vector<RecordedNotice> recordedNotices() {
  std::vector<RecordedNotice> notices;
  if (!Catalog(nDMConexao.Conexao()).exists(ObjectKind::Table, Name(noticeTable))) return notices;
  for (const Registro& row : ExecutarSQL(Format("select VERSAO, TEXTO from %s order by SEQ", noticeTable))) {
    notices.push_back({row["VERSAO"].AsString(), row["TEXTO"].AsString()});
  }
  return notices;
}

void forgetNotices(const std::string& unfinished) {
  if (!Catalog(nDMConexao.Conexao()).exists(ObjectKind::Table, Name(noticeTable))) return;
  sentAsIs(unfinished.empty() ? Format("delete from %s", noticeTable)
                              : Format("delete from %s where VERSAO <> %s", noticeTable, ValorParaSQL(unfinished)));
}

/// Clears the mark of `release` begun, where a first run of it stopped having kept nothing but writes that changed no
/// row: the run after it is a first run again.
void forgetBegun(const std::string& release) {
  if (!exists(runTable)) return;
  sentAsIs(Format("delete from %s where VERSAO = %s", runTable, ValorParaSQL(release)));
}

}  // namespace host

bool PrimeiraExecucaoDaVersao() { return host::runningFirstTime; }

bool LinhaIncluidaPelaVersao(std::string_view tabela, std::string_view chave) {
  const std::string& release = host::drops::running();
  if (release.empty()) return false;
  const auto noted = host::recordedInserted(release);
  return noted && noted->contains({host::Name(tabela), std::string(chave)});
}
