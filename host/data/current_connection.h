#pragma once

#include <algorithm>
#include <map>
#include <memory>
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
    // Those that begin with escapes, whose own texts may read alike either way: what they are given and run as a
    // statement runs with them all the same.
    std::vector<std::string> escapingFromTheStart;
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
      // Whether each may begin as the session reads (as standard), and whether with escapes: one of its own setting
      // for them runs with them alone; one of no setting of its own, called by such a routine, with them, and as
      // standard too where another calls it or none does, as the session's code runs it.
      struct Starts {
        bool standard = false;
        bool escaping = false;
      };
      std::map<std::string, Starts> codes;
      const std::string callOf = "('\\m' || q.proname || '\\s*\\(')";
      for (const Registro& row : Query(Format(
               "with recursive f(oid) as (select p.oid from pg_proc p where p.proconfig is not null and exists (select "
               "1 from unnest(p.proconfig) c(v) where lower(c.v) like 'standard\\_conforming\\_strings=%%' and "
               "lower(btrim(substr(c.v, 29))) in ('0', 'of', 'off', 'f', 'fa', 'fal', 'fals', 'false', 'n', 'no'))), "
               "o(oid, c) as (select p.oid, p.prosrc from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
               "where n.nspname not in ('pg_catalog', 'information_schema') and (p.proconfig is null or not exists "
               "(select 1 from unnest(p.proconfig) c(v) where lower(c.v) like 'standard\\_conforming\\_strings=%%')) "
               "and p.prolang in (select oid from pg_language where lanname in ('plpgsql', 'sql'))), e(oid, c, w) as "
               "(select p.oid, p.prosrc, true from pg_proc p join f on f.oid = p.oid union all select o.oid, o.c, "
               "false from o where o.c ~* 'standard_conforming_strings'), r(oid, c, w) as (select oid, c, w from e "
               "union select p.oid, p.c, true from r join pg_proc q on q.oid <> r.oid join o p on p.oid = q.oid where "
               "q.proname ~ '^[a-z_][a-z0-9_]*$' and r.c ~* %0:s) select r.c as C, max(r.w::int) as W, max(case when "
               "r.oid in (select oid from f) then 0 when not exists (select 1 from f join pg_proc x on x.oid = f.oid "
               "join pg_proc q on q.oid = r.oid where x.oid <> r.oid and x.prosrc ~* %0:s) or exists (select 1 from "
               "pg_proc x join pg_proc q on q.oid = r.oid where x.oid <> r.oid and x.oid not in (select oid from f) "
               "and x.prosrc ~* %0:s) then 1 else 0 end) as S from r group by r.c having max(strpos(r.c, chr(92))) "
               "> 0 or max(r.w::int) = 1",
               callOf))) {
        Starts& starts = codes[row["C"].AsString()];
        starts.escaping = row["W"].AsInteger() == 1;
        starts.standard = row["S"].AsInteger() == 1;
        if (starts.escaping) escapingFromTheStart.push_back(row["C"].AsString());
      }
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
          codes.try_emplace(row["C"].AsString(), Starts{.standard = true});
        // Once one of them ran, the session reads with escapes: code of no setting of its own may begin so, at any
        // call after it.
        for (const Registro& row :
             Query("select p.prosrc as C from pg_proc p join pg_namespace n on n.oid = p.pronamespace where "
                   "n.nspname not in ('pg_catalog', 'information_schema') and p.prolang in (select oid from "
                   "pg_language where lanname in ('plpgsql', 'sql')) and strpos(p.prosrc, chr(92)) > 0 and "
                   "(p.proconfig is null or not exists (select 1 from unnest(p.proconfig) c(v) where lower(c.v) like "
                   "'standard\\_conforming\\_strings=%')) ")) {
          const auto [starts, first] = codes.try_emplace(row["C"].AsString(), Starts{.standard = true});
          starts->second.escaping = true;
        }
      }
      for (const auto& [code, starts] : codes) {
        CodeRunWithEscapes ways{code, {}};
        for (const bool atTheStart : {false, true}) {
          if (!(atTheStart ? starts.escaping : starts.standard)) continue;
          ways.ways.push_back(spansRunWithEscapes(code, atTheStart, turning));
        }
        const bool escapesSomewhere =
            std::ranges::any_of(ways.ways, [](const std::vector<CodeSpan>& spans) { return !spans.empty(); });
        if (escapesSomewhere) escaping.push_back(std::move(ways));
      }
    });
    if (escaping.empty()) return;
    CodeReading reading = withRoutinesRunWithEscapes(codeReading(), escaping);
    auto run = reading.runWithEscapes
                   ? std::make_shared<std::map<std::string, WaysRun, std::less<>>>(*reading.runWithEscapes)
                   : std::make_shared<std::map<std::string, WaysRun, std::less<>>>();
    for (const std::string& code : escapingFromTheStart) run->try_emplace(code, WaysRun{{code}, {}});
    reading.runWithEscapes = std::move(run);
    readCodeAs(reading);
  }
  ~CurrentConnection() { nDMConexao = previous_; }

 private:
  TnDMConexao previous_ = nDMConexao;
  CodeReadAs reading_;
};

}  // namespace host
