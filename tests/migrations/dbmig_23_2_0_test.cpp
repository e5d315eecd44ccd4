#include "support/release_test.h"

namespace tests {
namespace {

using Release_23_2_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_23_2_0);

// Lines 1 and 2 of 11482 and 18436 end on 2022-12-31: the customer's earlier end stays, and a later start is named.
TEST_P(Release_23_2_0, ClosingAnAdjustmentLineNeitherEndsItBeforeItStartsNorReopensIt) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{11482, "RS", 20}, {18436, "RS", 20}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
         {{11482, 1, 1, 2019y / 1 / 1, 2021y / 6 / 30, "40009999", "RS"},
          {11482, 2, 1, 2021y / 7 / 1, 2100y / 12 / 31, "40009998", "RS"},
          {18436, 2, 6, 2023y / 2 / 1, 2100y / 12 / 31, "41009999", "RS"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, SEQ, DATAINICIAL, DATAFINAL from OPERACAOFISAJUSTE "
                 "where CODIGOOPERACAOFIS in (11482, 18436) order by 1, 2"),
            (Rows{"11482|1|2019-01-01|2021-06-30", "11482|2|2021-07-01|2022-12-31", "18436|2|2023-02-01|2100-12-31"}));
  EXPECT_THAT(notices, Contains(HasSubstr("18436")));
}

// The customer gave line 1 of 18436 an end after the release's: the release brings it forward, and says so.
TEST_P(Release_23_2_0, ClosingAnAdjustmentLineTellsALaterEndThatItBringsForward) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{18436, "RS", 20}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
         {{18436, 1, 1, 2019y / 1 / 1, 2024y / 6 / 30, "40009999", "RS"}});

  upgrade();

  EXPECT_EQ(row("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 18436 and SEQ = 1"), "2022-12-31");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("encerrado"), HasSubstr("(18436, 1)"))));
}

TEST_P(Release_23_2_0, ARunAfterOneThatWasCutOffKeepsTheImportedHistory) {
  execute(
      "create table IMPXMLHISTORICOCONTR (CODIGOEMPRESA smallint not null, SEQ smallint not null, "
      "primary key (CODIGOEMPRESA, SEQ))");
  insert("IMPXMLHISTORICOCONTR", "CODIGOEMPRESA, SEQ", {{1, 1}, {1, 2}});
  notices.clear();

  upgradeUntil("FKREFEICAOQTDEDETREFEICAOQTDE");
  EXPECT_THAT(
      std::exchange(notices, {}),
      testing::Contains(testing::StartsWith(
          "IMPXMLHISTORICOCONTR: 2 registro(s) excluído(s) com a tabela (CODIGOEMPRESA, SEQ: (1, 1), (1, 2)):")));
  insert("IMPXMLHISTORICOCONTR", "CODIGOEMPRESA, SEQ, CPFTRAB", {{1, 70000, "Ana"}});
  upgrade();

  EXPECT_EQ(row("select SEQ, CPFTRAB from IMPXMLHISTORICOCONTR"), "70000|Ana");
}

TEST_P(Release_23_2_0, BlocksOnlyCompaniesWhoseHeadOfficeHasADatedEvent) {
  for (int company : {901, 902, 903, 904}) {
    insert("EMPRESA", "CODIGOEMPRESA", {{company}});
    insert("ESOCIALCFG", "CODIGOEMPRESA, DATAINICIAL, INDTRIBFOLHAPIS", {{company, 2020y / 1 / 1, "0"}});
  }
  insert("HISTORICOEMPRESA", "CODIGOEMPRESA, CODIGOESTAB, SEQ, TIPOEVENTO, DATAEVENTO",
         {{901, 1, 1, 9, 2022y / 5 / 1},
          {902, 2, 1, 5, 2022y / 5 / 1},
          {903, 1, 1, 5, Null},
          {904, 1, 1, 2, 2022y / 5 / 1}});

  upgrade();

  EXPECT_EQ(rows("select BLOQUEIOESOCIAL from ESOCIALCFG where CODIGOEMPRESA > 900 order by CODIGOEMPRESA"),
            (Rows{"2", "1", "1", "1"}));
}

// The block is written on every run. On the first the column is new and nothing is told; on a later one a value of
// the customer's that it writes over is named, and one that holds the block already is not.
TEST_P(Release_23_2_0, ABlockWrittenOverTheCustomersValueIsTold) {
  for (int company : {901, 902, 903}) {
    insert("EMPRESA", "CODIGOEMPRESA", {{company}});
    insert("ESOCIALCFG", "CODIGOEMPRESA, DATAINICIAL, INDTRIBFOLHAPIS", {{company, 2020y / 1 / 1, "0"}});
    insert("HISTORICOEMPRESA", "CODIGOEMPRESA, CODIGOESTAB, SEQ, TIPOEVENTO, DATAEVENTO",
           {{company, 1, 1, company == 903 ? 2 : 5, 2022y / 5 / 1}});
  }

  upgrade();
  EXPECT_THAT(std::exchange(notices, {}), Not(Contains(HasSubstr("ESOCIALCFG"))));
  execute("update ESOCIALCFG set BLOQUEIOESOCIAL = '1' where CODIGOEMPRESA in (901, 903)");
  upgrade();

  EXPECT_EQ(rows("select BLOQUEIOESOCIAL from ESOCIALCFG where CODIGOEMPRESA > 900 order by CODIGOEMPRESA"),
            (Rows{"2", "2", "1"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALCFG: 1 configuração(ões)"),
                                      HasSubstr(": empresa 901 de 01/01/2020 (era \"1\")."))));
}

