// A customer's database with objects of the customer's own over the tables that a release writes at its steps: each
// stops the release, at its step or before its first change, with the customer's rows as they were, or lets it
// through with those rows as they were.

#include <atomic>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include "runner/customers_triggers_fixture.h"
#include "support/postgresql_server.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseRetrial : public CustomersTriggersFixture {
 protected:
  /// Upgrades by `options`, and kills the runner once the step whose line begins with `step` has begun and the server
  /// sums up a table for it: `attach`, called on a watcher's own thread once a line of the release of the step came
  /// out (the checks of other sessions before the release's first change are behind it then), gives the question that
  /// tells, asked over and over. The runner's wait status where the watcher killed it. A kill that missed the sums
  /// (they may end between two looks of the watcher, on a loaded machine) says nothing of the runner: the upgrade is
  /// tried again on the database as it was, up to five times, and none is given where it never landed.
  std::optional<int> killedWhileSumming(const std::string& options, std::string_view step,
                                        const std::function<std::function<bool()>()>& attach) {
    constexpr int tries = 5;
    for (int tried = 0; tried < tries; ++tried) {
      std::unique_ptr<ScratchDatabase> asItWas = database->copy();
      if (const auto status = killedOnceWhileSumming(options, step, attach)) return status;
      std::swap(database, asItWas);
    }
    return std::nullopt;
  }

  std::optional<int> killedOnceWhileSumming(const std::string& options, std::string_view step,
                                            const std::function<std::function<bool()>()>& attach) const {
    const std::string_view release = step.substr(0, step.find(':') + 1);
    std::atomic<pid_t> begun = 0;
    std::atomic<pid_t> runner = 0;
    std::atomic<bool> killed = false;
    std::jthread watcher([&](const std::stop_token& stop) {
      while (!stop.stop_requested() && begun == 0) std::this_thread::yield();
      if (stop.stop_requested()) return;
      const std::function<bool()> summing = attach();
      while (!stop.stop_requested() && !killed) {
        if (runner != 0 && summing()) killed = kill(runner, SIGKILL) == 0;
      }
    });
    const int status = upgradeWatching(options, [&](std::string_view line, pid_t process) {
      if (line.starts_with(release)) begun = process;
      if (line.starts_with(step)) runner = process;
    });
    watcher.request_stop();
    watcher.join();
    if (!killed) return std::nullopt;
    return status;
  }

  /// ESOCIALEVENTO.DATAFINAL on a domain of the customer's that is NOT NULL, every row given an end first.
  void madeEndsNotNullByADomain() const {
    for (const char* sql : {"create domain CLI_FIM as date not null",
                            "update ESOCIALEVENTO set DATAFINAL = date '2099-12-31' where DATAFINAL is null",
                            "alter table ESOCIALEVENTO alter DATAFINAL type CLI_FIM"})
      execute(sql);
  }
};

ON_BOTH_SERVERS(CustomerDatabaseRetrial);

constexpr const char* reasonsRead = "select CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO from MOTIVO order by 1";

// A trigger of the customer's after each insert that writes the row's own values back changes nothing: 21.7.1's
// reasons inserted into MOTIVO and 21.8.3's eSocial messages, which it writes again one by one in one transaction, go
// in with every table as the release leaves it alone. A runner killed as it inserts there, its sums of the table
// being taken around the inserts, leaves nothing of that step: the next upgrade finishes with the same rows.
TEST_P(CustomerDatabaseRetrial, ATriggerThatWritesTheRowsOwnValuesBackLetsTheReleaseThroughAlsoAfterAKill) {
  struct Case {
    const char* from;
    const char* to;
    const char* table;
    const char* key;
    const char* column;
    const char* cue;
  };
  for (const Case& each :
       {Case{"21.7.0", "21.7.1", "MOTIVO", "CODIGOMOTIVO", "DESCRMOTIVO", "21.7.1: Criando Registro na tabela MOTIVO"},
        Case{"21.8.2", "21.8.3", "MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL", "DESCRICAO",
             "21.8.3: Atualizando Tabela MENSAGEMSISTEMAESOCIAL"}}) {
    SCOPED_TRACE(each.table);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    served.reset();
    at(each.from);
    const std::string update =
        Format("update %0:s set %2:s = new.%2:s where %1:s = new.%1:s", each.table, each.key, each.column);
    make({"create function cli_devolve() returns trigger language plpgsql as $$ begin " + update +
              "; return null; end $$",
          Format("create trigger cli_devolve after insert on %s for each row execute function cli_devolve()",
                 each.table)},
         {Format("create trigger CLI_DEVOLVE for %s after insert as begin %s; end", each.table, update)});
    const std::string options = Format("--to %s --without-tables", each.to);
    std::vector<std::string> calm;
    onACopy([&] {
      const std::string output = succeeds("upgrade", options);
      EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_DEVOLVE"))) << ending(output);
      calm = applicationsContents();
    });
    ASSERT_FALSE(calm.empty());
    for (const int afterMilliseconds : {0, 5, 20, 80}) {
      SCOPED_TRACE(afterMilliseconds);
      onACopy([&] {
        const int status = upgradeAnd(options, each.cue, [&](pid_t runner) {
          std::this_thread::sleep_for(std::chrono::milliseconds(afterMilliseconds));
          kill(runner, SIGKILL);
        });
        EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << status;
        succeeds("upgrade", options);
        EXPECT_EQ(difference(calm, applicationsContents()), "");
      });
    }
  }
}

