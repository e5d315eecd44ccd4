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
/// The same of a column inside the table's primary key, where a day written moves the row to another key: each row
/// under the key's other fields (PARTE) of one that holds a time of day, so that the keys that the release made there
/// are told apart from those that the rows had.
constexpr std::string_view keptUnderKeys = "DBMIG_MOMENTOCHAVE";
/// The moments that a copy puts into a moment of fewer places of a second, which keep their second there: by the key
/// of the row that the copy writes.
constexpr std::string_view keptFractions = "DBMIG_MOMENTOFRACAO";
/// The days that an update of a release moves from one day to another, by the row's key.
constexpr std::string_view keptDays = "DBMIG_DIAMOVIDO";
/// As wide as the runner keeps a row's key elsewhere: a longer one is cut, alike before and after the release.
constexpr int keyWidth = 250;

bool keptRecordExists(TnSQLConnection& connection, std::string_view record) {
  return Catalog(connection).exists(ObjectKind::Table, Name(record));
}

void makeKeptRecord(std::string_view record) {
  TnDMConvBase dm;
  if (!dm.CTIniciar(record)) return;
  dm.CTCampo("VERSAO", Varchar(11), NotNull);
  dm.CTCampo("TABELA", Varchar(63), NotNull);
  dm.CTCampo("COLUNA", Varchar(63), NotNull);
  dm.CTCampo("CHAVE", Varchar(keyWidth), NotNull);
  if (record == keptUnderKeys) dm.CTCampo("PARTE", Varchar(keyWidth), NotNull);
  dm.CTCampo("MOMENTO", Timestamp, NotNull);
  dm.CTFinalizar("VERSAO, TABELA, COLUNA, CHAVE");
}

/// A row of `table` (as `alias`) by its key, as the server writes it and notices give it: "9001", or "(13, 907)";
/// a key of no fields is the empty text.
std::string keyOf(TnSQLConnection& connection, const Name& table, const Names& fields, std::string_view alias = "T") {
  std::vector<std::string> values;
  for (const Name& field : fields)
    values.push_back(Format("%s.%s", alias, connection.Dialect().reachable(connection, table, field)));
  return keyText(values);
}

/// The rows of `alias` whose moment in `column` holds a time of day; on PostgreSQL, one with a time zone as the
/// session's clock shows it, and none of the endless ones.
std::string heldATimeOfDay(const std::string& column, std::string_view alias = "T") {
  return Format("%0:s.%1:s is not null and %0:s.%1:s <> cast(cast(%0:s.%1:s as date) as timestamp)", alias, column);
}

