// A release that stops after its checks and before its first change, as where another session still writes to a table
// that it changes, or after writes that changed no row, has changed nothing: its stop says so, `status` leaves nothing
// unfinished, and the run after it is a first run of the release.

#include <atomic>
#include <csignal>
#include <thread>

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
// customer's refuses the new name; made before the run, it stops the release before its first change. Made once the
// run has begun the release, it stops the release at the renaming. A run that deleted the job before the stop failed;
// one whose writes found nothing to change (no job 999 was there, or an earlier run had deleted it) changed nothing,
// and its stop says so. Once the check is dropped, the release goes through.
class TheCheckMadeAtTheRenaming : public StopsBeforeTheFirstChange {
 protected:
  static constexpr const char* check =
      "alter table JOBOBJETO add constraint CK_CLASSE_CLIENTE check (not (CODIGOJOB = 9 and CODIGOJOBOBJETO = 3 and "
      "NOMECLASSE = 'TnJyxDPImportacaoBase'))";
  static constexpr const char* deleting = "21.9.1: Removendo registros de job homologação";
  static constexpr const char* renaming = "21.9.1: Atualizando registros de Jobs";
  static constexpr const char* renamed = "21.9.1: Atualizando tabela JOBOBJETO";
  static constexpr const char* refused = "the check CK_CLASSE_CLIENTE of JOBOBJETO is the customer's";
  static constexpr const char* again =
      "release 21.9.1, begun by an earlier run, stopped before this run's first change, and changed nothing more: once "
      "the cause is removed, upgrade again to finish it";

  /// Runs 21.9.1, which must fail, and makes the check once the run has begun the release, before the renaming: the
  /// runner is held still at the deletion of the job while the check is made, or on PostgreSQL, where the deletion's
  /// transaction holds the table, until the check waits for it and so comes before the renaming's update. `late`
  /// where the runner had printed the renaming's update by then.
  std::string upgradeMakingTheCheck(bool& late) const {
    std::string output;
    std::jthread making;
    std::atomic<bool> made = false;
    const int status = upgradeWatching("--to 21.9.1 --without-tables", [&](std::string_view line, pid_t runner) {
      output += line;
      if (making.joinable() || late || !line.starts_with(deleting)) return;
      late = heldStill(runner).find(renamed) != std::string::npos;
      if (!late) {
        making = std::jthread([&] {
          execute(check);
          made = true;
        });
        if (GetParam() != TTipoCon::Firebird) {
          const auto watcher = session();
          while (!made && watcher
                              ->Query("select 1 from pg_stat_activity where wait_event_type = 'Lock' and query like "
                                      "'alter table JOBOBJETO add constraint CK_CLASSE_CLIENTE%'")
                              .IsEmpty())
            std::this_thread::yield();
        } else {
          making.join();
        }
      }
      kill(runner, SIGCONT);
    });
    if (making.joinable()) making.join();
    if (!late) {
      EXPECT_TRUE(made) << output;
      EXPECT_NE(status, 0) << output;
    }
    return output;
  }

  /// The renaming undone: the class of job 9's object 3 as 21.9.0 left it.
  bool notRenamed() const {
    return session()
               ->Query("select NOMECLASSE as N from JOBOBJETO where CODIGOJOB = 9 and CODIGOJOBOBJETO = 3")
               .First()["N"]
               .AsString() != "TnJyxDPImportacaoBase";
  }

  void through() const {
    EXPECT_TRUE(notRenamed());
    execute("alter table JOBOBJETO drop constraint CK_CLASSE_CLIENTE");
    succeeds("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_EQ(release(), "21.9.1");
    EXPECT_FALSE(notRenamed());
  }
};
ON_BOTH_SERVERS(TheCheckMadeAtTheRenaming);

TEST_P(TheCheckMadeAtTheRenaming, WritesThatFoundNothingToChangeLeaveTheStopSayingNothingChanged) {
  {
    SCOPED_TRACE("a first run deletes the job, and a run again finds it gone");
    untilTheSessionComesInTime([&](bool& late) {
      freshOverServerAt("21.9.0");
      std::string output = upgradeMakingTheCheck(late);
      if (late) return;
      EXPECT_THAT(output, AllOf(HasSubstr(refused), HasSubstr("release 21.9.1 failed; once the cause is removed")))
          << output;
      output = fails("upgrade", "--to 21.9.1 --without-tables");
      EXPECT_THAT(output, AllOf(HasSubstr(refused), HasSubstr(again), Not(HasSubstr("release 21.9.1 failed"))))
          << output;
      EXPECT_THAT(succeeds("status"), HasSubstr("Unfinished: release 21.9.1"));
      through();
    });
  }
  {
    SCOPED_TRACE("a run cut off by a kill once the job is deleted, and its run again meeting the check");
    untilTheSessionComesInTime([&](bool& late) {
      freshOverServerAt("21.9.0");
      const int cut = upgradeAnd("--to 21.9.1 --without-tables", renaming, [](pid_t runner) { kill(runner, SIGKILL); });
      ASSERT_TRUE(WIFSIGNALED(cut)) << cut;
      // The renaming's transaction ends after a few more lines: a kill that landed past it left the class renamed.
      late = !notRenamed();
      if (late) return;
      EXPECT_THAT(succeeds("status"), HasSubstr("Unfinished: release 21.9.1"));
      const std::string output = upgradeMakingTheCheck(late);
      if (late) return;
      EXPECT_THAT(output, AllOf(HasSubstr(refused), HasSubstr(again), Not(HasSubstr("release 21.9.1 failed"))))
          << output;
      through();
    });
  }
  {
    SCOPED_TRACE("a first run where no job 999 is there");
    untilTheSessionComesInTime([&](bool& late) {
      freshOverServerAt("21.9.0");
      for (const char* table : {"JOBCONFIGURACAODETPARAM", "JOBCONFIGURACAODET", "JOBBUILD", "JOBCONFIGURACAO",
                                "JOBAGENDA", "JOBOBJETO", "JOBCADASTRO"})
        execute(Format("delete from %s where CODIGOJOB = 999", table));
      const std::string output = upgradeMakingTheCheck(late);
      if (late) return;
      EXPECT_THAT(output, AllOf(HasSubstr(refused),
                                HasSubstr("release 21.9.1 stopped before its first change, and changed nothing: once "
                                          "the cause is removed, upgrade again to run it"),
                                Not(HasSubstr("release 21.9.1 failed"))))
          << output;
      EXPECT_THAT(succeeds("status"), AllOf(HasSubstr("Release: 21.9.0\n"), Not(HasSubstr("Unfinished"))));
      through();
    });
  }
}

// Made before the run, the check stops the release before its first change, and the job stays.
TEST_P(TheCheckMadeAtTheRenaming, MadeBeforeTheRunItStopsTheReleaseBeforeItsFirstChange) {
  freshOverServerAt("21.9.0");
  execute(check);
  const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_THAT(output, AllOf(HasSubstr("CK_CLASSE_CLIENTE"),
                            HasSubstr("release 21.9.1 stopped before its first change, and changed nothing")))
      << output;
  EXPECT_THAT(succeeds("status"), AllOf(HasSubstr("Release: 21.9.0\n"), Not(HasSubstr("Unfinished"))));
  EXPECT_FALSE(session()->Query("select 1 from JOBCADASTRO where CODIGOJOB = 999").IsEmpty());
  through();
}

}  // namespace
}  // namespace tests
