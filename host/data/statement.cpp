#include "data/statement.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <regex>
#include <vector>

#include "host/text.h"

namespace host {

namespace {

/// Where PostgreSQL's text with escapes (E'...') whose quote is at `place` ends: a backslash escapes the character
/// after it, and two quotes side by side stand for one. A text that goes on after blanks with a line break and a
/// quote goes on with escapes too.
std::size_t pastEscapedText(std::string_view sql, std::size_t place) {
  for (std::size_t at = place + 1; at < sql.size(); ++at) {
    if (sql[at] == '\\') {
      ++at;
    } else if (sql[at] == '\'') {
      if (at + 1 < sql.size() && sql[at + 1] == '\'') {
        ++at;
        continue;
      }
      const std::size_t next = sql.find_first_not_of(" \t\f\r\n", at + 1);
      if (next == std::string_view::npos || sql[next] != '\'' ||
          sql.substr(at + 1, next - at - 1).find('\n') == std::string_view::npos)
        return at + 1;
      at = next;
    }
  }
  return std::string_view::npos;
}

/// Where Firebird's text of its own quote (q'<open>...<close>') whose quote is at `place` ends: past the close that
/// pairs its open ((), [], {}, <>, or the same character) and the quote after it. Quotes within it are its own.
std::size_t pastOwnQuotedText(std::string_view sql, std::size_t place) {
  if (place + 1 >= sql.size()) return std::string_view::npos;
  constexpr std::string_view opens = "([{<";
  constexpr std::string_view closes = ")]}>";
  const std::size_t paired = opens.find(sql[place + 1]);
  const char close = paired == std::string_view::npos ? sql[place + 1] : closes[paired];
  for (std::size_t at = place + 2; at + 1 < sql.size(); ++at) {
    if (sql[at] == close && sql[at + 1] == '\'') return at + 2;
  }
  return std::string_view::npos;
}

CodeReading& readingNow() {
  static CodeReading reading;
  return reading;
}

/// Where the comment that opens at `place` ends, past its `*/`. PostgreSQL nests one in another, to the `*/` of its
/// own; Firebird ends it at the first. Read for either server, code that a server took holds every nest closed where
/// it is PostgreSQL's, so a nest that never closes is Firebird's.
std::size_t pastBlockComment(std::string_view sql, std::size_t place) {
  const std::size_t first = sql.find("*/", place + 2);
  if (codeReading().server == CodeReading::Server::Firebird) return first == std::string_view::npos ? first : first + 2;
  int depth = 0;
  for (std::size_t at = place; at + 1 < sql.size();) {
    if (sql[at] == '/' && sql[at + 1] == '*') {
      ++depth;
      at += 2;
    } else if (sql[at] == '*' && sql[at + 1] == '/') {
      at += 2;
      if (--depth == 0) return at;
    } else {
      ++at;
    }
  }
  return first == std::string_view::npos ? first : first + 2;
}

}  // namespace

void readCodeAs(const CodeReading& reading) { readingNow() = reading; }

const CodeReading& codeReading() { return readingNow(); }

char letterOfText(std::string_view sql, std::size_t place) {
  if (place == 0 || (place > 1 && isWordCharacter(sql[place - 2]))) return 0;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(sql[place - 1])));
  const CodeReading::Server server = codeReading().server;
  if (letter == 'e' && server != CodeReading::Server::Firebird) return letter;
  if (letter == 'q' && server != CodeReading::Server::PostgreSQL) return letter;
  return '\0';
}

std::size_t pastQuotedOrComment(std::string_view sql, std::size_t place) {
  const std::string_view rest = sql.substr(place);
  if (rest.starts_with("--")) return std::min(sql.find('\n', place), sql.size() - 1) + 1;
  if (rest.starts_with("/*")) return pastBlockComment(sql, place);
  if (rest.starts_with('\'')) {
    const char letter = letterOfText(sql, place);
    if (letter == 'e') return pastEscapedText(sql, place);
    if (letter == 'q') return pastOwnQuotedText(sql, place);
    if (codeReading().escapesInPlainTexts) return pastEscapedText(sql, place);
  } else if (!rest.starts_with('"')) {
    return place;
  }
  const std::size_t close = sql.find(rest.front(), place + 1);
  return close == std::string_view::npos ? close : close + 1;
}

namespace {

constexpr std::string_view blanks = " \t\r\n";

/// Some characters, found in a text by a look at a table: every statement of a run is read through some of them.
class Characters {
 public:
  constexpr explicit Characters(std::string_view set) {
    for (const char c : set) in_[static_cast<unsigned char>(c)] = true;
  }
  /// Where the first of them comes in `text` from `place`; npos where none does.
  std::size_t next(std::string_view text, std::size_t place = 0) const {
    for (; place < text.size(); ++place) {
      if (in_[static_cast<unsigned char>(text[place])]) return place;
    }
    return std::string_view::npos;
  }

