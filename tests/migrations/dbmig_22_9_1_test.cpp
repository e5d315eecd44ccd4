#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_9_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_9_1);

TEST_P(Release_22_9_1, QueueEntriesSurviveAndCanBeLogged) {
  insert(
      "FILACAPTURAPGTOECAC",
      "CODIGOEMPRESA, CODIGOESTAB, SEQ, DATAINICIAL, DATAFINAL, TIPOCERTIFICADOECAC, STATUS, QTDEPGTO, MENSAGERIAAPI",
      {{1, 1, 1, 2022y / 9 / 1, 2022y / 9 / 30, 1, 2, 3, "ok"}});

  upgrade();

  EXPECT_EQ(row("select QTDEPGTO, DATAHORALOG from FILACAPTURAPGTOECAC"), "3|NULL");
  insert("FILACAPTURAPGTOECACLOG", "CODIGOEMPRESA, CODIGOESTAB, SEQ, SEQLOG", {{1, 1, 1, 1}});
  EXPECT_THROW(insert("FILACAPTURAPGTOECACLOG", "CODIGOEMPRESA, CODIGOESTAB, SEQ, SEQLOG", {{1, 1, 2, 1}}),
               EDatabaseError);
}

}  // namespace
}  // namespace tests
