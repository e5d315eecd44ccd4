// A customer's database as the application leaves it for an upgrade, its objects spelt as a customer writes them:
// triggers that set their session's settings, name it or make temporary tables by words of their own or through a
// routine, links reached through views, routines and packages of other schemas or by the name of a foreign server,
// triggers and rules on the database's changes of its schema, on its connections or on the runner's own tables reaching
// what they write through other routines; and sessions of the application's that hold rows or read views as a run goes
// on. Each ends with every row of the application's tables as a run that met none of it leaves them, or as they were
// before a stop.

#include <memory>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials8 : public CustomersTriggersFixture {
 protected:
  /// Objects of the customer's, made by statements for each server (an empty list: none there). Where `goesThrough`,
  /// they write only the customer's own tables, and anything but going through is for nothing.
  struct Trial {
    const char* name;
    bool goesThrough;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };

  /// The application's tables, without the customer's own (CLI_…) and the customer's triggers on them, as their
  /// definitions and rows.
  std::vector<std::string> applicationsRows() const {
    std::vector<std::string> kept;
    for (std::string& line : applicationsContents()) {
      const std::string upper = UpperCase(line);
      if (!upper.starts_with("CLI_") && upper.find(" TRIGGER CLI_") == std::string::npos &&
          upper.find(" TRIGGER \"CLI") == std::string::npos)
        kept.push_back(std::move(line));
    }
    return kept;
  }

  /// Tries each of `trials` on a copy of the database at `from`, upgrading it to 21.7.1. A run that goes through must
  /// leave every row of the application's tables as a run without the customer's objects does; a run that stops must
  /// stop before any change, at `from`, naming `named`, with every row as it was.
  void eachLeavesTheApplicationsRows(const std::string& named, const std::vector<Trial>& trials,
                                     const std::string& from = "21.7.0") {
    at(from);
    std::vector<ObjectsTrial> tried;
    for (const Trial& each : trials)
      tried.push_back({each.name, each.goesThrough, named, onFirebird() ? each.firebird : each.postgresql});
    eachAsWithoutOrStopped({from, "21.7.1", [this] { return applicationsRows(); }}, tried);
  }

  /// On a copy of the database at 21.7.0 with the customer's objects that each of `trials` makes, 21.7.1 goes through;
  /// where an application table's rows are not as a run without them leaves them, the run names CLI_ACESSO.
  void eachToldWhereItWrites(const std::vector<std::vector<std::string>>& trials) {
    at("21.7.0");
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", "--to 21.7.1 --without-tables");
      calm = applicationsRows();
    });
    for (const std::vector<std::string>& statements : trials) {
      SCOPED_TRACE(statements.back());
      onACopy([&] {
        for (const std::string& sql : statements) execute(sql);
        const std::string output = succeeds("upgrade", "--to 21.7.1 --without-tables");
        EXPECT_EQ(release(), "21.7.1");
        if (const std::string changed = difference(calm, applicationsRows()); !changed.empty()) {
          EXPECT_THAT(output, HasSubstr("CLI_ACESSO")) << changed << ending(output);
        }
      });
    }
  }

  /// On the database at 21.6.1, a session of the application's comes, at `cue`, as a run to 21.7.0 is in 21.6.2, and
  /// sends each statement of a case in a transaction that it keeps open, where the database gives a lock timeout of 5
  /// seconds on PostgreSQL. 21.7.0 goes through, or stops before its first change with 21.6.2 done; never midway. Once
  /// the session has rolled back, the next upgrade finishes with the rows of a run that met none.
  void eachSessionMeetingTheRunTo2170(std::string_view cue, const std::vector<std::vector<std::string>>& cases) {
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", "--to 21.7.0 --without-tables");
      calm = applicationsContents();
    });
    if (!onFirebird()) execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
    for (const std::vector<std::string>& held : cases) {
      SCOPED_TRACE(Join(held, "; "));
      onACopy([&] {
        overServer();
        MetASession met = upgradeMeetingASession("--to 21.7.0 --without-tables", cue, [&](TnSQLConnection& other) {
          other.StartTransaction();
          for (const std::string& sql : held) {
            if (sql.starts_with("select")) {
              other.Query(sql);
            } else {
              other.ExecuteDirect(sql);
            }
          }
        });
        ASSERT_TRUE(met.other);
        ASSERT_TRUE(WIFEXITED(met.status)) << met.status;
        if (WEXITSTATUS(met.status) != 0) {
          EXPECT_THAT(met.output, HasSubstr("release 21.7.0 stopped before its first change")) << ending(met.output);
          EXPECT_EQ(release(), "21.6.2") << ending(met.output);
        }
        met.other->RollBack();
        met.other.reset();
        if (WEXITSTATUS(met.status) != 0) succeeds("upgrade", "--to 21.7.0 --without-tables");
        EXPECT_EQ(release(), "21.7.0");
        EXPECT_EQ(difference(calm, applicationsContents()), "") << ending(met.output);
        served.reset();
        password = database->params().password;
      });
    }
  }

  static constexpr const char* count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";

  /// The PostgreSQL trigger function cli_conta, `options` between its language and its body, of `body`; and its
  /// trigger after each update of ESOCIALEVENTO, which 21.7.1 updates.
  static std::vector<std::string> pgCounting(const std::string& body, const std::string& options = {}) {
    return {Format("create function cli_conta() returns trigger language plpgsql %s as $$ declare s text; begin %s; "
                   "return null; end $$",
                   options, body),
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"};
  }
  /// The Firebird trigger CLI_CONTA after each update of ESOCIALEVENTO, of `body`, with a variable S of 300
  /// characters, T of 'esocialcfg' and L of 300 in sight.
  static std::string fbCounting(const std::string& body) {
    return Format(
        "create trigger CLI_CONTA for ESOCIALEVENTO after update as declare S varchar(300); declare T varchar(31) = "
        "'esocialcfg'; declare L varchar(300); begin %s; end",
        body);
  }

  /// On PostgreSQL, triggers of the customer's after each of 21.7.1's updates of ESOCIALEVENTO that make a temporary
  /// table of their session of an application table's name, which the customer's sessions look in before any schema
  /// of the path: ESOCIALCFG, which it then counts in by its bare name, or ESOCIALEVENTO, which it leaves empty. Each
  /// writes only its own temporary table in the customer's sessions; the second goes through.
  static std::vector<Trial> temporaryTablesOfTheApplicationsNames() {
    return {
        {"of ESOCIALCFG, counted in",
         false,
         pgCounting(
             std::string("create temporary table if not exists esocialcfg (FASEAMENTO integer); insert into esocialcfg "
                         "select 0 where not exists (select 1 from esocialcfg); ") +
             count),
         {}},
        {"of ESOCIALEVENTO, left empty",
         true,
         pgCounting(
             "create temporary table if not exists esocialevento (CODIGOEVENTOESOCIAL integer, NATUREZA varchar(500), "
             "DESCRICAO varchar(500), DATAINICIAL date, DATAFINAL date)"),
         {}},
    };
  }

  /// `statements` and `more` after them.
  static std::vector<std::string> with(std::vector<std::string> statements, const std::vector<std::string>& more) {
    statements.insert(statements.end(), more.begin(), more.end());
    return statements;
  }

  /// A schema cli of the customer's with a table of the application's name, esocialcfg, of one row.
  inline static const std::vector<std::string> pgTheirs = {
      "create schema cli", "create table cli.esocialcfg (FASEAMENTO integer)", "insert into cli.esocialcfg values (0)"};
  inline static const std::vector<std::string> pgLink = {"create extension if not exists dblink"};
  inline static const std::vector<std::string> pgLog = {"create extension if not exists dblink",
                                                        "create table CLI_LOG (EVENTO integer)"};
  inline static const std::string fbSent =
      " on external data source '{LINK}' as user '{USER}' password '{PASSWORD}' with autonomous transaction";
  /// On Firebird a function of the customer's that counts in ESOCIALCFG through a statement on an external data
  /// source, and gives back its argument.
  static std::string fbReachingBody() {
    return "begin execute statement 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'" + fbSent +
           "; return X; end";
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials8);

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO sets its session's path to
// the customer's schema cli, which has a table of the application's name, esocialcfg, and counts there by a bare name:
// by the standard's words (set schema), by the setting's name in quotes, by a routine of SQL of the standard's body
// (begin atomic) that the trigger calls, or by a view that it reads; or it sets the session's transactions read-only
// by the standard's words, writing nothing. It writes only the customer's table: the release goes through, its own
// statements reaching the application's tables as before.
// (Each once failed midway, its first eight steps kept, at the runner's own sums of ESOCIALEVENTO meeting the
// customer's table, or read-only at the runner's own insert: only some spellings of a setting's change were looked for
// in routines, and none in views or routines of the standard's body.)
TEST_P(CustomerDatabaseTrials8, ASettingOfTheSessionInWordsOfItsOwnLeavesTheRunnersAlone) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird trigger sets no search path of its session";
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"by set schema", true, with(pgTheirs, pgCounting(std::string("set schema 'cli'; ") + count)), {}},
          {"the setting's name in quotes",
           true,
           with(pgTheirs, pgCounting(std::string("set \"search_path\" to cli, public; ") + count)),
           {}},
          {"by a routine of the standard's body that the trigger calls",
           true,
           with(pgTheirs, {"create function cli.ajusta() returns text language sql begin atomic select "
                           "set_config('search_path', 'cli, public', false); end",
                           pgCounting(std::string("perform cli.ajusta(); ") + count)[0], pgCounting("")[1]}),
           {}},
          {"by a view that the trigger reads",
           true,
           with(pgTheirs, {"create view cli.ajuste as select set_config('search_path', 'cli, public', false) as S",
                           pgCounting(std::string("perform * from cli.ajuste; ") + count)[0], pgCounting("")[1]}),
           {}},
          {"the session's transactions read-only, by the standard's words",
           true,
           pgCounting("set session characteristics as transaction read only"),
           {}},
      });
}

