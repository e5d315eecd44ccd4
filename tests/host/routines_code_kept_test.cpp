#include "data/catalog.h"
#include "host/dataset.h"
#include "servers/dialect.h"
#include "support/database_test.h"
#include "support/system.h"

namespace tests {
namespace {

class RoutinesCodeKept : public DatabaseTest {
 protected:
  /// The routines whose code the checks read, by name.
  static std::vector<std::string> routines() {
    TnSQLConnection& connection = nDMConexao.Conexao();
    std::vector<std::string> names;
    for (const auto& [name, code] : connection.Dialect().routinesCode(connection)) names.push_back(name);
    return names;
  }

  /// A statement of a session that is none of this process's, as a user's tool would send it.
  void fromAnotherSession(const std::string& sql) {
    mustRun(Format("PGPASSWORD=%s psql -qX -v ON_ERROR_STOP=1 -c %s %s", shellQuoted(database().params().password),
                   shellQuoted(sql), shellQuoted(database().address())));
  }
};
INSTANTIATE_TEST_SUITE_P(, RoutinesCodeKept, testing::Values(TTipoCon::PostgreSQL), tests::serverName);

// The code of every routine is read once and kept across releases: a routine that a statement of the link makes, one
// that another link of the process makes, one that another session makes before a release begins and one that a
// trigger on changes of the schema makes at a statement that names no routine are all read. The runner's keepers, made
// and dropped at every release, are never among them.
TEST_P(RoutinesCodeKept, IsReadAgainWhereARoutineMayHaveComeAndNeverHoldsTheKeepers) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::Dialect& dialect = connection.Dialect();
  execute("create table PAI (ID integer not null primary key)");
  execute("create function PRIMEIRA() returns integer language sql as 'select 1'");
  EXPECT_THAT(routines(), Contains("PRIMEIRA"));

  for (const std::string& sql : dialect.keepOthersOut("PAI", "DBMIG_BLOQUEIO_1", "upgrading")) execute(sql);
  EXPECT_THAT(routines(), testing::Not(Contains(testing::StartsWith("DBMIG_BLOQUEIO"))));
  connection.ExecuteDirect("create function SEGUNDA() returns integer language sql as 'select 2'");
  EXPECT_THAT(routines(), Contains("SEGUNDA"));

  {
    TnSQLConnection other(connection.Server(), connection.Settings());
    other.Open();
    other.ExecuteDirect("create function TERCEIRA() returns integer language sql as 'select 3'");
  }
  EXPECT_THAT(routines(), Contains("TERCEIRA"));

  host::Catalog(connection).releaseBegins();
  EXPECT_THAT(routines(), testing::Not(Contains("QUARTA")));
  fromAnotherSession("create function QUARTA() returns integer language sql as 'select 4'");
  host::Catalog(connection).releaseBegins();
  EXPECT_THAT(routines(), Contains("QUARTA"));

  execute(
      "create function FAZ_ROTINA() returns event_trigger language plpgsql as $$ begin execute 'create or replace "
      "function FEITA_NO_GATILHO() returns integer language sql as ''select 5'''; end $$");
  execute(
      "create event trigger AO_CRIAR_TABELA on ddl_command_end when tag in ('CREATE TABLE') execute function "
      "FAZ_ROTINA()");
  EXPECT_THAT(routines(), testing::Not(Contains("FEITA_NO_GATILHO")));
  connection.ExecuteDirect("create table OUTRA (ID integer)");
  EXPECT_THAT(routines(), Contains("FEITA_NO_GATILHO"));
  execute("drop event trigger AO_CRIAR_TABELA");
}

}  // namespace
}  // namespace tests
