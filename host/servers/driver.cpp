/*
 * Turns catalogue SQL into parameterized text with its values kept apart, and trims the padding of
 * fixed-length texts.
 */
#include "servers/driver.h"

#include <algorithm>

#include "data/statement.h"
#include "host/text.h"

namespace host {

Question questionOf(std::string_view sql, std::initializer_list<std::string_view> functions,
                    std::string (*parameter)(std::size_t place)) {
  Question question;
  StatementScan(sql).forEachPiece([&](std::string_view piece, bool plain) {
    // A text that is not closed holds an odd number of quotes.
    if (plain || !piece.starts_with('\'') || std::ranges::count(piece, '\'') % 2 != 0) {
      question.text += piece;
      return;
    }
    std::string_view before = question.text;
    // With nothing but blanks before, npos + 1 wraps to 0 and the view becomes empty, so no name
    // matches. The view points into question.text, so it must be read before the text grows.
    before = before.substr(0, before.find_last_not_of(" \t\r\n") + 1);
    const bool named = before.ends_with('=') || std::ranges::any_of(functions, [&](std::string_view function) {
                         return before.ends_with(function);
                       });
    if (!named) {
      question.text += piece;
      return;
    }
    // Two quotes within a text stand for one.
    question.values.push_back(StringReplace(piece.substr(1, piece.size() - 2), "''", "'"));
    // The value is already stored, so the size is its place from 1: "A = 'x''y'" stores x'y and
    // writes parameter(1).
    question.text += parameter(question.values.size());
  });
  return question;
}

std::string withoutPadding(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  // "AB  " gives "AB" and "   " gives " "; an empty text stays empty, since substr stops at its
  // end.
  return std::string(text.substr(0, last == std::string_view::npos ? 1 : last + 1));
}

}  // namespace host
