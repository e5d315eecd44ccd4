// A customer's trigger whose code refuses changes of closed rows, raising an error of its own, stops a release that
// writes those rows by a statement that cannot be tried before its first change (the fill of a column that it adds)
// before that first change, naming the trigger and the rows; one whose raise the release's rows cannot meet stays, and
// runs as the release writes.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class CustomerTriggerRefusals : public CustomerObjectsFixture {
 protected:
  /// The closed salary history: no row of FUNCSALARIO before 2030 may change.
  void closeTheHistory() const {
    if (onFirebird()) {
      execute("create or alter exception CLI_HISTORICO_FECHADO 'histórico salarial fechado'");
      execute(
          "create trigger CLI_FECHADO for FUNCSALARIO active before update as begin if (old.DATAINICIAL < "
          "'2030-01-01') then exception CLI_HISTORICO_FECHADO; end");
    } else {
      execute(
          "create or replace function cli_fechado() returns trigger language plpgsql as $$ begin if old.DATAINICIAL < date "
          "'2030-01-01' then raise exception 'histórico salarial fechado: %', old.DATAINICIAL; end if; return new; "
          "end $$");
      execute("create trigger cli_fechado before update on FUNCSALARIO for each row execute function cli_fechado()");
    }
  }
  void openTheHistory() const {
    execute(onFirebird() ? "drop trigger CLI_FECHADO" : "drop trigger cli_fechado on FUNCSALARIO");
  }

  /// Upgrades to `target`, which must stop before its first change naming the guard, with nothing changed.
  void stopsOnTheGuard(const std::string& target) {
    SCOPED_TRACE(target);
    const std::string was = release();
    const std::vector<std::string> before = contents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + target + " --without-tables"));
    ASSERT_GT(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("release " + target + " stopped before its first change, and changed nothing"));
    EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_FECHADO ON FUNCSALARIO IS THE CUSTOMER'S"))
        << ending(output);
    // The rows that it would refuse, by their key.
    EXPECT_THAT(output, HasSubstr("CODIGOEMPRESA = 1, CODIGOFUNCCONTR = 1, DATAINICIAL = ")) << ending(output);
    EXPECT_EQ(release(), was);
    EXPECT_EQ(difference(before, contents()), "");
  }
};

ON_BOTH_SERVERS(CustomerTriggerRefusals);

// 21.7.0 fills FUNCSALARIO's new SEQ and 22.4.0 its new CODIGOSINDDISSIDIOEMP, each at a step after others: each stops
// before its first change, and goes through once the guard is gone.
TEST_P(CustomerTriggerRefusals, AGuardOverClosedRowsStopsAReleaseThatFillsANewColumnBeforeItsFirstChange) {
  at("21.6.2");
  closeTheHistory();
  stopsOnTheGuard("21.7.0");
  openTheHistory();
  succeeds("upgrade", "--to 22.3.1 --without-tables");
  closeTheHistory();
  stopsOnTheGuard("22.4.0");
  openTheHistory();
  succeeds("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_EQ(query("select count(*) from FUNCSALARIO where SEQ = 1"), query("select count(*) from FUNCSALARIO"));
}

// Guards whose raise the releases' fills cannot meet: one over a column that they do not write, one at deletes only,
// one over rows that the database does not hold; and a stamp of a column of the customer's at each update. The chain
// goes through them, each is there after it, and the stamp ran at each fill.
TEST_P(CustomerTriggerRefusals, AGuardThatTheReleasesRowsCannotMeetLetsThemThrough) {
  at("21.6.2");
  if (onFirebird()) {
    execute("create exception CLI_RECUSA 'recusado'");
    execute(
        "create trigger CLI_VALOR for FUNCSALARIO active before update as begin if (new.VALORSAL is distinct from "
        "old.VALORSAL) then exception CLI_RECUSA; end");
    execute(
        "create trigger CLI_APAGA for FUNCSALARIO active before update or delete as begin if (deleting) then "
        "exception CLI_RECUSA; end");
    execute(
        "create trigger CLI_ANTIGO for FUNCSALARIO active after update as begin if (old.DATAINICIAL < '1900-01-01') "
        "then exception CLI_RECUSA; end");
  } else {
    execute(
        "create function cli_valor() returns trigger language plpgsql as $$ begin if new.VALORSAL <> old.VALORSAL "
        "then raise exception 'salário fechado'; end if; return new; end $$");
    execute("create trigger cli_valor before update on FUNCSALARIO for each row execute function cli_valor()");
    execute(
        "create function cli_apaga() returns trigger language plpgsql as $$ begin if TG_OP = 'DELETE' then raise "
        "exception 'não se apaga'; end if; raise notice 'alterado'; return new; end $$");
    execute(
        "create trigger cli_apaga before update or delete on FUNCSALARIO for each row execute function cli_apaga()");
    execute(
        "create function cli_antigo() returns trigger language plpgsql as $$ begin if old.DATAINICIAL < date "
        "'1900-01-01' then raise exception 'antigo'; end if; return null; end $$");
    execute("create trigger cli_antigo after update on FUNCSALARIO for each row execute function cli_antigo()");
  }
  // A stamp of a column of the customer's at each update.
  execute("alter table FUNCSALARIO add CLI_ALTERADO smallint");
  execute(onFirebird()
              ? "create trigger CLI_CARIMBO for FUNCSALARIO active before update as begin new.CLI_ALTERADO = 1; end"
              : "create function cli_carimbo() returns trigger language plpgsql as $$ begin new.CLI_ALTERADO := 1; "
                "return new; end $$");
  if (!onFirebird())
    execute("create trigger cli_carimbo before update on FUNCSALARIO for each row execute function cli_carimbo()");
  const std::string output = succeeds("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_EQ(release(), "22.4.0");
  EXPECT_EQ(query("select count(*) from FUNCSALARIO where SEQ = 1"), query("select count(*) from FUNCSALARIO"));
  EXPECT_EQ(query("select count(*) from FUNCSALARIO where CLI_ALTERADO = 1"),
            query("select count(*) from FUNCSALARIO"));
  const std::string triggers = onFirebird()
                                   ? "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME starting with 'CLI_'"
                                   : "select count(*) from pg_trigger where tgname like 'cli\\_%'";
  EXPECT_EQ(query(triggers), "4");
}

}  // namespace
}  // namespace tests
