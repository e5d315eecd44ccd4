#include "conversion/journal.h"

#include <chrono>
#include <functional>
#include <utility>

#include "conversion/drops.h"
#include "conversion/kept_out.h"
#include "data/transaction.h"
#include "host/text.h"

namespace host {

using SchemaChanges = Dialect::SchemaChanges;

namespace {

/// Runs `attempt`, a statement of a change of the schema in a transaction of its own, until the server takes it:
/// another session's transaction that began before it may keep old versions of rows in sight of its check, and is
/// waited for. Within a transaction of the caller's, those versions are in sight of that transaction too, and it runs
/// once.
void untilNoOlderTransactionRefusesIt(TnSQLConnection& connection, const std::function<void()>& attempt) {
  if (connection.InTransaction()) return attempt();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(connection.Dialect().lockWaitSeconds());
  bool sentAgainWithNoneOpen = false;
  for (;;) {
    try {
      return attempt();
    } catch (const EDatabaseError& refusal) {
      if (!connection.Connected() ||
          !keptout::awaitedOlderTransactions(connection, refusal, until, sentAgainWithNoneOpen))
        throw;
    }
  }
}

}  // namespace

void Journal::run(const Statements& statements, const std::optional<Statements>& undo, const Sending& sending) {
  if (statements.empty()) return;
  // A change of the schema, with what it copies or fills on the way: no change of the rows of the release's own.
  const drops::EditorAtWork editing;
  if (statements.size() == 1)
    return untilNoOlderTransactionRefusesIt(connection_, [&] { send(statements.front(), sending); });

  if (dialect_.schemaChanges() == SchemaChanges::Transactional) {
    Transaction transaction(connection_);
    for (const std::string& sql : statements) send(sql, sending);
    return transaction.commit();
  }

  if (!hasTable_) {
    connection_.ExecuteDirect(dialect_.createTable(table, {{"ORDEM", Integer}, {"COMANDO", Clob}},
                                                   {Key::Kind::Primary, table, Format("PK%s", table), {"ORDEM"}}));
    hasTable_ = true;
  }
  mayHavePending_ = true;
  // A change that goes through `sending` keeps its undo beside it: the run that finishes it after a kill sends it so
  // too, and undoes it where the first run would have.
  const std::optional<Statements> kept = sending && undo ? undo : std::nullopt;
  try {
    untilNoOlderTransactionRefusesIt(connection_, [&] {
      Transaction transaction(connection_);
      write(statements, kept);
      commitStatement(0, statements.front(), false, {}, sending);
    });
  } catch (const EDatabaseError&) {
    // Even a refused statement has committed the list, and the next call would go on with it.
    if (dialect_.schemaChanges() == SchemaChanges::SelfCommitting && connection_.Connected()) write({});
    throw;
  }
  try {
    runFrom(1, statements, sending);
  } catch (const Exception&) {
    // A refusal of the server's, or a stop of what sent the statement: the change is undone as far as it went.
    if (!undo || !connection_.Connected()) throw;
    undoAfter(*undo);
    throw;
  }
}

void Journal::undoAfter(const Statements& undo) {
  Transaction transaction(connection_);
  write(undo);
  transaction.commit();
  runFrom(0, undo);
}

std::size_t Journal::finishPending(const Sending& watching) {
  std::size_t finished = 0;
  undoneAtTheFinish_ = false;
  if (!mayHavePending_ || dialect_.schemaChanges() == SchemaChanges::Transactional) return finished;
  hasTable_ = Catalog(connection_).exists(ObjectKind::Table, table);
  if (hasTable_) {
    std::vector<std::pair<std::int64_t, std::string>> pending;
    bool watched = false;
    Statements undo;
    for (const Registro& row : connection_.Query(Format("select ORDEM, COMANDO from %s order by ORDEM", table))) {
      const std::int64_t place = row["ORDEM"].AsInteger();
      if (place >= 0) {
        pending.emplace_back(place, row["COMANDO"].AsString());
      } else if (place == watchedMark) {
        watched = true;
      } else {
        // Kept from the last down: the first of the undo is the nearest to the mark.
        undo.insert(undo.begin(), row["COMANDO"].AsString());
      }
    }
    if (pending.empty() && watched) {
      // Nothing of the change is left; what was kept beside it goes too.
      const Transaction transaction(connection_);
      connection_.ExecuteDirect(Format("delete from %s", table));
      connection_.Commit();
    }
    // A statement that commits by itself may have been done, though not struck off.
    ErrosTolerados doneAlready;
    if (dialect_.schemaChanges() == SchemaChanges::SelfCommitting) doneAlready = {neCannotDrop, neObjectExists};
    for (std::size_t at = 0; at < pending.size(); ++at) {
      const ErrosTolerados tolerated = std::exchange(doneAlready, {});
      try {
        // Another session that came since the check before this run may keep old versions in sight of it, as at
        // the change's first sending.
        untilNoOlderTransactionRefusesIt(connection_, [&] {
          const Transaction transaction(connection_);
          commitStatement(pending[at].first, pending[at].second, at + 1 == pending.size(), tolerated,
                          watched ? watching : Sending{});
        });
      } catch (const Exception&) {
        // Watched, the change is undone as the run that was cut off would have undone it; unwatched, what is left of it
        // stays to be finished once the cause is removed.
        if (!watched || !connection_.Connected()) throw;
        undoAfter(undo);
        undoneAtTheFinish_ = true;
        throw;
      }
      ++finished;
    }
  }
  mayHavePending_ = false;
  return finished;
}

void Journal::write(const Statements& statements, const std::optional<Statements>& undo) {
  connection_.ExecuteDirect(Format("delete from %s", table));
  const auto put = [&](std::int64_t place, const std::string& sql) {
    connection_.ExecuteDirect(
        Format("insert into %s (ORDEM, COMANDO) values (%d, %s)", table, place, dialect_.textLiteral(sql)));
  };
  for (std::size_t place = 0; place < statements.size(); ++place)
    put(static_cast<std::int64_t>(place), statements[place]);
  if (!undo) return;
  // Below the change, where an earlier runner reads nothing: the mark, then the undo from the mark down.
  put(watchedMark, "-- sent watched; undone by the statements below");
  for (std::size_t place = 0; place < undo->size(); ++place)
    put(watchedMark - 1 - static_cast<std::int64_t>(place), (*undo)[place]);
}

void Journal::send(const std::string& sql, const Sending& sending, ErrosTolerados tolerated) {
  if (!sending) return connection_.ExecuteDirect(sql, tolerated);
  sending(sql, [&] { connection_.ExecuteDirect(sql, tolerated); });
}

void Journal::commitStatement(std::int64_t place, const std::string& sql, bool last, ErrosTolerados tolerated,
                              const Sending& sending) {
  send(sql, sending, tolerated);
  // With the last statement, what was kept beside the change goes in the same commit.
  connection_.ExecuteDirect(last ? Format("delete from %s where ORDEM = %d or ORDEM < 0", table, place)
                                 : Format("delete from %s where ORDEM = %d", table, place));
  try {
    connection_.Commit();
  } catch (const EDatabaseError& error) {
    throw EDatabaseError(error.what(), sql, error.Kind());
  }
}

void Journal::runFrom(std::size_t place, const Statements& statements, const Sending& sending) {
  for (; place < statements.size(); ++place) {
    untilNoOlderTransactionRefusesIt(connection_, [&] {
      const Transaction transaction(connection_);
      commitStatement(static_cast<std::int64_t>(place), statements[place], place + 1 == statements.size(), {}, sending);
    });
  }
  mayHavePending_ = false;
}

}  // namespace host
