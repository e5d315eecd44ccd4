// Release 22.3.1: adjustment operations of Santa Catarina and Paraná, end dates of adjustment rows, and the draft
// dependants of an admission.

#include "passos.h"

namespace {

void ConverterFiscal(TnDMConvBase& dm) {
  EncerrarAjustesDF(dm);
  CriarAjustesApuracaoSC(dm);
  CriarAjustesDocumentoSC(dm);
  EncerrarOperacoesRS(dm);
  CriarOperacoesExtraApuracaoPR(dm);
  TrocarTipoAjustesDocumentoSC(dm);
  DatarTerceiroAjusteRS(dm);
  CriarAjustesPR(dm);
  DatarAjustesPorSequenciaRS(dm);
}

void ConverterAdmissao(TnDMConvBase& dm) {
  CriarTabelaDependenteRascunho(dm);
  CriarCamposIdentificacaoXMLAdmissao(dm);
}

void ConverterJobs(TnDMConvBase& dm) { RemoverCampoRecuperarExecucao(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.3.0.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFiscal, ConverterAdmissao, ConverterJobs}); }
