#pragma once

// What a database, or the user who upgrades it, must give the runner before it writes anything, its own records
// included.

#include <string>
#include <vector>

#include "host/connection.h"

namespace host {

enum class Start { Init, Status, Upgrade };

/// Reads, through the current connection, what the command needs of the database and of its user, and names each
/// thing that is missing with the statement that gives it. `init` and `upgrade` stop there, before they write
/// anything; `status` tells it and goes on reading.
void checkAtStart(Start command);

/// On PostgreSQL, what the running release drops or changes of the application's that the upgrading role may not
/// (it is not the owner nor has the owner's rights, and is no superuser), by its owner, and the rights that it lacks
/// on the tables whose rows the release reads or writes, each with what gives it: the server would refuse the
/// release midway, at the first of them.
void rightsTheReleaseLacks(TnSQLConnection& connection, std::vector<std::string>& stops);

}  // namespace host
