#pragma once

#include <string>

namespace tests {

/// How this run reaches the tests' databases, as the environment asks, read once for the whole program:
/// - `DBMIG_TEST_FIREBIRD`: `embedded` (the default), the engine in this process on the file, or `server`, the tests'
///   Firebird server on loopback (`firebird://`), as a customer's server is reached;
/// - `DBMIG_TEST_POSTGRESQL_LOCALE`: the LC_CTYPE and LC_COLLATE of a new PostgreSQL database, any locale the machine
///   has; by default the server's, C.UTF-8.
struct Setup {
  bool firebirdServer = false;
  std::string postgresqlLocale;
};

/// Raises an exception naming the variable where one holds a value that means nothing.
const Setup& setup();

}  // namespace tests
