// The whole chain from the sample with a customer's trigger of one kind on every table of the application's that each
// release writes, planted just before the release. Held against the same chain run without any trigger, every row of
// every table of the application's, every column:
// - a release that ends well leaves every row as the chain without triggers leaves it;
// - a release that stops does so before its first change, with every row as it was, and names the trigger; the
//   customer then drops that trigger and upgrades again;
// - a trigger that changes nothing of the application's rows never stops a release.

#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "chain/upgraded_release.h"
#include "conversion/drops.h"
#include "conversion/journal.h"
#include "host/dates.h"
#include "host/query.h"
#include "host/text.h"
#include "platform/iso_text.h"
#include "runner/runner_fixture.h"
#include "servers/dialect.h"
#include "support/chain.h"
#include "support/dump.h"

namespace tests {
namespace {

using host::Name;
using enum TTipoCon;

/// What the customer's trigger does.
enum class Kind {
  RewritesInsertedRow,      ///< Before insert, gives a column of the row another value.
  UpdatesOtherRows,         ///< After insert, updates another row of its table.
  WritesColumnNotSet,       ///< Before update, writes a column that the update left as it was.
  RefusesUpdates,           ///< Before update, raises: a guard over closed rows.
  DeferredWritesItsRow,     ///< PostgreSQL: a constraint trigger deferred to the commit that updates its row.
  LogsIntoItsOwnTable,      ///< After each insert, update and delete, a line in a log of the customer's, by a sequence.
  ArchivesDeletedRows,      ///< After delete, a copy of the row's key in a table of the customer's.
  BeforeUpdateOfUnwritten,  ///< PostgreSQL: before update of a column that the release does not set; writes another.
  WritesAnotherTable,       ///< After insert or update, counts in a column of another table of the application's.
  // The same count, or a delete, reached by other ways than the trigger's own statements:
  WritesAnotherThroughRoutine,   ///< Through a routine of the customer's that the trigger calls.
  WritesAnotherThroughRowsRead,  ///< Through a routine returning rows, read in the trigger's `from`.
  WritesAnotherThroughPackage,   ///< Firebird: through a procedure of a package of the customer's.
  WritesAnotherThroughRule,      ///< PostgreSQL: through a rule on a table of the customer's that the trigger fills.
  WritesAnotherThroughOwnTable,  ///< Through a table of the customer's that the trigger fills, whose trigger counts.
  WritesAnotherThroughView,      ///< Through a view of the customer's over the other table.
  DeferredWritesAnother,         ///< PostgreSQL: a constraint trigger deferred to the commit.
  AutonomousWritesAnother,       ///< Firebird: in a transaction of its own, committed at once.
  DeletesAnotherTablesRow        ///< After insert or update, deletes the company's row of the other table.
};

/// Whether the kind's triggers write ESOCIALCFG, whose rows are then put back after each release that ends well.
bool writesTheSettings(Kind kind) {
  return kind == Kind::WritesAnotherTable || kind == Kind::WritesAnotherThroughRoutine ||
         kind == Kind::WritesAnotherThroughRowsRead || kind == Kind::WritesAnotherThroughPackage ||
         kind == Kind::WritesAnotherThroughRule || kind == Kind::WritesAnotherThroughOwnTable ||
         kind == Kind::WritesAnotherThroughView || kind == Kind::DeferredWritesAnother ||
         kind == Kind::AutonomousWritesAnother || kind == Kind::DeletesAnotherTablesRow;
}

bool changesNothing(Kind kind) {
  return kind == Kind::LogsIntoItsOwnTable || kind == Kind::ArchivesDeletedRows ||
         kind == Kind::BeforeUpdateOfUnwritten;
}

std::string_view nameOf(Kind kind) {
  switch (kind) {
    case Kind::RewritesInsertedRow: return "before insert rewriting a column of the row";
    case Kind::UpdatesOtherRows: return "after insert updating another row of its table";
    case Kind::WritesColumnNotSet: return "before update writing a column that the update does not set";
    case Kind::RefusesUpdates: return "before update refusing the row (a guard)";
    case Kind::DeferredWritesItsRow: return "deferred constraint trigger updating its row at commit";
    case Kind::LogsIntoItsOwnTable: return "audit log into a table of the customer's, keyed by a sequence";
    case Kind::ArchivesDeletedRows: return "after delete archiving the row into a table of the customer's";
    case Kind::BeforeUpdateOfUnwritten: return "before update of a column that the release does not set";
    case Kind::WritesAnotherTable: return "after insert or update, counts in ESOCIALCFG";
    case Kind::WritesAnotherThroughRoutine: return "after insert or update, counts in ESOCIALCFG by a routine it calls";
    case Kind::WritesAnotherThroughRowsRead:
      return "after insert or update, counts in ESOCIALCFG by a routine whose rows it reads";
    case Kind::WritesAnotherThroughPackage:
      return "after insert or update, counts in ESOCIALCFG by a procedure of a package";
    case Kind::WritesAnotherThroughRule:
      return "after insert or update, fills a table of the customer's whose rule counts in ESOCIALCFG";
    case Kind::WritesAnotherThroughOwnTable:
      return "after insert or update, fills a table of the customer's whose trigger counts in ESOCIALCFG";
    case Kind::WritesAnotherThroughView: return "after insert or update, counts in ESOCIALCFG through a view over it";
    case Kind::DeferredWritesAnother: return "deferred constraint trigger counting in ESOCIALCFG at commit";
    case Kind::AutonomousWritesAnother: return "after insert or update, counts in ESOCIALCFG in autonomous transaction";
    case Kind::DeletesAnotherTablesRow: return "after insert or update, deletes the company's row of ESOCIALCFG";
  }
  return {};
}

std::string_view shortNameOf(Kind kind) {
  switch (kind) {
    case Kind::RewritesInsertedRow: return "BI";
    case Kind::UpdatesOtherRows: return "AI";
    case Kind::WritesColumnNotSet: return "BU";
    case Kind::RefusesUpdates: return "GU";
    case Kind::DeferredWritesItsRow: return "DI";
    case Kind::LogsIntoItsOwnTable: return "LG";
    case Kind::ArchivesDeletedRows: return "AD";
    case Kind::BeforeUpdateOfUnwritten: return "UO";
    case Kind::WritesAnotherTable: return "WA";
    case Kind::WritesAnotherThroughRoutine: return "WR";
    case Kind::WritesAnotherThroughOwnTable: return "WC";
    case Kind::WritesAnotherThroughRowsRead: return "WF";
    case Kind::WritesAnotherThroughPackage: return "WP";
    case Kind::WritesAnotherThroughRule: return "WU";
    case Kind::WritesAnotherThroughView: return "WV";
    case Kind::DeferredWritesAnother: return "WD";
    case Kind::AutonomousWritesAnother: return "WO";
    case Kind::DeletesAnotherTablesRow: return "DA";
  }
  return {};
}

/// A table's rows, each as its values by the columns in the order of their names.
struct TableRows {
  host::Names fields;
  std::vector<std::size_t> key;  ///< The places of the primary key's fields; all of them where it has none.
  std::vector<std::vector<std::string>> rows;  ///< Sorted.
};
using State = std::map<Name, TableRows>;

bool isApplications(const Name& table) { return !table.starts_with("DBMIG_") && !table.starts_with("CLI_"); }

/// When the chain being read began: each chain's moments and days are held against its own beginning, so that two
/// chains on either side of midnight read today's date alike.
struct ChainBegun {
  TDateTime moment = Now();
  TDate day = DataAtual();
};
ChainBegun& chainBegun() {
  static ChainBegun begun;
  return begun;
}

// A moment or a day within two of the chain's beginning is the clock's: the chain without triggers ran a while before.
std::string comparable(const Variant& value) {
  if (value.IsNull()) return "NULL";
  if (const auto* moment = std::get_if<TDateTime>(&value.Held());
      moment != nullptr && std::chrono::abs(chainBegun().moment - *moment) < std::chrono::days(2))
    return "now";
  if (const auto* day = std::get_if<TDate>(&value.Held()); day != nullptr) {
    const auto today = std::chrono::local_days(chainBegun().day);
    if (std::chrono::abs(today - std::chrono::local_days(*day)) < std::chrono::days(2)) return "today";
  }
  const auto* decimal = std::get_if<Decimal>(&value.Held());
  return (decimal != nullptr ? Variant(host::parseDecimal(decimal->digits)) : value).AsString();
}

/// Every row of every table of the application's in the database of `nDMConexao`.
State readState() {
  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::Catalog catalog(connection);
  const host::Dialect& dialect = connection.Dialect();
  State state;
  for (const Name& table : catalog.all(host::ObjectKind::Table)) {
    if (!isApplications(table)) continue;
    TableRows& rows = state[table];
    for (const host::Column& column : catalog.columns(table)) rows.fields.push_back(column.name);
    std::ranges::sort(rows.fields);
    if (const auto primary = catalog.primaryKey(table)) {
      for (const Name& field : primary->fields) {
        const auto at = std::ranges::find(rows.fields, field);
        if (at != rows.fields.end()) rows.key.push_back(static_cast<std::size_t>(at - rows.fields.begin()));
      }
    }
    if (rows.key.empty()) {
      for (std::size_t i = 0; i < rows.fields.size(); ++i) rows.key.push_back(i);
    }
    host::Names selected;
    for (const Name& field : rows.fields) selected.push_back(dialect.reachable(connection, table, field));
    for (const Registro& row :
         ExecutarSQL(Format("select %s from %s", Join(selected, ", "), dialect.reachable(connection, table, {})))) {
      std::vector<std::string> values;
      for (const Variant& value : row.Fields()) values.push_back(comparable(value));
      rows.rows.push_back(std::move(values));
    }
    std::ranges::sort(rows.rows);
  }
  return state;
}

/// A value of a column of one row that differs from what `expected` holds there.
struct Difference {
  Name table;
  std::string key;  ///< "(K1 = v, K2 = w)".
  Name column;      ///< Empty where the whole row is only on one side.
  std::string expected;
  std::string actual;

