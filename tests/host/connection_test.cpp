#include <malloc.h>

#include <fstream>
#include <functional>
#include <numeric>

#include "data/catalog.h"
#include "data/transaction.h"
#include "host/notices.h"
#include "host/query.h"
#include "platform/notices.h"
#include "servers/driver.h"
#include "servers/odbc/odbc.h"
#include "servers/postgresql/postgresql.h"
#include "servers/server.h"
#include "support/database_test.h"
#include "support/system.h"

namespace tests {
namespace {

class Connection : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    execute(
        "create table PAI (ID integer not null, NOME varchar(20), constraint PKPAI primary key (ID), "
        "constraint UNQNOME unique (NOME))");
    execute("create table FILHO (ID integer not null references PAI (ID))");
  }

  // Each of these runs on a server's own client, and through ODBC.

  void checkTransactions() {
    dm.StartTransaction();
    dm.ExecutarSQL("insert into PAI (ID) values (1)");
    EXPECT_TRUE(nDMSQLDataSet.PegarTemRegistro("PAI", "ID", "ID = 1"));
    EXPECT_THROW(nDMConexao.StartTransaction(), Exception);
    nDMConexao.RollBack();

    nDMConexao.StartTransaction();
    dm.ExecutarSQL("insert into PAI (ID) values (2)");
    dm.Commit();
    dm.ExecutarSQL("insert into PAI (ID) values (3)");

    dm.StartTransaction();
    dm.ExecutarSQL("insert into PAI (ID) values (4)");
    nDMConexao.Conexao().Close();
    dm.Reconectar(10, false);
    EXPECT_EQ(rows("select ID from PAI order by ID"), (Rows{"2", "3"}));
  }

  void checkToleratedErrors() {
    struct Case {
      const char* sql;
      std::optional<TnDBErros> kind;
    };
    const std::vector<Case> cases{
        {"insert into PAI (ID) values (1)", neKeyViolation},
        {"insert into FILHO (ID) values (9)", neForeignKey},
        {"drop table NENHUMA", neCannotDrop},
        {"drop index NENHUM", neCannotDrop},
        {"alter table PAI drop NADA", neCannotDrop},
        {"alter table PAI drop constraint NENHUMA", neCannotDrop},
        {"drop table PAI", neCannotDrop},
        {"create table PAI (ID integer)", neObjectExists},
        {"alter table PAI add NOME integer", neObjectExists},
        {"create index PKPAI on PAI (NOME)", neObjectExists},
        {"insert into PAI (ID) values (null)"},
        {"insert into PAI (ID, NOME) values (5, 'um nome com mais de vinte letras')"},
        {"delete from NENHUMA"},
        {"update PAI set NADA = 1"},
    };
    execute("insert into PAI (ID) values (1)");
    for (const auto& [sql, kind] : cases) {
      try {
        dm.ExecutarSQL(sql);
        ADD_FAILURE() << sql;
      } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Kind(), kind) << sql << '\n' << error.what();
        EXPECT_EQ(error.Sql(), sql);
      }
    }

    dm.StartTransaction();
    dm.ExecutarSQL("insert into PAI (ID) values (2)", {neKeyViolation});
    dm.ExecutarSQL("insert into PAI (ID) values (1);", {neKeyViolation});
    dm.ExecutarSQL("insert into PAI (ID) values (3) -- e mais nada", {neKeyViolation});
    dm.Commit();
    EXPECT_EQ(rows("select ID from PAI order by ID"), (Rows{"1", "2", "3"}));
    EXPECT_THROW(dm.ExecutarSQL("insert into FILHO (ID) values (9)", {neKeyViolation}), EDatabaseError);
  }

  void checkValuesComeBackUnchanged() {
    const TDateTime moment = std::chrono::local_days(2021y / 3 / 1) + 8h + 30min + 5s + 250ms;
    std::string longText;
    for (int i = 0; i < 1500; ++i) longText += "ação ";
    const std::vector<std::pair<TipoCampo, Variant>> cases{
        {Numeric(18), 999'999'999'999'999'999},
        {Numeric(18, 2), Decimal{"-1234567890123456.07"}},
        {Numeric(5, 4), Decimal{"-0.0012"}},
        {Smallint, Null},
        {Double, 0.1 + 0.2},
        {Double, 1.5e20},
        {Varchar(40), "D'Ávila {UCASE(x)} :a ? ; 100% \\ \"é\" "},
        {Varchar(5), " "},
        {Char(5), "ç"},
        {Date, 1900y / 1 / 1},
        {Time, TimeOf(moment) - 250ms},
        {Timestamp, moment},
        {Clob, longText},
        {Blob, Bytes{std::string("\0\xFF'a", 4) + std::string(9000, '\x80')}},
    };
    std::vector<std::string> fields;
    std::vector<Variant> values;
    dm.CTIniciar("VALORES");
    for (const auto& [type, value] : cases) {
      dm.CTCampo(fields.emplace_back(Format("C%d", fields.size())), type);
      values.push_back(value);
    }
    dm.CTFinalizar("");
    insert("VALORES", Join(fields, ", "), {values});

    const TnClientDataSet result = ExecutarSQL("select * from VALORES");
    dm.DeletarTabela("VALORES");
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Variant& read = result.First()[LowerCase(fields[i])];
      EXPECT_EQ(read.IsNull(), values[i].IsNull()) << fields[i];
      EXPECT_EQ(read.AsString(), values[i].AsString()) << fields[i];
    }
  }
};
ON_BOTH_SERVERS(Connection);

