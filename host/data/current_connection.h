#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/statement.h"
#include "host/connection.h"
#include "host/dataset.h"
#include "host/text.h"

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
      // Routines of no setting of their own that leave escapes on for the session at their end: their callers' code
      // runs so past each call.
      std::vector<std::string> turning;
      for (const Registro& row :
           Query("select p.proname as N, p.prosrc as C from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                 "where n.nspname not in ('pg_catalog', 'information_schema') and p.proname ~ '^[a-z_][a-z0-9_]*$' and "
                 "p.prolang in (select oid from pg_language where lanname in ('plpgsql', 'sql')) and (p.proconfig is "
                 "null or not exists (select 1 from unnest(p.proconfig) c(v) where lower(c.v) like "
                 "'standard\\_conforming\\_strings=%')) and p.prosrc ~* 'standard_conforming_strings'")) {
        const std::vector<CodeSpan> spans = spansRunWithEscapes(row["C"].AsString(), false);
        if (!spans.empty() && spans.back().to == std::string::npos) turning.push_back(row["N"].AsString());
      }
      std::map<std::string, bool> codes;  // whether each runs with escapes from its start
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
              "chr(92)) > 0 group by c"))
        codes[row["C"].AsString()] = row["W"].AsInteger() == 1;
      if (!turning.empty()) {
        std::vector<std::string> named;
        for (const std::string& name : turning)
          named.push_back("'" + name + "'");  // of the letters, digits and _ alone
        for (const Registro& row : Query(Format(
                 "select p.prosrc as C from pg_proc p join pg_namespace n on n.oid = p.pronamespace where n.nspname "
                 "not in ('pg_catalog', 'information_schema') and p.prolang in (select oid from pg_language where "
                 "lanname in ('plpgsql', 'sql')) and strpos(p.prosrc, chr(92)) > 0 and exists (select 1 from "
                 "unnest(array[%s]::text[]) t(n) where p.prosrc ~* ('\\m' || t.n || '\\s*\\('))",
                 Join(named, ", "))))
          codes.try_emplace(row["C"].AsString(), false);
      }
      for (const auto& [code, atTheStart] : codes) {
        std::vector<CodeSpan> spans = spansRunWithEscapes(code, atTheStart, turning);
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
