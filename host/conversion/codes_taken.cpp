#include "conversion/codes_taken.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <utility>

#include "conversion/drops.h"
#include "data/catalog.h"
#include "data/statement.h"
#include "host/named_rows.h"
#include "host/text.h"

namespace host {
namespace {

bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

/// Whether `text` begins with `word` as a whole word, in any case.
bool beginsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != word[i]) return false;
  }
  return text.size() == word.size() || !(std::isalnum(static_cast<unsigned char>(text[word.size()])) != 0 ||
                                         text[word.size()] == '_' || text[word.size()] == '$');
}

/// Past the word at the start of `text` and the blanks after it; `text` is left as it is where it does not begin so.
bool skipWord(std::string_view& text, std::string_view word) {
  if (!beginsWithWord(text, word)) return false;
  text = trimmed(text.substr(word.size()));
  return true;
}

/// Where `text` begins with a text in quotes of `quote` (the quote doubled within it), its length with the quotes.
std::optional<std::size_t> quotedLength(std::string_view text, char quote) {
  if (text.empty() || text.front() != quote) return std::nullopt;
  std::size_t past = 0;
  do {
    past = pastQuotedOrComment(text, past);
    if (past == std::string_view::npos) return std::nullopt;
  } while (past < text.size() && text[past] == quote);
  return past;
}

/// A name as a line of the model holds it: in upper case without quotes, within its quotes otherwise. Empty where it
/// is none, or holds what a line cannot carry.
std::string nameOf(std::string_view written) {
  written = trimmed(written);
  if (written.empty()) return {};
  if (written.front() == '"') {
    if (quotedLength(written, '"') != written.size()) return {};
  } else if (!std::ranges::all_of(written, [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
             })) {
    return {};
  }
  if (std::ranges::any_of(written, [](char c) { return blank(c) || c == ','; })) return {};
  return written.front() == '"' ? std::string(written) : UpperCase(std::string(written));
}

/// The part of `text` within the parentheses that it begins with, and what follows them; none where they do not close.
std::optional<std::pair<std::string_view, std::string_view>> withinParentheses(std::string_view text) {
  if (text.empty() || text.front() != '(') return std::nullopt;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'' || text[i] == '"') {
      const auto length = quotedLength(text.substr(i), text[i]);
      if (!length) return std::nullopt;
      i += *length - 1;
    } else if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      return std::pair{text.substr(1, i - 1), text.substr(i + 1)};
    }
  }
  return std::nullopt;
}

/// The pieces of a list, split at its commas outside texts and parentheses.
std::vector<std::string_view> piecesOf(std::string_view list) {
  std::vector<std::string_view> pieces;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == '\'' || list[i] == '"') {
      const auto length = quotedLength(list.substr(i), list[i]);
      if (!length) return {};
      i += *length - 1;
    } else if (list[i] == '(') {
      ++depth;
    } else if (list[i] == ')') {
      --depth;
    } else if (list[i] == ',' && depth == 0) {
      pieces.push_back(trimmed(list.substr(start, i - start)));
      start = i + 1;
    }
  }
  pieces.push_back(trimmed(list.substr(start)));
  return pieces;
}

