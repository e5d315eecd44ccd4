// A customer's database met by a reader who did not build what it meets, where the customer's rules over what a
// release writes are written in ways of their own: keys over descriptions worked out in capitals, over some of the
// rows, named with quotes or deferred; checks and NOT NULLs over rows that a release writes anew or ends it reopens;
// escapes turned on by statements spelled as the server takes them, and statements handed to helper routines; a day
// kept as a text of any width that the customer also holds NOT NULL, checks or reads by rules; and texts that a
// release replaces, written with blanks around them. Each release goes through with the rows as the customer holds
// them, or stops before its first change naming what stopped it, or tells what it did.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"
#include "runner/made_midway_fixture.h"
#include "support/published_tables.h"

namespace tests {
namespace {

using testing::HasSubstr;

/// The customer's pay items, "Verba" and their code, under every code from 1 to `last` that none holds.
std::string payItemsUpTo(bool onFirebird, int last) {
  return onFirebird ? Format(
                          "execute block as declare c integer = 1; begin while (c <= %d) do begin if (not exists "
                          "(select 1 from EVENTO where CODIGOEVENTO = :c)) then insert into EVENTO (CODIGOEVENTO, "
                          "DESCREVENTO) values (:c, 'Verba ' || :c); c = c + 1; end end",
                          last)
                    : Format(
                          "insert into EVENTO (CODIGOEVENTO, DESCREVENTO) select g, 'Verba ' || g from "
                          "generate_series(1, %d) g where g not in (select CODIGOEVENTO from EVENTO)",
                          last);
}

class CustomerDatabaseTrials28 : public CustomersTriggersFixture {
 protected:
  /// The ten pay items of 21.5.0's vacation advance, by their structure codes.
  static constexpr const char* advanceItems =
      "select count(*) from EVENTO where CODIGOESTRUT in ('03.07.01.01', '03.07.01.02', '03.07.01.03', "
      "'03.07.02.01', '03.07.02.02', '03.08.01', '03.08.02', '03.08.03', '03.08.04', '03.08.05')";

  /// At 21.4.1, where a pay item of the customer's is already `own`, the fourth item's description as the customer
  /// wrote it, under the customer's `made`: 21.5.0 stops before its first change naming `key`, or goes through with
  /// the ten items written, or tells `key`. It never fails midway, nor leaves an item out untold.
  void payItemUnderTheCustomersRule(const std::string& own, const std::vector<std::string>& made,
                                    const std::string& key) {
    startAt("21.4.1");
    execute(Format("insert into EVENTO (CODIGOEVENTO, DESCREVENTO) values (4990, '%s')", own));
    for (const std::string& sql : made) execute(sql);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.5.0 --without-tables"));
    if (exitCode != 0) {
      EXPECT_THAT(output, HasSubstr("release 21.5.0 stopped before its first change")) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(key))) << ending(output);
      EXPECT_EQ(release(), "21.4.1") << ending(output);
      return;
    }
    if (query(advanceItems) == "10") return;
    EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(key))) << "items written: " << query(advanceItems) << "\n"
                                                              << ending(output);
  }

  /// At 21.9.1, where the pay items' history holds no line before 2000, with the customer's `made`: 21.10.0, which
  /// writes each item's history anew from 1900-01-01, stops before its first change naming `named`, or goes through
  /// with every item's line written.
  void historyLineStoppedOrWritten(const std::string& named, const std::vector<std::string>& made) {
    SCOPED_TRACE(named);
    startAt("21.9.1");
    execute("delete from EVENTOHISTORICO where DATAINICIAL < date '2000-01-01'");
    for (const std::string& sql : made) execute(sql);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
    if (exitCode != 0) {
      EXPECT_THAT(output, HasSubstr("release 21.10.0 stopped before its first change")) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr(named)) << ending(output);
      EXPECT_EQ(release(), "21.9.1") << ending(output);
      return;
    }
    EXPECT_EQ(release(), "21.10.0");
    EXPECT_EQ(query("select count(*) from EVENTO where CODIGOEVENTO not in (select CODIGOEVENTO from EVENTOHISTORICO)"),
              "0")
        << ending(output);
  }

  /// Each column of the expenses, in the order that the table gives them.
  std::vector<std::string> expensesColumns() const {
    return rows(onFirebird() ? "select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = "
                               "'FUNCPLANOSAUDEDESPESA' order by rdb$field_position"
                             : "select upper(column_name) from information_schema.columns where table_name = "
                               "'funcplanosaudedespesa' order by ordinal_position");
  }

  /// A text of the customer's over an official one, and where it stands.
  struct OwnText {
    const char* from;
    const char* to;
    const char* table;
    const char* keyColumn;
    const char* column;
    const char* key;
    /// Other columns that a row of the customer's is written with, and their values.
    const char* others = "";
    const char* values = "";
    /// Options of the upgrade beside its target: the published tables that the release reads.
    std::string options = "--without-tables";
  };

  /// Upgrades from `text.from` to `text.to` where the customer wrote `own` over the text of the code `text.key`, which
  /// the release replaces with the official one: the text kept aside under that key is `own` to its first and last
  /// character.
  void keptAsideWhole(const OwnText& text, const std::string& own) {
    SCOPED_TRACE(text.table);
    startAt(text.from);
    const std::string quoted = StringReplace(own, "'", "''");
    execute(
        Format("update %s set %s = '%s' where %s = '%s'", text.table, text.column, quoted, text.keyColumn, text.key));
    if (query(Format("select count(*) from %s where %s = '%s'", text.table, text.keyColumn, text.key)) == "0") {
      execute(Format("insert into %s (%s, %s%s) values ('%s', '%s'%s)", text.table, text.keyColumn, text.column,
                     text.others, text.key, quoted, text.values));
    }
    ASSERT_EQ(query(Format("select %s from %s where %s = '%s'", text.column, text.table, text.keyColumn, text.key)),
              own);
    const std::string output = succeeds("upgrade", Format("--to %s %s", text.to, text.options));
    EXPECT_EQ(rows(Format("select TEXTO from DBMIG_TEXTOCLIENTE where TABELA = '%s' and COLUNA = '%s' and CHAVE = "
                          "'%s'",
                          text.table, text.column, text.key)),
              std::vector<std::string>{own})
        << ending(output);
  }
};
ON_BOTH_SERVERS(CustomerDatabaseTrials28);

