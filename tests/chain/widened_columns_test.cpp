#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "chain/upgraded_release.h"
#include "conversion/drops.h"
#include "data/catalog.h"
#include "data/statement.h"
#include "host/field_type.h"
#include "host/query.h"
#include "platform/notices.h"
#include "servers/server.h"
#include "support/chain.h"
#include "support/database_test.h"
#include "support/dump.h"
#include "support/made_up_rows.h"

namespace tests {
namespace {

using host::Name;

/// What became of a value that needs the width that the customer gave its column, where it is not kept as it was, nor
/// the release stopped before its first change naming its row, nor a notice told it.
enum class Outcome {
  RawStop,            ///< The server's own error: no row, no key, and maybe much of the release done.
  StopMidway,         ///< A stop in the release's words, at a step after some of its changes.
  StopNamesNoRow,     ///< A stop that does not name the row by its key.
  StopQuotesWhole,    ///< A stop that quotes the whole long value.
  Narrowed,           ///< The column lost the customer's width.
  Cut,                ///< The value is shorter, or rounded.
  BeyondPrecision,    ///< A decimal holds more digits than its column declares, as Firebird stores them.
  NoticeQuotesWhole,  ///< A notice that quotes the whole long value.
  NoticeNamesNoRow,   ///< A notice that quotes the value and names no row.
};

std::string_view nameOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::RawStop: return "a raw stop";
    case Outcome::StopMidway: return "a stop midway";
    case Outcome::StopNamesNoRow: return "a stop that names no row";
    case Outcome::StopQuotesWhole: return "a stop that quotes the whole value";
    case Outcome::Narrowed: return "the column narrowed";
    case Outcome::Cut: return "the value cut or rounded";
    case Outcome::BeyondPrecision: return "a value beyond its column's precision";
    case Outcome::NoticeQuotesWhole: return "a notice that quotes the whole value";
    case Outcome::NoticeNamesNoRow: return "a notice that names no row";
  }
  return {};
}

struct Known {
  std::string_view release;
  std::string_view table;
  std::string_view column;  ///< Empty for any of the table's.
  Outcome outcome;
  std::optional<TTipoCon> server = std::nullopt;  ///< The one server where it happens, if it is one.
  std::string_view fault = {};
};

using enum Outcome;

// Faults not yet mended: each stands in for its finding, and fails once the release no longer does it, so that it goes.
const std::vector<Known> unmendedWidths{};

/// A column that the customer widened, and the value of the customer's copy of a row that needs the width.
struct Widened {
  Name table;
  Name column;
  TipoCampo type;   ///< The customer's width.
  std::string row;  ///< The condition that finds the copy.
  std::vector<std::string> keyValues;
  std::string value;  ///< As the server gives it back.
  bool followed = true;
};

struct Finding {
  std::string release;
  Name table;
  Name column;
  Outcome outcome;
  std::string detail;
};

/// Whether the statements change nothing: reads, and the bounds of transactions and savepoints.
bool changeNothing(const std::vector<std::string>& sent) {
  static const std::set<std::string, std::less<>> bounds{"COMMIT", "ROLLBACK", "SAVEPOINT", "RELEASE", "SET"};
  return std::ranges::all_of(sent, [](const std::string& sql) {
    const host::StatementScan scan(sql);
    return scan.reads() || bounds.contains(scan.firstWord());
  });
}

/// Whether a stop or a notice is about the table or the column that the customer widened.
bool mentions(std::string_view text, const Widened& wide) {
  return namesWord(text, wide.table) || namesWord(text, wide.column);
}

std::string typeText(TipoCampo type) { return host::serverOf(PegarTipoCon()).dialect->typeName(type); }

/// The values of the first row that a query gives.
std::vector<Variant> firstRow(const std::string& sql) {
  for (const Registro& row : ExecutarSQL(sql)) return {row.Fields().begin(), row.Fields().end()};
  return {};
}

std::string textOf(const Variant& value) { return rowText(Registro(nullptr, {value})); }

std::string valueOf(const Name& table, const Name& column, const std::string& row) {
  std::string text = textOf(firstRow(Format("select %s from %s where %s", column, table, row)).at(0));
  while (text.ends_with(' ')) text.pop_back();
  return text;
}

