#pragma once

#include <functional>
#include <memory>

#include "host/connection.h"
#include "servers/dialect.h"
#include "servers/driver.h"

namespace host {

/// A kind of server: the SQL that it speaks and the way to reach it.
struct Server {
  const Dialect* dialect;
  std::function<std::unique_ptr<Driver>(const TnConnectionParams&)> connect;
};

Server serverOf(TTipoCon kind);

}  // namespace host
