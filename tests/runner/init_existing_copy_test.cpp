#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

/// `init --existing` on a database that a kill of the engine left with a table listed without its pages: it mends the
/// table as an upgrade does, through a copy of the database, before it takes the database in.
using InitExistingCopy = RunnerOnFirebird;
INSTANTIATE_TEST_SUITE_P(, InitExistingCopy, testing::Values(TTipoCon::Firebird), serverName);

// A kill of init --existing as soon as the backup of its copy is begun leaves the original in its place. On a server
// the service manager goes on backing up for the killed run, as a session of its own. The run at once after it waits
// for that backup to end, where it would stop at it as another session, then finishes the copy and takes the
// database in with the rows of a run that was never killed.
TEST_P(InitExistingCopy, ARunAtOnceAfterAKillDuringTheBackupWaitsForItAndTakesTheDatabaseIn) {
  succeeds("init", "--sample");
  execute("drop table DBMIG_VERSAO");
  createLargeTable();
  createLargeTable("OUTRA");
  auto hollow = withAHollowTable("GRANDE", 400);
  ASSERT_TRUE(hollow) << "the engine was never killed in the middle of the drop";
  isql("drop table GRANDE;\ncommit;\n");
  succeeds("init", "--existing 21.2.1");
  const auto expected = contents();
  database = std::move(hollow);

  const fs::path file = database->file();
  const auto backupBegun = [&] {
    return std::ranges::any_of(beside(), [&](const fs::path& made) {
      return made.filename().string().starts_with(file.stem().string() + ".dbmig-copy-") && made.extension() == ".fbk";
    });
  };
  const int killed = runAnd("init", "--existing 21.2.1", "Copying the database", [&](pid_t process) {
    while (!backupBegun()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(process, SIGKILL);
  });
  ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
  EXPECT_TRUE(isTrue(hollowQuery("GRANDE"), *database));

  const std::string next = succeeds("init", "--existing 21.2.1");
  if (database->address().starts_with("firebird://")) {
    EXPECT_THAT(next, HasSubstr("The server's service manager still backs up the database"));
  }
  EXPECT_THAT(next, HasSubstr("Recorded the database as being at release 21.2.1."));
  EXPECT_FALSE(isTrue(hollowQuery("GRANDE"), *database));
  EXPECT_EQ(difference(expected, contents()), "");
}

}  // namespace
}  // namespace tests
