#include "conversion/dotted_branches.h"

#include <cctype>
#include <map>
#include <regex>
#include <set>

#include "conversion/drops.h"
#include "data/catalog.h"
#include "data/statement.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "host/text.h"

namespace host {
namespace {

/// A condition of the statement on the head of a branch, `COLUMN like 'HEAD%'`, where it begins and ends.
struct BranchPick {
  std::string column;  ///< As the statement writes it, with its qualifier.
  std::string head;
  std::size_t begin;
  std::size_t end;
};

std::vector<BranchPick> branchPicks(const std::string& sql) {
  static const std::regex pick(R"(((?:[A-Za-z_]\w*\.)?[A-Za-z_]\w*)\s+like\s+'(\d+(?:\.\d+)+)%')", std::regex::icase);
  std::vector<BranchPick> picks;
  for (auto at = std::sregex_iterator(sql.begin(), sql.end(), pick); at != std::sregex_iterator(); ++at) {
    const std::smatch& found = *at;
    picks.push_back({found[1].str(), found[2].str(), static_cast<std::size_t>(found.position(0)),
                     static_cast<std::size_t>(found.position(0) + found.length(0))});
  }
  return picks;
}

/// The words of the statement outside its texts, names in quotes, comments and parentheses, in upper case, each with
/// where it begins and ends.
std::vector<LeadingWord> outerWords(std::string_view sql) {
  std::vector<LeadingWord> words;
  int depth = 0;
  for (std::size_t i = 0; i < sql.size();) {
    if (const std::size_t past = pastQuotedOrComment(sql, i); past != i) {
      if (past == std::string_view::npos) break;
      i = past;
      continue;
    }
    const char c = sql[i];
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (std::isalpha(static_cast<unsigned char>(c)) == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) != 0 || sql[end] == '_' ||
                                sql[end] == '$' || sql[end] == '.'))
      ++end;
    if (depth == 0) words.push_back({UpperCase(std::string(sql.substr(i, end - i))), i, end});
    i = end;
  }
  return words;
}

/// The table whose rows the statement changes or reads them from, as written with its alias ("EVENTOHISTORICO H"),
/// and the condition that picks them; none where it is not one table under one condition.
struct Picked {
  std::string from;
  Name table;
  std::string alias;
  std::string condition;
  std::size_t conditionBegins;
};

std::optional<Picked> pickedBy(const std::string& sql, const std::string& verb) {
  const std::vector<LeadingWord> words = outerWords(sql);
  const auto find = [&](std::string_view word, std::size_t after) {
    const auto at = std::find_if(words.begin() + static_cast<std::ptrdiff_t>(std::min(after, words.size())),
                                 words.end(), [&](const LeadingWord& one) { return one.word == word; });
    return at == words.end() ? std::optional<std::size_t>()
                             : std::optional(static_cast<std::size_t>(at - words.begin()));
  };
  std::optional<std::size_t> head;
  std::optional<std::size_t> tail;
  if (verb == "DELETE") {
    head = find("FROM", 0);
  } else if (verb == "UPDATE") {
    head = 0;
    tail = find("SET", 1);
  } else if (const auto select = find("SELECT", 0)) {
    head = find("FROM", *select);
  }
  if (!head) return std::nullopt;
  const auto where = find("WHERE", *head + 1);
  if (!where) return std::nullopt;
  // The condition runs to the end: a clause after it would not read as part of another condition.
  for (const std::string_view clause : {"GROUP", "ORDER", "HAVING", "UNION", "ROWS", "FETCH", "LIMIT", "OFFSET",
                                        "RETURNING", "PLAN", "FOR", "MATCHING"}) {
    if (find(clause, *where + 1)) return std::nullopt;
  }
  if (!tail) tail = where;
  // Only "TABLE" or "TABLE ALIAS" between them.
  const std::size_t names = *tail - *head - 1;
  if (names < 1 || names > 2 || (names == 2 && words[*head + 2].word == "AS")) return std::nullopt;
  Picked picked;
  picked.table = words[*head + 1].word;
  picked.alias = names == 2 ? words[*head + 2].word : picked.table;
  picked.from = sql.substr(words[*head + 1].begin, words[*tail - 1].end - words[*head + 1].begin);
  picked.conditionBegins = words[*where].end;
  picked.condition = sql.substr(picked.conditionBegins);
  if (picked.table.find('.') != std::string::npos) return std::nullopt;
  return picked;
}

