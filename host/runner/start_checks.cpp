#include "runner/start_checks.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "conversion/drops.h"
#include "data/catalog.h"
#include "host/error.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"
#include "servers/firebird/firebird.h"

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
          .Query(Format("select m.mon$sql_dialect as DIALECT, m.mon$read_only as READ_ONLY, "
                        "trim(m.mon$database_name) as FILE_NAME, trim(current_user) as USER_NAME, iif(%s, 1, 0) as "
                        "ADMINISTERS from mon$database m",
                        firebird::administers))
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
  // The tables and views of others on which `who` lacks a right on rows.
  const auto lackingAll = [](const std::string& who) {
    return Format(
        "coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$owner_name <> %0:s and (select count(distinct "
        "p.rdb$privilege) from rdb$user_privileges p where p.rdb$relation_name = r.rdb$relation_name and p.rdb$user "
        "in (%0:s, 'PUBLIC') and p.rdb$user_type = 8 and p.rdb$privilege in ('S', 'I', 'U', 'D') and "
        "p.rdb$field_name is null) < 4",
        who);
  };
  std::vector<std::string> tables;
  std::vector<std::string> grants;
  for (const Registro& row : connection.Query("select trim(r.rdb$relation_name) as NAME from rdb$relations r where " +
                                              lackingAll("current_user") + " order by 1")) {
    tables.push_back(row["NAME"].AsString());
    grants.push_back(Format("grant all on \"%s\" to %s", StringReplace(tables.back(), "\"", "\"\""), grantee));
  }
  if (tables.empty()) return;
  // A few are given one by one; more, by one statement that the administrator runs, which gives each that the check
  // finds.
  constexpr std::size_t listed = 10;
  const std::string give =
      tables.size() <= listed
          ? Join(grants, "; ")
          : Format(
                "execute block as declare n varchar(63); begin for select trim(r.rdb$relation_name) from "
                "rdb$relations r where %s into n do execute statement 'grant all on \"' || replace(n, '\"', "
                "'\"\"') || '\" to %s'; end (one statement: in isql, after set term ^ ;)",
                lackingAll(ValorParaSQL(user)), StringReplace(grantee, "'", "''"));
  missing.push_back(Format("the rights to read and write the %d table(s) and view(s) of others %s: %s", tables.size(),
                           someOf(tables), give));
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
  // The runner's other tables, which a release writes as it runs.
  const Registro own =
      connection
          .Query(
              "select string_agg(upper(relname), ', ' order by relname) as NAMES, string_agg(format('%I', relname), "
              "', ' order by relname) as WRITTEN from pg_class where relnamespace = 'public'::regnamespace and relkind "
              "= 'r' and relname like 'dbmig\\_%' and relname <> 'dbmig_versao' and not (has_table_privilege(oid, "
              "'SELECT') and has_table_privilege(oid, 'INSERT') and has_table_privilege(oid, 'UPDATE') and "
              "has_table_privilege(oid, 'DELETE'))")
          .First();
  if (!own["NAMES"].IsNull()) {
    lacking.push_back(
        Format("the rights on the runner's own tables %s: grant select, insert, update, delete on %s to %s",
               own["NAMES"].AsString(), own["WRITTEN"].AsString(), role));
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
/// upgrades: to drop or change it asks for its owner's, to read and write its rows, or to make a key that refers to
/// them, asks for those rights on it.
struct Needed {
  bool owner = false;
  std::set<std::string> rights;  ///< SELECT, INSERT, UPDATE, DELETE, REFERENCES, TRIGGER.
};

/// What a release sends on PostgreSQL alone and only an owner may: the model of the chain, made on another server,
/// never meets it.
struct SentOnPostgreSQLAlone {
  std::string_view release;
  std::vector<std::string_view> tables;  ///< Whose triggers it switches off, drops or makes.
  std::vector<std::pair<std::string_view, std::string_view>> triggersMade;  ///< Each with its table.
  std::vector<std::string_view> functionsDropped;
  /// It drops the history triggers that are left, on whichever table has them, and their functions.
  bool historyTriggersDropped = false;
  /// Those that it drops, each with its table, where they are.
  std::vector<std::pair<std::string_view, std::string_view>> triggersDropped;
};
const std::vector<SentOnPostgreSQLAlone>& sentOnPostgreSQLAlone() {
  static const std::vector<SentOnPostgreSQLAlone> releases{
      // The history triggers of three tables go for good, as the decimal columns are converted.
      {.release = "22.5.0",
       .triggersDropped = {{"ESTABAIHS", "ESTAB"},
                           {"ESTABAUHS", "ESTAB"},
                           {"ESTABBDHS", "ESTAB"},
                           {"FUNCCONTRATOAIHS", "FUNCCONTRATO"},
                           {"FUNCCONTRATOAUHS", "FUNCCONTRATO"},
                           {"FUNCCONTRATOBDHS", "FUNCCONTRATO"},
                           {"FUNCSALARIOAIHS", "FUNCSALARIO"},
                           {"FUNCSALARIOAUHS", "FUNCSALARIO"},
                           {"FUNCSALARIOBDHS", "FUNCSALARIO"}}},
      // The receipts of vacations keep their trigger, switched off.
      {.release = "22.7.1", .tables = {"RECIBOFERIAS"}},
      // The periods of calculation likewise; and what is left of the history structure goes.
      {.release = "22.8.0", .tables = {"FUNCPERCALCULO"}, .historyTriggersDropped = true},
      // The part-B totals' triggers, made anew with the code that keeps ECFMOVCONTAPARTEB, and the one function that
      // served them before.
      {.release = "23.2.0",
       .tables = {"ECFLCTOPARTEBSEMREFLEXO"},
       .triggersMade = {{"ECFLCTOPARTEBSEMREFLEXOBD", "ECFLCTOPARTEBSEMREFLEXO"},
                        {"ECFLCTOPARTEBSEMREFLEXOAI", "ECFLCTOPARTEBSEMREFLEXO"},
                        {"ECFLCTOPARTEBSEMREFLEXOAU", "ECFLCTOPARTEBSEMREFLEXO"},
                        {"ECFLCTOPARTEBSEMREFLEXOBU", "ECFLCTOPARTEBSEMREFLEXO"}},
       .functionsDropped = {"ecflctopartebsemreflexof"}},
  };
  return releases;
}

/// The tables and the trigger functions whose owner's rights the running release needs, and the rights on the tables.
struct NeededOfAll {
  std::map<std::string, Needed> relations;  ///< By the name in lower case.
  std::set<std::string> functions;          ///< The same: those that it makes anew, which only their owner may.
  std::set<std::string> functionsDropped;   ///< Those that it only drops, which the schema's owner may too.
  bool historyTriggers = false;
  std::vector<std::pair<std::string, std::string>> triggersDropped;  ///< Trigger and table, in lower case.
  /// The sequences that its statements draw from (USAGE) or set (SELECT, UPDATE), by the name in lower case.
  std::map<std::string, std::set<std::string>> sequences;
  std::set<std::string> insertedInto;  ///< The tables into which it inserts rows, whose triggers and defaults draw.
  /// The tables whose rows it updates or deletes, by the name in lower case, with the events' bits of a trigger's
  /// type (16 for an update, 8 for a delete): the triggers that fire there draw too.
  std::map<std::string, int> changedRows;
};

NeededOfAll neededByTheRelease() {
  NeededOfAll all;
  std::map<std::string, Needed>& needed = all.relations;
  const auto at = [&](const std::string& name) -> Needed& { return needed[LowerCase(name)]; };
  // An owner may have taken from itself the right to make triggers, which the server asks of it too: a trigger of
  // the upgrade's keeps other sessions from a table that a release drops, empties of a column or a type, or deletes
  // rows from.
  const auto triggerOn = [&](const std::string& table) {
    Needed& need = at(table);
    need.owner = true;
    need.rights.insert("TRIGGER");
  };
  // A trigger's code is a function named after the trigger and its table, which the trigger made anew replaces.
  const auto triggerMade = [&](const std::string& trigger, const std::string& table) {
    triggerOn(table);
    all.functions.insert(LowerCase(Format("%s_%s", trigger, table)));
  };
  for (const auto& entry : drops::viewsDroppedByRunning(true)) at(entry.first).owner = true;
  for (const auto& entry : drops::droppedByRunning()) triggerOn(entry.first);
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    at(table).owner = true;
    if (!parts.retyped.empty() || !parts.columns.empty()) triggerOn(table);
    // A foreign key asks for the right to refer to the rows of the table that it refers to.
    for (const Key& key : parts.keysMade) {
      if (key.kind == Key::Kind::Foreign) at(key.refTable).rights.insert("REFERENCES");
    }
    for (const std::string& made : parts.madeAfterChanges) {
      const auto words = Split(made, ' ');
      if (words.size() == 5 && words[0] == "g") at(words[3]).rights.insert("REFERENCES");
    }
  }
  const auto added = drops::columnsAddedByEachRelease();
  if (const auto found = added.find(drops::running()); found != added.end()) {
    for (const auto& entry : found->second) at(entry.first).owner = true;
  }
  // A trigger made or dropped there takes its function with it.
  for (const auto& [table, names] : drops::alteredByRunning()) {
    at(table).owner = true;
    for (const Name& name : names) {
      // A trigger dropped is marked so.
      if (name.starts_with('-')) {
        all.functionsDropped.insert(LowerCase(Format("%s_%s", name.substr(1), table)));
      } else if (name != "*") {
        all.functions.insert(LowerCase(Format("%s_%s", name, table)));
      }
    }
  }
  // A trigger, an index or a key is made, and a trigger first dropped where it is, only by the table's owner.
  for (const drops::NameMade& name : drops::namesMadeByRunning()) {
    if (name.kind == 'R') triggerMade(name.name, name.table);
    if (std::string_view("IUFKH").find(name.kind) != std::string_view::npos) at(name.table).owner = true;
  }
  for (const SentOnPostgreSQLAlone& sent : sentOnPostgreSQLAlone()) {
    if (sent.release != drops::running()) continue;
    for (const std::string_view table : sent.tables) at(std::string(table)).owner = true;
    for (const auto& [trigger, table] : sent.triggersMade) triggerMade(std::string(trigger), std::string(table));
    for (const std::string_view function : sent.functionsDropped) all.functionsDropped.insert(std::string(function));
    all.historyTriggers = all.historyTriggers || sent.historyTriggersDropped;
    for (const auto& [trigger, table] : sent.triggersDropped)
      all.triggersDropped.emplace_back(LowerCase(std::string(trigger)), LowerCase(std::string(table)));
  }
  for (const auto& entry : drops::writtenByRunning()) at(entry.first).rights.insert("SELECT");
  for (const Name& table : drops::insertedIntoByRunning()) {
    at(table).rights.insert("INSERT");
    all.insertedInto.insert(LowerCase(table));
  }
  for (const auto& [sequence, uses] : drops::sequencesUsedByRunning()) {
    std::set<std::string>& rights = all.sequences[LowerCase(sequence)];
    if (uses.contains("draw")) rights.insert("USAGE");
    if (uses.contains("set")) rights.insert({"SELECT", "UPDATE"});
  }
  for (const auto& entry : drops::literalUpdatesOfRunning()) {
    at(entry.first).rights.insert("UPDATE");
    all.changedRows[LowerCase(entry.first)] |= 16;
  }
  for (const auto& [table, how] : drops::rowsChangedByRunning()) {
    if (how.find('u') != std::string::npos) {
      at(table).rights.insert("UPDATE");
      all.changedRows[LowerCase(table)] |= 16;
    }
    if (how.find_first_of("*wa") != std::string::npos) all.changedRows[LowerCase(table)] |= 8;
    // While a release deletes rows that it may have moved elsewhere first, a trigger of the upgrade's keeps other
    // sessions from the table, which only its owner may make.
    if (how.find_first_of("*wa") != std::string::npos) {
      at(table).rights.insert("DELETE");
      triggerOn(table);
    }
  }
  // The fill of a column that it adds, and a copy between columns, update the rows too.
  for (const auto& entry : drops::editorUpdatesOfRunning()) all.changedRows[LowerCase(entry.first)] |= 16;
  std::erase_if(needed, [](const auto& entry) { return entry.first.starts_with("dbmig_"); });
  return all;
}

}  // namespace

