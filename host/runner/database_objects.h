#pragma once

// What the customer made of the database itself, beyond a table's rows, that a release's statements would meet midway:
// triggers on the schema and on transactions, tables in parts, collations and character sets of their own.

#include <string>
#include <vector>

#include "host/connection.h"

namespace host {

/// Each thing of the customer's that would stop the running release midway, named with what to do:
/// - a trigger on a change of the schema that may raise, where it runs at a statement of the kind that the release
///   sends, with the statements that switch it off for the upgrade and on again after it;
/// - a trigger at a transaction's start or end that may raise and reads a table that the release changes (the check
///   runs at the commit of the release's step, after the steps before it);
/// - a table in parts that the release writes rows to, which refuses a row that no part takes;
/// - a column with a collation that compares texts that differ as equal, in a table that the release reads: the
///   releases read their codes with LIKE, which such a collation refuses;
/// - a text column in a character set that cannot hold what the releases write, in a table that the release writes;
/// - a type, a domain or a procedure under the name of a table or view that the release makes;
/// - a table or view that the release makes anew, whose owner may not own it there again.
void customersDatabaseObjectsMeetingTheRelease(TnSQLConnection& connection, std::vector<std::string>& stops);

}  // namespace host
