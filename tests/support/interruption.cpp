/*
 * Finds the moments in a release's run at which a change has become lasting, then replays the run
 * with a cut at one of them, finishes it, and compares the result with an uninterrupted run. The
 * constructor prepares the starting database and the expected dump. `faultAt` works on a fresh
 * copy each time, so points can be tried in any order.
 */
#include "support/interruption.h"

#include <utility>

#include "conversion/journal.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"
#include "support/dump.h"
#include "support/made_up_rows.h"

namespace tests {
namespace {

/// Follows the statements of a run, and lists the changes that have been made to last.
class LastingChanges {
 public:
  void see(std::string_view sql) {
    if (sql == "start transaction") {
      inTransaction_ = true;
    } else if (sql == "commit" || sql == "rollback") {
      inTransaction_ = false;
      if (sql == "rollback") open_.clear();
    } else if (!isQuery(sql) && (open_.empty() || open_.find(host::Journal::table) != std::string::npos)) {
      // The host's own notes make a change last too, but any other statement says more about it.
      open_ = sql;
    }
    // Outside a transaction a change lasts at once. Inside, one entry stands for the whole: start,
    // update A, update B, commit lists just update A.
    if (!inTransaction_ && !open_.empty()) all.push_back(std::exchange(open_, {}));
  }

  std::vector<std::string> all;

 private:
  bool inTransaction_ = false;
  std::string open_;
};

struct Run {
  std::vector<std::string> changes;
  host::Names tables;
};

Run runWhole(const host::Plugin& plugin) {
  std::vector<std::string> statements;
  LastingChanges changes;
  nDMConexao.Conexao().OnStatement = [&](std::string_view sql) {
    statements.emplace_back(sql);
    changes.see(sql);
  };
  TnDMConvBase dm;
  convert(plugin, dm);
  nDMConexao.Conexao().OnStatement = {};
  return {changes.all, tablesNamedIn(statements)};
}

}  // namespace

InterruptedRelease::InterruptedRelease(TTipoCon kind, const host::Plugin& plugin)
    : plugin_(plugin), before_(databaseBefore(kind, Sample::With, plugin)) {
  // The trial runs on a copy, so that the starting database stays at the release before.
  const host::Names touched = [&] {
    const auto trial = before_->copy();
    const CurrentConnection connection(*trial);
    return runWhole(plugin).tables;
  }();
  {
    const CurrentConnection connection(*before_);
    giveEachEmptyTableARow(touched);
  }

  // Run again, as the added rows may lead to other changes, and the points must match those of the
  // copies in `faultAt`.
  const auto database = before_->copy();
  const CurrentConnection connection(*database);
  const Run whole = runWhole(plugin);
  changes_ = whole.changes;
  tables_ = whole.tables;
  expected_ = dump(tables_);
}

std::string InterruptedRelease::faultAt(std::size_t point) const {
  const auto database = before_->copy();
  const CurrentConnection connection(*database);
  const auto run = [&] {
    TnDMConvBase dm;
    convert(plugin_, dm);
  };
  std::string fault;
  try {
    LastingChanges changes;
    cutOff(run, [&](std::string_view sql) {
      // Checked before the statement is noted: for point 0 the cut comes at the first statement
      // after one change has lasted.
      if (changes.all.size() > point) return true;
      changes.see(sql);
      return false;
    });
    run();
    fault = difference(expected_, dump(tables_));
  } catch (const Exception& error) {
    fault = Format("  cannot finish: %s\n", error.what());
  }
  if (fault.empty()) return {};
  // `point` has to be below `points()`, as it indexes the changes here.
  return Format("%s, cut off at point %d, after: %s\n%s", host::releaseText(plugin_.release()), point,
                changes_[point].substr(0, 160), fault);
}

}  // namespace tests
