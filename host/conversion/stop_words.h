#pragma once

// The words of a stop on what the running release leaves, made where the stop is: a stop at a step of a first run
// that had changed nothing yet speaks of no work before it, and one after the run's earlier releases says that nothing
// was changed by this release alone. The runner tells them what it knows of the release as it runs it; outside a run
// they are the ordinary words.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// What the runner knows of the release that it runs, for the words of its stops.
struct ReleaseAsItRuns {
  std::string release;
  /// The same run did earlier releases first, which stay done whatever becomes of this one.
  bool afterEarlier = false;
  /// False where a run of the release was cut off after its first change.
  bool firstRun = true;
  /// Turns true once a change of the release's may have been kept; none until the runner watches its changes.
  const bool* changed = nullptr;
};

/// The release whose stops speak from now on; none once it has run.
void stopWordsOf(const ReleaseAsItRuns* running);

/// While the tries before the running release's first change may have drawn from sequences: what puts them back, or
/// leaves and names them, at once. A stop made before the tries end calls it first, so that its words say what became
/// of the draws. None once the tries have ended.
void settleSequencesWith(std::function<void()> settle);
/// The sequences that the tries drew from and left where they are, as the runner names them ("GENJOBAGENDA (8, now
/// 10)"); the running release's stops before its first change say so. None once another release runs.
void sequencesLeftByTheTries(std::vector<std::string> named);
/// What a stop before the release's first change adds to "changed nothing": "" or " but the sequences …, which the
/// tries of the release's rows drew from".
std::string butTheSequencesLeft();

/// How a stop at a step goes on after saying that the step changed nothing: `joint` and `stays`, or, where the release
/// had changed nothing before the step, ", and the release had changed nothing before it".
std::string whatTheReleaseDidBefore(std::string_view joint = "; ",
                                    std::string_view stays = "what the release did before it stays");
/// What a stop says that the release does once the cause is removed: "the release then " and `then` ("finishes", "goes
/// on"); "the release then runs" where the release had changed nothing before the stop.
std::string whatTheReleaseThenDoes(std::string_view then);
/// How a stop before the release's first change says so: "Nothing was changed", or "Nothing was changed by release
/// X" where the run did earlier releases first.
std::string nothingWasChanged();

}  // namespace host
