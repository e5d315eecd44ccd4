// A customer's database met as the customer changed it: widths made wider than the application's, and objects named
// as the customer's tools write them. Each keeps what the customer made, or the release stops before its first change
// naming it as the server writes it.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class FreshCustomerObjects : public CustomerObjectsFixture {
 protected:
  /// Runs the commands that a stop gives, as the customer would paste them.
  void runCommandsOf(const std::string& output) const {
    const std::vector<std::string> commands = commandsOf(output);
    EXPECT_FALSE(commands.empty()) << "a stop that says not what to do:\n" << ending(output);
    for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
  }

  std::string widthOf(const std::string& table, const std::string& column) const {
    return query(onFirebird() ? Format("select F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R join RDB$FIELDS F on "
                                       "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = '%s' and "
                                       "R.RDB$FIELD_NAME = '%s'",
                                       table, column)
                              : Format("select character_maximum_length from information_schema.columns where "
                                       "table_name = lower('%s') and column_name = lower('%s')",
                                       table, column));
  }
};
ON_BOTH_SERVERS(FreshCustomerObjects);

// A release that widens a column which a later release than the first made keeps the customer's wider text (21.9.1
// NFSELAYOUT.ATIVO, of 21.6.2's table; 21.10.0 CALCAUTOARQEDOC.NOMERELATORIO, which 21.8.3 added; 23.1.0
// PROCTRABOBSERVACOES.OBSERVACAO, of 22.12.0's table), also where a value is longer than the release's width. The
// customer's width is wider than each release's.
TEST_P(FreshCustomerObjects, AWideningOfAColumnThatALaterReleaseMadeKeepsTheCustomersWidth) {
  struct Case {
    const char* before;
    const char* release;
    const char* table;
    const char* column;
    const char* row;  ///< Where a row of the sample is given a value longer than the release's width.
  };
  const std::vector<Case> cases{
      {"21.9.0", "21.9.1", "NFSELAYOUT", "ATIVO", nullptr},
      {"21.9.1", "21.10.0", "CALCAUTOARQEDOC", "NOMERELATORIO", "ETAPA = (select min(ETAPA) from CALCAUTOARQEDOC)"},
      {"22.12.1", "23.1.0", "PROCTRABOBSERVACOES", "OBSERVACAO", nullptr},
  };
  succeeds("init", "--sample");
  overServer();
  const std::string value(120, 'r');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    succeeds("upgrade", Format("--to %s --without-tables", c.before));
    execute(Format("alter table %s alter %s type varchar(300)", c.table, c.column));
    if (c.row) execute(Format("update %s set %s = '%s' where %s", c.table, c.column, value, c.row));
    const std::string rows = query(Format("select count(*) from %s", c.table));

    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
    EXPECT_EQ(exitCode, 0) << ending(output);
    if (exitCode != 0) return;
    EXPECT_EQ(widthOf(c.table, c.column), "300");
    EXPECT_EQ(query(Format("select count(*) from %s", c.table)), rows);
    if (c.row) {
      EXPECT_EQ(query(Format("select count(*) from %s where %s = '%s'", c.table, c.column, value)), "1");
    }
  }
}

// On PostgreSQL a stop names what quotes named as the catalogue holds it, not folded to capitals ("RELATóRIOS.VISãO
// PROC"), a name that no tool of the customer's shows.
TEST_P(FreshCustomerObjects, AStopNamesWhatQuotesNamedAsTheServerWritesIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's catalogue keeps the names as they are written";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("alter table FUNCPROCESSOTRABTRIB add \"Responsável Cliente\" varchar(40)");
  execute("create schema \"Relatórios\"");
  execute("create view \"Relatórios\".\"Visão Proc\" as select NRPROCTRAB, OBS from FUNCPROCESSOTRABTRIB");

  const std::string output = fails("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_THAT(output, testing::HasSubstr("the view Relatórios.Visão Proc, which reads it"));
  EXPECT_THAT(output, testing::HasSubstr("the column FUNCPROCESSOTRABTRIB.Responsável Cliente (0 rows with a value)"));
}

// A table of the customer's whose name has a space, as quotes make it, is taken in with its columns.
TEST_P(FreshCustomerObjects, ADatabaseWithATableNamedWithASpaceIsTakenIn) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("drop table DBMIG_VERSAO");
  execute("create table \"Notas do Cliente\" (\"Código\" integer not null primary key, \"Situação\" varchar(10))");
  execute("insert into \"Notas do Cliente\" values (1, 'aberta')");

  EXPECT_THAT(succeeds("init", "--existing 22.1.1"),
              testing::HasSubstr("Recorded the database as being at release 22.1.1."));
  succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(query("select \"Situação\" from \"Notas do Cliente\" where \"Código\" = 1"), "aberta");
}

