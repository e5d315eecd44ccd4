#include "conversion/trigger_code.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <regex>
#include <tuple>
#include <utility>

#include "data/statement.h"
#include "host/text.h"

namespace host {

namespace {

/// Reads the text in plain quotes whose opening quote is at `place` into `held`, two quotes side by side within it
/// made one; where its closing quote stands (the end of the code where it is not closed).
std::size_t readPlainText(std::string_view code, std::size_t place, std::string& held) {
  std::size_t end = place + 1;
  for (; end < code.size(); ++end) {
    if (code[end] != '\'') {
      held += code[end];
    } else if (end + 1 < code.size() && code[end + 1] == '\'') {
      held += '\'';
      ++end;
    } else {
      break;
    }
  }
  return end;
}

/// A text in plain quotes, as the scan reads one, that holds `text`.
std::string plainText(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

/// What a text with escapes holds, from within its quotes: a backslash stands before the character that it escapes
/// (a line break, a tab, a character by its number), two quotes side by side for one, and a quote, blanks with a line
/// break and a quote go on with the text.
std::string unescaped(std::string_view within) {
  std::string text;
  const auto number = [&](std::size_t& at, int base, std::size_t most) {
    unsigned long value = 0;
    std::size_t read = 0;
    for (; read < most && at < within.size(); ++read, ++at) {
      const int digit = std::isxdigit(static_cast<unsigned char>(within[at])) == 0 ? base
                        : std::isdigit(static_cast<unsigned char>(within[at])) != 0
                            ? within[at] - '0'
                            : std::tolower(static_cast<unsigned char>(within[at])) - 'a' + 10;
      if (digit >= base) break;
      value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
    }
    return read == 0 ? std::optional<unsigned long>() : std::optional(value);
  };
  const auto utf8 = [&](unsigned long c) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (std::size_t at = 0; at < within.size();) {
    const char c = within[at];
    if (c == '\'') {
      if (at + 1 < within.size() && within[at + 1] == '\'') {
        text += '\'';
        at += 2;
        continue;
      }
      // A quote, blanks with a line break and a quote: the text goes on.
      const std::size_t next = within.find('\'', at + 1);
      if (next == std::string_view::npos) break;
      at = next + 1;
      continue;
    }
    if (c != '\\' || at + 1 >= within.size()) {
      text += c;
      ++at;
      continue;
    }
    const char escaped = within[at + 1];
    at += 2;
    constexpr std::string_view letters = "bfnrt";
    constexpr std::string_view meant = "\b\f\n\r\t";
    if (const std::size_t known = letters.find(escaped); known != std::string_view::npos) {
      text += meant[known];
    } else if (escaped >= '0' && escaped <= '7') {
      --at;
      text += static_cast<char>(*number(at, 8, 3));
    } else if (const bool hex = escaped == 'x'; hex || escaped == 'u' || escaped == 'U') {
      const std::optional<unsigned long> value = number(at, 16, hex ? 2 : escaped == 'u' ? 4 : 8);
      if (!value) {
        text += escaped;
      } else if (hex) {
        text += static_cast<char>(*value);
      } else {
        utf8(*value);
      }
    } else {
      text += escaped;
    }
  }
  return text;
}

/// What the text with a letter (E'...', q'{...}') whose quote is at `quote`, and which ends before `past`, holds: one
/// with escapes read for them, one of its own quote without its open and close.
std::string heldByLettered(std::string_view code, std::size_t quote, std::size_t past, char letter) {
  return letter == 'e' ? unescaped(code.substr(quote + 1, past - quote - 2))
                       : std::string(code.substr(quote + 2, past - quote - 4));
}

/// Whether a text that stands right after `before` is one that the code runs as a statement: after EXECUTE, maybe
/// within parentheses, or as the pattern of the `format` that it runs.
bool runsTheTextAfter(std::string_view before) {
  std::vector<std::string> last;  // the last words and marks, the last first
  for (std::size_t end = before.size(); last.size() < 4;) {
    while (end > 0 && std::isspace(static_cast<unsigned char>(before[end - 1])) != 0) --end;
    if (end == 0) break;
    std::size_t begin = end;
    while (begin > 0 && isWordCharacter(before[begin - 1])) --begin;
    if (begin == end) --begin;
    last.push_back(UpperCase(std::string(before.substr(begin, end - begin))));
    end = begin;
  }
  std::size_t at = 0;
  const auto is = [&](std::string_view word) { return at < last.size() && last[at] == word; };
  if (is("(") && at + 1 < last.size() && last[at + 1] == "FORMAT") at += 2;
  if (is("(")) ++at;
  return is("EXECUTE");
}

/// `withTextsMadePlain` of code that runs with backslash escapes in its plain texts where `escaping`: a text that it
/// runs as a statement runs so too, and its own texts are written for any reading.
std::string madePlain(std::string_view code, bool escaping);

/// The code with each text that the scan would misread made a plain one that holds the same: a text between dollar
/// tags, whose quotes may be of anything, and one with escapes (E'...'), whose backslash may stand before a quote. A
/// text that the code runs as a statement is then read for what it writes.
std::string withTextsMadePlain(std::string_view code) {
  // A routine that runs with escapes in its plain texts is read as it runs.
  if (const std::string* run = writtenAsItRuns(code)) return madePlain(*run, true);
  return madePlain(code, false);
}

std::string madePlain(std::string_view code, bool escaping) {
  std::string plain;
  plain.reserve(code.size());
  for (std::size_t place = 0; place < code.size();) {
    const std::size_t dollar = pastDollarQuoted(code, place);
    if (dollar != place) {
      // One that is not closed is read as it stands.
      if (dollar == std::string_view::npos) {
        plain += code.substr(place);
        break;
      }
      // The tag ends where the text begins, and begins where it ends.
      const std::size_t opened = code.find('$', place + 1) + 1;
      const std::size_t tag = opened - place;
      plain += plainText(code.substr(opened, dollar - tag - opened));
      place = dollar;
      continue;
    }
    // A text with escapes (E'...') or of its own quote (Firebird's q'{...}'), ended where the scan ends it.
    const char letter = place + 1 < code.size() && code[place + 1] == '\'' ? letterOfText(code, place + 1) : '\0';
    if (letter != '\0') {
      const std::size_t past = pastQuotedOrComment(code, place + 1);
      if (past == std::string_view::npos) {
        plain += code.substr(place);
        break;
      }
      std::string held = heldByLettered(code, place + 1, past, letter);
      if (escaping && letter == 'e' && runsTheTextAfter(plain)) held = letteredAsReadWithEscapes(held);
      plain += plainText(held);
      place = past;
      continue;
    }
    // Past a text, a name or a comment as it stands, which may hold a dollar or an E. (Firebird's comments do not
    // nest, and this reads the code of both servers.)
    const std::size_t past = pastQuotedOrComment(code, place);
    if (past == std::string_view::npos) {
      plain += code.substr(place);
      break;
    }
    if (past != place) {
      plain += code.substr(place, past - place);
      place = past;
    } else {
      plain += code[place++];
    }
  }
  return plain;
}

/// The code with each `=` within a CASE expression made a `<`: there `new.X = 1` after THEN compares, where after the
/// THEN of an IF, or of a CASE statement that ends with END CASE, it gives the field a value. Only blocks (BEGIN ...
/// END) and CASE close with a bare END.
std::string withCaseExpressionsCompared(const std::string& code) {
  struct Word {
    std::string text;
    std::size_t begin;
  };
  std::vector<Word> words;
  const StatementScan scan(code);
  scan.forEachPiece([&](std::string_view piece, bool plain) {
    if (!plain) return;
    const std::size_t offset = static_cast<std::size_t>(piece.data() - code.data());
    for (std::size_t at = 0; at < piece.size();) {
      const auto isWordChar = [&](std::size_t i) { return isWordCharacter(piece[i]); };
      if (!isWordChar(at)) {
        ++at;
        continue;
      }
      const std::size_t begin = at;
      while (at < piece.size() && isWordChar(at)) ++at;
      words.push_back({UpperCase(std::string(piece.substr(begin, at - begin))), offset + begin});
    }
  });
  std::string compared = code;
  // What is open: a block or a CASE, with where it begins.
  std::vector<std::pair<bool, std::size_t>> open;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool afterEnd = i > 0 && words[i - 1].text == "END";
    if (words[i].text == "BEGIN") open.emplace_back(false, words[i].begin);
    if (words[i].text == "CASE" && !afterEnd) open.emplace_back(true, words[i].begin);
    if (words[i].text != "END" || open.empty()) continue;
    // END IF, END LOOP and END CASE are written side by side, with blanks alone between.
    std::string next;
    if (i + 1 < words.size()) {
      const std::size_t end = words[i].begin + words[i].text.size();
      const std::string_view between(code.data() + end, words[i + 1].begin - end);
      if (std::ranges::all_of(between, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }))
        next = words[i + 1].text;
    }
    if (next == "IF" || next == "LOOP") continue;
    const auto [isCase, begin] = open.back();
    open.pop_back();
    if (!isCase || next == "CASE") continue;
    for (std::size_t at = begin; at < words[i].begin; ++at) {
      if (compared[at] == '=') compared[at] = '<';
    }
  }
  return compared;
}

/// Calls `take` with each field of NEW, in capitals, that the code passes whole to a procedure that it calls (`call
/// p(new.X)`) where the procedure may write the argument (`writes`, given the procedure's name in capitals and the
/// argument's place from 0): an OUT or INOUT argument gives the field its value. One passed by the argument's name
/// (`x => new.X`) is taken wherever the procedure writes any.
void forEachFieldPassedToAProcedure(const std::string& code,
                                    const std::function<bool(const std::string& procedure, std::size_t place)>& writes,
                                    const std::function<void(const std::string&)>& take) {
  // The code with its texts and comments made blanks, so that what they hold is no call.
  std::string bare;
  StatementScan(code).forEachPiece([&](std::string_view piece, bool plain) {
    if (plain || piece.front() == '"') {
      bare += piece;
    } else {
      bare.append(piece.size(), ' ');
    }
  });
  static const std::regex call(R"re(\bcall\s+(?:(?:"(?:[^"]|"")+"|[\w$]+)\s*\.\s*)*("(?:[^"]|"")+"|[\w$]+)\s*\()re",
                               std::regex::icase);
  static const std::regex field(R"re(^\s*(?:("(?:[^"]|"")+"|[\w$]+)\s*=>\s*)?new\s*\.\s*("(?:[^"]|"")+"|[\w$]+)\s*$)re",
                                std::regex::icase);
  const auto unquoted = [](const std::string& written) {
    return written.front() == '"' ? StringReplace(written.substr(1, written.size() - 2), "\"\"", "\"")
                                  : UpperCase(written);
  };
  for (auto found = std::sregex_iterator(bare.begin(), bare.end(), call); found != std::sregex_iterator(); ++found) {
    const std::string procedure = UpperCase(unquoted((*found)[1].str()));
    // Its arguments, split at the commas outside parentheses.
    int depth = 0;
    std::size_t place = 0;
    std::string argument;
    const auto passed = [&] {
      std::smatch name;
      if (std::regex_match(argument, name, field) && writes(procedure, name[1].matched ? std::string::npos : place))
        take(unquoted(name[2].str()));
      argument.clear();
      ++place;
    };
    for (std::size_t at = static_cast<std::size_t>(found->position() + found->length()); at < bare.size(); ++at) {
      const char c = bare[at];
      if (depth == 0 && (c == ',' || c == ')')) {
        passed();
        if (c == ')') break;
        continue;
      }
      if (c == '(') ++depth;
      if (c == ')') --depth;
      argument += c;
    }
  }
}

/// The code with each block of code that it runs (PostgreSQL's `do [language L] 'code'`, whose code runs at once in
/// the same session and transaction) written as a text that it runs as a statement, `execute 'code'`: what the block
/// writes is then read as that of any text run, and a block within it in turn.
std::string withBlocksRunAsTexts(const std::string& code) {
  std::string run;
  run.reserve(code.size());
  // The word that ends at `end` in what is written so far, past the blanks before `end`, and where it begins.
  const auto wordBefore = [&](std::size_t end) {
    while (end > 0 && std::isspace(static_cast<unsigned char>(run[end - 1])) != 0) --end;
    std::size_t begin = end;
    while (begin > 0 && isWordCharacter(run[begin - 1])) --begin;
    return std::pair{UpperCase(run.substr(begin, end - begin)), begin};
  };
  StatementScan(code).forEachPiece([&](std::string_view piece, bool plain) {
    if (!plain && piece.front() == '\'') {
      auto [word, begin] = wordBefore(run.size());
      if (!word.empty() && word != "DO") {
        // `do language L 'code'`
        const auto [language, at] = wordBefore(begin);
        if (language == "LANGUAGE") std::tie(word, begin) = wordBefore(at);
      }
      if (word == "DO") run.replace(begin, run.size() - begin, "execute ");
    }
    run += piece;
  });
  return run;
}

