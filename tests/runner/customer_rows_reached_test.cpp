// What a release's own deletes, fills and key changes reach of the customer's: rows under a customer's key that
// cascades, rows that a customer's trigger keeps in step, a table named with quotes, a NOT NULL that a fill leaves
// null, a customer's key on a primary key that a release makes anew, and a session that reads a table meanwhile. Each
// is kept, told, or the release stops naming it.

#include <fstream>

#include "runner/customer_objects_fixture.h"
#include "support/published_tables.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

class CustomerRowsReached : public CustomerObjectsFixture {
 protected:
  /// A trigger of the customer's that runs `body` after each row deleted from `table`.
  void afterDelete(const std::string& name, const std::string& table, const std::string& body) const {
    if (onFirebird()) {
      execute(Format("create trigger %s for %s after delete as begin %s; end", name, table, body));
    } else {
      execute(Format("create function %s_F() returns trigger language plpgsql as $$ begin %s; return old; end $$", name,
                     body));
      execute(Format("create trigger %s after delete on %s for each row execute function %s_F()", name, table, name));
    }
  }

  /// A trigger of the customer's on `table` that runs `when` ("before insert", "after update") and changes nothing.
  void harmlessTrigger(const std::string& name, const std::string& table, const std::string& when) const {
    if (onFirebird()) {
      execute(Format("create trigger %s for %s %s as begin end", name, table, when));
    } else {
      execute(Format("create function %s_F() returns trigger language plpgsql as $$ begin return new; end $$", name));
      execute(Format("create trigger %s %s on %s for each row execute function %s_F()", name, when, table, name));
    }
  }

  /// Every row of each table, as text, sorted: the customer's tables compared before and after a run.
  std::vector<std::string> rowsOf(const std::vector<std::string>& tables) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> rows;
    for (const std::string& table : tables) {
      for (const Registro& row : connection.Query("select * from " + table)) rows.push_back(table + rowText(row));
    }
    std::ranges::sort(rows);
    return rows;
  }

  /// The part of a stop's text that tells of `name`, up to the next object that it names.
  static std::string toldOf(const std::string& output, const std::string& name) {
    const std::string upper = UpperCase(output);
    const auto from = upper.find(name);
    if (from == std::string::npos) return {};
    auto to = std::min(upper.find(", THE ", from), upper.find(".\n", from));
    return output.substr(from, to == std::string::npos ? std::string::npos : to - from);
  }
};
ON_BOTH_SERVERS(CustomerRowsReached);