TEST_P(Connection, AllModulesShareOneTransaction) { checkTransactions(); }
TEST_P(Connection, OnlyTheNarrowKindsOfErrorAreTolerated) { checkToleratedErrors(); }
TEST_P(Connection, ValuesComeBackUnchanged) { checkValuesComeBackUnchanged(); }

/// Runs `work`, which must fail at the statement `sql`, from that statement's call or, where the statement was held
/// back, from a later one.
void expectFailureOf(const std::string& sql, const std::function<void()>& work) {
  try {
    work();
    ADD_FAILURE() << sql;
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Sql(), sql);
  }
}

TEST_P(Connection, ACommitAfterAnErrorNeverPassesForASuccess) {
  dm.StartTransaction();
  dm.ExecutarSQL("insert into PAI (ID) values (1)");
  expectFailureOf("delete from NENHUMA", [&] {
    dm.ExecutarSQL("delete from NENHUMA");
    dm.Commit();
  });
  if (onPostgreSQL()) {
    EXPECT_THROW(dm.Commit(), EDatabaseError);
  }
  dm.RollBack();
  EXPECT_EQ(count("PAI"), 0);
}

// A server may begin a transaction only with its first statement. Whatever that one is, the transaction holds all that
// follows its start, and spoils as ever where the statement cannot even be parsed.
TEST_P(Connection, ATransactionHoldsFromItsStartWhateverComesFirst) {
  execute("insert into PAI (ID) values (1)");
  const std::vector<std::pair<const char*, std::function<void()>>> firsts{
      {"a duplicate that is let pass", [&] { dm.ExecutarSQL("insert into PAI (ID) values (1)", {neKeyViolation}); }},
      {"a look-up", [] { EXPECT_TRUE(nDMSQLDataSet.PegarTemRegistro("PAI", "ID", "ID = 1")); }},
      {"a question to the catalogue",
       [] {
         nDMConexao.Conexao().KnownSchema().clear();
         EXPECT_TRUE(host::Catalog(nDMConexao.Conexao()).exists(host::ObjectKind::Table, "FILHO"));
       }},
      {"nothing", [] {}},
  };
  for (const auto& [what, first] : firsts) {
    SCOPED_TRACE(what);
    dm.StartTransaction();
    first();
    dm.ExecutarSQL("insert into PAI (ID) values (2)");
    dm.RollBack();
    EXPECT_EQ(rows("select ID from PAI order by ID"), (Rows{"1"}));
  }

  dm.StartTransaction();
  expectFailureOf("insert into PAI (ID) valuez (2)", [&] {
    dm.ExecutarSQL("insert into PAI (ID) valuez (2)");
    dm.Commit();
  });
  if (onPostgreSQL()) {
    EXPECT_THROW(dm.ExecutarSQL("insert into PAI (ID) values (2)"), EDatabaseError);
    EXPECT_THROW(dm.Commit(), EDatabaseError);
  }
  dm.RollBack();
  // A read that fails as the first of a transaction is named as itself, and spoils it as a statement would.
  for (const bool catalog : {false, true}) {
    SCOPED_TRACE(catalog ? "a question to the catalogue" : "a read");
    dm.StartTransaction();
    expectFailureOf("select ID from NENHUMA", [&] {
      TnSQLConnection& connection = nDMConexao.Conexao();
      catalog ? connection.QueryCatalog("select ID from NENHUMA") : connection.Query("select ID from NENHUMA");
    });
    if (onPostgreSQL()) {
      EXPECT_THROW(dm.Commit(), EDatabaseError);
    }
    dm.RollBack();
  }
  dm.StartTransaction();
  dm.Commit();
  EXPECT_EQ(rows("select ID from PAI order by ID"), (Rows{"1"}));
}

