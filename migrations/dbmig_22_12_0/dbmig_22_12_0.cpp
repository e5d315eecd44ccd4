// Release 22.12.0: ICMS adjustment codes of Paraná and São Paulo, the labour-lawsuit tables of eSocial, and the income
// natures and withholding tables of EFD-Reinf.

#include "passos.h"

namespace {

void ConverterFiscal(TnDMConvBase& dm) {
  CriarTabelaImpostosSimplesCFOP(dm);
  CriarCreditoAntecipacaoPE(dm);
  CriarCampoMVAST(dm);
  CriarCampoUtilizaFDTable(dm);
  CriarOperacoesCIAPRS(dm);
  CriarOperacoesPR(dm);
  EncerrarAjustesPR(dm);
  PrefixarDescricoesPR(dm);
  CriarAjustesC857C897SP(dm);
  InserirTagPaisTomador(dm);
  ExcluirAjustesOperacao17318(dm);
  CriarCampoSemCabecalho(dm);
  CriarTabelaFundamentacaoLegal(dm);
}

void ConverterESocial(TnDMConvBase& dm) {
  CriarCamposFormaTributacao(dm);
  ExcluirTabelasProcessoTrabalhista(dm);
  CriarTabelaProcessoTrabalhista(dm);
  CriarTabelaContratoProcesso(dm);
  CriarTabelaSalariosProcesso(dm);
  CriarTabelaObservacoesProcesso(dm);
  CriarTabelaMudancasCategoriaProcesso(dm);
  CriarTabelaContratosUnificadosProcesso(dm);
  CriarTabelaBasesCalculoProcesso(dm);
  CriarTabelaDependentesProcesso(dm);
  InserirPrecedenciaProcessoTrabalhista(dm);
  CriarTabelaDadosS2500(dm);
  RecriarTabelaDadosS2501(dm);
  ExcluirTabelasTributosProcesso(dm);
  CriarTabelaTributosProcesso(dm);
  CriarTabelaTributosTrabalhador(dm);
  CriarTabelaTributosCompetencia(dm);
  CriarTabelaTributosReceita(dm);
  CriarChavesTributosProcesso(dm);
  DevolverTributosProcesso(dm);
  CriarTabelasRetornoS5012(dm);
}

void ConverterReinf(TnDMConvBase& dm) {
  CriarTabelaEntidadeLigada(dm);
  CriarTabelasNaturezaRendimento(dm);
  InserirGruposNaturezaRendimento(dm);
  InserirNaturezasRendimento(dm);
  CriarNaturezaRetidoEntrada(dm);
  CriarTabelaProcessosRetidoEntrada(dm);
  CriarNaturezaRetidoSaida(dm);
  CriarTabelaProcessosRetidoSaida(dm);
  CriarTabelaPessoaExterior(dm);
  CriarTabelaRendimentoExterior(dm);
  CriarTabelaBeneficiarioNaoIdentificado(dm);
  CriarTabelaOutroRendimento(dm);
  CriarTabelaProcessosOutroRendimento(dm);
  CriarTabelaParticipacaoSCP(dm);
  CriarTabelaProcessosBeneficiarioNaoIdentificado(dm);
  CriarChaveParticipacaoSCP(dm);
  CriarTabelaDecisaoJudicial(dm);
  CriarTabelaAdvogadosDecisaoJudicial(dm);
  CriarNaturezaServico(dm);
}

void ConverterProdutos(TnDMConvBase& dm) { CriarNaturezaProduto(dm); }

void CriarCampoPermiteAcessosAtendente(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo PERMITEACESSOSATENDENTE na tabela OPCAOSISTEMA...");
  dm.CriarCampo(
      "OPCAOSISTEMA", "PERMITEACESSOSATENDENTE", Char(1),
      {.fill = "UPDATE OPCAOSISTEMA SET PERMITEACESSOSATENDENTE = '0' WHERE PERMITEACESSOSATENDENTE IS NULL"});
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.11.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // What of the customer's would stop a step midway stops the release before anything is written.
  RecusarTributosProcessoQueNaoCabem(dm);
  ExecutarSequenciadores(
      dm, {ConverterFiscal, ConverterESocial, ConverterReinf, ConverterProdutos, CriarCampoPermiteAcessosAtendente});
}
