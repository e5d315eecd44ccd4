// A customer's database met by a reader who did not build what it meets: days and moments of the application's that
// the customer retyped (a text of another charset, width or domain, a moment, a moment with a time zone), holding
// rows that break an assumption: none, a leap day, a month's first and last day, a day before 1900, midnight and the
// last millisecond of a day. Each release leaves the rows as a run on the application's types leaves them and tells
// what it changed, or stops before its first change naming the table, the column and the rows.

#include <memory>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

class CustomerDatabaseTrials14 : public CustomersTriggersFixture {
 protected:
  /// A case: from a database at `before` holding `rowsGiven`, the customer's `retype` and then `release`.
  struct Trial {
    const char* name;
    const char* before;
    const char* release;
    std::vector<std::string> rowsGiven;    ///< On the application's types.
    std::vector<std::string> retype;       ///< The customer's change of type and values.
    std::vector<std::string> named;        ///< What a stop must name, in capitals.
    std::string read;                      ///< The rows that the release moves, read alike on both types.
    std::vector<std::string> told = {};    ///< What a run through must print, beside the rows.
    std::vector<std::string> remedy = {};  ///< What the stop asks for, after which the release must go through.
  };

  /// What the run on the customer's types printed.
  std::string printed;

  /// The release leaves the rows (each statement of `retype` with {DB} and the like put in as `linked` does) that
  /// `read` reads as on the application's types, printing what `told` holds, or stops before its first change naming
  /// each of `named`, with every table as it was. Whether it went through.
  bool carriedOrNamed(const Trial& each) {
    SCOPED_TRACE(each.name);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    at(each.before);
    for (const std::string& sql : each.rowsGiven) execute(sql);
    const std::string options = Format("--to %s --without-tables", each.release);
    std::vector<std::string> expected;
    onACopy([&] {
      succeeds("upgrade", options);
      expected = rows(each.read);
    });
    for (const std::string& sql : each.retype) execute(linked(sql));
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", options));
    printed = output;
    RecordProperty(each.name, ending(output));
    if (exitCode == 0) {
      EXPECT_EQ(release(), each.release) << ending(output);
      EXPECT_EQ(rows(each.read), expected) << ending(output);
      for (const std::string& words : each.told) EXPECT_THAT(output, HasSubstr(words)) << ending(output);
      return true;
    }
    EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", each.release)))
        << ending(output);
    for (const std::string& words : each.named) EXPECT_THAT(UpperCase(output), HasSubstr(words)) << ending(output);
    EXPECT_EQ(release(), each.before);
    EXPECT_EQ(difference(contents, applicationsContents()), "");
    if (each.remedy.empty()) return false;
    for (const std::string& sql : each.remedy) execute(sql);
    const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", options));
    EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
    EXPECT_EQ(rows(each.read), expected) << ending(outputAfter);
    return false;
  }

  /// The statements that make `table.column` a text of `type` (with its charset, or a domain), each value written as
  /// the server writes a day or a moment into a text of `length` characters.
  std::vector<std::string> madeAText(const std::string& table, const std::string& column, const std::string& type,
                                     int length) const {
    if (!onFirebird()) {
      return {Format("alter table %s alter column %s type %s using substring(cast(%s as varchar(40)) from 1 for %d)",
                     table, column, type, column, length)};
    }
    return {Format("alter table %s add CLI_TEXTO %s", table, type),
            Format("update %s set CLI_TEXTO = substring(cast(%s as varchar(24)) from 1 for %d)", table, column, length),
            Format("alter table %s drop %s", table, column),
            Format("alter table %s alter CLI_TEXTO to %s", table, column)};
  }

  /// The statement that makes `table.column` a moment of `type`.
  std::string madeAMoment(const std::string& table, const std::string& column, const std::string& type) const {
    return onFirebird() ? Format("alter table %s alter %s type %s", table, column, type)
                        : Format("alter table %s alter column %s type %s", table, column, type);
  }

  /// The statement that puts the moments of `table.column` where `condition` holds at the last millisecond of their
  /// day.
  std::string lastMillisecond(const std::string& table, const std::string& column, const std::string& condition) const {
    return onFirebird()
               ? Format("update %0:s set %1:s = dateadd(86399999 millisecond to %1:s) where %2:s", table, column,
                        condition)
               : Format("update %0:s set %1:s = %1:s + interval '23:59:59.999' where %2:s", table, column, condition);
  }

  /// Vacation periods with days already paid, whose payment limit 22.9.0 works out again from their end: a leap day,
  /// a month's first day, a day before 1900, and a month's last day; the last two hold their limit's day already.
  static std::vector<std::string> vacationPeriods() {
    const std::string period =
        "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
        "DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, 1, date '%s', date '%s', 1, %s, 0, 0, %s)";
    return {Format(period, "2019-03-01", "2020-02-29", "10", "date '2021-01-31'"),
            Format(period, "2020-07-01", "2021-07-01", "12", "null"),
            Format(period, "1898-01-01", "1899-12-31", "5", "date '1900-12-07'"),
            Format(period, "2021-08-01", "2022-07-31", "29", "date '2023-07-31'")};
  }
  /// 22.10.1 on a pay item of the structure whose items it gives a new version of their history, its moment at
  /// seconds, which the customer made a text of `type`: whether the release went through.
  bool payItemsMomentMadeAText(const char* type) {
    return carriedOrNamed(
        {type,
         "22.10.0",
         "22.10.1",
         {"update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11, DATAHORALCTO = '2022-02-28 "
          "23:59:59' where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO)"},
         madeAText("EVENTO", "DATAHORALCTO", type, 19),
         {"EVENTO.DATAHORALCTO"},
         "select CODIGOEVENTO, SEQUENCIA, cast(DATAHORALCTO as timestamp) from EVENTOHISTORICO order by 1, 2"});
  }

