// The chain with the days of a customer's rows retyped as customers do: a moment with a time of day, on PostgreSQL also
// a moment with a time zone, and a text holding the day as Brazilians write it (14/07/2021). Every table holds the
// made-up rows of the row audit and, beside them, copies of a row of the customer's with days that releases meet
// badly: a time of day that is not midnight, a month's last day at its last second, a leap day, and none. Each release
// runs from the same rows twice: on the application's days, and on a copy where the customer retyped every day of each
// table that the release names. Then either its rows are as the run on the application's days leaves them (as days
// where the customer's type holds a day, and with the customer's time of day where the release left the day alone),
// or it stops before its first change naming the table, or a notice of its own tells what it did.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "chain/upgraded_release.h"
#include "conversion/drops.h"
#include "data/catalog.h"
#include "data/statement.h"
#include "host/query.h"
#include "platform/notices.h"
#include "support/chain.h"
#include "support/database_test.h"
#include "support/dump.h"
#include "support/made_up_rows.h"
#include "support/scratch_database.h"

namespace tests {
namespace {

using host::Name;

/// What the customer made of the days.
enum class Retype { Moment, ZonedMoment, Text };

std::string_view nameOf(Retype retype) {
  switch (retype) {
    case Retype::Moment: return "a moment";
    case Retype::ZonedMoment: return "a moment with a time zone";
    case Retype::Text: return "a text";
  }
  return {};
}

/// What became of the retyped days, where it is none of the three that are right.
enum class Outcome {
  RawStop,       ///< The server's own error, or a stop whose words only lead it.
  StopMidway,    ///< A stop in the release's words after some of its changes.
  StopUnnamed,   ///< A stop before the first change that names no table whose days were retyped.
  StopChanged,   ///< A stop that says that nothing was changed, where rows did change.
  OtherRows,     ///< Rows that went, came or hold other values than on the application's days, untold.
  TimeLost,      ///< A moment that the release left on its day lost the customer's time of day, untold.
  TableMissing,  ///< A table that the run on the application's days has, or not.
};

std::string_view nameOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::RawStop: return "a raw stop";
    case Outcome::StopMidway: return "a stop midway";
    case Outcome::StopUnnamed: return "a stop that names no table of retyped days";
    case Outcome::StopChanged: return "a stop before the first change that changed rows";
    case Outcome::OtherRows: return "other rows, untold";
    case Outcome::TimeLost: return "a time of day lost, untold";
    case Outcome::TableMissing: return "a table that went or came";
  }
  return {};
}

using enum Outcome;

struct Known {
  std::string_view releases;  ///< Each release where it happens, between blanks.
  Retype retype;
  /// The retyped table that the stop names or stopped at, or whose rows differ; empty where none is named.
  std::string_view table;
  Outcome outcome;
  std::optional<TTipoCon> server = std::nullopt;  ///< The one server where it happens, if it is one.
  std::string_view fault = {};
};

// Faults not yet mended: each stands in for its finding, and fails once the release no longer does it, so that it goes.
const std::vector<Known> unmendedDays{};

/// A copy of a row of the customer's, found by the condition.
struct Copy {
  std::string row;
};

// The copies' days: the first keeps its original's, the second is a month's last day, the third a leap day, and the
// fourth has none where its column takes none. As moments they hold a time of day that the day gives, so that the
// copies of one day in tables that go together are at one moment, as one event is: the month's last day at its last
// second, the leap day at half past six in the morning, any other at a quarter to two in the afternoon.
using namespace std::chrono;
constexpr TDate monthsLastDay = 2021y / 12 / 31;
constexpr TDate leapDay = 2020y / 2 / 29;

/// The seconds past midnight of a copy's moment on the day that `column` holds.
std::string secondsInto(const Name& column) {
  return Format("case when %0:s = %1:s then 86399 when %0:s = %2:s then 23400 else 49500 end", column,
                ValorParaSQL(Variant(monthsLastDay)), ValorParaSQL(Variant(leapDay)));
}

bool isWhole(const TipoCampo& type) {
  return type.type == TFieldType::Smallint || type.type == TFieldType::Integer || type.type == TFieldType::Bigint ||
         (type.type == TFieldType::Numeric && type.scale == 0);
}

