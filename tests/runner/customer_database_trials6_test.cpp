// A customer's database as the application leaves it for an upgrade: triggers of the customer's whose routines find
// their tables through a search path of their own, the database's or the role's, with tables of the application's
// names in the customer's schemas; links reached by names in any case, by statements built as they run or blocks of
// code, which write the application's tables or only the customer's; triggers on the database or on the runner's own
// tables, and routines that a default, a check or a trigger's condition calls; sessions that hold rows as a release
// waits for them and commit them; and what `status` and a stop say. Each ends with every row of the application's
// tables as a run that met none of it leaves them, or as they were before a stop.

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials6 : public CustomersTriggersFixture {
 protected:
  /// What a run over a customer's objects may do.
  enum class Outcome {
    GoesThrough,           ///< They write only the customer's own tables: anything but going through is for nothing.
    StopsOrLeavesTheRows,  ///< A stop before the first change, or a run that leaves the application's rows as a run
                           ///< that met none of them.
  };

  /// Objects of the customer's, made by statements for each server (an empty list: none there), with settings of
  /// the database that the superuser gives first.
  struct Trial {
    const char* name;
    Outcome outcome;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
    std::vector<std::string> settings = {};
  };

  /// The application's tables, without the customer's own (CLI_…) and the customer's triggers on them, as their
  /// definitions and rows.
  std::vector<std::string> applicationsRows() const {
    std::vector<std::string> kept;
    for (std::string& line : applicationsContents()) {
      const std::string upper = UpperCase(line);
      if (!upper.starts_with("CLI_") && upper.find(" TRIGGER CLI_") == std::string::npos)
        kept.push_back(std::move(line));
    }
    return kept;
  }

  /// Tries each of `trials` on a copy of the database at `from`, upgrading it to `to`. A run that goes through must
  /// leave every row of the application's tables as a run without the customer's objects does; a run that stops must
  /// stop before its first change, naming `named`, with every row as it was.
  void eachLeavesTheApplicationsRows(const std::string& from, const std::string& to, const std::string& named,
                                     const std::vector<Trial>& trials) {
    at(from);
    std::vector<ObjectsTrial> tried;
    for (const Trial& each : trials) {
      tried.push_back({each.name, each.outcome == Outcome::GoesThrough, named,
                       onFirebird() ? each.firebird : each.postgresql, each.settings});
    }
    eachAsWithoutOrStopped(
        {from, to, [this] { return applicationsRows(); }, "release " + to + " stopped before its first change"}, tried);
  }

  static constexpr const char* count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";

  /// The PostgreSQL trigger function cli_conta, `options` between its language and its body, whose body `body` runs
  /// with a text variable s and a text variable t of 'esocialcfg' in sight; and its trigger after each update of
  /// ESOCIALEVENTO, which 21.7.1 updates.
  static std::vector<std::string> pgCounting(const std::string& body, const std::string& options = {}) {
    return {Format("create function cli_conta() returns trigger language plpgsql %s as $$ declare s text; t text := "
                   "'esocialcfg'; begin %s; return null; end $$",
                   options, body),
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"};
  }
  /// The Firebird trigger CLI_CONTA after each update of ESOCIALEVENTO, of `body`, with a variable S of 300
  /// characters and T of 'esocialcfg' in sight.
  static std::string fbCounting(const std::string& body) {
    return Format(
        "create trigger CLI_CONTA for ESOCIALEVENTO after update as declare S varchar(300); declare T "
        "varchar(31) = 'esocialcfg'; begin %s; end",
        body);
  }

  /// `statements` and `more` after them.
  static std::vector<std::string> with(std::vector<std::string> statements, const std::vector<std::string>& more) {
    statements.insert(statements.end(), more.begin(), more.end());
    return statements;
  }

  /// A schema cli of the customer's with a table of the application's name, esocialcfg, of one row.
  inline static const std::vector<std::string> pgTheirs = {
      "create schema cli", "create table cli.esocialcfg (FASEAMENTO integer)", "insert into cli.esocialcfg values (0)"};
  inline static const std::vector<std::string> pgLink = {"create extension if not exists dblink",
                                                         "create table CLI_LOG (EVENTO integer, TEXTO varchar(200))"};
  inline static const std::vector<std::string> fbLog = {"create table CLI_LOG (EVENTO integer, TEXTO varchar(200))"};
  /// A foreign server cli_remoto that is the database itself.
  inline static const std::vector<std::string> pgForeign = {
      "create extension if not exists postgres_fdw",
      "create server cli_remoto foreign data wrapper postgres_fdw options (host '{HOST}', port '{PORT}', dbname '{DB}')",
      "create user mapping for public server cli_remoto options (user '{USER}', password '{PASSWORD}')"};
  inline static const std::string fbSent = " on external data source '{LINK}' as user '{USER}' password '{PASSWORD}'";
};

ON_BOTH_SERVERS(CustomerDatabaseTrials6);

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO counts in ESOCIALCFG by
// its bare name, and the customer's schema cli has a table of that name: which one it writes is the search path's
// choice, set by the database or by the role that upgrades, and put otherwise by the function's clause. The release
// stops before its first change naming the trigger, or goes through with the application's rows as a run without the
// trigger leaves them.
TEST_P(CustomerDatabaseTrials6, ABareNameIsFollowedWhereTheDatabasesOrTheRolesSearchPathPutsIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  eachLeavesTheApplicationsRows(
      "21.7.0", "21.7.1", "CLI_CONTA",
      {
          {"the database's path finds the customer's table first",
           Outcome::StopsOrLeavesTheRows,
           with(pgTheirs, pgCounting(count)),
           {},
           {"alter database \"%s\" set search_path = cli, public"}},
          {"the upgrading role's path in the database finds the customer's table first",
           Outcome::StopsOrLeavesTheRows,
           with(pgTheirs, pgCounting(count)),
           {},
           {"alter role current_user in database \"%s\" set search_path = cli, public"}},
          {"the function's clause puts public first where the database's finds the customer's table first",
           Outcome::StopsOrLeavesTheRows,
           with(pgTheirs, pgCounting(count, "set search_path = public, cli")),
           {},
           {"alter database \"%s\" set search_path = cli, public"}},
      });
}

// The same trigger setting the search path by a statement of its own before it counts: for the rest of the
// transaction (set local, by execute or by set_config()), or for the session; or setting the session's transactions
// read-only and writing nothing. The path finds cli's table first: it writes only the customer's table, and the release
// goes through, its own statements reaching the application's tables as before.
TEST_P(CustomerDatabaseTrials6, ATriggerSettingItsSessionsPathLeavesTheRunnersAlone) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird trigger sets no search path of its session";
  eachLeavesTheApplicationsRows(
      "21.7.0", "21.7.1", "CLI_CONTA",
      {
          {"for the transaction",
           Outcome::GoesThrough,
           with(pgTheirs, pgCounting(std::string("set local search_path = cli, public; ") + count)),
           {}},
          {"for the session, to the schema alone",
           Outcome::GoesThrough,
           with(pgTheirs, pgCounting(std::string("set search_path to cli; ") + count)),
           {}},
          {"for the transaction, by execute",
           Outcome::GoesThrough,
           with(pgTheirs, pgCounting(std::string("execute 'set local search_path to cli, public'; ") + count)),
           {}},
          {"for the transaction, by set_config()",
           Outcome::GoesThrough,
           with(pgTheirs, pgCounting(std::string("perform set_config('search_path', 'cli, public', true); ") + count)),
           {}},
          {"the session's transactions read-only",
           Outcome::GoesThrough,
           pgCounting("set default_transaction_read_only = on"),
           {}},
      });
}