// A question to the catalogue that comes again is planned once, inside a transaction too. Planning it, or failing to
// (a statement that the server cannot plan with parameters), undoes nothing of the transaction, and the plan answers
// for other names, after a rollback as well.
TEST_P(Connection, AQuestionPlannedInsideATransactionLeavesItWhole) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  const auto name = [&](int id) {
    const TnClientDataSet found = connection.QueryCatalog(Format("select NOME from PAI where NOME = 'n%d'", id));
    return found.IsEmpty() ? std::string("none") : found.First()["NOME"].AsString();
  };
  insert("PAI", "ID, NOME", {{1, "n1"}, {2, "n2"}});
  dm.StartTransaction();
  dm.ExecutarSQL("insert into PAI (ID, NOME) values (3, 'n3')");
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(name(id), id < 4 ? Format("n%d", id) : "none");
  if (onPostgreSQL()) {
    for (int time = 0; time < 3; ++time)
      EXPECT_EQ(connection.QueryCatalog("show datestyle").First()["DATESTYLE"].AsString(), "ISO, MDY");
  }
  dm.ExecutarSQL("insert into PAI (ID, NOME) values (4, 'n4')");
  dm.Commit();
  EXPECT_EQ(rows("select ID from PAI order by ID"), (Rows{"1", "2", "3", "4"}));

  dm.StartTransaction();
  dm.ExecutarSQL("delete from PAI where ID = 4");
  EXPECT_EQ(name(4), "none");
  dm.RollBack();
  EXPECT_EQ(name(4), "n4");
  EXPECT_EQ(name(2), "n2");
}

TEST_P(Connection, TheEmbeddedEngineCollectsNoGarbageInTheBackground) {
  if (!onFirebird()) return;
  auto embedded = std::make_unique<ScratchDatabase>(TTipoCon::Firebird);
  embedded->keepEmbedded("the engine in this process is what is checked");
  use(std::move(embedded));
  EXPECT_EQ(count("MON$ATTACHMENTS", "MON$USER = 'Garbage Collector'"), 0);
}

// A release that fills or copies a table of millions of rows would write each page out and read it back many times
// over in the engine's default cache of 2,048 pages. The runner's own attachment asks for more, and the customer's
// file keeps its own setting: none.
TEST_P(Connection, TheEmbeddedEngineKeepsMorePagesForTheRunnerAndWritesNothingOfItIntoTheFile) {
  if (!onFirebird()) return;
  auto embedded = std::make_unique<ScratchDatabase>(TTipoCon::Firebird);
  embedded->keepEmbedded("the page cache of the engine in this process is what is checked");
  const std::string file = embedded->file();
  use(std::move(embedded));
  EXPECT_GT(std::stoll(rows("select MON$PAGE_BUFFERS from MON$DATABASE").front()), 2048);
  nDMConexao.Conexao().Close();
  EXPECT_THAT(mustRun("fbstat -h " + shellQuoted(file)), testing::ContainsRegex("Page buffers[ \t]+0\n"));
}

TEST_P(Connection, ALiteralGoesByTheFieldType) {
  using enum TFieldType;
  EXPECT_EQ(ValorParaSQL(0, Varchar), "'0'");
  EXPECT_EQ(ValorParaSQL("0001", Integer), "1");
  EXPECT_EQ(ValorParaSQL(74683.0, Integer), "74683");
  EXPECT_EQ(ValorParaSQL(74683.0), "74683");
  EXPECT_EQ(ValorParaSQL("", Date), "NULL");
  for (TFieldType type : {Integer, Numeric, Double, Date, Time, Timestamp})
    EXPECT_THROW(ValorParaSQL("1 or 1=1", type), Exception);
  EXPECT_THROW(ValorParaSQL(1.5, Integer), Exception);

  dm.CriarCampo("PAI", "DIA", ::Date);
  const TDateTime midnight = std::chrono::local_days(2021y / 4 / 1);
  execute(Format("insert into PAI (ID, DIA) values (1, %s)", ValorParaSQL(midnight, Varchar)));
  EXPECT_EQ(row("select DIA from PAI"), "2021-04-01");
}

TEST_P(Connection, EscapeFunctionsNest) {
  dm.CriarCampo("PAI", "DIA", Date);
  insert("PAI", "ID, NOME, DIA", {{1, "Importação", 2021y / 3 / 17}});
  const std::vector<std::pair<const char*, const char*>> cases{
      {"{REPLACE(REPLACE({UCASE(NOME)},'Ç','C'),'Ã','A')}", "IMPORTACAO"},
      {"{LOCATE('port', {LCASE(NOME)})}", "3"},
      {"{SUBSTRING(NOME, 8, 2)} || {LEFT(NOME, 1)} || '{,)}'", "çãI{,)}"},
      {"cast({TIMESTAMPADD(DAY, - {EXTRACT(DAY, DIA)} + 1, DIA)} as date)", "2021-03-01"},
  };
  for (const auto& [expression, value] : cases) EXPECT_EQ(row(Format("select %s from PAI", expression)), value);
}

