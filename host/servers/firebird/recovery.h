#pragma once

#include <string>
#include <vector>

#include "host/connection.h"

namespace host::firebird {

/// Clears what an engine that died in the middle of a statement leaves behind and never clears itself. Each line of the
/// answer says what was mended. Raises, with what to do instead, for what cannot be mended here.
std::vector<std::string> mendCrashLeftovers(TnSQLConnection& connection);
/// What `mendCrashLeftovers` would find, one line each, without changing anything.
std::vector<std::string> crashLeftovers(TnSQLConnection& connection);

}  // namespace host::firebird
