#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/connection.h"
#include "servers/driver.h"

namespace host::odbc {

/// One diagnostic record of a failed call.
struct Diagnosis {
  std::string sqlState;
  int nativeCode;
};

/// What differs from one server to the next behind ODBC.
struct Profile {
  /// Asked for each record in turn, until one has a kind.
  std::function<std::optional<TnDBErros>(const Diagnosis&, const std::string& sql)> errorKind;
  /// Run on every new link. The first is also what checks that a link is alive.
  std::vector<std::string> settings;
};

/// Connects to the data source that `params.database` names. A statement that fails must leave its transaction usable,
/// as it does on Oracle and SQL Server.
std::unique_ptr<Driver> connect(const TnConnectionParams& params, Profile profile);

}  // namespace host::odbc
