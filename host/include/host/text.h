#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.h"

std::string FormatValues(std::string_view format, std::initializer_list<Variant> values);

/// Fills the placeholders `%s` and `%d` (in either case) in order; `%2:s` takes the third value and goes on from
/// there, and `%%` is a per-cent sign. Values enter as they are, so for SQL values use `FormatSQL`.
template <typename... Values>
std::string Format(std::string_view format, const Values&... values) {
  return FormatValues(format, {Variant(values)...});
}

/// Both fold accented Latin letters too, as the servers do.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

bool SameText(std::string_view left, std::string_view right);

std::string Trim(std::string_view text);

/// Replaces every occurrence, and never looks again at what it put in.
std::string StringReplace(std::string_view text, std::string_view from, std::string_view to);

/// The texts between the separators, untrimmed, empty ones included.
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& texts, std::string_view separator);

/// The text before the first `separator`, or all of it. The first leaves what follows the separator in `text`.
std::string PegarProximoToken(std::string& text, std::string_view separator);
std::string PegarProximoTokenSomente(std::string_view text, std::string_view separator);

/// `text` between `before` and `after`; nothing at all when it is empty.
std::string TemDados(std::string_view before, std::string_view text, std::string_view after);

/// The length of a UTF-8 text in characters.
std::size_t CharLength(std::string_view text);
/// The first `count` characters of a UTF-8 text, or all of it.
std::string LeftChars(std::string_view text, std::size_t count);
/// A UTF-8 text with each control character written as an escape ("\n", "\r", "\t", "\x1b", "\u009b"), as a
/// notice or a stop quotes a value of the customer's: a line break there would make a line that reads as the runner's
/// own, and a terminal would take an escape sequence for a command.
std::string WithControlsShown(std::string_view text);

/// Packs a release text of `parts` numbers ("21.6.0.0") into one byte each, so that later releases are greater.
std::uint32_t VerStrToLongWord(std::string_view text, int parts);
