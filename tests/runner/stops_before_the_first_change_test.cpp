// A release that stops after its checks and before its first change, as where another session still writes to a table
// that it changes, or after writes that changed no row, has changed nothing: its stop says so, `status` leaves nothing
// unfinished, and the run after it is a first run of the release.

#include <csignal>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class StopsBeforeTheFirstChange : public Runner {};
ON_BOTH_SERVERS(StopsBeforeTheFirstChange);

// A workstation writes a work environment during 21.5.0 and stays in its transaction while 21.5.1, which copies the
// table's values, waits for it: the release stops at the keepers, before its first change.
TEST_P(StopsBeforeTheFirstChange, AWriterThatOutlastsTheWaitAtTheKeepers) {
  if (GetParam() != TTipoCon::Firebird) GTEST_SKIP() << "PostgreSQL waits for the writer for as long as it stays";
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  auto [status, output, other] =
      upgradeMeetingASession("--to 21.5.1 --without-tables", "21.5.0: ", [](TnSQLConnection& writer) {
        writer.StartTransaction();
        writer.ExecuteDirect(
            "insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, NOMEAMBIENTETRAB) values "
            "(1, 101, 'Ambiente do cliente', 'Nome')");
        writer.Query("select count(*) as N from AMBIENTETRAB");
      });
  ASSERT_TRUE(other);
  ASSERT_NE(status, 0) << output;
  EXPECT_THAT(output, HasSubstr("another session has written to a table that this release changes")) << output;
  EXPECT_THAT(output, HasSubstr("release 21.5.1 stopped before its first change, and changed nothing: once the cause "
                                "is removed, upgrade again to run it"))
      << output;
  EXPECT_THAT(output, Not(HasSubstr("failed"))) << output;
  EXPECT_EQ(release(), "21.5.0");
  other->Commit();
  other.reset();
  EXPECT_THAT(succeeds("status"), AllOf(HasSubstr("Release: 21.5.0\n"), Not(HasSubstr("Unfinished"))));

  const std::string next = succeeds("upgrade", "--to 21.5.1 --without-tables");
  EXPECT_THAT(next, Not(HasSubstr("begun by an earlier run"))) << next;
  EXPECT_EQ(release(), "21.5.1");
  EXPECT_EQ(session()
                ->Query("select DESCRAMBIENTETRAB as D from AMBIENTETRAB where CODIGOAMBIENTETRAB = 101")
                .First()["D"]
                .AsString(),
            "Ambiente do cliente");
}

// 21.9.1 first deletes the homologation job 999, then renames the class of job 9's objects 3 and 4. A check of the
// customer's refuses the new name, and stops the release at that step. A run that deleted the job before the stop
// failed; one whose writes found nothing to change (no job 999 was there, or an earlier run had deleted it) changed
// nothing, and its stop says so. Once the check is dropped, the release goes through.
// Disabled: the release's update of the class is now tried before the release against the customer's checks, and the
// first run stops before its first change naming CK_CLASSE_CLIENTE, so that no run begins the release and the stops
// of a begun release are not reached this way: the check must be made after a run has begun the release.
TEST_P(StopsBeforeTheFirstChange, DISABLED_WritesThatFoundNothingToChangeLeaveTheStopSayingNothingChanged) {
  constexpr const char* renamed = "21.9.1: Atualizando registros de Jobs";
  constexpr const char* check =
      "alter table JOBOBJETO add constraint CK_CLASSE_CLIENTE check (not (CODIGOJOB = 9 and CODIGOJOBOBJETO = 3 and "
      "NOMECLASSE = 'TnJyxDPImportacaoBase'))";
  constexpr const char* again =
      "release 21.9.1, begun by an earlier run, stopped before this run's first change, and changed nothing more: once "
      "the cause is removed, upgrade again to finish it";
  constexpr const char* refused = "the check CK_CLASSE_CLIENTE of JOBOBJETO is the customer's";
  const auto through = [&] {
    execute("alter table JOBOBJETO drop constraint CK_CLASSE_CLIENTE");
    succeeds("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_EQ(release(), "21.9.1");
    EXPECT_EQ(session()
                  ->Query("select NOMECLASSE as N from JOBOBJETO where CODIGOJOB = 9 and CODIGOJOBOBJETO = 3")
                  .First()["N"]
                  .AsString(),
              "TnJyxDPImportacaoBase");
  };

  {
    SCOPED_TRACE("a first run deletes the job, and a run again finds it gone");
    freshOverServerAt("21.9.0");
    execute(check);
    std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_THAT(output, AllOf(HasSubstr(refused), HasSubstr("release 21.9.1 failed; once the cause is removed")))
        << output;
    output = fails("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_THAT(output, AllOf(HasSubstr(refused), HasSubstr(again), Not(HasSubstr("release 21.9.1 failed")))) << output;
    EXPECT_THAT(succeeds("status"), HasSubstr("Unfinished: release 21.9.1"));
    through();
  }
  {
    SCOPED_TRACE("a run cut off by a kill at the renaming, and its run again");
    freshOverServerAt("21.9.0");
    execute(check);
    // Killed there, or stopped by the check first: the renaming is not done either way.
    const int cut = upgradeAnd("--to 21.9.1 --without-tables", renamed, [](pid_t runner) { kill(runner, SIGKILL); });
    ASSERT_NE(cut, 0);
    const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_THAT(output, AllOf(HasSubstr(refused), HasSubstr(again), Not(HasSubstr("release 21.9.1 failed")))) << output;
    through();
  }
  {
    SCOPED_TRACE("a first run where no job 999 is there");
    freshOverServerAt("21.9.0");
    for (const char* table : {"JOBCONFIGURACAODETPARAM", "JOBCONFIGURACAODET", "JOBBUILD", "JOBCONFIGURACAO",
                              "JOBAGENDA", "JOBOBJETO", "JOBCADASTRO"})
      execute(Format("delete from %s where CODIGOJOB = 999", table));
    execute(check);
    const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_THAT(output, AllOf(HasSubstr(refused),
                              HasSubstr("release 21.9.1 stopped before its first change, and changed nothing: once "
                                        "the cause is removed, upgrade again to run it"),
                              Not(HasSubstr("release 21.9.1 failed"))))
        << output;
    EXPECT_THAT(succeeds("status"), AllOf(HasSubstr("Release: 21.9.0\n"), Not(HasSubstr("Unfinished"))));
    through();
  }
}

}  // namespace
}  // namespace tests
