#include "conversion/kept_out.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <thread>
#include <utility>

#include "conversion/drops.h"
#include "data/catalog.h"
#include "data/transaction.h"
#include "host/notices.h"
#include "host/text.h"
#include "servers/dialect.h"

namespace host::keptout {
namespace {

struct Keeping {
  std::string release;  ///< Empty while no release keeps others out.
  std::set<Name> tables;
  int last = 0;       ///< The number of the last trigger made.
  bool made = false;  ///< Whether the release has made one.
  /// Whether the release is recorded with its keepers left, for its end to drop them, and to tell where it cannot.
  bool recordedWithThem = false;
  /// The statements that made its keepers: one that a keeper shares with the others, as what they all call, is made
  /// once a release.
  std::set<std::string> run;
};

Keeping& keeping() {
  static Keeping state;
  return state;
}

/// Runs the statements that make or drop the keepers of the tables. A keeper is none of the triggers that the catalogue
/// gives, and changes nothing else of its table: what the catalogue's cache knows of the tables stays as it was, with
/// how a statement reaches each of their columns and objects.
void passOver(TnSQLConnection& connection, const Names& tables, const Names& keepers,
              const std::function<void()>& statements) {
  const Catalog catalog(connection);
  Catalog::Kept kept = catalog.keep(tables);
  statements();
  catalog.putBack(std::move(kept), keepers);
}

/// `made` gets the statements run, to be added to those of the release once they are committed.
void keepOut(TnSQLConnection& connection, const Name& table, std::set<std::string>& made) {
  Keeping& state = keeping();
  const Name keeper = Format("%s%d", Dialect::keeperPrefix, ++state.last);
  const std::string why = Format(
      "an upgrade of this database to release %s is changing the table %s, and takes no writes of other sessions to "
      "it until the release ends: write again once the upgrade is over",
      state.release, table);
  state.made = true;
  passOver(connection, {table}, {keeper}, [&] {
    for (const std::string& statement : connection.Dialect().keepOthersOut(table, keeper, why)) {
      if (state.run.contains(statement) || !made.insert(statement).second) continue;
      connection.ExecuteDirect(statement);
    }
  });
}

/// Runs `statements`, which make or drop keepers, outside a transaction of the caller's: on PostgreSQL and Firebird in
/// one transaction of their own, so that they stand or fall together (a run cut off in the middle leaves all of them
/// or none) and cost one commit instead of one each, which with forced writes waits for the disk; on PostgreSQL its
/// statements also go out together. Elsewhere each commits by itself, as it runs. Within the caller's transaction, in
/// that.
void together(TnSQLConnection& connection, const std::function<void()>& statements) {
  const TTipoCon server = connection.TipoCon();
  if (connection.InTransaction() || (server != TTipoCon::PostgreSQL && server != TTipoCon::Firebird))
    return statements();
  Transaction keepers(connection);
  statements();
  keepers.commit();
}

std::string shown(const Variant& value) {
  std::string text = value.IsNull() ? std::string() : Trim(value.AsString());
  return text.empty() ? std::string("unknown") : text;
}

std::string firstLine(const std::string& text) { return Trim(text.substr(0, text.find('\n'))); }

/// Whether `sql` inserts, updates or deletes rows of `table`, or where `called`, names it.
bool writesTo(const std::string& sql, const Name& table, bool called = false) {
  // A name in quotes may hold any character.
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  const std::regex write(
      std::string("(^|[^A-Za-z0-9_$])") +
          (called ? "()" : "(insert\\s+into|update\\s+or\\s+insert\\s+into|update|delete\\s+from|merge\\s+into)\\s+") +
          "(\"?)" + std::regex_replace(table, special, R"(\$&)") + "\\3([^A-Za-z0-9_$]|$)",
      std::regex::icase);
  return std::regex_search(sql, write);
}

/// The sessions that may have written, or may write, to one of `tables` past their keepers, each with how; also
/// through the views, code and triggers of `through`, which is asked of the catalogue the first time that it is needed.
std::string writersPast(TnSQLConnection& connection, const std::set<Name>& tables,
                        std::optional<std::vector<Dialect::WrittenThrough>>& reaching) {
  const Dialect& dialect = connection.Dialect();
  // On Firebird only an attachment has a transaction or a prepared statement, and a statement is prepared in a
  // transaction: where no other attachment has begun one since the release's mark, or the monitoring shows none but
  // this link, its wider questions, which take the engine some milliseconds each, can find nothing.
  if (connection.TipoCon() == TTipoCon::Firebird &&
      (connection.AloneSinceTheMark() || connection.Query(dialect.otherSessionsQuery()).IsEmpty()))
    return {};
  if (!reaching) reaching = dialect.writtenThrough(connection, tables);
  const std::vector<Dialect::WrittenThrough>& through = *reaching;
  const Names named(tables.begin(), tables.end());
  Names reached = named;
  for (const Dialect::WrittenThrough& each : through) reached.push_back(each.name);
  std::string lines = openWritersOf(connection, named);
  for (const Registro& statement : connection.Query(dialect.preparedStatementsQuery(reached))) {
    const std::string sql = statement["SQL_TEXT"].IsNull() ? std::string() : statement["SQL_TEXT"].AsString();
    const std::string shownSql = WithControlsShown(LeftChars(Trim(sql), 120));
    if (std::ranges::any_of(tables, [&](const Name& table) { return writesTo(sql, table); })) {
      lines += sessionOf(statement) + ", holds prepared: " + shownSql;
      continue;
    }
    const auto by = std::ranges::find_if(
        through, [&](const Dialect::WrittenThrough& each) { return writesTo(sql, each.name, each.called); });
    if (by != through.end()) lines += sessionOf(statement) + ", holds prepared, through " + by->what + ": " + shownSql;
  }
  return lines;
}

/// Rows or values that another session wrote to a kept table before its keeper, in a transaction still open, are not
/// there for the release to copy, and would go with the column or the table that it drops once that session commits;
/// a statement that it prepared before the keeper writes past it. Waits until each such transaction ends and each
/// such statement is let go; stops where one outlasts the wait, naming its session.
void awaitEarlierWriters(TnSQLConnection& connection, const std::set<Name>& tables, bool firstRun) {
  const Dialect& dialect = connection.Dialect();
  if (tables.empty() || dialect.openWritersQuery({}).empty()) return;
  std::optional<std::vector<Dialect::WrittenThrough>> through;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(dialect.lockWaitSeconds());
  awaitNoneLeft(
      {.whom = "other sessions that could write to a table which this release changes",
       .goesOnOnce = "they let go of it",
       .until = until},
      writersPast(connection, tables, through), [&] { return writersPast(connection, tables, through); },
      [&](const std::string& writers) {
        throw Exception(
            Format("another session has written to a table that this release changes, in a transaction that began "
                   "before the upgrade kept other sessions out of it and has not ended, or holds a statement "
                   "prepared before then, which writes past that: the release would leave out what it wrote, and "
                   "lose it. %s; let that transaction end (committed or rolled back) and the statement go (close the "
                   "application that holds it):%s",
                   firstRun ? "Nothing of the release's was changed"
                            : "This run changed nothing more of the release's than the earlier run that began it",
                   writers));
      });
}

/// The other sessions that hold a lock on one of `tables` in a transaction still open, a line each; none where the
/// server takes no such lock, or where `tables` is empty.
std::string othersHolding(TnSQLConnection& connection, const Names& tables) {
  const std::string query = tables.empty() ? std::string() : connection.Dialect().tablesInUseQuery(tables);
  std::string lines;
  if (query.empty()) return lines;
  for (const Registro& holder : connection.Query(query))
    lines += sessionOf(holder) + ", holding " + holder["TABLES"].AsString();
  return lines;
}

/// The keepers that the database has, with their tables and the statements that drop each.
struct Keepers {
  Names tables;
  Names keepers;
  Names keepersTables;  ///< The table of each of `keepers`.
  std::vector<Statements> dropping;
  /// Those of them whose tables are not among `held`.
  Keepers without(const std::set<Name>& held) const {
    Keepers left;
    for (std::size_t at = 0; at < keepers.size(); ++at) {
      if (held.contains(UpperCase(keepersTables[at]))) continue;
      left.keepers.push_back(keepers[at]);
      left.keepersTables.push_back(keepersTables[at]);
      left.dropping.push_back(dropping[at]);
      if (!contains(left.tables, keepersTables[at])) left.tables.push_back(keepersTables[at]);
    }
    return left;
  }
};
Keepers keepersNow(TnSQLConnection& connection) {
  Keepers found;
  const Dialect& dialect = connection.Dialect();
  const std::string query = dialect.keepersQuery();
  if (query.empty()) return found;
  for (const Registro& keeper : connection.QueryCatalog(query)) {
    const Name table = keeper["TABLE_NAME"].AsString();
    found.dropping.push_back(dialect.dropTrigger(dialect.reachable(connection, table), keeper["NAME"].AsString()));
    found.keepers.push_back(keeper["NAME"].AsString());
    found.keepersTables.push_back(table);
    if (!contains(found.tables, table)) found.tables.push_back(table);
  }
  return found;
}

/// Drops `found`, and where they are the `last`, what they need beside them.
void dropKeepers(TnSQLConnection& connection, const Keepers& found, bool last) {
  passOver(connection, found.tables, found.keepers, [&] {
    for (const Statements& statements : found.dropping) {
      for (const std::string& statement : statements) connection.ExecuteDirect(statement);
    }
  });
  if (!last) return;
  for (const std::string& statement : connection.Dialect().afterTheLastKeeper(connection))
    connection.ExecuteDirect(statement);
}

/// Those of `tables` that another session holds a lock on in a transaction still open, in capitals.
std::set<Name> heldByOthers(TnSQLConnection& connection, const Names& tables) {
  std::set<Name> held;
  const std::string query = tables.empty() ? std::string() : connection.Dialect().tablesInUseQuery(tables);
  if (query.empty()) return held;
  for (const Registro& holder : connection.Query(query)) {
    for (const std::string& name : Split(holder["TABLES"].AsString(), ',')) {
      if (!Trim(name).empty()) held.insert(UpperCase(Trim(name)));
    }
  }
  return held;
}

/// How long the upgrade waits for another session's lock: the link's lock timeout where the server has one, else what
/// the server waits itself; 0 where a statement waits for as long as the lock is held.
std::chrono::seconds lockWait(TnSQLConnection& connection) {
  const Dialect& dialect = connection.Dialect();
  const std::string timeout = dialect.lockTimeoutQuery();
  if (timeout.empty()) return std::chrono::seconds(dialect.lockWaitSeconds());
  return std::chrono::seconds(std::max<std::int64_t>(0, connection.Query(timeout).First()["SECONDS"].AsInteger()));
}

/// Drops the keepers that the record of the release left, on tables that another session held then, as a report
/// reads them: the drop waits for that session, and fails past the server's lock timeout. The session is waited for
/// as long as a lock would be, where the server tells who holds a table by asking, and otherwise by trying the drop
/// again until then. Raises where a keeper is still left.
void letInAfterTheRecord(TnSQLConnection& connection) {
  const std::chrono::seconds wait = lockWait(connection);
  const Names tables = keepersNow(connection).tables;
  if (wait.count() == 0 || tables.empty()) {
    letInAgain(connection);
    return;
  }
  const Awaited awaited{
      .whom = "other sessions that use a table which the release kept from their writes (" + Join(tables, ", ") + ")",
      .goesOnOnce = "they end their transactions, to let them write there again",
      .until = std::chrono::steady_clock::now() + wait};
  // The notice names the sessions; where the server tells none, what it said of the drop.
  const auto stop = [&](const std::string& left) {
    const std::string server = Trim(left);
    throw Exception(Format("another session held the table past a wait of %d seconds%s", static_cast<int>(wait.count()),
                           server.starts_with("the server: ") ? "; " + server : ""));
  };
  if (!connection.Dialect().tablesInUseQuery(tables).empty()) {
    awaitNoneLeft(
        awaited, othersHolding(connection, tables), [&] { return othersHolding(connection, tables); }, stop);
    letInAgain(connection);
    return;
  }
  const auto dropped = [&]() -> std::string {
    try {
      letInAgain(connection);
      return {};
    } catch (const std::exception& error) {
      static_cast<void>(takeFailureMetAtRollBack());
      return "\n  the server: " + firstLine(error.what());
    }
  };
  awaitNoneLeft(awaited, dropped(), dropped, stop);
}

/// A session as a notice names it.
std::string sessionNamed(const Registro& row) {
  return Format("processo %s, usuário %s, endereço %s, programa %s", shown(row["PROCESS_ID"]), shown(row["USER_NAME"]),
                shown(row["CLIENT_ADDRESS"]), shown(row["PROGRAM"]));
}

/// Tells, in a notice of the release's, each table that still has its keeper after the release was recorded: its
/// application cannot write there until the next upgrade drops it, or the user runs the statements that it gives.
void tellKeptAfterTheRelease(TnSQLConnection& connection, const std::string& release, const std::exception& error) {
  const Keepers left = keepersNow(connection);
  if (left.keepers.empty()) return;
  std::map<Name, std::vector<std::string>> holders;
  if (const std::string query = connection.Dialect().tablesInUseQuery(left.tables); !query.empty()) {
    for (const Registro& holder : connection.Query(query)) {
      for (const std::string& name : Split(holder["TABLES"].AsString(), ',')) {
        if (!Trim(name).empty()) holders[UpperCase(Trim(name))].push_back(sessionNamed(holder));
      }
    }
  }
  const Statements after = connection.Dialect().afterTheLastKeeper(connection);
  for (const Name& table : left.tables) {
    std::vector<std::string> statements;
    for (std::size_t at = 0; at < left.keepers.size(); ++at) {
      if (left.keepersTables[at] == table)
        statements.insert(statements.end(), left.dropping[at].begin(), left.dropping[at].end());
    }
    if (table == left.tables.back()) statements.insert(statements.end(), after.begin(), after.end());
    const auto held = holders.find(UpperCase(table));
    Avisar(Format(
        "%s: a tabela ainda recusa as gravações de outras sessões, como durante a versão %s, que terminou: o gatilho "
        "da atualização que a reservou não pôde ser excluído (%s)%s. Enquanto estiver lá, o aplicativo não grava "
        "nessa tabela; a próxima atualização o exclui primeiro. Para excluí-lo já, quando essa transação terminar, "
        "execute: %s;",
        table, release, firstLine(error.what()),
        held == holders.end()
            ? std::string()
            : ", pois outra sessão a usa numa transação ainda aberta (" + Join(held->second, "; ") + ")",
        Join(statements, "; ")));
  }
}

}  // namespace

void awaitNoneLeft(const Awaited& awaited, std::string left, const std::function<std::string()>& askAgain,
                   const std::function<void(const std::string& left)>& stop) {
  const auto begun = std::chrono::steady_clock::now();
  std::string told;
  while (!left.empty()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= awaited.until) return stop(left);
    if (left != told && now >= begun + awaited.quietFor) {
      told = left;
      std::cout << (isatty(STDOUT_FILENO) != 0 ? "\r\033[K" : "")
                << Format(
                       "The upgrade is waiting for %s; it goes on once %s, and stops if that takes more than %d "
                       "seconds:",
                       awaited.whom, awaited.goesOnOnce,
                       static_cast<int>(std::max<std::int64_t>(
                           1, std::chrono::ceil<std::chrono::seconds>(awaited.until - now).count())))
                << left << '\n'
                << std::flush;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    left = askAgain();
  }
}

void awaitEnded(TnSQLConnection& connection, const std::string& query, std::map<std::string, std::string> transactions,
                const Awaited& awaited, const std::function<void(const std::string& sessions)>& stop) {
  awaitNoneLeft(
      awaited, sessionsOf(transactions),
      [&] {
        // Those that began since are not waited for.
        const std::map<std::string, std::string> open = openTransactions(connection, query);
        std::erase_if(transactions, [&](const auto& each) { return !open.contains(each.first); });
        return sessionsOf(transactions);
      },
      stop);
}

std::set<Name> keptByRunning() {
  std::set<Name> tables;
  for (const auto& [table, has] : drops::droppedByRunning()) tables.insert(table);
  // Where the server cannot retype a column in place, its values pass through a column of their own; a column that
  // the release drops may have had its values carried elsewhere first, and one written in between would go with it.
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    if (!parts.retyped.empty() || !parts.columns.empty()) tables.insert(table);
  }
  // A release that moves rows elsewhere copies them first and deletes them after.
  for (const auto& [table, changes] : drops::rowsChangedByRunning()) {
    if (changes.find_first_of("*wa") != std::string::npos) tables.insert(table);
  }
  return tables;
}

