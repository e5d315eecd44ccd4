/*
 * Supplies SQL default literals by column type, and rewrites definitions so that texts read before
 * and after a column change can be compared as strings.
 */
#include "support/definitions.h"

#include <regex>

#include "host/text.h"

namespace tests {

std::string defaultFor(const TipoCampo& type) {
  switch (type.type) {
    case TFieldType::Varchar:
    case TFieldType::Char: return "'0'";
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Bigint:
    case TFieldType::Double:
    case TFieldType::Numeric: return "0";
    case TFieldType::Date: return "'2001-01-01'";
    case TFieldType::Time: return "'00:00:00'";
    case TFieldType::Timestamp: return "'2001-01-01 00:00:00'";
    default: return {};
  }
}

std::string normalized(std::string text, const host::Name& column, const host::Name& now) {
  text = UpperCase(text);
  if (!column.empty() && now != column) text = std::regex_replace(text, std::regex("\\b" + column + "\\b"), now);
  // Has to run before spaces and parentheses go, as the pattern needs them: `'0'::character
  // varying(10)`, in capitals by now, becomes `'0'`.
  text = std::regex_replace(text, std::regex("::[A-Z ]+(\\([0-9, ]+\\))?"), "");
  text = std::regex_replace(text, std::regex("[\\s\"()]+"), "");
  return text;
}

std::string asCarried(const std::string& definition, const host::Name& column, const host::Name& now) {
  if (now == column) return definition;
  // With A renamed to B, "b as A" becomes "B", so the carried alias does not count as a
  // difference.
  return std::regex_replace(definition, std::regex("\\b" + now + "\\s+AS\\s+" + column + "\\b", std::regex::icase),
                            now);
}

}  // namespace tests
