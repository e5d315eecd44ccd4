// Release 23.2.0: the special ICMS regime of Minas Gerais, operations of six states, the ECF part-B triggers on
// PostgreSQL, and the tables of the eSocial XML import.

#include "passos.h"

namespace {

// The steps run in the order written. CriarCampoRegimeEspecialAutomatizado stands before
// PreencherRegimeEspecialAutomatizado because a column has to exist before it can be filled.
void ConverterRegimeEspecial(TnDMConvBase& dm) {
  CriarCampoRegimeEspecialAutomatizado(dm);
  CriarTabelaRegimeEspecial(dm);
  CriarCampoDescricaoIncentivo(dm);
  AlterarCamposRegimeEspecial(dm);
  CriarTabelaRegrasNaturezas(dm);
  CriarTabelaAliquotasNaturezas(dm);
  CriarCampoOrigemCST(dm);
  CriarCampoCreditoTransportesSP(dm);
  PreencherRegimeEspecialAutomatizado(dm);
  CriarDebitoTransportePA(dm);
  CriarCreditoTransferidoPA(dm);
  CriarDebitosEspeciaisMA(dm);
  CriarOperacaoRegistro1921MG(dm);
}

// The steps for RS and GO both close old adjustment lines and open new operations, but under
// different codes, so neither relies on the other.
void ConverterFiscal(TnDMConvBase& dm) {
  CriarOperacaoCbenefSC(dm);
  InserirTagsIndicadorTomador(dm);
  CriarTabelasGrupoEmpresaGIA(dm);
  SubstituirOutrosDebitosSTRS(dm);
  AtualizarOperacoesGO(dm);
  RecriarTriggersParteB(dm);
}

void ConverterESocial(TnDMConvBase& dm) { CriarCampoBloqueioESocial(dm); }

void ConverterImportacaoXML(TnDMConvBase& dm) {
  CriarTabelaRubricasImportadas(dm);
  CriarTabelaCargosImportados(dm);
  CriarTabelaEscalasImportadas(dm);
  CriarTabelaSindicatosImportados(dm);
  RecriarTabelaHistoricoImportado(dm);
  RefazerChavesRefeicaoETransporte(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("23.1.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Fiscal steps come before those of eSocial and of the XML import; a new step belongs in one of
  // the four sequences, at the point where what it needs already exists.
  ExecutarSequenciadores(dm, {ConverterRegimeEspecial, ConverterFiscal, ConverterESocial, ConverterImportacaoXML});
}
