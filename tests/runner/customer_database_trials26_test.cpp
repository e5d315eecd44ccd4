// A customer's database of 21.x met by a reader who did not build what it meets: a partner's history kept by two
// establishments of one company, on one day and on days of their own, when 21.7.1 keys the history by company; and
// inventory averages that a Firebird database holds beyond their column's declared digits when 21.7.0 gives them six
// places. Each history row keeps its day, two rows that the new key would make one stop the release before its first
// change naming them, and an average that its new type cannot hold stops the release naming the row.

#include <string>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;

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
  /// An exception of the tax grid, on product 31 of establishment 1 to Santa Catarina, reducing the ICMS base by
  /// `reduction` per cent.
  void exception(const char* reduction) const {
    execute("insert into CLASSEFISCAL (CLASSEFISCAL) values (9)");
    execute("insert into CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP) values (1, 1, 5101)");
    execute(
        Format("insert into GRADETRIBUTARIAEXCECAO (CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CLASSEFISCAL, "
               "SIGLAESTADO, CODIGOCFOP, CODIGOPESSOA, CODIGOCARACTERISTICA, DATAATUALIZACAO, REDUCAOICMS) values "
               "(1, 1, 31, 9, 'SC', 5101, 1, 1, date '2021-07-01', %s)",
               reduction));
  }
  /// At 21.4.1, a pay item of the customer's under every code up to `last` that the sample leaves free.
  void payItemsUpTo(int last) {
    freshAt("21.4.1");
    if (onFirebird()) {
      execute(
          Format("execute block as declare c integer = 1; begin while (c <= %d) do begin if (not exists (select "
                 "1 from EVENTO where CODIGOEVENTO = :c)) then insert into EVENTO (CODIGOEVENTO, DESCREVENTO) "
                 "values (:c, 'Verba ' || :c); c = c + 1; end end",
                 last));
    } else {
      execute(
          Format("insert into EVENTO (CODIGOEVENTO, DESCREVENTO) select g, 'Verba ' || g from generate_series(1, "
                 "%d) g where g not in (select CODIGOEVENTO from EVENTO)",
                 last));
    }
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

// The customer's own agreement 0 under union 1, a code that 21.12.1 gives the system's agreement, under its union 0.
// The stop offered to give the row the application's values, an update that the database refuses while union 0 is
// not there, before the release adds it. Each update that the stop offers is one that the database takes now; without
// union 0 the stop offers another code alone.
TEST_P(CustomerDatabaseTrials26, AnUpdateThatAStopOffersForTheCustomersRowUnderAReleasesCodeIsTakenByTheDatabase) {
  for (const bool withTheUnion : {false, true}) {
    SCOPED_TRACE(withTheUnion);
    freshAt("21.12.0");
    if (withTheUnion)
      execute("insert into SINDICATO (CODIGOSIND, NOMESIND, SIGLASIND) values (0, 'Sindicato dos Comerciários', 'SC')");
    execute(
        "insert into SINDDISSIDIO (CODIGOSINDDISSIDIO, CODIGOSINDICATO, DESCRICAO, DATAHOMOLOGACAO, OBSERVACAO, "
        "COMPETINI, COMPETFIM, PERCAJUSTESAL) values (0, 1, 'Dissídio do escritório', date '2021-05-10', 'Acordo', "
        "date '2021-05-01', date '2022-04-01', 7.5)");
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.12.1 --without-tables"));
    EXPECT_NE(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("SINDDISSIDIO (CODIGOSINDDISSIDIO = 0) is a row of the customer's"))
        << ending(output);
    EXPECT_EQ(release(), "21.12.0");
    std::vector<std::string> offered;
    for (std::size_t at = output.find("values (update "); at != std::string::npos;
         at = output.find("values (update ", at + 1)) {
      const std::size_t from = at + std::string_view("values (").size();
      // Up to the end of its line, without the parenthesis and the stop that close it.
      std::string line = output.substr(from, output.find('\n', from) - from);
      while (!line.empty() && (line.back() == '.' || line.back() == ')')) line.pop_back();
      offered.push_back(line);
    }
    EXPECT_EQ(
        std::ranges::count_if(offered, [](const std::string& one) { return one.starts_with("update SINDDISSIDIO"); }),
        withTheUnion ? 1 : 0)
        << ending(output);
    for (const std::string& update : offered) EXPECT_NO_THROW(execute(update)) << update;
  }
}

// 21.7.1 adds the four reasons of a temporary reduction to MOTIVO, each under the largest code plus one, where no
// reason of kind 7 is there yet. MOTIVO.CODIGOMOTIVO is a smallint: a customer whose codes reach 32767, or leave
// fewer than four codes after their largest, has no room for them. Where the four fit they go in one after another
// after the customer's largest; where they do not, the release stops before its first change naming MOTIVO and the
// largest code, never midway on the server's "out of range".
TEST_P(CustomerDatabaseTrials26, ReductionReasonsAddedAfterTheCustomersLargestReasonCodeFitASmallintOrStop) {
  for (const int largest : {32763, 32765, 32767}) {
    SCOPED_TRACE(largest);
    freshAt("21.7.0");
    execute(
        Format("insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (%d, 1, 'Reajuste do "
               "escritório')",
               largest));
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
    if (largest + 4 <= 32767) {
      ASSERT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(query("select min(CODIGOMOTIVO) from MOTIVO where TIPOALTERACAO between 7 and 10"),
                std::to_string(largest + 1));
      EXPECT_EQ(query("select count(*) from MOTIVO where TIPOALTERACAO between 7 and 10"), "4");
    } else {
      EXPECT_NE(exitCode, 0) << ending(output);
      EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
      EXPECT_THAT(output, HasSubstr("MOTIVO")) << ending(output);
      EXPECT_THAT(output, HasSubstr(std::to_string(largest))) << ending(output);
      EXPECT_EQ(release(), "21.7.0");
      EXPECT_EQ(query("select count(*) from MOTIVO where TIPOALTERACAO between 7 and 10"), "0");
    }
  }
}

// The customer keeps one reason of each kind of change, under a unique index of their own on MOTIVO.TIPOALTERACAO,
// and has made their own reason of kind 8. 21.7.1's reason of kind 8 is refused by that index, where the release
// passes over a refused key: the release stops before its first change naming the index, or goes on without its
// reason of kind 8 and says so; the customer's reason stays as it was.
TEST_P(CustomerDatabaseTrials26, AReductionReasonThatTheCustomersUniqueIndexRefusesStopsTheReleaseOrIsTold) {
  freshAt("21.7.0");
  execute(
      "insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (2, 8, 'Acordo coletivo do escritório')");
  execute("create unique index CLI_MOTIVO_TIPO on MOTIVO (TIPOALTERACAO)");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
  EXPECT_EQ(query("select DESCRMOTIVO from MOTIVO where TIPOALTERACAO = 8"), "Acordo coletivo do escritório");
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_MOTIVO_TIPO")) << ending(output);
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
    EXPECT_EQ(release(), "21.7.0");
    EXPECT_EQ(query("select count(*) from MOTIVO"), "2");
  }
}

