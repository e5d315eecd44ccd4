#pragma once

// Days of the application's that the customer made moments, which a release writes days into: a row's time of day
// goes with the day that the release writes there. The rows that hold one are kept before the release's first change,
// with their key and the moment that each held, in a table of the runner's, so that a run cut off and run again tells
// them all the same; once the release's steps have run, each whose moment changed is told, and what was kept of the
// release goes in the transaction of the notice.

#include <optional>
#include <string>
#include <vector>

#include "host/connection.h"
#include "servers/schema.h"

namespace host {
class Catalog;
}

namespace host::momentsMoved {

/// A column that the application holds as a day and the customer made a moment, which the running release updates.
struct Written {
  Name table;
  Name column;
};

/// Keeps, for the running release, the rows of each column that hold a time of day, each with its key and moment.
/// `firstRun` where no run of the release has changed anything yet: what an earlier run kept goes, and is read anew;
/// otherwise it is kept, and only a row not kept yet is added (a run cut off may have written its day already). Adds
/// to `stops` each column whose table has no primary key to name such rows by after the release.
void keepTheMomentsHeld(TnSQLConnection& connection, const Catalog& catalog, const std::vector<Written>& columns,
                        bool firstRun, std::vector<std::string>& stops);

/// An update of the running release that moves one day to another: it sets `column` of `table` (a day of the
/// application's) to a day written out where the column holds another day written out, on each row that holds it,
/// whoever made the row. `condition` is the update's own.
struct DayMoved {
  Name table;
  Name column;
  std::string condition;
};

/// Keeps, for the running release's first run, the day of each row that each of `updates` would move, with the row's
/// key, so that each row whose day the release moved is told once its steps have run, with the day that it had. A run
/// again keeps what the run cut off kept.
void keepTheDaysMoved(TnSQLConnection& connection, const Catalog& catalog, const std::vector<DayMoved>& updates);

/// The statement that keeps, for the running release, the moment that the row of `table` where `condition` holds in
/// `column` (a day of the application's that the customer made a moment), where it holds a time of day and was not
/// kept yet: for a step that writes a day there that the release's model does not foresee, to send before it writes.
/// None where the column is no moment there or the table has no primary key.
std::optional<std::string> keepingTheMomentOf(TnSQLConnection& connection, const Name& table, const Name& column,
                                              const std::string& condition);

/// A row's key as notices give it and the runner keeps it, of the key's values as SQL gives them: "9001", or
/// "(13, 907)".
std::string keyText(const std::vector<std::string>& values);

/// Keeps, for the running release's first run, the moments that a copy of its writes into `table`.`column`, where the
/// customer gave the column fewer places of a second than the application's, which keep their second there and lose
/// only a fraction of it: `select` gives each row's key there as `keyText` writes it (CHAVE) and the moment copied
/// (MOMENTO). A run again keeps what the run cut off kept.
void keepTheFractionsCopied(TnSQLConnection& connection, const Name& table, const Name& column,
                            const std::string& select);

/// Once the running release's steps have all run: tells each row kept whose moment the release changed, with the
/// moment that it held and the one that it holds now, and forgets what was kept of the release.
void tellTheMomentsMoved();

}  // namespace host::momentsMoved