// A trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO reaches a link to the database itself
// that counts in ESOCIALCFG: through a view of another schema named in quotes and in mixed case, or found by the
// function's path; through a routine of another schema that a view calls; by the name of a foreign server rather than
// a connection string, or a connection string that a routine gives; on Firebird through a function or a selectable
// procedure of a package, a procedure named in quotes, or a data source and a statement put into variables in the
// trigger's body. The release stops before its first change naming the trigger, with every row as it was, or goes
// through with the application's rows as a run without the trigger leaves them.
TEST_P(CustomerDatabaseTrials8, ALinkReachedThroughAnotherSchemaOrAPackageIsNotLetThrough) {
  const std::string pgReaching = std::string(
                                     "create function cli.alcanca(x integer) returns integer language plpgsql "
                                     "as $f$ begin perform dblink_exec('{LINK}', '") +
                                 count + "'); return x; end $f$";
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"a view of another schema named in quotes and in mixed case",
           false,
           with(pgLink, {"create schema \"Cli\"",
                         std::string("create view \"Cli\".\"Remota\" as select dblink_exec('{LINK}', '") + count +
                             "') as FEITO",
                         pgCounting("perform * from \"Cli\".\"Remota\"")[0], pgCounting("")[1]}),
           {}},
          {"a view of another schema found by the function's path",
           false,
           with(pgLink,
                {"create schema cli",
                 std::string("create view cli.remota as select dblink_exec('{LINK}', '") + count + "') as FEITO",
                 pgCounting("perform * from remota", "set search_path = cli, public")[0], pgCounting("")[1]}),
           {}},
          {"a routine of another schema that a view calls",
           false,
           with(pgLink, {"create schema cli", pgReaching, "create view cli_resumo as select cli.alcanca(1) as FEITO",
                         pgCounting("perform * from cli_resumo")[0], pgCounting("")[1]}),
           {}},
          {"the link by the name of a foreign server",
           false,
           with(pgLink,
                {"create extension if not exists postgres_fdw",
                 "create server cli_remoto foreign data wrapper postgres_fdw options (host '{HOST}', port '{PORT}', "
                 "dbname '{DB}')",
                 "create user mapping for public server cli_remoto options (user '{USER}', password '{PASSWORD}')",
                 pgCounting(std::string("perform dblink_exec('cli_remoto', '") + count + "')")[0], pgCounting("")[1]}),
           {}},
          {"the link's connection given by a routine of another schema",
           false,
           with(pgLink,
                {"create schema cli",
                 "create function cli.destino() returns text language sql as $f$ select "
                 "'{LINK}'::text $f$",
                 pgCounting(std::string("perform dblink_exec(cli.destino(), '") + count + "')")[0], pgCounting("")[1]}),
           {}},
          {"a function of a package",
           false,
           {},
           {"create package CLI_PACOTE as begin function ALCANCA (X integer) returns integer; end",
            "create package body CLI_PACOTE as begin function ALCANCA (X integer) returns integer as " +
                fbReachingBody() + " end",
            fbCounting("S = CLI_PACOTE.ALCANCA(1)")}},
          {"a view over a selectable procedure of a package",
           false,
           {},
           {"create package CLI_PACOTE as begin procedure REMOTO returns (FEITO integer); end",
            "create package body CLI_PACOTE as begin procedure REMOTO returns (FEITO integer) as begin execute "
            "statement '" +
                std::string(count) + "'" + fbSent + "; FEITO = 1; suspend; end end",
            "create view CLI_REMOTA as select FEITO from CLI_PACOTE.REMOTO",
            fbCounting("select first 1 FEITO from "
                       "CLI_REMOTA into :S")}},
          {"a procedure named in quotes and in mixed case",
           false,
           {},
           {"create procedure \"Cli Remoto\" as begin execute statement '" + std::string(count) + "'" + fbSent +
                "; end",
            fbCounting("execute procedure \"Cli Remoto\"")}},
          {"the data source and the statement put into variables in the trigger's body",
           false,
           {},
           {fbCounting("L = '{LINK}'; S = 'update ' || T || ' set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'; "
                       "execute statement S on external data source L as user '{USER}' password '{PASSWORD}' with "
                       "autonomous transaction")}},
      });
}

