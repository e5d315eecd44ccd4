// The embedded engine works inside the runner, and can crash it as no kill does, having written only part of what it
// meant to. The runner says where it crashed, and the next run copies the database through gbak before it goes on.

#include <gmock/gmock.h>

#include <csignal>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class EngineCrash : public RunnerOnFirebird {
 protected:
  EngineCrash() { database->keepEmbedded("the engine crashes inside the runner"); }
};
INSTANTIATE_TEST_SUITE_P(, EngineCrash, testing::Values(TTipoCon::Firebird), serverName);

TEST_P(EngineCrash, IsToldWithItsStepAndTheNextRunCopiesTheDatabaseAndFinishes) {
  const std::string target = "--to 21.5.0 --without-tables";
  succeeds("init", "--sample");
  auto untouched = database->copy();

  std::string crashed;
  bool signalled = false;
  const int status = upgradeWatching(target, [&](std::string_view line, pid_t process) {
    crashed += line;
    if (!signalled && line.starts_with("21.4.0: ")) signalled = kill(process, SIGSEGV) == 0;
  });
  ASSERT_TRUE(signalled) << crashed;
  EXPECT_TRUE(WIFEXITED(status) == 0 || WEXITSTATUS(status) != 0) << crashed;
  EXPECT_THAT(crashed, testing::ContainsRegex("dbmig: the program crashed \\([^)]*\\) during: 21\\.4\\.0: "));
  EXPECT_THAT(crashed, HasSubstr("the next run copies the database through gbak"));

  EXPECT_THAT(succeeds("status"), HasSubstr("a crash of the database engine in the last run during 21.4.0: "));
  const std::string next = succeeds("upgrade", target);
  EXPECT_THAT(next, HasSubstr("copied the database through gbak after a crash of the database engine"));
  EXPECT_THAT(next, HasSubstr("The database is at release 21.5.0."));
  const auto mended = contents();
  // The original, kept beside the database, is all that is left of the crash: no mark makes a later run copy again.
  const std::vector<fs::path> kept = beside();
  ASSERT_EQ(kept.size(), 1U) << testing::PrintToString(kept);
  EXPECT_THAT(kept[0].filename().string(), HasSubstr(".before-copy-"));
  EXPECT_THAT(succeeds("upgrade", target), testing::Not(HasSubstr("gbak")));

  database = std::move(untouched);
  succeeds("upgrade", target);
  EXPECT_EQ(difference(contents(), mended), "");
}

}  // namespace
}  // namespace tests
