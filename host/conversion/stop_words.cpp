#include "conversion/stop_words.h"

namespace host {
namespace {

const ReleaseAsItRuns* runningNow = nullptr;

/// Whether a stop now leaves the database as the release found it: a first run before its first change.
bool changedNothing() {
  return runningNow != nullptr && runningNow->firstRun && runningNow->changed != nullptr && !*runningNow->changed;
}

}  // namespace

void stopWordsOf(const ReleaseAsItRuns* running) { runningNow = running; }

std::string whatTheReleaseDidBefore(std::string_view joint, std::string_view stays) {
  if (changedNothing()) return ", and the release had changed nothing before it";
  return std::string(joint).append(stays);
}

std::string whatTheReleaseThenDoes(std::string_view then) {
  return "the release then " + std::string(changedNothing() ? std::string_view("runs") : then);
}

std::string nothingWasChanged() {
  if (runningNow != nullptr && runningNow->afterEarlier) return "Nothing was changed by release " + runningNow->release;
  return "Nothing was changed";
}

}  // namespace host