bool isTheRunnersOwnTrigger(std::string_view trigger) {
  const std::string name = UpperCase(Trim(std::string(trigger)));
  if (name.size() > Dialect::keeperPrefix.size() && name.starts_with(Dialect::keeperPrefix) &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(Dialect::keeperPrefix.size()), name.end(),
                  [](unsigned char character) { return std::isdigit(character) != 0; }))
    return true;
  const char* named = std::getenv("DBMIG_OWN_TRIGGERS");
  if (named == nullptr) return false;
  return std::ranges::any_of(Split(named, ','), [&](const std::string& each) { return UpperCase(Trim(each)) == name; });
}

std::string sessionOf(const Registro& row) {
  return Format("\n  process %s, user %s, address %s, program %s", shown(row["PROCESS_ID"]), shown(row["USER_NAME"]),
                shown(row["CLIENT_ADDRESS"]), shown(row["PROGRAM"]));
}

std::vector<OpenWriter> openWriters(TnSQLConnection& connection, const Names& tables, bool anyTable) {
  std::vector<OpenWriter> writers;
  const std::string query =
      tables.empty() && !anyTable ? std::string() : connection.Dialect().openWritersQuery(anyTable ? Names{} : tables);
  if (query.empty()) return writers;
  const auto listed = [](const Variant& value) {
    std::set<Name> names;
    if (value.IsNull()) return names;
    for (const std::string& name : Split(value.AsString(), ',')) {
      if (!Trim(name).empty()) names.insert(UpperCase(Trim(name)));
    }
    return names;
  };
  for (const Registro& writer : connection.Query(query))
    writers.push_back({sessionOf(writer), listed(writer["TABLES"]), listed(writer["INSERTED"])});
  return writers;
}

