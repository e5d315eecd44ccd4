// What a customer hangs on the application's tables besides columns: checks, views and indices over columns that a
// release drops, and a database taken in at a release whose neighbour no table tells apart. Each object either
// survives the release or stops it, naming the object; none goes without a word.

#include <map>
#include <set>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

class CustomerObjects : public Runner {
 protected:
  /// The end of the runner's output, where it says how the run ended.
  static std::string ending(const std::string& output) {
    return output.size() > 1200 ? output.substr(output.size() - 1200) : output;
  }

  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }

  std::string query(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return connection.Query(sql).First().Fields().front().AsString();
  }

  bool checkExists(const std::string& name) const {
    return query(onFirebird()
                     ? "select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME = '" + name + "'"
                     : "select count(*) from pg_constraint where conname = lower('" + name + "')") == "1";
  }

  bool viewExists(const std::string& name) const {
    return query(onFirebird() ? "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '" + name + "'"
                              : "select count(*) from pg_views where viewname = lower('" + name + "')") == "1";
  }
};
ON_BOTH_SERVERS(CustomerObjects);

// Dropping a column drops every index and key over it first, and would take the customer's with them: 21.9.0 drops
// JOBCONFIGSERVICO.EHXMLANTIGO. A trigger that uses the column would make Firebird refuse the drop without naming it,
// and on PostgreSQL would fail every insert into the table once the column is gone. Neither can outlive the column,
// so each stops the release by name before it changes anything.
TEST_P(CustomerObjects, WhatUsesAColumnThatAReleaseDropsStopsItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute("create index CLI_IXJ on JOBCONFIGSERVICO (EHXMLANTIGO)");
  if (onFirebird()) {
    execute(
        "create trigger CLI_TJOB for JOBCONFIGSERVICO before insert as begin if (new.EHXMLANTIGO is null) then "
        "new.EHXMLANTIGO = 'N'; end");
  } else {
    execute(
        "create function CLI_TJOB() returns trigger language plpgsql as $$ begin if new.EHXMLANTIGO is null then "
        "new.EHXMLANTIGO = 'N'; end if; return new; end $$");
    execute("create trigger CLI_TJOB before insert on JOBCONFIGSERVICO for each row execute function CLI_TJOB()");
  }
  const std::map<std::string, std::string> drops{
      {"CLI_IXJ", "drop index CLI_IXJ"},
      {"CLI_TJOB", onFirebird() ? "drop trigger CLI_TJOB" : "drop trigger CLI_TJOB on JOBCONFIGSERVICO"},
  };

  std::set<std::string> named;
  for (std::size_t run = 0; run <= drops.size(); ++run) {
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
    if (exitCode == 0) break;
    EXPECT_EQ(release(), "21.8.3");
    const auto object = std::ranges::find_if(drops, [&](const auto& drop) {
      return !named.contains(drop.first) && UpperCase(output).find(drop.first) != std::string::npos;
    });
    if (object == drops.end()) {
      ADD_FAILURE() << "a stop that names no object of the customer's:\n" << ending(output);
      break;
    }
    named.insert(object->first);
    execute(object->second);
  }
  EXPECT_EQ(named, (std::set<std::string>{"CLI_IXJ", "CLI_TJOB"}));
  EXPECT_EQ(release(), "21.9.0");
}

// A trigger of the customer's on another table that uses a table that 21.10.0 drops: Firebird would refuse the drop
// without naming the trigger, and on PostgreSQL every update of ESTAB would fail once the table is gone. PostgreSQL
// keeps no list of what a trigger's code uses, so its source is searched for the table's name.
TEST_P(CustomerObjects, ATriggerThatUsesATableThatAReleaseDropsStopsItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  if (onFirebird()) {
    execute(
        "create trigger CLI_TESTAB for ESTAB after update as begin update ESTABHISTORICOSOC set CODIGOEMPRESA = "
        "CODIGOEMPRESA where 1 = 0; end");
  } else {
    execute(
        "create function CLI_TESTAB() returns trigger language plpgsql as $$ begin update ESTABHISTORICOSOC set "
        "CODIGOEMPRESA = CODIGOEMPRESA where 1 = 0; return new; end $$");
    execute("create trigger CLI_TESTAB after update on ESTAB for each row execute function CLI_TESTAB()");
  }

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
  if (exitCode == 0) {
    ADD_FAILURE() << "the customer's trigger was left to fail:\n" << ending(output);
    EXPECT_NO_THROW(execute("update ESTAB set CODIGOESTAB = CODIGOESTAB"));
  } else {
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_TESTAB")) << ending(output);
    EXPECT_EQ(release(), "21.9.1");
    execute(onFirebird() ? "drop trigger CLI_TESTAB" : "drop trigger CLI_TESTAB on ESTAB");
    succeeds("upgrade", "--to 21.10.0 --without-tables");
  }
}

