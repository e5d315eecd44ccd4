#pragma once

#include <functional>
#include <string>
#include <vector>

#include "baseline/baseline.h"
#include "runner/plugins.h"
#include "support/scratch_database.h"

namespace tests {

using host::baseline::Sample;

/// The plug-ins that were built, in order.
const std::vector<host::Plugin>& plugins();
const host::Plugin& pluginOf(std::string_view release);

/// Runs a plug-in. A database error gets the release and the statement added to its text.
void convert(const host::Plugin& plugin, TnDMConvBase& dm);

/// A new copy of the baseline, upgraded as far as the release before this one. `locale` as for a `ScratchDatabase`.
std::unique_ptr<ScratchDatabase> databaseBefore(TTipoCon kind, Sample sample, const host::Plugin& plugin,
                                                const std::string& locale = {});

/// Runs `work`, and cuts the connection of `nDMConexao` just before the first statement for which `isThePoint` says
/// so. The connection is open again afterwards. False when the work ended without reaching such a statement.
bool cutOff(const std::function<void()>& work, const std::function<bool(std::string_view sql)>& isThePoint);

}  // namespace tests
