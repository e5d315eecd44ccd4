#include <algorithm>
#include <cctype>
#include <regex>
#include <tuple>
#include <utility>

#include "conversion/codes_taken.h"
#include "conversion/drops.h"
#include "conversion/schema_editor.h"
#include "conversion/table_sums.h"
#include "host/sql.h"
#include "host/text.h"

namespace host {

std::optional<std::pair<std::vector<std::string>, std::string>> insertOfASelect(std::string_view sql) {
  static const std::regex insert(
      R"re(^\s*insert\s+into\s+(?:"(?:[^"]|"")+"|[\w$]+)\s*\(([^)]*)\)\s*(select\b[\s\S]*?)[\s;]*$)re",
      std::regex::icase);
  const std::string statement(sql);
  std::smatch found;
  if (!std::regex_match(statement, found, insert)) return std::nullopt;
  const std::string select = found[2].str();
  const std::string words = UpperCase(select);
  for (const char* unlike : {"NEXTVAL", "GEN_ID", "NEXT VALUE", "SETVAL", "CURRENT_TIME", "LOCALTIME", "NOW(", "'NOW'",
                             "CLOCK_", "RANDOM", "RAND(", "UUID", "EXECUTE", "DBLINK"}) {
    if (words.find(unlike) != std::string::npos) return std::nullopt;
  }
  std::vector<std::string> columns;
  for (const std::string& column : Split(found[1].str(), ',')) columns.push_back(Trim(column));
  return std::pair{std::move(columns), select};
}

/// What the table holds beside what a statement of the running release writes there: each of the application's
/// columns summed up; the rows that the statement inserts are left out, and so are, in the columns that it sets, the
/// rows that it picks.
struct SchemaEditor::RestWatched : TableSums {
  char event = 'i';
  Names triggers;
  /// For an insert of a select: the columns written and the select, run alone just before the insert for the keys of
  /// its rows.
  std::optional<std::pair<std::vector<std::string>, std::string>> selected;
};

namespace {

using RestWatched = SchemaEditor::RestWatched;

std::string unquoted(const std::string& name) {
  return name.size() > 1 && name.front() == '"' ? StringReplace(name.substr(1, name.size() - 2), "\"\"", "\"") : name;
}

/// The rows that the inserts wrote, two hundred to a condition.
constexpr std::size_t insertedTogether = 200;

TnClientDataSet queried(TnSQLConnection& connection, std::string_view sql) { return connection.Query(sql); }

std::vector<std::int64_t> digestOf(TnSQLConnection& connection, const RestWatched& rest) {
  return tableSums(connection, rest, insertedTogether, queried);
}

std::map<std::string, RowRead> rowsRead(TnSQLConnection& connection, const RestWatched& rest,
                                        const std::vector<std::size_t>& which, const std::string& where = {}) {
  return host::rowsRead(connection, rest, which, where, queried);
}

/// The keys of the rows that the insert writes, as a stop names them.
std::set<std::string> insertedKeys(TnSQLConnection& connection, const RestWatched& rest) {
  std::set<std::string> keys;
  for (const std::string& group : inGroups(rest.inserted, insertedTogether)) {
    for (const auto& [key, row] : rowsRead(connection, rest, {}, group)) keys.insert(key);
  }
  return keys;
}

/// The rows that differ between the two reads, as a stop tells them, a few of them and the count of the others.
std::vector<std::string> rowsTold(const RestWatched& rest, const std::vector<std::size_t>& which,
                                  const std::map<std::string, RowRead>& before,
                                  const std::map<std::string, RowRead>& after, const std::set<std::string>& inserted) {
  constexpr int named = 3;
  std::vector<std::string> told;
  int changed = 0;
  std::set<std::string> keys;
  for (const auto* rows : {&before, &after}) {
    for (const auto& [key, row] : *rows) {
      if (!inserted.contains(key)) keys.insert(key);
    }
  }
  for (const std::string& key : keys) {
    const auto held = before.find(key);
    const auto holds = after.find(key);
    std::string what;
    if (held == before.end()) {
      what = Format("the row (%s) was not there and is", key);
    } else if (holds == after.end()) {
      what = Format("the row (%s) is gone", key);
    } else {
      std::vector<std::string> values;
      for (std::size_t at = 0; at < which.size(); ++at) {
        // In a column that the statement sets, a row that it picks holds the statement's value.
        if (rest.compared[which[at]].second && (held->second.picked || holds->second.picked)) continue;
        if (held->second.digests[at] == holds->second.digests[at]) continue;
        values.push_back(Format("%s %s where it held %s", rest.compared[which[at]].first.name, holds->second.shown[at],
                                held->second.shown[at]));
      }
      if (values.empty()) continue;
      what = Format("the row (%s) holds %s", key, Join(values, ", "));
    }
    if (++changed <= named) told.push_back(what);
  }
  if (changed > named) told.push_back(Format("and %d other rows", changed - named));
  return told;
}

/// While one lives, what the host asks and sends of its own is neither logged nor noted with the release's writes.
class Unnoted {
 public:
  explicit Unnoted(TnSQLConnection& connection)
      : connection_(connection), beforeSending_(std::exchange(connection.BeforeSending, {})) {}
  Unnoted(const Unnoted&) = delete;
  Unnoted& operator=(const Unnoted&) = delete;
  ~Unnoted() { connection_.BeforeSending = std::move(beforeSending_); }

