#pragma once

// What the runner looks at before an upgrade's first change, while it waits, and when it fails.

#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "runner/address.h"
#include "servers/server.h"

namespace host {

/// Raises, saying what to do, when the database of `nDMConexao` is not fit to be upgraded now: other sessions are in
/// it, or it cannot hold what the releases create. Warnings it only shows.
void checkBeforeUpgrade();
/// Raises, naming them, where on Firebird another session that came during the run has a transaction open as a
/// release begins. Called before the release's first change.
void checkNoOtherTransactionBeforeARelease();

/// What of the customer's rows or objects would stop the running release midway, each named with what to do: rows that
/// repeat under a unique key or index that it makes, objects of the customer's under a name that it gives one of its
/// own, and publications that would refuse its updates or deletes. `firstRun` is false where the release was begun
/// before and cut off, and what it made then is there.
std::vector<std::string> stopsBeforeTheRelease(bool firstRun);
/// Runs `otherChecks`, which raise a stop before the release's first change of their own, and raises with `stops` and
/// theirs in one list; with `stops` alone where they pass.
void stopBeforeTheRelease(const std::vector<std::string>& stops, const std::function<void()>& otherChecks);

/// Waits, for a few minutes at most and saying so, while the server holds the links of runners of this computer that
/// were killed: the checks and mends that come next would take them for other sessions, or meet the locks of the
/// statements that the server still runs for them.
void awaitStoppedRunners(const Dialect& dialect, const std::function<TnClientDataSet(const std::string& sql)>& query);
/// The same on the link of `nDMConexao`.
void awaitStoppedRunners();

/// The client sessions in the database of `nDMConexao` other than the runner's, one line each.
std::vector<std::string> otherSessions();

/// What the report of a failed release should add to the error: the sessions that were connected, whose locks or open
/// transactions may have been in the way, but those that the report `told` lists already. Never raises.
std::string othersOnFailure(std::string_view told);

/// How to check and repair the database, after a line break, when the error says that it is damaged. Never raises.
std::string adviceOnDamage(const std::exception& error, const std::string& database);

/// While it lives, a stop before the release that quotes a long refusal of the server's in part gives the whole to
/// `log`, where the upgrade keeps one; with none, the stop says how to keep it.
class ServersWholeWords {
 public:
  explicit ServersWholeWords(std::function<void(const std::string&)> log);
  ServersWholeWords(const ServersWholeWords&) = delete;
  ServersWholeWords& operator=(const ServersWholeWords&) = delete;
  ~ServersWholeWords();
};

/// While it lives, a wait of the upgrade for a lock that another session holds is shown once it has lasted a few
/// seconds, naming the session. It watches through a link of its own, on a server whose waits have no limit.
class LockWatch {
 public:
  LockWatch(const Server& server, const TnConnectionParams& params);

 private:
  void watch(const std::stop_token& stop, const Server& server, const TnConnectionParams& params) const;

  std::jthread thread_;
};

/// Adds to `stops` each trigger of the customer's on a table whose rows the running release changes, which runs at
/// those changes and writes a table of the application's in a transaction of its own (Firebird's autonomous
/// transaction, a link to a database on PostgreSQL), or may: what it writes there is kept at once, beyond any try or
/// stop of the release's, and it is named with how to switch it off for the upgrade.
void customersTriggersWritingOnTheirOwn(TnSQLConnection& connection, std::vector<std::string>& stops);

/// Adds to `stops` each routine of the customer's that writes a table of the application's and that the running
/// release's inserts or updates of a table run without a trigger's code naming it: through the table's defaults,
/// checks, domains and index expressions, the condition (when) of a trigger of the customer's there, or an operator or
/// a cast that such a trigger's code uses. What it writes there lands in the release's own transaction, beside the
/// release's rows, where neither the tries nor the checks of a step read it.
void customersRoutinesBesideTheTriggers(TnSQLConnection& connection, std::vector<std::string>& stops);

/// Adds to `stops` each column of a table that the running release writes whose values the customer made the server's
/// always (an identity given always, a generated column), where the release gives it values: the server would refuse
/// them at the release's step.
void columnsGivenAlwaysByTheServer(TnSQLConnection& connection, std::vector<std::string>& stops);

/// Adds to `stops` each check of a domain of the customer's, the type of a column that the running release's updates
/// give values worked out at their step, that refuses the values that they gave the model's rows.
void domainsRefusingTheReleasesValues(TnSQLConnection& connection, std::vector<std::string>& stops);

}  // namespace host
