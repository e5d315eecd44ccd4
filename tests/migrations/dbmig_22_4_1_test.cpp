/*
 * Seeds rows that differ in one code or type, runs upgrade() once and reads the tables back, to
 * show which of them the release changes and which it leaves.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_4_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_4_1);

TEST_P(Release_22_4_1, OnlyOneOfTheRowsClosedAndOpenedAgainStaysClosed) {
  constexpr TDate start = 2010y / 1 / 1;
  // An end of 2030-01-01 in the result marks a line left alone: types 6 and 7 keep it, while the
  // two type 1 lines go to 2015-07-31 and 2100-12-31.
  constexpr TDate end = 2030y / 1 / 1;
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{28237, "A", 57}, {28241, "B", 57}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL",
         {{28237, 1, 1, start, end}, {28237, 2, 6, start, end}, {28241, 1, 1, start, end}, {28241, 2, 7, start, end}});

  upgrade();

  EXPECT_EQ(
      rows(
          "select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS in (28237, 28241) order by CODIGOOPERACAOFIS, SEQ"),
      (Rows{"2015-07-31", "2030-01-01", "2100-12-31", "2030-01-01"}));
}

TEST_P(Release_22_4_1, OnlyOneStructureOfPayItemsLosesCalculationType5) {
  // Pay item 1 is put into the structure that loses type 5 and keeps its 7; item 2 keeps its 5.
  execute("update EVENTO set CODIGOESTRUT = '01.01.16.01' where CODIGOEVENTO = 1");
  execute("delete from EVENTOTIPOCALC");
  insert("EVENTOTIPOCALC", "CODIGOEVENTO, CODIGOTIPOCALC", {{1, 5}, {1, 7}, {2, 5}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOEVENTO, CODIGOTIPOCALC from EVENTOTIPOCALC order by 1"), (Rows{"1|7", "2|5"}));
}

}  // namespace
}  // namespace tests
