#include "conversion/drops.h"

#include <gmock/gmock.h>

namespace tests {
namespace {

// A command kept as text, or one in a comment, changes no rows of the table that it names.
TEST(DropsModel, ATableNamedInATextIsNotOneWhoseRowsTheStatementChanges) {
  std::vector<std::string> changed;
  host::drops::onPartLost([&](const host::Name& table, char kind, const std::string& how) {
    if (kind == 'd') changed.push_back(table + " " + how);
  });
  host::drops::recordStatement("insert into JOBCOMANDO (CODIGO, TEXTO) values (1, 'delete from OPERACAOFIS')");
  host::drops::recordStatement("update JOBCOMANDO set TEXTO = 'update EMPRESA set NOME = null' where CODIGO = 1");
  host::drops::recordStatement(
      "delete from JOBCOMANDO /* update EMPRESA set NOME = null */ where TEXTO = 'it''s delete from EMPRESA' -- "
      "delete from OPERACAOFIS\nand CODIGO = 2");
  host::drops::onPartLost({});

  EXPECT_THAT(changed, testing::ElementsAre("JOBCOMANDO u", "JOBCOMANDO *"));
}

}  // namespace
}  // namespace tests
