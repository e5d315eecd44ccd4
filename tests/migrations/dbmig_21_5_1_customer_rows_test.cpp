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

// The links of the vacation thirds to their advance go before the release links structure 03.01.50.02 anew, also
// the links that the customer made for the items of 03.01.51.07, which get none back, and nothing says so.
// Disabled while it fails.
TEST_P(CustomerRows_21_5_1, DISABLED_TheAdvanceLinksThatGoWithoutAReplacementAreTold) {
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT", {{9001, "03.01.50.02"}, {9002, "03.01.51.07"}});
  execute(
      "insert into EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL, TIPOEVENTO) "
      "select A.CODIGOEVENTO, 9002, date '2021-03-01', 1 from EVENTO A where A.CODIGOESTRUT = '03.07.01.01'");
  ASSERT_EQ(count("EVENTOANTECIPFERIAS", "CODIGOEVENTO = 9002"), 1);

  upgrade();

  if (count("EVENTOANTECIPFERIAS", "CODIGOEVENTO = 9002") == 0) {
    EXPECT_THAT(notices, Contains(AllOf(HasSubstr("EVENTOANTECIPFERIAS"), HasSubstr("9002"))));
  }
}

}  // namespace
}  // namespace tests
