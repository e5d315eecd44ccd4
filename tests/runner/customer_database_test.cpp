// A customer's database differs from the runner's own: others work in it, the application made it, and it may have
// been created long ago with other settings.

#include <fcntl.h>
#include <sys/file.h>

#include <fstream>
#include <map>
#include <thread>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::Not;

class CustomerDatabase : public Runner {
 protected:
  /// The first value of the first row that `sql` reads.
  std::string query(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return connection.Query(sql).First().Fields().front().AsString();
  }

  /// The session's line as the runner shows it. Firebird gives the client's port too.
  testing::Matcher<std::string> named(TnSQLConnection& other) const {
    const bool onFirebird = GetParam() == TTipoCon::Firebird;
    const std::string process =
        onFirebird ? std::to_string(getpid()) : other.Query("select pg_backend_pid() as P").First()["P"].AsString();
    const std::string program = onFirebird ? fs::canonical("/proc/self/exe").string() : "caixa";
    return testing::ContainsRegex(Format("\n  process %s, user %s, address 127\\.0\\.0\\.1%s, program %s\n", process,
                                         params().user, onFirebird ? "/[0-9]+" : "", regexQuoted(program)));
  }

  static std::string regexQuoted(const std::string& text) {
    std::string quoted;
    for (char c : text) {
      if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) quoted += '\\';
      quoted += c;
    }
    return quoted;
  }

  /// A workstation that left the application open, with a transaction that has read `table`.
  std::unique_ptr<TnSQLConnection> workstation(const std::string& table) const {
    auto other = session();
    if (GetParam() == TTipoCon::PostgreSQL) other->ExecuteDirect("set application_name = 'caixa'");
    other->StartTransaction();
    other->Query(Format("select count(*) as N from %s", table));
    return other;
  }
};
ON_BOTH_SERVERS(CustomerDatabase);

TEST_P(CustomerDatabase, OtherSessionsKeepTheUpgradeFromStartingAndAreNamed) {
  succeeds("init", "--sample");
  overServer();
  const auto before = contents();
  {
    const auto other = workstation("ESTAB");
    const auto line = named(*other);

    const auto [exitCode, refusal] = runShell(commandLine("upgrade"));
    EXPECT_EQ(exitCode, 1);
    EXPECT_THAT(refusal, HasSubstr("other sessions are connected"));
    EXPECT_THAT(refusal, line);
    const std::string status = succeeds("status");
    EXPECT_THAT(status, HasSubstr("Release: 21.2.1\nPending: 21.3.0 "));
    EXPECT_THAT(status, HasSubstr("\nOther sessions:\n"));
    EXPECT_THAT(status, line);
  }
  EXPECT_EQ(difference(before, contents()), "");
  EXPECT_THAT(succeeds("status"), Not(HasSubstr("Other sessions")));
  EXPECT_THAT(succeeds("upgrade", "--to 21.3.0"), HasSubstr("The database is at release 21.3.0."));
}

// A session that arrives after the check, and reads the view FUNCIONARIO over FUNCPESSOA, both of which a later
// release changes.
TEST_P(CustomerDatabase, ASessionThatArrivesDuringTheUpgradeIsNamed) {
  succeeds("init", "--sample");
  overServer();
  std::unique_ptr<TnSQLConnection> other;
  std::optional<testing::Matcher<std::string>> line;
  std::string output;
  bool waited = false;
  const int status = upgradeWatching("--to 21.4.0", [&](std::string_view text, pid_t runner) {
    output += text;
    // Once it is named, the session ends its transaction.
    if (waited && other->InTransaction()) other->RollBack();
    waited = text.starts_with("The upgrade is waiting for a lock");
    if (other || !text.starts_with("21.3.0: ")) return;
    heldStill(runner);
    if (host::findNamed(host::Catalog(*session()).columns("FUNCPESSOA"), "TMPRESID")) {
      ADD_FAILURE() << "the upgrade went past FUNCPESSOA before it could be stopped";
    }
    other = workstation("FUNCIONARIO");
    line = named(*other);
    kill(runner, SIGCONT);
  });
  ASSERT_TRUE(other);

  if (GetParam() == TTipoCon::PostgreSQL) {
    // The runner waits for the session before the release that changes FUNCPESSOA, or the server at its step, and
    // says for whom.
    EXPECT_THAT(output, HasSubstr("The upgrade is waiting for a lock that another session holds"));
    EXPECT_THAT(output, *line);
    EXPECT_EQ(status, 0) << output;
  } else {
    // Firebird lets the table change under a reader, but not the view be dropped: it gives up on that lock after a
    // few seconds, and the report names who was there. A session that began before 21.3.0 had updated FERIASEVDCTO
    // makes that release's new key fail first, on the old rows it keeps in sight: the step waits for it by name, and
    // stops once the wait is over. The test's server keeps the usual garbage collection.
    EXPECT_NE(status, 0) << output;
    EXPECT_THAT(output, HasSubstr("Warning: the server collects garbage in the background"));
    EXPECT_THAT(output, testing::AnyOf(HasSubstr("Other sessions are connected"),
                                       HasSubstr("The sessions with a transaction open are:")));
    EXPECT_THAT(output, *line);
  }
  other->RollBack();
  other.reset();
  succeeds("upgrade", "--to 21.4.0");
  EXPECT_EQ(release(), "21.4.0");
}

