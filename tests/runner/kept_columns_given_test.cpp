// The columns whose values the server always gives itself, read before each release that writes rows, are kept for a
// later release only while nobody else can have made one.

#include "runner/made_midway_fixture.h"

namespace tests {
namespace {

class KeptColumnsGiven : public MadeMidwayFixture {};
ON_BOTH_SERVERS(KeptColumnsGiven);

// 21.10.0 adds the third parties' services under their codes. The code made an identity that the server always gives,
// by another session while 21.9.1 runs (which read such columns and found none), stops 21.10.0 before its first change.
TEST_P(KeptColumnsGiven, AnIdentityMadeWhileTheReleaseBeforeRunsStopsTheNext) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's identities take the values that an insert gives";
  madeMidwayStopsTheNext(
      "21.9.0", "21.9.1", "21.10.0",
      {"alter table SERVICOTERC alter column CODIGOSERVICO add generated always as identity (start with 10000)"},
      "SERVICOTERC.CODIGOSERVICO (identity given always");
}

}  // namespace
}  // namespace tests
