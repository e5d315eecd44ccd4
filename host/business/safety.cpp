/*
 * Supplies the member lists and text columns of several safety enumerations from the published
 * tables, and copies two of those tables into the database. The enumerations hold no data of their
 * own: membersOf turns a table's rows into number and description pairs, and columnOf takes one
 * text column in row order. ExecutarConversao writes such pairs out within one transaction.
 */
#include "host/safety.h"

#include "host/published_tables.h"

using namespace std::chrono_literals;

namespace {

// The code becomes an int, so leading zeros go: "0101" gives 101. std::stoi throws on a code that
// does not begin with a number.
std::vector<TnMembro> membersOf(TabelaPublicada table) {
  std::vector<TnMembro> members;
  for (const LinhaPublicada& row : LinhasPublicadas(table)) members.push_back({std::stoi(row.code), row.description});
  return members;
}

std::vector<std::string> columnOf(TabelaPublicada table, std::string LinhaPublicada::*column) {
  std::vector<std::string> texts;
  for (const LinhaPublicada& row : LinhasPublicadas(table)) texts.push_back(row.*column);
  return texts;
}

}  // namespace

template <>
std::vector<TnMembro> TnEnumTipo<TnProcedimentosDiagnosticos>::Membros() {
  return membersOf(TabelaPublicada::ProcedimentosDiagnosticos);
}

template <>
std::vector<TnMembro> TnEnumTipo<TnDoseUnidMedidaAgente>::Membros() {
  return membersOf(TabelaPublicada::UnidadesDeMedida);
}

template <>
std::vector<TnMembro> TnEnumTipo<TnTreinamento>::Membros() {
  return membersOf(TabelaPublicada::Treinamentos);
}

template <>
std::vector<TnMembro> TnEnumTipo<TnAgenteCausador>::Membros() {
  return membersOf(TabelaPublicada::SituacaoGeradora);
}

// Codes stay text here. GetValues walks the same rows, so the same index in both lists means the
// same row.
std::vector<std::string> TnFatorRiscoEnum::GetNames() {
  return columnOf(TabelaPublicada::AgentesNocivos, &LinhaPublicada::code);
}

std::vector<std::string> TnFatorRiscoEnum::GetValues() {
  return columnOf(TabelaPublicada::AgentesNocivos, &LinhaPublicada::description);
}

std::string TnAgenteCausadorEnum::GetCodigoToSQL(int ordinal) {
  return ValorParaSQL(TnAgenteCausador{ordinal}, TnTypeInfo::Codigo);
}

std::string TnAgenteCausadorEnum::GetDescricaoToSQL(int ordinal) {
  return ValorParaSQL(TnAgenteCausador{ordinal}, TnTypeInfo::Descricao);
}

// The ordinal is a row's position, counted from zero; at() throws std::out_of_range beyond the
// table.
std::string TnAgenteCausadorEnum::GetAplicacaoAgenteCausador(int ordinal) {
  return columnOf(TabelaPublicada::SituacaoGeradora, &LinhaPublicada::application).at(ordinal);
}

void TnUtilConversaoSSTBase::ExecutarConversao() {
  const bool disease = kind_ == TEnumTipoConversao::SituacaoGeradoraDoenca;
  const std::string_view table = disease ? "CATSITGERADORADOENCA" : "NATUREZALESAOSST";
  // Read before the transaction opens, so a code that is no number throws with nothing to undo.
  const auto members = membersOf(disease ? TabelaPublicada::SituacaoGeradora : TabelaPublicada::NaturezaDaLesao);

  dm_.StartTransaction();
  try {
    for (const auto& [code, description] : members) {
      dm_.ExecutarSQL(MontarInsert(table, "CODIGOSITUACAO, DESCRICAO, DATAINICIAL", {code, description, 2021y / 1 / 1}),
                      {neKeyViolation});
    }
    dm_.Commit();
  } catch (...) {
    dm_.RollBack();
    throw;
  }
}
