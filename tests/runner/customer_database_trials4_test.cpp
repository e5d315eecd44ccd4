// A customer's database met as a customer's application meets an upgrade: sessions of its own that come, stay, commit
// as they go or leave while a release waits for them, the runner or the server killed meanwhile; triggers of the
// customer's that write through links, built statements and schemas of their own; and what a stop says, and what
// `status` says after it. Each ends with every row of the application's tables as a run that met none of it leaves
// them, or as they were before a stop.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials4 : public CustomersTriggersFixture {
 protected:
  /// Ends the sessions of a test that reached the database through a server: the next reaches it as it was made.

  static constexpr const char* count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  /// A PostgreSQL trigger function cli_conta of `body`, which returns null, and its trigger after each update of
  /// ESOCIALEVENTO; `options` go between its language and its body.
  static std::vector<std::string> pgCounting(const std::string& body, const std::string& options = {}) {
    return {Format("create function cli_conta() returns trigger language plpgsql %s as $$ declare s text; begin %s; "
                   "return null; end $$",
                   options, body),
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"};
  }
  /// The Firebird trigger CLI_CONTA after each update of ESOCIALEVENTO, of `body`.
  static std::string fbCounting(const std::string& body) {
    return Format("create trigger CLI_CONTA for ESOCIALEVENTO after update as declare S varchar(300); begin %s; end",
                  body);
  }

  /// A trigger of the customer's over ESOCIALEVENTO, made by statements for each server, which 21.7.1's updates set
  /// off: it writes an application table (ESOCIALCFG) or only an audit log of the customer's, CLI_LOG.
  struct Linking {
    const char* name;
    bool writesTheApplications;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };

  /// Tries each of `cases` on a copy of the database at 21.7.0. Where its trigger writes an application table, 21.7.1
  /// stops before its first change naming it with every application table as it was, or goes through with ESOCIALCFG
  /// as it was; where it writes only the audit log, 21.7.1 goes through, the log written and ESOCIALCFG as it was.
  void eachStoppedOnlyWhereItWritesTheApplications(const std::vector<Linking>& cases) {
    at("21.7.0");
    for (const Linking& each : cases) {
      const auto& statements = onFirebird() ? each.firebird : each.postgresql;
      if (statements.empty()) continue;
      SCOPED_TRACE(each.name);
      onACopy([&] {
        for (const std::string& sql : statements) execute(linked(sql));
        const auto before = applicationsContents();
        const auto settings = rows("select * from ESOCIALCFG");
        const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
        if (!each.writesTheApplications) {
          EXPECT_EQ(exitCode, 0) << ending(output);
          EXPECT_EQ(release(), "21.7.1");
          EXPECT_NE(query("select count(*) from CLI_LOG"), "0");
        }
        if (exitCode == 0) {
          EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "") << ending(output);
          return;
        }
        EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
        EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
        EXPECT_EQ(release(), "21.7.0");
        EXPECT_EQ(difference(before, applicationsContents()), "");
      });
    }
  }

  /// `statements` and `more` after them.
  static std::vector<std::string> with(std::vector<std::string> statements, const std::vector<std::string>& more) {
    statements.insert(statements.end(), more.begin(), more.end());
    return statements;
  }
  inline static const std::vector<std::string> pgLink = {"create extension if not exists dblink",
                                                         "create table CLI_LOG (EVENTO integer, TEXTO varchar(200))"};
  inline static const std::vector<std::string> fbLog = {"create table CLI_LOG (EVENTO integer, TEXTO varchar(200))"};
  inline static const std::string fbSent = " on external data source '{LINK}' as user '{USER}' password '{PASSWORD}'";
  /// A function of the customer's that counts in ESOCIALCFG through a link and gives back its argument.
  inline static const std::string pgReaching =
      "create function cli_alcanca(x integer) returns integer language plpgsql immutable as $$ begin perform "
      "dblink_exec('{LINK}', 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); return x; end $$";
  /// On Firebird it counts only where its caller may write: a read of the test's own passes over it.
  static std::string fbReaching() {
    return "create function CLI_ALCANCA (X integer) returns integer as begin begin execute statement 'update "
           "ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'" +
           fbSent + " with autonomous transaction; when any do begin end end return X; end";
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials4);

