#pragma once

#include <string>
#include <string_view>

namespace host {

/// Shows an upgrade on standard output: on a terminal as a bar over the releases, otherwise as one message a line.
class ProgressDisplay {
 public:
  explicit ProgressDisplay(std::size_t releases);
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;
  /// Clears the bar.
  ~ProgressDisplay();

  void startRelease(const std::string& release);
  void show(std::string_view message) const;
  /// A line of its own, that the bar does not draw over.
  void note(std::string_view text) const;
  /// Clears the bar, so that what is printed next begins a line; the next message draws it again.
  void clear() const;

 private:
  bool onTerminal_;
  std::size_t releases_;
  std::size_t started_ = 0;
  std::string release_;
};

}  // namespace host
