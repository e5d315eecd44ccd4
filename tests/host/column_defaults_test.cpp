#include "conversion/drops.h"
#include "support/database_test.h"

namespace tests {
namespace {

using ColumnDefaults = DatabaseTest;

// What the database holds is read for every table at once before a release and for one table where a release changes
// it: both find the same columns with a default of their own, also one given on top of the column's domain, and none
// whose default is its domain's alone (the domain keeps it, whatever becomes of the column), of a view, of a domain
// that no column uses or of a column whose domain has none.
TEST_P(ColumnDefaults, EveryTableAtOnceFindsWhatEachTableAloneDoes) {
  execute("create domain CLI_DSALDO as integer default 0");
  execute("create domain CLI_DSOBRA as varchar(10) default 'sobra'");
  execute("create domain CLI_DSEM as integer");
  execute(
      "create table CLI_CONTA (ID integer not null, SALDO CLI_DSALDO, LIMITE CLI_DSALDO default 5, NOME varchar(20) "
      "default 'sem nome', CODIGO CLI_DSEM, OBS varchar(10), constraint PKCLI_CONTA primary key (ID))");
  execute("create table CLI_VAZIA (ID integer not null, VALOR integer)");
  execute("create view CLI_VCONTA as select ID, SALDO, NOME from CLI_CONTA");

  const auto everyTable = host::drops::presentOn(nDMConexao.Conexao());
  const std::map<std::string, std::set<host::Name>> expected{{"CLI_CONTA", {"LIMITE", "NOME"}}, {"CLI_VAZIA", {}}};
  for (const auto& [table, defaults] : expected) {
    SCOPED_TRACE(table);
    ASSERT_TRUE(everyTable.contains(table));
    EXPECT_EQ(everyTable.at(table).defaults, defaults);
    EXPECT_EQ(host::drops::presentOn(nDMConexao.Conexao(), table).defaults, defaults);
  }
  EXPECT_FALSE(everyTable.contains("CLI_VCONTA"));
}

// PostgreSQL asks one question for all tables and for one alike.
INSTANTIATE_TEST_SUITE_P(, ColumnDefaults, testing::Values(TTipoCon::Firebird), serverName);

}  // namespace
}  // namespace tests