// 21.7.1 updates ESOCIALEVENTO. A trigger of the customer's after each of those updates writes through a link to the
// database: a statement written out (in dollar quotes, of a merge, a common table expression, after only, with the
// schema), built as it runs, made by format() or held in a variable, a link opened by name, of an extension in a
// schema of its own, or without the words data source; the link's query or procedure writes, or a view, rule or
// trigger of the customer's that it writes. Where it writes an application table (ESOCIALCFG), the release stops before
// its first change naming it, with every application table as it was, or goes through with ESOCIALCFG as it was. Where
// it writes only an audit log of the customer's, the release goes through, the log written and ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials4, ATriggerWritingThroughALinkIsStoppedOnlyWhereItWritesTheApplications) {
  eachStoppedOnlyWhereItWritesTheApplications({
      {"a link given a statement held in a variable", true,
       with(pgLink, pgCounting("s := 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'; perform "
                               "dblink_exec('{LINK}', s)")),
       with(fbLog, {fbCounting(std::string("S = '") + count + "'; execute statement S" + fbSent +
                               " with autonomous transaction")})},
      {"a link given a statement that a select reads into a variable",
       true,
       {},
       with(fbLog,
            {fbCounting(std::string("select first 1 '") + count + "' from RDB$DATABASE into :S; execute statement S" +
                        fbSent + " with autonomous transaction")})},
      {"a link given format() of the table's name",
       true,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', format('update %I set FASEAMENTO = coalesce(FASEAMENTO, "
                               "0) + 1', 'esocialcfg'))")),
       {}},
      {"a link given format() of a value, the table written out",
       true,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', format('update ESOCIALCFG set FASEAMENTO = %s', "
                               "new.CODIGOEVENTOESOCIAL))")),
       {}},
      {"a link opened by name first",
       true,
       with(pgLink, pgCounting("perform dblink_connect('cli', '{LINK}'); perform dblink_exec('cli', '" +
                               std::string("update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1") +
                               "'); perform dblink_disconnect('cli')")),
       {}},
      {"a link given a statement built as it runs, the table in quotes",
       true,
       {},
       with(fbLog, {fbCounting("execute statement 'update \"' || 'ESOCIALCFG' || '\" set FASEAMENTO = "
                               "coalesce(FASEAMENTO, 0) + 1'" +
                               fbSent + " with autonomous transaction")})},
      {"a link given a statement in dollar quotes",
       true,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', $q$update ESOCIALCFG set FASEAMENTO = "
                               "coalesce(FASEAMENTO, 0) + 1$q$)")),
       {}},
      {"a link given format() of the whole statement",
       true,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', format('%s', 'update ESOCIALCFG set FASEAMENTO = "
                               "coalesce(FASEAMENTO, 0) + 1'))")),
       {}},
      {"a link given format() of a value by its position, the table written out",
       true,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', format('update ESOCIALCFG set FASEAMENTO = %1$s + %1$s', "
                               "1))")),
       {}},
      {"a link's query calling a function that writes",
       true,
       with(pgLink, {"create function cli_escreve() returns integer language plpgsql as $$ begin " +
                         std::string(count) + "; return 1; end $$",
                     pgCounting("perform * from dblink('{LINK}', 'select cli_escreve()') as t(x integer)")[0],
                     pgCounting("")[1]}),
       {}},
      {"a link of the extension's in a schema of its own",
       true,
       {"create schema ext", "create extension if not exists dblink schema ext",
        pgCounting("perform ext.dblink_exec('{LINK}', 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + "
                   "1')")[0],
        pgCounting("")[1]},
       {}},
      {"a link written without the words data source",
       true,
       {},
       with(fbLog, {fbCounting(std::string("execute statement '") + count +
                               "' on external '{LINK}' as user '{USER}' password '{PASSWORD}' with autonomous "
                               "transaction")})},
      {"a link given a statement of parameters, across lines",
       true,
       {},
       with(fbLog, {fbCounting("execute statement ('update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + ?') "
                               "(1)\n  on external\n  data source '{LINK}' as user '{USER}' password '{PASSWORD}'")})},
      {"a link's select of a procedure that writes",
       true,
       {},
       with(fbLog, {"create procedure CLI_ESCREVE returns (X integer) as begin " + std::string(count) +
                        "; X = 1; suspend; end",
                    fbCounting("for execute statement 'select X from CLI_ESCREVE'" + fbSent +
                               " with autonomous transaction into :S do S = S")})},
      {"a link given the table's name after only",
       true,
       with(
           pgLink,
           pgCounting(
               "perform dblink_exec('{LINK}', 'update only ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1')")),
       {}},
      {"a link given the table's name with its schema",
       true,
       with(
           pgLink,
           pgCounting(
               "perform dblink_exec('{LINK}', 'update public.ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1')")),
       {}},
      {"a link given a merge",
       true,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', 'merge into ESOCIALCFG c using (select 1 as X) s on true "
                               "when matched then update set FASEAMENTO = coalesce(c.FASEAMENTO, 0) + 1')")),
       {}},
      {"a link given a common table expression that updates",
       true,
       with(pgLink, pgCounting("perform * from dblink('{LINK}', 'with u as (update ESOCIALCFG set FASEAMENTO = "
                               "coalesce(FASEAMENTO, 0) + 1 returning 1) select count(*) from u') as t(x bigint)")),
       {}},
      {"a link writing a view of the customer's in another schema whose rule writes",
       true,
       with(pgLink, {"create schema cli", "create view cli.\"VLog\" as select 1 as EVENTO",
                     std::string("create rule regra as on insert to cli.\"VLog\" do instead ") + count,
                     pgCounting("perform dblink_exec('{LINK}', 'insert into cli.\"VLog\" (EVENTO) values (1)')")[0],
                     pgCounting("")[1]}),
       {"create view \"Cli VCfg\" as select * from ESOCIALCFG",
        fbCounting("execute statement 'update \"Cli VCfg\" set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'" + fbSent +
                   " with autonomous transaction")}},
      {"a link writing an audit log of the customer's whose own trigger writes", true,
       with(pgLink, {"create function cli_grava() returns trigger language plpgsql as $$ begin " + std::string(count) +
                         "; return null; end $$",
                     "create trigger cli_grava after insert on CLI_LOG for each row execute function cli_grava()",
                     pgCounting("perform dblink_exec('{LINK}', 'insert into CLI_LOG (EVENTO) values (1)')")[0],
                     pgCounting("")[1]}),
       with(fbLog, {"create trigger CLI_GRAVA for CLI_LOG after insert as begin " + std::string(count) + "; end",
                    fbCounting("execute statement 'insert into CLI_LOG (EVENTO) values (1)'" + fbSent +
                               " with autonomous transaction")})},
      {"a link executing a procedure in quotes that writes",
       true,
       {},
       with(fbLog, {"create procedure \"Cli Registra\" as begin " + std::string(count) + "; end",
                    fbCounting("execute statement 'execute procedure \"Cli Registra\"'" + fbSent +
                               " with autonomous transaction")})},
      {"a link named by a foreign server of the customer's",
       true,
       {"create extension if not exists dblink",
        "create server cli_link foreign data wrapper dblink_fdw options (host '{HOST}', port '{PORT}', dbname '{DB}')",
        "create user mapping for public server cli_link options (user '{USER}', password '{PASSWORD}')",
        pgCounting(
            "perform dblink_exec('cli_link', 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1')")[0],
        pgCounting("")[1]},
       {}},
      {"a link in a function that the trigger calls",
       true,
       with(pgLink,
            {"create function cli_remoto() returns void language plpgsql as $$ begin perform dblink_exec('{LINK}', "
             "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); end $$",
             pgCounting("perform cli_remoto()")[0], pgCounting("")[1]}),
       {}},
      {"a rule of ESOCIALEVENTO's that sends a link",
       true,
       with(pgLink, {"create rule cli_conta as on update to ESOCIALEVENTO do also select dblink_exec('{LINK}', 'update "
                     "ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1')"}),
       {}},
      {"a link's result assigned to a variable, comments between its words", true,
       with(pgLink, pgCounting("s := dblink_exec( /* registro */ '{LINK}', -- a contagem\n 'update ESOCIALCFG set "
                               "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1')")),
       with(fbLog, {fbCounting("execute statement /* registro */ 'update ESOCIALCFG set FASEAMENTO = "
                               "coalesce(FASEAMENTO, 0) + 1' -- a contagem\n on external data source '{LINK}' as user "
                               "'{USER}' password '{PASSWORD}' role 'RDB$ADMIN' with autonomous transaction")})},
      {"a link sent a query that it does not wait for",
       true,
       with(pgLink, pgCounting("perform dblink_connect('cli', '{LINK}'); perform dblink_send_query('cli', 'update "
                               "ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); perform * from "
                               "dblink_get_result('cli') as t(x text); perform dblink_disconnect('cli')")),
       {}},
      {"a link given a call of a procedure that writes",
       true,
       with(pgLink, {"create procedure cli_escreve() language plpgsql as $$ begin " + std::string(count) + "; end $$",
                     pgCounting("perform dblink_exec('{LINK}', 'call cli_escreve()')")[0], pgCounting("")[1]}),
       {}},
      {"a link given a block of code",
       true,
       {},
       with(fbLog, {fbCounting("execute statement 'execute block as begin update ESOCIALCFG set FASEAMENTO = "
                               "coalesce(FASEAMENTO, 0) + 1; end'" +
                               fbSent + " with autonomous transaction")})},
      {"a link given a statement in the server's quotes",
       true,
       {},
       with(fbLog, {fbCounting("execute statement q'{update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1}'" +
                               fbSent + " with autonomous transaction")})},
      {"a link given a statement in an escape string",
       true,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', E'update ESOCIALCFG set FASEAMENTO = "
                               "coalesce(FASEAMENTO, 0) + 1 -- a contagem\\n')")),
       {}},
      {"a link in the trigger of the log that the trigger writes", true,
       with(pgLink, {"create function cli_grava() returns trigger language plpgsql as $$ begin perform "
                     "dblink_exec('{LINK}', 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); return "
                     "null; end $$",
                     "create trigger cli_grava after insert on CLI_LOG for each row execute function cli_grava()",
                     pgCounting("insert into CLI_LOG (EVENTO) values (1)")[0], pgCounting("")[1]}),
       with(fbLog,
            {"create trigger CLI_GRAVA for CLI_LOG after insert as begin execute statement 'update ESOCIALCFG set "
             "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'" +
                 fbSent + " with autonomous transaction; end",
             fbCounting("insert into CLI_LOG (EVENTO) values (1)")})},
      {"a link in a rule of the log that the trigger writes",
       true,
       with(pgLink, {"create rule cli_grava as on insert to CLI_LOG do also select dblink_exec('{LINK}', 'update "
                     "ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1')",
                     pgCounting("insert into CLI_LOG (EVENTO) values (1)")[0], pgCounting("")[1]}),
       {}},
      {"a link in a function of SQL that the trigger calls",
       true,
       with(pgLink,
            {"create function cli_remoto() returns text language sql as $$ select dblink_exec('{LINK}', 'update "
             "ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1') $$",
             pgCounting("perform cli_remoto()")[0], pgCounting("")[1]}),
       {}},
      {"a link in a function whose body the server keeps parsed",
       true,
       with(pgLink, {"create function cli_remoto() returns text language sql begin atomic select dblink_exec('{LINK}', "
                     "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); end",
                     pgCounting("perform cli_remoto()")[0], pgCounting("")[1]}),
       {}},
      {"a link writing an audit log of the customer's, written out", false,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', 'insert into CLI_LOG (EVENTO) values (1)')")),
       with(fbLog, {fbCounting("execute statement 'insert into CLI_LOG (EVENTO) values (1)'" + fbSent +
                               " with autonomous transaction")})},
      {"a link writing an audit log of the customer's, by format() of a value",
       false,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', format('insert into CLI_LOG (EVENTO, TEXTO) values (%s, "
                               "%L)', new.CODIGOEVENTOESOCIAL, new.NATUREZA))")),
       {}},
      {"a link writing an audit log of the customer's, in a transaction that commits with the trigger's",
       false,
       {},
       with(fbLog, {fbCounting("execute statement 'insert into CLI_LOG (EVENTO) values (1)'" + fbSent +
                               " with common transaction")})},
  });
}

