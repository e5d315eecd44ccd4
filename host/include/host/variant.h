#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "host/dates.h"

/// An exact number with decimal places, as its digits: "-1234.50". It never passes through a double.
struct Decimal {
  std::string digits;
};

/// The content of a binary large object.
struct Bytes {
  std::string data;
};

/// SQL that stands where a value would, and enters a statement as it is: `Expressao{"CURRENT_DATE"}`.
struct Expressao {
  std::string sql;
};

/// A value on its way to or from the database. Texts are UTF-8.
class Variant {
 public:
  using Value = std::variant<std::monostate, std::int64_t, double, Decimal, std::string, Bytes, TDate, TTime, TDateTime,
                             Expressao>;

  Variant();
  Variant(std::nullopt_t);
  Variant(std::integral auto number) : Variant(Value(static_cast<std::int64_t>(number)), Raw{}) {}
  Variant(double number);
  Variant(Decimal number);
  /// A null pointer is null.
  Variant(const char* text);
  Variant(std::string_view text);
  Variant(std::string text);
  Variant(Bytes bytes);
  Variant(TDate date);
  Variant(TTime time);
  Variant(TDateTime moment);
  Variant(Expressao expression);
  template <typename T>
  Variant(const std::optional<T>& value) : Variant(value ? Variant(*value) : Variant()) {}

  Variant(const Variant& other);
  Variant(Variant&& other) noexcept;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&& other) noexcept;
  ~Variant();

  bool IsNull() const;

  /// Null reads as 0. A value that is no whole number raises: nothing is rounded.
  std::int64_t AsInteger() const;
  /// Null reads as 0.
  double AsFloat() const;
  /// Null reads as "". Numbers and dates are written the ISO way, whatever the locale.
  std::string AsString() const;
  /// Null raises, here and in `AsDateTime`: there is no day that could stand for it.
  TDate AsDate() const;
  TDateTime AsDateTime() const;

  const Value& Held() const { return value_; }

  /// Null comes first. Numbers compare by value and days with moments, whichever type holds them.
  friend std::weak_ordering operator<=>(const Variant& left, const Variant& right);
  friend bool operator==(const Variant& left, const Variant& right);

 private:
  struct Raw {};
  Variant(Value value, Raw);

  Value value_;
};

/// SQL's NULL, wherever a `Variant` or an optional member of a row is expected.
inline constexpr std::nullopt_t Null = std::nullopt;

/// The value as an integer, or `fallback` when it is null or no whole number.
std::int64_t VarToIntDef(const Variant& value, std::int64_t fallback);
