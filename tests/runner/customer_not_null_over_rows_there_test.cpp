// A column of the customer's that takes no null and has no default, on a table that a release inserts rows into, where
// the database already holds the rows that the release writes there: the release writes nothing there and goes
// through, or, where it would still write a row, stops before its first change naming the column.

#include <cstdlib>
#include <map>
#include <set>

#include "runner/customer_objects_fixture.h"
#include "support/chain.h"

namespace tests {
namespace {

using host::Column;
using host::contains;
using host::Name;
using host::Names;
using testing::HasSubstr;

class CustomersNotNullOverRowsThere : public CustomerObjectsFixture {
 protected:
  using Keyed = std::map<std::string, std::vector<Variant>>;

  /// The rows of `table` by the values of `key`, each with the values of `columns`.
  static Keyed rowsOf(TnSQLConnection& connection, const Name& table, const Names& key, const Names& columns) {
    Keyed rows;
    for (const auto& row : connection.Query(Format("select %s from %s", Join(columns, ", "), table))) {
      std::vector<std::string> keyText;
      for (const Name& field : key) {
        const auto at = static_cast<std::size_t>(std::ranges::find(columns, field) - columns.begin());
        keyText.push_back(row.Fields()[at].AsString());
      }
      rows.emplace(Join(keyText, "|"), row.Fields());
    }
    return rows;
  }

  /// Into `before` (a database at the release before), the rows that the release wrote into the tables that were
  /// there, as `after` holds them: the tables into which it inserted.
  static Names releasesRowsCopied(const ScratchDatabase& before, const ScratchDatabase& after) {
    CurrentConnection from(host::serverOf(after.kind()), after.params());
    CurrentConnection into(host::serverOf(before.kind()), before.params());
    const host::Catalog was(into);
    const host::Catalog is(from);
    std::vector<std::string> inserts;
    Names tables;
    for (const Name& table : was.all(host::ObjectKind::Table)) {
      if (table.starts_with("DBMIG_") || !is.exists(host::ObjectKind::Table, table)) continue;
      const auto key = was.primaryKey(table);
      if (!key) continue;
      Names columns;
      const auto now = is.columns(table);
      for (const Column& column : was.columns(table)) {
        if (column.type.type != TFieldType::Blob && host::findNamed(now, column.name)) columns.push_back(column.name);
      }
      if (!std::ranges::all_of(key->fields, [&](const Name& field) { return contains(columns, field); })) continue;
      const Keyed old = rowsOf(into, table, key->fields, columns);
      bool added = false;
      for (const auto& [keyText, values] : rowsOf(from, table, key->fields, columns)) {
        if (old.contains(keyText)) continue;
        std::vector<std::string> literals;
        // The literals are those of the server that the rows go to.
        nDMConexao = TnDMConexao(&into);
        for (const Variant& value : values) literals.push_back(ValorParaSQL(value));
        inserts.push_back(Format("insert into %s (%s) values (%s)", table, Join(columns, ", "), Join(literals, ", ")));
        added = true;
      }
      if (added) tables.push_back(table);
    }
    // A row may refer to another of the release's: those refused go in again after the others.
    for (int round = 0; round < 4 && !inserts.empty(); ++round) {
      std::vector<std::string> refused;
      for (const std::string& sql : inserts) {
        try {
          into.ExecuteDirect(sql);
        } catch (const std::exception&) {
          refused.push_back(sql);
        }
      }
      inserts = std::move(refused);
    }
    for (const std::string& sql : inserts) ADD_FAILURE() << "not copied: " << sql;
    return tables;
  }

  std::string count(const Name& table) const { return query(Format("select count(*) from %s", table)); }

  /// Every row of `table`; not which tables there are, which the release changes.
  std::vector<std::string> tableRows(const Name& table) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> rows = dump({table});
    std::erase_if(rows, [](const std::string& line) { return line.ends_with(" exists"); });
    return rows;
  }

  /// The test's database at `previous` with the rows that `release` writes into the tables that are there already,
  /// copied from a database that it upgraded: the tables that it wrote into.
  Names atWithTheReleasesRows(const std::string& previous, const std::string& release) {
    succeeds("init", "--sample");
    if (previous != "21.2.1") succeeds("upgrade", "--to " + previous + " --without-tables");
    std::unique_ptr<ScratchDatabase> before = database->copy();
    succeeds("upgrade", "--to " + release + " --without-tables");
    Names tables = releasesRowsCopied(*before, *database);
    std::swap(database, before);
    return tables;
  }

