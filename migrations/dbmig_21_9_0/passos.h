/*
 * Declares the steps of this migration, grouped by the source file that defines them. They return
 * nothing and share only the connection object, so what one leaves for another is in the database.
 */
#pragma once

#include "frame/frame.h"

// fiscal.cpp
void AlterarTipoQuantidadeCotas(TnDMConvBase& dm);
void CriarCampoStatusHistorico(TnDMConvBase& dm);
void CorrigirLancamentosECF(TnDMConvBase& dm);
void RenomearEmbuDasArtes(TnDMConvBase& dm);
void ZerarIncidenciaAjusteCST(TnDMConvBase& dm);
void InserirTagComplemento(TnDMConvBase& dm);
void EncerrarAjuste18144(TnDMConvBase& dm);

// folha.cpp
void AtualizarIncidenciaIRRFServicos(TnDMConvBase& dm);
void CriarCamposAdmissao(TnDMConvBase& dm);
void CriarCamposStatusAdmissao(TnDMConvBase& dm);
void AnteciparInicioPPP(TnDMConvBase& dm);
void CriarTabelasEtapasImportacao(TnDMConvBase& dm);

// jobs.cpp
void RemoverCampoXMLAntigo(TnDMConvBase& dm);
void RegistrarJobHomologacao(TnDMConvBase& dm);
void MoverJobImportacao(TnDMConvBase& dm);

// laudos.cpp
void CriarTabelasAmbienteLaudo(TnDMConvBase& dm);
// Needs the tables from CriarTabelasAmbienteLaudo, and must run before
// RetirarAmbienteECargoDosLaudos drops the columns it reads.
void CopiarAmbientesDosLaudos(TnDMConvBase& dm);
void CriarTabelaFuncionariosExpostos(TnDMConvBase& dm);
void RetirarAmbienteECargoDosLaudos(TnDMConvBase& dm);
void LigarAtividadesAoAmbiente(TnDMConvBase& dm);
void RefazerChaveDadosS2240(TnDMConvBase& dm);