// 21.10.0 empties EVENTOHISTORICO and fills it again, one row for each event. A customer's table under a key that
// cascades deletes to it, and one that a customer's trigger keeps in step with it, would lose their rows: the release
// stops before its first change, naming both, and once the customer drops them as it says, goes through with the
// customer's rows kept.
TEST_P(CustomerRowsReached, RowsThatAReleasesDeleteReachesThroughACustomersKeyOrTriggerAreKeptOrTold) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  execute(
      "create table CLI_EVHIST (CODIGOEVENTO smallint not null, DATAINICIAL date not null, SEQUENCIA smallint not null, "
      "NOTA varchar(20), constraint FK_CLI_EVHIST foreign key (CODIGOEVENTO, DATAINICIAL, SEQUENCIA) references "
      "EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA) on delete cascade)");
  execute(
      "insert into CLI_EVHIST select CODIGOEVENTO, DATAINICIAL, SEQUENCIA, 'cascata' from EVENTOHISTORICO where "
      "CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTOHISTORICO)");
  execute("create table CLI_EVNOTA (CODIGOEVENTO smallint not null, NOTA varchar(20))");
  execute("insert into CLI_EVNOTA select distinct CODIGOEVENTO, 'gatilho' from EVENTOHISTORICO");
  afterDelete("CLI_EVNOTA_DEL", "EVENTOHISTORICO", "delete from CLI_EVNOTA where CODIGOEVENTO = old.CODIGOEVENTO");
  // A key that sets null loses what its rows refer to; triggers that run as rows come in or change meet none that go.
  execute(
      "create table CLI_EVNULO (CODIGOEVENTO smallint, DATAINICIAL date, SEQUENCIA smallint, NOTA varchar(20), "
      "constraint FK_CLI_EVNULO foreign key (CODIGOEVENTO, DATAINICIAL, SEQUENCIA) references EVENTOHISTORICO "
      "(CODIGOEVENTO, DATAINICIAL, SEQUENCIA) on delete set null)");
  execute("insert into CLI_EVNULO select CODIGOEVENTO, DATAINICIAL, SEQUENCIA, 'nulo' from EVENTOHISTORICO");
  harmlessTrigger("CLI_EV_BI", "EVENTOHISTORICO", "before insert");
  harmlessTrigger("CLI_EV_AU", "EVENTOHISTORICO", "after update");
  const std::vector<std::string> theirs{"CLI_EVHIST", "CLI_EVNOTA", "CLI_EVNULO"};
  const auto rows = rowsOf(theirs);
  ASSERT_NE(query("select count(*) from CLI_EVHIST"), "0") << "the sample has no event history at 21.9.1";
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "21.9.1");
  EXPECT_THAT(UpperCase(output), HasSubstr("FK_CLI_EVHIST")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_EVNOTA_DEL")) << ending(output);
  // Told for what the delete would do to its rows: it would not refuse.
  const std::string nulled = toldOf(output, "FK_CLI_EVNULO");
  EXPECT_THAT(nulled, HasSubstr("null")) << ending(output);
  EXPECT_THAT(nulled, Not(HasSubstr("stop"))) << ending(output);
  EXPECT_THAT(UpperCase(output), Not(HasSubstr("CLI_EV_BI"))) << ending(output);
  EXPECT_THAT(UpperCase(output), Not(HasSubstr("CLI_EV_AU"))) << ending(output);
  // On PostgreSQL a trigger's code is a function of its own, which the customer named: the stop names it, and it stays
  // for the trigger to be made again.
  if (!onFirebird()) {
    EXPECT_THAT(toldOf(output, "CLI_EVNOTA_DEL"), HasSubstr("cli_evnota_del_f")) << ending(output);
  }
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after the release's first change";

  runCommandsOf(output);
  succeeds("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_EQ(difference(rows, rowsOf(theirs)), "");
  const auto link = session();
  const host::Catalog catalog(*link);
  for (const char* trigger : {"CLI_EV_BI", "CLI_EV_AU"})
    EXPECT_TRUE(host::findNamed(catalog.triggers("EVENTOHISTORICO"), trigger)) << trigger;
  if (!onFirebird()) {
    EXPECT_EQ(query("select count(*) from pg_proc where proname = 'cli_evnota_del_f'"), "1");
  }
}

// 21.9.1 deletes job 999 and what hangs from it. A customer's key on JOBCADASTRO meets only the rows of job 999: while
// one of the customer's rows refers to job 999 the release stops before its first change, naming the key; once none
// does, the key is not named, and the release goes through with it and with the customer's rows.
TEST_P(CustomerRowsReached, AReleasesDeleteStopsOnlyForTheCustomersRowsThatItsConditionReaches) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  ASSERT_EQ(query("select count(*) from JOBCADASTRO where CODIGOJOB = 999"), "1");
  execute("insert into JOBCADASTRO (CODIGOJOB, NOMEJOB) values (7001, 'Job do escritório')");
  execute(
      "create table CLI_JOB (CODIGOJOB integer not null, NOTA varchar(20), constraint FK_CLI_JOB foreign key "
      "(CODIGOJOB) references JOBCADASTRO (CODIGOJOB))");
  execute("insert into CLI_JOB values (7001, 'nosso')");
  execute("insert into CLI_JOB values (999, 'de teste')");
  execute("create table CLI_JOBNOTA (CODIGOJOB integer, NOTA varchar(20))");
  execute("insert into CLI_JOBNOTA values (7001, 'nosso')");
  afterDelete("CLI_JOB_DEL", "JOBCADASTRO", "delete from CLI_JOBNOTA where CODIGOJOB = old.CODIGOJOB");
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("FK_CLI_JOB")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_JOB_DEL")) << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after the release's first change";

  // A key that sets null names its columns as the catalogue holds them, also a column that only quotes make.
  execute(
      "create table \"RefJob\" (\"Id\" integer not null primary key, \"CodJob\" integer, constraint \"FkRefJob\" "
      "foreign key (\"CodJob\") references JOBCADASTRO (CODIGOJOB) on delete set null)");
  execute("insert into \"RefJob\" values (1, 999)");
  const auto [exitQuoted, quoted] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  ASSERT_GT(exitQuoted, 0) << ending(quoted);
  EXPECT_THAT(quoted, HasSubstr("would leave their CodJob null")) << ending(quoted);
  execute("drop table \"RefJob\"");

  // The trigger still meets job 999's row; the key no longer meets any.
  execute("delete from CLI_JOB where CODIGOJOB = 999");
  const std::vector<std::string> theirs{"CLI_JOB", "CLI_JOBNOTA"};
  const auto rows = rowsOf(theirs);
  const auto [exitAfter, after] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  ASSERT_GT(exitAfter, 0) << ending(after);
  EXPECT_THAT(UpperCase(after), HasSubstr("CLI_JOB_DEL")) << ending(after);
  EXPECT_THAT(UpperCase(after), Not(HasSubstr("FK_CLI_JOB"))) << ending(after);
  runCommandsOf(after);
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(difference(rows, rowsOf(theirs)), "");
  const auto link = session();
  EXPECT_TRUE(host::findNamed(host::Catalog(*link).referringKeys("JOBCADASTRO"), "FK_CLI_JOB"));
}

