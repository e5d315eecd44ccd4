#include "runner/database_objects.h"

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/customers_triggers.h"
#include "conversion/drops.h"
#include "conversion/schema_editor.h"
#include "data/catalog.h"
#include "data/statement.h"
#include "host/dates.h"
#include "host/error.h"
#include "host/sql.h"
#include "host/text.h"
#include "servers/dialect.h"

namespace host {
namespace {

struct SchemaChange {
  std::string statement;  ///< As a statement of its kind begins: "DROP TABLE".
  Name object;
};

/// The changes of the schema that the running release makes: its drops first, then what it changes and makes.
std::vector<SchemaChange> schemaChangesOfRunning(bool onPostgreSQL) {
  std::vector<SchemaChange> changes;
  for (const auto& entry : drops::droppedByRunning()) changes.push_back({"DROP TABLE", entry.first});
  for (const auto& entry : drops::viewsDroppedByRunning(onPostgreSQL)) changes.push_back({"DROP VIEW", entry.first});
  for (const auto& entry : drops::partsDroppedByRunning()) changes.push_back({"ALTER TABLE", entry.first});
  for (const drops::NameMade& made : drops::namesMadeByRunning()) {
    if (made.kind == 'T') {
      changes.push_back({"CREATE TABLE", made.name});
    } else if (made.kind == 'V' || (made.kind == 'W' && onPostgreSQL)) {
      changes.push_back({"CREATE VIEW", made.name});
    } else if (made.kind == 'S') {
      changes.push_back({"CREATE SEQUENCE", made.name});
    } else if (made.kind == 'I') {
      changes.push_back({"CREATE INDEX", made.name});
    } else if (made.kind == 'R') {
      changes.push_back({"CREATE TRIGGER", made.name});
    } else if (made.kind != 'W') {
      // A key or a check is made on its table.
      changes.push_back({"ALTER TABLE", made.table});
    }
  }
  return changes;
}

/// Whether a trigger that runs at `statements` runs at one that begins as `statement` does.
bool runsAt(const std::set<std::string>& statements, const std::string& statement) {
  return std::ranges::any_of(statements, [&](const std::string& kind) {
    if (kind == "*") return true;
    if (kind.ends_with(" *")) return statement.starts_with(kind.substr(0, kind.size() - 1));
    return kind == statement;
  });
}

}  // namespace

std::set<Name> tablesWritten(bool readToo) {
  std::set<Name> tables;
  const auto add = [&](const Name& table) {
    if (const Name upper = UpperCase(table); !upper.starts_with("DBMIG_")) tables.insert(upper);
  };
  for (const Name& table : drops::insertedIntoByRunning()) add(table);
  for (const auto& [table, how] : drops::rowsChangedByRunning()) {
    if (readToo || how.find('u') != std::string::npos) add(table);
  }
  for (const drops::WrittenFromReads& copy : drops::writtenFromReadsByRunning()) add(copy.table);
  for (const auto& [table, statements] : drops::literalUpdatesOfRunning()) add(table);
  for (const auto& [table, updates] : drops::updatesAtTheirStepOfRunning()) add(table);
  for (const auto& [table, fills] : drops::editorUpdatesOfRunning()) add(table);
  for (const auto& rows : {drops::rowsInsertedByRunning(), drops::insertsWrittenOutByRunning(),
                           drops::rowsInsertedUnlessFoundByRunning()}) {
    for (const drops::RowInserted& row : rows) add(row.table);
  }
  if (readToo) {
    for (const auto& entry : drops::writtenByRunning()) add(entry.first);
  }
  return tables;
}

namespace {

/// The customer's routines, by name, that `code` names as a word, and those that they name in turn.
std::set<Name> routinesReached(const TriggerCode::Routines& routines, const std::string& code) {
  std::set<Name> reached = wordsReached(routines, code);
  std::erase_if(reached, [&](const Name& word) { return !routines.contains(word); });
  return reached;
}

/// The tables that `code` writes rows to, as it names them.
std::set<std::string> tablesWrittenBy(const std::string& code) {
  static const std::regex write(
      R"re(\b(?:insert\s+into|update|delete\s+from)\s+((?:"(?:[^"]|"")+"|[A-Za-z_][\w$]*)(?:\s*\.\s*(?:"(?:[^"]|"")+"|[A-Za-z_][\w$]*))?))re",
      std::regex::icase);
  std::set<std::string> tables;
  for (auto at = std::sregex_iterator(code.begin(), code.end(), write); at != std::sregex_iterator(); ++at)
    tables.insert((*at)[1].str());
  return tables;
}

/// A check, foreign key, unique or exclusion constraint of the table that `code` writes to, as the code names it,
/// which may refuse the row that the code writes; empty where there is none.
std::string refuserOfAWrite(TnSQLConnection& connection, const std::string& table) {
  std::string found;
  if (connection.TipoCon() == TTipoCon::PostgreSQL) {
    // As the code's session reaches it, through the schema path.
    const auto rows = connection.Query(Format(
        "select c.conname as NAME from pg_constraint c where c.conrelid = to_regclass(%s) and c.contype in ('c', "
        "'f', 'u', 'x') order by c.contype, c.conname",
        ValorParaSQL(table)));
    if (!rows.IsEmpty()) found = rows.First()["NAME"].AsString();
  } else if (connection.TipoCon() == TTipoCon::Firebird) {
    const std::string name =
        table.starts_with('"') ? StringReplace(table.substr(1, table.size() - 2), "\"\"", "\"") : UpperCase(table);
    const auto rows = connection.Query(
        Format("select trim(rdb$constraint_name) as NAME from rdb$relation_constraints where rdb$relation_name = %s "
               "and rdb$constraint_type in ('CHECK', 'FOREIGN KEY', 'UNIQUE') order by rdb$constraint_type, 1",
               ValorParaSQL(name)));
    if (!rows.IsEmpty()) found = rows.First()["NAME"].AsString();
  }
  return found;
}

/// What `code` writes that a check or key may refuse, in words; empty where it writes no such row.
std::string writeMayBeRefused(TnSQLConnection& connection, const std::string& code) {
  for (const std::string& table : tablesWrittenBy(code)) {
    if (const std::string refuser = refuserOfAWrite(connection, table); !refuser.empty())
      return Format("writes rows to %s, whose constraint %s may refuse them", table, refuser);
  }
  return {};
}

/// What a trigger's code, as the customer wrote it, may do that stops what it runs at: raise an error itself, or in a
/// routine of the customer's that it calls, write a row that a check or key refuses, or run code that the server does
/// not show.
std::string mayRaise(TnSQLConnection& connection,
                     const std::map<Name, std::vector<std::optional<std::string>>>& routines,
                     std::optional<TriggerCode::Routines>& routinesRead, const Dialect::DatabaseTrigger& trigger) {
  const Dialect& dialect = connection.Dialect();
  if (!trigger.code) return "runs code that the server does not show, which may raise an error";
  if (dialect.codeMayRaise(*trigger.code)) return "may raise an error";
  if (std::string refused = writeMayBeRefused(connection, *trigger.code); !refused.empty()) return refused;
  for (const Name& name : routinesReached(routines, *trigger.code)) {
    for (const auto& body : routines.at(name)) {
      if (!body) return Format("calls %s, whose code the server does not show, which may raise an error", name);
      if (dialect.codeMayRaise(*body)) return Format("calls %s, which may raise an error", name);
      if (const std::string refused = writeMayBeRefused(connection, *body); !refused.empty())
        return Format("calls %s, which %s", name, refused);
    }
  }
  // Or by roads that no statement names: a view that it writes through, the trigger of a table that it writes.
  if (const auto written = tablesWrittenByCode(connection, *trigger.code, routinesRead, true)) {
    for (const Name& table : *written) {
      if (const std::string refuser = refuserOfAWrite(connection, dialect.reachable(connection, table));
          !refuser.empty())
        return Format("writes rows to %s, through what it writes or calls, whose constraint %s may refuse them", table,
                      refuser);
    }
  }
  return {};
}

/// `code` without the branches that raise only for objects that it names, none of which the release changes: as
/// `if (rdb$get_context('DDL_TRIGGER', 'OBJECT_NAME') = 'MEUHIST') then exception ...` or `if
/// pg_event_trigger_table_rewrite_oid() = 'meuhist'::regclass then raise ...; end if;`. A condition that names no
/// object, or names one otherwise than as equal, keeps its branch.
std::string withoutBranchesForOthers(const std::string& code, const std::set<Name>& changed) {
  static const std::regex branch(
      R"re(\bif\b\s*([^;]*?)\s*then\s+(?:begin\b[\s\S]*?\bend\b\s*;?|[\s\S]*?\bend\s+if\s*;|[^;]*;))re",
      std::regex::icase);
  static const std::regex object(
      R"re(OBJECT_NAME|pg_event_trigger_table_rewrite_oid\s*\(\s*\)|object_identity|\bobjid\b)re", std::regex::icase);
  static const std::regex otherwise(R"re(<>|!=|\bnot\b|\blike\b|\bsimilar\b|~)re", std::regex::icase);
  static const std::regex context(R"re(rdb\$get_context\s*\([^)]*\))re", std::regex::icase);
  static const std::regex literal(R"re('((?:[^']|'')*)')re");
  std::string kept;
  auto from = code.cbegin();
  for (auto at = std::sregex_iterator(code.begin(), code.end(), branch); at != std::sregex_iterator(); ++at) {
    const std::string written = (*at)[1].str();
    if (!std::regex_search(written, object) || std::regex_search(written, otherwise)) continue;
    // The names that the condition compares with, not those that ask the server for the object's.
    const std::string condition = std::regex_replace(written, context, "");
    std::set<Name> named;
    for (auto name = std::sregex_iterator(condition.begin(), condition.end(), literal); name != std::sregex_iterator();
         ++name) {
      std::string one = UpperCase(StringReplace((*name)[1].str(), "''", "'"));
      if (one.starts_with("PUBLIC.")) one = one.substr(7);
      named.insert(one);
    }
    if (named.empty() || std::ranges::any_of(named, [&](const Name& one) { return changed.contains(one); })) continue;
    kept.append(from, (*at)[0].first);
    from = (*at)[0].second;
  }
  kept.append(from, code.cend());
  return kept;
}

std::string switchedOff(const Dialect::DatabaseTrigger& trigger) {
  return Format("switch it off for the upgrade (%s) and on again after it (%s)", trigger.off, trigger.on);
}

/// The tables whose rows or definition the running release changes, in capitals.
std::set<Name> tablesChangedByRunning() {
  std::set<Name> changed = tablesWritten(false);
  for (const auto& entry : drops::droppedByRunning()) changed.insert(UpperCase(entry.first));
  for (const auto& entry : drops::partsDroppedByRunning()) changed.insert(UpperCase(entry.first));
  return changed;
}

void triggersOfTheDatabase(TnSQLConnection& connection, std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const std::vector<Dialect::DatabaseTrigger> triggers = dialect.databaseTriggers(connection);
  if (triggers.empty()) return;
  const bool onPostgreSQL = connection.TipoCon() == TTipoCon::PostgreSQL;
  const std::vector<SchemaChange> changes = schemaChangesOfRunning(onPostgreSQL);
  const std::set<Name> changed = tablesChangedByRunning();
  const std::string kind = onPostgreSQL ? "event trigger" : "trigger";
  const auto routines = dialect.routinesCode(connection);
  std::optional<TriggerCode::Routines> routinesRead;
  std::set<Name> touched;
  for (const SchemaChange& change : changes) touched.insert(UpperCase(change.object));
  for (const Dialect::DatabaseTrigger& given : triggers) {
    // What raises only for objects that the release does not touch lets its changes of the schema through.
    Dialect::DatabaseTrigger trigger = given;
    // What it writes of the application's at the release's changes of the schema would change rows beside the
    // release's, untold. (One at a transaction's start or end runs at every transaction, the application's as the
    // upgrade's, and is told as the upgrade begins.)
    const auto firstMet = std::ranges::find_if(
        changes, [&](const SchemaChange& change) { return runsAt(trigger.statements, change.statement); });
    if (given.code && firstMet != changes.end()) {
      if (const auto written = tablesWrittenByCode(connection, *given.code, routinesRead);
          !written || !written->empty()) {
        stops.push_back(Format(
            "the %s %s is the customer's: it runs %s and %s, which it would change at this release's %s %s, beside "
            "what the release writes: %s",
            kind, shownName(trigger.name), trigger.when, writtenText(written), LowerCase(firstMet->statement),
            firstMet->object, switchedOff(trigger)));
        continue;
      }
    }
    if (trigger.code && !trigger.statements.empty()) trigger.code = withoutBranchesForOthers(*trigger.code, touched);
    const std::string raises = mayRaise(connection, routines, routinesRead, trigger);
    if (raises.empty()) continue;
    if (!trigger.statements.empty()) {
      const auto met = firstMet;
      if (met == changes.end()) continue;
      const auto more = std::count_if(met + 1, changes.end(), [&](const SchemaChange& change) {
        return runsAt(trigger.statements, change.statement);
      });
      stops.push_back(Format(
          "the %s %s is the customer's: it runs %s, %s, and would meet this release's %s %s%s, where it would stop "
          "the release midway, after its changes before it. Unless it lets the release's changes of the schema "
          "through, %s",
          kind, shownName(trigger.name), trigger.when, raises, LowerCase(met->statement), met->object,
          more == 0 ? std::string() : Format(" and %d more of its changes of the schema", more), switchedOff(trigger)));
      continue;
    }
    // A check at a transaction's start or end meets the release's steps where it reads what they change.
    if (!trigger.when.starts_with("on transaction")) continue;
    // What it reads, in its own code and in the routines of the customer's that it calls.
    std::optional<std::string> reads = trigger.code;
    if (reads) {
      for (const Name& name : routinesReached(routines, *trigger.code)) {
        for (const auto& body : routines.at(name)) {
          if (!body) reads.reset();
          if (!body || !reads) break;
          *reads += "\n" + *body;
        }
        if (!reads) break;
      }
    }
    std::vector<std::string> read;
    for (const Name& table : changed) {
      const std::regex word("(^|[^A-Za-z0-9_$])" + StringReplace(table, "$", "\\$") + "($|[^A-Za-z0-9_$])",
                            std::regex::icase);
      if (!reads || std::regex_search(*reads, word)) read.push_back(table);
    }
    if (read.empty()) continue;
    stops.push_back(Format(
        "the trigger %s is the customer's: it runs %s, %s, and %s %s, which this release changes: it would refuse the "
        "commit of one of the release's steps midway, after the steps before it. Unless it lets the release's "
        "changes through, %s, and then look at what it checks",
        shownName(trigger.name), trigger.when, raises, reads ? "reads" : "may read",
        read.size() <= 3
            ? Join(read, ", ")
            : Format("%s and %d more", Join(std::vector<std::string>(read.begin(), read.begin() + 3), ", "),
                     static_cast<int>(read.size()) - 3),
        switchedOff(trigger)));
  }
}

/// A trigger of the customer's on one of the upgrade's own tables, with its code (none where it cannot be read).
struct OwnTablesTrigger {
  Name name;
  std::optional<std::string> code;
};
/// The upgrade's own tables that have a trigger of the customer's, each with those triggers: the catalogue is asked for
/// their code only where there are such triggers, and once for each.
using OwnTablesTriggers = std::vector<std::pair<Name, std::vector<OwnTablesTrigger>>>;
OwnTablesTriggers triggersOnTheUpgradesOwnTablesRead(TnSQLConnection& connection) {
  const Catalog catalog(connection);
  const Dialect& dialect = connection.Dialect();
  OwnTablesTriggers found;
  for (const Name& table : catalog.all(ObjectKind::Table)) {
    if (!UpperCase(table).starts_with("DBMIG_")) continue;
    std::vector<OwnTablesTrigger> triggers;
    for (const Trigger& trigger : customersTriggersOn(connection, catalog, table))
      triggers.push_back({trigger.name, dialect.triggerCode(connection, table, trigger.name)});
    if (!triggers.empty()) found.emplace_back(table, std::move(triggers));
  }
  return found;
}

/// A trigger of the customer's on one of the upgrade's own tables runs as the runner writes its rows there (a release
/// done, a mark, a journal's line): one that writes a table of the application's would change it beside the release.
void triggersOnTheUpgradesOwnTables(TnSQLConnection& connection, const OwnTablesTriggers& found,
                                    std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  std::optional<TriggerCode::Routines> routinesRead;
  for (const auto& [table, triggers] : found) {
    for (const OwnTablesTrigger& trigger : triggers) {
      if (!trigger.code) continue;
      const auto written = tablesWrittenByCode(connection, *trigger.code, routinesRead);
      if (written && written->empty()) continue;
      const std::string reached = dialect.reachable(connection, table);
      const std::string name = dialect.reachableObject(connection, table, trigger.name);
      const auto switched = [&](bool on) { return dialect.switchTrigger(reached, name, on); };
      stops.push_back(Format(
          "the trigger %s of the customer's on the upgrade's own table %s %s, which it would change as the upgrade "
          "writes its own rows there, beside what the release writes: switch it off for the upgrade (%s) and on again "
          "after it (%s)",
          shownName(name), reached, writtenText(written), switched(false), switched(true)));
    }
  }
}

/// A rule of the customer's on one of the upgrade's own tables rewrites what the upgrade writes there: its records of
/// the releases done and of the run begun, which the next run reads to know where the database is.
void rulesOnTheUpgradesOwnTables(TnSQLConnection& connection, std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  for (const Name& table : Catalog(connection).all(ObjectKind::Table)) {
    if (!UpperCase(table).starts_with("DBMIG_")) continue;
    std::map<Name, Statements> rules;
    for (const char event : std::string("iud")) {
      for (const Obstacle& rule : dialect.rulesOn(connection, table, event)) rules.emplace(rule.name, rule.remove);
    }
    for (const auto& [name, remove] : rules) {
      stops.push_back(
          Format("the rule %s of the customer's on the upgrade's own table %s rewrites what the upgrade "
                 "writes there, its record of where the database is: drop it (%s)",
                 name, dialect.reachable(connection, table), Join(remove, "; ")));
    }
  }
}

/// The upgrade's records of a release done and of a run begun, as it writes them at each release: the mark of a run
/// begun is removed and written again at each release, and removed once the release is recorded.
struct OwnRecord {
  std::string_view table;
  std::string_view key;
  std::vector<std::string> statements;
};

/// A trigger of the customer's on the upgrade's own tables meets what the upgrade writes there. One that refuses a
/// record would fail the release after all its changes; one that keeps it out would leave the release unrecorded, to
/// be run again over its own changes; one that sets the session's settings would send the next statements where its
/// code points. Where such a trigger is on the records, they are written as the upgrade writes them, and taken back,
/// before the release's first change. The upgrade's other tables take rows as the release goes (its notices, the ends
/// that rows had before it), which a try before the release cannot write as the release will; a trigger there, or one
/// on the records whose writes a try would not take back, stops the release.
void recordsThroughTheCustomersTriggers(TnSQLConnection& connection, const OwnTablesTriggers& found,
                                        std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const std::string& release = drops::running();
  const std::vector<OwnRecord> records{
      {"DBMIG_VERSAO", "VERSAO", {MontarInsert("DBMIG_VERSAO", "VERSAO, DATAHORA", {release, Now()})}},
      {"DBMIG_EXECUCAO",
       "VERSAO",
       {"delete from DBMIG_EXECUCAO", MontarInsert("DBMIG_EXECUCAO", "VERSAO, INICIO", {release, Now()}),
        "delete from DBMIG_EXECUCAO", MontarInsert("DBMIG_EXECUCAO", "VERSAO, INICIO", {release, Now()})}},
  };
  const bool onPostgreSQL = connection.TipoCon() == TTipoCon::PostgreSQL;
  const std::string settingsQuery =
      "select name as NAME, setting as SETTING from pg_settings where context in ('user', 'superuser') order by name";
  const auto settings = [&] {
    std::map<std::string, std::string> read;
    if (!onPostgreSQL) return read;
    for (const Registro& row : connection.Query(settingsQuery))
      read[row["NAME"].AsString()] = row["SETTING"].AsString();
    return read;
  };
  std::optional<SchemaEditor> editor;
  std::optional<TriggerCode::Routines> reader;
  std::optional<TriggerCode::Routines> routines;
  std::optional<std::set<Name>> changedByRelease;
  for (const auto& withTriggers : found) {
    const Name& table = withTriggers.first;
    const std::vector<OwnTablesTrigger>& active = withTriggers.second;
    const auto record = std::find_if(records.begin(), records.end(),
                                     [&](const OwnRecord& each) { return Name(std::string(each.table)) == table; });
    std::vector<Name> triggers;
    bool writesOutside = false;
    std::set<Name> readOfTheRelease;
    for (const OwnTablesTrigger& trigger : active) {
      triggers.push_back(trigger.name);
      if (!editor) editor.emplace(connection);
      // What a trigger writes outside the transaction, or what code that cannot be read does, a try would not take
      // back.
      if (!trigger.code || editor->customersTriggerCode(table, reader).mayWriteOutsideTheTransaction(trigger.code)) {
        writesOutside = true;
        continue;
      }
      if (record == records.end()) continue;
      // One that reads what the release changes meets at the record what the try before the release cannot: the
      // release's own rows.
      if (!changedByRelease) changedByRelease = tablesChangedByRunning();
      if (!routines) routines = dialect.routinesCode(connection);
      const std::set<Name> words = wordsReached(*routines, *trigger.code);
      for (const Name& each : *changedByRelease) {
        if (words.contains(each)) readOfTheRelease.insert(each);
      }
    }
    if (triggers.empty()) continue;
    std::string met;
    if (!writesOutside && record != records.end() && !readOfTheRelease.empty()) {
      met = Format(
          "read %s, which this release changes: a try of the records before the release cannot meet what the release "
          "leaves there, and one that refused a record then would fail the release after all its changes",
          Join(std::vector<std::string>(readOfTheRelease.begin(), readOfTheRelease.end()), ", "));
    } else if (record == records.end()) {
      met =
          "refuse or change a row that the upgrade writes there, which a try before the release cannot write as the "
          "release will: one refused would fail the release midway";
    } else if (writesOutside) {
      met =
          "write outside the upgrade's transaction, so that its records cannot be tried through them before the "
          "release without keeping what they write: one that refused a record would fail the release after all "
          "its changes";
    } else {
      connection.AskUnannounced([&] {
        // Outside a transaction each statement would commit at once: the try gets one of its own.
        const bool own = !connection.InTransaction();
        if (own) {
          connection.StartTransaction();
        } else {
          connection.ExecuteDirect("savepoint DBMIG_PROVA_REGISTRO");
        }
        try {
          const auto before = settings();
          for (const std::string& sql : record->statements) connection.ExecuteDirect(sql);
          if (connection
                  .Query(Format("select 1 as X from %s where %s = %s", record->table, record->key,
                                dialect.textLiteral(release)))
                  .IsEmpty()) {
            met = "keep the record out";
          } else {
            std::vector<std::string> changed;
            const auto after = settings();
            // A setting that a module defines as it is first loaded, as the procedural language's, was not set.
            for (const auto& [name, value] : after) {
              if (const auto was = before.find(name); was != before.end() && was->second != value)
                changed.push_back(Format("%s from '%s' to '%s'", name, was->second, value));
            }
            if (!changed.empty())
              met = "set the session's " + Join(changed, ", ") + ", which the upgrade's next statements would follow";
          }
        } catch (const std::exception& error) {
          // The server's refusal, or the runner's own account of a refused row: its first line says what.
          std::string first = error.what();
          if (const auto end = first.find('\n'); end != std::string::npos) first.resize(end);
          met = "refuse the record: " + first;
        }
        if (own) {
          connection.RollBack();
          // The try's refusal is answered here, and is no failure for the release to be reported by.
          static_cast<void>(takeFailureMetAtRollBack());
        } else {
          connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_REGISTRO");
          connection.ExecuteDirect("release savepoint DBMIG_PROVA_REGISTRO");
        }
      });
      if (!met.empty()) met.insert(0, ", as the upgrade writes there, ");
    }
    if (met.empty()) continue;
    const std::string reached = dialect.reachable(connection, table);
    std::vector<std::string> names;
    std::vector<std::string> off;
    std::vector<std::string> on;
    for (const Name& trigger : triggers) {
      const std::string name = dialect.reachableObject(connection, table, trigger);
      names.push_back(shownName(name));
      off.push_back(dialect.switchTrigger(reached, name, false));
      on.push_back(dialect.switchTrigger(reached, name, true));
    }
    const bool one = triggers.size() == 1;
    if (!met.starts_with(",")) met.insert(0, " ");
    stops.push_back(
        Format("the customer's %s %s on the upgrade's own table %s, %s, would%s. Switch %s off for the "
               "upgrade (%s) and on again after it (%s)",
               one ? "trigger" : "triggers", Join(names, ", "), reached,
               record == records.end() ? "where the upgrade keeps its notices and what rows held as a release goes"
                                       : "where the upgrade records where the database is",
               met, one ? "it" : "them", Join(off, "; "), Join(on, "; ")));
  }
}

void partitionedTables(TnSQLConnection& connection, const std::set<Name>& written, std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  for (const auto& [table, partitioned] : dialect.partitionedWithoutADefault(connection, written)) {
    stops.push_back(Format(
        "the table %s is in parts, as the customer made it (%s), with none that takes the rows that the others do "
        "not, and this release writes rows to it: the server would refuse one that no part takes, midway. To "
        "upgrade, %s, or make it again as one table",
        table, partitioned.parts, partitioned.mend));
  }
}

/// A constraint checked only at the commit is met by no try before the release's first change, and would refuse a
/// row of the release's at the commit of its step, midway.
void constraintsCheckedAtCommit(TnSQLConnection& connection, const std::set<Name>& written,
                                std::vector<std::string>& stops) {
  for (const Dialect::Deferred& deferred : connection.Dialect().constraintsCheckedAtCommit(connection, written)) {
    stops.push_back(
        Format("%s, which this release writes rows to, is the customer's and is checked only as a transaction commits: "
               "what it would refuse is met by no try before the release's first change, but at the commit of a step, "
               "midway. For the upgrade, have it checked at each statement (%s), and as it was again after it (%s)",
               deferred.what, deferred.immediate, deferred.deferred));
  }
}

/// Whether a release can read or write the column: a column of the customer's own on the application's table is met by
/// none. The catalogue's columns are read once for each table.
class TheApplications {
 public:
  explicit TheApplications(TnSQLConnection& connection) : connection_(connection) {}
  bool operator()(const Dialect::ColumnHeld& column) {
    auto found = columns_.find(column.table);
    if (found == columns_.end())
      found = columns_.emplace(column.table, Catalog(connection_).columns(column.table)).first;
    return SchemaEditor::theApplicationsColumn(column.table, found->second, column.column);
  }

 private:
  TnSQLConnection& connection_;
  std::map<Name, std::vector<Column>> columns_;
};

/// The tables whose columns the running release compares, in capitals.
std::set<Name> tablesCompared() {
  std::set<Name> tables;
  for (const auto& entry : drops::comparedByRunning()) tables.insert(UpperCase(entry.first));
  return tables;
}

void collationsOfTheCustomers(TnSQLConnection& connection, const std::set<Name>& comparedTables,
                              std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const auto compared = drops::comparedByRunning();
  if (compared.empty()) return;
  for (const Dialect::ColumnHeld& column : dialect.columnsOfANondeterministicCollation(connection, comparedTables)) {
    const auto ofTable =
        std::ranges::find_if(compared, [&](const auto& entry) { return UpperCase(entry.first) == column.table; });
    if (ofTable == compared.end()) continue;
    // The model names only the application's columns, also those of a table that a release made.
    const auto how = ofTable->second.find(column.column);
    if (how == ofTable->second.end()) continue;
    const std::string table = dialect.reachable(connection, column.table);
    const std::string field = dialect.reachable(connection, column.table, column.column);
    stops.push_back(Format(
        "the column %s.%s has the customer's collation %s, which takes texts that differ for equal, and this release "
        "reads it %s: the server refuses a pattern or a search over such a column midway, and an equality, a "
        "grouping or a unique key finds other rows than the release's. Give it the database's collation for the "
        "upgrade (alter table %s alter %s type %s collate \"default\") and its own again after it (alter table %s "
        "alter %s type %s collate %s)",
        column.table, column.column, column.held, how->second, table, field, column.type, table, field, column.type,
        column.held));
  }
}

void characterSetsShortOfTheReleases(TnSQLConnection& connection, std::vector<std::string>& stops) {
  const Dialect& dialect = connection.Dialect();
  const auto written = drops::charactersWrittenByRunning();
  if (written.empty()) return;
  // Every character that the release writes into the tables first; only where one of them is short, each alone.
  std::set<Name> tables;
  std::string every;
  for (const auto& [table, columns] : written) {
    tables.insert(UpperCase(table));
    for (const auto& [column, characters] : columns) {
      for (const drops::CharacterWritten& one : characters) {
        if (every.find(one.character) == std::string::npos) every += one.character;
      }
    }
  }
  // What the release writes into the column: into it by name, or into the table where the column cannot be told.
  const auto writtenInto = [&](const Dialect::ColumnHeld& column) {
    std::vector<drops::CharacterWritten> characters;
    for (const auto& [table, columns] : written) {
      if (UpperCase(table) != column.table) continue;
      for (const Name& name : {column.column, Name("*")}) {
        if (const auto found = columns.find(name); found != columns.end())
          characters.insert(characters.end(), found->second.begin(), found->second.end());
      }
    }
    return characters;
  };
  TheApplications theApplications(connection);
  std::vector<Dialect::ColumnHeld> short_;
  std::set<Name> shortTables;
  for (const Dialect::ColumnHeld& column : dialect.columnsShortOf(connection, tables, every)) {
    // A column named by the model is the application's; one written only as every column of its table may be the
    // customer's own.
    const bool byName = std::ranges::any_of(written, [&](const auto& entry) {
      return UpperCase(entry.first) == column.table && entry.second.contains(column.column);
    });
    if (writtenInto(column).empty() || (!byName && !theApplications(column))) continue;
    short_.push_back(column);
    shortTables.insert(column.table);
  }
  if (short_.empty()) return;
  // Each character alone, of the tables where a column is short of some.
  std::map<std::string, std::set<std::pair<Name, Name>>> shortOf;
  for (const std::string& character : [&] {
         std::set<std::string> all;
         for (const auto& column : short_) {
           for (const auto& one : writtenInto(column)) all.insert(one.character);
         }
         return all;
       }()) {
    for (const Dialect::ColumnHeld& column : dialect.columnsShortOf(connection, shortTables, character))
      shortOf[character].insert({column.table, column.column});
  }
  // A domain for each type, under a name short enough for any server (31 characters on Firebird 3).
  std::map<std::string, std::string> domains;
  std::set<std::string> named;
  for (const Dialect::ColumnHeld& column : short_) {
    std::string characters;
    std::vector<std::string> texts;
    for (const drops::CharacterWritten& one : writtenInto(column)) {
      const auto found = shortOf.find(one.character);
      if (found == shortOf.end() || !found->second.contains({column.table, column.column})) continue;
      if (characters.find(one.character) == std::string::npos) characters += one.character;
      if (texts.size() < 3 && std::ranges::find(texts, one.shown) == texts.end()) texts.push_back(one.shown);
    }
    if (characters.empty()) continue;
    const auto space = column.held.find(' ');
    const std::string set = column.held.substr(0, space);
    const std::string domain = space == std::string::npos
                                   ? std::string()
                                   : Format(", the customer's domain %s", column.held.substr(space + 1));
    auto [domainOf, first] = domains.try_emplace(column.type);
    if (first) {
      const std::string stem = LeftChars(column.column, 20) + "_UTF8";
      domainOf->second = stem;
      for (int other = 2; !named.insert(domainOf->second).second; ++other)
        domainOf->second = Format("%s_%d", stem, other);
    }
    const std::string& made = domainOf->second;
    stops.push_back(Format(
        "the column %s.%s is in %s%s, which cannot hold %s, and this release writes %s there (%s): the server would "
        "refuse it midway. Give it a type in UTF8 (create domain %s %s character set UTF8; alter table %s alter %s "
        "type %s), which keeps its texts",
        column.table, column.column, set, domain, characters,
        CharLength(characters) == 1 ? std::string("it") : std::string("them"), Join(texts, "; "), made, column.type,
        dialect.reachable(connection, column.table), dialect.reachable(connection, column.table, column.column), made));
  }
}

/// The tables and views that the running release makes.
std::set<Name> relationsMade(bool onPostgreSQL) {
  std::set<Name> relations;
  for (const drops::NameMade& made : drops::namesMadeByRunning()) {
    if (made.kind == 'T' || made.kind == 'V' || (made.kind == 'W' && onPostgreSQL)) relations.insert(made.name);
  }
  return relations;
}

/// A table or a view that the release makes cannot take a name that the customer gave another kind of object that
/// shares the relations' names: the release would stop at it.
void namesTakenOutsideTheRelations(TnSQLConnection& connection, const std::set<Name>& made,
                                   std::vector<std::string>& stops) {
  for (const Dialect::NameTaken& taken : connection.Dialect().namesTakenOutsideTheRelations(connection, made)) {
    stops.push_back(
        Format("%s of the customer's has the name of a table or view that this release makes: give it "
               "another name (%s)",
               taken.what, taken.mend));
  }
}

/// The tables and views that the running release drops, in capitals.
std::set<Name> relationsDropped(bool onPostgreSQL) {
  std::set<Name> relations;
  for (const auto& entry : drops::droppedByRunning()) relations.insert(UpperCase(entry.first));
  for (const auto& entry : drops::viewsDroppedByRunning(onPostgreSQL)) relations.insert(UpperCase(entry.first));
  return relations;
}

/// A table or view that the release makes anew is given back to its owner, which must be let own it there.
void ownersThatCannotTakeBack(TnSQLConnection& connection, const std::set<Name>& dropped,
                              std::vector<std::string>& stops) {
  for (const auto& [owner, owned] : connection.Dialect().ownersThatCannotTakeBack(connection, dropped)) {
    stops.push_back(Format(
        "%s, which this release drops and may make anew, belong%s to the role %s, which then gets %s back, but may "
        "not make tables in its schema: the server would refuse that midway, after the drop. Let it (grant create on "
        "schema public to %s, as the database's owner)",
        Join(owned, ", "), owned.size() == 1 ? "s" : "", owner, owned.size() == 1 ? "it" : "them", owner));
  }
}

}  // namespace

std::set<Name> wordsReached(const TriggerCode::Routines& routines, const std::string& code) {
  std::set<Name> words;
  std::vector<const std::string*> codes{&code};
  // Each routine's code is read once, at the first word that names it, which also ends one that calls itself.
  for (std::size_t at = 0; at < codes.size(); ++at) {
    StatementScan(*codes[at]).forEachWord([&](const std::string& word) {
      if (!words.insert(word).second) return;
      if (const auto routine = routines.find(word); routine != routines.end()) {
        for (const std::optional<std::string>& body : routine->second) {
          if (body) codes.push_back(&*body);
        }
      }
    });
  }
  return words;
}

std::optional<std::vector<Name>> tablesWrittenByCode(TnSQLConnection& connection, const std::string& code,
                                                     std::optional<TriggerCode::Routines>& routines, bool everyTable) {
  const Catalog catalog(connection);
  const SchemaEditor editor(connection);
  // Code that may write a table that no database has may write any.
  if (editor.customersTriggerCode(Name("DBMIG_NENHUMA_TABELA"), routines).writesTheTable(code)) return std::nullopt;
  std::vector<Name> written;
  for (const Name& table : catalog.all(ObjectKind::Table)) {
    if (UpperCase(table).starts_with("DBMIG_")) continue;
    if (!everyTable) {
      const std::vector<Column> columns = catalog.columns(table);
      if (std::ranges::none_of(columns, [&](const Column& column) {
            return SchemaEditor::theApplicationsColumn(table, columns, column.name);
          }))
        continue;
    }
    if (editor.customersTriggerCode(table, routines).writesTheTable(code)) written.push_back(table);
  }
  return written;
}

std::string writtenText(const std::optional<std::vector<Name>>& written) {
  if (!written)
    return "runs statements whose writes cannot be told (a text made as it runs, or code that cannot be read), which "
           "may write the application's tables";
  return Format("writes %s of the application's (%s)", written->size() == 1 ? "the table" : "the tables",
                Join(*written, ", "));
}

std::optional<std::string> customersTriggersWritingAtEveryTransaction(TnSQLConnection& connection) {
  std::vector<std::string> named;
  bool atConnections = false;
  std::optional<TriggerCode::Routines> routines;
  for (const Dialect::DatabaseTrigger& trigger : connection.Dialect().databaseTriggers(connection)) {
    const bool atConnection = trigger.when == "on connect" || trigger.when == "on disconnect";
    if (!trigger.when.starts_with("on transaction") && !atConnection) continue;
    // Its own statements, what it calls, and the triggers of the tables that they write; a log of the customer's
    // counts as much as a table of the application's, since the customer reads what it holds.
    if (trigger.code) {
      const auto written = tablesWrittenByCode(connection, *trigger.code, routines, true);
      if (written && written->empty()) continue;
    }
    named.push_back(Format("%s (%s)", shownName(trigger.name), trigger.when));
    atConnections = atConnections || atConnection;
  }
  if (named.empty()) return std::nullopt;
  return Format(
      "the customer's triggers %s write at a %s start or end: they run at the upgrade's\n"
      "%s as at the application's, and what they write there is kept; but at the end of one\n"
      "of the upgrade's reads, where the server takes no writes, the read ends without it.",
      Join(named, ", "), atConnections ? "connection's or a transaction's" : "transaction's",
      atConnections ? "connections and transactions" : "transactions");
}

void customersDatabaseObjectsMeetingTheRelease(TnSQLConnection& connection, std::vector<std::string>& stops) {
  if (drops::recording()) return;
  triggersOfTheDatabase(connection, stops);
  const OwnTablesTriggers ownTablesTriggers = triggersOnTheUpgradesOwnTablesRead(connection);
  triggersOnTheUpgradesOwnTables(connection, ownTablesTriggers, stops);
  rulesOnTheUpgradesOwnTables(connection, stops);
  recordsThroughTheCustomersTriggers(connection, ownTablesTriggers, stops);
  // The questions of the checks that follow, each about what the release writes, makes or drops, go out together;
  // each check then asks its own of the same tables, and finds it answered.
  const Dialect& dialect = connection.Dialect();
  const bool onPostgreSQL = connection.TipoCon() == TTipoCon::PostgreSQL;
  const std::set<Name> written = tablesWritten(false);
  const std::set<Name> compared = tablesCompared();
  const std::set<Name> made = relationsMade(onPostgreSQL);
  const std::set<Name> dropped = relationsDropped(onPostgreSQL);
  std::vector<std::string> questions{
      dialect.partitionedWithoutADefaultQuestion(written), dialect.constraintsCheckedAtCommitQuestion(written),
      dialect.columnsOfANondeterministicCollationQuestion(compared),
      dialect.namesTakenOutsideTheRelationsQuestion(made), dialect.ownersThatCannotTakeBackQuestion(dropped)};
  std::erase_if(questions, [](const std::string& question) { return question.empty(); });
  connection.ReadCatalogAhead(questions);
  partitionedTables(connection, written, stops);
  constraintsCheckedAtCommit(connection, written, stops);
  collationsOfTheCustomers(connection, compared, stops);
  characterSetsShortOfTheReleases(connection, stops);
  namesTakenOutsideTheRelations(connection, made, stops);
  ownersThatCannotTakeBack(connection, dropped, stops);
}

}  // namespace host