// 21.7.1 gives three eSocial events their official natures, each by an update of values written out, tried before
// the release. A trigger of the customer's after each update there that writes another of the application's tables,
// one with a key (it counts the changes in ESOCIALCFG) or one without (it marks the eSocial data of the company in
// ESOCIALDADOS), stops the release before its first change, naming the trigger and the table, with every row as it was.
TEST_P(CustomerDatabaseRetrial,
       ATriggerAtATriedUpdateThatWritesAnotherApplicationTableStopsTheReleaseBeforeItsFirstChange) {
  at("21.7.0");
  for (const auto& [table, write] :
       {std::pair{"ESOCIALCFG", "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1"},
        std::pair{"ESOCIALDADOS", "update ESOCIALDADOS set VALOR = 'alterado' where CODIGOEMPRESA = 1"}}) {
    SCOPED_TRACE(table);
    onACopy([&] {
      make({Format("create function cli_conta() returns trigger language plpgsql as $$ begin %s; return null; end $$",
                   write),
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
           {Format("create trigger CLI_CONTA for ESOCIALEVENTO after update as begin %s; end", write)});
      const auto before = contents();

      const std::string output = fails("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
      EXPECT_THAT(output, HasSubstr(table)) << ending(output);
      EXPECT_EQ(difference(before, contents()), "");
    });
  }
}

// 21.3.2 inserts the eSocial event 6108 without an end. Where the customer put ESOCIALEVENTO.DATAFINAL on a domain of
// its own that is NOT NULL, with every row given an end, the release stops before its first change naming the column,
// the domain and the row; once the statements that it gives are run, the release runs.
TEST_P(CustomerDatabaseRetrial, ANotNullDomainThatTheReleasesRowMeetsStopsItBeforeItsFirstChange) {
  at("21.3.1");
  madeEndsNotNullByADomain();
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(output, HasSubstr("ESOCIALEVENTO.DATAFINAL")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("ALTER DOMAIN CLI_FIM DROP NOT NULL")) << ending(output);
  EXPECT_EQ(difference(before, contents()), "");
  for (const char* told :
       {"alter domain CLI_FIM drop not null", "alter table ESOCIALEVENTO alter column DATAFINAL drop not null"}) {
    if (UpperCase(output).find(UpperCase(told)) != std::string::npos) {
      EXPECT_NO_THROW(execute(told)) << told;
    }
  }
  succeeds("upgrade", "--to 21.3.2 --without-tables");
}

// A session of the application's that connects while an upgrade runs, as 21.7.0 ends, holds an open change of the
// eSocial event 1619, which 21.7.1 then gives its official nature. The tries before 21.7.1 meet its lock: the release
// stops there, before its first change, naming the session, and not at its step after its first change; once that
// session has ended, the next upgrade finishes with the rows of a run that met no session.
TEST_P(CustomerDatabaseRetrial, ASessionThatCameMidwayStopsTheNextReleaseBeforeItsFirstChange) {
  at("21.6.2");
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
      std::unique_ptr<TnSQLConnection> other;
      std::string output;
      const auto started = std::chrono::steady_clock::now();
      const int status = upgradeWatching("--to 21.7.1 --without-tables", [&](std::string_view line, pid_t runner) {
        output += line;
        if (other || !line.starts_with("21.7.0: Atualizando QUANTBC na tabela TOTALEFDDEBITOESTAB")) return;
        heldStill(runner);
        other = session();
        other->StartTransaction();
        late = cameLate(
            *other,
            [&] {
              other->ExecuteDirect("update ESOCIALEVENTO set NATUREZA = NATUREZA where CODIGOEVENTOESOCIAL = '1619'");
              // The update goes out with the next read.
              other->Query("select count(*) from ESOCIALEVENTO");
            },
            "21.7.0");
        kill(runner, SIGCONT);
      });
      ASSERT_TRUE(other) << ending(output);
      // Come after 21.7.1's tries, the session is met midway or not at all, which is no trial of this.
      late = late && output.find("stopped before its first change") == std::string::npos;
      if (!late) {
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(50)) << ending(output);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_GT(WEXITSTATUS(status), 0) << ending(output);
        EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
        EXPECT_THAT(output, testing::ContainsRegex("process [0-9]+, user")) << ending(output);
        EXPECT_EQ(release(), "21.7.0");
      }
      if (other->InTransaction()) other->RollBack();
      other.reset();
      if (!late) {
        succeeds("upgrade", "--to 21.7.1 --without-tables");
        EXPECT_EQ(difference(calm, applicationsContents()), "");
      }
      embeddedAgain();
    });
  });
}