// 21.9.0 corrects the entry code of ECF operation 93375. A customer's key over that column, which cascades updates,
// would change the customer's rows with it: the release stops before its first change, naming it, and goes through
// with the customer's rows once it is dropped. A key of the customer's over the columns that the release does not
// change is not named.
TEST_P(CustomerRowsReached, ACustomersKeyOverColumnsThatAReleaseUpdatesStopsItLikeADelete) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute(
      "alter table ECFOPERACAOFIS add constraint UQ_CLI_ECF unique (CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, "
      "CODIGOLANCAMENTO)");
  execute(
      "create table CLI_ECF (CODIGOOPERACAOFIS numeric(10), COMPETENCIA date, VERSAOVALIDADOR varchar(30), "
      "CODIGOLANCAMENTO varchar(20), constraint FK_CLI_ECF foreign key (CODIGOOPERACAOFIS, COMPETENCIA, "
      "VERSAOVALIDADOR, CODIGOLANCAMENTO) references ECFOPERACAOFIS (CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, "
      "CODIGOLANCAMENTO) on update cascade)");
  execute(
      "create table CLI_ECFPK (CODIGOOPERACAOFIS numeric(10), COMPETENCIA date, VERSAOVALIDADOR varchar(30), constraint "
      "FK_CLI_ECFPK foreign key (CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR) references ECFOPERACAOFIS)");
  for (const char* table : {"CLI_ECF", "CLI_ECFPK"}) {
    execute(Format("insert into %s select CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR%s from ECFOPERACAOFIS", table,
                   std::string(table) == "CLI_ECF" ? ", CODIGOLANCAMENTO" : ""));
  }
  ASSERT_EQ(query("select count(*) from CLI_ECF where CODIGOOPERACAOFIS = 93375"), "1");
  const std::vector<std::string> theirs{"CLI_ECF", "CLI_ECFPK"};
  const auto rows = rowsOf(theirs);
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("FK_CLI_ECF ")) << ending(output);
  EXPECT_THAT(UpperCase(output), Not(HasSubstr("FK_CLI_ECFPK"))) << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after the release's first change";

  runCommandsOf(output);
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_EQ(difference(rows, rowsOf(theirs)), "");
}

