// A customer's trigger that writes outside the moment of the statement that sets it off: on PostgreSQL one deferred to
// the commit, on Firebird one that writes in a transaction of its own (on PostgreSQL through a link to a database).
// The first runs in the release's transaction, at the end of each statement of the release's that sets it off, and is
// judged as any trigger; the second commits at once what it writes, so that one writing the application's tables stops
// the release before its first change.

#include <utility>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

class DeferredAndAutonomous : public CustomersTriggersFixture {
 protected:
  /// Upgrades to `target`, which must stop before its first change naming `trigger`, with every table as it was.
  std::string stopsBeforeItsFirstChange(const std::string& target, const std::string& trigger) const {
    const auto before = contents();
    const std::string at = release();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + target + " --without-tables"));
    EXPECT_NE(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr(trigger)) << ending(output);
    EXPECT_EQ(release(), at);
    EXPECT_EQ(difference(before, contents()), "");
    return output;
  }
};

ON_BOTH_SERVERS(DeferredAndAutonomous);

// 21.7.1 adds TRANSDCTFWEB to FILPROCAMBIENTEDISTINTO, fills it and makes it NOT NULL in one transaction. A constraint
// trigger of the customer's deferred to the commit after each update there, which logs the update into a table of the
// customer's, leaves the server no events pending at the ALTER: the release goes through, the column NOT NULL, and the
// log holds one line for each row filled.
TEST_P(DeferredAndAutonomous, ADeferredTriggerAtAFillLetsTheColumnBeMadeNotNullAfterIt) {
  if (onFirebird()) GTEST_SKIP() << "a trigger deferred to the commit is PostgreSQL's";
  at("21.7.0");
  const std::string rowsThere = query("select count(*) from FILPROCAMBIENTEDISTINTO");
  ASSERT_NE(rowsThere, "0") << "the fill meets no row";
  execute("create table CLI_LOG (TABELA varchar(40), QUANDO timestamp default now())");
  execute(
      "create function cli_log() returns trigger language plpgsql as $$ begin insert into CLI_LOG (TABELA) values "
      "(tg_table_name); return null; end $$");
  execute(
      "create constraint trigger cli_log after update on FILPROCAMBIENTEDISTINTO deferrable initially deferred for "
      "each row execute function cli_log()");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
  ASSERT_EQ(exitCode, 0) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("pending trigger events")));
  EXPECT_EQ(release(), "21.7.1");
  EXPECT_EQ(query("select count(*) from FILPROCAMBIENTEDISTINTO where TRANSDCTFWEB is null"), "0");
  EXPECT_EQ(query("select count(*) from CLI_LOG"), rowsThere);
}

// The same trigger counting each update in ESOCIALCFG, on 21.7.1's literal updates of ESOCIALEVENTO (tried before the
// release) and at FILPROCAMBIENTEDISTINTO's fill (known only at its step): the tries and the sums around the step see
// what it writes, and the release stops naming it, ESOCIALCFG as it was and nothing left half done.
TEST_P(DeferredAndAutonomous, ADeferredTriggerWritingAnotherApplicationTableIsSeenByTheTriesAndAtTheStep) {
  if (onFirebird()) GTEST_SKIP() << "a trigger deferred to the commit is PostgreSQL's";
  at("21.7.0");
  execute(
      "create function cli_conta() returns trigger language plpgsql as $$ begin update ESOCIALCFG set FASEAMENTO = "
      "coalesce(FASEAMENTO, 0) + 1; return null; end $$");
  for (const std::string table : {"ESOCIALEVENTO", "FILPROCAMBIENTEDISTINTO"}) {
    SCOPED_TRACE(table);
    onACopy([&] {
      execute(
          Format("create constraint trigger cli_conta after update on %s deferrable initially deferred for each row "
                 "execute function cli_conta()",
                 table));
      const auto counted = rows("select * from ESOCIALCFG");
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
      EXPECT_NE(exitCode, 0) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
      EXPECT_THAT(output, Not(HasSubstr("pending trigger events"))) << ending(output);
      EXPECT_EQ(difference(counted, rows("select * from ESOCIALCFG")), "");
      EXPECT_EQ(release(), "21.7.0");
    });
  }
}

