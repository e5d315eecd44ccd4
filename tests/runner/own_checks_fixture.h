#pragma once

// A release's own check of the customer's rows, met before the release's first change: the stop, the database as it
// was, and the rows brought just inside what the check allows going through.

#include <string>
#include <vector>

#include "runner/runner_fixture.h"

namespace tests {

class OwnChecksFixture : public Runner {
 protected:
  /// What the database holds but the runner's own tables, which a stop before the first change may make.
  std::vector<std::string> applications() const {
    std::vector<std::string> lines = contents();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("DBMIG_"); });
    return lines;
  }

  /// The upgrade from `before` to `release` stops before the release's first change, saying each of `words`, with the
  /// database at `before` and every row of the application's as it was; once `inside` has run, it goes through. What
  /// the run that went through said.
  std::string stopsThenGoesThrough(const std::string& before, const std::string& release,
                                   const std::vector<std::string>& words, const std::vector<std::string>& inside) {
    const std::vector<std::string> rows = applications();
    const std::string options = Format("--to %s --without-tables", release);
    const std::string output = fails("upgrade", options);
    for (const std::string& said : words) EXPECT_THAT(output, testing::HasSubstr(said)) << output;
    EXPECT_THAT(output, testing::HasSubstr(Format("release %s stopped before its first change", release))) << output;
    EXPECT_EQ(this->release(), before);
    EXPECT_EQ(difference(rows, applications()), "");

    for (const std::string& sql : inside) execute(sql);
    const std::string through = succeeds("upgrade", options);
    EXPECT_EQ(this->release(), release);
    return through;
  }
};

}  // namespace tests
