// A customer's database tried as the customer would meet each release: objects of the customer's own over the tables
// that a release writes, written as a customer writes them, and rows that break what a release takes for granted. Each
// stops the release with the customer's rows as they were, or lets it through with those rows as they were.

#include <csignal>
#include <thread>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials : public CustomerObjectsFixture {
 protected:
  void make(const std::vector<std::string>& postgresql, const std::vector<std::string>& firebird) const {
    for (const std::string& sql : onFirebird() ? firebird : postgresql) execute(sql);
  }

  /// Every row that `sql` reads, each as its values between bars.
  std::vector<std::string> rows(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> read;
    for (const Registro& row : connection.Query(sql)) read.push_back(rowText(row));
    return read;
  }

  /// Every table's definition and rows but the runner's own, whose records of the runs differ from run to run.
  std::vector<std::string> applicationsContents() const {
    std::vector<std::string> kept;
    for (std::string& line : contents()) {
      if (!UpperCase(line).starts_with("DBMIG_")) kept.push_back(std::move(line));
    }
    return kept;
  }

  /// Upgrades to `target`: the run either goes through with every row that `watched` reads as it was, or stops before
  /// its first change naming `trigger`, with the whole database as it was.
  void throughWithTheRowsOrStopped(const std::string& target, const std::string& watched,
                                   const std::string& trigger) const {
    const auto before = contents();
    const auto kept = rows(watched);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + target + " --without-tables"));
    if (exitCode == 0) {
      EXPECT_EQ(difference(kept, rows(watched)), "") << ending(output);
    } else {
      EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr(trigger)) << ending(output);
      EXPECT_EQ(difference(before, contents()), "");
    }
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials);

// 21.7.1 gives three eSocial events their official natures by updates of ESOCIALEVENTO, and inserts reasons into
// MOTIVO. A trigger of the customer's after each update or insert there that counts the changes in ESOCIALCFG not by
// its own code but through a routine that it calls, a trigger of a table of the customer's that it writes or a view
// of the customer's over it, or by a statement that it runs as a text, or once for each statement, writes that table
// all the same: the release stops before its first change naming the trigger, or goes through with ESOCIALCFG as it
// was.
TEST_P(CustomerDatabaseTrials, DISABLED_ATriggerThatWritesAnotherApplicationTableThroughWhatItCallsIsNotLetThrough) {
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
           Case{"an update, by a text run",
                {pgFunction("execute '" + count + "'"), pgTrigger("update on ESOCIALEVENTO")},
                {"create trigger CLI_CONTA for ESOCIALEVENTO after update as begin execute statement '" + count +
                 "'; end"}},
           Case{"an update, once for each statement",
                {pgFunction(count), pgTrigger("update on ESOCIALEVENTO", "statement")},
                {}},
       }) {
    if (onFirebird() && each.firebird.empty()) continue;
    SCOPED_TRACE(each.name);
    onACopy([&] {
      make(each.postgresql, each.firebird);
      throughWithTheRowsOrStopped("21.7.1", "select * from ESOCIALCFG", "CLI_CONTA");
    });
  }
}

// A trigger of the customer's after 21.7.1's updates of ESOCIALEVENTO or its inserts into MOTIVO that deletes the
// company's row of ESOCIALCFG, which refers to nothing that the release deletes, clears no row left without a parent:
// the release stops before its first change naming the trigger, or goes through with the row kept.
TEST_P(CustomerDatabaseTrials, DISABLED_ATriggerThatDeletesRowsNothingLeftWithoutAParentIsNotLetThrough) {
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
TEST_P(CustomerDatabaseTrials, DISABLED_ATriggerWritingAnotherApplicationTableInATransactionOfItsOwnIsNotLetThrough) {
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
    onACopy([&] {
      const int status = upgradeAnd(options, "21.7.1: Alterando Natureza na Tabela ESOCIALEVENTO", [&](pid_t runner) {
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMilliseconds));
        kill(runner, SIGKILL);
      });
      EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << status;
      succeeds("upgrade", options);
      EXPECT_EQ(difference(calm, applicationsContents()), "");
    });
  }
}

