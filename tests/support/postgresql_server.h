#pragma once

#include <filesystem>
#include <string>

#include "host/connection.h"

namespace tests {

/// This process's throw-away PostgreSQL server: on loopback, in a UTF-8 locale, asking for a password.
class PostgreSQLServer {
 public:
  /// Starts it on first use.
  static PostgreSQLServer& instance();
  ~PostgreSQLServer();

  /// For the superuser.
  TnConnectionParams params(const std::string& database = "postgres") const;
  /// Runs a statement outside the tests' databases.
  void administer(const std::string& sql) const;
  /// Stops it as a crash would, and starts it again.
  void restart() const;

 private:
  PostgreSQLServer();
  std::string command(const std::string& programAndArguments) const;

  std::filesystem::path folder_;
  int port_;
};

}  // namespace tests
