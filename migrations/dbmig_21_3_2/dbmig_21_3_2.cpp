// Release 21.3.2: eSocial code dates and return tables, and sequences for the keys of the job scheduler.

#include "passos.h"

namespace {

void ConverterFolha(TnDMConvBase& dm) {
  AtualizarInicioIncidenciasIRRF(dm);
  AtualizarInicioNaturezasRubrica(dm);
  EncerrarMotivoAfastamento14(dm);
  CriarCamposTipoAcordoBasePerAnt(dm);
  InserirNaturezaTempoEspera(dm);
  CriarCampoExclusaoApuracaoS1299(dm);
  CriarCampoExclusaoApuracaoAmbienteDistinto(dm);
  CriarTabelaRetornoSucessaoVinculo(dm);
  CriarCamposTipoAcordoDepositoPerAnt(dm);
  CriarTabelaRetornoIntermitente(dm);
  CriarCampoValorCompensacaoOriginal(dm);
  CriarTabelaRetornoComplementoContrato(dm);
  CriarTabelaRetornoAcordoColetivo(dm);
  CriarCampoVersaoLeiaute(dm);
  CriarCampoNumeroProcesso(dm);
  RecriarVisaoFuncionario(dm);
}

void ConverterJobs(TnDMConvBase& dm) {
  CriarSequencesJobs(dm);
  CriarTriggersJobs(dm);
  CriarTabelaParametrosJob(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.3.1.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFolha, ConverterJobs}); }
