// Kills that must hit a chosen moment: the embedded engine is killed at a chosen write to the database file, which
// puts the crash at the same place on any machine, and PostgreSQL is stopped between two chosen releases.

#include <fstream>
#include <thread>

#include "runner/runner_fixture.h"
#include "support/postgresql_server.h"

namespace tests {
namespace {

class FirebirdCrash : public RunnerOnFirebird {
 protected:
  FirebirdCrash() {
    database->keepEmbedded("the runner is killed at its own writes to the file");
    password = database->params().password;
  }

  /// The runner, killed at its `write`th write to the database file, or listing its writes in `listing`.
  std::string runnerAtWrite(int write, const std::string& command, const std::string& options,
                            const fs::path& listing = "/dev/null") const {
    return Format("DBMIG_PASSWORD=%s %s", shellQuoted(password),
                  atWrite(write, database->file(),
                          Format("%s %s %s %s", shellQuoted((folder / "dbmig").string()), command,
                                 shellQuoted(address()), options),
                          listing));
  }

  /// The errors that the engine's own check of every page finds; none in a sound file. Pages that no one uses are
  /// only warned of: a kill leaves some, as does the mend of an orphaned id.
  std::string damage() const {
    const std::string report = runShell("gfix -v -full -n -user SYSDBA " + shellQuoted(database->file())).output;
    std::string errors;
    for (const std::string& line : Split(report, '\n')) {
      if (line.find(" errors\t") != std::string::npos || line.find(" errors :") != std::string::npos)
        errors += line + "\n";
    }
    return errors;
  }

  /// What is wrong after the runner ran again over what a kill left: its failure, and the damage to the file.
  std::string faultsOfTheNextRun(const std::string& command, const std::string& options) const {
    const auto [again, output] = runShell(commandLine(command, options));
    std::string fault;
    if (again != 0) fault += "  the next run failed:\n    " + StringReplace(Trim(output), "\n", "\n    ") + "\n";
    if (const std::string errors = damage(); !errors.empty()) fault += "  the file is damaged:\n" + errors;
    return fault;
  }

  /// The database made again from `start`, and the upgrade to 21.3.0 run on it, killed at its `write`th write: its log,
  /// and what the kill printed.
  std::pair<std::string, std::string> upgradeKilledAt(const ScratchDatabase& start, int write) {
    database = start.copy();
    const fs::path log = scratchFolder() / "killed.log";
    fs::remove(log);
    const std::string killed =
        runShell(runnerAtWrite(write, "upgrade", "--to 21.3.0 --log " + shellQuoted(log.string()))).output;
    return {readFile(log), Trim(killed)};
  }

  /// The writes of the upgrade to 21.3.0 from `start`, run through.
  int writesOfTheUpgrade(const ScratchDatabase& start) {
    database = start.copy();
    const fs::path listing = scratchFolder() / "writes.txt";
    mustRun(runnerAtWrite(0, "upgrade", "--to 21.3.0", listing));
    return static_cast<int>(std::ranges::count(readFile(listing), '\n'));
  }

  /// The first of its `writes` at which the upgrade from `start`, killed there, has logged `text`.
  int firstWriteAfter(const ScratchDatabase& start, const std::string& text, int writes) {
    int before = 0;
    int after = writes + 1;
    while (after - before > 1) {
      const int write = (before + after) / 2;
      (upgradeKilledAt(start, write).first.find(text) == std::string::npos ? before : after) = write;
    }
    return after;
  }

