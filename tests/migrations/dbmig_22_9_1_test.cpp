/*
 * Checks that the upgrade keeps the rows of the capture queue while it changes their columns, and
 * that the log table then takes an entry for a queue row that exists and refuses one for a row
 * that does not.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_9_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_9_1);

TEST_P(Release_22_9_1, QueueEntriesSurviveAndCanBeLogged) {
  insert(
      "FILACAPTURAPGTOECAC",
      "CODIGOEMPRESA, CODIGOESTAB, SEQ, DATAINICIAL, DATAFINAL, TIPOCERTIFICADOECAC, STATUS, QTDEPGTO, MENSAGERIAAPI",
      {{1, 1, 1, 2022y / 9 / 1, 2022y / 9 / 30, 1, 2, 3, "ok"},
       {1, 1, 2, 2022y / 9 / 1, 2022y / 9 / 30, 1, 2, 4, Null}});

  upgrade();

  EXPECT_EQ(rows("select QTDEPGTO, DATAHORALOG from FILACAPTURAPGTOECAC order by SEQ"), (Rows{"3|NULL", "4|NULL"}));
  // The message that went with the column is named by its row.
  EXPECT_THAT(notices, testing::Contains("FILACAPTURAPGTOECAC.MENSAGERIAAPI: o campo foi excluído com o valor de 1 "
                                         "registro(s) (CODIGOEMPRESA, CODIGOESTAB, SEQ: (1, 1, 1))."));
  insert("FILACAPTURAPGTOECACLOG", "CODIGOEMPRESA, CODIGOESTAB, SEQ, SEQLOG", {{1, 1, 1, 1}});
  // The queue holds SEQ 1 and 2, so a log entry for SEQ 3 has no row to belong to.
  EXPECT_THROW(insert("FILACAPTURAPGTOECACLOG", "CODIGOEMPRESA, CODIGOESTAB, SEQ, SEQLOG", {{1, 1, 3, 1}}),
               EDatabaseError);
}

}  // namespace
}  // namespace tests