// A customer who numbers the fiscal operations in a column of its own, by a trigger before each insert that draws
// from a sequence of its own, writes nothing of the application's: 21.4.1's operations, tried before the release and
// inserted at their step, go in with the release's values, and each has a number of the customer's.
TEST_P(CustomerDatabaseRetrial, ACustomersOwnNumberDrawnFromASequenceAtInsertsLetsTheReleaseThrough) {
  at("21.4.0");
  const std::string operations =
      "select CODIGOOPERACAOFIS, DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS between 74000 and 74999 "
      "order by 1";
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.4.1 --without-tables");
    calm = rows(operations);
  });
  ASSERT_FALSE(calm.empty());
  make({"create sequence cli_num", "alter table OPERACAOFIS add CLI_NUM integer",
        "create function cli_numera() returns trigger language plpgsql as $$ begin new.CLI_NUM := nextval('cli_num'); "
        "return new; end $$",
        "create trigger cli_numera before insert on OPERACAOFIS for each row execute function cli_numera()"},
       {"create sequence CLI_NUM", "alter table OPERACAOFIS add CLI_NUM integer",
        "create trigger CLI_NUMERA for OPERACAOFIS before insert as begin new.CLI_NUM = next value for CLI_NUM; end"});

  const std::string numbered = "select count(*) from OPERACAOFIS where CLI_NUM is not null";
  ASSERT_EQ(query(numbered), "0");

  const std::string output = succeeds("upgrade", "--to 21.4.1 --without-tables");
  EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_NUMERA"))) << ending(output);
  EXPECT_EQ(rows(operations), calm);
  EXPECT_NE(query(numbered), "0");
}

// 21.3.2 inserts the eSocial event 6108 without an end. Where the customer gave ESOCIALEVENTO.DATAFINAL a domain of
// its own whose default is the day of the insert, the row takes that day instead of the application's null: a notice
// tells it, naming the column and the row.
TEST_P(CustomerDatabaseRetrial, ADomainsDefaultOfTheDayThatFillsTheReleasesRowIsTold) {
  at("21.3.1");
  execute("create domain CLI_HOJE as date default current_date");
  execute("alter table ESOCIALEVENTO alter DATAFINAL type CLI_HOJE");

  const std::string output = succeeds("upgrade", "--to 21.3.2 --without-tables");
  ASSERT_NE(query("select coalesce(cast(DATAFINAL as varchar(10)), 'null') from ESOCIALEVENTO where "
                  "CODIGOEVENTOESOCIAL = 6108"),
            "null");
  EXPECT_THAT(output, HasSubstr("ESOCIALEVENTO.DATAFINAL")) << ending(output);
  EXPECT_THAT(output, HasSubstr("(CODIGOEVENTOESOCIAL = 6108)")) << ending(output);
}