// The same trigger setting only the order of dates, for the transaction or the session, its session's name, or a role
// of the customer's for the transaction, and writing nothing: the release goes through. Setting the path for the
// transaction and then writing public's ESOCIALCFG by its schema: the release stops before its first change naming the
// trigger.
TEST_P(CustomerDatabaseTrials6, ATriggerSettingItsSessionLeavesTheRunnersAlone) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird trigger sets no order of dates or role of its session";
  eachLeavesTheApplicationsRows(
      "21.7.0", "21.7.1", "CLI_CONTA",
      {
          {"the order of dates, for the transaction",
           Outcome::GoesThrough,
           pgCounting("set local datestyle = 'SQL, DMY'"),
           {}},
          {"the order of dates, for the session", Outcome::GoesThrough, pgCounting("set datestyle = 'German'"), {}},
          {"its session's name, for the session",
           Outcome::GoesThrough,
           pgCounting("perform set_config('application_name', 'Cliente', false)"),
           {}},
          {"a role of the customer's for the transaction",
           Outcome::GoesThrough,
           {"do $$ begin if not exists (select 1 from pg_roles where rolname = 'cli_leitor') then create role cli_leitor; "
            "end if; end $$",
            pgCounting("set local role cli_leitor")[0], pgCounting("")[1]},
           {}},
          {"for the transaction, then writing the application's by its schema",
           Outcome::StopsOrLeavesTheRows,
           with(pgTheirs, pgCounting("set local search_path = cli, public; update public.ESOCIALCFG set FASEAMENTO = "
                                     "coalesce(FASEAMENTO, 0) + 1")),
           {}},
      });
}