  /// A daily schedule of the e-CAC job of the competence period, which 22.12.1 makes monthly, starting on a month's
  /// last day, with a next run at the last millisecond of a month's last day and another at a month's first moment.
  static std::vector<std::string> lastDaysSchedules() {
    const std::string configuration =
        "insert into JOBCONFIGURACAO (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA, DATAHORAPROXEXEC) values (13, %d, 907, "
        "'%s')";
    const std::string schedule =
        "insert into JOBAGENDA (CODIGOJOB, CODIGOJOBAGENDA, PERIODICIDADE, DATAINICIAL) values (13, 907, 0, "
        "'2022-12-31')";
    const std::string period =
        "insert into JOBCONFIGURACAODETPARAM (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR) "
        "select 13, 907, 1, CODIGOJOBPARAMETRO, '0' from JOBPARAMETRO where PARAMETRO = 'PPERIDOCOMPETENCIA'";
    return {schedule, Format(configuration, 907, "2023-01-31 23:59:59.999"),
            Format(configuration, 908, "2023-03-01 00:00:00"),
            "insert into JOBCONFIGURACAODET (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO) values (13, 907, 1)", period};
  }
  /// The statements that make the schedules' start a moment, and put schedule 907's at half past eight.
  std::vector<std::string> startAtHalfPastEight() const {
    return {madeAMoment("JOBAGENDA", "DATAINICIAL", "timestamp"),
            onFirebird()
                ? "update JOBAGENDA set DATAINICIAL = dateadd(510 minute to DATAINICIAL) where CODIGOJOBAGENDA = 907"
                : "update JOBAGENDA set DATAINICIAL = DATAINICIAL + interval '8:30' where CODIGOJOBAGENDA = 907"};
  }

  static constexpr const char* schedulesRead =
      "select a.CODIGOJOBAGENDA, a.PERIODICIDADE, cast(a.DATAINICIAL as date), c.CODIGOJOBCFG, "
      "cast(cast(c.DATAHORAPROXEXEC as timestamp) as date) from JOBAGENDA a join JOBCONFIGURACAO c on c.CODIGOJOB = "
      "a.CODIGOJOB and c.CODIGOJOBAGENDA = a.CODIGOJOBAGENDA where a.CODIGOJOB = 13 order by 1, 4";

  static constexpr const char* periods =
      "select DATAINICIAL, cast(DATAFINAL as date), cast(DATALIMPGTO as date) from PERIODOAQUIS where CODIGOEMPRESA = 1 "
      "and CODIGOFUNCCONTR = 1 order by 1";
};

ON_BOTH_SERVERS(CustomerDatabaseTrials14);

// 22.9.0 works out again the payment limit of each vacation period with days already paid, a day, from its end. The
// customer made the limit a moment (on PostgreSQL also one with a time zone) holding a time of day: midnight, and the
// last millisecond of the day. The release writes each limit's day, as on the application's days, and tells each
// limit that it changed with the moment that it held, its time of day with it.
TEST_P(CustomerDatabaseTrials14, AVacationLimitMadeAMomentIsToldWithTheMomentItHeld) {
  std::vector<std::string> types{"timestamp"};
  if (!onFirebird()) types.push_back("timestamp with time zone");
  for (const std::string& type : types) {
    std::vector<std::string> retype;
    // A moment with a time zone in the customer's own, whose days are not those of UTC.
    if (type.ends_with("zone")) retype.emplace_back("alter database \"{DB}\" set timezone to 'America/Sao_Paulo'");
    retype.push_back(madeAMoment("PERIODOAQUIS", "DATALIMPGTO", type));
    retype.push_back(lastMillisecond("PERIODOAQUIS", "DATALIMPGTO", "DATAINICIAL = date '2021-08-01'"));
    const bool wentThrough = carriedOrNamed({type.c_str(),
                                             "22.8.2",
                                             "22.9.0",
                                             vacationPeriods(),
                                             retype,
                                             {"PERIODOAQUIS", "DATALIMPGTO"},
                                             periods,
                                             {"2023-07-31 23:59:59.999", "2021-01-31 00:00:00"}});
    EXPECT_TRUE(wentThrough) << ending(printed);
  }
}

