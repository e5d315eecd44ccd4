// A customer's trigger that, as a release inserts or updates rows, changes other rows of the table or a column of the
// application's that the release does not set, is seen when the release's changes are tried before its first change:
// the release stops there, naming the trigger and the rows that it changed by their key, with what they held and
// hold, and the rows stay as they were. A trigger that changes nothing of the application's there (an audit into a
// table of its own, a stamp in a column of the customer's) lets the release through with its own values.

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class TriggersBesideTheRelease : public CustomersTriggersFixture {
 protected:
  static constexpr const char* ordered =
      "select EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS from ESOCIALPRECED where ESCRITURACAO = 2 order by EVENTO";

  /// Runs the drops of each of the stop's parts, as the customer would.
  void runEveryCommandOf(const std::string& output) const {
    for (auto at = output.find("drop them ("); at != std::string::npos; at = output.find("drop them (", at + 1))
      runCommandsOf(output.substr(at));
  }

  /// The rows of the second bookkeeping's events at `release` without anything of the customer's, from a copy of
  /// the database as it is now.
  std::vector<std::string> calmAt(const std::string& release) {
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", "--to " + release + " --without-tables");
      calm = rows(ordered);
    });
    return calm;
  }
};

ON_BOTH_SERVERS(TriggersBesideTheRelease);

// 21.4.0 sets the order of the events after R-2050 (8 to 14) and inserts R-2055 at 7. A trigger of the customer's
// that keeps the order dense by moving every later event one on, after each row or once for the statement, itself or
// through a view of the customer's over the events (one named in quotes too) or (on PostgreSQL) a rule on a table of
// the customer's that it fills, leaves R-2055 as the release writes it and moves the rest: the release stops before its
// first change, naming the trigger and the rows moved with both orders, and runs once the trigger is dropped.
TEST_P(TriggersBesideTheRelease, ATriggerThatRenumbersTheOtherRowsAtAnInsertStopsTheRelease) {
  at("21.3.3");
  const std::vector<std::string> before = rows(ordered);
  const std::vector<std::string> calm = calmAt("21.4.0");
  struct Case {
    const char* trigger;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };
  std::vector<Case> cases{
      {"CLI_REORDENA",
       {"create function cli_reordena() returns trigger language plpgsql as $$ begin update ESOCIALPRECED set ORDEM = "
        "ORDEM + 1 where ESCRITURACAO = new.ESCRITURACAO and ORDEM >= new.ORDEM and EVENTO <> new.EVENTO; return "
        "null; end $$",
        "create trigger cli_reordena after insert on ESOCIALPRECED for each row execute function cli_reordena()"},
       {"create trigger CLI_REORDENA for ESOCIALPRECED after insert as begin update ESOCIALPRECED set ORDEM = ORDEM "
        "+ 1 where ESCRITURACAO = new.ESCRITURACAO and ORDEM >= new.ORDEM and EVENTO <> new.EVENTO; end"}},
      {"CLI_REORDENA_VISAO",
       {"create view CLI_VPRECED as select ESCRITURACAO, EVENTO, ORDEM from ESOCIALPRECED",
        "create function cli_reordena_visao() returns trigger language plpgsql as $$ begin update CLI_VPRECED set "
        "ORDEM = ORDEM + 1 where ESCRITURACAO = new.ESCRITURACAO and ORDEM >= new.ORDEM and EVENTO <> new.EVENTO; "
        "return new; end $$",
        "create trigger cli_reordena_visao before insert on ESOCIALPRECED for each row execute function "
        "cli_reordena_visao()"},
       {"create view CLI_VPRECED as select ESCRITURACAO, EVENTO, ORDEM from ESOCIALPRECED",
        "create trigger CLI_REORDENA_VISAO for ESOCIALPRECED after insert as begin update CLI_VPRECED set ORDEM = "
        "ORDEM + 1 where ESCRITURACAO = new.ESCRITURACAO and ORDEM >= new.ORDEM and EVENTO <> new.EVENTO; end"}},
      {"CLI_REORDENA_ASPAS",
       {"create view \"VPreced\" as select ESCRITURACAO, EVENTO, ORDEM from ESOCIALPRECED",
        "create function cli_reordena_aspas() returns trigger language plpgsql as $$ begin update \"VPreced\" set "
        "ORDEM = ORDEM + 1 where ESCRITURACAO = new.ESCRITURACAO and ORDEM >= new.ORDEM and EVENTO <> new.EVENTO; "
        "return new; end $$",
        "create trigger cli_reordena_aspas before insert on ESOCIALPRECED for each row execute function "
        "cli_reordena_aspas()"},
       {"create view \"Cli VPreced\" as select ESCRITURACAO, EVENTO, ORDEM from ESOCIALPRECED",
        "create trigger CLI_REORDENA_ASPAS for ESOCIALPRECED after insert as begin update \"Cli VPreced\" set ORDEM "
        "= ORDEM + 1 where ESCRITURACAO = new.ESCRITURACAO and ORDEM >= new.ORDEM and EVENTO <> new.EVENTO; end"}},
  };
  if (!onFirebird()) {
    cases.push_back(
        {"CLI_REORDENA_REGRA",
         {"create table CLI_PEDIDO (ESCRITURACAO integer, EVENTO varchar(20), ORDEM integer)",
          "create rule cli_regra as on insert to CLI_PEDIDO do also update ESOCIALPRECED set ORDEM = ORDEM + 1 where "
          "ESCRITURACAO = new.ESCRITURACAO and ORDEM >= new.ORDEM and EVENTO <> new.EVENTO",
          "create function cli_reordena_regra() returns trigger language plpgsql as $$ begin insert into CLI_PEDIDO "
          "values (new.ESCRITURACAO, new.EVENTO, new.ORDEM); return new; end $$",
          "create trigger cli_reordena_regra before insert on ESOCIALPRECED for each row execute function "
          "cli_reordena_regra()"},
         {}});
    cases.push_back(
        {"CLI_REORDENA_LOTE",
         {"create function cli_reordena_lote() returns trigger language plpgsql as $$ begin update ESOCIALPRECED P "
          "set ORDEM = P.ORDEM + 1 from novos N where P.ESCRITURACAO = N.ESCRITURACAO and P.ORDEM >= N.ORDEM and "
          "P.EVENTO <> N.EVENTO; return null; end $$",
          "create trigger cli_reordena_lote after insert on ESOCIALPRECED referencing new table as novos for each "
          "statement execute function cli_reordena_lote()"},
         {}});
  }
  for (const Case& each : cases) {
    SCOPED_TRACE(each.trigger);
    onACopy([&] {
      make(each.postgresql, each.firebird);
      const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
      EXPECT_EQ(release(), "21.3.3");
      EXPECT_THAT(UpperCase(output), HasSubstr(Format("THE TRIGGER %s, WHICH RUNS ", each.trigger))) << ending(output);
      EXPECT_THAT(output, testing::ContainsRegex("the row \\(ESCRITURACAO = 2, EVENTO = 'R-[0-9]+'\\) holds ORDEM "
                                                 "[0-9]+ where it held [0-9]+"))
          << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(rows(ordered), before);
      runCommandsOf(output);
      succeeds("upgrade", "--to 21.4.0 --without-tables");
      EXPECT_EQ(rows(ordered), calm);
    });
  }
}

