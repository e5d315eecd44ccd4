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
    // where the session reads them as standard, and so does each that it calls, of no setting of its own; one that
    // turns them on by a statement of its own runs so from there, up to one that turns them off again, and what it
    // calls after it: each is read as it runs.
    std::vector<CodeRunWithEscapes> escaping;
    AskUnannounced([&] {
      for (
          const Registro& row : Query(
              "with recursive o(oid, c) as (select p.oid, p.prosrc from pg_proc p join pg_namespace n on n.oid = "
              "p.pronamespace where n.nspname not in ('pg_catalog', 'information_schema') and (p.proconfig is null "
              "or not exists (select 1 from unnest(p.proconfig) c(v) where lower(c.v) like "
              "'standard\\_conforming\\_strings=%')) and p.prolang in (select oid from pg_language where lanname in "
              "('plpgsql', 'sql'))), e(oid, c, w) as (select p.oid, p.prosrc, true from pg_proc p where p.proconfig "
              "is not null and exists (select 1 from unnest(p.proconfig) c(v) where lower(c.v) like "
              "'standard\\_conforming\\_strings=%' and lower(btrim(substr(c.v, 29))) in ('0', 'of', 'off', 'f', "
              "'fa', 'fal', 'fals', 'false', 'n', 'no')) union all select o.oid, o.c, false from o where o.c ~* "
              "'standard_conforming_strings'), r(oid, c, w) as (select oid, c, w from e union select p.oid, p.c, true "
              "from r join pg_proc q on q.oid <> r.oid join o p on p.oid = q.oid where q.proname ~ '^[a-z_][a-z0-9_]*$' "
              "and r.c ~* ('\\m' || q.proname || '\\s*\\(')) select c as C, max(w::int) as W from r where strpos(c, "
              "chr(92)) > 0 group by c")) {
        const std::string code = row["C"].AsString();
        std::vector<CodeSpan> spans = spansRunWithEscapes(code, row["W"].AsInteger() == 1);
        if (!spans.empty()) escaping.push_back({code, std::move(spans)});
      }
    });
    if (!escaping.empty()) readCodeAs(withRoutinesRunWithEscapes(codeReading(), escaping));
  }
  ~CurrentConnection() { nDMConexao = previous_; }

 private:
  TnDMConexao previous_ = nDMConexao;
  CodeReadAs reading_;
};

}  // namespace host
