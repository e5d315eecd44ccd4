// Values that a release writes over the customer's rows one row after another, under a unique key or index of the
// customer's over them: the release stops before its first change naming the index where a row would be refused
// midway, and goes through where none is, with the rows as the release writes them.

#include <functional>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"
#include "support/published_tables.h"

namespace tests {
namespace {

using testing::HasSubstr;

class TextsUnderTheCustomersUniques : public CustomersTriggersFixture {};
ON_BOTH_SERVERS(TextsUnderTheCustomersUniques);

// 21.5.1 writes the published texts of risk factors 01.01.001 and 01.01.002 over the customer's, with the list's start
// (2021-01-01) where the factor's own is later. The customer holds the texts unique with their starts, and 01.01.002
// holds the text that 01.01.001 is given. Where 01.01.002 starts on the list's day, 01.01.001 written first repeats it
// in the index: the release stops before its first change. Where both start later, the factor written takes the
// list's start, and nothing repeats: the release goes through with the list's texts and start.
TEST_P(TextsUnderTheCustomersUniques, RiskFactorsAreTriedWithTheStartsThatTheReleaseWrites) {
  const PublishedTables factors(
      {{TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001\tArsênio\n01.01.002\tChumbo\n"}});
  struct Case {
    const char* first;
    const char* second;
    bool stops;
  };
  for (const Case& one : {Case{"2021-06-01", "2021-01-01", true}, Case{"2022-01-01", "2022-01-01", false}}) {
    SCOPED_TRACE(one.first);
    startAt("21.5.0");
    execute("delete from FATORRISCO where CODIGOFATORRISCO in ('01.01.001', '01.01.002')");
    execute(
        Format("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL) values ('01.01.001', "
               "'Arsênio e compostos', '%s')",
               one.first));
    execute(
        Format("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL) values ('01.01.002', "
               "'Arsênio', '%s')",
               one.second));
    execute(onFirebird() ? "create unique index CLI_UNFATORDATA on FATORRISCO computed by (substring(DESCRFATORRISCO "
                           "from 1 for 100) || DATAINICIAL)"
                         : "create unique index CLI_UNFATORDATA on FATORRISCO (DESCRFATORRISCO, DATAINICIAL)");
    const std::string factorsThere =
        "select CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL from FATORRISCO where CODIGOFATORRISCO in "
        "('01.01.001', '01.01.002') order by 1";
    const std::vector<std::string> before = rows(factorsThere);
    const auto [exitCode, output] =
        runShell(commandLine("upgrade", "--to 21.5.1 --without-tables --tables " + factors.folder().string()));
    if (one.stops) {
      EXPECT_THAT(output, HasSubstr("release 21.5.1 stopped before its first change")) << ending(output);
      EXPECT_THAT(output, HasSubstr("CLI_UNFATORDATA")) << ending(output);
      EXPECT_THAT(output, HasSubstr("01.01.002")) << ending(output);
      EXPECT_EQ(release(), "21.5.0");
      EXPECT_EQ(rows(factorsThere), before);
      continue;
    }
    EXPECT_EQ(exitCode, 0) << ending(output);
    EXPECT_EQ(rows(factorsThere),
              (std::vector<std::string>{"01.01.001|Arsênio|2021-01-01", "01.01.002|Chumbo|2021-01-01"}))
        << ending(output);
  }
}

// 22.12.1 gives every daily configuration of the e-CAC job the monthly competence period, '2', one configuration after
// another. The customer holds the parameters' values unique, and has two daily configurations, one at '0' and one at
// '1': the second written would repeat the first. The release stops before its first change naming the index and the
// configuration, with the values as they were; once the index is dropped as the stop says, it goes through with both
// configurations monthly.
TEST_P(TextsUnderTheCustomersUniques, CompetencePeriodsMadeAlikeUnderTheCustomersUniqueStopTheReleaseFirst) {
  startAt("22.12.0");
  for (
      const char* sql :
      {"insert into JOBAGENDA (CODIGOJOB, CODIGOJOBAGENDA, PERIODICIDADE, DATAINICIAL) values (13, 908, 0, "
       "'2022-12-01')",
       "insert into JOBCONFIGURACAO (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA, DATAHORAPROXEXEC) values (13, 908, 908, "
       "'2023-01-31 10:00:00')",
       "insert into JOBCONFIGURACAODET (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO) values (13, 908, 1)",
       "insert into JOBCONFIGURACAODETPARAM (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR) "
       "select 13, 908, 1, CODIGOJOBPARAMETRO, '1' from JOBPARAMETRO where PARAMETRO = 'PPERIDOCOMPETENCIA'"})
    execute(sql);
  execute(onFirebird() ? "create unique index CLI_UNVALOR on JOBCONFIGURACAODETPARAM computed by (CODIGOJOBPARAMETRO "
                         "|| '/' || substring(VALOR from 1 for 20))"
                       : "create unique index CLI_UNVALOR on JOBCONFIGURACAODETPARAM (CODIGOJOBPARAMETRO, "
                         "substring(VALOR from 1 for 20))");
  const std::string values = "select CODIGOJOBCFG, VALOR from JOBCONFIGURACAODETPARAM where CODIGOJOB = 13 order by 1";
  const std::vector<std::string> before = rows(values);
  ASSERT_EQ(before, (std::vector<std::string>{"3|0", "908|1"}));
  const std::string stop = stopsBeforeItsFirstChange("22.12.1", {"CLI_UNVALOR", "configuration 908"});
  EXPECT_EQ(rows(values), before);
  EXPECT_THAT(stop, HasSubstr("drop index CLI_UNVALOR")) << ending(stop);
  execute("drop index CLI_UNVALOR");
  const std::string output = succeeds("upgrade", "--to 22.12.1 --without-tables");
  EXPECT_EQ(rows(values), (std::vector<std::string>{"3|2", "908|2"})) << ending(output);
}

// The same try where the customer's database differs from the application's: the e-CAC job's parameter held under a
// code that is no number (the customer made the codes texts), which the release reads as no parameter and leaves the
// configurations as they are; and the job schedules gone, which the release meets as it asks for them, before its
// first change. Neither stops the release with a question of the try's: the first goes through with the values kept,
// the second stops in the release's own question, with the values as they were.
TEST_P(TextsUnderTheCustomersUniques, CompetencePeriodsOfADatabaseUnlikeTheApplicationsAreLeftToTheRelease) {
  // Drops the keys of other tables that refer to `table`, as a customer who reshapes it does first.
  const auto dropKeysReferringTo = [&](const char* table) {
    execute(onFirebird()
                ? Format("execute block as declare c varchar(63); declare t varchar(63); begin for select "
                         "trim(f.rdb$constraint_name), trim(f.rdb$relation_name) from rdb$relation_constraints f join "
                         "rdb$ref_constraints r on r.rdb$constraint_name = f.rdb$constraint_name join "
                         "rdb$relation_constraints u on u.rdb$constraint_name = r.rdb$const_name_uq where "
                         "u.rdb$relation_name = '%s' into c, t do execute statement 'alter table ' || t || ' drop "
                         "constraint ' || c; end",
                         table)
                : Format("do $$ declare r record; begin for r in select conrelid::regclass as t, conname from "
                         "pg_constraint where contype = 'f' and confrelid = '%s'::regclass loop execute "
                         "format('alter table %%s drop constraint %%I', r.t, r.conname); end loop; end $$",
                         LowerCase(table)));
  };
  struct Case {
    const char* what;
    std::function<void()> reshape;
    bool goesThrough;
  };
  const std::vector<Case> cases = {
      {"a code that is no number",
       [&] {
         dropKeysReferringTo("JOBPARAMETRO");
         // Firebird changes no type of a column under a key: the key goes first, and comes back after.
         const std::string key = onFirebird()
                                     ? query(
                                           "select trim(rdb$constraint_name) from rdb$relation_constraints where "
                                           "rdb$relation_name = 'JOBPARAMETRO' and rdb$constraint_type = 'PRIMARY KEY'")
                                     : std::string();
         if (!key.empty()) execute("alter table JOBPARAMETRO drop constraint " + key);
         execute("alter table JOBPARAMETRO alter CODIGOJOBPARAMETRO type varchar(20)");
         if (!key.empty())
           execute(Format("alter table JOBPARAMETRO add constraint %s primary key (CODIGOJOBPARAMETRO)", key));
         execute(
             "update JOBPARAMETRO set CODIGOJOBPARAMETRO = 'P-' || CODIGOJOBPARAMETRO where PARAMETRO = "
             "'PPERIDOCOMPETENCIA'");
       },
       true},
      {"no job schedules",
       [&] {
         dropKeysReferringTo("JOBAGENDA");
         execute("drop table JOBAGENDA");
       },
       false},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    startAt("22.12.0");
    execute(onFirebird() ? "create unique index CLI_UNVALOR on JOBCONFIGURACAODETPARAM computed by "
                           "(CODIGOJOBPARAMETRO || '/' || substring(VALOR from 1 for 20))"
                         : "create unique index CLI_UNVALOR on JOBCONFIGURACAODETPARAM (CODIGOJOBPARAMETRO, "
                           "substring(VALOR from 1 for 20))");
    one.reshape();
    const std::string values =
        "select CODIGOJOBCFG, VALOR from JOBCONFIGURACAODETPARAM where CODIGOJOB = 13 order by 1";
    const std::vector<std::string> before = rows(values);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.1 --without-tables"));
    EXPECT_THAT(output, testing::Not(HasSubstr("select JC.CODIGOJOBCFG"))) << ending(output);
    EXPECT_THAT(output, testing::Not(HasSubstr("stoll"))) << ending(output);
    EXPECT_EQ(rows(values), before) << ending(output);
    if (one.goesThrough) {
      EXPECT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(release(), "22.12.1");
      continue;
    }
    EXPECT_THAT(output, HasSubstr("release 22.12.1 stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr("FROM JOBAGENDA JA JOIN JOBCONFIGURACAO JC")) << ending(output);
    EXPECT_EQ(release(), "22.12.0");
  }
}

// 23.1.0 first moves the events of the first bookkeeping between the first place and the last up by one, and puts
// S-3500 in the first place, and later gives each event of a list its place, one after another in the list's order:
// S-1000 the 2nd, S-2210 the 10th, S-2500 the 25th. The customer holds the places between the first and the last
// unique, and has in the 9th or the 10th an event that the move takes to the 10th or the 11th: S-2500, given its own
// place later, or S-1000 (S-2501 away from S-2500, for the move to take every event), given the 2nd before S-2210 is
// given the 10th. Each time S-2210 given the 10th meets no row there, and the release goes through with the places of
// the list.
TEST_P(TextsUnderTheCustomersUniques, PlacesGivenAfterTheReleaseMovedThemAreTriedAsMoved) {
  const struct {
    const char* what;
    std::vector<std::string> made;
    std::vector<std::string> places;
  } cases[] = {
      {"S-2500 in the 10th",
       {"update ESOCIALPRECED set ORDEM = 10 where ESCRITURACAO = 1 and EVENTO = 'S-2500'"},
       {"S-3500|1", "S-2210|10", "S-2500|25", "S-2501|26", "S-5501|35"}},
      {"S-1000 in the 9th",
       {"insert into ESOCIALPRECED (ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS) values (1, 'S-1000', 9, 1)",
        "update ESOCIALPRECED set ORDEM = 60 where ESCRITURACAO = 1 and EVENTO = 'S-2501'"},
       {"S-3500|1", "S-1000|2", "S-2210|10", "S-2500|25", "S-2501|26", "S-5501|35"}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    startAt("22.12.1");
    for (const std::string& sql : each.made) execute(sql);
    execute(Format(onFirebird() ? "create unique index CLI_UNORDEM on ESOCIALPRECED computed by (%s)"
                                : "create unique index CLI_UNORDEM on ESOCIALPRECED ((%s))",
                   "case when ORDEM > 0 and ORDEM < 99 then ESCRITURACAO * 1000 + ORDEM end"));
    const std::string output = succeeds("upgrade", "--to 23.1.0 --without-tables");
    EXPECT_EQ(rows("select EVENTO, ORDEM from ESOCIALPRECED where ESCRITURACAO = 1 order by ORDEM"), each.places)
        << ending(output);
  }
}

// 21.3.0 gives fiscal operations 43076 and 43932 one published text, one operation after another. The customer holds
// the operations' texts unique (over their first 120 characters), and both operations hold texts of their own: the
// second written would repeat the first. The release stops before its first change naming the index and operation
// 43932, with the texts as they were; once the index is dropped as the stop says, it goes through with both texts
// written.
TEST_P(TextsUnderTheCustomersUniques, TwoOperationsGivenOneTextUnderTheCustomersUniqueStopTheReleaseFirst) {
  startAt("21.2.1");
  execute("update OPERACAOFIS set DESCROPERACAOFIS = DESCROPERACAOFIS || ' ' || CODIGOOPERACAOFIS");
  for (const char* sql :
       {"insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS) values (43076, "
        "'Arrendamento do escritório', 16)",
        "insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS) values (43932, "
        "'Arrendamento da filial', 16)"})
    execute(sql);
  execute(onFirebird() ? "create unique index CLI_UNOPER on OPERACAOFIS computed by (substring(DESCROPERACAOFIS from "
                         "1 for 120))"
                       : "create unique index CLI_UNOPER on OPERACAOFIS (substring(DESCROPERACAOFIS from 1 for 120))");
  const std::string texts =
      "select CODIGOOPERACAOFIS, DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (43076, 43932) order by 1";
  const std::vector<std::string> before = rows(texts);
  const std::string stop = stopsBeforeItsFirstChange("21.3.0", {"CLI_UNOPER", "CODIGOOPERACAOFIS = 43932"});
  EXPECT_EQ(rows(texts), before);
  EXPECT_THAT(stop, HasSubstr("drop index CLI_UNOPER")) << ending(stop);
  execute("drop index CLI_UNOPER");
  const std::string output = succeeds("upgrade", "--to 21.3.0 --without-tables");
  EXPECT_EQ(rows(texts), (std::vector<std::string>{"43076|Arrendamento mercantil - PJ arrendadora",
                                                   "43932|Arrendamento mercantil - PJ arrendadora"}))
      << ending(output);
}

}  // namespace
}  // namespace tests
