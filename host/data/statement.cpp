#include "data/statement.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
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

/// Where the text, quoted name or comment that begins at `place` ends; `place` where none begins there, and npos where
/// one is not closed. A line's remark ends with the line, or with the statement.
std::size_t pastQuotedOrComment(std::string_view sql, std::size_t place) {
  const std::string_view rest = sql.substr(place);
  if (rest.starts_with("--")) return std::min(sql.find('\n', place), sql.size() - 1) + 1;
  std::size_t close = place;
  if (rest.starts_with("/*")) {
    close = sql.find("*/", place + 2);
    if (close != std::string_view::npos) ++close;
  } else if (rest.starts_with('\'') || rest.starts_with('"')) {
    // Two quotes within stand for one: read as two texts, or two names, side by side.
    close = sql.find(rest.front(), place + 1);
  } else {
    return place;
  }
  return close == std::string_view::npos ? close : close + 1;
}

/// The first `count` words, in upper case, past blanks, comments and marks.
std::vector<std::string> leadingWords(std::string_view sql, std::size_t count) {
  std::vector<std::string> words;
  for (std::size_t place = 0; place < sql.size() && words.size() < count;) {
    const std::size_t past = std::min(pastQuotedOrComment(sql, place), sql.size());
    if (past != place && sql[place] != '"') {
      place = past;
    } else if (isWordCharacter(sql[place]) || sql[place] == '"') {
      const std::size_t end =
          sql[place] == '"'
              ? past
              : static_cast<std::size_t>(std::ranges::find_if_not(sql.substr(place), isWordCharacter) - sql.begin());
      assignUpper(words.emplace_back(), sql.substr(place, end - place));
      place = end;
    } else {
      ++place;
    }
  }
  return words;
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

/// A word, a name in double quotes or a mark of a statement, outside its texts and comments, with where it stands.
/// A text stands as one mark, so that the word before it is not taken to be followed by the word after.
struct Token {
  std::string text;     ///< In upper case; "'" for a text.
  bool word = false;    ///< A word or a name in quotes, which a table can be.
  bool quoted = false;  ///< A name in quotes.
  int depth = 0;        ///< Within how many parentheses.
  std::size_t begin = 0;
  std::size_t end = 0;
};

std::vector<Token> tokensOf(std::string_view sql) {
  std::vector<Token> tokens;
  int depth = 0;
  for (std::size_t place = 0; place < sql.size();) {
    const std::string_view rest = sql.substr(place);
    // A text, a name in quotes or a comment, up to its end or the statement's.
    const std::size_t past = std::min(pastQuotedOrComment(sql, place), sql.size());
    if (past != place && (rest.front() == '\'' || rest.front() == '"')) {
      Token& token = tokens.emplace_back(Token{"'", false, false, depth, place, past});
      if (rest.front() == '"') {
        token.word = token.quoted = true;
        assignUpper(token.text, sql.substr(place + 1, std::max(past - place, std::size_t{2}) - 2));
      }
      place = past;
    } else if (past != place) {
      place = past;
    } else if (isWordCharacter(rest.front())) {
      const std::size_t end = std::ranges::find_if_not(rest, isWordCharacter) - sql.begin();
      assignUpper(tokens.emplace_back(Token{{}, true, false, depth, place, end}).text, sql.substr(place, end - place));
      place = end;
    } else {
      if (rest.front() == ')') --depth;
      if (blanks.find(rest.front()) == std::string_view::npos)
        tokens.push_back({std::string(1, rest.front()), false, false, depth, place, place + 1});
      if (rest.front() == '(') ++depth;
      ++place;
    }
  }
  return tokens;
}

/// Questions of the tokens of one statement.
struct Reader {
  const std::vector<Token>& tokens;

  bool isWord(std::size_t at, std::string_view word) const {
    return at < tokens.size() && tokens[at].word && !tokens[at].quoted && tokens[at].text == word;
  }
  bool isName(std::size_t at) const { return at < tokens.size() && tokens[at].word; }
  bool isMark(std::size_t at, std::string_view mark) const {
    return at < tokens.size() && !tokens[at].word && tokens[at].text == mark;
  }
  /// Whether the token names `table`, as `forEachRowTarget` gives it.
  bool names(std::size_t at, std::string_view table) const { return isName(at) && tokens[at].text == table; }
  /// The first token from `from` on that is one of `words` at `depth`, outside a CASE; where there is none, where the
  /// statement, or the parentheses that hold it, end first.
  std::size_t atDepth(std::size_t from, int depth, std::initializer_list<std::string_view> words) const {
    int cases = 0;
    std::size_t at = from;
    for (; at < tokens.size(); ++at) {
      if (tokens[at].depth < depth || (tokens[at].depth == depth && isMark(at, ";"))) break;
      if (tokens[at].depth != depth) continue;
      if (isWord(at, "CASE")) {
        ++cases;
      } else if (cases > 0) {
        if (isWord(at, "END")) --cases;
      } else if (std::ranges::any_of(words,
                                     [&](std::string_view word) { return isWord(at, word) || isMark(at, word); })) {
        break;
      }
    }
    return at;
  }
};

/// A table whose rows a statement deletes or updates: the words that do it, and where the table is written.
struct RowTarget {
  std::string_view verb;
  std::size_t named;
};

/// An UPDATE after ON, FOR, DO, OR or a comma names no table's rows (`on update cascade`, `for update`, `do update
/// set`, `insert or update`), nor does one followed by SET (a merge's `then update set`, whose rows are those of the
/// table that it merges into).
std::vector<RowTarget> rowTargets(const std::vector<Token>& tokens) {
  const Reader read{tokens};
  std::vector<RowTarget> targets;
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    std::string_view verb;
    std::size_t named = at;
    if (read.isWord(at, "DELETE") && read.isWord(at + 1, "FROM")) {
      verb = "DELETE";
      named = at + 2;
    } else if (read.isWord(at, "UPDATE") && read.isWord(at + 1, "OR") && read.isWord(at + 2, "INSERT") &&
               read.isWord(at + 3, "INTO")) {
      verb = "UPDATE OR INSERT";
      named = at + 4;
    } else if (read.isWord(at, "MERGE") && read.isWord(at + 1, "INTO")) {
      verb = "MERGE";
      named = at + 2;
    } else if (read.isWord(at, "UPDATE")) {
      const std::size_t before = at - 1;  // past the end where it is the first
      if (read.isWord(before, "ON") || read.isWord(before, "FOR") || read.isWord(before, "DO") ||
          read.isWord(before, "OR") || read.isMark(before, ",") || read.isWord(at + 1, "SET"))
        continue;
      verb = "UPDATE";
      named = at + 1;
    } else {
      continue;
    }
    if (!read.isName(named)) continue;
    targets.push_back({verb, named});
    at = named;
  }
  return targets;
}

