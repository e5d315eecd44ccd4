#include <algorithm>
#include <cctype>
#include <iterator>
#include <regex>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "conversion/codes_taken.h"
#include "conversion/customers_triggers.h"
#include "conversion/drops.h"
#include "conversion/schema_editor.h"
#include "conversion/stop_words.h"
#include "conversion/table_sums.h"
#include "host/notices.h"
#include "host/sql.h"
#include "host/text.h"
#include "platform/notices.h"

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
  /// For an insert of one row whose key, of one whole number, the statement draws as it runs (from a sequence, as a
  /// rule): the key's column, as reached. The row is then the one above the table's highest key before it.
  std::optional<std::string> drawnKey;
  /// For an update whose trigger of the customer's runs after its rows and was let through before the release: the
  /// condition of the rows that it picks and that hold otherwise than it writes them, which a trigger wrote over.
  std::optional<std::string> writtenAs;
  /// Of `triggers`, those that run before each row inserted and write no rows of the table, in capitals.
  std::set<Name> onlyItsRow;
};

/// Another table of the application's that the customer's triggers on the table of a statement of the running release
/// may write, as their code says: each of its columns summed up around the statement.
struct SchemaEditor::WrittenElsewhere : TableSums {
  Name on;         ///< The table of the statement, on which the triggers are.
  Names triggers;  ///< Those of them whose code writes this table.
};

