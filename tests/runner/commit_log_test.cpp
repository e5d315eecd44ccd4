// A customer's trigger at every commit that writes a row of its log: a transaction of a release that only reads ends
// without it, as the runner's own reads do, and the release goes on.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

class CommitLog : public Runner {
 protected:
  /// The rows and schema of every table, but the upgrade's own and the log's.
  std::vector<std::string> releasesTables() const {
    auto rows = contents();
    std::erase_if(rows,
                  [](const std::string& row) { return row.starts_with("DBMIG_") || row.starts_with("CLI_LOG "); });
    return rows;
  }
};
// PostgreSQL has no triggers on transactions.
INSTANTIATE_TEST_SUITE_P(, CommitLog, testing::Values(TTipoCon::Firebird), serverName);

// 21.6.2 reads JOBCADASTRO in a transaction that only reads before it inserts into JOBOBJETO. The database comes out
// as it does without the log, which holds a row of each commit that wrote.
TEST_P(CommitLog, ALogWrittenAtEveryCommitLetsAReleasesReadEnd) {
  database = std::make_unique<ScratchDatabase>(GetParam());
  password = database->params().password;
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.6.1 --without-tables");
  auto calm = database->copy();
  execute("create table CLI_LOG (EVENTO varchar(63))");
  execute(
      "create trigger CLI_COMMIT active on transaction commit as begin insert into CLI_LOG (EVENTO) values "
      "('commit'); end");

  succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(release(), "21.6.2");
  EXPECT_GT(CurrentConnection(host::serverOf(GetParam()), params())
                .Query("select count(*) as N from CLI_LOG")
                .First()["N"]
                .AsInteger(),
            0);
  const auto logged = releasesTables();

  database = std::move(calm);
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(difference(releasesTables(), logged), "");
}

}  // namespace
}  // namespace tests
