#pragma once

// The host's own table of the releases that the database of `nDMConexao` has reached.

#include "runner/plugins.h"

namespace host {

void createReleaseRecord(Release first);
void recordRelease(Release release);

/// Raises when none is recorded.
Release currentRelease();

}  // namespace host
