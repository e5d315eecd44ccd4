// A customer's database met by a reader who did not build what it meets: the customer's code that writes the
// application's tables by roads of its own, that sets the session's path or settings, that sits on the upgrade's own
// tables, or that writes through a link to a schema of its own; a report of the application's held open as a release
// makes a view again over a group's tables; a Firebird file that another engine holds under settings that share it.
// Each ends with every row of the application's tables as a run without them leaves them, or as they were before a
// stop that names what stopped it.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/native_files.h"
#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials13 : public CustomersTriggersFixture {
 protected:
  /// The customer's objects, made by statements for each server (an empty list: none there), and the name that a
  /// stop, or a notice of what they changed, must give.
  struct Case {
    const char* name;
    std::string named;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
    bool goesThrough = false;             ///< What the customer's code writes is its own: no stop is due.
    std::vector<std::string> pgTakenOut;  ///< Run on PostgreSQL after a run that went through.
  };

  /// Upgrades a copy of the database at `from` to `to` with each case's objects made first: the run goes through with
  /// the rows of a run without them, or through with what they changed told by the object's name, or stops before
  /// its first change naming the object, every row as it was.
  void eachAsWithoutOrNamed(const std::vector<Case>& cases, const std::string& from, const std::string& to) {
    at(from);
    const std::string options = "--to " + to + " --without-tables";
    std::vector<std::string> without;
    onACopy([&] {
      succeeds("upgrade", options);
      without = withoutTheCustomersTables();
    });
    for (const Case& each : cases) {
      const auto& statements = onFirebird() ? each.firebird : each.postgresql;
      if (statements.empty()) continue;
      SCOPED_TRACE(each.name);
      onACopy([&] {
        for (const std::string& sql : statements) execute(linked(sql));
        const auto before = withoutTheCustomersTables();
        const auto [exitCode, output] = runShell(commandLine("upgrade", options));
        RecordProperty(each.name, ending(output));
        if (!onFirebird() && exitCode == 0) {
          for (const std::string& sql : each.pgTakenOut) execute(linked(sql));
        }
        if (each.goesThrough) {
          EXPECT_EQ(exitCode, 0) << ending(output);
        }
        if (exitCode == 0) {
          EXPECT_EQ(release(), to) << ending(output);
          const std::string changed = difference(without, withoutTheCustomersTables());
          if (!changed.empty()) {
            EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(each.named))) << changed;
          }
          return;
        }
        EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
        EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(each.named))) << ending(output);
        EXPECT_EQ(release(), from) << ending(output);
        EXPECT_EQ(difference(before, withoutTheCustomersTables()), "");
      });
    }
  }

  static constexpr const char* count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";

  /// The PostgreSQL trigger function cli_conta of `body` and its trigger after each update of ESOCIALEVENTO, which
  /// 21.7.1 updates.
  static std::vector<std::string> pgAfterEachUpdate(const std::string& body) {
    return {Format("create function cli_conta() returns trigger language plpgsql as $$ begin %s; return null; end $$",
                   body),
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"};
  }

  /// A schema cli of the customer's with its own tables under the names of two that 21.7.1 writes, MOTIVO and
  /// ESOCIALCFG, and then `more`.
  static std::vector<std::string> pgOwnSchema(const std::vector<std::string>& more) {
    std::vector<std::string> made{"create schema cli", "create table cli.MOTIVO (like public.MOTIVO including all)",
                                  "create table cli.ESOCIALCFG (like public.ESOCIALCFG including all)",
                                  "insert into cli.ESOCIALCFG select * from public.ESOCIALCFG"};
    made.insert(made.end(), more.begin(), more.end());
    return made;
  }

  /// The statements of `first` and then those of `then`.
  static std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
  }

  /// The customer's type cli_numerado and its cast from a text, whose routine counts in ESOCIALCFG by a statement that
  /// it makes as it runs; then `more`.
  static std::vector<std::string> withACast(const std::vector<std::string>& more) {
    std::vector<std::string> made{
        "create type cli_numerado as (n integer)",
        Format("create function cli_numero(x varchar) returns cli_numerado language plpgsql as $f$ begin execute '%s'; "
               "return row(length(x)); end $f$",
               count),
        "create cast (varchar as cli_numerado) with function cli_numero(varchar)"};
    made.insert(made.end(), more.begin(), more.end());
    return made;
  }

  /// The schema cli, and the trigger cli_conta after each update of ESOCIALEVENTO that sends `statement` through a
  /// link of the database to itself.
  static std::vector<std::string> pgThroughALink(const std::string& statement) {
    std::vector<std::string> made{"create extension if not exists dblink"};
    for (std::string& each : pgAfterEachUpdate(Format("perform dblink_exec('{LINK}', '%s')", statement)))
      made.push_back(std::move(each));
    return pgOwnSchema(made);
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials13);

