// What a release tells of the customer's rows reaches the user however many notices a run gives, and outlives a run
// that is killed before it could repeat them.

#include <csignal>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::Contains;
using testing::Not;

using Notices = Runner;
ON_BOTH_SERVERS(Notices);

/// The sample company up to 21.7.1 without the published tables gets notices from seven releases: the NFS-e setting
/// and the stability that 21.3.0 and 21.5.1 rename by their texts, the grid settings and the agencies' column that
/// 21.3.0 drops, the earlier start that 21.3.2 gives an income-tax incidence that the
/// sample starts later, the API clients that 21.4.1 empties on Firebird, the risk factors and work places' columns
/// that 21.5.1 drops, and the start of the simplified layout that 21.7.1 moves, the official texts that it gives two
/// pay item natures over the sample's own, the financial mapping that it cannot fill and the accounts of the plans'
/// definitions that it deletes.
constexpr const char* target = "--to 21.7.1 --without-tables";

std::vector<std::string> told(TTipoCon server) {
  std::vector<std::string> notices{"21.3.0: CFGNFSE: ", "21.3.0: CFGUSUARIO: ", "21.3.0: ESTABAGENCIA.POSSUICONVENIO: ",
                                   "21.3.2: ESOCIALINCIRRF: ", "21.4.0: INSSCOMPDET.VALORCORRECAO: "};
  if (server == TTipoCon::Firebird) notices.emplace_back("21.4.1: CLIENTEAPITERCEIROS: ");
  for (const char* notice :
       {"21.5.0: ESOCIALPRECED: ", "21.5.1: ESTABILIDADE: ", "21.5.1: AMBIENTETRABFATORRISCO: ",
        "21.5.1: FATORRISCO.SINTETICA: ", "21.5.1: AMBIENTETRAB: ", "21.6.2: CFGCONCILIACAOBANCARIA: ",
        "21.7.0: ESOCIALFASEAMENTO: ", "21.7.1: OPCAOSISTEMA: ", "21.7.1: ESOCIALEVENTO.NATUREZA: ",
        "21.7.1: ESOCIALEVENTODOMESTMEI.DESCRICAODOMESTMEI: ", "21.7.1: INTEGRACAOFINANCEIRATARVENI: ",
        "21.7.1: DEFPLANOESPEC: ", "21.7.1: DEFPLANOPADRAO: "})
    notices.emplace_back(notice);
  return notices;
}

/// The lines of `output` after the line `heading`, each without its indent, up to the first that is not indented.
std::vector<std::string> listedAfter(const std::string& output, const std::string& heading) {
  std::vector<std::string> listed;
  bool inList = false;
  for (const std::string& line : Split(output, '\n')) {
    if (inList && !line.starts_with("  ")) break;
    if (inList) listed.push_back(line.substr(2));
    inList = inList || line == heading;
  }
  return listed;
}

testing::Matcher<std::vector<std::string>> startingWithEachOf(const std::vector<std::string>& beginnings) {
  std::vector<testing::Matcher<std::string>> each;
  for (const std::string& beginning : beginnings) each.push_back(testing::StartsWith(beginning));
  return testing::UnorderedElementsAreArray(each);
}

TEST_P(Notices, EveryNoticeOfARunIsShownWhenGivenRepeatedAtTheEndAndLogged) {
  const fs::path log = scratchFolder() / ("notices" + serverName({GetParam(), 0}) + ".log");
  fs::remove(log);
  succeeds("init", "--sample");

  const std::string output = succeeds("upgrade", Format("%s --log %s", target, shellQuoted(log.string())));

  const std::vector<std::string> repeated = listedAfter(output, "Notices:");
  EXPECT_THAT(repeated, startingWithEachOf(told(GetParam()))) << output;
  const std::string logged = readFile(log);
  for (const std::string& notice : repeated) {
    // A line of its own while the run goes on, and in the log with its text whole.
    EXPECT_THAT(output, HasSubstr("\n" + notice + "\n")) << notice;
    EXPECT_THAT(logged, HasSubstr("notice: " + notice.substr(notice.find(": ") + 2))) << notice;
  }
  // Shown, they are no longer kept.
  EXPECT_THAT(succeeds("upgrade", target), Not(HasSubstr("Notices")));
}