 private:
  TnSQLConnection& connection_;
  std::function<std::function<void()>(std::string_view sql)> beforeSending_;
};

void unnoted(TnSQLConnection& connection, const std::function<void()>& ask) {
  const Unnoted unnoted(connection);
  connection.AskUnannounced(ask);
}

constexpr const char* savepoint = "DBMIG_PASSO_RESTO";

/// The tables whose rows the running release changes, each with whether a trigger of the customer's is on it, as
/// kept before its first change.
struct CustomersTriggersOfTheRelease {
  std::string release;
  std::map<Name, bool> tables;
};

CustomersTriggersOfTheRelease& customersTriggersOfTheRelease() {
  static CustomersTriggersOfTheRelease kept;
  return kept;
}

/// Whether the table had no trigger of the customer's before the running release's first change; none where that was
/// not kept.
std::optional<bool> withoutCustomersTriggers(const Name& table) {
  const CustomersTriggersOfTheRelease& kept = customersTriggersOfTheRelease();
  if (kept.release.empty() || kept.release != drops::running()) return std::nullopt;
  const auto found = kept.tables.find(UpperCase(table));
  if (found == kept.tables.end()) return std::nullopt;
  return !found->second;
}

}  // namespace

void SchemaEditor::noteTablesWithCustomersTriggers() const {
  CustomersTriggersOfTheRelease kept{drops::running(), {}};
  for (const auto& [table, how] : drops::rowsChangedByRunning()) {
    if (!catalog_.exists(ObjectKind::Table, table)) continue;
    const drops::Expected theApplications = drops::theApplicationsOn(table);
    kept.tables[UpperCase(table)] = std::ranges::any_of(catalog_.triggers(table), [&](const Trigger& trigger) {
      return trigger.active && !theApplications.triggers.contains(trigger.name);
    });
  }
  customersTriggersOfTheRelease() = std::move(kept);
}