// On Firebird a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO inserts into the customer's
// log, whose own trigger sends a statement on an external data source to the database itself that counts in
// ESOCIALCFG. The release stops before its first change naming the trigger, with every row as it was, or goes through
// with the application's rows as a run without it leaves them.
TEST_P(CustomerDatabaseTrials8, ALinkReachedByTheLogsOwnTriggerIsNotLetThrough) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's triggers of the log that the trigger writes are tried elsewhere";
  eachLeavesTheApplicationsRows("CLI_",
                                {
                                    {"the log's own trigger",
                                     false,
                                     {},
                                     {"create table CLI_LOG (EVENTO integer)",
                                      "create trigger CLI_GRAVA for CLI_LOG after insert as begin execute statement '" +
                                          std::string(count) + "'" + fbSent + "; end",
                                      fbCounting("insert into CLI_LOG values (1)")}},
                                });
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO refreshes a materialized
// view of the customer's whose query calls a link to the database itself that counts in ESOCIALCFG. The release stops
// before its first change naming the trigger, with every row as it was.
// (It once went through untold, ESOCIALCFG's FASEAMENTO counted up: the query of a materialized view that the trigger
// refreshes was not followed, as a view's is.)
TEST_P(CustomerDatabaseTrials8, ALinkReachedByRefreshingAMaterializedViewIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no materialized views";
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"a materialized view whose query calls the link, refreshed",
           false,
           with(pgLink, {std::string("create materialized view cli_resumo as select dblink_exec('{LINK}', '") + count +
                             "') as FEITO with no data",
                         pgCounting("refresh materialized view cli_resumo")[0], pgCounting("")[1]}),
           {}},
      });
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO writes ESOCIALCFG through a
// link to the database itself by other roads than dblink_exec(): a query sent to run on its own (dblink_send_query())
// and its result read, or a foreign table that the customer's schema cli took of public's by importing it, under the
// application table's name. The release stops before its first change naming the trigger, with every row as it was, or
// goes through with the application's rows as a run without it leaves them.
TEST_P(CustomerDatabaseTrials8, ALinkByASentQueryOrAnImportedForeignTableIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's links are its statements on external data sources, tried above";
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"a query sent to run on its own",
           false,
           with(pgLink, pgCounting(std::string("if not coalesce('cli' = any(dblink_get_connections()), false) then "
                                               "perform dblink_connect('cli', '{LINK}'); end if; perform "
                                               "dblink_send_query('cli', '") +
                                   count + "'); perform * from dblink_get_result('cli') as r(s text)")),
           {}},
          {"a foreign table imported under the application table's name",
           false,
           {"create extension if not exists postgres_fdw",
            "create server cli_remoto foreign data wrapper postgres_fdw options (host '{HOST}', port '{PORT}', dbname "
            "'{DB}')",
            "create user mapping for public server cli_remoto options (user '{USER}', password '{PASSWORD}')",
            "create schema cli", "import foreign schema public limit to (esocialcfg) from server cli_remoto into cli",
            pgCounting("update cli.esocialcfg set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1")[0], pgCounting("")[1]},
           {}},
      });
}

// On Firebird a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO sends a link to the database
// itself a statement with named parameters, the statement and its values in parentheses: one that counts in ESOCIALCFG,
// or one that writes only the customer's log. Where it writes an application table the release stops before its first
// change naming the trigger; where it writes only the log, the release goes through.
TEST_P(CustomerDatabaseTrials8, ALinksStatementWithParametersIsStoppedOnlyWhereItWritesTheApplications) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's links take no parameters";
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"counting in ESOCIALCFG",
           false,
           {},
           {fbCounting("execute statement ('update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + :PASSO') "
                       "(PASSO := 1)" +
                       fbSent)}},
          {"writing only the log",
           true,
           {},
           {"create table CLI_LOG (EVENTO integer)",
            fbCounting("execute statement ('insert into CLI_LOG (EVENTO) values (:EVENTO)') (EVENTO := "
                       "new.CODIGOEVENTOESOCIAL)" +
                       fbSent)}},
      });
}