// 21.5.0 writes the ten pay items of the vacation advance, the fourth "Antecipação de Abono", which one of the
// customer's own items already has, under the customer's unique key named with quotes, capitals and accents; on
// Firebird over the description in a collation blind to case, the customer's item in capitals; on PostgreSQL checked
// at the end of the transaction. The release stops before its first change naming the key as it is written, or goes
// through with the ten written, or tells the key.
TEST_P(CustomerDatabaseTrials28, AVacationAdvancePayItemUnderAKeyOfTheCustomersWrittenOtherwiseIsNotLeftOutUntold) {
  {
    SCOPED_TRACE("a quoted key");
    payItemUnderTheCustomersRule("Antecipação de Abono",
                                 {"alter table EVENTO add constraint \"Descrições Únicas\" unique (DESCREVENTO)"},
                                 "Descrições Únicas");
  }
  if (onFirebird()) {
    SCOPED_TRACE("in a collation blind to case");
    payItemUnderTheCustomersRule(
        "ANTECIPAÇÃO DE ABONO",
        {Format("create domain CLI_TEXTO_CI as varchar(%d) character set UTF8 collate UNICODE_CI",
                typeOf("EVENTO", "DESCREVENTO").size),
         "alter table EVENTO alter DESCREVENTO type CLI_TEXTO_CI",
         "create unique index CLI_UNCI on EVENTO (DESCREVENTO)"},
        "CLI_UNCI");
    return;
  }
  SCOPED_TRACE("a deferred key");
  payItemUnderTheCustomersRule(
      "Antecipação de Abono",
      {"alter table EVENTO add constraint CLI_UNDIFERIDA unique (DESCREVENTO) deferrable initially deferred"},
      "CLI_UNDIFERIDA");
}

// The same, where the customer's item has the description in small letters and the customer holds the descriptions
// unique over their capitals; or, on PostgreSQL, holds them unique over the items below 5000 alone, where the release
// writes them, or together with a column of its own that the items leave NULL, its NULLs not distinct, or in a
// collation of its own blind to case, the customer's item in capitals; or holds unique a column of its own that it gave
// each of its items, where the ten items take the column's default, alike in each.
TEST_P(CustomerDatabaseTrials28, AVacationAdvancePayItemUnderAKeyOverCapitalsOrSomeRowsIsNotLeftOutUntold) {
  {
    SCOPED_TRACE("over the capitals");
    payItemUnderTheCustomersRule("antecipação de abono",
                                 {onFirebird() ? "create unique index CLI_UNMAIUSCULAS on EVENTO computed by "
                                                 "(upper(DESCREVENTO))"
                                               : "create unique index CLI_UNMAIUSCULAS on EVENTO (upper(DESCREVENTO))"},
                                 "CLI_UNMAIUSCULAS");
  }
  {
    SCOPED_TRACE("over a column of the customer's whose default the ten items take");
    payItemUnderTheCustomersRule("Antecipação de Abono",
                                 {"alter table EVENTO add CLI_ORIGEM varchar(12) default 'aplicação'",
                                  "update EVENTO set CLI_ORIGEM = cast(CODIGOEVENTO as varchar(12))",
                                  "create unique index CLI_UNORIGEM on EVENTO (CLI_ORIGEM)"},
                                 "CLI_UNORIGEM");
  }
  if (onFirebird()) return;
  {
    SCOPED_TRACE("over the items below 5000");
    payItemUnderTheCustomersRule("Antecipação de Abono",
                                 {"create unique index CLI_UNABAIXO on EVENTO (DESCREVENTO) where CODIGOEVENTO < 5000"},
                                 "CLI_UNABAIXO");
  }
  {
    SCOPED_TRACE("with a column of the customer's that the items leave NULL, NULLs not distinct");
    payItemUnderTheCustomersRule(
        "Antecipação de Abono",
        {"alter table EVENTO add CLI_GRUPO integer",
         "create unique index CLI_UNGRUPO on EVENTO (DESCREVENTO, CLI_GRUPO) nulls not distinct"},
        "CLI_UNGRUPO");
  }
  SCOPED_TRACE("in a collation blind to case");
  payItemUnderTheCustomersRule(
      "ANTECIPAÇÃO DE ABONO",
      {"create collation cli_ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false)",
       "create unique index CLI_UNCI on EVENTO (DESCREVENTO collate cli_ci)"},
      "CLI_UNCI");
}