// The commands that the stop gives reach a table, key and index that quotes made in mixed case: written without them
// ("alter table CliAfast drop constraint FkCliSit"), the server would find none of them.
TEST_P(CustomerObjects, TheCommandsOfAStopReachObjectsNamedWithQuotes) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  execute(
      "create table \"CliAfast\" (\"Codigo\" integer not null primary key, \"Situacao\" integer, constraint "
      "\"FkCliSit\" foreign key (\"Situacao\") references CATSITGERADORADOENCA (CODIGOSITUACAO))");
  execute("create index \"IxCliData\" on CATSITGERADORADOENCA (DATAINICIAL)");

  const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
  const std::string opening = "drop them (";
  const auto from = output.find(opening);
  const auto to = output.find("), and upgrade again", from);
  ASSERT_NE(to, std::string::npos) << ending(output);
  const std::string commands = output.substr(from + opening.size(), to - from - opening.size());
  for (std::string command : Split(commands, ';')) {
    if (command.starts_with(' ')) command.erase(0, 1);
    EXPECT_NO_THROW(execute(command)) << command;
  }
  succeeds("upgrade", "--to 21.9.1 --without-tables");
}

// A check goes with the table that 22.12.0 makes anew: the release stops before it, naming the check, and finishes
// once the customer has dropped it.
TEST_P(CustomerObjects, ACheckOnATableThatAReleaseMakesAnewSurvivesOrStopsItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("alter table FUNCPROCESSOTRABTRIB add constraint CLI_CK check (SEQ >= 0)");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
  EXPECT_TRUE(checkExists("CLI_CK")) << ending(output);
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("alter table FUNCPROCESSOTRABTRIB drop constraint CLI_CK"));
    EXPECT_EQ(release(), "22.11.1");
    execute("alter table FUNCPROCESSOTRABTRIB drop constraint CLI_CK");
    succeeds("upgrade", "--to 22.12.0 --without-tables");
  }
}

// A view over a table that 21.9.1 drops stops the release by name (Firebird's own refusal names neither the view nor
// what to do). A view over LCTOFISSAI.COMPLHIST, which 22.2.0 widens, survives: PostgreSQL, which refuses to retype a
// column under a view, gets the view made again after the change, as Firebird keeps it.
TEST_P(CustomerObjects, AViewOverWhatAReleaseDropsOrRetypesSurvivesOrStopsItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  const std::vector<std::string> views{"CLI_VSITUACAO", "CLI_VHISTORICO"};
  execute("create view CLI_VSITUACAO as select CODIGOSITUACAO, DESCRICAO from CATSITGERADORADOENCA");
  execute("create view CLI_VHISTORICO as select COMPLHIST from LCTOFISSAI");
  // Made again on PostgreSQL, the view keeps what others may do with it.
  if (!onFirebird()) execute("grant select on CLI_VHISTORICO to public");

  std::set<std::string> stoppedAt;
  for (int run = 0; run <= std::ssize(views); ++run) {
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.2.0 --without-tables"));
    if (exitCode == 0) break;
    const auto named = std::ranges::find_if(views, [&](const std::string& view) {
      return !stoppedAt.contains(view) && UpperCase(output).find(view) != std::string::npos;
    });
    if (named == views.end()) {
      ADD_FAILURE() << "a stop that names no view of the customer's:\n" << ending(output);
      break;
    }
    stoppedAt.insert(*named);
    execute("drop view " + *named);
  }
  EXPECT_EQ(release(), "22.2.0");
  EXPECT_EQ(stoppedAt, std::set<std::string>{"CLI_VSITUACAO"});
  ASSERT_TRUE(viewExists("CLI_VHISTORICO")) << "went without a word";
  EXPECT_EQ(query("select count(*) from CLI_VHISTORICO"), query("select count(*) from LCTOFISSAI"));
  if (!onFirebird()) {
    EXPECT_EQ(query("select has_table_privilege('public', 'cli_vhistorico', 'select')::int"), "1");
  }
}

