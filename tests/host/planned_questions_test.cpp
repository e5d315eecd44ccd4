#include "data/transaction.h"
#include "servers/driver.h"
#include "servers/server.h"
#include "support/database_test.h"

namespace tests {
namespace {

// A question of the catalogue that the link asks again is answered by the one plan that the server made as it planned
// it, outside a transaction, and the session's own setting of plans stays as it was.
class PlannedQuestions : public DatabaseTest {
 protected:
  static TnSQLConnection& connection() { return nDMConexao.Conexao(); }
  static std::string columnsOf(const std::string& table) {
    return Format("select count(*) as N from pg_attribute where attrelid = to_regclass('%s') and attnum > 0",
                  LowerCase(table));
  }
  static std::string asked(const std::string& sql) { return connection().QueryCatalog(sql).First()["N"].AsString(); }
  static std::string valueOf(const std::string& sql) { return connection().Query(sql).First()["V"].AsString(); }
};
ON_BOTH_SERVERS(PlannedQuestions);

TEST_P(PlannedQuestions, AnswerTheCatalogueAsItStandsByOnePlanAndLeaveTheSessionsSetting) {
  if (onFirebird()) GTEST_SKIP() << "the plans of PostgreSQL";
  execute("create table PAI (ID integer not null primary key)");
  execute("create table OUTRA (ID integer not null primary key, NOME varchar(10))");
  for (int column = 1; column <= 8; ++column) {
    execute(Format("alter table PAI add C%d integer", column));
    EXPECT_EQ(asked(columnsOf("PAI")), std::to_string(column + 1)) << "after column " << column;
  }
  // The same plan, for another table.
  EXPECT_EQ(asked(columnsOf("OUTRA")), "2");
  EXPECT_EQ(valueOf("select custom_plans::text || ' ' || (generic_plans > 0)::text as V from pg_prepared_statements "
                    "where statement like '%pg_attribute%'"),
            "0 true");
  EXPECT_EQ(valueOf("select current_setting('plan_cache_mode') as V"), "auto");
}

// A planned question that fails raises its failure at its call; the link then answers the next one, and has kept no
// setting of the failed question's. One that the server cannot plan is asked as it stands.
TEST_P(PlannedQuestions, AFailureIsThatQuestionsAlone) {
  if (onFirebird()) GTEST_SKIP() << "the plans of PostgreSQL";
  execute("create table PAI (ID integer not null primary key)");
  const std::string failing = "select count(*) as N from pg_attribute where attrelid = cast('NADA' as regclass)";
  for (int time = 0; time < 3; ++time) {
    EXPECT_THROW(asked(failing), EDatabaseError);
    EXPECT_EQ(asked(columnsOf("PAI")), "1");
  }
  // One that the server cannot plan is asked as it stands.
  for (int time = 0; time < 3; ++time)
    EXPECT_EQ(connection().QueryCatalog("show datestyle").First()["DATESTYLE"].AsString(), "ISO, MDY");
  EXPECT_EQ(valueOf("select current_setting('plan_cache_mode') as V"), "auto");
  execute("alter table PAI add NOME varchar(10)");
  EXPECT_EQ(asked(columnsOf("PAI")), "2");
}

// Inside a transaction too: the plan answers the schema as the transaction's own changes and another session's leave
// it, and after each answer the session's setting is as it was, for the statements and the customer's routines after
// it.
TEST_P(PlannedQuestions, InsideATransactionAnswerTheSchemaAsItStandsByOnePlan) {
  if (onFirebird()) GTEST_SKIP() << "the plans of PostgreSQL";
  execute("create table PAI (ID integer not null primary key)");
  {
    host::Transaction transaction(connection());
    for (int column = 1; column <= 8; ++column) {
      execute(Format("alter table PAI add C%d integer", column));
      EXPECT_EQ(asked(columnsOf("PAI")), std::to_string(column + 1)) << "after column " << column;
      EXPECT_EQ(valueOf("select current_setting('plan_cache_mode') as V"), "auto");
    }
    transaction.commit();
  }
  TnSQLConnection& other = connection().CloneConnection();
  other.ExecuteDirect("alter table PAI add C9 integer");
  other.ExecuteDirect("create table OUTRA (ID integer not null primary key, NOME varchar(10))");
  {
    host::Transaction transaction(connection());
    EXPECT_EQ(asked(columnsOf("PAI")), "10");
    EXPECT_EQ(asked(columnsOf("OUTRA")), "2");
    // A question that fails spoils the transaction, which the link rolls back with the setting.
    EXPECT_THROW(asked("select count(*) as N from pg_attribute where attrelid = cast('NADA' as regclass)"),
                 EDatabaseError);
  }
  EXPECT_EQ(valueOf("select current_setting('plan_cache_mode') as V"), "auto");
  EXPECT_EQ(valueOf("select custom_plans::text || ' ' || (generic_plans > 0)::text as V from pg_prepared_statements "
                    "where statement like '%pg_attribute%' and statement like '%to_regclass%'"),
            "0 true");
}

// Questions asked together plan those that come again in the same round trip as their answers. Inside a transaction,
// after a duplicate that was let pass, the transaction goes on with what it held before the duplicate.
TEST_P(PlannedQuestions, AskedTogetherThoseThatComeAgainArePlannedAndTheTransactionGoesOn) {
  if (onFirebird()) GTEST_SKIP() << "the plans of PostgreSQL";
  execute("create table PAI (ID integer not null primary key, NOME varchar(10))");
  const auto driver = connection().Server().connect(database().params());
  const auto passOverDuplicates = [](std::size_t, const EDatabaseError* failure) {
    return failure == nullptr || failure->Kind() == neKeyViolation;
  };
  for (const bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "in a transaction" : "outside a transaction");
    const int id = inside ? 1 : 2;
    const std::string insert = MontarInsert("PAI", "ID", {id});
    if (inside) {
      driver->begin(false);
      driver->executeEach(std::vector<host::Driver::Step>{{insert, true}, {insert, true}}, passOverDuplicates);
    }
    // Other questions each time, which the link has not planned yet.
    const std::string datestyle = inside ? "show datestyle" : "show DateStyle";
    const std::string columns = columnsOf("PAI") + (inside ? "" : " and attnum < 100");
    const std::vector<std::string> questions{columns, datestyle, columns, datestyle, columns};
    const std::vector<host::Driver::Answer> answers = driver->catalogQueryEach(questions);
    ASSERT_EQ(answers.size(), questions.size());
    std::vector<std::string> read;
    for (const host::Driver::Answer& answer : answers) {
      EXPECT_FALSE(answer.failure) << answer.failure->what();
      read.push_back(answer.rows.First().Fields().front().AsString());
    }
    EXPECT_EQ(read, (std::vector<std::string>{"2", "ISO, MDY", "2", "ISO, MDY", "2"}));
    if (inside) {
      driver->executeEach(std::vector<host::Driver::Step>{{"update PAI set NOME = 'depois'"}}, passOverDuplicates);
      driver->commit();
    } else {
      execute(insert);
    }
  }
  EXPECT_EQ(rows("select ID, NOME from PAI order by ID"), (Rows{"1|depois", "2|NULL"}));
  EXPECT_EQ(driver->query("select count(*) as N from pg_prepared_statements where statement like '%pg_attribute%'")
                .First()["N"]
                .AsString(),
            "2");
}

}  // namespace
}  // namespace tests