// The customer made the payment limit, which 22.9.0 writes, a text: written as a day, and with one limit written as
// Brazilians write it (31/01/2021). The release writes each limit as the day that it works out, telling each that it
// changed with the text that it held, or stops before its first change naming the column and the row.
TEST_P(CustomerDatabaseTrials14, AVacationLimitMadeATextIsWrittenAsADayOrNamed) {
  std::vector<std::string> brazilian = madeAText("PERIODOAQUIS", "DATALIMPGTO", "varchar(10)", 10);
  brazilian.emplace_back("update PERIODOAQUIS set DATALIMPGTO = '31/01/2021' where DATAINICIAL = date '2019-03-01'");
  for (const Trial& each :
       std::vector<Trial>{{"written as a day",
                           "22.8.2",
                           "22.9.0",
                           vacationPeriods(),
                           madeAText("PERIODOAQUIS", "DATALIMPGTO", "varchar(10)", 10),
                           {"PERIODOAQUIS.DATALIMPGTO"},
                           periods,
                           {"período de 2019-03-01: de 2021-01-31 para 2021-02-09"}},
                          {"one as Brazilians write it",
                           "22.8.2",
                           "22.9.0",
                           vacationPeriods(),
                           brazilian,
                           {"PERIODOAQUIS.DATALIMPGTO", onFirebird() ? "31/01/2021" : "PERIODOAQUIS"},
                           periods}})
    carriedOrNamed(each);
}

// The customer made the end of the vacation periods, from which 22.9.0 works the payment limit out, a text: of
// another charset, padded in a char of another collation, without a bound, through a domain, or holding a moment at
// midnight where a day is expected. On Firebird the release reads each end written as a day, as on the application's
// days, or stops before its first change naming the column and the rows not written so; PostgreSQL compares no text
// with a day, and stops naming the column.
TEST_P(CustomerDatabaseTrials14, AVacationEndMadeATextOfTheCustomersOwnKindIsReadOrNamed) {
  const auto end = [&](const std::string& type) { return madeAText("PERIODOAQUIS", "DATAFINAL", type, 10); };
  const auto through = [&](const std::string& domain, const std::string& type) {
    std::vector<std::string> retype{domain};
    for (std::string& sql : end(type)) retype.push_back(std::move(sql));
    return retype;
  };
  std::vector<std::string> aMoment = madeAText("PERIODOAQUIS", "DATAFINAL", "varchar(20)", 10);
  aMoment.emplace_back(
      "update PERIODOAQUIS set DATAFINAL = DATAFINAL || ' 00:00:00' where DATAINICIAL = date '2019-03-01'");
  const std::vector<Trial> trials{
      {"in UTF8",
       "22.8.2",
       "22.9.0",
       vacationPeriods(),
       end(onFirebird() ? "varchar(10) character set UTF8" : "varchar(10) collate \"C\""),
       {"PERIODOAQUIS.DATAFINAL"},
       periods},
      {"padded in a char of another collation",
       "22.8.2",
       "22.9.0",
       vacationPeriods(),
       end(onFirebird() ? "char(12) character set UTF8 collate UNICODE_CI_AI" : "char(12)"),
       {"PERIODOAQUIS.DATAFINAL"},
       periods},
      {"in a text without a bound",
       "22.8.2",
       "22.9.0",
       vacationPeriods(),
       end(onFirebird() ? "blob sub_type text character set UTF8" : "text"),
       {"PERIODOAQUIS.DATAFINAL"},
       periods},
      {"through a domain",
       "22.8.2",
       "22.9.0",
       vacationPeriods(),
       through(onFirebird() ? "create domain CLI_DIA as varchar(10) character set NONE"
                            : "create domain CLI_DIA as varchar(10)",
               "CLI_DIA"),
       {"PERIODOAQUIS.DATAFINAL"},
       periods},
      {"a moment at midnight in a day's text",
       "22.8.2",
       "22.9.0",
       vacationPeriods(),
       aMoment,
       {"PERIODOAQUIS.DATAFINAL", onFirebird() ? "2020-02-29 00:00:00" : "PERIODOAQUIS"},
       periods},
  };
  for (const Trial& each : trials) carriedOrNamed(each);
}

// 22.6.0 gives each health-plan expense the month of its day, in its key, under a row of the month that it makes. The
// customer made the day a moment (on PostgreSQL also one with a time zone, in São Paulo's), and the month's two
// expenses are at its first moment and at the last millisecond of its last day. The release gives both the one month
// under one row, as on the application's days, or stops before its first change naming the expense and the moment
// that it holds; put at midnight as the stop asks, the expense goes through.
TEST_P(CustomerDatabaseTrials14, TwoExpensesAtTwoMomentsOfOneMonthGetThatMonth) {
  const std::vector<std::string> days{"update FUNCPLANOSAUDEDESPESA set DATA = date '2020-03-01' where SEQ = 1",
                                      "update FUNCPLANOSAUDEDESPESA set DATA = date '2020-03-31' where SEQ = 2"};
  const std::string read =
      "select SEQ, COMPET, cast(DATA as date) from FUNCPLANOSAUDEDESPESA union all select 0, COMPET, null from "
      "FUNCPLANOSAUDEDESPESAMASTER order by 1, 2";
  std::vector<std::string> types{"timestamp"};
  if (!onFirebird()) types.push_back("timestamp with time zone");
  for (const std::string& type : types) {
    std::vector<std::string> retype;
    if (type.ends_with("zone")) retype.emplace_back("alter database \"{DB}\" set timezone to 'America/Sao_Paulo'");
    retype.push_back(madeAMoment("FUNCPLANOSAUDEDESPESA", "DATA", type));
    retype.push_back(lastMillisecond("FUNCPLANOSAUDEDESPESA", "DATA", "SEQ = 2"));
    carriedOrNamed({type.c_str(),
                    "22.5.1",
                    "22.6.0",
                    days,
                    retype,
                    {"FUNCPLANOSAUDEDESPESA", "(1, 1, 1, 2020-01-01, 2) 2020-03-31 23:59:59.999"},
                    read,
                    {},
                    {"update FUNCPLANOSAUDEDESPESA set DATA = cast(cast(DATA as date) as timestamp) where SEQ = 2"}});
  }
}

