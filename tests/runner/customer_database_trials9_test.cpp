// A customer's database met where the releases read days, orders and keys of the customer's rows: days that the
// customer made a text, a moment or a moment with a time zone, or gave places; orders that a release moves, in a width
// that the customer changed; updates that a unique key or index of the customer's refuses. Each release either goes
// through with every row as the application means it and what it did told, or stops before its first change naming
// the rows, with every table as it was.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

class CustomerDatabaseTrials9 : public CustomersTriggersFixture {
 protected:
};

ON_BOTH_SERVERS(CustomerDatabaseTrials9);

// 21.3.0 gives the ECF line of operation 45045 the entry code 9, which a line of the customer's already has in that
// competence. The customer keeps the codes of a competence apart by a unique key, an index over an expression of the
// code, a descending one on Firebird, or on PostgreSQL one of only the later competences or of another operator class
// and order: each refuses the change. The release goes through
// with every line as it was, and tells at its end which of the customer's uniques kept 45045's code, as the server
// shows it.
TEST_P(CustomerDatabaseTrials9, AnUpdateRefusedByAnyKindOfACustomersUniqueIsToldNamingIt) {
  struct Case {
    std::string unique;
    std::string told;
  };
  std::vector<Case> cases{{"alter table ECFOPERACAOFIS add constraint CLI_LANC unique (CODIGOLANCAMENTO, COMPETENCIA)",
                           "a chave única CLI_LANC (CODIGOLANCAMENTO, COMPETENCIA)"}};
  if (onFirebird()) {
    cases.push_back(
        {"create unique index CLI_LANC on ECFOPERACAOFIS computed by (upper(CODIGOLANCAMENTO) || "
         "COMPETENCIA)",
         "o índice único CLI_LANC (upper(CODIGOLANCAMENTO) || COMPETENCIA)"});
    cases.push_back({"create unique descending index CLI_LANC on ECFOPERACAOFIS (CODIGOLANCAMENTO, COMPETENCIA)",
                     "o índice único CLI_LANC (CODIGOLANCAMENTO, COMPETENCIA)"});
  } else {
    cases.push_back(
        {"create unique index CLI_LANC on ECFOPERACAOFIS (CODIGOLANCAMENTO text_pattern_ops, "
         "COMPETENCIA desc)",
         "o índice único CLI_LANC (CODIGOLANCAMENTO, COMPETENCIA)"});
    cases.push_back({"create unique index CLI_LANC on ECFOPERACAOFIS (upper(CODIGOLANCAMENTO), COMPETENCIA)",
                     "o índice único CLI_LANC (upper(codigolancamento::text), COMPETENCIA)"});
    cases.push_back(
        {"create unique index CLI_LANC on ECFOPERACAOFIS (CODIGOLANCAMENTO, COMPETENCIA) where "
         "COMPETENCIA >= date '2015-01-01'",
         "o índice único CLI_LANC (CODIGOLANCAMENTO, COMPETENCIA)"});
  }
  const char* read =
      "select CODIGOOPERACAOFIS, VERSAOVALIDADOR, CODIGOLANCAMENTO from ECFOPERACAOFIS where CODIGOOPERACAOFIS in "
      "(45045, 42902) and COMPETENCIA = date '2015-01-01' order by 1, 2";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unique);
    startAt("21.2.1");
    execute(
        "insert into ECFOPERACAOFIS (CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, CODIGOLANCAMENTO) values "
        "(42902, date '2015-01-01', 'Do cliente', '9')");
    execute(c.unique);
    const std::vector<std::string> before = rows(read);
    ASSERT_EQ(before, (std::vector<std::string>{"42902|Do cliente|9", "42902|ECFv0.08.008_Beta|1",
                                                "45045|ECFv0.08.008_Beta|8"}));
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.3.0 --without-tables"));
    ASSERT_EQ(exitCode, 0) << ending(output);
    EXPECT_EQ(rows(read), before);
    EXPECT_THAT(output, HasSubstr("ECFOPERACAOFIS: " + c.told + ", do cliente e não da aplicação, recusou")) << output;
    EXPECT_THAT(output, HasSubstr("set CODIGOLANCAMENTO = '9' where CODIGOOPERACAOFIS = 45045")) << output;
  }
}

