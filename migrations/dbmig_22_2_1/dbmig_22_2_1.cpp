// Release 22.2.1: end dates of adjustment rows, the audit court's tables, the regimes of an admission, the built-in
// accounting layout, and the income-tax incidence of the simplified eSocial layout.

#include "passos.h"

namespace {

void ConverterFiscal(TnDMConvBase& dm) {
  AlterarFimAjustesRS(dm);
  AlterarFimAjusteRS051609(dm);
  ReabrirAjusteSC020051(dm);
  CriarCamposNaturezasImportacaoNFe(dm);
}

void ConverterTributos(TnDMConvBase& dm) {
  CriarTabelaConfiguracaoTCE(dm);
  CriarTabelaEnviosTCE(dm);
  CriarCamposIdJYXDebitos(dm);
  CriarCampoTributarOutrasAtividades(dm);
}

void ConverterSimplesNacional(TnDMConvBase& dm) {
  RemoverConfiguracaoTransmissao(dm);
  CriarCampoTipoLogin(dm);
}

void ConverterAdmissao(TnDMConvBase& dm) { MoverRegimesDaAdmissao(dm); }

void ConverterContabilizacao(TnDMConvBase& dm) { InserirLayoutContabilizacao(dm); }

void ConverterEventos(TnDMConvBase& dm) { AjustarIncidenciaIRRF(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.2.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  // What of the customer's would stop a step midway stops the release before anything is written.
  ConferirVersoesDoMes(dm);
  ExecutarSequenciadores(dm, {ConverterFiscal, ConverterTributos, ConverterSimplesNacional, ConverterAdmissao,
                              ConverterContabilizacao, ConverterEventos});
}
