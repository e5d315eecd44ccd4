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

}  // namespace
}  // namespace tests
