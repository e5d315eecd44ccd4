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

/// The sample company up to 21.7.1 without the published tables gets two notices from two releases: the risk factors
/// of its work places that 21.5.1 drops, and the financial mapping that 21.7.1 cannot fill.
constexpr const char* target = "--to 21.7.1 --without-tables";
const std::vector<std::string> told{"21.5.1: AMBIENTETRABFATORRISCO: ", "21.7.1: INTEGRACAOFINANCEIRATARVENI "};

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
  EXPECT_THAT(repeated, startingWithEachOf(told)) << output;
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
  succeeds("init", "--sample");

  const int status = upgradeAnd(target, told.back(), [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;

  const std::string next = succeeds("upgrade", target);
  EXPECT_THAT(listedAfter(next, "Notices of an earlier run that was cut off:"), startingWithEachOf(told)) << next;
  EXPECT_THAT(succeeds("upgrade", target), Not(HasSubstr("Notices")));
}

}  // namespace
}  // namespace tests
