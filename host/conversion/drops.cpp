#include "conversion/drops.h"

#include <fstream>
#include <map>

#include "data/catalog.h"
#include "host/dataset.h"
#include "host/error.h"
#include "host/text.h"

namespace host::drops {
namespace {

std::string runningRelease;
std::map<std::pair<std::string, Name>, Expected> known;
std::function<void(const std::string&, const Name&, const Expected&)> recorder;
std::function<void(const Name&, const Expected&)> partRecorder;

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
      case 'R': table.referring.insert(fields[3]); break;
      case 'V': table.views.insert(fields[3]); break;
      case 'H': table.checks.insert(fields[3]); break;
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

std::map<Name, Expected> droppedByRunning() {
  std::map<Name, Expected> dropped;
  for (const auto& [at, has] : known) {
    if (at.first == runningRelease) dropped.emplace(at.second, has);
  }
  return dropped;
}

Expected presentOn(TnSQLConnection& connection, const Name& table) {
  const Catalog catalog(connection);
  Expected has;
  for (const Column& column : catalog.columns(table)) has.columns.insert(column.name);
  for (const Trigger& trigger : catalog.triggers(table)) has.triggers.insert(trigger.name);
  for (const Index& index : catalog.indices(table)) has.indices.insert(index.name);
  for (const Key& key : catalog.keys(table)) has.keys.insert(key.name);
  for (const Key& key : catalog.referringKeys(table)) {
    if (key.table != table) has.referring.insert(key.name);
  }
  const std::string query = connection.Dialect().viewsAndChecksQuery(table);
  if (!query.empty()) {
    for (const Registro& row : connection.Query(query)) {
      (row["KIND"].AsString() == "V" ? has.views : has.checks).insert(row["NAME"].AsString());
    }
  }
  return has;
}

std::map<Name, Expected> presentOn(TnSQLConnection& connection) {
  const Catalog catalog(connection);
  std::map<Name, Expected> all;
  for (const Name& table : catalog.all(ObjectKind::Table)) {
    Expected& has = all[table];
    for (const Column& column : catalog.columns(table)) has.columns.insert(column.name);
    for (const Trigger& trigger : catalog.triggers(table)) has.triggers.insert(trigger.name);
    for (const Index& index : catalog.indices(table)) has.indices.insert(index.name);
    for (const Key& key : catalog.keys(table)) has.keys.insert(key.name);
  }
  for (const Name& table : catalog.all(ObjectKind::Table)) {
    for (const Key& key : catalog.keys(table)) {
      if (key.kind == Key::Kind::Foreign && key.refTable != table && all.contains(key.refTable))
        all[key.refTable].referring.insert(key.name);
    }
  }
  const std::string query = connection.Dialect().viewsAndChecksQuery({});
  if (!query.empty()) {
    for (const Registro& row : connection.Query(query)) {
      const auto found = all.find(row["TABLE_NAME"].AsString());
      if (found == all.end()) continue;
      (row["KIND"].AsString() == "V" ? found->second.views : found->second.checks).insert(row["NAME"].AsString());
    }
  }
  return all;
}

void onDrop(std::function<void(const std::string&, const Name&, const Expected&)> record) {
  recorder = std::move(record);
}

bool recording() { return static_cast<bool>(recorder); }

void recordDrop(const Name& table, const Expected& has) {
  if (recorder) recorder(runningRelease, table, has);
}

void onPartDropped(std::function<void(const Name& table, const Expected& has)> record) {
  partRecorder = std::move(record);
}

void recordBeforePartDropped(TnSQLConnection& connection, const Name& table) {
  if (partRecorder) partRecorder(table, presentOn(connection, table));
}

std::string line(const std::string& release, const Name& table, char kind, const Name& name) {
  return Format("%s\t%s\t%s\t%s\n", release, table, std::string(1, kind), name);
}

}  // namespace host::drops
