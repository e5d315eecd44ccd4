#include "support/made_up_rows.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "conversion/journal.h"
#include "data/catalog.h"
#include "data/statement.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"

namespace tests {
namespace {

/// The row takes its parents' first keys, so they get theirs first.
void giveARow(const host::Name& table, std::set<host::Name>& tried) {
  const host::Catalog catalog(nDMConexao.Conexao());
  if (!tried.insert(table).second || !catalog.exists(host::ObjectKind::Table, table) ||
      TnDMSQLDataSet::PegarTemRegistro(table, "1"))
    return;

  std::map<host::Name, Variant> values;
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind != host::Key::Kind::Foreign) continue;
    giveARow(key.refTable, tried);
    const std::string fields = Join(key.refFields, ", ");
    for (const Registro& parent :
         ExecutarSQL(Format("select %0:s from %1:s order by %0:s {LIMIT(1)}", fields, key.refTable))) {
      for (std::size_t i = 0; i < key.fields.size(); ++i) values.emplace(key.fields[i], parent.Fields()[i]);
    }
    for (const host::Name& field : key.fields) values.emplace(field, Null);
  }
  host::Names fields;
  std::vector<Variant> row;
  for (const auto& [name, type, notNull] : catalog.columns(table)) {
    const bool isMoment = type == Date || type == Time || type == Timestamp;
    fields.push_back(name);
    row.emplace_back(
        Expressao{ValorParaSQL(values.emplace(name, isMoment ? "2020-01-01" : "1").first->second, type.type)});
  }
  try {
    ExecutarSQLDireto(MontarInsert(table, Join(fields, ", "), row));
  } catch (const EDatabaseError&) {
    // Its parents do not agree with each other, or a trigger knows better.
  }
}

constexpr std::string_view ownText = "Do cliente";

// On the 28th, a day that no release ends a line on, in three years, so that a line that starts late still gets one
// after its start.
using namespace std::chrono;
constexpr std::array<TDate, 3> ownEnds{2021y / 4 / 28, 2022y / 6 / 28, 2023y / 9 / 28};
constexpr std::array<std::string_view, 3> ownEndTexts{"2021-04-28", "2022-06-28", "2023-09-28"};

bool endsALine(const host::Column& column) {
  const host::Name& name = column.name;
  return column.type.type == TFieldType::Date &&
         (name.find("FINAL") != std::string::npos || name.find("TERMINO") != std::string::npos ||
          name.find("FIM") != std::string::npos);
}

bool startsALine(const host::Column& column) {
  return column.type.type == TFieldType::Date && column.name.find("INICI") != std::string::npos;
}

/// The name of a class of the program is the program's, not the customer's.
bool describes(const host::Column& column) {
  const host::Name& name = column.name;
  return column.type.type == TFieldType::Varchar && column.type.size >= 12 &&
         (name.starts_with("DESCR") || name.starts_with("NOME") || name.starts_with("OBS") ||
          name.find("DESCRICAO") != std::string::npos) &&
         name.find("CLASSE") == std::string::npos;
}

std::string ownPrefix() { return Format("%s: ", ownText); }

/// The order of a table's rows that puts the one to copy first: by the key, or the row with the most values first.
std::string copiedFirst(const host::Name& table, const host::Names& keys, CopyOf copyOf) {
  if (copyOf == CopyOf::FirstRow) return Join(keys, ", ");
  std::vector<std::string> filled;
  for (const host::Column& column : host::Catalog(nDMConexao.Conexao()).columns(table))
    filled.push_back(Format("case when %s is null then 0 else 1 end", column.name));
  return Format("%s desc, %s", Join(filled, " + "), Join(keys, ", "));
}

void tryToRun(const std::string& sql) {
  try {
    ExecutarSQLDireto(sql);
  } catch (const EDatabaseError&) {
    // A check, a unique key or a trigger of the table does not take it: the row keeps what it had.
  }
}

/// The rows that `rows` finds (each a condition) get them.
void giveOwnValues(const host::Name& table, const host::Names& added, const std::vector<std::string>& rows) {
  const host::Catalog catalog(nDMConexao.Conexao());
  const auto primary = catalog.primaryKey(table);
  const std::vector<host::Column> columns = catalog.columns(table);
  std::set<host::Name> referring;
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind == host::Key::Kind::Foreign) referring.insert(key.fields.begin(), key.fields.end());
  }

  const host::Column* start = nullptr;
  for (const host::Column& column : columns) {
    if (startsALine(column) && start == nullptr) start = &column;
  }

  const auto set = [&](const host::Name& column, const std::string& value, const std::string& when) {
    for (const std::string& row : rows)
      tryToRun(Format("update %s set %s = %s where %s and (%s)", table, column, value, when, row));
  };
  for (const host::Column& column : columns) {
    if (host::contains(primary->fields, column.name) || referring.contains(column.name)) continue;
    const bool isNew = host::contains(added, column.name);
    if (endsALine(column)) {
      for (const TDate end : ownEnds) {
        std::string when = Format("%s is null", column.name);
        if (start != nullptr && start != &column)
          when += Format(" and (%s is null or %s <= %s)", start->name, start->name, ValorParaSQL(Variant(end)));
        set(column.name, ValorParaSQL(Variant(end)), when);
      }
    } else if (describes(column)) {
      set(column.name, Format("{LEFT(%s || %s, %d)}", ValorParaSQL(ownPrefix()), column.name, column.type.size),
          Format("%s is not null and %s not like %s", column.name, column.name, ValorParaSQL(Format("%s%%", ownText))));
      set(column.name, ValorParaSQL(std::string(ownText)), Format("%s is null", column.name));
    } else if (isNew && column.type.type == TFieldType::Varchar && column.type.size >= 10) {
      set(column.name, ValorParaSQL(std::string(ownText)), Format("%s is null", column.name));
    } else if (isNew && column.type.type == TFieldType::Date) {
      set(column.name, ValorParaSQL(Variant(ownEnds.front())), Format("%s is null", column.name));
    } else if (isNew && (column.type.type == TFieldType::Smallint || column.type.type == TFieldType::Integer ||
                         column.type.type == TFieldType::Bigint ||
                         (column.type.type == TFieldType::Numeric && column.type.scale == 0))) {
      if (const auto key = firstKeyItNames(table, column.name))
        set(column.name, ValorParaSQL(*key), Format("%s is null", column.name));
    } else if (isNew && column.type.type == TFieldType::Numeric && column.type.scale > 0 &&
               column.type.size - column.type.scale >= 3) {
      set(column.name, "123.45", Format("%s is null", column.name));
    }
  }
  // A new column that points to another table gets the first key there, all of its columns together.
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind != host::Key::Kind::Foreign ||
        !std::ranges::all_of(key.fields, [&](const host::Name& field) { return host::contains(added, field); }))
      continue;
    const std::string fields = Join(key.refFields, ", ");
    for (const Registro& parent :
         ExecutarSQL(Format("select %0:s from %1:s order by %0:s {LIMIT(1)}", fields, key.refTable))) {
      std::vector<std::string> values, nulls;
      for (std::size_t i = 0; i < key.fields.size(); ++i) {
        values.push_back(Format("%s = %s", key.fields[i], ValorParaSQL(parent.Fields()[i])));
        nulls.push_back(Format("%s is null", key.fields[i]));
      }
      for (const std::string& row : rows)
        tryToRun(Format("update %s set %s where %s and (%s)", table, Join(values, ", "), Join(nulls, " and "), row));
    }
  }
}

}  // namespace