// The same expenses with their day made a text, written as the server writes a day: in a varchar, padded in a char,
// or without a bound. 22.6.0 works each month out of the day by the server's own reckoning of days, which reads no
// text: it gives each the month as on the application's days, or stops before its first change naming the column.
// (Firebird, which reads a text written as a day where it compares or casts one, took each by and failed midway at
// "Alimentando tabela FUNCPLANOSAUDEDESPESAMASTER" with "Specified EXTRACT part does not exist in input datatype".)
TEST_P(CustomerDatabaseTrials14, AnExpensesDayMadeATextIsGivenItsMonthOrNamed) {
  const std::vector<std::string> days{"update FUNCPLANOSAUDEDESPESA set DATA = date '2020-03-01' where SEQ = 1",
                                      "update FUNCPLANOSAUDEDESPESA set DATA = date '2020-03-31' where SEQ = 2"};
  const std::string read =
      "select SEQ, COMPET, cast(DATA as date) from FUNCPLANOSAUDEDESPESA union all select 0, COMPET, null from "
      "FUNCPLANOSAUDEDESPESAMASTER order by 1, 2";
  for (const char* type : {"varchar(10)", "char(12)", onFirebird() ? "blob sub_type text" : "text"}) {
    carriedOrNamed({type,
                    "22.5.1",
                    "22.6.0",
                    days,
                    madeAText("FUNCPLANOSAUDEDESPESA", "DATA", type, 10),
                    {"FUNCPLANOSAUDEDESPESA.DATA"},
                    read,
                    {},
                    // What Firebird's stop asks for, which makes the column a day again.
                    onFirebird() ? std::vector<std::string>{"alter table FUNCPLANOSAUDEDESPESA add DATA_NOVA date",
                                                            "update FUNCPLANOSAUDEDESPESA set DATA_NOVA = cast(DATA as "
                                                            "date)",
                                                            "alter table FUNCPLANOSAUDEDESPESA drop DATA",
                                                            "alter table FUNCPLANOSAUDEDESPESA alter DATA_NOVA to DATA"}
                                 : std::vector<std::string>{}});
  }
}

// The customer made the end of the vacation periods a text through a domain over a domain of a text. 22.9.0 stops
// before its first change naming PERIODOAQUIS.DATAFINAL, as for a text through one domain.
TEST_P(CustomerDatabaseTrials14, AVacationEndMadeATextThroughADomainOverADomainIsNamed) {
  if (onFirebird()) GTEST_SKIP() << "Firebird makes no domain over a domain";
  std::vector<std::string> retype{"create domain CLI_TEXTO as varchar(12)", "create domain CLI_DIA as CLI_TEXTO"};
  for (std::string& sql : madeAText("PERIODOAQUIS", "DATAFINAL", "CLI_DIA", 10)) retype.push_back(std::move(sql));
  carriedOrNamed({"through a domain over a domain",
                  "22.8.2",
                  "22.9.0",
                  vacationPeriods(),
                  retype,
                  {"PERIODOAQUIS.DATAFINAL"},
                  periods});
  EXPECT_THAT(printed, Not(HasSubstr("operator does not exist"))) << ending(printed);
}

// The customer holds the payment limit of a vacation period to within 350 days of its end by a check of their own,
// which the limits that 22.9.0 works out again pass for all periods but one, 2021-08-01's, whose limit goes to 365 days
// after its end. The release stops before its first change naming the check and that period.
TEST_P(CustomerDatabaseTrials14, ACustomersCheckThatALimitWorkedOutAgainFailsNamesTheRowsItRefuses) {
  std::vector<std::string> rowsGiven = vacationPeriods();
  rowsGiven.emplace_back(
      "update PERIODOAQUIS set DATALIMPGTO = date '2023-06-30' where DATAINICIAL = date '2021-08-01'");
  EXPECT_FALSE(carriedOrNamed({"a check of the customer's",
                               "22.8.2",
                               "22.9.0",
                               rowsGiven,
                               {"alter table PERIODOAQUIS add constraint CLI_LIMITE check (DATALIMPGTO is null or "
                                "DATALIMPGTO < DATAFINAL + 350)"},
                               {"CLI_LIMITE", "DATAINICIAL = 2021-08-01"},
                               periods}));
  EXPECT_THAT(printed, Not(HasSubstr("DATAINICIAL = 1898-01-01"))) << ending(printed);
}

