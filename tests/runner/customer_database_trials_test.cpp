// A customer's database tried as the customer would meet each release: objects of the customer's own over the tables
// that a release writes, written as a customer writes them, and rows that break what a release takes for granted. Each
// stops the release with the customer's rows as they were, or lets it through with those rows as they were.

#include <array>
#include <atomic>
#include <csignal>
#include <functional>
#include <thread>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials : public CustomersTriggersFixture {
 protected:
  /// Runs `attempt` on a fresh copy of the database until it says that its kill landed at the moment it aims at, five
  /// times at most: on a loaded machine a kill may come too late. Fails where it never landed.
  void untilTheKillLands(const std::function<bool()>& attempt) {
    for (int tried = 0; tried < 5; ++tried) {
      bool landed = false;
      onACopy([&] { landed = attempt(); });
      if (landed) return;
    }
    ADD_FAILURE() << "the kill never landed at its moment";
  }

  /// Upgrades to `target`: the run either goes through with every row that `watched` reads as it was, or stops naming
  /// `trigger` with those rows as they were, and with the whole database as it was where it stops before its first
  /// change.
  void throughWithTheRowsOrStopped(const std::string& target, const std::string& watched,
                                   const std::string& trigger) const {
    const auto before = contents();
    const auto kept = rows(watched);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + target + " --without-tables"));
    EXPECT_EQ(difference(kept, rows(watched)), "") << ending(output);
    if (exitCode == 0) return;
    EXPECT_THAT(UpperCase(output), HasSubstr(trigger)) << ending(output);
    if (output.find("stopped before its first change, and changed nothing") != std::string::npos) {
      EXPECT_EQ(difference(before, contents()), "");
    }
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials);

