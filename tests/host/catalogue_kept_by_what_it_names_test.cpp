#include "conversion/drops.h"
#include "host/dataset.h"
#include "servers/dialect.h"
#include "support/database_test.h"

namespace tests {
namespace {

class CatalogueKeptByWhatItNames : public DatabaseTest {};
ON_BOTH_SERVERS(CatalogueKeptByWhatItNames);

// Which columns of FILHO an insert that leaves them out would fail at, asked as the checks before a release ask it:
// kept under the table and its domains, the answer follows each change that may move it, named or not.
TEST_P(CatalogueKeptByWhatItNames, FollowsEveryChangeThatMovesTheAnswer) {
  const bool postgresql = GetParam() == TTipoCon::PostgreSQL;
  execute("create table OUTRA (ID integer not null primary key)");
  execute("create domain DNOME as varchar(10)");
  execute("create table FILHO (ID integer not null primary key, NOME DNOME, VALOR integer, ORDEM integer)");
  execute("insert into FILHO (ID) values (1)");
  TnSQLConnection& connection = nDMConexao.Conexao();
  const std::string question = connection.Dialect().columnsTakingNoNullQuery("FILHO");
  const auto needing = [&] {
    std::vector<std::string> names;
    for (const Registro& row : host::drops::askedOfTheCatalogue(connection, question, "FILHO DOMAIN"))
      if (row["GIVEN"].AsInteger() == 0) names.push_back(UpperCase(row["NAME"].AsString()));
    return names;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(needing(), Names{"ID"});
  // Changes of rows, and of another table, leave it as it was.
  connection.ExecuteDirect("insert into FILHO (ID) values (2)");
  connection.ExecuteDirect("alter table OUTRA add NOME varchar(5)");
  EXPECT_EQ(needing(), Names{"ID"});
  connection.ExecuteDirect("update FILHO set VALOR = 0");
  connection.ExecuteDirect("alter table FILHO alter VALOR set not null");
  EXPECT_EQ(needing(), (Names{"ID", "VALOR"}));

  // A change gone back from, to a savepoint set before it was read.
  connection.StartTransaction();
  connection.ExecuteDirect("savepoint ANTES");
  connection.ExecuteDirect("update FILHO set ORDEM = 0");
  connection.ExecuteDirect("alter table FILHO alter ORDEM set not null");
  EXPECT_EQ(needing(), (Names{"ID", "VALOR", "ORDEM"}));
  connection.ExecuteDirect("rollback to savepoint ANTES");
  EXPECT_EQ(needing(), (Names{"ID", "VALOR"}));
  connection.Commit();

  if (!postgresql) return;
  // The domain made to take no null, which the statement names as a domain only.
  connection.ExecuteDirect("update FILHO set NOME = 'a'");
  connection.ExecuteDirect("alter domain DNOME set not null");
  EXPECT_EQ(needing(), (Names{"ID", "NOME", "VALOR"}));
  // A default dropped with the sequence that it draws from, by a drop that names neither the table nor the column.
  connection.ExecuteDirect("create sequence SORDEM");
  connection.ExecuteDirect("update FILHO set ORDEM = 0");
  connection.ExecuteDirect("alter table FILHO alter ORDEM set default nextval('SORDEM')");
  connection.ExecuteDirect("alter table FILHO alter ORDEM set not null");
  EXPECT_EQ(needing(), (Names{"ID", "NOME", "VALOR"}));
  connection.ExecuteDirect("drop sequence SORDEM cascade");
  EXPECT_EQ(needing(), (Names{"ID", "NOME", "VALOR", "ORDEM"}));
  // A trigger on changes of the schema that changes the table at a statement that names another.
  connection.ExecuteDirect("alter table FILHO alter ORDEM drop not null");
  EXPECT_EQ(needing(), (Names{"ID", "NOME", "VALOR"}));
  connection.ExecuteDirect(
      "create function ORDEM_OBRIGATORIA() returns event_trigger language plpgsql as $$ begin if exists (select 1 "
      "from pg_attribute where attrelid = to_regclass('fil' || 'ho') and attname = 'ordem' and not attnotnull) then "
      "execute 'alter table fil' || 'ho alter ordem set not null'; end if; end $$");
  connection.ExecuteDirect(
      "create event trigger ORDEM_OBRIGATORIA on ddl_command_end execute function ORDEM_OBRIGATORIA()");
  connection.ExecuteDirect("alter event trigger ORDEM_OBRIGATORIA disable");
  EXPECT_EQ(needing(), (Names{"ID", "NOME", "VALOR"}));
  // Kept while the trigger was off, and not once it is on.
  connection.ExecuteDirect("alter event trigger ORDEM_OBRIGATORIA enable");
  EXPECT_EQ(needing(), (Names{"ID", "NOME", "VALOR"}));
  connection.ExecuteDirect("alter table OUTRA add VALOR integer");
  EXPECT_EQ(needing(), (Names{"ID", "NOME", "VALOR", "ORDEM"}));
  connection.ExecuteDirect("drop event trigger ORDEM_OBRIGATORIA");
}

}  // namespace
}  // namespace tests