// A trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO writes through a link to the database
// itself, which commits at once: a link's routine named in capitals, in quotes with its schema, or found through the
// function's path in an extension's schema; a statement with the table's name in mixed case or in small letters, made
// of pieces joined by || or concat(), of quote_ident(), of a variable, in a block of code that runs it by execute, or
// after the remote session's own search path; a link called within a statement that the trigger runs by execute, or in
// a routine that it calls so; or a foreign table of the customer's on a server that is the database, named in quotes.
// Where it writes an application table the release stops before its first change naming the trigger; where it writes
// only the customer's log, the release goes through.
TEST_P(CustomerDatabaseTrials6, ALinkReachedByAnyNameOrBuiltStatementIsStoppedOnlyWhereItWritesTheApplications) {
  const std::string fbLinked = fbSent + " with autonomous transaction";
  eachLeavesTheApplicationsRows(
      "21.7.0", "21.7.1", "CLI_CONTA",
      {
          {"the link's routine in capitals, the table in mixed case", Outcome::StopsOrLeavesTheRows,
           with(pgLink, pgCounting("perform DBLINK_EXEC('{LINK}', 'UPDATE EsocialCfg SET FASEAMENTO = "
                                   "coalesce(FASEAMENTO, 0) + 1')")),
           with(fbLog, {fbCounting("Execute Statement 'Update EsocialCfg Set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1' "
                                   "On External Data Source '{LINK}' As User '{USER}' Password '{PASSWORD}' With "
                                   "Autonomous Transaction")})},
          {"the link's routine in quotes with its schema",
           Outcome::StopsOrLeavesTheRows,
           with(pgLink, pgCounting(std::string("perform \"public\".\"dblink_exec\"('{LINK}', '") + count + "')")),
           {}},
          {"the link's routine found through the function's path",
           Outcome::StopsOrLeavesTheRows,
           {"create schema ext", "create extension if not exists dblink schema ext",
            pgCounting(std::string("perform dblink_exec('{LINK}', '") + count + "')",
                       "set search_path = public, ext")[0],
            pgCounting("")[1]},
           {}},
          {"a statement of pieces joined by ||", Outcome::StopsOrLeavesTheRows,
           with(pgLink, pgCounting("perform dblink_exec('{LINK}', 'update ' || 'esocialcfg' || ' set FASEAMENTO = "
                                   "coalesce(FASEAMENTO, 0) + 1')")),
           with(fbLog, {fbCounting("execute statement 'update ' || 'esocialcfg' || ' set FASEAMENTO = "
                                   "coalesce(FASEAMENTO, 0) + 1'" +
                                   fbLinked)})},
          {"a statement of a variable's table name joined by ||", Outcome::StopsOrLeavesTheRows,
           with(pgLink, pgCounting("s := 'update ' || t || ' set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'; perform "
                                   "dblink_exec('{LINK}', s)")),
           with(fbLog,
                {fbCounting("execute statement 'update ' || T || ' set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'" +
                            fbLinked)})},
          {"a statement of concat() and quote_ident()",
           Outcome::StopsOrLeavesTheRows,
           with(pgLink, pgCounting("perform dblink_exec('{LINK}', concat('update ', quote_ident('esocialcfg'), ' set "
                                   "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'))")),
           {}},
          {"a block of code that runs the statement by execute", Outcome::StopsOrLeavesTheRows,
           with(pgLink, pgCounting("perform dblink_exec('{LINK}', 'do $b$ begin execute ''update esocialcfg set "
                                   "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1''; end $b$')")),
           with(fbLog, {fbCounting("execute statement 'execute block as begin execute statement ''update esocialcfg "
                                   "set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1''; end'" +
                                   fbLinked)})},
          {"a link called within a statement that the trigger runs by execute", Outcome::StopsOrLeavesTheRows,
           with(pgLink, pgCounting(std::string("execute 'select dblink_exec(''{LINK}'', ''") + count + "'')'")),
           with(fbLog,
                {fbCounting(std::string("execute statement 'execute block as begin execute statement ''") + count +
                            "'' on external data source ''{LINK}'' as user ''{USER}'' password ''{PASSWORD}'' "
                            "with autonomous transaction; end'")})},
          {"a link's query given an update, its third argument given",
           Outcome::StopsOrLeavesTheRows,
           with(pgLink, pgCounting(std::string("perform * from dblink('{LINK}', '") + count + "', true) as t(s text)")),
           {}},
          {"a routine run by execute whose code calls the link", Outcome::StopsOrLeavesTheRows,
           with(pgLink, {std::string("create function cli_remoto() returns void language plpgsql as $$ begin perform "
                                     "dblink_exec('{LINK}', '") +
                             count + "'); end $$",
                         pgCounting("execute 'select cli_remoto()'")[0], pgCounting("")[1]}),
           with(fbLog, {"create procedure CLI_REMOTO as begin execute statement '" + std::string(count) + "'" +
                            fbLinked + "; end",
                        fbCounting("execute statement 'execute procedure CLI_REMOTO'")})},
          {"a procedure called by execute whose code calls the link",
           Outcome::StopsOrLeavesTheRows,
           with(pgLink, {std::string("create procedure cli_proc() language plpgsql as $$ begin perform "
                                     "dblink_exec('{LINK}', '") +
                             count + "'); end $$",
                         pgCounting("execute 'call cli_proc()'")[0], pgCounting("")[1]}),
           {}},
          {"the data source given by a variable",
           Outcome::StopsOrLeavesTheRows,
           {},
           with(fbLog, {"create trigger CLI_CONTA for ESOCIALEVENTO after update as declare L varchar(300) = '{LINK}'; "
                        "begin execute statement '" +
                        std::string(count) +
                        "' on external data source L as user '{USER}' password '{PASSWORD}' with autonomous "
                        "transaction; end"})},
          {"the remote session's own path, then the application's table by its schema",
           Outcome::StopsOrLeavesTheRows,
           with(with(pgLink, pgTheirs), pgCounting("perform dblink_exec('{LINK}', 'set search_path = cli; update "
                                                   "public.ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1')")),
           {}},
          {"only the customer's log, its name in mixed case", Outcome::GoesThrough,
           with(pgLink, pgCounting("perform DBLink_Exec('{LINK}', 'Insert Into Cli_Log (EVENTO) values (1)')")),
           with(fbLog, {fbCounting("Execute Statement 'Insert Into Cli_Log (EVENTO) values (1)'" + fbLinked)})},
          {"a foreign table named in quotes over the application's, in the schema that it takes by default",
           Outcome::StopsOrLeavesTheRows,
           with(pgForeign,
                {"create foreign table \"Cli Cfg\" (FASEAMENTO integer) server cli_remoto options "
                 "(table_name 'esocialcfg')",
                 pgCounting("update \"Cli Cfg\" set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1")[0], pgCounting("")[1]}),
           {}},
          {"a foreign table over the customer's log",
           Outcome::GoesThrough,
           with(with(pgLink, pgForeign), {"create foreign table cli_log_remoto (EVENTO integer) server cli_remoto "
                                          "options (schema_name 'public', table_name 'cli_log')",
                                          pgCounting("insert into cli_log_remoto values (1)")[0], pgCounting("")[1]}),
           {}},
      });
}

// The same trigger sending a link a statement that writes only the customer's own tables: its log, by a statement of
// pieces written out and joined by ||, or cli's table of the application's name through a foreign table in cli, which
// the foreign server reaches in the schema of that name. The release goes through with the application's rows as a
// run without the trigger leaves them.
TEST_P(CustomerDatabaseTrials6, ALinkWritingOnlyTheCustomersTablesLetsTheReleaseThrough) {
  const std::string fbLinked = fbSent + " with autonomous transaction";
  eachLeavesTheApplicationsRows(
      "21.7.0", "21.7.1", "CLI_CONTA",
      {
          {"the log, of pieces joined by ||", Outcome::GoesThrough,
           with(pgLink, pgCounting("perform dblink_exec('{LINK}', 'insert into ' || 'CLI_LOG' || ' (EVENTO) values "
                                   "(' || new.CODIGOEVENTOESOCIAL || ')')")),
           with(fbLog,
                {fbCounting("execute statement 'insert into ' || 'CLI_LOG' || ' (EVENTO) values (1)'" + fbLinked)})},
          {"a foreign table in the customer's schema over the customer's table of the application's name, in the "
           "schema that it takes by default",
           Outcome::GoesThrough,
           with(with(pgTheirs, pgForeign),
                {"create foreign table cli.remota (FASEAMENTO integer) server cli_remoto "
                 "options (table_name 'esocialcfg')",
                 pgCounting("update cli.remota set FASEAMENTO = FASEAMENTO + 1")[0], pgCounting("")[1]}),
           {}},
      });
}

