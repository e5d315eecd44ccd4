// Release 22.3.0: the JYX and SPED control tables go; end dates of adjustment rows, a new edition of the accounting
// layout, eSocial portability, and the recovery of jobs.

#include "passos.h"

namespace {

void ConverterIntegracao(TnDMConvBase& dm) { RemoverTabelasJYXGrupo100(dm); }

void ConverterFiscal(TnDMConvBase& dm) {
  RenomearClasseJobImportacaoNFe(dm);
  InserirGrupoOperacoesAM(dm);
  RemoverTabelasControleSPED(dm);
  CriarTabelaLogFilaTransmissao(dm);
}

void ConverterESocial(TnDMConvBase& dm) {
  AtualizarUnidadesDeDose(dm);
  CriarCampoCNPJResponsavel(dm);
  CriarCampoClassificacaoTributaria(dm);
  InserirEventosLeiauteSimplificado(dm);
}

void ConverterAjustes(TnDMConvBase& dm) {
  EncerrarAjustesApuracaoSC(dm);
  EncerrarAjustesDocumentoSC(dm);
  EncerrarAjustesRS(dm);
  ReabrirAjustesSC(dm);
  DatarAjustesPorSequenciaSC(dm);
  DatarAjustesPorSequenciaRS(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  SubstituirLayoutContabilizacao(dm);
  CriarTabelaPortabilidade(dm);
  CriarCampoOrigemPortabilidade(dm);
}

void ConverterJobs(TnDMConvBase& dm) {
  CriarCampoRecuperacaoProcedimento(dm);
  CriarCampoQuantidadeRecuperacao(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.2.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(
      dm, {ConverterIntegracao, ConverterFiscal, ConverterESocial, ConverterAjustes, ConverterFolha, ConverterJobs});
}
