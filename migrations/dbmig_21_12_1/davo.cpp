/*
 * Creates a pair of JYX tables for each group, adds a column to JOBCONFIGSERVICO, and creates and
 * fills the table of socket errors. The public steps reconnect before they change the schema,
 * except the one that inserts the errors, which leaves all its work to TnDavoErroSoqueteConversao.
 */
#include "host/socket_errors.h"
#include "passos.h"

namespace {

// The names come from the group: "001" gives ARQUIVOJYXGRUPO001 with FKARQUIVOJYXGRUPO001ESTAB,
// and ARQUIVOJYXREGISTROSGRUPO001 with FKARQUIVOJYXREGGRUPO001, where REGISTROS is shortened to
// REG.
void CriarTabelasDoGrupoJYX(TnDMConvBase& dm, const std::string& grupo) {
  const std::string arquivos = "ARQUIVOJYXGRUPO" + grupo;
  const std::string chaveArquivos = "FK" + arquivos + "ESTAB";
  const std::string registros = "ARQUIVOJYXREGISTROSGRUPO" + grupo;
  const std::string chaveRegistros = "FKARQUIVOJYXREGGRUPO" + grupo;

  dm.IncProgresso(Format("Criando tabela %s...", arquivos));
  CriarTabela(dm, arquivos, "CODIGOEMPRESA, CODIGOESTAB, IDJYX, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"IDJYX", Smallint, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"DATA", Date, NotNull},
                  {"USUARIO", Smallint, NotNull},
                  {"ARQUIVO", Blob, NotNull},
              });
  dm.IncProgresso(Format("Criando chave estrangeira %s na Tabela %s...", chaveArquivos, arquivos));
  CriarChaveEstrangeira(dm, arquivos, chaveArquivos, "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");

  dm.IncProgresso(Format("Criando tabela %s...", registros));
  // The key is that of the files table plus LINHA, so one file can have many lines.
  CriarTabela(dm, registros, "CODIGOEMPRESA, CODIGOESTAB, IDJYX, SEQ, LINHA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"IDJYX", Smallint, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"LINHA", Smallint, NotNull},
                  {"VERSAO", Smallint, NotNull},
                  {"RETORNO", Varchar(300), NotNull},
              });
  dm.IncProgresso(Format("Criando chave estrangeira %s na Tabela %s...", chaveRegistros, registros));
  // The four columns are the whole primary key of the files table, which therefore has to exist by
  // now; a line cannot be stored without its file.
  CriarChaveEstrangeira(dm, registros, chaveRegistros, "CODIGOEMPRESA, CODIGOESTAB, IDJYX, SEQ", arquivos);
}

}  // namespace

void CriarTabelasArquivosJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // Kept as text because the names need the leading zeros: the number 1 would not give "001".
  for (const char* grupo : {"001", "100", "200", "201", "202", "203", "210", "300", "301"}) {
    CriarTabelasDoGrupoJYX(dm, grupo);
  }
}

void CriarCampoRecuperarExecucao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo RECUPERAREXECUCAO na Tabela JOBCONFIGSERVICO");
  // The fill touches only rows where the column is null, so a value already there stays.
  dm.CriarCampo(
      "JOBCONFIGSERVICO", "RECUPERAREXECUCAO", Char(1),
      {.position = 12, .fill = "update JOBCONFIGSERVICO set RECUPERAREXECUCAO = '0' where RECUPERAREXECUCAO is null"});
}

void CriarTabelaErrosSoquete(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela DAVOERROSOQUETE");
  CriarTabela(dm, "DAVOERROSOQUETE", "CODIGOERRO",
              {
                  {"CODIGOERRO", Integer, NotNull},
                  {"NOMEERRO", Varchar(40), NotNull},
                  {"DESCRICAO", Varchar(1000), NotNull},
                  {"ORIENTACAO", Varchar(500)},
              });
}

// Needs the table from CriarTabelaErrosSoquete, so it comes after that step.
void InserirErrosSoquete(TnDMConvBase& dm) { TnDavoErroSoqueteConversao(dm).ExecutarConversao(); }
