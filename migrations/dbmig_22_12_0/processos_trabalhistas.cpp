/*
 * Replaces the tables of labour lawsuits with a new layout, and adds the field FRMTRIBUT to three
 * existing tables. The old tables are dropped first, then the lawsuit is created, then its
 * contracts, and then what hangs on a contract. Dependents hang directly on the lawsuit. The key
 * columns come from shared helpers and grow level by level, so that a child's key begins with its
 * parent's and the foreign keys match in type and order. Deletion cascades down the same path.
 */
#include "passos.h"

namespace {

// The key of a lawsuit: company, number of the suit and worker. Two workers in one suit are two
// rows. The tables created here all begin with these columns, so a type changed here changes on
// both sides of the foreign keys. CPFTRAB has room for the 11 digits of a CPF and its 3
// punctuation marks.
std::vector<Coluna> ChaveDoProcesso() {
  return {
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"NRPROCTRAB", Varchar(20), NotNull},
      {"CPFTRAB", Varchar(14), NotNull},
  };
}

// Adds the contract's number to the lawsuit's key, at the end, so that the first three columns can
// still serve as the reference to the lawsuit. A worker with two contracts in one suit has two
// values of SEQUENCIA under the same three columns.
std::vector<Coluna> ChaveDoContrato() {
  return ChaveDoProcesso() + std::vector<Coluna>{{"SEQUENCIA", Integer, NotNull}};
}

// One list for two uses: CriarTabelaProcessoTrabalhista creates the table from it, and
// ExcluirTabelasProcessoTrabalhista checks the existing table against it. They must not drift
// apart, or the check would no longer recognise the table that the creation leaves, and a repeated
// run could drop tables already filled.
std::vector<Coluna> ColunasProcessoTrabalhista() {
  return ChaveDoProcesso() + std::vector<Coluna>{
                                 {"NOMETRAB", Varchar(70)},
                                 {"DTNASCTO", Date},
                                 {"ORIGEMPROCTRAB", Smallint, NotNull},
                                 {"OBSPROCTRAB", Varchar(999)},
                                 {"DTSENT", Date, NotNull},
                                 {"UFVARA", Char(2), NotNull},
                                 {"CODMUNIC", Smallint, NotNull},
                                 {"IDVARA", Varchar(4), NotNull},
                                 {"TPCCP", Smallint},
                                 {"DTCCP", Date},
                                 {"CNPJCCP", Varchar(18)},
                                 {"RESPINDIRETA", Char(1)},
                                 {"TPINSC", Smallint},
                                 {"NRINSC", Varchar(18)},
                             };
}

}  // namespace

// The same field goes to three tables, each with its own position among the columns: 93, 152 and
// 69. It isn't declared NotNull, so rows already in the tables need no value for it.
void CriarCamposFormaTributacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo FRMTRIBUT na tabela FUNCCONTRATO...");
  dm.CriarCampo("FUNCCONTRATO", "FRMTRIBUT", Smallint, {.position = 93});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo FRMTRIBUT na tabela DADOSNAOOBRIGATORIOSADMISSAO...");
  dm.CriarCampo("DADOSNAOOBRIGATORIOSADMISSAO", "FRMTRIBUT", Smallint, {.position = 152});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo FRMTRIBUT na tabela TERCEIRO...");
  dm.CriarCampo("TERCEIRO", "FRMTRIBUT", Smallint, {.position = 69});
}

// No release made these tables, so few databases have them. Each goes before the table that it refers to.
void ExcluirTabelasProcessoTrabalhista(TnDMConvBase& dm) {
  // The order serves the foreign keys: the tables that depend on a contract come before
  // PROCTRABINFOCONTRATO, and ESOCIALPROCTRAB closes the list. The first three names are dropped
  // without a successor in this file. A table added here must go ahead of the one it refers to.
  constexpr std::array tabelas{
      "ESOCIALBASESPROCTRAB", "BASESPROCTRABMUDANCACATEG", "BASESPROCTRABMODFGTS", "PROCTRABDEPENDENTES",
      "PROCTRABBASESCALCULO", "PROCTRABUNICCONTR",         "PROCTRABMUDCATEG",     "PROCTRABOBSERVACOES",
      "PROCTRABFUNCSALARIO",  "PROCTRABINFOCONTRATO",      "ESOCIALPROCTRAB"};

  // The lawsuit is dropped last and made first: once it is new, an earlier run has dropped them all, and the new
  // tables may hold rows already.
  dm.Reconectar(10, false);
  // This must come before the loop. If a run stops halfway, ESOCIALPROCTRAB still has the old
  // layout, so the next run goes through the whole list again; if it stops after the new lawsuit
  // table is made, the next run leaves here and drops nothing.
  if (TabelaRecriada(dm, "ESOCIALPROCTRAB", ColunasProcessoTrabalhista())) return;
  for (const char* tabela : tabelas) {
    dm.IncProgresso(Format("Excluir tabela %s...", tabela));
    // The notice goes before the drop, while the table that it speaks of still exists.
    AvisarExclusao(dm, tabela, "os processos trabalhistas do eSocial passam a ter um novo leiaute");
    dm.DeletarTabela(tabela);
  }
}