// The same trigger sending a link a statement written out that names ESOCIALCFG in quotes, as the server keeps the
// name, alone or with its schema: the release stops before its first change naming the trigger, with every
// application table as it was.
TEST_P(CustomerDatabaseTrials4, ATriggerSendingALinkATableNamedInQuotesStopsTheReleaseBeforeItsFirstChange) {
  eachStoppedOnlyWhereItWritesTheApplications({
      {"alone", true,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', 'update \"esocialcfg\" set FASEAMENTO = "
                               "coalesce(FASEAMENTO, 0) + 1')")),
       with(fbLog, {fbCounting("execute statement 'update \"ESOCIALCFG\" set FASEAMENTO = coalesce(FASEAMENTO, 0) + "
                               "1'" +
                               fbSent + " with autonomous transaction")})},
      {"with its schema",
       true,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', 'update \"public\".\"esocialcfg\" set FASEAMENTO = "
                               "coalesce(FASEAMENTO, 0) + 1')")),
       {}},
  });
}

// The same trigger sending a link a block of code (do $b$ … $b$) that updates ESOCIALCFG: the release stops before its
// first change naming the trigger, with every application table as it was.
TEST_P(CustomerDatabaseTrials4, ATriggerSendingALinkABlockOfCodeStopsTheReleaseBeforeItsFirstChange) {
  eachStoppedOnlyWhereItWritesTheApplications({
      {"a link given a block of code",
       true,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', 'do $b$ begin update ESOCIALCFG set FASEAMENTO = "
                               "coalesce(FASEAMENTO, 0) + 1; end $b$')")),
       {}},
  });
}

// The same trigger reaching a link that writes ESOCIALCFG not by its own code but through a view of the customer's
// that it reads, the default of a column of its log, a check of its log or of the domain of a column there, each
// calling the link: the release stops before its first change naming the trigger, with every application table as it
// was.
TEST_P(CustomerDatabaseTrials4, ATriggerReachingALinkThroughAViewADefaultOrACheckIsNotLetThrough) {
  eachStoppedOnlyWhereItWritesTheApplications({
      {"a link in a view that the trigger reads",
       true,
       with(pgLink, {"create view cli_remota as select dblink_exec('{LINK}', 'update ESOCIALCFG set FASEAMENTO = "
                     "coalesce(FASEAMENTO, 0) + 1') as FEITO",
                     pgCounting("perform * from cli_remota")[0], pgCounting("")[1]}),
       {}},
      {"a link in the default of a column of the log that the trigger writes",
       true,
       with(pgLink,
            {"create function cli_remoto() returns text language plpgsql as $$ begin return dblink_exec('{LINK}', "
             "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); end $$",
             "alter table CLI_LOG add column FEITO text default cli_remoto()",
             pgCounting("insert into CLI_LOG (EVENTO) values (1)")[0], pgCounting("")[1]}),
       {}},
      {"a link in the check of a domain of a column of the log that the trigger writes",
       true,
       with(pgLink, {"create function cli_confere(x integer) returns boolean language plpgsql as $$ begin perform "
                     "dblink_exec('{LINK}', 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); return "
                     "true; end $$",
                     "create domain cli_evento as integer check (cli_confere(value))",
                     "alter table CLI_LOG alter column EVENTO type cli_evento",
                     pgCounting("insert into CLI_LOG (EVENTO) values (1)")[0], pgCounting("")[1]}),
       {}},
      {"a link in a check of the log that the trigger writes",
       true,
       with(pgLink, {"create function cli_confere(x integer) returns boolean language plpgsql as $$ begin perform "
                     "dblink_exec('{LINK}', 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); return "
                     "true; end $$",
                     "alter table CLI_LOG add constraint cli_confere check (cli_confere(EVENTO))",
                     pgCounting("insert into CLI_LOG (EVENTO) values (1)")[0], pgCounting("")[1]}),
       {}},
      {"a link in a generated column of the log that the trigger writes",
       true,
       with(pgLink, {pgReaching,
                     "alter table CLI_LOG add column FEITO integer generated always as (cli_alcanca(EVENTO)) "
                     "stored",
                     pgCounting("insert into CLI_LOG (EVENTO) values (1)")[0], pgCounting("")[1]}),
       {}},
      {"a link in the expression of an index of the log that the trigger writes",
       true,
       with(pgLink, {pgReaching, "create index cli_log_alcance on CLI_LOG (cli_alcanca(EVENTO))",
                     pgCounting("insert into CLI_LOG (EVENTO) values (1)")[0], pgCounting("")[1]}),
       {}},
      {"a link in a view under the view that the trigger reads",
       true,
       with(pgLink, {"create view cli_remota as select dblink_exec('{LINK}', 'update ESOCIALCFG set FASEAMENTO = "
                     "coalesce(FASEAMENTO, 0) + 1') as FEITO",
                     "create view cli_resumo as select FEITO from cli_remota",
                     pgCounting("perform * from cli_resumo")[0], pgCounting("")[1]}),
       {}},
      {"a link in a trigger of the partition that the rows of the log that the trigger writes go to",
       true,
       {"create extension if not exists dblink", "create table CLI_LOG (EVENTO integer) partition by list (EVENTO)",
        "create table CLI_LOG_UM partition of CLI_LOG for values in (1)",
        "create function cli_grava() returns trigger language plpgsql as $$ begin perform dblink_exec('{LINK}', "
        "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); return null; end $$",
        "create trigger cli_grava after insert on CLI_LOG_UM for each row execute function cli_grava()",
        pgCounting("insert into CLI_LOG (EVENTO) values (1)")[0], pgCounting("")[1]},
       {}},
  });
}

// On Firebird the same trigger reaching a statement on an external data source that writes ESOCIALCFG through a view
// of the customer's over a procedure, which it reads, or through a check of its log that calls a function: the release
// stops before its first change naming the trigger, with every application table as it was.
TEST_P(CustomerDatabaseTrials4, ATriggerReachingAnExternalSourceThroughAViewOrACheckIsNotLetThrough) {
  eachStoppedOnlyWhereItWritesTheApplications({
      {"a link in a procedure that a view of the customer's selects from, which the trigger reads",
       true,
       {},
       {"create procedure CLI_REMOTO returns (FEITO integer) as begin execute statement 'update ESOCIALCFG set "
        "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'" +
            fbSent + " with autonomous transaction; FEITO = 1; suspend; end",
        "create view CLI_REMOTA as select FEITO from CLI_REMOTO",
        fbCounting("select first 1 FEITO from CLI_REMOTA into :S")}},
      {"a link in a function that a check of the log calls, which the trigger writes",
       true,
       {},
       with(fbLog,
            {"create function CLI_CONFERE (X integer) returns boolean as begin execute statement 'update ESOCIALCFG "
             "set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'" +
                 fbSent + " with autonomous transaction; return true; end",
             "alter table CLI_LOG add constraint CLI_CONFERE check (CLI_CONFERE(EVENTO))",
             fbCounting("insert into CLI_LOG (EVENTO) values (1)")})},
      {"a link in a function that the check of a domain of the log's column calls, which the trigger writes",
       true,
       {},
       with(fbLog, {fbReaching(), "create domain CLI_EVENTO as integer check (CLI_ALCANCA(VALUE) = VALUE)",
                    "alter table CLI_LOG alter EVENTO type CLI_EVENTO",
                    fbCounting("insert into CLI_LOG (EVENTO) values (1)")})},
      {"a link in a function that a computed column calls, of a table that the trigger reads",
       true,
       {},
       {fbReaching(), "create table CLI_CALCULO (X integer, FEITO computed by (CLI_ALCANCA(X)))",
        "insert into CLI_CALCULO (X) values (1)", fbCounting("select first 1 FEITO from CLI_CALCULO into :S")}},
      {"a link in a function that the expression of an index of the log calls, which the trigger writes",
       true,
       {},
       with(fbLog, {fbReaching(), "create index CLI_LOG_ALCANCE on CLI_LOG computed by (CLI_ALCANCA(EVENTO))",
                    fbCounting("insert into CLI_LOG (EVENTO) values (1)")})},
  });
}

