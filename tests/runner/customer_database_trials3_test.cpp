// A customer's database tried as the customer would meet each release, its objects written as a customer writes them:
// names in quotes and in mixed case, a schema of the customer's own, a routine reached through another, a statement
// made as the trigger runs, a trigger switched off. Each release stops before its first change with every row of the
// application's tables as it was, or goes through with the rows that the customer's objects must not touch as they
// were.

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials3 : public CustomersTriggersFixture {
 protected:
  /// Upgrades to `target`: the run goes through with every row that `watched` reads as it was, or stops before its
  /// first change naming `trigger`, with every row of the application's tables as it was. Gives the run's output.
  std::string throughWithTheRowsOrStoppedBefore(const std::string& target, const std::string& watched,
                                                const std::string& trigger) const {
    const auto before = applicationsContents();
    const auto kept = rows(watched);
    const std::string at = release();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + target + " --without-tables"));
    if (exitCode == 0) {
      EXPECT_EQ(difference(kept, rows(watched)), "") << ending(output);
      return output;
    }
    EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(trigger))) << ending(output);
    EXPECT_EQ(release(), at);
    EXPECT_EQ(difference(before, applicationsContents()), "");
    return output;
  }

  /// A trigger of the customer's over a table that 21.7.1 writes, made by statements for each server, that counts
  /// the release's changes in ESOCIALCFG.
  struct Counting {
    const char* name;
    const char* trigger;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };

  /// Tries each of `cases` on a copy of the database at 21.7.0: 21.7.1 stops before its first change naming the
  /// trigger, or goes through with ESOCIALCFG as it was. A case's statements may name the database, as a link reaches
  /// it, and its user and password: {LINK}, {USER}, {PASSWORD}.
  void eachLeavesTheSettingsAsTheyWere(const std::vector<Counting>& cases) {
    at("21.7.0");
    for (const Counting& each : cases) {
      const auto& statements = onFirebird() ? each.firebird : each.postgresql;
      if (statements.empty()) continue;
      SCOPED_TRACE(each.name);
      onACopy([&] {
        for (const std::string& sql : statements) execute(linked(sql));
        throughWithTheRowsOrStoppedBefore("21.7.1", "select * from ESOCIALCFG", each.trigger);
      });
    }
  }

  static constexpr const char* count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  static constexpr const char* pgUpdate = "after update on ESOCIALEVENTO for each row";
  /// A PostgreSQL trigger function `name` of `body`, which returns null.
  static std::string pgFunction(const std::string& name, const std::string& body) {
    return Format("create function %s() returns trigger language plpgsql as $$ begin %s; return null; end $$", name,
                  body);
  }
  /// The PostgreSQL trigger cli_conta after each update of ESOCIALEVENTO, of the function cli_conta.
  static std::string pgTrigger() {
    return Format("create trigger cli_conta %s execute function cli_conta()", pgUpdate);
  }
  /// The Firebird trigger CLI_CONTA after each update of ESOCIALEVENTO, of `body`.
  static std::string fbTrigger(const std::string& body, const std::string& declarations = {}) {
    return Format("create trigger CLI_CONTA for ESOCIALEVENTO after update as %sbegin %s; end", declarations, body);
  }

  /// A release that gives its new rows the codes after the highest of a column, and a customer's row there.
  struct CodesAfterTheHighest {
    const char* before;
    const char* release;
    const char* table;
    const char* key;
    long long last;      ///< The column's highest value.
    const char* insert;  ///< The customer's row, of the code given.
  };

  /// For each of `cases`: with the customer's code leaving exactly the room that the release says that it needs, the
  /// release goes through, its new rows taking the codes up to the column's last; a code higher stops it before its
  /// first change, naming the code, with every row of the application's tables as it was.
  void codesJustFitOrStop(const std::vector<CodesAfterTheHighest>& cases) {
    succeeds("init", "--sample");
    for (const CodesAfterTheHighest& each : cases) {
      SCOPED_TRACE(each.release);
      succeeds("upgrade", Format("--to %s --without-tables", each.before));
      const std::string options = Format("--to %s --without-tables", each.release);
      // How many codes the release says that it needs, from its stop over a row at the column's last: where a release
      // adds codes after the highest more than once, each later check counts the earlier ones' too, and the last
      // says them all.
      long long needed = 0;
      onACopy([&] {
        execute(Format(each.insert, each.last));
        const std::string output = fails("upgrade", options);
        const std::string lead = std::string(each.table) + ": this release writes ";
        for (const std::string& line : Split(output, '\n')) {
          const auto at = line.find(lead);
          if (at != std::string::npos) needed = std::max(needed, std::stoll(line.substr(at + lead.size())));
        }
      });
      ASSERT_GT(needed, 0);
      onACopy([&] {
        execute(Format(each.insert, each.last - needed));
        const std::string output = succeeds("upgrade", options);
        EXPECT_EQ(release(), each.release);
        EXPECT_EQ(query(Format("select count(*) from %s where %s > %d", each.table, each.key, each.last - needed)),
                  std::to_string(needed))
            << ending(output);
      });
      onACopy([&] {
        execute(Format(each.insert, each.last - needed + 1));
        const auto before = applicationsContents();
        const std::string output = fails("upgrade", options);
        EXPECT_THAT(output, HasSubstr(Format("release %s stopped before its first change", each.release)))
            << ending(output);
        EXPECT_THAT(output, HasSubstr(std::to_string(each.last - needed + 1))) << ending(output);
        EXPECT_EQ(release(), each.before);
        EXPECT_EQ(difference(before, applicationsContents()), "");
      });
    }
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials3);

