// What a customer hangs on the application's tables besides columns: checks, views and indices over columns that a
// release drops, and a database taken in at a release whose neighbour no table tells apart. Each object either
// survives the release or stops it, naming the object; none goes without a word.

#include <map>
#include <set>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class CustomerObjects : public CustomerObjectsFixture {
 protected:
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

// Rights given on JOBCONFIGSERVICO.EHXMLANTIGO alone and a comment on it would go with the column that 21.9.0 drops:
// the release stops before its first change naming each with the statement that takes it away, and goes through once
// they are run. The rights on the table, which stays, are not the column's and stay.
TEST_P(CustomerObjects, RightsAndACommentOnAColumnThatAReleaseDropsStopItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  if (!onFirebird()) role("CLI_LEITOR");
  const std::string grantee = std::string(onFirebird() ? "user " : "") + "CLI_LEITOR";
  execute("grant select on JOBCONFIGSERVICO to " + grantee);
  execute("grant update (EHXMLANTIGO), references (EHXMLANTIGO) on JOBCONFIGSERVICO to " + grantee);
  execute("comment on column JOBCONFIGSERVICO.EHXMLANTIGO is 'XML antigo do escritório'");
  const auto rights = [&](const std::string& column) {
    return query(onFirebird() ? "select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'CLI_LEITOR' and "
                                "RDB$RELATION_NAME = 'JOBCONFIGSERVICO' and RDB$FIELD_NAME " +
                                    (column.empty() ? "is null" : "= '" + column + "'")
                 : column.empty() ? "select count(*) from information_schema.role_table_grants where "
                                    "grantee = 'cli_leitor' and table_name = 'jobconfigservico'"
                                  : "select count(*) from information_schema.column_privileges where "
                                    "grantee = 'cli_leitor' and table_name = 'jobconfigservico' and "
                                    "column_name = lower('" +
                                        column + "')");
  };
  ASSERT_EQ(rights(""), "1");
  ASSERT_EQ(rights("EHXMLANTIGO"), onFirebird() ? "2" : "3");  // PostgreSQL lists the table's select per column too

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
  ASSERT_NE(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "21.8.3");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE RIGHTS OF CLI_LEITOR ON ITS COLUMN EHXMLANTIGO")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("THE COMMENT ON ITS COLUMN EHXMLANTIGO")) << ending(output);
  EXPECT_NE(rights("EHXMLANTIGO"), "0");

  const std::vector<std::string> commands = commandsOf(output);
  ASSERT_EQ(commands.size(), 2U) << ending(output);
  for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_EQ(rights(""), "1");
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
    const std::vector<std::string> commands = commandsOf(output);
    ASSERT_FALSE(commands.empty()) << ending(output);
    for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
    succeeds("upgrade", "--to 21.10.0 --without-tables");
    EXPECT_EQ(query(onFirebird() ? "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'CLI_TESTAB'"
                                 : "select count(*) from pg_trigger where tgname = 'cli_testab'"),
              "0");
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

  stopsNamingEachThenGoesThrough("21.9.1", {"FkCliSit", "IxCliData"});
}

// Everything that a customer may hang on a column that 21.9.0 drops (JOBCONFIGSERVICO.EHXMLANTIGO): a view, a check
// and a unique index, which the drop would take along without a word on PostgreSQL; a unique key, with a key of the
// customer's table that refers to it and would keep it from going; a trigger whose code writes the column in lower
// case. One stop names them all, and its commands, run as given, let the release through with the customer's table
// and rows.
TEST_P(CustomerObjects, AStopNamesAllThatHangsOnADroppedColumnAndItsCommandsLetTheReleaseThrough) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute("update JOBCONFIGSERVICO set EHXMLANTIGO = 'N'");
  execute("create view CLI_VJOB as select CODIGOJOBCONFIGSERVICO, EHXMLANTIGO from JOBCONFIGSERVICO");
  execute("alter table JOBCONFIGSERVICO add constraint CLI_CKJOB check (EHXMLANTIGO <> 'X')");
  execute("create unique index CLI_UXJOB on JOBCONFIGSERVICO (EHXMLANTIGO, CODIGOJOBCONFIGSERVICO)");
  execute("alter table JOBCONFIGSERVICO add constraint CLI_UQJOB unique (CODIGOJOBCONFIGSERVICO, EHXMLANTIGO)");
  execute(
      "create table CLI_JOBREF (ID integer not null primary key, CODIGO integer, XML char(1), constraint CLI_FKJOB "
      "foreign key (CODIGO, XML) references JOBCONFIGSERVICO (CODIGOJOBCONFIGSERVICO, EHXMLANTIGO))");
  execute("insert into CLI_JOBREF values (1, 1, 'N')");
  if (onFirebird()) {
    execute(
        "create trigger CLI_TJOBMIN for JOBCONFIGSERVICO before update as begin new.ehxmlantigo = "
        "coalesce(new.ehxmlantigo, 'N'); end");
  } else {
    execute(
        "create function CLI_TJOBMIN() returns trigger language plpgsql as $$ begin new.ehxmlantigo := "
        "coalesce(new.ehxmlantigo, 'N'); return new; end $$");
    execute("create trigger CLI_TJOBMIN before update on JOBCONFIGSERVICO for each row execute function CLI_TJOBMIN()");
  }

  stopsNamingEachThenGoesThrough(
      "21.9.0", {"CLI_VJOB", "CLI_CKJOB", "CLI_UXJOB", "CLI_UQJOB", "CLI_FKJOB", "CLI_TJOBMIN"}, Spelling::InAnyCase);
  EXPECT_EQ(query("select count(*) from CLI_JOBREF where CODIGO = 1 and XML = 'N'"), "1");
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
  execute("create view CLI_VHISTORICOS as select count(*) as QUANTOS from CLI_VHISTORICO");
  // Made again on PostgreSQL, the view keeps what others may do with it, and pass on.
  if (!onFirebird()) {
    execute("grant select on CLI_VHISTORICO to public");
    role("CLI_CONTADOR");
    execute("grant select, update on CLI_VHISTORICO to cli_contador with grant option");
  }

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
  ASSERT_TRUE(viewExists("CLI_VHISTORICOS")) << "went without a word";
  EXPECT_EQ(query("select QUANTOS from CLI_VHISTORICOS"), query("select count(*) from LCTOFISSAI"));
  if (!onFirebird()) {
    EXPECT_EQ(query("select has_table_privilege('public', 'cli_vhistorico', 'select')::int"), "1");
    for (const char* right : {"select with grant option", "update with grant option"}) {
      EXPECT_EQ(query(Format("select has_table_privilege('cli_contador', 'cli_vhistorico', '%s')::int", right)), "1")
          << right;
    }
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

// A pay item of structure 04.02.99.01 at incidence 9 already is no sign that 22.10.1 has not run, and 22.10.1 leaves it
// as it is.
TEST_P(CustomerObjects, WhereNothingTellsTwoNeighboursApartTheEarlierIsTakenAndSaidSo) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.10.0 --without-tables");
  execute("update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 9 where CODIGOEVENTO = 1");
  succeeds("upgrade", "--to 22.10.1 --without-tables");
  ASSERT_EQ(query("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 1"), "9");
  const std::string events = query("select count(*) from EVENTOHISTORICO");
  execute("drop table DBMIG_VERSAO");

  const std::string output = succeeds("init", "--existing 22.10.1");
  EXPECT_THAT(output, HasSubstr("it is taken at 22.10.0"));
  EXPECT_EQ(release(), "22.10.0");
  // Run again, as after a run killed once it had made the record, it finds its work done.
  EXPECT_THAT(succeeds("init", "--existing 22.10.1"),
              HasSubstr("The database is recorded as being at release 22.10.0 already."));
  EXPECT_EQ(release(), "22.10.0");
  succeeds("upgrade", "--to 22.10.1 --without-tables");
  EXPECT_EQ(release(), "22.10.1");
  EXPECT_EQ(query("select count(*) from EVENTOHISTORICO"), events);
  EXPECT_EQ(query("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 1"), "9");
}

