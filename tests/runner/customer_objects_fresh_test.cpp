// A customer's database met as the customer changed it: widths made wider than the application's, and objects named
// as the customer's tools write them. Each keeps what the customer made, or the release stops before its first change
// naming it as the server writes it.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class FreshCustomerObjects : public CustomerObjectsFixture {
 protected:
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
// one over two columns, one named with quotes in small letters and a unique key named with quotes, whose keys could not
// take a history of that width (Firebird limits a key by the declared width, PostgreSQL by a third of a page): one stop
// before any change names every one, its commands reach them, and nothing is left for a later run to finish; once they
// are gone the release goes through.
TEST_P(FreshCustomerObjects, EveryIndexThatAWideningCannotMakeAgainIsNamedInOneStop) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("create index \"Índice compl\" on LCTOFISENT (COMPLHIST)");
  execute("create index CLI_IXENT2 on LCTOFISENT (CODIGOEMPRESA, COMPLHIST)");
  execute(onFirebird() ? "create descending index CLI_IXSAI on LCTOFISSAI (COMPLHIST)"
                       : "create index CLI_IXSAI on LCTOFISSAI (COMPLHIST desc)");
  execute("alter table LCTOFISSAI add constraint \"Única compl\" unique (CODIGOEMPRESA, CHAVELCTOFISSAI, COMPLHIST)");
  const std::vector<std::string> names{"Índice compl", "CLI_IXENT2", "CLI_IXSAI", "Única compl"};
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

  stopsNamingEachThenGoesThrough("21.10.0", {"Nota Cliente", "Visão hist", "Chave hist", "Gatilho hist"});
  EXPECT_EQ(query("select count(*) from \"Ref Hist\""), "1");
}

// 22.5.0 drops FUNCIONARIO and DEBITOFEDERALDARF on PostgreSQL alone and makes them again. Views of the customer's
// over them in a schema of their own, named with quotes, and one over another of theirs: the first stop names each as
// the catalogue holds it, its commands run in their order let the release through; on Firebird the release leaves them
// alone.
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

  stopsNamingEachThenGoesThrough("22.12.0", {"Resp cliente", "Índice resp", "Verif resp", "Gatilho resp"});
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

// 22.2.0 widens LCTOFISENT.COMPLHIST and LCTOFISSAI.COMPLHIST. Indices and a unique key of the customer's whose names
// hold a double quote or only small letters, as their tools write them: the stop's commands, pasted as printed while
// another of the customer's sessions is open, reach each; the release then goes through, and so does the next.
TEST_P(FreshCustomerObjects, DropsOfIndicesNamedWithAQuoteInsideReachThemAsPrinted) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("create index \"Índ \"\"aspas\"\"\" on LCTOFISENT (COMPLHIST)");
  execute("create index \"cli_minusc\" on LCTOFISSAI (COMPLHIST)");
  execute(
      "alter table LCTOFISENT add constraint \"Única \"\"q\"\"\" unique (CODIGOEMPRESA, CHAVELCTOFISENT, COMPLHIST)");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.2.0 --without-tables"));
  if (exitCode != 0) {
    EXPECT_EQ(release(), "22.1.1");
    // Small letters are how PostgreSQL keeps a name written without quotes, which a stop shows in capitals.
    for (const char* name : {"Índ \"aspas\"", onFirebird() ? "cli_minusc" : "CLI_MINUSC", "Única \"q\""})
      EXPECT_THAT(output, HasSubstr(name)) << ending(output);
    {
      const auto other = session();
      runCommandsOf(output);
    }
    const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 22.2.0 --without-tables"));
    EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
  }
  EXPECT_EQ(release(), "22.2.0");
  EXPECT_EQ(widthOf("LCTOFISENT", "COMPLHIST"), "2000");
  succeeds("upgrade", "--to 22.3.0 --without-tables");
}