// The root of the group: contracts and dependents refer to it, so it has to exist before their
// foreign keys are created.
void CriarTabelaProcessoTrabalhista(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALPROCTRAB...");
  // The key is named in the order in which ChaveDoProcesso lists its columns, and the foreign keys
  // of the children name it in that order too.
  CriarTabela(dm, "ESOCIALPROCTRAB", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB", ColunasProcessoTrabalhista());
}

// A row is one contract within a lawsuit. Columns marked NotNull must be given in any insert,
// among them the period, COMPINI and COMPFIM, and the amounts from VRREMUN to VRINDEN; the data of
// the contract itself, such as MATRICULA or DTADM, may stay null.
void CriarTabelaContratoProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PROCTRABINFOCONTRATO...");
  CriarTabela(dm, "PROCTRABINFOCONTRATO", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA",
              ChaveDoContrato() + std::vector<Coluna>{
                                      {"TPCONTR", Smallint, NotNull},
                                      {"INDCONTR", Char(1), NotNull},
                                      {"DTADMORIG", Date},
                                      {"INDREINT", Char(1)},
                                      {"INDCATEG", Char(1), NotNull},
                                      {"INDNATATIV", Char(1), NotNull},
                                      {"INDMOTDESLIG", Char(1), NotNull},
                                      {"INDUNIC", Char(1), NotNull},
                                      {"MATRICULA", Varchar(30)},
                                      {"CODCATEG", Smallint},
                                      {"DTINICIO", Date},
                                      {"CODIGOCARGO", Integer},
                                      {"NATATIVIDADE", Smallint},
                                      {"TPREGTRAB", Smallint},
                                      {"TPREGPREV", Smallint},
                                      {"DTADM", Date},
                                      {"TMPPARC", Smallint},
                                      {"TPCONT", Smallint},
                                      {"DTTERM", Date},
                                      {"CLAUASSEC", Char(1)},
                                      {"OBJDET", Varchar(100)},
                                      {"TPINSCSUCEDIDO", Smallint},
                                      {"NRINSCSUCEDIDO", Varchar(18)},
                                      {"MATRICANT", Varchar(30)},
                                      {"DTTRANSF", Date},
                                      {"DTDESLIG", Date},
                                      {"CODIGOCAUSA", Smallint},
                                      {"MTVDESLIGTSV", Varchar(2)},
                                      {"DTPROJFIMAPI", Date},
                                      {"COMPINI", Date, NotNull},
                                      {"COMPFIM", Date, NotNull},
                                      {"REPERCPROC", Smallint, NotNull},
                                      {"VRREMUN", Numeric(14, 2), NotNull},
                                      {"VRAPI", Numeric(14, 2), NotNull},
                                      {"VR13API", Numeric(14, 2), NotNull},
                                      {"VRINDEN", Numeric(14, 2), NotNull},
                                      {"VRBASEINDENFGTS", Numeric(14, 2)},
                                      {"PAGDIRETORESC", Char(1)},
                                      {"ESTAB", Smallint, NotNull},
                                      {"CODIGOFUNCCONTR", Integer},
                                  });
  dm.IncProgresso("Criando chave estrangeira FKPROCTRABINFOCONTRATO...");
  // Three of the four key columns point to the lawsuit; SEQUENCIA is the contract's own. With the
  // cascade, deleting a lawsuit deletes its contracts, and through their children's keys the
  // salaries, notes, category changes, unified contracts and bases as well.
  CriarChaveEstrangeira(dm, "PROCTRABINFOCONTRATO", "FKPROCTRABINFOCONTRATO", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB",
                        "ESOCIALPROCTRAB", {.onDelete = Cascade});
}

// DTREMUN completes the key, so a contract has at most one salary for a given date; a second one
// for the same day violates the key.
void CriarTabelaSalariosProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PROCTRABFUNCSALARIO...");
  CriarTabela(dm, "PROCTRABFUNCSALARIO", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA, DTREMUN",
              ChaveDoContrato() + std::vector<Coluna>{
                                      {"DTREMUN", Date, NotNull},
                                      {"VRSALFIX", Numeric(14, 2), NotNull},
                                      {"UNDSALFIXO", Smallint},
                                      {"DSCSALVAR", Varchar(100)},
                                  });
  dm.IncProgresso("Criando chave estrangeira FKPROCTRABFUNCSALARIO...");
  // The reference leaves out DTREMUN and names the contract's whole key, as a foreign key must
  // point to columns that are unique in the parent.
  CriarChaveEstrangeira(dm, "PROCTRABFUNCSALARIO", "FKPROCTRABFUNCSALARIO",
                        "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA", "PROCTRABINFOCONTRATO", {.onDelete = Cascade});
}

