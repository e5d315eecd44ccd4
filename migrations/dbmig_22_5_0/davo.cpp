/*
 * Creates DAVOESTABEXCECAO with four foreign keys, and the pair DAVOMAESTRO and DAVOMAESTRODET
 * joined by one. Each table is made before its constraints, and in the pair the parent comes
 * before the child that refers to it. Rows of the first table vanish with any of their parents,
 * while the pair refuses to lose a parent that is still in use.
 */
#include "passos.h"

void CriarTabelaDAVOESTABEXCECAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela DAVOESTABEXCECAO...");
  // SEQUENCIAPESQUISA is required but stays out of the key, so an establishment has at most one
  // row per CODIGOPESQUISA, whatever its sequence.
  CriarTabela(dm, "DAVOESTABEXCECAO", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPESQUISA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOPESQUISA", Integer, NotNull},
                  {"SEQUENCIAPESQUISA", Integer, NotNull},
                  {"CODIGOESTABINDICADO", Smallint, NotNull},
              });
  dm.IncProgresso("Criando FK FKDAVOESTABEXCECAOEMPRESA...");
  CriarChaveEstrangeira(dm, "DAVOESTABEXCECAO", "FKDAVOESTABEXCECAOEMPRESA", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade});
  dm.IncProgresso("Criando FK FKDAVOESTABEXCECAOESTAB...");
  CriarChaveEstrangeira(dm, "DAVOESTABEXCECAO", "FKDAVOESTABEXCECAOESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB",
                        {.onDelete = Cascade});
  dm.IncProgresso("Criando FK FKDAVOESTABEXCECAOESTABIND...");
  // The column has another name in ESTAB, so both column lists are spelled out. CODIGOEMPRESA is
  // shared, which keeps the indicated establishment in the same company as the row.
  dm.CriarCONSTRAINTS("DAVOESTABEXCECAO", "FKDAVOESTABEXCECAOESTABIND", "CODIGOEMPRESA, CODIGOESTABINDICADO", "ESTAB",
                      "CODIGOEMPRESA, CODIGOESTAB", {.onDelete = Cascade});
  dm.IncProgresso("Criando FK FKDAVOESTABEXCECAOPESQUISA...");
  CriarChaveEstrangeira(dm, "DAVOESTABEXCECAO", "FKDAVOESTABEXCECAOPESQUISA", "CODIGOPESQUISA, SEQUENCIAPESQUISA",
                        "VORKATIVIDADEPESQUISADAVO", {.onDelete = Cascade});
}

void CriarTabelasDAVOMAESTRO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela DAVOMAESTRO...");
  CriarTabela(dm, "DAVOMAESTRO", "CODIGOROTINA",
              {
                  {"CODIGOROTINA", Integer, NotNull},
                  {"CLASSE", Varchar(100), NotNull},
              });
  dm.IncProgresso("Criando tabela DAVOMAESTRODET...");
  CriarTabela(dm, "DAVOMAESTRODET", "CODIGOROTINA, SEQ",
              {
                  {"CODIGOROTINA", Integer, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"PERIODICIDADEDIA", Varchar(50), NotNull},
                  {"QUANTIDADE", Integer, NotNull},
                  {"UNIDADE", Smallint, NotNull},
                  {"HORAINICIO", Integer, NotNull},
                  {"HORAFIM", Integer, NotNull},
                  {"HASH", Numeric(10), NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKDAVOMAESTRODET...");
  // With Restrict the database refuses to delete or renumber a routine that still has rows here,
  // so the details must be removed first.
  CriarChaveEstrangeira(dm, "DAVOMAESTRODET", "FKDAVOMAESTRODET", "CODIGOROTINA", "DAVOMAESTRO",
                        {.onDelete = Restrict, .onUpdate = Restrict});
}