// 22.8.2 renumbers Acre's operation 120021 as 120034 in every table that holds operation codes. A customer's key on
// ECFOPERACAOFIS meets only the rows of 120021 there: while a row of the customer's refers to one of them the release
// stops before its first change, naming the key; once the customer's rows refer only to other operations, the key is
// not named and the release goes through, with the customer's rows and key as they were.
TEST_P(CustomerRowsReached, AReleasesUpdateStopsOnlyForTheCustomersRowsThatItsConditionReaches) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.8.1 --without-tables");
  ASSERT_EQ(query("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = 120021"), "1");
  const std::string columns = "COMPETENCIA, VERSAOVALIDADOR, CODIGOLANCAMENTO, TIPOLINHA, FORMULA, TIPOLANCAMENTO";
  execute(
      Format("insert into ECFOPERACAOFIS (CODIGOOPERACAOFIS, %0:s) select 120021, %0:s from ECFOPERACAOFIS where "
             "CODIGOOPERACAOFIS = 93375",
             columns));
  execute(
      "create table CLI_ECF (CODIGOOPERACAOFIS numeric(10) not null, COMPETENCIA date not null, VERSAOVALIDADOR "
      "varchar(30) not null, NOTA varchar(20), constraint FK_CLI_ECF foreign key (CODIGOOPERACAOFIS, COMPETENCIA, "
      "VERSAOVALIDADOR) references ECFOPERACAOFIS)");
  for (const char* operation : {"93375", "120021"}) {
    execute(
        Format("insert into CLI_ECF select CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, 'nosso' from "
               "ECFOPERACAOFIS where CODIGOOPERACAOFIS = %s",
               operation));
  }
  ASSERT_EQ(query("select count(*) from CLI_ECF where CODIGOOPERACAOFIS = 120021"), "1");
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.8.2 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(toldOf(output, "FK_CLI_ECF"), HasSubstr("(1 rows)")) << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after the release's first change";

  execute("delete from CLI_ECF where CODIGOOPERACAOFIS = 120021");
  const std::vector<std::string> theirs{"CLI_ECF"};
  const auto rows = rowsOf(theirs);
  const std::string after = succeeds("upgrade", "--to 22.8.2 --without-tables");
  EXPECT_THAT(UpperCase(after), Not(HasSubstr("FK_CLI_ECF"))) << ending(after);
  EXPECT_EQ(difference(rows, rowsOf(theirs)), "");
  EXPECT_EQ(query("select count(*) from ECFOPERACAOFIS where CODIGOOPERACAOFIS = 120034"), "1");
  EXPECT_TRUE(host::findNamed(host::Catalog(*session()).referringKeys("ECFOPERACAOFIS"), "FK_CLI_ECF"));
}

// 21.5.1 empties FATORRISCO and fills it from table 24, which only a run with the published tables does: the model,
// built without them, never sees that delete. A customer's key that cascades from the risk factors would take the
// customer's rows with it: the step stops before its delete, naming the key, and once the customer drops it the next
// run finishes with the customer's rows.
TEST_P(CustomerRowsReached, ADeleteThatTheModelNeverSawStopsAtItsStepForTheCustomersKey) {
  const PublishedTables tables({{TabelaPublicada::AgentesNocivos, "code\tdescription\n01.01.001\tArsênio\n"}});
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  execute(
      "create table CLI_FATOR (CODIGOFATORRISCO varchar(10) not null, NOTA varchar(20), constraint FK_CLI_FATOR "
      "foreign key (CODIGOFATORRISCO) references FATORRISCO on delete cascade)");
  execute("insert into CLI_FATOR select CODIGOFATORRISCO, 'nosso' from FATORRISCO");
  ASSERT_NE(query("select count(*) from CLI_FATOR"), "0");
  const std::vector<std::string> theirs{"CLI_FATOR"};
  const auto rows = rowsOf(theirs);
  const std::string options = "--to 21.5.1 --without-tables --tables " + tables.folder().string();

  const auto [exitCode, output] = runShell(commandLine("upgrade", options));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(toldOf(output, "FK_CLI_FATOR"), HasSubstr("take them with it")) << ending(output);
  EXPECT_THAT(output, HasSubstr("This step changed nothing")) << ending(output);
  EXPECT_EQ(difference(rows, rowsOf(theirs)), "");

  runCommandsOf(output);
  succeeds("upgrade", options);
  EXPECT_EQ(release(), "21.5.1");
  EXPECT_EQ(difference(rows, rowsOf(theirs)), "");
}

// The application has triggers on PostgreSQL alone, which a model of the chain made on another server never sees: on
// a table that a release writes each is known as the application's, and is not taken for one of the customer's.
TEST_P(CustomerRowsReached, EachTriggerOfTheApplicationOnATableThatAReleaseWritesIsKnownAsItsOwn) {
  succeeds("init", "--sample");
  std::map<std::string, std::set<std::string>> known;
  std::ifstream model(folder / "dbmig-drops.tsv");
  ASSERT_TRUE(model);
  for (std::string text; std::getline(model, text);) {
    const auto fields = Split(text, '\t');
    if (fields.size() == 4 && fields[2] == "S") known[fields[1]];
    if (fields.size() == 4 && fields[2] == "J") known[fields[1]].insert(fields[3]);
  }
  const auto link = session();
  const host::Catalog catalog(*link);
  for (const auto& [table, triggers] : known) {
    if (!catalog.exists(host::ObjectKind::Table, table)) continue;
    for (const host::Trigger& trigger : catalog.triggers(table))
      EXPECT_TRUE(triggers.contains(trigger.name)) << trigger.name << " on " << table;
  }
}