  /// The database as `withAnOrphanedRelationId` leaves it, over a large table, with each page going through to the
  /// disk in the engine's careful order, as with a customer's forced writes.
  void orphanARelationId() {
    createLargeTable();
    mustRun("gfix -user SYSDBA -write sync " + shellQuoted(database->file()));
    auto orphaned = withAnOrphanedRelationId();
    ASSERT_TRUE(orphaned) << "the engine was never killed in the middle of the commit";
    database = std::move(orphaned);
  }
};
INSTANTIATE_TEST_SUITE_P(, FirebirdCrash, testing::Values(TTipoCon::Firebird), serverName);

// The mend takes the orphaned id with a stopgap table and drops it again: a kill at any of its writes should leave the
// next run something to finish, never a damaged file. A kill while the stopgap is dropped frees its pages and leaves
// it listed, which the next run's own drop finishes.
TEST_P(FirebirdCrash, AKillAtAnyWriteOfTheMendIsFinishedByTheNextRun) {
  succeeds("init", "--sample");
  ASSERT_NO_FATAL_FAILURE(orphanARelationId());
  const auto orphaned = database->copy();

  // The log is written through at each statement, and marks where nothing is left to mend.
  const fs::path log = scratchFolder() / "mend.log";
  std::string faults;
  bool pastTheMend = false;
  int write = 1;
  for (; !pastTheMend && write < 400; ++write) {
    database = orphaned->copy();
    fs::remove(log);
    const std::string killed =
        runShell(runnerAtWrite(write, "upgrade", "--to 21.3.0 --log " + shellQuoted(log.string()))).output;
    pastTheMend = readFile(log).find("-- nothing is left to mend") != std::string::npos;

    std::string fault = faultsOfTheNextRun("upgrade", "--to 21.3.0");
    if (isTrue(orphanQuery, *database)) fault += "  the id still holds pages\n";
    if (isTrue("select 1 from rdb$relations where rdb$relation_name = 'DBMIG_REPARO'", *database))
      fault += "  the stopgap table is left\n";
    if (!fault.empty()) faults += Format("killed at write %d (%s):\n%s", write, Trim(killed), fault);
  }
  EXPECT_TRUE(pastTheMend) << "the mend took more than " << write << " writes";
  EXPECT_EQ(faults, "") << "of the first " << write - 1 << " writes";
  if (!faults.empty()) return;
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.3.0\n"));
  // A table with a key takes the id that was freed.
  execute("create table NOVA (X integer not null, constraint PKNOVA primary key (X))");
}

// The comparison works in a model of its own; the database gets only the runner's record, at the end. A kill at any
// write of it should leave the database recorded, or the next `init --existing` to finish: a kill while the record's
// table is committed leaves its id holding pages, which the mend before the record frees, and one after the table and
// before its row leaves a record without a row, which is the one to add.
TEST_P(FirebirdCrash, InitExistingKilledAtAnyWriteOfItsRecordIsFinishedByTheNextRun) {
  succeeds("init", "--sample");
  execute("drop table DBMIG_VERSAO");
  const auto customers = database->copy();
  const fs::path listing = scratchFolder() / "writes.txt";
  mustRun(runnerAtWrite(0, "init", "--existing 21.2.1", listing));
  const auto writes = static_cast<int>(std::ranges::count(readFile(listing), '\n'));

  // From the last write back to the first that leaves the database as it was: the record is made after it. Every
  // third write, each run building its model: each stretch of the record is some dozen writes long.
  std::string faults;
  for (int write = writes; write > 0; write -= 3) {
    database = customers->copy();
    const std::string killed = runShell(runnerAtWrite(write, "init", "--existing 21.2.1")).output;
    const bool recordBegun =
        isTrue("select 1 from rdb$relations where rdb$relation_name = 'DBMIG_VERSAO'", *database) ||
        isTrue(orphanQuery, *database);
    if (!recordBegun) break;
    const auto [unrecorded, told] = runShell(commandLine("status"));
    if (unrecorded == 0) continue;  // Recorded before the kill.

    std::string fault;
    if (isTrue("select 1 from rdb$relations where rdb$relation_name = 'DBMIG_VERSAO'", *database) &&
        told.find("init --existing was cut off") == std::string::npos)
      fault += "  status does not tell that init --existing was cut off:\n    " + Trim(told) + "\n";
    fault += faultsOfTheNextRun("init", "--existing 21.2.1");
    if (!fault.empty()) faults += Format("killed at write %d of %d (%s):\n%s", write, writes, Trim(killed), fault);
  }
  EXPECT_EQ(faults, "");
}

// While a release runs, the tables that it changes are kept from other sessions by triggers, made together before its
// first change and dropped together after its end: a kill at any write of either leaves all of them or none, never
// some tables open and others kept. The drops are committed with the release's record: the next run, with the
// release recorded or still to do, opens every table again.
TEST_P(FirebirdCrash, AKillWhileTheTablesAreKeptOrOpenedLeavesAllTheirKeepersOrNoneAndTheNextRunOpensThem) {
  succeeds("init", "--sample");
  mustRun("gfix -user SYSDBA -write sync " + shellQuoted(database->file()));
  const auto sample = database->copy();
  const auto keepers = [&] {
    return CurrentConnection(*database)
        .Query("select count(*) as N from rdb$triggers where rdb$trigger_name starting 'DBMIG_BLOQUEIO_'")
        .First()["N"]
        .AsInteger();
  };
  const int writes = writesOfTheUpgrade(*sample);

  // 21.3.0 keeps two tables of the sample.
  std::string faults;
  for (const auto& [statement, done] :
       {std::pair("create or alter exception DBMIG_BLOQUEIO", 2), std::pair("drop trigger DBMIG_BLOQUEIO_1", 0)}) {
    int write = firstWriteAfter(*sample, statement, writes);
    ASSERT_LE(write, writes) << "the release never sent " << statement;
    for (int left = -1; left != done && write <= writes + 1; ++write) {
      const auto [sent, killed] = upgradeKilledAt(*sample, write);
      left = static_cast<int>(keepers());
      std::string fault;
      if (left != 0 && left != 2) fault += Format("  %d of the 2 keepers are left\n", left);
      if (const auto [again, output] = runShell(commandLine("upgrade", "--to 21.3.0")); again != 0)
        fault += "  the next run failed:\n    " + StringReplace(Trim(output), "\n", "\n    ") + "\n";
      if (keepers() != 0) fault += "  the next run left tables kept from the others\n";
      if (!fault.empty()) faults += Format("killed at write %d of %d (%s):\n%s", write, writes, killed, fault);
    }
  }
  EXPECT_EQ(faults, "");
}

// The optimizer's figures of the indices are worked out again in one transaction, once nothing is left to mend and
// before the first release: a kill at any of its writes leaves them as they were and nothing to mend, and the next run
// works them out and goes on. The sample's contracts came after their key was made on an empty table.
TEST_P(FirebirdCrash, AKillWhileTheStatisticsOfTheIndicesAreWorkedOutLeavesTheNextRunToGoOn) {
  succeeds("init", "--sample");
  mustRun("gfix -user SYSDBA -write sync " + shellQuoted(database->file()));
  const auto sample = database->copy();
  const std::string ofTheContractsKey =
      "select 1 from rdb$indices where rdb$index_name = 'PKFUNCCONTRATO' and rdb$statistics > 0";
  ASSERT_FALSE(isTrue(ofTheContractsKey, *sample));
  const int writes = writesOfTheUpgrade(*sample);
  const int first = firstWriteAfter(*sample, "-- nothing is left to mend", writes);
  const int last = firstWriteAfter(*sample, "-- release 21.3.0", writes);
  ASSERT_LT(first, last) << "nothing was written between the mend and the first release";

  // Each write, or some forty spread over them all.
  const int step = std::max(1, (last - first) / 40);
  std::string faults;
  bool amidTheStatistics = false;
  for (int write = first; write <= last; write += step) {
    const auto [sent, killed] = upgradeKilledAt(*sample, write);
    amidTheStatistics = amidTheStatistics || sent.find("set statistics index") != std::string::npos;
    std::string fault = faultsOfTheNextRun("upgrade", "--to 21.3.0");
    if (release() != "21.3.0") fault += "  the next run did not record 21.3.0\n";
    if (!isTrue(ofTheContractsKey, *database)) fault += "  the next run left the contracts' key as it was\n";
    if (!fault.empty()) faults += Format("killed at write %d of %d (%s):\n%s", write, writes, killed, fault);
  }
  EXPECT_TRUE(amidTheStatistics) << "no kill came while the statistics were worked out";
  EXPECT_EQ(faults, "");
}

// Status on a database not yet recorded names what the next init --existing mends first.
TEST_P(FirebirdCrash, StatusBeforeTheRecordTellsWhatTheNextRunMends) {
  succeeds("init", "--sample");
  execute("drop table DBMIG_VERSAO");
  orphanARelationId();
  if (HasFailure()) return;

  // With no release to upgrade from, it tells what it can and fails.
  const auto [code, told] = runShell(commandLine("status") + " 2>&1");
  EXPECT_NE(code, 0);
  EXPECT_THAT(told, testing::ContainsRegex("^Release: none recorded\nTo mend: the next init --existing first mends "
                                           "[^\n]*relation id [0-9]+[^\n]*\ndbmig: [^\n]*no recorded release"))
      << told;
  EXPECT_THAT(succeeds("init", "--existing 21.2.1"),
              HasSubstr("Mended what an interrupted upgrade left: freed relation id"));
}

class PostgreSQLCrash : public Runner {};
INSTANTIATE_TEST_SUITE_P(, PostgreSQLCrash, testing::Values(TTipoCon::PostgreSQL), serverName);

// PostgreSQL logs a sequence some 32 values ahead of those that it has given, and after a crash goes on from the
// logged one. 21.9.1 draws the codes of CAMPOVALORESISS, the server is stopped in immediate mode, and 23.1.0 must draw
// those of version 88 at 40 to 45, as an upgrade that went through does, not at 71 to 76: the codes are the company's
// own, in its ISS files.
TEST_P(PostgreSQLCrash, ACrashOfTheServerBetweenReleasesChangesNoCodeThatALaterOneDraws) {
  const std::string before = "--to 21.9.0 --without-tables";
  const std::string between = "--to 22.1.0 --without-tables";
  const std::string after = "--to 23.1.0 --without-tables";
  succeeds("init", "--sample");
  succeeds("upgrade", before);
  auto crashed = database->copy();
  succeeds("upgrade", after);
  const auto expected = contents();
  database = std::move(crashed);

  succeeds("upgrade", between);
  PostgreSQLServer::instance().restart();
  succeeds("upgrade", after);

  EXPECT_EQ(difference(expected, contents()), "");
}

// The upgrade's commits do not wait for the disk, which a crash of the server may take back, and the next upgrade does
// again; what the runner has told done stands. The server is stopped in immediate mode as soon as each run ends.
TEST_P(PostgreSQLCrash, WhatAnUpgradeToldDoneOutlastsACrashOfTheServerRightAfter) {
  succeeds("init", "--sample");
  for (const std::string target : {"21.3.0", "21.3.1", "21.3.2"}) {
    succeeds("upgrade", "--to " + target + " --without-tables");
    PostgreSQLServer::instance().restart();
    EXPECT_EQ(release(), target);
    EXPECT_THAT(succeeds("status"), testing::Not(HasSubstr("Unfinished")));
  }
}

// The server stopped in immediate mode while a statement of the runner waits in it: the failure says that the server
// closed the connection before it shows the statement, which a long view shows by its beginning, and the next run
// finishes the release.
TEST_P(PostgreSQLCrash, AServerThatGoesAwayInTheMiddleOfAStatementIsToldBeforeTheStatement) {
  succeeds("init", "--sample");
  std::unique_ptr<TnSQLConnection> other;
  bool stopped = false;
  std::string output;
  const int status = upgradeWatching("--to 21.3.2 --without-tables", [&](std::string_view text, pid_t runner) {
    output += text;
    // The view that 21.3.2 makes again over FUNCPESSOA waits for FUNCCONTRATO, which nothing before it touches. The
    // runner goes on until it is stopped, as much as a page of output past the line at hand: the table is taken at the
    // first line, well before the view.
    if (!other && text.starts_with("21.3.0: ")) {
      heldStill(runner);
      if (host::findNamed(host::Catalog(*session()).columns("FUNCPESSOA"), "TMPRESID")) {
        ADD_FAILURE() << "the upgrade went past FUNCPESSOA before it could be stopped";
      }
      other = session();
      other->StartTransaction();
      other->ExecuteDirect("lock table FUNCCONTRATO in access exclusive mode");
      kill(runner, SIGCONT);
    }
    if (other && !stopped && text.starts_with("The upgrade is waiting for a lock")) {
      stopped = true;
      PostgreSQLServer::instance().restart();
    }
  });
  ASSERT_TRUE(stopped) << output;
  other.reset();
  EXPECT_NE(status, 0) << output;
  const std::size_t closed = output.find("\n  error: server closed the connection");
  const std::size_t statement = output.find("\n  statement: create view FUNCIONARIO as select ");
  ASSERT_NE(closed, std::string::npos) << output;
  ASSERT_NE(statement, std::string::npos) << output;
  EXPECT_LT(closed, statement) << output;
  EXPECT_THAT(output.substr(statement), testing::ContainsRegex("\n    \\.\\.\\. \\([0-9]+ characters in all; "));
  // The releases recorded before the stop may be lost with the server's last commits: none is told done.
  EXPECT_THAT(output, testing::Not(HasSubstr("Notices:\n"))) << output;

  EXPECT_THAT(succeeds("upgrade", "--to 21.3.2 --without-tables"), HasSubstr("The database is at release 21.3.2.\n"));
}

class FirebirdServerCrash : public RunnerOnFirebird {};
INSTANTIATE_TEST_SUITE_P(, FirebirdServerCrash, testing::Values(TTipoCon::Firebird), serverName);

// A Firebird server killed while the runner works in it: the failure says that the server closed the connection
// before it shows the statement, and once the server is back the next run finishes the release.
TEST_P(FirebirdServerCrash, AServerThatGoesAwayIsToldBeforeTheStatement) {
  succeeds("init", "--sample");
  overServer();
  bool killed = false;
  std::string output;
  const int status = upgradeWatching("--to 21.3.2 --without-tables", [&](std::string_view text, pid_t runner) {
    output += text;
    // At the first line of the first release, with two more to go: the runner, which may be a page of output ahead of
    // what is read here, has still much to ask of the server.
    if (killed || !text.starts_with("21.3.0: ")) return;
    heldStill(runner);
    FirebirdServer::instance().kill();
    killed = true;
    kill(runner, SIGCONT);
  });
  ASSERT_TRUE(killed) << output;
  FirebirdServer::instance().restart();
  overServer();
  EXPECT_NE(status, 0) << output;
  const std::size_t closed = output.find("\n  error: the server closed the connection\n");
  ASSERT_NE(closed, std::string::npos) << output;
  EXPECT_LT(closed, output.find("\n  statement: ")) << output;

  EXPECT_THAT(succeeds("upgrade", "--to 21.3.2 --without-tables"), HasSubstr("The database is at release 21.3.2.\n"));
}

// A runner killed while its `init --existing` makes its model, a database beside the customer's, leaves the server
// making it for a link that no one holds: the server lets that link go only once the statement has ended. Here the
// model waits for a lock on the database that it is made from, held a few seconds after the kill. The run at once
// after the kill waits for the killed runner's link and finishes, where it would stop at that link as another session,
// and no model is left on the server.
TEST_P(PostgreSQLCrash, InitExistingRightAfterAKillWhileTheModelIsMadeWaitsForTheKilledLinkAndLeavesNoModel) {
  succeeds("init", "--sample");
  execute("drop table DBMIG_VERSAO");
  const PostgreSQLServer& server = PostgreSQLServer::instance();
  TnSQLConnection holder(host::serverOf(TTipoCon::PostgreSQL), server.params());
  holder.Open();
  holder.StartTransaction();
  holder.ExecuteDirect("comment on database template1 is 'held'");
  TnSQLConnection watcher(host::serverOf(TTipoCon::PostgreSQL), server.params());
  watcher.Open();
  const std::string modelsMade =
      "select 1 from pg_stat_activity where query like 'create database dbmig\\_modelo\\_%' and state = 'active'";
  const auto modelWaits = [&] { return !watcher.Query(modelsMade + " and wait_event_type = 'Lock'").IsEmpty(); };

  const int status =
      runAnd("init", "--existing 21.2.1", "Comparing the database with release 21.2.1", [&](pid_t runner) {
        for (int wait = 0; wait < 1000 && !modelWaits(); ++wait)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(runner, SIGKILL);
      });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  std::jthread letGo([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    holder.RollBack();
  });

  const auto [code, next] = runShell(commandLine("init", "--existing 21.2.1") + " 2>&1");
  letGo.join();
  EXPECT_EQ(code, 0) << next;
  if (code == 0) {
    EXPECT_EQ(release(), "21.2.1");
  }
  // A run that stopped at once leaves the killed runner's model still being made.
  for (int wait = 0; wait < 1000 && !watcher.Query(modelsMade).IsEmpty(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(watcher.Query("select datname from pg_database where datname like 'dbmig\\_modelo\\_%'").IsEmpty());
}

}  // namespace
}  // namespace tests
