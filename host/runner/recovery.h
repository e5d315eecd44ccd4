#pragma once

#include "host/connection.h"

namespace host {

/// Mends what an upgrade that was cut off, the server or the runner killed in the middle of a statement, has left in
/// the database, and says so in one line. Raises, before anything changes, with what to do where it cannot mend.
void mendWhatACrashLeft(TnSQLConnection& connection);

}  // namespace host