// A stored procedure of the customer's that reads a table that 21.10.0 drops: Firebird would refuse the drop with
// "there are 1 dependencies", naming neither the procedure nor what to do, after the release's earlier changes; on
// PostgreSQL the functions and procedures would fail at every call. The release stops before its first change, naming
// each and how to drop it, as it does for a trigger.
TEST_P(CustomerObjects, AProcedureThatUsesATableThatAReleaseDropsStopsItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  std::map<std::string, std::string> drops;
  if (onFirebird()) {
    execute(
        "create procedure CLI_PROC returns (N integer) as begin select count(*) from ESTABHISTORICOSOC into :N; "
        "suspend; end");
    drops = {{"CLI_PROC", "drop procedure CLI_PROC"}};
  } else {
    execute(
        "create function CLI_PROC() returns bigint language plpgsql as $$ declare n bigint; begin select count(*) "
        "into n from ESTABHISTORICOSOC; return n; end $$");
    execute(
        "create function CLI_SQLPROC() returns bigint language sql as $$ select count(*) from ESTABHISTORICOSOC $$");
    execute(
        "create procedure CLI_LIMPAR() language plpgsql as $$ begin delete from ESTABHISTORICOSOC where "
        "CODIGOEMPRESA < 0; end $$");
    drops = {{"CLI_PROC", "drop function CLI_PROC()"},
             {"CLI_SQLPROC", "drop function CLI_SQLPROC()"},
             {"CLI_LIMPAR", "drop procedure CLI_LIMPAR()"}};
  }

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
  ASSERT_NE(exitCode, 0) << "the customer's procedure was left to fail:\n" << ending(output);
  EXPECT_EQ(release(), "21.9.1");
  EXPECT_EQ(query("select count(*) from ESTABHISTORICOSOC"), "1") << "the release changed the schema before its stop";
  for (const auto& [name, drop] : drops) {
    EXPECT_THAT(UpperCase(output), HasSubstr(name)) << ending(output);
    execute(drop);
  }
  succeeds("upgrade", "--to 21.10.0 --without-tables");
}

// 22.6.0 adds FUNCPLANOSAUDEDESPESA.COMPET, a date, and makes the primary key anew over it. A customer's column of that
// name, a text with values, would take the release's key and fail at FKFUNCPLANOSAUDEDESPESAMASTER, naming the
// application's key and not the customer's column, and on Firebird could then not be renamed until that key is dropped.
// Before its first change the release stops, naming the column, its table and that the release adds a column of that
// name, and finishes once it is renamed.
TEST_P(CustomerObjects, ACustomersColumnWithTheNameOfOneThatAReleaseAddsStopsItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.5.1 --without-tables");
  execute("alter table FUNCPLANOSAUDEDESPESA add COMPET varchar(10)");
  execute("update FUNCPLANOSAUDEDESPESA set COMPET = 'cli-05/22'");
  ASSERT_NE(query("select count(*) from FUNCPLANOSAUDEDESPESA"), "0");
  const std::string key =
      onFirebird() ? "select count(*) from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = 'PKFUNCPLANOSAUDEDESPESA'"
                   : "select array_length(conkey, 1) from pg_constraint where conname = 'pkfuncplanosaudedespesa'";
  const std::string keyBefore = query(key);

  const std::string output = fails("upgrade", "--to 22.6.0 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("FUNCPLANOSAUDEDESPESA.COMPET")) << ending(output);
  EXPECT_EQ(release(), "22.5.1");
  EXPECT_EQ(query(key), keyBefore) << "the primary key was made anew before the stop";
  execute(onFirebird() ? "alter table FUNCPLANOSAUDEDESPESA alter COMPET to CLI_COMPET"
                       : "alter table FUNCPLANOSAUDEDESPESA rename COMPET to CLI_COMPET");
  succeeds("upgrade", "--to 22.6.0 --without-tables");
  EXPECT_EQ(query("select count(*) from FUNCPLANOSAUDEDESPESA where CLI_COMPET = 'cli-05/22'"),
            query("select count(*) from FUNCPLANOSAUDEDESPESA"));
}

// A customer's OPCAOSISTEMA.PERMITEDUPLICARPESSOA of the kind of the one that 22.6.0 adds keeps the customer's values
// (the release fills only the rows without one), and the run tells that the column was the customer's and is taken.
TEST_P(CustomerObjects, ACustomersColumnOfTheKindOfOneThatAReleaseAddsIsTakenAndTold) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.5.1 --without-tables");
  execute("alter table OPCAOSISTEMA add PERMITEDUPLICARPESSOA char(1)");
  execute("update OPCAOSISTEMA set PERMITEDUPLICARPESSOA = 'S'");
  const std::string rows = query("select count(*) from OPCAOSISTEMA");
  ASSERT_NE(rows, "0");

  const std::string output = succeeds("upgrade", "--to 22.6.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("22.6.0: OPCAOSISTEMA.PERMITEDUPLICARPESSOA: a coluna PERMITEDUPLICARPESSOA do "
                                "cliente (char"));
  EXPECT_EQ(query("select count(*) from OPCAOSISTEMA where PERMITEDUPLICARPESSOA = 'S'"), rows);
}

