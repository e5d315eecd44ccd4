// A customer's code on PostgreSQL that a release sets off: a temporary table under an application table's name made
// by a text that the code runs, with a comment inside the text; event triggers at each event that a release's
// statements set off, not only at their start; event triggers filtered to commands that no release sends, and code
// that sets the transaction where it cannot reach the upgrade's. Each ends with every row of the application's tables
// as a run without them leaves them, or as they were before a stop that names what stopped it.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class CustomerDatabaseTrials17 : public CustomersTriggersFixture {
 protected:
  /// Upgrades copies of a database of its own from `from` to `to`, one for each trial.
  void eachFrom(const std::string& from, const std::string& to, const std::vector<ObjectsTrial>& trials) {
    startAt(from);
    eachAsWithoutOrStopped({from, to, [this] { return withoutTheCustomersTables(); }}, trials);
  }

  /// The trigger function cli_conta of `body` and its trigger after each update of ESOCIALEVENTO, which 21.7.1
  /// updates.
  static std::vector<std::string> afterEachUpdate(const std::string& body) {
    return {Format("create function cli_conta() returns trigger language plpgsql as $$ begin %s; return null; end $$",
                   body),
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"};
  }

  /// The event trigger cli_ddl at `event` (with its filter, where given) whose function runs `body`.
  static std::vector<std::string> atEvent(const std::string& event, const std::string& body) {
    return {Format("create function cli_ddl() returns event_trigger language plpgsql as $$ begin %s; end $$", body),
            Format("create event trigger cli_ddl on %s execute function cli_ddl()", event)};
  }

  static constexpr const char* count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  /// A path set to a schema cli of the customer's, and that schema with its own `tables`, their rows copied, before
  /// `then`.
  static constexpr const char* toItsOwnSchema = "perform set_config('search_path', 'cli, public', false)";
  static std::vector<std::string> withItsOwnSchema(const std::vector<const char*>& tables,
                                                   std::vector<std::string> then) {
    std::vector<std::string> made{"create schema cli"};
    for (const char* table : tables) {
      made.push_back(Format("create table cli.%s (like public.%s including all)", table, table));
      made.push_back(Format("insert into cli.%s select * from public.%s", table, table));
    }
    then.insert(then.begin(), made.begin(), made.end());
    return then;
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials17);

// On PostgreSQL a trigger of the customer's after 21.7.1's updates of ESOCIALEVENTO runs a text that makes a temporary
// table of the name of MOTIVO, which 21.7.1 inserts into, with a comment of either kind inside the text, which the
// server reads as code: the text written whole, made by format() or joined from texts. The release stops before its
// first change naming the trigger: its rows would go into the session's temporary MOTIVO and be lost with it. A text
// that holds the statement only in a comment makes nothing, and the release goes through.
TEST_P(CustomerDatabaseTrials17, ATemporaryTableBehindACommentInATextRunStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's temporary tables are made once, under names of their own";
  eachFrom(
      "21.7.0", "21.7.1",
      {{"behind a comment in the text", false, "cli_conta",
        afterEachUpdate("execute 'create /* do cliente */ temp table if not exists motivo (like public.MOTIVO)'")},
       {"behind a line's comment in the text", false, "cli_conta",
        afterEachUpdate("execute 'create temp -- do cliente\n table if not exists motivo (like public.MOTIVO)'")},
       {"behind a line's comment in a text with escapes", false, "cli_conta",
        afterEachUpdate("execute E'create temp -- do cliente\\n table if not exists motivo (like public.MOTIVO)'")},
       {"behind a comment, made by format()", false, "cli_conta",
        afterEachUpdate(
            "execute format('create /* do cliente */ temp table if not exists %I (like public.MOTIVO)', 'motivo')")},
       {"behind a comment, joined from texts", false, "cli_conta",
        afterEachUpdate(
            "execute 'create /* do cliente */ temp' || ' table if not exists motivo (like public.MOTIVO)'")},
       {"only in a comment in the text", true, "cli_conta",
        afterEachUpdate("execute 'select 1 /* create temp table motivo (like public.MOTIVO) */'")}});
}

// On PostgreSQL a domain of the customer's on a column of ESOCIALEVENTO whose default (of the final day, which 21.7.1's
// inserts leave out) or check (of the description, which they give) calls a routine that makes a temporary table of
// the name of MOTIVO, which 21.7.1 inserts into: where none stands yet, left alone, or made anew at each call. The
// server works out a domain's default and check as it does a column's own, and the upgrade's session looks in its
// temporary relations last: the first lets the release through, with the rows of a run under the domain's constant
// default of the same day, or of no check; the second, which the server would refuse at the release's second row,
// stops it before its first change naming the routine.
// (The first once stopped the release for nothing, naming the routine and its temporary table.)
TEST_P(CustomerDatabaseTrials17, ADomainThatMakesATemporaryTableIsReadAsTheServerRunsIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's temporary tables are made once, under names of their own";
  const auto making = [](const char* routine, const char* arguments, const char* returns, const char* value,
                         const char* guard) {
    return Format(
        "create function %s(%s) returns %s language plpgsql as $$ begin create temp table %s MOTIVO (like "
        "public.MOTIVO); return %s; end $$",
        routine, arguments, returns, guard, value);
  };
  startAt("21.7.0");
  // The rows compared are those of the domains' constant default and of no check.
  execute("create domain cli_data as date default date '2099-12-31'");
  execute("alter table ESOCIALEVENTO alter column DATAFINAL type cli_data");
  execute("create domain cli_descricao as varchar(200)");
  execute("alter table ESOCIALEVENTO alter column DESCRICAO type cli_descricao");
  std::vector<ObjectsTrial> trials;
  for (const auto& [guard, through] : {std::pair{"if not exists", true}, std::pair{"", false}}) {
    trials.push_back({Format("by its default, %s", *guard ? guard : "made anew"),
                      through,
                      "cli_padrao",
                      {making("cli_padrao", "", "integer", "0", guard),
                       "alter domain cli_data set default (date '2099-12-31' + cli_padrao())"}});
    trials.push_back({Format("by its check, %s", *guard ? guard : "made anew"),
                      through,
                      "cli_confere",
                      {making("cli_confere", "x varchar", "boolean", "true", guard),
                       "alter domain cli_descricao add constraint cli_confere check (cli_confere(value)) not valid"}});
  }
  eachAsWithoutOrStopped({"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }}, trials);
}

// On PostgreSQL an event trigger of the customer's that counts in ESOCIALCFG, or sets the path to a schema of its own
// that holds its own ESOCIALCFG, at each table that a change rewrites, at the end of each change, or at each object
// dropped. 22.1.1 gives three tables' rates more places (their rows are rewritten) and drops nothing: the release
// stops before its first change naming the event trigger where it would change rows beside the release's, and goes
// through where the trigger is never set off or sets only what the upgrade puts back.
TEST_P(CustomerDatabaseTrials17, AnEventTriggerAtARewriteOrTheEndOfAChangeIsFollowed) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no event triggers";
  const std::vector<const char*> pastTheRates = {
      "ESOCIALCFG", "SIMPLESNACIONALFILATRANSMIT", "CFGESCRITORIO", "SERVICONOTA", "EXCECAOISS", "OPERACAOFISAJUSTE"};
  eachFrom("22.1.0", "22.1.1",
           {{"counting at each rewrite", false, "cli_ddl", atEvent("table_rewrite", count)},
            {"counting at the end of each change", false, "cli_ddl", atEvent("ddl_command_end", count)},
            {"counting at each drop", false, "cli_ddl", atEvent("sql_drop", count)},
            {"setting the path at each rewrite", false, "cli_ddl",
             withItsOwnSchema(pastTheRates, atEvent("table_rewrite", toItsOwnSchema))},
            {"setting the path at each drop", false, "cli_ddl",
             withItsOwnSchema(pastTheRates, atEvent("sql_drop", toItsOwnSchema))},
            {"setting the path at the end of each change", false, "cli_ddl",
             withItsOwnSchema(pastTheRates, atEvent("ddl_command_end", toItsOwnSchema))},
            {"setting the order of dates at each rewrite", false, "cli_ddl",
             atEvent("table_rewrite", "perform set_config('DateStyle', 'SQL, DMY', false)")},
            {"making the transaction read-only at each rewrite", false, "cli_ddl",
             atEvent("table_rewrite", "set transaction read only")}});
}

// On PostgreSQL an event trigger of the customer's at the start of each change that sets the path to a schema of its
// own, filtered to commands that no release sends (the making of schemas and types), or to those that 21.7.1 sends
// (the making of tables). 21.7.1 goes through in the first case with the rows of a run without it, and stops before
// its first change naming it in the second.
TEST_P(CustomerDatabaseTrials17, AnEventTriggerFilteredToOtherCommandsLetsTheReleaseThrough) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no event triggers";
  eachFrom(
      "21.7.0", "21.7.1",
      {{"filtered to commands that no release sends", true, "cli_ddl",
        withItsOwnSchema({"ESOCIALCFG", "MOTIVO", "ESOCIALEVENTO"},
                         atEvent("ddl_command_start when tag in ('CREATE SCHEMA', 'create type')", toItsOwnSchema))},
       {"filtered to the making of tables", false, "cli_ddl",
        withItsOwnSchema({"ESOCIALCFG", "MOTIVO", "ESOCIALEVENTO"},
                         atEvent("ddl_command_start when tag in ('create table')", toItsOwnSchema))}});
}

// On PostgreSQL code of the customer's that sets the transaction where the upgrade's work does not meet it: a trigger
// on a table of the customer's own, an event trigger filtered to the making of schemas, a trigger switched on for a
// replication alone; 21.7.1 goes through with the rows of a run without them. An event trigger at each object dropped
// meets 21.7.1, which drops a key and a column, and not 21.6.1, which only adds a column. (A release that keeps other
// sessions from the tables whose rows it moves drops its keepers at its end, which sets one off.) Where the code meets
// the release's work (after 21.7.1's updates of ESOCIALEVENTO too), making the transaction read-only would have the
// server refuse the release's next statements: it stops the release before its first change.
TEST_P(CustomerDatabaseTrials17, ACodesSetTransactionStopsOnlyWhereTheUpgradeMeetsIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird sets a transaction's characteristics only as it starts";
  const std::vector<std::string> onItsOwnTable = {
      "create table CLI_REGISTRO (N integer)",
      "create function cli_conta() returns trigger language plpgsql as $$ begin set transaction read only; return "
      "null; end $$",
      "create trigger cli_conta after insert or update on CLI_REGISTRO for each row execute function cli_conta()"};
  std::vector<std::string> forAReplication = afterEachUpdate("set local transaction_read_only = on");
  forAReplication.emplace_back("alter table ESOCIALEVENTO enable replica trigger cli_conta");
  eachFrom(
      "21.7.0", "21.7.1",
      {{"on a table of the customer's own", true, "cli_conta", onItsOwnTable},
       {"at each drop, which the release makes", false, "cli_ddl", atEvent("sql_drop", "set transaction read only")},
       {"filtered to the making of schemas", true, "cli_ddl",
        atEvent("ddl_command_start when tag in ('CREATE SCHEMA')", "set transaction isolation level serializable")},
       {"switched on for a replication alone", true, "cli_conta", forAReplication},
       {"after the release's updates", false, "cli_conta", afterEachUpdate("set transaction read only")}});
  eachFrom("21.6.0", "21.6.1",
           {{"at each drop, which the release does not make", true, "cli_ddl",
             atEvent("sql_drop", "set transaction read only")}});
}

}  // namespace
}  // namespace tests
