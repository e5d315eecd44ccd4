// The names of the customer's checks, read before a release that makes a name where one of them may be, are kept for
// a later release only while nobody else can have made one.

#include "runner/made_midway_fixture.h"

namespace tests {
namespace {

class KeptChecks : public MadeMidwayFixture {};
ON_BOTH_SERVERS(KeptChecks);

// 21.3.2 makes foreign keys, and reads the checks' names before it; 21.3.3 makes no name that a check may hold; 21.4.0
// makes the key FKJOBCONFIGPARAM on JOBCONFIGURACAODETPARAM. A check of that name made there by another session while
// 21.3.3 runs stops 21.4.0 before its first change.
TEST_P(KeptChecks, OneMadeWhileAnEarlierReleaseRunsStopsTheReleaseThatMakesItsName) {
  madeMidwayStopsTheNext("21.3.1", "21.3.3", "21.4.0",
                         {"alter table JOBCONFIGURACAODETPARAM add constraint FKJOBCONFIGPARAM check (1 = 1)"},
                         "the check FKJOBCONFIGPARAM on the table");
}

}  // namespace
}  // namespace tests
