#include "runner/runner_fixture.h"

namespace tests {
namespace {

class IndexStatistics : public RunnerOnFirebird {
 protected:
  /// The selectivity that the engine keeps for the primary key of FUNCCONTRATO.
  std::string ofTheContractsKey() const {
    return Trim(CurrentConnection(*database)
                    .Query("select cast(rdb$statistics as numeric(18, 6)) as S from rdb$indices where "
                           "rdb$index_name = 'PKFUNCCONTRATO'")
                    .First()["S"]
                    .AsString());
  }
  /// The sample with 1,000 more contracts, all of one company, added after its indices were made empty.
  void contractsAdded() {
    succeeds("init", "--sample");
    isql(
        "set term ^;\n"
        "execute block as declare n integer = 100000; begin\n"
        "  while (n < 101000) do begin\n"
        "    insert into FUNCPESSOA (CODIGOFUNCPESSOA) values (:n);\n"
        "    insert into FUNCCONTRATO (CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA) values (1, :n, :n);\n"
        "    n = n + 1; end end^\n"
        "set term ;^\ncommit;\n");
  }
};
INSTANTIATE_TEST_SUITE_P(, IndexStatistics, testing::Values(TTipoCon::Firebird), serverName);

// A table that the application filled after its indices were made keeps the figures of an empty one, with which the
// engine joins through its primary key and another index at once, and walks the whole key for each row: the upgrade
// works them out again before its first release, and leaves every row as it was.
TEST_P(IndexStatistics, AreWorkedOutAgainAsAnUpgradeBegins) {
  contractsAdded();
  ASSERT_EQ(ofTheContractsKey(), "0.000000");
  const std::string contracts = "select count(*) || ' ' || sum(CODIGOFUNCPESSOA) as S from FUNCCONTRATO";
  const std::string rowsBefore = CurrentConnection(*database).Query(contracts).First()["S"].AsString();
  succeeds("upgrade", "--to 21.3.0 --without-tables");
  EXPECT_EQ(ofTheContractsKey(), "0.000998");
  EXPECT_EQ(CurrentConnection(*database).Query(contracts).First()["S"].AsString(), rowsBefore);
}

// A trigger of the customer's at each commit would run in the transaction that works them out, before the release's
// checks have looked at it: they are left as they were, and the run goes on to the checks.
TEST_P(IndexStatistics, AreLeftAsTheyWereWhereATriggerRunsAtEachCommit) {
  contractsAdded();
  isql(
      "create table CLI_COMMITS (N integer);\n"
      "set term ^;\n"
      "create trigger CLI_AO_COMMIT on transaction commit as begin insert into CLI_COMMITS values (1); end^\n"
      "set term ;^\ncommit;\n");
  runShell(commandLine("upgrade", "--to 21.3.0 --without-tables"));
  EXPECT_EQ(ofTheContractsKey(), "0.000000");
}

}  // namespace
}  // namespace tests