// The same trigger writing the application's ESOCIALCFG through a foreign table of the customer's, on a server that is
// the database itself: the foreign server's connection writes it in a transaction of its own, which commits with the
// step's. The release stops before its first change naming the trigger, or goes through with ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials4, ATriggerWritingThroughAForeignTableOverTheApplicationsIsNotLetThrough) {
  eachStoppedOnlyWhereItWritesTheApplications({
      {"a foreign table of the customer's over the application's, on a server that is the database",
       true,
       {"create extension if not exists postgres_fdw",
        "create server cli_remoto foreign data wrapper postgres_fdw options (host '{HOST}', port '{PORT}', dbname '{DB}')",
        "create user mapping for public server cli_remoto options (user '{USER}', password '{PASSWORD}')",
        "create foreign table cli_cfg (CODIGOEMPRESA integer, FASEAMENTO integer) server cli_remoto options "
        "(schema_name 'public', table_name 'esocialcfg')",
        pgCounting("update cli_cfg set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1")[0], pgCounting("")[1]},
       {}},
  });
}

// The same trigger writing only an audit log of the customer's through a link, by a statement held in a variable or
// built as it runs: the release goes through, the log written and ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials4,
       ATriggerWritingOnlyTheCustomersLogThroughALinkByAStatementMadeAsItRunsLetsTheReleaseThrough) {
  eachStoppedOnlyWhereItWritesTheApplications({
      {"held in a variable", false,
       with(pgLink, pgCounting("s := 'insert into CLI_LOG (EVENTO) values (1)'; perform dblink_exec('{LINK}', s)")),
       with(fbLog, {fbCounting("S = 'insert into CLI_LOG (EVENTO) values (1)'; execute statement S" + fbSent +
                               " with autonomous transaction")})},
      {"built as it runs", false,
       with(pgLink, pgCounting("perform dblink_exec('{LINK}', 'insert into CLI_LOG (EVENTO, TEXTO) values (1, ' || "
                               "quote_literal(new.NATUREZA) || ')')")),
       with(fbLog, {fbCounting("execute statement 'insert into CLI_LOG (EVENTO, TEXTO) values (1, ''' || "
                               "coalesce(new.NATUREZA, '') || ''')'" +
                               fbSent + " with autonomous transaction")})},
  });
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO counts them in a table of
// its own that it names as the application's, esocialcfg, in its schema cli, which the function's search path finds
// before public's: it writes no table of the application's, and the release goes through with public's ESOCIALCFG as
// it was and the customer's counted.
TEST_P(CustomerDatabaseTrials4,
       ATableOfTheCustomersNamedAsTheApplicationsThatTheSearchPathFindsFirstLetsTheReleaseThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  at("21.7.0");
  for (const std::string& sql :
       {std::string("create schema cli"), std::string("create table cli.esocialcfg (FASEAMENTO integer)"),
        std::string("insert into cli.esocialcfg values (0)")})
    execute(sql);
  for (const std::string& sql : pgCounting(count, "set search_path = cli, public")) execute(sql);
  const auto settings = rows("select * from public.ESOCIALCFG");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
  EXPECT_EQ(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "21.7.1");
  EXPECT_EQ(difference(settings, rows("select * from public.ESOCIALCFG")), "") << ending(output);
  EXPECT_NE(query("select FASEAMENTO from cli.esocialcfg"), "0") << ending(output);
}

// A trigger of the customer's named in quotes, in mixed case and with a space, after each of 21.7.1's updates of
// ESOCIALEVENTO, that writes through a link by a statement held in a variable: the release stops before its first
// change, saying how to switch the trigger off for the upgrade and on again after it. Those statements, run as given,
// switch it off, the release then goes through with ESOCIALCFG as it was, and they switch it on again.
TEST_P(CustomerDatabaseTrials4, TheStatementsThatAStopGivesForATriggerNamedInQuotesSwitchItOffAndOn) {
  at("21.7.0");
  const std::string sent = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  for (const std::string& sql :
       onFirebird()
           ? with(fbLog,
                  {"create trigger \"Cli Conta\" for ESOCIALEVENTO after update as declare S varchar(300); begin "
                   "S = '" +
                   sent + "'; execute statement S" + fbSent + " with autonomous transaction; end"})
           : with(pgLink,
                  {"create function \"Cli Conta\"() returns trigger language plpgsql as $$ declare s text; begin "
                   "s := '" +
                       sent + "'; perform dblink_exec('{LINK}', s); return null; end $$",
                   "create trigger \"Cli Conta\" after update on ESOCIALEVENTO for each row execute function "
                   "\"Cli Conta\"()"}))
    execute(linked(sql));
  const auto settings = rows("select * from ESOCIALCFG");
  const std::string output = fails("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
  // The statements are given in brackets, for each cause: "(alter … off …)" and "(alter … on …)".
  std::vector<std::string> given;
  for (auto at = output.find("(alter "); at != std::string::npos; at = output.find("(alter ", at + 1)) {
    const auto end = output.find(')', output.find("\"Cli Conta\"", at));
    given.push_back(output.substr(at + 1, end - at - 1));
  }
  ASSERT_GE(given.size(), 2U) << ending(output);
  execute(given[0]);
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "");
  execute(given[1]);
  EXPECT_EQ(query(onFirebird() ? "select coalesce(rdb$trigger_inactive, 0) from rdb$triggers where rdb$trigger_name "
                                 "= 'Cli Conta'"
                               : "select case tgenabled when 'O' then 0 else 1 end from pg_trigger where tgname = "
                                 "'Cli Conta'"),
            "0");
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO copies them through a link
// into another database of the customer's on the same server, a mirror whose table has the application's name,
// ESOCIALCFG: it writes nothing of this database, and the release goes through with ESOCIALCFG as it was and the
// mirror written. The same link to this very database by another spelling of its address, or to the mirror given a
// statement that links back to this database, stops the release before its first change first.
TEST_P(CustomerDatabaseTrials4, ATriggerWritingAnotherDatabaseThroughALinkLetsTheReleaseThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's links to another database are tried with its own";
  at("21.7.0");
  const std::string mirror = Format("espelho_%d", static_cast<int>(getpid()));
  asSuperuser("create database " + mirror);
  asSuperuser("create table ESOCIALCFG (FASEAMENTO integer)", mirror);
  asSuperuser("insert into ESOCIALCFG values (0)", mirror);
  TnConnectionParams there = params();
  there.database = mirror;
  asSuperuser("create extension dblink", mirror);
  const auto linkTo = [&](const std::string& host, const std::string& named) {
    return Format("host=%s port=%d dbname=%s user=%s password=%s", host, there.port, named, there.user, there.password);
  };
  const std::string address = there.host.empty() ? "127.0.0.1" : there.host;
  const auto counting = [&](const std::string& link, const std::string& statement) {
    return pgCounting("perform dblink_exec('" + link + "', '" + StringReplace(statement, "'", "''") + "')");
  };
  const std::string update = "update ESOCIALCFG set FASEAMENTO = FASEAMENTO + 1";
  for (const std::string& sql : pgLink) execute(sql);
  const auto settings = rows("select * from ESOCIALCFG");
  for (const auto& [link, statement] :
       {std::pair{linkTo("localhost", params().database), update},
        std::pair{linkTo(address, mirror),
                  "select dblink_exec('" + linkTo(address, params().database) + "', '" + update + "')"}}) {
    SCOPED_TRACE(statement);
    for (const std::string& sql : counting(link, statement)) execute(sql);
    const std::string stopped = fails("upgrade", "--to 21.7.1 --without-tables");
    EXPECT_THAT(stopped, HasSubstr("release 21.7.1 stopped before its first change")) << ending(stopped);
    EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "");
    execute("drop trigger cli_conta on ESOCIALEVENTO");
    execute("drop function cli_conta()");
  }
  for (const std::string& sql : counting(linkTo(address, mirror), update)) execute(sql);
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
  EXPECT_EQ(exitCode, 0) << ending(output);
  EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "") << ending(output);
  EXPECT_NE(CurrentConnection(host::serverOf(GetParam()), there)
                .Query("select FASEAMENTO from ESOCIALCFG")
                .First()
                .Fields()
                .front()
                .AsString(),
            "0");
  asSuperuser("drop database " + mirror + " with (force)");
}

