// A customer's database met by a reader who did not build what it meets: moments that a release copies into a column
// that the customer gave fewer places of a second, through the types a customer gives them (a moment with a time
// zone, a domain, a domain over a domain); days and moments that the customer made texts, written in ways that one
// server reads and the other does not; the customer's domains, checks and generated columns that refuse what a
// release writes at its step. Each release leaves the rows as a run on the application's types leaves them, or stops
// before its first change naming what meets it, with statements that the server runs as printed.

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class CustomerDatabaseTrials16 : public CustomersTriggersFixture {
 protected:
  /// The pay history's versions, each with the day of its moment.
  static constexpr const char* historysDays =
      "select CODIGOEVENTO, SEQUENCIA, cast(cast(DATAHORALCTO as timestamp) as date) from EVENTOHISTORICO order by 1, 2";

  /// A pay item at `release`'s edge: at the last millisecond of a month's last day, which a column of whole seconds
  /// rounds into the next month. At 22.10.0 it is of the structure whose items 22.10.1 gives a new version of their
  /// history; 21.10.0 makes the history of every pay item again.
  void aPayItemAtTheLastMillisecondOfAMonth(const std::string& release, const std::string& moment) const {
    execute(
        Format("update EVENTO set DATAHORALCTO = '%s'%s where CODIGOEVENTO = (select min(CODIGOEVENTO) from "
               "EVENTO)",
               moment, release == "22.10.0" ? ", CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11" : ""));
  }

  /// The statements that make `table.column` a text of `type`, each value as the server writes it there.
  std::vector<std::string> madeAText(const std::string& table, const std::string& column,
                                     const std::string& type) const {
    if (!onFirebird()) return {Format("alter table %s alter column %s type %s", table, column, type)};
    return {Format("alter table %s add CLI_TEXTO %s", table, type),
            Format("update %s set CLI_TEXTO = cast(%s as %s)", table, column, type),
            Format("alter table %s drop %s", table, column),
            Format("alter table %s alter CLI_TEXTO to %s", table, column)};
  }

  /// 21.9.1 from a database of its own holding an import's stage of 2021-09-10, the day made a text: written as a
  /// day, or day first as Brazilians write it, which the retype's cast would read as another day or not at all.
  void stagesDayMadeAText() {
    startAt("21.9.0");
    execute(
        "insert into IMPDADOSESOCIALETAPA (CODIGOEMPRESA, SEQ, CODIGOETAPA, NOMEETAPA, STATUSIMPDADOSESOCIAL, "
        "DATAHORA) values (1, 901, 1, 'Importação S-2200', 2, '2021-09-10')");
    std::vector<std::string> dayFirst = madeAText("IMPDADOSESOCIALETAPA", "DATAHORA", "varchar(10)");
    dayFirst.emplace_back("update IMPDADOSESOCIALETAPA set DATAHORA = '10/09/2021' where SEQ = 901");
    eachAsWithoutOrStopped(
        {"21.9.0", "21.9.1",
         [&] { return rows("select SEQ, cast(DATAHORA as timestamp) from IMPDADOSESOCIALETAPA order by 1"); }},
        {{.name = "a text written as a day",
          .goesThrough = true,
          .named = "IMPDADOSESOCIALETAPA.DATAHORA",
          .statements = madeAText("IMPDADOSESOCIALETAPA", "DATAHORA", "varchar(10)")},
         {.name = "a text written day first", .named = "(1, 901) '10/09/2021'", .statements = dayFirst}});
  }

  /// 21.10.0 stops before its first change for a domain in quotes that refuses a service's event type; the statement
  /// that the stop gives runs as printed, and the release then goes through.
  void quotedDomainsCheckDroppedAsPrinted() {
    startAt("21.9.1");
    const std::string services = "select CODIGOSERVICO, TIPOEVENTO from SERVICOTERC order by 1";
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", "--to 21.10.0 --without-tables");
      calm = rows(services);
    });
    execute("create domain \"tipo ação\" as integer check (value <> 4)");
    execute(retyped("SERVICOTERC", "TIPOEVENTO", "\"tipo ação\""));
    const std::string stop = stopsBeforeItsFirstChange("21.10.0", {"tipo ação"});
    const std::size_t from = stop.find("Drop it (");
    const std::size_t to = stop.find("), or change it", from);
    ASSERT_NE(from, std::string::npos) << ending(stop);
    ASSERT_NE(to, std::string::npos) << ending(stop);
    EXPECT_NO_THROW(execute(stop.substr(from + 9, to - from - 9))) << ending(stop);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
    EXPECT_EQ(exitCode, 0) << ending(output);
    EXPECT_EQ(rows(services), calm) << ending(output);
  }

  /// 21.10.0 from a database of its own whose services each hold an income tax incidence, with each of `trials`.
  void servicesMet(const std::vector<ObjectsTrial>& trials) {
    startAt("21.9.1");
    execute("update SERVICOTERC set INCIDESOCIALIRRF = 11 where INCIDESOCIALIRRF is null");
    eachAsWithoutOrStopped(
        {"21.9.1", "21.10.0",
         [&] {
           return rows(
               "select CODIGOSERVICO, TIPOEVENTO, ORIGEMGPS, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, "
               "INCIDESOCIALIRRF, INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND from SERVICOTERC order by 1");
         }},
        trials);
  }

  /// 21.10.0 and 22.10.1, each from a database of its own, copy a pay item's moment at a month's last millisecond
  /// into its history, whose moment each of `trials` retypes.
  void historysMomentOfFewerPlaces(const std::vector<ObjectsTrial>& trials) {
    for (const auto& [before, release, moment] : {std::tuple{"21.9.1", "21.10.0", "2021-08-31 23:59:59.999"},
                                                  std::tuple{"22.10.0", "22.10.1", "2022-02-28 23:59:59.999"}}) {
      SCOPED_TRACE(release);
      startAt(before);
      aPayItemAtTheLastMillisecondOfAMonth(before, moment);
      eachAsWithoutOrStopped({before, release, [&] { return rows(historysDays); }}, trials);
    }
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials16);

