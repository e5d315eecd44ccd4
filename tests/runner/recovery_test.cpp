// What a killed upgrade left is finished before the first release, or the upgrade stops before it changes anything.

#include "data/catalog.h"
#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::Not;

// Firebird makes each statement of a change of the schema in a transaction of its own, so a change of several that was
// cut off is kept in DBMIG_PENDENTE, to be finished by the next run. PostgreSQL's changes are whole or not at all.
using Recovery = Runner;
INSTANTIATE_TEST_SUITE_P(, Recovery, testing::Values(TTipoCon::Firebird), serverName);

TEST_P(Recovery, AChangeThatWasCutOffAndCannotBeFinishedStopsTheUpgradeUntilItsCauseIsGone) {
  succeeds("init", "--sample");
  // The rest of a change to a table that the customer has dropped since.
  execute("create table DBMIG_PENDENTE (ORDEM integer not null, COMANDO blob sub_type text)");
  execute("insert into DBMIG_PENDENTE values (3, 'alter table CAIXADIARIO alter column SALDO position 1')");
  const auto before = contents();

  // It stops before the first release begins, whose first steps change rows, and the stop says why and what to do.
  const std::string report = fails("upgrade", "--to 21.3.0");
  EXPECT_THAT(report, Not(HasSubstr("21.3.0")));
  EXPECT_THAT(report, testing::ContainsRegex("dbmig: [^\n]*cut off cannot be finished[^$]*CAIXADIARIO"));

  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1\n"));
  EXPECT_EQ(difference(before, contents()), "");

  execute("create table CAIXADIARIO (DIA date, SALDO numeric(14, 2))");
  EXPECT_THAT(succeeds("upgrade", "--to 21.3.0"), HasSubstr("The database is at release 21.3.0."));
  CurrentConnection connection(host::serverOf(GetParam()), params());
  EXPECT_EQ(host::Catalog(connection).columns("CAIXADIARIO").front().name, "SALDO");
  EXPECT_TRUE(connection.Query("select 1 from DBMIG_PENDENTE").IsEmpty());
}

// A run killed while it freed a relation id leaves the table that it took the id with; the next run drops it, whether
// or not there is an id left to free.
TEST_P(Recovery, TheStopgapOfAKilledMendIsGoneAfterTheNextRun) {
  const auto tables = [&] {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return host::Catalog(connection).all(host::ObjectKind::Table);
  };
  succeeds("init", "--sample");
  auto neverKilled = database->copy();
  execute("create table DBMIG_REPARO (X integer)");

  succeeds("upgrade", "--to 21.3.0");

  const host::Names mended = tables();
  database = std::move(neverKilled);
  succeeds("upgrade", "--to 21.3.0");
  EXPECT_EQ(mended, tables());
}

}  // namespace
}  // namespace tests
