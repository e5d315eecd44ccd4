#include "support/chain.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "host/text.h"
#include "runner/release_record.h"
#include "support/system.h"

namespace tests {

const std::vector<host::Plugin>& plugins() {
  static const auto loaded = host::loadPlugins(programFolder());
  return loaded;
}

const host::Plugin& pluginOf(std::string_view release) {
  const auto found = std::ranges::find(plugins(), host::parseRelease(release), &host::Plugin::release);
  if (found == plugins().end()) throw Exception(Format("no plug-in for %s", release));
  return *found;
}

void convert(const host::Plugin& plugin, TnDMConvBase& dm) {
  const host::RunningRelease running(host::releaseText(plugin.release()));
  try {
    plugin.convert(dm);
  } catch (const EDatabaseError& error) {
    throw EDatabaseError(Format("%s: %s\n%s", host::releaseText(plugin.release()), error.what(), error.Sql()),
                         error.Sql(), error.Kind());
  }
}

namespace {

/// The database that has come furthest, and how many plug-ins have run on it. Tests come in the order of their
/// releases, so the chain is walked only once.
struct Progress {
  std::unique_ptr<ScratchDatabase> database;
  std::size_t done = 0;
};

Progress& progressOf(TTipoCon kind, Sample sample, const std::string& locale) {
  // Never destroyed: the databases go with the scratch folder.
  static auto& all = *new std::map<std::tuple<TTipoCon, Sample, std::string>, Progress>;
  return all[{kind, sample, locale}];
}

}  // namespace

std::unique_ptr<ScratchDatabase> databaseBefore(TTipoCon kind, Sample sample, const host::Plugin& plugin,
                                                const std::string& locale) {
  const auto wanted = static_cast<std::size_t>(&plugin - plugins().data());
  // Taken out while it changes, so that a failure leaves no half-upgraded database for the next test.
  Progress progress = std::exchange(progressOf(kind, sample, locale), {});
  const bool fresh = !progress.database || progress.done > wanted;
  if (fresh) progress = {std::make_unique<ScratchDatabase>(kind, nullptr, locale)};
  if (fresh || progress.done < wanted) {
    const CurrentConnection connection(*progress.database);
    try {
      if (fresh) host::baseline::install(sample);
    } catch (const EDatabaseError& error) {
      throw Exception(Format("baseline: %s\n%s", error.what(), error.Sql()));
    }
    TnDMConvBase dm;
    for (; progress.done < wanted; ++progress.done) convert(plugins()[progress.done], dm);
  }
  return (progressOf(kind, sample, locale) = std::move(progress)).database->copy();
}

bool cutOff(const std::function<void()>& work, const std::function<bool(std::string_view sql)>& isThePoint) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  // The cut comes before the statement that it names is sent. A statement held back is told only once it has run,
  // with what was held after it and perhaps the commit: nothing is held back here.
  const host::SendingAtOnce atOnce;
  bool cut = false;
  // Once cut, nothing gets through any more: not a rollback, and not what a handler would send to tidy up.
  const auto previous = std::exchange(connection.OnStatement, [&](std::string_view sql) {
    cut = cut || isThePoint(sql);
    if (cut) throw Exception("cut off");
  });
  try {
    work();
  } catch (const Exception&) {
    connection.OnStatement = previous;
    if (!cut) throw;
  }
  connection.OnStatement = previous;
  connection.Close();
  connection.Open();
  return cut;
}

}  // namespace tests