TEST_P(Connection, LookUpsSeeTheOpenTransaction) {
  dm.StartTransaction();
  EXPECT_EQ(nDMSQLDataSet.PegarProximoCodigoSomente("PAI", "ID"), 1);
  insert("PAI", "ID", {{-5}, {1}, {2}, {4}});
  EXPECT_EQ(nDMSQLDataSet.PegarCodigoVago("PAI", "ID", "ID < 5"), 3);
  EXPECT_THROW(nDMSQLDataSet.PegarCodigoVago("PAI", "ID", "ID < 2"), Exception);
  EXPECT_EQ(nDMSQLDataSet.PegarProximoCodigo("PAI", "ID"), 5);
  EXPECT_EQ(nDMSQLDataSet.PegarProximoCodigo("PAI", "ID", "ID < 0"), 1);
  EXPECT_TRUE(nDMSQLDataSet.PegarValorCampo("PAI", "ID", "ID = 3").IsNull());

  TnClientDataSet result = ExecutarSQL("select ID, mod(ID, 2) as RESTO from PAI");
  result.SetIndexFieldNames("resto;id");
  EXPECT_EQ(result.FindKey({0}).size(), 2U);
  EXPECT_TRUE(result.FindKey({0, 3}).empty());
  dm.RollBack();
}

// A look-up asked again with nothing sent in between answers as it did; after any statement, as the rows are then:
// one held back, one that goes back to a savepoint, the rollback of the transaction, one outside any.
TEST_P(Connection, ALookUpAskedAgainSeesWhatEveryStatementSinceDid) {
  const auto next = [] { return nDMSQLDataSet.PegarProximoCodigoSomente("PAI", "ID"); };
  const auto there = [] { return nDMSQLDataSet.PegarTemRegistro("PAI", "ID", "ID = 1"); };
  dm.StartTransaction();
  EXPECT_EQ(next(), 1);
  EXPECT_FALSE(there());
  dm.ExecutarSQL("savepoint ANTES");
  dm.ExecutarSQL("insert into PAI (ID) values (1)");
  EXPECT_EQ(next(), 2);
  EXPECT_TRUE(there());
  EXPECT_EQ(next(), 2);
  dm.ExecutarSQL("rollback to savepoint ANTES");
  EXPECT_EQ(next(), 1);
  EXPECT_FALSE(there());
  dm.ExecutarSQL("insert into PAI (ID) values (3)");
  EXPECT_EQ(next(), 4);
  dm.RollBack();
  EXPECT_EQ(next(), 1);
  dm.ExecutarSQL("insert into PAI (ID) values (1)");
  EXPECT_EQ(next(), 2);
  EXPECT_TRUE(there());
}

// Where a statement is held back, another error may come before anything sends it. The rollback that follows sends
// it, and its failure, which came first, is the one to name.
TEST_P(Connection, AnErrorAfterAHeldStatementThatFailedLeavesTheStatementsOwnToName) {
  const std::string refused = "insert into FILHO (ID) values (9)";
  const std::string failure = failureOf([&] {
    host::Transaction transaction(nDMConexao.Conexao());
    dm.ExecutarSQL("insert into PAI (ID) values (1)");
    dm.ExecutarSQL(refused);
    throw Exception("a check of the release's own");
  });
  const std::exception_ptr met = host::takeFailureMetAtRollBack();
  EXPECT_EQ(count("PAI"), 0);
  EXPECT_FALSE(host::takeFailureMetAtRollBack());
  if (!onPostgreSQL()) {
    // Nothing is held: the statement fails from its own call.
    EXPECT_FALSE(met);
    EXPECT_THAT(failure, testing::Not(HasSubstr("a check")));
    return;
  }
  EXPECT_EQ(failure, "a check of the release's own");
  ASSERT_TRUE(met);
  expectFailureOf(refused, [&] { std::rethrow_exception(met); });
  // A rollback that met no failure leaves none, and a new transaction forgets an old one.
  dm.StartTransaction();
  dm.ExecutarSQL(refused);
  dm.RollBack();
  dm.StartTransaction();
  dm.ExecutarSQL("insert into PAI (ID) values (1)");
  dm.RollBack();
  EXPECT_FALSE(host::takeFailureMetAtRollBack());
}

// A change of a row that another link holds in a transaction still open is refused as held once the wait on it ends,
// whatever the statement tolerates.
TEST_P(Connection, AChangeOfARowThatAnotherLinkHoldsIsRefusedAsHeld) {
  execute("insert into PAI (ID) values (1)");
  const auto other = host::serverOf(GetParam()).connect(database().params());
  other->begin(false);
  other->execute("update PAI set ID = ID where ID = 1", false);
  if (!onFirebird()) dm.ExecutarSQL("set lock_timeout = '1s'");
  try {
    dm.ExecutarSQL("update PAI set ID = ID where ID = 1", {neKeyViolation, neForeignKey, neCannotDrop, neObjectExists});
    ADD_FAILURE() << "taken";
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Kind(), neLockConflict) << error.what();
  }
  other->rollback();
}

