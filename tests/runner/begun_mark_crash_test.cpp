// A first run of a release marks it as begun with its first change, and a run that goes on with a release that a
// killed run began takes the mark away and writes it anew. A run killed before the first change leaves no mark, and the
// run after asks all that a first run asks; one killed after it leaves the mark, and the run after goes on with the
// release. A rerun killed between the two statements of the mark must leave the mark as it was: without it the run
// after takes the release for one never begun, and the tables that the killed runs made for the customer's, and stops
// every later run.

#include <gmock/gmock.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "runner/customer_objects_fixture.h"
#include "support/postgresql_server.h"

namespace tests {
namespace {

using testing::HasSubstr;

class BegunMarkCrash : public CustomerObjectsFixture {
 protected:
  BegunMarkCrash() {
    if (GetParam() == TTipoCon::Firebird) database->keepEmbedded("the runner is killed as its engine opens a file");
    // The hold on the upgrade's own tables stands in for the runner's own slowness there, not for a customer's
    // trigger: the runner is told so, as it is of its own triggers, and not by the name alone.
    setenv("DBMIG_OWN_TRIGGERS", "DBMIG_PAUSA", 1);
  }
  ~BegunMarkCrash() override { unsetenv("DBMIG_OWN_TRIGGERS"); }
  BegunMarkCrash(const BegunMarkCrash&) = delete;
  BegunMarkCrash& operator=(const BegunMarkCrash&) = delete;

  /// Holds each insert into `table` in a trigger: on Firebird the trigger opens a database that no one else opens,
  /// which the runner is killed at, and on PostgreSQL it sleeps, which the runner is killed in. With `onceBegun`, only
  /// once the run has marked the release as begun, with its first change: the tries before it go through.
  /// The hold's trigger on `table`: on the upgrade's own tables one that the runner is told is its own, which its
  /// checks of the customer's triggers there pass by, as this one stands in for the runner's own slowness and not for
  /// a customer.
  static std::string holdOn(const std::string& table) { return table.starts_with("DBMIG_") ? "DBMIG_PAUSA" : "PAUSA"; }

  void holdInserts(const std::string& table, bool onceBegun = false) const {
    const std::string begun = "exists (select 1 from DBMIG_EXECUCAO)";
    if (GetParam() == TTipoCon::Firebird) {
      execute(
          Format("create trigger %s for %s before insert as begin %sexecute statement 'execute block as begin "
                 "end' on external '%s'; end",
                 holdOn(table), table, onceBegun ? "if (" + begun + ") then " : std::string(), marker.string()));
    } else {
      execute(Format("create function PAUSA() returns trigger language plpgsql as $$ begin %s; return new; end $$",
                     onceBegun ? "if " + begun + " then perform pg_sleep(5); end if" : "perform pg_sleep(5)"));
      execute(
          Format("create trigger %s before insert on %s for each row execute function PAUSA()", holdOn(table), table));
    }
  }

  /// Holds each change of a table's definition in a trigger of the database, as `holdInserts` does.
  void holdTableChanges() const {
    if (GetParam() == TTipoCon::Firebird) {
      execute(
          Format("create trigger PAUSA before alter table as begin execute statement 'execute block as begin "
                 "end' on external '%s'; end",
                 marker.string()));
    } else {
      execute("create function PAUSA() returns event_trigger language plpgsql as $$ begin perform pg_sleep(5); end $$");
      execute("create event trigger PAUSA on ddl_command_start when tag in ('ALTER TABLE') execute function PAUSA()");
    }
  }

  void releaseTableChanges() const {
    execute(GetParam() == TTipoCon::Firebird ? "drop trigger PAUSA" : "drop event trigger PAUSA");
    if (GetParam() == TTipoCon::PostgreSQL) execute("drop function PAUSA()");
  }

  void releaseHold(const std::string& table) const {
    if (GetParam() == TTipoCon::Firebird) {
      execute("drop trigger " + holdOn(table));
    } else {
      execute(Format("drop trigger %s on %s", holdOn(table), table));
      execute("drop function PAUSA()");
    }
  }

