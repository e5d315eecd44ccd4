/*
 * Brings names and column types into one form, so that plain comparison can match them.
 */
#include "servers/schema.h"

#include "host/text.h"

namespace host {

Name objectName(std::string_view text) { return UpperCase(Trim(text)); }

Names fieldList(std::string_view text) {
  Names names;
  for (const std::string& part : Split(text, ',')) {
    // An entry of blanks counts as empty: "id, ,Name" gives ID and NAME. Repeated names stay.
    if (Name name = objectName(part); !name.empty()) names.push_back(std::move(name));
  }
  return names;
}

TipoCampo normalized(TipoCampo type) {
  if (type.type == TFieldType::Numeric) return type;
  // An Integer given with size 4 comes out with size 0.
  return {type.type, isText(type) ? type.size : 0};
}

bool isText(TipoCampo type) { return type.type == TFieldType::Varchar || type.type == TFieldType::Char; }

bool isExact(TipoCampo type) {
  using enum TFieldType;
  return type.type == Smallint || type.type == Integer || type.type == Bigint || type.type == Numeric;
}

}  // namespace host
