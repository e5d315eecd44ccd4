// A column of the customer's that takes no null and has no default, on a table that a release inserts rows into,
// stops the release before its first change, named as the customer's with how to give it a value; at the step, where
// a trigger of the customer's was left to fill it and did not, the server's refusal is told in the same words. A
// column that the customer made under the name of one that a release adds and makes NOT NULL is named with the rows
// that the release's fill of the nulls would change, and what it would write there.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class CustomersNotNullColumns : public CustomerObjectsFixture {
 protected:
  /// Each row that `sql` reads, its values joined by "|", the rows by ";".
  std::string rows(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> told;
    for (const auto& row : connection.Query(sql)) {
      std::vector<std::string> values;
      for (const Variant& value : row.Fields()) values.push_back(value.IsNull() ? "null" : Trim(value.AsString()));
      told.push_back(Join(values, "|"));
    }
    return Join(told, ";");
  }

  /// The statements that a stop gives within `opening` ... ")", split at "; ".
  static std::vector<std::string> commandsAfter(const std::string& output, const std::string& opening) {
    const auto from = output.find(opening);
    if (from == std::string::npos) return {};
    const auto begin = from + opening.size();
    // None of the statements holds a parenthesis of its own.
    const auto end = output.find(')', begin);
    std::vector<std::string> commands;
    for (std::string command : Split(output.substr(begin, end - begin), ';')) {
      if (command.starts_with(' ')) command.erase(0, 1);
      commands.push_back(command);
    }
    return commands;
  }

  void run(const std::vector<std::string>& statements) const {
    EXPECT_FALSE(statements.empty());
    for (const std::string& sql : statements) EXPECT_NO_THROW(execute(sql)) << sql;
  }

  static constexpr const char* operations =
      "select CODIGOOPERACAOFIS, RESPONSAVEL from OPERACAOFIS where CODIGOOPERACAOFIS in (1809, 56065) order by 1";
  static constexpr const char* adjustments =
      "select count(*) from OPERACAOFISAJUSTE where RESPONSAVEL is null or RESPONSAVEL <> 'escritório'";
};

ON_BOTH_SERVERS(CustomersNotNullColumns);

// 22.9.0 inserts the ICMS operations of Santa Catarina into OPERACAOFIS and their adjustments into OPERACAOFISAJUSTE,
// by inserts of what a select of values gives. The customer's RESPONSAVEL on both, without a default, stops it before
// its first change; the defaults given, run as they are, let it through with the customer's rows as they were.
TEST_P(CustomersNotNullColumns, AColumnThatTakesNoNullStopsTheReleaseThatInsertsThereBeforeItsFirstChange) {
  at("22.8.2");
  for (const char* table : {"OPERACAOFIS", "OPERACAOFISAJUSTE"}) {
    execute(Format("alter table %s add RESPONSAVEL varchar(20) default 'escritório' not null", table));
    execute(Format("alter table %s alter RESPONSAVEL drop default", table));
  }
  const std::string before = rows(operations);
  ASSERT_EQ(before, "1809|escritório");
  const std::string adjustmentsBefore = query("select count(*) from OPERACAOFISAJUSTE");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.9.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("the column OPERACAOFIS.RESPONSAVEL is the customer's")) << ending(output);
  EXPECT_THAT(output, HasSubstr("the column OPERACAOFISAJUSTE.RESPONSAVEL is the customer's")) << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("violates not-null"))) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("validation error"))) << ending(output);
  EXPECT_EQ(release(), "22.8.2");
  EXPECT_EQ(rows(operations), before);
  EXPECT_EQ(query("select count(*) from OPERACAOFISAJUSTE"), adjustmentsBefore);

  run(commandsAfter(output, "give each a default of yours ("));
  succeeds("upgrade", "--to 22.9.0 --without-tables");
  EXPECT_EQ(release(), "22.9.0");
  // The release's new rows take the default given; the customer's keep their own.
  EXPECT_EQ(rows(operations), "1809|escritório;56065|-");
  EXPECT_NE(query(adjustments), "0");
  EXPECT_EQ(query("select count(*) from OPERACAOFISAJUSTE where RESPONSAVEL = 'escritório'"), adjustmentsBefore);
}

