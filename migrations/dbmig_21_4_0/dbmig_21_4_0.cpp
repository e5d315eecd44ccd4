// Release 21.4.0: the rural-producer contribution, part B of the ECF, the S-5002 return, cross compensation of INSS,
// and a list of names for the job parameters.

#include "passos.h"

namespace {

void ConverterFiscal(TnDMConvBase& dm) {
  CriarCampoOrigemDado(dm);
  CriarTabelasFunrural(dm);
  InserirEventoR2055(dm);
  CriarCampoPessoaFunrural(dm);
  CriarTabelaRegrasContaParteB(dm);
  RemoverCascataContaParteB(dm);
  AlterarTipoCodigoCNES(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  RecriarVisaoFuncionario(dm);
  CriarTabelaRetornoDemonstrativo(dm);
  CriarCampoCPFBeneficiario(dm);
  CriarTabelaRetornoImpostoRenda(dm);
  CriarCompensacaoCruzada(dm);
}

void ConverterJobs(TnDMConvBase& dm) {
  AtualizarEnderecoCaptcha(dm);
  MoverCampoProximaExecucao(dm);
  RefazerParametrosJob(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.3.3.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFiscal, ConverterFolha, ConverterJobs}); }
