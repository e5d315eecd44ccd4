// 21.4.0 keeps the job parameters in a table of transit while it makes JOBCONFIGURACAODETPARAM anew. A value in the
// column that the customer made wider than the application's 255 characters waits there at that width, and comes back
// whole into the new table, which keeps the width.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using WidenedJobParameters = CustomerObjectsFixture;
ON_BOTH_SERVERS(WidenedJobParameters);

TEST_P(WidenedJobParameters, AValueLongerThanTheApplicationsComesBackWhole) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.3 --without-tables");
  execute("alter table JOBCONFIGURACAODETPARAM alter VALOR type varchar(1000)");
  std::string path = "//servidor/contabilidade";
  while (path.size() < 600) path += "/pasta";
  const std::string rows = query("select count(*) from JOBCONFIGURACAODETPARAM");
  ASSERT_NE(rows, "0");
  execute(Format("update JOBCONFIGURACAODETPARAM set VALOR = '%s'", path));

  succeeds("upgrade", "--to 21.4.0 --without-tables");

  EXPECT_EQ(query(Format("select count(*) from JOBCONFIGURACAODETPARAM where VALOR = '%s'", path)), rows);
  EXPECT_EQ(query("select count(*) from JOBCONFIGURACAODETPARAM"), rows);
}

}  // namespace
}  // namespace tests