// On PostgreSQL, 22.2.0 retypes LCTOFISENT.COMPLHIST, which the server refuses while a policy, a rule, a trigger of a
// column list or a generated column reads it. Named with quotes inside: the stop names each as the catalogue holds it,
// its commands run as printed, and the release goes through keeping statistics of the customer's over the column.
TEST_P(FreshCustomerObjects, AStopAtARetypedColumnNamesWhatQuotesNamedAndItsCommandsLetItThrough) {
  if (onFirebird()) GTEST_SKIP() << "PostgreSQL's own";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  execute("create schema \"Rel \"\"x\"\"\"");
  execute("create table \"Rel \"\"x\"\"\".\"Log\" (\"C\" text)");
  execute("alter table LCTOFISENT enable row level security");
  execute("create policy \"Pol \"\"q\"\" compl\" on LCTOFISENT using (COMPLHIST <> 'x')");
  execute(
      "create rule \"Regra \"\"q\"\"\" as on update to LCTOFISENT do also insert into \"Rel \"\"x\"\"\".\"Log\" "
      "values (new.COMPLHIST)");
  execute("create function \"Rel \"\"x\"\"\".\"Fn\"() returns trigger language plpgsql as $$ begin return new; end $$");
  execute(
      "create trigger \"Gat \"\"q\"\"\" after update of COMPLHIST on LCTOFISENT for each row execute function "
      "\"Rel \"\"x\"\"\".\"Fn\"()");
  execute("alter table LCTOFISENT add \"Ger \"\"q\"\"\" text generated always as (COMPLHIST || 'x') stored");
  execute("create statistics \"Rel \"\"x\"\"\".\"Est \"\"q\"\"\" on CODIGOEMPRESA, COMPLHIST from LCTOFISENT");
  const std::string rows = query("select count(*) from LCTOFISENT");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.2.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "22.1.1");
  for (const char* name : {"Pol \"q\" compl", "Regra \"q\"", "Gat \"q\"", "Ger \"q\""})
    EXPECT_THAT(output, HasSubstr(name)) << ending(output);
  runCommandsOf(output);
  const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 22.2.0 --without-tables"));
  EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
  EXPECT_EQ(release(), "22.2.0");
  EXPECT_EQ(widthOf("LCTOFISENT", "COMPLHIST"), "2000");
  EXPECT_EQ(query("select count(*) from LCTOFISENT"), rows);
  EXPECT_EQ(query("select count(*) from pg_statistic_ext where stxname = 'Est \"q\"'"), "1");
}

// On PostgreSQL, statistics of the customer's over JOBCONFIGSERVICO.EHXMLANTIGO, which 21.9.0 drops: one over an
// expression of it alone in a schema whose name holds a quote, one in the public schema over it and another column.
// The stop names both; its commands, run as printed, let the release through.
TEST_P(FreshCustomerObjects, EveryStatisticsOverADroppedColumnIsNamedWithACommandThatReachesIt) {
  if (onFirebird()) GTEST_SKIP() << "PostgreSQL's own";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute("create schema \"Rel \"\"x\"\"\"");
  execute("create statistics \"Rel \"\"x\"\"\".\"Est \"\"q\"\"\" on (upper(EHXMLANTIGO)) from JOBCONFIGSERVICO");
  execute("create statistics cli_estxml on EHXMLANTIGO, ATIVO from JOBCONFIGSERVICO");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "21.8.3");
  EXPECT_THAT(output, HasSubstr("Est \"q\"")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_ESTXML")) << ending(output);
  runCommandsOf(output);
  const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
  EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
  EXPECT_EQ(release(), "21.9.0");
}

// 22.10.0 makes the keys of EFDAJUSTEPISCOFINS and EFDAJUSTEPISCOFINSDET again. A customer who took them away to load
// rows left an adjustment twice and details without their adjustment: the release names those rows before it changes
// anything, and once the customer has mended them, goes through with every row.
TEST_P(FreshCustomerObjects, RowsThatANewKeyWouldRefuseAreNamedBeforeTheReleaseChangesAnything) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.9.1 --without-tables");
  execute("alter table EFDAJUSTEPISCOFINSDET drop constraint FKEFDAJDETEFDAJUSTE");
  const std::string primaryKey =
      query(onFirebird() ? "select trim(RDB$CONSTRAINT_NAME) from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = "
                           "'EFDAJUSTEPISCOFINS' and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
                         : "select conname from pg_constraint where conrelid = 'efdajustepiscofins'::regclass and "
                           "contype = 'p'");
  execute(Format("alter table EFDAJUSTEPISCOFINS drop constraint %s", primaryKey));
  execute("insert into EFDAJUSTEPISCOFINS (CODIGOEMPRESA, CODIGOESTAB, SEQ, VALORAJUSTE) values (1, 1, 1, 7)");
  execute(
      "insert into EFDAJUSTEPISCOFINSDET (CODIGOEMPRESA, CODIGOESTAB, SEQAJUSTE, SEQ, VALORAJUSTE) values (1, 1, 9, 1, "
      "5)");
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.10.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "22.9.1");
  EXPECT_THAT(output, HasSubstr("SEQ = 1) in 2 rows")) << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the release changed the tables before it stopped:\n"
                                                << ending(output);

  execute("update EFDAJUSTEPISCOFINS set SEQ = 2 where VALORAJUSTE = 7");
  const auto [exitNext, outputNext] = runShell(commandLine("upgrade", "--to 22.10.0 --without-tables"));
  if (exitNext != 0) {
    EXPECT_THAT(outputNext, HasSubstr("SEQAJUSTE = 9")) << ending(outputNext);
    execute("insert into EFDAJUSTEPISCOFINS (CODIGOEMPRESA, CODIGOESTAB, SEQ, VALORAJUSTE) values (1, 1, 9, 0)");
    succeeds("upgrade", "--to 22.10.0 --without-tables");
  }
  EXPECT_EQ(release(), "22.10.0");
  EXPECT_EQ(query("select count(*) from EFDAJUSTEPISCOFINSDET"), "3");
}

