/*
 * Checks the 22.7.1 migration on guides, fiscal operations and product links that were there
 * before it. Rows go in under the old layout, the migration runs once or twice, and the tables and
 * the notices are compared with what the customer should find. Notices pile up from run to run, so
 * a test that is about the second run alone clears them in between.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_7_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_7_1);

TEST_P(Release_22_7_1, ListedGuidesGetTheNewMandatoryFields) {
  insert("LISTAGUIAAUTOMATIZADA", "CODIGOEMPRESA, COMPET, TIPOGUIA, TIPOAPURACAO, PROCESSAREINF, VALORGUIA, STATUS",
         {{1, 2022y / 7 / 1, 1, 1, "0", 812.4, 2}});

  upgrade();

  // The old guide keeps its value, and both new fields get 0 instead of a null.
  EXPECT_EQ(row("select VALORGUIA, ARREDONDAMENTO, ENVIOAUTOEDOC from LISTAGUIAAUTOMATIZADA"), "812.4|0|0");
}

TEST_P(Release_22_7_1, BlanksTheSpecialDebitsClassificationAndSwitchesOffTheReceiptTrigger) {
  upgrade();

  // One blank is expected, not a null, which would read NULL here.
  EXPECT_EQ(row("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 32365"), " ");
  // The trigger is looked up in PostgreSQL's own catalogue, where tgenabled is D for a disabled
  // trigger, so this holds on that server alone.
  if (onPostgreSQL()) {
    EXPECT_EQ(count("pg_trigger", "tgname = 'reciboferiasbd' and tgenabled = 'D'"), 1);
  }
}

TEST_P(Release_22_7_1, ACustomersOperationUnderABahiaCodeStaysAsItWasAndTheUserIsTold) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS",
         {{32365, "Minha operação", 16, "Minha"}, {32370, "Outra minha", 16, Null}});

  upgrade();
  // The second run meets the customer's rows again and must still leave them as they were.
  upgrade();

  EXPECT_EQ(
      rows("select CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS from OPERACAOFIS "
           "where CODIGOOPERACAOFIS in (32365, 32370) order by 1"),
      (Rows{"32365|Minha operação|16|Minha", "32370|Outra minha|16|NULL"}));
  EXPECT_EQ(count("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS in (32365, 32370)"), 0);
  // Code 32375 was free, so the release's operation goes in with its adjustment line, while the
  // two taken codes get neither line nor new text.
  EXPECT_EQ(count("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS = 32375"), 1);
  for (const char* operation : {"32365", "32370"}) {
    EXPECT_THAT(notices, Contains(HasSubstr(Format("OPERACAOFIS: a operação fiscal %s já existia", operation))));
  }
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("32375"))));
}

TEST_P(Release_22_7_1, TheUserIsToldHowManyProductLinksWentWithTheOldTable) {
  insert("PRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO", {{1, 901}, {1, 902}});
  insert("MATRINAC", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CODPRODINTERNOMATRINAC",
         {{1, 1, 901, "0"}, {1, 1, 902, "A-1"}});

  upgrade();

  EXPECT_EQ(count("MATRINAC"), 0);
  EXPECT_THAT(notices, Contains(HasSubstr("MATRINAC: a tabela foi refeita com a chave do fornecedor, que as linhas "
                                          "antigas não têm, e as suas 2 linha(s) foram descartadas")));
}

// A run killed right after the drop would find nothing left to tell; and the table made anew, with what was entered in
// it since, is not dropped by another run.
TEST_P(Release_22_7_1, TheProductLinksAreToldBeforeTheOldTableGoesAndTheNewOneStays) {
  insert("PRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO", {{1, 901}});
  insert("MATRINAC", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CODPRODINTERNOMATRINAC", {{1, 1, 901, "A-1"}});

  const std::vector<std::string> untilNotice = upgradeUntilNotice();

  // The statements run up to the notice are searched in upper case, and only those that begin with
  // DROP TABLE count, since others may name MATRINAC too.
  EXPECT_FALSE(std::ranges::any_of(untilNotice, [](const std::string& sql) {
    const std::string statement = UpperCase(sql);
    return statement.starts_with("DROP TABLE") && statement.find("MATRINAC") != std::string::npos;
  }));
  // The row is keyed by the supplier's columns, which the old lines lacked, so it needs the
  // rebuilt table.
  insert("MATRINAC", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPESSOA, CODIGOPRODUTONFE, CODIGOPRODUTO",
         {{1, 1, 1, "NFE-7", 901}});
  // Without this the notice of the first run would still be in the list and fail the last check.
  notices.clear();
  upgrade();
  EXPECT_EQ(row("select CODIGOPRODUTONFE from MATRINAC"), "NFE-7");
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("MATRINAC:"))));
}

}  // namespace
}  // namespace tests
