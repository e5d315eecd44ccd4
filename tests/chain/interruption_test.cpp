#include "support/interruption.h"

#include "support/database_test.h"

namespace tests {
namespace {

using Interruption = testing::TestWithParam<TTipoCon>;
ON_BOTH_SERVERS(Interruption);

// A fixed sample of what scripts/interrupt-sweep tries in full.
TEST_P(Interruption, EachReleaseIsFinishedByRunningItAgain) {
  for (const host::Plugin& plugin : plugins()) {
    const InterruptedRelease release(GetParam(), plugin);
    for (std::size_t point = release.points() / 3; point < release.points(); point += 40)
      EXPECT_EQ(release.faultAt(point), "");
  }
}

}  // namespace
}  // namespace tests
