// The working tables of the eSocial XML import. What they hold is read again from the files.

#include "passos.h"

// Rebuilds four import tables by dropping and creating them, and adds fields to a fifth that keeps
// its rows. Each rebuild hands one column list both to TabelaRecriada, which decides whether the
// old table is dropped, and to CriarTabela, so the check and the new table cannot drift apart.
// When the check returns true the drop is skipped, while the calls that create the table and its
// foreign key run on either path. Dropped rows are not copied anywhere. Every rebuilt table refers
// to EMPRESA with a cascade, so deleting a company removes its imported rows too.
void RecriarTabelaAfastamentosImportados(TnDMConvBase& dm) {
  const std::vector<Coluna> colunas{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"IDEVENTO", Varchar(36), NotNull},
      {"CPFTRAB", Varchar(14)},
      {"MATRICULA", Varchar(30)},
      {"CODCATEG", Smallint},
      {"DTINIAFAST", Date},
      {"CODMOTAFAST", Varchar(2)},
      {"INFOMESMOMTV", Varchar(1)},
      {"PERAQUISDTINICIO", Date},
      {"PERAQUISDTFIM", Date},
      {"DTTERMAFAST", Date},
      {"RECIBO", Varchar(36)},
      {"ESOCIALVERSAO", Smallint},
      {"EVENTO", Varchar(30)},
      {"STATUSAFASTAMENTO", Smallint},
      {"STATUSFERIAS", Smallint},
      {"TPACIDTRANSITO", Char(1)},
  };

  dm.Reconectar(10, false);
  if (!TabelaRecriada(dm, "IMPXMLAFASTAMENTORELAC", colunas)) {
    dm.IncProgresso("Excluir tabela IMPXMLAFASTAMENTORELAC...");
    AvisarExclusao(dm, "IMPXMLAFASTAMENTORELAC", "a importação de XML do eSocial os lê de novo dos arquivos");
    dm.DeletarTabela("IMPXMLAFASTAMENTORELAC");
  }
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela IMPXMLAFASTAMENTORELAC...");
  CriarTabela(dm, "IMPXMLAFASTAMENTORELAC", "CODIGOEMPRESA, IDEVENTO", colunas);
  dm.IncProgresso("Criando FK FKIMPXMLAFASTAMENTOEMPRESA na Tabela IMPXMLAFASTAMENTORELAC...");
  CriarChaveEstrangeira(dm, "IMPXMLAFASTAMENTORELAC", "FKIMPXMLAFASTAMENTOEMPRESA", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade});
}

// The key allows one row per worker and date within a company, so two changes for the same CPFTRAB
// on the same day cannot be stored as separate rows.
void RecriarTabelaAlteracoesCadastrais(TnDMConvBase& dm) {
  // Only the three key columns are NotNull. The rest may stay empty, so a change that brings just
  // a new address, for example, can be stored without the other data.
  const std::vector<Coluna> colunas{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CPFTRAB", Varchar(14), NotNull},
      {"DTALTERACAO", Date, NotNull},
      {"NMTRAB", Varchar(70)},
      {"SEXO", Char(1)},
      {"RACACOR", Smallint},
      {"ESTCIV", Smallint},
      {"GRAUINSTR", Char(2)},
      {"DSCLOGRAD", Varchar(100)},
      {"NRLOGRAD", Char(10)},
      {"BAIRRO", Varchar(90)},
      {"CEP", Varchar(8)},
      {"CODMUNIC", Integer},
      {"UF", Char(2)},
      {"DEFFISICA", Char(1)},
      {"DEFVISUAL", Char(1)},
      {"DEFAUDITIVA", Char(1)},
      {"DEFMENTAL", Char(1)},
      {"DEFINTELECTUAL", Char(1)},
      {"REABREADAP", Char(1)},
      {"INFOCOTA", Char(1)},
      {"RECIBO", Varchar(36)},
      {"ESOCIALVERSAO", Smallint},
      {"STATUSFUNCPESSOA", Smallint},
      {"NMSOC", Varchar(70)},
      {"TPLOGRAD", Varchar(4)},
      {"FONEPRINC", Varchar(12)},
      {"EMAILPRINC", Varchar(100)},
  };

  dm.Reconectar(10, false);
  // A true result leaves the table and its rows alone, so running the step again does not throw
  // away what was imported in the meantime.
  if (!TabelaRecriada(dm, "IMPXMLALTCADASTRAL", colunas)) {
    dm.IncProgresso("Excluir tabela IMPXMLALTCADASTRAL...");
    // The notice comes before the drop, while the table still exists, and its last argument gives
    // the reason why losing the rows is acceptable.
    AvisarExclusao(dm, "IMPXMLALTCADASTRAL", "a importação de XML do eSocial os lê de novo dos arquivos");
    dm.DeletarTabela("IMPXMLALTCADASTRAL");
  }
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela IMPXMLALTCADASTRAL...");
  CriarTabela(dm, "IMPXMLALTCADASTRAL", "CODIGOEMPRESA, CPFTRAB, DTALTERACAO", colunas);
  dm.IncProgresso("Criando FK FKIMPXMLALTCADASTRALEMPRESA na Tabela IMPXMLALTCADASTRAL...");
  // Without the cascade, rows left here would stand in the way of deleting their company. The
  // table has to exist before the key can be added.
  CriarChaveEstrangeira(dm, "IMPXMLALTCADASTRAL", "FKIMPXMLALTCADASTRALEMPRESA", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade});
}