namespace {

/// The events that a Firebird trigger of a table fires at, by its type, as the bits of `NeededOfAll::changedRows`: 4 an
/// insert, 16 an update, 8 a delete. A type holds its events two bits each past the bit of before or after.
int eventsOfFirebirdTrigger(std::int64_t type) {
  if (type < 1 || type >= 8192) return 0;
  int bits = 0;
  for (std::int64_t slots = (type + 1) >> 1; slots != 0; slots >>= 2) {
    const std::int64_t slot = slots & 3;
    bits |= slot == 1 ? 4 : slot == 2 ? 16 : slot == 3 ? 8 : 0;
  }
  return bits;
}

/// On Firebird the user runs the procedures and functions of others that a trigger calls only with EXECUTE on them,
/// and those of a package with EXECUTE on the package.
void routinesTheUserMayNotRun(TnSQLConnection& connection, const std::map<std::string, std::string>& routines,
                              std::vector<std::string>& stops) {
  if (routines.empty()) return;
  std::vector<std::string> asked;
  for (const auto& [name, kind] : routines) asked.push_back(ValorParaSQL(name));
  const auto rows = drops::askedOfTheCatalogue(
      connection,
      Format("select trim(o.NAME) as NAME, trim(current_user) as USER_NAME from (select rdb$procedure_name, "
             "rdb$owner_name from rdb$procedures where rdb$package_name is null union all select rdb$function_name, "
             "rdb$owner_name from rdb$functions where rdb$package_name is null union all select rdb$package_name, "
             "rdb$owner_name from rdb$packages) as o (NAME, OWNER) where o.NAME in (%s) and o.OWNER <> current_user "
             "and not exists (select 1 from rdb$user_privileges p where p.rdb$relation_name = o.NAME and "
             "p.rdb$privilege = 'X' and p.rdb$user in (current_user, 'PUBLIC')) and not %s order by 1",
             Join(asked, ", "), firebird::administers));
  if (rows.IsEmpty()) return;
  std::vector<std::string> named;
  std::vector<std::string> grants;
  std::string user;
  for (const Registro& row : rows) {
    user = row["USER_NAME"].AsString();
    const std::string name = row["NAME"].AsString();
    const auto kind = routines.find(name);
    named.push_back(name);
    grants.push_back(Format("grant execute on %s %s to user \"%s\"",
                            kind == routines.end() ? "procedure" : kind->second, name,
                            StringReplace(user, "\"", "\"\"")));
  }
  stops.push_back(Format(
      "the triggers of the customer's that this release's writes fire call the procedure(s) or function(s) %s, which "
      "the user %s may not run: give it that (%s), and upgrade again",
      Join(named, ", "), user, Join(grants, "; ")));
}

/// Whether the character may stand in a name that is written without quotes.
bool inAName(char character) {
  return std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '_' || character == '$';
}

/// The generators that PSQL code draws from by name (`gen_id(G, …)`, `next value for G`), also within the literal text
/// of an `execute statement`, which the catalogue's dependencies do not see: a name without quotes in capitals.
std::set<std::string> generatorsDrawnIn(const std::string& code) {
  static const std::regex drawn(R"re((?:gen_id\s*\(\s*|next\s+value\s+for\s+)("([^"]+)"|[a-z_$][a-z0-9_$]*))re",
                                std::regex::icase);
  std::set<std::string> names;
  for (auto match = std::sregex_iterator(code.begin(), code.end(), drawn); match != std::sregex_iterator(); ++match)
    names.insert((*match)[2].matched ? (*match)[2].str() : UpperCase((*match)[1].str()));
  return names;
}

/// Whether PSQL code runs a statement that it builds as it runs (`execute statement` of anything but one literal).
bool buildsAStatement(const std::string& code) {
  static const std::regex built(
      R"re(execute\s+statement\s+(?!'(?:[^']|'')*'\s*(?:;|into\b|with\b|on\b|as\b|password\b|role\b)))re",
      std::regex::icase);
  return std::regex_search(code, built);
}

/// Warns where the code of `building` (as `buildsAStatement` finds it) may draw from a generator that the user may not
/// use: which generator it draws cannot be read before the release, and nothing is stopped on that guess.
void warnOfStatementsBuilt(TnSQLConnection& connection, const std::vector<std::string>& building) {
  if (building.empty()) return;
  const auto rows = drops::askedOfTheCatalogue(
      connection,
      Format("select trim(g.rdb$generator_name) as NAME, trim(current_user) as USER_NAME from rdb$generators g where "
             "coalesce(g.rdb$system_flag, 0) = 0 and g.rdb$owner_name <> current_user and not exists (select 1 from "
             "rdb$user_privileges p where p.rdb$relation_name = g.rdb$generator_name and p.rdb$privilege = 'G' and "
             "p.rdb$user in (current_user, 'PUBLIC')) and not %s order by 1",
             firebird::administers));
  if (rows.IsEmpty()) return;
  std::vector<std::string> generators;
  for (const Registro& row : rows) generators.push_back(row["NAME"].AsString());
  std::cout << Format(
      "Warning: the trigger(s) or routine(s) %s, which this release's writes fire, run a statement that they build "
      "as they run, whose generators cannot be read before the release; the user %s may not use the generator(s) "
      "%s: should the statement draw from one of them, the release fails there, and nothing of that step is kept\n",
      Join(building, ", "), rows.First()["USER_NAME"].AsString(), Join(generators, ", "));
}

/// The text of `routine` in the body of its package: from its head to the head of the routine after it, or the end.
/// Empty where it is not found as written.
std::string routineInTheBody(const std::string& body, const std::string& routine) {
  const std::string lower = LowerCase(body);
  const auto isWordEnd = [&](std::size_t at) { return at >= lower.size() || !inAName(lower[at]); };
  // The head of each routine of the body: "procedure NAME" or "function NAME" after a word's end.
  std::vector<std::pair<std::size_t, std::string>> heads;
  for (const std::string_view kind : {"procedure", "function"}) {
    for (std::size_t at = lower.find(kind); at != std::string::npos; at = lower.find(kind, at + 1)) {
      if (at > 0 && !isWordEnd(at - 1)) continue;
      // A call, "execute procedure NAME", is no head.
      std::size_t before = at;
      while (before > 0 && std::isspace(static_cast<unsigned char>(lower[before - 1])) != 0) --before;
      if (before >= 7 && lower.compare(before - 7, 7, "execute") == 0) continue;
      std::size_t name = at + kind.size();
      if (name >= lower.size() || std::isspace(static_cast<unsigned char>(lower[name])) == 0) continue;
      while (name < lower.size() && std::isspace(static_cast<unsigned char>(lower[name])) != 0) ++name;
      std::size_t end = name;
      while (!isWordEnd(end)) ++end;
      heads.emplace_back(at, lower.substr(name, end - name));
    }
  }
  std::ranges::sort(heads);
  const std::string wanted = LowerCase(routine);
  for (std::size_t i = 0; i < heads.size(); ++i) {
    if (heads[i].second != wanted) continue;
    const std::size_t end = i + 1 < heads.size() ? heads[i + 1].first : body.size();
    return lower.substr(heads[i].first, end - heads[i].first);
  }
  return {};
}

/// The generators that the routines of packages that the triggers call draw from, by their own text: the catalogue
/// tells only what the body of a package uses as a whole, and a generator that another routine of the package uses
/// is none of the release's. A routine of the package that the called one calls in turn is not followed.
std::set<std::string> generatorsOfPackagedRoutines(TnSQLConnection& connection,
                                                   const std::map<std::string, std::set<std::string>>& packaged) {
  std::set<std::string> generators;
  if (packaged.empty()) return generators;
  std::vector<std::string> asked;
  for (const auto& entry : packaged) asked.push_back(ValorParaSQL(entry.first));
  std::map<std::string, std::string> bodies;
  for (const Registro& row : drops::askedOfTheCatalogue(
           connection, Format("select trim(rdb$package_name) as PACKAGE, rdb$package_body_source as BODY from "
                              "rdb$packages where rdb$package_name in (%s)",
                              Join(asked, ", ")))) {
    if (!row["BODY"].IsNull()) bodies[row["PACKAGE"].AsString()] = row["BODY"].AsString();
  }
  for (const Registro& row : drops::askedOfTheCatalogue(
           connection, Format("select distinct trim(rdb$dependent_name) as PACKAGE, trim(rdb$depended_on_name) as "
                              "NAME from rdb$dependencies where rdb$dependent_type = 19 and rdb$depended_on_type = 14 "
                              "and rdb$dependent_name in (%s)",
                              Join(asked, ", ")))) {
    const auto body = bodies.find(row["PACKAGE"].AsString());
    if (body == bodies.end()) continue;
    const std::string generator = LowerCase(row["NAME"].AsString());
    for (const std::string& routine : packaged.at(row["PACKAGE"].AsString())) {
      const std::string text = routineInTheBody(body->second, routine);
      generators.merge(generatorsDrawnIn(text));
      for (std::size_t at = text.find(generator); at != std::string::npos; at = text.find(generator, at + 1)) {
        const auto apart = [&](std::size_t place) { return place >= text.size() || !inAName(text[place]); };
        if ((at == 0 || apart(at - 1)) && apart(at + generator.size())) {
          generators.insert(row["NAME"].AsString());
          break;
        }
      }
    }
  }
  return generators;
}

/// On Firebird a user who is not an administrator draws from or sets a generator of another's only with USAGE on it,
/// whatever it may alter: by the release's statements, and by the triggers that its inserts, updates and deletes fire
/// (`gen_id`, `next value for`), in their own code or in the procedures and functions that they call, also those of a
/// package (by the routine's own text in the package's body). An identity
/// column's generator the server draws from without asking.
void generatorsTheUserMayNotUse(TnSQLConnection& connection, const NeededOfAll& all, std::vector<std::string>& stops) {
  std::set<std::string> names;
  std::map<std::string, std::string> routines;  ///< The procedures and functions that the triggers call, by kind.
  std::map<std::string, std::set<std::string>> packaged;  ///< The routines of packages that they call, by package.
  std::vector<std::string> triggers;                      ///< The triggers that the writes fire, as literals.
  std::vector<std::string> building;  ///< Those of them and of the routines they call that build a statement.
  for (const auto& [sequence, uses] : drops::sequencesUsedByRunning()) names.insert(ValorParaSQL(sequence));
  std::map<std::string, int> events = all.changedRows;
  for (const std::string& table : all.insertedInto) events[table] |= 4;
  if (!events.empty()) {
    std::vector<std::string> tables;
    for (const auto& [table, bits] : events) tables.push_back(ValorParaSQL(UpperCase(table)));
    for (const Registro& row : drops::askedOfTheCatalogue(
             connection,
             Format("with recursive reached (TABLE_NAME, KIND, NAME, TYPE, PACKAGE, DEPTH) as (select "
                    "t.rdb$relation_name, t.rdb$trigger_type, t.rdb$trigger_name, 2, cast(null as char(63)), 0 from "
                    "rdb$triggers t where t.rdb$relation_name in (%s) and coalesce(t.rdb$trigger_inactive, 0) = 0 and "
                    "coalesce(t.rdb$system_flag, 0) = 0 union all select r.TABLE_NAME, r.KIND, "
                    "d.rdb$depended_on_name, d.rdb$depended_on_type, d.rdb$package_name, r.DEPTH + 1 from reached r "
                    "join rdb$dependencies d on d.rdb$dependent_name = r.NAME and d.rdb$dependent_type = r.TYPE where "
                    "d.rdb$depended_on_type in (5, 15) and r.PACKAGE is null and r.DEPTH < 8) select distinct "
                    "trim(r.TABLE_NAME) as TABLE_NAME, r.KIND, trim(d.rdb$depended_on_name) as NAME, 14 as TYPE, "
                    "cast(null as char(63)) as PACKAGE from reached r join rdb$dependencies d on "
                    "d.rdb$dependent_name = r.NAME and d.rdb$dependent_type = r.TYPE and d.rdb$depended_on_type = 14 "
                    "where r.PACKAGE is null union select distinct trim(r.TABLE_NAME), r.KIND, trim(r.NAME), r.TYPE, "
                    "trim(r.PACKAGE) from reached r where r.TYPE in (2, 5, 15)",
                    Join(tables, ", ")))) {
      const auto fired = events.find(LowerCase(row["TABLE_NAME"].AsString()));
      if (fired == events.end() || (eventsOfFirebirdTrigger(row["KIND"].AsInteger()) & fired->second) == 0) continue;
      if (row["TYPE"].AsInteger() == 14) {
        names.insert(ValorParaSQL(row["NAME"].AsString()));
      } else if (row["TYPE"].AsInteger() == 2) {
        triggers.push_back(ValorParaSQL(row["NAME"].AsString()));
      } else if (!row["PACKAGE"].IsNull()) {
        routines.emplace(row["PACKAGE"].AsString(), "package");
        packaged[row["PACKAGE"].AsString()].insert(row["NAME"].AsString());
      } else {
        routines.emplace(row["NAME"].AsString(), row["TYPE"].AsInteger() == 5 ? "procedure" : "function");
      }
    }
  }
  for (const std::string& generator : generatorsOfPackagedRoutines(connection, packaged))
    names.insert(ValorParaSQL(generator));
  // What their code and that of the routines they call draws from by a statement's literal text.
  std::vector<std::string> called;
  for (const auto& [name, kind] : routines) {
    if (kind != "package") called.push_back(ValorParaSQL(name));
  }
  if (!triggers.empty()) {
    called.emplace_back("''");
    for (const Registro& row : drops::askedOfTheCatalogue(
             connection,
             Format("select trim(rdb$trigger_name) as NAME, rdb$trigger_source as CODE from rdb$triggers where "
                    "rdb$trigger_name in (%s) union all select trim(rdb$procedure_name), rdb$procedure_source from "
                    "rdb$procedures where rdb$procedure_name in (%s) and rdb$package_name is null union all select "
                    "trim(rdb$function_name), rdb$function_source from rdb$functions where rdb$function_name in (%s) "
                    "and rdb$package_name is null",
                    Join(triggers, ", "), Join(called, ", "), Join(called, ", ")))) {
      if (row["CODE"].IsNull()) continue;
      for (const std::string& generator : generatorsDrawnIn(row["CODE"].AsString()))
        names.insert(ValorParaSQL(generator));
      if (buildsAStatement(row["CODE"].AsString())) building.push_back(row["NAME"].AsString());
    }
  }
  warnOfStatementsBuilt(connection, building);
  routinesTheUserMayNotRun(connection, routines, stops);
  if (names.empty()) return;
  const auto rows = drops::askedOfTheCatalogue(
      connection,
      Format("select trim(g.rdb$generator_name) as NAME, trim(current_user) as USER_NAME from rdb$generators g where "
             "g.rdb$generator_name in (%s) and g.rdb$owner_name <> current_user and not exists (select 1 from "
             "rdb$user_privileges p where p.rdb$relation_name = g.rdb$generator_name and p.rdb$privilege = 'G' and "
             "p.rdb$user in (current_user, 'PUBLIC')) and not %s order by 1",
             Join(std::vector(names.begin(), names.end()), ", "), firebird::administers));
  if (rows.IsEmpty()) return;
  std::vector<std::string> generators;
  std::vector<std::string> grants;
  std::string user;
  for (const Registro& row : rows) {
    user = row["USER_NAME"].AsString();
    generators.push_back(row["NAME"].AsString());
    grants.push_back(Format("grant usage on generator %s to user \"%s\"", row["NAME"].AsString(),
                            StringReplace(user, "\"", "\"\"")));
  }
  stops.push_back(Format(
      "this release draws from or sets, by its statements or by the triggers that its writes fire, the generator(s) "
      "%s, which the user %s may not use: give it their use (%s), and upgrade again",
      Join(generators, ", "), user, Join(grants, "; ")));
}

/// The functions that the triggers fired by `events` (VALUES rows of a table's name and a trigger type's event bits)
/// run, as `fired(FOID, CODE, CALLED, DEFINER)`: each trigger's function, and those of public whose names the code of
/// one run with the caller's rights calls (`name(`), CALLED.
std::string functionsFired(const std::string& events) {
  return Format(
      "with recursive fired(FOID, CODE, CALLED, DEFINER) as (select p.oid, p.prosrc, false, p.prosecdef from (values "
      "%s) as e(NAME, EVENTS) join pg_class c on c.relname = e.NAME and c.relnamespace = 'public'::regnamespace join "
      "pg_trigger t on t.tgrelid = c.oid and t.tgtype & e.EVENTS <> 0 join pg_proc p on p.oid = t.tgfoid where not "
      "t.tgisinternal and t.tgenabled <> 'D' union select f.oid, f.prosrc, true, f.prosecdef from fired r join "
      "pg_proc f on f.pronamespace = 'public'::regnamespace and f.proname ~ '^[a-z_][a-z0-9_]*$' and r.CODE ~* ('\\m' "
      "|| f.proname || '\\s*\\(') where not r.DEFINER)",
      events);
}

/// The functions of others that the triggers call (`fired`, as `functionsFired` gives them), which the role may not
/// run: the server refuses the call, and the release with it, midway. WRITTEN and ROLE_NAME, by WRITTEN.
constexpr std::string_view functionsTheRoleMayNotRunQuery =
    "select distinct format('public.%I(%s)', p.proname, pg_get_function_identity_arguments(p.oid)) as WRITTEN, "
    "format('%I', current_user) as ROLE_NAME from fired f join pg_proc p on p.oid = f.FOID where f.CALLED and not "
    "has_function_privilege(p.oid, 'EXECUTE') and not exists (select 1 from pg_roles u where u.rolname = current_user "
    "and u.rolsuper)";

void functionsTheRoleMayNotRun(const std::vector<Registro>& rows, std::vector<std::string>& stops) {
  if (rows.empty()) return;
  std::vector<std::string> functions;
  std::vector<std::string> grants;
  std::string role;
  for (const Registro& row : rows) {
    role = row["ROLE_NAME"].AsString();
    functions.push_back(row["WRITTEN"].AsString());
    grants.push_back(Format("grant execute on function %s to %s", row["WRITTEN"].AsString(), role));
  }
  stops.push_back(Format(
      "the triggers of the customer's that this release's writes fire call the function(s) %s, which the role %s "
      "that upgrades may not run: give it that (%s), and upgrade again",
      Join(functions, ", "), role, Join(grants, "; ")));
}

/// The functions that the triggers run (`fired`, as `functionsFired` gives them) whose code runs a text that it builds
/// (`execute format(…)`, `execute '…' || …`): which sequences that draws from cannot be read before the release. Where
/// the role lacks the use of a sequence of public, the user is warned, naming them; the release is not stopped.
/// FUNCTIONS, ROLE_NAME and SEQUENCES, in one row.
constexpr std::string_view statementsBuiltByTheTriggersQuery =
    "select string_agg(distinct format('%I', p.proname), ', ') as FUNCTIONS, format('%I', current_user) as "
    "ROLE_NAME, (select string_agg(upper(s.relname), ', ' order by s.relname) from pg_class s where s.relkind "
    "= 'S' and s.relnamespace = 'public'::regnamespace and case when s.relkind = 'S' then not "
    "has_sequence_privilege(s.oid, 'USAGE') and not has_sequence_privilege(s.oid, 'UPDATE') end) as "
    "SEQUENCES from fired f join pg_proc p on p.oid = f.FOID where "
    "not f.DEFINER and f.CODE ~* '\\mexecute\\s+(?!''([^'']|'''')*''\\s*(;|\\musing\\M|\\minto\\M))' and not "
    "exists (select 1 from pg_roles u where u.rolname = current_user and u.rolsuper)";

void statementsBuiltByTheTriggers(const std::vector<Registro>& rows) {
  if (rows.empty()) return;
  const Registro& row = rows.front();
  if (row["FUNCTIONS"].IsNull() || row["SEQUENCES"].IsNull()) return;
  std::cout << Format(
      "Warning: the trigger function(s) %s, which this release's writes fire, run a statement that they build as "
      "they run, whose sequences cannot be read before the release; the role %s lacks the use of the sequence(s) %s: "
      "should the statement draw from one of them, the release fails there, and nothing of that step is kept\n",
      row["FUNCTIONS"].AsString(), row["ROLE_NAME"].AsString(), row["SEQUENCES"].AsString());
}

/// The rights on sequences that the release lacks: those that its statements draw from or set, and those that the
/// defaults of the tables into which it inserts draw from, and the triggers that its inserts, updates and deletes fire
/// draw from (USAGE), read (currval: SELECT or USAGE) or set (UPDATE), in their own code or in the functions of public
/// that it calls, as their names are written there, also within the literal text of an `execute` (`nextval(''s'')`).
/// USAGE or UPDATE lets a role draw. A function that runs with its owner's rights asks nothing of the role, nor what
/// it calls; nor does an identity column, whose sequence the server draws from without asking.
void sequenceRightsLacking(TnSQLConnection& connection, const NeededOfAll& all, std::vector<std::string>& stops) {
  std::vector<std::string> asked{"(null, '')"};
  for (const auto& [name, rights] : all.sequences) {
    asked.push_back(
        Format("(%s, %s)", ValorParaSQL(name), ValorParaSQL(Join(std::vector(rights.begin(), rights.end()), ","))));
  }
  std::vector<std::string> tables{"null"};
  for (const std::string& table : all.insertedInto) tables.push_back(ValorParaSQL(table));
  // Each table with the events whose triggers fire: 4 an insert, 8 a delete, 16 an update.
  std::map<std::string, int> events = all.changedRows;
  for (const std::string& table : all.insertedInto) events[table] |= 4;
  std::vector<std::string> fired{"(null, 0)"};
  for (const auto& [table, bits] : events) fired.push_back(Format("(%s, %d)", ValorParaSQL(table), bits));
  // The functions that the triggers run are read once for the three questions about them, which come back told
  // apart by PART: S the sequences' rights lacking, F the functions that the role may not run, B those that build
  // their statements.
  const std::string rightsLacking = Format(
      "n(NAME, RIGHTS) as (select s.relname::text, n.RIGHTS from (values %s) as n(NAME, RIGHTS) join "
      "pg_class s on s.relname = n.NAME and s.relnamespace = 'public'::regnamespace and s.relkind = 'S' union "
      "all select s.relname::text, case lower(m[1]) when 'nextval' then 'USAGE' when 'currval' then 'CURRVAL' "
      "else 'UPDATE' end from fired f cross join lateral regexp_matches(f.CODE, "
      "'(nextval|currval|setval)\\s*\\(\\s*''{1,2}([^'']+)''', 'gi') m join pg_class s on s.oid = "
      "to_regclass(m[2]) "
      "and s.relkind = 'S' where not f.DEFINER union all "
      "select s.relname::text, 'USAGE' from pg_attrdef d join pg_class c on c.oid = d.adrelid join pg_depend "
      "e on e.classid = 'pg_attrdef'::regclass and e.objid = d.oid and e.refclassid = 'pg_class'::regclass "
      "join pg_class s on s.oid = e.refobjid and s.relkind = 'S' where c.relnamespace = "
      "'public'::regnamespace and c.relname in (%s)), lacking as (select upper(s.relname) as NAME, format('%%I', "
      "s.relname) as WRITTEN, format('%%I', current_user) as ROLE_NAME, string_agg(distinct case r when "
      "'CURRVAL' then 'USAGE' else r end, ',' order by case r when 'CURRVAL' then 'USAGE' else r end) as "
      "LACKING from n cross join unnest(string_to_array(n.RIGHTS, ',')) r join pg_class s on s.relname = n.NAME "
      "and s.relnamespace = 'public'::regnamespace where not exists (select 1 from pg_roles u where u.rolname "
      "= current_user and u.rolsuper) and not (has_sequence_privilege(s.oid, case r when 'CURRVAL' then "
      "'SELECT' else r end) or (r in ('USAGE', 'CURRVAL') and has_sequence_privilege(s.oid, case r when "
      "'USAGE' then 'UPDATE' else 'USAGE' end))) group by s.relname)",
      Join(asked, ", "), Join(tables, ", "));
  std::map<std::string, std::vector<Registro>> parts;
  for (const Registro& row : drops::askedOfTheCatalogue(
           connection,
           Format("%s, %s, denied as (%s), built as (%s) select 'S' as PART, NAME, WRITTEN, ROLE_NAME, LACKING, "
                  "cast(null as text) as FUNCTIONS, cast(null as text) as SEQUENCES from lacking union all select "
                  "'F', null, WRITTEN, ROLE_NAME, null, null, null from denied union all select 'B', null, null, "
                  "ROLE_NAME, null, FUNCTIONS, SEQUENCES from built order by 1, 2, 3",
                  functionsFired(Join(fired, ", ")), rightsLacking, std::string(functionsTheRoleMayNotRunQuery),
                  std::string(statementsBuiltByTheTriggersQuery))))
    parts[row["PART"].AsString()].push_back(row);
  functionsTheRoleMayNotRun(parts["F"], stops);
  statementsBuiltByTheTriggers(parts["B"]);
  const std::vector<Registro>& rows = parts["S"];
  if (rows.empty()) return;
  std::vector<std::string> lacking;
  std::vector<std::string> grants;
  std::string role;
  for (const Registro& row : rows) {
    role = row["ROLE_NAME"].AsString();
    const std::string rights = StringReplace(row["LACKING"].AsString(), ",", ", ");
    lacking.push_back(Format("%s on %s", rights, row["NAME"].AsString()));
    grants.push_back(Format("grant %s on sequence %s to %s", LowerCase(rights), row["WRITTEN"].AsString(), role));
  }
  stops.push_back(Format(
      "this release draws from, reads or sets sequences, by its statements or by the triggers and defaults of the "
      "tables whose rows it writes, on which the role %s that upgrades lacks rights: %s. Upgrade as their owner, or "
      "give them "
      "(%s), and upgrade again",
      role, Join(lacking, "; "), Join(grants, "; ")));
}

}  // namespace

