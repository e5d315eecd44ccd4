/*
 * Creates RELACPLANOECD, later widens its primary key with CODIGOPADRAO, and adds columns to the
 * cost-centre tables and CFOP. CriarTabelaRelacaoPlanoECD must run before
 * IncluirPadraoNaRelacaoPlanoECD, which alters the table it made; the other steps work on other
 * tables.
 */
#include "passos.h"

void CriarTabelaRelacaoPlanoECD(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela RELACPLANOECD...");
  CriarTabela(dm, "RELACPLANOECD", "CODIGOEMPRESA, CODIGOESTAB, CONTACTBARQUIVO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CONTACTBARQUIVO", Varchar(100), NotNull},
                  {"CONTACTBESPEC", Numeric(10), NotNull},
              });
  dm.IncProgresso("Criando FK FKRELACPLANOECDESTAB...");
  // Deleting a row of ESTAB deletes its relation rows with it, through the cascade.
  CriarChaveEstrangeira(dm, "RELACPLANOECD", "FKRELACPLANOECDESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB",
                        {.onDelete = Cascade});
}

void IncluirPadraoNaRelacaoPlanoECD(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOPADRAO na Tabela RELACPLANOECD...");
  dm.CriarCampo("RELACPLANOECD", "CODIGOPADRAO", Smallint, {.position = 4});
  dm.IncProgresso("Deletando chave primária na Tabela RELACPLANOECD...");
  // A table holds one primary key, so the three-column one goes before the wider one is made.
  dm.DeletarPRIMARYKEY("RELACPLANOECD");
  dm.IncProgresso("Alterando coluna CODIGOPADRAO para não nulo na Tabela RELACPLANOECD...");
  // A key column takes no null: rows already there get 0 first. With the new key, the same
  // company, establishment and account may appear once with CODIGOPADRAO 0 and again with 1.
  dm.MudarNotNullCampo("RELACPLANOECD", "CODIGOPADRAO", {.fillValue = 0});
  dm.MudarPosicaoCampo("RELACPLANOECD", "CODIGOPADRAO", 4);
  dm.IncProgresso("Criando chave primária na Tabela RELACPLANOECD...");
  dm.CriarPRIMARYKEY("RELACPLANOECD", "CODIGOEMPRESA, CODIGOESTAB, CONTACTBARQUIVO, CODIGOPADRAO");
}

void CriarCamposOrigemDadoCentroCusto(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo ORIGEMDADO na tabela LCTOFISENTCCUSTOTABCTB...");
  dm.CriarCampo("LCTOFISENTCCUSTOTABCTB", "ORIGEMDADO", Smallint, {.position = 6});
  dm.IncProgresso("Criando campo ORIGEMDADO na tabela LCTOFISSAICCUSTOTABCTB...");
  dm.CriarCampo("LCTOFISSAICCUSTOTABCTB", "ORIGEMDADO", Smallint, {.position = 6});
}

void CriarCampoTabelaContabilDifalFCP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOTABCTBFISDIFALFCP na tabela CFOP...");
  dm.CriarCampo("CFOP", "CODIGOTABCTBFISDIFALFCP", Smallint, {.position = 51});
}
