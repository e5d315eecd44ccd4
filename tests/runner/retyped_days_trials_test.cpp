// A customer's days that a release reads, retyped as customers do: a text holding the day as Brazilians write it
// (31/12/2021), or a moment with a time of day. The release carries the rows on their days, as it does on the
// application's days, or stops before its first change naming the table, with every table as it was.

#include <regex>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

/// A day as the application writes it: 31/12/2021 as 2021-12-31, and a moment at midnight as its day.
std::string asDays(const std::string& row) {
  static const std::regex brazilian(R"((\d{2})/(\d{2})/(\d{4}))");
  static const std::regex midnight(" 00:00:00");
  return std::regex_replace(std::regex_replace(row, brazilian, "$3-$2-$1"), midnight, "");
}

std::vector<std::string> asDays(const std::vector<std::string>& rows) {
  std::vector<std::string> days;
  for (const std::string& row : rows) days.push_back(asDays(row));
  return days;
}

class RetypedDaysTrials : public CustomersTriggersFixture {
 protected:
  /// The statements that make the customer's `table.column` a text holding each day as Brazilians write it.
  std::vector<std::string> madeAText(const std::string& table, const std::string& column) const {
    if (!onFirebird())
      return {Format("alter table %s alter column %s type varchar(20) using to_char(%s, 'DD/MM/YYYY')", table, column,
                     column)};
    return {Format("alter table %s alter %s type varchar(20)", table, column),
            Format("update %0:s set %1:s = substring(%1:s from 9 for 2) || '/' || substring(%1:s from 6 for 2) || '/' "
                   "|| substring(%1:s from 1 for 4) where %1:s is not null",
                   table, column)};
  }

  /// The statements that make the customer's `table.column` a text on PostgreSQL, each day written as the application
  /// writes one (2021-12-31).
  static std::string madeATextWrittenAsADay(const std::string& table, const std::string& column) {
    return Format("alter table %s alter column %s type varchar(20) using to_char(%s, 'YYYY-MM-DD')", table, column,
                  column);
  }

  /// From a database at `before` whose rows `rows` gives the customer's values, and whose days `retype` then gives
  /// the customer's type, `target` leaves the rows that `read` reads as it leaves them on the application's days, as
  /// days; or it stops before its first change naming `table`, with every table as it was. Where `mustCarry`, only
  /// the first.
  void carriedOnTheirDaysOrNamed(const std::string& before, const std::string& target,
                                 const std::vector<std::string>& rowsGiven, const std::vector<std::string>& retype,
                                 const std::string& table, const std::string& read, bool mustCarry = false) {
    SCOPED_TRACE(target + " " + table);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    at(before);
    for (const std::string& sql : rowsGiven) execute(sql);
    std::vector<std::string> expected;
    onACopy([&] {
      succeeds("upgrade", Format("--to %s --without-tables", target));
      expected = rows(read);
    });
    for (const std::string& sql : retype) execute(sql);
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", target)));
    if (exitCode == 0) {
      EXPECT_EQ(asDays(rows(read)), expected) << ending(output);
      return;
    }
    EXPECT_FALSE(mustCarry) << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", target))) << ending(output);
    EXPECT_THAT(output, HasSubstr(table)) << ending(output);
    EXPECT_EQ(release(), before);
    EXPECT_EQ(difference(contents, applicationsContents()), "");
  }
};

ON_BOTH_SERVERS(RetypedDaysTrials);

