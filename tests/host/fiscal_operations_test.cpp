#include "host/fiscal_operations.h"

#include "host/sql.h"
#include "runner/release_record.h"
#include "support/chain.h"
#include "support/database_test.h"

namespace tests {
namespace {

using FiscalOperations = DatabaseTest;
ON_BOTH_SERVERS(FiscalOperations);

TEST_P(FiscalOperations, WhatExistsIsPassedOverAndWhatIsInUseStays) {
  use(databaseBefore(GetParam(), Sample::Without, plugins().front()));
  for (const char* description : {"Primeira", "Segunda"}) {
    for (int code : {900001, 900002}) {
      CriarOperacaoFis(dm, code, description, 16, {.lancaOutraOpe = true});
      CriarOperacaoFisAjuste(dm, code, {.kind = 6, .start = 2021y / 1 / 1, .adjustmentCode = "020001", .state = "SC"});
    }
  }
  execute("create table USO (CODIGO numeric(10) references OPERACAOFIS (CODIGOOPERACAOFIS) on delete cascade)");
  insert("USO", "CODIGO", {{900001}});

  AtualizarOperacaoFisAjuste(dm, 900001, "OPERACAOFISAJUSTE", "TIPOAJUSTE = 9", "and SEQ = 2");
  for (int code : {900001, 900002, 900003}) ExcluirOperacaoFis(dm, code);

  EXPECT_EQ(row("select O.CODIGOOPERACAOFIS, DESCROPERACAOFIS, LANCACFOP, LANCAOUTRAOPE, TIPOAJUSTE, CODIGOAJUSTE "
                "from OPERACAOFIS O left join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS "
                "where O.CODIGOOPERACAOFIS > 900000"),
            "900001|Primeira|0|1|6|020001");
  EXPECT_EQ(count("USO"), 1);
}

// The keys that point at an operation are asked about a few dozen at a time: a row in use is found in any of them.
TEST_P(FiscalOperations, AnOperationInUseByAnyOfManyTablesStays) {
  use(databaseBefore(GetParam(), Sample::Without, plugins().front()));
  constexpr int tables = 40;
  for (int table = 1; table <= tables; ++table) {
    const int code = 900000 + table;
    CriarOperacaoFis(dm, code, "Em uso", 16, {});
    execute(Format("create table USO%d (CODIGO numeric(10) references OPERACAOFIS (CODIGOOPERACAOFIS))", table));
    insert(Format("USO%d", table), "CODIGO", {{code}});
  }
  CriarOperacaoFis(dm, 900099, "Sem uso", 16, {});

  for (int table = 1; table <= tables; ++table) ExcluirOperacaoFis(dm, 900000 + table);
  ExcluirOperacaoFis(dm, 900099);

  EXPECT_EQ(row("select count(*), min(CODIGOOPERACAOFIS), max(CODIGOOPERACAOFIS) from OPERACAOFIS "
                "where CODIGOOPERACAOFIS > 900000"),
            "40|900001|900040");
}

// A tool that quotes mixed-case names makes tables and columns that no name without quotes reaches.
TEST_P(FiscalOperations, ATableOfTheCustomersWithAQuotedNameIsAskedByThatName) {
  use(databaseBefore(GetParam(), Sample::Without, plugins().front()));
  CriarOperacaoFis(dm, 900001, "Em uso", 16, {});
  CriarOperacaoFis(dm, 900002, "Sem uso", 16, {});
  execute(
      "create table \"UsoCliente\" (\"Codigo\" numeric(10) constraint \"FkUso\" references OPERACAOFIS "
      "(CODIGOOPERACAOFIS))");
  execute("insert into \"UsoCliente\" values (900001)");

  for (int code : {900001, 900002}) ExcluirOperacaoFis(dm, code);

  EXPECT_EQ(row("select count(*), min(CODIGOOPERACAOFIS) from OPERACAOFIS where CODIGOOPERACAOFIS > 900000"),
            "1|900001");
  EXPECT_EQ(row("select count(*) from \"UsoCliente\""), "1");
}

// Names that only quotes reach, in capitals and small letters alike, with blanks in them: a renumbered operation's
// rows in such a table follow it by the customer's key and are told, and one in use there stays.
TEST_P(FiscalOperations, ATableAndColumnOfTheCustomersThatOnlyQuotesReachFollowARenumberedOperation) {
  use(databaseBefore(GetParam(), Sample::Without, plugins().front()));
  for (int code : {900001, 900002, 900003}) CriarOperacaoFis(dm, code, "Em uso", 16, {});
  for (const char* table : {"UsoCliente", "uso cliente"}) {
    execute(Format(R"(create table "%s" ("Id" integer not null primary key, "cod op" numeric(10) references )"
                   "OPERACAOFIS (CODIGOOPERACAOFIS) on update cascade on delete cascade)",
                   table));
  }
  execute(R"(insert into "UsoCliente" values (1, 900001))");
  execute(R"(insert into "uso cliente" values (2, 900001))");
  execute(R"(insert into "uso cliente" values (3, 900002))");

  dm.StartTransaction();
  AtualizarOperacaoFis(dm, 900001, "OPERACAOFIS", "CODIGOOPERACAOFIS = 900011");
  dm.Commit();
  ExcluirOperacaoFis(dm, 900002);

  EXPECT_EQ(rows(R"(select "cod op" from "UsoCliente" union all select "cod op" from "uso cliente" order by 1)"),
            (Rows{"900002", "900011", "900011"}));
  EXPECT_EQ(count("OPERACAOFIS", "CODIGOOPERACAOFIS in (900002, 900011)"), 2);
}

// A line that holds the end that the running release gives it is kept as the release's, in place of what a run that
// was cut off kept; a line of the customer's under that number with an end of its own is not, and what was kept of it
// stays.
TEST_P(FiscalOperations, ALineThatHoldsTheReleasesEndIsKeptAsTheReleasesOwn) {
  use(databaseBefore(GetParam(), Sample::Without, plugins().front()));
  host::createEndRecord();
  CriarOperacaoFis(dm, 900001, "Ajustes", 16, {});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL",
         {{900001, 2, 1, 2020y / 1 / 1, 2020y / 12 / 31}, {900001, 3, 1, 2020y / 1 / 1, 2023y / 12 / 31}});
  insert("DBMIG_FIMDADO", "VERSAO, TABELA, CHAVE, DATAFINAL",
         {{"23.1.0", "OPERACAOFISAJUSTE", "(900001, 1)", 2022y / 1 / 1},
          {"23.1.0", "OPERACAOFISAJUSTE", "(900001, 2)", 2023y / 12 / 31}});