void rightsTheReleaseLacks(TnSQLConnection& connection, std::vector<std::string>& stops) {
  if (connection.TipoCon() == TTipoCon::Firebird)
    return generatorsTheUserMayNotUse(connection, neededByTheRelease(), stops);
  if (connection.TipoCon() != TTipoCon::PostgreSQL) return;
  NeededOfAll all = neededByTheRelease();
  sequenceRightsLacking(connection, all, stops);
  // The triggers that it drops where they are, and those of the history structure that are left.
  if (all.historyTriggers || !all.triggersDropped.empty()) {
    std::vector<std::string> dropped{"(null, null)"};
    for (const auto& [trigger, table] : all.triggersDropped)
      dropped.push_back(Format("(%s, %s)", ValorParaSQL(trigger), ValorParaSQL(table)));
    for (const Registro& row : drops::askedOfTheCatalogue(
             connection,
             Format("select c.relname as TABLE_NAME, t.tgname as NAME from pg_trigger t join pg_class c on c.oid = "
                    "t.tgrelid where c.relnamespace = 'public'::regnamespace and not t.tgisinternal and ((%d = 1 and "
                    "lower(t.tgname) in (lower(c.relname) || 'aihs', lower(c.relname) || 'auhs', lower(c.relname) || "
                    "'bdhs')) or (lower(t.tgname), lower(c.relname)) in (values %s))",
                    all.historyTriggers ? 1 : 0, Join(dropped, ", ")))) {
      const std::string table = LowerCase(row["TABLE_NAME"].AsString());
      all.relations[table].owner = true;
      all.functionsDropped.insert(LowerCase(Format("%s_%s", row["NAME"].AsString(), table)));
    }
  }
  const std::map<std::string, Needed>& needed = all.relations;
  if (needed.empty() && all.functions.empty()) return;
  // The lists go as arrays, so that the question's text is the same in every release and is planned once a link.
  std::vector<std::string> names;
  std::vector<std::string> owns;
  std::vector<std::string> rightsOfEach;
  for (const auto& [name, need] : needed) {
    names.push_back(name);
    owns.push_back(need.owner ? "1" : "0");
    rightsOfEach.push_back(Join(std::vector(need.rights.begin(), need.rights.end()), ","));
  }
  std::vector<std::string> functions;
  std::vector<std::string> dropped;
  for (const std::string& function : all.functions) {
    functions.push_back(function);
    dropped.push_back("0");
  }
  for (const std::string& function : all.functionsDropped) {
    if (all.functions.contains(function)) continue;
    functions.push_back(function);
    dropped.push_back("1");
  }
  // A superuser holds every right; a role owns what a role that it has the rights of owns. What it lacks goes to the
  // role that owns most of the application's tables among those whose rights it has.
  const std::string heldOwner =
      "coalesce((select format('%I', pg_get_userbyid(t.relowner)) from pg_class t where t.relnamespace = "
      "'public'::regnamespace and t.relkind in ('r', 'p') and t.relname not like 'dbmig\\_%' and "
      "pg_has_role(current_user, t.relowner, 'USAGE') group by t.relowner order by count(*) desc, t.relowner limit 1), "
      "format('%I', current_user)) as HELD_OWNER";
  const auto rows = drops::askedOfTheCatalogue(
      connection,
      Format(
          "select c.relname as NAME, c.relkind::text as KIND, format('%%I', c.relname) as WRITTEN, "
          "pg_get_userbyid(c.relowner) as OWNER, format('%%I', pg_get_userbyid(c.relowner)) as OWNER_WRITTEN, "
          "format('%%I', current_user) as ROLE_NAME, (select rolsuper from pg_roles where oid = "
          "c.relowner)::int as OWNER_SUPER, pg_has_role(current_user, c.relowner, 'MEMBER')::int as MEMBER, %s, "
          "(n.OWNS = 1 and not pg_has_role(current_user, c.relowner, "
          "'USAGE'))::int as NOT_OWNER, coalesce((select string_agg(r, ',' order by r) from "
          "unnest(string_to_array(n.RIGHTS, ',')) r where not has_table_privilege(c.oid, r)), '') as LACKING "
          "from unnest(%s, %s, %s) as n(NAME, OWNS, RIGHTS) join pg_class c on c.relname = n.NAME and c.relnamespace = "
          "'public'::regnamespace and c.relkind in ('r', 'p', 'v', 'm', 'f') where not exists (select 1 from "
          "pg_roles u where u.rolname = current_user and u.rolsuper) "
          "union all select p.proname, 'function', format('public.%%I()', p.proname), "
          "pg_get_userbyid(p.proowner), format('%%I', pg_get_userbyid(p.proowner)), format('%%I', current_user), "
          "(select rolsuper from pg_roles where oid = p.proowner)::int, pg_has_role(current_user, p.proowner, "
          "'MEMBER')::int, %s, 1, '' from unnest(%s, %s) as f(NAME, DROPPED) "
          "join pg_proc p on p.proname = f.NAME and p.pronamespace = 'public'::regnamespace and p.pronargs = 0 "
          "where not pg_has_role(current_user, p.proowner, 'USAGE') and not (f.DROPPED = 1 and "
          "pg_has_role(current_user, (select nspowner from pg_namespace where nspname = 'public'), 'USAGE')) and "
          "not exists (select 1 from pg_roles u where u.rolname = current_user and u.rolsuper) order by 1",
          heldOwner, postgresqlArray(names, "text"), postgresqlArray(owns, "int"),
          postgresqlArray(rightsOfEach, "text"), heldOwner, postgresqlArray(functions, "text"),
          postgresqlArray(dropped, "int")));
  if (rows.IsEmpty()) return;
  // What the role may not drop or change, by the role that owns it: every view, and the first tables; and what it
  // may not read or write.
  struct NotOwned {
    std::string written;
    bool superuser = false;
    bool member = false;  ///< The upgrading role is a member that does not inherit its rights.
    std::vector<std::string> views;
    std::vector<std::string> tables;
    std::vector<std::string> functions;
    std::vector<std::string> gifts;  ///< What gives each to a role whose rights the upgrading role has.
  };
  std::map<std::string, NotOwned> notOwned;
  std::vector<std::string> lacking;
  std::vector<std::string> grants;
  std::string role;
  for (const Registro& row : rows) {
    role = row["ROLE_NAME"].AsString();
    const std::string name = UpperCase(row["NAME"].AsString());
    // What it may do to a table of its own is asked once it owns it: rights that it lacks meanwhile come with the
    // owner's, and on a table that the release drops they would be the customer's, which go with it.
    if (row["NOT_OWNER"].AsInteger() != 0) {
      NotOwned& owned = notOwned[row["OWNER"].AsString()];
      owned.written = row["OWNER_WRITTEN"].AsString();
      owned.superuser = row["OWNER_SUPER"].AsInteger() != 0;
      owned.member = row["MEMBER"].AsInteger() != 0;
      const std::string kind = row["KIND"].AsString();
      const std::string object = kind == "v" ? "view" : kind == "function" ? "function" : "table";
      if (kind == "function") {
        owned.functions.push_back(LowerCase(name) + "()");
      } else {
        (kind == "v" ? owned.views : owned.tables).push_back(name);
      }
      owned.gifts.push_back(
          Format("alter %s %s owner to %s", object, row["WRITTEN"].AsString(), row["HELD_OWNER"].AsString()));
      continue;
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
    if (!owned.functions.empty()) {
      what.push_back(Format("the trigger function(s) %s, which it makes anew or drops", Join(owned.functions, ", ")));
    }
    // No role is to be made a member of a superuser's: what it owns goes instead to a role whose rights the upgrading
    // role has.
    // A member that does not inherit the rights of its roles has the membership already.
    const std::string give =
        owned.member
            ? Format("let %s inherit the rights of the roles it is a member of (alter role %s inherit)", role, role)
        : owned.superuser ? Format("give them, as %s, to a role whose rights %s has (%s)", owned.written, role,
                                   Join(owned.gifts, ", "))
                          : Format("give %s the owner's rights (grant %s to %s)", role, owned.written, role);
    stops.push_back(Format(
        "this release drops or changes %s, which the role %s owns, and the role %s that upgrades may not (nor keep "
        "other sessions from writing to a table while the release deletes its rows): only the owner, a role that has "
        "its rights, or a superuser may. Upgrade as %s, or %s, and upgrade again",
        Join(what, ", and "), owner, role, owned.written, give));
  }
  if (!lacking.empty()) {
    stops.push_back(Format(
        "this release reads and writes rows of tables, or makes keys that refer to them, on which the role %s that "
        "upgrades lacks rights: %s. Upgrade as "
        "their owner, or give them (%s), and upgrade again",
        role, Join(lacking, "; "), Join(grants, "; ")));
  }
}

}  // namespace host
