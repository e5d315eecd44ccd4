// A customer's database met by a reader who did not build what it meets: a trigger that sets its session through the
// server's view of the settings; a trigger whose function makes a temporary table under an application table's name,
// spelt otherwise; a Firebird trigger at each transaction's start or commit that writes, warned of; a cast of the
// customer's in a check; triggers on the upgrade's own tables at writes that a run makes later. Each ends with every
// row of the application's tables as a run that met none of it leaves them, or as they were before a stop that names
// the customer's object; the trigger at each transaction, which no stop keeps from writing, is named before the
// release, and moves nothing but its own count.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials11 : public CustomersTriggersFixture {
 protected:
  /// Objects of the customer's, made by statements for each server (an empty list: none there), and the name that a
  /// stop must give.
  struct Trial {
    const char* name;
    std::string named;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };

  /// The application's tables without the customer's own (CLI_…), as their definitions and rows.
  std::vector<std::string> applicationsRows() const {
    std::vector<std::string> kept;
    for (std::string& line : applicationsContents()) {
      if (UpperCase(line).find("CLI_") == std::string::npos) kept.push_back(std::move(line));
    }
    return kept;
  }

  /// Tries each of `trials` on a copy of the database at `from`, upgrading it to `to`: the run goes through leaving
  /// every row of the application's tables as a run without the trial's objects does, or stops before any change at
  /// `from`, naming the trial's object, with every row as it was.
  void eachGoesThroughAsWithoutOrStops(const std::vector<Trial>& trials, const std::string& from,
                                       const std::string& to) {
    at(from);
    std::vector<ObjectsTrial> tried;
    for (const Trial& each : trials)
      tried.push_back({each.name, false, each.named, onFirebird() ? each.firebird : each.postgresql});
    eachAsWithoutOrStopped({from, to, [this] { return applicationsRows(); }}, tried);
  }

  /// The statements `first`, then the trigger of `pgOnEachUpdate(body)`.
  static std::vector<std::string> made(std::vector<std::string> first, const std::string& body) {
    return pgOnEachUpdate(body, std::move(first));
  }

  static constexpr const char* count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
};