std::string openWritersOf(TnSQLConnection& connection, const Names& tables) {
  std::string lines;
  for (const OpenWriter& writer : openWriters(connection, tables))
    lines += writer.session + ", wrote to " + Join(Names(writer.tables.begin(), writer.tables.end()), ", ") +
             " in a transaction still open";
  return lines;
}

std::map<std::string, std::string> openTransactions(TnSQLConnection& connection, const std::string& query) {
  std::map<std::string, std::string> open;
  for (const Registro& row : connection.Query(query)) open[row["TRANSACTION_ID"].AsString()] = sessionOf(row);
  return open;
}

std::string sessionsOf(const std::map<std::string, std::string>& transactions) {
  std::set<std::string> shown;
  std::string lines;
  for (const auto& [number, session] : transactions) {
    if (shown.insert(session).second) lines += session;
  }
  return lines;
}

bool awaitedOlderTransactions(TnSQLConnection& connection, const EDatabaseError& refusal,
                              std::chrono::steady_clock::time_point until, bool& sentAgainWithNoneOpen) {
  const Dialect& dialect = connection.Dialect();
  const std::string query = dialect.openTransactionsQuery();
  if (query.empty() || connection.InTransaction() || !dialect.mayBeRefusedOverOldVersions(refusal)) return false;
  // Those that began after the refusal keep nothing that it met.
  const std::map<std::string, std::string> older = openTransactions(connection, query);
  if (older.empty()) {
    // The one that kept them may have ended between the refusal and the question: the change is sent once more, and
    // a second refusal with none open is the rows' own.
    if (sentAgainWithNoneOpen) return false;
    sentAgainWithNoneOpen = true;
    return true;
  }
  awaitEnded(connection, query, older,
             {.whom = "other sessions whose transactions, open since before this step, keep old versions of rows in "
                      "sight of the check of its new key or NOT NULL, which the server refused",
              .goesOnOnce = "they end",
              .until = until},
             [&](const std::string& sessions) {
               std::throw_with_nested(Exception(
                   "another session has a transaction open that began before this step, and keeps old versions of "
                   "rows in sight of the check of the step's new key or NOT NULL, which the server refused on them, "
                   "keeping nothing of that statement. End that session's transaction, or close the session.\n  The "
                   "server: " +
                   std::string(refusal.what()) + "\n  The sessions with a transaction open are:" + sessions));
             });
  return true;
}

