#include "data/statement.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "host/text.h"

namespace host {
namespace {

constexpr std::string_view blanks = " \t\r\n";

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// The names are ASCII, and every statement is read: without the locale's case rules.
bool sameWord(std::string_view written, std::string_view word) { return std::ranges::equal(written, word, {}, upper); }

/// The word in upper case, into `word`: most are ASCII, which is upper-cased without the locale.
void assignUpper(std::string& word, std::string_view written) {
  if (std::ranges::all_of(written, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    word.assign(written);
    for (char& c : word) c = upper(c);
  } else {
    word = UpperCase(written);
  }
}

/// The next run of characters up to a blank or one of `ends`, after the blanks before it.
std::string_view nextWord(std::string_view& rest, std::string_view ends = {}) {
  const std::size_t from = rest.find_first_not_of(blanks);
  if (from == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(from);
  const std::string_view word = rest.substr(0, rest.find_first_of(std::string(blanks) + std::string(ends)));
  rest.remove_prefix(word.size());
  return word;
}

/// The table whose rows a row statement changes, as it is written; empty where it is not written as a plain name.
std::string_view targetOf(std::string_view rest) {
  const auto next = [&] { return nextWord(rest, "("); };
  std::string_view target = next();
  if (sameWord(target, "INTO") || sameWord(target, "FROM")) target = next();
  if (sameWord(target, "ONLY")) target = next();
  const bool plain = std::ranges::all_of(target, [](char c) { return isWordCharacter(c) || c == '.' || c == '"'; });
  return plain ? target : std::string_view();
}

bool mentions(std::string_view text, std::string_view name) {
  for (std::size_t place = text.find(name.back()); place != std::string_view::npos;
       place = text.find(name.back(), place + 1)) {
    if (place + 1 < name.size()) continue;
    if (sameWord(text.substr(place + 1 - name.size(), name.size()), name)) return true;
  }
  return false;
}

}  // namespace

bool StatementScan::reads() const {
  std::string_view rest = sql_.substr(0, 100);
  const std::size_t from = rest.find_first_not_of(blanks);
  if (from == std::string_view::npos) return false;
  rest.remove_prefix(from);
  return rest.size() >= 6 && sameWord(rest.substr(0, 6), "SELECT");
}

bool StatementScan::changesRowsOnly() const {
  if (sql_.find(';') != std::string_view::npos) return false;
  const std::size_t start = sql_.find_first_not_of(" \t\r\n(");
  if (start == std::string_view::npos) return true;
  const std::string_view verb = sql_.substr(start, sql_.find_first_of(" \t\r\n(", start) - start);
  constexpr std::array<std::string_view, 4> changesOfRows{"INSERT", "UPDATE", "DELETE", "MERGE"};
  if (std::ranges::none_of(changesOfRows, [&](std::string_view change) { return sameWord(verb, change); }))
    return false;
  // Only the table whose rows change can be one of them: a statement that reads the server's own tables, as the
  // one-row table that a select of constants reads from on Firebird, changes none. Where the table cannot be told, the
  // whole statement is looked at.
  std::string_view looked = targetOf(sql_.substr(start + verb.size()));
  if (looked.empty()) looked = sql_;
  return !mentions(looked, "RDB$") && !mentions(looked, "PG_");
}

bool StatementScan::changesSchema() const {
  std::string_view rest = sql_;
  const std::string_view verb = nextWord(rest);
  return std::ranges::any_of(std::array<std::string_view, 4>{"CREATE", "ALTER", "DROP", "RECREATE"},
                             [&](std::string_view change) { return sameWord(verb, change); });
}

bool StatementScan::drops() const {
  std::string_view rest = sql_;
  const std::string_view verb = nextWord(rest);
  if (sameWord(verb, "DROP")) return true;
  if (!sameWord(verb, "ALTER")) return false;
  nextWord(rest);  // the kind of object
  nextWord(rest);  // its name
  return sameWord(nextWord(rest), "DROP");
}

bool StatementScan::definesCodeOnly() const {
  std::string_view sql = sql_;
  const std::size_t start = sql.find_first_not_of(blanks);
  if (start == std::string_view::npos) return false;
  sql.remove_prefix(start);
  sql = sql.substr(0, sql.find_last_not_of(blanks) + 1);
  const auto startsWith = [&](std::string_view head) {
    return sql.size() > head.size() && SameText(sql.substr(0, head.size()), head);
  };
  if (startsWith("create trigger ")) return sql.find(';') == std::string_view::npos;
  if (!startsWith("create or replace function ")) return false;
  const std::size_t open = sql.find('$');
  const std::size_t tagEnd = open == std::string_view::npos ? open : sql.find('$', open + 1);
  if (tagEnd == std::string_view::npos) return false;
  const std::string_view tag = sql.substr(open, tagEnd + 1 - open);
  const std::size_t close = sql.find(tag, tagEnd + 1);
  return close != std::string_view::npos && close + tag.size() == sql.size();
}

void StatementScan::forEachWord(const std::function<void(const std::string&)>& take) const {
  std::string word;
  for (std::size_t place = 0; place < sql_.size();) {
    if (!isWordCharacter(sql_[place])) {
      ++place;
      continue;
    }
    const std::size_t end = std::ranges::find_if_not(sql_.substr(place), isWordCharacter) - sql_.begin();
    assignUpper(word, sql_.substr(place, end - place));
    take(word);
    place = end;
  }
}

void StatementScan::forEachRowTarget(
    const std::function<void(std::string_view verb, const std::string& table)>& take) const {
  // The words, the names in double quotes and the marks of the statement, in upper case, outside its texts and
  // comments. A text stands as one mark, so that the word before it is not taken to be followed by the word after.
  struct Token {
    std::string text;
    bool word = false;  ///< A word or a name in quotes, which a table can be.
    bool quoted = false;
  };
  std::vector<Token> tokens;
  for (std::size_t place = 0; place < sql_.size();) {
    const std::string_view rest = sql_.substr(place);
    if (rest.starts_with("--")) {
      place = std::min(sql_.find('\n', place), sql_.size());
    } else if (rest.starts_with("/*")) {
      const std::size_t close = sql_.find("*/", place + 2);
      place = close == std::string_view::npos ? sql_.size() : close + 2;
    } else if (rest.front() == '\'' || rest.front() == '"') {
      // Two quotes within stand for one: read as two texts, or two names, side by side.
      const std::size_t close = sql_.find(rest.front(), place + 1);
      const std::size_t end = close == std::string_view::npos ? sql_.size() : close;
      if (rest.front() == '"')
        assignUpper(tokens.emplace_back(Token{{}, true, true}).text, sql_.substr(place + 1, end - place - 1));
      else
        tokens.push_back({"'"});
      place = std::min(end + 1, sql_.size());
    } else if (isWordCharacter(rest.front())) {
      const std::size_t end = std::ranges::find_if_not(rest, isWordCharacter) - sql_.begin();
      assignUpper(tokens.emplace_back(Token{{}, true}).text, sql_.substr(place, end - place));
      place = end;
    } else {
      if (blanks.find(rest.front()) == std::string_view::npos) tokens.push_back({std::string(1, rest.front())});
      ++place;
    }
  }

  const auto isWord = [&](std::size_t at, std::string_view word) {
    return at < tokens.size() && tokens[at].word && !tokens[at].quoted && tokens[at].text == word;
  };
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    std::string_view verb;
    std::size_t named = at;  ///< Where the table is written.
    if (isWord(at, "DELETE") && isWord(at + 1, "FROM")) {
      verb = "DELETE";
      named = at + 2;
    } else if (isWord(at, "UPDATE") && isWord(at + 1, "OR") && isWord(at + 2, "INSERT") && isWord(at + 3, "INTO")) {
      verb = "UPDATE OR INSERT";
      named = at + 4;
    } else if (isWord(at, "MERGE") && isWord(at + 1, "INTO")) {
      verb = "MERGE";
      named = at + 2;
    } else if (isWord(at, "UPDATE")) {
      const std::size_t before = at - 1;  // past the end where it is the first
      if (isWord(before, "ON") || isWord(before, "FOR") || isWord(before, "DO") || isWord(before, "OR") ||
          (at > 0 && tokens[before].text == ",") || isWord(at + 1, "SET"))
        continue;
      verb = "UPDATE";
      named = at + 1;
    } else {
      continue;
    }
    if (named >= tokens.size() || !tokens[named].word) continue;
    take(verb, tokens[named].text);
    at = named;
  }
}

void StatementScan::forEachQualifiedBy(std::string_view qualifier,
                                       const std::function<void(const std::string&)>& take) const {
  std::size_t end = 0;  ///< Where the last word ended.
  bool qualified = false;
  for (std::size_t place = 0; place < sql_.size();) {
    if (!isWordCharacter(sql_[place])) {
      ++place;
      continue;
    }
    const std::size_t next = std::ranges::find_if_not(sql_.substr(place), isWordCharacter) - sql_.begin();
    const std::string_view word = sql_.substr(place, next - place);
    const bool afterDot = qualified && place == end + 1 && sql_[end] == '.';
    if (afterDot) take(UpperCase(word));
    qualified = !afterDot && sameWord(word, qualifier);
    end = next;
    place = next;
  }
}

void StatementScan::forEachNameUsed(const std::function<void(const std::string&)>& take) const {
  std::string names(sql_);
  for (std::size_t open = names.find('\''); open != std::string::npos;) {
    std::size_t close = open + 1;
    // Two quotes within a text stand for one.
    while ((close = names.find('\'', close)) != std::string::npos && close + 1 < names.size() &&
           names[close + 1] == '\'')
      close += 2;
    if (close == std::string::npos) break;
    const std::string_view text = std::string_view(names).substr(open + 1, close - open - 1);
    if (text.find_first_of(blanks) == std::string_view::npos) names.replace(open + 1, text.size(), text.size(), ' ');
    open = names.find('\'', close + 1);
  }
  StatementScan(names).forEachWord(take);
}

}  // namespace host