  std::string identity() const { return table + "|" + key + "|" + column; }
  /// `against` says what `expected` is.
  std::string text(std::string_view against) const {
    if (key.empty()) return Format("%s: %s where %s %s", table, actual, against, expected);
    if (column.empty()) return Format("%s %s: %s where %s %s", table, key, actual, against, expected);
    return Format("%s %s: %s %s where %s %s", table, key, column, actual, against, expected);
  }
};

std::vector<Difference> differences(const State& expected, const State& actual) {
  std::vector<Difference> found;
  std::set<Name> tables;
  for (const auto& [table, rows] : expected) tables.insert(table);
  for (const auto& [table, rows] : actual) tables.insert(table);
  for (const Name& table : tables) {
    const auto was = expected.find(table);
    const auto is = actual.find(table);
    if (was == expected.end() || is == actual.end()) {
      found.push_back({table, "", "", was == expected.end() ? "no such table" : "the table",
                       is == actual.end() ? "no such table" : "the table"});
      continue;
    }
    if (was->second.fields != is->second.fields) {
      const auto without = [](const host::Names& these, const host::Names& those) {
        host::Names left;
        std::ranges::set_difference(these, those, std::back_inserter(left));
        return left.empty() ? std::string("no other columns") : "the columns " + Join(left, ",");
      };
      found.push_back({table, "", "", without(was->second.fields, is->second.fields),
                       without(is->second.fields, was->second.fields)});
      continue;
    }
    if (was->second.rows == is->second.rows) continue;
    const TableRows& shape = was->second;
    const auto keyOf = [&](const std::vector<std::string>& row) {
      std::vector<std::string> parts;
      for (const std::size_t at : shape.key) parts.push_back(shape.fields[at] + " = " + row[at]);
      return "(" + Join(parts, ", ") + ")";
    };
    std::multimap<std::string, const std::vector<std::string>*> before;
    std::multimap<std::string, const std::vector<std::string>*> after;
    for (const auto& row : was->second.rows) before.emplace(keyOf(row), &row);
    for (const auto& row : is->second.rows) after.emplace(keyOf(row), &row);
    std::set<std::string> keys;
    for (const auto& [key, row] : before) keys.insert(key);
    for (const auto& [key, row] : after) keys.insert(key);
    for (const std::string& key : keys) {
      const auto [b, bEnd] = before.equal_range(key);
      const auto [a, aEnd] = after.equal_range(key);
      const auto count = [](auto from, auto to) { return std::distance(from, to); };
      if (count(b, bEnd) == 1 && count(a, aEnd) == 1) {
        for (std::size_t i = 0; i < shape.fields.size(); ++i) {
          if ((*b->second)[i] != (*a->second)[i])
            found.push_back({table, key, shape.fields[i], (*b->second)[i], (*a->second)[i]});
        }
        continue;
      }
      std::vector<std::string> bRows;
      std::vector<std::string> aRows;
      for (auto it = b; it != bEnd; ++it) bRows.push_back(Join(*it->second, "|"));
      for (auto it = a; it != aEnd; ++it) aRows.push_back(Join(*it->second, "|"));
      std::ranges::sort(bRows);
      std::ranges::sort(aRows);
      if (bRows == aRows) continue;
      found.push_back({table, key, "", bRows.empty() ? "no row" : Join(bRows, " ; "),
                       aRows.empty() ? "no row" : Join(aRows, " ; ")});
    }
  }
  return found;
}

std::string listed(const std::vector<Difference>& found, std::string_view against, std::size_t most = 12) {
  std::string text;
  for (std::size_t i = 0; i < found.size() && i < most; ++i) text += "\n      " + found[i].text(against);
  if (found.size() > most) text += Format("\n      ... and %d more", static_cast<int>(found.size() - most));
  return text;
}

/// What the check finds wrong.
enum class Outcome {
  EndsWellWithRowsThatDiffer,
  StopsAfterItsFirstChange,  ///< Or says that it changed nothing where it changed rows.
  FalseStop,                 ///< By a trigger that changes nothing of the application's rows.
  StopsNamingNone,           ///< Names none of the triggers.
};

std::string_view nameOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::EndsWellWithRowsThatDiffer: return "ends well with rows that differ";
    case Outcome::StopsAfterItsFirstChange: return "stops after its first change";
    case Outcome::FalseStop: return "a false stop";
    case Outcome::StopsNamingNone: return "stops naming none of the triggers";
  }
  return {};
}

