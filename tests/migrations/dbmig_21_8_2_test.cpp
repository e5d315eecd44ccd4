/*
 * Seeds a customer database, runs the 21.8.2 release over it on both servers and compares the rows
 * and notices that result. One test covers the removal of replaced fiscal operations, the others
 * the end date of the adjustment line of operation 576. Each test seeds its rows before upgrade(),
 * because the outcome depends on what the release finds there.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_8_2 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_8_2);

TEST_P(Release_21_8_2, AReplacedOperationThatAnEntryRefersToStaysWhole) {
  // Both operations get the same two lines, so only the entry inserted below, which names 79531,
  // can explain why one stays and the other goes.
  for (int operation : {79531, 79532}) {
    insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{operation, "Antiga", 60}});
    insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL",
           {{operation, 1, 1, 2020y / 1 / 1, 2100y / 12 / 31}, {operation, 2, 6, 2020y / 1 / 1, 2100y / 12 / 31}});
  }
  insert("OUTRAOPERACAOFIS", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ",
         {{1, 1, 79531, 2021y / 5 / 31, 1}});

  upgrade();

  // The left join would show an operation that lost its lines as "79532|NULL"; no such row means
  // that the operation itself went too.
  EXPECT_EQ(rows("select O.CODIGOOPERACAOFIS, A.SEQ from OPERACAOFIS O "
                 "left join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS "
                 "where O.CODIGOOPERACAOFIS in (31461, 79531, 79532) order by 1, 2"),
            (Rows{"31461|1", "31461|2", "79531|1", "79531|2"}));
  EXPECT_EQ(count("OUTRAOPERACAOFIS", "CODIGOOPERACAOFIS = 79531"), 1);
  EXPECT_EQ(row("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 576"), "2100-12-31");
  EXPECT_THAT(notices, Contains(HasSubstr("OPERACAOFIS: a operação fiscal 79531 não foi removida")));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("operação fiscal 79532"))));
  // A single notice has to meet all three conditions: it lists 79532 among the removed and leaves
  // out 79531.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("sem uso, foram removidas"), HasSubstr("79532"),
                                      testing::Not(HasSubstr("79531")))));
}

// 576's line is valid again: from the end that the application gave it without a word, and where the customer ended
// it on another day, that end stays, told.
TEST_P(Release_21_8_2, TheLineOf576IsValidAgainFromTheApplicationsEndWithoutAWord) {
  const std::string line = "select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 576 and SEQ = 1";
  // Without this starting value the check after the upgrade could pass on a date that never moved.
  ASSERT_EQ(row(line), "2020-12-31");

  upgrade();

  EXPECT_EQ(row(line), "2100-12-31");
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("(576, 1)"))));
}

TEST_P(Release_21_8_2, TheLineOf576KeepsAnEndOfTheCustomersAndIsTold) {
  const std::string line = "select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 576 and SEQ = 1";
  execute("update OPERACAOFISAJUSTE set DATAFINAL = '2021-05-31' where CODIGOOPERACAOFIS = 576 and SEQ = 1");

  // The second run must find the customer's end and leave it again.
  upgrade();
  upgrade();

  EXPECT_EQ(row(line), "2021-05-31");
  EXPECT_THAT(notices, Contains(HasSubstr("(576, 1)")));
}

// PostgreSQL keeps an endless day as such: the notice names it as the customer wrote it, not as the first day there is.
TEST_P(Release_21_8_2, TheLineOf576WithAnEndlessEndIsToldWithTheEndAsTheDatabaseHoldsIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's dates hold no endless day";
  const std::string line = "select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 576 and SEQ = 1";
  execute("update OPERACAOFISAJUSTE set DATAFINAL = '-infinity' where CODIGOOPERACAOFIS = 576 and SEQ = 1");

  upgrade();
  upgrade();

  EXPECT_EQ(row(line), "-infinity");
  EXPECT_THAT(notices, Contains(HasSubstr("(576, 1) até -infinity")));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("01/01/0001"))));
}

}  // namespace
}  // namespace tests