 private:
  std::array<bool, 256> in_{};
};

/// The characters where a text, a quoted name or a comment may begin: a statement is read past all others at once.
constexpr Characters openings("'\"-/");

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

/// Where a body between dollar tags (`$$...$$`, `$body$...$body$`) that begins at `place` ends, past its closing tag:
/// `place` where none begins there, and npos where it is not closed. It holds statements of its own, and its quotes
/// may be of anything.
std::size_t pastDollarBody(std::string_view sql, std::size_t place) {
  if (sql[place] != '$' || (place > 0 && isWordCharacter(sql[place - 1])) ||
      codeReading().server == CodeReading::Server::Firebird)
    return place;
  const std::size_t tagEnd =
      sql.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_0123456789", place + 1);
  if (tagEnd == std::string_view::npos || sql[tagEnd] != '$') return place;
  const std::string_view tag = sql.substr(place, tagEnd + 1 - place);
  const std::size_t close = sql.find(tag, tagEnd + 1);
  return close == std::string_view::npos ? close : close + tag.size();
}

/// Whether nothing but blanks and closed comments is there.
bool onlyBlanksAndComments(std::string_view sql) {
  for (std::size_t place = 0; place < sql.size();) {
    const std::size_t past = pastQuotedOrComment(sql, place);
    if (past == place) {
      if (blanks.find(sql[place]) == std::string_view::npos) return false;
      ++place;
    } else if (past == std::string_view::npos || sql[place] == '\'' || sql[place] == '"') {
      return false;
    } else {
      place = past;
    }
  }
  return true;
}

/// Whether every server ends the statement's texts and comments where the scanner does: PostgreSQL nests a block
/// comment in another and reads a backslash in an E'' text as an escape, where Firebird does neither.
bool readAlikeByEveryServer(std::string_view sql) {
  for (std::size_t place = openings.next(sql); place < sql.size();) {
    const std::size_t past = std::min(pastQuotedOrComment(sql, place), sql.size());
    if (past == place) {
      place = openings.next(sql, place + 1);
      continue;
    }
    const std::string_view piece = sql.substr(place, past - place);
    if ((piece.starts_with("/*") && piece.find("/*", 2) != std::string_view::npos) ||
        (piece.starts_with('\'') && piece.find('\\') != std::string_view::npos))
      return false;
    place = openings.next(sql, past);
  }
  return true;
}

/// Where the text or quoted name that begins at `place` ends, a quote doubled inside standing for itself.
std::size_t pastQuoted(std::string_view sql, std::size_t place) {
  std::size_t past = std::min(pastQuotedOrComment(sql, place), sql.size());
  while (past < sql.size() && sql[past] == sql[place]) past = std::min(pastQuotedOrComment(sql, past), sql.size());
  return past;
}

/// The name that a quoted name from `begin` to `end` holds, in its own case.
std::string quotedName(std::string_view sql, std::size_t begin, std::size_t end) {
  return StringReplace(sql.substr(begin + 1, std::max(end - begin, std::size_t{2}) - 2), "\"\"", "\"");
}

/// The first `count` words, in upper case, past blanks, comments and marks.
std::vector<LeadingWord> leadingWordsOf(std::string_view sql, std::size_t count) {
  std::vector<LeadingWord> words;
  for (std::size_t place = 0; place < sql.size() && words.size() < count;) {
    const std::size_t past = std::min(pastQuotedOrComment(sql, place), sql.size());
    if (sql[place] == '"' || isWordCharacter(sql[place])) {
      const std::size_t end =
          sql[place] == '"'
              ? pastQuoted(sql, place)
              : static_cast<std::size_t>(std::ranges::find_if_not(sql.substr(place), isWordCharacter) - sql.begin());
      LeadingWord& word = words.emplace_back(LeadingWord{{}, place, end});
      assignUpper(word.word, sql.substr(place, end - place));
      place = end;
    } else {
      place = past == place ? place + 1 : past;
    }
  }
  return words;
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

/// The tokens of a statement, or only its first `most`.
std::vector<Token> tokensOf(std::string_view sql, std::size_t most = std::string_view::npos) {
  std::vector<Token> tokens;
  int depth = 0;
  for (std::size_t place = 0; place < sql.size() && tokens.size() < most;) {
    const std::string_view rest = sql.substr(place);
    // A text, a name in quotes or a comment, up to its end or the statement's.
    const std::size_t past = std::min(pastQuotedOrComment(sql, place), sql.size());
    if (past != place && (rest.front() == '\'' || rest.front() == '"')) {
      const std::size_t end = pastQuoted(sql, place);
      Token& token = tokens.emplace_back(Token{"'", false, false, depth, place, end});
      if (rest.front() == '"') {
        token.word = token.quoted = true;
        assignUpper(token.text, quotedName(sql, place, end));
      }
      place = end;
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

/// Where a statement is a change of rows (INSERT, UPDATE, DELETE or MERGE, behind opening parentheses), the tokens of
/// the name of the table whose rows it changes, the names that qualify it first; none where that is not written as a
/// name. Not at all where it is no change of rows.
std::optional<std::vector<const Token*>> changedTableOf(const std::vector<Token>& tokens) {
  const Reader read{tokens};
  std::size_t at = 0;
  while (read.isMark(at, "(")) ++at;
  if (!read.isWord(at, "INSERT") && !read.isWord(at, "UPDATE") && !read.isWord(at, "DELETE") &&
      !read.isWord(at, "MERGE"))
    return std::nullopt;
  ++at;
  if (read.isWord(at, "INTO") || read.isWord(at, "FROM")) ++at;
  if (read.isWord(at, "ONLY")) ++at;
  std::vector<const Token*> name;
  for (; read.isName(at); at += 2) {
    name.push_back(&tokens[at]);
    if (!read.isMark(at + 1, ".")) return name;
  }
  return std::vector<const Token*>{};
}

/// The WHEN of each branch of the merge whose MERGE is at `merge`, in their order.
std::vector<std::size_t> mergeBranches(const Reader& read, std::size_t merge) {
  std::vector<std::size_t> branches;
  const int depth = read.tokens[merge].depth;
  for (std::size_t at = read.atDepth(merge + 1, depth, {"WHEN"}); read.isWord(at, "WHEN");
       at = read.atDepth(at + 1, depth, {"WHEN"}))
    branches.push_back(at);
  return branches;
}

/// Whether a branch of the merge at `merge` updates or deletes rows that are there: one for the rows that match
/// (`when matched`), or for those of the table that no row of the source matches (`when not matched by source`).
bool mergeChangesRows(const Reader& read, std::size_t merge) {
  return std::ranges::any_of(mergeBranches(read, merge), [&](std::size_t when) {
    return read.isWord(when + 1, "MATCHED") || (read.isWord(when + 1, "NOT") && read.isWord(when + 2, "MATCHED") &&
                                                read.isWord(when + 3, "BY") && read.isWord(when + 4, "SOURCE"));
  });
}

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
      // A merge that only inserts where no row matches changes none that are there.
      if (!mergeChangesRows(read, at)) continue;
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
/// The statement that `format` makes of a text written whole whose only places are for values (%L, each a value of its
/// own), as it is written, a value for each place: the call's FORMAT at `at`, alone in the parentheses after EXECUTE
/// where `enclosed`. None where a place may bring words of its own (%I, %s), or where the text is not written whole,
/// or the call is joined to another text.
std::optional<std::string> formattedOf(std::string_view sql, const std::vector<Token>& tokens, std::size_t at,
                                       bool enclosed) {
  const Reader read{tokens};
  const std::size_t written = at + 2;
  if (written >= tokens.size() || tokens[written].word || tokens[written].text != "'" ||
      !(read.isMark(written + 1, ",") || read.isMark(written + 1, ")")))
    return std::nullopt;
  // Past the call's closing parenthesis, and the one after EXECUTE.
  std::size_t after = written + 1;
  while (after < tokens.size() && !(read.isMark(after, ")") && tokens[after].depth == tokens[at].depth)) ++after;
  if (after >= tokens.size()) return std::nullopt;
  ++after;
  if (enclosed) {
    if (!read.isMark(after, ")")) return std::nullopt;
    ++after;
  }
  if (read.isMark(after, "|") || read.isMark(after, "+")) return std::nullopt;
  const Token& token = tokens[written];
  const std::string text =
      StringReplace(sql.substr(token.begin + 1, std::max(token.end - token.begin, std::size_t{2}) - 2), "''", "'");
  return valuesFormattedAsNull(text);
}

}  // namespace

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

bool formatsValuesAlone(std::string_view pattern) {
  const std::size_t first = pattern.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || pattern.find(';') != std::string_view::npos) return false;
  std::size_t word = first;
  while (word < pattern.size() && isWordCharacter(pattern[word])) ++word;
  const std::string leading = UpperCase(std::string(pattern.substr(first, word - first)));
  if (leading != "SELECT" && leading != "INSERT" && leading != "UPDATE" && leading != "DELETE" && leading != "MERGE")
    return false;
  // The word before each parenthesis still open.
  std::vector<std::string> opened;
  for (std::size_t place = 0; place < pattern.size(); ++place) {
    if (pattern[place] == '(') {
      std::size_t end = place;
      while (end > 0 && std::isspace(static_cast<unsigned char>(pattern[end - 1])) != 0) --end;
      std::size_t begin = end;
      while (begin > 0 && isWordCharacter(pattern[begin - 1])) --begin;
      opened.push_back(UpperCase(std::string(pattern.substr(begin, end - begin))));
    } else if (pattern[place] == ')' && !opened.empty()) {
      opened.pop_back();
    } else if (pattern[place] == '%' && place + 1 < pattern.size() && pattern[place + 1] != '%') {
      if (!opened.empty() && opened.back() != "VALUES" && opened.back() != "IN" && !opened.back().empty()) return false;
    } else if (pattern[place] == '%') {
      ++place;
    }
  }
  return true;
}

std::size_t pastDollarQuoted(std::string_view sql, std::size_t place) { return pastDollarBody(sql, place); }

std::optional<std::string> formatMade(std::string_view pattern,
                                      const std::function<std::optional<std::string>(const FormatPlace&)>& made) {
  std::string text;
  std::size_t next = 0;
  for (std::size_t place = 0; place < pattern.size(); ++place) {
    if (pattern[place] != '%') {
      text += pattern[place];
      continue;
    }
    if (place + 1 < pattern.size() && pattern[place + 1] == '%') {
      text += '%';
      ++place;
      continue;
    }
    // A place: its argument's number and `$`, a flag, a width, then its kind.
    FormatPlace one{.argument = next};
    std::size_t at = place + 1;
    const std::size_t digits = pattern.find_first_not_of("0123456789", at);
    if (digits != at && digits != std::string_view::npos && pattern[digits] == '$') {
      one.argument = static_cast<std::size_t>(std::stoul(std::string(pattern.substr(at, digits - at)))) - 1;
      at = digits + 1;
    }
    const std::size_t kind = pattern.find_first_not_of("0123456789$-*", at);
    if (kind == std::string_view::npos) return std::nullopt;
    one.kind = pattern[kind];
    one.padded = kind != at;
    const std::optional<std::string> piece = made(one);
    if (!piece) return std::nullopt;
    text += *piece;
    next = one.argument + 1;
    place = kind;
  }
  return text;
}

std::optional<std::string> valuesFormattedAsNull(std::string_view pattern) {
  if (!formatsValuesAlone(pattern)) return std::nullopt;
  return formatMade(pattern, [](const FormatPlace& place) {
    return place.kind == 'L' ? std::optional<std::string>("NULL") : std::nullopt;
  });
}

namespace {

/// Gives `take` the pieces of `code`, read with escapes in its plain texts, in their order, and whether each is a plain
/// text that holds a backslash, which reads otherwise where plain texts take none. A body between dollar tags is read
/// so too, since it runs as the code does and may be run as a statement: its tags are pieces of their own. Stops where
/// `take` returns false, and returns false then.
bool forEachPieceReadWithEscapes(std::string_view code,
                                 const std::function<bool(std::string_view piece, bool otherwise)>& take) {
  for (std::size_t place = 0; place < code.size();) {
    const std::size_t dollar = pastDollarBody(code, place);
    if (dollar != place) {
      // One that is not closed runs to the end.
      const std::size_t opened = code.find('$', place + 1) + 1;
      const std::size_t tag = opened - place;
      const std::size_t end = dollar == std::string_view::npos ? code.size() : dollar - tag;
      if (!take(code.substr(place, tag), false) ||
          !forEachPieceReadWithEscapes(code.substr(opened, end - opened), take))
        return false;
      if (dollar == std::string_view::npos) return true;
      if (!take(code.substr(end, tag), false)) return false;
      place = dollar;
      continue;
    }
    const std::size_t past = std::min(pastQuotedOrComment(code, place), code.size());
    const std::size_t next = past == place ? place + 1 : past;
    const std::string_view piece = code.substr(place, next - place);
    if (!take(piece, piece.starts_with('\'') && letterOfText(code, place) == '\0' &&
                         piece.find('\\') != std::string_view::npos))
      return false;
    place = next;
  }
  return true;
}

}  // namespace

std::string letteredAsReadWithEscapes(std::string_view code) {
  const CodeReadAs escaping({.server = CodeReading::Server::PostgreSQL, .escapesInPlainTexts = true});
  // Each plain text that holds a backslash is given the letter of one with escapes.
  std::string lettered;
  lettered.reserve(code.size() + 8);
  forEachPieceReadWithEscapes(code, [&](std::string_view piece, bool otherwise) {
    if (otherwise) lettered += !lettered.empty() && isWordCharacter(lettered.back()) ? " E" : "E";
    lettered += piece;
    return true;
  });
  return lettered;
}

CodeReading withRoutinesRunWithEscapes(CodeReading reading, const std::vector<CodeRunWithEscapes>& routines) {
  auto run = std::make_shared<std::map<std::string, WaysRun, std::less<>>>();
  for (const CodeRunWithEscapes& routine : routines) {
    const std::string_view code = routine.code;
    WaysRun ways;
    for (const std::vector<CodeSpan>& spans : routine.ways) {
      std::string lettered;
      std::size_t done = 0;
      for (const CodeSpan& span : spans) {
        const std::size_t from = std::clamp(span.from, done, code.size());
        const std::size_t to = std::clamp(span.to, from, code.size());
        lettered += code.substr(done, from - done);
        lettered += letteredAsReadWithEscapes(code.substr(from, to - from));
        done = to;
      }
      lettered += code.substr(done);
      if (std::ranges::find(ways.each, lettered) == ways.each.end()) ways.each.push_back(std::move(lettered));
    }
    // One that holds no such text reads alike in any reading.
    if (ways.each.empty() || (ways.each.size() == 1 && ways.each.front() == code)) continue;
    // Each way ends its last statement, so that the next begins one of its own.
    if (ways.each.size() > 1) ways.all = Join(ways.each, "\n;\n");
    run->emplace(routine.code, std::move(ways));
  }
  reading.runWithEscapes = run->empty() ? nullptr : std::move(run);
  return reading;
}

std::vector<CodeSpan> spansRunWithEscapes(std::string_view code, bool atTheStart,
                                          const std::vector<std::string>& turningOn) {
  // The values that the server takes for off: 0, of(f), f(alse) and n(o); for on: 1, on, t(rue) and y(es); as a word
  // or a text. A statement that sets it so, or to its default, by `set` or set_config(); `reset` of it or of all, and
  // `discard all`, which give it back its default.
  static const std::regex setting(
      R"re(\bset\s+(?:session\s+|local\s+)?"?standard_conforming_strings"?\s*(?:=|\bto\b)\s*['"]?\s*([a-z0-9]+)\s*['"]?(?![a-z0-9_$])|\bset_config\s*\(\s*(?:'|\$[a-z0-9_]*\$)standard_conforming_strings(?:'|\$[a-z0-9_]*\$)\s*,\s*(?:'|\$[a-z0-9_]*\$)\s*([a-z0-9]*)\s*(?:'|\$[a-z0-9_]*\$)|\bupdate\s+(?:"?pg_catalog"?\s*\.\s*)?"?pg_settings"?\s+set\s+"?setting"?\s*=\s*(?:'|\$[a-z0-9_]*\$)\s*([a-z0-9]*)\s*(?:'|\$[a-z0-9_]*\$)\s*where\s+"?name"?\s*=\s*(?:'|\$[a-z0-9_]*\$)standard_conforming_strings(?:'|\$[a-z0-9_]*\$)|\breset\s+(?:"?standard_conforming_strings"?|all)(?![a-z0-9_$])|\bdiscard\s+all(?![a-z0-9_$]))re",
      std::regex::icase);
  static const std::regex off(R"re(0|off?|f(?:a(?:l(?:se?)?)?)?|no?)re", std::regex::icase);
  // Read outside the code's comments and texts but those that the statement gives its name or value in.
  std::string outside;
  outside.reserve(code.size());
  for (std::size_t place = 0; place < code.size();) {
    const std::size_t past = std::min(pastQuotedOrComment(code, place), code.size());
    if (past == place) {
      outside += code[place++];
      continue;
    }
    const std::string_view piece = code.substr(place, past - place);
    // A comment stands as blanks; a text or a name as it is, for the words before it to meet.
    outside += piece.starts_with('\'') || piece.starts_with('"') || piece.starts_with('$')
                   ? std::string(piece)
                   : std::string(piece.size(), ' ');
    place = past;
  }
  // Each statement that turns them on (where it ends) or off (where it begins), in their order.
  std::map<std::size_t, bool> turns;
  for (auto found = std::sregex_iterator(outside.begin(), outside.end(), setting); found != std::sregex_iterator();
       ++found) {
    const std::smatch& one = *found;
    const std::string value = one[1].matched ? one[1].str() : one[2].matched ? one[2].str() : one[3].str();
    if ((one[1].matched || one[2].matched || one[3].matched) && std::regex_match(value, off)) {
      turns.emplace(static_cast<std::size_t>(one.position(0) + one.length(0)), true);
    } else {
      turns.emplace(static_cast<std::size_t>(one.position(0)), false);
    }
  }
  if (!turningOn.empty()) {
    std::vector<std::string> names;
    for (const std::string& name : turningOn) names.push_back(name);
    const std::regex calling("\\b(?:" + Join(names, "|") + ")\\s*\\(", std::regex::icase);
    for (auto found = std::sregex_iterator(outside.begin(), outside.end(), calling); found != std::sregex_iterator();
         ++found) {
      const auto at = static_cast<std::size_t>(found->position(0));
      if (at > 0 && (isWordCharacter(outside[at - 1]) || outside[at - 1] == '"')) continue;
      const std::size_t end = outside.find(';', at);
      turns.emplace(end == std::string::npos ? outside.size() : end, true);
    }
  }
  std::vector<CodeSpan> spans;
  if (atTheStart) spans.push_back({0, std::string::npos});
  for (const auto& [at, on] : turns) {
    const bool isOn = !spans.empty() && spans.back().to == std::string::npos;
    if (on && !isOn) {
      spans.push_back({at, std::string::npos});
    } else if (!on && isOn) {
      spans.back().to = at;
    }
  }
  return spans;
}

namespace {

/// The ways chosen for codes being read (`WayRun`), the innermost last.
thread_local std::vector<std::pair<std::string, std::size_t>> waysChosen;

const WaysRun* waysOf(std::string_view code) {
  const auto& run = codeReading().runWithEscapes;
  if (!run) return nullptr;
  const auto found = run->find(code);
  return found == run->end() ? nullptr : &found->second;
}

}  // namespace

const std::string* writtenAsItRuns(std::string_view code) {
  const WaysRun* ways = waysOf(code);
  if (!ways) return nullptr;
  if (ways->each.size() == 1) return &ways->each.front();
  const auto chosen =
      std::ranges::find_if(waysChosen.rbegin(), waysChosen.rend(), [&](const auto& one) { return one.first == code; });
  return chosen == waysChosen.rend() ? &ways->all : &ways->each[std::min(chosen->second, ways->each.size() - 1)];
}

std::size_t waysRun(std::string_view code) {
  const WaysRun* ways = waysOf(code);
  return ways ? ways->each.size() : 1;
}

WayRun::WayRun(std::string_view code, std::size_t way) { waysChosen.emplace_back(code, way); }

WayRun::~WayRun() { waysChosen.pop_back(); }

std::optional<std::string> plainTextWithABackslash(std::string_view code) {
  const CodeReadAs escaping({.server = CodeReading::Server::PostgreSQL, .escapesInPlainTexts = true});
  std::optional<std::string> found;
  forEachPieceReadWithEscapes(code, [&](std::string_view piece, bool otherwise) {
    if (otherwise) found.emplace(piece);
    return !otherwise;
  });
  return found;
}

std::string StatementScan::firstWord() const {
  std::vector<LeadingWord> words = leadingWordsOf(sql_, 1);
  if (words.empty() || words.front().word.starts_with('"')) return {};
  return std::move(words.front().word);
}

std::vector<LeadingWord> StatementScan::leadingWords(std::size_t count) const { return leadingWordsOf(sql_, count); }

void StatementScan::forEachPiece(const std::function<void(std::string_view piece, bool plain)>& take) const {
  std::size_t plain = 0;  ///< Where the piece between them began.
  for (std::size_t place = openings.next(sql_); place < sql_.size(); place = openings.next(sql_, place)) {
    std::size_t past = pastQuotedOrComment(sql_, place);
    if (past == place) {
      ++place;
      continue;
    }
    // The texts side by side that two quotes make are one.
    while (sql_[place] == '\'' && past < sql_.size() && sql_[past] == '\'') past = pastQuotedOrComment(sql_, past);
    past = std::min(past, sql_.size());
    if (place > plain) take(sql_.substr(plain, place - plain), true);
    take(sql_.substr(place, past - place), false);
    plain = place = past;
  }
  if (plain < sql_.size()) take(sql_.substr(plain), true);
}

bool StatementScan::reads() const { return firstWord() == "SELECT"; }

bool StatementScan::changesNothing() const {
  constexpr std::array<std::string_view, 10> unchanging{"SELECT",  "COMMIT", "ROLLBACK", "SET",  "SAVEPOINT",
                                                        "RELEASE", "START",  "BEGIN",    "LOCK", "SHOW"};
  return std::ranges::find(unchanging, firstWord()) != unchanging.end();
}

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
      tables.push_back(name.quoted ? quotedName(sql_, name.begin, name.end) : name.text);
      listed = listed || read.isWord(at, "FROM");
    } else if (listed && read.isMark(at, ",")) {
      return std::nullopt;
    }
  }
  return tables;
}