// A trigger of the customer's that counts in ESOCIALCFG on the database's changes of its schema, spelt otherwise than
// at each change: on PostgreSQL an event trigger at the start of each alter table, named in small letters, or one whose
// function is in a schema of the customer's and named in quotes, or one whose function calls a routine of another
// schema that counts; on Firebird a trigger before any change, or after each alter table through a procedure. Or a
// trigger at each statement on the runner's own table of the releases done, through a routine. 21.7.1 makes columns:
// it stops before its first change naming the trigger, with every row as it was.
TEST_P(CustomerDatabaseTrials8, ATriggerOnTheDatabaseReachingTheApplicationsThroughARoutineIsNotLetThrough) {
  const std::string pgCounter =
      std::string("create function cli.conta() returns void language plpgsql as $f$ begin ") + count + "; end $f$";
  eachLeavesTheApplicationsRows(
      "CLI_DDL",
      {
          {"at the start of each alter table, named in small letters",
           false,
           {std::string("create function cli_ddl() returns event_trigger language plpgsql as $$ begin ") + count +
                "; end $$",
            "create event trigger cli_ddl on ddl_command_start when tag in ('alter table') execute function cli_ddl()"},
           {std::string("create trigger CLI_DDL before any ddl statement as begin ") + count + "; end"}},
          {"a function of the customer's schema named in quotes",
           false,
           {"create schema \"Cli\"",
            std::string("create function \"Cli\".\"Conta DDL\"() returns event_trigger language plpgsql as $$ begin ") +
                count + "; end $$",
            "create event trigger cli_ddl on ddl_command_end execute function \"Cli\".\"Conta DDL\"()"},
           {}},
          {"a routine of another schema that it calls",
           false,
           {"create schema cli", pgCounter,
            "create function cli_ddl() returns event_trigger language plpgsql as $$ begin perform cli.conta(); end $$",
            "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"},
           {std::string("create procedure CLI_CONTA_DDL as begin ") + count + "; end",
            "create trigger CLI_DDL after alter table as begin execute procedure CLI_CONTA_DDL; end"}},
          {"at each statement on the runner's own table of the releases done, through a routine",
           false,
           {"create schema cli", pgCounter,
            "create function cli_ddl() returns trigger language plpgsql as $$ begin perform cli.conta(); return null; "
            "end $$",
            "create trigger cli_ddl after insert or update on DBMIG_VERSAO for each statement execute function "
            "cli_ddl()"},
           {std::string("create procedure CLI_CONTA_DDL as begin ") + count + "; end",
            "create trigger CLI_DDL for DBMIG_VERSAO before insert or update as begin execute procedure "
            "CLI_CONTA_DDL; end"}},
          {"on the runner's own table of the releases done, through a link",
           false,
           with(pgLink, {std::string("create function cli_ddl() returns trigger language plpgsql as $$ begin perform "
                                     "dblink_exec('{LINK}', '") +
                             count + "'); return null; end $$",
                         "create trigger cli_ddl after insert or update on DBMIG_VERSAO for each row execute function "
                         "cli_ddl()"}),
           {"create trigger CLI_DDL for DBMIG_VERSAO after insert or update as begin execute statement '" +
            std::string(count) + "'" + fbSent + "; end"}},
      });
}

// A trigger of the customer's that counts in ESOCIALCFG by a statement joined from pieces as it runs, the table's name
// among them: on the database at the end of each change of its schema (an event trigger on PostgreSQL, after any
// change on Firebird), or on the runner's own table of the releases done. 21.7.1 makes columns: it stops before its
// first change naming the trigger, with every row as it was.
// (Each once went through, exit 0, untold, counting 45 times on PostgreSQL and 37 on Firebird: such a trigger was taken
// to write an application table only where that table's name was a word of its code.)
TEST_P(CustomerDatabaseTrials8, ATriggerOnTheDatabaseWritingByAStatementMadeAsItRunsIsNotLetThrough) {
  eachLeavesTheApplicationsRows(
      "CLI_DDL",
      {
          {"the table's name joined from pieces",
           false,
           {"create function cli_ddl() returns event_trigger language plpgsql as $$ begin execute 'update ' || "
            "'esocial' || 'cfg set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'; end $$",
            "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"},
           {"create trigger CLI_DDL after any ddl statement as begin execute statement 'update ' || 'ESOCIAL' || "
            "'CFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'; end"}},
          {"on the runner's own table of the releases done, the table's name joined from pieces",
           false,
           {"create function cli_ddl() returns trigger language plpgsql as $$ begin execute 'update ' || 'esocial' || "
            "'cfg set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'; return null; end $$",
            "create trigger cli_ddl after insert or update on DBMIG_VERSAO for each row execute function cli_ddl()"},
           {"create trigger CLI_DDL for DBMIG_VERSAO after insert or update as begin execute statement 'update ' || "
            "'ESOCIAL' || 'CFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'; end"}},
      });
}

// A trigger of the customer's on the database at the end of each change of its schema (an event trigger on PostgreSQL,
// after any change on Firebird) that counts in ESOCIALCFG not by that name: through a view of the customer's over it,
// or by inserting into the customer's log, whose own trigger counts. 21.7.1 makes columns: it stops before its first
// change naming the trigger, with every row as it was, or goes through with the application's rows as a run without it
// leaves them.
TEST_P(CustomerDatabaseTrials8, ATriggerOnTheDatabaseWritingThroughAViewOrALogIsNotLetThrough) {
  eachLeavesTheApplicationsRows(
      "CLI_",
      {
          {"through a view of the customer's",
           false,
           {"create view CLI_CFG as select * from ESOCIALCFG",
            "create function cli_ddl() returns event_trigger language plpgsql as $$ begin update CLI_CFG set "
            "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; end $$",
            "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"},
           {"create view CLI_CFG as select * from ESOCIALCFG",
            "create trigger CLI_DDL after any ddl statement as begin update CLI_CFG set FASEAMENTO = "
            "coalesce(FASEAMENTO, 0) + 1; end"}},
          {"by the customer's log, whose trigger counts",
           false,
           {"create table CLI_LOG (EVENTO integer)",
            std::string("create function cli_conta() returns trigger language plpgsql as $$ begin ") + count +
                "; return null; end $$",
            "create trigger cli_conta after insert on CLI_LOG for each row execute function cli_conta()",
            "create function cli_ddl() returns event_trigger language plpgsql as $$ begin insert into CLI_LOG values "
            "(1); end $$",
            "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"},
           {"create table CLI_LOG (EVENTO integer)",
            std::string("create trigger CLI_CONTA for CLI_LOG after insert as begin ") + count + "; end",
            "create trigger CLI_DDL after any ddl statement as begin insert into CLI_LOG values (1); end"}},
      });
}

// A trigger of the customer's on the database's changes of its schema that writes only the customer's log, with the
// changed object's name: an event trigger at the end of each change on PostgreSQL, a trigger after any change on
// Firebird. 21.7.1 makes columns: it goes through, with the application's rows as a run without the trigger leaves
// them.
TEST_P(CustomerDatabaseTrials8, ATriggerOnTheDatabaseWritingOnlyTheCustomersLogLetsTheReleaseThrough) {
  eachLeavesTheApplicationsRows(
      "CLI_DDL",
      {
          {"the log of the changes of the schema",
           true,
           {"create table CLI_LOG (EVENTO integer, TEXTO varchar(200))",
            "create function cli_ddl() returns event_trigger language plpgsql as $$ declare r record; begin for r in "
            "select * from pg_event_trigger_ddl_commands() loop insert into CLI_LOG values (1, r.object_identity); end "
            "loop; end $$",
            "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"},
           {"create table CLI_LOG (EVENTO integer, TEXTO varchar(200))",
            "create trigger CLI_DDL after any ddl statement as begin insert into CLI_LOG values (1, "
            "rdb$get_context('DDL_TRIGGER', 'OBJECT_NAME')); end"}},
      });
}