WhileTheReleaseRuns::WhileTheReleaseRuns(TnSQLConnection& connection, std::string release, bool firstRun)
    : connection_(connection) {
  // A model of the chain is made on a database that nobody else uses.
  if (drops::recording() || !drops::loaded() || connection.Dialect().keepersQuery().empty()) return;
  Keeping& state = keeping();
  state = {std::move(release), keptByRunning(), 0, false, false, {}};
  std::set<Name> kept;
  for (const Registro& keeper : connection.QueryCatalog(connection.Dialect().keepersQuery())) {
    kept.insert(UpperCase(keeper["TABLE_NAME"].AsString()));
    const std::string name = keeper["NAME"].AsString();
    state.last = std::max(state.last, std::atoi(name.c_str() + Dialect::keeperPrefix.size()));
  }
  // Those that a run which was cut off left are the release's too, and go with the others at its end.
  state.made = !kept.empty();
  try {
    const Catalog catalog(connection);
    Names keptNow;
    for (const Name& table : state.tables) {
      if (!kept.contains(table) && catalog.exists(ObjectKind::Table, table)) keptNow.push_back(table);
    }
    // With nothing to make, no transaction: one that may write costs a write of the file at its end.
    if (!keptNow.empty()) {
      std::set<std::string> made;
      together(connection, [&] {
        for (const Name& table : keptNow) keepOut(connection, table, made);
      });
      state.run.merge(made);
    }
    awaitEarlierWriters(connection, state.tables, firstRun);
  } catch (const std::exception&) {
    // The release stops before its first change: the others are let in again at once, not at the next run.
    state.release.clear();
    if (!connection.InTransaction()) {
      try {
        letInAgain(connection);
      } catch (const std::exception&) {
        // The next run opens the tables first.
      }
    }
    throw;
  }
}

