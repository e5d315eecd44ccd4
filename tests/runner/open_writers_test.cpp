// A session that arrives after the check of sessions may have written to a table in a transaction that it has not
// ended when a release that copies the table's values begins.

#include <csignal>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

class OpenWriters : public Runner {
 protected:
  /// The work environments above the sample's, with their descriptions and names.
  std::string environments() const {
    std::string found;
    for (const Registro& row : session()->Query(
             "select CODIGOAMBIENTETRAB as C, DESCRAMBIENTETRAB as D, NOMEAMBIENTETRAB as N from AMBIENTETRAB "
             "where CODIGOAMBIENTETRAB > 100 order by 1"))
      found += Format("%s %s / %s; ", row["C"].AsString(), row["D"].AsString(), row["N"].AsString());
    return found;
  }
};
ON_BOTH_SERVERS(OpenWriters);

// 21.5.1 narrows AMBIENTETRAB.DESCRAMBIENTETRAB, which Firebird does through a column of its own, and drops seven of
// the table's columns. A workstation writes three work environments during 21.5.0 and has not committed them when
// 21.5.1 begins: the release waits for it, naming it, and takes its rows once it commits. Where it does not end in
// time, the release stops, naming it; the session commits after, and the next run takes its rows the same.
TEST_P(OpenWriters, RowsOfATransactionOpenWhenTheReleaseBeginsKeepTheirValues) {
  const bool onFirebird = GetParam() == TTipoCon::Firebird;
  // PostgreSQL waits for the session for as long as it stays.
  for (const bool endsWhenTold : onFirebird ? std::vector{true, false} : std::vector{true}) {
    SCOPED_TRACE(endsWhenTold ? "the session commits when it is named" : "the session stays");
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    served.reset();
    succeeds("init", "--sample");
    overServer();
    succeeds("upgrade", "--to 21.4.0 --without-tables");
    std::unique_ptr<TnSQLConnection> other;
    std::string output;
    std::string refusal;
    const int status = upgradeWatching("--to 21.5.1 --without-tables", [&](std::string_view line, pid_t runner) {
      output += line;
      if (!other && line.starts_with("21.5.0: ")) {
        kill(runner, SIGSTOP);
        other = session();
        other->StartTransaction();
        try {
          for (int i = 1; i <= 3; ++i) {
            other->ExecuteDirect(
                Format("insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, "
                       "NOMEAMBIENTETRAB) values (1, %d, 'Ambiente do cliente %d', 'Nome %d')",
                       100 + i, i, i));
          }
          // A read sends what the link holds back.
          other->Query("select count(*) as N from AMBIENTETRAB");
        } catch (const EDatabaseError& error) {
          refusal = error.what();
        }
        kill(runner, SIGCONT);
      }
      if (endsWhenTold && other && other->InTransaction() && line.starts_with("The upgrade is waiting for")) {
        other->Commit();
      }
    });
    ASSERT_TRUE(other) << output;
    ASSERT_EQ(refusal, "") << "the upgrade was into 21.5.1 before it could be stopped";
    EXPECT_THAT(output, HasSubstr("The upgrade is waiting for"));
    const std::string named = Format("user %s, address 127.0.0.1", params().user);
    EXPECT_THAT(output, HasSubstr(named));
    if (other->InTransaction()) other->Commit();
    if (endsWhenTold) {
      EXPECT_EQ(status, 0) << output;
    } else {
      EXPECT_NE(status, 0) << output;
      EXPECT_THAT(output, HasSubstr("release 21.5.1 failed"));
      EXPECT_THAT(output, HasSubstr("another session has written to a table that this release changes, in a "
                                    "transaction that began before the upgrade kept other sessions out of it"));
      EXPECT_THAT(output, HasSubstr(Format("program %s, wrote to AMBIENTETRAB", fs::canonical("/proc/self/exe"))));
      EXPECT_EQ(release(), "21.5.0");
      // The stopped release lets the others write again at once.
      other->ExecuteDirect(
          "insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, NOMEAMBIENTETRAB) values "
          "(1, 104, 'Ambiente do cliente 4', 'Nome 4')");
      // Firebird keeps a table in use by a link that has written to it.
      other.reset();
      succeeds("upgrade", "--to 21.5.1 --without-tables");
    }
    EXPECT_EQ(release(), "21.5.1");
    EXPECT_EQ(environments(), std::string("101 Ambiente do cliente 1 / Nome 1; 102 Ambiente do cliente 2 / Nome 2; "
                                          "103 Ambiente do cliente 3 / Nome 3; ") +
                                  (endsWhenTold ? "" : "104 Ambiente do cliente 4 / Nome 4; "));
  }
}

}  // namespace
}  // namespace tests