// 21.5.0 opens eSocial natures 9209 and 9210 again, which the customer holds ended on 2020-12-31: their end becomes
// NULL. The customer refuses a NULL end in ways that do not say so: a check that the end, or 1900-01-01 where it has
// none, comes after the start; a domain named in small letters with quotes; a trigger that raises an error of its own
// where the end goes. The release stops before its first change naming what refuses it, or goes through with the
// natures as a run without it leaves them.
TEST_P(CustomerDatabaseTrials28, AReopenedEndThatTheCustomerRefusesInWaysOfItsOwnIsNamedBeforeTheRelease) {
  const std::string read = naturesEndedThatTheNextReleaseOpens();
  eachAsWithoutOrStopped(
      {"21.4.1", "21.5.0", [&] { return rows(read); }},
      {{.name = "a check over the end or a day far back",
        .named = "CLI_FIM_DEPOIS",
        .statements = {"alter table ESOCIALEVENTO add constraint CLI_FIM_DEPOIS check (coalesce(DATAFINAL, date "
                       "'1900-01-01') >= DATAINICIAL)"}},
       {.name = "a quoted domain in small letters",
        .named = "cli_fim",
        .statements = {"create domain \"cli_fim\" as date not null",
                       retyped("ESOCIALEVENTO", "DATAFINAL", "\"cli_fim\"")}},
       {.name = "a trigger raising its own error",
        .named = "CLI_SEM_FIM",
        .statements = onFirebird()
                          ? std::vector<std::string>{"create exception CLI_SEM_FIM_ERRO 'natureza sem fim'",
                                                     "create trigger CLI_SEM_FIM for ESOCIALEVENTO before update as "
                                                     "begin if (new.DATAFINAL is null) then exception "
                                                     "CLI_SEM_FIM_ERRO; end"}
                          : std::vector<std::string>{
                                "create function cli_sem_fim() returns trigger language plpgsql as $$ begin if "
                                "new.DATAFINAL is null then raise exception 'natureza % sem fim', "
                                "new.CODIGOEVENTOESOCIAL; end if; return new; end $$",
                                "create trigger cli_sem_fim before update on ESOCIALEVENTO for each row execute "
                                "function cli_sem_fim()"}}});
}

// On PostgreSQL a trigger function of the customer's turns backslash escapes on for what it runs after, by a
// statement spelled in any way the server takes: `set local ... to 'off'`, a value of `false`, capitals, a `set` run
// as a text, `set_config` to `no` for the whole session. A count in ESOCIALCFG that stands outside the texts of the
// statement run, as the server reads it there, stops 21.7.1 before its first change naming the trigger.
TEST_P(CustomerDatabaseTrials28, EscapesTurnedOnByAStatementSpelledInAnyWayAreTheReadingOfTheCode) {
  if (onFirebird()) GTEST_SKIP() << "backslash escapes in plain texts are PostgreSQL's";
  at("21.7.0");
  eachAsWithoutOrStopped(
      escapesRun(),
      {
          {"set local to a quoted off", false, "cli_conta",
           countingAfter("set local standard_conforming_strings to 'off'")},
          {"set to false", false, "cli_conta", countingAfter("set standard_conforming_strings = false")},
          {"set in capitals", false, "cli_conta", countingAfter("SET SESSION Standard_Conforming_Strings = OFF")},
          {"set run as a text", false, "cli_conta", countingAfter("execute 'set standard_conforming_strings = off'")},
          {"set_config to no for the session", false, "cli_conta",
           countingAfter("perform set_config('standard_conforming_strings', 'no', false)")},
      });
}

// The same, where the trigger function's statement that turns escapes on names the setting with double quotes, gives
// its value in double quotes or in dollar quotes, or updates the server's view of its settings. (Each once went
// through, exit 0, untold, with ESOCIALCFG's FASEAMENTO counted at each update, 3 where a run without the trigger
// leaves 1: the statement was not found where its name or value was quoted otherwise than by single quotes, nor as an
// update of pg_settings.)
TEST_P(CustomerDatabaseTrials28, EscapesTurnedOnByAStatementQuotedOtherwiseAreTheReadingOfTheCode) {
  if (onFirebird()) GTEST_SKIP() << "backslash escapes in plain texts are PostgreSQL's";
  at("21.7.0");
  eachAsWithoutOrStopped(
      escapesRun(),
      {
          {"the name in double quotes", false, "cli_conta", countingAfter("set \"standard_conforming_strings\" = off")},
          {"the value in double quotes", false, "cli_conta",
           countingAfter("set standard_conforming_strings = \"off\"")},
          {"the value in dollar quotes", false, "cli_conta",
           countingAfter("perform set_config('standard_conforming_strings', $v$off$v$, true)")},
          {"the settings' view updated", false, "cli_conta",
           countingAfter("update pg_settings set setting = 'off' where name = 'standard_conforming_strings'")},
      });
}

