#include "servers/firebird/client.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>

#include "servers/firebird/firebird.h"

namespace host::firebird {
namespace {

/// The embedded engine keeps its locks in a folder that belongs to whoever used it first. Someone who is shut out of
/// it gets a folder of their own; the lock on the database file still keeps two engines apart.
void ensureLockFolder() {
  constexpr const char* shared = "/tmp/firebird";
  if (access(shared, F_OK) != 0 || access(shared, W_OK) == 0) return;
  const std::string own = Format("%s-%d", shared, geteuid());
  mkdir(own.c_str(), S_IRWXU);
  if (struct stat folder{}; lstat(own.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) && folder.st_uid == geteuid()) {
    setenv("FIREBIRD_LOCK", own.c_str(), /*replace=*/0);
  }
}

}  // namespace

void prepareClient() {
  ensureLockFolder();
  // The client converts a database's path to the process's character set, and the default one has no accents.
  if (std::string_view(std::setlocale(LC_CTYPE, nullptr)) == "C") std::setlocale(LC_CTYPE, "C.UTF-8");
}

OwnLockFolder::OwnLockFolder() {
  namespace fs = std::filesystem;
  constexpr std::string_view prefix = "dbmig-locks-";
  // A process that was killed could not take its folder away; whoever comes next does, once that process is gone.
  std::error_code ignored;
  // Without a temporary folder, as where TMPDIR names none, the shared folder serves, and what needs one says so.
  const fs::path temporary = fs::temp_directory_path(ignored);
  if (ignored) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(temporary, ignored)) {
    const std::string name = entry.path().filename();
    if (!name.starts_with(prefix)) continue;
    const pid_t owner = std::atoi(name.c_str() + prefix.size());
    if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ignored);
  }
  std::string folder = temporary / Format("%s%d-XXXXXX", prefix, getpid());
  // Without one, the shared folder serves as before.
  if (mkdtemp(folder.data()) == nullptr) return;
  path_ = folder;
  setenv("FIREBIRD_LOCK", folder.c_str(), /*replace=*/1);
}

OwnLockFolder::~OwnLockFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace host::firebird
