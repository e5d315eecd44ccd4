#pragma once

// Building statements for the server that `nDMConexao` is connected to.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/field_type.h"
#include "host/variant.h"

/// The literal of a value by its own type. Null and the empty text give NULL; a single blank stays.
std::string ValorParaSQL(const Variant& value);

/// The literal of a value as `type`: 0 as a text is '0', and "0001" as an integer is 1. A value that is not of that
/// type raises, so no text can pass for SQL; only an `Expressao` enters as it is.
std::string ValorParaSQL(const Variant& value, TFieldType type);

std::string FormatSQLValues(std::string_view format, std::initializer_list<Variant> values);

/// `Format` with every value turned into its literal by `ValorParaSQL`.
///
///     FormatSQL("update BANCO set NOMEBANCO = %s where CODIGOBANCO = %s", nome, 85)
template <typename... Values>
std::string FormatSQL(std::string_view format, const Values&... values) {
  return FormatSQLValues(format, {Variant(values)...});
}

/// The insert of one row. Raises when there are not as many values as fields.
///
///     MontarInsert("ANEXORS", "TIPOANEXO, CODIGOANEXO, DESCRANEXO", {502, 158, descricao})
std::string MontarInsert(std::string_view table, std::string_view fields, const std::vector<Variant>& values);

/// The same insert, in one statement with the look for a row of the table that meets the condition: it adds nothing
/// when there is one.
std::string MontarInsertSeNaoHouver(std::string_view table, std::string_view fields, const std::vector<Variant>& values,
                                    std::string_view condition);

/// The expression that draws the next value of a sequence, each time that it is evaluated.
Expressao GetGenCommand(std::string_view sequence);
