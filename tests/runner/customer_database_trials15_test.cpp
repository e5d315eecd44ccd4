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
  /// The PostgreSQL trigger function cli_conta of `body` and its trigger after each update of ESOCIALEVENTO, after
  /// `first`.
  static std::vector<std::string> pgOnEachUpdate(const std::string& body, std::vector<std::string> first = {}) {
    first.push_back(Format(
        "create function cli_conta() returns trigger language plpgsql as $$ begin %s; return null; end $$", body));
    first.emplace_back(
        "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()");
    return first;
  }

  /// The application's tables but the customer's own (CLI_…), as their definitions and rows.
  std::vector<std::string> withoutTheCustomersTables() const {
    std::vector<std::string> kept;
    for (std::string& line : applicationsContents()) {
      if (UpperCase(line).find("CLI_") == std::string::npos) kept.push_back(std::move(line));
    }
    return kept;
  }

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
// Disabled: in both cases 21.7.1 goes through, exit 0, notices as a run without the trigger, and MOTIVO's rows 2 to 5
// (7 to 10, "Convenção Coletiva com Acordo Redução Temporária" and the three after it) are missing: they went into
// the session's table, which ended with it, untold.
TEST_P(CustomerDatabaseTrials15, DISABLED_ATemporaryTableThatComesUnderAnApplicationTablesNameIsNotLetThrough) {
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

// On PostgreSQL code of the customer's that 21.7.1 sets off and that sets nothing of its transaction or its session,
// keeping in a table of its own what it read: whether the transaction may write, or how it is isolated, read
// through the server's view of the settings or put into a statement that it makes; the command of each change of the
// schema, at its start, put into a statement made of a text written out. The release goes through with the rows of
// a run without it.
// Disabled: each stops 21.7.1 before its first change, exit 1, for nothing: the first "where cli_conta() sets how the
// transaction is isolated", the second "where cli_conta() makes the transaction read-only", asking that the trigger be
// dropped; the third names "the event trigger cli_ddl, whose code may set the session" and asks that it be switched
// off for the upgrade.
TEST_P(CustomerDatabaseTrials15, DISABLED_CodeThatSetsNothingOfTheTransactionOrTheSessionIsLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "the code is PostgreSQL's";
  at("21.7.0");
  const std::vector<std::string> log{"create table CLI_LOG (QUANDO timestamp default now(), COMO varchar(40))"};
  eachAsWithoutOrStopped(run(),
                         {
                             {"through the server's view of the settings", true, "cli_conta",
                              pgOnEachUpdate("insert into CLI_LOG (COMO) select setting from pg_settings where name = "
                                             "'transaction_isolation'",
                                             log)},
                             {"by a statement made of what it read", true, "cli_conta",
                              pgOnEachUpdate("execute format('insert into CLI_LOG (COMO) values (%L)', "
                                             "current_setting('transaction_read_only'))",
                                             log)},
                             {"an event trigger at the start of each change of the schema that keeps its command",
                              true,
                              "cli_ddl",
                              {"create table CLI_DDL (COMANDO varchar(60))",
                               "create function cli_ddl() returns event_trigger language plpgsql as $$ begin execute "
                               "format('insert into CLI_DDL values (%L)', tg_tag); end $$",
                               "create event trigger cli_ddl on ddl_command_start execute function cli_ddl()"}},
                         });
}

// On PostgreSQL what a domain of the customer's works out as 21.7.1 writes ESOCIALEVENTO: the default of the final
// day, which 21.7.1 leaves out of its inserts, or the check of the description, each through a routine that makes a
// temporary table under MOTIVO's name; or a column's default of the customer's that counts in ESOCIALCFG where 21.7.1
// gives each row its value (the description) and only updates the others. The release stops before its first change
// naming the routine, with every row as it was, or goes through with the rows of a run without it.
// Disabled: through the domain's default or its check 21.7.1 goes through, exit 0, with MOTIVO's rows 2 to 5 (7 to
// 10) missing, untold; the column's default that no insert runs stops it for nothing, exit 1: "what the server works
// out as they are written (cli_texto()) calls a routine of the customer's that writes the table of the application's
// (ESOCIALCFG)".
TEST_P(CustomerDatabaseTrials15, DISABLED_WhatADomainOrADefaultWorksOutIsStoppedWhereTheReleaseRunsItAndOnlyThere) {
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
                 {"a domain's default that makes a temporary table",
                  false,
                  "cli_padrao",
                  {"create function cli_padrao() returns integer language plpgsql as $$ begin create temp table if not "
                   "exists MOTIVO (like public.MOTIVO); return 0; end $$",
                   "create domain cli_data as date default (date '2099-12-31' + cli_padrao())",
                   "alter table ESOCIALEVENTO alter column DATAFINAL type cli_data"}},
                 {"a domain's check that makes a temporary table",
                  false,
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
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO whose code the server
// reads otherwise than a first look would: a text with an escaped quote and two dashes, after which the function makes
// a temporary table under MOTIVO's name on the same line; a comment within a comment, the making of such a table
// between their ends. The first stops the release before its first change naming the trigger, with every row as it
// was; the second makes nothing, and the release goes through with the rows of a run without it.
// Disabled: the first goes through, exit 0, with MOTIVO's rows 2 to 5 (7 to 10) missing, untold: the code is read
// as if the text ended at the escaped quote, and the rest of the line as a comment. The second stops 21.7.1 for
// nothing, exit 1, "where cli_conta() makes a temporary table MOTIVO": the comment is read as ending at the first
// close, where the server ends it at the one that closes the first open.
TEST_P(CustomerDatabaseTrials15, DISABLED_TheCustomersCodeIsReadAsTheServerReadsIt) {
  if (onFirebird()) GTEST_SKIP() << "the code is PostgreSQL's";
  at("21.7.0");
  eachAsWithoutOrStopped(
      run(), {
                 {"a text with an escaped quote and two dashes", false, "cli_conta",
                  pgOnEachUpdate("perform E'\\'--'; create temp table if not exists MOTIVO (like public.MOTIVO)")},
                 {"a comment within a comment", true, "cli_conta",
                  pgOnEachUpdate("/* antes: /* v1 */ create temp table if not exists MOTIVO (like public.MOTIVO); */ "
                                 "perform 1")},
             });
}

// A trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO that counts in ESOCIALCFG, or on
// PostgreSQL sets the session's path to a schema of its own that holds a MOTIVO, on the same line after a text that a
// first look reads otherwise than the server: one with an escaped quote (PostgreSQL), or of another quote (Firebird),
// and two dashes. The release stops before its first change naming the trigger, with every row as it was, or goes
// through with the rows of a run without it.
// Disabled: on Firebird the count goes through, exit 0, with ESOCIALCFG's FASEAMENTO 3 where a run without the trigger
// leaves 1, untold (on PostgreSQL the try before the release finds it). On PostgreSQL the path goes through, exit 0,
// untold: MOTIVO's four new rows are in cli.MOTIVO, public.MOTIVO keeps its one, and seven of the tables that 21.7.1
// makes or makes again (FUNCIONARIO, the CENTRALCONFIGIMPORTACAO ones, TABELAUNIPROFISSIONALNOVA,
// INTEGRACAOFINANCEIRATARVENI) are in cli, not in public. The code after the text is read as a comment, where it
// counts, or sets the path and is never put back.
TEST_P(CustomerDatabaseTrials15, DISABLED_CodeAfterATextOfItsOwnQuotingIsRead) {
  at("21.7.0");
  const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  eachAsWithoutOrStopped(
      run(),
      {
          {"a write of the application's table", false, onFirebird() ? "CLI_CONTA" : "cli_conta",
           onFirebird() ? std::vector<std::string>{"create trigger CLI_CONTA for ESOCIALEVENTO after update as declare "
                                                   "S varchar(10); begin S = q'{'}' || '--'; " +
                                                   count + "; end"}
                        : pgOnEachUpdate("perform E'\\'--'; " + count)},
          {"a setting of the session's path", false, "cli_conta",
           onFirebird()
               ? std::vector<std::string>{}
               : pgOnEachUpdate("perform E'\\'--'; perform set_config('search_path', 'cli, public', false)",
                                {"create schema cli", "create table cli.MOTIVO (like public.MOTIVO including all)"})},
      });
}

// On PostgreSQL an event trigger of the customer's that sets the session's path, at the start of each change of the
// schema of a kind that 21.7.1 makes none of (dropping a schema, making an extension): the server never runs it for
// the release, which goes through with the rows of a run without it.
// Disabled: 21.7.1 stops before its first change, exit 1, for nothing, saying that "at the start of each change the
// server runs the event trigger cli_caminho" and asking that it be switched off: the kinds of change that the trigger
// is made for are not read.
TEST_P(CustomerDatabaseTrials15, DISABLED_AnEventTriggerAtChangesThatTheReleaseMakesNoneOfIsLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "the code is PostgreSQL's";
  at("21.7.0");
  eachAsWithoutOrStopped(
      run(), {
                 {"at the start of a schema's drop",
                  true,
                  "cli_caminho",
                  {"create function cli_caminho() returns event_trigger language plpgsql as $$ begin perform "
                   "set_config('search_path', 'public', false); end $$",
                   "create event trigger cli_caminho on ddl_command_start when tag in ('DROP SCHEMA', 'CREATE "
                   "EXTENSION') execute function cli_caminho()"}},
             });
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO that hands the session
// to a role of the customer's, where the upgrade works as a superuser: by the standard's statement, or by one made as
// it runs. The release stops before its first change naming the trigger, with every row as it was, or goes through
// with the rows of a run without it.
// Disabled: by the standard's statement 21.7.1 fails midway, exit 1, after its first changes (ESOCIALDADOSS1299's and
// FILPROCAMBIENTEDISTINTO's TRANSDCTFWEB made, OPCAOSISTEMA's day moved), at "Alterando Natureza na Tabela
// ESOCIALEVENTO...": "permission denied for table esocialevento" at the upgrade's own sum of the table. The session's
// user is neither put back after the trigger nor asked before the release.
TEST_P(CustomerDatabaseTrials15, DISABLED_ASessionHandedToAnotherRoleIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird session keeps its user";
  at("21.7.0");
  role("cli_leitor");
  eachAsWithoutOrStopped(run(), {
                                    {"by the standard's statement", false, "cli_conta",
                                     pgOnEachUpdate("set session authorization cli_leitor")},
                                    {"by a statement made as it runs", false, "cli_conta",
                                     pgOnEachUpdate("execute 'set session authorization ' || 'cli_leitor'")},
                                });
}

// On PostgreSQL a database whose texts take backslash escapes, as the application's sessions read them, and a trigger
// of the customer's after each of 21.7.1's updates of ESOCIALEVENTO that keeps a line in a table of its own, written
// with an escaped quote. The trigger runs as the application's sessions run it, and the release goes through with the
// rows of a run without it, or stops before its first change naming it.
// Disabled: 21.7.1 stops before its first change, exit 1, for nothing, saying that the trigger "would refuse a row
// that this release writes to ESOCIALEVENTO: (CODIGOEVENTOESOCIAL = 1619) (syntax error at or near "alterado")" and
// asking that it be dropped: the upgrade's sessions read texts without escapes whatever the database says, so the
// trigger's code, which the application's sessions run, does not compile there.
TEST_P(CustomerDatabaseTrials15, DISABLED_TheCustomersCodeRunsUnderTheDatabasesReadingOfTexts) {
  if (onFirebird()) GTEST_SKIP() << "the code is PostgreSQL's";
  at("21.7.0");
  eachAsWithoutOrStopped(
      run(), {
                 {"a line written with an escaped quote",
                  true,
                  "cli_conta",
                  {"create table CLI_LOG (LINHA varchar(60))",
                   "do $d$ begin set local standard_conforming_strings = off; execute $f$create function cli_conta() "
                   "returns trigger language plpgsql as $$ begin insert into CLI_LOG values ('evento \\'alterado\\''); "
                   "return null; end $$$f$; end $d$",
                   "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
                  {"alter database \"%s\" set standard_conforming_strings = off"}},
             });
}

}  // namespace
}  // namespace tests
