// Release 22.7.0: the catalogue of personal data, internship supervisors named by contract, the eSocial code lists
// of mid-2022, and the control of state payment slips.

#include "frame/dados_sensiveis.h"
#include "passos.h"

namespace {

void ConverterApuracoes(TnDMConvBase& dm) {
  AlterarChaveMATRINAC(dm);
  InserirGrupoOperacaoFisTO(dm);
  AlterarCamposCFGAUTOSNACIONALAUDITORIA(dm);
  CriarCamposCFGAUTOSNACIONALEMPRESA(dm);
  RemoverCampoATUALIZARCADASTROPRODUTOS(dm);
  CriarCamposGERADOAPURACAOAM(dm);
  CriarTabelaTOTALICMSAMSUBAPURACAO(dm);
}

// Dismissal reason 43 is inserted before the dismissal cause that refers to it; in the opposite
// order the cause would point to a reason that does not exist yet.
void ConverterESocial(TnDMConvBase& dm) {
  CriarCampoPROCESSOUTRANSDCTFWEB(dm);
  CriarTabelaLISTAGUIAAUTOMATIZADA(dm);
  InserirMotivoDesligamento43(dm);
  AtualizarDataFinalTREINAMENTO(dm);
  InserirCausaDemissaoMotivo43(dm);
  AtualizarFATORRISCO(dm);
  AtualizarMotivoDesligamento29(dm);
  AtualizarMotivosAfastamento(dm);
  RetirarNotNullHORAATEACIDTRAB(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  CorrigirSupervisorEstagio(dm);
  ReiniciarOrdemEventos(dm);
}

// The order is fixed: the first step creates CONTROLEDARE, the second swaps one of its columns,
// and the last adds DATAENVIO at a position counted after that swap.
void ConverterGuiasEstaduais(TnDMConvBase& dm) {
  CriarTabelaCONTROLEDARE(dm);
  AlterarCampoFILAIDCONTROLEDARE(dm);
  CriarOperacoesFisAjusteRN(dm);
  CriarCampoDATAENVIOCONTROLEDARE(dm);
}

void ConverterDavo(TnDMConvBase& dm) {
  RemoverCampoMODODEMONSTRACAO(dm);
  RemoverCampoORDEMEXECUCAO(dm);
}

void ConverterLGPD(TnDMConvBase& dm) {
  CriarTabelaDADOSENSIVELCONTEXTO(dm);
  CriarTabelaHISTORICODADOPESSOAL(dm);
  CriarCatalogoDadoSensivel(dm);
  CriarTabelaTERCEIROSLGPD(dm);
  CriarTabelaBLOQUEIOLGPD(dm);
  AtualizarContextoDadoSensivel(dm);
  AtualizarOpcaoFuncaoENDERECOESTAB(dm);
}

}  // namespace

// Matches release 22.6.1, whose tables the steps above change.
std::uint32_t Anterior() { return VerStrToLongWord("22.6.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // A new step belongs in one of the group functions; a new group runs only if it is also listed
  // here.
  ExecutarSequenciadores(dm, {ConverterApuracoes, ConverterESocial, ConverterFolha, ConverterGuiasEstaduais,
                              ConverterDavo, ConverterLGPD});
}
