/*
 * Runs a private Firebird server as a child process on the loopback address. The constructor links
 * the installation into a root folder, writes settings, creates the security database with its
 * user, and only then starts the server. `start` forks and polls until the port answers. `restart`
 * keeps the root and the password, but the port may change, so names and parameters taken before
 * it may no longer fit.
 */
#include "support/firebird_server.h"

#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>
#include <thread>

#include "host/process.h"
#include "host/text.h"

namespace tests {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool answers(int port) {
  const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return connected;
}

}  // namespace

FirebirdServer& FirebirdServer::instance() {
  static FirebirdServer server("firebird-server");
  return server;
}

FirebirdServer::FirebirdServer(std::string_view folder)
    : root_(scratchFolder() / folder), password_(Format("pw%d", std::random_device()())) {
  fs::create_directories(root_ / "lock");
  for (const char* shared : {"plugins", "plugins.conf", "intl", "lib", "firebird.msg"}) {
    fs::create_symlink(fs::path(FIREBIRD_ROOT) / shared, root_ / shared);
  }

  const std::string security = root_ / "security.fdb";
  // Port 0 leaves the port out: isql reads these settings through `FIREBIRD` before a port has
  // been chosen.
  writeSettings(0);
  std::ofstream(root_ / "users.sql") << Format("create database '%s'; create user SYSDBA password '%s'; commit;\n",
                                               security, password_);
  const TnComando isql{FIREBIRD_ISQL,
                       {"-bail", "-user", "SYSDBA", "-input", root_ / "users.sql"},
                       {{"FIREBIRD", root_}, {"FIREBIRD_LOCK", root_ / "lock"}}};
  if (std::string output; WinExec32AndRedirectOutput(isql, output) != 0) throw Exception(output);

  // Another program may take the port between the choice and the start.
  if (!start(freeLoopbackPort()) && !start(freeLoopbackPort())) throw Exception("the Firebird server did not start");
}

void FirebirdServer::kill() {
  // Also keeps the signal off other processes: a pid of 0 would address the test's own process
  // group, and -1 every process it may signal.
  if (process_ <= 0) return;
  ::kill(process_, SIGKILL);
  // Reaps the child and waits until it is gone, so that a restart does not run beside the old
  // server.
  waitpid(process_, nullptr, 0);
  process_ = 0;
}

void FirebirdServer::restart() {
  kill();
  if (!start(port_) && !start(freeLoopbackPort())) throw Exception("the Firebird server did not start again");
}

// The port goes in the settings: given on the command line, it makes the server listen on every address.
void FirebirdServer::writeSettings(int port) const {
  std::ofstream settings(root_ / "firebird.conf");
  settings << "SecurityDatabase = " << (root_ / "security.fdb").string() << "\nRemoteBindAddress = 127.0.0.1\n";
  if (port != 0) settings << "RemoteServicePort = " << port << "\n";
  // The server follows no link to a function library, so that folder is named where it really is.
  settings << "UdfAccess = Restrict " FIREBIRD_ROOT "/UDF\n";
}

bool FirebirdServer::start(int port) {
  port_ = port;
  writeSettings(port_);
  const std::string root = "FIREBIRD=" + root_.string();
  const std::string lock = "FIREBIRD_LOCK=" + (root_ / "lock").string();
  const char* environment[]{root.c_str(), lock.c_str(), "LC_ALL=C.UTF-8", nullptr};

  process_ = fork();
  if (process_ < 0) return false;
  if (process_ == 0) {
    // Ends the server with the thread that forked it, even where no destructor runs.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Without this the server could hold on to files and sockets that the test has open.
    close_range(STDERR_FILENO + 1, ~0U, 0);
    execle(FIREBIRD_SERVER, FIREBIRD_SERVER, nullptr, environment);
    // Not `exit`, which would run the test program's own exit handlers in the child.
    _exit(127);
  }

  for (auto waited = 0ms; waited < 60s; waited += 20ms) {
    // Anything but 0 means that the child is no longer running; the assignment then makes the
    // result false. Asked before the port, so that another program listening there is not taken
    // for the server.
    if (waitpid(process_, nullptr, WNOHANG) != 0) return (process_ = 0) != 0;
    if (answers(port_)) return true;
    std::this_thread::sleep_for(20ms);
  }
  throw Exception("the Firebird server does not answer");
}

FirebirdServer::~FirebirdServer() { kill(); }

std::string FirebirdServer::nameOf(std::string_view path) const { return Format("127.0.0.1/%d:%s", port_, path); }

TnConnectionParams FirebirdServer::paramsOf(std::string_view path) const {
  return {.host = "127.0.0.1", .port = port_, .database = std::string(path), .user = "SYSDBA", .password = password_};
}

}  // namespace tests