// Two triggers of the customer's on OPERACAOFIS as 21.4.1 inserts its operations where none has their codes: a guard
// that refuses the codes 74000 to 74999, kept for the customer's own, and an audit of each insert into a table of its
// own. The release stops before its first change naming the guard, not the audit; once the guard is dropped, the
// release runs with the audit there.
TEST_P(CustomerDatabaseRetrial, OfAGuardAndAnAuditAtTriedInsertsTheStopNamesTheGuardAlone) {
  at("21.4.0");
  make({"create table CLI_LOG (ID serial primary key, CODIGO integer)",
        "create function cli_log() returns trigger language plpgsql as $$ begin insert into CLI_LOG (CODIGO) values "
        "(new.CODIGOOPERACAOFIS); return null; end $$",
        "create trigger cli_log after insert on OPERACAOFIS for each row execute function cli_log()",
        "create function cli_faixa() returns trigger language plpgsql as $$ begin if new.CODIGOOPERACAOFIS between "
        "74000 and 74999 then raise exception 'faixa reservada ao cliente'; end if; return new; end $$",
        "create trigger cli_faixa before insert on OPERACAOFIS for each row execute function cli_faixa()"},
       {"create table CLI_LOG (ID integer generated by default as identity primary key, CODIGO integer)",
        "create trigger CLI_LOG for OPERACAOFIS after insert as begin insert into CLI_LOG (CODIGO) values "
        "(new.CODIGOOPERACAOFIS); end",
        "create exception CLI_RESERVADA 'faixa reservada ao cliente'",
        "create trigger CLI_FAIXA for OPERACAOFIS active before insert position 3 as begin if (new.CODIGOOPERACAOFIS "
        "between 74000 and 74999) then exception CLI_RESERVADA; end"});

  const std::string output = fails("upgrade", "--to 21.4.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_FAIXA")) << ending(output);
  EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("TRIGGER CLI_LOG"))) << ending(output);
  execute(onFirebird() ? "drop trigger CLI_FAIXA" : "drop trigger cli_faixa on OPERACAOFIS");
  succeeds("upgrade", "--to 21.4.1 --without-tables");
  EXPECT_NE(query("select count(*) from CLI_LOG"), "0");
}

// Two triggers of the customer's on OPERACAOFIS, whose operations 21.4.1 inserts after trying them: one that
// trims the description of each operation inserted and one that rewrites the description of the operation 1. The stop
// before the first change names the second alone.
TEST_P(CustomerDatabaseRetrial, OfTwoTriggersAtTriedInsertsTheStopNamesOnlyTheOneThatChangedRows) {
  at("21.4.0");
  make({"create function cli_apara() returns trigger language plpgsql as $$ begin new.DESCROPERACAOFIS := "
        "trim(new.DESCROPERACAOFIS); return new; end $$",
        "create trigger cli_apara before insert on OPERACAOFIS for each row execute function cli_apara()",
        "create function cli_outro() returns trigger language plpgsql as $$ begin update OPERACAOFIS set "
        "DESCROPERACAOFIS = 'G06' where CODIGOOPERACAOFIS = (select min(CODIGOOPERACAOFIS) from OPERACAOFIS) and "
        "CODIGOOPERACAOFIS <> new.CODIGOOPERACAOFIS; return null; end $$",
        "create trigger cli_outro after insert on OPERACAOFIS for each row execute function cli_outro()"},
       {"create trigger CLI_APARA for OPERACAOFIS before insert as begin new.DESCROPERACAOFIS = "
        "trim(new.DESCROPERACAOFIS); end",
        "create trigger CLI_OUTRO for OPERACAOFIS after insert as begin update OPERACAOFIS set DESCROPERACAOFIS = "
        "'G06' where CODIGOOPERACAOFIS = (select min(CODIGOOPERACAOFIS) from OPERACAOFIS) and CODIGOOPERACAOFIS <> "
        "new.CODIGOOPERACAOFIS; end"});
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.4.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_OUTRO")) << ending(output);
  EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_APARA"))) << ending(output);
  EXPECT_EQ(difference(before, contents()), "");
}

class PostgreSQLRetrial : public CustomerDatabaseRetrial {};
INSTANTIATE_TEST_SUITE_P(, PostgreSQLRetrial, testing::Values(TTipoCon::PostgreSQL), serverName);

// A customer's trigger on MOTIVO that rewrites the reason 1 as 21.7.1 inserts its reasons at its step, as a customer
// would write it on PostgreSQL: once for the statement, for each row under a condition, or through a function of its
// own that it calls. Each stops the release at that step naming the trigger, with MOTIVO as it was.
TEST_P(PostgreSQLRetrial, ATriggerAtTheStepWrittenAsACustomerWouldStopsTheRelease) {
  at("21.7.0");
  struct Case {
    const char* trigger;
    std::vector<std::string> made;
  };
  const std::string rewrite = "update MOTIVO set DESCRMOTIVO = 'G06' where CODIGOMOTIVO = 1";
  for (const Case& each :
       {Case{"cli_stmt",
             {"create function cli_stmt() returns trigger language plpgsql as $$ begin " + rewrite +
                  "; return null; end $$",
              "create trigger cli_stmt after insert on MOTIVO for each statement execute function cli_stmt()"}},
        Case{"cli_when",
             {"create function cli_when() returns trigger language plpgsql as $$ begin " + rewrite +
                  "; return null; end $$",
              "create trigger cli_when after insert on MOTIVO for each row when (new.CODIGOMOTIVO <> 1) execute "
              "function cli_when()"}},
        Case{"cli_chama",
             {"create function cli_reescreve() returns void language sql as $$ " + rewrite + " $$",
              "create function cli_chama() returns trigger language plpgsql as $$ begin perform cli_reescreve(); "
              "return null; end $$",
              "create trigger cli_chama after insert on MOTIVO for each row execute function cli_chama()"}}}) {
    SCOPED_TRACE(each.trigger);
    onACopy([&] {
      const std::vector<std::string> before = rows(reasonsRead);
      for (const std::string& sql : each.made) execute(sql);
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
      EXPECT_GT(exitCode, 0) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(each.trigger))) << ending(output);
      EXPECT_EQ(release(), "21.7.0");
      EXPECT_EQ(rows(reasonsRead), before);
    });
  }
}

