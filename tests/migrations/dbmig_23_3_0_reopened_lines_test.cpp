#include "support/release_test.h"

namespace tests {
namespace {

class Reopening_23_3_0 : public ReleaseTest {};
ON_BOTH_SERVERS(Reopening_23_3_0);

// SC's lines that this release makes valid again lose the end that the customer gave them, and a notice names each
// with that end. RS's 051683 is prolonged from the end that an earlier release gave it; one that the customer ended
// on another day keeps it, and is named.
TEST_P(Reopening_23_3_0, ALineThatTheCustomerEndedIsToldWhenTheReleaseReopensIt) {
  execute(
      "insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS) "
      "values (15045, 'Do cliente', 6)");
  execute(
      "insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, "
      "SIGLAESTADO) values (15045, 1, 1, date '2020-01-01', date '2022-06-30', '70000011', 'SC')");
  execute(
      "update OPERACAOFISAJUSTE set DATAFINAL = date '2022-06-30' "
      "where CODIGOOPERACAOFIS = 74687 and CODIGOAJUSTE = '051683'");
  ASSERT_EQ(count("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS = 74687 and CODIGOAJUSTE = '051683'"), 1);

  upgrade();

  EXPECT_EQ(row("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 15045 and SEQ = 1"), "2100-12-31");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFISAJUSTE"), HasSubstr("(15045, 1) até 30/06/2022"))));
  EXPECT_EQ(row("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 74687 and CODIGOAJUSTE = '051683'"),
            "2022-06-30");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("não foi(ram) prorrogado(s) até 30/04/2024"), HasSubstr("74687"))));
}

// Where nobody ended 051683 but the release before, it gets its new end without a notice.
TEST_P(Reopening_23_3_0, TheReleasesOwnEndIsProlongedQuietly) {
  upgrade();

  EXPECT_EQ(row("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 74687 and CODIGOAJUSTE = '051683'"),
            "2024-04-30");
  EXPECT_THAT(notices, Not(Contains(HasSubstr("74687"))));
}

}  // namespace
}  // namespace tests
