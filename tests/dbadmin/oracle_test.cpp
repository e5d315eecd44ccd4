// The Oracle manager on a recording connection, with scripts in the place of the export and import tools.

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

#include "DbAdminOracle/DbAdminOracleUtil.h"
#include "dbadmin/recording_test.h"

namespace tests {
namespace {

// Runs on a recorded connection, with both tools replaced from the start. The quote in the user's
// name is there for the session listing, which must double it; tests that compare the tool's
// parameters connect again as plain `livros`.
class OracleManager : public RecordingTest {
 protected:
  OracleManager() : RecordingTest("DbAdminOracle") {
    connectToRecorder(TTipoCon::Oracle, {.database = "ORCL", .user = "o'livros", .password = "s3cret"});
    tools("");
  }

  void tools(const std::string& script) {
    // Takes the path out of the first argument, then notes the path, the kind of file and the
    // content, in that order. `stat -L` follows the link under /dev/fd, so a pipe is reported as
    // "fifo" and not as a link. A pipe gives its content once, so the single `cp` is what keeps it
    // for the test. The text ends in a semicolon, so that `script` can follow directly or be
    // empty.
    const std::string copyParameters =
        R"(p=${1#PARFILE=}; echo "$p" > place; stat -L -c %F "$p" > kind; cp "$p" userid;)";
    for (const char* tool : {"exp", "imp"}) standIn(tool, copyParameters + script);
  }

  void backup(Texto database, Texto user, Texto password, Texto path, TnFraProgresso* progress = nullptr) {
    EXPORT(Backup)(database, user, password, path, /*_AUseService=*/true, progress, true, true, "", "");
  }

  /// The tool read its parameters from a pipe, and no file in the temporary folder holds a password.
  bool parameterFileIsGone() { return Trim(read("place")).starts_with("/dev/fd/") && passwordsOnDisk().empty(); }

  /// The files of the temporary folder that hold one of the tests' passwords.
  static std::vector<std::string> passwordsOnDisk() {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error)) {
      // Opening a pipe to read it would wait for a writer. A file that has vanished since it was
      // listed gives false here, and is passed over too.
      if (!entry.is_regular_file(error)) continue;
      std::ifstream in(entry.path());
      const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (content.find("s3cret") != std::string::npos) found.push_back(entry.path());
    }
    return found;
  }
};

TEST_F(OracleManager, RestoreReadsTheDumpThatBackupWrote) {
  connectToRecorder(TTipoCon::Oracle, {.database = "ORCL", .user = "livros", .password = "s3cret"});
  // Only the last extension is replaced: the dots in the folder "v1.2" and in "a.2021.04" stay,
  // and ".bak" becomes ".DMP" and ".LOG". Export and import are held to the same pair.
  const std::string files = "|FILE=/v1.2/a.2021.04.DMP|LOG=/v1.2/a.2021.04.LOG";

  EXPORT(BackupConn)(nDMConexao, "/v1.2/a.2021.04.bak", false, nullptr, false);
  EXPECT_EQ(read("arguments"), "|PARFILE=" + Trim(read("place")) + "|OWNER=livros" + files);
  EXPECT_EQ(read("userid"), "USERID=livros/s3cret@ORCL\n");
  EXPECT_EQ(read("kind"), "fifo\n");
  EXPECT_TRUE(parameterFileIsGone());

  // The user still comes from the connection, but the password is the one given here, so USERID
  // reads livros/other.
  EXPORT(RestoreConn)(nDMConexao, "other", "/v1.2/a.2021.04.bak", "NOVO", false, &frame, false);
  EXPECT_THAT(read("arguments"), EndsWith("|FULL=YES|IGNORE=YES" + files));
  EXPECT_EQ(read("userid"), "USERID=livros/other@ORCL\n");
  EXPECT_TRUE(parameterFileIsGone());
}