// 21.10.0 makes the pay items' history again from the pay items, and 22.10.1 gives the items of one structure a new
// version of it, each copying the item's moment, here at the last millisecond of a month's last day. The customer
// gave the history's moment whole seconds, or two places, by the types that PostgreSQL allows for it: a moment with
// a time zone, of two places, a domain. Each release stops before its first change naming the column; a column of
// three places holds the moment, and the release goes through.
TEST_P(CustomerDatabaseTrials16, AMomentCopiedIntoAHistoryOfFewerPlacesIsNamedWhateverItsType) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's moments have no places of the customer's";
  historysMomentOfFewerPlaces(
      {{.name = "timestamptz(0)",
        .named = "EVENTOHISTORICO.DATAHORALCTO",
        .statements = {"alter table EVENTOHISTORICO alter column DATAHORALCTO type timestamptz(0)"}},
       {.name = "timestamp(2)",
        .named = "EVENTOHISTORICO.DATAHORALCTO",
        .statements = {"alter table EVENTOHISTORICO alter column DATAHORALCTO type timestamp(2)"}},
       {.name = "a domain of timestamp(0)",
        .named = "EVENTOHISTORICO.DATAHORALCTO",
        .statements = {"create domain CLI_MOMENTO as timestamp(0)",
                       "alter table EVENTOHISTORICO alter column DATAHORALCTO type CLI_MOMENTO"}},
       // Places enough for the millisecond: nothing to stop for.
       {.name = "timestamp(3)",
        .goesThrough = true,
        .named = "EVENTOHISTORICO.DATAHORALCTO",
        .statements = {"alter table EVENTOHISTORICO alter column DATAHORALCTO type timestamp(3)"}}});
}

// The same, the history's moment of a domain over a domain of timestamp(0).
TEST_P(CustomerDatabaseTrials16, AMomentCopiedIntoAHistoryOfADomainOverADomainOfFewerPlacesIsNamed) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds no domain over a domain";
  historysMomentOfFewerPlaces(
      {{.name = "a domain over a domain of timestamp(0)",
        .named = "EVENTOHISTORICO.DATAHORALCTO",
        .statements = {"create domain CLI_SEGUNDOS as timestamp(0)", "create domain CLI_MOMENTO as CLI_SEGUNDOS",
                       "alter table EVENTOHISTORICO alter column DATAHORALCTO type CLI_MOMENTO"}}});
}

