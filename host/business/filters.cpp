/*
 * Builds SQL conditions as text, with the values written in as literals.
 */
#include "host/filters.h"

#include "host/sql.h"
#include "host/text.h"

Expressao ValorParaFiltro(const Registro& row, std::string_view field) {
  // A null needs "is null", since "= null" holds for no row.
  const Variant& value = row[field];
  return {value.IsNull() ? Format("%s is null", field) : Format("%s = %s", field, ValorParaSQL(value))};
}

// A list, not a range: "1;5" takes 1 and 5, but not 3.
Expressao FilterInterval(std::string_view field, std::string_view values) {
  std::vector<std::string> literals;
  for (const std::string& value : Split(values, ';')) literals.push_back(ValorParaSQL(value));
  return {Format("%s in (%s)", field, Join(literals, ", "))};
}
