#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "host/connection.h"
#include "support/system.h"

namespace tests {

/// A real Firebird server on a free loopback port, with a root and a security database of its own. It needs no
/// privilege, and ends with the test program.
class FirebirdServer {
 public:
  /// Started on first use.
  static FirebirdServer& instance();
  /// Another one, whose files are in a folder of that name.
  explicit FirebirdServer(std::string_view folder);
  ~FirebirdServer();

  /// Kills the server's process as a crash would. Its databases stay as the dead process left them.
  void kill();
  /// Starts it again after `kill`, on the same port where that is still free.
  void restart();

  int port() const { return port_; }
  /// Made up for this run.
  const std::string& password() const { return password_; }

  /// The database as the managers and the tools name it.
  std::string nameOf(std::string_view path) const;
  /// The same for a connection, as SYSDBA.
  TnConnectionParams paramsOf(std::string_view path) const;

 private:
  bool start(int port);
  void writeSettings(int port) const;

  std::filesystem::path root_;
  std::string password_;
  int port_ = 0;
  pid_t process_ = 0;
};

}  // namespace tests
