#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string_view>

#include "conversion/codes_taken.h"
#include "conversion/fit.h"
#include "conversion/schema_editor.h"
#include "conversion/stop_words.h"
#include "data/statement.h"
#include "host/error.h"
#include "host/sql.h"
#include "host/text.h"

namespace host {
namespace {

/// The table, and all that `next` leads to from it.
std::set<Name> closure(const Name& table, const std::function<Names(const Name&)>& next) {
  std::set<Name> reached;
  for (Names waiting{table}; !waiting.empty();) {
    const Name current = waiting.back();
    waiting.pop_back();
    if (reached.insert(current).second) append(waiting, next(current));
  }
  return reached;
}

/// Runs `make`, which makes an index or a unique key. Where the server refuses it because a row's entry would be longer
/// than an index takes, gives the condition that picks that row, by which it is named in place of where the server
/// keeps it; empty where the index was made. Within a transaction the refusal has spoiled it, and the row can no longer
/// be asked: the server's error goes on as it is.
std::string rowRefusingAnIndex(TnSQLConnection& connection, const std::function<void()>& make) {
  try {
    make();
  } catch (const EDatabaseError& error) {
    std::string row = connection.Dialect().rowOfAnIndexEntryTooLong(error);
    if (row.empty() || connection.InTransaction()) throw;
    return row;
  }
  return {};
}

constexpr std::string_view entryTooLong =
    "%s cannot get %s over %s: a row holds more there than the server takes in an index: %s";
constexpr std::string_view shortenTheEntry = "Shorten its values there (or keep that row elsewhere and delete it)";

}  // namespace

Key SchemaEditor::primaryKeyOf(const Name& table, const Names& fields) {
  constexpr std::size_t longestName = 31;  // Firebird's
  return {Key::Kind::Primary, table, ("PK" + table).substr(0, longestName), fields};
}

Names SchemaEditor::nullableAmong(const Name& table, const Names& fields) const {
  Names nullable;
  for (const Column& column : catalog_.columns(table)) {
    if (!column.notNull && contains(fields, column.name)) nullable.push_back(column.name);
  }
  return nullable;
}

void SchemaEditor::addPrimaryKey(const Name& table, const Names& fields) {
  if (const auto existing = catalog_.primaryKey(table)) {
    if (existing->fields == fields) return;
    throw Exception(
        Format("%s has the primary key %s over %s already", table, existing->name, Join(existing->fields, ", ")));
  }
  const Key key = primaryKeyOf(table, fields);
  drops::recordPartLost(table, 'Q', key.name + " " + Join(fields, ","));
  Statements statements;
  const auto columns = catalog_.columns(table);
  bool freed = false;
  for (const Column& column : columns) {
    if (column.notNull || !contains(fields, column.name)) continue;
    append(statements, changeNotNull(table, column, true));
    freed = true;
  }
  checkKeyFitsTheWidths(table, fields, "the primary key " + key.name);
  checkPrimaryKeyFits(table, fields, key.name);
  statements.push_back(dialect_.addKey(key, {}));
  // Where keys over a column are taken away to make it NOT NULL and made again, they are read again too.
  auto kept = freed && dialect_.keysBlockNotNull() ? Catalog::Kept{} : catalog_.keep({table});
  kept.columns[table] = columns;
  for (Column& column : kept.columns[table]) column.notNull = column.notNull || contains(fields, column.name);
  run(statements);
  kept.addKey(dialect_, key);
  catalog_.putBack(std::move(kept), {key.name});
}

void SchemaEditor::addForeignKey(Key key) {
  // Where the server cannot cascade, the key refuses instead: no row is ever left without its parent.
  key.cascadesUpdate = key.cascadesUpdate && dialect_.cascadesUpdates();
  for (bool Key::*cascades : {&Key::cascadesDelete, &Key::cascadesUpdate}) {
    if (key.*cascades && !dialect_.allowsSecondCascadePath() && opensSecondCascadePath(key, cascades))
      key.*cascades = false;
  }

  for (const Name& field : key.fields) drops::recordPartLost(key.table, 'F', field);
  const auto existing = catalog_.key(key.table, key.name);
  if (!existing || *existing != key) {
    drops::recordPartLost(
        key.table, 'G', Format("%s %s %s %s", key.name, Join(key.fields, ","), key.refTable, Join(key.refFields, ",")));
    checkEveryRowHasAParent(key);
  }
  if (!existing) {
    // A foreign key changes neither table, nor those that point at them, but for itself.
    auto kept = catalog_.keep({key.table, key.refTable});
    run({dialect_.addKey(key, {})});
    kept.addKey(dialect_, key);
    kept.referringKeys.erase(key.refTable);
    return catalog_.putBack(std::move(kept), {key.name});
  }
  if (*existing != key) {
    journal_.run({dialect_.dropKey(*existing), dialect_.addKey(key, {})}, Statements{dialect_.addKey(*existing, {})});
  }
}

namespace {

/// A field as a statement reads it: where the release gives a null a value first, a null reads as that.
std::string readAs(const std::string& reached, const Name& field, const std::map<Name, std::string>& nullsBecome) {
  const auto value = nullsBecome.find(field);
  return value == nullsBecome.end() ? reached : Format("coalesce(%s, %s)", reached, value->second);
}

}  // namespace

std::nullopt_t SchemaEditor::noneFound(const std::string& question, const Names& tables) const {
  if (askingBeforeTheRelease_) catalog_.learnNoRowsFound(question, tables, changedOnlyWhereNamed(tables));
  return std::nullopt;
}

bool SchemaEditor::changedOnlyWhereNamed(const Names& tables) const {
  return std::ranges::all_of(tables, [&](const Name& table) {
    if (!catalog_.exists(ObjectKind::Table, table)) return false;
    if (const std::string users = dialect_.usersQuery(table, {}); !users.empty()) {
      for (const Registro& row : drops::askedOfTheCatalogue(connection_, users)) {
        if (row["KIND"].AsString() == "T" && row["TABLE_NAME"].AsString() != table) return false;
      }
    }
    const std::string routines = dialect_.routinesQuery(table, {});
    if (!routines.empty() && mayHold(connection_, dialect_.routinesProbe()) &&
        !drops::askedOfTheCatalogue(connection_, routines).IsEmpty())
      return false;
    return std::ranges::none_of(catalog_.keys(table), [&](const Key& key) {
      if (key.kind != Key::Kind::Foreign) return false;
      const KeyRules rules = dialect_.keyRules(connection_, key);
      return rules.onDelete != KeyRule::Refuses || rules.onUpdate != KeyRule::Refuses;
    });
  });
}

std::string SchemaEditor::withNullsRead(std::string question, const Names& fields,
                                        const std::map<Name, std::string>& nullsBecome) {
  for (const Name& field : fields) {
    if (const auto value = nullsBecome.find(field); value != nullsBecome.end())
      question += Format(" %s=%s", field, value->second);
  }
  return question;
}

void SchemaEditor::refuseAtTheStep(const std::optional<RowsRefused>& refused) {
  if (!refused) return;
  throw Exception(Format("%s. This step changed nothing%s, and the next upgrade goes on from here. %s", refused->what,
                         whatTheReleaseDidBefore(), refused->todo));
}

void SchemaEditor::checkPrimaryKeyFits(const Name& table, const Names& fields, const Name& name) const {
  if (catalog_.holdsNoRows(table)) return;
  std::optional<RowsRefused> refused;
  connection_.AskUnannounced([&] { refused = rowsRefusingPrimaryKey(table, fields, name, {}); });
  refuseAtTheStep(refused);
}

std::optional<SchemaEditor::RowsRefused> SchemaEditor::rowsRefusingPrimaryKey(
    const Name& table, const Names& fields, const Name& name, const std::map<Name, std::string>& nullsBecome) const {
  const std::string question =
      withNullsRead(Format("primary key %s %s", table, Join(fields, ",")), fields, nullsBecome);
  if (catalog_.foundNoRows(question)) return std::nullopt;
  Names reached;
  Names nulls;
  for (const Name& field : fields) {
    reached.push_back(readAs(dialect_.reachable(connection_, table, field), field, nullsBecome));
    nulls.push_back(reached.back() + " is null");
  }
  constexpr int named = 3;
  const std::string select =
      Format("select %0:s, count(*) as N from %1:s group by %0:s having count(*) > 1 or %2:s order by %0:s",
             Join(reached, ", "), dialect_.reachable(connection_, table), Join(nulls, " or "));
  std::vector<std::string> told;
  int count = 0;
  for (const Registro& row : drops::asked(connection_, dialect_.limitRows(select, std::to_string(named + 1)))) {
    if (++count > named) break;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const Variant& value = row.Fields()[i];
      parts.push_back(Format("%s = %s", fields[i], value.IsNull() ? std::string("null") : value.AsString()));
    }
    const std::string rows = row["N"].AsString();
    told.push_back(Format("(%s) in %s row%s", Join(parts, ", "), rows, rows == "1" ? "" : "s"));
  }
  if (told.empty()) return noneFound(question, {table});
  return RowsRefused{Format("%s cannot get the primary key %s over %s: it holds %s%s", table, name, Join(fields, ", "),
                            Join(told, ", "), count > named ? ", and other keys repeated or missing a part" : ""),
                     "Give each row a key of its own, with a value in every part of it"};
}