// The customer made a day that a release compares with a day a text: the end of a fiscal operation's adjustment line,
// which the host looks for at 2100-12-31 as 21.3.3 closes lines; the start of eSocial's simplified layout, which
// 21.5.0 compares with its own; the days of eSocial's phases, which 22.8.1 compares with the calendar's. Each release
// reads the text as its day, or stops before its first change naming the table.
TEST_P(RetypedDaysTrials, ATextDayThatAReleaseComparesWithADayIsReadAsItsDayOrNamed) {
  carriedOnTheirDaysOrNamed(
      "21.3.2", "21.3.3", {}, madeAText("OPERACAOFISAJUSTE", "DATAFINAL"), "OPERACAOFISAJUSTE",
      "select CODIGOOPERACAOFIS, SEQ, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS in "
      "(74683, 74684) order by 1, 2");
  carriedOnTheirDaysOrNamed("21.4.1", "21.5.0",
                            {"update OPCAOSISTEMA set ESOCIALDATAPRODSIMPLIFICADO = date '2021-12-31'"},
                            madeAText("OPCAOSISTEMA", "ESOCIALDATAPRODSIMPLIFICADO"), "OPCAOSISTEMA",
                            "select CODIGOOPCAOSISTEMA, ESOCIALDATAPRODSIMPLIFICADO from OPCAOSISTEMA order by 1");
  std::vector<std::string> phases = madeAText("ESOCIALFASEAMENTO", "DATA");
  for (std::string& sql : madeAText("ESOCIALFASEAMENTO", "DATAENVIO")) phases.push_back(std::move(sql));
  carriedOnTheirDaysOrNamed("22.8.0", "22.8.1", {}, phases, "ESOCIALFASEAMENTO",
                            "select TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO, DATA, DATAENVIO from "
                            "ESOCIALFASEAMENTO order by 1, 2, 3");
}

// The customer made both days of fiscal operation 576's adjustment lines a text, which 21.8.2 closes: the host reads
// each line's days before it closes it. The release closes the lines as on the application's days, or stops before
// its first change naming the table.
TEST_P(RetypedDaysTrials, TheTextDaysOfALineThatAReleaseClosesAreReadAsDaysOrNamed) {
  std::vector<std::string> bothDays = madeAText("OPERACAOFISAJUSTE", "DATAINICIAL");
  for (std::string& sql : madeAText("OPERACAOFISAJUSTE", "DATAFINAL")) bothDays.push_back(std::move(sql));
  carriedOnTheirDaysOrNamed("21.8.1", "21.8.2", {}, bothDays, "OPERACAOFISAJUSTE",
                            "select CODIGOOPERACAOFIS, SEQ, DATAINICIAL, DATAFINAL from OPERACAOFISAJUSTE where "
                            "CODIGOOPERACAOFIS = 576 order by 2");
}

// The customer made the start of the pay items a moment. 22.2.1 starts the items that the eSocial's income tax now
// reads on the first of this month, unless their history starts later, through a CASE that gives the moment or the
// day. The release carries the items on their days, or stops before its first change naming EVENTO.
// (On Firebird it once failed midway with only the server's "Datatypes are not comparable in expression CASE".)
TEST_P(RetypedDaysTrials, APayItemsStartMadeAMomentIsStartedOnItsDayOrNamed) {
  carriedOnTheirDaysOrNamed("22.2.0", "22.2.1", {},
                            {onFirebird() ? "alter table EVENTO alter DATAINICIAL type timestamp"
                                          : "alter table EVENTO alter column DATAINICIAL type timestamp"},
                            "EVENTO", "select CODIGOEVENTO, INCIDESOCIALIRRF, DATAINICIAL from EVENTO order by 1");
}

// The customer made the start of a salary adjustment's configuration a text. 21.7.0 gives its day of effect, a date,
// the start. The release writes the day, or stops before its first change naming REAJUSTESALCONF.
TEST_P(RetypedDaysTrials, ATextDayThatAReleaseWritesIntoADayIsWrittenAsItsDayOrNamed) {
  carriedOnTheirDaysOrNamed("21.6.2", "21.7.0", {}, madeAText("REAJUSTESALCONF", "DATAINICIAL"), "REAJUSTESALCONF",
                            "select * from REAJUSTESALCONF order by 1, 2");
}

