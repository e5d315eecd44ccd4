#pragma once

#include <filesystem>
#include <memory>

#include "servers/dialect.h"
#include "servers/driver.h"

namespace host::firebird {

const Dialect& dialect();

/// Without a host, the database is a file that the engine opens inside this process, for it alone.
std::unique_ptr<Driver> connect(const TnConnectionParams& params);

/// Whether a server's name is this machine's own.
bool loopback(const std::string& host);

/// A new, empty UTF-8 database. Raises when the file exists. One that need not outlast a crash writes faster.
void createDatabase(const TnConnectionParams& params, bool durable = true);

/// The page size, the server's garbage collection and the free space of an embedded database's file system.
std::vector<Dialect::Finding> upgradeFindings(TnSQLConnection& connection);
std::string damageAdvice(std::string_view error, const TnConnectionParams& params);

/// For a program that may be killed at any moment: while it lives, the embedded engine keeps its locks in a folder of
/// this process's own. An engine killed while it attaches can leave a folder whose shared memory holds a mutex that is
/// never released, and every later engine that uses the folder waits on it for ever. The lock on the database file
/// still keeps two engines apart. The folder also holds the engine's settings for this process, which hold the memory
/// of its sorts to a few megabytes.
class OwnLockFolder {
 public:
  OwnLockFolder();
  OwnLockFolder(const OwnLockFolder&) = delete;
  OwnLockFolder& operator=(const OwnLockFolder&) = delete;
  ~OwnLockFolder();

 private:
  std::filesystem::path path_;
};

}  // namespace host::firebird
