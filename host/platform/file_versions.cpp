#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/files.h"
#include "host/text.h"
#include "platform/native_files.h"

namespace fs = std::filesystem;

namespace {

// Files have no version resource here, but Firebird stamps its own: "LI-V3.0.11.33637 Firebird 3.0". The client
// library has a second stamp for old programs, whose number does not begin with the product's.
std::string stampedVersion(const fs::path& file) {
  std::error_code unreadable;
  if (!fs::is_regular_file(file, unreadable)) return {};
  std::ostringstream content;
  content << std::ifstream(file, std::ios::binary).rdbuf();
  const std::string_view bytes = content.view();

  const auto numberAt = [&](std::size_t at) {
    return bytes.substr(at, bytes.find_first_not_of("0123456789.", at) - at);
  };
  constexpr std::string_view mark = "-V";
  constexpr std::string_view product = " Firebird ";
  for (std::size_t at = bytes.find(mark); at != bytes.npos; at = bytes.find(mark, at + 1)) {
    const std::string_view version = numberAt(at + mark.size());
    const std::size_t end = at + mark.size() + version.size();
    if (bytes.substr(end).starts_with(product) && version.starts_with(numberAt(end + product.size()))) {
      return std::string(version);
    }
  }
  return {};
}

std::ptrdiff_t leadingNumbersInCommon(std::string_view left, std::string_view right) {
  const std::vector<std::string> numbers = Split(left, '.');
  return std::ranges::mismatch(numbers, Split(right, '.')).in1 - numbers.begin();
}

// True when the host itself was put among the system's files.
bool isInstalledPlace(std::string_view path) {
  std::error_code absent;
  return fs::equivalent(host::ownFile(path).parent_path(), host::installedFile(path).parent_path(), absent);
}

}  // namespace

std::string GetVersao(std::string_view path) { return stampedVersion(host::nativeFile(path)); }

std::string GetVersaoFirebirdmsg(std::string_view path) {
  const std::string version = GetVersao(path);
  return version.substr(0, version.find('.', version.find('.') + 1));
}

std::string PegarArqVerAproximada(std::string_view version, std::string_view path) {
  if (isInstalledPlace(path)) return {};
  const fs::path own = host::ownFile(path);
  const std::string prefix = own.filename().string() + '.';

  std::string closest;
  std::ptrdiff_t toBeat = std::max<std::ptrdiff_t>(1, leadingNumbersInCommon(version, GetVersao(path)));
  std::error_code unreadable;
  for (const fs::directory_entry& entry : fs::directory_iterator(own.parent_path(), unreadable)) {
    const fs::path& spare = entry.path();
    if (!spare.filename().string().starts_with(prefix)) continue;
    if (const std::ptrdiff_t common = leadingNumbersInCommon(version, stampedVersion(spare)); common > toBeat) {
      toBeat = common;
      closest = spare;
    }
  }
  return closest;
}

void RenomearArqVerAproximada(std::string_view path, std::string_view found) {
  if (found.empty() || isInstalledPlace(path)) return;
  const fs::path own = host::ownFile(path);
  if (fs::exists(own)) {
    fs::path spare = own.string() + '.' + stampedVersion(own);
    while (fs::exists(spare)) spare += '~';
    fs::rename(own, spare);
  }
  fs::rename(found, own);
}