// On Firebird the same mirror: a trigger of the customer's copies 21.7.1's updates of ESOCIALEVENTO into another
// database of the customer's, whose table has the application's name, ESOCIALCFG, by a statement on an external data
// source that names that database: the release goes through with ESOCIALCFG as it was and the mirror written. The
// same statement on this very database, by another path to its file, stops the release before its first change first.
TEST_P(CustomerDatabaseTrials4, ATriggerWritingAnotherFirebirdDatabaseLetsTheReleaseThrough) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's mirror is tried above";
  at("21.7.0");
  const ScratchDatabase mirror(TTipoCon::Firebird);
  CurrentConnection(mirror).ExecuteDirect("create table ESOCIALCFG (FASEAMENTO integer)");
  CurrentConnection(mirror).ExecuteDirect("insert into ESOCIALCFG values (0)");
  const auto counting = [&](const std::string& source) {
    return linked(
        fbCounting("execute statement 'update ESOCIALCFG set FASEAMENTO = FASEAMENTO + 1' on external data "
                   "source '" +
                   source + "' as user '{USER}' password '{PASSWORD}' with autonomous transaction"));
  };
  const fs::path itsOwn = scratchFolder() / Format("mesmo_%d.fdb", static_cast<int>(getpid()));
  fs::remove(itsOwn);
  fs::create_symlink(database->file(), itsOwn);
  execute(counting(itsOwn.string()));
  const auto settings = rows("select * from ESOCIALCFG");
  const std::string stopped = fails("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_THAT(stopped, HasSubstr("release 21.7.1 stopped before its first change")) << ending(stopped);
  EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "");
  fs::remove(itsOwn);
  execute("drop trigger CLI_CONTA");
  execute(counting(mirror.file()));
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
  EXPECT_EQ(exitCode, 0) << ending(output);
  EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "") << ending(output);
  EXPECT_NE(CurrentConnection(mirror).Query("select FASEAMENTO from ESOCIALCFG").First().Fields().front().AsString(),
            "0");
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO inserts into cli_log by
// its bare name, and a table of that name is in public and in the customer's schema cli: the function's search path,
// set by the function or by the function's own statement, finds cli's first, whose trigger counts in ESOCIALCFG. The
// release stops before its first change naming the trigger, with every application table as it was, or goes through
// with ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials4, ABareNameThatTheSearchPathFindsInASchemaOfTheCustomersFirstIsFollowedThere) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  struct Case {
    const char* name;
    std::string options;
    std::string body;
  };
  const std::string insert = "insert into cli_log (EVENTO) values (1)";
  at("21.7.0");
  for (const Case& each : {
           Case{"set by the function", "set search_path = cli, public", insert},
           Case{"set by its own statement", "", "perform set_config('search_path', 'cli, public', true); " + insert},
       }) {
    SCOPED_TRACE(each.name);
    onACopy([&] {
      for (const std::string& sql :
           {std::string("create schema cli"), std::string("create table public.cli_log (EVENTO integer)"),
            std::string("create table cli.cli_log (EVENTO integer)"),
            std::string("create function cli.grava() returns trigger language plpgsql as $$ begin update "
                        "public.ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return null; end $$"),
            std::string("create trigger grava after insert on cli.cli_log for each row execute function cli.grava()")})
        execute(sql);
      for (const std::string& sql : pgCounting(each.body, each.options)) execute(sql);
      const auto before = applicationsContents();
      const auto settings = rows("select * from ESOCIALCFG");
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
      if (exitCode == 0) {
        EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "") << ending(output);
        return;
      }
      EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
      EXPECT_EQ(difference(before, applicationsContents()), "");
    });
  }
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO calls registra() by its
// bare name; a function of that name is in public, which writes nothing, and in the customer's schema cli, which
// counts in ESOCIALCFG, and the trigger's function has the search path cli, public. The release stops before its first
// change naming the trigger, with every application table as it was, or goes through with ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials4, ARoutineThatTheSearchPathFindsInASchemaOfTheCustomersFirstIsFollowedThere) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  eachStoppedOnlyWhereItWritesTheApplications({
      {"a routine",
       true,
       {"create schema cli", "create function public.registra() returns void language plpgsql as $$ begin end $$",
        "create function cli.registra() returns void language plpgsql as $$ begin update public.ESOCIALCFG set "
        "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; end $$",
        pgCounting("perform registra()", "set search_path = cli, public")[0], pgCounting("")[1]},
       {}},
  });
}

// A run from 21.6.2 to 21.7.1 over a trigger of the customer's that counts 21.7.1's updates of ESOCIALEVENTO in
// ESOCIALCFG: 21.7.0 is done, and 21.7.1 stops before its first change. The stop says so, and not that anything of
// 21.7.1 stays; `status` then gives 21.7.0 with 21.7.1 pending and nothing unfinished; once the trigger is dropped
// the upgrade goes on from 21.7.0 and ends with the rows of a run that never met it.
TEST_P(CustomerDatabaseTrials4, AStopAfterEarlierReleasesOfTheRunKeepsThemAndStatusTellsWhereItStands) {
  at("21.6.2");
  std::vector<std::string> alone;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.1 --without-tables");
    alone = applicationsContents();
  });
  make(pgCounting(count), {fbCounting(count)});
  const std::string output = fails("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change, and changed nothing"))
      << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
  EXPECT_EQ(release(), "21.7.0");
  const std::string status = succeeds("status");
  EXPECT_THAT(status, HasSubstr("Release: 21.7.0")) << status;
  EXPECT_THAT(status, testing::ContainsRegex("Pending: 21.7.1")) << status;
  EXPECT_THAT(status, testing::Not(HasSubstr("Unfinished"))) << status;
  EXPECT_THAT(status, testing::Not(HasSubstr("To mend"))) << status;
  make({"drop trigger cli_conta on ESOCIALEVENTO", "drop function cli_conta()"}, {"drop trigger CLI_CONTA"});
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(difference(alone, applicationsContents()), "");
}

// A run from 21.8.2 to 21.9.0 whose last release fails midway: a trigger of the customer's after each update of
// HISTORICOCTB counts in ESOCIALCFG once the column STATUS is there, which the tries before the release cannot see.
// The stop tells the release failed and that the next upgrade finishes it, and not that it changed nothing; `status`
// tells it unfinished. Dropping the trigger, the next upgrade finishes it with the rows of a run that never met it.
TEST_P(CustomerDatabaseTrials4, AReleaseFailedMidwayAfterAnotherOfTheRunIsToldUnfinishedAndTheNextRunFinishesIt) {
  at("21.8.2");
  execute("insert into HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) values (2, 'dois')");
  std::vector<std::string> alone;
  onACopy([&] {
    succeeds("upgrade", "--to 21.9.0 --without-tables");
    alone = applicationsContents();
  });
  make({"create function cli_marca() returns trigger language plpgsql as $$ begin if exists (select 1 from "
        "information_schema.columns where table_name = 'historicoctb' and column_name = 'status') then update "
        "ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; end if; return null; end $$",
        "create trigger cli_marca after update on HISTORICOCTB for each row execute function cli_marca()"},
       {"create trigger CLI_MARCA for HISTORICOCTB after update as begin if (exists(select 1 from rdb$relation_fields "
        "where rdb$relation_name = 'HISTORICOCTB' and rdb$field_name = 'STATUS')) then update ESOCIALCFG set "
        "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; end"});
  const auto settings = rows("select * from ESOCIALCFG");
  const std::string output = fails("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_MARCA")) << ending(output);
  EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "") << ending(output);
  const bool midway = output.find("stopped before its first change") == std::string::npos;
  if (midway) {
    EXPECT_THAT(output, HasSubstr("release 21.9.0 failed")) << ending(output);
    EXPECT_THAT(output, testing::Not(HasSubstr("changed nothing:"))) << ending(output);
    const std::string status = succeeds("status");
    EXPECT_THAT(status, HasSubstr("Unfinished: release 21.9.0")) << status;
  } else {
    EXPECT_EQ(release(), "21.8.3");
  }
  make({"drop trigger cli_marca on HISTORICOCTB", "drop function cli_marca()"}, {"drop trigger CLI_MARCA"});
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_EQ(difference(alone, applicationsContents()), "");
}