// The customer made the day of an employee's exam, a column of its key, a text. 21.5.1 makes a table of the exams'
// complements whose key refers to the exams by their day, a date. The release stops before its first change naming
// FUNCEXAMEMED, or carries the exams on their days.
// (On PostgreSQL it once failed midway with only the server's "foreign key constraint \"fkfuncexmedcplfunexmed\"
// cannot be implemented".)
TEST_P(RetypedDaysTrials, AKeysDayMadeATextThatANewForeignKeyReferredToStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird retypes no column of a key that a constraint uses";
  carriedOnTheirDaysOrNamed("21.5.0", "21.5.1", {}, madeAText("FUNCEXAMEMED", "DATAEXAME"), "FUNCEXAMEMED",
                            "select CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOEXAMEMED, DATAEXAME from FUNCEXAMEMED order "
                            "by 1, 2, 3");
}

// The customer made the day of an establishment's history a text. On PostgreSQL 22.5.0 makes the view of each
// establishment's history in force again, which picks the latest day up to today, its statement written in small
// letters. The release stops before its first change naming ESTABHISTORICO, or carries the history on its days.
// (It once failed midway at the view with only the server's "operator does not exist: character varying <= date".)
TEST_P(RetypedDaysTrials, AHistorysDayMadeATextThatAViewMadeAgainComparesStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "22.5.0 makes the views again only on PostgreSQL";
  carriedOnTheirDaysOrNamed("22.4.2", "22.5.0", {}, madeAText("ESTABHISTORICO", "DATAHISTORICO"), "ESTABHISTORICO",
                            "select CODIGOEMPRESA, CODIGOESTAB, DATAHISTORICO from ESTABHISTORICO order by 1, 2, 3");
}

// The customer made the report's day of the eSocial's S-2240 data a moment, and holds two rows of one employee's
// report of one day, for two risk factors, at different moments. 21.9.0 keeps one row for each employee, position,
// environment and report's day. The release keeps one of them, as on days, or stops before its first change naming
// ESOCIALDADOSS2240. (It once kept both, the second named by no notice.)
TEST_P(RetypedDaysTrials, TwoRowsOfOneReportsDayAtDifferentMomentsAreOneOrNamed) {
  if (onFirebird()) GTEST_SKIP() << "Firebird retypes no column of a key that a constraint uses";
  carriedOnTheirDaysOrNamed(
      "21.8.3", "21.9.0",
      {"insert into ESOCIALDADOSS2240 (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, CODIGOFUNCCONTR, "
       "CODIGOCARGO, CODIGOAMBIENTETRAB, DATALAUDO, CODIGOFATORRISCO, SEQ) values (1, 1, 1, 1, 1, 1, date "
       "'2021-06-01', 'A', 1), (1, 1, 1, 1, 1, 1, date '2021-06-01', 'B', 2)"},
      {"alter table ESOCIALDADOSS2240 alter column DATALAUDO type timestamp",
       "update ESOCIALDADOSS2240 set DATALAUDO = DATALAUDO + interval '13 hours 45 minutes' where CODIGOFATORRISCO = "
       "'B'"},
      "ESOCIALDADOSS2240", "select CODIGOEMPRESA, CODIGOFUNCCONTR, DATALAUDO from ESOCIALDADOSS2240 order by 1, 2, 3");
}