ON_BOTH_SERVERS(CustomerDatabaseTrials11);

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO sets its session through
// the server's view of the settings (an update of pg_settings is a SET): the order of dates, or the schema path to a
// schema of the customer's that holds its own table under the name of one that the releases up to 21.9.1 write. The
// run goes through with every row of the application's tables as a run without the trigger leaves them, or stops
// before its first change naming the trigger.
TEST_P(CustomerDatabaseTrials11, ASettingChangedThroughTheServersViewOfThemIsPutBack) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's sessions have no view of their settings to update";
  eachGoesThroughAsWithoutOrStops(
      {
          {"the order of dates",
           "cli_conta",
           pgOnEachUpdate("update pg_settings set setting = 'SQL, DMY' where name = 'DateStyle'"),
           {}},
          {"the order of dates, the view named with its quoted schema",
           "cli_conta",
           pgOnEachUpdate("update \"pg_catalog\".\"pg_settings\" set setting = 'SQL, DMY' where name = 'DateStyle'"),
           {}},
          {"the order of dates, through a view of the customer's over the settings",
           "cli_conta",
           made({"create view cli_cfg as select * from pg_settings"},
                "update cli_cfg set setting = 'SQL, DMY' where name = 'DateStyle'"),
           {}},
          {"the order of dates, through a rule of the customer's table",
           "cli_conta",
           made({"create table cli_pedido (nome text, valor text)",
                 "create rule cli_pedido_r as on insert to cli_pedido do instead update pg_catalog.pg_settings set "
                 "setting = new.valor where name = new.nome"},
                "insert into cli_pedido values ('DateStyle', 'SQL, DMY')"),
           {}},
          {"the schema path through a view of the customer's over a view of the settings",
           "cli_conta",
           made({"create schema cli", "create table cli.MOTIVO (like public.MOTIVO including all)",
                 "create view cli_cfg0 as select name, setting from pg_settings",
                 "create view cli_cfg as select * from cli_cfg0"},
                "update cli_cfg set setting = 'cli, public' where name = 'search_path'"),
           {}},
          {"the schema path",
           "cli_conta",
           [] {
             std::vector<std::string> made = {"create schema cli",
                                              "create table cli.ESOCIALMOTIVOAFASTAMENTO (like "
                                              "public.ESOCIALMOTIVOAFASTAMENTO including all)",
                                              "create table cli.MOTIVO (like public.MOTIVO including all)"};
             for (std::string& each :
                  pgOnEachUpdate("update pg_settings set setting = 'cli, public' where name = 'search_path'"))
               made.push_back(std::move(each));
             return made;
           }(),
           {}},
      },
      "21.7.0", "21.9.1");
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO whose function makes a
// temporary table under the name of MOTIVO, which 21.7.1 inserts into, spelt otherwise: in the session's own schema
// named, `if not exists`, as a copy of the table, or by a statement that the function makes as it runs. The release
// stops before its first change naming the trigger, with every row as it was, or goes through with the rows of a run
// without it.
TEST_P(CustomerDatabaseTrials11, ATemporaryTableUnderAnApplicationTablesNameIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's temporary tables are made once, under names of their own";
  eachGoesThroughAsWithoutOrStops(
      {
          {"in the session's own schema named",
           "cli_conta",
           pgOnEachUpdate("create table if not exists pg_temp.motivo (like public.MOTIVO)"),
           {}},
          {"if not exists",
           "cli_conta",
           pgOnEachUpdate("create temporary table if not exists \"motivo\" (like public.MOTIVO)"),
           {}},
          {"as a copy of the table",
           "cli_conta",
           pgOnEachUpdate("create temp table if not exists MOTIVO as select * from public.MOTIVO"),
           {}},
          {"by a statement made as it runs",
           "cli_conta",
           pgOnEachUpdate("execute format('create temp table if not exists %I (like public.MOTIVO)', 'motivo')"),
           {}},
      },
      "21.7.0", "21.7.1");
}

// On Firebird a trigger of the customer's at the start or at the commit of each transaction that counts in ESOCIALCFG,
// directly, through a procedure that it calls, or through a procedure that runs the count as a statement. It runs at
// the upgrade's transactions as at the application's, where no stop can keep it from writing: 21.7.1 goes through,
// warning of it by name before its first change, and of the application's rows only ESOCIALCFG's count is other than a
// run without it leaves it.
TEST_P(CustomerDatabaseTrials11, ATriggerAtEachTransactionThatWritesIsWarnedOf) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL has no triggers on transactions";
  struct Case {
    const char* trigger;
    const char* when;
    std::vector<std::string> statements;
  };
  const std::vector<Case> cases{
      {"CLI_INICIO",
       "on transaction start",
       {std::string("create procedure CLI_CONTA_INICIO as begin ") + count + "; end",
        "create trigger CLI_INICIO on transaction start as begin if (current_user <> 'SYSDBA' or 1 = 1) then execute "
        "procedure CLI_CONTA_INICIO; end"}},
      {"CLI_INICIO_DIRETO",
       "on transaction start",
       {std::string("create trigger CLI_INICIO_DIRETO on transaction start as begin ") + count + "; end"}},
      {"CLI_FIM_SIMPLES",
       "on transaction commit",
       {std::string("create procedure CLI_CONTA_FIM_SIMPLES as begin ") + count + "; end",
        "create trigger CLI_FIM_SIMPLES on transaction commit as begin execute procedure CLI_CONTA_FIM_SIMPLES; end"}},
      {"CLI_FIM",
       "on transaction commit",
       {std::string("create procedure CLI_CONTA_FIM as begin execute statement '") + count + "'; end",
        "create trigger CLI_FIM on transaction commit as begin execute procedure CLI_CONTA_FIM; end"}},
  };
  at("21.7.0");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.1 --without-tables");
    calm = applicationsRows();
  });
  for (const Case& each : cases) {
    SCOPED_TRACE(each.statements.back());
    onACopy([&] {
      for (const std::string& sql : each.statements) execute(sql);
      const std::string output = succeeds("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_EQ(release(), "21.7.1");
      EXPECT_THAT(output, HasSubstr(Format("Warning: the customer's triggers %s (%s) write at a transaction's start or "
                                           "end",
                                           each.trigger, each.when)))
          << ending(output);
      EXPECT_LT(output.find("Warning: the customer's triggers"), output.find("21.7.1: ")) << ending(output);
      // The count is the trigger's own, and runs on after the upgrade as before it; nothing else moved.
      const std::string changed = difference(calm, applicationsRows());
      EXPECT_THAT(changed, testing::MatchesRegex("  missing: ESOCIALCFG row 1\\|2018-07-16\\|1\\|2\n"
                                                 "  extra:   ESOCIALCFG row 1\\|2018-07-16\\|[0-9]+\\|2\n"))
          << ending(output);
    });
  }
}

