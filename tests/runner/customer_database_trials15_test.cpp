// A customer's database met by a reader who did not build what it meets: code of the customer's that 21.7.1 sets off
// as it updates ESOCIALEVENTO and inserts into MOTIVO, written in ways of its own: a temporary table that comes under
// an application table's name by a road other than its own creation, and code that only reads how the transaction is
// isolated or whether it may write. Each ends with every row of the application's tables as a run without the code
// leaves them, or as they were before a stop that names what stopped it.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class CustomerDatabaseTrials15 : public CustomersTriggersFixture {
 protected:
  /// 21.7.1 from 21.7.0, its rows compared without the customer's own tables.
  ObjectsRun run() const {
    return {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }};
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials15);

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO whose function brings a
// temporary table under the name of MOTIVO, which 21.7.1 inserts into, by a road other than making it so named:
// made under a name of its own and renamed, named by the standard's escapes of a quoted name, or made by a statement
// that the function reads from a table of the customer's. The release stops before its first change naming the
// trigger, with every row as it was, or goes through with the rows of a run without it.
// (In both cases 21.7.1 once went through, exit 0, notices as a run without the trigger, and MOTIVO's rows 2 to 5
// (7 to 10, "Convenção Coletiva com Acordo Redução Temporária" and the three after it) were missing: they went into
// the session's table, which ended with it, untold.)
TEST_P(CustomerDatabaseTrials15, ATemporaryTableThatComesUnderAnApplicationTablesNameIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's temporary tables are made once, under names of their own";
  at("21.7.0");
  eachAsWithoutOrStopped(
      run(), {
                 {"made under a name of its own and renamed", false, "cli_conta",
                  pgOnEachUpdate("if to_regclass('pg_temp.motivo') is null then create temp table cli_tmp (like "
                                 "public.MOTIVO); alter table cli_tmp rename to motivo; end if")},
                 {"named by the standard's escapes", false, "cli_conta",
                  pgOnEachUpdate("create temp table if not exists U&\"mot\\0069vo\" (like public.MOTIVO)")},
             });
}

// On PostgreSQL what a domain of the customer's works out as 21.7.1 writes ESOCIALEVENTO: the default of the final
// day, which 21.7.1 leaves out of its inserts, or the check of the description, each through a routine that makes a
// temporary table under MOTIVO's name where none stands yet and leaves it alone; or a column's default of the
// customer's that counts in ESOCIALCFG where 21.7.1 gives each row its value (the description) and only updates the
// others. The upgrade's session looks in its temporary relations last, so each goes through: the domain's default
// gives the new rows their final day as the domain's constant default of the same day does, told as it is; MOTIVO
// keeps its rows.
// (Through the domain's default or its check 21.7.1 once went through, exit 0, with MOTIVO's rows 2 to 5 (7 to 10)
// missing, untold; later each stopped for nothing; the column's default that no insert runs stopped it for nothing,
// exit 1: "what the server works out as they are written (cli_texto()) calls a routine of the customer's that writes
// the table of the application's (ESOCIALCFG)".)
TEST_P(CustomerDatabaseTrials15, WhatADomainOrADefaultWorksOutIsStoppedWhereTheReleaseRunsItAndOnlyThere) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird default is a constant, and calls no routine";
  at("21.7.0");
  ObjectsRun given = run();
  given.rows = [this] {
    std::vector<std::string> read;
    for (const char* sql : {"select * from ESOCIALEVENTO order by CODIGOEVENTOESOCIAL",
                            "select * from MOTIVO order by CODIGOMOTIVO", "select * from ESOCIALCFG"}) {
      for (std::string& row : rows(sql)) read.push_back(std::move(row));
    }
    return read;
  };
  eachAsWithoutOrStopped(
      given, {
                 {"a domain's check that makes a temporary table",
                  true,
                  "cli_confere",
                  {"create function cli_confere(x varchar) returns boolean language plpgsql as $$ begin create temp "
                   "table if not exists MOTIVO (like public.MOTIVO); return true; end $$",
                   "create domain cli_descricao as varchar(200) check (cli_confere(value))",
                   "alter table ESOCIALEVENTO alter column DESCRICAO type cli_descricao"}},
                 {"a column's default where each row is given its value",
                  true,
                  "cli_texto",
                  {"create function cli_texto() returns varchar language plpgsql as $$ begin update ESOCIALCFG set "
                   "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return 'x'; end $$",
                   "alter table ESOCIALEVENTO alter column DESCRICAO set default cli_texto()"}},
             });
  // The rows compared are those of the domain's constant default.
  execute("create domain cli_data as date default date '2099-12-31'");
  execute("alter table ESOCIALEVENTO alter column DATAFINAL type cli_data");
  eachAsWithoutOrStopped(
      given, {
                 {"a domain's default that makes a temporary table",
                  true,
                  "cli_padrao",
                  {"create function cli_padrao() returns integer language plpgsql as $$ begin create temp table if not "
                   "exists MOTIVO (like public.MOTIVO); return 0; end $$",
                   "alter domain cli_data set default (date '2099-12-31' + cli_padrao())"}},
             });
}

