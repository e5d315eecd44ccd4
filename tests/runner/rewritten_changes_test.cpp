// What the customer made that writes a release's change of rows otherwise than the release says: a trigger that runs
// before each updated row is written, a rule that rewrites a delete. The release stops before its first change naming
// it, and once it is dropped as the stop says, the change is the release's.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class RewrittenChanges : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(RewrittenChanges);

// 22.10.1 gives the pay items of structure 04.02.99.01 the income-tax incidence 9.
TEST_P(RewrittenChanges, ATriggerThatKeepsAnUpdatedColumnStopsTheReleaseBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.10.0 --without-tables");
  execute(
      "insert into EVENTO (CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, TETOREMUN) values (901, 'Evento "
      "do cliente', '04.02.99.01', 1, 'N')");
  // One that runs after the rows are written leaves them as the release wrote them.
  if (onFirebird()) {
    execute(
        "create trigger CLI_TRAVA for EVENTO before update as begin new.INCIDESOCIALIRRF = old.INCIDESOCIALIRRF; "
        "end");
    execute("create trigger CLI_DEPOIS for EVENTO after update as begin end");
  } else {
    execute(
        "create function cli_trava() returns trigger language plpgsql as $$begin new.INCIDESOCIALIRRF = "
        "old.INCIDESOCIALIRRF; return new; end$$");
    execute("create trigger CLI_TRAVA before update on EVENTO for each row execute function cli_trava()");
    execute("create trigger CLI_DEPOIS after update on EVENTO for each row execute function cli_trava()");
  }

  const std::string output = fails("upgrade", "--to 22.10.1 --without-tables");
  EXPECT_EQ(release(), "22.10.0");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_TRAVA")) << ending(output);
  EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_DEPOIS"))) << ending(output);
  EXPECT_EQ(query("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 901"), "1");

  runCommandsOf(output);
  succeeds("upgrade", "--to 22.10.1 --without-tables");
  EXPECT_EQ(query("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 901"), "9");
}

// 21.10.0 deletes the whole history of the pay items to make it again; a rule that does nothing instead would leave
// the old lines beside the new ones.
TEST_P(RewrittenChanges, ARuleThatRewritesAReleasesDeleteStopsTheReleaseBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no rules";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  execute("create rule \"Não apaga\" as on delete to EVENTOHISTORICO do instead nothing");
  const std::string before = query("select count(*) from EVENTOHISTORICO");

  const std::string output = fails("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_EQ(release(), "21.9.1");
  EXPECT_THAT(output, HasSubstr("the rule Não apaga,")) << ending(output);
  EXPECT_EQ(query("select count(*) from EVENTOHISTORICO"), before);

  runCommandsOf(output);
  succeeds("upgrade", "--to 21.10.0 --without-tables");
  // The history made again has one line a pay item, from always.
  EXPECT_EQ(query("select count(*) from EVENTOHISTORICO where DATAINICIAL <> '1900-01-01' or SEQUENCIA <> 1"), "0");
}

}  // namespace
}  // namespace tests
