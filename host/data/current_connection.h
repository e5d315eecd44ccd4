#pragma once

#include "host/connection.h"

namespace host {

/// An open connection that is `nDMConexao`'s for as long as it lives.
class CurrentConnection : public TnSQLConnection {
 public:
  CurrentConnection(const host::Server& server, const TnConnectionParams& params) : TnSQLConnection(server, params) {
    Open();
    nDMConexao = TnDMConexao(this);
  }
  ~CurrentConnection() { nDMConexao = previous_; }

 private:
  TnDMConexao previous_ = nDMConexao;
};

}  // namespace host