// A trigger of the customer's that writes another table of the application's as 21.4.0 inserts or updates the order of
// the events is seen by the tries, which read that table too: the release stops before its first change, naming the
// trigger and the rows of the other table, which then hold what the release alone leaves there.
TEST_P(TriggersBesideTheRelease, ATriggerThatWritesAnotherTableOfTheApplicationsStopsTheRelease) {
  at("21.3.3");
  const std::string phases = "select CODIGOEMPRESA, FASEAMENTO from ESOCIALCFG order by 1, 2";
  const std::vector<std::string> before = rows(phases);
  struct Case {
    const char* event;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };
  const std::vector<Case> cases{
      {"insert",
       {"create function cli_fase() returns trigger language plpgsql as $$ begin update ESOCIALCFG set FASEAMENTO = "
        "coalesce(FASEAMENTO, 0) + 1; return null; end $$",
        "create trigger cli_fase after insert on ESOCIALPRECED for each row execute function cli_fase()"},
       {"create trigger CLI_FASE for ESOCIALPRECED after insert as begin update ESOCIALCFG set FASEAMENTO = "
        "coalesce(FASEAMENTO, 0) + 1; end"}},
      {"update",
       {"create function cli_fase() returns trigger language plpgsql as $$ begin update ESOCIALCFG set FASEAMENTO = "
        "coalesce(FASEAMENTO, 0) + 1; return new; end $$",
        "create trigger cli_fase before update on ESOCIALPRECED for each row execute function cli_fase()"},
       {"create trigger CLI_FASE for ESOCIALPRECED before update as begin update ESOCIALCFG set FASEAMENTO = "
        "coalesce(FASEAMENTO, 0) + 1; end"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.event);
    onACopy([&] {
      make(each.postgresql, each.firebird);
      const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
      EXPECT_EQ(release(), "21.3.3");
      EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_FASE ON ESOCIALPRECED")) << ending(output);
      EXPECT_THAT(output, testing::ContainsRegex("ESOCIALCFG[^.]*FASEAMENTO")) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(rows(phases), before);
      runEveryCommandOf(output);
      succeeds("upgrade", "--to 21.4.0 --without-tables");
      EXPECT_EQ(rows(phases), before);
    });
  }
}

// 21.6.0 adds ACEITETERMO to USUARIO and fills it in every row. A trigger of the customer's before each update of the
// users that writes their name meets that fill as it meets an update: the tries before the release's first change
// update the rows alike, and the release stops there, naming the trigger and the rows, which keep their names.
TEST_P(TriggersBesideTheRelease, ATriggerThatWritesAnotherColumnAtTheFillOfANewColumnStopsTheRelease) {
  at("21.5.1");
  const std::string users = "select CODIGOUSUARIO, NOMEUSUARIO from USUARIO order by 1";
  const std::vector<std::string> before = rows(users);
  make({"create function cli_nome() returns trigger language plpgsql as $$ begin new.NOMEUSUARIO := 'Do escritório'; "
        "return new; end $$",
        "create trigger cli_nome before update on USUARIO for each row execute function cli_nome()"},
       {"create trigger CLI_NOME for USUARIO before update as begin new.NOMEUSUARIO = 'Do escritório'; end"});
  const std::string output = fails("upgrade", "--to 21.6.0 --without-tables");
  EXPECT_EQ(release(), "21.5.1");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_NOME")) << ending(output);
  EXPECT_THAT(output, testing::ContainsRegex("the row \\(CODIGOUSUARIO = [0-9]+\\) holds NOMEUSUARIO 'Do escritório'"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_EQ(rows(users), before);
  runEveryCommandOf(output);
  succeeds("upgrade", "--to 21.6.0 --without-tables");
  EXPECT_EQ(rows(users), before);
}

// 22.6.0 inserts fiscal operations and then updates two others one by one. A trigger of the customer's before each
// update of the operations that writes their description meets those updates in their tries, the inserts before them
// notwithstanding.
TEST_P(TriggersBesideTheRelease, ATriggerAtTheUpdatesAfterTheInsertsOfATableStopsTheRelease) {
  at("22.5.1");
  const std::string operations =
      "select CODIGOOPERACAOFIS, DESCROPERACAOFIS, LANCAOUTRAOPE from OPERACAOFIS order by 1";
  const std::vector<std::string> before = rows(operations);
  make({"create function cli_descricao() returns trigger language plpgsql as $$ begin new.DESCROPERACAOFIS := "
        "'Do escritório'; return new; end $$",
        "create trigger cli_descricao before update on OPERACAOFIS for each row execute function cli_descricao()"},
       {"create trigger CLI_DESCRICAO for OPERACAOFIS before update as begin new.DESCROPERACAOFIS = 'Do "
        "escritório'; end"});
  const std::string output = fails("upgrade", "--to 22.6.0 --without-tables");
  EXPECT_EQ(release(), "22.5.1");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_DESCRICAO")) << ending(output);
  EXPECT_THAT(output, HasSubstr("the row (CODIGOOPERACAOFIS = 130014) holds DESCROPERACAOFIS 'Do escritório'"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_EQ(rows(operations), before);
}

// 22.10.0 ends lines of adjustment of fiscal operations on a day written out. A trigger of the customer's before each
// update of those lines that writes their code of adjustment meets those updates in their tries.
TEST_P(TriggersBesideTheRelease, ATriggerAtTheUpdatesThatWriteADayStopsTheRelease) {
  at("22.9.1");
  const std::string lines =
      "select CODIGOOPERACAOFIS, SEQ, CODIGOAJUSTE, DATAFINAL from OPERACAOFISAJUSTE order by 1, 2";
  const std::vector<std::string> before = rows(lines);
  make({"create function cli_ajuste() returns trigger language plpgsql as $$ begin new.CODIGOAJUSTE := 'CLI'; return "
        "new; end $$",
        "create trigger cli_ajuste before update on OPERACAOFISAJUSTE for each row execute function cli_ajuste()"},
       {"create trigger CLI_AJUSTE for OPERACAOFISAJUSTE before update as begin new.CODIGOAJUSTE = 'CLI'; end"});
  const std::string output = fails("upgrade", "--to 22.10.0 --without-tables");
  EXPECT_EQ(release(), "22.9.1");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_AJUSTE")) << ending(output);
  EXPECT_THAT(output, HasSubstr("the row (CODIGOOPERACAOFIS = 57346, SEQ = 1) holds CODIGOAJUSTE 'CLI'"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_EQ(rows(lines), before);
}

// A check or a guard of the customer's that only the last of 21.4.0's seven updates of the order meets is met by its
// try before the release's first change, as the first would be, and the stop names that row alone.
TEST_P(TriggersBesideTheRelease, ACheckOrAGuardThatRefusesTheLastOfTheUpdatesStopsTheReleaseBeforeItsFirstChange) {
  at("21.3.3");
  const std::vector<std::string> before = rows(ordered);
  struct Case {
    const char* name;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };
  const std::vector<Case> cases{
      {"CLI_ORDEM",
       {"alter table ESOCIALPRECED add constraint CLI_ORDEM check (ORDEM <= 13 or ESCRITURACAO = 1)"},
       {"alter table ESOCIALPRECED add constraint CLI_ORDEM check (ORDEM <= 13 or ESCRITURACAO = 1)"}},
      {"CLI_LIMITE",
       {"create function cli_limite() returns trigger language plpgsql as $$ begin if new.ORDEM > 13 and "
        "new.ESCRITURACAO = 2 then raise exception 'ordem % fora do limite', new.ORDEM; end if; return new; end $$",
        "create trigger cli_limite before update on ESOCIALPRECED for each row execute function cli_limite()"},
       {"create exception CLI_FORA 'ordem fora do limite'",
        "create trigger CLI_LIMITE for ESOCIALPRECED before update as begin if (new.ORDEM > 13 and new.ESCRITURACAO "
        "= 2) then exception CLI_FORA; end"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    onACopy([&] {
      make(each.postgresql, each.firebird);
      const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
      EXPECT_EQ(release(), "21.3.3");
      EXPECT_THAT(UpperCase(output), HasSubstr(each.name)) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_THAT(output, testing::Not(HasSubstr("S-2210"))) << ending(output);
      EXPECT_EQ(rows(ordered), before);
    });
  }
}

// 21.7.1 gives three eSocial natures of domestic employers their official texts, one update each, each only where
// the row does not hold that text yet. A check of the customer's that the third text meets is met by its try before the
// release's first change: the updates before it wrote other rows.
TEST_P(TriggersBesideTheRelease, ACheckThatTheThirdOfTheUpdatesOfOtherRowsMeetsStopsTheReleaseBeforeItsFirstChange) {
  at("21.7.0");
  for (const char* sql : {"insert into ESOCIALEVENTODOMESTMEI values (1619, 'Ajuda compensatória')",
                          "insert into ESOCIALEVENTODOMESTMEI values (6119, 'Indenização rescisória')",
                          "alter table ESOCIALEVENTODOMESTMEI add constraint CLI_TEXTO check (DESCRICAODOMESTMEI not "
                          "like 'Indeniza%Programa%')"})
    execute(sql);
  const std::string natures = "select * from ESOCIALEVENTODOMESTMEI order by 1";
  const std::vector<std::string> before = rows(natures);
  const std::string output = fails("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(release(), "21.7.0");
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_TEXTO")) << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_EQ(rows(natures), before);
}

// Where the customer's table has no primary key, the rows that such a trigger moved are named all the same, by the
// columns that it left as they were.
TEST_P(TriggersBesideTheRelease, TheRowsThatATriggerRenumbersInATableWithoutAKeyAreNamed) {
  at("21.3.3");
  execute("alter table ESOCIALPRECED drop constraint PKESOCIALPRECED");
  const std::vector<std::string> before = rows(ordered);
  make({"create function cli_reordena() returns trigger language plpgsql as $$ begin update ESOCIALPRECED set ORDEM = "
        "ORDEM + 1 where ESCRITURACAO = new.ESCRITURACAO and ORDEM >= new.ORDEM and EVENTO <> new.EVENTO; return "
        "null; end $$",
        "create trigger cli_reordena after insert on ESOCIALPRECED for each row execute function cli_reordena()"},
       {"create trigger CLI_REORDENA for ESOCIALPRECED after insert as begin update ESOCIALPRECED set ORDEM = ORDEM "
        "+ 1 where ESCRITURACAO = new.ESCRITURACAO and ORDEM >= new.ORDEM and EVENTO <> new.EVENTO; end"});
  const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(release(), "21.3.3");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_REORDENA")) << ending(output);
  EXPECT_THAT(output, testing::ContainsRegex("the row \\([^)]*EVENTO = 'R-[0-9]+'[^)]*\\) holds ORDEM [0-9]+ where it "
                                             "held [0-9]+"))
      << ending(output);
  EXPECT_EQ(rows(ordered), before);
}

// A trigger before each update that marks the rows whose order changed writes a column of the application's that
// 21.4.0's updates do not set, and so does one that marks only the last row that they update; one made for the updates
// of UTILIZANOVAESTRUTURADADOS that moves the order writes a column that those updates (a later release's) do not set.
// Each stops the release that would meet it before its first change, naming the rows by their key, and the rows hold
// what the release alone gives them once it is dropped.
TEST_P(TriggersBesideTheRelease, ATriggerThatWritesAColumnThatTheUpdatesDoNotSetStopsTheRelease) {
  at("21.3.3");
  struct Case {
    const char* trigger;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
    const char* told;
  };
  std::vector<Case> cases{
      {"CLI_MARCA",
       {"create function cli_marca() returns trigger language plpgsql as $$ begin if new.ORDEM is distinct from "
        "old.ORDEM then new.UTILIZANOVAESTRUTURADADOS := '9'; end if; return new; end $$",
        "create trigger cli_marca before update on ESOCIALPRECED for each row execute function cli_marca()"},
       {"create trigger CLI_MARCA for ESOCIALPRECED before update as begin if (new.ORDEM is distinct from old.ORDEM) "
        "then new.UTILIZANOVAESTRUTURADADOS = '9'; end"},
       " holds UTILIZANOVAESTRUTURADADOS '9' where it held '0'"},
      // Only the last of the seven rows that 21.4.0 updates one by one meets it.
      {"CLI_ULTIMO",
       {"create function cli_ultimo() returns trigger language plpgsql as $$ begin if new.EVENTO = 'R-9000' then "
        "new.UTILIZANOVAESTRUTURADADOS := '9'; end if; return new; end $$",
        "create trigger cli_ultimo before update on ESOCIALPRECED for each row execute function cli_ultimo()"},
       {"create trigger CLI_ULTIMO for ESOCIALPRECED before update as begin if (new.EVENTO = 'R-9000') then "
        "new.UTILIZANOVAESTRUTURADADOS = '9'; end"},
       " holds UTILIZANOVAESTRUTURADADOS '9' where it held '[^']*'"},
  };
  // Only PostgreSQL makes a trigger for the updates of some columns.
  if (!onFirebird()) {
    cases.push_back({"CLI_UPD",
                     {"create function cli_upd() returns trigger language plpgsql as $$ begin new.ORDEM := new.ORDEM + "
                      "1; return new; end $$",
                      "create trigger cli_upd before update of UTILIZANOVAESTRUTURADADOS on ESOCIALPRECED for each "
                      "row execute function cli_upd()"},
                     {},
                     " holds ORDEM [0-9]+ where it held [0-9]+"});
  }
  for (const auto& each : cases) {
    SCOPED_TRACE(each.trigger);
    std::string stoppedAt;
    std::vector<std::string> held;
    onACopy([&] {
      make(each.postgresql, each.firebird);
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 23.3.0 --without-tables"));
      ASSERT_GT(exitCode, 0) << ending(output);
      stoppedAt = release();
      EXPECT_THAT(
          UpperCase(output),
          HasSubstr(Format("THE TRIGGER %s, WHICH RUNS BEFORE EACH ROW THAT THE RELEASE UPDATES", each.trigger)))
          << ending(output);
      EXPECT_THAT(output, testing::ContainsRegex(std::string("the row \\(ESCRITURACAO = [0-9]+, EVENTO = '[^']+'\\)") +
                                                 each.told))
          << ending(output);
      EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
      held = rows(ordered);
    });
    // The rows as far as it went are those of the releases alone.
    if (!stoppedAt.empty()) {
      EXPECT_EQ(held, calmAt(stoppedAt)) << stoppedAt;
    }
  }
}

// 21.6.2 inserts the fiscal operations 70076 and 70100, each unless it is there already, and their order in the
// Simples. Triggers of the customer's that rewrite those rows as they go in, or that write another operation at each
// insert, are met by the tries before the release's first change, which read the rows back: the release stops there,
// naming every such trigger of every table at once, and runs once they are dropped, with the rows as it writes them.
TEST_P(TriggersBesideTheRelease, TriggersOverTheOperationsThatAReleaseInsertsUnlessThereStopItBeforeItsFirstChange) {
  at("21.6.1");
  const std::string operations = "select CODIGOOPERACAOFIS, DESCROPERACAOFIS from OPERACAOFIS order by 1";
  const std::vector<std::string> before = rows(operations);
  struct Case {
    std::vector<std::string> triggers;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };
  const std::vector<Case> cases{
      {{"CLI_DESCRICAO", "CLI_ORDEM"},
       {"create function cli_descricao() returns trigger language plpgsql as $$ begin new.DESCROPERACAOFIS := "
        "'Do escritório'; return new; end $$",
        "create trigger cli_descricao before insert on OPERACAOFIS for each row execute function cli_descricao()",
        "create function cli_ordem() returns trigger language plpgsql as $$ begin new.ORDEM := new.ORDEM + 1; "
        "return new; end $$",
        "create trigger cli_ordem before insert on OPERACAOFISORDEM for each row execute function cli_ordem()"},
       {"create trigger CLI_DESCRICAO for OPERACAOFIS before insert as begin new.DESCROPERACAOFIS = 'Do "
        "escritório'; end",
        "create trigger CLI_ORDEM for OPERACAOFISORDEM before insert as begin new.ORDEM = new.ORDEM + 1; end"}},
      {{"CLI_OUTRA"},
       {"create function cli_outra() returns trigger language plpgsql as $$ begin update OPERACAOFIS set "
        "DESCROPERACAOFIS = 'Revista' where CODIGOOPERACAOFIS = (select min(CODIGOOPERACAOFIS) from OPERACAOFIS); "
        "return null; end $$",
        "create trigger cli_outra after insert on OPERACAOFIS for each row execute function cli_outra()"},
       {"create trigger CLI_OUTRA for OPERACAOFIS after insert as begin update OPERACAOFIS set DESCROPERACAOFIS = "
        "'Revista' where CODIGOOPERACAOFIS = (select min(CODIGOOPERACAOFIS) from OPERACAOFIS); end"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.triggers.front());
    onACopy([&] {
      make(each.postgresql, each.firebird);
      const std::string output = fails("upgrade", "--to 21.6.2 --without-tables");
      EXPECT_EQ(release(), "21.6.1");
      for (const std::string& trigger : each.triggers)
        EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER " + trigger)) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(rows(operations), before);
      runEveryCommandOf(output);
      succeeds("upgrade", "--to 21.6.2 --without-tables");
      EXPECT_EQ(query("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 70100"),
                "Comunicação com Imunidade do ICMS.");
      EXPECT_EQ(query("select ORDEM from OPERACAOFISORDEM where CODIGOOPERACAOFIS = 70076"), "180");
      EXPECT_EQ(query("select count(*) from OPERACAOFIS where DESCROPERACAOFIS = 'Revista'"), "0");
    });
  }
}

// An audit after each insert into a table of its own, and a stamp before each update in a column of the customer's,
// change nothing of the application's in the table: 21.4.0 runs, with the rows as it alone gives them.
TEST_P(TriggersBesideTheRelease, AnAuditAndAStampOfTheCustomersLetTheReleaseThrough) {
  at("21.3.3");
  const std::vector<std::string> calm = calmAt("21.4.0");
  make({"create table CLI_LOG (ID serial primary key, EVENTO varchar(30), ORDEM integer)",
        "alter table ESOCIALPRECED add CLI_ALTERADO timestamp",
        "create function cli_log() returns trigger language plpgsql as $$ begin insert into CLI_LOG (EVENTO, ORDEM) "
        "values (new.EVENTO, new.ORDEM); return null; end $$",
        "create trigger cli_log after insert on ESOCIALPRECED for each row execute function cli_log()",
        "create function cli_alterado() returns trigger language plpgsql as $$ begin new.CLI_ALTERADO := "
        "localtimestamp; return new; end $$",
        "create trigger cli_alterado before update on ESOCIALPRECED for each row execute function cli_alterado()"},
       {"create table CLI_LOG (ID integer generated by default as identity primary key, EVENTO varchar(30), ORDEM "
        "integer)",
        "alter table ESOCIALPRECED add CLI_ALTERADO timestamp",
        "create trigger CLI_LOG for ESOCIALPRECED after insert as begin insert into CLI_LOG (EVENTO, ORDEM) values "
        "(new.EVENTO, new.ORDEM); end",
        "create trigger CLI_ALTERADO for ESOCIALPRECED before update as begin new.CLI_ALTERADO = localtimestamp; "
        "end"});
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(rows(ordered), calm);
  EXPECT_EQ(query("select count(*) from CLI_LOG where EVENTO = 'R-2055' and ORDEM = 7"), "1");
  EXPECT_EQ(query("select count(*) from ESOCIALPRECED where ESCRITURACAO = 2 and CLI_ALTERADO is not null"), "6");
}

// 21.9.0 moves the start of the PPP configurations from 1990 to 1900, a column of their key. An audit of the
// customer's after each update, into a table of its own, lets it through: the rows that the update moves under another
// key are the release's own change.
TEST_P(TriggersBesideTheRelease, AnAuditAtAnUpdateOfTheKeyLetsTheReleaseThrough) {
  at("21.8.3");
  const std::string configurations = "select CODIGOEMPRESA, DATAINICIOPPPSST from CFGPPPSST order by 1, 2";
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.9.0 --without-tables");
    calm = rows(configurations);
  });
  make({"create table CLI_LOG (ID serial primary key, TABELA varchar(63), EVENTO varchar(10))",
        "create function cli_log() returns trigger language plpgsql as $$ begin insert into CLI_LOG (TABELA, EVENTO) "
        "values (TG_TABLE_NAME, TG_OP); return null; end $$",
        "create trigger cli_log after update on CFGPPPSST for each row execute function cli_log()"},
       {"create table CLI_LOG (ID integer generated by default as identity primary key, TABELA varchar(63), EVENTO "
        "varchar(10))",
        "create trigger CLI_LOG for CFGPPPSST after update as begin insert into CLI_LOG (TABELA, EVENTO) values "
        "('CFGPPPSST', 'UPDATE'); end"});
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_EQ(rows(configurations), calm);
}

// 21.5.0 inserts the events of an advance of vacation, each under a code that it finds free among the events at its
// step, so that no try can give their rows before it. A trigger of the customer's that rewrites the description of
// each event inserted, or that writes another event after each insert, meets a copy of an event under a code of its
// own, tried and undone before the release's first change: the release stops there, naming the trigger, with the
// events as they were, and runs once the trigger is dropped.
TEST_P(TriggersBesideTheRelease, ATriggerAtInsertsKnownOnlyAtTheirStepStopsTheReleaseBeforeItsFirstChange) {
  at("21.4.1");
  const std::string events = "select CODIGOEVENTO, DESCREVENTO from EVENTO order by 1";
  const std::vector<std::string> before = rows(events);
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.5.0 --without-tables");
    calm = rows(events);
  });
  struct Case {
    const char* trigger;
    const char* told;  ///< What the stop says of the rows, as a pattern.
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };
  const std::vector<Case> cases{
      {"CLI_DESCRICAO",
       "the row \\(CODIGOEVENTO = [0-9]+\\) holds DESCREVENTO 'Do escritório' where the copy held",
       {"create function cli_descricao() returns trigger language plpgsql as $$ begin new.DESCREVENTO := 'Do "
        "escritório'; return new; end $$",
        "create trigger cli_descricao before insert on EVENTO for each row execute function cli_descricao()"},
       {"create trigger CLI_DESCRICAO for EVENTO before insert as begin new.DESCREVENTO = 'Do escritório'; end"}},
      {"CLI_OUTRO",
       "the row \\(CODIGOEVENTO = [0-9]+\\) holds DESCREVENTO 'Do escritório' where it held",
       {"create function cli_outro() returns trigger language plpgsql as $$ begin update EVENTO set DESCREVENTO = 'Do "
        "escritório' where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO where CODIGOEVENTO <> "
        "new.CODIGOEVENTO); return null; end $$",
        "create trigger cli_outro after insert on EVENTO for each row execute function cli_outro()"},
       {"create trigger CLI_OUTRO for EVENTO after insert as begin update EVENTO set DESCREVENTO = 'Do escritório' "
        "where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO where CODIGOEVENTO <> new.CODIGOEVENTO); end"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.trigger);
    onACopy([&] {
      make(each.postgresql, each.firebird);
      const std::string output = fails("upgrade", "--to 21.5.0 --without-tables");
      EXPECT_EQ(release(), "21.4.1");
      EXPECT_THAT(UpperCase(output), HasSubstr(Format("THE TRIGGER %s", each.trigger))) << ending(output);
      EXPECT_THAT(output, testing::ContainsRegex(each.told)) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(rows(events), before);
      runCommandsOf(output);
      succeeds("upgrade", "--to 21.5.0 --without-tables");
      EXPECT_EQ(rows(events), calm);
    });
  }
}

// 21.8.0 inserts the lines of the cost-indicator layouts under the next sequence of their layout, after the layout
// itself, and 22.2.0 the job title of the imported workers under the next code after its occupation, where the sample
// has none of them yet: the try inserts the rows that the release inserts on the sample, those that they refer to
// first, and one like them before them. A trigger of the customer's that rewrites a column of each row, or after each
// insert writes the rows before it, stops the release before its first change.
TEST_P(TriggersBesideTheRelease, ATriggerAtInsertsKnownOnlyAtTheirStepIntoAnEmptyTableStopsTheRelease) {
  struct Case {
    const char* from;
    const char* to;
    const char* table;
    std::string body;  ///< Of a trigger before each row, or of one after each row where it updates the table.
    const char* told;
  };
  const std::vector<Case> cases{
      {"21.7.2", "21.8.0", "CFGLAYOUTCUSTOINDDET", "new.DESCRICAOCOMPL = 'Do escritório';",
       "holds DESCRICAOCOMPL Do escritório where the copy held null"},
      {"21.7.2", "21.8.0", "CFGLAYOUTCUSTOINDDET",
       "update CFGLAYOUTCUSTOINDDET set DESCRICAOCOMPL = 'Do escritório' where SEQ < new.SEQ;",
       "holds DESCRICAOCOMPL 'Do escritório' where it held null"},
      {"22.1.1", "22.2.0", "CARGO", "new.DESCRCARGO = 'Do escritório';",
       "the row (CODIGOCARGO = 2) holds DESCRCARGO 'Do escritório' where the copy held"},
  };
  at(cases.front().from);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.body);
    if (release() != each.from) succeeds("upgrade", Format("--to %s --without-tables", each.from));
    const std::string count = Format("select count(*) from %s", each.table);
    ASSERT_EQ(query(count), "0");
    const bool after = each.body.starts_with("update");
    onACopy([&] {
      make({Format("create function cli_escritorio() returns trigger language plpgsql as $$ begin %s return %s; end "
                   "$$",
                   after ? each.body : StringReplace(each.body, " = ", " := "), after ? "null" : "new"),
            Format("create trigger cli_escritorio %s insert on %s for each row execute function cli_escritorio()",
                   after ? "after" : "before", each.table)},
           {Format("create trigger CLI_ESCRITORIO for %s %s insert as begin %s end", each.table,
                   after ? "after" : "before", each.body)});
      const std::string output = fails("upgrade", Format("--to %s --without-tables", each.to));
      EXPECT_EQ(release(), each.from);
      EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_ESCRITORIO")) << ending(output);
      EXPECT_THAT(output, HasSubstr(each.told)) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(query(count), "0");
    });
  }
}

// 21.3.0 fills the column that it adds to the contracts before admission from another by an update of its own, and
// 21.5.0 sets the layout of the EFD-Reinf of every option to 6 by an update whose rows it reads at its step. A trigger
// of the customer's before each update there that writes another column meets a few rows updated to their own values
// (in a column of the application's standing in for one that the release adds), tried and undone before the
// release's first change: the release stops there, naming it.
TEST_P(TriggersBesideTheRelease, ATriggerAtAnUpdateKnownOnlyAtItsStepStopsTheReleaseBeforeItsFirstChange) {
  struct Case {
    const char* from;
    const char* to;
    const char* table;
    const char* column;
    const char* told;
  };
  const std::vector<Case> cases{
      {"21.2.1", "21.3.0", "FUNCCONTRATOPRE", "NOMEFUNC",
       "the row (CODIGOEMPRESA = 1, CODIGOFUNCCONTRPRE = 1) holds NOMEFUNC 'Do escritório'"},
      {"21.4.1", "21.5.0", "OPCAOSISTEMA", "NOMEUSUARIOORDEMEVENTO",
       "the row (CODIGOOPCAOSISTEMA = 1) holds NOMEUSUARIOORDEMEVENTO 'Do escritório'"},
  };
  at(cases.front().from);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.table);
    if (release() != each.from) succeeds("upgrade", Format("--to %s --without-tables", each.from));
    const std::string all = Format("select * from %s order by 1, 2", each.table);
    const std::vector<std::string> before = rows(all);
    onACopy([&] {
      make({Format("create function cli_escritorio() returns trigger language plpgsql as $$ begin new.%s := 'Do "
                   "escritório'; return new; end $$",
                   each.column),
            Format("create trigger cli_escritorio before update on %s for each row execute function cli_escritorio()",
                   each.table)},
           {Format("create trigger CLI_ESCRITORIO for %s before update as begin new.%s = 'Do escritório'; end",
                   each.table, each.column)});
      const std::string output = fails("upgrade", Format("--to %s --without-tables", each.to));
      EXPECT_EQ(release(), each.from);
      EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_ESCRITORIO")) << ending(output);
      EXPECT_THAT(output, HasSubstr(each.told)) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(rows(all), before);
    });
  }
}

// Changes known only at their step: 21.5.0 inserts the events of an advance of vacation under codes that it finds free
// there and sets the layout of the options by an update of values that are no literals; 21.6.2 fills the column that
// it adds to CFOPPERDCOMP, whose every other column is in its key; on Firebird 21.7.0 merges the
// job of the exchange rates into JOBCADASTRO; 21.7.1 inserts the reasons of a temporary reduction into MOTIVO with
// codes read at its step; 21.9.1 inserts values of the ISS fields, each under a key drawn from a sequence as it goes
// in, into a table that the sample holds no row of; 21.10.0 moves an amount of OUTRAOPERACAOICMSGO into the column that
// it adds, leaving a zero behind; 22.4.0 fills the column that it adds to NORMATIVODET where it is null, naming it with
// its table. A trigger of the customer's after each insert or update there that counts them in another table of the
// application's meets the copy of a row, or the rows updated to their own values, tried and undone before the release's
// first change: the release stops there, naming the trigger and the rows of the other table, which stay as they were,
// and once it is dropped they hold what the release alone leaves there.
TEST_P(TriggersBesideTheRelease, ATriggerWritingAnotherTableAtChangesKnownOnlyAtTheirStepStopsTheReleaseBeforeIt) {
  struct Case {
    const char* from;
    const char* to;
    const char* table;
    bool onPostgreSQL;
  };
  const std::string phases = "select CODIGOEMPRESA, FASEAMENTO from ESOCIALCFG order by 1, 2";
  at("21.4.1");
  for (const Case& each :
       {Case{"21.4.1", "21.5.0", "EVENTO", true}, Case{"21.4.1", "21.5.0", "OPCAOSISTEMA", true},
        Case{"21.6.1", "21.6.2", "CFOPPERDCOMP", true}, Case{"21.6.2", "21.7.0", "JOBCADASTRO", false},
        Case{"21.7.0", "21.7.1", "MOTIVO", true}, Case{"21.9.0", "21.9.1", "CAMPOVALORESISS", true},
        Case{"21.9.1", "21.10.0", "OUTRAOPERACAOICMSGO", true}, Case{"22.3.1", "22.4.0", "NORMATIVODET", true}}) {
    SCOPED_TRACE(each.table);
    if (!onFirebird() && !each.onPostgreSQL) continue;
    if (release() != each.from) succeeds("upgrade", Format("--to %s --without-tables", each.from));
    const std::vector<std::string> before = rows(phases);
    ASSERT_FALSE(before.empty());
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", Format("--to %s --without-tables", each.to));
      calm = rows(phases);
    });
    onACopy([&] {
      countingEachWriteInTheConfiguration(each.table);
      const std::string output = fails("upgrade", Format("--to %s --without-tables", each.to));
      EXPECT_EQ(release(), each.from);
      EXPECT_THAT(UpperCase(output), HasSubstr(Format("THE TRIGGER CLI_CONTA ON %s", each.table))) << ending(output);
      EXPECT_THAT(output, testing::ContainsRegex("another table of the application's there, ESOCIALCFG[^.]*FASEAMENTO"))
          << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(rows(phases), before);
      runEveryCommandOf(output);
      succeeds("upgrade", Format("--to %s --without-tables", each.to));
      EXPECT_EQ(rows(phases), calm);
    });
  }
}

// A trigger of the customer's after each insert of the events that 21.5.0 inserts at its step writes another table of
// the application's not by its own code but through a routine that it calls (one named in quotes too), or through
// the trigger of a table of the customer's that it writes: the tries before the release read that table too, and the
// release stops before its first change, naming the trigger, with the other table's rows as they were.
TEST_P(TriggersBesideTheRelease, ATriggerWritingAnotherTableThroughWhatItCallsOrSetsOffStopsTheReleaseBeforeIt) {
  at("21.4.1");
  const std::string phases = "select CODIGOEMPRESA, FASEAMENTO from ESOCIALCFG order by 1, 2";
  const std::vector<std::string> before = rows(phases);
  constexpr const char* counted = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";
  struct Case {
    const char* through;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };
  const std::vector<Case> cases{
      {"a routine",
       {Format("create function cli_fase() returns void language plpgsql as $$ begin %s; end $$", counted),
        "create function cli_conta() returns trigger language plpgsql as $$ begin perform cli_fase(); return null; end "
        "$$",
        "create trigger cli_conta after insert on EVENTO for each row execute function cli_conta()"},
       {Format("create procedure CLI_FASE as begin %s; end", counted),
        "create trigger CLI_CONTA for EVENTO after insert as begin execute procedure CLI_FASE; end"}},
      {"a routine named in quotes",
       {Format("create function \"Cli Fase\"() returns void language plpgsql as $$ begin %s; end $$", counted),
        "create function cli_conta() returns trigger language plpgsql as $$ begin perform \"Cli Fase\"(); return "
        "null; end $$",
        "create trigger cli_conta after insert on EVENTO for each row execute function cli_conta()"},
       {Format("create procedure \"Cli Fase\" as begin %s; end", counted),
        "create trigger CLI_CONTA for EVENTO after insert as begin execute procedure \"Cli Fase\"; end"}},
      {"a table of the customer's",
       {"create table CLI_EVENTOS (CODIGO integer)",
        Format("create function cli_fase() returns trigger language plpgsql as $$ begin %s; return null; end $$",
               counted),
        "create trigger cli_fase after insert on CLI_EVENTOS for each row execute function cli_fase()",
        "create function cli_conta() returns trigger language plpgsql as $$ begin insert into CLI_EVENTOS values "
        "(new.CODIGOEVENTO); return null; end $$",
        "create trigger cli_conta after insert on EVENTO for each row execute function cli_conta()"},
       {"create table CLI_EVENTOS (CODIGO integer)",
        Format("create trigger CLI_FASE for CLI_EVENTOS after insert as begin %s; end", counted),
        "create trigger CLI_CONTA for EVENTO after insert as begin insert into CLI_EVENTOS values (new.CODIGOEVENTO); "
        "end"}},
      // The function's own search path finds the table in the customer's schema first, not the one of that name in
      // public, which has no trigger.
      {"a table of the customer's that the function's search path finds before public's",
       {"create table CLI_EVENTOS (CODIGO integer)", "create schema cli",
        "create table cli.CLI_EVENTOS (CODIGO integer)",
        Format("create function cli.cli_fase() returns trigger language plpgsql as $$ begin %s; return null; end $$",
               counted),
        "create trigger cli_fase after insert on cli.CLI_EVENTOS for each row execute function cli.cli_fase()",
        "create function cli_conta() returns trigger language plpgsql set search_path = cli, public as $$ begin "
        "insert into CLI_EVENTOS values (new.CODIGOEVENTO); return null; end $$",
        "create trigger cli_conta after insert on EVENTO for each row execute function cli_conta()"},
       {}},
      {"a table of the customer's that the path set by the function's own statement finds before public's",
       {"create table CLI_EVENTOS (CODIGO integer)", "create schema cli",
        "create table cli.CLI_EVENTOS (CODIGO integer)",
        Format("create function cli.cli_fase() returns trigger language plpgsql as $$ begin %s; return null; end $$",
               counted),
        "create trigger cli_fase after insert on cli.CLI_EVENTOS for each row execute function cli.cli_fase()",
        "create function cli_conta() returns trigger language plpgsql as $$ begin perform "
        "set_config('search_path', 'cli, public', true); insert into CLI_EVENTOS values (new.CODIGOEVENTO); return "
        "null; end $$",
        "create trigger cli_conta after insert on EVENTO for each row execute function cli_conta()"},
       {}},
      // The same bare name written under the routine's path, which finds the customer's schema's table first, and in
      // the trigger's own code, which runs under the session's path and finds public's.
      {"a table of the customer's that a routine with a search path of its own writes too, in another schema",
       {"create table CLI_EVENTOS (CODIGO integer)", "create schema cli",
        "create table cli.CLI_EVENTOS (CODIGO integer)",
        Format("create function cli_fase() returns trigger language plpgsql as $$ begin %s; return null; end $$",
               counted),
        "create trigger cli_fase after insert on CLI_EVENTOS for each row execute function cli_fase()",
        "create function cli_registra() returns void language plpgsql set search_path = cli, public as $$ begin "
        "insert into CLI_EVENTOS values (0); end $$",
        "create function cli_conta() returns trigger language plpgsql as $$ begin perform cli_registra(); insert into "
        "CLI_EVENTOS values (new.CODIGOEVENTO); return null; end $$",
        "create trigger cli_conta after insert on EVENTO for each row execute function cli_conta()"},
       {}},
  };
  for (const Case& each : cases) {
    if (onFirebird() && each.firebird.empty()) continue;
    SCOPED_TRACE(each.through);
    onACopy([&] {
      make(each.postgresql, each.firebird);
      const std::string output = fails("upgrade", "--to 21.5.0 --without-tables");
      EXPECT_EQ(release(), "21.4.1");
      EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_CONTA ON EVENTO")) << ending(output);
      EXPECT_THAT(output, testing::ContainsRegex("another table of the application's there, ESOCIALCFG[^.]*FASEAMENTO"))
          << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(rows(phases), before);
    });
  }
}

// A trigger of the customer's that, as 21.5.0 inserts its events and sets the layout of the options at their steps,
// deletes the rows of another table of the application's whose company was gone before the release: the release
// deletes no company, so the row is the customer's and not one that the release left without a parent. The release
// stops before its first change naming the trigger, with the row kept; once the trigger is dropped by the stop's
// statement it goes through as a run without it.
TEST_P(TriggersBesideTheRelease, ATriggerThatDeletesRowsWhoseParentWasGoneBeforeTheReleaseStopsIt) {
  at("21.4.1");
  execute("insert into ESOCIALCFG (CODIGOEMPRESA, DATAINICIAL, FASEAMENTO) values (999, date '2019-01-01', 1)");
  const std::string kept = "select CODIGOEMPRESA, FASEAMENTO from ESOCIALCFG order by 1, 2";
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.5.0 --without-tables");
    calm = rows(kept);
  });
  const std::string body = "delete from ESOCIALCFG where CODIGOEMPRESA not in (select CODIGOEMPRESA from EMPRESA)";
  std::vector<std::string> postgresql{
      Format("create function cli_limpa() returns trigger language plpgsql as $$ begin %s; return null; end $$", body)};
  std::vector<std::string> firebird;
  for (const char* table : {"EVENTO", "OPCAOSISTEMA"}) {
    postgresql.push_back(
        Format("create trigger cli_limpa_%s after insert or update on %s for each row execute function cli_limpa()",
               table, table));
    firebird.push_back(
        Format("create trigger CLI_LIMPA_%s for %s after insert or update as begin %s; end", table, table, body));
  }
  make(postgresql, firebird);
  const auto before = contents();
  const std::string output = fails("upgrade", "--to 21.5.0 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_LIMPA_")) << ending(output);
  EXPECT_THAT(output, HasSubstr("ESOCIALCFG")) << ending(output);
  EXPECT_THAT(output, HasSubstr("is gone")) << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_EQ(difference(before, contents()), "");
  for (const char* table : {"EVENTO", "OPCAOSISTEMA"})
    execute(onFirebird() ? Format("drop trigger CLI_LIMPA_%s", table)
                         : Format("drop trigger cli_limpa_%s on %s", table, table));
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  EXPECT_EQ(rows(kept), calm);
}