void SchemaEditor::checkEveryRowHasAParent(const Key& key) const {
  if (catalog_.holdsNoRows(key.table)) return;
  std::optional<RowsRefused> orphans;
  connection_.AskUnannounced([&] { orphans = rowsWithoutAParent(key, {}); });
  refuseAtTheStep(orphans);
}

std::optional<SchemaEditor::RowsRefused> SchemaEditor::rowsWithoutAParent(
    const Key& key, const std::map<Name, std::string>& nullsBecome) const {
  const std::string question = withNullsRead(
      Format("foreign key %s %s %s %s", key.table, Join(key.fields, ","), key.refTable, Join(key.refFields, ",")),
      key.fields, nullsBecome);
  if (catalog_.foundNoRows(question)) return std::nullopt;
  const std::string child = dialect_.reachable(connection_, key.table);
  std::vector<std::string> filled;
  std::vector<std::string> join;
  for (std::size_t i = 0; i < key.fields.size(); ++i) {
    const std::string field =
        readAs(child + "." + dialect_.reachable(connection_, key.table, key.fields[i]), key.fields[i], nullsBecome);
    // A row with a part of the key left null refers to nothing, and the server takes it.
    filled.push_back(Format("%s is not null", field));
    join.push_back(Format("P.%s = %s", dialect_.reachable(connection_, key.refTable, key.refFields[i]), field));
  }
  const std::string orphans = Format("%s and not exists (select 1 from %s P where %s)", Join(filled, " and "),
                                     dialect_.reachable(connection_, key.refTable), Join(join, " and "));
  // Counted first, with nothing to stop at or to order by, the server may hash the parents and read the table once; a
  // question for the first rows in key order walks the whole table by its key, a look-up of the parent a row, where
  // none is missing. The few rows to name are read only where some are.
  if (drops::rowsCounted(connection_, child, orphans) == "0") return noneFound(question, {key.table, key.refTable});
  const std::string rows = firstRows(key.table, orphans, key.fields);
  if (rows.empty()) return noneFound(question, {key.table, key.refTable});
  return RowsRefused{Format("%s cannot get the foreign key %s over %s: these rows have no parent in %s (%s): %s",
                            key.table, key.name, Join(key.fields, ", "), key.refTable, Join(key.refFields, ", "), rows),
                     "Give them a parent there or another value, or delete them"};
}

