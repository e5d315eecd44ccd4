// A customer's database met by a reader who did not build what it meets: blocks of code that a trigger runs, spelt
// otherwise; routines that the server calls for the release's own rows through what the written table holds; triggers
// and rules on the upgrade's own tables that refuse, keep out or change its records at any of its writes there. Each
// ends with every row of the application's tables as a run that met none of it leaves them, or as they were before a
// stop that names the customer's object and says what to do.

#include <string>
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
    const std::string options = "--to " + to + " --without-tables";
    const std::vector<std::string> counts = rows("select FASEAMENTO from ESOCIALCFG");
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", options);
      calm = applicationsRows();
    });
    for (const Trial& each : trials) {
      const auto& statements = onFirebird() ? each.firebird : each.postgresql;
      if (statements.empty()) continue;
      SCOPED_TRACE(each.name);
      onACopy([&] {
        for (const std::string& sql : statements) execute(linked(sql));
        if (rows("select FASEAMENTO from ESOCIALCFG") != counts)
          execute("update ESOCIALCFG set FASEAMENTO = " + (counts.front() == "NULL" ? "null" : counts.front()));
        const auto before = applicationsRows();
        const auto [exitCode, output] = runShell(commandLine("upgrade", options));
        RecordProperty(each.name, ending(output));
        if (each.goesThrough) {
          EXPECT_EQ(exitCode, 0) << ending(output);
        }
        if (exitCode == 0) {
          EXPECT_EQ(release(), to) << ending(output);
          EXPECT_EQ(difference(calm, applicationsRows()), "") << ending(output);
          return;
        }
        EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
        EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(each.named))) << ending(output);
        EXPECT_EQ(release(), from) << ending(output);
        EXPECT_EQ(difference(before, applicationsRows()), "");
      });
    }
  }

  static constexpr const char* count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";

  /// The PostgreSQL trigger function cli_conta of `body`, with a variable s of text in sight, and its trigger after
  /// each update of ESOCIALEVENTO, which 21.7.1 updates.
  static std::vector<std::string> pgCounting(const std::string& body) {
    return {Format("create function cli_conta() returns trigger language plpgsql as $$ declare s text; begin %s; "
                   "return null; end $$",
                   body),
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"};
  }
  /// The Firebird trigger CLI_CONTA after each update of ESOCIALEVENTO, of `body`, with a variable S of 300 characters
  /// and T of 'esocialcfg' in sight.
  static std::string fbCounting(const std::string& body) {
    return Format(
        "create trigger CLI_CONTA for ESOCIALEVENTO after update as declare S varchar(300); declare T varchar(31) = "
        "'esocialcfg'; begin %s; end",
        body);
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
// check added to the column's domain later, the default of a column of the customer's, a check through a routine that
// calls one of the customer's schema, or an index over a routine that writes through a link to the database itself; on
// Firebird a check through a function of a package, a domain's check, an index over a function, or a check through a
// function that calls a procedure. The release stops before its first change naming the routine, with every row as it
// was.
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

// On PostgreSQL an operator of the customer's in the `when` of a trigger on MOTIVO, which 21.7.1 inserts into: the
// operator's routine counts in ESOCIALCFG as the server works the condition out for each row. The release stops
// before its first change naming the routine, with every row as it was.
// (It once went through untold, ESOCIALCFG's FASEAMENTO counted up: only the trigger's code was read for the
// customer's operators, not its condition.)
TEST_P(CustomerDatabaseTrials10, AnOperatorInATriggersWhenIsNotLetThrough) {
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
  });
}

}  // namespace
}  // namespace tests