// On Firebird a trigger after 21.7.1's updates of ESOCIALEVENTO whose block `in autonomous transaction` writes
// ESOCIALCFG, or may (through a procedure that it calls there, a statement made as it runs), or that calls a procedure
// whose block does, or that runs a statement that writes it on a connection of its own (`execute statement ... on
// external data source`), stops the release before its first change naming it; the switch that the stop gives lets the
// next run through. One whose block writes only a table of the customer's lets the release through, and its lines are
// there.
TEST_P(DeferredAndAutonomous, ATriggerWritingInATransactionOfItsOwnStopsTheReleaseWhereItMayWriteTheApplications) {
  if (!onFirebird()) GTEST_SKIP() << "a transaction of a trigger's own is Firebird's";
  at("21.7.0");
  const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1;";
  execute("create procedure CLI_REGISTRA as begin " + count + " end");
  execute("create procedure CLI_REGISTRA_A_PARTE as begin in autonomous transaction do " + count + " end");
  // The database itself (each copy), reached as another connection would reach it.
  const std::string onExternal =
      "execute statement 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1' on external data source "
      "'{LINK}' as user '{USER}' password '{PASSWORD}' with autonomous transaction;";
  const std::pair<const char*, std::string> stopping[] = {
      {"its own update", "in autonomous transaction do " + count},
      {"a statement on a connection of its own", onExternal},
      // In a transaction that commits with the trigger's, but which neither the tries nor the step's sums read.
      {"a statement on a connection of its own in the trigger's transaction",
       StringReplace(onExternal, " with autonomous transaction", "")},
      {"a block of it", "in autonomous transaction do begin if (1 = 1) then " + count + " end"},
      {"a procedure that it calls", "in autonomous transaction do execute procedure CLI_REGISTRA;"},
      {"the block of a procedure that it calls", "execute procedure CLI_REGISTRA_A_PARTE;"},
      {"a statement made as it runs",
       "in autonomous transaction do execute statement 'update ' || 'ESOCIALCFG set FASEAMENTO = 1';"},
  };
  for (const auto& [how, body] : stopping) {
    SCOPED_TRACE(how);
    onACopy([&] {
      execute(linked("create trigger CLI_CONTA for ESOCIALEVENTO after update as begin " + body + " end"));
      const std::string output = stopsBeforeItsFirstChange("21.7.1", "CLI_CONTA");
      EXPECT_THAT(output, HasSubstr("in autonomous transaction")) << ending(output);
      EXPECT_THAT(output, HasSubstr("alter trigger CLI_CONTA inactive")) << ending(output);
      execute("alter trigger CLI_CONTA inactive");
      succeeds("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_EQ(release(), "21.7.1");
    });
  }
  onACopy([&] {
    execute("create table CLI_LOG (TABELA varchar(40))");
    execute(
        "create trigger CLI_LOGA for ESOCIALEVENTO after update as begin in autonomous transaction do insert into "
        "CLI_LOG (TABELA) values ('ESOCIALEVENTO'); end");
    const auto settings = rows("select * from ESOCIALCFG");
    succeeds("upgrade", "--to 21.7.1 --without-tables");
    EXPECT_EQ(release(), "21.7.1");
    EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "");
    EXPECT_NE(query("select count(*) from CLI_LOG"), "0");
  });
}