// 21.9.1 carries the customer's situations into CATSITGERADORA, whose start is a date, through a coalesce of their
// start, and drops CATSITGERADORADOENCA with them. The customer made the start a text and wrote situation 9001's as
// Brazilians write a day, 03/04/2019, the 3rd of April, which Firebird, and PostgreSQL in its month-first order of
// dates, read as the 4th of March. The release carries it on its day, or stops before its first change naming 9001,
// with every table as it was; written 2019-04-03 (on PostgreSQL, which compares no text with a day, and made a day
// again), it is carried on its day.
TEST_P(CustomerDatabaseTrials9, ASituationsStartMadeATextIsCarriedOnItsDayOrStopsTheRelease) {
  startAt("21.9.0");
  execute(retyped("CATSITGERADORADOENCA", "DATAINICIAL", "varchar(20)"));
  execute(
      "insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) values (9001, 'Do "
      "cliente', '03/04/2019', null)");
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  const char* read = "select CODIGOSITUACAO, DATAINICIAL, DATAFINAL from CATSITGERADORA where CODIGOSITUACAO = 9001";
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("release 21.9.1 stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr("9001")) << ending(output);
    EXPECT_EQ(release(), "21.9.0");
    EXPECT_EQ(difference(contents, applicationsContents()), "");
    execute("update CATSITGERADORADOENCA set DATAINICIAL = '2019-04-03' where CODIGOSITUACAO = 9001");
    if (!onFirebird())
      execute("alter table CATSITGERADORADOENCA alter column DATAINICIAL type date using cast(DATAINICIAL as date)");
    succeeds("upgrade", "--to 21.9.1 --without-tables");
  }
  EXPECT_EQ(rows(read), (std::vector<std::string>{"9001|2019-04-03|NULL"})) << ending(output);
}

