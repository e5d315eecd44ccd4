#include "support/made_up_rows.h"

#include <algorithm>
#include <array>
#include <map>
#include <regex>
#include <set>

#include "conversion/journal.h"
#include "data/catalog.h"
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

host::Names giveTheNamedRowsCustomersOwnValues(const std::vector<std::string>& statements) {
  static const std::regex changing(R"(^\s*(?:update\s+(\w+)\s+set|delete\s+from\s+(\w+))\s(.*)$)", std::regex::icase);
  static const std::regex where(R"(\swhere\s(.*)$)", std::regex::icase);
  static const std::regex named(R"((?:\w+\.)?(\w+)\s*(?:=\s*('[^']*'|-?\d+)\b|\s+in\s*\(([-\d\s,]+|'[^()]*')\)))",
                                std::regex::icase);
  const host::Catalog catalog(nDMConexao.Conexao());
  std::map<host::Name, std::set<std::pair<host::Name, std::string>>> codes;
  for (std::string sql : statements) {
    std::ranges::replace(sql, '\n', ' ');
    std::smatch statement, clause;
    if (!std::regex_match(sql, statement, changing)) continue;
    const host::Name table = UpperCase(statement[1].matched ? statement[1].str() : statement[2].str());
    const std::string rest = statement[3].str();
    if (!std::regex_search(rest, clause, where) || !catalog.exists(host::ObjectKind::Table, table)) continue;
    const std::string condition = clause[1].str();
    // A code that the statement gives another (set CODIGOOPERACAOFIS = 120034 where CODIGOOPERACAOFIS = 120021) moves
    // its rows: a planted one would only move with them.
    const std::string assigned = UpperCase(rest.substr(0, static_cast<std::size_t>(clause.position(0))));
    host::Names fields;
    for (const host::Column& column : catalog.columns(table)) fields.push_back(column.name);
    for (auto it = std::sregex_iterator(condition.begin(), condition.end(), named); it != std::sregex_iterator();
         ++it) {
      const host::Name column = UpperCase((*it)[1].str());
      if (!host::contains(fields, column) || std::regex_search(assigned, std::regex("\\b" + column + "\\s*=")))
        continue;
      if ((*it)[2].matched) {
        codes[table].insert({column, (*it)[2].str()});
        continue;
      }
      // A list of codes, or of texts without commas of their own.
      std::string list = (*it)[3].str();
      for (std::size_t begin = 0, end = 0; begin < list.size(); begin = end + 1) {
        end = std::min(list.find(',', begin), list.size());
        std::string code = list.substr(begin, end - begin);
        std::erase_if(code, [](char c) { return c == ' '; });
        if (!code.empty() && codes[table].size() < 60) codes[table].insert({column, code});
      }
    }
  }
  host::Names changed;
  for (const auto& [table, byCode] : codes) {
    const auto primary = catalog.primaryKey(table);
    if (!primary) continue;
    host::Names fields;
    for (const host::Column& column : catalog.columns(table)) fields.push_back(column.name);
    std::vector<std::string> rows;
    for (const auto& [column, code] : byCode) {
      const std::string row = Format("%s = %s", column, code);
      // A code of the key that the table lacks gets a copy of its first row.
      if (host::contains(primary->fields, column) && !TnDMSQLDataSet::PegarTemRegistro(table, column, row)) {
        const std::string keys = Join(primary->fields, ", ");
        for (const Registro& first : ExecutarSQL(Format("select %s from %s order by %0:s {LIMIT(1)}", keys, table))) {
          std::vector<std::string> equal;
          for (std::size_t i = 0; i < primary->fields.size(); ++i)
            equal.push_back(Format("%s = %s", primary->fields[i], ValorParaSQL(first.Fields()[i])));
          host::Names values = fields;
          std::ranges::replace(values, column, code);
          tryToRun(Format("insert into %s (%s) select %s from %s where %s", table, Join(fields, ", "),
                          Join(values, ", "), table, Join(equal, " and ")));
        }
      }
      rows.push_back(row);
    }
    giveOwnValues(table, {}, rows);
    changed.push_back(table);
  }
  return changed;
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
