/*
 * Runs the release once and checks that its switches are off and its date is null in existing
 * rows.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_11_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_11_1);

TEST_P(Release_22_11_1, ExistingNoticesAndOptionsStartSwitchedOff) {
  upgrade();

  // Rows that differed would survive the distinct as several.
  EXPECT_EQ(row("select distinct REMUNAPOSDESLIG, DTFIMREMUN from FUNCAVISOPREVIO"), "0|NULL");
  EXPECT_EQ(row("select BLOQUEARACESSOVERSAODIFERENTE from OPCAOSISTEMA"), "0");
}

}  // namespace
}  // namespace tests
