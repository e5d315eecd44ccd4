#include "servers/server.h"

#include "servers/firebird/firebird.h"
#include "servers/postgresql/postgresql.h"

namespace host {

Server serverOf(TTipoCon kind) {
  switch (kind) {
    case TTipoCon::Firebird: return {&firebird::dialect(), firebird::connect};
    case TTipoCon::PostgreSQL: return {&postgresql::dialect(), postgresql::connect};
    default: break;
  }
  throw Exception("Tipo de Conexão Inválida!");
}

}  // namespace host