/// The code, its texts plain, with each statement that it runs made by format() from a text whose only places for
/// values are for texts (%L, which format() quotes), written as that text with null in each place: `execute
/// format('insert into T values (%L)', x)` runs an insert into T whatever x holds, and is read as `execute 'insert
/// into T values (null)'`.
std::string withValuesFormattedAsNull(const std::string& code) {
  static const std::regex call(R"re(\bexecute\s+(?:pg_catalog\s*\.\s*)?format\s*\(\s*')re", std::regex::icase);
  std::string made;
  std::size_t from = 0;
  for (auto at = std::sregex_iterator(code.begin(), code.end(), call); at != std::sregex_iterator(); ++at) {
    const auto begin = static_cast<std::size_t>(at->position());
    if (begin < from) continue;
    // The pattern, its doubled quotes made one.
    std::string pattern;
    const std::size_t place = readPlainText(code, begin + static_cast<std::size_t>(at->length()) - 1, pattern);
    // The call's end, past the values, which may hold texts and parentheses of their own.
    int depth = 0;
    std::size_t end = place + 1;
    for (; end < code.size(); ++end) {
      if (code[end] == '\'') {
        const std::size_t past = pastQuotedOrComment(code, end);
        if (past == std::string::npos) break;
        end = past - 1;
      } else if (code[end] == '(') {
        ++depth;
      } else if (code[end] == ')' && depth-- == 0) {
        break;
      }
    }
    if (end >= code.size()) continue;
    const std::optional<std::string> statement = valuesFormattedAsNull(pattern);
    if (!statement) continue;
    made += code.substr(from, begin - from);
    made += "execute " + plainText(*statement);
    from = end + 1;
  }
  made += code.substr(from);
  return made;
}

/// The code with its texts made plain, as `withTextsMadePlain` makes them, and each block of code that it runs
/// written as a text run, as `withBlocksRunAsTexts` writes it.
std::string withPlainTexts(std::string_view code) {
  return withBlocksRunAsTexts(withValuesFormattedAsNull(withTextsMadePlain(code)));
}

/// The code with a `;` after each DO that a Firebird UPDATE follows (`for select ... do update T set ...`, `in
/// autonomous transaction do update T set ...`): there the update writes the table that it names, where the DO of
/// `on conflict ... do update set` names none.
std::string withUpdatesAfterDoApart(const std::string& code) {
  static const std::regex doUpdate(R"re(\bdo(\s+update\b))re", std::regex::icase);
  std::string apart;
  apart.reserve(code.size());
  StatementScan(code).forEachPiece([&](std::string_view piece, bool plain) {
    if (!plain) {
      apart += piece;
      return;
    }
    const std::string text(piece);
    apart += std::regex_replace(text, doUpdate, "do;$1");
  });
  return apart;
}

/// Whether the code calls a function of a link to a database, which runs statements on a connection of its own.
bool linksToADatabase(const StatementScan& scan) {
  bool linked = false;
  scan.forEachCalled([&](const std::string& /*qualifier*/, const std::string& name) {
    linked = linked || name == "DBLINK" || name.starts_with("DBLINK_");
  });
  return linked;
}

