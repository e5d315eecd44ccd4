/*
 * Declares the steps that Converter runs for the release, each taking the conversion's connection
 * except RecusarAmbientesLongos. That function and ConferirCodigosTabelasContabeisCompensacao
 * guard the rest: they are called ahead of the sequence, so that a refusal comes before anything
 * is written, and again inside the steps that they protect.
 */
#pragma once

#include "frame/frame.h"

// folha.cpp
void RefazerVinculosTercoFerias(TnDMConvBase& dm);
void EncerrarNaturezaRubrica2920(TnDMConvBase& dm);
void EncerrarIncidenciasIRRF(TnDMConvBase& dm);
void ConferirCodigosTabelasContabeisCompensacao(TnDMConvBase& dm);
void InserirTabelasContabeisCompensacao(TnDMConvBase& dm);
void AtualizarTextosSuspensaoContrato(TnDMConvBase& dm);

// sst.cpp
void CriarTabelaProcedimentosDiagnosticos(TnDMConvBase& dm);
void CriarTabelaExamesComplementares(TnDMConvBase& dm);
void CriarCampoTipoConselho(TnDMConvBase& dm);
void AlterarTabelaExamesMedicos(TnDMConvBase& dm);
void CriarTabelaResponsaveis(TnDMConvBase& dm);
void CriarTabelaUnidadesDeMedida(TnDMConvBase& dm);
void RemoverFatoresRiscoDosAmbientes(TnDMConvBase& dm);
void RecarregarFatoresRisco(TnDMConvBase& dm);
void CriarTabelaTreinamentos(TnDMConvBase& dm);
void RecusarAmbientesLongos();
void AlterarTabelaAmbientes(TnDMConvBase& dm);
void CriarTabelaTreinamentosFuncionario(TnDMConvBase& dm);
