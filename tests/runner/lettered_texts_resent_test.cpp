// A customer's view whose texts are of a kind that a letter opens (Firebird's q'{...}'), which a release sends again
// as the customer wrote it once it widened a column that the view reads.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class LetteredTextsResent : public CustomersTriggersFixture {};

INSTANTIATE_TEST_SUITE_P(, LetteredTextsResent, testing::Values(TTipoCon::Firebird), tests::serverName);

// On Firebird the customer's view over the entries' history, which 22.2.0 widens, writes two of its texts as q''
// texts, each holding a quote between braces. The release widens the column with the view kept as the customer wrote
// it. (22.2.0 once failed midway, exit 1, at the widening of LCTOFISSAI.COMPLHIST: "malformed escape function in: alter
// view ...": the runner's reading of escape functions in braces took the quote within the first text for its close,
// and the brace after it for an escape; a run again failed the same way.)
TEST_P(LetteredTextsResent, AViewWithTextsOfTheirOwnQuoteOverAColumnThatAReleaseWidensIsKept) {
  startAt("22.1.1");
  const fs::path script = fs::temp_directory_path() / "cli_historicos.sql";
  std::ofstream(script) << "CREATE VIEW CLI_HISTORICOS AS SELECT COMPLHIST, q'{'}' AS ASPA, q'{'}' AS OUTRA FROM "
                           "LCTOFISSAI;\ncommit;\n";
  const auto [made, said] =
      runShell(Format("isql-fb -q -user SYSDBA -i %s %s", shellQuoted(script.string()), shellQuoted(database->file())));
  ASSERT_EQ(made, 0) << said;
  const std::string source =
      "select cast(RDB$VIEW_SOURCE as varchar(200)) from RDB$RELATIONS where RDB$RELATION_NAME = 'CLI_HISTORICOS'";
  const std::vector<std::string> before = rows(source);
  const std::string output = succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(release(), "22.2.0") << ending(output);
  EXPECT_EQ(rows(source), before) << ending(output);
  EXPECT_EQ(query("select count(*) from CLI_HISTORICOS where ASPA = '''' and OUTRA = ''''"),
            query("select count(*) from LCTOFISSAI"));
}

}  // namespace
}  // namespace tests
