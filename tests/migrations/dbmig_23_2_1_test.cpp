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

// An operation under a code of the new ECF lines with the release's group and classification but a text of its own is
// the application's, whose text the customer changed: it gets its order and ECF line, keeps the text, and a notice
// says so. One in another group is the customer's, kept whole.
TEST_P(Release_23_2_1, AnOperationWithTheReleasesClassificationAndGroupKeepsTheCustomersTextTold) {
  insert("OPERACAOFIS",
         "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCACFOP, LANCAOPECOMPL, LANCAOUTRAOPE, "
         "CLASSIFOPERACAOFIS",
         {{170035, "Dedução Perse do cliente", 71, "0", "0", "0", "N660"},
          {170036, "Outra dedução do cliente", 20, "0", "0", "0", "MINHA"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (170035, "
                 "170036) order by 1"),
            (Rows{"170035|Dedução Perse do cliente", "170036|Outra dedução do cliente"}));
  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, CODIGOLANCAMENTO from ECFOPERACAOFIS where CODIGOOPERACAOFIS in (170035, "
                 "170036) order by 1"),
            (Rows{"170035|11.20"}));
  EXPECT_THAT(notices, Contains("OPERACAOFIS: a operação fiscal 170035, com a classificação e o grupo desta versão e "
                                "outra descrição, é tomada pela da versão e mantém a descrição do cliente."));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("170036"), HasSubstr("já existia com outra descrição"))));
}

}  // namespace
}  // namespace tests
