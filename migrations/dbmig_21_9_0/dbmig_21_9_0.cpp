// Release 21.9.0: the occupational-health reports by work environment, more admission data, and the stages of an
// eSocial import.

#include "passos.h"

namespace {

void ConverterSocios(TnDMConvBase& dm) {
  AlterarTipoQuantidadeCotas(dm);
  AtualizarIncidenciaIRRFServicos(dm);
}

void ConverterAdmissao(TnDMConvBase& dm) {
  CriarCamposAdmissao(dm);
  CriarCamposStatusAdmissao(dm);
}

// Keep this order. The environments are copied once their tables have been created and before
// RetirarAmbienteECargoDosLaudos changes the reports they come from. CriarTabelasEtapasImportacao
// only creates tables of its own and depends on none of the others.
void ConverterSST(TnDMConvBase& dm) {
  CriarTabelasAmbienteLaudo(dm);
  CopiarAmbientesDosLaudos(dm);
  CriarTabelaFuncionariosExpostos(dm);
  RetirarAmbienteECargoDosLaudos(dm);
  LigarAtividadesAoAmbiente(dm);
  RefazerChaveDadosS2240(dm);
  AnteciparInicioPPP(dm);
  CriarTabelasEtapasImportacao(dm);
}

void ConverterContabilidade(TnDMConvBase& dm) {
  CriarCampoStatusHistorico(dm);
  CorrigirLancamentosECF(dm);
}

void ConverterCadastros(TnDMConvBase& dm) {
  RenomearEmbuDasArtes(dm);
  ZerarIncidenciaAjusteCST(dm);
  InserirTagComplemento(dm);
}

void ConverterJobs(TnDMConvBase& dm) {
  RemoverCampoXMLAntigo(dm);
  RegistrarJobHomologacao(dm);
  MoverJobImportacao(dm);
}

void ConverterAjustes(TnDMConvBase& dm) { EncerrarAjuste18144(dm); }

}  // namespace

// The steps count on what 21.8.3 leaves behind: ZerarIncidenciaAjusteCST, for one, updates
// INCIDENCIAAJUSTECST, a column which that release creates.
std::uint32_t Anterior() { return VerStrToLongWord("21.8.3.0", 4); }

void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterSocios, ConverterAdmissao, ConverterSST, ConverterContabilidade,
                              ConverterCadastros, ConverterJobs, ConverterAjustes});
}
