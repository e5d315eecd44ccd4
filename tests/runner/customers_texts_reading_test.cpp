// On PostgreSQL, a customer's code whose plain texts take backslash escapes where it runs: by its routine's own
// setting, or by the setting that the customer's sessions are given, wherever it is given. The upgrade's sessions read
// texts as standard; what 21.7.1 decides about the trigger that its updates of ESOCIALEVENTO set off is what the code
// does where it runs.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class CustomersTextsReading : public CustomersTriggersFixture {
 protected:
  /// 21.7.1 from 21.7.0, its rows compared without the customer's own tables.
  ObjectsRun run() const {
    return {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }};
  }

  /// The trigger function cli_conta of `body`, run with escapes in its plain texts by its own setting, and its trigger
  /// after each update of ESOCIALEVENTO; CLI_LOG beside it.
  static std::vector<std::string> escapingOnEachUpdate(const std::string& body) {
    return {"create table CLI_LOG (LINHA varchar(60))",
            Format("create function cli_conta() returns trigger language plpgsql set standard_conforming_strings = off "
                   "as $$ begin %s; return null; end $$",
                   body),
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"};
  }

  /// Gives the server's configuration file `file` standard_conforming_strings = off where `off`, and takes it out
  /// otherwise.
  static void configured(const std::string& file, bool off) {
    std::vector<std::string> lines;
    {
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("standard_conforming_strings")) lines.push_back(line);
      }
    }
    if (off) lines.emplace_back("standard_conforming_strings = off");
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& line : lines) out << line << "\n";
    ASSERT_TRUE(out.good()) << file;
  }
};

INSTANTIATE_TEST_SUITE_P(, CustomersTextsReading, testing::Values(TTipoCon::PostgreSQL), tests::serverName);

// A trigger function whose own setting reads its plain texts with escapes, where an escaped quote ends a text
// elsewhere than a standard reading ends it: a count in ESOCIALCFG that stands outside the texts as the function runs
// stops the release before its first change naming the trigger; one within a text kept in the customer's log lets it
// through with the rows of a run without the trigger.
// (Read as standard, the first went through, exit 0, with FASEAMENTO counted at each update, untold: the count stood
// within a text there; the second stopped for nothing, naming the count in the text as an update of ESOCIALCFG.)
TEST_P(CustomersTextsReading, ARoutinesOwnSettingIsTheReadingOfItsCode) {
  at("21.7.0");
  eachAsWithoutOrStopped(
      run(),
      {
          {"a count outside its texts", false, "cli_conta",
           escapingOnEachUpdate("perform 'a\\'; perform '; update ESOCIALCFG set FASEAMENTO = "
                                "coalesce(FASEAMENTO, 0) + 1; perform ''")},
          {"a count within a text", true, "cli_conta",
           escapingOnEachUpdate("insert into CLI_LOG values ('a\\'; update ESOCIALCFG set FASEAMENTO = 1; --')")},
      });
}

// A trigger function whose own setting reads its plain texts with escapes runs a text as a statement, which the server
// reads with escapes too: a count in ESOCIALCFG that stands outside the texts of that statement as it runs stops the
// release before its first change naming the trigger; one within a text kept in the customer's log lets it through.
// (Its texts read as standard once taken out of the routine's, the first went through, exit 0, with FASEAMENTO
// counted at each update, untold.)
TEST_P(CustomersTextsReading, ATextThatARoutineRunWithEscapesRunsIsReadAsItRuns) {
  at("21.7.0");
  eachAsWithoutOrStopped(
      run(), {
                 {"a count outside the texts of the statement run", false, "cli_conta",
                  escapingOnEachUpdate("execute 'select ''a\\\\''; select ''; update ESOCIALCFG set FASEAMENTO = "
                                       "coalesce(FASEAMENTO, 0) + 1; select '''''")},
                 {"a count within a text of the statement run", true, "cli_conta",
                  escapingOnEachUpdate("execute 'insert into CLI_LOG values (''a\\\\''; update ESOCIALCFG set "
                                       "FASEAMENTO = 1; --'')'")},
             });
}

