#include "data/statement.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "data/escapes.h"
#include "host/firebird_components.h"
#include "servers/driver.h"
#include "servers/oracle/oracle.h"
#include "servers/server.h"
#include "servers/sqlserver/sqlserver.h"
#include "support/database_test.h"

namespace tests {
namespace {

using host::StatementScan;

// What a statement is, read past what only looks like a keyword or a mark: comments, quoted names, and texts that
// hold keywords or semicolons.
TEST(StatementScan, TellsAStatementsKindPastItsCommentsAndTexts) {
  const struct {
    const char* sql;
    const char* firstWord;
    bool several;
    bool drops;
  } cases[] = {
      {"savepoint DBMIG_1", "SAVEPOINT", false, false},
      {"/* ours */ savepoint DBMIG_1", "SAVEPOINT", false, false},
      {"-- the lock, first\nLOCK table PAI in exclusive mode", "LOCK", false, false},
      {"(select 1 from RDB$DATABASE)", "SELECT", false, false},
      {"\"SAVEPOINT\"", "", false, false},
      {"insert into PAI (NOME) values ('a; b')", "INSERT", false, false},
      {"insert into PAI (NOME) values ('it''s; ok')", "INSERT", false, false},
      {"update PAI set NOME = 'x' -- ; not another\n", "UPDATE", false, false},
      {"update \"A;B\" set NOME = 'x'", "UPDATE", false, false},
      {"update PAI set NOME = 'x'; delete from PAI", "UPDATE", true, false},
      {"-- one; two\nupdate PAI set NOME = 'x'; delete from PAI", "UPDATE", true, false},
      {"update PAI set NOME = 'x' /* unclosed; ", "UPDATE", true, false},
      {"do $$ begin perform 1; end $$", "DO", true, false},
      {"select $1 from PAI; select 2", "SELECT", true, false},
      {"alter table PAI drop NOME", "ALTER", false, true},
      {"alter table public.PAI drop column NOME", "ALTER", false, true},
      {"alter table \"Pai Velho\" drop NOME", "ALTER", false, true},
      {"alter table PAI add NOME_DROP integer", "ALTER", false, false},
      {"/* drop */ alter table PAI add DROPADO integer", "ALTER", false, false},
      {"-- alter\ndrop table PAI", "DROP", false, true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.sql);
    const StatementScan scan(each.sql);
    EXPECT_EQ(scan.firstWord(), each.firstWord);
    EXPECT_EQ(scan.mayHoldSeveral(), each.several);
    EXPECT_EQ(scan.drops(), each.drops);
  }
}

// A trigger or a routine whose body it gives between BEGIN and END, or a trigger or function without statements of
// its own outside a body between dollar tags at its end, runs nothing now; a semicolon, a dollar or its words in a text
// or a comment do not make it another.
TEST(StatementScan, TellsTheDefinitionOfABodyThatRunsNothingNow) {
  const struct {
    const char* sql;
    bool body;
    bool codeOnly;
  } cases[] = {
      {"create trigger PAIBU for PAI before update as begin NEW.TOQUES = 1; end", true, false},
      {"CREATE OR ALTER PROCEDURE P AS BEGIN SUSPEND; END;", true, false},
      {"/* made by hand */ recreate trigger T for PAI as begin end\n-- the end\n", true, false},
      {"alter trigger T as begin NEW.NOME = 'END'; end", true, false},
      {"create trigger T for PAI as begin NEW.NOME = 'the END'; end -- END", true, false},
      {"create trigger T for PAI as begin NEW.NOME = 'x'; end; delete from PAI", false, false},
      {"create table PAI_TRIGGER (FIM varchar(3) default 'END')", false, false},
      {"update PAI set NOME = 'create trigger END'", false, false},
      {"-- ours\ncreate trigger T before update on PAI for each row execute function F('a;b')", false, true},
      {"create or replace function F() returns void language plpgsql as $$ begin execute 'x;'; end $$", false, true},
      {"/* ours */ create or replace function F() returns void language plpgsql as $f$ begin end $f$\n-- done\n", false,
       true},
      {"create or replace function F(A text default '$$') returns void language sql as $$ select 1 $$", false, true},
      {"create or replace function F() returns trigger as $$ begin end $$ language plpgsql", false, false},
      {"create or replace function F() returns void as $$ begin end", false, false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.sql);
    EXPECT_EQ(StatementScan(each.sql).definesABody(), each.body);
    EXPECT_EQ(StatementScan(each.sql).definesCodeOnly(), each.codeOnly);
  }
}

TEST(StatementScan, ReadsTheTablesOfASelectAsTheyAreWritten) {
  using Tables = std::optional<std::vector<std::string>>;
  const std::pair<const char*, Tables> cases[] = {
      {"select RDB$RELATION_NAME from RDB$RELATIONS r join RDB$RELATION_FIELDS f on 1 = 1",
       Tables{{"RDB$RELATIONS", "RDB$RELATION_FIELDS"}}},
      {"select 1 from RDB$DATABASE join/**/PAI on 1 = 1", Tables{{"RDB$DATABASE", "PAI"}}},
      {"select 1 from RDB$DATABASE where exists (select 1 from\n\"Pai\")", Tables{{"RDB$DATABASE", "Pai"}}},
      {"select 1 from \"rdb$pai\" join \"RDB$DATABASE\" on 1 = 1", Tables{{"rdb$pai", "RDB$DATABASE"}}},
      {"select 1 from \"Uso \"\"A\"\"\" join PAI on 1 = 1", Tables{{"Uso \"A\"", "PAI"}}},
      {"select 'FROM PAI' from RDB$DATABASE -- join PAI\n", Tables{{"RDB$DATABASE"}}},
      {"select 1 from (select ID from PAI)", std::nullopt},
      {"select 1 from RDB$DATABASE, PAI", std::nullopt},
      {"select 1 from RDB$DATABASE where 'a,b' <> ''", Tables{{"RDB$DATABASE"}}},
      {"update PAI set NOME = (select NOME from RDB$DATABASE)", std::nullopt},
  };
  for (const auto& [sql, tables] : cases) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(StatementScan(sql).tablesRead(), tables);
  }
}

// A change of rows is told by its words, past comments, and by its semicolons outside texts: a notice or a
// description that holds a semicolon or names tables is still a change of rows and nothing else.
TEST(StatementScan, TellsAChangeOfRowsAndItsTablePastCommentsAndTexts) {
  const struct {
    const char* sql;
    const char* table;  ///< Empty where it is not a change of rows alone.
  } cases[] = {
      {"update OPERACAOFIS set DESCROPERACAOFIS = 'Lei 123; e arts. 181-B' where OPERACAOFIS = 1", "OPERACAOFIS"},
      {"insert into DBMIG_AVISO (TEXTO) select 'PAI; FILHO: drop table PAI' from RDB$DATABASE", "DBMIG_AVISO"},
      {"-- the customer's own; kept\ninsert into PAI(ID) values (1)", "PAI"},
      {"/* by hand */ delete from \"Pai\" where NOME = 'a;b'", "PAI"},
      {"insert into public.PAI (ID) values (1) -- ; no more", "PUBLIC.PAI"},
      {"(update only PAI set NOME = null)", "PAI"},
      {"update RDB$RELATIONS set RDB$DESCRIPTION = 'x'", ""},
      {"update pg_attribute set attnotnull = true", ""},
      {"update PAI set NOME = 'x'; drop table FILHO", ""},
      {"-- insert\nalter table PAI add NOME varchar(10)", ""},
      {"'insert' into PAI", ""},
      {"delete from \"Q\"\"T\" where ID = 1", "Q\"T"},
      {"insert into PAI (NOME) values ('it''s; drop table FILHO')", "PAI"},
      // Read otherwise by PostgreSQL, which nests comments and has escapes in its E'' texts.
      {"/* /* */ insert into PAI (ID) values (1) */ drop table FILHO", ""},
      {"update PAI set NOME = E'\\''; drop table FILHO", ""},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.sql);
    const StatementScan scan(each.sql);
    EXPECT_EQ(scan.changesRowsOnly(), *each.table != 0);
    EXPECT_EQ(scan.changedTable(), each.table);
  }
}