/// Another value of a key's code for copy `n`, within its type.
std::optional<Variant> otherCode(const Variant& value, const TipoCampo& type, int n) {
  if (value.IsNull()) return std::nullopt;
  if (isWhole(type)) {
    const std::int64_t code = value.AsInteger();
    const std::int64_t other = code < 20000 ? code + 9000 + n : code - 9000 - n;
    return Variant(other);
  }
  if ((type.type == TFieldType::Varchar || type.type == TFieldType::Char) && type.size >= 3) {
    std::string text = value.AsString();
    while (text.ends_with(' ')) text.pop_back();
    text = text.substr(0, static_cast<std::size_t>(type.size - 2)) + Format("D%d", n);
    return Variant(text);
  }
  return std::nullopt;
}

/// A day, and a time of day where it holds one, of a value as `rowText` writes it: a day or a moment, or a text of the
/// day in the order of the application (2021-07-14) or as Brazilians write it (14/07/2021).
struct Moment {
  std::string day;
  std::string time;  ///< Empty where it holds none.
};

std::optional<Moment> momentIn(const std::string& text) {
  static const std::regex iso(R"(^(\d{4}-\d{2}-\d{2})(?:[ T](\d{2}:\d{2}:\d{2})(?:\.\d+)?)?\s*$)");
  static const std::regex brazilian(R"(^(\d{2})/(\d{2})/(\d{4})\s*$)");
  std::smatch found;
  if (std::regex_match(text, found, iso)) {
    std::string time = found[2].str();
    if (time == "00:00:00") time.clear();
    return Moment{found[1].str(), time};
  }
  if (std::regex_match(text, found, brazilian))
    return Moment{Format("%s-%s-%s", found[3].str(), found[2].str(), found[1].str()), {}};
  return std::nullopt;
}

/// A key's value as a day where it holds one, so that the rows of a key with a retyped day pair with their own.
std::string keyText(const std::string& value) {
  const auto moment = momentIn(value);
  return moment ? moment->day : value;
}

/// The rows of a table, by their key, each row's values by column.
struct TableRows {
  std::map<Name, TipoCampo> types;
  std::map<std::string, std::map<Name, std::string>> rows;
};

using Rows = std::map<Name, TableRows>;

Rows read(const host::Names& tables) {
  const host::Catalog catalog(nDMConexao.Conexao());
  Rows found;
  for (const Name& table : tables) {
    if (table.starts_with("DBMIG_") || !catalog.exists(host::ObjectKind::Table, table)) continue;
    TableRows& rows = found[table];
    host::Names fields;
    for (const host::Column& column : catalog.columns(table)) {
      fields.push_back(column.name);
      rows.types[column.name] = column.type;
    }
    const auto primary = catalog.primaryKey(table);
    const host::Names keys = primary ? primary->fields : fields;
    std::map<std::string, int> alike;
    std::optional<TnClientDataSet> all;
    try {
      all.emplace(ExecutarSQL(Format("select %s from %s", Join(fields, ", "), table)));
    } catch (const EDatabaseError&) {
      found.erase(table);  // Not a table that a statement reaches by its name: the release's own, of the moment.
      continue;
    }
    for (const Registro& row : *all) {
      std::map<Name, std::string> values;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string text = rowText(Registro(nullptr, {row.Fields()[i]}));
        while (text.ends_with(' ')) text.pop_back();
        values[fields[i]] = text;
      }
      std::vector<std::string> key;
      for (const Name& field : keys) key.push_back(keyText(values[field]));
      std::string text = Join(key, "|");
      if (const int seen = ++alike[text]; seen > 1) text += Format(" #%d", seen);
      rows.rows.emplace(text, std::move(values));
    }
  }
  return found;
}

/// Whether a value comes from the clock: a moment or a day of the last two days.
bool fromTheClock(const std::string& value) {
  const auto moment = momentIn(value);
  if (!moment) return false;
  const auto today = std::chrono::local_days(DataAtual());
  int y = 0;
  unsigned m = 0;
  unsigned d = 0;
  if (std::sscanf(moment->day.c_str(), "%d-%u-%u", &y, &m, &d) != 3) return false;
  const auto day = std::chrono::local_days(std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d));
  return std::chrono::abs(today - day) < std::chrono::days(2);
}