// A customer's key that refuses the deletes of EVENTOHISTORICO stops 21.10.0 before its first change, named: the
// release's delete of every row would meet it midway.
TEST_P(CustomerRowsReached, ACustomersKeyThatRefusesAReleasesDeleteStopsItBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  execute(
      "create table CLI_EVR (CODIGOEVENTO smallint not null, DATAINICIAL date not null, SEQUENCIA smallint not null, "
      "constraint FK_CLI_EVR foreign key (CODIGOEVENTO, DATAINICIAL, SEQUENCIA) references EVENTOHISTORICO "
      "(CODIGOEVENTO, DATAINICIAL, SEQUENCIA))");
  execute("insert into CLI_EVR select CODIGOEVENTO, DATAINICIAL, SEQUENCIA from EVENTOHISTORICO");
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("FK_CLI_EVR")) << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after the release's first change";

  const std::string rows = query("select count(*) from CLI_EVR");
  runCommandsOf(output);
  succeeds("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_EQ(query("select count(*) from CLI_EVR"), rows);
}

// 21.10.0 removes the order of the old event history, and goes on where a key refuses the delete. Under a key of the
// customer's that refuses it, the server would refuse the whole delete and the order would stay without a word: the
// release stops before its first change instead, naming the key and what the delete would do, and once the customer
// drops it the next run removes the order, told.
TEST_P(CustomerRowsReached, ACustomersKeyThatADeleteWhichGoesOnWhenRefusedMeetsStopsTheReleaseBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  ASSERT_EQ(query("select count(*) from ORDEMHISTORICO where TABELAHISTORICO = 'EVENTOHS'"), "1");
  execute(
      "create table CLI_ORDEM (TABELAHISTORICO varchar(31) not null, ORDEM integer not null, constraint FK_CLI_ORDEM "
      "foreign key (TABELAHISTORICO, ORDEM) references ORDEMHISTORICO)");
  execute("insert into CLI_ORDEM select TABELAHISTORICO, ORDEM from ORDEMHISTORICO");
  const std::vector<std::string> theirs{"CLI_ORDEM"};
  const auto rows = rowsOf(theirs);
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  const std::string told = toldOf(output, "FK_CLI_ORDEM");
  EXPECT_THAT(told, HasSubstr("(1 rows)")) << ending(output);
  EXPECT_THAT(told, HasSubstr("leave every row that it picks in place")) << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after the release's first change";

  runCommandsOf(output);
  const std::string after = succeeds("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_THAT(after, HasSubstr("ORDEMHISTORICO: 1 linha(s) da ordem do histórico EVENTOHS foram excluídas"));
  EXPECT_EQ(query("select count(*) from ORDEMHISTORICO where TABELAHISTORICO = 'EVENTOHS'"), "0");
  EXPECT_EQ(difference(rows, rowsOf(theirs)), "");
}

// 21.8.2 removes operations of Rio de Janeiro that nothing uses. A customer's table named with quotes refers to one of
// them under a key that cascades: the operation is in use, and neither it nor the customer's row goes.
TEST_P(CustomerRowsReached, AnOperationThatATableNamedWithQuotesUsesUnderACascadingKeyIsKeptWithItsRow) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.8.1 --without-tables");
  ASSERT_EQ(query("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = 79496"), "1");
  execute(
      "create table \"UsoCascata\" (\"Codigo\" numeric(10) constraint \"FkCascata\" references OPERACAOFIS "
      "(CODIGOOPERACAOFIS) on delete cascade)");
  execute("insert into \"UsoCascata\" values (79496)");

  const std::string output = succeeds("upgrade", "--to 21.8.2 --without-tables");
  EXPECT_THAT(output, HasSubstr("a operação fiscal 79496 não foi removida"));
  EXPECT_EQ(query("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = 79496"), "1");
  EXPECT_EQ(query("select count(*) from \"UsoCascata\""), "1");
}