// 21.7.1 gives three eSocial events their official natures by updates of ESOCIALEVENTO, and inserts reasons into
// MOTIVO. A trigger of the customer's after each update or insert there that counts the changes in ESOCIALCFG not by
// its own code but through a routine that it calls or reads as a table (of a package too), a trigger or a rule of a
// table of the customer's that it writes, a view of the customer's over it (or over such a view), the trigger or rule
// of a view that it writes, a foreign key of that table to a table of the customer's that it deletes from, or by a
// statement that it runs as a text, or once for each statement, writes that table all the same: the release stops
// naming the trigger, or goes through, with ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials, ATriggerThatWritesAnotherApplicationTableThroughWhatItCallsIsNotLetThrough) {
  at("21.7.0");
  const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  const std::string routine =
      "create function cli_registra() returns void language plpgsql as $$ begin " + count + "; end $$";
  const std::string procedure = "create procedure CLI_REGISTRA as begin " + count + "; end";
  const auto pgTrigger = [](const std::string& at, const std::string& each = "row") {
    return Format("create trigger cli_conta after %s for each %s execute function cli_conta()", at, each);
  };
  const auto pgFunction = [](const std::string& body) {
    return "create function cli_conta() returns trigger language plpgsql as $$ begin " + body + "; return null; end $$";
  };
  struct Case {
    const char* name;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };
  for (const Case& each : {
           Case{"an update, through a routine",
                {routine, pgFunction("perform cli_registra()"), pgTrigger("update on ESOCIALEVENTO")},
                {procedure,
                 "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin execute procedure CLI_REGISTRA; "
                 "end"}},
           Case{"an insert, through a routine",
                {routine, pgFunction("perform cli_registra()"), pgTrigger("insert on MOTIVO")},
                {procedure,
                 "create trigger CLI_CONTA for MOTIVO after insert as begin execute procedure CLI_REGISTRA; end"}},
           Case{"an update, through a routine read as a table",
                {"create function cli_registra() returns table (N integer) language plpgsql as $$ begin " + count +
                     "; return query select 1; end $$",
                 pgFunction("perform N from cli_registra()"), pgTrigger("update on ESOCIALEVENTO")},
                {"create procedure CLI_REGISTRA returns (N integer) as begin " + count + "; N = 1; suspend; end",
                 "create trigger CLI_CONTA for ESOCIALEVENTO after update as declare X integer; begin select N from "
                 "CLI_REGISTRA into :X; end"}},
           Case{"an update, through a procedure of a package",
                {},
                {"create package CLI_PACOTE as begin procedure CONTA; end",
                 "create package body CLI_PACOTE as begin procedure CONTA as begin " + count + "; end end",
                 "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin execute procedure "
                 "CLI_PACOTE.CONTA; end"}},
           Case{"an update, through a trigger of the customer's table that it writes",
                {"create table CLI_LOG (EVENTO integer)",
                 "create function cli_registra() returns trigger language plpgsql as $$ begin " + count +
                     "; return null; end $$",
                 "create trigger cli_registra after insert on CLI_LOG for each row execute function cli_registra()",
                 pgFunction("insert into CLI_LOG (EVENTO) values (new.CODIGOEVENTOESOCIAL)"),
                 pgTrigger("update on ESOCIALEVENTO")},
                {"create table CLI_LOG (EVENTO integer)",
                 "create trigger CLI_REGISTRA for CLI_LOG after insert as begin " + count + "; end",
                 "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin insert into CLI_LOG (EVENTO) values "
                 "(new.CODIGOEVENTOESOCIAL); end"}},
           Case{"an update, through a view of the customer's",
                {"create view CLI_VCFG as select * from ESOCIALCFG",
                 pgFunction("update CLI_VCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1"),
                 pgTrigger("update on ESOCIALEVENTO")},
                {"create view CLI_VCFG as select * from ESOCIALCFG",
                 "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin update CLI_VCFG set FASEAMENTO = "
                 "coalesce(FASEAMENTO, 0) + 1; end"}},
           Case{"an update, through a view over a view of the customer's",
                {"create view CLI_VBASE as select * from ESOCIALCFG", "create view CLI_VCFG as select * from CLI_VBASE",
                 pgFunction("update CLI_VCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1"),
                 pgTrigger("update on ESOCIALEVENTO")},
                {"create view CLI_VBASE as select * from ESOCIALCFG", "create view CLI_VCFG as select * from CLI_VBASE",
                 "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin update CLI_VCFG set FASEAMENTO = "
                 "coalesce(FASEAMENTO, 0) + 1; end"}},
           Case{"an insert, through the trigger of a view of the customer's that calls a routine",
                {routine, "create view CLI_VLOG as select 1 as EVENTO",
                 "create function cli_vlog() returns trigger language plpgsql as $$ begin perform cli_registra(); "
                 "return new; end $$",
                 "create trigger cli_vlog instead of insert on CLI_VLOG for each row execute function cli_vlog()",
                 pgFunction("insert into CLI_VLOG (EVENTO) values (1)"), pgTrigger("insert on MOTIVO")},
                {procedure, "create view CLI_VLOG (EVENTO) as select 1 from RDB$DATABASE",
                 "create trigger CLI_VLOG for CLI_VLOG before insert as begin execute procedure CLI_REGISTRA; end",
                 "create trigger CLI_CONTA for MOTIVO after insert as begin insert into CLI_VLOG (EVENTO) values (1); "
                 "end"}},
           Case{"an update, through a rule of a view of the customer's that it writes",
                {"create view CLI_VLOG as select 1 as EVENTO",
                 "create rule cli_regra as on insert to CLI_VLOG do instead " + count,
                 pgFunction("insert into CLI_VLOG (EVENTO) values (new.CODIGOEVENTOESOCIAL)"),
                 pgTrigger("update on ESOCIALEVENTO")},
                {}},
           Case{"an update, through a foreign key of the other table that cascades from the customer's table that it "
                "deletes",
                {"create table CLI_MARCA (ID integer primary key)", "insert into CLI_MARCA values (1)",
                 "alter table ESOCIALCFG add CLI_MARCA integer references CLI_MARCA on delete cascade",
                 "update ESOCIALCFG set CLI_MARCA = 1", pgFunction("delete from CLI_MARCA"),
                 pgTrigger("update on ESOCIALEVENTO")},
                {"create table CLI_MARCA (ID integer not null primary key)", "insert into CLI_MARCA values (1)",
                 "alter table ESOCIALCFG add CLI_MARCA integer references CLI_MARCA on delete cascade",
                 "update ESOCIALCFG set CLI_MARCA = 1",
                 "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin delete from CLI_MARCA; end"}},
           Case{"an update, through a rule with a condition and two actions of the customer's table that it writes",
                {"create table CLI_LOG (EVENTO integer)", "create table CLI_ECO (EVENTO integer)",
                 "create rule cli_regra as on insert to CLI_LOG where new.EVENTO is not null do also (insert into "
                 "CLI_ECO values (new.EVENTO); " +
                     count + ")",
                 pgFunction("insert into CLI_LOG (EVENTO) values (new.CODIGOEVENTOESOCIAL)"),
                 pgTrigger("update on ESOCIALEVENTO")},
                {}},
           Case{"an update, through a rule of the customer's table that it writes",
                {"create table CLI_LOG (EVENTO integer)",
                 "create rule cli_regra as on insert to CLI_LOG do also " + count,
                 pgFunction("insert into CLI_LOG (EVENTO) values (new.CODIGOEVENTOESOCIAL)"),
                 pgTrigger("update on ESOCIALEVENTO")},
                {}},
           Case{"an update, by a text run",
                {pgFunction("execute '" + count + "'"), pgTrigger("update on ESOCIALEVENTO")},
                {"create trigger CLI_CONTA for ESOCIALEVENTO after update as begin execute statement '" + count +
                 "'; end"}},
           Case{"an update, once for each statement",
                {pgFunction(count), pgTrigger("update on ESOCIALEVENTO", "statement")},
                {}},
       }) {
    if ((onFirebird() ? each.firebird : each.postgresql).empty()) continue;
    SCOPED_TRACE(each.name);
    onACopy([&] {
      make(each.postgresql, each.firebird);
      throughWithTheRowsOrStopped("21.7.1", "select * from ESOCIALCFG", "CLI_CONTA");
    });
  }
}

