#include "runner/start_checks.h"

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "conversion/drops.h"
#include "host/error.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"

namespace host {
namespace {

/// The first rows' names, and how many more there are.
std::string someOf(const std::vector<std::string>& names) {
  constexpr std::size_t shown = 5;
  if (names.size() <= shown) return Join(names, ", ");
  return Format("%s and %d more", Join(std::vector(names.begin(), names.begin() + shown), ", "), names.size() - shown);
}

/// A Firebird database of SQL dialect 1 refuses the releases' statements; a read-only one, every write; and a user
/// who is not SYSDBA, the database's owner or in the administrator role needs the rights to make, change and drop
/// the application's objects, and those on the tables of others.
void onFirebird(TnSQLConnection& connection, Start command, std::vector<std::string>& missing) {
  const Registro database =
      connection
          .Query(
              "select m.mon$sql_dialect as DIALECT, m.mon$read_only as READ_ONLY, trim(m.mon$database_name) as "
              "FILE_NAME, trim(current_user) as USER_NAME, iif(current_user = 'SYSDBA' or current_role = "
              "'RDB$ADMIN' or current_user = (select trim(rdb$owner_name) from rdb$relations where "
              "rdb$relation_name = 'RDB$DATABASE'), 1, 0) as ADMINISTERS from mon$database m")
          .First();
  const std::string file = database["FILE_NAME"].AsString();
  if (database["DIALECT"].AsInteger() != 3) {
    missing.push_back(
        Format("the database is of SQL dialect %s, and the releases' statements need dialect 3: with no one connected, "
               "gfix -sql_dialect 3 %s",
               database["DIALECT"].AsString(), file));
  }
  if (command == Start::Status) return;
  if (database["READ_ONLY"].AsInteger() != 0) {
    missing.push_back(Format("the database is read-only: with no one connected, gfix -mode read_write %s", file));
  }
  if (database["ADMINISTERS"].AsInteger() != 0) return;
  const std::string user = database["USER_NAME"].AsString();
  const std::string grantee = "user \"" + StringReplace(user, "\"", "\"\"") + '"';
  // Objects of others are changed and dropped only with the rights on any of their kind.
  const Registro others =
      connection
          .Query(
              "select (select count(*) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr "
              "is null and rdb$owner_name <> current_user) as TABLES, (select count(*) from rdb$relations where "
              "coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is not null and rdb$owner_name <> current_user) "
              "as VIEWS, (select count(*) from rdb$generators where coalesce(rdb$system_flag, 0) = 0 and "
              "rdb$owner_name <> current_user) as GENERATORS, (select count(*) from rdb$exceptions where "
              "coalesce(rdb$system_flag, 0) = 0 and rdb$owner_name <> current_user) as EXCEPTIONS from "
              "rdb$database")
          .First();
  struct Kind {
    const char* object;  ///< As the catalogue names the kind.
    const char* name;
    const char* count;  ///< Of the objects of others, in `others`.
  };
  std::vector<std::string> lacking;
  for (const Kind kind :
       {Kind{"SQL$TABLES", "table", "TABLES"}, Kind{"SQL$VIEWS", "view", "VIEWS"},
        Kind{"SQL$GENERATORS", "generator", "GENERATORS"}, Kind{"SQL$EXCEPTIONS", "exception", "EXCEPTIONS"}}) {
    std::vector<std::pair<const char*, std::string>> needed{{"C", Format("create %s", kind.name)}};
    if (others[kind.count].AsInteger() > 0) {
      needed.emplace_back("L", Format("alter any %s", kind.name));
      needed.emplace_back("O", Format("drop any %s", kind.name));
    }
    for (const auto& [privilege, words] : needed) {
      const bool held = !connection
                             .Query(FormatSQL("select 1 from rdb$user_privileges where rdb$user in (current_user, "
                                              "'PUBLIC') and rdb$user_type = 8 and rdb$relation_name = %s and "
                                              "rdb$privilege = %s",
                                              kind.object, privilege))
                             .IsEmpty();
      if (!held) lacking.push_back(words);
    }
  }
  for (const std::string& right : lacking)
    missing.push_back(Format("the right to %s: grant %s to %s", right, right, grantee));
  // What a release reads and writes of the tables of others.
  std::vector<std::string> tables;
  for (const Registro& row : connection.Query(
           "select trim(r.rdb$relation_name) as NAME from rdb$relations r where coalesce(r.rdb$system_flag, 0) = 0 "
           "and r.rdb$owner_name <> current_user and (select count(distinct p.rdb$privilege) from rdb$user_privileges "
           "p where p.rdb$relation_name = r.rdb$relation_name and p.rdb$user in (current_user, 'PUBLIC') and "
           "p.rdb$user_type = 8 and p.rdb$privilege in ('S', 'I', 'U', 'D') and p.rdb$field_name is null) < 4 "
           "order by 1")) {
    tables.push_back(row["NAME"].AsString());
  }
  if (!tables.empty()) {
    missing.push_back(
        Format("the rights to read and write the %d table(s) and view(s) of others %s: grant all on "
               "each to %s (grant all on %s to %s, ...)",
               tables.size(), someOf(tables), grantee, tables.front(), grantee));
  }
}

/// The role that upgrades makes the runner's tables and the releases' in the schema public, and works on the tables
/// there; a setting of the database or the role may give its sessions another role, or put the application's tables
/// in another schema.
void onPostgreSQL(TnSQLConnection& connection, Start command, std::vector<std::string>& missing) {
  const Registro session =
      connection
          .Query(
              "select format('%I', current_user) as ROLE_NAME, format('%I', session_user) as USER_NAME, "
              "has_schema_privilege('public', 'CREATE')::int as CREATES, format('%I', current_database()) as "
              "DATABASE_NAME, (select case when s.setdatabase = 0 then 'user' when s.setrole = 0 then 'database' else "
              "'database user' end from pg_db_role_setting s cross join unnest(s.setconfig) c where c like 'role=%' "
              "and s.setrole in (0, session_user::regrole) and s.setdatabase in (0, (select oid from pg_database "
              "where datname = current_database())) order by s.setrole <> 0 and s.setdatabase <> 0 desc, "
              "s.setrole <> 0 desc limit 1) as ROLE_SOURCE, "
              "(to_regclass('public.dbmig_versao') is not null)::int as RECORDED, (select string_agg(format('%I', "
              "n.nspname), ', ' order by n.nspname) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
              "where c.relname in ('dbmig_versao', 'DBMIG_VERSAO') and n.nspname <> 'public') as ELSEWHERE")
          .First();
  if (session["RECORDED"].AsInteger() == 0 && !session["ELSEWHERE"].IsNull()) {
    missing.push_back(Format(
        "the release of the database is recorded in the schema %s, reached through a search_path of the database's "
        "or the role's, and the upgrade works on the tables of the schema public alone, which has no record",
        session["ELSEWHERE"].AsString()));
  }
  if (command == Start::Status) return;
  const std::string role = session["ROLE_NAME"].AsString();
  const std::string user = session["USER_NAME"].AsString();
  std::vector<std::string> lacking;
  if (session["CREATES"].AsInteger() == 0)
    lacking.push_back(Format("the right to create in the schema public: grant create on schema public to %s", role));
  if (session["RECORDED"].AsInteger() != 0) {
    const Registro record = connection
                                .Query(
                                    "select (has_table_privilege('public.dbmig_versao', 'SELECT') and "
                                    "has_table_privilege('public.dbmig_versao', 'INSERT') and "
                                    "has_table_privilege('public.dbmig_versao', 'UPDATE') and "
                                    "has_table_privilege('public.dbmig_versao', 'DELETE'))::int as WRITES")
                                .First();
    if (record["WRITES"].AsInteger() == 0) {
      lacking.push_back(
          Format("the rights on the record of the release, DBMIG_VERSAO: grant select, insert, update, delete on "
                 "dbmig_versao to %s",
                 role));
    }
  }
  if (lacking.empty()) return;
  missing.insert(missing.end(), lacking.begin(), lacking.end());
  if (role == user) return;
  // The setting that gave the session its role, which undone leaves the user's own.
  const std::string source = session["ROLE_SOURCE"].AsString();
  const std::string database = session["DATABASE_NAME"].AsString();
  const std::string undo = source == "database" ? Format("alter database %s reset role", database)
                           : source == "user"   ? Format("alter role %s reset role", user)
                           : source == "database user"
                               ? Format("alter role %s in database %s reset role", user, database)
                               : Format("set role none, in the sessions of %s", user);
  missing.push_back(
      Format("the sessions of %s take the role %s, which lacks them: upgrade as %s, give them to %s, or "
             "let the sessions keep their user (%s)",
             user, role, role, role, undo));
}

}  // namespace

void checkAtStart(Start command) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  std::vector<std::string> missing;
  if (connection.TipoCon() == TTipoCon::Firebird) onFirebird(connection, command, missing);
  if (connection.TipoCon() == TTipoCon::PostgreSQL) onPostgreSQL(connection, command, missing);
  if (missing.empty()) return;
  if (command == Start::Status) {
    std::cout << "Cannot upgrade: " << Join(missing, ";\n  ") << ".\n";
    return;
  }
  throw Exception(
      Format("the database or its user lacks what the %s needs:\n  %s.\nNothing was changed: do as each "
             "says, and %s again",
             command == Start::Init ? "init" : "upgrade", Join(missing, ";\n  "),
             command == Start::Init ? "init" : "upgrade"));
}

