// The Firebird manager where no real server will oblige: tools that die, files of other versions, broken replies.

#include <unistd.h>

#include <array>

#include "DbAdminFireBird/DbAdminFirebirdUtil.h"
#include "DbAdminFireBird/protocolo.h"
#include "dbadmin/manager_test.h"
#include "servers/server.h"
#include "support/scratch_database.h"

namespace tests {
namespace {

using namespace std::string_literals;

// The fixture puts shell scripts in the tool's place, so each test decides what gbak prints,
// writes and exits with, and then reads what the manager made of it.
class FirebirdTool : public ManagerTest {
 protected:
  FirebirdTool() : ManagerTest("DbAdminFireBird") {}

  /// A stand-in for the tool that, like it, writes the file under the new name that it is given, then runs `script`.
  /// What it writes opens as a backup does.
  void toolStandIn(std::string_view tool, std::string_view script = {}) const {
    // A `for a` without a list walks the script's own arguments, so the file is written wherever
    // the .novo name stands among them. The loop comes before `script`, so a script that exits or
    // is killed has still left a file behind.
    standIn(tool, Format("for a; do case \"$a\" in *.novo) printf '\\000\\002\\004\\012\\000\\000\\000' > \"$a\";; "
                         "esac; done\n%s",
                         script));
  }

  static std::string stamp(const std::string& version) {
    return Format("# LI-V%s Firebird %s", version, version.substr(0, 3));
  }