  const host::RunningRelease release("23.1.0");
  for (int seq : {1, 2, 3})
    CriarOperacaoFisAjuste(dm, 900001, {.seq = seq, .kind = 1, .start = 2021y / 1 / 1, .end = 2023y / 12 / 31});

  EXPECT_EQ(rows("select VERSAO, CHAVE, DATAFINAL from DBMIG_FIMDADO order by CHAVE"),
            (Rows{"23.1.0|(900001, 1)|2023-12-31", "23.1.0|(900001, 2)|2023-12-31", "23.1.0|(900001, 3)|2023-12-31"}));
  EXPECT_EQ(rows("select SEQ, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 900001 order by SEQ"),
            (Rows{"1|2023-12-31", "2|2020-12-31", "3|2023-12-31"}));
}

// The look and the insert go in one statement, where the server resolves each literal by the column that it fills.
TEST_P(FiscalOperations, AnInsertUnlessARowIsThereTakesEveryKindOfValue) {
  execute(
      "create table TIPOS (ID smallint not null primary key, TEXTO varchar(20), LETRA char(1), VALOR numeric(15, 2), "
      "DIA date, MOMENTO timestamp, QUANTOS integer)");
  const char* fields = "ID, TEXTO, LETRA, VALOR, DIA, MOMENTO, QUANTOS";
  for (int round = 0; round < 2; ++round) {
    execute(MontarInsertSeNaoHouver("TIPOS", fields, {1, Null, Null, Null, Null, Null, Null}, "ID = 1"));
    execute(MontarInsertSeNaoHouver("TIPOS", fields,
                                    {2, "ação 'x'", "S", 12.5, 2023y / 1 / 31, "2023-01-31 10:20:30", 7}, "ID = 2"));
    execute(MontarInsertSeNaoHouver("TIPOS", fields, {3, "1", 1, "0.01", "2023-02-01", 2024y / 2 / 29, "8"}, "ID = 3"));
  }
  EXPECT_EQ(rows("select * from TIPOS order by ID"),
            (Rows{"1|NULL|NULL|NULL|NULL|NULL|NULL", "2|ação 'x'|S|12.5|2023-01-31|2023-01-31 10:20:30|7",
                  "3|1|1|0.01|2023-02-01|2024-02-29 00:00:00|8"}));
}

}  // namespace
}  // namespace tests