// 22.10.1 copies the moment of each pay item of one structure into a new version of its history. The customer made
// the item's moment a text wide enough for a moment as either server writes one, and wrote the item's moment in a way
// that PostgreSQL reads as that moment and Firebird does not: with six places of a second, or a day's end as 24:00:00.
// The release copies it as on the application's types where the server reads it, or stops before its first change
// naming the column.
// (On Firebird each of the three once stopped, exit 1 and every row as it was, with the server's words alone,
// "conversion error from string "2022-02-28 23:59:59.000000"" (and "... 24:00:00"), or "value exceeds the range for
// valid timestamps" for the year 0, and the release's INSERT INTO EVENTOHISTORICO: neither EVENTO.DATAHORALCTO nor
// the pay item was named, nor what to write. The runner took each text for a moment that Firebird reads, where
// Firebird reads four places of a second at most, hours to 23 and years from 1.)
TEST_P(CustomerDatabaseTrials16, AMomentMadeATextThatTheServerCannotReadIsNamed) {
  startAt("22.10.0");
  aPayItemAtTheLastMillisecondOfAMonth("22.10.0", "2022-02-28 23:59:59");
  std::vector<ObjectsTrial> trials;
  // PostgreSQL reads six places and 24:00:00 (as the next day's first moment) as moments; neither server reads a
  // year 0.
  for (const auto& [name, written, onBoth] : {std::tuple{"six places of a second", "2022-02-28 23:59:59.000000", false},
                                              std::tuple{"a day's end as 24:00:00", "2022-02-28 24:00:00", false},
                                              std::tuple{"the year 0", "0000-02-28 23:59:59", true}}) {
    if (!onBoth && !onFirebird()) continue;
    std::vector<std::string> statements = madeAText("EVENTO", "DATAHORALCTO", "varchar(26)");
    statements.push_back(
        Format("update EVENTO set DATAHORALCTO = '%s' where DATAHORALCTO like '2022-02-28%%'", written));
    trials.push_back({.name = name, .named = "EVENTO.DATAHORALCTO", .statements = statements});
  }
  eachAsWithoutOrStopped({"22.10.0", "22.10.1", [&] { return rows(historysDays); }}, trials);
}

// 21.10.0 makes service 9062 the employer's contribution (event type 4, no eSocial incidences, NULL) and adds
// services of its own (9070 of event type 6). The customer's domains refuse what it writes: one that holds the income
// tax incidence NOT NULL, one whose check takes event types 1 to 5 alone (on PostgreSQL over another domain), one
// whose check refuses type 4, also where the customer holds no service 9062, which the release then makes first. The
// release writes its values, as on the application's types, or stops before its first change naming the domain.
TEST_P(CustomerDatabaseTrials16, AServicesValuesThatTheCustomersDomainsRefuseAreNamed) {
  const auto typed = [&](const char* column, const char* domain) { return retyped("SERVICOTERC", column, domain); };
  servicesMet(
      {{.name = "a domain NOT NULL",
        .named = "CLI_INCIDENCIA",
        .statements = {"create domain CLI_INCIDENCIA as integer not null",
                       typed("INCIDESOCIALIRRF", "CLI_INCIDENCIA")}},
       {.name = "a domain of event types 1 to 5",
        .named = "CLI_TIPOEVENTO",
        .statements = onFirebird() ? std::vector<std::string>{"create domain CLI_TIPOEVENTO as integer check (value "
                                                              "between 1 and 5)",
                                                              typed("TIPOEVENTO", "CLI_TIPOEVENTO")}
                                   : std::vector<std::string>{"create domain CLI_TIPO as integer check (value between "
                                                              "1 and 5)",
                                                              "create domain CLI_TIPOEVENTO as CLI_TIPO",
                                                              typed("TIPOEVENTO", "CLI_TIPOEVENTO")}},
       {.name = "a domain refusing type 4",
        .named = "CLI_TIPOEVENTO",
        .statements = {"create domain CLI_TIPOEVENTO as integer check (value <> 4)",
                       typed("TIPOEVENTO", "CLI_TIPOEVENTO")}}});
}