// The same on PostgreSQL, the link's statement writing cli's table of the application's name: after setting the remote
// session's own search path to cli, by the standard's words or by set_config(), or named with its schema. The release
// goes through with the application's rows as a run without the trigger leaves them. One that then sets the path back
// to public and writes the name alone writes the application's table: it stops, or leaves the rows.
// (Each once stopped before its first change, for nothing: the trigger "writes the table of the application's
// (ESOCIALCFG) on a connection of its own", the text's own path and schema unread.)
TEST_P(CustomerDatabaseTrials6, ALinkSettingItsOwnPathBeforeItWritesTheCustomersTableLetsTheReleaseThrough) {
  const auto linked = [&](const std::string& before, const std::string& sql) {
    return with(with(pgLink, pgTheirs), pgCounting("perform dblink_exec('{LINK}', '" + before + sql + "')"));
  };
  const std::string inCli = "update cli.esocialcfg set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  eachLeavesTheApplicationsRows(
      "21.7.0", "21.7.1", "CLI_CONTA",
      {
          {"the customer's table of the application's name, after the remote session's own path",
           Outcome::GoesThrough,
           linked("set search_path = cli; ", count),
           {}},
          {"the same, the path set by set_config()",
           Outcome::GoesThrough,
           linked("select set_config(''search_path'', ''cli'', false); ", count),
           {}},
          {"the same, named with its schema", Outcome::GoesThrough, linked("", inCli), {}},
          {"the application's table after the path is set back to public",
           Outcome::StopsOrLeavesTheRows,
           linked("set search_path = cli, public; " + inCli + "; set search_path to public; ", count),
           {}},
      });
}

// The same trigger runs a block of code by execute, which writes ESOCIALCFG: on PostgreSQL a `do` through the link, in
// the runner's own session (ESOCIALCFG, or ESOCIALEVENTO's row that the release renames), through the link from a
// routine whose code runs the block, a block within a block, a block held in a variable, made by format() or of pieces
// joined by ||; or a routine of SQL whose body is such a block. On Firebird a statement held in a variable, or a block
// (execute block) run by execute statement, written out or of pieces. The release stops before its first change
// naming the trigger, with every row as it was, or goes through with the application's rows as a run without the
// trigger leaves them. A block that writes only the customer's log lets the release through.
TEST_P(CustomerDatabaseTrials6, AWriteWithinABlockOfCodeThatATriggerRunsIsNotLetThrough) {
  const std::string linkInABlock =
      std::string("do $x$ begin perform dblink_exec(''{LINK}'', ''") + count + "''); end $x$";
  eachLeavesTheApplicationsRows(
      "21.7.0", "21.7.1", "CLI_CONTA",
      {
          {"a link called within a block of code that the trigger runs by execute",
           Outcome::StopsOrLeavesTheRows,
           with(pgLink, pgCounting("execute '" + linkInABlock + "'")),
           {}},
          {"the same, the block's language given",
           Outcome::StopsOrLeavesTheRows,
           with(pgLink, pgCounting("execute 'do language plpgsql $x$ begin perform dblink_exec(''{LINK}'', ''" +
                                   std::string(count) + "''); end $x$'")),
           {}},
          {"an update in the runner's session within a block of code that the trigger runs by execute",
           Outcome::StopsOrLeavesTheRows,
           pgCounting(std::string("execute 'do $x$ begin ") + count + "; end $x$'"),
           {}},
          {"an update in the runner's session within a block of code in a routine of SQL that the trigger calls",
           Outcome::StopsOrLeavesTheRows,
           {std::string("create function cli_f() returns void language sql as $f$ do $x$ begin ") + count +
                "; end $x$ $f$",
            pgCounting("perform cli_f()")[0], pgCounting("")[1]},
           {}},
          {"an update of the release's own rows in the runner's session within a block of code that the trigger runs "
           "by execute",
           Outcome::StopsOrLeavesTheRows,
           pgCounting("if pg_trigger_depth() = 1 then execute 'do $x$ begin update ESOCIALEVENTO set NATUREZA = "
                      "''Natureza do cliente'' where CODIGOEVENTOESOCIAL = 1619; end $x$'; end if"),
           {}},
          {"a link called within a block of code that a routine of the trigger's runs by execute",
           Outcome::StopsOrLeavesTheRows,
           with(pgLink, {"create function cli_remoto() returns void language plpgsql as $f$ begin execute '" +
                             linkInABlock + "'; end $f$",
                         pgCounting("perform cli_remoto()")[0], pgCounting("")[1]}),
           {}},
          {"a block within a block, in the runner's session",
           Outcome::StopsOrLeavesTheRows,
           pgCounting(std::string("execute 'do $x$ begin execute ''do $y$ begin ") + count + "; end $y$''; end $x$'"),
           {}},
          {"a block held in a variable, in the runner's session",
           Outcome::StopsOrLeavesTheRows,
           pgCounting(std::string("s := 'do $x$ begin ") + count + "; end $x$'; execute s"),
           {fbCounting(std::string("S = '") + count + "'; execute statement S")}},
          {"a block made by format(), in the runner's session",
           Outcome::StopsOrLeavesTheRows,
           pgCounting(std::string("execute format('do $x$ begin %s; end $x$', '") + count + "')"),
           {fbCounting(std::string("execute statement 'execute block as begin ") + count + "; end'")}},
          {"a block of pieces joined by ||, in the runner's session",
           Outcome::StopsOrLeavesTheRows,
           pgCounting(std::string("execute 'do $x$ begin ' || '") + count + "' || '; end $x$'"),
           {fbCounting(std::string("execute statement 'execute block as begin ' || '") + count + "' || '; end'")}},
          {"a block that writes only the customer's log", Outcome::GoesThrough,
           with(pgLink, pgCounting("execute 'do $x$ begin insert into CLI_LOG (EVENTO) values (1); end $x$'")),
           with(fbLog, {fbCounting("execute statement 'execute block as begin insert into CLI_LOG (EVENTO) values "
                                   "(1); end'")})},
      });
}

