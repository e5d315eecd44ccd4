// The SQL Server manager on a recording connection.

#include "dbadmin/recording_test.h"

namespace tests {
namespace {

struct SqlServerManager : RecordingTest {
  SqlServerManager() : RecordingTest("DbAdminMSSQL") { connectToRecorder(TTipoCon::SQLServer, {.database = "livros"}); }
};

TEST_F(SqlServerManager, NamesTheDatabaseAndItsFilesAfterThePath) {
  // In the bracketed name ] doubles to ]], and in the N'' literals ' doubles to ''; the braces
  // arrive as they are and are not taken for an escape. The extension .bak gives way to .mdf and
  // _log.ldf, while the dot in the folder v1.2 is left alone.
  EXPORT(CriarDataBase)(nDMConexao, R"(D:\v1.2\d'a]{UCASE(x)}.bak)", "", "");

  ASSERT_THAT(sent(), Not(IsEmpty()));
  EXPECT_THAT(sent().front(),
              AllOf(StartsWith("CREATE DATABASE [d'a]]{UCASE(x)}] "),
                    HasSubstr(R"((NAME = N'd''a]{UCASE(x)}', FILENAME = N'D:\v1.2\d''a]{UCASE(x)}.mdf',)"),
                    HasSubstr(R"((NAME = N'd''a]{UCASE(x)}_log', FILENAME = N'D:\v1.2\d''a]{UCASE(x)}_log.ldf',)")));
  EXPECT_EQ(sent().back(), "ALTER DATABASE [d'a]]{UCASE(x)}] SET ALLOW_SNAPSHOT_ISOLATION ON");
}

TEST_F(SqlServerManager, RefusesAPathThatNamesNoDatabase) {
  // Nothing at all, a folder, an extension without a stem and a bare drive: once folder and
  // extension are taken off, no name is left.
  for (const char* path : {"", R"(D:\Dados\)", R"(D:\Dados\.mdf)", "D:"}) {
    EXPECT_THAT(failureOf([&] {
                  EXPORT(CriarDataBase)
                  (nDMConexao, path, "", "");
                }),
                StartsWith("CriarDataBase: informe o caminho do arquivo do banco"))
        << path;
  }
  EXPECT_THAT(sent(), IsEmpty());
}

TEST_F(SqlServerManager, SetsNoOptionOfADatabaseThatItCouldNotCreate) {
  refuse("CREATE DATABASE [livros]");
  failureOf([&] { EXPORT(CriarDataBase)(nDMConexao, "/v1.2/livros", "", ""); });
  // A DROP after a failed CREATE could remove a database of that name that was there before.
  EXPECT_THAT(sent(), Not(Contains(testing::AnyOf(StartsWith("ALTER"), StartsWith("DROP")))));
}

TEST_F(SqlServerManager, DropsADatabaseThatDidNotGetItsOptions) {
  refuse("SET ANSI_NULLS OFF");
  EXPECT_EQ(failureOf([&] { EXPORT(CriarDataBase)(nDMConexao, "/v1.2/livros", "", ""); }), "refused");
  // Here the CREATE went through, so the half-configured database is dropped, and the caller still
  // reads the error of the SET, not one about the drop.
  EXPECT_EQ(sent().back(), "DROP DATABASE [livros]");
}

// A listing that failed is no list of nobody.
TEST_F(SqlServerManager, ListsSessionsAndSaysWhyItCouldNot) {
  answer("SYSPROCESSES", "USERNAME", {"ana em pc1 no folha", Null});
  TStringList sessions;
  EXPORT(PegarUsuarios)(nDMConexao, &sessions);
  refuse("SYSPROCESSES");
  EXPECT_THAT(failureOf([&] {
                EXPORT(PegarUsuarios)
                (nDMConexao, &sessions);
              }),
              AllOf(StartsWith("PegarUsuarios: "), HasSubstr("refused")));

  // The lines are those of the first listing: the Null row became an empty line, and the listing
  // that failed left the list as it was.
  EXPECT_THAT(sessions, ElementsAre("ana em pc1 no folha", ""));
  EXPECT_FALSE(connection().InTransaction());
  EXPECT_EQ(failureOf([&] { EXPORT(PegarUsuarios)(nDMConexao, nullptr); }), "PegarUsuarios: _AUser não poder ser nil");
}

TEST_F(SqlServerManager, WritesTheVersionWithDots) {
  answer("ProductVersion", "VERSION", {"15.0.2000.5"});
  // The minor 0 is padded to four digits and the build 2000 to five; the final 5 does not appear.
  EXPECT_EQ(EXPORT(Versao)(nDMConexao), "15.0000.00.02000");
  EXPECT_EQ(VersaoComPontos(0), "0...");
}

}  // namespace
}  // namespace tests