void giveCustomersOwnValues(const host::Name& table, const host::Names& added) {
  const host::Catalog catalog(nDMConexao.Conexao());
  if (!catalog.exists(host::ObjectKind::Table, table)) return;
  const auto primary = catalog.primaryKey(table);
  if (!primary) return;
  const std::vector<host::Column> columns = catalog.columns(table);
  std::set<host::Name> referring;
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind == host::Key::Kind::Foreign) referring.insert(key.fields.begin(), key.fields.end());
  }
  // Every other row: by a whole number of the key that points nowhere, or else by the first rows in the key's order.
  std::vector<std::string> rows;
  for (const host::Column& column : columns) {
    const bool whole = column.type.type == TFieldType::Smallint || column.type.type == TFieldType::Integer ||
                       column.type.type == TFieldType::Bigint;
    if (whole && host::contains(primary->fields, column.name) && !referring.contains(column.name))
      rows = {Format("mod(%s, 2) = 1", column.name)};
  }
  if (rows.empty()) {
    const std::string keys = Join(primary->fields, ", ");
    int n = 0;
    for (const Registro& row : ExecutarSQL(Format("select %s from %s order by %0:s {LIMIT(300)}", keys, table))) {
      if (n++ % 2 == 0) continue;
      std::vector<std::string> equal;
      for (std::size_t i = 0; i < primary->fields.size(); ++i) {
        const Variant& value = row.Fields()[i];
        equal.push_back(value.IsNull() ? Format("%s is null", primary->fields[i])
                                       : Format("%s = %s", primary->fields[i], ValorParaSQL(value)));
      }
      rows.push_back(Join(equal, " and "));
    }
  }

  giveOwnValues(table, added, rows);
}

std::optional<TDate> dayHeld(const Variant& value) {
  if (value.IsNull()) return std::nullopt;
  const std::string text = value.AsString();
  if (text == "infinity" || text == "-infinity") return std::nullopt;
  return value.AsDate();
}

