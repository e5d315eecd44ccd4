#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using namespace std::chrono_literals;

/// `init --existing` spends most of its time on a model of its own, inside the runner, where it asks the customer's
/// server nothing.
class InitExistingServerKill : public RunnerOnFirebird {
 protected:
  /// Every table but the record of the release, which `init --existing` makes.
  std::vector<std::string> customersContents() const {
    std::vector<std::string> lines = contents();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("DBMIG_VERSAO"); });
    return lines;
  }
};
INSTANTIATE_TEST_SUITE_P(, InitExistingServerKill, testing::Values(TTipoCon::Firebird), serverName);

// The Firebird server killed as the comparison begins: the run ends, in a bounded time, saying that the server closed
// the connection, and records nothing; once the server is back the next run takes the database in, every row as it
// was.
TEST_P(InitExistingServerKill, AServerKilledAsTheComparisonBeginsEndsTheRunAndTheNextTakesTheDatabaseIn) {
  succeeds("init", "--sample");
  execute("drop table DBMIG_VERSAO");
  overServer();
  const std::vector<std::string> before = customersContents();

  // A runner that never ends would keep the test waiting: past this it is taken for hung, and killed.
  constexpr auto bound = 300s;
  std::atomic<bool> hung = false;
  std::jthread watchdog;
  std::chrono::steady_clock::time_point killedAt;
  std::string output;
  const int status = runWatching("init", "--existing 21.2.1", [&](std::string_view line, pid_t runner) {
    output += line;
    if (watchdog.joinable() || !line.starts_with("Comparing the database with release 21.2.1")) return;
    FirebirdServer::instance().kill();
    killedAt = std::chrono::steady_clock::now();
    watchdog = std::jthread([&hung, runner, until = killedAt + bound](const std::stop_token& stop) {
      while (!stop.stop_requested() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(50ms);
      if (stop.stop_requested()) return;
      hung = true;
      kill(runner, SIGKILL);
    });
  });
  const auto took = std::chrono::steady_clock::now() - killedAt;
  ASSERT_TRUE(watchdog.joinable()) << output;
  watchdog.request_stop();
  watchdog.join();
  FirebirdServer::instance().restart();
  overServer();

  EXPECT_FALSE(hung) << "still running " << bound.count() << " s after its server was killed:\n" << output;
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << output;
  EXPECT_NE(WEXITSTATUS(status), 0) << output;
  EXPECT_THAT(output, HasSubstr("the server closed the connection")) << output;
  EXPECT_THAT(output, testing::Not(HasSubstr("Recorded the database"))) << output;
  std::cout << "The runner ended " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
            << " ms after its server was killed.\n";
  EXPECT_EQ(difference(before, contents()), "");

  EXPECT_THAT(succeeds("init", "--existing 21.2.1"), HasSubstr("Recorded the database as being at release 21.2.1."));
  EXPECT_EQ(release(), "21.2.1");
  EXPECT_EQ(difference(before, customersContents()), "");
}

}  // namespace
}  // namespace tests
