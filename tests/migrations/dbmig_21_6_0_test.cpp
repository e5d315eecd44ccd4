/*
 * Checks that the 21.6.0 upgrade dates contract changes from their transactions, stops when it
 * finds no date, and takes active job services out of the XML mode. Each test seeds its rows, runs
 * the upgrade and reads them back; the one that expects a stop supplies the date and runs it
 * again.
 */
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
  // A second change of contract 2 in the same transaction is accepted because its start differs:
  // the start is now part of the key.
  insert("ESOCIALDADOSS2206", fields, {{1, 90001, 2, 2021y / 3 / 1}});

  EXPECT_EQ(
      rows(
          "select CODIGOFUNCCONTR, DATAINICIAL from ESOCIALDADOSS2206 where CODIGOESOCIALTRANSACAO = 90001 order by 1, 2"),
      (Rows{"1|2021-03-05", "2|2021-02-01", "2|2021-03-01"}));
}

// Without a date of its transaction, a change would be left without a start: the stop names it, and once it has one the
// release goes on.
TEST_P(Release_21_6_0, AContractChangeWithoutADateOrATransactionDateStopsTheReleaseNamingIt) {
  constexpr std::string_view fields = "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR, DATAINICIAL";
  insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, DATA, VERSAOLEIAUTEESOCIAL",
         {{1, 90001, Null, 6}, {1, 90002, 2021y / 3 / 5, 6}});
  // Only the first row lacks both dates. The second has its own although its transaction has none,
  // and the third can take 2021-03-05 from transaction 90002.
  insert("ESOCIALDADOSS2206", fields, {{1, 90001, 1, Null}, {1, 90001, 2, 2021y / 2 / 1}, {1, 90002, 1, Null}});

  const std::string failure = failureOf([&] { upgrade(); });

  EXPECT_THAT(failure, HasSubstr("ESOCIALDADOSS2206: "));
  EXPECT_THAT(failure, HasSubstr("1 alteração(ões) não têm uma transação com data (CODIGOEMPRESA, "
                                 "CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR: (1, 90001, 1))"));
  // The index is still there, so the stop came before the release touched it.
  EXPECT_TRUE(dm.INDICEExiste("IDXESOCIALDADOSS2206EMPFUDATA"));

  execute("update ESOCIALTRANSACAO set DATA = '2021-04-01' where CODIGOESOCIALTRANSACAO = 90001");
  upgrade();
  EXPECT_EQ(rows("select CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR, DATAINICIAL from ESOCIALDADOSS2206 "
                 "where CODIGOESOCIALTRANSACAO > 90000 order by 1, 2"),
            (Rows{"90001|1|2021-04-01", "90001|2|2021-02-01", "90002|1|2021-03-05"}));
}

TEST_P(Release_21_6_0, OnlyActiveSchedulersLeaveTheXmlMode) {
  insert("JOBCONFIGSERVICO", "CODIGOJOBCONFIGSERVICO, ATIVO, EHXMLANTIGO", {{91, "1", "1"}, {92, "0", "1"}});

  upgrade();

  // Ordered by ATIVO, so the inactive 92, which keeps its 1, comes first.
  EXPECT_EQ(rows("select ATIVO, EHXMLANTIGO from JOBCONFIGSERVICO where CODIGOJOBCONFIGSERVICO > 90 order by 1"),
            (Rows{"0|1", "1|0"}));
}

}  // namespace
}  // namespace tests
