#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/connection.h"
#include "servers/schema.h"

namespace host::firebird {

/// The commands by which a user copies the database through the backup tool, leaving out the rows of
/// `unfinishedDrops` and finishing their drops in the copy.
std::string backupAndRestore(const TnConnectionParams& params, const Names& unfinishedDrops = {});

/// Copies the database through the backup tool into a new file beside it, without the rows of `unfinishedDrops`,
/// whose drops it finishes in the copy; checks the copy; keeps the original beside it under a new name, and puts the
/// copy in its place. `connection` is closed meanwhile and open on the copy after. `why` says what the copy mends.
/// Says in one line what it did. Raises before anything changes, with the commands to make the copy by hand, where
/// the file is out of reach or there is no room for the copy.
void copyInPlace(TnSQLConnection& connection, const Names& unfinishedDrops, const std::string& why);

/// A server's service manager goes on with a backup whose runner was killed, attached to the database as a session
/// of its own, which would keep this run from the database: waits for it, for a few minutes at most, saying so.
void awaitBackupsOfCutOffCopies(TnSQLConnection& connection);

/// What a copy that was cut off left beside the database: the copy, and the original's second name.
std::vector<std::filesystem::path> halfMadeCopies(TnSQLConnection& connection);
/// Where a run was cut off after the copy took the database's place and before it said so: says where the original
/// is kept.
std::optional<std::string> copyCutOffAfterItsPlacing(TnSQLConnection& connection);
/// Takes them away, and says where the original is kept of a copy that was cut off once in place. Answers what it took
/// away, one line each.
std::vector<std::string> removeHalfMadeCopies(TnSQLConnection& connection);

}  // namespace host::firebird
