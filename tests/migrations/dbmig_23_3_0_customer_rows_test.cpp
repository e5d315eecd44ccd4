#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_23_3_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_23_3_0);

// The release moves an EFD-Reinf event's order on every row of the event, whatever its bookkeeping: a row of the
// customer's under another bookkeeping than the EFD-Reinf's takes the order too, and is told with the one it had.
TEST_P(CustomerRows_23_3_0, AnEventsOrderUnderAnotherBookkeepingIsToldWhereItMoves) {
  insert("ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS",
         {{7, "R-9000", 3, 0}, {7, "R-1070", 2, 0}});

  upgrade();

  EXPECT_EQ(rows("select EVENTO, ORDEM from ESOCIALPRECED where ESCRITURACAO = 7 order by EVENTO"),
            (Rows{"R-1070|2", "R-9000|20"}));
  EXPECT_THAT(notices, Contains(AllOf(testing::StartsWith("ESOCIALPRECED: "), HasSubstr("(7, R-9000) era 3"),
                                      Not(HasSubstr("R-1070) era")), Not(HasSubstr("(2, ")))));
}

}  // namespace
}  // namespace tests
