/*
 * Checks the defaults that the upgrade gives two new option columns and the job object that it
 * registers.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_10_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_10_1);

TEST_P(Release_21_10_1, FillsTheNewOptionsOnceAndAddsItsJobObject) {
  upgrade();

  EXPECT_EQ(rows("select distinct APPACORDO from SINDCONVENCAO"), Rows{"0"});
  EXPECT_EQ(rows("select distinct EXIBIRJOBPORMODULOS from JOBCONFIGSERVICO"), Rows{"0"});

  // A customer's own choice must survive the next run, so the default may be filled in only once.
  execute("update JOBCONFIGSERVICO set EXIBIRJOBPORMODULOS = '1'");
  upgrade();

  EXPECT_EQ(rows("select distinct EXIBIRJOBPORMODULOS from JOBCONFIGSERVICO"), Rows{"1"});
  EXPECT_EQ(row("select ORDEMEXECUCAO from JOBOBJETO where CODIGOJOB = 6 and CODIGOJOBOBJETO = 5"), "5");
}

}  // namespace
}  // namespace tests
