// Release 23.1.0: tax-substitution operations, the eSocial events S-3500 and S-5501, the federal activity codes of
// 2020, more SPED data, and the service-tax system SIGCORP.

#include "passos.h"

namespace {

void ConverterFiscal(TnDMConvBase& dm) {
  CriarAjusteRR109999(dm);
  CriarAjusteRR119999(dm);
  CriarTabelaVencimentosMG(dm);
  CriarAjusteRR129999(dm);
  CriarDebitosEspeciaisST(dm);
  CriarAjusteRR159999(dm);
  CriarAjusteRR139999(dm);
  CriarAjustesSTMG(dm);
  CriarOperacao65095(dm);
  OrdenarOperacao65095(dm);
  CriarCampoCreditoTransportesRJ(dm);
  PreencherOrigemDadoRJ(dm);
  CriarCampoPublicarDemonstrativo(dm);
}

void ConverterESocial(TnDMConvBase& dm) {
  CriarTabelaDadosS3500(dm);
  InserirPrecedenciaS3500(dm);
  CriarTabelasRetornoS5501(dm);
  InserirPrecedenciaS5501(dm);
  InserirFaseamentoProcessoTrabalhista(dm);
  CriarCampoCategoriaOrigem(dm);
  RefazerChaveEstabSind(dm);
}

void ConverterAtividades(TnDMConvBase& dm) {
  AtualizarAtividadesFederais(dm);
  ReordenarPrecedencia(dm);
}

void ConverterSped(TnDMConvBase& dm) {
  NumerarRegistrosC191(dm);
  CriarCampoImportarFCP(dm);
  AtualizarOperacoesRS(dm);
  CriarCampoDepreciacaoRetroativa(dm);
  CriarCamposProcessoST(dm);
  CriarTabelaInformacoesAdicionaisST(dm);
  InserirSistemaSIGCORP(dm);
  ReordenarCamposSIGCORP(dm);
}

void ConverterConfigurador(TnDMConvBase& dm) {
  CriarTabelaParametrosBI(dm);
  CriarTabelaConfiguradorInteligente(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.12.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // What of the customer's would stop a step midway stops the release before anything is written.
  ConferirValoresSIGCORP(dm);
  ExecutarSequenciadores(
      dm, {ConverterFiscal, ConverterESocial, ConverterAtividades, ConverterSped, ConverterConfigurador});
}
