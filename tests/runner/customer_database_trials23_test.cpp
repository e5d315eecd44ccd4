// A customer's database of 22.x and 23.x met by a reader who did not build what it meets: adjustment lines of the
// customer's that a release's closing meets, ended before the release's day, after it, or never. Each line keeps the
// customer's end or is told with the end it had; none is moved later than the customer ended it without a word.

#include <string>
#include <vector>

#include "runner/adjustment_lines_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials23 : public AdjustmentLinesFixture {};
ON_BOTH_SERVERS(CustomerDatabaseTrials23);

// 22.4.0 dates Rio Grande do Sul's lines 1 of 74686 (opened again where the application had ended it on 2022-03-31)
// and of 74687 (ended on 2022-12-31). A line that the customer ended on a day of their own keeps that end, or the
// notice names it with the end it had: a line ended before the release's day is never moved later untold, and one
// that went on past it is told when it is cut.
TEST_P(CustomerDatabaseTrials23, TheCustomersRioGrandeDoSulLinesThat2240DatesKeepTheirEndsOrAreTold) {
  struct Case {
    const char* planted;   ///< The customer's end of both lines.
    const char* end74686;  ///< What 74686's line ends on after the release.
    const char* end74687;  ///< Likewise 74687's, where the release keeps it; empty where it may be cut and told.
  };
  const Case cases[]{
      {"2021-10-31", "2021-10-31", "2021-10-31"},  // ended before the application ended them: kept
      {"2023-06-30", "2023-06-30", ""},            // ended after them: 74687 is cut to 2022-12-31 and told
      {"2100-12-31", "2100-12-31", ""},            // never ended: likewise
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.planted);
    freshAt("22.3.1");
    operation(74686);
    operation(74687);
    line(74686, 1, "2021-01-01", each.planted, "051410", "RS");
    line(74687, 1, "2021-01-01", each.planted, "051411", "RS");
    const std::string output = succeeds("upgrade", "--to 22.4.0 --without-tables");
    const std::string end74686 = end(74686, 1);
    const std::string end74687 = end(74687, 1);
    // Kept as the customer ended it, or named with the end it had.
    if (end74686 != each.end74686) {
      EXPECT_THAT(output, HasSubstr("(74686, 1)")) << end74686 << ending(output);
    }
    if (*each.end74687 != '\0') {
      if (end74687 != each.end74687) {
        EXPECT_THAT(output, HasSubstr("(74687, 1)")) << end74687 << ending(output);
      }
    } else {
      EXPECT_EQ(end74687, "2022-12-31");
      EXPECT_THAT(output, HasSubstr("(74687, 1)")) << ending(output);
    }
    // Never later than the customer's end without a word.
    if (end74686 > std::string(each.planted) || end74687 > std::string(each.planted)) {
      EXPECT_THAT(output, HasSubstr("até")) << ending(output);
    }
  }
}

// 23.3.0 makes 74687's line valid again until 2024-04-30, where 22.4.0 had ended it on 2022-12-31. The customer's line
// that ended earlier keeps its end or is named with it; one that never ended is named if it is cut.
TEST_P(CustomerDatabaseTrials23, TheCustomersLineOf74687That2330ProlongsKeepsItsEndOrIsTold) {
  for (const char* planted : {"2022-06-30", "2100-12-31"}) {
    SCOPED_TRACE(planted);
    freshAt("23.2.1");
    operation(74687);
    line(74687, 1, "2021-01-01", planted, "051683", "RS");
    const std::string output = succeeds("upgrade", "--to 23.3.0 --without-tables");
    if (end(74687, 1) != planted) {
      EXPECT_THAT(output, HasSubstr("(74687, 1)")) << end(74687, 1) << ending(output);
    }
  }
}

// A customer's line of 74687 that begins after 22.4.0's closing day, or on it, and never ends: closing it on
// 2022-12-31 would end it before it starts. It keeps a day no earlier than its start, or the release stops naming it.
TEST_P(CustomerDatabaseTrials23, ALineBeginningOnOrAfter2240sClosingDayNeverEndsBeforeItStarts) {
  for (const char* start : {"2022-12-31", "2023-01-01"}) {
    SCOPED_TRACE(start);
    freshAt("22.3.1");
    operation(74687);
    line(74687, 1, start, "2100-12-31", "051683", "RS");
    const std::string output = runShell(commandLine("upgrade", "--to 22.4.0 --without-tables")).output;
    EXPECT_GE(end(74687, 1), std::string(start)) << ending(output);
    EXPECT_THAT(output, HasSubstr("(74687, 1)")) << ending(output);
  }
}

}  // namespace
}  // namespace tests