// The customer made the start of the situations a text (a varchar, or a char that pads it), each day written as the
// application writes one, 2019-04-03, or with its midnight. 21.9.1 reads it only through a cast to a day, or as a
// value of the rows that it reads, as it carries the situations into CATSITGERADORA. PostgreSQL's cast keeps a day
// written with its midnight as that day, and Firebird's refuses any time: the release carries situation 9001 on its
// day, or stops before its first change naming it with its start. A start that the cast would read as another day
// (03/04/2019), or take without its time of day or its zone, stops it on both servers.
// (On PostgreSQL a start written with its midnight once stopped the release for nothing.)
TEST_P(RetypedDaysTrials, ASituationsStartMadeATextIsCarriedWhereTheCastKeepsItsDayAndNamedWhereNot) {
  struct Case {
    const char* type;
    const char* start;
    bool carriedOnPostgreSQL;
    bool carriedOnFirebird;
  };
  for (const Case& each :
       {Case{"varchar(30)", "2019-04-03", true, true}, Case{"char(12)", "2019-04-03", true, true},
        Case{"varchar(30)", "2019-04-03 00:00", true, false}, Case{"varchar(30)", "2019-04-03T00:00:00", true, false},
        Case{"char(30)", "2019-04-03 00:00:00.000", true, false}, Case{"varchar(30)", "2019-04-03 10:30", false, false},
        Case{"varchar(30)", "2019-04-03 24:00:00", false, false},
        Case{"varchar(30)", "2019-04-03 00:00:00-03", false, false}, Case{"varchar(30)", "03/04/2019", false, false}}) {
    SCOPED_TRACE(Format("%s %s", each.type, each.start));
    startAt("21.9.0");
    if (onFirebird()) {
      execute(Format("alter table CATSITGERADORADOENCA alter DATAINICIAL type %s", each.type));
    } else {
      execute(
          Format("alter table CATSITGERADORADOENCA alter column DATAINICIAL type %s using to_char(DATAINICIAL, "
                 "'YYYY-MM-DD')",
                 each.type));
    }
    execute(
        Format("insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) values (9001, 'Do "
               "cliente', '%s', null)",
               each.start));
    if (onFirebird() ? each.carriedOnFirebird : each.carriedOnPostgreSQL) {
      succeeds("upgrade", "--to 21.9.1 --without-tables");
      EXPECT_EQ(rows("select CODIGOSITUACAO, DATAINICIAL, DATAFINAL from CATSITGERADORA where CODIGOSITUACAO = 9001"),
                (std::vector<std::string>{"9001|2019-04-03|NULL"}));
      continue;
    }
    stopsBeforeItsFirstChange("21.9.1", {"CATSITGERADORADOENCA.DATAINICIAL", Format("(9001) '%s'", each.start)});
  }
}

// The customer made days a text on PostgreSQL, each written as the application writes one, which a release reads only
// through a cast to a day or as a value of the rows that it reads: the eSocial's reasons of leave, which 21.3.2 starts
// earlier; its events, which 21.5.0 closes; the adjustment lines' start, which 21.8.3 reads before it closes them; the
// accident's situations, which 21.9.1 carries; the risk factors and trainings, which 22.7.0 closes; the vacation
// periods' start, by which 22.9.0 names a period. Each release carries the rows as on the application's days.
// (Each once stopped before its first change for nothing; 21.9.1 also at the cast of the situations' end.)
TEST_P(RetypedDaysTrials, ATextWrittenAsADayThatAReleaseOnlyReadsIsCarried) {
  if (onFirebird()) GTEST_SKIP() << "Firebird reads a text written as a day as that day wherever it meets one";
  struct Case {
    const char* before;
    const char* target;
    const char* table;
    std::vector<std::string> columns;
    std::vector<std::string> rowsGiven;
    const char* read;
  };
  for (const Case& each : std::vector<Case>{
           {"21.3.1",
            "21.3.2",
            "ESOCIALMOTIVOAFASTAMENTO",
            {"DATAINICIO", "DATATERMINO"},
            {},
            "select * from ESOCIALMOTIVOAFASTAMENTO order by 1"},
           {"21.4.1",
            "21.5.0",
            "ESOCIALEVENTO",
            {"DATAINICIAL", "DATAFINAL"},
            {},
            "select * from ESOCIALEVENTO order by 1"},
           {"21.8.2",
            "21.8.3",
            "OPERACAOFISAJUSTE",
            {"DATAINICIAL"},
            {},
            "select CODIGOOPERACAOFIS, SEQ, DATAINICIAL, DATAFINAL from OPERACAOFISAJUSTE order by 1, 2"},
           {"21.9.0",
            "21.9.1",
            "CATSITUACAOGERADACIDTRAB",
            {"DATAINICIAL", "DATAFINAL"},
            {"insert into CATSITUACAOGERADACIDTRAB (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) values (9001, "
             "'Do cliente', date '2019-04-03', date '2020-12-31')"},
            "select CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL from CATSITGERADORA order by 1"},
           {"22.6.1", "22.7.0", "FATORRISCO", {"DATAINICIAL", "DATAFINAL"}, {}, "select * from FATORRISCO order by 1"},
           {"22.6.1",
            "22.7.0",
            "TREINAMENTO",
            {"DATAINICIAL", "DATAFINAL"},
            {},
            "select * from TREINAMENTO order by 1"},
           {"22.8.2",
            "22.9.0",
            "PERIODOAQUIS",
            {"DATAINICIAL"},
            {"insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, "
             "DIASJAPAGOS, DIASABONO, DIASSERVMILIT, DATALIMPGTO) values (1, 1, date '2020-07-01', date '2021-07-01', "
             "1, 12, 0, 0, null)"},
            "select * from PERIODOAQUIS order by 1, 2, 3"}}) {
    std::vector<std::string> retype;
    for (const std::string& column : each.columns) retype.push_back(madeATextWrittenAsADay(each.table, column));
    carriedOnTheirDaysOrNamed(each.before, each.target, each.rowsGiven, retype, each.table, each.read,
                              /*mustCarry=*/true);
  }
}