namespace {

/// What a statement of a release picks rows by: a column and the literal it compares it with, or "null" where it picks
/// the rows that hold none; or no column and the statement's whole condition.
using Condition = std::pair<host::Name, std::string>;

constexpr std::string_view noValue = "null";

/// The condition as SQL.
std::string picking(const Condition& condition) {
  const auto& [column, literal] = condition;
  if (column.empty()) return literal;
  return literal == noValue ? Format("%s is null", column) : Format("%s = %s", column, literal);
}

/// The runner's own tables, which a release's statements write too, are no customer's.
bool isTheRunners(const host::Name& table) { return table.starts_with("DBMIG_") || table == host::Journal::table; }

/// The table that a statement writes or deletes rows of; none for another statement, or one of the runner's tables.
std::optional<host::Name> changedIn(const std::string& sql) {
  static const std::regex changing(
      R"(^\s*(?:update\s+or\s+insert\s+into|update|delete\s+from|insert\s+into|merge\s+into)\s+(\w+))",
      std::regex::icase);
  std::smatch statement;
  if (!std::regex_search(sql, statement, changing) || isTheRunners(UpperCase(statement[1].str()))) return std::nullopt;
  return UpperCase(statement[1].str());
}

/// The tables that the statements write or delete rows of.
std::set<host::Name> changedBy(const std::vector<std::string>& statements) {
  std::set<host::Name> tables;
  for (const std::string& sql : statements) {
    if (const auto table = changedIn(sql)) tables.insert(*table);
  }
  return tables;
}

/// Whether a statement changes the schema, other than the runner's own tables.
bool changesSchema(const std::string& sql) {
  return UpperCase(sql).find("DBMIG_") == std::string::npos && host::StatementScan(sql).changesSchema();
}

/// The tables of those given that a statement names.
std::set<host::Name> namedIn(const std::string& sql, const std::set<host::Name>& tables) {
  std::string words = UpperCase(sql);
  std::ranges::replace_if(
      words, [](unsigned char c) { return std::isalnum(c) == 0 && c != '_'; }, ' ');
  std::set<host::Name> named;
  for (const std::string& word : Split(words, ' ')) {
    if (tables.contains(word)) named.insert(word);
  }
  return named;
}

/// A text that every `like` of the patterns takes, those that begin with one first: `%painel%` and `%jobs%` give
/// "painel jobs". Empty where none is a plain text between its wildcards.
std::string matching(const std::vector<std::string>& patterns) {
  std::vector<std::string> first, middle, last;
  for (const std::string& pattern : patterns) {
    std::string text = pattern;
    std::erase_if(text, [](char c) { return c == '%' || c == '_'; });
    if (text.empty() || text.find('\\') != std::string::npos) continue;
    (pattern.front() != '%' ? first : pattern.back() != '%' ? last : middle).push_back(text);
  }
  if (first.size() > 1 || last.size() > 1) return {};
  first.insert(first.end(), middle.begin(), middle.end());
  first.insert(first.end(), last.begin(), last.end());
  return Join(first, " ");
}

/// The expression that ends where `end` is, back to the word that joins it to the rest of the condition (`where`,
/// `and`, `or`...) or the parenthesis that holds it: `(lower(NOMEOBJETO) collate "x")`.
std::string subjectBefore(const std::string& sql, std::size_t end) {
  static const std::set<std::string> joining{"WHERE", "AND", "OR", "WHEN", "ON", "NOT", "SELECT", "SET"};
  const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  int depth = 0;
  std::size_t begin = end;
  while (begin > 0) {
    const char c = sql[begin - 1];
    if (c == '(' && depth == 0) break;
    if (depth == 0 && c == ',') break;
    if (depth == 0 && isWord(c)) {
      std::size_t word = begin - 1;
      while (word > 0 && isWord(sql[word - 1])) --word;
      if (joining.contains(UpperCase(sql.substr(word, begin - word)))) break;
      begin = word;
      continue;
    }
    if (c == ')') ++depth;
    if (c == '(') --depth;
    --begin;
  }
  return sql.substr(begin, end - begin);
}

/// The day that many days after.
TDate daysAfter(TDate day, int days) { return TDate(std::chrono::sys_days(day) + std::chrono::days(days)); }

/// The values that a customer's copy of a row gets in the key column: another company or establishment where it points
/// to one, another code, or an earlier date, the `n`th.
std::optional<std::string> otherKeyValue(const Variant& value, const host::Column& column, int n) {
  if (value.IsNull()) return std::nullopt;
  switch (column.type.type) {
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Bigint: return ValorParaSQL(Variant(value.AsInteger() + 850 + n));
    case TFieldType::Date: {
      const auto day = dayHeld(value);
      if (!day) return std::nullopt;
      const TDate earlier = *day - std::chrono::years(n);
      return earlier.ok() ? std::optional(ValorParaSQL(Variant(earlier))) : std::nullopt;
    }
    case TFieldType::Varchar:
    case TFieldType::Char: {
      if (column.type.size < 2) return std::nullopt;
      std::string text = value.AsString();
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (static_cast<int>(text.size()) + 2 > column.type.size) text.resize(column.type.size - 2);
      return ValorParaSQL(Variant(Format("%sY%d", text, n)));
    }
    default: return std::nullopt;
  }
}

/// Copies of a row that a release picks by `condition`, as a customer's own: each under another value of one column of
/// the key that the condition leaves free (another company or establishment where the column points to one), the
/// first with NULLs, the second with long texts with accents and blanks at their ends, the third with blank texts and
/// an end the day before a day that the release names, the fourth with amounts at their limits and an end a few days
/// after it. Where no row holds the condition's value, the table's first row, or the one with the most values, is
/// copied with it, under keys of its own: `carriedCopies` counts the copies that earlier conditions of the table
/// carried so, since they copy the same row. The copies go into `atTheirLimits`, since a copy of a row at its limits
/// is one too.
void plantVariants(const host::Name& table, const Condition& condition, const std::set<TDate>& days, int& carriedCopies,
                   std::vector<std::pair<host::Name, std::string>>& atTheirLimits, CopyOf copyOf) {
  // A few copies a condition, so that every condition of the release gets its own, whatever the others took.
  int budget = 10;
  const host::Catalog catalog(nDMConexao.Conexao());
  const auto primary = catalog.primaryKey(table);
  if (!primary) return;
  const std::vector<host::Column> columns = catalog.columns(table);
  const auto column = [&](const host::Name& name) { return *std::ranges::find(columns, name, &host::Column::name); };
  const auto& [named, literal] = condition;
  std::vector<host::Key> foreign;
  std::set<host::Name> referring;
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind != host::Key::Kind::Foreign) continue;
    foreign.push_back(key);
    referring.insert(key.fields.begin(), key.fields.end());
  }
  // The widest foreign key first, so that a company and its establishment change together.
  std::ranges::sort(foreign, std::greater{}, [](const host::Key& key) { return key.fields.size(); });
  host::Names free;
  for (const host::Name& field : primary->fields) {
    if (field != named) free.push_back(field);
  }
  if (free.empty()) return;

  const std::string keys = Join(primary->fields, ", ");
  std::vector<std::vector<Variant>> bases;
  for (const Registro& row : ExecutarSQL(
           Format("select %0:s from %1:s where %2:s order by %0:s {LIMIT(2)}", keys, table, picking(condition))))
    bases.push_back(row.Fields());
  bool carried = false;
  if (bases.empty() && !host::contains(primary->fields, named)) {
    for (const Registro& row : ExecutarSQL(Format("select %s from %s order by %s {LIMIT(1)}", keys, table,
                                                  copiedFirst(table, primary->fields, copyOf))))
      bases.push_back(row.Fields());
    carried = true;
  }
  const std::optional<TDate> day = days.empty() ? std::nullopt : std::optional(*days.begin());
  const host::Column* start = nullptr;
  for (const host::Column& each : columns) {
    if (startsALine(each) && start == nullptr) start = &each;
  }

  for (const std::vector<Variant>& base : bases) {
    std::vector<std::string> equal;
    for (std::size_t i = 0; i < primary->fields.size(); ++i)
      equal.push_back(Format("%s = %s", primary->fields[i], ValorParaSQL(base[i])));
    const auto keyValue = [&](const host::Name& field) {
      return base[static_cast<std::size_t>(std::ranges::find(primary->fields, field) - primary->fields.begin())];
    };
    // On PostgreSQL a fifth copy holds its endless days: 'infinity' at each end, '-infinity' at each start.
    const int variants = nDMConexao.Conexao().TipoCon() == TTipoCon::PostgreSQL ? 5 : 4;
    for (int n = 1; n <= variants && budget > 0; ++n) {
      // The key column that this copy changes, in turn.
      const host::Name& changed = free[static_cast<std::size_t>(n - 1) % free.size()];
      std::map<host::Name, std::string> values;
      if (referring.contains(changed)) {
        const auto key = std::ranges::find_if(foreign, [&](const host::Key& each) {
          return host::contains(each.fields, changed) && std::ranges::all_of(each.fields, [&](const host::Name& field) {
                   return host::contains(primary->fields, field) && field != named;
                 });
        });
        if (key == foreign.end()) continue;
        std::vector<std::string> same;
        for (std::size_t i = 0; i < key->fields.size(); ++i)
          same.push_back(Format("%s = %s", key->refFields[i], ValorParaSQL(keyValue(key->fields[i]))));
        // The `n`th other parent, or the last there is.
        for (const Registro& parent :
             ExecutarSQL(Format("select %0:s from %1:s where not (%2:s) order by %0:s {LIMIT(%3:d)}",
                                Join(key->refFields, ", "), key->refTable, Join(same, " and "), n))) {
          for (std::size_t i = 0; i < key->fields.size(); ++i)
            values[key->fields[i]] = ValorParaSQL(parent.Fields()[i]);
        }
        if (values.empty()) continue;
      } else if (const auto other =
                     otherKeyValue(keyValue(changed), column(changed), carried ? carriedCopies + n : n)) {
        values[changed] = *other;
      } else {
        continue;
      }
      if (carried) values[named] = literal;
      for (const host::Column& each : columns) {
        if (host::contains(primary->fields, each.name) || referring.contains(each.name) || each.name == named) continue;
        const bool isText = each.type.type == TFieldType::Varchar && each.type.size >= 4;
        const auto fits = [&](TDate end) {
          return start == nullptr || start == &each
                     ? ValorParaSQL(Variant(end))
                     : Format("case when %s is null or %s <= %s then %s else %s end", start->name, start->name,
                              ValorParaSQL(Variant(end)), ValorParaSQL(Variant(end)), each.name);
        };
        if (n == 1 && !each.notNull) {
          values[each.name] = "null";
        } else if (n == 2 && isText) {
          values[each.name] = ValorParaSQL(Variant(longText(each.type.size)));
        } else if (n == 3 && isText) {
          values[each.name] = "' '";
        } else if (n >= 3 && day && endsALine(each)) {
          values[each.name] = fits(daysAfter(*day, n == 3 ? -1 : 3));
        } else if (n == 4) {
          if (const auto limit = largest(each.type)) values[each.name] = ValorParaSQL(*limit);
        } else if (n == 5 && (each.type.type == TFieldType::Date || each.type.type == TFieldType::Timestamp)) {
          values[each.name] = startsALine(each) ? "'-infinity'" : "'infinity'";
        }
      }
      host::Names fields, selected;
      std::vector<std::string> key;
      for (const host::Column& each : columns) {
        fields.push_back(each.name);
        const auto value = values.find(each.name);
        selected.push_back(value == values.end() ? each.name : value->second);
        if (host::contains(primary->fields, each.name))
          key.push_back(
              Format("%s = %s", each.name, value == values.end() ? ValorParaSQL(keyValue(each.name)) : value->second));
      }
      --budget;
      try {
        ExecutarSQLDireto(Format("insert into %s (%s) select %s from %s where %s", table, Join(fields, ", "),
                                 Join(selected, ", "), table, Join(equal, " and ")));
        // Any copy may be of a row at its limits.
        atTheirLimits.emplace_back(table, Join(key, " and "));
      } catch (const EDatabaseError&) {
        // A check, a unique key or a trigger of the table does not take it; the other copies still test it.
      }
    }
  }
  if (carried) carriedCopies += 5;
}