/// The widths that the application's own releases give columns later, by table and column: the customer widens no
/// further than the first of them keeps.
std::map<std::pair<Name, Name>, std::vector<std::pair<std::size_t, TipoCampo>>> laterWidenings() {
  std::map<std::pair<Name, Name>, std::vector<std::pair<std::size_t, TipoCampo>>> widths;
  for (std::size_t i = 0; i < plugins().size(); ++i) {
    host::drops::setRunning(host::releaseText(plugins()[i].release()));
    for (const auto& [table, parts] : host::drops::partsDroppedByRunning()) {
      for (const auto& [column, type] : parts.retyped) widths[{table, column}].emplace_back(i, type);
    }
  }
  host::drops::setRunning({});
  return widths;
}

bool widens(TipoCampo type) {
  return (type.type == TFieldType::Varchar && type.size >= 10 && type.size <= 2000) ||
         (type.type == TFieldType::Numeric && type.size < 18);
}

/// The customer's width for a column: some more characters or two more digits, within what a later widening keeps.
TipoCampo widerThan(TipoCampo type, const std::optional<TipoCampo>& later) {
  TipoCampo wider = type;
  if (type.type == TFieldType::Varchar) {
    wider.size = type.size + std::max(10, type.size / 5);
    if (later && later->type == TFieldType::Varchar && later->size > type.size)
      wider.size = std::min(wider.size, later->size);
  } else {
    wider.size = std::min(type.size + 2, 18);
    // No more whole digits than the later type keeps, where it keeps more than now.
    if (later && later->type == TFieldType::Numeric)
      wider.size = std::min(wider.size, std::max(type.size, later->size - later->scale + type.scale));
  }
  return wider;
}

/// A value that needs the whole width: a text with a mark of its own at its start, a decimal of every digit.
std::string wideValue(TipoCampo type, int mark) {
  if (type.type == TFieldType::Varchar) {
    std::string text = "LARGO" + std::to_string(10000 + mark).substr(1) + " ";
    while (static_cast<int>(text.size()) < type.size) text += "texto largo ";
    text.resize(static_cast<std::size_t>(type.size));
    if (text.back() == ' ') text.back() = 'x';
    return "'" + text + "'";
  }
  const std::string digits = "876543210987654321";
  std::string value = digits.substr(0, static_cast<std::size_t>(type.size - type.scale));
  if (type.scale > 0) value += "." + std::string("123456789012345678").substr(0, static_cast<std::size_t>(type.scale));
  return value;
}

bool closeTo(const std::string& was, const std::string& now) {
  try {
    return std::abs(std::stod(was) - std::stod(now)) < 1;
  } catch (const std::exception&) {
    return false;
  }
}

class WidenedColumns : public DatabaseTest {
 protected:
  /// Plants a copy of the table's first row under another value of a key column that points nowhere, widens the
  /// columns that a customer would and gives the copy values that need the width.
  void widen(const host::Catalog& catalog, const Name& table, std::size_t at);
  /// What the running release left of each wide value.
  void read(const std::string& release, const host::Names& written);
  void tell(const std::string& release, Widened* widened, Outcome outcome, const std::string& detail);
  /// The customer's copies in the tables that a stop names go, as the customer mends the rows that it names: whether
  /// there were any.
  bool takeAway(const std::string& text);

  /// Runs the chain with every other column of each table widened, the first or the second: a value moved into the
  /// column beside then meets the application's width.
  void walk(int columns);

  std::map<std::pair<Name, Name>, std::vector<std::pair<std::size_t, TipoCampo>>> later;
  int parity = 0;
  std::vector<Widened> widened;
  std::set<std::pair<Name, Name>> seen;
  /// The customer's copies of each table's rows.
  struct Copy {
    std::string row;  ///< The condition that finds it; empty once it went.
    std::vector<std::string> keyValues;
  };
  std::map<Name, std::vector<Copy>> copies;
  std::vector<Finding> findings;
  int marks = 0;
};
ON_BOTH_SERVERS(WidenedColumns);