// The same, where the trigger function, read as standard, gives a text written out to a routine of the customer's
// whose own setting takes escapes and which runs it: read there, the text counts in ESOCIALCFG outside its texts. The
// release stops before its first change naming the trigger.
TEST_P(CustomerDatabaseTrials28, ATextGivenToAHelperThatTakesEscapesIsReadAsTheHelperRunsIt) {
  if (onFirebird()) GTEST_SKIP() << "backslash escapes in plain texts are PostgreSQL's";
  at("21.7.0");
  const std::string given =
      "'select ''a\\''; select ''; update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; select '''''";
  eachAsWithoutOrStopped(escapesRun(),
                         {{"a helper with escapes of its own", false, "cli_conta",
                           pgOnEachUpdate("perform cli_envia(" + given + ")",
                                          {"create table CLI_LOG (LINHA varchar(60))",
                                           "create function cli_envia(sql text) returns void language plpgsql set "
                                           "standard_conforming_strings = off as $f$ begin execute sql; end $f$"})}});
}

// The same, where the trigger function calls first a routine of the customer's that turns escapes on for the rest of
// the transaction by `set_config`. (21.7.1 once went through, exit 0, untold, with ESOCIALCFG's FASEAMENTO counted at
// each update, 3 where a run without the trigger leaves 1: the trigger's own statements were read as standard, though
// the routine that it called turned escapes on for them.)
TEST_P(CustomerDatabaseTrials28, EscapesTurnedOnByARoutineThatTheCodeCallsFirstAreTheReadingOfTheCode) {
  if (onFirebird()) GTEST_SKIP() << "backslash escapes in plain texts are PostgreSQL's";
  at("21.7.0");
  eachAsWithoutOrStopped(
      escapesRun(), {{"a routine called first", false, "cli_conta",
                      countingAfter("perform cli_liga()",
                                    {"create function cli_liga() returns void language plpgsql as $$ begin perform "
                                     "set_config('standard_conforming_strings', 'off', true); end $$"})}});
}

// On PostgreSQL a trigger function of the customer's has a routine of its own run the statement that it gives it,
// a count in ESOCIALCFG written out at the call: the routine reads it by its place, `$1`, with or without a name, or is
// a procedure that the trigger calls by `call`. The release stops before its first change naming the trigger, or
// goes through with the application's rows as a run without it leaves them; the count never goes through untold.
TEST_P(CustomerDatabaseTrials28, AStatementGivenToAHelperThatReadsItByItsPlaceIsTheReadingOfTheTrigger) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird routine's parameters have no places to be read by";
  at("21.7.0");
  const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  eachAsWithoutOrStopped(
      escapesRun(),
      {
          {"a parameter without a name", false, "cli_conta",
           pgOnEachUpdate("perform cli_envia('" + count + "')",
                          {"create function cli_envia(text) returns void language plpgsql as $$ begin execute $1; "
                           "end $$"})},
          {"a named parameter read by its place", false, "cli_conta",
           pgOnEachUpdate("perform cli_envia('" + count + "')",
                          {"create function cli_envia(sql text) returns void language plpgsql as $$ begin execute "
                           "$1; end $$"})},
          {"a procedure called", false, "cli_conta",
           pgOnEachUpdate("call cli_envia('" + count + "')",
                          {"create procedure cli_envia(sql text) language plpgsql as $$ begin execute sql; end $$"})},
      });
}

// The same on both servers, where the trigger takes what the routine gives back: a function in an assignment, a
// routine read as a table (a Firebird procedure that suspends, a PostgreSQL set of rows), or a call with a blank before
// its parentheses.
TEST_P(CustomerDatabaseTrials28, AStatementGivenToAHelperWhoseResultTheTriggerTakesIsTheReadingOfTheTrigger) {
  at("21.7.0");
  const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  const std::string fbFunction =
      "create function CLI_ENVIA (SQL varchar(300)) returns integer as begin execute statement SQL; return 1; end";
  const std::string fbSelectable =
      "create procedure CLI_ENVIA (SQL varchar(300)) returns (N integer) as begin execute statement SQL; N = 1; "
      "suspend; end";
  const std::string fbProcedure = "create procedure CLI_ENVIA (SQL varchar(300)) as begin execute statement SQL; end";
  const auto fbTrigger = [](const std::string& body) {
    return "create trigger CLI_CONTA for ESOCIALEVENTO after update as declare X integer; begin " + body + "; end";
  };
  const std::string pgFunction =
      "create function cli_envia(sql text) returns integer language plpgsql as $$ begin execute sql; return 1; end $$";
  const std::string pgSet =
      "create function cli_envia(sql text) returns setof integer language plpgsql as $$ begin execute sql; return "
      "next 1; end $$";
  const auto pg = [](const std::string& helper, const std::string& body) {
    return pgOnEachUpdate("declare X integer; begin " + body + "; end", {helper});
  };
  eachAsWithoutOrStopped(
      escapesRun(),
      onFirebird()
          ? std::vector<ObjectsTrial>{{"a function in an assignment",
                                       false,
                                       "CLI_CONTA",
                                       {fbFunction, fbTrigger("X = CLI_ENVIA('" + count + "')")}},
                                      {"a procedure read as a table",
                                       false,
                                       "CLI_CONTA",
                                       {fbSelectable, fbTrigger("select N from CLI_ENVIA('" + count + "') into :X")}},
                                      {"a blank before the parentheses",
                                       false,
                                       "CLI_CONTA",
                                       {fbProcedure, fbTrigger("execute procedure CLI_ENVIA ('" + count + "')")}}}
          : std::vector<ObjectsTrial>{
                {"a function in an assignment", false, "cli_conta", pg(pgFunction, "X := cli_envia('" + count + "')")},
                {"a set of rows read as a table", false, "cli_conta",
                 pg(pgSet, "select N into X from cli_envia('" + count + "') N")},
                {"a blank before the parentheses", false, "cli_conta",
                 pg(pgFunction, "perform cli_envia ('" + count + "')")}});
}

