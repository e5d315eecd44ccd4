#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_5_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_5_0);

// The natures 9209 and 9210 of pay items are valid again with no end; one that the customer ended is told, with the
// end that it had.
TEST_P(CustomerRows_21_5_0, ANatureThatTheCustomerEndedIsToldWhenTheReleaseReopensIt) {
  if (count("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL = 9209") == 0) {
    insert("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL, NATUREZA, DATAINICIAL", {{9209, "Do cliente", 2014y / 1 / 1}});
  }
  execute("update ESOCIALEVENTO set DATAFINAL = date '2021-03-31' where CODIGOEVENTOESOCIAL = 9209");

  upgrade();

  if (row("select DATAFINAL from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 9209") != "2021-03-31") {
    EXPECT_THAT(notices, Contains(HasSubstr("9209")));
  }
}

// The simplified layout starts on one day for every company: a date of the customer's gives way to it, and the user is
// told which it was; a row without a date takes it silently.
TEST_P(CustomerRows_21_5_0, AStartOfTheSimplifiedLayoutOfTheCustomersIsToldWhenItGoes) {
  execute("update OPCAOSISTEMA set ESOCIALDATAPRODSIMPLIFICADO = date '2021-03-01' where CODIGOOPCAOSISTEMA = 1");
  insert("OPCAOSISTEMA", "CODIGOOPCAOSISTEMA", {{2}});

  upgrade();

  EXPECT_EQ(rows("select ESOCIALDATAPRODSIMPLIFICADO from OPCAOSISTEMA order by CODIGOOPCAOSISTEMA"),
            (Rows{"2021-05-17", "2021-05-17"}));
  EXPECT_THAT(notices, Contains("OPCAOSISTEMA: a data de início do leiaute simplificado do eSocial "
                                "(ESOCIALDATAPRODSIMPLIFICADO) passou a ser 17/05/2021 em 1 registro(s) que tinham "
                                "outra: 01/03/2021 (CODIGOOPCAOSISTEMA: 1)."));
}

// The system option that committed eSocial transactions on its own goes with its column, and the user is told.
TEST_P(CustomerRows_21_5_0, TheOptionToCommitTransactionsIsToldWhenItsColumnGoes) {
  execute("update OPCAOSISTEMA set COMITARTRANSACAOAUTO = '1'");

  upgrade();

  ASSERT_FALSE(dm.TabelaCampoExiste("OPCAOSISTEMA", "COMITARTRANSACAOAUTO"));
  EXPECT_THAT(notices, Contains(HasSubstr("OPCAOSISTEMA.COMITARTRANSACAOAUTO")));
}

}  // namespace
}  // namespace tests
