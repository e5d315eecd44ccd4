/*
 * Creates the tables that tie records read from eSocial XML files to the payroll's own codes, and
 * rebuilds the table of imported contract history. The four relation tables follow one path: renew
 * the connection, report progress, then hand the key and the columns to CriarTabela. The history
 * table differs, since its old form may first have to be announced and dropped. The functions
 * share no state beyond the connection in dm, and no table here refers to another.
 */
#include "passos.h"

void CriarTabelaRubricasImportadas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela IMPXMLS1010RELAC...");
  // The key leaves out INIVALID although that column is required, so a company has one row per
  // CODRUBR: code "100" starting in January and again in June cannot be held as two rows.
  CriarTabela(dm, "IMPXMLS1010RELAC", "CODIGOEMPRESA, CODRUBR",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODRUBR", Varchar(30), NotNull},
                  {"INIVALID", Date, NotNull},
                  {"DSCRUBR", Varchar(100)},
                  {"NATRUBR", Smallint},
                  {"TPRUBR", Smallint},
                  {"CODINCCP", Varchar(2)},
                  {"CODINCIRRF", Varchar(4)},
                  {"CODINCFGTS", Varchar(2)},
                  {"CODINCSIND", Varchar(2)},
                  {"CODIGOEVENTO", Smallint},
                  {"VERSAOLEIAUTE", Smallint},
                  {"TIPORELACIONAMENTO", Smallint},
              });
}

void CriarTabelaCargosImportados(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela IMPXMLCARGORELAC...");
  // CODCARGOXML may be null and so cannot be part of the key; SEQ numbers the rows within a
  // company instead. As a Smallint it ends at 32767.
  CriarTabela(dm, "IMPXMLCARGORELAC", "CODIGOEMPRESA, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"CODCARGOXML", Varchar(50)},
                  {"NOMECARGO", Varchar(100)},
                  {"CODIGOCBO", Varchar(6)},
                  {"CODIGOCARGO", Integer},
                  {"TIPORELACIONAMENTO", Smallint},
              });
}

void CriarTabelaEscalasImportadas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela IMPXMLESCALARELAC...");
  // CODIGOESCALA is nullable, so a schedule read from the XML can be stored before it is related
  // to one of the payroll's.
  CriarTabela(dm, "IMPXMLESCALARELAC", "CODIGOEMPRESA, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"QTDHRSSEM", Numeric(14, 2)},
                  {"TPJORNADA", Smallint},
                  {"TMPPARC", Smallint},
                  {"DSCJORN", Varchar(999)},
                  {"DETALHEHORARIO", Varchar(999)},
                  {"CODIGOESCALA", Smallint},
                  {"TIPORELACIONAMENTO", Smallint},
              });
}

void CriarTabelaSindicatosImportados(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela IMPXMLSINDICATORELAC...");
  // Varchar(18) has room for a CNPJ with its punctuation: 14 digits plus two dots, a slash and a
  // hyphen.
  CriarTabela(dm, "IMPXMLSINDICATORELAC", "CODIGOEMPRESA, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"CNPJSINDCATEGPROF", Varchar(18)},
                  {"CODIGOSIND", Smallint},
                  {"TIPORELACIONAMENTO", Smallint},
              });
}

// A working table: what it holds is read again from the XML files.
void RecriarTabelaHistoricoImportado(TnDMConvBase& dm) {
  // One list serves both the comparison and the creation below, so the two cannot drift apart when
  // a column is added. SEQ is an Integer here, not the Smallint of the relation tables, and can
  // pass 32767 rows per company.
  const std::vector<Coluna> colunas{
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"SEQ", Integer, NotNull},
      {"CPFTRAB", Varchar(14)},
      {"MATRICULA", Varchar(30)},
      {"CODCATEG", Smallint},
      {"DTALTERACAO", Date},
      {"DTEF", Date},
      {"DSCALTERACAO", Varchar(150)},
      {"CNPJSINDCATEGPROF", Varchar(18)},
      {"CODCARGO", Varchar(30)},
      {"NMCARGO", Varchar(100)},
      {"CODCBO", Varchar(6)},
      {"CODFUNCAO", Varchar(30)},
      {"NMFUNCAO", Varchar(100)},
      {"CBOFUNCAO", Varchar(6)},
      {"VRSALFX", Numeric(14, 2)},
      {"UNDSALFIXO", Smallint},
      {"DSCSALVAR", Varchar(999)},
      {"TPINSC", Smallint},
      {"LOCALTRABALHO", Varchar(14)},
      {"QTDHRSSEM", Numeric(14, 2)},
      {"TPJORNADA", Smallint},
      {"TMPPARC", Smallint},
      {"DSCJORN", Varchar(999)},
      {"RECIBO", Varchar(36)},
      {"ESOCIALVERSAO", Smallint},
      {"EVENTO", Varchar(30)},
      {"STATUSFUNCARGO", Smallint},
      {"STATUSFUNCSALARIO", Smallint},
      {"STATUSFUNCSINDICATO", Smallint},
      {"STATUSFUNLOCAL", Smallint},
      {"STATUSFUNCESCALA", Smallint},
      {"TPREGJOR", Smallint},
  };

  dm.Reconectar(10, false);
  // The notice comes before the drop, while the table is still there to report on. When the answer
  // is true both are skipped, but the creation below is still called.
  if (!TabelaRecriada(dm, "IMPXMLHISTORICOCONTR", colunas)) {
    dm.IncProgresso("Excluir tabela IMPXMLHISTORICOCONTR...");
    AvisarExclusao(dm, "IMPXMLHISTORICOCONTR", "a importação de XML do eSocial os lê de novo dos arquivos");
    dm.DeletarTabela("IMPXMLHISTORICOCONTR");
  }
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela IMPXMLHISTORICOCONTR...");
  CriarTabela(dm, "IMPXMLHISTORICOCONTR", "CODIGOEMPRESA, SEQ", colunas);
}