/// What the code holds outside its texts and comments, in capitals, its blanks made one, from a blank on.
std::string plainWords(const StatementScan& scan) {
  std::string words = " ";
  scan.forEachPiece([&](std::string_view piece, bool plain) {
    if (!plain) piece = " ";
    for (const char c : piece) {
      const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
      if (!(blank && words.back() == ' '))
        words += blank ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  });
  return words;
}

/// Whether the code runs statements on a connection of their own (Firebird's `execute statement ... on external data
/// source`), whose transaction is that connection's: committed at once, or as the code's transaction commits, but
/// never undone with one of its statements, nor read by its reads.
bool runsOnAConnectionOfItsOwn(const StatementScan& scan) {
  return plainWords(scan).find(" ON EXTERNAL ") != std::string::npos;
}

/// The statement that each call of the code to a link to a database gives it to run there (`dblink_exec(connection,
/// statement)`, and the like): its text where the code writes it as one text, none where it makes it as it runs (texts
/// joined, a variable, a call), and what it writes cannot be told.
std::vector<std::optional<std::string>> statementsGivenToALink(const std::string& code);

/// Gives `take` each text that the scanned code runs as a statement, as `StatementScan::forEachTextRun` does; where
/// some are made as the code runs and the code runs statements on a connection of its own (Firebird's `on external`,
/// where a text that cannot be read stops the release, since no try can undo it), each text that every one of those
/// may come to instead, where each can be told (a variable whose every value is known, texts joined to values that
/// stand where values go), and none for them otherwise. Elsewhere one made as it runs is not read, and not tried.
/// Its variables are read in `code` where it is given (the whole of which the scanned code is a statement).
void forEachTextRunRead(const StatementScan& scan, const std::function<void(const std::optional<std::string>&)>& take,
                        const std::string* code = nullptr);

/// A table written, as a key: its name as written and what qualifies it.
std::string writtenKey(const StatementScan::WrittenTable& table) {
  return (table.quoted ? "\"" : "") + table.name + "@" + table.qualified;
}

/// The tables that the statements of a text for a session of its own (a link's) write in a schema other than public:
/// qualified by another schema, or written alone after the text set the session's search path to schemas among which
/// public is not (`set search_path = cli; update T ...`, `set schema 'cli'`, `select set_config('search_path', 'cli',
/// false)`), and by none of them in public. Each as `writtenKey` gives it. A path that names public reaches it, and
/// what it writes there may be the application's.
std::set<std::string> writtenElsewhereThanPublic(const std::string& text) {
  static const std::regex setPath(
      R"re(^\s*(?:set\s+(?:session\s+|local\s+)?(?:"search_path"|search_path)\s*(?:=|\bto\b)\s*([\s\S]*?)\s*$|set\s+schema\s+([\s\S]*?)\s*$|select\s+(?:pg_catalog\s*\.\s*)?set_config\s*\(\s*'search_path'\s*,\s*'((?:[^']|'')*)'))re",
      std::regex::icase);
  std::set<std::string> elsewhere;
  std::set<std::string> inPublic;
  bool publicReached = true;
  std::string statement;
  const auto judge = [&] {
    statement = withoutComments(statement);
    std::smatch found;
    if (std::regex_search(statement, found, setPath)) {
      const std::string path = found[1].matched ? found[1].str() : found[2].matched ? found[2].str() : found[3].str();
      // The database's own path (`to default`) may reach public, and so does a path that names it, in quotes or not.
      static const std::regex reachesPublic(R"re((^|[\s,'])("public"|public|default)($|[\s,']))re", std::regex::icase);
      publicReached = std::regex_search(path, reachesPublic);
    } else {
      StatementScan(statement).forEachTableWritten([&](const StatementScan::WrittenTable& one) {
        const std::size_t dot = one.qualified.rfind('.');
        const std::string schema = dot == std::string::npos ? std::string() : one.qualified.substr(0, dot);
        if (schema.empty() ? !publicReached : LowerCase(schema) != "public" && schema != "\"public\"") {
          elsewhere.insert(writtenKey(one));
        } else {
          inPublic.insert(writtenKey(one));
        }
      });
    }
    statement.clear();
  };
  // Its statements in turn, each to its `;` outside texts and names in quotes.
  StatementScan(text).forEachPiece([&](std::string_view piece, bool plain) {
    if (!plain) {
      statement += piece;
      return;
    }
    for (const char c : piece) {
      if (c == ';') {
        judge();
      } else {
        statement += c;
      }
    }
  });
  judge();
  for (const std::string& key : inPublic) elsewhere.erase(key);
  return elsewhere;
}

/// A word of code (in capitals), a text or a name in quotes as written, or a mark, with where it stands in the code.
struct CodeToken {
  enum class Kind { Word, Text, Quoted, Mark } kind;
  std::string text;
  std::size_t at = 0;
  std::size_t size = 0;
};

/// The code cut into words, texts, names in quotes and marks, its comments passed over.
std::vector<CodeToken> codeTokensOf(std::string_view code) {
  std::vector<CodeToken> pieces;
  StatementScan(code).forEachPiece([&](std::string_view piece, bool plain) {
    const std::size_t start = static_cast<std::size_t>(piece.data() - code.data());
    if (!plain) {
      if (piece.starts_with("'"))
        pieces.push_back({CodeToken::Kind::Text, std::string(piece), start, piece.size()});
      else if (piece.starts_with("\""))
        pieces.push_back({CodeToken::Kind::Quoted, std::string(piece), start, piece.size()});
      // Anything else is a comment, or a text that is no plain one (E'...', $$...$$), taken as a mark.
      else if (!piece.starts_with("--") && !piece.starts_with("/*"))
        pieces.push_back({CodeToken::Kind::Mark, std::string(piece), start, piece.size()});
      return;
    }
    for (std::size_t at = 0; at < piece.size();) {
      if (std::isspace(static_cast<unsigned char>(piece[at])) != 0) {
        ++at;
        continue;
      }
      std::size_t end = at + 1;
      if (isWordCharacter(piece[at])) {
        while (end < piece.size() && isWordCharacter(piece[end])) ++end;
        pieces.push_back(
            {CodeToken::Kind::Word, UpperCase(std::string(piece.substr(at, end - at))), start + at, end - at});
      } else {
        pieces.push_back({CodeToken::Kind::Mark, std::string(1, piece[at]), start + at, 1});
      }
      at = end;
    }
  });
  return pieces;
}

bool isWordAt(const std::vector<CodeToken>& pieces, std::size_t at, std::string_view word) {
  return at < pieces.size() && pieces[at].kind == CodeToken::Kind::Word && pieces[at].text == word;
}

bool isMarkAt(const std::vector<CodeToken>& pieces, std::size_t at, std::string_view mark) {
  return at < pieces.size() && pieces[at].kind == CodeToken::Kind::Mark && pieces[at].text == mark;
}

/// The statements that the code runs in a transaction of its own: each that follows `in autonomous transaction do`, a
/// block (BEGIN ... END) or one statement to its `;`, as the code writes it.
std::vector<std::string> autonomousBlocks(const std::string& code) {
  const std::vector<CodeToken> placed = codeTokensOf(code);
  const auto word = [&](std::size_t at, std::string_view text) { return isWordAt(placed, at, text); };
  const auto mark = [&](std::size_t at, char c) { return isMarkAt(placed, at, std::string_view(&c, 1)); };
  std::vector<std::string> blocks;
  for (std::size_t at = 0; at + 4 < placed.size(); ++at) {
    if (!word(at, "IN") || !word(at + 1, "AUTONOMOUS") || !word(at + 2, "TRANSACTION") || !word(at + 3, "DO")) continue;
    const std::size_t first = at + 4;
    // A block ends with its END; one statement with its `;` outside parentheses and blocks, or with the END that
    // closes a block of its own (`for select ... do begin ... end`), unless an ELSE goes on with it.
    int open = 0;
    int depth = 0;
    std::size_t last = first;
    for (; last < placed.size(); ++last) {
      if (mark(last, '(')) ++depth;
      if (mark(last, ')')) --depth;
      if (word(last, "BEGIN") || (word(last, "CASE") && !(last > 0 && word(last - 1, "END")))) ++open;
      if (word(last, "END") && --open <= 0) {
        if (mark(last + 1, ';')) ++last;
        if (word(first, "BEGIN") || !word(last + 1, "ELSE")) break;
      }
      if (open <= 0 && depth <= 0 && mark(last, ';')) break;
    }
    if (last >= placed.size()) last = placed.size() - 1;
    blocks.push_back(code.substr(placed[first].at, placed[last].at + placed[last].size - placed[first].at));
    at = last;
  }
  return blocks;
}

/// Whether the code runs a text as a statement whose words cannot be read before it runs. Its texts are plain ones.
bool runsATextUnread(const std::string& code) {
  bool unread = false;
  StatementScan(code).forEachTextRun([&](const std::optional<std::string>& text) { unread = unread || !text; });
  return unread;
}

/// A piece of code as `withTextsReadAsCode` reads it: a text, with what it holds (its doubled quotes made one), or
/// what stands between texts, its comments made blanks.
struct CodePiece {
  bool text = false;
  std::string held;
};

/// A name in quotes written with the standard's escapes (after U&), in quotes as the name that they make: a backslash
/// and four hexadecimal digits, or a backslash, a plus and six, for a character, written in UTF-8; two backslashes
/// for one.
std::string unescapedName(const std::string& quoted) {
  std::string name;
  const auto hex = [&](std::size_t from, std::size_t count) -> std::optional<unsigned long> {
    if (from + count > quoted.size() - 1) return std::nullopt;
    const std::string digits = quoted.substr(from, count);
    if (!std::ranges::all_of(digits, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
      return std::nullopt;
    return std::stoul(digits, nullptr, 16);
  };
  for (std::size_t at = 0; at < quoted.size(); ++at) {
    const bool plus = at + 1 < quoted.size() && quoted[at] == '\\' && quoted[at + 1] == '+';
    const std::optional<unsigned long> point = quoted[at] != '\\' ? std::nullopt
                                               : plus             ? hex(at + 2, 6)
                                                                  : hex(at + 1, 4);
    if (quoted[at] == '\\' && at + 1 < quoted.size() && quoted[at + 1] == '\\') {
      name += '\\';
      ++at;
    } else if (point) {
      const unsigned long c = *point;
      if (c < 0x80) {
        name += static_cast<char>(c);
      } else if (c < 0x800) {
        name += static_cast<char>(0xC0 | (c >> 6));
        name += static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        name += static_cast<char>(0xE0 | (c >> 12));
        name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        name += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        name += static_cast<char>(0xF0 | (c >> 18));
        name += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        name += static_cast<char>(0x80 | (c & 0x3F));
      }
      at += plus ? 7 : 4;
    } else {
      name += quoted[at];
    }
  }
  return name;
}

/// The code, its texts made plain as `withTextsMadePlain` makes them, in pieces.
std::vector<CodePiece> inPieces(std::string_view code) {
  const std::string plain = withTextsMadePlain(code);
  std::vector<CodePiece> pieces;
  const auto between = [&]() -> std::string& {
    if (pieces.empty() || pieces.back().text) pieces.push_back({});
    return pieces.back().held;
  };
  for (std::size_t place = 0; place < plain.size();) {
    if (plain[place] == '\'') {
      std::string held;
      const std::size_t end = readPlainText(plain, place, held);
      pieces.push_back({true, std::move(held)});
      place = end + 1;
      continue;
    }
    const std::size_t past = pastQuotedOrComment(plain, place);
    if (past == place) {
      between() += plain[place++];
      continue;
    }
    const std::size_t end = past == std::string::npos ? plain.size() : past;
    // A name in quotes stays as it is, but one written with the standard's escapes (U&"mot\0069vo") is the name that
    // they make; a comment is a blank.
    std::string& before = between();
    const bool escaped = plain[place] == '"' && before.size() >= 2 && before.ends_with("&") &&
                         (before[before.size() - 2] == 'U' || before[before.size() - 2] == 'u') &&
                         (before.size() == 2 || !isWordCharacter(before[before.size() - 3]));
    if (escaped) {
      before.resize(before.size() - 2);
      before += unescapedName(plain.substr(place, end - place));
    } else {
      before += plain[place] == '"' ? plain.substr(place, end - place) : std::string(" ");
    }
    place = end;
  }
  return pieces;
}

/// What format() makes of `pattern` with `arguments`, each a text: %s the text, %I it as a name, %L as a text, %% a
/// percent sign, each maybe with the place of its argument (%1$s). None for what it cannot tell so (a width).
std::optional<std::string> formatted(const std::string& pattern, const std::vector<std::string>& arguments) {
  static const std::regex simpleName("^[a-z_][a-z0-9_$]*$");
  return formatMade(pattern, [&](const FormatPlace& place) -> std::optional<std::string> {
    if (place.padded || place.argument >= arguments.size()) return std::nullopt;
    const std::string& value = arguments[place.argument];
    switch (place.kind) {
      case 's': return value;
      case 'I': return std::regex_match(value, simpleName) ? value : "\"" + StringReplace(value, "\"", "\"\"") + "\"";
      case 'L': return plainText(value);
      default: return std::nullopt;
    }
  });
}

/// The variables of the code that hold a text alone wherever it reads them, by name (in capitals): each declared once,
/// given the text as it is declared (`declare S varchar(300) = 'x';`, `s text := 'x';`, `default 'x'`), and never
/// given another value after it: not set (`=`, `:=`), written after INTO or RETURNING_VALUES, taken as a loop's
/// variable, given to a CALL (whose procedure may write it back), nor named in quotes or qualified. Each text as
/// written in its quotes. None at all for code that declares routines of its own.
std::map<std::string, std::string> textsOfVariables(const std::vector<CodeToken>& pieces) {
  std::map<std::string, std::string> texts;
  std::set<std::string> declared;
  std::set<std::string> changed;
  bool declaring = false;  // after a DECLARE, up to the next BEGIN
  bool named = false;      // where a declaration's name comes next
  bool into = false;
  bool call = false;
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    const CodeToken& piece = pieces[at];
    if (isWordAt(pieces, at, "DECLARE")) {
      declaring = named = true;
      if (isWordAt(pieces, at + 1, "VARIABLE")) ++at;
      continue;
    }
    if (isWordAt(pieces, at, "BEGIN")) declaring = named = false;
    if (isMarkAt(pieces, at, ";")) {
      named = declaring;
      into = call = false;
      continue;
    }
    if (named) {
      named = false;
      if (piece.kind != CodeToken::Kind::Word) continue;
      if (!declared.insert(piece.text).second) changed.insert(piece.text);
      // Its type, then the text that it is given, alone up to the end of the declaration.
      std::size_t end = at + 1;
      int depth = 0;
      std::optional<std::size_t> given;
      for (; end < pieces.size() && !(depth == 0 && isMarkAt(pieces, end, ";")); ++end) {
        // A routine of its own declared within it (Firebird's `declare procedure`) is not read so.
        if (isWordAt(pieces, end, "BEGIN")) return {};
        if (isMarkAt(pieces, end, "(")) ++depth;
        if (isMarkAt(pieces, end, ")")) --depth;
        if (depth == 0 && (isWordAt(pieces, end, "DEFAULT") || isMarkAt(pieces, end, "="))) given = end + 1;
      }
      if (given && *given + 1 == end && pieces[*given].kind == CodeToken::Kind::Text)
        texts.emplace(piece.text, pieces[*given].text);
      at = end - 1;
      continue;
    }
    if (isWordAt(pieces, at, "INTO") || isWordAt(pieces, at, "RETURNING_VALUES")) into = true;
    if (isWordAt(pieces, at, "CALL")) call = true;
    if (piece.kind == CodeToken::Kind::Quoted) {
      changed.insert(UpperCase(StringReplace(piece.text.substr(1, piece.text.size() - 2), "\"\"", "\"")));
      continue;
    }
    if (piece.kind != CodeToken::Kind::Word) continue;
    const bool qualified =
        isMarkAt(pieces, at - 1, ".") || isMarkAt(pieces, at + 1, ".") || isMarkAt(pieces, at + 1, "[");
    const bool set = isMarkAt(pieces, at + 1, "=") || (isMarkAt(pieces, at + 1, ":") && isMarkAt(pieces, at + 2, "="));
    const bool looped = isWordAt(pieces, at - 1, "FOR") || isWordAt(pieces, at - 1, "FOREACH");
    if (into || call || qualified || set || looped) changed.insert(piece.text);
  }
  for (const std::string& name : changed) texts.erase(name);
  return texts;
}

/// What a call gives a routine: each argument a text written alone, or a variable of the code's that holds one
/// (`textsOfVariables`), as written in its quotes, or none; by its place, and where the call names the parameter
/// (`p => 'x'`, `p := 'x'`), by that name, in capitals, or in its quotes as written.
struct CallArguments {
  std::vector<std::optional<std::string>> byPlace;
  std::map<std::string, std::optional<std::string>> byName;
};

/// The arguments of each call of the routine `name` (in capitals) in the code: within parentheses, or after Firebird's
/// `execute procedure P` without them, up to the end of the statement or its RETURNING_VALUES. None at all where the
/// code names the routine once otherwise than as such a call (a name in quotes), whose arguments are not read so.
/// The code's variables are those that `declaring` declares, the whole of which the code is a statement.
std::optional<std::vector<CallArguments>> argumentsOfCalls(std::string_view code, const std::string& name,
                                                           std::string_view declaring) {
  const std::vector<CodeToken> pieces = codeTokensOf(code);
  const std::map<std::string, std::string> variables = textsOfVariables(codeTokensOf(declaring));
  std::vector<CallArguments> calls;
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    if (pieces[at].kind == CodeToken::Kind::Quoted &&
        UpperCase(StringReplace(pieces[at].text.substr(1, pieces[at].text.size() - 2), "\"\"", "\"")) == name)
      return std::nullopt;
    if (!isWordAt(pieces, at, name) || isMarkAt(pieces, at + 1, ".")) continue;
    // Firebird runs a procedure by its name alone too, its arguments after it.
    std::size_t procedure = at - 1;
    while (isMarkAt(pieces, procedure, ".") && procedure >= 2) procedure -= 2;
    const bool bare = !isMarkAt(pieces, at + 1, "(") && isWordAt(pieces, procedure, "PROCEDURE") &&
                      isWordAt(pieces, procedure - 1, "EXECUTE");
    if (!bare && !isMarkAt(pieces, at + 1, "(")) return std::nullopt;
    // A variable is written after a colon on Firebird; a name alone is one only where the statement reads no relation,
    // whose column it may be: none after FROM, nor a table that it updates or merges into, whose row it reads.
    std::size_t first = at;
    while (first > 0 && !isMarkAt(pieces, first - 1, ";")) --first;
    std::size_t last = at;
    while (last < pieces.size() && !isMarkAt(pieces, last, ";")) ++last;
    const bool readsRelations =
        std::any_of(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                    pieces.begin() + static_cast<std::ptrdiff_t>(last), [](const CodeToken& piece) {
                      return piece.kind == CodeToken::Kind::Word &&
                             (piece.text == "FROM" || piece.text == "UPDATE" || piece.text == "MERGE");
                    });
    const auto variable = [&](const std::vector<const CodeToken*>& value) -> std::optional<std::string> {
      const bool colon = value.size() == 2 && value[0]->kind == CodeToken::Kind::Mark && value[0]->text == ":";
      if (!colon && (value.size() != 1 || readsRelations)) return std::nullopt;
      if (value.back()->kind != CodeToken::Kind::Word) return std::nullopt;
      const auto held = variables.find(value.back()->text);
      if (held == variables.end()) return std::nullopt;
      return held->second;
    };
    CallArguments arguments;
    std::vector<const CodeToken*> argument;
    const auto taken = [&] {
      // One given by its parameter's name: the name, then `=>` or `:=`.
      const bool named = argument.size() >= 3 &&
                         (argument[0]->kind == CodeToken::Kind::Word || argument[0]->kind == CodeToken::Kind::Quoted) &&
                         argument[1]->kind == CodeToken::Kind::Mark && argument[2]->kind == CodeToken::Kind::Mark &&
                         ((argument[1]->text == "=" && argument[2]->text == ">") ||
                          (argument[1]->text == ":" && argument[2]->text == "=")) &&
                         argument[2]->at == argument[1]->at + 1;
      const std::size_t value = named ? 3 : 0;
      std::optional<std::string> given;
      if (argument.size() == value + 1 && argument[value]->kind == CodeToken::Kind::Text) {
        given = argument[value]->text;
      } else if (!variables.empty()) {
        given = variable({argument.begin() + static_cast<std::ptrdiff_t>(value), argument.end()});
      }
      if (named) {
        arguments.byName.emplace(argument[0]->text, std::move(given));
      } else {
        arguments.byPlace.push_back(std::move(given));
      }
      argument.clear();
    };
    const auto ends = [&](std::size_t end) {
      return bare ? isMarkAt(pieces, end, ";") || isWordAt(pieces, end, "RETURNING_VALUES")
                  : isMarkAt(pieces, end, ")");
    };
    std::size_t depth = 0;
    std::size_t end = bare ? at + 1 : at + 2;
    for (; end < pieces.size(); ++end) {
      if (isMarkAt(pieces, end, "(")) {
        ++depth;
      } else if (depth == 0 && ends(end)) {
        break;
      } else if (isMarkAt(pieces, end, ")")) {
        if (depth == 0) break;
        --depth;
      } else if (depth == 0 && isMarkAt(pieces, end, ",")) {
        taken();
        continue;
      }
      argument.push_back(&pieces[end]);
    }
    if (end == pieces.size() && !bare) return std::nullopt;
    if (!argument.empty() || !arguments.byPlace.empty() || !arguments.byName.empty()) taken();
    calls.push_back(std::move(arguments));
    at = end;
  }
  return calls;
}

/// The text that a parameter's default gives it: a text alone, or one cast to a type (`'x'::text`); none for any other.
std::optional<std::string> textOfDefault(const std::optional<std::string>& byDefault) {
  if (!byDefault) return std::nullopt;
  const std::vector<CodeToken> pieces = codeTokensOf(*byDefault);
  if (pieces.empty() || pieces[0].kind != CodeToken::Kind::Text) return std::nullopt;
  const bool cast = pieces.size() >= 3 && isMarkAt(pieces, 1, ":") && isMarkAt(pieces, 2, ":") &&
                    std::all_of(pieces.begin() + 3, pieces.end(), [](const CodeToken& piece) {
                      return piece.kind == CodeToken::Kind::Word ||
                             (piece.kind == CodeToken::Kind::Mark &&
                              std::string_view("()").find(piece.text) != std::string_view::npos);
                    });
  if (pieces.size() != 1 && !cast) return std::nullopt;
  return pieces[0].text;
}

/// What the routine of `parameters` is given by a call, by place alone: each place given by its place, by its name, or
/// left to its default. A place left out takes its default only where every argument given by a name is placed.
std::vector<std::optional<std::string>> givenByPlace(const std::vector<Dialect::RoutineInput>& parameters,
                                                     const CallArguments& arguments) {
  std::vector<std::optional<std::string>> given(parameters.size());
  std::vector<bool> left(parameters.size(), true);
  for (std::size_t place = 0; place < parameters.size() && place < arguments.byPlace.size(); ++place) {
    given[place] = arguments.byPlace[place];
    left[place] = false;
  }
  bool placed = true;
  for (const auto& [name, argument] : arguments.byName) {
    const auto place = std::ranges::find_if(parameters, [&written = name](const Dialect::RoutineInput& parameter) {
      return parameter.name == written || (!parameter.quoted.empty() && parameter.quoted == written);
    });
    if (place == parameters.end()) {
      placed = false;
      continue;
    }
    const auto at = static_cast<std::size_t>(place - parameters.begin());
    given[at] = argument;
    left[at] = false;
  }
  for (std::size_t place = arguments.byPlace.size(); placed && place < parameters.size(); ++place) {
    if (left[place]) given[place] = textOfDefault(parameters[place].byDefault);
  }
  return given;
}

/// The code of a routine with the texts that it is `given` in their places, where that reads it as it runs:
/// `parameters` are its inputs by place. A parameter is put in place only where the code reads it alone: it is never
/// declared again, given a value (`:=`, `=`, after INTO, as a loop's variable), compared or qualified, so that it holds
/// the text given wherever it stands. One whose name only quotes write is put in place where the code writes it so.
/// None where no parameter is put in place.
std::optional<std::string> withTextsInPlace(const std::string& code,
                                            const std::vector<Dialect::RoutineInput>& parameters,
                                            const std::vector<std::optional<std::string>>& texts) {
  const std::vector<CodeToken> pieces = codeTokensOf(code);
  std::map<std::string, std::string> given;
  for (std::size_t place = 0; place < parameters.size() && place < texts.size(); ++place) {
    if (!texts[place]) continue;
    if (!parameters[place].name.empty()) given.emplace(parameters[place].name, *texts[place]);
    given.emplace("$" + std::to_string(place + 1), *texts[place]);
  }
  // What a piece names where it may be a parameter: a word, or a name in quotes that one is written as.
  const auto named = [&](const CodeToken& piece) -> const std::string* {
    if (piece.kind == CodeToken::Kind::Word || (piece.kind == CodeToken::Kind::Quoted && given.contains(piece.text)))
      return &piece.text;
    return nullptr;
  };
  // Where the code declares one again, gives it a value or reads it otherwise than alone, it is left as it is.
  std::set<std::string> kept;
  bool declaring = true;  // before its first BEGIN, and after each DECLARE up to the next
  bool into = false;
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    const CodeToken& piece = pieces[at];
    if (isWordAt(pieces, at, "BEGIN")) declaring = false;
    if (isWordAt(pieces, at, "DECLARE")) declaring = true;
    if (isWordAt(pieces, at, "INTO")) into = true;
    if (isMarkAt(pieces, at, ";")) into = false;
    const std::string* name = named(piece);
    if (name == nullptr && piece.kind == CodeToken::Kind::Quoted) {
      // A name in quotes that may be a parameter's written without them keeps that one as it is.
      kept.insert(UpperCase(StringReplace(piece.text.substr(1, piece.text.size() - 2), "\"\"", "\"")));
      continue;
    }
    if (name == nullptr || !given.contains(*name)) continue;
    const bool qualified = isMarkAt(pieces, at - 1, ".") || isMarkAt(pieces, at + 1, ".") ||
                           isMarkAt(pieces, at + 1, "[") || isMarkAt(pieces, at + 1, "%");
    const bool valued =
        isMarkAt(pieces, at + 1, ":") || isMarkAt(pieces, at + 1, "=") || isMarkAt(pieces, at + 1, "<") ||
        isMarkAt(pieces, at + 1, ">") || isMarkAt(pieces, at + 1, "!") || isMarkAt(pieces, at - 1, "=") ||
        isMarkAt(pieces, at - 1, "<") || isMarkAt(pieces, at - 1, ">") || isWordAt(pieces, at - 1, "FOR") ||
        isWordAt(pieces, at + 1, "IS") || isWordAt(pieces, at + 1, "IN") || isWordAt(pieces, at - 1, "AS");
    if (declaring || into || qualified || valued) kept.insert(*name);
  }
  std::string placed;
  std::size_t from = 0;
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    const CodeToken& piece = pieces[at];
    const std::string* name = named(piece);
    if (name == nullptr || kept.contains(*name)) continue;
    const auto found = given.find(*name);
    if (found == given.end()) continue;
    // Firebird writes a variable within a statement after a colon.
    const std::size_t begin = isMarkAt(pieces, at - 1, ":") ? pieces[at - 1].at : piece.at;
    placed += code.substr(from, begin - from);
    placed += found->second;
    from = piece.at + piece.size;
  }
  if (from == 0) return std::nullopt;
  placed += code.substr(from);
  return placed;
}