// 21.5.0 adds ten pay items of the vacation advance, each under the first code below 5000 that no pay item holds.
// Where the customer's pay items leave fewer than ten free there, the release failed midway, after its earlier steps
// (four free), or wrote its tenth pay item at 5000 without a word (nine free). It stops before its first change saying
// how many codes are free, which, and how many of the customer's to move; a code free in the middle counts. Ten free:
// the pay items take them, all below 5000. A customer who holds the vacation advance already, which the release then
// leaves as it is, is not stopped.
TEST_P(CustomerDatabaseTrials26, VacationAdvancePayItemsWithoutRoomBelow5000StopTheReleaseBeforeItsFirstChange) {
  struct Case {
    int filled;
    int freed;  ///< A code of the customer's in the middle that is free, or 0.
    bool advanceHeld;
    const char* said;
  };
  for (const Case& one : {Case{4989, 0, false, nullptr}, Case{4990, 0, false, "only 9 are free there"},
                          Case{4996, 2500, false, "only 4 are free there (2500, 4997, 4998, 4999). Give 6 of the rows"},
                          Case{4999, 0, true, nullptr}}) {
    SCOPED_TRACE(one.filled);
    payItemsUpTo(one.filled);
    if (one.freed != 0) execute(Format("delete from EVENTO where CODIGOEVENTO = %d", one.freed));
    if (one.advanceHeld) execute("update EVENTO set CODIGOESTRUT = '03.07.01.01' where CODIGOEVENTO = 4999");
    const std::string before = query("select count(*) from EVENTO");
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.5.0 --without-tables"));
    EXPECT_EQ(query("select count(*) from EVENTO where CODIGOEVENTO >= 5000"), "0") << ending(output);
    if (one.said == nullptr) {
      ASSERT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(query("select count(*) from EVENTO where CODIGOEVENTO between 4990 and 4999"), "10");
      continue;
    }
    EXPECT_NE(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("release 21.5.0 stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr("EVENTO: this release writes 10 new rows")) << ending(output);
    EXPECT_THAT(output, HasSubstr(one.said)) << ending(output);
    // In the runner's words; what to do, and the runner's close says to upgrade again.
    const std::string stop = output.substr(output.find("EVENTO: this release"));
    EXPECT_THAT(stop.substr(0, stop.find('\n')), Not(AnyOf(HasSubstr("again"), HasSubstr("novamente"))))
        << ending(output);
    EXPECT_EQ(release(), "21.4.1");
    EXPECT_EQ(query("select count(*) from EVENTO"), before);
  }
}

// 21.6.0 made GRADETRIBUTARIAEXCECAO.REDUCAOICMS, an exception's reduction of the ICMS base in per cent, a
// NUMERIC(5,2); 21.8.0 gives it a third decimal place as NUMERIC(5,3), leaving two whole digits. A reduction of
// 99.99% goes through as it was; the whole base reduced, 100.00%, does not fit the new type on either server
// (Firebird would store it beyond the type's digits): the release stops before its first change naming the row.
TEST_P(CustomerDatabaseTrials26, AReductionOfTheWholeIcmsBaseThatItsNewTypeCannotHoldStopsTheRelease) {
  for (const char* reduction : {"99.99", "100.00"}) {
    SCOPED_TRACE(reduction);
    freshAt("21.7.2");
    exception(reduction);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.8.0 --without-tables"));
    const std::string held = query("select cast(REDUCAOICMS as varchar(10)) from GRADETRIBUTARIAEXCECAO");
    if (std::string(reduction) == "99.99") {
      ASSERT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(held, "99.990");
    } else {
      EXPECT_NE(exitCode, 0) << ending(output);
      EXPECT_THAT(output, HasSubstr("release 21.8.0 stopped before its first change")) << ending(output);
      EXPECT_THAT(output, HasSubstr("REDUCAOICMS")) << ending(output);
      EXPECT_EQ(release(), "21.7.2");
      EXPECT_EQ(held, reduction);
    }
  }
}

// The customer's view over the reduction and their check that it lies between 0 and 100, on the column that 21.8.0
// retypes: the release keeps both over the new type, with the row's value, or stops before its first change naming
// what it cannot keep.
TEST_P(CustomerDatabaseTrials26, TheCustomersViewAndCheckOnAnIcmsReductionThat2180RetypesAreKeptOrNamed) {
  freshAt("21.7.2");
  exception("12.50");
  execute(
      "alter table GRADETRIBUTARIAEXCECAO add constraint CLI_REDUCAO_PERCENTUAL check (REDUCAOICMS between 0 and "
      "100)");
  execute("create view CLI_REDUCOES as select CODIGOPRODUTO, REDUCAOICMS from GRADETRIBUTARIAEXCECAO");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.8.0 --without-tables"));
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("release 21.8.0 stopped before its first change")) << ending(output);
    EXPECT_THAT(UpperCase(output), testing::AnyOf(HasSubstr("CLI_REDUCOES"), HasSubstr("CLI_REDUCAO_PERCENTUAL")))
        << ending(output);
    EXPECT_EQ(release(), "21.7.2");
    return;
  }
  EXPECT_EQ(query("select cast(REDUCAOICMS as varchar(10)) from CLI_REDUCOES"), "12.500") << ending(output);
  EXPECT_EQ(typeOf("GRADETRIBUTARIAEXCECAO", "REDUCAOICMS").scale, 3);
  EXPECT_ANY_THROW(execute("update GRADETRIBUTARIAEXCECAO set REDUCAOICMS = -1")) << "the customer's check is gone";
}

