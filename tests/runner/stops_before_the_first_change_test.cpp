// A release that stops after its checks and before its first change, as where another session still writes to a table
// that it changes, has changed nothing: its stop says so, `status` leaves nothing unfinished, and the run after it is
// a first run of the release.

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
  std::unique_ptr<TnSQLConnection> other;
  std::string output;
  const int status = upgradeWatching("--to 21.5.1 --without-tables", [&](std::string_view line, pid_t runner) {
    output += line;
    if (other || !line.starts_with("21.5.0: ")) return;
    kill(runner, SIGSTOP);
    other = session();
    other->StartTransaction();
    other->ExecuteDirect(
        "insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, NOMEAMBIENTETRAB) values (1, "
        "101, 'Ambiente do cliente', 'Nome')");
    other->Query("select count(*) as N from AMBIENTETRAB");
    kill(runner, SIGCONT);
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

}  // namespace
}  // namespace tests
