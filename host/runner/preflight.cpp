#include "runner/preflight.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <thread>
#include <utility>

#include "conversion/codes_taken.h"
#include "conversion/customers_triggers.h"
#include "conversion/drops.h"
#include "conversion/fit.h"
#include "conversion/kept_out.h"
#include "conversion/moments_moved.h"
#include "conversion/rows_shown.h"
#include "conversion/schema_editor.h"
#include "conversion/stop_words.h"
#include "conversion/table_sums.h"
#include "data/catalog.h"
#include "data/escapes.h"
#include "data/statement.h"
#include "data/transaction.h"
#include "host/filters.h"
#include "host/new_codes.h"
#include "host/notices.h"
#include "host/safety.h"
#include "host/server_made.h"
#include "host/sql.h"
#include "host/text.h"
#include "platform/iso_text.h"
#include "runner/database_objects.h"
#include "runner/row_security.h"
#include "runner/start_checks.h"
#include "servers/firebird/copy.h"

namespace host {
namespace {

using namespace std::chrono_literals;

/// How long a wait for a lock goes on before it is shown.
constexpr auto patience = 5s;

std::vector<std::string> described(const TnClientDataSet& sessions) {
  const auto shown = [](const Variant& value) {
    std::string text = value.IsNull() ? std::string() : Trim(value.AsString());
    return text.empty() ? std::string("unknown") : text;
  };
  std::vector<std::string> lines;
  for (const Registro& session : sessions) {
    lines.push_back(Format("process %s, user %s, address %s, program %s", shown(session["PROCESS_ID"]),
                           shown(session["USER_NAME"]), shown(session["CLIENT_ADDRESS"]), shown(session["PROGRAM"])));
  }
  return lines;
}

std::string listed(const std::vector<std::string>& lines) { return "\n  " + Join(lines, "\n  "); }

/// An error's text with those of the errors that it wraps.
std::string wholeText(const std::exception& error) {
  std::string text = error.what();
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& cause) {
    text += '\n' + wholeText(cause);
  } catch (...) {
  }
  return text;
}

/// The first rows of `table` that `where` picks, each by its primary key ("(K = 1), (K = 2)"), and "..." where there
/// are more.
std::string keysOfRows(TnSQLConnection& connection, const Name& table, const Key& primary, const std::string& where) {
  const Dialect& dialect = connection.Dialect();
  Names keyFields;
  for (const Name& field : primary.fields) keyFields.push_back(dialect.reachable(connection, table, field));
  constexpr int named = 3;
  const std::string select = Format("select %s from %s where %s order by %0:s", Join(keyFields, ", "),
                                    dialect.reachable(connection, table), where);
  std::vector<std::string> keys;
  for (const Registro& row : drops::asked(connection, dialect.limitRows(select, std::to_string(named + 1)))) {
    if (std::ssize(keys) == named) {
      keys.emplace_back("...");
      break;
    }
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < primary.fields.size(); ++i)
      parts.push_back(Format("%s = %s", primary.fields[i], WithControlsShown(row.Fields()[i].AsString())));
    keys.push_back("(" + Join(parts, ", ") + ")");
  }
  return Join(keys, ", ");
}

/// The rows of `table` whose values repeat under the unique `key`, a few of them, each with its value and the primary
/// keys of its rows; empty where none repeats. A row with a null in the key repeats nothing.
std::string repeatedUnder(TnSQLConnection& connection, const Catalog& catalog, const Key& key) {
  const Dialect& dialect = connection.Dialect();
  const std::string table = dialect.reachable(connection, key.table);
  Names fields;
  Names filled;
  for (const Name& field : key.fields) {
    fields.push_back(dialect.reachable(connection, key.table, field));
    filled.push_back(fields.back() + " is not null");
  }
  constexpr int named = 3;
  const std::string repeats =
      Format("select %0:s, count(*) as N from %1:s where %2:s group by %0:s having count(*) > 1 order by %0:s",
             Join(fields, ", "), table, Join(filled, " and "));
  const auto primary = catalog.primaryKey(key.table);
  std::vector<std::string> told;
  int count = 0;
  for (const Registro& row : connection.Query(dialect.limitRows(repeats, std::to_string(named + 1)))) {
    if (++count > named) break;
    std::vector<std::string> values;
    std::vector<std::string> same;
    for (std::size_t i = 0; i < key.fields.size(); ++i) {
      const Variant& value = row.Fields()[i];
      values.push_back(Format("%s = %s", key.fields[i], value.AsString()));
      same.push_back(Format("%s = %s", fields[i], ValorParaSQL(value)));
    }
    std::string rows = Format("(%s) in %s rows", Join(values, ", "), row["N"].AsString());
    if (primary) rows += ": " + keysOfRows(connection, key.table, *primary, Join(same, " and "));
    told.push_back(rows);
  }
  if (told.empty()) return {};
  return Join(told, "; ") + (count > named ? "; and other values that repeat" : "");
}

/// The space in which a server keeps a kind of name: on Firebird tables and views share one, and indices and
/// constraints another; on PostgreSQL tables, views, sequences, indices and the indices of primary and unique keys
/// share one, and each table has one for its other constraints and one for its triggers.
std::string spaceOf(char kind, const Name& table, bool onPostgreSQL) {
  switch (kind) {
    case 'T':
    case 'V': return "relation";
    case 'S': return onPostgreSQL ? "relation" : "sequence";
    case 'I':
    case 'U': return onPostgreSQL ? "relation" : "index";
    case 'R': return onPostgreSQL ? "trigger " + table : "trigger";
    default: return onPostgreSQL ? "constraint " + table : "index";
  }
}

std::string kindName(char kind) {
  switch (kind) {
    case 'T': return "table";
    case 'V': return "view";
    case 'S': return "sequence";
    case 'I': return "index";
    case 'H': return "check";
    case 'R': return "trigger";
    default: return "key";
  }
}

/// A table's name as a statement writes it, as the catalogue's lists hold it: in capitals where a bare name reaches
/// it (one in quotes only for a word that the server reserves), otherwise as it is written, in its quotes.
Name heldAs(const std::string& written) {
  const std::string shown = shownName(written);
  const bool bare = !shown.empty() && ((shown[0] >= 'a' && shown[0] <= 'z') || shown[0] == '_') &&
                    shown.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_$") == std::string::npos;
  return bare ? UpperCase(shown) : written;
}

/// What the release's updates and deletes would meet in the customer's publications: a table published so that has
/// no replica identity, and a table that the release makes without a key under a publication of every table. Each
/// names the publication and the tables, with the statements that let the release through and those that undo them.
void publicationsMeetingTheRelease(TnSQLConnection& connection, std::vector<std::string>& stops) {
  const auto publications = connection.Dialect().publicationsOfChanges(connection);
  if (publications.empty()) return;
  const auto changed = drops::rowsChangedByRunning();
  // What the release does to a table reaches the tables that inherit from it.
  std::map<Name, Name> parentOf;
  for (const auto& [parent, children] : connection.Dialect().tablesInheriting(connection)) {
    for (const Obstacle& child : children) parentOf.try_emplace(heldAs(child.name), parent);
  }
  const auto changesOf = [&](const Name& table) {
    const auto found = changed.find(table);
    return found == changed.end() ? std::string() : found->second;
  };
  const auto does = [](const std::string& how, const Dialect::Publication& publication) {
    // The tables that the release makes tell a delete by 'd'.
    const bool deletes = how.find_first_of("*wad") != std::string::npos;
    const bool updates = how.find('u') != std::string::npos;
    std::vector<std::string> done;
    if (updates && publication.updates) done.emplace_back("updates");
    if (deletes && publication.deletes) done.emplace_back("deletes");
    return done;
  };
  // Each table once, with every publication that publishes its changes.
  struct Unidentified {
    std::string what;
    std::vector<std::string> done;
    Names by;
    std::string give;
    std::string undo;
  };
  // A table whose primary key the release drops has no identity from then on, until it makes another: its changes
  // meanwhile, which the model may not see where the release writes row by row, are taken for its updates and deletes.
  std::set<Name> keyDropped;
  const Catalog catalog(connection);
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    if (parts.keys.empty() || !catalog.exists(ObjectKind::Table, table)) continue;
    const auto primary = catalog.primaryKey(table);
    // Without one, a run that was cut off may have dropped it already.
    if (!primary) keyDropped.insert(UpperCase(table));
    if (!primary) continue;
    const std::set<Name> fields(primary->fields.begin(), primary->fields.end());
    for (const std::string& key : parts.keys) {
      const auto dropped = Split(key, ',');
      if (std::set<Name>(dropped.begin(), dropped.end()) == fields) keyDropped.insert(UpperCase(table));
    }
  }
  std::map<Name, Unidentified> unidentified;
  for (const Dialect::Publication& publication : publications) {
    for (const Dialect::Publication::Table& table : publication.tables) {
      const auto parent = parentOf.find(table.name);
      const Name& reached = parent == parentOf.end() ? table.name : parent->second;
      const bool losesItsKey = (table.byPrimaryKey || !table.identified) && keyDropped.contains(table.name);
      if (table.identified && !losesItsKey) continue;
      const std::vector<std::string> done = losesItsKey
                                                ? std::vector<std::string>{"may update or delete while it has none"}
                                                : does(changesOf(reached), publication);
      if (done.empty()) continue;
      Unidentified& one = unidentified[table.name];
      if (losesItsKey) {
        one.what = table.name + ", whose primary key this release drops,";
      } else {
        one.what =
            reached == table.name ? table.name + "," : Format("%s, which inherits from %s,", table.name, reached);
      }
      for (const std::string& change : done) {
        if (!contains(one.done, change)) one.done.push_back(change);
      }
      one.by.push_back(publication.name);
      one.give = table.give;
      one.undo = table.undo;
    }
  }
  if (!unidentified.empty()) {
    std::vector<std::string> met;
    Statements give;
    Statements undo;
    for (const auto& [table, one] : unidentified) {
      met.push_back(
          Format("%s whose rows it %s (published by %s)", one.what, Join(one.done, " and "), Join(one.by, ", ")));
      give.push_back(one.give);
      undo.push_back(one.undo);
    }
    stops.push_back(Format(
        "publications of the customer's publish the changes of tables that have nothing to tell their rows apart by (no "
        "replica identity), and this release changes them: %s. The server would refuse its first such change, midway. "
        "Give them one for the upgrade (%s); after it you may take it away again (%s)",
        Join(met, "; "), Join(give, "; "), Join(undo, "; ")));
  }
  // A table that the release makes without a key, under a publication of every table, is told apart by all its
  // columns as it is made, and meets no refusal.
}

/// The key columns of a table that the running release drops, which the customer made wider than the release found
/// them, and the rows whose values there are longer than that: the release carries a key's values through tables of
/// its own at its own width (a table of transit, the tables that refer to the one made anew), and the first such row
/// would stop it midway. The table made anew keeps the customer's width where every value fits the release's.
void keysWiderThanTheRelease(TnSQLConnection& connection, const Catalog& catalog, std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  for (const auto& [table, expected] : drops::droppedByRunning()) {
    if (expected.typed.empty() || !catalog.exists(ObjectKind::Table, table)) continue;
    const auto key = catalog.primaryKey(table);
    if (!key) continue;
    const auto columns = catalog.columns(table);
    for (const Name& field : key->fields) {
      const auto found = expected.typed.find(UpperCase(field));
      const auto theirs = findNamed(columns, field);
      if (found == expected.typed.end() || !theirs || !isText(found->second) || !isText(theirs->type)) continue;
      const int width = found->second.size;
      if (width == 0 || (theirs->type.size != 0 && theirs->type.size <= width)) continue;
      Names keyFields;
      for (const Name& each : key->fields) keyFields.push_back(dialect.reachable(connection, table, each));
      const std::string column = dialect.reachable(connection, table, field);
      constexpr int named = 3;
      std::vector<std::string> rows;
      int longer = 0;
      const auto at = static_cast<std::size_t>(std::ranges::find(key->fields, field) - key->fields.begin());
      for (const Registro& row :
           connection.Query(Format("select %s from %s where %s is not null order by %0:s", Join(keyFields, ", "),
                                   dialect.reachable(connection, table), column))) {
        // A fixed-width text is padded to the customer's width with blanks, which go with a copy into a narrower one.
        std::string value = row.Fields()[at].AsString();
        if (theirs->type.type == TFieldType::Char) value.erase(value.find_last_not_of(' ') + 1);
        if (CharLength(value) <= static_cast<std::size_t>(width)) continue;
        if (++longer > named) continue;
        std::vector<std::string> values;
        for (std::size_t i = 0; i < key->fields.size(); ++i)
          values.push_back(Format("%s = %s", key->fields[i], row.Fields()[i].AsString()));
        rows.push_back("(" + Join(values, ", ") + ")");
      }
      if (longer == 0) continue;
      if (longer > named) rows.push_back(Format("and %d more", longer - named));
      stops.push_back(
          Format("the column %s.%s, of the table's key, which this release drops and makes anew, is %s, wider than "
                 "the application's %s, and this release carries the key's values through tables of its own at that "
                 "width: %d row(s) hold a longer value, which would stop it midway: %s. Shorten those values to %d "
                 "characters (or keep those rows elsewhere and delete them)",
                 table, field, dialect.typeName(theirs->type), dialect.typeName(found->second), longer,
                 Join(rows, ", "), width));
    }
  }
}

/// Whether the table has the index already, or one over the same fields, which holds the same entries.
bool hasIndexAlike(const Catalog& catalog, const Name& table, const drops::Parts::IndexMade& index) {
  const std::set<Name> fields(index.fields.begin(), index.fields.end());
  const auto alike = [&](const Name& name, const Names& over) {
    return SameText(name, index.name) || std::set<Name>(over.begin(), over.end()) == fields;
  };
  return std::ranges::any_of(catalog.indices(table),
                             [&](const Index& other) { return alike(other.name, other.fields); }) ||
         std::ranges::any_of(catalog.keys(table), [&](const Key& key) {
           return key.kind != Key::Kind::Foreign && alike(key.name, key.fields);
         });
}

/// The rows of `table` that the server would refuse an index over `fields` for, their entries being more than it takes
/// (`largest` bytes): the one that it refused and those that hold more than that, a few by their key, or their count
/// where the table has none. Empty where it takes them all. The server is asked only where a row holds more than half
/// of that, and it is asked by making the index within a transaction that is rolled back.
std::string rowsTooLongForAnIndex(TnSQLConnection& connection, const Catalog& catalog, const Name& table,
                                  const Names& fields, int largest) {
  const Dialect& dialect = connection.Dialect();
  const auto columns = catalog.columns(table);
  Names reached;
  std::vector<std::string> bytes;
  // A number or a date takes no more than this.
  constexpr int fixedBytes = 8;
  int fixed = 0;
  for (const Name& field : fields) {
    reached.push_back(dialect.reachable(connection, table, field));
    const auto column = findNamed(columns, field);
    if (column && (isText(column->type) || column->type == Clob || column->type == Blob)) {
      bytes.push_back(Format("coalesce(octet_length(%s), 0)", reached.back()));
    } else {
      fixed += fixedBytes;
    }
  }
  if (bytes.empty()) return {};
  const std::string held = Format("%s + %d", Join(bytes, " + "), fixed);
  const std::string written = dialect.reachable(connection, table);
  if (drops::asked(connection,
                   dialect.limitRows(Format("select 1 as X from %s where %s > %d", written, held, largest / 2), "1"))
          .IsEmpty())
    return {};
  std::string refused;
  connection.AskUnannounced([&] {
    connection.StartTransaction();
    try {
      connection.ExecuteDirect(dialect.createIndex({written, "DBMIG_PROVA_INDICE", reached}, {}));
      connection.SendHeld();
    } catch (const EDatabaseError& error) {
      refused = dialect.rowOfAnIndexEntryTooLong(error);
      if (refused.empty()) {
        connection.RollBack();
        throw;
      }
    }
    connection.RollBack();
    // The trial's refusal is answered here, and is no failure for the release to be reported by.
    static_cast<void>(takeFailureMetAtRollBack());
  });
  if (refused.empty()) return {};
  const std::string picked = Format("%s or %s > %d", refused, held, largest);
  // Named by their key, and never by the values, which are long.
  const auto primary = catalog.primaryKey(table);
  if (!primary) return drops::rowsCounted(connection, written, picked) + " row(s)";
  return keysOfRows(connection, table, *primary, picked);
}

/// The indices and unique keys that the running release makes over the customer's columns as it finds them, and that
/// the server would refuse: on a server that limits a key by the declared widths, at the widths that the customer gave
/// the columns; on one that limits it by what the rows hold, where the release makes it before it changes them, over
/// the rows there now. Each is named with what to do, before the release's first change.
void indicesTooLongForTheServer(TnSQLConnection& connection, const Catalog& catalog, std::vector<std::string>& stops) {
  const int largest = connection.Dialect().largestIndexEntry(connection);
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    if (parts.indicesMade.empty() || !catalog.exists(ObjectKind::Table, table)) continue;
    const auto columns = catalog.columns(table);
    for (const drops::Parts::IndexMade& index : parts.indicesMade) {
      if (hasIndexAlike(catalog, table, index) ||
          !std::ranges::all_of(index.fields, [&](const Name& field) { return findNamed(columns, field).has_value(); }))
        continue;
      if (const auto widths = keyTooLongAtTheWidths(connection, table, columns, index.fields); !widths.empty()) {
        stops.push_back(
            Format("this release makes the index %s on %s over %s, whose key would be too long for the server at the "
                   "widths that the columns have (%s). Make %s narrower, with values that fit, so that the key fits",
                   index.name, table, Join(index.fields, ", "), Join(widths, ", "),
                   widths.size() == 1 ? "the column" : "the widest of them"));
        continue;
      }
      if (largest == 0 || !index.rowsAsFound) continue;
      if (const std::string rows = rowsTooLongForAnIndex(connection, catalog, table, index.fields, largest);
          !rows.empty()) {
        stops.push_back(Format(
            "this release makes the index %s on %s over %s, and rows hold more there than the server takes in an "
            "index (%d bytes): %s. Shorten their values there (or keep those rows elsewhere and delete them)",
            index.name, table, Join(index.fields, ", "), largest, rows));
      }
    }
  }
}

/// The customer's triggers whose code may refuse, raising an error of its own, rows that the running release writes by
/// a statement that no try before its first change runs: the fill of a column that it adds, an update that does not
/// give values written out or whose table's triggers keep it from being tried, a delete, and an insert of rows known
/// only at its step. The release would stop at that statement midway, after its changes before it. Each trigger is
/// named where its refusal meets rows there: those that its code's conditions pick among the rows that the statement
/// picks, asked of the table where both can be asked, and every row that the statement may write where not. At an
/// insert, whose rows are not there to be asked, only a trigger that refuses every row is named. Each trigger of the
/// release's tables is named, so that one stop tells them all.
void customersTriggersRefusingUntriedChanges(TnSQLConnection& connection, const Catalog& catalog,
                                             std::vector<std::string>& stops) {
  if (drops::recording()) return;
  const Dialect& dialect = connection.Dialect();
  const SchemaEditor editor(connection);
  const auto dropped = drops::droppedByRunning();
  const auto changed = drops::rowsChangedByRunning();
  const auto literal = drops::literalUpdatesOfRunning();
  const auto parts = drops::partsDroppedByRunning();
  const auto written = drops::writtenByRunning();
  const std::set<Name> inserted = drops::insertedIntoByRunning();
  std::set<Name> tables = inserted;
  for (const auto& [table, how] : changed) tables.insert(table);
  const auto editors = drops::editorUpdatesOfRunning();
  for (const auto& [table, updates] : editors) tables.insert(table);
  const auto anyOf = [](const std::vector<std::string>& conditions) -> std::optional<std::string> {
    if (conditions.empty() || contains(conditions, std::string())) return std::nullopt;
    return conditions.size() == 1 ? conditions.front() : "(" + Join(conditions, ") or (") + ")";
  };
  for (const Name& table : tables) {
    // A table that the release drops goes with the customer's triggers.
    if (dropped.contains(table) || !catalog.exists(ObjectKind::Table, table)) continue;
    std::vector<Trigger> theirs = customersTriggersOn(connection, catalog, table);
    // The triggers that the release writes there are the application's as well.
    if (const auto ours = written.find(table); ours != written.end())
      std::erase_if(theirs, [&](const Trigger& trigger) { return ours->second.triggers.contains(trigger.name); });
    if (theirs.empty()) continue;
    // What the release does there that no try runs, with the rows that it picks (none: any) and how a stop tells it.
    struct Untried {
      TriggerCode::RowChange change;
      std::optional<std::string> picked;
      std::string told;
    };
    std::vector<Untried> untried;
    const auto columns = catalog.columns(table);
    std::set<Name> columnNames;
    for (const Column& column : columns) columnNames.insert(UpperCase(column.name));
    const std::string reached = dialect.reachable(connection, table);
    // The columns that the release adds there and that the table has not yet: a statement that names one cannot be
    // tried before the release.
    std::set<Name> toBeAdded;
    if (const auto part = parts.find(table); part != parts.end()) {
      for (const auto& [column, type] : part->second.added) {
        if (!columnNames.contains(UpperCase(column))) toBeAdded.insert(UpperCase(column));
      }
    }
    const auto namesOneToBeAdded = [&](const StatementScan& scan) {
      bool names = false;
      scan.forEachWord([&](const std::string& word) { names = names || toBeAdded.contains(UpperCase(word)); });
      return names;
    };
    // An update of one statement: the columns that it sets, the value that it gives one that it sets alone, and the
    // rows that it picks.
    const auto oneUpdate = [&](const std::string& sql) {
      const StatementScan scan(sql);
      Untried one{{'u', {}, {}, columnNames}, scan.updateCondition(table), {}};
      const auto set = scan.columnsSet(table);
      if (!set || set->empty()) one.change.written.insert("*");
      for (const std::string& column : set.value_or(std::vector<std::string>{}))
        one.change.written.insert(UpperCase(column));
      // The value: what stands between the first `=` and the WHERE of its condition.
      const auto equals = sql.find('=');
      const auto where = one.picked ? UpperCase(sql).rfind(" WHERE ") : std::string::npos;
      if (set && set->size() == 1 && equals != std::string::npos) {
        const std::string value =
            Trim(sql.substr(equals + 1, (where == std::string::npos ? sql.size() : where) - equals - 1));
        if (!value.empty() && !namesOneToBeAdded(StatementScan(value)))
          one.change.givenAs[UpperCase(set->front())] = value;
      }
      // A condition over a column that is not there yet picks every row: it has none as the column is made.
      if (one.picked && namesOneToBeAdded(StatementScan(*one.picked))) one.picked.reset();
      const bool adds = std::ranges::all_of(one.change.written, [&](const Name& column) {
        return toBeAdded.contains(column) || (parts.contains(table) && parts.at(table).added.contains(column));
      });
      one.told = Format(adds ? "fills the column %s that it adds" : "updates %s of them",
                        Join(std::vector<std::string>(one.change.written.begin(), one.change.written.end()), ", "));
      return one;
    };
    if (editors.contains(table)) {
      // A copy into a column of the editor's own runs with every trigger of the table switched off.
      for (const std::string& sql : editors.at(table)) {
        Untried one = oneUpdate(sql);
        if (std::ranges::any_of(one.change.written, [](const Name& column) { return !column.starts_with("DBMIG_"); }))
          untried.push_back(std::move(one));
      }
    }
    const auto how = changed.find(table);
    const std::string changes = how == changed.end() ? std::string() : how->second;
    if (changes.find('u') != std::string::npos) {
      // An update with values written out and a condition that can be asked is tried already, but not on a table
      // whose triggers write where an undone try does not reach, nor one that names a column that the release adds.
      const bool triesSkipped = editor.customersTriggersWriteOutsideTheTransaction(table);
      const std::set<Name> updated = drops::updatedByRunning(table);
      const std::vector<std::string> conditions = drops::updateConditionsOfRunning(table);
      std::set<Name> setLiterally;
      std::vector<std::string> literalConditions;
      if (const auto found = literal.find(table); found != literal.end()) {
        for (const std::string& sql : found->second) {
          const StatementScan scan(sql);
          if (triesSkipped || namesOneToBeAdded(scan)) {
            untried.push_back(oneUpdate(sql));
            continue;
          }
          for (const std::string& column : scan.columnsSet(table).value_or(std::vector<std::string>{}))
            setLiterally.insert(UpperCase(column));
          if (const auto condition = scan.updateCondition(table)) literalConditions.push_back(Trim(*condition));
        }
      }
      // The others, each of which is no update with values written out.
      const bool othersTried = !conditions.empty() && std::ranges::all_of(updated, [&](const Name& column) {
        return setLiterally.contains(column);
      }) && std::ranges::all_of(conditions, [&](const std::string& condition) {
        return contains(literalConditions, Trim(condition));
      });
      if (!othersTried && !triesSkipped)
        untried.push_back({{'u', updated, {}, columnNames}, anyOf(conditions), "updates them"});
    }
    if (changes.find_first_of("*wa") != std::string::npos) {
      const bool asked = changes.find('*') == std::string::npos && changes.find('a') == std::string::npos;
      untried.push_back({{'d', {}, {}, columnNames},
                         asked ? anyOf(drops::deleteConditionsOfRunning(table)) : std::nullopt,
                         "deletes them"});
    }
    // Rows that it inserts there known only at their step: what a trigger before each does to them is read back at
    // the step, and only one that refuses every row is named here.
    const bool insertsAtTheStep = inserted.contains(table) && !SchemaEditor::insertsTriedBeforeTheReleaseOn(table);
    if (insertsAtTheStep) untried.push_back({{'i', {}, {}, columnNames}, std::nullopt, "inserts rows there"});
    if (untried.empty()) continue;
    std::optional<TriggerCode::Routines> routines;
    const TriggerCode code = editor.customersTriggerCode(table, routines);
    const auto primary = catalog.primaryKey(table);
    for (const Trigger& trigger : theirs) {
      const std::optional<std::string> triggersCode = dialect.triggerCode(connection, table, trigger.name);
      // One whose code cannot be read is judged as code that may do anything, where the release's rows meet it.
      if (!triggersCode) continue;
      const Dialect::TriggerFiring firing = dialect.triggerFiring(connection, table, trigger.name);
      std::vector<std::string> met;
      for (const Untried& one : untried) {
        const TriggerCode::RowChange& change = one.change;
        if (!dialect.triggerRunsAt(connection, table, trigger.name, change.event)) continue;
        // One made to run at updates of some columns only runs at one that sets one of them.
        if (change.event == 'u' && firing.updateOf && !change.written.contains("*") &&
            std::ranges::none_of(change.written, [&](const Name& column) { return firing.updateOf->contains(column); }))
          continue;
        const auto refusal = code.mayRefuse(triggersCode, change);
        if (!refusal) continue;
        if (change.event == 'i') {
          if (refusal->always) met.push_back(one.told + ", and its code raises an error at each of them");
          continue;
        }
        // The rows that both pick; every row that the statement picks where the code's conditions cannot be asked.
        std::vector<std::string> where;
        if (one.picked) where.push_back("(" + *one.picked + ")");
        std::optional<std::string> count;
        bool byTheCode = false;
        if (refusal->rows) {
          try {
            std::vector<std::string> both = where;
            both.push_back("(" + *refusal->rows + ")");
            count = drops::rowsCounted(connection, reached, Join(both, " and "));
            where = both;
            byTheCode = true;
          } catch (const std::exception&) {
            // A condition that the server cannot ask outside the code: every row that the statement picks counts.
          }
        }
        if (!count) {
          try {
            count = drops::rowsCounted(connection, reached, where.empty() ? "1 = 1" : Join(where, " and "));
          } catch (const std::exception&) {
            count = std::string("some");
          }
        }
        if (count == "0") continue;
        std::string keys;
        if (primary && count != "some") {
          try {
            keys = ": " + keysOfRows(connection, table, *primary, where.empty() ? "1 = 1" : Join(where, " and "));
          } catch (const std::exception&) {
            // The count says enough.
          }
        }
        met.push_back(
            byTheCode ? Format("%s, and its code raises an error at %s of those rows%s", one.told, *count, keys)
            : count != "some"
                ? Format("%s, and its code may raise an error at any of those %s rows%s", one.told, *count, keys)
                : Format("%s, and its code may raise an error at any of them", one.told));
      }
      if (met.empty()) continue;
      const std::string name = dialect.reachableObject(connection, table, trigger.name);
      const drops::TriggerDrop drop = drops::customersTriggerDrop(connection, reached, name);
      stops.push_back(Format(
          "the trigger %s on %s is the customer's, not this release's, and would meet what this release does there by "
          "statements that cannot be tried before it: it %s. The release would stop there midway, after its changes "
          "before it. For the upgrade, drop it (%s)%s, or switch it off (%s) and on "
          "again after it (%s); or change it to let the release's changes through",
          shownName(name), table, Join(met, "; it "), Join(drop.drop, "; "), drop.note,
          dialect.switchTrigger(reached, name, false), dialect.switchTrigger(reached, name, true)));
    }
  }
}

/// Where the upgrade keeps a log, what takes the whole of a refusal that a stop quotes in part.
std::function<void(const std::string&)>& wholeWordsLog() {
  static std::function<void(const std::string&)> log;
  return log;
}

/// The server's first line of a refusal; for a Firebird exception, which says only its number there, also its name
/// and its text, from the lines after. A customer's trigger may raise a text of pages, and a check's expression may
/// run as long: the stop quotes its beginning, and the log keeps the whole.
std::string serversWords(const std::string& refusal) {
  static const std::regex numbered(R"(exception \d+)", std::regex::icase);
  constexpr std::size_t shown = 300;
  std::vector<std::string> lines = Split(refusal, '\n');
  for (std::string& line : lines) {
    line = Trim(line);
    if (line.starts_with('-')) line = Trim(line.substr(1));
  }
  std::string words = lines.empty() ? std::string() : lines.front();
  if (lines.size() >= 3 && std::regex_match(lines[0], numbered))
    words = Format("%s %s: %s", lines[0], lines[1], lines[2]);
  if (CharLength(words) <= shown) return words;
  const auto& log = wholeWordsLog();
  if (log) log(refusal);
  return Format("%s... (%d characters in all; %s)", LeftChars(words, shown), static_cast<int>(CharLength(words)),
                log ? "the whole is in the log" : "upgrade with --log FILE to keep the whole");
}

/// The rows that the running release inserts with their values written out into a table that is there before it, as
/// an insert that tries them writes them: each only where all its columns are there, and where what the release found
/// empty or looked for in vain before inserting it still is so, so that the release would insert it. The key, as a
/// stop names the row, goes with each.
struct LiteralInsert {
  Name table;
  std::string sql;
  std::string key;
  drops::RowInserted row;
};
/// `untried` gets each table into which the release inserts a row that cannot be tried so, its columns not all there.
std::vector<LiteralInsert> literalInsertsOfRunning(TnSQLConnection& connection, const Catalog& catalog,
                                                   std::set<Name>& untried) {
  std::vector<LiteralInsert> inserts;
  const Dialect& dialect = connection.Dialect();
  std::map<Name, std::optional<std::vector<Column>>> columnsOf;
  drops::InsertedHere insertedHere(connection, catalog);
  std::vector<drops::RowInserted> rows = drops::rowsInsertedByRunning();
  // The rows that it inserts unless a row is there already, each under the table's key as the tries read it back: one
  // without a value for each of the key's columns cannot be read back, nor can the trigger's change to it be told.
  for (drops::RowInserted row : drops::rowsInsertedUnlessFoundByRunning()) {
    const auto key = catalog.exists(ObjectKind::Table, row.table) ? catalog.primaryKey(row.table) : std::nullopt;
    drops::RowInserted keyed = row;
    keyed.columns.clear();
    keyed.values.clear();
    for (const Name& field : key ? key->fields : Names{}) {
      const auto at =
          std::ranges::find_if(row.columns, [&](const Name& one) { return UpperCase(one) == UpperCase(field); });
      if (at == row.columns.end() ||
          UpperCase(row.values[static_cast<std::size_t>(at - row.columns.begin())]) == "NULL")
        break;
      keyed.columns.push_back(*at);
      keyed.values.push_back(row.values[static_cast<std::size_t>(at - row.columns.begin())]);
    }
    if (!key || keyed.columns.size() != key->fields.size()) {
      if (insertedHere(row)) untried.insert(UpperCase(row.table));
      continue;
    }
    keyed.keyColumns = key->fields.size();
    for (std::size_t i = 0; i < row.columns.size(); ++i) {
      if (contains(keyed.columns, row.columns[i])) continue;
      keyed.columns.push_back(row.columns[i]);
      keyed.values.push_back(row.values[i]);
    }
    rows.push_back(std::move(keyed));
  }
  for (const drops::RowInserted& row : rows) {
    auto [catalogued, first] = columnsOf.try_emplace(row.table);
    if (first && catalog.exists(ObjectKind::Table, row.table)) catalogued->second = catalog.columns(row.table);
    if (!catalogued->second) continue;
    const std::vector<Column>& columns = *catalogued->second;
    if (row.columns.size() != row.values.size() ||
        !std::ranges::all_of(row.columns, [&](const Name& column) { return findNamed(columns, column).has_value(); })) {
      untried.insert(UpperCase(row.table));
      continue;
    }
    if (!insertedHere(row)) continue;
    std::vector<std::string> reached;
    std::vector<std::string> key;
    for (std::size_t i = 0; i < row.columns.size(); ++i) {
      reached.push_back(dialect.reachable(connection, row.table, row.columns[i]));
      if (i < row.keyColumns) key.push_back(Format("%s = %s", row.columns[i], row.values[i]));
    }
    inserts.push_back({row.table,
                       Format("insert into %s (%s) values (%s)", dialect.reachable(connection, row.table),
                              Join(reached, ", "), Join(row.values, ", ")),
                       key.empty() ? std::string() : Format(": (%s)", Join(key, ", ")), row});
  }
  return inserts;
}

/// What a table of the customer's triggers holds beside what the running release writes there itself, as a try of the
/// release's inserts or updates reads it before and after: each of the application's columns summed up over the rows,
/// with their count, in one question; the rows that the release inserts are left out, and so are, in the columns that
/// its updates set, the rows that they pick. Where a trigger of the customer's renumbers other rows or writes a column
/// that the release does not, the sums differ, and the rows are then read one by one to tell which.
struct Beside : TableSums {
  char event = 'i';
  std::set<Name> updated;
};

/// What to compare of the table before and after a try of the release's inserts (`rows`) or updates ('u'); none
/// where nothing of the customer's there may write it, the server cannot sum it up, or a row inserted has no key.
/// `anyway`: the table is one that a trigger of another table may write, and is compared whatever its own triggers do,
/// every row of it beside the release's `rows`.
std::optional<Beside> besideTheRelease(TnSQLConnection& connection, const Catalog& catalog, const SchemaEditor& editor,
                                       const Name& table, char event, const std::vector<drops::RowInserted>& rows,
                                       bool anyway = false) {
  const Dialect& dialect = connection.Dialect();
  if (!catalog.exists(ObjectKind::Table, table) || dialect.digestKey({}).empty()) return std::nullopt;
  Beside beside;
  beside.table = table;
  beside.reached = dialect.reachable(connection, table);
  beside.event = event;
  const std::vector<Column> columns = catalog.columns(table);
  std::set<Name> all;
  for (const Column& column : columns) {
    if (SchemaEditor::theApplicationsColumn(table, columns, column.name)) all.insert(UpperCase(column.name));
  }
  if (event == 'u' && !anyway) beside.updated = drops::updatedByRunning(table);
  if (all.empty() || beside.updated.contains("*") ||
      (!anyway && editor.customersTriggersChangingTheRest(table, event, beside.updated, all).empty()))
    return std::nullopt;
  std::vector<std::string> keyReached;
  if (const auto primary = catalog.primaryKey(table)) {
    for (const Name& field : primary->fields) {
      const auto column = findNamed(columns, field);
      if (!column) return std::nullopt;
      beside.key.push_back(*column);
      keyReached.push_back(dialect.reachable(connection, table, field));
    }
  }
  // Updates that give rows another key move them: the rows after are not told apart from those before by it, and
  // are summed up without their keys, each value by itself.
  if (std::ranges::any_of(beside.key, [&](const Column& field) {
        return std::ranges::any_of(beside.updated,
                                   [&](const Name& set) { return UpperCase(set) == UpperCase(field.name); });
      })) {
    beside.key.clear();
    keyReached.clear();
  }
  beside.keyText = dialect.digestKey(keyReached);
  // Where a condition of the updates reads a column that they set, the rows that it picks after them are others:
  // those columns are compared nowhere.
  std::set<Name> setUpper;
  for (const Name& column : beside.updated) setUpper.insert(UpperCase(column));
  const std::vector<std::string> conditions =
      anyway ? std::vector<std::string>{} : drops::updateConditionsOfRunning(table);
  if (!conditions.empty()) {
    std::vector<std::string> each;
    for (const std::string& condition : conditions) each.push_back("(" + condition + ")");
    const std::string picked = Join(each, " or ");
    static const std::regex word(R"([A-Za-z_][A-Za-z0-9_$]*)");
    bool readsASetColumn = false;
    for (auto found = std::sregex_iterator(picked.begin(), picked.end(), word); found != std::sregex_iterator();
         ++found)
      readsASetColumn = readsASetColumn || setUpper.contains(UpperCase(found->str()));
    if (!readsASetColumn) beside.picked = picked;
  }
  for (const Column& column : columns) {
    const Name name = UpperCase(column.name);
    if (!all.contains(name)) continue;
    const bool set = setUpper.contains(name);
    if (set && !beside.picked) continue;
    beside.compared.emplace_back(column, set);
  }
  if (beside.compared.empty()) return std::nullopt;
  for (const drops::RowInserted& row : rows) {
    // A row without a key is told by all that it gives.
    const std::size_t told = row.keyColumns == 0 ? row.columns.size() : row.keyColumns;
    std::vector<std::string> same;
    for (std::size_t i = 0; i < told && i < row.columns.size() && i < row.values.size(); ++i) {
      const auto column = findNamed(columns, row.columns[i]);
      if (!column) return std::nullopt;
      const std::string field = dialect.reachable(connection, table, row.columns[i]);
      same.push_back(UpperCase(row.values[i]) == "NULL"
                         ? field + " is null"
                         : Format("%s = %s", field, comparedWith(row.values[i], column->type)));
    }
    if (same.empty()) return std::nullopt;
    beside.inserted.push_back("(" + Join(same, " and ") + ")");
  }
  return beside;
}

/// The rows that the release inserts, a few at a time, as a question about them takes them.
constexpr std::size_t insertedTogether = 50;

/// The count of the rows and the sum of each column compared, leaving out the rows that the release inserts.
std::vector<std::int64_t> digestOf(TnSQLConnection& connection, const Beside& beside) {
  const SessionAsTheRunnerSetIt asSet(connection, drops::asked);
  return tableSums(connection, beside, insertedTogether, drops::asked);
}

/// What `ask` reads, in a savepoint of its own: none where the server refuses one of its questions (a type that it
/// cannot write as a text), and the try goes on as without it.
template <typename Read>
auto readApart(TnSQLConnection& connection, const Read& ask) -> std::optional<decltype(ask())> {
  connection.ExecuteDirect("savepoint DBMIG_PROVA_SOMA");
  try {
    auto read = ask();
    connection.ExecuteDirect("release savepoint DBMIG_PROVA_SOMA");
    return read;
  } catch (const EDatabaseError&) {
    connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_SOMA");
    return std::nullopt;
  }
}