// The customer's code writes ESOCIALCFG by a road of its own as 21.7.1 updates ESOCIALEVENTO and inserts into MOTIVO:
// on Firebird a trigger at each connection through a function, or at each commit through a package's procedure, or a
// check through a selectable procedure; a domain's check, or a check that runs a statement made as it runs, through a
// routine; on PostgreSQL a trigger that refreshes a materialized view by a statement made in a routine, whose query
// writes through a link; a trigger's condition, or a check, through a routine that writes a table whose own trigger
// writes ESOCIALCFG; an operator in a check whose routine writes through a view with a trigger of its own; a cast of
// the customer's whose routine runs a statement it makes, in a default or a trigger's condition. The release stops
// before its first change naming the object, or goes through with what it wrote told by name.
TEST_P(CustomerDatabaseTrials13, ACustomersRoadToTheApplicationsTablesIsStoppedOrTold) {
  eachAsWithoutOrNamed(
      {
          {"at each connection, through a function",
           "CLI_LIGA",
           {},
           {std::string("create function CLI_CONTA_F returns integer as begin ") + count + "; return 1; end",
            "create trigger CLI_LIGA on connect as declare X integer; begin X = CLI_CONTA_F(); end"}},
          {"at each commit, through a package's procedure",
           "CLI_FIM_PACOTE",
           {},
           {"create package CLI_PACOTE as begin procedure CONTA; end",
            std::string("create package body CLI_PACOTE as begin procedure CONTA as begin ") + count + "; end end",
            "create trigger CLI_FIM_PACOTE on transaction commit as begin execute procedure CLI_PACOTE.CONTA; end"}},
          {"a domain's check through a routine",
           "cli_confere",
           {std::string("create function cli_confere(x varchar) returns boolean language plpgsql as $f$ begin ") +
                count + "; return true; end $f$",
            "create domain cli_descricao as varchar(100) check (cli_confere(value))",
            "alter table MOTIVO alter column DESCRMOTIVO type cli_descricao"},
           {std::string("create function CLI_CONFERE (X varchar(100)) returns boolean as begin ") + count +
                "; return true; end",
            "create domain CLI_DESCRICAO as varchar(100) check (CLI_CONFERE(value))",
            "alter table MOTIVO alter DESCRMOTIVO type CLI_DESCRICAO"}},
          {"a check that runs a statement made as it runs",
           "cli_confere2",
           {"create function cli_confere2(x varchar) returns boolean language plpgsql as $f$ begin execute "
            "format('update %I set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1', 'esocialcfg'); return true; end $f$",
            "alter table ESOCIALEVENTO add constraint CLI_CHECA check (cli_confere2(DESCRICAO)) not valid"},
           {"create function CLI_CONFERE2 (X varchar(200)) returns boolean as begin execute statement 'update "
            "ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'; return true; end",
            "alter table ESOCIALEVENTO add constraint CLI_CHECA check (CLI_CONFERE2(DESCRICAO))"}},
          {"a trigger that refreshes a view through a routine, whose query writes through a link",
           "cli_gatilho",
           joined(
               {"create extension if not exists dblink",
                "create function cli_via() returns integer language plpgsql as $f$ begin perform dblink_exec('{LINK}', "
                "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); return 1; end $f$",
                "create materialized view cli_mv as select cli_via() as n"},
               {"create function cli_renova() returns void language plpgsql as $f$ begin execute 'refresh materialized "
                "view ' || 'cli_mv'; end $f$",
                "create function cli_gatilho() returns trigger language plpgsql as $f$ begin perform cli_renova(); "
                "return null; end $f$",
                "create trigger cli_gatilho after update on ESOCIALEVENTO for each statement execute function "
                "cli_gatilho()"}),
           {}},
          {"a condition through a routine that writes a table whose trigger writes the application's",
           "cli_confere",
           joined({"create table CLI_LOG (N integer)",
                   "create function cli_log() returns trigger language plpgsql as $f$ begin update ESOCIALCFG set "
                   "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return null; end $f$",
                   "create trigger cli_log after insert on CLI_LOG for each row execute function cli_log()"},
                  {"create function cli_confere(x varchar) returns boolean language plpgsql as $f$ begin insert into "
                   "CLI_LOG values (1); return false; end $f$",
                   "create function cli_nada() returns trigger language plpgsql as $f$ begin return null; end $f$",
                   "create trigger cli_quando after insert on MOTIVO for each row when (cli_confere(new.DESCRMOTIVO)) "
                   "execute function cli_nada()"}),
           {"create table CLI_LOG (N integer)",
            "create trigger CLI_LOG for CLI_LOG after insert as begin update ESOCIALCFG set FASEAMENTO = "
            "coalesce(FASEAMENTO, 0) + 1; end",
            "create function CLI_CONFERE (X varchar(100)) returns boolean as begin insert into CLI_LOG values (1); "
            "return false; end",
            "alter table MOTIVO add constraint CLI_QUANDO check (CLI_CONFERE(DESCRMOTIVO))"}},
          {"an operator in a check through a view with its own trigger",
           "cli_confere_op",
           joined({"create view CLI_VISAO as select CODIGOEMPRESA, FASEAMENTO from ESOCIALCFG",
                   "create function cli_visao() returns trigger language plpgsql as $f$ begin update ESOCIALCFG set "
                   "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return new; end $f$",
                   "create trigger cli_visao instead of update on CLI_VISAO for each row execute function cli_visao()"},
                  {"create function cli_confere_op(a varchar, b integer) returns boolean language plpgsql as $f$ begin "
                   "update CLI_VISAO set FASEAMENTO = 0; return true; end $f$",
                   "create operator ##> (leftarg = varchar, rightarg = integer, function = cli_confere_op)",
                   "alter table MOTIVO add constraint CLI_CHECA check (DESCRMOTIVO::varchar ##> 0) not valid"}),
           {}},
          {"a check through a selectable procedure",
           "CLI_SEL",
           {},
           {Format("create procedure CLI_SEL (X varchar(200)) returns (R integer) as begin %s; R = 1; suspend; end",
                   count),
            "alter table MOTIVO add constraint CLI_CHECA check ((select R from CLI_SEL(DESCRMOTIVO)) = 1)"}},
          {"a cast in a default",
           "cli_numero",
           withACast({"alter table MOTIVO add CLI_N integer default "
                      "((('1'::varchar)::cli_numerado)).n"}),
           {},
           false,
           {"alter table MOTIVO drop CLI_N"}},
          {"a cast in a trigger's condition", "cli_numero",
           withACast({"create function cli_nada() returns trigger language plpgsql as $f$ begin return null; end $f$",
                      "create trigger cli_quando after insert on MOTIVO for each row when "
                      "(((new.DESCRMOTIVO::varchar)::cli_numerado).n < 0) execute function cli_nada()"})},
      },
      "21.7.0", "21.7.1");
}

