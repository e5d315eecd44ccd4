/*
 * Makes the release fail half way by taking a column away, then gives the column back and runs it
 * again, to show that a failure leaves nothing that blocks the next run.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_5_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_5_1);

TEST_P(Release_22_5_1, ARoutineThatCannotBeScheduledIsUndoneAndExplained) {
  dm.DeletarCampo("DAVOMAESTRODET", "HORAFIM");

  const std::string failure = failureOf([&] { upgrade(); });

  EXPECT_THAT(failure, HasSubstr("Erro ao inserir novas rotinas!\r\n"));
  EXPECT_THAT(UpperCase(failure), HasSubstr("HORAFIM"));
  // The routine's master row must be gone too: a row left without its schedule could pass for a
  // routine already registered.
  EXPECT_EQ(count("DAVOMAESTRO", "CODIGOROTINA = 6"), 0);

  dm.CriarCampo("DAVOMAESTRODET", "HORAFIM", Integer);
  upgrade();
  EXPECT_EQ(count("DAVOMAESTRODET", "CODIGOROTINA = 6"), 1);
}

TEST_P(Release_22_5_1, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  constexpr CustomersOperation operations[]{{53289, 75}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

}  // namespace
}  // namespace tests
