// What the runner makes to keep other sessions out of a table while a release changes it goes with the release's
// last keeper: once the upgrade is done, nothing of it is left in the database, and the application writes again.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

class KeepersRoutine : public Runner {
 protected:
  /// The routine that the keepers call on PostgreSQL, or the exception they raise on Firebird, as the catalogue has it.
  std::string routinesLeft() const {
    return read(GetParam() == TTipoCon::Firebird
                    ? "select count(*) from rdb$exceptions where rdb$exception_name = 'DBMIG_BLOQUEIO'"
                    : "select count(*) from pg_proc where proname = 'dbmig_bloqueio'");
  }
  std::string read(const std::string& sql) const { return session()->Query(sql).First().Fields().front().AsString(); }
};
ON_BOTH_SERVERS(KeepersRoutine);

// Each of the releases from 21.7.1 to 21.8.0 keeps others out of the tables that it deletes rows from, and lets them
// in again as it ends: the routine is made again and dropped at each of them, and the application's row is written
// into a table that 21.7.1 kept.
TEST_P(KeepersRoutine, GoesWithTheLastKeeperOfEachRelease) {
  freshOverServerAt("21.7.0");
  succeeds("upgrade", "--to 21.8.0 --without-tables");
  EXPECT_EQ(release(), "21.8.0");
  EXPECT_EQ(routinesLeft(), "0");
  EXPECT_TRUE(session()->Dialect().keepersQuery().empty() ||
              session()->QueryCatalog(session()->Dialect().keepersQuery()).IsEmpty());
  const std::unique_ptr<TnSQLConnection> application = session();
  application->ExecuteDirect(
      "insert into PROCEDIMENTOSDIAGNOSTICOS (CODIGOPROCEDIMENTOSDIAG, DESCRICAOPROCEDIMENTOSDIAG, DATAINICIAL) values "
      "(99001, 'Procedimento do cliente', '2021-01-01')");
  EXPECT_EQ(read("select DESCRICAOPROCEDIMENTOSDIAG from PROCEDIMENTOSDIAGNOSTICOS where CODIGOPROCEDIMENTOSDIAG = "
                 "99001"),
            "Procedimento do cliente");
}

}  // namespace
}  // namespace tests
