/*
 * Declares the steps of one release as free functions, grouped under the name of the source that
 * defines them, so that a sequence can call them without seeing their helpers. Each step works on
 * the same TnDMConvBase, which the caller hands over by reference. A parameter list changed here
 * must change in the definition too: otherwise the definition becomes another overload, and the
 * calls fail at link time.
 */
#pragma once

#include "frame/frame.h"

// davo.cpp
void RemoverCampoMODODEMONSTRACAO(TnDMConvBase& dm);
void RemoverCampoORDEMEXECUCAO(TnDMConvBase& dm);

// esocial.cpp
void CriarCampoPROCESSOUTRANSDCTFWEB(TnDMConvBase& dm);
void CriarTabelaLISTAGUIAAUTOMATIZADA(TnDMConvBase& dm);
void InserirMotivoDesligamento43(TnDMConvBase& dm);
void AtualizarDataFinalTREINAMENTO(TnDMConvBase& dm);
void InserirCausaDemissaoMotivo43(TnDMConvBase& dm);
void AtualizarFATORRISCO(TnDMConvBase& dm);
void AtualizarMotivoDesligamento29(TnDMConvBase& dm);
void AtualizarMotivosAfastamento(TnDMConvBase& dm);
void RetirarNotNullHORAATEACIDTRAB(TnDMConvBase& dm);

// fiscal.cpp
void AlterarChaveMATRINAC(TnDMConvBase& dm);
void InserirGrupoOperacaoFisTO(TnDMConvBase& dm);
void AlterarCamposCFGAUTOSNACIONALAUDITORIA(TnDMConvBase& dm);
void CriarCamposCFGAUTOSNACIONALEMPRESA(TnDMConvBase& dm);
void RemoverCampoATUALIZARCADASTROPRODUTOS(TnDMConvBase& dm);
void CriarCamposGERADOAPURACAOAM(TnDMConvBase& dm);
void CriarTabelaTOTALICMSAMSUBAPURACAO(TnDMConvBase& dm);
void CriarTabelaCONTROLEDARE(TnDMConvBase& dm);
void AlterarCampoFILAIDCONTROLEDARE(TnDMConvBase& dm);
void CriarOperacoesFisAjusteRN(TnDMConvBase& dm);
void CriarCampoDATAENVIOCONTROLEDARE(TnDMConvBase& dm);

// folha.cpp
void CorrigirSupervisorEstagio(TnDMConvBase& dm);
// Reads the orders that were set before it clears them, so the user's notice can still name them;
// on cleared rows a second run finds nothing to tell.
void ReiniciarOrdemEventos(TnDMConvBase& dm);

// lgpd.cpp
void CriarTabelaDADOSENSIVELCONTEXTO(TnDMConvBase& dm);
void CriarTabelaHISTORICODADOPESSOAL(TnDMConvBase& dm);
void CriarCatalogoDadoSensivel(TnDMConvBase& dm);
void CriarTabelaTERCEIROSLGPD(TnDMConvBase& dm);
void CriarTabelaBLOQUEIOLGPD(TnDMConvBase& dm);
void AtualizarContextoDadoSensivel(TnDMConvBase& dm);