// 21.9.0 drops the primary key of LAUDOMEDICOSST to make it anew without two of its fields, which a server refuses
// while a customer's key refers to it (Firebird naming neither key nor table): the release stops before, naming both.
TEST_P(CustomerObjects, AKeyThatAReleaseDropsWhileACustomersKeyRefersToItStopsItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute(
      "create table CLI_LAUDO (ID integer not null primary key, CODIGOEMPRESA smallint, DATALAUDO date, CODIGOESTAB "
      "smallint, CODIGOAMBIENTETRAB integer, CODIGOCARGO integer, CODIGOFATORRISCO varchar(10), SEQ smallint, "
      "constraint CLI_FKLAUDO foreign key (CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, "
      "CODIGOFATORRISCO, SEQ) references LAUDOMEDICOSST)");

  const std::string output = fails("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_THAT(UpperCase(output), testing::AllOf(HasSubstr("CLI_FKLAUDO"), HasSubstr("CLI_LAUDO"))) << ending(output);
  EXPECT_EQ(release(), "21.8.3");
  execute("alter table CLI_LAUDO drop constraint CLI_FKLAUDO");
  succeeds("upgrade", "--to 21.9.0 --without-tables");
}

// A text that the customer made unbounded (`text`, as tools there offer it, or a `varchar` without a length) is a
// wider text than 22.2.0's varchar(2000), and stays as it is, with its values.
TEST_P(CustomerObjects, AWideningKeepsATextThatTheCustomerMadeUnbounded) {
  if (onFirebird()) GTEST_SKIP() << "Firebird widens a varchar only to a varchar";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("alter table LCTOFISSAI alter column COMPLHIST type text");
  execute("alter table LCTOFISENT alter column COMPLHIST type varchar");
  const std::string longer(2400, 'h');
  execute("update LCTOFISSAI set COMPLHIST = '" + longer + "'");
  ASSERT_NE(query("select count(*) from LCTOFISSAI"), "0");

  succeeds("upgrade", "--to 22.2.0 --without-tables");
  const auto type = [&](const std::string& table) {
    return query(
        "select data_type || coalesce(character_maximum_length::text, '') from information_schema.columns "
        "where table_name = '" +
        table + "' and column_name = 'complhist'");
  };
  EXPECT_EQ(type("lctofissai"), "text");
  EXPECT_EQ(type("lctofisent"), "character varying");
  EXPECT_EQ(query("select count(*) from LCTOFISSAI where COMPLHIST = '" + longer + "'"),
            query("select count(*) from LCTOFISSAI"));
}

// No table and no row that it writes tells 22.10.0 from 22.10.1; the pay items of structure 04.02.99.01 whose
// income-tax incidence 22.10.1 sets do. A database at 22.10.0 with such an item is not taken for 22.10.1, whose change
// would then never come. Where no row tells, the database is taken at 22.10.0, saying so, and 22.10.1 runs again.
TEST_P(CustomerObjects, ADatabaseAtTheEarlierOfTwoNeighboursIsNotTakenForTheLater) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.10.0 --without-tables");
  execute("drop table DBMIG_VERSAO");
  execute("update EVENTO set CODIGOESTRUT = '04.02.99.01' where CODIGOEVENTO = 1");
  ASSERT_NE(query("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 1"), "9");

  const auto [exitCode, output] = runShell(commandLine("init", "--existing 22.10.1"));
  if (exitCode == 0) {
    succeeds("upgrade", "--to 22.11.0 --without-tables");
    EXPECT_EQ(query("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 1"), "9")
        << "taken in at 22.10.1 without a word:\n"
        << ending(output);
  } else {
    EXPECT_THAT(output, HasSubstr("dbmig init --existing 22.10.0"));
    EXPECT_THAT(output, HasSubstr("CODIGOEVENTO 1"));
  }
  succeeds("init", "--existing 22.10.0");
  EXPECT_EQ(release(), "22.10.0");
  succeeds("upgrade", "--to 22.10.1 --without-tables");
  EXPECT_EQ(query("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 1"), "9");
}

TEST_P(CustomerObjects, WhereNothingTellsTwoNeighboursApartTheEarlierIsTakenAndSaidSo) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.10.1 --without-tables");
  const std::string events = query("select count(*) from EVENTOHISTORICO");
  execute("drop table DBMIG_VERSAO");

  const std::string output = succeeds("init", "--existing 22.10.1");
  EXPECT_THAT(output, HasSubstr("it is taken at 22.10.0"));
  EXPECT_EQ(release(), "22.10.0");
  succeeds("upgrade", "--to 22.10.1 --without-tables");
  EXPECT_EQ(release(), "22.10.1");
  EXPECT_EQ(query("select count(*) from EVENTOHISTORICO"), events);
}

}  // namespace
}  // namespace tests
