/*
 * Runs the release on a database filled with rows of the older shape and compares what it leaves
 * with literal texts, in which a row is its columns joined by a bar. Tests put their own rows in
 * first, call upgrade, then read back through rows, row or count. Some upgrade twice or after a
 * run that was cut off, since the result has to be the same then. The notices are checked too, and
 * are cleared where those of the next run alone matter.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_10_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_10_0);

TEST_P(Release_22_10_0, TheTerminationCauseIsCopiedOnce) {
  // Gives cause 103 values that can be recognised in the copy: 77, 20 and 1 have to come back in
  // the row whose CODIGOMOTIVODESLIG is 44.
  execute("update CAUSADEMISSAO set CODIGOSAQUE = '77', PERCMULTAFGTS = 20, EMITEGRFC = '1' where CODIGOCAUSA = 103");

  upgrade();
  upgrade();

  // A second copy made by the second run would be a second element here and fail the comparison.
  EXPECT_EQ(rows("select DESCRCAUSA, TIPOAFASTSEFIP, CAUSAAFASTHOMOLOGNET, CODIGOSAQUE, PERCMULTAFGTS, EMITEGRFC "
                 "from CAUSADEMISSAO where CODIGOMOTIVODESLIG = 44"),
            (Rows{"Agrupamento Contratual|L|000|77|20|1"}));
}

TEST_P(Release_22_10_0, EfdAdjustmentsSurviveTheirWiderKeysEvenWhenTheRunIsCutOff) {
  insert("EFDAJUSTEPISCOFINS", "CODIGOEMPRESA, CODIGOESTAB, SEQ", {{1, 1, 900}});
  insert("EFDAJUSTEPISCOFINSDET", "CODIGOEMPRESA, CODIGOESTAB, SEQAJUSTE, SEQ, VALORAJUSTE", {{1, 1, 900, 1, 7.25}});

  upgradeUntil("add constraint PKEFDAJUSTEPISCOFINSDET");
  upgrade();

  EXPECT_EQ(row("select VALORAJUSTE from EFDAJUSTEPISCOFINSDET where SEQAJUSTE = 900"), "7.25");
  // 70000 is beyond the 32767 of a 16-bit integer, so these rows go in only if the number is wider
  // in the parent and in the detail alike.
  insert("EFDAJUSTEPISCOFINS", "CODIGOEMPRESA, CODIGOESTAB, SEQ", {{1, 1, 70000}});
  insert("EFDAJUSTEPISCOFINSDET", "CODIGOEMPRESA, CODIGOESTAB, SEQAJUSTE, SEQ", {{1, 1, 70000, 1}});
}

TEST_P(Release_22_10_0, DetailsNowGoWithTheirParents) {
  constexpr std::pair<const char*, const char*> families[]{
      {"EFDAJUSTEPISCOFINS", "EFDAJUSTEPISCOFINSDET"},
      {"EMPOPERADORAPLANOSAUDE", "OPERTPPLANOSAUDEDET"},
      {"OUTRAEMPPGTO", "OUTRAEMPPGTOSERVICO"},
  };

  upgrade();

  for (const auto& [parent, detail] : families) {
    // Without details to begin with, the zero after the delete would prove nothing.
    ASSERT_GT(count(detail), 0) << detail;
    execute(Format("delete from %s", parent));
    EXPECT_EQ(count(detail), 0) << detail;
  }
}

TEST_P(Release_22_10_0, ReplacesTheDcipOperationsFromOctoberOn) {
  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, TIPOAJUSTE, DATAFINAL from OPERACAOFISAJUSTE "
                 "where CODIGOOPERACAOFIS in (57346, 57347, 57352) order by 1, 2"),
            (Rows{"57346|1|2022-09-30", "57346|6|2022-09-30", "57347|2|2100-12-31", "57352|1|2100-12-31",
                  "57352|6|2100-12-31"}));
}

// The official texts of the IRRF incidences and of Eswatini go over what the customer wrote, and each notice keeps
// the old texts; a row without one, or with the name that the application shipped, gets the new one without a word.
TEST_P(Release_22_10_0, OfficialTextsGoOverTheCustomersAndTheNoticesKeepTheOldOnes) {
  const std::string eswatini = "select NOMEPAIS from PAIS where CODIGOPAISESOCIAL = 754";
  // Code 48 is removed and not put back: the release rewrites texts but adds no missing row, so
  // the expected rows end at 47.
  execute("delete from ESOCIALINCIRRF where CODIGOINCIRRF in (46, 47, 48)");
  insert("ESOCIALINCIRRF", "CODIGOINCIRRF, DATAINICIAL, DESCRICAO",
         {{46, 2014y / 1 / 1, "Previdência privada (nossa)"}, {47, 2014y / 1 / 1, Null}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOINCIRRF, DESCRICAO from ESOCIALINCIRRF where CODIGOINCIRRF in (46, 47, 48) order by 1"),
            (Rows{"46|Previdência complementar - Salário mensal", "47|Previdência complementar - 13º salário"}));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("ESOCIALINCIRRF"), HasSubstr("46"), HasSubstr("Previdência privada (nossa)"))));
  EXPECT_THAT(notices, testing::Not(Contains(AllOf(HasSubstr("ESOCIALINCIRRF"), HasSubstr("47")))));
  EXPECT_EQ(row(eswatini), "eSwatini (Essuatíni, Suazilândia)");
  EXPECT_THAT(notices, testing::Not(Contains(AllOf(HasSubstr("PAIS"), HasSubstr("754")))));

  execute("update PAIS set NOMEPAIS = 'Reino de Essuatíni' where CODIGOPAISESOCIAL = 754");
  notices.clear();
  upgrade();
  EXPECT_EQ(row(eswatini), "eSwatini (Essuatíni, Suazilândia)");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("PAIS"), HasSubstr("Reino de Essuatíni"))));
}

}  // namespace
}  // namespace tests
