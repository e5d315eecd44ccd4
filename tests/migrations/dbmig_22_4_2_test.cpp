/*
 * Seeds customer rows, runs upgrade() and checks both the values left in the tables and the texts
 * collected in notices. Rows that the release overwrites must be told with the value they held,
 * and a run that changes nothing must stay silent about them. The checks on operation wordings and
 * on customers' own operations are handed to shared helpers, which get only the codes and texts.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_4_2 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_4_2);

TEST_P(Release_22_4_2, DctfWebIsTransmittedWhereTheClosingEventIsGenerated) {
  // Event 1299 in the list decides the flag, with or without others: 901 and 902 get 1, while 903,
  // with 1200 alone, and 904, with no list, get 0 rather than null.
  insert("CFGCALCAUTOCALCULO", "CODIGOCONFIG, EVENTOSCALCAUTOGERAR",
         {{901, "1200,1299"}, {902, "1299"}, {903, "1200"}, {904, Null}});

  upgrade();

  EXPECT_EQ(rows("select TRANSDCTFWEB from CFGCALCAUTOCALCULO where CODIGOCONFIG > 900 order by CODIGOCONFIG"),
            (Rows{"1", "1", "0", "0"}));
}

TEST_P(Release_22_4_2, JobConfigurationsStillDrawTheirKeyWithoutTheDroppedColumns) {
  upgrade();

  // CODIGOJOBCFG is left out on purpose: the database has to fill it, with a key above 12.
  insert("JOBCONFIGURACAO", "CODIGOJOB, LOGUSUARIO", {{500, "nova"}});
  EXPECT_EQ(count("JOBCONFIGURACAO", "LOGUSUARIO = 'nova' and CODIGOJOBCFG > 12"), 1);
}

TEST_P(Release_22_4_2, TheSimplesExportsTakeTheirNewWordingOverAnyTextAndTellTheOnesItReplaced) {
  const OperationWording operations[]{
      {2610, "Revenda de mercadorias para o Exterior"},
      {70030,
       "Prestação de Serviços relacionados nos subitens 7.02 e 7.05 e tributados pelo Anexo III para o Exterior"},
      {2682, "Prestação de Serviços Sujeitos ao Anexo V para o Exterior"},
  };
  expectOperationWordings(operations);
}

// The export operations take the items of the official list; one that held another is told with it.
TEST_P(Release_22_4_2, TheExportsTakeTheirClassificationAndTellTheOneTheyHeld) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS",
         {{2640, "Operação do cliente", 20, "2.99"}, {2647, "Operação do cliente", 20, Null}});

  upgrade();

  EXPECT_EQ(rows("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (2640, 2647) "
                 "order by CODIGOOPERACAOFIS"),
            (Rows{"2.07", "3.05"}));
  // Both operations change, but the count is 1: 2647 held no classification, so it has no old
  // value to tell.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFIS.CLASSIFOPERACAOFIS: 1 código(s)"),
                                      HasSubstr("2640 (era \"2.99\")"))));
}

// Minas Gerais' operations 28540 to 28558 take kind 10 on every line; the lines that held another kind are named.
TEST_P(Release_22_4_2, TheMinasGeraisLinesOfKind10TellTheKindTheyHeld) {
  // Lines already under 28541 would clash with the two seeded below or add rows to the result, so
  // they go first; the operation itself is inserted only where it is not there yet.
  execute("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 28541");
  if (count("OPERACAOFIS", "CODIGOOPERACAOFIS = 28541") == 0)
    insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{28541, "MG", 57}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
         {{28541, 1, 5, 2020y / 1 / 1, 2100y / 12 / 31, "090001", "MG"},
          {28541, 2, 10, 2020y / 1 / 1, 2100y / 12 / 31, "090002", "MG"}});

  upgrade();

  EXPECT_EQ(rows("select TIPOAJUSTE from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 28541 order by SEQ"),
            (Rows{"10", "10"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFISAJUSTE: "), HasSubstr("(28541, 1) tipo 5"),
                                      Not(HasSubstr("(28541, 2)")))));
  // Cleared so that only the second run's notices are searched; with both lines on kind 10 it has
  // nothing to tell.
  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("28541"))));
}

TEST_P(Release_22_4_2, ACustomersOperationUnder70105IsKeptAndTold) {
  constexpr CustomersOperation operations[]{{70105, 16}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

}  // namespace
}  // namespace tests
