/*
 * Builds the SQL text of the standard dialect, which each server's class inherits and overrides
 * piece by piece. Nothing here runs a statement or keeps state: a method turns names, types and
 * expressions into a string or a list of statements for its caller to run. The methods call one
 * another through virtual functions, so an override of a small piece, such as the type names or
 * the substring form, also changes the larger statements made from it. Names and expressions go in
 * as given, and only the literals are quoted here.
 */
#include "servers/dialect.h"

#include <array>

#include "host/text.h"
#include "platform/iso_text.h"

namespace host {
namespace {

// The constraint as both createTable and addKey write it. A foreign key leaves the switch and
// reaches the last return. Without a cascade no rule is written, which leaves the server's
// default, and keyRules reports that as a refusal.
std::string keyClause(const Key& key) {
  const std::string fields = Join(key.fields, ", ");
  switch (key.kind) {
    case Key::Kind::Primary: return Format("constraint %s primary key (%s)", key.name, fields);
    case Key::Kind::Unique: return Format("constraint %s unique (%s)", key.name, fields);
    case Key::Kind::Foreign: break;
  }
  return Format("constraint %s foreign key (%s) references %s (%s)%s%s", key.name, fields, key.refTable,
                Join(key.refFields, ", "), key.cascadesDelete ? " on delete cascade" : "",
                key.cascadesUpdate ? " on update cascade" : "");
}

// The unit is written into the statement as a bare keyword, so anything but these three raises
// instead of reaching the server.
Name dateUnit(const std::string& argument) {
  Name unit = objectName(argument);
  if (!contains({"YEAR", "MONTH", "DAY"}, unit)) throw Exception(Format("unknown date unit %s", argument));
  return unit;
}

}  // namespace

// Only texts and numerics carry their size: a numeric of size 15 and scale 2 gives numeric(15,2).
// A value outside the enumeration passes the switch and raises.
std::string Dialect::typeName(TipoCampo type) const {
  switch (type.type) {
    case TFieldType::Varchar: return Format("varchar(%d)", type.size);
    case TFieldType::Char: return Format("char(%d)", type.size);
    case TFieldType::Smallint: return "smallint";
    case TFieldType::Integer: return "integer";
    case TFieldType::Bigint: return "bigint";
    case TFieldType::Numeric: return Format("numeric(%d,%d)", type.size, type.scale);
    case TFieldType::Double: return "double precision";
    case TFieldType::Date: return "date";
    case TFieldType::Time: return "time";
    case TFieldType::Timestamp: return "timestamp";
    case TFieldType::Blob: return "blob";
    case TFieldType::Clob: return "clob";
  }
  throw Exception(Format("unknown field type %d", static_cast<int>(type.type)));
}

// Overriding this leaves andNamed as it is, since that calls the static quoted directly.
std::string Dialect::textLiteral(std::string_view text) const { return quoted(text); }

Name Dialect::catalogued(const std::string& written, bool quoted) const {
  return quoted ? written : UpperCase(written);
}

// Walks the text once, dropping the quotes that open and close a name and keeping all else, dots
// included. For example, "a""b"."C" gives a"b.C.
std::string shownName(std::string_view written) {
  std::string name;
  bool inQuotes = false;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] != '"') {
      name += written[i];
    } else if (inQuotes && i + 1 < written.size() && written[i + 1] == '"') {
      // A doubled quote within quotes stands for one. Its second half is skipped, or it would be
      // taken for the closing quote.
      name += '"';
      ++i;
    } else {
      inQuotes = !inQuotes;
    }
  }
  return name;
}

std::string Dialect::bytesLiteral(std::string_view bytes) const { return Format("x'%s'", hexText(bytes)); }

std::string Dialect::dateLiteral(TDate date) const { return Format("date '%s'", date); }

std::string Dialect::timeLiteral(TTime time) const { return Format("time '%s'", time); }

std::string Dialect::timestampLiteral(TDateTime moment) const { return Format("timestamp '%s'", moment); }