// A trigger of the customer's that counts in ESOCIALCFG, not on a table of the application's: on the database at each
// change of the schema (an event trigger on PostgreSQL, a trigger after any DDL statement on Firebird), or on the
// runner's own table of the releases done. 21.7.1 makes columns: it stops before its first change naming the trigger,
// or goes through with the application's rows as a run without the trigger leaves them. (One at each connection or
// transaction runs at the application's as at the upgrade's, and is told as the upgrade begins.)
TEST_P(CustomerDatabaseTrials6, ATriggerOnTheDatabaseThatWritesTheApplicationsIsNotLetThrough) {
  eachLeavesTheApplicationsRows(
      "21.7.0", "21.7.1", "CLI_DDL",
      {
          {"at each change of the schema",
           Outcome::StopsOrLeavesTheRows,
           {std::string("create function cli_ddl() returns event_trigger language plpgsql as $$ begin ") + count +
                "; end $$",
            "create event trigger cli_ddl on ddl_command_end execute function cli_ddl()"},
           {std::string("create trigger CLI_DDL after any ddl statement as begin ") + count + "; end"}},
          {"on the runner's own table of the releases done",
           Outcome::StopsOrLeavesTheRows,
           {std::string("create function cli_ddl() returns trigger language plpgsql as $$ begin ") + count +
                "; return null; end $$",
            "create trigger cli_ddl after insert or update or delete on DBMIG_VERSAO for each row execute function "
            "cli_ddl()"},
           {std::string("create trigger CLI_DDL for DBMIG_VERSAO after insert or update or delete as begin ") + count +
            "; end"}},
      });
}

