#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_22_4_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_22_4_1);

// Calculation type 5 goes from the pay items of structure 01.01.16 that 22.4.0 gave it, those of type 7; a link that
// the customer held on an item without type 7 stays, and the notice names the items that lost the type.
TEST_P(CustomerRows_22_4_1, OnlyTheItemsOfType7LoseCalculationType5AndAreTold) {
  execute("update EVENTO set CODIGOESTRUT = '01.01.16.01' where CODIGOEVENTO = 1");
  execute("delete from EVENTOTIPOCALC");
  // Item 1 is computed in vacations (5) and nowhere else: not one that 22.4.0 gave the type. Item 380 is of type 7,
  // and 22.4.0 gave it type 5.
  execute("update EVENTO set CODIGOESTRUT = '01.01.16.02' where CODIGOEVENTO = 380");
  insert("EVENTOTIPOCALC", "CODIGOEVENTO, CODIGOTIPOCALC", {{1, 5}, {380, 5}, {380, 7}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOEVENTO || '/' || CODIGOTIPOCALC from EVENTOTIPOCALC order by CODIGOEVENTO"),
            (Rows{"1/5", "380/7"}));
  EXPECT_THAT(notices, Contains("EVENTOTIPOCALC: o tipo de cálculo 5 foi retirado de 1 evento(s) cujo código de "
                                "estrutura começa por 01.01.16 que também são do tipo de cálculo 7: 380."));
}

}  // namespace
}  // namespace tests
