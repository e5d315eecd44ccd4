#pragma once

#include <string>
#include <string_view>

#include "servers/dialect.h"

namespace host {

/// Replaces each escape function in braces, such as `{UCASE(NOME)}`, by the server's own SQL. String literals, quoted
/// names and comments are left alone.
std::string translateEscapes(std::string_view sql, const Dialect& dialect);

}  // namespace host
