#pragma once

#include "frame/frame.h"

// esocial.cpp
void AtualizarInicioIncidenciasIRRF(TnDMConvBase& dm);
void AtualizarInicioNaturezasRubrica(TnDMConvBase& dm);
void EncerrarMotivoAfastamento14(TnDMConvBase& dm);
void CriarCamposTipoAcordoBasePerAnt(TnDMConvBase& dm);
void InserirNaturezaTempoEspera(TnDMConvBase& dm);
void CriarCampoExclusaoApuracaoS1299(TnDMConvBase& dm);
void CriarCampoExclusaoApuracaoAmbienteDistinto(TnDMConvBase& dm);
void CriarTabelaRetornoSucessaoVinculo(TnDMConvBase& dm);
void CriarCamposTipoAcordoDepositoPerAnt(TnDMConvBase& dm);
void CriarTabelaRetornoIntermitente(TnDMConvBase& dm);
void CriarTabelaRetornoComplementoContrato(TnDMConvBase& dm);
void CriarTabelaRetornoAcordoColetivo(TnDMConvBase& dm);
void CriarCampoVersaoLeiaute(TnDMConvBase& dm);

// folha.cpp
void CriarCampoValorCompensacaoOriginal(TnDMConvBase& dm);
void CriarCampoNumeroProcesso(TnDMConvBase& dm);
void RecriarVisaoFuncionario(TnDMConvBase& dm);

// jobs.cpp
void CriarSequencesJobs(TnDMConvBase& dm);
void CriarTriggersJobs(TnDMConvBase& dm);
void CriarTabelaParametrosJob(TnDMConvBase& dm);
