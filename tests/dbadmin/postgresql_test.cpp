// The PostgreSQL manager on a real server.

#include "dbadmin/manager_test.h"
#include "servers/server.h"

namespace tests {
namespace {

class PostgreSqlManager : public ManagerTest {
 protected:
  PostgreSqlManager() : ManagerTest("DbAdminPostgreSQL") {}

  void open(bool readOnly) {
    TnConnectionParams params = database_.params();
    params.readOnly = readOnly;
    connect(host::serverOf(TTipoCon::PostgreSQL), params);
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

TEST_F(PostgreSqlManager, AListingLeavesTheCallersTransactionAlone) {
  open(/*readOnly=*/false);
  nDMConexao.StartTransaction();
  ExecutarSQLDireto("create table T (A integer)");
  TStringList sessions;
  EXPORT(PegarUsuarios)(nDMConexao, &sessions);

  EXPECT_TRUE(connection().InTransaction());
  EXPECT_NO_THROW(ExecutarSQLDireto("insert into T values (1)"));
}

}  // namespace
}  // namespace tests
