#include "platform/native_files.h"

#include <algorithm>
#include <array>

namespace host {
namespace {

struct Counterpart {
  std::string_view name;
  std::string_view nativeName;
  std::string_view installed;  ///< As found when the build was configured.
};

// The Firebird components are linked to the client library itself, so its second name stands for the same file:
// two copies of it in one process would each start an embedded engine.
constexpr std::array counterparts{
    Counterpart{"gbak.exe", "gbak", FIREBIRD_GBAK},
    Counterpart{"fbclient.dll", "libfbclient.so.2", FIREBIRD_CLIENT},
    Counterpart{"ibclient64.dll", "libfbclient.so.2", FIREBIRD_CLIENT},
    Counterpart{"firebird.msg", "firebird.msg", FIREBIRD_ROOT "/firebird.msg"},
    Counterpart{"EXP.EXE", "exp"},
    Counterpart{"IMP.EXE", "imp"},
};

const Counterpart* counterpartOf(const std::filesystem::path& path) {
  const std::string name = path.filename();
  const auto found = std::ranges::find(counterparts, name, &Counterpart::name);
  return found == counterparts.end() ? nullptr : &*found;
}

}  // namespace

std::filesystem::path& hostFolder() {
  static std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  return folder;
}

std::filesystem::path ownFile(std::string_view path) {
  std::filesystem::path own = path;
  if (const Counterpart* counterpart = counterpartOf(own)) own.replace_filename(counterpart->nativeName);
  return own;
}

std::filesystem::path installedFile(std::string_view path) {
  const Counterpart* counterpart = counterpartOf(path);
  return counterpart ? counterpart->installed : "";
}

std::filesystem::path nativeFile(std::string_view path) {
  const std::filesystem::path own = ownFile(path);
  const std::filesystem::path installed = installedFile(path);
  std::error_code unreadable;
  return installed.empty() || exists(own, unreadable) ? own : installed;
}

}  // namespace host