// 22.4.0 renames JOBCONFIGURACAO.LOGDESATIVACAO to LOGUSUARIO. What the customer hung on it, named with quotes inside:
// on PostgreSQL it is kept over the new name; on Firebird, where a trigger's code would stop the rename, the stop names
// it as the catalogue holds it and its command lets the release through.
TEST_P(FreshCustomerObjects, WhatHangsOnARenamedColumnIsKeptOrNamedAsTheCatalogueHoldsIt) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.3.1 --without-tables");
  std::vector<std::string> names;
  if (onFirebird()) {
    execute(
        "create trigger \"Gat \"\"log\"\"\" for JOBCONFIGURACAO before update as begin if (new.LOGDESATIVACAO is "
        "null) then new.LOGDESATIVACAO = 'x'; end");
    names.emplace_back("Gat \"log\"");
  } else {
    execute("alter table JOBCONFIGURACAO enable row level security");
    execute("create policy \"Pol \"\"log\"\"\" on JOBCONFIGURACAO using (LOGDESATIVACAO is not null or true)");
    execute(
        "alter table JOBCONFIGURACAO add \"Ger \"\"log\"\"\" text generated always as (LOGDESATIVACAO || 'x') stored");
    execute("create function CLI_TLOG() returns trigger language plpgsql as $$ begin return new; end $$");
    execute(
        "create trigger \"Gat \"\"log\"\"\" after update of LOGDESATIVACAO on JOBCONFIGURACAO for each row execute "
        "function CLI_TLOG()");
    names.insert(names.end(), {"Pol \"log\"", "Ger \"log\"", "Gat \"log\""});
  }
  const std::string rows = query("select count(*) from JOBCONFIGURACAO");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.4.0 --without-tables"));
  if (exitCode != 0) {
    EXPECT_EQ(release(), "22.3.1");
    for (const std::string& name : names) EXPECT_THAT(output, HasSubstr(name)) << ending(output);
    runCommandsOf(output);
    const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", "--to 22.4.0 --without-tables"));
    EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
  } else {
    EXPECT_EQ(query("select count(*) from pg_trigger where tgname = 'Gat \"log\"'"), "1");
  }
  EXPECT_EQ(release(), "22.4.0");
  EXPECT_EQ(query("select count(*) from JOBCONFIGURACAO"), rows);
}

