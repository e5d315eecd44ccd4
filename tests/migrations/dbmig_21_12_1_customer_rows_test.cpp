#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_12_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_12_1);

// Every configuration of the Simples Nacional automation takes the steps 2;3, the only ones left, and the user is told
// which configurations held which others.
TEST_P(CustomerRows_21_12_1, TheStepsThatACustomersConfigurationLosesAreTold) {
  insert("CFGAUTOSNACIONAL", "CODIGOCONFIGAUTOSNACIONAL, DESCRICAOCFGAUTOSNACIONAL, ETAPASEXECUCAO",
         {{901, "Só transmitir", "4"}, {902, "Como a nova", "2;3"}});

  upgrade();

  ASSERT_EQ(row("select ETAPASEXECUCAO from CFGAUTOSNACIONAL where CODIGOCONFIGAUTOSNACIONAL = 901"), "2;3");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("CFGAUTOSNACIONAL"), HasSubstr("901, que tinha 4)"))));
  EXPECT_THAT(notices, Not(Contains(HasSubstr("902"))));
}

}  // namespace
}  // namespace tests
