// The arguments that a procedure of the customer's may write, as the server tells them: a trigger that passes a field
// of the row it writes to one that only reads it gives the field no value.

#include "servers/dialect.h"
#include "support/database_test.h"

namespace tests {
namespace {

class ProcedureArguments : public DatabaseTest {};
ON_BOTH_SERVERS(ProcedureArguments);

TEST_P(ProcedureArguments, OnlyAnOutOrInoutArgumentIsWritten) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's procedures never write their input parameters";
  execute("create table REGISTRO (TEXTO varchar(40))");
  execute(
      "create procedure LOGA(texto varchar, n integer) language plpgsql as $$ begin insert into REGISTRO values "
      "(texto); end $$");
  execute(
      "create procedure AJUSTA(n integer, inout texto varchar) language plpgsql as $$ begin texto := upper(texto); "
      "end $$");
  execute(
      "create procedure \"Devolve\"(n integer, out texto varchar) language plpgsql as $$ begin texto := 'x'; end $$");
  // A function is never called so, and is none of them.
  execute("create function SOLE(inout texto varchar) language plpgsql as $$ begin end $$");
  TnSQLConnection& connection = nDMConexao.Conexao();
  const auto written = connection.Dialect().argumentsWrittenByProcedures(connection);
  const std::map<std::string, std::set<std::size_t>> expected{{"LOGA", {}}, {"AJUSTA", {1}}, {"DEVOLVE", {1}}};
  EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace tests
