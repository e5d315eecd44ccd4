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

  /// An upgrade to the target that the runner's own `signal` ends as it prints a line that begins with `cue`. Gives
  /// its output.
  std::string upgradeEndedBy(int signal, std::string_view cue) const {
    std::string output;
    bool signalled = false;
    const int status = upgradeWatching(target, [&](std::string_view line, pid_t process) {
      output += line;
      if (!signalled && line.starts_with(cue)) signalled = kill(process, signal) == 0;
    });
    EXPECT_TRUE(signalled) << output;
    EXPECT_TRUE(WIFEXITED(status) == 0 || WEXITSTATUS(status) != 0) << output;
    return output;
  }

  /// Whatever is beside the database, but the originals that a copy kept.
  std::vector<std::string> besideButKept() const {
    std::vector<std::string> names;
    for (const fs::path& name : beside()) {
      if (name.filename().string().find(".before-copy-") == std::string::npos) names.push_back(name.filename());
    }
    return names;
  }

  fs::path mark() const {
    fs::path mark = database->file();
    return mark.replace_extension(".dbmig-crash");
  }

  static constexpr std::string_view copying = "Copying the database through gbak";
  const std::string target = "--to 21.5.0 --without-tables";
};
INSTANTIATE_TEST_SUITE_P(, EngineCrash, testing::Values(TTipoCon::Firebird), serverName);

TEST_P(EngineCrash, IsToldWithItsStepAndTheNextRunCopiesTheDatabaseAndFinishes) {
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

// A crash of the engine while the next run copies the database, or later in that run on the copy that it made, would
// come again with every copy: the run after it stops before any change with the commands, and a copy made by hand
// ends it.
TEST_P(EngineCrash, AgainDuringTheCopyOrOnItStopsTheNextRunUntilTheDatabaseIsCopiedByHand) {
  succeeds("init", "--sample");
  const auto sample = database->copy();
  struct Case {
    std::string_view crashAt;  ///< In the run that copies.
    std::string told;
  };
  for (const auto& [crashAt, told] : {
           Case{copying, "and again in a run after it, before it had copied the database (during the mend"},
           Case{"21.4.0: ",
                "and again in a run after it, on the copy through gbak that it had made for it (during "
                "21.4.0: "},
       }) {
    SCOPED_TRACE(crashAt);
    database = sample->copy();
    auto untouched = database->copy();
    upgradeEndedBy(SIGSEGV, "21.4.0: ");
    const std::string crashed = upgradeEndedBy(SIGSEGV, crashAt);
    EXPECT_THAT(crashed, HasSubstr("crashed again, in the run that found the mark of the last crash"));

    const auto before = contents();
    EXPECT_THAT(succeeds("status"), HasSubstr(told));
    const std::string stopped = fails("upgrade", target);
    EXPECT_THAT(stopped, testing::Not(HasSubstr(copying)));
    EXPECT_THAT(stopped, HasSubstr(told));
    EXPECT_THAT(stopped, HasSubstr("\n    gbak -b -g "));
    EXPECT_EQ(difference(before, contents()), "");
    // What the crashed copy left is gone; the mark stays for the next run, which stops again.
    EXPECT_THAT(besideButKept(), testing::ElementsAre(mark().filename().string()));
    EXPECT_THAT(fails("upgrade", target), testing::Not(HasSubstr(copying)));

    const std::string file = shellQuoted(database->file());
    const std::string backup = shellQuoted(database->file() + ".fbk");
    mustRun(Format("gbak -b -g -user SYSDBA %s %s && gbak -c -user SYSDBA %s %s.restored && mv %s.restored %s", file,
                   backup, backup, file, file, file));
    fs::remove(database->file() + ".fbk");
    const std::string next = succeeds("upgrade", target);
    EXPECT_THAT(next, HasSubstr("took away the mark of a crash of the database engine"));
    EXPECT_THAT(next, testing::Not(HasSubstr(copying)));
    EXPECT_THAT(next, HasSubstr("The database is at release 21.5.0."));
    EXPECT_THAT(besideButKept(), testing::IsEmpty());
    const auto mended = contents();
    database = std::move(untouched);
    succeeds("upgrade", target);
    EXPECT_EQ(difference(contents(), mended), "");
  }
}

// A copy that a kill cut off is made again, once, and one cut off after it took the database's place is not.
TEST_P(EngineCrash, ACopyCutOffIsMadeAgainOnlyIfItWasNotInPlace) {
  succeeds("init", "--sample");
  auto untouched = database->copy();
  auto crashed = database->copy();
  upgradeEndedBy(SIGSEGV, "21.4.0: ");

  upgradeEndedBy(SIGKILL, copying);
  const std::string again = succeeds("upgrade", target);
  EXPECT_THAT(again, HasSubstr("the copy that the last run began for it having been cut off"));
  EXPECT_EQ(std::ranges::count_if(beside(),
                                  [](const fs::path& name) {
                                    return name.filename().string().find(".before-copy-") != std::string::npos;
                                  }),
            1);
  EXPECT_THAT(besideButKept(), testing::IsEmpty());
  const auto mended = contents();

  // Killed with the copy in the database's place, as it writes the mark anew to tell it: the second rename of the
  // mark's new text into place in the run, after the one before the copy.
  database = std::move(crashed);
  upgradeEndedBy(SIGSEGV, "21.4.0: ");
  const fs::path markOfIt = mark();
  const auto [code, output] =
      runShell(Format("DBMIG_PASSWORD=%s strace -f -qq -o /dev/null -P %s -e trace=rename,renameat,renameat2 "
                      "-e inject=rename,renameat,renameat2:signal=KILL:when=2 %s upgrade %s %s",
                      shellQuoted(password), shellQuoted(markOfIt.string() + ".new"),
                      shellQuoted((folder / "dbmig").string()), shellQuoted(address()), target));
  ASSERT_NE(code, 0) << output;
  ASSERT_THAT(output, HasSubstr("Copied the database through gbak"));
  ASSERT_TRUE(fs::exists(markOfIt)) << output;
  const std::string next = succeeds("upgrade", target);
  EXPECT_THAT(next, testing::Not(HasSubstr(copying)));
  EXPECT_THAT(next, HasSubstr("took away the mark of a crash of the database engine"));
  EXPECT_THAT(besideButKept(), testing::IsEmpty());
  EXPECT_EQ(difference(contents(), mended), "");

  database = std::move(untouched);
  succeeds("upgrade", target);
  EXPECT_EQ(difference(contents(), mended), "");
}

}  // namespace
}  // namespace tests