// Every release that inserts rows stops so, whatever table it inserts into and however: these insert rows of values,
// or copy them by selects. The default given lets each through, the customer's rows as they were.
TEST_P(CustomersNotNullColumns, EachReleaseThatInsertsIntoTheTableStopsSo) {
  struct Case {
    const char* from;
    const char* to;
    const char* table;
  };
  const std::vector<Case> cases = {
      {"22.6.0", "22.6.1", "IMPOSTO"},
      {"21.10.0", "21.10.1", "JOBOBJETO"},
      {"21.7.0", "21.7.1", "ESOCIALEVENTO"},
  };
  bool first = true;
  for (const Case& each : cases) {
    SCOPED_TRACE(each.to);
    if (!std::exchange(first, false)) {
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
    }
    at(each.from);
    execute(Format("alter table %s add CLI_OBS varchar(20) default 'escritório' not null", each.table));
    execute(Format("alter table %s alter CLI_OBS drop default", each.table));
    const std::string count = Format("select count(*) from %s", each.table);
    const std::string before = query(count);
    const std::string options = Format("--to %s --without-tables", each.to);
    const auto [exitCode, output] = runShell(commandLine("upgrade", options));
    ASSERT_GT(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("the column %s.CLI_OBS is the customer's", each.table))) << ending(output);
    EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
    EXPECT_EQ(release(), each.from);
    EXPECT_EQ(query(count), before);

    run(commandsAfter(output, "give it a default of yours ("));
    succeeds("upgrade", options);
    EXPECT_EQ(release(), each.to);
    EXPECT_EQ(query(Format("select count(*) from %s where CLI_OBS = 'escritório'", each.table)), before);
    EXPECT_EQ(query(Format("select count(*) from %s where CLI_OBS not in ('escritório', '-')", each.table)), "0");
  }
}

// What fills the column or gives it a value of its own is no stop: a default, a column computed from others, a trigger
// of the customer's that fills it before each insert. The release's rows get what each gives.
TEST_P(CustomersNotNullColumns, AColumnThatGetsAValueOfItsOwnLetsTheReleaseInsert) {
  at("22.8.2");
  execute("alter table OPERACAOFIS add COMDEFAULT varchar(10) default 'padrão' not null");
  execute(onFirebird()
              ? "alter table OPERACAOFIS add DOBRO computed by (CODIGOOPERACAOFIS * 2)"
              : "alter table OPERACAOFIS add DOBRO integer generated always as (CODIGOOPERACAOFIS * 2) stored");
  execute("alter table OPERACAOFISAJUSTE add CARIMBO varchar(10) default 'antes' not null");
  execute("alter table OPERACAOFISAJUSTE alter CARIMBO drop default");
  if (onFirebird()) {
    execute("create trigger CLI_CARIMBO for OPERACAOFISAJUSTE before insert as begin new.CARIMBO = 'gatilho'; end");
  } else {
    execute(
        "create function cli_carimbo() returns trigger language plpgsql as $$ begin new.CARIMBO := 'gatilho'; "
        "return new; end $$");
    execute(
        "create trigger CLI_CARIMBO before insert on OPERACAOFISAJUSTE for each row execute function "
        "cli_carimbo()");
  }
  succeeds("upgrade", "--to 22.9.0 --without-tables");
  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, COMDEFAULT, DOBRO from OPERACAOFIS where CODIGOOPERACAOFIS in (1809, "
                 "56065) order by 1"),
            "1809|padrão|3618;56065|padrão|112130");
  EXPECT_EQ(query("select count(*) from OPERACAOFISAJUSTE where CARIMBO not in ('antes', 'gatilho')"), "0");
  EXPECT_NE(query("select count(*) from OPERACAOFISAJUSTE where CARIMBO = 'gatilho'"), "0");
}