/// The condition that begins at the token `from` and runs to the end of the statement, one blank between two tokens
/// where the statement has blanks or a comment between them. None where it limits or orders the rows, returns them,
/// or holds a text that a line cannot carry.
std::optional<std::string> conditionFrom(std::string_view sql, const std::vector<Token>& tokens, std::size_t from) {
  const Reader read{tokens};
  std::size_t end = tokens.size();
  while (end > from && read.isMark(end - 1, ";")) --end;
  if (end == from) return std::nullopt;
  std::string condition;
  for (std::size_t at = from; at < end; ++at) {
    const Token& token = tokens[at];
    if (token.depth == 0 && (read.isMark(at, ";") || read.isWord(at, "ROWS") || read.isWord(at, "PLAN") ||
                             read.isWord(at, "ORDER") || read.isWord(at, "RETURNING") || read.isWord(at, "LIMIT")))
      return std::nullopt;
    const std::string_view written = sql.substr(token.begin, token.end - token.begin);
    if (written.find_first_of("\t\r\n") != std::string_view::npos) return std::nullopt;
    if (at > from && token.begin > tokens[at - 1].end) condition += ' ';
    condition += written;
  }
  return condition;
}
}  // namespace

std::string StatementScan::firstWord() const {
  std::vector<std::string> words = leadingWords(sql_, 1);
  if (words.empty() || words.front().starts_with('"')) return {};
  return std::move(words.front());
}

