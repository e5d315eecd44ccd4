#include "runner/recovery.h"

#include <iostream>

#include "conversion/journal.h"
#include "conversion/kept_out.h"
#include "host/text.h"
#include "runner/crash_report.h"
#include "servers/firebird/recovery.h"

namespace host {
namespace {

void tell(const std::vector<std::string>& mended) {
  if (!mended.empty()) std::cout << "Mended what an interrupted upgrade left: " << Join(mended, "; ") << ".\n";
}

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
  try {
    if (const std::size_t finished = Journal(connection).finishPending(); finished > 0)
      mended.push_back(Format("ran the last %d statements of a change of the schema that was cut off", finished));
  } catch (const EDatabaseError& error) {
    tell(mended);
    // A link lost meanwhile says so itself: it is no sign that the change cannot be finished.
    if (!connection.Connected()) throw;
    throw Exception(
        Format("a change of the schema that was cut off cannot be finished, and no release has begun:\n"
               "  error: %s\n  statement: %s\n"
               "  once the cause is removed, upgrade again; what is left to run is in the table %s",
               StringReplace(error.what(), "\n", "\n    "), error.Sql(), Journal::table));
  }
  tell(mended);
  noteCrashMoment("");
}

}  // namespace host
