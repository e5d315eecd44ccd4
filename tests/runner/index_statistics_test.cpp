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
  /// Contracts of company 1 numbered from `first` up to `last`, each with its person.
  void contracts(int first, int last) {
    isql(
        Format("set term ^;\n"
               "execute block as declare n integer = %d; begin\n"
               "  while (n < %d) do begin\n"
               "    insert into FUNCPESSOA (CODIGOFUNCPESSOA) values (:n);\n"
               "    insert into FUNCCONTRATO (CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA) values (1, :n, :n);\n"
               "    n = n + 1; end end^\n"
               "set term ;^\ncommit;\n",
               first, last));
  }
  /// The sample with 1,000 more contracts, all of one company, added after its indices were made empty.
  void contractsAdded() {
    succeeds("init", "--sample");
    contracts(100000, 101000);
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

// Each index takes a write of its own, which waits for the disk: figures that still tell the rows of their table are
// left as they were, and those of a table that has grown far beyond them are worked out again.
TEST_P(IndexStatistics, AreWorkedOutAgainOnlyWhereTheTableHasGrownFarBeyondThem) {
  contractsAdded();
  succeeds("upgrade", "--to 21.3.0 --without-tables");
  ASSERT_EQ(ofTheContractsKey(), "0.000998");
  const fs::path log = scratchFolder() / "statistics.log";

  contracts(101000, 102000);
  succeeds("upgrade", "--to 21.3.1 --without-tables --log " + shellQuoted(log.string()));
  EXPECT_EQ(ofTheContractsKey(), "0.000998");
  EXPECT_THAT(readFile(log), testing::Not(HasSubstr("\"PKFUNCCONTRATO\"")));

  contracts(102000, 110000);
  succeeds("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_EQ(ofTheContractsKey(), "0.000100");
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