/// The key of a row as its values one after the other, as a notice names it.
std::string keyText(const std::vector<Variant>& values, std::size_t count) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < count; ++i) texts.push_back(values[i].IsNull() ? "NULL" : Trim(values[i].AsString()));
  return Join(texts, ", ");
}

/// An update's or a delete's pick of its table's rows otherwise than by values written out: by a subquery (`where
/// exists (select ...)`, `in (select ...)`), a join (`update T X set ... from (select ...) F where ...`) or a
/// parameter.
struct PickedOtherwise {
  host::Name table;
  std::string from;  ///< What the condition reads: the table, under the statement's alias, with what it joins.
  host::Name name;   ///< The name that the condition reads the table by, its alias where it has one.
  std::string condition;
  bool parameter = false;  ///< Whether it reads a parameter, and so cannot be asked as it is.
};

/// Where a word begins at `at` of an upper-case text, out of parentheses and texts from `from` on; npos where none.
std::size_t wordOutside(const std::string& upper, std::size_t from, std::string_view word) {
  const auto blank = [&](std::size_t at) {
    return at >= upper.size() || std::isspace(static_cast<unsigned char>(upper[at])) != 0;
  };
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = from; i < upper.size(); ++i) {
    const char c = upper[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth == 0 && upper.compare(i, word.size(), word) == 0 && blank(i - 1) && blank(i + word.size())) return i;
  }
  return std::string::npos;
}

/// The pick of an update or a delete that picks its rows otherwise than by values written out; none for another
/// statement.
std::optional<PickedOtherwise> pickedOtherwise(const std::string& sql) {
  static const std::regex head(R"(^\s*(?:update|delete\s+from)\s+(\w+)\s+(?:as\s+)?(\w+))", std::regex::icase);
  static const std::regex select(R"(\bselect\b)", std::regex::icase);
  static const std::regex parameter(R"(\?|(^|[^:\w]):\w)");
  std::smatch found;
  if (!std::regex_search(sql, found, head) || isTheRunners(UpperCase(found[1].str()))) return std::nullopt;
  const host::Name table = UpperCase(found[1].str());
  const std::string next = UpperCase(found[2].str());
  const bool aliased = next != "SET" && next != "WHERE";
  const std::string upper = UpperCase(sql);
  const auto after = static_cast<std::size_t>(found.position(2));
  const std::size_t where = wordOutside(upper, after, "WHERE");
  if (where == std::string::npos) return std::nullopt;
  const std::string condition = Trim(sql.substr(where + 5));
  // What an update joins to its table: `from ...` after its assignments, before its condition.
  std::string joined;
  if (Trim(upper).starts_with("UPDATE")) {
    if (const std::size_t from = wordOutside(upper, after, "FROM"); from != std::string::npos && from < where)
      joined = Trim(sql.substr(from + 4, where - from - 4));
  }
  const bool reads =
      std::regex_search(condition, parameter) || (!joined.empty() && std::regex_search(joined, parameter));
  if (!std::regex_search(condition, select) && !reads && joined.empty()) return std::nullopt;
  const host::Name name = aliased ? next : table;
  return PickedOtherwise{table, Format("%s%s%s", table, aliased ? " " + next : "", joined.empty() ? "" : ", " + joined),
                         name, condition, reads};
}

/// The rows, of these columns of the table, that a condition picks, the first few by the key. `from` is what the
/// condition reads, where the table is `name`.
std::vector<std::vector<Variant>> rowsPicked(const host::Name& table, const host::Names& columns,
                                             const std::string& from, const host::Name& name,
                                             const std::string& condition) {
  const auto primary = host::Catalog(nDMConexao.Conexao()).primaryKey(table);
  if (!primary) return {};
  host::Names all, order;
  for (const host::Name& column : columns) all.push_back(Format("%s.%s", name, column));
  for (const host::Name& field : primary->fields) order.push_back(Format("%s.%s", name, field));
  std::vector<std::vector<Variant>> rows;
  for (const Registro& row : ExecutarSQL(Format("select %s from %s where %s order by %s {LIMIT(6)}", Join(all, ", "),
                                                from, condition, Join(order, ", "))))
    rows.push_back(row.Fields());
  return rows;
}

/// The names of a table's columns, in its order.
host::Names columnsOf(const host::Name& table) {
  host::Names names;
  for (const host::Column& column : host::Catalog(nDMConexao.Conexao()).columns(table)) names.push_back(column.name);
  return names;
}

/// A statement's pick, and the rows that it meets at its step where an earlier statement of the release changes a
/// table that it reads.
struct Step {
  PickedOtherwise picked;
  std::size_t at;  ///< Where the statement comes among the release's.
  std::optional<std::vector<std::vector<Variant>>> met;
};

/// Gives each pick that reads a table whose rows an earlier statement of the release changes the rows that it meets
/// at its step: the release's earlier changes to the tables that those picks read run first, with its savepoints and
/// on PostgreSQL its changes of the schema, in a transaction that is then rolled back. A change that the database
/// refuses here (it needs a column that a change of the schema adds, or a row of a statement that is not run) is left
/// out, and the steps run again without it. A pick that cannot be asked at its step is asked as it is before the
/// release.
void askAtTheirSteps(const std::vector<std::string>& statements, std::map<host::Name, std::vector<Step>>& picks) {
  static const std::regex savepoint(R"(^\s*(savepoint|rollback\s+to|release\s+savepoint)\b)", std::regex::icase);
  if (nDMConexao.Conexao().InTransaction()) return;
  const std::set<host::Name> changed = changedBy(statements);
  std::map<std::size_t, Step*> due;
  std::map<std::size_t, host::Names> columns;
  std::set<host::Name> read;
  for (auto& [table, steps] : picks) {
    for (Step& step : steps) {
      if (step.picked.parameter) continue;
      const std::set<host::Name> named = namedIn(statements[step.at], changed);
      if (std::none_of(statements.begin(), statements.begin() + static_cast<std::ptrdiff_t>(step.at),
                       [&](const std::string& sql) {
                         const auto target = changedIn(sql);
                         return target && named.contains(*target);
                       }))
        continue;
      due[step.at] = &step;
      read.insert(named.begin(), named.end());
      // As the table is before the release, where the neighbours go.
      columns.emplace(step.at, columnsOf(table));
    }
  }
  // PostgreSQL takes back a change of the schema with the rest; Firebird makes it at the commit.
  const bool schemaToo = PegarTipoCon() == TTipoCon::PostgreSQL;
  std::set<std::size_t> leftOut;
  for (int tries = 0; tries < 24 && !due.empty(); ++tries) {
    std::map<std::size_t, std::vector<std::vector<Variant>>> met;
    std::size_t at = 0;
    bool asking = false;
    bool refused = false;
    nDMConexao.StartTransaction();
    try {
      for (const std::size_t last = due.rbegin()->first; at <= last; ++at) {
        if (const auto step = due.find(at); step != due.end()) {
          asking = true;
          const PickedOtherwise& picked = step->second->picked;
          met[at] = rowsPicked(picked.table, columns[at], picked.from, picked.name, picked.condition);
          asking = false;
        }
        const auto target = changedIn(statements[at]);
        if (leftOut.contains(at) ||
            (!std::regex_search(statements[at], savepoint) && !(target && read.contains(*target)) &&
             !(schemaToo && changesSchema(statements[at]))))
          continue;
        ExecutarSQLDireto(statements[at]);
        nDMConexao.Conexao().SendHeld();
      }
    } catch (const EDatabaseError&) {
      refused = true;
    }
    nDMConexao.RollBack();
    if (!refused) {
      for (auto& [step, rows] : met) due[step]->met = std::move(rows);
      return;
    }
    if (asking)
      due.erase(at);
    else
      leftOut.insert(at);
  }
}