// 21.7.1 gives three eSocial events their natures by updates of ESOCIALEVENTO and inserts reasons into MOTIVO. A
// trigger of the customer's at those updates or inserts counts them in ESOCIALCFG, written as a customer may write it:
// by its own code naming the table with its schema, in quotes or under an alias, in a common table expression, a merge
// or an insert that updates where it meets a key; instead of a trigger, a rule of the release's table itself, in quotes
// or setting off a trigger of a table of the customer's; through a routine called by another, a routine whose body the
// server keeps parsed, a function in an expression, a procedure called by a statement of its own, a statement made from
// the trigger's arguments, a variable or a table, a trigger set off always, a constraint trigger deferred to the commit
// under a quoted name in a schema of the customer's (or sharing its name with another), a transaction of its own
// reached through a procedure or a function or under a quoted name, or a link to the database made as it runs: the
// release stops before its first change naming the trigger, or goes through with ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials3, ATriggerWrittenAsACustomerWritesItThatWritesAnotherApplicationTableIsNotLetThrough) {
  const std::string counted = count;
  eachLeavesTheSettingsAsTheyWere({
      {"a routine in quotes in another schema",
       "CLI_CONTA",
       {"create schema cli",
        "create function cli.\"Registra\"() returns void language plpgsql as $$ begin " + counted + "; end $$",
        pgFunction("cli_conta", "perform cli.\"Registra\"()"), pgTrigger()},
       {}},
      {"a block of its own in a procedure in quotes",
       "CLI_CONTA",
       {},
       {"create procedure \"Cli Registra\" as begin in autonomous transaction do " + counted + "; end",
        fbTrigger("execute procedure \"Cli Registra\"")}},
      {"deferred, writing through a routine in another schema",
       "CLI_ADIADA",
       {"create schema cli",
        "create function cli.registra() returns void language plpgsql as $$ begin " + counted + "; end $$",
        pgFunction("cli_adia", "perform cli.registra()"),
        "create constraint trigger cli_adiada after update on ESOCIALEVENTO deferrable initially deferred for each "
        "row execute function cli_adia()"},
       {}},
      {"by its own code, the table with its schema",
       "CLI_CONTA",
       {"create function cli_conta() returns trigger language plpgsql as $$ declare n integer; begin update public.ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return null; end $$",
        pgTrigger()},
       {}},
      {"by its own code, the table in quotes",
       "CLI_CONTA",
       {"create function cli_conta() returns trigger language plpgsql as $$ declare n integer; begin update \"esocialcfg\" set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return null; end $$",
        pgTrigger()},
       {fbTrigger("update \"ESOCIALCFG\" set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1")}},
      {"by its own code, the table in quotes with its schema",
       "CLI_CONTA",
       {"create function cli_conta() returns trigger language plpgsql as $$ declare n integer; begin update public.\"esocialcfg\" set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return null; end $$",
        pgTrigger()},
       {}},
      {"by its own code, an alias",
       "CLI_CONTA",
       {"create function cli_conta() returns trigger language plpgsql as $$ declare n integer; begin update ESOCIALCFG as c set FASEAMENTO = coalesce(c.FASEAMENTO, 0) + 1; return null; end $$",
        pgTrigger()},
       {fbTrigger("update ESOCIALCFG c set c.FASEAMENTO = coalesce(c.FASEAMENTO, 0) + 1")}},
      {"by its own code, a common table expression",
       "CLI_CONTA",
       {"create function cli_conta() returns trigger language plpgsql as $$ declare n integer; begin with x as (update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1 returning 1) select count(*) into n from x; return null; end $$",
        pgTrigger()},
       {}},
      {"by its own code, a merge",
       "CLI_CONTA",
       {"create function cli_conta() returns trigger language plpgsql as $$ declare n integer; begin merge into ESOCIALCFG c using (select 1 as k) s on true when matched then update set FASEAMENTO = coalesce(c.FASEAMENTO, 0) + 1; return null; end $$",
        pgTrigger()},
       {fbTrigger(
           "merge into ESOCIALCFG c using RDB$DATABASE s on 1 = 1 when matched then update set FASEAMENTO = coalesce(c.FASEAMENTO, 0) + 1")}},
      {"by its own code, an insert that updates on conflict",
       "CLI_CONTA",
       {"create function cli_conta() returns trigger language plpgsql as $$ declare n integer; begin insert into ESOCIALCFG select * from ESOCIALCFG on conflict (CODIGOEMPRESA, DATAINICIAL) do update set FASEAMENTO = coalesce(ESOCIALCFG.FASEAMENTO, 0) + 1; return null; end $$",
        pgTrigger()},
       {fbTrigger(
           "update or insert into ESOCIALCFG (CODIGOEMPRESA, DATAINICIAL, FASEAMENTO) values (1, date '2018-07-16', 5) "
           "matching (CODIGOEMPRESA, DATAINICIAL)")}},
      {"through a link to the database in a routine in quotes in a schema of the customer's",
       "CLI_CONTA",
       {"create extension if not exists dblink", "create schema cli",
        "create function cli.\"Remoto\"() returns void language plpgsql as $$ begin perform dblink_exec('{LINK}', '" +
            counted + "'); end $$",
        pgFunction("cli_conta", "perform cli.\"Remoto\"()"), pgTrigger()},
       {}},
      {"by a rule of the release's table itself",
       "cli_regra",
       {"create rule cli_regra as on update to ESOCIALEVENTO do also " + counted},
       {}},
      {"by a rule in quotes of the release's table itself",
       "Cli Regra",
       {"create rule \"Cli Regra\" as on update to ESOCIALEVENTO do also " + counted},
       {}},
      {"by a rule of the release's table inserting into a table of the customer's, whose trigger writes",
       "cli_regra",
       {"create table CLI_LOG (EVENTO integer)", pgFunction("cli_conta", counted),
        "create trigger cli_conta after insert on CLI_LOG for each row execute function cli_conta()",
        "create rule cli_regra as on insert to MOTIVO do also insert into CLI_LOG values (new.CODIGOMOTIVO)"},
       {}},
      {"through a routine that another routine calls",
       "CLI_CONTA",
       {"create schema cli",
        "create function cli.registra() returns void language plpgsql as $$ begin " + counted + "; end $$",
        "create function cli.passa() returns void language plpgsql as $$ begin perform cli.registra(); end $$",
        pgFunction("cli_conta", "perform cli.passa()"), pgTrigger()},
       {"create procedure CLI_REGISTRA as begin " + counted + "; end",
        "create procedure CLI_PASSA as begin execute procedure CLI_REGISTRA; end",
        fbTrigger("execute procedure CLI_PASSA")}},
      {"through a routine whose body the server keeps parsed, or a function in an expression",
       "CLI_CONTA",
       {"create function cli_registra() returns integer language sql begin atomic " + counted + "; select 1; end",
        pgFunction("cli_conta", "perform cli_registra()"), pgTrigger()},
       {"create function CLI_REGISTRA returns integer as begin " + counted + "; return 1; end",
        fbTrigger("X = CLI_REGISTRA()", "declare X integer; ")}},
      {"through a procedure called by a statement of its own",
       "CLI_CONTA",
       {"create procedure cli_registra() language plpgsql as $$ begin " + counted + "; end $$",
        pgFunction("cli_conta", "call cli_registra()"), pgTrigger()},
       {}},
      {"by a statement made from the trigger's arguments, or from a variable",
       "CLI_CONTA",
       {pgFunction("cli_conta", "execute 'update ' || tg_argv[0] || ' set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'"),
        Format("create trigger cli_conta %s execute function cli_conta('ESOCIALCFG')", pgUpdate)},
       {fbTrigger("S = 'update ' || 'ESOCIALCFG' || ' set FASEAMENTO = 1'; execute statement S",
                  "declare S varchar(200); ")}},
      {"by a statement made with the server's quoting of a name",
       "CLI_CONTA",
       {pgFunction("cli_conta",
                   "execute format('update %I set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1', 'esocialcfg')"),
        pgTrigger()},
       {}},
      {"by a statement read from a table of the customer's",
       "CLI_CONTA",
       {"create table CLI_SQL (TEXTO varchar(200))", "insert into CLI_SQL values ('" + counted + "')",
        "create function cli_conta() returns trigger language plpgsql as $$ declare s text; begin select TEXTO into s "
        "from CLI_SQL; execute s; return null; end $$",
        pgTrigger()},
       {"create table CLI_SQL (TEXTO varchar(200))", "insert into CLI_SQL values ('" + counted + "')",
        fbTrigger("select TEXTO from CLI_SQL into :S; execute statement S", "declare S varchar(200); ")}},
      {"set off always, whatever the session's part in a replication",
       "CLI_CONTA",
       {pgFunction("cli_conta", counted), pgTrigger(), "alter table ESOCIALEVENTO enable always trigger cli_conta"},
       {}},
      {"deferred to the commit, in quotes and mixed case in a schema of the customer's",
       "Cli_Adiada",
       {"create schema cli", pgFunction("cli.\"Adia\"", counted),
        "create constraint trigger \"Cli_Adiada\" after update on ESOCIALEVENTO deferrable initially deferred for "
        "each row execute function cli.\"Adia\"()"},
       {}},
      {"deferred to the commit, and another of the same name on another table",
       "cli_adiada",
       {pgFunction("cli_adia", counted),
        "create constraint trigger cli_adiada after insert on MOTIVO deferrable initially deferred for each row "
        "execute function cli_adia()",
        "create table CLI_OUTRA (ID integer)",
        "create constraint trigger cli_adiada after insert on CLI_OUTRA deferrable initially deferred for each row "
        "execute function cli_adia()"},
       {}},
      {"in a transaction of its own, in a procedure called through another",
       "CLI_CONTA",
       {},
       {"create procedure CLI_REGISTRA as begin in autonomous transaction do " + counted + "; end",
        "create procedure CLI_PASSA as begin execute procedure CLI_REGISTRA; end",
        fbTrigger("execute procedure CLI_PASSA")}},
      {"in a transaction of its own, in a function in an expression",
       "CLI_CONTA",
       {},
       {"create function CLI_REGISTRA returns integer as begin in autonomous transaction do " + counted +
            "; return 1; end",
        fbTrigger("X = CLI_REGISTRA()", "declare X integer; ")}},
      {"in quotes and mixed case, in a transaction of its own",
       "Cli_Conta",
       {},
       {"create trigger \"Cli_Conta\" for ESOCIALEVENTO after update as begin in autonomous transaction do " + counted +
        "; end"}},
      {"through a link to the database made as it runs, on a connection of its own",
       "CLI_CONTA",
       {"create extension if not exists dblink", "create table CLI_LINK (TEXTO varchar(300))",
        "insert into CLI_LINK values ('{LINK}')",
        "create function cli_conta() returns trigger language plpgsql as $$ declare s text; begin select TEXTO into s "
        "from CLI_LINK; perform dblink_connect('cli', s); perform dblink_exec('cli', '" +
            counted + "'); perform dblink_disconnect('cli'); return null; end $$",
        pgTrigger()},
       {}},
      {"through a link to the database called by a statement built as it runs",
       "CLI_CONTA",
       {"create extension if not exists dblink",
        "create function cli_conta() returns trigger language plpgsql as $$ begin execute format('select "
        "dblink_exec(%L, %L)', '{LINK}', 'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'); return "
        "null; end $$",
        pgTrigger()},
       {}},
      {"through a link to the database in a routine that it calls",
       "CLI_CONTA",
       {"create extension if not exists dblink",
        "create function cli_remoto() returns void language plpgsql as $$ begin perform dblink_exec('{LINK}', '" +
            counted + "'); end $$",
        pgFunction("cli_conta", "perform cli_remoto()"), pgTrigger()},
       {}},
  });
}

