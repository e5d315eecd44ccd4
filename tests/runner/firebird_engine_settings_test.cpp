// The engine inside the runner reads its settings from a folder of the runner's own, made from the installation's or
// from the one that FIREBIRD names: whatever is set there still holds for the runner.

#include "platform/native_files.h"
#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class FirebirdEngineSettings : public Runner {
 protected:
  void SetUp() override {
    auto embedded = std::make_unique<ScratchDatabase>(GetParam());
    embedded->keepEmbedded("the settings of the engine inside the runner are what is checked");
    database = std::move(embedded);
    password = database->params().password;
  }

  /// A folder of the engine's such as a user may keep, with the installation's plug-ins and these settings.
  fs::path usersEngine(const std::string& settings) const {
    const fs::path root = scratchFolder() / Format("engine-of-the-user-%d", ++made);
    fs::create_directories(root);
    for (const fs::directory_entry& entry : fs::directory_iterator(host::installedFile("firebird.msg").parent_path())) {
      if (entry.path().filename() != "firebird.conf") fs::create_symlink(entry.path(), root / entry.path().filename());
    }
    std::ofstream(root / "firebird.conf") << settings;
    return root;
  }

  CommandResult runWith(const fs::path& engine, const std::string& command, const std::string& options) const {
    return runShell(Format("FIREBIRD=%s %s 2>&1", shellQuoted(engine.string()), commandLine(command, options)));
  }

  mutable int made = 0;
};
INSTANTIATE_TEST_SUITE_P(, FirebirdEngineSettings, testing::Values(TTipoCon::Firebird), serverName);

// A user's engine that lets no database be opened where this one is stops the upgrade before anything changes; one
// that lets it be opened there runs the upgrade on the same plug-ins.
TEST_P(FirebirdEngineSettings, TheSettingsOfTheEngineThatTheUserNamesStillHold) {
  succeeds("init", "--sample");
  const std::string sample = release();
  const std::vector<std::string> before = contents();
  const fs::path here = fs::path(database->file()).parent_path();

  const auto [refused, refusal] =
      runWith(usersEngine(Format("DatabaseAccess = Restrict %s\n", (here / "elsewhere").string())), "upgrade",
              "--to 21.3.0 --without-tables");
  EXPECT_GT(refused, 0) << refusal;
  EXPECT_THAT(refusal, HasSubstr("not allowed by server configuration"));
  EXPECT_EQ(release(), sample);
  EXPECT_EQ(contents(), before);

  const auto [allowed, output] = runWith(usersEngine(Format("DatabaseAccess = Restrict %s\n", here.string())),
                                         "upgrade", "--to 21.3.0 --without-tables");
  EXPECT_EQ(allowed, 0) << output;
  EXPECT_EQ(release(), "21.3.0");
}

}  // namespace
}  // namespace tests