// The names that a statement uses are its words outside the texts that hold a value, and a quote in a comment begins
// no text; a column is written after its table and a dot, not in a text.
TEST(StatementScan, ReadsTheNamesUsedOutsideTextsAndComments) {
  std::vector<std::string> used;
  StatementScan("-- it's the child\nupdate FILHO set NOME = 'PAI', DESCRICAO = 'the MAE' where ID = 1")
      .forEachNameUsed([&](const std::string& word) { used.push_back(word); });
  EXPECT_EQ(used, (std::vector<std::string>{"IT", "S", "THE", "CHILD", "UPDATE", "FILHO", "SET", "NOME", "DESCRICAO",
                                            "THE", "MAE", "WHERE", "ID", "1"}));
  std::vector<std::string> columns;
  StatementScan("coalesce(pai.NOME, 'PAI.APELIDO') || PAI.SIGLA || PAI . CODIGO /* PAI.ID */")
      .forEachQualifiedBy("Pai", [&](const std::string& name) { columns.push_back(name); });
  EXPECT_EQ(columns, (std::vector<std::string>{"NOME", "SIGLA"}));
}

// The servers' own readers of statements pass over comments and texts as the scanner does: a limit reaches a select
// behind a comment, a trigger's NEW and OLD are marked outside its texts and remarks only, and a question's values
// are the texts after an equals sign, not what a quote in a comment seems to begin.
TEST(StatementScan, TheServersReadersPassOverCommentsAndTexts) {
  const host::Dialect& sqlServer = host::sqlserver::dialect();
  EXPECT_EQ(sqlServer.limitRows("-- the first\nselect distinct NOME from PAI", "5"),
            "-- the first\nselect distinct top 5 NOME from PAI");
  EXPECT_EQ(sqlServer.limitRows(" /* one */ SELECT ID from PAI", "1"), "/* one */ SELECT top 1 ID from PAI");
  EXPECT_EQ(host::translateEscapes("select ID from PAI -- {LIMIT(1)}\norder by ID {LIMIT(2)}", sqlServer),
            "select top 2 ID from PAI -- {LIMIT(1)}\norder by ID");
  for (const char* unlimited : {"with P as (select ID from PAI) select ID from P", "(select ID from PAI)",
                                "'select' from PAI", "update PAI set ID = 1"})
    EXPECT_THROW(sqlServer.limitRows(unlimited, "1"), Exception) << unlimited;

  const host::Statements trigger = host::oracle::dialect().createTrigger(
      {"PAI",
       "PAIBU",
       TTipoEventoTrigger::Before,
       {TVincularComando::Update},
       "AS\nBEGIN\n  -- don't touch OLD.ID\n  NEW.NOME = 'NEW.x'; NEW.SIGLA = OLD.SIGLA; /* it's NEW.NOME */\nEND"});
  EXPECT_THAT(trigger.front(), testing::EndsWith("BEGIN\n  -- don't touch OLD.ID\n  :NEW.NOME = 'NEW.x'; "
                                                 ":NEW.SIGLA = :OLD.SIGLA; /* it's NEW.NOME */\nEND"));

  const auto parameter = [](std::size_t place) { return "$" + std::to_string(place); };
  const host::Question question = host::questionOf(
      "select ID from PAI -- don't = 'x'\nwhere NOME = 'it''s' and \"A'B\" = 'y' and SIGLA <> 'z'", {}, parameter);
  EXPECT_EQ(question.text, "select ID from PAI -- don't = 'x'\nwhere NOME = $1 and \"A'B\" = $2 and SIGLA <> 'z'");
  EXPECT_EQ(question.values, (std::vector<std::string>{"it's", "y"}));
}

