#pragma once

#include <string>
#include <vector>

#include "data/statement.h"
#include "host/connection.h"
#include "host/dataset.h"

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
    if (TipoCon() != TTipoCon::PostgreSQL) return;
    // A routine whose own setting reads plain texts with escapes runs so in every session, the upgrade's among them,
    // where the session reads them as standard: its code is read as it runs.
    std::vector<std::string> escaping;
    AskUnannounced([&] {
      for (const Registro& row :
           Query("select p.prosrc as C from pg_proc p where p.proconfig is not null and strpos(p.prosrc, chr(92)) > 0 "
                 "and exists (select 1 from unnest(p.proconfig) c(v) where lower(c.v) like "
                 "'standard\\_conforming\\_strings=%' and lower(btrim(substr(c.v, 29))) in ('0', 'of', 'off', 'f', "
                 "'fa', 'fal', 'fals', 'false', 'n', 'no'))"))
        escaping.push_back(row["C"].AsString());
    });
    if (!escaping.empty()) readCodeAs(withRoutinesRunWithEscapes(codeReading(), escaping));
  }
  ~CurrentConnection() { nDMConexao = previous_; }

 private:
  TnDMConexao previous_ = nDMConexao;
  CodeReadAs reading_;
};

}  // namespace host