// Another session comes while 21.7.0 runs, in a run from 21.6.2 to 21.7.1, makes a trigger after each update of
// ESOCIALEVENTO that counts the changes in ESOCIALCFG, and goes: 21.7.1, whose updates of ESOCIALEVENTO the trigger
// meets, reads the catalogue as it is then, and stops before its first change naming the trigger, with 21.7.0 done.
TEST_P(CustomerDatabaseTrials, ATriggerMadeByAnotherSessionBetweenTwoReleasesOfARunIsSeenByTheNext) {
  freshOverServerAt("21.6.2");
  const std::string count = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  const auto counted = rows("select * from ESOCIALCFG");
  std::string output;
  bool cued = false;
  const int status = upgradeWatching("--to 21.7.1 --without-tables", [&](std::string_view line, pid_t runner) {
    output += line;
    if (cued || !line.starts_with("21.7.0: Criando campo SEQ na tabela FUNCSALARIO")) return;
    cued = true;
    kill(runner, SIGSTOP);
    make({"create function cli_conta() returns trigger language plpgsql as $$ begin " + count + "; return null; end $$",
          "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
         {"create trigger CLI_CONTA for ESOCIALEVENTO after update as begin " + count + "; end"});
    kill(runner, SIGCONT);
  });
  ASSERT_TRUE(cued);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
  EXPECT_EQ(release(), "21.7.0");
  EXPECT_EQ(difference(counted, rows("select * from ESOCIALCFG")), "");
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
  overServer();
  // A lock waited on gives up after five seconds, not the test server's sixty.
  if (!onFirebird()) execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
  std::unique_ptr<TnSQLConnection> other;
  std::string output;
  const int status = upgradeWatching("--to 21.7.1 --without-tables", [&](std::string_view line, pid_t runner) {
    output += line;
    if (other || !line.starts_with("21.7.0: Atualizando QUANTBC na tabela TOTALEFDDEBITOESTAB")) return;
    kill(runner, SIGSTOP);
    other = session();
    other->StartTransaction();
    other->ExecuteDirect("update ESOCIALCFG set FASEAMENTO = FASEAMENTO where CODIGOEMPRESA = 1");
    other->Query("select count(*) from ESOCIALCFG");
    kill(runner, SIGCONT);
  });
  ASSERT_TRUE(other) << ending(output);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_GT(WEXITSTATUS(status), 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(output, testing::ContainsRegex("process [0-9]+, user")) << ending(output);
  EXPECT_EQ(release(), "21.7.0");
  other->RollBack();
  other.reset();
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(difference(calm, applicationsContents()), "");
}

// A session of the application's that connects while an upgrade runs, as 21.7.0 makes FUNCSALARIO's column SEQ, and
// holds a transaction open that reads a table the release does not write. On Firebird the rows as they were before
// the column's fill stay for that transaction, and the server refuses the new key over the column: the release fails
// there with its step undone, naming the session; once that session has ended, the next upgrade finishes with the
// rows of a run that met no session.
TEST_P(CustomerDatabaseTrials, ASessionThatComesAsAColumnIsMadeLeavesTheRowsAsARunThatMetNone) {
  at("21.6.2");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    calm = applicationsContents();
  });
  overServer();
  std::unique_ptr<TnSQLConnection> other;
  std::string output;
  const int status = upgradeWatching("--to 21.7.0 --without-tables", [&](std::string_view line, pid_t runner) {
    output += line;
    if (other || !line.starts_with("21.7.0: Criando campo SEQ na tabela FUNCSALARIO")) return;
    kill(runner, SIGSTOP);
    other = session();
    other->StartTransaction();
    other->Query("select count(*) from BANCO");
    kill(runner, SIGCONT);
  });
  ASSERT_TRUE(other) << ending(output);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) != 0) {
    EXPECT_THAT(output, HasSubstr("release 21.7.0 failed; once the cause is removed, upgrade again to finish it"))
        << ending(output);
    EXPECT_THAT(output, HasSubstr("Other sessions are connected")) << ending(output);
    EXPECT_THAT(output, testing::ContainsRegex("process [0-9]+, user")) << ending(output);
  }
  other->RollBack();
  other.reset();
  succeeds("upgrade", "--to 21.7.0 --without-tables");
  EXPECT_EQ(difference(calm, applicationsContents()), "");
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

}  // namespace
}  // namespace tests
