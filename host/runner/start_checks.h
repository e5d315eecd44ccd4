#pragma once

// What a database, or the user who upgrades it, must give the runner before it writes anything, its own records
// included.

#include "host/connection.h"

namespace host {

enum class Start { Init, Status, Upgrade };

/// Reads, through the current connection, what the command needs of the database and of its user, and names each
/// thing that is missing with the statement that gives it. `init` and `upgrade` stop there, before they write
/// anything; `status` tells it and goes on reading.
void checkAtStart(Start command);

}  // namespace host
