// Every copy that a release makes from one column into another (an insert of what a select reads, an update that sets
// a column to another), as the model of the chain knows them, met with its source widened as a customer widens one:
// more places after the point, more digits before it, a longer text, a number with places where an integer was, a
// text without a bound. The release keeps each value as it was in the column that it copies it to, or stops before its
// first change naming the rows: it never rounds or cuts one, stores one beyond its column's precision, or stops midway.

#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "chain/upgraded_release.h"
#include "conversion/drops.h"
#include "conversion/fit.h"
#include "data/catalog.h"
#include "data/statement.h"
#include "host/field_type.h"
#include "host/query.h"
#include "servers/server.h"
#include "support/chain.h"
#include "support/database_test.h"
#include "support/dump.h"
#include "support/made_up_rows.h"

namespace tests {
namespace {

using host::Name;

/// How a customer widens the source of a copy.
enum class Widening {
  Places,  ///< Two more places after the point; a text ten characters longer or a fifth; an integer with places.
  Digits,  ///< Two more digits before the point; a text as with places.
  Text,    ///< A text where a number was: a whole number with places, a decimal with one more digit at its end.
  /// A text without a bound where a bounded one was, holding ten characters more than the application's width
  /// (PostgreSQL's `text`; Firebird turns no varchar into a blob in place).
  Unbounded,
};

enum class Outcome {
  RawStop,          ///< The server's own error, after some of the release's changes.
  StopMidway,       ///< A stop in the release's words after some of its changes.
  Cut,              ///< The value copied shorter, or rounded.
  BeyondPrecision,  ///< A decimal holding more digits before the point than its column declares (Firebird).
};

std::string_view nameOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::RawStop: return "a raw stop midway";
    case Outcome::StopMidway: return "a stop midway";
    case Outcome::Cut: return "the value cut or rounded";
    case Outcome::BeyondPrecision: return "a value beyond its column's precision";
  }
  return {};
}

struct Known {
  std::string_view release;
  std::string_view table;  ///< The copy's target.
  Outcome outcome;
  std::optional<TTipoCon> server = std::nullopt;
  std::string_view why = {};
};

// Findings not mended, each with why.
const std::vector<Known> knownCopies{};

/// A column of the copy's target and the column that it is copied from, as it is.
struct Carried {
  Name target;
  Name column;
  Name sourceColumn;
  std::set<Name> sourceTables;  ///< The tables of the statement that have that column.
};

/// The items of a select's list, split at its commas outside parentheses and quotes; none where the list cannot be
/// told.
std::vector<std::string> selectItems(const std::string& select) {
  std::vector<std::string> items;
  std::string item;
  int depth = 0;
  bool quoted = false;
  const std::string upper = UpperCase(select);
  if (!upper.starts_with("SELECT ")) return {};
  for (std::size_t at = 7; at < select.size(); ++at) {
    const char c = select[at];
    if (c == '\'') quoted = !quoted;
    if (!quoted) {
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      if (depth == 0 && (upper.compare(at, 6, " FROM ") == 0)) {
        items.push_back(Trim(item));
        return items;
      }
      if (depth == 0 && c == ',') {
        items.push_back(Trim(item));
        item.clear();
        continue;
      }
    }
    item += c;
  }
  return {};
}

/// The column whose value a value keeps ("O.VALOR", "VALOR as V", "coalesce(VALOR, 0)", a CASE of it or null); empty
/// for one that it computes or casts.
Name columnReadBy(const std::string& value) {
  const auto kept = host::valueKept(value);
  if (!kept || kept->castTo) return {};
  return UpperCase(kept->column.substr(kept->column.find('.') + 1));
}

std::string typeText(TipoCampo type) { return host::serverOf(PegarTipoCon()).dialect->typeName(type); }