// The same trigger reaching ESOCIALCFG through a view, a view's rule or a view's trigger whose names are in quotes
// and mixed case, or that are in a schema of the customer's: the release stops before its first change naming the
// trigger, or goes through with ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials3, ATriggerWritingAnotherApplicationTableThroughAViewNamedInQuotesIsNotLetThrough) {
  const std::string counted = count;
  eachLeavesTheSettingsAsTheyWere({
      {"through a view in quotes and mixed case",
       "CLI_CONTA",
       {"create view \"VCfg\" as select * from ESOCIALCFG",
        pgFunction("cli_conta", "update \"VCfg\" set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1"), pgTrigger()},
       {"create view \"Cli VCfg\" as select * from ESOCIALCFG",
        fbTrigger("update \"Cli VCfg\" set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1")}},
      {"through a view in a schema of the customer's",
       "CLI_CONTA",
       {"create schema cli", "create view cli.vcfg as select * from public.ESOCIALCFG",
        pgFunction("cli_conta", "update cli.vcfg set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1"), pgTrigger()},
       {}},
      {"through a view in a schema of the customer's that the function's search path reaches",
       "CLI_CONTA",
       {"create schema cli", "create view cli.vcfg as select * from public.ESOCIALCFG",
        "create function cli_conta() returns trigger language plpgsql set search_path = cli, public as $$ begin "
        "update vcfg set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return null; end $$",
        pgTrigger()},
       {}},
      {"through a rule of a view in quotes",
       "CLI_CONTA",
       {"create view \"VLog\" as select 1 as EVENTO",
        "create rule regra as on insert to \"VLog\" do instead " + counted,
        pgFunction("cli_conta", "insert into \"VLog\" (EVENTO) values (1)"), pgTrigger()},
       {}},
      {"through a rule of a view in a schema of the customer's",
       "CLI_CONTA",
       {"create schema cli", "create view cli.vlog as select 1 as EVENTO",
        "create rule regra as on insert to cli.vlog do instead " + counted,
        pgFunction("cli_conta", "insert into cli.vlog (EVENTO) values (1)"), pgTrigger()},
       {}},
      {"through the trigger of a view, in quotes and mixed case",
       "CLI_CONTA",
       {"create view \"VLog\" as select 1 as EVENTO",
        "create function \"Grava\"() returns trigger language plpgsql as $$ begin " + counted + "; return new; end $$",
        "create trigger \"Grava\" instead of insert on \"VLog\" for each row execute function \"Grava\"()",
        pgFunction("cli_conta", "insert into \"VLog\" (EVENTO) values (1)"), pgTrigger()},
       {"create procedure CLI_REGISTRA as begin " + counted + "; end",
        "create view \"Cli VLog\" (EVENTO) as select 1 from RDB$DATABASE",
        "create trigger \"Cli Grava\" for \"Cli VLog\" before insert as begin execute procedure CLI_REGISTRA; end",
        fbTrigger("insert into \"Cli VLog\" (EVENTO) values (1)")}},
      {"through the trigger of a view in a schema of the customer's",
       "CLI_CONTA",
       {"create schema cli", "create view cli.vlog as select 1 as EVENTO",
        "create function cli.grava() returns trigger language plpgsql as $$ begin " + counted + "; return new; end $$",
        "create trigger grava instead of insert on cli.vlog for each row execute function cli.grava()",
        pgFunction("cli_conta", "insert into cli.vlog (EVENTO) values (1)"), pgTrigger()},
       {}},
      {"in a transaction of its own, in the trigger of a view in quotes",
       "CLI_CONTA",
       {},
       {"create view \"Cli VLog\" (EVENTO) as select 1 from RDB$DATABASE",
        "create trigger \"Cli Grava\" for \"Cli VLog\" before insert as begin in autonomous transaction do " + counted +
            "; end",
        fbTrigger("insert into \"Cli VLog\" (EVENTO) values (1)")}},
  });
}

