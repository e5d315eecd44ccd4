#include "conversion/stop_words.h"

#include <utility>

#include "host/text.h"

namespace host {
namespace {

const ReleaseAsItRuns* runningNow = nullptr;
std::function<void()> settleNow;
std::vector<std::string> sequencesLeft;

/// Whether a stop now leaves the database as the release found it: a first run before its first change.
bool changedNothing() {
  return runningNow != nullptr && runningNow->firstRun && runningNow->changed != nullptr && !*runningNow->changed;
}

}  // namespace

void stopWordsOf(const ReleaseAsItRuns* running) {
  runningNow = running;
  sequencesLeft.clear();
}

void settleSequencesWith(std::function<void()> settle) { settleNow = std::move(settle); }

void sequencesLeftByTheTries(std::vector<std::string> named) { sequencesLeft = std::move(named); }

std::string butTheSequencesLeft() {
  if (settleNow) {
    // Settled once: what the tries drew is then put back or named, and a later stop finds it so.
    const std::function<void()> settle = std::exchange(settleNow, nullptr);
    settle();
  }
  if (sequencesLeft.empty()) return {};
  return Format(" but the sequences %s, which the tries of the release's rows drew from", Join(sequencesLeft, ", "));
}

std::string whatTheReleaseDidBefore(std::string_view joint, std::string_view stays) {
  if (changedNothing()) return ", and the release had changed nothing before it" + butTheSequencesLeft();
  return std::string(joint).append(stays);
}

std::string whatTheReleaseThenDoes(std::string_view then) {
  return "the release then " + std::string(changedNothing() ? std::string_view("runs") : then);
}

std::string nothingWasChanged() {
  const std::string sequences = butTheSequencesLeft();
  if (runningNow != nullptr && runningNow->afterEarlier)
    return "Nothing was changed by release " + runningNow->release + sequences;
  return "Nothing was changed" + sequences;
}

}  // namespace host
