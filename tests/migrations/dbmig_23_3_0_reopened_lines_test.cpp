#include "support/release_test.h"

namespace tests {
namespace {

class Reopening_23_3_0 : public ReleaseTest {};
ON_BOTH_SERVERS(Reopening_23_3_0);

// SC's lines that this release makes valid again without an end, and RS's 051683 that it prolongs, overwrite an end
// that the customer gave the line, and nothing tells of it: the customer's own close of the line is lost.
// Disabled while it fails.
TEST_P(Reopening_23_3_0, DISABLED_ALineThatTheCustomerEndedIsToldWhenTheReleaseReopensIt) {
  execute(
      "insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS) "
      "values (15045, 'Do cliente', 6)");
  execute(
      "insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, "
      "SIGLAESTADO) values (15045, 1, 1, date '2020-01-01', date '2022-06-30', '70000011', 'SC')");

  upgrade();

  const std::string end = row("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 15045 and SEQ = 1");
  if (end != "2022-06-30") {
    EXPECT_THAT(notices, Contains(HasSubstr("15045")));
  }
}

}  // namespace
}  // namespace tests