// A trigger of the customer's after 21.7.1's updates of ESOCIALEVENTO or its inserts into MOTIVO that deletes the
// company's row of ESOCIALCFG, which refers to nothing that the release deletes, clears no row left without a parent:
// the release stops naming the trigger, or goes through, with the row kept.
TEST_P(CustomerDatabaseTrials, ATriggerThatDeletesRowsNothingLeftWithoutAParentIsNotLetThrough) {
  at("21.7.0");
  const std::string clear = "delete from ESOCIALCFG where CODIGOEMPRESA = 1";
  for (const auto& [table, event] : {std::pair{"ESOCIALEVENTO", "update"}, std::pair{"MOTIVO", "insert"}}) {
    SCOPED_TRACE(table);
    onACopy([&] {
      make({"create function cli_limpa() returns trigger language plpgsql as $$ begin " + clear +
                "; return null; end $$",
            Format("create trigger cli_limpa after %s on %s for each row execute function cli_limpa()", event, table)},
           {Format("create trigger CLI_LIMPA for %s after %s as begin %s; end", table, event, clear)});
      throughWithTheRowsOrStopped("21.7.1", "select * from ESOCIALCFG", "CLI_LIMPA");
    });
  }
}

// On Firebird a trigger of the customer's may write in a transaction of its own, which nothing that the release or its
// tries undo takes back. One after 21.7.1's updates of ESOCIALEVENTO or its inserts into MOTIVO that counts them so in
// ESOCIALCFG is known by its code before the release: the release stops before its first change naming it, or goes
// through with ESOCIALCFG as it was.
TEST_P(CustomerDatabaseTrials, ATriggerWritingAnotherApplicationTableInATransactionOfItsOwnIsNotLetThrough) {
  if (!onFirebird()) GTEST_SKIP() << "a transaction of a trigger's own is Firebird's";
  at("21.7.0");
  for (const auto& [table, event] : {std::pair{"ESOCIALEVENTO", "update"}, std::pair{"MOTIVO", "insert"}}) {
    SCOPED_TRACE(table);
    onACopy([&] {
      execute(
          Format("create trigger CLI_CONTA for %s after %s as begin in autonomous transaction do update ESOCIALCFG "
                 "set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; end",
                 table, event));
      throughWithTheRowsOrStopped("21.7.1", "select * from ESOCIALCFG", "CLI_CONTA");
    });
  }
}

