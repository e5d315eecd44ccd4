#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_22_4_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_22_4_0);

// The system's own agreement 0 takes its new text only where it holds the one the system gave it: a text that the
// customer gave it is kept, and the user is told.
TEST_P(CustomerRows_22_4_0, TheCustomersTextOfTheInternalAgreementIsKeptAndTold) {
  upgradeUntil("UPDATE SINDDISSIDIO SET DESCRICAO");
  ASSERT_EQ(count("SINDDISSIDIO", "CODIGOSINDDISSIDIO = 0"), 1);
  execute("update SINDDISSIDIO set DESCRICAO = 'Sem dissídio (cliente)' where CODIGOSINDDISSIDIO = 0");

  upgrade();

  EXPECT_EQ(row("select DESCRICAO from SINDDISSIDIO where CODIGOSINDDISSIDIO = 0"), "Sem dissídio (cliente)");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("SINDDISSIDIO: o dissídio 0"),
                                      HasSubstr("\"Sem dissídio (cliente)\", dada pelo usuário, e ela foi mantida"))));
}

}  // namespace
}  // namespace tests