// The same trigger reaching ESOCIALCFG through a table, a key or a procedure of the customer's whose names are in
// quotes (and, on PostgreSQL, in a schema of the customer's): a table's trigger or rule that it writes, a table to
// which ESOCIALCFG.FASEAMENTO is tied by a key that cascades the trigger's update, a Firebird procedure that it calls.
// The release stops before its first change naming the trigger, or goes through with ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials3, ATriggerWritingAnotherApplicationTableThroughObjectsNamedInQuotesIsNotLetThrough) {
  const std::string counted = count;
  eachLeavesTheSettingsAsTheyWere({
      {"a procedure in quotes",
       "CLI_CONTA",
       {},
       {"create procedure \"Cli Registra\" as begin " + counted + "; end",
        fbTrigger("execute procedure \"Cli Registra\"")}},
      {"a rule in quotes of a table of the customer's in another schema",
       "CLI_CONTA",
       {"create schema cli", "create table cli.\"Log\" (EVENTO integer)",
        "create rule \"Regra\" as on insert to cli.\"Log\" do also " + counted,
        pgFunction("cli_conta", "insert into cli.\"Log\" (EVENTO) values (1)"), pgTrigger()},
       {}},
      {"a trigger in quotes of a table of the customer's in another schema",
       "CLI_CONTA",
       {"create schema cli", "create table cli.\"Log\" (EVENTO integer)",
        "create function cli.\"Grava\"() returns trigger language plpgsql as $$ begin " + counted +
            "; return null; end $$",
        "create trigger \"Grava\" after insert on cli.\"Log\" for each row execute function cli.\"Grava\"()",
        pgFunction("cli_conta", "insert into cli.\"Log\" (EVENTO) values (1)"), pgTrigger()},
       {"create table \"Cli Log\" (EVENTO integer)",
        "create trigger \"Cli Grava\" for \"Cli Log\" after insert as begin " + counted + "; end",
        fbTrigger("insert into \"Cli Log\" (EVENTO) values (1)")}},
      {"a key to a table in quotes in another schema",
       "CLI_CONTA",
       {"create schema cli", "create table cli.\"Fase\" (\"Id\" integer primary key)",
        "insert into cli.\"Fase\" values (1)",
        "alter table ESOCIALCFG add constraint CLI_FASEAMENTO foreign key (FASEAMENTO) references cli.\"Fase\" "
        "(\"Id\") on update cascade",
        pgFunction("cli_conta", "update cli.\"Fase\" set \"Id\" = \"Id\" + 10"), pgTrigger()},
       {"create table \"Cli Fase\" (\"Id\" integer not null primary key)", "insert into \"Cli Fase\" values (1)",
        "alter table ESOCIALCFG add constraint CLI_FASEAMENTO foreign key (FASEAMENTO) references \"Cli Fase\" "
        "(\"Id\") on update cascade",
        fbTrigger("update \"Cli Fase\" set \"Id\" = \"Id\" + 10")}},
  });
}