/// Whether the value is a literal: NULL, a number, a text, or a date, time or moment given by a text.
bool isLiteral(std::string_view value) {
  if (beginsWithWord(value, "NULL")) return value.size() == 4;
  for (const std::string_view type : {"DATE", "TIME", "TIMESTAMP"}) {
    if (std::string_view rest = value; skipWord(rest, type)) return quotedLength(rest, '\'') == rest.size();
  }
  if (value.starts_with('\'')) return quotedLength(value, '\'') == value.size();
  std::string_view number = value;
  if (number.starts_with('-')) number.remove_prefix(1);
  bool digits = false;
  bool point = false;
  for (const char c : number) {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool isText(std::string_view literal) { return literal.starts_with('\''); }

/// The value that a literal writes, as the customer reads it: a text or a date without its quotes.
std::string shownValue(std::string_view literal) {
  if (beginsWithWord(literal, "NULL")) return "null";
  const auto quote = literal.find('\'');
  if (quote == std::string_view::npos) return std::string(literal);
  const std::string text = StringReplace(std::string(literal.substr(quote + 1, literal.size() - quote - 2)), "''", "'");
  return isText(literal) ? "'" + text + "'" : text;
}

bool isNumber(TipoCampo type) {
  return type.type == TFieldType::Smallint || type.type == TFieldType::Integer || type.type == TFieldType::Bigint ||
         type.type == TFieldType::Numeric || type.type == TFieldType::Double;
}

/// The literal compared with a column of any type: a number in quotes, which either server reads as the column's
/// type, where a bare number would not compare with a text. A column known to hold numbers takes it bare, as a
/// statement that a stop gives the customer reads best.
std::string comparable(const std::string& literal, std::optional<TipoCampo> column = std::nullopt) {
  if (isText(literal) || std::isalpha(static_cast<unsigned char>(literal.front())) != 0) return literal;
  return column && isNumber(*column) ? literal : "'" + literal + "'";
}

/// Whether a long text holds what the literal writes.
bool sameText(const Variant& value, const std::string& literal) {
  if (beginsWithWord(literal, "NULL")) return value.IsNull();
  return !value.IsNull() && isText(literal) && "'" + value.AsString() + "'" == shownValue(literal);
}

/// Whether a text column holds exactly what the literal writes there; in one of a fixed width, which the server pads
/// with blanks, the blanks at the end of either are not compared.
bool sameTextAs(const Variant& value, const std::string& literal, bool fixedWidth) {
  if (beginsWithWord(literal, "NULL") || value.IsNull()) return value.IsNull() && beginsWithWord(literal, "NULL");
  std::string held = value.AsString();
  std::string written = shownValue(literal);
  if (isText(literal)) written = written.substr(1, written.size() - 2);
  if (fixedWidth) {
    held.erase(held.find_last_not_of(' ') + 1);
    written.erase(written.find_last_not_of(' ') + 1);
  }
  return held == written;
}

/// Whether a select that found nothing as the release looked finds a row now, each asked once. One that this server
/// does not take finds nothing.
bool findsRowsNow(TnSQLConnection& connection, const std::string& select, std::map<std::string, bool>& known) {
  const auto [found, inserted] = known.try_emplace(select, false);
  if (inserted) {
    try {
      found->second = !drops::asked(connection, select).IsEmpty();
    } catch (const std::exception&) {
      found->second = false;
    }
  }
  return found->second;
}

}  // namespace

std::vector<std::string> literalsOf(std::string_view list) {
  std::vector<std::string> values;
  for (const std::string_view piece : piecesOf(list))
    values.emplace_back(isLiteral(piece) ? std::string(piece) : std::string());
  return values;
}

std::optional<LiteralRow> literalInsert(std::string_view sql) {
  std::string_view statement = trimmed(sql);
  while (statement.ends_with(';')) statement = trimmed(statement.substr(0, statement.size() - 1));
  const std::vector<LeadingWord> words = StatementScan(statement).leadingWords(3);
  if (words.size() != 3 || words[0].begin != 0 || words[0].word != "INSERT" || words[1].word != "INTO" ||
      !trimmed(statement.substr(words[0].end, words[1].begin - words[0].end)).empty() ||
      !trimmed(statement.substr(words[1].end, words[2].begin - words[1].end)).empty())
    return std::nullopt;
  LiteralRow row{nameOf(statement.substr(words[2].begin, words[2].end - words[2].begin)), {}, {}};
  if (row.table.empty()) return std::nullopt;
  std::string_view rest = trimmed(statement.substr(words[2].end));
  const auto columns = withinParentheses(rest);
  if (!columns) return std::nullopt;
  rest = trimmed(columns->second);
  if (!skipWord(rest, "VALUES")) return std::nullopt;
  const auto values = withinParentheses(rest);
  if (!values || !trimmed(values->second).empty()) return std::nullopt;
  for (const std::string_view column : piecesOf(columns->first)) {
    row.columns.push_back(nameOf(column));
    if (row.columns.back().empty()) return std::nullopt;
  }
  row.values = literalsOf(values->first);
  if (row.values.size() != row.columns.size()) return std::nullopt;
  return row;
}

std::string rowLine(const Names& key, const Names& emptyBefore, const LiteralRow& row) {
  const auto carried = [](const std::string& value) {
    return !value.empty() && value.find_first_of("\t\n\r") == std::string::npos;
  };
  Names columns;
  std::vector<std::string> values;
  for (const Name& field : key) {
    const auto at = std::ranges::find(row.columns, field);
    if (at == row.columns.end()) return {};
    const std::string& value = row.values[at - row.columns.begin()];
    if (!carried(value) || beginsWithWord(value, "NULL")) return {};
    columns.push_back(field);
    values.push_back(value);
  }
  if (key.empty()) return {};
  for (std::size_t i = 0; i < row.columns.size(); ++i) {
    if (contains(key, row.columns[i]) || !carried(row.values[i])) continue;
    columns.push_back(row.columns[i]);
    values.push_back(row.values[i]);
  }
  return Format("%d %s %s %s", static_cast<int>(key.size()), Join(columns, ","),
                emptyBefore.empty() ? std::string("-") : Join(emptyBefore, ","), Join(values, ", "));
}

namespace {

/// A row of the database under the key of one that the running release inserts, which holds other values than the
/// release writes there.
struct RowUnderACode {
  Name table;
  std::string reached;                ///< The table as a statement reaches it.
  std::vector<std::string> key;       ///< "CODIGO = 12", as a condition.
  std::vector<std::string> shownKey;  ///< "CODIGO = 12", as the customer reads it.
  /// Each column that differs, with what the row holds there and what the release writes, as the customer reads
  /// them.
  std::vector<ValueChanged> differ;
  std::vector<std::string> sets;  ///< "DESCR = 'y'", the release's values.
  /// The release's value of each column in `sets`, as the statement writes it.
  std::map<Name, std::string> written;
};

/// The question of the row under the key of `row`, and what it takes to read its answer.
struct QuestionUnderTheKey {
  RowUnderACode under;
  std::string select;
  /// The select's list with no values of the row in it: questions alike in it are asked together.
  std::string shape;
  /// The columns that the release writes beside the key, as the customer's table has them.
  std::vector<std::size_t> compared;
  std::set<std::size_t> longTexts;
  std::set<std::size_t> fixedWidth;
  /// The columns that the insert names not, each as the table has it.
  std::vector<std::pair<std::size_t, Column>> unnamed;
};

/// The question of `underTheKey`; none where no column is compared.
std::optional<QuestionUnderTheKey> questionUnderTheKey(TnSQLConnection& connection, const drops::RowInserted& row,
                                                       const std::vector<Column>& columns, const std::set<Name>& left,
                                                       bool exactly, const Names& leftNull) {
  const Dialect& dialect = connection.Dialect();
  QuestionUnderTheKey question{
      {row.table, dialect.reachable(connection, row.table), {}, {}, {}, {}}, {}, {}, {}, {}, {}, {}};
  RowUnderACode& under = question.under;
  std::vector<std::string> asked;
  std::vector<std::string> shape;
  for (std::size_t i = 0; i < row.columns.size(); ++i) {
    const auto held = findNamed(columns, row.columns[i]);
    if (!held) continue;
    const std::string column = dialect.reachable(connection, row.table, row.columns[i]);
    if (i < row.keyColumns) {
      under.key.push_back(Format("%s = %s", column, comparable(row.values[i], held->type)));
      under.shownKey.push_back(Format("%s = %s", row.columns[i], shownValue(row.values[i])));
      continue;
    }
    if (left.contains(row.columns[i])) continue;
    question.compared.push_back(i);
    // A long text is compared here: a server may not compare it with a literal.
    const TFieldType type = held->type.type;
    if (type == TFieldType::Char) question.fixedWidth.insert(i);
    if (type == TFieldType::Blob || type == TFieldType::Clob || (exactly && host::isText(held->type))) {
      question.longTexts.insert(i);
      asked.push_back(Format("%s as V%d", column, static_cast<int>(i)));
      shape.push_back(asked.back());
      continue;
    }
    const std::string same = beginsWithWord(row.values[i], "NULL")
                                 ? column + " is null"
                                 : Format("%s = %s", column, comparable(row.values[i], held->type));
    asked.push_back(Format("%s as V%d, case when %s then 0 else 1 end as D%1:d", column, static_cast<int>(i), same));
    shape.push_back(Format("%s as V%d, D%1:d", column, static_cast<int>(i)));
  }
  if (question.compared.empty() && !exactly) return std::nullopt;
  for (std::size_t i = 0; i < leftNull.size(); ++i) {
    const auto held = findNamed(columns, leftNull[i]);
    if (!held || std::ranges::any_of(row.columns, [&](const Name& named) { return SameText(named, held->name); }))
      continue;
    asked.push_back(Format("%s as N%d", dialect.reachable(connection, row.table, held->name),
                           static_cast<int>(question.unnamed.size())));
    shape.push_back(asked.back());
    question.unnamed.emplace_back(question.unnamed.size(), *held);
  }
  if (asked.empty()) asked.emplace_back("1 as ONE");
  question.select = Format("select %s from %s where %s", Join(asked, ", "), under.reached, Join(under.key, " and "));
  question.shape = under.reached + " " + Join(shape, ", ");
  return question;
}

/// The rows that questions under keys find, read ahead many in one question. By each select, its first row or none.
class ReadUnderTheKeys {
 public:
  /// Reads the answers of the questions, those alike together (as one question, a few dozen at a time). Inside a
  /// transaction nothing is read ahead: on PostgreSQL a question that fails there would spoil it for the rest. A
  /// question that the server does not take leaves those asked with it to be asked alone.
  void readAhead(TnSQLConnection& connection, const std::vector<QuestionUnderTheKey>& questions) {
    if (connection.InTransaction()) return;
    std::map<std::string, std::vector<const QuestionUnderTheKey*>> alike;
    for (const QuestionUnderTheKey& question : questions) {
      if (!rows_.contains(question.select)) alike[question.shape].push_back(&question);
    }
    constexpr std::size_t together = 50;
    for (const auto& [shape, group] : alike) {
      for (std::size_t first = 0; first + 1 < group.size(); first += together) {
        const std::size_t end = std::min(group.size(), first + together);
        std::vector<std::string> selects;
        for (std::size_t place = first; place < end; ++place)
          selects.push_back(Format("select %d as DBMIG_R, %s", static_cast<std::int64_t>(place - first),
                                   group[place]->select.substr(std::string_view("select ").size())));
        try {
          std::map<std::int64_t, Registro> found;
          for (const Registro& row : drops::asked(connection, Join(selects, " union all ")))
            found.try_emplace(row["DBMIG_R"].AsInteger(), row);
          for (std::size_t place = first; place < end; ++place) {
            const auto one = found.find(static_cast<std::int64_t>(place - first));
            rows_.emplace(group[place]->select,
                          one == found.end() ? std::nullopt : std::optional<Registro>(one->second));
          }
        } catch (const std::exception&) {
          // Each is asked alone when it is needed, and fails there as it would have.
        }
      }
    }
  }

  /// What the select found, where it was read ahead.
  std::optional<std::optional<Registro>> found(const std::string& select) const {
    const auto known = rows_.find(select);
    if (known == rows_.end()) return std::nullopt;
    return known->second;
  }

 private:
  std::map<std::string, std::optional<Registro>> rows_;
};

/// The row under the key of `row` now, with each column that the release writes beside the key, but those `left`,
/// whose value differs there; none where no row is under the key or no column is compared. `exactly`: a row with
/// only its key is asked too, and a text differs also where the server would take it for the same (in another case
/// under a collation that ignores it, or with blanks after it that a comparison pads); each of `leftNull` that holds a
/// value there differs too. What `ahead` read is taken from there.
std::optional<RowUnderACode> underTheKey(TnSQLConnection& connection, const drops::RowInserted& row,
                                         const std::vector<Column>& columns, const std::set<Name>& left,
                                         bool exactly = false, const Names& leftNull = {},
                                         const ReadUnderTheKeys* ahead = nullptr) {
  const Dialect& dialect = connection.Dialect();
  std::optional<QuestionUnderTheKey> question = questionUnderTheKey(connection, row, columns, left, exactly, leftNull);
  if (!question) return std::nullopt;
  std::optional<std::optional<Registro>> read = ahead != nullptr ? ahead->found(question->select) : std::nullopt;
  if (!read) {
    const auto there = drops::asked(connection, question->select);
    read.emplace(there.IsEmpty() ? std::nullopt : std::optional<Registro>(there.First()));
  }
  if (!*read) return std::nullopt;
  const Registro& theirs = **read;
  RowUnderACode& under = question->under;
  for (const std::size_t i : question->compared) {
    const Variant& value = theirs[Format("V%d", static_cast<int>(i))];
    const bool same =
        exactly ? sameTextAs(value, row.values[i], question->fixedWidth.contains(i)) : sameText(value, row.values[i]);
    if (question->longTexts.contains(i) ? same : theirs[Format("D%d", static_cast<int>(i))].AsInteger() == 0) continue;
    const std::string held =
        value.IsNull() ? "null" : (isText(row.values[i]) ? "'" + value.AsString() + "'" : value.AsString());
    const std::string releases = shownValue(row.values[i]);
    // Where the two differ past what a cut shows, both are shown whole.
    const bool cut = Cortado(held) != Cortado(releases);
    under.differ.push_back({row.columns[i], cut ? Cortado(held) : held, cut ? Cortado(releases) : releases});
    under.sets.push_back(Format("%s = %s", dialect.reachable(connection, row.table, row.columns[i]), row.values[i]));
    under.written.emplace(row.columns[i], row.values[i]);
  }
  for (const auto& [place, column] : question->unnamed) {
    const Variant& value = theirs[Format("N%d", static_cast<int>(place))];
    if (value.IsNull()) continue;
    const std::string held = host::isText(column.type) ? "'" + value.AsString() + "'" : value.AsString();
    under.differ.push_back({column.name, Cortado(held), "null", /*leftOut=*/true});
  }
  return std::move(question->under);
}

/// Each such row of the database now. On a run that goes on with one cut off (`firstRun` false) the row may be the
/// release's own, which it may change itself after: those under the keys in `own`, by table, are passed over; without
/// them, the columns that the release changed in the row after it inserted it are not compared, and a table whose
/// updates are not told is passed over.
std::vector<RowUnderACode> rowsUnderTheReleasesCodes(
    TnSQLConnection& connection, bool firstRun,
    const std::optional<std::set<std::pair<Name, std::string>>>& own = std::nullopt) {
  std::vector<RowUnderACode> found;
  const std::vector<drops::RowInserted> rows = drops::rowsInsertedByRunning();
  if (rows.empty()) return found;
  const Catalog catalog(connection);
  const Dialect& dialect = connection.Dialect();
  std::map<Name, bool> holdsRows;
  std::map<std::string, bool> findsRows;
  const std::map<Name, std::string> changed = drops::rowsChangedByRunning();
  // The catalogue is asked once a table: a release may insert many rows into one. None where the table is not there.
  std::map<Name, std::optional<std::vector<Column>>> columnsOf;
  const auto anyRowOf = [&](const Name& table) {
    return dialect.limitRows(Format("select 1 as ONE from %s", dialect.reachable(connection, table)), "1");
  };
  // Whether the row is asked at all, whatever the database holds; the columns of its table with it.
  const bool unnoted = !firstRun && !own;
  const auto askable = [&](const drops::RowInserted& row) -> const std::vector<Column>* {
    if (own &&
        own->contains({row.table, keyText(Names(row.columns.begin(),
                                                row.columns.begin() + static_cast<std::ptrdiff_t>(row.keyColumns)),
                                          row.columns, row.values)}))
      return nullptr;
    auto [catalogued, first] = columnsOf.try_emplace(row.table);
    if (first && catalog.exists(ObjectKind::Table, row.table)) catalogued->second = catalog.columns(row.table);
    if (!catalogued->second || row.askedByTheRelease) return nullptr;
    if (dealsWithTheRowsItMeets(changed, row.table)) return nullptr;
    // Without them, only what the release's own later statements changed in its row, as the model found the row at
    // the release's end, is not compared: a customer's values in a column that the release updates in other rows
    // are told.
    if (unnoted && drops::updatedByRunning(row.table).contains("*")) return nullptr;
    const std::vector<Column>& columns = *catalogued->second;
    const auto has = [&](const Name& column) { return findNamed(columns, column).has_value(); };
    const Names keyColumns(row.columns.begin(), row.columns.begin() + static_cast<std::ptrdiff_t>(row.keyColumns));
    if (!std::ranges::all_of(keyColumns, has)) return nullptr;
    return &columns;
  };
  // A release may insert hundreds of rows: what the rows are asked is read ahead, many questions in one, outside a
  // transaction, and the rows are then gone through one by one as before.
  ReadUnderTheKeys ahead;
  if (!connection.InTransaction()) {
    std::vector<std::string> guards;
    std::set<std::string> guarded;
    std::map<std::string, Name> tableOfAnyRow;
    std::vector<QuestionUnderTheKey> questions;
    for (const drops::RowInserted& row : rows) {
      const std::vector<Column>* columns = askable(row);
      if (columns == nullptr) continue;
      for (const Name& table : row.emptyBefore) {
        if (holdsRows.contains(table) || !catalog.exists(ObjectKind::Table, table)) continue;
        const std::string select = anyRowOf(table);
        if (guarded.insert(select).second) guards.push_back(select);
        tableOfAnyRow.emplace(select, table);
      }
      for (const std::string& select : row.foundNothing) {
        if (guarded.insert(select).second) guards.push_back(select);
      }
      if (auto question = questionUnderTheKey(connection, row, *columns,
                                              unnoted ? row.changedByTheRelease : std::set<Name>{}, false, {}))
        questions.push_back(std::move(*question));
    }
    for (const auto& [select, finds] : drops::foundAtOnce(connection, guards)) {
      if (const auto table = tableOfAnyRow.find(select); table != tableOfAnyRow.end()) {
        holdsRows.emplace(table->second, finds);
      } else {
        findsRows.emplace(select, finds);
      }
    }
    ahead.readAhead(connection, questions);
  }
  for (std::size_t place = 0; place < rows.size(); ++place) {
    const drops::RowInserted& row = rows[place];
    const std::vector<Column>* catalogued = askable(row);
    if (catalogued == nullptr) continue;
    const std::vector<Column>& columns = *catalogued;
    // Where a table that the release finds empty before holds rows, it may insert nothing.
    if (std::ranges::any_of(row.emptyBefore, [&](const Name& table) {
          const auto [known, inserted] = holdsRows.try_emplace(table, false);
          if (inserted && catalog.exists(ObjectKind::Table, table)) {
            known->second = !drops::asked(connection, anyRowOf(table)).IsEmpty();
          }
          return known->second;
        }))
      continue;
    // Nor where a select that found nothing as the release looked finds a row now: each is asked once. One that this
    // server does not take asks nothing, and the row is asked.
    if (std::ranges::any_of(row.foundNothing,
                            [&](const std::string& select) { return findsRowsNow(connection, select, findsRows); }))
      continue;
    // A row that holds what the release writes is taken for the application's.
    if (auto under = underTheKey(connection, row, columns, unnoted ? row.changedByTheRelease : std::set<Name>{}, false,
                                 {}, &ahead);
        under && !under->differ.empty())
      found.push_back(std::move(*under));
  }
  return found;
}

/// Each row as `text` tells it, given the table, the key, the columns that differ (each as `difference` tells it, given
/// the column, its value there and the release's), the table as a statement reaches it, the release's values and the
/// key as a condition.
std::vector<std::string> toldOf(const std::vector<RowUnderACode>& rows, const char* difference, const char* text) {
  std::vector<std::string> told;
  for (const RowUnderACode& row : rows) {
    std::vector<std::string> differ;
    for (const ValueChanged& value : row.differ)
      differ.push_back(Format(difference, value.column, value.held, value.written));
    told.push_back(Format(text, row.table, Join(row.shownKey, ", "), Join(differ, "; "), row.reached,
                          Join(row.sets, ", "), Join(row.key, " and ")));
  }
  return told;
}

/// Whether the database takes the application's values for the row as it is now: each foreign key over a column that
/// they set finds its parent row, or is left null. A parent that only the release inserts is not there yet.
bool valuesTakenNow(TnSQLConnection& connection, const RowUnderACode& row) {
  const Dialect& dialect = connection.Dialect();
  for (const Key& key : Catalog(connection).keys(row.table)) {
    if (key.kind != Key::Kind::Foreign || key.fields.size() != key.refFields.size() ||
        std::ranges::none_of(key.fields, [&](const Name& field) { return row.written.contains(field); }))
      continue;
    std::vector<std::string> nulls;
    std::vector<std::string> matches;
    for (std::size_t i = 0; i < key.fields.size(); ++i) {
      const auto value = row.written.find(key.fields[i]);
      const std::string taken =
          value != row.written.end() ? value->second : "T." + dialect.reachable(connection, row.table, key.fields[i]);
      nulls.push_back(taken + " is null");
      matches.push_back(Format("P.%s = %s", dialect.reachable(connection, key.refTable, key.refFields[i]), taken));
    }
    const std::string select =
        Format("select 1 as ONE from %s T where %s and (%s or exists (select 1 from %s P where %s))", row.reached,
               Join(row.key, " and "), Join(nulls, " or "), dialect.reachable(connection, key.refTable),
               Join(matches, " and "));
    try {
      if (drops::asked(connection, select).IsEmpty()) return false;
    } catch (const EDatabaseError&) {
      // A key that cannot be asked so is left to the server, as the customer's update meets it.
    }
  }
  return true;
}

}  // namespace

bool dealsWithTheRowsItMeets(const std::map<Name, std::string>& changed, const Name& table) {
  const auto how = changed.find(table);
  return how != changed.end() && how->second.find_first_of("*wat") != std::string::npos;
}

void codesTakenByTheCustomer(TnSQLConnection& connection, bool firstRun, std::vector<std::string>& stops) {
  if (!firstRun) return;
  const std::string taken =
      "%s (%s) is a row of the customer's, under a code that this release gives a row of its own: it would take the "
      "customer's row for its own and hang its rows under it (%s). Give the customer's row another code";
  // The application's values are offered only where the database takes them now: a parent row that the release
  // inserts itself is not there before it.
  const std::string offered = taken + ", or give it the application's values (update %s set %s where %s)";
  const std::string alone = taken + " (the application's values there refer to a row that only the release adds)";
  for (RowUnderACode& row : rowsUnderTheReleasesCodes(connection, firstRun)) {
    const std::string& text = valuesTakenNow(connection, row) ? offered : alone;
    for (std::string& stop : toldOf({std::move(row)}, "%s %s there, %s in the release's", text.c_str()))
      stops.push_back(std::move(stop));
  }
}

std::vector<std::string> codesTakenSinceACutOffRun(
    TnSQLConnection& connection, const std::optional<std::set<std::pair<Name, std::string>>>& inserted) {
  return toldOf(rowsUnderTheReleasesCodes(connection, /*firstRun=*/false, inserted), "%s %s nela, %s na do aplicativo",
                "%s (%s): esta versão inclui uma linha do aplicativo sob esse código, e lá está uma com outros valores "
                "(%s), que fica como está: é do cliente, incluída depois da execução interrompida, ou a do aplicativo "
                "alterada desde então. Se for do cliente, copie-a para outro código e dê a esta os valores do "
                "aplicativo (update %s set %s where %s).");
}

Names columnsChangedSinceInserted(TnSQLConnection& connection, const drops::RowInserted& row) {
  Names changed;
  const Catalog catalog(connection);
  if (!catalog.exists(ObjectKind::Table, row.table)) return changed;
  if (const auto under = underTheKey(connection, row, catalog.columns(row.table), {})) {
    for (const auto& difference : under->differ) changed.push_back(difference.column);
  }
  return changed;
}

std::optional<std::vector<ValueChanged>> valuesChangedUnderTheKey(TnSQLConnection& connection,
                                                                  const drops::RowInserted& row,
                                                                  const std::vector<Column>& columns,
                                                                  const Names& leftNull) {
  auto under = underTheKey(connection, row, columns, {}, /*exactly=*/true, leftNull);
  if (!under) return std::nullopt;
  return std::move(under->differ);
}

std::optional<std::string> keyOfARowHoldingItsValues(TnSQLConnection& connection, const drops::RowInserted& row,
                                                     const std::vector<Column>& columns,
                                                     const std::set<std::string>& passedOver) {
  const Dialect& dialect = connection.Dialect();
  std::vector<std::string> key;
  std::vector<std::string> same;
  std::vector<Column> keyColumns;
  bool valued = false;
  for (std::size_t i = 0; i < row.columns.size() && i < row.values.size(); ++i) {
    const auto held = findNamed(columns, row.columns[i]);
    if (!held) return std::nullopt;
    const std::string column = dialect.reachable(connection, row.table, row.columns[i]);
    if (i < row.keyColumns) {
      key.push_back(Format("%s as K%d", column, static_cast<int>(i)));
      keyColumns.push_back(*held);
      continue;
    }
    // A long text is not compared by the server, and a value that is no literal cannot be.
    if (row.values[i].empty() || held->type.type == TFieldType::Blob || held->type.type == TFieldType::Clob) continue;
    if (beginsWithWord(row.values[i], "NULL")) {
      same.push_back(column + " is null");
    } else {
      same.push_back(Format("%s = %s", column, comparable(row.values[i], held->type)));
      valued = true;
    }
  }
  if (key.empty() || !valued) return std::nullopt;
  for (const Registro& found :
       drops::asked(connection, dialect.limitRows(Format("select %s from %s where %s", Join(key, ", "),
                                                         dialect.reachable(connection, row.table), Join(same, " and ")),
                                                  std::to_string(passedOver.size() + 1)))) {
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < keyColumns.size(); ++i) {
      const Variant& value = found[Format("K%d", static_cast<int>(i))];
      shown.push_back(Format("%s = %s", row.columns[i],
                             value.IsNull()                     ? std::string("null")
                             : host::isText(keyColumns[i].type) ? "'" + value.AsString() + "'"
                                                                : value.AsString()));
    }
    if (std::string text = Join(shown, ", "); !passedOver.contains(text)) return text;
  }
  return std::nullopt;
}

