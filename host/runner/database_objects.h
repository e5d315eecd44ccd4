#pragma once

// What the customer made of the database itself, beyond a table's rows, that a release's statements would meet midway:
// triggers on the schema and on transactions, tables in parts, collations and character sets of their own.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "conversion/trigger_code.h"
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

/// The tables whose rows the running release writes, in capitals: those that it inserts into, copies into or updates
/// by statements of its own, and those whose new columns' fills the schema editor sends for it. With `readToo`, also
/// those that it only reads. The upgrade's own tables are none of them.
std::set<Name> tablesWritten(bool readToo);

/// The words of `code` and of the customer's routines that it names, and those that they name in turn, in capitals.
std::set<Name> wordsReached(const TriggerCode::Routines& routines, const std::string& code);

/// The tables of the application's that `code` writes rows to, by its own statements or through what it calls, the
/// views and rules that it writes through and the triggers of the tables that it writes, as the catalogue names them;
/// none where what it writes cannot be told (it runs a text made as it runs, or code that cannot be read). With
/// `everyTable`, the customer's own tables too. `routines` keeps the customer's routines once read.
std::optional<std::vector<Name>> tablesWrittenByCode(TnSQLConnection& connection, const std::string& code,
                                                     std::optional<TriggerCode::Routines>& routines,
                                                     bool everyTable = false);

/// How a stop or a notice says what `tablesWrittenByCode` found: "writes the table of the application's (X)".
std::string writtenText(const std::optional<std::vector<Name>>& written);

/// The customer's triggers at a connection's or a transaction's start or end that write a table, themselves or
/// through what they call, told as a warning: they run at the upgrade's connections and transactions as at the
/// application's. None where there is no such trigger.
std::optional<std::string> customersTriggersWritingAtEveryTransaction(TnSQLConnection& connection);

}  // namespace host
