/*
 * Creates the two tables of group 100 and removes the older tables kept per group. The new tables
 * form a chain from establishment to file to record, joined by cascading foreign keys. The removal
 * runs the same routine over two families of tables for nine groups, eighteen tables in all.
 */
#include "passos.h"

void CriarTabelasJYXGrupo100(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // This table has to exist before the record table, whose foreign key refers to its whole
  // four-column primary key.
  CriarTabela(dm, "JYXARQUIVOGRUPO100", "CODIGOEMPRESA, CODIGOESTAB, IDJYX, SEQARQUIVO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"IDJYX", Integer, NotNull},
                  {"SEQARQUIVO", Integer, NotNull},
                  {"DATADOCUMENTO", Date, NotNull},
                  {"USUARIO", Smallint, NotNull},
                  {"STATUSARQUIVO", Varchar(2), NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKJYXARQUIVOGRUPO100 na tabela JYXARQUIVOGRUPO100...");
  CriarChaveEstrangeira(dm, "JYXARQUIVOGRUPO100", "FKJYXARQUIVOGRUPO100", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB",
                        {.onDelete = Cascade});

  dm.IncProgresso("Criando tabela JYXREGISTROGRUPO100...");
  // The key is that of the file plus LINHA, so line numbers may repeat from one file to another.
  // Deleting an establishment removes its files, and through them their records.
  CriarTabela(dm, "JYXREGISTROGRUPO100", "CODIGOEMPRESA, CODIGOESTAB, IDJYX, SEQARQUIVO, LINHA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"IDJYX", Integer, NotNull},
                  {"SEQARQUIVO", Integer, NotNull},
                  {"LINHA", Integer, NotNull},
                  {"CHAVELCTO", Integer},
                  {"DATAMODULE", Varchar(25)},
                  {"STATUSREGISTRO", Varchar(2)},
              });
  dm.IncProgresso("Criando chave estrangeira FKJYXREGISTROGRUPO100 na tabela JYXREGISTROGRUPO100...");
  CriarChaveEstrangeira(dm, "JYXREGISTROGRUPO100", "FKJYXREGISTROGRUPO100",
                        "CODIGOEMPRESA, CODIGOESTAB, IDJYX, SEQARQUIVO", "JYXARQUIVOGRUPO100", {.onDelete = Cascade});
}

void RemoverTabelasArquivosJYX(TnDMConvBase& dm) {
  // The groups are text, because 001 needs its leading zeros in the table names.
  constexpr std::array grupos{"001", "100", "200", "201", "202", "203", "210", "300", "301"};
  // Each format takes the group once: 001 gives ARQUIVOJYXREGISTROSGRUPO001 and
  // FKARQUIVOJYXREGGRUPO001. The key has its own format because its name does not follow from the
  // table's. The constraints of all groups go before the first table is dropped.
  const auto removerDeCadaGrupo = [&](std::string_view formatoTabela, std::string_view formatoChave) {
    for (const char* grupo : grupos) {
      const std::string tabela = Format(formatoTabela, grupo);
      const std::string chave = Format(formatoChave, grupo);
      dm.IncProgresso(Format("Removendo chave estrangeira %s na tabela %s...", chave, tabela));
      dm.DeletarCONSTRAINTS(tabela, chave);
    }
    for (const char* grupo : grupos) {
      const std::string tabela = Format(formatoTabela, grupo);
      dm.IncProgresso(Format("Removendo tabela %s...", tabela));
      // The notice comes before the drop, while the table is still there to be looked at.
      AvisarExclusao(dm, tabela, "os arquivos de integração passam a ser guardados em novas tabelas");
      dm.DeletarTabela(tabela);
    }
  };

  dm.Reconectar(10, false);
  removerDeCadaGrupo("ARQUIVOJYXREGISTROSGRUPO%s", "FKARQUIVOJYXREGGRUPO%s");
  removerDeCadaGrupo("ARQUIVOJYXGRUPO%s", "FKARQUIVOJYXGRUPO%sESTAB");
}
