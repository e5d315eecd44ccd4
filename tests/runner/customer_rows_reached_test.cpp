// What a release's own deletes, fills and key changes reach of the customer's: rows under a customer's key that
// cascades, rows that a customer's trigger keeps in step, a table named with quotes, a NOT NULL that a fill leaves
// null, a customer's key on a primary key that a release makes anew, and a session that reads a table meanwhile. Each
// is kept, told, or the release stops naming it.

#include "runner/customer_objects_fixture.h"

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
  const std::string cascaded = query("select count(*) from CLI_EVHIST");
  const std::string noted = query("select count(*) from CLI_EVNOTA");
  ASSERT_NE(cascaded, "0") << "the sample has no event history at 21.9.1";
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.10.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_EQ(release(), "21.9.1");
  EXPECT_THAT(UpperCase(output), HasSubstr("FK_CLI_EVHIST")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_EVNOTA_DEL")) << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after the release's first change";

  runCommandsOf(output);
  succeeds("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_EQ(query("select count(*) from CLI_EVHIST"), cascaded);
  EXPECT_EQ(query("select count(*) from CLI_EVNOTA"), noted);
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
    kill(runner, SIGSTOP);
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