void WidenedColumns::widen(const host::Catalog& catalog, const Name& table, std::size_t at) {
  const std::vector<host::Column> columns = catalog.columns(table);
  if (std::ranges::all_of(columns, [&](const host::Column& column) { return seen.contains({table, column.name}); }))
    return;
  // A table whose rows cannot be copied is not asked again.
  const auto giveUp = [&] {
    for (const host::Column& column : columns) seen.insert({table, column.name});
  };
  const auto primary = catalog.primaryKey(table);
  if (!primary) return giveUp();
  std::set<Name> keyed(primary->fields.begin(), primary->fields.end());
  for (const host::Key& key : catalog.keys(table)) keyed.insert(key.fields.begin(), key.fields.end());
  for (const host::Key& key : catalog.referringKeys(table)) keyed.insert(key.refFields.begin(), key.refFields.end());
  if (!copies.contains(table)) {
    host::Names fields;
    for (const host::Column& column : columns) fields.push_back(column.name);
    std::set<Name> referring;
    for (const host::Key& key : catalog.keys(table)) {
      if (key.kind == host::Key::Kind::Foreign) referring.insert(key.fields.begin(), key.fields.end());
    }
    // The last code of the key that points nowhere: a company or an establishment of its own would leave the copy
    // without the rows that a release looks for there.
    std::size_t code = columns.size();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const TipoCampo& type = columns[i].type;
      const bool number =
          type.type == TFieldType::Smallint || type.type == TFieldType::Integer || type.type == TFieldType::Bigint;
      const bool text = type.type == TFieldType::Varchar && type.size >= 6;
      if (host::contains(primary->fields, columns[i].name) && !referring.contains(columns[i].name) && (number || text))
        code = i;
    }
    if (code == columns.size()) return giveUp();
    // A copy of each of the first rows, since a release picks some of them by their values.
    int r = 0;
    for (const Registro& row : ExecutarSQL(Format("select %s from %s order by %s {LIMIT(3)}", Join(fields, ", "), table,
                                                  Join(primary->fields, ", ")))) {
      ++r;
      if (row.Fields()[code].IsNull()) continue;
      for (int n = 1; n <= 3; ++n) {
        std::vector<Variant> copy;
        std::vector<std::string> keyValues;
        std::string condition;
        for (std::size_t i = 0; i < columns.size(); ++i) {
          Variant value = row.Fields()[i];
          const TipoCampo& type = columns[i].type;
          if (i == code) {
            if (type.type == TFieldType::Varchar) {
              std::string other = value.AsString().substr(0, static_cast<std::size_t>(type.size - 3));
              value = Variant(other + Format("Z%d", 10 * r + n));
            } else {
              value = Variant(value.AsInteger() + 900 + (10 * static_cast<std::int64_t>(r)) + n);
            }
            // The copy is found by that value alone, since a release may take the key's other columns away.
            condition = Format("%s = %s", columns[i].name, ValorParaSQL(value, type.type));
          }
          copy.emplace_back(Expressao{ValorParaSQL(value, type.type)});
          if (host::contains(primary->fields, columns[i].name)) keyValues.push_back(textOf(value));
        }
        try {
          ExecutarSQLDireto(MontarInsert(table, Join(fields, ", "), copy));
          copies[table].push_back({condition, keyValues});
          break;
        } catch (const EDatabaseError&) {
          // A unique key or a check of the table does not take it: another value.
        }
      }
    }
    if (copies[table].empty()) return giveUp();
  }
  for (std::size_t j = 0; j < columns.size(); ++j) {
    const host::Column& column = columns[j];
    if (!seen.insert({table, column.name}).second || keyed.contains(column.name) || !widens(column.type) ||
        static_cast<int>(j % 2) != parity)
      continue;
    std::optional<TipoCampo> widerLater;
    if (const auto widths = later.find({table, column.name}); widths != later.end()) {
      for (const auto& [release, type] : widths->second) {
        if (release >= at) {
          widerLater = type;
          break;
        }
      }
    }
    const TipoCampo wider = widerThan(column.type, widerLater);
    if (wider == column.type) continue;
    try {
      ExecutarSQLDireto(host::serverOf(GetParam()).dialect->retypeColumn(table, column, wider));
    } catch (const EDatabaseError&) {
      continue;  // A view, an index or a procedure over it keeps its width: the customer cannot widen it either.
    }
    for (const Copy& copy : copies.at(table)) {
      if (copy.row.empty()) continue;
      try {
        ExecutarSQLDireto(
            Format("update %s set %s = %s where %s", table, column.name, wideValue(wider, ++marks), copy.row));
      } catch (const EDatabaseError&) {
        continue;  // A check of the table does not take it.
      }
      widened.push_back({table, column.name, wider, copy.row, copy.keyValues, valueOf(table, column.name, copy.row)});
    }
  }
}

void WidenedColumns::tell(const std::string& release, Widened* wide, Outcome outcome, const std::string& detail) {
  findings.push_back({release, wide ? wide->table : Name(), wide ? wide->column : Name(), outcome, detail});
}