namespace {

/// What the running release does to a table or view of the application's that asks for a right of the role that
/// upgrades: to drop or change it asks for its owner's, to read and write its rows asks for those rights on it.
struct Needed {
  bool owner = false;
  std::set<std::string> rights;  ///< SELECT, INSERT, UPDATE, DELETE.
};

std::map<std::string, Needed> neededByTheRelease() {
  std::map<std::string, Needed> needed;
  const auto at = [&](const std::string& name) -> Needed& { return needed[LowerCase(name)]; };
  for (const auto& entry : drops::viewsDroppedByRunning(true)) at(entry.first).owner = true;
  for (const auto& entry : drops::droppedByRunning()) at(entry.first).owner = true;
  for (const auto& entry : drops::partsDroppedByRunning()) at(entry.first).owner = true;
  const auto added = drops::columnsAddedByEachRelease();
  if (const auto found = added.find(drops::running()); found != added.end()) {
    for (const auto& entry : found->second) at(entry.first).owner = true;
  }
  // A trigger, an index or a key is made, and a trigger first dropped where it is, only by the table's owner.
  for (const drops::NameMade& name : drops::namesMadeByRunning()) {
    if (std::string_view("IUFKHR").find(name.kind) != std::string_view::npos) at(name.table).owner = true;
  }
  for (const auto& entry : drops::writtenByRunning()) at(entry.first).rights.insert("SELECT");
  for (const Name& table : drops::insertedIntoByRunning()) at(table).rights.insert("INSERT");
  for (const auto& entry : drops::literalUpdatesOfRunning()) at(entry.first).rights.insert("UPDATE");
  for (const auto& [table, how] : drops::rowsChangedByRunning()) {
    if (how.find('u') != std::string::npos) at(table).rights.insert("UPDATE");
    // While a release deletes rows that it may have moved elsewhere first, a trigger of the upgrade's keeps other
    // sessions from the table, which only its owner may make.
    if (how.find_first_of("*wa") != std::string::npos) {
      at(table).rights.insert("DELETE");
      at(table).owner = true;
    }
  }
  std::erase_if(needed, [](const auto& entry) { return entry.first.starts_with("dbmig_"); });
  return needed;
}

}  // namespace