// The same, refused by a check of the table that keeps event type 4 out, or (on PostgreSQL) by a column that the
// customer made generated from the event type, which divides by it less 4; and 21.7.1's end of eSocial event S-1801 on
// 2021-06-30, refused by a check of the customer's that keeps that event open. Each release stops before its first
// change naming the check or the column, where it would have failed midway at its step.
TEST_P(CustomerDatabaseTrials16, ValuesGivenAtTheirStepThatACheckOfTheTableRefusesAreNamed) {
  std::vector<ObjectsTrial> services{
      {.name = "a check of the table refusing type 4",
       .named = "CLI_SEM_CPP",
       .statements = {"alter table SERVICOTERC add constraint CLI_SEM_CPP check (TIPOEVENTO <> 4)"}}};
  if (!onFirebird()) {
    services.push_back({.name = "a generated column dividing by the event type less 4",
                        .named = "CLI_FATOR",
                        .statements = {"alter table SERVICOTERC add CLI_FATOR numeric generated always as (100 / "
                                       "(TIPOEVENTO - 4)) stored"}});
  }
  servicesMet(services);
  startAt("21.7.0");
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [&] { return rows("select CODIGOEVENTOESOCIAL, DATAFINAL from ESOCIALEVENTO order by 1"); }},
      {{.name = "a check keeping S-1801 open",
        .named = "CLI_ABERTO",
        .statements = {"alter table ESOCIALEVENTO add constraint CLI_ABERTO check (CODIGOEVENTOESOCIAL <> 1801 or "
                       "DATAFINAL is null)"}}});
}

// 21.9.1 carries a work accident's situation that a report uses into the new table of situations, casting its days.
// On Firebird the customer made the situation's start a text, and wrote it with a blank before the day, which
// Firebird reads as that day. The release carries the situation with its days, as on the application's days.
// (It once stopped before its first change, exit 1, for nothing: "CATSITUACAOGERADACIDTRAB.DATAINICIAL, a day of the
// application's, is a text here (varchar(11)), which this release reads as a day; Firebird reads a text as that day
// only where it is written so, and 1 row holds another text than a day written as 2021-07-14 (CODIGOSITUACAO):
// (900007) ' 2019-03-01'. Write it as 2021-07-14": the runner took blanks after a day, as a char pads it, and not
// before it, where Firebird's cast takes both.)
TEST_P(CustomerDatabaseTrials16, ASituationsDayMadeATextWithABlankBeforeItIsCarried) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL compares no text with a day: the column is named whatever it holds";
  startAt("21.9.0");
  execute(
      "insert into CATSITUACAOGERADACIDTRAB (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) values (900007, "
      "'Exposição a agente químico', '2019-03-01', '2020-12-31')");
  execute(
      "insert into FUNCCATSST (CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT, TIPOACID, "
      "DATAAFAST, HORAAFAST, HORAATEACIDTRAB, ULTIMODIATRAB, SITGERADORAACID) values (1, 1, '2020-05-04', 1, 1, 1, "
      "1, '2020-05-04', 0, 0, '2020-05-04', 900007)");
  std::vector<std::string> statements = madeAText("CATSITUACAOGERADACIDTRAB", "DATAINICIAL", "varchar(11)");
  statements.emplace_back(
      "update CATSITUACAOGERADACIDTRAB set DATAINICIAL = ' 2019-03-01' where CODIGOSITUACAO = 900007");
  eachAsWithoutOrStopped(
      {"21.9.0", "21.9.1",
       [&] {
         // The situation in the new table once carried, and in the old one until then.
         return rows(Format("select CODIGOSITUACAO, DATAINICIAL, DATAFINAL from %s where CODIGOSITUACAO = 900007",
                            release() == "21.9.0" ? "CATSITUACAOGERADACIDTRAB" : "CATSITGERADORA"));
       }},
      {{.name = "a blank before the day",
        .goesThrough = true,
        .named = "CATSITUACAOGERADACIDTRAB.DATAINICIAL",
        .statements = statements}});
}