// 22.10.1 copies the moment of each pay item of one structure, at the last millisecond of its day, into a new version
// of its history. The customer made the history's moment a text of 19 characters, which the release stops at before
// its first change. What the stop asks for (on Firebird a column of 24 characters, on PostgreSQL a moment again) lets
// the release through, with the history as on the application's types.
TEST_P(CustomerDatabaseTrials14, AHistorysMomentMadeAShortTextGoesThroughOnceMadeAsTheStopSays) {
  carriedOrNamed({"the history's moment as varchar(19)",
                  "22.10.0",
                  "22.10.1",
                  {"update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11, DATAHORALCTO = '2022-02-28 "
                   "23:59:59.999' where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO)"},
                  madeAText("EVENTOHISTORICO", "DATAHORALCTO", "varchar(19)", 19),
                  {"EVENTOHISTORICO.DATAHORALCTO"},
                  "select CODIGOEVENTO, SEQUENCIA, cast(DATAHORALCTO as timestamp) from EVENTOHISTORICO order by 1, 2",
                  {},
                  {onFirebird() ? "alter table EVENTOHISTORICO alter DATAHORALCTO type varchar(24)"
                                : "alter table EVENTOHISTORICO alter column DATAHORALCTO type timestamp using "
                                  "cast(DATAHORALCTO as timestamp)"}});
}

// The same pay item's moment made a text of 24 characters, as Firebird writes a moment, each written at seconds. The
// release copies them into the history as on the application's types (PostgreSQL, which compares no text with a
// moment, names the column).
TEST_P(CustomerDatabaseTrials14, AMomentThatACopyOnlyReadsMadeAWideTextIsCopied) {
  EXPECT_TRUE(payItemsMomentMadeAText("varchar(24)") || !onFirebird()) << ending(printed);
}

// 22.10.1 copies the moment of each pay item of one structure into a new version of its history, and writes no pay
// item's moment. The customer made it a text of 19 characters, each written as the servers read it, at seconds. On
// Firebird, which reads each as the moment that it is, the release copies them as on the application's types; a stop
// there, for a width that the release never writes into, would be a stop for nothing. A moment written as Brazilians
// write one (28/02/2022 23:59:59), which Firebird would not read as that moment, still stops the release before its
// first change naming the column and the text.
TEST_P(CustomerDatabaseTrials14, AMomentThatACopyOnlyReadsMadeAShortTextIsCopied) {
  EXPECT_TRUE(payItemsMomentMadeAText("varchar(19)") || !onFirebird()) << ending(printed);
  std::vector<std::string> brazilian = madeAText("EVENTO", "DATAHORALCTO", "varchar(19)", 19);
  brazilian.emplace_back(
      "update EVENTO set DATAHORALCTO = '28/02/2022 23:59:59' where DATAHORALCTO = '2022-02-28 23:59:59'");
  EXPECT_FALSE(carriedOrNamed(
      {"written as Brazilians write a moment",
       "22.10.0",
       "22.10.1",
       {"update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11, DATAHORALCTO = '2022-02-28 "
        "23:59:59' where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO)"},
       brazilian,
       {"EVENTO.DATAHORALCTO", onFirebird() ? "28/02/2022 23:59:59" : "EVENTO"},
       "select CODIGOEVENTO, SEQUENCIA, cast(DATAHORALCTO as timestamp) from EVENTOHISTORICO order by 1, 2"}));
}

// 22.12.1 makes the e-CAC job's daily schedules of the competence period monthly from the first of their month, and
// moves each next run to the first of the month after it. The customer made the schedule's start and the next run
// moments with a time zone, in São Paulo's, the start and one next run at the last millisecond of a month's last day,
// which in UTC is the next month already. The release moves each within its own month, as on the application's types.
TEST_P(CustomerDatabaseTrials14, AScheduleMadeMomentsWithATimeZoneIsMovedWithinItsOwnMonth) {
  if (onFirebird()) GTEST_SKIP() << "Firebird 3 holds no moment with a time zone";
  EXPECT_TRUE(carriedOrNamed({"in São Paulo's time zone",
                              "22.12.0",
                              "22.12.1",
                              lastDaysSchedules(),
                              {"alter database \"{DB}\" set timezone to 'America/Sao_Paulo'",
                               madeAMoment("JOBAGENDA", "DATAINICIAL", "timestamp with time zone"),
                               lastMillisecond("JOBAGENDA", "DATAINICIAL", "CODIGOJOBAGENDA = 907"),
                               madeAMoment("JOBCONFIGURACAO", "DATAHORAPROXEXEC", "timestamp with time zone")},
                              {"JOBAGENDA.DATAINICIAL"},
                              schedulesRead,
                              {"907 (era 2023-01-31 23:59:59.999, passou a 2023-02-01 23:59:00)"}}))
      << ending(printed);
}

// The same schedule with the next run made a text: holding its day alone, where a moment is expected, or the moment
// with its time zone after it. 22.12.1 moves each as on the application's types, or stops before its first change
// naming the column and, on Firebird, the configuration whose text it does not read as a moment.
TEST_P(CustomerDatabaseTrials14, AScheduleMomentMadeATextWithADayAloneOrAZoneIsMovedOrNamed) {
  std::vector<std::string> zoned = madeAText("JOBCONFIGURACAO", "DATAHORAPROXEXEC", "varchar(30)", 19);
  zoned.emplace_back(
      "update JOBCONFIGURACAO set DATAHORAPROXEXEC = DATAHORAPROXEXEC || ' -03:00' where CODIGOJOBCFG "
      "= 907");
  for (const Trial& each : std::vector<Trial>{
           {"a day alone",
            "22.12.0",
            "22.12.1",
            lastDaysSchedules(),
            madeAText("JOBCONFIGURACAO", "DATAHORAPROXEXEC", "varchar(24)", 10),
            {"JOBCONFIGURACAO.DATAHORAPROXEXEC"},
            schedulesRead},
           {"with its time zone",
            "22.12.0",
            "22.12.1",
            lastDaysSchedules(),
            zoned,
            {"JOBCONFIGURACAO.DATAHORAPROXEXEC", onFirebird() ? "2023-01-31 23:59:59 -03:00" : "JOBCONFIGURACAO"},
            schedulesRead}})
    carriedOrNamed(each);
}

