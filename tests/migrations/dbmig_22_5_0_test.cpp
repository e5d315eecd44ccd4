/*
 * Runs upgrade() over seeded rows and checks data, views, triggers and messages afterwards. Some
 * outcomes depend on the server: the views are rebuilt and the history triggers dropped on
 * PostgreSQL only, so that test returns early on Firebird. Other tests make sure that a repeated
 * run, a customer's own tables or a customer's own operation codes neither lose data nor stop the
 * release.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_5_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_5_0);

TEST_P(Release_22_5_0, RegistersTheFirstRoutinesAndKeepsAChangedSchedule) {
  upgrade();
  // The change falls between two runs, so a second run that wrote the routine's schedule again
  // would lose the 8.
  execute("update DAVOMAESTRODET set HORAINICIO = 8 where CODIGOROTINA = 5");
  upgrade();

  EXPECT_EQ(row("select count(*), max(CODIGOROTINA) from DAVOMAESTRO"), "6|5");
  EXPECT_EQ(row("select HORAINICIO from DAVOMAESTRODET where CODIGOROTINA = 5"), "8");
}

TEST_P(Release_22_5_0, Lei5005CodesTakeOverFromTheOldOnes) {
  execute("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 104360");
  // The old code's line is open until 2100. It has to end on 2021-06-30, the day before 000044
  // starts, so that no day has two codes or none.
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE",
         {{104360, 1, 7, 2019y / 7 / 1, 2100y / 12 / 31, "000016"}});

  upgrade();

  EXPECT_EQ(
      rows(
          "select CODIGOAJUSTE, DATAINICIAL, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 104360 order by SEQ"),
      (Rows{"000016|2019-07-01|2021-06-30", "000044|2021-07-01|2100-12-31"}));
}

TEST_P(Release_22_5_0, RebuildsTheViewsAndDropsTheHistoryTriggersOnPostgreSQLAlone) {
  insert("ESTAB", "CODIGOEMPRESA, CODIGOESTAB, NOMEFANTASIA, BAIRROENDERESTAB", {{1, 90, "Hoje", "Centro"}});
  // The three rows cover a name missing from the history, one in force and one still to come. The
  // first shows the current "Hoje" from ESTAB; the current view takes "Ontem", the latest that is
  // not after today, and its "Centro" from ESTAB, since no history row gives a district.
  insert("ESTABHISTORICO", "CODIGOEMPRESA, CODIGOESTAB, DATAHISTORICO, NOMEFANTASIA",
         {{1, 90, 2010y / 1 / 1, Null}, {1, 90, 2020y / 1 / 1, "Ontem"}, {1, 90, 2999y / 1 / 1, "Amanhã"}});
  insert("CONTARECEBER", "CODIGOESCRIT, NUMERODCTOCR, VALORCR", {{90, "A", 100.5}, {90, "B", 10}});
  // Balances: A is 100.5 - 60 - 0.25 = 40.25; B is 10 - 11, which would be negative and shows as
  // 0, with its null discount taken as nothing.
  insert("CONTARECEBIDA", "CODIGOESCRIT, NUMERODCTOCR, SEQCR, VALORRCTOCR, DESCONTORCTOCR",
         {{90, "A", 1, 60, 0.25}, {90, "B", 1, 11, Null}});
  // Taken before the upgrade, so that the comparison covers each column and row of the table on
  // both servers.
  const Rows employees = rows("select * from FUNCIONARIO order by 1, 2");

  upgrade();

  EXPECT_EQ(rows("select * from FUNCIONARIO order by 1, 2"), employees);
  if (onFirebird()) {
    EXPECT_THAT(messages, testing::Not(Contains(HasSubstr("Recriando view"))));
    return;
  }
  EXPECT_EQ(rows("select NOMEFANTASIA from VESTABHISTORICO where CODIGOESTAB = 90 order by DATAHISTORICO"),
            (Rows{"Hoje", "Ontem", "Amanhã"}));
  EXPECT_EQ(row("select NOMEFANTASIA, BAIRROENDERESTAB from VESTABHISTORICOATUAL where CODIGOESTAB = 90"),
            "Ontem|Centro");
  EXPECT_EQ(rows("select SALDOREC from FPRCONTARECEBER where CODIGOESCRIT = 90 order by CODIGORECEBER"),
            (Rows{"40.25", "0"}));
  // The pattern lets two characters stand between the table's name and "hs". pg_trigger is a
  // PostgreSQL catalogue, so this check must stay below the Firebird return.
  EXPECT_EQ(count("pg_trigger", "tgname ~ '^(estab|funccontrato|funcsalario)..hs$'"), 0);
}

TEST_P(Release_22_5_0, ACustomersOwnDecimalColumnsWithQuotedNamesDoNotStopIt) {
  // A name created in quotes with mixed case is found only in quotes; unquoted, PostgreSQL folds
  // it to lower case and Firebird to upper.
  execute(R"(create table "Planilha" (VALOR numeric(10, 2)))");
  execute(R"(create table PLANILHA2 ("Preço Unitário" numeric(10, 2)))");
  execute(R"(insert into "Planilha" values (12.34))");

  upgrade();

  EXPECT_EQ(row(R"(select VALOR from "Planilha")"), "12.34");
}

// 104820's only line is its second.
TEST_P(Release_22_5_0, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  constexpr CustomersOperation operations[]{{104820, 68}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

TEST_P(Release_22_5_0, ACustomersOperationUnderTheE115OfAmazonasIsKeptAndTold) {
  constexpr CustomersOperation operations[]{{130034, 16}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

}  // namespace
}  // namespace tests
