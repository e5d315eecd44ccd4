// The runner copies a database through gbak to mend what a crash of its engine left. A gbak that stops answering is
// ended once it has shown no sign of work for longer than it may, and the run stops with the database as it was.

#include <gmock/gmock.h>

#include <chrono>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class HungBackupTool : public RunnerOnFirebird {
 protected:
  HungBackupTool() { database->keepEmbedded("the runner copies the file with a gbak of its own"); }
};
INSTANTIATE_TEST_SUITE_P(, HungBackupTool, testing::Values(TTipoCon::Firebird), serverName);

TEST_P(HungBackupTool, IsEndedAndTheRunStopsWithTheDatabaseAsItWas) {
  succeeds("init", "--sample");
  fs::path mark = database->file();
  mark.replace_extension(".dbmig-crash");
  std::ofstream(mark) << "crash - 21.3.0: a step\n";
  const auto before = contents();
  const std::string target = "--to 21.3.0 --without-tables";

  // Found first on the search path, from the folder where the runner starts.
  const fs::path tools = scratchFolder() / "tools-that-hang";
  fs::create_directories(tools);
  std::ofstream(tools / "gbak") << "#!/bin/sh\nexec sleep 600\n";
  fs::permissions(tools / "gbak", fs::perms::owner_all);
  const auto started = std::chrono::steady_clock::now();
  const auto [exitCode, output] = runShell(
      Format("cd %s && PATH=%s:$PATH DBMIG_TOOL_QUIET_SECONDS=3 timeout -s KILL 300 sh -c %s 2>&1",
             shellQuoted(tools.string()), shellQuoted(tools.string()), shellQuoted(commandLine("upgrade", target))));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(120));
  EXPECT_GT(exitCode, 0) << output;
  EXPECT_NE(exitCode, 137) << output;
  EXPECT_THAT(output, testing::ContainsRegex("gbak[.a-z]*: no sign of work for 3 s"));
  EXPECT_THAT(output, HasSubstr("The upgrade has changed nothing"));
  EXPECT_EQ(difference(before, contents()), "");
  EXPECT_TRUE(fs::exists(mark));

  EXPECT_THAT(succeeds("upgrade", target), HasSubstr("copied the database through gbak"));
  EXPECT_EQ(release(), "21.3.0");
}

}  // namespace
}  // namespace tests
