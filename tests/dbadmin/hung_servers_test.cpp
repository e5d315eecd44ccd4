// The Firebird manager's calls on a server's services manager, on a server that takes the connection and never
// answers: each fails in its own name, saying which server and what it was doing, where it used to wait on.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "DbAdminFireBird/DbAdminFirebirdUtil.h"
#include "dbadmin/manager_test.h"
#include "servers/server.h"
#include "support/firebird_server.h"

namespace tests {
namespace {

class SilentServer : public ManagerTest {
 protected:
  SilentServer() : ManagerTest("DbAdminFireBird") {
    setenv("DBMIG_SERVER_QUIET_SECONDS", "2", 1);
    // The system takes the connections on its own; nobody ever reads what comes on them.
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t size = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener_, 64) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "no port to listen on";
    }
    params_ = FirebirdServer::instance().paramsOf(file("books.fdb"));
    params_.host = "127.0.0.1";
    params_.port = ntohs(address.sin_port);
  }
  ~SilentServer() override {
    close(listener_);
    unsetenv("DBMIG_SERVER_QUIET_SECONDS");
  }

  std::string host() const { return Format("127.0.0.1/%d", params_.port); }

  const host::Server firebird = host::serverOf(TTipoCon::Firebird);
  TnConnectionParams params_;

 private:
  int listener_ = -1;
};

TEST_F(SilentServer, EachCallFailsInItsOwnNameSayingWhatItWasDoing) {
  TnSQLConnection silent(firebird, params_);
  TnDMConexao module(&silent);
  TStringList lines;
  std::int32_t attachments = -1;
  std::int32_t count = -1;
  const std::pair<const char*, std::function<void()>> calls[]{
      {"PegarDataBases",
       [&] {
         EXPORT(PegarDataBases)
         (module, &lines, attachments, count);
       }},
      {"PegarUser",
       [&] {
         EXPORT(PegarUser)
         (module, &lines);
       }},
      {"AddUser",
       [&] {
         EXPORT(AddUser)
         (module, "ana", "segredo", "", "", "", "");
       }},
      {"ModifyUser",
       [&] {
         EXPORT(ModifyUser)
         (module, "ana", "outro", "", "", "", "");
       }},
      {"DeleteUser",
       [&] {
         EXPORT(DeleteUser)
         (module, "ana");
       }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(failureOf(call),
                AllOf(StartsWith(Format("%s: o servidor %s não respondeu em 2 s enquanto", name, host())),
                      Not(HasSubstr("segredo"))));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  }
  EXPECT_THAT(lines, IsEmpty());

  // It tells of its failure, and does not raise; what it began beside the name goes.
  const auto started = std::chrono::steady_clock::now();
  EXPORT(CriarDataBase)(module, host() + ":" + file("novo.fdb"), "SYSDBA", "segredo");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_THAT(dialogs, ElementsAre(AllOf(
                           StartsWith(Format("o servidor %s não respondeu em 2 s enquanto criava o banco", host())),
                           EndsWith(file("novo.fdb")))));
  EXPECT_THAT(filesIn("."), Not(Contains(StartsWith("novo.fdb"))));
}

// What lies at a path on that server is not known, and a backup there is not made as if nothing were there.
TEST_F(SilentServer, ABackupOntoItFailsBeforeTheToolRuns) {
  standIn("gbak");
  write("arguments", "not run");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_THAT(failureOf([&] {
                EXPORT(Backup)
                (host() + ":C:\\books.fdb", "SYSDBA", "segredo", "C:\\books.fbk", true, nullptr, false, true, "",
                 "fbclient.dll", false);
              }),
              HasSubstr(Format("o servidor %s não respondeu em 2 s", host())));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  EXPECT_EQ(read("arguments"), "not run");
}

// A detach from the services manager that never returns, after the work is done, as a server that stops answering
// then gives: the call fails once its time is up, saying that it was closing the connection after the request, and
// the user is there. It is run in a process of its own, whose client library's detach never returns.
TEST_F(SilentServer, ADetachThatNeverEndsFailsTheCallAfterTheWork) {
  const FirebirdServer& server = FirebirdServer::instance();
  if (std::getenv("DBMIG_TEST_DETACH_NEVER_ENDS") != nullptr) {
    TnSQLConnection real(firebird, server.paramsOf(file("books.fdb")));
    TnDMConexao module(&real);
    const std::string name = SepararHost(real.GetDATABASENAME_KEY()).host;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(failureOf([&] {
                  EXPORT(AddUser)
                  (module, "nunca_solta", "segredo", "", "", "", "");
                }),
                StartsWith(Format("AddUser: o servidor %s não respondeu em 2 s enquanto encerrava a conexão", name)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_THAT(mustRun(Format("env -u LD_PRELOAD fbsvcmgr %s:service_mgr -user SYSDBA -password %s "
                               "action_display_user",
                               name, server.password())),
                HasSubstr("NUNCA_SOLTA"));
    return;
  }
  if (runShell("command -v cc").exitCode != 0) GTEST_SKIP() << "no C compiler here to make a detach that never ends";
  const std::string never = file("detach-never-ends");
  write("detach-never-ends.c",
        "#include <unistd.h>\nlong isc_service_detach(long* s, unsigned* d) { for (;;) pause(); }\n");
  mustRun(Format("cc -shared -fPIC -o %s.so %s.c", shellQuoted(never), shellQuoted(never)));
  const auto [exitCode, output] =
      runShell(Format("LD_PRELOAD=%s.so DBMIG_TEST_DETACH_NEVER_ENDS=1 timeout -s KILL 120 %s --gtest_filter=%s 2>&1",
                      shellQuoted(never), shellQuoted(std::filesystem::read_symlink("/proc/self/exe").string()),
                      "SilentServer.ADetachThatNeverEndsFailsTheCallAfterTheWork"));
  EXPECT_EQ(exitCode, 0) << output;
  EXPECT_THAT(output, HasSubstr("[  PASSED  ] 1 test"));
}

}  // namespace
}  // namespace tests
