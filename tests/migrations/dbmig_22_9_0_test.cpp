#include "host/vacation.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_9_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_9_0);

TEST_P(Release_22_9_0, RecomputesThePaymentLimitOfOpenPeriodsThatArePartlyPaid) {
  constexpr TDate end = 2011y / 3 / 31;
  constexpr TDate old = 2000y / 1 / 1;
  insert("PERIODOAQUIS",
         "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, DIASABONO, DATALIMPGTO",
         {
             {1, 1, 2010y / 4 / 1, end, 1, 10, 5, old},
             {1, 1, 2010y / 4 / 2, end, 1, 20, Null, old},
             {1, 1, 2010y / 4 / 3, end, 1, 0, 0, old},
             {1, 2, 2010y / 4 / 1, end, 2, 10, 0, old},
         });

  upgrade();

  EXPECT_EQ(rows("select DATALIMPGTO from PERIODOAQUIS where DATAINICIAL < date '2011-01-01' "
                 "order by CODIGOFUNCCONTR, DATAINICIAL"),
            (Rows{"2012-03-17", "2012-03-22", "2000-01-01", "2000-01-01"}));
  // The sample's own open period is recomputed too.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("PERIODOAQUIS: a data limite para o pagamento (DATALIMPGTO) de 3 "),
                                      HasSubstr("contrato 1, período de 2010-04-01: de 2000-01-01 para 2012-03-17"),
                                      testing::Not(HasSubstr("contrato 2")))));
}

TEST_P(Release_22_9_0, RecomputesEachOfManyPeriods) {
  // Half of them with an allowance, as the first row above, the others as the second.
  std::vector<std::vector<Variant>> periods;
  Rows limits;
  for (int day = 0; day < 1201; ++day) {
    const bool allowance = day % 2 == 0;
    periods.push_back({1, 1, TDate{std::chrono::sys_days{1990y / 1 / 1} + std::chrono::days{day}}, 2011y / 3 / 31, 1,
                       allowance ? 10 : 20, allowance ? Variant(5) : Variant(), 2000y / 1 / 1});
    limits.emplace_back(allowance ? "2012-03-17" : "2012-03-22");
  }
  insert("PERIODOAQUIS",
         "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, DIASABONO, DATALIMPGTO",
         periods);

  upgrade();

  EXPECT_EQ(rows("select DATALIMPGTO from PERIODOAQUIS where CODIGOFUNCCONTR = 1 and DATAINICIAL < date '1995-01-01' "
                 "order by DATAINICIAL"),
            limits);
}

// Over companies and contracts entered out of the order of their key: days paid in part, all of them or more, no
// allowance given, military service, a period that ends the day before a leap day or that before one that is not,
// and a limit that is right already.
TEST_P(Release_22_9_0, EachPeriodTakesItsOwnLimitWhateverItsDaysAndPlace) {
  constexpr TDate old = 2000y / 1 / 1;
  insert("PERIODOAQUIS",
         "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, DIASABONO, DIASSERVMILIT, "
         "DATALIMPGTO",
         {
             {3, 905, 2022y / 3 / 1, 2023y / 2 / 28, 1, 10.5, Null, 0, old},
             {3, 901, 2023y / 3 / 1, 2024y / 2 / 28, 1, 30, 0, 0, Null},
             {2, 907, 2020y / 1 / 1, 2020y / 12 / 31, 1, 5, 10, 15, old},
             {2, 903, 2010y / 4 / 1, 2011y / 3 / 31, 1, 10, 5, 0, 2012y / 3 / 17},
             {1, 909, 2010y / 4 / 1, 2011y / 3 / 31, 1, 45, 0, 0, old},
             {1, 908, 2010y / 4 / 1, 2011y / 3 / 31, 1, 0, 5, 0, old},
         });

  upgrade();

  EXPECT_EQ(rows("select CODIGOEMPRESA, CODIGOFUNCCONTR, DATALIMPGTO from PERIODOAQUIS where CODIGOFUNCCONTR > 900 "
                 "order by CODIGOEMPRESA, CODIGOFUNCCONTR"),
            (Rows{"1|908|2000-01-01", "1|909|2012-03-31", "2|903|2012-03-17", "2|907|2022-01-01", "3|901|2025-02-28",
                  "3|905|2024-02-10"}));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("de 5 período(s)"),
                             HasSubstr("empresa 3, contrato 905, período de 2022-03-01: de 2000-01-01 para 2024-02-10"),
                             HasSubstr("empresa 3, contrato 901, período de 2023-03-01: de nenhuma para 2025-02-28"),
                             HasSubstr("empresa 2, contrato 907, período de 2020-01-01: de 2000-01-01 para 2022-01-01"),
                             HasSubstr("empresa 1, contrato 909, período de 2010-04-01: de 2000-01-01 para 2012-03-31"),
                             testing::Not(HasSubstr("contrato 903")), testing::Not(HasSubstr("contrato 908")))));
}