// 22.12.1 makes the e-CAC job's daily schedules monthly from the first of their month. The customer made the
// schedule's start a moment, at half past eight. The release moves it to the first of its month, as on the
// application's days, and tells the start that it moved with the moment that it held.
TEST_P(CustomerDatabaseTrials14, AScheduleStartMadeAMomentIsToldWithTheMomentItHeld) {
  EXPECT_TRUE(carriedOrNamed({"the start at half past eight",
                              "22.12.0",
                              "22.12.1",
                              lastDaysSchedules(),
                              startAtHalfPastEight(),
                              {"JOBAGENDA.DATAINICIAL"},
                              schedulesRead,
                              {"2022-12-31 08:30:00"}}))
      << ending(printed);
}

// The same start, where the customer also made it part of the schedule's primary key (the job's configurations then
// refer to a unique key of the schedule): the day written moves the row to another key. It is told by the key it had
// and the one it has now.
TEST_P(CustomerDatabaseTrials14, AScheduleStartMadeAMomentOfTheKeyIsToldByTheKeyItHadAndTheOneItHas) {
  std::vector<std::string> retype = startAtHalfPastEight();
  const std::string foreign =
      "alter table JOBCONFIGURACAO add constraint FKJOBCFGJOBAGENDA foreign key (CODIGOJOB, "
      "CODIGOJOBAGENDA) references JOBAGENDA (CODIGOJOB, CODIGOJOBAGENDA)";
  retype.insert(
      retype.end(),
      {"alter table JOBCONFIGURACAO drop constraint FKJOBCFGJOBAGENDA",
       "alter table JOBAGENDA drop constraint PKJOBAGENDA",
       onFirebird() ? "alter table JOBAGENDA alter DATAINICIAL set not null"
                    : "alter table JOBAGENDA alter column DATAINICIAL set not null",
       "alter table JOBAGENDA add constraint PKJOBAGENDA primary key (CODIGOJOB, CODIGOJOBAGENDA, DATAINICIAL)",
       "alter table JOBAGENDA add constraint CLI_UKJOBAGENDA unique (CODIGOJOB, CODIGOJOBAGENDA)", foreign});
  const std::string told =
      "JOBAGENDA.DATAINICIAL, uma data da aplicação que aqui é um momento: esta versão gravou "
      "nele um dia em 1 registro(s)";
  const std::string moved = "era 2022-12-31 08:30:00, passou a 2022-12-01 00:00:00 sob a chave (13, 907, 2022-12-01";
  EXPECT_TRUE(carriedOrNamed({"the start at half past eight, in the key",
                              "22.12.0",
                              "22.12.1",
                              lastDaysSchedules(),
                              retype,
                              {"JOBAGENDA.DATAINICIAL"},
                              schedulesRead,
                              {told, "(13, 907, 2022-12-31 08:30:00", moved}}))
      << ending(printed);
}

// 22.12.1 replaces the competence period of the e-CAC job's daily schedules by the monthly one, and keeps the text
// that it replaces whole. The customer's is written with accents and a dash, in a column that the customer made of
// no charset, as older databases are (on PostgreSQL of another collation). The release keeps and quotes it as it keeps
// it in the application's column.
TEST_P(CustomerDatabaseTrials14, AReplacedTextOfAnotherCharsetIsKeptWhole) {
  std::vector<std::string> schedules = lastDaysSchedules();
  schedules.emplace_back(
      "update JOBCONFIGURACAODETPARAM set VALOR = 'diário — açúcar, 1ª' where CODIGOJOB = 13 and CODIGOJOBCFG = 907");
  const std::vector<std::string> retype =
      onFirebird() ? std::vector<std::string>{"alter table JOBCONFIGURACAODETPARAM add CLI_VALOR varchar(255) "
                                              "character set NONE",
                                              "update JOBCONFIGURACAODETPARAM set CLI_VALOR = VALOR",
                                              "alter table JOBCONFIGURACAODETPARAM drop VALOR",
                                              "alter table JOBCONFIGURACAODETPARAM alter CLI_VALOR to VALOR"}
                   : std::vector<std::string>{
                         "alter table JOBCONFIGURACAODETPARAM alter column VALOR type varchar(255) collate \"C\""};
  EXPECT_TRUE(carriedOrNamed(
      {"in no charset",
       "22.12.0",
       "22.12.1",
       schedules,
       retype,
       {"JOBCONFIGURACAODETPARAM"},
       "select cast(TEXTO as varchar(1000)) from DBMIG_TEXTOCLIENTE where TABELA = 'JOBCONFIGURACAODETPARAM' union all "
       "select VALOR from JOBCONFIGURACAODETPARAM where CODIGOJOB = 13 and CODIGOJOBCFG = 907",
       {"907 (era \"diário — açúcar, 1ª\")"}}))
      << ending(printed);
}

