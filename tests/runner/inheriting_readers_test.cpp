// A customer's table that inherits from one that a release reads or writes without dropping, changing or deleting
// from it: what the release reads of the parent holds the child's rows too, and what it decides by them would be
// decided by the customer's rows.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class InheritingReaders : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(InheritingReaders);

// 21.3.0 adds bank 85 unless BANCO has it. A customer's table of banks that inherits from BANCO and holds 85 would
// have the release find it there and add nothing: the application's BANCO would lack it. The release stops before its
// first change, and once the inheritance ends the bank is the application's and the customer's row stays theirs.
TEST_P(InheritingReaders, ATableThatAReleaseOnlyReadsStopsItBeforeItDecidesByTheChildsRows) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no inheritance";
  succeeds("init", "--sample");
  execute("delete from BANCO where CODIGOBANCO = 85");
  execute("create table CLI_BANCOS (CLI_ORIGEM varchar(10)) inherits (BANCO)");
  execute(
      "insert into CLI_BANCOS (CODIGOBANCO, NOMEBANCO, CODIGOSTR, NOMEBANCOCOMPL, VALORTRANSFELETRONICA, CLI_ORIGEM) "
      "values (85, 'Banco do cliente', 85, 'Banco do cliente', 0, 'planilha')");

  stopsNamingEachThenGoesThrough("21.3.0", {"the table cli_bancos of the customer's inherits from BANCO"});
  EXPECT_EQ(query("select NOMEBANCO from only BANCO where CODIGOBANCO = 85"), "Coop De Credito Vale Do Itajai");
  EXPECT_EQ(query("select NOMEBANCO || ' ' || CLI_ORIGEM from only CLI_BANCOS where CODIGOBANCO = 85"),
            "Banco do cliente planilha");
}

}  // namespace
}  // namespace tests
