/*
 * Turns a database into sorted lines of text, so that two states can be compared and their
 * differences printed. `tablesNamedIn` picks from a run's statements the tables worth describing,
 * `dump` describes those in full and gives other objects a line each, and `difference` takes two
 * such dumps. The first two read through the current connection, so the database of interest has
 * to be connected at the call.
 */
#include "support/dump.h"

#include <cctype>
#include <set>

#include "conversion/journal.h"
#include "host/query.h"
#include "host/text.h"
#include "platform/iso_text.h"
#include "servers/dialect.h"

namespace tests {
namespace {

using host::ObjectKind;

std::string valueText(const Variant& value) {
  if (value.IsNull()) return "NULL";
  // Parsed and written again, so that the number of trailing zeros a server returns makes no
  // difference.
  const auto* decimal = std::get_if<Decimal>(&value.Held());
  return (decimal != nullptr ? Variant(host::parseDecimal(decimal->digits)) : value).AsString();
}

// Today's date is up to a day old already, and what it is held against may have been read a while before, also on the
// day before: a run that goes past midnight writes another day than the one it is held against.
std::string timelessText(const Variant& value) {
  const auto* moment = std::get_if<TDateTime>(&value.Held());
  if (moment != nullptr && std::chrono::abs(Now() - *moment) < std::chrono::days(2)) return "now";
  const auto* day = std::get_if<TDate>(&value.Held());
  const auto today = std::chrono::local_days(DataAtual());
  // Less than two days either way takes in yesterday, today and tomorrow; a date two days off is
  // written as it is.
  if (day != nullptr && std::chrono::abs(today - std::chrono::local_days(*day)) < std::chrono::days(2)) return "today";
  return valueText(value);
}

std::string joined(const Registro& row, std::string (*text)(const Variant&)) {
  std::vector<std::string> values;
  for (const Variant& value : row.Fields()) values.push_back(text(value));
  return Join(values, "|");
}

void describe(const host::Catalog& catalog, const host::Name& table, bool isView, std::vector<std::string>& lines) {
  int position = 0;
  for (const auto& [name, type, notNull] : catalog.columns(table)) {
    // Only Firebird has a say in the order of columns, and a column that is dropped and added again moves elsewhere.
    const bool ordered = isView || PegarTipoCon() == TTipoCon::Firebird;
    // Position 0 stands for no order: on PostgreSQL a table's columns all get it, while a view's
    // count from 1.
    lines.push_back(Format("%s column %s: type %d(%d,%d), not null %d, position %d", table, name,
                           static_cast<int>(type.type), type.size, type.scale, notNull, ordered ? ++position : 0));
  }
  // Ends a view's description here, so its rows are left out too.
  if (isView) return;
  for (const host::Key& key : catalog.keys(table)) {
    lines.push_back(Format("%s key %s: (%s) %s (%s), cascades %d %d", table, key.name, Join(key.fields, ","),
                           key.refTable, Join(key.refFields, ","), key.cascadesDelete, key.cascadesUpdate));
  }
  for (const host::Index& index : catalog.indices(table)) {
    lines.push_back(Format("%s index %s: (%s), unique %d", table, index.name, Join(index.fields, ","), index.unique));
  }
  for (const auto& [name, active] : catalog.triggers(table))
    lines.push_back(Format("%s trigger %s: active %d", table, name, active));

  host::Names fields;
  for (const host::Column& column : catalog.columns(table)) fields.push_back(column.name);
  // In order of name, so that the values of a row line up between two databases whose columns
  // stand in different orders.
  std::ranges::sort(fields);
  host::Names selected;
  // As the server holds each name: the catalogue gives PostgreSQL's "cli_nota livre" in capitals.
  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::Dialect& dialect = connection.Dialect();
  for (const host::Name& field : fields) selected.push_back(dialect.reachable(connection, table, field));
  for (const Registro& row :
       ExecutarSQL(Format("select %s from %s", Join(selected, ", "), dialect.reachable(connection, table, {})))) {
    lines.push_back(Format("%s row %s", table, joined(row, timelessText)));
  }
}

}  // namespace

std::string rowText(const Registro& row) { return joined(row, valueText); }

std::vector<std::string> dump(const host::Names& tables) {
  const host::Catalog catalog(nDMConexao.Conexao());
  std::vector<std::string> lines;
  for (ObjectKind kind : {ObjectKind::Table, ObjectKind::View, ObjectKind::Sequence}) {
    for (const host::Name& name : catalog.all(kind)) {
      // Left out whole, so that databases whose journals differ can still compare as equal.
      if (name == host::Journal::table) continue;
      lines.push_back(name + " exists");
      if (kind != ObjectKind::Sequence && host::contains(tables, name))
        describe(catalog, name, kind == ObjectKind::View, lines);
    }
  }
  // `difference` relies on this order, as `set_difference` needs both sides sorted.
  std::ranges::sort(lines);
  return lines;
}

bool isQuery(std::string_view sql) { return UpperCase(Trim(sql.substr(0, 100))).starts_with("SELECT"); }

host::Names tablesNamedIn(const std::vector<std::string>& statements) {
  std::set<std::string> words;
  for (const std::string& sql : statements) {
    if (isQuery(sql)) continue;
    std::string text = UpperCase(sql);
    // The underscore stays part of a word, so `CLI_NOTA` does not count as a mention of `CLI`.
    // Words inside literals count too, which can only add tables.
    std::ranges::replace_if(
        text, [](unsigned char character) { return std::isalnum(character) == 0 && character != '_'; }, ' ');
    for (std::string& word : Split(text, ' ')) words.insert(std::move(word));
  }

  // Read at the call: a table that the statements dropped is no longer found, one that they
  // created is.
  const host::Catalog catalog(nDMConexao.Conexao());
  std::set<host::Name> named;
  for (ObjectKind kind : {ObjectKind::Table, ObjectKind::View}) {
    for (const host::Name& table : catalog.all(kind)) {
      if (!words.contains(table)) continue;
      named.insert(table);
      for (const host::Key& key : catalog.referringKeys(table)) {
        // A cascade can change rows of a table that no statement names.
        if (key.cascadesDelete || key.cascadesUpdate) named.insert(key.table);
      }
    }
  }
  return {named.begin(), named.end()};
}

std::string difference(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  std::string text;
  const auto list = [&](std::string_view label, const auto& these, const auto& others) {
    std::vector<std::string> only;
    // Repeats count: a line that is three times on one side and once on the other is listed twice.
    // At most six lines a side are kept, each cut to 300 bytes.
    std::ranges::set_difference(these, others, std::back_inserter(only));
    for (std::size_t i = 0; i < std::min<std::size_t>(only.size(), 6); ++i)
      text += Format("  %s %s\n", label, only[i].substr(0, 300));
  };
  list("missing:", expected, actual);
  list("extra:  ", actual, expected);
  return text;
}

}  // namespace tests
