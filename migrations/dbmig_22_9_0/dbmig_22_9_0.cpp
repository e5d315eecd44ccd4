// Release 22.9.0: vacation payment limits, Santa Catarina's DIME quadros 15, 16 and 85, the origin of assessment rows,
// and the queue of e-CAC payment captures.

#include "passos.h"

namespace {

void ConverterFerias(TnDMConvBase& dm) { RecalcularDATALIMPGTOPERIODOAQUIS(dm); }

void ConverterAdmissao(TnDMConvBase& dm) { CriarCamposIDJYXAdmissao(dm); }

void ConverterICMS(TnDMConvBase& dm) {
  CriarTabelaAUDITORPRODUTO(dm);
  CriarCamposFundoSocialOPCAOICMSSC(dm);
  CriarOperacoesFisDIMEQuadros(dm);
  AtualizarDescricaoOperacaoFis56150(dm);
  CriarTabelaTOTALICMSSCQUADRO15(dm);
  SubstituirTOTALICMSSCQUADRO15(dm);
  RecriarTabelaICMSSCFUMDESFUNDOSOCIAL(dm);
  AtualizarLancamentoOperacoesFis(dm);
  AtualizarOperacoesFisAtoDIAT47e48(dm);
  AtualizarDataFinalAjustesSC(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  SubstituirGERADOAPURACAORR(dm);
  SubstituirGERADOAPURACAOAM(dm);
  SubstituirGERADOAPURACAODEBESPECIAISAM(dm);
  CriarCamposHASHSimplesNacional(dm);
  CriarCamposDATAEHORAATSimplesNacional(dm);
  CriarTabelaTABELACTBFISOPEFISSUBAP(dm);
  RemoverTabelasCONFIGDOCUMENTOFISCAL(dm);
  ExcluirOperacaoFis120021(dm);
}

void ConverterECAC(TnDMConvBase& dm) { CriarTabelaFILACAPTURAPGTOECAC(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.8.2.0", 4); }

void Converter(TnDMConvBase& dm) {
  // What of the customer's would stop a step midway stops the release before anything is written.
  RecusarOrigensDoClienteContrarias(dm);
  RecusarFinsDePeriodoQueOCalculoNaoLe(dm);
  ExecutarSequenciadores(dm, {ConverterFerias, ConverterAdmissao, ConverterICMS, ConverterFiscal, ConverterECAC});
}
