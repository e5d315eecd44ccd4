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

}  // namespace
}  // namespace tests
