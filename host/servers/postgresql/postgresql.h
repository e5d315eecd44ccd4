#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "servers/dialect.h"
#include "servers/driver.h"

namespace host::postgresql {

const Dialect& dialect();

std::unique_ptr<Driver> connect(const TnConnectionParams& params);

std::optional<TnDBErros> errorKind(std::string_view sqlState, std::string_view sql);

}  // namespace host::postgresql
