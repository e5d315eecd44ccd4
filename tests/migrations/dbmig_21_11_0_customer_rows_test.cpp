#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_11_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_11_0);

// The eSocial transaction that a pre-admission was sent in goes with its column, and the user is told which
// pre-admissions lose it.
TEST_P(CustomerRows_21_11_0, TheTransactionsOfPreAdmissionsAreToldWhenTheirColumnGoes) {
  execute("update FUNCCONTRATOPRE set CODIGOESOCIALTRANSACAO = 2010 where CODIGOFUNCCONTRPRE = 2");

  upgrade();

  ASSERT_FALSE(dm.TabelaCampoExiste("FUNCCONTRATOPRE", "CODIGOESOCIALTRANSACAO"));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FUNCCONTRATOPRE.CODIGOESOCIALTRANSACAO"), HasSubstr("(1, 2)"))));
}

}  // namespace
}  // namespace tests
