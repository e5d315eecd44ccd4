// Release 21.5.1: the code lists and records of occupational safety, and corrections to the payroll's reference rows.

#include "frame/jobs.h"
#include "passos.h"

namespace {

void ConverterSST(TnDMConvBase& dm) {
  CriarTabelaProcedimentosDiagnosticos(dm);
  CriarTabelaExamesComplementares(dm);
  CriarCampoTipoConselho(dm);
  AlterarTabelaExamesMedicos(dm);
  CriarTabelaResponsaveis(dm);
  CriarTabelaUnidadesDeMedida(dm);
  RemoverFatoresRiscoDosAmbientes(dm);
  RecarregarFatoresRisco(dm);
  CriarTabelaTreinamentos(dm);
  RefazerVinculosTercoFerias(dm);
  AlterarTabelaAmbientes(dm);
  CriarTabelaTreinamentosFuncionario(dm);
  EncerrarNaturezaRubrica2920(dm);
  EncerrarIncidenciasIRRF(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  InserirTabelasContabeisCompensacao(dm);
  AtualizarTextosSuspensaoContrato(dm);
}

void ConverterJobs(TnDMConvBase& dm) { DefinirModoXMLDosJobsAtivos(dm, TnNaoSim::Sim); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.5.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Nothing before the work environments' narrowing or the accounting tables' insert writes their tables: a row that
  // either would refuse stops the release before anything is written.
  RecusarAmbientesLongos();
  ConferirCodigosTabelasContabeisCompensacao(dm);
  ExecutarSequenciadores(dm, {ConverterSST, ConverterFolha, ConverterJobs});
}