// On PostgreSQL the statistics that a customer made over columns of FUNCPROCESSOTRABTRIB, which 22.12.0 makes anew,
// do not go with the table without a word.
TEST_P(FreshCustomerObjects, StatisticsOverATableThatAReleaseMakesAnewStopItByName) {
  if (onFirebird()) GTEST_SKIP() << "PostgreSQL's own";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("create statistics \"Estatística Cli\" on CODIGOEMPRESA, SEQ from FUNCPROCESSOTRABTRIB");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(query("select count(*) from pg_statistic_ext where stxname = 'Estatística Cli'"), "1")
        << "the statistics went without a word";
  } else {
    EXPECT_NE(output.find("Estatística Cli"), std::string::npos) << ending(output);
  }
}

// 21.9.0 drops JOBCONFIGSERVICO.EHXMLANTIGO. What the customer hung on it, of several kinds at once and named with
// quotes as their tools write them, some in a schema of their own: the first stop names each as the catalogue holds
// it, before any change; its commands, run as given, let the next run through with the customer's rows.
TEST_P(FreshCustomerObjects, TheFirstStopNamesAllThatHangsOnADroppedColumnAndItsCommandsLetTheReleaseThrough) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute("alter table JOBCONFIGSERVICO alter EHXMLANTIGO set default '0'");
  std::vector<std::string> names;
  if (onFirebird()) {
    execute("alter table JOBCONFIGSERVICO add \"Xml gerado\" computed by (EHXMLANTIGO || 'x')");
    execute("create index \"Índice xml\" on JOBCONFIGSERVICO (EHXMLANTIGO)");
    execute(
        "create trigger \"Gatilho xml\" for JOBCONFIGSERVICO before update as begin if (new.EHXMLANTIGO is null) "
        "then new.EHXMLANTIGO = '0'; end");
    names = {"EHXMLANTIGO", "Xml gerado", "Índice xml", "Gatilho xml"};
  } else {
    execute("create schema \"Relatórios\"");
    execute("create table \"Relatórios\".\"Log Job\" (\"Xml\" char(1))");
    execute("alter table JOBCONFIGSERVICO enable row level security");
    execute("create policy \"Política xml\" on JOBCONFIGSERVICO using (EHXMLANTIGO = '1')");
    execute(
        "create rule \"Regra xml\" as on update to JOBCONFIGSERVICO do also insert into \"Relatórios\".\"Log Job\" "
        "values (new.EHXMLANTIGO)");
    execute(
        "create function \"Relatórios\".\"Função Job\"() returns trigger language plpgsql as $$ begin return new; "
        "end $$");
    execute(
        "create trigger \"Gatilho Quando\" before update on JOBCONFIGSERVICO for each row when (new.EHXMLANTIGO = "
        "'1') execute function \"Relatórios\".\"Função Job\"()");
    execute(
        "create trigger \"Gatilho De\" after update of EHXMLANTIGO on JOBCONFIGSERVICO for each row execute function "
        "\"Relatórios\".\"Função Job\"()");
    execute("alter table JOBCONFIGSERVICO add \"Xml Gerado\" text generated always as (EHXMLANTIGO || 'x') stored");
    names = {"Política xml", "Regra xml", "Gatilho Quando", "Gatilho De", "Xml Gerado"};
  }
  const std::string rows = query("select count(*) from JOBCONFIGSERVICO");
  // The catalogue's dump reads the columns by their names in capitals, which a column named with quotes is not.
  const auto before = onFirebird() ? contents() : std::vector<std::string>{};

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "21.8.3");
  if (onFirebird()) {
    EXPECT_EQ(difference(before, contents()), "");
  }
  for (const std::string& name : names) EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(name))) << ending(output);
  EXPECT_THAT(output, HasSubstr("default")) << ending(output);
  runCommandsOf(output);

  const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
  EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
  EXPECT_EQ(release(), "21.9.0");
  EXPECT_EQ(query("select count(*) from JOBCONFIGSERVICO"), rows);
  if (!onFirebird()) {
    EXPECT_EQ(query("select count(*) from \"Relatórios\".\"Log Job\""), "0");
  }
}