void rightsTheReleaseLacks(TnSQLConnection& connection, std::vector<std::string>& stops) {
  if (connection.TipoCon() != TTipoCon::PostgreSQL) return;
  const std::map<std::string, Needed> needed = neededByTheRelease();
  if (needed.empty()) return;
  std::vector<std::string> asked;
  for (const auto& [name, need] : needed) {
    asked.push_back(Format("(%s, %d, %s)", ValorParaSQL(name), need.owner ? 1 : 0,
                           ValorParaSQL(Join(std::vector(need.rights.begin(), need.rights.end()), ","))));
  }
  // A superuser holds every right; a role owns what a role that it has the rights of owns.
  const auto rows = drops::askedOfTheCatalogue(
      connection,
      Format("select c.relname as NAME, c.relkind as KIND, format('%%I', c.relname) as WRITTEN, "
             "pg_get_userbyid(c.relowner) as OWNER, format('%%I', pg_get_userbyid(c.relowner)) as OWNER_WRITTEN, "
             "format('%%I', current_user) as ROLE_NAME, (select rolsuper from pg_roles where oid = "
             "c.relowner)::int as OWNER_SUPER, coalesce((select format('%%I', pg_get_userbyid(t.relowner)) from "
             "pg_class t where t.relnamespace = 'public'::regnamespace and t.relkind in ('r', 'p') and t.relname not "
             "like 'dbmig\\_%%' and pg_has_role(current_user, t.relowner, 'USAGE') group by t.relowner order by "
             "count(*) desc, t.relowner limit 1), format('%%I', current_user)) as HELD_OWNER, "
             "(n.OWNS = 1 and not pg_has_role(current_user, c.relowner, "
             "'USAGE'))::int as NOT_OWNER, coalesce((select string_agg(r, ',' order by r) from "
             "unnest(string_to_array(n.RIGHTS, ',')) r where not has_table_privilege(c.oid, r)), '') as LACKING "
             "from (values %s) as n(NAME, OWNS, RIGHTS) join pg_class c on c.relname = n.NAME and c.relnamespace = "
             "'public'::regnamespace and c.relkind in ('r', 'p', 'v', 'm', 'f') where not exists (select 1 from "
             "pg_roles u where u.rolname = current_user and u.rolsuper) order by c.relname",
             Join(asked, ", ")));
  if (rows.IsEmpty()) return;
  // What the role may not drop or change, by the role that owns it: every view, and the first tables; and what it
  // may not read or write.
  struct NotOwned {
    std::string written;
    bool superuser = false;
    std::vector<std::string> views;
    std::vector<std::string> tables;
    std::vector<std::string> gifts;  ///< What gives each to a role whose rights the upgrading role has.
  };
  std::map<std::string, NotOwned> notOwned;
  std::vector<std::string> lacking;
  std::vector<std::string> grants;
  std::string role;
  for (const Registro& row : rows) {
    role = row["ROLE_NAME"].AsString();
    const std::string name = UpperCase(row["NAME"].AsString());
    if (row["NOT_OWNER"].AsInteger() != 0) {
      NotOwned& owned = notOwned[row["OWNER"].AsString()];
      owned.written = row["OWNER_WRITTEN"].AsString();
      owned.superuser = row["OWNER_SUPER"].AsInteger() != 0;
      const bool view = row["KIND"].AsString() == "v";
      (view ? owned.views : owned.tables).push_back(name);
      owned.gifts.push_back(Format("alter %s %s owner to %s", view ? "view" : "table", row["WRITTEN"].AsString(),
                                   row["HELD_OWNER"].AsString()));
    }
    const std::string rights = row["LACKING"].AsString();
    if (rights.empty()) continue;
    lacking.push_back(Format("%s on %s", StringReplace(rights, ",", ", "), name));
    grants.push_back(
        Format("grant %s on %s to %s", LowerCase(StringReplace(rights, ",", ", ")), row["WRITTEN"].AsString(), role));
  }
  for (const auto& [owner, owned] : notOwned) {
    std::vector<std::string> what;
    if (!owned.views.empty())
      what.push_back(Format("the view(s) %s, which it drops and makes again", Join(owned.views, ", ")));
    if (!owned.tables.empty()) what.push_back(Format("the table(s) %s", someOf(owned.tables)));
    // No role is to be made a member of a superuser's: what it owns goes instead to a role whose rights the upgrading
    // role has.
    const std::string give =
        owned.superuser
            ? Format("give them, as %s, to a role whose rights %s has (%s)", owned.written, role, someOf(owned.gifts))
            : Format("give %s the owner's rights (grant %s to %s)", role, owned.written, role);
    stops.push_back(Format(
        "this release drops or changes %s, which the role %s owns, and the role %s that upgrades may not (nor keep "
        "other sessions from writing to a table while the release deletes its rows): only the owner, a role that has "
        "its rights, or a superuser may. Upgrade as %s, or %s, and upgrade again",
        Join(what, ", and "), owner, role, owned.written, give));
  }
  if (!lacking.empty()) {
    stops.push_back(Format(
        "this release reads and writes rows of tables on which the role %s that upgrades lacks rights: %s. Upgrade as "
        "their owner, or give them (%s), and upgrade again",
        role, Join(lacking, "; "), Join(grants, "; ")));
  }
}

}  // namespace host
