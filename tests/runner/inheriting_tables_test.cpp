// A table of the customer's that inherits from an application's table has its rows reached by every statement of a
// release on the application's: a delete takes them, a copy carries them into the application's tables. The release
// stops before its first change naming the table, and once the inheritance ends as the stop says, the customer's rows
// stay where they were.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class InheritingTables : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(InheritingTables);

TEST_P(InheritingTables, ACustomersTableThatInheritsFromOneThatAReleaseChangesStopsItBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no inheritance";
  // 21.10.0 deletes the history of the pay items to make it again; 22.12.0 copies the lawsuit payments into new tables.
  struct Case {
    const char* before;
    const char* target;
    const char* create;
    const char* insert;
  };
  const std::vector<Case> cases = {
      {"21.9.0", "21.10.0", "create table CLI_HERDA (CLI_ORIGEM varchar(10)) inherits (EVENTOHISTORICO)",
       "insert into CLI_HERDA (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, CLI_ORIGEM) values (1, "
       "'2021-01-01', 9, 'versao do cliente', 'planilha')"},
      {"22.11.1", "22.12.0", "create table CLI_HERDA (CLI_ORIGEM varchar(10)) inherits (FUNCPROCESSOTRABTRIB)",
       "insert into CLI_HERDA (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, CLI_ORIGEM) values (1, 'H1', "
       "'111', 1, '2022-01-01', 'planilha')"},
  };
  for (const Case& inheriting : cases) {
    SCOPED_TRACE(inheriting.target);
    // Each on a database of its own.
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    succeeds("init", "--sample");
    succeeds("upgrade", Format("--to %s --without-tables", inheriting.before));
    execute(inheriting.create);
    execute(inheriting.insert);
    const auto before = contents();

    const std::string options = Format("--to %s --without-tables", inheriting.target);
    const std::string output = fails("upgrade", options);
    EXPECT_THAT(output, HasSubstr("the table cli_herda of the customer's inherits from")) << ending(output);
    EXPECT_EQ(difference(before, contents()), "") << "the release began before the stop";

    runCommandsOf(output);
    succeeds("upgrade", options);
    EXPECT_EQ(query("select count(*) from only CLI_HERDA where CLI_ORIGEM = 'planilha'"), "1");
    if (std::string_view(inheriting.target) == "22.12.0") {
      EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIB where NRPROCTRAB = 'H1'"), "0");
    }
  }
}

}  // namespace
}  // namespace tests