std::unique_ptr<SchemaEditor::RestWatched> SchemaEditor::restWatched(std::string_view sql) const {
  if (!drops::loaded() || drops::running().empty() || drops::recording() || dialect_.digestKey({}).empty())
    return nullptr;
  const StatementScan scan(sql);
  const std::string verb = scan.firstWord();
  if ((verb != "INSERT" && verb != "UPDATE") || !scan.changesRowsOnly() || scan.mayHoldSeveral()) return nullptr;
  const std::vector<LeadingWord> leading = scan.leadingWords(2);
  if (leading.size() > 1 && UpperCase(leading[1].word) == "OR") return nullptr;
  const Name table = scan.changedTable();
  if (table.empty() || table.starts_with("DBMIG_") || withoutCustomersTriggers(table).value_or(false) ||
      !catalog_.exists(ObjectKind::Table, table))
    return nullptr;
  // Asked first, of what the catalogue holds already: a table without a trigger of the customer's is sent alone.
  const drops::Expected theApplications = drops::theApplicationsOn(table);
  if (std::ranges::none_of(catalog_.triggers(table), [&](const Trigger& trigger) {
        return trigger.active && !theApplications.triggers.contains(trigger.name);
      }))
    return nullptr;
  auto rest = std::make_unique<RestWatched>();
  rest->table = table;
  rest->reached = dialect_.reachable(connection_, table);
  rest->event = verb == "INSERT" ? 'i' : 'u';
  std::set<Name> updated;
  if (rest->event == 'i') {
    // What the tries before the release did to the table was read there.
    if (insertsTriedBeforeTheReleaseOn(table)) return nullptr;
  } else {
    const auto set = scan.columnsSet(table);
    if (!set) return nullptr;
    for (const std::string& column : *set) updated.insert(UpperCase(column));
    const auto tried = drops::literalUpdatesOfRunning();
    if (const auto found = tried.find(table);
        found != tried.end() &&
        std::ranges::any_of(found->second, [&](const std::string& update) { return Trim(update) == Trim(sql); }))
      return nullptr;
  }
  const std::vector<Column> columns = catalog_.columns(table);
  std::set<Name> all;
  for (const Column& column : columns) {
    if (theApplicationsColumn(table, columns, column.name)) all.insert(UpperCase(column.name));
  }
  if (all.empty()) return nullptr;
  // The customer's triggers stay as they are while the release runs: what their code may do is read once for each
  // table and kind of statement.
  static std::map<std::tuple<std::string, std::uint64_t, Name, char, std::set<Name>, std::set<Name>>, Names> judged;
  const auto [kept, first] =
      judged.try_emplace({drops::running(), connection_.Serial(), UpperCase(table), rest->event, updated, all});
  if (first) kept->second = customersTriggersChangingTheRest(table, rest->event, updated, all);
  rest->triggers = kept->second;
  if (rest->triggers.empty()) return nullptr;
  std::vector<std::string> keyReached;
  if (const auto primary = catalog_.primaryKey(table)) {
    for (const Name& field : primary->fields) {
      const auto column = findNamed(columns, field);
      if (!column) return nullptr;
      rest->key.push_back(*column);
      keyReached.push_back(dialect_.reachable(connection_, table, field));
    }
  }
  // An update that sets a column of the key moves the rows that it picks to other keys: the rows are summed up
  // without their keys, each value by itself.
  if (rest->event == 'u' &&
      std::ranges::any_of(rest->key, [&](const Column& field) { return updated.contains(UpperCase(field.name)); })) {
    rest->key.clear();
    keyReached.clear();
  }
  rest->keyText = dialect_.digestKey(keyReached);
  if (rest->event == 'u') {
    // Where the condition reads a column that the statement sets, it picks other rows after it: those columns are
    // compared nowhere.
    if (const auto condition = scan.updateCondition(table)) {
      static const std::regex word(R"([A-Za-z_][A-Za-z0-9_$]*)");
      bool readsASetColumn = false;
      for (auto found = std::sregex_iterator(condition->begin(), condition->end(), word);
           found != std::sregex_iterator(); ++found)
        readsASetColumn = readsASetColumn || updated.contains(UpperCase(found->str()));
      if (!readsASetColumn && !Trim(*condition).empty()) rest->picked = *condition;
    }
  } else {
    // The rows that it inserts are left out by their key: one whose key it does not write out, or that has none,
    // cannot be.
    if (rest->key.empty()) return nullptr;
    if (const auto literal = literalInsert(sql)) {
      std::vector<std::string> same;
      for (const Column& field : rest->key) {
        const auto at = std::ranges::find_if(
            literal->columns, [&](const Name& column) { return UpperCase(unquoted(column)) == UpperCase(field.name); });
        if (at == literal->columns.end()) return nullptr;
        const std::string& value = literal->values[static_cast<std::size_t>(at - literal->columns.begin())];
        if (value.empty() || UpperCase(value) == "NULL") return nullptr;
        same.push_back(
            Format("%s = %s", dialect_.reachable(connection_, table, field.name), comparedWith(value, field.type)));
      }
      rest->inserted.push_back("(" + Join(same, " and ") + ")");
    } else if (auto selected = insertOfASelect(sql)) {
      if (!std::ranges::all_of(rest->key, [&](const Column& field) {
            return std::ranges::any_of(selected->first, [&](const std::string& column) {
              return UpperCase(unquoted(column)) == UpperCase(field.name);
            });
          }))
        return nullptr;
      rest->selected = std::move(selected);
    } else {
      return nullptr;
    }
  }
  const std::set<Name> setUpper = updated;
  for (const Column& column : columns) {
    const Name name = UpperCase(column.name);
    if (!all.contains(name)) continue;
    const bool set = setUpper.contains(name);
    if (set && !rest->picked) continue;
    rest->compared.emplace_back(column, set);
  }
  if (rest->compared.empty()) return nullptr;
  return rest;
}

