#include "support/embedded_engine.h"

#include <cstdlib>
#include <fstream>

#include "host/error.h"
#include "platform/native_files.h"

namespace tests {

namespace fs = std::filesystem;

// An engine that shares its page cache among the attachments to a database writes that cache out from a thread of its
// own, and the last detach clears that thread's flag to go on and waits for it to end. The thread flags its own work
// in the same word: where it had read the word and not yet written it back as the detach cleared the flag, it writes
// the flag back, waits ten seconds at a time for work, and never ends, and the detach waits for ever. A test process,
// which opens and closes copies of a database hundreds of thousands of times on a busy machine, met it. Without a
// shared cache there is no such thread: each attachment has a cache of its own, and the engine takes the file in
// shared mode, kept apart from other processes through the lock folder, which the tests' tools share. The runner
// keeps to a shared cache, and to the file alone, whatever these settings say.
void ownEngineSettings(const fs::path& folder) {
  const fs::path installed = host::installedFile("firebird.msg").parent_path();
  if (installed.empty()) throw Exception("no Firebird installation found for the tests' engine");
  fs::create_directory(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(installed)) {
    const fs::path name = entry.path().filename();
    if (name == "firebird.conf") continue;
    if (name != "intl") {
      fs::create_symlink(entry.path(), folder / name);
      continue;
    }
    // The engine passes over a module of character sets that it reached through a link.
    fs::create_directory(folder / name);
    for (const fs::directory_entry& module : fs::directory_iterator(entry.path()))
      fs::copy_file(fs::canonical(module.path()), folder / name / module.path().filename());
  }
  // The engine takes the first of two settings.
  std::ofstream settings(folder / "firebird.conf");
  settings << "ServerMode = Classic\n";
  if (fs::exists(installed / "firebird.conf")) settings << "include " << (installed / "firebird.conf").string() << '\n';
  settings.close();
  if (settings.fail()) throw Exception("cannot write " + (folder / "firebird.conf").string());
  setenv("FIREBIRD", folder.c_str(), /*replace=*/1);
}

}  // namespace tests