bool StatementScan::mayHoldSeveral() const {
  // Only these characters can begin a body, a text, a name, a comment or a statement after another.
  constexpr Characters marks("$'\"-/;");
  for (std::size_t place = marks.next(sql_); place < sql_.size(); place = marks.next(sql_, place)) {
    // A body between dollar tags holds its own statements, and its quotes may be of anything.
    const std::size_t body = pastDollarBody(sql_, place);
    if (body != place) {
      if (body == std::string_view::npos) return sql_.find(';', place) != std::string_view::npos;
      if (sql_.substr(place, body - place).find(';') != std::string_view::npos) return true;
      place = body;
      continue;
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
  // Every statement of a run is asked this: one whose first word is none of a change of rows is told by that word.
  const std::string verb = firstWord();
  if (!verb.empty() && verb != "INSERT" && verb != "UPDATE" && verb != "DELETE" && verb != "MERGE") return false;
  if (mayHoldSeveral() || !readAlikeByEveryServer(sql_)) return false;
  // The table whose rows it changes comes among its first words; where it is not written as a name there, every word
  // is looked at below.
  constexpr std::size_t head = 16;
  std::vector<Token> tokens = tokensOf(sql_, head);
  std::optional<std::vector<const Token*>> table = changedTableOf(tokens);
  if (tokens.size() == head && (!table || table->empty() || table->back() == &tokens.back())) {
    tokens = tokensOf(sql_);
    table = changedTableOf(tokens);
  }
  if (tokens.empty()) return true;
  if (!table) return false;
  // Only the table whose rows change can be one of them: a statement that reads the server's own tables, as the
  // one-row table that a select of constants reads from on Firebird, changes none. Where the table cannot be told,
  // every name of the statement is looked at.
  const auto servers = [](const Token* token) {
    return token->word &&
           (token->text.find("RDB$") != std::string::npos || token->text.find("PG_") != std::string::npos);
  };
  if (!table->empty()) return std::ranges::none_of(*table, servers);
  return std::ranges::none_of(tokens, [&](const Token& token) { return servers(&token); });
}

std::string StatementScan::changedTable() const {
  if (!changesRowsOnly()) return {};
  const std::vector<Token> tokens = tokensOf(sql_);
  const std::optional<std::vector<const Token*>> names = changedTableOf(tokens);
  std::string table;
  for (const Token* name : names.value_or(std::vector<const Token*>{}))
    table += (table.empty() ? "" : ".") + name->text;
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
  const std::vector<LeadingWord> words = leadingWordsOf(sql_, 4);
  const auto begins = [&](std::initializer_list<std::string_view> head) {
    return words.size() >= head.size() &&
           std::equal(head.begin(), head.end(), words.begin(),
                      [](std::string_view word, const LeadingWord& written) { return written.word == word; });
  };
  if (begins({"CREATE", "TRIGGER"})) return !mayHoldSeveral();
  if (!begins({"CREATE", "OR", "REPLACE", "FUNCTION"})) return false;
  // Its body, between dollar tags, ends it: only blanks and comments come after.
  for (std::size_t place = words.back().end; place < sql_.size();) {
    const std::size_t body = pastDollarBody(sql_, place);
    if (body == std::string_view::npos) return false;
    if (body != place) return onlyBlanksAndComments(sql_.substr(body));
    const std::size_t past = pastQuotedOrComment(sql_, place);
    if (past == std::string_view::npos) return false;
    place = past == place ? place + 1 : past;
  }
  return false;
}

bool StatementScan::definesABody() const {
  const std::vector<LeadingWord> words = leadingWordsOf(sql_, 4);
  if (words.empty() || (words[0].word != "CREATE" && words[0].word != "RECREATE" && words[0].word != "ALTER"))
    return false;
  std::size_t kind = 1;
  if (words.size() > 2 && words[1].word == "OR" && words[2].word == "ALTER") kind = 3;
  if (kind >= words.size() || (words[kind].word != "TRIGGER" && words[kind].word != "PROCEDURE")) return false;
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

std::optional<StatementScan::MergeInsert> StatementScan::mergeInsert() const {
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  std::size_t merge = 0;
  while (read.isMark(merge, "(")) ++merge;
  if (!read.isWord(merge, "MERGE") || !read.isWord(merge + 1, "INTO") || !read.isName(merge + 2)) return std::nullopt;
  // The table as `forEachRowTarget` gives it: its last name where it is qualified.
  std::size_t named = merge + 2;
  while (read.isMark(named + 1, ".") && read.isName(named + 2)) named += 2;
  for (const std::size_t when : mergeBranches(read, merge)) {
    // `when not matched [by target] [and ...] then insert`.
    if (!read.isWord(when + 1, "NOT") || !read.isWord(when + 2, "MATCHED") ||
        (read.isWord(when + 3, "BY") && read.isWord(when + 4, "SOURCE")))
      continue;
    const std::size_t then = read.atDepth(when + 3, tokens[merge].depth, {"THEN", "WHEN"});
    if (!read.isWord(then, "THEN") || !read.isWord(then + 1, "INSERT")) continue;
    MergeInsert found{tokens[named].text, {}};
    if (read.isMark(then + 2, "(")) {
      for (std::size_t at = then + 3; read.isName(at); at += 2) {
        found.columns.push_back(tokens[at].text);
        if (!read.isMark(at + 1, ",")) break;
      }
    }
    return found;
  }
  return std::nullopt;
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
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  for (std::size_t at = 0; at + 2 < tokens.size(); ++at) {
    // Written together: QUALIFIER.NAME.
    const auto unquoted = [&](std::size_t word) { return tokens[word].word && !tokens[word].quoted; };
    if (!unquoted(at) || !sameWord(qualifier, tokens[at].text) || !read.isMark(at + 1, ".") || !unquoted(at + 2) ||
        tokens[at + 1].begin != tokens[at].end || tokens[at + 2].begin != tokens[at + 1].end)
      continue;
    take(tokens[at + 2].text);
    at += 2;
  }
}

void StatementScan::forEachNameUsed(const std::function<void(const std::string&)>& take) const {
  std::string names;
  names.reserve(sql_.size());
  forEachPiece([&](std::string_view piece, bool plain) {
    if (!plain && piece.starts_with('\'') && piece.find_first_of(blanks) == std::string_view::npos) {
      names.append(piece.size(), ' ');
    } else {
      names += piece;
    }
  });
  StatementScan(names).forEachWord(take);
}

void StatementScan::forEachTableWritten(const std::function<void(const WrittenTable&)>& take) const {
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  // The last part of the name that begins at `at`, past ONLY (a table without those that inherit from it) and what
  // qualifies it.
  std::size_t first = 0;
  const auto named = [&](std::size_t at) -> std::optional<std::size_t> {
    if (read.isWord(at, "ONLY") && read.isName(at + 1)) ++at;
    if (!read.isName(at)) return std::nullopt;
    first = at;
    while (read.isMark(at + 1, ".") && read.isName(at + 2)) at += 2;
    return at;
  };
  const auto give = [&](std::size_t at) {
    const Token& name = tokens[at];
    take({name.quoted ? quotedName(sql_, name.begin, name.end) : name.text, name.quoted,
          first == at ? std::string() : std::string(sql_.substr(tokens[first].begin, name.end - tokens[first].begin))});
  };
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    std::optional<std::size_t> name;
    if (((read.isWord(at, "INSERT") || read.isWord(at, "MERGE")) && read.isWord(at + 1, "INTO")) ||
        (read.isWord(at, "DELETE") && read.isWord(at + 1, "FROM"))) {
      name = named(at + 2);
    } else if (read.isWord(at, "COPY")) {
      name = named(at + 1);
    } else if (read.isWord(at, "TRUNCATE")) {
      // A list of tables.
      for (name = named(read.isWord(at + 1, "TABLE") ? at + 2 : at + 1); name;
           name = read.isMark(*name + 1, ",") ? named(*name + 2) : std::nullopt)
        give(*name);
      continue;
    } else if (read.isWord(at, "UPDATE") && read.isWord(at + 1, "OR") && read.isWord(at + 2, "INSERT") &&
               read.isWord(at + 3, "INTO")) {
      name = named(at + 4);
    } else if (read.isWord(at, "UPDATE")) {
      // No table's rows: `on update cascade`, `for update`, `for no key update`, `do update set`, `insert or update`,
      // `after update of`, and a merge's `then update set`, whose rows are those of the table that it merges into.
      const std::size_t before = at - 1;  // past the end where it is the first
      const bool names =
          std::ranges::none_of(std::array<std::string_view, 8>{"ON", "FOR", "KEY", "DO", "OR", "BEFORE", "AFTER", "OF"},
                               [&](std::string_view word) { return read.isWord(before, word); });
      if (names && !read.isMark(before, ",") && !read.isWord(at + 1, "SET")) name = named(at + 1);
    }
    if (name) give(*name);
  }
}

void StatementScan::forEachCalled(
    const std::function<void(const std::string& qualifier, const std::string& name)>& take) const {
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    // A name that qualifies another is asked with it.
    if (!read.isName(at) || (read.isMark(at + 1, ".") && read.isName(at + 2))) continue;
    std::size_t first = at;
    while (read.isMark(first - 1, ".") && read.isName(first - 2)) first -= 2;
    const std::size_t before = first - 1;  // past the end where it is the first
    // A refresh of a materialized view runs the view's query, as a read of a view does.
    const std::size_t view = read.isWord(before, "CONCURRENTLY") ? before - 1 : before;
    const bool refreshed =
        read.isWord(view, "VIEW") && read.isWord(view - 1, "MATERIALIZED") && read.isWord(view - 2, "REFRESH");
    if (!read.isMark(at + 1, "(") && !read.isWord(before, "PROCEDURE") && !read.isWord(before, "FROM") &&
        !read.isWord(before, "JOIN") && !refreshed)
      continue;
    // The table that an insert or a merge writes, before its columns, and the one that a delete empties, whatever
    // routine has its name.
    if (read.isWord(before, "INTO") || (read.isWord(before, "FROM") && read.isWord(before - 1, "DELETE"))) continue;
    take(first < at ? tokens[at - 2].text : std::string(), tokens[at].text);
  }
}

void StatementScan::forEachTextRun(const std::function<void(const std::optional<std::string>& text)>& take) const {
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    if (!read.isWord(at, "EXECUTE") || read.isWord(at + 1, "PROCEDURE") || read.isWord(at + 1, "FUNCTION") ||
        read.isWord(at + 1, "BLOCK"))
      continue;
    std::size_t text = read.isWord(at + 1, "STATEMENT") ? at + 2 : at + 1;
    const bool enclosed = read.isMark(text, "(");
    if (enclosed) ++text;
    const bool one = text < tokens.size() && !tokens[text].word && tokens[text].text == "'";
    if (!one && read.isWord(text, "FORMAT") && read.isMark(text + 1, "(")) {
      take(formattedOf(sql_, tokens, text, enclosed));
      continue;
    }
    // Joined to another text, or to a value, it is made as it runs.
    const std::size_t after = enclosed ? text + 2 : text + 1;
    if (!one || (enclosed && !read.isMark(text + 1, ")")) || read.isMark(after, "|") || read.isMark(after, "+")) {
      take(std::nullopt);
      continue;
    }
    const Token& written = tokens[text];
    take(StringReplace(sql_.substr(written.begin + 1, std::max(written.end - written.begin, std::size_t{2}) - 2), "''",
                       "'"));
  }
}

