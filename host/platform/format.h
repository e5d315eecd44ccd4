#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace host {

/// What `Format` and `FormatSQL` share; `write` puts the text that stands for a value at the end of the text.
std::string fillPlaceholders(std::string_view format, std::span<const Variant> values,
                             void (*write)(std::string& text, const Variant& value));

}  // namespace host