// Reads outside a transaction may share one (on Firebird, whose start of a transaction waits for the disk): they see
// what any other link commits as soon as it does, and hold nothing in use against another link's drop of what they
// read, nor against this link's own.
TEST_P(Connection, ReadsOutsideATransactionSeeEachCommitAndStandInNoOnesWay) {
  execute("insert into PAI (ID) values (1)");
  execute("create table NETO (ID integer)");
  TnSQLConnection& connection = nDMConexao.Conexao();
  const auto other = host::serverOf(GetParam()).connect(database().params());
  const auto tables = [&](const std::string& name) {
    const std::string sql = onFirebird()
                                ? "select count(*) as N from RDB$RELATIONS where RDB$RELATION_NAME = '" + name + "'"
                                : "select count(*) as N from pg_class where relname = '" + LowerCase(name) + "'";
    return connection.QueryCatalog(sql).First()["N"].AsInteger();
  };
  EXPECT_EQ(rows("select ID from PAI"), (Rows{"1"}));
  EXPECT_EQ(rows("select ID from FILHO"), Rows{});
  EXPECT_EQ(tables("FILHO"), 1);
  other->execute("insert into PAI (ID) values (2)", false);
  EXPECT_EQ(rows("select ID from PAI order by ID"), (Rows{"1", "2"}));
  other->execute("drop table FILHO", false);
  EXPECT_EQ(tables("FILHO"), 0);
  other->execute("create table FILHO (ID integer)", false);
  other->execute("insert into FILHO (ID) values (7)", false);
  EXPECT_EQ(tables("FILHO"), 1);
  EXPECT_EQ(rows("select ID from FILHO"), (Rows{"7"}));
  // The clone changes the schema too, as a release's copy of a table does.
  TnSQLConnection& clone = connection.CloneConnection();
  EXPECT_EQ(rows("select ID from NETO"), Rows{});
  clone.ExecuteDirect("drop table NETO");
  EXPECT_EQ(tables("NETO"), 0);
  dm.ExecutarSQL("drop table FILHO");
  EXPECT_EQ(tables("FILHO"), 0);
  EXPECT_THROW(rows("select ID from FILHO"), EDatabaseError);
  EXPECT_EQ(rows("select ID from PAI order by ID"), (Rows{"1", "2"}));
}

// Releases loop over a large result and change the same table inside the loop; the rows beyond a few megabytes wait
// in a file, and the loop still sees them as they were.
TEST_P(Connection, ALargeResultIsASnapshotThatHoldsLittleInMemory) {
  constexpr int linhas = 100'000;
  execute("create table DIGITO (N integer)");
  insert("DIGITO", "N", {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}});
  execute("create table GRANDE (ID integer not null primary key, NOME varchar(200), DIA date)");
  execute(
      "insert into GRANDE select A.N + 10 * B.N + 100 * C.N + 1000 * D.N + 10000 * E.N, "
      "rpad(cast(A.N + 10 * B.N + 100 * C.N as varchar(10)), 200, 'x'), {TIMESTAMPADD(DAY, A.N, current_date)} "
      "from DIGITO A, DIGITO B, DIGITO C, DIGITO D, DIGITO E");
  const auto nome = [](int id) {
    const std::string digitos = std::to_string(id % 1000);
    return digitos + std::string(200 - digitos.size(), 'x');
  };

  const std::size_t antes = mallinfo2().uordblks;
  TnClientDataSet grande = ExecutarSQL("select ID, NOME, DIA from GRANDE order by ID");
  // Held whole, the texts alone would take 20 MB.
  EXPECT_LT(mallinfo2().uordblks - antes, 8U << 20);
  ASSERT_EQ(grande.RecordCount(), linhas);
  EXPECT_EQ(grande.Last()["ID"].AsInteger(), linhas - 1);

  dm.StartTransaction();
  int esperado = 0;
  for (const Registro& linha : grande) {
    ASSERT_EQ(linha["ID"].AsInteger(), esperado);
    ASSERT_EQ(linha["NOME"].AsString(), nome(esperado));
    if (esperado % 20'000 == 0) {
      dm.ExecutarSQL(Format("update GRANDE set NOME = 'mudou' where ID > %d", esperado));
      dm.ExecutarSQL(Format("delete from GRANDE where ID between %d and %d", esperado + 1, esperado + 50));
    }
    ++esperado;
  }
  EXPECT_EQ(esperado, linhas);
  dm.Commit();
  EXPECT_EQ(count("GRANDE", "NOME = 'mudou'"), linhas - 1 - 5 * 50);

  // Sorted by a field that the order of the rows does not follow, ties kept in the order fetched.
  const TnClientDataSet copia = grande;
  grande.SetIndexFieldNames("dia;ID");
  const std::vector<Registro> terceiro =
      grande.FindKey({TDate(std::chrono::sys_days(grande.First()["DIA"].AsDate()) + std::chrono::days(3))});
  ASSERT_EQ(terceiro.size(), linhas / 10);
  for (std::size_t i = 0; i < terceiro.size(); ++i) EXPECT_EQ(terceiro[i]["ID"].AsInteger(), 3 + 10 * i);
  EXPECT_EQ(grande.Last()["ID"].AsInteger(), linhas - 1);
  EXPECT_EQ(grande.Row(linhas / 10)["ID"].AsInteger(), 1);
  EXPECT_TRUE(grande.FindKey({grande.First()["DIA"], linhas}).empty());
  EXPECT_EQ(copia.Row(1)["ID"].AsInteger(), 1);

  // What is left of a result that moved is empty.
  const TnClientDataSet movida = std::move(grande);
  EXPECT_EQ(movida.RecordCount(), linhas);
  EXPECT_TRUE(grande.IsEmpty());  // NOLINT(bugprone-use-after-move)

  // Without a temporary folder a large result fails, and says why.
  const std::string pasta = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", "/sem/essa/pasta", 1);
  EXPECT_THAT([] { (void)ExecutarSQL("select G.ID, D.N from GRANDE G, DIGITO D"); },
              testing::ThrowsMessage<Exception>(testing::HasSubstr("temporary folder for a large query result")));
  pasta.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", pasta.c_str(), 1);
}

