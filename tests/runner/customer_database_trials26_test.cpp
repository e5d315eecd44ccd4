// A customer's database of 21.x met by a reader who did not build what it meets: a partner's history kept by two
// establishments of one company, on one day and on days of their own, when 21.7.1 keys the history by company; and
// inventory averages that a Firebird database holds beyond their column's declared digits when 21.7.0 gives them six
// places. Each history row keeps its day, two rows that the new key would make one stop the release before its first
// change naming them, and an average that its new type cannot hold stops the release naming the row.

#include <string>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials26 : public CustomerObjectsFixture {
 protected:
  /// A day of partner 1's history, kept by establishment `estab` of company 1.
  void history(int estab, const char* day) const {
    execute(
        Format("insert into ESTABHISTORICOSOC (CODIGOEMPRESA, CODIGOESTAB, CODIGOSOCIO, DATAHISTORICO) values (1, %d, "
               "1, date '%s')",
               estab, day));
  }
  /// Partner 1's days, as the database holds them, one after another.
  std::string days() const {
    return query(
        onFirebird()
            ? "select list(cast(DATAHISTORICO as varchar(10)), ',') from (select DATAHISTORICO from ESTABHISTORICOSOC "
              "where CODIGOSOCIO = 1 order by 1)"
            : "select string_agg(cast(DATAHISTORICO as varchar(10)), ',' order by DATAHISTORICO) from "
              "ESTABHISTORICOSOC where CODIGOSOCIO = 1");
  }
};
ON_BOTH_SERVERS(CustomerDatabaseTrials26);

// 21.7.1 drops the establishment from ESTABHISTORICOSOC and keys it by company, partner and day. Partner 1's days kept
// by the head office and by the branch, none of them twice, all go through with their own days, the earliest and the
// latest a column holds among them.
TEST_P(CustomerDatabaseTrials26, APartnersHistoryOfTwoEstablishmentsOnDaysOfTheirOwnKeepsEveryDay) {
  freshAt("21.7.0");
  history(1, "1900-01-02");
  history(2, "2020-03-31");
  history(1, "2021-06-30");
  history(2, "9999-12-31");
  const std::string output = succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(days(), "1900-01-02,2020-03-31,2021-06-30,9999-12-31") << ending(output);
}

// Both establishments kept partner 1's entry of 2020-03-31: under the key of company, partner and day they are one.
// The release stops before its first change naming the day and the establishments, and the history stays as it was;
// or it keeps one and says which went.
TEST_P(CustomerDatabaseTrials26, APartnersDayKeptByTwoEstablishmentsStopsTheReleaseOrIsTold) {
  freshAt("21.7.0");
  history(1, "2020-03-31");
  history(2, "2020-03-31");
  history(2, "2020-04-30");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr("2020-03-31")) << ending(output);
    EXPECT_EQ(release(), "21.7.0");
    EXPECT_EQ(query("select count(*) from ESTABHISTORICOSOC where CODIGOESTAB in (1, 2)"), "3");
  } else {
    EXPECT_EQ(days(), "2020-03-31,2020-04-30") << ending(output);
    EXPECT_THAT(output, HasSubstr("2020-03-31")) << ending(output);
  }
}

// Firebird keeps a NUMERIC(14,2) in a 64-bit integer of cents and does not hold the customer to fourteen digits:
// LCTOINV.VALORMEDIOICMS may hold ten trillion. 21.7.0 makes the four averages NUMERIC(18,6), twelve whole digits,
// whose 64-bit integer of millionths would not even hold 9.3 trillion. An average at the new type's limits goes
// through as it was; one beyond them stops the release before its first change naming the row's key, where the
// server would store it beyond the type or refuse it midway.
TEST_P(CustomerDatabaseTrials26, AnInventoryAverageBeyondWhatItsNewTypeHoldsStopsTheReleaseNamingTheRow) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL holds a NUMERIC(14,2) to its fourteen digits";
  struct Case {
    const char* value;
    bool fits;  ///< Within NUMERIC(18,6).
  };
  const Case cases[]{
      {"999999999999.99", true},    {"-999999999999.99", true},   {"1000000000000.00", false},
      {"10000000000000.00", false}, {"-9300000000000.00", false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.value);
    freshAt("21.6.2");
    execute(
        Format("insert into LCTOINV (CODIGOEMPRESA, CODIGOESTAB, DATAINV, CODIGOPRODUTO, VALORMEDIOICMS) values (1, 2, "
               "date '2020-12-31', 987654321012345, %s)",
               each.value));
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.0 --without-tables"));
    const std::string held =
        query("select cast(VALORMEDIOICMS as varchar(30)) from LCTOINV where CODIGOPRODUTO = 987654321012345");
    if (each.fits) {
      ASSERT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(held, std::string(each.value) + "0000");
    } else {
      EXPECT_NE(exitCode, 0) << ending(output);
      EXPECT_THAT(output, HasSubstr("release 21.7.0 stopped before its first change")) << ending(output);
      EXPECT_THAT(output, HasSubstr("987654321012345")) << ending(output);
      EXPECT_EQ(release(), "21.6.2");
      EXPECT_EQ(held, each.value);
    }
  }
}

// 21.12.1 makes union 0 and agreement 0 the system's own, "tratamento interno", and links every union rule to
// agreement 0, ignoring an insert whose key the database already holds. A customer who numbered their own union or
// agreement 0 would see every rule of the bakers' union linked to a real agreement of another union's, its 7.5% raise
// among them: the release stops before its first change naming the customer's row, or keeps it and says so.
TEST_P(CustomerDatabaseTrials26, TheCustomersOwnUnionOrAgreementZeroIsNotTakenForTheSystemsOwn) {
  const char* agreement =
      "insert into SINDDISSIDIO (CODIGOSINDDISSIDIO, CODIGOSINDICATO, DESCRICAO, DATAHOMOLOGACAO, OBSERVACAO, "
      "COMPETINI, COMPETFIM, PERCAJUSTESAL) values (0, 0, 'Dissídio 2021 dos comerciários', date '2021-05-10', "
      "'Convenção coletiva 2021', date '2021-05-01', date '2022-04-01', 7.5)";
  for (const bool withTheAgreement : {false, true}) {
    const char* named = withTheAgreement ? "SINDDISSIDIO (CODIGOSINDDISSIDIO = 0)" : "SINDICATO (CODIGOSIND = 0)";
    SCOPED_TRACE(named);
    freshAt("21.12.0");
    execute(
        "insert into SINDICATO (CODIGOSIND, NOMESIND, SIGLASIND) values (0, 'Sindicato dos Comerciários', 'SECOM')");
    if (withTheAgreement) execute(agreement);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.12.1 --without-tables"));
    EXPECT_EQ(query("select NOMESIND from SINDICATO where CODIGOSIND = 0"), "Sindicato dos Comerciários");
    if (exitCode != 0) {
      EXPECT_THAT(output, HasSubstr("release 21.12.1 stopped before its first change")) << ending(output);
      EXPECT_EQ(release(), "21.12.0");
    } else {
      EXPECT_EQ(query("select count(*) from SINDNORMATIVO where CODIGOSIND = 1 and CODIGOSINDDISSIDIO = 0"), "1");
    }
    EXPECT_THAT(output, HasSubstr(named)) << ending(output);
  }
}

}  // namespace
}  // namespace tests
