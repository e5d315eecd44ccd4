// Adjustment lines whose kind the customer left empty, once their column allows it, are lines of one adjustment where
// their state and code are the same: a release that ends or opens again one of them keeps it as it was where another
// line of that adjustment took over from it, as it does for lines of any kind.

#include <string>

#include "runner/adjustment_lines_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class AdjustmentLinesWithoutKind : public AdjustmentLinesFixture {};
ON_BOTH_SERVERS(AdjustmentLinesWithoutKind);

// 22.3.0 opens again every line of 74686 (RS051682) through the lines that it reads first for the whole step, and
// 23.3.0 opens again SC's line 1 of 57250 (120015) by its number, asking once for the step which operations hold two
// lines of one adjustment. The customer closed line 1 and continued it in line 2, both without a kind: opened, both
// would be valid at once, so line 1 keeps its end and the notice names it with the line that continues it.
TEST_P(AdjustmentLinesWithoutKind, ALineOpenedAgainOverTheLineWithoutKindThatContinuedItKeepsItsEnd) {
  struct Case {
    const char* plantedAt;
    const char* release;
    int operation;
    const char* code;
    const char* state;
  };
  for (const Case& one :
       {Case{"22.2.1", "22.3.0", 74686, "051682", "RS"}, Case{"23.2.1", "23.3.0", 57250, "120015", "SC"}}) {
    SCOPED_TRACE(one.release);
    freshAt(one.plantedAt);
    linesOf(one.operation, one.code, one.state,
            {{1, "2020-01-01", "2021-12-31", false}, {2, "2022-01-01", "2100-12-31", false}});
    const std::string output = succeeds("upgrade", Format("--to %s --without-tables", one.release));
    EXPECT_EQ(end(one.operation, 1), "2021-12-31") << ending(output);
    EXPECT_EQ(end(one.operation, 2), "2100-12-31") << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("a linha (%d, 1) do ajuste %s%s (sem tipo), de 01/01/2020 a 31/12/2021, foi "
                                         "mantida como estava, sem ser aberta de novo, pois a linha (%d, 2)",
                                         one.operation, one.state, one.code, one.operation)))
        << ending(output);
  }
}

}  // namespace
}  // namespace tests
