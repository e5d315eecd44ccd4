// Release 22.2.0: the order of payroll calculations, the keys of the vacation events, defaults for imported employees,
// fiscal operations, and the control tables of the SPED updates.

#include "passos.h"

namespace {

void ConverterCalculos(TnDMConvBase& dm) {
  RenumerarSequenciaCalculo(dm);
  RefazerChavesFeriasEvDcto(dm);
}

void ConverterCadastros(TnDMConvBase& dm) {
  InserirCargoImportacao(dm);
  InserirEscalaImportacao(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  AlterarOperacoes568E567(dm);
  AtualizarOperacoesPE(dm);
  SubstituirCreditoVendaDiretaSC(dm);
  CriarDebitoEnergiaEletricaRS(dm);
  AumentarComplementoHistorico(dm);
  RemoverOperacao35785(dm);
  AlterarDescricaoOperacao911(dm);
}

void ConverterAutomacao(TnDMConvBase& dm) {
  CriarTabelasControleSPED(dm);
  RenomearClasseJobSimplesNacional(dm);
  CriarCamposOperacaoAutomatica(dm);
}

void ConverterContabil(TnDMConvBase& dm) { CriarCamposIdJYXLancamentos(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.1.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Nothing before the discounts' new foreign key writes them or their receipts: a discount without its receipt
  // stops the release before anything is written.
  RecusarDescontosSemRecibo();
  RecusarPagamentosForaDoCalendario();
  ExecutarSequenciadores(
      dm, {ConverterCalculos, ConverterCadastros, ConverterFiscal, ConverterAutomacao, ConverterContabil});
}