/// The database as the customer sees it: its objects, and the rows of the tables, but the host's own journal.
std::vector<std::string> asTheCustomerSees(const host::Names& tables) {
  std::vector<std::string> lines = dump(tables);
  std::erase_if(lines, [](const std::string& line) { return line.starts_with("DBMIG_"); });
  return lines;
}

struct Difference {
  Outcome outcome;
  Name table;
  std::string detail;
  std::set<std::string> keys = {};  ///< The rows, by the values of their key between bars.
};

/// What the retyped run left otherwise than the run on the application's days: `typed` held against `untyped`, with
/// `start` what the retyped run began with.
std::vector<Difference> differences(const Rows& untyped, const Rows& typed, const Rows& start) {
  std::vector<Difference> found;
  std::set<Name> tables;
  for (const auto& [table, rows] : untyped) tables.insert(table);
  for (const auto& [table, rows] : typed) tables.insert(table);
  for (const Name& table : tables) {
    const auto there = untyped.find(table);
    const auto here = typed.find(table);
    if (there == untyped.end() || here == typed.end()) {
      found.push_back({TableMissing, table, there == untyped.end() ? "only with the retyped days" : "went"});
      continue;
    }
    const auto began = start.find(table);
    std::vector<std::string> other;
    std::vector<std::string> lost;
    std::set<std::string> otherKeys;
    std::set<std::string> lostKeys;
    for (const auto& [key, values] : there->second.rows) {
      const auto row = here->second.rows.find(key);
      if (row == here->second.rows.end()) {
        other.push_back(Format("row %s went", key));
        otherKeys.insert(key);
        continue;
      }
      for (const auto& [column, was] : values) {
        const auto value = row->second.find(column);
        const std::string now = value == row->second.end() ? "(no column)" : value->second;
        if (now == was || (fromTheClock(now) && fromTheClock(was))) continue;
        const auto day = momentIn(was);
        const auto held = momentIn(now);
        if (!day || !held || day->day != held->day) {
          other.push_back(Format("row %s %s: %s, not %s", key, column, now, was));
          otherKeys.insert(key);
          continue;
        }
        // On its day: the customer's time of day stays where the release left the day as it was.
        if (began == start.end()) continue;
        const auto startRow = began->second.rows.find(key);
        if (startRow == began->second.rows.end()) continue;
        const auto first = startRow->second.find(column);
        if (first == startRow->second.end()) continue;
        const auto then = momentIn(first->second);
        if (then && !then->time.empty() && then->day == held->day && then->time != held->time) {
          lost.push_back(Format("row %s %s: %s, the customer's %s", key, column, now, first->second));
          lostKeys.insert(key);
        }
      }
    }
    for (const auto& [key, values] : here->second.rows) {
      if (!there->second.rows.contains(key)) {
        other.push_back(Format("row %s came", key));
        otherKeys.insert(key);
      }
    }
    const auto listed = [](const std::vector<std::string>& lines) {
      std::string text = Format("%d: ", lines.size());
      for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 4); ++i) text += (i ? "; " : "") + lines[i];
      return text;
    };
    if (!other.empty()) found.push_back({OtherRows, table, listed(other), otherKeys});
    if (!lost.empty()) found.push_back({TimeLost, table, listed(lost), lostKeys});
  }
  return found;
}

/// How a release stopped: its words, whether they are the server's, and the statement that it stopped at.
struct Stop {
  std::string text;
  bool raw = false;
  std::string at = {};
};

struct Finding {
  std::string release;
  Retype retype;
  Name table;
  Outcome outcome;
  std::string detail;
};

class RetypedDays : public testing::TestWithParam<TTipoCon> {
 protected:
  void connect(const ScratchDatabase& database) {
    connection_.reset();
    connection_ = std::make_unique<CurrentConnection>(database);
  }
  void disconnect() { connection_.reset(); }
  bool onPostgreSQL() const { return GetParam() == TTipoCon::PostgreSQL; }

