/*
 * Turns values into the literals of the connected server and builds insert statements from them.
 * Both statement builders pass a row's values through literalsOf, which calls ValorParaSQL for
 * each one; that picks a field type from what the value holds, or takes the caller's, and leaves
 * the quoting of texts, bytes and dates to the connection's dialect. Table names, field lists and
 * conditions go in as they are given, and only the values become literals.
 */
#include "host/sql.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/connection.h"
#include "host/text.h"
#include "platform/format.h"
#include "platform/iso_text.h"
#include "servers/dialect.h"

namespace {

const host::Dialect& dialect() { return nDMConexao.Conexao().Dialect(); }

// A value that reads as a decimal keeps its digits and never passes through a double, which could
// round them. Only the rest goes by AsFloat, where an infinity or a NaN throws.
std::string numberLiteral(const Variant& value) {
  if (const auto decimal = host::parseDecimal(Trim(value.AsString()))) return decimal->digits;
  const double number = value.AsFloat();
  if (!std::isfinite(number)) throw Exception(Format("\"%s\" is not a number", value));
  return host::isoText(number);
}

/// A midnight is written as its day alone, which every server takes for a date as well as for a date and time.
std::string textOf(const Variant& value) {
  const auto* moment = std::get_if<TDateTime>(&value.Held());
  return moment != nullptr && TimeOf(*moment) == TTime::zero() ? host::isoText(DateOf(*moment)) : value.AsString();
}

// A text that does not parse as a date and time is read as a day alone and stands for its
// midnight.
TDateTime momentOf(const Variant& value) {
  const auto* text = std::get_if<std::string>(&value.Held());
  if (text != nullptr && !host::parseDateTime(*text)) return std::chrono::local_days(ConvertStrToDate(*text));
  return value.AsDateTime();
}

TTime timeOf(const Variant& value) {
  const auto time = host::parseTime(value.AsString());
  return time ? *time : TimeOf(value.AsDateTime());
}

}  // namespace

std::string ValorParaSQL(const Variant& value) {
  using enum TFieldType;
  // By the alternatives of Variant::Value. Null and an expression are written alike under any type.
  constexpr std::array ownTypes{Varchar, Bigint, Double, Numeric, Varchar, Blob, Date, Time, Timestamp, Varchar};
  // A new alternative of the variant stops the build here until it is given a type, since the
  // index below relies on both orders matching.
  static_assert(ownTypes.size() == std::variant_size_v<Variant::Value>);
  return ValorParaSQL(value, ownTypes[value.Held().index()]);
}

std::string ValorParaSQL(const Variant& value, TFieldType type) {
  // Comes before the type is looked at, so an expression goes in unquoted even for a Varchar
  // field.
  if (const auto* expression = std::get_if<Expressao>(&value.Held())) return expression->sql;
  const auto* text = std::get_if<std::string>(&value.Held());
  // An empty text is written as NULL under every type, Varchar included.
  if (value.IsNull() || (text != nullptr && text->empty())) return "NULL";

  switch (type) {
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Bigint: return std::to_string(value.AsInteger());
    case TFieldType::Double:
    case TFieldType::Numeric: return numberLiteral(value);
    case TFieldType::Varchar:
    case TFieldType::Char:
    case TFieldType::Clob: return dialect().textLiteral(textOf(value));
    case TFieldType::Blob: return dialect().bytesLiteral(value.AsString());
    case TFieldType::Date: return dialect().dateLiteral(DateOf(momentOf(value)));
    case TFieldType::Time: return dialect().timeLiteral(timeOf(value));
    case TFieldType::Timestamp: return dialect().timestampLiteral(momentOf(value));
  }
  throw Exception(Format("unknown field type %d", static_cast<int>(type)));
}

std::string FormatSQLValues(std::string_view format, std::initializer_list<Variant> values) {
  return host::fillPlaceholders(format, values,
                                [](std::string& text, const Variant& value) { text += ValorParaSQL(value); });
}

namespace {

/// The literals of a row's values, one for each field.
std::string literalsOf(std::string_view table, std::string_view fields, const std::vector<Variant>& values) {
  // Fields are counted by their commas: "ID, NAME" has one, so it needs two values. A comma inside
  // a name would count too.
  if (std::ranges::count(fields, ',') + 1 != std::ssize(values)) {
    throw Exception(Format("%d values for the fields %s of %s", values.size(), fields, table));
  }
  std::string literals;
  for (std::size_t place = 0; place < values.size(); ++place) {
    if (place > 0) literals += ", ";
    literals += ValorParaSQL(values[place]);
  }
  return literals;
}

}  // namespace

std::string MontarInsert(std::string_view table, std::string_view fields, const std::vector<Variant>& values) {
  return Format("insert into %s (%s) values (%s)", table, fields, literalsOf(table, fields, values));
}

// Selects the literals as one row, which the condition leaves out when the table already has a
// match, so nothing is inserted then.
std::string MontarInsertSeNaoHouver(std::string_view table, std::string_view fields, const std::vector<Variant>& values,
                                    std::string_view condition) {
  const std::string source = dialect().oneRowSource();
  return Format("insert into %0:s (%1:s) select %2:s%3:s where not exists (select 1 from %0:s where %4:s)", table,
                fields, literalsOf(table, fields, values), source.empty() ? "" : " from " + source, condition);
}

// Being an Expressao, the result can stand among a row's values and reaches the statement as SQL,
// not as a quoted text.
Expressao GetGenCommand(std::string_view sequence) { return {dialect().nextValue(host::objectName(sequence))}; }
