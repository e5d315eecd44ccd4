// A table that a release made holds the application's columns, those that the release made it with, and those that
// the customer added after: a column of the customer's there that takes no null and has no default stops a later
// release that inserts rows into the table before its first change, named as the customer's, as it does on a table
// of the baseline. The application's own columns of the table are never taken for the customer's.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class MadeTablesNotNull : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(MadeTablesNotNull);

// 21.10.0 makes SINDDISSIDIO; 21.12.1 inserts its dissídio 0 there. The customer's RESPONSAVEL, NOT NULL without a
// default, stops it before its first change; with the default that the stop gives, the release inserts its row and
// the customer's rows keep their values. A column of the customer's with a default of its own is no stop.
TEST_P(MadeTablesNotNull, ACustomersColumnOnATableThatAReleaseMadeStopsALaterReleaseThatInsertsThere) {
  at("21.12.0");
  execute("alter table SINDDISSIDIO add CLI_CARIMBO varchar(10) default 'cliente' not null");
  execute("alter table SINDDISSIDIO add RESPONSAVEL varchar(20) default 'escritório' not null");
  execute("alter table SINDDISSIDIO alter RESPONSAVEL drop default");
  const std::string count = "select count(*) from SINDDISSIDIO";
  const std::string before = query(count);
  const std::string responsible = "select count(*) from SINDDISSIDIO where RESPONSAVEL = 'escritório'";
  ASSERT_EQ(query(responsible), before);

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.12.1 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("the column SINDDISSIDIO.RESPONSAVEL is the customer's")) << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("CLI_CARIMBO"))) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("violates not-null"))) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("validation error"))) << ending(output);
  EXPECT_EQ(release(), "21.12.0");
  EXPECT_EQ(query(count), before);

  execute(onFirebird() ? "alter table SINDDISSIDIO alter RESPONSAVEL set default '-'"
                       : "alter table SINDDISSIDIO alter column RESPONSAVEL set default '-'");
  succeeds("upgrade", "--to 21.12.1 --without-tables");
  EXPECT_EQ(release(), "21.12.1");
  EXPECT_EQ(query("select count(*) from SINDDISSIDIO where CODIGOSINDDISSIDIO = 0"), "1");
  EXPECT_EQ(query(responsible), before);
  EXPECT_EQ(query("select count(*) from SINDDISSIDIO where RESPONSAVEL not in ('escritório', '-')"), "0");
  EXPECT_EQ(query("select count(*) from SINDDISSIDIO where CLI_CARIMBO <> 'cliente'"), "0");
}

}  // namespace
}  // namespace tests
