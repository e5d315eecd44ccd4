// Release 22.11.0: the accounting tables of Manaus's industrial incentive, eSocial totals and labour-lawsuit taxes,
// ICMS operations of three states, and the proxy settings.

#include "passos.h"

namespace {

// The CEIPIM description table is created ahead of the step that inserts its records, and that
// insertion comes last.
void ConverterIncentivos(TnDMConvBase& dm) {
  CriarCampoCODIGOESTABSCP(dm);
  RemoverTabelaSUFRAMACONFIGFIS(dm);
  CriarTabelaCEIPIMDESCRICAOCONTABIL(dm);
  CriarTabelaCEIPIMCONFIGCTB(dm);
  CriarCampoINCENTIVOFISZFM(dm);
  InserirGrupoOperacoesSuframaCEIPIM(dm);
  InserirRegistrosCEIPIMDESCRICAOCONTABIL(dm);
}

void ConverterContabil(TnDMConvBase& dm) {
  CriarTabelaCFGREDUCAOZ(dm);
  CriarCamposDescricaoContaLCTOCTB(dm);
}

// The table steps for 5002 and for the lawsuit taxes are separate functions, so a new one has to
// be added here to run.
void ConverterFolha(TnDMConvBase& dm) {
  CriarTabelaESOCIALRET5002TOTAPURMEN(dm);
  CriarTabelaESOCIALRET5002TOTAPURDIA(dm);
  CriarCampoINDTRIBFOLHAPISESOCIALCFG(dm);
  CriarCamposRemuneracaoAposDesligamento(dm);
  CriarCampoINDTRIBFOLHAPISRetorno5011(dm);
  CriarTabelaFUNCPROCESSOTRABTRIB(dm);
  CriarTabelaESOCIALCODRECEITARECLAMAT(dm);
  CriarTabelaFUNCPROCESSOTRABTRIBCOMPET(dm);
  CriarTabelaFUNCPROCESSOTRABTRIBCR(dm);
}

// InserirOperacoesSC020096 has to precede AtualizarOperacaoSC020096: the first creates operation
// 100088, and the second changes how it launches.
void ConverterFiscal(TnDMConvBase& dm) {
  CriarCampoIMPCFOP59296929(dm);
  InserirOperacoesSC020096(dm);
  InserirOperacoesRS900001(dm);
  AtualizarOperacaoSC020096(dm);
  CriarTabelaCONTROLEDARESTSSP(dm);
  AtualizarOperacoesDIME16OutrasOperacoes(dm);
  CriarCamposDIFALSUBTRIBUTINSCRESTAD(dm);
  InserirOperacoesMA(dm);
}

void ConverterJobs(TnDMConvBase& dm) { CriarCampoSOBDEMANDA(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.10.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // CriarCamposProxy and ExcluirTabelaCountrySQLServer are single steps with the same signature as
  // the groups, so they are listed without a wrapper.
  ExecutarSequenciadores(dm, {ConverterIncentivos, ConverterContabil, ConverterFolha, ConverterFiscal, CriarCamposProxy,
                              ExcluirTabelaCountrySQLServer, ConverterJobs});
}
