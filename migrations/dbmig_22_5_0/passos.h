/*
 * Declares the conversion steps, grouped by the source file that defines them, so that the main
 * conversion can call them in its own order. The order here is not the order of execution:
 * CriarCampoIDAPURACAO and CriarCampoETAPA are listed under fiscal.cpp but run among the Amazonas
 * steps. Every step takes the data module by reference and returns nothing, and a new step needs
 * both a declaration here and a call there.
 */
#pragma once

#include "frame/frame.h"

// contabil.cpp
void CriarCampoIDJYXLCTOINV(TnDMConvBase& dm);
void RecriarFKCONCBANCLCTOBANC(TnDMConvBase& dm);

// davo.cpp
void CriarTabelaDAVOESTABEXCECAO(TnDMConvBase& dm);
void CriarTabelasDAVOMAESTRO(TnDMConvBase& dm);

// fiscal.cpp
void CriarCampoIDAPURACAO(TnDMConvBase& dm);
void RemoverTabelaTABELASPEDATUALIZACAO(TnDMConvBase& dm);
void CriarCampoETAPA(TnDMConvBase& dm);
void AtualizarDataFinalAjustes(TnDMConvBase& dm);
void ReabrirAjustes(TnDMConvBase& dm);
void CriarOperacoesE115DF(TnDMConvBase& dm);
void InserirCodigosSpedGrupo4313(TnDMConvBase& dm);

// icms_am.cpp
void CriarOperacoesSubApuracaoAM(TnDMConvBase& dm);
void CriarCampoINDSUBAPURACAO(TnDMConvBase& dm);
void CriarTabelaINDSUBAPURACAO(TnDMConvBase& dm);
void CriarTabelaINDSUBAPURACAOEMPRESA(TnDMConvBase& dm);
void CriarOperacaoE115AM(TnDMConvBase& dm);
void CriarOperacao1925AM(TnDMConvBase& dm);

// incentivos_am.cpp
void CriarTabelasINCENTIVOAM(TnDMConvBase& dm);
void CriarTabelaINCENTIVOAMRELACPROD(TnDMConvBase& dm);
void CriarTabelaINCENTIVOFATORAM(TnDMConvBase& dm);
void AlterarTipoCampoTIPOBEM(TnDMConvBase& dm);
void RemoverFKINCENTIVOFATORAMCODIGOAJUSTE(TnDMConvBase& dm);
void RemoverCamposINCENTIVOFATORAM(TnDMConvBase& dm);
void CriarCampoCODIGOINCENTIVO(TnDMConvBase& dm);
void AlterarTipoCampoFATOR(TnDMConvBase& dm);

// postgresql.cpp
void ConverterCamposNumericosPostgreSQL(TnDMConvBase& dm);
