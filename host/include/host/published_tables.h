#pragma once

// The code tables that the government publishes, and the few lists that only the customer has. The project carries none
// of them: whoever runs an upgrade supplies them. Without one, a new row gets a label, a text that the customer has is
// never replaced by one, and a table is never emptied for a list that is not there. A list that comes whole from a
// table is not made without it, unless the user has said to go on without.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/variant.h"

enum class TabelaPublicada {
  ParteDoCorpoAtingida,       ///< eSocial 13
  AgenteCausador,             ///< eSocial 14
  SituacaoGeradora,           ///< eSocial 15
  SituacaoGeradoraAcidente,   ///< eSocial 16
  NaturezaDaLesao,            ///< eSocial 17
  MotivosDeAfastamento,       ///< eSocial 18
  AgentesNocivos,             ///< eSocial 24
  ProcedimentosDiagnosticos,  ///< eSocial 27
  Treinamentos,               ///< eSocial 28
  UnidadesDeMedida,           ///< eSocial, event S-2240
  NaturezaDeRendimentos,      ///< EFD-Reinf 01
  SubclassesCNAE,
  CodigosDeReceitaAM,  ///< EFD ICMS/IPI, Amazonas
  /// Not published: the company's own mapping of pay items to financial accounts. Its columns are those of
  /// INTEGRACAOFINANCEIRATARVENI, each code before its name.
  IntegracaoFinanceira,
};

struct LinhaPublicada {
  std::string code;
  std::string description;
  std::string application;          ///< Only eSocial 15 has any.
  std::vector<std::string> fields;  ///< Every column, in the order of the file's header.
};

/// The rows of a list that comes whole from the table, in their published order. Without the table the list cannot be
/// made: this raises, naming the file, unless the user has said to go on without, and then gives no rows.
std::span<const LinhaPublicada> LinhasPublicadas(TabelaPublicada table);

/// The rows, for a list that is left empty without the table (the release says so); none when it was not supplied.
std::span<const LinhaPublicada> LinhasSeHouver(TabelaPublicada table);

/// The published text of a code, for changing a row that exists: without one, leave the row alone. Punctuation and
/// leading zeros of the code do not matter. Of several rows with one code, the last is the current one.
std::optional<std::string> TextoPublicado(TabelaPublicada table, const Variant& code);

/// The text for a new row: the published one, or else a label such as "Tabela 14 do eSocial, código 302010250".
std::string TextoOuRotulo(TabelaPublicada table, const Variant& code);