// 22.12.0 copies the lawsuit taxes aside, drops FUNCPROCESSOTRABTRIB and makes it anew from the copy. A workstation
// that arrives after the check of sessions, enters a payment during the release before, and another between the copy
// and the drop, must not see the second go without a word: the server refuses it, saying why, and takes it once the
// release is over. The first goes with the copy. On PostgreSQL the session writes as a sync tool does, in the
// replica role that passes over ordinary triggers.
TEST_P(CustomerDatabase, APaymentEnteredByASessionThatArrivesWhileATableIsMadeAnewIsNotLost) {
  const auto payment = [](const char* process, const char* day, const char* text) {
    return Format(
        "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, '%s', "
        "'111', 1, '2022-10-%s', '%s')",
        process, day, text);
  };
  std::unique_ptr<TnSQLConnection> other;
  std::string output;
  std::string refusal;
  int status = 0;
  // The step's line comes some four kilobytes before the release's end: a runner that is a page ahead of the line
  // at hand may have let the others in again by then, and the trial is made again.
  untilTheSessionComesInTime([&](bool& late) {
    freshOverServerAt("22.11.0");
    execute(payment("P1", "01", "antes"));
    other.reset();
    output.clear();
    refusal.clear();
    bool tried = false;
    status = upgradeWatching("--to 22.12.0 --without-tables", [&](std::string_view line, pid_t runner) {
      output += line;
      if (!other && line.starts_with("22.11.1: ")) {
        other = session();
        if (GetParam() == TTipoCon::PostgreSQL) other->ExecuteDirect("set session_replication_role = replica");
        other->ExecuteDirect(payment("P0", "02", "na versão anterior"));
      }
      if (tried || !line.starts_with("22.12.0: Excluir tabela FUNCPROCESSOTRABTRIBCR")) return;
      tried = true;
      heldStill(runner);
      // The release keeps the others out until it is recorded, and a while after.
      late = recorded("22.12.0");
      if (!late) {
        try {
          other->ExecuteDirect(payment("P2", "05", "durante"));
        } catch (const EDatabaseError& error) {
          refusal = error.what();
        }
      }
      kill(runner, SIGCONT);
    });
    ASSERT_TRUE(tried) << output;
  });
  if (HasFailure()) return;
  EXPECT_THAT(refusal, HasSubstr("an upgrade of this database to release 22.12.0 is changing the table "
                                 "FUNCPROCESSOTRABTRIB, and takes no writes of other sessions"));
  EXPECT_EQ(status, 0) << output;
  const auto processes = [&] {
    std::vector<std::string> found;
    for (const Registro& row : session()->Query("select NRPROCTRAB as P from FUNCPROCESSOTRABTRIB order by 1"))
      found.push_back(row["P"].AsString());
    return found;
  };
  EXPECT_EQ(processes(), (std::vector<std::string>{"P0", "P1"}));
  // Once the release is over, the same session writes as before.
  other->ExecuteDirect(
      "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, OBS) values (1, 'P2', '2022-10-05', "
      "'depois')");
  EXPECT_EQ(processes(), (std::vector<std::string>{"P0", "P1", "P2"}));
}

// A release that carries a column's values elsewhere and then drops the column would lose a value that another
// session writes there in between: 21.9.1 carries whether each piece of safety equipment was effective into its
// report, 22.4.0 each salary's collective agreement into the company's. While the release runs, from before its first
// change to its end, the server refuses every write of another session to the table, saying why; once it is over, the
// same write goes through.
TEST_P(CustomerDatabase, AWriteOfAnotherSessionToATableWhoseColumnTheReleaseCarriesAndDropsIsRefusedNotLost) {
  struct Case {
    const char *before, *target, *table;
    std::vector<std::string> setup;
    std::string write;    ///< The other session's, while the release runs and once it is over.
    std::string written;  ///< Counts the rows that the write leaves.
  };
  const std::vector<Case> cases = {
      {"21.9.0",
       "21.9.1",
       "LAUDOMEDICOSSTEPI",
       {"insert into CADASTROEPI (CODIGOEMPRESA, CODIGOEPI, DESCRICAOEPI) values (1, 1, 'Protetor auricular')",
        "insert into CADASTROEPI (CODIGOEMPRESA, CODIGOEPI, DESCRICAOEPI) values (1, 2, 'Luva térmica')",
        "insert into LAUDOMEDICOSST (CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOFATORRISCO, SEQ, TIPOAVALIACAO, "
        "UTILIZAEPI, MEDIDAPROTECAOEPC) values (1, '2021-03-01', 1, '01.01.018', 1, 1, 2, 1)",
        "insert into LAUDOMEDICOSSTEPI (CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOFATORRISCO, SEQ, SEQEPI, "
        "CODIGOEPI, EPIEFICAZ) values (1, '2021-03-01', 1, '01.01.018', 1, 1, 1, '1')"},
       "update LAUDOMEDICOSSTEPI set CODIGOEPI = 2 where SEQEPI = 1",
       "select count(*) from LAUDOMEDICOSSTEPI where CODIGOEPI = 2"},
      {"22.3.1",
       "22.4.0",
       "FUNCSALARIO",
       {"insert into SINDDISSIDIO (CODIGOSINDDISSIDIO, CODIGOSINDICATO, DESCRICAO, DATABASECALC, DATAHOMOLOGACAO, "
        "OBSERVACAO, COMPETINI, COMPETFIM, PERCAJUSTESAL) values (7, 0, 'Dissídio 2022 dos comerciários', "
        "'2022-03-01', '2022-03-15', 'Convenção coletiva 2022', '2022-03-01', '2022-03-01', 8.5)",
        "insert into SINDDISSIDIOEMPRESA (CODIGOSINDDISSIDIO, CODIGOEMPRESA) values (7, 1)"},
       "update FUNCSALARIO set VALORSAL = 3744.06 where CODIGOFUNCCONTR = 2",
       "select count(*) from FUNCSALARIO where VALORSAL = 3744.06"},
  };
  for (const Case& write : cases) {
    SCOPED_TRACE(Format("%s in %s", write.table, write.target));
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    served.reset();
    succeeds("init", "--sample");
    overServer();
    succeeds("upgrade", Format("--to %s --without-tables", write.before));
    for (const std::string& sql : write.setup) execute(sql);
    std::unique_ptr<TnSQLConnection> other;
    std::string output;
    std::string refusal;
    const int status =
        upgradeWatching(Format("--to %s --without-tables", write.target), [&](std::string_view line, pid_t) {
          output += line;
          if (other || !line.starts_with(std::string(write.target) + ": ")) return;
          other = session();
          try {
            other->ExecuteDirect(write.write);
          } catch (const EDatabaseError& error) {
            refusal = error.what();
          }
        });
    ASSERT_TRUE(other) << output;
    EXPECT_THAT(refusal, HasSubstr(Format("an upgrade of this database to release %s is changing the table %s, and "
                                          "takes no writes of other sessions",
                                          write.target, write.table)));
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(release(), write.target);
    EXPECT_EQ(query(write.written), "0");
    // Firebird keeps the table's old columns in sight of a link made before the drop.
    other.reset();
    session()->ExecuteDirect(write.write);
    EXPECT_EQ(query(write.written), "1");
    EXPECT_THAT(succeeds("status"), Not(HasSubstr("other sessions")));
  }
}

