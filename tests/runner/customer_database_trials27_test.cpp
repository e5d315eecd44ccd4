// A customer's database met by a reader who did not build what it meets, where the customer wrote its own objects
// in ways of its own over what a release changes: columns worked out by the server into narrower types, keys to
// tables of a schema named with accents, readers of a day kept as a text that are no plain views, and routines run
// with backslash escapes that build the statements they run. Each release goes through with the rows as the customer
// holds them, or stops before its first change naming what stopped it; mended as the stop says, it goes through.

#include <regex>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"
#include "runner/made_midway_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials27 : public CustomersTriggersFixture {
 protected:
  /// The Bradesco agency's contracts as 21.6.2 leaves them: its payslip contract copied from the agency's.
  static constexpr const char* agencies =
      "select CODIGOBANCO, NUMEROCONTRATO, NUMCONTRHOLERIT from ESTABAGENCIA order by 1";

  /// At 21.6.1 with `made`: 21.6.2 stops before its first change naming each of `named` and the Bradesco agency, not
  /// the other; once `mend` is run, it goes through with the contract copied.
  void contractCopiedStopsThenGoesThrough(const std::vector<std::string>& made, std::vector<std::string> named,
                                          const std::string& mend) {
    startAt("21.6.1");
    for (const std::string& sql : made) execute(sql);
    named.emplace_back("CODIGOBANCO = 237");
    stopsThenGoesThroughMended(
        {"21.6.2", named, {"CODIGOBANCO = 1,"}, {mend}, agencies, {"1|4410|NULL", "237|5520|5520"}});
  }

  /// An object of the customer's that reads a column: its name, and the statements that make it and take it away.
  struct Reader {
    std::string name;
    std::string made;
    std::string dropped;
  };

  /// At 22.5.1, where the customer made the expenses' day a text in place and made `readers` over it: 22.6.0 stops
  /// before its first change naming the column and each reader that the server would not let the statements through.
  /// The readers that the stop names are taken away, the last made first; the stop's statements that make the column a
  /// day again must then run as printed, the readers be made again after, and the release go through with the day of
  /// expense 1 as it was.
  void madeADayAgainAsTheStopSays(const std::vector<Reader>& readers) {
    startAt("22.5.1");
    execute("update FUNCPLANOSAUDEDESPESA set DATA = date '2020-03-01' where SEQ = 1");
    execute(retyped("FUNCPLANOSAUDEDESPESA", "DATA", "varchar(10)"));
    for (const Reader& each : readers) execute(each.made);
    const std::string stop = stopsBeforeItsFirstChange("22.6.0", {"FUNCPLANOSAUDEDESPESA.DATA"});
    if (release() == "22.6.0") return;
    std::vector<const Reader*> takenAway;
    for (auto each = readers.rbegin(); each != readers.rend(); ++each) {
      if (!std::regex_search(UpperCase(stop), std::regex("\\b" + UpperCase(each->name) + "\\b"))) continue;
      EXPECT_NO_THROW(execute(each->dropped)) << each->name;
      takenAway.insert(takenAway.begin(), &*each);
    }
    // The statements stand between the parentheses after these words, themselves holding some.
    const std::size_t from = stop.find("a day again (");
    ASSERT_NE(from, std::string::npos) << ending(stop);
    std::size_t to = from + 13;
    for (int depth = 1; to < stop.size() && depth > 0; ++to) depth += stop[to] == '(' ? 1 : stop[to] == ')' ? -1 : 0;
    for (const std::string& sql : Split(stop.substr(from + 13, to - from - 14), ';')) {
      SCOPED_TRACE(sql);
      EXPECT_NO_THROW(execute(Trim(sql))) << ending(stop);
    }
    for (const Reader* each : takenAway) EXPECT_NO_THROW(execute(each->made)) << each->name;
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.6.0 --without-tables"));
    EXPECT_EQ(exitCode, 0) << ending(output);
    EXPECT_EQ(release(), "22.6.0");
    EXPECT_EQ(query("select cast(DATA as varchar(10)) from FUNCPLANOSAUDEDESPESA where SEQ = 1"), "2020-03-01");
  }

  /// A view of the customer's over the expenses' day: its name, and the name as its statements write it.
  static Reader expensesView(const std::string& name = "CLI_DESPESAS", const std::string& written = "CLI_DESPESAS") {
    return {name, Format("create view %s as select SEQ, DATA from FUNCPLANOSAUDEDESPESA", written),
            Format("drop view %s", written)};
  }

  /// 21.7.1 from 21.7.0, its rows compared without the customer's own tables.
  ObjectsRun escapesRun() const {
    return {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }};
  }

  /// The trigger function cli_conta of `body` with a text variable Q, run with escapes in its plain texts by its own
  /// setting, and its trigger after each update of ESOCIALEVENTO; CLI_LOG beside it.
  static std::vector<std::string> escapingOnEachUpdate(const std::string& body) {
    return {"create table CLI_LOG (LINHA varchar(60))",
            Format("create function cli_conta() returns trigger language plpgsql set standard_conforming_strings = off "
                   "as $$ declare Q text; begin %s; return null; end $$",
                   body),
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"};
  }
};
ON_BOTH_SERVERS(CustomerDatabaseTrials27);