namespace {

/// Where the table holds otherwise than `before` beside what the statements watched wrote there, what the stop says,
/// with the rows read while the statements' changes are in and once they are undone back to `savepoint`; none where it
/// holds the same, and the savepoint is released.
std::optional<std::string> restChanged(TnSQLConnection& connection, const RestWatched& rest,
                                       const std::vector<std::int64_t>& before, const std::string& savepointName,
                                       bool ofOneStatement) {
  const Dialect& dialect = connection.Dialect();
  std::optional<std::string> stop;
  unnoted(connection, [&] {
    const std::vector<std::int64_t> after = digestOf(connection, rest);
    if (after == before) {
      connection.ExecuteDirect(Format("release savepoint %s", savepointName));
      return;
    }
    std::vector<std::size_t> differing;
    for (std::size_t i = 1; i < after.size(); ++i) {
      if (after[i] != before[i]) differing.push_back(i - 1);
    }
    // Rows came or went: every column tells it.
    if (differing.empty()) {
      for (std::size_t i = 0; i < rest.compared.size(); ++i) differing.push_back(i);
    }
    std::map<std::string, RowRead> rowsAfter;
    std::set<std::string> keysInserted;
    if (!rest.key.empty()) {
      rowsAfter = rowsRead(connection, rest, differing);
      keysInserted = insertedKeys(connection, rest);
    }
    connection.ExecuteDirect(Format("rollback to savepoint %s", savepointName));
    std::vector<std::string> told;
    if (!rest.key.empty())
      told = rowsTold(rest, differing, rowsRead(connection, rest, differing), rowsAfter, keysInserted);
    std::vector<std::string> named;
    for (const std::size_t i : differing) named.push_back(rest.compared[i].first.name);
    if (told.empty()) {
      told.push_back(after[0] != before[0]
                         ? Format("the table held %s rows beside those of the release, and holds %s",
                                  std::to_string(before[0]), std::to_string(after[0]))
                         : Format("the columns %s of its rows, summed up, differ", Join(named, ", ")));
    }
    Statements mend;
    std::vector<std::string> theirs;
    for (const Name& trigger : rest.triggers) {
      const std::string name = dialect.reachableObject(connection, rest.table, trigger);
      const drops::TriggerDrop drop = drops::customersTriggerDrop(connection, rest.reached, name);
      const bool runsBefore = rest.event == 'u' ? dialect.triggerRunsBeforeUpdate(connection, rest.table, trigger)
                                                : dialect.triggerRunsBeforeInsert(connection, rest.table, trigger);
      theirs.push_back(Format(runsBefore ? "the trigger %s, which runs before each row that the release %s is written%s"
                                         : "the trigger %s, which runs as the release %s them%s",
                              shownName(name), rest.event == 'u' ? "updates" : "inserts", drop.note));
      append(mend, drop.drop);
    }
    stop = Format(
        "this release %s rows of the table %s at this step, and what the customer made over it changed there what "
        "the release does not write (%s %s%s): %s. Read back in the step's transaction, %s.\nThe release stopped at "
        "this step, and %s undone: this step changed nothing, what the release did before it stays, and the next "
        "upgrade goes on from here. Change them to leave the rest of the table as it is, or drop them (%s), and "
        "upgrade again",
        rest.event == 'u' ? "updates" : "inserts", shownName(rest.reached),
        named.size() == 1 ? "the column" : "the columns", Join(named, ", "),
        rest.event == 'u' ? ", in rows that it does not pick or beside the columns that it sets"
                          : ", of rows that it does not insert",
        Join(theirs, ", "), Join(told, "; "), ofOneStatement ? "its statement was" : "the step's inserts were",
        Join(mend, "; "));
  });
  return stop;
}

/// A table into which a transaction inserts rows under their keys, one statement after another: summed up once before
/// the first of them and once as the transaction commits, or before a statement of another kind that may write it.
struct WatchedInTheTransaction {
  RestWatched rest;
  std::vector<std::int64_t> before;
  std::string savepoint;
  bool settled = false;
  /// The rows inserted with every value written out, read back as the transaction ends: a trigger at a later insert
  /// may write an earlier one, which the sums leave out.
  std::vector<drops::RowInserted> rows;
};

/// The row that an insert of values written out gives, its key's columns first; none where a value is no literal.
std::optional<drops::RowInserted> rowOf(const RestWatched& rest, std::string_view sql) {
  const auto literal = literalInsert(sql);
  if (!literal) return std::nullopt;
  drops::RowInserted row{rest.table, rest.key.size(), {}, {}, {}, {}};
  const auto add = [&](bool ofTheKey) {
    for (std::size_t i = 0; i < literal->columns.size(); ++i) {
      const Name column = unquoted(literal->columns[i]);
      const bool inKey = std::ranges::any_of(
          rest.key, [&](const Column& field) { return UpperCase(field.name) == UpperCase(column); });
      if (inKey != ofTheKey) continue;
      if (literal->values[i].empty()) return false;
      row.columns.push_back(column);
      row.values.push_back(literal->values[i]);
    }
    return true;
  };
  if (!add(true) || row.columns.size() != rest.key.size() || !add(false)) return std::nullopt;
  return row;
}

/// By connection and table, those of the open transactions; each goes with the work that its commit runs.
std::map<std::pair<std::uint64_t, Name>, std::weak_ptr<WatchedInTheTransaction>>& watchedInTransactions() {
  static std::map<std::pair<std::uint64_t, Name>, std::weak_ptr<WatchedInTheTransaction>> watched;
  return watched;
}

/// Compares what the transaction's inserts left beside their rows, once: raises where it differs.
void settle(TnSQLConnection& connection, WatchedInTheTransaction& watched) {
  if (watched.settled) return;
  watched.settled = true;
  std::erase_if(watchedInTransactions(),
                [&](const auto& entry) { return entry.second.expired() || entry.second.lock().get() == &watched; });
  if (const auto stop = restChanged(connection, watched.rest, watched.before, watched.savepoint, false))
    throw Exception(*stop);
  Statements mend;
  std::optional<std::string> changed;
  unnoted(connection,
          [&] { changed = SchemaEditor(connection).rowsChangedAtInsert(watched.rest.table, watched.rows, mend); });
  if (changed)
    throw Exception(
        Format("%s.\nThe release stopped at this step: this step changed nothing, what the release did "
               "before it stays, and the next upgrade goes on from here. Change them to leave the release's "
               "values as they are, or drop them (%s), and upgrade again",
               *changed, Join(mend, "; ")));
}

/// Before a statement that may write a table watched by the transaction otherwise than by inserting its rows under
/// their keys: each such table is compared, and a later insert begins a watch of its own.
void settleBefore(TnSQLConnection& connection, const StatementScan& scan, const Name& insertedInto) {
  auto& all = watchedInTransactions();
  std::erase_if(all, [](const auto& entry) { return entry.second.expired(); });
  if (all.empty() || scan.changesNothing() || scan.reads()) return;
  std::set<std::string> named;
  scan.forEachNameUsed([&](const std::string& word) { named.insert(word); });
  const bool plainInsert = scan.firstWord() == "INSERT" && !scan.mayHoldSeveral();
  std::vector<std::shared_ptr<WatchedInTheTransaction>> due;
  for (const auto& [key, weak] : all) {
    if (key.first != connection.Serial()) continue;
    if (plainInsert && (!named.contains(key.second) || key.second == insertedInto)) continue;
    if (auto watched = weak.lock()) due.push_back(std::move(watched));
  }
  for (const auto& watched : due) settle(connection, *watched);
}

}  // namespace