// On PostgreSQL a function of the customer's that counts in ESOCIALCFG, which a check of MOTIVO calls through a cast of
// the customer's. 21.7.1 stops before its first change naming it, with every row as it was, or goes through with the
// rows of a run without it.
TEST_P(CustomerDatabaseTrials11, ACastInACheckIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no casts of the customer's";
  eachGoesThroughAsWithoutOrStops(
      {
          {"a cast in a check",
           "cli_numero",
           {"create type cli_numerado as (n integer)",
            std::string("create function cli_numero(x varchar) returns cli_numerado language plpgsql as $f$ begin ") +
                count + "; return row(length(x)); end $f$",
            "create cast (varchar as cli_numerado) with function cli_numero(varchar)",
            "alter table MOTIVO add constraint CLI_CHECA check (((DESCRMOTIVO::varchar)::cli_numerado).n >= 0) not "
            "valid"},
           {}},
      },
      "21.7.0", "21.7.1");
}

// A trigger of the customer's on the upgrade's own tables at a write that the run makes after the try of its records:
// on PostgreSQL one for each statement that refuses the record of a release; one that takes out again each customer's
// text that 21.7.1 keeps (code 1619 of ESOCIALEVENTO); one that refuses each notice. 21.7.1 stops before its first
// change naming the trigger, with every row as it was, or goes through with the rows of a run without it.
TEST_P(CustomerDatabaseTrials11, ATriggerOnTheUpgradesTablesAtALaterWriteStopsTheRelease) {
  const std::string pgRefuses =
      "create function cli_recusa() returns trigger language plpgsql as $f$ begin raise exception 'Fora do horário'; "
      "end $f$";
  eachGoesThroughAsWithoutOrStops(
      {
          {"for each statement on the record of a release",
           "cli_recusa",
           {pgRefuses,
            "create trigger cli_recusa after insert on DBMIG_VERSAO for each statement execute function cli_recusa()"},
           {"create exception CLI_ERRO 'Fora do horário'",
            "create trigger CLI_RECUSA for DBMIG_VERSAO active after insert position 32000 as begin if (new.VERSAO "
            "starting with '21.7') then exception CLI_ERRO; end"}},
          {"taking out the customer's texts kept",
           "cli_fora",
           {"create function cli_fora() returns trigger language plpgsql as $f$ begin delete from DBMIG_TEXTOCLIENTE; "
            "return null; end $f$",
            "create trigger cli_fora after insert on DBMIG_TEXTOCLIENTE for each row execute function cli_fora()"},
           {"create trigger CLI_FORA for DBMIG_TEXTOCLIENTE after insert as begin delete from DBMIG_TEXTOCLIENTE; "
            "end"}},
      },
      "21.7.0", "21.7.1");
}

