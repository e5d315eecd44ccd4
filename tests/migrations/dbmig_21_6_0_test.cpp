#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_6_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_6_0);

TEST_P(Release_21_6_0, AContractChangeWithoutADateTakesItsTransactionsIntoTheKey) {
  constexpr std::string_view fields = "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR, DATAINICIAL";
  insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, DATA, VERSAOLEIAUTEESOCIAL",
         {{1, 90001, 2021y / 3 / 5, 6}});
  insert("ESOCIALDADOSS2206", fields, {{1, 90001, 1, Null}, {1, 90001, 2, 2021y / 2 / 1}});

  upgrade();
  insert("ESOCIALDADOSS2206", fields, {{1, 90001, 2, 2021y / 3 / 1}});

  EXPECT_EQ(
      rows(
          "select CODIGOFUNCCONTR, DATAINICIAL from ESOCIALDADOSS2206 where CODIGOESOCIALTRANSACAO = 90001 order by 1, 2"),
      (Rows{"1|2021-03-05", "2|2021-02-01", "2|2021-03-01"}));
}

TEST_P(Release_21_6_0, OnlyActiveSchedulersLeaveTheXmlMode) {
  insert("JOBCONFIGSERVICO", "CODIGOJOBCONFIGSERVICO, ATIVO, EHXMLANTIGO", {{91, "1", "1"}, {92, "0", "1"}});

  upgrade();

  EXPECT_EQ(rows("select ATIVO, EHXMLANTIGO from JOBCONFIGSERVICO where CODIGOJOBCONFIGSERVICO > 90 order by 1"),
            (Rows{"0|1", "1|0"}));
}

}  // namespace
}  // namespace tests
