#pragma once

#include "data/statement.h"
#include "host/connection.h"

namespace host {

/// An open connection that is `nDMConexao`'s for as long as it lives; code is read meanwhile as its server reads it.
class CurrentConnection : public TnSQLConnection {
 public:
  CurrentConnection(const host::Server& server, const TnConnectionParams& params)
      : TnSQLConnection(server, params),
        reading_({.server = TipoCon() == TTipoCon::Firebird ? CodeReading::Server::Firebird
                                                            : CodeReading::Server::PostgreSQL}) {
    Open();
    nDMConexao = TnDMConexao(this);
  }
  ~CurrentConnection() { nDMConexao = previous_; }

 private:
  TnDMConexao previous_ = nDMConexao;
  CodeReadAs reading_;
};

}  // namespace host
