/*
 * Declares the steps of one conversion, grouped by the source file that defines them, so that a
 * caller elsewhere can run each by name. A step gets the conversion module by reference and
 * returns nothing, so no result value tells the caller of a failure. The header sets no running
 * order: that lies with the caller.
 */
#pragma once

#include "frame/frame.h"

// dissidios.cpp
void InserirDissidioInterno(TnDMConvBase& dm);
void ReestruturarSINDDISSIDIOEMPRESA(TnDMConvBase& dm);
void CriarCampoCODIGOSINDDISSIDIOREAJUSTESALCONF(TnDMConvBase& dm);
void AtualizarDissidioInterno(TnDMConvBase& dm);
void CriarCampoDIACONSIDERARSINDDISSIDIO(TnDMConvBase& dm);
void ReestruturarChavesSINDNORMATIVO(TnDMConvBase& dm);
void CriarCampoDATAALTERACAOSINDDISSIDIO(TnDMConvBase& dm);

// fiscal.cpp
void CriarCampoCODIGOAJUSTE(TnDMConvBase& dm, std::string_view tabela);
void CriarCampoDATAEHORASIMPLESNACIONALFILATRANSMIT(TnDMConvBase& dm);
void CriarCamposIDJYX(TnDMConvBase& dm);
void CriarCampoCONTRIBUINTEPESSOA(TnDMConvBase& dm);
void CriarCampoNATUREZAOPERACAOMUNICIPIO(TnDMConvBase& dm);
void CriarCampoSTATUSRELACPRODUTOFORNEC(TnDMConvBase& dm);
void CriarTabelaOPEFISTABELACTB(TnDMConvBase& dm);
void AlterarChavePrimariaOPEFISTABELACTB(TnDMConvBase& dm);

// icms_am.cpp
void CriarTabelasOUTRAOPERACAOICMSAM(TnDMConvBase& dm);
void CriarTabelaOPCAOICMSAM(TnDMConvBase& dm);
void CriarCamposOPCAOICMSAM(TnDMConvBase& dm);
void CriarTabelaTOTALICMSAM(TnDMConvBase& dm);
void CriarOperacoesICMSAM(TnDMConvBase& dm);
void CriarCampoCODIGOAJUSTEOUTRAOPERACAOICMSAM(TnDMConvBase& dm);
void IncluirGrupoImpostoICMSAM(TnDMConvBase& dm);

// icms_rj.cpp
void AtualizarOperacoesFisAjusteRJ(TnDMConvBase& dm);
void CriarOperacoesFisAjusteRJ(TnDMConvBase& dm);

// icms_rs.cpp
void CriarOperacoesAjusteRSTabela52(TnDMConvBase& dm);
void AtualizarDataFinalAjustesRS(TnDMConvBase& dm);
void AlterarDescricaoAjustesRS(TnDMConvBase& dm);
void CriarSegundoAjusteOperacoesRS(TnDMConvBase& dm);

// icms_sc.cpp
void AtualizarDataFinalAjustesSC(TnDMConvBase& dm);

// sistema.cpp
void CriarTabelaCFGPERFORMANCE(TnDMConvBase& dm);
// The column list that 22.4.1 passes when it removes XMLCONFIGURACAO from JOBCONFIGURACAO already
// names LOGUSUARIO, so this rename has to be done before that release is converted.
void RenomearCampoLOGDESATIVACAO(TnDMConvBase& dm);