  /// Runs the chain, each release also on a copy of its start with the days retyped `how`, and fails on each finding
  /// that no entry declares, and on each entry that no longer happens.
  void walk(Retype how);
  /// Plants the copies of the table's first row, with their days.
  void plantCopies(const Name& table);
  /// Gives the days of the tables the customer's type, and the copies their times of day: the columns retyped.
  std::vector<std::pair<Name, Name>> retype(const std::map<Name, host::Names>& days, Retype retype);
  /// Runs the release: the stop, if it stops, and whether it is the server's.
  std::optional<Stop> run(const host::Plugin& plugin, std::vector<std::string>& statements);
  /// Runs the release on a copy of `start` with the days retyped, and holds what it left against `untyped`.
  void tryRetyped(const host::Plugin& plugin, const ScratchDatabase& start, const std::map<Name, host::Names>& days,
                  Retype retype, const host::Names& tables, const Rows& untyped,
                  const std::vector<std::string>& untypedNotices);

  TnDMConvBase dm;
  std::map<Name, std::vector<Copy>> copies;
  std::vector<Finding> findings;
  int retyped = 0;
  int runs = 0;

 private:
  std::unique_ptr<CurrentConnection> connection_;
};
ON_BOTH_SERVERS(RetypedDays);

void RetypedDays::plantCopies(const Name& table) {
  const host::Catalog catalog(nDMConexao.Conexao());
  const auto primary = catalog.primaryKey(table);
  if (!primary) return;
  const std::vector<host::Column> columns = catalog.columns(table);
  if (std::ranges::none_of(columns, [](const host::Column& c) { return c.type.type == TFieldType::Date; })) return;
  std::set<Name> referring;
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind == host::Key::Kind::Foreign) referring.insert(key.fields.begin(), key.fields.end());
  }
  // The code of the key that the copies change: the last that points nowhere, or else a day of the key, which the
  // copies of other days then change.
  const host::Column* code = nullptr;
  const host::Column* dayOfTheKey = nullptr;
  for (const host::Column& column : columns) {
    if (!host::contains(primary->fields, column.name) || referring.contains(column.name)) continue;
    // A company's or another table's code, even without a foreign key, names rows that the copy would lack.
    if (firstKeyItNames(table, column.name)) continue;
    if (column.type.type == TFieldType::Date)
      dayOfTheKey = &column;
    else if (isWhole(column.type) || column.type.type == TFieldType::Varchar || column.type.type == TFieldType::Char)
      code = &column;
  }
  if (code == nullptr && dayOfTheKey == nullptr) return;
  host::Names fields;
  for (const host::Column& column : columns) fields.push_back(column.name);
  std::vector<Variant> original;
  for (const Registro& row : ExecutarSQL(
           Format("select %s from %s order by %s {LIMIT(1)}", Join(fields, ", "), table, Join(primary->fields, ", "))))
    original = row.Fields();
  if (original.empty()) return;
  for (int n = 1; n <= 4; ++n) {
    if (code == nullptr && (n == 1 || n == 4)) continue;
    std::vector<Variant> copy;
    std::vector<std::string> key;
    bool fits = true;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const host::Column& column = columns[i];
      Variant value = original[i];
      if (&column == code) {
        const auto other = otherCode(value, column.type, n);
        if (!other) fits = false;
        value = other.value_or(Variant());
      } else if (column.type.type == TFieldType::Date && !referring.contains(column.name)) {
        if (n == 2) value = Variant(monthsLastDay);
        if (n == 3) value = Variant(leapDay);
        if (n == 4 && !column.notNull && !host::contains(primary->fields, column.name)) value = Variant();
      }
      copy.emplace_back(Expressao{ValorParaSQL(value, column.type.type)});
      // The copy is found by the value that it changed alone, since a release may take the key's others away.
      if (&column == (code != nullptr ? code : dayOfTheKey))
        key.push_back(Format("%s = %s", column.name, ValorParaSQL(value, column.type.type)));
    }
    if (!fits) continue;
    try {
      ExecutarSQLDireto(MontarInsert(table, Join(fields, ", "), copy));
      copies[table].push_back({Join(key, " and ")});
    } catch (const EDatabaseError&) {
      // A unique key, a check or a trigger of the table does not take it: the others still meet the release.
    }
  }
}