void WidenedColumns::read(const std::string& release, const host::Names& written) {
  const host::Catalog catalog(nDMConexao.Conexao());
  std::map<Name, std::vector<host::Column>> columns;
  for (Widened& wide : widened) {
    if (!wide.followed) continue;
    if (!columns.contains(wide.table))
      columns[wide.table] = catalog.exists(host::ObjectKind::Table, wide.table) ? catalog.columns(wide.table)
                                                                                : std::vector<host::Column>{};
    const auto column = std::ranges::find(columns[wide.table], wide.column, &host::Column::name);
    // A column or a row that goes is the row audit's to follow.
    if (column == columns[wide.table].end()) {
      wide.followed = false;
      continue;
    }
    const TipoCampo now = column->type;
    if (now.type == wide.type.type &&
        (now.size - now.scale < wide.type.size - wide.type.scale || now.scale < wide.type.scale)) {
      tell(release, &wide, Narrowed, Format("%s became %s", typeText(wide.type), typeText(now)));
      wide.type = now;
    }
    std::string value;
    try {
      if (count(wide.table, wide.row) == 0) {
        wide.followed = false;
        continue;
      }
      value = valueOf(wide.table, wide.column, wide.row);
    } catch (const EDatabaseError&) {
      wide.followed = false;  // The release gave the table another key.
      continue;
    }
    if (value == wide.value) continue;
    const bool cut = value != "NULL" && (wide.value.starts_with(value) || closeTo(wide.value, value));
    if (cut) tell(release, &wide, Cut, Format("%s became %s", wide.value.substr(0, 40), value.substr(0, 40)));
    wide.value = value;
  }
  // Firebird does not hold a decimal to its precision: a value that a release writes there is asked.
  for (const Name& table : written) {
    if (!catalog.exists(host::ObjectKind::Table, table)) continue;
    for (const host::Column& column : catalog.columns(table)) {
      if (column.type.type != TFieldType::Numeric || column.type.size >= 18) continue;
      const std::string limit = "1" + std::string(static_cast<std::size_t>(column.type.size - column.type.scale), '0');
      const std::vector<Variant> beyond = firstRow(
          Format("select count(*), max(abs(%s)) from %s where abs(%s) >= %s", column.name, table, column.name, limit));
      if (beyond.at(0).AsInteger() == 0) continue;
      findings.push_back(
          {release, table, column.name, BeyondPrecision,
           Format("%d rows, up to %s, in %s", beyond.at(0).AsInteger(), textOf(beyond.at(1)), typeText(column.type))});
    }
  }
}

bool WidenedColumns::takeAway(const std::string& text) {
  bool any = false;
  for (auto& [name, those] : copies) {
    const Name& table = name;
    const bool named = namesWord(text, table) || std::ranges::any_of(widened, [&](const Widened& wide) {
                         return wide.followed && wide.table == table && namesWord(text, wide.column);
                       });
    if (!named) continue;
    for (Copy& copy : those) {
      if (copy.row.empty()) continue;
      try {
        ExecutarSQLDireto(Format("delete from %s where %s", table, copy.row));
      } catch (const EDatabaseError&) {
        // The release took the column away: the row is not where it was.
      }
      copy.row.clear();
      any = true;
    }
    for (Widened& wide : widened) {
      if (wide.table == table) wide.followed = false;
    }
  }
  return any;
}