// A trigger of the customer's after each update of ESOCIALEVENTO that writes ESOCIALCFG's values back changes nothing
// there: 21.7.1's updates of the eSocial events go through, the other table summed around each of them at its step. A
// runner killed as it runs those updates and sums, and the next upgrade, leave every table as one run leaves it.
TEST_P(CustomerDatabaseTrials, AKillWhileAnotherTableIsSummedAtAStepLeavesTheRowsAsOneRunDoes) {
  at("21.7.0");
  const std::string back = "update ESOCIALCFG set FASEAMENTO = FASEAMENTO, TIPOAMBIENTE = TIPOAMBIENTE";
  make({"create function cli_devolve() returns trigger language plpgsql as $$ begin " + back + "; return null; end $$",
        "create trigger cli_devolve after update on ESOCIALEVENTO for each row execute function cli_devolve()"},
       {"create trigger CLI_DEVOLVE for ESOCIALEVENTO after update as begin " + back + "; end"});
  const std::string options = "--to 21.7.1 --without-tables";
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", options);
    calm = applicationsContents();
  });
  ASSERT_FALSE(calm.empty());
  for (const int afterMilliseconds : {0, 2, 5, 10, 20, 40}) {
    SCOPED_TRACE(afterMilliseconds);
    untilTheKillLands([&] {
      const int status = upgradeAnd(options, "21.7.1: Alterando Natureza na Tabela ESOCIALEVENTO", [&](pid_t runner) {
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMilliseconds));
        kill(runner, SIGKILL);
      });
      // Landed within 21.7.1, which it left unfinished.
      if (!WIFSIGNALED(status) || release() != "21.7.0") return false;
      succeeds("upgrade", options);
      EXPECT_EQ(difference(calm, applicationsContents()), "");
      return true;
    });
  }
}

