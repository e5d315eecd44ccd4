#include "conversion/drops.h"

#include <gmock/gmock.h>

namespace tests {
namespace {

// Shows that the model of a release's deletes and updates takes a table named inside a text for one whose rows the
// statement changes: a command kept as text changes no rows of the table that it names.
TEST(DropsModel, DISABLED_ATableNamedInATextIsNotOneWhoseRowsTheStatementChanges) {
  std::vector<std::string> changed;
  host::drops::onPartLost([&](const host::Name& table, char kind, const std::string& how) {
    if (kind == 'd') changed.push_back(table + " " + how);
  });
  host::drops::recordStatement("insert into JOBCOMANDO (CODIGO, TEXTO) values (1, 'delete from OPERACAOFIS')");
  host::drops::recordStatement("update JOBCOMANDO set TEXTO = 'update EMPRESA set NOME = null' where CODIGO = 1");
  host::drops::onPartLost({});

  EXPECT_THAT(changed, testing::ElementsAre("JOBCOMANDO u"));
}

}  // namespace
}  // namespace tests
