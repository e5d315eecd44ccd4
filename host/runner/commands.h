#pragma once

// The runner's commands. Each reports on standard output and raises what the user should read when it fails.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "baseline/baseline.h"
#include "runner/address.h"
#include "runner/plugins.h"
#include "servers/server.h"

namespace host {

struct UpgradeOptions {
  std::optional<std::string> target;  ///< None for the newest release.
  std::filesystem::path tables;
  bool withoutTables = false;  ///< Leaves empty a list that comes whole from a table not given.
  std::filesystem::path log;
  /// What the application has on each table that a release drops, written by `writeDrops`. An upgrade stops before
  /// any change where it cannot be read: only the chain that writes it runs without it.
  std::filesystem::path drops;
};

/// The server of that kind, whose every link claims the database for the runner, waiting for the link of a killed
/// runner that still holds it. Raises where another run holds it.
Server claimingServer(TTipoCon kind);

void init(const Address& address, baseline::Sample sample);
/// Records that a database which the application made is at `release`, once its tables and columns show that it is.
/// Changes nothing else. Stops before it where the model `drops`, which the upgrades need, cannot be read.
void initExisting(const Address& address, const std::string& release, const std::vector<Plugin>& chain,
                  const std::filesystem::path& drops);
/// Builds the chain on an empty embedded model and writes what each table has when a release drops it: the one run
/// of the chain that goes without that model.
void writeDrops(const std::filesystem::path& file, const std::vector<Plugin>& chain);
void status(const Address& address, const std::vector<Plugin>& chain);
void upgrade(const Address& address, const std::vector<Plugin>& chain, const UpgradeOptions& options);

}  // namespace host