bool SchemaEditor::opensSecondCascadePath(const Key& key, bool Key::*cascades) const {
  const auto along = [&](const std::vector<Key>& keys, Name Key::*end) {
    Names tables;
    for (const Key& other : keys) {
      if (other.*cascades && (other.name != key.name || other.table != key.table)) tables.push_back(other.*end);
    }
    return tables;
  };
  const auto parents = [&](const Name& table) { return along(catalog_.keys(table), &Key::refTable); };
  const auto children = [&](const Name& table) { return along(catalog_.referringKeys(table), &Key::table); };

  // The key would lead from every source to every target; none of them may be joined that way already.
  const std::set<Name> sources = closure(key.refTable, parents);
  return std::ranges::any_of(closure(key.table, children), [&](const Name& target) {
    return std::ranges::any_of(closure(target, parents), [&](const Name& table) { return sources.contains(table); });
  });
}

void SchemaEditor::addUnique(const Key& key) {
  if (catalog_.key(key.table, key.name) || findNamed(catalog_.indices(key.table), key.name)) return;
  drops::recordPartLost(key.table, 'X', key.name + " " + Join(key.fields, ","));
  const std::string what = "the unique key " + key.name;
  checkKeyFitsTheWidths(key.table, key.fields, what);
  checkValuesUniqueUnder(key.table, key.fields, what);
  const std::string statement = dialect_.addKey(key, nullableAmong(key.table, key.fields));
  if (const std::string row = rowRefusingAnIndex(connection_, [&] { run({statement}); }); !row.empty()) {
    refuseAtTheStep(
        RowsRefused{Format(entryTooLong, key.table, what, Join(key.fields, ", "), firstRows(key.table, row)),
                    std::string(shortenTheEntry)});
  }
}

void SchemaEditor::checkValuesUniqueUnder(const Name& table, const Names& fields, const std::string& what) const {
  if (catalog_.holdsNoRows(table)) return;
  std::optional<RowsRefused> repeated;
  connection_.AskUnannounced([&] { repeated = rowsRepeating(table, fields, what); });
  refuseAtTheStep(repeated);
}

std::optional<SchemaEditor::RowsRefused> SchemaEditor::rowsRepeating(const Name& table, const Names& fields,
                                                                     const std::string& what) const {
  Names reached;
  Names filled;
  for (const Name& field : fields) {
    reached.push_back(dialect_.reachable(connection_, table, field));
    filled.push_back(reached.back() + " is not null");
  }
  // The server's own grouping tells values apart as its unique index would: by the column's collation, and nulls
  // as one value where the index holds them to it.
  const bool nullsFree = dialect_.uniqueFreesRowsWithANull();
  constexpr int named = 3;
  const std::string select =
      Format("select %0:s, count(*) as N from %1:s where %2:s group by %0:s having count(*) > 1 order by %0:s",
             Join(reached, ", "), dialect_.reachable(connection_, table), Join(filled, nullsFree ? " and " : " or "));
  std::vector<std::string> told;
  std::vector<std::string> picked;
  // Each repeated value, and the condition that picks its rows.
  const auto tell = [&](const Registro& row) {
    std::vector<std::string> values;
    std::vector<std::string> same;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const Variant& value = row.Fields()[i];
      values.push_back(Format("%s = %s", fields[i], value.IsNull() ? std::string("null") : value.AsString()));
      same.push_back(value.IsNull() ? reached[i] + " is null" : Format("%s = %s", reached[i], ValorParaSQL(value)));
    }
    told.push_back(Format("(%s) in %s rows", Join(values, ", "), row["N"].AsString()));
    picked.push_back("(" + Join(same, " and ") + ")");
  };
  // One more than are named tells that there are others.
  for (const Registro& row : drops::asked(connection_, dialect_.limitRows(select, std::to_string(named + 1)))) {
    if (std::ssize(picked) < named) {
      tell(row);
    } else {
      told.emplace_back("and others");
    }
  }
  if (told.empty()) return std::nullopt;
  return RowsRefused{
      Format("%s cannot get %s over %s: these values repeat in it: %s; the first rows that hold them: %s", table, what,
             Join(fields, ", "), Join(told, ", "), firstRows(table, Join(picked, " or "), fields)),
      "Give each of those rows a value of its own there, or none (null)"};
}

void SchemaEditor::checkKeyFitsTheWidths(const Name& table, const Names& fields, const std::string& what) const {
  const std::vector<std::string> widths = keyTooLongAtTheWidths(connection_, table, catalog_.columns(table), fields);
  if (widths.empty()) return;
  refuseAtTheStep(RowsRefused{
      Format("%s cannot get %s over %s: its key would be too long for the server at the widths that the columns have "
             "(%s)",
             table, what, Join(fields, ", "), Join(widths, ", ")),
      Format("Make %s narrower, so that the key fits", widths.size() == 1 ? "the column" : "the widest of them")});
}