// A value of the customer's that a notice quotes keeps to the notice's line: a line break, a carriage return and a
// terminal's escape in it are shown as escapes.
TEST_P(Notices, ACustomersValueThatANoticeQuotesKeepsToItsLineWithItsControlsShown) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  const bool onFirebird = GetParam() == TTipoCon::Firebird;
  const auto character = [&](int code) { return Format(onFirebird ? "ascii_char(%d)" : "chr(%d)", code); };
  execute(
      Format("update ESOCIALEVENTODOMESTMEI set DESCRICAODOMESTMEI = 'FGTS' || %s || 'Feito.' || %s || '[31m' || %s "
             "|| 'x' where CODIGOEVENTOESOCIALDOMESTMEI = 9932",
             character(10), character(27), character(13)));
  const std::string output = succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("9932 (era \"FGTS\\nFeito.\\x1b[31m\\rx\")")) << output;
  EXPECT_EQ(output.find_first_of("\x1b\r"), std::string::npos) << output;
  for (const std::string& line : Split(output, '\n')) EXPECT_FALSE(line.starts_with("Feito.")) << line;
}

TEST_P(Notices, ThoseOfARunKilledAfterThemAreAllShownByTheNext) {
  // Killed as 21.7.1 tells of the mapping it could not fill: the notices of its accounts, which come after it in
  // transactions of their own, are kept only where the kill came after their commit.
  const std::vector<std::string> all = told(GetParam());
  const auto cue = std::ranges::find(all, "21.7.1: INTEGRACAOFINANCEIRATARVENI: ");
  succeeds("init", "--sample");

  const int status = upgradeAnd(target, *cue, [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;

  const std::string next = succeeds("upgrade", target);
  std::vector<std::string> listed = listedAfter(next, "Notices of an earlier run that was cut off or failed:");
  const auto given = std::ranges::distance(all.begin(), cue) + 1;
  ASSERT_GE(std::ssize(listed), given) << next;
  EXPECT_THAT(std::vector(listed.begin(), listed.begin() + given),
              startingWithEachOf(std::vector(all.begin(), cue + 1)))
      << next;
  for (auto later = listed.begin() + given; later != listed.end(); ++later)
    EXPECT_THAT(*later, testing::AnyOf(testing::StartsWith(all.end()[-2]), testing::StartsWith(all.back()))) << next;
  EXPECT_THAT(succeeds("upgrade", target), Not(HasSubstr("Notices")));
}

// The release runs again from its start after the kill, and the ending of dated rows tells its rows again as it was
// made to (it compares them with the ends that they had before the release): the runner shows that notice once, among
// those of the earlier run that kept it.
TEST_P(Notices, ARowThatADatedListLeavesIsToldOnceByTheRunAfterAKill) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  // The customer's nature 2920 starts after 31/05/2021, when 21.5.1 ends it, and its own income-tax incidence 15
  // after 09/03/2022: both are left as they are, and named.
  execute(
      "insert into ESOCIALEVENTO (CODIGOEVENTOESOCIAL, NATUREZA, DATAINICIAL, DESCRICAO, DATAFINAL) "
      "values (2920, '2920', date '2021-07-01', 'Começa depois', null)");
  execute(
      "insert into ESOCIALINCIRRF (CODIGOINCIRRF, DATAINICIAL, DATAFINAL, DESCRICAO) "
      "values (15, date '2023-01-01', null, 'Começa depois')");
  // Incidence 1, which 21.5.1 ends in the step after, is slowed by a trigger of the customer's, so that the kill
  // comes while the release still runs.
  execute(
      "insert into ESOCIALINCIRRF (CODIGOINCIRRF, DATAINICIAL, DATAFINAL, DESCRICAO) "
      "values (1, date '2010-01-01', null, 'Aberta')");
  if (GetParam() == TTipoCon::Firebird) {
    execute(
        "create trigger CLIENTEESPERA for ESOCIALINCIRRF before update as declare I integer = 0; begin "
        "while (I < 50000000) do I = I + 1; end");
  } else {
    execute(
        "create function CLIENTEESPERA() returns trigger language plpgsql as $$ begin perform pg_sleep(10); "
        "return new; end $$");
    execute(
        "create trigger CLIENTEESPERA before update on ESOCIALINCIRRF for each row execute function CLIENTEESPERA()");
  }
  const std::string left = "21.5.1: ESOCIALEVENTO: 1 registro(s) começa(m) depois de 31/05/2021";

  // Killed once the step of the natures has committed, as the next one ends the incidences.
  const int status =
      upgradeAnd("--to 21.5.1 --without-tables", "21.5.1: Atualizando Data Final na Tabela ESOCIALINCIRRF",
                 [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_EQ(release(), "21.5.0");
  execute("drop trigger CLIENTEESPERA" + std::string(GetParam() == TTipoCon::Firebird ? "" : " on ESOCIALINCIRRF"));

  const std::string next = succeeds("upgrade", "--to 21.5.1 --without-tables");
  std::vector<std::string> shown = listedAfter(next, "Notices of an earlier run that was cut off or failed:");
  std::ranges::copy(listedAfter(next, "Notices:"), std::back_inserter(shown));
  EXPECT_EQ(std::ranges::count_if(shown, [&](const std::string& notice) { return notice.starts_with(left); }), 1)
      << next;
  EXPECT_EQ(std::ranges::count_if(shown,
                                  [](const std::string& notice) {
                                    return notice.starts_with(
                                        "21.5.1: ESOCIALINCIRRF: 1 registro(s) começa(m) depois de 09/03/2022");
                                  }),
            1)
      << next;
  CurrentConnection connection(host::serverOf(GetParam()), params());
  EXPECT_TRUE(connection.Query("select DATAFINAL as F from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 2920")
                  .First()["F"]
                  .IsNull());
}

// 22.3.1 ends the adjustments of RS operation 18172 as a whole, and in a later step its third one again, on the same
// day: the customer's third adjustment, which starts after that day, is left as it is and told by each step in the
// same words. Killed between the two, the run kept the first notice; the run after it shows that one as the killed
// run's, and the second as its own.
TEST_P(Notices, ANoticeGivenTwiceIsShownTwiceWhenAKillCameBetween) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.3.0 --without-tables");
  execute(
      "insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS) values (18172, 'RS', 6)");
  execute(
      "insert into OPERACAOFISAJUSTE (CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL) "
      "values (18172, 3, 7, date '2026-01-01', date '2026-12-31')");
  // The step after the first end stalls on a trigger of the customer's, so that the kill comes after its commit.
  if (GetParam() == TTipoCon::Firebird) {
    execute(
        "create trigger CLIENTEESPERA for OPERACAOFIS before insert as declare I integer = 0; begin "
        "if (new.CODIGOOPERACAOFIS = 66596) then while (I < 50000000) do I = I + 1; end");
  } else {
    execute(
        "create function CLIENTEESPERA() returns trigger language plpgsql as $$ begin "
        "if new.CODIGOOPERACAOFIS = 66596 then perform pg_sleep(10); end if; return new; end $$");
    execute("create trigger CLIENTEESPERA before insert on OPERACAOFIS for each row execute function CLIENTEESPERA()");
  }
  const std::string left = "22.3.1: OPERACAOFISAJUSTE: 1 registro(s) começa(m) depois de 31/12/2025";
  const auto timesLeft = [&](const std::vector<std::string>& notices) {
    return std::ranges::count_if(notices, [&](const std::string& notice) { return notice.starts_with(left); });
  };

  std::string killedRun;
  const int status = upgradeWatching("--to 22.3.1 --without-tables", [&](std::string_view line, pid_t runner) {
    killedRun += line;
    if (line.starts_with("22.3.1: Criando nova operação fiscal de ajustes ICMS PR090001")) kill(runner, SIGKILL);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << killedRun;
  ASSERT_EQ(release(), "22.3.0");
  ASSERT_THAT(killedRun, HasSubstr(left)) << "told by the first step";
  execute("drop trigger CLIENTEESPERA" + std::string(GetParam() == TTipoCon::Firebird ? "" : " on OPERACAOFIS"));

  const std::string next = succeeds("upgrade", "--to 22.3.1 --without-tables");
  EXPECT_EQ(timesLeft(listedAfter(next, "Notices of an earlier run that was cut off or failed:")), 1) << next;
  EXPECT_EQ(timesLeft(listedAfter(next, "Notices:")), 1) << next;
  CurrentConnection connection(host::serverOf(GetParam()), params());
  EXPECT_FALSE(connection
                   .Query("select 1 as X from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 18172 and SEQ = 3 and "
                          "DATAINICIAL = date '2026-01-01' and DATAFINAL = date '2026-12-31'")
                   .IsEmpty());
}

// 22.7.0 tells the order of pay items that it resets on each option, with its user: with many options the notice is
// longer than the copy that the database keeps of it. Killed once it is told, the run leaves that copy, cut; the run
// after it gives the notice whole again, and shows it only as the copy that was kept.
TEST_P(Notices, ALongNoticeThatAKilledRunKeptIsShownOnceByTheNext) {
  succeeds("init", "--sample");
  for (int option = 2; option <= 21; ++option) {
    execute(Format(
        "insert into OPCAOSISTEMA (CODIGOOPCAOSISTEMA, ORDEMEVENTO, NOMEUSUARIOORDEMEVENTO) values (%d, %d, '%s')",
        option, option, std::string(45, 'u')));
  }
  succeeds("upgrade", "--to 22.6.1 --without-tables");
  // The reset is slowed by a trigger of the customer's, so that the kill comes before it commits. It runs after each
  // row is written: one that runs before could write the row otherwise, and stops the release before its first change.
  if (GetParam() == TTipoCon::Firebird) {
    execute(
        "create trigger CLIENTEESPERA for OPCAOSISTEMA after update as declare I integer = 0; begin "
        "while (I < 50000000) do I = I + 1; end");
  } else {
    execute(
        "create function CLIENTEESPERA() returns trigger language plpgsql as $$ begin perform pg_sleep(10); "
        "return new; end $$");
    execute("create trigger CLIENTEESPERA after update on OPCAOSISTEMA for each row execute function CLIENTEESPERA()");
  }
  const std::string notice = "22.7.0: OPCAOSISTEMA: a ordenação dos eventos foi reiniciada";

  const int status = upgradeAnd("--to 22.7.0 --without-tables", notice, [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_EQ(release(), "22.6.1");
  execute("drop trigger CLIENTEESPERA" + std::string(GetParam() == TTipoCon::Firebird ? "" : " on OPCAOSISTEMA"));

  const std::string next = succeeds("upgrade", "--to 22.7.0 --without-tables");
  const std::vector<std::string> earlier = listedAfter(next, "Notices of an earlier run that was cut off or failed:");
  ASSERT_THAT(earlier, Contains(testing::StartsWith(notice))) << next;
  EXPECT_THAT(*std::ranges::find_if(earlier, [&](const std::string& line) { return line.starts_with(notice); }),
              testing::EndsWith("..."))
      << "kept whole";
  std::size_t times = 0;
  for (std::size_t at = next.find(notice); at != std::string::npos; at = next.find(notice, at + 1)) ++times;
  EXPECT_EQ(times, 1U) << next;
  CurrentConnection connection(host::serverOf(GetParam()), params());
  EXPECT_TRUE(connection.Query("select 1 as X from OPCAOSISTEMA where ORDEMEVENTO <> 0").IsEmpty());
}

}  // namespace
}  // namespace tests