SchemaEditor::Watch SchemaEditor::watchOf(std::string_view sql, bool toleratesNothing) const {
  const std::unique_ptr<RestWatched> rest = restWatched(sql);
  if (!rest) return Watch::None;
  // Inserts under keys written out, in a transaction, of which a refusal would fail the transaction, are summed up
  // together: a step that inserts its rows one by one costs two readings of the table and not two a row.
  return connection_.InTransaction() && toleratesNothing && rest->event == 'i' && !rest->selected ? Watch::Transaction
                                                                                                  : Watch::Statement;
}

bool SchemaEditor::sentTogether(std::string_view sql) const {
  const StatementScan scan(sql);
  if (watchOf(sql, true) == Watch::Statement) return false;
  if (watchedInTransactions().empty() || scan.changesNothing() || scan.reads()) return true;
  // One that would compare a table watched by the transaction is sent alone.
  std::set<std::string> named;
  scan.forEachNameUsed([&](const std::string& word) { named.insert(word); });
  return scan.firstWord() == "INSERT" && std::ranges::none_of(watchedInTransactions(), [&](const auto& entry) {
           return entry.first.first == connection_.Serial() && !entry.second.expired() &&
                  named.contains(entry.first.second) && watchOf(sql, true) != Watch::Transaction;
         });
}