// 21.8.0 numbers the bank agencies by a generator of its own, made to give next the code after the highest. The
// customer had made one of that name already, which gives 1 next, behind the codes of their agencies (up to 700).
// The release leaves the generator giving the code after the highest, as where it makes it, and tells it; or stops
// before its first change naming the generator.
TEST_P(CustomerDatabaseTrials14, AnAgencysGeneratorThatTheCustomerMadeBehindTheCodesIsMovedOrNamed) {
  const std::vector<std::string> agencies{
      "insert into BANCO (CODIGOBANCO, NOMEBANCO) values (901, 'Banco do escritório')",
      "insert into AGENCIA (CODIGOBANCO, NUMEROAGENCIA, CODIGOAGENCIABANC) values (901, 1, 700)",
      "insert into AGENCIA (CODIGOBANCO, NUMEROAGENCIA, CODIGOAGENCIABANC) values (901, 2, null)"};
  carriedOrNamed({"a generator at 0",
                  "21.7.2",
                  "21.8.0",
                  agencies,
                  {onFirebird() ? "create generator GEN_AGENCIA_CODIGOAGENCIABANC"
                                : "create sequence GEN_AGENCIA_CODIGOAGENCIABANC"},
                  {"GEN_AGENCIA_CODIGOAGENCIABANC"},
                  onFirebird() ? "select gen_id(GEN_AGENCIA_CODIGOAGENCIABANC, 1) from RDB$DATABASE"
                               : "select nextval('gen_agencia_codigoagenciabanc')",
                  {"GEN_AGENCIA_CODIGOAGENCIABANC"}});
}

// 21.10.0 adds the third parties' services of the eSocial's new codes (9011 among them) under their own codes. On
// PostgreSQL the customer had made the code an identity that the server always gives, from 10000. The release adds
// the services under their codes as on the application's column, or stops before its first change naming the column
// and how to let the release give its codes (`alter table SERVICOTERC alter column CODIGOSERVICO set generated by
// default`), after which it adds them under their codes.
TEST_P(CustomerDatabaseTrials14, AServiceCodeThatTheCustomerMadeAnIdentityIsNamed) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's identities take the values that an insert gives";
  carriedOrNamed({"an identity always given",
                  "21.9.1",
                  "21.10.0",
                  {},
                  {"alter table SERVICOTERC alter column CODIGOSERVICO add generated always as identity (start with "
                   "10000)"},
                  {"SERVICOTERC.CODIGOSERVICO", "GENERATED BY DEFAULT"},
                  "select CODIGOSERVICO, TIPOEVENTO, ORIGEMGPS from SERVICOTERC order by 1",
                  {},
                  {"alter table SERVICOTERC alter column CODIGOSERVICO set generated by default"}});
}

// The same release where the customer made the services' GPS origin a column that the server works out from the
// row's others: the release, which gives it a value of its own, stops before its first change naming the column and
// how to let it give one (`drop expression`), after which it adds the services.
TEST_P(CustomerDatabaseTrials14, AServiceColumnThatTheCustomerMadeGeneratedIsNamed) {
  if (onFirebird()) GTEST_SKIP() << "a column that Firebird computes is made anew, without the application's values";
  carriedOrNamed({"a generated column",
                  "21.9.1",
                  "21.10.0",
                  {},
                  {"alter table SERVICOTERC drop column ORIGEMGPS",
                   "alter table SERVICOTERC add column ORIGEMGPS smallint generated always as (1) stored"},
                  {"SERVICOTERC.ORIGEMGPS", "DROP EXPRESSION"},
                  "select CODIGOSERVICO, TIPOEVENTO from SERVICOTERC order by 1",
                  {},
                  {"alter table SERVICOTERC alter column ORIGEMGPS drop expression"}});
}

// 22.2.1 starts the pay items that the eSocial's income tax now reads on the first of this month, unless their
// history starts later. The items of that group start on 2021-06-15, which the customer made a moment, each at half
// past eight, as the others'. The release moves each start of the group as on the application's days, and tells each
// that it moved with the moment that it held; on Firebird, which makes no choice between a moment and a day, it stops
// before its first change naming the column.
TEST_P(CustomerDatabaseTrials14, APayItemsStartMadeAMomentIsToldWithTheMomentItHeld) {
  carriedOrNamed({"the starts at half past eight",
                  "22.2.0",
                  "22.2.1",
                  {"update EVENTO set DATAINICIAL = date '2021-06-15' where CODIGOEVENTO in (2, 350, 351, 352)"},
                  {madeAMoment("EVENTO", "DATAINICIAL", "timestamp"),
                   onFirebird() ? "update EVENTO set DATAINICIAL = dateadd(510 minute to DATAINICIAL)"
                                : "update EVENTO set DATAINICIAL = DATAINICIAL + interval '8:30'"},
                  {"EVENTO.DATAINICIAL"},
                  "select CODIGOEVENTO, INCIDESOCIALIRRF, cast(DATAINICIAL as date) from EVENTO order by 1",
                  {"EVENTO.DATAINICIAL", "2 era 2021-06-15 08:30:00", "352 era 2021-06-15 08:30:00"}});
}