TEST_P(Connection, ABatchExcusesOnlyADuplicateOfTheKeyNamed) {
  TConvBlockCommand batch({neKeyViolation});
  for (int id : {1, 1, 2}) batch.AddCommandInsert(MontarInsert("PAI", "ID, NOME", {id, Null}), "PKPAI");
  batch.AddCommand("update PAI set NOME = 'a' where ID = 1");
  batch.ExecutarCommands();
  EXPECT_EQ(count("PAI"), 2);

  batch.AddCommandInsert(MontarInsert("PAI", "ID, NOME", {3, "a"}), "PKPAI");
  EXPECT_THROW(batch.ExecutarCommands(), EDatabaseError);
}

TEST_P(Connection, ALongBatchRunsInOrderAndNamesTheStatementThatFails) {
  TConvBlockCommand batch;
  dm.StartTransaction();
  for (int id = 1; id <= 1200; ++id) batch.AddCommand(MontarInsert("PAI", "ID", {id}) + " -- uma linha");
  batch.AddCommand("update PAI set NOME = {UCASE('fim')} where ID = 1200");
  batch.ExecutarCommands();
  EXPECT_EQ(row("select count(*), max(NOME) from PAI"), "1200|FIM");

  for (int id : {1201, 7, 1202}) batch.AddCommand(MontarInsert("PAI", "ID", {id}));
  try {
    batch.ExecutarCommands();
    ADD_FAILURE();
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Sql(), MontarInsert("PAI", "ID", {7}));
  }
  dm.RollBack();
  EXPECT_EQ(count("PAI"), 0);
}

TEST_P(Connection, ASeriesSentTogetherPassesOverOnlyTheFailuresItIsToldTo) {
  const auto driver = nDMConexao.Conexao().Server().connect(database().params());
  std::vector<std::string> statements;
  for (int id = 1; id <= 250; ++id) statements.push_back(MontarInsert("PAI", "ID", {id}));
  // Duplicates on both sides of the most that go out at once, a text that only looks like two statements, and a
  // change that must see the rows before it.
  statements[60] = statements[59];
  statements[140] = MontarInsert("PAI", "ID", {1});
  statements[141] = "insert into PAI (ID, NOME) values (141, 'um; dois')";
  statements.push_back("update PAI set NOME = 'fim' where ID = 250");
  std::vector<host::Driver::Step> steps;
  for (const std::string& sql : statements) steps.push_back({sql, true});
  std::vector<std::size_t> told;
  std::vector<std::size_t> failed;
  const auto answered = [&](std::size_t place, const EDatabaseError* failure) {
    told.push_back(place);
    if (failure != nullptr) failed.push_back(place);
    return failure == nullptr || failure->Kind() == neKeyViolation;
  };
  driver->begin(false);
  driver->executeEach(steps, answered);
  driver->commit();
  std::vector<std::size_t> inOrder(statements.size());
  std::iota(inOrder.begin(), inOrder.end(), 0);
  EXPECT_EQ(told, inOrder);
  EXPECT_EQ(failed, (std::vector<std::size_t>{60, 140}));
  EXPECT_EQ(row("select count(*), min(ID), max(ID) from PAI"), "248|1|250");
  EXPECT_EQ(rows("select ID, NOME from PAI where NOME is not null order by ID"), (Rows{"141|um; dois", "250|fim"}));

  // A failure that is not passed over stops the series at itself, and the transaction keeps what came before it.
  const std::vector<std::string> stopped{MontarInsert("PAI", "ID", {300}), "insert into FILHO (ID) values (999)",
                                         MontarInsert("PAI", "ID", {301})};
  told.clear();
  failed.clear();
  driver->begin(false);
  try {
    driver->executeEach(std::vector<host::Driver::Step>{{stopped[0], true}, {stopped[1], true}, {stopped[2], true}},
                        answered);
    ADD_FAILURE();
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Sql(), stopped[1]);
    EXPECT_EQ(error.Kind(), neForeignKey);
  }
  driver->commit();
  EXPECT_EQ(told, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(count("PAI", "ID >= 300"), 1);

  // One that cannot be parsed is named exactly, not the series around it.
  driver->begin(false);
  const std::vector<std::string> unparsed{MontarInsert("PAI", "ID", {302}), "insert into PAI (ID) valeus (303)",
                                          MontarInsert("PAI", "ID", {304})};
  try {
    driver->executeEach(std::vector<host::Driver::Step>{{unparsed[0]}, {unparsed[1]}, {unparsed[2]}}, answered);
    ADD_FAILURE();
  } catch (const EDatabaseError& error) {
    EXPECT_EQ(error.Sql(), unparsed[1]);
  }
  driver->rollback();
  EXPECT_EQ(count("PAI", "ID >= 300"), 1);
}