/// The type that a customer gives the column; the same where none would.
TipoCampo widened(TipoCampo type, Widening how) {
  if (how == Widening::Unbounded)
    return type.type == TFieldType::Varchar && type.size > 0 ? TipoCampo{TFieldType::Clob, 0, 0} : type;
  if (how == Widening::Text)
    return host::isExact(type) && type.type != TFieldType::Bigint ? TipoCampo{TFieldType::Varchar, 40, 0} : type;
  switch (type.type) {
    case TFieldType::Varchar: return {TFieldType::Varchar, type.size + std::max(10, type.size / 5), 0};
    case TFieldType::Numeric:
      if (type.size > 16) return type;
      return how == Widening::Places ? TipoCampo{TFieldType::Numeric, type.size + 2, type.scale + 2}
                                     : TipoCampo{TFieldType::Numeric, type.size + 2, type.scale};
    case TFieldType::Smallint:
    case TFieldType::Integer: return how == Widening::Places ? TipoCampo{TFieldType::Numeric, 15, 2} : type;
    default: return type;
  }
}

/// The update that gives each value of the column what needs the customer's width.
std::string widenedValue(const std::string& column, TipoCampo was, TipoCampo now) {
  if (now.type == TFieldType::Clob) return Format("rpad(%s, %d, '*')", column, was.size + 10);
  // A whole number gets places, which a whole number of the release's would round away; a decimal one more digit.
  if (now.type == TFieldType::Varchar && was.type != TFieldType::Varchar)
    return Format(host::isExact(was) && was.scale == 0 ? "%s || '.5'" : "%s || '1'", column);
  if (now.type == TFieldType::Varchar) return Format("rpad(%s, %d, '*')", column, now.size);
  if (was.type != TFieldType::Numeric) return Format("%s + 0.5", column);
  if (now.scale > was.scale)
    return Format("%s + 0.%s1", column, std::string(static_cast<std::size_t>(now.scale - 1), '0'));
  return Format("%s + 1%s", column, std::string(static_cast<std::size_t>(was.size - was.scale), '0'));
}

/// The rows of each value of a column.
std::map<std::string, std::int64_t> countsOf(const Name& table, const Name& column) {
  std::map<std::string, std::int64_t> counts;
  for (const Registro& row : ExecutarSQL(Format("select %s, count(*) from %s group by %s", column, table, column))) {
    std::string text = rowText(Registro(nullptr, {row.Fields()[0]}));
    while (text.ends_with(' ')) text.pop_back();
    counts[text] += row.Fields()[1].AsInteger();
  }
  return counts;
}

std::set<std::string> valuesOf(const std::string& sql) {
  std::set<std::string> values;
  for (const Registro& row : ExecutarSQL(sql)) {
    std::string text = rowText(row);
    while (text.ends_with(' ')) text.pop_back();
    if (text != "NULL") values.insert(text);
  }
  return values;
}

