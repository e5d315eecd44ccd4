#pragma once

// The columns whose values the server makes.

#include <map>

#include "host/connection.h"
#include "servers/schema.h"

namespace host {

/// The columns of the table whose values the server makes, each with its kind as `madeByTheServerQuery` gives it: 'C'
/// computed again from the row, 'D' drawn and refusing a statement's value. Kept in the connection's catalogue cache
/// until a statement names the table.
std::map<Name, char> madeByTheServer(TnSQLConnection& connection, const Name& table);

}  // namespace host