bool StatementScan::reads() const { return firstWord() == "SELECT"; }

std::optional<std::vector<std::string>> StatementScan::tablesRead() const {
  if (!reads()) return std::nullopt;
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  std::vector<std::string> tables;
  bool listed = false;
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    if (read.isWord(at, "FROM") || read.isWord(at, "JOIN")) {
      if (!read.isName(at + 1)) return std::nullopt;
      const Token& name = tokens[at + 1];
      // A name in quotes is the one it holds, in its own case.
      tables.push_back(
          name.quoted ? std::string(sql_.substr(name.begin + 1, std::max(name.end - name.begin, std::size_t{2}) - 2))
                      : name.text);
      listed = listed || read.isWord(at, "FROM");
    } else if (listed && read.isMark(at, ",")) {
      return std::nullopt;
    }
  }
  return tables;
}

bool StatementScan::mayHoldSeveral() const {
  for (std::size_t place = 0; place < sql_.size();) {
    // A body between dollar tags holds its own statements, and its quotes may be of anything.
    if (sql_[place] == '$' && (place == 0 || !isWordCharacter(sql_[place - 1]))) {
      const std::size_t tagEnd =
          sql_.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789", place + 1);
      if (tagEnd != std::string_view::npos && sql_[tagEnd] == '$') {
        const std::string_view tag = sql_.substr(place, tagEnd + 1 - place);
        const std::size_t close = sql_.find(tag, tagEnd + 1);
        if (close == std::string_view::npos) return sql_.find(';', place) != std::string_view::npos;
        if (sql_.substr(place, close - place).find(';') != std::string_view::npos) return true;
        place = close + tag.size();
        continue;
      }
    }
    const std::size_t past = pastQuotedOrComment(sql_, place);
    // Not closed: the server reads it otherwise, or not at all.
    if (past == std::string_view::npos) return sql_.find(';', place) != std::string_view::npos;
    if (past != place) {
      place = past;
    } else if (sql_[place] == ';') {
      return true;
    } else {
      ++place;
    }
  }
  return false;
}

std::vector<std::string> StatementScan::statements() const {
  std::vector<std::string> statements(1);
  for (std::size_t place = 0; place < sql_.size();) {
    const std::size_t past = std::min(pastQuotedOrComment(sql_, place), sql_.size());
    if (sql_.substr(place).starts_with("--")) {
      place = past == sql_.size() ? past : past - 1;  // the line's end stays
    } else if (sql_.substr(place).starts_with("/*")) {
      statements.back() += ' ';
      place = past;
    } else if (past != place) {
      statements.back() += sql_.substr(place, past - place);
      place = past;
    } else {
      if (sql_[place] == ';') {
        statements.emplace_back();
      } else {
        statements.back() += sql_[place];
      }
      ++place;
    }
  }
  return statements;
}