// 22.2.0 widens LCTOFISENT.COMPLHIST and LCTOFISSAI.COMPLHIST to varchar(2000). Indices of the customer's over both,
// one over two columns, one named with quotes in small letters and a unique key named with quotes, whose keys Firebird
// cannot make at that width: one stop before any change names every one, its commands reach them, and nothing is left
// for a later run to finish; once they are gone the release goes through. Where the server can make them again, they
// stay.
TEST_P(FreshCustomerObjects, EveryIndexThatAWideningCannotMakeAgainIsNamedInOneStop) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("create index \"Índice compl\" on LCTOFISENT (COMPLHIST)");
  execute("create index CLI_IXENT2 on LCTOFISENT (CODIGOEMPRESA, COMPLHIST)");
  execute(onFirebird() ? "create descending index CLI_IXSAI on LCTOFISSAI (COMPLHIST)"
                       : "create index CLI_IXSAI on LCTOFISSAI (COMPLHIST desc)");
  execute("alter table LCTOFISSAI add constraint \"Única compl\" unique (CODIGOEMPRESA, CHAVELCTOFISSAI, COMPLHIST)");
  const std::vector<std::string> names{"Índice compl", onFirebird() ? "CLI_IXENT2" : "cli_ixent2",
                                       onFirebird() ? "CLI_IXSAI" : "cli_ixsai", "Única compl"};
  const auto indices = [&] {
    return query(onFirebird() ? "select count(*) from RDB$INDICES where RDB$INDEX_NAME in ('Índice compl', "
                                "'CLI_IXENT2', 'CLI_IXSAI', 'Única compl')"
                              : "select count(*) from pg_indexes where indexname in ('Índice compl', 'cli_ixent2', "
                                "'cli_ixsai', 'Única compl')");
  };
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.2.0 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(indices(), "4") << "an index went without a word";
  } else {
    EXPECT_EQ(release(), "22.1.1");
    EXPECT_EQ(difference(before, contents()), "");
    for (const std::string& name : names) EXPECT_THAT(output, HasSubstr(name)) << ending(output);
    runCommandsOf(output);
    const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 22.2.0 --without-tables"));
    EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
  }
  EXPECT_EQ(release(), "22.2.0");
  EXPECT_EQ(widthOf("LCTOFISENT", "COMPLHIST"), "2000");
  EXPECT_EQ(widthOf("LCTOFISSAI", "COMPLHIST"), "2000");
}

// On PostgreSQL, what hangs on JOBCONFIGSERVICO.EHXMLANTIGO, which 21.9.0 drops, named with quotes in mixed case: the
// stop names each as the catalogue holds it, and not in capitals that no tool of the customer's shows.
TEST_P(FreshCustomerObjects, AStopAtADroppedColumnNamesWhatQuotesNamedAsTheCatalogueHoldsIt) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's catalogue keeps the names as they are written";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute("alter table JOBCONFIGSERVICO enable row level security");
  execute("create policy \"Política xml\" on JOBCONFIGSERVICO using (EHXMLANTIGO = '1')");
  execute("create table \"Log Job\" (\"Xml\" char(1))");
  execute(
      "create rule \"Regra xml\" as on update to JOBCONFIGSERVICO do also insert into \"Log Job\" values (new.EHXMLANTIGO)");
  execute("create function CLI_TJOB() returns trigger language plpgsql as $$ begin return new; end $$");
  execute(
      "create trigger \"Gatilho De\" after update of EHXMLANTIGO on JOBCONFIGSERVICO for each row execute function CLI_TJOB()");
  execute("alter table JOBCONFIGSERVICO add \"Xml Gerado\" text generated always as (EHXMLANTIGO || 'x') stored");

  const std::string output = fails("upgrade", "--to 21.9.0 --without-tables");
  for (const char* name :
       {"the policy Política xml", "the rule Regra xml", "the trigger Gatilho De", "the generated column Xml Gerado"})
    EXPECT_THAT(output, HasSubstr(name)) << ending(output);
}

