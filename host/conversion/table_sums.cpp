/*
 * Builds the questions that sum up or read a table's rows, so that its content at two moments can
 * be compared. The sums are taken over the whole table, and those of the inserted rows are then
 * subtracted group by group. Single rows are read with the same digest expression and filed under
 * the text of their key. The questions go out through the function that the caller gives, and the
 * session object keeps dates and intervals in one written form while it lives.
 */
#include "conversion/table_sums.h"

#include <algorithm>
#include <cctype>

#include "host/sql.h"
#include "host/text.h"
#include "servers/dialect.h"

namespace host {

SessionAsTheRunnerSetIt::SessionAsTheRunnerSetIt(TnSQLConnection& connection, AskTheTable ask)
    : connection_(connection), ask_(ask) {
  // The settings are made for the transaction alone, so outside one they would not outlast their
  // own statement. With nothing noted in set_, the destructor does nothing either.
  if (connection.TipoCon() != TTipoCon::PostgreSQL || !connection.InTransaction()) return;
  const TnClientDataSet rows =
      ask_(connection_, "select current_setting('DateStyle') as D, current_setting('IntervalStyle') as I");
  if (rows.IsEmpty()) return;
  const Registro& row = rows.First();
  // The order of the day and the month is the customer's, and only a text read as a date follows it.
  if (std::string dates = row["D"].AsString(); !dates.starts_with("ISO"))
    set_.emplace_back("DateStyle", std::move(dates), "ISO, MDY");
  if (std::string intervals = row["I"].AsString(); intervals != "postgres")
    set_.emplace_back("IntervalStyle", std::move(intervals), "postgres");
  if (!set_.empty()) ask_(connection_, configured(false));
}

SessionAsTheRunnerSetIt::~SessionAsTheRunnerSetIt() {
  if (set_.empty()) return;
  try {
    ask_(connection_, configured(true));
  } catch (...) {
    // A transaction that the server refused already ends with what was set in it, and its savepoint undoes that.
  }
}

// With both settings to change, the question is "select set_config('DateStyle', 'ISO, MDY', true)
// as S0, set_config('IntervalStyle', 'postgres', true) as S1". It needs at least one entry in
// set_, which both callers check first.
std::string SessionAsTheRunnerSetIt::configured(bool back) const {
  std::vector<std::string> each;
  for (const auto& [name, found, runners] : set_)
    each.push_back(Format("set_config(%s, %s, true) as S%d", connection_.Dialect().textLiteral(name),
                          connection_.Dialect().textLiteral(back ? found : runners), static_cast<int>(each.size())));
  return "select " + Join(each, ", ");
}

// Five conditions, two together, give "a or b", "c or d" and "e"; no conditions give no groups.
// `together` must be above zero, or the loop would not advance.
std::vector<std::string> inGroups(const std::vector<std::string>& each, std::size_t together) {
  std::vector<std::string> groups;
  for (std::size_t first = 0; first < each.size(); first += together) {
    const auto begin = each.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = each.begin() + static_cast<std::ptrdiff_t>(std::min(each.size(), first + together));
    groups.push_back(Join(std::vector<std::string>(begin, end), " or "));
  }
  return groups;
}

// The first number returned is the count of rows, and the one at i + 1 is the sum for compared[i].
std::vector<std::int64_t> tableSums(TnSQLConnection& connection, const TableSums& sums, std::size_t together,
                                    AskTheTable ask) {
  const Dialect& dialect = connection.Dialect();
  std::vector<std::string> asked{"count(*) as N"};
  for (std::size_t i = 0; i < sums.compared.size(); ++i) {
    const auto& [column, outsidePicked] = sums.compared[i];
    const std::string value = dialect.valueDigest(sums.keyText, dialect.reachable(connection, sums.table, column.name));
    // A picked row adds 0 here but still counts in N. `picked` must hold a condition wherever a
    // column is compared only outside it.
    asked.push_back(outsidePicked ? Format("sum(case when (%s) then 0 else %s end) as D%d", *sums.picked, value,
                                           static_cast<int>(i))
                                  : Format("sum(%s) as D%d", value, static_cast<int>(i)));
  }
  const std::string select = Format("select %s from %s", Join(asked, ", "), sums.reached);
  std::vector<std::int64_t> digest(asked.size(), 0);
  const auto add = [&](const std::string& question, std::int64_t sign) {
    const TnClientDataSet rows = ask(connection, question);
    if (rows.IsEmpty()) return;
    const Registro& row = rows.First();
    for (std::size_t i = 0; i < digest.size(); ++i) {
      const Variant& value = row[i == 0 ? std::string("N") : Format("D%d", static_cast<int>(i - 1))];
      // A sum over no rows is null, and counts as nought.
      if (!value.IsNull()) digest[i] += sign * std::stoll(value.AsString());
    }
  };
  add(select, 1);
  // The same select is subtracted for each group: 10 rows, 3 of them inserted and asked two
  // together, come to 10 - 2 - 1 = 7. No row may meet the conditions of two groups, or it would be
  // taken off twice.
  for (const std::string& group : inGroups(sums.inserted, together)) add(Format("%s where %s", select, group), -1);
  return digest;
}

std::string comparedWith(const std::string& literal, TipoCampo type) {
  const bool number = type.type == TFieldType::Smallint || type.type == TFieldType::Integer ||
                      type.type == TFieldType::Bigint || type.type == TFieldType::Numeric ||
                      type.type == TFieldType::Double;
  // A literal that begins with a letter, such as null, stays bare, as does one already in quotes;
  // for a text column 12 becomes '12'.
  if (literal.empty() || literal.front() == '\'' || std::isalpha(static_cast<unsigned char>(literal.front())) != 0 ||
      number)
    return literal;
  return "'" + literal + "'";
}

std::string shownValue(const Variant& value, TipoCampo type) {
  if (value.IsNull()) return "null";
  if (type.type == TFieldType::Blob || type.type == TFieldType::Clob) return "a text";
  // Quotes within a text are doubled, so O'Neil is shown as 'O''Neil'.
  return isText(type) ? "'" + StringReplace(value.AsString(), "'", "''") + "'" : value.AsString();
}

std::map<std::string, RowRead> rowsRead(TnSQLConnection& connection, const TableSums& sums,
                                        const std::vector<std::size_t>& which, const std::string& where,
                                        AskTheTable ask, bool* repeated) {
  const Dialect& dialect = connection.Dialect();
  std::vector<std::string> asked;
  for (std::size_t i = 0; i < sums.key.size(); ++i)
    asked.push_back(
        Format("%s as K%d", dialect.reachable(connection, sums.table, sums.key[i].name), static_cast<int>(i)));
  asked.push_back(sums.picked ? Format("case when (%s) then 1 else 0 end as P", *sums.picked) : std::string("0 as P"));
  for (const std::size_t i : which) {
    const std::string column = dialect.reachable(connection, sums.table, sums.compared[i].first.name);
    // The aliases carry the column's place in `compared`, while the vectors of a RowRead follow
    // the order of `which`.
    asked.push_back(Format("%s as D%d", dialect.valueDigest(sums.keyText, column), static_cast<int>(i)));
    asked.push_back(Format("%s as V%d", column, static_cast<int>(i)));
  }
  std::map<std::string, RowRead> rows;
  for (const Registro& found : ask(connection, Format("select %s from %s%s", Join(asked, ", "), sums.reached,
                                                      where.empty() ? "" : " where " + where))) {
    std::vector<std::string> key;
    for (std::size_t i = 0; i < sums.key.size(); ++i)
      key.push_back(
          Format("%s = %s", sums.key[i].name, shownValue(found[Format("K%d", static_cast<int>(i))], sums.key[i].type)));
    RowRead row;
    row.picked = found["P"].AsInteger() == 1;
    for (const std::size_t i : which) {
      const Variant& digest = found[Format("D%d", static_cast<int>(i))];
      row.digests.push_back(digest.IsNull() ? std::string() : digest.AsString());
      row.shown.push_back(shownValue(found[Format("V%d", static_cast<int>(i))], sums.compared[i].first.type));
    }
    // Of two rows whose keys read alike the first is kept. `repeated` is only ever set to true
    // here, so the caller must start it at false.
    if (!rows.emplace(Join(key, ", "), std::move(row)).second && repeated != nullptr) *repeated = true;
  }
  return rows;
}

}  // namespace host
