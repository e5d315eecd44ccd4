#include "conversion/drops.h"
#include "host/dataset.h"
#include "support/database_test.h"

namespace tests {
namespace {

class CatalogueAskedAgain : public DatabaseTest {};
ON_BOTH_SERVERS(CatalogueAskedAgain);

std::vector<std::string> lines(const TnClientDataSet& rows) {
  std::vector<std::string> out{Join(rows.FieldNames(), ",")};
  for (const Registro& row : rows) {
    std::vector<std::string> values;
    for (const Variant& value : row.Fields()) values.push_back(value.IsNull() ? "null" : value.AsString());
    out.push_back(Join(values, ","));
  }
  return out;
}

// A check's question asked again is answered as it was, its fields and its rows in their order, until a link sends a
// statement: a change of rows, a change of the schema or a rollback, on this link or another of the process, makes the
// next one read the database again. One that the server refuses fails each time it is asked.
TEST_P(CatalogueAskedAgain, IsAnsweredAsItWasUntilAStatementGoesOut) {
  execute("create table PAI (ID integer not null primary key, NOME varchar(10))");
  execute("insert into PAI (ID, NOME) values (1, 'c')");
  execute("insert into PAI (ID, NOME) values (3, null)");
  TnSQLConnection& connection = nDMConexao.Conexao();
  const std::string question = "select ID, NOME from PAI order by ID desc";
  const auto asked = [&] { return lines(host::drops::askedOfTheCatalogue(connection, question)); };
  const std::vector<std::string> first{"ID,NOME", "3,null", "1,c"};
  EXPECT_EQ(asked(), first);
  EXPECT_EQ(asked(), first);

  connection.ExecuteDirect("insert into PAI (ID, NOME) values (2, 'a')");
  EXPECT_EQ(asked(), (std::vector<std::string>{"ID,NOME", "3,null", "2,a", "1,c"}));
  const std::string every = "select * from PAI where ID = 2";
  EXPECT_EQ(lines(host::drops::askedOfTheCatalogue(connection, every)), (std::vector<std::string>{"ID,NOME", "2,a"}));
  connection.ExecuteDirect("alter table PAI add OUTRO integer");
  EXPECT_EQ(lines(host::drops::askedOfTheCatalogue(connection, every)),
            (std::vector<std::string>{"ID,NOME,OUTRO", "2,a,null"}));

  connection.StartTransaction();
  EXPECT_EQ(asked().size(), 4U);
  connection.ExecuteDirect("delete from PAI where ID = 3");
  EXPECT_EQ(asked(), (std::vector<std::string>{"ID,NOME", "2,a", "1,c"}));
  connection.RollBack();
  EXPECT_EQ(asked(), (std::vector<std::string>{"ID,NOME", "3,null", "2,a", "1,c"}));
  // Another link of the process changes what this one would read without this one sending anything.
  {
    TnSQLConnection other(connection.Server(), connection.Settings());
    other.Open();
    other.ExecuteDirect("delete from PAI where ID = 2");
  }
  EXPECT_EQ(asked(), (std::vector<std::string>{"ID,NOME", "3,null", "1,c"}));

  EXPECT_THROW(host::drops::askedOfTheCatalogue(connection, "select NADA from PAI"), EDatabaseError);
  EXPECT_THROW(host::drops::askedOfTheCatalogue(connection, "select NADA from PAI"), EDatabaseError);
}

}  // namespace
}  // namespace tests
