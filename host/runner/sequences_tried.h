#pragma once

// The application's sequences as they were before the checks of a release: the tries of the release's rows, rolled
// back, may draw from one through a trigger or a column's default, and no rollback puts a sequence back.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/connection.h"

namespace host {

/// While it lives, the checks before the running release's first change run; as it goes, or as a stop of theirs is
/// made, each sequence that they moved is put back, and told. Where another session is connected, which may have drawn
/// from it meanwhile, or the server refuses, the sequences are left and those that moved are named instead. Where no
/// table that the release writes has a trigger or a column of the customer's, a try draws from none, and none is read.
class SequencesBeforeTheTries {
 public:
  explicit SequencesBeforeTheTries(TnSQLConnection& connection);
  ~SequencesBeforeTheTries();
  SequencesBeforeTheTries(const SequencesBeforeTheTries&) = delete;
  SequencesBeforeTheTries& operator=(const SequencesBeforeTheTries&) = delete;

 private:
  /// Each sequence of the application's schema but the runner's own, with the value that it gives next.
  std::map<std::string, std::int64_t> now() const;
  void putBack();

  TnSQLConnection& connection_;
  std::vector<std::string> queries_;
  std::map<std::string, std::int64_t> before_;
  /// The sequences left where the tries moved them, as named: told once.
  std::vector<std::string> left_;
};

}  // namespace host