// A run killed after 22.6.0 added its columns to OPCAOSISTEMA and ESOCIALTRANSACAO leaves them to the next run, which
// finds them there: they are the release's own, filled as it fills them, and no column of the customer's to tell of.
TEST_P(CustomerObjects, TheColumnsThatAKilledRunOfAReleaseAddedAreItsOwnToTheRunAfter) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.5.1 --without-tables");
  const int status = upgradeAnd("--to 22.6.0 --without-tables", "22.6.0: Inclusão de código de operação fiscal",
                                [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_EQ(release(), "22.5.1");
  ASSERT_EQ(query("select count(*) from OPCAOSISTEMA where PERMITEDUPLICARPESSOA is null"), "0");

  const std::string next = succeeds("upgrade", "--to 22.6.0 --without-tables");
  EXPECT_THAT(next, testing::Not(HasSubstr(" do cliente ("))) << ending(next);
  EXPECT_EQ(release(), "22.6.0");
  EXPECT_EQ(query("select count(*) from OPCAOSISTEMA where PERMITEDUPLICARPESSOA = '0'"),
            query("select count(*) from OPCAOSISTEMA"));
}

// A customer's FUNCPLANOSAUDEDESPESA.COMPET, a date as 22.6.0's, is taken as it is; the release fills its master table
// with the first day of each expense's month and refers to it by FKFUNCPLANOSAUDEDESPESAMASTER. A row with another
// date would make that key fail after the release's first changes: the release stops before them, naming the row by
// its key and the count of such rows, and finishes once the column has another name, its dates kept.
TEST_P(CustomerObjects, ACustomersColumnTakenUnderAReleasesForeignKeyStopsItAtRowsThatWouldFindNoParent) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.5.1 --without-tables");
  execute("alter table FUNCPLANOSAUDEDESPESA add COMPET date");
  execute(onFirebird() ? "update FUNCPLANOSAUDEDESPESA set COMPET = dateadd(1 - extract(day from DATA) day to DATA)"
                       : "update FUNCPLANOSAUDEDESPESA set COMPET = date_trunc('month', DATA)::date");
  const std::string rows = query("select count(*) from FUNCPLANOSAUDEDESPESA");
  ASSERT_GT(std::stoi(rows), 1);
  const std::string first =
      onFirebird() ? "select first 1 SEQ from FUNCPLANOSAUDEDESPESA order by CODIGOEMPRESA, CODIGOFUNCCONTR, "
                     "CODIGOOUTEMP, DATAINICIAL, SEQ"
                   : "select SEQ from FUNCPLANOSAUDEDESPESA order by CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOOUTEMP, "
                     "DATAINICIAL, SEQ limit 1";
  const std::string seq = query(first);
  execute("update FUNCPLANOSAUDEDESPESA set COMPET = '1999-12-25' where SEQ = " + seq);
  const std::string moved = query("select count(*) from FUNCPLANOSAUDEDESPESA where COMPET = '1999-12-25'");

  const std::string output = fails("upgrade", "--to 22.6.0 --without-tables");
  EXPECT_EQ(release(), "22.5.1");
  EXPECT_THAT(output, HasSubstr("FUNCPLANOSAUDEDESPESA.COMPET")) << ending(output);
  EXPECT_THAT(output, HasSubstr(moved + " rows hold another value")) << ending(output);
  EXPECT_THAT(output, HasSubstr("SEQ = " + seq)) << ending(output);
  EXPECT_THAT(output, HasSubstr("1999-12-25")) << ending(output);
  EXPECT_EQ(query(onFirebird() ? "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = "
                                 "'FUNCPLANOSAUDEDESPESAMASTER'"
                               : "select count(*) from pg_tables where tablename = 'funcplanosaudedespesamaster'"),
            "0")
      << "the release began before the stop";

  execute(onFirebird() ? "alter table FUNCPLANOSAUDEDESPESA alter COMPET to COMPET_CLIENTE"
                       : "alter table FUNCPLANOSAUDEDESPESA rename COMPET to COMPET_CLIENTE");
  succeeds("upgrade", "--to 22.6.0 --without-tables");
  EXPECT_EQ(query("select count(*) from FUNCPLANOSAUDEDESPESA where COMPET_CLIENTE = '1999-12-25'"), moved);
  EXPECT_EQ(query("select count(*) from FUNCPLANOSAUDEDESPESA where COMPET_CLIENTE is not null"), rows);
}

// Where every date is the one that the release derives, the column is taken and the release goes through.
TEST_P(CustomerObjects, ACustomersColumnTakenUnderAReleasesForeignKeyGoesThroughWhereItsValuesAreTheReleases) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.5.1 --without-tables");
  execute("alter table FUNCPLANOSAUDEDESPESA add COMPET date");
  execute(onFirebird() ? "update FUNCPLANOSAUDEDESPESA set COMPET = dateadd(1 - extract(day from DATA) day to DATA)"
                       : "update FUNCPLANOSAUDEDESPESA set COMPET = date_trunc('month', DATA)::date");
  const std::string output = succeeds("upgrade", "--to 22.6.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("FUNCPLANOSAUDEDESPESA.COMPET: a coluna COMPET do cliente"));
}

// 23.1.1 only lets RENDIMENTOPAGORESIDEXT.CODIGOIMPOSTO and VARIACAOIMPOSTO be null, and writes no rows: a database at
// 23.1.0 differs from one at 23.1.1 only in that. Taken in at 23.1.1, the columns would stay not null for good, and
// income paid abroad without a tax could never be recorded: the comparison sees that they are not null, as at 23.1.0,
// and refuses, naming them and `dbmig init --existing 23.1.0` (or takes the database at 23.1.0 and says so).
TEST_P(CustomerObjects, NeighboursThatOnlyAColumnsNullabilityTellsApartAreToldApart) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 23.1.0 --without-tables");
  execute("drop table DBMIG_VERSAO");

  const auto [exitCode, output] = runShell(commandLine("init", "--existing 23.1.1"));
  if (exitCode == 0) {
    EXPECT_EQ(release(), "23.1.0") << "taken in at 23.1.1, whose change then never comes:\n" << ending(output);
  } else {
    EXPECT_THAT(UpperCase(output), HasSubstr("RENDIMENTOPAGORESIDEXT.CODIGOIMPOSTO")) << ending(output);
    EXPECT_THAT(output, HasSubstr("dbmig init --existing 23.1.0"));
    succeeds("init", "--existing 23.1.0");
  }
  succeeds("upgrade", "--without-tables");
  const std::string nullable =
      onFirebird() ? "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'RENDIMENTOPAGORESIDEXT' and "
                     "RDB$FIELD_NAME in ('CODIGOIMPOSTO', 'VARIACAOIMPOSTO') and RDB$NULL_FLAG is null"
                   : "select count(*) from information_schema.columns where table_name = 'rendimentopagoresidext' and "
                     "column_name in ('codigoimposto', 'variacaoimposto') and is_nullable = 'YES'";
  EXPECT_EQ(query(nullable), "2");
}

// The same two releases from the other side: a database at 23.1.1, whose two columns take null, is not taken in at
// 23.1.0, which would make them take none again, and is taken in at 23.1.1.
TEST_P(CustomerObjects, ADatabaseAtTheLaterOfNeighboursThatOnlyNullabilityTellsApartIsTakenAtItsOwn) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 23.1.1 --without-tables");
  execute("drop table DBMIG_VERSAO");

  const std::string refused = fails("init", "--existing 23.1.0");
  EXPECT_THAT(UpperCase(refused), HasSubstr("RENDIMENTOPAGORESIDEXT.CODIGOIMPOSTO TAKES NULL")) << ending(refused);
  EXPECT_THAT(refused, HasSubstr("as at release 23.1.1 (dbmig init --existing 23.1.1)")) << ending(refused);
  const std::string taken = succeeds("init", "--existing 23.1.1");
  EXPECT_THAT(taken, HasSubstr("Recorded the database as being at release 23.1.1.")) << ending(taken);
  EXPECT_EQ(release(), "23.1.1");
}

// 21.12.0 renames TABSSIMPLES.DESCRICAO to DESCRICAOTAB. On Firebird a view that reads the column makes the rename
// fail; on PostgreSQL the view follows it, but a trigger function that names the column fails every later update of
// the table ("record new has no field descricao"). Before its first change the release stops, naming what would fail
// and the statements that drop it, as for a column that it drops, and finishes once it is gone; a view that the server
// carries across the rename stays, and reads every row.
TEST_P(CustomerObjects, WhatUsesAColumnThatAReleaseRenamesStopsItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.11.1 --without-tables");
  ASSERT_NE(query("select count(*) from TABSSIMPLES"), "0");
  if (onFirebird()) {
    execute(
        "create trigger CLI_TTAB for TABSSIMPLES before insert or update as begin new.DESCRICAO = "
        "upper(new.DESCRICAO); end");
  } else {
    execute(
        "create function CLI_TTAB() returns trigger language plpgsql as $$ begin new.DESCRICAO = upper(new.DESCRICAO); "
        "return new; end $$");
    execute("create trigger CLI_TTAB before insert or update on TABSSIMPLES for each row execute function CLI_TTAB()");
  }
  execute("create view CLI_VTAB as select DESCRICAO from TABSSIMPLES");
  std::map<std::string, std::string> drops{
      {"CLI_TTAB", onFirebird() ? "drop trigger CLI_TTAB" : "drop trigger CLI_TTAB on TABSSIMPLES"}};
  if (onFirebird()) drops.emplace("CLI_VTAB", "drop view CLI_VTAB");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.12.0 --without-tables"));
  ASSERT_NE(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "21.11.1");
  EXPECT_EQ(query(onFirebird() ? "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'TABSSIMPLES' "
                                 "and RDB$FIELD_NAME = 'DESCRICAO'"
                               : "select count(*) from information_schema.columns where table_name = 'tabssimples' "
                                 "and column_name = 'descricao'"),
            "1")
      << "the column was renamed before the stop";
  for (const auto& [name, drop] : drops) {
    EXPECT_THAT(UpperCase(output), HasSubstr(name)) << ending(output);
    EXPECT_THAT(output, HasSubstr(drop)) << ending(output);
  }
  if (!onFirebird()) {
    EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_VTAB"))) << ending(output);
  }
  for (const auto& [name, drop] : drops) execute(drop);
  succeeds("upgrade", "--to 21.12.0 --without-tables");
  if (!onFirebird()) {
    EXPECT_EQ(query("select count(*) from CLI_VTAB"), query("select count(*) from TABSSIMPLES"));
  }
}

