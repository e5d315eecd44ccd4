/*
 * Reads name=value lines, cutting each at its first equals sign, so a value may hold more of them.
 */
#include "host/string_list.h"

#include "host/text.h"

std::string NameOf(std::string_view line) {
  const std::size_t equals = line.find('=');
  return equals == line.npos ? "" : std::string(line.substr(0, equals));
}

std::string ValueOf(std::string_view line) {
  const std::size_t equals = line.find('=');
  return equals == line.npos ? "" : std::string(line.substr(equals + 1));
}

// The first line whose name matches, ignoring case, wins.
std::string Values(const TStringList& lines, std::string_view name) {
  for (const std::string& line : lines) {
    if (SameText(NameOf(line), name)) return ValueOf(line);
  }
  return {};
}
