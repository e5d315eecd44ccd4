/*
 * Checks that a payment abroad entered without tax is refused before the upgrade and accepted
 * after it.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_23_1_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_23_1_1);

TEST_P(Release_23_1_1, IncomePaidAbroadNeedsNoTax) {
  const auto insertWithoutTax = [] {
    insert("RENDIMENTOPAGORESIDEXT",
           "CODIGOEMPRESA, CODIGOESTAB, CODIGORENDPAGRESIDEXT, CODIGOPESSOAEXTERIOR, CODIGONATUREZARENDIMENTO, "
           "DATALCTOFIS, VALORRENDPAGO, BASECALCIRRF, ALIQUOTA, VALORIMPOSTO, FORMATRIBUTACAO",
           {{1, 1, 1, 1, 16006, 2023y / 1 / 10, 500, 0, 0, 0, 1}});
  };
  // Person 1 goes in first, so that the refusal below cannot be put down to a missing
  // CODIGOPESSOAEXTERIOR.
  insert("PESSOAEXTERIOR", "CODIGOPESSOAEXTERIOR, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL, INDICATIVONIF",
         {{1, "Joe", 1, "1", 1}});
  // The refused insert leaves no row behind, so the same key serves again after the upgrade.
  EXPECT_THROW(insertWithoutTax(), EDatabaseError);

  upgrade();

  EXPECT_NO_THROW(insertWithoutTax());
}

}  // namespace
}  // namespace tests
