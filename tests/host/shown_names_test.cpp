// What a stop tells of a customer's object names it as the server holds it, and the statement it gives undoes it.

#include "host/query.h"
#include "servers/dialect.h"
#include "support/database_test.h"

namespace tests {
namespace {

class ShownNames : public DatabaseTest {};
ON_BOTH_SERVERS(ShownNames);

// A role made without quotes is held in capitals on Firebird and in small letters on PostgreSQL, and a user of either
// finds it under that name.
TEST_P(ShownNames, TheRightsOfARoleNameItAsTheServerHoldsIt) {
  execute("create table NOTA (ID integer not null primary key, OBS varchar(20))");
  if (onFirebird()) {
    execute("create role cli_leitor");
  } else {
    // Roles are the server's, not the database's: one that an earlier test made is taken as it is.
    execute(
        "do $$ begin if not exists (select 1 from pg_roles where rolname = 'cli_leitor') then create role "
        "cli_leitor; end if; end $$");
  }
  execute("grant select on NOTA to cli_leitor");
  execute("grant update (OBS) on NOTA to cli_leitor");

  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::Dialect& dialect = connection.Dialect();
  const std::string table = dialect.reachable(connection, "NOTA", {});
  const std::string held = onFirebird() ? "CLI_LEITOR" : "cli_leitor";
  for (const std::string& sql :
       {dialect.columnGrantsAndNotesQuery("NOTA", "OBS", table), dialect.grantsAndNotesQuery("NOTA", table)}) {
    const TnClientDataSet given = ExecutarSQL(sql);
    ASSERT_FALSE(given.IsEmpty()) << sql;
    for (const Registro& right : given) {
      EXPECT_THAT(right["NAME"].AsString(), HasSubstr("the rights of " + held + " on ")) << sql;
      execute(right["UNDO"].AsString());
    }
  }
  EXPECT_TRUE(ExecutarSQL(dialect.grantsAndNotesQuery("NOTA", table)).IsEmpty());
}

}  // namespace
}  // namespace tests
