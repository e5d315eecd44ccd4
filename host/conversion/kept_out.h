#pragma once

// A release that makes a table anew copies its rows aside, drops it, creates it again and copies them back. A row that
// another session wrote in between would go with the dropped table, as one would that it wrote between the copy and
// the delete of rows that a release moves. While such a release runs, the server refuses the writes of every other
// session to the tables that it makes anew, copies through or deletes from: the one who writes gets an error, and
// nothing goes without a word. So too for a table whose column the release drops, whose values it may have carried
// elsewhere first.

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "host/connection.h"
#include "servers/schema.h"

namespace host::keptout {

/// For as long as it lives, keeps other sessions from writing to each table that the running release drops, makes
/// anew, retypes, takes a column from or deletes rows from, as the model of the chain tells them. `firstRun` says
/// whether no earlier run of the release began it: a stop here then changed nothing of the release's at all, and
/// otherwise nothing more than the earlier run did.
class WhileTheReleaseRuns {
 public:
  WhileTheReleaseRuns(TnSQLConnection& connection, std::string release, bool firstRun);
  /// Lets them in again. A link lost meanwhile leaves that to the next run.
  ~WhileTheReleaseRuns();
  WhileTheReleaseRuns(const WhileTheReleaseRuns&) = delete;
  WhileTheReleaseRuns& operator=(const WhileTheReleaseRuns&) = delete;

 private:
  TnSQLConnection& connection_;
};

/// What the upgrade waits for, as its waiting line names it.
struct Awaited {
  std::string whom;        ///< "other sessions …"
  std::string goesOnOnce;  ///< "they end"
  std::chrono::steady_clock::time_point until;
  /// How long something may be there before the line is printed: an application that commits as it goes is met
  /// between its statements now and then, and is not told of.
  std::chrono::milliseconds quietFor{0};
};

/// Waits until nothing is `left`: a line for each session waited for, as `askAgain` gives them every 100 ms. Once
/// something has been there for `awaited.quietFor`, and again whenever it changes, it is printed under a line that
/// says what the upgrade waits for and for how many seconds more. Calls `stop`, which raises, where something is
/// still there at `awaited.until`.
void awaitNoneLeft(const Awaited& awaited, std::string left, const std::function<std::string()>& askAgain,
                   const std::function<void(const std::string& left)>& stop);

/// Waits so until each of `transactions` (as `openTransactions` gives them of `query`) has ended; those that began
/// since are not waited for. `stop` is given their sessions.
void awaitEnded(TnSQLConnection& connection, const std::string& query, std::map<std::string, std::string> transactions,
                const Awaited& awaited, const std::function<void(const std::string& sessions)>& stop);

/// The transactions that other sessions have open, as `query` gives them (TRANSACTION_ID and a session's fields), by
/// number, each with its session as the lists of sessions show it.
std::map<std::string, std::string> openTransactions(TnSQLConnection& connection, const std::string& query);
/// The sessions of `transactions`, each once, a line each.
std::string sessionsOf(const std::map<std::string, std::string>& transactions);

/// After `refusal` of a change of the schema, sent outside a transaction: where other sessions have transactions open
/// that may keep old versions of rows in sight of the change's check, waits until each of them has ended, naming their
/// sessions, and returns true, for the change to be sent again. Where there is none, the one that kept them may have
/// ended between the refusal and the question: returns true once, marking `sentAgainWithNoneOpen`, and false after,
/// the refusal then being the rows' own. Raises, with `refusal` nested, where one is still open at `until`.
bool awaitedOlderTransactions(TnSQLConnection& connection, const EDatabaseError& refusal,
                              std::chrono::steady_clock::time_point until, bool& sentAgainWithNoneOpen);

/// The tables that the running release keeps other sessions from writing to while it runs.
std::set<Name> keptByRunning();

/// Whether the trigger named so is one of the runner's own, which its checks of the customer's triggers pass by: a
/// keeper, named as the runner names them (DBMIG_BLOQUEIO_ and its number), or one that DBMIG_OWN_TRIGGERS names
/// (names apart by commas), which stands in for the runner's own work there. Any other trigger is the customer's or
/// the application's, whatever its name begins with.
bool isTheRunnersOwnTrigger(std::string_view trigger);

/// A session as the lists of sessions show it, on a line of its own, of PROCESS_ID, USER_NAME, CLIENT_ADDRESS, PROGRAM.
std::string sessionOf(const Registro& row);

/// A session other than this link's that has written to tables in a transaction still open.
struct OpenWriter {
  std::string session;  ///< As the lists of sessions show it, on a line of its own.
  std::set<Name> tables;
  std::set<Name> insertedInto;  ///< Those of `tables` that it has inserted rows into.
};
/// Those that have written to one of `tables`, or to any table where `anyTable`; none where the server cannot tell.
std::vector<OpenWriter> openWriters(TnSQLConnection& connection, const Names& tables, bool anyTable = false);
/// The same, a line each with the tables.
std::string openWritersOf(TnSQLConnection& connection, const Names& tables);

/// Where the running release makes `table` anew, others are kept from the new table too until the release ends.
void madeAnew(TnSQLConnection& connection, const Name& table);

/// The tables that a run which was cut off left closed to others.
Names keptOut(TnSQLConnection& connection);

/// Opens them again; returns them.
Names letInAgain(TnSQLConnection& connection);

/// Within the transaction that records the running release as done, opens again what the release kept from others,
/// so that the two are committed together: a run killed between them would leave tables closed with nothing left to
/// upgrade. Where the server refuses that, the transaction goes on without it, and the release opens them at its end.
void letInWithTheRecord(TnSQLConnection& connection);

}  // namespace host::keptout