namespace {

using RestWatched = SchemaEditor::RestWatched;
using WrittenElsewhere = SchemaEditor::WrittenElsewhere;

bool wholeNumber(TipoCampo type) {
  return type.type == TFieldType::Smallint || type.type == TFieldType::Integer || type.type == TFieldType::Bigint;
}

/// The columns that an update of one table sets, each with its value, where every value is written out; none otherwise.
std::optional<std::vector<std::pair<std::string, std::string>>> valuesSet(std::string_view sql) {
  static const std::regex update(R"re(^\s*update\s+\S+\s+set\s+([\s\S]*?)\s+where\s[\s\S]*$)re", std::regex::icase);
  const std::string statement(sql);
  std::smatch found;
  if (!std::regex_match(statement, found, update)) return std::nullopt;
  const std::string list = found[1].str();
  std::vector<std::pair<std::string, std::string>> set;
  int depth = 0;
  bool quoted = false;
  std::size_t from = 0;
  for (std::size_t at = 0; at <= list.size(); ++at) {
    const char c = at < list.size() ? list[at] : ',';
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (c != ',' || depth != 0) continue;
    const std::string piece = list.substr(from, at - from);
    from = at + 1;
    const auto equals = piece.find('=');
    if (equals == std::string::npos) return std::nullopt;
    const std::vector<std::string> value = literalsOf(piece.substr(equals + 1));
    if (value.size() != 1 || value.front().empty()) return std::nullopt;
    set.emplace_back(Trim(piece.substr(0, equals)), value.front());
  }
  return set;
}

/// Whether `condition` names one of `columns` (in capitals).
bool readsAny(const std::string& condition, const std::set<Name>& columns) {
  static const std::regex word(R"([A-Za-z_][A-Za-z0-9_$]*)");
  for (auto found = std::sregex_iterator(condition.begin(), condition.end(), word); found != std::sregex_iterator();
       ++found) {
    if (columns.contains(UpperCase(found->str()))) return true;
  }
  return false;
}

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
std::vector<std::string> rowsTold(const TableSums& rest, const std::vector<std::size_t>& which,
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

/// The tables whose rows the running release changes or fills, each with whether a trigger of the customer's is on it,
/// as kept before its first change.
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

/// The relations that the catalogue's answer names in its column NAME, by their names in capitals, without the schema
/// that the server writes before one that the search path does not reach; none for no question.
std::vector<Name> relationsNamed(TnSQLConnection& connection, const std::string& sql) {
  std::vector<Name> named;
  if (sql.empty()) return named;
  for (const Registro& row : drops::askedOfTheCatalogue(connection, sql)) {
    std::string name = row["NAME"].AsString();
    if (const auto dot = name.rfind('.'); dot != std::string::npos && !name.ends_with('"')) name = name.substr(dot + 1);
    named.push_back(UpperCase(unquoted(name)));
  }
  return named;
}

/// The relations that a view of the customer's reads, by their names in capitals: a change of the view, where the
/// server makes it itself, changes them.
std::vector<Name> relationsUnder(TnSQLConnection& connection, const Dialect& dialect, const Name& view) {
  return relationsNamed(connection, dialect.relationsUnderViewQuery(view, dialect.reachable(connection, view)));
}

/// The tables whose foreign keys to `table` cascade, set null or set a default as its rows go or change their key, by
/// their names in capitals: a change of the table writes them.
std::vector<Name> tablesFollowingItsKeys(TnSQLConnection& connection, const Dialect& dialect, const Name& table) {
  return relationsNamed(connection, dialect.tablesFollowingKeysQuery(table, dialect.reachable(connection, table)));
}

std::vector<std::string> rulesActionsAt(TnSQLConnection& connection, const Dialect& dialect,
                                        const std::string& written);

/// What the rules on a relation of the customer's run in place of a change of it or beside it, as code: their
/// actions, each rule's as one piece.
std::vector<std::string> rulesActions(TnSQLConnection& connection, const Dialect& dialect, const Name& relation) {
  std::vector<std::string> actions;
  if (dialect.kind() != TTipoCon::PostgreSQL) return actions;
  if (std::ranges::all_of(std::string("iud"),
                          [&](char event) { return dialect.rulesOn(connection, relation, event).empty(); }))
    return actions;
  return rulesActionsAt(connection, dialect, dialect.reachable(connection, relation));
}

/// The same of a relation by its name as the server reads it (`cli."Log"`).
std::vector<std::string> rulesActionsAt(TnSQLConnection& connection, const Dialect& dialect,
                                        const std::string& written) {
  std::vector<std::string> actions;
  static const std::regex action(R"re(^[\s\S]*?\sDO\s+(?:ALSO\s+|INSTEAD\s+)?([\s\S]*?)[\s;]*$)re", std::regex::icase);
  for (const Registro& row : drops::askedOfTheCatalogue(
           connection,
           Format("select pg_get_ruledef(oid) as RULE_TEXT from pg_rewrite where ev_class = to_regclass(%s) "
                  "and rulename <> '_RETURN' and ev_enabled in ('O', 'A') order by rulename",
                  dialect.textLiteral(written)))) {
    const std::string text = row["RULE_TEXT"].AsString();
    std::smatch found;
    if (!std::regex_match(text, found, action)) {
      // Read whole, a rule that cannot be taken apart still names what it writes.
      actions.push_back(text);
      continue;
    }
    std::string statements = Trim(found[1].str());
    // Several actions stand in parentheses.
    if (statements.starts_with('(') && statements.ends_with(')'))
      statements = statements.substr(1, statements.size() - 2);
    if (UpperCase(Trim(statements)) != "NOTHING") actions.push_back(statements + ";");
  }
  return actions;
}

}  // namespace

void SchemaEditor::noteTablesWithCustomersTriggers() const {
  CustomersTriggersOfTheRelease kept{drops::running(), {}};
  // The tables that the schema editor's fills update among them; one that the release makes has none.
  std::set<Name> tables;
  for (const auto& [table, how] : drops::rowsChangedByRunning()) tables.insert(table);
  for (const auto& [table, fills] : drops::editorUpdatesOfRunning()) {
    tables.insert(table);
    if (!catalog_.exists(ObjectKind::Table, table)) kept.tables[UpperCase(table)] = false;
  }
  for (const Name& table : tables) {
    if (!catalog_.exists(ObjectKind::Table, table)) continue;
    kept.tables[UpperCase(table)] = customersTriggerOn(connection_, catalog_, table);
  }
  customersTriggersOfTheRelease() = std::move(kept);
}

bool SchemaEditor::updatesReadBackBeforeTheRelease(const Name& table) const {
  const auto literal = drops::literalUpdatesOfRunning();
  const auto found = literal.find(table);
  if (found == literal.end() || found->second.empty() || drops::editorUpdatesOfRunning().contains(table)) return false;
  // The tries read the rest of the table once its updates are in: not where one sets every column or one of the key,
  // which moves rows to other keys, nor where one names a column that the release adds.
  const std::set<Name> updated = drops::updatedByRunning(table);
  if (updated.contains("*")) return false;
  if (const auto primary = catalog_.primaryKey(table)) {
    for (const Name& field : primary->fields) {
      if (std::ranges::any_of(updated, [&](const Name& column) { return UpperCase(column) == UpperCase(field); }))
        return false;
    }
  }
  const auto parts = drops::partsDroppedByRunning();
  const auto part = parts.find(UpperCase(table));
  std::set<Name> setLiterally;
  std::vector<std::string> literalConditions;
  for (const std::string& sql : found->second) {
    const StatementScan scan(sql);
    bool namesAnAdded = false;
    if (part != parts.end())
      scan.forEachWord(
          [&](const std::string& word) { namesAnAdded = namesAnAdded || part->second.added.contains(word); });
    // Its step reads its rows back: it gives values written out to rows that a condition which reads none of its
    // columns picks.
    if (namesAnAdded || !valuesSet(sql)) return false;
    const std::set<Name> set = [&] {
      std::set<Name> columns;
      for (const std::string& column : scan.columnsSet(table).value_or(std::vector<std::string>{}))
        columns.insert(UpperCase(column));
      return columns;
    }();
    const auto condition = scan.updateCondition(table);
    if (!condition || readsAny(*condition, set)) return false;
    setLiterally.insert(set.begin(), set.end());
    literalConditions.push_back(Trim(*condition));
  }
  // Every update there is one of those, and no trigger of the customer's writes where an undone try does not reach.
  const std::vector<std::string> conditions = drops::updateConditionsOfRunning(table);
  return !conditions.empty() &&
         std::ranges::all_of(updated, [&](const Name& column) { return setLiterally.contains(UpperCase(column)); }) &&
         std::ranges::all_of(
             conditions, [&](const std::string& condition) { return contains(literalConditions, Trim(condition)); }) &&
         !customersTriggersWriteOutsideTheTransaction(table) && dialect_.rulesOn(connection_, table, 'u').empty();
}

namespace {

/// Whether the statements of the running release are watched at all: not while a model is made, nor where none is
/// loaded or the server cannot sum a table up.
bool statementsWatched(const Dialect& dialect) {
  return drops::loaded() && !drops::running().empty() && !drops::recording() && !dialect.digestKey({}).empty();
}

/// The table that the statement inserts into, updates or merges into, or inserts into or updates as its row is there
/// or not, where it changes rows alone and is one statement; empty otherwise, and for the runner's own tables. Its
/// text alone decides.
Name tableChangedAlone(const StatementScan& scan) {
  const std::string verb = scan.firstWord();
  if ((verb != "INSERT" && verb != "UPDATE" && verb != "MERGE") || !scan.changesRowsOnly() || scan.mayHoldSeveral())
    return {};
  Name table = scan.changedTable();
  if (table.starts_with("DBMIG_")) return {};
  return table;
}

/// The table that `tableChangedAlone` gives of a statement, with merges and without.
struct TablesChanged {
  Name withMerges;
  Name without;
};

/// The same, of a statement by its text: each of a batch's statements is asked about before the batch goes and again
/// as it is sent, and read once.
TablesChanged tablesChangedOf(std::string_view sql) {
  static std::unordered_map<std::string, TablesChanged> known;
  constexpr std::size_t mostKept = 4096;
  std::string text(sql);
  if (const auto found = known.find(text); found != known.end()) return found->second;
  if (known.size() >= mostKept) known.clear();
  const StatementScan scan(sql);
  TablesChanged tables{tableChangedAlone(scan), {}};
  // Without merges, neither a merge nor an insert or update as the row is there or not.
  if (!tables.withMerges.empty() && scan.firstWord() != "MERGE") {
    const std::vector<LeadingWord> leading = scan.leadingWords(2);
    if (leading.size() < 2 || UpperCase(leading[1].word) != "OR") tables.without = tables.withMerges;
  }
  known.emplace(std::move(text), tables);
  return tables;
}

/// Of a connection, whether each table asked about exists and has an active trigger of the customer's, as its
/// catalogue held them while the same release ran and no statement had changed the schema since.
struct CustomersTriggersKnown {
  std::uint64_t schemaChanges = 0;
  std::string release;
  std::unordered_map<Name, bool> tables;
};

bool customersTriggerKnownOn(TnSQLConnection& connection, const Catalog& catalog, const Name& table) {
  static std::map<std::uint64_t, CustomersTriggersKnown> known;
  constexpr std::size_t mostConnections = 64;
  const std::uint64_t changes = connection.KnownSchema().schemaChanges();
  if (!known.contains(connection.Serial()) && known.size() >= mostConnections) known.clear();
  const auto [at, made] = known.try_emplace(connection.Serial());
  CustomersTriggersKnown& kept = at->second;
  if (made || kept.schemaChanges != changes || kept.release != drops::running()) kept = {changes, drops::running(), {}};
  if (const auto found = kept.tables.find(table); found != kept.tables.end()) return found->second;
  const bool on = catalog.exists(ObjectKind::Table, table) && customersTriggerOn(connection, catalog, table);
  kept.tables.emplace(table, on);
  return on;
}

/// How the code being followed, the innermost of `TriggerCode::codesFollowed`, writes `relation` (its name without a
/// schema), as far as the defaults there go: a default is worked out only at an insert that gives its column no value.
/// Where the code plainly inserts nothing there, none is; where each of its inserts there names its columns, only the
/// others' are. Code that may work out any is taken to: a text or procedure that it executes, a merge or a copy, a
/// column set to its default (or a default of its own), an insert there without its list of columns; and so is the
/// change that stands for what the server does itself (`delete from ...;`, below), or no code followed at all.
SchemaEditor::RowsWritten rowsWrittenByTheCodeFollowed(const Name& relation) {
  const std::vector<std::string>& followed = TriggerCode::codesFollowed();
  if (followed.empty()) return {};
  // Read whole, its texts and comments too: an insert written in a text that a link runs elsewhere counts.
  const std::string code = UpperCase(followed.back());
  if (code.starts_with("DELETE FROM ") && code.find(';') == code.size() - 1) return {};
  static const std::regex any(R"re(\b(EXECUTE|DEFAULT|MERGE|COPY)\b)re");
  if (std::regex_search(code, any)) return {};
  static const std::regex insert(
      R"re(\bINSERT\s+INTO\s+((?:"[^"]*"|[A-Z0-9_$]+)(?:\s*\.\s*(?:"[^"]*"|[A-Z0-9_$]+))*)\s*(\(([^()]*)\))?)re");
  const std::string name = UpperCase(relation);
  SchemaEditor::RowsWritten written{.inserted = false, .columnsGiven = std::set<Name>{}};
  bool first = true;
  for (auto at = std::sregex_iterator(code.begin(), code.end(), insert); at != std::sregex_iterator(); ++at) {
    const std::string target = (*at)[1].str();
    std::string last = target.substr(target.rfind('.') == std::string::npos ? 0 : target.rfind('.') + 1);
    last = Trim(last);
    if (last.size() >= 2 && last.front() == '"') last = last.substr(1, last.size() - 2);
    if (last != name) continue;
    const std::string list = (*at)[3].str();
    if (!(*at)[2].matched || std::regex_search(list, std::regex(R"re(\bSELECT\b)re"))) return {};
    std::set<Name> columns;
    for (const std::string& column : Split(list, ',')) {
      std::string bare = Trim(column);
      if (bare.size() >= 2 && bare.front() == '"') bare = bare.substr(1, bare.size() - 2);
      columns.insert(bare);
    }
    // A column counts as given only where every insert there gives it.
    std::set<Name> kept;
    if (first) {
      kept = std::move(columns);
    } else {
      std::ranges::set_intersection(*written.columnsGiven, columns, std::inserter(kept, kept.end()));
    }
    written.columnsGiven = std::move(kept);
    written.inserted = true;
    first = false;
  }
  return written;
}

}  // namespace

std::optional<Name> SchemaEditor::tableWithCustomersTriggers(const StatementScan& scan, bool orMerges) const {
  if (!statementsWatched(dialect_)) return std::nullopt;
  const TablesChanged tables = tablesChangedOf(scan.sql());
  const Name& table = orMerges ? tables.withMerges : tables.without;
  // Asked first, of what the catalogue holds already: a table without a trigger of the customer's is sent alone.
  if (table.empty() || withoutCustomersTriggers(table).value_or(false) ||
      !customersTriggerKnownOn(connection_, catalog_, table))
    return std::nullopt;
  return table;
}

std::vector<std::string> SchemaEditor::codeBesideTheTriggersOf(const Name& relation) const {
  std::vector<std::string> codes = rulesActions(connection_, dialect_, relation);
  append(codes, expressionsWorkedOutAt(dialect_.kind() == TTipoCon::PostgreSQL
                                           ? dialect_.reachable(connection_, relation)
                                           : dialect_.tableAsHeld(connection_, relation).value_or(UpperCase(relation)),
                                       rowsWrittenByTheCodeFollowed(relation)));
  const bool view = catalog_.exists(ObjectKind::View, relation);
  for (const Name& reached : view ? relationsUnder(connection_, dialect_, relation)
                                  : tablesFollowingItsKeys(connection_, dialect_, relation)) {
    if (reached != UpperCase(relation))
      codes.push_back(Format("delete from %s;", dialect_.reachable(connection_, reached)));
  }
  return codes;
}

std::optional<std::string> SchemaEditor::customersWorkedOutColumnRefusal(const EDatabaseError& error) const {
  // Only PostgreSQL stores a column worked out from the row's others as the row is written: Firebird works out its
  // computed columns as they are read.
  if (dialect_.kind() != TTipoCon::PostgreSQL || error.Kind() == neKeyViolation || error.Kind() == neForeignKey ||
      error.Kind() == neLockConflict || dialect_.nullRefusedIn(error.what()).has_value())
    return std::nullopt;
  const StatementScan scan(error.Sql());
  const std::string verb = scan.firstWord();
  const Name table = scan.changedTable();
  if ((verb != "UPDATE" && verb != "INSERT") || table.empty() || !catalog_.exists(ObjectKind::Table, table) ||
      dialect_.refuserOf(connection_, error.what(), table).has_value())
    return std::nullopt;
  // The columns that the statement writes; an insert's are any.
  std::set<Name> set;
  if (verb == "UPDATE") {
    const auto columns = scan.columnsSet(table);
    if (!columns) return std::nullopt;
    for (const Name& column : *columns) set.insert(UpperCase(column));
  }
  const std::string reached = dialect_.reachable(connection_, table);
  std::vector<std::string> named;
  std::vector<std::string> mends;
  for (const Registro& row : drops::asked(connection_, dialect_.generatedColumnsQuery(reached))) {
    const std::string expression = row["E"].AsString();
    bool reads = verb == "INSERT";
    StatementScan(expression).forEachWord([&](const std::string& word) {
      reads = reads || set.contains(UpperCase(word));
    });
    if (!reads) continue;
    named.push_back(Format("%s.%s (generated always as (%s))", UpperCase(table), row["NAME"].AsString(), expression));
    mends.push_back(row["MEND"].AsString());
  }
  if (named.empty()) return std::nullopt;
  std::string rows;
  try {
    rows = rowsOfAWriteRefusedAlone(error.Sql(), table);
  } catch (const std::exception&) {
    // The server's words, below, say what failed.
  }
  return Format(
      "the customer made the server work out %s from the row's others: %s, and it could not from the values that "
      "this release writes to %s at this step%s.\nThis statement wrote nothing, and what of the step ran in a "
      "transaction with it was undone%s. Let the release give its values for the upgrade (%s), and make the column "
      "worked out again after it if so wished: %s",
      named.size() == 1 ? "this column" : "these columns", Join(named, ", "), UpperCase(table), rows,
      whatTheReleaseDidBefore("; ", "what the release did before the step stays"), Join(mends, "; "),
      whatTheReleaseThenDoes("finishes"));
}

std::string SchemaEditor::rowsOfAWriteRefusedAlone(std::string_view sql, const Name& table) const {
  const StatementScan scan(sql);
  if (scan.firstWord() == "INSERT") return rowsOfAnInsertRefusedAlone(sql, table);
  if (scan.firstWord() != "UPDATE") return {};
  if (const auto condition = scan.updateCondition(table)) return rowsOfAnUpdateRefusedAlone(sql, table, *condition);
  // An update of every row is tried over each of them.
  std::string_view statement = sql;
  while (!statement.empty() && (statement.back() == ';' || std::isspace(static_cast<unsigned char>(statement.back()))))
    statement.remove_suffix(1);
  return rowsOfAnUpdateRefusedAlone(std::string(statement) + " where 1 = 1", table, "1 = 1");
}

std::vector<std::string> SchemaEditor::expressionsWorkedOutAt(const std::string& written) const {
  return expressionsWorkedOutAt(written, RowsWritten{});
}

std::vector<std::string> SchemaEditor::expressionsWorkedOutAt(const std::string& written, const RowsWritten& by) const {
  std::vector<std::string> codes;
  std::set<std::string> seen;
  // Asked at each statement that changes the relation's rows, and answered as before while no statement named the
  // relation, the types and domains of its columns, its indexes of expressions, the tables it inherits from, what the
  // expressions depend on, or a schema, an extension or what a role owns, whose drop takes what is in them (W names
  // those, or is # where a trigger on changes of the schema may change the answer unnamed).
  const auto take = [&](const std::string& question) {
    CatalogCache& cache = connection_.KnownSchema();
    const TnClientDataSet* kept = cache.relationAnswered(question);
    TnClientDataSet asked;
    if (kept == nullptr) {
      asked = drops::askedOfTheCatalogue(connection_, question);
      std::string words = written + " SEARCH_PATH SCHEMA OWNED EXTENSION";
      // On PostgreSQL what the expressions call, read, convert to and sort by are named in W, as the server keeps
      // them; Firebird keeps no such list, and the code itself names them.
      const char* named = dialect_.kind() == TTipoCon::PostgreSQL ? "W" : nullptr;
      for (const Registro& row : asked) {
        for (const char* field : {"C", "W"}) {
          if ((named == nullptr || field == std::string_view(named)) && !row[field].IsNull())
            words += " " + row[field].AsString();
        }
      }
      // A trigger of the customer's on changes of the schema may change what no statement names: then each
      // statement asks again.
      if (std::ranges::none_of(asked, [](const Registro& row) { return row["W"].AsString() == "#"; }))
        cache.noteRelationAnswer(question, asked, words);
      kept = &asked;
    }
    for (const Registro& row : *kept) {
      if (row["C"].IsNull()) continue;
      // K is d for a default, which the server works out only for a column that an insert gives no value; N names
      // its column where it is known.
      if (!row["K"].IsNull() && row["K"].AsString() == "d" &&
          (!by.inserted ||
           (by.columnsGiven && !row["N"].IsNull() && by.columnsGiven->contains(UpperCase(Trim(row["N"].AsString()))))))
        continue;
      std::string code = "select " + Trim(row["C"].AsString()) + ";";
      if (seen.insert(code).second) codes.push_back(std::move(code));
    }
  };
  if (dialect_.kind() == TTipoCon::PostgreSQL) {
    const std::string relation = Format("to_regclass(%s)", dialect_.textLiteral(written));
    // Each column's default (a generated column's expression too), each check of the table and of the domains of its
    // columns (and the domains that those are made over), with their defaults, the expressions and conditions of its
    // indexes, and its policies where the table applies them. The children of a table, which share its changes, are
    // followed as relations of their own.
    take(Format(
        "with recursive r(oid) as (select %s::oid), t(oid, n) as (select a.atttypid, upper(a.attname::text) from "
        "pg_attribute a join r on a.attrelid = r.oid where a.attnum > 0 and not a.attisdropped union select "
        "y.typbasetype, t.n from pg_type y join t on y.oid = t.oid where y.typtype = 'd') "
        "select pg_get_expr(d.adbin, d.adrelid) as C, null::text as W, (case when a.attgenerated = '' then 'd' end)"
        "::text as K, upper(a.attname::text) as N from pg_attrdef d join r on d.adrelid = r.oid join pg_attribute a "
        "on a.attrelid = d.adrelid and a.attnum = d.adnum "
        "union all select pg_get_constraintdef(c.oid), null, null, null from pg_constraint c join r on c.conrelid = "
        "r.oid where c.contype = 'c' "
        "union all select pg_get_constraintdef(c.oid), null, null, null from pg_constraint c join t on c.contypid = "
        "t.oid where c.contype = 'c' "
        "union all select pg_get_expr(y.typdefaultbin, 0), null, 'd', t.n from pg_type y join t on y.oid = t.oid "
        "where y.typtype = 'd' "
        "union all select concat_ws(', ', pg_get_expr(i.indexprs, i.indrelid), pg_get_expr(i.indpred, "
        "i.indrelid)), null, null, null from pg_index i join r on i.indrelid = r.oid where i.indexprs is not null or "
        "i.indpred is not null "
        "union all select concat_ws(', ', pg_get_expr(p.polqual, p.polrelid), pg_get_expr(p.polwithcheck, "
        "p.polrelid)), null, null, null from pg_policy p join r on p.polrelid = r.oid join pg_class k on k.oid = "
        "r.oid where k.relrowsecurity "
        "union all select null, format('%%I', y.typname), null, null from pg_type y join t on y.oid = t.oid where "
        "y.oid >= 16384 "
        "union all select null, format('%%I', k.relname), null, null from pg_index i join r on i.indrelid = r.oid "
        "join pg_class k on k.oid = i.indexrelid where i.indexprs is not null or i.indpred is not null "
        "union all select null, format('%%I', k.relname), null, null from pg_inherits h join r on h.inhrelid = "
        "r.oid join pg_class k on k.oid = h.inhparent "
        // What depends on each object apart, found by the server's index of what depends: the objects first, each
        // once, then what each of them depends on, which no statistics of a catalogue just grown turn around.
        "union all select null, quote_ident(coalesce((select p.proname from pg_proc p where e.refclassid = "
        "'pg_proc'::regclass and p.oid = e.refobjid), (select y.typname from pg_type y where e.refclassid = "
        "'pg_type'::regclass and y.oid = e.refobjid), (select k.relname from pg_class k where e.refclassid = "
        "'pg_class'::regclass and k.oid = e.refobjid), (select o.collname from pg_collation o where e.refclassid = "
        "'pg_collation'::regclass and o.oid = e.refobjid))), null, null from ("
        "select d.oid, 'pg_attrdef'::regclass as k from pg_attrdef d join r on d.adrelid = r.oid "
        "union select c.oid, 'pg_constraint'::regclass from pg_constraint c join r on c.conrelid = r.oid "
        "union select c.oid, 'pg_constraint'::regclass from t join pg_constraint c on c.conrelid = 0 and c.contypid "
        "= t.oid "
        "union select t.oid, 'pg_type'::regclass from t "
        "union select i.indexrelid, 'pg_class'::regclass from pg_index i join r on i.indrelid = r.oid "
        "union select p.oid, 'pg_policy'::regclass from pg_policy p join r on p.polrelid = r.oid) x cross join "
        "lateral (select refclassid, refobjid from pg_depend where classid = x.k and objid = x.oid and refobjid >= "
        "16384 offset 0) e "
        "union all select null, '#', null, null from pg_event_trigger where evtenabled <> 'D'",
        relation));
    return codes;
  }
  if (dialect_.kind() != TTipoCon::Firebird) return codes;
  // Each column's default, its own or its domain's, its domain's check, a computed column's expression, each check of
  // the table (which the server keeps as the code of triggers of its own) and the expressions of its indexes.
  const std::string relation = dialect_.textLiteral(written);
  take(Format(
      "select coalesce(rf.rdb$default_source, f.rdb$default_source) as C, cast(null as varchar(63)) as W, "
      "cast('d' as varchar(1)) as K, cast(trim(rf.rdb$field_name) as varchar(63)) as N from rdb$relation_fields rf "
      "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = %s "
      "union all select f.rdb$validation_source, null, null, null from rdb$relation_fields rf join rdb$fields f on "
      "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = %s "
      "union all select f.rdb$computed_source, null, null, null from rdb$relation_fields rf join rdb$fields f on "
      "f.rdb$field_name = rf.rdb$field_source where rf.rdb$relation_name = %s "
      "union all select t.rdb$trigger_source, null, null, null from rdb$relation_constraints c join "
      "rdb$check_constraints k on k.rdb$constraint_name = c.rdb$constraint_name join rdb$triggers t on "
      "t.rdb$trigger_name = k.rdb$trigger_name where c.rdb$relation_name = %s and c.rdb$constraint_type = 'CHECK' "
      "union all select i.rdb$expression_source, null, null, null from rdb$indices i where i.rdb$relation_name = %s "
      "union all select null, trim(rf.rdb$field_source), null, null from rdb$relation_fields rf where "
      "rf.rdb$relation_name = %s "
      "union all select null, trim(i.rdb$index_name), null, null from rdb$indices i where "
      "i.rdb$relation_name = %s and i.rdb$expression_source is not null "
      "union all select null, '#', null, null from rdb$triggers where rdb$trigger_type >= 16384 and "
      "coalesce(rdb$trigger_inactive, 0) = 0",
      relation, relation, relation, relation, relation, relation, relation));
  return codes;
}

TriggerCode::Routines SchemaEditor::customersRoutinesCode() const {
  TriggerCode::Routines routines = dialect_.routinesCode(connection_);
  // Reading a view (refreshing a materialized one) runs what its definition calls, and reading a Firebird table works
  // out its computed columns: each that calls a routine of the database's, itself or through another such, is
  // followed as a routine by its name.
  std::map<Name, std::vector<std::string>> reading;
  if (dialect_.kind() == TTipoCon::PostgreSQL) {
    for (const Registro& row : drops::askedOfTheCatalogue(
             connection_,
             "with recursive v(oid) as (select r.ev_class from pg_rewrite r join pg_depend d on d.classid = "
             "'pg_rewrite'::regclass and d.objid = r.oid and d.refclassid = 'pg_proc'::regclass join pg_proc p on "
             "p.oid = d.refobjid join pg_namespace n on n.oid = p.pronamespace where r.rulename = '_RETURN' and "
             "n.nspname not in ('pg_catalog', 'information_schema') union select r.ev_class from pg_rewrite r join "
             "pg_depend d on d.classid = 'pg_rewrite'::regclass and d.objid = r.oid and d.refclassid = "
             "'pg_class'::regclass join v on v.oid = d.refobjid where r.rulename = '_RETURN') "
             "select upper(c.relname) as NAME, pg_get_viewdef(c.oid) as C from v join pg_class c on c.oid = v.oid "
             "where c.relkind in ('v', 'm')",
             drops::codesWords, {"NAME", "C"})) {
      if (!row["C"].IsNull()) routines[row["NAME"].AsString()].emplace_back(row["C"].AsString());
    }
    return routines;
  }
  if (dialect_.kind() != TTipoCon::Firebird) return routines;
  for (const Registro& row : drops::askedOfTheCatalogue(
           connection_,
           "select trim(r.rdb$relation_name) as NAME, r.rdb$view_source as C from rdb$relations r where "
           "r.rdb$view_blr is not null and coalesce(r.rdb$system_flag, 0) = 0 "
           "union all select trim(rf.rdb$relation_name), 'select ' || f.rdb$computed_source || ';' from "
           "rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source join rdb$relations r "
           "on r.rdb$relation_name = rf.rdb$relation_name where f.rdb$computed_source is not null and "
           "r.rdb$view_blr is null and coalesce(r.rdb$system_flag, 0) = 0",
           // Firebird keeps the code as it was written, and renames nothing that it reads: a statement that makes or
           // drops code, or names the view or the table, changes it.
           drops::codesWords, {"NAME"})) {
    if (!row["C"].IsNull()) reading[UpperCase(row["NAME"].AsString())].push_back(row["C"].AsString());
  }
  // Those that call a routine, then those that read one of them, until none is added.
  for (bool added = true; added;) {
    added = false;
    for (auto each = reading.begin(); each != reading.end();) {
      const bool calls = std::ranges::any_of(each->second, [&](const std::string& code) {
        bool found = false;
        StatementScan(code).forEachCalled([&](const std::string& /*qualifier*/, const std::string& name) {
          found = found || (name != each->first && routines.contains(name));
        });
        return found;
      });
      if (!calls) {
        ++each;
        continue;
      }
      for (std::string& code : each->second) routines[each->first].emplace_back(std::move(code));
      each = reading.erase(each);
      added = true;
    }
  }
  return routines;
}

bool SchemaEditor::heldByTheCatalogue(const Name& relation) const {
  return catalog_.exists(ObjectKind::Table, relation) || catalog_.exists(ObjectKind::View, relation);
}

std::vector<std::optional<std::string>> SchemaEditor::codeRunAtAChangeOf(const Name& relation) const {
  std::vector<std::optional<std::string>> codes;
  if (!heldByTheCatalogue(relation)) return codes;
  for (const Trigger& trigger : catalog_.triggers(relation))
    codes.emplace_back(dialect_.triggerCode(connection_, relation, trigger.name));
  for (std::string& beside : codeBesideTheTriggersOf(relation)) codes.emplace_back(std::move(beside));
  if (dialect_.kind() == TTipoCon::PostgreSQL) {
    for (std::optional<std::string>& child : codeRunAtAChangeOfItsChildren(dialect_.reachable(connection_, relation)))
      codes.push_back(std::move(child));
  }
  return codes;
}

std::vector<std::optional<std::string>> SchemaEditor::codeRunAtAChangeOfItsChildren(const std::string& written) const {
  std::vector<std::optional<std::string>> codes;
  for (const Registro& row : drops::askedOfTheCatalogue(
           connection_, Format("select c.relname as R, format('%%I.%%I', n.nspname, c.relname) as NAME from "
                               "pg_inherits i join pg_class c on c.oid = i.inhrelid join pg_namespace n on n.oid = "
                               "c.relnamespace where i.inhparent = to_regclass(%s) order by 2",
                               dialect_.textLiteral(written))))
    for (std::optional<std::string>& code :
         codeRunAtAChangeOf(StatementScan::WrittenTable{row["R"].AsString(), true, row["NAME"].AsString()}))
      codes.push_back(std::move(code));
  return codes;
}

std::optional<std::string> SchemaEditor::pathInEffect() const {
  if (dialect_.kind() != TTipoCon::PostgreSQL || TriggerCode::codesFollowed().empty()) return std::nullopt;
  if (!routinesPaths_) {
    routinesPaths_.emplace();
    for (const Registro& row : drops::askedOfTheCatalogue(
             connection_,
             "select p.prosrc as C, substr(s.setting, 13) as P from pg_proc p cross join lateral "
             "unnest(p.proconfig) s(setting) where s.setting like 'search\\_path=%' and p.prosrc is "
             "not null"))
      routinesPaths_->emplace(row["C"].AsString(), row["P"].AsString());
  }
  // The innermost code that runs under a path of its own: its routine's, or one that its own statement sets (a path
  // set so holds for what runs after it in the transaction; it is taken for the code's whole). One that has none runs
  // under its caller's.
  const auto pathOf = [&](const std::string& code) -> std::optional<std::string> {
    if (const auto found = routinesPaths_->find(code); found != routinesPaths_->end()) return found->second;
    static const std::regex setConfig(R"re(\bset_config\s*\(\s*'search_path'\s*,\s*'((?:[^']|'')*)')re",
                                      std::regex::icase);
    static const std::regex set(R"re(\bset\s+(?:local\s+|session\s+)?search_path\s*(?:=|\bto\b)\s*([^;]+))re",
                                std::regex::icase);
    std::smatch found;
    if (std::regex_search(code, found, setConfig)) return StringReplace(found[1].str(), "''", "'");
    if (std::regex_search(code, found, set)) return StringReplace(found[1].str(), "'", "");
    return std::nullopt;
  };
  const std::vector<std::string>& codes = TriggerCode::codesFollowed();
  std::optional<std::string> path;
  for (auto code = codes.rbegin(); code != codes.rend() && !path; ++code) path = pathOf(*code);
  return path;
}

std::optional<std::string> SchemaEditor::foundByTheRoutinesPath(const StatementScan::WrittenTable& written) const {
  if (!written.qualified.empty()) return std::nullopt;
  const std::optional<std::string> path = pathInEffect();
  if (!path) return std::nullopt;
  // The schemas in the path's order, each as the server takes it: in quotes as written, else in lower case, and
  // "$user" the session's role. The server's catalogue, searched first, holds none of the customer's names.
  std::vector<std::string> schemas;
  for (const std::string& item : Split(*path, ',')) {
    const std::string schema = Trim(item);
    if (schema.empty()) continue;
    const std::size_t place = schemas.size() + 1;
    if (schema == "\"$user\"" || schema == "$user") {
      schemas.push_back(Format("(current_user::text, %d)", place));
    } else if (schema.size() >= 2 && schema.front() == '"' && schema.back() == '"') {
      schemas.push_back(Format(
          "(%s, %d)", dialect_.textLiteral(StringReplace(schema.substr(1, schema.size() - 2), "\"\"", "\"")), place));
    } else {
      schemas.push_back(Format("(%s, %d)", dialect_.textLiteral(LowerCase(schema)), place));
    }
  }
  if (schemas.empty()) return std::nullopt;
  const TnClientDataSet found = drops::askedOfTheCatalogue(
      connection_,
      Format("select n.nspname as S, format('%%I.%%I', n.nspname, c.relname) as NAME from (values %s) p(schema, o) "
             "join pg_namespace n on n.nspname = p.schema join pg_class c on c.relnamespace = n.oid and c.relname = "
             "%s and c.relkind in ('r', 'p', 'v', 'f') order by p.o limit 1",
             Join(schemas, ", "), dialect_.textLiteral(written.quoted ? written.name : LowerCase(written.name))));
  if (found.IsEmpty() || found.First()["S"].AsString() == "public") return std::nullopt;
  return found.First()["NAME"].AsString();
}

std::vector<std::optional<std::string>> SchemaEditor::codeRunAtAChangeOf(
    const StatementScan::WrittenTable& written) const {
  // Written alone in a routine whose search path finds it in another schema before public, it is that one.
  if (auto reached = foundByTheRoutinesPath(written))
    return codeRunAtAChangeOf(StatementScan::WrittenTable{written.name, written.quoted, std::move(*reached)});
  const Name catalogued = dialect_.catalogued(written.name, written.quoted);
  if (dialect_.kind() != TTipoCon::PostgreSQL || (written.qualified.empty() && heldByTheCatalogue(catalogued)))
    return codeRunAtAChangeOf(catalogued);
  std::vector<std::optional<std::string>> codes;
  if (written.qualified.empty()) {
    // Written alone and not in the public schema, it is one of another schema that a search path reaches, the
    // function's own or the session's: each relation of that name in the customer's schemas is followed.
    for (const Registro& row : drops::askedOfTheCatalogue(
             connection_, Format("select format('%%I.%%I', n.nspname, c.relname) as NAME from pg_class c join "
                                 "pg_namespace n on n.oid = c.relnamespace where c.relname = %s and c.relkind in "
                                 "('r', 'p', 'v', 'f') and n.nspname not in ('public', 'information_schema') and "
                                 "n.nspname not like 'pg\\_%%' order by 1",
                                 dialect_.textLiteral(written.quoted ? written.name : LowerCase(written.name))))) {
      for (std::optional<std::string>& code :
           codeRunAtAChangeOf(StatementScan::WrittenTable{written.name, written.quoted, row["NAME"].AsString()}))
        codes.push_back(std::move(code));
    }
    return codes;
  }
  const std::string relation = Format("to_regclass(%s)", dialect_.textLiteral(written.qualified));
  // A relation in another schema is none of the application's: each trigger there is the customer's.
  for (const Registro& row : drops::askedOfTheCatalogue(
           connection_, Format("select p.prosrc as C, l.lanname as L from pg_trigger t join pg_proc p on p.oid = "
                               "t.tgfoid join pg_language l on l.oid = p.prolang where t.tgrelid = %s and not "
                               "t.tgisinternal and t.tgenabled <> 'D' order by t.tgname",
                               relation))) {
    const std::string language = row["L"].AsString();
    if ((language == "plpgsql" || language == "sql") && !row["C"].IsNull()) {
      codes.emplace_back(row["C"].AsString());
    } else {
      codes.emplace_back(std::nullopt);
    }
  }
  for (std::string& action : rulesActionsAt(connection_, dialect_, written.qualified))
    codes.emplace_back(std::move(action));
  for (std::string& expression : expressionsWorkedOutAt(written.qualified, rowsWrittenByTheCodeFollowed(written.name)))
    codes.emplace_back(std::move(expression));
  for (std::optional<std::string>& child : codeRunAtAChangeOfItsChildren(written.qualified))
    codes.push_back(std::move(child));
  // What the server changes itself: the relations under a view, or the tables whose keys follow a table's rows, by
  // the names that the server writes them under.
  const bool view = !drops::askedOfTheCatalogue(
                         connection_, Format("select 1 as V from pg_class where oid = %s and relkind = 'v'", relation))
                         .IsEmpty();
  const std::string reached = view ? dialect_.relationsUnderViewQuery({}, written.qualified)
                                   : dialect_.tablesFollowingKeysQuery({}, written.qualified);
  if (!reached.empty()) {
    for (const Registro& row : drops::askedOfTheCatalogue(connection_, reached))
      codes.emplace_back(Format("delete from %s;", row["NAME"].AsString()));
  }
  return codes;
}

std::map<Name, std::vector<SchemaEditor::TriggerWritingElsewhere>> SchemaEditor::customersTriggersWritingElsewhere(
    const Name& table, char event) const {
  std::map<Name, std::vector<TriggerWritingElsewhere>> written;
  if (!catalog_.exists(ObjectKind::Table, table)) return written;
  std::optional<TriggerCode::Routines> routines;
  const auto withTriggers = [&](const Name& relation) {
    return catalog_.exists(ObjectKind::Table, relation) || catalog_.exists(ObjectKind::View, relation);
  };
  // The words of the code, of the routines that it calls and of the triggers and rules of the tables and views that
  // it names, of the relations under those views, and so on from those: a table that the code writes through one of
  // them is named in one of them.
  const auto wordsReached = [&](const std::string& code) {
    constexpr std::size_t mostCodes = 200;
    std::set<Name> words;
    std::set<Name> followed;
    std::vector<std::string> codes{code};
    // The code that reached each, for the search path that it runs under.
    constexpr std::size_t none = std::string::npos;
    std::vector<std::size_t> reachedFrom{none};
    for (std::size_t at = 0; at < codes.size() && codes.size() < mostCodes; ++at) {
      std::vector<std::string> chain;
      for (std::size_t from = at; from != none; from = reachedFrom[from]) chain.insert(chain.begin(), codes[from]);
      const TriggerCode::Following following(std::move(chain));
      // Each word is followed once for each search path that it is met under: written alone, it may be another
      // relation, or a routine that runs otherwise, under another.
      const std::string path = " @" + pathInEffect().value_or(std::string());
      std::vector<Name> found;
      const auto met = [&](const Name& word) {
        words.insert(word);
        if (followed.insert(word + path).second) found.push_back(word);
      };
      std::vector<StatementScan::WrittenTable> elsewhere;
      const StatementScan scan(codes[at]);
      scan.forEachWord(met);
      // A relation that it writes named in quotes is one by the name that the catalogue holds it under, and a routine
      // that it calls so is one by its name whole.
      scan.forEachTableWritten([&](const StatementScan::WrittenTable& relation) {
        const Name name = dialect_.catalogued(relation.name, relation.quoted);
        if (relation.quoted) met(name);
        // One in another schema is followed where the server finds it.
        if (dialect_.kind() == TTipoCon::PostgreSQL &&
            (!relation.qualified.empty() || !heldByTheCatalogue(name) || foundByTheRoutinesPath(relation)) &&
            followed.insert("." + (relation.qualified.empty() ? name : relation.qualified) + path).second)
          elsewhere.push_back(relation);
      });
      scan.forEachCalled([&](const std::string& /*qualifier*/, const std::string& name) { met(name); });
      for (const StatementScan::WrittenTable& relation : elsewhere) {
        for (std::optional<std::string>& other : codeRunAtAChangeOf(relation)) {
          if (other) codes.push_back(std::move(*other));
        }
      }
      for (const Name& word : found) {
        if (!routines) routines = customersRoutinesCode();
        if (const auto routine = routines->find(word); routine != routines->end()) {
          for (const std::optional<std::string>& body : routine->second) {
            if (body) codes.push_back(*body);
          }
          // What its inputs take where a call leaves them out runs in it too.
          if (!routinesInputs_) routinesInputs_ = dialect_.routinesInputs(connection_);
          if (const auto inputs = routinesInputs_->find(word); inputs != routinesInputs_->end()) {
            for (const auto& [body, places] : inputs->second) {
              for (const Dialect::RoutineInput& place : places) {
                if (place.byDefault) codes.push_back(*place.byDefault);
              }
            }
          }
        }
        if (word != UpperCase(table) && withTriggers(word)) {
          for (const Trigger& other : customersTriggersOn(connection_, catalog_, word)) {
            if (auto body = dialect_.triggerCode(connection_, word, other.name)) codes.push_back(std::move(*body));
          }
          // Its triggers come apart from the rest, for only the customer's count here.
          append(codes, codeBesideTheTriggersOf(word));
        }
      }
      reachedFrom.resize(codes.size(), at);
    }
    return words;
  };
  // Whether code writes `other`, itself, through what it calls, or through the triggers, rules and views of what it
  // writes in turn.
  const auto writes = [&](const Name& other, const std::string& code) {
    const TriggerCode reader(
        other,
        [this, &other](const std::string& name) {
          const std::optional<std::string> held = dialect_.tableAsHeld(connection_, other);
          return held ? name == *held : UpperCase(name) == UpperCase(other);
        },
        [this, &routines]() -> const TriggerCode::Routines& {
          if (!routines) routines = customersRoutinesCode();
          return *routines;
        },
        [this](const StatementScan::WrittenTable& relation) { return codeRunAtAChangeOf(relation); },
        [this]() -> const TriggerCode::ArgumentsWritten& {
          if (!argumentsWritten_) argumentsWritten_ = dialect_.argumentsWrittenByProcedures(connection_);
          return *argumentsWritten_;
        },
        [this] { return pathInEffect(); });
    return reader.writesTheTable(code);
  };
  // A merge inserts or updates.
  for (const Trigger& trigger :
       customersTriggersOn(connection_, catalog_, table, {.runningAt = event == 'm' ? "iu" : std::string(1, event)})) {
    const std::optional<std::string> code = dialect_.triggerCode(connection_, table, trigger.name);
    if (!code) continue;
    std::set<Name> named;
    for (const Name& word : wordsReached(*code)) {
      if (word != UpperCase(table) && !word.starts_with("DBMIG_")) named.insert(word);
    }
    for (const Name& other : named) {
      if (!catalog_.exists(ObjectKind::Table, other)) continue;
      const std::vector<Column> columns = catalog_.columns(other);
      if (std::ranges::none_of(
              columns, [&](const Column& column) { return theApplicationsColumn(other, columns, column.name); }))
        continue;
      // Rows that it deletes there are a change of the application's table like any other.
      if (writes(other, *code)) written[other].push_back({trigger.name});
    }
  }
  return written;
}

std::vector<SchemaEditor::WrittenElsewhere> SchemaEditor::writtenElsewhere(std::string_view sql) const {
  const StatementScan scan(sql);
  const auto found = tableWithCustomersTriggers(scan, true);
  if (!found) return {};
  const Name& table = *found;
  // A merge, or an insert or update of the one or the other, may do either: 'm'.
  const std::vector<LeadingWord> leading = scan.leadingWords(2);
  const char event = scan.firstWord() == "MERGE" || (leading.size() > 1 && UpperCase(leading[1].word) == "OR") ? 'm'
                     : scan.firstWord() == "INSERT"                                                            ? 'i'
                                                                                                               : 'u';
  // The tries before the release summed up the other tables that the triggers write at the release's inserts there.
  // Not so an update's: the server may have refused its try (a NOT NULL that a later step of the release drops), and
  // the trigger met no row.
  if (event == 'i' && insertsTriedBeforeTheReleaseOn(table)) return {};
  // The customer's triggers stay as they are while the release runs: what their code writes is read once for each
  // table and kind of statement.
  static std::map<std::tuple<std::string, std::uint64_t, Name, char>, std::map<Name, Names>> judged;
  const auto [kept, first] = judged.try_emplace({drops::running(), connection_.Serial(), UpperCase(table), event});
  if (first) {
    for (const auto& [other, writers] : customersTriggersWritingElsewhere(table, event)) {
      for (const TriggerWritingElsewhere& writer : writers) kept->second[other].push_back(writer.trigger);
    }
  }
  std::vector<WrittenElsewhere> watched;
  for (const auto& [other, triggers] : kept->second) {
    WrittenElsewhere one;
    one.table = other;
    one.reached = dialect_.reachable(connection_, other);
    one.on = table;
    one.triggers = triggers;
    const std::vector<Column> columns = catalog_.columns(other);
    std::vector<std::string> keyReached;
    if (const auto primary = catalog_.primaryKey(other)) {
      for (const Name& field : primary->fields) {
        if (const auto column = findNamed(columns, field)) {
          one.key.push_back(*column);
          keyReached.push_back(dialect_.reachable(connection_, other, field));
        }
      }
      if (one.key.size() != primary->fields.size()) {
        one.key.clear();
        keyReached.clear();
      }
    }
    one.keyText = dialect_.digestKey(keyReached);
    for (const Column& column : columns) {
      if (theApplicationsColumn(other, columns, column.name)) one.compared.emplace_back(column, false);
    }
    if (!one.compared.empty()) watched.push_back(std::move(one));
  }
  return watched;
}

std::unique_ptr<SchemaEditor::RestWatched> SchemaEditor::restWatched(std::string_view sql) const {
  const StatementScan scan(sql);
  const auto withTriggers = tableWithCustomersTriggers(scan);
  if (!withTriggers) return nullptr;
  const Name& table = *withTriggers;
  const std::string verb = scan.firstWord();
  auto rest = std::make_unique<RestWatched>();
  rest->table = table;
  rest->reached = dialect_.reachable(connection_, table);
  rest->event = verb == "INSERT" ? 'i' : 'u';
  std::set<Name> updated;
  bool triedBefore = false;
  if (rest->event == 'i') {
    // What the tries before the release did to the table was read there.
    if (insertsTriedBeforeTheReleaseOn(table)) return nullptr;
  } else {
    const auto set = scan.columnsSet(table);
    if (!set) return nullptr;
    for (const std::string& column : *set) updated.insert(UpperCase(column));
    const auto tried = drops::literalUpdatesOfRunning();
    const auto found = tried.find(table);
    triedBefore =
        found != tried.end() &&
        std::ranges::any_of(found->second, [&](const std::string& update) { return Trim(update) == Trim(sql); }) &&
        updatesReadBackBeforeTheRelease(table);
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
  if (rest->event == 'i') rest->onlyItsRow = givingValuesToTheirRowAlone(table, rest->triggers);
  // What the tries before the release read back of a trigger that runs before each row is known; one that runs after
  // the rows and writes the table is let through before the release where they saw nothing, and is summed up here.
  if (triedBefore && std::ranges::all_of(rest->triggers, [&](const Name& trigger) {
        return dialect_.triggerRunsBeforeUpdate(connection_, table, trigger);
      }))
    return nullptr;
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
    if (triedBefore && rest->picked) {
      std::vector<std::string> other;
      for (const auto& [column, value] : valuesSet(sql).value_or(std::vector<std::pair<std::string, std::string>>{})) {
        const auto field = findNamed(columns, column.starts_with('"') ? unquoted(column) : UpperCase(column));
        if (!field) continue;
        const std::string reached = dialect_.reachable(connection_, table, field->name);
        other.push_back(UpperCase(value) == "NULL"
                            ? reached + " is not null"
                            : Format("%s is null or %s <> %s", reached, reached, comparedWith(value, field->type)));
      }
      if (!other.empty()) rest->writtenAs = Format("(%s) and (%s)", *rest->picked, Join(other, " or "));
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
        if (value.empty() && rest->key.size() == 1 && wholeNumber(field.type)) {
          rest->drawnKey = keyReached.front();
          break;
        }
        if (value.empty() || UpperCase(value) == "NULL") return nullptr;
        same.push_back(
            Format("%s = %s", dialect_.reachable(connection_, table, field.name), comparedWith(value, field.type)));
      }
      if (!rest->drawnKey) rest->inserted.push_back("(" + Join(same, " and ") + ")");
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
    const std::string writtenOver =
        rest.writtenAs
            ? connection.Query(Format("select count(*) as N from %s where %s", rest.reached, *rest.writtenAs))
                  .First()["N"]
                  .AsString()
            : std::string("0");
    if (after == before && writtenOver == "0") {
      connection.ExecuteDirect(Format("release savepoint %s", savepointName));
      return;
    }
    std::vector<std::size_t> differing;
    if (after != before) {
      for (std::size_t i = 1; i < after.size(); ++i) {
        if (after[i] != before[i]) differing.push_back(i - 1);
      }
      // Rows came or went: every column tells it.
      if (differing.empty()) {
        for (std::size_t i = 0; i < rest.compared.size(); ++i) differing.push_back(i);
      }
    }
    std::map<std::string, RowRead> rowsAfter;
    std::set<std::string> keysInserted;
    if (!rest.key.empty() && !differing.empty()) {
      rowsAfter = rowsRead(connection, rest, differing);
      keysInserted = insertedKeys(connection, rest);
    }
    connection.ExecuteDirect(Format("rollback to savepoint %s", savepointName));
    std::vector<std::string> told;
    if (!rest.key.empty() && !differing.empty())
      told = rowsTold(rest, differing, rowsRead(connection, rest, differing), rowsAfter, keysInserted);
    std::vector<std::string> named;
    for (const std::size_t i : differing) named.push_back(rest.compared[i].first.name);
    if (told.empty() && !differing.empty()) {
      told.push_back(after[0] != before[0]
                         ? Format("the table held %s rows beside those of the release, and holds %s",
                                  std::to_string(before[0]), std::to_string(after[0]))
                         : Format("the columns %s of its rows, summed up, differ", Join(named, ", ")));
    }
    if (writtenOver != "0") {
      // What the trigger wrote over is what the statement itself writes, in the rows that it picks.
      std::vector<std::string> set;
      for (const auto& [column, outsidePicked] : rest.compared) {
        if (outsidePicked) set.push_back(column.name);
      }
      told.push_back(Format("%s of the rows that it updates %s other values than it writes in %s", writtenOver,
                            writtenOver == "1" ? "holds" : "hold", Join(set, ", ")));
      for (const std::string& column : set) {
        if (!contains(named, column)) named.push_back(column);
      }
    }
    Statements mend;
    std::vector<std::string> theirs;
    // Where the table holds as many rows beside the insert's as before, no row went to another key: those that give
    // values only to the row inserted wrote nothing of what differs, and stay.
    Names guilty = rest.triggers;
    if (!differing.empty() && after[0] == before[0]) {
      std::erase_if(guilty, [&](const Name& trigger) { return rest.onlyItsRow.contains(UpperCase(trigger)); });
      if (guilty.empty()) guilty = rest.triggers;
    }
    for (const Name& trigger : guilty) {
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
        "this step, and %s undone: this step changed nothing%s, and the next upgrade goes on from here. Change them "
        "to leave the rest of the table as it is, or drop them (%s)",
        rest.event == 'u' ? "updates" : "inserts", shownName(rest.reached),
        named.size() == 1 ? "the column" : "the columns", Join(named, ", "),
        rest.event == 'u' ? ", in rows that it does not pick or beside the columns that it sets"
                          : ", of rows that it does not insert",
        Join(theirs, ", "), Join(told, "; "), ofOneStatement ? "its statement was" : "the step's inserts were",
        whatTheReleaseDidBefore(", "), Join(mend, "; "));
  });
  return stop;
}

/// The stop where the server cannot sum up a table that the customer's triggers on `on` may write at the statement
/// (a text that it cannot read in its character set): what they do there cannot be seen, and the statement is not sent.
std::string unsummed(TnSQLConnection& connection, char event, const Name& on, const Names& triggers,
                     const std::string& table, const EDatabaseError& error, bool ofOneStatement) {
  const Dialect& dialect = connection.Dialect();
  const std::string reached = dialect.reachable(connection, on);
  std::vector<std::string> theirs;
  Statements mend;
  for (const Name& trigger : triggers) {
    const std::string name = dialect.reachableObject(connection, on, trigger);
    const drops::TriggerDrop drop = drops::customersTriggerDrop(connection, reached, name);
    theirs.push_back(Format("the trigger %s on %s%s", shownName(name), shownName(reached), drop.note));
    for (const std::string& statement : drop.drop) {
      if (!contains(mend, statement)) mend.push_back(statement);
    }
  }
  return Format(
      "this release %s rows of the table %s at this step, and what the customer made over it may write there what the "
      "release does not: %s. The server cannot sum up the rows of %s to tell what it changes (%s).\nThe release "
      "stopped at this step, %s: this step changed nothing%s, and the next upgrade goes on from here. Give the "
      "table's texts a character set that holds their bytes, or drop them (%s)",
      event == 'u'   ? "updates"
      : event == 'i' ? "inserts"
                     : "writes",
      shownName(reached), Join(theirs, ", "), shownName(table), Trim(error.what()),
      ofOneStatement ? "before its statement" : "and the step's inserts were undone", whatTheReleaseDidBefore(", "),
      Join(mend, "; "));
}

constexpr const char* savepointElsewhere = "DBMIG_PASSO_OUTRAS";

/// The other tables of the application's that the triggers at a statement may write, each with its sums before it,
/// taken in the savepoint `savepointElsewhere`.
struct Elsewhere {
  char event = 'i';
  std::vector<std::pair<WrittenElsewhere, std::vector<std::int64_t>>> tables;
};

std::optional<Elsewhere> elsewhereBefore(TnSQLConnection& connection, std::vector<WrittenElsewhere> written,
                                         char event) {
  if (written.empty()) return std::nullopt;
  Elsewhere elsewhere{event, {}};
  std::optional<std::string> stop;
  unnoted(connection, [&] {
    connection.ExecuteDirect(Format("savepoint %s", savepointElsewhere));
    for (WrittenElsewhere& one : written) {
      try {
        std::vector<std::int64_t> before = tableSums(connection, one, insertedTogether, queried);
        elsewhere.tables.emplace_back(std::move(one), std::move(before));
      } catch (const EDatabaseError& error) {
        // A table that the server cannot sum up so (a text that it cannot read in its character set) is not passed
        // unwatched.
        connection.ExecuteDirect(Format("rollback to savepoint %s", savepointElsewhere));
        if (!stop) stop = unsummed(connection, event, one.on, one.triggers, one.reached, error, true);
      }
    }
    if (elsewhere.tables.empty() || stop) connection.ExecuteDirect(Format("release savepoint %s", savepointElsewhere));
  });
  if (stop) throw Exception(*stop);
  if (elsewhere.tables.empty()) return std::nullopt;
  return elsewhere;
}

/// Where a table that the triggers may write holds otherwise than before the statement, what the stop says, with the
/// rows read while the statement's changes are in and once they are undone; none where each holds the same, and the
/// savepoint is released.
std::optional<std::string> elsewhereChanged(TnSQLConnection& connection, const Elsewhere& elsewhere) {
  const Dialect& dialect = connection.Dialect();
  std::optional<std::string> stop;
  unnoted(connection, [&] {
    struct Changed {
      const WrittenElsewhere* table;
      std::vector<std::int64_t> before;
      std::vector<std::int64_t> after;
      std::vector<std::size_t> which;
      std::map<std::string, RowRead> rowsAfter;
    };
    std::vector<Changed> changed;
    for (const auto& [one, before] : elsewhere.tables) {
      std::vector<std::int64_t> after = tableSums(connection, one, insertedTogether, queried);
      if (after == before) continue;
      Changed table{&one, before, std::move(after), {}, {}};
      for (std::size_t i = 1; i < table.after.size(); ++i) {
        if (table.after[i] != table.before[i]) table.which.push_back(i - 1);
      }
      // Rows came or went: every column tells it.
      if (table.which.empty()) {
        for (std::size_t i = 0; i < one.compared.size(); ++i) table.which.push_back(i);
      }
      if (!one.key.empty()) table.rowsAfter = host::rowsRead(connection, one, table.which, {}, queried);
      changed.push_back(std::move(table));
    }
    if (changed.empty()) {
      connection.ExecuteDirect(Format("release savepoint %s", savepointElsewhere));
      return;
    }
    connection.ExecuteDirect(Format("rollback to savepoint %s", savepointElsewhere));
    std::vector<std::string> each;
    std::vector<std::string> tables;
    Statements mend;
    for (const Changed& table : changed) {
      const WrittenElsewhere& one = *table.table;
      std::vector<std::string> told;
      if (!one.key.empty())
        told =
            rowsTold(one, table.which, host::rowsRead(connection, one, table.which, {}, queried), table.rowsAfter, {});
      std::vector<std::string> named;
      for (const std::size_t i : table.which) named.push_back(one.compared[i].first.name);
      if (told.empty()) {
        told.push_back(table.after[0] != table.before[0]
                           ? Format("the table held %s rows, and holds %s", std::to_string(table.before[0]),
                                    std::to_string(table.after[0]))
                           : Format("the columns %s of its rows, summed up, differ", Join(named, ", ")));
      }
      std::vector<std::string> theirs;
      const std::string on = dialect.reachable(connection, one.on);
      for (const Name& trigger : one.triggers) {
        const std::string name = dialect.reachableObject(connection, one.on, trigger);
        const drops::TriggerDrop drop = drops::customersTriggerDrop(connection, on, name);
        theirs.push_back(Format("the trigger %s on %s%s", shownName(name), shownName(on), drop.note));
        for (const std::string& statement : drop.drop) {
          if (!contains(mend, statement)) mend.push_back(statement);
        }
      }
      each.push_back(Format(
          "this release %s rows of the table %s at this step, and what the customer made over it writes another "
          "table of the application's there, %s, which the statement does not write (%s %s): %s. Read back in the "
          "step's transaction, %s",
          elsewhere.event == 'u'   ? "updates"
          : elsewhere.event == 'i' ? "inserts"
                                   : "writes",
          shownName(on), shownName(one.reached), named.size() == 1 ? "the column" : "the columns", Join(named, ", "),
          Join(theirs, ", "), Join(told, "; ")));
      tables.push_back(shownName(one.reached));
    }
    stop = Format(
        "%s.\nThe release stopped at this step, and its statement was undone: this step changed nothing%s, and the "
        "next upgrade goes on from here. Change them to leave %s as %s, or drop them (%s)",
        Join(each, ".\n"), whatTheReleaseDidBefore(", "), Join(tables, " and "),
        tables.size() == 1 ? "it is" : "they are", Join(mend, "; "));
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
        Format("%s.\nThe release stopped at this step: this step changed nothing%s, and the next upgrade goes on from "
               "here. Change them to leave the release's values as they are, or drop them (%s)",
               *changed, whatTheReleaseDidBefore(", "), Join(mend, "; ")));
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
  // A statement into a table without a trigger of the customer's is not watched (most of a step's are of that kind):
  // neither of the two below finds one, without merges or with them.
  if (!tableWithCustomersTriggers(StatementScan(sql), true)) return Watch::None;
  // Another table that a trigger may write is summed up around the statement alone.
  if (!writtenElsewhere(sql).empty()) return Watch::Statement;
  const std::unique_ptr<RestWatched> rest = restWatched(sql);
  if (!rest) return Watch::None;
  // Inserts under keys written out, in a transaction, of which a refusal would fail the transaction, are summed up
  // together: a step that inserts its rows one by one costs two readings of the table and not two a row.
  return connection_.InTransaction() && toleratesNothing && rest->event == 'i' && !rest->selected && !rest->drawnKey
             ? Watch::Transaction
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
  std::optional<std::string> stop;
  unnoted(connection, [&] {
    connection.ExecuteDirect(Format("savepoint %s", watched->savepoint));
    try {
      // The rows under the keys that the inserts write are not there yet: a refusal of one fails the transaction.
      watched->before = digestOf(connection, watched->rest);
    } catch (const EDatabaseError& error) {
      connection.ExecuteDirect(Format("rollback to savepoint %s", watched->savepoint));
      connection.ExecuteDirect(Format("release savepoint %s", watched->savepoint));
      stop =
          unsummed(connection, 'i', watched->rest.table, watched->rest.triggers, watched->rest.reached, error, false);
    }
  });
  if (stop) throw Exception(*stop);
  watched->rest.inserted = std::move(first);
  if (auto row = rowOf(watched->rest, sql)) watched->rows.push_back(std::move(*row));
  all[key] = watched;
  connection.BeforeCommit([&connection, watched] { settle(connection, *watched); });
}

void SchemaEditor::sessionKeptAsTheRunnerSetIt() const {
  // Its own questions are asked of the connection as any statement is.
  static thread_local bool asking = false;
  if (dialect_.kind() != TTipoCon::PostgreSQL || asking) return;
  struct Asking {
    Asking() { asking = true; }
    ~Asking() { asking = false; }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;
  } const whileAsking;
  // Per release and connection: whether code of the customer's may set one of them for the session or the
  // transaction, and then their values as the runner set them, read before its first statement there. The settings
  // are compared, not the code's words: code that may set one is told by what every such statement has.
  struct Kept {
    bool mayChange = false;
    std::vector<std::pair<std::string, std::string>> settings;
  };
  static std::map<std::pair<std::string, std::uint64_t>, Kept> known;
  TnSQLConnection& connection = connection_;
  const auto emplaced = known.try_emplace({drops::running(), connection.Serial()});
  Kept& kept = emplaced.first->second;
  // As the runner set them: read at the connection's first call, before any code of the customer's ran there.
  static std::map<std::uint64_t, std::vector<std::pair<std::string, std::string>>> atTheStart;
  // Where the runner looks for a bare name, how it reads and writes dates, texts, arrays and bytes, whether triggers,
  // keys and row policies run for its changes, whether its transactions may write, how they wait and are isolated
  // and whether their commits wait for the disk, whether `= null` compares as it reads, how the server writes the
  // definitions that the runner reads, where its tables are made, the role whose rights its statements have, and the
  // name that tells its session (its guard of the tables that it changes knows the upgrade's own writes by it), and the
  // user that the session is handed to (`set session authorization`, which a superuser may run). A
  // transaction's own characteristics are not among them: once it ran a statement the server takes none back, and code
  // of the customer's that sets one stops the release before it begins.
  static constexpr const char* settings =
      "select name as N, setting as V from pg_settings where name in ('search_path', 'DateStyle', 'IntervalStyle', "
      "'TimeZone', 'standard_conforming_strings', 'session_replication_role', 'extra_float_digits', "
      "'bytea_output', 'client_encoding', 'backslash_quote', 'lc_numeric', 'lc_monetary', "
      "'default_transaction_read_only', 'default_transaction_isolation', 'default_transaction_deferrable', "
      "'statement_timeout', 'lock_timeout', 'idle_in_transaction_session_timeout', 'row_security', "
      "'default_tablespace', 'default_table_access_method', 'application_name', 'transform_null_equals', "
      "'quote_all_identifiers', 'array_nulls', 'synchronous_commit') union all select 'role', "
      "current_setting('role') union all select 'session_authorization', session_user order by 1";
  if (emplaced.second) {
    // The same for every release until a statement makes, changes or drops what may hold such a call.
    static constexpr const char* scanned = "SET_CONFIG SCAN";
    CatalogCache& cache = connection.KnownSchema();
    const std::string* before = cache.answered(scanned);
    if (before) kept.mayChange = *before == "1";
    connection.AskUnannounced([&] {
      // A view, rule, default, check, index, policy or trigger's condition that calls set_config holds the call
      // in its stored tree by the function's number, however it is written (the server's own, below the first
      // number that it gives a database's objects, are not the customer's: its view of the settings has a rule that
      // calls it), as does a view or a rule of the customer's over that view, whose update is one of it; routines are
      // read for their words, and one in another language may do anything.
      for (
          const Registro& row :
          (before != nullptr
               ? TnClientDataSet()
               : connection.Query(
                     "with s(f) as (select '% :funcid ' || 'pg_catalog.set_config(text, text, boolean)'::regprocedure::oid "
                     "|| ' %') select 1 as F, null as C from s where exists (select 1 from pg_rewrite where oid >= 16384 "
                     "and ev_action::text like s.f) or exists (select 1 from pg_attrdef where oid >= 16384 and "
                     "adbin::text like s.f) or exists (select 1 from pg_constraint where oid >= 16384 and conbin::text "
                     "like s.f) or exists (select 1 from pg_index where indexrelid >= 16384 and (indexprs::text like s.f "
                     "or indpred::text like s.f)) or exists (select 1 from pg_policy where oid >= 16384 and "
                     "(polqual::text like s.f or polwithcheck::text like s.f)) or exists (select 1 from pg_trigger where "
                     "oid >= 16384 and tgqual::text like s.f) or exists (select 1 from pg_depend where classid = "
                     "'pg_rewrite'::regclass and objid >= 16384 and refclassid = 'pg_class'::regclass and refobjid = "
                     "'pg_catalog.pg_settings'::regclass) "
                     "union all (select 2, case when l.lanname "
                     "in ('plpgsql', 'sql') then coalesce(nullif(p.prosrc, ''), pg_get_functiondef(p.oid)) end from "
                     "pg_proc p join pg_language l on l.oid = p.prolang join pg_namespace n on n.oid = p.pronamespace "
                     "where n.nspname not in ('pg_catalog', 'information_schema') and n.nspname not like 'pg\\_%' and "
                     "p.proname !~* '^dbmig_' and not exists (select 1 from pg_depend d where d.classid = "
                     "'pg_proc'::regclass and d.objid = p.oid and d.deptype = 'e') and (l.lanname not in ('plpgsql', "
                     "'sql') or p.prosrc ~* '\\m(set|reset|discard|set_config|execute)\\M' or (l.lanname = 'sql' and "
                     "p.prosrc ~ '^\\s*$')))"))) {
        if (row["C"].IsNull() || TriggerCode::maySetTheSession(row["C"].AsString())) {
          kept.mayChange = true;
          break;
        }
      }
      // Only a statement that writes the call, reads the settings' view, or makes a routine (also one of an
      // extension) can make one that calls it: a drop takes calls away, and a table made like another or from a parent
      // only copies the calls that the scan found already. A block of code names what it makes as any statement does,
      // or builds it with EXECUTE, which forgets everything; one in a language other than PL/pgSQL names its language.
      // A block that makes nothing, as the runner's own that moves a sequence on, leaves the answer as it was.
      if (before == nullptr)
        cache.noteAnswer(scanned, kept.mayChange ? "1" : "0",
                         "SET_CONFIG PG_SETTINGS FUNCTION PROCEDURE EXTENSION LANGUAGE");
      if (!kept.mayChange) return;
      const auto [first, unread] = atTheStart.try_emplace(connection.Serial());
      if (unread) {
        for (const Registro& row : connection.Query(settings))
          first->second.emplace_back(row["N"].AsString(), row["V"].AsString());
      }
      kept.settings = first->second;
    });
    return;
  }
  if (!kept.mayChange) return;
  connection.AskUnannounced([&] {
    std::vector<std::string> putBack;
    bool handedOver = false;
    std::size_t at = 0;
    for (const Registro& row : connection.Query(settings)) {
      for (; at < kept.settings.size() && kept.settings[at].first != row["N"].AsString(); ++at) {
      }
      if (at >= kept.settings.size() || kept.settings[at].second == row["V"].AsString()) continue;
      const std::string given = Format("set_config(%s, %s, false)", dialect_.textLiteral(kept.settings[at].first),
                                       dialect_.textLiteral(kept.settings[at].second));
      // The session's user is given back first: handing the session to another drops the role set over it.
      if (kept.settings[at].first == "session_authorization") {
        handedOver = true;
        putBack.insert(putBack.begin(), given);
      } else {
        putBack.push_back(given);
      }
    }
    const auto role = std::ranges::find_if(kept.settings, [](const auto& one) { return one.first == "role"; });
    if (handedOver && role != kept.settings.end() && role->second != "none")
      putBack.push_back(Format("set_config('role', %s, false)", dialect_.textLiteral(role->second)));
    if (!putBack.empty()) connection.Query("select " + Join(putBack, ", "));
  });
}

std::optional<std::string> SchemaEditor::customersCodeReadWithEscapes() const {
  if (dialect_.kind() != TTipoCon::PostgreSQL) return std::nullopt;
  TnSQLConnection& connection = connection_;
  // Where the customer's sessions are given the setting, the first that sets it for a session of a role in this
  // database: the role's in this database, the role's, the database's, every role's, then the server's configuration
  // (its files, which only a superuser, or a role given them, may read). Each that leaves some session reading with
  // escapes is named.
  const auto readsWithEscapes = [](std::string value) {
    value = LowerCase(Trim(value));
    const auto prefixOf = [&](std::string_view word, std::size_t least) {
      return value.size() >= least && word.starts_with(value);
    };
    return value == "0" || prefixOf("off", 2) || prefixOf("false", 1) || prefixOf("no", 1);
  };
  struct Given {
    std::string where;
    bool escapes = false;
  };
  std::optional<Given> database;
  std::optional<Given> everyRole;
  std::optional<Given> server;
  // By role: its own in this database, then its own in any.
  std::map<std::string, std::pair<std::optional<Given>, std::optional<Given>>> roles;
  bool filesRead = false;
  for (const Registro& row : connection.Query(
           "select coalesce(d.datname, '') as DB, coalesce(r.rolname, '') as ROLE_NAME, substr(x.v, 29) as V from "
           "pg_db_role_setting s cross join lateral unnest(s.setconfig) x(v) left join pg_database d on d.oid = "
           "s.setdatabase left join pg_roles r on r.oid = s.setrole where (s.setdatabase = 0 or d.datname = "
           "current_database()) and lower(x.v) like 'standard_conforming_strings=%' union all select '', '', null "
           "where has_table_privilege('pg_catalog.pg_file_settings', 'select') and "
           "has_function_privilege('pg_catalog.pg_show_all_file_settings()', 'execute') order by 1, 2")) {
    if (row["V"].IsNull()) {
      filesRead = true;
      continue;
    }
    const std::string db = row["DB"].AsString();
    const std::string role = row["ROLE_NAME"].AsString();
    const bool escapes = readsWithEscapes(row["V"].AsString());
    if (role.empty()) {
      (db.empty() ? everyRole : database) = Given{db.empty() ? "for every role" : "for the database " + db, escapes};
    } else if (db.empty()) {
      roles[role].second = Given{"for the role " + role, escapes};
    } else {
      roles[role].first = Given{Format("for the role %s in the database %s", role, db), escapes};
    }
  }
  if (filesRead) {
    for (const Registro& row :
         connection.Query("select setting as V, coalesce(sourcefile, '') as F from pg_file_settings where name = "
                          "'standard_conforming_strings' and applied order by seqno desc limit 1"))
      server = Given{"in the server's configuration " + row["F"].AsString(), readsWithEscapes(row["V"].AsString())};
  }
  std::vector<std::string> where;
  const auto named = [&](const std::optional<Given>& given) {
    if (given && given->escapes && std::ranges::find(where, given->where) == where.end()) where.push_back(given->where);
  };
  // A role of no setting of its own.
  const std::optional<Given>& byDefault = database ? database : everyRole ? everyRole : server;
  named(byDefault);
  for (const auto& [role, own] : roles) named(own.first ? own.first : own.second ? own.second : byDefault);
  // Where the role may not read the server's files and nothing set for the database or every role stands before
  // them, the sessions of a role of no setting of its own read texts as those files say, which is not known here.
  const bool filesUnknown = !filesRead && !database && !everyRole;
  if (where.empty() && !filesUnknown) return std::nullopt;
  // A routine with a setting of its own runs under it; one in SQL whose body the server keeps read holds no text.
  std::vector<std::string> routines;
  std::vector<std::string> mends;
  for (const Registro& row : connection.Query(
           "select p.oid::regprocedure::text as NAME, case when p.prokind = 'p' then 'procedure' else 'function' end "
           "as KIND, p.prosrc as CODE from pg_proc p join pg_language l on l.oid = p.prolang join pg_namespace n on "
           "n.oid = p.pronamespace where l.lanname in ('plpgsql', 'sql') and n.nspname not in ('pg_catalog', "
           "'information_schema') and n.nspname !~ '^pg_' and p.proname !~* '^dbmig_' and not exists (select 1 from "
           "pg_depend d where d.classid = 'pg_proc'::regclass and d.objid = p.oid and d.deptype = 'e') and not "
           "exists (select 1 from unnest(p.proconfig) c(v) where lower(c.v) like 'standard_conforming_strings=%') "
           "and strpos(p.prosrc, chr(92)) > 0 order by 1")) {
    const std::optional<std::string> text = plainTextWithABackslash(row["CODE"].AsString());
    if (!text) continue;
    const std::string name = row["NAME"].AsString();
    routines.push_back(Format("%s (%s)", name, text->size() > 80 ? text->substr(0, 77) + "..." : *text));
    mends.push_back(Format("alter %s %s set standard_conforming_strings = off", row["KIND"].AsString(), name));
  }
  if (routines.empty()) return std::nullopt;
  if (where.empty()) {
    // Told once a run: the files are the same for every release.
    const std::string user = connection.Settings().user;
    const std::string notice = Format(
        "O papel %s, que faz a atualização, não pode ler os arquivos de configuração do servidor (postgresql.conf e "
        "postgresql.auto.conf, que alter system escreve), onde standard_conforming_strings = off faria as sessões do "
        "cliente lerem os textos com escapes de barra invertida; as sessões da atualização os leem como padrão. %s "
        "do cliente %s textos escritos com barra invertida, que se leem de outro modo com escapes: %s. Confira "
        "'show standard_conforming_strings' numa sessão do aplicativo: se disser off, dê a %s essa leitura (%s) e "
        "rode a atualização de novo, ou rode-a por um superusuário, que lê esses arquivos.",
        user, routines.size() == 1 ? "A rotina" : "As rotinas", routines.size() == 1 ? "tem" : "têm",
        Join(routines, ", "), routines.size() == 1 ? "ela" : "cada uma", Join(mends, "; "));
    if (!notices::toldInTheRun(notice)) Avisar(notice);
    return std::nullopt;
  }
  return Format(
      "the customer's sessions read texts with backslash escapes (standard_conforming_strings = off, set %s), and the "
      "upgrade's sessions read them as standard, as its own statements are written: %s of the customer's %s texts "
      "written for the escapes, which would read otherwise there, or not at all: %s. Give %s the reading that the "
      "customer's sessions give %s, which they keep as it is (%s)",
      Join(where, ", "), routines.size() == 1 ? "the routine" : "the routines", routines.size() == 1 ? "holds" : "hold",
      Join(routines, ", "), routines.size() == 1 ? "it" : "each", routines.size() == 1 ? "it" : "them",
      Join(mends, "; "));
}

void SchemaEditor::sendWatchingTheRest(std::string_view sql, const std::function<void()>& sendAlone,
                                       bool toleratesNothing) const {
  // A trigger of the customer's deferred to the commit runs at the end of the statement, as the tries before the
  // release ran it: the sums after it see what it writes, and a change of the table after it meets nothing pending.
  const std::string changed = StatementScan(sql).changesRowsOnly() ? StatementScan(sql).changedTable() : std::string();
  // Read before the release's first statement, the session's settings are put back after each that a trigger of the
  // customer's may have changed them in.
  sessionKeptAsTheRunnerSetIt();
  const auto send = [&] {
    sendAlone();
    if (!changed.empty()) customersDeferredTriggersAtOnce(changed);
    sessionKeptAsTheRunnerSetIt();
  };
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
    const std::optional<Elsewhere> elsewhere = elsewhereBefore(connection, writtenElsewhere(sql),
                                                               StatementScan(sql).firstWord() == "UPDATE"   ? 'u'
                                                               : StatementScan(sql).firstWord() == "INSERT" ? 'i'
                                                                                                            : 'm');
    std::optional<std::vector<std::int64_t>> before;
    std::optional<std::string> unsummedStop;
    if (rest)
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
          if (rest->drawnKey) {
            // Keys are drawn upwards: the row that the insert writes is the one above the highest key there now.
            const Variant highest =
                connection.Query(Format("select max(%s) as M from %s", *rest->drawnKey, rest->reached)).First()["M"];
            rest->inserted.push_back(highest.IsNull() ? Format("(%s is not null)", *rest->drawnKey)
                                                      : Format("(%s > %s)", *rest->drawnKey, highest.AsString()));
          }
          before = digestOf(connection, *rest);
        } catch (const EDatabaseError& error) {
          // A table that the server cannot sum up so (a text that it cannot read in its character set) is not passed
          // unwatched.
          connection.ExecuteDirect(Format("rollback to savepoint %s", savepoint));
          before.reset();
          unsummedStop = unsummed(connection, rest->event, rest->table, rest->triggers, rest->reached, error, true);
        }
        if (!before) connection.ExecuteDirect(Format("release savepoint %s", savepoint));
      });
    if (unsummedStop) {
      if (own) connection.RollBack();
      throw Exception(*unsummedStop);
    }
    send();
    if (before && rest->drawnKey) {
      // A key drawn below the highest, or rows that a trigger added above it too, leave the insert's row untold: the
      // table is then not judged.
      unnoted(connection, [&] {
        if (connection.Query(Format("select count(*) as N from %s where %s", rest->reached, rest->inserted.front()))
                .First()["N"]
                .AsString() == "1")
          return;
        connection.ExecuteDirect(Format("release savepoint %s", savepoint));
        before.reset();
      });
    }
    // The table's own savepoint, taken after the others', goes first.
    std::optional<std::string> stop;
    if (before) stop = restChanged(connection, *rest, *before, savepoint, true);
    if (!stop && elsewhere) stop = elsewhereChanged(connection, *elsewhere);
    if (stop) {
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