// A runner killed while it keeps others out of the tables leaves them so until the next run, which opens them first.
TEST_P(CustomerDatabase, TablesKeptFromOthersByAKilledUpgradeAreOpenedByTheNextRun) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  bool killed = false;
  upgradeWatching("--to 22.12.0 --without-tables", [&](std::string_view line, pid_t runner) {
    if (killed || !line.starts_with("22.12.0: Excluir tabela FUNCPROCESSOTRABTRIBCR")) return;
    killed = true;
    kill(runner, SIGKILL);
  });
  ASSERT_TRUE(killed);
  EXPECT_THROW(execute("insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO) values "
                       "(1, 'P1', '111', 1, '2022-10-01')"),
               EDatabaseError);
  EXPECT_THAT(succeeds("status"),
              testing::ContainsRegex("To mend: .*the tables FUNCPROCESSOTRABTRIB, .*which take no rows from other"));

  EXPECT_THAT(succeeds("upgrade", "--to 22.12.0 --without-tables"), HasSubstr("opened again to other sessions"));
  EXPECT_EQ(release(), "22.12.0");
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIB"), "0");
  execute("insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, DATAPGTO) values (1, 'P2', '2022-10-05')");
  EXPECT_THAT(succeeds("status"), Not(HasSubstr("other sessions")));
}

// Its server process would wait on, and keep its place before everyone else who wants the table.
class LockWait : public CustomerDatabase {};
INSTANTIATE_TEST_SUITE_P(, LockWait, testing::Values(TTipoCon::PostgreSQL), serverName);

TEST_P(LockWait, AKilledUpgradeLeavesNoServerProcessWaiting) {
  succeeds("init", "--sample");
  std::unique_ptr<TnSQLConnection> other;
  bool killed = false;
  upgradeWatching("--to 21.4.0", [&](std::string_view text, pid_t runner) {
    if (!other && text.starts_with("21.3.0: ")) {
      heldStill(runner);
      other = workstation("FUNCPESSOA");
      kill(runner, SIGCONT);
    }
    if (!killed && text.starts_with("The upgrade is waiting for a lock")) {
      killed = true;
      kill(runner, SIGKILL);
    }
  });
  ASSERT_TRUE(killed);

  // Not through the session that holds the lock, which sees the server's sessions as they were when its transaction
  // began.
  const auto waiting = [&] {
    return session()
        ->Query("select count(*) as N from pg_stat_activity where application_name like 'dbmig upgrade %'")
        .First()["N"]
        .AsInteger();
  };
  for (int second = 0; second < 30 && waiting() > 0; ++second) std::this_thread::sleep_for(1s);
  EXPECT_EQ(waiting(), 0);
  other->RollBack();
  other.reset();
  succeeds("upgrade", "--to 21.4.0");
  EXPECT_EQ(release(), "21.4.0");
}

class OnPostgreSQL : public CustomerDatabase {};
INSTANTIATE_TEST_SUITE_P(, OnPostgreSQL, testing::Values(TTipoCon::PostgreSQL), serverName);

// The server hides the kind and the address of others' sessions from a user who is not a superuser, and would have had
// them pass for its own workers.
TEST_P(OnPostgreSQL, OthersSessionsAreFoundByAUserWhoIsNotASuperuser) {
  succeeds("init", "--sample");
  const std::string user = Format("contador%d", static_cast<int>(getpid()));
  for (const char* grant : {"create role %s login password 'segredo'", "grant all on schema public to %s",
                            "grant all on all tables in schema public to %s"}) {
    execute(Format(grant, user));
  }
  const auto other = workstation("ESTAB");
  const std::string process = other->Query("select pg_backend_pid() as P").First()["P"].AsString();
  const std::string line =
      Format("\n  process %s, user %s, address unknown, program caixa\n", process, database->params().user);
  served = params();
  served->user = user;
  password = served->password = "segredo";

  const auto [exitCode, refusal] = runShell(commandLine("upgrade"));
  EXPECT_EQ(exitCode, 1);
  EXPECT_THAT(refusal, HasSubstr("other sessions are connected"));
  EXPECT_THAT(refusal, HasSubstr(line));
  EXPECT_THAT(succeeds("status"), HasSubstr("\nOther sessions:" + line));
  EXPECT_EQ(release(), "21.2.1");
}

