#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_6_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_6_0);

// Every active job service leaves the old XML, whatever the customer had set: those that had another value are named
// with it, and neither an inactive one nor one that had left it already is.
TEST_P(CustomerRows_21_6_0, ActiveJobServicesThatLeaveTheOldXmlAreToldWithWhatTheyHad) {
  insert("JOBCONFIGSERVICO", "CODIGOJOBCONFIGSERVICO, ATIVO, EHXMLANTIGO",
         {{91, "1", "1"}, {92, "0", "1"}, {93, "1", "0"}, {94, "1", "S"}});

  upgrade();

  EXPECT_EQ(rows("select EHXMLANTIGO from JOBCONFIGSERVICO where CODIGOJOBCONFIGSERVICO > 90 order by "
                 "CODIGOJOBCONFIGSERVICO"),
            (Rows{"0", "1", "0", "0"}));
  EXPECT_THAT(notices,
              Contains(AllOf(testing::StartsWith("JOBCONFIGSERVICO: "), HasSubstr("91 (era \"1\")"),
                             HasSubstr("94 (era \"S\")"), Not(HasSubstr("92 (era")), Not(HasSubstr("93 (era")))));
}

}  // namespace
}  // namespace tests