// The same trigger changing a table of the customer's to which the customer tied ESOCIALCFG.FASEAMENTO by a foreign
// key: one that sets null at a delete, one that cascades an update, and a delete that cascades through another table
// of the customer's to one whose delete sets ESOCIALCFG's column null. The release stops before its first change
// naming the trigger, or goes through with ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials3, ATriggerChangingAnotherApplicationTableThroughAKeyOfItsIsNotLetThrough) {
  const auto tied = [](const std::string& referred, const std::string& action) {
    return std::vector<std::string>{
        "create table CLI_FASE (ID integer not null primary key)", "insert into CLI_FASE values (1)",
        "alter table ESOCIALCFG add constraint CLI_FASEAMENTO foreign key (FASEAMENTO) references " + referred +
            " (ID) " + action};
  };
  const auto with = [](std::vector<std::string> statements, const std::vector<std::string>& more) {
    statements.insert(statements.end(), more.begin(), more.end());
    return statements;
  };
  const std::vector<std::string> twoTables = {
      "create table CLI_PAI (ID integer not null primary key)", "insert into CLI_PAI values (1)",
      "create table CLI_FASE (ID integer not null primary key, PAI integer references CLI_PAI (ID) on delete cascade)",
      "insert into CLI_FASE values (1, 1)",
      "alter table ESOCIALCFG add constraint CLI_FASEAMENTO foreign key (FASEAMENTO) references CLI_FASE (ID) on "
      "delete set null"};
  eachLeavesTheSettingsAsTheyWere({
      {"set null at a delete", "CLI_CONTA",
       with(tied("CLI_FASE", "on delete set null"), {pgFunction("cli_conta", "delete from CLI_FASE"), pgTrigger()}),
       with(tied("CLI_FASE", "on delete set null"), {fbTrigger("delete from CLI_FASE")})},
      {"an update cascaded", "CLI_CONTA",
       with(tied("CLI_FASE", "on update cascade"),
            {pgFunction("cli_conta", "update CLI_FASE set ID = ID + 10"), pgTrigger()}),
       with(tied("CLI_FASE", "on update cascade"), {fbTrigger("update CLI_FASE set ID = ID + 10")})},
      {"a delete cascaded through another table of the customer's", "CLI_CONTA",
       with(twoTables, {pgFunction("cli_conta", "delete from CLI_PAI"), pgTrigger()}),
       with(twoTables, {fbTrigger("delete from CLI_PAI")})},
  });
}

// On Firebird a trigger may write through a statement sent to a database of its naming, the database itself, in a
// transaction of that link's own, which commits at once, or in one that commits with the trigger's: one after 21.7.1's
// updates of ESOCIALEVENTO that counts them so in ESOCIALCFG, by its own code or in a procedure that it calls, stops
// the release before its first change naming it, with every table as it was.
// Disabled: in a transaction of the link's own the tries let it through, and the release fails midway at its updates
// of ESOCIALEVENTO ("release 21.7.1 failed", "its statement was undone: this step changed nothing"), with
// ESOCIALCFG.FASEAMENTO counted from 1 to 2 by the link's committed transaction, and 21.7.1's earlier steps
// (TRANSDCTFWEB made in FILPROCAMBIENTEDISTINTO and ESOCIALDADOSS1299, OPCAOSISTEMA's date put off) done. With the
// common transaction the release goes through, exit 0 and no notice, FASEAMENTO counted from 1 to 3.
TEST_P(CustomerDatabaseTrials3, ATriggerWritingThroughALinkToTheDatabaseStopsTheReleaseBeforeItsFirstChange) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's links are tried above";
  const std::string sent = std::string("execute statement '") + count + "' on external data source ";
  const std::string login = " as user '{USER}' password '{PASSWORD}' with autonomous transaction";
  eachLeavesTheSettingsAsTheyWere({
      {"by its own code, the database's name read from a table",
       "CLI_CONTA",
       {},
       {"create table CLI_LINK (TEXTO varchar(300))", "insert into CLI_LINK values ('{LINK}')",
        fbTrigger("select TEXTO from CLI_LINK into :S; " + sent + "S" + login, "declare S varchar(300); ")}},
      {"in a procedure that it calls",
       "CLI_CONTA",
       {},
       {"create procedure CLI_REMOTO as begin " + sent + "'{LINK}'" + login + "; end",
        fbTrigger("execute procedure CLI_REMOTO")}},
      {"in a transaction of the link's that commits with the release's",
       "CLI_CONTA",
       {},
       {fbTrigger(sent + "'{LINK}' as user '{USER}' password '{PASSWORD}' with common transaction")}},
  });
}

// On PostgreSQL a trigger after 21.7.1's updates of ESOCIALEVENTO sends a link to the database a statement that it
// builds as it runs, which counts the updates in ESOCIALCFG on the link's connection, committed at once: the release
// stops before its first change naming it, with every table as it was.
// Disabled: the release goes through with exit 0 and no notice, ESOCIALCFG.FASEAMENTO counted from 1 to 3 (the same
// statement written out whole, or the link called by a statement built as the trigger runs, stops it).
TEST_P(CustomerDatabaseTrials3, ATriggerSendingALinkAStatementBuiltAsItRunsStopsTheReleaseBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's links are tried above";
  eachLeavesTheSettingsAsTheyWere({
      {"its statement built as it runs",
       "CLI_CONTA",
       {"create extension if not exists dblink",
        pgFunction("cli_conta",
                   "perform dblink_exec('{LINK}', 'update ' || 'ESOCIALCFG' || ' set FASEAMENTO = "
                   "coalesce(FASEAMENTO, 0) + 1')"),
        pgTrigger()},
       {}},
  });
}

// The same trigger, switched off by the customer (and, on PostgreSQL, one set off only where the session applies a
// replication): the release goes through with ESOCIALCFG as it was, and leaves the triggers as the customer set them.
TEST_P(CustomerDatabaseTrials3, ATriggerSwitchedOffLetsTheReleaseThroughAndStaysOff) {
  at("21.7.0");
  const std::string counted = count;
  make({"create function cli_conta() returns trigger language plpgsql as $$ begin " + counted + "; return null; end $$",
        "create trigger \"Cli_Desligada\" after update on ESOCIALEVENTO for each row execute function cli_conta()",
        "alter table ESOCIALEVENTO disable trigger \"Cli_Desligada\"",
        "create trigger cli_replica after insert on MOTIVO for each row execute function cli_conta()",
        "alter table MOTIVO enable replica trigger cli_replica"},
       {"create trigger \"Cli_Desligada\" for ESOCIALEVENTO inactive after update as begin " + counted + "; end",
        "create trigger CLI_DESLIGADA2 for MOTIVO after insert as begin " + counted + "; end",
        "alter trigger CLI_DESLIGADA2 inactive"});
  const auto settings = rows("select * from ESOCIALCFG");
  const std::string states =
      onFirebird() ? "select trim(RDB$TRIGGER_NAME), RDB$TRIGGER_INACTIVE from RDB$TRIGGERS where RDB$TRIGGER_NAME in "
                     "('Cli_Desligada', 'CLI_DESLIGADA2') order by 1"
                   : "select tgname, tgenabled from pg_trigger where tgname in ('Cli_Desligada', 'cli_replica') order "
                     "by 1";
  const auto set = rows(states);
  ASSERT_EQ(set.size(), 2U);
  const std::string output = succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(release(), "21.7.1");
  EXPECT_EQ(difference(settings, rows("select * from ESOCIALCFG")), "") << ending(output);
  EXPECT_EQ(difference(set, rows(states)), "") << ending(output);
}

