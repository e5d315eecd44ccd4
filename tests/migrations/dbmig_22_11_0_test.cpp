/*
 * Checks what the release sets in rows that are already there: the PIS indicator, the due day of
 * DIFAL and the flag that lets a fiscal operation launch another. Tests write the customer's data,
 * upgrade, and compare the rows and the notices. Where a second run follows, it must neither
 * overwrite what the customer changed in between nor tell a change again that the first run made.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_11_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_11_0);

TEST_P(Release_22_11_0, TheLatestPayrollSettingsDecideWhetherThePayrollPaysPis) {
  for (int company : {901, 902, 903, 904}) {
    insert("EMPRESA", "CODIGOEMPRESA", {{company}});
    insert("ESOCIALCFG", "CODIGOEMPRESA, DATAINICIAL", {{company, 2019y / 1 / 1}});
  }
  // The row with the latest DATAINICIAL decides: 901 goes from 0 to 0.65 and gets 1, 902 goes from
  // 1 to 0 and gets 0. A null percentage (903) and no settings at all (904) give 0 as well.
  insert("CFGEMPRESAFPA", "CODIGOEMPRESA, DATAINICIAL, PERCPIS",
         {
             {901, 2019y / 1 / 1, 0},
             {901, 2021y / 1 / 1, 0.65},
             {902, 2019y / 1 / 1, 1},
             {902, 2022y / 1 / 1, 0},
             {903, 2019y / 1 / 1, Null},
         });

  upgrade();

  EXPECT_EQ(rows("select INDTRIBFOLHAPIS from ESOCIALCFG where CODIGOEMPRESA > 900 order by CODIGOEMPRESA"),
            (Rows{"1", "0", "0", "0"}));
}

TEST_P(Release_22_11_0, ASecondRunKeepsADifalDueDayAndAddsNoRevenueCode) {
  insert("SUBTRIBUTINSCRESTAD", "CODIGOEMPRESA, CODIGOESTAB, SIGLAESTADO, DIAVENCIMENTO",
         {{1, 2, "AC", 10}, {1, 2, "AL", 15}});
  upgrade();
  // The first run gave AL its ordinary due day, 15, as AC got 10. With 20 in its place, a second
  // run that copied again would show by putting 15 back.
  execute("update SUBTRIBUTINSCRESTAD set DIAVENCIMENTODIFAL = 20 where SIGLAESTADO = 'AL'");

  upgrade();

  EXPECT_EQ(rows("select DIAVENCIMENTODIFAL from SUBTRIBUTINSCRESTAD where SIGLAESTADO in ('AC', 'AL') order by 1"),
            (Rows{"10", "20"}));
  EXPECT_EQ(count("ESOCIALCODRECEITARECLAMAT"), 41);
}

TEST_P(Release_22_11_0, FlagsTheOperationsOfThisAndAnEarlierReleaseForOtherEntries) {
  // The customer had set 56165 to launch another already; 56140 and 100088 are as they shipped.
  execute("update OPERACAOFIS set LANCAOUTRAOPE = '1' where CODIGOOPERACAOFIS = 56165");

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, LANCAOPECOMPL, LANCAOUTRAOPE from OPERACAOFIS "
                 "where CODIGOOPERACAOFIS in (56140, 56145, 56165, 100088, 100089) order by 1"),
            (Rows{"56140|0|1", "56145|0|0", "56165|0|1", "100088|0|1", "100089|1|0"}));
  // The whole text is compared, so 56140 has to be named alone: 56165 already had the flag and
  // nothing changed for it.
  EXPECT_THAT(notices, Contains("A(s) Operação(ões) Fiscal(is) 56140 (OPERACAOFIS) passou(aram) a lançar outra "
                                "operação (LANCAOUTRAOPE), como o ajuste pede; antes não lançava(m)."));
  EXPECT_THAT(notices, Contains(HasSubstr("A Operação Fiscal 100088 (OPERACAOFIS) passou a lançar outra operação")));

  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("(OPERACAOFIS) passou"))));
}

// 22.9.0 kept a customer's operation under 56140, which holds neither the release's text nor its classification: it
// keeps its flag, told. The release's 56165, to which the customer gave a text of their own, still holds the release's
// classification and gets the flag, told as before.
TEST_P(Release_22_11_0, ACustomersOperationUnder56140KeepsItsFlagAndIsTold) {
  execute("delete from OPERACAOFIS where CODIGOOPERACAOFIS = 56140");
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCAOUTRAOPE, CLASSIFOPERACAOFIS",
         {{56140, "Meu saldo do FUMDES", 13, "0", "Minha linha"}});
  // Only the text changes here; the classification, DIME Q16(R37).120, stays and is what still
  // marks the row as the release's.
  execute("update OPERACAOFIS set DESCROPERACAOFIS = 'Nosso fundo social' where CODIGOOPERACAOFIS = 56165");

  for (int run : {1, 2}) {
    notices.clear();
    upgrade();

    EXPECT_EQ(rows("select CODIGOOPERACAOFIS, DESCROPERACAOFIS, LANCAOUTRAOPE, CLASSIFOPERACAOFIS from OPERACAOFIS "
                   "where CODIGOOPERACAOFIS in (56140, 56165) order by 1"),
              (Rows{"56140|Meu saldo do FUMDES|0|Minha linha", "56165|Nosso fundo social|1|DIME Q16(R37).120"}))
        << "run " << run;
    EXPECT_THAT(notices, Contains("OPERACAOFIS: a operação fiscal 56140, com outra descrição, é "
                                  "do cliente e foi mantida como estava, sem passar a lançar outra operação "
                                  "(LANCAOUTRAOPE)."))
        << "run " << run;
    // The flag of 56165 is set in the first run, so that change is told once. The notice on 56140
    // returns in both runs, because its row goes on differing from the release's.
    if (run == 1) {
      EXPECT_THAT(notices, Contains(HasSubstr("Fiscal(is) 56165 (OPERACAOFIS) passou(aram) a lançar")));
    }
  }
}

TEST_P(Release_22_11_0, ACustomersOperationUnderTheCodeOfCeipimIsKeptAndTold) {
  constexpr CustomersOperation operations[]{{88002, 16}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

}  // namespace
}  // namespace tests