// On Firebird 22.6.0 works each health-plan expense's month out of its day, which the customer made a text in place
// (alter ... type, as Firebird allows) and gave indices of its own, over it and over its year, and a view of its own
// over it. The release stops before its first change naming the column, the indices and the view with the statements
// that make it a day again; those statements, run as printed once the view is away, make it one with each index over
// it again, and the release then gives each expense its month as on the application's days. (Firebird once refused the
// statements' drop, "alter table FUNCPLANOSAUDEDESPESA drop DATA" ("column DATA from table FUNCPLANOSAUDEDESPESA is
// referenced in index CLI_DESPESA_DIA"), and with it the rename after it; the stop named neither the index nor that it
// must go first and be made again after, and the release stopped again, exit 1, with the same words.)
TEST_P(CustomerDatabaseTrials16, AnExpensesDayMadeATextInPlaceIsMadeADayAgainByTheStatementsOfItsStop) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's stop asks for the day back in words of its own";
  startAt("22.5.1");
  execute("update FUNCPLANOSAUDEDESPESA set DATA = date '2020-03-01' where SEQ = 1");
  execute("update FUNCPLANOSAUDEDESPESA set DATA = date '2020-03-31' where SEQ = 2");
  const std::string read =
      "select SEQ, COMPET, cast(DATA as date) from FUNCPLANOSAUDEDESPESA union all select 0, COMPET, null from "
      "FUNCPLANOSAUDEDESPESAMASTER order by 1, 2";
  const std::string index =
      "select trim(i.RDB$INDEX_NAME), trim(s.RDB$FIELD_NAME), coalesce(i.RDB$INDEX_TYPE, 0) from RDB$INDICES i join "
      "RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = i.RDB$INDEX_NAME where i.RDB$INDEX_NAME = 'CLI_DESPESA_DIA' union all "
      "select trim(RDB$INDEX_NAME), cast(RDB$EXPRESSION_SOURCE as varchar(100)), coalesce(RDB$INDEX_INACTIVE, 0) from "
      "RDB$INDICES where RDB$INDEX_NAME = 'CLI_DESPESA_ANO'";
  std::vector<std::string> expected;
  onACopy([&] {
    succeeds("upgrade", "--to 22.6.0 --without-tables");
    expected = rows(read);
  });
  execute("alter table FUNCPLANOSAUDEDESPESA alter DATA type varchar(10)");
  execute("create descending index CLI_DESPESA_DIA on FUNCPLANOSAUDEDESPESA (DATA)");
  execute("create index CLI_DESPESA_ANO on FUNCPLANOSAUDEDESPESA computed by (substring(DATA from 1 for 4))");
  const std::string view = "create view CLI_DESPESAS as select SEQ, DATA from FUNCPLANOSAUDEDESPESA";
  execute(view);
  const std::vector<std::string> indexed = rows(index);
  const std::string stop = stopsBeforeItsFirstChange(
      "22.6.0", {"FUNCPLANOSAUDEDESPESA.DATA", "CLI_DESPESA_DIA", "CLI_DESPESA_ANO", "the view CLI_DESPESAS"});
  // The view, named, the customer takes away first and makes again after.
  execute("drop view CLI_DESPESAS");
  const std::size_t from = stop.find("a day again (");
  const std::size_t to = std::min(stop.find("), which drop", from), stop.find("); each value", from));
  ASSERT_NE(from, std::string::npos) << ending(stop);
  ASSERT_NE(to, std::string::npos) << ending(stop);
  for (const std::string& sql : Split(stop.substr(from + 13, to - from - 13), ';')) {
    SCOPED_TRACE(sql);
    EXPECT_NO_THROW(execute(Trim(sql))) << ending(stop);
  }
  execute(view);
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.6.0 --without-tables"));
  EXPECT_EQ(exitCode, 0) << ending(output);
  EXPECT_EQ(rows(read), expected) << ending(output);
  EXPECT_EQ(rows(index), indexed);
}

// 22.4.0 gives fiscal operations the official texts, long and full of commas, parentheses and accents. The customer
// made the text a domain whose check refuses only a blank text. The release goes through, as on the application's type.
TEST_P(CustomerDatabaseTrials16, OperationsTextsThatTheCustomersDomainTakesGoThrough) {
  startAt("22.3.1");
  eachAsWithoutOrStopped(
      {"22.3.1", "22.4.0",
       [&] { return rows("select CODIGOOPERACAOFIS, DESCROPERACAOFIS from OPERACAOFIS order by 1"); }},
      {{.name = "a domain refusing a blank text",
        .goesThrough = true,
        .named = "CLI_DESCRICAO",
        .statements = {"create domain CLI_DESCRICAO as varchar(1000) check (value <> '')",
                       retyped("OPERACAOFIS", "DESCROPERACAOFIS", "CLI_DESCRICAO")}}});
}

