// The engine inside the runner takes a Firebird file alone, whatever kind of engine the settings that it is given
// name; the engine of the tests shares the file with the tools that they run.

#include <chrono>
#include <csignal>
#include <fstream>

#include "platform/native_files.h"
#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class FirebirdFileAlone : public Runner {
 protected:
  void SetUp() override {
    auto embedded = std::make_unique<ScratchDatabase>(GetParam());
    embedded->keepEmbedded("the engine inside the runner and this process's are what is checked");
    database = std::move(embedded);
    password = database->params().password;
  }
};
INSTANTIATE_TEST_SUITE_P(, FirebirdFileAlone, testing::Values(TTipoCon::Firebird), serverName);

// Settings of the classic kind, as a customer's server may have, let an engine open a file that another program's
// engine has open, each with the locks of its own folder: the runner's is its own, so it would write the file unseen
// by the other. It is refused instead, before anything changes, and runs once the other has gone.
TEST_P(FirebirdFileAlone, TheRunnerTakesTheFileAloneUnderSettingsThatShareIt) {
  succeeds("init", "--sample");
  const std::string sample = release();
  const std::vector<std::string> before = contents();
  const fs::path engine = scratchFolder() / "engine-of-the-classic-kind";
  fs::create_directories(engine);
  for (const fs::directory_entry& entry : fs::directory_iterator(host::installedFile("firebird.msg").parent_path())) {
    if (entry.path().filename() != "firebird.conf") fs::create_symlink(entry.path(), engine / entry.path().filename());
  }
  std::ofstream(engine / "firebird.conf") << "ServerMode = Classic\n";
  const std::string upgrade = Format("FIREBIRD=%s %s 2>&1", shellQuoted(engine.string()),
                                     commandLine("upgrade", "--to 21.3.0 --without-tables"));
  {
    // This process's engine holds the file in shared mode, as one of the classic kind does.
    CurrentConnection other(*database);
    other.Query("select count(*) from BANCO");
    const auto [refused, refusal] = runShell(upgrade);
    EXPECT_GT(refused, 0) << refusal;
    EXPECT_THAT(refusal, HasSubstr("in use by another program"));
  }
  EXPECT_EQ(release(), sample);
  EXPECT_EQ(contents(), before);

  // And while the runner has the file, no other program's engine gets in.
  const std::string testsEngine = std::getenv("FIREBIRD");
  setenv("FIREBIRD", engine.c_str(), /*replace=*/1);
  const int status = upgradeAnd("--to 21.3.0 --without-tables", "21.3.0: ", [&](pid_t runner) {
    heldStill(runner);
    EXPECT_THROW(CurrentConnection{*database}.Query("select count(*) from BANCO"), std::exception);
    kill(runner, SIGCONT);
  });
  setenv("FIREBIRD", testsEngine.c_str(), /*replace=*/1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(release(), "21.3.0");
}

// The tests' engine keeps no cache shared among the attachments to a file, as the thread that writes such a cache out
// can keep a detach waiting for ever: a tool of the tests' gets into a file that a test's connection has open.
TEST_P(FirebirdFileAlone, TheTestsEngineSharesTheFileWithTheirTools) {
  succeeds("init", "--sample");
  CurrentConnection held(*database);
  EXPECT_EQ(held.Query("select count(*) as N from BANCO").First()["N"].AsInteger(),
            std::stoi(mustRun(Format("echo 'set heading off; select count(*) from BANCO;' | isql-fb -q -user SYSDBA %s",
                                     shellQuoted(database->file())))));
}

// The engine can keep the last detach from a database waiting for ever, once all is committed. A run whose detach has
// not ended within a minute says so and ends as its work did; the file is whole, and the next run opens it.
TEST_P(FirebirdFileAlone, ARunWhoseLastDetachNeverEndsSaysSoAndEndsAsItsWorkDid) {
  if (runShell("command -v cc").exitCode != 0) GTEST_SKIP() << "no C compiler here to make a detach that never ends";
  // Put before the client's, the detach of this library never returns.
  const fs::path never = scratchFolder() / "detach-never-ends";
  std::ofstream(never.string() + ".c") << "#include <unistd.h>\nlong isc_detach_database(long* s, unsigned* d) { "
                                          "for (;;) pause(); }\n";
  mustRun(Format("cc -shared -fPIC -o %s.so %s.c", shellQuoted(never.string()), shellQuoted(never.string())));
  succeeds("init", "--sample");

  const auto started = std::chrono::steady_clock::now();
  const auto [exitCode, output] =
      runShell(Format("LD_PRELOAD=%s.so timeout -s KILL 200 sh -c %s 2>&1", shellQuoted(never.string()),
                      shellQuoted(commandLine("upgrade", "--to 21.3.0 --without-tables"))));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(150));
  EXPECT_EQ(exitCode, 0) << output;
  EXPECT_THAT(output, HasSubstr("The database is at release 21.3.0."));
  EXPECT_THAT(output, HasSubstr("has not closed"));
  EXPECT_EQ(release(), "21.3.0");
  succeeds("upgrade", "--to 21.3.1 --without-tables");
  EXPECT_EQ(release(), "21.3.1");
}

}  // namespace
}  // namespace tests
