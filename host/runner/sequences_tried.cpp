#include "runner/sequences_tried.h"

#include <iostream>
#include <vector>

#include "data/catalog.h"
#include "host/text.h"
#include "runner/preflight.h"

namespace host {

SequencesBeforeTheTries::SequencesBeforeTheTries(TnSQLConnection& connection) : connection_(connection) {
  try {
    Names sequences;
    for (const Name& sequence : Catalog(connection_).all(ObjectKind::Sequence)) {
      // The runner's own move with its work.
      if (!UpperCase(sequence).starts_with("DBMIG_")) sequences.push_back(sequence);
    }
    if (sequences.empty()) return;
    // The checks make no sequence: the questions asked now are those asked after them.
    connection_.AskUnannounced([&] { queries_ = connection_.Dialect().sequencesNowQueries(connection_, sequences); });
    before_ = now();
  } catch (const std::exception&) {
    // Where they cannot be read, none is put back: the checks go on as they would.
    before_.clear();
  }
}

std::map<std::string, std::int64_t> SequencesBeforeTheTries::now() const {
  std::map<std::string, std::int64_t> values;
  for (const std::string& query : queries_) {
    connection_.AskUnannounced([&] {
      for (const Registro& row : connection_.Query(query)) {
        const std::string name = Trim(row["NAME"].AsString());
        if (UpperCase(name).find("DBMIG_") == std::string::npos && !row["SEQVALUE"].IsNull())
          values[name] = row["SEQVALUE"].AsInteger();
      }
    });
  }
  return values;
}

void SequencesBeforeTheTries::putBack() const {
  if (before_.empty()) return;
  std::vector<std::string> moved;
  std::map<std::string, std::int64_t> after;
  try {
    after = now();
  } catch (const std::exception&) {
    return;
  }
  for (const auto& [name, value] : after) {
    const auto found = before_.find(name);
    if (found != before_.end() && found->second != value)
      moved.push_back(Format("%s (%d, now %d)", name, found->second, value));
  }
  if (moved.empty()) return;
  std::string why;
  try {
    if (otherSessions().empty()) {
      for (const auto& [name, value] : after) {
        const auto found = before_.find(name);
        if (found != before_.end() && found->second != value)
          connection_.ExecuteDirect(connection_.Dialect().setSequence(name, found->second));
      }
      std::cout << "The tries of the release's rows before its first change drew from the sequences "
                << Join(moved, ", ") << "; each is back where it was.\n";
      return;
    }
    why = "another session is connected, which may have drawn from them meanwhile";
  } catch (const std::exception& error) {
    why = Format("the server refused to set them back (%s)", error.what());
  }
  std::cout << "Warning: the tries of the release's rows before its first change drew from the sequences "
            << Join(moved, ", ") << ", which are left where they are now: " << why << ".\n";
}

}  // namespace host