// Firebird takes the indices over a column away to rename or retype it, and makes them again. An index of the
// customer's named with quotes, over a column that 22.4.0 renames (JOBCONFIGURACAO.LOGDESATIVACAO) or 21.9.1 retypes to
// a width that it still fits (NFSELAYOUT.ATIVO), and over a column of the customer's named with quotes too: the release
// goes through, and the index is there again by its name.
TEST_P(FreshCustomerObjects, AnIndexNamedWithQuotesOverARenamedOrRetypedColumnIsMadeAgain) {
  struct Case {
    const char* before;
    const char* release;
    const char* table;
    const char* column;
  };
  const std::vector<Case> cases{
      {"21.9.0", "21.9.1", "NFSELAYOUT", "ATIVO"},
      {"22.3.1", "22.4.0", "JOBCONFIGURACAO", "LOGDESATIVACAO"},
  };
  succeeds("init", "--sample");
  overServer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    succeeds("upgrade", Format("--to %s --without-tables", c.before));
    execute(Format("alter table %s add \"Cód \"\"c\"\"\" integer", c.table));
    execute(Format("create index \"Índ \"\"%s\"\"\" on %s (%s, \"Cód \"\"c\"\"\")", c.table, c.table, c.column));
    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
    EXPECT_EQ(exitCode, 0) << ending(output);
    if (exitCode != 0) return;
    const std::string name = Format("Índ \"%s\"", c.table);
    // Over both columns again.
    EXPECT_EQ(query(onFirebird() ? Format("select count(*) from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = '%s'", name)
                                 : Format("select i.indnatts from pg_index i join pg_class c on c.oid = i.indexrelid "
                                          "where c.relname = '%s'",
                                          name)),
              "2");
  }
}

// 21.9.1 drops CATSITGERADORADOENCA and 21.10.0 retires ESTABHISTORICOSOC. Tables of the customer's that refer to
// them by keys named with quotes inside (on PostgreSQL the tables in a schema of their own): each stop names the key
// and its table as the catalogue holds them, its commands run as printed, and the release goes through with the
// customer's rows.
TEST_P(FreshCustomerObjects, KeysNamedWithQuotesThatReferToADroppedTableAreNamedWithCommandsThatReachThem) {
  struct Case {
    const char* before;
    const char* release;
    const char* columns;
    const char* table;
  };
  const std::vector<Case> cases{
      {"21.9.0", "21.9.1", "A integer", "CATSITGERADORADOENCA"},
      {"21.9.1", "21.10.0", "A smallint, B smallint, C date", "ESTABHISTORICOSOC"},
  };
  succeeds("init", "--sample");
  overServer();
  const std::string schema = onFirebird() ? "" : "\"Rel \"\"x\"\"\".";
  if (!onFirebird()) execute("create schema \"Rel \"\"x\"\"\"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.release);
    succeeds("upgrade", Format("--to %s --without-tables", c.before));
    const std::string referring = Format("%s\"Ref \"\"%s\"\"\"", schema, c.table);
    const std::string fields = c.columns[2] == 'i' ? "A" : "A, B, C";
    execute(
        Format("create table %s (\"Nº\" integer not null primary key, %s, constraint \"Chave \"\"%s\"\"\" foreign "
               "key (%s) references %s)",
               referring, c.columns, c.table, fields, c.table));
    execute(Format("insert into %s (\"Nº\") values (1)", referring));

    const auto [exitCode, output] = runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
    ASSERT_GT(exitCode, 0) << ending(output);
    EXPECT_EQ(release(), c.before);
    EXPECT_THAT(output, HasSubstr(Format("Chave \"%s\"", c.table))) << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("Ref \"%s\"", c.table))) << ending(output);
    runCommandsOf(output);
    const auto [exitAfter, outputAfter] =
        runShell(commandLine("upgrade", Format("--to %s --without-tables", c.release)));
    EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
    EXPECT_EQ(query(Format("select count(*) from %s", referring)), "1");
  }
}

// 21.9.0 keeps one row of a report for each risk factor: a factor that the customer's report measured in two
// environments becomes one row, and the protective equipment of the other moves under it, numbered after its own. The
// lines of both rows, numbered alike, would repeat the new keys only before the release merges them.
TEST_P(FreshCustomerObjects, AReportWhoseRowsTheReleaseMergesGoesThroughWithItsLines) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute("insert into CARGO (CODIGOCARGO) values (901)");
  execute("insert into CADASTROEPI (CODIGOEMPRESA, CODIGOEPI, DESCRICAOEPI) values (1, 71, 'Luva')");
  execute("insert into CADASTROEPI (CODIGOEMPRESA, CODIGOEPI, DESCRICAOEPI) values (1, 72, 'Avental')");
  const std::string key =
      "CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, CODIGOFATORRISCO, SEQ";
  for (const int environment : {1, 2}) {
    const std::string row = Format("1, '2021-06-01', 1, %d, 901, '01.01.018', 1", environment);
    execute(
        Format("insert into LAUDOMEDICOSST (%s, OBSREGAMB, TIPOAVALIACAO, UTILIZAEPI, MEDIDAPROTECAOEPC) values "
               "(%s, 'ambiente %d', 1, 1, 1)",
               key, row, environment));
    execute(Format("insert into LAUDOMEDICOSSTEPI (%s, SEQEPI, CODIGOEPI, EPIEFICAZ) values (%s, 1, %d, '1')", key, row,
                   70 + environment));
    execute(Format("insert into LAUDOMEDICOSSTEPICOMPL (%s, HIGIENIZACAO) values (%s, '1')", key, row));
  }

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
  ASSERT_EQ(exitCode, 0) << ending(output);
  EXPECT_EQ(query("select count(*) from LAUDOMEDICOSST"), "1");
  EXPECT_EQ(query("select CODIGOEPI from LAUDOMEDICOSSTEPI where SEQEPI = 2"), "72");
  EXPECT_EQ(query("select count(*) from LAUDOMEDICOSSTEPICOMPL"), "1");
}

