/*
 * Declares the steps that convert the database for this release, grouped by the source file that
 * defines them. Every step takes the same TnDMConvBase by reference and returns nothing, so a step
 * hands no result to the next; what it leaves for later steps is in the database. The order of the
 * declarations does not set the order of the run, except that a note here may demand one, as for
 * the check of the periods' ends.
 */
#pragma once

#include "frame/frame.h"

// fiscal.cpp
void CriarTabelaAUDITORPRODUTO(TnDMConvBase& dm);
void RecusarOrigensDoClienteContrarias(TnDMConvBase& dm);
void SubstituirGERADOAPURACAORR(TnDMConvBase& dm);
void SubstituirGERADOAPURACAOAM(TnDMConvBase& dm);
void SubstituirGERADOAPURACAODEBESPECIAISAM(TnDMConvBase& dm);
void CriarCamposHASHSimplesNacional(TnDMConvBase& dm);
void CriarCamposDATAEHORAATSimplesNacional(TnDMConvBase& dm);
void CriarTabelaTABELACTBFISOPEFISSUBAP(TnDMConvBase& dm);
void RemoverTabelasCONFIGDOCUMENTOFISCAL(TnDMConvBase& dm);
void ExcluirOperacaoFis120021(TnDMConvBase& dm);
void CriarTabelaFILACAPTURAPGTOECAC(TnDMConvBase& dm);

// folha.cpp
/// Before the release's first change: the periods' ends that the customer made a text that the limit cannot be
/// reckoned from.
void RecusarFinsDePeriodoQueOCalculoNaoLe(TnDMConvBase& dm);
void RecalcularDATALIMPGTOPERIODOAQUIS(TnDMConvBase& dm);
void CriarCamposIDJYXAdmissao(TnDMConvBase& dm);

// icms_sc.cpp
void CriarCamposFundoSocialOPCAOICMSSC(TnDMConvBase& dm);
void CriarOperacoesFisDIMEQuadros(TnDMConvBase& dm);
void AtualizarDescricaoOperacaoFis56150(TnDMConvBase& dm);
void CriarTabelaTOTALICMSSCQUADRO15(TnDMConvBase& dm);
void SubstituirTOTALICMSSCQUADRO15(TnDMConvBase& dm);
void RecriarTabelaICMSSCFUMDESFUNDOSOCIAL(TnDMConvBase& dm);
void AtualizarLancamentoOperacoesFis(TnDMConvBase& dm);
void AtualizarOperacoesFisAtoDIAT47e48(TnDMConvBase& dm);
void AtualizarDataFinalAjustesSC(TnDMConvBase& dm);