// On PostgreSQL a trigger may write through a link to a database, whose connection commits at once what it is given:
// one after 21.7.1's updates of ESOCIALEVENTO that counts them so in ESOCIALCFG stops the release before its first
// change naming it, and the switch that the stop gives lets the next run through.
TEST_P(DeferredAndAutonomous, ATriggerWritingTheApplicationsTableThroughALinkToADatabaseStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "a link to a database is PostgreSQL's";
  at("21.7.0");
  const TnConnectionParams reached = params();
  const std::string link =
      Format("host=%s port=%d dbname=%s user=%s password=%s", reached.host.empty() ? "127.0.0.1" : reached.host,
             reached.port, reached.database, reached.user, reached.password);
  execute("create extension if not exists dblink");
  execute(Format(
      "create function cli_conta() returns trigger language plpgsql as $$ begin perform dblink_exec('%s', 'update "
      "ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); return null; end $$",
      link));
  execute("create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()");
  const std::string output = stopsBeforeItsFirstChange("21.7.1", "CLI_CONTA");
  EXPECT_THAT(UpperCase(output), HasSubstr("ALTER TABLE ESOCIALEVENTO DISABLE TRIGGER CLI_CONTA")) << ending(output);
  execute("alter table ESOCIALEVENTO disable trigger cli_conta");
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(release(), "21.7.1");
}

// A trigger after 21.7.1's updates of ESOCIALEVENTO that logs them through a link to a database, by a statement that it
// holds in a variable. Where every value that the variable is given is known (texts written out, a format(), values
// joined to them where values go) and it writes a table of the customer's alone, the release goes through and the log
// holds what the link committed; where one may write an application's table, or cannot be told (read from a row), the
// release stops before its first change naming the trigger.
TEST_P(DeferredAndAutonomous,
       ATriggerGivingALinkAStatementHeldInAVariableStopsTheReleaseOnlyWhereItMayWriteTheApplications) {
  if (onFirebird()) GTEST_SKIP() << "a link to a database is PostgreSQL's";
  at("21.7.0");
  execute("create extension if not exists dblink");
  execute("create table CLI_LOGFORA (OPERACAO text)");
  execute("create table CLI_SQL (TEXTO text)");
  execute("insert into CLI_SQL values ('insert into CLI_LOGFORA values (1)')");
  // The link reaches the copy that each case runs on: its connection is put in there.
  const auto function = [&](const std::string& declared, const std::string& body, const std::string& given = "s") {
    return Format(
        "create function cli_log() returns trigger language plpgsql as $$ declare %s begin %s perform "
        "dblink_exec('<link>', %s); return null; end $$",
        declared, body, given);
  };
  struct Case {
    const char* how;
    std::string function;
    bool stops;
  };
  const std::vector<Case> cases{
      {"texts joined to a value",
       function("s text;", "s := 'insert into CLI_LOGFORA values (' || quote_literal(tg_op) || ')';"), false},
      {"a format() given at its declaration",
       function("s text := format('insert into CLI_LOGFORA values (%L)', tg_op);", ""), false},
      {"a variable joined from another",
       function("t text := 'CLI_LOGFORA'; s text;", "s := 'insert into ' || t || ' values (1)';"), false},
      {"a variable in parentheses, cast to a text",
       function("s text := 'insert into CLI_LOGFORA values (1)';", "", "(s)::text"), false},
      {"one of its texts writes an application's table",
       function("s text;",
                "if tg_op = 'UPDATE' then s := 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) "
                "+ 1'; else s := 'insert into CLI_LOGFORA values (1)'; end if;"),
       true},
      {"read from a row", function("s text;", "select TEXTO into s from CLI_SQL;"), true},
  };
  const auto settings = rows("select * from ESOCIALCFG");
  for (const Case& each : cases) {
    SCOPED_TRACE(each.how);
    onACopy([&] {
      const TnConnectionParams reached = params();
      execute(StringReplace(
          each.function, "<link>",
          Format("host=%s port=%d dbname=%s user=%s password=%s", reached.host.empty() ? "127.0.0.1" : reached.host,
                 reached.port, reached.database, reached.user, reached.password)));
      execute("create trigger cli_log after update on ESOCIALEVENTO for each row execute function cli_log()");
      if (each.stops) {
        const std::string output = stopsBeforeItsFirstChange("21.7.1", "THE TRIGGER CLI_LOG");
        EXPECT_THAT(UpperCase(output), HasSubstr("ALTER TABLE ESOCIALEVENTO DISABLE TRIGGER CLI_LOG"))
            << ending(output);
        execute("alter table ESOCIALEVENTO disable trigger cli_log");
      }
      succeeds("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_EQ(release(), "21.7.1");
      EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "");
      EXPECT_EQ(query("select case when count(*) > 0 then 'logged' else 'none' end from CLI_LOGFORA"),
                each.stops ? "none" : "logged");
    });
  }
}