// Another session comes while 21.7.0 runs, in a run from 21.3.1 to 21.7.1 whose 21.3.2 read the triggers of
// ESOCIALEVENTO already, makes a trigger after each update there that counts the changes in ESOCIALCFG, and goes:
// 21.7.1, whose updates of ESOCIALEVENTO the trigger meets, reads the catalogue as it is then, and stops before its
// first change naming the trigger, with 21.7.0 done.
TEST_P(CustomerDatabaseTrials, ATriggerMadeByAnotherSessionBetweenTwoReleasesOfARunIsSeenByTheNext) {
  const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  untilTheSessionComesInTime([&](bool& late) {
    freshOverServerAt("21.3.1");
    const auto counted = rows("select * from ESOCIALCFG");
    std::string output;
    bool cued = false;
    const int status = upgradeWatching("--to 21.7.1 --without-tables", [&](std::string_view line, pid_t runner) {
      output += line;
      if (cued || !line.starts_with("21.7.0: Criando campo SEQ na tabela FUNCSALARIO")) return;
      cued = true;
      heldStill(runner);
      make({"create function cli_conta() returns trigger language plpgsql as $$ begin " + count +
                "; return null; end $$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
           {"create trigger CLI_CONTA for ESOCIALEVENTO after update as begin " + count + "; end"});
      late = recorded("21.7.0");
      kill(runner, SIGCONT);
    });
    ASSERT_TRUE(cued);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // Made after 21.7.1 had read the catalogue, the trigger is no trial of this.
    late = late && output.find("release 21.7.1 stopped before its first change") == std::string::npos;
    if (late) return;
    EXPECT_NE(WEXITSTATUS(status), 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
    EXPECT_EQ(release(), "21.7.0");
    EXPECT_EQ(difference(counted, rows("select * from ESOCIALCFG")), "");
  });
}

// A trigger of the customer's after each update of ESOCIALEVENTO writes ESOCIALCFG's values back. A session that
// connects while an upgrade runs, as 21.7.0 ends, holds an open change of ESOCIALCFG's row, which the trigger then
// meets at 21.7.1's updates: the release stops before its first change naming the session; once that session has
// ended, the next upgrade finishes with the rows of a run that met no session.
TEST_P(CustomerDatabaseTrials, ASessionHoldingARowThatACustomersTriggerWritesStopsTheNextReleaseBeforeItsFirstChange) {
  at("21.6.2");
  const std::string back = "update ESOCIALCFG set FASEAMENTO = FASEAMENTO, TIPOAMBIENTE = TIPOAMBIENTE";
  make({"create function cli_devolve() returns trigger language plpgsql as $$ begin " + back + "; return null; end $$",
        "create trigger cli_devolve after update on ESOCIALEVENTO for each row execute function cli_devolve()"},
       {"create trigger CLI_DEVOLVE for ESOCIALEVENTO after update as begin " + back + "; end"});
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.1 --without-tables");
    calm = applicationsContents();
  });
  untilTheSessionComesInTime([&](bool& late) {
    onACopy([&] {
      overServer();
      // A lock waited on gives up after five seconds, not the test server's sixty.
      if (!onFirebird()) execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
      auto [status, output, other] = upgradeMeetingASession(
          "--to 21.7.1 --without-tables", "21.7.0: Atualizando QUANTBC na tabela TOTALEFDDEBITOESTAB",
          [&](TnSQLConnection& link) {
            link.StartTransaction();
            link.ExecuteDirect("update ESOCIALCFG set FASEAMENTO = FASEAMENTO where CODIGOEMPRESA = 1");
            link.Query("select count(*) from ESOCIALCFG");
            late = recorded("21.7.0");
          });
      ASSERT_TRUE(other) << ending(output);
      ASSERT_TRUE(WIFEXITED(status));
      // Come after 21.7.1's tries, the session is met midway or not at all, which is no trial of this.
      late = late && output.find("stopped before its first change") == std::string::npos;
      if (late) {
        other->RollBack();
        other.reset();
        embeddedAgain();
        return;
      }
      EXPECT_GT(WEXITSTATUS(status), 0) << ending(output);
      EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
      EXPECT_THAT(output, testing::ContainsRegex("process [0-9]+, user")) << ending(output);
      EXPECT_EQ(release(), "21.7.0");
      other->RollBack();
      other.reset();
      succeeds("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_EQ(difference(calm, applicationsContents()), "");
      embeddedAgain();
    });
  });
}

// A session of the application's that connects while an upgrade runs, as 21.7.0 makes FUNCSALARIO's column SEQ, and
// holds a transaction open that reads a table the release does not write. On Firebird the rows as they were before
// the column's fill stay for that transaction, and the server refuses the new key over the column: the release waits
// for the transaction, naming the session, and stops at that step once the wait is over, keeping nothing of the step.
// The runner killed while it waits, or the server, leaves the step undone too. Once that session has ended, the next
// upgrade finishes with the rows of a run that met no session. PostgreSQL keeps no such rows in sight, and goes
// through without waiting.
TEST_P(CustomerDatabaseTrials, ASessionThatComesAsAColumnIsMadeLeavesTheRowsAsARunThatMetNone) {
  at("21.6.2");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    calm = applicationsContents();
  });
  enum class AsItWaits { Left, RunnerKilled, ServerKilled };
  for (const AsItWaits then : onFirebird()
                                  ? std::vector{AsItWaits::Left, AsItWaits::RunnerKilled, AsItWaits::ServerKilled}
                                  : std::vector{AsItWaits::Left}) {
    SCOPED_TRACE(then == AsItWaits::Left           ? "left to wait"
                 : then == AsItWaits::RunnerKilled ? "the runner killed as it waits"
                                                   : "the server killed as the runner waits");
    untilTheSessionComesInTime([&](bool& late) {
      onACopy([&] {
        overServer();
        bool waited = false;
        auto [status, output, other] = upgradeMeetingASession(
            "--to 21.7.0 --without-tables", "21.7.0: Criando campo SEQ na tabela FUNCSALARIO",
            [&](TnSQLConnection& link) {
              readsInATransaction(link);
              // Rows whose fill was committed before the session came are no old versions in its sight.
              late = onFirebird() && findsAny("select count(*) from FUNCSALARIO where SEQ is not null");
            },
            [&](std::string_view line, pid_t runner, TnSQLConnection&) {
              if (waited || !line.starts_with("The upgrade is waiting for other sessions whose transactions")) return;
              waited = true;
              if (then == AsItWaits::RunnerKilled) kill(runner, SIGKILL);
              if (then == AsItWaits::ServerKilled) FirebirdServer::instance().kill();
            });
        ASSERT_TRUE(other) << ending(output);
        late = late && !waited;
        if (late) {
          other->RollBack();
          other.reset();
          embeddedAgain();
          return;
        }
        EXPECT_EQ(waited, onFirebird()) << ending(output);
        if (then == AsItWaits::ServerKilled) {
          FirebirdServer::instance().restart();
          served = FirebirdServer::instance().paramsOf(database->file());
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
        } else if (then == AsItWaits::RunnerKilled) {
          EXPECT_TRUE(WIFSIGNALED(status)) << status;
        } else if (onFirebird()) {
          ASSERT_TRUE(WIFEXITED(status));
          EXPECT_NE(WEXITSTATUS(status), 0) << ending(output);
          EXPECT_THAT(output,
                      testing::ContainsRegex("The upgrade is waiting for other sessions whose transactions, "
                                             "open since before this step, .* seconds:\n  process [0-9]+, user"))
              << ending(output);
          EXPECT_THAT(output, HasSubstr("release 21.7.0 failed; once the cause is removed, upgrade again to finish it"))
              << ending(output);
          EXPECT_THAT(output, HasSubstr("another session has a transaction open that began before this step"))
              << ending(output);
        } else {
          ASSERT_TRUE(WIFEXITED(status));
          EXPECT_EQ(WEXITSTATUS(status), 0) << ending(output);
        }
        if (then != AsItWaits::ServerKilled) other->RollBack();
        other.reset();
        if (onFirebird()) {
          EXPECT_EQ(release(), "21.6.2");
        }
        succeeds("upgrade", "--to 21.7.0 --without-tables");
        EXPECT_EQ(difference(calm, applicationsContents()), "");
        embeddedAgain();
      });
    });
  }
}

