#pragma once

// The runner's commands. Each reports on standard output and raises what the user should read when it fails.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "baseline/baseline.h"
#include "runner/address.h"
#include "runner/plugins.h"

namespace host {

struct UpgradeOptions {
  std::optional<std::string> target;  ///< None for the newest release.
  std::filesystem::path tables;
  bool withoutTables = false;  ///< Leaves empty a list that comes whole from a table not given.
  std::filesystem::path log;
};

void init(const Address& address, baseline::Sample sample);
/// Records that a database which the application made is at `release`, once its tables and columns show that it is.
/// Changes nothing else.
void initExisting(const Address& address, const std::string& release, const std::vector<Plugin>& chain);
void status(const Address& address, const std::vector<Plugin>& chain);
void upgrade(const Address& address, const std::vector<Plugin>& chain, const UpgradeOptions& options);

}  // namespace host
