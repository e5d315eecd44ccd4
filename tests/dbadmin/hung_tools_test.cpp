// The Firebird manager's backup tool, stood in for by scripts that stop answering: a tool that shows no sign of work
// for longer than it may is ended, and its run fails, where its caller used to wait for ever.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "DbAdminFireBird/DbAdminFirebirdUtil.h"
#include "dbadmin/manager_test.h"

namespace tests {
namespace {

class HungTool : public ManagerTest {
 protected:
  HungTool() : ManagerTest("DbAdminFireBird") { setenv("DBMIG_TOOL_QUIET_SECONDS", "2", 1); }
  ~HungTool() override { unsetenv("DBMIG_TOOL_QUIET_SECONDS"); }

  /// Runs `call`, and gives what it raised, empty when nothing, and how long it took.
  std::pair<std::string, std::chrono::seconds> timed(const std::function<void()>& call) {
    const auto started = std::chrono::steady_clock::now();
    std::string failure;
    try {
      call();
    } catch (const std::exception& error) {
      failure = error.what();
    }
    return {failure, std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started)};
  }

  void backup(TnFraProgresso* progress) {
    EXPORT(Backup)("a.fdb", "ana", "s3cret", "a.fbk", false, progress, true, true, "", "fbclient.dll", false);
  }
  void restore(TnFraProgresso* progress) {
    EXPORT(Restore)("a.fdb", "ana", "s3cret", "a.fbk", false, progress, false, true, "", "fbclient.dll", false);
  }
};

// A tool that waits for a peer that never answers says nothing, reads and writes nothing and takes no processor time:
// it is ended, and the backup or restore fails saying so, with the earlier backup kept and no database made.
TEST_F(HungTool, ThatNeverAnswersIsEndedAndItsRunFails) {
  const std::string earlier("\0\2\4\12\0\0\0 the earlier backup", 26);
  write("a.fbk", earlier);
  standIn("gbak", "echo started; exec sleep 600");
  for (TnFraProgresso* progress : {static_cast<TnFraProgresso*>(nullptr), &frame}) {
    for (const bool restoring : {false, true}) {
      SCOPED_TRACE(Format("%s %s", restoring ? "restore" : "backup", progress ? "shown" : "quiet"));
      const auto [failure, took] = timed([&] { restoring ? restore(progress) : backup(progress); });
      EXPECT_THAT(failure, AllOf(StartsWith(restoring ? "Restore:" : "Backup:"), HasSubstr("taken to hang")));
      EXPECT_LT(took, std::chrono::seconds(30));
      EXPECT_EQ(read("a.fbk"), earlier);
      EXPECT_THAT(filesIn("."), ElementsAre("a.fbk", "arguments", "gbak"));
    }
  }
}

// A tool that works without a word, as a server's does on a large index, is not cut short; nor does a process that
// the tool started keep its caller once the tool has ended, though it holds the tool's output open.
TEST_F(HungTool, ThatWorksQuietlyOrLeavesAHelperBehindEndsAsItsWorkDid) {
  const std::string writeTheBackup =
      "for a; do case \"$a\" in *.novo) printf '\\000\\002\\004\\012\\000\\000\\000' > \"$a\";; esac; done\n";
  const struct {
    const char* what;
    std::string script;
  } cases[]{
      {"busy for twice the limit",
       "end=$(($(date +%s) + 4)); while [ $(date +%s) -lt $end ]; do :; done\n" + writeTheBackup},
      {"a helper left behind", writeTheBackup + "sleep 600 & echo $! > helper\necho done"},
  };
  for (const auto& [what, script] : cases) {
    SCOPED_TRACE(what);
    std::filesystem::remove(file("a.fbk"));
    standIn("gbak", script);
    const auto [failure, took] = timed([&] { backup(nullptr); });
    EXPECT_EQ(failure, "");
    EXPECT_LT(took, std::chrono::seconds(30));
    EXPECT_EQ(read("a.fbk"), std::string("\0\2\4\12\0\0\0", 7));
  }
  if (const std::string helper = Trim(read("helper")); !helper.empty()) kill(std::stoi(helper), SIGKILL);
}

}  // namespace
}  // namespace tests