using RowBeside = RowRead;
std::map<std::string, RowBeside> rowsBeside(TnSQLConnection& connection, const Beside& beside,
                                            const std::vector<std::size_t>& which, const std::string& where = {},
                                            bool* repeated = nullptr) {
  const SessionAsTheRunnerSetIt asSet(connection, drops::asked);
  return rowsRead(connection, beside, which, where, drops::asked, repeated);
}

/// What a try left other than it was beside the release, read while the try is in: the columns whose sums differ,
/// each row of the table with them, and the keys of the rows that the release inserts.
struct SeenBeside {
  Beside beside;
  std::vector<std::size_t> differing;
  std::map<std::string, RowBeside> after;
  std::set<std::string> insertedKeys;
};
std::optional<SeenBeside> seenBeside(TnSQLConnection& connection, const Beside& beside,
                                     const std::vector<std::int64_t>& before) {
  const std::vector<std::int64_t> after = digestOf(connection, beside);
  if (after == before) return std::nullopt;
  SeenBeside seen{beside, {}, {}, {}};
  for (std::size_t i = 1; i < after.size(); ++i) {
    if (after[i] != before[i]) seen.differing.push_back(i - 1);
  }
  // Rows came or went, each column alike: every column tells it.
  if (seen.differing.empty()) {
    for (std::size_t i = 0; i < beside.compared.size(); ++i) seen.differing.push_back(i);
  }
  // Rows of a table without a key are told apart by the columns whose sums are the same after as before, where those
  // give each row a value of its own: else the sums alone tell it.
  if (beside.key.empty()) {
    for (std::size_t i = 0; i < beside.compared.size(); ++i) {
      const auto& [column, outsidePicked] = beside.compared[i];
      if (!outsidePicked && std::ranges::find(seen.differing, i) == seen.differing.end() && column.type != Blob &&
          column.type != Clob)
        seen.beside.key.push_back(column);
    }
    if (seen.beside.key.empty()) return seen;
  }
  bool repeated = false;
  seen.after = rowsBeside(connection, seen.beside, seen.differing, {}, &repeated);
  if (repeated) {
    seen.beside.key.clear();
    seen.after.clear();
    return seen;
  }
  for (const std::string& group : inGroups(seen.beside.inserted, insertedTogether)) {
    for (auto& [key, row] : rowsBeside(connection, seen.beside, {}, group)) seen.insertedKeys.insert(key);
  }
  return seen;
}

/// The columns whose sums differ, where the rows cannot be read one by one.
std::pair<std::set<Name>, std::vector<std::string>> toldBeside(const SeenBeside& seen) {
  std::set<Name> columns;
  for (const std::size_t i : seen.differing) columns.insert(seen.beside.compared[i].first.name);
  return {columns, {"the table's rows held other values after than before"}};
}

/// The columns that differ and the rows that the try changed beside the release, once it is undone: each row named
/// by its key with what it held before and after, a few of them, and how many others.
std::pair<std::set<Name>, std::vector<std::string>> toldBeside(TnSQLConnection& connection, const SeenBeside& seen) {
  bool repeated = false;
  const std::map<std::string, RowBeside> before =
      seen.beside.key.empty() ? std::map<std::string, RowBeside>{}
                              : rowsBeside(connection, seen.beside, seen.differing, {}, &repeated);
  if (repeated) return toldBeside(seen);
  constexpr int named = 3;
  int changed = 0;
  std::set<Name> columns;
  std::vector<std::string> rows;
  const auto tell = [&](std::string row) {
    if (++changed <= named) rows.push_back(std::move(row));
  };
  for (const auto& [key, was] : before) {
    const auto now = seen.after.find(key);
    if (now == seen.after.end()) {
      tell(Format("the row (%s) is gone", key));
      for (const std::size_t i : seen.differing) columns.insert(seen.beside.compared[i].first.name);
      continue;
    }
    std::vector<std::string> values;
    for (std::size_t at = 0; at < seen.differing.size(); ++at) {
      const auto& [column, outsidePicked] = seen.beside.compared[seen.differing[at]];
      if (was.digests[at] == now->second.digests[at] || (outsidePicked && was.picked)) continue;
      columns.insert(column.name);
      values.push_back(Format("%s %s where it held %s", column.name, now->second.shown[at], was.shown[at]));
    }
    if (!values.empty()) tell(Format("the row (%s) holds %s", key, Join(values, ", ")));
  }
  for (const auto& [key, now] : seen.after) {
    if (before.contains(key) || seen.insertedKeys.contains(key)) continue;
    tell(Format("a row (%s) came in", key));
    for (const std::size_t i : seen.differing) columns.insert(seen.beside.compared[i].first.name);
  }
  if (changed > named) rows.push_back(Format("and %d other rows", changed - named));
  // Where the rows do not tell it (a table without a key), the sums do.
  if (rows.empty()) return toldBeside(seen);
  return {columns, rows};
}

/// A table of the application's that a trigger of another table may write, summed up before a try, with the
/// triggers that may write it by their table and name.
struct Elsewhere {
  Beside beside;
  std::vector<std::int64_t> before;
  std::set<std::pair<Name, Name>> writers;
};

/// The tables that the customer's triggers of `tables`, which run at `event`, may write beside them, each summed up
/// as it is now; `inserted` holds the rows that the release inserts into each of them, left out of its sums.
std::vector<Elsewhere> watchedElsewhere(TnSQLConnection& connection, const Catalog& catalog, const SchemaEditor& editor,
                                        const std::set<Name>& tables, char event,
                                        const std::map<Name, std::vector<drops::RowInserted>>& inserted) {
  std::map<Name, std::set<std::pair<Name, Name>>> written;
  for (const Name& table : tables) {
    for (const auto& [other, writers] : editor.customersTriggersWritingElsewhere(table, event)) {
      for (const SchemaEditor::TriggerWritingElsewhere& writer : writers)
        // The trigger's name as the catalogue gives it: one that it holds in quotes keeps its letters.
        written[other].emplace(UpperCase(table), writer.trigger);
    }
  }
  std::vector<Elsewhere> watched;
  for (auto& [other, writers] : written) {
    const auto rows = inserted.find(other);
    auto beside = besideTheRelease(connection, catalog, editor, other, 'i',
                                   rows == inserted.end() ? std::vector<drops::RowInserted>{} : rows->second,
                                   /*anyway=*/true);
    if (!beside) continue;
    if (auto before = readApart(connection, [&] { return digestOf(connection, *beside); }))
      watched.push_back({std::move(*beside), std::move(*before), std::move(writers)});
  }
  return watched;
}

/// Of the tables watched, those that a try changed, read while it is in.
std::vector<std::pair<SeenBeside, const Elsewhere*>> seenElsewhere(TnSQLConnection& connection,
                                                                   const std::vector<Elsewhere>& watched) {
  std::vector<std::pair<SeenBeside, const Elsewhere*>> seen;
  for (const Elsewhere& one : watched) {
    auto changed = readApart(connection, [&] { return seenBeside(connection, one.beside, one.before); });
    if (changed && *changed) seen.emplace_back(std::move(**changed), &one);
  }
  return seen;
}

/// What a try changed of a table that the triggers `writers` of another table may write, told in `stops` once the try
/// is undone; the triggers named go to `told`. Rows gone from the other table are such a change too: the release's
/// inserts and updates tried there delete no row that they could have referred to, and a customer's rows that a
/// trigger deletes at them are lost.
void toldElsewhereOnceUndone(TnSQLConnection& connection, const SeenBeside& seen, char event,
                             const std::set<std::pair<Name, Name>>& writers, std::vector<std::string>& stops,
                             std::set<std::pair<Name, Name>>& told) {
  const auto [columns, rows] =
      readApart(connection, [&] { return toldBeside(connection, seen); }).value_or(toldBeside(seen));
  if (rows.empty()) return;
  const Dialect& dialect = connection.Dialect();
  std::vector<std::string> theirs;
  std::set<Name> tables;
  Statements mend;
  for (const auto& [table, trigger] : writers) {
    const std::string reached = dialect.reachable(connection, table);
    const std::string name = dialect.reachableObject(connection, table, trigger);
    const drops::TriggerDrop drop = drops::customersTriggerDrop(connection, reached, name);
    theirs.push_back(Format("the trigger %s on %s%s", shownName(name), table, drop.note));
    append(mend, drop.drop);
    tables.insert(table);
    told.emplace(UpperCase(table), UpperCase(trigger));
  }
  const std::vector<std::string> written(columns.begin(), columns.end());
  stops.push_back(Format(
      "this release %s rows of the table %s, and what the customer made over it writes another table of the "
      "application's there, %s, which the release does not write (%s %s): %s. Tried and undone before the release, "
      "%s. Change them to leave %s as it is, or drop them (%s)",
      event == 'u' ? "updates" : "inserts", Join(std::vector<std::string>(tables.begin(), tables.end()), ", "),
      shownName(seen.beside.reached), written.size() == 1 ? "the column" : "the columns", Join(written, ", "),
      Join(theirs, ", "), Join(rows, "; "), shownName(seen.beside.reached), Join(mend, "; ")));
}

/// The stop for a try that waited on rows of `table` that another session holds in a change it has not ended, and was
/// refused: the release would wait on them at its step, and fail there after its first changes.
std::string heldByAnotherSession(const EDatabaseError& refused, const Name& table) {
  std::vector<std::string> others;
  try {
    others = otherSessions();
  } catch (const EDatabaseError&) {
    // The stop holds without them.
  }
  // Firebird's first line says only "deadlock" or "lock conflict on no wait transaction"; the next one says what.
  std::vector<std::string> lines;
  for (std::string line : Split(refused.what(), '\n')) {
    line = Trim(line);
    if (line.starts_with('-')) line = Trim(line.substr(1));
    if (!line.empty() && lines.size() < 2) lines.push_back(line);
  }
  // Firebird names the other's transaction, which a user who sees no other session can still look for.
  const auto transaction = nDMConexao.Conexao().Dialect().concurrentChangeIn(refused.what());
  return Format(
      "another session%s holds rows of %s that this release writes, in a change that it has not ended (%s). "
      "End that session's transaction, or close the session%s",
      transaction && !transaction->empty() ? Format(" (%s)", *transaction) : std::string(), table,
      serversWords(Join(lines, "; ")),
      others.empty() ? std::string() : ". The sessions connected are:" + listed(others));
}

/// The stop for rows of `table` that another session holds, where a try of `held` waited on them: once, however many
/// tries met them.
void heldOnce(std::vector<std::string>& stops, const EDatabaseError& held, const Name& table) {
  std::string stop = heldByAnotherSession(held, table);
  if (std::ranges::find(stops, stop) == stops.end()) stops.push_back(std::move(stop));
}

/// Tries the statements in order inside the open transaction, each in a savepoint of its own, which an `undone` one
/// goes back to after it. They go out together where the server takes that: the first refused ends them, and is told
/// by its text, which is why a series holds no text twice. `refused` gets the place of each statement refused, once its
/// savepoint is gone back to, before the next is tried; the way back goes out in the round trip of what is sent next.
void tryEach(TnSQLConnection& connection, const std::vector<std::string>& statements, bool undone,
             const std::function<void(std::size_t place, const EDatabaseError& error)>& refused) {
  const std::string savepoint = "savepoint DBMIG_PROVA";
  const std::string goBack = "rollback to savepoint DBMIG_PROVA";
  // A try that stays in makes what a trigger of the customer's set for the transaction stay too (a try undone to its
  // savepoint undoes that with it): the search path that the runner reads the tables by and the role whose rights it
  // reads them with are put back after it, as they were before the tries.
  std::string putBack;
  if (!undone && !statements.empty() && connection.TipoCon() == TTipoCon::PostgreSQL) {
    const TnClientDataSet found =
        connection.Query("select current_setting('search_path') as P, current_setting('role') as R");
    if (!found.IsEmpty())
      putBack = Format("select set_config('search_path', %s, true) as P, set_config('role', %s, true) as R",
                       connection.Dialect().textLiteral(found.First()["P"].AsString()),
                       connection.Dialect().textLiteral(found.First()["R"].AsString()));
  }
  for (std::size_t next = 0; next < statements.size();) {
    std::vector<std::string> series;
    std::map<std::string, std::size_t> placeOf;
    std::size_t end = next;
    for (; end < statements.size(); ++end) {
      const auto [at, first] = placeOf.try_emplace(translateEscapes(statements[end], connection.Dialect()), end);
      if (!first) break;
      series.push_back(savepoint);
      series.push_back(statements[end]);
      if (undone) series.push_back(goBack);
    }
    try {
      connection.ExecuteAll(std::move(series));
      next = end;
      if (!putBack.empty()) connection.Query(putBack);
    } catch (const EDatabaseError& error) {
      const auto failed = placeOf.find(error.Sql());
      if (failed == placeOf.end()) throw;
      // The way back goes out with what follows: the first question that judging the refusal asks, or else the next
      // series, which it then begins.
      connection.ExecuteWithTheNext(goBack);
      if (!putBack.empty()) connection.Query(putBack);
      refused(failed->second, error);
      next = failed->second + 1;
    }
  }
}

/// The schema editor's fills of the columns that the running release adds to `table` and that it has not yet, of the
/// usual form (`update T set F = v where F is null`, or of every row), each as the update of every row that it is, or
/// under a condition that names no column still to be added, as the update of the rows that it picks: one
/// that sets a column of the application's there to its own value, which the customer's triggers that run at each row
/// updated meet as they meet the fill. The column is none that a key, a unique index or the server makes, nor one
/// that a trigger of the customer's runs at the updates of alone; none where the table has no such column.
std::vector<std::string> fillsAsTried(TnSQLConnection& connection, const Catalog& catalog, const Name& table,
                                      const std::vector<std::string>& fills, const drops::Parts* parts) {
  if (parts == nullptr || parts->added.empty() || !catalog.exists(ObjectKind::Table, table)) return {};
  const Dialect& dialect = connection.Dialect();
  const std::vector<Column> columns = catalog.columns(table);
  const auto there = [&](const Name& column) { return findNamed(columns, column).has_value(); };
  std::vector<std::string> tried;
  std::optional<std::string> alike;
  for (const std::string& fill : fills) {
    const StatementScan scan(fill);
    const auto set = scan.columnsSet(table);
    if (!set) continue;
    // The column that the release adds, and those of the table's that the fill sets beside it (an amount that moves
    // into the new column, leaving a zero behind).
    std::vector<std::string> added;
    std::vector<std::string> beside;
    for (const std::string& column : *set) (there(column) ? beside : added).push_back(column);
    if (added.size() != 1 || !parts->added.contains(UpperCase(added.front()))) continue;
    // A fill of every row that the column takes null in, which is every row as the column is made; or of the rows that
    // a condition which names no column that the release has yet to add picks, as they are now.
    // A condition that the column is null, its name written with its table's or not, picks every row; one that begins
    // so picks what the rest of it picks.
    std::optional<std::string> condition = scan.updateCondition(table);
    if (condition) {
      const std::string written = Trim(*condition);
      const std::string upper = UpperCase(written);
      for (const std::string& named : {UpperCase(added.front()), UpperCase(table) + "." + UpperCase(added.front())}) {
        const std::string isNull = named + " IS NULL";
        if (upper == isNull) {
          condition.reset();
          break;
        }
        if (upper.starts_with(isNull + " AND ")) {
          condition = Trim(written.substr(isNull.size() + 5));
          break;
        }
      }
    }
    if (condition) {
      bool namesOneToBeAdded = false;
      StatementScan(*condition).forEachWord([&](const std::string& word) {
        namesOneToBeAdded = namesOneToBeAdded || (parts->added.contains(word) && !there(word));
      });
      if (namesOneToBeAdded || Trim(*condition).empty()) continue;
    }
    if (!alike) {
      std::set<Name> keyed;
      for (const Key& key : catalog.keys(table)) keyed.insert(key.fields.begin(), key.fields.end());
      for (const Index& index : catalog.indices(table)) {
        if (index.unique) keyed.insert(index.fields.begin(), index.fields.end());
      }
      // Neither a column that the server makes nor one that a trigger of the customer's runs at the updates of: the
      // try would meet what the fill does not.
      std::set<Name> left;
      for (const auto& [column, kind] : madeByTheServer(connection, table)) left.insert(column);
      const std::set<Name> theApplications = drops::theApplicationsOn(table).triggers;
      for (const Trigger& trigger : catalog.triggers(table)) {
        if (theApplications.contains(UpperCase(trigger.name))) continue;
        const auto firing = dialect.triggerFiring(connection, table, trigger.name);
        if (firing.updateOf) left.insert(firing.updateOf->begin(), firing.updateOf->end());
      }
      const auto usableOf = [&](const std::set<Name>& excluded) {
        return std::ranges::find_if(columns, [&](const Column& column) {
          return !excluded.contains(column.name) && !excluded.contains(UpperCase(column.name)) &&
                 SchemaEditor::theApplicationsColumn(table, columns, column.name) &&
                 (isText(column.type) || column.type.type == TFieldType::Smallint ||
                  column.type.type == TFieldType::Integer || column.type.type == TFieldType::Bigint ||
                  column.type.type == TFieldType::Numeric || column.type.type == TFieldType::Date);
        });
      };
      std::set<Name> leftOrKeyed = left;
      leftOrKeyed.insert(keyed.begin(), keyed.end());
      auto usable = usableOf(leftOrKeyed);
      // A table whose every column is in a key (a link of a company's establishment to its operations) is tried on a
      // column of its key, given the value that it holds: no row moves, and a key that refers to it sees no change.
      if (usable == columns.end()) usable = usableOf(left);
      if (usable == columns.end()) return {};
      const std::string field = dialect.reachable(connection, table, usable->name);
      alike = Format("update %s set %s = %s", dialect.reachable(connection, table), field, field);
    }
    // The columns that the fill sets beside the new one are set to the values that they hold: a trigger of the
    // customer's made for the updates of one of them runs as it would at the fill.
    std::string update = *alike;
    if (!beside.empty()) {
      std::vector<std::string> same;
      for (const std::string& column : beside) {
        const std::string field = dialect.reachable(connection, table, findNamed(columns, column)->name);
        same.push_back(Format("%s = %s", field, field));
      }
      update = Format("update %s set %s", dialect.reachable(connection, table), Join(same, ", "));
    }
    tried.push_back(condition ? Format("%s where %s", update, *condition) : update);
  }
  return tried;
}

/// Whether a trigger of the customer's on the table runs at its updates.
bool customersTriggerRunsAtUpdates(TnSQLConnection& connection, const Catalog& catalog, const Name& table) {
  return catalog.exists(ObjectKind::Table, table) && customersTriggerOn(connection, catalog, table, {.runningAt = "u"});
}

/// The release's updates and inserts that give values written out, tried on the customer's rows and undone: a check,
/// a domain's check or a trigger of the customer's that refuses one is named before the release's first change, where
/// it would otherwise stop the release at its step, after the changes before it. The inserts go after the updates,
/// each kept for those after it, as the release keeps them: a row may need one that the release inserted before it.
/// What the tries write in the transaction is undone with it, the rows that the customer's triggers write among them;
/// a sequence that a trigger or a column's default took a value of stays where it went, as a sequence does in any
/// transaction undone. A table whose triggers of the customer's may write where an undone transaction does not reach
/// (in a transaction of their own, on another connection, in a sequence that they or a column of a table that they
/// write draw from, or by code that cannot be read or is made as it runs), or whose rows a rule of the customer's
/// rewrites, is not tried: what would refuse its rows is met at the step, where the change is real, and nothing says
/// that a change happened that did not.
/// Each row inserted is read back by its key before the rows are undone: where a trigger of the customer's left it
/// with other values than the release's, or left it out, the row is named with what it holds. The tables whose every
/// such row was tried and read back are told to the schema editor, which then does not judge the triggers there by
/// their code.
/// The release's rows in an order that the keys between their tables take: the rows of a table that refers to
/// another table among them come after those of that one (a tax after its group), each table's rows in the order
/// given. Tables that refer to one another round, or to themselves, keep the order given.
void parentsFirst(const Catalog& catalog, std::vector<LiteralInsert>& inserts) {
  std::vector<Name> tables;
  for (const LiteralInsert& insert : inserts) {
    if (std::ranges::find(tables, UpperCase(insert.table)) == tables.end()) tables.push_back(UpperCase(insert.table));
  }
  std::map<Name, std::set<Name>> parents;
  for (const Name& table : tables) {
    if (!catalog.exists(ObjectKind::Table, table)) continue;
    for (const Key& key : catalog.keys(table)) {
      const Name parent = UpperCase(key.refTable);
      if (key.kind == Key::Kind::Foreign && parent != table && std::ranges::find(tables, parent) != tables.end())
        parents[table].insert(parent);
    }
  }
  // Each table once its parents are placed; what is left of a round goes on in the order given.
  std::vector<Name> placed;
  while (placed.size() < tables.size()) {
    const auto next = std::ranges::find_if(tables, [&](const Name& table) {
      return std::ranges::find(placed, table) == placed.end() &&
             std::ranges::all_of(parents[table],
                                 [&](const Name& parent) { return std::ranges::find(placed, parent) != placed.end(); });
    });
    if (next == tables.end()) {
      for (const Name& table : tables) {
        if (std::ranges::find(placed, table) == placed.end()) placed.push_back(table);
      }
      break;
    }
    placed.push_back(*next);
  }
  std::ranges::stable_sort(inserts, {}, [&](const LiteralInsert& insert) {
    return std::ranges::find(placed, UpperCase(insert.table)) - placed.begin();
  });
}