// On PostgreSQL the customer sets the path to a schema of their own that holds tables under the names of MOTIVO and
// ESOCIALCFG, which 21.7.1 writes, or another setting, as the database's or the role's own (or has a schema of the
// role's name, which the server's own path puts first; or time limits of a millisecond), by `set schema` or for
// its transaction in a trigger after the release's updates, in a begin-atomic routine that a default of MOTIVO calls,
// or in an event trigger after the release's changes of the schema; or a trigger sets the session's transactions
// read only. 21.7.1 goes through with the rows of a run without any of it, or stops naming the object.
TEST_P(CustomerDatabaseTrials13, APathOrASettingThatTheCustomerSetsIsPutBack) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has neither paths nor settings that code sets for the session";
  eachAsWithoutOrNamed(
      {
          {"the database's own path", "search_path",
           pgOwnSchema({"alter database {DB} set search_path = cli, public"})},
          // A role is the server's: its path is taken back for the tests after this one.
          {"the role's own path",
           "search_path",
           pgOwnSchema({"alter role {USER} set search_path = cli, public"}),
           {},
           false,
           {"alter role {USER} reset search_path"}},
          {"a schema of the role's name, first on the server's own path",
           "{USER}",
           {"create schema \"{USER}\"", "create table \"{USER}\".motivo (like public.MOTIVO including all)",
            "create table \"{USER}\".esocialcfg (like public.ESOCIALCFG including all)",
            "insert into \"{USER}\".esocialcfg select * from public.ESOCIALCFG"}},
          {"the database's time limits of a statement and of an idle transaction",
           "timeout",
           {"alter database {DB} set statement_timeout = '1ms'",
            "alter database {DB} set idle_in_transaction_session_timeout = '1ms'"}},
          {"set schema in a trigger", "cli_conta", pgOwnSchema(pgAfterEachUpdate("set schema 'cli'"))},
          {"the path for the trigger's transaction", "cli_conta",
           pgOwnSchema(pgAfterEachUpdate("perform set_config('search_path', 'cli, public', true)"))},
          {"transactions read only", "cli_conta",
           pgAfterEachUpdate("set session characteristics as transaction read only")},
          {"a default through a begin-atomic routine",
           "cli_marca",
           pgOwnSchema({"create function cli_marca() returns integer language sql begin atomic select "
                        "length(set_config('search_path', 'cli, public', false)); end",
                        "alter table public.MOTIVO add CLI_MARCA integer default cli_marca()"}),
           {},
           false,
           {"alter table public.MOTIVO drop CLI_MARCA"}},
          {"an event trigger after the release's changes of the schema sets the path", "cli_caminho",
           pgOwnSchema({"create function cli_caminho() returns event_trigger language plpgsql as $f$ begin perform "
                        "set_config('search_path', 'cli, public', false); end $f$",
                        "create event trigger cli_caminho on ddl_command_end execute function cli_caminho()"})},
          {"an event trigger after the release's changes of the schema",
           "cli_datas",
           {"create function cli_datas() returns event_trigger language plpgsql as $f$ begin perform "
            "set_config('DateStyle', 'SQL, DMY', false); end $f$",
            "create event trigger cli_datas on ddl_command_end execute function cli_datas()"}},
      },
      "21.7.0", "21.7.1");
}

// On PostgreSQL a trigger of the customer's after 21.7.1's updates writes through a link its own ESOCIALCFG, in a
// schema of its own: the link's statement sets its path first, by `set` (in capitals too, or `set local` in its own
// transaction) or by set_config, or names the schema and table, in quotes or behind a line's comment. The release goes
// through with the application's rows as a run without it leaves them.
TEST_P(CustomerDatabaseTrials13, ALinkThatWritesTheCustomersOwnTableIsLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  const std::string counted = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  eachAsWithoutOrNamed(
      {
          {"set search_path", "cli_conta", pgThroughALink("set search_path to cli; " + counted), {}, true},
          {"set_config",
           "cli_conta",
           pgThroughALink("select set_config(''search_path'', ''\"cli\"'', false); " + counted),
           {},
           true},
          {"the schema in quotes",
           "cli_conta",
           pgThroughALink("update \"cli\".\"esocialcfg\" set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1"),
           {},
           true},
          {"set in capitals, with =", "cli_conta", pgThroughALink("SET SEARCH_PATH = cli; " + counted), {}, true},
          {"set local in the link's own transaction",
           "cli_conta",
           pgThroughALink("begin; set local search_path to cli; " + counted + "; commit"),
           {},
           true},
          {"the schema behind a line's comment",
           "cli_conta",
           pgThroughALink("update -- do cliente\n cli.esocialcfg set FASEAMENTO = 0"),
           {},
           true},
      },
      "21.7.0", "21.7.1");
}

