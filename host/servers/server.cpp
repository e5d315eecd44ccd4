#include "servers/server.h"

#include "servers/firebird/firebird.h"
#include "servers/oracle/oracle.h"
#include "servers/postgresql/postgresql.h"
#include "servers/sqlserver/sqlserver.h"

namespace host {
namespace {

Server throughOdbc(const Dialect& dialect, const odbc::Profile& profile) {
  return {&dialect, [profile](const TnConnectionParams& params) { return odbc::connect(params, profile); }};
}

}  // namespace

Server serverOf(TTipoCon kind) {
  switch (kind) {
    case TTipoCon::Firebird: return {&firebird::dialect(), firebird::connect};
    case TTipoCon::PostgreSQL: return {&postgresql::dialect(), postgresql::connect};
    case TTipoCon::Oracle: return throughOdbc(oracle::dialect(), oracle::profile());
    case TTipoCon::SQLServer: return throughOdbc(sqlserver::dialect(), sqlserver::profile());
  }
  throw Exception("Tipo de Conexão Inválida!");
}

}  // namespace host
