// Release 21.7.0: several salaries on one day, work environments by unit and by employee, the eSocial calendar, and the
// job that imports currency quotes.

#include "passos.h"

namespace {

void ConverterSalarios(TnDMConvBase& dm) {
  NumerarHistoricoSalarial(dm);
  RecriarVisaoFuncionario(dm);
  RefazerChaveConferenciaReajuste(dm);
}

void ConverterSST(TnDMConvBase& dm) {
  CriarTabelaAmbientesOrganograma(dm);
  CriarTabelaAmbientesOutraEmpresa(dm);
  CriarTabelaAmbientesFuncionario(dm);
  CriarCampoUltimoDiaTrabalhado(dm);
  RemoverCamposDataFinal(dm);
  AlterarDatasFaseamento(dm);
}

void ConverterJobs(TnDMConvBase& dm) {
  CriarCampoImpRelac(dm);
  TrocarDataHomologadoPorDataHora(dm);
  RegistrarJobCotacoes(dm);
}

void ConverterContabil(TnDMConvBase& dm) {
  CriarCampoDetalharHistorico(dm);
  CriarTabelaHistoricoSocios(dm);
  AlterarTipoValoresMediosInventario(dm);
}

void ConverterFiscal(TnDMConvBase& dm) { AlterarTipoQuantidadeBaseCalculo(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.6.2.0", 4); }

void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterSalarios, ConverterSST, ConverterJobs, ConverterContabil, ConverterFiscal});
}