// A caller killed while the tool runs leaves no password on the disk: the tool, which ends with it, had it from a pipe.
TEST_F(OracleManager, AKilledCallerLeavesThePasswordNowhere) {
  // The stand-in's mark that it is past its own helpers (stat, cp), which would still be counted while they end.
  tools("echo started > started; exec sleep 30");
  // The tool is this process's to wait for once its caller is gone.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  for (const bool restore : {false, true}) {
    SCOPED_TRACE(restore ? "import" : "export");
    std::filesystem::remove(file("userid"));
    // Without this the second round would find the first one's mark, and kill the caller before
    // its tool had started.
    std::filesystem::remove(file("started"));
    std::cout.flush();
    const pid_t caller = fork();
    if (caller == 0) {
      // The caller leads a group of its own, whose number is its process id, and the tool it
      // starts inherits that group. This is what lets the parent wait for the tool as `-caller`.
      setpgid(0, 0);
      try {
        if (restore) {
          EXPORT(Restore)("ORCL", "livros", "s3cret", file("a.bak"), false, nullptr, false, true, "", "");
        } else {
          backup("ORCL", "livros", "s3cret", file("a.bak"));
        }
      } catch (...) {
      }
      // Leaves at once: the copy of the test must neither go on into the parent's checks nor run
      // the fixture's destructor on the shared folder.
      _exit(0);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (read("started").empty() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The mark is written after `cp` has ended, so the copied parameters are whole by now.
    EXPECT_EQ(read("userid"), "USERID=livros/s3cret@ORCL\n");
    kill(caller, SIGKILL);
    // Reaps the caller first, so that the loop below counts the tool alone.
    waitpid(caller, nullptr, 0);
    // The tool went with its caller, and did not sleep its time out.
    std::vector<int> tools;
    for (int status = 0; waitpid(-caller, &status, 0) > 0 || errno == EINTR;) tools.push_back(status);
    ASSERT_EQ(tools.size(), 1U);
    EXPECT_TRUE(WIFSIGNALED(tools[0]) && WTERMSIG(tools[0]) == SIGKILL) << tools[0];
    EXPECT_TRUE(parameterFileIsGone());
  }
  // The setting belongs to the process, and would otherwise last into the tests that follow.
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(OracleManager, NoTextAddsAParameterToTheTool) {
  // Each text holds something that would divide a parameter if left bare: the comma would name a
  // second owner, and the spaces would start a FULL=Y of its own. Names come out upper-cased and
  // quoted, the password quoted in its own case, and "srv:" is dropped from the database.
  backup("srv:ORCL", "a,sys", "p@ss FULL=Y#", "/tmp/x FULL=Y");
  EXPECT_EQ(read("userid"), "USERID='\"A,SYS\"/\"p@ss FULL=Y#\"@ORCL'\n");
  EXPECT_THAT(read("arguments"), EndsWith(R"(|OWNER="A,SYS"|FILE="/tmp/x FULL=Y.DMP"|LOG="/tmp/x FULL=Y.LOG")"));

  write("arguments", "not run");
  // A line end or a double quote would get out of the quoting, so each text is tried as database,
  // user, path and password. The "zz" marks the text, to show that a refused password is not
  // repeated in the message.
  for (const Texto text : {"zz\nFULL=Y", "zz\rFULL=Y", "zz\"' FULL=Y"}) {
    failureOf([&] { backup(text, "ana", "p", "f"); });
    failureOf([&] { backup("ORCL", text, "p", "f"); });
    failureOf([&] { backup("ORCL", "ana", "p", text); });
    EXPECT_THAT(failureOf([&] { backup("ORCL", "ana", text, "f"); }), Not(HasSubstr("zz")));
  }
  EXPECT_EQ(read("arguments"), "not run");
}

TEST_F(OracleManager, AFailedToolRaisesWithoutThePassword) {
  connectToRecorder(TTipoCon::Oracle, {.database = "ORCL", .user = "livros", .password = "s3cret"});
  // What the message holds depends on where the output went. Without a frame, a backup's message
  // carries the tool's own words; with one, it gives the exit code. A restore gives the words both
  // ways, and a tool that printed nothing leaves just the code.
  const std::tuple<const char*, TnFraProgresso*, const char*, const char*> cases[]{
      {"echo EXP-00056; exit 1", nullptr, "Backup:\r\nEXP-00056\n\r\nEXP.EXE PARFILE=", "Restore:\r\nEXP-00056\n"},
      {"echo EXP-00056; exit 1", &frame, "Backup:\r\nError cod: 1\r\nEXP.EXE PARFILE=", "Restore:\r\nEXP-00056\r\n"},
      {"exit 3", nullptr, "Backup:\r\nError cod: 3\r\nEXP.EXE PARFILE=", "Restore:\r\nError cod: 3"},
  };
  for (const auto& [script, shownIn, ofBackup, ofRestore] : cases) {
    TnFraProgresso* progress = shownIn;
    tools(script);
    EXPECT_THAT(failureOf([&] {
                  EXPORT(BackupConn)
                  (nDMConexao, "f", false, progress, true);
                }),
                AllOf(StartsWith(ofBackup), Not(HasSubstr("s3cret"))));
    EXPECT_TRUE(parameterFileIsGone() && connection().Connected());
    // Compared whole, which also shows that the password passed here is not in the message.
    EXPECT_EQ(failureOf([&] { EXPORT(RestoreConn)(nDMConexao, "s3cret", "f", "", false, progress, true); }), ofRestore);
    EXPECT_TRUE(parameterFileIsGone() && connection().Connected());
  }
}

TEST_F(OracleManager, NeitherToolRunsWhileTheCallerHasATransactionOpen) {
  write("arguments", "not run");
  nDMConexao.StartTransaction();
  EXPECT_THAT(failureOf([&] {
                EXPORT(BackupConn)
                (nDMConexao, "f", false, nullptr, true);
              }),
              AllOf(StartsWith("BackupConn: "), HasSubstr("transação aberta")));
  EXPECT_THAT(failureOf([&] {
                EXPORT(RestoreConn)
                (nDMConexao, "s3cret", "f", "", false, nullptr, true);
              }),
              AllOf(StartsWith("RestoreConn: "), HasSubstr("transação aberta")));
  // The refusal must leave the caller's transaction as it was, neither committed nor rolled back.
  EXPECT_TRUE(connection().InTransaction());
  EXPECT_EQ(read("arguments"), "not run");
}

TEST_F(OracleManager, AFailedExportKeepsTheEarlierDumpAndTheLinkToIt) {
  // The tool writes half a dump where it is told, then fails or not.
  const auto exportThat = [&](const char* end) {
    // Looks through the arguments for the one that begins with FILE=, and writes to the path after
    // it before ending as `end` says. A failed export has thus already written something.
    tools(Format(R"(for a; do case "$a" in FILE=*) echo half > "${a#FILE=}";; esac; done; %s)", end));
  };
  std::filesystem::create_directory(file("dumps"));
  write("dumps/livros.DMP", "the good one");
  // The target is relative to the link's own folder, so latest.DMP leads to dumps/livros.DMP. The
  // loop below names the dump once directly and once through the link.
  std::filesystem::create_symlink("dumps/livros.DMP", file("latest.DMP"));

  exportThat("exit 1");
  for (const char* name : {"dumps/livros.bak", "latest.bak"}) {
    EXPECT_THAT(failureOf([&] { backup("ORCL", "livros", "s3cret", file(name)); }), StartsWith("Backup:\r\n"));
    EXPECT_EQ(read("dumps/livros.DMP"), "the good one");
  }
  EXPECT_TRUE(std::filesystem::is_symlink(file("latest.DMP")));

  exportThat("exit 0");
  backup("ORCL", "livros", "s3cret", file("latest.bak"));
  // The new dump has to arrive in the file that the link leads to. Replacing the link itself would
  // leave the old content here and an ordinary file at latest.DMP.
  EXPECT_EQ(read("dumps/livros.DMP"), "half\n");
  EXPECT_TRUE(std::filesystem::is_symlink(file("latest.DMP")));
  // Nothing that an export wrote beside the dump may stay, whether it failed or succeeded.
  EXPECT_THAT(filesIn("dumps"), ElementsAre("livros.DMP"));
}

// A dump that went into a device would be called a success, and a pipe would keep either tool waiting.
TEST_F(OracleManager, NeitherToolTakesAFolderADeviceOrAPipeForTheDump) {
  // The three are made with the .DMP ending while the calls below pass .bak, so the check has to
  // look at the name that the tool would be given.
  std::filesystem::create_directory(file("folder.DMP"));
  std::filesystem::create_symlink("/dev/null", file("nowhere.DMP"));
  ASSERT_EQ(mkfifo(file("pipe.DMP").c_str(), 0600), 0);
  write("arguments", "not run");
  for (const char* name : {"folder", "nowhere", "pipe"}) {
    SCOPED_TRACE(name);
    const std::string refusal = Format("%s não é um arquivo, e não serve de dump", file(std::string(name) + ".DMP"));
    EXPECT_THAT(failureOf([&] { backup("ORCL", "livros", "s3cret", file(std::string(name) + ".bak")); }),
                AllOf(StartsWith("Backup: "), HasSubstr(refusal)));
    EXPECT_THAT(failureOf([&] {
                  EXPORT(Restore)
                  ("ORCL", "livros", "s3cret", file(std::string(name) + ".bak"), false, nullptr, false, true, "", "");
                }),
                AllOf(StartsWith("Restore: "), HasSubstr(refusal)));
  }
  // An empty path and one that ends in a slash name no file at all, and are answered with a
  // request for one instead of the refusal above.
  for (const std::string& name : {std::string(), file("folder.DMP/")}) {
    EXPECT_THAT(failureOf([&] { backup("ORCL", "livros", "s3cret", name); }), StartsWith("Backup: informe "));
  }
  EXPECT_EQ(read("arguments"), "not run");
  EXPECT_TRUE(std::filesystem::is_symlink(file("nowhere.DMP")));
}

TEST_F(OracleManager, PasswordsReachTheServerAsTheyAreAndNeverTheLog) {
  // The braces and the quote in the password must arrive as typed, and the semicolon in the user's
  // name must stay within its quotes instead of ending the statement.
  EXPORT(AddUser)(nDMConexao, "ana; x", "{UCASE(s3cret)}'", "dados");
  EXPORT(ModifyUser)(nDMConexao, "ana", "s3cret");
  EXPORT(DeleteUser)(nDMConexao, "ana");
  EXPECT_THAT(
      sent(),
      ElementsAre(
          R"(CREATE USER "ANA; X" PROFILE DEFAULT IDENTIFIED BY "{UCASE(s3cret)}'" DEFAULT TABLESPACE "DADOS" ACCOUNT UNLOCK)",
          R"(GRANT CONNECT TO "ANA; X" WITH ADMIN OPTION)", R"(GRANT DBA TO "ANA; X" WITH ADMIN OPTION)",
          R"(ALTER USER "ANA" IDENTIFIED BY "s3cret")", R"(DROP USER "ANA")"));

  EXPORT(CriarDataBase)(nDMConexao, "dados", "livros", "s3cret");
  EXPECT_EQ(sent().back(), R"(GRANT SELECT ON V_$VERSION TO "LIVROS")");

  refuse("CREATE USER");
  try {
    EXPORT(CriarDataBase)(nDMConexao, "dados", "livros", "s3cret");
    ADD_FAILURE();
  } catch (const EDatabaseError& error) {
    EXPECT_THAT(error.Sql(), AllOf(StartsWith("CREATE USER"), Not(HasSubstr("s3cret"))));
  }
  // The first half shows that statements about users do reach the log; without it, a log that
  // stayed empty would pass the second.
  EXPECT_THAT(log, AllOf(Contains(StartsWith("ALTER USER")), Not(Contains(HasSubstr("s3cret")))));
}

TEST_F(OracleManager, DropsASchemaOrAUserThatDidNotGetItsPrivileges) {
  refuse("GRANT CREATE TABLE");
  // The error that comes out is the refused grant's own, though a DROP USER was sent after it.
  EXPECT_EQ(failureOf([&] { EXPORT(CriarDataBase)(nDMConexao, "dados", "livros", "s3cret"); }), "refused");
  EXPECT_EQ(sent().back(), R"(DROP USER "LIVROS")");

  refuse("GRANT DBA");
  EXPECT_EQ(failureOf([&] { EXPORT(AddUser)(nDMConexao, "ana", "s3cret", "dados"); }), "refused");
  EXPECT_EQ(sent().back(), R"(DROP USER "ANA")");
}

TEST_F(OracleManager, BadArgumentsAreRefusedBeforeAnyStatement) {
  EXPECT_EQ(failureOf([&] { EXPORT(AddUser)(nDMConexao, "ana", "p", ""); }), "AddUser: AGroupName não poder ser nil");
  failureOf([&] { EXPORT(AddUser)(nDMConexao, "ana", "p", "a\"b"); });
  failureOf([&] { EXPORT(ModifyUser)(nDMConexao, "ana", ""); });
  // The quote would close the name early and turn the rest into a clause of the DROP USER.
  failureOf([&] { EXPORT(DeleteUser)(nDMConexao, "ana\" CASCADE --"); });
  EXPECT_THAT(failureOf([&] { EXPORT(CriarDataBase)(nDMConexao, "d", "ana", "zz\""); }), Not(HasSubstr("zz")));
  // Covers all the calls above at once, so a check made only after a first statement would show
  // here.
  EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(OracleManager, ListsTheSchemasSessionsAndLetsAFailureThrough) {
  // The pattern holds the fixture's user as the query must write it: o'livros in upper case, with
  // its quote doubled.
  answer("USERNAME = 'O''LIVROS'", "USERNAME", {"ANA em pc1 no folha"});
  answer("NLS_RDBMS_VERSION", "PROPERTY_VALUE", {"19.0.0.0.0"});
  TStringList sessions;
  EXPORT(PegarUsuarios)(nDMConexao, &sessions);
  EXPECT_THAT(sessions, ElementsAre("ANA em pc1 no folha"));
  EXPECT_EQ(EXPORT(Versao)(nDMConexao), "19.0.0.0.0");

  // A refused query has to reach the caller as a failure, and not pass for a list without
  // sessions.
  refuse("V_$SESSION");
  failureOf([&] { EXPORT(PegarUsuarios)(nDMConexao, &sessions); });
}

}  // namespace
}  // namespace tests