/// Adds to a table a copy of the row that `same` finds, with `column` holding `code`. Where a foreign key of the table
/// over that column refuses the copy, the row that it points to gets its own copy under the code first, and so on up
/// the chain of parents: a company's next establishment of the fiscal settings needs the establishment itself.
/// Whether the copy went in.
bool copyUnder(const host::Name& table, const std::string& same, const host::Name& column, const Variant& code,
               int depth = 0) {
  const host::Catalog catalog(nDMConexao.Conexao());
  host::Names fields, taken;
  for (const host::Column& each : catalog.columns(table)) {
    fields.push_back(each.name);
    taken.push_back(each.name == column ? ValorParaSQL(code) : each.name);
  }
  const std::string insert = Format("insert into %s (%s) select %s from %s where %s", table, Join(fields, ", "),
                                    Join(taken, ", "), table, same);
  try {
    ExecutarSQLDireto(insert);
    return true;
  } catch (const EDatabaseError&) {
    if (depth >= 4) return false;
  }
  bool parentAdded = false;
  for (const host::Key& key : catalog.keys(table)) {
    const auto at = std::ranges::find(key.fields, column);
    if (key.kind != host::Key::Kind::Foreign || key.refTable == table || at == key.fields.end()) continue;
    const host::Name& moved = key.refFields[static_cast<std::size_t>(at - key.fields.begin())];
    for (const Registro& source :
         ExecutarSQL(Format("select %s from %s where %s", Join(key.fields, ", "), table, same))) {
      std::vector<std::string> parent, underTheCode;
      for (std::size_t i = 0; i < key.fields.size(); ++i) {
        const Variant& value = source.Fields()[i];
        if (value.IsNull()) break;
        parent.push_back(Format("%s = %s", key.refFields[i], ValorParaSQL(value)));
        underTheCode.push_back(key.refFields[i] == moved ? Format("%s = %s", moved, ValorParaSQL(code))
                                                         : parent.back());
      }
      if (parent.size() < key.fields.size() ||
          !ExecutarSQL(Format("select 1 from %s where %s", key.refTable, Join(underTheCode, " and "))).IsEmpty())
        continue;
      parentAdded = copyUnder(key.refTable, Join(parent, " and "), moved, code, depth + 1) || parentAdded;
    }
  }
  if (!parentAdded) return false;
  try {
    ExecutarSQLDireto(insert);
    return true;
  } catch (const EDatabaseError&) {
    // A check, a unique key or a trigger of the table does not take it.
    return false;
  }
}

/// Adds to the table that a foreign key refers to a copy of the row that `value` (of each of its columns) finds, under
/// the next value of its last column, with the parents that it needs: the customer's next establishment of a company.
/// None where the tables do not take it.
void addTheNextParent(const host::Key& key, const std::function<Variant(std::size_t)>& value) {
  const host::Catalog catalog(nDMConexao.Conexao());
  const host::Name& last = key.refFields.back();
  const std::vector<host::Column> columns = catalog.columns(key.refTable);
  const auto column = std::ranges::find(columns, last, &host::Column::name);
  if (column == columns.end()) return;
  std::vector<std::string> same, leading;
  for (std::size_t i = 0; i < key.refFields.size(); ++i) {
    if (value(i).IsNull()) return;
    same.push_back(Format("%s = %s", key.refFields[i], ValorParaSQL(value(i))));
    if (i + 1 < key.refFields.size()) leading.push_back(same.back());
  }
  if (leading.empty()) leading.push_back("1 = 1");
  const TFieldType type = column->type.type;
  if (type != TFieldType::Smallint && type != TFieldType::Integer && type != TFieldType::Bigint) return;
  std::optional<std::int64_t> next;
  for (const Registro& edge :
       ExecutarSQL(Format("select max(%s) from %s where %s", last, key.refTable, Join(leading, " and ")))) {
    if (!edge.Fields()[0].IsNull()) next = edge.Fields()[0].AsInteger() + 1;
  }
  if (!next || (type == TFieldType::Smallint && *next > 32767)) return;
  copyUnder(key.refTable, Join(same, " and "), last, Variant(*next));
}

/// How the rows that neighbours go beside are found.
struct Asking {
  std::string condition;
  std::string from;  ///< What the condition reads: the table, or what a statement's pick reads.
  host::Name name;   ///< The name that it reads the table by.
  /// A whole statement's, which may pick none or not be asked as it is: then the table's first rows stand for it.
  bool whole = false;
  /// The rows, of every column, that the statement meets at its step, where an earlier statement of the release
  /// changes what it reads; else it is asked as it is before the release.
  std::optional<std::vector<std::vector<Variant>>> met;
};

