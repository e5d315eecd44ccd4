#include "conversion/moments_moved.h"

#include <algorithm>
#include <cctype>

#include "conversion/drops.h"
#include "data/catalog.h"
#include "data/transaction.h"
#include "host/conversion.h"
#include "host/notices.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"
#include "runner/release_record.h"

namespace host::momentsMoved {
namespace {

/// The moments kept, by release, table, column and the row's key as notices give it.
constexpr std::string_view kept = "DBMIG_MOMENTO";
/// As wide as the runner keeps a row's key elsewhere: a longer one is cut, alike before and after the release.
constexpr int keyWidth = 250;

bool keptRecordExists(TnSQLConnection& connection) { return Catalog(connection).exists(ObjectKind::Table, Name(kept)); }

void makeKeptRecord() {
  TnDMConvBase dm;
  if (!dm.CTIniciar(kept)) return;
  dm.CTCampo("VERSAO", Varchar(11), NotNull);
  dm.CTCampo("TABELA", Varchar(63), NotNull);
  dm.CTCampo("COLUNA", Varchar(63), NotNull);
  dm.CTCampo("CHAVE", Varchar(keyWidth), NotNull);
  dm.CTCampo("MOMENTO", Timestamp, NotNull);
  dm.CTFinalizar("VERSAO, TABELA, COLUNA, CHAVE");
}

/// A row of `table` (as `T`) by its key, as the server writes it and notices give it: "9001", or "(13, 907)".
std::string keyOf(TnSQLConnection& connection, const Name& table, const Names& fields) {
  std::vector<std::string> parts;
  for (const Name& field : fields) {
    parts.push_back(
        Format("cast(T.%s as varchar(%d))", connection.Dialect().reachable(connection, table, field), keyWidth));
  }
  std::string text = Join(parts, " || ', ' || ");
  if (parts.size() > 1) text = "'(' || " + text + " || ')'";
  return Format("substring(%s from 1 for %d)", text, keyWidth);
}

/// The rows of `T` whose moment in `column` holds a time of day; on PostgreSQL, one with a time zone as the session's
/// clock shows it, and none of the endless ones.
std::string heldATimeOfDay(const std::string& column) {
  return Format("T.%0:s is not null and T.%0:s <> cast(cast(T.%0:s as date) as timestamp)", column);
}

/// The condition that a kept moment is one of `release`'s, of that table and column.
std::string keptOf(const std::string& release, const Name& table, const Name& column) {
  return Format("M.VERSAO = %s and M.TABELA = %s and M.COLUNA = %s", ValorParaSQL(release),
                ValorParaSQL(std::string(table)), ValorParaSQL(std::string(column)));
}

/// The notices that the running release has given of `table` so far, as the runner keeps them.
std::vector<std::string> toldOf(const std::string& release, const Name& table) {
  std::vector<std::string> told;
  for (const RecordedNotice& notice : recordedNotices()) {
    if (notice.release == release && notice.text.starts_with(table) && notice.text.size() > table.size() &&
        (notice.text[table.size()] == ':' || notice.text[table.size()] == '.'))
      told.push_back(notice.text);
  }
  return told;
}

/// Whether `text` holds `word` whole, not within a longer number or name.
bool holdsWord(std::string_view text, std::string_view word) {
  const auto part = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (auto at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !part(text[at - 1])) && (end == text.size() || !part(text[end]))) return true;
  }
  return false;
}

/// Whether one of `told` names the row under `key` ("(13, 907)") with its moment already, time of day and all, as a
/// step's own notice of a row that it moved does: the moment written as the servers write it, 2022-12-31 08:30:00, or
/// as notices write days, 31/12/2022 08:30:00, with each value of the key beside it, among the same row's words.
bool toldWithItsTime(const std::vector<std::string>& told, const std::string& key, const Variant& moment) {
  const std::string text = moment.AsString();
  const std::string shown = DateToStr(DateOf(moment.AsDateTime())) + text.substr(text.find(' '));
  std::string bare = key;
  if (bare.size() > 1 && bare.front() == '(' && bare.back() == ')') bare = bare.substr(1, bare.size() - 2);
  std::vector<std::string> values = Split(bare, ',');
  for (std::string& value : values) value = Trim(value);
  // A row's words in a notice: those between the marks that part it from the rows beside it, no farther than a
  // row's words go.
  constexpr std::size_t reach = 160;
  for (const std::string& notice : told) {
    for (const std::string& written : {text, shown}) {
      for (auto at = notice.find(written); at != std::string::npos; at = notice.find(written, at + 1)) {
        std::size_t from = at > reach ? at - reach : 0;
        if (const auto mark = notice.rfind("; ", at); mark != std::string::npos && mark + 2 > from) from = mark + 2;
        std::size_t to = std::min(notice.size(), at + written.size() + reach);
        if (const auto mark = notice.find("; ", at + written.size()); mark < to) to = mark;
        const std::string_view around = std::string_view(notice).substr(from, to - from);
        if (std::ranges::all_of(values, [&](const std::string& value) { return holdsWord(around, value); }))
          return true;
      }
    }
  }
  return false;
}

}  // namespace

