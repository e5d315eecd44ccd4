#pragma once

/// The type of a column or of a literal.
enum class TFieldType {
  Varchar = 1,
  Smallint = 2,
  Integer = 3,
  Double = 6,
  Date = 9,
  Time = 10,
  Blob = 15,
  Clob = 16,
  Char = 23,
  Bigint = 25,
  Timestamp = 36,
  Numeric = 37,
};

/// A field type with its measures. Write one with the names below: `Smallint`, `Varchar(20)`, `Numeric(14, 2)`.
struct TipoCampo {
  TFieldType type;
  int size = 0;   ///< Characters of a text, digits of a decimal; ignored for every other type.
  int scale = 0;  ///< Decimal places.

  friend constexpr bool operator==(const TipoCampo&, const TipoCampo&) = default;
};

inline constexpr TipoCampo Smallint{TFieldType::Smallint};
inline constexpr TipoCampo Integer{TFieldType::Integer};
inline constexpr TipoCampo Bigint{TFieldType::Bigint};
inline constexpr TipoCampo Double{TFieldType::Double};
inline constexpr TipoCampo Date{TFieldType::Date};
inline constexpr TipoCampo Time{TFieldType::Time};
inline constexpr TipoCampo Timestamp{TFieldType::Timestamp};
inline constexpr TipoCampo Blob{TFieldType::Blob};
inline constexpr TipoCampo Clob{TFieldType::Clob};

constexpr TipoCampo Varchar(int length) { return {TFieldType::Varchar, length}; }
constexpr TipoCampo Char(int length) { return {TFieldType::Char, length}; }
constexpr TipoCampo Numeric(int precision, int scale = 0) { return {TFieldType::Numeric, precision, scale}; }

/// For the third member of a `Coluna`.
inline constexpr bool NotNull = true;

/// One column of a new table: `{"CODIGOEMPRESA", Smallint, NotNull}`.
struct Coluna {
  const char* name;
  TipoCampo type;
  bool notNull = false;
};