// Statements that give no rows may go out together with those after them. Whatever is told, the statement log, a
// tolerated error, a notice or a statement of another connection, still comes after the statements run before it; a
// failure is the statement's own, nothing after it is run or told, and it is not forgotten by a caller that goes on.
TEST_P(Connection, StatementsSentTogetherAreToldInOrderAndFailAsThemselves) {
  execute("create table AVISO (TEXTO varchar(20))");
  TnSQLConnection& connection = nDMConexao.Conexao();
  TnSQLConnection& other = connection.CloneConnection();
  std::vector<std::string> told;
  connection.OnStatement = [&](std::string_view sql) { told.emplace_back(sql); };
  connection.OnToleratedError = [&](const EDatabaseError& error) { told.push_back("tolerated: " + error.Sql()); };
  other.OnStatement = [&](std::string_view sql) { told.push_back("other: " + std::string(sql)); };
  // As the runner does, the notice is recorded before it is told.
  host::notices::onNotice([&](std::string_view text) {
    connection.ExecuteDirect(MontarInsert("AVISO", "TEXTO", {std::string(text)}));
    told.push_back("notice: " + std::string(text));
  });
  const std::string duplicate = "insert into PAI (ID) values (1)";
  const std::string refused = "insert into FILHO (ID) values (9)";

  connection.StartTransaction();
  dm.ExecutarSQL("insert into PAI (ID, NOME) values (1, 'um')");
  dm.ExecutarSQL(duplicate, {neKeyViolation});
  Avisar("one");
  dm.ExecutarSQL("insert into PAI (ID) values (2)");
  other.Query("select 1 as N from PAI");
  dm.ExecutarSQL("update PAI set NOME = 'dois' where ID = 2");
  EXPECT_EQ(rows("select ID, NOME from PAI order by ID"), (Rows{"1|um", "2|dois"}));
  const std::vector<std::string> first{"start transaction",
                                       "insert into PAI (ID, NOME) values (1, 'um')",
                                       duplicate,
                                       "tolerated: " + duplicate,
                                       "insert into AVISO (TEXTO) values ('one')",
                                       "notice: one",
                                       "insert into PAI (ID) values (2)",
                                       "other: select 1 as N from PAI",
                                       "update PAI set NOME = 'dois' where ID = 2"};
  EXPECT_EQ(std::vector(told.begin(), told.begin() + std::min(told.size(), first.size())), first);

  told.clear();
  expectFailureOf(refused, [&] {
    dm.ExecutarSQL("insert into PAI (ID) values (3)");
    dm.ExecutarSQL(refused, {neKeyViolation});
    dm.ExecutarSQL("insert into PAI (ID) values (4)");
    Avisar("two");
  });
  EXPECT_EQ(told, (std::vector<std::string>{"insert into PAI (ID) values (3)", refused}));
  // Where it was held, a caller that passes over the failure meets it again, and the transaction cannot commit.
  if (onPostgreSQL()) {
    expectFailureOf(refused, [&] { dm.ExecutarSQL("insert into PAI (ID) values (5)"); });
    expectFailureOf(refused, [&] { EXPECT_TRUE(ExecutarSQL("select ID from PAI").IsEmpty()); });
    expectFailureOf(refused, [&] { dm.Commit(); });
  }
  dm.RollBack();
  EXPECT_EQ(count("PAI"), 0);

  // A commit goes out with what is held, and is told after it.
  told.clear();
  connection.StartTransaction();
  for (int id = 1; id <= 150; ++id) dm.ExecutarSQL(MontarInsert("PAI", "ID", {id}));
  dm.ExecutarSQL(MontarInsert("PAI", "ID", {150}), {neKeyViolation});
  dm.Commit();
  EXPECT_EQ(told.size(), 154U);
  EXPECT_EQ(told.back(), "commit");
  EXPECT_EQ(told[told.size() - 2], "tolerated: " + MontarInsert("PAI", "ID", {150}));
  dm.ExecutarSQL("delete from PAI");

  // A lock is for other sessions, which see it at once.
  if (onPostgreSQL()) {
    connection.StartTransaction();
    dm.ExecutarSQL("insert into PAI (ID) values (7)");
    dm.ExecutarSQL("lock table FILHO in access exclusive mode");
    const auto link = connection.Server().connect(database().params());
    EXPECT_FALSE(link->query("select 1 from pg_locks where mode = 'AccessExclusiveLock' and "
                             "relation = 'filho'::regclass and granted")
                     .IsEmpty());
    dm.RollBack();
  }

  // A rollback sends what is held first, so that the log shows what it undid.
  told.clear();
  connection.StartTransaction();
  dm.ExecutarSQL("insert into PAI (ID) values (6)");
  dm.RollBack();
  EXPECT_EQ(told, (std::vector<std::string>{"start transaction", "insert into PAI (ID) values (6)", "rollback"}));
  EXPECT_EQ(count("PAI"), 0);
  host::notices::onNotice({});
  host::notices::take();
  connection.OnStatement = {};
  connection.OnToleratedError = {};
  other.OnStatement = {};
}