// On PostgreSQL a trigger of the customer's after 21.7.1's updates of ESOCIALEVENTO makes a temporary table of the
// name of MOTIVO, which 21.7.1 inserts into, where none stands yet, and leaves it alone: with the old words global or
// local, over lines and tabs, in capitals, or by a statement that it joins as it runs. The upgrade's session looks in
// its temporary relations last, so the release goes through with MOTIVO's rows in the application's table, as a run
// without the trigger leaves them; or, for the statement joined as it runs, which cannot be read before it runs,
// stops before its first change naming the trigger.
// (Each once stopped before its first change for nothing, naming the trigger and its temporary table.)
TEST_P(CustomerDatabaseTrials13, ATemporaryTableSpeltOtherwiseLeavesTheReleasesTablesAlone) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's temporary tables are made once, under names of their own";
  eachAsWithoutOrNamed(
      {
          {"global",
           "cli_conta",
           pgAfterEachUpdate("create global temporary table if not exists motivo (like public.MOTIVO)"),
           {},
           true},
          {"local",
           "cli_conta",
           pgAfterEachUpdate("create local temp table if not exists MOTIVO (like public.MOTIVO)"),
           {},
           true},
          {"over lines and tabs",
           "cli_conta",
           pgAfterEachUpdate("create\n\ttemporary\n\ttable if not exists MOTIVO (like public.MOTIVO)"),
           {},
           true},
          {"in capitals",
           "cli_conta",
           pgAfterEachUpdate("CREATE TEMP TABLE IF NOT EXISTS Motivo (LIKE public.MOTIVO)"),
           {},
           true},
          {"by a statement joined as it runs", "cli_conta",
           pgAfterEachUpdate("execute 'create temp' || ' table if not exists motivo (like public.MOTIVO)'")},
      },
      "21.7.0", "21.7.1");
}

// On PostgreSQL a trigger of the customer's after 21.7.1's updates of ESOCIALEVENTO makes a temporary table of the
// name of an application table, with a comment of either kind between the words of its statement, in its own code
// or in a routine that it calls. Made where none stands yet and left alone, MOTIVO lets the release through with
// its rows in the application's table, as the same statement without the comment does. Made anew at each call, it
// would stop the release at the second row that it updates ("relation "motivo" already exists"); ESOCIALCFG counted in
// by its bare name would be the application's in the upgrade's session: each stops the release before its first
// change naming the trigger. Such a statement only in a comment makes nothing, and the release goes through.
// (Those made where none stands once stopped the release for nothing.)
TEST_P(CustomerDatabaseTrials13, ATemporaryTableBehindACommentIsReadAsWithoutIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's temporary tables are made once, under names of their own";
  eachAsWithoutOrNamed(
      {{"behind a comment",
        "cli_conta",
        pgAfterEachUpdate("create /* do cliente */ temp table if not exists MOTIVO (like public.MOTIVO)"),
        {},
        true},
       {"behind a line's comment",
        "cli_conta",
        pgAfterEachUpdate("create temp -- do cliente\n table if not exists MOTIVO (like public.MOTIVO)"),
        {},
        true},
       {"behind a comment, made anew in a routine that the trigger calls", "cli_conta",
        joined({"create function cli_faz() returns void language plpgsql as $f$ begin create temp /* do cliente */ "
                "table MOTIVO (like public.MOTIVO); end $f$"},
               pgAfterEachUpdate("perform cli_faz()"))},
       {"behind a comment, then counted in by its bare name", "cli_conta",
        pgAfterEachUpdate(std::string("create temp /* do cliente */ table if not exists esocialcfg (FASEAMENTO "
                                      "integer); insert into esocialcfg select 0 where not exists (select 1 from "
                                      "esocialcfg); ") +
                          count)},
       {"only in a comment",
        "cli_conta",
        pgAfterEachUpdate(
            "/* create temp table MOTIVO (like public.MOTIVO); */ perform 1 -- create temp table MOTIVO\n"),
        {},
        true}},
      "21.7.0", "21.7.1");
}

// On PostgreSQL an event trigger of the customer's at the start of each change of the schema sets the path to a
// schema of its own, cli, which holds its own MOTIVO and ESOCIALCFG, or the order of dates through a routine that it
// calls. It runs within each of 21.7.1's `create table`, before the server chose the table's schema, where putting the
// session back after the statement comes too late: the table would be made in cli, and the release's next statement
// would not find it. 21.7.1 stops before its first change naming the event trigger. One there that only writes a log
// of its own sets nothing, and the release goes through.
TEST_P(CustomerDatabaseTrials13, AnEventTriggerThatSetsThePathAtTheReleasesChangesStopsIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no paths";
  eachAsWithoutOrNamed(
      {{"at the start of each change", "cli_caminho",
        pgOwnSchema({"create function cli_caminho() returns event_trigger language plpgsql as $f$ begin perform "
                     "set_config('search_path', 'cli, public', false); end $f$",
                     "create event trigger cli_caminho on ddl_command_start execute function cli_caminho()"})},
       {"through a routine that sets the order of dates",
        "cli_caminho",
        {"create function cli_datas() returns void language sql as $f$ select set_config('DateStyle', 'SQL, DMY', "
         "false) $f$",
         "create function cli_caminho() returns event_trigger language plpgsql as $f$ begin perform cli_datas(); end "
         "$f$",
         "create event trigger cli_caminho on ddl_command_start execute function cli_caminho()"}},
       {"writing only a log of its own",
        "cli_registro",
        {"create table CLI_REGISTRO (COMANDO text)",
         "create function cli_registro() returns event_trigger language plpgsql as $f$ begin insert into "
         "CLI_REGISTRO values (tg_tag); end $f$",
         "create event trigger cli_registro on ddl_command_start execute function cli_registro()"},
        {},
        true}},
      "21.7.0", "21.7.1");
}

