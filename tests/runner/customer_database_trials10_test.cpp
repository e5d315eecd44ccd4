// A customer's database met by a reader who did not build what it meets: blocks of code that a trigger runs, spelt
// otherwise; routines that the server calls for the release's own rows through what the written table holds; triggers
// and rules on the upgrade's own tables that refuse, keep out or change its records at any of its writes there. Each
// ends with every row of the application's tables as a run that met none of it leaves them, or as they were before a
// stop that names the customer's object and says what to do.

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials10 : public CustomersTriggersFixture {
 protected:
  /// Objects of the customer's, made by statements for each server (an empty list: none there), and the name that a
  /// stop must give. Where `goesThrough`, they write only the customer's own tables, and a stop is for nothing.
  struct Trial {
    const char* name;
    bool goesThrough;
    std::string named;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };

  /// The application's tables, without the customer's own (CLI_…) and the customer's objects on them, as their
  /// definitions and rows.
  std::vector<std::string> applicationsRows() const {
    std::vector<std::string> kept;
    for (std::string& line : applicationsContents()) {
      const std::string upper = UpperCase(line);
      if (!upper.starts_with("CLI_") && upper.find("CLI_") == std::string::npos) kept.push_back(std::move(line));
    }
    return kept;
  }

  /// Tries each of `trials` on a copy of the database at `from`, upgrading it to `to`. The counts of ESOCIALCFG that
  /// making the objects moved are put back before the run. A run that goes through must leave every row of the
  /// application's tables as a run without the customer's objects does; a run that stops must stop before any change,
  /// at `from`, naming the trial's object, with every row as it was.
  void eachLeavesTheApplicationsRows(const std::vector<Trial>& trials, const std::string& from = "21.7.0",
                                     const std::string& to = "21.7.1") {
    at(from);
    const std::vector<std::string> counts = rows("select FASEAMENTO from ESOCIALCFG");
    std::vector<ObjectsTrial> tried;
    for (const Trial& each : trials)
      tried.push_back({each.name, each.goesThrough, each.named, onFirebird() ? each.firebird : each.postgresql});
    eachAsWithoutOrStopped(
        {.from = from,
         .to = to,
         .rows = [this] { return applicationsRows(); },
         .afterMaking =
             [&] {
               if (rows("select FASEAMENTO from ESOCIALCFG") != counts) {
                 execute("update ESOCIALCFG set FASEAMENTO = " + (counts.front() == "NULL" ? "null" : counts.front()));
               }
             }},
        tried);
  }

  static constexpr const char* count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";

  /// The PostgreSQL trigger function cli_conta of `body`, with a variable s of text in sight, and its trigger after
  /// each update of `table` (ESOCIALEVENTO, which 21.7.1 updates).
  static std::vector<std::string> pgCounting(const std::string& body, const std::string& table = "ESOCIALEVENTO") {
    return {Format("create function cli_conta() returns trigger language plpgsql as $$ declare s text; begin %s; "
                   "return null; end $$",
                   body),
            Format("create trigger cli_conta after update on %s for each row execute function cli_conta()", table)};
  }
  /// The Firebird trigger CLI_CONTA after each update of `table` (ESOCIALEVENTO), of `body`, with a variable S of 300
  /// characters and T of 'esocialcfg' in sight.
  static std::string fbCounting(const std::string& body, const std::string& table = "ESOCIALEVENTO") {
    return Format(
        "create trigger CLI_CONTA for %s after update as declare S varchar(300); declare T varchar(31) = "
        "'esocialcfg'; begin %s; end",
        table, body);
  }

  /// A release that reads a day of a row that the customer made otherwise, and what it must leave.
  struct DayCase {
    const char* before;
    const char* release;
    std::vector<std::string> setup;
    std::vector<std::string> named;  ///< What a stop must name.
    const char* read;
    std::vector<std::string> carried;  ///< What `read` reads after a run that goes through.
  };

  /// Runs each case's release on a database of its own at the release before it, with the case's setup: the release
  /// goes through leaving what the case carries, or stops before its first change naming what the case names, with
  /// every table as it was.
  void eachDayReadAsWrittenOrNamed(const std::vector<DayCase>& cases) {
    for (const DayCase& c : cases) {
      SCOPED_TRACE(c.release);
      startAt(c.before);
      for (const std::string& sql : c.setup) execute(sql);
      const auto contents = applicationsContents();
      const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
      RecordProperty(c.release, ending(output));
      if (exitCode == 0) {
        EXPECT_EQ(rows(c.read), c.carried) << ending(output);
        continue;
      }
      EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", c.release))) << ending(output);
      for (const std::string& each : c.named) EXPECT_THAT(output, HasSubstr(each)) << ending(output);
      EXPECT_EQ(release(), c.before);
      EXPECT_EQ(difference(contents, applicationsContents()), "");
    }
  }

  /// On the database at 21.7.0 with a trigger of the customer's, CLI_FORA, that deletes each row inserted into `table`
  /// again, 21.7.1 stops before its first change naming it, with every table as it was; or it goes through telling
  /// that 1619 of ESOCIALEVENTO lost the customer's text, which DBMIG_TEXTOCLIENTE keeps.
  void eachRowTakenOutAgainOf(const char* table) {
    startAt("21.7.0");
    if (onFirebird()) {
      execute(Format("create trigger CLI_FORA for %s after insert as begin delete from %s where SEQ = new.SEQ; end",
                     table, table));
    } else {
      execute(
          Format("create function cli_fora() returns trigger language plpgsql as $f$ begin delete from %s where "
                 "SEQ = new.SEQ; return null; end $f$",
                 table));
      execute(Format("create trigger cli_fora after insert on %s for each row execute function cli_fora()", table));
    }
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
    RecordProperty(table, ending(output));
    if (exitCode == 0) {
      EXPECT_THAT(output, HasSubstr("1619 (era \"Ajuda compensatória\")")) << ending(output);
      EXPECT_EQ(rows("select TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'ESOCIALEVENTO' and VERSAO = '21.7.1'"),
                (std::vector<std::string>{"Ajuda compensatória"}))
          << ending(output);
      return;
    }
    EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_FORA")) << ending(output);
    EXPECT_EQ(release(), "21.7.0");
    EXPECT_EQ(difference(contents, applicationsContents()), "");
  }

  /// `statements` and `more` after them.
  static std::vector<std::string> with(std::vector<std::string> statements, const std::vector<std::string>& more) {
    statements.insert(statements.end(), more.begin(), more.end());
    return statements;
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials10);

// A trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO runs a block of code that counts in
// ESOCIALCFG: on PostgreSQL a `do` block made by format() of pieces, one whose own statement is joined from pieces,
// one read into a variable by a query, one nested in another, or one that an SQL routine of the customer's runs; on
// Firebird an `execute block` sent as a statement, one joined from pieces with the table's name in a variable, one
// nested in another, one with parameters, or one that a procedure sends. The release stops before its first change
// naming the trigger, with every row as it was. The same blocks writing only the customer's log let it through.
TEST_P(CustomerDatabaseTrials10, ABlockOfCodeThatATriggerRunsIsReadAsWhatItRuns) {
  const std::string pgBlock = std::string("do $b$ begin ") + count + "; end $b$";
  const std::string fbBlock = std::string("execute block as begin ") + count + "; end";
  const std::vector<std::string> pgLog = {"create table CLI_LOG (EVENTO integer)"};
  const std::vector<std::string> fbLog = {"create table CLI_LOG (EVENTO integer)"};
  eachLeavesTheApplicationsRows({
      {"a block made by format() of pieces",
       false,
       "cli_conta",
       pgCounting("execute format('do %s begin %s; end %s', '$b$', 'update ' || 'esocialcfg set FASEAMENTO = "
                  "coalesce(FASEAMENTO, 0) + 1', '$b$')"),
       {fbCounting("execute statement 'execute block as begin ' || 'update ' || T || ' set FASEAMENTO = "
                   "coalesce(FASEAMENTO, 0) + 1; end'")}},
      {"a block whose own statement is joined from pieces",
       false,
       "cli_conta",
       pgCounting("execute 'do $b$ begin execute ''update '' || ''esocialcfg'' || '' set FASEAMENTO = "
                  "coalesce(FASEAMENTO, 0) + 1''; end $b$'"),
       {fbCounting("execute statement 'execute block as declare T varchar(31) = ''esocialcfg''; begin execute "
                   "statement ''update '' || T || '' set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1''; end'")}},
      {"a block read into a variable by a query",
       false,
       "cli_conta",
       pgCounting("select '" + pgBlock + "' into s; execute s"),
       {fbCounting("select '" + fbBlock + "' from rdb$database into :S; execute statement S")}},
      {"a block nested in another",
       false,
       "cli_conta",
       pgCounting("execute 'do $a$ begin execute ''" + pgBlock + "''; end $a$'"),
       {fbCounting("execute statement 'execute block as begin execute statement ''execute block as begin " +
                   std::string(count) + "; end''; end'")}},
      {"a block with parameters",
       false,
       "cli_conta",
       {},
       {fbCounting("execute statement ('execute block (N integer = :N) as begin update ESOCIALCFG set FASEAMENTO = "
                   "coalesce(FASEAMENTO, 0) + :N; end') (N := 1)")}},
      {"a block that a routine of the customer's runs",
       false,
       "cli_conta",
       with({"create function cli_faz() returns void language sql as $f$ " + pgBlock + " $f$"},
            pgCounting("perform cli_faz()")),
       {"create procedure CLI_FAZ as begin execute statement '" + fbBlock + "'; end",
        fbCounting("execute procedure CLI_FAZ")}},
      {"a block writing only the customer's log", true, "",
       with(pgLog, pgCounting("execute 'do $b$ begin insert into CLI_LOG values (1); end $b$'")),
       with(fbLog, {fbCounting("execute statement 'execute block as begin insert into CLI_LOG values (1); end'")})},
  });
}

// A routine of the customer's that counts in ESOCIALCFG, which the server calls for 21.7.1's own inserts into MOTIVO
// without a trigger's code naming it: on PostgreSQL a check through an SQL routine whose body is the update, a domain's
// check added to the column's domain later, a routine in a trigger's `when`, the default of a column of the customer's,
// a check through a routine that calls one of the customer's schema, or an index over a routine that writes through a
// link to the database itself; on Firebird a check through a function of a package, a domain's check, an index over a
// function, or a check through a function that calls a procedure. The release stops before its first change naming
// the routine, with every row as it was.
TEST_P(CustomerDatabaseTrials10, ARoutineThatTheServerCallsForTheReleasesRowsIsNotLetThrough) {
  const std::string pgConfere =
      std::string("create function cli_confere(x text) returns boolean language plpgsql as $f$ begin ") + count +
      "; return true; end $f$";
  const std::string fbConfere =
      std::string("create function CLI_CONFERE (X varchar(100)) returns integer as begin ") + count + "; return 1; end";
  eachLeavesTheApplicationsRows({
      {"a check through an SQL routine whose body is the update",
       false,
       "confere",
       {std::string("create function cli_confere(x text) returns boolean language sql as $f$ ") + count +
            " returning true $f$",
        "alter table MOTIVO add constraint CLI_CHECA check (cli_confere(DESCRMOTIVO)) not valid"},
       {"create package CLI_P as begin function CONFERE (X varchar(100)) returns integer; end",
        std::string("create package body CLI_P as begin function CONFERE (X varchar(100)) returns integer as begin ") +
            count + "; return 1; end end",
        "alter table MOTIVO add constraint CLI_CHECA check (CLI_P.CONFERE(DESCRMOTIVO) = 1)"}},
      {"a domain's check",
       false,
       "cli_confere",
       {pgConfere, "create domain cli_texto as varchar(100)",
        "alter table MOTIVO alter column DESCRMOTIVO type cli_texto",
        "alter domain cli_texto add constraint cli_checa check (cli_confere(value)) not valid"},
       {fbConfere, "create domain CLI_TEXTO as varchar(100) check (CLI_CONFERE(value) = 1)",
        "alter table MOTIVO alter DESCRMOTIVO type CLI_TEXTO"}},
      {"a routine in a trigger's when",
       false,
       "cli_confere",
       {pgConfere, "create function cli_nada() returns trigger language plpgsql as $f$ begin return null; end $f$",
        "create trigger cli_quando after insert on MOTIVO for each row when (cli_confere(new.DESCRMOTIVO)) execute "
        "function cli_nada()"},
       {}},
      {"the default of a column of the customer's",
       false,
       "cli_marca",
       {std::string("create function cli_marca() returns integer language plpgsql as $f$ begin ") + count +
            "; return 1; end $f$",
        "alter table MOTIVO add CLI_MARCA integer default cli_marca()"},
       {}},
      {"an index over a function",
       false,
       "cli_chave",
       {"create extension if not exists dblink",
        "create function cli_chave(x text) returns text language plpgsql immutable as $f$ begin perform "
        "dblink_exec('{LINK}', 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); return x; end $f$",
        "create index CLI_CHAVE on MOTIVO (cli_chave(DESCRMOTIVO))"},
       {std::string("create function CLI_CHAVE (X varchar(100)) returns varchar(100) as begin ") + count +
            "; return X; end",
        "create index CLI_CHAVE on MOTIVO computed by (CLI_CHAVE(DESCRMOTIVO))"}},
      {"a check through a routine that calls another",
       false,
       "cli_confere",
       {"create schema cli",
        std::string("create function cli.cli_conta_motivo() returns void language plpgsql as $f$ begin ") + count +
            "; end $f$",
        "create function cli_confere(x text) returns boolean language plpgsql as $f$ begin perform "
        "cli.cli_conta_motivo(); return true; end $f$",
        "alter table MOTIVO add constraint CLI_CHECA check (cli_confere(DESCRMOTIVO)) not valid"},
       {std::string("create procedure CLI_CONTA_MOTIVO as begin ") + count + "; end",
        "create function CLI_CONFERE (X varchar(100)) returns integer as begin execute procedure CLI_CONTA_MOTIVO; "
        "return 1; end",
        "alter table MOTIVO add constraint CLI_CHECA check (CLI_CONFERE(DESCRMOTIVO) = 1)"}},
  });
}

// On PostgreSQL an operator of the customer's in the `when` of a trigger on MOTIVO, which 21.7.1 inserts into, in a
// check of MOTIVO, or in the default of a column of the customer's there: the operator's routine counts in ESOCIALCFG
// as the server works the expression out for each row. The release stops before its first change naming the routine,
// with every row as it was.
// (Each once went through, exit 0, "The database is at release 21.7.1.", with no word of it, and ESOCIALCFG's
// FASEAMENTO 5 where a run without it leaves 1, while the same routine called by name in the `when` was stopped.)
TEST_P(CustomerDatabaseTrials10, AnOperatorInWhatTheServerWorksOutIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's triggers have no condition of their own";
  eachLeavesTheApplicationsRows({
      {"an operator in a trigger's when",
       false,
       "cli_igual",
       {std::string("create function cli_igual(a text, b text) returns boolean language plpgsql as $f$ begin ") +
            count + "; return a = b; end $f$",
        "create operator === (leftarg = text, rightarg = text, function = cli_igual)",
        "create function cli_nada() returns trigger language plpgsql as $f$ begin return null; end $f$",
        "create trigger cli_quando after insert on MOTIVO for each row when (new.DESCRMOTIVO::text === 'x') execute "
        "function cli_nada()"},
       {}},
      {"an operator in a check",
       false,
       "cli_igual",
       {std::string("create function cli_igual(a text, b text) returns boolean language plpgsql as $f$ begin ") +
            count + "; return a = b; end $f$",
        "create operator === (leftarg = text, rightarg = text, function = cli_igual)",
        "alter table MOTIVO add constraint CLI_CHECA check (not (DESCRMOTIVO::text === 'x')) not valid"},
       {}},
      {"an operator in the default of a column of the customer's",
       false,
       "cli_igual",
       {std::string("create function cli_igual(a text, b text) returns boolean language plpgsql as $f$ begin ") +
            count + "; return a = b; end $f$",
        "create operator === (leftarg = text, rightarg = text, function = cli_igual)",
        "alter table MOTIVO add CLI_MARCA boolean default ('a' === 'b')"},
       {}},
  });
}

// A trigger of the customer's on one of the upgrade's own tables that refuses what the upgrade writes there at a write
// that the try of its records does not make: the removal of the mark of the run begun, which the try makes where there
// is none to remove; the notices kept for the release's end; the ends that rows had before the release. The release
// stops before its first change naming the trigger, with every row as it was.
// Disabled: each fails after changes of 21.7.1's, exit 1, "release 21.7.1 failed; once the cause is removed, upgrade
// again to finish it", on both servers: at the release's record, after all its steps, "refused a row that this
// release writes to DBMIG_EXECUCAO" at "delete from DBMIG_EXECUCAO"; midway at the first notice, (SEQ = 1) of
// DBMIG_AVISO, after the columns TRANSDCTFWEB were made; midway at the end kept of ESOCIALMOTIVOAFASTAMENTO's row 8 in
// DBMIG_FIMREGISTRO. Only the inserts into DBMIG_VERSAO and DBMIG_EXECUCAO are tried before the release.
TEST_P(CustomerDatabaseTrials10, ATriggerRefusingAWriteThatTheTryDoesNotMakeStopsTheRelease) {
  const std::string pgRefuses =
      "create function cli_recusa() returns trigger language plpgsql as $f$ begin raise exception 'Fora do horário'; "
      "end $f$";
  const std::string fbRefuses = "create exception CLI_ERRO 'Fora do horário'";
  const auto pgOn = [&](const std::string& when, const std::string& table) {
    return std::vector<std::string>{pgRefuses,
                                    Format("create trigger cli_recusa %s on %s for each row execute function "
                                           "cli_recusa()",
                                           when, table)};
  };
  const auto fbOn = [&](const std::string& when, const std::string& table) {
    return std::vector<std::string>{
        fbRefuses, Format("create trigger CLI_RECUSA for %s %s as begin exception CLI_ERRO; end", table, when)};
  };
  eachLeavesTheApplicationsRows({
      {"the removal of the mark of the run begun", false, "cli_recusa", pgOn("before delete", "DBMIG_EXECUCAO"),
       fbOn("before delete", "DBMIG_EXECUCAO")},
      {"the notices kept", false, "cli_recusa", pgOn("before insert", "DBMIG_AVISO"),
       fbOn("before insert", "DBMIG_AVISO")},
      {"the ends kept", false, "cli_recusa", pgOn("before insert", "DBMIG_FIMREGISTRO"),
       fbOn("before insert", "DBMIG_FIMREGISTRO")},
  });
}

// A trigger of the customer's on the upgrade's record of the releases done that writes the customer's log outside
// the transaction (through a link on PostgreSQL, in a transaction of its own on Firebird) and then refuses the record.
// The release stops before its first change naming the trigger, with every row as it was.
// Disabled: a table whose trigger writes outside the transaction is not tried, and nothing else stops it: every step
// of 21.7.1 runs and the release fails at its record, exit 1, "refused a row that this release writes to DBMIG_VERSAO:
// (VERSAO = '21.7.1')", on both servers.
TEST_P(CustomerDatabaseTrials10, ARefusingTriggerWritingOutsideTheTransactionStopsTheRelease) {
  const std::string fbRefuses = "create exception CLI_ERRO 'Fora do horário'";
  eachLeavesTheApplicationsRows({
      {"a refusal after a write outside the transaction",
       false,
       "cli_recusa",
       {"create extension if not exists dblink", "create table CLI_LOG (EVENTO integer)",
        "create function cli_recusa() returns trigger language plpgsql as $f$ begin perform dblink_exec('{LINK}', "
        "'insert into CLI_LOG values (1)'); raise exception 'Fora do horário'; end $f$",
        "create trigger cli_recusa before insert on DBMIG_VERSAO for each row execute function cli_recusa()"},
       {"create table CLI_LOG (EVENTO integer)", fbRefuses,
        "create trigger CLI_RECUSA for DBMIG_VERSAO before insert as begin in autonomous transaction do insert into "
        "CLI_LOG values (1); exception CLI_ERRO; end"}},
  });
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO sets its session's order
// of dates, its role or its name: by set_config() for the transaction alone, by `set local`, by a statement made by
// format() of the setting's name, or to a role of the customer's that the upgrade's user is a member of. The run goes
// on to 21.9.1, whose releases read and write days: it goes through with every row of the application's tables as a
// run without the trigger leaves them, or, for a statement made as it runs, stops before its first change naming the
// trigger.
TEST_P(CustomerDatabaseTrials10, ASettingThatATriggerChangesLeavesTheReleasesDaysAlone) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's sessions have no order of dates or name to set";
  role("cli_papel");
  execute("grant cli_papel to current_user");
  eachLeavesTheApplicationsRows(
      {
          {"the order of dates by set_config() for the transaction",
           true,
           "cli_conta",
           pgCounting("perform set_config('DateStyle', 'SQL, DMY', true)"),
           {}},
          {"the order of dates by set local", true, "cli_conta", pgCounting("set local datestyle to 'German'"), {}},
          {"the order of dates by a statement made by format()",
           false,
           "cli_conta",
           pgCounting("execute format('set %s to %L', 'datestyle', 'SQL, DMY')"),
           {}},
          {"the session's name by a statement made by format()",
           false,
           "cli_conta",
           pgCounting("execute format('set %s = %L', 'application_name', 'Cliente')"),
           {}},
          {"a role of the customer's", true, "cli_conta", pgCounting("set role cli_papel"), {}},
      },
      "21.7.0", "21.9.1");
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO reaches plainly another
// database (the server's postgres, for a count it reads), or writes the customer's log through a foreign table over
// it that the customer's own server takes to this database. Neither writes a table of the application's: the release
// goes through with the application's rows as a run without the trigger leaves them.
TEST_P(CustomerDatabaseTrials10, ALinkToAnotherDatabaseOrToTheCustomersOwnTableIsLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "the same of Firebird's links is tried with its external data sources elsewhere";
  const std::string server =
      "create server cli_remoto foreign data wrapper postgres_fdw options (host '{HOST}', port '{PORT}', dbname "
      "'{DB}')";
  const std::string foreign =
      "create foreign table cli_log_remoto (EVENTO integer) server cli_remoto options (schema_name 'public', "
      "table_name 'cli_log')";
  eachLeavesTheApplicationsRows({
      {"another database, read",
       true,
       "cli_conta",
       with({"create extension if not exists dblink"},
            pgCounting("perform * from dblink('host={HOST} port={PORT} dbname=postgres user={USER} password="
                       "{PASSWORD}', 'select count(*) from pg_class') as t(n bigint)")),
       {}},
      {"a foreign table over the customer's own log",
       true,
       "cli_conta",
       with(
           {"create table CLI_LOG (EVENTO integer)", "create extension if not exists postgres_fdw", server,
            "create user mapping for public server cli_remoto options (user '{USER}', password '{PASSWORD}')", foreign},
           pgCounting("insert into cli_log_remoto values (1)")),
       {}},
  });
}

// A day of the application's that the customer made a text, written as Brazilians write a day: 21.11.0 carries the
// work card's day of issue (03/04/2020, the 3rd of April) into a date. The release reads the day as written, or stops
// before its first change naming the table, with every table as it was.
TEST_P(CustomerDatabaseTrials10, AWorkCardsDayMadeATextIsReadAsWrittenOrNamed) {
  eachDayReadAsWrittenOrNamed({
      {"21.10.1",
       "21.11.0",
       {retyped("DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS", "varchar(20)"),
        "insert into DADOSNAOOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR, EXPEDCTPS) values (1, 901, "
        "'03/04/2020')"},
       {"DADOSNAOOBRIGATORIOSADMISSAO"},
       "select CODIGOFUNCCONTR, EXPEDCTPS from DADOSOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR = 901",
       {"901|2020-04-03"}},
  });
}

// The same of 22.6.0, which gives each health-plan expense the month of its day (SEQ 1's made 10/03/2020), and of
// 21.7.1, which sets the start of the simplified eSocial layout where it was another (17/05/2021).
// Disabled: each fails midway on both servers, exit 1, "failed; once the cause is removed, upgrade again to finish it",
// with the server's words alone: 22.6.0 at "Alimentando tabela FUNCPLANOSAUDEDESPESAMASTER", "Specified EXTRACT part
// does not exist in input datatype" on Firebird and "function pg_catalog.extract(unknown, character varying) does not
// exist" on PostgreSQL, after its first steps; 21.7.1 after six steps, at its own reading of the days that it tells,
// "conversion error from string "17/05/2021"" and "operator does not exist: character varying <> date".
TEST_P(CustomerDatabaseTrials10, ADayMadeATextDoesNotFailAReleaseMidway) {
  eachDayReadAsWrittenOrNamed({
      {"22.5.1",
       "22.6.0",
       {retyped("FUNCPLANOSAUDEDESPESA", "DATA", "varchar(20)"),
        "update FUNCPLANOSAUDEDESPESA set DATA = '10/03/2020' where SEQ = 1"},
       {"FUNCPLANOSAUDEDESPESA", "DATA"},
       "select SEQ, COMPET from FUNCPLANOSAUDEDESPESA order by 1",
       {"1|2020-03-01", "2|2020-03-01"}},
      {"21.7.0",
       "21.7.1",
       {retyped("OPCAOSISTEMA", "ESOCIALDATAPRODSIMPLIFICADO", "varchar(20)"),
        "update OPCAOSISTEMA set ESOCIALDATAPRODSIMPLIFICADO = '17/05/2021'"},
       {"OPCAOSISTEMA", "ESOCIALDATAPRODSIMPLIFICADO"},
       "select ESOCIALDATAPRODSIMPLIFICADO from OPCAOSISTEMA",
       {"2021-07-19"}},
  });
}

// The same of 22.12.1, which moves the next run of the e-CAC job configuration from the 15th to the first of the next
// month, made a text and written 15/01/2023 06:00:00.
// Disabled: it stops before its first change on both servers, as it should, but with only `"15/01/2023 06:00:00" is
// not a date`, naming no table, column or configuration.
TEST_P(CustomerDatabaseTrials10, ADayMadeATextThatStopsAReleaseIsNamedWithItsRow) {
  eachDayReadAsWrittenOrNamed({
      {"22.12.0",
       "22.12.1",
       {retyped("JOBCONFIGURACAO", "DATAHORAPROXEXEC", "varchar(30)"),
        "update JOBCONFIGURACAO set DATAHORAPROXEXEC = '15/01/2023 06:00:00' where CODIGOJOB = 13"},
       {"JOBCONFIGURACAO", "DATAHORAPROXEXEC", "13"},
       "select DATAHORAPROXEXEC from JOBCONFIGURACAO where CODIGOJOB = 13",
       {"2023-02-01 06:00:00"}},
  });
}

// On PostgreSQL a moment with a time zone that the customer made of the next run of the e-CAC job configuration, in a
// database whose sessions keep the time of India, half an hour off the hour, or of New York, whose clock goes forward
// between the run's day and the first of the next month: 22.12.1 moves it to 06:00 on the first of the next month on
// that clock, 00:30 in UTC for India, and 10:00 in UTC for New York's summer time.
TEST_P(CustomerDatabaseTrials10, AMomentWithATimeZoneIsMovedOnTheClockOfTheDatabasesSessions) {
  if (onFirebird()) GTEST_SKIP() << "Firebird 3 holds no moment with a time zone";
  struct Case {
    const char* zone;
    const char* moment;
    const char* moved;  ///< In UTC.
  };
  for (const Case& c : {Case{"Asia/Kolkata", "2023-01-15 06:00:00+05:30", "2023-02-01 00:30:00"},
                        Case{"America/New_York", "2023-03-05 06:00:00-05", "2023-04-01 10:00:00"}}) {
    SCOPED_TRACE(c.zone);
    startAt("22.12.0");
    execute(
        Format("do $$ begin execute format('alter database %%I set timezone to %%L', current_database(), '%s'); "
               "end $$",
               c.zone));
    execute("alter table JOBCONFIGURACAO alter column DATAHORAPROXEXEC type timestamp with time zone");
    execute(Format("update JOBCONFIGURACAO set DATAHORAPROXEXEC = timestamptz '%s' where CODIGOJOB = 13", c.moment));
    const std::string moved = succeeds("upgrade", "--to 22.12.1 --without-tables");
    EXPECT_EQ(
        rows("select cast(DATAHORAPROXEXEC at time zone 'UTC' as text) from JOBCONFIGURACAO where CODIGOJOB = 13"),
        (std::vector<std::string>{c.moved}))
        << ending(moved);
  }
}

// On Firebird 21.7.1 copies the fixed pay items of the periods of this month into HISTEVENTOFIXO. A unique index of the
// customer's there keeps one row for each contract's item: two periods of this month for contract 1 would give its
// item 91 twice from the copy itself; or a row of the customer's for an older period holds the item already. The
// release stops before its first change naming the index, its table, the values that would repeat and its drop, with
// every table as it was.
TEST_P(CustomerDatabaseTrials10, ACopyThatACustomersUniqueIndexRefusesStopsTheReleaseNamingIt) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's chain copies no pay items at 21.7.1";
  const std::vector<std::string> twice = with(
      aFixedPayItemOfThisMonth(),
      {"insert into PERIODOCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET) values (1, 9004, 1, " +
           thisMonth() + ")",
       "insert into FUNCPERCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO) values (1, 9004, "
       "1, 1)"});
  const std::vector<std::string> held = with(
      aFixedPayItemOfThisMonth(),
      {"insert into PERIODOCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET) values (1, 9001, 1, "
       "date '2020-01-01')",
       "insert into HISTEVENTOFIXO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO) "
       "values (1, 9001, 1, 91, 1, 10.5)"});
  for (const auto& [name, setup] : {std::pair{"twice from the copy", twice}, std::pair{"held already", held}}) {
    SCOPED_TRACE(name);
    startAt("21.7.0");
    for (const std::string& sql : setup) execute(sql);
    execute("create unique index CLI_UNICO on HISTEVENTOFIXO (CODIGOEMPRESA, CODIGOFUNCCONTR, SEQ)");
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
    RecordProperty(name, ending(output));
    ASSERT_NE(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr("CLI_UNICO of HISTEVENTOFIXO")) << ending(output);
    EXPECT_THAT(output, HasSubstr("(CODIGOEMPRESA = 1, CODIGOFUNCCONTR = 1, SEQ = 91: 2 rows)")) << ending(output);
    EXPECT_THAT(output, HasSubstr("drop index CLI_UNICO")) << ending(output);
    EXPECT_EQ(release(), "21.7.0");
    EXPECT_EQ(difference(contents, applicationsContents()), "");
  }
}

// PostgreSQL's endless days in the days that 21.7.1 closes or replaces: the eSocial pay item 1801 that it closes on
// 2021-06-30, ending in 'infinity' or starting there (after the closing day, so left as it is); the dismissal reason
// 15 that it closes at the end of the old layout, starting at '-infinity'; the start of the simplified layout, which
// it replaces, at 'infinity'. The release goes through, each row closed on the earlier day as one without an end is,
// or left and told, and the day it replaces told; or it stops before its first change naming the table.
TEST_P(CustomerDatabaseTrials10, AnEndlessDayThatAReleaseClosesOrReplacesIsKeptOrTold) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds no endless day";
  struct Case {
    const char* setup;
    const char* table;
    const char* read;
    std::vector<std::string> carried;
    const char* told;  ///< What a run that goes through must tell, where it leaves or replaces the day.
  };
  const Case cases[]{
      {"update ESOCIALEVENTO set DATAINICIAL = date '2014-01-01', DATAFINAL = 'infinity' where CODIGOEVENTOESOCIAL = "
       "1801",
       "ESOCIALEVENTO",
       "select DATAINICIAL, DATAFINAL from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 1801",
       {"2014-01-01|2021-06-30"},
       ""},
      {"update ESOCIALEVENTO set DATAINICIAL = 'infinity' where CODIGOEVENTOESOCIAL = 1801",
       "ESOCIALEVENTO",
       "select DATAINICIAL, DATAFINAL from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 1801",
       {"infinity|NULL"},
       "1801"},
      {"update ESOCIALMOTIVODESLIG set DATAINICIO = '-infinity' where CODIGOMOTIVODESLIG = 15",
       "ESOCIALMOTIVODESLIG",
       "select DATAINICIO from ESOCIALMOTIVODESLIG where CODIGOMOTIVODESLIG = 15",
       {"-infinity"},
       ""},
      {"update OPCAOSISTEMA set ESOCIALDATAPRODSIMPLIFICADO = 'infinity'",
       "OPCAOSISTEMA",
       "select ESOCIALDATAPRODSIMPLIFICADO from OPCAOSISTEMA",
       {"2021-07-19"},
       "infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setup);
    startAt("21.7.0");
    execute(c.setup);
    const auto contents = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
    RecordProperty(c.setup, ending(output));
    if (exitCode == 0) {
      EXPECT_EQ(rows(c.read), c.carried) << ending(output);
      EXPECT_THAT(output, HasSubstr(c.told)) << ending(output);
      continue;
    }
    EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr(c.table)) << ending(output);
    EXPECT_EQ(difference(contents, applicationsContents()), "");
  }
}