// 22.6.1 gives the banks without a limit of electronic transfers one of 5000. Where the customer put the limit on a
// domain of its own of numeric(5,2), that value does not fit: the release stops before its first change naming the
// column and the banks, not midway on the server's "numeric field overflow".
TEST_P(PostgreSQLRetrial, ANumberThatANarrowedDomainCannotHoldStopsTheReleaseBeforeItsFirstChange) {
  at("22.6.0");
  execute("create domain CLI_VALOR as numeric(5,2)");
  execute("alter table BANCO alter VALORTRANSFELETRONICA type CLI_VALOR");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(output, HasSubstr("BANCO.VALORTRANSFELETRONICA")) << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("numeric field overflow"))) << ending(output);
  EXPECT_EQ(difference(before, contents()), "");
}

// The customer numbers the fiscal operations in a column of its own whose default draws from a sequence of another
// role's, which the upgrading role may not use. 21.4.1's inserts of its operations would be refused at their step:
// the release stops before its first change naming the sequence and the grant that lets it through, not midway on
// the server's "permission denied"; once given, the release runs.
TEST_P(PostgreSQLRetrial, ACustomersSequenceThatTheRoleMayNotUseAtTheReleasesInsertsStopsItBeforeItsFirstChange) {
  const std::string role = upgradeAsOwner();
  at("21.4.0");
  const std::string other = Format("cli_outro%d", static_cast<int>(getpid()));
  asSuperuser(
      Format("do $$ begin if not exists (select 1 from pg_roles where rolname = '%0:s') then create role %0:s; "
             "end if; end $$",
             other));
  asSuperuser(Format("create sequence cli_num; alter sequence cli_num owner to %s", other));
  asSuperuser("alter table OPERACAOFIS add CLI_NUM integer default nextval('cli_num')");
  const auto before = contentsAsSuperuser();

  const std::string output = fails("upgrade", "--to 21.4.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_NUM")) << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("permission denied"))) << ending(output);
  EXPECT_EQ(difference(before, contentsAsSuperuser()), "");

  asSuperuser(Format("grant usage on sequence cli_num to %s", role));
  succeeds("upgrade", "--to 21.4.1 --without-tables");
}

// An audit of the customer's once for each statement, into a table of its own, on MOTIVO, whose reasons 21.7.1
// inserts at its step, and on ESOCIALEVENTO, whose natures it updates after trying them, writes nothing of the
// application's: the release runs with the rows that it gives alone, and the audit holds its lines.
TEST_P(PostgreSQLRetrial, AnAuditOfEachStatementIntoACustomersTableLetsTheReleaseThrough) {
  at("21.7.0");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.1 --without-tables");
    calm = applicationsContents();
  });
  for (
      const char* sql :
      {"create table CLI_AUDITORIA (ID serial primary key, TABELA text, OPERACAO text, QUANDO timestamp default now())",
       "create function cli_audita() returns trigger language plpgsql as $$ begin insert into CLI_AUDITORIA "
       "(TABELA, OPERACAO) values (TG_TABLE_NAME, TG_OP); return null; end $$",
       "create trigger cli_audita after insert or update or delete on MOTIVO for each statement execute function "
       "cli_audita()",
       "create trigger cli_audita after insert or update or delete on ESOCIALEVENTO for each statement execute "
       "function cli_audita()"})
    execute(sql);

  const std::string output = succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_AUDITA"))) << ending(output);
  std::vector<std::string> theApplications;
  for (std::string& line : applicationsContents()) {
    const std::string upper = UpperCase(line);
    if (!upper.starts_with("CLI_") && upper.find(" TRIGGER CLI_") == std::string::npos)
      theApplications.push_back(std::move(line));
  }
  EXPECT_EQ(difference(calm, theApplications), "");
  EXPECT_NE(query("select count(*) from CLI_AUDITORIA where TABELA = 'motivo'"), "0");
}

