#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_7_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_7_0);

// The end date that 21.6.2 gave the persons responsible for occupational safety goes with its column, and the user is
// told whose ends went.
TEST_P(CustomerRows_21_7_0, TheEndsOfThePersonsResponsibleForSafetyAreToldWhenTheirColumnGoes) {
  insert("SSTRESPONSAVEL", "CODIGOEMPRESA, DATAINICIAL, CODIGORESPONSAVEL, TIPORESPONSAVEL, DATAFINAL",
         {{1, 2020y / 1 / 1, 901, 1, 2021y / 6 / 30}});

  upgrade();

  ASSERT_FALSE(dm.TabelaCampoExiste("SSTRESPONSAVEL", "DATAFINAL"));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("SSTRESPONSAVEL.DATAFINAL"), HasSubstr("901"))));
}

// The work environments of the employees, which the release makes with an end that it drops again before it is done:
// a run cut short between the two leaves the table for the user to fill, and the next run tells the ends that go.
TEST_P(CustomerRows_21_7_0, TheEndsOfTheWorkEnvironmentsOfEmployeesAreToldWhenTheirColumnGoes) {
  upgradeUntil("SSTRESPONSAVEL drop");
  ASSERT_TRUE(dm.TabelaCampoExiste("FUNCAMBTRAB", "DATAFINAL"));
  insert("FUNCAMBTRAB", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, CODIGOAMBIENTETRAB",
         {{1, 1, 2021y / 1 / 4, 2021y / 8 / 31, 1}});
  notices.clear();

  upgrade();

  ASSERT_FALSE(dm.TabelaCampoExiste("FUNCAMBTRAB", "DATAFINAL"));
  EXPECT_EQ(count("FUNCAMBTRAB", "CODIGOEMPRESA = 1 and CODIGOFUNCCONTR = 1"), 1);
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FUNCAMBTRAB.DATAFINAL"), HasSubstr("1 registro"))));
}

// Object 2 of job 8 is the application's: a row of the customer's under that key takes the application's class and
// order, told with those it had. The second run finds the application's and says nothing.
TEST_P(CustomerRows_21_7_0, AnObjectOfTheCustomersUnderTheQuoteJobsKeyIsToldWithWhatItHad) {
  insert("JOBCADASTRO", "CODIGOJOB, NOMEJOB", {{8, "Importação de Cotações"}});
  insert("JOBOBJETO", "CODIGOJOB, CODIGOJOBOBJETO, NOMECLASSE, DESCRICAOOBJETO, ORDEMEXECUCAO",
         {{8, 2, "TMinhaImportacao", "Importar Cotação Site Banco Central do Brasil", 1}});

  upgrade();
  const std::vector<std::string> told = std::exchange(notices, {});
  upgrade();

  if (onPostgreSQL()) {
    EXPECT_EQ(row("select NOMECLASSE, ORDEMEXECUCAO from JOBOBJETO where CODIGOJOB = 8"), "TMinhaImportacao|1");
    return;
  }
  EXPECT_EQ(row("select NOMECLASSE, ORDEMEXECUCAO from JOBOBJETO where CODIGOJOB = 8"),
            "TnZorDPImportarCotacaoSiteBCB|2");
  EXPECT_THAT(told, Contains(AllOf(HasSubstr("JOBOBJETO: o objeto 2 do job 8"),
                                   HasSubstr("(8, 2) tinha a classe TMinhaImportacao e a ordem 1"))));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("JOBOBJETO"))));
}

}  // namespace
}  // namespace tests