// The way back to a savepoint after a refused statement goes out with whatever follows it, and first: a read, a series,
// a statement sent at once. A failure of its own is raised as itself from there, and again until the transaction is
// undone.
TEST_P(Connection, TheWayBackToASavepointGoesBeforeWhatFollowsIt) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  std::vector<std::string> told;
  connection.OnStatement = [&](std::string_view sql) { told.emplace_back(sql); };
  const std::string refused = "insert into FILHO (ID) values (9)";
  const std::string back = "rollback to savepoint TENTATIVA";
  const auto counted = [&] { return connection.Query("select count(*) as N from PAI").First()["N"].AsString(); };
  const struct {
    std::string follows;
    std::function<void()> send;
  } cases[] = {
      {"select count(*) as N from PAI", [&] { EXPECT_EQ(counted(), "1"); }},
      {"insert into PAI (ID) values (3)", [&] { connection.ExecuteAll({"insert into PAI (ID) values (3)"}); }},
      {"savepoint OUTRA", [&] { connection.ExecuteDirect("savepoint OUTRA"); }},
  };
  // As the tries do, with nothing else held back.
  const host::SendingAtOnce atOnce;
  connection.StartTransaction();
  connection.ExecuteDirect("insert into PAI (ID) values (1)");
  for (const auto& [follows, send] : cases) {
    SCOPED_TRACE(follows);
    connection.ExecuteDirect("savepoint TENTATIVA");
    expectFailureOf(refused, [&] { connection.ExecuteAll({"insert into PAI (ID) values (2)", refused}); });
    told.clear();
    connection.ExecuteWithTheNext(back);
    send();
    EXPECT_EQ(told, (std::vector<std::string>{back, follows}));
  }
  EXPECT_EQ(counted(), "2");

  const std::string none = "rollback to savepoint NENHUM";
  expectFailureOf(none, [&] {
    connection.ExecuteWithTheNext(none);
    counted();
  });
  if (onPostgreSQL()) expectFailureOf(none, [&] { connection.ExecuteDirect("insert into PAI (ID) values (5)"); });
  dm.RollBack();
  EXPECT_EQ(count("PAI"), 0);
  connection.OnStatement = {};
}

/// The driver of Oracle and SQL Server, against the one server with an ODBC driver that is at hand.
class OdbcConnection : public Connection {
 protected:
  void SetUp() override {
    Connection::SetUp();
    TnConnectionParams params = database().params();
    const auto sources = scratchFolder() / "odbc.ini";
    setenv("ODBCINI", sources.c_str(), /*replace=*/1);
    // "7.4-2" undoes only the statement that failed, as those two servers do.
    std::ofstream(sources, std::ios::app) << Format(
        "[%0:s]\nDriver=PostgreSQL Unicode\nServername=%1:s\nPort=%2:d\nDatabase=%0:s\nProtocol=7.4-2\nLFConversion=0\n",
        params.database, params.host, params.port);
    const host::odbc::Profile profile{[](const host::odbc::Diagnosis& diagnosis, const std::string& sql) {
                                        return host::postgresql::errorKind(diagnosis.sqlState, sql);
                                      },
                                      {"set datestyle = ISO"}};
    const auto connect = [profile](const TnConnectionParams& to) { return host::odbc::connect(to, profile); };
    odbc_.emplace(host::Server{&host::postgresql::dialect(), connect}, params);
  }

  void TearDown() override {
    odbc_.reset();
    Connection::TearDown();
  }

 private:
  std::optional<CurrentConnection> odbc_;
};
INSTANTIATE_TEST_SUITE_P(, OdbcConnection, testing::Values(TTipoCon::PostgreSQL), serverName);

TEST_P(OdbcConnection, AllModulesShareOneTransaction) { checkTransactions(); }
TEST_P(OdbcConnection, OnlyTheNarrowKindsOfErrorAreTolerated) { checkToleratedErrors(); }
TEST_P(OdbcConnection, ValuesComeBackUnchanged) { checkValuesComeBackUnchanged(); }

TEST_P(OdbcConnection, ALostLinkIsRenewed) {
  EXPECT_THROW(execute("select pg_terminate_backend(pg_backend_pid())"), EDatabaseError);
  dm.Reconectar(10, false);
  EXPECT_EQ(count("PAI"), 0);
}

}  // namespace
}  // namespace tests