// On PostgreSQL a database whose texts take backslash escapes, as the application's sessions read them, and a trigger
// of the customer's after each of 21.7.1's updates of ESOCIALEVENTO that keeps a line in a table of its own, written
// with an escaped quote. The upgrade's sessions read texts as standard, as the releases' statements are written, where
// the trigger's code reads otherwise: the release stops before its first change, naming the routine and the setting,
// with every row as it was. Given the database's reading of its own, as the stop says, the routine runs as the
// application's sessions run it, and the release goes through with the rows of a run without it.
// (21.7.1 once stopped for nothing, saying that the trigger "would refuse a row that this release writes to
// ESOCIALEVENTO" (syntax error at or near "alterado"), and asked that it be dropped.)
TEST_P(CustomerDatabaseTrials15, TheCustomersCodeRunsUnderTheDatabasesReadingOfTexts) {
  if (onFirebird()) GTEST_SKIP() << "the code is PostgreSQL's";
  at("21.7.0");
  const ObjectsRun given = run();
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.1 --without-tables");
    calm = given.rows();
  });
  asSuperuser(Format("alter database \"%s\" set standard_conforming_strings = off", database->params().database),
              "postgres");
  execute("create table CLI_LOG (LINHA varchar(60))");
  execute(
      "do $d$ begin set local standard_conforming_strings = off; execute $f$create function cli_conta() returns "
      "trigger language plpgsql as $$ begin insert into CLI_LOG values ('evento \\'alterado\\''); return null; end "
      "$$$f$; end $d$");
  execute("create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()");
  const std::string said =
      stopsBeforeItsFirstChange("21.7.1", {"cli_conta()", "standard_conforming_strings = off, set for the database",
                                           "alter function cli_conta() set standard_conforming_strings = off"});
  EXPECT_THAT(said, testing::Not(testing::HasSubstr("would refuse"))) << ending(said);
  execute("alter function cli_conta() set standard_conforming_strings = off");
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(release(), "21.7.1");
  EXPECT_EQ(difference(calm, given.rows()), "");
  EXPECT_EQ(query("select min(LINHA) || '/' || max(LINHA) from CLI_LOG"), "evento 'alterado'/evento 'alterado'");
}

// On Firebird a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO with a comment that holds
// an opening of another, and a text after it that holds a close. Firebird ends the comment at its first close: a count
// in ESOCIALCFG after it is code, which stops the release before its first change naming the trigger, and a close in
// the text of a line kept in the customer's table is only a text, which lets the release through with the rows of a
// run without the trigger.
// (Read as PostgreSQL nests comments, the first went through, exit 0, with FASEAMENTO counted at each update, untold;
// the second stopped for nothing, naming the count in the text as an update of ESOCIALCFG.)
TEST_P(CustomerDatabaseTrials15, AFirebirdCommentEndsAtItsFirstClose) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL nests a comment in another";
  at("21.7.0");
  const auto trigger = [](const std::string& body) {
    return std::vector<std::string>{
        "create table CLI_LOG (LINHA varchar(60))",
        "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin /* kept apart /* once */ " + body + "; end"};
  };
  eachAsWithoutOrStopped(
      run(),
      {
          {"a count after the comment", false, "CLI_CONTA",
           trigger(
               "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; insert into CLI_LOG values ('*/')")},
          {"a close in a text", true, "CLI_CONTA",
           trigger("insert into CLI_LOG values ('*/ update ESOCIALCFG set FASEAMENTO = 1')")},
      });
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO runs a select that
// format() makes of a written text whose places are values alone: it is read as the statement that it makes. One that
// counts a log of the customer's lets the release through with the rows of a run without it; one that calls a routine
// of the customer's that counts in ESOCIALCFG stops the release before its first change naming the trigger.
// (Both once stopped 21.7.1 for nothing, the select left as a text that could not be read, "whose code writes to the
// table".)
TEST_P(CustomerDatabaseTrials15, AFormattedSelectOfValuesAloneIsReadForWhatItDoes) {
  if (onFirebird()) GTEST_SKIP() << "format() is PostgreSQL's";
  at("21.7.0");
  std::vector<std::string> counting{
      "create function cli_registra(x varchar) returns integer language plpgsql as $$ begin update ESOCIALCFG set "
      "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return 1; end $$"};
  eachAsWithoutOrStopped(
      run(), {
                 {"a count of a log's rows", true, "cli_conta",
                  pgOnEachUpdate("execute format('select count(*) from CLI_LOG where LINHA = %L', 'a')",
                                 {"create table CLI_LOG (LINHA varchar(60))"})},
                 {"a routine that counts in the configuration", false, "cli_conta",
                  pgOnEachUpdate("execute format('select cli_registra(''x'') where %L is null', 'a')", counting)},
             });
}

}  // namespace
}  // namespace tests