// The customer made an expense's day a text of another width or kind: a text padded to ten characters, one of forty,
// or on PostgreSQL a text of any length. 22.6.0 stops before its first change, and its statements that make the
// column a day again run as printed, the day kept.
TEST_P(CustomerDatabaseTrials28, AnExpensesDayMadeATextOfAnotherWidthIsMadeADayAgainAsTheStopSays) {
  for (const std::string type : {"char(10)", "varchar(40)", "text"}) {
    if (onFirebird() && type == "text") continue;
    SCOPED_TRACE(type);
    madeADayAgainAsTheStopSays({{type, retyped("FUNCPLANOSAUDEDESPESA", "DATA", type.c_str()), ""}});
  }
}

// The customer made an expense's day a text and holds it NOT NULL. 22.6.0 stops before its first change; its
// statements that make the column a day again run as printed, and the column keeps the customer's NOT NULL and its
// place among the table's columns.
TEST_P(CustomerDatabaseTrials28, AnExpensesDayHeldNotNullKeepsItAndItsPlaceMadeADayAgain) {
  startAt("22.6.0");
  const std::vector<std::string> columns = expensesColumns();
  madeADayAgainAsTheStopSays({{"filled", "update FUNCPLANOSAUDEDESPESA set DATA = '2020-01-01' where DATA is null", ""},
                              {"not null",
                               onFirebird() ? "alter table FUNCPLANOSAUDEDESPESA alter DATA set not null"
                                            : "alter table FUNCPLANOSAUDEDESPESA alter column DATA set not null",
                               ""}});
  EXPECT_EQ(onFirebird() ? query("select coalesce(rdb$null_flag, 0) from rdb$relation_fields where "
                                 "rdb$relation_name = 'FUNCPLANOSAUDEDESPESA' and rdb$field_name = 'DATA'")
                         : query("select count(*) from information_schema.columns where table_name = "
                                 "'funcplanosaudedespesa' and column_name = 'data' and is_nullable = 'NO'"),
            "1")
      << "the customer's NOT NULL is gone";
  EXPECT_EQ(expensesColumns(), columns);
}

// On PostgreSQL the customer made an expense's day a text, read by a view of whole rows of the expenses, or by a
// rule of its own that logs each change of the day. 22.6.0 stops before its first change; once what it names is taken
// away, its statement that makes the column a day again runs as printed.
TEST_P(CustomerDatabaseTrials28, AnExpensesDayReadByAWholeRowViewOrARuleIsMadeADayAgainAsThePostgreSQLStopSays) {
  if (onFirebird()) GTEST_SKIP() << "rules and whole rows in views are PostgreSQL's";
  {
    SCOPED_TRACE("a view of whole rows");
    madeADayAgainAsTheStopSays(
        {{"CLI_LINHAS", "create view CLI_LINHAS as select f.SEQ, f::text as LINHA from FUNCPLANOSAUDEDESPESA f",
          "drop view CLI_LINHAS"}});
  }
  SCOPED_TRACE("a rule");
  madeADayAgainAsTheStopSays(
      {{"cli_dia_mudado",
        "create rule cli_dia_mudado as on update to FUNCPLANOSAUDEDESPESA where new.DATA is distinct from old.DATA "
        "do also insert into CLI_LOG values ('dia mudado')",
        "drop rule cli_dia_mudado on FUNCPLANOSAUDEDESPESA"}});
}

// On PostgreSQL a table of the customer's holds lots of copies of rows that a release retypes, in a column of an
// array of that table's row type: PostgreSQL retypes no column of a table whose row type such a column uses. 21.5.0
// (AUDITORCARACPRODUTO's description widened) stops before its first change naming the customer's column; 22.6.0's
// stop for the expenses' day made a text names it too, and its statements run as printed once it is taken away.
TEST_P(CustomerDatabaseTrials28, AColumnOfAnArrayOfATableTypeThatAReleaseRetypesStopsItFirst) {
  if (onFirebird()) GTEST_SKIP() << "no Firebird column takes a table's type";
  startAt("21.4.1");
  execute("create table CLI_LOTES (N integer, C AUDITORCARACPRODUTO[])");
  const std::string stop = stopsBeforeItsFirstChange("21.5.0", {});
  EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_LOTES.C")) << ending(stop);
  madeADayAgainAsTheStopSays(
      {{"CLI_LOTES", "create table CLI_LOTES (N integer, DESPESAS FUNCPLANOSAUDEDESPESA[])", "drop table CLI_LOTES"}});
}

