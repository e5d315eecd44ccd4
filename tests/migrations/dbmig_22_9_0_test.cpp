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

TEST_P(Release_22_9_0, Operation56150LosesItsColumnOnlyWhereTheApplicationWroteIt) {
  const OperationWording operations[]{
      {56150, "Saldo Credor do FUMDES para o Mês Seguinte", "Saldo Credor do FUMDES para o Mês Seguinte Coluna"}};
  expectOperationWordings(operations);
}

}  // namespace
}  // namespace tests
