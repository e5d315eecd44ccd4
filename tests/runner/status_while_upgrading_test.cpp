// What `status` says of a database while an upgrade of it runs: the release that the runner is at is running, not cut
// off or failed, and what the runner holds is not a killed run's to mend.

#include <csignal>
#include <memory>
#include <string>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class StatusWhileUpgrading : public CustomerObjectsFixture {};
ON_BOTH_SERVERS(StatusWhileUpgrading);

// Asked as the upgrade waits at 21.7.0's new column SEQ for a session whose transaction began before the step (on
// Firebird), or for a lock that a session holds on FUNCSALARIO (on PostgreSQL).
TEST_P(StatusWhileUpgrading, ARunningUpgradeIsToldAsRunning) {
  at("21.6.2");
  untilTheSessionComesInTime([&](bool& late) {
    onACopy([&] {
      overServer();
      std::string told;
      auto [status, output, other] = upgradeMeetingASession(
          "--to 21.7.0 --without-tables", "21.7.0: Criando campo SEQ na tabela FUNCSALARIO",
          [&](TnSQLConnection& link) {
            link.StartTransaction();
            try {
              if (!onFirebird()) {
                // Where the runner holds the table already, it has begun the step.
                link.ExecuteDirect("set local lock_timeout = '1s'");
                link.ExecuteDirect("lock table FUNCSALARIO in share mode");
              }
              link.Query("select count(*) from BANCO");
              // Rows whose fill was committed before the session came are no old versions in its sight.
              late = onFirebird() && findsAny("select count(*) from FUNCSALARIO where SEQ is not null");
            } catch (const std::exception&) {
              late = true;
            }
          },
          [&](std::string_view line, pid_t, TnSQLConnection& link) {
            if (!told.empty() || !line.starts_with("The upgrade is waiting for")) return;
            told = runShell(commandLine("status")).output;
            link.Commit();
          });
      ASSERT_TRUE(other) << ending(output);
      late = late && told.empty();
      if (!late) {
        ASSERT_FALSE(told.empty()) << ending(output);
        EXPECT_THAT(told, testing::Not(HasSubstr("was cut off or failed"))) << told;
        EXPECT_THAT(told, testing::Not(HasSubstr("To mend"))) << told;
        // On PostgreSQL the mark of the release begun is in the transaction that waits, which status does not see.
        if (onFirebird()) {
          EXPECT_THAT(told, HasSubstr("Running: release 21.7.0, begun at ")) << told;
        }
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << ending(output);
      }
      other.reset();
      embeddedAgain();
    });
  });
}

// Asked as the runner is held still in the middle of 21.7.0, between two steps.
TEST_P(StatusWhileUpgrading, AnUpgradeHeldBetweenTwoStepsIsToldAsRunning) {
  at("21.6.2");
  overServer();
  std::string told;
  std::string output;
  const int status = upgradeWatching("--to 21.7.0 --without-tables", [&](std::string_view line, pid_t runner) {
    output += line;
    if (!told.empty() || !line.starts_with("21.7.0: Criando campo DATAEFEITO na tabela FUNCSALARIO")) return;
    heldStill(runner);
    told = runShell(commandLine("status")).output;
    kill(runner, SIGCONT);
  });
  ASSERT_FALSE(told.empty()) << ending(output);
  EXPECT_THAT(told, testing::Not(HasSubstr("was cut off or failed"))) << told;
  EXPECT_THAT(told, testing::Not(HasSubstr("To mend"))) << told;
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << ending(output);
  embeddedAgain();
}

}  // namespace
}  // namespace tests