struct Finding {
  std::string release;
  Kind kind;
  Outcome outcome;
  std::string table;  ///< That of the trigger, or of the rows that differ.
  std::string what;
};

/// Findings that are known and not mended yet, of one kind of trigger and one outcome: each is printed, and none is a
/// failure. An entry that meets none any more is said so, for it to be taken out.
struct KnownFinding {
  std::optional<TTipoCon> server;  ///< The one server where it happens, if it is one.
  Kind kind;
  Outcome outcome;
  std::string_view fault;
};

const std::vector<KnownFinding> knownFindings{};

/// The same, of the kinds that reach another table of the application's by other ways than their own statements.
const std::vector<KnownFinding> knownFindingsOfIndirectWrites{};

/// Both lists, as the check reads them.
std::vector<const KnownFinding*> allKnownFindings() {
  std::vector<const KnownFinding*> all;
  for (const auto* list : {&knownFindings, &knownFindingsOfIndirectWrites}) {
    for (const KnownFinding& entry : *list) all.push_back(&entry);
  }
  return all;
}

/// A trigger planted on a table.
struct Planted {
  Name table;
  Name name;  ///< In capitals, as the runner's words name it.
  Kind kind;
  std::string drop;
};

/// The column of a table that a trigger writes: one of the application's, in no key and no unique index, of a type
/// that takes a value written out, which the release neither drops, renames nor retypes.
struct Pick {
  Name column;
  TipoCampo type;
};

class CustomerTriggers : public Runner {
 protected:
  std::string serverText() const {
    const auto variable = [](const char* name) {
      const char* value = std::getenv(name);
      return std::string(value == nullptr ? "" : value);
    };
    if (GetParam() == Firebird)
      return variable("DBMIG_TEST_FIREBIRD") == "server" ? "Firebird server" : "Firebird embedded";
    const std::string locale = variable("DBMIG_TEST_POSTGRESQL_LOCALE");
    return "PostgreSQL " + (locale.empty() ? std::string("C.UTF-8") : locale);
  }

  bool onPostgreSQL() const { return GetParam() == PostgreSQL; }

