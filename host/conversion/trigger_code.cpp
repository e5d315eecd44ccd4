#include "conversion/trigger_code.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <utility>

#include "data/statement.h"
#include "host/text.h"

namespace host {

namespace {

/// A text in plain quotes, as the scan reads one, that holds `text`.
std::string plainText(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

/// The code with each text that the scan would misread made a plain one that holds the same: a text between dollar
/// tags, whose quotes may be of anything, and one with escapes (E'...'), whose backslash may stand before a quote. A
/// text that the code runs as a statement is then read for what it writes.
std::string withPlainTexts(std::string_view code) {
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
    const bool escapes = (code[place] == 'E' || code[place] == 'e') && place + 1 < code.size() &&
                         code[place + 1] == '\'' && (place == 0 || !isWordCharacter(code[place - 1]));
    if (escapes) {
      // A backslash stands before the character that it escapes, and two quotes side by side for one.
      std::string text;
      std::size_t end = place + 2;
      while (end < code.size()) {
        if (code[end] == '\\' && end + 1 < code.size()) {
          text += code[end + 1];
          end += 2;
        } else if (code[end] == '\'' && end + 1 < code.size() && code[end + 1] == '\'') {
          text += '\'';
          end += 2;
        } else if (code[end] == '\'') {
          break;
        } else {
          text += code[end++];
        }
      }
      plain += plainText(text);
      place = end + 1;
      continue;
    }
    // Past a text, a name or a comment as it stands, which may hold a dollar or an E.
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

/// Whether the code calls a function of a link to a database, which runs statements on a connection of its own.
bool linksToADatabase(const StatementScan& scan) {
  bool linked = false;
  scan.forEachCalled([&](const std::string& /*qualifier*/, const std::string& name) {
    linked = linked || name == "DBLINK" || name.starts_with("DBLINK_");
  });
  return linked;
}

}  // namespace

TriggerCode::TriggerCode(const Name& table, ReachedQuoted reachedQuoted, std::function<const Routines&()> routines,
                         TriggersOn triggersOn, std::function<const ArgumentsWritten&()> argumentsWritten)
    : table_(UpperCase(table)),
      reachedQuoted_(std::move(reachedQuoted)),
      routines_(std::move(routines)),
      triggersOn_(std::move(triggersOn)),
      argumentsWritten_(std::move(argumentsWritten)) {}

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
  const auto assigned = [&](const std::string& field) {
    assigns = assigns || field.empty() || std::ranges::any_of(columns, [&](const Name& column) {
                return column == "*" || UpperCase(column) == field;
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
        scan.forEachTextRun([&](const std::optional<std::string>& text) { outside = outside || !text; });
        if (outside) return true;
        // What the code holds outside its texts and comments, its blanks made one.
        std::string words = " ";
        scan.forEachPiece([&](std::string_view piece, bool plain) {
          if (!plain) piece = " ";
          for (const char c : piece) {
            const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
            if (!(blank && words.back() == ' '))
              words += blank ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          }
        });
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

bool TriggerCode::writes(const std::string& code, std::set<std::string>& read) const {
  return reaches(
      code,
      [&](const StatementScan& scan) {
        // A text made as it runs may be anything.
        bool writes = false;
        scan.forEachTextRun([&](const std::optional<std::string>& text) { writes = writes || !text; });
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
  const std::string plain = withPlainTexts(code);
  const StatementScan scan(plain);
  if (does(scan)) return true;
  // A text run as a statement is read as code where it is written whole.
  bool reached = false;
  scan.forEachTextRun(
      [&](const std::optional<std::string>& text) { reached = reached || (text && reaches(*text, does, read)); });
  if (reached) return true;
  // What it calls runs as its own code does; each is read once, which also ends a routine that calls itself.
  std::vector<std::string> called;
  scan.forEachCalled([&](const std::string& /*qualifier*/, const std::string& name) { called.push_back(name); });
  if (!called.empty()) {
    const Routines& routines = routines_();
    for (const std::string& name : called) {
      const auto found = routines.find(name);
      if (found == routines.end() || !read.insert("routine " + name).second) continue;
      for (const std::optional<std::string>& routine : found->second) {
        if (!routine || reaches(*routine, does, read)) return true;
      }
    }
  }
  // So does what the triggers of the tables that it writes run.
  std::vector<StatementScan::WrittenTable> others;
  scan.forEachTableWritten([&](const StatementScan::WrittenTable& written) {
    if (!(written.quoted ? reachedQuoted_(written.name) : written.name == table_)) others.push_back(written);
  });
  for (const StatementScan::WrittenTable& other : others) {
    if (!read.insert(std::string(other.quoted ? "table \"" : "table ") + other.name).second) continue;
    for (const std::optional<std::string>& trigger : triggersOn_(other.name, other.quoted)) {
      if (!trigger || reaches(*trigger, does, read)) return true;
    }
  }
  return false;
}

}  // namespace host
