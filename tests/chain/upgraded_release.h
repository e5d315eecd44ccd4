#pragma once

#include <functional>
#include <set>
#include <string_view>

#include "data/catalog.h"
#include "runner/plugins.h"

namespace tests {

/// While it lives, the model of what the application has on its tables is read, as an upgrade reads it: the checks
/// before a release and at its steps tell the customer's from it.
struct ModelRead {
  ModelRead();
  ~ModelRead();
  ModelRead(const ModelRead&) = delete;
  ModelRead& operator=(const ModelRead&) = delete;
};

/// Runs a release as an upgrade does: the checks before its first change, then the plug-in, whose steps check what
/// they are about to write. `firstRun` is false where the release was begun and stopped before. `atConvert` is told
/// between the checks and the plug-in. A database error of the plug-in's gets the release and the statement added to
/// its text, as `convert` gives it.
void upgradeTo(const host::Plugin& plugin, TnDMConvBase& dm, bool firstRun,
               const std::function<void()>& atConvert = {});

/// The tables of the application that are not yet in `met`, which takes them: those that the last release made, or
/// all of them at the first.
host::Names tablesNotMet(const host::Catalog& catalog, std::set<host::Name>& met);

/// Whether a text names the word as a word of its own, not as a part of another name.
bool namesWord(std::string_view text, std::string_view word);

}  // namespace tests