// On PostgreSQL the customer made an expense's day a text, and gave the table a stored column generated from it, the
// year, which a view of theirs reads, and a function with a body of SQL reads the view. 22.6.0 reads the day: it
// stops before its first change naming the column, the function, the view, and the generated column with the
// statement that takes it away, in the order that the server takes them away in. Those taken away so, the stop's
// statement that makes the column a day run as printed, and the generated column, the view and the function made
// again over the day, the release goes through with the expenses on their days.
// (The stop once named the view alone: the retype that it gave was refused under the generated column, and the view
// not dropped under the function.)
TEST_P(RetypedDaysTrials, AGeneratedColumnOverATextDayIsNamedWithTheStatementThatTakesItAway) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's stop gives its own statements, which name its computed columns";
  startAt("22.5.1");
  execute("update FUNCPLANOSAUDEDESPESA set DATA = date '2020-03-01' where SEQ = 1");
  const std::vector<std::string> expected = rows("select SEQ, DATA from FUNCPLANOSAUDEDESPESA order by 1");
  execute("alter table FUNCPLANOSAUDEDESPESA alter column DATA type varchar(10)");
  const std::string view = "create view CLI_ANOS as select SEQ, CLI_ANO from FUNCPLANOSAUDEDESPESA";
  execute(
      "alter table FUNCPLANOSAUDEDESPESA add CLI_ANO varchar(4) generated always as (substring(DATA from 1 for 4)) "
      "stored");
  execute(view);
  const std::string function =
      "create function CLI_PRIMEIRO_ANO() returns varchar language sql begin atomic select min(CLI_ANO) from CLI_ANOS; "
      "end";
  execute(function);
  const std::string stop = stopsBeforeItsFirstChange("22.6.0", {"FUNCPLANOSAUDEDESPESA.DATA"});
  std::smatch dropped;
  ASSERT_TRUE(
      std::regex_search(stop, dropped,
                        std::regex(R"re(the function CLI_PRIMEIRO_ANO, the view CLI_ANOS, the generated column )re"
                                   R"re(\S+\.CLI_ANO \((alter table [^()]+ drop column [^()]+)\))re")))
      << ending(stop);
  std::smatch retyped;
  ASSERT_TRUE(std::regex_search(stop, retyped,
                                std::regex(R"re(\((alter table \S+ alter column \S+ type date )re"
                                           R"re(using cast\([^()]+\))\))re")))
      << ending(stop);
  execute("drop function CLI_PRIMEIRO_ANO()");
  execute("drop view CLI_ANOS");
  execute(dropped[1].str());
  execute(retyped[1].str());
  execute(
      "alter table FUNCPLANOSAUDEDESPESA add CLI_ANO varchar(4) generated always as (cast(extract(year from DATA) as "
      "varchar(4))) stored");
  execute(view);
  execute(function);
  succeeds("upgrade", "--to 22.6.0 --without-tables");
  EXPECT_EQ(rows("select SEQ, DATA from FUNCPLANOSAUDEDESPESA order by 1"), expected);
  EXPECT_EQ(rows("select CLI_ANO from CLI_ANOS where SEQ = 1"), (std::vector<std::string>{"2020"}));
  EXPECT_EQ(rows("select CLI_PRIMEIRO_ANO()"), rows("select min(CLI_ANO) from FUNCPLANOSAUDEDESPESA"));
}