// 21.7.1 inserts jobs into JOBCADASTRO, which its tries insert first and undo. A trigger of the customer's before
// each insert there draws the application's sequence of the job schedule and a sequence of the customer's own, which
// numbers the lines of a log of the customer's. Whether the release goes through or stops before its first change (on
// a reason of the customer's of a code that it gives a reason of its own), alone or with another session that came
// during 21.7.0 of the same run, connected or reading in a transaction that it keeps open: every draw that the run
// leaves made is one of an insert that it kept, the customer's numbers follow on without a gap, and a stop says that
// 21.7.0 stays done. Where another session is connected, the run may leave the tries' draws, naming each sequence.
TEST_P(CustomerDatabaseTrials3, TheTriesLeaveNoDrawOfASequenceBehindThem) {
  enum class Other { None, Connected, Reading };
  struct Case {
    const char* name;
    bool codeTaken;  ///< The customer holds reason 32765, which leaves the release's new reasons no room.
    Other other;
  };
  for (const Case& each : {
           Case{"alone, stopped", true, Other::None},
           Case{"with a session connected, stopped", true, Other::Connected},
           Case{"with a session reading in an open transaction, stopped", true, Other::Reading},
           Case{"alone, through", false, Other::None},
           Case{"with a session connected, through", false, Other::Connected},
       }) {
    SCOPED_TRACE(each.name);
    freshOverServerAt("21.6.2");
    make({"create sequence CLI_NUMERO", "create table CLI_LOG (N bigint, JOB integer)",
          "create function cli_sorteio() returns trigger language plpgsql as $$ begin perform "
          "nextval('genjobagenda'); insert into CLI_LOG values (nextval('cli_numero'), new.CODIGOJOB); return new; "
          "end $$",
          "create trigger cli_sorteio before insert on JOBCADASTRO for each row execute function cli_sorteio()"},
         {"create sequence CLI_NUMERO", "create table CLI_LOG (N bigint, JOB integer)",
          "create trigger CLI_SORTEIO for JOBCADASTRO before insert as declare N bigint; begin N = "
          "gen_id(GENJOBAGENDA, 1); insert into CLI_LOG values (gen_id(CLI_NUMERO, 1), new.CODIGOJOB); end"});
    if (each.codeTaken) {
      execute("insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (32765, 1, 'Motivo do cliente')");
    }
    const auto drawn = [&](const std::string& sequence) {
      return std::stoll(onFirebird() ? query(Format("select gen_id(%s, 0) from rdb$database", sequence))
                                     : query(Format("select case when is_called then last_value else last_value - 1 "
                                                    "end from %s",
                                                    sequence)));
    };
    const auto jobs = [&] { return std::stoll(query("select count(*) from JOBCADASTRO")); };
    const long long schedule = drawn("GENJOBAGENDA") - jobs();

    // Late in 21.7.0, once it has made the keys that a transaction of another session's kept open would meet.
    const std::string cue = "21.7.0: Atualizando QUANTBC na tabela TOTALEFDDEBITOESTAB";
    std::unique_ptr<TnSQLConnection> other;
    std::string output;
    const int status = upgradeWatching("--to 21.7.1 --without-tables", [&](std::string_view line, pid_t runner) {
      output += line;
      if (each.other == Other::None || other || !line.starts_with(cue)) return;
      heldStill(runner);
      other = session();
      if (each.other == Other::Reading) {
        other->StartTransaction();
        other->Query("select count(*) from MOTIVO");
      }
      kill(runner, SIGCONT);
    });
    other.reset();
    ASSERT_TRUE(WIFEXITED(status)) << ending(output);
    if (each.other != Other::None) {
      ASSERT_TRUE(output.find(cue) != std::string::npos) << ending(output);
    }
    const int exitCode = WEXITSTATUS(status);
    if (each.codeTaken || exitCode != 0) {
      EXPECT_NE(exitCode, 0) << ending(output);
      EXPECT_EQ(release(), "21.7.0") << ending(output);
      EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
      EXPECT_THAT(output, HasSubstr("at release 21.7.0")) << ending(output);
    } else {
      EXPECT_EQ(release(), "21.7.1");
    }
    // With another session connected, which may have drawn from them too, the tries' draws may be left where they
    // are, if the run says so of each sequence.
    const bool told =
        output.find("which are left where they are now: another session is connected") != std::string::npos;
    EXPECT_TRUE(each.other != Other::None || !told) << ending(output);
    if (told) {
      EXPECT_THAT(UpperCase(output), testing::AllOf(HasSubstr("GENJOBAGENDA ("), HasSubstr("CLI_NUMERO (")))
          << ending(output);
    } else {
      EXPECT_EQ(drawn("GENJOBAGENDA") - jobs(), schedule) << ending(output);
      EXPECT_EQ(std::to_string(drawn("CLI_NUMERO")), query("select count(*) from CLI_LOG")) << ending(output);
    }
    EXPECT_EQ(query("select count(distinct N) from CLI_LOG"), query("select count(*) from CLI_LOG"));
  }
}

