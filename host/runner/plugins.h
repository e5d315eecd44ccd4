#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/conversion.h"

namespace host {

/// A release, packed by `VerStrToLongWord`.
using Release = std::uint32_t;

/// From and to "21.3.2".
Release parseRelease(std::string_view text);
std::string releaseText(Release release);

/// A loaded migration plug-in. Its file name says which release it upgrades to.
class Plugin {
 public:
  explicit Plugin(const std::filesystem::path& file);

  Release release() const { return release_; }
  Release previous() const { return previous_; }
  /// Runs the upgrade, and then tells what its steps left to tell.
  void convert(TnDMConvBase& dm) const;

 private:
  Release release_;
  Release previous_;
  void (*converter_)(TnDMConvBase&);
};

/// Every dbmig_X_Y_Z.so of a folder, ordered by the release it upgrades from.
std::vector<Plugin> loadPlugins(const std::filesystem::path& folder);

/// Raises unless each plug-in upgrades from the one before it.
void checkChain(const std::vector<Plugin>& plugins);

}  // namespace host