// 22.12.0 makes FUNCPROCESSOTRABTRIB anew, its rows waiting in a table of transit. Rights that the customer gave on it
// and a comment on a column of it are not the application's, and would go with the old table; on PostgreSQL so would
// its row-level security with a policy, and a rule that logs each insert (every row seen by everyone again). The
// release stops before its first change naming each, with commands that take them away, and finishes once they ran.
TEST_P(CustomerObjects, RightsAndACommentOnATableThatAReleaseMakesAnewStopItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  if (!onFirebird()) role("CLI_LEITOR");
  execute("grant select, insert on FUNCPROCESSOTRABTRIB to " + std::string(onFirebird() ? "user " : "") + "CLI_LEITOR");
  execute("comment on column FUNCPROCESSOTRABTRIB.OBS is 'Observação do escritório'");
  const auto rights = [&] {
    return query(onFirebird() ? "select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'CLI_LEITOR' and "
                                "RDB$RELATION_NAME = 'FUNCPROCESSOTRABTRIB'"
                              : "select count(*) from information_schema.role_table_grants where grantee = "
                                "'cli_leitor' and table_name = 'funcprocessotrabtrib'");
  };
  const auto comment = [&] {
    return query(onFirebird() ? "select coalesce(RDB$DESCRIPTION, '') from RDB$RELATION_FIELDS where "
                                "RDB$RELATION_NAME = 'FUNCPROCESSOTRABTRIB' and RDB$FIELD_NAME = 'OBS'"
                              : "select coalesce(col_description(attrelid, attnum), '') from pg_attribute where "
                                "attrelid = 'funcprocessotrabtrib'::regclass and attname = 'obs'");
  };
  const std::string guards =
      "select (select count(*) from pg_policy where polname = 'cli_empresa') || '/' || (select count(*) from "
      "pg_rules where rulename = 'cli_registro') || '/' || (select relrowsecurity::text from pg_class where relname = "
      "'funcprocessotrabtrib')";
  if (!onFirebird()) {
    execute("create table CLI_REGISTRO (QUANDO timestamp default now(), NRPROCTRAB varchar(20))");
    execute("alter table FUNCPROCESSOTRABTRIB enable row level security");
    execute("create policy CLI_EMPRESA on FUNCPROCESSOTRABTRIB using (CODIGOEMPRESA = 1)");
    execute(
        "create rule CLI_REGISTRO as on insert to FUNCPROCESSOTRABTRIB do also insert into CLI_REGISTRO "
        "(NRPROCTRAB) values (new.NRPROCTRAB)");
    ASSERT_EQ(query(guards), "1/1/true");
  }
  const std::string rightsBefore = rights();
  ASSERT_EQ(rightsBefore, "2");
  ASSERT_EQ(comment(), "Observação do escritório");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
  ASSERT_NE(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "22.11.1");
  std::vector<std::string> named{"THE RIGHTS OF CLI_LEITOR", "THE COMMENT ON ITS COLUMN OBS"};
  if (!onFirebird()) {
    for (const char* guard : {"ROW-LEVEL SECURITY", "THE POLICY CLI_EMPRESA", "THE RULE CLI_REGISTRO"})
      named.emplace_back(guard);
  }
  for (const std::string& name : named) EXPECT_THAT(UpperCase(output), HasSubstr(name)) << ending(output);
  EXPECT_EQ(rights(), rightsBefore);
  EXPECT_EQ(comment(), "Observação do escritório");
  if (!onFirebird()) {
    EXPECT_EQ(query(guards), "1/1/true");
  }

  const std::vector<std::string> commands = commandsOf(output);
  ASSERT_FALSE(commands.empty()) << ending(output);
  for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
  succeeds("upgrade", "--to 22.12.0 --without-tables");
}

// The customer made FUNCPROCESSOTRABTRIB.OBS varchar(3000) and wrote a longer observation than the application's 999
// characters. 22.12.0 makes the table anew: its OBS keeps the customer's width, as a widening does, and the text stays
// whole, where a varchar(999) would refuse it halfway through the release.
TEST_P(CustomerObjects, AColumnThatTheCustomerWidenedKeepsItsWidthWhenAReleaseMakesItsTableAnew) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("alter table FUNCPROCESSOTRABTRIB alter column OBS type varchar(3000)");
  const std::string observation(1500, 'o');
  execute(
      "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, "
      "'PROC1', '12345678901', 1, '2022-10-01', '" +
      observation + "')");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
  EXPECT_EQ(exitCode, 0) << ending(output);
  if (exitCode != 0) return;
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIB where OBS = '" + observation + "'"), "1");
  EXPECT_EQ(query(onFirebird() ? "select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS F on "
                                 "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = "
                                 "'FUNCPROCESSOTRABTRIB' and R.RDB$FIELD_NAME = 'OBS'"
                               : "select character_maximum_length from information_schema.columns where table_name = "
                                 "'funcprocessotrabtrib' and column_name = 'obs'"),
            "3000");
}

// On PostgreSQL a customer may have made FUNCPROCESSOTRABTRIB.OBS a text without a bound, as tools there offer it: it
// is wider than any width, and the table that 22.12.0 makes anew keeps it so, with the observations of a payment whole,
// where the release asked them to be cut to 999 characters.
TEST_P(CustomerObjects, AnObservationThatTheCustomerMadeUnboundedStaysSoWhenAReleaseMakesItsTableAnew) {
  if (onFirebird()) GTEST_SKIP() << "Firebird turns no varchar into a text blob";
  for (const std::string type : {"text", "varchar"}) {
    SCOPED_TRACE(type);
    if (type != "text") {
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
    }
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 22.11.1 --without-tables");
    execute("alter table FUNCPROCESSOTRABTRIB alter column OBS type " + type);
    const std::string first(1500, 'a');
    const std::string second(900, 'b');
    // Two workers of one payment, whose observations the new table joins.
    for (const auto& [worker, observation] : {std::pair{"111", first}, std::pair{"222", second}}) {
      execute(
          Format("insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, "
                 "'PROC1', '%s', 1, '2022-10-01', '%s')",
                 worker, observation));
    }

    succeeds("upgrade", "--to 22.12.0 --without-tables");
    EXPECT_EQ(query("select OBS from FUNCPROCESSOTRABTRIB"), first + "; " + second);
    EXPECT_EQ(query("select coalesce(character_maximum_length::text, 'unbounded') from information_schema.columns "
                    "where table_name = 'funcprocessotrabtrib' and column_name = 'obs'"),
              "unbounded");
  }
}