WhileTheReleaseRuns::~WhileTheReleaseRuns() {
  Keeping& state = keeping();
  if (state.release.empty()) return;
  const std::string release = std::exchange(state.release, {});
  // Recorded where no failure is on its way out of the release.
  const bool recorded = std::exchange(state.recordedWithThem, false) && std::uncaught_exceptions() == 0;
  if (!state.made) return;
  // A transaction that a failure left open is not the keepers' to end: the next run lets the others in.
  if (connection_.InTransaction()) return;
  try {
    // The keepers that the record left stand on tables that another session holds, as a report reads them: their drop
    // would wait for it, and fail past the server's lock timeout. It is waited for as long as a lock would be.
    if (recorded) {
      letInAfterTheRecord(connection_);
    } else {
      letInAgain(connection_);
    }
  } catch (const std::exception& error) {
    // Met at the rollback of the drops, it is no failure of what runs next.
    static_cast<void>(takeFailureMetAtRollBack());
    // The link is lost with the release; the next run opens the tables first. A release that is done says so, for its
    // tables would otherwise refuse the application's writes until then with no word.
    if (!recorded) return;
    try {
      tellKeptAfterTheRelease(connection_, release, error);
    } catch (const std::exception&) {
      // The link is lost: the next run tells what it opens again.
    }
  }
}