// A database may give its sessions guards meant for the application's users: a timeout that cancels a long statement or
// ends a session or a transaction that waits on its client, and the replica role, under which no foreign key takes the
// rows under a deleted row along. The upgrade's sessions run under none of them: 21.7.0's long statements go through,
// and 21.12.1's delete of an S-2240 transaction takes the transaction's data with it.
TEST_P(OnPostgreSQL, TheGuardsThatADatabaseGivesItsUsersDoNotBindTheUpgrade) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  {
    // Given from another database, so that even this test's own first session here finds them.
    TnConnectionParams maintenance = params();
    maintenance.database = "postgres";
    CurrentConnection settings(host::serverOf(GetParam()), maintenance);
    for (const char* setting : {"statement_timeout = '1ms'", "idle_in_transaction_session_timeout = '1ms'",
                                "idle_session_timeout = '1ms'", "session_replication_role = replica"}) {
      settings.ExecuteDirect(Format("alter database \"%s\" set %s", params().database, setting));
    }
  }
  succeeds("upgrade", "--to 21.12.0 --without-tables");
  execute(
      "insert into ESOCIALTRANSACAO (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, DATA, STATUS, VERSAOLEIAUTEESOCIAL) "
      "values (1, 990001, 'S-2240', date '2021-10-01', 2, 6)");
  // One row of the transaction's data, its columns that take no NULL filled.
  execute(
      "do $$ declare c text := ''; v text := ''; r record; begin for r in select column_name, data_type from "
      "information_schema.columns where table_schema = 'public' and table_name = 'esocialdadoss2240' and is_nullable = "
      "'NO' order by ordinal_position loop c := c || case when c = '' then '' else ', ' end || r.column_name; v := v || "
      "case when v = '' then '' else ', ' end || case when r.column_name = 'codigoesocialtransacao' then '990001' when "
      "r.data_type like '%char%' then '''X''' when r.data_type = 'date' then 'date ''2021-10-01''' when r.data_type "
      "like 'timestamp%' then 'timestamp ''2021-10-01''' else '1' end; end loop; execute format('insert into "
      "esocialdadoss2240 (%s) values (%s)', c, v); end $$");

  succeeds("upgrade", "--to 21.12.1 --without-tables");

  EXPECT_EQ(query("select count(*) from ESOCIALTRANSACAO where CODIGOESOCIALTRANSACAO = 990001"), "0");
  EXPECT_EQ(query("select count(*) from ESOCIALDADOSS2240 where CODIGOESOCIALTRANSACAO = 990001"), "0");
}

// Only a superuser may set the replica role back. For another user the upgrade stops before its first change, and
// gives the command that undoes the setting; status reads the database all the same, and says so.
TEST_P(OnPostgreSQL, AReplicaRoleThatTheUserMayNotUndoStopsTheUpgradeBeforeItsFirstChange) {
  succeeds("init", "--sample");
  const std::string user = Format("replicador%d", static_cast<int>(getpid()));
  execute(Format("create role %s login password 'segredo'", user));
  execute(Format("grant select on all tables in schema public to %s", user));
  execute(
      Format("do $$ begin execute format('alter role %s in database %%I set session_replication_role = replica', "
             "current_database()); end $$",
             user));
  TnConnectionParams theirs = params();
  theirs.user = user;
  theirs.password = "segredo";
  served = theirs;
  password = theirs.password;

  const auto [exitCode, output] = runShell(commandLine("upgrade"));
  const auto [statusCode, status] = runShell(commandLine("status"));

  served.reset();
  password = database->params().password;
  EXPECT_EQ(exitCode, 1);
  const std::string undo =
      Format("alter role \"%s\" in database \"%s\" reset session_replication_role", user, database->params().database);
  EXPECT_THAT(output, HasSubstr(undo)) << output;
  EXPECT_EQ(statusCode, 0) << status;
  EXPECT_THAT(status, AllOf(HasSubstr("Release: 21.2.1"), HasSubstr("Read only: the sessions of the database"),
                            HasSubstr(undo)))
      << status;
  EXPECT_EQ(release(), "21.2.1");
  execute(undo);
  EXPECT_NO_THROW(CurrentConnection(host::serverOf(GetParam()), theirs).Query("select 1 as N"));
}

// A comparison that is killed leaves its model database on the customer's server; the next one drops it, but not the
// model of a comparison that is running, nor a customer's database that is only named like a model.
TEST_P(OnPostgreSQL, TheModelsOfKilledComparisonsAreDropped) {
  succeeds("init");
  execute("drop table DBMIG_VERSAO");
  const host::Dialect& dialect = *host::serverOf(GetParam()).dialect;
  for (const std::string model : {"dbmig_modelo_1", "dbmig_modelo_2"}) {
    execute("create database " + model);
    execute(dialect.markModel(model));
  }
  execute("create database dbmig_modelo_copia2024");
  execute("create database dbmig_modelo_7");
  TnConnectionParams running = params();
  running.database = "dbmig_modelo_2";
  const auto comparing = host::serverOf(GetParam()).connect(running);
  const auto models = [&] {
    std::vector<std::string> names;
    for (const Registro& row : session()->Query(
             "select datname as NAME from pg_database where starts_with(datname, 'dbmig_modelo_') order by 1")) {
      names.push_back(row["NAME"].AsString());
    }
    return names;
  };

  succeeds("init", "--existing 21.2.1");

  EXPECT_EQ(models(), (std::vector<std::string>{"dbmig_modelo_2", "dbmig_modelo_7", "dbmig_modelo_copia2024"}));
  EXPECT_EQ(release(), "21.2.1");
  execute("drop database dbmig_modelo_7");
  execute("drop database dbmig_modelo_copia2024");
}

