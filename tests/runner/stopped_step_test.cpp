// A failed release's report gives the last message that a step gave. A step may stop before its first message, as
// 21.5.1's accounting tables do when their codes would pass the largest: the message is then the step before's, and
// the report says that the stop came after that step was done.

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
  // The work environments' step stops after its first messages; the accounting tables' step, later, before its own.
  // A description too long for the width that the release narrows it to is asked at the step where code of the
  // customer's may write the table as the release writes another: a trigger on the councils, which the release fills.
  execute(
      Format("insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB) values (1, 901, '%s')",
             std::string(201, 'x')));
  const std::string touch = "update AMBIENTETRAB set NOMEAMBIENTETRAB = NOMEAMBIENTETRAB where CODIGOEMPRESA = -1";
  if (onFirebird()) {
    execute(Format("create trigger CLI_CONSELHO for CONSELHOPROFIS after update as begin %s; end", touch));
  } else {
    execute(
        Format("create function CLI_CONSELHO_F() returns trigger language plpgsql as $$ begin %s; return new; "
               "end $$",
               touch));
    execute(
        "create trigger CLI_CONSELHO after update on CONSELHOPROFIS for each row execute function CLI_CONSELHO_F()");
  }
  execute("insert into TABELACONTABIL (CODIGOTABCTB, CODIGOGRUPOTABELACONTABIL, CODIGOHIST) values (32765, 0, 5)");

  const std::string own = fails("upgrade", "--to 21.5.1 --without-tables");
  EXPECT_THAT(own,
              AllOf(HasSubstr("DESCRAMBIENTETRAB"), HasSubstr("  last message: Removendo FKAMBIENTETRABOUTRAEMPEMP "
                                                              "da Tabela AMBIENTETRAB...\n")))
      << ending(own);
  EXPECT_THAT(own, Not(HasSubstr(after))) << ending(own);

  execute("update AMBIENTETRAB set DESCRAMBIENTETRAB = 'Depósito' where CODIGOAMBIENTETRAB = 901");
  const std::string before = fails("upgrade", "--to 21.5.1 --without-tables");
  EXPECT_THAT(
      before,
      AllOf(HasSubstr("Renumere para códigos livres os de código 32765"),
            HasSubstr(Format("  last message: Atualizando Data Final na Tabela ESOCIALINCIRRF... %s\n", after))))
      << ending(before);
  EXPECT_EQ(release(), "21.5.0");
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
