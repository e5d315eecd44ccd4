#include "servers/driver.h"

#include <sstream>

#include "host/text.h"

namespace host {

bool dropsAnObject(std::string_view sql) {
  std::istringstream words(LowerCase(sql));
  std::string verb;
  std::string objectKind;
  std::string name;
  std::string action;
  words >> verb >> objectKind >> name >> action;
  return verb == "drop" || (verb == "alter" && action == "drop");
}

std::string withoutPadding(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(0, last == std::string_view::npos ? 1 : last + 1));
}

}  // namespace host
