// A customer's database met by a reader who did not build what it meets, where the customer wrote its own objects
// in ways of its own over what a release changes: columns worked out by the server into narrower types, keys to
// tables of a schema named with accents, readers of a day kept as a text that are no plain views, and routines run
// with backslash escapes that build the statements they run. Each release goes through with the rows as the customer
// holds them, or stops before its first change naming what stopped it; mended as the stop says, it goes through.

#include <sys/wait.h>

#include <csignal>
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

  /// At 22.5.1, where the customer made the expenses' day a text, described the column and let a role of its own
  /// change the column alone: the column made a day again as 22.6.0's stop says keeps its description and the right.
  void describedAndGrantedMadeADayAgain() {
    madeADayAgainAsTheStopSays(
        {{"CLI_DIGITADOR", "create role CLI_DIGITADOR", ""},
         {"CLI_DIGITADOR", "comment on column FUNCPLANOSAUDEDESPESA.DATA is 'Dia da despesa, conferido pelo RH'", ""},
         {"CLI_DIGITADOR", "grant update (DATA) on FUNCPLANOSAUDEDESPESA to CLI_DIGITADOR", ""}});
    EXPECT_EQ(onFirebird() ? query("select trim(rdb$description) from rdb$relation_fields where rdb$relation_name = "
                                   "'FUNCPLANOSAUDEDESPESA' and rdb$field_name = 'DATA'")
                           : query("select col_description('funcplanosaudedespesa'::regclass, (select attnum from "
                                   "pg_attribute where attrelid = 'funcplanosaudedespesa'::regclass and attname = "
                                   "'data'))"),
              "Dia da despesa, conferido pelo RH");
    EXPECT_EQ(onFirebird() ? query("select count(*) from rdb$user_privileges where rdb$user = 'CLI_DIGITADOR' and "
                                   "rdb$relation_name = 'FUNCPLANOSAUDEDESPESA' and rdb$field_name = 'DATA'")
                           : query("select count(*) from information_schema.column_privileges where grantee = "
                                   "'cli_digitador' and table_name = 'funcplanosaudedespesa' and column_name = 'data'"),
              "1");
  }

  /// At 21.4.1, where one of the customer's own pay items is already "Antecipação de Abono", the description of the
  /// fourth pay item of 21.5.0's vacation advance, and `made` makes `key`, the customer's rule over the descriptions:
  /// 21.5.0 stops before its first change naming it, or goes through with the ten items written.
  void payItemUnderTheCustomersRule(const char* key, const char* made) {
    startAt("21.4.1");
    execute("insert into EVENTO (CODIGOEVENTO, DESCREVENTO) values (4990, 'Antecipação de Abono')");
    execute(made);
    writtenOrStoppedByTheCustomersKey(
        "21.5.0", key,
        "select count(*) from EVENTO where CODIGOESTRUT in ('03.07.01.01', '03.07.01.02', '03.07.01.03', "
        "'03.07.02.01', '03.07.02.02', '03.08.01', '03.08.02', '03.08.03', '03.08.04', '03.08.05')",
        "10");
  }

  /// Upgrades from the release where the database is to `target`, where a unique key of the customer's, `key`, holds
  /// a value that a row of the release's has: the release stops before its first change naming the key, or goes
  /// through with the rows that `written` counts there, `rows` of them, or tells the key.
  void writtenOrStoppedByTheCustomersKey(const std::string& target, const std::string& key, const std::string& written,
                                         const std::string& rows) {
    const std::string before = release();
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", target)));
    if (exitCode != 0) {
      EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", target))) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr(key)) << ending(output);
      EXPECT_EQ(release(), before);
      return;
    }
    if (query(written) == rows) return;
    EXPECT_THAT(UpperCase(output), HasSubstr(key)) << "rows written: " << query(written) << "\n" << ending(output);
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

// On PostgreSQL the customer's rule that a payslip contract must be in its list of contracts is a constraint trigger
// checked at the end of the transaction, which raises an error for a contract that the list lacks: 21.6.2's copy of
// 5520 stops the release before its first change naming the trigger; with the trigger dropped it goes through.
TEST_P(CustomerDatabaseTrials27, AContractCopiedUnderADeferredConstraintTriggerStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no triggers deferred to the commit";
  contractCopiedStopsThenGoesThrough(
      {"create table CLI_CONTRATOS (NUMERO varchar(20) not null primary key)",
       "insert into CLI_CONTRATOS values ('4410')",
       "create function cli_holerite() returns trigger language plpgsql as $$ begin if new.NUMCONTRHOLERIT is not null "
       "and not exists (select 1 from CLI_CONTRATOS where NUMERO = new.NUMCONTRHOLERIT) then raise exception "
       "'contrato % fora da lista', new.NUMCONTRHOLERIT; end if; return null; end $$",
       "create constraint trigger cli_holerite after insert or update on ESTABAGENCIA deferrable initially deferred "
       "for each row execute function cli_holerite()"},
      {"cli_holerite"}, "drop trigger cli_holerite on ESTABAGENCIA");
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

// The same, where an index of the customer's reads the first characters of the day's text: Firebird drops no column
// that an index reads, and the stop's statements take the index away first and make it again after.
TEST_P(CustomerDatabaseTrials27, AnExpensesDayReadByAnIndexOverItsTextIsMadeADayAgainAsTheStopSays) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's are tried below";
  madeADayAgainAsTheStopSays({{"CLI_DESPESAS_ANO",
                               "create index CLI_DESPESAS_ANO on FUNCPLANOSAUDEDESPESA computed by (substring(DATA "
                               "from 1 for 4))",
                               "drop index CLI_DESPESAS_ANO"}});
}

// The same on PostgreSQL, where an index of the customer's reads the day's text by a pattern operator class, or in
// the C collation, as indices for searches by the beginning of a text are made: no day takes either. The stop names
// the index with its drop, and the customer makes it again over the day.
// (The stop once named neither, and its statement was refused as printed: "operator class "varchar_pattern_ops" does
// not accept data type date", "collations are not supported by type date".)
TEST_P(CustomerDatabaseTrials27, AnExpensesDayReadByATextIndexIsMadeADayAgainAsThePostgreSQLStopSays) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's are tried above";
  for (const Reader& index :
       {Reader{"cli_despesas_padrao",
               "create index cli_despesas_padrao on FUNCPLANOSAUDEDESPESA (DATA varchar_pattern_ops)",
               "drop index cli_despesas_padrao", "create index cli_despesas_padrao on FUNCPLANOSAUDEDESPESA (DATA)"},
        Reader{"cli_despesas_c", "create index cli_despesas_c on FUNCPLANOSAUDEDESPESA (DATA collate \"C\")",
               "drop index cli_despesas_c", "create index cli_despesas_c on FUNCPLANOSAUDEDESPESA (DATA)"}}) {
    SCOPED_TRACE(index.name);
    madeADayAgainAsTheStopSays({index});
    EXPECT_EQ(query(Format("select count(*) from pg_indexes where indexname = '%s'", index.name)), "1");
  }
}