/// A number written out, rounded to `places` as the servers round, as `rowText` writes it.
std::optional<std::string> roundedTo(const std::string& value, int places) {
  try {
    std::size_t used = 0;
    const long double number = std::stold(value, &used);
    if (used != value.size()) return std::nullopt;
    const long double scale = std::pow(10.0L, places);
    std::array<char, 80> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.*Lf", places, std::round(number * scale) / scale);
    std::string text = buffer.data();
    if (text.find('.') != std::string::npos) {
      while (text.ends_with('0')) text.pop_back();
      if (text.ends_with('.')) text.pop_back();
    }
    return text == "-0" ? "0" : text;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

class WidenedCopies : public DatabaseTest {
 protected:
  struct Finding {
    std::string release;
    Name table;
    Outcome outcome;
    std::string detail;
  };

  void finding(const std::string& release, const Name& table, Outcome outcome, const std::string& detail) {
    std::cout << "FINDING " << release << " " << table << ": " << nameOf(outcome) << ": " << detail << '\n';
    findings.push_back({release, table, outcome, detail});
  }

  /// The copies of the running release, each with the columns that it carries as they are.
  std::vector<std::pair<host::drops::WrittenFromReads, std::vector<Carried>>> copiesOf(const host::Catalog& catalog) {
    std::vector<std::pair<host::drops::WrittenFromReads, std::vector<Carried>>> copies;
    for (const host::drops::WrittenFromReads& copy : host::drops::writtenFromReadsByRunning()) {
      const std::vector<std::string> values = copy.values.empty() ? selectItems(copy.select) : copy.values;
      if (values.size() != copy.columns.size()) continue;
      std::set<Name> tables;
      host::StatementScan(copy.statement).forEachNameUsed([&](const std::string& word) {
        if (catalog.exists(host::ObjectKind::Table, word)) tables.insert(UpperCase(word));
      });
      std::vector<Carried> carried;
      for (std::size_t i = 0; i < values.size(); ++i) {
        const Name column = columnReadBy(values[i]);
        if (column.empty()) continue;
        Carried one{copy.table, copy.columns[i], column, {}};
        for (const Name& table : tables) {
          // The column copied into itself is widened with it.
          if (table == copy.table && column == copy.columns[i]) continue;
          if (host::findNamed(catalog.columns(table), column)) one.sourceTables.insert(table);
        }
        if (!one.sourceTables.empty()) carried.push_back(std::move(one));
      }
      if (!carried.empty()) copies.emplace_back(copy, std::move(carried));
    }
    return copies;
  }

  /// Widens each source column that no key holds, and gives its values what needs the width: whether any was.
  bool widen(const host::Catalog& catalog, const std::vector<Carried>& carried, Widening how,
             std::set<std::pair<Name, Name>>& done, std::set<std::string>& values) {
    bool any = false;
    for (const Carried& one : carried) {
      for (const Name& table : one.sourceTables) {
        std::set<Name> keyed;
        for (const host::Key& key : catalog.keys(table)) keyed.insert(key.fields.begin(), key.fields.end());
        for (const host::Key& key : catalog.referringKeys(table))
          keyed.insert(key.refFields.begin(), key.refFields.end());
        const auto column = host::findNamed(catalog.columns(table), one.sourceColumn);
        if (!column || keyed.contains(column->name)) continue;
        const TipoCampo wider = widened(column->type, how);
        if (wider == column->type) continue;
        if (done.insert({table, column->name}).second) {
          try {
            ExecutarSQLDireto(host::serverOf(GetParam()).dialect->retypeColumn(table, *column, wider));
            ExecutarSQLDireto(Format("update %s set %s = %s where %s is not null", table, column->name,
                                     widenedValue(column->name, column->type, wider), column->name));
          } catch (const EDatabaseError&) {
            continue;  // A view, an index, a check or a trigger over it keeps it as it is: the customer's would too.
          }
        }
        const auto now = host::findNamed(host::Catalog(nDMConexao.Conexao()).columns(table), one.sourceColumn);
        if (!now || now->type != wider) continue;
        const auto held =
            valuesOf(Format("select distinct %s from %s where %s is not null", column->name, table, column->name));
        values.insert(held.begin(), held.end());
        any = any || !held.empty();
      }
    }
    return any;
  }

  void walk(Widening how) {
    int met = 0;
    int stoppedBefore = 0;
    for (const host::Plugin& plugin : plugins()) {
      // The copies whose rows a stop before the release named: the customer gives them back values that fit, and the
      // release runs again with the others.
      std::set<Name> mended;
      for (int run = 0; run < 8; ++run) {
        const std::set<Name> named = runOnce(plugin, how, mended, met, stoppedBefore);
        const std::size_t before = mended.size();
        mended.insert(named.begin(), named.end());
        if (mended.size() == before) break;
      }
    }
    std::cout << "runs whose copies met a widened source: " << met
              << ", stopped before their first change: " << stoppedBefore << '\n';
  }

  /// Runs the release once with the sources of its copies widened, but those of the copies into `mended`. The targets
  /// that a stop before its first change named, where it stopped so.
  std::set<Name> runOnce(const host::Plugin& plugin, Widening how, const std::set<Name>& mended, int& met,
                         int& stoppedBefore) {
    const std::string release = host::releaseText(plugin.release());
    use(databaseBefore(GetParam(), Sample::With, plugin));
    host::drops::setRunning(release);
    const host::Catalog catalog(nDMConexao.Conexao());
    const auto copies = copiesOf(catalog);
    if (copies.empty()) return {};
    // The rows that the copies pick by their fixed values, and a row in each empty table that they read, so that more
    // of them meet a row.
    std::vector<std::string> picking;
    std::set<Name> read;
    for (const auto& [copy, carried] : copies) {
      picking.push_back(copy.statement);
      for (const Carried& one : carried) read.insert(one.sourceTables.begin(), one.sourceTables.end());
    }
    std::vector<std::pair<Name, std::string>> limits;
    try {
      giveEachEmptyTableARow({read.begin(), read.end()});
      giveTheNamedRowsCustomersOwnValues(picking, limits, CopyOf::FullestRow);
    } catch (const EDatabaseError& error) {
      std::cout << release << ": rows not planted: " << std::string(error.what()).substr(0, 200) << '\n';
    }
    std::set<std::pair<Name, Name>> done;
    // By target table and column: the values that the customer's widened sources give it, and those it had.
    std::map<std::pair<Name, Name>, std::pair<std::set<std::string>, std::map<std::string, std::int64_t>>> targets;
    for (const auto& [copy, carried] : copies) {
      for (const Carried& one : carried) {
        if (mended.contains(one.target)) continue;
        std::set<std::string> values;
        if (!widen(catalog, {one}, how, done, values)) continue;
        auto& [given, had] = targets[{one.target, one.column}];
        given.insert(values.begin(), values.end());
        if (catalog.exists(host::ObjectKind::Table, one.target) &&
            host::findNamed(catalog.columns(one.target), one.column))
          had = countsOf(one.target, one.column);
      }
    }
    std::size_t carriedCount = 0;
    for (const auto& [copy, carried] : copies) carriedCount += carried.size();
    std::cout << release << ": " << copies.size() << " copies carrying " << carriedCount << " columns as they are, "
              << targets.size() << " of them from a widened source that holds values\n";
    if (targets.empty()) return {};
    ++met;
    std::vector<std::string> statements;
    std::size_t sentAtConvert = 0;
    nDMConexao.Conexao().OnStatement = [&](std::string_view sql) { statements.emplace_back(sql); };
    const auto named = [&](const std::string& text) {
      std::set<Name> tables;
      for (const auto& [at, values] : targets) {
        if (namesWord(text, at.first)) tables.insert(at.first);
      }
      return tables;
    };
    const auto first = [](const std::set<Name>& tables) { return tables.empty() ? Name() : *tables.begin(); };
    try {
      upgradeTo(plugin, dm, true, [&] { sentAtConvert = statements.size(); });
    } catch (const EDatabaseError& error) {
      nDMConexao.Conexao().OnStatement = nullptr;
      const std::string text = error.what();
      static const std::regex misfit("too long|truncation|overflow|out of range|arithmetic exception",
                                     std::regex::icase);
      // A text where a number was refuses the copy as a type that its column does not take.
      if (std::regex_search(text, misfit) || how == Widening::Text)
        finding(release, first(named(text)), Outcome::RawStop, text.substr(0, 300));
      else
        std::cout << release << " failed otherwise: " << text.substr(0, 300) << '\n';
      return {};
    } catch (const Exception& stop) {
      nDMConexao.Conexao().OnStatement = nullptr;
      const std::string text = stop.what();
      const bool before = text.find("Nothing was changed") != std::string::npos ||
                          std::ranges::all_of(statements.begin() + static_cast<std::ptrdiff_t>(sentAtConvert),
                                              statements.end(), [](const std::string& sql) {
                                                const host::StatementScan scan(sql);
                                                return scan.reads() || scan.firstWord() == "COMMIT" ||
                                                       scan.firstWord() == "ROLLBACK" || scan.firstWord() == "SET";
                                              });
      if (before) {
        ++stoppedBefore;
        std::cout << release << " stopped before its first change: " << text.substr(0, 300) << '\n';
        return named(text);
      }
      if (const Name table = first(named(text)); !table.empty())
        finding(release, table, Outcome::StopMidway, text.substr(0, 300));
      else
        std::cout << release << " stopped midway otherwise: " << text.substr(0, 300) << '\n';
      return {};
    }
    nDMConexao.Conexao().OnStatement = nullptr;
    const host::Catalog after(nDMConexao.Conexao());
    for (const auto& [at, values] : targets) {
      const auto& [table, name] = at;
      const auto& [given, had] = values;
      const auto column =
          after.exists(host::ObjectKind::Table, table) ? host::findNamed(after.columns(table), name) : std::nullopt;
      if (!column) continue;
      // A value that the copy wrote as it was given, or one that was there before in as many rows, is none that it
      // changed.
      for (const auto& [value, rows] : countsOf(table, name)) {
        const auto before = had.find(value);
        if (value == "NULL" || given.contains(value) || (before != had.end() && before->second >= rows)) continue;
        const bool cut =
            (column->type.type == TFieldType::Varchar || column->type.type == TFieldType::Char)
                ? std::ranges::any_of(given, [&](const std::string& one) { return one.starts_with(value); })
                : std::ranges::any_of(given, [&](const std::string& one) {
                    // A text of a number is the same number however it is written ("01" is 1).
                    if (roundedTo(one, 18) == value) return false;
                    return roundedTo(one, column->type.type == TFieldType::Numeric ? column->type.scale : 0) == value;
                  });
        if (cut) {
          finding(release, table, Outcome::Cut,
                  Format("%s.%s %s holds %s", table, name, typeText(column->type), value.substr(0, 60)));
          break;
        }
      }
      if (column->type.type == TFieldType::Numeric && column->type.size < 18) {
        const std::string limit =
            "1" + std::string(static_cast<std::size_t>(column->type.size - column->type.scale), '0');
        const auto beyond = count(table, Format("abs(%s) >= %s", name, limit));
        if (beyond > 0)
          finding(release, table, Outcome::BeyondPrecision,
                  Format("%d rows of %s.%s %s", static_cast<int>(beyond), table, name, typeText(column->type)));
      }
    }
    return {};
  }
  std::vector<Finding> findings;
};
ON_BOTH_SERVERS(WidenedCopies);

TEST_P(WidenedCopies, EveryCopyFromAWidenedColumnKeepsItsValueOrStopsBeforeTheFirstChange) {
  const ModelRead model;
  for (const Widening how : {Widening::Places, Widening::Digits, Widening::Text, Widening::Unbounded}) walk(how);
  std::set<const Known*> met;
  for (const Finding& found : findings) {
    const auto known = std::ranges::find_if(knownCopies, [&](const Known& entry) {
      return entry.release == found.release && entry.table == found.table && entry.outcome == found.outcome &&
             entry.server.value_or(GetParam()) == GetParam();
    });
    if (known != knownCopies.end()) {
      met.insert(&*known);
      continue;
    }
    ADD_FAILURE() << found.release << " " << found.table << ": " << nameOf(found.outcome) << ": " << found.detail;
  }
  for (const Known& entry : knownCopies) {
    if (entry.server.value_or(GetParam()) == GetParam() && !met.contains(&entry))
      ADD_FAILURE() << entry.release << " " << entry.table << " no longer gives " << nameOf(entry.outcome)
                    << ": the entry goes";
  }
}

}  // namespace
}  // namespace tests