void SchemaEditor::watchInTheTransaction(std::string_view sql) const {
  std::unique_ptr<RestWatched> rest = restWatched(sql);
  if (!rest) return;
  TnSQLConnection& connection = connection_;
  auto& all = watchedInTransactions();
  const std::pair<std::uint64_t, Name> key{connection.Serial(), UpperCase(rest->table)};
  if (const auto found = all.find(key); found != all.end()) {
    if (const auto watched = found->second.lock(); watched && !watched->settled) {
      append(watched->rest.inserted, rest->inserted);
      if (auto row = rowOf(watched->rest, sql)) watched->rows.push_back(std::move(*row));
      return;
    }
  }
  auto watched = std::make_shared<WatchedInTheTransaction>();
  static int made = 0;
  watched->savepoint = Format("DBMIG_RESTO_%d", ++made);
  std::vector<std::string> first = std::move(rest->inserted);
  watched->rest = std::move(*rest);
  bool summed = false;
  unnoted(connection, [&] {
    connection.ExecuteDirect(Format("savepoint %s", watched->savepoint));
    try {
      // The rows under the keys that the inserts write are not there yet: a refusal of one fails the transaction.
      watched->before = digestOf(connection, watched->rest);
      summed = true;
    } catch (const EDatabaseError&) {
      connection.ExecuteDirect(Format("rollback to savepoint %s", watched->savepoint));
      connection.ExecuteDirect(Format("release savepoint %s", watched->savepoint));
    }
  });
  if (!summed) return;
  watched->rest.inserted = std::move(first);
  if (auto row = rowOf(watched->rest, sql)) watched->rows.push_back(std::move(*row));
  all[key] = watched;
  connection.BeforeCommit([&connection, watched] { settle(connection, *watched); });
}

void SchemaEditor::sendWatchingTheRest(std::string_view sql, const std::function<void()>& send,
                                       bool toleratesNothing) const {
  const Watch watch = watchOf(sql, toleratesNothing);
  // An insert summed up with the transaction's others into its table leaves that table's sums to the commit.
  settleBefore(connection_, StatementScan(sql),
               watch == Watch::Transaction ? UpperCase(StatementScan(sql).changedTable()) : Name());
  if (watch == Watch::Transaction) watchInTheTransaction(sql);
  if (watch != Watch::Statement) return send();
  const std::unique_ptr<RestWatched> rest = restWatched(sql);
  TnSQLConnection& connection = connection_;
  // Outside a transaction the statement would commit at once: it gets one of its own, which commits once the table
  // was read after it.
  const bool own = !connection.InTransaction();
  if (own) connection.StartTransaction();
  try {
    std::optional<std::vector<std::int64_t>> before;
    unnoted(connection, [&] {
      connection.ExecuteDirect(Format("savepoint %s", savepoint));
      try {
        if (rest->selected) {
          // The rows that the select gives alone, just before the insert runs it: those that the insert writes.
          constexpr std::size_t mostRows = 1000;
          const auto& [written, select] = *rest->selected;
          std::vector<std::string> aliases;
          for (std::size_t i = 0; i < written.size(); ++i) aliases.push_back(Format("C%d", static_cast<int>(i)));
          const TnClientDataSet rows = connection.Query(
              dialect_.limitRows(Format("select * from (%s) DBMIG_SELECAO (%s)", select, Join(aliases, ", ")),
                                 std::to_string(mostRows + 1)));
          if (rows.RecordCount() > mostRows) return;
          for (const Registro& row : rows) {
            std::vector<std::string> same;
            for (const Column& field : rest->key) {
              const auto at = std::ranges::find_if(written, [&](const std::string& column) {
                return UpperCase(unquoted(column)) == UpperCase(field.name);
              });
              const Variant& value = row[aliases[static_cast<std::size_t>(at - written.begin())]];
              if (value.IsNull()) return;
              same.push_back(
                  Format("%s = %s", dialect_.reachable(connection, rest->table, field.name), ValorParaSQL(value)));
            }
            rest->inserted.push_back("(" + Join(same, " and ") + ")");
          }
        }
        before = digestOf(connection, *rest);
      } catch (const EDatabaseError&) {
        // A table that the server cannot sum up so (a type that it cannot write as a text) is not watched.
        connection.ExecuteDirect(Format("rollback to savepoint %s", savepoint));
        before.reset();
      }
      if (!before) connection.ExecuteDirect(Format("release savepoint %s", savepoint));
    });
    send();
    if (!before) {
      if (own) connection.Commit();
      return;
    }
    if (const auto stop = restChanged(connection, *rest, *before, savepoint, true)) {
      if (own) connection.RollBack();
      throw Exception(*stop);
    }
    if (own) connection.Commit();
  } catch (...) {
    if (own) connection.RollBack();
    throw;
  }
}

}  // namespace host
