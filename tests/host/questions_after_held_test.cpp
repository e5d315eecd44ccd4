#include "support/database_test.h"

namespace tests {
namespace {

// The host's own questions go out with the caller's statements held before them: they see what those did, and a
// failure of one of those is the caller's, raised from the asking whatever the question made of it.
class QuestionsAfterHeld : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    execute("create table PAI (ID integer not null primary key, NOME varchar(20))");
    execute("insert into PAI (ID) values (1)");
    connection().OnStatement = [this](std::string_view sql) { told.emplace_back(sql); };
    connection().OnToleratedError = [this](const EDatabaseError& error) { tolerated.emplace_back(error.Sql()); };
  }

  void TearDown() override {
    connection().OnStatement = {};
    connection().OnToleratedError = {};
    DatabaseTest::TearDown();
  }

  static TnSQLConnection& connection() { return nDMConexao.Conexao(); }

  /// The count of PAI's rows, asked as the host asks its own questions; any failure of the question is swallowed, as
  /// a check does that goes on without its answer.
  std::string countedQuietly() {
    std::string seen = "unknown";
    connection().AskUnannounced([&] {
      try {
        seen = connection().Query("select count(*) as N from PAI").First()["N"].AsString();
      } catch (const EDatabaseError&) {
      }
    });
    return seen;
  }

  std::vector<std::string> told;
  std::vector<std::string> tolerated;
};
ON_BOTH_SERVERS(QuestionsAfterHeld);

TEST_P(QuestionsAfterHeld, SeeTheCallersStatementsAndTellThemAndNothingOfTheirOwn) {
  connection().StartTransaction();
  connection().ExecuteDirect("insert into PAI (ID) values (2)");
  connection().ExecuteDirect("insert into PAI (ID) values (1)", {neKeyViolation});
  connection().ExecuteDirect("update PAI set NOME = 'dois' where ID = 2");
  const std::string seen = countedQuietly();
  // A question that asks the server nothing leaves what is held to go later, in its order.
  connection().ExecuteDirect("insert into PAI (ID) values (3)");
  connection().AskUnannounced([] {});
  connection().ExecuteDirect("insert into PAI (ID) values (4)");
  const std::string after = countedQuietly();
  connection().Commit();

  EXPECT_EQ(seen, "2");
  EXPECT_EQ(after, "4");
  EXPECT_EQ(told,
            (std::vector<std::string>{"start transaction", "insert into PAI (ID) values (2)",
                                      "insert into PAI (ID) values (1)", "update PAI set NOME = 'dois' where ID = 2",
                                      "insert into PAI (ID) values (3)", "insert into PAI (ID) values (4)", "commit"}));
  EXPECT_EQ(tolerated, (std::vector<std::string>{"insert into PAI (ID) values (1)"}));
  EXPECT_EQ(rows("select ID, NOME from PAI order by ID"), (Rows{"1|NULL", "2|dois", "3|NULL", "4|NULL"}));
}

// The failed statement is named as itself, from the asking, also where the question swallows its errors or raises
// one of its own; nothing after it is sent, and nothing of the transaction stays.
TEST_P(QuestionsAfterHeld, RaiseAFailureOfTheCallersStatementsAsItsOwn) {
  const std::string failing = "insert into PAI (ID) values (1)";
  const auto failsAsItself = [&](const std::function<void()>& call) {
    try {
      call();
      ADD_FAILURE() << "nothing was raised";
    } catch (const EDatabaseError& error) {
      EXPECT_EQ(error.Sql(), failing);
      EXPECT_EQ(error.Kind(), neKeyViolation);
    }
  };
  struct Case {
    const char* name;
    std::function<void()> question;
  };
  const std::vector<Case> cases{
      {"swallowed", [&] { countedQuietly(); }},
      {"its own failure", [&] { connection().AskUnannounced([&] { connection().Query("select NADA from PAI"); }); }},
      {"a stop of its own before asking", [&] { connection().AskUnannounced([] { throw Exception("stop"); }); }},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    told.clear();
    connection().StartTransaction();
    connection().ExecuteDirect("insert into PAI (ID) values (5)");
    // Where the server takes no statements together, the statement itself raises.
    failsAsItself([&] {
      connection().ExecuteDirect(failing);
      connection().ExecuteDirect("insert into PAI (ID) values (6)");
      one.question();
    });
    // Where the failure spoils the transaction, every later call raises it again.
    if (connection().TipoCon() == TTipoCon::PostgreSQL)
      failsAsItself([&] { connection().ExecuteDirect("insert into PAI (ID) values (7)"); });
    connection().RollBack();
    EXPECT_EQ(told,
              (std::vector<std::string>{"start transaction", "insert into PAI (ID) values (5)", failing, "rollback"}));
    EXPECT_EQ(rows("select ID from PAI order by ID"), (Rows{"1"}));
  }
}

}  // namespace
}  // namespace tests
