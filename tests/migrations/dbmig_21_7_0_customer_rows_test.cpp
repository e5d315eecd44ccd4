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

}  // namespace
}  // namespace tests
