// Release 22.8.0: Acre's ICMS ledger, a new layout for Amazonas's sub-assessments, instalments of service invoices, and
// the end of the history triggers on PostgreSQL.

#include "frame/impostos.h"
#include "passos.h"

namespace {

void ConverterICMS(TnDMConvBase& dm) {
  CriarTabelaOPCAOICMSAC(dm);
  InserirGrupoOperacaoFisAC(dm);
  InserirImpostoGrupoAC(dm);
  CriarTabelaOUTRAOPERACAOICMSAC(dm);
  RemoverTabelasSubApuracaoAM(dm);
  CriarTabelasSubApuracaoAM(dm);
  CriarCamposTipoTabelaSpedINCENTIVOAM(dm);
  InserirOperacoesFisAC(dm);
  CriarTabelaINFADICAPURACAOICMSAC(dm);
  AtualizarDescricaoOperacoesFisAM(dm);
  CriarTabelaTOTALICMSAC(dm);
  CriarTabelaTOTALICMSACDEBESPECIAIS(dm);
  InserirOperacaoFisE115AC(dm);
  InserirImpostosAC(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  CriarTabelaCONFIGURACAONFSE(dm);
  CriarCampoCONFIGURACAONFSEDUPLICAS(dm);
  AtualizarDataFinalAjusteSC020051(dm);
  InserirTagsNFSELAYOUTTAG(dm);
  CriarCamposFECOPOPCAOICMSRN(dm);
  AtualizarTagsNFSELAYOUTTAG(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  DesabilitarTriggerFUNCPERCALCULOBD(dm);
  RemoverEstruturaHistorico(dm);
  RetirarNotNullDIRETORIOCFGAUTOMGUIAS(dm);
}

void ConverterTerceiros(TnDMConvBase& dm) { CriarCamposTERCEIROBANCO(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.7.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // The taxes that a step adds need the real: a database without it stops before anything is written.
  RecusarFaltaDeMoedaReal("2.24");
  ExecutarSequenciadores(dm, {ConverterICMS, ConverterFiscal, ConverterFolha, ConverterTerceiros});
}
