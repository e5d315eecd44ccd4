#include "support/release_test.h"

namespace tests {
namespace {

class WidenedKey_21_8_0 : public ReleaseTest {};
ON_BOTH_SERVERS(WidenedKey_21_8_0);

// The release indexes a person's federal registration. A customer who widened it beyond what a Firebird key holds
// meets a stop at that step, which changed nothing, and the next run goes on once the column is narrower again.
TEST_P(WidenedKey_21_8_0, AnIndexOverARegistrationThatTheCustomerWidenedStopsItsStepAndTheRerunFinishes) {
  execute("alter table PESSOA alter INSCRFEDERAL type varchar(8000)");
  const auto registrations = rows("select CODIGOPESSOA, INSCRFEDERAL from PESSOA order by 1");
  ASSERT_FALSE(registrations.empty());

  if (!onFirebird()) {
    upgrade();
    EXPECT_TRUE(dm.INDICEExiste("IXPESSOAINSCFEDSIGLAEST"));
    EXPECT_EQ(rows("select CODIGOPESSOA, INSCRFEDERAL from PESSOA order by 1"), registrations);
    return;
  }
  EXPECT_THAT(failureOf([&] { upgrade(); }),
              testing::HasSubstr("PESSOA cannot get the index IXPESSOAINSCFEDSIGLAEST over INSCRFEDERAL, SIGLAESTADO: "
                                 "its key would be too long for the server at the widths that the columns have "
                                 "(INSCRFEDERAL varchar(8000)"));
  EXPECT_FALSE(dm.INDICEExiste("IXPESSOAINSCFEDSIGLAEST"));
  EXPECT_EQ(rows("select CODIGOPESSOA, INSCRFEDERAL from PESSOA order by 1"), registrations);

  execute("alter table PESSOA add INSCRFEDERALCURTA varchar(100)");
  execute("update PESSOA set INSCRFEDERALCURTA = INSCRFEDERAL");
  execute("alter table PESSOA drop INSCRFEDERAL");
  execute("alter table PESSOA alter INSCRFEDERALCURTA to INSCRFEDERAL");
  upgrade();

  EXPECT_TRUE(dm.INDICEExiste("IXPESSOAINSCFEDSIGLAEST"));
  EXPECT_EQ(rows("select CODIGOPESSOA, INSCRFEDERAL from PESSOA order by 1"), registrations);
}

}  // namespace
}  // namespace tests
