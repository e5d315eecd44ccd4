// Release 21.6.0: the SPED records C180 to C186, exceptions to the tax grid, the payroll's indirect-cost layouts, and a
// new key for the S-2206 data.

#include "frame/jobs.h"
#include "passos.h"

namespace {

void ConverterJobs(TnDMConvBase& dm) { DefinirModoXMLDosJobsAtivos(dm, TnNaoSim::Nao); }

void ConverterFiscal(TnDMConvBase& dm) {
  CriarTabelaParametrosImportacaoJYX(dm);
  CriarTabelaCaracteristicasPorEstado(dm);
  CriarTabelasValoresConvertidosSPED(dm);
  CriarTabelaExcecoesGradeTributaria(dm);
  RemoverChavesCaracteristicas(dm);
  CriarTabelaRelacaoGrupoProduto(dm);
  CriarCampoRegraExcecao(dm);
}

void ConverterCustosIndiretos(TnDMConvBase& dm) {
  CriarTabelaLayoutsCusto(dm);
  CriarTabelasGruposTipoContrato(dm);
  CriarTabelaEPI(dm);
  CriarTabelaNiveisGrupo(dm);
  CriarTabelasConfiguracaoLayoutCusto(dm);
  TrocarNiveisPorGrupos(dm);
}

void ConverterESocial(TnDMConvBase& dm) {
  CriarCampoEstabAcidente(dm);
  RefazerChaveDadosS2206(dm);
  RecriarVisaoFuncionario(dm);
}

void ConverterPreAdmissao(TnDMConvBase& dm) { CriarCampoTermoConsentimento(dm); }

void CriarCampoAceiteTermo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando tabela USUARIO..");
  dm.CriarCampo("USUARIO", "ACEITETERMO", Char(1),
                {.notNull = true, .fill = "update USUARIO set ACEITETERMO = '0' where ACEITETERMO is null"});
}

void ConverterUsuarios(TnDMConvBase& dm) { CriarCampoAceiteTermo(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.5.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Nothing before the contract changes' new key writes them: a change without a start stops the release before
  // anything is written.
  RecusarAlteracoesSemData();
  ExecutarSequenciadores(dm, {ConverterJobs, ConverterFiscal, ConverterCustosIndiretos, ConverterESocial,
                              ConverterPreAdmissao, ConverterUsuarios});
}
