#include "host/fiscal_operations.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_3_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_3_1);

TEST_P(Release_22_3_1, AnAdjustmentRowKeepsTheLastDateThatReachesIt) {
  CriarOperacaoFis(dm, 18338, "Antiga", 20);
  int seq = 0;
  for (int kind : {1, 6, 7, 2}) CriarOperacaoFisAjuste(dm, 18338, {.seq = ++seq, .kind = kind, .start = 2010y / 1 / 1});

  upgrade();

  EXPECT_EQ(rows("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 18338 order by SEQ"),
            (Rows{"2016-06-30", "2016-06-30", "2100-12-31", "2020-04-30"}));
}

TEST_P(Release_22_3_1, TheNewDocumentAdjustmentsEndWithKind6OnEveryRun) {
  for (int run : {1, 2}) {
    upgrade();

    EXPECT_EQ(
        rows(
            "select SEQ, TIPOAJUSTE, DATAINICIAL, CODIGOAJUSTE from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 100044 order by 1"),
        (Rows{"1|1|2020-06-01|40000008", "2|6|2020-06-01|40000008"}))
        << "run " << run;
  }
}

// The second line of a document adjustment keeps off a customer's operation kept without the first, on every run.
TEST_P(Release_22_3_1, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  constexpr CustomersOperation operations[]{{100046, 16}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

// Operations under the codes of the document adjustments, each with a line of the customer's, on every run:
// - 100044 has a text of the customer's and a line of the release's state and code: it is the customer's, and keeps
//   what it has;
// - 100052, as the release writes it, holds another adjustment under the second number: that line stays, and the
//   release's second line is left out in one notice, not in one for each step that would have written it;
// - 100049 holds the release's adjustment of kind 6 for the same period under another number: the release adds no
//   second one, told.
TEST_P(Release_22_3_1, ACustomersLineUnderADocumentAdjustmentIsKeptAndToldOnce) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{100044, "Meu diferencial de alíquota", 41},
          {100052, "Crédito presumido - Saída interestadual com produtos alimentícios especificados", 16},
          {100049,
           "Crédito presumido - Saída interestadual promovida pelo próprio fabricante de estruturas para uso na "
           "construção civil",
           16}});
  CriarOperacaoFisAjuste(dm, 100044,
                         {.seq = 1, .kind = 1, .start = 2020y / 6 / 1, .adjustmentCode = "40000008", .state = "SC"});
  CriarOperacaoFisAjuste(dm, 100052,
                         {.seq = 2, .kind = 7, .start = 2019y / 1 / 1, .adjustmentCode = "99999999", .state = "SC"});
  CriarOperacaoFisAjuste(dm, 100049,
                         {.seq = 5, .kind = 6, .start = 2020y / 10 / 1, .adjustmentCode = "10000084", .state = "SC"});
  const auto lines = [](int code) {
    return rows(
        Format("select SEQ, TIPOAJUSTE, DATAINICIAL, SIGLAESTADO, CODIGOAJUSTE from OPERACAOFISAJUSTE where "
               "CODIGOOPERACAOFIS = %d order by SEQ",
               code));
  };
  const auto naming = [&](int code) {
    return std::ranges::count_if(notices, [&](const std::string& notice) {
      return notice.find(Format("operação fiscal %d ", code)) != std::string::npos;
    });
  };

  for (int run : {1, 2}) {
    notices.clear();
    upgrade();

    EXPECT_EQ(row("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 100044"),
              "Meu diferencial de alíquota");
    EXPECT_EQ(lines(100044), (Rows{"1|1|2020-06-01|SC|40000008"})) << "run " << run;
    EXPECT_THAT(notices, Contains(HasSubstr("OPERACAOFIS: a operação fiscal 100044 já existia"))) << "run " << run;
    EXPECT_EQ(lines(100052), (Rows{"1|1|2020-10-01|SC|10000087", "2|7|2019-01-01|SC|99999999"})) << "run " << run;
    EXPECT_EQ(naming(100052), 1) << "run " << run;
    EXPECT_EQ(lines(100049), (Rows{"1|1|2020-10-01|SC|10000084", "5|6|2020-10-01|SC|10000084"})) << "run " << run;
    EXPECT_THAT(notices, Contains("OPERACAOFISAJUSTE: a operação fiscal 100049 já tinha a linha 5 (tipo 6, ajuste "
                                  "SC10000084), que foi mantida como estava; a linha 2 (tipo 6, ajuste SC10000084) da "
                                  "versão não foi incluída."))
        << "run " << run;
    EXPECT_EQ(naming(100049), 1) << "run " << run;
  }
}

}  // namespace
}  // namespace tests