// Every day of seven years, two of them leap years, each with other days paid, sold and of military service: each
// period takes the limit that the host works out for it.
TEST_P(Release_22_9_0, EveryDayOfTheYearTakesTheLimitThatTheHostWorksOut) {
  const std::vector<Variant> paid{0.5, 10, 10.5, 29.99, 30, 45, 1.01};
  const std::vector<Variant> sold{Null, 0, 5, 10, 31};
  const std::vector<Variant> service{Null, 0, 15, 400};
  std::vector<std::vector<Variant>> periods;
  Rows limits;
  int contract = 0;
  for (std::chrono::sys_days day{2018y / 12 / 25}; day <= std::chrono::sys_days{2025y / 12 / 31};
       day += std::chrono::days{1}, ++contract) {
    const auto each = [&](const std::vector<Variant>& values) { return values[contract % values.size()]; };
    periods.push_back({1, 1000 + contract, TDate{day - std::chrono::days{364}}, TDate{day}, 1, each(paid), each(sold),
                       each(service), Null});
    TnFpaUtilFeriasDataLimite ferias{.DataFinal = TDate{day},
                                     .DiasJaPagos = each(paid).AsFloat(),
                                     .DiasAbono = static_cast<int>(each(sold).AsInteger()),
                                     .DiasServMilit = static_cast<int>(each(service).AsInteger())};
    ferias.CalcularDatasPeriodoAquisitivo();
    limits.push_back(Format("%d|%s", 1000 + contract, ferias.DataLimPgto));
  }
  insert("PERIODOAQUIS",
         "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, DIASABONO, DIASSERVMILIT, "
         "DATALIMPGTO",
         periods);

  upgrade();

  EXPECT_EQ(rows("select CODIGOFUNCCONTR, DATALIMPGTO from PERIODOAQUIS where CODIGOFUNCCONTR >= 1000 "
                 "order by CODIGOFUNCCONTR"),
            limits);
}

TEST_P(Release_22_9_0, TheAssessmentFlagBecomesTheOriginEvenWhenTheRunIsCutOff) {
  constexpr TDate day = 2022y / 9 / 1;
  for (const char* table : {"OUTRAOPERACAOICMSRR", "OUTRAOPERACAOICMSAM"}) {
    insert(table,
           "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS, GERADOAPURACAO",
           {{1, 1, 140004, day, 1, 10, 1}, {1, 1, 140004, day, 2, 10, Null}});
  }
  insert("TOTALICMSAMDEBESPECIAIS",
         "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, SEQ, CODIGOIMPOSTO, VARIACAOIMPOSTO, DATAVCTODEBITO, VALORDEBITO, "
         "CODIGOOPERACAOFIS, AJUSTESPED, TIPOTABELASPED, GERADOAPURACAO",
         {{1, 1, day, 1, 1303, 0, day, 10, 130020, "A", "T", 1},
          {1, 1, day, 2, 1303, 0, day, 10, 130020, "A", "T", Null}});

  // By then the product audit table has lost the column of one of its keys, too.
  upgradeUntil("set ORIGEMDADO");
  upgrade();

  for (const char* table : {"OUTRAOPERACAOICMSRR", "OUTRAOPERACAOICMSAM", "TOTALICMSAMDEBESPECIAIS"}) {
    EXPECT_EQ(rows(Format("select ORIGEMDADO from %s order by SEQ", table)), (Rows{"1", "0"})) << table;
    EXPECT_FALSE(dm.TabelaCampoExiste(table, "GERADOAPURACAO")) << table;
  }
}