/// The release's update of `table` as a try can make it where the server refuses the null that it gives a column
/// written out (`C = null`), which a step of the release before it lets take null (a key over it made anew): the column
/// keeps its value, and the update meets the same rows, and the triggers there, all the same. None where the refusal
/// is no such null.
std::optional<std::string> keepingTheValueForTheNull(const Dialect& dialect, const Name& table, const std::string& sql,
                                                     const EDatabaseError& refused) {
  const auto null = dialect.nullRefusedIn(refused.what());
  if (!null || null->first != UpperCase(table) || null->second.empty() ||
      null->second.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
    return std::nullopt;
  const std::regex setNull("\\b" + null->second + "\\s*=\\s*NULL\\b", std::regex::icase);
  if (!std::regex_search(sql, setNull)) return std::nullopt;
  return std::regex_replace(sql, setNull, null->second + " = " + null->second);
}

/// An update of the running release's as the try of its literal updates in turn sends it: `literal` where it gives
/// each column that it sets a value written out, and the try judges it; else one that computes its values, which the
/// try sends as the step does.
struct UpdateInTurn {
  std::string statement;
  bool literal = true;
};
std::map<Name, std::vector<UpdateInTurn>> updatesTriedInTurn(TnSQLConnection& connection, bool firstRun);
std::set<std::string> literalUpdatesMetOnlyInTurn(const std::map<Name, std::vector<UpdateInTurn>>& tried);

void customersRefusingTheReleasesValues(TnSQLConnection& connection, bool firstRun, std::vector<std::string>& stops) {
  SchemaEditor::insertsTriedBeforeTheRelease({});
  if (drops::recording()) return;
  auto updates = drops::literalUpdatesOfRunning();
  // The literal updates that come after one that moves the rows are tried in turn, after it, and told there.
  const std::set<std::string> onlyInTurn = literalUpdatesMetOnlyInTurn(updatesTriedInTurn(connection, firstRun));
  const Catalog catalog(connection);
  // The fills of the columns that the release adds run the customer's triggers at each row of their table, as its
  // updates do: where such a trigger is there, they are tried after the updates.
  const auto parts = drops::partsDroppedByRunning();
  for (const auto& [table, fills] : drops::editorUpdatesOfRunning()) {
    if (!customersTriggerRunsAtUpdates(connection, catalog, table)) continue;
    const auto part = parts.find(UpperCase(table));
    for (std::string& tried :
         fillsAsTried(connection, catalog, table, fills, part == parts.end() ? nullptr : &part->second))
      updates[table].push_back(std::move(tried));
  }
  std::set<Name> untried;
  auto inserts = literalInsertsOfRunning(connection, catalog, untried);
  parentsFirst(catalog, inserts);
  // A table whose rows cannot all be tried here, for want of columns that the release adds first or of rows that it
  // inserts in a way that cannot be tried (a key to them refuses its rows), is left to the tries at the steps, where
  // those are in; not one whose rows cannot be tried there either.
  std::set<Name> atTheStep = untried;
  std::set<Name> notAtTheStep;
  const SchemaEditor editor(connection);
  std::map<Name, bool> outside;
  // A rule of the customer's that rewrites the release's insert or update runs statements of its own, which the try
  // does not read (one may draw from a sequence): the rule stops the release in any case, named with what the
  // release's changes meet.
  const auto rewritten = [&](const Name& table) {
    return !connection.Dialect().rulesOn(connection, table, 'i').empty() ||
           !connection.Dialect().rulesOn(connection, table, 'u').empty();
  };
  const auto writesOutside = [&](const Name& table) {
    const auto [found, first] = outside.try_emplace(table, false);
    if (first)
      found->second = catalog.exists(ObjectKind::Table, table) &&
                      (editor.customersTriggersWriteOutsideTheTransaction(table) || rewritten(table));
    return found->second;
  };
  const auto leftToTheSteps = [&] {
    for (const Name& table : notAtTheStep) atTheStep.erase(table);
    std::erase_if(atTheStep, writesOutside);
    return atTheStep;
  };
  if (updates.empty() && inserts.empty()) {
    SchemaEditor::insertsTriedBeforeTheRelease({}, {}, leftToTheSteps());
    return;
  }
  std::erase_if(updates, [&](const auto& update) { return writesOutside(update.first); });
  std::erase_if(inserts, [&](const LiteralInsert& insert) {
    if (!writesOutside(insert.table)) return false;
    untried.insert(UpperCase(insert.table));
    return true;
  });
  if (updates.empty() && inserts.empty()) {
    SchemaEditor::insertsTriedBeforeTheRelease({}, {}, leftToTheSteps());
    return;
  }
  std::set<std::string> told;
  // All in one transaction that is undone, each statement in a savepoint of its own, after which the server goes on.
  const Transaction tried(connection);
  editor.customersDeferredTriggersAtOnce();
  const SendingAtOnce atOnce;
  // Whether the server took the statement; `how`, where given, tells what refused it. Judged once the try is gone
  // back from.
  enum class Refused { Not, UnderAKey, ByTheCustomers, Otherwise };
  bool held = false;
  const auto judged = [&](const EDatabaseError& refused, const Name& table, std::string rows, Refused* how) {
    if (refused.Kind() == neLockConflict) {
      if (how) *how = Refused::Otherwise;
      if (!held) heldOnce(stops, refused, table);
      held = true;
      return;
    }
    const auto refusal = editor.refusalOfARow(refused);
    if (how)
      *how = refusal                            ? Refused::ByTheCustomers
             : refused.Kind() == neKeyViolation ? Refused::UnderAKey
                                                : Refused::Otherwise;
    if (!refusal || !told.insert(refusal->what).second) return;
    if (rows.empty()) rows = refusal->rows;
    stops.push_back(
        Format("%s is the customer's, not this release's, and would refuse a row that this release "
               "writes to %s%s (%s). Drop it (%s), or change it to take the release's values",
               refusal->what, table, rows, serversWords(refused.what()), refusal->mend));
  };
  std::set<std::pair<Name, Name>> triggersTold;
  // What a try changed beside the release is told once it is undone, with what the rows held before.
  const auto toldOnceUndone = [&](const SeenBeside& seen) {
    const auto [columns, rows] =
        readApart(connection, [&] { return toldBeside(connection, seen); }).value_or(toldBeside(seen));
    Statements mend;
    if (const auto stop = editor.rowsChangedBesideTheRelease(seen.beside.table, seen.beside.event, seen.beside.updated,
                                                             columns, rows, mend, triggersTold))
      stops.push_back(Format("%s. Change them to leave the rest of the table as it is, or drop them (%s)", *stop,
                             Join(mend, "; ")));
  };
  for (const auto& [updated, all] : updates) {
    // Each try after would wait on the same session.
    if (held) break;
    if (!catalog.exists(ObjectKind::Table, updated)) continue;
    std::vector<std::string> statements;
    std::ranges::copy_if(all, std::back_inserter(statements),
                         [&](const std::string& statement) { return !onlyInTurn.contains(statement); });
    const Name& table = updated;
    const auto refused = [&](std::size_t, const EDatabaseError& error) { judged(error, table, {}, nullptr); };
    const std::optional<Beside> beside = besideTheRelease(connection, catalog, editor, table, 'u', {});
    const std::vector<Elsewhere> elsewhere = watchedElsewhere(connection, catalog, editor, {UpperCase(table)}, 'u', {});
    // Where a trigger of the customer's runs at them, the updates are kept for those after them, as the release
    // keeps them, and the table is read once they are all in.
    const auto before = beside ? readApart(connection, [&] { return digestOf(connection, *beside); }) : std::nullopt;
    if (!before && elsewhere.empty()) {
      tryEach(connection, statements, /*undone=*/true, refused);
      continue;
    }
    connection.ExecuteDirect("savepoint DBMIG_PROVA_RESTO");
    const std::vector<std::string>& sent = statements;
    tryEach(connection, sent, /*undone=*/false, [&](std::size_t place, const EDatabaseError& error) {
      refused(place, error);
      const auto kept = keepingTheValueForTheNull(connection.Dialect(), table, sent[place], error);
      if (!kept) return;
      try {
        connection.ExecuteAll({"savepoint DBMIG_PROVA", *kept});
      } catch (const EDatabaseError& again) {
        connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA");
        refused(place, again);
      }
    });
    const auto seen =
        before ? readApart(connection, [&] { return seenBeside(connection, *beside, *before); }) : std::nullopt;
    auto others = seenElsewhere(connection, elsewhere);
    connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_RESTO");
    if (seen && *seen) toldOnceUndone(**seen);
    for (const auto& [one, watched] : others)
      toldElsewhereOnceUndone(connection, one, 'u', watched->writers, stops, triggersTold);
  }
  if (inserts.empty() || held) {
    SchemaEditor::insertsTriedBeforeTheRelease({}, std::move(triggersTold), leftToTheSteps());
    return;
  }
  // The tables of the rows inserted whose customer's triggers may write the rest of them, summed up before the rows.
  std::map<Name, std::pair<Name, std::vector<drops::RowInserted>>> rowsOfEach;
  for (const LiteralInsert& insert : inserts) {
    auto& [name, rows] = rowsOfEach[UpperCase(insert.table)];
    if (name.empty()) name = insert.table;
    rows.push_back(insert.row);
  }
  // A trigger there that reads a table that the release's updates write meets the rows as the release leaves them
  // before its inserts: those updates are made again, kept in, before the rows are tried, and undone with them. One
  // whose condition reads what the release writes first picks the rows that it picks now.
  std::map<Name, std::vector<std::string>> replayed = updates;
  for (const auto& [one, atTheirStep] : drops::updatesAtTheirStepOfRunning()) {
    for (const drops::UpdateAtItsStep& update : atTheirStep) replayed[one].push_back(update.statement);
  }
  std::set<Name> updatedTables;
  for (const auto& [one, statements] : replayed) updatedTables.insert(UpperCase(one));
  const bool updatesKept = std::ranges::any_of(rowsOfEach, [&](const auto& each) {
    return !editor.customersTriggersAtInsertReading(each.second.first, updatedTables).empty();
  });
  if (updatesKept) {
    connection.ExecuteDirect("savepoint DBMIG_PROVA_ANTES");
    for (const auto& [updated, statements] : replayed) {
      if (catalog.exists(ObjectKind::Table, updated) && !writesOutside(updated))
        tryEach(connection, statements, /*undone=*/false, [](std::size_t, const EDatabaseError&) {});
    }
  }
  std::vector<std::pair<Beside, std::vector<std::int64_t>>> watched;
  std::set<Name> insertedInto;
  std::map<Name, std::vector<drops::RowInserted>> insertedRows;
  for (const auto& [upper, named] : rowsOfEach) {
    insertedInto.insert(upper);
    insertedRows[upper] = named.second;
    if (auto beside = besideTheRelease(connection, catalog, editor, named.first, 'i', named.second)) {
      if (auto before = readApart(connection, [&] { return digestOf(connection, *beside); }))
        watched.emplace_back(std::move(*beside), std::move(*before));
    }
  }
  const std::vector<Elsewhere> elsewhere =
      watchedElsewhere(connection, catalog, editor, insertedInto, 'i', insertedRows);
  // The rows kept for those after them are undone together, where every other try is.
  connection.ExecuteDirect("savepoint DBMIG_PROVA_LINHAS");
  std::map<Name, std::vector<drops::RowInserted>> taken;
  std::vector<std::string> insertsSql;
  std::vector<bool> inserted(inserts.size(), true);
  for (const LiteralInsert& insert : inserts) insertsSql.push_back(insert.sql);
  tryEach(connection, insertsSql, /*undone=*/false, [&](std::size_t place, const EDatabaseError& error) {
    const LiteralInsert& insert = inserts[place];
    const Name table = UpperCase(insert.table);
    inserted[place] = false;
    Refused how = Refused::Not;
    judged(error, insert.table, insert.key, &how);
    if (how != Refused::UnderAKey ||
        !valuesChangedUnderTheKey(connection, insert.row, catalog.columns(insert.table)).has_value()) {
      // A row refused under its key, where a row is there under the release's key, is not written, whatever a
      // trigger gave it: the trigger meets nothing of it. Whether the row there is the application's is told apart.
      untried.insert(table);
      (how == Refused::Otherwise ? atTheStep : notAtTheStep).insert(table);
    }
  });
  for (std::size_t place = 0; place < inserts.size(); ++place) {
    const Name table = UpperCase(inserts[place].table);
    taken.try_emplace(table);
    if (inserted[place]) taken[table].push_back(inserts[place].row);
  }
  // Read back once all are in, as the release leaves them: a trigger at a later row may write an earlier one.
  std::set<Name> triedWhole;
  for (const auto& [table, rows] : taken) {
    Statements mend;
    if (const auto changed = editor.rowsChangedAtInsert(table, rows, mend, &triggersTold)) {
      stops.push_back(Format("%s. Change them to leave the release's values as they are, or drop them (%s)", *changed,
                             Join(mend, "; ")));
    }
    if (!untried.contains(table)) triedWhole.insert(table);
  }
  std::vector<SeenBeside> seen;
  for (const auto& watch : watched) {
    auto changed = readApart(connection, [&] { return seenBeside(connection, watch.first, watch.second); });
    if (changed && *changed) seen.push_back(std::move(**changed));
  }
  auto others = seenElsewhere(connection, elsewhere);
  connection.ExecuteDirect(updatesKept ? "rollback to savepoint DBMIG_PROVA_ANTES"
                                       : "rollback to savepoint DBMIG_PROVA_LINHAS");
  for (const SeenBeside& one : seen) toldOnceUndone(one);
  for (const auto& [one, watch] : others)
    toldElsewhereOnceUndone(connection, one, 'i', watch->writers, stops, triggersTold);
  // The try ran on the tables as they are before the release, with its rows alone: a trigger there that reads what
  // the release's other statements write may do otherwise at the step, after them. Such a table's rows are tried and
  // watched at their step as well.
  std::set<Name> writtenOtherwise;
  for (const Name& one : drops::insertedIntoByRunning()) {
    if (!triedWhole.contains(UpperCase(one))) writtenOtherwise.insert(UpperCase(one));
  }
  for (const auto& [one, statements] : drops::literalUpdatesOfRunning()) writtenOtherwise.insert(UpperCase(one));
  for (const auto& [one, fills] : drops::editorUpdatesOfRunning()) writtenOtherwise.insert(UpperCase(one));
  for (const auto& [one, how] : drops::rowsChangedByRunning()) writtenOtherwise.insert(UpperCase(one));
  std::erase_if(triedWhole, [&](const Name& table) {
    if (editor.customersTriggersAtInsertReading(table, writtenOtherwise).empty()) return false;
    atTheStep.insert(table);
    return true;
  });
  SchemaEditor::insertsTriedBeforeTheRelease(std::move(triedWhole), std::move(triggersTold), leftToTheSteps());
}

/// Whether the running release updates rows of `table` by statements that no try before its first change runs:
/// values that are no literals, a condition that reads what it wrote before, or a column that it adds first.
bool updatesKnownOnlyAtTheirSteps(const Name& table, const std::vector<Column>& columns, const drops::Parts* parts,
                                  const std::vector<std::string>& literal) {
  std::set<Name> toBeAdded;
  for (const auto& [column, type] : parts == nullptr ? decltype(parts->added){} : parts->added) {
    if (!findNamed(columns, column)) toBeAdded.insert(UpperCase(column));
  }
  std::set<Name> setLiterally;
  std::vector<std::string> literalConditions;
  for (const std::string& sql : literal) {
    const StatementScan scan(sql);
    bool names = false;
    scan.forEachWord([&](const std::string& word) { names = names || toBeAdded.contains(UpperCase(word)); });
    if (names) return true;
    for (const std::string& column : scan.columnsSet(table).value_or(std::vector<std::string>{}))
      setLiterally.insert(UpperCase(column));
    if (const auto condition = scan.updateCondition(table)) literalConditions.push_back(Trim(*condition));
  }
  const std::vector<std::string> conditions = drops::updateConditionsOfRunning(table);
  return conditions.empty() ||
         !std::ranges::all_of(drops::updatedByRunning(table),
                              [&](const Name& column) { return setLiterally.contains(UpperCase(column)); }) ||
         !std::ranges::all_of(
             conditions, [&](const std::string& condition) { return contains(literalConditions, Trim(condition)); });
}

/// The release's inserts and updates whose rows or values are known only at their steps (rows that it makes from what
/// it reads of the table there, a next code or number; values that are no literals, a condition over what it wrote
/// before), on a table where a trigger of the customer's that runs at them may write the table: each is tried before
/// the release's first change, and undone, on a row made as the release makes its rows (a copy of the table's last row
/// under a key of its own) or on a few rows updated to their own values in the columns that the release sets. Where
/// a trigger gave the row other values, or changed what the release does not write there, the release stops before
/// its first change, naming it. A try that waited on rows that another session holds stops it there too, naming the
/// sessions connected. A try that the server refuses otherwise (a key, a check or a guard of the customer's) is left
/// to the watch at the step, and so is a table whose triggers or rules write where an undone try does not reach.
void customersTriggersMeetingRowsOfTheSteps(TnSQLConnection& connection, const Catalog& catalog,
                                            std::vector<std::string>& stops) {
  if (drops::recording()) return;
  const Dialect& dialect = connection.Dialect();
  const SchemaEditor editor(connection);
  const auto dropped = drops::droppedByRunning();
  // Asked of what the catalogue holds: a table without a trigger of the customer's that may write it sends nothing.
  const auto tried = [&](const Name& table, char event, const std::set<Name>& updated) {
    if (dropped.contains(table) || dropped.contains(UpperCase(table)) || !catalog.exists(ObjectKind::Table, table))
      return false;
    if (!customersTriggerOn(connection, catalog, table)) return false;
    const std::vector<Column> columns = catalog.columns(table);
    std::set<Name> all;
    for (const Column& column : columns) {
      if (SchemaEditor::theApplicationsColumn(table, columns, column.name)) all.insert(UpperCase(column.name));
    }
    const Names changing = editor.customersTriggersChangingTheRest(table, event, updated, all);
    const auto writingElsewhere = [&] { return !editor.customersTriggersWritingElsewhere(table, event).empty(); };
    if (std::ranges::none_of(changing, [](const Name& name) { return !UpperCase(name).starts_with("DBMIG_"); }) &&
        !writingElsewhere())
      return false;
    return !editor.customersTriggersWriteOutsideTheTransaction(table) &&
           dialect.rulesOn(connection, table, 'i').empty() && dialect.rulesOn(connection, table, 'u').empty();
  };
  std::vector<Name> inserts;
  for (const Name& table : drops::insertedIntoByRunning()) {
    if (!SchemaEditor::insertsTriedBeforeTheReleaseOn(table) && tried(table, 'i', {})) inserts.push_back(table);
  }
  std::vector<Name> updates;
  const auto literal = drops::literalUpdatesOfRunning();
  const auto parts = drops::partsDroppedByRunning();
  for (const auto& [table, how] : drops::rowsChangedByRunning()) {
    if (how.find('u') == std::string::npos || !catalog.exists(ObjectKind::Table, table)) continue;
    const auto part = parts.find(UpperCase(table));
    const auto literalOnes = literal.find(table);
    if (tried(table, 'u', drops::updatedByRunning(table)) &&
        updatesKnownOnlyAtTheirSteps(table, catalog.columns(table), part == parts.end() ? nullptr : &part->second,
                                     literalOnes == literal.end() ? std::vector<std::string>{} : literalOnes->second))
      updates.push_back(table);
  }
  if (inserts.empty() && updates.empty()) return;
  const Transaction undone(connection);
  editor.customersDeferredTriggersAtOnce();
  // Each try is sent as it comes, for its refusal to be seen where it is.
  const SendingAtOnce atOnce;
  std::set<std::pair<Name, Name>> toldHere;
  // A stop for triggers that a stop before named already says nothing new.
  const auto anewNamed = [&](const std::set<std::pair<Name, Name>>& named) {
    bool anew = false;
    for (const auto& [table, trigger] : named) {
      if (!SchemaEditor::toldBeforeTheRelease(table, trigger) && toldHere.insert({table, trigger}).second) anew = true;
    }
    return anew;
  };
  const auto toldOnceUndone = [&](const SeenBeside& seen) {
    const auto [columns, rows] =
        readApart(connection, [&] { return toldBeside(connection, seen); }).value_or(toldBeside(seen));
    Statements mend;
    std::set<std::pair<Name, Name>> named;
    const auto stop = editor.rowsChangedBesideTheRelease(seen.beside.table, seen.beside.event, seen.beside.updated,
                                                         columns, rows, mend, named);
    if (stop && anewNamed(named))
      stops.push_back(Format("%s. Change them to leave the rest of the table as it is, or drop them (%s)", *stop,
                             Join(mend, "; ")));
  };
  // The other tables that the triggers write, as the try left them, told once it is undone.
  const auto toldElsewhere = [&](const std::vector<std::pair<SeenBeside, const Elsewhere*>>& seen, char event) {
    for (const auto& [one, watched] : seen) {
      std::vector<std::string> told;
      std::set<std::pair<Name, Name>> named;
      toldElsewhereOnceUndone(connection, one, event, watched->writers, told, named);
      if (!told.empty() && anewNamed(named)) append(stops, told);
    }
  };
  // Each try in a savepoint of its own, gone back to once the table is read; one that the server refuses is not in.
  // What goes in `first` (the rows that the try's row refers to) is in the table as it is read `before` the try, and
  // once the try alone is gone back from, as what it changed is told (`gone`).
  // A try refused because another session holds the rows stops the release, and the tries after it would wait on
  // the same session: they are not sent.
  bool held = false;
  const auto triedApart = [&](const Name& table, const Statements& first, const std::string& sql,
                              const std::function<void()>& before, const std::function<void()>& read,
                              const std::function<void()>& gone) {
    if (held) return;
    connection.ExecuteDirect("savepoint DBMIG_PROVA_PASSO");
    try {
      for (const std::string& earlier : first) connection.ExecuteDirect(earlier);
      before();
      connection.ExecuteDirect("savepoint DBMIG_PROVA_LINHA");
      connection.ExecuteDirect(sql);
    } catch (const EDatabaseError& refused) {
      connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_PASSO");
      if (refused.Kind() == neLockConflict) {
        heldOnce(stops, refused, table);
        held = true;
      }
      return;
    }
    read();
    connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_LINHA");
    gone();
    connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_PASSO");
  };
  // A table without a row to copy (one that is empty) meets the release's own inserts of what a select gives, where
  // the select reads only what the release had not written before it: sent now, it gives the rows that it gives at its
  // step. What the triggers write elsewhere is read around it; its rows are not known one by one, and what they meet
  // in their own table is left to the step's watch.
  const std::vector<drops::WrittenFromReads> fromReads = drops::writtenFromReadsByRunning();
  const auto triedAsSent = [&](const Name& table) {
    for (const drops::WrittenFromReads& insert : fromReads) {
      if (UpperCase(insert.table) != UpperCase(table) || !insert.askable || insert.select.empty() ||
          !insert.values.empty() || insert.leavesTheOthers)
        continue;
      std::vector<Elsewhere> elsewhere;
      std::vector<std::pair<SeenBeside, const Elsewhere*>> others;
      triedApart(
          table, {}, insert.statement,
          [&] { elsewhere = watchedElsewhere(connection, catalog, editor, {UpperCase(table)}, 'i', {}); },
          [&] { others = seenElsewhere(connection, elsewhere); }, [&] { toldElsewhere(others, 'i'); });
    }
  };
  for (const Name& table : inserts) {
    Statements first;
    const auto made = readApart(connection, [&] { return editor.rowLikeThoseOfTheSteps(table, first); });
    if (!made || !*made) {
      triedAsSent(table);
      continue;
    }
    const drops::RowInserted& row = **made;
    std::vector<std::string> reached;
    for (const Name& column : row.columns) reached.push_back(dialect.reachable(connection, table, column));
    const std::string sql = Format("insert into %s (%s) values (%s)", dialect.reachable(connection, table),
                                   Join(reached, ", "), Join(row.values, ", "));
    const std::optional<Beside> beside = besideTheRelease(connection, catalog, editor, table, 'i', {row});
    std::optional<std::vector<std::int64_t>> before;
    std::vector<Elsewhere> elsewhere;
    Statements mend;
    std::set<std::pair<Name, Name>> named;
    std::optional<std::optional<std::string>> changed;
    std::optional<std::optional<SeenBeside>> seen;
    std::vector<std::pair<SeenBeside, const Elsewhere*>> others;
    // The other tables are summed up before the rows that the row refers to go in: a trigger that writes there at
    // those (a delete of a row, which the try's own row then finds gone) is met as the release meets it at its step.
    elsewhere = watchedElsewhere(connection, catalog, editor, {UpperCase(table)}, 'i', {});
    triedApart(
        table, first, sql,
        [&] {
          if (beside) before = readApart(connection, [&] { return digestOf(connection, *beside); });
        },
        [&] {
          changed = readApart(connection,
                              [&] { return editor.rowsChangedAtInsert(table, {row}, mend, &named, /*copied=*/true); });
          if (before) seen = readApart(connection, [&] { return seenBeside(connection, *beside, *before); });
          others = seenElsewhere(connection, elsewhere);
        },
        [&] {
          if (seen && *seen) toldOnceUndone(**seen);
          toldElsewhere(others, 'i');
        });
    if (changed && *changed && anewNamed(named))
      stops.push_back(Format("%s. Change them to leave the release's values as they are, or drop them (%s)", **changed,
                             Join(mend, "; ")));
  }
  for (const Name& table : updates) {
    const std::optional<Beside> beside = besideTheRelease(connection, catalog, editor, table, 'u', {});
    const auto sql = readApart(connection, [&] {
      return editor.updateLikeThoseOfTheSteps(table, drops::updatedByRunning(table),
                                              drops::updateConditionsOfRunning(table));
    });
    if (!sql || !*sql) continue;
    const auto before = beside ? readApart(connection, [&] { return digestOf(connection, *beside); }) : std::nullopt;
    const std::vector<Elsewhere> elsewhere = watchedElsewhere(connection, catalog, editor, {UpperCase(table)}, 'u', {});
    if (!before && elsewhere.empty()) continue;
    std::optional<std::optional<SeenBeside>> seen;
    std::vector<std::pair<SeenBeside, const Elsewhere*>> others;
    triedApart(
        table, {}, **sql, [] {},
        [&] {
          if (before) seen = readApart(connection, [&] { return seenBeside(connection, *beside, *before); });
          others = seenElsewhere(connection, elsewhere);
        },
        [&] {
          if (seen && *seen) toldOnceUndone(**seen);
          toldElsewhere(others, 'u');
        });
  }
  SchemaEditor::toldBeforeTheRelease(toldHere);
}

/// 21.7.1 carries each period of the professional-unit service tax (a value for each of three bands of professionals)
/// into a table of one row for each band, reading each value as a number and writing it into a column of two decimal
/// places that takes no null (an empty band is written as 0), of twelve whole digits. A band that would not come
/// through as it is stops the release before its first change, naming the periods. Where the new table holds rows
/// already, the release carries nothing.
void bandsThatTheReleaseWouldNotCarry(TnSQLConnection& connection, const Catalog& catalog,
                                      std::vector<std::string>& stops) {
  if (drops::running() != "21.7.1" || !catalog.exists(ObjectKind::Table, "TABELAUNIPROFISSIONAL")) return;
  if (catalog.exists(ObjectKind::Table, "TABELAUNIPROFISSIONALNOVA") &&
      !drops::asked(connection, connection.Dialect().limitRows("select 1 as X from TABELAUNIPROFISSIONALNOVA", "1"))
           .IsEmpty())
    return;
  const std::vector<std::string> bands{"FAIXA1", "FAIXA2", "FAIXA3"};
  std::vector<std::string> picked;
  std::vector<std::string> shown;
  for (const std::string& band : bands) {
    picked.push_back(Format("%0:s is null or %0:s <> round(%0:s, 2) or abs(%0:s) >= 1000000000000", band));
    shown.push_back(Format("cast(%0:s as varchar(40)) as %0:s", band));
  }
  constexpr int named = 5;
  int found = 0;
  std::vector<std::string> periods;
  for (const Registro& row : drops::asked(
           connection, Format("select cast(PERIODO as varchar(10)) as PERIODO, %s from TABELAUNIPROFISSIONAL where %s "
                              "order by PERIODO",
                              Join(shown, ", "), Join(picked, " or ")))) {
    if (++found > named) continue;
    std::vector<std::string> what;
    for (const std::string& band : bands) {
      if (row[band].IsNull()) {
        what.push_back(band + " empty, which would be carried as 0");
        continue;
      }
      const std::string value = Trim(row[band].AsString());
      const auto point = value.find('.');
      const std::string whole =
          value.substr(value.front() == '-' ? 1 : 0, point == std::string::npos ? value.npos : point);
      std::string places = point == std::string::npos ? std::string() : value.substr(point + 1);
      while (!places.empty() && places.back() == '0') places.pop_back();
      if (whole.size() > 12) {
        what.push_back(Format("%s %s, more than 12 digits before the point", band, value));
      } else if (places.size() > 2) {
        what.push_back(Format("%s %s, which would be carried as a value of 2 decimal places", band, value));
      }
    }
    periods.push_back(Format("%s (%s)", row["PERIODO"].AsString(), Join(what, "; ")));
  }
  if (found == 0) return;
  if (found > named) periods.push_back(Format("and %d other periods", found - named));
  stops.push_back(Format(
      "this release carries each period of the professional-unit service tax (TABELAUNIPROFISSIONAL) into "
      "TABELAUNIPROFISSIONALNOVA, one row for each band, whose value per professional takes 2 decimal places, at most "
      "12 digits before the point, and no empty value; %d %s of TABELAUNIPROFISSIONAL %s a band that it would not "
      "carry as it is: %s. Give each of those bands the value per professional that the tax charges, with at most 2 "
      "decimal places (a band without professionals charged: 0)",
      found, found == 1 ? "period" : "periods", found == 1 ? "holds" : "hold", Join(periods, ", ")));
}

/// Whether a text is a day written as the servers read one at once, 2021-07-14, or a moment so, 2021-07-14 10:30:00,
/// as both the server's cast and the runner read it: blanks may stand before and after it, and between a moment's day
/// and time, which may stop at its minutes; on Firebird a moment has hours to 23 and at most four places of a second.
/// On PostgreSQL a day may be written with its midnight, 2021-07-14 00:00, which the cast keeps as that day.
bool writtenAsADay(const std::string& text, bool moment, bool onFirebird) {
  return moment ? parseDateTimeAsTheServerReadsIt(text, onFirebird).has_value()
                : parseDateAsTheServerCastsIt(text, onFirebird).has_value();
}

/// A day of the application's that the customer made a moment, which the running release's updates write: a day that
/// a step writes there (a day written out, the first of a month, a day worked out) takes the time of day that the row
/// held. The rows that hold one are kept with their key and moment before the release's first change, and those whose
/// moment the release changed are told with it once its steps have run.
void daysWrittenIntoTheCustomersMoments(TnSQLConnection& connection, const Catalog& catalog,
                                        std::vector<std::string>& stops) {
  const std::map<Name, std::map<Name, TipoCampo>> named = drops::daysNamedByRunning();
  std::vector<momentsMoved::Written> written;
  for (const auto& [table, changes] : drops::rowsChangedByRunning()) {
    const auto days = named.find(table);
    if (changes.find('u') == std::string::npos || days == named.end() || !catalog.exists(ObjectKind::Table, table))
      continue;
    const std::set<Name> updated = drops::updatedByRunning(table);
    const std::vector<Column> columns = catalog.columns(table);
    for (const auto& [name, application] : days->second) {
      const auto column = findNamed(columns, name);
      if (application.type != TFieldType::Date || !column || column->type.type != TFieldType::Timestamp ||
          (!updated.contains(name) && !updated.contains("*")))
        continue;
      written.push_back({table, name});
    }
  }
  momentsMoved::keepTheMomentsHeld(connection, catalog, written, PrimeiraExecucaoDaVersao(), stops);
  // An update that moves one day written out to another (21.5.0's delayed layout: every reason that starts on the
  // 10th starts on the 17th) moves the customer's own rows of that day too: each is told with the day that it had.
  std::vector<momentsMoved::DayMoved> moved;
  static const std::regex where(R"re(\swhere\s)re", std::regex::icase);
  for (const auto& [table, updates] : drops::literalUpdatesOfRunning()) {
    const auto days = named.find(table);
    if (days == named.end() || !catalog.exists(ObjectKind::Table, table)) continue;
    const std::vector<Column> columns = catalog.columns(table);
    for (const std::string& update : updates) {
      std::smatch found;
      if (!std::regex_search(update, found, where)) continue;
      const std::string condition = found.suffix().str();
      // A column of the condition that the customer made a text, compared with a day there, is the stops' to name:
      // the server may not compare it with a day at all.
      if (std::ranges::any_of(columns, [&](const Column& each) {
            const TFieldType type = each.type.type;
            return (type == TFieldType::Varchar || type == TFieldType::Char || type == TFieldType::Clob) &&
                   std::regex_search(condition,
                                     std::regex(Format(R"re(\b%s\s*[<>=])re", each.name), std::regex::icase));
          }))
        continue;
      for (const auto& [column, value] : drops::valuesSetBy(update)) {
        const auto day = days->second.find(UpperCase(column));
        static const std::regex aDay(R"re(^\s*(date\s*)?'\d{4}-\d{2}-\d{2}'\s*$)re", std::regex::icase);
        if (day == days->second.end() || day->second.type != TFieldType::Date || !std::regex_match(value, aDay))
          continue;
        const std::regex comparedWithADay(Format(R"re(\b%s\s*=\s*(date\s*)?'\d{4}-)re", column), std::regex::icase);
        if (std::regex_search(condition, comparedWithADay)) moved.push_back({table, UpperCase(column), condition});
      }
    }
  }
  momentsMoved::keepTheDaysMoved(connection, catalog, moved);
}

/// A day of the application's that the customer made a moment, in a primary or unique key that the running release
/// makes: the application holds one row for each day there, and the release (which may first delete the rows that
/// would repeat under the key, keeping one) would keep apart the rows of one day at different moments. A key over a
/// column that the table does not hold yet is the release's to ask at its step.
void daysOfNewKeysThatTheCustomerMadeMoments(TnSQLConnection& connection, const Catalog& catalog,
                                             std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const std::map<Name, std::map<Name, TipoCampo>> named = drops::daysNamedByRunning();
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    const auto days = named.find(table);
    if (days == named.end() || !catalog.exists(ObjectKind::Table, table)) continue;
    std::vector<std::pair<Name, Names>> keys;
    for (const Key& key : parts.keysMade) {
      if (key.kind != Key::Kind::Foreign) keys.emplace_back(key.name, key.fields);
    }
    // A primary key made after the release's changes is written "q NAME FIELDS".
    for (const std::string& made : parts.madeAfterChanges) {
      const auto words = Split(made, ' ');
      if (words.size() == 3 && words[0] == "q") keys.emplace_back(words[1], Split(words[2], ','));
    }
    const std::vector<Column> columns = catalog.columns(table);
    const std::string reachedTable = dialect.reachable(connection, table);
    for (const auto& [key, fields] : keys) {
      if (!std::ranges::all_of(fields, [&](const Name& each) { return findNamed(columns, each).has_value(); }))
        continue;
      for (const Name& field : fields) {
        const auto application = days->second.find(field);
        const auto column = findNamed(columns, field);
        if (application == days->second.end() || application->second.type != TFieldType::Date || !column ||
            column->type.type != TFieldType::Timestamp)
          continue;
        // The rows of one key's values on one day at more than one moment, each with its moment.
        Names others;
        for (const Name& each : fields) {
          if (each != field) others.push_back(dialect.reachable(connection, table, each));
        }
        const std::string moment = dialect.reachable(connection, table, field);
        Names matching;
        for (const std::string& other : others) matching.push_back(Format("A.%0:s = %1:s.%0:s", other, reachedTable));
        matching.push_back(Format("cast(A.%0:s as date) = cast(%1:s.%0:s as date)", moment, reachedTable));
        matching.push_back(Format("A.%0:s <> %1:s.%0:s", moment, reachedTable));
        Names shown = others;
        shown.push_back(moment);
        constexpr int listed = 6;
        int found = 0;
        std::vector<std::string> rows;
        for (const Registro& row :
             drops::asked(connection, Format("select %s from %s where exists (select 1 from %s A where %s) order by %s",
                                             Join(shown, ", "), reachedTable, reachedTable, Join(matching, " and "),
                                             Join(shown, ", ")))) {
          if (++found > listed) continue;
          std::vector<std::string> values;
          for (const Variant& value : row.Fields()) values.push_back(value.IsNull() ? "null" : value.AsString());
          rows.push_back("(" + Join(values, ", ") + ")");
        }
        if (found == 0) continue;
        if (found > listed) rows.push_back(Format("and %d more", found - listed));
        Names order = others;
        order.push_back(field);
        stops.push_back(Format(
            "%s.%s, a day of the application's, is a moment here; this release makes the key %s (%s), under "
            "which the application holds one row for each day, and would keep apart the rows of one day at "
            "different moments: %d rows (%s) are so: %s. Keep one row of each day, and make the column a day again "
            "(%s)",
            reachedTable, field, key, Join(fields, ", "), found, Join(order, ", "), Join(rows, ", "),
            dialect.typeName(application->second)));
      }
    }
  }
  daysWrittenIntoTheCustomersMoments(connection, catalog, stops);
}

/// Whether the running release may write into `table`'s `column`: an update of its own or of the schema editor's sets
/// it (or a column that cannot be told), or it inserts rows into the table.
bool writtenByTheRelease(const Name& table, const Name& column) {
  const std::set<Name> updated = drops::updatedByRunning(table);
  return updated.contains(column) || updated.contains(Name("*")) || drops::insertedIntoByRunning().contains(table) ||
         drops::editorUpdatesOfRunning().contains(table);
}

/// What holds a column of Firebird's, which drops no column under it: the statements that take each away before the
/// drop and make it again after, as it was, and its words; and what reads the column by name (views, triggers, checks,
/// columns computed from it, stored code), whose definitions the runner does not write again, named alone.
struct HoldersOfAColumn {
  Statements before;
  Statements after;
  std::vector<std::string> made;
  std::vector<std::string> named;
};

/// `views` followed by the views over them, and over those, as the catalogue's users of each are found: neither server
/// drops a view that another reads, so they go the last found first.
Names withTheViewsOverThem(TnSQLConnection& connection, Names views) {
  const Dialect& dialect = connection.Dialect();
  std::set<Name> seen(views.begin(), views.end());
  for (std::size_t at = 0; at < views.size(); ++at) {
    for (const Registro& user : drops::askedOfTheCatalogue(connection, dialect.usersQuery(views[at], Name()))) {
      const Name view = user["NAME"].AsString();
      if (user["KIND"].AsString() == "V" && seen.insert(view).second) views.push_back(view);
    }
  }
  return views;
}

/// A user of a table or a view as `usersQuery` gives it, in words: "the trigger CLI_LOG", "the computed column T.C".
std::string userNamed(const Registro& user) {
  static const std::map<std::string, std::string> kinds{
      {"H", "the check"}, {"T", "the trigger"}, {"V", "the view"}, {"C", "the computed column"}};
  const std::string kind = user["KIND"].AsString();
  const auto found = kinds.find(kind);
  return Format("%s %s", found == kinds.end() ? "the object" : found->second,
                kind == "C" ? user["TABLE_NAME"].AsString() + "." + user["NAME"].AsString() : user["NAME"].AsString());
}

/// What reads `views` but a view, and keeps the server from dropping them: the triggers, checks and computed columns
/// over them, and the routines, each in words.
std::vector<std::string> readersOfTheViews(TnSQLConnection& connection, const Names& views) {
  const Dialect& dialect = connection.Dialect();
  std::vector<std::string> readers;
  const auto add = [&](std::string reader) {
    if (std::ranges::find(readers, reader) == readers.end()) readers.push_back(std::move(reader));
  };
  for (const Name& view : views) {
    for (const Registro& user : drops::askedOfTheCatalogue(connection, dialect.usersQuery(view, Name()))) {
      if (user["KIND"].AsString() != "V") add(userNamed(user));
    }
    for (const Registro& routine : drops::askedOfTheCatalogue(connection, dialect.routinesQuery(view, Name())))
      add(Format("the %s %s", routine["KIND"].AsString(), routine["SHOWN"].AsString()));
  }
  return readers;
}

HoldersOfAColumn holdersOfAColumn(TnSQLConnection& connection, const Catalog& catalog, const Name& table,
                                  const Name& column) {
  const Dialect& dialect = connection.Dialect();
  const std::string reachedTable = dialect.reachable(connection, table);
  const auto over = [&](const Names& fields) { return std::ranges::find(fields, column) != fields.end(); };
  const auto reachedFields = [&](const Name& owner, Names fields) {
    for (Name& field : fields) field = dialect.reachable(connection, owner, field);
    return fields;
  };
  HoldersOfAColumn holders;
  // A key is dropped and added again as the statements reach it.
  const auto takenAway = [&](const Key& key, Statements& after) {
    Key written = key;
    written.name = dialect.reachableObject(connection, key.table, key.name);
    written.table = dialect.reachable(connection, key.table);
    written.fields = reachedFields(key.table, key.fields);
    if (key.kind == Key::Kind::Foreign) {
      written.refTable = dialect.reachable(connection, key.refTable);
      written.refFields = reachedFields(key.refTable, key.refFields);
    }
    holders.before.push_back(dialect.dropKey(written));
    after.push_back(dialect.addKey(written, {}));
    holders.made.push_back(key.table == table ? "the key " + written.name
                                              : Format("the key %s of %s", written.name, written.table));
  };
  // The keys of other tables that refer to a key over it go first and come back last.
  Statements referringAfter;
  for (const Key& key : catalog.referringKeys(table)) {
    if (key.table != table && over(key.refFields)) takenAway(key, referringAfter);
  }
  for (const Key& key : catalog.keys(table)) {
    if (over(key.fields)) takenAway(key, holders.after);
  }
  // An index keeps its being switched off and its comment, which a drop takes with it.
  std::map<Name, Index> givenMore;
  for (Index& index : dialect.indicesGivenMore(connection, table)) givenMore.emplace(index.name, std::move(index));
  const auto madeAgain = [&](const Name& index, const std::string& written) {
    const auto more = givenMore.find(index);
    if (more == givenMore.end()) return;
    if (more->second.inactive) holders.after.push_back(Format("alter index %s inactive", written));
    if (!more->second.comment.empty())
      holders.after.push_back(Format("comment on index %s is %s", written, dialect.textLiteral(more->second.comment)));
  };
  for (const Index& index : catalog.indices(table)) {
    if (!over(index.fields)) continue;
    Index written = index;
    written.name = dialect.reachableObject(connection, table, index.name);
    written.table = reachedTable;
    written.fields = reachedFields(table, index.fields);
    holders.before.push_back(dialect.dropIndex(written));
    holders.after.push_back(dialect.createIndex(written, {}));
    madeAgain(index.name, written.name);
    holders.made.push_back("the index " + written.name);
  }
  // An index over an expression of it, as the customer wrote the expression.
  const std::string overAnExpression = dialect.indicesOverAnExpressionQuery(table, column);
  for (const Registro& row :
       overAnExpression.empty() ? TnClientDataSet() : drops::askedOfTheCatalogue(connection, overAnExpression)) {
    const Name name = row["NAME"].AsString();
    const std::string written = dialect.reachableObject(connection, table, name);
    const std::string source = Trim(row["SOURCE"].AsString());
    holders.before.push_back(Format("drop index %s", written));
    holders.after.push_back(Format("create %s%sindex %s on %s computed by %s",
                                   row["IS_UNIQUE"].AsInteger() == 1 ? "unique " : "",
                                   row["IS_DESCENDING"].AsInteger() == 1 ? "descending " : "", written, reachedTable,
                                   source.starts_with('(') ? source : "(" + source + ")"));
    madeAgain(name, written);
    holders.made.push_back("the index " + written);
  }
  append(holders.after, referringAfter);
  Names views;
  for (const Registro& user : drops::askedOfTheCatalogue(connection, dialect.usersQuery(table, column))) {
    if (user["KIND"].AsString() == "V") views.push_back(user["NAME"].AsString());
    holders.named.push_back(userNamed(user));
  }
  // A column of the table computed from it holds it too.
  for (const Registro& user : drops::askedOfTheCatalogue(
           connection, dialect.expressionsOverQuery(table, column, dialect.reachable(connection, table)))) {
    if (user["KIND"].AsString() == "column")
      holders.named.push_back(Format("the computed column %s.%s", table, user["SHOWN"].AsString()));
  }
  // Firebird drops no view that another view reads: the views over those views go first, the last made first.
  const Names reached = withTheViewsOverThem(connection, views);
  std::vector<std::string> viewsOver;
  for (auto view = reached.rbegin(); view != reached.rend() - static_cast<std::ptrdiff_t>(views.size()); ++view)
    viewsOver.push_back("the view " + *view);
  holders.named.insert(holders.named.begin(), viewsOver.begin(), viewsOver.end());
  // Nor one that a trigger, a check, a computed column or a routine reads: those go before the views.
  std::vector<std::string> overTheViews;
  for (std::string& reader : readersOfTheViews(connection, reached)) {
    if (std::ranges::find(holders.named, reader) == holders.named.end()) overTheViews.push_back(std::move(reader));
  }
  holders.named.insert(holders.named.begin(), overTheViews.begin(), overTheViews.end());
  for (const Registro& routine : drops::askedOfTheCatalogue(connection, dialect.routinesQuery(table, column))) {
    std::string reader = Format("the %s %s", routine["KIND"].AsString(), routine["SHOWN"].AsString());
    if (std::ranges::find(holders.named, reader) == holders.named.end()) holders.named.push_back(std::move(reader));
  }
  return holders;
}

/// A transaction of questions alone, rolled back: on PostgreSQL one that writes nothing, so that a routine of the
/// customer's that a default, a check or a condition calls as it is asked is refused rather than run where it would
/// change something, a sequence drawn from among them, which no rollback takes back. Firebird's defaults call no
/// routine.
class QuestionsAlone {
 public:
  explicit QuestionsAlone(TnSQLConnection& connection) : connection_(connection) {
    connection.StartTransaction(connection.TipoCon() == TTipoCon::PostgreSQL);
  }
  QuestionsAlone(const QuestionsAlone&) = delete;
  QuestionsAlone& operator=(const QuestionsAlone&) = delete;
  ~QuestionsAlone() { connection_.RollBack(); }

 private:
  TnSQLConnection& connection_;
};

/// What `ask` reads within a transaction already open: in a savepoint undone after it, on PostgreSQL writing nothing
/// there, as in `QuestionsAlone`; none where the server refuses it. With `conflictsThrough`, a question that met rows
/// that another session holds raises that, once undone, for the stop that names the sessions.
template <typename Read>
auto askedAlone(TnSQLConnection& connection, const Read& ask, bool conflictsThrough = false)
    -> std::optional<decltype(ask())> {
  connection.ExecuteDirect("savepoint DBMIG_PERGUNTA");
  std::optional<decltype(ask())> read;
  std::exception_ptr conflict;
  try {
    if (connection.TipoCon() == TTipoCon::PostgreSQL) connection.ExecuteDirect("set transaction read only");
    read = ask();
  } catch (const EDatabaseError& refused) {
    if (conflictsThrough && refused.Kind() == neLockConflict) conflict = std::current_exception();
    read.reset();
  }
  // The savepoint undone takes the transaction back to writing.
  connection.ExecuteDirect("rollback to savepoint DBMIG_PERGUNTA");
  if (conflict) std::rethrow_exception(conflict);
  return read;
}

/// Whether the server works out `expression`, a column's default, as a value of `type` now, and whether to a null:
/// none where it refuses it, or where working it out would change something.
std::optional<bool> workedOutNullAs(TnSQLConnection& connection, const std::string& expression,
                                    const std::string& type) {
  const std::string sql = Format("select cast((%s) as %s) as D%s", expression, type,
                                 connection.TipoCon() == TTipoCon::Firebird ? " from rdb$database" : "");
  const auto ask = [&] { return drops::asked(connection, sql).First()["D"].IsNull(); };
  if (connection.InTransaction()) return askedAlone(connection, ask);
  try {
    const QuestionsAlone asked(connection);
    return ask();
  } catch (const EDatabaseError&) {
    return std::nullopt;
  }
}

/// Whether the server works out `expression`, a column's default, as a value of `type` now: a day written as one, or
/// one worked out; a text that is no day, or a name of the session's, it refuses.
bool workedOutAs(TnSQLConnection& connection, const std::string& expression, const std::string& type) {
  return workedOutNullAs(connection, expression, type).has_value();
}

/// A default as the customer wrote it, as far as the catalogue keeps it: PostgreSQL gives a value written out with the
/// type that it took ('abc'::character varying), and a number of another size or below nought under quotes
/// ('-1'::integer). The value without its type compares with the column as the typed one does.
std::string defaultAsWritten(const std::string& expression) {
  static const std::regex typed(R"re(^('(?:[^']|'')*')::([a-z ]+)(\([0-9, ]+\))?$)re");
  static const std::regex number(R"re(^'(-?[0-9]+(\.[0-9]+)?)'$)re");
  static const std::regex numeric(R"re(^(smallint|integer|bigint|numeric|real|double precision)$)re");
  std::smatch parts;
  if (!std::regex_match(expression, parts, typed)) return expression;
  const std::string value = parts[1].str();
  const bool ofANumber = std::regex_match(parts[2].str(), numeric);
  return ofANumber && std::regex_match(value, parts, number) ? parts[1].str() : value;
}

/// The default of the customer's that `table`'s `column` has, as a default of the column made a day or a moment
/// (`type`) would be written: empty where it has none; `given` false where the server would not work it out so.
struct DefaultAsADay {
  std::string source;  ///< As the customer wrote it.
  std::string written;
  bool given = false;
};

DefaultAsADay defaultAsADay(TnSQLConnection& connection, const Name& table, const Name& column,
                            const std::string& type) {
  const std::string query = connection.Dialect().columnDefaultQuery(table, column);
  DefaultAsADay made;
  std::string source;
  for (const Registro& row : query.empty() ? TnClientDataSet() : drops::askedOfTheCatalogue(connection, query))
    source = Trim(row["SOURCE"].AsString());
  if (source.empty()) return made;
  made.source = defaultAsWritten(source);
  // Firebird keeps the default with its word.
  static const std::regex word(R"re(^default\s+)re", std::regex::icase);
  const std::string expression = std::regex_replace(source, word, "");
  made.given = workedOutAs(connection, expression, type);
  made.written = connection.TipoCon() == TTipoCon::Firebird ? "default " + expression
                                                            : Format("cast((%s) as %s)", expression, type);
  return made;
}

/// A day or a moment of the application's that the customer made a text, named by a statement of the release, which
/// reads it as a day: PostgreSQL compares no text with a day, and Firebird reads a text as a day only where it is
/// written as one, 2021-07-14 (03/04/2019 it reads as March 4, 14/07/2021 not at all), midway either way.
void daysThatTheCustomerMadeTexts(TnSQLConnection& connection, const Catalog& catalog,
                                  std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const bool onFirebird = connection.TipoCon() == TTipoCon::Firebird;
  const std::map<Name, std::map<Name, drops::DayUse>> uses = drops::dayUsesByRunning();
  for (const auto& [table, days] : drops::daysNamedByRunning()) {
    if (!catalog.exists(ObjectKind::Table, table)) continue;
    const std::vector<Column> columns = catalog.columns(table);
    const std::optional<Key> primary = catalog.primaryKey(table);
    const std::string reachedTable = dialect.reachable(connection, table);
    for (const auto& [name, application] : days) {
      const auto column = findNamed(columns, name);
      if (!column) continue;
      const TFieldType type = column->type.type;
      if (type != TFieldType::Varchar && type != TFieldType::Char && type != TFieldType::Clob) continue;
      drops::DayUse use;
      if (const auto ofTable = uses.find(table); ofTable != uses.end()) {
        if (const auto found = ofTable->second.find(name); found != ofTable->second.end()) use = found->second;
      }
      const bool day = application.type == TFieldType::Date;
      const std::string what = day ? "a day" : "a moment";
      const std::string reached = dialect.reachable(connection, table, name);
      Names shown;
      if (primary) {
        for (const Name& field : primary->fields) shown.push_back(dialect.reachable(connection, table, field));
      }
      shown.push_back(reached);
      // The rows that hold another text than a day written as the servers read one, by their key, with the text.
      constexpr int named = 5;
      int found = 0;
      std::vector<std::string> rows;
      for (const Registro& row :
           drops::asked(connection, Format("select %s from %s where %s is not null order by %s", Join(shown, ", "),
                                           reachedTable, reached, Join(shown, ", ")))) {
        const std::string value = row[name].AsString();
        if (writtenAsADay(value, !day, onFirebird)) continue;
        if (++found > named) continue;
        std::vector<std::string> key;
        for (std::size_t i = 0; i + 1 < shown.size(); ++i) key.push_back(row.Fields()[i].AsString());
        rows.push_back(Format("%s'%s'", key.empty() ? "" : "(" + Join(key, ", ") + ") ", WithControlsShown(value)));
      }
      if (found > named) rows.push_back(Format("and %d more", found - named));
      const std::string held =
          found == 0 ? std::string()
                     : Format("%d %s another text than %s written as %s%s: %s", found,
                              found == 1 ? "row holds" : "rows hold", what, day ? "2021-07-14" : "2021-07-14 10:30:00",
                              primary ? Format(" (%s)", Join(primary->fields, ", ")) : "", Join(rows, ", "));
      if (use.reckoned && onFirebird) {
        // Firebird retypes no text into a day: a new column takes the values, and the old one's name and place.
        const auto place = std::ranges::find(columns, name, &Column::name) - columns.begin() + 1;
        const std::string made = reached.front() == '"' ? "\"" + name + "_NOVA\"" : reached + "_NOVA";
        // Firebird drops no column that a key, an index or a reader holds: the keys and indices go first and are
        // made again after, and the readers are named.
        const HoldersOfAColumn holders = holdersOfAColumn(connection, catalog, table, name);
        const std::string typeName = dialect.typeName(application);
        // The customer's default goes with the column made again where it gives a day; the rights on the column and
        // its comment are given again.
        const DefaultAsADay byDefault = defaultAsADay(connection, table, name, typeName);
        Statements statements = holders.before;
        append(statements,
               {Format("alter table %s add %s %s%s", reachedTable, made, typeName,
                       byDefault.given ? " " + byDefault.written : ""),
                Format("update %s set %s = cast(%s as %s)", reachedTable, made, reached, dialect.typeName(application)),
                Format("alter table %s drop %s", reachedTable, reached),
                Format("alter table %s alter %s to %s", reachedTable, made, reached)});
        if (column->notNull) statements.push_back(dialect.setNotNull(reachedTable, {reached, application}, true));
        statements.push_back(Format("alter table %s alter %s position %d", reachedTable, reached, place));
        if (const std::string given = dialect.columnGivenAgainQuery(table, name, reachedTable); !given.empty()) {
          for (const Registro& row : drops::askedOfTheCatalogue(connection, given))
            statements.push_back(row["STATEMENT"].AsString());
        }
        append(statements, holders.after);
        const std::string remade =
            holders.made.empty() ? std::string()
                                 : Format(
                                       ", which drop %s first and make %s again after, as Firebird drops no column "
                                       "that %s holds",
                                       Join(holders.made, ", "), holders.made.size() == 1 ? "it" : "them",
                                       holders.made.size() == 1 ? "it" : "one of them");
        const std::string readers =
            holders.named.empty()
                ? std::string()
                : Format(
                      "; %s %s the column by name, and Firebird drops no column under %s: take %s away first, and "
                      "make %s again after",
                      Join(holders.named, ", "), holders.named.size() == 1 ? "reads" : "read",
                      holders.named.size() == 1 ? "it" : "them", holders.named.size() == 1 ? "it" : "them",
                      holders.named.size() == 1 ? "it" : "them");
        const std::string lost =
            byDefault.source.empty() || byDefault.given
                ? std::string()
                : Format("; its default (%s) gives no %s, and goes with it: give it one again after", byDefault.source,
                         day ? "day" : "moment");
        stops.push_back(Format(
            "%s.%s, %s of the application's, is a text here (%s), of which this release works out days by the "
            "server's reckoning of days (the day of its month, a day before or after it), which Firebird does on %s "
            "alone, and would refuse midway%s. Make it %s again (%s)%s%s%s; each value first written as %s",
            reachedTable, name, what, dialect.typeName(column->type), what, held.empty() ? "" : "; " + held, what,
            Join(statements, "; "), remade, readers, lost, day ? "2021-07-14" : "2021-07-14 10:30:00"));
        continue;
      }
      // A text that the release only casts reads as the day or moment written in it.
      if (!onFirebird && use.onlyCast && !use.reckoned) {
        if (found == 0) continue;
        stops.push_back(
            Format("%s.%s, %s of the application's, is a text here (%s), which this release casts to %s; "
                   "%s. Write %s as %s, each as the %s it means",
                   reachedTable, name, what, dialect.typeName(column->type), what, held, found == 1 ? "it" : "them",
                   day ? "2021-07-14" : "2021-07-14 10:30:00", day ? "day" : "moment"));
        continue;
      }
      if (!onFirebird) {
        // PostgreSQL retypes no column that a view reads, nor drops a view that another reads: the views over it are
        // named to be taken away first, the last made first, and made again after.
        Names reading;
        const auto viewsReading = [&, &of = table](const Name& over) {
          for (const Registro& user : drops::askedOfTheCatalogue(connection, dialect.usersQuery(of, over))) {
            if (user["KIND"].AsString() == "V" && !contains(reading, user["NAME"].AsString()))
              reading.push_back(user["NAME"].AsString());
          }
        };
        viewsReading(name);
        // Nor one under a column generated from it, a policy, a rule, a trigger's condition or a function's body that
        // the server keeps over it: each is named with the statement that takes it away, after the views that read a
        // generated column, which the server would not drop under them.
        std::vector<std::string> blockers;
        for (const Registro& blocker :
             drops::askedOfTheCatalogue(connection, dialect.retypeBlockersQuery(table, name, reachedTable))) {
          const std::string kind = blocker["KIND"].AsString();
          if (kind == "generated column") viewsReading(blocker["NAME"].AsString());
          blockers.push_back(Format("the %s %s%s (%s)", kind, kind == "generated column" ? reachedTable + "." : "",
                                    blocker["SHOWN"].AsString(), blocker["DROP_STATEMENT"].AsString()));
        }
        // Nor one under an index that the server would make again over the day as it stands: by a text's operator
        // class or collation, or over an expression or a condition of the text.
        for (const Registro& index :
             drops::askedOfTheCatalogue(connection, dialect.retypeToADayBlockersQuery(table, name))) {
          blockers.push_back(
              Format("the index %s (%s)", index["SHOWN"].AsString(), index["DROP_STATEMENT"].AsString()));
        }
        const std::string typeName = dialect.typeName(application);
        // The customer's default is cast with the column where it gives a day, and is otherwise taken away first.
        const DefaultAsADay byDefault = defaultAsADay(connection, table, name, typeName);
        const std::string retyped =
            byDefault.given
                ? Format(
                      "alter table %0:s alter column %1:s drop default, alter column %1:s type %2:s using cast(%1:s "
                      "as %2:s), alter column %1:s set default %3:s",
                      reachedTable, reached, typeName, byDefault.written)
                : Format("alter table %0:s alter column %1:s type %2:s using cast(%1:s as %2:s)", reachedTable, reached,
                         typeName);
        if (!byDefault.source.empty() && !byDefault.given)
          blockers.push_back(Format("the default %s of %s.%s (alter table %s alter column %s drop default)",
                                    byDefault.source, reachedTable, reached, reachedTable, reached));
        const Names views = withTheViewsOverThem(connection, std::move(reading));
        // Nor drops a view under a routine whose body it keeps over it: the routines and triggers that read the views
        // go before them.
        std::vector<std::string> readers = readersOfTheViews(connection, views);
        for (auto view = views.rbegin(); view != views.rend(); ++view) readers.push_back("the view " + *view);
        append(readers, blockers);
        stops.push_back(Format(
            "%s.%s, %s of the application's, is a text here (%s), which this release reads as %s: PostgreSQL "
            "compares no text with one, and would refuse it midway%s. Make it %s again (%s)%s, each value first "
            "written as the %s it means",
            reachedTable, name, what, dialect.typeName(column->type), what, held.empty() ? "" : "; " + held, what,
            retyped,
            readers.empty() ? std::string()
                            : Format("; %s %s the column, and PostgreSQL retypes no column under %s: take %s away "
                                     "first, in this order, and make %s again after, over the day",
                                     Join(readers, ", "), readers.size() == 1 ? "holds" : "hold",
                                     readers.size() == 1 ? "it" : "them", readers.size() == 1 ? "it" : "them",
                                     readers.size() == 1 ? "it" : "them"),
            day ? "day" : "moment"));
        continue;
      }
      // Firebird writes a day into a text as 2021-04-01, and a moment as 2021-04-01 06:00:00.0000: a text that the
      // release only reads, or copies into another column, takes none.
      const int written = day ? 10 : 24;
      // Firebird retypes no text into a day: the column is widened, which it does.
      if (writtenByTheRelease(table, name) && type != TFieldType::Clob && column->type.size < written) {
        stops.push_back(
            Format("%s.%s, %s of the application's, is a text here (%s), narrower than the %d characters "
                   "in which Firebird writes %s that this release may give it (%s): widen it (alter table %s "
                   "alter %s type varchar(%d))",
                   reachedTable, name, what, dialect.typeName(column->type), written, what,
                   day ? "2021-04-01" : "2021-04-01 06:00:00.0000", reachedTable, reached, written));
      }
      if (found == 0) continue;
      stops.push_back(
          Format("%s.%s, %s of the application's, is a text here (%s), which this release reads as %s; "
                 "Firebird reads a text as that %s only where it is written so, and %s. Write %s as "
                 "%s, each as the %s it means",
                 reachedTable, name, what, dialect.typeName(column->type), what, day ? "day" : "moment", held,
                 found == 1 ? "it" : "them", day ? "2021-07-14" : "2021-07-14 10:30:00", day ? "day" : "moment"));
    }
  }
  daysOfNewKeysThatTheCustomerMadeMoments(connection, catalog, stops);
}

