// What another session changes in the schema while an upgrade of several releases runs: each release's checks read
// the catalogue as it is when that release begins, not as the one before found it.

#include <sys/wait.h>

#include <csignal>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class CatalogueDuringARun : public CustomerObjectsFixture {};
ON_BOTH_SERVERS(CatalogueDuringARun);

// One run from 21.8.3 to 21.9.1. While 21.9.0 runs, another session makes a trigger on ESOCIALMOTIVOAFASTAMENTO that
// writes each inserted reason's text in capitals; 21.9.1 inserts the reasons 39 and 40 there. The run stops before
// 21.9.1's first change, naming the trigger, and once it is dropped the next run gives the reasons their own texts.
TEST_P(CatalogueDuringARun, ATriggerMadeBetweenTwoReleasesIsNamedByTheLaterOne) {
  at("21.8.3");
  overServer();
  bool made = false;
  std::string output;
  const int status = upgradeWatching("--to 21.9.1 --without-tables", [&](std::string_view line, pid_t runner) {
    output += line;
    if (made || !line.starts_with("21.9.0: ")) return;
    kill(runner, SIGSTOP);
    if (onFirebird()) {
      execute(
          "create trigger CLI_MAIUSCULO_MOTIVO for ESOCIALMOTIVOAFASTAMENTO before insert as begin "
          "new.DESCRICAOMOTIVOAFASTAMENTO = upper(new.DESCRICAOMOTIVOAFASTAMENTO); end");
    } else {
      execute(
          "create function CLI_MAIUSCULO_MOTIVO_F() returns trigger language plpgsql as $$ begin "
          "new.DESCRICAOMOTIVOAFASTAMENTO := upper(new.DESCRICAOMOTIVOAFASTAMENTO); return new; end $$");
      execute(
          "create trigger CLI_MAIUSCULO_MOTIVO before insert on ESOCIALMOTIVOAFASTAMENTO for each row execute "
          "function CLI_MAIUSCULO_MOTIVO_F()");
    }
    made = true;
    kill(runner, SIGCONT);
  });
  ASSERT_TRUE(made) << ending(output);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_GT(WEXITSTATUS(status), 0) << ending(output);
  EXPECT_EQ(release(), "21.9.0") << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_MAIUSCULO_MOTIVO")) << ending(output);
  EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 40)"), "0");

  runCommandsOf(output);
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(query("select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39"),
            "Suspensão de pagamento de servidor público por não recadastramento");
}

}  // namespace
}  // namespace tests