// A trigger of the customer's that names the column before each insert is left to fill it, and this one does not:
// the step's refusal names the column as the customer's, and letting it take null, as the stop gives it, lets the
// release finish.
TEST_P(CustomersNotNullColumns, AColumnThatATriggerLeavesEmptyIsToldAtTheStepInTheSameWords) {
  at("22.8.2");
  execute("alter table OPERACAOFIS add RESPONSAVEL varchar(20) default 'escritório' not null");
  execute("alter table OPERACAOFIS alter RESPONSAVEL drop default");
  if (onFirebird()) {
    execute(
        "create trigger CLI_RESPONSAVEL for OPERACAOFIS before insert as begin if (new.RESPONSAVEL = '') then "
        "new.RESPONSAVEL = 'vazio'; end");
  } else {
    execute(
        "create function cli_responsavel() returns trigger language plpgsql as $$ begin if new.RESPONSAVEL = '' "
        "then new.RESPONSAVEL := 'vazio'; end if; return new; end $$");
    execute(
        "create trigger CLI_RESPONSAVEL before insert on OPERACAOFIS for each row execute function "
        "cli_responsavel()");
  }
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.9.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("the column OPERACAOFIS.RESPONSAVEL is the customer's")) << ending(output);
  EXPECT_THAT(output, HasSubstr("The statement wrote nothing")) << ending(output);
  EXPECT_EQ(rows("select RESPONSAVEL from OPERACAOFIS where CODIGOOPERACAOFIS = 1809"), "escritório");

  run(commandsAfter(output, "let it take null ("));
  succeeds("upgrade", "--to 22.9.0 --without-tables");
  EXPECT_EQ(release(), "22.9.0");
  EXPECT_EQ(rows(operations), "1809|escritório;56065|null");
}

// 23.3.0 adds INCENTIVOAM.FORMACALCULOFATOR and GERARCOMPLEMENTAR and makes them NOT NULL, writing 0 and 1 where
// they hold null, and nothing else there. The customer made both before: the stop names the row that holds nulls,
// with what the release would write, not the row with values, which it would leave as it is; renamed as the stop
// gives, the customer's values stay beside the release's. Where no row holds a null, the release takes the columns
// with their values.
TEST_P(CustomersNotNullColumns, AFillOfTheNullsNamesTheRowsThatHoldNone) {
  at("23.2.1");
  execute("insert into SPEDFIS0460 (CODIGOEMPRESA, CODIGOOBS) values (1, 'OBS1')");
  for (const int code : {1, 2}) {
    execute(
        Format("insert into INCENTIVOAM (CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO, DESCRICAO, "
               "CODIGOOPERACAOSAIDA, AJUSTESPEDSAIDA, OBSERVACAO0460SAIDA, COMPLEMENTOSAIDA, CODIGOOPERACAOENTRADA, "
               "AJUSTESPEDENTRADA, OBSERVACAO0460ENTRADA, COMPLEMENTOENTRADA) values (1, 1, %d, 'Incentivo ação', "
               "1809, 'AM0001', 'OBS1', ' ', 1809, 'AM0002', 'OBS1', 'x')",
               code));
  }
  execute("alter table INCENTIVOAM add FORMACALCULOFATOR smallint");
  execute("alter table INCENTIVOAM add GERARCOMPLEMENTAR smallint");
  execute("update INCENTIVOAM set FORMACALCULOFATOR = 2, GERARCOMPLEMENTAR = 0 where CODIGOINCENTIVO = 2");
  const char* incentives = "select CODIGOINCENTIVO, FORMACALCULOFATOR, GERARCOMPLEMENTAR from INCENTIVOAM order by 1";

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 23.3.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("writes 0 where it holds null: 1 rows of the customer's hold null there, which would "
                                "become 0: (CODIGOEMPRESA = 1, CODIGOESTAB = 1, CODIGOINCENTIVO = 1, "
                                "FORMACALCULOFATOR = null)"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("which would become 1: (CODIGOEMPRESA = 1, CODIGOESTAB = 1, CODIGOINCENTIVO = 1, "
                                "GERARCOMPLEMENTAR = null)"))
      << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("CODIGOINCENTIVO = 2"))) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("write over"))) << ending(output);
  EXPECT_EQ(release(), "23.2.1");
  EXPECT_EQ(rows(incentives), "1|null|null;2|2|0");

  // Where every row holds a value, the fill writes none of them: the release takes the columns as they are.
  execute("update INCENTIVOAM set FORMACALCULOFATOR = 3, GERARCOMPLEMENTAR = 1 where CODIGOINCENTIVO = 1");
  const std::string taken = succeeds("upgrade", "--to 23.3.0 --without-tables");
  EXPECT_THAT(taken, HasSubstr("INCENTIVOAM.FORMACALCULOFATOR: a coluna FORMACALCULOFATOR do cliente")) << taken;
  EXPECT_EQ(release(), "23.3.0");
  EXPECT_EQ(rows(incentives), "1|3|1;2|2|0");
}

