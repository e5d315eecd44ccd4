/*
 * Builds the table CFGPERFORMANCE and brings its key to the final form, and separately renames one
 * column of JOBCONFIGURACAO.
 */
#include "passos.h"

void CriarTabelaCFGPERFORMANCE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela CFGPERFORMANCE...");
  CriarTabela(dm, "CFGPERFORMANCE", "NOMEINTERNO, CONFIGURACAO",
              {
                  {"NOMEINTERNO", Varchar(100), NotNull},
                  {"CONFIGURACAO", Smallint, NotNull},
              });

  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo Chave primaria na Tabela CFGPERFORMANCE");
  // The key goes first because CONFIGURACAO is part of it, and a column cannot be dropped while a
  // key uses it.
  dm.DeletarPRIMARYKEY("CFGPERFORMANCE");
  dm.IncProgresso("Removendo campo CONFIGURACAO da tabela CFGPERFORMANCE...");
  dm.DeletarCampo("CFGPERFORMANCE", "CONFIGURACAO");
  dm.IncProgresso("Criando campo TIPO Tabela CFGPERFORMANCE...");
  dm.CriarCampo("CFGPERFORMANCE", "TIPO", Varchar(2),
                {.position = 1, .notNull = true, .fill = "update CFGPERFORMANCE set TIPO = '?' where TIPO is null"});
  dm.IncProgresso("Criando campo MODULO Tabela CFGPERFORMANCE...");
  dm.CriarCampo("CFGPERFORMANCE", "MODULO", Smallint,
                {.position = 2, .notNull = true, .fill = "update CFGPERFORMANCE set MODULO = 0 where MODULO is null"});
  dm.IncProgresso("Criando PK da tabela CFGPERFORMANCE...");
  // One NOMEINTERNO may now stand once for each pair of TIPO and MODULO, for example under modules
  // 0 and 1. Both columns are made not null above because a primary key takes no nulls.
  dm.CriarPRIMARYKEY("CFGPERFORMANCE", "NOMEINTERNO, TIPO, MODULO");
}

void RenomearCampoLOGDESATIVACAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Renomeando o campo LOGDESATIVACAO para LOGUSUARIO da tabela JOBCONFIGURACAO");
  dm.MudarNomeCampo("JOBCONFIGURACAO", "LOGDESATIVACAO", "LOGUSUARIO");
}
