#include "servers/driver.h"

#include <algorithm>

#include "host/text.h"

namespace host {

Question questionOf(std::string_view sql, std::initializer_list<std::string_view> functions,
                    std::string (*parameter)(std::size_t place)) {
  Question question;
  for (std::size_t place = 0; place < sql.size();) {
    if (sql[place] != '\'') {
      question.text += sql[place++];
      continue;
    }
    std::string value;
    std::size_t end = place + 1;
    for (; end < sql.size(); ++end) {
      if (sql[end] != '\'') {
        value += sql[end];
      } else if (end + 1 < sql.size() && sql[end + 1] == '\'') {
        value += sql[++end];
      } else {
        break;
      }
    }
    std::string_view before = question.text;
    before = before.substr(0, before.find_last_not_of(" \t\r\n") + 1);
    const bool named = before.ends_with('=') || std::ranges::any_of(functions, [&](std::string_view function) {
                         return before.ends_with(function);
                       });
    if (end < sql.size() && named) {
      question.values.push_back(std::move(value));
      question.text += parameter(question.values.size());
    } else {
      question.text += sql.substr(place, end + 1 - place);
    }
    place = end + 1;
  }
  return question;
}

std::string withoutPadding(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(0, last == std::string_view::npos ? 1 : last + 1));
}

}  // namespace host
