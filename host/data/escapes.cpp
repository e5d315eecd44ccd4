#include "data/escapes.h"

#include <algorithm>
#include <utility>

#include "data/statement.h"
#include "host/error.h"
#include "host/text.h"

namespace host {
namespace {

class Translator {
 public:
  Translator(std::string_view sql, const Dialect& dialect) : sql_(sql), rest_(sql), dialect_(dialect) {}

  std::string statement() {
    const std::string text = until("");
    return limit_.empty() ? text : dialect_.limitRows(text, limit_);
  }

 private:
  /// Translates up to the first of `stops` that stands outside parentheses, and leaves that character unread.
  std::string until(std::string_view stops) {
    std::string text;
    int depth = 0;
    // A statement is mostly plain text, which is copied in runs up to the next character that may matter.
    const std::string special = "{()'\"-/" + std::string(stops);
    while (!rest_.empty() && (depth > 0 || stops.find(rest_.front()) == std::string_view::npos)) {
      if (const std::size_t plain = std::min(rest_.find_first_of(special), rest_.size()); plain > 0) {
        text += take(plain);
        continue;
      }
      if (rest_.front() == '{') {
        text += function();
        continue;
      }
      if (rest_.front() == '(') ++depth;
      if (rest_.front() == ')') --depth;
      text += take(opaqueLength());
    }
    return text;
  }

  /// The length of the literal, quoted name or comment that starts here, up to the end where it is not closed; else 1.
  /// A doubled quote reads as two literals in a row, which comes to the same. It is read within the whole statement,
  /// where the letter of a text of another kind (E'...', Firebird's q'{...}') stands before its quote.
  std::size_t opaqueLength() const {
    const auto place = static_cast<std::size_t>(rest_.data() - sql_.data());
    return std::max(std::min(pastQuotedOrComment(sql_, place), sql_.size()) - place, std::size_t{1});
  }

  std::string function() {
    take(1);
    const std::string name = UpperCase(Trim(until("(}")));
    std::vector<std::string> arguments;
    for (char separator = expect("("); separator != ')'; separator = expect(",)"))
      arguments.push_back(Trim(until(",)")));
    if (!Trim(until("}")).empty()) malformed();
    expect("}");

    if (name != "LIMIT") return dialect_.escapeFunction(name, arguments);
    limit_ = arguments.front();
    return {};
  }

  char expect(std::string_view characters) {
    if (rest_.empty() || characters.find(rest_.front()) == std::string_view::npos) malformed();
    return take(1).front();
  }

  std::string_view take(std::size_t length) {
    const std::string_view taken = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return taken;
  }

  [[noreturn]] void malformed() const { throw Exception(Format("malformed escape function in: %s", sql_)); }

  std::string_view sql_;
  std::string_view rest_;
  const Dialect& dialect_;
  std::string limit_;
};

}  // namespace

std::string translateEscapes(std::string_view sql, const Dialect& dialect) {
  if (sql.find('{') == std::string_view::npos) return std::string(sql);
  return Translator(sql, dialect).statement();
}

}  // namespace host
