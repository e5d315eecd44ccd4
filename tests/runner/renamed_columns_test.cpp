// A customer's column under the name that a release gives one of the application's columns: the rename would be
// refused midway, so the release stops before its first change, and goes through once the customer's column has
// another name, its values kept.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class CustomersColumnUnderARenamesName : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(CustomersColumnUnderARenamesName);

// 22.4.1 renames JOBBUILD.DADOSMARCACAOVERIFICACAO to LOGUSUARIO.
TEST_P(CustomersColumnUnderARenamesName, StopsTheReleaseBeforeItsFirstChangeAndGoesThroughOnceItIsRenamed) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.4.0 --without-tables");
  execute("alter table JOBBUILD add LOGUSUARIO varchar(50)");
  execute("update JOBBUILD set LOGUSUARIO = 'ana', DADOSMARCACAOVERIFICACAO = 'marca'");
  const std::string builds = query("select count(*) from JOBBUILD");
  ASSERT_NE(builds, "0");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 22.4.1 --without-tables");
  EXPECT_THAT(output, AllOf(HasSubstr("the column JOBBUILD.LOGUSUARIO of the customer's"),
                            HasSubstr("renames JOBBUILD.DADOSMARCACAOVERIFICACAO to LOGUSUARIO"),
                            HasSubstr("Nothing was changed")))
      << ending(output);
  EXPECT_EQ(release(), "22.4.0");
  EXPECT_EQ(contents(), before) << "the stop came after the release's first change";

  execute(onFirebird() ? "alter table JOBBUILD alter LOGUSUARIO to CLI_LOGUSUARIO"
                       : "alter table JOBBUILD rename LOGUSUARIO to CLI_LOGUSUARIO");
  succeeds("upgrade", "--to 22.4.1 --without-tables");
  EXPECT_EQ(release(), "22.4.1");
  EXPECT_EQ(query("select count(*) from JOBBUILD where CLI_LOGUSUARIO = 'ana' and LOGUSUARIO = 'marca'"), builds);
}

}  // namespace
}  // namespace tests