// On PostgreSQL a temporary relation under the name of MOTIVO, which 21.7.1 inserts into, made by code of the
// customer's that the release sets off but does not hold the statement itself: a routine that the trigger after each
// update of ESOCIALEVENTO calls, two deep, quoted and by its schema, or in a do block; a temporary view, sequence, or
// table by `select into`; a routine called by the trigger of a log that the trigger writes, by a rule, by a trigger's
// condition, by a check of a table that the release writes, or by an event trigger at the end of each
// change of the schema. The release stops before its first
// change naming the customer's object, or goes through with the application's rows as a run without it leaves them.
// (Each of the routine's roads once went through, exit 0, with MOTIVO short of the four rows that 21.7.1 inserts: they
// went into the temporary table, which the server searches before public, and ended with the session.)
TEST_P(CustomerDatabaseTrials11, ATemporaryRelationMadeByWhatTheReleaseSetsOffIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's temporary tables are made once, under names of their own";
  const std::string makesIt =
      "create function cli_faz() returns boolean language plpgsql as $f$ begin create temp table if not exists "
      "MOTIVO (like public.MOTIVO); return true; end $f$";
  eachGoesThroughAsWithoutOrStops(
      {
          {"in a routine that the trigger calls", "cli_faz", made({makesIt}, "perform cli_faz()"), {}},
          {"two deep, quoted and by its schema",
           "cli_fundo",
           made({"create function \"cli_fundo\"() returns void language plpgsql as $f$ begin create temporary table "
                 "if not exists \"motivo\" (like public.MOTIVO); end $f$",
                 "create function cli_meio() returns void language sql as $f$ select public.\"cli_fundo\"() $f$"},
                "perform cli_meio()"),
           {}},
          {"in a do block of a routine",
           "cli_bloco",
           made({"create function cli_bloco() returns void language plpgsql as $f$ begin do $d$ begin create temp "
                 "table if not exists motivo (like public.MOTIVO); end $d$; end $f$"},
                "perform cli_bloco()"),
           {}},
          {"a temporary view over the customer's table",
           "cli_conta",
           made({"create table CLI_MOTIVO (like MOTIVO including all)"},
                "create or replace temp view motivo as select * from CLI_MOTIVO"),
           {}},
          {"a temporary sequence", "cli_conta", made({}, "create temp sequence if not exists motivo"), {}},
          {"a temporary table by select into",
           "cli_conta",
           made({}, "execute 'select * into temp motivo from public.MOTIVO where false'"),
           {}},
          {"in a trigger of a log that the trigger writes",
           "cli_registro",
           {makesIt, "create table CLI_LOG (quando timestamp)",
            "create function cli_registro() returns trigger language plpgsql as $f$ begin perform cli_faz(); return "
            "null; end $f$",
            "create trigger cli_registro after insert on CLI_LOG for each row execute function cli_registro()",
            "create function cli_conta() returns trigger language plpgsql as $$ begin insert into CLI_LOG values "
            "(now()); return null; end $$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
           {}},
          {"in a rule",
           "cli_r",
           {makesIt, "create rule cli_r as on update to ESOCIALEVENTO do also select cli_faz()"},
           {}},
          {"in a trigger's condition",
           "cli_faz",
           {makesIt, "create function cli_nada() returns trigger language plpgsql as $f$ begin return null; end $f$",
            "create trigger cli_quando after update on ESOCIALEVENTO for each row when (cli_faz()) execute function "
            "cli_nada()"},
           {}},
          {"in a check",
           "cli_faz",
           {makesIt, "alter table ESOCIALEVENTO add constraint CLI_CHECA check (cli_faz()) not valid"},
           {}},
          {"in an event trigger",
           "cli_ddl",
           {"create function cli_ddl() returns event_trigger language plpgsql as $f$ begin if "
            "to_regclass('pg_temp.motivo') is null then create temp table motivo (like public.MOTIVO); end if; end $f$",
            "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"},
           {}},
      },
      "21.7.0", "21.7.1");
}

// On PostgreSQL a column of the customer's on MOTIVO, whose default, true, 21.7.1's inserts leave to the server, given
// by a routine that first makes a temporary table: of MOTIVO's name, where none stands yet, left alone; or of
// ESOCIALCFG's, counted in by its bare name. The upgrade's session looks in its temporary relations last: the first
// lets the release through, MOTIVO's new rows in the application's table marked true as the constant default marks
// them; the second, which would count in the application's ESOCIALCFG there, stops it before its first change naming
// the routine.
// (The first once stopped the release for nothing, naming the routine and its temporary table.)
TEST_P(CustomerDatabaseTrials11, ATemporaryRelationMadeByACustomersDefaultLeavesItsValues) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird default is a constant, and calls no routine";
  at("21.7.0");
  execute("alter table MOTIVO add column CLI_MARCA boolean");
  execute("alter table MOTIVO alter column CLI_MARCA set default true");
  const auto givenBy = [](const std::string& body) {
    return std::vector<std::string>{
        Format("create function cli_faz() returns boolean language plpgsql as $f$ begin %s; return true; end $f$",
               body),
        "alter table MOTIVO alter column CLI_MARCA set default cli_faz()"};
  };
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [this] { return applicationsRows(); }},
      {{"making MOTIVO", true, "cli_faz", givenBy("create temp table if not exists MOTIVO (like public.MOTIVO)")},
       {"counting in ESOCIALCFG by its bare name", false, "cli_faz",
        givenBy(std::string("create temp table if not exists esocialcfg (FASEAMENTO integer); insert into esocialcfg "
                            "select 0 where not exists (select 1 from esocialcfg); ") +
                count)}});
}

