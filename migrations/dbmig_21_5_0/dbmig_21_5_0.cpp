// Release 21.5.0: work-accident reports and their code tables, the vacation advance, and the dates of the simplified
// eSocial layout.

#include "passos.h"

namespace {

// The notice comes before the deletion, while the column and its values can still be read.
void RemoverCampoComitarTransacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo campo COMITARTRANSACAOAUTO da tabela OPCAOSISTEMA...");
  AvisarExclusaoCampo(dm, "OPCAOSISTEMA", "COMITARTRANSACAOAUTO");
  dm.DeletarCampo("OPCAOSISTEMA", "COMITARTRANSACAOAUTO");
}

void ConverterFiscal(TnDMConvBase& dm) {
  AmpliarDescricaoCaracteristica(dm);
  PermitirClassificacaoAnteriorNula(dm);
  InserirCampoVersaoISS85(dm);
  AtualizarLeiauteReinf(dm);
  RenomearOperacao2772(dm);
}

void ConverterSistema(TnDMConvBase& dm) { RemoverCampoComitarTransacao(dm); }

// Several steps lean on earlier ones: the code tables precede FUNCCATSST, which references them;
// the structures, pay items and link table precede the links; and EXECUTOUUTILITARIOJORNADA must
// exist before MarcarJornadasDescritas fills it.
void ConverterFolha(TnDMConvBase& dm) {
  CriarTabelaAgentesCausadores(dm);
  CriarTabelaSituacoesAcidente(dm);
  CriarTabelaPartesDoCorpo(dm);
  CriarTabelaConfiguracaoPPP(dm);
  CriarTabelaSituacoesDoenca(dm);
  CriarTabelaNaturezasLesao(dm);
  InserirConfiguracaoPPPInicial(dm);
  CriarTabelaCAT(dm);
  InserirEstruturasAntecipacao(dm);
  InserirEventosAntecipacao(dm);
  CriarTabelaVinculosAntecipacao(dm);
  VincularEventosAntecipacao(dm);
  InserirFaseamentoSST(dm);
  CriarTabelaDadosS2210(dm);
  AtivarTabelaDadosS2210(dm);
  CriarCampoExecutouUtilitarioJornada(dm);
  AtualizarInicioLeiauteSimplificado(dm);
  MarcarJornadasDescritas(dm);
  AdiarVigenciaMotivos(dm);
  ReabrirNaturezasRubrica(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.4.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Both refusals stand before the first sequence, so a database that is turned away hasn't been
  // changed and can be converted again once the customer has corrected the data. A new check that
  // can refuse belongs here too, not inside a step.
  if (const std::string parada = ProcedimentoDoClienteNoCodigo79(); !parada.empty()) throw Exception(parada);
  RecusarVigenciasMotivosQueAComparacaoNaoLe(dm);
  ExecutarSequenciadores(dm, {ConverterFiscal, ConverterSistema, ConverterFolha});
}