// On PostgreSQL, statistics of the customer's over JOBCONFIGSERVICO.EHXMLANTIGO and another column: dropping the column
// takes them with it. The release stops before its first change naming them, or they stay; the stop's command lets
// the next run through.
TEST_P(FreshCustomerObjects, StatisticsOverADroppedColumnDoNotGoWithoutAWord) {
  if (onFirebird()) GTEST_SKIP() << "PostgreSQL's own";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute("create schema \"Relatórios\"");
  execute("create statistics \"Relatórios\".\"Estatística Xml\" on EHXMLANTIGO, ATIVO from JOBCONFIGSERVICO");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
  if (exitCode == 0) {
    EXPECT_EQ(query("select count(*) from pg_statistic_ext where stxname = 'Estatística Xml'"), "1")
        << "the statistics went without a word";
  } else {
    EXPECT_EQ(release(), "21.8.3");
    EXPECT_THAT(output, HasSubstr("the statistics Relatórios.Estatística Xml")) << ending(output);
    runCommandsOf(output);
    succeeds("upgrade", "--to 21.9.0 --without-tables");
  }
}

// 21.10.0 retires ESTABHISTORICOSOC. What the customer made on it and over it, named with quotes as their tools write
// them (on PostgreSQL the view in a schema of their own): a column, a trigger, a view and a key of another table that
// refers to it. One stop names each as the catalogue holds it, before any change, and its commands let the next run
// through with the customer's table and its rows.
TEST_P(FreshCustomerObjects, ARetiredTableStopsTheReleaseNamingWhatQuotesNamedAndItsCommandsLetItThrough) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  const std::string view = onFirebird() ? "\"Visão hist\"" : "\"Relatórios\".\"Visão hist\"";
  if (!onFirebird()) execute("create schema \"Relatórios\"");
  execute("alter table ESTABHISTORICOSOC add \"Nota Cliente\" varchar(40)");
  execute("update ESTABHISTORICOSOC set \"Nota Cliente\" = 'revisar'");
  execute(Format("create view %s as select CODIGOEMPRESA, \"Nota Cliente\" from ESTABHISTORICOSOC", view));
  execute(
      "create table \"Ref Hist\" (\"Nº\" integer not null primary key, CODIGOEMPRESA smallint, CODIGOSOCIO smallint, "
      "DATAHISTORICO date, constraint \"Chave hist\" foreign key (CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO) "
      "references ESTABHISTORICOSOC)");
  execute("insert into \"Ref Hist\" (\"Nº\") values (1)");
  if (onFirebird()) {
    execute(
        "create trigger \"Gatilho hist\" for ESTABHISTORICOSOC before insert as begin new.\"Nota Cliente\" = "
        "'nova'; end");
  } else {
    execute(
        "create function CLI_THIST() returns trigger language plpgsql as $$ begin new.\"Nota Cliente\" := 'nova'; "
        "return new; end $$");
    execute(
        "create trigger \"Gatilho hist\" before insert on ESTABHISTORICOSOC for each row execute function "
        "CLI_THIST()");
  }

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "21.9.1");
  for (const char* name : {"Nota Cliente", "Visão hist", "Chave hist", "Gatilho hist"})
    EXPECT_THAT(output, HasSubstr(name)) << ending(output);
  runCommandsOf(output);

  const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
  EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
  EXPECT_EQ(release(), "21.10.0");
  EXPECT_EQ(query("select count(*) from \"Ref Hist\""), "1");
}

// 22.5.0 drops FUNCIONARIO and DEBITOFEDERALDARF on PostgreSQL alone and makes them again. Views of
// the customer's over them in a schema of their own, named with quotes, and one over another of theirs: the first stop
// names each as the catalogue holds it, its commands run in their order let the release through; on Firebird the
// release leaves them alone.
TEST_P(FreshCustomerObjects, ViewsInASchemaOfTheirOwnOverViewsThatAReleaseMakesAgainOnOneServerStopItOnce) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.4.2 --without-tables");
  const std::string schema = onFirebird() ? "" : "\"Relatórios\".";
  if (!onFirebird()) execute("create schema \"Relatórios\"");
  execute(Format("create view %s\"Visão func\" as select CODIGOEMPRESA, CODIGOFUNCCONTR from FUNCIONARIO", schema));
  execute(Format("create view %s\"Visão de visão\" as select CODIGOEMPRESA from %s\"Visão func\"", schema, schema));
  execute(Format("create view %s\"Débitos darf\" as select * from DEBITOFEDERALDARF", schema));
  const std::string employees = query(Format("select count(*) from %s\"Visão de visão\"", schema));

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.5.0 --without-tables"));
  if (onFirebird()) {
    EXPECT_EQ(exitCode, 0) << ending(output);
    EXPECT_EQ(query(Format("select count(*) from %s\"Visão de visão\"", schema)), employees);
    return;
  }
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "22.4.2");
  for (const char* name : {"Visão func", "Visão de visão", "Débitos darf"})
    EXPECT_THAT(output, HasSubstr(name)) << ending(output);
  runCommandsOf(output);
  const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 22.5.0 --without-tables"));
  EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
  EXPECT_EQ(release(), "22.5.0");
}

