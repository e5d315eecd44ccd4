/*
 * Splits text at a separator and wraps non-empty text in a prefix and suffix.
 */
#include "host/text.h"

std::string PegarProximoToken(std::string& text, std::string_view separator) {
  std::string token = PegarProximoTokenSomente(text, separator);
  // Without a separator the token is the whole text, and erase stops at its end, leaving it empty.
  text.erase(0, token.size() + separator.size());
  return token;
}

std::string PegarProximoTokenSomente(std::string_view text, std::string_view separator) {
  return std::string(text.substr(0, text.find(separator)));
}

std::string TemDados(std::string_view before, std::string_view text, std::string_view after) {
  return text.empty() ? "" : std::string(before).append(text).append(after);
}
