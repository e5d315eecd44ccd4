#pragma once

#include <functional>
#include <string>

#include "host/connection.h"

namespace host::firebird {

/// Recomputes what the optimizer knows of how selective each index of the database is. The engine works it out only as
/// an index is made or rebuilt: a table that the application filled after it was made empty, as `init` makes them,
/// keeps the figures of an empty one, and a join that reads it through its primary key and another index at once
/// walks the whole key for each row. Those of every table whose figures are far from its rows (they say it is empty,
/// or a unique index's tell a quarter of its rows or less) are worked out again, in one transaction; nothing but those
/// figures changes. Where the server refuses (a user who may not change the indices), or where a
/// trigger of the database's would run at the transaction that does it, the figures stay as they were, and `note` is
/// told why. Nothing on another server.
void refreshIndexStatistics(TnSQLConnection& connection, const std::function<void(const std::string&)>& note);

}  // namespace host::firebird