// 22.1.1 widens the ISS rates to numeric(7,4). The customer had made one numeric(9,6), with six places, and another
// numeric(9,4), holding a rate of five whole digits. A numeric keeps the larger of the two counts of whole digits and
// of places, as a text keeps its width: neither the places nor the digits are lost, and no value is refused.
TEST_P(CustomerObjects, ANumericWideningKeepsThePlacesAndDigitsThatTheCustomerGaveIt) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.1.0 --without-tables");
  ASSERT_NE(query("select count(*) from CFGESCRITORIO"), "0");
  ASSERT_NE(query("select count(*) from EXCECAOISS"), "0");
  execute("alter table CFGESCRITORIO alter column ALIQISS type numeric(9, 6)");
  execute("alter table EXCECAOISS alter column ALIQISS type numeric(9, 4)");
  execute("update CFGESCRITORIO set ALIQISS = 3.123456");
  execute("update EXCECAOISS set ALIQISS = 12345.1234");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.1.1 --without-tables"));
  EXPECT_EQ(exitCode, 0) << ending(output);
  EXPECT_EQ(query("select count(*) from CFGESCRITORIO where ALIQISS <> 3.123456"), "0") << ending(output);
  EXPECT_EQ(query("select count(*) from EXCECAOISS where ALIQISS <> 12345.1234"), "0") << ending(output);
}

// Without a precision the customer's EXCECAOISS.ALIQISS cannot keep its width: 22.1.1 makes it numeric(7,4), and a
// rate of six whole digits cannot stay. The release refuses before its first change (CFGESCRITORIO.ALIQISS keeps its
// type), naming the row, and goes through once the value fits. A numeric(25,4), which PostgreSQL holds, stays as it
// is, with the rate.
TEST_P(CustomerObjects, ADecimalBeyondWhatAWideningKeepsStopsTheReleaseBeforeItsFirstChangeAtRowsThatDoNotFit) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no decimal beyond eighteen digits";
  const std::vector<std::string> widths{"numeric(25, 4)", "numeric"};
  for (const std::string& width : widths) {
    SCOPED_TRACE(width);
    if (&width != &widths.front()) {
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
    }
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 22.1.0 --without-tables");
    const std::string firstRetyped =
        "select numeric_precision || ',' || numeric_scale from information_schema.columns where table_name = "
        "'cfgescritorio' and column_name = 'aliqiss'";
    const std::string before = query(firstRetyped);
    execute("alter table EXCECAOISS alter column ALIQISS type " + width);
    const std::string rows = query("select count(*) from EXCECAOISS");
    ASSERT_NE(rows, "0");
    execute("update EXCECAOISS set ALIQISS = 123456.1234");
    if (width == "numeric(25, 4)") {
      succeeds("upgrade", "--to 22.1.1 --without-tables");
      EXPECT_EQ(query("select numeric_precision || ',' || numeric_scale from information_schema.columns where "
                      "table_name = 'excecaoiss' and column_name = 'aliqiss'"),
                "25,4");
      EXPECT_EQ(query("select count(*) from EXCECAOISS where ALIQISS = 123456.1234"), rows);
      continue;
    }

    const std::string output = fails("upgrade", "--to 22.1.1 --without-tables");
    EXPECT_EQ(release(), "22.1.0");
    EXPECT_EQ(query(firstRetyped), before) << "the release began before the stop";
    EXPECT_THAT(output, HasSubstr("EXCECAOISS.ALIQISS cannot become")) << ending(output);
    EXPECT_THAT(output, HasSubstr("123456.1234\" in the row")) << ending(output);
    EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);

    execute("update EXCECAOISS set ALIQISS = 12.5");
    succeeds("upgrade", "--to 22.1.1 --without-tables");
    EXPECT_EQ(query("select count(*) from EXCECAOISS where ALIQISS = 12.5"), rows);
  }
}

// On PostgreSQL a customer may keep reports in a schema of their own: a view there over FUNCPROCESSOTRABTRIB, which
// 22.12.0 makes anew, and a table there whose key refers to it. Neither is in the search path: "drop view CLI_VPROC"
// would find no view, and a key missed by the first stop would fail the drop of the table after the release's first
// changes. The first stop names both, with commands that reach them in their schema.
TEST_P(CustomerObjects, WhatTheCustomerKeepsInASchemaOfTheirOwnStopsAReleaseWithCommandsThatReachIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("create schema relatorio");
  execute("create view relatorio.CLI_VPROC as select NRPROCTRAB, OBS from FUNCPROCESSOTRABTRIB");
  execute(
      "create table relatorio.CLI_NOTA (CODIGOEMPRESA smallint, NRPROCTRAB varchar(20), CPFTRAB varchar(14), SEQ "
      "smallint, NOTA text, constraint CLI_FKNOTA foreign key (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ) references "
      "public.FUNCPROCESSOTRABTRIB)");

  stopsNamingEachThenGoesThrough("22.12.0", {"CLI_VPROC", "CLI_FKNOTA"}, Spelling::InAnyCase);
  EXPECT_EQ(query("select count(*) from relatorio.CLI_NOTA"), "0");
}

// A table of the customer's in a schema of their own whose key refers to JOBCONFIGURACAO, whose primary key 21.4.1
// makes again over wider columns. The key would keep the release from dropping the primary key midway: the release
// stops before its first change, naming the key with a command that reaches it in its schema.
TEST_P(CustomerObjects, AKeyFromASchemaOfTheCustomersOwnOnAKeyThatAReleaseDropsStopsItWithACommandThatReachesIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  execute("create schema relatorio");
  execute(
      "create table relatorio.CLI_AGENDA (CODIGOJOB integer, CODIGOJOBCFG integer, NOTA text, constraint "
      "CLI_FKAGENDA foreign key (CODIGOJOB, CODIGOJOBCFG) references public.JOBCONFIGURACAO)");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.4.1 --without-tables"));
  ASSERT_NE(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "21.4.0");
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_FKAGENDA")) << ending(output);
  const std::vector<std::string> commands = commandsOf(output);
  ASSERT_EQ(commands.size(), 1U) << ending(output);
  EXPECT_NO_THROW(execute(commands.front())) << commands.front();
  succeeds("upgrade", "--to 21.4.1 --without-tables");
}

// A table of the customer's in a schema of their own, both named with quotes in mixed case as some tools make them,
// that refers to fiscal operation 120021, which 22.8.2 renumbers to 120034: its rows follow the operation as the
// application's do, with the customer's other rows as they were.
TEST_P(CustomerObjects, RowsInASchemaOfTheCustomersOwnFollowAnOperationThatAReleaseRenumbers) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.8.1 --without-tables");
  ASSERT_EQ(query("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS in (120004, 120021)"), "2");
  execute("create schema \"Relatorio\"");
  execute(
      "create table \"Relatorio\".\"CliOps\" (CODIGOOPERACAOFIS numeric(10) references public.OPERACAOFIS, NOTA "
      "text, SEQ integer primary key)");
  execute("insert into \"Relatorio\".\"CliOps\" values (120021, 'minha', 1), (120004, 'outra', 2), (120021, null, 3)");

  succeeds("upgrade", "--to 22.8.2 --without-tables");
  EXPECT_EQ(query("select string_agg(concat_ws('|', SEQ, CODIGOOPERACAOFIS, NOTA), ',' order by SEQ) from "
                  "\"Relatorio\".\"CliOps\""),
            "1|120034|minha,2|120004|outra,3|120034");
}

