/*
 * Declares the conversion steps of this release, grouped under the source file that defines them.
 * Each step takes the conversion module and returns nothing, so one that depends on another finds
 * its result only in the database, and the caller has to keep the order.
 */
#pragma once

#include "frame/frame.h"

// atividades_federais.cpp
void AtualizarAtividadesFederais(TnDMConvBase& dm);

// configurador.cpp
void CriarTabelaParametrosBI(TnDMConvBase& dm);
void CriarTabelaConfiguradorInteligente(TnDMConvBase& dm);

// esocial.cpp
void CriarTabelaDadosS3500(TnDMConvBase& dm);
void InserirPrecedenciaS3500(TnDMConvBase& dm);
void CriarTabelasRetornoS5501(TnDMConvBase& dm);
void InserirPrecedenciaS5501(TnDMConvBase& dm);
void InserirFaseamentoProcessoTrabalhista(TnDMConvBase& dm);
void CriarCampoCategoriaOrigem(TnDMConvBase& dm);
void RefazerChaveEstabSind(TnDMConvBase& dm);
void ReordenarPrecedencia(TnDMConvBase& dm);

// fiscal.cpp
void CriarAjusteRR109999(TnDMConvBase& dm);
void CriarAjusteRR119999(TnDMConvBase& dm);
void CriarTabelaVencimentosMG(TnDMConvBase& dm);
void CriarAjusteRR129999(TnDMConvBase& dm);
void CriarDebitosEspeciaisST(TnDMConvBase& dm);
// Runs after CriarDebitosEspeciaisST, which creates the operations that receive these lines.
void CriarAjusteRR159999(TnDMConvBase& dm);
void CriarAjusteRR139999(TnDMConvBase& dm);
void CriarAjustesSTMG(TnDMConvBase& dm);
void CriarOperacao65095(TnDMConvBase& dm);
void OrdenarOperacao65095(TnDMConvBase& dm);
void CriarCampoCreditoTransportesRJ(TnDMConvBase& dm);
void PreencherOrigemDadoRJ(TnDMConvBase& dm);
void CriarCampoPublicarDemonstrativo(TnDMConvBase& dm);

// icms_rs.cpp
void AtualizarOperacoesRS(TnDMConvBase& dm);

// iss.cpp
void ConferirValoresSIGCORP(TnDMConvBase& dm);
void InserirSistemaSIGCORP(TnDMConvBase& dm);
// Updates rows found by version and field, which InserirSistemaSIGCORP writes; run before it on a
// database without the system, it would match none.
void ReordenarCamposSIGCORP(TnDMConvBase& dm);

// sped.cpp
void NumerarRegistrosC191(TnDMConvBase& dm);
void CriarCampoImportarFCP(TnDMConvBase& dm);
void CriarCampoDepreciacaoRetroativa(TnDMConvBase& dm);
void CriarCamposProcessoST(TnDMConvBase& dm);
void CriarTabelaInformacoesAdicionaisST(TnDMConvBase& dm);
