// Release 22.4.0: the wage agreement becomes the key of a union's rules, the Amazonas ICMS ledger, and adjustment
// codes of Rio Grande do Sul, Santa Catarina and Rio de Janeiro.

#include "passos.h"

namespace {

void ConverterDissidios(TnDMConvBase& dm) {
  InserirDissidioInterno(dm);
  ReestruturarSINDDISSIDIOEMPRESA(dm);
  CriarCampoCODIGOSINDDISSIDIOREAJUSTESALCONF(dm);
  AtualizarDissidioInterno(dm);
  CriarCampoDIACONSIDERARSINDDISSIDIO(dm);
  ReestruturarChavesSINDNORMATIVO(dm);
  CriarCampoDATAALTERACAOSINDDISSIDIO(dm);
}

void ConverterApuracaoICMS(TnDMConvBase& dm) {
  CriarTabelasOUTRAOPERACAOICMSAM(dm);
  CriarTabelaOPCAOICMSAM(dm);
  CriarCamposOPCAOICMSAM(dm);
  CriarTabelaTOTALICMSAM(dm);
  CriarOperacoesICMSAM(dm);
  CriarCampoCODIGOAJUSTE(dm, "CFOPCOMPLREGRA");
  CriarCampoCODIGOAJUSTE(dm, "LCTOFISENTSUBTRIBUT");
  CriarCampoCODIGOAJUSTE(dm, "LCTOFISSAICOMPL");
  CriarCampoCODIGOAJUSTE(dm, "LCTOFISENTCOMPL");
  CriarCampoCODIGOAJUSTE(dm, "LCTOFISSAISUBTRIBUT");
  CriarCampoCODIGOAJUSTE(dm, "OUTRAOPERACAODIFALFCP");
  CriarCampoDATAEHORASIMPLESNACIONALFILATRANSMIT(dm);
  CriarCampoCODIGOAJUSTE(dm, "OUTRAOPERACAOSUBTRIBUT");
  CriarCampoCODIGOAJUSTEOUTRAOPERACAOICMSAM(dm);
  IncluirGrupoImpostoICMSAM(dm);
}

void ConverterIntegracao(TnDMConvBase& dm) { CriarCamposIDJYX(dm); }

void ConverterFiscal(TnDMConvBase& dm) {
  CriarCampoCONTRIBUINTEPESSOA(dm);
  CriarCampoNATUREZAOPERACAOMUNICIPIO(dm);
  CriarOperacoesAjusteRSTabela52(dm);
  AtualizarDataFinalAjustesRS(dm);
  AtualizarDataFinalAjustesSC(dm);
  CriarCampoSTATUSRELACPRODUTOFORNEC(dm);
  AtualizarOperacoesFisAjusteRJ(dm);
  CriarOperacoesFisAjusteRJ(dm);
  CriarTabelaOPEFISTABELACTB(dm);
  AlterarDescricaoAjustesRS(dm);
  AlterarChavePrimariaOPEFISTABELACTB(dm);
  CriarSegundoAjusteOperacoesRS(dm);
}

void ConverterPerformance(TnDMConvBase& dm) { CriarTabelaCFGPERFORMANCE(dm); }

void ConverterJobs(TnDMConvBase& dm) { RenomearCampoLOGDESATIVACAO(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.3.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterDissidios, ConverterApuracaoICMS, ConverterIntegracao, ConverterFiscal,
                              ConverterPerformance, ConverterJobs});
}
