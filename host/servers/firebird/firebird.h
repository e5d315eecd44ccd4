#pragma once

#include <memory>

#include "servers/dialect.h"
#include "servers/driver.h"

namespace host::firebird {

const Dialect& dialect();

/// Without a host, the database is a file that the engine opens inside this process, for it alone.
std::unique_ptr<Driver> connect(const TnConnectionParams& params);

/// A new, empty UTF-8 database. Raises when the file exists.
void createDatabase(const TnConnectionParams& params);

}  // namespace host::firebird
