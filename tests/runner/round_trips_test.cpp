#include "runner/runner_fixture.h"

namespace tests {
namespace {

class RoundTrips : public Runner {};
ON_BOTH_SERVERS(RoundTrips);

/// The blocks of a file of round trips, each run's by name and count.
std::vector<std::map<std::string, std::int64_t>> blocksOf(const fs::path& file) {
  std::vector<std::map<std::string, std::int64_t>> blocks;
  for (const std::string& line : Split(readFile(file), '\n')) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    if (line.starts_with("pid\t")) blocks.emplace_back();
    if (blocks.empty()) continue;
    blocks.back()[line.substr(0, tab)] = std::stoll(line.substr(tab + 1));
  }
  return blocks;
}

// Where DBMIG_ROUND_TRIPS names a file, each run of the runner on PostgreSQL adds its round trips to it as it ends:
// all of them, and by what they were sent for. Firebird's links make none of their own to count.
TEST_P(RoundTrips, EachRunAddsItsOwnAsItEnds) {
  succeeds("init", "--sample");
  const fs::path file = scratchFolder() / "round-trips.tsv";
  fs::remove(file);
  const std::string counted = Format("DBMIG_ROUND_TRIPS=%s ", shellQuoted(file.string()));
  mustRun(counted + commandLine("upgrade", "--to 21.3.1 --without-tables"));
  mustRun(counted + commandLine("status"));
  if (GetParam() == TTipoCon::Firebird) {
    EXPECT_FALSE(fs::exists(file));
    return;
  }
  const auto blocks = blocksOf(file);
  ASSERT_EQ(blocks.size(), 2U) << readFile(file);
  for (const auto& block : blocks) {
    std::int64_t kinds = 0;
    for (const auto& [kind, trips] : block)
      if (kind != "pid" && kind != "all") kinds += trips;
    EXPECT_EQ(block.at("all"), kinds) << readFile(file);
  }
  // An upgrade changes, asks and commits.
  for (const char* kind : {"change", "question", "catalogue", "commit"})
    EXPECT_GT(blocks[0].contains(kind) ? blocks[0].at(kind) : 0, 0) << kind;
  // Two releases take many more than a look at the release.
  EXPECT_GT(blocks[0].at("all"), 10 * blocks[1].at("all")) << readFile(file);
  EXPECT_GT(blocks[1].at("all"), 0) << readFile(file);
}

}  // namespace
}  // namespace tests