// A trigger function of no setting of its own whose texts are written for backslash escapes, where the customer's
// sessions read texts so by a setting given in each of the ways that the server takes: in its configuration file,
// by `alter system`, for every role, for the role that upgrades, and for the database. The release stops before its
// first change naming the routine, where the setting is given, and the statement that gives the routine that reading
// of its own; mended so, it goes through with the rows of a run without the trigger, and the log holds the text as the
// customer's sessions read it.
// (Given in the configuration or by `alter system`, 21.7.1 stopped saying that the trigger "would refuse a row that
// this release writes" (a syntax error in the upgrade's reading), and asked that it be dropped; for every role, the
// stop named "the database " with no name.)
TEST_P(CustomersTextsReading, TheSettingOfTheCustomersSessionsIsReadWhereverItIsGiven) {
  at("21.7.0");
  const ObjectsRun given = run();
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.1 --without-tables");
    calm = given.rows();
  });
  const std::string file = query("show config_file");
  const std::string user = database->params().user;
  struct Way {
    const char* name;
    std::function<void()> give;
    std::function<void()> undo;
    /// Where the stop says that it is given; the database's own name follows "for the database ".
    std::string said;
  };
  const std::vector<Way> ways{
      {"in the configuration file", [&] { configured(file, true); }, [&] { configured(file, false); },
       "in the server's configuration " + file},
      {"by alter system", [&] { asSuperuser("alter system set standard_conforming_strings = off"); },
       [&] { asSuperuser("alter system reset standard_conforming_strings"); },
       "in the server's configuration " +
           (std::filesystem::path(file).parent_path() / "postgresql.auto.conf").string()},
      {"for every role", [&] { asSuperuser("alter role all set standard_conforming_strings = off"); },
       [&] { asSuperuser("alter role all reset standard_conforming_strings"); }, "for every role"},
      {"for the role", [&] { asSuperuser(Format("alter role %s set standard_conforming_strings = off", user)); },
       [&] { asSuperuser(Format("alter role %s reset standard_conforming_strings", user)); }, "for the role " + user},
      {"for the database",
       [&] {
         asSuperuser(Format("alter database \"%s\" set standard_conforming_strings = off", database->params().database),
                     "postgres");
       },
       [] {}, "for the database "},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    onACopy([&] {
      execute("create table CLI_LOG (LINHA varchar(60))");
      execute(
          "do $d$ begin set local standard_conforming_strings = off; execute $f$create function cli_conta() returns "
          "trigger language plpgsql as $$ begin insert into CLI_LOG values ('evento \\'alterado\\''); return null; "
          "end $$$f$; end $d$");
      execute("create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()");
      way.give();
      asSuperuser("select pg_reload_conf()");
      // Given back whatever the trial comes to: the server's and the roles' settings outlive the copy.
      struct Undone {
        std::function<void()> undo;
        ~Undone() { undo(); }
      } const undone{[&] {
        way.undo();
        asSuperuser("select pg_reload_conf()");
      }};
      const std::string said = stopsBeforeItsFirstChange(
          "21.7.1", {"cli_conta()",
                     "standard_conforming_strings = off, set " + way.said +
                         (way.said.ends_with("database ") ? database->params().database : std::string()),
                     "alter function cli_conta() set standard_conforming_strings = off"});
      EXPECT_THAT(said, testing::Not(testing::HasSubstr("would refuse"))) << ending(said);
      execute("alter function cli_conta() set standard_conforming_strings = off");
      const std::string output = succeeds("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_EQ(release(), "21.7.1") << ending(output);
      EXPECT_EQ(difference(calm, given.rows()), "");
      EXPECT_EQ(query("select min(LINHA) || '/' || max(LINHA) from CLI_LOG"), "evento 'alterado'/evento 'alterado'");
    });
  }
}

// The customer's sessions read plain texts with escapes by the server's configuration file, which the role that
// upgrades, not a superuser, may not read. Where a routine of the customer's holds a text written with a backslash,
// the release goes through and a notice names the setting that the role could not read, the routine and the statement
// that gives it that reading; where none does, it tells nothing of it.
// (It once went through untold: out of the role's sight, the file's setting was taken for the standard reading.)
TEST_P(CustomersTextsReading, ASettingInTheServersFilesThatTheRoleMayNotReadIsToldWhereARoutineWouldReadOtherwise) {
  const std::string file = query("show config_file");
  upgradeAsOwner();
  succeeds("init", "--sample");
  configured(file, true);
  asSuperuser("select pg_reload_conf()");
  // Given back whatever the trial comes to: the server's setting outlives the database.
  struct Undone {
    std::function<void()> undo;
    ~Undone() { undo(); }
  } const undone{[&] {
    configured(file, false);
    asSuperuser("select pg_reload_conf()");
  }};
  const std::string calm = succeeds("upgrade", "--to 21.3.0 --without-tables");
  EXPECT_THAT(calm, testing::Not(testing::HasSubstr("standard_conforming_strings"))) << ending(calm);
  execute("create function cli_caminho() returns text language plpgsql as $$ begin return 'C:\\temp'; end $$");
  const std::string told = succeeds("upgrade", "--to 21.3.1 --without-tables");
  EXPECT_EQ(release(), "21.3.1") << ending(told);
  EXPECT_THAT(told,
              testing::AllOf(testing::HasSubstr("não pode ler os arquivos de configuração do servidor"),
                             testing::HasSubstr("standard_conforming_strings = off"),
                             testing::HasSubstr("cli_caminho() ('C:\\temp')"),
                             testing::HasSubstr("alter function cli_caminho() set standard_conforming_strings = off")))
      << ending(told);
}

}  // namespace
}  // namespace tests
