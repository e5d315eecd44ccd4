#include "support/database_test.h"

namespace tests {
namespace {

class OwnQuestions : public DatabaseTest {};
ON_BOTH_SERVERS(OwnQuestions);

// What the connection is told of is what it ran for the caller. The host's own questions stay out of it, also where
// one fails; what the caller held back before one is told all the same, though the question is what sends it.
TEST_P(OwnQuestions, AreToldToNobodyAndWhatWasHeldBeforeThemIsTold) {
  execute("create table PAI (ID integer not null primary key)");
  TnSQLConnection& connection = nDMConexao.Conexao();
  std::vector<std::string> told;
  connection.OnStatement = [&](std::string_view sql) { told.emplace_back(sql); };

  connection.StartTransaction();
  connection.ExecuteDirect("insert into PAI (ID) values (1)");
  std::string seen;
  connection.AskUnannounced([&] { seen = connection.Query("select count(*) as N from PAI").First()["N"].AsString(); });
  EXPECT_THROW(connection.AskUnannounced([&] { connection.Query("select NADA from PAI"); }), EDatabaseError);
  connection.RollBack();
  connection.StartTransaction();
  connection.ExecuteDirect("insert into PAI (ID) values (2)");
  connection.Commit();
  connection.OnStatement = {};

  EXPECT_EQ(seen, "1");
  EXPECT_EQ(told, (std::vector<std::string>{"start transaction", "insert into PAI (ID) values (1)", "rollback",
                                            "start transaction", "insert into PAI (ID) values (2)", "commit"}));
  EXPECT_EQ(rows("select ID from PAI"), (Rows{"2"}));
}

}  // namespace
}  // namespace tests
