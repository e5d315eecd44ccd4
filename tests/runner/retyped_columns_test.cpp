// What the customer gave a column beside its type stays with it when a release retypes it.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class RetypedColumns : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(RetypedColumns);

// 22.2.0 widens LCTOFISENT.COMPLHIST to varchar(2000); the customer's rows keep comparing and sorting by the collation
// the customer chose.
TEST_P(RetypedColumns, AWideningKeepsTheCollationThatTheCustomerGaveTheColumn) {
  if (onFirebird()) GTEST_SKIP() << "Firebird gives a column a collation only through a domain";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("alter table LCTOFISENT alter COMPLHIST type varchar(300) collate \"C\"");
  execute("update LCTOFISENT set COMPLHIST = 'Histórico do cliente' where COMPLHIST is null");
  const std::string rows = query("select count(*) from LCTOFISENT where COMPLHIST = 'Histórico do cliente'");

  succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(query("select character_maximum_length || ' ' || coalesce(collation_name, 'none') from "
                  "information_schema.columns where table_name = 'lctofisent' and column_name = 'complhist'"),
            "2000 C");
  EXPECT_EQ(query("select count(*) from LCTOFISENT where COMPLHIST = 'Histórico do cliente'"), rows);
}

}  // namespace
}  // namespace tests