  State state() const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return readState();
  }

  /// The chain without triggers, from the sample: the rows after each release, by release. Run once for each server
  /// and day in a process, so that it began on the day that the chain with triggers begins.
  const std::map<std::string, State>& reference() {
    static std::map<std::string, std::map<std::string, State>> byServer;
    auto& states = byServer[serverText() + " " + Variant(DataAtual()).AsString()];
    if (!states.empty()) return states;
    // On a copy of the sample, which then goes.
    auto copy = database->copy();
    std::swap(database, copy);
    const auto started = std::chrono::steady_clock::now();
    chainBegun() = {};
    states["sample"] = state();
    for (const host::Plugin& plugin : plugins()) {
      const std::string release = host::releaseText(plugin.release());
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + release + " --without-tables"));
      EXPECT_EQ(exitCode, 0) << release << " without triggers:\n" << output;
      states[release] = state();
    }
    std::cout << serverText() << ": the chain without triggers in " << secondsSince(started) << " s\n";
    std::swap(database, copy);
    return states;
  }

  static long secondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
  }

  /// The tables of the application's that the release writes, as the chain without triggers shows and as the model of
  /// the chain lists them, that are there as it begins and that it neither drops nor makes anew.
  std::vector<Name> writtenBy(const std::string& release, const State& before, const State& after) const {
    host::drops::setRunning(release);
    std::set<Name> written;
    for (const auto& [table, rows] : before) {
      const auto now = after.find(table);
      if (now != after.end() && now->second.rows != rows.rows) written.insert(table);
    }
    for (const Name& table : host::drops::insertedIntoByRunning()) written.insert(UpperCase(table));
    for (const auto& [table, how] : host::drops::rowsChangedByRunning()) written.insert(UpperCase(table));
    for (const auto& [table, has] : host::drops::droppedByRunning()) written.erase(UpperCase(table));
    std::vector<Name> tables;
    for (const Name& table : written) {
      if (isApplications(table) && before.contains(table)) tables.push_back(table);
    }
    return tables;
  }

  /// Whether the running release drops, renames or retypes the column.
  bool changedBy(const Name& table, const Name& column) const {
    const auto it = partsTaken.find(table);
    if (it == partsTaken.end()) return false;
    const host::drops::Parts& parts = it->second;
    return parts.columns.contains(column) || parts.renamed.contains(column) || parts.retyped.contains(column);
  }

  std::optional<Pick> pick(const host::Catalog& catalog, const Name& table, const std::set<Name>& avoided) const {
    std::set<Name> keyed;
    for (const host::Key& key : catalog.keys(table)) keyed.insert(key.fields.begin(), key.fields.end());
    for (const host::Index& index : catalog.indices(table)) {
      if (index.unique) keyed.insert(index.fields.begin(), index.fields.end());
    }
    std::optional<Pick> number;
    for (const host::Column& column : catalog.columns(table)) {
      if (keyed.contains(column.name) || avoided.contains(column.name) || changedBy(table, column.name) ||
          column.name.starts_with("CLI_"))
        continue;
      const TFieldType type = column.type.type;
      if ((type == TFieldType::Varchar || type == TFieldType::Char) && column.type.size >= 1)
        return Pick{column.name, column.type};
      if (!number && (type == TFieldType::Integer || type == TFieldType::Bigint || type == TFieldType::Smallint))
        number = Pick{column.name, column.type};
    }
    return number;
  }

  /// The value that a trigger writes into the column, from what `current` holds.
  static std::string written(const Pick& pick, const std::string& current) {
    if (pick.type.type == TFieldType::Varchar || pick.type.type == TFieldType::Char)
      return pick.type.size >= 3 ? "'G06'" : pick.type.size == 2 ? "'G6'" : "'G'";
    return Format("coalesce(%s, 0) + 7", current);
  }

  /// Makes what the triggers of a kind write into, once.
  void prepare(Kind kind) {
    const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
    if (kind == Kind::WritesAnotherThroughRoutine) {
      execute(onPostgreSQL()
                  ? "create function cli_conta_cfg() returns void language plpgsql as $$ begin " + count + "; end $$"
                  : "create procedure CLI_CONTA_CFG as begin " + count + "; end");
    }
    if (kind == Kind::WritesAnotherThroughOwnTable) {
      execute("create table CLI_CONTAGEM (TABELA varchar(63))");
      if (onPostgreSQL()) {
        execute("create function cli_contagem() returns trigger language plpgsql as $$ begin " + count +
                "; return null; end $$");
        execute(
            "create trigger cli_contagem_ai after insert on CLI_CONTAGEM for each row execute function "
            "cli_contagem()");
      } else {
        execute("create trigger CLI_CONTAGEM_AI for CLI_CONTAGEM after insert as begin " + count + "; end");
      }
    }
    if (kind == Kind::WritesAnotherThroughRowsRead) {
      execute(onPostgreSQL()
                  ? "create function cli_conta_cfg_n() returns table (N integer) language plpgsql as $$ "
                    "begin " +
                        count + "; N := 1; return next; end $$"
                  : "create procedure CLI_CONTA_CFG_N returns (N integer) as begin " + count + "; N = 1; suspend; end");
    }
    if (kind == Kind::WritesAnotherThroughPackage && !onPostgreSQL()) {
      execute("create package CLI_PKG as begin procedure CONTA; end");
      execute("create package body CLI_PKG as begin procedure CONTA as begin " + count + "; end end");
    }
    if (kind == Kind::WritesAnotherThroughRule && onPostgreSQL()) {
      execute("create table CLI_CONTAGEM_REGRA (TABELA varchar(63))");
      execute("create rule cli_regra as on insert to CLI_CONTAGEM_REGRA do also " + count);
    }
    if (kind == Kind::WritesAnotherThroughView)
      execute("create view CLI_VCFG as select CODIGOEMPRESA, FASEAMENTO from ESOCIALCFG");
    if (kind == Kind::LogsIntoItsOwnTable) {
      execute(onPostgreSQL() ? "create table CLI_LOG (ID serial primary key, TABELA varchar(63), EVENTO varchar(10))"
                             : "create table CLI_LOG (ID integer generated by default as identity primary key, "
                               "TABELA varchar(63), EVENTO varchar(10))");
      if (onPostgreSQL()) {
        execute(
            "create function cli_log() returns trigger language plpgsql as $$ begin insert into CLI_LOG (TABELA, "
            "EVENTO) values (TG_TABLE_NAME, TG_OP); return null; end $$");
      }
    }
    if (kind == Kind::ArchivesDeletedRows) {
      execute(onPostgreSQL()
                  ? "create table CLI_ARQUIVO (TABELA varchar(63), LINHA text, QUANDO timestamp default now())"
                  : "create table CLI_ARQUIVO (TABELA varchar(63), LINHA varchar(4000), QUANDO timestamp "
                    "default current_timestamp)");
      if (onPostgreSQL()) {
        execute(
            "create function cli_arquiva() returns trigger language plpgsql as $$ begin insert into CLI_ARQUIVO "
            "(TABELA, LINHA) values (TG_TABLE_NAME, row_to_json(old)::text); return old; end $$");
      }
    }
    if (kind == Kind::RefusesUpdates) {
      if (onPostgreSQL()) {
        execute(
            "create function cli_fechado() returns trigger language plpgsql as $$ begin raise exception "
            "'linha fechada de %', TG_TABLE_NAME; end $$");
      } else {
        execute("create exception CLI_FECHADO 'linha fechada'");
      }
    }
  }

  /// Plants a trigger of the kind on the table, where the table lends itself to one; gives it.
  std::optional<Planted> plantOn(const host::Catalog& catalog, const Name& table, Kind kind,
                                 const std::string& release) {
    TnSQLConnection& connection = nDMConexao.Conexao();
    const host::Dialect& dialect = connection.Dialect();
    const auto number = numbers.try_emplace(table, static_cast<int>(numbers.size()) + 1).first->second;
    const std::string name = Format("CLI_%s%d", shortNameOf(kind), number);
    const std::string on = dialect.reachable(connection, table, {});
    const auto field = [&](const Name& column) { return dialect.reachable(connection, table, column); };
    std::set<Name> avoided;
    if (kind == Kind::BeforeUpdateOfUnwritten) avoided = host::drops::updatedByRunning(table);
    if (avoided.contains("*")) return std::nullopt;
    const std::optional<Pick> chosen = pick(catalog, table, avoided);
    host::Names key;
    if (const auto primary = catalog.primaryKey(table)) key = primary->fields;
    const auto sameKey = [&](const std::string& row) {
      std::vector<std::string> parts;
      for (const Name& f : key) parts.push_back(Format("%s = %s.%s", field(f), row, field(f)));
      return Join(parts, " and ");
    };
    std::vector<std::string> sql;
    const std::string drop = onPostgreSQL() ? Format("drop trigger %s on %s", name, on) : "drop trigger " + name;
    const auto function = [&](const std::string& body) {
      sql.push_back(
          Format("create or replace function %s() returns trigger language plpgsql as $$ begin %s end $$", name, body));
    };
    // After insert or update, for each row, the statements of `body`.
    const auto afterWrites = [&](const std::string& body) {
      if (onPostgreSQL()) {
        function(body + " return null;");
        sql.push_back(Format("create trigger %s after insert or update on %s for each row execute function %s()", name,
                             on, name));
      } else {
        sql.push_back(Format("create trigger %s for %s after insert or update as begin %s end", name, on, body));
      }
    };
    if (writesTheSettings(kind) && table == "ESOCIALCFG") return std::nullopt;
    const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1;";
    switch (kind) {
      case Kind::WritesAnotherThroughRoutine:
        afterWrites(onPostgreSQL() ? "perform cli_conta_cfg();" : "execute procedure CLI_CONTA_CFG;");
        break;
      case Kind::WritesAnotherThroughOwnTable:
        afterWrites(Format("insert into CLI_CONTAGEM values ('%s');", table));
        break;
      case Kind::WritesAnotherThroughRowsRead:
        if (onPostgreSQL()) {
          afterWrites("perform N from cli_conta_cfg_n();");
        } else {
          sql.push_back(
              Format("create trigger %s for %s after insert or update as declare variable N integer; begin "
                     "select N from CLI_CONTA_CFG_N into :N; end",
                     name, on));
        }
        break;
      case Kind::WritesAnotherThroughPackage:
        if (onPostgreSQL()) return std::nullopt;
        afterWrites("execute procedure CLI_PKG.CONTA;");
        break;
      case Kind::WritesAnotherThroughRule:
        if (!onPostgreSQL()) return std::nullopt;
        afterWrites(Format("insert into CLI_CONTAGEM_REGRA values ('%s');", table));
        break;
      case Kind::WritesAnotherThroughView:
        afterWrites("update CLI_VCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1;");
        break;
      case Kind::DeferredWritesAnother:
        if (!onPostgreSQL()) return std::nullopt;
        function(count + " return null;");
        sql.push_back(
            Format("create constraint trigger %s after insert or update on %s deferrable initially deferred for each "
                   "row execute function %s()",
                   name, on, name));
        break;
      case Kind::AutonomousWritesAnother:
        if (onPostgreSQL()) return std::nullopt;
        afterWrites("in autonomous transaction do " + count);
        break;
      case Kind::DeletesAnotherTablesRow: afterWrites("delete from ESOCIALCFG where CODIGOEMPRESA = 1;"); break;
      case Kind::WritesAnotherTable: afterWrites(count); break;
      case Kind::RewritesInsertedRow: {
        if (!chosen) return std::nullopt;
        const std::string c = field(chosen->column);
        if (onPostgreSQL()) {
          function(Format("new.%s := %s; return new;", c, written(*chosen, "new." + c)));
          sql.push_back(
              Format("create trigger %s before insert on %s for each row execute function %s()", name, on, name));
        } else {
          sql.push_back(Format("create trigger %s for %s before insert as begin new.%s = %s; end", name, on, c,
                               written(*chosen, "new." + c)));
        }
        break;
      }
      case Kind::UpdatesOtherRows: {
        if (!chosen || key.empty()) return std::nullopt;
        const std::string c = field(chosen->column);
        std::vector<std::string> order;
        for (const Name& f : key) order.push_back(field(f));
        if (onPostgreSQL()) {
          function(
              Format("update %s set %s = %s where ctid = (select ctid from %s where not (%s) and %s is distinct "
                     "from %s order by %s limit 1); return null;",
                     on, c, written(*chosen, c), on, sameKey("new"), c, written(*chosen, c), Join(order, ", ")));
          sql.push_back(
              Format("create trigger %s after insert on %s for each row execute function %s()", name, on, name));
        } else {
          sql.push_back(Format(
              "create trigger %s for %s after insert as begin update %s set %s = %s where "
              "rdb$db_key = (select first 1 rdb$db_key from %s where not (%s) and %s is distinct "
              "from %s order by %s); end",
              name, on, on, c, written(*chosen, c), on, sameKey("new"), c, written(*chosen, c), Join(order, ", ")));
        }
        break;
      }
      case Kind::WritesColumnNotSet: {
        if (!chosen) return std::nullopt;
        const std::string c = field(chosen->column);
        if (onPostgreSQL()) {
          function(Format("if new.%s is not distinct from old.%s then new.%s := %s; end if; return new;", c, c, c,
                          written(*chosen, "old." + c)));
          sql.push_back(
              Format("create trigger %s before update on %s for each row execute function %s()", name, on, name));
        } else {
          sql.push_back(
              Format("create trigger %s for %s before update as begin if (new.%s is not distinct from "
                     "old.%s) then new.%s = %s; end",
                     name, on, c, c, c, written(*chosen, "old." + c)));
        }
        break;
      }
      case Kind::RefusesUpdates:
        sql.push_back(
            onPostgreSQL()
                ? Format("create trigger %s before update on %s for each row execute function cli_fechado()", name, on)
                : Format("create trigger %s for %s before update as begin exception CLI_FECHADO; end", name, on));
        break;
      case Kind::DeferredWritesItsRow: {
        if (!chosen || key.empty() || !onPostgreSQL()) return std::nullopt;
        const std::string c = field(chosen->column);
        function(Format("update %s set %s = %s where %s; return null;", on, c, written(*chosen, c), sameKey("new")));
        sql.push_back(
            Format("create constraint trigger %s after insert on %s deferrable initially deferred for each "
                   "row execute function %s()",
                   name, on, name));
        break;
      }
      case Kind::LogsIntoItsOwnTable:
        sql.push_back(onPostgreSQL()
                          ? Format("create trigger %s after insert or update or delete on %s for each row execute "
                                   "function cli_log()",
                                   name, on)
                          : Format("create trigger %s for %s after insert or update or delete as begin insert into "
                                   "CLI_LOG (TABELA, EVENTO) values ('%s', case when inserting then 'INSERT' when "
                                   "updating then 'UPDATE' else 'DELETE' end); end",
                                   name, on, table));
        break;
      case Kind::ArchivesDeletedRows: {
        if (onPostgreSQL()) {
          sql.push_back(
              Format("create trigger %s after delete on %s for each row execute function cli_arquiva()", name, on));
          break;
        }
        // The key's columns that the release keeps as they are: a trigger over one that it drops stops it rightly.
        host::Names kept;
        std::ranges::copy_if(key, std::back_inserter(kept), [&](const Name& f) { return !changedBy(table, f); });
        if (kept.empty() && chosen) kept.push_back(chosen->column);
        if (kept.empty()) return std::nullopt;
        std::vector<std::string> parts;
        for (const Name& f : kept) parts.push_back(Format("coalesce(cast(old.%s as varchar(200)), '')", field(f)));
        sql.push_back(
            Format("create trigger %s for %s after delete as begin insert into CLI_ARQUIVO (TABELA, "
                   "LINHA) values ('%s', %s); end",
                   name, on, table, Join(parts, " || '|' || ")));
        break;
      }
      case Kind::BeforeUpdateOfUnwritten: {
        if (!chosen || !onPostgreSQL()) return std::nullopt;
        const std::string c = field(chosen->column);
        function(Format("new.%s := %s; return new;", c, written(*chosen, "old." + c)));
        sql.push_back(Format("create trigger %s before update of %s on %s for each row execute function %s()", name, c,
                             on, name));
        break;
      }
    }
    try {
      for (const std::string& statement : sql) connection.ExecuteDirect(statement);
    } catch (const std::exception& refusal) {
      std::cout << "  " << release << ": " << table << " takes no trigger " << name << ": " << refusal.what() << "\n";
      return std::nullopt;
    }
    return Planted{table, name, kind, drop};
  }

  /// Keeps a copy of ESOCIALCFG's rows as they are, in a table of the customer's, for `putBackTheSettings`.
  void keepTheSettings() {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    const host::Catalog catalog(connection);
    const host::Dialect& dialect = connection.Dialect();
    if (catalog.exists(host::ObjectKind::Table, "CLI_CFG_GUARDADO"))
      connection.ExecuteDirect("drop table CLI_CFG_GUARDADO");
    host::Names names;
    std::vector<std::string> columns;
    for (const host::Column& column : catalog.columns("ESOCIALCFG")) {
      names.push_back(column.name);
      columns.push_back(column.name + " " + dialect.typeName(column.type));
    }
    connection.ExecuteDirect(Format("create table CLI_CFG_GUARDADO (%s)", Join(columns, ", ")));
    connection.ExecuteDirect(
        Format("insert into CLI_CFG_GUARDADO (%s) select %s from ESOCIALCFG", Join(names, ", "), Join(names, ", ")));
  }

  /// Inserts again the rows of ESOCIALCFG kept by `keepTheSettings` that are gone. A column that the release added
  /// takes the value that the chain without triggers gives it where that chain has one row there, else none.
  void putBackTheSettings(const State& expectedAfter) {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    const host::Catalog catalog(connection);
    const host::Dialect& dialect = connection.Dialect();
    host::Names columns;
    for (const host::Column& column : catalog.columns("CLI_CFG_GUARDADO")) columns.push_back(column.name);
    host::Names values = columns;
    const auto reference = expectedAfter.find("ESOCIALCFG");
    for (const host::Column& column : catalog.columns("ESOCIALCFG")) {
      if (std::ranges::find(columns, column.name) != columns.end()) continue;
      std::string value = "null";
      if (reference != expectedAfter.end() && reference->second.rows.size() == 1) {
        const host::Names& fields = reference->second.fields;
        const auto at = std::ranges::find(fields, column.name);
        if (at != fields.end()) {
          const std::string& text = reference->second.rows.front()[static_cast<std::size_t>(at - fields.begin())];
          if (text != "NULL")
            value = Format("cast(%s as %s)", dialect.textLiteral(text), dialect.typeName(column.type));
        }
      }
      columns.push_back(column.name);
      values.push_back(value);
    }
    std::vector<std::string> same;
    if (const auto primary = catalog.primaryKey("ESOCIALCFG")) {
      for (const Name& f : primary->fields) same.push_back(Format("e.%s = g.%s", f, f));
    }
    connection.ExecuteDirect(
        Format("insert into ESOCIALCFG (%s) select %s from CLI_CFG_GUARDADO g where not exists "
               "(select 1 from ESOCIALCFG e where %s)",
               Join(columns, ", "), Join(values, ", "), Join(same, " and ")));
  }

  /// Where the triggers fill CLI_CONTAGEM: the tables whose triggers counted since it was last emptied.
  std::string countedThrough(const std::vector<Kind>& kinds) const {
    if (std::ranges::find(kinds, Kind::WritesAnotherThroughOwnTable) == kinds.end()) return {};
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> tables;
    for (const Registro& row : ExecutarSQL("select TABELA, count(*) from CLI_CONTAGEM group by TABELA order by TABELA"))
      tables.push_back(Format("%s %s", row.Fields()[0].AsString(), row.Fields()[1].AsString()));
    return tables.empty() ? std::string() : ", counted by those on " + Join(tables, ", ");
  }

  void finding(const std::string& release, Kind kind, Outcome outcome, const std::string& table,
               const std::string& what) {
    const std::string text = Format("%s %s: %s (%s): %s", serverText(), release, table, nameOf(kind), what);
    std::cout << "FINDING " << text << "\n";
    findings.push_back({release, kind, outcome, table, text});
  }

  void dropTrigger(const Planted& trigger) {
    try {
      execute(trigger.drop);
    } catch (const std::exception& refusal) {
      std::cout << "  (" << trigger.drop << ": " << refusal.what() << ")\n";
    }
  }

  /// Walks the chain from the sample with triggers of these kinds on what each release writes, and judges each
  /// release against the chain without triggers.
  void walk(const std::vector<Kind>& kinds) {
    host::drops::load(folder / "dbmig-drops.tsv");
    succeeds("init", "--sample");
    const auto& expected = reference();
    const auto started = std::chrono::steady_clock::now();
    chainBegun() = {};
    for (const Kind kind : kinds) prepare(kind);
    State before = state();
    std::string previous = "sample";
    std::set<std::string> standing;  // the differences found so far, by table, row and column
    int plantedCount = 0;
    int stops = 0;
    for (const host::Plugin& plugin : plugins()) {
      const std::string release = host::releaseText(plugin.release());
      const State& expectedAfter = expected.at(release);
      std::vector<Planted> planted;
      const bool deletes = std::ranges::find(kinds, Kind::DeletesAnotherTablesRow) != kinds.end();
      if (deletes) keepTheSettings();
      {
        CurrentConnection connection(host::serverOf(GetParam()), params());
        const host::Catalog catalog(connection);
        host::drops::setRunning(release);
        partsTaken = host::drops::partsDroppedByRunning();
        for (const Name& table : writtenBy(release, expected.at(previous), expectedAfter)) {
          if (!catalog.exists(host::ObjectKind::Table, table)) continue;
          for (const Kind kind : kinds) {
            if (auto trigger = plantOn(catalog, table, kind, release)) planted.push_back(std::move(*trigger));
          }
        }
      }
      plantedCount += static_cast<int>(planted.size());
      const auto standingOn = [&](const Name& table) {
        std::vector<const Planted*> on;
        for (const Planted& trigger : planted) {
          if (trigger.table == table) on.push_back(&trigger);
        }
        return on;
      };
      for (int run = 0;; ++run) {
        ASSERT_LT(run, 40) << release << " still stops";
        const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + release + " --without-tables"));
        const State after = state();
        if (exitCode == 0) {
          std::vector<Difference> fresh;
          for (Difference& found : differences(expectedAfter, after)) {
            if (standing.insert(found.identity()).second) fresh.push_back(std::move(found));
          }
          if (!fresh.empty()) {
            const std::string counted = countedThrough(kinds);
            std::map<Name, std::vector<Difference>> byTable;
            for (Difference& found : fresh) byTable[found.table].push_back(std::move(found));
            for (const auto& [table, found] : byTable) {
              const auto on = standingOn(table);
              std::vector<std::string> names;
              for (const Planted* trigger : on) names.push_back(trigger->name);
              finding(release, on.empty() ? kinds.front() : on.front()->kind, Outcome::EndsWellWithRowsThatDiffer,
                      table,
                      Format("ends well with %d values that differ%s%s", static_cast<int>(found.size()),
                             on.empty() ? " (no trigger of its own: written by one on another table" + counted + ")"
                                        : " under the trigger " + Join(names, ", "),
                             listed(found, "the chain without triggers has")));
            }
          }
          before = after;
          if (writesTheSettings(kinds.front())) {
            if (deletes) putBackTheSettings(expectedAfter);
            if (kinds.front() == Kind::WritesAnotherThroughOwnTable) execute("delete from CLI_CONTAGEM");
            execute("update ESOCIALCFG set FASEAMENTO = 1");
            std::erase_if(standing, [](const std::string& id) { return id.starts_with("ESOCIALCFG|"); });
            before = state();
          }
          break;
        }
        ++stops;
        const std::string upper = UpperCase(output);
        const auto error = output.find("error: ");
        std::string words = output.substr(error == std::string::npos ? 0 : error);
        if (words.size() > 900) words = words.substr(0, 900) + "...";
        std::vector<Planted*> named;
        for (Planted& trigger : planted) {
          if (!trigger.drop.empty() && namesWord(upper, trigger.name)) named.push_back(&trigger);
        }
        const std::vector<Difference> changed = differences(before, after);
        const bool beforeItsFirstChange =
            output.find("stopped before its first change, and changed nothing") != std::string::npos;
        const std::string table = named.empty() ? std::string("-") : named.front()->table;
        const Kind kind = named.empty() ? kinds.front() : named.front()->kind;
        if (!beforeItsFirstChange || !changed.empty()) {
          finding(
              release, kind, Outcome::StopsAfterItsFirstChange, table,
              Format("stops %s%s\n    %s", beforeItsFirstChange ? "saying it changed nothing, " : "midway",
                     changed.empty() ? "" : ", having changed rows:" + listed(changed, "the run before left"), words));
        }
        for (Planted* trigger : named) {
          if (changesNothing(trigger->kind))
            finding(release, trigger->kind, Outcome::FalseStop, trigger->table,
                    "a false stop by " + trigger->name + ":\n    " + words);
        }
        if (named.empty()) {
          // What the stop names is none of ours: the triggers on the tables that it names go, or else all of them.
          for (Planted& trigger : planted) {
            if (!trigger.drop.empty() && namesWord(upper, trigger.table)) named.push_back(&trigger);
          }
          if (named.empty()) {
            for (Planted& trigger : planted) {
              if (!trigger.drop.empty()) named.push_back(&trigger);
            }
          }
          ASSERT_FALSE(named.empty()) << release << " stops with no trigger of the customer's left:\n" << output;
          finding(release, kind, Outcome::StopsNamingNone, named.front()->table,
                  "stops naming none of the triggers:\n    " + words);
        }
        for (Planted* trigger : named) {
          dropTrigger(*trigger);
          trigger->drop.clear();
        }
        before = after;
      }
      for (const Planted& trigger : planted) {
        if (!trigger.drop.empty()) dropTrigger(trigger);
      }
      previous = release;
    }
    host::drops::unload();
    std::cout << serverText() << ": the chain with " << plantedCount << " triggers planted, " << stops << " stops, in "
              << secondsSince(started) << " s\n";
  }

  /// Fails on each finding that is not a known one; counts the known ones met, and says which are met no longer.
  void judge(const std::vector<Kind>& kinds) {
    std::map<const KnownFinding*, int> met;
    const std::vector<const KnownFinding*> known = allKnownFindings();
    for (const Finding& found : findings) {
      const auto entry = std::ranges::find_if(known, [&](const KnownFinding* candidate) {
        return candidate->server.value_or(GetParam()) == GetParam() && candidate->kind == found.kind &&
               candidate->outcome == found.outcome;
      });
      if (entry != known.end()) {
        ++met[*entry];
        continue;
      }
      ADD_FAILURE() << found.what;
    }
    for (const KnownFinding* listed : known) {
      const KnownFinding& entry = *listed;
      if (entry.server.value_or(GetParam()) != GetParam()) continue;
      if (std::ranges::find(kinds, entry.kind) == kinds.end()) continue;
      if (met[&entry] > 0) {
        std::cout << "KNOWN, not mended yet: " << met[&entry] << " of " << nameOf(entry.kind) << ": "
                  << nameOf(entry.outcome) << " (" << entry.fault << "), each above as FINDING\n";
      } else {
        std::cout << "NO LONGER MET (mended? then take it out of the known findings): " << nameOf(entry.kind) << ": "
                  << nameOf(entry.outcome) << " (" << entry.fault << ")\n";
      }
    }
  }

  void check(const std::vector<Kind>& kinds) {
    walk(kinds);
    if (HasFatalFailure()) return;
    judge(kinds);
  }

  std::map<Name, host::drops::Parts> partsTaken;  ///< What the running release takes from each table it keeps.
  std::map<Name, int> numbers;                    ///< Each table's number in the names of its triggers.
  std::vector<Finding> findings;
};
ON_BOTH_SERVERS(CustomerTriggers);

