#pragma once

#include <functional>
#include <string_view>

namespace host {

/// Where dialogs and log lines go. What has no handler goes to standard error.
struct Display {
  std::function<void(std::string_view text)> onDialog;
  std::function<void(std::string_view text, std::string_view source)> onLog;
};

Display& theDisplay();

}  // namespace host
