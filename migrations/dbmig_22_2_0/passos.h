#pragma once

#include "frame/frame.h"

// folha.cpp
void RenumerarSequenciaCalculo(TnDMConvBase& dm);
void RecusarDescontosSemRecibo();
void RecusarPagamentosForaDoCalendario();
void RefazerChavesFeriasEvDcto(TnDMConvBase& dm);
void InserirCargoImportacao(TnDMConvBase& dm);
void InserirEscalaImportacao(TnDMConvBase& dm);

// icms.cpp
void AlterarOperacoes568E567(TnDMConvBase& dm);
void AtualizarOperacoesPE(TnDMConvBase& dm);
void SubstituirCreditoVendaDiretaSC(TnDMConvBase& dm);
void CriarDebitoEnergiaEletricaRS(TnDMConvBase& dm);
void RemoverOperacao35785(TnDMConvBase& dm);
void AlterarDescricaoOperacao911(TnDMConvBase& dm);

// lancamentos.cpp
void AumentarComplementoHistorico(TnDMConvBase& dm);
void CriarCamposIdJYXLancamentos(TnDMConvBase& dm);

// automacao.cpp
void CriarTabelasControleSPED(TnDMConvBase& dm);
void RenomearClasseJobSimplesNacional(TnDMConvBase& dm);
void CriarCamposOperacaoAutomatica(TnDMConvBase& dm);
