/*
 * Takes a release through its checks and then its conversion. Between releases, the caller's set
 * of met tables decides which ones count as new, and a whole-word search ties an error's text to a
 * table or column.
 */
#include "chain/upgraded_release.h"

#include <cctype>

#include "conversion/drops.h"
#include "conversion/schema_editor.h"
#include "host/text.h"
#include "runner/preflight.h"
#include "runner/release_record.h"
#include "support/system.h"

namespace tests {

ModelRead::ModelRead() { host::drops::load(programFolder() / "dbmig-drops.tsv"); }

ModelRead::~ModelRead() { host::drops::unload(); }

void upgradeTo(const host::Plugin& plugin, TnDMConvBase& dm, bool firstRun, const std::function<void()>& atConvert) {
  const std::string release = host::releaseText(plugin.release());
  const host::RunningRelease running(release);
  host::stopBeforeTheRelease(host::stopsBeforeTheRelease(firstRun),
                             [&] { host::SchemaEditor(nDMConexao.Conexao()).checkBeforeTheRelease(firstRun); });
  // Reached only if the step above did not throw, so a caller can mark here where the plug-in's
  // own statements begin.
  if (atConvert) atConvert();
  try {
    plugin.convert(dm);
  } catch (const EDatabaseError& error) {
    throw EDatabaseError(Format("%s: %s\n%s", release, error.what(), error.Sql()), error.Sql(), error.Kind());
  }
}

host::Names tablesNotMet(const host::Catalog& catalog, std::set<host::Name>& met) {
  host::Names fresh;
  for (const host::Name& table : catalog.all(host::ObjectKind::Table)) {
    // The prefix is tested first, so DBMIG_ tables never enter the set.
    if (!table.starts_with("DBMIG_") && met.insert(table).second) fresh.push_back(table);
  }
  return fresh;
}

bool namesWord(std::string_view text, std::string_view word) {
  const auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || !isName(text[at - 1])) && (end >= text.size() || !isName(text[end]))) return true;
  }
  return false;
}

}  // namespace tests
