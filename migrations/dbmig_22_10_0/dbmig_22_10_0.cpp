// Release 22.10.0: the free-trade-zone accounting tables, wider keys for the EFD PIS/COFINS adjustments, new DCIP
// operations, and termination by grouping of contracts.

#include "frame/dcip_dime.h"
#include "passos.h"

namespace {

// The order counts: SUFRAMADESCRICAOCONTABIL is created before its rows are inserted, and the
// correction comes after that insert so that it also reaches the new rows.
void ConverterFiscal(TnDMConvBase& dm) {
  CriarTabelaSUFRAMADESCRICAOCONTABIL(dm);
  CriarTabelaSUFRAMACONFIGFIS(dm);
  InserirRegistrosSUFRAMADESCRICAOCONTABIL(dm);
  CorrigirRegistrosSUFRAMADESCRICAOCONTABIL(dm);
  CriarTabelaSUFRAMACONFIGCTB(dm);
  CriarCampoCREDPRESTRANSPORTES(dm);
  CriarCampoORIGEMDADOOutraOperacaoMG(dm);
  CriarCampoREGC170(dm);
  CriarCampoDESCRICAOCOMPLREGC170(dm);
}

void ConverterAjustes(TnDMConvBase& dm) {
  RecriarChavesEFDAJUSTEPISCOFINS(dm);
  AtualizarOperacoesDCIPDIME(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  CriarCampoHOUVEAFAST(dm);
  CriarTabelaCONTROLEACESSOAPIJYX(dm);
  AtualizarDescricoesESOCIALINCIRRF(dm);
  InserirMotivoDesligAgrupamentoContratual(dm);
  RetirarNotNullDESCRICAOEPI(dm);
  RecriarChavesPlanoSaudeOperadora(dm);
  AtualizarNomePaisEswatini(dm);
  RenomearCampoCODIGOEMPRESACFGAUTOMGUIAS(dm);
  RecriarFKOUTRAEMPPGTO(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.9.1.0", 4); }

// Hands over the three groups as functions, listed with the fiscal steps first, then the
// adjustments and the payroll ones.
void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFiscal, ConverterAjustes, ConverterFolha}); }