void keepTheMomentsHeld(TnSQLConnection& connection, const Catalog& catalog, const std::vector<Written>& columns,
                        bool firstRun, std::vector<std::string>& stops) {
  const std::string& release = drops::running();
  if (release.empty()) return;
  const Dialect& dialect = connection.Dialect();
  struct Keep {
    Name table;
    Name column;
    std::string insert;
  };
  std::vector<Keep> keeps;
  for (const Written& each : columns) {
    if (!catalog.exists(ObjectKind::Table, each.table)) continue;
    const std::optional<Key> primary = catalog.primaryKey(each.table);
    // A row whose key holds the moment is found again by no key once the release writes its day.
    if (primary && contains(primary->fields, each.column)) continue;
    const std::string table = dialect.reachable(connection, each.table);
    const std::string column = dialect.reachable(connection, each.table, each.column);
    const std::string held = heldATimeOfDay(column);
    const std::int64_t found = drops::asked(connection, Format("select count(*) as N from %s T where %s", table, held))
                                   .First()["N"]
                                   .AsInteger();
    if (found == 0) continue;
    if (!primary) {
      stops.push_back(Format(
          "%s.%s, a day of the application's, is a moment here, into which this release writes days; %d %s a time of "
          "day that the day written would take, and %s has no primary key by which the runner could name them after "
          "the release. Give %s a primary key, or keep those times elsewhere and put the moments at midnight (update "
          "%s set %s = cast(cast(%s as date) as timestamp))",
          table, each.column, static_cast<int>(found), found == 1 ? "row holds" : "rows hold", table, table, table,
          column, column));
      continue;
    }
    const std::string key = keyOf(connection, each.table, primary->fields);
    std::string insert = Format(
        "insert into %s (VERSAO, TABELA, COLUNA, CHAVE, MOMENTO) select %s, %s, %s, %s, cast(T.%s as timestamp) from "
        "%s T where %s",
        kept, ValorParaSQL(release), ValorParaSQL(std::string(each.table)), ValorParaSQL(std::string(each.column)), key,
        column, table, held);
    // A run again keeps what the run cut off read: the rows that it wrote a day into hold none now.
    if (!firstRun)
      insert += Format(" and not exists (select 1 from %s M where %s and M.CHAVE = %s)", kept,
                       keptOf(release, each.table, each.column), key);
    keeps.push_back({each.table, each.column, std::move(insert)});
  }
  const bool existed = keptRecordExists(connection);
  if (keeps.empty() && !existed) return;
  makeKeptRecord();
  std::optional<Transaction> transaction;
  if (!connection.InTransaction()) transaction.emplace(connection);
  // What another release kept is of a run that never finished it; a first run of this one reads its rows anew.
  if (existed) {
    connection.ExecuteDirect(firstRun ? Format("delete from %s", kept)
                                      : Format("delete from %s where VERSAO <> %s", kept, ValorParaSQL(release)));
  }
  for (const Keep& each : keeps) connection.ExecuteDirect(each.insert);
  if (transaction) transaction->commit();
}

void tellTheMomentsMoved() {
  const std::string& release = drops::running();
  TnSQLConnection& connection = nDMConexao.Conexao();
  if (release.empty() || !keptRecordExists(connection)) return;
  const TnClientDataSet columns = drops::asked(
      connection, Format("select distinct TABELA, COLUNA from %s where VERSAO = %s order by TABELA, COLUNA", kept,
                         ValorParaSQL(release)));
  if (columns.IsEmpty()) return;
  const Catalog catalog(connection);
  const Dialect& dialect = connection.Dialect();
  // The notices and the end of what was kept go together: a run cut off between them tells them again, once.
  Transaction transaction(connection);
  for (const Registro& each : columns) {
    const Name table = each["TABELA"].AsString();
    const Name column = each["COLUNA"].AsString();
    const std::optional<Key> primary =
        catalog.exists(ObjectKind::Table, table) ? catalog.primaryKey(table) : std::nullopt;
    if (!primary) continue;
    const std::string reached = dialect.reachable(connection, table, column);
    std::vector<std::string> order;
    for (const Name& field : primary->fields) order.push_back("T." + dialect.reachable(connection, table, field));
    const std::vector<std::string> told = toldOf(release, table);
    Nomeados moved;
    for (const Registro& row : drops::asked(
             connection,
             Format("select M.CHAVE, M.MOMENTO, cast(T.%0:s as timestamp) as AGORA from %1:s M join %2:s T on %3:s = "
                    "M.CHAVE where %4:s and (T.%0:s is null or cast(T.%0:s as timestamp) <> M.MOMENTO) order by %5:s",
                    reached, kept, dialect.reachable(connection, table), keyOf(connection, table, primary->fields),
                    keptOf(release, table, column), Join(order, ", ")))) {
      if (toldWithItsTime(told, row["CHAVE"].AsString(), row["MOMENTO"])) continue;
      if (!moved.Nomeia()) {
        moved.Contar();
        continue;
      }
      moved.Incluir(Format("%s era %s, passou a %s", row["CHAVE"].AsString(), row["MOMENTO"].AsString(),
                           row["AGORA"].IsNull() ? std::string("nenhum") : row["AGORA"].AsString()));
    }
    if (moved.Vazio()) continue;
    Avisar(
        Format("%s.%s, uma data da aplicação que aqui é um momento: esta versão gravou nele um dia em %d registro(s) "
               "que tinham uma hora do dia, que se perdeu (%s: %s).",
               table, column, static_cast<int>(moved.Quantidade()), Join(primary->fields, ", "), moved.Texto("; ")));
  }
  connection.ExecuteDirect(Format("delete from %s where VERSAO = %s", kept, ValorParaSQL(release)));
  transaction.commit();
}

}  // namespace host::momentsMoved