/// A routine's code with the texts that a call gives it in place (`withTextsInPlace`), and the reading under which that
/// code runs as the routine does.
struct RunWithArguments {
  std::string code;
  CodeReading reading;
};

/// `withTextsInPlace`, read as the routine runs: one that runs with backslash escapes in its plain texts, by its own
/// setting or by that of what calls it (`writtenAsItRuns`), is given each text as it receives it, written so that
/// every reading reads it alike, and runs what it is given so, each way that it runs.
std::optional<RunWithArguments> withArgumentsInPlace(const std::string& code,
                                                     const std::vector<Dialect::RoutineInput>& parameters,
                                                     const CallArguments& arguments) {
  std::vector<std::optional<std::string>> received = givenByPlace(parameters, arguments);
  if (writtenAsItRuns(code) == nullptr) {
    std::optional<std::string> placed = withTextsInPlace(code, parameters, received);
    if (!placed) return std::nullopt;
    return RunWithArguments{std::move(*placed), codeReading()};
  }
  // What the routine receives: a text that holds a backslash is written with escapes, each backslash doubled.
  for (std::optional<std::string>& text : received) {
    if (!text || text->find('\\') == std::string::npos) continue;
    std::string held;
    readPlainText(*text, 0, held);
    text = "E" + plainText(StringReplace(held, "\\", "\\\\"));
  }
  std::optional<std::string> placed = withTextsInPlace(code, parameters, received);
  if (!placed) return std::nullopt;
  WaysRun ways;
  for (std::size_t way = 0, count = waysRun(code); way < count; ++way) {
    const WayRun chosen(code, way);
    const std::string& run = *writtenAsItRuns(code);
    ways.each.push_back(withTextsInPlace(run, parameters, received).value_or(run));
  }
  if (ways.each.size() > 1) ways.all = Join(ways.each, "\n;\n");
  auto run = std::make_shared<std::map<std::string, WaysRun, std::less<>>>(*codeReading().runWithEscapes);
  run->insert_or_assign(*placed, std::move(ways));
  CodeReading reading = codeReading();
  reading.runWithEscapes = std::move(run);
  return RunWithArguments{std::move(*placed), std::move(reading)};
}

}  // namespace

std::string withTextsReadAsCode(std::string_view code) {
  // Without its comments first, within its texts too.
  std::vector<CodePiece> pieces = inPieces(withoutComments(code));
  static const std::regex joining(R"re(^\s*\|\|\s*$)re");
  static const std::regex formatCall(R"re((^|[^\w$.])(?:pg_catalog\s*\.\s*)?format\s*\(\s*$)re", std::regex::icase);
  static const std::regex comma(R"re(^\s*,\s*$)re");
  static const std::regex closing(R"re(^\s*\))re");
  // Texts joined by `||` alone are one text.
  const auto join = [&] {
    for (std::size_t at = 0; at + 2 < pieces.size();) {
      if (pieces[at].text && pieces[at + 2].text && std::regex_match(pieces[at + 1].held, joining)) {
        pieces[at].held += pieces[at + 2].held;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                     pieces.begin() + static_cast<std::ptrdiff_t>(at) + 3);
      } else {
        ++at;
      }
    }
  };
  join();
  // A format() of texts alone is the text that it makes.
  for (std::size_t at = 0; at + 2 < pieces.size(); ++at) {
    std::smatch call;
    if (pieces[at].text || !std::regex_search(pieces[at].held, call, formatCall) || !pieces[at + 1].text) continue;
    std::vector<std::string> arguments;
    std::size_t last = at + 2;
    for (; last + 1 < pieces.size() && std::regex_match(pieces[last].held, comma) && pieces[last + 1].text; last += 2)
      arguments.push_back(pieces[last + 1].held);
    std::smatch closed;
    if (last >= pieces.size() || !std::regex_search(pieces[last].held, closed, closing)) continue;
    const std::optional<std::string> made = formatted(pieces[at + 1].held, arguments);
    if (!made) continue;
    pieces[at].held.erase(static_cast<std::size_t>(call.position(0) + call.length(1)));
    pieces[last].held.erase(0, static_cast<std::size_t>(closed.length(0)));
    pieces[at + 1].held = *made;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(at) + 2,
                 pieces.begin() + static_cast<std::ptrdiff_t>(last));
  }
  // What format() made may be joined to a text in turn.
  join();
  std::string read;
  read.reserve(code.size());
  for (const CodePiece& piece : pieces) read += piece.text ? plainText(withTextsReadAsCode(piece.held)) : piece.held;
  return read;
}

std::string withoutComments(std::string_view code) {
  // A way that it runs as it is written is read so.
  if (const std::string* run = writtenAsItRuns(code); run && *run != code) return withoutComments(*run);
  std::string kept;
  kept.reserve(code.size());
  for (std::size_t place = 0; place < code.size();) {
    const std::size_t dollar = pastDollarQuoted(code, place);
    if (dollar != place) {
      if (dollar == std::string_view::npos) {
        kept += code.substr(place);
        break;
      }
      // The tag ends where the text begins, and begins where it ends.
      const std::size_t opened = code.find('$', place + 1) + 1;
      const std::size_t tag = opened - place;
      kept += code.substr(place, tag);
      kept += withoutComments(code.substr(opened, dollar - tag - opened));
      kept += code.substr(dollar - tag, tag);
      place = dollar;
      continue;
    }
    const bool comment = code.compare(place, 2, "/*") == 0 || code.compare(place, 2, "--") == 0;
    std::size_t past = pastQuotedOrComment(code, place);
    if (past == std::string_view::npos) {
      // A comment that is not closed runs to the end; a text or a name is read as it stands.
      if (!comment) kept += code.substr(place);
      break;
    }
    if (past == place) {
      kept += code[place++];
      continue;
    }
    if (comment) {
      kept += ' ';
    } else if (code[place] == '\'') {
      // A text loses the comments that it holds too, since one that the code runs is code: it is written again as a
      // plain one, without the letter of one with escapes or of its own quote.
      const char letter = letterOfText(code, place);
      const bool lettered = letter != '\0';
      std::string text;
      if (lettered) {
        text = heldByLettered(code, place, past, letter);
      } else {
        while (past < code.size() && code[past] == '\'') past = std::min(pastQuotedOrComment(code, past), code.size());
        text = StringReplace(std::string(code.substr(place + 1, past - place - 2)), "''", "'");
      }
      if (lettered) kept.pop_back();
      kept += plainText(withoutComments(text));
    } else {
      kept += code.substr(place, past - place);
    }
    place = past;
  }
  return kept;
}

TriggerCode::TriggerCode(const Name& table, ReachedQuoted reachedQuoted, std::function<const Routines&()> routines,
                         TriggersOn triggersOn, std::function<const ArgumentsWritten&()> argumentsWritten,
                         PathInEffect pathInEffect, std::function<const Inputs&()> inputs)
    : table_(UpperCase(table)),
      reachedQuoted_(std::move(reachedQuoted)),
      routines_(std::move(routines)),
      triggersOn_(std::move(triggersOn)),
      argumentsWritten_(std::move(argumentsWritten)),
      pathInEffect_(std::move(pathInEffect)),
      inputs_(std::move(inputs)) {}

std::optional<std::string> TriggerCode::switchesTheTransaction(const std::string& given) {
  static const std::regex setTransaction(
      R"re(\bset\s+(?:local\s+)?transaction\s+(?:(isolation)|(read\s+only)|(?:not\s+)?deferrable))re",
      std::regex::icase);
  // A setting named where something sets it: set, given to set_config, or written to the view of the settings (its
  // column `setting`, through a view of the customer's over it too); or where a text run as a statement cannot be read
  // before it runs. A text that the code runs as it is written is read with the code.
  static const std::regex named(R"re(\btransaction_(isolation|read_only|deferrable)\b)re", std::regex::icase);
  static const std::regex setsIt(
      R"re(\bset\s+(?:local\s+|session\s+)?"?transaction_\w+"?\s*(?:=|\bto\b)|\bset_config\s*\(\s*'transaction_|\bupdate\s+(?:only\s+)?(?:"?pg_catalog"?\s*\.\s*)?"?pg_settings"?(?:\s|$)|\bset\s+"?setting"?\s*=)re",
      std::regex::icase);
  const auto said = [](const std::string& what) {
    if (what == "isolation") return std::string("sets how the transaction is isolated");
    if (what == "deferrable") return std::string("sets whether the transaction may be deferred");
    return std::string("makes the transaction read-only");
  };
  const std::string code = withoutComments(given);
  std::smatch found;
  if (std::regex_search(code, found, setTransaction)) {
    if (found[1].matched) return said("isolation");
    if (found[2].matched) return said("read_only");
    return said("deferrable");
  }
  if ((std::regex_search(code, setsIt) || runsATextUnread(code)) && std::regex_search(code, found, named))
    return said(LowerCase(found[1].str()));
  return std::nullopt;
}

