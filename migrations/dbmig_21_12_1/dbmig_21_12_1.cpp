// Release 21.12.1: tables for R-2020 and R-2055, the JYX files, the socket errors and the Simples Nacional queue; the
// internal wage agreement; and a purge of S-2240 data.

#include "passos.h"

namespace {

void ConverterReinf(TnDMConvBase& dm) {
  ConverterR2020(dm);
  ConverterR2055(dm);
  CriarTabelasArquivosJYX(dm);
}

void ConverterDavo(TnDMConvBase& dm) {
  CriarCampoRecuperarExecucao(dm);
  CriarTabelaErrosSoquete(dm);
  InserirErrosSoquete(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  AumentarNumeroDocumentoImportacao(dm);
  CriarCampoCodigoBarras(dm);
  CriarTabelaRegistro1601(dm);
  CriarCampoTipoOperacao(dm);
  AlterarDescricaoOperacao11676(dm);
}

void ConverterSimplesNacional(TnDMConvBase& dm) {
  CriarTabelaFilaTransmissao(dm);
  SimplificarAutomacaoSimples(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  MoverProcessoParaDissidio(dm);
  CriarChavesDissidio(dm);
  TrocarModeloImpressaoGPS(dm);
  CriarCampoDataLimitePagamento(dm);
  CriarDissidioInterno(dm);
}

void ConverterSST(TnDMConvBase& dm) {
  CriarTabelaMensagensImportacaoSST(dm);
  CriarCampoImportacaoSST(dm);
  LimparDadosS2240(dm);
  RemoverChaveUnicaPreAdmissao(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.12.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Nothing before the EFD-Reinf moves writes the store: a value that a move cannot carry stops the release before
  // anything is written.
  ConferirEventosReinf(dm);
  ExecutarSequenciadores(
      dm, {ConverterReinf, ConverterDavo, ConverterFiscal, ConverterSimplesNacional, ConverterFolha, ConverterSST});
}