// 22.10.1 copies the moment of each pay item of one structure into a new version of its history. On Firebird the
// customer made the item's moment a text, and wrote it as people do: without its seconds, or with two blanks (or a
// tab) between the day and the time, each of which Firebird's cast reads as that moment. The release copies the
// moment. A day's end as 24:00:00, or six places of a second, which PostgreSQL reads and Firebird does not, stops the
// release before its first change, naming the item and the history's row that the copy would write.
// (Without seconds or with two blanks it once stopped for nothing, naming "another text than a moment written as
// 2021-07-14 10:30:00"; the check of what the copy writes named no row where Firebird's cast would refuse it.)
TEST_P(RetypedDaysTrials, AMomentMadeATextIsCopiedWhereFirebirdReadsItAndNamedWhereNot) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL compares no text with a moment: the column is named whatever it holds";
  struct Case {
    const char* written;
    const char* copied;  ///< Empty where the release stops.
  };
  for (const Case& each :
       {Case{"2022-02-28 23:59", "2022-02-28 23:59:00"}, Case{"2022-02-28  23:59:59", "2022-02-28 23:59:59"},
        Case{"2022-02-28 \t 7:05:30.25", "2022-02-28 07:05:30.25"}, Case{"2022-02-28 24:00:00", ""},
        Case{"2022-02-28 23:59:59.000000", ""}}) {
    SCOPED_TRACE(each.written);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    at("22.10.0");
    const std::string item = rows("select min(CODIGOEVENTO) from EVENTO").at(0);
    execute(
        Format("update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11 where CODIGOEVENTO = %s", item));
    for (const char* sql :
         {"alter table EVENTO add CLI_TEXTO varchar(26)",
          "update EVENTO set CLI_TEXTO = cast(DATAHORALCTO as varchar(26))", "alter table EVENTO drop DATAHORALCTO",
          "alter table EVENTO alter CLI_TEXTO to DATAHORALCTO"})
      execute(sql);
    execute(Format("update EVENTO set DATAHORALCTO = '%s' where CODIGOEVENTO = %s", each.written, item));
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.10.1 --without-tables"));
    if (*each.copied != '\0') {
      EXPECT_EQ(exitCode, 0) << ending(output);
      EXPECT_THAT(rows(Format("select DATAHORALCTO from EVENTOHISTORICO where CODIGOEVENTO = %s", item)),
                  testing::Contains(std::string(each.copied)))
          << ending(output);
      continue;
    }
    EXPECT_THAT(output, HasSubstr("release 22.10.1 stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("(%s) '%s'", item, each.written))) << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("writes to EVENTOHISTORICO hold a value that does not fit its column there: "
                                         "(CODIGOEVENTO = %s",
                                         item)))
        << ending(output);
    EXPECT_EQ(release(), "22.10.0");
    EXPECT_EQ(difference(contents, applicationsContents()), "");
  }
}

}  // namespace
}  // namespace tests