bool TriggerCode::maySetTheSession(const std::string& given) {
  static const std::regex updateSet(
      R"re(\b(do\s+update|update\s+(only\s+)?("[^"]*"|\w+)(\s*\.\s*("[^"]*"|\w+))*(\s*\*)?(\s+(as\s+)?\w+)?)\s+set\b)re",
      std::regex::icase);
  // A text that the code runs as it is written is read with the code; one that cannot be read may set anything.
  static const std::regex setting(R"re(\b(set|reset|discard|set_config)\b)re", std::regex::icase);
  // An update of the server's view of the settings sets them.
  static const std::regex settingsView(R"re(\bupdate\s+(only\s+)?("?pg_catalog"?\s*\.\s*)?"?pg_settings"?(\s|$))re",
                                       std::regex::icase);
  // A text run whose statement writes rows and calls no set_config (`execute format('insert into T values (%L)', x)`)
  // sets nothing: its values go in quoted, as a text or a name, and a statement that writes rows is one alone.
  static const std::regex writesRowsOnly(
      R"re(\bexecute\s+(?:(?:pg_catalog\s*\.\s*)?format\s*\(\s*)?'((?:[^']|'')*)')re", std::regex::icase);
  static const std::regex rowsWritten(R"re(^\s*(insert|update|delete|merge)\b)re", std::regex::icase);
  static const std::regex unsafe(R"re(;|\bset_config\b|%[0-9$]*s)re", std::regex::icase);
  const std::string code = withoutComments(given);
  if (std::regex_search(code, settingsView) || runsATextUnread(code)) return true;
  return std::regex_search(std::regex_replace(code, updateSet, " "), setting);
}

bool TriggerCode::writesTheTable(const std::optional<std::string>& code) const {
  std::set<std::string> read;
  return !code || writes(*code, read);
}

bool TriggerCode::mayWriteColumns(const std::optional<std::string>& code, const std::set<Name>& columns) const {
  if (!code) return true;
  const std::string plain = withPlainTexts(*code);
  const StatementScan scan(plain);
  bool assigns = scan.returnsOtherThan("NEW");
  const std::string compared = withCaseExpressionsCompared(plain);
  // The scan gives a name in quotes without them, in capitals, as it gives a bare one: a column held in quotes
  // ("Cli_Banco") is met by its letters.
  const auto assigned = [&](const std::string& field) {
    assigns =
        assigns || field.empty() || std::ranges::any_of(columns, [&](const Name& column) {
          const bool quoted = column.size() >= 2 && column.front() == '"' && column.back() == '"';
          return column == "*" ||
                 UpperCase(quoted ? StringReplace(column.substr(1, column.size() - 2), "\"\"", "\"") : column) == field;
        });
  };
  StatementScan(compared).forEachFieldAssigned("NEW", assigned);
  const auto argumentWritten = [&](const std::string& procedure, std::size_t place) {
    if (!argumentsWritten_) return true;
    const ArgumentsWritten& written = argumentsWritten_();
    const auto found = written.find(procedure);
    if (found == written.end()) return true;
    return place == std::string::npos ? !found->second.empty() : found->second.contains(place);
  };
  forEachFieldPassedToAProcedure(plain, argumentWritten, assigned);
  std::set<std::string> read;
  return assigns || writes(*code, read);
}

bool TriggerCode::mayWriteOutsideTheTransaction(const std::optional<std::string>& code) const {
  if (!code) return true;
  std::set<std::string> read;
  return reaches(
      *code,
      [](const StatementScan& scan) {
        // A text made as it runs may do anything.
        bool outside = false;
        forEachTextRunRead(scan, [&](const std::optional<std::string>& text) { outside = outside || !text; });
        if (outside) return true;
        const std::string words = plainWords(scan);
        if (words.find(" AUTONOMOUS TRANSACTION") != std::string::npos ||
            words.find(" ON EXTERNAL") != std::string::npos)
          return true;
        // A sequence set to a value stays so at a rollback.
        for (const std::string_view draw : {"SETVAL"}) {
          for (std::size_t at = words.find(draw); at != std::string::npos; at = words.find(draw, at + 1)) {
            const std::size_t end = at + draw.size();
            if (!isWordCharacter(words[at - 1]) && (end == words.size() || !isWordCharacter(words[end]))) return true;
          }
        }
        // A link to a database runs its statements there, in a transaction of that database's own.
        return linksToADatabase(scan);
      },
      read);
}

bool TriggerCode::mayChangeAsItIsWorkedOut(const std::optional<std::string>& code) const {
  if (mayWriteOutsideTheTransaction(code)) return true;
  // A sequence read by a step of nought is not drawn from.
  static const std::regex read(R"re(\bGEN_ID\s*\(\s*("[^"]*"|[\w$]+)\s*,\s*0\s*\))re");
  static const std::regex draws(R"re(\b(GEN_ID|NEXTVAL|SETVAL|RDB\$SET_CONTEXT)\s*\(|\bNEXT\s+VALUE\s+FOR\b)re");
  std::set<std::string> seen;
  return reaches(
      *code,
      [](const StatementScan& scan) {
        return std::regex_search(std::regex_replace(plainWords(scan), read, " "), draws);
      },
      seen);
}

bool TriggerCode::writes(const std::string& code, std::set<std::string>& read) const {
  return reaches(
      code,
      [&](const StatementScan& scan) {
        // A text made as it runs may be anything.
        bool writes = false;
        forEachTextRunRead(scan, [&](const std::optional<std::string>& text) { writes = writes || !text; });
        scan.forEachTableWritten([&](const StatementScan::WrittenTable& written) {
          writes = writes || (written.quoted ? reachedQuoted_(written.name) : written.name == table_);
        });
        // A link to a database runs the statements that it is given there, which may be this one: each text of the
        // code is read as one.
        if (!writes && linksToADatabase(scan)) {
          scan.forEachPiece([&](std::string_view piece, bool plain) {
            if (plain || piece.size() < 2 || piece.front() != '\'') return;
            const std::string text = StringReplace(std::string(piece.substr(1, piece.size() - 2)), "''", "'");
            StatementScan(text).forEachTableWritten([&](const StatementScan::WrittenTable& written) {
              writes = writes || (written.quoted ? reachedQuoted_(written.name) : written.name == table_);
            });
          });
        }
        return writes;
      },
      read);
}

bool TriggerCode::reaches(const std::string& code, const std::function<bool(const StatementScan&)>& does,
                          std::set<std::string>& read) const {
  const std::string plain = withUpdatesAfterDoApart(withPlainTexts(code));
  const StatementScan scan(plain);
  if (does(scan)) return true;
  // A text run as a statement is read as code where it is written whole.
  bool reached = false;
  forEachTextRunRead(
      scan, [&](const std::optional<std::string>& text) { reached = reached || (text && reaches(*text, does, read)); });
  if (reached) return true;
  // What it calls runs as its own code does, and so does what the triggers of the other tables that it writes run.
  return !onEachReached(code, scan, {}, false, read,
                        [&](const std::optional<std::string>& other) { return other && !reaches(*other, does, read); });
}

namespace {
thread_local std::vector<std::string> followed;
/// A statement read apart from the code that holds it, whose variables that code declares.
thread_local std::pair<const std::string*, const std::string*> statementIn{nullptr, nullptr};
}  // namespace

const std::vector<std::string>& TriggerCode::codesFollowed() { return followed; }

TriggerCode::Following::Following(std::vector<std::string> codes) : kept_(codes.size()) {
  for (std::string& code : codes) followed.push_back(std::move(code));
}

TriggerCode::Following::~Following() { followed.resize(followed.size() - kept_); }

bool TriggerCode::onEachReached(const std::string& code, const StatementScan& scan, const std::string& mark,
                                bool itsTableToo, std::set<std::string>& read,
                                const std::function<bool(const std::optional<std::string>&)>& take) const {
  const Following following({code});
  // Each is read once under each search path, which also ends a routine that calls itself: a name written alone may
  // reach another relation under another path, and a routine called under it runs under it.
  const std::string path = pathInEffect_ ? pathInEffect_().value_or(std::string()) : std::string();
  const auto first = [&](std::string_view kind, const std::string& name) {
    std::string seen = mark;
    seen += kind;
    seen += name;
    seen += " @";
    seen += path;
    return read.insert(seen).second;
  };
  std::vector<std::string> called;
  scan.forEachCalled([&](const std::string& /*qualifier*/, const std::string& name) { called.push_back(name); });
  if (!called.empty()) {
    const Routines& routines = routines_();
    for (const std::string& name : called) {
      const auto found = routines.find(name);
      if (found == routines.end()) continue;
      // A routine given texts is read with them in place, once for each call's; one named otherwise than in a call
      // that can be read so is read as it is written too.
      const std::map<std::string, std::vector<Dialect::RoutineInput>>* parameters = nullptr;
      if (inputs_) {
        const auto held = inputs_().find(name);
        if (held != inputs_().end()) parameters = &held->second;
      }
      const std::string_view declaring =
          statementIn.first && *statementIn.first == code ? std::string_view(*statementIn.second) : scan.sql();
      const auto calls = parameters ? argumentsOfCalls(scan.sql(), name, declaring) : std::nullopt;
      const bool withInputs = calls && !calls->empty();
      for (const CallArguments& arguments : withInputs ? *calls : std::vector<CallArguments>()) {
        std::string call = name + "(";
        for (const std::optional<std::string>& argument : arguments.byPlace) call += (argument ? *argument : "?") + ",";
        for (const auto& [parameter, argument] : arguments.byName)
          call += parameter + "=>" + (argument ? *argument : "?") + ",";
        if (!first("routine ", call)) continue;
        for (const std::optional<std::string>& routine : found->second) {
          const auto named = routine ? parameters->find(*routine) : parameters->end();
          if (named == parameters->end()) {
            if (!take(routine)) return false;
            continue;
          }
          const std::optional<RunWithArguments> placed = withArgumentsInPlace(*routine, named->second, arguments);
          if (!placed) {
            if (!take(routine)) return false;
            continue;
          }
          const CodeReadAs reading(placed->reading);
          if (!take(placed->code)) return false;
        }
      }
      if (withInputs || !first("routine ", name)) continue;
      for (const std::optional<std::string>& routine : found->second) {
        if (!take(routine)) return false;
      }
    }
  }
  std::vector<StatementScan::WrittenTable> others;
  scan.forEachTableWritten([&](const StatementScan::WrittenTable& written) {
    if (itsTableToo || !(written.quoted ? reachedQuoted_(written.name) : written.name == table_))
      others.push_back(written);
  });
  for (const StatementScan::WrittenTable& other : others) {
    if (!first(other.quoted ? "table \"" : "table ", other.qualified.empty() ? other.name : other.qualified)) continue;
    for (const std::optional<std::string>& trigger : triggersOn_(other)) {
      if (!take(trigger)) return false;
    }
  }
  return true;
}

std::optional<std::vector<StatementScan::WrittenTable>> TriggerCode::tablesWrittenOnTheirOwn(
    const std::optional<std::string>& code) const {
  std::vector<StatementScan::WrittenTable> tables;
  if (!code) return tables;
  std::set<std::string> read;
  if (!writtenOnTheirOwn(*code, false, read, tables)) return std::nullopt;
  return tables;
}

bool TriggerCode::writtenOnTheirOwn(const std::string& code, bool inside, std::set<std::string>& read,
                                    std::vector<StatementScan::WrittenTable>& tables) const {
  const std::string texts = withPlainTexts(code);
  const std::string plain = withUpdatesAfterDoApart(texts);
  const StatementScan scan(plain);
  // What is read once inside such a transaction, and once outside, is told apart.
  const std::string where = inside ? "in " : "out ";
  if (!inside) {
    for (const std::string& block : autonomousBlocks(texts)) {
      if (!writtenOnTheirOwn(block, true, read, tables)) return false;
    }
  }
  // A text run as a statement is read as code where it is written whole; inside, one made as it runs may write any.
  // One run on a connection of its own writes there.
  const bool elsewhere = inside || runsOnAConnectionOfItsOwn(scan);
  bool known = true;
  forEachTextRunRead(scan, [&](const std::optional<std::string>& text) {
    if (!text) {
      known = known && !elsewhere;
      return;
    }
    known = known && writtenOnTheirOwn(*text, elsewhere, read, tables);
  });
  if (!known) return false;
  std::vector<StatementScan::WrittenTable> written;
  scan.forEachTableWritten([&](const StatementScan::WrittenTable& table) { written.push_back(table); });
  // What a session of its own finds elsewhere than in public, by a schema named or by a path that the code sets for
  // it before, is none of the application's.
  if (inside) {
    const std::set<std::string> elsewhereThanPublic = writtenElsewhereThanPublic(plain);
    for (const StatementScan::WrittenTable& one : written) {
      if (!elsewhereThanPublic.contains(writtenKey(one))) tables.push_back(one);
    }
  }
  // A link to a database runs the statements that it is given there, on a connection of its own that commits them at
  // once: each text of the code is read as one.
  if (linksToADatabase(scan)) {
    const auto statements = statementsGivenToALink(plain);
    if (std::ranges::any_of(statements, [](const std::optional<std::string>& one) { return !one; })) return false;
    std::vector<std::string> given;
    scan.forEachPiece([&](std::string_view piece, bool isPlain) {
      if (!isPlain && piece.size() >= 2 && piece.front() == '\'')
        given.push_back(StringReplace(std::string(piece.substr(1, piece.size() - 2)), "''", "'"));
    });
    for (const std::optional<std::string>& statement : statements) given.push_back(*statement);
    // A block of code given to it (`do $b$ ... $b$`), or a routine's body, holds its statements in a text of dollars.
    static const std::regex dollars(R"re(\$([A-Za-z_0-9]*)\$([\s\S]*?)\$\1\$)re");
    for (std::size_t at = 0, outer = given.size(); at < outer; ++at) {
      const std::string text = given[at];
      for (auto found = std::sregex_iterator(text.begin(), text.end(), dollars); found != std::sregex_iterator();
           ++found)
        given.push_back((*found)[2].str());
    }
    for (const std::string& text : given) {
      if (!writtenOnTheirOwn(text, true, read, tables)) return false;
    }
  }
  // What it calls runs inside or outside as it does; so do the triggers of the tables that it writes. Inside, one
  // whose code cannot be read may write any.
  return onEachReached(code, scan, where, true, read, [&](const std::optional<std::string>& other) {
    return other ? writtenOnTheirOwn(*other, inside, read, tables) : !inside;
  });
}