TEST_P(Release_22_9_0, TheFundTableKeepsCentsAndIsNotRecreatedOnceItHasRows) {
  upgrade();
  insert("ICMSSCFUMDESFUNDOSOCIAL", "CODIGOEMPRESA, CODIGOESTAB, DATA, SEQ, VALORFUMDES",
         {{1, 1, 2022y / 9 / 1, 1, 12.34}});

  upgrade();

  EXPECT_EQ(row("select VALORFUMDES from ICMSSCFUMDESFUNDOSOCIAL"), "12.34");
  EXPECT_FALSE(dm.TabelaCampoExiste("TOTALICMSSCQUADRO15"));
}

// Operations 1816 and 1830 launch a complementary operation and not another: the one where the customer had it launch
// another is named, the one that was as it shipped is not.
TEST_P(Release_22_9_0, TheLaunchFlagsOf1816And1830AreSetAndTheCustomersOtherChoiceIsTold) {
  for (const int operation : {1816, 1830}) {
    if (count("OPERACAOFIS", Format("CODIGOOPERACAOFIS = %d", operation)) == 0)
      insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{operation, "Ajuste", 16}});
  }
  execute("update OPERACAOFIS set LANCAOUTRAOPE = '1', LANCAOPECOMPL = '1' where CODIGOOPERACAOFIS = 1816");
  execute("update OPERACAOFIS set LANCAOUTRAOPE = '0', LANCAOPECOMPL = '1' where CODIGOOPERACAOFIS = 1830");

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, LANCAOPECOMPL, LANCAOUTRAOPE from OPERACAOFIS "
                 "where CODIGOOPERACAOFIS in (1816, 1830) order by 1"),
            (Rows{"1816|1|0", "1830|1|0"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("Fiscal(is) 1816 (OPERACAOFIS)"),
                                      HasSubstr("e não outra operação (LANCAOUTRAOPE)"))));
}

// The DIME operations come without adjustment lines: one whose description and classification are neither of the
// release's is the customer's, and stays as it is on every run, told once in each. So does one under Acre's old code of
// E115, which the release would delete.
TEST_P(Release_22_9_0, ACustomersOperationsUnderTheDIMECodesKeepWhatTheyHaveAndAreTold) {
  insert("OPERACAOFIS",
         "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCAOUTRAOPE, LANCAOPECOMPL, CLASSIFOPERACAOFIS",
         {{56140, "Meu saldo do FUMDES", 16, "1", "0", Null},
          {56150, "   ", 13, "0", "1", "Minha linha"},
          {120021, "Minha operação do Acre", 1201, "1", "0", "Minha"}});
  const std::string customers =
      "select CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCAOUTRAOPE, LANCAOPECOMPL, "
      "CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (56140, 56150, 120021) order by 1";
  const Rows before = rows(customers);

  for (int run : {1, 2}) {
    notices.clear();
    upgrade();

    EXPECT_EQ(rows(customers), before) << "run " << run;
    EXPECT_THAT(notices, Contains("OPERACAOFIS: as operações fiscais 56140 e 56150 já existiam com outra descrição, e "
                                  "foram mantidas como estavam."))
        << "run " << run;
    EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("DESCROPERACAOFIS")))) << "run " << run;
    EXPECT_THAT(notices, Contains("OPERACAOFIS: a operação fiscal 120021, com outra descrição, "
                                  "é do cliente e foi mantida como estava, sem ser excluída."))
        << "run " << run;
  }
  EXPECT_EQ(
      row("select DESCROPERACAOFIS || '|' || CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 56145"),
      "Soma “Valor FUMDES Relativo à Devolução”|DIME Q16(R37).030");
}