// SEQOBSERVACAO numbers the notes of a contract, which may thus have several, of up to 100
// characters each.
void CriarTabelaObservacoesProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PROCTRABOBSERVACOES...");
  CriarTabela(dm, "PROCTRABOBSERVACOES", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA, SEQOBSERVACAO",
              ChaveDoContrato() + std::vector<Coluna>{
                                      {"SEQOBSERVACAO", Integer, NotNull},
                                      {"OBSERVACAO", Varchar(100)},
                                  });
  dm.IncProgresso("Criando chave estrangeira FKPROCTRABOBSERVACOES...");
  CriarChaveEstrangeira(dm, "PROCTRABOBSERVACOES", "FKPROCTRABOBSERVACOES",
                        "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA", "PROCTRABINFOCONTRATO", {.onDelete = Cascade});
}

// The key uses a number and not the date of the change, so DTMUDCATEGATIV may be null, or the same
// in two rows of a contract.
void CriarTabelaMudancasCategoriaProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PROCTRABMUDCATEG...");
  CriarTabela(dm, "PROCTRABMUDCATEG", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA, SEQMUDCATEG",
              ChaveDoContrato() + std::vector<Coluna>{
                                      {"SEQMUDCATEG", Integer, NotNull},
                                      {"CODCATEG", Smallint},
                                      {"NATATIVIDADE", Smallint},
                                      {"DTMUDCATEGATIV", Date},
                                  });
  dm.IncProgresso("Criando chave estrangeira FKPROCTRABMUDCATEG...");
  CriarChaveEstrangeira(dm, "PROCTRABMUDCATEG", "FKPROCTRABMUDCATEG", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA",
                        "PROCTRABINFOCONTRATO", {.onDelete = Cascade});
}

// The three columns that describe the unified contract may all be null, so none could be part of
// the key; SEQUNICCONTR tells the rows apart.
void CriarTabelaContratosUnificadosProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PROCTRABUNICCONTR...");
  CriarTabela(dm, "PROCTRABUNICCONTR", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA, SEQUNICCONTR",
              ChaveDoContrato() + std::vector<Coluna>{
                                      {"SEQUNICCONTR", Integer, NotNull},
                                      {"MATUNIC", Varchar(30)},
                                      {"CODCATEGUNIC", Smallint},
                                      {"DTINICIOTSVE", Date},
                                  });
  dm.IncProgresso("Criando chave estrangeira FKPROCTRABUNICCONTR...");
  CriarChaveEstrangeira(dm, "PROCTRABUNICCONTR", "FKPROCTRABUNICCONTR", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA",
                        "PROCTRABINFOCONTRATO", {.onDelete = Cascade});
}

// One row for each contract and COMPET. The column is a full date, and the key compares the day
// too: 1 January and 15 January count as two rows. Whoever writes here must settle on one day of
// the month for the key to keep a month from being repeated.
void CriarTabelaBasesCalculoProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PROCTRABBASESCALCULO...");
  CriarTabela(dm, "PROCTRABBASESCALCULO", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA, COMPET",
              ChaveDoContrato() + std::vector<Coluna>{
                                      {"COMPET", Date, NotNull},
                                      {"BASECPMENSAL", Numeric(14, 2)},
                                      {"BASECPDECIMO", Numeric(14, 2)},
                                      {"BASEFGTSMENSAL", Numeric(14, 2)},
                                      {"BASEFGTSDECIMO", Numeric(14, 2)},
                                      {"AGENTENOCIVO", Varchar(2)},
                                      {"BCFGTSGUIA", Numeric(14, 2)},
                                      {"BCFGTSGUIADECIMO", Numeric(14, 2)},
                                      {"PAGDIRETO", Char(1)},
                                      {"CODCATEG", Smallint},
                                      {"VRBCPREV", Numeric(14, 2)},
                                  });
  dm.IncProgresso("Criando chave estrangeira FKPROCTRABBASESCALCULO...");
  CriarChaveEstrangeira(dm, "PROCTRABBASESCALCULO", "FKPROCTRABBASESCALCULO",
                        "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA", "PROCTRABINFOCONTRATO", {.onDelete = Cascade});
}

// Starts from ChaveDoProcesso and not from the contract's key: a worker's dependents are recorded
// once for the lawsuit, however many contracts it has.
void CriarTabelaDependentesProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PROCTRABDEPENDENTES...");
  CriarTabela(dm, "PROCTRABDEPENDENTES", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, CODIGODEPEND",
              ChaveDoProcesso() + std::vector<Coluna>{
                                      {"CODIGODEPEND", Integer, NotNull},
                                      {"NOMEDEPEND", Varchar(70), NotNull},
                                      {"CPFDEPEND", Varchar(14)},
                                      {"PARENTESCO", Varchar(2)},
                                      {"DESCDEPEND", Varchar(30)},
                                  });
  dm.IncProgresso("Criando chave estrangeira FKPROCTRABDEPENDENTES...");
  // Since the parent is the lawsuit, deleting a contract leaves the dependents in place; they go
  // when the lawsuit goes.
  CriarChaveEstrangeira(dm, "PROCTRABDEPENDENTES", "FKPROCTRABDEPENDENTES", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB",
                        "ESOCIALPROCTRAB", {.onDelete = Cascade});
}