namespace {

/// A piece of code as the walk of its statements reads it: a word in capitals, a text or a name in quotes as written,
/// or a mark.
struct Token {
  enum class Kind { Word, Text, Quoted, Mark } kind;
  std::string text;
};

std::vector<Token> tokensOf(const std::string& code) {
  std::vector<Token> tokens;
  StatementScan(code).forEachPiece([&](std::string_view piece, bool plain) {
    if (!plain) {
      // A comment is nothing to the code.
      if (piece.front() == '\'') tokens.push_back({Token::Kind::Text, std::string(piece)});
      if (piece.front() == '"') tokens.push_back({Token::Kind::Quoted, std::string(piece)});
      return;
    }
    static constexpr std::array<std::string_view, 10> pairs{"<>", "!=", "<=", ">=", ":=", "||", "::", "=>", "<<", ">>"};
    for (std::size_t at = 0; at < piece.size();) {
      if (std::isspace(static_cast<unsigned char>(piece[at])) != 0) {
        ++at;
        continue;
      }
      if (isWordCharacter(piece[at])) {
        std::size_t end = at;
        while (end < piece.size() && isWordCharacter(piece[end])) ++end;
        tokens.push_back({Token::Kind::Word, UpperCase(std::string(piece.substr(at, end - at)))});
        at = end;
        continue;
      }
      const auto pair = std::ranges::find_if(pairs, [&](std::string_view two) { return piece.substr(at, 2) == two; });
      const std::size_t size = pair == pairs.end() ? 1 : 2;
      tokens.push_back({Token::Kind::Mark, std::string(piece.substr(at, size))});
      at += size;
    }
  });
  return tokens;
}

/// The statement that `format('...', ...)` makes, where its text is written out and the values that it is given go
/// where values go: none where one may stand for a name (after into, update, from and the like, or a schema's dot),
/// since what it writes is then made as it runs.
std::optional<std::string> formattedStatement(const std::vector<const Token*>& statement) {
  if (statement.size() < 4 || statement[0]->kind != Token::Kind::Word || statement[0]->text != "FORMAT" ||
      statement[1]->text != "(" || statement[2]->kind != Token::Kind::Text ||
      (statement[3]->text != "," && statement[3]->text != ")"))
    return std::nullopt;
  const std::string& quoted = statement[2]->text;
  const std::string text = StringReplace(quoted.substr(1, quoted.size() - 2), "''", "'");
  // A percent sign written twice is one of the text's own.
  static const std::regex named(R"((^|\b(into|update|from|join|table|only|using)\s+|\.)\s*%[0-9$-]*[sI])",
                                std::regex::icase);
  if (std::regex_search(StringReplace(text, "%%", "\x01"), named)) return std::nullopt;
  return formatMade(text, [](const FormatPlace& place) {
    return place.kind == 's' || place.kind == 'I' || place.kind == 'L' ? std::optional<std::string>("null")
                                                                       : std::nullopt;
  });
}

/// The texts that the code's expressions come to where each of their parts is known: a text written out, a
/// `format()` read as `formattedStatement` reads it, a variable of the code's whose every assignment is such an
/// expression, and texts joined with `||` to values (a column, a call, a variable used as a value), which stand where
/// values go. None for one that cannot be told: a value where a name or a verb goes, a variable given a value
/// otherwise (`select ... into`, a loop, a parameter), or more texts than are worth reading.
class TextsOfTheCode {
 public:
  explicit TextsOfTheCode(const std::vector<Token>& tokens) : tokens_(tokens) {}

  /// Each text that the expression may come to, in full.
  std::optional<std::vector<std::string>> statementsOf(const std::vector<const Token*>& expression) {
    auto texts = textsOf(expression, 0);
    if (!texts) return std::nullopt;
    std::vector<std::string> statements;
    static const std::regex named(
        R"re((^\s*|\b(into|update|from|join|table|only|using|call|execute|procedure|function|truncate)\s+|[.\w"$])\x02|\x02[.\w"$])re",
        std::regex::icase);
    for (const std::string& text : *texts) {
      if (std::regex_search(text, named)) return std::nullopt;
      statements.push_back(StringReplace(text, std::string(1, value), "null"));
    }
    return statements;
  }

 private:
  static constexpr char value = '\x02';
  static constexpr std::size_t mostTexts = 16;
  static constexpr int deepest = 8;

  bool isWord(std::size_t at, std::string_view word) const {
    return at < tokens_.size() && tokens_[at].kind == Token::Kind::Word && tokens_[at].text == word;
  }
  bool isMark(std::size_t at, std::string_view mark) const {
    return at < tokens_.size() && tokens_[at].kind == Token::Kind::Mark && tokens_[at].text == mark;
  }
  /// Whether a statement of the code begins at `at`.
  bool beginsAStatement(std::size_t at) const {
    return at == 0 || isMark(at - 1, ";") ||
           std::ranges::any_of(
               std::initializer_list<std::string_view>{"BEGIN", "THEN", "ELSE", "LOOP", "DECLARE", "VARIABLE"},
               [&](std::string_view word) { return isWord(at - 1, word); });
  }
  /// The tokens from `from` to the `;` that ends the statement outside parentheses.
  std::vector<const Token*> toTheEnd(std::size_t from) const {
    std::vector<const Token*> expression;
    int depth = 0;
    for (std::size_t at = from; at < tokens_.size(); ++at) {
      if (isMark(at, "(")) ++depth;
      if (isMark(at, ")")) --depth;
      if (depth <= 0 && isMark(at, ";")) break;
      expression.push_back(&tokens_[at]);
    }
    return expression;
  }

  /// The texts that the code's variable holds where every value that it is given is known.
  std::optional<std::vector<std::string>> variable(const std::string& name, int depth) {
    if (const auto known = variables_.find(name); known != variables_.end()) return known->second;
    if (depth > deepest || !reading_.insert(name).second) return std::nullopt;
    std::vector<std::vector<const Token*>> given;
    bool otherwise = false;
    for (std::size_t at = 0; at < tokens_.size() && !otherwise; ++at) {
      if (tokens_[at].kind != Token::Kind::Word || tokens_[at].text != name) continue;
      // Given a value by a select, a fetch or an execute (`into`), a loop or the server's diagnostics; one named after
      // a colon is a statement's, which may give it a value (Firebird's `into :S`, `returning_values :S`).
      if (isMark(at - 1, ":")) {
        otherwise = true;
        continue;
      }
      std::size_t before = at;
      while (before >= 2 && isMark(before - 1, ",") && tokens_[before - 2].kind == Token::Kind::Word) before -= 2;
      if (isWord(before - 1, "INTO") || isWord(before - 1, "STRICT") || isWord(at - 1, "FOR") ||
          isWord(at - 1, "DIAGNOSTICS")) {
        otherwise = true;
        continue;
      }
      if (!beginsAStatement(at)) continue;
      if (isMark(at + 1, ":=") || isMark(at + 1, "=")) {
        given.push_back(toTheEnd(at + 2));
        continue;
      }
      // A declaration: its type, then its first value.
      std::size_t next = at + 1;
      while (next < tokens_.size() &&
             (tokens_[next].kind == Token::Kind::Word || isMark(next, "(") || isMark(next, ")") || isMark(next, ",") ||
              isMark(next, ".")) &&
             !isWord(next, "DEFAULT"))
        ++next;
      if (isMark(next, ":=") || isMark(next, "=") || isWord(next, "DEFAULT")) given.push_back(toTheEnd(next + 1));
    }
    std::optional<std::vector<std::string>> texts;
    if (!otherwise && !given.empty()) {
      texts.emplace();
      for (const std::vector<const Token*>& expression : given) {
        const auto one = textsOf(expression, depth + 1);
        if (!one || texts->size() + one->size() > mostTexts) {
          texts.reset();
          break;
        }
        texts->insert(texts->end(), one->begin(), one->end());
      }
    }
    reading_.erase(name);
    variables_.emplace(name, texts);
    return texts;
  }

  std::optional<std::vector<std::string>> textsOf(std::vector<const Token*> expression, int depth) {
    if (depth > deepest) return std::nullopt;
    while (expression.size() >= 2 && expression.front()->kind == Token::Kind::Mark && expression.front()->text == "(" &&
           expression.back()->kind == Token::Kind::Mark && expression.back()->text == ")")
      expression = std::vector<const Token*>(expression.begin() + 1, expression.end() - 1);
    if (expression.empty()) return std::nullopt;
    // The parts joined, outside parentheses.
    std::vector<std::vector<const Token*>> parts(1);
    int open = 0;
    for (const Token* token : expression) {
      if (token->kind == Token::Kind::Mark && token->text == "(") ++open;
      if (token->kind == Token::Kind::Mark && token->text == ")") --open;
      if (open == 0 && token->kind == Token::Kind::Mark && token->text == "||") {
        parts.emplace_back();
        continue;
      }
      parts.back().push_back(token);
    }
    std::vector<std::string> texts{""};
    bool written = false;
    for (std::vector<const Token*>& part : parts) {
      std::vector<std::string> ofThePart;
      // A cast to a text gives the same text.
      while (part.size() >= 3 && part[part.size() - 2]->kind == Token::Kind::Mark &&
             part[part.size() - 2]->text == "::" && part.back()->kind == Token::Kind::Word &&
             (part.back()->text == "TEXT" || part.back()->text == "VARCHAR"))
        part.resize(part.size() - 2);
      if (part.empty()) return std::nullopt;
      if (part.size() == 1 && part.front()->kind == Token::Kind::Text) {
        const std::string& quoted = part.front()->text;
        ofThePart.push_back(StringReplace(quoted.substr(1, quoted.size() - 2), "''", "'"));
      } else if (part.size() > 1 && part[0]->kind == Token::Kind::Word && part[0]->text == "FORMAT") {
        const auto formatted = formattedStatement(part);
        if (!formatted) return std::nullopt;
        ofThePart.push_back(*formatted);
      } else if (part.size() == 1 && part.front()->kind == Token::Kind::Word) {
        const auto held = variable(part.front()->text, depth);
        ofThePart = held ? *held : std::vector<std::string>{std::string(1, value)};
      } else if (part.size() > 2 && part.front()->kind == Token::Kind::Mark && part.front()->text == "(" &&
                 part.back()->kind == Token::Kind::Mark && part.back()->text == ")") {
        auto inner = textsOf(part, depth + 1);
        ofThePart = inner ? std::move(*inner) : std::vector<std::string>{std::string(1, value)};
      } else {
        ofThePart.emplace_back(1, value);
      }
      written = written || std::ranges::any_of(ofThePart, [](const std::string& text) {
                  return text.find_first_not_of(value) != std::string::npos;
                });
      if (texts.size() * ofThePart.size() > mostTexts) return std::nullopt;
      std::vector<std::string> joined;
      for (const std::string& before : texts) {
        for (const std::string& after : ofThePart) joined.push_back(before + after);
      }
      texts = std::move(joined);
    }
    // A value alone may be any statement.
    if (!written) return std::nullopt;
    return texts;
  }

  const std::vector<Token>& tokens_;
  std::map<std::string, std::optional<std::vector<std::string>>> variables_;
  std::set<std::string> reading_;
};

/// The texts that the statements which the code runs as texts made as it runs may come to, its variables given their
/// values in `whole` (which holds it), and how many such runs there are; none where one of them cannot be told.
struct MadeAsTheyRun {
  std::size_t runs = 0;
  std::vector<std::string> texts;
};
std::optional<MadeAsTheyRun> textsMadeAsTheyRun(const std::string& code, const std::string& whole) {
  const std::vector<Token> tokens = tokensOf(code);
  const std::vector<Token> wholeTokens = tokensOf(whole);
  TextsOfTheCode read(wholeTokens);
  const auto word = [&](std::size_t at, std::string_view text) {
    return at < tokens.size() && tokens[at].kind == Token::Kind::Word && tokens[at].text == text;
  };
  const auto mark = [&](std::size_t at, std::string_view text) {
    return at < tokens.size() && tokens[at].kind == Token::Kind::Mark && tokens[at].text == text;
  };
  // The words that end the statement's text: where it runs, what it reads into, its values and the rest.
  static const std::set<std::string> ends{"ON", "WITH", "INTO", "USING", "AS", "PASSWORD", "ROLE", "DO"};
  MadeAsTheyRun made;
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    if (!word(at, "EXECUTE") || word(at + 1, "PROCEDURE") || word(at + 1, "FUNCTION") || word(at + 1, "BLOCK"))
      continue;
    const std::size_t from = word(at + 1, "STATEMENT") ? at + 2 : at + 1;
    std::vector<const Token*> expression;
    int depth = 0;
    for (std::size_t next = from; next < tokens.size(); ++next) {
      if (mark(next, "(")) ++depth;
      if (mark(next, ")")) --depth;
      if (depth <= 0 &&
          (mark(next, ";") || (tokens[next].kind == Token::Kind::Word && ends.contains(tokens[next].text))))
        break;
      expression.push_back(&tokens[next]);
      // A text in parentheses is followed by its values in parentheses of their own.
      if (depth == 0 && mark(from, "(")) break;
    }
    std::size_t first = 0;
    std::size_t last = expression.size();
    while (last - first >= 2 && expression[first]->text == "(" && expression[last - 1]->text == ")") {
      ++first;
      --last;
    }
    // One text written whole is read as it is.
    if (last - first == 1 && expression[first]->kind == Token::Kind::Text) continue;
    ++made.runs;
    const auto texts = read.statementsOf(expression);
    if (!texts) return std::nullopt;
    made.texts.insert(made.texts.end(), texts->begin(), texts->end());
  }
  return made;
}

void forEachTextRunRead(const StatementScan& scan, const std::function<void(const std::optional<std::string>&)>& take,
                        const std::string* code) {
  std::vector<std::optional<std::string>> given;
  scan.forEachTextRun([&](const std::optional<std::string>& text) { given.push_back(text); });
  const auto unknown = static_cast<std::size_t>(
      std::ranges::count_if(given, [](const std::optional<std::string>& text) { return !text; }));
  std::optional<MadeAsTheyRun> made;
  if (unknown > 0 && runsOnAConnectionOfItsOwn(scan)) {
    std::string scanned;
    scan.forEachPiece([&](std::string_view piece, bool /*plain*/) { scanned += piece; });
    made = textsMadeAsTheyRun(scanned, code ? *code : scanned);
    // Read otherwise than the scan reads them, they are not told.
    if (made && made->runs != unknown) made.reset();
  }
  for (const std::optional<std::string>& text : given) {
    if (text || !made) take(text);
  }
  if (made) {
    for (const std::string& text : made->texts) take(text);
  }
}