// The same, where the customer gave the day's text a default that gives a day: today's day as a text on PostgreSQL, a
// day written out on Firebird. The stop's statements carry it, and the column made a day again gives that day.
// (The stop once named no default: on PostgreSQL its statement was refused as printed, "default for column "data"
// cannot be cast automatically to type date"; on Firebird its statements ran and the default was lost, untold.)
TEST_P(CustomerDatabaseTrials27, AnExpensesDayWithADefaultOfTheCustomersIsMadeADayAgainAsTheStopSays) {
  madeADayAgainAsTheStopSays(
      {{"default",
        onFirebird() ? "alter table FUNCPLANOSAUDEDESPESA alter DATA set default '2000-01-01'"
                     : "alter table FUNCPLANOSAUDEDESPESA alter column DATA set default to_char(current_date, "
                       "'YYYY-MM-DD')",
        ""}});
  const std::string given =
      onFirebird() ? query(
                         "select trim(substring(rdb$default_source from 8)) from rdb$relation_fields where "
                         "rdb$relation_name = 'FUNCPLANOSAUDEDESPESA' and rdb$field_name = 'DATA'")
                   : query(
                         "select column_default from information_schema.columns where table_name = "
                         "'funcplanosaudedespesa' and column_name = 'data'");
  ASSERT_NE(given, "NULL") << "the default is gone";
  EXPECT_EQ(query(Format(onFirebird() ? "select cast(cast(%s as date) as varchar(10)) from rdb$database"
                                      : "select cast(cast(%s as date) as varchar(10))",
                         given)),
            query(onFirebird() ? "select cast(date '2000-01-01' as varchar(10)) from rdb$database"
                               : "select cast(current_date as varchar(10))"))
      << given;
}