// A trigger of the customer's on the upgrade's record of the releases done refuses a record once MOTIVO holds a
// reason beyond those it had, as 21.7.1 inserts one: the record tried before the release passes, the release's own
// would not. 21.7.1 stops before its first change naming the trigger, with the statements that switch it off and on.
TEST_P(CustomerDatabaseTrials13, ATriggerOnTheRecordsThatReadsTheReleasesTablesStopsIt) {
  eachAsWithoutOrNamed(
      {{"once the release's rows are there",
        "cli_recusa",
        {"create table CLI_MOTIVOS as select max(CODIGOMOTIVO) as CODIGOMOTIVO from MOTIVO",
         "create function cli_recusa() returns trigger language plpgsql as $f$ begin if exists (select 1 from MOTIVO "
         "where CODIGOMOTIVO > (select max(CODIGOMOTIVO) from CLI_MOTIVOS)) then raise exception 'Fora do horário'; "
         "end if; return new; end $f$",
         "create trigger cli_recusa before insert on DBMIG_VERSAO for each row execute function cli_recusa()"},
        {"create exception CLI_ERRO 'Fora do horário'", "create table CLI_MOTIVOS (CODIGOMOTIVO integer)",
         "insert into CLI_MOTIVOS select max(CODIGOMOTIVO) from MOTIVO",
         "create trigger CLI_RECUSA for DBMIG_VERSAO active before insert as begin if (exists (select 1 from MOTIVO "
         "where CODIGOMOTIVO > (select max(CODIGOMOTIVO) from CLI_MOTIVOS))) then exception CLI_ERRO; end"}}},
      "21.7.0", "21.7.1");
}

// A trigger of the customer's on the upgrade's notices, DBMIG_AVISO, or on the customer's texts that it keeps,
// DBMIG_TEXTOCLIENTE, which 21.7.1 writes: one keeps the notices out, one cuts each text kept to its first letters.
// 21.7.1 stops before its first change naming the trigger, with the statements that switch it off and on.
TEST_P(CustomerDatabaseTrials13, ATriggerOnTheNoticesOrTheKeptTextsStopsTheRelease) {
  eachAsWithoutOrNamed(
      {
          {"cutting the kept texts",
           "cli_corta",
           {"create function cli_corta() returns trigger language plpgsql as $f$ begin new.TEXTO := left(new.TEXTO, 3); "
            "return new; end $f$",
            "create trigger cli_corta before insert on DBMIG_TEXTOCLIENTE for each row execute function cli_corta()"},
           {"create trigger CLI_CORTA for DBMIG_TEXTOCLIENTE active before insert as begin new.TEXTO = "
            "substring(new.TEXTO from 1 for 3); end"}},
          {"keeping the notices out",
           "cli_sem_aviso",
           {"create function cli_sem_aviso() returns trigger language plpgsql as $f$ begin return null; end $f$",
            "create trigger cli_sem_aviso before insert on DBMIG_AVISO for each row execute function cli_sem_aviso()"},
           {"create exception CLI_ERRO 'sem aviso'",
            "create trigger CLI_SEM_AVISO for DBMIG_AVISO active before insert as begin exception CLI_ERRO; end"}},
      },
      "21.7.0", "21.7.1");
}

// On PostgreSQL a trigger of the customer's after each of 22.10.1's updates of EVENTO makes a temporary table of the
// name of EVENTOHISTORICO, into which 22.10.1 then copies each pay item's new version. The release stops before its
// first change naming the trigger.
TEST_P(CustomerDatabaseTrials13, ATemporaryTableOfAHistoryThatTheReleaseWritesStopsIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's temporary tables are made once, under names of their own";
  eachAsWithoutOrNamed(
      {{"of EVENTOHISTORICO",
        "cli_conta",
        {"create function cli_conta() returns trigger language plpgsql as $$ begin create temp table "
         "if not exists EVENTOHISTORICO (like public.EVENTOHISTORICO); return null; end $$",
         "create trigger cli_conta after update on EVENTO for each row execute function cli_conta()"}}},
      "22.10.0", "22.10.1");
}