void StatementScan::forEachFieldAssigned(std::string_view record,
                                         const std::function<void(const std::string&)>& take) const {
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  // Where a statement of a block of code may begin.
  const auto begins = [&](std::size_t at) {
    const std::size_t before = at - 1;  // past the end where it is the first
    return at == 0 || read.isMark(before, ";") || (read.isMark(before, ">") && read.isMark(before - 1, ">")) ||
           std::ranges::any_of(std::array<std::string_view, 7>{"BEGIN", "THEN", "ELSE", "LOOP", "DO", "DECLARE", "AS"},
                               [&](std::string_view word) { return read.isWord(before, word); });
  };
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    if (!read.isWord(at, record)) continue;
    std::string field;
    std::size_t end = at;
    if (read.isMark(at + 1, ".") && read.isName(at + 2)) {
      field = tokens[at + 2].text;
      end = at + 2;
    }
    const std::size_t first = read.isMark(at - 1, ":") ? at - 1 : at;
    bool assigned =
        (read.isMark(end + 1, ":") && read.isMark(end + 2, "=") && tokens[end + 2].begin == tokens[end + 1].end) ||
        (read.isMark(end + 1, "=") && begins(first));
    // Among the targets of an INTO or a RETURNING_VALUES: each before it is a name, qualified or not, after a colon or
    // not, and a comma.
    for (std::size_t item = first; !assigned;) {
      std::size_t before = item - 1;
      if (read.isWord(before, "STRICT")) --before;
      if (read.isWord(before, "INTO") || read.isWord(before, "RETURNING_VALUES")) {
        assigned = true;
        break;
      }
      if (!read.isMark(before, ",") || !read.isName(before - 1)) break;
      item = before - 1;
      while (read.isMark(item - 1, ".") && read.isName(item - 2)) item -= 2;
      if (read.isMark(item - 1, ":")) --item;
    }
    if (assigned) take(field);
    at = end;
  }
}

