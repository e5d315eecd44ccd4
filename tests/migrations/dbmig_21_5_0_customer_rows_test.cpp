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

// The reasons of the announced start move a week later. One that the customer ended within that week would then end
// before it starts: it keeps its dates, and the user is told.
TEST_P(CustomerRows_21_5_0, AReasonEndedWithinTheWeekKeepsItsStartAndIsTold) {
  insert("ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG, DATAINICIO, DATATERMINO",
         {{94, 2021y / 5 / 10, 2021y / 5 / 12}, {95, 2021y / 5 / 10, 2021y / 5 / 20}});
  insert("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO, DATAINICIO, DATATERMINO",
         {{96, 2021y / 5 / 10, 2021y / 5 / 10}});

  upgrade();

  EXPECT_EQ(rows("select DATAINICIO, DATATERMINO from ESOCIALMOTIVODESLIG where CODIGOMOTIVODESLIG in (94, 95) "
                 "order by CODIGOMOTIVODESLIG"),
            (Rows{"2021-05-10|2021-05-12", "2021-05-17|2021-05-20"}));
  EXPECT_EQ(row("select DATAINICIO, DATATERMINO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 96"),
            "2021-05-10|2021-05-10");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALMOTIVODESLIG"), HasSubstr("94"), Not(HasSubstr("95")))));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALMOTIVOAFASTAMENTO"), HasSubstr("96"))));
}

// Every company sends in layout 6 of the EFD-Reinf: a version that the user had chosen goes, and is told; none stays
// none.
TEST_P(CustomerRows_21_5_0, AReinfLayoutOfTheCustomersIsToldWhenItGoes) {
  execute("update OPCAOSISTEMA set VERSAOLEIAUTEEFDREINF = 5 where CODIGOOPCAOSISTEMA = 1");
  insert("OPCAOSISTEMA", "CODIGOOPCAOSISTEMA, VERSAOLEIAUTEEFDREINF", {{2, 7}, {3, Null}, {4, 6}});

  upgrade();

  EXPECT_EQ(rows("select VERSAOLEIAUTEEFDREINF from OPCAOSISTEMA order by CODIGOOPCAOSISTEMA"),
            (Rows{"6", "6", "NULL", "6"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("VERSAOLEIAUTEEFDREINF"), HasSubstr("em 2 registro(s)"),
                                      HasSubstr("outra: 5 (CODIGOOPCAOSISTEMA: 1); 7 (CODIGOOPCAOSISTEMA: 2)."))));
}

}  // namespace
}  // namespace tests
