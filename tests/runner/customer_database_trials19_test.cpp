// A customer's database whose code 21.7.1 sets off as it updates ESOCIALEVENTO and inserts into MOTIVO, written as
// the server reads it and a first look may not: texts of other quotings, comments within comments, code that only
// reads the transaction's characteristics, and a session handed to another role. Each ends with every row of the
// application's tables as a run without the code leaves them, or as they were before a stop that names what stopped
// it.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class CustomerDatabaseTrials19 : public CustomersTriggersFixture {
 protected:
  /// The Firebird trigger CLI_CONTA after each update of ESOCIALEVENTO, of `declarations` and `body`.
  static std::vector<std::string> fbOnEachUpdate(const std::string& declarations, const std::string& body) {
    return {Format("create trigger CLI_CONTA for ESOCIALEVENTO after update as %s begin %s; end", declarations, body)};
  }

  /// 21.7.1 from 21.7.0, its rows compared without the customer's own tables.
  ObjectsRun run() const {
    return {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }};
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials19);

// A trigger after each of 21.7.1's updates of ESOCIALEVENTO whose code that matters (a write of ESOCIALCFG, a
// temporary table under MOTIVO's name, a setting of the session's path to a schema with a MOTIVO of its own) stands
// after a text or a comment that the server ends elsewhere than a first look: a text with escapes (PostgreSQL's
// E'\'--'), one of another quote (Firebird's q'{'}'), a comment within a comment, or a comment within a text that the
// code runs. The release stops before its first change naming the trigger, or goes through with the rows of a run
// without it.
TEST_P(CustomerDatabaseTrials19, CodeAfterATextOrACommentIsReadWhereTheServerReadsIt) {
  at("21.7.0");
  const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  const std::string motivo = "create temp table if not exists MOTIVO (like public.MOTIVO)";
  if (onFirebird()) {
    eachAsWithoutOrStopped(run(),
                           {
                               {"a write after a text of another quote", false, "CLI_CONTA",
                                fbOnEachUpdate("declare S varchar(10);", "S = q'{'}' || '--'; " + count)},
                               {"a write after a text of another quote that closes with itself", false, "CLI_CONTA",
                                fbOnEachUpdate("declare S varchar(10);", "S = q'!a'--!'; " + count)},
                               {"a write after a comment that opens another", false, "CLI_CONTA",
                                fbOnEachUpdate("declare S varchar(10);", "/* antes: /* v1 */ " + count)},
                           });
    return;
  }
  eachAsWithoutOrStopped(
      run(), {
                 {"a write after a text with an escaped quote", false, "cli_conta",
                  pgOnEachUpdate("perform E'\\'--'; " + count)},
                 {"a temporary table after a text with an escaped quote", false, "cli_conta",
                  pgOnEachUpdate("perform E'\\'--'; " + motivo)},
                 {"a temporary table after a text with a doubled quote and escapes", false, "cli_conta",
                  pgOnEachUpdate("perform e'a''\\'--'; " + motivo)},
                 {"a setting of the path after a text with an escaped quote", false, "cli_conta",
                  pgOnEachUpdate("perform E'\\'--'; perform set_config('search_path', 'cli, public', false)",
                                 {"create schema cli", "create table cli.MOTIVO (like public.MOTIVO including all)"})},
                 {"a temporary table in a comment within a comment", true, "cli_conta",
                  pgOnEachUpdate("/* antes: /* v1 */ " + motivo + "; */ perform 1")},
                 {"a temporary table after a comment within a comment", false, "cli_conta",
                  pgOnEachUpdate("/* antes: /* v1 */ ' */ " + motivo + "; -- '\n perform 1")},
                 {"a temporary table made by a text run with a comment in it", false, "cli_conta",
                  pgOnEachUpdate("execute 'create /* x */ temp table if not exists motivo (like public.MOTIVO)'")},
             });
}

// On PostgreSQL code of the customer's that only reads the transaction's characteristics into a table of its own, or
// an event trigger at the start of each change of the schema that runs a statement of a written text setting nothing:
// the release goes through with the rows of a run without it. Code that sets one, written in a text that it runs,
// still stops it before its first change.
TEST_P(CustomerDatabaseTrials19, CodeThatSetsNothingOfTheTransactionOrTheSessionIsLetThrough) {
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
                             {"read-only set by a text that it runs", false, "cli_conta",
                              pgOnEachUpdate("execute format('set transaction_read_only = %s', 'on')", log)},
                         });
}

// On PostgreSQL a trigger after each of 21.7.1's updates of ESOCIALEVENTO that hands the session to a role of the
// customer's, where the upgrade works as a superuser: the release stops before its first change naming the trigger,
// or goes through with the rows of a run without it, the session given back to the upgrade after each statement.
TEST_P(CustomerDatabaseTrials19, ASessionHandedToAnotherRoleIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird session keeps its user";
  at("21.7.0");
  role("cli_leitor");
  eachAsWithoutOrStopped(run(), {
                                    {"by the standard's statement", false, "cli_conta",
                                     pgOnEachUpdate("set session authorization cli_leitor")},
                                    {"by a statement made as it runs", false, "cli_conta",
                                     pgOnEachUpdate("execute 'set session authorization ' || 'cli_leitor'")},
                                    {"to a role and back", false, "cli_conta",
                                     pgOnEachUpdate("set role cli_leitor; reset role; set session authorization "
                                                    "cli_leitor")},
                                });
}

}  // namespace
}  // namespace tests