// A comparison killed once its model is on the server, before it marked the model, leaves the model to the next
// comparison, which drops it. The mark waits here on a lock that the test holds, and the killed session ends there.
TEST_P(OnPostgreSQL, AComparisonKilledBeforeItMarksItsModelLeavesItToTheNext) {
  succeeds("init");
  execute("drop table DBMIG_VERSAO");
  const auto count = [&](const std::string& sql) { return session()->Query(sql).First()["N"].AsInteger(); };
  const std::string marking =
      "from pg_stat_activity where wait_event_type = 'Lock' and query like 'comment on database dbmig_modelo_%'";
  const fs::path temporary = scratchFolder() / "temporary-killed-model";
  fs::create_directories(temporary);
  setenv("TMPDIR", temporary.c_str(), 1);
  // From another database: the comparison wants the customer's to itself.
  TnConnectionParams elsewhere = params();
  elsewhere.database = "postgres";
  const auto holder = host::serverOf(GetParam()).connect(elsewhere);
  holder->begin(false);
  holder->execute("lock table pg_shdescription in exclusive mode", false);

  const int killed = runAnd("init", "--existing 21.2.1", "Comparing the database", [&](pid_t process) {
    while (count("select count(*) as N " + marking) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(process, SIGKILL);
  });
  execute("select pg_terminate_backend(pid) " + marking);
  while (count("select count(*) as N " + marking) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  holder->commit();
  const std::string recorded = succeeds("init", "--existing 21.2.1");
  unsetenv("TMPDIR");

  EXPECT_TRUE(WIFSIGNALED(killed));
  EXPECT_THAT(recorded, HasSubstr("Recorded the database as being at release 21.2.1."));
  EXPECT_EQ(count("select count(*) as N from pg_database where starts_with(datname, 'dbmig_modelo_')"), 0);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(temporary)) left.push_back(entry.path().filename());
  EXPECT_THAT(left, testing::IsEmpty());
}

TEST_P(CustomerDatabase, TakesInTheApplicationsDatabaseAtTheReleaseThatItHas) {
  EXPECT_THAT(fails("init", "--existing 21.5.0"), HasSubstr("the database is empty"));
  succeeds("init", "--sample");
  // It has JOBCONFIGURACAODETPARAM, as some had before 21.3.2 created it where it was missing.
  execute("drop table DBMIG_VERSAO");
  succeeds("init", "--existing 21.2.1");
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  // As the application makes it: the schema and the rows, without the runner's record.
  execute("drop table DBMIG_VERSAO");
  const auto before = contents();

  // A later release makes them, and a still later one drops them again (21.6.1 adds the column, 21.7.0 drops
  // it); 22.6.0 makes the view.
  execute("create table SINDDISSIDIOOUTINF (CODIGO integer)");
  execute("alter table PESQUISA add DATAHOMOLOGADO date");
  execute("create view VWFUNCPLANOSAUDEDESPESADET as select CODIGO from SINDDISSIDIOOUTINF");
  const std::vector<std::pair<std::string, std::string>> misfits{
      {"21.4.1", "table ESOCIALDADOSS2210, of a later release, is there"},
      {"21.6.0", "table GRUPOTIPOCONTRATO is missing"},
      {"21.4.1", "table SINDDISSIDIOOUTINF, of a later release, is there"},
      {"21.5.0", "column PESQUISA.DATAHOMOLOGADO, of a later release, is there"},
      {"21.5.0", "view VWFUNCPLANOSAUDEDESPESADET, of a later release, is there"},
      {"21.3.9", "there is no release 21.3.9"},
  };
  std::map<std::string, std::string> refusals;
  for (const auto& [release, misfit] : misfits) {
    if (!refusals.contains(release)) refusals[release] = fails("init", "--existing " + release);
    EXPECT_THAT(refusals[release], HasSubstr(misfit));
  }
  execute("drop view VWFUNCPLANOSAUDEDESPESADET");
  execute("alter table PESQUISA drop DATAHOMOLOGADO");
  execute("drop table SINDDISSIDIOOUTINF");
  EXPECT_EQ(difference(before, contents()), "");

  execute("alter table ESTAB drop EMAILDPO");
  EXPECT_THAT(fails("init", "--existing 21.5.0"), HasSubstr("column ESTAB.EMAILDPO is missing"));
  execute("alter table ESTAB add EMAILDPO varchar(100)");
  // The customer's own table and column are no misfit, and stay.
  execute("create table CAIXAFECHAMENTO (CODIGO integer not null primary key, SALDO numeric(15, 2))");
  execute("insert into CAIXAFECHAMENTO values (1, 10.5)");
  execute("alter table ESTAB add RAMALCONTADOR varchar(10)");

  // The scratch models of comparisons that were killed, on Firebird: one whose lock no one holds goes.
  const fs::path temporary = scratchFolder() / ("temporary" + serverName({GetParam(), 0}));
  fs::create_directories(temporary);
  for (const char* model : {"dbmig-model-killed", "dbmig-model-running", "dbmig-model-unlocked"}) {
    fs::create_directories(temporary / model);
    std::ofstream(temporary / model / "model.fdb") << "model";
  }
  std::ofstream(temporary / "dbmig-model-killed/in-use.lock");
  const int running = open((temporary / "dbmig-model-running/in-use.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(running, LOCK_EX), 0);
  setenv("TMPDIR", temporary.c_str(), 1);
  const std::string recorded = succeeds("init", "--existing 21.5.0");
  unsetenv("TMPDIR");
  close(running);
  EXPECT_THAT(recorded, HasSubstr("Recorded the database as being at release 21.5.0."));
  if (GetParam() == TTipoCon::Firebird) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temporary)) left.push_back(entry.path().filename());
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{"dbmig-model-running", "dbmig-model-unlocked"}));
  }
  // Run again, as after a kill that came once the record was made, it has nothing left to do; at another release it
  // refuses.
  EXPECT_THAT(succeeds("init", "--existing 21.5.0"),
              HasSubstr("The database is recorded as being at release 21.5.0 already."));
  EXPECT_THAT(fails("init", "--existing 21.4.1"), HasSubstr("has a recorded release already (21.5.0): see status"));
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.5.0\nPending: 21.5.1 "));
  succeeds("upgrade", "--to 21.6.0 --without-tables");
  EXPECT_EQ(release(), "21.6.0");
  EXPECT_THAT(contents(), testing::Contains(HasSubstr("CAIXAFECHAMENTO")));
  EXPECT_TRUE(host::findNamed(host::Catalog(*session()).columns("ESTAB"), "RAMALCONTADOR"));
}

