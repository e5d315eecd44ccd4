#include "support/database_test.h"

namespace tests {
namespace {

// Questions of the catalogue read ahead together are answered as if each had been asked at its call: in its own
// words, told then, failing there, and asked anew once anything else has been sent.
class CatalogueReadAhead : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    execute("create table PAI (ID integer not null primary key)");
    connection().OnStatement = [this](std::string_view sql) { told.emplace_back(sql); };
  }

  void TearDown() override {
    connection().OnStatement = {};
    DatabaseTest::TearDown();
  }

  static TnSQLConnection& connection() { return nDMConexao.Conexao(); }

  /// How many tables of the name the catalogue holds.
  std::string tablesNamed(const std::string& name) const {
    return GetParam() == TTipoCon::Firebird
               ? Format("select count(*) as N from rdb$relations where rdb$relation_name = '%s'", name)
               : Format("select count(*) as N from pg_class where relname = '%s'", LowerCase(name));
  }
  std::string failing() const {
    return GetParam() == TTipoCon::Firebird ? "select count(*) as N from rdb$nada"
                                            : "select count(*) as N from pg_nada";
  }
  static std::string asked(const std::string& sql) { return connection().QueryCatalog(sql).First()["N"].AsString(); }

  std::vector<std::string> told;
};
ON_BOTH_SERVERS(CatalogueReadAhead);

TEST_P(CatalogueReadAhead, AnswersAsAskedAtEachCallUntilAStatementComesBetween) {
  for (const bool inTransaction : {false, true}) {
    SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
    told.clear();
    if (inTransaction) connection().StartTransaction();
    connection().ReadCatalogAhead({tablesNamed("PAI"), tablesNamed("FILHO"), tablesNamed("NETO")});
    EXPECT_EQ(asked(tablesNamed("PAI")), "1");
    // Made after the questions went out, and seen by the one asked after it.
    connection().ExecuteDirect("create table FILHO (ID integer not null primary key)");
    EXPECT_EQ(asked(tablesNamed("FILHO")), "1");
    EXPECT_EQ(asked(tablesNamed("NETO")), "0");
    if (inTransaction) connection().Commit();
    std::vector<std::string> expected{tablesNamed("PAI"), "create table FILHO (ID integer not null primary key)",
                                      tablesNamed("FILHO"), tablesNamed("NETO")};
    if (inTransaction) {
      expected.insert(expected.begin(), "start transaction");
      expected.emplace_back("commit");
    }
    EXPECT_EQ(told, expected);
    execute("drop table FILHO");
  }
}

// A question that fails raises its failure at its own call, after the answers before it; the one after it is asked
// anew, and outside a transaction answered.
TEST_P(CatalogueReadAhead, AFailureComesFromTheCallOfItsQuestion) {
  connection().ReadCatalogAhead({tablesNamed("PAI"), failing(), tablesNamed("PAI")});
  EXPECT_EQ(asked(tablesNamed("PAI")), "1");
  EXPECT_THROW(asked(failing()), EDatabaseError);
  EXPECT_EQ(asked(tablesNamed("PAI")), "1");
  EXPECT_EQ(told, (std::vector<std::string>{tablesNamed("PAI"), failing(), tablesNamed("PAI")}));
}

}  // namespace
}  // namespace tests