// 21.5.1 narrows AMBIENTETRAB.DESCRAMBIENTETRAB from 999 characters to 200. A description written with accents (two
// bytes a character in UTF-8) of 200 characters goes through whole, on PostgreSQL under LC_CTYPE C as under C.UTF-8
// and on Firebird; one of 201 stops the release before its first change naming the environment, kept whole.
TEST_P(CustomerDatabaseTrials26, AnAccentedEnvironmentDescriptionOfTheNarrowedWidthGoesWholeAndOneMoreStops) {
  for (const int characters : {200, 201}) {
    SCOPED_TRACE(characters);
    freshAt("21.5.0");
    std::string description;
    for (int i = 0; i < characters; ++i) description += i % 2 == 0 ? "ç" : "ã";
    execute(
        Format("insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB) values (1, 901, "
               "'%s')",
               description));
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.5.1 --without-tables"));
    EXPECT_EQ(query("select DESCRAMBIENTETRAB from AMBIENTETRAB where CODIGOAMBIENTETRAB = 901"), description);
    if (characters == 200) {
      EXPECT_EQ(exitCode, 0) << ending(output);
    } else {
      EXPECT_THAT(output, HasSubstr("release 21.5.1 stopped before its first change")) << ending(output);
      EXPECT_THAT(output, HasSubstr("901")) << ending(output);
      EXPECT_EQ(release(), "21.5.0");
    }
  }
}

}  // namespace
}  // namespace tests