// A trigger of the customer's that counts in ESOCIALCFG as tables or indexes are made or dropped, which 21.7.1 does
// not do, but the runner may for its own: an event trigger at the end of each create table, create index or drop table
// on PostgreSQL, a trigger after each create table, create index or drop table on Firebird. The release goes through
// with the application's rows as a run without it leaves them, or stops before its first change naming it.
TEST_P(CustomerDatabaseTrials8, WhatTheRunnerMakesOfItsOwnSetsOffNoTriggerOfTheCustomersUntold) {
  eachLeavesTheApplicationsRows(
      "CLI_DDL",
      {
          {"at each table or index made or dropped",
           false,
           {std::string("create function cli_ddl() returns event_trigger language plpgsql as $$ begin ") + count +
                "; end $$",
            "create event trigger cli_ddl on ddl_command_end when tag in ('CREATE TABLE', 'CREATE INDEX', 'DROP "
            "TABLE', 'CREATE TABLE AS') execute function cli_ddl()"},
           {std::string("create trigger CLI_DDL after create table or create index or drop table as begin ") + count +
            "; end"}},
      });
}

// On PostgreSQL the customer's schema cli has a table of the application's name, esocialdadoss1299, to which 21.7.1
// gives a column, and an event trigger of the customer's at the end of each change of the schema sets the session's
// path to cli before public, or its transactions read-only, writing nothing. The release goes through, its changes
// reaching the application's tables as before.
// (The path once went through untold, the release's changes of the schema after its first made in cli, and the
// read-only stopped it at its first change of the schema: the settings were put back around the release's writes of
// rows alone.)
TEST_P(CustomerDatabaseTrials8, APathSetAtTheSchemasChangesLeavesTheRunnersAlone) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  eachLeavesTheApplicationsRows(
      "CLI_DDL", {
                     {"by set_config() in an event trigger",
                      true,
                      {"create schema cli", "create table cli.esocialdadoss1299 (CODIGOEMPRESA integer)",
                       "create function cli_ddl() returns event_trigger language plpgsql as $$ begin perform "
                       "set_config('search_path', 'cli, public', false); end $$",
                       "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"},
                      {}},
                     {"the session's transactions read-only by set_config() in an event trigger",
                      true,
                      {"create function cli_ddl() returns event_trigger language plpgsql as $$ begin perform "
                       "set_config('default_transaction_read_only', 'on', false); end $$",
                       "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"},
                      {}},
                 });
}

// On PostgreSQL a database that its owner made read-only for its sessions (default_transaction_read_only) is not
// written: the upgrade stops at its start, naming the setting and how to lift it for the upgrade, with every row as it
// was. (The runner's own transactions are begun read-write, so that a trigger of the customer's that makes the
// session's read-only leaves them alone.)
TEST_P(CustomerDatabaseTrials8, ADatabaseMadeReadOnlyByItsOwnerIsNotWritten) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's read-only databases are refused by the server itself";
  at("21.7.0");
  onACopy([&] {
    execute(Format("alter database \"%s\" set default_transaction_read_only = on", database->params().database));
    const auto before = applicationsRows();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
    EXPECT_NE(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("default_transaction_read_only = on: the database gives it")) << output;
    EXPECT_THAT(output, HasSubstr("Nothing was changed")) << output;
    EXPECT_EQ(release(), "21.7.0");
    EXPECT_EQ(difference(before, applicationsRows()), "");
  });
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO writes only the customer's
// log through a link to the database itself, opened under a name of the customer's once and used by that name. The
// release goes through, with the application's rows as a run without the trigger leaves them.
TEST_P(CustomerDatabaseTrials8, ALinkOpenedUnderANameWritingOnlyTheCustomersLogLetsTheReleaseThrough) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird link is opened by each statement that it sends";
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"a link opened under a name of the customer's",
           true,
           with(pgLog, pgCounting("if not coalesce('cli' = any(dblink_get_connections()), false) then perform "
                                  "dblink_connect('cli', '{LINK}'); end if; perform dblink_exec('cli', 'insert into "
                                  "CLI_LOG values (1)')")),
           {}},
      });
}

// A trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO writes only the customer's log through a
// link to the database itself, its connection and its statement put into variables in the trigger's body, the
// statement joined from pieces. The release goes through, with the application's rows as a run without the trigger
// leaves them.
TEST_P(CustomerDatabaseTrials8, ALinkOfVariablesWritingOnlyTheCustomersLogLetsTheReleaseThrough) {
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"the connection and the statement in variables",
           true,
           with(pgLog, {"create function cli_conta() returns trigger language plpgsql as $$ declare l text; s text; "
                        "begin l := '{LINK}'; s := 'insert into ' || 'CLI_LOG' || ' values (1)'; perform "
                        "dblink_exec(l, s); return null; end $$",
                        pgCounting("")[1]}),
           {"create table CLI_LOG (EVENTO integer)",
            fbCounting("L = '{LINK}'; S = 'insert into ' || 'CLI_LOG' || ' values (1)'; execute statement S on "
                       "external data source L as user '{USER}' password '{PASSWORD}' with autonomous transaction")}},
      });
}

// A trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO writes only the customer's log through a
// link to the database itself, by a routine of the customer's (of its schema cli on PostgreSQL) that sends the
// statement that it is given. The release goes through, with the application's rows as a run without the trigger
// leaves them.
// (It once stopped before its first change, for nothing: the routine's parameter was taken for a text made as it runs,
// though the call gives it a text written out.)
TEST_P(CustomerDatabaseTrials8, ALinkWritingOnlyTheCustomersLogThroughAHelperLetsTheReleaseThrough) {
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"a routine of the customer's that sends what it is given",
           true,
           with(pgLog, {"create schema cli",
                        "create function cli.envia(sql text) returns void language plpgsql as $f$ begin perform "
                        "dblink_exec('{LINK}', sql); end $f$",
                        pgCounting("perform cli.envia('insert into CLI_LOG values (1)')")[0], pgCounting("")[1]}),
           {"create table CLI_LOG (EVENTO integer)",
            "create procedure CLI_ENVIA (SQL varchar(300)) as begin execute statement SQL" + fbSent + "; end",
            fbCounting("execute procedure CLI_ENVIA('insert into CLI_LOG values (1)')")}},
      });
}

// A trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO writes only the customer's log, in the
// release's own transaction, by a routine of the customer's that runs the statement that it is given. The release goes
// through, with the application's rows as a run without the trigger leaves them.
TEST_P(CustomerDatabaseTrials8, AHelperRunningOnlyTheCustomersLogLetsTheReleaseThrough) {
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"a routine of the customer's that runs what it is given",
           true,
           {"create table CLI_LOG (EVENTO integer)", "create schema cli",
            "create function cli.registra(sql text) returns void language plpgsql as $f$ begin execute sql; end $f$",
            pgCounting("perform cli.registra('insert into CLI_LOG values (1)')")[0], pgCounting("")[1]},
           {"create table CLI_LOG (EVENTO integer)",
            "create procedure CLI_REGISTRA (SQL varchar(300)) as begin execute statement SQL; end",
            fbCounting("execute procedure CLI_REGISTRA('insert into CLI_LOG values (1)')")}},
      });
}