// The objects that customers add to the application's tables, on tables that later releases drop or retype. Each
// survives with its rows, or the release that would destroy it stops before it changes anything of it, naming it and
// saying what to do, and finishes once that is done.
TEST_P(CustomerDatabase, TheCustomersOwnObjectsSurviveTheChainOrStopItByName) {
  const bool onFirebird = GetParam() == TTipoCon::Firebird;
  const std::string longText(2400, 'h');
  succeeds("init", "--sample");
  // As a customer's is, through a server.
  overServer();
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  // A wider text of its own, a lookup over a text that a release widens, a table that points at a list that a release
  // replaces, and a column of its own on that list.
  execute(onFirebird ? "alter table LCTOFISSAI alter COMPLHIST type varchar(2500)"
                     : "alter table LCTOFISSAI alter column COMPLHIST type varchar(2500)");
  execute(Format("update LCTOFISSAI set COMPLHIST = '%s'", longText));
  execute("create index CLI_IX on LCTOFISENT (COMPLHIST)");
  execute(
      "create table CLI_AFASTAMENTO (CODIGO integer not null primary key, SITUACAO integer, "
      "constraint CLI_FKSITUACAO foreign key (SITUACAO) references CATSITGERADORADOENCA (CODIGOSITUACAO))");
  execute("insert into CLI_AFASTAMENTO values (1, null)");
  execute("alter table CATSITGERADORADOENCA add CLI_NOTA varchar(20)");
  execute(
      "insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, CLI_NOTA) "
      "values (999, 'Susto', '2021-01-01', 'ver laudo')");
  execute("create view CLI_SITUACOES as select CODIGOSITUACAO, CLI_NOTA from CATSITGERADORADOENCA");
  execute("alter table CATSITGERADORADOENCA add constraint CLI_CKSITUACAO check (CODIGOSITUACAO > 0)");

  // The release that retires the list stops before it changes anything.
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  auto before = contents();
  std::string report = fails("upgrade", "--without-tables");
  EXPECT_THAT(report, HasSubstr("release 21.9.1 stopped before its first change, and changed nothing"));
  EXPECT_THAT(report,
              HasSubstr("the table CATSITGERADORADOENCA goes in this release, with what the customer added to "
                        "it: the key CLI_FKSITUACAO of the table CLI_AFASTAMENTO, which refers to it, the view "
                        "CLI_SITUACOES, which reads it, the column CATSITGERADORADOENCA.CLI_NOTA (1 row with a value), "
                        "the check CLI_CKSITUACAO.\n    Nothing was changed"));
  EXPECT_EQ(release(), "21.9.0");
  EXPECT_EQ(difference(before, contents()), "");
  execute("drop view CLI_SITUACOES");
  execute("alter table CATSITGERADORADOENCA drop constraint CLI_CKSITUACAO");
  execute("alter table CLI_AFASTAMENTO drop constraint CLI_FKSITUACAO");
  execute("alter table CATSITGERADORADOENCA drop CLI_NOTA");

  succeeds("upgrade", "--to 22.1.1 --without-tables");
  before = contents();
  report = runShell(commandLine("upgrade", "--to 22.11.1 --without-tables")).output;
  // The index could not take a history of 2000 characters (Firebird limits a key by the declared width, PostgreSQL
  // by a third of a page): the release stops before its first change.
  EXPECT_THAT(report, HasSubstr("release 22.2.0 stopped before its first change, and changed nothing"));
  EXPECT_EQ(difference(before, contents()), "");
  EXPECT_THAT(report, HasSubstr("the index CLI_IX of LCTOFISENT, over COMPLHIST, could not take a value"));
  EXPECT_EQ(release(), "22.1.1");
  EXPECT_EQ(query(onFirebird ? "select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'CLI_IX'"
                             : "select count(*) from pg_indexes where indexname = 'cli_ix'"),
            "1");
  // Nothing is left for a later run to finish; PostgreSQL changes the schema within transactions, and keeps no journal.
  if (onFirebird) {
    EXPECT_EQ(query("select count(*) from DBMIG_PENDENTE"), "0");
  }
  execute("drop index CLI_IX");
  report = succeeds("upgrade", "--to 22.11.1 --without-tables");
  EXPECT_THAT(report, HasSubstr("The database is at release 22.11.1."));

  // A table that the next release makes anew, by payment date where it had a row for each worker.
  execute("alter table FUNCPROCESSOTRABTRIB add CLI_RESP varchar(40)");
  execute("alter table FUNCPROCESSOTRABTRIB add constraint CLI_UQ unique (CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, SEQ)");
  if (onFirebird) {
    execute("create trigger CLI_TRG for FUNCPROCESSOTRABTRIB after insert as begin end");
  } else {
    execute("create function CLI_TRG() returns trigger language plpgsql as $$ begin return new; end $$");
    execute("create trigger CLI_TRG after insert on FUNCPROCESSOTRABTRIB for each row execute function CLI_TRG()");
  }
  before = contents();
  report = fails("upgrade", "--without-tables");
  EXPECT_THAT(report, HasSubstr("release 22.12.0 stopped before its first change, and changed nothing"));
  // On PostgreSQL the trigger's code is a function of the customer's, which stays for the trigger to be made again.
  EXPECT_THAT(report,
              HasSubstr(Format("the table FUNCPROCESSOTRABTRIB goes in this release, with what the customer added to "
                               "it: the column FUNCPROCESSOTRABTRIB.CLI_RESP (0 rows with a value), the trigger "
                               "CLI_TRG%s, the key CLI_UQ.\n    Nothing was changed",
                               onFirebird ? ""
                                          : " (its function cli_trg() stays, to make the trigger again after "
                                            "the upgrade)")));
  EXPECT_EQ(difference(before, contents()), "");
  execute("alter table FUNCPROCESSOTRABTRIB drop constraint CLI_UQ");
  execute("alter table FUNCPROCESSOTRABTRIB drop CLI_RESP");
  execute(onFirebird ? "drop trigger CLI_TRG" : "drop trigger CLI_TRG on FUNCPROCESSOTRABTRIB");

  EXPECT_THAT(succeeds("upgrade", "--without-tables"), HasSubstr("The database is at release 23.3.0."));
  EXPECT_EQ(query(onFirebird ? "select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS F on "
                               "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = 'LCTOFISSAI' and "
                               "R.RDB$FIELD_NAME = 'COMPLHIST'"
                             : "select character_maximum_length from information_schema.columns where table_name = "
                               "'lctofissai' and column_name = 'complhist'"),
            "2500");
  EXPECT_EQ(query("select count(*) from LCTOFISSAI where COMPLHIST = '" + longText + "'"),
            query("select count(*) from LCTOFISSAI"));
  EXPECT_EQ(query("select count(*) from CLI_AFASTAMENTO"), "1");
}

