#pragma once

#include <string_view>

#include "runner/address.h"

namespace host {

/// From here on, a crash of the runner (a fault of its own, or of the embedded Firebird engine that works inside it)
/// is told on standard error with the step it was in, instead of ending the run without a word. With an embedded
/// Firebird database, whose engine may have left the file half written, it also leaves a mark beside the file, which
/// makes the next run copy the database through gbak before anything else.
void reportCrashes(const Address& address);

/// The step that a crash from now on is told to have happened in.
void noteCrashMoment(std::string_view message);

}  // namespace host