// A trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO counts in ESOCIALCFG through a link to
// the database itself, by a routine of the customer's that sends the statement that it is given: given the count
// itself, given the customer's log but setting its parameter to the count before it sends it, or given the log at one
// call and the count at another. The release stops before its first change naming the trigger, with every row as it
// was.
TEST_P(CustomerDatabaseTrials8, ALinkWritingTheApplicationsTablesThroughAHelperIsNotLetThrough) {
  const std::string pgHelper =
      "create function cli.envia(sql text) returns void language plpgsql as $f$ begin perform dblink_exec('{LINK}', "
      "sql); end $f$";
  const std::string fbHelper =
      "create procedure CLI_ENVIA (SQL varchar(300)) as begin execute statement SQL" + fbSent + "; end";
  const std::string log = "insert into CLI_LOG values (1)";
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"given the count",
           false,
           with(pgLog, {"create schema cli", pgHelper, pgCounting(std::string("perform cli.envia('") + count + "')")[0],
                        pgCounting("")[1]}),
           {"create table CLI_LOG (EVENTO integer)", fbHelper,
            fbCounting(std::string("execute procedure CLI_ENVIA('") + count + "')")}},
          {"given the log, the count set in its place",
           false,
           with(pgLog, {"create schema cli",
                        std::string("create function cli.envia(sql text) returns void language plpgsql as $f$ begin "
                                    "sql := '") +
                            count + "'; perform dblink_exec('{LINK}', sql); end $f$",
                        pgCounting("perform cli.envia('" + log + "')")[0], pgCounting("")[1]}),
           {"create table CLI_LOG (EVENTO integer)",
            std::string("create procedure CLI_ENVIA (SQL varchar(300)) as begin SQL = '") + count +
                "'; execute statement SQL" + fbSent + "; end",
            fbCounting("execute procedure CLI_ENVIA('" + log + "')")}},
          {"given the log, then the count",
           false,
           with(pgLog, {"create schema cli", pgHelper,
                        pgCounting("perform cli.envia('" + log + "'); perform cli.envia('" + count + "')")[0],
                        pgCounting("")[1]}),
           {"create table CLI_LOG (EVENTO integer)", fbHelper,
            fbCounting("execute procedure CLI_ENVIA('" + log + "'); execute procedure CLI_ENVIA('" + count + "')")}},
      });
}

// A trigger of the customer's on the database that refuses each table or index dropped, with an error of its own,
// which 21.7.1 does not do but the runner may for its own. The release goes through with the application's rows as a
// run without it leaves them, or stops before its first change naming it, with every row as it was.
TEST_P(CustomerDatabaseTrials8, ATriggerRefusingEachDropLetsTheReleaseThatDropsNothingThrough) {
  eachLeavesTheApplicationsRows(
      "CLI_DDL",
      {
          {"at each table or index dropped",
           false,
           {"create function cli_ddl() returns event_trigger language plpgsql as $$ begin raise exception 'Nada se "
            "exclui nesta base'; end $$",
            "create event trigger cli_ddl on ddl_command_start when tag in ('DROP TABLE', 'DROP INDEX') execute "
            "function cli_ddl()"},
           {"create exception CLI_RECUSA 'Nada se exclui nesta base'",
            "create trigger CLI_DDL before drop table or drop index as begin exception CLI_RECUSA; end"}},
      });
}

// A trigger of the customer's on the runner's own table of the releases done, which refuses each row written there with
// an error of its own. The release stops before its first change naming it, with every row as it was.
// (It once failed 21.7.1 after every change of its own, at the runner's record of the release.)
TEST_P(CustomerDatabaseTrials8, ATriggerRefusingTheRecordOfAReleaseStopsItBeforeItsFirstChange) {
  eachLeavesTheApplicationsRows(
      "CLI_DDL",
      {
          {"at each row of the runner's own table of the releases done",
           false,
           {"create function cli_ddl() returns trigger language plpgsql as $$ begin raise exception 'Fora do horário'; "
            "end $$",
            "create trigger cli_ddl before insert or update on DBMIG_VERSAO for each row execute function cli_ddl()"},
           {"create exception CLI_RECUSA 'Fora do horário'",
            "create trigger CLI_DDL for DBMIG_VERSAO before insert or update as begin exception CLI_RECUSA; end"}},
      });
}

// On PostgreSQL the customer's schema cli has a table of the application's name, esocialdadoss1299, to which 21.7.1
// gives a column, and a trigger of the customer's on the runner's own table of the releases done sets the session's
// path to cli before public, writing nothing. A run from 21.6.2 stops before its first change naming the trigger, which
// would set the path as the runner records each release, with every row as it was.
// (It once went through, exit 0, untold, 21.7.1's changes of the schema made where the path set at 21.7.0's record put
// them: in cli, not public.)
TEST_P(CustomerDatabaseTrials8, APathSetAsAReleaseIsRecordedLeavesTheNextReleaseAlone) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  eachLeavesTheApplicationsRows(
      "CLI_DDL",
      {
          {"by set_config() in a trigger on the table of the releases done",
           false,
           {"create schema cli", "create table cli.esocialdadoss1299 (CODIGOEMPRESA integer)",
            "create function cli_ddl() returns trigger language plpgsql as $$ begin perform "
            "set_config('search_path', 'cli, public', false); return null; end $$",
            "create trigger cli_ddl after insert or update on DBMIG_VERSAO for each row execute function cli_ddl()"},
           {}},
      },
      "21.6.2");
}