// 22.12.0 makes FUNCPROCESSOTRABTRIB anew. A column of the customer's with a default, a trigger, an index and a check,
// each named with quotes in small letters: the first stop names each as the catalogue holds it, and its commands let
// the release through with the table's rows.
TEST_P(FreshCustomerObjects, WhatQuotesNamedOnATableThatAReleaseMakesAnewIsNamedAsTheCatalogueHoldsIt) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("alter table FUNCPROCESSOTRABTRIB add \"Resp cliente\" varchar(40) default 'escritório'");
  execute("create index \"Índice resp\" on FUNCPROCESSOTRABTRIB (\"Resp cliente\")");
  execute("alter table FUNCPROCESSOTRABTRIB add constraint \"Verif resp\" check (\"Resp cliente\" <> '')");
  if (onFirebird()) {
    execute(
        "create trigger \"Gatilho resp\" for FUNCPROCESSOTRABTRIB before insert as begin new.\"Resp cliente\" = "
        "coalesce(new.\"Resp cliente\", 'x'); end");
  } else {
    execute("create function CLI_TRESP() returns trigger language plpgsql as $$ begin return new; end $$");
    execute(
        "create trigger \"Gatilho resp\" before insert on FUNCPROCESSOTRABTRIB for each row execute function "
        "CLI_TRESP()");
  }
  const std::string rows = query("select count(*) from FUNCPROCESSOTRABTRIB");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "22.11.1");
  for (const char* name : {"Resp cliente", "Índice resp", "Verif resp", "Gatilho resp"})
    EXPECT_THAT(output, HasSubstr(name)) << ending(output);
  runCommandsOf(output);
  const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
  EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
  EXPECT_EQ(release(), "22.12.0");
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIB"), rows);
}

// Statistics of the customer's over FUNCPROCESSOTRABTRIB, which 22.12.0 makes anew: one in a schema of their own named
// with quotes, one over an expression. The first stop names both; its commands reach them and let the release through.
TEST_P(FreshCustomerObjects, StatisticsInASchemaOfTheirOwnOverATableThatAReleaseMakesAnewStopItWithCommandsThatWork) {
  if (onFirebird()) GTEST_SKIP() << "PostgreSQL's own";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("create schema \"Relatórios\"");
  execute("create statistics \"Relatórios\".\"Estatística Proc\" on CODIGOEMPRESA, SEQ from FUNCPROCESSOTRABTRIB");
  execute("create statistics CLI_ESTOBS on (upper(OBS)) from FUNCPROCESSOTRABTRIB");
  const std::string rows = query("select count(*) from FUNCPROCESSOTRABTRIB");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.12.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "22.11.1");
  EXPECT_THAT(output, HasSubstr("Estatística Proc")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_ESTOBS")) << ending(output);
  runCommandsOf(output);
  succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIB"), rows);
}

// Tables of the customer's whose names have a space and an apostrophe, as quotes make them (on PostgreSQL one in a
// schema of their own as well), are taken in by `init --existing` and keep their rows through the next release.
TEST_P(FreshCustomerObjects, TablesNamedWithASpaceAndAnApostropheAreTakenInAndKeepTheirRows) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("drop table DBMIG_VERSAO");
  std::vector<std::string> tables{"\"Caixa d'Água\""};
  if (!onFirebird()) {
    execute("create schema \"Cliente Fiscal\"");
    tables.emplace_back("\"Cliente Fiscal\".\"Notas do Cliente\"");
  }
  for (const std::string& table : tables) {
    execute(Format("create table %s (\"Nº\" integer not null primary key, \"Situação d'Ela\" varchar(10))", table));
    execute(Format("insert into %s values (1, 'aberta')", table));
  }

  EXPECT_THAT(succeeds("init", "--existing 22.1.1"),
              testing::HasSubstr("Recorded the database as being at release 22.1.1."));
  succeeds("upgrade", "--to 22.2.0 --without-tables");
  for (const std::string& table : tables) {
    EXPECT_EQ(query(Format("select \"Situação d'Ela\" from %s where \"Nº\" = 1", table)), "aberta") << table;
  }
}

}  // namespace
}  // namespace tests