/// A table that a select reads its rows from, as its FROM names it: with its alias, or its name for one.
struct Scope {
  Name table;
  Name alias;
};

/// The selects that hold the place in the statement, the innermost first: a pick within a select of the condition
/// (`exists (select 1 from EVENTO where CODIGOESTRUT like ...)`) is of the table that the select reads.
std::vector<Scope> selectsAround(const std::string& sql, std::size_t place) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < place;) {
    if (const std::size_t past = pastQuotedOrComment(sql, i); past != i) {
      if (past == std::string::npos) break;
      i = past;
      continue;
    }
    if (sql[i] == '(') open.push_back(i);
    if (sql[i] == ')' && !open.empty()) open.pop_back();
    ++i;
  }
  std::vector<Scope> scopes;
  for (auto at = open.rbegin(); at != open.rend(); ++at) {
    const std::vector<LeadingWord> words = outerWords(std::string_view(sql).substr(*at + 1, place - *at - 1));
    if (words.empty() || words.front().word != "SELECT") continue;
    const auto from = std::ranges::find(words, "FROM", &LeadingWord::word);
    if (from == words.end() || from + 1 == words.end()) continue;
    const Name table = (from + 1)->word;
    const bool aliased = from + 2 != words.end() && (from + 2)->word != "WHERE" && (from + 2)->word != "AS";
    scopes.push_back({table, aliased ? (from + 2)->word : table});
  }
  return scopes;
}

/// The column of a pick without its qualifier, and the table that holds it: the one that its qualifier names, or,
/// where it names none, the innermost select's around it that has that column, or else the statement's own table.
std::pair<Name, Name> columnAndTable(const Catalog& catalog, const std::string& sql, const BranchPick& pick,
                                     const Picked& picked) {
  const std::string written = UpperCase(pick.column);
  const auto dot = written.find('.');
  const Name column = dot == std::string::npos ? written : written.substr(dot + 1);
  const Name qualifier = dot == std::string::npos ? Name() : written.substr(0, dot);
  for (const Scope& scope : selectsAround(sql, pick.begin)) {
    if (qualifier.empty() ? catalog.exists(ObjectKind::Table, scope.table) &&
                                findNamed(catalog.columns(scope.table), column).has_value()
                          : qualifier == scope.alias)
      return {column, scope.table};
  }
  if (qualifier.empty() || qualifier == picked.alias) return {column, picked.table};
  return {column, qualifier};
}

/// The branch's own code, also with the trailing blanks that a fixed-width or a customer's text may give it (Firebird
/// ignores them in a comparison, PostgreSQL does not), or a code below it.
std::string withinTheBranch(const std::string& column, const std::string& head) {
  return Format("(trim(trailing from %s) = '%s' or %s like '%s.%%')", column, head, column, head);
}

/// What a statement picks beside the branches that it names: the conditions that reach codes beside them, those codes,
/// and the condition that picks only the rows beside.
struct Beside {
  Picked picked;
  std::vector<std::string> reached;
  std::vector<std::string> codes;
  std::string rowsOnly;
};

