// Release 21.7.1: the dates of the simplified eSocial layout, the history of fixed pay items, the partner history by
// company, the professional-unit ISS bands, and the tables of the import centre.

#include "passos.h"

namespace {

void ConverterESocial(TnDMConvBase& dm) {
  CriarCampoDCTFWebAmbienteDistinto(dm);
  CriarCampoDCTFWebS1299(dm);
  EncerrarMotivosAfastamento(dm);
  AtualizarProcedimentosDiagnosticos(dm);
  AtualizarInicioLeiauteSimplificado(dm);
  AtualizarNaturezasRubrica(dm);
  EncerrarMotivosDesligamento(dm);
  CriarTabelaIntegracaoFinanceira(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  CriarCampoDataEfeitoS2206(dm);
  RecriarVisaoFuncionario(dm);
  CriarCampoMascaraClassificacao(dm);
  InserirMotivosReducaoTemporaria(dm);
  InserirHistoricoEventosFixos(dm);
}

void ConverterContabilidade(TnDMConvBase& dm) {
  CriarCampoDataRegistro(dm);
  CriarCampoMudancaSocios(dm);
  RefazerChaveHistoricoSocios(dm);
  RemoverTiposContaDMPL(dm);
}

void ConverterUniprofissional(TnDMConvBase& dm) {
  CriarTabelaUniprofissional(dm);
  ConverterFaixasUniprofissional(dm);
  CriarOperacaoUniprofissional(dm);
}

void ConverterJobsEImportacao(TnDMConvBase& dm) {
  RegistrarJobImpostosFederais(dm);
  CriarTabelaConfigImportacao(dm);
  CriarTabelaConfigImportacaoEstab(dm);
  CriarTabelaConfigImportacaoGeral(dm);
  CriarTabelaConfigImportacaoNFe(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.7.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Nothing before the bands' move writes the old table, whose periods' days key the new one.
  const bool bandasPorLevar = dm.TabelaCampoExiste("TABELAUNIPROFISSIONAL", "PERIODO") &&
                              !(dm.TabelaCampoExiste("TABELAUNIPROFISSIONALNOVA") &&
                                nDMSQLDataSet.PegarTemRegistro("TABELAUNIPROFISSIONALNOVA", "SIGLAESTADO"));
  if (bandasPorLevar)
    RecusarDatasForaDoCalendario("TABELAUNIPROFISSIONAL", "PERIODO", "PERIODO", "a vigência das faixas da nova tabela");
  ExecutarSequenciadores(dm, {ConverterESocial, ConverterFolha, ConverterContabilidade, ConverterUniprofissional,
                              ConverterJobsEImportacao});
}