// On PostgreSQL the customer gave the agencies a stored column worked out from the payslip contract into a type too
// narrow for what the server works out from 5520, the contract that 21.6.2 copies there: a number of one digit, a
// text of three characters. The server refuses the copy; the release stops before its first change naming the column
// and the Bradesco agency, and once the column is dropped it goes through with the contract copied.
TEST_P(CustomerDatabaseTrials27, AColumnWorkedOutFromThePayslipContractIntoANarrowTypeStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird computed column is worked out as it is read, and stores nothing";
  for (const auto& [column, type, expression] :
       {std::tuple{"CLI_DEZENAS", "numeric(1)", "char_length(NUMCONTRHOLERIT) * 10"},
        std::tuple{"CLI_INICIO", "varchar(3)", "NUMCONTRHOLERIT || ''"}}) {
    SCOPED_TRACE(column);
    contractCopiedStopsThenGoesThrough(
        {Format("alter table ESTABAGENCIA add %s %s generated always as (%s) stored", column, type, expression)},
        {column}, Format("alter table ESTABAGENCIA drop column %s", column));
  }
}

// The customer gave the payslip contract a domain of its own whose check refuses the Bradesco agency's contract, 5520,
// which 21.6.2 copies there: the release stops before its first change naming the domain's check and the agency;
// with the column given its type back, it goes through with the contract copied.
TEST_P(CustomerDatabaseTrials27, AContractCopiedUnderACheckOfTheCustomersDomainStopsTheRelease) {
  startAt("21.6.1");
  const std::string type = typeOf("ESTABAGENCIA", "NUMCONTRHOLERIT").size == 0
                               ? std::string("varchar(20)")
                               : Format("varchar(%d)", typeOf("ESTABAGENCIA", "NUMCONTRHOLERIT").size);
  execute(Format("create domain CLI_CONTRATO as %s check (value <> '5520')", type));
  execute(retyped("ESTABAGENCIA", "NUMCONTRHOLERIT", "CLI_CONTRATO"));
  const std::string stop = stopsBeforeItsFirstChange("21.6.2", {"CODIGOBANCO = 237"});
  EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_CONTRATO")) << ending(stop);
  execute(retyped("ESTABAGENCIA", "NUMCONTRHOLERIT", type.c_str()));
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(rows(agencies), (std::vector<std::string>{"1|4410|NULL", "237|5520|5520"}));
}

// On PostgreSQL the customer's list of contracts is a table of a schema of its own named with an accent and capitals,
// as its tools quote them: "Escritório"."Contratos", which holds the other agency's 4410 alone. 21.6.2 copies the
// Bradesco agency's 5520 under the customer's key to it: the release stops before its first change naming the key,
// and with the contract put in the list it goes through.
TEST_P(CustomerDatabaseTrials27, AContractCopiedUnderAKeyToAQuotedSchemasTableStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird database has no schemas of its own";
  contractCopiedStopsThenGoesThrough(
      {"create schema \"Escritório\"",
       "create table \"Escritório\".\"Contratos\" (\"Número\" varchar(20) not null primary key)",
       "insert into \"Escritório\".\"Contratos\" values ('4410')",
       "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT) references "
       "\"Escritório\".\"Contratos\" (\"Número\")"},
      {"CLI_FKCONTRATO"}, "insert into \"Escritório\".\"Contratos\" values ('5520')");
}

