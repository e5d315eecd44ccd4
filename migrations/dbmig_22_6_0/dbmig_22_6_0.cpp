// Release 22.6.0: the eSocial transmission monitor, a monthly master for health-plan expenses, Santa Catarina's
// Fundo Social and FUMDES, more Amazonas tables, and variable-length texts on Oracle.

#include "passos.h"

namespace {

void CriarMonitorTransmissaoEventos(TnDMConvBase& dm) {
  CriarTabelaUTILITARIOTRANSMISSAOEVENTO(dm);
  CriarTabelaLOGMONITORTRANSMISSAOEVENTO(dm);
  InserirRegistrosUTILITARIOTRANSMISSAOEVENTO(dm);
  CriarCampoNUMTENTAENVIOCONSULTALOTE(dm);
  CriarTabelaESOCIALCFGSERVICO(dm);
  CriarCampoUSARMONITORTRANSMISSAOEVENTO(dm);
  RecriarTabelaLOGMONITORTRANSMISSAOEVEDET(dm);
}

void ConverterAutomacoes(TnDMConvBase& dm) {
  CriarTabelaCFGAUTOMCALCPROGFERIAS(dm);
  CriarTabelaCFGAUTOMGUIAS(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  CriarCampoPERMITEDUPLICARPESSOA(dm);
  IncluirOperacoesDCIPFundoSocialFUMDES(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  RecriarFKPROCESSOJUDADMINDICSUSP(dm);
  CriarTabelaFUNCPLANOSAUDEDESPESAMASTER(dm);
}

void ConverterAmazonas(TnDMConvBase& dm) {
  CriarTabelaMATRINAC(dm);
  CriarCampoCODIGOESTABMATRINAC(dm);
  CriarTabelaDIANFE(dm);
  CriarTabelaDIANFEPRODUTO(dm);
  RecriarTabelaINCENTIVOFATORAM(dm);
  AtualizarLANCAOUTRAOPEOperacoesAM(dm);
  CriarCampoPORTEEMPRESA(dm);
  RetirarNotNullOPCAOICMSAM(dm);
}

void ConverterOracle(TnDMConvBase& dm) { ConverterCamposCHAROracle(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.5.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // The month of each health-plan expense joins its key: an expense dated outside the calendar has none.
  if (!dm.TabelaCampoExiste("FUNCPLANOSAUDEDESPESA", "COMPET")) {
    RecusarDatasForaDoCalendario("FUNCPLANOSAUDEDESPESA", "DATA",
                                 "CODIGOEMPRESA, CODIGOOUTEMP, CODIGOFUNCCONTR, DATAINICIAL, SEQ",
                                 "o mês da despesa, em COMPET");
  }
  ExecutarSequenciadores(dm, {CriarMonitorTransmissaoEventos, ConverterAutomacoes, ConverterFiscal, ConverterFolha,
                              ConverterAmazonas, ConverterOracle});
}