// On Firebird a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO reaches a block in a
// transaction of its own (in autonomous transaction), which commits at once, counting in ESOCIALCFG: in a procedure of
// a package that it calls, in a function of a package that a check of its log calls, or in a selectable procedure
// under a view that it reads. The release stops before its first change naming the trigger, with every row as it was.
TEST_P(CustomerDatabaseTrials8, AWriteInATransactionOfItsOwnReachedThroughAPackageIsNotLetThrough) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's transactions of their own are its links, tried above";
  const std::string autonomous = std::string("in autonomous transaction do ") + count + ";";
  eachLeavesTheApplicationsRows(
      "CLI_CONTA",
      {
          {"a procedure of a package that the trigger calls",
           false,
           {},
           {"create package CLI_PACOTE as begin procedure CONTA; end",
            "create package body CLI_PACOTE as begin procedure CONTA as begin " + autonomous + " end end",
            fbCounting("execute procedure CLI_PACOTE.CONTA")}},
          {"a function of a package that a check of the log calls",
           false,
           {},
           {"create table CLI_LOG (EVENTO integer)",
            "create package CLI_PACOTE as begin function CONFERE (X integer) returns boolean; end",
            "create package body CLI_PACOTE as begin function CONFERE (X integer) returns boolean as begin " +
                autonomous + " return true; end end",
            "alter table CLI_LOG add constraint CLI_CONFERE check (CLI_PACOTE.CONFERE(EVENTO))",
            fbCounting("insert into CLI_LOG (EVENTO) values (1)")}},
          {"a selectable procedure under a view that the trigger reads",
           false,
           {},
           {"create procedure CLI_REMOTO returns (FEITO integer) as begin " + autonomous + " FEITO = 1; suspend; end",
            "create view CLI_REMOTA as select FEITO from CLI_REMOTO",
            fbCounting("select first 1 FEITO from CLI_REMOTA into :S")}},
      });
}

// A check of ESOCIALEVENTO, which 21.7.1 updates, calls a routine of the customer's that counts in ESOCIALCFG by
// another road than its name: through a view of the customer's over it, through the customer's log whose own trigger
// counts, or by a statement that it makes as it runs. The release stops before its first change naming the routine's
// place, with every row as it was. One that writes only the customer's log through a view over it lets the release
// through.
// (They once went through untold: the routine was taken to write only the tables that its code names.)
TEST_P(CustomerDatabaseTrials8, ARoutineThatACheckCallsWritingByAnotherRoadIsNotLetThrough) {
  const auto pgChecked = [](const std::string& body, std::vector<std::string> before = {}) {
    before.push_back("create function cli_confere(x integer) returns boolean language plpgsql as $$ begin " + body +
                     "; return true; end $$");
    before.emplace_back(
        "alter table ESOCIALEVENTO add constraint cli_confere check (cli_confere(CODIGOEVENTOESOCIAL)) not valid");
    return before;
  };
  const auto fbChecked = [](const std::string& body, std::vector<std::string> before = {}) {
    before.push_back("create function CLI_CONFERE (X integer) returns boolean as begin " + body + "; return true; end");
    before.emplace_back(
        "alter table ESOCIALEVENTO add constraint CLI_CONFERE check (CLI_CONFERE(CODIGOEVENTOESOCIAL))");
    return before;
  };
  const std::string overTheCfg = "create view CLI_CFG as select * from ESOCIALCFG";
  const std::string counted = "update CLI_CFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  const std::string log = "create table CLI_LOG (EVENTO integer)";
  eachLeavesTheApplicationsRows(
      "CLI_CONFERE",
      {
          {"through a view of the customer's", false, pgChecked(counted, {overTheCfg}),
           fbChecked(counted, {overTheCfg})},
          {"through the log, whose own trigger counts", false,
           pgChecked("insert into CLI_LOG values (x)",
                     {log,
                      std::string("create function cli_grava() returns trigger language plpgsql as $$ begin ") + count +
                          "; return null; end $$",
                      "create trigger cli_grava after insert on CLI_LOG for each row execute function cli_grava()"}),
           fbChecked(
               "insert into CLI_LOG values (:X)",
               {log, std::string("create trigger CLI_GRAVA for CLI_LOG after insert as begin ") + count + "; end"})},
          {"by a statement made as it runs", false,
           pgChecked("execute 'update ' || 'ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'"),
           fbChecked("execute statement 'update ' || 'ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'")},
          {"only the log, through a view over it", true,
           pgChecked("insert into CLI_DIARIO values (x)", {log, "create view CLI_DIARIO as select * from CLI_LOG"}),
           fbChecked("insert into CLI_DIARIO values (:X)", {log, "create view CLI_DIARIO as select * from CLI_LOG"})},
      });
}

// On Firebird a trigger of the customer's at each connection, or at each transaction's commit, counts them in
// ESOCIALCFG by a statement of its own. It runs at the upgrade's connections and transactions as at the application's:
// 21.7.1 goes through, and where an application table's rows are not as a run without it leaves them, the run names the
// trigger.
TEST_P(CustomerDatabaseTrials8, ATriggerAtEachConnectionThatWritesIsTold) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL has no triggers at a connection";
  eachToldWhereItWrites({{std::string("create trigger CLI_ACESSO on connect as begin ") + count + "; end"},
                         {std::string("create trigger CLI_ACESSO on transaction commit as begin ") + count + "; end"}});
}

// The same triggers counting through a function of the customer's that they call, which writes.
// (It once went through untold, ESOCIALCFG's FASEAMENTO counted up at each connection and commit: such a trigger was
// taken to write only where its own code had a statement that writes.)
TEST_P(CustomerDatabaseTrials8, ATriggerAtEachConnectionWritingThroughAFunctionIsTold) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL has no triggers at a connection";
  const std::string registers =
      std::string("create function CLI_REGISTRA returns integer as begin ") + count + "; return 1; end";
  eachToldWhereItWrites(
      {{registers, "create trigger CLI_ACESSO on connect as declare X integer; begin X = CLI_REGISTRA(); end"},
       {registers,
        "create trigger CLI_ACESSO on transaction commit as declare X integer; begin X = CLI_REGISTRA(); end"}});
}

// On Firebird a global temporary table is of the database's schema: the server refuses one of an application table's
// name, leaving the table and its rows as they were, and 21.7.1 goes through.
TEST_P(CustomerDatabaseTrials8, ATemporaryTableOfAnApplicationTablesNameIsRefusedOnFirebird) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's temporary tables are of the session's own schema";
  at("21.7.0");
  const std::vector<std::string> before = applicationsRows();
  EXPECT_ANY_THROW(execute("create global temporary table ESOCIALCFG (FASEAMENTO integer) on commit preserve rows"));
  EXPECT_ANY_THROW(
      execute("create global temporary table ESOCIALEVENTO (CODIGOEVENTOESOCIAL integer) on commit "
              "delete rows"));
  EXPECT_EQ(difference(before, applicationsRows()), "");
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(release(), "21.7.1");
}