// On PostgreSQL the customer made an expense's day a text, read by a materialized view of its own: PostgreSQL
// retypes no column that one reads. 22.6.0 stops before its first change naming the column and the view, and its
// statement that makes the column a day again runs as printed once the view is taken away.
TEST_P(CustomerDatabaseTrials27, AnExpensesDayReadByAMaterializedViewIsMadeADayAgainAsTheStopSays) {
  if (onFirebird()) GTEST_SKIP() << "materialized views are PostgreSQL's";
  madeADayAgainAsTheStopSays({{"CLI_DESPESAS_GUARDADAS",
                               "create materialized view CLI_DESPESAS_GUARDADAS as select SEQ, DATA from "
                               "FUNCPLANOSAUDEDESPESA",
                               "drop materialized view CLI_DESPESAS_GUARDADAS"}});
}

// The same, where a function of the customer's written in SQL with a body that the server keeps read reads the day.
TEST_P(CustomerDatabaseTrials27, AnExpensesDayReadByAFunctionsKeptBodyIsMadeADayAgainAsTheStopSays) {
  if (onFirebird()) GTEST_SKIP() << "a body kept read is PostgreSQL's";
  madeADayAgainAsTheStopSays({{"cli_ultima_despesa",
                               "create function cli_ultima_despesa() returns varchar language sql begin "
                               "atomic select max(DATA) from FUNCPLANOSAUDEDESPESA; end",
                               "drop function cli_ultima_despesa()"}});
}

// On Firebird the customer made an expense's day a text, read by a view of its own that a package's procedure, or a
// function of its own, reads: Firebird drops no view that one reads. 22.6.0 stops before its first change naming the
// column; once what it names is taken away, its statements that make the column a day again run as printed.
TEST_P(CustomerDatabaseTrials27, AnExpensesDayReadByAPackageOrAFunctionOverAViewIsMadeADayAgainAsTheStopSays) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL lets a view go that a routine reads";
  {
    SCOPED_TRACE("a package");
    madeADayAgainAsTheStopSays(
        {expensesView(),
         {"CLI_DESPESAS_PACOTE",
          "create package CLI_DESPESAS_PACOTE as begin procedure PRIMEIRA returns (DIA varchar(10)); end",
          "drop package CLI_DESPESAS_PACOTE"},
         {"CLI_DESPESAS_PACOTE",
          "create package body CLI_DESPESAS_PACOTE as begin procedure PRIMEIRA returns (DIA varchar(10)) as begin "
          "select min(DATA) from CLI_DESPESAS into DIA; suspend; end end",
          "drop package body CLI_DESPESAS_PACOTE"}});
  }
  {
    SCOPED_TRACE("a function");
    madeADayAgainAsTheStopSays({expensesView(),
                                {"CLI_ULTIMA_DESPESA",
                                 "create function CLI_ULTIMA_DESPESA returns varchar(10) as begin return (select "
                                 "max(DATA) from CLI_DESPESAS); end",
                                 "drop function CLI_ULTIMA_DESPESA"}});
  }
}

// On both servers the customer's view over the expenses' day is named with blanks, an accent and small letters, as
// its tools quote it, and another view reads it. 22.6.0 stops before its first change; once what it names is taken
// away, its statements that make the column a day again run as printed.
TEST_P(CustomerDatabaseTrials27, AnExpensesDayReadByAQuotedViewUnderAViewIsMadeADayAgainAsTheStopSays) {
  madeADayAgainAsTheStopSays(
      {expensesView("Despesas do Escritório", "\"Despesas do Escritório\""),
       {"CLI_DESPESAS_ANTIGAS",
        "create view CLI_DESPESAS_ANTIGAS as select SEQ, DATA from \"Despesas do Escritório\" where DATA < "
        "'2021-01-01'",
        "drop view CLI_DESPESAS_ANTIGAS"}});
}

