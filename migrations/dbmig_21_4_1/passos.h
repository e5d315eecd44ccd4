/*
 * Declares the conversion steps of one release, grouped by the source file that holds them. Each
 * step takes the same TnDMConvBase and returns nothing, so whatever one step leaves for another
 * passes through the database, and a refusal has no return value to report it. The order in which
 * steps run is therefore part of their contract.
 */
#pragma once

#include "frame/frame.h"

// esocial_5003.cpp
void CriarTabelaRetornoSucessaoVinculo(TnDMConvBase& dm);
void CriarTabelaRetornoProcessoJudicial(TnDMConvBase& dm);
void CriarTabelaRetornoProcessoFGTSApuracao(TnDMConvBase& dm);
void CriarCamposTrabalhadorFGTS(TnDMConvBase& dm);
void CriarTabelaRetornoProcessoFGTSAnterior(TnDMConvBase& dm);
void CriarCampoApuracao5003(TnDMConvBase& dm);
void CriarCamposBaseApuracao5003(TnDMConvBase& dm);
void CriarTabelaRetornoRubricaSuspensaApuracao(TnDMConvBase& dm);
void CriarTabelaRetornoRubricaSuspensaAnterior(TnDMConvBase& dm);
void CriarCamposBaseAnterior5003(TnDMConvBase& dm);

// esocial_5013.cpp
/// Before the release's first change: the S-5013 returns whose registration number would not fit their new group stop
/// it, named.
void RecusarInscricoesLongas5013(TnDMConvBase& dm);
void CriarTabelaEstabLotacao(TnDMConvBase& dm);
void PreencherEstabLotacao(TnDMConvBase& dm);
void CriarCamposSeqEstabLotacao(TnDMConvBase& dm);
// The four key steps stand in the order that a relational database normally demands: a primary key
// can't go while a foreign key still references it, and a foreign key can only be created once the
// key that it references exists.
void RemoverChavesEstrangeiras5013(TnDMConvBase& dm);
void RemoverChavesPrimarias5013(TnDMConvBase& dm);
void CriarChavesPrimarias5013(TnDMConvBase& dm);
void CriarChavesEstrangeiras5013(TnDMConvBase& dm);
void CriarCampoApuracao5013(TnDMConvBase& dm);
void CriarCamposBaseApuracao5013(TnDMConvBase& dm);
void CriarCamposBaseAnterior5013(TnDMConvBase& dm);

// fiscal.cpp
void ReabrirAjustesGO(TnDMConvBase& dm);
void RefazerChaveClienteAPI(TnDMConvBase& dm);
void InserirCampoVersaoISS74(TnDMConvBase& dm);
void CriarCampoCodigoBigData(TnDMConvBase& dm);
void RestaurarCascataContaParteB(TnDMConvBase& dm);

// icms_rs.cpp
void AlterarFimAjustesRS(TnDMConvBase& dm);
void CriarOperacoesTabela52RS(TnDMConvBase& dm);

// jobs.cpp
void CriarSequenceJobParametro(TnDMConvBase& dm);
void RegistrarJobLayouts(TnDMConvBase& dm);
void CriarCampoHoraObterPesquisa(TnDMConvBase& dm);
void CriarTriggerJobParametro(TnDMConvBase& dm);
void CriarCampoUltimaPesquisa(TnDMConvBase& dm);
void AlterarTipoChavesJobs(TnDMConvBase& dm);
void CriarCampoXMLAntigo(TnDMConvBase& dm);