void WidenedColumns::walk(int columns) {
  use(databaseBefore(GetParam(), Sample::With, plugins().front()));
  parity = columns;
  widened.clear();
  seen.clear();
  copies.clear();
  std::set<Name> planted;
  std::vector<std::string> statements;
  host::notices::take();
  for (std::size_t at = 0; at < plugins().size(); ++at) {
    const host::Plugin& plugin = plugins()[at];
    const std::string release = host::releaseText(plugin.release());
    nDMConexao.Conexao().OnStatement = nullptr;
    {
      const host::Catalog catalog(nDMConexao.Conexao());
      giveEachEmptyTableARow(tablesNotMet(catalog, planted));
      for (const Name& table : planted) widen(catalog, table, at);
    }
    host::notices::take();
    statements.clear();
    nDMConexao.Conexao().OnStatement = [&](std::string_view sql) { statements.emplace_back(sql); };
    bool firstRun = true;
    std::set<std::string> stops;
    for (bool done = false; !done;) {
      std::size_t sentAtConvert = 0;
      try {
        upgradeTo(plugin, dm, firstRun, [&] { sentAtConvert = statements.size(); });
        done = true;
      } catch (const EDatabaseError& error) {
        const std::string text = error.what();
        Widened* wide = nullptr;
        for (Widened& each : widened) {
          if (each.followed && namesWord(text, each.column) && (!wide || namesWord(text, each.table))) wide = &each;
        }
        // Only an error of a value that does not fit is about the widths: any other is of the copies' keys, and the
        // row audit's to follow.
        static const std::regex misfit("too long|truncation|overflow|out of range|arithmetic exception",
                                       std::regex::icase);
        if (std::regex_search(text, misfit))
          tell(release, wide, RawStop, text.substr(0, 300));
        else
          std::cout << release << " stopped at a copy: " << text.substr(0, 300) << '\n';
        firstRun = false;
        ASSERT_TRUE(stops.insert(text).second && takeAway(text)) << release << " stops again: " << text.substr(0, 600);
      } catch (const Exception& stop) {
        const std::string text = stop.what();
        // A check of the release's own that stops it before it sends any change comes before its first change too.
        const bool before =
            text.find("Nothing was changed") != std::string::npos ||
            changeNothing({statements.begin() + static_cast<std::ptrdiff_t>(sentAtConvert), statements.end()});
        if (!before) firstRun = false;
        Widened* named = nullptr;
        for (Widened& wide : widened) {
          if (!wide.followed || !mentions(text, wide)) continue;
          const bool quoted =
              wide.type.type == TFieldType::Varchar && text.find(wide.value.substr(0, 12)) != std::string::npos;
          if (quoted && wide.value.size() > 60 && text.find(wide.value) != std::string::npos)
            tell(release, &wide, StopQuotesWhole, text.substr(0, 300));
          const bool keyed =
              std::ranges::all_of(wide.keyValues, [&](const std::string& key) { return namesWord(text, key); });
          if (keyed && (quoted || namesWord(text, wide.column)))
            named = &wide;
          else if (quoted)
            tell(release, &wide, StopNamesNoRow, text.substr(0, 300));
        }
        if (!before && named != nullptr) tell(release, named, StopMidway, text.substr(0, 300));
        ASSERT_TRUE(stops.insert(text).second && takeAway(text)) << release << " stops again: " << text.substr(0, 600);
        std::cout << release << " stopped, and the customer mended the rows: " << text.substr(0, 300) << '\n';
      }
      for (const std::string& notice : host::notices::take()) {
        for (Widened& wide : widened) {
          if (!wide.followed || wide.type.type != TFieldType::Varchar) continue;
          const std::string& value = wide.value;
          if (notice.find(value.substr(0, 12)) == std::string::npos) continue;
          if (value.size() > 60 && notice.find(value) != std::string::npos)
            tell(release, &wide, NoticeQuotesWhole, notice.substr(0, 300));
          if (!std::ranges::all_of(wide.keyValues, [&](const std::string& key) { return namesWord(notice, key); }))
            tell(release, &wide, NoticeNamesNoRow, notice.substr(0, 300));
        }
      }
    }
    nDMConexao.Conexao().OnStatement = nullptr;
    read(release, tablesNamedIn(statements));
  }
  std::cout << widened.size() << " values in widened columns, " << findings.size() << " findings so far\n";
}

TEST_P(WidenedColumns, EveryReleaseKeepsAWidenedValueOrStopsNamingItsRowOrTellsIt) {
  const ModelRead model;
  later = laterWidenings();
  for (const int columns : {0, 1}) walk(columns);

  std::set<const Known*> met;
  for (const Finding& finding : findings) {
    const auto known = std::ranges::find_if(unmendedWidths, [&](const Known& entry) {
      return entry.release == finding.release && entry.table == finding.table &&
             (entry.column.empty() || entry.column == finding.column) && entry.outcome == finding.outcome &&
             entry.server.value_or(GetParam()) == GetParam();
    });
    if (known != unmendedWidths.end()) {
      met.insert(&*known);
      std::cout << "Known: " << finding.release << " " << finding.table << "." << finding.column << ", "
                << nameOf(finding.outcome) << ": " << finding.detail << '\n';
      continue;
    }
    ADD_FAILURE() << finding.release << " " << finding.table << "." << finding.column << ": " << nameOf(finding.outcome)
                  << ": " << finding.detail;
  }
  for (const Known& entry : unmendedWidths) {
    if (entry.server.value_or(GetParam()) == GetParam() && !met.contains(&entry))
      ADD_FAILURE() << entry.release << " " << entry.table << "." << entry.column << " no longer gives "
                    << nameOf(entry.outcome) << " (" << entry.fault << "): the entry goes";
  }
}

}  // namespace
}  // namespace tests
