#include "support/postgresql_server.h"

#include <unistd.h>

#include <fstream>

#include "host/text.h"
#include "servers/server.h"
#include "support/system.h"

namespace tests {
namespace {

constexpr const char* user = "dbmig";
constexpr const char* password = "senha-de-teste";

}  // namespace

PostgreSQLServer& PostgreSQLServer::instance() {
  static PostgreSQLServer server;
  return server;
}

PostgreSQLServer::PostgreSQLServer() : folder_(scratchFolder() / "postgresql"), port_(freeLoopbackPort()) {
  std::filesystem::create_directory(folder_);
  std::ofstream(folder_ / "password") << password;
  if (geteuid() == 0) mustRun("chown -R postgres " + shellQuoted(folder_.string()));
  mustRun(command(Format("initdb -D data -U %s --pwfile=password -A md5 -E UTF8 --locale=C.UTF-8 --no-sync", user)));
  std::ofstream(folder_ / "data/postgresql.conf", std::ios::app)
      << Format("port = %d\nlisten_addresses = '127.0.0.1,::1'\nunix_socket_directories = ''\n", port_)
      << "fsync = off\nfull_page_writes = off\nautovacuum = off\nlog_min_messages = panic\n"
      // A runner left waiting for a lock that another session of the test holds fails it within a minute, rather than
      // hanging the suite. No test holds a lock for that long on purpose, and none waits as long for the server to end
      // the wait of a runner that was killed, which the runner must see to itself.
      << "lock_timeout = '60s'\n";
  mustRun(command("pg_ctl -D data -l log -w start"));
  // The server leaves the session of this program: a stop of the program would not reach it.
  runWhenStopped(command("pg_ctl -D data -m immediate stop >/dev/null 2>&1"));
}

PostgreSQLServer::~PostgreSQLServer() { runShell(command("pg_ctl -D data -m immediate stop")); }

TnConnectionParams PostgreSQLServer::params(const std::string& database) const {
  return {"127.0.0.1", port_, database, user, password};
}

void PostgreSQLServer::administer(const std::string& sql) const {
  host::serverOf(TTipoCon::PostgreSQL).connect(params())->execute(sql, false);
}

void PostgreSQLServer::restart() const { mustRun(command("pg_ctl -D data -l log -w -m immediate restart")); }

// The server refuses to run as root.
std::string PostgreSQLServer::command(const std::string& programAndArguments) const {
  return Format("cd %s && %s$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)/%s", shellQuoted(folder_.string()),
                geteuid() == 0 ? "setpriv --reuid=postgres --regid=postgres --clear-groups " : "", programAndArguments);
}

}  // namespace tests
