#pragma once

#include <string_view>

#include "host/connection.h"

namespace host {

struct Address {
  TTipoCon kind;
  TnConnectionParams params;
};

/// A Firebird file's path, or one of
///
///     firebird://user@host[:port]/path     oracle://user@DSN
///     postgresql://user@host[:port]/name   mssql://user@DSN
///
/// An error never repeats the text, in which someone may have put a password.
Address parseAddress(std::string_view text);

}  // namespace host
