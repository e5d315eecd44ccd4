// A release that writes a row of its own as a copy of another row of the application's, picked by its key (22.7.0's
// cause of dismissal 43, a copy of cause 99), where the customer's trigger or rule on the table would keep the copy
// out though the row copied is there: the release stops, naming it, and the causes stay as they were.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerCopiesKeptOut : public CustomersTriggersFixture {};

ON_BOTH_SERVERS(CustomerCopiesKeptOut);

// On PostgreSQL alone: a trigger of Firebird's cannot drop a row, and it has no rules.
TEST_P(CustomerCopiesKeptOut, ATriggerOrRuleThatKeepsTheCopyOutStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird trigger cannot drop the row that it is given";
  struct Case {
    const char* name;
    std::vector<std::string> made;
    const char* named;
    bool beforeItsFirstChange;
  };
  const std::vector<Case> cases{
      {"a trigger that drops the row",
       {"create function cli_fora() returns trigger language plpgsql as $$ begin if new.CODIGOMOTIVODESLIG = 43 then "
        "return null; end if; return new; end $$",
        "create trigger cli_fora before insert on CAUSADEMISSAO for each row execute function cli_fora()"},
       "the trigger CLI_FORA",
       false},
      {"a rule that rewrites the insert",
       {"create rule cli_regra as on insert to CAUSADEMISSAO where new.CODIGOMOTIVODESLIG = 43 do instead nothing"},
       "the rule cli_regra",
       true},
  };
  const std::string causes = "select CODIGOCAUSA, DESCRCAUSA, CODIGOMOTIVODESLIG from CAUSADEMISSAO order by 1";
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    startAt("22.6.1");
    for (const std::string& sql : each.made) execute(sql);
    const std::vector<std::string> before = rows(causes);
    const std::string output = fails("upgrade", "--to 22.7.0 --without-tables");
    EXPECT_THAT(output, HasSubstr(each.named)) << ending(output);
    EXPECT_THAT(output, HasSubstr(each.beforeItsFirstChange ? "release 22.7.0 stopped before its first change"
                                                            : "This step changed nothing"))
        << ending(output);
    EXPECT_THAT(output, testing::Not(HasSubstr("não está no banco"))) << ending(output);
    EXPECT_EQ(rows(causes), before);
    EXPECT_NE(release(), "22.7.0");
  }
}

}  // namespace
}  // namespace tests
