// Release 22.5.0: the Amazonas sub-assessments and incentives, the Distrito Federal codes of Lei 5005, the routine
// scheduler, and PostgreSQL's decimal columns and views.

#include "frame/rotinas_maestro.h"
#include "passos.h"

namespace {

// The order matters. INCENTIVOAM must exist before INCENTIVOAMRELACPROD refers to it, and
// INDSUBAPURACAO before INDSUBAPURACAOEMPRESA. The steps that alter TIPOBEM and INCENTIVOFATORAM
// work on tables created earlier in this same list.
void ConverterAmazonas(TnDMConvBase& dm) {
  CriarOperacoesSubApuracaoAM(dm);
  CriarTabelasINCENTIVOAM(dm);
  CriarTabelaINCENTIVOAMRELACPROD(dm);
  CriarCampoINDSUBAPURACAO(dm);
  CriarTabelaINDSUBAPURACAO(dm);
  CriarTabelaINDSUBAPURACAOEMPRESA(dm);
  CriarTabelaINCENTIVOFATORAM(dm);
  CriarOperacaoE115AM(dm);
  CriarOperacao1925AM(dm);
  AlterarTipoCampoTIPOBEM(dm);
  RemoverFKINCENTIVOFATORAMCODIGOAJUSTE(dm);
  RemoverCamposINCENTIVOFATORAM(dm);
  CriarCampoIDAPURACAO(dm);
  RemoverTabelaTABELASPEDATUALIZACAO(dm);
  CriarCampoETAPA(dm);
  CriarCampoCODIGOINCENTIVO(dm);
  AlterarTipoCampoFATOR(dm);
}

void ConverterCodigosSped(TnDMConvBase& dm) {
  AtualizarDataFinalAjustes(dm);
  ReabrirAjustes(dm);
  CriarOperacoesE115DF(dm);
  InserirCodigosSpedGrupo4313(dm);
}

void ConverterContabil(TnDMConvBase& dm) {
  CriarCampoIDJYXLCTOINV(dm);
  RecriarFKCONCBANCLCTOBANC(dm);
}

void ConverterDavo(TnDMConvBase& dm) {
  CriarTabelaDAVOESTABEXCECAO(dm);
  CriarTabelasDAVOMAESTRO(dm);
  // The routines go into DAVOMAESTRO, so the call that creates the table has to stand before this
  // one.
  InserirRotinasDAVOMAESTRO(dm, TnSQLDavoMaestro::AdicionarRotina());
}

void ConverterPostgreSQL(TnDMConvBase& dm) { ConverterCamposNumericosPostgreSQL(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.4.2.0", 4); }

void Converter(TnDMConvBase& dm) {
  // PostgreSQL is listed last because its step reads the catalogue, where it can then also find
  // decimal columns added by the groups before it, such as FATOR.
  ExecutarSequenciadores(
      dm, {ConverterAmazonas, ConverterCodigosSped, ConverterContabil, ConverterDavo, ConverterPostgreSQL});
}