// The same, where the customer described the day's column and let a role of its own change the column alone: the
// column made a day again keeps its description and the role's right.
// (On Firebird the stop's statements, which make the column again, once lost both, untold.)
TEST_P(CustomerDatabaseTrials27, AnExpensesDayDescribedAndGrantedByTheCustomerKeepsBothMadeADayAgain) {
  describedAndGrantedMadeADayAgain();
}

// The same, where the customer indexed the day's text alone, holds each expense unique by its number and day, and
// checks the day: the column made a day again keeps the index, the key and the check.
TEST_P(CustomerDatabaseTrials27, AnExpensesDayIndexedKeyedAndCheckedByTheCustomerKeepsThemMadeADayAgain) {
  madeADayAgainAsTheStopSays(
      {{"CLI_DESPESAS_DIA", "create index CLI_DESPESAS_DIA on FUNCPLANOSAUDEDESPESA (DATA)",
        "drop index CLI_DESPESAS_DIA"},
       {"CLI_UNDESPESA", "alter table FUNCPLANOSAUDEDESPESA add constraint CLI_UNDESPESA unique (SEQ, DATA)",
        "alter table FUNCPLANOSAUDEDESPESA drop constraint CLI_UNDESPESA"},
       {"CLI_DESPESA_RECENTE",
        "alter table FUNCPLANOSAUDEDESPESA add constraint CLI_DESPESA_RECENTE check (DATA is null or DATA >= "
        "'1990-01-01')",
        "alter table FUNCPLANOSAUDEDESPESA drop constraint CLI_DESPESA_RECENTE"}});
  for (const char* name : {"CLI_DESPESAS_DIA", "CLI_UNDESPESA"}) {
    EXPECT_EQ(onFirebird() ? query(Format("select count(*) from rdb$indices i join rdb$index_segments s on "
                                          "s.rdb$index_name = i.rdb$index_name where i.rdb$index_name = '%s' and "
                                          "s.rdb$field_name = 'DATA'",
                                          name))
                           : query(Format("select count(*) from pg_indexes where indexname = lower('%s') and "
                                          "indexdef ilike '%%data%%'",
                                          name)),
              "1")
        << name;
  }
  EXPECT_EQ(onFirebird() ? query("select count(*) from rdb$relation_constraints where rdb$constraint_name = "
                                 "'CLI_DESPESA_RECENTE'")
                         : query("select count(*) from pg_constraint where conname = 'cli_despesa_recente'"),
            "1");
}

// The same on PostgreSQL, where a trigger of the customer's runs at updates of the day alone (`update of DATA`):
// PostgreSQL retypes no column that one names, and the stop names the trigger with its drop.
TEST_P(CustomerDatabaseTrials27, AnExpensesDayThatATriggerRunsAtIsMadeADayAgainAsThePostgreSQLStopSays) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird trigger runs at any update";
  madeADayAgainAsTheStopSays(
      {{"cli_nada", "create function cli_nada() returns trigger language plpgsql as $$ begin return new; end $$",
        "drop function cli_nada()"},
       {"cli_dia_mudado",
        "create trigger cli_dia_mudado before update of DATA on FUNCPLANOSAUDEDESPESA for each row execute function "
        "cli_nada()",
        "drop trigger cli_dia_mudado on FUNCPLANOSAUDEDESPESA"}});
}

