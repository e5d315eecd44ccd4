// Release 21.6.2: occupational-health reports, layouts for importing service invoices, and longer bank account numbers.

#include "passos.h"

namespace {

// CriarTabelaLaudos has to run first: the tables for protective equipment, its complement and the
// responsible people have foreign keys to LAUDOMEDICOSST.
void ConverterLaudos(TnDMConvBase& dm) {
  CriarTabelaLaudos(dm);
  CriarTabelaLaudoEPI(dm);
  CriarCampoAlteracaoTreinamento(dm);
  CriarTabelaLaudoEPIComplemento(dm);
  CriarTabelaLaudoAtividades(dm);
  CriarTabelaLaudoResponsaveis(dm);
  CriarCamposResponsavel(dm);
}

void ConverterLayoutsNFSe(TnDMConvBase& dm) {
  CriarTabelasLayoutNFSe(dm);
  RegistrarImportacaoLayoutNFSe(dm);
  CriarTabelaTokenLayoutNFSe(dm);
}

// Each operation is created before the step that gives it an order.
void ConverterFiscal(TnDMConvBase& dm) {
  CriarOperacao70076(dm);
  OrdenarOperacao70076(dm);
  ConverterLayoutsNFSe(dm);
  CriarCampoGeraRetidos(dm);
  CriarCampoFormaGeracaoPlanoConta(dm);
  CriarOperacao70100(dm);
  OrdenarOperacao70100(dm);
  CriarCamposAuditorCaracteristicas(dm);
}

void ConverterContasBancarias(TnDMConvBase& dm) {
  AmpliarNumeroConta(dm);
  PreencherContratoHolerite(dm);
}

void ConverterPreAdmissao(TnDMConvBase& dm) {
  CriarCamposSalarioPreAdmissao(dm);
  CriarCamposOrigemPreAdmissao(dm);
}

void ConverterConciliacao(TnDMConvBase& dm) { DesligarValidacaoSaldo(dm); }

}  // namespace

// The version this release builds on; it moves together with the release number.
std::uint32_t Anterior() { return VerStrToLongWord("21.6.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Runs ahead of the sequencers, so that its exception stops the conversion before any step of
  // this release has changed the database.
  RecusarContratosHoleriteLongos(dm);
  ExecutarSequenciadores(
      dm, {ConverterLaudos, ConverterFiscal, ConverterContasBancarias, ConverterPreAdmissao, ConverterConciliacao});
}