std::vector<std::pair<Name, Name>> RetypedDays::retype(const std::map<Name, host::Names>& days, Retype retype) {
  const bool firebird = !onPostgreSQL();
  const std::string alter = firebird ? "alter table %s alter %s type %s" : "alter table %s alter column %s type %s";
  std::vector<std::pair<Name, Name>> done;
  for (const auto& [table, columns] : days) {
    for (const Name& column : columns) {
      try {
        switch (retype) {
          case Retype::Moment: ExecutarSQLDireto(Format(alter, table, column, "timestamp")); break;
          case Retype::ZonedMoment: ExecutarSQLDireto(Format(alter, table, column, "timestamp with time zone")); break;
          case Retype::Text:
            if (firebird) {
              ExecutarSQLDireto(Format(alter, table, column, "varchar(20)"));
              ExecutarSQLDireto(
                  Format("update %0:s set %1:s = substring(%1:s from 9 for 2) || '/' || substring(%1:s "
                         "from 6 for 2) || '/' || substring(%1:s from 1 for 4) where %1:s is not null",
                         table, column));
            } else {
              ExecutarSQLDireto(
                  Format(alter, table, column, Format("varchar(20) using to_char(%s, 'DD/MM/YYYY')", column)));
            }
            break;
        }
      } catch (const EDatabaseError&) {
        continue;  // A view, a procedure or a trigger over it keeps its type: the customer cannot retype it either.
      }
      done.emplace_back(table, column);
      if (retype == Retype::Text) continue;
      for (const Copy& copy : copies[table]) {
        const std::string later = firebird ? Format("dateadd(second, %s, %s)", secondsInto(column), column)
                                           : Format("%s + (%s) * interval '1 second'", column, secondsInto(column));
        try {
          ExecutarSQLDireto(
              Format("update %s set %s = %s where %s and %s is not null", table, column, later, copy.row, column));
        } catch (const EDatabaseError&) {
          // A key of the table holds the day: the copy stays at midnight.
        }
      }
    }
  }
  return done;
}

std::optional<Stop> RetypedDays::run(const host::Plugin& plugin, std::vector<std::string>& statements) {
  statements.clear();
  nDMConexao.Conexao().OnStatement = [&](std::string_view sql) { statements.emplace_back(sql); };
  std::optional<Stop> stop;
  try {
    upgradeTo(plugin, dm, true);
  } catch (const EDatabaseError& error) {
    stop = Stop{error.what(), true, error.Sql()};
  } catch (const Exception& refusal) {
    stop = Stop{refusal.what()};
    try {
      std::rethrow_if_nested(refusal);
    } catch (const EDatabaseError& cause) {
      stop->raw = true;
      stop->at = cause.Sql();
    } catch (...) {
      // Another cause: the stop's words are the release's own.
    }
  }
  nDMConexao.Conexao().OnStatement = {};
  ++runs;
  // Or else the last statement that reads or writes rows, before the rollback.
  static const std::regex bound(R"(^\s*(rollback|commit|savepoint|release|set)\b)", std::regex::icase);
  for (auto sql = statements.rbegin(); stop && stop->at.empty() && sql != statements.rend(); ++sql) {
    if (!std::regex_search(*sql, bound)) stop->at = *sql;
  }
  return stop;
}