/// The release's own checks that the codes of its new rows after the highest fit their column, made now where its step
/// would make them on the rows as they are: the same stop, before the release's first change.
void codesWithoutRoomForTheRelease(TnSQLConnection& connection, const Catalog& catalog,
                                   std::vector<std::string>& stops) {
  // The codes of a later step's new rows follow those that an earlier step gave the same column: each check counts
  // those of the checks before it too.
  std::map<std::tuple<Name, Name, std::string>, std::int64_t> givenBefore;
  for (const drops::CodesChecked& check : drops::codesCheckedByRunning(connection)) {
    const auto column = findNamed(catalog.columns(check.table), check.field);
    if (!column) continue;
    std::int64_t& given = givenBefore[{check.table, check.field, check.condition}];
    given += check.count;
    std::optional<std::string> stop =
        check.freeCodes
            ? CodigosVagosSemLugar(check.table, check.field, given, check.condition)
            : codesAfterTheHighestWithoutRoom(column->type, check.table, check.field, given, check.condition);
    if (stop) stops.push_back(std::move(*stop));
  }
}

}  // namespace

namespace {
void writtenOutRowsRefusedByTheCustomersUniques(TnSQLConnection& connection, bool firstRun,
                                                std::vector<std::string>& stops);
void factorsTextsRefusedByTheCustomersUniques(TnSQLConnection& connection, bool firstRun,
                                              std::vector<std::string>& stops);
void competencePeriodsRefusedByTheCustomersUniques(TnSQLConnection& connection, bool firstRun,
                                                   std::vector<std::string>& stops);
void literalUpdatesRefusedInTurnByTheCustomersUniques(TnSQLConnection& connection, bool firstRun,
                                                      std::vector<std::string>& stops);
}  // namespace

std::vector<std::string> stopsBeforeTheRelease(bool firstRun) {
  if (!drops::loaded() || drops::running().empty()) return {};
  TnSQLConnection& connection = nDMConexao.Conexao();
  const Catalog catalog(connection);
  const bool onPostgreSQL = connection.TipoCon() == TTipoCon::PostgreSQL;
  std::vector<std::string> stops;
  // The stop for want of free codes and the tries of the rows under them read one walk of each column's codes.
  const FreeCodesWalkedOnce walkedOnce;
  // The checks after these read and try the release's rows as the upgrading role: where it may not, or row security
  // hides rows from it, the server would refuse them in its own words.
  rightsTheReleaseLacks(connection, stops);
  policiesHidingRowsFromTheRelease(connection, stops);
  if (auto stop = SchemaEditor(connection).customersCodeReadWithEscapes()) stops.push_back(std::move(*stop));
  if (!stops.empty()) return stops;
  // The checks after these would meet such a day as the release does.
  daysThatTheCustomerMadeTexts(connection, catalog, stops);
  if (!stops.empty()) return stops;
  publicationsMeetingTheRelease(connection, stops);
  keysWiderThanTheRelease(connection, catalog, stops);
  indicesTooLongForTheServer(connection, catalog, stops);
  codesTakenByTheCustomer(connection, firstRun, stops);
  // The customer's constraint triggers deferred to the commit, which the tries and the release's statements run at
  // once, are asked for before the first of them.
  if (!connection.InTransaction()) SchemaEditor(connection).customersDeferredTriggersAtOnce();
  codesWithoutRoomForTheRelease(connection, catalog, stops);
  customersRefusingTheReleasesValues(connection, firstRun, stops);
  bandsThatTheReleaseWouldNotCarry(connection, catalog, stops);
  customersTriggersMeetingRowsOfTheSteps(connection, catalog, stops);
  customersTriggersRefusingUntriedChanges(connection, catalog, stops);
  customersTriggersWritingOnTheirOwn(connection, stops);
  customersRoutinesBesideTheTriggers(connection, stops);
  customersDatabaseObjectsMeetingTheRelease(connection, stops);
  columnsGivenAlwaysByTheServer(connection, stops);
  domainsRefusingTheReleasesValues(connection, stops);
  writtenOutRowsRefusedByTheCustomersUniques(connection, firstRun, stops);
  factorsTextsRefusedByTheCustomersUniques(connection, firstRun, stops);
  competencePeriodsRefusedByTheCustomersUniques(connection, firstRun, stops);
  literalUpdatesRefusedInTurnByTheCustomersUniques(connection, firstRun, stops);
  // Where the release was begun before, what it made then is its own.
  std::vector<drops::NameMade> made = firstRun ? drops::namesMadeByRunning() : std::vector<drops::NameMade>{};
  // A view that the release makes on PostgreSQL alone is a view there, and nothing elsewhere.
  std::erase_if(made, [&](const drops::NameMade& name) { return name.kind == 'W' && !onPostgreSQL; });
  for (drops::NameMade& name : made) {
    if (name.kind == 'W') name.kind = 'V';
  }
  if (!made.empty()) {
    struct Held {
      char kind;
      Name table;
      Name name;
    };
    std::map<std::string, std::map<Name, Held>> held;
    const auto hold = [&](char kind, const Name& table, const Name& name) {
      held[spaceOf(kind, table, onPostgreSQL)].try_emplace(name, Held{kind, table, name});
    };
    // Only a kind whose names share a space with one that the release makes can hold it: the others are not read.
    const auto meets = [&](char kind) {
      return std::ranges::any_of(made, [&](const drops::NameMade& name) {
        return spaceOf(name.kind, name.table, onPostgreSQL) == spaceOf(kind, name.table, onPostgreSQL);
      });
    };
    const drops::NamesWanted wanted{
        .keys = meets('U') || meets('F'), .indices = meets('I'), .checks = meets('H'), .triggers = meets('R')};
    for (const auto& [table, has] : drops::namesOn(connection, wanted)) {
      if (table.starts_with("DBMIG_")) continue;
      hold('T', table, table);
      for (const Key& key : wanted.keys ? catalog.keys(table) : std::vector<Key>{})
        hold(key.kind == Key::Kind::Foreign ? 'F' : 'U', table, key.name);
      for (const Name& index : has.indices) hold('I', table, index);
      for (const Name& check : has.checks) hold('H', table, check);
      for (const Name& trigger : has.triggers) hold('R', table, trigger);
    }
    // A view or a sequence holds a name of the release's only in their space: each is asked for by that name.
    for (const drops::NameMade& name : made) {
      for (const auto& [kind, objects] : {std::pair{'V', ObjectKind::View}, std::pair{'S', ObjectKind::Sequence}}) {
        if (spaceOf(name.kind, name.table, onPostgreSQL) == spaceOf(kind, name.name, onPostgreSQL) &&
            catalog.exists(objects, name.name))
          hold(kind, name.name, name.name);
      }
    }
    std::set<Name> told;
    // A trigger's code may be a routine of its own, which the release makes under a name of its trigger's.
    const Dialect& dialect = connection.Dialect();
    const auto routines = dialect.routinesWithoutArguments(connection);
    for (const drops::NameMade& name : made) {
      if (name.kind != 'R') continue;
      const Name routine = dialect.routineOfTrigger(name.table, name.name);
      const auto found = routines.find(routine);
      if (routine.empty() || found == routines.end() || !told.insert(routine).second) continue;
      stops.push_back(
          Format("the routine %s of the customer's has the name of the one that this release makes for its trigger %s "
                 "on the table %s, which would take its place: give it another name (%s)",
                 routine, name.name, name.table, found->second));
    }
    for (const drops::NameMade& name : made) {
      const auto space = held.find(spaceOf(name.kind, name.table, onPostgreSQL));
      if (space == held.end()) continue;
      const auto found = space->second.find(name.name);
      if (found == space->second.end() || !told.insert(name.name).second) continue;
      const Held& theirs = found->second;
      const bool onItsOwn = theirs.kind == 'T' || theirs.kind == 'V' || theirs.kind == 'S';
      // As a statement reaches it: on PostgreSQL a name that only quotes make differs from the release's by its case.
      const std::string table = dialect.reachable(connection, theirs.table);
      stops.push_back(Format(
          "the %s %s%s of the customer's has the name of a %s that this release makes%s: give it another name%s",
          kindName(theirs.kind), theirs.kind == 'T' ? table : theirs.name, onItsOwn ? "" : " on the table " + table,
          kindName(name.kind),
          name.kind == 'T' || name.kind == 'V' || name.kind == 'S' ? "" : " on the table " + name.table,
          theirs.kind == 'T'   ? " (its rows copied to a table of another name), or drop it once its rows are kept "
                                 "elsewhere"
          : onPostgreSQL       ? ""
          : theirs.kind == 'S' ? " (Firebird renames none: make another at its value, let what draws from it draw from "
                                 "that, and drop this one)"
                               : " (Firebird renames none: make it again under another name, and drop this one)"));
    }
  }
  for (const auto& [table, keys] : drops::uniquesMadeByRunning()) {
    if (!catalog.exists(ObjectKind::Table, table)) continue;
    const auto columns = catalog.columns(table);
    const auto existingKeys = catalog.keys(table);
    const auto existingIndices = catalog.indices(table);
    for (const Key& key : keys) {
      if (!std::ranges::all_of(key.fields, [&](const Name& field) { return findNamed(columns, field).has_value(); }))
        continue;
      // One there of that name is kept as it is; one over the same fields holds the rows to it already.
      const std::set<Name> fields(key.fields.begin(), key.fields.end());
      const auto same = [&](const Names& other) { return std::set<Name>(other.begin(), other.end()) == fields; };
      if (findNamed(existingKeys, key.name) || findNamed(existingIndices, key.name) ||
          std::ranges::any_of(
              existingKeys, [&](const Key& other) { return other.kind != Key::Kind::Foreign && same(other.fields); }) ||
          std::ranges::any_of(existingIndices, [&](const Index& other) { return other.unique && same(other.fields); }))
        continue;
      if (const std::string rows = repeatedUnder(connection, catalog, key); !rows.empty()) {
        stops.push_back(
            Format("%s cannot get the unique key %s over %s: these values repeat in it: %s. Give each of "
                   "those rows a value of its own there, or none (null)",
                   table, key.name, Join(key.fields, ", "), rows));
      }
    }
  }
  return stops;
}

void stopBeforeTheRelease(const std::vector<std::string>& stops, const std::function<void()>& otherChecks) {
  // What a stop before a release's first change says before what to do, once the checks have ended: their tries may
  // have drawn from sequences.
  const auto nothingChanged = [] { return "\n" + nothingWasChanged() + ": "; };
  try {
    otherChecks();
  } catch (const EDatabaseError& error) {
    // What was found may be why the server refuses the release's questions over the rows (a collation that refuses a
    // pattern): the stops are told first, and the server's refusal, with its statement, after them.
    if (stops.empty()) throw;
    std::throw_with_nested(Exception(Format(
        "%s.\nThe rows that the release changes could not all be checked until those are mended: the server refused a "
        "question of the release's over them (%s).%sdo as each says",
        Join(stops, ".\n"), error.what(), nothingChanged())));
  } catch (const Exception& error) {
    // Another stop before the first change joins these in one list, so that the customer meets one stop and not two
    // in a row.
    const std::string theirs = error.what();
    const std::string said = nothingChanged();
    const auto todo = theirs.rfind(said);
    if (stops.empty() || todo == std::string::npos) throw;
    throw Exception(Format("%s.\n%s%sdo as each says, %s", Join(stops, ".\n"), theirs.substr(0, todo), said,
                           theirs.substr(todo + said.size())));
  }
  if (stops.empty()) return;
  // The runner's heading says to upgrade again once the cause is removed.
  throw Exception(Format("%s.%sdo as each says", Join(stops, ".\n"), nothingChanged()));
}

void checkBeforeUpgrade() {
  TnSQLConnection& connection = nDMConexao.Conexao();
  std::vector<std::string> stops;
  if (const auto others = otherSessions(); !others.empty()) {
    // On Firebird their open transactions also keep old versions of rows in sight of the checks that the releases'
    // new keys make, which then fail on rows that are fine.
    stops.push_back(
        "other sessions are connected to the database, and an upgrade needs it to itself: their open transactions and\n"
        "locks would make releases fail or wait. Close them, or the programs that opened them, and upgrade again:" +
        listed(others));
  }
  for (const Dialect::Finding& finding : connection.Dialect().upgradeFindings(connection)) {
    if (finding.stops) {
      stops.push_back(finding.text);
    } else {
      std::cout << "Warning: " << finding.text << '\n';
    }
  }
  if (const auto told = customersTriggersWritingAtEveryTransaction(connection))
    std::cout << "Warning: " << *told << '\n';
  if (!stops.empty()) throw Exception(Join(stops, "\n"));
}

namespace {

/// The rows of `table` that `fills` update and that another transaction holds, each by its key, as the server tells
/// them: each row that they pick is locked in a transaction that does not wait, undone after. None where the server
/// cannot tell them so.
std::optional<std::vector<std::string>> rowsHeldAgainst(TnSQLConnection& connection, const Name& table,
                                                        const std::vector<std::string>& fills) {
  if (connection.TipoCon() != TTipoCon::Firebird || connection.InTransaction()) return std::nullopt;
  const Catalog catalog(connection);
  if (!catalog.exists(ObjectKind::Table, table)) return std::nullopt;
  Names key;
  if (const auto primary = catalog.primaryKey(table)) key = primary->fields;
  if (key.empty()) {
    for (const Column& column : catalog.columns(table)) key.push_back(column.name);
  }
  Names shown;
  for (const Name& column : key)
    shown.push_back(Format("'%s = ' || coalesce(cast(%s as varchar(200)), 'null')", column, column));
  // A fill whose condition cannot be read, or names what is not there yet, is taken for one of every row.
  Names conditions;
  for (const std::string& fill : fills) {
    const auto condition = StatementScan(fill).updateCondition(table);
    if (!condition || Trim(*condition).empty()) {
      conditions.clear();
      break;
    }
    conditions.push_back("(" + *condition + ")");
  }
  const auto tried = [&](const Names& picked) {
    const std::string block = Format(
        "execute block returns (ROWKEY varchar(8000)) as declare variable D char(8) character set octets; "
        "declare variable X integer; begin for select rdb$db_key, %s from %s%s into :D, :ROWKEY do begin begin "
        "select 1 from %s where rdb$db_key = :D with lock into :X; when any do suspend; end end end",
        Join(shown, " || ', ' || "), table, picked.empty() ? std::string() : " where " + Join(picked, " or "), table);
    std::vector<std::string> held;
    connection.StartTransactionWithoutWaiting();
    try {
      for (const Registro& row : connection.Query(block)) held.push_back(row["ROWKEY"].AsString());
    } catch (const std::exception&) {
      connection.RollBack();
      throw;
    }
    connection.RollBack();
    return held;
  };
  try {
    return tried(conditions);
  } catch (const EDatabaseError&) {
    if (conditions.empty()) return std::nullopt;
    try {
      return tried({});
    } catch (const EDatabaseError&) {
      return std::nullopt;
    }
  }
}

/// A session that has changed rows which a fill of the release's updates (a new column's, or a copy between columns),
/// in a transaction still open, holds them locked against that fill, which would then fail midway: no try before the
/// release runs it. One that has inserted rows into such a table holds rows that the fill does not see, which would
/// miss its value. Each is waited for by name, with the rows that it holds by key where the server can tell them; the
/// release stops before its first change where one is still there after the lock wait. The release's own updates and
/// deletes are tried before it, and meet such a lock there; the tables that it keeps to itself are waited for once
/// they are kept, with what was prepared before.
void awaitChangedRowsOfTheRelease(TnSQLConnection& connection) {
  std::map<Name, std::vector<std::string>> filled;
  for (auto& [table, fills] : drops::editorUpdatesOfRunning()) filled[UpperCase(table)] = std::move(fills);
  for (const auto& [table, changes] : drops::rowsChangedByRunning()) filled.erase(UpperCase(table));
  for (const Name& table : keptout::keptByRunning()) filled.erase(UpperCase(table));
  Names tables;
  for (const auto& [table, fills] : filled) tables.push_back(table);
  // What each table's lock try found, for the sessions that had written to it then: tried again only where they
  // change.
  std::map<Name, std::pair<std::string, std::optional<std::vector<std::string>>>> tried;
  const auto left = [&] {
    std::map<Name, std::vector<const keptout::OpenWriter*>> writersOf;
    const std::vector<keptout::OpenWriter> writers = keptout::openWriters(connection, tables);
    for (const keptout::OpenWriter& writer : writers) {
      for (const Name& table : writer.tables) writersOf[table].push_back(&writer);
    }
    std::string lines;
    for (const auto& [table, those] : writersOf) {
      std::string sessions;
      bool inserted = false;
      for (const keptout::OpenWriter* writer : those) {
        sessions += writer->session;
        inserted = inserted || writer->insertedInto.contains(table);
      }
      if (inserted) {
        for (const keptout::OpenWriter* writer : those) {
          lines += writer->session + Format(", wrote to %s in a transaction still open%s", table,
                                            writer->insertedInto.contains(table)
                                                ? ", with new rows that this release's fill of its columns would miss"
                                                : "");
        }
        continue;
      }
      auto& [triedFor, held] = tried[table];
      if (triedFor != sessions) {
        triedFor = sessions;
        held = rowsHeldAgainst(connection, table, filled[table]);
      }
      // One that holds none of the rows that the fill picks is waited for all the same: its transaction, open since
      // before the release, keeps old versions of rows in sight of the release's new keys, as one that has written
      // nothing does.
      if (!held || held->empty()) {
        for (const keptout::OpenWriter* writer : those)
          lines += writer->session + ", wrote to " + table + " in a transaction still open";
        continue;
      }
      constexpr std::size_t named = 10;
      std::string rows;
      for (std::size_t each = 0; each < held->size() && each < named; ++each) rows += "\n    " + (*held)[each];
      if (held->size() > named) rows += Format("\n    and %d more", static_cast<int>(held->size() - named));
      lines += Format("\n  rows of %s that this release fills, held by a transaction still open:%s\n  of %s:%s", table,
                      rows, those.size() == 1 ? "the session" : "one of the sessions that wrote to it", sessions);
    }
    return lines;
  };
  const std::string first = left();
  if (first.empty()) return;
  keptout::awaitNoneLeft(
      {.whom = "other sessions that have changed rows of a table whose columns this release fills, in a transaction "
               "still open",
       .goesOnOnce = "they end",
       .until = std::chrono::steady_clock::now() + std::chrono::seconds(connection.Dialect().lockWaitSeconds())},
      first, left, [](const std::string& sessions) {
        throw Exception(
            "another session has changed rows of a table whose columns this release fills, in a transaction that has "
            "not ended: the release's fill would wait for the rows that it holds and fail midway, or miss those that "
            "it inserted, and its transaction keeps old versions of rows in sight of the release's new keys. The release "
            "can run once that transaction ends (committed or rolled back):" +
            sessions);
      });
}

/// The tables whose keys, indices or NOT NULLs the running release makes, alters or refers to by a new foreign key,
/// and those whose definition it changes in any way: the new key indexes every version of their rows that the server
/// keeps, also those that another transaction has written and not ended.
std::set<Name> tablesKeyedOrAlteredByRunning() {
  std::set<Name> tables;
  for (const auto& [table, names] : drops::alteredByRunning()) tables.insert(UpperCase(table));
  for (const auto& [table, keys] : drops::uniquesMadeByRunning()) tables.insert(UpperCase(table));
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    if (!parts.keysMade.empty() || !parts.notNullMade.empty() || !parts.fillsAsked.empty() ||
        !parts.madeAfterChanges.empty() || !parts.indicesMade.empty())
      tables.insert(UpperCase(table));
    for (const Key& key : parts.keysMade) {
      if (key.kind == Key::Kind::Foreign && !key.refTable.empty()) tables.insert(UpperCase(key.refTable));
    }
    // A foreign key made after the release's changes is written "g NAME FIELDS TABLE FIELDS".
    for (const std::string& made : parts.madeAfterChanges) {
      const auto words = Split(made, ' ');
      if (words.size() == 5 && words[0] == "g") tables.insert(UpperCase(words[3]));
    }
  }
  return tables;
}

/// Whether the running release makes a key or a NOT NULL over rows of a table that it has changed by then, where the
/// table holds rows now: the versions that its changes leave behind stay for as long as any transaction that began
/// before them is open, and the key's check reads them.
bool keysOverRowsThatTheReleaseChanges(TnSQLConnection& connection) {
  const Catalog catalog(connection);
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    if (parts.madeAfterChanges.empty() || !catalog.exists(ObjectKind::Table, table)) continue;
    if (!connection.Query(connection.Dialect().limitRows("select 1 as HELD from " + table, "1")).IsEmpty()) return true;
  }
  return false;
}

/// On Firebird a new key, or a NOT NULL, indexes or reads every version of a row that the server keeps. A session that
/// has written in a transaction still open, begun before the release, keeps in sight both what it wrote to a table
/// that the release keys or changes, and the versions of the rows that the release changes before it makes a key
/// over them: the server would refuse the key on those versions, and the release fail midway. Such a session is
/// waited for by name with the tables that it wrote to, for as long as a lock wait; the release stops before its
/// first change where one is still there then. Those that wrote to a table whose columns the release fills, or that it
/// keeps to itself, are waited for there.
void awaitWritersInSightOfTheReleasesKeys(TnSQLConnection& connection) {
  if (connection.Dialect().openWritersQuery({}).empty()) return;
  std::set<Name> elsewhere;
  for (const auto& [table, fills] : drops::editorUpdatesOfRunning()) elsewhere.insert(UpperCase(table));
  for (const Name& table : keptout::keptByRunning()) elsewhere.insert(UpperCase(table));
  Names keyed;
  for (const Name& table : tablesKeyedOrAlteredByRunning()) {
    if (!elsewhere.contains(table)) keyed.push_back(table);
  }
  const bool anyWriter = keysOverRowsThatTheReleaseChanges(connection);
  if (keyed.empty() && !anyWriter) return;
  const auto left = [&] {
    std::string lines;
    for (const keptout::OpenWriter& writer : keptout::openWriters(connection, keyed, anyWriter)) {
      Names tables;
      for (const Name& table : writer.tables) {
        if (!elsewhere.contains(table)) tables.push_back(table);
      }
      if (!tables.empty())
        lines += writer.session + ", wrote to " + Join(tables, ", ") + " in a transaction still open";
    }
    return lines;
  };
  const std::string first = left();
  if (first.empty()) return;
  keptout::awaitNoneLeft(
      {.whom = "other sessions that have written in a transaction still open, which keeps what they wrote and old "
               "versions of rows in sight of the keys that this release makes",
       .goesOnOnce = "they end",
       .until = std::chrono::steady_clock::now() + std::chrono::seconds(connection.Dialect().lockWaitSeconds())},
      first, left, [](const std::string& sessions) {
        throw Exception(
            "another session has written in a transaction that has not ended, which keeps what it wrote and old "
            "versions of rows in sight of the keys and NOT NULLs that this release makes: the server would refuse "
            "them on those versions, and the release fail midway. The release can run once that transaction ends "
            "(committed or rolled back):" +
            sessions);
      });
}

/// Where the server takes a lock of a table for a change of its definition, which every other lock of it holds off, a
/// session that holds one of a table whose definition the release changes, in a transaction still open, would make that
/// step wait and, past the server's lock timeout, fail midway. Waited for by name with its tables, for as long as the
/// step would wait; the release stops before its first change where one is still there then. Where the server waits
/// for as long as it takes, so does the step, which the lock's watch tells.
void awaitTablesInUseOfTheRelease(TnSQLConnection& connection) {
  const Dialect& dialect = connection.Dialect();
  const std::string timeout = dialect.lockTimeoutQuery();
  // A new foreign key takes a lock of the table that it refers to as well.
  Names tables;
  for (const Name& table : tablesKeyedOrAlteredByRunning()) tables.push_back(table);
  if (timeout.empty() || tables.empty() || dialect.tablesInUseQuery(tables).empty()) return;
  const auto inUse = [&] {
    std::string lines;
    for (const Registro& holder : connection.Query(dialect.tablesInUseQuery(tables)))
      lines += keptout::sessionOf(holder) + "\n    which holds " + holder["TABLES"].AsString() +
               " in a transaction still open";
    return lines;
  };
  // One question a release where nobody holds them.
  const std::string first = inUse();
  if (first.empty()) return;
  const std::int64_t seconds = connection.Query(timeout).First()["SECONDS"].AsInteger();
  if (seconds <= 0) return;
  keptout::awaitNoneLeft(
      {.whom = "a lock that another session holds on a table which this release changes",
       .goesOnOnce = "that session ends its transaction",
       .until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds)},
      first, inUse, [](const std::string& sessions) {
        throw Exception(
            "another session holds a table which this release changes, in a transaction that has not ended: the "
            "server would have the release's change of it wait past its lock timeout, and fail midway. The release can "
            "run once that transaction ends (committed or rolled back):" +
            sessions);
      });
}

}  // namespace

void checkNoOtherTransactionBeforeARelease() {
  TnSQLConnection& connection = nDMConexao.Conexao();
  if (connection.InTransaction()) return;
  awaitTablesInUseOfTheRelease(connection);
  // The start checked that no one else was there; one who came since, with a transaction open, keeps on Firebird the
  // old versions of rows in sight of the checks that a release's new keys make, which would then fail midway on rows
  // that are fine. One whose transaction has written is waited for, or named, where the release keeps the tables it
  // changes to itself, and meets the tries by its locks. A user who sees only its own attachments is told nothing here.
  const std::string query = connection.Dialect().idleTransactionsQuery();
  if (query.empty()) return;
  // Where no one else was attached as the release began, and no one has begun a transaction since, none is open.
  if (connection.AloneSinceTheMark()) return;
  awaitChangedRowsOfTheRelease(connection);
  awaitWritersInSightOfTheReleasesKeys(connection);
  // Each is known by its number. Asked outside a transaction, the question reads in one of its own that writes
  // nothing, and the server shows the attachments as they were when it began.
  std::map<std::string, std::string> lasting = keptout::openTransactions(connection, query);
  if (lasting.empty()) return;
  // Only a transaction that is still open a while later is waited for by name.
  keptout::awaitEnded(
      connection, query, std::move(lasting),
      {.whom = "other sessions with a transaction open, which would keep old versions of rows in "
               "sight of the checks that this release's new keys make",
       .goesOnOnce = "they end",
       .until = std::chrono::steady_clock::now() + std::chrono::seconds(connection.Dialect().lockWaitSeconds()),
       .quietFor = 500ms},
      [](const std::string& sessions) {
        throw Exception(
            "another session connected while the upgrade ran, and has a transaction open that has "
            "written nothing: it keeps old versions of rows in sight of the checks that this "
            "release's new keys make, which would fail on rows that are fine. End that session's "
            "transaction, or close the session. The sessions with a transaction open are:" +
            sessions);
      });
}

void awaitStoppedRunners(const Dialect& dialect, const std::function<TnClientDataSet(const std::string& sql)>& query) {
  constexpr auto longest = 3min;
  std::vector<std::string> stopped = dialect.linksOfStoppedRunners(query);
  if (stopped.empty()) return;
  std::cout << "The server still holds the connection of an upgrade that was stopped (" << Join(stopped, ", ")
            << "), and ends its last statement first; waiting for it to let go..." << std::endl;
  for (const auto until = std::chrono::steady_clock::now() + longest; !stopped.empty();) {
    // Past that, the check of other sessions names it, and says what to do.
    if (std::chrono::steady_clock::now() > until) return;
    std::this_thread::sleep_for(250ms);
    stopped = dialect.linksOfStoppedRunners(query);
  }
  std::cout << "The server let it go." << std::endl;
}

void awaitStoppedRunners() {
  TnSQLConnection& connection = nDMConexao.Conexao();
  awaitStoppedRunners(connection.Dialect(), [&](const std::string& sql) { return connection.Query(sql); });
  if (connection.TipoCon() == TTipoCon::Firebird) firebird::awaitBackupsOfCutOffCopies(connection);
}

std::vector<std::string> otherSessions() {
  TnSQLConnection& connection = nDMConexao.Conexao();
  return described(connection.Query(connection.Dialect().otherSessionsQuery()));
}

std::string othersOnFailure(std::string_view told) {
  try {
    auto others = otherSessions();
    // A session that the failure names already, as the holder of rows that the release writes, is not listed again.
    std::erase_if(others, [&](const std::string& other) { return told.find(other) != std::string_view::npos; });
    if (others.empty()) return {};
    return "\nOther sessions are connected, whose locks or open transactions may have caused the error. Close them "
           "before you upgrade again:" +
           listed(others);
  } catch (const std::exception&) {
    // The link may be what failed; the error is told all the same.
    return {};
  }
}

std::string adviceOnDamage(const std::exception& error, const std::string& database) {
  try {
    if (database.empty()) return {};
    const Address address = parseAddress(database);
    const std::string advice = serverOf(address.kind).dialect->damageAdvice(wholeText(error), address.params);
    return advice.empty() ? advice : '\n' + advice;
  } catch (const std::exception&) {
    return {};
  }
}

LockWatch::LockWatch(const Server& server, const TnConnectionParams& params) {
  if (server.dialect->lockHoldersQuery().empty()) return;
  thread_ = std::jthread([this, server, params](const std::stop_token& stop) { watch(stop, server, params); });
}

void LockWatch::watch(const std::stop_token& stop, const Server& server, const TnConnectionParams& params) const {
  const std::string query = server.dialect->lockHoldersQuery();
  const bool onTerminal = isatty(STDOUT_FILENO) != 0;
  std::unique_ptr<Driver> link;
  std::string seen;   // The holders of the last look.
  std::string shown;  // The holders last told of, so that a wait is told once.
  auto since = std::chrono::steady_clock::now();
  std::mutex mutex;
  std::condition_variable_any wake;
  while (!stop.stop_requested()) {
    std::string holders;
    try {
      if (!link) {
        link = server.connect(params);
        server.dialect->markLockWatch(*link);
      }
      if (const auto lines = described(link->query(query)); !lines.empty()) holders = listed(lines);
    } catch (const std::exception&) {
      // The server may be restarting; the upgrade will say so, and the next look connects again.
      link.reset();
    }
    const auto now = std::chrono::steady_clock::now();
    if (holders != seen) {
      seen = holders;
      since = now;
    }
    if (holders.empty()) shown.clear();
    if (!holders.empty() && holders != shown && now - since >= patience) {
      shown = holders;
      std::cout << (onTerminal ? "\r\033[K" : "")
                << "The upgrade is waiting for a lock that another session holds, and goes on when that session ends "
                   "its transaction:"
                << holders << '\n'
                << std::flush;
    }
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, 1s, [] { return false; });
  }
}

ServersWholeWords::ServersWholeWords(std::function<void(const std::string&)> log) { wholeWordsLog() = std::move(log); }

ServersWholeWords::~ServersWholeWords() { wholeWordsLog() = nullptr; }