// A session of the application's connects as an upgrade ends 21.4.1 and holds a transaction open that reads. On
// Firebird a transaction that may write would keep old versions of rows in sight of the checks of 21.5.0's new keys:
// 21.5.0 waits for it before its first change, naming it, and goes on once it has ended (where it stays,
// FirebirdSessions.ASessionWithATransactionOpenStopsTheNextReleaseBeforeItsFirstChange). One that only reads, at read
// committed, keeps none, and is not waited for though it stays. Either way the rows end as a run that met no session
// leaves them. PostgreSQL waits for neither.
TEST_P(CustomerDatabaseTrials, ASessionWithATransactionOpenAsAReleaseBeginsIsWaitedForByName) {
  at("21.4.0");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.5.0 --without-tables");
    calm = applicationsContents();
  });
  for (const bool readsOnly : {false, true}) {
    SCOPED_TRACE(readsOnly ? "only reads, and stays" : "may write, and commits once named");
    untilTheSessionComesInTime([&](bool& late) {
      onACopy([&] {
        overServer();
        auto [status, output, other] = upgradeMeetingASession(
            "--to 21.5.0 --without-tables", "21.4.1: Criando Campo DPSFGTSE na Tabela ESOCIALRET5003BASEPERANTE",
            [&](TnSQLConnection& link) {
              link.StartTransaction(readsOnly);
              link.Query("select count(*) from BANCO");
              // Only a transaction that may write is waited for, and only on Firebird.
              late = onFirebird() && !readsOnly && recorded("21.4.1");
            },
            [&](std::string_view line, pid_t, TnSQLConnection& link) {
              if (!readsOnly && link.InTransaction() && line.starts_with("The upgrade is waiting for")) link.Commit();
            });
        ASSERT_TRUE(other) << ending(output);
        const bool waited = output.find("The upgrade is waiting") != std::string::npos;
        late = late && !waited;
        if (!late) {
          ASSERT_TRUE(WIFEXITED(status));
          EXPECT_EQ(WEXITSTATUS(status), 0) << ending(output);
          if (onFirebird() && !readsOnly) {
            EXPECT_THAT(output, testing::ContainsRegex("The upgrade is waiting for other sessions with a transaction "
                                                       "open, .* seconds:\n  process [0-9]+, user"))
                << ending(output);
          } else {
            EXPECT_FALSE(waited) << ending(output);
          }
        }
        if (other->InTransaction()) other->Commit();
        other.reset();
        EXPECT_EQ(difference(calm, applicationsContents()), "");
        embeddedAgain();
      });
    });
  }
}