// Name and number of arguments must both match, so a known function with a wrong count falls
// through to the exception. Names are compared exactly, in capitals. LEFT has no form of its own:
// LEFT of NAME and 3 becomes substring(NAME from 1 for 3).
std::string Dialect::escapeFunction(const Name& name, const std::vector<std::string>& arguments) const {
  const auto is = [&](std::string_view function, std::size_t arity) {
    return name == function && arguments.size() == arity;
  };
  if (is("UCASE", 1)) return folded("upper", arguments[0]);
  if (is("LCASE", 1)) return folded("lower", arguments[0]);
  if (is("REPLACE", 3)) return Format("replace(%s)", Join(arguments, ", "));
  if (is("LOCATE", 2)) return locate(arguments[0], arguments[1]);
  if (is("LEFT", 2)) return substring(arguments[0], "1", arguments[1]);
  if (is("SUBSTRING", 3)) return substring(arguments[0], arguments[1], arguments[2]);
  if (is("EXTRACT", 2)) return extract(dateUnit(arguments[0]), arguments[1]);
  if (is("TIMESTAMPADD", 3)) return addToDate(dateUnit(arguments[0]), arguments[1], arguments[2]);
  throw Exception(Format("unknown escape function {%s(%s)}", name, Join(arguments, ", ")));
}

std::string Dialect::folded(std::string_view function, Sql text) const {
  return Format("%s(%s)", function, unpadded(text));
}

// For 'Gps  ' the trim gives 'Gps', which is returned. For three blanks it gives the empty text,
// nullif makes that null, and coalesce takes the first character, one blank. A null stays null.
// The expression is written twice, so the server may evaluate it twice.
std::string Dialect::unpadded(Sql text) const {
  return Format("coalesce(nullif(trim(trailing from %s), ''), %s)", text, substring(text, "1", "1"));
}

std::string Dialect::locate(Sql sought, Sql text) const { return Format("position(%s in %s)", sought, text); }

std::string Dialect::substring(Sql text, Sql start, Sql length) const {
  return Format("substring(%s from %s for %s)", text, start, length);
}

std::string Dialect::extract(const Name& unit, Sql moment) const { return Format("extract(%s from %s)", unit, moment); }

std::string Dialect::addToDate(const Name& unit, Sql amount, Sql moment) const {
  return Format("dateadd(%s, %s, %s)", unit, amount, moment);
}

// The clause ends the statement, so any order by must already be in the select.
std::string Dialect::limitRows(const std::string& select, const std::string& count) const {
  return Format("%s fetch first %s rows only", Trim(select), count);
}

// Gives a derived table named N, as in (select cast(1 as integer) union all select cast(2 as
// integer)) N (ID). It needs at least one row, or the parentheses would be empty, and a row with
// more values than there are columns raises at columns.at.
std::string Dialect::rowsOf(const std::vector<std::vector<std::string>>& rows,
                            const std::vector<Column>& columns) const {
  const std::string source = oneRowSource().empty() ? std::string() : " from " + oneRowSource();
  std::vector<std::string> selects;
  std::vector<std::string> names;
  for (const Column& column : columns) names.push_back(column.name);
  for (const std::vector<std::string>& row : rows) {
    std::vector<std::string> values;
    for (std::size_t place = 0; place < row.size(); ++place)
      values.push_back(Format("cast(%s as %s)", row[place], typeName(columns.at(place).type)));
    selects.push_back(Format("select %s%s", Join(values, ", "), source));
  }
  return Format("(%s) N (%s)", Join(selects, " union all "), Join(names, ", "));
}

std::string Dialect::createTable(const Name& table, const std::vector<Column>& columns, const Key& primaryKey) const {
  std::vector<std::string> elements;
  for (const Column& column : columns) {
    // A field of the primary key is written not null even where its column does not ask for it, so
    // the key is not declared over a nullable column.
    const bool notNull = column.notNull || contains(primaryKey.fields, column.name);
    elements.push_back(Format("%s %s%s", column.name, madeType(column.type), notNull ? " not null" : ""));
  }
  if (!primaryKey.fields.empty()) elements.push_back(keyClause(primaryKey));
  return Format("create table %s (%s)", table, Join(elements, ", "));
}

std::string Dialect::addColumn(const Name& table, const Name& field, TipoCampo type) const {
  return Format("alter table %s add %s %s", table, field, madeType(type));
}

