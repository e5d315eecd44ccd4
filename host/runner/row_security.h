#pragma once

// Row-level security that hides a customer's rows from the role that upgrades.

#include <string>
#include <vector>

#include "host/connection.h"

namespace host {

/// On PostgreSQL, each table whose rows the running release reads or changes and whose row-level security applies to
/// the upgrading role, with its policies and what to do; where the release's tables cannot be told, every table of
/// the application's. The upgrade's sessions run with row security off, so the server would refuse the release's
/// first statement there midway, where it would otherwise have changed only the rows that a policy shows.
void policiesHidingRowsFromTheRelease(TnSQLConnection& connection, std::vector<std::string>& stops);

}  // namespace host
