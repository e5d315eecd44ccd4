// Release 21.8.0: the pre-admission form, the data of eSocial S-2220 and S-2240, the cost-indicator report, and the
// documents behind the ICMS adjustments of Mato Grosso do Sul.

#include "passos.h"

namespace {

// Both steps only add an index, on LCTOCTB and on PESSOA, and can run in either order.
void ConverterIndices(TnDMConvBase& dm) {
  CriarIndiceTransacaoContabil(dm);
  CriarIndiceInscricaoPessoa(dm);
}

// The tables are created before the steps that add or remove fields.
void ConverterPreAdmissao(TnDMConvBase& dm) {
  CriarTabelaDadosObrigatorios(dm);
  CriarTabelaDadosNaoObrigatorios(dm);
  CriarCampoPessoaPreAdmissao(dm);
  CriarCampoSituacaoPreAdmissao(dm);
  RemoverCamposSalarioDadosNaoObrigatorios(dm);
  CriarCamposSalarioPreAdmissao(dm);
}

void ConverterSST(TnDMConvBase& dm) {
  CriarTabelaDadosS2220(dm);
  CriarTabelaDadosS2240(dm);
  CriarCampoFimAmbienteTrabalho(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  CriarSequenceAgencia(dm);
  CriarCamposDataEfeito(dm);
  PopularIndicadoresGerenciais(dm);
}

// The cotas option is converted before it is removed; keep the two in this order.
void ConverterSistema(TnDMConvBase& dm) {
  RegistrarJobImpostosEstaduais(dm);
  CriarChaveUnicaConfigImportacao(dm);
  CriarOpcaoDescricaoVencimento(dm);
  ConverterOpcaoDescricaoCotas(dm);
  RemoverOpcaoDescricaoCotas(dm);
  DesligarXMLAntigoJobs(dm);
}

// These two work on separate tables, PLANOESPECPLANOERP and ESTABHISTORICOSOC, so neither waits
// for the other.
void ConverterContabilidade(TnDMConvBase& dm) {
  PermitirContaERPSemDescricao(dm);
  InserirHistoricoSocioResponsavel(dm);
}

// The second step's table has a foreign key to OUTRAOPERACAOICMSMS, the table that the first step
// extends.
void ConverterICMS(TnDMConvBase& dm) {
  CriarCamposProcessoICMSMS(dm);
  CriarTabelaInformacoesAdicionaisMS(dm);
  AlterarDecimaisReducaoICMS(dm);
}

void ConverterExigibilidade(TnDMConvBase& dm) { CriarTabelaExigibilidadeSuspensa(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.7.2.0", 4); }

// The groups are handed over as a list in this order. A step added to a group needs no change
// here, but a new group does nothing until it is listed.
void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterIndices, ConverterPreAdmissao, ConverterSST, ConverterFolha, ConverterSistema,
                              ConverterContabilidade, ConverterICMS, ConverterExigibilidade});
}
