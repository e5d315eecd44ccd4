// Code of the customer's over a column that a release retypes through a copy of it. Firebird makes the copy's triggers
// again from their source, and its views; over a number become a text, an expression of theirs may no longer compile,
// and their re-creation would fail midway with them gone: the release stops before its first change naming them.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class RetypedCode : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(RetypedCode);

// 21.4.0 makes CFGEMPRESAFIS.CODIGOCNES, an integer, a varchar(11) through a copy. A trigger of the table, one of
// another table and a view add to it as a number.
TEST_P(RetypedCode, CodeOverANumberThatBecomesATextStopsTheReleaseBeforeItsFirstChange) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL retypes the column in place and compiles no trigger's code";
  at("21.3.3");
  execute("create table CLI_CNES_LOG (ID integer, CNES integer)");
  execute("create table CLI_OUTRA (ID integer)");
  execute(
      "create trigger CLI_CNES_AU for CFGEMPRESAFIS after update as begin insert into CLI_CNES_LOG values (1, "
      "new.CODIGOCNES + 0); end");
  execute(
      "create trigger CLI_OUTRA_AI for CLI_OUTRA after insert as begin insert into CLI_CNES_LOG select 2, CODIGOCNES "
      "+ 0 from CFGEMPRESAFIS; end");
  execute("create view CLI_V_CNES (EMPRESA, CNES) as select CODIGOEMPRESA, CODIGOCNES + 0 from CFGEMPRESAFIS");
  const std::string companies = query("select count(*) from CFGEMPRESAFIS");

  stopsNamingEachThenGoesThrough("21.4.0",
                                 {"the trigger CLI_CNES_AU", "the trigger CLI_OUTRA_AI", "the view CLI_V_CNES"});
  EXPECT_EQ(typeOf("CFGEMPRESAFIS", "CODIGOCNES").size, 11);
  EXPECT_EQ(query("select count(*) from CFGEMPRESAFIS"), companies);
}

}  // namespace
}  // namespace tests
