#pragma once

#include <string>
#include <string_view>
#include <vector>

using TStringList = std::vector<std::string>;

/// The two halves of a `name=value` line, untrimmed. Both are empty for a line without an equals sign.
std::string NameOf(std::string_view line);
std::string ValueOf(std::string_view line);

/// The value of the first line of that name, in any case; empty when there is none.
std::string Values(const TStringList& lines, std::string_view name);
