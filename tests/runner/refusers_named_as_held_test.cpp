// What of the customer's refuses a release's row is found by its name exactly as the server holds it: two objects
// whose names differ only by case are two, and the stop names the one that refused, with the drop that reaches it. An
// exclusion constraint that refuses a row at the step names the row by its key, as a check does.

#include "runner/customer_objects_fixture.h"
#include "support/dump.h"

namespace tests {
namespace {

class RefusersNamedAsHeld : public CustomerObjectsFixture {
 protected:
  /// The statements of a stop's "Drop it (...)", split at "; ".
  static std::vector<std::string> dropsOf(const std::string& output) {
    const std::string opening = "Drop it (";
    const auto from = output.find(opening);
    if (from == std::string::npos) return {};
    const auto to = std::min(output.find(") or make it not unique", from), output.find("), or change it", from));
    std::vector<std::string> drops;
    for (const std::string& command : Split(output.substr(from + opening.size(), to - from - opening.size()), ';'))
      drops.push_back(Trim(command));
    return drops;
  }
};

ON_BOTH_SERVERS(RefusersNamedAsHeld);

// 21.9.1 inserts the ISS field "PlanoConta" with its values written out. The customer has a field of that name, a
// unique key "Abc" over columns that refuse nothing, and a unique index "ABC" over the name, which refuses the field:
// the stop names the index, not the key, and its drop lets the release through with the key still there.
TEST_P(RefusersNamedAsHeld, OfTwoUniquesWhoseNamesDifferByCaseTheOneThatRefusesIsNamed) {
  at("21.9.0");
  execute(
      "insert into CAMPOISS (CODIGOCAMPO, NOME, DESCRISAO, AJUDA, TIPOCAMPO) values (9479, 'PlanoConta', 'Plano do "
      "cliente', 'x', 0)");
  execute("alter table CAMPOISS add constraint \"Abc\" unique (CODIGOCAMPO, TIPOCAMPO)");
  execute("create unique index \"ABC\" on CAMPOISS (NOME)");
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("the unique index ABC of CAMPOISS (NOME) is the customer's, not this release's"))
      << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("unique key Abc"))) << ending(output);
  EXPECT_EQ(release(), "21.9.0");
  EXPECT_EQ(difference(before, contents()), "");

  const std::vector<std::string> drops = dropsOf(output);
  ASSERT_EQ(drops.size(), 1U) << ending(output);
  EXPECT_THAT(drops[0], AllOf(HasSubstr("ABC"), Not(HasSubstr("Abc"))));
  EXPECT_NO_THROW(execute(drops[0])) << drops[0];
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(release(), "21.9.1");
  EXPECT_EQ(query("select count(*) from CAMPOISS where NOME = 'PlanoConta'"), "2");
  // The key stays, and still holds.
  EXPECT_ANY_THROW(
      execute("insert into CAMPOISS (CODIGOCAMPO, NOME, DESCRISAO, AJUDA, TIPOCAMPO) values (9479, "
              "'Outro', 'x', 'x', 0)"));
}

// 22.8.0 adds the ICMS taxes of Acre to the group 2.24, 1610 "ICMS Importação" among them, at its step. The
// customer's tax 9610 of that text there, under an exclusion constraint over the group's texts, refuses it: the stop
// names the release's row by its key and the customer's value that it met, with the drop of the constraint; the step
// is undone whole, and once the constraint is dropped the release goes through.
TEST_P(RefusersNamedAsHeld, AnExclusionConstraintAtTheStepNamesTheRowByItsKey) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no exclusion constraints";
  atACustomersTaxOfTheTextOf1610();
  // A second currency named as the real leaves the taxes to their step (else they are tried before the first change).
  execute("insert into MOEDA (CODIGOMOEDA, NOMEMOEDA) values (99, 'BRL')");
  execute(
      "alter table IMPOSTO add constraint \"Texto Único\" exclude using hash (DESCRIMPOSTO with =) where "
      "(CODIGOGRUPOIMPOSTO = '2.24')");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.8.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("the exclusion constraint Texto Único of IMPOSTO is the customer's, not this "
                                "release's, and refused a row that this release writes to IMPOSTO: (CODIGOIMPOSTO = "
                                "1610, VARIACAOIMPOSTO = 0)"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing of this step was kept")) << ending(output);
  EXPECT_EQ(release(), "22.7.1");
  EXPECT_EQ(query("select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.24'"), "1");

  const std::vector<std::string> drops = dropsOf(output);
  ASSERT_EQ(drops, std::vector<std::string>{"alter table IMPOSTO drop constraint \"Texto Único\""}) << ending(output);
  execute(drops[0]);
  succeeds("upgrade", "--to 22.8.0 --without-tables");
  EXPECT_EQ(query("select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.24' and DESCRIMPOSTO = 'ICMS "
                  "Importação'"),
            "2");
}

}  // namespace
}  // namespace tests