// The first three key columns repeat the key of IMPXMLALTCADASTRAL, which is how a dependant is
// matched to the worker's change. No foreign key ties the two tables, so removing a change there
// does not remove its dependants here.
void RecriarTabelaAlteracoesDependentes(TnDMConvBase& dm) {
  const std::vector<Coluna> colunas{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CPFTRAB", Varchar(14), NotNull},
      {"DTALTERACAO", Date, NotNull},
      {"TPDEP", Char(2), NotNull},
      {"NMDEP", Varchar(70), NotNull},
      {"DTNASCTO", Date, NotNull},
      {"CPFDEP", Varchar(14)},
      {"DEPIRRF", Char(1)},
      {"DEPSF", Char(1)},
      {"INCTRAB", Char(1)},
      {"STATUSDEPENDENTE", Smallint},
      {"SEXODEP", Char(1)},
  };

  dm.Reconectar(10, false);
  if (!TabelaRecriada(dm, "IMPXMLALTCADASTRALDEP", colunas)) {
    dm.IncProgresso("Excluir tabela IMPXMLALTCADASTRALDEP...");
    AvisarExclusao(dm, "IMPXMLALTCADASTRALDEP", "a importação de XML do eSocial os lê de novo dos arquivos");
    dm.DeletarTabela("IMPXMLALTCADASTRALDEP");
  }
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela IMPXMLALTCADASTRALDEP...");
  // CPFDEP may be null and so cannot identify a dependant. Type, name and birth date do so
  // instead, which keeps two children without a CPF apart under the same worker and date.
  CriarTabela(dm, "IMPXMLALTCADASTRALDEP", "CODIGOEMPRESA, CPFTRAB, DTALTERACAO, TPDEP, NMDEP, DTNASCTO", colunas);
  dm.IncProgresso("Criando FK FKIMPXMLALTCADDEPEMPRESA na Tabela IMPXMLALTCADASTRALDEP...");
  CriarChaveEstrangeira(dm, "IMPXMLALTCADASTRALDEP", "FKIMPXMLALTCADDEPEMPRESA", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade});
}

// Holds one row per company and CODMOTAFAST, a column with the same type as in
// IMPXMLAFASTAMENTORELAC. There it may be null, but here it is part of the key and must have a
// value.
void RecriarTabelaSituacoesImportadas(TnDMConvBase& dm) {
  const std::vector<Coluna> colunas{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"CODMOTAFAST", Varchar(2), NotNull},
      {"CODSITUACAO", Smallint},
      {"TIPORELACIONAMENTO", Smallint},
  };

  dm.Reconectar(10, false);
  if (!TabelaRecriada(dm, "IMPXMLSITUACAORELAC", colunas)) {
    dm.IncProgresso("Excluir tabela IMPXMLSITUACAORELAC...");
    AvisarExclusao(dm, "IMPXMLSITUACAORELAC", "a importação de XML do eSocial os lê de novo dos arquivos");
    dm.DeletarTabela("IMPXMLSITUACAORELAC");
  }
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela IMPXMLSITUACAORELAC...");
  CriarTabela(dm, "IMPXMLSITUACAORELAC", "CODIGOEMPRESA, CODMOTAFAST", colunas);
  dm.IncProgresso("Criando FK FKIMPXMLSITUACAORELACEMPRESA na Tabela IMPXMLSITUACAORELAC...");
  CriarChaveEstrangeira(dm, "IMPXMLSITUACAORELAC", "FKIMPXMLSITUACAORELACEMPRESA", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade});
}

// Extends the table in place, with no drop and no notice. The calls follow the alphabetical order
// of the field names, not the order of the columns: the positions asked for run from 33 for
// IDEVENTO to 40 for DESCANOADMISSAO, each used once, so a new field needs a position that does
// not clash with them.
void CriarCamposHistoricoImportado(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DESCANOADMISSAO na tabela IMPXMLHISTORICOCONTR...");
  dm.CriarCampo("IMPXMLHISTORICOCONTR", "DESCANOADMISSAO", Char(1), {.position = 40});
  dm.IncProgresso("Criando campo DESCCONTRIBSIND na tabela IMPXMLHISTORICOCONTR...");
  dm.CriarCampo("IMPXMLHISTORICOCONTR", "DESCCONTRIBSIND", Char(1), {.position = 39});
  dm.IncProgresso("Criando campo DESCCUSTCONFED na tabela IMPXMLHISTORICOCONTR...");
  dm.CriarCampo("IMPXMLHISTORICOCONTR", "DESCCUSTCONFED", Char(1), {.position = 36});
  dm.IncProgresso("Criando campo DESCMENSSIND na tabela IMPXMLHISTORICOCONTR...");
  dm.CriarCampo("IMPXMLHISTORICOCONTR", "DESCMENSSIND", Char(1), {.position = 35});
  dm.IncProgresso("Criando campo DESCONTAREVSAL na tabela IMPXMLHISTORICOCONTR...");
  dm.CriarCampo("IMPXMLHISTORICOCONTR", "DESCONTAREVSAL", Char(1), {.position = 38});
  dm.IncProgresso("Criando campo DESCTAXAASSIST na tabela IMPXMLHISTORICOCONTR...");
  dm.CriarCampo("IMPXMLHISTORICOCONTR", "DESCTAXAASSIST", Char(1), {.position = 37});
  dm.IncProgresso("Criando campo IDEVENTO na tabela IMPXMLHISTORICOCONTR...");
  dm.CriarCampo("IMPXMLHISTORICOCONTR", "IDEVENTO", Varchar(36), {.position = 33});
  dm.IncProgresso("Criando campo SINDICALIZADO na tabela IMPXMLHISTORICOCONTR...");
  dm.CriarCampo("IMPXMLHISTORICOCONTR", "SINDICALIZADO", Char(1), {.position = 34});
}