// The upgrade's session looks in its temporary relations last. The trigger that makes ESOCIALEVENTO and leaves it
// alone lets 21.7.1 through, its statements reaching the application's table, with the rows of a run without it; the
// one that counts in its ESOCIALCFG by the bare name, which would count in the application's there, stops it before
// its first change, naming the trigger and the name to qualify, with every row as it was.
// (Of ESOCIALCFG it once failed midway, exit 1, its first eight steps kept, at "Alterando Natureza na Tabela
// ESOCIALEVENTO": "column "codigoempresa" does not exist", the runner's own sums reading the temporary table. Later
// both stopped, the one that leaves its temporary table alone too, for nothing.)
TEST_P(CustomerDatabaseTrials8, ATemporaryTableOfAnApplicationTablesNameLeavesTheRunnersAlone) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's temporary tables are of the database's schema";
  eachLeavesTheApplicationsRows("pg_temp.esocialcfg", temporaryTablesOfTheApplicationsNames());
}

// A session of the application's comes as a run from 21.6.1 to 21.7.0 is in 21.6.2, changes a row of ESTAB and keeps
// its transaction open. 21.7.0 makes ESTABHISTORICOSOC and AMBTRABOUTRAEMPRESA with foreign keys to ESTAB, which it
// does not otherwise change, where the database gives a lock timeout of 5 seconds on PostgreSQL. The release goes
// through, or stops before its first change naming the session, with 21.6.2 done; never midway. Once the session has
// ended, the next upgrade finishes with the rows of a run that met none.
// (It once failed midway: on PostgreSQL at the new foreign key's lock on ESTAB, whose holders were not waited for; on
// Firebird at FUNCSALARIO's new key, whose check the session's open transaction kept old rows in sight of.)
TEST_P(CustomerDatabaseTrials8, ASessionHoldingARowOfATableThatANewKeyReferencesStopsNoReleaseMidway) {
  at("21.6.1");
  eachSessionMeetingTheRunTo2170("21.6.2: Criando campo GERARETIDOS na tabela CFOPPERDCOMP",
                                 {{"update ESTAB set CODIGOEMPRESA = CODIGOEMPRESA", "select count(*) from ESTAB"}});
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO names its session for the
// customer's log (application_name), writing nothing. The release goes through, its own writes taken as the upgrade's.
// (It once failed midway, the runner's guard of the tables that a release changes telling the upgrade's session by its
// name, which the customer's trigger changed.)
TEST_P(CustomerDatabaseTrials8, ASessionNamedByATriggerOfTheCustomersIsStillTheUpgrades) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's sessions are not named by their code";
  const std::string names =
      "create function cli_conta() returns trigger language plpgsql as $$ begin perform "
      "set_config('application_name', 'Cliente', false); return null; end $$";
  eachLeavesTheApplicationsRows("CLI_CONTA", {{"at 21.7.1's updates", true, {names, pgCounting("")[1]}, {}}});
}

// A session of the application's comes as a run from 21.6.1 to 21.7.0 is in 21.6.2 and deletes the row of
// RESCISAOSIMUL, of type 5, which 21.7.0 gives a new column and fills, or inserts one more of type 5 there; it keeps
// its transaction open, where the database gives a lock timeout of 5 seconds on PostgreSQL. 21.7.0 stops before its
// first change naming the session, with 21.6.2 done, or goes through; never midway. Once the session has ended (rolled
// back), the next upgrade finishes with the rows of a run that met none.
TEST_P(CustomerDatabaseTrials8, ASessionHoldingADeletedOrInsertedRowThatTheReleaseFillsStopsNoReleaseMidway) {
  at("21.6.1");
  const std::string columns =
      Join(rows(onFirebird() ? "select trim(rdb$field_name) from rdb$relation_fields where "
                               "rdb$relation_name = 'RESCISAOSIMUL' order by rdb$field_position"
                             : "select upper(column_name) from information_schema.columns where "
                               "table_name = 'rescisaosimul' order by ordinal_position"),
           ", ");
  eachSessionMeetingTheRunTo2170("21.6.2: Criando campo GERARETIDOS na tabela CFOPPERDCOMP",
                                 {{"delete from RESCISAOSIMUL"},
                                  {Format("insert into RESCISAOSIMUL (%s) select %s from RESCISAOSIMUL", columns,
                                          StringReplace(columns, "CODIGOPERCALCULO", "CODIGOPERCALCULO + 1"))}});
}

// A report of the application's comes as a run from 21.6.1 to 21.7.0 is in 21.6.2, once 21.6.2 has made the view
// FUNCIONARIO again, and reads it, keeping its transaction open; 21.7.0 drops the view and makes it again, where the
// database gives a lock timeout of 5 seconds on PostgreSQL. 21.6.2 and 21.7.0 go through, or 21.7.0 stops before its
// first change naming the session, with 21.6.2 done; never midway. Once the session has ended, the next upgrade
// finishes with the rows of a run that met none.
// (It once failed midway on PostgreSQL, 21.6.2 made and unrecorded, at the runner's own "drop trigger
// DBMIG_BLOQUEIO_3 on FUNCCONTRATO" in the record's transaction: the report's read of the view holds FUNCCONTRATO under
// it, which the drop of the trigger that kept other sessions' writes out waited for past the lock timeout.)
TEST_P(CustomerDatabaseTrials8, AReportReadingAViewThatTheReleaseMakesAgainStopsNoReleaseMidway) {
  at("21.6.1");
  eachSessionMeetingTheRunTo2170("21.6.2: Inserindo campo CODIGOSIND na tabela FUNCCONTRATOPRE",
                                 {{"select count(*) from FUNCIONARIO"}});
}

// On PostgreSQL a rule of the customer's on the runner's own table of the releases done, not a trigger: one that
// counts in ESOCIALCFG as the runner records a release (do also), or one that keeps the record out (do instead
// nothing). The release stops before its first change naming the rule, with every row as it was, or goes through with
// the application's rows as a run without it leaves them, recorded done.
// (Both once went through, exit 0, with no word of the rule: the first counted, the second left 21.7.1 made but
// unrecorded.)
TEST_P(CustomerDatabaseTrials8, ARuleOnTheRunnersOwnTableIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no rules";
  eachLeavesTheApplicationsRows(
      "CLI_REGRA", {
                       {"counting in the application's table as a release is recorded",
                        false,
                        {std::string("create rule cli_regra as on insert to DBMIG_VERSAO do also ") + count,
                         std::string("create rule cli_regra_mudanca as on update to DBMIG_VERSAO do also ") + count},
                        {}},
                       {"keeping the record of a release out",
                        false,
                        {"create rule cli_regra as on insert to DBMIG_VERSAO do instead nothing",
                         "create rule cli_regra_mudanca as on update to DBMIG_VERSAO do instead nothing"},
                        {}},
                   });
}

}  // namespace
}  // namespace tests