// The rename that the stop gives keeps the customer's values, nulls too, beside the columns that the release makes.
TEST_P(CustomersNotNullColumns, TheRenameThatAFillsStopGivesKeepsTheCustomersValues) {
  at("23.2.1");
  execute("insert into SPEDFIS0460 (CODIGOEMPRESA, CODIGOOBS) values (1, 'OBS1')");
  execute(
      "insert into INCENTIVOAM (CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO, DESCRICAO, CODIGOOPERACAOSAIDA, "
      "AJUSTESPEDSAIDA, OBSERVACAO0460SAIDA, COMPLEMENTOSAIDA, CODIGOOPERACAOENTRADA, AJUSTESPEDENTRADA, "
      "OBSERVACAO0460ENTRADA, COMPLEMENTOENTRADA) values (1, 1, 1, 'Incentivo ação', 1809, 'AM0001', 'OBS1', ' ', "
      "1809, 'AM0002', 'OBS1', 'x')");
  execute("alter table INCENTIVOAM add FORMACALCULOFATOR smallint");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 23.3.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  run(commandsAfter(output, "give it another name ("));
  succeeds("upgrade", "--to 23.3.0 --without-tables");
  EXPECT_EQ(rows("select FORMACALCULOFATOR_CLIENTE, FORMACALCULOFATOR, GERARCOMPLEMENTAR from INCENTIVOAM"),
            "null|0|1");
}

// 21.3.2 writes ESOCIALEVENTO.DATAFINAL null; the customer made it NOT NULL by a domain of its own. One stop names it,
// with the statement that drops the domain's NOT NULL, which lets the release through: no stop beside it gives the
// column's own (which Firebird leaves with the domain's) nor the server's refusal of a try.
TEST_P(CustomersNotNullColumns, ANotNullOfADomainIsToldOnceWithTheStatementThatDropsIt) {
  at("21.3.1");
  for (const char* sql : {"create domain CLI_FIM as date not null",
                          "update ESOCIALEVENTO set DATAFINAL = date '2099-12-31' where DATAFINAL is null",
                          onFirebird() ? "alter table ESOCIALEVENTO alter DATAFINAL type CLI_FIM"
                                       : "alter table ESOCIALEVENTO alter column DATAFINAL type CLI_FIM"})
    execute(sql);
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("ALTER DOMAIN CLI_FIM DROP NOT NULL")) << ending(output);
  EXPECT_THAT(UpperCase(output), Not(HasSubstr("ALTER COLUMN DATAFINAL DROP NOT NULL"))) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("validation error"))) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("violates not-null"))) << ending(output);
  EXPECT_EQ(difference(before, contents()), "");

  execute("alter domain CLI_FIM drop not null");
  succeeds("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_EQ(release(), "21.3.2");
}

}  // namespace
}  // namespace tests
