#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_7_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_7_1);

TEST_P(Release_22_7_1, ListedGuidesGetTheNewMandatoryFields) {
  insert("LISTAGUIAAUTOMATIZADA", "CODIGOEMPRESA, COMPET, TIPOGUIA, TIPOAPURACAO, PROCESSAREINF, VALORGUIA, STATUS",
         {{1, 2022y / 7 / 1, 1, 1, "0", 812.4, 2}});

  upgrade();

  EXPECT_EQ(row("select VALORGUIA, ARREDONDAMENTO, ENVIOAUTOEDOC from LISTAGUIAAUTOMATIZADA"), "812.4|0|0");
}

TEST_P(Release_22_7_1, BlanksTheSpecialDebitsClassificationAndSwitchesOffTheReceiptTrigger) {
  upgrade();

  EXPECT_EQ(row("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 32365"), " ");
  if (onPostgreSQL()) {
    EXPECT_EQ(count("pg_trigger", "tgname = 'reciboferiasbd' and tgenabled = 'D'"), 1);
  }
}

}  // namespace
}  // namespace tests