// 22.7.0 turns the supervisor of an intern from a person's code into the person's latest contract, and only then makes
// the key to the contracts. A customer's intern supervised by a person whose code is no contract's goes through with
// the contract.
TEST_P(FreshCustomerObjects, ASupervisorGivenByThePersonsCodeTakesTheContractInsteadOfStoppingTheRelease) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.6.1 --without-tables");
  execute("insert into FUNCPESSOA (CODIGOFUNCPESSOA, NOMEFUNC) values (801, 'Supervisora')");
  execute("insert into FUNCCONTRATO (CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA) values (1, 901, 801)");
  execute(
      "insert into FUNCCONTRATO (CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA, CODIGOSUPERVISORESTAGIO) values (1, "
      "911, 1, 801)");
  execute(
      "insert into DADOSNAOOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOSUPERVISORESTAGIO) values (1, "
      "911, 801)");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.7.0 --without-tables"));
  ASSERT_EQ(exitCode, 0) << ending(output);
  EXPECT_EQ(query("select CODIGOSUPERVISORESTAGIO from FUNCCONTRATO where CODIGOFUNCCONTR = 911"), "901");
  EXPECT_EQ(query("select CODIGOSUPERVISORESTAGIO from DADOSNAOOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR = 911"),
            "901");
}

// The sample's rows copied under other keys, as a customer's second set of the same records, at the start of the
// chain and again before the releases that rework keys: each table with a key gets its rows again with the last number
// of its key moved on. The whole chain goes through on them.
TEST_P(FreshCustomerObjects, RowsCopiedUnderOtherKeysGoThroughTheWholeChain) {
  const auto copyUnderOtherKeys = [&](int offset) {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    const host::Catalog catalog(connection);
    int copied = 0;
    for (const host::Name& table : catalog.all(host::ObjectKind::Table)) {
      const auto key = catalog.primaryKey(table);
      if (table.starts_with("DBMIG_") || !key) continue;
      const auto columns = catalog.columns(table);
      std::string moved;
      for (const host::Name& field : key->fields) {
        const auto found = std::ranges::find(columns, field, &host::Column::name);
        if (found != columns.end() &&
            (found->type.type == TFieldType::Integer || found->type.type == TFieldType::Smallint ||
             found->type.type == TFieldType::Bigint))
          moved = field;
      }
      if (moved.empty() ||
          connection.Query(Format("select count(*) from %s", table)).First().Fields().front().AsString() == "0")
        continue;
      std::vector<std::string> names;
      std::vector<std::string> values;
      for (const host::Column& column : columns) {
        names.push_back(column.name);
        values.push_back(column.name == moved ? Format("%s + %d", column.name, offset) : column.name);
      }
      // A copy that a unique index or a key to another table refuses is left out.
      try {
        connection.ExecuteDirect(
            Format("insert into %s (%s) select %s from %s", table, Join(names, ", "), Join(values, ", "), table));
        ++copied;
      } catch (const std::exception&) {
      }
    }
    return copied;
  };
  succeeds("init", "--sample");
  overServer();
  EXPECT_GT(copyUnderOtherKeys(700), 100);
  for (const auto& [release, offset] : {std::pair{"21.8.3", 1500}, {"22.6.1", 3100}}) {
    SCOPED_TRACE(release);
    succeeds("upgrade", Format("--to %s --without-tables", release));
    EXPECT_GT(copyUnderOtherKeys(offset), 100);
  }
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--without-tables"));
  EXPECT_EQ(exitCode, 0) << ending(output);
}

}  // namespace
}  // namespace tests
