#include "support/release_test.h"

namespace tests {
namespace {

using Release_23_2_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_23_2_1);

TEST_P(Release_23_2_1, BenefitDetailsSurviveTheNewKeyAndThenGoWithTheirHeader) {
  insert("BENEFICIOQTDE", "CODIGOEMPRESA, CODIGOFUNCCONTR, COMPET", {{1, 901, 2023y / 1 / 1}});
  insert("BENEFICIOQTDEDET", "CODIGOEMPRESA, CODIGOFUNCCONTR, COMPET, SEQ", {{1, 901, 2023y / 1 / 1, 1}});

  upgrade();

  EXPECT_EQ(count("BENEFICIOQTDEDET", "CODIGOFUNCCONTR = 901"), 1);
  execute("delete from BENEFICIOQTDE where CODIGOFUNCCONTR = 901");
  EXPECT_EQ(count("BENEFICIOQTDEDET", "CODIGOFUNCCONTR = 901"), 0);
}

}  // namespace
}  // namespace tests