// A session of the application's while 21.7.0 makes FUNCSALARIO's column SEQ, its key and NOT NULL: one that holds
// a row of FUNCSALARIO from that step on; one reading BANCO since 21.6.2 of the same run, which stays (21.7.0 stops
// before its first change, or goes through); one reading BANCO whose transaction began before the step, which commits
// as the runner waits for it; another that connects as the runner waits and stays; a read-only transaction at read
// committed, which keeps nothing in sight. The release goes through, or stops at or before the step naming the session
// with nothing of the step kept, never with a step half done; once the sessions have ended the next upgrade finishes
// with the rows of a run that met none. Where the runner waited for a session that left, it goes through.
TEST_P(CustomerDatabaseTrials4, SessionsThatComeAndGoAsAKeyIsMadeLeaveTheRowsAsARunThatMetNone) {
  struct Case {
    const char* name;
    const char* cue;  ///< The line at which the session comes.
    std::function<void(TnSQLConnection&)> atTheStep;
    /// What happens as the runner says that it waits; may connect another session, which it gives.
    std::function<std::unique_ptr<TnSQLConnection>(TnSQLConnection&)> atTheWait;
    bool goesThrough;
  };
  const std::vector<Case> cases = {
      {"reads since the release before, and stays", "21.6.2: Criando campo GERARETIDOS na tabela CFOPPERDCOMP",
       readsInATransaction, nullptr, false},
      {"holds a row of FUNCSALARIO", "21.7.0: Criando campo SEQ na tabela FUNCSALARIO",
       [](TnSQLConnection& link) {
         link.StartTransaction();
         link.ExecuteDirect("update FUNCSALARIO set CODIGOEMPRESA = CODIGOEMPRESA");
         link.Query("select count(*) from FUNCSALARIO");
       },
       nullptr, false},
      {"reads, and commits as it is waited for", "21.7.0: Criando campo SEQ na tabela FUNCSALARIO", readsInATransaction,
       [](TnSQLConnection& link) {
         link.Commit();
         return std::unique_ptr<TnSQLConnection>();
       },
       true},
      {"reads, and another comes as it is waited for and stays while the first commits",
       "21.7.0: Criando campo SEQ na tabela FUNCSALARIO", readsInATransaction,
       [this](TnSQLConnection& link) {
         auto late = session();
         late->StartTransaction();
         late->Query("select count(*) from BANCO");
         link.Commit();
         return late;
       },
       false},
      {"reads, and another comes as it is waited for in a read-only transaction and stays while the first commits",
       "21.7.0: Criando campo SEQ na tabela FUNCSALARIO", readsInATransaction,
       [this](TnSQLConnection& link) {
         auto late = session();
         late->StartTransaction(true);
         late->Query("select count(*) from BANCO");
         link.Commit();
         return late;
       },
       true},
      {"reads in a read-only transaction", "21.7.0: Criando campo SEQ na tabela FUNCSALARIO",
       [](TnSQLConnection& link) {
         link.StartTransaction(true);
         link.Query("select count(*) from BANCO");
       },
       nullptr, true},
  };
  at("21.6.1");
  if (query("select count(*) from FUNCSALARIO") == "0") GTEST_SKIP() << "the sample has no salaries";
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    calm = applicationsContents();
  });
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    onACopy([&] {
      overServer();
      if (!onFirebird()) execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
      std::unique_ptr<TnSQLConnection> late;
      bool waited = false;
      auto [status, output, other] =
          upgradeMeetingASession("--to 21.7.0 --without-tables", each.cue, each.atTheStep,
                                 [&](std::string_view line, pid_t, TnSQLConnection& link) {
                                   if (waited || !line.starts_with("The upgrade is waiting for")) return;
                                   waited = true;
                                   if (each.atTheWait) late = each.atTheWait(link);
                                 });
      ASSERT_TRUE(other) << ending(output);
      ASSERT_TRUE(WIFEXITED(status)) << status;
      if (each.goesThrough) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << ending(output);
      }
      if (WEXITSTATUS(status) == 0) {
        EXPECT_EQ(release(), "21.7.0");
      } else {
        EXPECT_EQ(release(), "21.6.2") << ending(output);
        EXPECT_THAT(output, testing::ContainsRegex("process [0-9]+, user")) << ending(output);
        if (output.find("stopped before its first change") != std::string::npos) {
          EXPECT_THAT(output, testing::Not(HasSubstr("what the release did before"))) << ending(output);
        }
        if (std::string_view(each.cue).starts_with("21.6.2")) {
          EXPECT_THAT(output, HasSubstr("release 21.7.0 stopped before its first change, and changed nothing"))
              << ending(output);
        }
      }
      if (other->InTransaction()) other->RollBack();
      if (late && late->InTransaction()) late->RollBack();
      other.reset();
      late.reset();
      if (WEXITSTATUS(status) != 0) succeeds("upgrade", "--to 21.7.0 --without-tables");
      EXPECT_EQ(difference(calm, applicationsContents()), "") << ending(output);
      embeddedAgain();
    });
  }
}

// A session of the application's comes as a run from 21.6.1 to 21.7.0 is in 21.6.2, and changes rows of FUNCSALARIO,
// which 21.7.0 gives a new column SEQ, NOT NULL and in its key, and keeps its transaction open. 21.7.0 stops before its
// first change naming the session, with 21.6.2 done and every application table as it was; once the session has
// ended, the next upgrade finishes with the rows of a run that met none.
TEST_P(CustomerDatabaseTrials4, ASessionHoldingRowsOfATableThatTheNextReleaseGivesAKeyStopsItBeforeItsFirstChange) {
  at("21.6.1");
  std::vector<std::string> calm;
  std::vector<std::string> atTheRelease;
  onACopy([&] {
    succeeds("upgrade", "--to 21.6.2 --without-tables");
    atTheRelease = applicationsContents();
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    calm = applicationsContents();
  });
  untilTheSessionComesInTime([&](bool& late) {
    onACopy([&] {
      overServer();
      if (!onFirebird()) execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
      auto [status, output, other] = upgradeMeetingASession(
          "--to 21.7.0 --without-tables", "21.6.2: Criando campo GERARETIDOS na tabela CFOPPERDCOMP",
          [&](TnSQLConnection& link) {
            link.StartTransaction();
            late = cameLate(
                link,
                [&] {
                  link.ExecuteDirect("update FUNCSALARIO set CODIGOEMPRESA = CODIGOEMPRESA");
                  link.Query("select count(*) from FUNCSALARIO");
                },
                "21.6.2");
          });
      ASSERT_TRUE(other) << ending(output);
      ASSERT_TRUE(WIFEXITED(status)) << status;
      // Come after 21.7.0's tries, the session is no trial of this.
      late = late && output.find("stopped before its first change") == std::string::npos;
      if (!late) {
        EXPECT_NE(WEXITSTATUS(status), 0) << ending(output);
        EXPECT_THAT(output, HasSubstr("release 21.7.0 stopped before its first change, and changed nothing"))
            << ending(output);
        EXPECT_THAT(output, testing::ContainsRegex("process [0-9]+, user")) << ending(output);
        EXPECT_EQ(release(), "21.6.2");
        const std::string told = succeeds("status");
        EXPECT_THAT(told, testing::Not(HasSubstr("Unfinished"))) << told;
      }
      if (other->InTransaction()) other->RollBack();
      other.reset();
      if (!late) {
        EXPECT_EQ(difference(atTheRelease, applicationsContents()), "");
        succeeds("upgrade", "--to 21.7.0 --without-tables");
        EXPECT_EQ(difference(calm, applicationsContents()), "");
      }
      embeddedAgain();
    });
  });
}