// The same, where a table of the customer's own holds copies of expenses in a column of the expenses' row type.
// (The stop once named FUNCPLANOSAUDEDESPESA.DATA and not CLI_COPIAS, and its statement "alter table
// FUNCPLANOSAUDEDESPESA alter column DATA type date using cast(DATA as date)" was refused as printed: "cannot alter
// table "funcplanosaudedespesa" because column "cli_copias.despesa" uses its row type".)
TEST_P(CustomerDatabaseTrials27, AnExpensesDayOfARowTypeThatTheCustomerUsesIsMadeADayAgainAsTheStopSays) {
  if (onFirebird()) GTEST_SKIP() << "no Firebird column takes a table's type";
  madeADayAgainAsTheStopSays(
      {{"CLI_COPIAS", "create table CLI_COPIAS (N integer, DESPESA FUNCPLANOSAUDEDESPESA)", "drop table CLI_COPIAS"}});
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
// description. One of the customer's own items is already "Antecipação de Abono", the fourth's, and the customer holds
// the descriptions unique. The release stops before its first change naming the customer's key, or goes through with
// the ten items written, or tells the one that it did not write and why; it never leaves one out untold.
// (On both servers 21.5.0 once failed midway at "Inserindo eventos de antecipação de férias na tabela EVENTO...", its
// changes before the step kept: the items' codes are taken as the release runs, and their inserts were not tried.)
TEST_P(CustomerDatabaseTrials27, AVacationAdvancePayItemThatTheCustomersUniqueKeyRefusesIsNotLeftOutUntold) {
  payItemUnderTheCustomersRule("CLI_UNDESCREVENTO", "create unique index CLI_UNDESCREVENTO on EVENTO (DESCREVENTO)");
}

// The same, where the customer keeps that description for its own item by a check.
// (On both servers 21.5.0 once failed midway at "Inserindo eventos de antecipação de férias na tabela EVENTO...", its
// changes before the step kept: the rows written out under codes taken as the release runs were held to the
// customer's unique keys before the release, not to its checks.)
TEST_P(CustomerDatabaseTrials27, AVacationAdvancePayItemThatTheCustomersCheckRefusesIsNotLeftOutUntold) {
  payItemUnderTheCustomersRule("CLI_ABONO",
                               "alter table EVENTO add constraint CLI_ABONO check (CODIGOEVENTO = 4990 or DESCREVENTO "
                               "is null or DESCREVENTO <> 'Antecipação de Abono')");
}

// The same, where the customer holds the items' descriptions to a table of its own by a foreign key, which has none
// of the release's.
TEST_P(CustomerDatabaseTrials27, AVacationAdvancePayItemThatTheCustomersForeignKeyRefusesIsNotLeftOutUntold) {
  startAt("21.4.1");
  execute("create table CLI_DESCRICOES (D varchar(100) not null primary key)");
  execute("insert into CLI_DESCRICOES (D) select distinct DESCREVENTO from EVENTO where DESCREVENTO is not null");
  execute("alter table EVENTO add constraint CLI_DESCRITO foreign key (DESCREVENTO) references CLI_DESCRICOES (D)");
  writtenOrStoppedByTheCustomersKey(
      "21.5.0", "CLI_DESCRITO",
      "select count(*) from EVENTO where CODIGOESTRUT in ('03.07.01.01', '03.07.01.02', '03.07.01.03', "
      "'03.07.02.01', '03.07.02.02', '03.08.01', '03.08.02', '03.08.03', '03.08.04', '03.08.05')",
      "10");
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
    writtenOrStoppedByTheCustomersKey(
        "21.9.1", "CLI_UNMOTIVO", "select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 40",
        "1");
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
  writtenOrStoppedByTheCustomersKey("22.7.0", "CLI_UNCAUSA",
                                    "select count(*) from CAUSADEMISSAO where CODIGOMOTIVODESLIG = 43", "1");
}

// On PostgreSQL a table of the customer's own holds copies of the audits' product traits in a column of that table's
// row type, which 21.5.0 widens (DESCRICAOCARACTERISTICA): PostgreSQL retypes no column of a table whose row type a
// column uses. The release stops before its first change naming the customer's column, with every table as it was.
// (21.5.0 once failed, exit 1, at its first statement, "Alterando tamanho do campo DESCRICAOCARACTERISTICA na tabela
// AUDITORCARACPRODUTO...", with the server's words alone: "cannot alter table "auditorcaracproduto" because column
// "cli_copias.c" uses its row type"; where the retype comes after a release's first changes, midway.)
TEST_P(CustomerDatabaseTrials27, AColumnOfTheCustomersOfATableTypeThatAReleaseRetypesStopsItFirst) {
  if (onFirebird()) GTEST_SKIP() << "no Firebird column takes a table's type";
  startAt("21.4.1");
  execute("create table CLI_COPIAS (N integer, C AUDITORCARACPRODUTO)");
  const std::string stop = stopsBeforeItsFirstChange("21.5.0", {});
  EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_COPIAS.C")) << ending(stop);
}

// 21.9.1 gives the domestic employers' eSocial event 9932 its official description, and keeps the customer's aside
// whole. The customer's is written with a quote, a backslash, double quotes, accents and blanks after it: the text
// kept is the customer's to the last blank, on both servers.
TEST_P(CustomerDatabaseTrials27, ADescriptionThatAReleaseReplacesIsKeptAsideToItsLastCharacter) {
  startAt("21.9.0");
  const std::string own = "Conceição d'Ávila \\ \"FGTS\"  ";
  execute(
      Format("update ESOCIALEVENTODOMESTMEI set DESCRICAODOMESTMEI = '%s' where CODIGOEVENTOESOCIALDOMESTMEI = "
             "9932",
             "Conceição d''Ávila \\ \"FGTS\"  "));
  ASSERT_EQ(query("select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 9932"),
            own);
  const std::string output = succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(rows("select TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'ESOCIALEVENTODOMESTMEI' and COLUNA = "
                 "'DESCRICAODOMESTMEI' and CHAVE = '9932'"),
            std::vector<std::string>{own})
      << ending(output);
}

// 21.10.0 empties the pay items' history and writes it again, one line per item starting 1900-01-01. The customer
// keeps the lines from 1901 on by a check: over the day itself, or on Firebird over a computed column that counts the
// days from 1901. The release stops before its first change naming the check, with every table as it was.
// (Both once failed midway at "Criando novos registros na tabela EVENTOHISTORICO...": the copy into a table that the
// release changes before it was not tried.)
TEST_P(CustomerDatabaseTrials27, ACheckThatAHistoryWrittenAgainMeetsStopsTheReleaseFirst) {
  struct Case {
    const char* what;
    bool firebirdAlone;
    std::vector<std::string> made;
  };
  const std::vector<Case> cases{
      {"a check over the day",
       false,
       {"alter table EVENTOHISTORICO add constraint CLI_DEPOIS check (DATAINICIAL >= date '1901-01-01')"}},
      {"a check over a computed column",
       true,
       {"alter table EVENTOHISTORICO add CLI_DIAS computed by (DATAINICIAL - date '1901-01-01')",
        "alter table EVENTOHISTORICO add constraint CLI_DEPOIS check (CLI_DIAS >= 0)"}},
  };
  for (const Case& each : cases) {
    if (each.firebirdAlone && !onFirebird()) continue;
    SCOPED_TRACE(each.what);
    startAt("21.9.1");
    for (const std::string& statement : each.made) execute(statement);
    const std::string stop = stopsBeforeItsFirstChange("21.10.0", {});
    EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_DEPOIS")) << ending(stop);
  }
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

// On PostgreSQL another session makes, while 21.7.0 runs, a trigger of the customer's on the eSocial events whose code
// sets the session's path to a schema of its own, empty: 21.7.1 sets it off as it ends S-1801. Made before the run,
// the upgrade puts its path back after each statement and goes on; made while the run has read the customer's code
// for such settings, the same, or a stop before a release's first change naming the trigger. It never fails midway.
TEST_P(CustomerDatabaseTrials27Midway, APathSetByATriggerMadeWhileTheReleaseBeforeRunsIsPutBackOrStopsTheNext) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no search path";
  untilTheSessionComesInTime([&](bool& late) {
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    served.reset();
    at("21.6.2");
    bool done = false;
    std::string output;
    const int status = upgradeWatching("--to 21.8.0 --without-tables", [&](std::string_view line, pid_t runner) {
      output += line;
      if (done || !line.starts_with("21.7.0: ")) return;
      kill(runner, SIGSTOP);
      execute("create schema cli_vazio");
      execute(
          "create function cli_caminho() returns trigger language plpgsql as $$ begin perform "
          "set_config('search_path', 'cli_vazio', false); return null; end $$");
      execute("create trigger cli_caminho after update on ESOCIALEVENTO for each row execute function cli_caminho()");
      done = true;
      late = recorded("21.7.0");
      kill(runner, SIGCONT);
    });
    ASSERT_TRUE(done) << ending(output);
    ASSERT_TRUE(WIFEXITED(status));
    if (late) return;
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(release(), "21.8.0") << ending(output);
      return;
    }
    EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CAMINHO")) << ending(output);
  });
}

}  // namespace
}  // namespace tests