std::string shownKeyOf(const drops::RowInserted& row) {
  std::vector<std::string> key;
  for (std::size_t i = 0; i < row.keyColumns && i < row.columns.size(); ++i)
    key.push_back(Format("%s = %s", row.columns[i], shownValue(row.values[i])));
  return Join(key, ", ");
}

std::string keyText(const Names& key, const Names& columns, const std::vector<std::string>& values) {
  std::vector<std::string> shown;
  for (const Name& field : key) {
    const auto at = std::ranges::find(columns, field);
    if (at == columns.end()) return {};
    shown.push_back(shownValue(values[static_cast<std::size_t>(at - columns.begin())]));
  }
  return Join(shown, ", ");
}

InsertsOfTheRelease::InsertsOfTheRelease() {
  const std::vector<drops::RowInserted> rows = drops::rowsInsertedByRunning();
  for (std::size_t place = 0; place < rows.size(); ++place) {
    const drops::RowInserted& row = rows[place];
    const Names key(row.columns.begin(), row.columns.begin() + static_cast<std::ptrdiff_t>(row.keyColumns));
    std::vector<Keyed>& keyed = byTable_[row.table];
    auto same = std::ranges::find(keyed, key, &Keyed::key);
    if (same == keyed.end()) same = keyed.insert(keyed.end(), Keyed{key, {}});
    same->places.emplace(keyText(key, row.columns, row.values), place);
  }
}