// On PostgreSQL code of the customer's that makes the transaction read-only, or sets how it is isolated, as the
// release runs: an event trigger at the end of each change of the schema (by set_config, `set transaction`, a text
// that it runs, through a routine that it calls), or a trigger after each of 21.7.1's updates of ESOCIALEVENTO; the
// default of the session's transactions, which is put back. 21.7.1 goes through with every row of the application's
// tables as a run without it leaves them, or stops before its first change naming the trigger.
// (The event trigger once stopped the release with the server's words alone, "cannot execute CREATE TRIGGER in a
// read-only transaction", naming nothing of the customer's.)
TEST_P(CustomerDatabaseTrials11, CodeSwitchingTheTransactionIsNamedOrPutBack) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's triggers cannot set the transaction that runs them";
  const auto atEachChange = [](const std::string& body) {
    return std::vector<std::string>{
        Format("create function cli_ddl() returns event_trigger language plpgsql as $f$ begin %s; end $f$", body),
        "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"};
  };
  eachGoesThroughAsWithoutOrStops(
      {
          {"read-only by set_config()",
           "cli_ddl",
           atEachChange("perform set_config('transaction_read_only', 'on', true)"),
           {}},
          {"read-only by set transaction", "cli_ddl", atEachChange("set transaction read only"), {}},
          {"read-only behind a comment", "cli_ddl", atEachChange("set /* do cliente */ transaction read only"), {}},
          {"read-only by a text that it runs",
           "cli_ddl",
           atEachChange("execute format('set %s = %L', 'transaction_read_only', 'on')"),
           {}},
          {"read-only through a routine",
           "cli_ddl",
           [&] {
             std::vector<std::string> made = {
                 "create function cli_somente() returns void language sql as $f$ select "
                 "pg_catalog.set_config('transaction_read_only', 'on', true) $f$"};
             for (std::string& each : atEachChange("perform cli_somente()")) made.push_back(std::move(each));
             return made;
           }(),
           {}},
          {"isolated by set transaction", "cli_ddl", atEachChange("set transaction isolation level serializable"), {}},
          {"read-only in a trigger of a table", "cli_conta", made({}, "set transaction read only"), {}},
          {"read-only by default for the session",
           "cli_ddl",
           atEachChange("perform set_config('default_transaction_read_only', 'on', false)"),
           {}},
      },
      "21.7.0", "21.7.1");
}

}  // namespace
}  // namespace tests
