#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_22_8_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_22_8_0);

// The tags 341 to 343 go, but one that a layout of the customer maps stays with its map, and the notice names the
// layout and the tag to map instead; the tags that no layout maps go.
TEST_P(CustomerRows_22_8_0, ATagThatACustomersLayoutMapsIsKeptAndTold) {
  if (count("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG = 341") == 0)
    insert("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG, DESCRNFSELAYOUTTAG, OBRIGATORIO, TIPODADO",
           {{341, "Parcelas", "0", 1}});
  insert("NFSELAYOUT",
         "CODIGONFSELAYOUT, DESCRNFSELAYOUT, TIPOARQUIVO, EHTARVENI, ATIVO, CONVERSAO, FORMATODATA, "
         "SEPARADORCASASDEC, FORMATOPERCENTUAL",
         {{901, "Layout do cliente", 1, "0", "1", 1, "dd/mm/yyyy", ",", 1}});
  insert("NFSELAYOUTMAP", "CODIGONFSELAYOUT, SEQ, CODIGONFSELAYOUTTAG, MAP", {{901, 1, 341, "coluna 7"}});

  upgrade();

  EXPECT_EQ(count("NFSELAYOUTMAP", "CODIGONFSELAYOUT = 901 and CODIGONFSELAYOUTTAG = 341"), 1);
  EXPECT_EQ(rows("select CODIGONFSELAYOUTTAG from NFSELAYOUTTAG where CODIGONFSELAYOUTTAG between 341 and 348 "
                 "order by 1"),
            (Rows{"341", "345", "346", "347", "348"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("NFSELAYOUTTAG"), HasSubstr("tag 341 no leiaute 901"),
                                      HasSubstr("341 para 346"))));
}

// A tag 342 of the customer's own text that no layout maps goes as the release's own do, and only it is told.
TEST_P(CustomerRows_22_8_0, ACustomersTagOfACodeThatGoesIsToldWithItsText) {
  execute("delete from NFSELAYOUTTAG where CODIGONFSELAYOUTTAG between 341 and 343");
  insert("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG, DESCRNFSELAYOUTTAG, OBRIGATORIO, TIPODADO",
         {{342, "Vencimento da parcela", "0", 4}});

  upgrade();

  EXPECT_EQ(count("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG between 341 and 343"), 0);
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("NFSELAYOUTTAG: 1 tag(s)"),
                                      HasSubstr("342 (\"Vencimento da parcela\")"), testing::Not(HasSubstr("341 (")))));
}

}  // namespace
}  // namespace tests