// A release that replaces a customer's text with the official one keeps the customer's aside, whole: 21.5.1's risk
// factors, 21.8.3's eSocial messages, 21.9.1's situations of a disease's accident report, 21.12.1's steps of the
// Simples Nacional's automatic runs. The customer's is written
// with blanks before and after it: the text kept is the customer's to its first and last character, as its notice
// says it is whole.
// (Each release once went through on both servers with "Conceição d'Ávila, ruído" in DBMIG_TEXTOCLIENTE, its blanks
// before and after cut, while its notice said "Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE".)
TEST_P(CustomerDatabaseTrials28, ATextThatAReleaseReplacesIsKeptAsideWithItsBlanks) {
  const std::string own = "  Conceição d'Ávila, ruído  ";
  const PublishedTables factors({{TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001\tArsênio\n"}});
  keptAsideWhole({"21.5.0", "21.5.1", "FATORRISCO", "CODIGOFATORRISCO", "DESCRFATORRISCO", "01.01.001", "", "",
                  "--without-tables --tables " + factors.folder().string()},
                 own);
  keptAsideWhole({"21.8.2", "21.8.3", "MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL", "DESCRICAO", "18",
                  ", STATUSTRANSACAOESOCIAL", ", 12"},
                 own);
  const PublishedTables situations(
      {{TabelaPublicada::SituacaoGeradora, "code\tdescription\tapplication\n1\tTombo\t\n"}});
  keptAsideWhole({"21.9.0", "21.9.1", "CATSITGERADORADOENCA", "CODIGOSITUACAO", "DESCRICAO", "1", ", DATAINICIAL",
                  ", date '2014-01-01'", "--without-tables --tables " + situations.folder().string()},
                 own);
  keptAsideWhole({"21.12.0", "21.12.1", "CFGAUTOSNACIONAL", "CODIGOCONFIGAUTOSNACIONAL", "ETAPASEXECUCAO", "1",
                  ", DESCRICAOCFGAUTOSNACIONAL", ", 'Do escritório'"},
                 own);
}

// 21.10.0 writes the pay items' history anew, each item's line starting on 1900-01-01, where the customer's history
// holds no line before 2000. A column of the customer's on the history takes no NULL and has no default, which the
// lines written anew leave it; on PostgreSQL a stored column of the customer's is worked out through a function of its
// own that raises an error for a line before 1950. The release stops before its first change naming the column, or
// goes through with every item's line written.
TEST_P(CustomerDatabaseTrials28, AHistoryLineThatTheCustomersColumnRefusesStopsTheReleaseBeforeItsFirstChange) {
  historyLineStoppedOrWritten("CLI_OBS", {"alter table EVENTOHISTORICO add CLI_OBS varchar(20) default 'conferido' not "
                                          "null",
                                          onFirebird() ? "alter table EVENTOHISTORICO alter CLI_OBS drop default"
                                                       : "alter table EVENTOHISTORICO alter column CLI_OBS drop "
                                                         "default"});
  if (onFirebird()) return;
  historyLineStoppedOrWritten(
      "CLI_CONFERIDA",
      {"create function cli_conferida(d date) returns integer language plpgsql immutable as $$ begin if d < date "
       "'1950-01-01' then raise exception 'linha de % fora do histórico', d; end if; return 1; end $$",
       "alter table EVENTOHISTORICO add CLI_CONFERIDA integer generated always as (cli_conferida(DATAINICIAL)) "
       "stored"});
}

// The same, where the customer's check holds every line from 2000 on.
TEST_P(CustomerDatabaseTrials28, AHistoryLineThatTheCustomersCheckRefusesStopsTheReleaseFirst) {
  historyLineStoppedOrWritten("CLI_DESDE2000", {"alter table EVENTOHISTORICO add constraint CLI_DESDE2000 check "
                                                "(DATAINICIAL >= date '2000-01-01')"});
}

// The same, where on PostgreSQL the stored column is worked out from the start into a text too narrow for what a line
// before 1950 gives.
TEST_P(CustomerDatabaseTrials28, AHistoryLineThatTheCustomersNarrowColumnRefusesStopsTheReleaseFirst) {
  if (onFirebird()) return;
  historyLineStoppedOrWritten("CLI_EPOCA", {"alter table EVENTOHISTORICO add CLI_EPOCA varchar(2) generated always as "
                                            "(case when DATAINICIAL < date '1950-01-01' then 'antiga' else 'ok' end) "
                                            "stored"});
}

// The customer made an expense's day a text and checks that each is written as a day, by a pattern or by its length:
// a check that no day takes as it is written. 22.6.0 stops before its first change naming the check with what takes
// it away; once it is, the statements that make the column a day again run as printed, and the customer checks the
// day otherwise.
TEST_P(CustomerDatabaseTrials28, AnExpensesDayCheckedAsATextIsMadeADayAgainAsTheStopSays) {
  for (const auto& [name, condition] : {std::pair{"CLI_DIA_ESCRITO", "DATA similar to '[0-9]{4}-[0-9]{2}-[0-9]{2}'"},
                                        std::pair{"CLI_DIA_TAMANHO", "char_length(DATA) = 10"}}) {
    SCOPED_TRACE(name);
    madeADayAgainAsTheStopSays(
        {{name,
          Format("alter table FUNCPLANOSAUDEDESPESA add constraint %s check (DATA is null or %s)", name, condition),
          Format("alter table FUNCPLANOSAUDEDESPESA drop constraint %s", name),
          Format("alter table FUNCPLANOSAUDEDESPESA add constraint %s check (DATA is null or DATA >= date "
                 "'1900-01-01')",
                 name)}});
  }
}

// 22.7.0 writes the dismissal cause of reason 43, "Transf. Empresa Inapta", a copy of cause 99 under the code after
// the highest. A cause of the customer's, a copy of 99 too, already has that description in capitals, and the
// customer holds the causes' descriptions unique over their capitals. The release stops before its first change
// naming the key, or goes through with the cause written, or tells the key.
TEST_P(CustomerDatabaseTrials28, ADismissalCauseUnderTheCustomersKeyOverCapitalsIsNotLeftOutUntold) {
  startAt("22.6.1");
  const std::string copied =
      "CODIGOSAQUE, TIPOAFASTSEFIP, TIPOAFASTRAIS, TIPOAFASTCAGED, CAUSAAFASTHOMOLOGNET, SALDOSALARIO1, SALDOSALARIO2";
  execute(
      Format("insert into CAUSADEMISSAO (CODIGOCAUSA, DESCRCAUSA, %0:s) select 900, 'TRANSF. EMPRESA INAPTA', %0:s "
             "from CAUSADEMISSAO where CODIGOCAUSA = 99",
             copied));
  execute(onFirebird() ? "create unique index CLI_UNCAUSA on CAUSADEMISSAO computed by (upper(DESCRCAUSA))"
                       : "create unique index CLI_UNCAUSA on CAUSADEMISSAO (upper(DESCRCAUSA))");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.7.0 --without-tables"));
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("release 22.7.0 stopped before its first change")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UNCAUSA")) << ending(output);
    EXPECT_EQ(release(), "22.6.1");
    return;
  }
  if (query("select count(*) from CAUSADEMISSAO where CODIGOMOTIVODESLIG = 43") == "1") return;
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UNCAUSA")) << ending(output);
}

// 21.8.3 makes the eSocial messages the catalogue's, each code with the catalogue's status: 99, the one that the
// application gives a code that it does not know, for code 0 among others. The customer gave its messages other
// statuses and holds them off 99 by a check. The release stops before its first change naming the check, or goes
// through with the catalogue written.
TEST_P(CustomerDatabaseTrials28, ACatalogueStatusThatTheCustomersCheckRefusesStopsTheReleaseFirst) {
  startAt("21.8.2");
  execute(
      "update MENSAGEMSISTEMAESOCIAL set STATUSTRANSACAOESOCIAL = 12 where STATUSTRANSACAOESOCIAL = 99 or "
      "STATUSTRANSACAOESOCIAL is null");
  execute("alter table MENSAGEMSISTEMAESOCIAL add constraint CLI_SITUACAO check (STATUSTRANSACAOESOCIAL <> 99)");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.8.3 --without-tables"));
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("release 21.8.3 stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr("CLI_SITUACAO")) << ending(output);
    EXPECT_THAT(output, HasSubstr("CODIGOMSGSISTEMAESOCIAL = 0, STATUSTRANSACAOESOCIAL = 99")) << ending(output);
    EXPECT_EQ(release(), "21.8.2");
    return;
  }
  EXPECT_EQ(query("select count(*) from MENSAGEMSISTEMAESOCIAL where CODIGOMSGSISTEMAESOCIAL = 1801"), "1")
      << ending(output);
}

// 21.5.0 writes the ten pay items of the vacation advance under the first free codes below 5000, which the customer's
// items leave from 4990 up here, and low codes on the application's sample, where those rows of the customer's are.
// The customer holds its codes below 4990 by a check. The release stops before its first change naming the check and
// the codes that the items take here; with the check dropped, as the stop says, it goes through.
TEST_P(CustomerDatabaseTrials28, APayItemCodeThatTheCustomersCheckRefusesHereStopsTheReleaseFirst) {
  startAt("21.4.1");
  execute(payItemsUpTo(onFirebird(), 4989));
  execute("alter table EVENTO add constraint CLI_CODIGO check (CODIGOEVENTO < 4990)");
  const std::string output = stopsBeforeItsFirstChange("21.5.0", {"CLI_CODIGO", "CODIGOEVENTO = 4990"});
  EXPECT_THAT(output, HasSubstr("10 rows that this release writes into EVENTO")) << ending(output);
  execute("alter table EVENTO drop constraint CLI_CODIGO");
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  EXPECT_EQ(query("select count(*) from EVENTO where CODIGOEVENTO between 4990 and 4999 and DESCREVENTO not like "
                  "'Verba %'"),
            "10");
}

// 21.5.0's pay items find no free code below 5000, where the customer's items hold every one of them and 5000 too.
// The stop names the items to move and codes that no item holds; moved there, the release goes through with its ten
// items below 5000.
TEST_P(CustomerDatabaseTrials28, PayItemsMovedWhereTheFreeCodesStopSaysLeaveTheVacationAdvanceItsCodes) {
  startAt("21.4.1");
  execute(payItemsUpTo(onFirebird(), 5000));
  stopsBeforeItsFirstChange("21.5.0", {"CODIGOEVENTO 4990, 4991, 4992, 4993, 4994, 4995, 4996, 4997, 4998, 4999",
                                       "codes outside that condition that no row holds, such as those above 5000"});
  execute("update EVENTO set CODIGOEVENTO = CODIGOEVENTO + 1011 where CODIGOEVENTO between 4990 and 4999");
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  EXPECT_EQ(query("select count(*) from EVENTO where CODIGOEVENTO between 4990 and 4999 and DESCREVENTO not like "
                  "'Verba %'"),
            "10");
}

// 21.10.0 takes the eSocial event off third parties' service 9062, and 22.7.0 the user off the order of the pay
// items in the system's options: each writes NULL where the customer holds the column NOT NULL. The release stops
// before its first change naming the row and the statement that drops the NOT NULL; run as printed, the release goes
// through with NULL written.
TEST_P(CustomerDatabaseTrials28, ANullThatALaterReleaseWritesUnderTheCustomersNotNullStopsItAndItsStatementRuns) {
  struct Case {
    const char* from;
    const char* to;
    const char* filled;
    const char* column;
    const char* row;
    const char* read;
  };
  for (const Case& one :
       {Case{"21.9.1", "21.10.0", "update SERVICOTERC set CODIGOEVENTOESOCIAL = 9901 where CODIGOEVENTOESOCIAL is null",
             "SERVICOTERC.CODIGOEVENTOESOCIAL", "(CODIGOSERVICO = 9062)",
             "select count(*) from SERVICOTERC where CODIGOSERVICO = 9062 and CODIGOEVENTOESOCIAL is null"},
        Case{"22.6.1", "22.7.0", "update OPCAOSISTEMA set NOMEUSUARIOORDEMEVENTO = 'ADMIN'",
             "OPCAOSISTEMA.NOMEUSUARIOORDEMEVENTO", "(CODIGOOPCAOSISTEMA = 1)",
             "select count(*) from OPCAOSISTEMA where CODIGOOPCAOSISTEMA = 1 and NOMEUSUARIOORDEMEVENTO is null"}}) {
    SCOPED_TRACE(one.to);
    startAt(one.from);
    execute(one.filled);
    const std::string column = one.column;
    const std::string table = column.substr(0, column.find('.'));
    execute(
        Format(onFirebird() ? "alter table %s alter %s set not null" : "alter table %s alter column %s set not null",
               table, column.substr(column.find('.') + 1)));
    const std::string stop = stopsBeforeItsFirstChange(one.to, {one.column, one.row});
    const std::size_t from = stop.find("Drop the NOT NULL (");
    ASSERT_NE(from, std::string::npos) << ending(stop);
    const std::size_t to = stop.find(").", from);
    ASSERT_NE(to, std::string::npos) << ending(stop);
    EXPECT_NO_THROW(execute(stop.substr(from + 19, to - from - 19))) << ending(stop);
    const std::string through = succeeds("upgrade", Format("--to %s --without-tables", one.to));
    EXPECT_EQ(query(one.read), "1") << ending(through);
  }
}

class CustomerDatabaseTrials28Midway : public MadeMidwayFixture {};
ON_BOTH_SERVERS(CustomerDatabaseTrials28Midway);

// Another session, while 21.4.1 runs, gives the customer's pay items every code below 5000 but ten, or nine, or holds
// the descriptions unique with an item of its own already "Antecipação de Abono": 21.5.0, which writes ten pay items
// under free codes below 5000, stops before its first change saying so, as it does where they were there before the
// run.
TEST_P(CustomerDatabaseTrials28Midway, PayItemsOrAKeyMadeWhileTheReleaseBeforeRunsStopTheVacationAdvanceFirst) {
  {
    SCOPED_TRACE("nine codes free");
    madeMidwayStopsTheNext("21.4.0", "21.4.1", "21.5.0", {payItemsUpTo(onFirebird(), 4990)}, "only 9 are free there");
  }
  SCOPED_TRACE("a key over the descriptions");
  madeMidwayStopsTheNext("21.4.0", "21.4.1", "21.5.0",
                         {"insert into EVENTO (CODIGOEVENTO, DESCREVENTO) values (4990, 'Antecipação de Abono')",
                          "create unique index CLI_UNDESCREVENTO on EVENTO (DESCREVENTO)"},
                         "CLI_UNDESCREVENTO");
}

}  // namespace
}  // namespace tests