// 21.8.3 writes the eSocial messages again, one by one in one transaction, into MENSAGEMSISTEMAESOCIAL, whose trigger
// of the customer's writes each row's own values back: the table is summed up as the step begins and as it commits.
// The runner killed while the server is summing it up, seen from another database of the server, leaves nothing of
// that step: the next upgrade finishes with every table as a run that was not killed leaves it.
TEST_P(PostgreSQLRetrial, AKillOfTheRunnerWhileTheServerSumsUpTheTableAtAStepLeavesNothingOfThatStep) {
  at("21.8.2");
  for (const char* sql :
       {"create function cli_devolve() returns trigger language plpgsql as $$ begin update MENSAGEMSISTEMAESOCIAL set "
        "DESCRICAO = new.DESCRICAO where CODIGOMSGSISTEMAESOCIAL = new.CODIGOMSGSISTEMAESOCIAL; return null; end $$",
        "create trigger cli_devolve after insert on MENSAGEMSISTEMAESOCIAL for each row execute function "
        "cli_devolve()"})
    execute(sql);
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.8.3 --without-tables");
    calm = applicationsContents();
  });
  // Through the server's own database, opened before: a session in the upgrade's would keep the upgrade from
  // starting. From the step's own line on: the tries before the release sum up tables too.
  TnSQLConnection watching(host::serverOf(TTipoCon::PostgreSQL), PostgreSQLServer::instance().params());
  watching.Open();
  const std::optional<int> status =
      killedWhileSumming("--to 21.8.3 --without-tables", "21.8.3: Atualizando Tabela MENSAGEMSISTEMAESOCIAL", [&] {
        return [&] {
          return !watching
                      .Query(
                          "select 1 from pg_stat_activity where state = 'active' and query like '%substr(md5(%' and "
                          "pid <> pg_backend_pid()")
                      .IsEmpty();
        };
      });
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status)) << *status;
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  EXPECT_EQ(difference(calm, applicationsContents()), "");
}

class FirebirdRetrial : public CustomerDatabaseRetrial {};
INSTANTIATE_TEST_SUITE_P(, FirebirdRetrial, testing::Values(TTipoCon::Firebird), serverName);

constexpr const char* fixedItemsRead =
    "select CODIGOPERCALCULO, SEQ, VALOREVENTO from HISTEVENTOFIXO where CODIGOPERCALCULO = 9002 order by 1, 2";

// 21.7.1 copies on Firebird the fixed pay items of the periods of the last 36 months into HISTEVENTOFIXO, by an insert
// of a select. A trigger of the customer's after each insert there that adds to a pay item of an older period changes
// a row that the release does not write: the release stops at that step naming the trigger, with the older item as it
// was, whether the copy writes one row or more than a thousand.
TEST_P(FirebirdRetrial, ATriggerAtACopyOfManyRowsThatChangesAnotherRowStopsTheRelease) {
  at("21.7.0");
  for (
      const std::string& sql : std::vector<std::string>{
          "insert into PERIODOCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET) values (1, 9002, 1, "
          "date '2001-01-01')",
          "insert into FUNCPERCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO) values (1, 9002, "
          "1, 1)",
          "insert into HISTEVENTOFIXO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO, "
          "ORIGEMDADO) values (1, 9002, 1, 1, 1, 5, 1)",
          std::string("create trigger CLI_SOMA for HISTEVENTOFIXO after insert as begin update HISTEVENTOFIXO set "
                      "VALOREVENTO = VALOREVENTO + 1 where CODIGOPERCALCULO = 9002; end")})
    execute(sql);
  for (const std::string& sql : aPayPeriodOfThisMonth()) execute(sql);
  for (const int items : {1, 1001}) {
    SCOPED_TRACE(items);
    onACopy([&] {
      execute(Format(
          "execute block as declare i integer = 0; begin while (i < %d) do begin insert into EVENTOFIXO "
          "(CODIGOEMPRESA, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO) values (1, 1, 91 + :i, 1, 10.5); i = i + "
          "1; end end",
          items));
      const std::vector<std::string> before = rows(fixedItemsRead);
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
      EXPECT_GT(exitCode, 0) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_SOMA")) << ending(output);
      EXPECT_EQ(rows(fixedItemsRead), before);
    });
  }
}

