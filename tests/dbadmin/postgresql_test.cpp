// The PostgreSQL manager on a real server.

#include <chrono>
#include <thread>

#include "dbadmin/manager_test.h"
#include "servers/server.h"

namespace tests {
namespace {

class PostgreSqlManager : public ManagerTest {
 protected:
  PostgreSqlManager() : ManagerTest("DbAdminPostgreSQL") {}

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

  TStringList sessions() {
    TStringList lines;
    EXPORT(PegarUsuarios)(nDMConexao, &lines);
    return lines;
  }

 private:
  ScratchDatabase database_{TTipoCon::PostgreSQL};
};

TEST_F(PostgreSqlManager, CreatesADatabaseOfAnyNameEvenOnAReadOnlyConnection) {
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

// The server counts a name's bytes in the database's own encoding, and would cut a longer one without a word.
TEST_F(PostgreSqlManager, RefusesANameThatTheServerWouldCut) {
  open(/*readOnly=*/false);
  ExecutarSQLDireto("create database \"latin1\" encoding 'LATIN1' lc_ctype 'C' lc_collate 'C' template template0");
  const std::tuple<const char*, std::string, bool> cases[]{
      {"", "u" + times(62, "x"), true}, {"", "v" + times(63, "x"), false}, {"", "w" + times(31, "ç"), true},
      {"", times(32, "ç"), false},      {"latin1", times(63, "é"), true},  {"latin1", times(64, "ê"), false},
  };
  for (const auto& [database, name, fits] : cases) {
    SCOPED_TRACE(name);
    open(/*readOnly=*/true, database);
    const std::string created =
        FormatSQL("select count(*) from pg_database where datname like %s", name.substr(0, 20) + "%");
    if (fits) {
      EXPORT(CriarDataBase)(nDMConexao, name, "", "");
      EXPECT_EQ(ExecutarSQL(FormatSQL("select datname from pg_database where datname = %s", name)).RecordCount(), 1);
    } else {
      EXPECT_THAT(failureOf([&] {
                    EXPORT(CriarDataBase)
                    (nDMConexao, name, "", "");
                  }),
                  AllOf(StartsWith("CriarDataBase: "), HasSubstr("63")));
      EXPECT_EQ(ExecutarSQL(created).First().Fields().front().AsInteger(), 0);
    }
    EXPECT_TRUE(connection().DefaultTransaction.ReadOnly);
  }
}

TEST_F(PostgreSqlManager, ListsSessionsAndTheVersion) {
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

TEST_F(PostgreSqlManager, ACallerAloneReadsOneSessionInsideItsTransactionAndAfter) {
  open(/*readOnly=*/false);
  ExecutarSQLDireto("create table T (A integer)");
  expectOneSessionAroundATransaction("insert into T values (1)");
  EXPECT_EQ(ExecutarSQL("select count(*) from T").First().Fields().front().AsInteger(), 1);
}

// A transaction goes on reading the sessions as it first read them, here in the caller's own look: a session that comes
// later is listed inside it all the same, and one that has gone is not.
TEST_F(PostgreSqlManager, AListingInsideTheCallersTransactionSeesTheSessionsThatCameOrWentSince) {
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
TEST_F(PostgreSqlManager, AFailedListingInsideTheCallersTransactionLeavesItsWork) {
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

TEST_F(PostgreSqlManager, AListingOrACreationLeavesTheCallersTransactionAlone) {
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