  /// An upgrade with `options`, killed inside the first insert held. Gives its output.
  std::string killedInAHeldInsert(const std::string& options) const {
    if (GetParam() == TTipoCon::Firebird) {
      const auto [code, output] =
          runShell(Format("DBMIG_PASSWORD=%s strace -f -qq -o /dev/null -e trace=open,openat -P %s "
                          "-e inject=open,openat:signal=KILL %s upgrade %s %s 2>&1",
                          shellQuoted(password), shellQuoted(marker.string()), shellQuoted((folder / "dbmig").string()),
                          shellQuoted(address()), options));
      EXPECT_EQ(code, 128 + SIGKILL) << output;
      return output;
    }
    // The runner prints nothing while it waits in the trigger, nor before the mark: the server is watched all the
    // while, and names the runner by its link.
    const std::string sleeping = Format(
        "select substr(application_name, 15)::int as RUNNER from pg_stat_activity where datname = '%s' and "
        "wait_event = 'PgSleep' and application_name ~ '^dbmig upgrade [0-9]+$'",
        params().database);
    std::atomic<bool> killed = false;
    std::jthread watch([&](const std::stop_token& stop) {
      TnSQLConnection watcher(host::serverOf(TTipoCon::PostgreSQL), PostgreSQLServer::instance().params());
      watcher.Open();
      for (; !stop.stop_requested(); std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        const auto runners = watcher.Query(sleeping);
        if (runners.IsEmpty()) continue;
        killed = kill(static_cast<pid_t>(runners.First()["RUNNER"].AsInteger()), SIGKILL) == 0;
        return;
      }
    });
    std::string output;
    const int status = upgradeWatching(options, [&](std::string_view line, pid_t) { output += line; });
    watch.request_stop();
    watch.join();
    EXPECT_TRUE(killed && WIFSIGNALED(status)) << output;
    return output;
  }