// An application of the customer's that connects as an upgrade begins a release and reads in short transactions,
// committing as it goes. On Firebird each of its transactions that began before a commit of the release keeps the
// rows as they were before it in sight of the next key's check: 21.4.1 empties CLIENTEAPITERCEIROS and makes its new
// key over a column that the emptied rows never had, and 21.7.0 makes five new columns NOT NULL and five keys over
// them. The release waits for each such transaction to end and goes on; the upgrade goes through with the rows of a
// run that met no session. On PostgreSQL 21.4.1 has nothing to wait for.
TEST_P(CustomerDatabaseTrials, ASessionThatCommitsAsItGoesDoesNotStopTheNextRelease) {
  struct Case {
    const char* from;
    const char* to;
    const char* comesAt;  ///< The release whose first line the session comes at.
    int pause;            ///< Milliseconds between the session's read and its commit.
    bool waitsOnPostgreSQL;
  };
  for (const Case& c :
       {Case{"21.4.0", "21.5.1", "21.4.1: ", 20, false}, Case{"21.6.2", "21.7.1", "21.7.0: ", 300, true}}) {
    SCOPED_TRACE(c.comesAt);
    freshAt(c.from);
    const std::string upgrade = Format("--to %s --without-tables", c.to);
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", upgrade);
      calm = applicationsContents();
    });
    overServer();
    std::jthread reader;
    std::atomic<int> reads = 0;
    auto [status, output, other] = upgradeMeetingASession(upgrade, c.comesAt, [&](TnSQLConnection& link) {
      reader = std::jthread([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
          link.StartTransaction();
          link.Query("select count(*) from BANCO");
          std::this_thread::sleep_for(std::chrono::milliseconds(c.pause));
          link.Commit();
          ++reads;
        }
      });
    });
    reader = {};
    ASSERT_TRUE(other) << ending(output);
    EXPECT_GT(reads, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ending(output);
    if (!onFirebird() && !c.waitsOnPostgreSQL) {
      EXPECT_THAT(output, testing::Not(HasSubstr("The upgrade is waiting"))) << ending(output);
    }
    EXPECT_EQ(release(), c.to);
    other.reset();
    EXPECT_EQ(difference(calm, applicationsContents()), "");
  }
}

// A PostgreSQL customer writes the names of the objects that it makes without quotes, accents and all: the server
// keeps `cli_contação` as it was typed, since only ASCII letters are made small. The stop for such a trigger, which
// counts 21.7.1's updates of ESOCIALEVENTO in ESOCIALCFG, names it, and its statement drops it as given; the
// release then goes through.
TEST_P(CustomerDatabaseTrials, ATriggerWhoseNameHasAccentsWrittenWithoutQuotesIsDroppedByTheStopsStatement) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird name without quotes is of ASCII letters";
  at("21.7.0");
  execute(
      "create function cli_contação() returns trigger language plpgsql as $$ begin update ESOCIALCFG set FASEAMENTO = "
      "coalesce(FASEAMENTO, 0) + 1; return null; end $$");
  execute("create trigger cli_contação after update on ESOCIALEVENTO for each row execute function cli_contação()");
  stopsNamingEachThenGoesThrough("21.7.1", {"cli_contação", "ESOCIALCFG"});
}

