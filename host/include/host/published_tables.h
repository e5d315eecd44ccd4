#pragma once

// The code tables that the government publishes. The project carries none of them: whoever runs an upgrade may supply
// them, and a release must work without. A new row then gets a label; a text that the customer has is never replaced
// by one, and a table is never emptied for a list that is not there.

#include <optional>
#include <span>
#include <string>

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
};

struct LinhaPublicada {
  std::string code;
  std::string description;
  std::string application;  ///< Only eSocial 15 has any.
};

/// The rows in their published order; none when the table was not supplied.
std::span<const LinhaPublicada> LinhasPublicadas(TabelaPublicada table);

/// The published text of a code, for changing a row that exists: without one, leave the row alone. Punctuation and
/// leading zeros of the code do not matter. Of several rows with one code, the last is the current one.
std::optional<std::string> TextoPublicado(TabelaPublicada table, const Variant& code);

/// The text for a new row: the published one, or else a label such as "Tabela 14 do eSocial, código 302010250".
std::string TextoOuRotulo(TabelaPublicada table, const Variant& code);
