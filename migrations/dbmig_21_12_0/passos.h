/*
 * Declares the steps of this release, grouped by the source file that defines them, so that they
 * can be called from outside it.
 */
#pragma once

#include "frame/frame.h"

// simples_nacional.cpp
void CriarTabelasConfiguracaoAutomacao(TnDMConvBase& dm);
// Its foreign key points at CFGAUTOSNACIONAL, so the step above has to run first; the same holds
// for the other stage tables.
void CriarTabelaAutomacaoImportar(TnDMConvBase& dm);
void CriarTabelaAutomacaoTransmitir(TnDMConvBase& dm);
void CriarTabelaAutomacaoEnviar(TnDMConvBase& dm);
void CriarTabelaAutomacaoGuardar(TnDMConvBase& dm);
void CriarTabelasSimplesPorEstab(TnDMConvBase& dm);
void RecusarOpcoesSemTabela();
void PreencherVigenciasTabelasSimples(TnDMConvBase& dm);
void CriarCampoCompensaRetencao(TnDMConvBase& dm);
// Reads DESCRICAOTAB and writes TIPOIMPOSTO, which CriarTabelasSimplesPorEstab brings in, so it
// has to run after that step.
void PreencherImpostoTabelasSimples(TnDMConvBase& dm);
void CriarTabelaAutomacaoAuditoria(TnDMConvBase& dm);

// reinf.cpp
void ConferirEventosReinf(TnDMConvBase& dm);
void ConverterR2050(TnDMConvBase& dm);
void ConverterR2030(TnDMConvBase& dm);
void ConverterR2040(TnDMConvBase& dm);

// operacoes.cpp
void CriarDebitoEspecialES(TnDMConvBase& dm);
void CriarOperacoesTexteisSC(TnDMConvBase& dm);

// folha.cpp
void RecusarExposicoesNaNovaChave(TnDMConvBase& dm);
void RecusarExposicoesSemLocal(TnDMConvBase& dm);
void LiberarCamposPreAdmissao(TnDMConvBase& dm);
void CriarInicioCondicaoS2240(TnDMConvBase& dm);
void CriarInicioCondicaoLaudo(TnDMConvBase& dm);
void CriarCamposClassificacaoOrganograma(TnDMConvBase& dm);