void SchemaEditor::dropKey(const Name& table, const Name& name) {
  const auto key = name.empty() ? catalog_.primaryKey(table) : catalog_.key(table, name);
  if (!key) return;
  drops::recordBeforePartDropped(connection_, table);
  if (!key->refTable.empty()) drops::recordBeforePartDropped(connection_, key->refTable);
  if (key->kind != Key::Kind::Foreign) drops::recordPartLost(table, 'P', Join(key->fields, ","));
  Names tables{table};
  if (!key->refTable.empty()) tables.push_back(key->refTable);
  auto kept = catalog_.keep(tables);
  if (key->kind == Key::Kind::Primary && dialect_.primaryKeyDropFreesColumns()) kept.columns.erase(table);
  run({dialect_.dropKey(*key)});
  kept.dropKey(*key);
  kept.referringKeys.erase(key->refTable);
  catalog_.putBack(std::move(kept), {key->name});
}

void SchemaEditor::createIndex(const Index& index) {
  if (findNamed(catalog_.indices(index.table), index.name)) return;
  drops::recordPartLost(index.table, 'X', index.name + " " + Join(index.fields, ","));
  if (!dialect_.allowsTwinIndex() && hasTwin(index)) return;
  const std::string what = Format("the %sindex %s", index.unique ? "unique " : "", index.name);
  checkKeyFitsTheWidths(index.table, index.fields, what);
  if (index.unique) checkValuesUniqueUnder(index.table, index.fields, what);
  const std::string statement =
      dialect_.createIndex(index, index.unique ? nullableAmong(index.table, index.fields) : Names{});
  if (const std::string row = rowRefusingAnIndex(connection_, [&] { run({statement}); }); !row.empty()) {
    refuseAtTheStep(
        RowsRefused{Format(entryTooLong, index.table, what, Join(index.fields, ", "), firstRows(index.table, row)),
                    std::string(shortenTheEntry)});
  }
}

// One that is not unique cannot stand in for one that is.
bool SchemaEditor::hasTwin(const Index& index) const {
  const auto isTwinKey = [&](const Key& key) { return key.kind != Key::Kind::Foreign && key.fields == index.fields; };
  const auto isTwin = [&](const Index& other) {
    return other.fields == index.fields && (other.unique || !index.unique);
  };
  return std::ranges::any_of(catalog_.keys(index.table), isTwinKey) ||
         std::ranges::any_of(catalog_.indices(index.table), isTwin);
}

void SchemaEditor::dropIndex(const Name& table, const Name& name) {
  if (const auto index = findNamed(catalog_.indices(table), name)) {
    drops::recordBeforePartDropped(connection_, table);
    run({dialect_.dropIndex(*index)});
  }
}

std::vector<Obstacle> SchemaEditor::keysOver(const Name& table, const Name& field, const Name& restoredAs,
                                             bool turnsNullable) const {
  const auto nullableThen = [&](const Names& fields) {
    Names nullable = nullableAmong(table, fields);
    if (turnsNullable) nullable.push_back(field);
    return nullable;
  };
  // The drop and the re-creation are written from the names as a statement reaches them: a customer's tool may have
  // made an index, a key or a column with quotes. Each obstacle keeps the catalogue's name, by which it is told apart.
  const auto reachedFields = [&](const Name& owner, Names fields) {
    for (Name& name : fields)
      name = owner == table && name == field ? restoredAs : dialect_.reachable(connection_, owner, name);
    return fields;
  };
  // What the customer gave one beyond its fields comes back with it in the same change: made again, each would be on
  // and without a comment. One of the customer's unique indices that is switched off may not be made again at all.
  refuseMisfits(switchedOffIndicesOver(table, field));
  std::map<Name, std::vector<Index>> givenMore;
  const auto givenBack = [&](const Name& owner, const Name& name, Index made) {
    if (!givenMore.contains(owner))
      connection_.AskUnannounced([&] { givenMore[owner] = dialect_.indicesGivenMore(connection_, owner); });
    const auto given = findNamed(givenMore[owner], name);
    if (!given) return Statements{};
    made.inactive = given->inactive;
    made.comment = given->comment;
    return dialect_.givenBackToIndex(made);
  };
  std::vector<Obstacle> obstacles;
  const auto addKey = [&](const Key& key) {
    if (findNamed(obstacles, key.name)) return;
    const Names nullable = key.kind == Key::Kind::Unique ? reachedFields(table, nullableThen(key.fields)) : Names{};
    const Key dropped = reachedKey(key, key.table);
    Key made = dropped;
    made.fields = reachedFields(key.table, key.fields);
    if (!key.refTable.empty()) {
      made.refTable = dialect_.reachable(connection_, key.refTable);
      made.refFields = reachedFields(key.refTable, key.refFields);
    }
    Statements restore{dialect_.addKey(made, nullable)};
    append(restore, givenBack(key.table, key.name, {made.table, made.name}));
    obstacles.push_back({key.name, {dialect_.dropKey(dropped)}, restore});
  };

  for (const Key& key : catalog_.referringKeys(table)) {
    if (contains(key.refFields, field)) addKey(key);
  }
  for (const Key& key : catalog_.keys(table)) {
    if (contains(key.fields, field)) addKey(key);
  }
  for (const Index& index : catalog_.indices(table)) {
    if (!contains(index.fields, field)) continue;
    const Index dropped = reachedIndex(index, table);
    Index made = dropped;
    made.fields = reachedFields(table, index.fields);
    const Names nullable = reachedFields(table, nullableThen(index.fields));
    Statements restore{dialect_.createIndex(made, nullable)};
    append(restore, givenBack(table, index.name, made));
    obstacles.push_back({index.name, {dialect_.dropIndex(dropped)}, restore});
  }
  return obstacles;
}