// On Firebird a column's NOT NULL that comes from its domain stays where the column's own is dropped: the stop over
// 21.3.2's event 6108 gives the domain's statement alone, not a second stop whose statement changes nothing.
TEST_P(FirebirdRetrial, ANotNullOfADomainIsToldOnceWithTheStatementThatDropsIt) {
  at("21.3.1");
  madeEndsNotNullByADomain();

  const std::string output = fails("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("ALTER DOMAIN CLI_FIM DROP NOT NULL")) << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("alter table ESOCIALEVENTO alter column DATAFINAL drop not null")))
      << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("validation error"))) << ending(output);
}

// On Firebird a customer who narrows a column by making it anew may make it on a domain of its own in the character
// set NONE, which holds bytes. 21.4.1 inserts the annex 502/152, whose text has 68 characters and 69 bytes (an Ã),
// into ANEXORS: under a DESCRANEXO of such a domain of 68 bytes the release stops before its first change, naming the
// column, not midway on the server's "string right truncation".
TEST_P(FirebirdRetrial, AColumnNarrowedInBytesByADomainStopsTheReleaseBeforeItsFirstChange) {
  at("21.4.0");
  for (const char* sql :
       {"create domain CLI_TEXTO68 as varchar(68) character set none", "alter table ANEXORS add D2 CLI_TEXTO68",
        "update ANEXORS set D2 = DESCRANEXO", "alter table ANEXORS drop DESCRANEXO",
        "alter table ANEXORS alter D2 to DESCRANEXO", "alter table ANEXORS alter DESCRANEXO position 3"})
    execute(sql);
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.4.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(output, HasSubstr("ANEXORS.DESCRANEXO")) << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("string right truncation"))) << ending(output);
  EXPECT_EQ(difference(before, contents()), "");
}

// A Firebird database of a Latin-1 application keeps its texts in the character set NONE, bytes as that application
// wrote them: the customer remade a description of the application's so, and one row holds a Latin-1 'ã'. A trigger
// before each update there that rewrites the description where an update leaves it as it is meets 21.7.1's update of
// a reason of dismissal in ESOCIALMOTIVODESLIG and its updates of the natures of ESOCIALEVENTO: each is tried before
// the release, which stops before its first change naming the trigger, with the rows as they were.
TEST_P(FirebirdRetrial, ATriggerOnATableWithLatinBytesInACharacterSetNoneStopsTheRelease) {
  at("21.7.0");
  struct Case {
    const char* table;
    const char* key;
    const char* column;
    int position;
  };
  for (const Case& each : {Case{"ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG", "DESCRICAOMOTIVODESLIG", 2},
                           Case{"ESOCIALEVENTO", "CODIGOEVENTOESOCIAL", "DESCRICAO", 4}}) {
    SCOPED_TRACE(each.table);
    onACopy([&] {
      for (const std::string& sql : std::vector<std::string>{
               Format("alter table %s add D2 varchar(1000) character set none", each.table),
               Format("update %s set D2 = %s", each.table, each.column),
               Format("alter table %s drop %s", each.table, each.column),
               Format("alter table %s alter D2 to %s", each.table, each.column),
               Format("alter table %s alter %s position %d", each.table, each.column, each.position),
               Format("update %s set %s = cast('Rescis' as varchar(6) character set none) || cast(x'E3' as "
                      "varchar(1) character set none) || cast('o' as varchar(1) character set none) where %s = "
                      "(select min(%s) from %s)",
                      each.table, each.column, each.key, each.key, each.table),
               Format("create trigger CLI_DESCR for %0:s before update as begin if (new.%1:s is not distinct from "
                      "old.%1:s) then new.%1:s = 'G06'; end",
                      each.table, each.column)})
        execute(sql);
      const std::string read = Format("select %s, cast(%s as varchar(1000) character set octets) from %s order by 1",
                                      each.key, each.column, each.table);
      const std::vector<std::string> before = rows(read);

      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
      EXPECT_GT(exitCode, 0) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_DESCR")) << ending(output);
      EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
      EXPECT_EQ(rows(read), before);
    });
  }
}

