// What another session changes in the schema while an upgrade of several releases runs: each release's checks read
// the catalogue as it is when that release begins, not as a release before it found it.

#include <sys/wait.h>

#include <csignal>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class CatalogueDuringARun : public CustomerObjectsFixture {
 protected:
  /// A run from `from` to `to`. When `during` prints its first line, another session makes a trigger before each insert
  /// on `table` that writes `column` in capitals; `to` inserts rows there. The run must stop at the release before `to`
  /// naming the trigger, with none of the rows that `inserted` counts written; once the trigger is dropped as the stop
  /// says, the next run writes them with the release's own texts.
  /// With `openedDuring`, the other session opens as that release prints its first line, and stays open to the run's
  /// end: a release begins while it is there.
  void aTriggerMadeMidwayIsNamed(const std::string& from, const std::string& during, const std::string& before,
                                 const std::string& to, const std::string& table, const std::string& column,
                                 const std::string& inserted, const std::string& openedDuring = {}) {
    // Made after the release before `to` was recorded, the trigger may come after `to` read the catalogue: the trial
    // is made again on a database of its own.
    untilTheSessionComesInTime([&](bool& late) {
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
      served.reset();
      at(from);
      overServer();
      std::unique_ptr<TnSQLConnection> open;
      const auto execute = [&](const std::string& sql) {
        if (open) return open->ExecuteDirect(sql);
        Runner::execute(sql);
      };
      bool made = false;
      std::string output;
      const int status = upgradeWatching("--to " + to + " --without-tables", [&](std::string_view line, pid_t runner) {
        output += line;
        if (!openedDuring.empty() && !open && line.starts_with(openedDuring + ": ")) open = session();
        if (made || !line.starts_with(during + ": ")) return;
        heldStill(runner);
        if (onFirebird()) {
          execute(Format("create trigger CLI_MAIUSCULO for %s before insert as begin new.%s = upper(new.%s); end",
                         table, column, column));
        } else {
          execute(
              Format("create function CLI_MAIUSCULO_F() returns trigger language plpgsql as $$ begin new.%s := "
                     "upper(new.%s); return new; end $$",
                     column, column));
          execute(
              Format("create trigger CLI_MAIUSCULO before insert on %s for each row execute function "
                     "CLI_MAIUSCULO_F()",
                     table));
        }
        made = true;
        late = recorded(before);
        kill(runner, SIGCONT);
      });
      ASSERT_TRUE(made) << ending(output);
      ASSERT_TRUE(WIFEXITED(status));
      late = late && UpperCase(output).find("THE TRIGGER CLI_MAIUSCULO,") == std::string::npos;
      if (late) return;
      EXPECT_GT(WEXITSTATUS(status), 0) << ending(output);
      EXPECT_EQ(release(), before) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_MAIUSCULO,")) << ending(output);
      EXPECT_EQ(query(inserted), "0");

      if (open) open->Close();
      runCommandsOf(output);
      succeeds("upgrade", "--to " + to + " --without-tables");
      EXPECT_NE(query(inserted), "0");
      EXPECT_EQ(query(Format("%s and %s = upper(%s)", inserted, column, column)), "0");
    });
  }
};
ON_BOTH_SERVERS(CatalogueDuringARun);

// 21.9.1 inserts the leave reasons 39 and 40, known before its first change: the trigger, made while 21.9.0 runs, is
// named by 21.9.1's checks.
TEST_P(CatalogueDuringARun, ATriggerMadeBetweenTwoReleasesIsNamedByTheChecksOfTheLaterOne) {
  aTriggerMadeMidwayIsNamed("21.8.3", "21.9.0", "21.9.0", "21.9.1", "ESOCIALMOTIVOAFASTAMENTO",
                            "DESCRICAOMOTIVOAFASTAMENTO",
                            "select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 40)");
}

// 22.6.1 inserts taxes into IMPOSTO at a step, and reads its triggers then; 22.8.0 inserts Acre's taxes there at a
// step of its own. The trigger, made while 22.7.1 runs, is named at 22.8.0's step, not passed over as 22.6.1 found
// the table.
TEST_P(CatalogueDuringARun, ATriggerMadeAfterAnEarlierReleaseReadTheTableIsNamedAtTheLaterOnesStep) {
  aTriggerMadeMidwayIsNamed("22.6.0", "22.7.1", "22.7.1", "22.8.0", "IMPOSTO", "DESCRIMPOSTO",
                            "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.24'");
}

// As above, by a session that the customer opened while 22.7.0 ran: it is there as 22.7.1 and 22.8.0 begin, and
// connects before neither.
TEST_P(CatalogueDuringARun, ATriggerMadeThroughASessionOpenSinceAnEarlierReleaseIsNamedAtTheLaterOnesStep) {
  aTriggerMadeMidwayIsNamed("22.6.0", "22.7.1", "22.7.1", "22.8.0", "IMPOSTO", "DESCRIMPOSTO",
                            "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.24'", "22.7.0");
}

// The customer's event trigger makes a trigger on IMPOSTO as the upgrade itself makes or changes a table in 22.7.1:
// the upgrade's own statement names only its table, so what 22.6.1 read of IMPOSTO no longer holds as 22.8.0 begins.
TEST_P(CatalogueDuringARun, ATriggerThatTheCustomersEventTriggerMakesIsNamedAtTheLaterOnesStep) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's triggers on changes of the schema make no objects";
  at("22.6.0");
  execute(
      "create function CLI_MAIUSCULO_F() returns trigger language plpgsql as $$ begin new.DESCRIMPOSTO := "
      "upper(new.DESCRIMPOSTO); return new; end $$");
  execute(
      "create function CLI_AO_CRIAR() returns event_trigger language plpgsql as $$ begin if exists (select 1 from "
      "DBMIG_VERSAO where VERSAO = '22.7.0') then create or replace trigger CLI_MAIUSCULO before insert on IMPOSTO "
      "for each row execute function CLI_MAIUSCULO_F(); end if; end $$");
  execute(
      "create event trigger CLI_AO_CRIAR on ddl_command_end when tag in ('CREATE TABLE', 'ALTER TABLE') execute "
      "function CLI_AO_CRIAR()");
  const auto [status, output] = runShell(commandLine("upgrade", "--to 22.8.0 --without-tables"));
  EXPECT_GT(status, 0) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_MAIUSCULO,")) << ending(output);
  const std::string inserted = "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.24'";
  EXPECT_EQ(query(inserted), "0");

  execute("drop event trigger CLI_AO_CRIAR");
  runCommandsOf(output);
  succeeds("upgrade", "--to 22.8.0 --without-tables");
  EXPECT_NE(query(inserted), "0");
  EXPECT_EQ(query(inserted + " and DESCRIMPOSTO = upper(DESCRIMPOSTO)"), "0");
}

}  // namespace
}  // namespace tests
