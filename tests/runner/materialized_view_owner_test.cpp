// A customer's materialized view that a release makes again, for a column under it that the release retypes, is the
// customer's as before: its owner and the rights that others have on it come back with it.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class MaterializedViewOwner : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(MaterializedViewOwner);

// 22.2.0 widens LCTOFISSAI.COMPLHIST, which the view reads; the view belongs to a role of the customer's, and another
// reads it.
TEST_P(MaterializedViewOwner, ARoleOfTheCustomersKeepsTheViewAndItsReadersTheirRight) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no materialized views";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  role("CLI_DONO");
  role("CLI_LEITOR");
  execute("create materialized view CLI_MVD as select CODIGOEMPRESA, CHAVELCTOFISSAI, COMPLHIST from LCTOFISSAI");
  execute("grant select on CLI_MVD to CLI_LEITOR");
  execute("alter materialized view CLI_MVD owner to CLI_DONO");
  const std::string rows = query("select count(*) from CLI_MVD");
  ASSERT_NE(rows, "0");

  const std::string output = succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(release(), "22.2.0") << ending(output);
  EXPECT_EQ(query("select pg_get_userbyid(relowner) || ' ' || relkind::text from pg_class where relname = 'cli_mvd'"),
            "cli_dono m");
  EXPECT_EQ(query("select has_table_privilege('cli_leitor', 'cli_mvd', 'select')::int"), "1");
  EXPECT_EQ(query("select count(*) from CLI_MVD"), rows);
}

}  // namespace
}  // namespace tests