// The customer holds no service 9062 (deleted), which 21.10.0 makes as the employer's contribution, with no income tax
// incidence, and holds that incidence NOT NULL by a domain. The release stops before its first change
// naming the domain, as where the customer holds the service, where it would have failed midway with services 9011
// to 9013 and 9070 inserted.
TEST_P(CustomerDatabaseTrials16, ANullThatADomainRefusesGivenToARowThatTheReleaseMakesIsNamed) {
  servicesMet({{.name = "no service 9062, and a domain NOT NULL",
                .named = "CLI_INCIDENCIA",
                .statements = {"delete from SERVICOTERC where CODIGOSERVICO = 9062",
                               "create domain CLI_INCIDENCIA as integer not null",
                               retyped("SERVICOTERC", "INCIDESOCIALIRRF", "CLI_INCIDENCIA")}}});
}

// 21.9.1 makes the day of each eSocial import's stage a moment. The customer made it a text, each written as a day.
// The release retypes it through a cast, which reads each text as its day, and goes through as on the application's
// day; a text written day first stops it before its first change, naming the row. On Firebird it does.
TEST_P(CustomerDatabaseTrials16, AStagesDayMadeATextIsMadeAMoment) {
  if (!onFirebird()) GTEST_SKIP() << "the same on PostgreSQL is the disabled case below";
  stagesDayMadeAText();
}

// The same on PostgreSQL.
// (It once stopped before its first change, exit 1, for nothing: "IMPDADOSESOCIALETAPA.DATAHORA, a day of the
// application's, is a text here (varchar(10)), which this release reads as a day: PostgreSQL compares no text with
// one, and would refuse it midway. Make it a day again (date)": the release compares nothing there, and its retype
// (alter column ... type timestamp using cast(DATAHORA as timestamp)) reads each text written as a day.)
TEST_P(CustomerDatabaseTrials16, AStagesDayMadeATextIsMadeAMomentOnPostgreSQL) {
  if (onFirebird()) GTEST_SKIP() << "the test above";
  stagesDayMadeAText();
}

// The customer's domain of the event type that refuses type 4, which 21.10.0 gives service 9062, is named in quotes,
// in small letters with accents and a blank. The stop before the release's first change gives the statement that
// drops the domain's check, which the server runs as printed, after which the release goes through as on the
// application's type.
TEST_P(CustomerDatabaseTrials16, TheStatementThatAStopGivesForAQuotedDomainRunsAsPrinted) {
  if (!onFirebird()) GTEST_SKIP() << "the same on PostgreSQL is the disabled case below";
  quotedDomainsCheckDroppedAsPrinted();
}

// The same on PostgreSQL.
// (The stop once printed "Drop it (alter domain "tipo ação" drop constraint tipo ação_check)", the check's name
// unquoted, which the server refused as a statement; the release then stopped again with the same words, exit 1.)
TEST_P(CustomerDatabaseTrials16, TheStatementThatAStopGivesForAQuotedDomainRunsAsPrintedOnPostgreSQL) {
  if (onFirebird()) GTEST_SKIP() << "the test above";
  quotedDomainsCheckDroppedAsPrinted();
}

// The customer made the services' income tax incidence NOT NULL by a domain, which 21.10.0's update of service 9062
// to no incidence meets. The release stops before its first change, offering to drop the NOT NULL, and no default:
// an update that writes a null takes none. A default that the customer gives the domain all the same stops the
// release again before its first change, with every service as it was.
// (The stop once offered "give the column a default of yours", which taken let the next run fail midway, exit 1, at
// "Ajustando Registro na tabela SERVICOTERC do serviço 9062", services 9011 to 9013 and 9070 inserted.)
TEST_P(CustomerDatabaseTrials16, ADefaultMendsNoUpdateToNoValue) {
  startAt("21.9.1");
  execute("update SERVICOTERC set INCIDESOCIALIRRF = 11 where INCIDESOCIALIRRF is null");
  execute("create domain \"incidência\" as integer not null");
  execute(retyped("SERVICOTERC", "INCIDESOCIALIRRF", "\"incidência\""));
  const std::string stop = stopsBeforeItsFirstChange("21.10.0", {"incidência", "Drop the NOT NULL"});
  EXPECT_THAT(stop, testing::Not(testing::HasSubstr("give the column a default"))) << ending(stop);
  execute("alter domain \"incidência\" set default 0");
  stopsBeforeItsFirstChange("21.10.0", {"incidência", "Drop the NOT NULL"});
}