// No table or column tells 21.8.0 and 21.8.1 apart: the operation that 21.8.1 writes does.
TEST_P(CustomerDatabase, NeighboursThatNoTableTellsApartAreToldApartByTheirRows) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.8.1 --without-tables");
  execute("drop table DBMIG_VERSAO");

  EXPECT_THAT(
      fails("init", "--existing 21.8.0"),
      testing::AllOf(HasSubstr("the database is not at release 21.8.0"),
                     HasSubstr("it has the rows that 21.8.1 writes (OPERACAOFIS (CODIGOOPERACAOFIS 15216) among "
                               "them). It is at 21.8.1")));
  execute("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 15216");
  execute("delete from OPERACAOFIS where CODIGOOPERACAOFIS = 15216");
  // Now it is as 21.8.0 left it.
  EXPECT_THAT(
      fails("init", "--existing 21.8.1"),
      HasSubstr("it lacks the rows that 21.8.1 writes (OPERACAOFIS (CODIGOOPERACAOFIS 15216) among them). It is "
                "at 21.8.0: dbmig init --existing 21.8.0"));
  succeeds("init", "--existing 21.8.0");
  succeeds("upgrade", "--to 21.8.1 --without-tables");
  CurrentConnection connection(host::serverOf(GetParam()), params());
  EXPECT_EQ(
      connection.Query("select count(*) as N from OPERACAOFIS where CODIGOOPERACAOFIS = 15216").First()["N"].AsString(),
      "1");
}

// 22.10.1 gives the pay items of structure 04.02.99.01 the income-tax incidence 9, with a version of it in their
// history, and leaves an item whose history holds one already. A customer who later gave such an item another
// incidence has a database at 22.10.1, which a run of 22.10.1 would leave as it is: it is taken in at 22.10.1.
TEST_P(CustomerDatabase, AnIncidenceThatTheCustomerChangedAfter22_10_1DoesNotMakeTheDatabaseLookOlder) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.10.0 --without-tables");
  execute("update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 1 where CODIGOEVENTO = 1");
  succeeds("upgrade", "--to 22.10.1 --without-tables");
  ASSERT_EQ(query("select count(*) from EVENTOHISTORICO where CODIGOEVENTO = 1 and INCIDESOCIALIRRF = 9"), "1");
  execute("update EVENTO set INCIDESOCIALIRRF = 11 where CODIGOEVENTO = 1");
  execute("drop table DBMIG_VERSAO");

  succeeds("init", "--existing 22.10.1");
  EXPECT_EQ(release(), "22.10.1");
}

class FirebirdFile : public CustomerDatabase {
 protected:
  /// A new database on the server, at `release` where one is given, and from here on the runner upgrades it as ANA, a
  /// user who is neither SYSDBA nor its owner, with the rights to make, change and drop the application's objects.
  /// Gives SYSDBA's session, which stays connected.
  std::unique_ptr<TnSQLConnection> asAUserWithTheRights(const std::string& release = {}) {
    succeeds("init");
    overServer();
    if (!release.empty()) succeeds("upgrade", "--to " + release + " --without-tables");
    auto administrator = session();
    administrator->ExecuteDirect("create or alter user ANA password 'segredo'");
    administrator->ExecuteDirect(
        "execute block as declare n varchar(63); begin for select trim(rdb$relation_name) from rdb$relations where "
        "rdb$system_flag = 0 into n do execute statement 'grant all on \"' || n || '\" to ANA'; end");
    for (const char* kind : {"table", "view", "generator", "exception"}) {
      for (const char* right : {"create", "alter any", "drop any"})
        administrator->ExecuteDirect(Format("grant %s %s to ANA", right, kind));
    }
    return administrator;
  }
  void upgradingAsThatUser() {
    served->user = "ANA";
    password = served->password = "segredo";
  }
};
INSTANTIATE_TEST_SUITE_P(, FirebirdFile, testing::Values(TTipoCon::Firebird), serverName);

// Such a user would find no one else there, however many are: the upgrade goes on, with a warning that says what went
// unchecked and who can check it. The administrator's session stays connected throughout, unseen.
TEST_P(FirebirdFile, AUserWhoCannotSeeOthersSessionsIsWarned) {
  const auto administrator = asAUserWithTheRights();
  upgradingAsThatUser();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.3.0"));
  EXPECT_EQ(exitCode, 0) << output;
  EXPECT_THAT(output, HasSubstr("Warning: the user ANA is neither SYSDBA nor the database's owner,\nand the server "
                                "shows it only its own sessions: those of every other user "
                                "went unchecked, both\nwhether one is connected as the upgrade begins and whether one "
                                "has written, in a transaction\nstill open, to a table that a release changes"))
      << output;
  EXPECT_THAT(output, HasSubstr("Those of ANA itself were checked.")) << output;
  EXPECT_THAT(output, HasSubstr("upgrade as SYSDBA. A grant of the role\nRDB$ADMIN does not do it")) << output;
}

// Such a user does not see another session's open change of a row that a release updates: 21.4.0 renumbers the
// order of the eSocial events, and meets SYSDBA's change of R-2070 in its tries before its first change. The stop
// there says that another session holds the row, by its transaction, and what to do; once that session has ended its
// transaction, the release goes through.
TEST_P(FirebirdFile, AnotherSessionsOpenChangeOfARowIsToldAsSuch) {
  const auto administrator = asAUserWithTheRights("21.3.3");
  upgradingAsThatUser();
  administrator->StartTransaction();
  administrator->ExecuteDirect(
      "update ESOCIALPRECED set UTILIZANOVAESTRUTURADADOS = '1' where ESCRITURACAO = 2 and EVENTO = 'R-2070'");

  const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_THAT(output, AllOf(HasSubstr("release 21.4.0 stopped before its first change, and changed nothing"),
                            HasSubstr("another session (its transaction number "),
                            HasSubstr("holds rows of ESOCIALPRECED that this release writes, in a change that it has "
                                      "not ended"),
                            HasSubstr("End that session's transaction")))
      << output;
  EXPECT_EQ(release(), "21.3.3");

  administrator->Commit();
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(query("select UTILIZANOVAESTRUTURADADOS from ESOCIALPRECED where ESCRITURACAO = 2 and EVENTO = 'R-2070'"),
            "1");
}