// A run cut off before 56150 got its description left the release's own operation: the next run finishes it without
// a word. Once the customer has given the release's operation a text of their own, it still holds the release's
// classification and group, and is the release's, but the text is the customer's: it stays, told.
TEST_P(Release_22_9_0, Operation56150GetsItsDescriptionAfterARunCutOffButKeepsTheCustomersText) {
  const std::string text = "select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 56150";
  upgradeUntil("FUMDES para o Mês Seguinte'");
  EXPECT_EQ(row(text), "Saldo Credor do FUMDES para o Mês Seguinte Coluna");

  notices.clear();
  upgrade();
  EXPECT_EQ(row(text), "Saldo Credor do FUMDES para o Mês Seguinte");
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("56150"))));

  execute("update OPERACAOFIS set DESCROPERACAOFIS = 'Descrição nossa' where CODIGOOPERACAOFIS = 56150");
  notices.clear();
  upgrade();
  EXPECT_EQ(row(text), "Descrição nossa");
  EXPECT_THAT(notices, Contains("OPERACAOFIS.DESCROPERACAOFIS: 1 código(s) mantiveram o texto do cliente, em lugar do "
                                "novo texto da aplicação: 56150."));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("já existia"))));
}

// A customer's operation under a code that the release creates keeps what it has, without the release's lines.
TEST_P(Release_22_9_0, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{100100, "Minha operação", 20}});

  upgrade();

  EXPECT_EQ(row("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 100100"), "Minha operação");
  EXPECT_EQ(count("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS = 100100"), 0);
  EXPECT_EQ(count("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS = 100105"), 1);
  EXPECT_THAT(notices, Contains(HasSubstr("OPERACAOFIS: a operação fiscal 100100 já existia")));
}

// A period that ends near the last day that a date holds would get a limit beyond it: the release stops before it
// writes any limit, naming the period, and goes on once its end is mended.
TEST_P(Release_22_9_0, APaymentLimitBeyondTheLastDateStopsTheReleaseNamingThePeriod) {
  constexpr TDate old = 2000y / 1 / 1;
  insert(
      "PERIODOAQUIS",
      "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, DIASABONO, DATALIMPGTO",
      {{1, 1, 2010y / 4 / 1, 2011y / 3 / 31, 1, 10, 5, old}, {1, 1, 2020y / 7 / 15, 9999y / 12 / 31, 1, 10, 0, old}});

  const std::string stop = failureOf([&] { upgrade(); });

  EXPECT_THAT(stop, AllOf(HasSubstr("31/12/9999"), HasSubstr("1 período(s)"),
                          HasSubstr("contrato 1, período de 2020-07-15 a 9999-12-31")));
  EXPECT_THAT(stop, testing::Not(HasSubstr("value exceeds the range")));
  EXPECT_EQ(rows("select DATALIMPGTO from PERIODOAQUIS where CODIGOFUNCCONTR = 1 and DATAINICIAL in "
                 "(date '2010-04-01', date '2020-07-15') order by DATAINICIAL"),
            (Rows{"2000-01-01", "2000-01-01"}));

  execute("update PERIODOAQUIS set DATAFINAL = date '2021-07-14' where DATAINICIAL = date '2020-07-15'");
  upgrade();

  EXPECT_EQ(rows("select DATALIMPGTO from PERIODOAQUIS where CODIGOFUNCCONTR = 1 and DATAINICIAL in "
                 "(date '2010-04-01', date '2020-07-15') order by DATAINICIAL"),
            (Rows{"2012-03-17", "2022-06-25"}));
}

}  // namespace
}  // namespace tests