std::vector<std::optional<std::string>> statementsGivenToALink(const std::string& code) {
  static const std::set<std::string> running{"DBLINK", "DBLINK_EXEC", "DBLINK_SEND_QUERY", "DBLINK_OPEN"};
  const std::vector<Token> tokens = tokensOf(code);
  TextsOfTheCode texts(tokens);
  std::vector<std::optional<std::string>> statements;
  for (std::size_t at = 0; at + 1 < tokens.size(); ++at) {
    if (tokens[at].kind != Token::Kind::Word || !running.contains(tokens[at].text) ||
        tokens[at + 1].kind != Token::Kind::Mark || tokens[at + 1].text != "(")
      continue;
    // The arguments, each as its tokens, to the parenthesis that closes the call.
    std::vector<std::vector<const Token*>> arguments(1);
    int depth = 1;
    for (std::size_t next = at + 2; next < tokens.size() && depth > 0; ++next) {
      const Token& token = tokens[next];
      if (token.kind == Token::Kind::Mark && token.text == "(") ++depth;
      if (token.kind == Token::Kind::Mark && token.text == ")" && --depth == 0) break;
      if (depth == 1 && token.kind == Token::Kind::Mark && token.text == ",") {
        arguments.emplace_back();
        continue;
      }
      arguments.back().push_back(&token);
    }
    // Whether to fail on an error is the last argument where it is given; the statement is the last before it.
    std::erase_if(arguments, [](const std::vector<const Token*>& argument) {
      return argument.size() == 1 && argument.front()->kind == Token::Kind::Word &&
             (argument.front()->text == "TRUE" || argument.front()->text == "FALSE");
    });
    if (arguments.empty() || arguments.back().empty()) {
      statements.emplace_back();
      continue;
    }
    const auto given = texts.statementsOf(arguments.back());
    if (!given) {
      statements.emplace_back();
      continue;
    }
    for (const std::string& statement : *given) statements.emplace_back(statement);
  }
  return statements;
}

/// What a condition may come to for a row: true, false, unknown (null), or several of them.
using Outcomes = unsigned;
constexpr Outcomes isTrue = 1;
constexpr Outcomes isFalse = 2;
constexpr Outcomes isNull = 4;
constexpr Outcomes anyOutcome = isTrue | isFalse | isNull;

/// Each outcome of `one` and `other` joined by `join`, which takes single outcomes.
template <typename Join>
Outcomes combined(Outcomes one, Outcomes other, Join join) {
  Outcomes all = 0;
  for (const Outcomes a : {isTrue, isFalse, isNull}) {
    for (const Outcomes b : {isTrue, isFalse, isNull}) {
      if ((one & a) != 0 && (other & b) != 0) all |= join(a, b);
    }
  }
  return all;
}

/// The walk of a trigger's statements, which finds each place where the code refuses the change (a raise, or a
/// statement whose callee or the triggers of the table that it writes may raise), with the conditions that lead
/// there. A branch that the change cannot enter, and what follows a return that it always takes, are left out.
class RefusalWalk {
 public:
  /// A condition that leads to a place: the tokens from `begin` to `end`, true there, or not true (`holds` false);
  /// none at all (`begin` at `end`) for one that the code does not write out, as a statement's failure.
  struct Guard {
    std::size_t begin;
    std::size_t end;
    bool holds;
  };
  using Guards = std::vector<Guard>;

  RefusalWalk(std::vector<Token> tokens, const TriggerCode::RowChange& change,
              std::function<bool(const std::string&)> othersRaise)
      : tokens_(std::move(tokens)), change_(change), othersRaise_(std::move(othersRaise)) {
    for (std::size_t at = 0; at + 1 < tokens_.size(); ++at) {
      if (isWord(at, "END") && isWord(at + 1, "IF")) blocksEndIf_ = true;
    }
  }

  /// A place where the code refuses the change: the conditions that lead there, and whether it refuses every row
  /// that meets them (a raise of its own), or may (what it calls, or sets off in another table).
  struct Refusal {
    Guards guards;
    bool certain;
  };
  std::vector<Refusal> refusals() {
    std::size_t at = 0;
    while (at < tokens_.size()) list(at, {}, {}, true);
    return refusals_;
  }

  const std::vector<Token>& tokens() const { return tokens_; }

  /// What the condition from `begin` to `end` may come to for the rows of the change.
  Outcomes outcomes(std::size_t begin, std::size_t end) const {
    while (begin < end && isMark(begin, "(") && closing(begin) == end - 1) {
      ++begin;
      --end;
    }
    if (begin >= end) return anyOutcome;
    // OR binds looser than AND, which binds looser than NOT.
    for (const std::string_view join : {"OR", "AND"}) {
      const std::vector<std::size_t> at = splitAt(begin, end, join);
      if (at.empty()) continue;
      Outcomes all = outcomes(begin, at.front());
      for (std::size_t i = 0; i < at.size(); ++i) {
        const std::size_t next = i + 1 < at.size() ? at[i + 1] : end;
        const Outcomes part = outcomes(at[i] + 1, next);
        all = join == "OR"
                  ? combined(
                        all, part,
                        [](Outcomes a, Outcomes b) {
                          return a == isTrue || b == isTrue ? isTrue : a == isFalse && b == isFalse ? isFalse : isNull;
                        })
                  : combined(all, part, [](Outcomes a, Outcomes b) {
                      return a == isFalse || b == isFalse ? isFalse : a == isTrue && b == isTrue ? isTrue : isNull;
                    });
      }
      return all;
    }
    if (isWord(begin, "NOT")) {
      const Outcomes negated = outcomes(begin + 1, end);
      return ((negated & isTrue) != 0 ? isFalse : 0) | ((negated & isFalse) != 0 ? isTrue : 0) | (negated & isNull);
    }
    return atom(begin, end);
  }

 private:
  bool isWord(std::size_t at, std::string_view word) const {
    return at < tokens_.size() && tokens_[at].kind == Token::Kind::Word && tokens_[at].text == word;
  }
  bool isMark(std::size_t at, std::string_view mark) const {
    return at < tokens_.size() && tokens_[at].kind == Token::Kind::Mark && tokens_[at].text == mark;
  }
  bool isAnyWord(std::size_t at, std::initializer_list<std::string_view> words) const {
    return std::ranges::any_of(words, [&](std::string_view word) { return isWord(at, word); });
  }

  /// The place of the parenthesis that closes the one at `open`; the end where none does.
  std::size_t closing(std::size_t open) const {
    int depth = 0;
    for (std::size_t at = open; at < tokens_.size(); ++at) {
      if (isMark(at, "(")) ++depth;
      if (isMark(at, ")") && --depth == 0) return at;
    }
    return tokens_.size();
  }

  /// The places of `join` outside parentheses between `begin` and `end`; the AND of a BETWEEN is none of them.
  std::vector<std::size_t> splitAt(std::size_t begin, std::size_t end, std::string_view join) const {
    std::vector<std::size_t> places;
    int depth = 0;
    bool between = false;
    for (std::size_t at = begin; at < end; ++at) {
      if (isMark(at, "(")) ++depth;
      if (isMark(at, ")")) --depth;
      if (depth != 0) continue;
      if (isWord(at, "BETWEEN")) between = true;
      if (!isWord(at, join)) continue;
      if (join == "AND" && between) {
        between = false;
        continue;
      }
      places.push_back(at);
    }
    return places;
  }

  /// The column that `NEW.X` or `OLD.X` at `at` names, in capitals, with the record; none for anything else.
  std::optional<std::pair<std::string, Name>> fieldAt(std::size_t at) const {
    if (!(isWord(at, "NEW") || isWord(at, "OLD")) || !isMark(at + 1, ".") || at + 2 >= tokens_.size()) return {};
    const Token& field = tokens_[at + 2];
    if (field.kind == Token::Kind::Word) return std::pair{tokens_[at].text, field.text};
    if (field.kind == Token::Kind::Quoted)
      return std::pair{tokens_[at].text, StringReplace(field.text.substr(1, field.text.size() - 2), "\"\"", "\"")};
    return {};
  }

  bool written(const Name& column) const { return change_.written.contains("*") || change_.written.contains(column); }

  /// A condition without AND, OR or NOT: the kind of change asked (`TG_OP = 'UPDATE'`, Firebird's `UPDATING`), or a
  /// column's new value against its old one, which an update of other columns leaves alike. Anything else may come to
  /// anything.
  Outcomes atom(std::size_t begin, std::size_t end) const {
    const std::size_t size = end - begin;
    const auto is = [&](bool yes) { return yes ? isTrue : isFalse; };
    if (size == 1) {
      if (isWord(begin, "INSERTING")) return is(change_.event == 'i');
      if (isWord(begin, "UPDATING")) return is(change_.event == 'u');
      if (isWord(begin, "DELETING")) return is(change_.event == 'd');
    }
    const std::string event = change_.event == 'i' ? "'INSERT'" : change_.event == 'u' ? "'UPDATE'" : "'DELETE'";
    const auto text = [&](std::size_t at) {
      return at < end && tokens_[at].kind == Token::Kind::Text ? UpperCase(tokens_[at].text) : std::string();
    };
    if (size == 3 && (isWord(begin, "TG_OP") || isWord(begin + 2, "TG_OP"))) {
      const std::string other = isWord(begin, "TG_OP") ? text(begin + 2) : text(begin);
      if (!other.empty() && isMark(begin + 1, "=")) return is(other == event);
      if (!other.empty() && (isMark(begin + 1, "<>") || isMark(begin + 1, "!="))) return is(other != event);
    }
    if (size >= 4 && isWord(begin, "TG_OP") &&
        (isWord(begin + 1, "IN") || (isWord(begin + 1, "NOT") && isWord(begin + 2, "IN")))) {
      const bool notIn = isWord(begin + 1, "NOT");
      bool among = false;
      for (std::size_t at = begin + (notIn ? 3 : 2); at < end; ++at) {
        if (tokens_[at].kind == Token::Kind::Text) {
          among = among || text(at) == event;
        } else if (!isMark(at, "(") && !isMark(at, ")") && !isMark(at, ",")) {
          return anyOutcome;
        }
      }
      return is(among != notIn);
    }
    // NEW.X against OLD.X, or the other way round.
    const auto left = fieldAt(begin);
    const auto right = size >= 6 ? fieldAt(end - 3) : std::nullopt;
    if (!left || !right || left->first == right->first || left->second != right->second) return anyOutcome;
    std::string op;
    for (std::size_t at = begin + 3; at < end - 3; ++at) op += (op.empty() ? "" : " ") + tokens_[at].text;
    if (change_.event != 'u') return op == "=" || op == "<>" || op == "!=" ? isNull : anyOutcome;
    if (written(left->second)) return anyOutcome;
    if (op == "=") return isTrue | isNull;
    if (op == "<>" || op == "!=") return isFalse | isNull;
    if (op == "IS DISTINCT FROM") return isFalse;
    if (op == "IS NOT DISTINCT FROM") return isTrue;
    return anyOutcome;
  }

  /// How a statement ends what follows it: it always leaves the code (a return, a raise), and where it leaves it only
  /// under a condition, what follows runs only where that does not hold.
  struct Ends {
    bool always = false;
    std::optional<Guard> otherwise;
  };

  /// Walks statements from `at` until one of `stops` begins one, or the code ends. `live` where the change may reach
  /// them. Returns whether they always leave the code.
  bool list(std::size_t& at, const std::vector<std::string_view>& stops, Guards guards, bool live) {
    bool leaves = false;
    while (at < tokens_.size()) {
      if (std::ranges::any_of(stops, [&](std::string_view stop) { return isWord(at, stop); })) break;
      const std::size_t before = at;
      const Ends ends = statement(at, guards, live);
      if (at == before) ++at;
      if (ends.always) {
        leaves = true;
        live = false;
      } else if (ends.otherwise) {
        live = live && (outcomes(ends.otherwise->begin, ends.otherwise->end) & (isFalse | isNull)) != 0;
        guards.push_back(*ends.otherwise);
      }
    }
    return leaves;
  }

  /// Past the tokens up to the next `;` outside parentheses, and it too.
  std::size_t pastStatement(std::size_t at) const {
    int depth = 0;
    for (; at < tokens_.size(); ++at) {
      if (isMark(at, "(")) ++depth;
      if (isMark(at, ")")) --depth;
      if (depth <= 0 && isMark(at, ";")) return at + 1;
    }
    return at;
  }

  /// The place of the first of `words` outside parentheses from `at` on; the end where none is there.
  std::size_t findWord(std::size_t at, std::initializer_list<std::string_view> words) const {
    int depth = 0;
    for (; at < tokens_.size(); ++at) {
      if (isMark(at, "(")) ++depth;
      if (isMark(at, ")")) --depth;
      if (depth <= 0 && isAnyWord(at, words)) return at;
    }
    return at;
  }

  void refuses(const Guards& guards, bool live, bool certain = true) {
    if (live) refusals_.push_back({guards, certain});
  }

  std::string textOf(std::size_t begin, std::size_t end) const {
    std::string text;
    for (std::size_t at = begin; at < end && at < tokens_.size(); ++at) text += tokens_[at].text + " ";
    return text;
  }

