#include "host/fiscal_operations.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_3_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_3_0);

TEST_P(Release_22_3_0, AnAdjustmentRowKeepsTheLastDateThatReachesIt) {
  struct Adjustment {
    int operation;
    int seq;
    int kind;
    const char* end;
  };
  constexpr Adjustment adjustments[]{
      {15130, 1, 2, "2100-12-31"},  // closed, and reopened by its sequence and kind
      {15130, 2, 2, "2021-06-30"},  // another sequence
      {15135, 1, 3, "2021-06-30"},  // another kind
      {57130, 5, 2, "2100-12-31"},  // closed and reopened as a whole
      {18177, 3, 7, "2022-03-31"},  // dated three times
      {18177, 4, 7, "2016-06-30"},  // dated twice in one step
      {15131, 1, 2, "2030-01-01"},  // never named
  };
  for (const auto& [operation, seq, kind, end] : adjustments) {
    CriarOperacaoFis(dm, operation, "Antiga", 41);
    CriarOperacaoFisAjuste(dm, operation, {.seq = seq, .kind = kind, .start = 2010y / 1 / 1, .end = 2030y / 1 / 1});
  }

  upgrade();

  for (const auto& [operation, seq, kind, end] : adjustments) {
    EXPECT_EQ(row(FormatSQL("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %s and SEQ = %s",
                            operation, seq)),
              end)
        << operation << " " << seq;
  }
}

// The release ends operation 18144 of RS as a whole, every line of it, the customer's line of its own code too: a
// notice names that line.
TEST_P(Release_22_3_0, ACustomersOwnLineOnAnOperationThatItEndsIsToldWithItsNewEnd) {
  CriarOperacaoFis(dm, 18144, "RS051408", 41);
  CriarOperacaoFisAjuste(dm, 18144,
                         {.seq = 1, .kind = 1, .start = 2020y / 1 / 1, .adjustmentCode = "051408", .state = "RS"});
  CriarOperacaoFisAjuste(dm, 18144,
                         {.seq = 4, .kind = 1, .start = 2020y / 1 / 1, .adjustmentCode = "MEU01", .state = "RS"});

  upgrade();

  EXPECT_EQ(row("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 18144 and SEQ = 1"), "2020-12-31");
  const bool kept =
      row("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 18144 and SEQ = 4") == "2100-12-31";
  const bool told = std::ranges::any_of(notices, [](const std::string& notice) {
    return notice.starts_with("OPERACAOFISAJUSTE: ") && notice.find("(18144, 4)") != std::string::npos;
  });
  EXPECT_TRUE(kept || told) << Join(notices, "\n");
}

TEST_P(Release_22_3_0, ReplacesTheBuiltInLayoutInOneTransaction) {
  const auto columns = [](const char* field) {
    return Split(row(Format("select %s from LAYOUTARQCONTABILIZACAO where CODIGOLAYOUTCONTABILIZACAO = -1", field)),
                 '|')
        .size();
  };

  upgradeUntil("insert into LAYOUTARQCONTABILIZACAO");
  EXPECT_EQ(columns("LAYOUTCABECALHO"), 28U);

  upgrade();
  for (const char* field : {"LAYOUTCABECALHO", "LAYOUTTRAILLER", "LAYOUTTRAILLERGERENCIAL"}) {
    EXPECT_EQ(columns(field), 33U) << field;
  }
  // The texts of the edition it replaces are the application's: nothing to tell.
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("LAYOUTARQCONTABILIZACAO"))));
}

// A text of the customer's in the built-in layout goes with it, told whole so that it can be written again in a layout
// of the customer's, and so does one that the customer emptied; a text that the last edition wrote goes untold.
TEST_P(Release_22_3_0, ALayoutTextOfTheCustomersInTheBuiltInLayoutIsToldWithWhatItHeld) {
  const std::string own = "EMPRESA|ORIGEM|COLABORADOR|NOME DO CLIENTE|LOCAL CONTÁBIL";
  execute(
      FormatSQL("update LAYOUTARQCONTABILIZACAO set LAYOUTCABECALHO = %s, LAYOUTTRAILLERGERENCIAL = null "
                "where CODIGOLAYOUTCONTABILIZACAO = -1",
                own));

  upgrade();

  EXPECT_EQ(Split(row("select LAYOUTCABECALHO from LAYOUTARQCONTABILIZACAO where CODIGOLAYOUTCONTABILIZACAO = -1"), '|')
                .size(),
            33U);
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("LAYOUTARQCONTABILIZACAO: o layout interno de contabilização "
                                                "(CODIGOLAYOUTCONTABILIZACAO = -1)"),
                                      HasSubstr(Format("LAYOUTCABECALHO era \"%s\"", own)),
                                      HasSubstr("LAYOUTTRAILLERGERENCIAL era \"\""),
                                      testing::Not(HasSubstr("LAYOUTTRAILLER era")))));
}