void RetypedDays::tryRetyped(const host::Plugin& plugin, const ScratchDatabase& start,
                             const std::map<Name, host::Names>& days, Retype how, const host::Names& tables,
                             const Rows& untyped, const std::vector<std::string>& untypedNotices) {
  const std::string release = host::releaseText(plugin.release());
  const auto tell = [&](const Name& table, Outcome outcome, const std::string& detail) {
    findings.push_back({release, how, table, outcome, detail});
  };
  // The customer gives the tables that a stop names their days back, as the application has them, and upgrades again
  // from where the release began: one stop hides nothing after it.
  std::map<Name, host::Names> wanted = days;
  for (bool done = false; !done;) {
    const auto typed = start.copy();
    connect(*typed);
    const std::vector<std::pair<Name, Name>> columns = retype(wanted, how);
    retyped += static_cast<int>(columns.size());
    if (columns.empty()) return disconnect();
    const Rows began = read(tables);
    host::Names applications;
    for (const Name& table : tables) {
      if (!table.starts_with("DBMIG_")) applications.push_back(table);
    }
    const std::vector<std::string> asItWas = asTheCustomerSees(applications);
    host::notices::take();
    std::vector<std::string> statements;
    const auto stop = run(plugin, statements);
    const std::vector<std::string> notices = host::notices::take();
    if (!stop) {
      host::Names compared = tables;
      for (const Name& table : tablesNamedIn(statements)) {
        if (!host::contains(compared, table)) compared.push_back(table);
      }
      for (const Difference& found : differences(untyped, read(compared), began)) {
        // A notice of this run's own names the table, and each of the rows by the values of its key.
        const auto names = [&](const std::string& notice, const std::string& key) {
          return std::ranges::all_of(Split(key, '|'),
                                     [&](const std::string& value) { return notice.find(value) != std::string::npos; });
        };
        const auto toldOf = [&](const std::string& key) {
          return std::ranges::any_of(notices, [&](const std::string& notice) {
            return !host::contains(untypedNotices, notice) && namesWord(notice, found.table) &&
                   (key.empty() || names(notice, key));
          });
        };
        const bool told = found.keys.empty() ? toldOf({}) : std::ranges::all_of(found.keys, toldOf);
        if (told) {
          std::cout << release << " with the days " << nameOf(how) << " told what it did to " << found.table << '\n';
          continue;
        }
        tell(found.table, found.outcome, found.detail);
      }
      return disconnect();
    }
    const std::string& text = stop->text;
    const std::string& last = stop->at;
    const bool raw = stop->raw;
    // The retyped tables that the stop names, or else those of the statement that it stopped at.
    std::set<Name> named;
    for (const auto& [table, column] : columns) {
      if (namesWord(text, table)) named.insert(table);
    }
    if (named.empty()) {
      for (const auto& [table, column] : columns) {
        if (namesWord(last, table)) named.insert(table);
      }
    }
    const Name table = named.empty() ? Name() : *named.begin();
    const std::string detail = Format("%s\nat: %s", text.substr(0, 400), last.substr(0, 300));
    // A stop in the release's words, where nothing changed, came before the first change, whatever step it came at.
    const std::string changed = raw ? std::string() : difference(asItWas, asTheCustomerSees(applications));
    if (raw) {
      tell(table, RawStop, detail);
    } else if (!changed.empty()) {
      tell(table, text.find("Nothing was changed") == std::string::npos ? StopMidway : StopChanged,
           Format("%s\nchanged: %s", detail, changed.substr(0, 300)));
    } else {
      if (!std::ranges::any_of(columns, [&](const auto& column) { return namesWord(text, column.first); }))
        tell(table, StopUnnamed, detail);
      std::cout << release << " with the days " << nameOf(how)
                << " stopped before its first change: " << text.substr(0, 300) << '\n';
    }
    disconnect();
    done = named.empty();
    for (const Name& each : named) wanted.erase(each);
  }
}

/// The releases that `DBMIG_TEST_RETYPED_RELEASES` names, between blanks, to run on retyped days: all where it is not
/// set. The chain runs whole on the application's days all the same.
bool isTried(const std::string& release) {
  const char* releases = std::getenv("DBMIG_TEST_RETYPED_RELEASES");
  return releases == nullptr || *releases == '\0' || namesWord(releases, release);
}

