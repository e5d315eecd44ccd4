// A runner killed at the worst moment of a change of the schema, and other sessions that come while an upgrade runs:
// the next run stops where the first would have stopped, and the customer's rows stay as a run left alone leaves them.

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "runner/customers_triggers_fixture.h"
#include "support/postgresql_server.h"

namespace tests {
namespace {

using testing::HasSubstr;

class KillsAndSessions : public CustomersTriggersFixture {
 protected:
  /// Runs 21.9.0, and calls `meanwhile` with the runner's process once its fill of HISTORICOCTB.STATUS is in: seen
  /// running on the server, where the customer's trigger holds it, or, on a Firebird file that no one else can open
  /// meanwhile, sent, as the runner's log says. (A statement that the runner sends with others on PostgreSQL reaches
  /// its log once they are answered.)
  /// Gives the run's wait status and what it printed.
  std::pair<int, std::string> upgradeAtTheFill(const std::function<void(pid_t)>& meanwhile) const {
    const fs::path log = scratchFolder() / Format("at-the-fill-%d.log", static_cast<int>(getpid()));
    fs::remove(log);
    std::string output;
    bool cued = false;
    const int status = upgradeWatching(
        "--to 21.9.0 --without-tables --log " + shellQuoted(log.string()), [&](std::string_view line, pid_t runner) {
          output += line;
          if (cued || !line.starts_with("21.9.0: Criando campo STATUS na tabela HISTORICOCTB")) return;
          cued = true;
          // The tries before the release may have sent the fill too, and taken it back.
          const size_t step = readFile(log).size();
          const auto in = [&] {
            if (GetParam() != TTipoCon::Firebird)
              return !session()
                          ->Query(
                              "select 1 from pg_stat_activity where wait_event = 'PgSleep' and pid <> "
                              "pg_backend_pid() and query like '%HISTORICOCTB SET STATUS = 0 WHERE%'")
                          .IsEmpty();
            if (served)
              return !session()
                          ->Query(
                              "select 1 from mon$statements where mon$state = 1 and mon$attachment_id <> "
                              "current_connection and mon$sql_text containing 'HISTORICOCTB SET STATUS = 0 "
                              "WHERE'")
                          .IsEmpty();
            return readFile(log).find("\nUPDATE HISTORICOCTB SET STATUS = 0 WHERE STATUS IS NULL;\n",
                                      step == 0 ? 0 : step - 1) != std::string::npos;
          };
          // Bounded only in case the runner never gets there: the trigger holds the fill for 8 seconds.
          const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
          while (!in()) {
            if (std::chrono::steady_clock::now() > until) {
              ADD_FAILURE() << "the fill was not seen in within a minute";
              break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          meanwhile(runner);
        });
    EXPECT_TRUE(cued) << ending(output);
    fs::remove(log);
    return {status, output};
  }

  /// What an upgrade met with another session in it, the session still in its transaction.
  using Met = MetASession;

  /// Upgrades with `options`. As the run prints a line that begins with `cue`, it is held while another session
  /// connects, opens a transaction and sends `statements` there, then reads `read`, so that what they lock is held.
  /// The session is to come before the release after `within` begins: `late` says whether the run had gone past that,
  /// where the run did not stop before its first change all the same.
  Met upgradedWithASessionAt(const std::string& options, std::string_view cue,
                             const std::vector<std::string>& statements, const std::string& read,
                             const std::string& within, bool& late) const {
    Met met = upgradeMeetingASession(options, cue, [&](TnSQLConnection& link) {
      link.StartTransaction();
      late = cameLate(
          link,
          [&] {
            for (const std::string& sql : statements) link.ExecuteDirect(sql);
            link.Query(read);
          },
          within);
    });
    late = late && met.output.find("stopped before its first change") == std::string::npos;
    return met;
  }

  /// `release` stopped before its first change, the database at `before`, for a session that holds rows of `table`,
  /// which it names once.
  void expectStoppedForTheSessionOnce(const Met& met, const std::string& release, const std::string& table,
                                      const std::string& before) const {
    ASSERT_TRUE(WIFEXITED(met.status));
    EXPECT_GT(WEXITSTATUS(met.status), 0) << ending(met.output);
    EXPECT_THAT(met.output,
                HasSubstr(Format("release %s stopped before its first change, and changed nothing", release)))
        << ending(met.output);
    // On Firebird a session that has written is met before the tries: its transaction keeps old versions of rows in
    // sight of the release's new keys. On PostgreSQL one that holds a table which a new key of the release refers to
    // is met by the wait for its lock.
    EXPECT_THAT(met.output, testing::AnyOf(HasSubstr(Format("holds rows of %s that this release writes", table)),
                                           HasSubstr(Format(", wrote to %s in a transaction still open", table)),
                                           HasSubstr(Format("which holds %s in a transaction still open", table))))
        << ending(met.output);
    EXPECT_THAT(met.output, testing::ContainsRegex("process [0-9]+, user")) << ending(met.output);
    EXPECT_THAT(met.output, testing::Not(HasSubstr("Other sessions are connected"))) << ending(met.output);
    EXPECT_EQ(this->release(), before);
  }
};

ON_BOTH_SERVERS(KillsAndSessions);

// A session of the application's that connects while an upgrade of two releases runs, as 21.3.3 begins, and opens a
// change of the eSocial precedence R-2070, which 21.4.0 renumbers. The tries before 21.4.0 meet its lock: 21.4.0 stops
// before its first change, with 21.3.3 done, naming the session once, and not a second time as one that may have
// caused the error. Once that session has ended, the upgrade goes through.
TEST_P(KillsAndSessions, ASessionThatTakesALockBetweenTwoReleasesIsNamedOnce) {
  untilTheSessionComesInTime([&](bool& late) {
    freshOverServerAt("21.3.2");
    // A lock waited on gives up after five seconds, not the test server's sixty.
    if (!onFirebird()) execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
    Met met = upgradedWithASessionAt(
        "--to 21.4.0 --without-tables",
        "21.3.3: ", {"update ESOCIALPRECED set ORDEM = ORDEM where ESCRITURACAO = 2 and EVENTO = 'R-2070'"},
        "select count(*) from ESOCIALPRECED", "21.3.3", late);
    ASSERT_TRUE(met.other);
    if (late) return;
    expectStoppedForTheSessionOnce(met, "21.4.0", "ESOCIALPRECED", "21.3.3");

    met.other->RollBack();
    met.other.reset();
    succeeds("upgrade", "--to 21.4.0 --without-tables");
    EXPECT_EQ(release(), "21.4.0");
  });
}

// What a killed run left, where no release is left to run: the tables kept from other sessions, and on Firebird the
// runner's table of an index tried at a new width. `status` says that the next upgrade mends them; one with nothing to
// run mends them, and `status` then says nothing is left.
TEST_P(KillsAndSessions, StatusTellsAMendThatTheNextUpgradeMakesAlsoWithNothingToRun) {
  at("21.2.1");
  {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    for (const std::string& sql :
         connection.Dialect().keepOthersOut("ESOCIALCFG", "DBMIG_BLOQUEIO_ESOCIALCFG", "kept by a killed run"))
      connection.ExecuteDirect(sql);
  }
  if (onFirebird()) execute("create table DBMIG_PROVA_INDICE (CODIGO varchar(40))");
  EXPECT_THAT(succeeds("status"), testing::AllOf(HasSubstr("To mend: the next upgrade first mends what a killed run "
                                                           "left:"),
                                                 HasSubstr("ESOCIALCFG, which take no rows from other sessions")));

  const std::string write = "update ESOCIALCFG set CODIGOEMPRESA = CODIGOEMPRESA";
  EXPECT_ANY_THROW(session()->ExecuteDirect(write));

  const std::string upgraded = succeeds("upgrade", "--to 21.2.1");
  EXPECT_THAT(upgraded, HasSubstr("Mended what an interrupted upgrade left: opened again to other sessions the "
                                  "tables ESOCIALCFG"));
  const std::string after = succeeds("status");
  EXPECT_THAT(after, testing::Not(HasSubstr("To mend"))) << after;
  if (onFirebird()) {
    EXPECT_EQ(query("select count(*) from rdb$relations where rdb$relation_name = 'DBMIG_PROVA_INDICE'"), "0");
  }
  session()->ExecuteDirect(write);
}

// 21.4.0 renumbers the eSocial precedences a row at a time in one transaction, R-2060 first, then R-2070. A trigger of
// the customer's before each update there waits four seconds at its first call in a transaction. While the release's
// update of R-2060 waits there, another session changes R-2070, then R-2060. On PostgreSQL the release holds R-2060 and
// the other waits for it: coming to R-2070, the release closes a deadlock, and the server ends its transaction. On
// Firebird the other's change of R-2060 comes first, and the release's own meets it after its wait for the lock.
// Either way the stop names the other session and says what to do; once that session has ended, the next run finishes
// the release with the tables as a run that met no session leaves them.
TEST_P(KillsAndSessions, AnotherSessionsLockMetMidwayStopsTheReleaseNamingItAndTheNextRunFinishesIt) {
  at("21.3.3");
  if (!onFirebird()) execute(Format("alter database \"%s\" set lock_timeout = '20s'", database->params().database));
  make({"create function cli_espera() returns trigger language plpgsql as $$ begin if "
        "current_setting('cli.esperou', true) is distinct from '1' then perform set_config('cli.esperou', '1', true); "
        "perform pg_sleep(4); end if; return new; end $$",
        "create trigger cli_espera before update on ESOCIALPRECED for each row execute function cli_espera()"},
       {"create trigger CLI_ESPERA for ESOCIALPRECED before update as declare t timestamp; begin if ("
        "rdb$get_context('USER_TRANSACTION', 'CLI_ESPEROU') is null and rdb$get_context('USER_SESSION', 'CLI_OUTRA') "
        "is null) then begin rdb$set_context('USER_TRANSACTION', 'CLI_ESPEROU', 1); t = cast('NOW' as timestamp); "
        "while (cast('NOW' as timestamp) < dateadd(4 second to t)) do t = t; end end"});
  std::vector<std::string> alone;
  onACopy([&] {
    succeeds("upgrade", "--to 21.4.0 --without-tables");
    alone = applicationsContents();
  });
  overServer();

  const std::string waiting =
      onFirebird() ? "select count(*) from mon$statements where mon$attachment_id <> current_connection and "
                     "mon$state = 1 and mon$sql_text containing 'ORDEM = 8' and mon$sql_text containing 'R-2060'"
                   : "select count(*) from pg_stat_activity where pid <> pg_backend_pid() and wait_event = 'PgSleep' "
                     "and query like '%ORDEM = 8 where ESCRITURACAO = 2 and EVENTO = ''R-2060''%'";
  // Past the checks at the start, where another session stops the upgrade, a link watches the runner's statements;
  // the other session connects once the runner waits in the trigger.
  std::unique_ptr<TnSQLConnection> other;
  std::string othersError;  // Where the server ended the other's transaction, and not the release's.
  std::jthread changing;
  std::string output;
  const int status = upgradeWatching("--to 21.4.0 --without-tables", [&](std::string_view line, pid_t) {
    output += std::string(line);
    if (changing.joinable() || !line.starts_with("21.4.0: ")) return;
    changing = std::jthread([&](const std::stop_token& stop) {
      const auto watching = session();
      const auto runnerWaits = [&] {
        // Firebird's monitoring tables show what was as the transaction that reads them began.
        watching->StartTransaction();
        const bool waits = watching->Query(waiting).First().Fields().front().AsInteger() > 0;
        watching->Commit();
        return waits;
      };
      while (!stop.stop_requested() && !runnerWaits()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (stop.stop_requested()) return;
      other = session();
      // On PostgreSQL the other looks for a deadlock long after the release does, which is then the one ended.
      other->Query(onFirebird() ? "select rdb$set_context('USER_SESSION', 'CLI_OUTRA', 1) from rdb$database"
                                : "select set_config('cli.esperou', '1', false), set_config('deadlock_timeout', "
                                  "'60s', false)");
      other->StartTransaction();
      for (const char* event : {"R-2070", "R-2060"}) {
        try {
          other->ExecuteDirect(
              Format("update ESOCIALPRECED set ORDEM = ORDEM where ESCRITURACAO = 2 and EVENTO = '%s'", event));
        } catch (const std::exception& error) {
          othersError = error.what();
          return;
        }
      }
    });
  });
  changing.request_stop();
  if (changing.joinable()) changing.join();
  const bool met = other != nullptr;
  const int exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ASSERT_TRUE(met) << ending(output);
  EXPECT_EQ(othersError, "");
  EXPECT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(output, testing::ContainsRegex("another session \\((process|its transaction number) [0-9]+\\) has "
                                             "changed a row that this statement writes in ESOCIALPRECED"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("Let that session commit or roll back (or end it): the release then goes on"))
      << ending(output);
  EXPECT_THAT(output, testing::ContainsRegex("process [0-9]+, user")) << ending(output);

  other->RollBack();
  other.reset();
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(difference(alone, applicationsContents()), "");
}

// 22.9.0 recomputes the limit of payment of each open period with days paid, in its first step. A unique index of the
// customer's over the company, the contract and that limit refuses two periods whose new limits meet: the release
// stops at that step, before its first change, and every word of the stop says so: none speaks of what the release
// did before the step, nor of a release that finishes.
TEST_P(KillsAndSessions, AStepRefusedBeforeTheReleasesFirstChangeSaysNothingOfWhatItDidBefore) {
  at("22.8.2");
  for (const char* sql :
       {"insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, "
        "DIASJAPAGOS, DATALIMPGTO) values (1, 1, '2019-03-01', '2020-02-28', 1, 10, '2021-01-01')",
        "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, "
        "DIASJAPAGOS, DATALIMPGTO) values (1, 1, '2019-02-28', '2020-02-27', 1, 11, '2021-01-02')",
        "create unique index CLI_UXLIMITE on PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATALIMPGTO)"})
    execute(sql);
  const std::string output = fails("upgrade", "--to 22.9.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("release 22.9.0 stopped before its first change, and changed nothing")) << output;
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UXLIMITE")) << output;
  for (const char* untrue : {"did before", "was done before", "release then finishes", "release then goes on"})
    EXPECT_THAT(output, testing::Not(HasSubstr(untrue))) << output;
  EXPECT_EQ(release(), "22.8.2");
}

// A customer's trigger before each insert into JOBCADASTRO draws from the application's sequence of the job schedule,
// and a reason of the customer's under the highest code stops 21.7.1 after the tries of its rows. A session of the
// application's that connects as 21.7.0 begins draws a key from that sequence too: with it connected, the runner does
// not set the sequence back under keys that it may have drawn meanwhile, but names it, where it was and where it is,
// and leaves it past every key drawn.
TEST_P(KillsAndSessions, ASequenceThatTheTriesMovedIsLeftWhereItIsWhileAnotherSessionMayDrawFromIt) {
  at("21.6.2");
  if (onFirebird()) {
    execute(
        "create trigger CLI_SORTEIO for JOBCADASTRO before insert as declare N bigint; begin N = gen_id(GENJOBAGENDA, "
        "1); end");
  } else {
    execute(
        "create function CLI_SORTEIO_F() returns trigger language plpgsql as $$ begin perform nextval('genjobagenda'); "
        "return new; end $$");
    execute("create trigger CLI_SORTEIO before insert on JOBCADASTRO for each row execute function CLI_SORTEIO_F()");
  }
  execute("insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (32765, 1, 'Motivo do cliente')");
  const std::string draw =
      onFirebird() ? "select gen_id(GENJOBAGENDA, 1) as N from rdb$database" : "select nextval('genjobagenda') as N";
  untilTheSessionComesInTime([&](bool& late) {
    onACopy([&] {
      overServer();
      std::int64_t drawnByTheOther = 0;
      auto [status, output, other] =
          upgradeMeetingASession("--to 21.7.1 --without-tables", "21.7.0: ", [&](TnSQLConnection& link) {
            // Its draw committed, it holds no transaction open.
            link.StartTransaction();
            drawnByTheOther = link.Query(draw).First()["N"].AsInteger();
            link.Commit();
            late = recorded("21.7.0");
          });
      ASSERT_TRUE(other) << ending(output);
      // Connected after 21.7.1's tries, the session is no trial of this.
      late = late && output.find("another session is connected") == std::string::npos;
      if (!late) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_GT(WEXITSTATUS(status), 0) << ending(output);
        EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
        EXPECT_THAT(UpperCase(output),
                    testing::ContainsRegex("WARNING: THE TRIES OF THE RELEASE'S ROWS BEFORE ITS FIRST "
                                           "CHANGE DREW FROM THE SEQUENCES (PUBLIC\\.)?GENJOBAGENDA \\([0-9]+, NOW"))
            << ending(output);
        EXPECT_THAT(output, HasSubstr("which are left where they are now: another session is connected"))
            << ending(output);
        EXPECT_EQ(release(), "21.7.0");
        other->StartTransaction();
        EXPECT_GT(other->Query(draw).First()["N"].AsInteger(), drawnByTheOther + 1) << ending(output);
        other->Commit();
      }
      other.reset();
      embeddedAgain();
    });
  });
}

class PostgreSQLSessions : public KillsAndSessions {};
INSTANTIATE_TEST_SUITE_P(, PostgreSQLSessions, testing::Values(TTipoCon::PostgreSQL), serverName);

// 21.5.0 inserts the events of an advance of vacation under codes that it finds free at its step; a trigger of the
// customer's after each insert into EVENTO writes the lowest other event, and is met by a copy of an event tried
// before the release. A session that connects during 21.4.1 and opens a change of that lowest event holds the row that
// the try's trigger writes: 21.5.0 stops before its first change naming the session once, with the events as they
// were; once the session has ended, the trigger itself stops the release there.
// On PostgreSQL alone: on Firebird the session's open transaction stops 21.5.0 before any try (below).
TEST_P(PostgreSQLSessions, ASessionHoldingARowThatTheTriedCopysTriggerWritesIsNamedOnce) {
  freshOverServerAt("21.4.0");
  execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
  for (const char* sql :
       {"create function cli_outro() returns trigger language plpgsql as $$ begin update EVENTO set DESCREVENTO = 'Do "
        "escritorio' where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO where CODIGOEVENTO <> "
        "new.CODIGOEVENTO); return null; end $$",
        "create trigger cli_outro after insert on EVENTO for each row execute function cli_outro()"})
    execute(sql);
  const std::string events = "select CODIGOEVENTO, DESCREVENTO from EVENTO order by 1";
  const std::vector<std::string> before = rows(events);
  // 21.4.1 writes far more than a page of output: the session comes before 21.5.0 begins.
  bool late = false;
  Met met = upgradedWithASessionAt(
      "--to 21.5.0 --without-tables", "21.4.1: ",
      {"update EVENTO set DESCREVENTO = DESCREVENTO where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO)"},
      "select count(*) from EVENTO", "21.4.1", late);
  ASSERT_TRUE(met.other);
  ASSERT_FALSE(late) << ending(met.output);
  expectStoppedForTheSessionOnce(met, "21.5.0", "EVENTO", "21.4.1");
  met.other->RollBack();
  met.other.reset();
  EXPECT_EQ(rows(events), before);

  const std::string again = fails("upgrade", "--to 21.5.0 --without-tables");
  EXPECT_THAT(UpperCase(again), HasSubstr("THE TRIGGER CLI_OUTRO")) << ending(again);
  EXPECT_EQ(release(), "21.4.1");
}

class FirebirdSessions : public KillsAndSessions {
 protected:
  /// Upgrades to 21.4.1 from 21.3.3; as 21.4.0 prints its first line, another session connects and opens a
  /// transaction that only reads.
  Met upgradedWithATransactionOpen(bool& late) const {
    return upgradedWithASessionAt("--to 21.4.1 --without-tables", "21.4.0: ", {}, "select count(*) from RDB$DATABASE",
                                  "21.4.0", late);
  }
};
INSTANTIATE_TEST_SUITE_P(, FirebirdSessions, testing::Values(TTipoCon::Firebird), serverName);

// 21.4.1 empties CLIENTEAPITERCEIROS and rewrites the eSocial returns of 5013, and makes keys over columns that it adds
// there. A session that connects to the Firebird server during an upgrade and keeps a transaction open, holding no row
// of those tables, keeps the rows' earlier versions in sight, in which the new columns are null, and the server would
// refuse those keys midway. The release stops before its first change, naming the session, with the release before it
// done; once the session has ended, the next run finishes with the tables as a run that met no session leaves them.
TEST_P(FirebirdSessions, ASessionWithATransactionOpenStopsTheNextReleaseBeforeItsFirstChange) {
  at("21.3.3");
  std::vector<std::string> alone;
  onACopy([&] {
    succeeds("upgrade", "--to 21.4.1 --without-tables");
    alone = applicationsContents();
  });
  untilTheSessionComesInTime([&](bool& late) {
    onACopy([&] {
      overServer();
      Met met = upgradedWithATransactionOpen(late);
      ASSERT_TRUE(met.other);
      ASSERT_TRUE(WIFEXITED(met.status));
      if (!late) {
        EXPECT_GT(WEXITSTATUS(met.status), 0) << ending(met.output);
        EXPECT_THAT(met.output, HasSubstr("release 21.4.1 stopped before its first change, and changed nothing"))
            << ending(met.output);
        EXPECT_THAT(met.output, HasSubstr("has a transaction open")) << ending(met.output);
        EXPECT_THAT(met.output, testing::ContainsRegex("process [0-9]+, user")) << ending(met.output);
        EXPECT_THAT(met.output, testing::Not(HasSubstr("Other sessions are connected"))) << ending(met.output);
        EXPECT_EQ(release(), "21.4.0");
      }
      met.other->RollBack();
      met.other.reset();
      if (!late) {
        succeeds("upgrade", "--to 21.4.1 --without-tables");
        EXPECT_EQ(difference(alone, applicationsContents()), "");
      }
      embeddedAgain();
    });
  });
}

/// While CLI_ESPERA holds a row, the trigger spends its first call of a transaction waiting: long enough for the
/// runner to be killed while the statement that called it is in, short enough that a server gives up the statement of
/// a runner killed meanwhile soon after.
constexpr const char* waitOnce =
    "if (exists(select 1 from CLI_ESPERA) and rdb$get_context('USER_TRANSACTION', 'CLI_ESPEROU') is null) then begin "
    "rdb$set_context('USER_TRANSACTION', 'CLI_ESPEROU', 1); t = cast('NOW' as timestamp); "
    "while (cast('NOW' as timestamp) < dateadd(8 second to t)) do t = t; end ";

class FirebirdKills : public KillsAndSessions {
 protected:
  /// At 21.8.3, with a trigger of the customer's after each update of HISTORICOCTB that counts in ESOCIALCFG once the
  /// column STATUS is there, and waits as `waitOnce` says: the tables as a run left alone ends them, which stops at
  /// 21.9.0's fill of that column.
  std::vector<std::string> atTheFillsTrigger() {
    at("21.8.3");
    for (const std::string& sql :
         {std::string("insert into HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) values (2, 'dois')"),
          std::string("create table CLI_ESPERA (X integer)"),
          Format("create trigger CLI_MARCA for HISTORICOCTB after update as declare t timestamp; begin %sif (exists("
                 "select 1 from rdb$relation_fields where rdb$relation_name = 'HISTORICOCTB' and rdb$field_name = "
                 "'STATUS')) then update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1 where CODIGOEMPRESA "
                 "= 1; end",
                 waitOnce)})
      execute(sql);
    std::vector<std::string> alone;
    onACopy([&] {
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
      EXPECT_GT(exitCode, 0) << ending(output);
      EXPECT_THAT(output, HasSubstr("last message: Criando campo STATUS na tabela HISTORICOCTB")) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_MARCA")) << ending(output);
      alone = applicationsContents();
    });
    return alone;
  }

  /// Kills the runner while 21.9.0's fill of HISTORICOCTB.STATUS waits in CLI_MARCA, and runs the upgrade again.
  void killedAtTheFillThenRunAgain(const std::vector<std::string>& alone) const {
    execute("insert into CLI_ESPERA (X) values (1)");
    const int status = upgradeAtTheFill([](pid_t runner) { kill(runner, SIGKILL); }).first;
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    if (served) {
      // The server gives up the killed runner's statement once its wait is over.
      const auto watching = session();
      for (int tries = 0; tries < 200; ++tries) {
        if (watching
                ->Query("select count(*) as N from mon$attachments where mon$attachment_id <> current_connection and "
                        "mon$system_flag = 0")
                .First()["N"]
                .AsString() == "0")
          break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    runAgainAfterTheFillWasCutOff(alone);
  }

  /// Cut off with the fill in: the column made, the fill and what follows it still to be run. The next run stops at
  /// the trigger, and the tables end as `alone`.
  void runAgainAfterTheFillWasCutOff(const std::vector<std::string>& alone) const {
    ASSERT_EQ(query("select count(*) from DBMIG_PENDENTE where COMANDO containing 'SET STATUS = 0'"), "1");
    execute("delete from CLI_ESPERA");
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
    EXPECT_GT(exitCode, 0) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_MARCA")) << ending(output);
    EXPECT_EQ(difference(alone, applicationsContents()), "");
  }
};
INSTANTIATE_TEST_SUITE_P(, FirebirdKills, testing::Values(TTipoCon::Firebird), serverName);

// 21.9.0 adds HISTORICOCTB.STATUS and fills it in the same change of the schema, which on Firebird is written down
// first and struck off statement by statement. A trigger of the customer's after each update there, that counts in
// ESOCIALCFG once the column is there, is unseen by the tries before the release and stops it at that fill, which is
// undone with the new column. The runner killed while the fill is in leaves the rest of that change to the next run,
// which stops at the same trigger and undoes the change as the first would have: the tables end as a run left alone
// leaves them, embedded and through a server.
TEST_P(FirebirdKills, AFillCutOffByAKillIsWatchedWhenTheNextRunFinishesIt) {
  const std::vector<std::string> alone = atTheFillsTrigger();
  for (const bool throughAServer : {false, true}) {
    SCOPED_TRACE(throughAServer ? "through a server" : "embedded");
    onACopy([&] {
      if (throughAServer) overServer();
      killedAtTheFillThenRunAgain(alone);
      embeddedAgain();
    });
  }
}

// The same fill, with the server's process killed while the fill is in, as a crash of the server or of its machine
// would: the runner loses its link and stops, and the next run, with the server up again, finishes the change through
// the same watch, stops at the trigger, and leaves the tables as a run left alone.
TEST_P(FirebirdKills, AFillCutOffByAKillOfTheServerIsWatchedWhenTheNextRunFinishesIt) {
  const std::vector<std::string> alone = atTheFillsTrigger();
  overServer();
  execute("insert into CLI_ESPERA (X) values (1)");
  const auto [status, cut] = upgradeAtTheFill([](pid_t) { FirebirdServer::instance().kill(); });
  // Stopped by the trigger itself, the run came to its end before the server's.
  EXPECT_THAT(UpperCase(cut), testing::Not(HasSubstr("CLI_MARCA"))) << ending(cut);
  FirebirdServer::instance().restart();
  served = FirebirdServer::instance().paramsOf(database->file());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_GT(WEXITSTATUS(status), 0);
  runAgainAfterTheFillWasCutOff(alone);
}

// A change of the schema that a killed run left half done, as the run left it written down: CLI_CHAVE's W to be filled
// from V, then a new column K filled from V, made NOT NULL and made its primary key. The next run finishes it before
// any release. A session of the application's that opens a transaction while the first fill is in (a trigger of the
// customer's holds it) keeps the old versions of the rows, without K, in sight of the new key's check, which the
// server refuses: the run waits for that transaction, naming its session, and finishes the change once it has ended.
// The runner killed as it waits, or the server, leaves the key to the run after, which finishes it; either way the
// rows end as a run that met no session leaves them.
TEST_P(FirebirdKills, AChangeLeftByAKilledRunWaitsAsItIsFinishedForAnOlderTransactionOfAnotherSession) {
  at("21.8.3");
  const std::vector<std::string> fixture{
      "create table CLI_CHAVE (V integer, W integer)",
      "insert into CLI_CHAVE (V) values (1)",
      "insert into CLI_CHAVE (V) values (2)",
      "create table CLI_ESPERA (X integer)",
      "insert into CLI_ESPERA (X) values (1)",
      Format("create trigger CLI_ESPERA_T for CLI_CHAVE after update as declare t timestamp; begin %send", waitOnce),
      "insert into DBMIG_PENDENTE values (0, 'update CLI_CHAVE set W = V')",
      "insert into DBMIG_PENDENTE values (1, 'alter table CLI_CHAVE add K integer')",
      "insert into DBMIG_PENDENTE values (2, 'update CLI_CHAVE set K = V where K is null')",
      "insert into DBMIG_PENDENTE values (3, 'alter table CLI_CHAVE alter column K set not null')",
      "insert into DBMIG_PENDENTE values (4, 'alter table CLI_CHAVE add constraint PKCLI_CHAVE primary key (K)')"};
  for (const std::string& sql : fixture) execute(sql);
  const std::string options = "--to 21.9.0 --without-tables";
  std::vector<std::string> calm;
  onACopy([&] {
    EXPECT_THAT(succeeds("upgrade", options), HasSubstr("ran the last 5 statements of a change of the schema"));
    calm = applicationsContents();
  });
  enum class AsItWaits { Left, RunnerKilled, ServerKilled };
  for (const AsItWaits then : {AsItWaits::Left, AsItWaits::RunnerKilled, AsItWaits::ServerKilled}) {
    SCOPED_TRACE(then == AsItWaits::Left           ? "left to wait"
                 : then == AsItWaits::RunnerKilled ? "the runner killed as it waits"
                                                   : "the server killed as the runner waits");
    onACopy([&] {
      overServer();
      // The session comes as the fill is in, and ends once it is waited for.
      const fs::path log = scratchFolder() / "finished-with-a-session.log";
      fs::remove(log);
      std::atomic<bool> waited = false;
      std::atomic<bool> came = false;
      std::jthread other([&](const std::stop_token& stop) {
        while (!stop.stop_requested() && readFile(log).find("update CLI_CHAVE set W") == std::string::npos)
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (stop.stop_requested()) return;
        const auto link = session();
        link->StartTransaction();
        link->Query("select count(*) from BANCO");
        came = true;
        for (int tries = 0; tries < 600 && !waited && !stop.stop_requested(); ++tries)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (then != AsItWaits::ServerKilled) link->Commit();
      });
      std::string output;
      const int status =
          upgradeWatching(options + " --log " + shellQuoted(log.string()), [&](std::string_view line, pid_t runner) {
            output += line;
            if (waited || !line.starts_with("The upgrade is waiting for other sessions whose transactions")) return;
            if (then == AsItWaits::RunnerKilled) kill(runner, SIGKILL);
            if (then == AsItWaits::ServerKilled) FirebirdServer::instance().kill();
            waited = true;
          });
      other = {};
      ASSERT_TRUE(came) << ending(output);
      EXPECT_TRUE(waited) << ending(output);
      EXPECT_THAT(output, testing::ContainsRegex("The upgrade is waiting for other sessions whose transactions, "
                                                 "open since before this step, .* seconds:\n  process [0-9]+, user"))
          << ending(output);
      if (then == AsItWaits::Left) {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << ending(output);
      } else {
        if (then == AsItWaits::ServerKilled) {
          FirebirdServer::instance().restart();
          served = FirebirdServer::instance().paramsOf(database->file());
          EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
        } else {
          EXPECT_TRUE(WIFSIGNALED(status)) << status;
        }
        EXPECT_EQ(release(), "21.8.3");
        EXPECT_THAT(succeeds("upgrade", options), HasSubstr("of a change of the schema that was cut off"));
      }
      EXPECT_EQ(release(), "21.9.0");
      EXPECT_EQ(difference(calm, applicationsContents()), "");
      embeddedAgain();
    });
  }
}

class PostgreSQLKills : public KillsAndSessions {};
INSTANTIATE_TEST_SUITE_P(, PostgreSQLKills, testing::Values(TTipoCon::PostgreSQL), serverName);

// 21.9.0's fill of HISTORICOCTB.STATUS, met by a trigger of the customer's after each update there that counts in
// ESOCIALCFG once the column is there and waits at its first call of a transaction while CLI_ESPERA holds a row: the
// server stopped at once while the fill is in, as a crash would, takes back the step's change of the schema with the
// fill; once it is up again, the next run stops at the trigger and leaves the tables as a run left alone.
TEST_P(PostgreSQLKills, AFillCutOffByAnImmediateStopOfTheServerEndsAsARunLeftAlone) {
  at("21.8.3");
  for (const char* sql :
       {"insert into HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) values (2, 'dois')",
        "create table CLI_ESPERA (X integer)",
        "create function cli_marca() returns trigger language plpgsql as $$ begin if exists (select 1 from CLI_ESPERA) "
        "and current_setting('cli.esperou', true) is distinct from '1' then perform set_config('cli.esperou', '1', "
        "true); perform pg_sleep(8); end if; if exists (select 1 from information_schema.columns where table_name = "
        "'historicoctb' and column_name = 'status') then update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + "
        "1 where CODIGOEMPRESA = 1; end if; return null; end $$",
        "create trigger cli_marca after update on HISTORICOCTB for each row execute function cli_marca()"})
    execute(sql);
  std::vector<std::string> alone;
  onACopy([&] {
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
    EXPECT_GT(exitCode, 0) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_MARCA")) << ending(output);
    alone = applicationsContents();
  });
  execute("insert into CLI_ESPERA (X) values (1)");
  const auto [status, cut] = upgradeAtTheFill([](pid_t) { PostgreSQLServer::instance().restart(); });
  // Stopped by the trigger itself, the run came to its end before the server's.
  EXPECT_THAT(UpperCase(cut), testing::Not(HasSubstr("CLI_MARCA"))) << ending(cut);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_GT(WEXITSTATUS(status), 0);
  execute("delete from CLI_ESPERA");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
  EXPECT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_MARCA")) << ending(output);
  EXPECT_EQ(difference(alone, applicationsContents()), "");
}

}  // namespace
}  // namespace tests