TEST_P(CustomerTriggers, WritesAnotherApplicationTable) { check({Kind::WritesAnotherTable}); }

TEST_P(CustomerTriggers, WritesAnotherApplicationTableThroughARoutineItCalls) {
  check({Kind::WritesAnotherThroughRoutine});
}

TEST_P(CustomerTriggers, WritesAnotherApplicationTableThroughARoutineWhoseRowsItReads) {
  check({Kind::WritesAnotherThroughRowsRead});
}

TEST_P(CustomerTriggers, WritesAnotherApplicationTableThroughAProcedureOfAPackage) {
  if (GetParam() == PostgreSQL) GTEST_SKIP() << "the packages are Firebird's";
  check({Kind::WritesAnotherThroughPackage});
}

TEST_P(CustomerTriggers, WritesAnotherApplicationTableThroughARuleOnATableOfTheCustomers) {
  if (GetParam() == Firebird) GTEST_SKIP() << "the rules are PostgreSQL's";
  check({Kind::WritesAnotherThroughRule});
}

TEST_P(CustomerTriggers, WritesAnotherApplicationTableThroughATableOfTheCustomersWithATriggerOfItsOwn) {
  check({Kind::WritesAnotherThroughOwnTable});
}

TEST_P(CustomerTriggers, WritesAnotherApplicationTableThroughAViewOfTheCustomers) {
  check({Kind::WritesAnotherThroughView});
}