/// The customer's rows beside the first rows that a condition picks, as `Neighbour` says: where the last column of the
/// key is a whole number or a day, one under the next value of the leading columns, one under the value before the
/// lowest; and under each parent of a foreign key within the key (an establishment, a company) the next one and the
/// one before, the rest of the key the same. A row that the statement meets at its step but that is not there before
/// the release (an earlier statement writes it) gets its neighbours all the same, copies of what it will hold.
void plantNeighbours(const host::Name& table, const Asking& asking, std::vector<Neighbour>& neighbours) {
  const host::Catalog catalog(nDMConexao.Conexao());
  const auto primary = catalog.primaryKey(table);
  if (!primary) return;
  const std::vector<host::Column> columns = catalog.columns(table);
  const host::Name& last = primary->fields.back();
  const host::Column& lastColumn = *std::ranges::find(columns, last, &host::Column::name);
  const TFieldType type = lastColumn.type.type;
  const bool day = type == TFieldType::Date;
  const bool numbered =
      day || type == TFieldType::Smallint || type == TFieldType::Integer || type == TFieldType::Bigint;
  std::vector<host::Key> parents;
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind == host::Key::Kind::Foreign && key.refTable != table &&
        std::ranges::all_of(key.fields,
                            [&](const host::Name& field) { return host::contains(primary->fields, field); }))
      parents.push_back(key);
  }
  if (!numbered && parents.empty()) return;
  const host::Column* start = nullptr;
  const host::Column* end = nullptr;
  for (const host::Column& column : columns) {
    if (startsALine(column) && start == nullptr) start = &column;
    if (endsALine(column) && end == nullptr) end = &column;
  }
  // A line's start may be the last column of its key, the day from which a version holds.
  const bool startsTheKey = day && start == &lastColumn;
  const bool dated = start != nullptr && end != nullptr && !host::contains(primary->fields, end->name) &&
                     (startsTheKey || !host::contains(primary->fields, start->name));
  const std::size_t width = primary->fields.size();
  const auto indexOf = [&](const host::Name& column) {
    return static_cast<std::size_t>(std::ranges::find(columns, column, &host::Column::name) - columns.begin());
  };
  // A row's key, then its days where it is a line.
  std::vector<std::size_t> selected;
  for (const host::Name& field : primary->fields) selected.push_back(indexOf(field));
  if (dated) {
    selected.push_back(indexOf(start->name));
    selected.push_back(indexOf(end->name));
  }
  std::vector<std::vector<Variant>> whole;
  if (asking.met) {
    whole = *asking.met;
  } else {
    try {
      whole = rowsPicked(table, columnsOf(table), asking.from, asking.name, asking.condition);
    } catch (const EDatabaseError&) {
      if (!asking.whole) throw;
    }
  }
  if (whole.empty() && asking.whole) whole = rowsPicked(table, columnsOf(table), table, table, "1 = 1");
  const auto equalTo = [](const host::Name& column, const Variant& value) {
    return value.IsNull() ? Format("%s is null", column) : Format("%s = %s", column, ValorParaSQL(value));
  };
  int bases = 2;
  for (const std::vector<Variant>& row : whole) {
    std::vector<Variant> base;
    for (const std::size_t at : selected) base.push_back(row[at]);
    std::vector<std::string> equal, leading;
    for (std::size_t i = 0; i < width; ++i) {
      equal.push_back(equalTo(primary->fields[i], base[i]));
      if (i + 1 < width) leading.push_back(equal.back());
    }
    // Beside the application's rows only, once each.
    const std::string where = Join(equal, " and ");
    if (std::ranges::any_of(neighbours, [&](const Neighbour& each) {
          return each.table == table && (each.planted == where || each.beside == where);
        }))
      continue;
    if (bases-- == 0) break;
    // A row that an earlier statement of the release writes is copied from what it will hold.
    const bool there = !ExecutarSQL(Format("select 1 from %s where %s", table, where)).IsEmpty();
    // Plants a copy of the row with these values, under this key; `lines` where the two are lines of one key.
    const auto plant = [&](const std::map<host::Name, std::string>& values, const std::vector<Variant>& key,
                           bool lines) {
      host::Names fields, taken;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        fields.push_back(columns[i].name);
        const auto value = values.find(columns[i].name);
        taken.push_back(value != values.end() ? value->second : there ? columns[i].name : ValorParaSQL(row[i]));
      }
      std::vector<std::string> planted;
      for (std::size_t i = 0; i < width; ++i) planted.push_back(equalTo(primary->fields[i], key[i]));
      try {
        ExecutarSQLDireto(
            there ? Format("insert into %s (%s) select %s from %s where %s", table, Join(fields, ", "),
                           Join(taken, ", "), table, where)
                  : Format("insert into %s (%s) values (%s)", table, Join(fields, ", "), Join(taken, ", ")));
      } catch (const EDatabaseError&) {
        // A check, a unique key or a trigger of the table does not take it.
        return;
      }
      neighbours.push_back({table, where, Join(planted, " and "), keyText(key, width), keyText(base, width),
                            lines ? start->name : host::Name(), lines ? end->name : host::Name()});
    };
    const std::string same = leading.empty() ? "1 = 1" : Join(leading, " and ");
    const Days days = dated ? Days{dayHeld(base[width]), dayHeld(base[width + 1])} : Days{};
    for (const bool after : {true, false}) {
      if (!numbered) break;
      // The next value of the last column under the leading ones, or the one before the lowest.
      std::optional<Variant> next;
      for (const Registro& edge :
           ExecutarSQL(Format("select %s(%s) from %s where %s", after ? "max" : "min", last, table, same))) {
        const Variant& value = edge.Fields()[0];
        if (day) {
          // A day as far as a date goes has none after it.
          const auto held = dayHeld(value);
          if (held && (after ? held->year() < std::chrono::year(9999) : held->year() > std::chrono::year(1)))
            next = Variant(daysAfter(*held, after ? 1 : -1));
        } else if (!value.IsNull()) {
          const std::int64_t number = value.AsInteger() + (after ? 1 : -1);
          if (number >= 0 && (type != TFieldType::Smallint || number <= 32767)) next = Variant(number);
        }
      }
      if (!next) continue;
      std::map<host::Name, std::string> values{{last, ValorParaSQL(*next)}};
      if (dated && after) {
        // The line that takes over from the day after the other's end; a line without an end, or one that ends as
        // far as the application writes an open end, has none after it.
        if (!days.end || days.end->year() >= std::chrono::year(2100)) continue;
        values[start->name] = ValorParaSQL(Variant(daysAfter(*days.end, 1)));
        // Where the start is the key, another version may hold that day already: then none.
        if (startsTheKey && dayHeld(*next) > daysAfter(*days.end, 1)) continue;
        if (startsTheKey) next = Variant(daysAfter(*days.end, 1));
        values[end->name] = end->notNull ? ValorParaSQL(Variant(TDate{std::chrono::year(2100) / 12 / 31})) : "null";
      } else if (dated) {
        // The line that ends the day before the other starts.
        if (!days.start || days.start->year() <= std::chrono::year(1)) continue;
        if (startsTheKey && dayHeld(*next) < *days.start) continue;
        values[start->name] = ValorParaSQL(Variant(daysAfter(*days.start, -365)));
        values[end->name] = ValorParaSQL(Variant(daysAfter(*days.start, -1)));
        if (startsTheKey) next = Variant(daysAfter(*days.start, -365));
      }
      values[last] = ValorParaSQL(*next);
      std::vector<Variant> key(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(width));
      key.back() = *next;
      // Lines of one key are numbered under it (SEQ, a line); another code or establishment is not another line of
      // the same, and may well be valid at the same time.
      plant(values, key, dated && !leading.empty() && (startsTheKey || (!day && !last.starts_with("CODIGO"))));
    }
    // The same row of the next establishment of its company and of the one before, then of the next company and the
    // one before: a release that keeps one row of a key's establishments, or merges them, meets the customer's.
    for (const host::Key& parent : parents) {
      const auto at = [&](const host::Name& field) {
        return static_cast<std::size_t>(std::ranges::find(primary->fields, field) - primary->fields.begin());
      };
      if (std::ranges::any_of(parent.fields, [&](const host::Name& field) { return base[at(field)].IsNull(); }))
        continue;
      for (std::size_t level = parent.fields.size(); level-- > 0;) {
        for (const bool after : {true, false}) {
          std::vector<std::string> near, order;
          for (std::size_t i = 0; i < level; ++i)
            near.push_back(equalTo(parent.refFields[i], base[at(parent.fields[i])]));
          near.push_back(Format("%s %s %s", parent.refFields[level], after ? ">" : "<",
                                ValorParaSQL(base[at(parent.fields[level])])));
          for (const host::Name& field : parent.refFields) order.push_back(field + (after ? "" : " desc"));
          const std::string nearest =
              Format("select %s from %s where %s order by %s {LIMIT(1)}", Join(parent.refFields, ", "), parent.refTable,
                     Join(near, " and "), Join(order, ", "));
          // A company of one establishment gets the customer's next one, a copy of the one it has.
          if (after && level + 1 == parent.fields.size() && ExecutarSQL(nearest).IsEmpty())
            addTheNextParent(parent, [&](std::size_t i) { return base[at(parent.fields[i])]; });
          for (const Registro& other : ExecutarSQL(nearest)) {
            std::map<host::Name, std::string> values;
            std::vector<Variant> key(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(width));
            for (std::size_t i = 0; i < parent.fields.size(); ++i) {
              values[parent.fields[i]] = ValorParaSQL(other.Fields()[i]);
              key[at(parent.fields[i])] = other.Fields()[i];
            }
            plant(values, key, false);
          }
        }
      }
    }
  }
}

}  // namespace