void madeAnew(TnSQLConnection& connection, const Name& table) {
  const Keeping& state = keeping();
  if (state.release.empty() || !state.tables.contains(UpperCase(table))) return;
  std::set<std::string> made;
  keepOut(connection, table, made);
  // Within a transaction of the release's they are undone with it.
  if (!connection.InTransaction()) keeping().run.merge(made);
}

Names keptOut(TnSQLConnection& connection) {
  Names tables;
  const std::string query = connection.Dialect().keepersQuery();
  if (query.empty()) return tables;
  for (const Registro& keeper : connection.QueryCatalog(query)) {
    const Name table = keeper["TABLE_NAME"].AsString();
    if (!contains(tables, table)) tables.push_back(table);
  }
  return tables;
}

Names letInAgain(TnSQLConnection& connection) {
  const Dialect& dialect = connection.Dialect();
  if (dialect.keepersQuery().empty()) return {};
  const Keepers found = keepersNow(connection);
  if (found.keepers.empty()) {
    for (const std::string& statement : dialect.afterTheLastKeeper(connection)) connection.ExecuteDirect(statement);
    return found.tables;
  }
  // While a failure is on its way, what its rollback met is still to be told with it, and a transaction begun here
  // would forget that: each drop then commits by itself.
  const auto droppingAll = [&](const std::function<void()>& statements) {
    if (std::uncaught_exceptions() > 0) return statements();
    together(connection, statements);
  };
  droppingAll([&] { dropKeepers(connection, found, true); });
  return found.tables;
}

