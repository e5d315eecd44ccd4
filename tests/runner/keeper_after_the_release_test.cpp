// While a release runs, the tables that it changes refuse other sessions' writes. A report that reads one of them in
// a transaction still open as the release is recorded holds back the drop of what keeps the others out: the upgrade
// waits for it as long as it waits for a lock, and lets the writes in once it ends. A report that outlasts the wait
// leaves the table closed, which the release's notices and `status` tell, with the session and the statements that
// open it; the next upgrade opens it first.

#include <string>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

class KeeperAfterTheRelease : public Runner {
 protected:
  /// Which 21.7.1 keeps from others, for it deletes rows there.
  static constexpr const char* table = "PROCEDIMENTOSDIAGNOSTICOS";
  static constexpr const char* write =
      "insert into PROCEDIMENTOSDIAGNOSTICOS (CODIGOPROCEDIMENTOSDIAG, DESCRICAOPROCEDIMENTOSDIAG, DATAINICIAL) values "
      "(99001, 'Procedimento do relatório', '2021-01-01')";
  static constexpr const char* written =
      "select DESCRICAOPROCEDIMENTOSDIAG from PROCEDIMENTOSDIAGNOSTICOS where CODIGOPROCEDIMENTOSDIAG = 99001";

  /// At 21.7.0 through a server, where a statement waits 5 seconds for a lock.
  void atTheReleaseBefore() {
    freshOverServerAt("21.7.0");
    if (GetParam() == TTipoCon::PostgreSQL)
      execute(Format("alter database \"%s\" set lock_timeout = '5s'", database->params().database));
  }

  /// Upgrades to 21.7.1; as the release changes the table, another session reads it in a transaction that it leaves
  /// open, which `later` may end at a line of the upgrade's. `late` says whether the release was recorded by then.
  MetASession upgradeMeetingAReport(bool& late, const AtLaterLines& later = {}) const {
    return upgradeMeetingASession(
        "--to 21.7.1 --without-tables", "21.7.1: Inserindo Registro na Tabela PROCEDIMENTOSDIAGNOSTICOS",
        [&](TnSQLConnection& other) {
          if (GetParam() == TTipoCon::PostgreSQL) other.ExecuteDirect("set application_name = 'Relatorio do cliente'");
          other.StartTransaction();
          other.Query("select count(*) from PROCEDIMENTOSDIAGNOSTICOS");
          late = recorded("21.7.1");
        },
        later);
  }

  /// Whether the other session's write goes through: it is committed, and read back.
  bool writes(TnSQLConnection& other) const {
    try {
      other.StartTransaction();
      other.ExecuteDirect(write);
      other.Commit();
    } catch (const EDatabaseError&) {
      if (other.InTransaction()) other.RollBack();
      return false;
    }
    CurrentConnection reader(host::serverOf(GetParam()), params());
    const TnClientDataSet read = reader.Query(written);
    return !read.IsEmpty() && read.First()["DESCRICAOPROCEDIMENTOSDIAG"].AsString() == "Procedimento do relatório";
  }

  std::string keepersLeft() const {
    CurrentConnection reader(host::serverOf(GetParam()), params());
    std::string left;
    for (const Registro& keeper : reader.QueryCatalog(reader.Dialect().keepersQuery()))
      left += keeper["TABLE_NAME"].AsString() + " ";
    return left;
  }
};
ON_BOTH_SERVERS(KeeperAfterTheRelease);

// The report ends while the upgrade waits for it: the table is opened, and the application's write is kept. Firebird
// drops the keeper under the report, and has nothing to wait for.
TEST_P(KeeperAfterTheRelease, IsDroppedOnceTheReportEnds) {
  untilTheSessionComesInTime([&](bool& late) {
    atTheReleaseBefore();
    MetASession met = upgradeMeetingAReport(late, [](std::string_view line, pid_t, TnSQLConnection& other) {
      if (other.InTransaction() && line.find("The upgrade is waiting for") != std::string_view::npos) other.Commit();
    });
    ASSERT_TRUE(met.other);
    if (late) return;
    ASSERT_TRUE(WIFEXITED(met.status) && WEXITSTATUS(met.status) == 0) << met.output;
    EXPECT_EQ(release(), "21.7.1");
    if (GetParam() == TTipoCon::PostgreSQL) {
      EXPECT_THAT(met.output, HasSubstr("The upgrade is waiting for other sessions that use a table which the release "
                                        "kept from their writes (PROCEDIMENTOSDIAGNOSTICOS)"))
          << met.output;
      EXPECT_THAT(met.output, HasSubstr("program Relatorio do cliente")) << met.output;
    }
    EXPECT_THAT(met.output, Not(HasSubstr("ainda recusa as gravações"))) << met.output;
    EXPECT_EQ(keepersLeft(), "");
    if (met.other->InTransaction()) met.other->RollBack();
    EXPECT_TRUE(writes(*met.other));
  });
}

// The report outlasts the wait: the release is done, its notices name the table, the session and the statements, and
// `status` says that the table is still kept. The application's write is refused until the next upgrade opens the
// table, and kept after it.
TEST_P(KeeperAfterTheRelease, LeftIsToldInTheNoticesAndByStatus) {
  untilTheSessionComesInTime([&](bool& late) {
    atTheReleaseBefore();
    MetASession met = upgradeMeetingAReport(late);
    ASSERT_TRUE(met.other);
    if (late) return;
    ASSERT_TRUE(WIFEXITED(met.status) && WEXITSTATUS(met.status) == 0) << met.output;
    EXPECT_EQ(release(), "21.7.1");
    met.other->RollBack();
    if (GetParam() == TTipoCon::Firebird) {
      EXPECT_EQ(keepersLeft(), "");
      EXPECT_TRUE(writes(*met.other));
      return;
    }
    const std::size_t notices = met.output.rfind("Notices:");
    ASSERT_NE(notices, std::string::npos) << met.output;
    const std::string told = met.output.substr(notices);
    RecordProperty("notices", told);
    EXPECT_THAT(told, HasSubstr(std::string("21.7.1: ") + table + ": a tabela ainda recusa as gravações")) << told;
    EXPECT_THAT(UpperCase(told), HasSubstr("DROP TRIGGER DBMIG_BLOQUEIO")) << told;
    EXPECT_THAT(told, HasSubstr("programa Relatorio do cliente")) << told;
    EXPECT_EQ(keepersLeft(), std::string(table) + " ");
    const std::string status = succeeds("status");
    RecordProperty("told by status", status);
    EXPECT_THAT(status, HasSubstr(table)) << status;
    EXPECT_FALSE(writes(*met.other));
    met.other.reset();
    const std::string next = succeeds("upgrade", "--to 21.7.1 --without-tables");
    EXPECT_EQ(keepersLeft(), "") << next;
    EXPECT_TRUE(writes(*session()));
  });
}

}  // namespace
}  // namespace tests
