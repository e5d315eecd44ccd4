#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_4_2 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_4_2);

TEST_P(Release_22_4_2, DctfWebIsTransmittedWhereTheClosingEventIsGenerated) {
  insert("CFGCALCAUTOCALCULO", "CODIGOCONFIG, EVENTOSCALCAUTOGERAR",
         {{901, "1200,1299"}, {902, "1299"}, {903, "1200"}, {904, Null}});

  upgrade();

  EXPECT_EQ(rows("select TRANSDCTFWEB from CFGCALCAUTOCALCULO where CODIGOCONFIG > 900 order by CODIGOCONFIG"),
            (Rows{"1", "1", "0", "0"}));
}

TEST_P(Release_22_4_2, JobConfigurationsStillDrawTheirKeyWithoutTheDroppedColumns) {
  upgrade();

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
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFIS.CLASSIFOPERACAOFIS: 1 código(s)"),
                                      HasSubstr("2640 (era \"2.99\")"))));
}

// The operations of Minas Gerais whose lines become of kind 10 are not the release's: each line of the customer's that
// changes is told with the kind it had, once.
TEST_P(Release_22_4_2, TheCustomersLinesOfTheMinasGeraisOperationsThatBecomeOfKind10AreTold) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{28545, "Ajuste MG", 57}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
         {{28545, 1, 5, 2019y / 1 / 1, 2100y / 12 / 31, "MG000001", "MG"},
          {28545, 2, 10, 2019y / 1 / 1, 2100y / 12 / 31, "MG000002", "MG"}});

  upgrade();
  upgrade();

  EXPECT_EQ(rows("select SEQ, TIPOAJUSTE from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 28545 order by 1"),
            (Rows{"1|10", "2|10"}));
  EXPECT_EQ(
      std::ranges::count_if(notices, [](const std::string& text) { return text.starts_with("OPERACAOFISAJUSTE:"); }),
      1);
  EXPECT_THAT(notices, Contains("OPERACAOFISAJUSTE: 1 linha(s) de ajuste das operações fiscais 28540 a 28558 (ICMS/MG) "
                                "passaram ao tipo de ajuste 10 (CODIGOOPERACAOFIS, SEQ: (28545, 1) era tipo 5)."));
}

}  // namespace
}  // namespace tests
