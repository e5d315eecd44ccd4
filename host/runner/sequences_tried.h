#pragma once

// The application's sequences as they were before the checks of a release: the tries of the release's rows, rolled
// back, may draw from one through a customer's trigger, and no rollback puts a sequence back.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/connection.h"

namespace host {

class SequencesBeforeTheTries {
 public:
  explicit SequencesBeforeTheTries(TnSQLConnection& connection);
  /// Puts back each sequence that has moved since, and says so. Where another session is connected, which may have
  /// drawn from it meanwhile, or the server refuses, it leaves them and names those that moved instead. Never raises.
  void putBack() const;

 private:
  std::map<std::string, std::int64_t> now() const;

  TnSQLConnection& connection_;
  std::vector<std::string> queries_;
  std::map<std::string, std::int64_t> before_;
};

}  // namespace host
