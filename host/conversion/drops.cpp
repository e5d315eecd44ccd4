#include "conversion/drops.h"

#include <fstream>
#include <map>

#include "host/error.h"
#include "host/text.h"

namespace host::drops {
namespace {

std::string runningRelease;
std::map<std::pair<std::string, Name>, Expected> known;
std::function<void(const std::string&, const Name&, const Expected&)> recorder;

}  // namespace

void setRunning(const std::string& release) { runningRelease = release; }
const std::string& running() { return runningRelease; }

void load(const std::filesystem::path& file) {
  known.clear();
  std::ifstream in(file);
  if (!in) return;
  for (std::string text; std::getline(in, text);) {
    const auto fields = Split(text, '\t');
    if (fields.size() != 4 || fields[2].size() != 1) throw Exception(Format("%s is damaged: %s", file.string(), text));
    Expected& table = known[{fields[0], fields[1]}];
    switch (fields[2][0]) {
      case 'C': table.columns.insert(fields[3]); break;
      case 'T': table.triggers.insert(fields[3]); break;
      case 'I': table.indices.insert(fields[3]); break;
      case 'K': table.keys.insert(fields[3]); break;
      default: throw Exception(Format("%s is damaged: %s", file.string(), text));
    }
  }
}

void unload() { known.clear(); }

std::optional<Expected> expected(const Name& table) {
  const auto found = known.find({runningRelease, table});
  if (found == known.end()) return std::nullopt;
  return found->second;
}

void onDrop(std::function<void(const std::string&, const Name&, const Expected&)> record) {
  recorder = std::move(record);
}

bool recording() { return static_cast<bool>(recorder); }

void recordDrop(const Name& table, const Expected& has) {
  if (recorder) recorder(runningRelease, table, has);
}

std::string line(const std::string& release, const Name& table, char kind, const Name& name) {
  return Format("%s\t%s\t%s\t%s\n", release, table, std::string(1, kind), name);
}

}  // namespace host::drops
