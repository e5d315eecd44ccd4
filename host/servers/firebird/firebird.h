#pragma once

#include <filesystem>
#include <memory>

#include "servers/dialect.h"
#include "servers/driver.h"

namespace host::firebird {

const Dialect& dialect();

/// A condition, true where the user is SYSDBA, the database's owner or in the role RDB$ADMIN: such a user has every
/// right in the database and sees every attachment in the monitoring tables, where any other sees its own alone.
inline constexpr const char* administers =
    "(current_user = 'SYSDBA' or current_role = 'RDB$ADMIN' or current_user = (select trim(rdb$owner_name) from "
    "rdb$relations where rdb$relation_name = 'RDB$DATABASE'))";
/// The attachments of the database's clients but the asking link's own, as `a`: what follows `from`.
inline constexpr const char* othersAttachments =
    "mon$attachments a where a.mon$system_flag = 0 and a.mon$attachment_id <> current_connection";
/// PROCESS_ID, USER_NAME, CLIENT_ADDRESS, PROGRAM of the attachment `a`, as the lists of sessions show them.
inline constexpr const char* sessionFields =
    "a.mon$remote_pid as PROCESS_ID, trim(a.mon$user) as USER_NAME, coalesce(a.mon$remote_address, 'local') as "
    "CLIENT_ADDRESS, a.mon$remote_process as PROGRAM";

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