// Where the copy that the tries insert or the rows that they update change nothing of the application's, or the
// server refuses the copy for a reason of the customer's own (a unique index over the descriptions, which the copy
// repeats), the release runs as without the trigger: 21.5.0 sets the layout of the options at its step, 21.5.1
// inserts accounting tables under the next codes there.
TEST_P(TriggersBesideTheRelease, ATriggerThatTheTriesOfTheStepsFindHarmlessLetsTheReleaseThrough) {
  struct Case {
    const char* from;
    const char* to;
    const char* table;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };
  const std::vector<Case> cases{
      {"21.4.1",
       "21.5.0",
       "OPCAOSISTEMA",
       {"create function cli_mesmo() returns trigger language plpgsql as $$ begin new.NOMEUSUARIOORDEMEVENTO := "
        "coalesce(new.NOMEUSUARIOORDEMEVENTO, old.NOMEUSUARIOORDEMEVENTO); return new; end $$",
        "create trigger cli_mesmo before update on OPCAOSISTEMA for each row execute function cli_mesmo()"},
       {"create trigger CLI_MESMO for OPCAOSISTEMA before update as begin new.NOMEUSUARIOORDEMEVENTO = "
        "coalesce(new.NOMEUSUARIOORDEMEVENTO, old.NOMEUSUARIOORDEMEVENTO); end"}},
      {"21.5.0",
       "21.5.1",
       "TABELACONTABIL",
       {"create function cli_mesmo() returns trigger language plpgsql as $$ begin new.DESCRTABCTB := "
        "coalesce(new.DESCRTABCTB, ''); return new; end $$",
        "create trigger cli_mesmo before insert on TABELACONTABIL for each row execute function cli_mesmo()",
        "create unique index CLI_DESCRICAO_UNICA on TABELACONTABIL (DESCRTABCTB)"},
       {"create trigger CLI_MESMO for TABELACONTABIL before insert as begin new.DESCRTABCTB = "
        "coalesce(new.DESCRTABCTB, ''); end",
        "create unique index CLI_DESCRICAO_UNICA on TABELACONTABIL (DESCRTABCTB)"}},
  };
  at(cases.front().from);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.table);
    if (release() != each.from) succeeds("upgrade", Format("--to %s --without-tables", each.from));
    const std::string all = Format("select * from %s order by 1", each.table);
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", Format("--to %s --without-tables", each.to));
      calm = rows(all);
    });
    onACopy([&] {
      make(each.postgresql, each.firebird);
      succeeds("upgrade", Format("--to %s --without-tables", each.to));
      EXPECT_EQ(rows(all), calm);
    });
  }
}