bool StatementScan::returnsOtherThan(std::string_view record) const {
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    if (!read.isWord(at, "RETURN")) continue;
    if (read.isWord(at + 1, record) && (at + 2 == tokens.size() || read.isMark(at + 2, ";"))) continue;
    // What a branch only for deletes returns (`if tg_op = 'DELETE' then return old;`) is no row that an update writes.
    if (read.isWord(at - 1, "THEN")) {
      std::size_t branch = at - 1;
      while (branch > 0 && !read.isWord(branch, "IF") && !read.isWord(branch, "ELSIF") && !read.isMark(branch, ";"))
        --branch;
      if (read.isWord(branch, "IF") || read.isWord(branch, "ELSIF")) {
        std::string condition;
        for (const char c : sql_.substr(tokens[branch].end, tokens[at - 1].begin - tokens[branch].end)) {
          if (blanks.find(c) == std::string_view::npos && c != '(' && c != ')') condition += upper(c);
        }
        if (condition == "TG_OP='DELETE'") continue;
      }
    }
    return true;
  }
  return false;
}

StatementScan::MergeChanges StatementScan::mergeChanges(std::string_view table) const {
  const std::vector<Token> tokens = tokensOf(sql_);
  const Reader read{tokens};
  MergeChanges changes;
  for (const RowTarget& target : rowTargets(tokens)) {
    if (target.verb != "MERGE" || !read.names(target.named, table)) continue;
    const std::size_t merge = target.named - 2;  // MERGE INTO table
    for (const std::size_t when : mergeBranches(read, merge)) {
      const bool onRowsThere =
          read.isWord(when + 1, "MATCHED") || (read.isWord(when + 1, "NOT") && read.isWord(when + 2, "MATCHED") &&
                                               read.isWord(when + 3, "BY") && read.isWord(when + 4, "SOURCE"));
      if (!onRowsThere) continue;
      const std::size_t then = read.atDepth(when + 2, tokens[merge].depth, {"THEN", "WHEN"});
      if (!read.isWord(then, "THEN")) continue;
      changes.updates = changes.updates || read.isWord(then + 1, "UPDATE");
      changes.deletes = changes.deletes || read.isWord(then + 1, "DELETE");
    }
  }
  return changes;
}

}  // namespace host
