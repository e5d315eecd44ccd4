/*
 * Schema steps for the payroll side of the release: two eSocial detail tables that hang from
 * ESOCIALTRANSACAO, an end date, a generator for bank branch codes and an effect date on five
 * tables. Each step calls Reconectar before its first change and reports progress ahead of the
 * work. The steps share only the database behind dm. Where a required column joins an existing
 * table, the step also passes the update that fills the rows already there.
 */
#include "passos.h"

void CriarTabelaDadosS2220(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALDADOSS2220...");
  CriarTabela(dm, "ESOCIALDADOSS2220",
              "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR, CODIGOEXAMEMED, DATAEXAME",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"CODIGOEXAMEMED", Smallint, NotNull},
                  {"DATAEXAME", Date, NotNull},
              });
  dm.IncProgresso("Criando Chave Estrangeira FKESOCIALDADOSS2220TRANSACAO...");
  // Deleting a transaction takes its rows here along with it, while a change of the transaction's
  // key is refused as long as rows refer to it.
  CriarChaveEstrangeira(dm, "ESOCIALDADOSS2220", "FKESOCIALDADOSS2220TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso("Criando Índice IDXESOCIALDADOSS2220EXAME...");
  // Leaves out the transaction, so an employee's exam can be found by date without knowing which
  // transaction carried it.
  dm.CriarIndice("IDXESOCIALDADOSS2220EXAME", "ESOCIALDADOSS2220", Asc,
                 "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOEXAMEMED, DATAEXAME");
}

void CriarTabelaDadosS2240(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ESOCIALDADOSS2240...");
  CriarTabela(dm, "ESOCIALDADOSS2240",
              "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, CODIGOFUNCCONTR, CODIGOCARGO, CODIGOAMBIENTETRAB, "
              "CODIGOFATORRISCO, DATALAUDO, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"CODIGOCARGO", Integer, NotNull},
                  {"CODIGOAMBIENTETRAB", Integer, NotNull},
                  {"CODIGOFATORRISCO", Varchar(10), NotNull},
                  {"DATALAUDO", Date, NotNull},
                  {"SEQ", Smallint, NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKESOCIALDADOSS2240TRANSACAO na Tabela ESOCIALDADOSS2240...");
  CriarChaveEstrangeira(dm, "ESOCIALDADOSS2240", "FKESOCIALDADOSS2240TRANSACAO",
                        "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO", "ESOCIALTRANSACAO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

void CriarCampoFimAmbienteTrabalho(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo DATAFINAL na Tabela FUNCAMBTRAB...");
  // A required column cannot hold null, so rows already in the table receive SemDataFinal as their
  // end date.
  dm.CriarCampo("FUNCAMBTRAB", "DATAFINAL", Date,
                {.position = 5,
                 .notNull = true,
                 .fill = FormatSQL("UPDATE FUNCAMBTRAB SET DATAFINAL = %s WHERE DATAFINAL IS NULL", SemDataFinal)});
}

void CriarSequenceAgencia(TnDMConvBase& dm) {
  // Derived from the codes already in AGENCIA; a generator that started from scratch would run
  // into codes in use.
  const auto proximoCodigo = nDMSQLDataSet.PegarProximoCodigoSomente("AGENCIA", "CODIGOAGENCIABANC");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Chave Código Agencia Bancária");
  dm.CriarGENERATOR("GEN_AGENCIA_CODIGOAGENCIABANC", proximoCodigo);
}

void CriarCamposDataEfeito(TnDMConvBase& dm) {
  // Shared by the five tables, each of which must already have DATAINICIAL: a row's effect date
  // starts out equal to it. Plain Format is used because a table name has to stand in the SQL
  // without quotes.
  const auto criar = [&](std::string_view tabela, int posicao) {
    dm.IncProgresso(Format("Criando campo DATAEEITO na tabela %s...", tabela));
    dm.CriarCampo(tabela, "DATAEFEITO", Date,
                  {.position = posicao,
                   .notNull = true,
                   .fill = Format("update %s set DATAEFEITO = DATAINICIAL where DATAEFEITO is null", tabela)});
  };

  dm.Reconectar(10, false);
  criar("SINDCONVENCAO", 3);
  criar("SINDNORMATIVO", 3);
  criar("ANUIDADEHIST", 3);
  criar("FAIXAVALORADICIONALHIST", 3);
  criar("SINDCONTRIB", 4);
}
