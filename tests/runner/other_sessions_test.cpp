// The test's own clients beside the runner: what one of them writes in a transaction that it keeps open is held on
// the server from then on, as an application's session holds it, and not only once that client reads or commits.

#include <memory>
#include <string>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

class OtherSessions : public Runner {};
INSTANTIATE_TEST_SUITE_P(, OtherSessions, testing::Values(TTipoCon::Firebird, TTipoCon::PostgreSQL), serverName);

TEST_P(OtherSessions, AWriteInAnOpenTransactionHoldsItsRowAtOnce) {
  succeeds("init", "--sample");
  overServer();
  execute("create table CLI_NOTA (N integer)");
  execute("insert into CLI_NOTA (N) values (1)");
  const auto writer = session();
  writer->StartTransaction();
  writer->ExecuteDirect("update CLI_NOTA set N = 2");
  if (GetParam() == TTipoCon::PostgreSQL) {
    const auto watcher = session();
    EXPECT_EQ(watcher
                  ->Query("select count(*) as N from pg_locks l join pg_class c on c.oid = l.relation where "
                          "c.relname = 'cli_nota' and l.mode = 'RowExclusiveLock' and l.granted and l.pid <> "
                          "pg_backend_pid()")
                  .First()["N"]
                  .AsInteger(),
              1);
  }
  const auto rival = session();
  rival->StartTransactionWithoutWaiting();
  std::string refused;
  try {
    if (GetParam() == TTipoCon::PostgreSQL) rival->ExecuteDirect("set local lock_timeout = '1s'");
    rival->ExecuteDirect("update CLI_NOTA set N = 3");
  } catch (const EDatabaseError& error) {
    refused = error.what();
  }
  rival->RollBack();
  EXPECT_NE(refused, "") << "the rival's update of the row went through beside the writer's open one";
  writer->Commit();
  EXPECT_EQ(session()->Query("select N from CLI_NOTA").First()["N"].AsInteger(), 2);
}

}  // namespace
}  // namespace tests
