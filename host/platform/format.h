#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace host {

/// What `Format` and `FormatSQL` share; `write` gives the text that stands for a value.
std::string fillPlaceholders(std::string_view format, std::span<const Variant> values,
                             std::string (*write)(const Variant&));

}  // namespace host
