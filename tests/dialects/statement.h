#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tests {

/// The statement in upper case, with its literals emptied and one blank for each run of white space.
std::string skeletonOf(std::string_view sql);

/// The parts between the separators that stand outside parentheses, trimmed.
std::vector<std::string> partsOf(std::string_view text, char separator);

/// Matches a skeleton against patterns such as "DROP INDEX ? ON ?". A "?" stands for one word or one pair of
/// parentheses, and a closing "..." for whatever is left.
class Phrase {
 public:
  explicit Phrase(std::string_view skeleton);

  bool is(std::string_view pattern);
  /// What a "?" or the "..." of the last match stood for, without enclosing parentheses.
  const std::string& operator[](std::size_t place) const { return captured_.at(place); }

 private:
  std::vector<std::string> words_;
  std::vector<std::string> captured_;
};

}  // namespace tests