std::optional<Beside> besideTheBranches(TnSQLConnection& connection, const std::string& sql, const std::string& verb) {
  const std::vector<BranchPick> picks = branchPicks(sql);
  if (picks.empty()) return std::nullopt;
  const std::optional<Picked> picked = pickedBy(sql, verb);
  if (!picked) return std::nullopt;

  // The codes beside each branch that its pick reaches; a pick within a select of the condition that reaches another
  // table is asked of that table. The codes beside all the branches that a statement picks of one column are read
  // together, in the server's order, and each branch takes those that begin with its head.
  const Catalog catalog(connection);
  std::vector<std::optional<std::pair<Name, Name>>> asked;
  std::map<std::pair<Name, Name>, std::vector<std::string>> beside;
  for (const BranchPick& pick : picks) {
    if (pick.begin < picked->conditionBegins) {
      asked.emplace_back();
      continue;
    }
    const auto [column, table] = columnAndTable(catalog, sql, pick, *picked);
    // A qualifier that names no table (an alias within the condition): its codes are not told, only the rows. A
    // question that fails would end the transaction on some servers, so none is asked that could.
    if (!catalog.exists(ObjectKind::Table, table) || !findNamed(catalog.columns(table), column)) {
      asked.emplace_back();
      continue;
    }
    asked.emplace_back(std::pair(table, column));
    beside[{table, column}].push_back(
        Format("(%s like '%s%%' and not %s)", column, pick.head, withinTheBranch(column, pick.head)));
  }
  std::map<std::pair<Name, Name>, std::vector<std::string>> codesOf;
  for (const auto& [of, conditions] : beside) {
    std::vector<std::string>& codes = codesOf[of];
    for (const Registro& code :
         drops::asked(connection, Format("select distinct %s as CODIGO from %s where %s order by 1", of.second,
                                         of.first, Join(conditions, " or "))))
      codes.push_back(code["CODIGO"].AsString());
  }

  Beside told{*picked, {}, {}, {}};
  for (std::size_t i = 0; i < picks.size(); ++i) {
    const BranchPick& pick = picks[i];
    if (pick.begin < picked->conditionBegins) continue;
    if (!asked[i]) {
      told.reached.push_back(Format("%s LIKE '%s%%'", pick.column, pick.head));
      continue;
    }
    std::vector<std::string> found;
    for (const std::string& code : codesOf[*asked[i]]) {
      const std::string trimmed = code.substr(0, code.find_last_not_of(' ') + 1);
      if (!code.starts_with(pick.head) || trimmed == pick.head || code.starts_with(pick.head + ".")) continue;
      found.push_back(Cortado(code));
      if (found.size() > 10) break;
    }
    if (found.empty()) continue;
    if (found.size() > 10) found.back() = "...";
    told.reached.push_back(Format("%s LIKE '%s%%'", pick.column, pick.head));
    told.codes.push_back(Format("%s fora de %s", Join(found, ", "), pick.head));
  }
  if (told.reached.empty()) return std::nullopt;

  std::string kept = picked->condition;
  for (auto pick = picks.rbegin(); pick != picks.rend(); ++pick) {
    if (pick->begin < picked->conditionBegins) continue;
    kept.replace(pick->begin - picked->conditionBegins, pick->end - pick->begin,
                 withinTheBranch(pick->column, pick->head));
  }
  // A row that the condition within the branches leaves unknown (a null beside) is no row of the branches either.
  told.rowsOnly = Format("(%s) and (case when %s then 0 else 1 end) = 1", picked->condition, kept);
  return told;
}

std::string codesText(const Beside& beside) {
  return beside.codes.empty() ? std::string() : " (" + Join(beside.codes, "; ") + ")";
}

/// The rows beside a branch that a read of the running release picked, by the value of their table's key (of one
/// column): a change that the release then makes row by row, naming the row by that value, reaches them too.
struct ReadBeside {
  Name table;
  Name key;
  std::string reached;
  std::string codes;
  std::set<std::string> values;
};

struct RowByRow {
  std::vector<ReadBeside> reads;
  /// By the table changed and the kind of change, and by the read, the values that its changes named.
  std::map<std::pair<Name, std::string>, std::map<std::size_t, std::set<std::string>>> changed;
};

RowByRow& rowByRow() {
  static RowByRow kept;
  return kept;
}

/// Keeps the rows beside the branches that a read picks, where its table has a key of one column.
void keepReadBeside(TnSQLConnection& connection, const Beside& beside) {
  const std::optional<Key> key = Catalog(connection).primaryKey(beside.picked.table);
  if (!key || key->fields.size() != 1) return;
  ReadBeside read{beside.picked.table, key->fields.front(), Join(beside.reached, ", "), codesText(beside), {}};
  for (const Registro& row :
       drops::asked(connection, Format("select %s.%s as CHAVE from %s where %s", beside.picked.alias,
                                       key->fields.front(), beside.picked.from, beside.rowsOnly))) {
    if (!row["CHAVE"].IsNull()) read.values.insert(Trim(row["CHAVE"].AsString()));
  }
  if (!read.values.empty()) rowByRow().reads.push_back(std::move(read));
}

/// The rows of a read beside the branches that a change names by their key, `KEY = value`.
void noteChangedRowByRow(const std::string& sql, const std::string& verb) {
  RowByRow& kept = rowByRow();
  const Name changed = StatementScan(sql).changedTable();
  if (changed.empty()) return;
  for (std::size_t i = 0; i < kept.reads.size(); ++i) {
    const ReadBeside& read = kept.reads[i];
    const std::regex named(Format(R"((?:^|[^\w$.])(?:\w+\.)?%s\s*=\s*('[^']*'|-?\d+))", read.key), std::regex::icase);
    for (auto at = std::sregex_iterator(sql.begin(), sql.end(), named); at != std::sregex_iterator(); ++at) {
      std::string value = (*at)[1].str();
      if (value.starts_with('\'')) value = Trim(value.substr(1, value.size() - 2));
      if (read.values.contains(value)) kept.changed[{changed, verb}][i].insert(value);
    }
  }
}

