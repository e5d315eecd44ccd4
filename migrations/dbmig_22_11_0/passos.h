#pragma once

#include "frame/frame.h"

// contabil.cpp
void CriarTabelaCFGREDUCAOZ(TnDMConvBase& dm);
void CriarCamposDescricaoContaLCTOCTB(TnDMConvBase& dm);

// esocial.cpp
void CriarTabelaESOCIALRET5002TOTAPURMEN(TnDMConvBase& dm);
void CriarTabelaESOCIALRET5002TOTAPURDIA(TnDMConvBase& dm);
void CriarCampoINDTRIBFOLHAPISESOCIALCFG(TnDMConvBase& dm);
void CriarCamposRemuneracaoAposDesligamento(TnDMConvBase& dm);
void CriarCampoINDTRIBFOLHAPISRetorno5011(TnDMConvBase& dm);

// fiscal.cpp
void CriarCampoCODIGOESTABSCP(TnDMConvBase& dm);
void CriarCampoIMPCFOP59296929(TnDMConvBase& dm);
void InserirOperacoesSC020096(TnDMConvBase& dm);
void InserirOperacoesRS900001(TnDMConvBase& dm);
void AtualizarOperacaoSC020096(TnDMConvBase& dm);
void CriarTabelaCONTROLEDARESTSSP(TnDMConvBase& dm);
void AtualizarOperacoesDIME16OutrasOperacoes(TnDMConvBase& dm);
void CriarCamposDIFALSUBTRIBUTINSCRESTAD(TnDMConvBase& dm);
void InserirOperacoesMA(TnDMConvBase& dm);

// incentivos.cpp
void RemoverTabelaSUFRAMACONFIGFIS(TnDMConvBase& dm);
void CriarTabelaCEIPIMDESCRICAOCONTABIL(TnDMConvBase& dm);
void CriarTabelaCEIPIMCONFIGCTB(TnDMConvBase& dm);
void CriarCampoINCENTIVOFISZFM(TnDMConvBase& dm);
void InserirGrupoOperacoesSuframaCEIPIM(TnDMConvBase& dm);
void InserirRegistrosCEIPIMDESCRICAOCONTABIL(TnDMConvBase& dm);

// processos_trabalhistas.cpp
void CriarTabelaFUNCPROCESSOTRABTRIB(TnDMConvBase& dm);
void CriarTabelaESOCIALCODRECEITARECLAMAT(TnDMConvBase& dm);
void CriarTabelaFUNCPROCESSOTRABTRIBCOMPET(TnDMConvBase& dm);
void CriarTabelaFUNCPROCESSOTRABTRIBCR(TnDMConvBase& dm);

// sistema.cpp
void CriarCamposProxy(TnDMConvBase& dm);
void ExcluirTabelaCountrySQLServer(TnDMConvBase& dm);
void CriarCampoSOBDEMANDA(TnDMConvBase& dm);
