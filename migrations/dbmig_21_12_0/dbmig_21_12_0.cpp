// Release 21.12.0: the automation of the Simples Nacional, three more EFD-Reinf events in tables of their own,
// operations of Espírito Santo and Santa Catarina, and the start of the exposure in the S-2240 data.

#include "passos.h"

namespace {

void ConverterSimplesNacional(TnDMConvBase& dm) {
  CriarTabelasConfiguracaoAutomacao(dm);
  CriarTabelaAutomacaoImportar(dm);
  CriarTabelaAutomacaoTransmitir(dm);
  CriarTabelaAutomacaoEnviar(dm);
  CriarTabelaAutomacaoGuardar(dm);
  CriarTabelasSimplesPorEstab(dm);
  PreencherVigenciasTabelasSimples(dm);
  CriarCampoCompensaRetencao(dm);
  PreencherImpostoTabelasSimples(dm);
  CriarTabelaAutomacaoAuditoria(dm);
}

void ConverterReinf(TnDMConvBase& dm) {
  ConverterR2050(dm);
  ConverterR2030(dm);
  ConverterR2040(dm);
}

void ConverterOperacoesFiscais(TnDMConvBase& dm) {
  CriarDebitoEspecialES(dm);
  CriarOperacoesTexteisSC(dm);
}

void ConverterPreAdmissao(TnDMConvBase& dm) { LiberarCamposPreAdmissao(dm); }

void ConverterExposicao(TnDMConvBase& dm) {
  CriarInicioCondicaoS2240(dm);
  CriarInicioCondicaoLaudo(dm);
  CriarCamposClassificacaoOrganograma(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.11.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Nothing before the periods' rebuild writes the options or the tables they name: an option of a table that is gone
  // stops the release before anything is written.
  RecusarOpcoesSemTabela();
  // Each option's day starts the periods of its tables, and the next option's ends them.
  RecusarDatasForaDoCalendario("OPCAOSSIMPLESFEDERALRED", "DATASSIMPLESFEDERAL", "CODIGOEMPRESA, CODIGOESTAB",
                               "a vigência das tabelas do Simples Nacional que a opção nomeia");
  // Nor does anything before the EFD-Reinf moves write the store: a value that a move cannot carry stops it there too.
  ConferirEventosReinf(dm);
  // Nor the exposure's tables, whose rows would be left without the start of their condition, or repeat the new key
  // for two job positions once it is filled, or be left without the classification of their workplace.
  RecusarExposicoesNaNovaChave(dm);
  RecusarExposicoesSemLocal(dm);
  ExecutarSequenciadores(dm, {ConverterSimplesNacional, ConverterReinf, ConverterOperacoesFiscais, ConverterPreAdmissao,
                              ConverterExposicao});
}