// The same Latin-1 bytes in the table that a trigger writes: ESOCIALDADOS.VALOR remade in NONE, one value holding a
// Latin-1 'ã', and a trigger of the customer's after each update of ESOCIALEVENTO, whose natures 21.7.1 updates
// after trying them, that marks the company's eSocial data there. The release stops before its first change naming
// the trigger, with ESOCIALDADOS as it was.
TEST_P(FirebirdRetrial, ATriggerThatWritesATableWithLatinBytesInACharacterSetNoneStopsTheReleaseBeforeItsFirstChange) {
  at("21.7.0");
  for (const char* sql :
       {"alter table ESOCIALDADOS add D2 varchar(255) character set none", "update ESOCIALDADOS set D2 = VALOR",
        "alter table ESOCIALDADOS drop VALOR", "alter table ESOCIALDADOS alter D2 to VALOR",
        "update ESOCIALDADOS set VALOR = cast('S' as varchar(1) character set none) || cast(x'E3' as varchar(1) "
        "character set none) || cast('o' as varchar(1) character set none) where CAMPO = (select min(CAMPO) from "
        "ESOCIALDADOS)",
        "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin update ESOCIALDADOS set VALOR = 'alterado' "
        "where CODIGOEMPRESA = 1; end"})
    execute(sql);
  const std::string marked = "select count(*) from ESOCIALDADOS where VALOR = 'alterado'";
  ASSERT_EQ(query(marked), "0");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
  EXPECT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CONTA")) << ending(output);
  EXPECT_EQ(query(marked), "0");
}

// The natures of ESOCIALEVENTO kept in the character set NONE, as a Latin-1 application wrote them: 1619's holds
// "Ajuda compensatória" with a Latin-1 'ó'. 21.7.1 gives it its official text and tells what it held: the release
// finishes, with the official text there and the notice written, and not on a refusal of the runner's own record of
// that notice that every rerun meets again.
TEST_P(FirebirdRetrial, ANoticeOfATextHeldInLatinBytesLetsTheReleaseFinish) {
  at("21.7.0");
  for (const char* sql :
       {"alter table ESOCIALEVENTO add D2 varchar(255) character set none", "update ESOCIALEVENTO set D2 = NATUREZA",
        "alter table ESOCIALEVENTO drop NATUREZA", "alter table ESOCIALEVENTO alter D2 to NATUREZA",
        "alter table ESOCIALEVENTO alter NATUREZA position 2",
        "update ESOCIALEVENTO set NATUREZA = cast('Ajuda compensat' as varchar(15) character set none) || cast(x'F3' "
        "as varchar(1) character set none) || cast('ria' as varchar(3) character set none) where CODIGOEVENTOESOCIAL "
        "= 1619"})
    execute(sql);

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
  EXPECT_EQ(exitCode, 0) << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("Malformed string"))) << ending(output);
  EXPECT_EQ(release(), "21.7.1");
  EXPECT_THAT(query("select NATUREZA from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 1619"),
              HasSubstr("Programa Emergencial"));
  EXPECT_THAT(output, HasSubstr("ESOCIALEVENTO.NATUREZA: 1 código(s) receberam o texto oficial")) << ending(output);
}

// The same on a Firebird server, the watcher attached once the step has begun, where the upgrade's checks of other
// sessions are behind it. The customer's messages of their own make the table large enough that its sums last long
// after the watcher's polls of the monitoring tables begin: the sample's few rows are summed in a few milliseconds.
TEST_P(FirebirdRetrial, AKillOfTheRunnerWhileTheServerSumsUpTheTableAtAStepLeavesNothingOfThatStep) {
  at("21.8.2");
  execute(
      "execute block as declare i integer = 0; begin while (i < 100000) do begin insert into MENSAGEMSISTEMAESOCIAL "
      "(CODIGOMSGSISTEMAESOCIAL, DESCRICAO) values (:i + 1000000, lpad('', 200, 'x')); i = i + 1; end end");
  execute(
      "create trigger CLI_DEVOLVE for MENSAGEMSISTEMAESOCIAL after insert as begin update MENSAGEMSISTEMAESOCIAL "
      "set DESCRICAO = new.DESCRICAO where CODIGOMSGSISTEMAESOCIAL = new.CODIGOMSGSISTEMAESOCIAL; end");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.8.3 --without-tables");
    calm = applicationsContents();
  });
  overServer();
  const std::optional<int> status =
      killedWhileSumming("--to 21.8.3 --without-tables", "21.8.3: Atualizando Tabela MENSAGEMSISTEMAESOCIAL", [&] {
        return [watching = std::shared_ptr<TnSQLConnection>(session())] {
          return !watching
                      ->Query(
                          "select 1 from mon$statements where mon$state = 1 and mon$sql_text containing 'hash(' "
                          "and mon$attachment_id <> current_connection")
                      .IsEmpty();
        };
      });
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status)) << *status;
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  EXPECT_EQ(difference(calm, applicationsContents()), "");
}

}  // namespace
}  // namespace tests