std::optional<InsertsOfTheRelease::Inserted> InsertsOfTheRelease::placeOf(std::string_view sql) const {
  if (byTable_.empty()) return std::nullopt;
  const std::vector<LeadingWord> words = StatementScan(sql).leadingWords(3);
  if (words.size() != 3 || words[0].word != "INSERT" || words[1].word != "INTO") return std::nullopt;
  const auto keyed = byTable_.find(UpperCase(std::string(sql.substr(words[2].begin, words[2].end - words[2].begin))));
  if (keyed == byTable_.end()) return std::nullopt;
  const std::optional<LiteralRow> row = literalInsert(sql);
  if (!row) return std::nullopt;
  for (const Keyed& one : keyed->second) {
    const std::string text = keyText(one.key, row->columns, row->values);
    if (text.empty()) continue;
    if (const auto found = one.places.find(text); found != one.places.end())
      return Inserted{row->table, found->second, text};
  }
  return std::nullopt;
}

RowsLeftOut::RowsLeftOut(TnSQLConnection& connection, bool firstRun) {
  if (!firstRun) return;
  const Catalog catalog(connection);
  const Dialect& dialect = connection.Dialect();
  std::map<std::string, bool> findsRows;
  std::map<Name, std::optional<std::vector<Column>>> columnsOf;
  const std::vector<drops::RowInserted> rows = drops::rowsInsertedByRunning();
  // Outside a transaction the looks are asked many in one question, where a failure spoils nothing.
  const bool together = !connection.InTransaction();
  if (together) {
    std::vector<std::string> looks;
    std::set<std::string> added;
    for (const drops::RowInserted& row : rows) {
      for (const std::string& select : row.foundNothing) {
        if (added.insert(select).second) looks.push_back(select);
      }
    }
    findsRows = drops::foundAtOnce(connection, looks);
  }
  // Whether a row is there already under each candidate's key.
  std::vector<std::size_t> keyed;
  for (const drops::RowInserted& row : rows) {
    const auto look = std::ranges::find_if(
        row.foundNothing, [&](const std::string& select) { return findsRowsNow(connection, select, findsRows); });
    if (look == row.foundNothing.end()) continue;
    std::vector<std::string> key;
    for (std::size_t i = 0; i < row.keyColumns; ++i)
      key.push_back(
          Format("%s = %s", dialect.reachable(connection, row.table, row.columns[i]), comparable(row.values[i])));
    if (key.empty()) continue;
    Candidate candidate{
        *look, row.table,
        Format("select 1 as ONE from %s where %s", dialect.reachable(connection, row.table), Join(key, " and ")),
        false};
    // A row there already under its key is the customer's, which stands in for the application's.
    auto [catalogued, first] = columnsOf.try_emplace(row.table);
    if (first && catalog.exists(ObjectKind::Table, row.table)) catalogued->second = catalog.columns(row.table);
    if (catalogued->second) keyed.push_back(candidates_.size());
    candidates_.push_back(std::move(candidate));
  }
  std::vector<std::string> asked;
  for (const std::size_t place : keyed) asked.push_back(candidates_[place].asked);
  const std::map<std::string, bool> there =
      together ? drops::foundAtOnce(connection, asked) : std::map<std::string, bool>{};
  for (const std::size_t place : keyed) {
    Candidate& candidate = candidates_[place];
    if (const auto known = there.find(candidate.asked); known != there.end()) {
      candidate.thereBefore = known->second;
      continue;
    }
    try {
      candidate.thereBefore = !drops::asked(connection, candidate.asked).IsEmpty();
    } catch (const std::exception&) {
      // A column of the key that the release adds: no row is under it yet.
    }
  }
}

