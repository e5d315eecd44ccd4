/*
 * Cuts the release at the insert of the adjustments and finds no operation 57175, then runs it
 * whole and finds both rows: neither is committed without the other.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_7_2 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_7_2);

TEST_P(Release_21_7_2, CreatesTheOperationWithBothAdjustmentRowsOrNotAtAll) {
  upgradeUntil("insert into OPERACAOFISAJUSTE");
  EXPECT_EQ(count("OPERACAOFIS", "CODIGOOPERACAOFIS = 57175"), 0);

  upgrade();

  EXPECT_EQ(
      rows(
          "select SEQ, TIPOAJUSTE, DATAINICIAL, CODIGOAJUSTE from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 57175 order by 1"),
      (Rows{"1|1|2021-07-01|10000090", "2|6|2021-07-01|10000090"}));
}

}  // namespace
}  // namespace tests