// 21.7.1 puts off the simplified layout of OPCAOSISTEMA to 2021-07-19, then inserts the eSocial events 1901 and 2903,
// inserts tried before the release. A trigger of the customer's after each insert there that writes, once the layout
// is put off to July, ESOCIALCFG or another row of ESOCIALEVENTO, meets at the step what a try on the database as it
// was before the release would not: the try makes the release's updates first, and the release stops before its first
// change, naming the trigger, with every table as it was.
TEST_P(CustomerDatabaseTrials, ATriggerMeetingWhatTheReleaseWroteBeforeItsTriedInsertsStopsItBeforeItsFirstChange) {
  at("21.7.0");
  const std::string putOff =
      "exists (select 1 from OPCAOSISTEMA where ESOCIALDATAPRODSIMPLIFICADO >= date '2021-07-01')";
  for (const auto& [watched, write] :
       {std::pair{"select * from ESOCIALCFG", "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1"},
        std::pair{"select DESCRICAO from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 1619",
                  "update ESOCIALEVENTO set DESCRICAO = 'revisto' where CODIGOEVENTOESOCIAL = 1619"}}) {
    SCOPED_TRACE(write);
    onACopy([&] {
      make({Format("create function cli_conta() returns trigger language plpgsql as $$ begin if %s then %s; end if; "
                   "return null; end $$",
                   putOff, write),
            "create trigger cli_conta after insert on ESOCIALEVENTO for each row execute function cli_conta()"},
           {Format("create trigger CLI_CONTA for ESOCIALEVENTO after insert as begin if (%s) then %s; end", putOff,
                   write)});
      const auto before = contents();
      const std::string output = fails("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
      EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
      EXPECT_EQ(difference(before, contents()), "");
    });
  }
}

// The same trigger, once the layout is put off to July, writes only a table of the customer's own: the release goes
// through, and the trigger has met its inserts with the setting as the release left it.
TEST_P(CustomerDatabaseTrials,
       ATriggerMeetingWhatTheReleaseWroteBeforeItsTriedInsertsThatWritesOnlyItsOwnLetsItThrough) {
  at("21.7.0");
  const std::string putOff =
      "exists (select 1 from OPCAOSISTEMA where ESOCIALDATAPRODSIMPLIFICADO >= date '2021-07-01')";
  execute("create table CLI_EVENTOS (CODIGO integer)");
  make({Format("create function cli_conta() returns trigger language plpgsql as $$ begin if %s then insert into "
               "CLI_EVENTOS values (new.CODIGOEVENTOESOCIAL); end if; return null; end $$",
               putOff),
        "create trigger cli_conta after insert on ESOCIALEVENTO for each row execute function cli_conta()"},
       {Format("create trigger CLI_CONTA for ESOCIALEVENTO after insert as begin if (%s) then insert into CLI_EVENTOS "
               "values (new.CODIGOEVENTOESOCIAL); end",
               putOff)});
  const auto counted = rows("select * from ESOCIALCFG");
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(difference(counted, rows("select * from ESOCIALCFG")), "");
  EXPECT_THAT(rows("select CODIGO from CLI_EVENTOS order by CODIGO"), testing::IsSupersetOf({"1901", "2903"}));
}

// A trigger of the customer's after each update of HISTCALCULOMENSAL that counts in ESOCIALCFG meets 21.7.0's fill
// of the new HISTCALCULOMENSAL.SEQFUNCSALARIO, which its sums watch: the release stops naming it. Once the customer
// drops the trigger as the stop says, the next upgrade finishes with every table as a run over a database without the
// trigger leaves it. (A kill while such a fill is in is FirebirdKills' and PostgreSQLKills'.)
TEST_P(CustomerDatabaseTrials, AStopAtAWatchedFillThenTheStopsStatementLeaveTheRowsAsARunWithoutTheTrigger) {
  at("21.6.2");
  const std::string options = "--to 21.7.0 --without-tables";
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", options);
    calm = applicationsContents();
  });
  const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  make({"create function cli_conta() returns trigger language plpgsql as $$ begin " + count + "; return null; end $$",
        "create trigger cli_conta after update on HISTCALCULOMENSAL for each row execute function cli_conta()"},
       {"create trigger CLI_CONTA for HISTCALCULOMENSAL after update as begin " + count + "; end"});
  const std::string output = fails("upgrade", options);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
  runCommandsOf(output);
  succeeds("upgrade", options);
  EXPECT_EQ(difference(calm, applicationsContents()), "");
}

// A PostgreSQL trigger of the customer's deferred to the commit, after 21.7.1's updates of ESOCIALEVENTO or its
// inserts into MOTIVO, that counts them in ESOCIALCFG runs neither in a try that is undone nor before a step's sums are
// read, but at the step's commit all the same: the release stops naming it, or goes through with ESOCIALCFG as it
// was.
TEST_P(CustomerDatabaseTrials, ATriggerDeferredToTheCommitThatWritesAnotherApplicationTableIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "a trigger deferred to the commit is PostgreSQL's";
  at("21.7.0");
  for (const auto& [table, event] : {std::pair{"ESOCIALEVENTO", "update"}, std::pair{"MOTIVO", "insert"}}) {
    SCOPED_TRACE(table);
    onACopy([&] {
      execute(
          "create function cli_conta() returns trigger language plpgsql as $$ begin update ESOCIALCFG set FASEAMENTO "
          "= coalesce(FASEAMENTO, 0) + 1; return null; end $$");
      execute(
          Format("create constraint trigger cli_conta after %s on %s deferrable initially deferred for each row "
                 "execute function cli_conta()",
                 event, table));
      throughWithTheRowsOrStopped("21.7.1", "select * from ESOCIALCFG", "CLI_CONTA");
    });
  }
}

}  // namespace
}  // namespace tests
