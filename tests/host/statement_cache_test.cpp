#include "data/catalog.h"
#include "servers/server.h"
#include "support/database_test.h"

namespace tests {
namespace {

/// What the catalogue tells of a parent table and of a child whose key points at it.
std::string described() {
  const host::Catalog catalog(nDMConexao.Conexao());
  std::string text;
  for (const char* table : {"PAI", "FILHO"}) {
    for (const host::Column& column : catalog.columns(table)) text += Format("%s.%s ", table, column.name);
    for (const auto& keys : {catalog.keys(table), catalog.referringKeys(table)}) {
      for (const host::Key& key : keys) text += Format("%s:%s(%s) ", table, key.name, Join(key.fields, ","));
    }
  }
  return text;
}

/// The same, read afresh from the server.
std::string describedAfresh() {
  nDMConexao.Conexao().KnownSchema().clear();
  return described();
}

class CatalogueAfterAStatement : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (!host::CatalogCache::enabled()) GTEST_SKIP() << "the catalogue cache is off";
    execute("create table PAI (ID integer not null, NOME varchar(200), constraint PKPAI primary key (ID))");
    execute(
        "create table FILHO (ID integer not null, IDPAI integer, "
        "constraint FKFILHO foreign key (IDPAI) references PAI (ID))");
    execute("create table AVISO (TEXTO varchar(200))");
    execute("insert into PAI (ID, NOME) values (1, 'um')");
  }
};
ON_BOTH_SERVERS(CatalogueAfterAStatement);

// A change of rows changes nothing of the schema, whatever its texts and comments hold: the catalogue keeps what it
// knows of the tables they name, the keys that point at them among it. Another link adds a column to each behind its
// back, which only a catalogue that forgot them would see.
TEST_P(CatalogueAfterAStatement, AChangeOfRowsWhoseTextsNameTablesForgetsNothing) {
  const auto other = host::serverOf(GetParam()).connect(database().params());
  const std::vector<std::string> changes{
      "update PAI set NOME = 'Lei 123; e arts. 181-B da tabela FILHO' where ID = 1",
      "insert into AVISO (TEXTO) values ('PAI; FILHO: alter table PAI drop NOME')",
      "-- the customer's notice; kept\ninsert into AVISO (TEXTO) values ('the keys of FILHO')",
      Format("/* by hand */ update %s set NOME = 'FILHO;PAI' where ID = 1", onFirebird() ? "\"PAI\"" : "\"pai\""),
  };
  for (std::size_t change = 0; change < changes.size(); ++change) {
    SCOPED_TRACE(changes[change]);
    const std::string known = described();
    for (const char* table : {"PAI", "FILHO"})
      other->execute(Format("alter table %s add NOVA%d integer", table, change), false);
    dm.ExecutarSQL(changes[change], {});
    EXPECT_EQ(described(), known);
    EXPECT_NE(describedAfresh(), known);
  }
  EXPECT_EQ(rows("select NOME from PAI"), (Rows{"FILHO;PAI"}));
  EXPECT_EQ(count("AVISO"), 2);
}

// A change of the schema behind a comment, or behind a change of rows whose text holds a semicolon, is one.
TEST_P(CatalogueAfterAStatement, AChangeOfTheSchemaBehindACommentOrATextIsKnown) {
  std::vector<std::string> changes{
      "/* insert into PAI */ alter table PAI add OUTRA integer",
      "-- rows; only\nalter table FILHO drop constraint FKFILHO",
  };
  // PostgreSQL runs what follows a semicolon, too, also past a comment inside a comment or an escaped quote.
  if (onPostgreSQL()) {
    changes.emplace_back("update PAI set NOME = 'a;b'; alter table FILHO add MAIS integer");
    changes.emplace_back("/* /* */ insert into AVISO (TEXTO) values ('x') */ alter table PAI add N1 integer");
    changes.emplace_back("update PAI set NOME = E'\\''; alter table FILHO add N2 integer");
  }
  for (const std::string& change : changes) {
    SCOPED_TRACE(change);
    described();
    dm.ExecutarSQL(change, {});
    const std::string remembered = described();
    EXPECT_EQ(remembered, describedAfresh());
  }
}

}  // namespace
}  // namespace tests