/// A PostgreSQL database whose tables and views belong to a group role of which the role that upgrades is a member.
class ReportOverAGroupsTables : public Runner {
 protected:
  /// The database at `release`, its tables and views given to a group of the runner's role, which may create in
  /// public; gives the group.
  std::string atAsAGroupsMember(const std::string& release) {
    served.reset();
    const std::string role = upgradeAsOwner();
    succeeds("init", "--sample");
    succeeds("upgrade", "--to " + release + " --without-tables");
    std::string group = Format("contabil%d", static_cast<int>(getpid()));
    asSuperuser(
        Format("do $$ begin if not exists (select 1 from pg_roles where rolname = '%s') then create role %s; "
               "end if; end $$",
               group, group));
    asSuperuser(Format("grant %s to %s; grant create on schema public to %s", group, role, group));
    asSuperuser(
        Format("do $$ declare r record; begin for r in select relname, relkind from pg_class where "
               "relnamespace = 'public'::regnamespace and relkind in ('r', 'v') and relname not like "
               "'dbmig%%' loop execute format('alter %%s %%I owner to %s', case r.relkind when 'v' then "
               "'view' else 'table' end, r.relname); end loop; end $$",
               group));
    return group;
  }

  /// A database of its own from here on.
  void anotherDatabase() {
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
  }
};
INSTANTIATE_TEST_SUITE_P(, ReportOverAGroupsTables, testing::Values(TTipoCon::PostgreSQL), serverName);

// A report of the application's comes as 21.6.2 has begun, and keeps its transaction open over a read: of the view
// FUNCIONARIO, which 21.6.2 makes again, or of FUNCCONTRATO under it, on a database that gives no lock timeout. The
// runner waits, saying so and naming the session; once the report ends 21.6.2 is recorded, the view the group's
// again, with the rows of a run that met no report.
TEST_P(ReportOverAGroupsTables, AReportHeldAsTheReleaseMakesAViewAgainEndsNoReleaseMidway) {
  atAsAGroupsMember("21.6.1");
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  const std::vector<std::string> calm = contentsAsSuperuser();
  for (const char* read : {"select count(*) from FUNCIONARIO", "select count(*) from FUNCCONTRATO"}) {
    SCOPED_TRACE(read);
    untilTheSessionComesInTime([&](bool& late) {
      anotherDatabase();
      const std::string group = atAsAGroupsMember("21.6.1");
      bool waited = false;
      MetASession met = upgradeMeetingASession(
          "--to 21.6.2 --without-tables", "21.6.2: Inserindo campo CODIGOSIND na tabela FUNCCONTRATOPRE",
          [&](TnSQLConnection& other) {
            other.StartTransaction();
            try {
              other.ExecuteDirect("set local lock_timeout = '1s'");
              other.Query(read);
              // The release gives the view back to the group at its end.
              late = other.Query("select pg_get_userbyid(relowner) from pg_class where relname = 'funcionario'")
                         .First()
                         .Fields()
                         .front()
                         .AsString() == group;
              other.ExecuteDirect("set local lock_timeout = 0");
            } catch (const std::exception&) {
              // The runner holds the view already.
              late = true;
            }
          },
          [&](std::string_view line, pid_t, TnSQLConnection& other) {
            if (waited || line.find("waiting for") == std::string_view::npos) return;
            waited = true;
            other.RollBack();
          });
      ASSERT_TRUE(WIFEXITED(met.status)) << met.status;
      late = late && !waited;
      if (late) return;
      EXPECT_TRUE(waited) << met.output;
      EXPECT_EQ(WEXITSTATUS(met.status), 0) << met.output;
      EXPECT_EQ(release(), "21.6.2") << met.output;
      EXPECT_EQ(difference(calm, contentsAsSuperuser()), "") << met.output;
      CurrentConnection connection(host::serverOf(GetParam()), database->params());
      EXPECT_EQ(connection.Query("select pg_get_userbyid(relowner) from pg_class where relname = 'funcionario'")
                    .First()
                    .Fields()
                    .front()
                    .AsString(),
                group)
          << met.output;
    });
  }
}

