// What a release tells of the customer's rows reaches the user however many notices a run gives, and outlives a run
// that is killed before it could repeat them.

#include <csignal>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::Contains;
using testing::Not;

using Notices = Runner;
ON_BOTH_SERVERS(Notices);

/// The sample company up to 21.7.1 without the published tables gets notices from four releases: the grid settings
/// and the agencies' column that 21.3.0 drops, the API clients that 21.4.1 empties on Firebird, the risk factors and
/// work places' columns that 21.5.1 drops, and the start of the simplified layout that 21.7.1 moves, the financial
/// mapping that it cannot fill and the accounts of the plans' definitions that it deletes.
constexpr const char* target = "--to 21.7.1 --without-tables";

std::vector<std::string> told(TTipoCon server) {
  std::vector<std::string> notices{"21.3.0: CFGUSUARIO: ", "21.3.0: ESTABAGENCIA.POSSUICONVENIO: "};
  if (server == TTipoCon::Firebird) notices.emplace_back("21.4.1: CLIENTEAPITERCEIROS: ");
  for (const char* notice :
       {"21.5.1: AMBIENTETRABFATORRISCO: ", "21.5.1: FATORRISCO.SINTETICA: ", "21.5.1: AMBIENTETRAB: ",
        "21.7.1: OPCAOSISTEMA: ", "21.7.1: INTEGRACAOFINANCEIRATARVENI: ", "21.7.1: DEFPLANOESPEC: ",
        "21.7.1: DEFPLANOPADRAO: "})
    notices.emplace_back(notice);
  return notices;
}

/// The lines of `output` after the line `heading`, each without its indent, up to the first that is not indented.
std::vector<std::string> listedAfter(const std::string& output, const std::string& heading) {
  std::vector<std::string> listed;
  bool inList = false;
  for (const std::string& line : Split(output, '\n')) {
    if (inList && !line.starts_with("  ")) break;
    if (inList) listed.push_back(line.substr(2));
    inList = inList || line == heading;
  }
  return listed;
}

testing::Matcher<std::vector<std::string>> startingWithEachOf(const std::vector<std::string>& beginnings) {
  std::vector<testing::Matcher<std::string>> each;
  for (const std::string& beginning : beginnings) each.push_back(testing::StartsWith(beginning));
  return testing::UnorderedElementsAreArray(each);
}

TEST_P(Notices, EveryNoticeOfARunIsShownWhenGivenRepeatedAtTheEndAndLogged) {
  const fs::path log = scratchFolder() / ("notices" + serverName({GetParam(), 0}) + ".log");
  fs::remove(log);
  succeeds("init", "--sample");

  const std::string output = succeeds("upgrade", Format("%s --log %s", target, shellQuoted(log.string())));

  const std::vector<std::string> repeated = listedAfter(output, "Notices:");
  EXPECT_THAT(repeated, startingWithEachOf(told(GetParam()))) << output;
  const std::string logged = readFile(log);
  for (const std::string& notice : repeated) {
    // A line of its own while the run goes on, and in the log with its text whole.
    EXPECT_THAT(output, HasSubstr("\n" + notice + "\n")) << notice;
    EXPECT_THAT(logged, HasSubstr("notice: " + notice.substr(notice.find(": ") + 2))) << notice;
  }
  // Shown, they are no longer kept.
  EXPECT_THAT(succeeds("upgrade", target), Not(HasSubstr("Notices")));
}

TEST_P(Notices, ThoseOfARunKilledAfterThemAreAllShownByTheNext) {
  // Killed as 21.7.1 tells of the mapping it could not fill: the notices of its accounts, which come after it in
  // transactions of their own, are kept only where the kill came after their commit.
  const std::vector<std::string> all = told(GetParam());
  const auto cue = std::ranges::find(all, "21.7.1: INTEGRACAOFINANCEIRATARVENI: ");
  succeeds("init", "--sample");

  const int status = upgradeAnd(target, *cue, [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;

  const std::string next = succeeds("upgrade", target);
  std::vector<std::string> listed = listedAfter(next, "Notices of an earlier run that was cut off:");
  const auto given = std::ranges::distance(all.begin(), cue) + 1;
  ASSERT_GE(std::ssize(listed), given) << next;
  EXPECT_THAT(std::vector(listed.begin(), listed.begin() + given),
              startingWithEachOf(std::vector(all.begin(), cue + 1)))
      << next;
  for (auto later = listed.begin() + given; later != listed.end(); ++later)
    EXPECT_THAT(*later, testing::AnyOf(testing::StartsWith(all.end()[-2]), testing::StartsWith(all.back()))) << next;
  EXPECT_THAT(succeeds("upgrade", target), Not(HasSubstr("Notices")));
}

}  // namespace
}  // namespace tests