// 21.9.0 keeps one row of the eSocial's S-2240 data for each employee, position, environment and report's day. The
// customer made the report's day a moment with a time zone, in São Paulo's, and holds two rows of one report's day for
// two risk factors, one late in the evening, which is the next day in UTC. The release keeps one of them, as on days,
// or stops before its first change naming the table.
TEST_P(CustomerDatabaseTrials16, TwoRowsOfOneReportsDayInTheCustomersTimeZoneAreOneOrNamed) {
  if (onFirebird()) GTEST_SKIP() << "Firebird 3 holds no moment with a time zone";
  startAt("21.8.3");
  execute(
      "insert into ESOCIALDADOSS2240 (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, CODIGOFUNCCONTR, "
      "CODIGOCARGO, CODIGOAMBIENTETRAB, DATALAUDO, CODIGOFATORRISCO, SEQ) values (1, 1, 1, 1, 1, 1, date "
      "'2021-06-01', 'A', 1), (1, 1, 1, 1, 1, 1, date '2021-06-01', 'B', 2)");
  eachAsWithoutOrStopped(
      {"21.8.3", "21.9.0",
       [&] {
         return rows(
             "select CODIGOEMPRESA, CODIGOFUNCCONTR, cast(DATALAUDO as date) from ESOCIALDADOSS2240 order by 1, 2, 3");
       }},
      {{.name = "late in the evening in Sao Paulo",
        .named = "ESOCIALDADOSS2240",
        .statements = {"alter database \"{DB}\" set timezone to 'America/Sao_Paulo'",
                       "alter table ESOCIALDADOSS2240 alter column DATALAUDO type timestamptz",
                       "update ESOCIALDADOSS2240 set DATALAUDO = DATALAUDO + interval '22 hours 30 minutes' where "
                       "CODIGOFATORRISCO = 'B'"}}});
}

// 21.7.1 ends eSocial events at its step. A trigger of the customer's after each update of ESOCIALEVENTO writes a
// table of the customer's whose column has a default that calls a routine, which counts in the eSocial configuration.
// Where the trigger only updates that table, or inserts giving the column a value, the server never works the default
// out: the release goes through as without it, and the configuration is as without it.
TEST_P(CustomerDatabaseTrials16, ADefaultOfATableThatTheCustomersTriggerWritesCountsOnlyWhereItsInsertLeavesIt) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird default is a constant, and calls no routine";
  const std::vector<std::string> registry = countingDefaultsRegistry();
  const std::vector<std::string> linkedRegistry{
      "create extension if not exists dblink",
      "create function cli_padrao() returns integer language plpgsql as $$ begin perform dblink_exec('{LINK}', "
      "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); return 1; end $$",
      registry[1], registry[2]};
  startAt("21.7.0");
  eachAsWithoutOrStopped({"21.7.0", "21.7.1",
                          [&] {
                            return rows(
                                "select cast(FASEAMENTO as text) from ESOCIALCFG union all select "
                                "cast(DATAFINAL as text) from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 1801");
                          }},
                         {{.name = "an update of the customer's table",
                           .goesThrough = true,
                           .statements = pgOnEachUpdate("update CLI_REGISTRO set N = N + 1", registry)},
                          {.name = "an insert that gives the column",
                           .goesThrough = true,
                           .statements = pgOnEachUpdate("insert into CLI_REGISTRO (N, M) values (1, 1)", registry)},
                          {.name = "an insert that leaves the column",
                           .named = "ESOCIALCFG",
                           .statements = pgOnEachUpdate("insert into CLI_REGISTRO (N) values (1)", registry)},
                          {.name = "an update of the customer's table, the default writing through a link",
                           .goesThrough = true,
                           .statements = pgOnEachUpdate("update CLI_REGISTRO set N = N + 1", linkedRegistry)}});
}

}  // namespace
}  // namespace tests
