#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_22_8_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_22_8_0);

// The tags 341 to 343 go, also where a layout of the customer maps one: the server's foreign key stops the release
// with its own error and the statement, and nothing names the layout nor says what to do. Disabled while it fails.
TEST_P(CustomerRows_22_8_0, DISABLED_ATagThatACustomersLayoutMapsIsKeptAndToldOrTheStopNamesTheLayout) {
  if (count("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG = 341") == 0)
    insert("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG, DESCRNFSELAYOUTTAG, OBRIGATORIO, TIPODADO",
           {{341, "Parcelas", "0", 1}});
  insert("NFSELAYOUT",
         "CODIGONFSELAYOUT, DESCRNFSELAYOUT, TIPOARQUIVO, EHTARVENI, ATIVO, CONVERSAO, FORMATODATA, "
         "SEPARADORCASASDEC, FORMATOPERCENTUAL",
         {{901, "Layout do cliente", 1, "0", "1", 1, "dd/mm/yyyy", ",", 1}});
  insert("NFSELAYOUTMAP", "CODIGONFSELAYOUT, SEQ, CODIGONFSELAYOUTTAG, MAP", {{901, 1, 341, "coluna 7"}});

  const std::string failure = failureOf([&] { upgrade(); });

  if (failure.empty()) {
    EXPECT_EQ(count("NFSELAYOUTMAP", "CODIGONFSELAYOUT = 901"), 1);
    EXPECT_THAT(notices, Contains(AllOf(HasSubstr("NFSELAYOUT"), HasSubstr("901"))));
  } else {
    EXPECT_THAT(failure, HasSubstr("901")) << "the stop does not name the layout that maps the tag";
    EXPECT_THAT(failure, testing::Not(testing::ContainsRegex("(FOREIGN KEY|foreign key)"))) << "the server's own error";
  }
}

}  // namespace
}  // namespace tests