// A trigger of the customer's on the upgrade's own tables or on the database's changes of its schema that counts in
// ESOCIALCFG by another road than a statement on that table: through an updatable view of the customer's over it, at
// the upgrade's record of a release; through the customer's log whose own trigger counts, at its mark of a run begun;
// on PostgreSQL at each object that the release's changes drop (sql_drop), or through a procedure of SQL that an event
// trigger calls; on Firebird after any change of the schema through a selectable procedure that it reads. 21.7.1
// stops before its first change naming the trigger, with every row as it was.
TEST_P(CustomerDatabaseTrials10, ATriggerOfTheUpgradesOrOfTheDatabasesWritingByAnotherRoadIsNotLetThrough) {
  const std::vector<std::string> pgView = {"create view cli_cfg as select * from ESOCIALCFG"};
  const std::vector<std::string> fbView = {"create view CLI_CFG as select * from ESOCIALCFG"};
  const std::vector<std::string> pgLog = {
      "create table CLI_LOG (EVENTO integer)",
      std::string("create function cli_log_conta() returns trigger language plpgsql as $f$ begin ") + count +
          "; return null; end $f$",
      "create trigger cli_log_conta after insert on CLI_LOG for each row execute function cli_log_conta()"};
  const std::vector<std::string> fbLog = {
      "create table CLI_LOG (EVENTO integer)",
      std::string("create trigger CLI_LOG_CONTA for CLI_LOG after insert as begin ") + count + "; end"};
  const auto pgOn = [](const std::string& table, const std::string& body) {
    return std::vector<std::string>{
        Format("create function cli_registro() returns trigger language plpgsql as $f$ begin %s; return null; end $f$",
               body),
        Format("create trigger cli_registro after insert on %s for each row execute function cli_registro()", table)};
  };
  const auto fbOn = [](const std::string& table, const std::string& body) {
    return Format("create trigger CLI_REGISTRO for %s after insert as begin %s; end", table, body);
  };
  eachLeavesTheApplicationsRows({
      {"through a view of the customer's, at the record of a release", false, "cli_registro",
       with(pgView, pgOn("DBMIG_VERSAO", "update cli_cfg set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1")),
       with(fbView, {fbOn("DBMIG_VERSAO", "update CLI_CFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1")})},
      {"through the customer's log whose trigger counts, at the mark of a run begun", false, "cli_registro",
       with(pgLog, pgOn("DBMIG_EXECUCAO", "insert into CLI_LOG values (1)")),
       with(fbLog, {fbOn("DBMIG_EXECUCAO", "insert into CLI_LOG values (1)")})},
      {"at each object that the release's changes drop",
       false,
       "cli_ddl",
       {std::string("create function cli_ddl() returns event_trigger language plpgsql as $f$ begin ") + count +
            "; end $f$",
        "create event trigger cli_ddl on sql_drop execute function cli_ddl()"},
       {}},
      {"through a procedure of SQL that an event trigger calls",
       false,
       "cli_ddl",
       {std::string("create procedure cli_conta_ddl() language sql as $f$ ") + count + " $f$",
        "create function cli_ddl() returns event_trigger language plpgsql as $f$ begin call cli_conta_ddl(); end $f$",
        "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"},
       {std::string("create procedure CLI_CONTA_DDL returns (FEITO integer) as begin ") + count +
            "; FEITO = 1; suspend; end",
        "create trigger CLI_DDL after any ddl statement as declare F integer; begin select first 1 FEITO from "
        "CLI_CONTA_DDL into :F; end"}},
  });
}