// 21.11.0 moves the work card's date of issue, EXPEDCTPS, into a date of DADOSOBRIGATORIOSADMISSAO, and stops where
// the customer made it a moment with a time of day. On PostgreSQL the customer made it a moment with a time zone:
// contract 901 at 10:30 in Brasília (13:30 in the server's zone), 902 at 22:00 in Brasília on the 3rd, which is the
// 4th in the server's zone. The release stops before its first change naming both, with every table as it was; at
// midnight, they are carried on their day.
TEST_P(CustomerDatabaseTrials9, AWorkCardsDayMadeAMomentWithATimeZoneStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird 3 holds no moment with a time zone";
  startAt("21.10.1");
  execute(retyped("DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS", "timestamp with time zone"));
  const std::string card =
      "insert into DADOSNAOOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR, EXPEDCTPS) values (1, %d, "
      "timestamptz '%s')";
  execute(Format(card, 901, "2020-04-03 10:30:00-03"));
  execute(Format(card, 902, "2020-04-03 22:00:00-03"));
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.11.0 --without-tables"));
  const char* read =
      "select CODIGOFUNCCONTR, EXPEDCTPS from DADOSOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR > 900 order by 1";
  ASSERT_NE(exitCode, 0) << "went through, and read: " << testing::PrintToString(rows(read)) << "\n" << ending(output);
  EXPECT_THAT(output, HasSubstr("release 21.11.0 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("CODIGOFUNCCONTR = 901")) << ending(output);
  EXPECT_THAT(output, HasSubstr("CODIGOFUNCCONTR = 902")) << ending(output);
  EXPECT_EQ(release(), "21.10.1");
  EXPECT_EQ(difference(contents, applicationsContents()), "");
  execute(
      "update DADOSNAOOBRIGATORIOSADMISSAO set EXPEDCTPS = timestamptz '2020-04-03 00:00:00+00' where "
      "CODIGOFUNCCONTR > 900");
  succeeds("upgrade", "--to 21.11.0 --without-tables");
  EXPECT_EQ(rows(read), (std::vector<std::string>{"901|2020-04-03", "902|2020-04-03"}));
}

// The same of a situation's start, which 21.9.1 carries into CATSITGERADORA's date and stops for where the customer
// made it a moment with a time of day: made a moment with a time zone on PostgreSQL, situation 9001 starts at 22:00
// in Brasília on 2019-03-01, which is the 2nd in the server's zone. The release stops before its first change naming
// 9001; at midnight, it is carried on its day.
TEST_P(CustomerDatabaseTrials9, ASituationsStartMadeAMomentWithATimeZoneStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird 3 holds no moment with a time zone";
  startAt("21.9.0");
  execute(retyped("CATSITGERADORADOENCA", "DATAINICIAL", "timestamp with time zone"));
  execute(
      "insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) values (9001, 'Do "
      "cliente', timestamptz '2019-03-01 22:00:00-03', null)");
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  const char* read = "select CODIGOSITUACAO, DATAINICIAL, DATAFINAL from CATSITGERADORA where CODIGOSITUACAO = 9001";
  ASSERT_NE(exitCode, 0) << "went through, and read: " << testing::PrintToString(rows(read)) << "\n" << ending(output);
  EXPECT_THAT(output, HasSubstr("release 21.9.1 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("9001")) << ending(output);
  EXPECT_EQ(release(), "21.9.0");
  EXPECT_EQ(difference(contents, applicationsContents()), "");
  execute(
      "update CATSITGERADORADOENCA set DATAINICIAL = timestamptz '2019-03-01 00:00:00+00' where CODIGOSITUACAO = "
      "9001");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(rows(read), (std::vector<std::string>{"9001|2019-03-01|NULL"}));
}

// The customer retyped a day that a release reads: on PostgreSQL a moment with a time zone, the end of the vacation
// periods that 22.9.0 works the payment limit from (PERIODOAQUIS.DATAFINAL) and the next run of the job
// configurations that 22.12.1 moves to the first of the next month (JOBCONFIGURACAO.DATAHORAPROXEXEC); on both
// servers a text, that end written as Brazilians write a day. Each release works its rows out as for the application's
// type, or stops before its first change naming the table and the rows it cannot read, by their key (contract 2's
// period is the one of 2020-07-15).
TEST_P(CustomerDatabaseTrials9, ADayThatTheCustomerRetypedIsReadOrItsRowsNamed) {
  struct Case {
    const char* before;
    const char* release;
    std::vector<std::string> setup;
    std::vector<std::string> named;
    const char* read;
    std::vector<std::string> carried;
  };
  std::vector<Case> cases{
      {"22.8.2",
       "22.9.0",
       {retyped("PERIODOAQUIS", "DATAFINAL", "varchar(20)"),
        "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
        "DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, 2, date '2020-07-15', '14/07/2021', 1, 10, 0, 0, null)"},
       {"PERIODOAQUIS", "DATAFINAL", "2020-07-15"},
       "select DATALIMPGTO from PERIODOAQUIS where CODIGOFUNCCONTR = 2 and DATAINICIAL = date '2020-07-15'",
       {"2022-06-25"}}};
  if (!onFirebird()) {
    cases.insert(
        cases.end(),
        {Case{"22.8.2",
              "22.9.0",
              {retyped("PERIODOAQUIS", "DATAFINAL", "timestamp with time zone"),
               "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, "
               "DIASJAPAGOS, DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, 2, date '2020-07-15', timestamptz "
               "'2021-07-14 00:00:00+00', 1, 10, 0, 0, null)"},
              {"PERIODOAQUIS", "DATAFINAL", "(1, 2, 2020-07-15)"},
              "select DATALIMPGTO from PERIODOAQUIS where CODIGOFUNCCONTR = 2 and DATAINICIAL = date '2020-07-15'",
              {"2022-06-25"}},
         Case{"22.12.0",
              "22.12.1",
              {retyped("JOBCONFIGURACAO", "DATAHORAPROXEXEC", "timestamp with time zone"),
               "update JOBCONFIGURACAO set DATAHORAPROXEXEC = timestamptz '2023-01-15 06:00:00+00' where CODIGOJOB = "
               "13"},
              {"JOBCONFIGURACAO", "DATAHORAPROXEXEC", "configuração 3"},
              "select DATAHORAPROXEXEC from JOBCONFIGURACAO where CODIGOJOB = 13",
              {"2023-02-01 06:00:00"}}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    startAt(c.before);
    for (const std::string& sql : c.setup) execute(sql);
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
    EXPECT_THAT(output, Not(HasSubstr("is not a date"))) << ending(output);
    if (exitCode == 0) {
      EXPECT_EQ(rows(c.read), c.carried) << ending(output);
      continue;
    }
    EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", c.release))) << ending(output);
    for (const std::string& each : c.named) EXPECT_THAT(output, HasSubstr(each)) << ending(output);
  }
}

// A moment with a time zone is the moment that the database's sessions show on their clock: in a database whose
// sessions keep Brasília's time, 22.12.1 moves the next run of the e-CAC job configuration from 06:00 on the 15th to
// 06:00 on the first of the next month, in Brasília; and 21.11.0 carries a work card's day at midnight in Brasília on
// that day, and stops before its first change on one at 22:00 there (the 4th in UTC), naming it alone.
TEST_P(CustomerDatabaseTrials9, AMomentWithATimeZoneIsReadOnTheClockOfTheDatabasesSessions) {
  if (onFirebird()) GTEST_SKIP() << "Firebird 3 holds no moment with a time zone";
  const char* inBrasilia =
      "do $$ begin execute format('alter database %I set timezone to %L', current_database(), 'America/Sao_Paulo'); "
      "end $$";
  startAt("22.12.0");
  execute(inBrasilia);
  execute(retyped("JOBCONFIGURACAO", "DATAHORAPROXEXEC", "timestamp with time zone"));
  execute("update JOBCONFIGURACAO set DATAHORAPROXEXEC = timestamptz '2023-01-15 06:00:00-03' where CODIGOJOB = 13");
  const std::string moved = succeeds("upgrade", "--to 22.12.1 --without-tables");
  EXPECT_THAT(moved, HasSubstr("era 2023-01-15 06:00:00, passou a 2023-02-01 06:00:00")) << ending(moved);
  EXPECT_EQ(rows("select cast(DATAHORAPROXEXEC at time zone 'UTC' as text) from JOBCONFIGURACAO where CODIGOJOB = 13"),
            (std::vector<std::string>{"2023-02-01 09:00:00"}));

  startAt("21.10.1");
  execute(inBrasilia);
  execute(retyped("DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS", "timestamp with time zone"));
  const std::string card =
      "insert into DADOSNAOOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR, EXPEDCTPS) values (1, %d, "
      "timestamptz '%s')";
  execute(Format(card, 901, "2020-04-03 00:00:00-03"));
  execute(Format(card, 902, "2020-04-03 22:00:00-03"));
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.11.0 --without-tables"));
  const char* read =
      "select CODIGOFUNCCONTR, EXPEDCTPS from DADOSOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR > 900 order by 1";
  ASSERT_NE(exitCode, 0) << "went through, and read: " << testing::PrintToString(rows(read)) << "\n" << ending(output);
  EXPECT_THAT(output, HasSubstr("release 21.11.0 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("CODIGOFUNCCONTR = 902")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("CODIGOFUNCCONTR = 901"))) << ending(output);
  EXPECT_EQ(release(), "21.10.1");
  EXPECT_EQ(difference(contents, applicationsContents()), "");
  execute(
      "update DADOSNAOOBRIGATORIOSADMISSAO set EXPEDCTPS = timestamptz '2020-04-04 00:00:00-03' where "
      "CODIGOFUNCCONTR = 902");
  succeeds("upgrade", "--to 21.11.0 --without-tables");
  EXPECT_EQ(rows(read), (std::vector<std::string>{"901|2020-04-03", "902|2020-04-04"}));
}

// 21.4.1 makes room for a field of version 74 of the ISS layout by adding 1 to the ORDEM of every field after the
// seventh, and stops before its first change where that passes the column. The check is of the customer's column as
// it is: widened to a bigint, a field at the largest integer moves past it, with a field of no order left as it is;
// narrowed to a smallint on PostgreSQL, a field at 32767 stops the release, named.
TEST_P(CustomerDatabaseTrials9, AnOrderThatTheReleaseMovesIsCheckedAgainstTheCustomersWidth) {
  const char* read = "select CODIGOCAMPO, ORDEM from CAMPOVERSAOISS where CODIGOVERSAO = 74 order by 1";
  const std::string field = "insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM) values (%d, 74, %s)";
  startAt("21.4.0");
  execute(retyped("CAMPOVERSAOISS", "ORDEM", "bigint"));
  execute(Format(field, 900, "2147483647"));
  execute(Format(field, 901, "null"));
  succeeds("upgrade", "--to 21.4.1 --without-tables");
  EXPECT_EQ(rows(read), (std::vector<std::string>{"2|8", "900|2147483648", "901|NULL"}));

  if (onFirebird()) return;  // Firebird narrows no integer to a smallint
  startAt("21.4.0");
  execute(retyped("CAMPOVERSAOISS", "ORDEM", "smallint"));
  execute(Format(field, 900, "32767"));
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.4.1 --without-tables"));
  ASSERT_NE(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("release 21.4.1 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("CODIGOCAMPO = 900, CODIGOVERSAO = 74: ORDEM: 32768")) << ending(output);
  EXPECT_EQ(difference(contents, applicationsContents()), "");
}

// 23.1.0 makes room for the event S-3500 at the head of the eSocial's precedence by adding 1 to the ORDEM of the
// events after it, and later gives the events their orders anew. The customer keeps the orders of each bookkeeping
// apart by a unique index of its own, which the shift's end would keep: the server refuses it only as it checks each
// row on the way, at S-2500's 47 moved onto S-2501's 48. The precedence reads back as it does without the index, and
// no notice tells that the rows kept values that they no longer hold.
TEST_P(CustomerDatabaseTrials9, AShiftRefusedOnlyOnTheWayIsNotToldAsKeepingItsRows) {
  const char* read = "select ESCRITURACAO, EVENTO, ORDEM from ESOCIALPRECED order by 1, 2";
  startAt("22.12.1");
  succeeds("upgrade", "--to 23.1.0 --without-tables");
  const std::vector<std::string> without = rows(read);
  startAt("22.12.1");
  execute("create unique index CLI_ORDEM on ESOCIALPRECED (ESCRITURACAO, ORDEM)");
  const std::string output = succeeds("upgrade", "--to 23.1.0 --without-tables");
  EXPECT_EQ(rows(read), without);
  EXPECT_THAT(output, Not(HasSubstr("ficaram com os valores que tinham"))) << output;
}

// 22.9.0 works out again the payment limit of every vacation period with days paid, and tells each limit that it
// changes. The customer made the limit a moment: contract 2's holds the day that the release works out, at 10:30. The
// release keeps it, or tells that contract 2's limit lost its time.
TEST_P(CustomerDatabaseTrials9, AVacationLimitMadeAMomentDoesNotLoseItsTimeUntold) {
  startAt("22.8.2");
  execute(retyped("PERIODOAQUIS", "DATALIMPGTO", "timestamp"));
  execute(
      "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
      "DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, 2, date '2020-07-15', date '2021-07-14', 1, 10, 0, 0, "
      "timestamp '2022-06-25 10:30:00')");
  const std::string output = succeeds("upgrade", "--to 22.9.0 --without-tables");
  const std::string limit =
      query("select DATALIMPGTO from PERIODOAQUIS where CODIGOFUNCCONTR = 2 and DATAINICIAL = date '2020-07-15'");
  if (limit != "2022-06-25 10:30:00") {
    EXPECT_THAT(output, HasSubstr("contrato 2, período de 2020-07-15")) << "limit " << limit << "\n" << output;
  }
}

// 21.11.0 numbers each risk factor of a work environment by the first row that the environment's report has for it,
// found by the report's day, and 0 where the report has none. The customer made the factors' day a moment: factor T1 of
// environment 901 is of the report of 2020-08-01, at 10:30. The release numbers it 3, as the report has it, or stops
// before its first change naming it, with every table as it was.
TEST_P(CustomerDatabaseTrials9, ARiskFactorsReportDayMadeAMomentIsFoundOrNamed) {
  if (onFirebird()) GTEST_SKIP() << "Firebird retypes no column of a key";
  startAt("21.10.1");
  execute("insert into FATORRISCO (CODIGOFATORRISCO) values ('T1')");
  execute("insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB) values (1, 901, 'Forno')");
  execute(
      "insert into LAUDOMEDICOSST (CODIGOEMPRESA, CODIGOESTAB, DATALAUDO, CODIGOFATORRISCO, SEQ, TIPOAVALIACAO, "
      "UTILIZAEPI, MEDIDAPROTECAOEPC, EPIEFICAZ) values (1, 1, date '2020-08-01', 'T1', 3, 1, 0, 0, '0')");
  for (const char* table : {"LAUDOMEDICOSSTAMBIENTE", "LAUDOMEDICOSSTAMBFATRISCO"})
    execute(retyped(table, "DATALAUDO", "timestamp"));
  execute(
      "insert into LAUDOMEDICOSSTAMBIENTE (CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO) values (1, 1, "
      "901, timestamp '2020-08-01 10:30:00')");
  execute(
      "insert into LAUDOMEDICOSSTAMBFATRISCO (CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO, "
      "CODIGOFATORRISCO) values (1, 1, 901, timestamp '2020-08-01 10:30:00', 'T1')");
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.11.0 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(query("select SEQ from LAUDOMEDICOSSTAMBFATRISCO where CODIGOAMBIENTETRAB = 901"), "3") << output;
    return;
  }
  EXPECT_THAT(output, HasSubstr("release 21.11.0 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("DATALAUDO")) << ending(output);
  EXPECT_THAT(output, HasSubstr("(1, 1, 901, 2020-08-01 10:30:00)")) << ending(output);
  EXPECT_EQ(release(), "21.10.1");
  EXPECT_EQ(difference(contents, applicationsContents()), "");
}

// 22.2.1 gives the pay items of a group the IRRF incidence 9 from the month of the simplified layout, and their start
// that month unless they hold a version ahead, choosing in one statement between their start and the month's. The
// customer made the items' start a moment, which Firebird does not choose with a date. The release stops before its
// first change naming the column, with every table as it was; on PostgreSQL it goes through.
TEST_P(CustomerDatabaseTrials9, APayItemsStartMadeAMomentIsChosenOrStopsTheRelease) {
  startAt("22.2.0");
  execute(retyped("EVENTO", "DATAINICIAL", "timestamp"));
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.2.1 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(release(), "22.2.1");
    EXPECT_FALSE(onFirebird()) << ending(output);
    return;
  }
  EXPECT_THAT(output, HasSubstr("release 22.2.1 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("EVENTO.DATAINICIAL")) << ending(output);
  EXPECT_EQ(release(), "22.2.0");
  EXPECT_EQ(difference(contents, applicationsContents()), "");
}

// 22.12.0 ends Paraná's old adjustment codes on 2023-01-01, and tells each line that the customer had ended later with
// the end it had. The customer made the ends moments: line 1 of 66015 ended on 2024-12-31 at 18:00. The notice gives
// that end with its time of day, which the release's day replaces.
TEST_P(CustomerDatabaseTrials9, AnEndMadeAMomentIsToldWithItsTimeWhereTheReleaseEndsItEarlier) {
  startAt("22.11.1");
  execute("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 66015");
  execute("delete from OPERACAOFIS where CODIGOOPERACAOFIS = 66015");
  execute(
      "insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCACFOP, LANCAOPECOMPL, "
      "LANCAOUTRAOPE) values (66015, 'Ajuste PR', 16, '0', '0', '0')");
  execute(retyped("OPERACAOFISAJUSTE", "DATAFINAL", "timestamp"));
  execute(
      "insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL) values (66015, 1, 1, "
      "date '2020-01-01', timestamp '2024-12-31 18:00:00')");
  const std::string output = succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_EQ(query("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 66015 and SEQ = 1"),
            "2023-01-01 00:00:00");
  EXPECT_THAT(output, HasSubstr("(66015, 1) até 31/12/2024 18:00:00")) << output;
}

// The same release on a period's end that the customer made a moment: contract 2's ends on 2021-07-14 at 10:30,
// contract 3's at 23:30 on the day before a leap day. Firebird works both limits out from their days (2022-06-25,
// 2025-02-09); on PostgreSQL the release does so too, or stops before its first change naming the periods.
TEST_P(CustomerDatabaseTrials9, AVacationPeriodsEndMadeAMomentIsWorkedOutFromItsDay) {
  startAt("22.8.2");
  execute(retyped("PERIODOAQUIS", "DATAFINAL", "timestamp"));
  const std::string period =
      "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
      "DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, %d, date '2020-07-15', timestamp '%s', 1, 10, 0, 0, null)";
  execute(Format(period, 2, "2021-07-14 10:30:00"));
  execute(Format(period, 3, "2024-02-28 23:30:00"));
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.9.0 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(rows("select CODIGOFUNCCONTR, DATALIMPGTO from PERIODOAQUIS where DATAINICIAL = date '2020-07-15' "
                   "order by 1"),
              (std::vector<std::string>{"2|2022-06-25", "3|2025-02-09"}));
    return;
  }
  EXPECT_THAT(output, HasSubstr("release 22.9.0 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("contrato 2")) << ending(output);
  EXPECT_THAT(output, HasSubstr("contrato 3")) << ending(output);
}

// 22.6.0 gives each health-plan expense the month of its day (COMPET, a date) in its key, and makes a table of those
// months, FUNCPLANOSAUDEDESPESAMASTER, which the expenses then refer to. The customer made the expense's day a
// moment: the sample's two expenses of March 2020 are on the 10th at 10:30 and on the 31st at midnight. The release
// gives both the month 2020-03-01 with one row of that month in the new table, keeping the expenses' moments; or it
// stops before its first change naming them.
TEST_P(CustomerDatabaseTrials9, HealthPlanExpensesOnMomentsOfOneMonthShareTheirMonth) {
  startAt("22.5.1");
  execute(retyped("FUNCPLANOSAUDEDESPESA", "DATA", "timestamp"));
  execute("update FUNCPLANOSAUDEDESPESA set DATA = timestamp '2020-03-10 10:30:00' where SEQ = 1");
  const auto contents = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.6.0 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(rows("select SEQ, DATA, COMPET from FUNCPLANOSAUDEDESPESA order by 1"),
              (std::vector<std::string>{"1|2020-03-10 10:30:00|2020-03-01", "2|2020-03-31 00:00:00|2020-03-01"}));
    EXPECT_EQ(rows("select CODIGOEMPRESA, CODIGOOUTEMP, COMPET from FUNCPLANOSAUDEDESPESAMASTER"),
              (std::vector<std::string>{"1|1|2020-03-01"}));
    return;
  }
  EXPECT_THAT(output, HasSubstr("release 22.6.0 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("FUNCPLANOSAUDEDESPESA")) << ending(output);
  EXPECT_EQ(release(), "22.5.1");
  EXPECT_EQ(difference(contents, applicationsContents()), "");
}

// The same of a situation's end, which 21.9.1 compares with the start of the situations' list: made a text on
// PostgreSQL and written 03/04/2020, the release carries it on its day or stops before its first change naming 9001.
TEST_P(CustomerDatabaseTrials9, ASituationsEndMadeATextOnPostgreSQLIsCarriedOrNamed) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's end made a text is a trial of its own";
  startAt("21.9.0");
  execute(retyped("CATSITGERADORADOENCA", "DATAFINAL", "varchar(20)"));
  execute(
      "insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) values (9001, 'Do "
      "cliente', date '2019-03-01', '03/04/2020')");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(rows("select CODIGOSITUACAO, DATAFINAL from CATSITGERADORA where CODIGOSITUACAO = 9001"),
              (std::vector<std::string>{"9001|2020-04-03"}));
    return;
  }
  EXPECT_THAT(output, HasSubstr("release 21.9.1 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("CATSITGERADORADOENCA")) << ending(output);
  EXPECT_THAT(output, HasSubstr("9001")) << ending(output);
}

// The customer gave a vacation period's days of military service and of allowance places (numeric(5,1)), which 22.9.0
// reads as whole days to work the payment limit out: contract 2 has half a day of military service, contract 4 half a
// day of allowance. The release names them, the column and the contract, before its first change, or works their
// limits out and tells them.
TEST_P(CustomerDatabaseTrials9, HalfDaysOfAVacationPeriodAreNamedWithTheirPeriod) {
  startAt("22.8.2");
  execute(retyped("PERIODOAQUIS", "DIASSERVMILIT", "numeric(5,1)"));
  execute(retyped("PERIODOAQUIS", "DIASABONO", "numeric(5,1)"));
  const std::string period =
      "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
      "DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, %d, date '2020-07-15', date '2021-07-14', 1, 10, %s, %s, "
      "null)";
  execute(Format(period, 2, "0", "0.5"));
  execute(Format(period, 4, "0.5", "0"));
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.9.0 --without-tables"));
  for (const char* each : {"PERIODOAQUIS", "contrato 2, período de 2020-07-15", "contrato 4, período de 2020-07-15"})
    EXPECT_THAT(output, HasSubstr(each)) << ending(output);
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("release 22.9.0 stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr("DIASSERVMILIT")) << ending(output);
    EXPECT_THAT(output, HasSubstr("DIASABONO")) << ending(output);
  }
}

// The same refusal by a PostgreSQL unique index that carries a column beside its key (include): the notice names the
// columns that the index keeps apart, CODIGOLANCAMENTO and COMPETENCIA, not the one it only carries, over which
// 45045's line would not have repeated another.
TEST_P(CustomerDatabaseTrials9, AnUpdateRefusedByAUniqueIndexWithCarriedColumnsIsToldByItsKey) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's indices carry no columns beside their key";
  startAt("21.2.1");
  execute(
      "insert into ECFOPERACAOFIS (CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, CODIGOLANCAMENTO) values (42902, "
      "date '2015-01-01', 'Do cliente', '9')");
  execute("create unique index CLI_LANC on ECFOPERACAOFIS (CODIGOLANCAMENTO, COMPETENCIA) include (VERSAOVALIDADOR)");
  const std::string output = succeeds("upgrade", "--to 21.3.0 --without-tables");
  EXPECT_EQ(query("select CODIGOLANCAMENTO from ECFOPERACAOFIS where CODIGOOPERACAOFIS = 45045 and COMPETENCIA = "
                  "date '2015-01-01'"),
            "8");
  EXPECT_THAT(output, HasSubstr("o índice único CLI_LANC (CODIGOLANCAMENTO, COMPETENCIA), do cliente")) << output;
}

// The same of days that 21.5.0 and 21.8.2 read, and keep or name as the database holds PostgreSQL's endless ones: the
// start of the simplified eSocial layout (OPCAOSISTEMA.ESOCIALDATAPRODSIMPLIFICADO), which 21.5.0 sets and tells
// where it was another, and the end of the adjustment lines (OPERACAOFISAJUSTE.DATAFINAL), which 21.8.2 prolongs for
// code 576. The customer made each a moment with a time zone. Each release goes through, or stops before its first
// change naming the table, with every table as it was.
TEST_P(CustomerDatabaseTrials9, AMomentWithATimeZoneDoesNotFailAReleaseMidway) {
  if (onFirebird()) GTEST_SKIP() << "Firebird 3 holds no moment with a time zone";
  struct Case {
    const char* before;
    const char* release;
    std::vector<std::string> setup;
    const char* table;
  };
  for (const Case& c :
       {Case{"21.4.1",
             "21.5.0",
             {retyped("OPCAOSISTEMA", "ESOCIALDATAPRODSIMPLIFICADO", "timestamp with time zone"),
              "update OPCAOSISTEMA set ESOCIALDATAPRODSIMPLIFICADO = timestamptz '2021-01-10 00:00:00+00'"},
             "OPCAOSISTEMA"},
        Case{"21.8.1",
             "21.8.2",
             {retyped("OPERACAOFISAJUSTE", "DATAFINAL", "timestamp with time zone")},
             "OPERACAOFISAJUSTE"}}) {
    SCOPED_TRACE(c.release);
    startAt(c.before);
    for (const std::string& sql : c.setup) execute(sql);
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
    if (exitCode == 0) {
      EXPECT_EQ(release(), c.release) << ending(output);
      continue;
    }
    EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", c.release))) << ending(output);
    EXPECT_THAT(output, HasSubstr(c.table)) << ending(output);
    EXPECT_EQ(release(), c.before);
    EXPECT_EQ(difference(contents, applicationsContents()), "");
  }
}

}  // namespace
}  // namespace tests
