#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host::notices {

/// Called with each notice as it is given; the notices are kept whether or not there is a handler.
void onNotice(std::function<void(std::string_view text)> handler);

/// The notices given since the last call, in order, and forgets them.
std::vector<std::string> take();

/// Whether this run gave the notice already, in any release: a run begins as it sets its handler.
bool toldInTheRun(std::string_view text);

}  // namespace host::notices
