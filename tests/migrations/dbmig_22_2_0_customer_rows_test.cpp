#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_22_2_0 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_22_2_0);

// The discounts of a vacation receipt whose pay item has no calculation go before the new foreign key, amounts and
// all: the notice says how many went, of which receipts and with which amounts.
TEST_P(CustomerRows_22_2_0, TheVacationDiscountsThatGoWithoutACalculationAreTold) {
  const TDate start = 2020y / 1 / 1;
  insert("RECIBOFERIAS", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS",
         {{1, 1, start, start, 9}});
  insert("CALCULOEVENTO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO", {{1, 901, 1, 1}});
  insert("FERIASEVDCTO",
         "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, "
         "CODIGOEVENTO, SEQ, VALOREVENTO",
         {{1, 901, 1, start, start, 9, 1, 1, 120.50}, {1, 901, 1, start, start, 9, 2, 1, 310.75}});

  upgrade();

  ASSERT_EQ(count("FERIASEVDCTO", "CODIGOPERCALCULO = 901"), 1);
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FERIASEVDCTO"), HasSubstr("1 desconto"), HasSubstr("901"),
                                      HasSubstr("310.75"), testing::Not(HasSubstr("120.5")))));
}

// A discount whose vacation receipt is gone cannot take the new foreign key: the release stops before the step writes
// anything, naming the receipts, where the server would give its own error.
TEST_P(CustomerRows_22_2_0, DiscountsOfAReceiptThatIsGoneStopTheReleaseByTheirReceipt) {
  const TDate start = 2020y / 1 / 1;
  insert("CALCULOEVENTO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO", {{1, 901, 1, 1}});
  // The second has no calculation either: it goes, told, and does not stop the release.
  insert("FERIASEVDCTO",
         "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, "
         "CODIGOEVENTO, SEQ, VALOREVENTO",
         {{1, 901, 1, start, start, 9, 1, 1, 120.50}, {1, 901, 1, start, start, 8, 2, 1, 310.75}});

  EXPECT_THAT([&] { upgrade(); },
              testing::ThrowsMessage<Exception>(AllOf(
                  HasSubstr("FERIASEVDCTO: há descontos de 1 recibo(s) de férias que não existem mais em RECIBOFERIAS"),
                  HasSubstr("(1, 1, 2020-01-01, 2020-01-01, 9)"), testing::Not(HasSubstr(", 8)")))));
  EXPECT_EQ(count("FERIASEVDCTO", "CODIGOPERCALCULO = 901"), 2);
}

}  // namespace
}  // namespace tests
