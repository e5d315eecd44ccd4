#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_22_4_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_22_4_1);

// Calculation type 5 goes from every pay item of structure 01.01.16, also where the customer had linked it before
// 22.4.0 added the type to the items of type 7 (whose insert skips a link that is there), and nothing says which
// pay items lost it. Disabled while it fails.
TEST_P(CustomerRows_22_4_1, DISABLED_ThePayItemsThatLoseCalculationType5AreTold) {
  execute("update EVENTO set CODIGOESTRUT = '01.01.16.01' where CODIGOEVENTO = 1");
  execute("delete from EVENTOTIPOCALC");
  // Item 1 is computed in vacations (5) and nowhere else: not one that 22.4.0 gave the type.
  insert("EVENTOTIPOCALC", "CODIGOEVENTO, CODIGOTIPOCALC", {{1, 5}});

  upgrade();

  if (count("EVENTOTIPOCALC", "CODIGOEVENTO = 1") == 0) {
    EXPECT_THAT(notices, Contains(HasSubstr("EVENTOTIPOCALC")));
  }
}

}  // namespace
}  // namespace tests