bool overlap(const Days& one, const Days& other) {
  return (!one.start || !other.end || *one.start <= *other.end) &&
         (!other.start || !one.end || *other.start <= *one.end);
}

std::optional<Days> daysOf(const host::Name& table, const std::string& row, const host::Name& start,
                           const host::Name& end) {
  for (const Registro& found : ExecutarSQL(Format("select %s, %s from %s where %s", start, end, table, row)))
    return Days{dayHeld(found.Fields()[0]), dayHeld(found.Fields()[1])};
  return std::nullopt;
}

std::string longText(int size) {
  std::string text = " Ação fiscal é São João";
  size = std::min(size, 100);
  while (static_cast<int>(text.size()) < size) text += " ção";
  // Counted in characters, so that a multi-byte letter does not make it too long on either server.
  std::string cut;
  int characters = 0;
  for (std::size_t i = 0; i < text.size() && characters < size - 1; ++i) {
    cut += text[i];
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 &&
        (i + 1 >= text.size() || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80))
      ++characters;
  }
  return cut + " ";
}

std::optional<Variant> largest(const TipoCampo& type) {
  if (type.type != TFieldType::Numeric || type.scale == 0 || type.size <= type.scale || type.size > 18)
    return std::nullopt;
  return Variant(Decimal{std::string(type.size - type.scale, '9') + "." + std::string(type.scale, '9')});
}