namespace {

/// The values of a connection string of `key=value` pairs (a value in quotes may hold blanks); none where it is
/// written otherwise (as a URI) or cannot be read.
std::optional<std::map<std::string, std::string>> connectionValues(const std::string& given) {
  std::map<std::string, std::string> values;
  std::size_t at = 0;
  const auto blanks = [&] {
    while (at < given.size() && std::isspace(static_cast<unsigned char>(given[at])) != 0) ++at;
  };
  for (blanks(); at < given.size(); blanks()) {
    std::string key;
    while (at < given.size() && (std::isalnum(static_cast<unsigned char>(given[at])) != 0 || given[at] == '_'))
      key += given[at++];
    blanks();
    if (key.empty() || at >= given.size() || given[at] != '=') return std::nullopt;
    ++at;
    blanks();
    std::string value;
    if (at < given.size() && given[at] == '\'') {
      for (++at; at < given.size() && given[at] != '\''; ++at) {
        if (given[at] == '\\' && at + 1 < given.size()) ++at;
        value += given[at];
      }
      if (at >= given.size()) return std::nullopt;
      ++at;
    } else {
      while (at < given.size() && std::isspace(static_cast<unsigned char>(given[at])) == 0) value += given[at++];
    }
    values[LowerCase(key)] = value;
  }
  return values;
}

/// Whether a link of PostgreSQL given `values` (a connection string's, or a foreign server's options) plainly reaches
/// another database than this one: one of this very server (its port, through no host, a loopback address or one of
/// its own socket folders) that the server holds under another name. Any other link may reach this database by some
/// other spelling (another address of this machine, a pooler's alias, a service), and is taken to.
bool plainlyAnotherPostgreSQLDatabase(TnSQLConnection& connection, const std::map<std::string, std::string>& values) {
  const auto value = [&](const std::string& key) {
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
  };
  const std::string database = value("dbname");
  if (database.empty() || values.contains("service")) return false;
  const Registro here =
      connection
          .Query(Format("select current_database() as HERE, current_setting('port') as PORT, "
                        "current_setting('unix_socket_directories') as SOCKETS, (select count(*) from pg_database "
                        "where datname = %s) as FOUND",
                        ValorParaSQL(Variant(database))))
          .First();
  if (database == here["HERE"].AsString() || here["FOUND"].AsInteger() == 0) return false;
  if ((value("port").empty() ? std::string("5432") : value("port")) != here["PORT"].AsString()) return false;
  std::set<std::string> local{"", "localhost", "127.0.0.1", "::1"};
  for (const std::string& folder : Split(here["SOCKETS"].AsString(), ',')) local.insert(Trim(folder));
  return local.contains(value("host")) && local.contains(value("hostaddr"));
}

/// The options of the foreign server `name` of this PostgreSQL database; none where there is no such server.
std::optional<std::map<std::string, std::string>> foreignServersOptions(TnSQLConnection& connection,
                                                                        const std::string& name) {
  const TnClientDataSet servers = connection.Query(
      Format("select coalesce(array_to_string(srvoptions, chr(1)), '') as OPTIONS from pg_foreign_server "
             "where srvname = %s",
             ValorParaSQL(Variant(name))));
  if (servers.IsEmpty()) return std::nullopt;
  std::map<std::string, std::string> options;
  for (const std::string& option : Split(servers.First()["OPTIONS"].AsString(), '\1')) {
    const auto equals = option.find('=');
    if (equals != std::string::npos) options[LowerCase(option.substr(0, equals))] = option.substr(equals + 1);
  }
  return options;
}

/// Whether the source of a Firebird statement on an external data source plainly names another database than this
/// one: a file of this machine, by its path (alone, or after a loopback address), that is not this database's file.
/// Any other source (another machine's, an alias) is taken to reach this database.
bool plainlyAnotherFirebirdDatabase(TnSQLConnection& connection, const std::string& source) {
  static const std::regex local(R"(^(?:(?:localhost|127\.0\.0\.1)(?:/[0-9]+)?:)?(/.*)$)", std::regex::icase);
  std::smatch path;
  if (!std::regex_match(source, path, local)) return false;
  const std::string own =
      Trim(connection.Query("select mon$database_name as NAME from mon$database").First()["NAME"].AsString());
  namespace fs = std::filesystem;
  std::error_code failed;
  const fs::file_status theirs = fs::status(path[1].str(), failed);
  if (failed || !fs::is_regular_file(theirs) || !fs::exists(own, failed) || failed) return false;
  return !fs::equivalent(path[1].str(), own, failed) && !failed;
}

/// `code` without what it gives to links that plainly reach another database than this one, which cannot write this
/// database's tables: each call of a link's function (PostgreSQL) whose connection, written out as one text, is such
/// a database's or names a foreign server of one, and each `execute statement ... on external data source` (Firebird)
/// whose source, written out as one text, is such a database. What is given to any other link is kept.
std::string withoutLinksElsewhere(TnSQLConnection& connection, const std::string& code) {
  // The code with its texts, names in quotes and comments made blanks, so that only what is plain is searched; and
  // each text by where it begins.
  std::string plain;
  std::map<std::size_t, std::string> texts;
  StatementScan(code).forEachPiece([&](std::string_view piece, bool isPlain) {
    if (!isPlain && piece.size() >= 2 && piece.front() == '\'' && piece.back() == '\'')
      texts[plain.size()] = StringReplace(std::string(piece.substr(1, piece.size() - 2)), "''", "'");
    plain += isPlain ? UpperCase(std::string(piece)) : std::string(piece.size(), ' ');
  });
  if (plain.size() != code.size()) return code;
  const auto textAt = [&](std::size_t at) -> std::optional<std::string> {
    while (at < plain.size() && std::isspace(static_cast<unsigned char>(plain[at])) != 0 && !texts.contains(at)) ++at;
    const auto found = texts.find(at);
    if (found == texts.end()) return std::nullopt;
    return found->second;
  };
  // Each piece to take out, by where it begins, with where it ends.
  std::map<std::size_t, std::size_t> out;
  if (connection.TipoCon() == TTipoCon::PostgreSQL) {
    static const std::regex call(R"((?:\b[A-Z_][A-Z0-9_$]*\s*\.\s*)?\bDBLINK(?:_EXEC|_SEND_QUERY|_OPEN)?\s*\()");
    for (auto found = std::sregex_iterator(plain.begin(), plain.end(), call); found != std::sregex_iterator();
         ++found) {
      const auto begins = static_cast<std::size_t>(found->position());
      const std::size_t opened = begins + found->length();
      const auto target = textAt(opened);
      if (!target) continue;
      const auto values = target->find('=') == std::string::npos ? foreignServersOptions(connection, *target)
                                                                 : connectionValues(*target);
      if (!values || !plainlyAnotherPostgreSQLDatabase(connection, *values)) continue;
      int depth = 1;
      std::size_t at = opened;
      for (; at < plain.size() && depth > 0; ++at) {
        if (plain[at] == '(') ++depth;
        if (plain[at] == ')') --depth;
      }
      if (depth == 0) out[begins] = at;
    }
  } else if (connection.TipoCon() == TTipoCon::Firebird) {
    static const std::regex external(R"(\bON\s+EXTERNAL(?:\s+DATA\s+SOURCE)?\b)");
    static const std::regex execute(R"(\bEXECUTE\s+STATEMENT\b)");
    static const std::regex loopOrInto(R"((^|[^A-Z0-9_$])(FOR|DO|INTO)\s*$|\bDO\b)");
    for (auto found = std::sregex_iterator(plain.begin(), plain.end(), external); found != std::sregex_iterator();
         ++found) {
      const auto at = static_cast<std::size_t>(found->position());
      const auto source = textAt(at + found->length());
      if (!source || !plainlyAnotherFirebirdDatabase(connection, *source)) continue;
      // The statement that it ends: from its EXECUTE STATEMENT to its `;`, where no loop is around it.
      std::optional<std::size_t> begins;
      const std::string before = plain.substr(0, at);
      for (auto each = std::sregex_iterator(before.begin(), before.end(), execute); each != std::sregex_iterator();
           ++each)
        begins = static_cast<std::size_t>(each->position());
      const std::size_t ends = plain.find(';', at);
      if (!begins || ends == std::string::npos || plain.substr(*begins, at - *begins).find(';') != std::string::npos)
        continue;
      if (std::regex_search(plain.substr(0, *begins), std::regex(R"(\bFOR\s*$)")) ||
          std::regex_search(plain.substr(at, ends - at), loopOrInto))
        continue;
      out[*begins] = ends;
    }
  }
  // What is given to such a link may itself reach this database by a link of its own: it is kept.
  std::erase_if(out, [&](const auto& piece) {
    static const std::regex link(R"(DBLINK|EXTERNAL)");
    const std::string given = UpperCase(code.substr(piece.first, piece.second - piece.first));
    return std::distance(std::sregex_iterator(given.begin(), given.end(), link), std::sregex_iterator()) > 1;
  });
  if (out.empty()) return code;
  std::string kept;
  std::size_t from = 0;
  for (const auto& [begins, ends] : out) {
    if (begins < from) continue;
    kept += code.substr(from, begins - from) + (connection.TipoCon() == TTipoCon::PostgreSQL ? "null" : "");
    from = ends;
  }
  return kept + code.substr(from);
}

/// What the running release does to the rows of each table, by its name in capitals: 'i' inserts, 'u' updates, 'd'
/// deletes.
std::map<Name, std::set<char>> rowChangesOfRunning() {
  std::map<Name, std::set<char>> events;
  for (const Name& table : drops::insertedIntoByRunning()) events[UpperCase(table)].insert('i');
  for (const auto& [table, how] : drops::rowsChangedByRunning()) {
    if (how.find('u') != std::string::npos) events[UpperCase(table)].insert('u');
    if (how.find_first_of("*wa") != std::string::npos) events[UpperCase(table)].insert('d');
  }
  for (const auto& [table, updates] : drops::editorUpdatesOfRunning()) events[UpperCase(table)].insert('u');
  return events;
}

/// The columns that every insert of the running release into a table gives a value of its own, by the table's name in
/// capitals: the server works out a default there for none of its rows. A table whose inserts the model did not see
/// each with its columns has none.
std::map<Name, std::set<Name>> columnsGivenByEveryInsertOfRunning() {
  std::map<Name, std::set<Name>> given;
  const auto give = [&](const Name& table, const Names& columns) {
    std::set<Name> these;
    for (const Name& column : columns) these.insert(UpperCase(Trim(column)));
    const auto [at, first] = given.try_emplace(UpperCase(table), these);
    if (!first) std::erase_if(at->second, [&](const Name& column) { return !these.contains(column); });
  };
  for (const drops::RowInserted& row : drops::rowsInsertedByRunning()) give(row.table, row.columns);
  for (const drops::RowInserted& row : drops::insertsWrittenOutByRunning()) give(row.table, row.columns);
  for (const drops::RowInserted& row : drops::rowsInsertedUnlessFoundByRunning()) give(row.table, row.columns);
  for (const drops::WrittenFromReads& copy : drops::writtenFromReadsByRunning()) {
    if (!copy.leavesTheOthers) give(copy.table, copy.columns);
  }
  return given;
}

}  // namespace

void customersTriggersWritingOnTheirOwn(TnSQLConnection& connection, std::vector<std::string>& stops) {
  if (!drops::loaded() || drops::running().empty() || drops::recording()) return;
  const Catalog catalog(connection);
  const Dialect& dialect = connection.Dialect();
  const SchemaEditor editor(connection);
  const std::map<Name, std::set<char>> events = rowChangesOfRunning();
  const auto dropped = drops::droppedByRunning();
  // The foreign tables whose remote table has the name of one of the application's in the application's schema, by
  // their names in capitals, with that table: the foreign server may be this very database. The remote table is in the
  // schema that the foreign table names, or else in one of the foreign table's own schema's name; one of a server that
  // plainly reaches another database is none of this database's.
  std::map<Name, Name> foreignTables;
  if (connection.TipoCon() == TTipoCon::PostgreSQL && !events.empty()) {
    for (const Registro& row : drops::askedOfTheCatalogue(
             connection,
             "select c.relname as NAME, coalesce((select o.option_value from "
             "pg_options_to_table(f.ftoptions) o where o.option_name = 'table_name'), c.relname) as OVER, "
             "(coalesce((select o.option_value from pg_options_to_table(f.ftoptions) o where o.option_name = "
             "'schema_name'), n.nspname) = current_schema())::int as HERE, s.srvname as SERVER "
             "from pg_foreign_table f join pg_class c on c.oid = f.ftrelid join pg_namespace n on n.oid = "
             "c.relnamespace join pg_foreign_server s on s.oid = f.ftserver",
             "FOREIGN SERVER", {"NAME", "OVER"})) {
      if (row["HERE"].AsInteger() == 0) continue;
      if (const auto options = foreignServersOptions(connection, row["SERVER"].AsString());
          options && plainlyAnotherPostgreSQLDatabase(connection, *options))
        continue;
      const Name over = dialect.catalogued(row["OVER"].AsString(), true);
      if (!catalog.exists(ObjectKind::Table, over)) continue;
      const std::vector<Column> columns = catalog.columns(over);
      if (std::ranges::any_of(columns, [&](const Column& column) {
            return SchemaEditor::theApplicationsColumn(over, columns, column.name);
          }))
        foreignTables.emplace(UpperCase(row["NAME"].AsString()), over);
    }
  }
  for (const auto& [table, met] : events) {
    if (dropped.contains(table) || !catalog.exists(ObjectKind::Table, table)) continue;
    std::optional<TriggerCode::Routines> routines;
    std::optional<TriggerCode> code;
    for (const Trigger& trigger : customersTriggersOn(connection, catalog, table)) {
      std::vector<std::string> runsAt;
      for (const char event : met) {
        if (dialect.triggerRunsAt(connection, table, trigger.name, event))
          runsAt.emplace_back(event == 'i' ? "inserts" : event == 'u' ? "updates" : "deletes");
      }
      if (runsAt.empty()) continue;
      if (!code) code = editor.customersTriggerCode(table, routines);
      std::optional<std::string> source = dialect.triggerCode(connection, table, trigger.name);
      if (source) source = withoutLinksElsewhere(connection, *source);
      const auto written = code->tablesWrittenOnTheirOwn(source);
      // The application's tables among them, each once, as the catalogue names them.
      std::set<Name> theirs;
      for (const StatementScan::WrittenTable& one : written.value_or(std::vector<StatementScan::WrittenTable>{})) {
        // A name in quotes is the catalogue's where it is written as the server keeps it (`"esocialcfg"`).
        const Name name = dialect.catalogued(one.name, one.quoted);
        if (name.starts_with("DBMIG_") || !catalog.exists(ObjectKind::Table, name)) continue;
        const std::vector<Column> columns = catalog.columns(name);
        if (std::ranges::any_of(columns, [&](const Column& column) {
              return SchemaEditor::theApplicationsColumn(name, columns, column.name);
            }))
          theirs.insert(name);
      }
      // A foreign table over one of the application's tables (PostgreSQL) is written by the foreign server's
      // connection, in a transaction of that connection's own, which neither the tries nor the step's sums read.
      for (const auto& [foreign, over] : foreignTables) {
        if (!theirs.contains(over) && editor.customersTriggerCode(foreign, routines).writesTheTable(source))
          theirs.insert(Format("%s (through the foreign table %s)", over, LowerCase(foreign)));
      }
      if (written && theirs.empty()) continue;
      const std::string reached = dialect.reachable(connection, table);
      const std::string name = dialect.reachableObject(connection, table, trigger.name);
      const auto switched = [&](bool on) { return dialect.switchTrigger(reached, name, on); };
      const std::string what =
          written ? Format("writes %s of the application's (%s)", theirs.size() == 1 ? "the table" : "the tables",
                           Join(std::vector<std::string>(theirs.begin(), theirs.end()), ", "))
                  : std::string(
                        "runs statements whose writes cannot be told (a text made as it runs, or code that "
                        "cannot be read)");
      stops.push_back(Format(
          "the trigger %s of the customer's on the table %s runs at this release's %s there, and %s %s, which commits "
          "it at once whatever becomes of the release, or with the release's step out of sight of its checks: no try "
          "before the release and no stop of it can undo that. "
          "Switch it off for the upgrade (%s) and on again after it (%s), or change it to write no table of the "
          "application's so",
          shownName(name), reached, Join(runsAt, ", "), what,
          connection.TipoCon() == TTipoCon::Firebird
              ? "in a transaction of its own (in autonomous transaction) or on a connection of its own (execute "
                "statement on external data source)"
              : "on a connection of its own (through a link to a database, or a foreign table's server)",
          switched(false), switched(true)));
    }
  }
}

}  // namespace host

