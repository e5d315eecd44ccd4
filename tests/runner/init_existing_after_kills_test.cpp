// init --existing run at once after runners that were killed on a server waits for the server to let their links go,
// also for the link of one that was killed before it claimed the database.

#include <csignal>
#include <thread>

#include "runner/lingering_relay.h"
#include "runner/runner_fixture.h"

namespace tests {
namespace {

class InitExistingAfterKills : public Runner {
 protected:
  /// The database but for what the runner keeps in it.
  std::vector<std::string> customers() const {
    std::vector<std::string> lines = contents();
    std::erase_if(lines, [](const std::string& line) { return line.find("DBMIG_") != std::string::npos; });
    return lines;
  }
};
ON_BOTH_SERVERS(InitExistingAfterKills);

// The first run is killed while it compares the database with its model, holding the claim; the second while it waits
// for the server to let the first one's link go, before it claimed the database (on PostgreSQL its link holds nothing
// of the claim). Once the first link is gone, the run after them claims the database at once, and still waits for the
// second link, where it would stop at it as another session.
TEST_P(InitExistingAfterKills, TheRunAfterThemWaitsForTheLinkOfTheOneThatNeverClaimedTheDatabase) {
  succeeds("init", "--sample");
  execute("drop table DBMIG_VERSAO");
  const auto before = customers();
  overServer();
  const TnConnectionParams direct = params();
  const LingeringRelay claimed(direct.port, 6s);
  const LingeringRelay waiting(direct.port, 25s);
  served = direct;
  const auto killed = [](pid_t runner) { kill(runner, SIGKILL); };

  served->port = claimed.port();
  ASSERT_TRUE(WIFSIGNALED(runAnd("init", "--existing 21.2.1", "Comparing the database with release 21.2.1", killed)));
  served->port = waiting.port();
  ASSERT_TRUE(WIFSIGNALED(runAnd("init", "--existing 21.2.1", "The server still holds the connection", killed)));
  std::this_thread::sleep_for(8s);

  served->port = direct.port;
  const std::string next = succeeds("init", "--existing 21.2.1");
  EXPECT_THAT(next, HasSubstr("The server let it go."));
  EXPECT_EQ(release(), "21.2.1");
  EXPECT_EQ(difference(before, customers()), "");
}

}  // namespace
}  // namespace tests