// A view of the customer's in a schema of their own over LCTOFISSAI.COMPLHIST, which 22.2.0 widens: the server
// refuses the retype under it, so it goes for the change and comes back where it was, with its rights, and not in the
// application's schema.
TEST_P(CustomerObjects, AViewInASchemaOfTheCustomersOwnOverAColumnThatAReleaseWidensComesBackThere) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no schemas";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("create schema relatorio");
  execute("create view relatorio.CLI_VHIST as select COMPLHIST from LCTOFISSAI");
  execute("grant select on relatorio.CLI_VHIST to public");

  succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(query("select string_agg(schemaname, ',') from pg_views where viewname = 'cli_vhist'"), "relatorio");
  EXPECT_EQ(query("select count(*) from relatorio.CLI_VHIST"), query("select count(*) from LCTOFISSAI"));
  EXPECT_EQ(query("select has_table_privilege('public', 'relatorio.cli_vhist', 'select')::int"), "1");
}

// A Firebird package of the customer's whose body reads FUNCPROCESSOTRABTRIB, which 22.12.0 makes anew. The server
// keeps what the body uses in RDB$DEPENDENCIES, as for a procedure, and refuses to drop the table under it, with
// "there are 1 dependencies", naming neither the package nor what to do. The release stops before its first change,
// as for a procedure, naming the package and how to drop it.
TEST_P(CustomerObjects, APackageThatUsesATableThatAReleaseDropsStopsItByName) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL has no packages";
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("create package CLI_PROC as begin function TOTAL returns integer; end");
  execute(
      "create package body CLI_PROC as begin function TOTAL returns integer as begin return (select count(*) from "
      "FUNCPROCESSOTRABTRIB); end end");

  stopsNamingEachThenGoesThrough("22.12.0", {"CLI_PROC"}, Spelling::InAnyCase);
}

// A column of the customer's computed from LCTOFISSAI.COMPLHIST, which 22.2.0 widens.
TEST_P(CustomerObjects, AColumnComputedFromOneThatAReleaseWidensSurvivesOrStopsItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute(onFirebird() ? "alter table LCTOFISSAI add CLI_TAMANHO computed by (char_length(COMPLHIST))"
                       : "alter table LCTOFISSAI add CLI_TAMANHO integer generated always as (char_length(COMPLHIST)) "
                         "stored");
  const std::string sizes = "select count(*) from LCTOFISSAI where CLI_TAMANHO is distinct from char_length(COMPLHIST)";
  ASSERT_EQ(query(sizes), "0");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.2.0 --without-tables"));
  if (exitCode != 0) {
    EXPECT_EQ(release(), "22.1.1") << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_TAMANHO")) << ending(output);
  } else {
    EXPECT_EQ(query(sizes), "0");
  }
}

// A column of the customer's on FUNCPROCESSOTRABTRIBCOMPET, which 22.12.0 makes anew, and an index over it. The stop
// gives the commands that drop them; run as given, in their order, each must work. Given the column's first, Firebird
// would refuse it ("column NotaCliente from table FUNCPROCESSOTRABTRIBCOMPET is referenced in index IxNota"), and on
// PostgreSQL the column would take its index with it, so that "drop index "IxNota"" would fail.
TEST_P(CustomerObjects, TheCommandsOfAStopWorkInTheOrderGiven) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute(
      "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO) values (1, 'P2', "
      "'111', 1, '2022-10-01')");
  execute(
      "insert into FUNCPROCESSOTRABTRIBCOMPET (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, "
      "VRBCCPMENSAL, VRBCCP13, VRRENDIRRF, VRRENDIRRF13) values (1, 'P2', '111', 1, '2022-09-01', 1, 0, 0, 0)");
  execute("alter table FUNCPROCESSOTRABTRIBCOMPET add \"NotaCliente\" varchar(40)");
  execute("update FUNCPROCESSOTRABTRIBCOMPET set \"NotaCliente\" = 'importante'");
  execute("create index \"IxNota\" on FUNCPROCESSOTRABTRIBCOMPET (\"NotaCliente\")");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
  ASSERT_NE(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "22.11.1");
  const std::vector<std::string> commands = commandsOf(output);
  ASSERT_EQ(commands.size(), 2U) << ending(output);
  for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
  succeeds("upgrade", "--to 22.12.0 --without-tables");
}

// A column that the customer named with an accent and without quotes, on FUNCPROCESSOTRABTRIB, which 22.12.0 makes
// anew. PostgreSQL folds only ASCII letters of a name written without quotes, and keeps the column as "observação":
// a command that wrote it in capitals, accents too, would be folded to "observaÇÃo" and find no column.
TEST_P(CustomerObjects, TheCommandsOfAStopReachAColumnNamedWithAnAccent) {
  if (onFirebird()) GTEST_SKIP() << "Firebird takes no accent in a name without quotes";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("alter table FUNCPROCESSOTRABTRIB add observação varchar(40)");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
  ASSERT_NE(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "22.11.1");
  const std::vector<std::string> commands = commandsOf(output);
  ASSERT_EQ(commands.size(), 1U) << ending(output);
  EXPECT_NO_THROW(execute(commands.front())) << commands.front();
  succeeds("upgrade", "--to 22.12.0 --without-tables");
}

// 21.9.1 makes NFSELAYOUT.ATIVO and EDITADO, texts of one fixed character, varchar(2). Firebird cannot retype such a
// column in place and copies it into a new one: the rights given on the old column alone, its comment and its default
// must come over to the new one, or the release must stop before its first change naming them.
TEST_P(CustomerObjects, AColumnThatAReleaseRetypesByACopyKeepsItsRightsCommentAndDefault) {
  atACustomersLayoutBeforeItsRetype();
  if (!onFirebird()) role("CLI_LEITOR");
  execute(std::string("grant update (EDITADO), references (ATIVO) on NFSELAYOUT to ") + (onFirebird() ? "user " : "") +
          "CLI_LEITOR");
  execute("comment on column NFSELAYOUT.EDITADO is 'Editado pelo escritório'");
  execute("alter table NFSELAYOUT alter column EDITADO set default 'N'");
  const auto rights = [&] {
    return query(onFirebird() ? "select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'CLI_LEITOR' and "
                                "RDB$RELATION_NAME = 'NFSELAYOUT' and RDB$FIELD_NAME in ('ATIVO', 'EDITADO')"
                              : "select count(*) from information_schema.column_privileges where grantee = "
                                "'cli_leitor' and table_name = 'nfselayout'");
  };
  ASSERT_EQ(rights(), "2");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  if (exitCode != 0) {
    EXPECT_EQ(release(), "21.9.0");
    EXPECT_THAT(UpperCase(output), testing::AllOf(HasSubstr("CLI_LEITOR"), HasSubstr("EDITADO"))) << ending(output);
    for (const std::string& command : commandsOf(output)) EXPECT_NO_THROW(execute(command)) << command;
    succeeds("upgrade", "--to 21.9.1 --without-tables");
    return;
  }
  EXPECT_EQ(rights(), "2") << ending(output);
  EXPECT_EQ(query(onFirebird() ? "select coalesce(cast(RDB$DESCRIPTION as varchar(100)), '') from "
                                 "RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'NFSELAYOUT' and RDB$FIELD_NAME = "
                                 "'EDITADO'"
                               : "select coalesce(col_description('nfselayout'::regclass, attnum), '') from "
                                 "pg_attribute where attrelid = 'nfselayout'::regclass and attname = 'editado'"),
            "Editado pelo escritório");
  addLayout(2);
  EXPECT_EQ(query("select coalesce(EDITADO, 'null') from NFSELAYOUT where CODIGONFSELAYOUT = 2"), "N");
  EXPECT_EQ(query("select EDITADO || ATIVO from NFSELAYOUT where CODIGONFSELAYOUT = 1"), "SS");
}