// The same blocks and routines met by another release: 21.3.0 updates the ECF entry codes of ECFOPERACAOFIS, on which
// a trigger of the customer's runs a `do` block or an `execute block` joined from pieces that counts in ESOCIALCFG, or
// a check of the customer's calls a routine that counts. The release stops before its first change naming them.
TEST_P(CustomerDatabaseTrials10, ABlockOrARoutineMetByAnotherReleaseIsNotLetThrough) {
  eachLeavesTheApplicationsRows(
      {
          {"a block joined from pieces",
           false,
           "cli_conta",
           pgCounting("execute 'do $b$ begin ' || 'update ' || 'esocialcfg set FASEAMENTO = coalesce(FASEAMENTO, 0) "
                      "+ 1; end $b$'",
                      "ECFOPERACAOFIS"),
           {fbCounting("execute statement 'execute block as begin update ' || T || ' set FASEAMENTO = "
                       "coalesce(FASEAMENTO, 0) + 1; end'",
                       "ECFOPERACAOFIS")}},
          {"a check through a routine",
           false,
           "cli_confere",
           {std::string("create function cli_confere(x text) returns boolean language plpgsql as $f$ begin ") + count +
                "; return true; end $f$",
            "alter table ECFOPERACAOFIS add constraint CLI_CHECA check (cli_confere(CODIGOLANCAMENTO)) not valid"},
           {std::string("create function CLI_CONFERE (X varchar(100)) returns integer as begin ") + count +
                "; return 1; end",
            "alter table ECFOPERACAOFIS add constraint CLI_CHECA check (CLI_CONFERE(CODIGOLANCAMENTO) = 1)"}},
      },
      "21.2.1", "21.3.0");
}