// On PostgreSQL a trigger function whose own setting reads its plain texts with escapes runs a statement that it
// builds: by joining texts, or by keeping a text in a variable first. A count in ESOCIALCFG that stands outside the
// texts of that statement as it runs stops the release before its first change naming the trigger.
TEST_P(CustomerDatabaseTrials27, AStatementThatARoutineRunWithEscapesBuildsIsReadAsItRuns) {
  if (onFirebird()) GTEST_SKIP() << "backslash escapes in plain texts are PostgreSQL's";
  at("21.7.0");
  const std::string counted =
      "'select ''a\\\\''; select ''; update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; select '''''";
  const std::string logged = "'insert into CLI_LOG values (''a\\\\''; update ESOCIALCFG set FASEAMENTO = 1; --'')'";
  eachAsWithoutOrStopped(escapesRun(), {
                                           {"a count outside the texts of joined texts run", false, "cli_conta",
                                            escapingOnEachUpdate("execute 'select 1; ' || " + counted)},
                                           {"a count outside the texts of a variable run", false, "cli_conta",
                                            escapingOnEachUpdate("Q := " + counted + "; execute Q")},
                                       });
}

// On PostgreSQL a trigger of the customer's on the eSocial events, set off by 21.7.1's end of S-1801, makes the third
// parties' service code an identity that the server always gives, by a statement of its code: 21.10.0 adds services
// under their codes. The run stops before a first change, naming the trigger before 21.7.1 or the identity before
// 21.10.0; it never fails midway.
TEST_P(CustomerDatabaseTrials27, AnIdentityThatATriggerMakesAsAReleaseWritesStopsALaterRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's identities take the values that an insert gives";
  startAt("21.7.0");
  execute(
      "create function cli_identidade() returns trigger language plpgsql as $$ begin if (select attidentity from "
      "pg_attribute where attrelid = 'servicoterc'::regclass and attname = 'codigoservico') = '' then alter table "
      "SERVICOTERC alter column CODIGOSERVICO add generated always as identity (start with 10000); end if; return "
      "null; end $$");
  execute("create trigger cli_identidade after update on ESOCIALEVENTO for each row execute function cli_identidade()");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(release(), "21.10.0");
    return;
  }
  const std::string stopped = release() == "21.7.0" ? "21.7.1" : "21.10.0";
  EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", stopped))) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr(stopped == "21.7.1" ? "CLI_IDENTIDADE" : "SERVICOTERC.CODIGOSERVICO"))
      << ending(output);
}

// 21.5.0 writes the ten pay items of the vacation advance, each under the first free code below 5000, each with its
// description. The customer holds the descriptions of its pay items unique, and one of its own items is already
// "Antecipação de Abono", the fourth's. The release stops before its first change naming the customer's key, or goes
// through with the ten items written, or tells the one that it did not write and why; it never leaves one out untold.
// (On both servers 21.5.0 once failed midway at "Inserindo eventos de antecipação de férias na tabela EVENTO...", its
// changes before the step kept: the items' codes are taken as the release runs, and their inserts were not tried.)
TEST_P(CustomerDatabaseTrials27, AVacationAdvancePayItemThatTheCustomersUniqueKeyRefusesIsNotLeftOutUntold) {
  startAt("21.4.1");
  execute("insert into EVENTO (CODIGOEVENTO, DESCREVENTO) values (4990, 'Antecipação de Abono')");
  execute("create unique index CLI_UNDESCREVENTO on EVENTO (DESCREVENTO)");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.5.0 --without-tables"));
  const std::string written =
      "select count(*) from EVENTO where CODIGOESTRUT in ('03.07.01.01', '03.07.01.02', '03.07.01.03', "
      "'03.07.02.01', '03.07.02.02', '03.08.01', '03.08.02', '03.08.03', '03.08.04', '03.08.05')";
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("release 21.5.0 stopped before its first change")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UNDESCREVENTO")) << ending(output);
    EXPECT_EQ(release(), "21.4.1");
    return;
  }
  if (query(written) == "10") return;
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UNDESCREVENTO")) << "items written: " << query(written) << "\n"
                                                                 << ending(output);
}