  /// A column of the customer's on `table`, CLI_OBS, that every row holds and that has no default.
  void aColumnThatEveryRowHolds(const Name& table) const {
    execute(Format("alter table %s add CLI_OBS varchar(20) default 'x' not null", table));
    if (onFirebird()) execute(Format("update %s set CLI_OBS = 'x'", table));
    execute(Format("alter table %s alter column CLI_OBS drop default", table));
  }
};

ON_BOTH_SERVERS(CustomersNotNullOverRowsThere);

// A release over the rows that it writes already there, with a column of the customer's on the table: where it looks
// for each of its rows before it inserts it (its taxes by their code in the group; the new keys of a catalogue each
// under its own), it writes none and goes through, the customer's rows as they were. Where it sends its inserts all the
// same, tolerating the key that refuses them (the server refuses the missing value first), or where a row of the
// release is not there, it stops before its first change naming the column; given a default, the column lets it
// through, and it writes the rows that were missing (those that it keeps).
TEST_P(CustomersNotNullOverRowsThere, AReleaseOverItsOwnRowsGoesThroughWhereItWritesNone) {
  struct Case {
    const char* previous;
    const char* release;
    const char* table;
    /// Deleted from the rows copied, a row that the release then writes; empty for none.
    const char* missing;
    bool through;
    /// The rows that it writes once the column has a default.
    int written;
    /// What the stop says of a row that the release sends though the table holds its key; empty for none.
    const char* sentAllTheSame = "";
  };
  const std::vector<Case> cases = {
      {"22.7.1", "22.8.0", "IMPOSTO", "", true, 0},
      {"22.7.1", "22.8.0", "IMPOSTO", "CODIGOIMPOSTO = 1420 and CODIGOGRUPOIMPOSTO = '2.24'", false, 1},
      {"21.9.0", "21.9.1", "CAMPOVERSAOISS", "", false, 0, "also a row whose key CAMPOVERSAOISS holds already"},
      {"22.7.1", "22.8.0", "NFSELAYOUTTAG", "", false, 0, "also a row whose key NFSELAYOUTTAG holds already"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(Format("%s %s %s", one.release, one.table, one.missing));
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    atWithTheReleasesRows(one.previous, one.release);
    if (*one.missing != 0) execute(Format("delete from %s where %s", one.table, one.missing));
    aColumnThatEveryRowHolds(one.table);
    const std::vector<std::string> before = tableRows(one.table);
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", one.release)));
    if (one.through) {
      EXPECT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(release(), one.release);
      EXPECT_EQ(difference(before, tableRows(one.table)), "") << ending(output);
      continue;
    }
    EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", one.release))) << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("the column %s.CLI_OBS is the customer's", one.table))) << ending(output);
    EXPECT_THAT(output, HasSubstr(one.sentAllTheSame)) << ending(output);
    EXPECT_EQ(release(), one.previous);
    EXPECT_EQ(difference(before, tableRows(one.table)), "") << ending(output);
    execute(Format("alter table %s alter column CLI_OBS set default 'novo'", one.table));
    succeeds("upgrade", Format("--to %s --without-tables", one.release));
    EXPECT_EQ(query(Format("select count(*) from %s where CLI_OBS = 'novo'", one.table)), std::to_string(one.written));
  }
}

// Every release, over the rows that it writes already there (copied from the sample after it) and a column of the
// customer's on each table that it wrote into. Listed: which releases stop naming which tables, and which of those
// tables the release wrote into when let through.
TEST_P(CustomersNotNullOverRowsThere, DISABLED_EveryReleaseOverItsOwnRows) {
  const char* from = std::getenv("DBMIG_SURVEY_FROM");
  const char* to = std::getenv("DBMIG_SURVEY_TO");
  const std::string first = from != nullptr ? from : "21.3.0";
  const std::string last = to != nullptr ? to : "23.3.0";
  std::string previous = "21.2.1";
  bool started = false;
  for (const host::Plugin& plugin : plugins()) {
    const std::string release = host::releaseText(plugin.release());
    if (plugin.release() < host::parseRelease(first)) {
      previous = release;
      continue;
    }
    if (plugin.release() > host::parseRelease(last)) break;
    if (!std::exchange(started, true)) {
      succeeds("init", "--sample");
      if (previous != "21.2.1") succeeds("upgrade", "--to " + previous + " --without-tables");
    }
    std::cout << "SURVEY-AT " << release << std::endl;
    std::unique_ptr<ScratchDatabase> before = database->copy();
    succeeds("upgrade", "--to " + release + " --without-tables");
    std::unique_ptr<ScratchDatabase> trial = before->copy();
    const Names tables = releasesRowsCopied(*trial, *database);
    std::swap(database, trial);
    for (const Name& table : tables) aColumnThatEveryRowHolds(table);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + release + " --without-tables"));
    std::vector<std::string> named;
    for (const Name& table : tables) {
      if (output.find(Format("the column %s.CLI_OBS is the customer's", table)) != std::string::npos)
        named.push_back(table);
    }
    std::vector<std::string> written;
    if (exitCode != 0) {
      std::map<Name, std::string> counts;
      for (const Name& table : tables) {
        execute(onFirebird() ? Format("alter table %s alter CLI_OBS drop not null", table)
                             : Format("alter table %s alter column CLI_OBS drop not null", table));
        counts[table] = count(table);
      }
      const auto [again, through] = runShell(commandLine("upgrade", "--to " + release + " --without-tables"));
      for (const Name& table : tables) {
        if (query(Format("select count(*) from %s where CLI_OBS is null", table)) != "0") written.push_back(table);
      }
      if (again != 0) written.push_back("(failed: " + ending(through) + ")");
    }
    std::cout << "SURVEY " << (onFirebird() ? "firebird" : "postgresql") << " " << release << " exit " << exitCode
              << " tables " << Join(tables, ",") << " stopped on " << Join(named, ",") << " written "
              << Join(written, ",") << "\n";
    if (exitCode != 0 && named.empty()) std::cout << "SURVEY-OTHER " << release << " " << ending(output) << "\n";
    std::swap(database, trial);
    previous = release;
  }
}

}  // namespace
}  // namespace tests