namespace host {

void customersRoutinesBesideTheTriggers(TnSQLConnection& connection, std::vector<std::string>& stops) {
  if (drops::recording()) return;
  const Dialect& dialect = connection.Dialect();
  const bool onPostgreSQL = connection.TipoCon() == TTipoCon::PostgreSQL;
  std::map<Name, std::set<char>> events = rowChangesOfRunning();
  // A delete works out no default, check nor condition of the rows that it takes.
  std::erase_if(events, [](const auto& entry) { return !entry.second.contains('i') && !entry.second.contains('u'); });
  if (events.empty()) return;
  const SchemaEditor editor(connection);
  std::optional<TriggerCode::Routines> routines = editor.customersRoutinesCode();
  // A database without a routine of the customer's has nothing of the kind to call.
  if (routines->empty()) return;
  const Catalog catalog(connection);
  const auto dropped = drops::droppedByRunning();
  const auto givenByEveryInsert = columnsGivenByEveryInsertOfRunning();
  // What the server works out as a row is written runs no statement of its own: it writes only through a routine of
  // the customer's that it names.
  const auto applicationsWritten = [&](const std::string& code) -> std::optional<std::vector<Name>> {
    bool calls = false;
    StatementScan(code).forEachWord([&](const std::string& word) { calls = calls || routines->contains(word); });
    if (!calls) return std::vector<Name>{};
    return tablesWrittenByCode(connection, code, routines);
  };
  // The operators and casts of the customer's by the routines that they run (PostgreSQL): a symbol, or the name of a
  // type of the customer's that is cast, as code writes them.
  struct RunBy {
    std::string written;
    bool symbol = false;
    Name routine;
  };
  std::vector<RunBy> runBy;
  if (onPostgreSQL) {
    const std::string theirs =
        "join pg_proc p on p.oid = %s join pg_namespace n on n.oid = p.pronamespace where n.nspname <> "
        "'information_schema' and n.nspname not like 'pg\\_%%'";
    // Each release asks; only a statement about an operator, a cast, a type or a routine changes the answers, which are
    // kept until one comes.
    for (const Registro& row : drops::askedOfTheCatalogue(
             connection,
             Format("select o.oprname as S, upper(p.proname) as F from pg_operator o " + theirs, "o.oprcode"),
             "OPERATOR FUNCTION PROCEDURE ROUTINE", {"F"}))
      runBy.push_back({row["S"].AsString(), true, row["F"].AsString()});
    for (const Registro& row : drops::askedOfTheCatalogue(
             connection,
             Format("select upper(t.typname) as S, upper(p.proname) as F from pg_cast c join pg_type t on t.oid in "
                    "(c.castsource, c.casttarget) and t.typnamespace <> 'pg_catalog'::regnamespace " +
                        theirs,
                    "c.castfunc"),
             "CAST TYPE DOMAIN FUNCTION PROCEDURE ROUTINE", {"S", "F"}))
      runBy.push_back({row["S"].AsString(), false, row["F"].AsString()});
  }
  for (const auto& entry : events) {
    const Name& table = entry.first;
    const std::set<char>& met = entry.second;
    if (dropped.contains(table) || !catalog.exists(ObjectKind::Table, table)) continue;
    const std::string reached = dialect.reachable(connection, table);
    const std::string verbs = met.contains('i') && met.contains('u') ? "inserts and updates"
                              : met.contains('i')                    ? "inserts"
                                                                     : "updates";
    // Where each is called from, with how to take it out of the way for the upgrade.
    std::vector<std::pair<std::string, std::string>> places;
    std::set<std::string> seen;
    // The operators and casts that code uses run their routines as a call would: each is a place of its own.
    const auto throughOperators = [&](const std::string& code, const std::string& user, const std::string& mend) {
      if (runBy.empty()) return;
      const std::set<Name> words = wordsReached(*routines, code);
      for (const RunBy& one : runBy) {
        if (one.symbol ? code.find(one.written) == std::string::npos : !words.contains(one.written)) continue;
        places.emplace_back(Format("select %s(); -- the %s %s that %s uses", one.routine,
                                   one.symbol ? "operator" : "cast of the type", LowerCase(one.written), user),
                            mend);
      }
    };
    // A default runs only at an insert, and only for a column that the insert gives no value.
    const auto givenByEach = givenByEveryInsert.find(table);
    for (const std::string& code : editor.expressionsWorkedOutAt(
             onPostgreSQL ? reached : dialect.tableAsHeld(connection, table).value_or(table),
             {.inserted = met.contains('i'),
             .columnsGiven = givenByEach == givenByEveryInsert.end() ? std::nullopt
                                                                     : std::optional(givenByEach->second)})) {
      places.emplace_back(code, "");
      throughOperators(code, "the expression " + code.substr(7, code.size() - 8), "");
    }
    // The triggers that run at its inserts or updates there.
    std::string writing;
    std::ranges::copy_if(met, std::back_inserter(writing), [](char event) { return event != 'd'; });
    for (const Trigger& trigger : customersTriggersOn(connection, catalog, table, {.runningAt = writing})) {
      const std::string name = dialect.reachableObject(connection, table, trigger.name);
      const std::string switched =
          Format("switch the trigger off for the upgrade (%s) and on again after it (%s)",
                 dialect.switchTrigger(reached, name, false), dialect.switchTrigger(reached, name, true));
      if (onPostgreSQL) {
        // Its condition (when), which the server works out before it runs the trigger.
        for (const Registro& row : drops::askedOfTheCatalogue(
                 connection,
                 Format("select pg_get_triggerdef(t.oid) as D from pg_trigger t where t.tgrelid = to_regclass(%s) and "
                        "upper(t.tgname) = upper(%s) and t.tgqual is not null",
                        dialect.textLiteral(reached), dialect.textLiteral(trigger.name)))) {
          static const std::regex condition(R"re(\sWHEN\s+\((.*)\)\s+EXECUTE\s+(?:FUNCTION|PROCEDURE)\s)re");
          std::smatch found;
          const std::string definition = row["D"].AsString();
          if (!std::regex_search(definition, found, condition)) continue;
          places.emplace_back(Format("select %s; -- the condition of the trigger %s", found[1].str(), shownName(name)),
                              switched);
          throughOperators(found[1].str(), "the condition of the trigger " + shownName(name), switched);
        }
      }
      if (const std::optional<std::string> code = dialect.triggerCode(connection, table, trigger.name))
        throughOperators(*code, "the code of the trigger " + shownName(name), switched);
    }
    for (const auto& [code, mend] : places) {
      if (!seen.insert(code).second) continue;
      const auto written = applicationsWritten(code);
      if (written && written->empty()) continue;
      std::string place = code.substr(0, code.find(';'));
      if (place.starts_with("select ")) place.erase(0, 7);
      if (const std::size_t told = code.find("-- "); told != std::string::npos) place += ", " + code.substr(told + 3);
      stops.push_back(Format(
          "this release %s rows of the table %s, and what the server works out as they are written (%s) calls a "
          "routine of the customer's that %s, in the release's own transaction and beside what the release writes, "
          "where neither the tries before the release nor the checks of its steps read it. Change the routine to "
          "write no table of the application's, or %s",
          verbs, shownName(reached), place, writtenText(written),
          mend.empty() ? std::string("take it out of the table's defaults, checks and indexes for the upgrade and "
                                     "put it back after it")
                       : mend));
    }
  }
}

void columnsGivenAlwaysByTheServer(TnSQLConnection& connection, std::vector<std::string>& stops) {
  if (drops::recording()) return;
  const std::string query = connection.Dialect().columnsGivenAlwaysQuery();
  if (query.empty()) return;
  // The columns that the release gives values, by its table: its inserts' columns and those that its updates set. A
  // table that it drops first is made anew without the customer's column.
  const auto dropped = drops::droppedByRunning();
  std::map<Name, std::map<Name, std::string>> given;
  const auto give = [&](const Name& table, const Names& columns, const char* how) {
    if (dropped.contains(UpperCase(table))) return;
    for (const Name& column : columns) given[UpperCase(table)].try_emplace(UpperCase(column), how);
  };
  for (const drops::RowInserted& row : drops::rowsInsertedByRunning()) give(row.table, row.columns, "inserts");
  for (const drops::RowInserted& row : drops::insertsWrittenOutByRunning()) give(row.table, row.columns, "inserts");
  for (const drops::RowInserted& row : drops::rowsInsertedUnlessFoundByRunning())
    give(row.table, row.columns, "inserts");
  for (const drops::WrittenFromReads& copy : drops::writtenFromReadsByRunning())
    give(copy.table, copy.columns, copy.leavesTheOthers ? "updates" : "inserts");
  for (const auto& [table, how] : drops::rowsChangedByRunning()) {
    if (how.find('u') == std::string::npos) continue;
    const std::set<Name> updated = drops::updatedByRunning(table);
    give(table, Names(updated.begin(), updated.end()), "updates");
  }
  if (given.empty()) return;
  std::vector<std::string> mends;
  std::vector<std::string> columns;
  for (const Registro& row :
       drops::askedOfTheCatalogue(connection, query, Dialect::columnsGivenAlwaysWords, {"TABLE_NAME"})) {
    const Name table = UpperCase(row["TABLE_NAME"].AsString());
    const auto ofTable = given.find(table);
    if (ofTable == given.end()) continue;
    const auto column = ofTable->second.find(UpperCase(row["NAME"].AsString()));
    if (column == ofTable->second.end()) continue;
    columns.push_back(Format("%s.%s (%s, which this release %s with values of its own)", table, column->first,
                             row["KIND"].AsString(), column->second));
    mends.push_back(row["MEND"].AsString());
  }
  if (columns.empty()) return;
  stops.push_back(
      Format("the customer made the server give the values of %s itself, always: %s, and the server "
             "would refuse the release's values there. Let the release give them for the upgrade (%s), "
             "and give the column back to the server after it if so wished",
             columns.size() == 1 ? "this column" : "these columns", Join(columns, "; "), Join(mends, "; ")));
}

namespace {

/// Whether a statement of the release's into `table` can be tried before the release and undone, its refusal telling
/// the release's rows alone: a trigger of the customer's that writes outside the transaction would keep what the try
/// wrote; one that writes the table as the statement writes it has rows of its own refused with the statement's, which
/// the rows tried alone would not tell apart. There the step's own check names the rows, and undoes the step.
bool triableWithoutTheCustomersTriggers(TnSQLConnection& connection, const Catalog& catalog, const SchemaEditor& editor,
                                        const Name& table) {
  return !editor.customersTriggersWriteOutsideTheTransaction(table) && !customersTriggerOn(connection, catalog, table);
}

/// Within a try that is undone and never commits, on PostgreSQL: the keys and the customer's triggers that the server
/// checks only as a transaction commits check each statement as it ends.
void checkedAsEachStatementEnds(TnSQLConnection& connection, const SchemaEditor& editor, const Name& table) {
  if (connection.TipoCon() != TTipoCon::PostgreSQL) return;
  editor.customersDeferredTriggersAtOnce(table);
  connection.ExecuteDirect("set constraints all immediate");
}

/// A try of a statement, sent at once in a transaction of its own and undone: whether it could be made, and the
/// server's refusal, if it refused it otherwise than for rows that another session holds. Those it waited on are
/// `held`: the step would wait on them too and fail after the release's first changes, so, as with every try before
/// the release, they stop it.
struct Try {
  bool made = true;
  std::optional<EDatabaseError> refused;
  std::optional<EDatabaseError> held;
};

/// `statement` tried so. With `atOnce`, also what the server checks only as a transaction commits.
/// `overTheTableEmptied`: the statement, an insert into a table that the release empties before it, is sent after
/// every row there is deleted, in the same transaction; where they cannot be deleted so, the try is not made.
Try aTry(TnSQLConnection& connection, const std::string& statement, const SchemaEditor* atOnce = nullptr,
         bool overTheTableEmptied = false) {
  Try one;
  {
    // Answered as it is sent: one held back would be undone unanswered.
    const SendingAtOnce answered;
    const Transaction asked(connection);
    const Name table = StatementScan(statement).changedTable();
    if (atOnce) checkedAsEachStatementEnds(connection, *atOnce, table);
    if (overTheTableEmptied) {
      try {
        connection.ExecuteDirect(Format("delete from %s", connection.Dialect().reachable(connection, table)));
      } catch (const EDatabaseError& error) {
        if (error.Kind() == neLockConflict) return Try{false, {}, error};
        return Try{false, {}};
      }
    }
    try {
      connection.ExecuteDirect(statement);
    } catch (const EDatabaseError& error) {
      one.refused = error;
    }
  }
  if (one.refused && one.refused->Kind() == neLockConflict) one.held = std::exchange(one.refused, std::nullopt);
  return one;
}

/// The server's refusal of `statement`, tried as `aTry` makes it; where it waited on rows that another session holds,
/// none, and `stops` names them.
std::optional<EDatabaseError> refusalOfATry(TnSQLConnection& connection, const std::string& statement,
                                            std::vector<std::string>& stops, const SchemaEditor* atOnce = nullptr) {
  Try one = aTry(connection, statement, atOnce);
  if (one.held) heldOnce(stops, *one.held, StatementScan(statement).changedTable());
  return std::move(one.refused);
}

/// What refused a value cast to the customer's `domain`, in the words of a stop, and the statement that drops it.
std::pair<std::string, std::string> domainsRefusal(const SchemaEditor& editor, bool onPostgreSQL, const Name& domain,
                                                   const EDatabaseError& error) {
  if (const auto refusal = editor.refusalOfARow(error)) return {refusal->what, refusal->mend};
  // PostgreSQL names the domain's check that refused the value; Firebird holds one check to a domain.
  static const std::regex named(R"re(check constraint "([^"]+)")re");
  std::smatch found;
  const std::string words = error.what();
  const std::string check = std::regex_search(words, found, named) ? found[1].str() : std::string();
  // The server's words give the name as its catalogue holds it: a statement quotes one that a bare name would not
  // reach.
  static const std::regex bare("^[a-z_][a-z0-9_$]*$");
  const std::string written = check.empty()                   ? std::string("...")
                              : std::regex_match(check, bare) ? check
                                                              : '"' + StringReplace(check, "\"", "\"\"") + '"';
  // The check may be that of a domain under the column's, which alone drops it.
  return {Format("the check %sof the domain %s", check.empty() ? "" : check + " ", domain),
          Format("alter domain %s drop constraint%s", check.empty() ? domain : editor.domainHolding(domain, written),
                 onPostgreSQL ? " " + written : "")};
}

/// The defaults that the customer's columns give a row that leaves them out, each as a statement writes it in the
/// column's place (as the customer wrote it), worked out by the server itself, one table's asked once. A default that
/// the server cannot work out alone (one that draws from a sequence, or calls a routine that may change something) is
/// none, and is held apart as one that could not be asked. A column to which a trigger of the customer's may give the
/// row another value has none either, and is no unasked one: it is held apart as given by a trigger, which only a try
/// of the row itself works out, and what else reads the column is met at the step. Only one that runs before each row
/// that an insert writes, whose code may assign the column (or cannot be read), gives a value; one that runs after the
/// row (which the server has checked by then), at another event, or once for the statement leaves the default asked.
/// The application's triggers give a column a value only where the row has none (the next of a sequence), and so keep a
/// default. A column that the running release drops, renames, adds or retypes is none too: the catalogue's default is
/// not the one that the release's rows meet after it.
class DefaultsTaken {
 public:
  DefaultsTaken(TnSQLConnection& connection, const Catalog& catalog) : connection_(connection), catalog_(catalog) {}

  /// The value that `column` of `table` takes: its default's expression, or "null" for a default of null.
  std::optional<std::string> of(const Name& table, const Name& column) {
    const std::map<Name, std::string>& values = takenOf(table).values;
    const auto found = values.find(UpperCase(Trim(column)));
    if (found == values.end()) return std::nullopt;
    return found->second;
  }

  /// The same, none for a default of null: a value that a key or a comparison meets.
  std::optional<std::string> givenOf(const Name& table, const Name& column) {
    auto value = of(table, column);
    return value == "null" ? std::nullopt : value;
  }

  /// The default of `column` of `table` as the customer wrote it, where the server could not work it out before the
  /// release and no trigger of the customer's may stand over it: the rows that leave the column out meet it at the
  /// step, unasked.
  std::optional<std::string> unaskedOf(const Name& table, const Name& column) {
    const std::map<Name, std::string>& unasked = takenOf(table).unasked;
    const auto found = unasked.find(UpperCase(Trim(column)));
    if (found == unasked.end()) return std::nullopt;
    return found->second;
  }

  /// Whether a trigger of the customer's may give `column` of `table` another value than its default as a row goes
  /// in: what the row meets there is worked out only by a try of the row itself.
  bool givenByATrigger(const Name& table, const Name& column) {
    return takenOf(table).givenByTriggers.contains(UpperCase(Trim(column)));
  }

 private:
  struct Taken {
    std::map<Name, std::string> values;
    std::map<Name, std::string> unasked;
    std::set<Name> givenByTriggers;
  };

  const Taken& takenOf(const Name& table) {
    auto [known, first] = taken_.try_emplace(UpperCase(table));
    if (first) known->second = workedOut(table);
    return known->second;
  }

  /// The columns of `table` to which a trigger of the customer's may give a value as a row goes in.
  std::set<Name> givenByTheCustomersTriggers(const Name& table, const std::vector<Column>& columns) const {
    std::set<Name> given;
    if (!customersTriggerOn(connection_, catalog_, table)) return given;
    const Dialect& dialect = connection_.Dialect();
    const SchemaEditor editor(connection_);
    std::optional<TriggerCode::Routines> routines;
    std::optional<TriggerCode> code;
    for (const Trigger& trigger :
         customersTriggersOn(connection_, catalog_, table, {.runningAt = "i", .beforeEachRowInserted = true})) {
      if (!code) code.emplace(editor.customersTriggerCode(table, routines));
      const std::optional<std::string> triggersCode = dialect.triggerCode(connection_, table, trigger.name);
      for (const Column& column : columns) {
        const Name name = UpperCase(column.name);
        if (code->mayWriteColumns(triggersCode, {name})) given.insert(name);
      }
    }
    return given;
  }

  Taken workedOut(const Name& table) const {
    Taken taken;
    const std::string query = connection_.Dialect().defaultsTakenQuery(table);
    if (query.empty() || !catalog_.exists(ObjectKind::Table, table)) return taken;
    const std::vector<Column> columns = catalog_.columns(table);
    const std::set<Name> givenByTriggers = givenByTheCustomersTriggers(table, columns);
    std::set<Name> changed;
    if (const auto parts = drops::partsDroppedByRunning(); parts.contains(UpperCase(table))) {
      const drops::Parts& of = parts.at(UpperCase(table));
      changed.insert(of.columns.begin(), of.columns.end());
      changed.insert(of.renamed.begin(), of.renamed.end());
      for (const auto* typed : {&of.added, &of.retyped})
        for (const auto& [name, type] : *typed) changed.insert(name);
    }
    std::ranges::set_difference(givenByTriggers, changed,
                                std::inserter(taken.givenByTriggers, taken.givenByTriggers.end()));
    // Firebird keeps the default with its word.
    static const std::regex word(R"re(^default\s+)re", std::regex::icase);
    for (const Registro& row : drops::askedOfTheCatalogue(connection_, query)) {
      const Name name = Trim(row["NAME"].AsString());
      const auto column = std::ranges::find_if(columns, [&](const Column& one) { return SameText(one.name, name); });
      if (column == columns.end() || changed.contains(UpperCase(name)) || givenByTriggers.contains(UpperCase(name)))
        continue;
      const std::string expression = std::regex_replace(Trim(row["SOURCE"].AsString()), word, "");
      // Asked as the column takes it: one that the server does not work out as the column's type is none.
      const std::optional<bool> null =
          row["ALONE"].AsInteger() == 0
              ? std::nullopt
              : workedOutNullAs(connection_, expression, connection_.Dialect().typeName(column->type));
      if (null) {
        taken.values.emplace(UpperCase(name), *null ? std::string("null") : defaultAsWritten(expression));
      } else {
        taken.unasked.emplace(UpperCase(name), expression);
      }
    }
    return taken;
  }

  TnSQLConnection& connection_;
  const Catalog& catalog_;
  std::map<Name, Taken> taken_;
};

/// A check of the customer's on a table.
struct CheckOnATable {
  Name name;            ///< As the catalogue holds it.
  std::string written;  ///< The name as a statement writes it.
  std::string condition;
};

/// The customer's checks on `table`, each with its condition as the server keeps it.
std::vector<CheckOnATable> checkConditionsOf(TnSQLConnection& connection, const Name& table) {
  const Dialect& dialect = connection.Dialect();
  const bool onPostgreSQL = connection.TipoCon() == TTipoCon::PostgreSQL;
  const std::string question =
      onPostgreSQL
          ? Format(
                "select k.conname as NAME, pg_get_constraintdef(k.oid) as DEF from pg_constraint k where "
                "k.contype = 'c' and k.conrelid = %s::regclass order by 1",
                dialect.textLiteral(dialect.reachable(connection, table)))
          // Each check is kept as the triggers that check it as a row is inserted and as it is updated.
          : Format(
                "select trim(c.rdb$constraint_name) as NAME, t.rdb$trigger_source as DEF from "
                "rdb$relation_constraints c join rdb$check_constraints k on k.rdb$constraint_name = "
                "c.rdb$constraint_name join rdb$triggers t on t.rdb$trigger_name = k.rdb$trigger_name where "
                "c.rdb$constraint_type = 'CHECK' and t.rdb$trigger_type = 1 and c.rdb$relation_name = %s order by 1",
                dialect.textLiteral(table));
  // The definition is "CHECK (condition)", on PostgreSQL with NO INHERIT after it where the tables that inherit the
  // table do not take it, and NOT VALID where the rows there were not asked.
  static const std::regex definition(R"(^\s*check\s*(\([\s\S]*\))(\s+no\s+inherit|\s+not\s+valid)*\s*$)",
                                     std::regex::icase);
  std::vector<CheckOnATable> checks;
  for (const Registro& row : drops::asked(connection, question)) {
    std::smatch parts;
    const std::string text = row["DEF"].AsString();
    const Name name = Trim(row["NAME"].AsString());
    checks.push_back({name, dialect.reachableObject(connection, table, name),
                      std::regex_match(text, parts, definition) ? parts[1].str() : text});
  }
  return checks;
}

/// What a stop says of a check of the customer's that is not worked out before the release: working it out would
/// change what no undone question takes back (`TriggerCode::mayChangeAsItIsWorkedOut`).
constexpr std::string_view changesAsItIsWorkedOut =
    "it calls what may draw from a sequence, set the session or write outside the transaction as it is worked out";

/// Whether working out the condition of `check`, one of the customer's on `table`, may change something so.
bool changesAsItIsWorkedOutOn(const SchemaEditor& editor, const Name& table, const CheckOnATable& check,
                              std::optional<TriggerCode::Routines>& routines) {
  return editor.customersTriggerCode(table, routines).mayChangeAsItIsWorkedOut(check.condition);
}

/// The rows that `copy`, an insert of what a select reads into a table that the release empties before it, writes
/// there, asked of each of the customer's `checks` on the table (its condition over the rows, each column under its
/// name) and of the domain of each column in `domains` (each value cast to it), where they cannot be tried over the
/// table emptied: what refuses rows, each with the rows that it refuses by the table's key. A check or domain that
/// cannot be asked so is no pass: `stops` names it.
std::vector<SchemaEditor::RowRefusal> refusalsAskedOfTheRowsCopied(TnSQLConnection& connection,
                                                                   const SchemaEditor& editor, const Catalog& catalog,
                                                                   const drops::WrittenFromReads& copy,
                                                                   const std::vector<CheckOnATable>& checks,
                                                                   const std::map<Name, Name>& domains,
                                                                   std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const bool onPostgreSQL = connection.TipoCon() == TTipoCon::PostgreSQL;
  const std::string table = dialect.reachable(connection, copy.table);
  std::vector<std::string> columns;
  for (const Name& column : copy.columns) columns.push_back(dialect.reachable(connection, copy.table, Trim(column)));
  // A column that the copy leaves out takes its default at the step: one without a default, and of no domain that may
  // give it one, is null there. One with a default that the server works out alone is asked with that value; one with
  // another default is left out of the rows asked, so that a check that reads it cannot be asked, rather than be asked
  // of a null.
  DefaultsTaken taken(connection, catalog);
  std::set<Name> defaulted;
  if (const std::string query = dialect.columnDefaultsQuery(copy.table); !query.empty()) {
    for (const Registro& row : drops::askedOfTheCatalogue(connection, query))
      defaulted.insert(UpperCase(Trim(row["NAME"].AsString())));
  }
  std::vector<std::string> nulls;
  for (const Column& column : catalog.columns(copy.table)) {
    if (std::ranges::any_of(copy.columns, [&](const Name& one) { return SameText(Trim(one), column.name); })) continue;
    const auto value = taken.of(copy.table, column.name);
    if (!value && (defaulted.contains(UpperCase(column.name)) || dialect.domainOf(connection, copy.table, column.name)))
      continue;
    nulls.push_back(Format("cast((%s) as %s) as %s", value.value_or("null"), dialect.typeName(column.type),
                           dialect.reachable(connection, copy.table, column.name)));
  }
  // Under the table's own name, so that a check that names its columns through it reads them there.
  const std::string rows = nulls.empty() ? Format("(%s) %s (%s)", copy.select, table, Join(columns, ", "))
                                         : Format("(select DBMIG_COPIADAS.*, %s from (%s) DBMIG_COPIADAS (%s)) %s",
                                                  Join(nulls, ", "), copy.select, Join(columns, ", "), table);
  // The rows are named by the table's key where the copy writes it, or by the columns that it writes first.
  Names shown;
  if (const auto key = catalog.primaryKey(copy.table);
      key && std::ranges::all_of(key->fields, [&](const Name& field) { return contains(copy.columns, field); }))
    shown = key->fields;
  for (std::size_t i = 0; shown.empty() && i < copy.columns.size() && i < 2; ++i)
    shown.push_back(Trim(copy.columns[i]));
  std::vector<std::string> selected;
  for (const Name& field : shown) selected.push_back(dialect.reachable(connection, copy.table, field));
  // The select reads its own table, whose rows the release deletes before it: the rows that it gives now are not
  // those of the step, and neither a check nor a domain can be asked of them.
  bool readsItsTable = false;
  StatementScan(copy.select).forEachWord([&](const std::string& word) {
    readsItsTable = readsItsTable || SameText(word, copy.table);
  });
  std::vector<SchemaEditor::RowRefusal> refusals;
  std::vector<std::string> unasked;
  std::vector<std::string> mends;
  const auto refusedRows = [&](const std::string& picks) {
    constexpr std::size_t most = 5;
    const auto counted = drops::asked(connection, Format("select count(*) as N from %s where %s", rows, picks));
    const std::int64_t count = counted.IsEmpty() ? 0 : counted.First()["N"].AsInteger();
    if (count == 0) return std::string();
    Names named;
    for (const Name& field : shown) named.push_back(UpperCase(field));
    std::vector<std::string> keys;
    for (const Registro& one : drops::asked(
             connection, dialect.limitRows(Format("select %s from %s where %s", Join(selected, ", "), rows, picks),
                                           std::to_string(most))))
      keys.push_back(shownRow(one, named));
    return Format(": %s%s (%d of the rows that it writes)", Join(keys, ", "), count > std::ssize(keys) ? ", ..." : "",
                  static_cast<int>(count));
  };
  const SendingAtOnce answered;
  const QuestionsAlone asked(connection);
  const auto ask = [&](const std::string& what, const std::string& mend, const std::string& picks) {
    if (readsItsTable) {
      unasked.push_back(Format("%s (the rows that it copies read %s, which it empties first)", what, copy.table));
      mends.push_back(mend);
      return;
    }
    connection.ExecuteDirect("savepoint DBMIG_PROVA_CONDICAO");
    try {
      if (std::string refused = refusedRows(picks); !refused.empty())
        refusals.push_back({what, std::move(refused), mend});
    } catch (const EDatabaseError& error) {
      connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_CONDICAO");
      unasked.push_back(Format("%s (%s)", what, serversWords(error.what())));
      mends.push_back(mend);
    }
  };
  std::optional<TriggerCode::Routines> routines;
  for (const CheckOnATable& check : checks) {
    const std::string what = Format("the check %s of %s", shownName(check.written), shownName(table));
    const std::string mend = Format("alter table %s drop constraint %s", table, check.written);
    if (changesAsItIsWorkedOutOn(editor, copy.table, check, routines)) {
      unasked.push_back(Format("%s (%s)", what, changesAsItIsWorkedOut));
      mends.push_back(mend);
      continue;
    }
    // A null where the check reads it is taken as the server takes it: only a condition that fails refuses the row.
    ask(what, mend, Format("not (%s)", check.condition));
  }
  for (const auto& [column, domain] : domains) {
    const std::string reached = dialect.reachable(connection, copy.table, column);
    const std::string cast = Format("cast(%s.%s as %s)", table, reached, domain);
    if (readsItsTable) {
      unasked.push_back(
          Format("the checks of the domain %s, the type of %s.%s (the rows that it copies read %s, "
                 "which it empties first)",
                 domain, UpperCase(copy.table), column, copy.table));
      mends.push_back(Format("alter domain %s drop constraint%s", domain, onPostgreSQL ? " ..." : ""));
      continue;
    }
    // The cast of a value that the domain's check refuses is refused: the first such is the domain's refusal.
    connection.ExecuteDirect("savepoint DBMIG_PROVA_CONDICAO");
    try {
      drops::asked(connection, Format("select count(%s) as N from %s", cast, rows));
    } catch (const EDatabaseError& error) {
      connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_CONDICAO");
      auto [what, mend] = domainsRefusal(editor, onPostgreSQL, domain, error);
      refusals.push_back({Format("%s, the type of %s.%s,", what, UpperCase(copy.table), column),
                          Format(" (%s)", serversWords(error.what())), mend});
    }
  }
  if (!unasked.empty()) {
    stops.push_back(Format(
        "the rows that this release copies into %s at its step, after its first changes, could not be asked before "
        "it of what of the customer's may refuse them: %s. Drop %s for the upgrade (%s), and make %s again after it "
        "if so wished",
        UpperCase(copy.table), Join(unasked, "; "), unasked.size() == 1 ? "it" : "them", Join(mends, "; "),
        unasked.size() == 1 ? "it" : "them"));
  }
  return refusals;
}

/// A column that the customer made the server work out from the row's others, and store.
struct WorkedOutColumn {
  Name name;
  /// Its expression, as the server writes it back.
  std::string expression;
  /// The statement that lets the release give it.
  std::string mend;

  /// Whether the expression reads one of `columns` (in capitals).
  [[nodiscard]] bool reads(const std::set<Name>& columns) const {
    bool read = false;
    StatementScan(expression).forEachWord([&](const std::string& word) {
      read = read || columns.contains(UpperCase(word));
    });
    return read;
  }
};

/// The columns of `table` that the customer made the server work out and store (PostgreSQL), in their order.
std::vector<WorkedOutColumn> workedOutColumnsOf(TnSQLConnection& connection, const Name& table) {
  const Dialect& dialect = connection.Dialect();
  const std::string query = dialect.generatedColumnsQuery(dialect.reachable(connection, table));
  std::vector<WorkedOutColumn> columns;
  if (query.empty()) return columns;
  for (const Registro& row : drops::asked(connection, query))
    columns.push_back({row["NAME"].AsString(), row["E"].AsString(), row["MEND"].AsString()});
  return columns;
}

/// The temporary table into which the tries of the columns that the server works out copy the rows that they meet.
constexpr std::string_view rowsWorkedOut = "DBMIG_PROVA_CALCULADAS";
/// The rows that a stop tries alone to name those refused, the first that the statement picks.
constexpr std::size_t mostRowsTriedAlone = 1000;

/// Of `columns`, those that the customer made the server work out on `table` (with what lets the release give each),
/// the ones that it could not work out from the values that an update gives its columns (`values`, each column with its
/// value as the update writes it) over the rows that `condition` picks: each worked out alone over those rows as the
/// update would leave them and stored into its column, and undone. `workedOut` holds the table's such columns. Only
/// the first rows are copied for it, as many as a stop tries alone: where those cannot be copied, or none of the
/// columns refuses them while more rows are picked, every one of `columns` is given, as the stop then names them all.
std::vector<std::pair<Name, std::string>> workedOutRefusing(TnSQLConnection& connection, const Catalog& catalog,
                                                            const Name& table,
                                                            const std::vector<WorkedOutColumn>& workedOut,
                                                            const std::vector<std::pair<Name, std::string>>& columns,
                                                            const std::vector<std::pair<Name, std::string>>& values,
                                                            const std::string& condition) {
  const Dialect& dialect = connection.Dialect();
  if (workedOut.empty()) return columns;
  std::map<Name, std::string> expressions;
  for (const WorkedOutColumn& column : workedOut) expressions[column.name] = column.expression;
  // The rows as the update leaves them, each column under its own name, written into a temporary table like the
  // customer's with none of its columns worked out.
  std::vector<std::string> fields;
  std::vector<std::string> row;
  for (const Column& column : catalog.columns(table)) {
    const std::string field = dialect.reachable(connection, table, column.name);
    const auto set =
        std::ranges::find_if(values, [&](const auto& value) { return SameText(value.first, column.name); });
    fields.push_back(field);
    row.push_back(set == values.end() ? field : Format("%s as %s", Trim(set->second), field));
  }
  if (row.empty()) return columns;
  const std::string rows(rowsWorkedOut);
  std::vector<std::pair<Name, std::string>> refusing;
  const SendingAtOnce answered;
  const Transaction tried(connection);
  bool more = false;
  try {
    const std::string reached = dialect.reachable(connection, table);
    connection.ExecuteDirect(Format("create temporary table %s (like %s) on commit drop", rows, reached));
    const std::string picked = Format("select %s from %s where %s", Join(row, ", "), reached, condition);
    connection.ExecuteDirect(Format("insert into %s (%s) %s", rows, Join(fields, ", "),
                                    dialect.limitRows(picked, std::to_string(mostRowsTriedAlone))));
    const auto counted = drops::asked(connection, Format("select count(*) as N from %s", rows));
    more = !counted.IsEmpty() && counted.First()["N"].AsInteger() >= static_cast<std::int64_t>(mostRowsTriedAlone);
  } catch (const EDatabaseError&) {
    return columns;
  }
  for (const auto& [column, mend] : columns) {
    const auto expression = expressions.find(column);
    if (expression == expressions.end()) continue;
    connection.ExecuteDirect("savepoint DBMIG_PROVA_COLUNA");
    try {
      // Stored into its column, of the column's type and width, as the server stores it at the step.
      connection.ExecuteDirect(
          Format("update %s set %s = (%s)", rows, dialect.reachable(connection, table, column), expression->second));
    } catch (const EDatabaseError& refused) {
      if (refused.Kind() == neLockConflict) return columns;
      refusing.emplace_back(column, mend);
    }
    connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_COLUNA");
  }
  if (refusing.empty() && more) return columns;
  return refusing;
}

/// The running release's updates whose values are written out and which pick, at their step, the rows of their table
/// that they pick now and those of the release's own rows that they match: each is tried at once over the rows as they
/// are, and undone. Where a check of the customer's table refuses the values, or (PostgreSQL) a column that the
/// customer made generated from the row's others cannot be worked out from them, the release stops before its first
/// change naming it, the rows, the values and what to run, in place of the refusal midway at the step. A domain's
/// check is asked of the values themselves, below.
void valuesAtTheirStepRefusedByTheCustomersTable(TnSQLConnection& connection, std::vector<std::string>& stops) {
  const auto atTheirStep = drops::updatesAtTheirStepOfRunning();
  if (atTheirStep.empty()) return;
  const Dialect& dialect = connection.Dialect();
  const Catalog catalog(connection);
  const SchemaEditor editor(connection);
  const auto dropped = drops::droppedByRunning();
  // The columns that the server works out itself, with what lets the release give them, by their table.
  std::map<Name, std::vector<std::pair<Name, std::string>>> workedOut;
  if (const std::string query = dialect.columnsGivenAlwaysQuery(); !query.empty()) {
    for (const Registro& row :
         drops::askedOfTheCatalogue(connection, query, Dialect::columnsGivenAlwaysWords, {"TABLE_NAME"})) {
      if (row["KIND"].AsString().starts_with("identity")) continue;
      workedOut[UpperCase(row["TABLE_NAME"].AsString())].emplace_back(UpperCase(row["NAME"].AsString()),
                                                                      row["MEND"].AsString());
    }
  }
  // A table with neither a check nor such a column refuses none of the values: its updates are not tried.
  const auto hasChecks = [&](const Name& table) {
    const std::string query = dialect.viewsAndChecksQuery(table);
    if (query.empty()) return false;
    return std::ranges::any_of(drops::askedOfTheCatalogue(connection, query), [&](const Registro& row) {
      return row["KIND"].AsString() == "H" && SameText(row["TABLE_NAME"].AsString(), table);
    });
  };
  std::set<std::string> told;
  // The expressions of those columns, by their table, asked once.
  std::map<Name, std::vector<WorkedOutColumn>> expressionsOf;
  for (const auto& [table, updates] : atTheirStep) {
    if (dropped.contains(UpperCase(table)) || !catalog.exists(ObjectKind::Table, table) ||
        std::ranges::none_of(updates, &drops::UpdateAtItsStep::rowsAsNow) ||
        (!workedOut.contains(UpperCase(table)) && !hasChecks(table)) ||
        !triableWithoutTheCustomersTriggers(connection, catalog, editor, table))
      continue;
    // Nor where a check there would change something as the try sets it off: the step meets it, as it runs.
    std::optional<TriggerCode::Routines> routines;
    const Name& checked = table;
    if (std::ranges::any_of(checkConditionsOf(connection, table), [&](const CheckOnATable& check) {
          return changesAsItIsWorkedOutOn(editor, checked, check, routines);
        }))
      continue;
    for (const drops::UpdateAtItsStep& update : updates) {
      if (!update.rowsAsNow) continue;
      const std::optional<EDatabaseError> refused = refusalOfATry(connection, update.statement, stops);
      if (!refused) continue;
      std::vector<std::string> values;
      for (const auto& [column, value] : drops::valuesSetBy(update.statement))
        values.push_back(Format("%s = %s", UpperCase(column), value));
      const std::string given = values.empty() ? std::string() : Format(" (%s)", Join(values, ", "));
      const std::string ending = "after its first changes, where the table's rows are as they are now";
      if (const auto refusal = editor.refusalOfARow(*refused)) {
        // A domain's refusal is the domain's, asked of the values below.
        if (refusal->what.find(" of the domain ") != std::string::npos || !told.insert(refusal->what).second) continue;
        stops.push_back(Format(
            "%s is the customer's, not this release's, and would refuse the values that this "
            "release gives rows of %s at its step%s, %s%s. Drop it (%s), or change it to take "
            "the release's values",
            refusal->what, UpperCase(table), given, ending,
            refusal->rows.empty() ? Format(" (%s)", serversWords(refused->what())) : refusal->rows, refusal->mend));
        continue;
      }
      // A refusal that names no row's refuser, on a table with columns that the server works out itself: those could
      // not be worked out from the release's values.
      const auto columns = workedOut.find(UpperCase(table));
      if (columns == workedOut.end() || refused->Kind() == neKeyViolation || refused->Kind() == neForeignKey ||
          dialect.nullRefusedIn(refused->what()).has_value())
        continue;
      // Only a column worked out from one that the update sets meets its values.
      std::set<Name> set;
      for (const auto& [column, value] : drops::valuesSetBy(update.statement)) set.insert(UpperCase(column));
      auto [expressions, first] = expressionsOf.try_emplace(UpperCase(table));
      if (first) expressions->second = workedOutColumnsOf(connection, table);
      std::set<Name> reading;
      for (const WorkedOutColumn& column : expressions->second) {
        if (column.reads(set)) reading.insert(UpperCase(column.name));
      }
      std::vector<std::pair<Name, std::string>> met;
      for (const auto& [column, mend] : columns->second) {
        if (reading.contains(column)) met.emplace_back(column, mend);
      }
      // Of those, the ones that the values refuse, where each can be worked out alone.
      const auto condition = StatementScan(update.statement).updateCondition(table);
      if (condition) {
        if (auto refusing = workedOutRefusing(connection, catalog, table, expressions->second, met,
                                              drops::valuesSetBy(update.statement), *condition);
            !refusing.empty())
          met = std::move(refusing);
      }
      std::vector<std::string> named;
      std::vector<std::string> mends;
      for (const auto& [column, mend] : met) {
        named.push_back(Format("%s.%s", UpperCase(table), column));
        mends.push_back(mend);
      }
      if (named.empty() || !told.insert(Join(named, ", ")).second) continue;
      std::string rows;
      if (condition) {
        try {
          rows = editor.rowsOfAnUpdateRefusedAlone(update.statement, table, *condition);
        } catch (const std::exception&) {
          // The server's words, below, say what failed.
        }
      }
      stops.push_back(Format(
          "the customer made the server work out %s from the row's others: %s, and it could not from the values that "
          "this release gives rows of %s at its step%s, %s%s (%s). Let the release give its values for the upgrade "
          "(%s), and make the column worked out again after it if so wished",
          named.size() == 1 ? "this column" : "these columns", Join(named, ", "), UpperCase(table), given, ending, rows,
          serversWords(refused->what()), Join(mends, "; ")));
    }
  }
}

}  // namespace

/// The copies of the running release (an insert of what a select reads, an update from what the rows hold) into a
/// table that has a check of the customer's, or a column of a domain, that it writes: each is tried at once, as its
/// step would send it over the rows as they are, and undone. Where the customer's check refuses rows of it, the release
/// stops before its first change naming the check, the columns that it copies there, the rows and what to run, in
/// place of the refusal midway at the step.
void copiesRefusedByTheCustomersChecks(TnSQLConnection& connection, std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const Catalog catalog(connection);
  const SchemaEditor editor(connection);
  const auto dropped = drops::droppedByRunning();
  // Each table's checks, and the domain of each column that the copies write there, asked once.
  std::map<Name, std::vector<CheckOnATable>> checksOf;
  std::map<std::pair<Name, Name>, std::optional<Name>> domainOf;
  std::set<std::string> tried;
  std::set<std::string> told;
  // The stop for what refused rows of a copy, with the columns that the copy writes under it: those of the domain, or
  // those that the check reads. The refusal names them as the customer wrote them, a name that only quotes make
  // without its quotes. `words`: the server's, where the refusal names no rows.
  const auto tell = [&](const drops::WrittenFromReads& copy, const std::vector<CheckOnATable>& checks,
                        const std::map<Name, Name>& domains, const SchemaEditor::RowRefusal& refusal,
                        const std::string& words) {
    const Name table = UpperCase(copy.table);
    const std::string what = UpperCase(refusal.what);
    const auto names = [&](const Name& name, const std::string& after) {
      return std::ranges::any_of(
          std::vector<std::string>{UpperCase(name), UpperCase(shownName(name))},
          [&](const std::string& one) { return what.find(Format(" %s%s", one, after)) != std::string::npos; });
    };
    std::vector<std::string> columns;
    for (std::size_t i = 0; i < copy.columns.size(); ++i) {
      const Name column = UpperCase(copy.columns[i]);
      bool under = false;
      if (const auto domain = domains.find(column); domain != domains.end()) under = names(domain->second, "");
      for (const CheckOnATable& check : checks) {
        if (under || !names(check.name, " ")) continue;
        const std::string users = dialect.usersQuery(copy.table, copy.columns[i]);
        if (users.empty()) continue;
        for (const Registro& row : drops::askedOfTheCatalogue(connection, users)) {
          under = under || (row["KIND"].AsString() == "H" && SameText(Trim(row["NAME"].AsString()), check.name));
        }
      }
      if (!under) continue;
      columns.push_back(i < copy.values.size() && !copy.values[i].empty()
                            ? Format("%s.%s (from %s)", table, column, Trim(copy.values[i]))
                            : Format("%s.%s", table, column));
    }
    stops.push_back(Format(
        "%s is the customer's, not this release's, and would refuse rows that this release copies into %s at its "
        "step, after its first changes%s%s. Drop it (%s), or give those rows values that it takes where the release "
        "reads them",
        refusal.what, columns.empty() ? table : Join(columns, ", "), refusal.rows,
        refusal.rows.empty() && !words.empty() ? Format(" (%s)", words) : std::string(), refusal.mend));
  };
  const auto changed = drops::rowsChangedByRunning();
  for (const drops::WrittenFromReads& copy : drops::writtenFromReadsByRunning()) {
    const Name table = UpperCase(copy.table);
    // An insert into a table whose rows the release deletes before it is tried over the table emptied: a check of a
    // row's own values meets the rows as the step writes them, and no row there under their key hides it.
    const auto changes = changed.find(table);
    const bool emptiedFirst = drops::copiedAfterChangingItsTableByRunning(copy.statement);
    if ((!copy.askable && !copy.askableOverTheRowsThere) || copy.statement.empty() || copy.columns.empty() ||
        dropped.contains(table) || !catalog.exists(ObjectKind::Table, copy.table) ||
        (emptiedFirst && (copy.leavesTheOthers || copy.select.empty() || changes == changed.end() ||
                          changes->second.find_first_of("*w") == std::string::npos)) ||
        drops::rowInsertedUnlessFound(copy.statement).has_value() || !tried.insert(copy.statement).second)
      continue;
    auto [checks, first] = checksOf.try_emplace(table);
    if (first) checks->second = checkConditionsOf(connection, copy.table);
    std::map<Name, Name> domains;
    for (const Name& column : copy.columns) {
      const auto [known, asked] = domainOf.try_emplace({table, UpperCase(Trim(column))});
      if (asked) known->second = dialect.domainOf(connection, copy.table, column);
      // As a statement writes it: a domain named in quotes keeps its letters.
      if (known->second) domains[UpperCase(column)] = *known->second;
    }
    // On PostgreSQL an update's copy meets the columns that the customer made the server work out from those that it
    // sets, with the statement that lets the release give each.
    std::vector<std::pair<Name, std::string>> generated;
    std::vector<WorkedOutColumn> workedOut;
    if (dialect.kind() == TTipoCon::PostgreSQL && copy.leavesTheOthers) {
      std::set<Name> set;
      for (const Name& column : copy.columns) set.insert(UpperCase(Trim(column)));
      workedOut = workedOutColumnsOf(connection, copy.table);
      for (const WorkedOutColumn& column : workedOut) {
        if (column.reads(set)) generated.emplace_back(column.name, column.mend);
      }
    }
    if (checks->second.empty() && domains.empty() && generated.empty()) continue;
    if (!triableWithoutTheCustomersTriggers(connection, catalog, editor, copy.table)) continue;
    // The rows there are not deleted for the try where a key of another table refers to them: the delete would meet
    // the rows that refer to them, or set off what the keys cascade to. There, and where they cannot be deleted, the
    // checks and domains are asked of the rows that the copy writes. Nor is the copy tried where a check there would
    // change something as the try sets it off: the others are asked so, and it is named as one that could not be.
    std::optional<TriggerCode::Routines> routines;
    const bool changing = std::ranges::any_of(checks->second, [&](const CheckOnATable& check) {
      return changesAsItIsWorkedOutOn(editor, copy.table, check, routines);
    });
    const Try one = changing ? Try{false, {}}
                    : emptiedFirst && catalog.referringKeys(copy.table).empty()
                        ? aTry(connection, copy.statement, nullptr, /*overTheTableEmptied=*/true)
                    : emptiedFirst ? Try{false, {}}
                                   : aTry(connection, copy.statement);
    if (one.held) {
      heldOnce(stops, *one.held, copy.table);
      continue;
    }
    if (!one.made) {
      for (const SchemaEditor::RowRefusal& refusal :
           refusalsAskedOfTheRowsCopied(connection, editor, catalog, copy, checks->second, domains, stops)) {
        if (told.insert(refusal.what).second) tell(copy, checks->second, domains, refusal, {});
      }
      continue;
    }
    const std::optional<EDatabaseError>& refused = one.refused;
    if (!refused) continue;
    // Named now that the try is undone: the rows refused are each tried alone, over the table as it is; those of a
    // table emptied first would meet the rows there, and the server's words name them instead.
    auto refusal = editor.refusalOfARow(*refused);
    if (refusal && emptiedFirst) refusal->rows.clear();
    if (!refusal && !generated.empty() && refused->Kind() != neKeyViolation && refused->Kind() != neForeignKey &&
        !dialect.nullRefusedIn(refused->what()).has_value()) {
      // No row's refuser: a column worked out from the values copied could not be.
      std::vector<std::pair<Name, std::string>> values;
      for (std::size_t i = 0; i < copy.columns.size() && i < copy.values.size(); ++i)
        values.emplace_back(Trim(copy.columns[i]), copy.values[i]);
      const std::string condition = copy.condition.empty() ? std::string("1 = 1") : copy.condition;
      auto refusing = workedOutRefusing(connection, catalog, table, workedOut, generated, values, condition);
      if (refusing.empty()) refusing = generated;
      std::vector<std::string> named;
      std::vector<std::string> mends;
      for (const auto& [column, mend] : refusing) {
        named.push_back(Format("%s.%s", table, column));
        mends.push_back(mend);
      }
      if (!told.insert(Join(named, ", ")).second) continue;
      std::string rows;
      try {
        rows = editor.rowsOfAWriteRefusedAlone(copy.statement, copy.table);
      } catch (const std::exception&) {
        // The server's words, below, say what failed.
      }
      std::vector<std::string> copied;
      for (const auto& [column, value] : values)
        copied.push_back(Format("%s (from %s)", UpperCase(column), Trim(value)));
      stops.push_back(Format(
          "the customer made the server work out %s from the row's others: %s, and it could not from the values that "
          "this release copies into %s (%s) at its step, after its first changes%s (%s). Let the release give its "
          "values for the upgrade (%s), and make the column worked out again after it if so wished",
          named.size() == 1 ? "this column" : "these columns", Join(named, ", "), table, Join(copied, ", "), rows,
          serversWords(refused->what()), Join(mends, "; ")));
      continue;
    }
    if (!refusal || !told.insert(refusal->what).second) continue;
    tell(copy, checks->second, domains, *refusal, serversWords(refused->what()));
  }
}

namespace {

/// The foreign keys on `table` that are the customer's, not the application's, to a table of the customer's own or of
/// the application's. A key for which `leftToTheStep` holds is left out: at the step it may find rows that the release
/// writes first, which a try before the release would not. So is one that repeats a key of the application's: what it
/// refuses, the application's refuses as well, and the release means what follows from that.
std::vector<Key> customersForeignKeysOn(const Catalog& catalog, const Name& table,
                                        const std::function<bool(const Key&)>& leftToTheStep) {
  std::vector<Key> keys;
  const std::vector<Key> onTheTable = catalog.keys(table);
  for (const Key& key : onTheTable) {
    if (key.kind != Key::Kind::Foreign || leftToTheStep(key) ||
        drops::theApplicationsOn(key.refTable).referring.contains(UpperCase(key.name)) ||
        drops::repeatsAKeyOfTheApplications(table, key, onTheTable))
      continue;
    keys.push_back(key);
  }
  return keys;
}

/// Whether the running release may write into the table that `key` refers to rows whose values of the key's columns
/// only its step knows: it copies them there from what it reads, updates those columns, fills columns of the table, or
/// inserts there otherwise than with values written out. A table that it only inserts rows of values written out
/// into, or whose other columns alone it updates, holds after it only the values that the model knows of.
bool mayWriteReferredRowsUnseen(const Key& key) {
  const Name table = UpperCase(key.refTable);
  const auto referred = [&](const Name& column) {
    return column == "*" ||
           std::ranges::any_of(key.refFields, [&](const Name& field) { return SameText(field, column); });
  };
  if (std::ranges::any_of(drops::updatedByRunning(table), referred) || drops::editorUpdatesOfRunning().contains(table))
    return true;
  bool seen = false;
  for (const drops::WrittenFromReads& copy : drops::writtenFromReadsByRunning()) {
    if (UpperCase(copy.table) != table) continue;
    if (std::ranges::any_of(copy.columns, [&](const Name& column) { return referred(Trim(column)); })) return true;
    seen = true;
  }
  for (const auto& rows : {drops::rowsInsertedByRunning(), drops::insertsWrittenOutByRunning(),
                           drops::rowsInsertedUnlessFoundByRunning()}) {
    seen =
        seen || std::ranges::any_of(rows, [&](const drops::RowInserted& row) { return UpperCase(row.table) == table; });
  }
  return drops::insertedIntoByRunning().contains(table) && !seen;
}

/// Whether the running release inserts the row that a row of its own needs under a foreign key, and when.
enum class Referred {
  NotInserted,
  /// Before the insert of the row that needs it, or where the model does not tell which comes first.
  Inserted,
  /// Only after the row that needs it: that one goes in before there is a row to refer to.
  InsertedAfter,
};

/// Whether the running release inserts into the table that `key` refers to a row of `values`, the key's columns'
/// values as a statement writes them, and whether before its insert at `before` (its place among the release's
/// inserts, 0 where the model does not tell).
Referred referredRowInsertedByRunning(const Key& key, const std::vector<std::string>& values, std::size_t before) {
  const auto holds = [&](const drops::RowInserted& row) {
    if (!SameText(row.table, key.refTable) || row.columns.size() != row.values.size()) return false;
    for (std::size_t i = 0; i < key.refFields.size() && i < values.size(); ++i) {
      const auto at =
          std::ranges::find_if(row.columns, [&](const Name& column) { return SameText(column, key.refFields[i]); });
      if (at == row.columns.end() ||
          Trim(row.values[static_cast<std::size_t>(at - row.columns.begin())]) != Trim(values[i]))
        return false;
    }
    return true;
  };
  // Where the model tells where the release sends the inserts of the row and of the one that needs it, they are read
  // in that order.
  std::vector<std::size_t> places;
  for (const auto& rows : {drops::insertsWrittenOutByRunning(), drops::rowsInsertedUnlessFoundByRunning()}) {
    for (const drops::RowInserted& row : rows) {
      if (row.place != 0 && holds(row)) places.push_back(row.place);
    }
  }
  if (before != 0 && !places.empty())
    return std::ranges::min(places) < before ? Referred::Inserted : Referred::InsertedAfter;
  return std::ranges::any_of(drops::rowsInsertedByRunning(), holds) ||
                 std::ranges::any_of(drops::insertsWrittenOutByRunning(), holds) ||
                 std::ranges::any_of(drops::rowsInsertedUnlessFoundByRunning(), holds)
             ? Referred::Inserted
             : Referred::NotInserted;
}

/// The statements that add to the table that `key` refers to a row of each of `values` (the key's columns' values as a
/// statement writes them), the first few and dots for the rest; empty where a row there needs a value of a column
/// beside the key's that no default gives it, which only the customer can choose.
std::string rowsAddedUnder(TnSQLConnection& connection, const Key& key,
                           const std::set<std::vector<std::string>>& values) {
  const Dialect& dialect = connection.Dialect();
  if (values.empty()) return {};
  const std::string query = dialect.columnsTakingNoNullQuery(key.refTable);
  if (query.empty()) return {};
  for (const Registro& column : drops::askedOfTheCatalogue(connection, query, key.refTable + " DOMAIN")) {
    if (column["GIVEN"].AsInteger() == 0 && std::ranges::none_of(key.refFields, [&](const Name& field) {
          return SameText(field, Trim(column["NAME"].AsString()));
        }))
      return {};
  }
  Names fields;
  for (const Name& field : key.refFields) fields.push_back(dialect.reachable(connection, key.refTable, field));
  std::vector<std::string> inserts;
  for (const std::vector<std::string>& row : values) {
    if (inserts.size() == 5) {
      inserts.emplace_back("...");
      break;
    }
    inserts.push_back(Format("insert into %s (%s) values (%s)", dialect.reachable(connection, key.refTable),
                             Join(fields, ", "), Join(row, ", ")));
  }
  return Join(inserts, "; ");
}

/// A statement of the running release that writes columns of a table from what it reads or from values written out,
/// over the rows as they are now.
struct KeyedWrite {
  Name table;
  std::string statement;
  /// The columns that it writes, each with its value as a stop shows it after the column: " (from NUMEROCONTRATO)"
  /// for one that it reads, " = 0" for one written out, "" for an insert's.
  std::vector<std::pair<Name, std::string>> columns;
};

std::vector<KeyedWrite> writesOverTheRowsAsTheyAre() {
  std::vector<KeyedWrite> writes;
  std::set<std::string> seen;
  const auto add = [&](const Name& table, const std::string& statement,
                       std::vector<std::pair<Name, std::string>> columns) {
    if (statement.empty() || columns.empty() || !seen.insert(statement).second) return;
    writes.push_back({UpperCase(table), statement, std::move(columns)});
  };
  for (const drops::WrittenFromReads& copy : drops::writtenFromReadsByRunning()) {
    if ((!copy.askable && !copy.askableOverTheRowsThere) ||
        drops::copiedAfterChangingItsTableByRunning(copy.statement) ||
        drops::rowInsertedUnlessFound(copy.statement).has_value())
      continue;
    std::vector<std::pair<Name, std::string>> columns;
    for (std::size_t i = 0; i < copy.columns.size(); ++i)
      columns.emplace_back(UpperCase(Trim(copy.columns[i])), i < copy.values.size() && !Trim(copy.values[i]).empty()
                                                                 ? Format(" (from %s)", Trim(copy.values[i]))
                                                                 : std::string());
    add(copy.table, copy.statement, std::move(columns));
  }
  const auto valuesOf = [](const std::string& statement) {
    std::vector<std::pair<Name, std::string>> columns;
    for (const auto& [column, value] : drops::valuesSetBy(statement))
      columns.emplace_back(UpperCase(column), " = " + Trim(value));
    return columns;
  };
  for (const auto& [table, statements] : drops::literalUpdatesOfRunning()) {
    for (const std::string& statement : statements) add(table, statement, valuesOf(statement));
  }
  for (const auto& [table, updates] : drops::updatesAtTheirStepOfRunning()) {
    for (const drops::UpdateAtItsStep& update : updates) {
      if (update.rowsAsNow) add(table, update.statement, valuesOf(update.statement));
    }
  }
  return writes;
}

/// The insert of `row` of the running release into its table as it is before the release, to be tried there: the
/// columns that the table has now, for no check or key of the customer's reads one that the release adds; a value that
/// the statement computes (the day, a generator's next) is the column's default here.
std::string insertOfTheRowTried(TnSQLConnection& connection, const Catalog& catalog, const drops::RowInserted& row) {
  const Dialect& dialect = connection.Dialect();
  const std::vector<Column> columns = catalog.columns(row.table);
  std::vector<std::string> given;
  std::vector<std::string> values;
  for (std::size_t i = 0; i < row.columns.size(); ++i) {
    if (row.values[i].empty() || row.values[i] == drops::computedValue || !findNamed(columns, row.columns[i])) continue;
    given.push_back(dialect.reachable(connection, row.table, row.columns[i]));
    values.push_back(row.values[i]);
  }
  return Format("insert into %s (%s) values (%s)", dialect.reachable(connection, row.table), Join(given, ", "),
                Join(values, ", "));
}

/// The server's words, in capitals, of a foreign key's refusal of `row` of the running release, tried before it with
/// the table's triggers and undone, the customer's that may give a column its value among them; empty where the row
/// goes in or something else refuses it first.
std::string keysWordsOfATryWithTheTriggers(TnSQLConnection& connection, const Catalog& catalog,
                                           const SchemaEditor& editor, const drops::RowInserted& row,
                                           std::vector<std::string>& stops) {
  const std::optional<EDatabaseError> refused =
      refusalOfATry(connection, insertOfTheRowTried(connection, catalog, row), stops, &editor);
  return refused && refused->Kind() == neForeignKey ? UpperCase(refused->what()) : std::string();
}

/// The rows that the running release inserts with their values written out, also those that it inserts unless a select
/// finds one, under a foreign key of the customer's over columns to which each gives a value: where the table that the
/// key refers to holds no row of those values, and the row's own key holds no row yet (one there keeps the release's
/// from going in), the release stops before its first change naming the key, the rows and what to do, in place of the
/// refusal midway at the step. A key to a table that the release writes too is asked where the release adds there no
/// row of the values: it does not write the row that the key needs, whatever else it writes there. Nor does it where
/// it adds that row only after the row that needs it: the stop then has the key dropped for the upgrade, since a row
/// added there first would take the place of the release's own. A row that leaves a column of the key to what a
/// trigger of the customer's may give it is tried with the table's triggers and undone, and the key's refusal of it
/// stops the release as well; where the triggers write outside the transaction, it cannot be tried, and the key stops
/// the release as one that could not be asked.
void writtenOutRowsRefusedByTheCustomersForeignKeys(TnSQLConnection& connection, const Catalog& catalog,
                                                    std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const auto dropped = drops::droppedByRunning();
  struct Refusing {
    const Key* key = nullptr;
    Name table;
    std::vector<std::string> rows;
    /// The values of the key's columns that the table referred to lacks, each as the insert writes it.
    std::set<std::vector<std::string>> values;
    /// Whether the release adds some of them there itself, only after the rows that need them.
    bool addedAfter = false;
  };
  std::map<std::string, Refusing> refusing;
  /// A key over a column that the rows leave to a default that could not be asked before the release.
  struct Unasked {
    const Key* key = nullptr;
    Name table;
    Name column;
    std::string expression;
    std::vector<std::string> rows;
  };
  std::map<std::string, Unasked> unaskedKeys;
  /// A key over a column to which a trigger of the customer's may give the rows a value as they go in: each row is
  /// tried with the table's triggers and undone, and those that the key refuses are named; where a trigger writes
  /// outside the transaction, none can be.
  struct Triggered {
    const Key* key = nullptr;
    Name table;
    Name column;
    bool untried = false;
    std::vector<std::string> rows;
  };
  std::map<std::string, Triggered> triggeredKeys;
  // The server's words, in capitals, refusing the try of each row given a value by the customer's triggers; empty for
  // one that went in.
  std::map<const drops::RowInserted*, std::string> triedWithTriggers;
  const SchemaEditor editor(connection);
  std::map<Name, std::vector<Key>> keysOf;
  // Whether `select` finds a row; none where the server does not take it (values of another type), left to the step.
  const auto finds = [&](const std::string& select) -> std::optional<bool> {
    try {
      const SendingAtOnce answered;
      const QuestionsAlone asked(connection);
      return !drops::asked(connection, dialect.limitRows(select, "1")).IsEmpty();
    } catch (const EDatabaseError& refused) {
      if (refused.Kind() == neLockConflict) throw;
      return std::nullopt;
    }
  };
  // Those that it inserts only where a select finds nothing go in where it still finds nothing here.
  std::vector<std::pair<drops::RowInserted, bool>> inserted;
  for (drops::RowInserted& row : drops::insertsWrittenOutByRunning()) inserted.emplace_back(std::move(row), false);
  for (drops::RowInserted& row : drops::rowsInsertedUnlessFoundByRunning()) inserted.emplace_back(std::move(row), true);
  drops::InsertedHere insertedHere(connection, catalog);
  DefaultsTaken defaults(connection, catalog);
  // Whether the release inserts a row of `row`'s values where a row here holds its code: all but where the model saw
  // it look first, under that whole key, for a row that it did not find there and finds here. A table that it found
  // empty there tells nothing of the code.
  const std::vector<drops::RowInserted> underKeys = drops::rowsInsertedByRunning();
  const auto insertedAnyway = [&](const drops::RowInserted& row) {
    return std::ranges::none_of(underKeys, [&](const drops::RowInserted& model) {
      if (!SameText(model.table, row.table) || model.keyColumns == 0) return false;
      for (std::size_t i = 0; i < model.keyColumns && i < model.columns.size(); ++i) {
        const auto at =
            std::ranges::find_if(row.columns, [&](const Name& one) { return SameText(one, model.columns[i]); });
        if (at == row.columns.end() ||
            Trim(row.values[static_cast<std::size_t>(at - row.columns.begin())]) != Trim(model.values[i]))
          return false;
      }
      // Only a look under the whole key: one under a part of it finds a row that the release may go around by
      // another value of the rest (a tax's next variation).
      const auto underTheWholeKey = [&](const std::string& select) {
        for (std::size_t i = 0; i < model.keyColumns && i < model.columns.size(); ++i) {
          if (!drops::comparesWith(select, model.columns[i], Trim(model.values[i]))) return false;
        }
        return true;
      };
      return std::ranges::any_of(model.foundNothing, [&](const std::string& select) {
        return underTheWholeKey(select) && finds(select).value_or(false);
      });
    });
  };
  for (const auto& each : inserted) {
    const drops::RowInserted& row = each.first;
    const bool unlessFound = each.second;
    const Name table = UpperCase(row.table);
    if (dropped.contains(table) || row.columns.size() != row.values.size() ||
        !catalog.exists(ObjectKind::Table, row.table))
      continue;
    auto [known, first] = keysOf.try_emplace(table);
    if (first) known->second = customersForeignKeysOn(catalog, row.table, mayWriteReferredRowsUnseen);
    if (known->second.empty() || (unlessFound && !insertedHere(row))) continue;
    const auto valueOf = [&](const Name& field) -> std::optional<std::string> {
      const auto at = std::ranges::find_if(row.columns, [&](const Name& one) { return SameText(one, field); });
      // A column that the row leaves out takes its default.
      if (at == row.columns.end()) return defaults.givenOf(row.table, field);
      const std::string& value = row.values[static_cast<std::size_t>(at - row.columns.begin())];
      if (value.empty() || value == drops::computedValue || UpperCase(Trim(value)) == "NULL") return std::nullopt;
      return Trim(value);
    };
    // The row as a stop names it, by its primary key where the row gives all of it.
    const auto primary = catalog.primaryKey(row.table);
    std::vector<std::string> keyed;
    std::vector<std::string> shownKey;
    for (const Name& field : primary ? primary->fields : Names{}) {
      const auto value = valueOf(field);
      if (!value) break;
      keyed.push_back(Format("%s = %s", dialect.reachable(connection, row.table, field), *value));
      shownKey.push_back(Format("%s = %s", shownName(field), *value));
    }
    const bool whole = primary && keyed.size() == primary->fields.size();
    std::optional<bool> there;
    for (const Key& key : known->second) {
      if (key.fields.size() != key.refFields.size()) continue;
      std::vector<std::string> same;
      std::vector<std::string> shown;
      std::vector<std::string> values;
      // The column that the row leaves to a default that could not be asked, and that default.
      std::optional<std::pair<Name, std::string>> unasked;
      // The column that the row leaves to what a trigger of the customer's may give it.
      std::optional<Name> triggered;
      for (std::size_t i = 0; i < key.fields.size(); ++i) {
        const bool leftOut =
            std::ranges::none_of(row.columns, [&](const Name& one) { return SameText(one, key.fields[i]); });
        if (leftOut && defaults.givenByATrigger(row.table, key.fields[i])) {
          triggered = shownName(key.fields[i]);
          same.emplace_back();
          continue;
        }
        const auto value = leftOut ? defaults.unaskedOf(row.table, key.fields[i]) : std::nullopt;
        if (value) {
          unasked = {shownName(key.fields[i]), *value};
        } else if (const auto given = valueOf(key.fields[i]); given) {
          values.push_back(*given);
          same.push_back(Format("%s = %s", dialect.reachable(connection, key.refTable, key.refFields[i]), *given));
          shown.push_back(Format("%s.%s = %s", table, shownName(key.fields[i]), *given));
          continue;
        }
        // A null in any of the key's columns leaves the row out of the key.
        if (!value) break;
      }
      if (same.size() + (unasked ? 1 : 0) != key.fields.size()) continue;
      if (whole && !there)
        there =
            finds(Format("select 1 from %s where %s", dialect.reachable(connection, row.table), Join(keyed, " and ")));
      // A row there under its code keeps the release's out only where the release looks for it first and then
      // inserts nothing; one that it inserts all the same (under a code of its own, as a tax under its next variation)
      // meets the key at the step with the values written out.
      const bool taken = whole && there.value_or(true);
      if (taken && !insertedAnyway(row)) break;
      const std::string rowShown = !shownKey.empty() ? Format("the row %s", Join(shownKey, ", "))
                                   : shown.empty()   ? Format("a row (%s)", LeftChars(Join(row.values, ", "), 120))
                                                     : Join(shown, ", ");
      if (triggered) {
        Triggered& one = triggeredKeys[table + '\t' + UpperCase(key.name)];
        one.key = &key;
        one.table = row.table;
        one.column = *triggered;
        if (editor.customersTriggersWriteOutsideTheTransaction(row.table)) {
          one.untried = true;
          one.rows.push_back(rowShown);
          continue;
        }
        auto [words, notYet] = triedWithTriggers.try_emplace(&row);
        if (notYet) words->second = keysWordsOfATryWithTheTriggers(connection, catalog, editor, row, stops);
        // The server quotes the key's name as its catalogue holds it.
        if (words->second.find('"' + UpperCase(shownName(key.name)) + '"') != std::string::npos)
          one.rows.push_back(rowShown);
        continue;
      }
      if (unasked) {
        Unasked& one = unaskedKeys[table + '\t' + UpperCase(key.name)];
        one.key = &key;
        one.table = row.table;
        one.column = unasked->first;
        one.expression = unasked->second;
        one.rows.push_back(rowShown);
        continue;
      }
      const Referred referred = referredRowInsertedByRunning(key, values, row.place);
      if (referred == Referred::Inserted ||
          finds(Format("select 1 from %s where %s", dialect.reachable(connection, key.refTable), Join(same, " and ")))
              .value_or(true))
        continue;
      Refusing& one = refusing[table + '\t' + UpperCase(key.name)];
      one.key = &key;
      one.table = row.table;
      one.addedAfter = one.addedAfter || referred == Referred::InsertedAfter;
      one.values.insert(std::move(values));
      one.rows.push_back(shownKey.empty() ? Join(shown, ", ")
                         : taken          ? Format("%s in the row that it writes for %s, a code that a row here holds",
                                                   Join(shown, ", "), Join(shownKey, ", "))
                                          : Format("%s in the row %s", Join(shown, ", "), Join(shownKey, ", ")));
    }
  }
  // The first few rows, and dots for the rest.
  const auto fewOf = [](std::vector<std::string> rows) {
    if (rows.size() > 5) {
      rows.resize(5);
      rows.emplace_back("...");
    }
    return Join(rows, "; ");
  };
  // The key as a stop names it, with its table and itself as a statement writes them.
  struct KeyNamed {
    std::string owner;
    std::string written;
    std::string said;
  };
  const auto named = [&](const Name& table, const Key& key) {
    KeyNamed shown{dialect.reachable(connection, table), dialect.reachableObject(connection, table, key.name), {}};
    std::vector<std::string> over;
    for (const Name& field : key.fields) over.push_back(Format("%s.%s", UpperCase(table), shownName(field)));
    shown.said = Format("the foreign key %s of %s, over %s, to %s (%s), is the customer's, not this release's",
                        shownName(shown.written), shownName(shown.owner), Join(over, ", "), UpperCase(key.refTable),
                        Join(key.refFields, ", "));
    return shown;
  };
  for (const auto& [name, one] : unaskedKeys) {
    const KeyNamed key = named(one.table, *one.key);
    stops.push_back(Format(
        "%s, and could not be asked before this release of the rows that it inserts into %s at its step, after its "
        "first changes, without %s (%s): each takes the column's default, %s, which the server could not work out "
        "alone before the release. Drop the key for the upgrade (alter table %s drop constraint %s) and make it again "
        "after it if so wished, or give %s.%s a default that the server works out alone",
        key.said, UpperCase(one.table), one.column, fewOf(one.rows), one.expression, key.owner, key.written,
        UpperCase(one.table), one.column));
  }
  for (const auto& [name, one] : triggeredKeys) {
    if (one.rows.empty()) continue;
    const KeyNamed key = named(one.table, *one.key);
    if (one.untried) {
      stops.push_back(Format(
          "%s, and could not be asked before this release of the rows that it inserts into %s at its step, after its "
          "first changes, without %s (%s): a trigger of the customer's on %s may give %s.%s its value as each row goes "
          "in, and the triggers there write outside the transaction, so that a try of the rows would keep what they "
          "wrote. Drop the key for the upgrade (alter table %s drop constraint %s) and make it again after it if so "
          "wished",
          key.said, UpperCase(one.table), one.column, fewOf(one.rows), UpperCase(one.table), UpperCase(one.table),
          one.column, key.owner, key.written));
      continue;
    }
    stops.push_back(Format(
        "%s, and would refuse rows that this release inserts into %s at its step, after its first changes, tried "
        "before it with the customer's triggers on %s, which give %s.%s its value as each row goes in: %s holds none "
        "of the values that they are given (%s). Add those values to %s (%s), or drop the key (alter table %s drop "
        "constraint %s) and make it again after the upgrade if so wished",
        key.said, UpperCase(one.table), UpperCase(one.table), UpperCase(one.table), one.column,
        UpperCase(one.key->refTable), fewOf(one.rows), UpperCase(one.key->refTable), Join(one.key->refFields, ", "),
        key.owner, key.written));
  }
  for (const auto& [name, one] : refusing) {
    const Key& key = *one.key;
    const KeyNamed shown = named(one.table, key);
    const std::string rows = fewOf(one.rows);
    if (one.addedAfter) {
      // A row added there ahead of the release would stand in the place of the release's own: the key waits.
      stops.push_back(Format(
          "%s, and would refuse rows that this release inserts into %s at its step, after its first changes: %s holds "
          "none of their values when they go in, for the release adds there the rows that they need only after them "
          "(%s). Drop the key (alter table %s drop constraint %s) and make it again after the upgrade if so wished",
          shown.said, UpperCase(one.table), UpperCase(key.refTable), rows, shown.owner, shown.written));
      continue;
    }
    const std::string added = rowsAddedUnder(connection, key, one.values);
    stops.push_back(Format(
        "%s, and would refuse rows that this release inserts into %s at its step, after its first changes: %s holds "
        "none of their values (%s). Add those values to %s (%s)%s, or drop the key (alter table %s drop constraint "
        "%s) and make it again after the upgrade if so wished",
        shown.said, UpperCase(one.table), UpperCase(key.refTable), rows, UpperCase(key.refTable),
        Join(key.refFields, ", "), added.empty() ? std::string() : Format(": %s", added), shown.owner, shown.written));
  }
}

/// The running release's copies and updates over the rows as they are that write a column under a foreign key of the
/// customer's, and that it does not send tolerating a key's refusal (those go on without the rows refused, and are
/// told at the release's end): each is tried at once and undone. Where the key finds no row for a value, the release
/// stops before its first change naming the key, the columns, the rows by their key and what to do, in place of the
/// refusal midway at the step.
void writesRefusedByTheCustomersForeignKeys(TnSQLConnection& connection, std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const Catalog catalog(connection);
  const SchemaEditor editor(connection);
  const auto dropped = drops::droppedByRunning();
  const std::set<Name> filled = tablesWritten(false);
  std::map<Name, std::vector<Key>> keysOf;
  std::set<std::string> told;
  for (const KeyedWrite& write : writesOverTheRowsAsTheyAre()) {
    if (dropped.contains(write.table) || drops::foreignKeyRefusalsToleratedByRunning(write.statement) ||
        !catalog.exists(ObjectKind::Table, write.table))
      continue;
    auto [known, first] = keysOf.try_emplace(write.table);
    if (first)
      known->second = customersForeignKeysOn(catalog, write.table,
                                             [&](const Key& key) { return filled.contains(UpperCase(key.refTable)); });
    const auto writes = [&](const Name& field) {
      return std::ranges::any_of(write.columns, [&](const auto& column) { return SameText(column.first, field); });
    };
    std::vector<const Key*> keyed;
    for (const Key& key : known->second) {
      if (std::ranges::any_of(key.fields, writes)) keyed.push_back(&key);
    }
    if (keyed.empty() || !triableWithoutTheCustomersTriggers(connection, catalog, editor, write.table)) continue;
    const std::optional<EDatabaseError> refused = refusalOfATry(connection, write.statement, stops, &editor);
    if (!refused || refused->Kind() != neForeignKey) continue;
    // The server quotes the key's name as its catalogue holds it, which the runner holds in quotes where a bare name
    // would not reach it ("Chave do contrato").
    const std::string words = UpperCase(refused->what());
    const auto key = std::ranges::find_if(keyed, [&](const Key* one) {
      return words.find('"' + UpperCase(shownName(one->name)) + '"') != std::string::npos;
    });
    if (key == keyed.end()) continue;
    const Key& refusing = **key;
    std::vector<std::string> columns;
    for (const auto& written : write.columns) {
      if (std::ranges::any_of(refusing.fields, [&](const Name& field) { return SameText(field, written.first); }))
        columns.push_back(Format("%s.%s%s", write.table, written.first, written.second));
    }
    if (!told.insert(UpperCase(refusing.name) + '\t' + Join(columns, ",")).second) continue;
    // Named now that the try is undone: the rows refused are each tried alone.
    std::string rows;
    try {
      // Each row tried alone within one transaction that is undone, where a key that the server checks at the commit
      // checks each row as it is written.
      const SendingAtOnce answered;
      const Transaction tried(connection);
      checkedAsEachStatementEnds(connection, editor, write.table);
      rows = editor.rowsOfAWriteRefusedAlone(write.statement, write.table);
    } catch (const std::exception&) {
      // The server's words, below, say which value it refused.
    }
    // A value written out in every column of the key names the row to add where the key refers.
    std::vector<std::string> values;
    for (const Name& field : refusing.fields) {
      const auto at = std::ranges::find_if(write.columns, [&](const auto& one) { return SameText(one.first, field); });
      if (at == write.columns.end() || !at->second.starts_with(" = ")) break;
      values.push_back(at->second.substr(3));
    }
    const std::string added =
        values.size() == refusing.fields.size() ? rowsAddedUnder(connection, refusing, {values}) : std::string();
    const std::string owner = dialect.reachable(connection, write.table);
    const std::string written = dialect.reachableObject(connection, write.table, refusing.name);
    std::vector<std::string> over;
    for (const Name& field : refusing.fields) over.push_back(Format("%s.%s", write.table, shownName(field)));
    stops.push_back(Format(
        "the foreign key %s of %s, over %s, to %s (%s), is the customer's, not this release's, and would refuse the "
        "values that this release writes into %s at its step, after its first changes: %s holds none of them for "
        "the rows%s%s. Add those values to %s (%s)%s, or drop the key (alter table %s drop constraint %s) and make "
        "it again after the upgrade if so wished",
        shownName(written), shownName(owner), Join(over, ", "), UpperCase(refusing.refTable),
        Join(refusing.refFields, ", "), Join(columns, ", "), UpperCase(refusing.refTable), rows,
        rows.empty() ? Format(" (%s)", serversWords(refused->what())) : std::string(), UpperCase(refusing.refTable),
        Join(refusing.refFields, ", "), added.empty() ? std::string() : Format(": %s", added), owner, written));
  }
  writtenOutRowsRefusedByTheCustomersForeignKeys(connection, catalog, stops);
}

/// The running release's inserts of what a select reads (PostgreSQL), into a table where the customer made the server
/// work out and store columns from the row's others: an insert gives each row every column. Each select's rows are
/// written into a temporary table like the customer's, with its defaults but none of its columns worked out, and each
/// expression is worked out over them and stored into its column there, of its type and width, all undone; an insert
/// into a table that the release empties or changes before it is met so too, as its rows are its select's. Where a
/// column cannot be worked out, the release stops before its first change naming the column, the rows by their key and
/// what to run, in place of the refusal midway at the step.
void insertsRefusedByTheCustomersWorkedOutColumns(TnSQLConnection& connection, std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  if (dialect.kind() != TTipoCon::PostgreSQL) return;
  const Catalog catalog(connection);
  const auto dropped = drops::droppedByRunning();
  std::map<Name, std::vector<WorkedOutColumn>> workedOutOf;
  std::set<std::string> tried;
  std::set<std::string> told;
  for (const drops::WrittenFromReads& copy : drops::writtenFromReadsByRunning()) {
    const Name table = UpperCase(copy.table);
    if ((!copy.askable && !copy.askableOverTheRowsThere) || copy.leavesTheOthers || copy.select.empty() ||
        copy.columns.empty() || dropped.contains(table) || !catalog.exists(ObjectKind::Table, copy.table) ||
        !tried.insert(copy.statement).second)
      continue;
    auto [known, first] = workedOutOf.try_emplace(table);
    if (first) known->second = workedOutColumnsOf(connection, copy.table);
    if (known->second.empty()) continue;
    const std::string reached = dialect.reachable(connection, copy.table);
    const std::string rows(rowsWorkedOut);
    std::vector<std::string> given;
    for (const Name& column : copy.columns) given.push_back(Trim(column));
    struct Refusing {
      const WorkedOutColumn* column;
      std::string words;
      std::vector<std::string> rows;
      std::size_t count = 0;
    };
    std::vector<Refusing> refusing;
    constexpr std::size_t mostTriedAlone = 200;
    constexpr std::size_t named = 3;
    std::size_t triedAlone = 0;
    const auto key = catalog.primaryKey(copy.table);
    try {
      const SendingAtOnce answered;
      const Transaction asked(connection);
      connection.ExecuteDirect(
          Format("create temporary table %s (like %s including defaults) on commit drop", rows, reached));
      connection.ExecuteDirect(Format("insert into %s (%s) %s", rows, Join(given, ", "), copy.select));
      // The rows by their key, as the customer reads them, with their place in the temporary table.
      std::vector<std::string> keyed;
      if (key) {
        for (const Name& field : key->fields)
          keyed.push_back(Format("cast(%s as text) as %s", dialect.reachable(connection, copy.table, field),
                                 dialect.reachable(connection, copy.table, field)));
      }
      keyed.push_back("cast(ctid as text) as DBMIG_LUGAR");
      // Each value stored into its column, of the column's type and width, as the server stores it at the step.
      const auto storedAs = [&](const WorkedOutColumn& column) {
        return Format("update %s set %s = (%s)", rows, dialect.reachable(connection, copy.table, column.name),
                      column.expression);
      };
      for (const WorkedOutColumn& column : known->second) {
        connection.ExecuteDirect("savepoint DBMIG_PROVA_COLUNA");
        try {
          connection.ExecuteDirect(storedAs(column));
          connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_COLUNA");
          continue;
        } catch (const EDatabaseError& refused) {
          if (refused.Kind() == neLockConflict) throw;
          connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_COLUNA");
          refusing.push_back({&column, refused.what(), {}, 0});
        }
        // Each row worked out alone, the first ones, to name those that it cannot be.
        const auto each = drops::asked(
            connection,
            dialect.limitRows(Format("select %s from %s", Join(keyed, ", "), rows), std::to_string(mostTriedAlone)));
        triedAlone = 0;
        for (const Registro& row : each) {
          ++triedAlone;
          connection.ExecuteDirect("savepoint DBMIG_PROVA_COLUNA");
          try {
            // A row's place is written in digits, a comma and parentheses alone.
            connection.ExecuteDirect(
                Format("%s where ctid = cast('%s' as tid)", storedAs(column), row["DBMIG_LUGAR"].AsString()));
            connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_COLUNA");
          } catch (const EDatabaseError&) {
            connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_COLUNA");
            if (++refusing.back().count > named || !key) continue;
            std::vector<std::string> values;
            for (const Name& field : key->fields) {
              const Variant& value = row[dialect.reachable(connection, copy.table, field)];
              values.push_back(
                  Format("%s = %s", UpperCase(shownName(field)), value.IsNull() ? "null" : value.AsString()));
            }
            refusing.back().rows.push_back(Join(values, ", "));
          }
        }
      }
    } catch (const EDatabaseError& refused) {
      // Rows that another session holds stop the release; rows that this server does not take so, or a table that
      // this user may not copy, are met at the step.
      if (refused.Kind() == neLockConflict) heldOnce(stops, refused, copy.table);
      continue;
    }
    for (const Refusing& one : refusing) {
      const std::string column = Format("%s.%s", table, one.column->name);
      if (!told.insert(column).second) continue;
      std::string which;
      if (!one.rows.empty())
        which = Format(": %s%s (%d of the %s%d row(s) that it writes, each worked out alone)", Join(one.rows, "; "),
                       one.count > one.rows.size() ? "; ..." : "", static_cast<int>(one.count),
                       triedAlone == mostTriedAlone ? "first " : "", static_cast<int>(triedAlone));
      stops.push_back(Format(
          "the customer made the server work out this column from the row's others: %s, and it could not from the "
          "rows that this release writes into %s at its step, after its first changes%s (%s). Let the release give "
          "its values for the upgrade (%s), and make the column worked out again after it if so wished",
          column, table, which, serversWords(one.words), one.column->mend));
    }
  }
}

}  // namespace

namespace {

/// A row that the running release inserts with its values written out, as a try or a question writes it on this
/// database: its columns that the table has now, each with its value; a value that the statement computes is left to
/// the column's default, but the day or the moment of a day's column, which the statement takes from the clock.
struct RowAsWritten {
  Names columns;
  std::vector<std::string> values;
  /// The values that the statement computes.
  std::set<Name> computed;
};
RowAsWritten asWrittenHere(const drops::RowInserted& row, const std::vector<Column>& columns) {
  RowAsWritten written;
  for (std::size_t i = 0; i < row.columns.size(); ++i) {
    const auto column = findNamed(columns, row.columns[i]);
    if (!column || row.values[i].empty()) continue;
    std::string value = row.values[i];
    if (value == drops::computedValue) {
      written.computed.insert(UpperCase(row.columns[i]));
      const TFieldType type = column->type.type;
      if (type != TFieldType::Date && type != TFieldType::Timestamp && type != TFieldType::Time) continue;
      value = type == TFieldType::Date   ? "current_date"
              : type == TFieldType::Time ? "current_time"
                                         : "current_timestamp";
    }
    written.columns.push_back(column->name);
    written.values.push_back(std::move(value));
  }
  return written;
}

/// The columns of `table` (of `columns`) that `expression` reads, in capitals.
std::set<Name> columnsRead(const std::string& expression, const std::vector<Column>& columns) {
  std::set<Name> read;
  StatementScan(expression).forEachWord([&](const std::string& word) {
    if (const auto column = findNamed(columns, word)) read.insert(UpperCase(column->name));
  });
  return read;
}

/// A statement sent within the savepoint DBMIG_PROVA_UNICA, kept where the server takes it and undone where it refuses
/// it: the refusal, and the customer's unique key or index on the table that refused it, if one did. Rows that another
/// session holds refused it where `held`, which stops the release.
struct TriedUnderUniques {
  std::optional<EDatabaseError> refused;
  std::optional<SchemaEditor::CustomersUnique> unique;
  bool held = false;
};
TriedUnderUniques triedUnderUniques(TnSQLConnection& connection, const SchemaEditor& editor, const Name& table,
                                    const std::string& statement, std::vector<std::string>& stops) {
  connection.ExecuteDirect("savepoint DBMIG_PROVA_UNICA");
  try {
    connection.ExecuteDirect(statement);
    connection.ExecuteDirect("release savepoint DBMIG_PROVA_UNICA");
    return {};
  } catch (const EDatabaseError& refused) {
    connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_UNICA");
    if (refused.Kind() == neLockConflict) {
      heldOnce(stops, refused, table);
      return {refused, std::nullopt, true};
    }
    // What else refuses the row is told by the checks of its kind, or met at the step.
    return {refused, refused.Kind() == neKeyViolation ? editor.customersUniqueRefusing(refused, table) : std::nullopt};
  }
}
/// What the server says a row there holds already, where a refusal under a unique key names no row.
std::string heldAlready(const EDatabaseError& refused) {
  const std::string values = repeatedValues(refused.what());
  return values.empty() ? serversWords(refused.what()) : values;
}

/// A unique key or index of the customer's on a table, with what its questions need of the table, each asked of the
/// server once for all the rows asked under it: the table's columns and primary key, and the index's condition.
struct UniqueAsked {
  const SchemaEditor::CustomersUnique& unique;
  const std::vector<Column>& columns;
  const std::optional<Key>& primary;
  /// Empty where the index holds every row.
  std::string condition;
};

/// The rows of `table` that hold, under the customer's unique key or index `key.unique`, the values of `row`: each
/// part of it, a column or an expression, worked out by the server over the row as over the rows there, and compared
/// by it, among the rows that the index holds. `refused`: the server refused the row under it, and a null there meets a
/// null; else the row must meet the index's condition, and a null meets nothing. The first rows, by their key as a stop
/// names them, each with whether it holds the row's values in every column beside the key (the release's own, alike);
/// none where a part reads a column that the row does not give, or the server does not take the question.
struct RowThere {
  std::string key;
  bool alike = false;
};
std::optional<std::vector<RowThere>> rowsThereUnder(TnSQLConnection& connection, const Name& table,
                                                    const UniqueAsked& key, const RowAsWritten& row, bool refused) {
  const Dialect& dialect = connection.Dialect();
  const std::vector<Column>& columns = key.columns;
  std::set<Name> given;
  for (const Name& column : row.columns) given.insert(UpperCase(column));
  const auto readsOnlyTheGiven = [&](const std::string& expression) {
    return std::ranges::includes(given, columnsRead(expression, columns));
  };
  // The row alone, each value of its column's type under the column's name.
  std::vector<std::string> alone;
  for (std::size_t i = 0; i < row.columns.size(); ++i) {
    const auto column = findNamed(columns, row.columns[i]);
    alone.push_back(Format("cast(%s as %s) as %s", row.values[i], dialect.typeName(column->type),
                           dialect.reachable(connection, table, row.columns[i])));
  }
  const std::string theRow = Format("(select %s%s) DBMIG_LINHA", Join(alone, ", "),
                                    connection.TipoCon() == TTipoCon::Firebird ? " from RDB$DATABASE" : "");
  const auto valueOf = [&](const Name& field) -> const std::string* {
    const auto at = std::ranges::find_if(row.columns, [&](const Name& one) { return SameText(one, field); });
    return at == row.columns.end() ? nullptr : &row.values[static_cast<std::size_t>(at - row.columns.begin())];
  };
  std::vector<std::string> meeting;
  for (const Name& part : key.unique.fields) {
    if (const std::string* value = valueOf(part)) {
      const std::string field = dialect.reachable(connection, table, part);
      if (UpperCase(Trim(*value)) != "NULL") {
        meeting.push_back(Format("%s = %s", field, *value));
      } else if (refused) {
        meeting.push_back(field + " is null");
      } else {
        return std::vector<RowThere>{};
      }
      continue;
    }
    // A column that the row leaves to its default, or an expression over one.
    if (findNamed(columns, part) || !readsOnlyTheGiven(part)) return std::nullopt;
    meeting.push_back(
        Format("(%s) %s (select %s from %s)", part, refused ? "is not distinct from" : "=", part, theRow));
  }
  if (meeting.empty()) return std::nullopt;
  if (const std::string& condition = key.condition; !condition.empty()) {
    meeting.push_back(Format("(%s)", condition));
    if (!refused) {
      if (!readsOnlyTheGiven(condition)) return std::nullopt;
      meeting.push_back(Format("exists (select 1 from %s where %s)", theRow, condition));
    }
  }
  // Alike in every column beside the key that the statement writes out.
  const std::optional<Key>& primary = key.primary;
  std::vector<std::string> alike;
  for (std::size_t i = 0; i < row.columns.size(); ++i) {
    if ((primary && contains(primary->fields, row.columns[i])) || row.computed.contains(UpperCase(row.columns[i])))
      continue;
    const std::string column = dialect.reachable(connection, table, row.columns[i]);
    alike.push_back(UpperCase(Trim(row.values[i])) == "NULL" ? Format("%s is null", column)
                                                             : Format("%s = %s", column, row.values[i]));
  }
  const Names keyFields = primary ? primary->fields : Names{};
  std::vector<std::string> keyed;
  for (const Name& field : keyFields) keyed.push_back(dialect.reachable(connection, table, field));
  if (keyed.empty()) keyed.emplace_back("1 as DBMIG_SEM_CHAVE");
  const std::string question =
      dialect.limitRows(Format("select %s, case when %s then 1 else 0 end as DBMIG_IGUAL from %s where %s",
                               Join(keyed, ", "), alike.empty() ? "1 = 0" : Join(alike, " and "),
                               dialect.reachable(connection, table), Join(meeting, " and ")),
                        "3");
  // The key's expressions and condition may call the customer's routines: asked writing nothing, and undone. None
  // where the server does not compare the values so.
  return askedAlone(
      connection,
      [&] {
        std::vector<RowThere> there;
        for (const Registro& found : drops::asked(connection, question)) {
          std::vector<std::string> values;
          for (std::size_t i = 0; i < keyFields.size(); ++i)
            values.push_back(Format("%s = %s", UpperCase(shownName(keyFields[i])), found.Fields()[i].AsString()));
          there.push_back({Join(values, ", "), found["DBMIG_IGUAL"].AsInteger() == 1});
        }
        return there;
      },
      /*conflictsThrough=*/true);
}

/// The code that each of `rows` (of one table, in the order that the step writes them) takes here where the step
/// gives it the first free code of a column under a condition of its own, of `checks` (the release's takings of free
/// codes on the table): the row's condition is the one that its values meet, as the model wrote them, and the rows of
/// one condition take its free codes one after another. A code that a row of another condition took before is held
/// outside the condition there, where the taking stops; a row beyond the codes free, or of no condition, takes none.
/// Each code with the condition that it was taken under.
struct CodeTaken {
  std::int64_t code;
  std::string condition;
};
std::vector<std::optional<CodeTaken>> codesOfTheRowsUnderFreeCodes(TnSQLConnection& connection,
                                                                   const std::vector<const drops::RowInserted*>& rows,
                                                                   const std::vector<drops::CodesChecked>& checks) {
  std::vector<std::optional<CodeTaken>> codes(rows.size());
  if (checks.empty()) return codes;
  const Name& field = checks.front().field;
  // Which condition each row meets: the one of the table where it has one alone.
  std::vector<std::optional<std::size_t>> conditionOf(rows.size());
  const std::string source = connection.Dialect().oneRowSource();
  for (std::size_t place = 0; place < rows.size(); ++place) {
    const drops::RowInserted& row = *rows[place];
    if (!contains(row.columns, field)) continue;
    if (checks.size() == 1) {
      conditionOf[place] = 0;
      continue;
    }
    std::vector<std::string> values;
    for (std::size_t i = 0; i < row.columns.size() && i < row.values.size(); ++i) {
      if (!row.values[i].empty() && row.values[i] != drops::computedValue)
        values.push_back(Format("%s as %s", row.values[i], row.columns[i]));
    }
    for (std::size_t one = 0; one < checks.size() && !conditionOf[place]; ++one) {
      try {
        if (!drops::asked(connection, Format("select 1 as ONE from (select %s%s) %s where %s", Join(values, ", "),
                                             source.empty() ? "" : " from " + source, row.table,
                                             Trim(checks[one].condition).empty() ? "1 = 1" : checks[one].condition))
                 .IsEmpty())
          conditionOf[place] = one;
      } catch (const EDatabaseError&) {
        // A condition that reads what the row does not give is not the row's.
      }
    }
  }
  // The codes free under each condition, as many as its rows.
  std::vector<std::vector<std::int64_t>> free(checks.size());
  std::vector<std::size_t> given(checks.size(), 0);
  for (std::size_t one = 0; one < checks.size(); ++one) {
    const auto wanted = std::ranges::count(conditionOf, std::optional<std::size_t>(one));
    if (wanted > 0) free[one] = CodigosVagos(checks[one].table, field, checks[one].condition, wanted);
  }
  std::set<std::int64_t> taken;
  for (std::size_t place = 0; place < rows.size(); ++place) {
    if (!conditionOf[place]) continue;
    const std::size_t one = *conditionOf[place];
    if (given[one] >= free[one].size()) continue;
    const std::int64_t code = free[one][given[one]];
    if (!taken.insert(code).second) {
      given[one] = free[one].size();
      continue;
    }
    ++given[one];
    codes[place] = CodeTaken{code, checks[one].condition};
  }
  return codes;
}

/// The release's takings of free codes on each table, by table, of the column that the first of them takes.
std::map<Name, std::vector<drops::CodesChecked>> freeCodesTakenByTable(TnSQLConnection& connection) {
  std::map<Name, std::vector<drops::CodesChecked>> taken;
  for (drops::CodesChecked& codes : drops::codesCheckedByRunning(connection)) {
    if (!codes.freeCodes) continue;
    std::vector<drops::CodesChecked>& ofTable = taken[UpperCase(codes.table)];
    if (!ofTable.empty() && !SameText(ofTable.front().field, codes.field)) continue;
    // Several takings under one condition are one walk of its codes.
    const auto same = std::ranges::find(ofTable, codes.condition, &drops::CodesChecked::condition);
    if (same != ofTable.end()) {
      same->count += codes.count;
      continue;
    }
    ofTable.push_back(std::move(codes));
  }
  return taken;
}

/// The rows that the running release inserts with their values written out, but those under a key known before it,
/// which the tries of its other inserts write, held to each unique key and index of the customer's on their table, of
/// whatever form the server allows: over expressions, over some of the rows, its NULLs not distinct, in a collation of
/// its own, descending. Where one would refuse a row, the release stops before its first change naming the key, the
/// row, the row of this database that it meets where it can be read, and what to do, in place of the refusal midway at
/// its step.
///
/// A row under the first free code of its column, as the release takes it as it runs, is tried under the code that it
/// takes here, one after another as the step writes them and all undone, and the server itself says whether it takes
/// it, its keys checked at once. Any other row, or one of a table where a try would keep what a trigger of the
/// customer's writes, is asked of the rows there, the key's parts worked out by the server over the row and over them:
/// one that holds the row's values in every column beside the key is the release's own, and one whose part reads a
/// column that the row does not give is met at the step. Only the first run of a release is asked: on a run after one
/// cut off, the rows met may be its own.
void writtenOutRowsRefusedByTheCustomersUniques(TnSQLConnection& connection, bool firstRun,
                                                std::vector<std::string>& stops) {
  // Its questions go in a transaction of their own.
  if (!firstRun || connection.InTransaction()) return;
  const auto written = drops::insertsWrittenOutByRunning();
  if (written.empty()) return;
  const Dialect& dialect = connection.Dialect();
  const Catalog catalog(connection);
  const SchemaEditor editor(connection);
  const auto dropped = drops::droppedByRunning();
  // The rows under a key known before the release are tried with its other inserts: each by its table and its values.
  std::set<std::pair<Name, std::map<Name, std::string>>> triedElsewhere;
  const auto valuesOf = [](const drops::RowInserted& row) {
    std::map<Name, std::string> values;
    for (std::size_t i = 0; i < row.columns.size() && i < row.values.size(); ++i)
      values.emplace(UpperCase(row.columns[i]), row.values[i]);
    return std::pair{UpperCase(row.table), std::move(values)};
  };
  for (const auto& rows : {drops::rowsInsertedByRunning(), drops::rowsInsertedUnlessFoundByRunning()}) {
    for (const drops::RowInserted& row : rows) triedElsewhere.insert(valuesOf(row));
  }
  // The column of each table whose first free codes the step takes here, and under what conditions.
  const std::map<Name, std::vector<drops::CodesChecked>> takenCodes = freeCodesTakenByTable(connection);
  std::map<Name, std::vector<const drops::RowInserted*>> rowsOf;
  for (const drops::RowInserted& row : written) {
    const Name table = UpperCase(row.table);
    if (dropped.contains(table) || row.columns.size() != row.values.size() || triedElsewhere.contains(valuesOf(row)))
      continue;
    rowsOf[table].push_back(&row);
  }
  struct Met {
    std::string drop;
    std::vector<std::string> rows;
  };
  std::map<std::string, Met> met;
  const auto meets = [&](const SchemaEditor::CustomersUnique& unique, const Name& table, std::string row) {
    Met& one = met[Format("the %s %s of %s (%s)", unique.what, unique.shown, table, Join(unique.fields, ", "))];
    one.drop = unique.drop;
    one.rows.push_back(std::move(row));
  };
  for (const auto& each : rowsOf) {
    const Name& table = each.first;
    const std::vector<const drops::RowInserted*>& rows = each.second;
    if (!catalog.exists(ObjectKind::Table, table)) continue;
    const std::vector<SchemaEditor::CustomersUnique> uniques = editor.customersUniquesOn(table);
    if (uniques.empty()) continue;
    const std::vector<Column> columns = catalog.columns(table);
    const auto primary = catalog.primaryKey(table);
    // Each key with its condition, asked once, and the columns that it reads, in its parts and its condition.
    std::vector<UniqueAsked> keys;
    std::vector<std::set<Name>> readOf;
    for (const SchemaEditor::CustomersUnique& unique : uniques) {
      UniqueAsked& key = keys.emplace_back(
          UniqueAsked{unique, columns, primary, dialect.indexCondition(connection, table, unique.name)});
      std::set<Name>& read = readOf.emplace_back(columnsRead(key.condition, columns));
      for (const Name& part : unique.fields) read.merge(columnsRead(part, columns));
    }
    const auto askedOf = [&](const Name& name) {
      return static_cast<std::size_t>(
          std::ranges::find_if(keys, [&](const UniqueAsked& key) { return key.unique.name == name; }) - keys.begin());
    };
    // A row by the values that a key reads, but the code that differs from database to database.
    const auto readBy = [&](std::size_t key, const RowAsWritten& row, const Name& code) {
      const std::set<Name>& read = readOf[key];
      std::vector<std::string> shown;
      for (std::size_t i = 0; i < row.columns.size(); ++i) {
        if (read.contains(UpperCase(row.columns[i])) && !SameText(row.columns[i], code))
          shown.push_back(Format("%s = %s", UpperCase(row.columns[i]), row.values[i]));
      }
      return Join(shown, ", ");
    };
    // The codes that the rows under free codes take here, in their order.
    const auto taken = takenCodes.find(table);
    std::vector<const drops::RowInserted*> underCodes;
    std::vector<CodeTaken> codes;
    // Those that find no free code here, which the stop for want of codes names.
    std::set<const drops::RowInserted*> codeless;
    if (taken != takenCodes.end() && triableWithoutTheCustomersTriggers(connection, catalog, editor, table) &&
        dialect.rulesOn(connection, table, 'i').empty()) {
      try {
        const auto given = codesOfTheRowsUnderFreeCodes(connection, rows, taken->second);
        for (std::size_t place = 0; place < rows.size(); ++place) {
          if (!given[place]) {
            if (contains(rows[place]->columns, taken->second.front().field)) codeless.insert(rows[place]);
            continue;
          }
          underCodes.push_back(rows[place]);
          codes.push_back(*given[place]);
        }
      } catch (const EDatabaseError&) {
        // A condition that this database does not take is met at the step; the rows are asked below.
        underCodes.clear();
        codes.clear();
        codeless.clear();
      }
    }
    // Those beyond the codes free here are named by the stop for want of codes.
    std::set<Name> toldOf;
    if (!underCodes.empty()) {
      const Name& field = taken->second.front().field;
      const SendingAtOnce answered;
      const Transaction asked(connection);
      checkedAsEachStatementEnds(connection, editor, table);
      // The keys of the release's rows that the try wrote before, as a stop names them.
      std::set<std::string> ownKeys;
      for (std::size_t place = 0; place < underCodes.size(); ++place) {
        drops::RowInserted coded = *underCodes[place];
        for (std::size_t i = 0; i < coded.columns.size(); ++i) {
          if (SameText(coded.columns[i], field)) coded.values[i] = std::to_string(codes[place].code);
        }
        const RowAsWritten row = asWrittenHere(coded, columns);
        std::vector<std::string> reached;
        for (const Name& column : row.columns) reached.push_back(dialect.reachable(connection, table, column));
        std::vector<std::string> key;
        for (const Name& part : primary ? primary->fields : Names{}) {
          const auto at = std::ranges::find_if(row.columns, [&](const Name& one) { return SameText(one, part); });
          if (at != row.columns.end())
            key.push_back(Format("%s = %s", UpperCase(shownName(part)),
                                 row.values[static_cast<std::size_t>(at - row.columns.begin())]));
        }
        const TriedUnderUniques tried =
            triedUnderUniques(connection, editor, table,
                              Format("insert into %s (%s) values (%s)", dialect.reachable(connection, table),
                                     Join(reached, ", "), Join(row.values, ", ")),
                              stops);
        if (tried.held) return;
        if (!tried.refused) {
          ownKeys.insert(Join(key, ", "));
          continue;
        }
        const auto& unique = tried.unique;
        if (!unique || !toldOf.insert(unique->name).second) continue;
        // The row by the values that the key reads, and the rows there that it meets.
        const std::size_t at = askedOf(unique->name);
        if (at == keys.size()) continue;
        const std::string shown = readBy(at, row, field);
        std::vector<std::string> there;
        if (const auto found = rowsThereUnder(connection, table, keys[at], row, /*refused=*/true)) {
          for (const RowThere& one : *found)
            there.push_back(ownKeys.contains(one.key) ? Format("the row that it writes there before it (%s)", one.key)
                            : one.key.empty()         ? std::string("a row")
                                                      : Format("the row %s", one.key));
        }
        meets(*unique, table,
              Format("the row that it writes under the first free code of %s.%s%s%s%s%s", table, UpperCase(field),
                     codes[place].condition.empty() ? std::string() : " where " + codes[place].condition,
                     key.empty() ? std::string() : Format(" (%s here)", Join(key, ", ")),
                     shown.empty() ? std::string() : ", with " + shown,
                     there.empty() ? Format(", which a row of this database holds there already (%s)",
                                            heldAlready(*tried.refused))
                                   : Format(", which this database holds in %s", Join(there, " and "))));
      }
    }
    // The other rows, asked of the rows there.
    const SendingAtOnce answered;
    const Transaction asked(connection);
    for (const drops::RowInserted* inserted : rows) {
      if (std::ranges::find(underCodes, inserted) != underCodes.end() || codeless.contains(inserted)) continue;
      const RowAsWritten row = asWrittenHere(*inserted, columns);
      if (row.columns.empty()) continue;
      for (std::size_t at = 0; at < keys.size(); ++at) {
        const SchemaEditor::CustomersUnique& unique = keys[at].unique;
        // A key over the primary key's columns meets the row under its key, which the release does not write where a
        // row is there.
        if (toldOf.contains(unique.name) || (primary && std::ranges::any_of(unique.fields, [&](const Name& part) {
                                               return contains(primary->fields, part) ||
                                                      row.computed.contains(UpperCase(part));
                                             })))
          continue;
        const auto found = rowsThereUnder(connection, table, keys[at], row, /*refused=*/false);
        if (!found) continue;
        const auto differing = std::ranges::find_if(*found, [](const RowThere& one) { return !one.alike; });
        if (differing == found->end()) continue;
        const std::string shown = readBy(at, row, {});
        meets(unique, table,
              Format("%s, which this database holds in %s", shown.empty() ? std::string("its values") : shown,
                     differing->key.empty() ? std::string("a row") : "the row " + differing->key));
      }
    }
  }
  for (const auto& [what, one] : met) {
    stops.push_back(Format(
        "%s is the customer's, not this release's, and would refuse rows that this release writes there at its step, "
        "after its first changes: %s. Drop it (%s) and make it again after the upgrade if so wished, or give the rows "
        "there other values",
        what, Join(one.rows, "; "), one.drop));
  }
}

/// A row that a release writes over the customer's rows, one after another as it writes them: the row as a stop names
/// it, the values that it writes as the stop shows them, the statement, and the row as `rowsThereUnder` asks it.
struct WrittenInTurn {
  std::string named;
  std::string shown;
  std::string statement;
  RowAsWritten row;
  /// Where not, the statement is sent as the step sends it, kept where the server takes it, and its refusal is no stop.
  bool judged = true;
};
/// How a stop tells such rows: "the text of the risk factor" (before the row's name), what follows it (" from the
/// published list"), how the release writes them, a row and several, and what the customer may give the row there.
struct TurnTold {
  std::string what;
  std::string from;
  std::string order;
  std::string one;
  std::string several;
  std::string given;
};

/// Whether something of the customer's on `table` may refuse a value that the release writes there: a unique key or
/// index, a check, or a domain that gives a column its type (with its check or its NOT NULL).
bool customersRulesOn(TnSQLConnection& connection, const Catalog& catalog, const SchemaEditor& editor,
                      const Name& table) {
  if (!editor.customersUniquesOn(table).empty()) return true;
  const Dialect& dialect = connection.Dialect();
  if (const std::string query = dialect.viewsAndChecksQuery(table);
      !query.empty() && std::ranges::any_of(drops::askedOfTheCatalogue(connection, query), [&](const Registro& row) {
        return row["KIND"].AsString() == "H" && SameText(row["TABLE_NAME"].AsString(), table);
      }))
    return true;
  return std::ranges::any_of(catalog.columns(table), [&](const Column& column) {
    return dialect.domainOf(connection, table, column.name).has_value();
  });
}

/// Writes `rows` into `table` in their order, within the open transaction, each kept where the server takes it, as the
/// step writes them: a unique key or index of the customer's meets each row as it is written, while the rows after it
/// still hold what they held, and may refuse one midway even where nothing repeats once all are written; two rows
/// that the release makes alike, it refuses in any case. A check or a domain of the customer's meets each row with
/// the values that the rows written before gave it. The first row that each such key, check or domain refuses stops
/// the release before its first change, naming it, the row, the values, the rows of this database that hold them at
/// that moment under a key, and what to do. Another session that holds a row stops it too.
void writtenInTurnUnderTheCustomersUniques(TnSQLConnection& connection, const SchemaEditor& editor, const Name& table,
                                           const std::vector<WrittenInTurn>& rows, const TurnTold& told,
                                           std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const Catalog catalog(connection);
  const std::vector<Column> columns = catalog.columns(table);
  const auto primary = catalog.primaryKey(table);
  std::set<Name> toldOf;
  std::size_t written = 0;
  // The rows that the try wrote before the one refused, as the stop tells them.
  const auto after = [&] {
    return written == 0
               ? std::string()
               : Format(" (after %d %s before it)", static_cast<int>(written), written == 1 ? told.one : told.several);
  };
  for (const WrittenInTurn& each : rows) {
    const TriedUnderUniques tried = triedUnderUniques(connection, editor, table, each.statement, stops);
    if (tried.held) return;
    if (!each.judged) continue;
    if (!tried.refused) {
      ++written;
      continue;
    }
    const auto& unique = tried.unique;
    if (!unique) {
      // A check or a domain of the customer's.
      const auto refusal =
          tried.refused->Kind() == neKeyViolation ? std::nullopt : editor.refusalOfARow(*tried.refused);
      if (!refusal || !toldOf.insert(refusal->what).second) continue;
      stops.push_back(
          Format("%s is the customer's, not this release's, and would refuse %s %s that this release writes%s at its "
                 "step, after its first changes: %s, as the release writes %s%s (%s). Drop it (%s), or change it to "
                 "take the release's values",
                 refusal->what, told.what, each.named, told.from, each.shown, told.order, after(),
                 serversWords(tried.refused->what()), refusal->mend));
      continue;
    }
    if (!toldOf.insert(unique->name).second) continue;
    // The rows that hold its values under the key now: the customer's, or one that the release wrote before it.
    std::vector<std::string> holding;
    try {
      const UniqueAsked key{*unique, columns, primary, dialect.indexCondition(connection, table, unique->name)};
      if (const auto found = rowsThereUnder(connection, table, key, each.row, /*refused=*/true)) {
        for (const RowThere& one : *found) holding.push_back(one.key.empty() ? std::string("a row") : one.key);
      }
    } catch (const EDatabaseError&) {
      // The server's words name the values that repeat.
    }
    stops.push_back(Format(
        "the %s %s of %s (%s) is the customer's, not this release's, and would refuse %s %s that this release "
        "writes%s at its step, after its first changes: %s, which %s, as the release writes %s%s. Drop it (%s) and "
        "make it again after the upgrade if so wished, or give %s another %s",
        unique->what, unique->shown, table, Join(unique->fields, ", "), told.what, each.named, told.from, each.shown,
        holding.empty() ? Format("a row of this database holds there then (%s)", heldAlready(*tried.refused))
                        : Format("this database holds then in %s", Join(holding, " and ")),
        told.order, after(), unique->drop, holding.empty() ? std::string("the rows there") : Join(holding, " and "),
        told.given));
  }
}

/// 21.5.1 gives each risk factor of the published list the list's text, one factor after another in the list's order:
/// a factor that the database holds is updated under its code, its start with it (the list's, or the earliest of its
/// code's rows where that comes before), one that it lacks is inserted at the list's start, and the factors that the
/// list lacks are deleted before. A unique key or index of the customer's over the texts meets each row as it is
/// written, while the factors after it still hold the customer's texts, and would refuse one midway even where the
/// list's texts repeat nowhere once all are written; a check or a domain of the customer's over them refuses a text
/// of the list in any case. The factors are written so here, in a transaction that is undone: one that the customer's
/// key, check or domain refuses stops the release before its first change, naming it, the factor, the factor of this
/// database that holds its text at that moment under a key, and what to do.
void factorsTextsRefusedByTheCustomersUniques(TnSQLConnection& connection, bool firstRun,
                                              std::vector<std::string>& stops) {
  static const Name table = "FATORRISCO";
  if (!firstRun || connection.InTransaction() || drops::running() != "21.5.1") return;
  const Catalog catalog(connection);
  if (!catalog.exists(ObjectKind::Table, table)) return;
  const SchemaEditor editor(connection);
  if (!customersRulesOn(connection, catalog, editor, table) ||
      !triableWithoutTheCustomersTriggers(connection, catalog, editor, table))
    return;
  std::vector<std::string> codes;
  std::vector<std::string> texts;
  try {
    codes = TnFatorRiscoEnum::GetNames();
    texts = TnFatorRiscoEnum::GetValues();
  } catch (const std::exception&) {
    // Without the list the release stops at its step, in its own words.
    return;
  }
  if (codes.empty() || codes.size() != texts.size()) return;
  const Dialect& dialect = connection.Dialect();
  const std::string reached = dialect.reachable(connection, table);
  const SendingAtOnce answered;
  const Transaction asked(connection);
  checkedAsEachStatementEnds(connection, editor, table);
  // The factors there, by the code of the list that each is found under.
  std::map<std::string, std::vector<std::string>> there;
  const std::set<std::string> listed(codes.begin(), codes.end());
  for (const Registro& factor : drops::asked(connection, Format("select CODIGOFATORRISCO from %s", reached))) {
    const std::string own = factor["CODIGOFATORRISCO"].AsString();
    if (listed.contains(Trim(own))) {
      there[Trim(own)].push_back(own);
      continue;
    }
    // A factor that the list lacks goes before the list's are written; one that another row refers to is left to
    // the step, which drops what refers to it first.
    connection.ExecuteDirect("savepoint DBMIG_PROVA_FATOR");
    try {
      connection.ExecuteDirect(FormatSQL(Format("delete from %s where CODIGOFATORRISCO = %%s", reached), own));
      connection.ExecuteDirect("release savepoint DBMIG_PROVA_FATOR");
    } catch (const EDatabaseError& refused) {
      connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_FATOR");
      if (refused.Kind() == neLockConflict) {
        heldOnce(stops, refused, table);
        return;
      }
    }
  }
  // The list's start, which a factor there keeps where its own, or that of another row under its code, is earlier.
  const std::string listsStart = "date '2021-01-01'";
  std::vector<WrittenInTurn> rows;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::string text = FormatSQL("%s", texts[i]);
    const std::string shown = "DESCRFATORRISCO = " + text;
    const auto own = there.find(codes[i]);
    if (own == there.end()) {
      rows.push_back(
          {codes[i],
           shown,
           FormatSQL(Format("insert into %s (CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL) values "
                            "(%%s, %%s, %s)",
                            reached, listsStart),
                     codes[i], texts[i]),
           {{"CODIGOFATORRISCO", "DESCRFATORRISCO", "DATAINICIAL"}, {FormatSQL("%s", codes[i]), text, listsStart}}});
      continue;
    }
    const std::string start =
        FormatSQL(Format("(select case when min(F.DATAINICIAL) < %s then min(F.DATAINICIAL) else %s end from %s F "
                         "where trim(F.CODIGOFATORRISCO) = %%s)",
                         listsStart, listsStart, reached),
                  codes[i]);
    for (const std::string& code : own->second) {
      rows.push_back(
          {Trim(code),
           shown,
           FormatSQL(Format("update %s set DESCRFATORRISCO = %%s, DATAINICIAL = %s where CODIGOFATORRISCO = %%s",
                            reached, start),
                     texts[i], code),
           {{"CODIGOFATORRISCO", "DESCRFATORRISCO", "DATAINICIAL"}, {FormatSQL("%s", code), text, start}}});
    }
  }
  writtenInTurnUnderTheCustomersUniques(
      connection, editor, table, rows,
      {"the text of the risk factor", " from the published list", "the factors one after another in the list's order",
       "factor", "factors", "text"},
      stops);
}

/// 22.12.1 makes the e-CAC job's daily configurations monthly, one configuration after another in the order of their
/// job, schedule and code, and gives each the monthly competence period ('2') in its value of that parameter: a unique
/// key or index of the customer's over the values refuses the second of two configurations so made alike, midway, and
/// a check or a domain of the customer's over them refuses the period itself. Those values are written so here, in a
/// transaction that is undone: one that the customer's key, check or domain refuses stops the release before its
/// first change, naming it, the configuration and what to do. The parameter's code is read as
/// the release reads it (one that is no whole number is none, and the release changes nothing there); a database
/// without a table or column that the release reads there, or whose server refuses the release's questions, is left to
/// the release, which meets it in its own words before its first change.
void competencePeriodsRefusedByTheCustomersUniques(TnSQLConnection& connection, bool firstRun,
                                                   std::vector<std::string>& stops) {
  static const Name table = "JOBCONFIGURACAODETPARAM";
  if (!firstRun || connection.InTransaction() || drops::running() != "22.12.1") return;
  const Catalog catalog(connection);
  const auto has = [&](const Name& read, std::initializer_list<const char*> fields) {
    if (!catalog.exists(ObjectKind::Table, read)) return false;
    const auto columns = catalog.columns(read);
    return std::ranges::all_of(fields, [&](const char* field) { return findNamed(columns, field).has_value(); });
  };
  if (!has(table, {"CODIGOJOB", "CODIGOJOBCFG", "CODIGOJOBOBJETO", "CODIGOJOBPARAMETRO", "VALOR"}) ||
      !has("JOBPARAMETRO", {"CODIGOJOBPARAMETRO", "PARAMETRO"}) ||
      !has("JOBAGENDA", {"CODIGOJOB", "CODIGOJOBAGENDA", "PERIODICIDADE"}) ||
      !has("JOBCONFIGURACAO", {"CODIGOJOB", "CODIGOJOBAGENDA", "CODIGOJOBCFG"}))
    return;
  const SchemaEditor editor(connection);
  if (!customersRulesOn(connection, catalog, editor, table) ||
      !triableWithoutTheCustomersTriggers(connection, catalog, editor, table))
    return;
  const Dialect& dialect = connection.Dialect();
  const std::string reached = dialect.reachable(connection, table);
  std::int64_t code = 0;
  TnClientDataSet configurations;
  try {
    const TnClientDataSet parameter =
        drops::asked(connection, FormatSQL(Format("select CODIGOJOBPARAMETRO from %s where PARAMETRO = %%s",
                                                  dialect.reachable(connection, "JOBPARAMETRO")),
                                           "PPERIDOCOMPETENCIA"));
    if (!parameter.IsEmpty()) code = VarToIntDef(parameter.First()["CODIGOJOBPARAMETRO"], 0);
    if (code <= 0) return;
    configurations = drops::asked(
        connection,
        Format("select JC.CODIGOJOBCFG from %s JA join %s JC on JC.CODIGOJOB = JA.CODIGOJOB and JC.CODIGOJOBAGENDA = "
               "JA.CODIGOJOBAGENDA where JA.CODIGOJOB = 13 and JA.PERIODICIDADE = 0 order by JA.CODIGOJOB, "
               "JA.CODIGOJOBAGENDA, JC.CODIGOJOBCFG",
               dialect.reachable(connection, "JOBAGENDA"), dialect.reachable(connection, "JOBCONFIGURACAO")));
  } catch (const EDatabaseError&) {
    // The release asks the same before its first change, and stops there in the server's words.
    return;
  }
  if (configurations.IsEmpty()) return;
  std::vector<WrittenInTurn> rows;
  for (const Registro& configuration : configurations) {
    const std::string cfg = ValorParaSQL(configuration["CODIGOJOBCFG"]);
    rows.push_back({configuration["CODIGOJOBCFG"].AsString(),
                    "VALOR = '2'",
                    Format("update %s set VALOR = '2' where CODIGOJOB = 13 and %s and CODIGOJOBOBJETO = 1 and "
                           "CODIGOJOBPARAMETRO = %s",
                           reached, ValorParaFiltro(configuration, "CODIGOJOBCFG").sql, std::to_string(code)),
                    {{"CODIGOJOB", "CODIGOJOBCFG", "CODIGOJOBOBJETO", "CODIGOJOBPARAMETRO", "VALOR"},
                     {"13", cfg, "1", std::to_string(code), "'2'"}}});
  }
  const SendingAtOnce answered;
  const Transaction asked(connection);
  checkedAsEachStatementEnds(connection, editor, table);
  writtenInTurnUnderTheCustomersUniques(
      connection, editor, table, rows,
      {"the competence period (PPERIDOCOMPETENCIA) of the e-CAC job's configuration", "",
       "the daily configurations monthly one after another", "configuration", "configurations", "value"},
      stops);
}

/// The updates of each table that the try of the running release's literal updates in turn sends, in the step's order:
/// its literal updates and, among them, its updates there that compute their values over the rows as the release found
/// them (a move of every place by one) or that give values written out under a condition that meets the rows as they
/// are, which the try sends as the step does without judging them. Where the model does not tell the place of each
/// literal update, those alone, in the model's order. A table is tried where it has two such updates or more and a
/// unique key or index, a check or a domain of the customer's is on it, but one whose rows the release deletes (it
/// meets its updates between the deletes, and is left to them) and one where a try would keep what a trigger of the
/// customer's writes. Only the first run of a release is tried so: on a run after one cut off, the rows met may be its
/// own.
std::map<Name, std::vector<UpdateInTurn>> updatesTriedInTurn(TnSQLConnection& connection, bool firstRun) {
  std::map<Name, std::vector<UpdateInTurn>> tried;
  if (!firstRun || connection.InTransaction() || drops::recording()) return tried;
  const auto updates = drops::literalUpdatesOfRunning();
  if (updates.empty()) return tried;
  const Catalog catalog(connection);
  const SchemaEditor editor(connection);
  const auto changed = drops::rowsChangedByRunning();
  const auto dropped = drops::droppedByRunning();
  std::map<Name, std::vector<std::string>> computed;
  for (const drops::WrittenFromReads& update : drops::writtenFromReadsByRunning()) {
    if (update.askable && update.leavesTheOthers && StatementScan(update.statement).firstWord() == "UPDATE")
      computed[UpperCase(update.table)].push_back(update.statement);
  }
  for (const auto& [table, atTheirStep] : drops::updatesAtTheirStepOfRunning()) {
    for (const drops::UpdateAtItsStep& update : atTheirStep) {
      const auto set = StatementScan(update.statement).columnsSet(table);
      if (update.rowsAsNow && set && set->size() == drops::valuesSetBy(update.statement).size())
        computed[UpperCase(table)].push_back(update.statement);
    }
  }
  for (const auto& [updated, statements] : updates) {
    const Name table = UpperCase(updated);
    if (dropped.contains(table) || !catalog.exists(ObjectKind::Table, table)) continue;
    if (const auto changes = changed.find(table);
        changes != changed.end() && changes->second.find_first_of("*wa") != std::string::npos)
      continue;
    std::vector<std::pair<std::size_t, UpdateInTurn>> placed;
    bool everyPlace = true;
    for (const std::string& statement : statements) {
      const auto place = drops::placeOfAnUpdateByRunning(updated, statement);
      everyPlace = everyPlace && place.has_value();
      placed.push_back({place.value_or(0), {statement, true}});
    }
    if (everyPlace) {
      for (const std::string& statement : computed[table]) {
        if (const auto place = drops::placeOfAnUpdateByRunning(updated, statement))
          placed.push_back({*place, {statement, false}});
      }
      std::ranges::stable_sort(placed, {}, [](const auto& one) { return one.first; });
      // Those after the last literal one change nothing that the try meets.
      while (!placed.empty() && !placed.back().second.literal) placed.pop_back();
    }
    if (placed.size() < 2 || !customersRulesOn(connection, catalog, editor, table) ||
        !triableWithoutTheCustomersTriggers(connection, catalog, editor, table))
      continue;
    std::vector<UpdateInTurn>& sent = tried[table];
    for (auto& [place, update] : placed) sent.push_back(std::move(update));
  }
  return tried;
}

/// Of those, the literal updates that come after one that the try sends without judging it (one that computes its
/// values, or one that the release sends tolerating a duplicate): tried alone, over the rows as they are, they would
/// meet rows that the step has moved before them; only the try in turn meets them as the step does, and tells them.
std::set<std::string> literalUpdatesMetOnlyInTurn(const std::map<Name, std::vector<UpdateInTurn>>& tried) {
  std::set<std::string> met;
  for (const auto& [table, updates] : tried) {
    bool after = false;
    for (const UpdateInTurn& update : updates) {
      if (!update.literal || drops::duplicatesToleratedByRunning(update.statement)) {
        after = true;
      } else if (after) {
        met.insert(update.statement);
      }
    }
  }
  return met;
}

/// The running release's updates of values written out, as `updatesTriedInTurn` gives them: one that updates a row by
/// its key tried alone meets the rows as they are, but two that give two rows the same value meet each other only in
/// turn, as the step sends them, two that set two columns of one row meet a check of the customer's over both only in
/// turn, and one after an update that moves the rows (23.1.0 moves the places of ESOCIALPRECED up by one before it
/// gives each event its place) meets them only where that update has moved them. The updates of each such table are
/// sent here one after another in the step's order, in a transaction that is undone, but those that the server refuses
/// alone before any update that moves the rows (the tries of the release's values tell them); those that the release
/// sends tolerating a duplicate, and those that compute their values, are sent as the step sends them and not judged
/// (its end tells what the first kept). One that the customer's key, check or domain refuses then stops the release
/// before its first change. The release's inserts into the table are not sent between its updates: a row that one
/// puts under a value that a later literal update gives is not met here, and is left to the step.
void literalUpdatesRefusedInTurnByTheCustomersUniques(TnSQLConnection& connection, bool firstRun,
                                                      std::vector<std::string>& stops) {
  const auto tried = updatesTriedInTurn(connection, firstRun);
  if (tried.empty()) return;
  const std::set<std::string> onlyInTurn = literalUpdatesMetOnlyInTurn(tried);
  const Catalog catalog(connection);
  const SchemaEditor editor(connection);
  for (const auto& [table, updates] : tried) {
    const auto primary = catalog.primaryKey(table);
    const SendingAtOnce answered;
    const Transaction asked(connection);
    checkedAsEachStatementEnds(connection, editor, table);
    std::vector<WrittenInTurn> rows;
    for (const auto& [statement, literal] : updates) {
      if (!literal || drops::duplicatesToleratedByRunning(statement)) {
        rows.push_back({{}, {}, statement, {}, /*judged=*/false});
        continue;
      }
      if (!onlyInTurn.contains(statement)) {
        connection.ExecuteDirect("savepoint DBMIG_PROVA_SO");
        try {
          connection.ExecuteDirect(statement);
          connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_SO");
        } catch (const EDatabaseError& refused) {
          connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_SO");
          if (refused.Kind() == neLockConflict) {
            heldOnce(stops, refused, table);
            return;
          }
          continue;
        }
      }
      // The row by its key where the condition picks it so, and the values that the update gives it.
      RowAsWritten row;
      std::vector<std::string> shown;
      for (const auto& [column, value] : drops::valuesSetBy(statement)) {
        row.columns.push_back(column);
        row.values.push_back(value);
        shown.push_back(Format("%s = %s", UpperCase(column), value));
      }
      std::vector<std::string> key;
      const auto condition = StatementScan(statement).updateCondition(table);
      const auto equal = condition ? drops::equalitiesOf(*condition) : std::nullopt;
      for (const Name& field : primary ? primary->fields : Names{}) {
        const auto value =
            !equal ? std::map<Name, std::string>::const_iterator{}
                   : std::ranges::find_if(*equal, [&](const auto& one) { return SameText(one.first, field); });
        if (!equal || value == equal->end()) {
          key.clear();
          break;
        }
        key.push_back(Format("%s = %s", UpperCase(shownName(field)), value->second));
      }
      if (row.columns.empty()) continue;
      rows.push_back({key.empty() ? Format("where %s", condition ? LeftChars(*condition, 120) : std::string("it picks"))
                                  : Join(key, ", "),
                      Join(shown, ", "), statement, std::move(row)});
    }
    const auto judged = std::ranges::count_if(rows, &WrittenInTurn::judged);
    if (judged == 0 || rows.size() < 2) continue;
    writtenInTurnUnderTheCustomersUniques(
        connection, editor, table, rows,
        {"the row", "", Format("its updates of %s one after another", table), "update", "updates", "value"}, stops);
  }
}

/// The rows that the running release inserts with their values written out, under codes that it takes as it runs (the
/// first free ones of their column), or into a table whose rows it deletes first (a catalogue written anew): these are
/// no rows that the tries of rows under a new key write. Where a check of the customer's on their table refuses a row's
/// values, the release stops before its first change naming the check, the rows and what to run, in place of the
/// refusal midway at the step. (The customer's foreign keys there are asked of the tables that they refer to, with the
/// other written-out rows.) Each row is tried at once as the step writes it, a taken code as the one that it takes on
/// this database, and undone: the server checks a row's checks before its keys, so a row there under the same key
/// hides nothing. A table whose codes the step takes is tried only where its looks before them still find nothing.
void writtenOutRowsRefusedByTheCustomersChecks(TnSQLConnection& connection, std::vector<std::string>& stops) {
  const auto written = drops::insertsWrittenOutByRunning();
  if (written.empty()) return;
  const Dialect& dialect = connection.Dialect();
  const Catalog catalog(connection);
  const auto dropped = drops::droppedByRunning();
  const auto changed = drops::rowsChangedByRunning();
  // The column of each table whose first free codes the step takes here, and under what conditions.
  const std::map<Name, std::vector<drops::CodesChecked>> takenCodes = freeCodesTakenByTable(connection);
  const auto writtenAnew = [&](const Name& table) {
    const auto changes = changed.find(table);
    return changes != changed.end() && changes->second.find_first_of("*w") != std::string::npos;
  };
  // The rows under a key known before the release are tried with its other inserts.
  std::set<std::string> triedElsewhere;
  const auto lineOf = [](const drops::RowInserted& row) {
    std::set<std::string> values;
    for (std::size_t i = 0; i < row.columns.size() && i < row.values.size(); ++i)
      values.insert(UpperCase(row.columns[i]) + '=' + row.values[i]);
    return UpperCase(row.table) + '\t' + Join(std::vector<std::string>(values.begin(), values.end()), "\t");
  };
  for (const auto& rows : {drops::rowsInsertedByRunning(), drops::rowsInsertedUnlessFoundByRunning()}) {
    for (const drops::RowInserted& row : rows) triedElsewhere.insert(lineOf(row));
  }
  const SchemaEditor editor(connection);
  std::map<Name, bool> checked;
  // The rows to try, by their table, each as its step writes it.
  struct Tried {
    drops::RowInserted row;
    bool underATakenCode = false;
    std::string statement;
  };
  std::map<Name, std::vector<Tried>> triedOf;
  const auto underATakenCode = [&](const drops::RowInserted& row) {
    const auto taken = takenCodes.find(UpperCase(row.table));
    return taken != takenCodes.end() && contains(row.columns, taken->second.front().field);
  };
  const auto triable = [&](const drops::RowInserted& row) {
    const Name table = UpperCase(row.table);
    return (underATakenCode(row) || writtenAnew(table)) && !dropped.contains(table) &&
           row.columns.size() == row.values.size() && !triedElsewhere.contains(lineOf(row)) &&
           catalog.exists(ObjectKind::Table, row.table);
  };
  // The code that each row under a taken code takes here; one that finds none is the free codes' stop.
  std::map<const drops::RowInserted*, std::int64_t> codeOf;
  {
    std::map<Name, std::vector<const drops::RowInserted*>> underCodes;
    for (const drops::RowInserted& row : written) {
      if (underATakenCode(row) && triable(row)) underCodes[UpperCase(row.table)].push_back(&row);
    }
    for (const auto& [table, rows] : underCodes) {
      try {
        const auto given = codesOfTheRowsUnderFreeCodes(connection, rows, takenCodes.at(table));
        for (std::size_t place = 0; place < rows.size(); ++place) {
          if (given[place]) codeOf.emplace(rows[place], given[place]->code);
        }
      } catch (const EDatabaseError&) {
        // A condition that this database does not take is met at the step.
      }
    }
  }
  for (const drops::RowInserted& each : written) {
    if (!triable(each)) continue;
    const Name table = UpperCase(each.table);
    drops::RowInserted row = each;
    const bool coded = underATakenCode(row);
    if (coded) {
      const auto code = codeOf.find(&each);
      if (code == codeOf.end()) continue;
      const Name& field = takenCodes.at(table).front().field;
      const auto at = std::ranges::find_if(row.columns, [&](const Name& one) { return SameText(one, field); });
      row.values[static_cast<std::size_t>(at - row.columns.begin())] = std::to_string(code->second);
    }
    auto [hasChecks, first] = checked.try_emplace(table, false);
    if (first) {
      if (const std::string query = dialect.viewsAndChecksQuery(row.table); !query.empty()) {
        hasChecks->second =
            std::ranges::any_of(drops::askedOfTheCatalogue(connection, query), [&](const Registro& one) {
              return one["KIND"].AsString() == "H" && SameText(one["TABLE_NAME"].AsString(), row.table);
            });
      }
      hasChecks->second =
          hasChecks->second && triableWithoutTheCustomersTriggers(connection, catalog, editor, row.table);
    }
    if (!hasChecks->second) continue;
    std::string statement = insertOfTheRowTried(connection, catalog, row);
    triedOf[table].push_back({std::move(row), coded, std::move(statement)});
  }
  // What each check refuses, with the rows that it refuses.
  struct Refusing {
    std::string table;
    std::string words;
    std::string mend;
    std::vector<std::string> rows;
  };
  std::map<std::string, Refusing> refusing;
  for (const auto& [table, rows] : triedOf) {
    // The rows of a table are tried in one transaction that is undone, each in a savepoint of its own; they are
    // judged once it is.
    std::vector<std::pair<const Tried*, EDatabaseError>> refused;
    {
      const SendingAtOnce answered;
      const Transaction tried(connection);
      checkedAsEachStatementEnds(connection, editor, table);
      for (const Tried& one : rows) {
        connection.ExecuteDirect("savepoint DBMIG_PROVA_LINHA");
        try {
          connection.ExecuteDirect(one.statement);
        } catch (const EDatabaseError& error) {
          refused.emplace_back(&one, error);
        }
        connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_LINHA");
      }
    }
    // The table's key, and the checks that read each column, asked once for all the rows that they refuse.
    std::optional<std::optional<Key>> primary;
    std::map<Name, std::set<Name>> checksReading;
    for (const auto& [one, error] : refused) {
      if (error.Kind() == neLockConflict) continue;
      const auto refusal = editor.refusalOfARow(error);
      // A domain's check is asked of the values themselves; a key's refusal is the keys' own tries'.
      if (!refusal || !refusal->what.starts_with("the check ") ||
          refusal->what.find(" of the domain ") != std::string::npos)
        continue;
      // The row by its key, or its code here, and the values that the check reads.
      const drops::RowInserted& row = one->row;
      const auto refuser = dialect.refuserOf(connection, error.what(), row.table);
      const std::string check = refuser ? UpperCase(Trim(refuser->name)) : std::string();
      if (!primary) primary = catalog.primaryKey(row.table);
      std::vector<std::string> shown;
      for (std::size_t i = 0; i < row.columns.size(); ++i) {
        if (row.values[i].empty() || row.values[i] == drops::computedValue) continue;
        const bool keyed = one->underATakenCode ? SameText(row.columns[i], takenCodes.at(table).front().field)
                                                : *primary && contains((*primary)->fields, row.columns[i]);
        bool read = false;
        if (!keyed) {
          auto [reading, first] = checksReading.try_emplace(UpperCase(row.columns[i]));
          if (const std::string users = dialect.usersQuery(row.table, row.columns[i]); first && !users.empty()) {
            for (const Registro& user : drops::askedOfTheCatalogue(connection, users)) {
              if (user["KIND"].AsString() == "H") reading->second.insert(UpperCase(Trim(user["NAME"].AsString())));
            }
          }
          read = reading->second.contains(check);
        }
        if (keyed || read) shown.push_back(Format("%s = %s", UpperCase(row.columns[i]), row.values[i]));
      }
      Refusing& named = refusing[refusal->what];
      named.table = table;
      named.words = serversWords(error.what());
      named.mend = refusal->mend;
      if (const std::string shownRow = Format("(%s)", Join(shown, ", ")); !contains(named.rows, shownRow))
        named.rows.push_back(shownRow);
    }
  }
  for (const auto& [what, one] : refusing) {
    constexpr std::size_t named = 5;
    std::vector<std::string> rows(one.rows.begin(),
                                  one.rows.begin() + static_cast<std::ptrdiff_t>(std::min(named, one.rows.size())));
    if (one.rows.size() > named) rows.push_back(Format("and %d more", static_cast<int>(one.rows.size() - named)));
    stops.push_back(
        Format("%s is the customer's, not this release's, and would refuse %s that this release writes into %s at its "
               "step, after its first changes: %s (%s). Drop it (%s), or change it to take the release's values",
               what, one.rows.size() == 1 ? "the row" : Format("%d rows", static_cast<int>(one.rows.size())), one.table,
               Join(rows, "; "), one.words, one.mend));
  }
}

/// The first five of `named` joined for a stop, "; ..." after them where there are more.
std::string firstFive(const std::vector<std::string>& named) {
  constexpr std::size_t shown = 5;
  const std::vector<std::string> first(named.begin(),
                                       named.begin() + static_cast<std::ptrdiff_t>(std::min(shown, named.size())));
  return Join(first, "; ") + (named.size() > shown ? "; ..." : "");
}

/// The rows that the running release inserts with their values written out, whatever their key: where a domain of the
/// customer's gives a column its type, each value that the release writes there is cast to the domain before the
/// release, and one that its check refuses stops the release before its first change naming the domain, the value and
/// what to run, in place of the refusal midway at the step. A null is left to the check of the customer's NOT NULLs,
/// and a value that the statement computes is met at the step.
void writtenOutRowsRefusedByTheCustomersDomains(TnSQLConnection& connection, std::vector<std::string>& stops) {
  const auto written = drops::insertsWrittenOutByRunning();
  if (written.empty()) return;
  const Dialect& dialect = connection.Dialect();
  const bool onPostgreSQL = connection.TipoCon() == TTipoCon::PostgreSQL;
  const Catalog catalog(connection);
  const SchemaEditor editor(connection);
  const auto dropped = drops::droppedByRunning();
  std::map<std::pair<Name, Name>, std::optional<Name>> domains;
  struct Refusing {
    std::string mend;
    std::vector<std::string> values;
  };
  std::map<std::string, Refusing> refusing;
  std::set<std::string> tried;
  const Transaction asked(connection);
  for (const drops::RowInserted& row : written) {
    const Name table = UpperCase(row.table);
    if (dropped.contains(table) || row.columns.size() != row.values.size() ||
        !catalog.exists(ObjectKind::Table, row.table))
      continue;
    for (std::size_t i = 0; i < row.columns.size(); ++i) {
      const std::string& value = row.values[i];
      if (value.empty() || value == drops::computedValue || UpperCase(Trim(value)) == "NULL") continue;
      const Name column = UpperCase(row.columns[i]);
      auto [domain, first] = domains.try_emplace({table, column});
      if (first) domain->second = dialect.domainOf(connection, row.table, row.columns[i]);
      if (!domain->second || !tried.insert(Format("%s.%s\t%s", table, column, value)).second) continue;
      try {
        connection.ExecuteDirect("savepoint DBMIG_PROVA_DOMINIO");
        drops::asked(connection, Format("select cast(%s as %s) as V%s", value, *domain->second,
                                        onPostgreSQL ? "" : " from RDB$DATABASE"));
        continue;
      } catch (const EDatabaseError& error) {
        connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_DOMINIO");
        auto [what, mend] = domainsRefusal(editor, onPostgreSQL, *domain->second, error);
        Refusing& one = refusing[Format("%s, the type of %s.%s,", what, table, column)];
        one.mend = std::move(mend);
        one.values.push_back(value);
      }
    }
  }
  for (const auto& [what, one] : refusing) {
    // A check that another stop names already, with the statement that drops it, is told there.
    const std::string& mend = one.mend;
    if (std::ranges::any_of(stops, [&](const std::string& stop) { return stop.find(mend) != std::string::npos; }))
      continue;
    stops.push_back(Format(
        "%s is the customer's, not this release's, and would refuse %d value(s) that this release writes there in "
        "new rows at its step, after its first changes: %s. Drop it (%s), or change it to take the release's "
        "values",
        what, static_cast<int>(one.values.size()), firstFive(one.values), mend));
  }
}

}  // namespace

void domainsRefusingTheReleasesValues(TnSQLConnection& connection, std::vector<std::string>& stops) {
  if (drops::recording() || connection.InTransaction()) return;
  copiesRefusedByTheCustomersChecks(connection, stops);
  valuesAtTheirStepRefusedByTheCustomersTable(connection, stops);
  writtenOutRowsRefusedByTheCustomersChecks(connection, stops);
  writtenOutRowsRefusedByTheCustomersDomains(connection, stops);
  writesRefusedByTheCustomersForeignKeys(connection, stops);
  insertsRefusedByTheCustomersWorkedOutColumns(connection, stops);
  const Dialect& dialect = connection.Dialect();
  const bool onPostgreSQL = connection.TipoCon() == TTipoCon::PostgreSQL;
  const Catalog catalog(connection);
  const auto dropped = drops::droppedByRunning();
  const SchemaEditor editor(connection);
  // The updates that give their values at their step, worked out from the rows there, are tried nowhere before it:
  // the values that they gave the model's rows are asked of the domain's check, which refuses those of the customer's
  // rows alike (a day that the release moves to the first of its month).
  struct Refusing {
    std::string mend;
    std::vector<std::string> rows;
  };
  std::map<std::string, Refusing> refusing;
  const auto atTheirStep = drops::updatesAtTheirStepOfRunning();
  if (atTheirStep.empty()) return;
  const Transaction asked(connection);
  for (const auto& [table, updates] : atTheirStep) {
    if (dropped.contains(UpperCase(table)) || !catalog.exists(ObjectKind::Table, table)) continue;
    for (const drops::UpdateAtItsStep& update : updates) {
      // Whether the update picks none of the rows there now: a null that it gives those is named with their keys by
      // the check of the customer's NOT NULLs; one that it gives the rows that the release makes first is not.
      std::optional<bool> picksNone;
      for (const auto& [column, value] : drops::valuesSetBy(update.statement)) {
        const bool null = UpperCase(Trim(value)) == "NULL";
        if (null) {
          if (!picksNone) {
            const auto condition = StatementScan(update.statement).updateCondition(table);
            try {
              connection.ExecuteDirect("savepoint DBMIG_PROVA_DOMINIO");
              picksNone = !update.rowsAsNow || !condition ||
                          drops::rowsCounted(connection, dialect.reachable(connection, table), *condition) == "0";
            } catch (const EDatabaseError&) {
              connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_DOMINIO");
              picksNone = true;
            }
          }
          if (!*picksNone) continue;
        }
        const auto domain = dialect.domainOf(connection, table, column);
        if (!domain) continue;
        std::string what;
        std::string mend;
        try {
          connection.ExecuteDirect("savepoint DBMIG_PROVA_DOMINIO");
          drops::asked(connection, Format("select cast(%s as %s) as V%s", value, *domain,
                                          onPostgreSQL ? "" : " from RDB$DATABASE"));
          continue;
        } catch (const EDatabaseError& error) {
          connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_DOMINIO");
          if (null) {
            what = Format("the NOT NULL of the domain %s", *domain);
            mend = Format("alter domain %s drop not null", *domain);
          } else {
            std::tie(what, mend) = domainsRefusal(editor, onPostgreSQL, *domain, error);
          }
        }
        const std::size_t where = UpperCase(update.statement).rfind(" WHERE ");
        Refusing& one = refusing[Format("%s, the type of %s.%s,", what, UpperCase(table), UpperCase(column))];
        one.mend = mend;
        one.rows.push_back(
            Format("%s = %s%s", UpperCase(column), value,
                   where == std::string::npos ? std::string() : " where " + Trim(update.statement.substr(where + 7))));
      }
    }
  }
  for (const auto& [what, one] : refusing) {
    stops.push_back(
        Format("%s is the customer's, not this release's, and would refuse the values that this release gives its rows "
               "as it moves them, as it gave those of the application's sample (%s), and those of this database alike. "
               "Drop it (%s), or change it to take the release's values",
               what, firstFive(one.rows), one.mend));
  }
}

}  // namespace host