// The same report, on a database that gives a lock timeout of 5 seconds, stays open over the run to 21.7.0: 21.6.2
// is recorded and 21.7.0 goes through or stops before its first change, never midway; once the report has ended,
// the next upgrade finishes with the rows of a run that met none.
TEST_P(ReportOverAGroupsTables, AReportThatOutlastsTheLockTimeoutEndsNoReleaseMidway) {
  const auto atWithALockTimeout = [&] {
    atAsAGroupsMember("21.6.1");
    asSuperuser(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
  };
  atWithALockTimeout();
  succeeds("upgrade", "--to 21.7.0 --without-tables");
  const std::vector<std::string> calm = contentsAsSuperuser();
  for (const char* read : {"select count(*) from FUNCIONARIO", "select count(*) from FUNCCONTRATO"}) {
    SCOPED_TRACE(read);
    anotherDatabase();
    atWithALockTimeout();
    MetASession met = upgradeMeetingASession("--to 21.7.0 --without-tables",
                                             "21.6.2: Inserindo campo CODIGOSIND na tabela FUNCCONTRATOPRE",
                                             [&](TnSQLConnection& other) {
                                               other.StartTransaction();
                                               other.Query(read);
                                             });
    ASSERT_TRUE(WIFEXITED(met.status)) << met.status;
    const std::string reached = release();
    EXPECT_THAT(reached, testing::AnyOf("21.6.2", "21.7.0")) << met.output;
    if (reached != "21.7.0") {
      EXPECT_THAT(met.output, HasSubstr("release 21.7.0 stopped before its first change"));
    }
    met.other->RollBack();
    met.other.reset();
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    EXPECT_EQ(difference(calm, contentsAsSuperuser()), "") << met.output;
  }
}

// The installation's firebird.conf names a kind of engine that shares a file, in each of its spellings, or the
// settings behind it, while this process's engine holds the file. The runner's engine is refused, before anything
// changes; the file and the release stay as they were.
TEST_P(CustomerDatabaseTrials13, TheRunnerIsRefusedAFirebirdFileHeldUnderEverySettingThatSharesIt) {
  if (!onFirebird()) GTEST_SKIP() << "only Firebird's engine runs inside the runner";
  auto embedded = std::make_unique<ScratchDatabase>(GetParam());
  embedded->keepEmbedded("this process's engine holds the file that the runner's engine must take alone");
  database = std::move(embedded);
  password = database->params().password;
  succeeds("init", "--sample");
  const std::string sample = release();
  const std::vector<std::string> before = contents();
  const std::string installed = host::installedFile("firebird.msg").parent_path().string();
  int made = 0;
  for (const char* settings :
       {"ServerMode = SuperClassic\n", "ServerMode = ThreadedShared\n", "ServerMode=MultiProcess\n",
        "servermode = classic\n", "SharedCache = false\nSharedDatabase = true\n",
        "ServerMode = Super\nSharedCache = false\nSharedDatabase = true\n"}) {
    SCOPED_TRACE(settings);
    // The installation's engine, with these settings in place of its own.
    const std::string engine = (scratchFolder() / Format("installation-%d", ++made)).string();
    mustRun(Format("mkdir -p %s && ln -s %s/* %s && rm %s/firebird.conf", shellQuoted(engine), shellQuoted(installed),
                   shellQuoted(engine), shellQuoted(engine)));
    std::ofstream(engine + "/firebird.conf") << settings;
    CurrentConnection holder(*database);
    holder.Query("select count(*) from BANCO");
    const auto [exitCode, output] = runShell(
        Format("FIREBIRD=%s %s 2>&1", shellQuoted(engine), commandLine("upgrade", "--to 21.3.0 --without-tables")));
    EXPECT_GT(exitCode, 0) << output;
    EXPECT_THAT(output, HasSubstr("in use by another program")) << output;
    EXPECT_EQ(release(), sample) << output;
  }
  EXPECT_EQ(contents(), before);
}

// A trigger of the customer's on the database, named with the upgrade's prefix, that counts in ESOCIALCFG: on Firebird
// at each commit, on PostgreSQL at the end of each change of the schema. 21.7.1 stops before its first change naming
// it, or goes through with what it wrote told by name.
TEST_P(CustomerDatabaseTrials13, ADatabaseTriggerOfTheRunnersPrefixIsStoppedOrTold) {
  eachAsWithoutOrNamed(
      {{"at each commit",
        "DBMIG_FIM_CLIENTE",
        {},
        {Format("create trigger DBMIG_FIM_CLIENTE on transaction commit as begin %s; end", count)}},
       {"at each change of the schema",
        "dbmig_evento",
        {Format("create function dbmig_evento() returns event_trigger language plpgsql as $f$ begin %s; end $f$",
                count),
         "create event trigger dbmig_evento on ddl_command_end execute function dbmig_evento()"},
        {}}},
      "21.7.0", "21.7.1");
}

// The customer's code hides a road of the kinds above behind a comment of either kind (a write of ESOCIALCFG, a link's
// write, a `set` of the path or a set_config, read-only transactions), or behind the upgrade's prefix (a rule, a
// routine that a check or a trigger calls, a view that a trigger writes through, a Firebird procedure that a trigger
// at each connection calls). 21.7.1 stops before its first change naming the object, or goes through with the rows
// of a run without it, or with what it wrote told by name.
TEST_P(CustomerDatabaseTrials13, ACommentOrTheUpgradesPrefixHidesNoRoad) {
  const std::string counted = "ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  eachAsWithoutOrNamed(
      {
          {"a write behind a block's comment",
           "cli_conta",
           pgAfterEachUpdate("update /* do cliente */ " + counted),
           {Format("create trigger CLI_CONTA for ESOCIALEVENTO after update as begin update /* do cliente */ %s; end",
                   counted)}},
          {"a write behind a line's comment",
           "cli_conta",
           pgAfterEachUpdate("update -- do cliente\n " + counted),
           {Format("create trigger CLI_CONTA for ESOCIALEVENTO after update as begin update -- do cliente\n %s; end",
                   counted)}},
          {"a link's write behind a comment",
           "cli_conta",
           joined({"create extension if not exists dblink"},
                  pgAfterEachUpdate("perform dblink_exec('{LINK}', 'update /* do cliente */ " + counted + "')")),
           {}},
          {"the path set behind a comment",
           "cli_conta",
           pgOwnSchema(pgAfterEachUpdate("set /* do cliente */ search_path to cli, public")),
           {}},
          {"set_config behind a comment",
           "cli_conta",
           pgOwnSchema(pgAfterEachUpdate("perform set_config /* do cliente */ ('search_path', 'cli, public', false)")),
           {}},
          {"transactions read only behind a comment",
           "cli_conta",
           pgAfterEachUpdate("set /* do cliente */ session characteristics as transaction read only"),
           {}},
          {"a rule of the prefix",
           "dbmig_regra",
           {std::string("create rule dbmig_regra as on update to ESOCIALEVENTO do also ") + count},
           {}},
          {"at each connection through a procedure of the prefix",
           "CLI_LIGA",
           {},
           {Format("create procedure DBMIG_LIGA_P as begin %s; end", count),
            "create trigger CLI_LIGA on connect as begin execute procedure DBMIG_LIGA_P; end"}},
          {"a check through a routine of the prefix",
           "dbmig_confere",
           {Format("create function dbmig_confere(x varchar) returns boolean language plpgsql as $f$ begin %s; return "
                   "true; end $f$",
                   count),
            "alter table MOTIVO add constraint CLI_CHECA check (dbmig_confere(DESCRMOTIVO)) not valid"},
           {Format("create function DBMIG_CONFERE (X varchar(100)) returns boolean as begin %s; return true; end",
                   count),
            "alter table MOTIVO add constraint CLI_CHECA check (DBMIG_CONFERE(DESCRMOTIVO))"}},
          {"a trigger through a routine of the prefix",
           "cli_conta",
           joined({Format("create function dbmig_conta_f() returns void language plpgsql as $f$ begin %s; end $f$",
                          count)},
                  pgAfterEachUpdate("perform dbmig_conta_f()")),
           {Format("create procedure DBMIG_CONTA_P as begin %s; end", count),
            "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin execute procedure DBMIG_CONTA_P; end"}},
          {"a view of the prefix that a trigger writes through",
           "cli_conta",
           joined({"create view DBMIG_VISAO as select CODIGOEMPRESA, FASEAMENTO from ESOCIALCFG",
                   Format("create function cli_visao() returns trigger language plpgsql as $f$ begin update %s; return "
                          "new; end $f$",
                          counted),
                   "create trigger cli_visao instead of update on DBMIG_VISAO for each row execute function "
                   "cli_visao()"},
                  pgAfterEachUpdate("update DBMIG_VISAO set FASEAMENTO = 0")),
           {"create view DBMIG_VISAO as select CODIGOEMPRESA, FASEAMENTO from ESOCIALCFG",
            "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin update DBMIG_VISAO set FASEAMENTO = "
            "coalesce(FASEAMENTO, 0) + 1; end"}},
      },
      "21.7.0", "21.7.1");
}