// A trigger of the customer's after each insert into the upgrade's notices that takes the row out again: the run
// prints at its end, and keeps for a run that finishes it, what each release tells. 21.7.1 gives code 1619 of
// ESOCIALEVENTO the official text over the customer's "Ajuda compensatória". The release stops before its first change
// naming the trigger, or goes through telling the text replaced and keeping the customer's.
TEST_P(CustomerDatabaseTrials10, ATriggerTakingOutTheUpgradesNoticesIsNotLetThrough) {
  eachRowTakenOutAgainOf("DBMIG_AVISO");
}

// The same of the table where the customer's whole texts are kept, where a release puts the official text in their
// place, as its notice says.
// (It once went through on both servers, exit 0, its notice saying "Os textos que tinham estão inteiros em
// DBMIG_TEXTOCLIENTE", where the trigger left no row of them: "Ajuda compensatória" was kept nowhere but in the words
// of the notice.)
TEST_P(CustomerDatabaseTrials10, ATriggerTakingOutTheCustomersKeptTextsIsNotLetThrough) {
  eachRowTakenOutAgainOf("DBMIG_TEXTOCLIENTE");
}

// On PostgreSQL a session of the application's comes as a run from 21.6.0 to 21.7.1 begins 21.6.1, names itself,
// updates one of ESOCIALEVENTO's rows, which 21.7.1 updates, and keeps its transaction open, where the database gives
// a lock timeout of 5 seconds. 21.6.1, 21.6.2 and 21.7.0 go through; `status`, asked as the run is before 21.7.1,
// says that 21.7.1 is next for another run and names the session; 21.7.1 stops before its first change naming the
// session. Once the session has rolled back, the next upgrade finishes with the rows of a run that met none.
TEST_P(CustomerDatabaseTrials10, ASessionThatWroteATableOfTheNextReleaseIsNamedAndStopsIt) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird session open as a release changes a key is waited for at that step";
  at("21.6.0");
  const std::string options = "--to 21.7.1 --without-tables";
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", options);
    calm = applicationsContents();
  });
  // `status` is asked with the runner held still once 21.7.0 is recorded: in 21.7.1's tries, which wait 5 seconds
  // for the session's lock. A runner that has given up the wait by then is no trial, and it is made again.
  untilTheSessionComesInTime([&](bool& late) {
    onACopy([&] {
      execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
      std::string status;
      MetASession met = upgradeMeetingASession(
          options, "21.6.1:",
          [&](TnSQLConnection& other) {
            other.ExecuteDirect("set application_name = 'Folha do cliente'");
            other.ExecuteDirect("set lock_timeout = '2s'");
            other.StartTransaction();
            other.ExecuteDirect("update ESOCIALEVENTO set DESCRICAO = DESCRICAO where CODIGOEVENTOESOCIAL = 1619");
            // The link holds a transaction's statements until it reads: the read sends the update first.
            other.Query("select count(*) from ESOCIALEVENTO");
          },
          [&](std::string_view line, pid_t runner, TnSQLConnection&) {
            if (!status.empty() || late || !line.starts_with("21.7.0: ")) return;
            // Held still at each look, the runner cannot end its wait between the look and the question.
            for (int looks = 0; status.empty() && !late && looks < 6000; ++looks) {
              const std::string ahead = heldStill(runner);
              if (recorded("21.7.0")) {
                late = ahead.find("release 21.7.1 ") != std::string::npos;
                if (!late) status = succeeds("status");
              }
              kill(runner, SIGCONT);
              if (status.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (status.empty()) late = true;
          });
      ASSERT_TRUE(met.other);
      ASSERT_TRUE(WIFEXITED(met.status)) << met.status;
      if (!late) {
        RecordProperty("run", ending(met.output));
        RecordProperty("told meanwhile", status);
        EXPECT_THAT(status, HasSubstr("Running: release 21.7.1 is next for another run")) << status;
        EXPECT_THAT(status, HasSubstr("Folha do cliente")) << status;
        EXPECT_GT(WEXITSTATUS(met.status), 0) << ending(met.output);
        EXPECT_THAT(met.output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(met.output);
        EXPECT_THAT(met.output, HasSubstr("program Folha do cliente")) << ending(met.output);
        EXPECT_EQ(release(), "21.7.0") << ending(met.output);
      }
      met.other->RollBack();
      met.other.reset();
      succeeds("upgrade", options);
      EXPECT_EQ(difference(calm, applicationsContents()), "");
    });
  });
}

// On PostgreSQL the start of the simplified eSocial layout that the customer made a moment with a time zone, in a
// database whose sessions keep Brasília's time, at midnight there on 2021-05-17: 21.7.1 puts the start of 2021-07-19
// in its place at midnight on the same clock (03:00 in UTC), and tells the day that it had, 17/05/2021.
TEST_P(CustomerDatabaseTrials10, AZonedStartOfTheSimplifiedLayoutIsReplacedOnTheClockOfTheDatabasesSessions) {
  if (onFirebird()) GTEST_SKIP() << "Firebird 3 holds no moment with a time zone";
  startAt("21.7.0");
  execute(
      "do $$ begin execute format('alter database %I set timezone to %L', current_database(), 'America/Sao_Paulo'); "
      "end $$");
  execute(retyped("OPCAOSISTEMA", "ESOCIALDATAPRODSIMPLIFICADO", "timestamp with time zone"));
  execute("update OPCAOSISTEMA set ESOCIALDATAPRODSIMPLIFICADO = timestamptz '2021-05-17 00:00:00-03'");
  const std::string output = succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(rows("select cast(ESOCIALDATAPRODSIMPLIFICADO at time zone 'UTC' as text) from OPCAOSISTEMA"),
            (std::vector<std::string>{"2021-07-19 03:00:00"}))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("que tinham outra: 17/05/2021 (CODIGOOPCAOSISTEMA: 1)")) << ending(output);
}

// On PostgreSQL a rule of the customer's on the table where the customer's whole texts are kept, that keeps the
// upgrade's rows out of it (do instead nothing). 21.7.1, which keeps 1619's text there, stops before its first change
// naming the rule, with every row as it was.
TEST_P(CustomerDatabaseTrials10, ARuleOnTheCustomersKeptTextsStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no rules";
  eachLeavesTheApplicationsRows({
      {"a rule keeping the texts out",
       false,
       "cli_fora",
       {"create rule cli_fora as on insert to DBMIG_TEXTOCLIENTE do instead nothing"},
       {}},
  });
}

// On Firebird a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO writes the customer's log
// in another database of the customer's, plainly reached by its own name on an external data source. It writes no
// table of this database: the release goes through with the application's rows as a run without it leaves them.
TEST_P(CustomerDatabaseTrials10, ALinkToAnotherFirebirdDatabaseIsLetThrough) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's links to another database are tried above";
  const ScratchDatabase other(GetParam());
  {
    CurrentConnection connection(host::serverOf(GetParam()), other.params());
    connection.ExecuteDirect("create table CLI_LOG (EVENTO integer)");
  }
  const TnConnectionParams reached = other.params();
  const std::string source = reached.host.empty() ? reached.database
                                                  : Format("%s/%d:%s", reached.host,
                                                           reached.port == 0 ? 3050 : reached.port, reached.database);
  eachLeavesTheApplicationsRows({
      {"another database's log",
       true,
       "cli_conta",
       {},
       {fbCounting(Format("execute statement 'insert into CLI_LOG values (1)' on external data source '%s' as user "
                          "'%s' password '%s' with autonomous transaction",
                          source, reached.user, reached.password))}},
  });
  CurrentConnection connection(host::serverOf(GetParam()), other.params());
  EXPECT_NE(rowText(connection.Query("select count(*) from CLI_LOG").First()), "0");
}

}  // namespace
}  // namespace tests