  const fs::path marker = scratchFolder() / "pausa.fdb";
};
INSTANTIATE_TEST_SUITE_P(, BegunMarkCrash, testing::Values(TTipoCon::Firebird, TTipoCon::PostgreSQL), serverName);

// 21.5.0 makes its tables of work accidents, and its run is killed as it adds the vacation advance's structures. The
// run after it is killed between the two statements of the mark: the run after that finishes the release, with the
// rows of an upgrade that was never killed.
TEST_P(BegunMarkCrash, ARerunKilledWhileItWritesTheMarkAnewLeavesTheMark) {
  const std::string options = "--to 21.5.0 --without-tables";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.4.1 --without-tables");
  auto untouched = database->copy();

  holdInserts("ESTRUTURA", /*onceBegun=*/true);
  const std::string first = killedInAHeldInsert(options);
  releaseHold("ESTRUTURA");
  ASSERT_THAT(first, HasSubstr("21.5.0: Criando tabela AGENTECAUSADORACIDTRAB"));
  ASSERT_THAT(succeeds("status"), HasSubstr("Unfinished: release 21.5.0,"));

  holdInserts("DBMIG_EXECUCAO");
  killedInAHeldInsert(options);
  releaseHold("DBMIG_EXECUCAO");
  EXPECT_THAT(succeeds("status"), HasSubstr("Unfinished: release 21.5.0,"));

  EXPECT_THAT(succeeds("upgrade", options), HasSubstr("The database is at release 21.5.0."));
  const auto finished = contents();
  database = std::move(untouched);
  succeeds("upgrade", options);
  EXPECT_EQ(difference(contents(), finished), "");
}

// 21.5.0's first change alters a table, and a field of the customer's under the key of one of its ISS fields is entered
// after a run of it was killed. Killed as it alters that table, the run changed nothing: the run after asks the codes,
// as a first run does, and stops before its first change. Killed after it, as it inserts its own field, the run after
// goes on with the release, keeps the customer's field and tells it.
TEST_P(BegunMarkCrash, ARunKilledBeforeItsFirstChangeCommitsLeavesNoMarkAndOneKilledAfterItDoes) {
  const std::string target = "--to 21.5.0 --without-tables";
  const std::string customersField =
      "insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, LANCASAIDA, "
      "LANCAENTRADARETIDA) values (1, 85, 9, 3, '0', '0', '0')";
  const std::string field = "select ORDEM from CAMPOVERSAOISS where CODIGOCAMPO = 1 and CODIGOVERSAO = 85";
  at("21.4.1");
  auto untouched = database->copy();

  holdTableChanges();
  killedInAHeldInsert(target);
  releaseTableChanges();
  EXPECT_THAT(succeeds("status"), testing::Not(HasSubstr("Unfinished")));
  execute(customersField);
  const std::string stop = fails("upgrade", target);
  EXPECT_THAT(stop, HasSubstr("CAMPOVERSAOISS (CODIGOCAMPO = 1, CODIGOVERSAO = 85) is a row of the customer's"))
      << ending(stop);
  EXPECT_THAT(stop, HasSubstr("Nothing was changed")) << ending(stop);
  EXPECT_EQ(release(), "21.4.1");

  database = std::move(untouched);
  holdInserts("CAMPOVERSAOISS", /*onceBegun=*/true);
  killedInAHeldInsert(target);
  releaseHold("CAMPOVERSAOISS");
  ASSERT_THAT(succeeds("status"), HasSubstr("Unfinished: release 21.5.0,"));
  execute(customersField);
  const std::string rerun = succeeds("upgrade", target);
  EXPECT_THAT(rerun, HasSubstr("CAMPOVERSAOISS (CODIGOCAMPO = 1, CODIGOVERSAO = 85): esta versão inclui uma linha do "
                               "aplicativo sob esse código, e lá está uma com outros valores (ORDEM 9 nela, 6 na do "
                               "aplicativo; TAMANHO 3 nela, 7 na do aplicativo;"))
      << ending(rerun);
  EXPECT_EQ(release(), "21.5.0");
  EXPECT_EQ(query(field), "9");
}

// 21.10.0 inserts its services in two steps, and its run is killed at the first, after its first change: a service of
// the customer's entered then under the code of the second is not one that the killed run inserted, and the run after,
// which takes the key's refusal for its own row being there, keeps it and tells it, with each value that the
// application's would have had. A killed run of an earlier build noted none of the rows it inserted: the run after
// compares each of them in every column but those that the release itself changes in that row, and its update of
// service 9062 hides nothing of 9070.
TEST_P(BegunMarkCrash, ARunAfterOneKilledTellsARowOfTheCustomersUnderACodeThatTheKilledRunHadNotInsertedYet) {
  const std::string target = "--to 21.10.0 --without-tables";
  at("21.9.1");
  auto untouched = database->copy();
  for (const bool noted : {true, false}) {
    SCOPED_TRACE(noted ? "noted by the killed run" : "killed in a run of an earlier build");
    if (!noted) database = std::move(untouched);
    holdInserts("SERVICOTERC", /*onceBegun=*/true);
    killedInAHeldInsert(target);
    releaseHold("SERVICOTERC");
    ASSERT_THAT(succeeds("status"), HasSubstr("Unfinished: release 21.10.0,"));
    if (!noted) execute("delete from DBMIG_GUARDADO where TIPO = 'I'");
    execute("insert into SERVICOTERC (CODIGOSERVICO, DESCRSERVICO, TIPOEVENTO) values (9070, 'Frete do cliente', 1)");

    const std::string rerun = succeeds("upgrade", target);
    EXPECT_THAT(rerun, HasSubstr("SERVICOTERC (CODIGOSERVICO = 9070): esta versão inclui uma linha do aplicativo sob "
                                 "esse código, e lá está uma com outros valores (DESCRSERVICO 'Frete do cliente' "
                                 "nela, 'INSS Dedução IRRF - Valor Recolhido ... na do aplicativo; CODIGOEVENTOESOCIAL "
                                 "null nela, 9222 na do aplicativo;"))
        << ending(rerun);
    EXPECT_THAT(rerun, HasSubstr("TIPOEVENTO 1 nela, 6 na do aplicativo)")) << ending(rerun);
    // The services that the killed run did not insert, this one does, and tells nothing of them.
    EXPECT_THAT(rerun, testing::Not(HasSubstr("SERVICOTERC (CODIGOSERVICO = 9011)"))) << ending(rerun);
    EXPECT_EQ(release(), "21.10.0");
    EXPECT_EQ(query("select DESCRSERVICO from SERVICOTERC where CODIGOSERVICO = 9070"), "Frete do cliente");
    EXPECT_EQ(query("select count(*) from SERVICOTERC where CODIGOSERVICO in (9011, 9012, 9013)"), "3");
  }
}

// 22.6.1 adds Amazonas' taxes to group 2.23 in one transaction. A run killed before they are in leaves none of them:
// a tax that the customer enters then under the code and the text of one of them, with values of its own, is the
// customer's, and the run after keeps it in place of the application's and tells it, as a first run does. A run killed
// after they are in noted each one it inserted: one of them that the customer changed since is the release's own, and
// the run after keeps it without a word.
TEST_P(BegunMarkCrash, ARunAfterOneKilledTellsACustomersTaxUnderTheTextOfTheReleasesAndKeepsTheKilledRunsOwn) {
  const std::string target = "--to 22.6.1 --without-tables";
  const std::string tax = "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23' and CODIGOIMPOSTO = 1303";
  const std::string told = "o grupo 2.23 já tem o imposto 1303 do cliente";
  at("22.6.0");
  // A second currency named as the real leaves the taxes to their step, where the run is killed (else they are tried
  // before the first change, and the hold meets the try).
  execute("insert into MOEDA (CODIGOMOEDA, NOMEMOEDA) values (99, 'BRL')");
  auto untouched = database->copy();

  holdInserts("IMPOSTO");
  killedInAHeldInsert(target);
  releaseHold("IMPOSTO");
  ASSERT_THAT(succeeds("status"), HasSubstr("Unfinished: release 22.6.1,"));
  ASSERT_EQ(query(tax), "0");
  execute(
      "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, "
      "CODIGOMOEDA) values (1303, 7, 1, '2.23', 'ICMS - INSUMO IND. ESTRANG. C/REDUÇÃO', 1)");
  const std::string rerun = succeeds("upgrade", target);
  EXPECT_THAT(rerun, HasSubstr(told + " (variação 7, \"ICMS - INSUMO IND. ESTRANG. C/REDUÇÃO\"), que fica no lugar "
                                      "do imposto 1303 da atualização"))
      << ending(rerun);
  EXPECT_EQ(release(), "22.6.1");
  EXPECT_EQ(query(tax), "1");
  EXPECT_EQ(query("select PERIODOAPURACAO from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23' and CODIGOIMPOSTO = 1303"),
            "1");

  // The release's last step tells of the banks whose limit of 0 it raises, and is killed as it keeps that notice.
  database = std::move(untouched);
  execute("update BANCO set VALORTRANSFELETRONICA = 0 where CODIGOBANCO = (select min(CODIGOBANCO) from BANCO)");
  holdInserts("DBMIG_AVISO");
  killedInAHeldInsert(target);
  releaseHold("DBMIG_AVISO");
  ASSERT_THAT(succeeds("status"), HasSubstr("Unfinished: release 22.6.1,"));
  ASSERT_EQ(query(tax), "1");
  execute("update IMPOSTO set PERIODOAPURACAO = 1 where CODIGOGRUPOIMPOSTO = '2.23' and CODIGOIMPOSTO = 1303");
  const std::string again = succeeds("upgrade", target);
  EXPECT_THAT(again, testing::Not(HasSubstr("imposto 1303"))) << ending(again);
  EXPECT_EQ(release(), "22.6.1");
  EXPECT_EQ(query(tax), "1");
}

// A run of 22.6.1 killed as it inserts the taxes leaves none of them. A foreign key of the customer's made after it,
// over a column of its own that a default fills with a bank that is not there, would refuse each tax that the release
// inserts, though its inserts tolerate a key's refusal: the run after stops naming the key, with the release
// unfinished and none of the taxes written, in place of going on without them. With the bank added and a tax of the
// customer's entered under the code and the text of one of the release's, the run after tells the customer's tax, as
// a first run does, and keeps it.
TEST_P(BegunMarkCrash, ARunAfterOneKilledStopsWhereTheCustomersKeyRefusesTheReleasesRows) {
  const std::string target = "--to 22.6.1 --without-tables";
  const std::string taxes = "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23'";
  at("22.6.0");
  holdInserts("IMPOSTO", /*onceBegun=*/true);
  killedInAHeldInsert(target);
  releaseHold("IMPOSTO");
  ASSERT_THAT(succeeds("status"), HasSubstr("Unfinished: release 22.6.1,"));
  ASSERT_EQ(query(taxes), "0");
  execute("alter table IMPOSTO add CLI_BANCO integer");
  execute("alter table IMPOSTO alter column CLI_BANCO set default 999");
  execute("alter table IMPOSTO add constraint CLI_FKBANCO foreign key (CLI_BANCO) references BANCO");
  const std::string stop = fails("upgrade", target);
  EXPECT_THAT(stop, HasSubstr("the foreign key CLI_FKBANCO of IMPOSTO, over IMPOSTO.CLI_BANCO, to BANCO"))
      << ending(stop);
  EXPECT_THAT(succeeds("status"), HasSubstr("Unfinished: release 22.6.1,"));
  EXPECT_EQ(query(taxes), "0");
  execute("insert into BANCO (CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO) values (999, 'Banco do cliente', '0')");
  execute(
      "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, "
      "CODIGOMOEDA) values (1303, 0, 1, '2.23', 'ICMS - INSUMO IND. ESTRANG. C/REDUÇÃO', 1)");
  const std::string rerun = succeeds("upgrade", target);
  EXPECT_THAT(rerun, HasSubstr("o grupo 2.23 já tem o imposto 1303 do cliente (variação 0, \"ICMS - INSUMO IND. "
                               "ESTRANG. C/REDUÇÃO\"), que fica no lugar do imposto 1303 da atualização"))
      << ending(rerun);
  EXPECT_EQ(release(), "22.6.1");
  EXPECT_EQ(query("select PERIODOAPURACAO from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23' and CODIGOIMPOSTO = 1303"),
            "1");
  EXPECT_EQ(query(taxes), "144");
}

}  // namespace
}  // namespace tests
