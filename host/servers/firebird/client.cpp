#include "servers/firebird/client.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "platform/native_files.h"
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

/// The memory that the embedded engine may keep for its sorts, where the installation lets it keep 64 MB: a sort of
/// more goes on in a temporary file, which the engine reads back at once.
constexpr std::string_view sortMemory = "8M";

/// One entry of the installation's folder in ours. The engine finds each module of character sets by the name that
/// its settings give, and passes over one that it reached through a link, as its real path is another: those of the
/// character sets' folder are real files here, copies. (Hard links would do on one file system; but the runner links
/// a database's original under its second name as it puts a copy in its place, and those links are its own alone.)
/// Everything else is a link.
bool placed(const std::filesystem::path& entry, const std::filesystem::path& into, bool asFiles) {
  namespace fs = std::filesystem;
  std::error_code failed;
  const fs::path target = into / entry.filename();
  if (!asFiles || !fs::is_regular_file(entry, failed) || entry.extension() == ".conf") {
    fs::create_symlink(entry, target, failed);
    return !failed;
  }
  const fs::path real = fs::canonical(entry, failed);
  if (failed) return false;
  fs::copy_file(real, target, failed);
  return !failed;
}

/// The engine in this process reads its settings from the folder that FIREBIRD names, or else from the installation's.
/// Here it gets one of this process's own: the same plug-ins, character sets, messages and aliases as the
/// installation's, and the installation's settings, with the memory of its sorts and the kind of engine that takes the
/// file alone before them, since the engine takes the first of two. Building an index or ordering a table of a million
/// rows would otherwise take up to 64 MB more, on top of the pages in the cache. Nothing of it is written into a
/// database. Where the folder cannot be made whole, the engine keeps to the installation's.
void ownEngineSettings(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const char* named = std::getenv("FIREBIRD");
  const fs::path installed =
      named != nullptr && *named != '\0' ? fs::path(named) : installedFile("firebird.msg").parent_path();
  std::error_code failed;
  if (installed.empty() || !fs::is_directory(installed, failed)) return;
  const fs::path own = folder / "engine";
  const auto made = [&] {
    if (!fs::create_directory(own, failed)) return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(installed, failed)) {
      const fs::path name = entry.path().filename();
      if (name == "firebird.conf") continue;
      if (name != "intl" || !fs::is_directory(entry.path(), failed)) {
        if (!placed(entry.path(), own, false)) return false;
        continue;
      }
      if (!fs::create_directory(own / name, failed)) return false;
      for (const fs::directory_entry& module : fs::directory_iterator(entry.path(), failed)) {
        if (!placed(module.path(), own / name, true)) return false;
      }
      if (failed) return false;
    }
    if (failed) return false;
    std::ofstream settings(own / "firebird.conf");
    settings << "TempCacheLimit = " << sortMemory << '\n';
    // An engine without a shared cache takes the file in shared mode, and keeps apart from other processes only
    // through the lock folder, which is this process's own: with settings that say so (as a server's of the classic
    // kind often do), another program's engine would write the same file unseen. One with a shared cache takes the
    // file alone.
    settings << "ServerMode = Super\n";
    if (const fs::path theirs = installed / "firebird.conf"; fs::exists(theirs, failed))
      settings << "include " << theirs.string() << '\n';
    settings.close();
    return !settings.fail();
  };
  if (made()) {
    setenv("FIREBIRD", own.c_str(), /*replace=*/1);
  } else {
    fs::remove_all(own, failed);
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
  ownEngineSettings(path_);
}

OwnLockFolder::~OwnLockFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace host::firebird
