/*
 * Draws progress on one terminal line that each message overwrites, or prints plain lines where
 * standard output is no terminal. A release must be started before a message is shown, since the
 * bar counts from it.
 */
#include "runner/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <iostream>

#include "host/text.h"

namespace host {
namespace {

// Back to the first column, then erase to the line's end, so that a shorter text leaves no
// remains.
constexpr std::string_view clearLine = "\r\033[K";

std::size_t terminalWidth() {
  winsize size{};
  // Never 0, from which the caller's subtraction of 1 would wrap around.
  return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

}  // namespace

ProgressDisplay::ProgressDisplay(std::size_t releases) : onTerminal_(isatty(STDOUT_FILENO) != 0), releases_(releases) {}

ProgressDisplay::~ProgressDisplay() { clear(); }

void ProgressDisplay::clear() const {
  if (onTerminal_) std::cout << clearLine << std::flush;
}

void ProgressDisplay::startRelease(const std::string& release) {
  release_ = release;
  ++started_;
  if (onTerminal_) show({});
}

void ProgressDisplay::show(std::string_view message) const {
  if (!onTerminal_) {
    std::cout << release_ << ": " << message << '\n' << std::flush;
    return;
  }
  constexpr std::size_t width = 20;
  // Counts only the releases before the running one: at the third of 5, 20 * 2 / 5 fills 8. Needs
  // `releases_` above 0.
  const std::size_t filled = width * (started_ - 1) / releases_;
  const std::string line = Format("[%s%s] %d/%d %s %s", std::string(filled, '#'), std::string(width - filled, '.'),
                                  started_, releases_, release_, message);
  // A line that wraps could not be drawn over.
  std::cout << clearLine << LeftChars(line, terminalWidth() - 1) << std::flush;
}

void ProgressDisplay::note(std::string_view text) const {
  if (onTerminal_) std::cout << clearLine;
  std::cout << release_ << ": " << text << '\n' << std::flush;
}

}  // namespace host
