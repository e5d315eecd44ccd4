// A failed release's report gives the last message that a step gave. A step may stop before its first message, as
// 21.5.1's vacation advance does when its first look fails: the message is then the step before's, and the report says
// that the stop came after that step was done.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

using StoppedStep = CustomerObjectsFixture;
ON_BOTH_SERVERS(StoppedStep);

TEST_P(StoppedStep, TheReportTellsWhetherTheLastMessageIsOfTheStepThatStopped) {
  constexpr std::string_view after = "(its step was done; the stop came in the step after it)";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  // Columns that the steps need are gone: the vacation advance's step looks at its links before its first message;
  // the contract texts' step, later, updates the stabilities after its own.
  execute("alter table EVENTOANTECIPFERIAS drop TIPOEVENTO");
  execute("alter table ESTABILIDADE drop DESCRESTABIL");

  const std::string before = fails("upgrade", "--to 21.5.1 --without-tables");
  EXPECT_THAT(before,
              AllOf(HasSubstr("TIPOEVENTO"),
                    HasSubstr(Format("  last message: Inserindo Registros na Tabela TREINAMENTO... %s\n", after))))
      << ending(before);

  execute("alter table EVENTOANTECIPFERIAS add TIPOEVENTO smallint");
  const std::string own = fails("upgrade", "--to 21.5.1 --without-tables");
  EXPECT_THAT(own, AllOf(HasSubstr("DESCRESTABIL"), HasSubstr("  last message: Atualizando tabela ESTABILIDADE...\n")))
      << ending(own);
  EXPECT_THAT(own, Not(HasSubstr(after))) << ending(own);
}

// A customer's trigger that refuses the release's own update stops it, and the stop names the trigger, so that the
// customer knows what to lift; once lifted, the release is done.
TEST_P(StoppedStep, ACustomersTriggerThatRefusesTheReleasesUpdateIsNamed) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  execute("create table CLI_TRAVA (N integer)");
  if (onFirebird()) {
    execute("create exception CLI_FECHADO 'periodo fechado'");
    execute(
        "create trigger CLI_GUARDA for FUNCSALARIO before update as begin if (exists (select 1 from CLI_TRAVA)) "
        "then exception CLI_FECHADO; end");
  } else {
    execute(
        "create function CLI_GUARDAF() returns trigger language plpgsql as $$ begin if exists (select 1 from "
        "CLI_TRAVA) then raise exception 'periodo fechado'; end if; return new; end $$");
    execute("create trigger CLI_GUARDA before update on FUNCSALARIO for each row execute function CLI_GUARDAF()");
  }
  execute("insert into CLI_TRAVA values (1)");

  // 21.7.0 fills a new column of FUNCSALARIO, which no try runs: the guard is named by its code before the release.
  const std::string output = fails("upgrade", "--to 21.7.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("release 21.7.0 stopped before its first change")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_GUARDA ON FUNCSALARIO IS THE CUSTOMER'S"))
      << ending(output);
  EXPECT_EQ(release(), "21.6.2");
  execute("delete from CLI_TRAVA");
  succeeds("upgrade", "--to 21.7.0 --without-tables");
  EXPECT_EQ(query("select count(*) from FUNCSALARIO where SEQ is null"), "0");
}

}  // namespace
}  // namespace tests