// 21.7.1 carries each period of the professional-unit service tax (TABELAUNIPROFISSIONAL, a value for each of three
// bands) into TABELAUNIPROFISSIONALNOVA, one row a band, in a numeric(14,2) that takes no null. The customer widened
// the bands to four places (or, on Firebird, left them as they were and stored more digits than they declare, which
// Firebird lets through). A period whose bands fit, to the last digit of twelve and the second place, is carried as it
// is; one with a band past either, or without a value, stops the release before its first change naming the period,
// with every row of the application's tables as it was, and another period that fits is not carried either.
TEST_P(CustomerDatabaseTrials3, BandsJustInsideTheNewColumnAreCarriedAsTheyAreAndThoseJustPastStopTheRelease) {
  at("21.7.0");
  const auto insert = [&](const std::string& period, const std::string& values) {
    execute(Format("insert into TABELAUNIPROFISSIONAL (PERIODO, FAIXA1, FAIXA2, FAIXA3) values (date '%s', %s)", period,
                   values));
  };
  const auto carried = [&](const std::string& period) {
    return rows(
        Format("select VALORPORPROFISSIONAL from TABELAUNIPROFISSIONALNOVA where DATAVIGENCIA = date '%s' "
               "order by QUANTINICIALPROFISSIONAIS",
               period));
  };
  if (onFirebird()) {
    SCOPED_TRACE("the bands as they were, holding thirteen digits");
    onACopy([&] {
      insert("2020-01-01", "1000000000000.00, 20, 30");
      const auto before = applicationsContents();
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
      EXPECT_NE(exitCode, 0) << ending(output);
      EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
      EXPECT_THAT(output, HasSubstr("2020-01-01 (FAIXA1")) << ending(output);
      EXPECT_EQ(difference(before, applicationsContents()), "");
    });
  }
  for (const char* band : {"FAIXA1", "FAIXA2", "FAIXA3"}) {
    execute(Format(onFirebird() ? "alter table TABELAUNIPROFISSIONAL alter %s type numeric(18,4)"
                                : "alter table TABELAUNIPROFISSIONAL alter column %s type numeric(18,4)",
                   band));
  }
  struct Case {
    const char* bands;
    const char* told;  ///< The band that the stop names, with its value; none where the release goes through.
  };
  for (const Case& each : {
           Case{"999999999999.99, -999999999999.99, 0.0100", nullptr},
           Case{"1000000000000, 20, 30", "FAIXA1 1000000000000"},
           Case{"10, -1000000000000.00, 30", "FAIXA2 -1000000000000"},
           Case{"10, 20, 999999999999.995", "FAIXA3 999999999999.995"},
           Case{"10, 20, 0.0050", "FAIXA3 0.005"},
           Case{"null, null, null", "FAIXA1"},
       }) {
    SCOPED_TRACE(each.bands);
    onACopy([&] {
      insert("2020-01-01", each.bands);
      insert("2020-02-01", "1, 2, 3");
      const auto before = applicationsContents();
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
      if (each.told == nullptr) {
        EXPECT_EQ(exitCode, 0) << ending(output);
        EXPECT_EQ(carried("2020-01-01"), (std::vector<std::string>{"999999999999.99", "-999999999999.99", "0.01"}));
        EXPECT_EQ(carried("2020-02-01"), (std::vector<std::string>{"1", "2", "3"}));
        return;
      }
      EXPECT_NE(exitCode, 0) << ending(output);
      EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
      EXPECT_THAT(output, HasSubstr(Format("2020-01-01 (%s", each.told))) << ending(output);
      EXPECT_THAT(output, testing::Not(HasSubstr("2020-02-01"))) << ending(output);
      EXPECT_EQ(difference(before, applicationsContents()), "");
    });
  }
}

// Another session of the application's comes late in 21.7.0, in a run from 21.6.2 to 21.7.1, and writes a bank to
// BANCO, which 21.7.1 does not change, or a note to a table of the customer's: it commits at once, or keeps its
// transaction open until the run has ended and commits then. 21.7.1 goes through, or stops before its first change with
// 21.7.0 done, naming the session where it stays in the way; never midway. The session's row is there after.
TEST_P(CustomerDatabaseTrials3, ASessionWritingOtherTablesDuringARunStopsTheNextReleaseBeforeItsFirstChangeIfAtAll) {
  struct Case {
    const char* name;
    const char* write;
    const char* kept;  ///< Finds the session's row.
    bool staysOpen;
  };
  const char* bank =
      "insert into BANCO (CODIGOBANCO, NOMEBANCO, CODIGOSTR, VALORTRANSFELETRONICA) values (901, 'Banco da sessão', "
      "991, 0)";
  const char* note = "insert into CLI_NOTA (TEXTO) values ('nota da sessão')";
  for (const Case& each : {
           Case{"another application table, committed", bank, "select count(*) from BANCO where CODIGOBANCO = 901",
                false},
           Case{"another application table, left open", bank, "select count(*) from BANCO where CODIGOBANCO = 901",
                true},
           Case{"a table of the customer's, left open", note, "select count(*) from CLI_NOTA", true},
       }) {
    SCOPED_TRACE(each.name);
    freshOverServerAt("21.6.2");
    execute("create table CLI_NOTA (TEXTO varchar(40))");
    const std::string cue = "21.7.0: Atualizando QUANTBC na tabela TOTALEFDDEBITOESTAB";
    std::unique_ptr<TnSQLConnection> other;
    std::string output;
    const int status = upgradeWatching("--to 21.7.1 --without-tables", [&](std::string_view line, pid_t runner) {
      output += line;
      if (other || !line.starts_with(cue)) return;
      heldStill(runner);
      other = session();
      other->StartTransaction();
      other->ExecuteDirect(each.write);
      if (!each.staysOpen) other->Commit();
      kill(runner, SIGCONT);
    });
    ASSERT_TRUE(other) << ending(output);
    if (each.staysOpen) other->Commit();
    other.reset();
    ASSERT_TRUE(WIFEXITED(status)) << ending(output);
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(release(), "21.7.1");
    } else {
      EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
      EXPECT_EQ(release(), "21.7.0") << ending(output);
      EXPECT_THAT(output, HasSubstr("process ")) << ending(output);
    }
    EXPECT_EQ(query(each.kept), "1") << ending(output);
  }
}

// Releases that give their new rows the codes after the highest of a column check before their first change that
// those codes fit it: 21.7.1's reasons in MOTIVO's smallint, 22.2.0's positions in CARGO's integer, 22.7.0's and
// 22.10.0's causes of dismissal in CAUSADEMISSAO's smallint, 23.1.0's values of ISS fields in CAMPOVALORESISS's
// integer. Each goes through where the customer's code leaves it just the room that it needs, and stops before its
// first change where it leaves one less.
TEST_P(CustomerDatabaseTrials3, NewCodesThatJustFitGoThroughAndOneMoreStopsBeforeTheFirstChange) {
  codesJustFitOrStop({
      {"21.7.0", "21.7.1", "MOTIVO", "CODIGOMOTIVO", 32767,
       "insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (%d, 1, 'Motivo do cliente')"},
      {"22.1.1", "22.2.0", "CARGO", "CODIGOCARGO", 2147483647,
       "insert into CARGO (CODIGOCARGO, DESCRCARGO) values (%d, 'Cargo do cliente')"},
      {"22.6.1", "22.7.0", "CAUSADEMISSAO", "CODIGOCAUSA", 32767,
       "insert into CAUSADEMISSAO (CODIGOCAUSA, DESCRCAUSA) values (%d, 'Causa do cliente')"},
      {"22.9.1", "22.10.0", "CAUSADEMISSAO", "CODIGOCAUSA", 32767,
       "insert into CAUSADEMISSAO (CODIGOCAUSA, DESCRCAUSA) values (%d, 'Causa do cliente')"},
      {"22.12.1", "23.1.0", "CAMPOVALORESISS", "CODIGOVALOR", 2147483647,
       "insert into CAMPOVALORESISS (CODIGOVALOR, TIPOVALOR, DESCRISAO, VALOR) values (%d, 'T', 'Valor do cliente', "
       "'X')"},
  });
}

