// Release 23.3.0: the R-4000 events of EFD-Reinf, IPM codes by state, ICMS operations of Rio Grande do Sul, Santa
// Catarina and Amapá, new ECF lines, and more tables of the eSocial XML import.

#include "passos.h"

namespace {

void ConverterReinf(TnDMConvBase& dm) {
  InserirPrecedenciaR1050(dm);
  CriarTabelaDadosR1050(dm);
  CriarTabelaDadosR4020(dm);
  InserirPrecedenciaR4020(dm);
  CriarTabelaDadosR4040(dm);
  InserirPrecedenciaR4040(dm);
  CriarTabelaDadosR4080(dm);
  InserirPrecedenciaR4080(dm);
  CriarTabelaDadosR4010(dm);
  InserirPrecedenciaR4010(dm);
  CriarTabelaDadosR4099(dm);
  InserirPrecedenciaR4099(dm);
}

void ConverterOpcoesEstaduais(TnDMConvBase& dm) {
  CriarCamposIncentivoAM(dm);
  ExigirCamposIncentivoAM(dm);
  CriarTabelaItensIPM(dm);
  PopularItensIPMPeloPrefixo(dm);
  CriarCampoCreditoTransportesES(dm);
  CriarCampoOrigemDadoES(dm);
  PopularItensIPMSemPrefixo(dm);
  DesligarLancaOutraOperacao(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  CriarOperacoesRegistro1200RS(dm);
  CriarDebitosECreditosRS(dm);
  CriarOperacoesAnexosRS(dm);
  CriarOperacoesTransferenciaRS(dm);
  CorrigirOperacoesRegistro1200RS(dm);
  CriarOperacoesTabela511SC(dm);
  CorrigirInicioAjustesRS(dm);
  CriarOperacoesM300(dm);
  CriarOperacoesM350(dm);
  ReclassificarTransferenciasRS(dm);
  CriarOperacoesTabela53SC(dm);
  EncerrarAjustesSC(dm);
  CriarOperacoesAP(dm);
}

void ConverterChavesEmpresa(TnDMConvBase& dm) { CriarChavesEmpresa(dm); }

void ConverterImportacaoXML(TnDMConvBase& dm) {
  RecriarTabelaAfastamentosImportados(dm);
  RecriarTabelaAlteracoesCadastrais(dm);
  RecriarTabelaAlteracoesDependentes(dm);
  RecriarTabelaSituacoesImportadas(dm);
  CriarCamposHistoricoImportado(dm);
}

void ConverterOpcoesSistema(TnDMConvBase& dm) { CriarCamposCredenciaisAPI(dm); }

void ConverterContabilidade(TnDMConvBase& dm) { CriarTabelaContabilizacaoTemporaria(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("23.2.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterReinf, ConverterOpcoesEstaduais, ConverterFiscal, ConverterChavesEmpresa,
                              ConverterImportacaoXML, ConverterOpcoesSistema, ConverterContabilidade});
}
