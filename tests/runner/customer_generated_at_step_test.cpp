// A column that the customer made generated from another that a release sets at its step, where the rows that the
// step updates are known only there: the step fails and is undone, and the failure names the column, the rows and
// the statement that lets the release through.

#include <regex>
#include <string>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class CustomerGeneratedAtStep : public CustomersTriggersFixture {};

// Firebird works out a computed column as it is read, never as the row is written.
INSTANTIATE_TEST_SUITE_P(, CustomerGeneratedAtStep, testing::Values(TTipoCon::PostgreSQL), serverName);

// 21.12.1 gives every configuration of the automated Simples Nacional the execution stages '2;3'. The customer made a
// column generated from the stages that divides by their length less 3, which cannot be worked out from the release's
// value. The release fails at the step naming the column, the configuration and the statement to run; the step is
// undone, and once the column is made plain the release goes through with the stages written and the column keeping
// the value that it held.
TEST_P(CustomerGeneratedAtStep, AColumnThatCannotBeWorkedOutFromTheStepsValuesIsNamedWithItsRows) {
  startAt("21.12.0");
  execute(
      "insert into CFGAUTOSNACIONAL (CODIGOCONFIGAUTOSNACIONAL, DESCRICAOCFGAUTOSNACIONAL, ETAPASEXECUCAO) values (7, "
      "'Mensal', '1')");
  execute(
      "alter table CFGAUTOSNACIONAL add CLI_FATOR numeric generated always as (100 / (char_length(ETAPASEXECUCAO) - "
      "3)) stored");
  const auto [code, output] = runShell(commandLine("upgrade", "--to 21.12.1 --without-tables"));
  ASSERT_NE(code, 0) << ending(output);
  EXPECT_NE(release(), "21.12.1");
  for (const char* named : {"CFGAUTOSNACIONAL.CLI_FATOR", "CODIGOCONFIGAUTOSNACIONAL = 7"})
    EXPECT_THAT(output, testing::HasSubstr(named)) << ending(output);
  EXPECT_EQ(rows("select CODIGOCONFIGAUTOSNACIONAL, ETAPASEXECUCAO from CFGAUTOSNACIONAL"),
            std::vector<std::string>{"7|1"});
  std::smatch given;
  const std::regex mend("alter table CFGAUTOSNACIONAL alter column [a-z_]+ drop expression", std::regex::icase);
  ASSERT_TRUE(std::regex_search(output, given, mend)) << ending(output);
  execute(given.str());
  const std::string through = succeeds("upgrade", "--to 21.12.1 --without-tables");
  EXPECT_EQ(release(), "21.12.1");
  EXPECT_EQ(rows("select CODIGOCONFIGAUTOSNACIONAL, ETAPASEXECUCAO, CLI_FATOR from CFGAUTOSNACIONAL"),
            std::vector<std::string>{"7|2;3|-50"})
      << ending(through);
}

}  // namespace
}  // namespace tests
