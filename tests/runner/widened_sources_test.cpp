// A column that the customer widened, which a release copies into a column of its own that holds less: the release
// stops before its first change naming the rows, with the database as it was, and goes through with the values as
// they are once the customer gives those rows values that fit.

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class WidenedSources : public CustomersTriggersFixture {};

ON_BOTH_SERVERS(WidenedSources);

// 22.11.0 adds SUBTRIBUTINSCRESTAD.DIAVENCIMENTODIFAL, an integer, and copies each row's DIAVENCIMENTO into it. The
// customer made DIAVENCIMENTO a numeric(15,2) and gives the row of PR the day 10.5, which the new column would round
// to 11 (or 10) without a word; the release also reads the new column in its condition, before it is there.
TEST_P(WidenedSources, ANumberWithPlacesCopiedIntoAnIntegerThatTheReleaseAddsStopsItBeforeItsFirstChange) {
  at("22.10.1");
  execute(onFirebird() ? "alter table SUBTRIBUTINSCRESTAD alter DIAVENCIMENTO type numeric(15,2)"
                       : "alter table SUBTRIBUTINSCRESTAD alter column DIAVENCIMENTO type numeric(15,2)");
  execute("update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = 10.5 where SIGLAESTADO = 'PR'");
  const auto before = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.11.0 --without-tables"));
  ASSERT_NE(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
  for (const char* named : {"SUBTRIBUTINSCRESTAD", "SIGLAESTADO = PR", "DIAVENCIMENTODIFAL", "10.5"})
    EXPECT_THAT(output, HasSubstr(named)) << ending(output);
  EXPECT_EQ(difference(before, applicationsContents()), "");

  execute("update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = 10 where SIGLAESTADO = 'PR'");
  const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 22.11.0 --without-tables"));
  ASSERT_EQ(exitAfter, 0) << ending(outputAfter);
  EXPECT_EQ(query("select DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD where SIGLAESTADO = 'PR'"), "10");
}

// The same copy, where the customer made DIAVENCIMENTO a text: Firebird turns the text '10' into the number, while
// PostgreSQL refuses a text for an integer whatever it holds, and 22.11.0 would fail there after its first changes.
TEST_P(WidenedSources, ATextWhereANumberWasThatACopyCarriesIntoANumberStopsTheReleaseOnPostgreSQL) {
  at("22.10.1");
  execute(onFirebird() ? "alter table SUBTRIBUTINSCRESTAD alter DIAVENCIMENTO type varchar(40)"
                       : "alter table SUBTRIBUTINSCRESTAD alter column DIAVENCIMENTO type varchar(40)");
  execute("update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = '10' where SIGLAESTADO = 'PR'");
  const auto before = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.11.0 --without-tables"));
  if (onFirebird()) {
    ASSERT_EQ(exitCode, 0) << ending(output);
    EXPECT_EQ(query("select DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD where SIGLAESTADO = 'PR'"), "10");
    return;
  }
  ASSERT_NE(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("SUBTRIBUTINSCRESTAD.DIAVENCIMENTO (varchar(40) on this database)")) << ending(output);
  EXPECT_EQ(difference(before, applicationsContents()), "");

  execute(
      "alter table SUBTRIBUTINSCRESTAD alter column DIAVENCIMENTO type integer using cast(DIAVENCIMENTO as integer)");
  const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 22.11.0 --without-tables"));
  ASSERT_EQ(exitAfter, 0) << ending(outputAfter);
  EXPECT_EQ(query("select DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD where SIGLAESTADO = 'PR'"), "10");
}

}  // namespace
}  // namespace tests
