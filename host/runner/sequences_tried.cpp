#include "runner/sequences_tried.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/drops.h"
#include "conversion/schema_editor.h"
#include "conversion/stop_words.h"
#include "data/catalog.h"
#include "host/text.h"
#include "runner/preflight.h"

namespace host {
namespace {

/// The runner's own move with its work, whether named bare or in its schema.
bool theRunnersOwn(std::string_view name) { return UpperCase(std::string(name)).find("DBMIG_") != std::string::npos; }

/// Whether a try of the running release's rows may draw from a sequence. The tries write out every value of the rows
/// they send but what a trigger gives them (the application's that numbers a table's rows, or one of the customer's)
/// and the default of a column of the customer's: where no table that the release writes has either, none draws.
bool triesMayDraw(TnSQLConnection& connection) {
  std::set<Name> written = drops::insertedIntoByRunning();
  for (const auto& [table, how] : drops::rowsChangedByRunning()) written.insert(table);
  const Catalog catalog(connection);
  return std::ranges::any_of(written, [&](const Name& table) {
    if (!catalog.exists(ObjectKind::Table, table)) return false;
    if (std::ranges::any_of(catalog.triggers(table),
                            [](const Trigger& trigger) { return trigger.active && !theRunnersOwn(trigger.name); }))
      return true;
    const std::vector<Column> columns = catalog.columns(table);
    return std::ranges::any_of(columns, [&](const Column& column) {
      return !SchemaEditor::theApplicationsColumn(table, columns, column.name);
    });
  });
}

}  // namespace

SequencesBeforeTheTries::SequencesBeforeTheTries(TnSQLConnection& connection) : connection_(connection) {
  try {
    if (!triesMayDraw(connection_)) return;
    const Names sequences = Catalog(connection_).all(ObjectKind::Sequence);
    if (sequences.empty()) return;
    // The checks make no sequence: the questions asked now are those asked after them.
    connection_.AskUnannounced([&] { queries_ = connection_.Dialect().sequencesNowQueries(connection_, sequences); });
    before_ = now();
  } catch (const std::exception&) {
    // Where they cannot be read, none is put back: the checks go on as they would.
    before_.clear();
  }
  // A stop made in the middle of a try is left to the end of the checks: the try's transaction is not the place to
  // set a sequence.
  if (!before_.empty())
    settleSequencesWith([this] {
      if (!connection_.InTransaction()) putBack();
    });
}

SequencesBeforeTheTries::~SequencesBeforeTheTries() {
  settleSequencesWith(nullptr);
  putBack();
}

std::map<std::string, std::int64_t> SequencesBeforeTheTries::now() const {
  std::map<std::string, std::int64_t> values;
  for (const std::string& query : queries_) {
    connection_.AskUnannounced([&] {
      for (const Registro& row : connection_.Query(query)) {
        const std::string name = Trim(row["NAME"].AsString());
        if (!theRunnersOwn(name) && !row["SEQVALUE"].IsNull()) values[name] = row["SEQVALUE"].AsInteger();
      }
    });
  }
  return values;
}

void SequencesBeforeTheTries::putBack() {
  if (before_.empty()) return;
  struct Moved {
    std::string name;
    std::int64_t before;
    std::int64_t now;
  };
  std::vector<Moved> moved;
  try {
    for (const auto& [name, value] : now()) {
      const auto found = before_.find(name);
      if (found != before_.end() && found->second != value) moved.push_back({name, found->second, value});
    }
  } catch (const std::exception&) {
    return;
  }
  if (moved.empty()) return;
  std::vector<std::string> named;
  for (const Moved& each : moved) named.push_back(Format("%s (%d, now %d)", each.name, each.before, each.now));
  // Left and told already, by a stop that settled them before the checks ended.
  if (named == left_) return;
  std::string why;
  try {
    if (otherSessions().empty()) {
      for (const Moved& each : moved)
        connection_.ExecuteDirect(connection_.Dialect().setSequence(each.name, each.before));
      std::cout << "The tries of the release's rows before its first change drew from the sequences "
                << Join(named, ", ") << "; each is back where it was.\n";
      return;
    }
    why = "another session is connected, which may have drawn from them meanwhile";
  } catch (const std::exception& error) {
    why = Format("the server refused to set them back (%s)", error.what());
  }
  std::cout << "Warning: the tries of the release's rows before its first change drew from the sequences "
            << Join(named, ", ") << ", which are left where they are now: " << why << ".\n";
  left_ = named;
  sequencesLeftByTheTries(std::move(named));
}

}  // namespace host
