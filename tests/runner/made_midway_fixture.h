#pragma once

#include <sys/wait.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "runner/customer_objects_fixture.h"

namespace tests {

/// A run over several releases while another session changes the database between two of them.
class MadeMidwayFixture : public CustomerObjectsFixture {
 protected:
  /// A run from `from` to `to`, through a server. As `during` prints its first line, another session runs `made`; the
  /// run must stop before `to`'s first change with `told` in its output, and `to` must not be recorded.
  void madeMidwayStopsTheNext(const std::string& from, const std::string& during, const std::string& to,
                              const std::vector<std::string>& made, const std::string& told) {
    // Made after `during` was recorded, it may come after `to` read the catalogue: the trial is made again on a
    // database of its own.
    untilTheSessionComesInTime([&](bool& late) {
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
      served.reset();
      at(from);
      // Another session reaches a Firebird database only through a server.
      overServer();
      bool done = false;
      std::string output;
      const int status = upgradeWatching("--to " + to + " --without-tables", [&](std::string_view line, pid_t runner) {
        output += line;
        if (done || !line.starts_with(during + ": ")) return;
        kill(runner, SIGSTOP);
        for (const std::string& sql : made) execute(sql);
        done = true;
        late = recorded(during);
        kill(runner, SIGCONT);
      });
      ASSERT_TRUE(done) << ending(output);
      ASSERT_TRUE(WIFEXITED(status));
      late = late && output.find(told) == std::string::npos;
      if (late) return;
      EXPECT_GT(WEXITSTATUS(status), 0) << ending(output);
      EXPECT_EQ(release(), during) << ending(output);
      EXPECT_THAT(output, HasSubstr(told)) << ending(output);
    });
  }
};

}  // namespace tests