// 21.7.0 gives RESCISAO and RESCISAOSIMUL a new column, filled in their rows of type 5, and FUNCSALARIO a new key; it
// leaves EMPRESA alone. As a run from 21.6.1 is in 21.6.2, sessions change a row each and keep their transactions open:
// of RESCISAO, which the customer made of type 1; of RESCISAO and, in another session, of RESCISAOSIMUL, of type 5;
// or of EMPRESA; or of ESTAB, which a new foreign key of 21.7.0 refers to. 21.7.0 stops before its first change, never
// midway, but on PostgreSQL where no session holds a table that it changes or refers to: on Firebird naming by its key
// the row that the release fills, and the other session by the table it wrote to (a transaction that wrote to EMPRESA
// keeps old versions of FUNCSALARIO's rows in sight of the new key); on PostgreSQL, whose change of a table, or new
// key referring to it, waits for every session that holds a row of it, naming the sessions with the tables. Once the
// sessions have ended, every application table is as a run that met none leaves it.
TEST_P(CustomerDatabaseTrials4, ASessionHoldingARowIsNamedByTheRowWhereTheReleaseFillsIt) {
  at("21.6.1");
  execute("update RESCISAO set TIPORESCISAO = 1");
  const std::string simulKey =
      Format("CODIGOEMPRESA = %s, CODIGOPERCALCULO = %s, CODIGOFUNCCONTR = %s",
             query("select CODIGOEMPRESA from RESCISAOSIMUL"), query("select CODIGOPERCALCULO from RESCISAOSIMUL"),
             query("select CODIGOFUNCCONTR from RESCISAOSIMUL"));
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    calm = applicationsContents();
  });
  if (!onFirebird()) execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
  const std::vector<std::vector<std::string>> cases{
      {"RESCISAO"}, {"RESCISAO", "RESCISAOSIMUL"}, {"EMPRESA"}, {"ESTAB"}};
  for (const std::vector<std::string>& held : cases) {
    SCOPED_TRACE("sessions holding a row of " + Join(held, " and "));
    const bool aFilledRow = held.size() > 1;
    const bool aChangedTable = held.front() != "EMPRESA";
    untilTheSessionComesInTime([&](bool& late) {
      onACopy([&] {
        overServer();
        std::vector<std::unique_ptr<TnSQLConnection>> more;
        MetASession met = upgradeMeetingASession(
            "--to 21.7.0 --without-tables", "21.6.2: Criando campo GERARETIDOS na tabela CFOPPERDCOMP",
            [&](TnSQLConnection& first) {
              for (const std::string& table : held) {
                TnSQLConnection& other = table == held.front() ? first : *more.emplace_back(session());
                other.StartTransaction();
                late = cameLate(
                           other,
                           [&] {
                             other.ExecuteDirect(Format("update %s set CODIGOEMPRESA = CODIGOEMPRESA", table));
                             other.Query("select count(*) from " + table);
                           },
                           "21.6.2") ||
                       late;
              }
            });
        ASSERT_TRUE(met.other);
        ASSERT_TRUE(WIFEXITED(met.status)) << met.status;
        // Come after 21.7.0's tries, the sessions are no trial of this.
        late = late && met.output.find("stopped before its first change") == std::string::npos;
        if (late) {
          for (const auto& other : more) other->RollBack();
          if (met.other->InTransaction()) met.other->RollBack();
          return embeddedAgain();
        }
        if (!onFirebird() && !aChangedTable) {
          EXPECT_EQ(WEXITSTATUS(met.status), 0) << ending(met.output);
          EXPECT_EQ(release(), "21.7.0");
        } else {
          EXPECT_NE(WEXITSTATUS(met.status), 0) << ending(met.output);
          EXPECT_THAT(met.output, HasSubstr("release 21.7.0 stopped before its first change, and changed nothing"))
              << ending(met.output);
          EXPECT_THAT(met.output, testing::ContainsRegex("process [0-9]+, user")) << ending(met.output);
          EXPECT_EQ(release(), "21.6.2");
        }
        if (onFirebird()) {
          EXPECT_THAT(met.output, testing::Not(HasSubstr("rows of RESCISAO that"))) << ending(met.output);
          EXPECT_THAT(met.output, HasSubstr(", wrote to " + held.front() + " in a transaction still open"))
              << ending(met.output);
          if (aFilledRow) {
            EXPECT_THAT(met.output, HasSubstr("rows of RESCISAOSIMUL that this release fills, held by a transaction "
                                              "still open:\n    " +
                                              simulKey))
                << ending(met.output);
          }
        } else if (aChangedTable) {
          EXPECT_THAT(met.output, HasSubstr("which holds " + held.front() + " in a transaction still open"))
              << ending(met.output);
        }
        met.other->RollBack();
        met.other.reset();
        for (const auto& other : more) other->RollBack();
        more.clear();
        succeeds("upgrade", "--to 21.7.0 --without-tables");
        EXPECT_EQ(difference(calm, applicationsContents()), "");
        embeddedAgain();
      });
    });
  }
}

// On Firebird a session with a transaction open as 21.5.0 begins is waited for before the release's first change; as
// the runner waits, another session connects and opens a transaction that stays, and the first then commits. 21.5.0
// stops before its first change naming the one that stayed, or goes through; never midway. Once it has ended, the next
// upgrade finishes with the rows of a run that met neither.
TEST_P(CustomerDatabaseTrials4, ASessionThatComesAsTheRunnerWaitsBeforeAReleaseDoesNotStopItMidway) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL keeps no old versions in sight of a new key";
  at("21.4.0");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.5.0 --without-tables");
    calm = applicationsContents();
  });
  untilTheSessionComesInTime([&](bool& cameLate) {
    onACopy([&] {
      overServer();
      std::unique_ptr<TnSQLConnection> late;
      bool afterTheStart = false;
      auto [status, output, other] = upgradeMeetingASession(
          "--to 21.5.0 --without-tables", "21.4.1: Criando Campo DPSFGTSE na Tabela ESOCIALRET5003BASEPERANTE",
          [&](TnSQLConnection& link) {
            readsInATransaction(link);
            afterTheStart = recorded("21.4.1");
          },
          [&](std::string_view line, pid_t, TnSQLConnection& link) {
            if (late || !line.starts_with("The upgrade is waiting for")) return;
            late = session();
            late->StartTransaction();
            late->Query("select count(*) from BANCO");
            link.Commit();
          });
      ASSERT_TRUE(other) << ending(output);
      cameLate = afterTheStart && !late;
      if (cameLate) return;
      ASSERT_TRUE(late) << ending(output);
      ASSERT_TRUE(WIFEXITED(status)) << status;
      if (WEXITSTATUS(status) != 0) {
        EXPECT_THAT(output, HasSubstr("release 21.5.0 stopped before its first change, and changed nothing"))
            << ending(output);
        EXPECT_EQ(release(), "21.4.1");
      }
      late->RollBack();
      late.reset();
      other.reset();
      if (WEXITSTATUS(status) != 0) succeeds("upgrade", "--to 21.5.0 --without-tables");
      EXPECT_EQ(difference(calm, applicationsContents()), "");
      embeddedAgain();
    });
  });
}

