// A customer's column under the name and of the kind of one that a release adds and fills from the row's own fields,
// holding other values: the release stops before its first change and names the rows, with their values and the ones
// it derives, on either server.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class CustomersDerivedColumn : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(CustomersDerivedColumn);

// 22.4.0 adds SINDDISSIDIOEMPRESA.CODIGOSINDDISSIDIOEMP, fills it with the row's CODIGOSINDDISSIDIO, a field of the
// table's key, and makes a foreign key over it.
TEST_P(CustomersDerivedColumn, ValuesThatDifferFromWhatTheReleaseDerivesFromAKeyFieldStopItNamingTheRows) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.3.1 --without-tables");
  agreementsOfCompanyOne();
  execute("alter table SINDDISSIDIOEMPRESA add CODIGOSINDDISSIDIOEMP integer");
  execute("update SINDDISSIDIOEMPRESA set CODIGOSINDDISSIDIOEMP = 901");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 22.4.0 --without-tables");

  EXPECT_THAT(output, AllOf(HasSubstr("the column SINDDISSIDIOEMPRESA.CODIGOSINDDISSIDIOEMP of the customer's"),
                            HasSubstr("1 rows hold another value"),
                            HasSubstr("(CODIGOSINDDISSIDIO = 902, CODIGOEMPRESA = 1: 901, 902)")))
      << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("Ambiguous"))) << ending(output);
  EXPECT_EQ(release(), "22.3.1");
  EXPECT_EQ(contents(), before) << "the stop came after the release's first change";

  execute("update SINDDISSIDIOEMPRESA set CODIGOSINDDISSIDIOEMP = CODIGOSINDDISSIDIO");
  succeeds("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_EQ(release(), "22.4.0");
}

}  // namespace
}  // namespace tests
