#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/connection.h"
#include "servers/schema.h"

namespace host::firebird {

/// Clears what an engine that died in the middle of a statement leaves behind and never clears itself. Each line of the
/// answer says what was mended. Raises, with what to do instead, for what cannot be mended here.
std::vector<std::string> mendCrashLeftovers(TnSQLConnection& connection);
/// What `mendCrashLeftovers` would find, one line each, without changing anything.
std::vector<std::string> crashLeftovers(TnSQLConnection& connection);

/// The mark that a run whose embedded engine crashed leaves beside the database `file`, holding the step it was in.
std::filesystem::path engineCrashMark(const std::string& file);

/// The tables whose drop a killed engine cut off after it freed their pages: listed, and neither readable nor
/// droppable.
Names hollowTables(TnSQLConnection& connection);
/// A relation id that holds pages and names no relation, which the next table to be made would take and fail on.
std::optional<std::int64_t> orphanRelationId(TnSQLConnection& connection);

}  // namespace host::firebird
