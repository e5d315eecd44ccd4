#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_22_7_1 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_22_7_1);

// The internal product code that 22.6.1 gave the product lines of the NF-e day tables goes with its column, values
// and all, as the rebuilt MATRINAC does: the notice says how many lines held one, and which.
TEST_P(CustomerRows_22_7_1, TheInternalProductCodesOfTheNFeDayLinesAreToldWhenTheirColumnGoes) {
  insert("PRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO", {{1, 90001}});
  insert("DIANFE", "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, CODIGODIANFE, CHAVENFE",
         {{1, 1, 2022y / 6 / 1, 901, "13220612345678000199550010000012341000012345"}});
  insert("DIANFEPRODUTO",
         "CODIGOEMPRESA, CODIGOPRODUTO, CODIGODIANFE, NUMITEM, CODPRODINTERNOMATRINAC, MODELO, RECONHECE, CST, "
         "CODPRODFORNECEDOR, BASECALCULO",
         {{1, 90001, 901, 1, "INT-0042", "55", "S", 0, "FORN-7", 100.00}});

  upgrade();

  ASSERT_FALSE(dm.TabelaCampoExiste("DIANFEPRODUTO", "CODPRODINTERNOMATRINAC"));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("DIANFEPRODUTO.CODPRODINTERNOMATRINAC"), HasSubstr("1 registro"),
                                      HasSubstr("90001"))));
}

}  // namespace
}  // namespace tests
