// Release 21.4.1: decimal keys for the job scheduler, adjustment codes of Goiás and Rio Grande do Sul, and the FGTS
// returns S-5003 and S-5013.

#include "passos.h"

namespace {

// The sequence is created and set before the trigger that draws on it.
void ConverterJobs(TnDMConvBase& dm) {
  CriarSequenceJobParametro(dm);
  RegistrarJobLayouts(dm);
  CriarCampoHoraObterPesquisa(dm);
  CriarTriggerJobParametro(dm);
  CriarCampoUltimaPesquisa(dm);
  AlterarTipoChavesJobs(dm);
  CriarCampoXMLAntigo(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  ReabrirAjustesGO(dm);
  RefazerChaveClienteAPI(dm);
  InserirCampoVersaoISS74(dm);
  AlterarFimAjustesRS(dm);
  CriarCampoCodigoBigData(dm);
  CriarOperacoesTabela52RS(dm);
  RestaurarCascataContaParteB(dm);
}

// The group table is made and filled before the details are tied to it, since the last step's
// foreign keys need a group row for each detail. Foreign keys go before the primary keys that they
// point to, and come back after them.
void ConverterRetorno5013(TnDMConvBase& dm) {
  CriarTabelaEstabLotacao(dm);
  PreencherEstabLotacao(dm);
  CriarCamposSeqEstabLotacao(dm);
  RemoverChavesEstrangeiras5013(dm);
  RemoverChavesPrimarias5013(dm);
  CriarChavesPrimarias5013(dm);
  CriarChavesEstrangeiras5013(dm);
}

void ConverterRetornosFGTS(TnDMConvBase& dm) {
  CriarTabelaRetornoSucessaoVinculo(dm);
  CriarTabelaRetornoProcessoJudicial(dm);
  CriarTabelaRetornoProcessoFGTSApuracao(dm);
  CriarCamposTrabalhadorFGTS(dm);
  // This puts SEQESTABLOT at position 3 of the detail tables, so the positions that the later 5013
  // steps ask for are counted with it in place.
  ConverterRetorno5013(dm);
  CriarCampoApuracao5013(dm);
  CriarCamposBaseApuracao5013(dm);
  CriarCamposBaseAnterior5013(dm);
  CriarTabelaRetornoProcessoFGTSAnterior(dm);
  CriarCampoApuracao5003(dm);
  CriarCamposBaseApuracao5003(dm);
  CriarTabelaRetornoRubricaSuspensaApuracao(dm);
  CriarTabelaRetornoRubricaSuspensaAnterior(dm);
  CriarCamposBaseAnterior5003(dm);
}

void CriarCamposAvos13Proporcional(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo Avos 13° porporcional na tabela RESCISAO...");
  // The column is mandatory, so rows already stored need a value: the fill gives 0 to those that
  // have none. It touches nulls only, so a repeated run leaves entered values alone.
  dm.CriarCampo(
      "RESCISAO", "AVOS13PROP", Smallint,
      {.position = 22, .notNull = true, .fill = "update RESCISAO set AVOS13PROP = 0 where AVOS13PROP is null"});
  dm.IncProgresso("Criando Campo Avos 13° porporcional na tabela RESCISAOSIMUL...");
  dm.CriarCampo(
      "RESCISAOSIMUL", "AVOS13PROP", Smallint,
      {.position = 22, .notNull = true, .fill = "update RESCISAOSIMUL set AVOS13PROP = 0 where AVOS13PROP is null"});
  dm.IncProgresso("Criando Campo Avos 13° porporcional na tabela FUNCAVISOPREVIO...");
  dm.CriarCampo(
      "FUNCAVISOPREVIO", "AVOS13PROP", Smallint,
      {.position = 35, .notNull = true, .fill = "update FUNCAVISOPREVIO set AVOS13PROP = 0 where AVOS13PROP is null"});
}

void ConverterFolha(TnDMConvBase& dm) {
  CriarCamposAvos13Proporcional(dm);
  ConverterRetornosFGTS(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.4.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Runs ahead of the sequencers because it may throw: a refusal then comes before any step below
  // has changed a table, and the conversion can be started again once the data is corrected.
  RecusarInscricoesLongas5013(dm);
  ExecutarSequenciadores(dm, {ConverterJobs, ConverterFiscal, ConverterFolha});
}