std::vector<std::string> RowsLeftOut::notices(TnSQLConnection& connection) const {
  // By the look that found the customer's rows, the release's rows that were not added, counted by table in the
  // order the release inserts them.
  std::map<std::string, std::vector<std::pair<Name, int>>> left;
  for (const Candidate& candidate : candidates_) {
    if (!candidate.thereBefore) {
      try {
        if (!drops::asked(connection, candidate.asked).IsEmpty()) continue;
      } catch (const std::exception&) {
        continue;
      }
    }
    auto& counts = left[candidate.look];
    const auto counted = std::ranges::find(counts, candidate.table, &std::pair<Name, int>::first);
    if (counted == counts.end()) {
      counts.emplace_back(candidate.table, 1);
    } else {
      ++counted->second;
    }
  }
  std::vector<std::string> told;
  const Dialect& dialect = connection.Dialect();
  // The looks are of one column of one table, under a condition or none, for one row.
  static const std::regex lookOfOne(
      R"(^\s*select\s+(\w+)\s+as\s+VALOR\s+from\s+(\w+)(\s+where\s+([\s\S]*?))?\s+fetch\s+first\s+1\s+rows\s+only\s*$)",
      std::regex::icase);
  for (const auto& [look, counts] : left) {
    std::smatch parts;
    if (!std::regex_match(look, parts, lookOfOne)) continue;
    const Name column = UpperCase(parts[1].str());
    const Name table = UpperCase(parts[2].str());
    const bool whole = !parts[3].matched;
    std::vector<std::string> found;
    constexpr std::size_t shown = 10;
    const std::string rows =
        Format("select %s as VALOR from %s%s order by 1", dialect.reachable(connection, table, column),
               dialect.reachable(connection, table), whole ? "" : " where " + parts[4].str());
    try {
      for (const Registro& value : drops::asked(connection, dialect.limitRows(rows, std::to_string(shown + 1))))
        found.push_back(value["VALOR"].IsNull() ? "null" : Cortado(value["VALOR"].AsString()));
    } catch (const std::exception&) {
      continue;
    }
    if (found.empty()) continue;
    if (found.size() > shown) found.back() = "...";
    std::vector<std::string> counted;
    for (const auto& [into, count] : counts) counted.push_back(Format("%d linha(s) em %s", count, into));
    told.push_back(Format(
        "%s: esta versão inclui linhas do aplicativo só onde não encontra nenhuma em %s%s, e lá estão as do cliente "
        "(%s %s): não foram incluídas %s. Confira se as do cliente bastam; se não, cadastre as que faltam.",
        table, table, whole ? "" : " como a que procura", column, Join(found, ", "), Join(counted, ", ")));
  }
  return told;
}

}  // namespace host
