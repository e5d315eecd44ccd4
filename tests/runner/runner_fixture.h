#pragma once

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

#include "data/catalog.h"
#include "servers/server.h"
#include "support/database_test.h"
#include "support/dump.h"
#include "support/firebird_server.h"
#include "support/system.h"

namespace tests {

namespace fs = std::filesystem;

/// Runs the runner, `dbmig`, on a database of its own.
class Runner : public testing::TestWithParam<TTipoCon> {
 protected:
  std::string commandLine(const std::string& command, const std::string& options = {}) const {
    return Format("DBMIG_PASSWORD=%s exec %s %s %s %s", shellQuoted(password), shellQuoted((folder / "dbmig").string()),
                  command, shellQuoted(address()), options);
  }

  /// From here on a Firebird database is reached through a server, as a customer's is, so that other sessions can be
  /// in it; a PostgreSQL database is already.
  void overServer() {
    if (GetParam() != TTipoCon::Firebird) return;
    served = FirebirdServer::instance().paramsOf(database->params().database);
    password = served->password;
  }
  TnConnectionParams params() const { return served.value_or(database->params()); }
  std::string address() const {
    if (!served) return database->address();
    return Format("%s://%s@%s:%d/%s", GetParam() == TTipoCon::Firebird ? "firebird" : "postgresql", served->user,
                  served->host, served->port, served->database);
  }
  /// Another client's link to the database.
  std::unique_ptr<TnSQLConnection> session() const {
    auto link = std::make_unique<TnSQLConnection>(host::serverOf(GetParam()), params());
    link->Open();
    return link;
  }

  std::string succeeds(const std::string& command, const std::string& options = {}) const {
    return mustRun(commandLine(command, options));
  }

  std::string fails(const std::string& command, const std::string& options = {}) const {
    const auto [exitCode, output] = runShell(commandLine(command, options));
    EXPECT_GT(exitCode, 0) << output;
    return output;
  }

  /// Runs an upgrade, and calls `meanwhile` with its process once it has printed `cue`. Gives its wait status.
  int upgradeAnd(const std::string& options, std::string_view cue, const std::function<void(pid_t)>& meanwhile) const {
    bool cued = false;
    const int status = upgradeWatching(options, [&](std::string_view line, pid_t process) {
      if (cued || !line.starts_with(cue)) return;
      cued = true;
      meanwhile(process);
    });
    EXPECT_TRUE(cued);
    return status;
  }

  /// Runs an upgrade, and calls `onLine` with each line of its output and its process. Gives its wait status.
  int upgradeWatching(const std::string& options, const std::function<void(std::string_view, pid_t)>& onLine) const {
    FILE* output = popen(("echo $$; " + commandLine("upgrade", options) + " 2>&1").c_str(), "r");
    std::array<char, 4096> line{};
    const auto next = [&] { return fgets(line.data(), line.size(), output) != nullptr; };
    const pid_t process = next() ? std::stoi(line.data()) : 0;
    while (next()) onLine(line.data(), process);
    return pclose(output);
  }

  std::vector<std::string> contents() const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return dump(host::Catalog(connection).all(host::ObjectKind::Table));
  }

  void execute(const std::string& sql) const {
    CurrentConnection(host::serverOf(GetParam()), params()).ExecuteDirect(sql);
  }

  fs::path folder = programFolder();
  std::unique_ptr<ScratchDatabase> database = std::make_unique<ScratchDatabase>(GetParam());
  std::string password = database->params().password;
  std::optional<TnConnectionParams> served;
};

}  // namespace tests
