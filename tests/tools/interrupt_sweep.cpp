// One worker of scripts/interrupt-sweep: takes its share of the points of some releases on one server.
//
//     interrupt_sweep firebird|postgresql WORKER WORKERS [RELEASE...]

#include <algorithm>
#include <iostream>

#include "host/text.h"
#include "support/interruption.h"

// Walks the selected releases point by point, tries those whose running number falls to this
// worker, and prints a tally per release. Workers share nothing but the numbering, so all need the
// same WORKERS and release list.
int main(int argc, char** argv) try {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const std::string& server = arguments.at(0);
  const std::size_t worker = std::stoul(arguments.at(1));
  const std::size_t workers = std::stoul(arguments.at(2));
  const std::vector<std::string> releases(arguments.begin() + 3, arguments.end());
  for (const std::string& release : releases) tests::pluginOf(release);

  // Runs on across releases, so short ones don't all favour the low workers.
  std::size_t turn = 0;
  for (const host::Plugin& plugin : tests::plugins()) {
    const std::string name = host::releaseText(plugin.release());
    if (!releases.empty() && std::ranges::count(releases, name) == 0) continue;
    const tests::InterruptedRelease release(server == "firebird" ? TTipoCon::Firebird : TTipoCon::PostgreSQL, plugin);
    int tried = 0;
    int faults = 0;
    for (std::size_t point = 0; point < release.points(); ++point) {
      // Counts skipped points too. With 3 workers, worker 1 takes turns 1, 4, 7; after a 4-point
      // release, turn 4 is the next one's point 0.
      if (turn++ % workers != worker) continue;
      ++tried;
      if (const std::string fault = release.faultAt(point); !fault.empty()) {
        ++faults;
        std::cerr << Format("%s %s", server, fault);
      }
    }
    std::cout << Format("%s %s %d %d\n", server, name, tried, faults) << std::flush;
  }
  // Faults show only in the output; failure status means an exception.
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return EXIT_FAILURE;
}