std::string Dialect::dropColumn(const Name& table, const Name& field) const {
  return Format("alter table %s drop column %s", table, field);
}

std::string Dialect::renameColumn(const Name& table, const Name& from, const Name& to) const {
  return Format("alter table %s rename column %s to %s", table, from, to);
}

Statements Dialect::moveColumn(const Name& /*table*/, const Name& /*field*/, int /*position*/) const { return {}; }

std::string Dialect::setNotNull(const Name& table, const Column& column, bool notNull) const {
  return Format("alter table %s alter column %s %s not null", table, column.name, notNull ? "set" : "drop");
}

bool Dialect::retypesInPlace(TipoCampo /*from*/, TipoCampo /*to*/) const { return true; }

std::string Dialect::converted(const Column& column, TipoCampo to) const {
  return Format("cast(%s as %s)", column.name, typeName(to));
}

// Sizes and scales are not compared: a varchar(10) joins a varchar(20). Different types join only
// within the texts or within the exact numbers.
bool Dialect::canJoin(TipoCampo left, TipoCampo right) const {
  return left.type == right.type || (isText(left) && isText(right)) || (isExact(left) && isExact(right));
}

std::vector<Obstacle> Dialect::codeUsing(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                         const Name& /*field*/) const {
  return {};
}

// Answers from the key itself, without asking the catalogue, and agrees with what keyClause
// writes.
KeyRules Dialect::keyRules(TnSQLConnection& /*connection*/, const Key& key) const {
  return {key.cascadesDelete ? KeyRule::Cascades : KeyRule::Refuses,
          key.cascadesUpdate ? KeyRule::Cascades : KeyRule::Refuses};
}

std::string Dialect::addKey(const Key& key, const Names& /*nullable*/) const {
  return Format("alter table %s add %s", key.table, keyClause(key));
}

std::string Dialect::dropKey(const Key& key) const {
  return Format("alter table %s drop constraint %s", key.table, key.name);
}

// The direction applies to each field. Since Join writes its separator only between fields, the
// last one gets its direction from the final argument: A and B descending give (A desc, B desc).
std::string Dialect::createIndex(const Index& index, const Names& /*nullable*/) const {
  const std::string order = index.descending ? " desc" : "";
  return Format("create %sindex %s on %s (%s%s)", index.unique ? "unique " : "", index.name, index.table,
                Join(index.fields, order + ", "), order);
}

std::string Dialect::dropIndex(const Index& index) const { return Format("drop index %s", index.name); }

Statements Dialect::createSequence(const Name& name, std::int64_t start) const {
  return {Format("create sequence %s start with %d", name, start)};
}

std::string Dialect::nextValue(const Name& name) const { return Format("next value for %s", name); }

Statements Dialect::dropTrigger(const Name& /*table*/, const Name& name) const {
  return {Format("drop trigger %s", name)};
}

std::string Dialect::switchTrigger(const Name& table, const Name& name, bool on) const {
  return Format("alter table %s %s trigger %s", table, on ? "enable" : "disable", name);
}

// An apostrophe is doubled so that it does not end the literal: d'agua becomes 'd''agua'.
std::string Dialect::quoted(std::string_view text) { return Format("'%s'", StringReplace(text, "'", "''")); }

// The result starts with "and", so the query it is added to must already have a condition. An
// empty name adds nothing and leaves the query open to all names.
std::string Dialect::andNamed(std::string_view column, std::string_view name) {
  return name.empty() ? "" : Format(" and %s = %s", column, quoted(name));
}

std::string Dialect::triggerMoment(const TriggerDefinition& trigger) {
  return (trigger.timing == TTipoEventoTrigger::Before ? "before " : "after ") + triggerEvents(trigger, " or ");
}

std::string Dialect::triggerEvents(const TriggerDefinition& trigger, std::string_view separator) {
  // Indexed by the number of the TVincularComando value, so the order here must follow that
  // enumeration. A number past the last name raises at names.at.
  constexpr std::array names{"insert", "update", "delete"};
  std::vector<std::string> events;
  for (TVincularComando event : trigger.events) events.emplace_back(names.at(static_cast<std::size_t>(event)));
  return Join(events, separator);
}

}  // namespace host