// A trigger after 21.7.1's inserts and updates of ESOCIALEVENTO that counts them in a table whose name it holds in a
// variable, by a statement that it makes as it runs: on Firebird by `execute statement`, in the release's transaction;
// on PostgreSQL by `execute` there, or through a link to a database. What such a statement writes cannot be told from
// the code, and neither the tries nor the sums at the step reach a table that the code does not name: the release
// stops before its first change naming the trigger (through a link, with the switch that it gives for the upgrade);
// once it is switched off, the next run goes through with ESOCIALCFG as it was.
TEST_P(DeferredAndAutonomous, ATriggerRunningAStatementMadeAsItRunsStopsTheRelease) {
  at("21.7.0");
  const std::string set = " set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  std::vector<std::pair<const char*, std::vector<std::string>>> cases;
  if (onFirebird()) {
    cases.push_back(
        {"execute statement",
         {"create trigger CLI_CONTA for ESOCIALEVENTO after insert or update as declare variable T varchar(31) = "
          "'ESOCIALCFG'; begin execute statement 'update ' || :T || '" +
          set + "'; end"}});
  } else {
    // The database itself (each copy).
    const std::string link = "{LINK}";
    cases.push_back({"execute",
                     {"create function cli_conta() returns trigger language plpgsql as $$ declare t text := "
                      "'ESOCIALCFG'; begin execute 'update ' || t || '" +
                          set + "'; return null; end $$",
                      "create trigger cli_conta after insert or update on ESOCIALEVENTO for each row execute function "
                      "cli_conta()"}});
    cases.push_back({"a link to a database",
                     {"create extension if not exists dblink",
                      Format("create function cli_conta() returns trigger language plpgsql as $$ declare t text := "
                             "'ESOCIALCFG'; begin perform dblink_exec('%s', 'update ' || t || '%s'); return null; "
                             "end $$",
                             link, set),
                      "create trigger cli_conta after insert or update on ESOCIALEVENTO for each row execute function "
                      "cli_conta()"}});
    // A statement formatted from a text written out says what it writes where its values go where values go, and
    // not where one stands for the table's name.
    for (const auto& [how, statement] : std::initializer_list<std::pair<const char*, std::string>>{
             {"a link to a database given the table's name by format()",
              "format('update %I" + set + "', 'esocialcfg')"},
             {"a link to a database given a formatted statement",
              "format('update ESOCIALCFG set FASEAMENTO = %s', 2)"}})
      cases.push_back(
          {how,
           {"create extension if not exists dblink",
            Format("create function cli_conta() returns trigger language plpgsql as $$ begin perform dblink_exec('%s', "
                   "%s); return null; end $$",
                   link, statement),
            "create trigger cli_conta after insert or update on ESOCIALEVENTO for each row execute function "
            "cli_conta()"}});
  }
  const std::string switchOff =
      onFirebird() ? "alter trigger CLI_CONTA inactive" : "alter table ESOCIALEVENTO disable trigger cli_conta";
  const auto settings = rows("select * from ESOCIALCFG");
  for (const auto& [how, statements] : cases) {
    SCOPED_TRACE(how);
    onACopy([&] {
      for (const std::string& sql : statements) execute(linked(sql));
      const std::string output = stopsBeforeItsFirstChange("21.7.1", "THE TRIGGER CLI_CONTA");
      // The link commits what it is given at once: the trigger is switched off for the upgrade.
      if (std::string_view(how) == "a link to a database") {
        EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(switchOff))) << ending(output);
      }
      execute(switchOff);
      succeeds("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_EQ(release(), "21.7.1");
      EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "");
    });
  }
}

}  // namespace
}  // namespace tests
