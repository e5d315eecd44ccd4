#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_3_3 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_3_3);

TEST_P(Release_21_3_3, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineNorAnnexLink) {
  constexpr CustomersOperation operations[]{{74683, 20}};
  expectCustomersOperationsKeptWithoutLines(operations);
  EXPECT_EQ(count("ANEXORSOPERACAOFIS", "CODIGOOPERACAOFIS = 74683"), 0);
}

}  // namespace
}  // namespace tests
