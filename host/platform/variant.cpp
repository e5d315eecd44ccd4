/*
 * Holds one value of several types and converts it on demand, mostly by way of its text: AsString
 * renders what is held, and the numeric and date readers parse that text unless the type already
 * fits. A conversion that fails raises an exception quoting the value, while null reads as 0 or as
 * empty text. Comparison first sorts values into families and only then converts them.
 */
#include "host/variant.h"

#include <cmath>

#include "host/error.h"
#include "host/text.h"
#include "platform/iso_text.h"

namespace {

template <typename... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

template <typename... Types>
bool holdsAnyOf(const Variant& value) {
  return (std::holds_alternative<Types>(value.Held()) || ...);
}

// Anything but a held integer, a double included, is parsed from its trimmed text; a failed parse
// gives nullopt, which lets callers choose between raising and falling back.
std::optional<std::int64_t> wholeNumber(const Variant& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value.Held())) return *integer;
  const auto decimal = host::parseDecimal(Trim(value.AsString()));
  return decimal ? host::parseInteger(decimal->digits) : std::nullopt;
}

template <typename T>
T orRaise(const std::optional<T>& converted, const Variant& value, std::string_view wanted) {
  // Null is shown bare and everything else in quotes, so an empty text can be told from null in
  // the message.
  if (!converted)
    throw Exception(Format("%s is not %s", value.IsNull() ? "null" : '"' + value.AsString() + '"', wanted));
  return *converted;
}

/// Values of different families never compare equal.
enum class Family { Null, Number, Moment, Other };

Family familyOf(const Variant& value) {
  if (value.IsNull()) return Family::Null;
  if (holdsAnyOf<std::int64_t, double, Decimal>(value)) return Family::Number;
  // A TTime lands in Other, so it is compared by its text and never equals a TDateTime.
  return holdsAnyOf<TDate, TDateTime>(value) ? Family::Moment : Family::Other;
}

}  // namespace

Variant::Variant() = default;
Variant::Variant(std::nullopt_t) {}
Variant::Variant(double number) : value_(number) {}
Variant::Variant(Decimal number) : value_(std::move(number)) {}
// A null pointer becomes a null Variant, since building a std::string from one is undefined.
Variant::Variant(const char* text) : value_(text != nullptr ? Value(std::string(text)) : Value()) {}
Variant::Variant(std::string_view text) : value_(std::string(text)) {}
Variant::Variant(std::string text) : value_(std::move(text)) {}
Variant::Variant(Bytes bytes) : value_(std::move(bytes)) {}
Variant::Variant(TDate date) : value_(date) {}
Variant::Variant(TTime time) : value_(time) {}
Variant::Variant(TDateTime moment) : value_(moment) {}
Variant::Variant(Expressao expression) : value_(std::move(expression)) {}
Variant::Variant(Value value, Raw /*tag*/) : value_(std::move(value)) {}

// Out of line, so that the many tables of values in the plug-ins compile quickly.
Variant::Variant(const Variant& other) = default;
Variant::Variant(Variant&& other) noexcept = default;
Variant& Variant::operator=(const Variant& other) = default;
Variant& Variant::operator=(Variant&& other) noexcept = default;
Variant::~Variant() = default;

bool Variant::IsNull() const { return holdsAnyOf<std::monostate>(*this); }

std::int64_t Variant::AsInteger() const { return IsNull() ? 0 : orRaise(wholeNumber(*this), *this, "a whole number"); }

double Variant::AsFloat() const {
  if (const auto* number = std::get_if<double>(&value_)) return *number;
  return IsNull() ? 0 : orRaise(host::parseDouble(Trim(AsString())), *this, "a number");
}

std::string Variant::AsString() const {
  // The generic lambda takes the remaining types, double among them: an exact template match beats
  // the conversion to std::int64_t.
  return std::visit(Overloaded{
                        [](std::monostate) { return std::string(); },
                        [](std::int64_t number) { return std::to_string(number); },
                        [](const Decimal& number) { return number.digits; },
                        [](const std::string& text) { return text; },
                        [](const Bytes& bytes) { return bytes.data; },
                        [](const Expressao& expression) { return expression.sql; },
                        [](const auto& other) { return host::isoText(other); },
                    },
                    value_);
}

TDate Variant::AsDate() const { return DateOf(AsDateTime()); }

TDateTime Variant::AsDateTime() const {
  if (const auto* moment = std::get_if<TDateTime>(&value_)) return *moment;
  // A date that is not ok() skips this shortcut and goes through the text parser below, as null
  // does.
  if (const auto* date = std::get_if<TDate>(&value_); date != nullptr && date->ok())
    return std::chrono::local_days(*date);
  return orRaise(host::parseDateTime(AsString()), *this, "a date");
}

std::weak_ordering operator<=>(const Variant& left, const Variant& right) {
  const Family family = familyOf(left);
  // The order of the enumerators is the sort order here: null, numbers, moments, then the rest.
  // The number 1 thus sorts before the text "1" and differs from it.
  if (family != familyOf(right)) return family <=> familyOf(right);
  if (family == Family::Moment) return left.AsDateTime() <=> right.AsDateTime();
  if (family != Family::Number) return left.AsString() <=> right.AsString();

  const auto leftWhole = wholeNumber(left);
  const auto rightWhole = wholeNumber(right);
  // Whole numbers are compared as integers because a double cannot tell 9007199254740993 from
  // 9007199254740992.
  if (leftWhole && rightWhole) return *leftWhole <=> *rightWhole;
  // weak_order ranks even NaN, which the plain <=> on doubles leaves unordered.
  return std::weak_order(left.AsFloat(), right.AsFloat());
}

bool operator==(const Variant& left, const Variant& right) { return std::is_eq(left <=> right); }

std::int64_t VarToIntDef(const Variant& value, std::int64_t fallback) { return wholeNumber(value).value_or(fallback); }
