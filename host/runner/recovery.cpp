#include "runner/recovery.h"

#include <iostream>

#include "conversion/drops.h"
#include "conversion/journal.h"
#include "conversion/kept_out.h"
#include "conversion/schema_editor.h"
#include "host/text.h"
#include "runner/crash_report.h"
#include "runner/release_record.h"
#include "servers/firebird/recovery.h"

namespace host {
namespace {

void tell(const std::vector<std::string>& mended) {
  if (!mended.empty()) std::cout << "Mended what an interrupted upgrade left: " << Join(mended, "; ") << ".\n";
}

/// Sends a statement of a change that a release cut off watched as that release watched it at its step, under the
/// release's own model: a trigger of the customer's that writes the rest of the table is seen there as at the step.
class WatchedAsItsRelease {
 public:
  explicit WatchedAsItsRelease(TnSQLConnection& connection) : editor_(connection) {}
  WatchedAsItsRelease(const WatchedAsItsRelease&) = delete;
  WatchedAsItsRelease& operator=(const WatchedAsItsRelease&) = delete;
  ~WatchedAsItsRelease() {
    if (set_) drops::setRunning({});
  }

  Journal::Sending sending() {
    return [this](const std::string& sql, const std::function<void()>& send) {
      if (!set_ && drops::running().empty()) {
        if (const auto begun = hasRecordedRelease() ? unfinishedRelease() : std::nullopt) {
          drops::setRunning(begun->release);
          set_ = true;
        }
      }
      editor_.sendWatchingTheRest(sql, send, true);
    };
  }

 private:
  SchemaEditor editor_;
  bool set_ = false;
};

}  // namespace

void mendWhatACrashLeft(TnSQLConnection& connection) {
  std::vector<std::string> mended;
  noteCrashMoment("the mend of what an interrupted upgrade left");
  if (connection.TipoCon() == TTipoCon::Firebird) mended = firebird::mendCrashLeftovers(connection);
  // First, so that a stop below leaves the customer free to mend what it names; the release closes them again as it
  // runs again.
  if (const Names closed = keptout::letInAgain(connection); !closed.empty()) {
    mended.push_back(
        Format("opened again to other sessions the tables %s, which a release that was cut off kept to "
               "itself",
               Join(closed, ", ")));
  }
  // The release would finish it too, but only once it has begun; the user should hear of it either way.
  WatchedAsItsRelease watched(connection);
  Journal journal(connection);
  try {
    if (const std::size_t finished = journal.finishPending(watched.sending()); finished > 0)
      mended.push_back(Format("ran the last %d statements of a change of the schema that was cut off", finished));
  } catch (const Exception& error) {
    const auto* refused = dynamic_cast<const EDatabaseError*>(&error);
    if (!refused && !journal.undoneAtTheFinish()) throw;
    tell(mended);
    // A link lost meanwhile says so itself: it is no sign that the change cannot be finished.
    if (!connection.Connected()) throw;
    const std::string statement = refused ? Format("\n  statement: %s", refused->Sql()) : std::string();
    // Stopped where its release would have stopped it at its step, it was undone as the release would have undone it.
    if (journal.undoneAtTheFinish()) {
      throw Exception(
          Format("a change of the schema that was cut off met what stops its release at that step, and "
                 "was undone; nothing else has changed in this run:\n  error: %s%s\n"
                 "  once the cause is removed, upgrade again to finish the release",
                 StringReplace(error.what(), "\n", "\n    "), statement));
    }
    throw Exception(
        Format("a change of the schema that was cut off cannot be finished, and no release has begun:\n"
               "  error: %s%s\n"
               "  once the cause is removed, upgrade again; what is left to run is in the table %s",
               StringReplace(error.what(), "\n", "\n    "), statement, Journal::table));
  }
  tell(mended);
  noteCrashMoment("");
}

std::int64_t statementsLeftToRun(TnSQLConnection& connection) {
  if (!Catalog(connection).exists(ObjectKind::Table, Name(Journal::table))) return 0;
  return connection.Query(Format("select count(*) as N from %s", Journal::table)).First()["N"].AsInteger();
}

std::vector<std::string> leftToMend(TnSQLConnection& connection, bool begun) {
  std::vector<std::string> left;
  if (connection.TipoCon() == TTipoCon::Firebird) left = firebird::crashLeftovers(connection);
  if (const std::int64_t statements = begun ? 0 : statementsLeftToRun(connection); statements > 0)
    left.push_back(Format("the last %d statement(s) of a change of the schema that was cut off", statements));
  if (const Names closed = keptout::keptOut(connection); !closed.empty())
    left.push_back(
        Format("the tables %s, which take no rows from other sessions: the triggers that kept them while a "
               "release ran are still there, where the run was killed or another session held back their "
               "drop",
               Join(closed, ", ")));
  return left;
}

}  // namespace host
