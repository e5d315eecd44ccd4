// The PostgreSQL manager on a real server.

#include <algorithm>
#include <chrono>
#include <thread>

#include "dbadmin/manager_test.h"
#include "servers/server.h"
#include "support/postgresql_server.h"

namespace tests {
namespace {

// On a database in each LC_CTYPE that a customer's has. What a test creates on the server is dropped after it, so that
// it runs alike however often it is repeated.
class PostgreSqlManager : public ManagerTest, public testing::WithParamInterface<std::string> {
 protected:
  PostgreSqlManager() : ManagerTest("DbAdminPostgreSQL") {}
  ~PostgreSqlManager() override {
    try {
      for (const std::string& name : databases()) {
        if (std::ranges::find(before_, name) == before_.end()) {
          PostgreSQLServer::instance().administer(Format("drop database %s with (force)", Delimitar(name, "\"", "\"")));
        }
      }
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }

  void open(bool readOnly, std::string database = {}) {
    TnConnectionParams params = databaseParams();
    params.readOnly = readOnly;
    if (!database.empty()) params.database = std::move(database);
    connect(host::serverOf(TTipoCon::PostgreSQL), params);
  }

  static std::string times(int count, std::string_view text) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += text;
    return repeated;
  }

  TnConnectionParams databaseParams() const { return database_.params(); }

  static std::vector<std::string> databases() {
    std::vector<std::string> names;
    TnSQLConnection server(host::serverOf(TTipoCon::PostgreSQL), PostgreSQLServer::instance().params());
    server.Open();
    for (const Registro& row : server.Query("select datname from pg_database"))
      names.push_back(row["DATNAME"].AsString());
    return names;
  }

  TStringList sessions() {
    TStringList lines;
    EXPORT(PegarUsuarios)(nDMConexao, &lines);
    return lines;
  }