  /// `END` and the word after it that closes `what` ("IF", "LOOP", "CASE", or none for a block), and a `;`.
  void closes(std::size_t& at, std::string_view what) const {
    if (!isWord(at, "END")) return;
    ++at;
    if (!what.empty() && isWord(at, what)) ++at;
    if (isMark(at, ";")) ++at;
  }

  Ends statement(std::size_t& at, const Guards& guards, bool live) {
    if (isMark(at, ";")) {
      ++at;
      return {};
    }
    if (isMark(at, "<<")) {
      while (at < tokens_.size() && !isMark(at, ">>")) ++at;
      ++at;
      return {};
    }
    // The heading of the code and its declarations' first word.
    if (isAnyWord(at, {"AS", "DECLARE"})) {
      ++at;
      return {};
    }
    if (isWord(at, "BEGIN")) {
      ++at;
      const bool leaves = list(at, {"END"}, guards, live);
      closes(at, {});
      return {.always = leaves};
    }
    if (isWord(at, "IF")) return ifStatement(at, guards, live);
    if (isWord(at, "CASE")) {
      // CASE ... WHEN ... THEN ... ELSE ... END CASE: each branch may be the one taken.
      at = findWord(at + 1, {"WHEN"});
      while (isWord(at, "WHEN")) {
        at = findWord(at + 1, {"THEN"}) + 1;
        list(at, {"WHEN", "ELSE", "END"}, guards, live);
      }
      if (isWord(at, "ELSE")) {
        ++at;
        list(at, {"END"}, guards, live);
      }
      closes(at, "CASE");
      return {};
    }
    if (isAnyWord(at, {"LOOP", "WHILE", "FOR", "FOREACH"})) {
      // The heading may call what raises; the body may run or not.
      const std::size_t heading = at;
      at = isWord(at, "LOOP") ? at : findWord(at + 1, {"LOOP", "DO"});
      if (othersRaise_(textOf(heading, at))) refuses(guards, live, false);
      if (isWord(at, "DO")) {
        ++at;
        statement(at, guards, live);
      } else {
        ++at;
        list(at, {"END"}, guards, live);
        closes(at, "LOOP");
      }
      return {};
    }
    if (isWord(at, "RETURN")) {
      const bool next = isAnyWord(at + 1, {"NEXT", "QUERY"});
      at = pastStatement(at);
      return {.always = !next};
    }
    // Firebird's EXIT leaves the code; PostgreSQL's leaves a loop or a block.
    if (isWord(at, "EXIT")) {
      at = pastStatement(at);
      return {.always = !blocksEndIf_};
    }
    if (isWord(at, "RAISE")) {
      const bool message = isAnyWord(at + 1, {"NOTICE", "WARNING", "INFO", "LOG", "DEBUG"});
      at = pastStatement(at);
      if (message) return {};
      refuses(guards, live);
      return {.always = true};
    }
    if (isWord(at, "ASSERT")) {
      // It refuses where its condition does not hold.
      const std::size_t begin = at + 1;
      const std::size_t next = pastStatement(at);
      std::size_t end = begin;
      for (int depth = 0; end < next - 1; ++end) {
        if (isMark(end, "(")) ++depth;
        if (isMark(end, ")")) --depth;
        if (depth == 0 && isMark(end, ",")) break;
      }
      at = next;
      Guards failing = guards;
      failing.push_back({begin, end, false});
      refuses(failing, live && (outcomes(begin, end) & (isFalse | isNull)) != 0);
      return {};
    }
    if (isWord(at, "EXCEPTION")) {
      if (!isWord(at + 1, "WHEN")) {
        // Firebird's: it raises one.
        at = pastStatement(at);
        refuses(guards, live);
        return {.always = true};
      }
      // PostgreSQL's handlers, to the end of the block: each runs only where a statement failed, whatever the rows.
      ++at;
      Guards failed = guards;
      failed.push_back({at, at, true});
      while (isWord(at, "WHEN")) {
        at = findWord(at + 1, {"THEN"}) + 1;
        list(at, {"WHEN", "END"}, failed, live);
      }
      return {};
    }
    if (isWord(at, "WHEN")) {
      // Firebird's handler: WHEN ... DO, and the statement that it runs where one before failed.
      Guards failed = guards;
      failed.push_back({at, at, true});
      at = findWord(at + 1, {"DO"}) + 1;
      statement(at, failed, live);
      return {};
    }
    const std::size_t begin = at;
    at = pastStatement(at);
    if (othersRaise_(textOf(begin, at))) refuses(guards, live, false);
    return {};
  }

  Ends ifStatement(std::size_t& at, const Guards& guards, bool live) {
    Guards otherwise = guards;
    bool mayBeOtherwise = true;
    bool leaves = true;
    bool thenOnly = true;
    std::optional<Guard> first;
    for (bool firstBranch = true;; firstBranch = false) {
      const std::size_t begin = at + 1;
      const std::size_t end = findWord(begin, {"THEN"});
      const Guard guard{begin, end, true};
      if (firstBranch) first = guard;
      const Outcomes may = outcomes(begin, end);
      Guards taken = otherwise;
      taken.push_back(guard);
      at = end + 1;
      const bool enters = live && mayBeOtherwise && (may & isTrue) != 0;
      if (blocksEndIf_) {
        leaves = list(at, {"ELSIF", "ELSEIF", "ELSE", "END"}, taken, enters) && leaves;
      } else {
        const std::size_t before = at;
        leaves = statement(at, taken, enters).always && leaves;
        if (at == before) ++at;
      }
      otherwise.push_back({begin, end, false});
      mayBeOtherwise = mayBeOtherwise && (may & (isFalse | isNull)) != 0;
      if (blocksEndIf_ && isAnyWord(at, {"ELSIF", "ELSEIF"})) {
        thenOnly = false;
        continue;
      }
      break;
    }
    if (isWord(at, "ELSE")) {
      ++at;
      if (blocksEndIf_) {
        leaves = list(at, {"END"}, otherwise, live && mayBeOtherwise) && leaves;
      } else {
        leaves = statement(at, otherwise, live && mayBeOtherwise).always && leaves;
      }
      if (blocksEndIf_) closes(at, "IF");
      return {.always = leaves};
    }
    if (blocksEndIf_) closes(at, "IF");
    // Without ELSE the code goes on past it where no branch was taken; where the only branch leaves the code, what
    // follows runs only where its condition does not hold.
    if (leaves && thenOnly) return {.otherwise = Guard{first->begin, first->end, false}};
    return {};
  }

  std::vector<Token> tokens_;
  const TriggerCode::RowChange& change_;
  std::function<bool(const std::string&)> othersRaise_;
  /// PostgreSQL's IF closes with END IF and holds statements; Firebird's takes one statement or a block.
  bool blocksEndIf_ = false;
  std::vector<Refusal> refusals_;
};

/// Whether the code raises an error of its own anywhere, or runs a text made as it runs.
bool raisesAnywhere(const std::string& code) {
  const std::vector<Token> tokens = tokensOf(code);
  const auto word = [&](std::size_t at, std::string_view text) {
    return at < tokens.size() && tokens[at].kind == Token::Kind::Word && tokens[at].text == text;
  };
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    if (word(at, "ASSERT") || (word(at, "EXCEPTION") && !word(at + 1, "WHEN"))) return true;
    if (word(at, "RAISE") &&
        !std::ranges::any_of(std::array<std::string_view, 5>{"NOTICE", "WARNING", "INFO", "LOG", "DEBUG"},
                             [&](std::string_view level) { return word(at + 1, level); }))
      return true;
  }
  bool made = false;
  forEachTextRunRead(StatementScan(code), [&](const std::optional<std::string>& text) { made = made || !text; });
  return made;
}

}  // namespace

bool TriggerCode::raisesThroughOthers(const std::string& statement, const std::string& whole) const {
  std::set<std::string> read;
  // The statement itself raises nothing: the walk reads its raises.
  bool first = true;
  // Its variables are the whole code's, and what it calls is given them so.
  struct Kept {
    std::pair<const std::string*, const std::string*> outer;
    ~Kept() { statementIn = outer; }
  } const kept{std::exchange(statementIn, {&statement, &whole})};
  return reaches(
      statement,
      [&](const StatementScan& scan) {
        if (std::exchange(first, false)) {
          // Its variables are given their values by the rest of the code.
          bool made = false;
          forEachTextRunRead(
              scan, [&](const std::optional<std::string>& text) { made = made || !text; }, &whole);
          return made;
        }
        std::string code;
        scan.forEachPiece([&](std::string_view piece, bool /*plain*/) { code += piece; });
        return raisesAnywhere(code);
      },
      read);
}

std::optional<TriggerCode::Refusal> TriggerCode::mayRefuse(const std::optional<std::string>& code,
                                                           const RowChange& change) const {
  if (!code) return std::nullopt;
  // Code that runs more ways than one may refuse the rows that any of them refuses.
  std::optional<Refusal> refused;
  for (std::size_t way = 0, ways = waysRun(*code); way < ways; ++way) {
    const WayRun chosen(*code, way);
    std::optional<Refusal> refusal = refusalOfOneWay(*code, change);
    if (!refusal) continue;
    if (refused) {
      refusal->always = refusal->always || refused->always;
      refusal->rows = refusal->rows && refused->rows
                          ? std::optional<std::string>("(" + *refused->rows + ") or (" + *refusal->rows + ")")
                          : std::nullopt;
    }
    refused = std::move(refusal);
  }
  return refused;
}

std::optional<TriggerCode::Refusal> TriggerCode::refusalOfOneWay(const std::string& code,
                                                                 const RowChange& change) const {
  const std::string plain = withPlainTexts(code);
  RefusalWalk walk(tokensOf(plain), change,
                   [this, &plain](const std::string& statement) { return raisesThroughOthers(statement, plain); });
  const std::vector<RefusalWalk::Refusal> refusals = walk.refusals();
  if (refusals.empty()) return std::nullopt;
  const std::vector<Token>& tokens = walk.tokens();
  // A condition written over the row as it is before the change: OLD.X is its column, NEW.X the same where the change
  // leaves it, or the value that the change gives it; the kind of change a constant. None where it reads what the
  // row does not hold (a variable, a routine that may do anything).
  const std::string event = change.event == 'i' ? "'INSERT'" : change.event == 'u' ? "'UPDATE'" : "'DELETE'";
  const auto asRows = [&](std::size_t begin, std::size_t end) -> std::optional<std::string> {
    std::string text;
    const auto add = [&](const std::string& piece) {
      const bool tight =
          piece == "." || piece == ")" || piece == "," || (!text.empty() && (text.back() == '.' || text.back() == '('));
      text += (text.empty() || tight ? "" : " ") + piece;
    };
    for (std::size_t at = begin; at < end; ++at) {
      const Token& token = tokens[at];
      const bool record = token.kind == Token::Kind::Word && (token.text == "NEW" || token.text == "OLD") &&
                          at + 2 < end && tokens[at + 1].kind == Token::Kind::Mark && tokens[at + 1].text == ".";
      if (record) {
        const Token& field = tokens[at + 2];
        const Name column = field.kind == Token::Kind::Quoted
                                ? StringReplace(field.text.substr(1, field.text.size() - 2), "\"\"", "\"")
                                : field.text;
        const bool isNew = token.text == "NEW";
        at += 2;
        // A column that the change adds holds nothing before it.
        const bool added = change.givenAs.contains(UpperCase(column)) && !change.columns.contains(UpperCase(column));
        if ((isNew ? change.event == 'd' : change.event == 'i') || (!isNew && added)) {
          add("null");
        } else if (isNew && change.event == 'i') {
          return std::nullopt;
        } else if (isNew && (change.written.contains("*") || change.written.contains(UpperCase(column)))) {
          const auto given = change.givenAs.find(UpperCase(column));
          if (given == change.givenAs.end()) return std::nullopt;
          add("(" + given->second + ")");
        } else {
          add(field.text);
        }
        continue;
      }
      if (token.kind == Token::Kind::Word) {
        if (token.text == "TG_OP") {
          add(event);
          continue;
        }
        if (token.text == "INSERTING" || token.text == "UPDATING" || token.text == "DELETING") {
          add(token.text.front() == static_cast<char>(std::toupper(change.event)) ? "(1 = 1)" : "(1 = 0)");
          continue;
        }
        const bool called = at + 1 < end && tokens[at + 1].kind == Token::Kind::Mark && tokens[at + 1].text == "(";
        if (change.columns.contains(token.text) || (called && routines_().contains(token.text))) return std::nullopt;
      }
      // A variable of Firebird's code.
      if (token.kind == Token::Kind::Mark && (token.text == ":" || token.text == ":=" || token.text == ";"))
        return std::nullopt;
      add(token.text);
    }
    return text;
  };
  Refusal refusal;
  std::vector<std::string> picked;
  bool asked = true;
  for (const auto& [guards, certain] : refusals) {
    bool always = certain;
    std::vector<std::string> terms;
    for (const RefusalWalk::Guard& guard : guards) {
      if (guard.begin == guard.end) {
        always = false;
        asked = false;
        continue;
      }
      const Outcomes may = walk.outcomes(guard.begin, guard.end);
      always = always && (guard.holds ? may == isTrue : (may & isTrue) == 0);
      const auto term = asRows(guard.begin, guard.end);
      if (!term) asked = false;
      if (term) terms.push_back(guard.holds ? Format("(%s)", *term) : Format("((%s) is not true)", *term));
    }
    refusal.always = refusal.always || always;
    if (terms.empty() || !certain) asked = false;
    picked.push_back(Join(terms, " and "));
  }
  if (asked) refusal.rows = picked.size() == 1 ? picked.front() : "(" + Join(picked, ") or (") + ")";
  return refusal;
}

}  // namespace host
