#include "runner/row_security.h"

#include <set>

#include "conversion/drops.h"
#include "host/text.h"

namespace host {
namespace {

/// The tables that the running release reads, writes, drops or takes a part from, in capitals.
std::set<Name> tablesOfTheRelease() {
  std::set<Name> tables;
  const auto add = [&](const auto& map) {
    for (const auto& entry : map) tables.insert(UpperCase(entry.first));
  };
  add(drops::writtenByRunning());
  add(drops::rowsChangedByRunning());
  add(drops::droppedByRunning());
  add(drops::partsDroppedByRunning());
  add(drops::literalUpdatesOfRunning());
  for (const Name& table : drops::insertedIntoByRunning()) tables.insert(UpperCase(table));
  return tables;
}

}  // namespace

void policiesHidingRowsFromTheRelease(TnSQLConnection& connection, std::vector<std::string>& stops) {
  if (connection.TipoCon() != TTipoCon::PostgreSQL) return;
  // A superuser and a role with BYPASSRLS pass every policy, and the owner of a table (or a role that holds its
  // rights) passes those that the table does not force on it. Where row security is on and no policy applies to the
  // role, the server hides every row.
  const auto rows = drops::askedOfTheCatalogue(
      connection,
      "select upper(c.relname) as TABLE_NAME, case when quote_ident(c.relname) = c.relname then upper(c.relname) "
      "else c.relname end as SHOWN, format('%I', c.relname) as WRITTEN, c.relforcerowsecurity::int as "
      "FORCED, pg_has_role(current_user, c.relowner, 'USAGE')::int as OWNS, format('%I', current_user) as ROLE_NAME, "
      "(select string_agg(format('%I', p.polname), ', ' order by p.polname) from pg_policy p where p.polrelid = c.oid "
      "and (0 = any(p.polroles) or exists (select 1 from unnest(p.polroles) r where r <> 0 and "
      "pg_has_role(current_user, r, 'USAGE')))) as POLICIES "
      "from pg_class c where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p') and "
      "c.relrowsecurity and not exists (select 1 from pg_roles u where u.rolname = current_user and (u.rolsuper or "
      "u.rolbypassrls)) and (c.relforcerowsecurity or not pg_has_role(current_user, c.relowner, 'USAGE')) "
      "order by 1",
      "SECURITY POLICY ROLE USER GRANT REVOKE OWNER AUTHORIZATION", {"TABLE_NAME"});
  if (rows.IsEmpty()) return;
  std::set<Name> tables = tablesOfTheRelease();
  for (const Registro& row : rows) {
    const Name table = row["TABLE_NAME"].AsString();
    if (table.starts_with("DBMIG_") || (!tables.empty() && !tables.contains(table))) continue;
    const std::string written = row["WRITTEN"].AsString();
    const std::string role = row["ROLE_NAME"].AsString();
    const bool owns = row["OWNS"].AsInteger() != 0;
    const std::string policies = row["POLICIES"].IsNull() ? std::string() : row["POLICIES"].AsString();
    const std::string under = policies.empty()
                                  ? "with no policy for the role, under which the server hides every row from it"
                              : policies.find(',') == std::string::npos ? "under its policy " + policies
                                                                        : "under its policies " + policies;
    // The owner lifts what the table forces on it; another role meets row security as long as it is on.
    const std::string lift =
        owns ? Format("alter table %s no force row level security, and force it again after the upgrade", written)
             : Format("alter table %s disable row level security, as its owner, and enable it again after the upgrade",
                      written);
    stops.push_back(Format(
        "the table %s, whose rows this release reads or changes, has row-level security that applies to the role %s, "
        "%s: the release would meet only the rows that it shows. Upgrade as a role that passes it (a superuser, or "
        "one with BYPASSRLS: alter role %s bypassrls), or lift it for the upgrade (%s)",
        row["SHOWN"].AsString(), role, under, role, lift));
  }
}

}  // namespace host
