/*
 * Judges whether values fit a column type, and rewrites SQL selects by the columns that their
 * items read. The first half turns numbers into plain decimal digits and compares those with the
 * size, scale or range of the type. The second half has no SQL parser: topLevelWord finds keywords
 * outside quotes and parentheses, and the functions after it cut the select there and match the
 * pieces with regular expressions. Text of a shape they don't know yields an empty result or
 * nullopt. Lists made per item keep the order of the select, so callers can match them by index.
 */
#include "conversion/fit.h"

#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <regex>
#include <utility>

#include "host/text.h"
#include "platform/iso_text.h"
#include "servers/dialect.h"
#include "servers/schema.h"

namespace host {
namespace {

/// The digits before the point that the type's greatest value has.
int wholeDigits(TipoCampo type) {
  // The integer types count the digits of their greatest value, 32767 giving 5 for Smallint. A
  // Numeric has its size less its scale, so Numeric(10, 2) gives 8.
  switch (type.type) {
    case TFieldType::Smallint: return 5;
    case TFieldType::Integer: return 10;
    case TFieldType::Bigint: return 19;
    default: return type.size - type.scale;
  }
}

std::optional<Decimal> decimalOf(const Variant& value) {
  // Only a held double is rounded to its meaningful digits. Everything else goes through its text,
  // so a long exact number keeps all its digits.
  const auto* number = std::get_if<double>(&value.Held());
  if (number == nullptr) return parseDecimal(Trim(value.AsString()));

  // A double means 15 digits; what lies beyond them, as in 0.1 + 0.2, is noise and no part of the value.
  std::array<char, 400> text{};
  // The fixed form written below can be long: the greatest doubles have 309 digits before the
  // point, and the tiniest run about as far behind it. The buffer holds both, so the error code of
  // to_chars isn't read.
  char* const last = text.data() + text.size();
  // One digit before the point and 14 after it make the 15. For 0.1 + 0.2 this writes
  // 3.00000000000000e-01, which reads back as 0.3.
  const char* end = std::to_chars(text.data(), last, *number, std::chars_format::scientific, 14).ptr;
  const double meant = parseDouble({text.data(), end}).value_or(*number);
  // The fixed form has no exponent, and with no precision given it is the shortest that reads back
  // as the same double: 0.3 becomes "0.3", without trailing zeros that would count against a
  // scale.
  end = std::to_chars(text.data(), last, meant, std::chars_format::fixed).ptr;
  return parseDecimal({text.data(), end});
}

bool fitsExact(const Variant& value, TipoCampo type) {
  // What cannot be read as a decimal fits no exact type.
  const auto decimal = decimalOf(value);
  if (!decimal) return false;
  if (type.type != TFieldType::Numeric) {
    // The integer types need digits that parse as an integer. For Bigint that parse is the whole
    // test; the two narrower types then check their own range, so 40000 passes for Integer and
    // fails for Smallint.
    const auto integer = parseInteger(decimal->digits);
    if (!integer || type == Bigint) return integer.has_value();
    return type == Smallint ? std::in_range<std::int16_t>(*integer) : std::in_range<std::int32_t>(*integer);
  }
  // The sign takes up none of the type's digits, so it goes before the lengths are counted.
  const auto parts = Split(StringReplace(decimal->digits, "-", ""), '.');
  // A lone 0 before the point counts as no digit. Without that, 0.25 would fail for Numeric(2, 2),
  // which has no whole digits at all. For Numeric(5, 2), 123.45 fits, while 1234.5 has too many
  // digits before the point and 1.234 too many after it.
  return (parts[0] == "0" || std::ssize(parts[0]) <= wholeDigits(type)) &&
         (parts.size() == 1 || std::ssize(parts[1]) <= type.scale);
}

}  // namespace

// Judges by the types alone, without looking at a value. False therefore means only that some
// value may not fit, and fits can still decide for each one.
bool alwaysFits(TipoCampo from, TipoCampo to) {
  if (to == Clob || to == Blob) return true;
  // A source text with no positive size gives no bound to compare, so it is never taken as fitting
  // another sized text.
  if (isText(from) && isText(to)) return from.size > 0 && to.size >= from.size;
  // Numeric(0) has to be turned away here: its size of 0 would count as no whole digits, and the
  // comparison below would let it into any exact type of enough scale.
  if (!isExact(from) || !isExact(to) || from == Numeric(0)) return false;
  // An integer type holds only some of the numbers that are as long as its greatest.
  const bool partly = to.type != TFieldType::Numeric && from.type == TFieldType::Numeric;
  // Numeric(5, 0) may hold 99999, which is beyond Smallint, so one digit is taken off and only
  // Numeric(4, 0) or shorter passes. Between integer types nothing is taken off: Smallint into
  // Integer compares 10 with 5.
  return to.scale >= from.scale && wholeDigits(to) - (partly ? 1 : 0) >= wholeDigits(from);
}

bool fits(const Variant& value, TipoCampo type) {
  if (isExact(type)) return fitsExact(value, type);
  const std::string text = value.AsString();
  // The size of a text type is counted in characters, not bytes, and std::cmp_less_equal compares
  // the two numbers rightly even if one is unsigned.
  if (isText(type)) return std::cmp_less_equal(CharLength(text), type.size);

  // PostgreSQL's days and moments without an end, which its dates and timestamps both hold.
  if ((type.type == TFieldType::Date || type.type == TFieldType::Timestamp) &&
      (text == "infinity" || text == "-infinity"))
    return true;
  const auto moment = parseDateTime(text);
  switch (type.type) {
    case TFieldType::Double: {
      const auto number = parseDouble(Trim(text));
      // Both sides are compared as decimals, the double after its rounding to 15 digits. "0.1"
      // fits, but "1234567890.1234567" has 17 digits, comes back as 1234567890.12346 and so does
      // not.
      return number && Variant(decimalOf(*number)).AsString() == Variant(decimalOf(value)).AsString();
    }
    // A date has no place for a time of day, so a moment fits only at midnight.
    case TFieldType::Date: return moment && TimeOf(*moment) == TTime::zero();
    case TFieldType::Timestamp: return moment.has_value();
    case TFieldType::Time: return parseTime(text).has_value();
    default: return true;
  }
}

// Tells a value that would lose nothing but decimals from one that is too great for the type. For
// Numeric(4, 2), 12.345 gives true and 123.456 gives false.
bool roundedAlone(const Variant& value, TipoCampo type) {
  if (!isExact(type) || value.IsNull()) return false;
  const auto decimal = decimalOf(value);
  if (!decimal) return false;
  const auto parts = Split(StringReplace(decimal->digits, "-", ""), '.');
  // With no more decimals than the scale there is nothing to round.
  if (parts.size() == 1 || std::ssize(parts[1]) <= type.scale) return false;
  // The digits before the point fit: only those after it are lost.
  TipoCampo wider = type.type == TFieldType::Numeric ? type : TipoCampo{TFieldType::Numeric, wholeDigits(type), 0};
  const int places = static_cast<int>(parts[1].size());
  // Size and scale grow by the same number, which leaves the count of whole digits as it was.
  // 12.345 against Numeric(4, 2) is tested with Numeric(7, 5): still two digits before the point,
  // and now room for all three after it.
  wider.size += places;
  wider.scale += places;
  if (!fitsExact(value, wider)) return false;
  // The count of digits is not enough for the narrower integers: 70000.5 has the five whole digits
  // of a Smallint, but 70000 is out of its range.
  const auto integer = parseInteger(parts[0]);
  return type.type == TFieldType::Numeric || type == Bigint ||
         (integer &&
          (type == Smallint ? std::in_range<std::int16_t>(*integer) : std::in_range<std::int32_t>(*integer)));
}

// Returns each text column of the key with its type as the dialect writes it, if the server's
// trial says that the index doesn't fit. The list is empty if the index fits, if the key is short
// or if a field isn't among the columns.
std::vector<std::string> keyTooLongAtTheWidths(TnSQLConnection& connection, const Name& table,
                                               const std::vector<Column>& columns, const Names& fields) {
  // A key of a few short texts fits on any page that the server makes; only a wider one is tried.
  constexpr int shortKey = 60;
  const Dialect& dialect = connection.Dialect();
  Names catalogued;
  std::vector<std::string> widths;
  std::optional<Column> widest;
  int characters = 0;
  for (const Name& field : fields) {
    const auto column = findNamed(columns, field);
    if (!column) return {};
    // The name is taken from the column found, not from the caller's field, so the trial and the
    // report use the spelling in the list of columns.
    catalogued.push_back(column->name);
    if (!isText(column->type)) continue;
    characters += column->type.size;
    widths.push_back(Format("%s %s", column->name, dialect.typeName(column->type)));
    // The trial retypes one column only, the widest; of equal ones the first stays. A key of texts
    // of 40 and 30 characters sums to 70, over the limit, and is tried with the one of 40.
    if (!widest || column->type.size > widest->type.size) widest = column;
  }
  if (characters <= shortKey) return {};
  bool fits = true;
  connection.AskUnannounced(
      [&] { fits = dialect.indexFitsAfterRetype(connection, table, catalogued, widest->name, widest->type); });
  if (fits) return {};
  return widths;
}

// Gives the offset of the first match outside quotes and parentheses, or npos. The word must be
// passed in upper case, since the text is raised before it is compared.
std::size_t topLevelWord(std::string_view text, std::string_view word) {
  int depth = 0;
  char quote = 0;
  const auto wordCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  // A word of letters must stand alone, so FROM is not found in FROM_DATE. A sign such as the
  // comma needs no such borders.
  const bool whole = !word.empty() && wordCharacter(word.front());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (quote != 0) {
      // A doubled quote, as in 'it''s', closes the literal and opens it again at once, so it needs
      // no case of its own.
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (depth == 0 && (!whole || at == 0 || !wordCharacter(text[at - 1])) && at + word.size() <= text.size() &&
               UpperCase(std::string(text.substr(at, word.size()))) == word &&
               (!whole || at + word.size() == text.size() || !wordCharacter(text[at + word.size()]))) {
      return at;
    }
  }
  return std::string_view::npos;
}

// Splits at the commas of the outermost level: "A, coalesce(B, 0), 'x,y'" gives three parts. An
// empty text gives one empty part, not none.
std::vector<std::string> topLevelParts(std::string_view text) {
  std::vector<std::string> parts;
  while (true) {
    const std::size_t comma = topLevelWord(text, ",");
    parts.push_back(Trim(std::string(text.substr(0, comma))));
    // The last part is pushed before this test, as substr with npos takes all that is left.
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

namespace {

/// The list of a select's items, each with its alias; none where the select cannot be told.
std::optional<std::vector<std::string>> listOf(const std::string& select) {
  const std::size_t from = topLevelWord(select, "FROM");
  const std::size_t list = topLevelWord(select, "SELECT");
  if (from == std::string::npos || list == std::string::npos || list > from) return std::nullopt;
  // The 6 is the length of SELECT, and the 8 below that of DISTINCT. Callers that build a new
  // select must put DISTINCT back themselves, because it is dropped here.
  std::string items = select.substr(list + 6, from - list - 6);
  if (const std::size_t distinct = topLevelWord(items, "DISTINCT"); distinct != std::string::npos)
    items = items.substr(distinct + 8);
  return topLevelParts(items);
}

// A name with at most one qualifier. Words such as null or current_date look like a name but read
// no column, so the second pattern rules them out.
bool bareColumn(const std::string& text) {
  static const std::regex column(R"re(^\s*(?:[A-Za-z_][\w$]*\.)?[A-Za-z_][\w$]*\s*$)re");
  static const std::regex notOne(R"re(^\s*(null|current_\w+|user|true|false)\s*$)re", std::regex::icase);
  return std::regex_match(text, column) && !std::regex_match(text, notOne);
}

bool writtenOut(const std::string& text) {
  static const std::regex literal(R"re(^\s*(null|-?[\d.]+|'(?:[^']|'')*')\s*$)re", std::regex::icase);
  return std::regex_match(text, literal);
}

/// The item without its alias.
std::string withoutAlias(const std::string& item) {
  // The part before the alias must end in a word character, a closing parenthesis or a quote.
  // "A.PRICE as COST" gives "A.PRICE"; "cast(A as integer)" ends in a parenthesis, so its inner AS
  // is not taken for an alias.
  static const std::regex aliased(R"re(^(.*?[\w$)'])\s+(?:as\s+)?([A-Za-z_][\w$]*)\s*$)re", std::regex::icase);
  std::smatch found;
  if (!std::regex_match(item, found, aliased)) return Trim(item);
  const std::string alias = UpperCase(found[2].str());
  // The last word of a CASE, or of a column named alone, is none.
  if (alias == "END" || (bareColumn(item) && !bareColumn(found[1].str()))) return Trim(item);
  return Trim(found[1].str());
}

/// The values that a CASE gives (each after THEN and ELSE); none where the text is no CASE.
std::optional<std::vector<std::string>> armsOf(const std::string& text) {
  static const std::regex whole(R"re(^case\s+([\s\S]*)\s+end$)re", std::regex::icase);
  std::smatch found;
  if (!std::regex_match(text, found, whole)) return std::nullopt;
  std::string body = " " + found[1].str() + " ";
  std::vector<std::string> arms;
  while (true) {
    // npos is the greatest size_t, so std::min picks whichever word was found, and gives npos only
    // if neither was. THEN and ELSE are both four letters long, hence the one step of 4.
    const std::size_t then = std::min(topLevelWord(body, "THEN"), topLevelWord(body, "ELSE"));
    if (then == std::string::npos) break;
    body = body.substr(then + 4);
    // An arm ends at the next WHEN or ELSE, and that word stays in the body, so an ELSE is found
    // again as the start of its own arm. "case when K = 1 then A else null end" gives "A" and
    // "null".
    const std::size_t next = std::min(topLevelWord(body, "WHEN"), topLevelWord(body, "ELSE"));
    arms.push_back(Trim(body.substr(0, next)));
    if (next == std::string::npos) break;
    body = body.substr(next);
  }
  if (arms.empty()) return std::nullopt;
  return arms;
}

}  // namespace

// Names the one column whose value an item passes on, in upper case and with its qualifier, and
// the type if it is cast. "cast(A.X as varchar(10)) as N" gives A.X and "varchar(10)";
// "coalesce(X, Y)" gives nothing, as two columns may supply it.
std::optional<ValueKept> valueKept(const std::string& item) {
  const std::string value = withoutAlias(item);
  if (bareColumn(value)) return ValueKept{UpperCase(value), {}};
  static const std::regex call(R"re(^(coalesce|cast)\s*\(([\s\S]*)\)$)re", std::regex::icase);
  std::smatch found;
  if (std::regex_match(value, found, call)) {
    const std::string inner = found[2].str();
    if (UpperCase(found[1].str()) == "COALESCE") {
      // The column, or a value written out where it is null.
      const std::vector<std::string> parts = topLevelParts(inner);
      if (parts.size() < 2 || !bareColumn(parts.front()) || !std::all_of(parts.begin() + 1, parts.end(), writtenOut))
        return std::nullopt;
      return ValueKept{UpperCase(parts.front()), {}};
    }
    const std::size_t as = topLevelWord(inner, "AS");
    if (as == std::string::npos || !bareColumn(inner.substr(0, as))) return std::nullopt;
    return ValueKept{UpperCase(Trim(inner.substr(0, as))), Trim(inner.substr(as + 2))};
  }
  // A CASE whose every value is the same column, or null.
  if (const auto arms = armsOf(value)) {
    std::string column;
    for (const std::string& arm : *arms) {
      if (UpperCase(arm) == "NULL") continue;
      // Columns are compared as written, so A.X and X count as two different ones and the CASE is
      // given up.
      if (!bareColumn(arm) || (!column.empty() && UpperCase(arm) != column)) return std::nullopt;
      column = UpperCase(arm);
    }
    // A CASE with nothing but null arms reads no column and falls through to none.
    if (!column.empty()) return ValueKept{column, {}};
  }
  return std::nullopt;
}

// Only texts and decimals with a size, and the three integer types, are recognised; a varchar
// without one gives none.
std::optional<TipoCampo> typeWritten(const std::string& text) {
  static const std::regex sized(
      R"re(^\s*(varchar|character\s+varying|char|character|numeric|decimal)\s*\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\)\s*$)re",
      std::regex::icase);
  std::smatch found;
  if (std::regex_match(text, found, sized)) {
    const std::string name = UpperCase(found[1].str());
    const int size = std::stoi(found[2].str());
    const int scale = found[3].matched ? std::stoi(found[3].str()) : 0;
    if (name == "NUMERIC" || name == "DECIMAL") return Numeric(size, scale);
    // Only the decimals take a scale, so "varchar(10, 2)" is no type.
    if (found[3].matched) return std::nullopt;
    // "CHARACTER VARYING" differs from "CHARACTER" in this comparison and so becomes a Varchar.
    return name == "CHAR" || name == "CHARACTER" ? Char(size) : Varchar(size);
  }
  const std::string name = UpperCase(Trim(text));
  if (name == "SMALLINT") return Smallint;
  if (name == "INTEGER" || name == "INT") return Integer;
  if (name == "BIGINT") return Bigint;
  return std::nullopt;
}

// One flag for each item, true if it passes a column on without a cast. A coalesce with
// written-out values counts as well, since valueKept reports its column.
std::vector<bool> itemsReadAsTheyAre(const std::string& select) {
  std::vector<bool> bare;
  for (const std::string& part : listOf(select).value_or(std::vector<std::string>{})) {
    const auto kept = valueKept(part);
    bare.push_back(kept && !kept->castTo);
  }
  return bare;
}

std::vector<std::string> castsRead(const std::string& select) {
  std::vector<std::string> casts;
  for (const std::string& part : listOf(select).value_or(std::vector<std::string>{})) {
    const auto kept = valueKept(part);
    // An empty string keeps the place of an item that is no cast, so the index still matches the
    // select.
    casts.push_back(kept && kept->castTo ? *kept->castTo : std::string());
  }
  return casts;
}

std::string withoutTheCasts(const std::string& select, const std::vector<bool>& which) {
  const std::size_t from = topLevelWord(select, "FROM");
  const std::size_t list = topLevelWord(select, "SELECT");
  const auto items = listOf(select);
  // Once listOf has succeeded, both offsets are known to exist and to be in order, so the cuts
  // below rely on this return.
  if (!items || std::ranges::none_of(which, [](bool one) { return one; })) return select;
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < items->size(); ++i) {
    const auto value = valueKept((*items)[i]);
    // A chosen cast shrinks to its column and loses its alias too; other items stay as written.
    // With the first flag set, "select cast(A.X as integer) as N, B from A" becomes "select A.X, B
    // from A".
    kept.push_back(i < which.size() && which[i] && value && value->castTo ? value->column : (*items)[i]);
  }
  std::string head = select.substr(list + 6, from - list - 6);
  const std::size_t distinct = topLevelWord(head, "DISTINCT");
  return select.substr(0, list + 6) + (distinct == std::string::npos ? " " : " distinct ") + Join(kept, ", ") + " " +
         select.substr(from);
}

// Gives TABLE.COLUMN in upper case for each item, with the alias resolved to its table, or an
// empty string where the source can't be told.
std::vector<std::string> columnsRead(const std::string& select) {
  const std::size_t from = topLevelWord(select, "FROM");
  const std::size_t list = topLevelWord(select, "SELECT");
  if (from == std::string::npos || list == std::string::npos || list > from) return {};
  std::string rest = select.substr(from);
  for (const char* end : {"WHERE", "GROUP", "ORDER", "HAVING", "UNION"}) rest = rest.substr(0, topLevelWord(rest, end));
  static const std::regex named(R"re(\b(?:from|join)\s+([A-Za-z_][\w$]*)(?:\s+(?:as\s+)?([A-Za-z_][\w$]*))?)re",
                                std::regex::icase);
  std::map<std::string, std::string> tables;
  for (auto found = std::sregex_iterator(rest.begin(), rest.end(), named); found != std::sregex_iterator(); ++found) {
    const std::string table = UpperCase((*found)[1].str());
    std::string alias = UpperCase((*found)[2].str());
    // The pattern takes any word after the table for an alias, so the keywords that may stand
    // there are cleared.
    for (const char* word : {"ON", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "JOIN", "NATURAL", "USING"}) {
      if (alias == word) alias.clear();
    }
    // The table is entered under its own name as well as its alias, so either works as a
    // qualifier.
    tables[table] = table;
    if (!alias.empty()) tables[alias] = table;
  }
  // A select of its own in the FROM, with its name: what its items read is what the items of this one read there.
  std::string derivedName;
  std::vector<std::string> derivedRead;
  std::vector<std::string> derivedItems;
  if (const std::size_t open = rest.find_first_not_of(" \t\n", 4); open != std::string::npos && rest[open] == '(') {
    int depth = 0;
    std::size_t close = open;
    for (; close < rest.size(); ++close) {
      if (rest[close] == '(') ++depth;
      if (rest[close] == ')' && --depth == 0) break;
    }
    static const std::regex after(R"re(^\s*(?:as\s+)?([A-Za-z_][\w$]*))re", std::regex::icase);
    std::smatch name;
    const std::string tail = close < rest.size() ? rest.substr(close + 1) : std::string();
    if (close < rest.size() && std::regex_search(tail, name, after)) {
      const std::string inner = rest.substr(open + 1, close - open - 1);
      derivedName = UpperCase(name[1].str());
      // The inner select is read by the same function, so derived tables may be nested.
      // derivedRead and derivedItems run side by side: what an item reads, and the name it has
      // outside.
      derivedRead = columnsRead(inner);
      static const std::regex itemName(R"re((?:^|[\s.])([A-Za-z_][\w$]*)\s*$)re");
      for (const std::string& part : listOf(inner).value_or(std::vector<std::string>{})) {
        std::smatch last;
        derivedItems.push_back(std::regex_search(part, last, itemName) ? UpperCase(last[1].str()) : std::string());
      }
    }
  }
  // A column without a qualifier can be placed only if the FROM names a single table. That table
  // makes at most two entries, its name and its alias, and both lead to the same value.
  const bool one = std::ranges::count_if(rest, [](char c) { return c == ','; }) == 0 &&
                   UpperCase(rest).find("JOIN") == std::string::npos && tables.size() <= 2;
  static const std::regex item(R"re(^\s*(?:([A-Za-z_][\w$]*)\.)?([A-Za-z_][\w$]*)\s*$)re");
  std::vector<std::string> read;
  for (const std::string& part : listOf(select).value_or(std::vector<std::string>{})) {
    std::smatch found;
    std::string table;
    const auto kept = valueKept(part);
    const std::string column = kept ? kept->column : std::string();
    if (std::regex_match(column, found, item) && !derivedName.empty() && UpperCase(found[1].str()) == derivedName) {
      // For "select d.N from (select o.ID as N from ORDERS o) d", N is found at index 0 of the
      // inner names, and the answer is ORDERS.ID.
      const auto at = std::ranges::find(derivedItems, UpperCase(found[2].str()));
      const auto index = static_cast<std::size_t>(at - derivedItems.begin());
      read.push_back(at == derivedItems.end() || index >= derivedRead.size() ? std::string() : derivedRead[index]);
      continue;
    }
    if (std::regex_match(column, found, item)) {
      const auto by = tables.find(UpperCase(found[1].str()));
      if (found[1].matched && by != tables.end()) table = by->second;
      if (!found[1].matched && one && !tables.empty()) table = tables.begin()->second;
    }
    read.push_back(table.empty() ? std::string() : table + "." + UpperCase(found[2].str()));
  }
  return read;
}

// Turns a copy out of the transit table into inserts that read straight from the sources of the
// fills, one for each fill that can supply at least one carried column.
std::vector<std::string> copiesThroughTheFills(const Name& into, const std::vector<std::string>& columns,
                                               const std::string& select, const Name& transit,
                                               const std::vector<Fill>& fills) {
  const std::vector<std::string> read = columnsRead(select);
  const std::vector<bool> bare = itemsReadAsTheyAre(select);
  // Each column of the copy's table that takes a column of the table of transit as it is, with that one.
  std::vector<std::pair<std::string, std::string>> carried;
  const std::string prefix = UpperCase(transit) + ".";
  for (std::size_t i = 0; i < columns.size() && i < read.size() && i < bare.size(); ++i) {
    if (bare[i] && read[i].starts_with(prefix)) carried.emplace_back(columns[i], read[i].substr(prefix.size()));
  }
  if (carried.empty()) return {};
  // The values written out that the copy's condition asks its rows to have, where the condition is only such terms
  // and others joined by AND.
  std::map<std::string, std::string> asked;
  if (const std::size_t where = topLevelWord(select, "WHERE"); where != std::string::npos) {
    std::string condition = select.substr(where + 5);
    for (const char* end : {"GROUP", "ORDER", "HAVING", "UNION"})
      condition = condition.substr(0, topLevelWord(condition, end));
    // With an OR at the top level no single term is binding, so nothing is asked and no fill is
    // ruled out on this ground.
    if (topLevelWord(condition, "OR") == std::string::npos) {
      static const std::regex term(
          R"re((?:^|\band\s+)(?:[A-Za-z_][\w$]*\.)?([A-Za-z_][\w$]*)\s*=\s*(-?[0-9]+|'(?:[^']|'')*')\s*(?=$|\band\b))re",
          std::regex::icase);
      // The iterator keeps references into this string, so it must be a variable that outlives the
      // loop. The pattern only looks ahead at the next AND and leaves it to start the following
      // term.
      const std::string trimmed = Trim(condition);
      for (auto found = std::sregex_iterator(trimmed.begin(), trimmed.end(), term); found != std::sregex_iterator();
           ++found)
        asked[UpperCase((*found)[1].str())] = Trim((*found)[2].str());
    }
  }
  std::vector<std::string> copies;
  for (const Fill& fill : fills) {
    const auto items = listOf(fill.select);
    // The items are matched to the fill's columns by position, so a fill with unequal counts is
    // passed over.
    if (!items || items->size() != fill.columns.size()) continue;
    // A column that isn't found gives the size of fill.columns, equal to that of the items after
    // the check above. That is why the callers compare with items->size().
    const auto indexOf = [&](const std::string& column) {
      return static_cast<std::size_t>(
          std::ranges::find_if(fill.columns,
                               [&](const std::string& one) { return UpperCase(one) == UpperCase(column); }) -
          fill.columns.begin());
    };
    // A fill is left out only if it surely writes another value: if the copy asks KIND = 'P', a
    // fill giving 'Q' is skipped. One that gives an expression, or doesn't set KIND, can't be
    // ruled out and stays.
    const bool itsRows = std::ranges::all_of(asked, [&](const auto& one) {
      const std::size_t at = indexOf(one.first);
      if (at >= items->size()) return true;
      const std::string given = withoutAlias((*items)[at]);
      return !writtenOut(given) || UpperCase(given) == UpperCase(one.second);
    });
    if (!itsRows) continue;
    std::vector<std::string> targets;
    std::vector<std::string> values;
    for (const auto& [target, column] : carried) {
      const std::size_t at = indexOf(column);
      // A column that the fill doesn't set is left out of the insert, target and value together,
      // so the two lists keep the same length.
      if (at >= items->size()) continue;
      targets.push_back(target);
      values.push_back(withoutAlias((*items)[at]));
    }
    if (targets.empty()) continue;
    const std::size_t from = topLevelWord(fill.select, "FROM");
    // listOf drops DISTINCT, so it is looked for again, only before the FROM, and written back.
    const std::size_t distinct = topLevelWord(fill.select.substr(0, from), "DISTINCT");
    const std::string head = distinct != std::string::npos ? "select distinct " : "select ";
    copies.push_back(Format("insert into %s (%s) %s%s %s", into, Join(targets, ", "), head, Join(values, ", "),
                            fill.select.substr(from)));
  }
  return copies;
}

// Rebuilds the fill's select to give exactly the asked columns, in their order and under their
// names. With a fill of ID and NAME from "select X, Y from S", asking for NAME and KIND with "0"
// as the latter's fallback gives "select Y as NAME, 0 as KIND from S".
std::optional<std::string> selectOfTheColumns(const Fill& fill, const std::vector<std::string>& columns,
                                              const std::vector<std::string>& otherwise) {
  const auto items = listOf(fill.select);
  const std::size_t from = topLevelWord(fill.select, "FROM");
  if (!items || items->size() != fill.columns.size() || from == std::string::npos) return std::nullopt;
  std::vector<std::string> given;
  // Fallbacks are matched by index, and the shorter list ends the loop, so otherwise needs an
  // entry even for columns that the fill supplies.
  for (std::size_t i = 0; i < columns.size() && i < otherwise.size(); ++i) {
    const auto at =
        std::ranges::find_if(fill.columns, [&](const std::string& one) { return SameText(one, columns[i]); });
    given.push_back(Format("%s as %s",
                           at == fill.columns.end()
                               ? otherwise[i]
                               : withoutAlias((*items)[static_cast<std::size_t>(at - fill.columns.begin())]),
                           columns[i]));
  }
  const std::size_t distinct = topLevelWord(fill.select.substr(0, from), "DISTINCT");
  return Format("select %s%s %s", distinct != std::string::npos ? "distinct " : "", Join(given, ", "),
                fill.select.substr(from));
}

}  // namespace host
