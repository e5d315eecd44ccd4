/*
 * Pairs a server kind with its dialect and connect function, and wraps that function so that a new
 * driver passes the dialect's database check before the caller receives it.
 */
#include "servers/server.h"

#include "servers/firebird/firebird.h"
#include "servers/oracle/oracle.h"
#include "servers/postgresql/postgresql.h"
#include "servers/sqlserver/sqlserver.h"

namespace host {
namespace {

Server throughOdbc(const Dialect& dialect, const odbc::Profile& profile) {
  // The profile is captured by copy, as the function outlives the reference, which may be bound to
  // a temporary.
  return {&dialect, [profile](const TnConnectionParams& params) { return odbc::connect(params, profile); }};
}

/// No link serves a database that the dialect cannot work on as the releases expect.
Server checked(const Server& server) {
  return {server.dialect, [server](const TnConnectionParams& params) {
            auto driver = server.connect(params);
            // A throw here destroys the driver, so the caller gets no link.
            server.dialect->checkDatabase(*driver);
            return driver;
          }};
}

}  // namespace

Server serverOf(TTipoCon kind) {
  const auto server = [kind] {
    switch (kind) {
      case TTipoCon::Firebird: return Server{&firebird::dialect(), firebird::connect};
      case TTipoCon::PostgreSQL: return Server{&postgresql::dialect(), postgresql::connect};
      case TTipoCon::Oracle: return throughOdbc(oracle::dialect(), oracle::profile());
      case TTipoCon::SQLServer: return throughOdbc(sqlserver::dialect(), sqlserver::profile());
    }
    // Reached by a value outside the four kinds, before any connection is tried.
    throw Exception("Tipo de Conexão Inválida!");
  };
  return checked(server());
}

}  // namespace host
