/*
 * Declares the conversion steps of one release as free functions, grouped under the source file
 * that defines them. They share one signature, taking the TnDMConvBase by reference and returning
 * nothing, so a sequence can call them uniformly. The order of the declarations sets no order of
 * execution. A definition whose parameter type drifts from its declaration here becomes a separate
 * overload, and the mismatch shows up only at link time.
 */
#pragma once

#include "frame/frame.h"

// configuracoes.cpp
void CriarTabelaCFGAUTOMCALCPROGFERIAS(TnDMConvBase& dm);
void CriarTabelaCFGAUTOMGUIAS(TnDMConvBase& dm);
void CriarCampoPERMITEDUPLICARPESSOA(TnDMConvBase& dm);

// esocial.cpp
void CriarTabelaUTILITARIOTRANSMISSAOEVENTO(TnDMConvBase& dm);
void CriarTabelaLOGMONITORTRANSMISSAOEVENTO(TnDMConvBase& dm);
void InserirRegistrosUTILITARIOTRANSMISSAOEVENTO(TnDMConvBase& dm);
void CriarCampoNUMTENTAENVIOCONSULTALOTE(TnDMConvBase& dm);
void CriarTabelaESOCIALCFGSERVICO(TnDMConvBase& dm);
void CriarCampoUSARMONITORTRANSMISSAOEVENTO(TnDMConvBase& dm);
void RecriarTabelaLOGMONITORTRANSMISSAOEVEDET(TnDMConvBase& dm);
void RecriarFKPROCESSOJUDADMINDICSUSP(TnDMConvBase& dm);

// icms_am.cpp
void CriarTabelaMATRINAC(TnDMConvBase& dm);
void CriarCampoCODIGOESTABMATRINAC(TnDMConvBase& dm);
void CriarTabelaDIANFE(TnDMConvBase& dm);
void CriarTabelaDIANFEPRODUTO(TnDMConvBase& dm);
void RecriarTabelaINCENTIVOFATORAM(TnDMConvBase& dm);
void AtualizarLANCAOUTRAOPEOperacoesAM(TnDMConvBase& dm);
void CriarCampoPORTEEMPRESA(TnDMConvBase& dm);
void RetirarNotNullOPCAOICMSAM(TnDMConvBase& dm);

// icms_sc.cpp
void IncluirOperacoesDCIPFundoSocialFUMDES(TnDMConvBase& dm);

// oracle.cpp
void ConverterCamposCHAROracle(TnDMConvBase& dm);

// plano_saude.cpp
void CriarTabelaFUNCPLANOSAUDEDESPESAMASTER(TnDMConvBase& dm);