void RetypedDays::walk(Retype how) {
  const ModelRead model;
  const auto began = std::chrono::steady_clock::now();
  auto chain = databaseBefore(GetParam(), Sample::With, plugins().front());
  connect(*chain);
  std::set<Name> met;
  int releasesRetyped = 0;
  for (const host::Plugin& plugin : plugins()) {
    const std::string release = host::releaseText(plugin.release());
    {
      const host::Catalog catalog(nDMConexao.Conexao());
      const host::Names fresh = tablesNotMet(catalog, met);
      giveEachEmptyTableARow(fresh);
      for (const Name& table : fresh) {
        giveCustomersOwnValues(table);
        plantCopies(table);
      }
    }
    disconnect();
    auto start = chain->copy();
    connect(*chain);
    host::notices::take();
    std::vector<std::string> statements;
    // A release that stops at the made-up rows on the application's days is the row audit's to follow: the copies
    // in the tables that it names go (or else in those that it reached, or else all), and it runs again from where it
    // began.
    for (int tries = 0; const auto stop = run(plugin, statements); ++tries) {
      ASSERT_LT(tries, 3) << release << " stops on the application's days: " << stop->text.substr(0, 600);
      std::cout << release << " stopped on the application's days: " << stop->text.substr(0, 300) << '\n';
      const host::Names reached = tablesNamedIn(statements);
      const auto goes = [&](const Name& table) {
        return tries == 2 || (tries == 0 ? namesWord(stop->text, table) : host::contains(reached, table));
      };
      disconnect();
      connect(*start);
      // And a table that the release needs with the application's texts, such as a currency that it looks for, gets
      // them back.
      for (const Name& table : host::Catalog(nDMConexao.Conexao()).all(host::ObjectKind::Table)) {
        if (namesWord(stop->text, table)) takeBackCustomersOwnTexts(table);
      }
      for (auto& [table, those] : copies) {
        if (!goes(table)) continue;
        for (const Copy& copy : those) {
          try {
            ExecutarSQLDireto(Format("delete from %s where %s", table, copy.row));
          } catch (const EDatabaseError&) {
            // The table or the column that finds the copy went with an earlier release, and the copy with it.
          }
        }
        those.clear();
      }
      disconnect();
      chain = start->copy();
      connect(*chain);
      host::notices::take();
    }
    const std::vector<std::string> notices = host::notices::take();
    const host::Names tables = tablesNamedIn(statements);
    const Rows untyped = read(tables);
    disconnect();

    // The days of the tables that the release names, as they were before it.
    std::map<Name, host::Names> days;
    {
      connect(*start);
      const host::Catalog catalog(nDMConexao.Conexao());
      for (const Name& table : tables) {
        if (table.starts_with("DBMIG_") || !catalog.exists(host::ObjectKind::Table, table)) continue;
        for (const host::Column& column : catalog.columns(table)) {
          if (column.type.type == TFieldType::Date) days[table].push_back(column.name);
        }
      }
      disconnect();
    }
    if (!days.empty() && isTried(release)) {
      ++releasesRetyped;
      tryRetyped(plugin, *start, days, how, tables, untyped, notices);
    }
    connect(*chain);
  }
  disconnect();
  std::cout << releasesRetyped << " releases run with the days " << nameOf(how) << ", " << retyped
            << " columns retyped, " << runs << " runs in "
            << duration_cast<seconds>(std::chrono::steady_clock::now() - began).count() << " s\n";

  std::set<std::pair<const Known*, std::string>> seen;
  const auto due = [&](const Known& entry) {
    return entry.retype == how && entry.server.value_or(GetParam()) == GetParam();
  };
  for (const Finding& finding : findings) {
    const auto known = std::ranges::find_if(unmendedDays, [&](const Known& entry) {
      return due(entry) && namesWord(entry.releases, finding.release) && entry.table == finding.table &&
             entry.outcome == finding.outcome;
    });
    const std::string text =
        Format("%s with the days %s: %s%s%s: %s", finding.release, nameOf(finding.retype), finding.table,
               finding.table.empty() ? "" : ": ", nameOf(finding.outcome), finding.detail);
    if (known != unmendedDays.end()) {
      seen.emplace(&*known, finding.release);
      std::cout << "Known: " << text << '\n';
      continue;
    }
    ADD_FAILURE() << text;
  }
  for (const Known& entry : unmendedDays) {
    if (!due(entry)) continue;
    for (const std::string& release : Split(entry.releases, ' ')) {
      if (isTried(release) && !seen.contains({&entry, release}))
        ADD_FAILURE() << release << " with the days " << nameOf(entry.retype) << " " << entry.table
                      << " no longer gives " << nameOf(entry.outcome) << " (" << entry.fault
                      << "): the release goes from the entry";
    }
  }
}