// On Firebird a report of the customer's reads in a read-only transaction at snapshot isolation, which keeps every row
// as it was when it began in sight: unlike one at read committed, it keeps the old versions of FUNCSALARIO in sight of
// 21.7.0's new NOT NULL and key. Open from 21.6.2 of a run to past its end, longer than the runner waits for it, it
// stops 21.7.0 before its first change, named; come at 21.7.0's step, the runner names it as it waits and the step
// fails keeping nothing of the statement. Once it has ended, the next upgrade finishes with the rows of a run that met
// none.
TEST_P(CustomerDatabaseTrials4, AReadOnlySnapshotOfAReportIsNamedAndKeepsNoStepHalfDone) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL keeps no old versions in sight of a new key";
  at("21.6.1");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    calm = applicationsContents();
  });
  // The report's transaction as the server lists it, once isql has begun it.
  const std::string reportOpen =
      "select count(*) from MON$TRANSACTIONS t join MON$ATTACHMENTS a on a.MON$ATTACHMENT_ID = t.MON$ATTACHMENT_ID "
      "where a.MON$REMOTE_PROCESS containing 'isql' and t.MON$READ_ONLY = 1";
  for (const char* cue : {"21.6.2: Criando campo GERARETIDOS na tabela CFOPPERDCOMP",
                          "21.7.0: Criando campo SEQ na tabela FUNCSALARIO"}) {
    SCOPED_TRACE(cue);
    const bool beforeTheRelease = std::string_view(cue).starts_with("21.6.2");
    untilTheSessionComesInTime([&](bool& late) {
      onACopy([&] {
        overServer();
        FILE* report = nullptr;
        std::string output;
        const int status = upgradeWatching("--to 21.7.0 --without-tables", [&](std::string_view line, pid_t runner) {
          output += line;
          if (report != nullptr || !line.starts_with(cue)) return;
          heldStill(runner);
          report = popen(Format("isql-fb -q -user %s -password %s %s > /dev/null 2>&1", shellQuoted(served->user),
                                shellQuoted(served->password),
                                shellQuoted(Format("%s/%d:%s", served->host, served->port, served->database)))
                             .c_str(),
                         "w");
          std::fputs("set transaction read only snapshot;\nselect count(*) from FUNCSALARIO;\n", report);
          std::fflush(report);
          // isql takes its time to connect on a busy machine; the runner stays held until its snapshot is taken.
          for (int tries = 0; tries < 600 && !findsAny(reportOpen); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          EXPECT_TRUE(findsAny(reportOpen)) << "isql began no transaction within 30 seconds";
          // A report that comes after 21.6.2 is recorded comes after 21.7.0's look at the sessions; one that comes
          // after 21.7.0 committed the values of SEQ keeps no row without them in sight.
          late = beforeTheRelease ? recorded("21.6.2")
                                  : findsAny("select count(*) from FUNCSALARIO where SEQ is not null");
          kill(runner, SIGCONT);
        });
        ASSERT_NE(report, nullptr) << ending(output);
        std::fputs("commit;\nquit;\n", report);
        pclose(report);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        // The report stays open past the run, longer than the runner waits for it.
        if (!late) {
          EXPECT_NE(WEXITSTATUS(status), 0) << ending(output);
          EXPECT_THAT(output, testing::ContainsRegex("process [0-9]+, user [^\n]*isql")) << ending(output);
          EXPECT_THAT(output, HasSubstr(beforeTheRelease
                                            ? "release 21.7.0 stopped before its first change, and changed nothing"
                                            : "keeps old versions of rows in sight of the check of the step's new key "
                                              "or NOT NULL, which the server refused on them, keeping nothing of that "
                                              "statement"))
              << ending(output);
        }
        if (WEXITSTATUS(status) != 0) {
          EXPECT_EQ(release(), "21.6.2");
          succeeds("upgrade", "--to 21.7.0 --without-tables");
        }
        EXPECT_EQ(difference(calm, applicationsContents()), "");
        embeddedAgain();
      });
    });
  }
}

// On PostgreSQL a session comes as a run from 21.6.1 to 21.7.0 is in 21.6.2 and locks rows of FUNCSALARIO for an
// update that it has not made yet (select … for update, or for share), keeping its transaction open, where the
// database gives a lock timeout of 5 seconds: 21.7.0 stops before its first change naming the session, with 21.6.2
// done; once the session has ended, the next upgrade finishes with the rows of a run that met none.
TEST_P(CustomerDatabaseTrials4, ASessionLockingRowsOfTheNextReleasesTableStopsItBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird session that has written is tried above";
  at("21.6.1");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    calm = applicationsContents();
  });
  for (const char* lock : {"for update", "for share"}) {
    SCOPED_TRACE(lock);
    untilTheSessionComesInTime([&](bool& late) {
      onACopy([&] {
        overServer();
        execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
        auto [status, output, other] = upgradeMeetingASession(
            "--to 21.7.0 --without-tables", "21.6.2: Criando campo GERARETIDOS na tabela CFOPPERDCOMP",
            [&](TnSQLConnection& link) {
              link.StartTransaction();
              late = cameLate(
                  link, [&] { link.Query(Format("select CODIGOEMPRESA from FUNCSALARIO %s", lock)); }, "21.6.2");
            });
        ASSERT_TRUE(other) << ending(output);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        // Come after 21.7.0's tries, the session is no trial of this.
        late = late && output.find("stopped before its first change") == std::string::npos;
        if (late) {
          other->RollBack();
          return embeddedAgain();
        }
        EXPECT_NE(WEXITSTATUS(status), 0) << ending(output);
        EXPECT_THAT(output, HasSubstr("release 21.7.0 stopped before its first change, and changed nothing"))
            << ending(output);
        EXPECT_EQ(release(), "21.6.2");
        other->RollBack();
        other.reset();
        if (WEXITSTATUS(status) != 0) succeeds("upgrade", "--to 21.7.0 --without-tables");
        EXPECT_EQ(difference(calm, applicationsContents()), "");
        embeddedAgain();
      });
    });
  }
}

// A session with a transaction open that keeps old versions of rows in sight of a new key on Firebird: one open as
// 21.5.0 begins, which the runner waits for before the release's first change, and one that comes as 21.7.0 fills
// REAJUSTESALCONF's new column, which the runner waits for at the step's key, with earlier steps of the release done.
// The runner killed as it waits, or the Firebird server, and the session then gone: `status` tells what is left, and
// the next upgrade finishes with the rows of a run that met none.
TEST_P(CustomerDatabaseTrials4, AKillAsTheRunnerWaitsForASessionLeavesTheNextRunToFinishIt) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL keeps no old versions in sight of a new key";
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* cue;
    bool midway;         ///< Whether the wait comes after the release's first change.
    const char* within;  ///< The release that the session is to come within.
    const char* filled;  ///< Finds rows filled by the step that the session is to come before.
  };
  for (const Case& each : {
           Case{"before 21.5.0", "21.4.0", "21.5.0",
                "21.4.1: Criando Campo DPSFGTSE na Tabela ESOCIALRET5003BASEPERANTE", false, "21.4.1", nullptr},
           Case{"at 21.7.0's key of REAJUSTESALCONF", "21.6.2", "21.7.0",
                "21.7.0: Criando campo SEQFUNCSALARIO na tabela REAJUSTESALCONF", true, "",
                "select count(*) from REAJUSTESALCONF where SEQFUNCSALARIO is not null"},
       }) {
    SCOPED_TRACE(each.name);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    at(each.from);
    const std::string options = Format("--to %s --without-tables", each.to);
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", options);
      calm = applicationsContents();
    });
    for (const bool serverKilled : {false, true}) {
      SCOPED_TRACE(serverKilled ? "the server killed" : "the runner killed");
      untilTheSessionComesInTime([&](bool& cameLate) {
        onACopy([&] {
          overServer();
          bool waited = false;
          bool filled = false;
          bool afterTheRelease = false;
          auto [status, output, other] = upgradeMeetingASession(
              options, each.cue,
              [&](TnSQLConnection& link) {
                readsInATransaction(link);
                afterTheRelease = *each.within != '\0' && recorded(each.within);
                // Rows filled before the session came are no old versions in sight of the key.
                try {
                  if (each.filled) filled = query(each.filled) != "0";
                } catch (const std::exception&) {
                  // The column is not there yet.
                }
              },
              [&](std::string_view line, pid_t runner, TnSQLConnection&) {
                if (waited || !line.starts_with("The upgrade is waiting for")) return;
                waited = true;
                if (serverKilled) {
                  FirebirdServer::instance().kill();
                } else {
                  kill(runner, SIGKILL);
                }
              });
          ASSERT_TRUE(other) << ending(output);
          cameLate = (afterTheRelease || filled) && !waited;
          if (cameLate) {
            other->RollBack();
            return embeddedAgain();
          }
          ASSERT_TRUE(waited) << ending(output);
          if (serverKilled) {
            FirebirdServer::instance().restart();
            served = FirebirdServer::instance().paramsOf(database->file());
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
          } else {
            EXPECT_TRUE(WIFSIGNALED(status)) << status;
            other->RollBack();
          }
          other.reset();
          const std::string told = succeeds("status");
          if (each.midway) {
            EXPECT_THAT(told, HasSubstr(Format("Unfinished: release %s", each.to))) << told;
          } else {
            EXPECT_THAT(told, testing::Not(HasSubstr("Unfinished"))) << told;
          }
          const std::string again = succeeds("upgrade", options);
          EXPECT_EQ(release(), each.to);
          EXPECT_EQ(difference(calm, applicationsContents()), "") << ending(again);
          embeddedAgain();
        });
      });
    }
  }
}

}  // namespace
}  // namespace tests