// A user granted the administrator role, connecting as the runner does (in no role), sees none of the others'
// sessions either: it is warned as any other, and the warning does not send it to the role.
TEST_P(FirebirdFile, AUserGrantedTheAdministratorRoleIsWarnedAsAnyOther) {
  const auto administrator = asAUserWithTheRights();
  administrator->ExecuteDirect("grant RDB$ADMIN to ANA");
  upgradingAsThatUser();
  EXPECT_EQ(session()->Query("select count(*) from mon$attachments").First().Fields().front().AsString(), "1");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.3.0"));
  EXPECT_EQ(exitCode, 0) << output;
  EXPECT_THAT(output, AllOf(HasSubstr("Warning: the user ANA is neither SYSDBA nor the database's owner"),
                            HasSubstr("upgrade as SYSDBA. A grant of the role\nRDB$ADMIN does not do it")))
      << output;
  EXPECT_EQ(release(), "21.3.0");
}

// The baseline itself has keys too long for such pages, so the database holds only the record of its release.
TEST_P(FirebirdFile, SmallPagesAreFoundBeforeTheFirstChange) {
  const std::string file = database->file();
  fs::remove(file);
  const std::string script = (scratchFolder() / "small-pages.sql").string();
  std::ofstream(script) << Format(
      "create database '%s' page_size 4096 default character set utf8;\n"
      "create table DBMIG_VERSAO (VERSAO varchar(11) not null primary key, DATAHORA timestamp not null);\n"
      "insert into DBMIG_VERSAO values ('21.2.1', current_timestamp);\ncommit;\n",
      file);
  mustRun("isql-fb -q -bail -user SYSDBA -input " + shellQuoted(script));
  const auto before = contents();

  const std::string refusal = fails("upgrade");

  EXPECT_THAT(refusal, HasSubstr("pages of 4096 bytes"));
  EXPECT_THAT(refusal, HasSubstr("gbak -b -user SYSDBA " + database->toolsName() + " copy.fbk\n"));
  EXPECT_THAT(refusal, HasSubstr("gbak -c -page_size 8192 -user SYSDBA copy.fbk NEW.fdb\n"));
  EXPECT_EQ(difference(before, contents()), "");
}

// As a restore with -i leaves them; the releases would fail at the first foreign key onto such a table.
TEST_P(FirebirdFile, InactiveKeysAreFoundBeforeTheFirstChange) {
  succeeds("init", "--sample");
  const std::string file = database->file();
  const std::string backup = (scratchFolder() / "inactive.fbk").string();
  mustRun(Format("gbak -b -user SYSDBA %s %s && gbak -rep -i -user SYSDBA %s %s", shellQuoted(file),
                 shellQuoted(backup), shellQuoted(backup), shellQuoted(file)));
  const auto before = contents();

  const std::string refusal = fails("upgrade", "--to 21.3.0");

  EXPECT_THAT(refusal, testing::ContainsRegex("[0-9]+ keys of the database are inactive"));
  EXPECT_EQ(difference(before, contents()), "");
  // What the refusal says to run in isql.
  const std::string script = (scratchFolder() / "activate.sql").string();
  std::ofstream(script) << refusal.substr(refusal.find("  set term ^;"));
  mustRun(Format("isql-fb -q -bail -user SYSDBA %s -input %s", shellQuoted(file), shellQuoted(script)));
  EXPECT_THAT(succeeds("upgrade", "--to 21.3.0"), HasSubstr("The database is at release 21.3.0."));
}

TEST_P(FirebirdFile, ADamagedFileIsCalledSoWithHowToCheckAndRepairIt) {
  succeeds("init", "--sample");
  const std::string file = database->file();
  fs::copy_file(file, file + ".sample");
  // What a failing disk might write over the data pages in the second half of the file: over the end of their rows, or
  // over the header's flags, where it may set the bit of an encrypted page.
  struct Scribble {
    std::streamoff at;
    std::string bytes;
    std::string error;
  };
  constexpr std::size_t page = 8192;
  const std::vector<Scribble> scribbles{
      {page - 1024, std::string(1024, '\xff'), "internal Firebird consistency check"},
      {1, "\x80", "page appears encrypted"},
  };
  for (const auto& [at, bytes, error] : scribbles) {
    fs::copy_file(file + ".sample", file, fs::copy_options::overwrite_existing);
    constexpr char dataPage = 5;
    const std::size_t pages = fs::file_size(file) / page;
    std::fstream content(file, std::ios::in | std::ios::out | std::ios::binary);
    for (std::size_t number = pages / 2; number < pages; ++number) {
      char type = 0;
      content.seekg(static_cast<std::streamoff>(number * page));
      content.get(type);
      if (type != dataPage) continue;
      content.seekp(static_cast<std::streamoff>(number * page) + at);
      content << bytes;
    }
    content.close();

    const std::string report = fails("upgrade");

    // The pages of the system tables may be hit too, which the runner sees before the engine does.
    EXPECT_THAT(report, testing::AnyOf(HasSubstr(error), HasSubstr("the database file appears damaged")));
    EXPECT_THAT(report, HasSubstr("The database file is damaged"));
    EXPECT_THAT(report, HasSubstr("gfix -v -full -user SYSDBA " + database->toolsName() + "\n"));
  }
}

}  // namespace
}  // namespace tests
