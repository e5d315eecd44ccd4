#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "servers/dialect.h"
#include "servers/driver.h"

namespace host::postgresql {

const Dialect& dialect();

std::unique_ptr<Driver> connect(const TnConnectionParams& params);

std::optional<TnDBErros> errorKind(std::string_view sqlState, std::string_view sql);

/// What the server said of an error besides its text, in any language: its code and the names of what refused.
struct ErrorFields {
  std::string sqlState;
  std::string schema;
  std::string table;
  std::string column;
  std::string type;  ///< The domain, for a domain's check.
  std::string constraint;
};
/// The fields of an error that a connection of this process met lately, found by the error's text as it was thrown;
/// none where no such error is known.
std::optional<ErrorFields> fieldsOfError(std::string_view text);

}  // namespace host::postgresql
