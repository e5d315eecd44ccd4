#pragma once

#include "host/connection.h"
#include "servers/server.h"

namespace tests {

/// The way to a server of `kind` for a client of the test's own beside the runner, which runs in a process of its own:
/// as the host's, but every statement goes out as it is called, inside a transaction too. The host's link holds a
/// write there until its next read or commit, which would leave a session that "wrote and stays" holding nothing on
/// the server while the runner runs.
host::Server sendingEachAtOnce(TTipoCon kind);

}  // namespace tests
