#pragma once

#include <string>
#include <vector>

#include "support/chain.h"

namespace tests {

/// Cuts one release off at the points where something lasting has just changed, and holds what a second run makes of
/// it against a run that was not interrupted.
class InterruptedRelease {
 public:
  /// Runs it once, whole, on the sample database, with a made-up row in each table that it touches and finds empty.
  InterruptedRelease(TTipoCon kind, const host::Plugin& plugin);

  /// The points are numbered from 0. At the last one the release is complete, but not yet recorded.
  std::size_t points() const { return changes_.size(); }

  /// What goes wrong when the release is cut off there; empty when nothing does.
  std::string faultAt(std::size_t point) const;

 private:
  const host::Plugin& plugin_;
  std::unique_ptr<ScratchDatabase> before_;
  std::vector<std::string> changes_;  ///< For each point, the first statement of the change that it follows.
  std::vector<std::string> tables_;
  std::vector<std::string> expected_;
};

}  // namespace tests
