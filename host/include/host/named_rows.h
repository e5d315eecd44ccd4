#pragma once

// The rows that a notice names.

#include <string>
#include <string_view>

#include "host/notices.h"

/// A value as a notice quotes it: a long one cut to its first characters and "...".
std::string Cortado(const std::string& valor);

/// The rows that the query gives, each named by its values as a notice names a row: "(1, 2021-03-01, 40)". Only the
/// first few are kept, but all are counted.
Nomeados NomearLinhas(std::string_view query);

/// The rows of a table that the condition picks (all without one), named by their primary key: `campos` holds the
/// key's columns joined by commas. A table without a primary key has its rows named by all their columns but those of
/// documents, each long text cut; one with nothing else has them counted, and `campos` is empty.
struct RegistrosNomeados {
  std::string campos;
  Nomeados linhas;

  /// " (CODIGOEMPRESA, CODIGOESTAB: (1, 2), (1, 3))", or nothing where the rows cannot be named.
  [[nodiscard]] std::string Texto() const;
};
/// How a row of a key of one column is named: "(1)", as a row of any key, or "1", as a column that goes names it.
enum class ChaveDeUmCampo { EntreParenteses, Nua };
RegistrosNomeados NomearRegistros(std::string_view table, std::string_view condition = {},
                                  ChaveDeUmCampo umCampo = ChaveDeUmCampo::EntreParenteses);
