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

}  // namespace host::notices
