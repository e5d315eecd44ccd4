#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/connection.h"

namespace host {

/// Mends what an upgrade that was cut off, the server or the runner killed in the middle of a statement, has left in
/// the database, and says so in one line. Raises, before anything changes, with what to do where it cannot mend.
void mendWhatACrashLeft(TnSQLConnection& connection);

/// The statements of a change of the schema that a kill cut off, still to be run.
std::int64_t statementsLeftToRun(TnSQLConnection& connection);

/// What a killed run left that `mendWhatACrashLeft` mends, one text each, as the customer reads it. With a release
/// `begun`, the statements of its change of the schema that are left are its own, and it runs them as it goes on.
std::vector<std::string> leftToMend(TnSQLConnection& connection, bool begun);

}  // namespace host
