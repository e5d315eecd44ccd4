// A materialized view of the customer's is one, not a view: over a column that a release retypes it is made again with
// its rows, indices and comment, and over a table that a release drops the stop drops it as what it is.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class MaterializedViews : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(MaterializedViews);

// 22.2.0 widens LCTOFISSAI.COMPLHIST, which the view reads.
TEST_P(MaterializedViews, OneOverARetypedColumnIsMadeAgainWithItsRowsIndicesAndComment) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no materialized views";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("create materialized view CLI_MV as select CODIGOEMPRESA, CHAVELCTOFISSAI, COMPLHIST from LCTOFISSAI");
  execute("create index CLI_MVIX on CLI_MV (CODIGOEMPRESA)");
  execute("comment on materialized view CLI_MV is 'do cliente'");
  const std::string rows = query("select count(*) from CLI_MV");
  ASSERT_NE(rows, "0");

  succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(query("select count(*) from pg_matviews where matviewname = 'cli_mv'"), "1");
  EXPECT_EQ(query("select count(*) from CLI_MV"), rows);
  EXPECT_EQ(query("select count(*) from pg_indexes where indexname = 'cli_mvix'"), "1");
  EXPECT_EQ(query("select obj_description('cli_mv'::regclass, 'pg_class')"), "do cliente");
  EXPECT_EQ(query("select character_maximum_length from information_schema.columns where table_name = 'lctofissai' "
                  "and column_name = 'complhist'"),
            "2000");
}

// 21.10.0 drops ESTABHISTORICOSOC.
TEST_P(MaterializedViews, OneOverATableThatAReleaseDropsIsDroppedAsOneByTheStopsCommand) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no materialized views";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  execute("create materialized view CLI_MVH as select * from ESTABHISTORICOSOC");
  stopsNamingEachThenGoesThrough("21.10.0", {"CLI_MVH"}, Spelling::InAnyCase);
}

}  // namespace
}  // namespace tests