/// Held while the check asks its own questions, which are statements too.
bool checking = false;

}  // namespace

void checkDottedBranches(TnSQLConnection& connection, std::string_view statement) {
  const bool picks = statement.find("%'") != std::string_view::npos;
  if (checking || (!picks && rowByRow().reads.empty())) return;
  const StatementScan scan(statement);
  const std::string verb = scan.firstWord();
  if (verb != "DELETE" && verb != "UPDATE" && verb != "INSERT" && verb != "SELECT") return;
  const std::string sql(statement);
  checking = true;
  struct Done {
    ~Done() { checking = false; }
  } done;
  if (verb != "SELECT" && !rowByRow().reads.empty()) noteChangedRowByRow(sql, verb);
  if (!picks) return;
  const std::optional<Beside> beside = besideTheBranches(connection, sql, verb);
  if (!beside) return;
  if (verb == "SELECT") return keepReadBeside(connection, *beside);
  const Picked& picked = beside->picked;

  const Dialect& dialect = connection.Dialect();
  const Catalog catalog(connection);
  const std::int64_t count =
      drops::asked(connection, Format("select count(*) as N from %s where %s", picked.from, beside->rowsOnly))
          .First()["N"]
          .AsInteger();
  if (count == 0) return;
  Nomeados rows;
  if (const std::optional<Key> key = catalog.primaryKey(picked.table)) {
    std::vector<std::string> fields;
    for (const Name& field : key->fields) fields.push_back(picked.alias + "." + field);
    const std::string keys = Join(fields, ", ");
    for (const Registro& row :
         drops::asked(connection, dialect.limitRows(Format("select %s from %s where %s order by %s", keys, picked.from,
                                                           beside->rowsOnly, keys),
                                                    std::to_string(Nomeados::primeiros))))
      rows.Incluir(ValoresDaLinha(row));
  }
  rows.Contar(count - rows.Quantidade());
  const std::string named = rows.Texto(", ").empty() ? std::string() : ": " + rows.Texto(", ");
  // An insert takes its rows from other rows, which are named: of another table, or those that it copies.
  const std::string changed = scan.changedTable().empty() ? picked.table : scan.changedTable();
  const std::string of = changed != picked.table ? " de " + picked.table
                         : verb == "INSERT"      ? std::string(" copiada(s) das linhas")
                                                 : std::string();
  Avisar(
      Format("%s: a condição %s desta versão alcança também códigos de estrutura fora do ramo que nomeia%s, e a %s "
             "vale também para %d linha(s)%s sob eles%s. Confira se deviam mudar.",
             changed, Join(beside->reached, ", "), codesText(*beside),
             verb == "UPDATE"   ? "alteração"
             : verb == "DELETE" ? "exclusão"
                                : "inclusão",
             count, of, named));
}

void beginDottedBranches() { rowByRow() = {}; }

void tellDottedBranchesRowByRow() {
  RowByRow kept = std::exchange(rowByRow(), {});
  for (const auto& [changed, byRead] : kept.changed) {
    const auto& [table, verb] = changed;
    for (const auto& [place, values] : byRead) {
      const ReadBeside& read = kept.reads[place];
      Nomeados rows;
      for (const std::string& value : values) rows.Incluir("(" + value + ")");
      const std::string reached = table == read.table
                                      ? Format("%d linha(s)", rows.Quantidade())
                                      : Format("as de %d linha(s) de %s", rows.Quantidade(), read.table);
      Avisar(
          Format("%s: a condição %s desta versão alcança também códigos de estrutura fora do ramo que nomeia%s, e "
                 "a %s que a versão fez linha a linha a partir dela vale também para %s sob eles: %s. Confira se "
                 "deviam mudar.",
                 table, read.reached, read.codes,
                 verb == "UPDATE"   ? "alteração"
                 : verb == "DELETE" ? "exclusão"
                                    : "inclusão",
                 reached, rows.Texto(", ")));
    }
  }
}

}  // namespace host