// What the customer made over NFSELAYOUT.ATIVO and EDITADO, which 21.9.1 retypes, and that the server will not keep
// over the change: on Firebird, which copies the column, an index over an expression, a check, a computed column and a
// procedure; on PostgreSQL a policy, a rule, and triggers with a condition or a list of columns. Each survives, or the
// release stops before its first change naming it with the statement that takes it away.
TEST_P(CustomerObjects, WhatUsesAColumnThatAReleaseRetypesSurvivesOrStopsItBeforeItsFirstChange) {
  atACustomersLayoutBeforeItsRetype();
  // Each object, with a query that counts it and the statement that takes it away.
  struct Made {
    std::string name, counted, drop;
  };
  std::vector<Made> made;
  if (onFirebird()) {
    execute("create index CLI_IXATIVO on NFSELAYOUT computed by (upper(ATIVO))");
    execute("alter table NFSELAYOUT add constraint CLI_CKATIVO check (ATIVO in ('S', 'N'))");
    execute("alter table NFSELAYOUT add CLI_ATIVOX computed by (ATIVO || 'x')");
    execute(
        "create procedure CLI_PATIVOS returns (N integer) as begin select count(*) from NFSELAYOUT where ATIVO = 'S' "
        "into :N; suspend; end");
    made = {{"CLI_IXATIVO", "select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'CLI_IXATIVO'",
             "drop index CLI_IXATIVO"},
            {"CLI_CKATIVO", "select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME = 'CLI_CKATIVO'",
             "alter table NFSELAYOUT drop constraint CLI_CKATIVO"},
            {"CLI_ATIVOX", "select count(*) from NFSELAYOUT where CLI_ATIVOX = 'Sx'",
             "alter table NFSELAYOUT drop CLI_ATIVOX"},
            {"CLI_PATIVOS", "select N from CLI_PATIVOS", "drop procedure CLI_PATIVOS"}};
  } else {
    execute("alter table NFSELAYOUT enable row level security");
    execute("create policy CLI_POLATIVO on NFSELAYOUT using (ATIVO = 'S')");
    execute("create table CLI_LOGNFSE (ATIVO varchar(5))");
    execute("create rule CLI_REGRANFSE as on insert to NFSELAYOUT do also insert into CLI_LOGNFSE values (new.ATIVO)");
    execute("create function CLI_TNFSE() returns trigger language plpgsql as $$ begin return new; end $$");
    execute(
        "create trigger CLI_TQUANDO before update on NFSELAYOUT for each row when (new.ATIVO = 'S') execute "
        "function CLI_TNFSE()");
    execute("create trigger CLI_TDE after update of EDITADO on NFSELAYOUT for each row execute function CLI_TNFSE()");
    made = {
        {"CLI_POLATIVO", "select count(*) from pg_policy where polname = 'cli_polativo'",
         "drop policy CLI_POLATIVO on NFSELAYOUT"},
        {"CLI_REGRANFSE", "select count(*) from pg_rules where rulename = 'cli_regranfse'",
         "drop rule CLI_REGRANFSE on NFSELAYOUT"},
        {"CLI_TQUANDO", "select count(*) from pg_trigger where tgname = 'cli_tquando'",
         "drop trigger CLI_TQUANDO on NFSELAYOUT"},
        {"CLI_TDE", "select count(*) from pg_trigger where tgname = 'cli_tde'", "drop trigger CLI_TDE on NFSELAYOUT"}};
  }

  std::set<std::string> stoppedAt;
  for (std::size_t run = 0; run <= made.size(); ++run) {
    const auto before = contents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
    if (exitCode == 0) break;
    std::vector<const Made*> named;
    for (const Made& object : made) {
      if (!stoppedAt.contains(object.name) && UpperCase(output).find(object.name) != std::string::npos)
        named.push_back(&object);
    }
    if (named.empty()) {
      ADD_FAILURE() << "a stop that names no object of the customer's:\n" << ending(output);
      break;
    }
    for (const Made* object : named) stoppedAt.insert(object->name);
    EXPECT_EQ(difference(before, contents()), "") << named[0]->name << " stopped the release after its first change";
    const std::vector<std::string> commands = commandsOf(output);
    if (commands.empty()) ADD_FAILURE() << "a stop that says not how to take " << named[0]->name << " away";
    for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
    if (commands.empty()) {
      for (const Made* object : named) execute(object->drop);
    }
  }
  EXPECT_EQ(release(), "21.9.1");
  for (const Made& object : made) {
    if (stoppedAt.contains(object.name)) continue;
    EXPECT_EQ(query(object.counted), "1") << object.name << " went";
  }
}

// 21.12.0 renames TABSSIMPLES.DESCRICAO to DESCRICAOTAB. Rights given on the column alone must follow it, and an index
// over an expression of it and a column computed from it must survive the rename or stop the release before its first
// change, naming each with the statement that takes it away.
TEST_P(CustomerObjects, RightsAndExpressionsOverAColumnThatAReleaseRenamesFollowItOrStopIt) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.11.1 --without-tables");
  if (!onFirebird()) role("CLI_LEITOR");
  execute(std::string("grant update (DESCRICAO) on TABSSIMPLES to ") + (onFirebird() ? "user " : "") + "CLI_LEITOR");
  const std::map<std::string, std::string> drops{
      {"CLI_IXDESCR", "drop index CLI_IXDESCR"},
      {"CLI_DESCR", "alter table TABSSIMPLES drop CLI_DESCR"},
  };
  if (onFirebird()) {
    execute("create index CLI_IXDESCR on TABSSIMPLES computed by (upper(DESCRICAO))");
    execute("alter table TABSSIMPLES add CLI_DESCR computed by (upper(DESCRICAO))");
  } else {
    execute("create index CLI_IXDESCR on TABSSIMPLES (upper(DESCRICAO))");
    execute("alter table TABSSIMPLES add CLI_DESCR text generated always as (upper(DESCRICAO)) stored");
  }

  std::set<std::string> stoppedAt;
  for (std::size_t run = 0; run <= drops.size(); ++run) {
    const auto before = contents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.12.0 --without-tables"));
    if (exitCode == 0) break;
    const auto named = std::ranges::find_if(drops, [&](const auto& drop) {
      return !stoppedAt.contains(drop.first) && UpperCase(output).find(drop.first) != std::string::npos;
    });
    if (named == drops.end()) {
      ADD_FAILURE() << "a stop that names no object of the customer's:\n" << ending(output);
      break;
    }
    stoppedAt.insert(named->first);
    EXPECT_EQ(difference(before, contents()), "") << named->first << " stopped the release after its first change";
    EXPECT_FALSE(commandsOf(output).empty()) << ending(output);
    execute(named->second);
  }
  EXPECT_EQ(release(), "21.12.0");
  EXPECT_EQ(query(onFirebird() ? "select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'CLI_LEITOR' and "
                                 "RDB$RELATION_NAME = 'TABSSIMPLES' and RDB$FIELD_NAME = 'DESCRICAOTAB'"
                               : "select count(*) from information_schema.column_privileges where grantee = "
                                 "'cli_leitor' and table_name = 'tabssimples' and column_name = 'descricaotab'"),
            "1");
}