TEST_P(RetypedDays, EveryReleaseReadsADayThatTheCustomerMadeAMomentAsItsDayOrStopsNamingItOrTellsIt) {
  walk(Retype::Moment);
}

TEST_P(RetypedDays, EveryReleaseReadsADayThatTheCustomerMadeAMomentWithATimeZoneAsItsDayOrStopsNamingItOrTellsIt) {
  if (!onPostgreSQL()) GTEST_SKIP() << "Firebird 3 holds no moment with a time zone";
  walk(Retype::ZonedMoment);
}

TEST_P(RetypedDays, EveryReleaseReadsADayThatTheCustomerMadeATextAsItsDayOrStopsNamingItOrTellsIt) {
  walk(Retype::Text);
}

}  // namespace
}  // namespace tests

namespace tests {
namespace {

/// The application's days and moments as the release begins, by table, each with its type: in upper case, the runner's
/// own tables left out.
std::map<Name, std::map<Name, TFieldType>> daysAndMomentsNow() {
  const host::Catalog catalog(nDMConexao.Conexao());
  std::map<Name, std::map<Name, TFieldType>> found;
  for (const Name& table : catalog.all(host::ObjectKind::Table)) {
    if (table.starts_with("DBMIG_")) continue;
    for (const host::Column& column : catalog.columns(table)) {
      if (column.type.type == TFieldType::Date || column.type.type == TFieldType::Timestamp)
        found[table].emplace(column.name, column.type.type);
    }
  }
  return found;
}

// Every day or moment of the application's that a statement of a release reads, writes or compares on this server is
// one that the checks before the release know it to name: a statement that the release sends on one server alone
// escapes none of them. As the runner reads the names that a statement uses: those of a table and of its columns.
TEST_P(RetypedDays, EveryDayThatAReleaseNamesOnThisServerIsKnownBeforeItRuns) {
  const ModelRead model;
  auto chain = databaseBefore(GetParam(), Sample::With, plugins().front());
  const CurrentConnection connection(*chain);
  std::vector<std::string> escaped;
  for (const host::Plugin& plugin : plugins()) {
    const std::string release = host::releaseText(plugin.release());
    const std::map<Name, std::map<Name, TFieldType>> days = daysAndMomentsNow();
    std::map<Name, std::map<Name, TipoCampo>> known;
    std::vector<std::string> statements;
    upgradeTo(plugin, dm, true, [&] {
      known = host::drops::daysNamedByRunning();
      nDMConexao.Conexao().OnStatement = [&](std::string_view sql) { statements.emplace_back(sql); };
    });
    nDMConexao.Conexao().OnStatement = {};
    std::set<std::pair<Name, Name>> told;
    for (const std::string& sql : statements) {
      const host::StatementScan scan(sql);
      if (scan.definesCodeOnly()) continue;
      static const std::regex comparesItsColumns(R"re(\b(references|view)\b)re", std::regex::icase);
      if (scan.changesSchema() && !std::regex_search(sql, comparesItsColumns)) continue;
      std::set<std::string> words;
      scan.forEachNameUsed([&](const std::string& word) { words.insert(word); });
      for (const std::string& word : words) {
        const auto table = days.find(word);
        if (table == days.end()) continue;
        for (const auto& [column, type] : table->second) {
          if (!words.contains(column)) continue;
          const auto there = known.find(table->first);
          if ((there != known.end() && there->second.contains(column)) || !told.emplace(table->first, column).second)
            continue;
          escaped.push_back(Format("%s %s.%s (%s): %s", release, table->first, column,
                                   type == TFieldType::Date ? "a day" : "a moment", sql.substr(0, 120)));
        }
      }
    }
  }
  EXPECT_TRUE(escaped.empty()) << Join(escaped, "\n");
}

}  // namespace
}  // namespace tests