// On PostgreSQL a trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO sets the session's search
// path for the rest of the session (set_config(..., false), or `set` in its code) to its schema cli first, which holds
// copies of the tables that the release writes next (ESOCIALEVENTODOMESTMEI, ESOCIALMOTIVODESLIG): the release's later
// statements still find the application's tables, and every table in public comes out as without the trigger, the
// copies in cli as they were.
TEST_P(TriggersBesideTheRelease, ATriggerThatSetsTheSessionsSettingsLeavesTheReleasesStatementsAsTheyWere) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's sessions have no search path";
  at("21.7.0");
  const std::vector<std::string> copied{"ESOCIALEVENTODOMESTMEI", "ESOCIALMOTIVODESLIG"};
  for (const std::string& sql :
       {std::string("create schema cli"), std::string("create table CLI_LOG (EVENTO integer)")})
    execute(sql);
  for (const std::string& table : copied) {
    execute(Format("create table cli.%s as select * from public.%s", table, table));
  }
  const auto publicRows = [&] {
    std::vector<std::string> all;
    for (const std::string& table : copied)
      host::append(all, rows(Format("select * from public.%s order by 1", table)));
    return all;
  };
  const auto copies = [&] {
    std::vector<std::string> all;
    for (const std::string& table : copied) host::append(all, rows(Format("select * from cli.%s order by 1", table)));
    return all;
  };
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.7.1 --without-tables");
    calm = publicRows();
  });
  const std::vector<std::string> before = copies();
  for (const char* body :
       {"perform set_config('search_path', 'cli, public', false)", "set search_path = cli, public"}) {
    SCOPED_TRACE(body);
    onACopy([&] {
      make({Format("create function cli_caminho() returns trigger language plpgsql as $$ begin %s; insert into "
                   "CLI_LOG values (1); return null; end $$",
                   body),
            "create trigger cli_caminho after update on ESOCIALEVENTO for each row execute function cli_caminho()"},
           {});
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
      EXPECT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(release(), "21.7.1");
      EXPECT_EQ(difference(calm, publicRows()), "") << ending(output);
      EXPECT_EQ(difference(before, copies()), "");
      EXPECT_NE(query("select count(*) from CLI_LOG"), "0");
    });
  }
}

}  // namespace
}  // namespace tests
