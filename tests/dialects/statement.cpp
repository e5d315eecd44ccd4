/*
 * Cuts SQL into words just far enough to be matched by simple patterns, without a full parser:
 * `skeletonOf` normalises the text, `partsOf` splits it outside parentheses, and `Phrase` compares
 * the words and keeps what the wildcards stood for.
 */
#include "dialects/statement.h"

#include <cctype>

#include "host/text.h"

namespace tests {

std::string skeletonOf(std::string_view sql) {
  std::string skeleton;
  bool inLiteral = false;
  for (const unsigned char character : sql) {
    if (character == '\'') inLiteral = !inLiteral;
    // The quotes stay, so 'abc' becomes ''. A doubled quote closes and reopens the literal, which
    // keeps its text out.
    if (inLiteral && character != '\'') continue;
    if (std::isspace(character) == 0) {
      skeleton += static_cast<char>(std::toupper(character));
    } else if (!skeleton.ends_with(' ')) {
      skeleton += ' ';
    }
  }
  return Trim(skeleton);
}

std::vector<std::string> partsOf(std::string_view text, char separator) {
  std::vector<std::string> parts(1);
  int depth = 0;
  for (const char character : text) {
    depth += character == '(' ? 1 : character == ')' ? -1 : 0;
    if (character == separator && depth == 0) {
      parts.emplace_back();
    } else {
      parts.back() += character;
    }
  }
  for (std::string& part : parts) part = Trim(part);
  return parts;
}

Phrase::Phrase(std::string_view skeleton) : words_(partsOf(skeleton, ' ')) {}

bool Phrase::is(std::string_view pattern) {
  captured_.clear();
  auto word = words_.begin();
  for (const std::string& wanted : Split(pattern, ' ')) {
    if (wanted == "...") {
      // Also matches when no word is left, and then captures an empty text.
      captured_.push_back(Join({word, words_.end()}, " "));
      return true;
    }
    if (word == words_.end() || (wanted != "?" && wanted != *word)) return false;
    if (wanted == "?") captured_.push_back(word->starts_with('(') ? word->substr(1, word->size() - 2) : *word);
    ++word;
  }
  // Without a closing "..." the pattern must use up every word.
  return word == words_.end();
}

}  // namespace tests
