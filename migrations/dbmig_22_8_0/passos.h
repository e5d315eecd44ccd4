/*
 * Declares the steps of one release as free functions, grouped by the source file that defines
 * them, so that one caller can string them together. Each takes the same connection object by
 * reference and returns nothing. The order of the calls is left to the caller.
 */
#pragma once

#include "frame/frame.h"

// fiscal.cpp
void CriarTabelaCONFIGURACAONFSE(TnDMConvBase& dm);
void CriarCampoCONFIGURACAONFSEDUPLICAS(TnDMConvBase& dm);
void AtualizarDataFinalAjusteSC020051(TnDMConvBase& dm);
void InserirTagsNFSELAYOUTTAG(TnDMConvBase& dm);
void CriarCamposFECOPOPCAOICMSRN(TnDMConvBase& dm);
void AtualizarTagsNFSELAYOUTTAG(TnDMConvBase& dm);

// folha.cpp
void DesabilitarTriggerFUNCPERCALCULOBD(TnDMConvBase& dm);
void RemoverEstruturaHistorico(TnDMConvBase& dm);
void RetirarNotNullDIRETORIOCFGAUTOMGUIAS(TnDMConvBase& dm);
void CriarCamposTERCEIROBANCO(TnDMConvBase& dm);

// icms_ac.cpp
void CriarTabelaOPCAOICMSAC(TnDMConvBase& dm);
void CriarTabelaOUTRAOPERACAOICMSAC(TnDMConvBase& dm);
void CriarTabelaINFADICAPURACAOICMSAC(TnDMConvBase& dm);
void CriarTabelaTOTALICMSAC(TnDMConvBase& dm);
void CriarTabelaTOTALICMSACDEBESPECIAIS(TnDMConvBase& dm);
void InserirGrupoOperacaoFisAC(TnDMConvBase& dm);
void InserirImpostoGrupoAC(TnDMConvBase& dm);
void InserirOperacoesFisAC(TnDMConvBase& dm);
void InserirOperacaoFisE115AC(TnDMConvBase& dm);
void InserirImpostosAC(TnDMConvBase& dm);

// icms_am.cpp
void RemoverTabelasSubApuracaoAM(TnDMConvBase& dm);
// Belongs after RemoverTabelasSubApuracaoAM, which drops tables of these same names: the other way
// round, the newly created ones would be lost.
void CriarTabelasSubApuracaoAM(TnDMConvBase& dm);
void CriarCamposTipoTabelaSpedINCENTIVOAM(TnDMConvBase& dm);
void AtualizarDescricaoOperacoesFisAM(TnDMConvBase& dm);