// A trigger of the customer's that audits the upgrade's record of the releases done, named after the upgrade's
// tables, refuses the record. 21.7.1 stops before its first change naming the trigger, with the statements that
// switch it off and on.
TEST_P(CustomerDatabaseTrials13, ACustomersTriggerOfTheRunnersPrefixOnTheRecordsStopsTheRelease) {
  eachAsWithoutOrNamed(
      {{"refusing every record",
        "dbmig_auditoria",
        {"create function dbmig_auditoria() returns trigger language plpgsql as $f$ begin raise exception 'Fora do "
         "horário'; end $f$",
         "create trigger dbmig_auditoria before insert on DBMIG_VERSAO for each row execute function dbmig_auditoria()"},
        {"create exception CLI_ERRO 'Fora do horário'",
         "create trigger DBMIG_AUDITORIA for DBMIG_VERSAO active before insert as begin exception CLI_ERRO; end"}}},
      "21.7.0", "21.7.1");
}

// A trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO, named with the upgrade's prefix, that
// counts in ESOCIALCFG: 21.7.1 stops before its first change naming it, as it does for the same trigger named
// otherwise. On PostgreSQL one that makes a temporary table of MOTIVO's name, where none stands yet, lets 21.7.1
// through with MOTIVO's rows in the application's table, as the same trigger named otherwise does.
// (That one once stopped the release for nothing, naming the trigger and its temporary table.)
TEST_P(CustomerDatabaseTrials13, ACustomersTriggerOfTheRunnersPrefixOnAnApplicationTableIsNotPassedOver) {
  eachAsWithoutOrNamed(
      {{"counting each update",
        "dbmig_conta",
        {Format("create function dbmig_conta() returns trigger language plpgsql as $$ begin %s; return null; end $$",
                count),
         "create trigger dbmig_conta after update on ESOCIALEVENTO for each row execute function dbmig_conta()"},
        {Format("create trigger DBMIG_CONTA for ESOCIALEVENTO after update as begin %s; end", count)}},
       {"making a temporary table of MOTIVO's name",
        "dbmig_temp",
        {"create function dbmig_temp() returns trigger language plpgsql as $$ begin create temp table if not exists "
         "MOTIVO (like public.MOTIVO); return null; end $$",
         "create trigger dbmig_temp after update on ESOCIALEVENTO for each row execute function dbmig_temp()"},
        {},
        true,
        {"drop trigger dbmig_temp on ESOCIALEVENTO"}}},
      "21.7.0", "21.7.1");
}

// On PostgreSQL a trigger of the customer's after 21.7.1's updates writes through a link its own ESOCIALCFG, in the
// schema cli: the link's statement sets its path there first, with a comment between `set` and the setting's name.
// The release goes through with the application's rows as a run without it leaves them, as it does without the
// comment.
TEST_P(CustomerDatabaseTrials13, ALinkThatSetsItsPathBehindACommentIsLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  eachAsWithoutOrNamed({{"set behind a comment",
                         "cli_conta",
                         pgThroughALink("set /* do cliente */ search_path to cli; update ESOCIALCFG set FASEAMENTO = "
                                        "coalesce(FASEAMENTO, 0) + 1"),
                         {},
                         true}},
                       "21.7.0", "21.7.1");
}

}  // namespace
}  // namespace tests
