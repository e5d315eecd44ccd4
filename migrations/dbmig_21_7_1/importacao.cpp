/*
 * Registers a job and creates the tables of the import configurations. CENTRALCONFIGIMPORTACAO
 * holds one row per configuration, and the ESTAB, GERAL and NFE tables start their primary keys
 * with its code and refer to it. CriarTabelaConfigImportacao therefore has to run before the other
 * three, whose foreign keys need a table to point at. Each of those tables is created first and
 * linked afterwards through LigarAConfigImportacao.
 */
#include "frame/jobs.h"
#include "passos.h"

namespace {

// The column is fixed here, so `tabela` must already exist and have a
// CODIGOCENTRALCONFIGIMPORTACAO of the parent's type, Smallint.
void LigarAConfigImportacao(TnDMConvBase& dm, std::string_view tabela, std::string_view chave) {
  dm.IncProgresso(Format("Crianto FK %s...", chave));
  CriarChaveEstrangeira(dm, tabela, chave, "CODIGOCENTRALCONFIGIMPORTACAO", "CENTRALCONFIGIMPORTACAO");
}

}  // namespace

void RegistrarJobImpostosFederais(TnDMConvBase& dm) {
  RegistrarJob(dm, TnTipoJobsApuracaoImpostosFederaisHelperObjeto(1));
}

void CriarTabelaConfigImportacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Crianto tabela CENTRALCONFIGIMPORTACAO...");
  CriarTabela(dm, "CENTRALCONFIGIMPORTACAO", "CODIGOCENTRALCONFIGIMPORTACAO",
              {
                  {"CODIGOCENTRALCONFIGIMPORTACAO", Smallint, NotNull},
                  {"DESCRICAOCENTRALCFGIMPORTACAO", Varchar(100), NotNull},
              });
}

void CriarTabelaConfigImportacaoEstab(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Crianto tabela CENTRALCONFIGIMPORTACAOESTAB...");
  // The key takes in all three columns: a configuration can serve many establishments and an
  // establishment can be in several configurations, but each pairing is stored once. Configuration
  // 1 with company 2 and establishments 1 and 2 gives two rows; a second (1, 2, 1) is refused.
  CriarTabela(dm, "CENTRALCONFIGIMPORTACAOESTAB", "CODIGOCENTRALCONFIGIMPORTACAO, CODIGOEMPRESA, CODIGOESTAB",
              {
                  {"CODIGOCENTRALCONFIGIMPORTACAO", Smallint, NotNull},
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
              });
  LigarAConfigImportacao(dm, "CENTRALCONFIGIMPORTACAOESTAB", "FKCNTCFGIMPESTBCNTCFGIMP");
  dm.IncProgresso("Crianto FK FKCENTRALCFGIMPESTABESTAB...");
  // An establishment is referred to by company and number together, so both columns go into one
  // foreign key.
  CriarChaveEstrangeira(dm, "CENTRALCONFIGIMPORTACAOESTAB", "FKCENTRALCFGIMPESTABESTAB", "CODIGOEMPRESA, CODIGOESTAB",
                        "ESTAB");
}

void CriarTabelaConfigImportacaoGeral(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Crianto tabela CENTRALCONFIGIMPORTACAOGERAL...");
  // With the configuration's code alone as the key, a configuration has at most one row here.
  // Every column is NotNull and none is given a default, so an insert has to supply all five.
  CriarTabela(dm, "CENTRALCONFIGIMPORTACAOGERAL", "CODIGOCENTRALCONFIGIMPORTACAO",
              {
                  {"CODIGOCENTRALCONFIGIMPORTACAO", Smallint, NotNull},
                  {"ATUALIZARCADASTROCLIFOR", Char(1), NotNull},
                  {"IMPORTAROBSERVACOES", Char(1), NotNull},
                  {"IMPORTARPISCOFINS", Smallint, NotNull},
                  {"ATUALIZARCADASTROPRODUTOS", Smallint, NotNull},
              });
  LigarAConfigImportacao(dm, "CENTRALCONFIGIMPORTACAOGERAL", "FKCNTCFGIMPGRLBCNTCFGIMP");
}

void CriarTabelaConfigImportacaoNFe(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Crianto tabela CENTRALCONFIGIMPORTACAONFE...");
  CriarTabela(dm, "CENTRALCONFIGIMPORTACAONFE", "CODIGOCENTRALCONFIGIMPORTACAO",
              {
                  {"CODIGOCENTRALCONFIGIMPORTACAO", Smallint, NotNull},
                  {"IMPORTARDUPLICATAS", Char(1), NotNull},
                  {"IMPORTARIPICFOP", Smallint, NotNull},
                  {"IMPORTARSTCFOP", Smallint, NotNull},
              });
  LigarAConfigImportacao(dm, "CENTRALCONFIGIMPORTACAONFE", "FKCNTCFGIMPNFEBCNTCFGIMP");
}