// A routine of the customer's that counts in ESOCIALCFG, called as 21.7.1 inserts and updates ESOCIALEVENTO but not by
// its name in a trigger's code: by the default of ESOCIALEVENTO.DATAFINAL, which the release's inserts do not give; by
// a check of ESOCIALEVENTO; by an operator or a cast of the customer's that a trigger's code uses; by the default of a
// column of the customer's log or of its domain, or by a check of that log or of that domain, that a trigger writes;
// by the condition (when) of a trigger there that does nothing. The release stops before its first change naming the
// routine's place, or goes through with the application's rows as a run without them leaves them. A check of
// ESOCIALEVENTO whose routine writes only the customer's log lets the release through.
TEST_P(CustomerDatabaseTrials6, ARoutineThatAReleasesWritesCallOutsideATriggersCodeIsNotLetThrough) {
  eachLeavesTheApplicationsRows(
      "21.7.0", "21.7.1", "CLI_",
      {
          {"a check of the table whose routine writes only the customer's log",
           Outcome::GoesThrough,
           {"create table CLI_LOG (EVENTO integer)",
            "create function cli_anota(x integer) returns boolean language plpgsql as $$ begin insert into CLI_LOG "
            "values (x); return true; end $$",
            "alter table ESOCIALEVENTO add constraint cli_confere check (cli_anota(CODIGOEVENTOESOCIAL)) not valid"},
           {"create table CLI_LOG (EVENTO integer)",
            "create function CLI_ANOTA (X integer) returns boolean as begin insert into CLI_LOG values (:X); return "
            "true; end",
            "alter table ESOCIALEVENTO add constraint CLI_CONFERE check (CLI_ANOTA(CODIGOEVENTOESOCIAL))"}},
          {"the default of a column that the release's inserts do not give",
           Outcome::StopsOrLeavesTheRows,
           {std::string("create function cli_conta() returns date language plpgsql as $$ begin ") + count +
                "; return null; end $$",
            "alter table ESOCIALEVENTO alter column DATAFINAL set default cli_conta()"},
           {}},
          {"a check of the table",
           Outcome::StopsOrLeavesTheRows,
           {std::string("create function cli_conta(x integer) returns boolean language plpgsql as $$ begin ") + count +
                "; return true; end $$",
            "alter table ESOCIALEVENTO add constraint cli_confere check (cli_conta(CODIGOEVENTOESOCIAL)) not valid"},
           {std::string("create function CLI_CONTA (X integer) returns boolean as begin ") + count +
                "; return true; end",
            "alter table ESOCIALEVENTO add constraint CLI_CONFERE check (CLI_CONTA(CODIGOEVENTOESOCIAL))"}},
          {"an operator of the customer's in a trigger's code",
           Outcome::StopsOrLeavesTheRows,
           {std::string(
                "create function cli_soma(a integer, b integer) returns integer language plpgsql as $$ begin ") +
                count + "; return a + b; end $$",
            "create operator #@# (leftarg = integer, rightarg = integer, function = cli_soma)",
            "create function cli_conta() returns trigger language plpgsql as $$ begin perform 1 #@# 2; return null; end "
            "$$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
           {}},
          {"a cast of the customer's in a trigger's code",
           Outcome::StopsOrLeavesTheRows,
           {"create type cli_tipo as (x integer)",
            std::string("create function cli_converte(v cli_tipo) returns integer language plpgsql as $$ begin ") +
                count + "; return v.x; end $$",
            "create cast (cli_tipo as integer) with function cli_converte(cli_tipo)",
            "create function cli_conta() returns trigger language plpgsql as $$ begin perform (row(1)::cli_tipo)::integer; "
            "return null; end $$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
           {}},
          {"the default of a column of the customer's log that a trigger writes",
           Outcome::StopsOrLeavesTheRows,
           {std::string("create function cli_marca() returns integer language plpgsql as $$ begin ") + count +
                "; return 1; end $$",
            "create table CLI_LOG (EVENTO integer, MARCA integer default cli_marca())",
            "create function cli_conta() returns trigger language plpgsql as $$ begin insert into CLI_LOG (EVENTO) values "
            "(1); return null; end $$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
           {}},
          {"the default of a domain of a column of the customer's log that a trigger writes",
           Outcome::StopsOrLeavesTheRows,
           {std::string("create function cli_marca() returns integer language plpgsql as $$ begin ") + count +
                "; return 1; end $$",
            "create domain cli_marcado as integer default cli_marca()",
            "create table CLI_LOG (EVENTO integer, MARCA cli_marcado)",
            "create function cli_conta() returns trigger language plpgsql as $$ begin insert into CLI_LOG (EVENTO) values "
            "(1); return null; end $$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
           {}},
          {"a check of the customer's log that a trigger writes",
           Outcome::StopsOrLeavesTheRows,
           {std::string("create function cli_confere(x integer) returns boolean language plpgsql as $$ begin ") +
                count + "; return true; end $$",
            "create table CLI_LOG (EVENTO integer, constraint cli_confere check (cli_confere(EVENTO)))",
            "create function cli_conta() returns trigger language plpgsql as $$ begin insert into CLI_LOG (EVENTO) values "
            "(1); return null; end $$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
           {std::string("create function CLI_CONFERE (X integer) returns boolean as begin ") + count +
                "; return true; end",
            "create table CLI_LOG (EVENTO integer, constraint CLI_CONFERE check (CLI_CONFERE(EVENTO)))",
            "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin insert into CLI_LOG (EVENTO) values (1); "
            "end"}},
          {"a check of a domain of a column of the customer's log that a trigger writes",
           Outcome::StopsOrLeavesTheRows,
           {std::string("create function cli_confere(x integer) returns boolean language plpgsql as $$ begin ") +
                count + "; return true; end $$",
            "create domain cli_evento as integer check (cli_confere(value))",
            "create table CLI_LOG (EVENTO cli_evento)",
            "create function cli_conta() returns trigger language plpgsql as $$ begin insert into CLI_LOG (EVENTO) values "
            "(1); return null; end $$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
           {std::string("create function CLI_CONFERE (X integer) returns boolean as begin ") + count +
                "; return true; end",
            "create domain CLI_EVENTO as integer check (CLI_CONFERE(value))",
            "create table CLI_LOG (EVENTO CLI_EVENTO)",
            "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin insert into CLI_LOG (EVENTO) values (1); "
            "end"}},
          {"the condition of a trigger that does nothing",
           Outcome::StopsOrLeavesTheRows,
           {std::string("create function cli_conta(x integer) returns boolean language plpgsql as $$ begin ") + count +
                "; return false; end $$",
            "create function cli_nada() returns trigger language plpgsql as $$ begin return null; end $$",
            "create trigger cli_nada after update on ESOCIALEVENTO for each row when (cli_conta(new.CODIGOEVENTOESOCIAL)) "
            "execute function cli_nada()"},
           {}},
      });
}

// A session of the application's inserts a salary of its own into FUNCSALARIO, of a reason that gives it an effective
// date, and holds it uncommitted: before a run from 21.6.1 to 21.7.0 begins, as it is in 21.6.2, or as 21.7.0 makes
// FUNCSALARIO's column SEQ (NOT NULL, in the new key), before the column DATAEFEITO that is filled from the reason. It
// commits as the runner says that it waits for it (`status`, asked then, telling no run cut off or failed), or once
// the run has ended where the runner never waits. A run that stopped is run again; every row of the application's
// tables is then as a run that found the salary committed before it leaves them, the new salary with its SEQ and its
// DATAEFEITO.
TEST_P(CustomerDatabaseTrials6, ASalaryCommittedWhileTheRunnerWaitsIsUpgradedAsTheOthers) {
  at("21.6.1");
  execute("insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (777, 1, 'Promoção')");
  const std::string salary =
      "insert into FUNCSALARIO (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, CODIGOMOTIVO, VALORSAL, DESCRSAL) values "
      "(1, 2, date '2021-03-01', 777, 2300, 'Promoção')";
  std::vector<std::string> calm;
  onACopy([&] {
    execute(salary);
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    calm = applicationsContents();
  });
  // The line at which the session comes; empty: before the run.
  for (const char* cue : {"", "21.6.2: Criando campo GERARETIDOS na tabela CFOPPERDCOMP",
                          "21.7.0: Criando campo SEQ na tabela FUNCSALARIO"}) {
    SCOPED_TRACE(cue);
    onACopy([&] {
      overServer();
      if (!onFirebird()) execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
      std::unique_ptr<TnSQLConnection> other;
      bool committed = false;
      std::string toldWhileWaiting;
      std::string refused;
      std::string output;
      const auto comes = [&] {
        other = session();
        if (!onFirebird()) other->ExecuteDirect("set lock_timeout = '2s'");
        other->StartTransaction();
        try {
          other->ExecuteDirect(salary);
          other->Query("select count(*) from FUNCSALARIO");
        } catch (const std::exception& error) {
          refused = error.what();
        }
      };
      if (*cue == '\0') comes();
      const int status = upgradeWatching("--to 21.7.0 --without-tables", [&](std::string_view line, pid_t runner) {
        output += line;
        if (!other && line.starts_with(cue)) {
          heldStill(runner);
          comes();
          kill(runner, SIGCONT);
        }
        if (committed || !other || !refused.empty() || !line.starts_with("The upgrade is waiting for")) return;
        toldWhileWaiting = runShell(commandLine("status")).output;
        other->Commit();
        committed = true;
      });
      if (!toldWhileWaiting.empty()) {
        EXPECT_THAT(toldWhileWaiting, testing::Not(HasSubstr("was cut off or failed"))) << toldWhileWaiting;
        EXPECT_THAT(toldWhileWaiting, testing::Not(HasSubstr("To mend"))) << toldWhileWaiting;
        GTEST_LOG_(INFO) << "status while the runner waited:\n" << toldWhileWaiting;
      }
      ASSERT_TRUE(other) << ending(output);
      ASSERT_TRUE(WIFEXITED(status)) << status;
      if (!refused.empty()) {
        // The runner held the table: the session could not write it, and the test's salary is not there.
        other->RollBack();
        other.reset();
        GTEST_LOG_(INFO) << "the session's insert was refused: " << refused;
        return;
      }
      if (!committed) {
        GTEST_LOG_(INFO) << "the runner never waited; the session commits after the run (exit " << WEXITSTATUS(status)
                         << "):\n"
                         << ending(output);
        other->Commit();
      }
      other.reset();
      if (WEXITSTATUS(status) != 0) {
        EXPECT_THAT(output, testing::Not(HasSubstr("what the release did before"))) << ending(output);
        succeeds("upgrade", "--to 21.7.0 --without-tables");
      }
      EXPECT_EQ(release(), "21.7.0");
      EXPECT_EQ(difference(calm, applicationsContents()), "") << ending(output);
      embeddedAgain();
    });
  }
}

// A session of the application's changes the nature of pay item 1619 in ESOCIALEVENTO, which 21.7.1 gives the
// eSocial's text, keeping the customer's in DBMIG_TEXTOCLIENTE, and holds the change uncommitted: it comes as a run
// from 21.6.2 to 21.7.1 is at 21.7.0's last step, or at 21.7.1's first. It commits as the runner says that it waits
// for it, or once the run has ended. A run that stopped is run again; every row of the application's tables, and the
// customer's texts kept, are then as a run that found the change committed before it leaves them.
TEST_P(CustomerDatabaseTrials6, ARowChangedByASessionAsTheReleaseThatRenamesItBeginsKeepsTheCustomersText) {
  at("21.6.2");
  const std::string change =
      "update ESOCIALEVENTO set NATUREZA = 'Ajuda do escritório' where CODIGOEVENTOESOCIAL = 1619";
  // The customer's texts kept, without the moment each was kept.
  const auto kept = [this] {
    std::vector<std::string> texts = rows("select * from DBMIG_TEXTOCLIENTE");
    for (std::string& text : texts) text.erase(text.rfind('|'));
    return texts;
  };
  std::vector<std::string> calm;
  std::vector<std::string> calmTexts;
  onACopy([&] {
    execute(change);
    succeeds("upgrade", "--to 21.7.1 --without-tables");
    calm = applicationsContents();
    calmTexts = kept();
  });
  ASSERT_THAT(difference({}, calmTexts), HasSubstr("Ajuda do escritório"));
  const std::string nature = "select NATUREZA from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 1619";
  const std::string before = query(nature);
  for (const char* cue : {"21.7.0: Atualizando QUANTBC na tabela",
                          "21.7.1: Criando campo TRANSDCTFWEB na Tabela FILPROCAMBIENTEDISTINTO"}) {
    SCOPED_TRACE(cue);
    // The runner writes up to a page ahead of the line that the test reads: where it has given 1619 the eSocial's
    // text, or holds the row, by the time the session comes, the session changes the row after the release, which is
    // no trial of this; it is tried again on a copy of its own.
    bool late = false;
    for (int attempt = 1; attempt == 1 || (late && attempt <= 3); ++attempt) {
      late = false;
      onACopy([&] {
        overServer();
        if (!onFirebird())
          execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
        std::unique_ptr<TnSQLConnection> other;
        bool committed = false;
        std::string output;
        const int status = upgradeWatching("--to 21.7.1 --without-tables", [&](std::string_view line, pid_t runner) {
          output += line;
          if (!other && line.starts_with(cue)) {
            heldStill(runner);
            other = session();
            other->StartTransaction();
            try {
              if (!onFirebird()) other->ExecuteDirect("set local lock_timeout = '1s'");
              late = other->Query(nature).First().Fields().front().AsString() != before;
              if (!late) {
                other->ExecuteDirect(change);
                other->Query("select count(*) from ESOCIALEVENTO");
              }
            } catch (const std::exception&) {
              late = true;
            }
            kill(runner, SIGCONT);
          }
          if (late || committed || !other || !line.starts_with("The upgrade is waiting for")) return;
          other->Commit();
          committed = true;
        });
        ASSERT_TRUE(other) << ending(output);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        if (late) {
          other->RollBack();
          other.reset();
        } else {
          if (!committed) {
            GTEST_LOG_(INFO) << "the runner never waited; the session commits after the run (exit "
                             << WEXITSTATUS(status) << "):\n"
                             << ending(output);
            other->Commit();
          }
          other.reset();
          if (WEXITSTATUS(status) != 0) succeeds("upgrade", "--to 21.7.1 --without-tables");
          EXPECT_EQ(release(), "21.7.1");
          EXPECT_EQ(difference(calm, applicationsContents()), "") << ending(output);
          EXPECT_EQ(difference(calmTexts, kept()), "") << ending(output);
        }
        embeddedAgain();
      });
    }
    EXPECT_FALSE(late) << "the session never came before the release changed the row";
  }
}

// On Firebird a session of the application's changes rows of FUNCSALARIO as a run from 21.6.1 to 21.7.0 is in 21.6.2,
// and the runner waits for it before 21.7.0's first change: `status`, asked then, tells that a run is upgrading the
// database, not only that its connection is another session.
TEST_P(CustomerDatabaseTrials6, StatusAskedAsTheRunnerWaitsBeforeAReleaseTellsItRunning) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's runner stops at the lock, and its status is tried above";
  at("21.6.1");
  untilTheSessionComesInTime([&](bool& late) {
    onACopy([&] {
      overServer();
      std::unique_ptr<TnSQLConnection> other;
      std::string told;
      std::string output;
      upgradeWatching("--to 21.7.0 --without-tables", [&](std::string_view line, pid_t runner) {
        output += line;
        if (!other && line.starts_with("21.6.2: Criando campo GERARETIDOS na tabela CFOPPERDCOMP")) {
          heldStill(runner);
          other = session();
          other->StartTransaction();
          other->ExecuteDirect("update FUNCSALARIO set CODIGOEMPRESA = CODIGOEMPRESA");
          other->Query("select count(*) from FUNCSALARIO");
          late = recorded("21.6.2");
          kill(runner, SIGCONT);
        }
        if (!told.empty() || !other || !line.starts_with("The upgrade is waiting for")) return;
        told = runShell(commandLine("status")).output;
        other->Commit();
      });
      ASSERT_TRUE(other) << ending(output);
      // Come after 21.7.0 had begun, the session is met at a step, or not at all.
      late = late && told.empty();
      if (!late) {
        ASSERT_FALSE(told.empty()) << "the runner never waited:\n" << ending(output);
        EXPECT_THAT(told, HasSubstr("Running: release 21.7.0")) << told;
      }
      if (other->InTransaction()) other->RollBack();
      other.reset();
      embeddedAgain();
    });
  });
}

// As the runner waits at 21.7.0's new column SEQ for a session whose transaction began before the step (on Firebird),
// or for a lock that it holds on FUNCSALARIO (on PostgreSQL), `status` tells the release running. The runner is then
// killed, or the Firebird server, with that session still there: `status` no longer tells a release running, also
// while the killed runner's server process still ends its statement (PostgreSQL), and once the session has ended the
// next upgrade finishes with the rows of a run that met none.
TEST_P(CustomerDatabaseTrials6, AfterARunnerKilledAsItWaitsStatusTellsNoReleaseRunning) {
  at("21.6.2");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    calm = applicationsContents();
  });
  for (const bool serverKilled : {false, true}) {
    if (serverKilled && !onFirebird()) continue;
    SCOPED_TRACE(serverKilled ? "the server killed" : "the runner killed");
    untilTheSessionComesInTime([&](bool& late) {
      onACopy([&] {
        overServer();
        std::unique_ptr<TnSQLConnection> other;
        std::string whileWaiting;
        std::string output;
        const int status = upgradeWatching("--to 21.7.0 --without-tables", [&](std::string_view line, pid_t runner) {
          output += line;
          if (!other && line.starts_with("21.7.0: Criando campo SEQ na tabela FUNCSALARIO")) {
            heldStill(runner);
            other = session();
            other->StartTransaction();
            try {
              if (!onFirebird()) {
                // Where the runner holds the table already, it has begun the step.
                other->ExecuteDirect("set local lock_timeout = '1s'");
                other->ExecuteDirect("lock table FUNCSALARIO in share mode");
              }
              other->Query("select count(*) from BANCO");
              // Rows whose fill was committed before the session came are no old versions in its sight.
              late = onFirebird() && findsAny("select count(*) from FUNCSALARIO where SEQ is not null");
            } catch (const std::exception&) {
              late = true;
            }
            kill(runner, SIGCONT);
          }
          if (!whileWaiting.empty() || !other || !line.starts_with("The upgrade is waiting for")) return;
          whileWaiting = runShell(commandLine("status")).output;
          if (serverKilled) {
            FirebirdServer::instance().kill();
          } else {
            kill(runner, SIGKILL);
          }
        });
        ASSERT_TRUE(other) << ending(output);
        late = late && whileWaiting.empty();
        if (late) {
          if (other->InTransaction()) other->RollBack();
          other.reset();
          embeddedAgain();
          return;
        }
        ASSERT_FALSE(whileWaiting.empty()) << ending(output);
        EXPECT_THAT(whileWaiting, HasSubstr("Running: release 21.7.0")) << whileWaiting;
        if (serverKilled) {
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
          FirebirdServer::instance().restart();
          served = FirebirdServer::instance().paramsOf(database->file());
          other.reset();
        } else {
          EXPECT_TRUE(WIFSIGNALED(status)) << status;
        }
        const auto told = runShell(commandLine("status"));
        EXPECT_EQ(told.exitCode, 0) << told.output;
        EXPECT_THAT(told.output, testing::Not(HasSubstr("Running:"))) << told.output;
        if (other) {
          if (other->InTransaction()) other->RollBack();
          other.reset();
        }
        const std::string after = succeeds("status");
        EXPECT_THAT(after, testing::Not(HasSubstr("Running:"))) << after;
        succeeds("upgrade", "--to 21.7.0 --without-tables");
        EXPECT_EQ(difference(calm, applicationsContents()), "");
        embeddedAgain();
      });
    });
  }
}

// 21.7.1 inserts its jobs into JOBCADASTRO, where a trigger of the customer's draws from a sequence of its own and
// writes the value into its log; a reason of the customer's under code 32765 leaves no room for the release's new
// reasons, so it stops before its first change, after the tries: from 21.7.0 with no other session, or from 21.6.2
// with a session that connects during 21.7.0 and stays. The stop that says it changed nothing leaves the customer's
// sequence where it was or names it, and every row of the application's tables and the log as they were.
TEST_P(CustomerDatabaseTrials6, AStopThatChangedNothingLeavesTheCustomersSequenceOrNamesIt) {
  const std::string drawn = onFirebird() ? "select gen_id(CLI_SORTEIO, 0) from rdb$database"
                                         : "select case when is_called then last_value else 0 end from cli_sorteio";
  for (const bool withASession : {false, true}) {
    SCOPED_TRACE(withASession ? "another session connected" : "alone");
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    served.reset();
    at(withASession ? "21.6.2" : "21.7.0");
    make({"create sequence cli_sorteio", "create table CLI_LOG (EVENTO bigint)",
          "create function cli_sorteio_f() returns trigger language plpgsql as $$ begin insert into CLI_LOG values "
          "(nextval('cli_sorteio')); return new; end $$",
          "create trigger cli_sorteio before insert on JOBCADASTRO for each row execute function cli_sorteio_f()"},
         {"create sequence CLI_SORTEIO", "create table CLI_LOG (EVENTO bigint)",
          "create trigger CLI_SORTEIO for JOBCADASTRO before insert as begin insert into CLI_LOG values "
          "(gen_id(CLI_SORTEIO, 1)); end"});
    execute("insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (32765, 1, 'Motivo do cliente')");
    const std::string before = query(drawn);
    std::string output;
    std::vector<std::string> contentsBefore;
    if (withASession) {
      std::vector<std::string> atTheRelease;
      onACopy([&] {
        succeeds("upgrade", "--to 21.7.0 --without-tables");
        atTheRelease = applicationsContents();
      });
      overServer();
      auto met = upgradeMeetingASession("--to 21.7.1 --without-tables", "21.7.0: ");
      EXPECT_NE(met.status, 0) << ending(met.output);
      output = met.output;
      met.other.reset();
      contentsBefore = atTheRelease;
    } else {
      contentsBefore = applicationsContents();
      output = fails("upgrade", "--to 21.7.1 --without-tables");
    }
    EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
    EXPECT_EQ(release(), "21.7.0");
    EXPECT_EQ(difference(contentsBefore, applicationsContents()), "");
    if (query(drawn) != before) {
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_SORTEIO")) << ending(output);
    }
    embeddedAgain();
  }
}

}  // namespace
}  // namespace tests