// The customer made the start of the job schedules a day of a domain of their own, whose check refuses the first of a
// month. 22.12.1 starts each daily e-CAC schedule on the first of its month: the release stops before its first change
// naming the domain's check and the schedules whose start it refuses, with what to run, after which it moves them.
TEST_P(CustomerDatabaseTrials14, AScheduleStartOfADomainThatRefusesTheFirstOfAMonthStopsTheRelease) {
  EXPECT_FALSE(carriedOrNamed(
      {"a domain's check",
       "22.12.0",
       "22.12.1",
       lastDaysSchedules(),
       {"create domain CLI_DIA as date check (extract(day from value) <> 1)",
        onFirebird() ? "alter table JOBAGENDA alter DATAINICIAL type CLI_DIA"
                     : "alter table JOBAGENDA alter column DATAINICIAL type CLI_DIA"},
       {"CLI_DIA", "CODIGOJOBAGENDA = 2", "ALTER DOMAIN"},
       schedulesRead,
       {},
       {onFirebird() ? "alter domain CLI_DIA drop constraint" : "alter domain CLI_DIA drop constraint cli_dia_check"}}))
      << ending(printed);
}

// The customer numbers the third parties' services by a generator of their own, from 20000, which a trigger of theirs
// gives every new service in place of the code that the insert gives. 21.10.0 adds the services of the eSocial's new
// codes (9011 among them) under their codes: the release adds them under those codes, as on a database without the
// trigger, or stops before its first change naming the trigger.
TEST_P(CustomerDatabaseTrials14, ServicesNumberedByTheCustomersGeneratorKeepTheReleasesCodesOrAreNamed) {
  const std::vector<std::string> numbered =
      onFirebird()
          ? std::vector<std::string>{"create generator CLI_SERVICO", "set generator CLI_SERVICO to 20000",
                                     "create trigger CLI_CODIGO for SERVICOTERC before insert as begin "
                                     "new.CODIGOSERVICO = gen_id(CLI_SERVICO, 1); end"}
          : std::vector<std::string>{
                "create sequence CLI_SERVICO start with 20001",
                "create function cli_codigo() returns trigger language plpgsql as $$ begin new.CODIGOSERVICO = "
                "nextval('cli_servico'); return new; end $$",
                "create trigger CLI_CODIGO before insert on SERVICOTERC for each row execute function cli_codigo()"};
  carriedOrNamed({"a trigger that numbers the services",
                  "21.9.1",
                  "21.10.0",
                  {},
                  numbered,
                  {"CLI_CODIGO"},
                  "select CODIGOSERVICO, TIPOEVENTO, ORIGEMGPS from SERVICOTERC order by 1"});
  // The codes that the generator gives next are the customer's too: the invoices of a company may be numbered so.
  EXPECT_EQ(query(onFirebird() ? "select gen_id(CLI_SERVICO, 0) + 1 from RDB$DATABASE"
                               : "select case when is_called then last_value + 1 else last_value end from cli_servico"),
            "20001")
      << ending(printed);
}

// 22.10.1 copies the moment of each pay item of one structure, at the last millisecond of a month's last day, into a
// new version of its history. On PostgreSQL the customer made the history's moment one of whole seconds, which rounds
// that moment to the first of the next month. The release copies it on its day, as on the application's types, or
// stops before its first change naming the column and the moment that it cannot hold, with the statement that gives
// the column its places back, after which the release copies the moment as it is.
TEST_P(CustomerDatabaseTrials14, AMomentCopiedIntoAHistoryOfWholeSecondsKeepsItsDayOrIsNamed) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's moments have no precision of the customer's";
  carriedOrNamed({"the history's moment as timestamp(0)",
                  "22.10.0",
                  "22.10.1",
                  {"update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11, DATAHORALCTO = '2022-02-28 "
                   "23:59:59.999' where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO)"},
                  {"alter table EVENTOHISTORICO alter column DATAHORALCTO type timestamp(0)"},
                  {"EVENTOHISTORICO.DATAHORALCTO", "2022-03-01 00:00:00"},
                  "select CODIGOEVENTO, SEQUENCIA, cast(DATAHORALCTO as date) from EVENTOHISTORICO order by 1, 2",
                  {},
                  {"alter table EVENTOHISTORICO alter column DATAHORALCTO type timestamp"}});
}

// The same history of whole seconds, where the moment loses only its fraction: 10:00:00.4 is held as 10:00:00, its
// day, hour, minute and second as they were. The release copies it, and tells the row whose fraction went, by its
// key there.
TEST_P(CustomerDatabaseTrials14, AMomentCopiedIntoAHistoryOfWholeSecondsLosingOnlyItsFractionIsTold) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's moments have no precision of the customer's";
  EXPECT_TRUE(carriedOrNamed(
      {"the history's moment as timestamp(0), a fraction of a second",
       "22.10.0",
       "22.10.1",
       {"update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11, DATAHORALCTO = '2022-02-28 "
        "10:00:00.4' where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO)"},
       {"alter table EVENTOHISTORICO alter column DATAHORALCTO type timestamp(0)"},
       {"EVENTOHISTORICO.DATAHORALCTO"},
       "select CODIGOEVENTO, SEQUENCIA, cast(DATAHORALCTO as date) from EVENTOHISTORICO order by 1, 2",
       {"EVENTOHISTORICO.DATAHORALCTO, um momento que aqui guarda menos casas de um segundo",
        "era 2022-02-28 10:00:00.4, passou a 2022-02-28 10:00:00"}}))
      << ending(printed);
}

}  // namespace
}  // namespace tests
