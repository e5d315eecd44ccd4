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

/// The mark that a run whose embedded engine crashed leaves beside the database `file`. Each line is an entry:
/// `crash FILE STEP` of a crash, `again FILE STEP` of one in a run that found the mark, before that run ended,
/// `copy FILE` of a run that began to copy the database for it, and `copied FILE` of the copy that the run put in the
/// database's place, which the mark tells until the run ends. FILE is the database's file as `fileIdentity` gives it,
/// or `-`; STEP is the step that the crash was in. A mark of an earlier build holds only the step.
std::filesystem::path engineCrashMark(const std::string& file);
/// The node of `file`, which a copy put in its place changes; `-` where it cannot be read.
std::string fileIdentity(const std::string& file);

/// The tables whose drop a killed engine cut off after it freed their pages: listed, and neither readable nor
/// droppable.
Names hollowTables(TnSQLConnection& connection);
/// A relation id that holds pages and names no relation, which the next table to be made would take and fail on.
std::optional<std::int64_t> orphanRelationId(TnSQLConnection& connection);

/// Of `tables`, which a release that runs again made in a run that was cut off, those whose texts are of another
/// character set than UTF8, as an earlier build made them from the database's default, and which hold no row: dropped,
/// for the release to make them again as it makes its tables now. Each line of the answer says which. Raises, naming
/// them, for such tables that hold rows.
std::vector<std::string> remakeTablesMadeInAnotherCharacterSet(TnSQLConnection& connection, const Names& tables);

}  // namespace host::firebird