// The new column holds the block from its fill on, so a run after one cut off before the block finds nothing of the
// customer's in it.
TEST_P(Release_23_2_0, ARunAfterOneCutOffBeforeTheBlockTellsNothingOfItsOwnFill) {
  for (int company : {901, 902}) {
    insert("EMPRESA", "CODIGOEMPRESA", {{company}});
    insert("ESOCIALCFG", "CODIGOEMPRESA, DATAINICIAL, INDTRIBFOLHAPIS", {{company, 2020y / 1 / 1, "0"}});
    insert("HISTORICOEMPRESA", "CODIGOEMPRESA, CODIGOESTAB, SEQ, TIPOEVENTO, DATAEVENTO",
           {{company, 1, 1, company == 901 ? 5 : 2, 2022y / 5 / 1}});
  }

  upgradeUntil("set BLOQUEIOESOCIAL = '2'");
  upgrade();

  EXPECT_EQ(rows("select BLOQUEIOESOCIAL from ESOCIALCFG where CODIGOEMPRESA > 900 order by CODIGOEMPRESA"),
            (Rows{"2", "1"}));
  EXPECT_THAT(notices, Not(Contains(HasSubstr("ESOCIALCFG"))));
}

// A run cut off before the new column is filled, or before it is made NOT NULL, leaves the next one each company's
// block and nothing to tell: what the column holds then is the release's.
TEST_P(Release_23_2_0, ARunAfterOneCutOffBeforeTheColumnIsFilledOrMadeNotNullTellsNothing) {
  for (const char* cut : {"BLOQUEIOESOCIAL = case", "BLOQUEIOESOCIAL set not null"}) {
    startWithoutSample();
    for (int company : {901, 902}) {
      insert("EMPRESA", "CODIGOEMPRESA", {{company}});
      insert("ESOCIALCFG", "CODIGOEMPRESA, DATAINICIAL, INDTRIBFOLHAPIS", {{company, 2020y / 1 / 1, "0"}});
      insert("HISTORICOEMPRESA", "CODIGOEMPRESA, CODIGOESTAB, SEQ, TIPOEVENTO, DATAEVENTO",
             {{company, 1, 1, company == 901 ? 5 : 2, 2022y / 5 / 1}});
    }
    notices.clear();

    upgradeUntil(cut);
    upgrade();

    EXPECT_EQ(rows("select BLOQUEIOESOCIAL from ESOCIALCFG where CODIGOEMPRESA > 900 order by CODIGOEMPRESA"),
              (Rows{"2", "1"}))
        << cut;
    EXPECT_THAT(notices, Not(Contains(HasSubstr("ESOCIALCFG")))) << cut;
  }
}

TEST_P(Release_23_2_0, OnPostgreSQLThePartBTotalsFollowTheirEntries) {
  const auto totals = [] {
    return rows(
        "select CODIGOCONTAB, VLRCREDPARTEB, VLRDEBPARTEB from ECFMOVCONTAPARTEB where CODIGOCONTAB > 900 order by 1");
  };

  upgrade();
  upgrade();

  insert("ECFLCTOPARTEBSEMREFLEXO",
         "CODIGOEMPRESA, TIPOIMPOSTO, CODIGOCONTAB, DATALCTOFIS, SEQ, INDVALORLCTO, VALORLCTO",
         {{1, "I", 901, 2022y / 12 / 31, 91, "CR", 100}, {1, "I", 901, 2022y / 12 / 31, 92, "PF", 30}});
  if (!onPostgreSQL()) {
    EXPECT_THAT(totals(), IsEmpty());
    return;
  }
  EXPECT_EQ(totals(), (Rows{"901|100|30"}));

  execute("update ECFLCTOPARTEBSEMREFLEXO set VALORLCTO = 150 where SEQ = 91");
  EXPECT_EQ(totals(), (Rows{"901|150|30"}));

  execute("update ECFLCTOPARTEBSEMREFLEXO set CODIGOCONTAB = 902 where SEQ = 92");
  EXPECT_EQ(totals(), (Rows{"901|150|0", "902|0|30"}));

  // A balance goes with its last entry, unless part A has an amount in it.
  execute("update ECFMOVCONTAPARTEB set VLRCREDPARTEA = 5 where CODIGOCONTAB = 901");
  execute("delete from ECFLCTOPARTEBSEMREFLEXO where SEQ > 90");
  EXPECT_EQ(totals(), (Rows{"901|0|0"}));
}

TEST_P(Release_23_2_0, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  constexpr CustomersOperation operations[]{{105286, 43}, {4681, 43}, {746210, 6}, {746211, 69}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

}  // namespace
}  // namespace tests