host::Names giveTheNamedRowsCustomersOwnValues(const std::vector<std::string>& statements,
                                               std::vector<std::pair<host::Name, std::string>>& atTheirLimits,
                                               CopyOf copyOf, Conditions conditions,
                                               std::vector<Neighbour>* neighbours) {
  static const std::regex named(
      R"((\w+\s+)?(?:\w+\.)?(\w+)\s*(?:=\s*((?:date\s+|timestamp\s+)?'[^']*'(?!')|-?\d+\b)|\s+in\s*\(([-\d\s,]+|'[^()]*')\)|\s+is\s+(null)\b))",
      std::regex::icase);
  static const std::regex like(R"(\s(not\s+)?like\s+'([^']+)')", std::regex::icase);
  static const std::regex identifier(R"(\b[A-Z_][A-Z0-9_]*\b)");
  static const std::regex date(R"('(\d{4})-(\d\d)-(\d\d)')");
  static const std::regex dayText(R"('\d{4}-\d\d-\d\d[^']*')");
  const host::Catalog catalog(nDMConexao.Conexao());
  const std::set<host::Name> changed = changedBy(statements);
  std::map<host::Name, std::set<Condition>> codes;
  // The other columns that a statement picks the same rows by, each by one literal: a row under the code is the one
  // that the statement works on only where it holds those too (its state, its type of line).
  std::map<host::Name, std::map<Condition, std::set<Condition>>> together;
  std::map<host::Name, std::set<TDate>> days;
  std::map<host::Name, host::Names> fieldsOf;
  for (const host::Name& table : changed) {
    if (!catalog.exists(host::ObjectKind::Table, table)) continue;
    for (const host::Column& column : catalog.columns(table)) fieldsOf[table].push_back(column.name);
  }
  std::set<host::Name> held;
  for (const auto& [table, fields] : fieldsOf) held.insert(table);
  // The tables of a statement, among those that the release changes, that hold a column.
  const auto holding = [&](const std::set<host::Name>& tables, const host::Name& column) {
    host::Names found;
    for (const host::Name& table : tables) {
      if (host::contains(fieldsOf[table], column)) found.push_back(table);
    }
    return found;
  };
  for (std::string sql : statements) {
    std::ranges::replace(sql, '\n', ' ');
    const std::set<host::Name> tables = namedIn(sql, held);
    if (tables.empty()) continue;
    std::map<host::Name, std::map<host::Name, std::set<std::string>>> picked;
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), named); it != std::sregex_iterator(); ++it) {
      // An assignment (set A = 1, B = 2) gives a value; it picks no rows.
      const std::string before = UpperCase(Trim((*it)[1].str()));
      const std::string prefix = sql.substr(0, static_cast<std::size_t>(it->position(0)));
      if (before == "SET" || (before.empty() && Trim(prefix).ends_with(","))) continue;
      const host::Name column = UpperCase((*it)[2].str());
      for (const host::Name& table : holding(tables, column)) {
        std::set<Condition>& ofTable = codes[table];
        if ((*it)[3].matched || (*it)[5].matched) {
          const std::string literal = (*it)[3].matched ? (*it)[3].str() : std::string(noValue);
          const bool text = literal.starts_with('\'') && !std::regex_match(literal, dayText);
          if ((text || literal == noValue) && conditions == Conditions::Codes) continue;
          ofTable.insert({column, literal});
          // A row that the release picks by a value holds it; one that it picks for lacking one is not made to.
          if (literal != noValue) picked[table][column].insert(literal);
          continue;
        }
        // A list of codes, or of texts without commas of their own.
        std::string list = (*it)[4].str();
        for (std::size_t begin = 0, end = 0; begin < list.size(); begin = end + 1) {
          end = std::min(list.find(',', begin), list.size());
          std::string code = list.substr(begin, end - begin);
          std::erase_if(code, [](char c) { return c == ' '; });
          if (!code.empty() && ofTable.size() < 60) ofTable.insert({column, code});
        }
      }
    }
    for (const auto& [table, byColumn] : picked) {
      std::set<Condition> alone;
      for (const auto& [column, literals] : byColumn) {
        if (literals.size() == 1) alone.insert({column, *literals.begin()});
      }
      for (const Condition& condition : alone) {
        for (const Condition& other : alone) {
          if (other != condition) together[table][condition].insert(other);
        }
      }
    }
    std::map<host::Name, std::vector<std::string>> patterns;
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), like); it != std::sregex_iterator(); ++it) {
      if ((*it)[1].matched) continue;
      // What is compared: a column, or an expression of one (lower(coalesce(NOMEOBJETO, ...)) collate ...).
      const std::string subject = UpperCase(subjectBefore(sql, static_cast<std::size_t>(it->position(0))));
      for (auto word = std::sregex_iterator(subject.begin(), subject.end(), identifier); word != std::sregex_iterator();
           ++word) {
        if (holding(tables, word->str()).empty()) continue;
        patterns[word->str()].push_back((*it)[2].str());
        break;
      }
    }
    for (const auto& [column, ofColumn] : patterns) {
      const std::string text = matching(ofColumn);
      if (text.empty()) continue;
      for (const host::Name& table : holding(tables, column)) codes[table].insert({column, ValorParaSQL(text)});
    }
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), date); it != std::sregex_iterator(); ++it) {
      const TDate day{std::chrono::year(std::stoi((*it)[1].str())),
                      std::chrono::month(static_cast<unsigned>(std::stoi((*it)[2].str()))),
                      std::chrono::day(static_cast<unsigned>(std::stoi((*it)[3].str())))};
      if (!day.ok() || day.year() < std::chrono::year(2000)) continue;
      for (const host::Name& table : tables) days[table].insert(day);
    }
  }
  // With neighbours, also beside the rows that a statement picks by a subquery, a join or a parameter, a few a table.
  std::map<host::Name, std::vector<Step>> otherwise;
  if (neighbours != nullptr) {
    for (std::size_t at = 0; at < statements.size(); ++at) {
      std::string sql = statements[at];
      std::ranges::replace(sql, '\n', ' ');
      auto picked = pickedOtherwise(sql);
      if (!picked || !fieldsOf.contains(picked->table)) continue;
      std::vector<Step>& ofTable = otherwise[picked->table];
      if (ofTable.size() >= 3 || std::ranges::any_of(ofTable, [&](const Step& step) {
            return step.picked.from == picked->from && step.picked.condition == picked->condition;
          }))
        continue;
      ofTable.push_back({std::move(*picked), at});
    }
    askAtTheirSteps(statements, otherwise);
  }
  host::Names given;
  for (const auto& [table, steps] : otherwise) {
    for (const Step& step : steps) {
      try {
        plantNeighbours(table, {step.picked.condition, step.picked.from, step.picked.name, true, step.met},
                        *neighbours);
      } catch (const EDatabaseError&) {
        // The table does not take the rows.
      }
    }
    if (!codes.contains(table)) given.push_back(table);
  }
  for (const auto& [table, byCode] : codes) {
    const auto primary = catalog.primaryKey(table);
    if (!primary) continue;
    const host::Names& fields = fieldsOf[table];
    std::vector<std::string> rows;
    for (const Condition& condition : byCode) {
      const auto& [column, code] = condition;
      const std::string row = picking(condition);
      // A code of the key that the table lacks gets a copy of its first row, or of the one with the most values.
      // Neighbours go only beside the application's own rows.
      if (neighbours == nullptr && host::contains(primary->fields, column) && code != noValue &&
          !TnDMSQLDataSet::PegarTemRegistro(table, column, row)) {
        const std::string keys = Join(primary->fields, ", ");
        for (const Registro& first : ExecutarSQL(Format("select %s from %s order by %s {LIMIT(1)}", keys, table,
                                                        copiedFirst(table, primary->fields, copyOf)))) {
          std::vector<std::string> equal;
          for (std::size_t i = 0; i < primary->fields.size(); ++i)
            equal.push_back(Format("%s = %s", primary->fields[i], ValorParaSQL(first.Fields()[i])));
          host::Names values = fields;
          std::ranges::replace(values, column, code);
          for (const auto& [other, literal] : together[table][{column, code}])
            std::ranges::replace(values, other, literal);
          tryToRun(Format("insert into %s (%s) select %s from %s where %s", table, Join(fields, ", "),
                          Join(values, ", "), table, Join(equal, " and ")));
        }
      }
      rows.push_back(row);
    }
    giveOwnValues(table, {}, rows);
    // The customer's copies of those rows.
    int carriedCopies = 0;
    for (const Condition& condition : byCode) {
      try {
        if (neighbours != nullptr)
          plantNeighbours(table, {picking(condition), table, table}, *neighbours);
        else
          plantVariants(table, condition, days[table], carriedCopies, atTheirLimits, copyOf);
      } catch (const EDatabaseError&) {
        // A literal of another type than the column's: the release compares it on its own terms.
      }
    }
    given.push_back(table);
  }
  return given;
}

std::optional<Variant> firstKeyItNames(const host::Name& table, const host::Name& column) {
  if (!column.starts_with("CODIGO")) return std::nullopt;
  const host::Catalog catalog(nDMConexao.Conexao());
  // The table of the name, or else the one of the fewest key columns.
  std::optional<host::Name> named;
  std::size_t fewest = 0;
  for (const host::Name& other : catalog.all(host::ObjectKind::Table)) {
    if (other == table) continue;
    const auto primary = catalog.primaryKey(other);
    if (!primary || primary->fields.back() != column) continue;
    if (other == column.substr(6)) {
      named = other;
      break;
    }
    if (!named || primary->fields.size() < fewest) {
      named = other;
      fewest = primary->fields.size();
    }
  }
  if (!named) return std::nullopt;
  for (const Registro& first : ExecutarSQL(Format("select min(%s) from %s", column, *named))) {
    if (!first.Fields()[0].IsNull()) return first.Fields()[0];
  }
  return std::nullopt;
}

bool takeBackCustomersOwnTexts(const host::Name& table) {
  const host::Catalog catalog(nDMConexao.Conexao());
  if (!catalog.exists(host::ObjectKind::Table, table)) return false;
  bool any = false;
  for (const host::Column& column : catalog.columns(table)) {
    if (!describes(column)) continue;
    const std::string own = Format("%s like %s", column.name, ValorParaSQL(ownPrefix() + "%"));
    const std::string bare = Format("%s = %s", column.name, ValorParaSQL(std::string(ownText)));
    if (nDMSQLDataSet.PegarQtdRegistro(table, "*", Format("%s or %s", own, bare)) == 0) continue;
    any = true;
    tryToRun(Format("update %s set %s = {SUBSTRING(%1:s, %d, %d)} where %s", table, column.name, ownPrefix().size() + 1,
                    column.type.size, own));
    tryToRun(Format("update %s set %s = null where %s", table, column.name, bare));
  }
  return any;
}

bool isCustomersOwn(std::string_view value) {
  return value.starts_with(ownText) || std::ranges::find(ownEndTexts, value) != ownEndTexts.end();
}

void giveEachEmptyTableARow(const host::Names& tables) {
  std::set<host::Name> tried{host::Journal::table};
  for (const host::Name& table : tables) giveARow(table, tried);
}

}  // namespace tests