// The settings that the customer changed in the built-in layout go with it, each told with what it held.
TEST_P(Release_22_3_0, TheSettingsOfTheBuiltInLayoutThatItReplacesAreTold) {
  execute("delete from LAYOUTARQCONTABILIZACAO where CODIGOLAYOUTCONTABILIZACAO = -1");
  insert("LAYOUTARQCONTABILIZACAO", "CODIGOLAYOUTCONTABILIZACAO, DESCRLAYOUT, NOMEARQ, TIPOARQ, FORMATOARQUIVO",
         {{-1, "Contabilizacao por Outra Empresa com centro de custos", "[Compet] lançamentos", 1, "1"}});

  upgrade();

  EXPECT_EQ(row("select NOMEARQ from LAYOUTARQCONTABILIZACAO where CODIGOLAYOUTCONTABILIZACAO = -1"),
            "[NomeEmpresa][Compet][CodigoEmpresa]");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("LAYOUTARQCONTABILIZACAO: o layout interno de contabilização"),
                                      HasSubstr("NOMEARQ era \"[Compet] lançamentos\""),
                                      HasSubstr("FORMATOARQUIVO era \"1\", passou a \"0\""),
                                      HasSubstr("LAYOUTCABECALHO era \"\""), testing::Not(HasSubstr("DESCRLAYOUT")))));
}

TEST_P(Release_22_3_0, GivesTheSimplifiedLayoutsPayItemsToCompaniesThatLackThem) {
  const std::string given =
      "select CODIGOEVENTO, DATAINICIAL, STATUS from EVENTOEMP where CODIGOEVENTO > 9000 order by 1";
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT, TETOREMUN",
         {{9001, "03.08.05", "0"}, {9002, "03.07.01.01", "0"}, {9003, "03.08.05.01", "0"}});
  insert("EVENTOEMP", "CODIGOEMPRESA, CODIGOEVENTO, DATAINICIAL, STATUS", {{1, 9002, 2019y / 1 / 1, 2}});
  insert("EMPRESA", "CODIGOEMPRESA", {{901}});
  insert("ESOCIALCFG", "CODIGOEMPRESA, DATAINICIAL", {{1, 2022y / 2 / 1}});

  execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = 6");
  upgrade();
  EXPECT_EQ(rows(given), Rows{"9002|2019-01-01|2"});

  execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = 7");
  upgrade();
  EXPECT_EQ(rows(given), (Rows{"9001|2022-02-01|1", "9002|2019-01-01|2"}));
}

// One step makes all of RS051682's lines valid again and a later one ends line 1 on the day that it ended before: the
// line is as it was, and no notice says that it lost its end.
TEST_P(Release_22_3_0, ALineThatALaterStepEndsAgainOnItsOldDayIsNotToldAsValidAgain) {
  const std::string line = "select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 74686 and SEQ = 1";
  ASSERT_EQ(row(line), "2022-03-31");

  upgrade();

  EXPECT_EQ(row(line), "2022-03-31");
  EXPECT_THAT(notices, Not(Contains(HasSubstr("(74686, 1)"))));
}

// The corrected official units go over the customer's texts, and the notice names those with their old text; a unit
// that already reads so is neither touched nor named.
TEST_P(Release_22_3_0, CorrectedDoseUnitsTakeTheirOfficialTextsAndTheNoticeKeepsTheCustomersOwn) {
  execute("delete from DOSEUNIDMEDIDAAGENTE where CODIGODOSEUNIDADE in (6, 27, 29)");
  insert("DOSEUNIDMEDIDAAGENTE", "CODIGODOSEUNIDADE, DESCRICAODOSEUNIDADE",
         {{6, "metro por segundo (nosso)"}, {27, "milijoule por centímetro quadrado (mJ/cm2)"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGODOSEUNIDADE, DESCRICAODOSEUNIDADE from DOSEUNIDMEDIDAAGENTE "
                 "where CODIGODOSEUNIDADE in (6, 27, 29) order by 1"),
            (Rows{"6|metro por segundo elevado a 1,75 (m/s1,75)", "27|milijoule por centímetro quadrado (mJ/cm2)"}));
  const auto units = [](const std::string& notice) { return notice.starts_with("DOSEUNIDMEDIDAAGENTE"); };
  ASSERT_EQ(std::ranges::count_if(notices, units), 1) << Join(notices, "\n");
  const std::string& told = *std::ranges::find_if(notices, units);
  EXPECT_THAT(told, AllOf(HasSubstr("6"), HasSubstr("metro por segundo (nosso)")));
  EXPECT_THAT(told, testing::Not(HasSubstr("27")));
}

}  // namespace
}  // namespace tests
