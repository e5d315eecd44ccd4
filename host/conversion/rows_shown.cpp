#include "conversion/rows_shown.h"

#include <vector>

#include "host/text.h"

namespace host {

std::string shownRow(const Registro& row, const Names& names) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < names.size() && at < row.Fields().size(); ++at) {
    const Variant& value = row.Fields()[at];
    parts.push_back(Format("%s = %s", names[at], value.IsNull() ? std::string("null") : value.AsString()));
  }
  return Format("(%s)", Join(parts, ", "));
}

}  // namespace host