// 22.12.0 makes FUNCPROCESSOTRABTRIB anew. The customer gave its OBS a default, made it take no null, and gave rights
// on OBS alone to another user: none is the application's, and each must come to the new table or stop the release
// before its first change.
TEST_P(CustomerObjects, ADefaultAndRightsOnAColumnOfATableThatAReleaseMakesAnewSurviveOrStopIt) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  if (!onFirebird()) role("CLI_LEITOR");
  for (const char* given : {"alter table FUNCPROCESSOTRABTRIB alter column OBS set default 'sem observação'",
                            "alter table FUNCPROCESSOTRABTRIB alter column OBS set not null",
                            onFirebird() ? "grant update (OBS) on FUNCPROCESSOTRABTRIB to user CLI_LEITOR"
                                         : "grant update (OBS) on FUNCPROCESSOTRABTRIB to CLI_LEITOR"}) {
    SCOPED_TRACE(given);
    execute(given);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
    ASSERT_NE(exitCode, 0) << "went without a word:\n" << ending(output);
    EXPECT_EQ(release(), "22.11.1");
    const std::vector<std::string> commands = commandsOf(output);
    ASSERT_FALSE(commands.empty()) << ending(output);
    for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
  }
  succeeds("upgrade", "--to 22.12.0 --without-tables");
}

// On PostgreSQL a view over LCTOFISSAI.COMPLHIST, which 22.2.0 widens, is dropped for the change and made again. What
// the customer gave the view is kept with it: its comments, its options (a security barrier, a check of what is written
// through it), its owner, a default of its column, a trigger instead of an insert and a rule.
TEST_P(CustomerObjects, AViewMadeAgainForARetypeKeepsWhatTheCustomerGaveIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird keeps the view over the change";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  role("CLI_DONO");
  execute(
      "create view CLI_VHIST with (security_barrier) as select CHAVELCTOFISSAI, COMPLHIST from LCTOFISSAI where "
      "CHAVELCTOFISSAI > 0 with check option");
  execute("comment on view CLI_VHIST is 'Históricos do escritório'");
  execute("comment on column CLI_VHIST.COMPLHIST is 'Texto'");
  execute("alter view CLI_VHIST alter column COMPLHIST set default 'sem histórico'");
  execute("create function CLI_TVHIST() returns trigger language plpgsql as $$ begin return null; end $$");
  execute("create trigger CLI_TVHIST instead of insert on CLI_VHIST for each row execute function CLI_TVHIST()");
  execute("create rule CLI_RVHIST as on delete to CLI_VHIST do instead nothing");
  execute("alter view CLI_VHIST owner to cli_dono");
  const std::vector<std::pair<std::string, std::string>> kept{
      {"comment", "select obj_description('cli_vhist'::regclass, 'pg_class')"},
      {"column comment", "select col_description('cli_vhist'::regclass, 2)"},
      {"options", "select array_to_string(reloptions, ',') from pg_class where relname = 'cli_vhist'"},
      {"owner", "select pg_get_userbyid(relowner) from pg_class where relname = 'cli_vhist'"},
      {"default", "select count(*) from pg_attrdef where adrelid = 'cli_vhist'::regclass"},
      {"trigger", "select count(*) from pg_trigger where tgname = 'cli_tvhist'"},
      {"rule", "select count(*) from pg_rules where rulename = 'cli_rvhist'"},
  };
  std::vector<std::string> before;
  for (const auto& [what, read] : kept) before.push_back(query(read));

  succeeds("upgrade", "--to 22.2.0 --without-tables");
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(query(kept[i].second), before[i]) << kept[i].first;
}

// 21.9.0 drops JOBCONFIGSERVICO.EHXMLANTIGO. What uses the column only in an expression goes with it as surely as an
// index over it: on PostgreSQL an index over an expression of it and a partial index whose condition reads it, on
// Firebird an index computed from it and a computed column. The release stops before its first change naming each.
TEST_P(CustomerObjects, WhatUsesADroppedColumnInAnExpressionStopsTheReleaseByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  std::vector<std::string> made;
  if (onFirebird()) {
    execute("create index CLI_IXXML on JOBCONFIGSERVICO computed by (upper(EHXMLANTIGO))");
    execute("alter table JOBCONFIGSERVICO add CLI_XML computed by (EHXMLANTIGO || 'x')");
    made = {"CLI_IXXML", "CLI_XML"};
  } else {
    execute("create index CLI_IXXML on JOBCONFIGSERVICO (upper(EHXMLANTIGO))");
    execute("create index CLI_IXANTIGOS on JOBCONFIGSERVICO (CODIGOJOBCONFIGSERVICO) where EHXMLANTIGO = 'S'");
    made = {"CLI_IXXML", "CLI_IXANTIGOS"};
  }
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
  ASSERT_NE(exitCode, 0) << "went without a word:\n" << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the release stopped after its first change";
  for (const std::string& name : made) EXPECT_THAT(UpperCase(output), HasSubstr(name)) << ending(output);
  const std::vector<std::string> commands = commandsOf(output);
  ASSERT_FALSE(commands.empty()) << ending(output);
  for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
  succeeds("upgrade", "--to 21.9.0 --without-tables");
}

// 21.7.0 drops the application's view FUNCIONARIO and makes it again with more columns. A view of the customer's over
// it, and a procedure that reads it, survive, or the release stops before its first change naming each.
TEST_P(CustomerObjects, WhatReadsAViewThatAReleaseMakesAgainSurvivesOrStopsItByName) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  execute("create view CLI_VFUNC as select CODIGOEMPRESA, CODIGOFUNCCONTR from FUNCIONARIO");
  if (onFirebird()) {
    execute(
        "create procedure CLI_PFUNC returns (N integer) as begin select count(*) from FUNCIONARIO into :N; suspend; end");
  } else {
    execute("create function CLI_PFUNC() returns bigint language sql as $$ select count(*) from FUNCIONARIO $$");
  }
  const std::string employees = query("select count(*) from CLI_VFUNC");
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.0 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(query("select count(*) from CLI_VFUNC"), employees);
    EXPECT_EQ(query(onFirebird() ? "select N from CLI_PFUNC" : "select CLI_PFUNC()"), employees);
    return;
  }
  EXPECT_EQ(difference(before, contents()), "") << "the release stopped after its first change";
  for (const char* name : {"CLI_VFUNC", "CLI_PFUNC"}) EXPECT_THAT(UpperCase(output), HasSubstr(name)) << ending(output);
  const std::vector<std::string> commands = commandsOf(output);
  ASSERT_FALSE(commands.empty()) << ending(output);
  for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
  succeeds("upgrade", "--to 21.7.0 --without-tables");
}

// 22.5.0 drops FUNCIONARIO and its other views on PostgreSQL alone, to change the decimal columns under them, and makes
// them again. A view of the customer's over one stops the release before its first change, naming it, with a command
// that lets it through; on Firebird the release leaves the view alone.
TEST_P(CustomerObjects, AViewOverOneThatAReleaseMakesAgainOnOneServerOnlyStopsItBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.4.2 --without-tables");
  execute("create view CLI_VFUNC as select CODIGOEMPRESA, CODIGOFUNCCONTR from FUNCIONARIO");
  const std::string employees = query("select count(*) from CLI_VFUNC");
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.5.0 --without-tables"));
  if (onFirebird()) {
    EXPECT_EQ(exitCode, 0) << ending(output);
    EXPECT_EQ(query("select count(*) from CLI_VFUNC"), employees);
    return;
  }
  ASSERT_NE(exitCode, 0) << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the release stopped after its first change";
  EXPECT_THAT(output, HasSubstr("this release drops the view FUNCIONARIO and makes it again, and what the customer "
                                "made over it would stop the release midway: the view CLI_VFUNC, which reads it"));
  const std::vector<std::string> commands = commandsOf(output);
  ASSERT_FALSE(commands.empty()) << ending(output);
  for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
  succeeds("upgrade", "--to 22.5.0 --without-tables");
}

}  // namespace
}  // namespace tests