std::vector<SchemaEditor::Misfit> SchemaEditor::switchedOffIndicesOver(const Name& table, const Name& field) const {
  std::vector<Misfit> misfits;
  std::vector<Index> unique;
  for (const Index& index : catalog_.indices(table)) {
    if (index.unique && contains(index.fields, field)) unique.push_back(index);
  }
  if (unique.empty()) return misfits;
  connection_.AskUnannounced([&] {
    const std::vector<Index> given = dialect_.indicesGivenMore(connection_, table);
    for (const Index& index : unique) {
      const auto switchedOff = findNamed(given, index.name);
      if (!switchedOff || !switchedOff->inactive) continue;
      const Index written = reachedIndex(index, table);
      const auto repeating = rowsRepeating(table, index.fields, "back the unique index " + shownName(written.name));
      if (!repeating) continue;
      // The server makes each index on, and would have to hold the rows to it.
      misfits.push_back({Format("%s; it is switched off, and a change of %s.%s must drop it and make it again",
                                repeating->what, table, field),
                         dialect_.dropIndex(written),
                         "give each of those rows a value of its own there, or none (null)"});
    }
  });
  return misfits;
}

}  // namespace host

namespace host {
namespace {

/// The name that a server's duplicate-key text gives in quotes first: the index or key that refused.
std::optional<Name> refusingName(const std::string& text) {
  const std::size_t first = text.find('"');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t last = text.find('"', first + 1);
  if (last == std::string::npos || last == first + 1) return std::nullopt;
  return text.substr(first + 1, last - first - 1);
}

/// The fields of a key or an index after its name, " (A, upper(B))", an expression as the customer wrote it.
std::string overFields(const Names& fields) { return fields.empty() ? std::string() : " (" + Join(fields, ", ") + ")"; }

/// What an index is over, a part each: a column by its name, an expression as the customer wrote it where the server
/// gives it back, or told for what it is.
Names partsOf(const Dialect& dialect, TnSQLConnection& connection, const Index& index, const Name& table) {
  const auto expression = [](const Name& field) { return field.empty(); };
  Names parts;
  try {
    parts = dialect.indexParts(connection, table, index.name);
  } catch (const EDatabaseError&) {
    // Told without the expression's text.
  }
  // The server's parts are the index's key alone: a PostgreSQL index's included columns are no part of what repeats.
  if (!parts.empty() && std::ranges::none_of(parts, expression)) return parts;
  if (!index.fields.empty() && std::ranges::none_of(index.fields, expression)) return index.fields;
  parts = index.fields.empty() ? Names{Name()} : index.fields;
  for (Name& part : parts) {
    if (part.empty()) part = "an expression";
  }
  return parts;
}

}  // namespace

std::string repeatedValues(const std::string& text) {
  for (std::string line : Split(text, '\n')) {
    line = Trim(line);
    if (line.starts_with('-')) line.erase(0, 1);
    for (const std::string_view opening : {"Problematic key value is ", "Key "}) {
      if (!line.starts_with(opening)) continue;
      line.erase(0, opening.size());
      if (line.ends_with(" already exists.")) line.erase(line.size() - std::string_view(" already exists.").size());
      // An exclusion constraint's ends its sentence after the value that the row met.
      if (line.ends_with(").")) line.pop_back();
      return line;
    }
  }
  return {};
}

namespace {

/// The same columns, whatever their order, each as the catalogue holds it: a customer's "codigo" is no CODIGO.
bool sameFields(const Names& left, const Names& right) {
  if (left.size() != right.size()) return false;
  return std::ranges::all_of(left, [&](const Name& field) { return std::ranges::find(right, field) != right.end(); });
}

/// A name of the catalogue as the server holds it, which its refusals quote: PostgreSQL's catalogue gives a name that
/// was written without quotes in capitals, where the server holds it in small letters, and any other in its quotes.
std::string heldByTheServer(const TnSQLConnection& connection, const Name& name) {
  if (connection.TipoCon() != TTipoCon::PostgreSQL) return name;
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return shownName(name);
  return LowerCase(name);
}

/// The key of the row that an insert of one row of values writes, as a stop names it (": (CODIGO = 12)"), by the
/// table's primary key; empty where the statement is no such insert or leaves a column of the key out.
std::string keyOfTheRowInserted(const Catalog& catalog, const Name& table, std::string_view sql) {
  const auto row = literalInsert(sql);
  const auto key = catalog.primaryKey(table);
  if (!row || !key || key->fields.empty() || row->values.size() != row->columns.size()) return {};
  std::vector<std::string> parts;
  for (const Name& field : key->fields) {
    const auto at = std::ranges::find(row->columns, field);
    if (at == row->columns.end()) return {};
    const std::string& value = row->values[static_cast<std::size_t>(at - row->columns.begin())];
    if (value.empty()) return {};
    parts.push_back(Format("%s = %s", field, value));
  }
  return Format(": (%s)", Join(parts, ", "));
}

/// The refused statement's step went on in a transaction: what it wrote before is undone with it.
struct Refused {
  std::string sql;
  bool inTransaction = false;
};
Refused& lastRefused() {
  static Refused refused;
  return refused;
}

}  // namespace

std::string keptOfTheStep(const EDatabaseError& error) {
  const Refused& refused = lastRefused();
  if (refused.sql != error.Sql())
    return "Whatever of this step ran in a transaction with it was undone" +
           whatTheReleaseDidBefore("; ", "what was done before stays") + ".";
  return refused.inTransaction ? "Nothing of this step was kept: its transaction was undone" +
                                     whatTheReleaseDidBefore("; ", "what the release did before the step stays") + "."
                               : "This statement wrote nothing" + whatTheReleaseDidBefore() + ".";
}

void noteRefused(const EDatabaseError& error, bool inTransaction) { lastRefused() = {error.Sql(), inTransaction}; }

std::optional<std::string> concurrentChangeRefusal(const Dialect& dialect, const EDatabaseError& error) {
  const auto transaction = dialect.concurrentChangeIn(error.what());
  if (!transaction) return std::nullopt;
  const Name table = StatementScan(error.Sql()).changedTable();
  return Format(
      "another session%s has changed a row that this statement writes%s, and has not ended its transaction.\n%s Let "
      "that session commit or roll back (or end it): %s",
      transaction->empty() ? std::string() : Format(" (%s)", *transaction),
      table.empty() ? std::string() : " in " + table, keptOfTheStep(error), whatTheReleaseThenDoes("goes on"));
}

std::vector<SchemaEditor::CustomersUnique> SchemaEditor::customersUniquesOn(const Name& table) const {
  if (!catalog_.exists(ObjectKind::Table, table)) return {};
  const auto applications = drops::uniquesOfWrittenByRunning(table);
  if (!applications) return {};
  // The table's own primary key is the application's, whatever its name; so is a key that the model holds by name
  // or by its fields.
  const auto primary = catalog_.primaryKey(table);
  const auto theApplications = [&](const Name& name, const Names& fields) {
    return (primary && primary->name == name) || std::ranges::any_of(*applications, [&](const Key& key) {
             return key.name == name || sameFields(key.fields, fields);
           });
  };
  // Each is named as the server holds it, as the customer's tools show it, and over what the customer wrote. The index
  // that holds a unique key up has the key's name.
  std::vector<CustomersUnique> found;
  for (const Key& key : catalog_.keys(table)) {
    if (key.kind != Key::Kind::Unique || theApplications(key.name, key.fields)) continue;
    const Key written = reachedKey(key, table);
    found.push_back({heldByTheServer(connection_, key.name), shownName(written.name), key.fields, "unique key",
                     dialect_.dropKey(written)});
  }
  for (const Index& index : catalog_.indices(table)) {
    if (!index.unique || theApplications(index.name, index.fields)) continue;
    const std::string held = heldByTheServer(connection_, index.name);
    if (std::ranges::any_of(found, [&](const CustomersUnique& one) { return one.name == held; })) continue;
    const Index written = reachedIndex(index, table);
    found.push_back({held, shownName(written.name), partsOf(dialect_, connection_, index, table), "unique index",
                     dialect_.dropIndex(written)});
  }
  return found;
}

std::optional<SchemaEditor::CustomersUnique> SchemaEditor::customersUniqueRefusing(const EDatabaseError& error,
                                                                                   const Name& table) const {
  const auto name = refusingName(error.what());
  if (!name) return std::nullopt;
  for (CustomersUnique& unique : customersUniquesOn(table)) {
    if (unique.name == *name) return std::move(unique);
  }
  return std::nullopt;
}

std::optional<std::string> SchemaEditor::customersUniqueRefusal(const EDatabaseError& error) const {
  if (error.Kind() != neKeyViolation) return std::nullopt;
  const Name table = StatementScan(error.Sql()).changedTable();
  if (table.empty()) return std::nullopt;
  const auto refusing = customersUniqueRefusing(error, table);
  if (!refusing) return std::nullopt;
  const std::string kept = keptOfTheStep(error);
  const std::string values = repeatedValues(error.what());
  return Format(
      "the %s %s of %s%s is the customer's, not this release's, and refuses rows that this release writes there: "
      "they repeat in it%s.\n%s Drop it (%s) or make it not unique: %s",
      refusing->what, refusing->shown, table, overFields(refusing->fields), values.empty() ? "" : " " + values, kept,
      refusing->drop, whatTheReleaseThenDoes("finishes"));
}

bool refusedByTheCustomersUnique(const EDatabaseError& error, const std::map<Name, Names>& customersUniques) {
  if (error.Kind() != neKeyViolation) return false;
  const StatementScan scan(error.Sql());
  if (scan.firstWord() != "INSERT") return false;
  const auto uniques = customersUniques.find(UpperCase(scan.changedTable()));
  const auto name = refusingName(error.what());
  return uniques != customersUniques.end() && name &&
         std::ranges::find(uniques->second, *name) != uniques->second.end();
}

std::string SchemaEditor::rowsMeetingInAUnique(const EDatabaseError& error, const Name& table,
                                               const CustomersUnique& unique) const {
  const StatementScan scan(error.Sql());
  std::string rows;
  try {
    if (const auto condition = scan.updateCondition(table)) {
      if (const std::string picked = firstRows(table, *condition); !picked.empty()) rows = ": " + picked;
    }
    // Where the update writes out every column of the index, the rows that hold those values now are the ones met.
    const auto set = drops::valuesSetBy(error.Sql());
    std::vector<std::string> same;
    for (const Name& field : unique.fields) {
      const auto value = std::ranges::find_if(set, [&](const auto& one) { return SameText(one.first, field); });
      if (value == set.end() || UpperCase(Trim(value->second)) == "NULL") {
        same.clear();
        break;
      }
      same.push_back(Format("%s = %s", dialect_.reachable(connection_, table, field), value->second));
    }
    if (!same.empty()) {
      if (const std::string held = firstRows(table, Join(same, " and ")); !held.empty())
        rows +=
            Format("%s, whose new values the rows %s hold already", rows.empty() ? ": the rows it picks" : "", held);
    }
  } catch (const std::exception&) {
    // Over what the release has changed since: the server's words name the values that repeat.
  }
  if (const std::string values = repeatedValues(error.what());
      !values.empty() && rows.find(", whose") == std::string::npos)
    rows += Format("%s, where %s repeats", rows.empty() ? ":" : "", values);
  return rows;
}

std::vector<SchemaEditor::RowsRefused> SchemaEditor::copiesRefusedByTheCustomersUniques() const {
  std::vector<RowsRefused> refused;
  if (drops::recording()) return refused;
  const auto dropped = drops::droppedByRunning();
  std::map<Name, std::vector<CustomersUnique>> uniquesOf;
  std::set<std::pair<std::string, Name>> asked;
  for (const drops::WrittenFromReads& copy : drops::writtenFromReadsByRunning()) {
    // An update leaves the columns that it does not set as they are: only the rows that a copy adds are asked.
    if (!copy.askable || copy.leavesTheOthers || copy.select.empty() || copy.columns.empty()) continue;
    const Name table = UpperCase(copy.table);
    if (dropped.contains(table) || !catalog_.exists(ObjectKind::Table, table)) continue;
    const auto [found, fresh] = uniquesOf.try_emplace(table);
    if (fresh) found->second = customersUniquesOn(table);
    for (const CustomersUnique& unique : found->second) {
      if (!asked.emplace(copy.statement, unique.name).second) continue;
      // Over columns that the copy writes, each by its place there; an expression as the server writes it back, over
      // the copied rows' columns by their names as over the table's. One over a column that the copy leaves to its
      // default, or that the server does not give back, is met at the step.
      static const std::regex column(R"(^[A-Za-z_][A-Za-z0-9_$]*$|^"[^"]+"$)");
      std::vector<std::string> copied;
      std::vector<std::string> there;
      std::vector<std::string> keys;
      for (const Name& field : unique.fields) {
        const auto at = std::ranges::find_if(copy.columns, [&](const Name& one) { return SameText(one, field); });
        const bool expression = at == copy.columns.end() && field.find('(') != std::string::npos;
        if (at == copy.columns.end() && (!expression || std::regex_match(field, column))) break;
        const std::string key = Format("K%d", static_cast<int>(keys.size()));
        copied.push_back(expression ? Format("%s as %s", field, key) : Format("N.%s as %s", *at, key));
        there.push_back(Format("%s as %s", expression ? field : dialect_.reachable(connection_, table, field), key));
        keys.push_back(key);
      }
      if (keys.size() != unique.fields.size() || keys.empty()) continue;
      // A null repeats in no unique index of either server.
      std::vector<std::string> valued;
      for (const std::string& key : keys) valued.push_back(key + " is not null");
      std::vector<std::string> repeated;
      try {
        // A partial index holds the rows that meet its condition alone, which reads the copied rows' columns by their
        // names as it reads the table's.
        const std::string condition = dialect_.indexCondition(connection_, table, unique.name);
        const std::string under = condition.empty() ? std::string() : Format(" where %s", condition);
        // The rows there now meet the copy's where the release has not deleted or updated rows of the table before
        // it: else its own rows are only asked against each other.
        const std::string theRowsThere = drops::copiedAfterChangingItsTableByRunning(copy.statement)
                                             ? std::string()
                                             : Format(" union all select %s from %s%s", Join(there, ", "),
                                                      dialect_.reachable(connection_, table), under);
        const std::string question = dialect_.limitRows(
            Format("select %s, count(*) as DBMIG_VEZES from (select %s from (%s) N (%s)%s%s) A where %s group by %s "
                   "having count(*) > 1 order by %s",
                   Join(keys, ", "), Join(copied, ", "), copy.select, Join(copy.columns, ", "), under, theRowsThere,
                   Join(valued, " and "), Join(keys, ", "), Join(keys, ", ")),
            "4");
        for (const Registro& row : drops::asked(connection_, question)) {
          std::vector<std::string> values;
          for (std::size_t i = 0; i < keys.size(); ++i)
            values.push_back(Format("%s = %s", unique.fields[i], row.Fields()[i].AsString()));
          repeated.push_back(Format("(%s: %s rows)", Join(values, ", "), row["DBMIG_VEZES"].AsString()));
        }
      } catch (const EDatabaseError&) {
        // A copy that this server does not take so, or a condition over what the copy leaves out, meets the index at
        // its step.
        continue;
      }
      if (repeated.empty()) continue;
      if (repeated.size() > 3) {
        repeated.resize(3);
        repeated.back() += " and others";
      }
      const std::vector<std::string> lines = Split(Trim(copy.statement), '\n');
      constexpr std::size_t shownCharacters = 200;
      std::string first = Trim(lines.empty() ? std::string() : lines.front());
      if (CharLength(first) > shownCharacters || lines.size() > 1) first = LeftChars(first, shownCharacters) + " ...";
      refused.push_back(
          {Format("the %s %s of %s%s is the customer's, not this release's, and would refuse rows that this release "
                  "copies into %s from what this database holds: with those there now, they would repeat in it %s "
                  "(the copy: %s)",
                  unique.what, unique.shown, table, overFields(unique.fields), table, Join(repeated, ", "), first),
           Format("Drop it (%s) or make it not unique", unique.drop)});
    }
  }
  return refused;
}

std::optional<SchemaEditor::RowRefusal> SchemaEditor::refusalOfARow(const EDatabaseError& error) const {
  const StatementScan scan(error.Sql());
  const Name table = scan.changedTable();
  if (table.empty() || !catalog_.exists(ObjectKind::Table, table)) return std::nullopt;
  // A row that a unique key or index of the customer's refuses, where the release inserts it, or updates it by a
  // statement that does not go on without it: one that the release updates tolerating the duplicate stays as it was,
  // and is told so at the release's end.
  if (error.Kind() == neKeyViolation) {
    const std::string verb = scan.firstWord();
    const bool refusesTheStep =
        verb == "INSERT" || (verb == "UPDATE" && !drops::duplicatesToleratedByRunning(error.Sql()));
    const auto unique = refusesTheStep ? customersUniqueRefusing(error, table) : std::nullopt;
    if (!unique) return std::nullopt;
    RowRefusal refusal{
        Format("the %s %s of %s%s", unique->what, unique->shown, table, overFields(unique->fields)), {}, unique->drop};
    if (verb == "UPDATE") refusal.rows = rowsMeetingInAUnique(error, table, *unique);
    return refusal;
  }
  const auto refuser = dialect_.refuserOf(connection_, error.what(), table);
  if (!refuser) return std::nullopt;
  std::string what;
  std::string mend;
  if (refuser->kind == 'H' || refuser->kind == 'X') {
    // The application makes no checks and no exclusion constraints: any is the customer's.
    const std::string owner = dialect_.reachable(connection_, refuser->table);
    const std::string written = dialect_.reachableObject(connection_, refuser->table, refuser->name);
    what = Format("the %s %s of %s", refuser->kind == 'H' ? "check" : "exclusion constraint", shownName(written),
                  shownName(owner));
    mend = Format("alter table %s drop constraint %s", owner, written);
  } else if (refuser->kind == 'D') {
    // The server names the column's domain; the check may be that of a domain under it, which alone drops it.
    const std::string holding = domainHolding(refuser->table, refuser->name);
    what = holding == refuser->table
               ? Format("the check %s of the domain %s", shownName(refuser->name), shownName(refuser->table))
               : Format("the check %s of the domain %s, under the domain %s", shownName(refuser->name),
                        shownName(holding), shownName(refuser->table));
    mend = Format("alter domain %s drop constraint %s", holding, refuser->name);
  } else if (refuser->kind == 'C') {
    // A column's own type refuses nothing that its NOT NULL does not say: only a domain's check is the customer's.
    const auto domain = dialect_.domainOf(connection_, refuser->table, refuser->name);
    if (!domain) return std::nullopt;
    // Where the server refused a null, it is the domain's NOT NULL that did: the application's column takes null.
    const bool null = dialect_.nullRefusedIn(error.what()).has_value();
    // One that the checks of the customer's columns name already, with the rows and the same statement, is told there.
    if (null && nullRefusedByTheCustomersColumn(refuser->table, refuser->name)) return std::nullopt;
    what = Format("the %s of the domain %s, the type of %s.%s", null ? "NOT NULL" : "check", *domain, refuser->table,
                  refuser->name);
    mend = null ? Format("alter domain %s drop not null", domainHolding(*domain, std::nullopt))
                : Format("alter domain %s drop constraint", *domain);
  } else {
    if (drops::theApplicationsOn(refuser->table).triggers.contains(UpperCase(refuser->name))) return std::nullopt;
    const std::string owner = dialect_.reachable(connection_, refuser->table);
    const std::string written = dialect_.reachableObject(connection_, refuser->table, refuser->name);
    const drops::TriggerDrop drop = drops::customersTriggerDrop(connection_, owner, written);
    what = Format("the trigger %s of %s%s", shownName(written), shownName(owner), drop.note);
    mend = Join(drop.drop, "; ");
  }
  // The row that an insert writes, by its key; the rows that an update or a delete picks, by their key, where its
  // condition can be asked again. An exclusion constraint's refusal names besides the values that met, the row's and
  // the one that it met.
  std::string rows;
  if (scan.firstWord() == "INSERT") rows = keyOfTheRowInserted(catalog_, table, error.Sql());
  // An insert of what a select reads writes many rows: those refused, each tried alone and undone, but where a
  // trigger of the customer's would keep what it writes of a try.
  if (scan.firstWord() == "INSERT" && rows.empty() && !connection_.InTransaction() &&
      !customersTriggersWriteOutsideTheTransaction(table)) {
    try {
      rows = rowsOfAnInsertRefusedAlone(error.Sql(), table);
    } catch (const std::exception&) {
      // The statement, shown below, says which rows.
    }
  }
  if (refuser->kind == 'X') {
    if (const std::string values = repeatedValues(error.what()); !values.empty())
      rows = rows.empty() ? ": " + values : Format("%s, where %s", rows, values);
  }
  // The rows that an update refuses, each tried alone and undone where nothing of the customer's keeps a try; else
  // the first that it picks, said to be so.
  const std::optional<std::string> condition =
      scan.firstWord() == "DELETE" ? scan.deleteCondition(table) : scan.updateCondition(table);
  if (condition && scan.firstWord() == "UPDATE" && !connection_.InTransaction() &&
      !customersTriggersWriteOutsideTheTransaction(table)) {
    try {
      rows = rowsOfAnUpdateRefusedAlone(error.Sql(), table, *condition);
    } catch (const std::exception&) {
      // Those that it picks are named below.
    }
  }
  if (condition && rows.empty()) {
    try {
      // A statement that picks one row was refused at that row.
      if (const std::string picked = firstRows(table, *condition); !picked.empty())
        rows =
            drops::rowsCounted(connection_, dialect_.reachable(connection_, table), *condition) == "1"
                ? ": " + picked
                : Format(", among the rows that it %s: %s", scan.firstWord() == "DELETE" ? "deletes" : "picks", picked);
    } catch (const std::exception&) {
      // Over what the release has changed since: the statement, shown below, says which rows.
    }
  }
  return RowRefusal{what, rows, mend};
}

std::optional<std::string> SchemaEditor::customersRefusalOfARow(const EDatabaseError& error) const {
  const auto refusal = refusalOfARow(error);
  if (!refusal) return std::nullopt;
  const std::string kept = keptOfTheStep(error);
  return Format(
      "%s is the customer's, not this release's, and refused a row that this release writes to %s%s.\n%s Drop it "
      "(%s), or change it to take the release's values: %s",
      refusal->what, StatementScan(error.Sql()).changedTable(), refusal->rows, kept, refusal->mend,
      whatTheReleaseThenDoes("finishes"));
}

}  // namespace host
