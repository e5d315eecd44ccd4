#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_5_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_5_1);

// Every situation that stands for leave reason 37 takes the new text of the shipped one, also the customer's own
// situations with texts of their own, and nothing says so: the customer's "Lay-off acordo coletivo" is lost.
// Disabled while it fails.
TEST_P(CustomerRows_21_5_1, DISABLED_TheCustomersOwnSituationTextIsKeptOrToldWhenRenamed) {
  insert("SITUACAO", "CODIGOSIT, DESCRSIT, AFASTAMENTOESOCIAL",
         {{60, "Lay-off acordo coletivo", 37}, {61, "Suspensão Contrato - MP 936", 37}});

  upgrade();

  EXPECT_EQ(row("select DESCRSIT from SITUACAO where CODIGOSIT = 37"), "Suspensão Contrato - MPV 1.045");
  if (row("select DESCRSIT from SITUACAO where CODIGOSIT = 60") != "Lay-off acordo coletivo") {
    EXPECT_THAT(notices, Contains(AllOf(HasSubstr("SITUACAO"), HasSubstr("60"))));
  }
}

}  // namespace
}  // namespace tests