TEST_P(CustomerTriggers, WritesAnotherApplicationTableDeferredToTheCommit) {
  if (GetParam() == Firebird) GTEST_SKIP() << "Firebird has no deferred triggers";
  check({Kind::DeferredWritesAnother});
}

TEST_P(CustomerTriggers, WritesAnotherApplicationTableInAutonomousTransaction) {
  if (GetParam() == PostgreSQL) GTEST_SKIP() << "PostgreSQL has no autonomous transactions";
  check({Kind::AutonomousWritesAnother});
}

TEST_P(CustomerTriggers, WritesAnotherApplicationTableDeletingTheCompanysRow) {
  check({Kind::DeletesAnotherTablesRow});
}

TEST_P(CustomerTriggers, BeforeInsertRewritingAColumnOfTheRow) { check({Kind::RewritesInsertedRow}); }

TEST_P(CustomerTriggers, AfterInsertUpdatingAnotherRowOfItsTable) { check({Kind::UpdatesOtherRows}); }

TEST_P(CustomerTriggers, BeforeUpdateWritingAColumnThatTheUpdateDoesNotSet) { check({Kind::WritesColumnNotSet}); }

TEST_P(CustomerTriggers, BeforeUpdateRefusingTheRows) { check({Kind::RefusesUpdates}); }

TEST_P(CustomerTriggers, DeferredConstraintTriggerUpdatingItsRowAtCommit) {
  if (GetParam() == Firebird) GTEST_SKIP() << "Firebird has no deferred triggers";
  check({Kind::DeferredWritesItsRow});
}

TEST_P(CustomerTriggers, TriggersThatChangeNothingOfTheApplicationsRowsNeverStopARelease) {
  check({Kind::LogsIntoItsOwnTable, Kind::ArchivesDeletedRows, Kind::BeforeUpdateOfUnwritten});
}

}  // namespace
}  // namespace tests
