/*
 * Puts rows into a database that has not had the release yet, runs upgrade() and reads back what
 * became of them with row(), rows() and count(). Two of the tests loop, writing a new starting
 * value before each run, so they also cover the release running over a database that has already
 * had it.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_11_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_11_1);

TEST_P(Release_21_11_1, R2010KeepsEstablishmentAndProviderApart) {
  insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
         {{1, 90001, "R-2010", 6}});
  insert("ESOCIALDADOS", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR",
         {{1, 90001, "CODIGOESTAB", "2"}, {1, 90001, "COMPETENCIA", "01/03/2021"}, {1, 90001, "CODIGOOUTEMP", "35"}});

  upgrade();

  EXPECT_EQ(
      row("select CODIGOESTAB, COMPETENCIA, CODIGOOUTEMP from ESOCIALDADOSR2010 where CODIGOESOCIALTRANSACAO = 90001"),
      "2|2021-03-01|35");
}

TEST_P(Release_21_11_1, EventRowsNowGoWithTheirTransaction) {
  // The product is zero when either table is empty, and then the last check would pass without a
  // single row having been deleted.
  ASSERT_GT(count("ESOCIALDADOSR1000") * count("ESOCIALDADOSR2060"), 0);

  upgrade();
  execute("delete from ESOCIALTRANSACAO where EVENTO in ('R-1000', 'R-2060')");

  EXPECT_EQ(count("ESOCIALDADOSR1000") + count("ESOCIALDADOSR2060"), 0);
}

TEST_P(Release_21_11_1, RecodesThe13thSalaryOptionOnce) {
  // 0 turns into 3 and 1 into 2, while 2 and 3 are final codes that stay, so another run over a
  // recoded value changes nothing.
  for (const auto& [before, after] : {std::pair{0, "3"}, {1, "2"}, {2, "2"}, {3, "3"}}) {
    execute(FormatSQL("update SINDCONVENCAO set PAGAMENTO13SALHORISTA = %s", before));

    upgrade();

    EXPECT_EQ(rows("select distinct PAGAMENTO13SALHORISTA from SINDCONVENCAO"), Rows{after});
  }
}

// A limit of 0 may be one that the user typed, so the services that held it are told.
TEST_P(Release_21_11_1, OnlyAMissingJobLimitBecomesOneAndAZeroIsTold) {
  struct Case {
    Variant before;
    const char* after;
    bool told;
  };
  for (const auto& [before, after, told] : {Case{Null, "1", false}, {0, "1", true}, {4, "4", false}}) {
    execute(FormatSQL("update JOBCONFIGSERVICO set QTDLIMITEJOBSSIMULTANEO = %s", before));
    // The pass with 4 follows the one with 0, whose notice must not be counted again.
    notices.clear();

    upgrade();

    EXPECT_EQ(rows("select distinct QTDLIMITEJOBSSIMULTANEO from JOBCONFIGSERVICO"), Rows{after});
    const auto zero =
        Contains(AllOf(HasSubstr("JOBCONFIGSERVICO:"), HasSubstr("era 0"), HasSubstr("CODIGOJOBCONFIGSERVICO: ")));
    if (told) {
      EXPECT_THAT(notices, zero);
    } else {
      EXPECT_THAT(notices, Not(zero));
    }
  }
}

// The row inserted without SEQDEB counts as debit 0 after the upgrade: the same key with debit 1
// is accepted, and with debit 0 it is refused as a duplicate.
TEST_P(Release_21_11_1, DeferralsMayDifferInTheirDebitAlone) {
  constexpr TDate day = 2021y / 10 / 31;
  const std::string fields = "CODIGOEMPRESA, DATATOTAL, TIPOIMPOSTO, SEQ, TIPODEBITO, PERAPUR, DTRECEB";
  insert("TOTALEFDDIFERIDOPERANT", fields, {{1, day, 1, 1, "01", "092021", day}});
  const auto add = [&](int debit) {
    insert("TOTALEFDDIFERIDOPERANT", fields + ", SEQDEB", {{1, day, 1, 1, "01", "092021", day, debit}});
  };

  upgrade();

  EXPECT_NO_THROW(add(1));
  EXPECT_THROW(add(0), EDatabaseError);
}

}  // namespace
}  // namespace tests
