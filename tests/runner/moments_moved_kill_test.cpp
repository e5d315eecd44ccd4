// A release that writes a day into a day of the application's that the customer made a moment tells each row whose
// time of day went, with the moment that it held. A run killed anywhere between the rows read before the release's
// first change and the notice's commit leaves them to the run after it, which tells them once.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "runner/customer_objects_fixture.h"
#include "support/system.h"

namespace tests {
namespace {

using testing::HasSubstr;

class MomentsMovedKill : public CustomerObjectsFixture {
 protected:
  MomentsMovedKill() {
    if (onFirebird()) database->keepEmbedded("the runner is killed at its writes to the database's file");
  }

  /// The upgrade to 22.12.1 as a shell runs it, with `before` in front of the runner.
  std::string upgrade(const std::vector<std::string>& before) const {
    std::string line = "DBMIG_PASSWORD=" + shellQuoted(password) + " ";
    for (const std::string& argument : before) line += shellQuoted(argument) + " ";
    return line + Format("%s upgrade %s --to 22.12.1 --without-tables 2>&1", shellQuoted((folder / "dbmig").string()),
                         shellQuoted(address()));
  }

  static constexpr const char* notice = "JOBAGENDA.DATAINICIAL, uma data";

  /// Schedule 907 of 22.12.0 with its start made a moment at half past eight, then `customers`: a run through tells
  /// `told`, and a run killed at writes spread over the release, and at each of its last forty, leaves the release to
  /// the run after it, which tells the start once.
  void toldOnceWhereverTheRunIsKilled(const std::vector<std::string>& customers, const std::string& told);
};

INSTANTIATE_TEST_SUITE_P(, MomentsMovedKill, testing::Values(TTipoCon::Firebird), serverName);

// 22.12.1 makes the e-CAC job's daily schedule 907 monthly from the first of its month; the customer made its start a
// moment, at half past eight. The run is killed at writes to the database's file spread over the release, and at
// each of its last forty, from its last steps to its record, and each run after it tells the start once, with the
// moment that it held.
void MomentsMovedKill::toldOnceWhereverTheRunIsKilled(const std::vector<std::string>& customers,
                                                      const std::string& told) {
  at("22.12.0");
  execute(
      "insert into JOBAGENDA (CODIGOJOB, CODIGOJOBAGENDA, PERIODICIDADE, DATAINICIAL) values (13, 907, 0, "
      "'2022-12-31')");
  execute("insert into JOBCONFIGURACAO (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA) values (13, 907, 907)");
  execute("alter table JOBAGENDA alter DATAINICIAL type timestamp");
  execute("update JOBAGENDA set DATAINICIAL = dateadd(510 minute to DATAINICIAL) where CODIGOJOBAGENDA = 907");
  for (const std::string& sql : customers) execute(sql);
  const auto untouched = database->copy();

  const fs::path listing = scratchFolder() / "writes.txt";
  const auto [whole, through] = runShell(upgrade(killedAtWrite(database->file(), 0, listing.string())));
  ASSERT_EQ(whole, 0) << ending(through);
  ASSERT_THAT(through, HasSubstr(told)) << ending(through);
  std::ifstream lines(listing);
  const int writes =
      static_cast<int>(std::count(std::istreambuf_iterator<char>(lines), std::istreambuf_iterator<char>(), '\n'));
  ASSERT_GT(writes, 20);

  std::vector<int> points;
  for (int spread = 1; spread <= 6; ++spread) points.push_back(writes * spread / 7);
  for (int last = writes - 40; last <= writes; ++last) points.push_back(last);
  for (const int point : points) {
    SCOPED_TRACE(Format("killed at write %d of %d", point, writes));
    database = untouched->copy();
    const auto [killed, before] = runShell(upgrade(killedAtWrite(database->file(), point)));
    // Killed after the release's record, the run told it itself.
    if (release() == "22.12.1") continue;
    const auto [code, after] = runShell(upgrade({}));
    ASSERT_EQ(code, 0) << ending(after);
    EXPECT_EQ(release(), "22.12.1");
    EXPECT_EQ(query("select cast(DATAINICIAL as varchar(30)) from JOBAGENDA where CODIGOJOBAGENDA = 907"),
              "2022-12-01 00:00:00.0000");
    // The notices that the run after shows at its end, its own and the killed run's, each under its heading.
    const auto notices = after.find("\nNotices");
    const std::string shown = notices == std::string::npos ? std::string() : after.substr(notices);
    std::size_t found = 0;
    for (auto at = shown.find(notice); at != std::string::npos; at = shown.find(notice, at + 1)) ++found;
    EXPECT_EQ(found, 1U) << ending(before) << "\n----\n" << ending(after);
  }
}

TEST_P(MomentsMovedKill, AStartsMomentIsToldOnceWhereverTheRunIsKilled) {
  toldOnceWhereverTheRunIsKilled({}, "(13, 907) era 2022-12-31 08:30:00, passou a 2022-12-01");
}

// The same, where the customer made the start part of the schedule's primary key: the run after a kill tells the row
// by the key that it had, and the key that the release gave it.
TEST_P(MomentsMovedKill, AStartsMomentOfTheKeyIsToldOnceWhereverTheRunIsKilled) {
  const std::string foreign =
      "alter table JOBCONFIGURACAO add constraint FKJOBCFGJOBAGENDA foreign key (CODIGOJOB, "
      "CODIGOJOBAGENDA) references JOBAGENDA (CODIGOJOB, CODIGOJOBAGENDA)";
  toldOnceWhereverTheRunIsKilled(
      {"alter table JOBCONFIGURACAO drop constraint FKJOBCFGJOBAGENDA",
       "alter table JOBAGENDA drop constraint PKJOBAGENDA", "alter table JOBAGENDA alter DATAINICIAL set not null",
       "alter table JOBAGENDA add constraint PKJOBAGENDA primary key (CODIGOJOB, CODIGOJOBAGENDA, DATAINICIAL)",
       "alter table JOBAGENDA add constraint CLI_UKJOBAGENDA unique (CODIGOJOB, CODIGOJOBAGENDA)", foreign},
      "era 2022-12-31 08:30:00, passou a 2022-12-01 00:00:00 sob a chave (13, 907, 2022-12-01");
}

}  // namespace
}  // namespace tests