// 21.9.1 writes the eSocial's leave reasons 39 and 40 with their official descriptions. The customer holds the
// descriptions unique, over the whole text (PostgreSQL) or its beginning, and a reason of its own, 940, already has
// 40's. The release stops before its first change naming the customer's key, or goes through with reason 40 written,
// or tells that it did not write it and why.
TEST_P(CustomerDatabaseTrials27, ALeaveReasonThatTheCustomersUniqueKeyRefusesIsNotLeftOutUntold) {
  const std::vector<std::string> indices{
      onFirebird() ? std::string()
                   : "create unique index CLI_UNMOTIVO on ESOCIALMOTIVOAFASTAMENTO (DESCRICAOMOTIVOAFASTAMENTO)",
      onFirebird() ? "create unique index CLI_UNMOTIVO on ESOCIALMOTIVOAFASTAMENTO computed by "
                     "(substring(DESCRICAOMOTIVOAFASTAMENTO from 1 for 60))"
                   : "create unique index CLI_UNMOTIVO on ESOCIALMOTIVOAFASTAMENTO "
                     "(substr(DESCRICAOMOTIVOAFASTAMENTO, 1, 60))"};
  for (const std::string& index : indices) {
    if (index.empty()) continue;
    SCOPED_TRACE(index);
    startAt("21.9.0");
    execute(
        "insert into ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO) "
        "values (940, 'Exercício em outro órgão de servidor ou empregado público cedido', date '2014-01-01')");
    execute(index);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
    if (exitCode != 0) {
      EXPECT_THAT(output, HasSubstr("release 21.9.1 stopped before its first change")) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UNMOTIVO")) << ending(output);
      EXPECT_EQ(release(), "21.9.0");
      continue;
    }
    if (query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 40") == "1") continue;
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UNMOTIVO")) << "reason 40 was not written\n" << ending(output);
  }
}

// 22.7.0 writes the dismissal cause of reason 43, "Transf. Empresa Inapta", a copy of cause 99 under the code after
// the highest. The customer holds the causes' descriptions unique, and a cause of its own, a copy of 99 too, already
// has that description. The release stops before its first change naming the customer's key, or goes through with the
// cause written, or tells that it did not write it and why.
TEST_P(CustomerDatabaseTrials27, ADismissalCauseThatTheCustomersUniqueKeyRefusesIsNotLeftOutUntold) {
  startAt("22.6.1");
  const std::string copied =
      "CODIGOSAQUE, TIPOAFASTSEFIP, TIPOAFASTRAIS, TIPOAFASTCAGED, CAUSAAFASTHOMOLOGNET, SALDOSALARIO1, SALDOSALARIO2";
  execute(Format(
      "insert into CAUSADEMISSAO (CODIGOCAUSA, DESCRCAUSA, %0:s) select 900, 'Transf. Empresa Inapta', %0:s from "
      "CAUSADEMISSAO where CODIGOCAUSA = 99",
      copied));
  execute("create unique index CLI_UNCAUSA on CAUSADEMISSAO (DESCRCAUSA)");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.7.0 --without-tables"));
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("release 22.7.0 stopped before its first change")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UNCAUSA")) << ending(output);
    EXPECT_EQ(release(), "22.6.1");
    return;
  }
  if (query("select count(*) from CAUSADEMISSAO where CODIGOMOTIVODESLIG = 43") == "1") return;
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UNCAUSA")) << "the cause was not written\n" << ending(output);
}

class CustomerDatabaseTrials27Midway : public MadeMidwayFixture {};
ON_BOTH_SERVERS(CustomerDatabaseTrials27Midway);

// 21.7.1 ends eSocial event S-1801 on 2021-06-30. Another session gives the events, while 21.7.0 runs, a check of the
// customer's that refuses that end, or on PostgreSQL a stored column worked out from the end that the server cannot
// work out at that day: 21.7.1 stops before its first change naming it, as it does where it was there before the run.
TEST_P(CustomerDatabaseTrials27Midway, WhatRefusesTheEndOf1801MadeWhileTheReleaseBeforeRunsStopsTheNext) {
  {
    SCOPED_TRACE("a check");
    madeMidwayStopsTheNext(
        "21.6.2", "21.7.0", "21.7.1",
        {"alter table ESOCIALEVENTO add constraint CLI_FIM check (DATAFINAL is null or DATAFINAL <> date '2021-06-30')"},
        "CLI_FIM");
  }
  if (onFirebird()) return;
  SCOPED_TRACE("a stored column worked out");
  madeMidwayStopsTheNext("21.6.2", "21.7.0", "21.7.1",
                         {"alter table ESOCIALEVENTO add CLI_PARTE numeric(18, 4) generated always as (100 / "
                          "(DATAFINAL - date '2021-06-30')) stored"},
                         "CLI_PARTE");
}

}  // namespace
}  // namespace tests
