/*
 * Declares the conversion steps, grouped by the source file that defines them. They share one
 * signature, a TnDMConvBase by reference and no result, so a caller gets no status back.
 */
#pragma once

#include "frame/frame.h"

// fiscal.cpp
void CriarCampoCREDPRESTRANSPORTES(TnDMConvBase& dm);
void CriarCampoORIGEMDADOOutraOperacaoMG(TnDMConvBase& dm);
void CriarCampoREGC170(TnDMConvBase& dm);
void CriarCampoDESCRICAOCOMPLREGC170(TnDMConvBase& dm);
void RecriarChavesEFDAJUSTEPISCOFINS(TnDMConvBase& dm);

// folha.cpp
void CriarCampoHOUVEAFAST(TnDMConvBase& dm);
void CriarTabelaCONTROLEACESSOAPIJYX(TnDMConvBase& dm);
void AtualizarDescricoesESOCIALINCIRRF(TnDMConvBase& dm);
void InserirMotivoDesligAgrupamentoContratual(TnDMConvBase& dm);
void RetirarNotNullDESCRICAOEPI(TnDMConvBase& dm);
void RecriarChavesPlanoSaudeOperadora(TnDMConvBase& dm);
void AtualizarNomePaisEswatini(TnDMConvBase& dm);
void RenomearCampoCODIGOEMPRESACFGAUTOMGUIAS(TnDMConvBase& dm);
void RecriarFKOUTRAEMPPGTO(TnDMConvBase& dm);

// suframa.cpp
void CriarTabelaSUFRAMADESCRICAOCONTABIL(TnDMConvBase& dm);
void CriarTabelaSUFRAMACONFIGFIS(TnDMConvBase& dm);
void InserirRegistrosSUFRAMADESCRICAOCONTABIL(TnDMConvBase& dm);
// Runs after InserirRegistrosSUFRAMADESCRICAOCONTABIL, because it rewrites rows which that step
// inserts.
void CorrigirRegistrosSUFRAMADESCRICAOCONTABIL(TnDMConvBase& dm);
// Needs the table SUFRAMADESCRICAOCONTABIL, which its second foreign key references.
void CriarTabelaSUFRAMACONFIGCTB(TnDMConvBase& dm);
