/*
 * Declares the steps of this migration, grouped by the source that defines them. A step takes the
 * conversion data module and returns nothing, so steps pass results to one another through the
 * database alone. Nothing in the signatures shows which step depends on which; the caller has to
 * keep the order.
 */
#pragma once

#include "frame/frame.h"

// esocial.cpp
void InserirPrecedenciaProcessoTrabalhista(TnDMConvBase& dm);
void CriarTabelaDadosS2500(TnDMConvBase& dm);
void RecriarTabelaDadosS2501(TnDMConvBase& dm);
void CriarTabelasRetornoS5012(TnDMConvBase& dm);

// fiscal.cpp
void CriarTabelaImpostosSimplesCFOP(TnDMConvBase& dm);
void CriarCreditoAntecipacaoPE(TnDMConvBase& dm);
void CriarCampoMVAST(TnDMConvBase& dm);
void CriarCampoUtilizaFDTable(TnDMConvBase& dm);
void CriarOperacoesCIAPRS(TnDMConvBase& dm);
void InserirTagPaisTomador(TnDMConvBase& dm);
void CriarCampoSemCabecalho(TnDMConvBase& dm);
void CriarTabelaFundamentacaoLegal(TnDMConvBase& dm);

// icms_pr.cpp
void CriarOperacoesPR(TnDMConvBase& dm);
void EncerrarAjustesPR(TnDMConvBase& dm);
// Goes after CriarOperacoesPR, whose plain descriptions it replaces with prefixed ones.
void PrefixarDescricoesPR(TnDMConvBase& dm);

// icms_sp.cpp
void CriarAjustesC857C897SP(TnDMConvBase& dm);
void ExcluirAjustesOperacao17318(TnDMConvBase& dm);

// naturezas_rendimento.cpp
void CriarTabelasNaturezaRendimento(TnDMConvBase& dm);
// Between the creation of the tables and the natures, which refer to these groups.
void InserirGruposNaturezaRendimento(TnDMConvBase& dm);
void InserirNaturezasRendimento(TnDMConvBase& dm);

// processos_trabalhistas.cpp
void CriarCamposFormaTributacao(TnDMConvBase& dm);
// Before the steps that create the tables anew, since it decides by the state of ESOCIALPROCTRAB
// whether to drop.
void ExcluirTabelasProcessoTrabalhista(TnDMConvBase& dm);
void CriarTabelaProcessoTrabalhista(TnDMConvBase& dm);
// After the lawsuit's table and before the five steps that follow, from salaries to calculation
// bases, whose foreign keys point to the contract.
void CriarTabelaContratoProcesso(TnDMConvBase& dm);
void CriarTabelaSalariosProcesso(TnDMConvBase& dm);
void CriarTabelaObservacoesProcesso(TnDMConvBase& dm);
void CriarTabelaMudancasCategoriaProcesso(TnDMConvBase& dm);
void CriarTabelaContratosUnificadosProcesso(TnDMConvBase& dm);
void CriarTabelaBasesCalculoProcesso(TnDMConvBase& dm);
// Needs the lawsuit's table but not the contract's.
void CriarTabelaDependentesProcesso(TnDMConvBase& dm);

// retencoes.cpp
void CriarTabelaEntidadeLigada(TnDMConvBase& dm);
void CriarNaturezaRetidoEntrada(TnDMConvBase& dm);
void CriarTabelaProcessosRetidoEntrada(TnDMConvBase& dm);
void CriarNaturezaRetidoSaida(TnDMConvBase& dm);
void CriarTabelaProcessosRetidoSaida(TnDMConvBase& dm);
void CriarTabelaPessoaExterior(TnDMConvBase& dm);
void CriarTabelaRendimentoExterior(TnDMConvBase& dm);
void CriarTabelaBeneficiarioNaoIdentificado(TnDMConvBase& dm);
void CriarTabelaOutroRendimento(TnDMConvBase& dm);
void CriarTabelaProcessosOutroRendimento(TnDMConvBase& dm);
void CriarTabelaParticipacaoSCP(TnDMConvBase& dm);
void CriarTabelaProcessosBeneficiarioNaoIdentificado(TnDMConvBase& dm);
void CriarChaveParticipacaoSCP(TnDMConvBase& dm);
void CriarTabelaDecisaoJudicial(TnDMConvBase& dm);
void CriarTabelaAdvogadosDecisaoJudicial(TnDMConvBase& dm);
void CriarNaturezaServico(TnDMConvBase& dm);
void CriarNaturezaProduto(TnDMConvBase& dm);

// tributos_processo.cpp
void RecusarTributosProcessoQueNaoCabem(TnDMConvBase& dm);
void ExcluirTabelasTributosProcesso(TnDMConvBase& dm);
void CriarTabelaTributosProcesso(TnDMConvBase& dm);
void CriarTabelaTributosTrabalhador(TnDMConvBase& dm);
void CriarTabelaTributosCompetencia(TnDMConvBase& dm);
void CriarTabelaTributosReceita(TnDMConvBase& dm);
void CriarChavesTributosProcesso(TnDMConvBase& dm);
void DevolverTributosProcesso(TnDMConvBase& dm);