class Statements : public DatabaseTest {};
INSTANTIATE_TEST_SUITE_P(, Statements, testing::Values(TTipoCon::Firebird), serverName);

// A read outside a transaction of the server's own tables shares one that lasts; a read of a customer's table, however
// it is written, gets one of its own, which ends with it and holds the table against no one's drop.
TEST_P(Statements, AReadOfACustomersTableHoweverWrittenStandsInNoOnesWay) {
  const auto other = host::serverOf(GetParam()).connect(database().params());
  struct Case {
    const char* table;
    const char* read;
  };
  for (const auto& [table, read] : {
           Case{"FILHO", "select count(*) as N from RDB$DATABASE join/**/FILHO on 1 = 1"},
           Case{"FILHO", "select count(*) as N from RDB$DATABASE where exists (select 1 from/* its rows */FILHO)"},
           Case{"FILHO", "select count(*) as N from RDB$DATABASE cross join\n-- the child\nFILHO"},
           // Only quotes make this name, which is not the server's.
           Case{"\"rdb$filho\"", "select count(*) as N from \"rdb$filho\""},
       }) {
    SCOPED_TRACE(read);
    other->execute(Format("create table %s (ID integer)", table), false);
    other->execute(Format("insert into %s (ID) values (1)", table), false);
    EXPECT_EQ(rows(read), (Rows{"1"}));
    EXPECT_NO_THROW(other->execute(Format("drop table %s", table), false));
    EXPECT_THROW(rows(Format("select ID from %s", table)), EDatabaseError);
  }
}

// A manager's script may carry lines of remarks, which hold any text: a semicolon or a quote there neither ends a
// statement nor begins a text.
TEST_P(Statements, AScriptRunsEachStatementPastItsRemarks) {
  database().keepEmbedded("the manager's script runs in a database that the engine in this process makes");
  const std::string file = database().file() + ".script.fdb";
  {
    TIBDatabase made;
    made.DatabaseName = file;
    made.Params = {"USER 'SYSDBA' DEFAULT CHARACTER SET UTF8"};
    made.CreateDatabase();
    TIBTransaction transaction(made);
    TIBScript(transaction)
        .ExecuteScript(
            "-- the customer's notes; kept apart\n"
            "create table NOTA (ID integer-- the key; never empty\nnot null, TEXTO varchar(30) default 'a; b -- c');"
            " -- don't run twice\n"
            "/* one; more */ create table OUTRA (ID integer, TEXTO varchar(30) default 'it''s');\n"
            "-- the end;\n");
  }
  TnConnectionParams params = database().params();
  params.database = file;
  {
    TnSQLConnection made(host::serverOf(GetParam()), params);
    made.Open();
    Rows found;
    for (const char* table : {"NOTA", "OUTRA"}) {
      made.ExecuteDirect(Format("insert into %s (ID) values (1)", table));
      found.push_back(made.Query(Format("select TEXTO from %s", table)).First()["TEXTO"].AsString());
    }
    EXPECT_EQ(found, (Rows{"a; b -- c", "it's"}));
    EXPECT_THROW(made.ExecuteDirect("insert into NOTA (TEXTO) values ('x')"), EDatabaseError);
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace tests
