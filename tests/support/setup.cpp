/*
 * Turns the environment into one constant that all callers share, made at the first call of
 * setup().
 */
#include "support/setup.h"

#include <cstdlib>

#include "host/error.h"
#include "host/text.h"

namespace tests {
namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and an empty one read the same.
  return value == nullptr ? std::string() : std::string(value);
}

Setup fromEnvironment() {
  Setup read;
  const std::string firebird = variable("DBMIG_TEST_FIREBIRD");
  if (firebird == "server") {
    read.firebirdServer = true;
  } else if (!firebird.empty() && firebird != "embedded") {
    throw Exception(Format("DBMIG_TEST_FIREBIRD is \"embedded\" or \"server\", not \"%s\"", firebird));
  }
  read.postgresqlLocale = variable("DBMIG_TEST_POSTGRESQL_LOCALE");
  return read;
}

}  // namespace

const Setup& setup() {
  // If reading raises, nothing is kept: the next call reads again.
  static const Setup chosen = fromEnvironment();
  return chosen;
}

}  // namespace tests