// 22.4.0 adds SINDDISSIDIO.DATAALTERACAO NOT NULL and fills it from DATAHOMOLOGACAO, which the customer let take
// nulls. The release writes the table before, so the step itself names the row that the fill leaves null, by its
// key, having changed nothing; once the customer gives it a date, the next run finishes.
TEST_P(CustomerRowsReached, ARowThatAFillLeavesNullIsNamedByItsKeyAtTheStep) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.3.1 --without-tables");
  execute("alter table SINDDISSIDIO alter DATAHOMOLOGACAO drop not null");
  execute(
      "insert into SINDDISSIDIO (CODIGOSINDDISSIDIO, CODIGOSINDICATO, OBSERVACAO, COMPETINI, COMPETFIM, PERCAJUSTESAL) "
      "values (9901, 1, 'Sem homologação', '2022-05-01', '2022-05-01', 5)");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.4.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("SINDDISSIDIO.DATAALTERACAO cannot be made NOT NULL")) << ending(output);
  EXPECT_THAT(output, HasSubstr("9901")) << ending(output);
  EXPECT_THAT(output, HasSubstr("This step changed nothing")) << ending(output);

  execute("update SINDDISSIDIO set DATAHOMOLOGACAO = '2022-05-10' where CODIGOSINDDISSIDIO = 9901");
  succeeds("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_EQ(query("select count(*) from SINDDISSIDIO where CODIGOSINDDISSIDIO = 9901 and DATAALTERACAO = "
                  "'2022-05-10'"),
            "1");
}

// 21.10.0 makes CALCAUTOARQEDOC's primary key anew over other columns. A customer's key that refers to the old one
// stops the release before its first change, named; its command lets the next run through with the customer's rows.
TEST_P(CustomerRowsReached, ACustomersKeyOnAPrimaryKeyThatAReleaseMakesAnewStopsItByName) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  execute(
      "create table CLI_ARQ (CODIGOCONFIG integer not null, CODIGOEMPRESA smallint not null, CODIGOESTAB smallint not "
      "null, COMPETENCIA date not null, ETAPA smallint not null, LIDO char(1), constraint FK_CLI_ARQ foreign key "
      "(CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA) references CALCAUTOARQEDOC (CODIGOCONFIG, "
      "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA))");
  execute(
      "insert into CLI_ARQ select CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA, 'S' from "
      "CALCAUTOARQEDOC");
  const std::string rows = query("select count(*) from CLI_ARQ");
  ASSERT_NE(rows, "0");

  stopsNamingEachThenGoesThrough("21.10.0", {"FK_CLI_ARQ", "CLI_ARQ"}, Spelling::InAnyCase);
  EXPECT_EQ(query("select count(*) from CLI_ARQ"), rows);
}

// A session that arrives during 22.12.0, which makes FUNCPROCESSOTRABTRIB anew, and reads the table in a transaction
// it keeps open: the run waits for it or stops naming it, without a cut-off change of the schema, and once the session
// ends the next run finishes with the table as the release makes it.
TEST_P(CustomerRowsReached, ASessionThatReadsATableThatAReleaseMakesAnewHoldsNoRunMidway) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  std::unique_ptr<TnSQLConnection> other;
  std::string output;
  bool waited = false;
  const int status = upgradeWatching("--to 22.12.0 --without-tables", [&](std::string_view text, pid_t runner) {
    output += text;
    if (waited && other->InTransaction()) other->RollBack();
    waited = text.starts_with("The upgrade is waiting for a lock");
    if (other || !text.starts_with("22.12.0: ")) return;
    heldStill(runner);
    other = session();
    other->StartTransaction();
    other->Query("select count(*) as N from FUNCPROCESSOTRABTRIB");
    kill(runner, SIGCONT);
  });
  ASSERT_TRUE(other);
  if (status != 0) {
    EXPECT_THAT(output, HasSubstr("Other sessions are connected")) << ending(output);
  }
  if (other->InTransaction()) other->RollBack();
  other.reset();

  const std::string after = succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_THAT(after, Not(HasSubstr("cut off"))) << ending(after);
  EXPECT_EQ(release(), "22.12.0");
  EXPECT_FALSE(host::findNamed(host::Catalog(*session()).columns("FUNCPROCESSOTRABTRIB"), "SEQ"))
      << "the table is not the one that the release makes";
}

}  // namespace
}  // namespace tests