void letInWithTheRecord(TnSQLConnection& connection) {
  Keeping& state = keeping();
  if (state.release.empty() || !state.made || !connection.InTransaction()) return;
  // The drop of a keeper waits for every lock of its table, even a reader's, as a report's through a view: it would
  // hold the record back and, past the server's lock timeout, fail it with all of the release's changes made. Those
  // of a table that another session holds stay with the record, and are dropped once it is committed.
  const Keepers found = keepersNow(connection);
  const std::set<Name> held = heldByOthers(connection, found.tables);
  const Keepers dropped = found.without(held);
  if (!held.empty()) state.recordedWithThem = true;
  if (dropped.keepers.empty()) return;
  // A drop that fails all the same, as where the lock is taken just now, is met at once and undone to the savepoint
  // alone: one held back would fail the record's commit.
  const SendingAtOnce atOnce;
  connection.ExecuteDirect("savepoint DBMIG_ABERTURA");
  try {
    dropKeepers(connection, dropped, held.empty());
    // Sent and answered here, also where the server takes statements held back to the next round trip.
    if (held.empty() && !connection.QueryCatalog(connection.Dialect().keepersQuery()).IsEmpty())
      throw EDatabaseError("a keeper is left");
    connection.ExecuteDirect("release savepoint DBMIG_ABERTURA");
  } catch (const EDatabaseError&) {
    connection.ExecuteDirect("rollback to savepoint DBMIG_ABERTURA");
    state.recordedWithThem = true;
    return;
  }
  if (held.empty()) state.made = false;
}

}  // namespace host::keptout
