// A customer's view under the name of a view that a release makes: on PostgreSQL, where the release makes it, the
// release stops before its first change and names it; on Firebird, where it does not, the view is kept.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class CustomersViewUnderAReleasesName : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(CustomersViewUnderAReleasesName);

// 22.5.0 makes VESTABHISTORICO on PostgreSQL, among the views that it takes away and makes again.
TEST_P(CustomersViewUnderAReleasesName, StopsTheReleaseBeforeItsFirstChangeWhereTheReleaseMakesOneOfThatName) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.4.2 --without-tables");
  execute("create view VESTABHISTORICO (X) as select CODIGOEMPRESA from EMPRESA");
  const std::string companies = query("select count(*) from EMPRESA");
  const auto before = contents();

  if (onFirebird()) {
    succeeds("upgrade", "--to 22.5.0 --without-tables");
    EXPECT_EQ(release(), "22.5.0");
    EXPECT_EQ(query("select count(X) from VESTABHISTORICO"), companies);
    return;
  }
  const std::string output = fails("upgrade", "--to 22.5.0 --without-tables");
  EXPECT_THAT(UpperCase(output), AllOf(HasSubstr("THE VIEW VESTABHISTORICO OF THE CUSTOMER'S HAS THE NAME OF A VIEW"),
                                       HasSubstr("NOTHING WAS CHANGED")))
      << ending(output);
  EXPECT_EQ(release(), "22.4.2");
  EXPECT_EQ(contents(), before) << "the stop came after the release's first change";
  EXPECT_EQ(query("select count(X) from VESTABHISTORICO"), companies);

  execute("alter view VESTABHISTORICO rename to CLI_VESTABHISTORICO");
  succeeds("upgrade", "--to 22.5.0 --without-tables");
  EXPECT_EQ(release(), "22.5.0");
  EXPECT_EQ(query("select count(X) from CLI_VESTABHISTORICO"), companies);
}

}  // namespace
}  // namespace tests
