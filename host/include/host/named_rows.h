#pragma once

// The rows that a notice names.

#include <span>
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

/// A column of the rows that a step writes over or deletes: what a row holds there, and what the step leaves in its
/// place (the value that the row is written with, or that another row keeps), as expressions over the query's rows.
struct ValorDeixado {
  std::string_view coluna;
  std::string tinha;
  std::string fica;
};

/// The rows that `origem` (a table and its joins) gives under `condicao`, each named by the values of `chave`
/// (expressions joined by commas) and by what it held that the step does not leave:
/// "(1, 1900-01-01, 1): DESCREVENTO Salário base, INCIDESOCIALIRRF 11", or "(1, 2021-05-01, 2)" where it loses
/// nothing but itself. The first few are named, all are counted (join their names with "; "), and each value that
/// goes is kept whole in DBMIG_TEXTOCLIENTE under the table that `origem` opens with, the column and the row's key as
/// named ("1, 1900-01-01, 1"), as `Onde()` says.
struct ValoresQueSeVao {
  Nomeados linhas;
  bool guardados = false;

  /// What the notice says after its last sentence of where the values are kept, if any were.
  [[nodiscard]] std::string_view Onde() const {
    return guardados ? " Os valores que tinham estão inteiros em DBMIG_TEXTOCLIENTE." : "";
  }
};
ValoresQueSeVao NomearValoresQueSeVao(std::string_view origem, std::string_view chave,
                                      std::span<const ValorDeixado> valores, std::string_view condicao = {});