// 21.9.1 gives the ISS fields of version 86 37 new values in CAMPOVALORESISS, with the codes after the highest of
// CODIGOVALOR (an integer), then those of version 87 2 more after them: 39 in all. Over a customer's value of
// 2147483608 it goes through; over one of 2147483609 it stops before its first change.
TEST_P(CustomerDatabaseTrials3, NewCodesOfTwoStepsThatDoNotFitTogetherStopTheReleaseBeforeItsFirstChange) {
  codesJustFitOrStop({
      {"21.9.0", "21.9.1", "CAMPOVALORESISS", "CODIGOVALOR", 2147483647,
       "insert into CAMPOVALORESISS (CODIGOVALOR, TIPOVALOR, DESCRISAO, VALOR) values (%d, 'T', 'Valor do cliente', "
       "'X')"},
  });
}

// 22.6.1, 22.8.0 and 22.8.2 add taxes to IMPOSTO in the currency that MOEDA names the real, and stop before their
// first change where none is named so. The customer wrote the real's name in small letters with blanks around, or as
// "Reais", or gave it another code and the code 1 to the dollar: the release goes through with each new tax in that
// currency. A name that is not one of the real's stops it before its first change, with every row of the
// application's tables as it was.
TEST_P(CustomerDatabaseTrials3, TheRealIsFoundAsTheCustomerNamedItOrTheReleaseStopsBeforeItsFirstChange) {
  struct Case {
    const char* name;
    std::vector<std::string> currencies;
    const char* taken;  ///< The code of the currency that the new taxes take; none where the release stops.
  };
  const std::vector<Case> cases{
      {"in small letters, blanks around", {"update MOEDA set NOMEMOEDA = '  real ' where CODIGOMOEDA = 1"}, "1"},
      {"as Reais", {"update MOEDA set NOMEMOEDA = 'Reais' where CODIGOMOEDA = 1"}, "1"},
      {"of another code",
       {"insert into MOEDA (CODIGOMOEDA, NOMEMOEDA) select 7, NOMEMOEDA from MOEDA where CODIGOMOEDA = 1",
        "update MOEDA set NOMEMOEDA = 'Dólar' where CODIGOMOEDA = 1"},
       "7"},
      {"not a name of the real", {"update MOEDA set NOMEMOEDA = 'Real do Brasil' where CODIGOMOEDA = 1"}, nullptr},
  };
  succeeds("init", "--sample");
  for (const std::pair<const char*, const char*>& step :
       {std::pair{"22.6.0", "22.6.1"}, std::pair{"22.7.1", "22.8.0"}, std::pair{"22.8.1", "22.8.2"}}) {
    const std::string target = step.second;
    succeeds("upgrade", Format("--to %s --without-tables", step.first));
    const std::string taxes = "select CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOMOEDA from IMPOSTO";
    for (const Case& each : cases) {
      SCOPED_TRACE(target + ", the real " + each.name);
      onACopy([&] {
        for (const std::string& sql : each.currencies) execute(sql);
        const auto kept = rows(taxes);
        const auto before = applicationsContents();
        const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", target)));
        if (each.taken == nullptr) {
          EXPECT_NE(exitCode, 0) << ending(output);
          EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
          EXPECT_THAT(output, HasSubstr("não tem a moeda REAL")) << ending(output);
          EXPECT_EQ(difference(before, applicationsContents()), "");
          return;
        }
        ASSERT_EQ(exitCode, 0) << ending(output);
        int added = 0;
        for (const std::string& tax : rows(taxes)) {
          if (std::ranges::find(kept, tax) != kept.end()) continue;
          ++added;
          EXPECT_TRUE(tax.ends_with(std::string("|") + each.taken) ||
                      tax.ends_with(std::string("|") + each.taken + "|"))
              << tax;
        }
        EXPECT_GT(added, 0) << ending(output);
      });
    }
  }
}

// 21.11.0 moves each EFD-Reinf process (R-1070) out of ESOCIALDADOS into ESOCIALDADOSR1070, whose NUMEROPROC takes 21
// characters. A number of 21 characters, also one whose last is not ASCII, is carried as it is; one of 22 stops the
// release before its first change naming the transaction and the field, with every row of the application's tables as
// it was.
TEST_P(CustomerDatabaseTrials3, AProcessNumberJustInsideItsNewColumnIsCarriedAndOneCharacterMoreStopsTheRelease) {
  at("21.10.1");
  struct Case {
    const char* number;
    bool carried;
  };
  for (const Case& each : {Case{"500123456202040472001", true}, Case{"50012345620204047200º", true},
                           Case{"5001234562020404720012", false}}) {
    const std::string number = each.number;
    SCOPED_TRACE(number);
    onACopy([&] {
      execute(
          Format("update ESOCIALDADOS set VALOR = '%s' where CODIGOESOCIALTRANSACAO = 1070 and CAMPO = "
                 "'NUMEROPROC'",
                 number));
      const auto before = applicationsContents();
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.11.0 --without-tables"));
      if (each.carried) {
        ASSERT_EQ(exitCode, 0) << ending(output);
        EXPECT_EQ(query("select NUMEROPROC from ESOCIALDADOSR1070 where CODIGOESOCIALTRANSACAO = 1070"), number);
        return;
      }
      EXPECT_NE(exitCode, 0) << ending(output);
      EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
      EXPECT_THAT(output, testing::AllOf(HasSubstr("1070"), HasSubstr("NUMEROPROC"))) << ending(output);
      EXPECT_EQ(difference(before, applicationsContents()), "");
    });
  }
}

}  // namespace
}  // namespace tests