bool StatementScan::changesRowsOnly() const {
  if (mayHoldSeveral()) return false;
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

std::string StatementScan::changedTable() const {
  if (!changesRowsOnly()) return {};
  std::string_view rest = sql_;
  nextWord(rest, "(");
  std::string table;
  assignUpper(table, targetOf(rest));
  std::erase(table, '"');
  return table;
}

bool StatementScan::changesSchema() const {
  const std::string verb = firstWord();
  return std::ranges::any_of(std::array<std::string_view, 4>{"CREATE", "ALTER", "DROP", "RECREATE"},
                             [&](std::string_view change) { return verb == change; });
}

bool StatementScan::drops() const {
  const std::string verb = firstWord();
  if (verb == "DROP") return true;
  if (verb != "ALTER") return false;
  // ALTER, the kind of object, its name, written after what qualifies it, and DROP.
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  std::size_t at = 2;
  while (read.isName(at) && read.isMark(at + 1, ".")) at += 2;
  return read.isName(at) && read.isWord(at + 1, "DROP");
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

bool StatementScan::definesABody() const {
  const std::vector<std::string> words = leadingWords(sql_, 4);
  if (words.empty() || (words[0] != "CREATE" && words[0] != "RECREATE" && words[0] != "ALTER")) return false;
  std::size_t kind = 1;
  if (words.size() > 2 && words[1] == "OR" && words[2] == "ALTER") kind = 3;
  if (kind >= words.size() || (words[kind] != "TRIGGER" && words[kind] != "PROCEDURE")) return false;
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  std::size_t end = tokens.size();
  while (end > 0 && read.isMark(end - 1, ";")) --end;
  return end > 0 && read.isWord(end - 1, "END");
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
  const std::vector<Token> tokens = tokensOf(sql_);
  for (const RowTarget& target : rowTargets(tokens)) take(target.verb, tokens[target.named].text);
}

std::optional<std::string> StatementScan::deleteCondition(std::string_view table) const {
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  if (!read.isWord(0, "DELETE") || !read.isWord(1, "FROM") || !read.names(2, table) || !read.isWord(3, "WHERE"))
    return std::nullopt;
  return conditionFrom(sql_, tokens, 4);
}

std::optional<std::string> StatementScan::updateCondition(std::string_view table) const {
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  if (!read.isWord(0, "UPDATE") || !read.names(1, table) || !read.isWord(2, "SET")) return std::nullopt;
  const std::size_t where = read.atDepth(3, 0, {"WHERE", "FROM"});
  if (!read.isWord(where, "WHERE")) return std::nullopt;
  return conditionFrom(sql_, tokens, where + 1);
}

std::optional<std::vector<std::string>> StatementScan::columnsSet(std::string_view table) const {
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  std::vector<std::string> columns;
  for (const RowTarget& target : rowTargets(tokens)) {
    if (target.verb == "DELETE" || !read.names(target.named, table)) continue;
    const int depth = tokens[target.named].depth;
    if (target.verb == "UPDATE OR INSERT") {
      // Each column that it lists, in the rows that it finds.
      std::size_t at = target.named + 1;
      if (!read.isMark(at, "(")) return std::nullopt;
      for (++at; read.isName(at) && (read.isMark(at + 1, ",") || read.isMark(at + 1, ")")); at += 2) {
        columns.push_back(tokens[at].text);
        if (read.isMark(at + 1, ")")) break;
      }
      if (!read.isMark(at + 1, ")")) return std::nullopt;
      continue;
    }
    // The assignments after SET, of an update, or after each THEN UPDATE SET of a merge.
    std::vector<std::size_t> sets;
    if (target.verb == "UPDATE") {
      const std::size_t set = read.atDepth(target.named + 1, depth, {"SET"});
      if (!read.isWord(set, "SET")) return std::nullopt;
      sets.push_back(set);
    } else {
      for (std::size_t at = read.atDepth(target.named + 1, depth, {"THEN"}); read.isWord(at, "THEN");
           at = read.atDepth(at + 1, depth, {"THEN"})) {
        if (read.isWord(at + 1, "UPDATE") && read.isWord(at + 2, "SET")) sets.push_back(at + 2);
      }
    }
    for (const std::size_t set : sets) {
      const std::size_t end = target.verb == "MERGE" ? read.atDepth(set + 1, depth, {"WHEN"})
                                                     : read.atDepth(set + 1, depth, {"WHERE", "FROM", "RETURNING"});
      // Each assignment is a column, written alone or after what qualifies it, and an equals sign.
      for (std::size_t at = set + 1; at < end;) {
        std::size_t column = at;
        if (read.isName(at) && read.isMark(at + 1, ".")) column = at + 2;
        if (!read.isName(column) || !read.isMark(column + 1, "=")) return std::nullopt;
        columns.push_back(tokens[column].text);
        at = std::min(read.atDepth(column + 2, depth, {","}), end) + 1;
      }
    }
  }
  return columns;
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
