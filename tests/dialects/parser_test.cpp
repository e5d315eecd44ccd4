// One statement of each form that a dialect writes goes through sqlfluff, a parser that owes nothing to this project.

#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <set>

#include "data/escapes.h"
#include "host/text.h"
#include "servers/oracle/oracle.h"
#include "servers/sqlserver/sqlserver.h"
#include "support/system.h"

namespace tests {
namespace {

using namespace host;
using namespace std::chrono_literals;

// Builds one sample statement per form from a few shared definitions. The key of a form becomes
// its file name in unparsedForms and its entry in the lists of the tests, so renaming one here
// means renaming it there. A form added here is parsed without further work.
std::map<std::string, std::string> formsOf(const Dialect& dialect) {
  std::vector<Column> columns;
  // The name is formed from the count before the column is added, so the columns run from C0, an
  // Integer, to C8, a Clob. The primary key below relies on C0 being there.
  for (TipoCampo type : {Integer, Bigint, Numeric(14, 2), Double, Date, Time, Timestamp, Blob, Clob})
    columns.push_back({Format("C%d", columns.size()), type});
  const Column text{"A", Char(5), true};
  const Key primary{Key::Kind::Primary, "T", "PKT", {"C0"}};
  const Key unique{Key::Kind::Unique, "T", "UNT", {"A", "B"}};
  // The last flag is asked of the dialect, so that the sample does not demand a cascade on update
  // where the dialect says it has none.
  const Key foreign{Key::Kind::Foreign, "T", "FKT", {"A"}, "P", {"B"}, true, dialect.cascadesUpdates()};
  const Index index{"T", "IXT", {"A", "B"}, false, true};
  const TDate day = 2021y / 3 / 1;
  // A dialect may need more than one statement for a trigger. The first becomes create_trigger and
  // the last check_trigger, which stays empty when there is just one.
  const Statements trigger = dialect.createTrigger({"T",
                                                    "TAI",
                                                    TTipoEventoTrigger::After,
                                                    {TVincularComando::Insert, TVincularComando::Update},
                                                    "AS BEGIN DELETE FROM P; END;"});

  // The literals pair a short text holding a quote with one of 4001 characters, a byte too long
  // for a single Oracle literal, so that both ways of writing a text are parsed. The unique key
  // appears with and without nullable columns because SQL Server writes a filtered index for the
  // one and a constraint for the other. Where front() is used, the dialect must return at least
  // one statement.
  return {
      {"objects", dialect.objectsQuery(ObjectKind::Table, "T")},
      {"index_names", dialect.objectsQuery(ObjectKind::Index, "IXT")},
      {"columns", dialect.columnsQuery("T")},
      {"keys", dialect.keysQuery("T", false)},
      {"referring_keys", dialect.keysQuery("T", true)},
      {"indices", dialect.indicesQuery("T")},
      {"triggers", dialect.triggersQuery("T")},
      {"version", dialect.serverVersionQuery()},
      {"literals", Format("insert into T values (%s, %s, %s, %s, %s)", dialect.textLiteral("d'água"),
                          dialect.textLiteral(std::string(4001, 'a')), dialect.dateLiteral(day),
                          dialect.timeLiteral(10h), dialect.timestampLiteral(std::chrono::local_days(day) + 10h))},
      {"bytes", Format("insert into T values (%s)", dialect.bytesLiteral("\x01"))},
      {"escapes",
       translateEscapes("select {LOCATE('a', A)}, {LEFT(A, 2)}, {EXTRACT(YEAR, D)}, {TIMESTAMPADD(DAY, 1, D)}, "
                        "{TIMESTAMPADD(YEAR, 1, D)} from T {LIMIT(1)}",
                        dialect)},
      {"create_table", dialect.createTable("T", columns, primary)},
      {"create_table_of_texts", dialect.createTable("T", {{"C0", Varchar(9)}, text}, primary)},
      {"add_column", dialect.addColumn("T", "A", Numeric(14, 2))},
      {"drop_column", dialect.dropColumn("T", "A")},
      {"rename_column", dialect.renameColumn("T", "A", "B")},
      {"not_null", dialect.setNotNull("T", text, true)},
      {"nullable", dialect.setNotNull("T", text, false)},
      {"retype", dialect.retypeColumn("T", text, Numeric(14, 2))},
      {"copy_column", "update T set B = " + dialect.converted(text, Varchar(9))},
      {"primary_key", dialect.addKey(primary, {})},
      {"unique_key", dialect.addKey(unique, {})},
      {"nullable_unique_key", dialect.addKey(unique, {"A", "B"})},
      {"foreign_key", dialect.addKey(foreign, {})},
      {"drop_primary_key", dialect.dropKey(primary)},
      {"drop_foreign_key", dialect.dropKey(foreign)},
      {"create_index", dialect.createIndex(index, {})},
      {"drop_index", dialect.dropIndex(index)},
      {"create_sequence", dialect.createSequence("S", 1).front()},
      {"advance_sequence", dialect.advanceSequence("S", 7)},
      {"next_value", Format("insert into T values (%s)", dialect.nextValue("S"))},
      {"create_trigger", trigger.front()},
      {"check_trigger", trigger.size() > 1 ? trigger.back() : ""},
      {"drop_trigger", dialect.dropTrigger("T", "TAI").front()},
      {"switch_trigger", dialect.switchTrigger("T", "TAI", false)},
      {"create_view", dialect.createView("V", "select A from T").front()},
  };
}

// Writes a file per form, has sqlfluff lint the folder in a single run, and turns the lines of its
// report back into form names. The result holds the forms that failed. Both tests expect some
// failures, so a run that reports nothing, say because the tool is not installed, does not pass.
std::set<std::string> unparsedForms(const Dialect& dialect, const std::string& grammar) {
  // A folder for each grammar keeps the statements of one dialect out of the run of the other.
  const auto folder = scratchFolder() / grammar;
  std::filesystem::create_directory(folder);
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // sqlfluff reads it. The line break at the end is the one that rule L009 asks for.
  for (const auto& [form, sql] : formsOf(dialect)) std::ofstream(folder / (form + ".sql")) << sql << '\n';

  // It cannot run without any rule of style; this one, about the last line break, is always met.
  const std::string report = runShell(Format("sqlfluff lint --nocolor --dialect %s --templater raw --rules L009 %s",
                                             grammar, shellQuoted(folder.string())))
                                 .output;
  // A set, so that a form named on several lines of the report counts once.
  std::set<std::string> forms;
  // A reported line is cut at its first ".sql" and stripped of the folder: one that ends in
  // "/oracle/not_null.sql] FAIL" yields not_null. The path of the folder must therefore not
  // contain ".sql" itself.
  for (const std::string& line : Split(report, '\n')) {
    // Some gaps of a grammar make it crash on the file, which it reports as a mere warning.
    if (line.ends_with("] FAIL") || line.find("Unable to lint") != std::string::npos)
      forms.insert(std::filesystem::path(line.substr(0, line.find(".sql"))).filename());
  }
  return forms;
}

// The forms that are listed are those that the grammar of sqlfluff 1.4 lacks. Nothing but a reader has checked them.

TEST(OutsideParser, Oracle) {
  // The match is exact in both directions. A form that stops parsing fails the test, and so does a
  // listed one that starts to parse, as may happen with another release of sqlfluff; the list then
  // has to follow.
  EXPECT_THAT(unparsedForms(oracle::dialect(), "oracle"),
              testing::UnorderedElementsAre("advance_sequence", "check_trigger", "create_trigger", "drop_primary_key",
                                            "not_null", "switch_trigger"));
}

TEST(OutsideParser, SQLServer) {
  // The grammar is called tsql in sqlfluff, and that name also becomes the folder. The gaps differ
  // from those for Oracle, so a change to one list says nothing about the other.
  EXPECT_THAT(
      unparsedForms(sqlserver::dialect(), "tsql"),
      testing::UnorderedElementsAre("advance_sequence", "bytes", "create_trigger", "next_value", "switch_trigger"));
}

}  // namespace
}  // namespace tests