 private:
  ScratchDatabase database_{TTipoCon::PostgreSQL, nullptr, GetParam()};
  std::vector<std::string> before_ = databases();
};

std::string localeName(const testing::TestParamInfo<std::string>& locale) {
  return locale.param == "C" ? "C" : "CUtf8";
}

INSTANTIATE_TEST_SUITE_P(, PostgreSqlManager, testing::Values("C", "C.UTF-8"), localeName);

TEST_P(PostgreSqlManager, CreatesADatabaseOfAnyNameEvenOnAReadOnlyConnection) {
  for (const bool readOnly : {false, true}) {
    open(readOnly);
    const std::string name = Format("A\"; drop 'x {UCASE(y)} %d", readOnly);
    EXPORT(CriarDataBase)(nDMConexao, name, "", "");
    EXPECT_EQ(ExecutarSQL(FormatSQL("select 1 from pg_database where datname = %s", name)).RecordCount(), 1);

    EXPECT_THAT(failureOf([&] { EXPORT(CriarDataBase)(nDMConexao, name, "", ""); }), HasSubstr("already exists"));
    EXPECT_EQ(connection().DefaultTransaction.ReadOnly, readOnly);
  }
  EXPECT_THAT(failureOf([] { ExecutarSQLDireto("create table T (A integer)"); }), HasSubstr("read-only"));
}

// The server counts a name's bytes in the database's own encoding, and would cut a longer one without a word. It keeps
// the name in those bytes, where a connection, which speaks UTF-8, would never find one with an accent.
TEST_P(PostgreSqlManager, RefusesANameThatTheServerWouldCutOrThatNoConnectionCouldOpen) {
  open(/*readOnly=*/false);
  ExecutarSQLDireto("create database \"latin1\" encoding 'LATIN1' lc_ctype 'C' lc_collate 'C' template template0");
  const std::tuple<const char*, std::string, const char*> cases[]{
      {"", "u" + times(62, "x"), nullptr},       {"", "v" + times(63, "x"), "63 bytes"},
      {"", "w" + times(31, "ç"), nullptr},       {"", times(32, "ç"), "63 bytes"},
      {"latin1", "l" + times(62, "x"), nullptr}, {"latin1", "m" + times(63, "x"), "63 bytes"},
      {"latin1", "São João", "LATIN1"},
  };
  for (const auto& [database, name, refusal] : cases) {
    SCOPED_TRACE(name);
    open(/*readOnly=*/true, database);
    const std::string created =
        FormatSQL("select count(*) from pg_database where datname like %s", name.substr(0, 20) + "%");
    if (refusal == nullptr) {
      EXPORT(CriarDataBase)(nDMConexao, name, "", "");
      TnConnectionParams params = databaseParams();
      params.database = name;
      TnSQLConnection opened(host::serverOf(TTipoCon::PostgreSQL), params);
      EXPECT_NO_THROW(opened.Open());
    } else {
      EXPECT_THAT(failureOf([&] {
                    EXPORT(CriarDataBase)
                    (nDMConexao, name, "", "");
                  }),
                  AllOf(StartsWith("CriarDataBase: o nome " + name), HasSubstr(refusal)));
      EXPECT_EQ(ExecutarSQL(created).First().Fields().front().AsInteger(), 0);
    }
    EXPECT_TRUE(connection().DefaultTransaction.ReadOnly);
  }
}

// The server copies its template for a new database, and refuses while another session is on it.
TEST_P(PostgreSqlManager, ACreationWhileAnotherSessionIsOnTheTemplateFailsAndMakesNothing) {
  open(/*readOnly=*/false);
  {
    TnConnectionParams params = databaseParams();
    params.database = "template1";
    TnSQLConnection other(host::serverOf(TTipoCon::PostgreSQL), params);
    other.Open();
    EXPECT_THAT(failureOf([&] {
                  EXPORT(CriarDataBase)
                  (nDMConexao, "durante a cópia", "", "");
                }),
                HasSubstr("being accessed by other users"));
  }
  EXPECT_EQ(ExecutarSQL("select 1 from pg_database where datname = 'durante a cópia'").RecordCount(), 0);
  EXPORT(CriarDataBase)(nDMConexao, "durante a cópia", "", "");
  EXPECT_EQ(ExecutarSQL("select 1 from pg_database where datname = 'durante a cópia'").RecordCount(), 1);
}

TEST_P(PostgreSqlManager, ListsSessionsAndTheVersion) {
  open(/*readOnly=*/false);
  ExecutarSQLDireto("set application_name = 'folha'");
  connection().CloneConnection().ExecuteDirect("set application_name = ''");

  TStringList sessions;
  EXPORT(PegarUsuarios)(nDMConexao, &sessions);
  const std::string here = connection().Settings().user + " em 127.0.0.1/32 no ";
  EXPECT_THAT(sessions, testing::IsSupersetOf({here + "folha", here + "(LOCAL)"}));

  const std::int64_t number = ExecutarSQL("show server_version_num").First().Fields().front().AsInteger();
  EXPECT_THAT(EXPORT(Versao)(nDMConexao),
              testing::MatchesRegex(Format(R"(%d\.0+%d\.00\.00000)", number / 10000, number % 10000)));
}

TEST_P(PostgreSqlManager, ACallerAloneReadsOneSessionInsideItsTransactionAndAfter) {
  open(/*readOnly=*/false);
  ExecutarSQLDireto("create table T (A integer)");
  expectOneSessionAroundATransaction("insert into T values (1)");
  EXPECT_EQ(ExecutarSQL("select count(*) from T").First().Fields().front().AsInteger(), 1);
}

// A transaction goes on reading the sessions as it first read them, here in the caller's own look: a session that comes
// later is listed inside it all the same, and one that has gone is not.
TEST_P(PostgreSqlManager, AListingInsideTheCallersTransactionSeesTheSessionsThatCameOrWentSince) {
  open(/*readOnly=*/false);
  ExecutarSQLDireto("create table T (A integer)");
  nDMConexao.StartTransaction();
  ExecutarSQLDireto("insert into T values (1)");
  EXPECT_EQ(ExecutarSQL("select count(*) from pg_stat_activity where datname = current_database()")
                .First()
                .Fields()
                .front()
                .AsInteger(),
            1);
  {
    TnSQLConnection later(host::serverOf(TTipoCon::PostgreSQL), databaseParams());
    later.Open();
    EXPECT_THAT(sessions(), testing::SizeIs(2));  // The caller and the later one.
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (sessions().size() > 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
  EXPECT_THAT(sessions(), testing::SizeIs(1));
  EXPECT_TRUE(connection().InTransaction());
  nDMConexao.Commit();
  EXPECT_EQ(ExecutarSQL("select count(*) from T").First().Fields().front().AsInteger(), 1);
}

// A listing that fails inside the caller's transaction raises, and spoils none of the caller's work.
TEST_P(PostgreSqlManager, AFailedListingInsideTheCallersTransactionLeavesItsWork) {
  open(/*readOnly=*/false);
  ExecutarSQLDireto("create table T (A integer)");
  ExecutarSQLDireto(
      "create function public.pg_stat_clear_snapshot() returns void language plpgsql as "
      "$$ begin raise exception 'sem sessões'; end $$");
  nDMConexao.StartTransaction();
  ExecutarSQLDireto("insert into T values (1)");
  ExecutarSQLDireto("set local search_path = public, pg_catalog");
  TStringList sessions;
  EXPECT_THAT(failureOf([&] {
                EXPORT(PegarUsuarios)
                (nDMConexao, &sessions);
              }),
              AllOf(StartsWith("PegarUsuarios: "), HasSubstr("sem sessões")));
  EXPECT_TRUE(connection().InTransaction());
  EXPECT_NO_THROW(ExecutarSQLDireto("insert into T values (2)"));
  nDMConexao.Commit();
  EXPECT_EQ(ExecutarSQL("select count(*) from T").First().Fields().front().AsInteger(), 2);
}

// The server ends the caller's session while the listing runs in it: the rollback to the listing's savepoint fails as
// well, and the user reads first why the listing failed.
TEST_P(PostgreSqlManager, AListingWhoseSessionTheServerEndsSaysWhyTheListingFailed) {
  open(/*readOnly=*/false);
  ExecutarSQLDireto(
      "create function public.pg_stat_clear_snapshot() returns void language plpgsql as $$ begin "
      "perform pg_catalog.pg_terminate_backend(pg_catalog.pg_backend_pid()); perform pg_catalog.pg_sleep(5); end $$");
  nDMConexao.StartTransaction();
  ExecutarSQLDireto("set local search_path = public, pg_catalog");
  TStringList sessions;
  const std::string failure = failureOf([&] { EXPORT(PegarUsuarios)(nDMConexao, &sessions); });
  EXPECT_THAT(failure, StartsWith("PegarUsuarios: "));
  const std::size_t why = failure.find("terminating connection");
  const std::size_t rollback = failure.find("rollback to savepoint");
  EXPECT_NE(why, failure.npos) << failure;
  EXPECT_LT(why, rollback) << failure;
  EXPECT_THAT(sessions, IsEmpty());
}

TEST_P(PostgreSqlManager, AListingOrACreationLeavesTheCallersTransactionAlone) {
  open(/*readOnly=*/false);
  ExecutarSQLDireto("create table T (A integer)");
  connection().CloneConnection();
  TStringList outside;
  EXPORT(PegarUsuarios)(nDMConexao, &outside);
  nDMConexao.StartTransaction();
  ExecutarSQLDireto("insert into T values (1)");
  TStringList inside;
  EXPORT(PegarUsuarios)(nDMConexao, &inside);
  EXPECT_THAT(inside, testing::UnorderedElementsAreArray(outside));
  EXPECT_THAT(inside, testing::SizeIs(2));
  EXPORT(CriarDataBase)(nDMConexao, "durante", "", "");
  EXPECT_THAT(failureOf([&] { EXPORT(CriarDataBase)(nDMConexao, "durante", "", ""); }), HasSubstr("already exists"));

  EXPECT_TRUE(connection().InTransaction());
  EXPECT_NO_THROW(ExecutarSQLDireto("insert into T values (2)"));
  nDMConexao.Commit();
  EXPECT_EQ(ExecutarSQL("select count(*) from T").First().Fields().front().AsInteger(), 2);
  EXPECT_EQ(ExecutarSQL("select 1 from pg_database where datname = 'durante'").RecordCount(), 1);
}

}  // namespace
}  // namespace tests