  void backup(TnFraProgresso* progress = nullptr, std::string_view version = {}) {
    EXPORT(Backup)("a.fdb", "ana", "s3cret", "a.fbk", false, progress, true, true, version, "fbclient.dll", false);
  }
  void restore(TnFraProgresso* progress = nullptr, std::string_view version = {}) {
    EXPORT(Restore)("a.fdb", "ana", "s3cret", "a.fbk", false, progress, false, true, version, "fbclient.dll", false);
  }
};

TEST_F(FirebirdTool, OnlyAHostGoesToTheServiceAndCredentialsStayOffTheCommandLine) {
  toolStandIn("gbak", "echo \"$ISC_USER $ISC_PASSWORD\" > credentials");
  // The target name holds a space, a semicolon and $( ), which must reach the tool as one
  // unchanged argument.
  const std::string beside = Format("D:\\$(x); y.%s.%d.1.novo", machine(), getpid());
  // The service is used only when it is asked for and the name has a host: in "C:\a.fdb" the
  // letter before the colon is a drive. Through the service the tool gets the final name,
  // otherwise a .novo name beside it. "-e" becomes "./-e" so that it cannot be read as an option.
  const std::tuple<const char*, bool, std::string> cases[]{
      {"srv:C:\\a.fdb", true, "|-b|-z|-V|C:\\a.fdb|D:\\$(x); y|-m|-SE|srv:Backup Database"},
      {"srv:/a.fdb", false, "|-b|-z|-V|srv:/a.fdb|" + beside + "|-m"},
      {"C:\\a.fdb", true, "|-b|-z|-V|C:\\a.fdb|" + beside + "|-m"},
      {"srv:-e", true, "|-b|-z|-V|./-e|D:\\$(x); y|-m|-SE|srv:Backup Database"},
  };
  for (const auto& [database, service, arguments] : cases) {
    EXPORT(Backup)(database, "ana", "s3cret", "D:\\$(x); y", service, nullptr, false, false, "", "fbclient.dll", true);
    EXPECT_EQ(read("arguments"), arguments);
  }
  EXPECT_EQ(read("credentials"), "ana s3cret\n");
  // The tool saw the password in its environment, but this process must not be left with it. A
  // variable that is not set passes too.
  EXPECT_STRNE(std::getenv("ISC_PASSWORD"), "s3cret");
}

TEST_F(FirebirdTool, NoFailureOfTheToolPassesForSuccess) {
  // Output of nothing but blanks adds nothing to the message, which is left with the exit code
  // alone.
  toolStandIn("gbak", "echo ' '; exit 3");
  EXPECT_EQ(failureOf([&] { backup(); }), "Backup:\r\nError cod: 3");
  EXPECT_EQ(failureOf([&] { restore(); }), "Restore:\r\nError cod: 3");

  // A shell reports death by a signal as 128 plus its number, so KILL, which is 9, gives 137.
  toolStandIn("gbak", "echo begun; kill -KILL $$");
  EXPECT_THAT(failureOf([&] { backup(); }), AllOf(StartsWith("Backup:\r\nbegun\n"), HasSubstr("137")));
  EXPECT_THAT(failureOf([&] { restore(&frame); }), AllOf(StartsWith("Restore:\r\nbegun\r\n"), HasSubstr("137")));

  // A restore that exits as if it succeeded, but never says that it finished.
  toolStandIn("gbak", "for i in $(seq 30); do echo \"gbak:restoring data for table T$i\"; done");
  // Of thirty lines the message keeps the last and has dropped the tenth: long output is cut from
  // its start, since the reason for a failure tends to come at the end.
  EXPECT_THAT(failureOf([&] { restore(); }),
              AllOf(StartsWith("Restore:\r\na ferramenta saiu sem concluir a restauração:\r\n"), HasSubstr("T30"),
                    Not(HasSubstr("T10\n"))));
  EXPECT_THAT(failureOf([&] { restore(&frame); }), AllOf(HasSubstr("sem concluir"), HasSubstr("T30")));
  // Through the server the tool goes on past an error of its own, to a database that it leaves offline, and exits as
  // if all went well.
  standIn(
      "gbak",
      "echo 'gbak: ERROR:attempt to store duplicate value (visible to active transactions) in unique index \"PKA\"'; "
      "echo 'gbak:finishing, closing, and going home'");
  // The closing line is there, yet the ERROR line before it decides.
  EXPECT_THAT(failureOf([&] { restore(); }), AllOf(StartsWith("Restore:\r\n"), HasSubstr("duplicate value")));
  // The closing line counts even with a blank after it and another line following.
  toolStandIn("gbak", "echo 'gbak:finishing, closing, and going home '; echo 'gbak:adjusting the ONLINE flags'");
  // Under a full path, which is no alias, the tool writes beside the name.
  EXPORT(Restore)(file("a.fdb"), "ana", "s3cret", "a.fbk", false, &frame, false, true, "", "fbclient.dll", false);
  EXPECT_THAT(filesIn(""), Contains("a.fdb"));
  std::filesystem::remove(file("a.fdb"));

  // A backup that exits as if it succeeded, and wrote nothing.
  standIn("gbak", "echo 'gbak:closing file, committing, and finishing.'");
  EXPECT_EQ(failureOf([&] { backup(); }), "Backup: a ferramenta terminou sem gravar o backup a.fbk");
  // Neither the final name nor the temporary one may remain after a failed backup.
  EXPECT_THAT(filesIn(""), Not(Contains(testing::AnyOf("a.fbk", EndsWith(".novo")))));

  // With read permission alone the file exists but cannot be started.
  std::filesystem::permissions(file("gbak"), std::filesystem::perms::owner_read);
  EXPECT_THAT(failureOf([&] { restore(); }), AllOf(HasSubstr("gbak.exe"), HasSubstr("127")));
  EXPECT_EQ(failureOf([&] { backup(&frame); }), "Backup:\r\nError cod: 127\r\ngbak.exe não Encontrado.");
}

// When opening the connection again fails too, the user still reads why the restore failed: the first failure wins.
TEST_F(FirebirdTool, ARestoreThatFailsTellsWhyEvenWhenTheConnectionCannotBeOpenedAgain) {
  const ScratchDatabase database(TTipoCon::Firebird);
  connect(host::serverOf(TTipoCon::Firebird), database.params());
  // The script moves the database away while the tool runs, after the first connection was made,
  // so only opening it again fails. In the script `${a#*:}` drops everything up to the first
  // colon: "host/3050:/tmp/b.novo" becomes "/tmp/b.novo".
  const std::string path = shellQuoted(database.file());
  // On a server the tool is given the server's name for the new file, "host/port:path".
  standIn("gbak", Format("for a; do case \"$a\" in *.novo) : > \"${a#*:}\";; esac; done\n"
                         "mv %s %s.gone; echo 'gbak: ERROR:expected backup version 10, found 4'; exit 1",
                         path, path));

  const auto restore = [&] {
    EXPORT(RestoreConn)(nDMConexao, "", "a.fbk", file("b.fdb"), false, nullptr, false, false);
  };

  EXPECT_THAT(failureOf(restore), AllOf(StartsWith("Restore:"), HasSubstr("expected backup version")));
}

TEST_F(FirebirdTool, TheFrameShowsTheRunAndIsClearedHoweverItEnds) {
  TStringList shown;
  // The two digits are the frame's flags as each line arrives, so "one 10" means the first is set
  // and the second is not. The line is recorded before the stop or the throw, so the line that
  // ends a run is listed too.
  frame.OnLine = [&](std::string_view line, bool& stop) {
    shown.push_back(Format("%s %d%d", line, frame.EhCircular(), frame.EhCircularParcial()));
    stop = line == "stop";
    if (line == "raise") throw Exception("from the frame");
  };

  // "two" comes through stderr and without a newline, and must still reach the frame as a line.
  toolStandIn("gbak", "echo one; printf two >&2; exit 1");
  EXPECT_EQ(failureOf([&] { backup(&frame); }), "Backup:\r\nError cod: 1\r\none\r\ntwo\r\n");
  // `exec` puts sleep in the shell's own process, so ending the tool ends the sleep. A run that
  // ignored the stop would hang for ten minutes.
  toolStandIn("gbak", "echo stop; exec sleep 600");
  EXPECT_EQ(failureOf([&] { restore(&frame); }), "Restore:\r\nstop\r\n");
  toolStandIn("gbak", "echo raise; exec sleep 600");
  // An exception from the frame passes through as it is, without the "Backup:" prefix.
  EXPECT_EQ(failureOf([&] { backup(&frame); }), "from the frame");

  EXPECT_THAT(shown, ElementsAre("one 10", "two 10", "stop 01", "raise 10"));
  EXPECT_FALSE(frame.EhCircular() || frame.EhCircularParcial());
  EXPECT_EQ(frame.SaidaCapturada, "");
}

// The stamps stand after `exit 1`, so they can be found only by reading the files. Two of the
// three tools fail when run, so the backup succeeds only if gbak.exact was chosen over gbak.near,
// which shares just the 2.5.
TEST_F(FirebirdTool, SparesOfTheRightVersionTakeTheFilesPlaces) {
  toolStandIn("gbak", "exit 1\n" + stamp("3.0.1.1"));
  toolStandIn("gbak.near", "exit 1\n" + stamp("2.5.8.1"));
  toolStandIn("gbak.exact", stamp("2.5.9.7"));
  write("libfbclient.so.2.spare", stamp("2.5.9.7"));
  write("firebird.msg.spare", stamp("2.5.0.0"));
  write("../firebird.msg", stamp("3.0.0.0"));

  backup(nullptr, "2.5.9.7");

  EXPECT_THAT(dialogs, IsEmpty());
  EXPECT_EQ(read("libfbclient.so.2"), stamp("2.5.9.7"));
  EXPECT_EQ(read("../firebird.msg"), stamp("2.5.0.0"));
  // The tool that was replaced is kept under its own version number.
  EXPECT_THAT(read("gbak.3.0.1.1"), HasSubstr(stamp("3.0.1.1")));
}

TEST_F(FirebirdTool, WithoutSparesTheUserIsWarnedAndTheToolRuns) {
  // The closing line is needed because a restore that never prints it is reported as failed.
  toolStandIn("gbak", "echo 'gbak:finishing, closing, and going home'\n" + stamp("2.5.9.7"));
  toolStandIn("gbak.other", stamp("4.1.0.0"));
  write("libfbclient.so.2", stamp("3.0.1.1"));
  write("../firebird.msg", stamp("3.0.0.0"));

  restore(nullptr, "4.0.0.0");
  EXPECT_THAT(dialogs, ElementsAre(HasSubstr("fbclient.dll é 3.0.1.1\r\n e esperava-se 2.5.9.7.\r\n"),
                                   HasSubstr("firebird.msg é 3.0\r\n e esperava-se 2.5.\r\n")));
  EXPECT_THAT(read("arguments"), StartsWith("|-c|-z|-V|"));

  dialogs.clear();
  backup(nullptr, "4.0.0.0");
  // A backup also warns that the tool differs from the version asked for, ahead of the two
  // warnings about the files.
  EXPECT_THAT(dialogs, ElementsAre("gbak 2.5.9.7 diferente do fbclient 4.0.0.0", testing::_, testing::_));
}

// Whether a server's files are the ones this machine shows. None of these names leads off the machine.
TEST_F(FirebirdTool, KnowsWhichHostsAreThisMachine) {
  // The array starts zeroed and its last byte is withheld from the call, so even a name that was
  // cut short ends in a null.
  std::array<char, 256> own{};
  ASSERT_EQ(gethostname(own.data(), own.size() - 1), 0);
  const std::pair<std::string, bool> hosts[]{
      {"127.0.0.1/3050", true}, {"localhost", true},       {"127.1.2.3", true},        {"[::1]/3050", true},
      {own.data(), true},       {"192.0.2.1/3050", false}, {"no-such.invalid", false}, {"", false},
  };
  for (const auto& [host, here] : hosts) EXPECT_EQ(HostDestaMaquina(host), here) << host;
}

using FirebirdService = FirebirdTool;

TEST_F(FirebirdService, TakesOnlyParametersThatItCanCarry) {
  // Each value follows a tag and one length byte: SYSDBA has 6, "a=b" has 3. Only the first equals
  // sign splits name from value. "Database" and the empty name are left out without an error.
  EXPECT_EQ(MontarParametrosDoServico({"Database=x", "USER_NAME=SYSDBA", "=y", "isc_spb_password=a=b"}),
            "\2\2\34\6SYSDBA\35\3a=b");
  EXPECT_EQ(failureOf([] { MontarParametrosDoServico({"isc_spb_dbname=x"}); }), "SPB Constant Unknown");
  // 256 characters are one more than a length byte can hold, and the error must not repeat the
  // password.
  EXPECT_THAT(failureOf([] { MontarParametrosDoServico({"PASSWORD=" + std::string(256, 'z')}); }),
              Not(HasSubstr("zz")));
}

TEST_F(FirebirdService, NeverReadsPastAReplyThatIsCutShort) {
  // The `s` suffix keeps the zero bytes inside the string. Numbers come low byte first: \310\1 is
  // 200 + 1 * 256 = 456.
  const std::string reply = "\62\5\310\1\0\0\6\2\0\0\0\152\2\0db\152\0\0\177"s;
  TStringList names;
  std::int32_t attachments = 0;
  std::int32_t databases = 0;
  LerBancosEmUso(reply, names, attachments, databases);
  EXPECT_THAT(names, ElementsAre("db", ""));
  EXPECT_EQ(attachments, 456);
  EXPECT_EQ(databases, 2);

  // Every shorter length is tried, from the empty reply to the one that lacks only its last byte.
  // The rest of the buffer is still there, so it is the error that shows that the reader kept to
  // the given size.
  for (std::size_t size = 0; size < reply.size(); ++size) {
    EXPECT_EQ(failureOf([&] {
                LerBancosEmUso({reply.data(), size}, names, attachments, databases);
              }),
              "Unexpected Output buffer value");
  }
}

}  // namespace
}  // namespace tests