/// The key's fields but `column`.
Names otherFields(const Key& key, const Name& column) {
  Names others;
  for (const Name& field : key.fields) {
    if (!SameText(field, column)) others.push_back(field);
  }
  return others;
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

/// Whether one of `told` names the row under `key` ("(13, 907)") with what it held already, as a step's own notice of a
/// row that it moved does: written in one of `forms`, with each value of the key beside it, among the same row's words.
bool toldWith(const std::vector<std::string>& told, const std::string& key, const std::vector<std::string>& forms) {
  std::string bare = key;
  if (bare.size() > 1 && bare.front() == '(' && bare.back() == ')') bare = bare.substr(1, bare.size() - 2);
  std::vector<std::string> values = Split(bare, ',');
  for (std::string& value : values) value = Trim(value);
  // A row's words in a notice: those between the marks that part it from the rows beside it, no farther than a
  // row's words go.
  constexpr std::size_t reach = 160;
  for (const std::string& notice : told) {
    for (const std::string& written : forms) {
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

/// The same of a moment, time of day and all: written as the servers write it, 2022-12-31 08:30:00, or as notices
/// write days, 31/12/2022 08:30:00.
bool toldWithItsTime(const std::vector<std::string>& told, const std::string& key, const Variant& moment) {
  const std::string text = Trim(moment.AsString());
  const std::size_t blank = text.find(' ');
  const std::string day = DateToStr(DateOf(moment.AsDateTime()));
  return toldWith(told, key, {text, blank == std::string::npos ? day : day + text.substr(blank)});
}

/// A day as the servers write it, 2021-05-10.
std::string dayWritten(TDate day) {
  const auto two = [](unsigned value) { return (value < 10 ? "0" : "") + std::to_string(value); };
  return std::to_string(static_cast<int>(day.year())) + "-" + two(static_cast<unsigned>(day.month())) + "-" +
         two(static_cast<unsigned>(day.day()));
}

}  // namespace

std::string keyText(const std::vector<std::string>& values) {
  if (values.empty()) return "''";
  std::vector<std::string> parts;
  for (const std::string& value : values) parts.push_back(Format("cast(%s as varchar(%d))", value, keyWidth));
  std::string text = Join(parts, " || ', ' || ");
  if (parts.size() > 1) text = "'(' || " + text + " || ')'";
  return Format("substring(%s from 1 for %d)", text, keyWidth);
}

void keepTheMomentsHeld(TnSQLConnection& connection, const Catalog& catalog, const std::vector<Written>& columns,
                        bool firstRun, std::vector<std::string>& stops) {
  const std::string& release = drops::running();
  if (release.empty()) return;
  const Dialect& dialect = connection.Dialect();
  std::vector<std::string> keeps;
  for (const Written& each : columns) {
    if (!catalog.exists(ObjectKind::Table, each.table)) continue;
    const std::optional<Key> primary = catalog.primaryKey(each.table);
    const bool inTheKey = primary && contains(primary->fields, each.column);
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
    if (inTheKey) {
      // A row whose key holds the moment is found again by no key once the release writes its day: each row under
      // the key's other fields of one that holds a time is kept, and a key there that none of them had is the
      // release's. A run again keeps what the run cut off read: a key that it made would pass for the customer's.
      if (!firstRun) continue;
      const Names others = otherFields(*primary, each.column);
      std::vector<std::string> same;
      for (const Name& field : others) {
        const std::string reached = dialect.reachable(connection, each.table, field);
        same.push_back(Format("H.%0:s = T.%0:s", reached));
      }
      same.push_back(heldATimeOfDay(column, "H"));
      keeps.push_back(Format(
          "insert into %s (VERSAO, TABELA, COLUNA, CHAVE, PARTE, MOMENTO) select %s, %s, %s, %s, %s, cast(T.%s as "
          "timestamp) from %s T where exists (select 1 from %s H where %s)",
          keptUnderKeys, ValorParaSQL(release), ValorParaSQL(std::string(each.table)),
          ValorParaSQL(std::string(each.column)), key, keyOf(connection, each.table, others), column, table, table,
          Join(same, " and ")));
      continue;
    }
    std::string insert = Format(
        "insert into %s (VERSAO, TABELA, COLUNA, CHAVE, MOMENTO) select %s, %s, %s, %s, cast(T.%s as timestamp) from "
        "%s T where %s",
        kept, ValorParaSQL(release), ValorParaSQL(std::string(each.table)), ValorParaSQL(std::string(each.column)), key,
        column, table, held);
    // A run again keeps what the run cut off read: the rows that it wrote a day into hold none now.
    if (!firstRun)
      insert += Format(" and not exists (select 1 from %s M where %s and M.CHAVE = %s)", kept,
                       keptOf(release, each.table, each.column), key);
    keeps.push_back(std::move(insert));
  }
  const bool existed = keptRecordExists(connection, kept);
  const bool existedUnderKeys = keptRecordExists(connection, keptUnderKeys);
  const bool existedFractions = keptRecordExists(connection, keptFractions);
  const bool existedDays = keptRecordExists(connection, keptDays);
  // Made for every release, whatever it keeps: a step may keep a row's moment before it writes there, and a release
  // that the checks then stop leaves the database as it found it, the runner's own records made at an earlier one.
  for (const std::string_view record : {kept, keptUnderKeys, keptFractions, keptDays}) makeKeptRecord(record);
  std::optional<Transaction> transaction;
  if (!connection.InTransaction()) transaction.emplace(connection);
  // What another release kept is of a run that never finished it; a first run of this one reads its rows anew.
  for (const auto& [record, there] : {std::pair{kept, existed}, std::pair{keptUnderKeys, existedUnderKeys},
                                      std::pair{keptFractions, existedFractions}, std::pair{keptDays, existedDays}}) {
    if (!there) continue;
    connection.ExecuteDirect(firstRun ? Format("delete from %s", record)
                                      : Format("delete from %s where VERSAO <> %s", record, ValorParaSQL(release)));
  }
  for (const std::string& insert : keeps) connection.ExecuteDirect(insert);
  if (transaction) transaction->commit();
}

void keepTheDaysMoved(TnSQLConnection& connection, const Catalog& catalog, const std::vector<DayMoved>& updates) {
  const std::string& release = drops::running();
  if (release.empty() || !PrimeiraExecucaoDaVersao() || updates.empty()) return;
  const Dialect& dialect = connection.Dialect();
  std::vector<std::string> inserts;
  for (const DayMoved& each : updates) {
    if (!catalog.exists(ObjectKind::Table, each.table)) continue;
    const std::optional<Key> primary = catalog.primaryKey(each.table);
    // A row found by no key after the release is named by what the release tells of it, or by the stops of keys.
    if (!primary || contains(primary->fields, each.column)) continue;
    const auto column = findNamed(catalog.columns(each.table), each.column);
    if (!column || column->type.type != TFieldType::Date) continue;
    const std::string table = dialect.reachable(connection, each.table);
    // The update's condition may name the table's columns by the table's name.
    const std::string key = keyOf(connection, each.table, primary->fields, table);
    inserts.push_back(Format(
        "insert into %0:s (VERSAO, TABELA, COLUNA, CHAVE, MOMENTO) select %1:s, %2:s, %3:s, %4:s, cast(%5:s.%6:s as "
        "timestamp) from %5:s where (%7:s) and not exists (select 1 from %0:s M where %8:s and M.CHAVE = %4:s)",
        keptDays, ValorParaSQL(release), ValorParaSQL(std::string(each.table)), ValorParaSQL(std::string(each.column)),
        key, table, dialect.reachable(connection, each.table, each.column), each.condition,
        keptOf(release, each.table, each.column)));
  }
  if (inserts.empty()) return;
  makeKeptRecord(keptDays);
  std::optional<Transaction> transaction;
  if (!connection.InTransaction()) transaction.emplace(connection);
  for (const std::string& insert : inserts) connection.ExecuteDirect(insert);
  if (transaction) transaction->commit();
}

std::optional<std::string> keepingTheMomentOf(TnSQLConnection& connection, const Name& table, const Name& column,
                                              const std::string& condition) {
  const std::string& release = drops::running();
  if (release.empty()) return std::nullopt;
  const Catalog catalog(connection);
  if (!catalog.exists(ObjectKind::Table, table) || !catalog.exists(ObjectKind::Table, Name(kept))) return std::nullopt;
  const auto found = findNamed(catalog.columns(table), column);
  const std::optional<Key> primary = catalog.primaryKey(table);
  if (!found || found->type.type != TFieldType::Timestamp || !primary || contains(primary->fields, column))
    return std::nullopt;
  const Dialect& dialect = connection.Dialect();
  const std::string reached = dialect.reachable(connection, table, column);
  const std::string key = keyOf(connection, table, primary->fields);
  return Format(
      "insert into %s (VERSAO, TABELA, COLUNA, CHAVE, MOMENTO) select %s, %s, %s, %s, cast(T.%s as timestamp) from %s "
      "T where (%s) and %s and not exists (select 1 from %s M where %s and M.CHAVE = %s)",
      kept, ValorParaSQL(release), ValorParaSQL(std::string(table)), ValorParaSQL(std::string(column)), key, reached,
      dialect.reachable(connection, table), condition, heldATimeOfDay(reached), kept, keptOf(release, table, column),
      key);
}

void keepTheFractionsCopied(TnSQLConnection& connection, const Name& table, const Name& column,
                            const std::string& select) {
  const std::string& release = drops::running();
  if (release.empty() || !PrimeiraExecucaoDaVersao()) return;
  makeKeptRecord(keptFractions);
  std::optional<Transaction> transaction;
  if (!connection.InTransaction()) transaction.emplace(connection);
  // Two copies may write one row, and a copy two rows under one key: the first moment is kept.
  connection.ExecuteDirect(Format(
      "insert into %0:s (VERSAO, TABELA, COLUNA, CHAVE, MOMENTO) select %1:s, %2:s, %3:s, F.CHAVE, min(F.MOMENTO) from "
      "(%4:s) F where not exists (select 1 from %0:s M where %5:s and M.CHAVE = F.CHAVE) group by F.CHAVE",
      keptFractions, ValorParaSQL(release), ValorParaSQL(std::string(table)), ValorParaSQL(std::string(column)), select,
      keptOf(release, table, column)));
  if (transaction) transaction->commit();
}

void tellTheMomentsMoved() {
  const std::string& release = drops::running();
  TnSQLConnection& connection = nDMConexao.Conexao();
  if (release.empty()) return;
  std::vector<std::pair<std::string_view, TnClientDataSet>> records;
  for (const std::string_view record : {kept, keptUnderKeys, keptFractions, keptDays}) {
    if (!keptRecordExists(connection, record)) continue;
    TnClientDataSet columns = drops::asked(
        connection, Format("select distinct TABELA, COLUNA from %s where VERSAO = %s order by TABELA, COLUNA", record,
                           ValorParaSQL(release)));
    if (!columns.IsEmpty()) records.emplace_back(record, std::move(columns));
  }
  if (records.empty()) return;
  const Catalog catalog(connection);
  const Dialect& dialect = connection.Dialect();
  // The notices and the end of what was kept go together: a run cut off between them tells them again, once.
  Transaction transaction(connection);
  for (const auto& [record, columns] : records) {
    for (const Registro& each : columns) {
      const Name table = each["TABELA"].AsString();
      const Name column = each["COLUNA"].AsString();
      const std::optional<Key> primary =
          catalog.exists(ObjectKind::Table, table) ? catalog.primaryKey(table) : std::nullopt;
      if (!primary) continue;
      const std::string reached = dialect.reachable(connection, table, column);
      const std::string reachedTable = dialect.reachable(connection, table);
      const std::string rowKey = keyOf(connection, table, primary->fields);
      std::vector<std::string> order;
      for (const Name& field : primary->fields) order.push_back("T." + dialect.reachable(connection, table, field));
      const std::vector<std::string> told = toldOf(release, table);
      Nomeados moved;
      if (record == keptDays) {
        // A row that a step's own notice names with the day that it had is told there.
        for (const Registro& row : drops::asked(
                 connection,
                 Format(
                     "select M.CHAVE, M.MOMENTO, T.%0:s as AGORA from %1:s M join %2:s T on %3:s = M.CHAVE where %4:s "
                     "and (T.%0:s is null or cast(T.%0:s as timestamp) <> M.MOMENTO) order by %5:s",
                     reached, keptDays, reachedTable, rowKey, keptOf(release, table, column), Join(order, ", ")))) {
          const TDate was = DateOf(row["MOMENTO"].AsDateTime());
          // A notice that names the row with the day that it had and not the day it now holds may say that the
          // row kept its day, where a later statement of the release moved it: only one that holds the new day too
          // tells the move.
          std::vector<std::string> toldMoved;
          for (const std::string& notice : told) {
            if (row["AGORA"].IsNull() || notice.find(dayWritten(row["AGORA"].AsDate())) != std::string::npos ||
                notice.find(DateToStr(row["AGORA"].AsDate())) != std::string::npos)
              toldMoved.push_back(notice);
          }
          if (toldWith(toldMoved, row["CHAVE"].AsString(), {dayWritten(was), DateToStr(was)})) continue;
          moved.Incluir(Format("%s era %s, passou a %s", row["CHAVE"].AsString(), dayWritten(was),
                               row["AGORA"].IsNull() ? std::string("nenhum") : dayWritten(row["AGORA"].AsDate())));
        }
        if (moved.Vazio()) continue;
        Avisar(Format(
            "%s.%s: esta versão mudou o dia de %d registro(s), sejam da aplicação ou do próprio cliente "
            "(%s: %s).",
            table, column, static_cast<int>(moved.Quantidade()), Join(primary->fields, ", "), moved.Texto("; ")));
        continue;
      }
      if (record == keptFractions) {
        // Only PostgreSQL gives a moment fewer places: the row is told where it kept the moment's second.
        for (const Registro& row : drops::asked(
                 connection, Format("select M.CHAVE, M.MOMENTO, cast(T.%0:s as timestamp) as AGORA from %1:s M join "
                                    "%2:s T on %3:s = M.CHAVE where %4:s and cast(T.%0:s as timestamp) <> M.MOMENTO "
                                    "and date_trunc('second', cast(T.%0:s as timestamp)) = date_trunc('second', "
                                    "M.MOMENTO) order by %5:s",
                                    reached, keptFractions, reachedTable, rowKey, keptOf(release, table, column),
                                    Join(order, ", ")))) {
          moved.Incluir(Format("%s era %s, passou a %s", row["CHAVE"].AsString(), row["MOMENTO"].AsString(),
                               row["AGORA"].AsString()));
        }
        if (moved.Vazio()) continue;
        Avisar(Format(
            "%s.%s, um momento que aqui guarda menos casas de um segundo que o da aplicação: esta versão "
            "copiou nele %d momento(s) que ficaram sem a fração de segundo que tinham, com o dia, a hora, "
            "o minuto e o segundo (%s: %s).",
            table, column, static_cast<int>(moved.Quantidade()), Join(primary->fields, ", "), moved.Texto("; ")));
        continue;
      }
      if (record == kept) {
        for (const Registro& row : drops::asked(
                 connection,
                 Format("select M.CHAVE, M.MOMENTO, cast(T.%0:s as timestamp) as AGORA from %1:s M join "
                        "%2:s T on %3:s = M.CHAVE where %4:s and (T.%0:s is null or cast(T.%0:s as "
                        "timestamp) <> M.MOMENTO) order by %5:s",
                        reached, kept, reachedTable, rowKey, keptOf(release, table, column), Join(order, ", ")))) {
          if (toldWithItsTime(told, row["CHAVE"].AsString(), row["MOMENTO"])) continue;
          if (!moved.Nomeia()) {
            moved.Contar();
            continue;
          }
          moved.Incluir(Format("%s era %s, passou a %s", row["CHAVE"].AsString(), row["MOMENTO"].AsString(),
                               row["AGORA"].IsNull() ? std::string("nenhum") : row["AGORA"].AsString()));
        }
      } else {
        // A row held under a key that no row has now was moved to another (or went): those under the key's other
        // fields that no row had before the release are where the release put it.
        const std::string partKey = keyOf(connection, table, otherFields(*primary, column));
        for (const Registro& row : drops::asked(
                 connection,
                 Format("select M.CHAVE, M.PARTE, M.MOMENTO from %s M where %s and %s and not exists (select 1 from "
                        "%s T where %s = M.CHAVE) order by M.CHAVE",
                        keptUnderKeys, keptOf(release, table, column), heldATimeOfDay("MOMENTO", "M"), reachedTable,
                        rowKey))) {
          if (toldWithItsTime(told, row["PARTE"].AsString(), row["MOMENTO"])) continue;
          if (!moved.Nomeia()) {
            moved.Contar();
            continue;
          }
          std::vector<std::string> now;
          for (const Registro& made : drops::asked(
                   connection,
                   Format("select %s as CHAVE, cast(T.%s as timestamp) as AGORA from %s T where %s = %s and not exists "
                          "(select 1 from %s M where %s and M.CHAVE = %s) order by %s",
                          rowKey, reached, reachedTable, partKey, ValorParaSQL(row["PARTE"].AsString()), keptUnderKeys,
                          keptOf(release, table, column), rowKey, Join(order, ", ")))) {
            now.push_back(Format("%s sob a chave %s", made["AGORA"].AsString(), made["CHAVE"].AsString()));
          }
          const std::string was = Format("%s era %s", row["CHAVE"].AsString(), row["MOMENTO"].AsString());
          if (now.empty()) {
            moved.Incluir(was + ", e nenhum registro tem mais essa chave nem outra nova");
          } else {
            moved.Incluir(Format("%s, passou a %s%s", was, now.size() > 1 ? "um de: " : "", Join(now, " ou ")));
          }
        }
      }
      if (moved.Vazio()) continue;
      Avisar(Format(
          "%s.%s, uma data da aplicação que aqui é um momento: esta versão gravou nele um dia em %d registro(s) que "
          "tinham uma hora do dia, que se perdeu (%s: %s).",
          table, column, static_cast<int>(moved.Quantidade()), Join(primary->fields, ", "), moved.Texto("; ")));
    }
  }
  for (const auto& [record, columns] : records)
    connection.ExecuteDirect(Format("delete from %s where VERSAO = %s", record, ValorParaSQL(release)));
  transaction.commit();
}

}  // namespace host::momentsMoved
