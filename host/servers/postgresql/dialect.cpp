#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "data/catalog.h"
#include "data/reserved_words.h"
#include "host/text.h"
#include "platform/iso_text.h"
#include "servers/postgresql/postgresql.h"

namespace host::postgresql {
namespace {

/// A local client has no address. To a user who is neither a superuser nor allowed to read all statistics, the server
/// hides the kind and the address of other users' sessions, but not their user: the server's own workers have none.
std::string sessions(std::string_view from, std::string_view condition) {
  return Format(
      "select s.pid as PROCESS_ID, s.usename as USER_NAME, "
      "case when s.backend_type is null then null else coalesce(host(s.client_addr), 'local') end as CLIENT_ADDRESS, "
      "s.application_name as PROGRAM from %s "
      "where s.datname = current_database() and "
      "(s.backend_type = 'client backend' or s.backend_type is null and s.usesysid is not null) and %s order by s.pid",
      from, condition);
}

/// The name of this runner's link to the database while it upgrades, which others find it by.
std::string upgradeLink() { return Format("dbmig upgrade %d", getpid()); }

/// The function of the triggers that keep other sessions from writing to a table that a release makes anew.
constexpr std::string_view keeperRoutine = "dbmig_bloqueio";

/// Whether the trigger named in `column` is one of those.
std::string aKeeper(std::string_view column) {
  return Format("starts_with(upper(%s), '%s')", column, Dialect::keeperPrefix);
}

/// The name that the catalogue holds in `column` as the runner holds it: in capitals where a name written without
/// quotes becomes it, and otherwise as a statement must write it, in its quotes. A customer's "EmailDPO" on ESTAB is
/// then another column than the EMAILDPO (emaildpo) that a release adds, and never taken for it. A name in small
/// letters that the server reserves, as ORDER, is one of ours all the same: the runner quotes it where it writes it.
std::string held(std::string_view column) {
  return Format("(case when %0:s ~ '^[a-z_][a-z0-9_$]*$' then upper(%0:s) else quote_ident(%0:s) end)", column);
}

/// The same of a name as the catalogue holds it.
Name heldName(const std::string& stored) {
  const bool plain = !stored.empty() && ((stored[0] >= 'a' && stored[0] <= 'z') || stored[0] == '_') &&
                     stored.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_$") == std::string::npos;
  return plain ? UpperCase(stored) : '"' + StringReplace(stored, "\"", "\"\"") + '"';
}

/// The catalogue's text of a name as the runner holds it: within its quotes, or as the server folds a bare name, its
/// ASCII capitals in small letters.
std::string stored(const Name& name) {
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    return StringReplace(name.substr(1, name.size() - 2), "\"\"", "\"");
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

/// Whether a statement can write the name without quotes: letters, of any alphabet, digits, _ and $, not first a
/// digit or $.
bool bare(const Name& name) {
  const auto letter = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  };
  return !name.empty() && letter(name[0]) &&
         std::ranges::all_of(name, [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '$'; });
}

/// Where a name after a schema has its dot: the first outside quotes.
std::size_t schemaDot(const Name& name) {
  bool inQuotes = false;
  for (std::size_t place = 0; place < name.size(); ++place) {
    if (name[place] == '"') inQuotes = !inQuotes;
    if (name[place] == '.' && !inQuotes) return place;
  }
  return std::string::npos;
}

/// The comment on a model database: a customer's database that happens to be named like one has not this.
constexpr std::string_view modelMark = "dbmig: a model of a comparison, dropped once the comparison ends";

class PostgreSQLDialect final : public Dialect {
 public:
  TTipoCon kind() const override { return TTipoCon::PostgreSQL; }
  std::string serverVersionQuery() const override { return "select current_setting('server_version')"; }

  // Without a collation of its own, upper() and lower() follow the database's LC_CTYPE: in C, only ASCII letters;
  // in a Turkish one, 'i' turns into a dotted capital. The root collation of ICU folds every letter alike in any
  // database, but a server built without ICU lacks it, one that is SQL_ASCII cannot use it, and one in an encoding
  // without these letters cannot even hold them. UTF8 holds every text that the releases write.
  void checkDatabase(Driver& driver) const override {
    const std::string sample = "àçãõéíúâêôü";
    const auto refused = [&](const std::string& why) {
      const std::string encoding = driver.query("select getdatabaseencoding() as E").First()["E"].AsString();
      return Exception(
          Format("this PostgreSQL database, in %s, cannot turn accented letters into capitals (%s); the "
                 "upgrade needs a server built with ICU and a database in UTF8",
                 encoding, why));
    };
    std::string answer;
    try {
      answer =
          driver.query(Format("select %s as FOLDED", folded("upper", quoted(sample)))).First()["FOLDED"].AsString();
    } catch (const EDatabaseError& error) {
      // A link lost meanwhile says so itself: its error is no answer about the database.
      if (!driver.alive()) throw;
      throw refused(error.what());
    }
    if (answer != UpperCase(sample)) throw refused(Format("\"%s\" turns into \"%s\"", sample, answer));
    // A policy of row-level security would hide rows from the upgrade's statements, which would then change only what
    // it shows and take the rest for absent. Without it, the server refuses such a statement instead.
    driver.query("select set_config('row_security', 'off', false)");
  }

  /// The dash and the quotes that later releases write in their texts, which LATIN1 lacks and WIN1252 holds: a
  /// database that cannot hold them would stop a release halfway, at a row that no one can mend. Asked of an upgrade's
  /// link alone: such a database is still read, and the server's manager works in it.
  static void refuseAnEncodingShortOfTheReleases(Driver& driver) {
    const std::string written = "–“”";
    std::optional<std::string> why;
    try {
      if (driver.query("select '" + written + "' as HELD").First()["HELD"].AsString() != written)
        why = "it gives them back otherwise";
    } catch (const EDatabaseError& error) {
      if (!driver.alive()) throw;
      why = error.what();
    }
    if (!why) return;
    const TnClientDataSet rows =
        driver.query("select getdatabaseencoding() as E, format('%I', current_database()) as NAME");
    const Registro& database = rows.First();
    throw Exception(Format(
        "this PostgreSQL database, %s, is in %s, which cannot hold the dash and the quotes (%s) that the releases "
        "write into its texts (%s).\nNothing was changed: make a database in UTF8 (create database NEW_NAME encoding "
        "'UTF8' template template0), copy this one into it (pg_dump and pg_restore convert its texts), and work on "
        "that one",
        database["NAME"].AsString(), database["E"].AsString(), written, Trim(*why)));
  }

  // The name lets another link find this one among the server's sessions. And a server process that waits for a lock
  // notices that its client has gone only when it next answers, so without the check it would wait on after a killed
  // upgrade, and keep its place in the queue before everyone else.
  void refuseUnfitForWriting(Driver& driver) const override {
    refuseAnEncodingShortOfTheReleases(driver);
    refuseSessionsReadOnly(driver);
  }

  bool claimUpgrade(Driver& driver) const override {
    refuseUnfitForWriting(driver);
    nameRunnerLink(driver);
    return !driver.query("select 1 where pg_try_advisory_lock(hashtext('DBMIG_UPGRADE'))").IsEmpty();
  }

  // The claim ends with its session, so that one held is a runner's that is still there, but where the runner of this
  // computer that holds it is gone: its server process ends the statement that it was at, and then the claim, once
  // it notices. Taken here, it is let go at once.
  bool upgradeRunning(const std::function<TnClientDataSet(const std::string& sql)>& query) const override {
    if (query("select 1 as TAKEN where pg_try_advisory_lock(hashtext('DBMIG_UPGRADE'))").IsEmpty()) {
      const TnClientDataSet holders = query(
          "select substr(s.application_name, 15)::bigint as PROCESS_ID from pg_locks l join pg_stat_activity s on "
          "s.pid = l.pid where l.locktype = 'advisory' and l.granted and l.objsubid = 1 and l.database = (select oid "
          "from pg_database where datname = current_database()) and l.classid::bigint = "
          "((hashtext('DBMIG_UPGRADE')::bigint >> 32) & 4294967295) and l.objid::bigint = "
          "(hashtext('DBMIG_UPGRADE')::bigint & 4294967295) and s.application_name ~ '^dbmig upgrade [0-9]+$' and "
          "s.client_addr is not distinct from (select client_addr from pg_stat_activity where pid = pg_backend_pid())");
      if (holders.IsEmpty()) return true;
      const auto process = static_cast<pid_t>(holders.First()["PROCESS_ID"].AsInteger());
      return !(process > 0 && kill(process, 0) != 0 && errno == ESRCH);
    }
    query("select pg_advisory_unlock(hashtext('DBMIG_UPGRADE')) as LET_GO");
    return false;
  }

  /// An upgrade writes, and a database whose sessions may not write would stop it at its first change, which would
  /// look like a release's failure. The customer's setting is theirs to lift: the upgrade does not override it.
  static void refuseSessionsReadOnly(Driver& driver) {
    const TnClientDataSet rows = driver.query(
        "select pg_is_in_recovery()::int as STANDBY, s.setting as SETTING, s.source "
        "as SOURCE, format('%I', current_database()) as DATABASE_NAME, "
        "format('%I', current_user) as ROLE_NAME from pg_settings s "
        "where s.name = 'default_transaction_read_only'");
    const Registro& session = rows.First();
    if (session["STANDBY"].AsInteger() != 0)
      throw Exception(
          "this PostgreSQL server is a standby, which takes no change.\nNothing was changed: upgrade the database on "
          "its primary server");
    if (session["SETTING"].AsString() != "on") return;
    const std::string database = session["DATABASE_NAME"].AsString();
    const std::string role = session["ROLE_NAME"].AsString();
    const std::string source = session["SOURCE"].AsString();
    const std::string given = source == "database"        ? "the database gives it"
                              : source == "user"          ? Format("the role %s has it", role)
                              : source == "database user" ? Format("the role %s has it in this database", role)
                              : source == "client"        ? "the client's options (PGOPTIONS) give it"
                                                          : "the server's configuration gives it";
    // A role's setting in the database comes before every other but the client's own.
    const std::string forRole = Format("alter role %s in database %s", role, database);
    const std::string lift =
        source == "client" ? "take it out of PGOPTIONS for the upgrade"
        : source == "database user"
            ? Format(
                  "lift it for the upgrade (%s reset default_transaction_read_only) and give it back after it (%s "
                  "set default_transaction_read_only = on)",
                  forRole, forRole)
            : Format(
                  "lift it for the upgrade's role alone (%s set default_transaction_read_only = off) and take that "
                  "back after it (%s reset default_transaction_read_only)",
                  forRole, forRole);
    throw Exception(Format(
        "the sessions of the database %s are read-only by default (default_transaction_read_only = on: %s), and the "
        "runner writes.\nNothing was changed: %s, then run again",
        database, given, lift));
  }

  void nameRunnerLink(Driver& driver) const override {
    // A killed runner's statement goes on to its end, holding the claim and its locks, unless the server looks for the
    // client while it works; the oldest servers cannot.
    driver.execute(Format("select set_config('application_name', '%s', false)", upgradeLink()), false);
    driver.query(
        "select set_config('client_connection_check_interval', '1000', false) "
        "where current_setting('server_version_num')::int >= 140000");
  }

  std::string createDatabase(const Name& name) const override { return Format("create database %s", name); }
  std::string dropDatabase(const Name& name) const override {
    return Format("drop database if exists %s with (force)", name);
  }
  std::string markModel(const Name& name) const override {
    return Format("comment on database %s is '%s'", name, modelMark);
  }
  std::string unusedModelsQuery(std::string_view prefix) const override {
    return Format(
        "select upper(d.datname) as NAME from pg_database d where d.datname ~ '^%s[0-9]+$' and "
        "shobj_description(d.oid, 'pg_database') = '%s' and "
        "not exists (select 1 from pg_stat_activity s where s.datid = d.oid)",
        LowerCase(prefix), modelMark);
  }

  std::string otherSessionsQuery() const override {
    return sessions("pg_stat_activity s",
                    "s.pid <> pg_backend_pid() and s.application_name is distinct from 'dbmig lock watch'");
  }

  // A runner's link is named after its process. The server lets the link of a killed runner go only once it notices,
  // which is at the end of the statement that it runs for it (or, since version 14, within a second of the check that
  // the claim sets): until then the link holds the claim and its locks.
  std::vector<std::string> linksOfStoppedRunners(
      const std::function<TnClientDataSet(const std::string& sql)>& query) const override {
    std::vector<std::string> links;
    const TnClientDataSet upgrades = query(
        "select s.pid as BACKEND, substr(s.application_name, 15)::bigint as PROCESS_ID from pg_stat_activity s "
        "where s.datname = current_database() and s.pid <> pg_backend_pid() and s.application_name ~ "
        "'^dbmig upgrade [0-9]+$' and s.client_addr is not distinct from (select client_addr from pg_stat_activity "
        "where pid = pg_backend_pid()) order by s.pid");
    for (const Registro& upgrade : upgrades) {
      const auto process = static_cast<pid_t>(upgrade["PROCESS_ID"].AsInteger());
      if (process > 0 && kill(process, 0) != 0 && errno == ESRCH) {
        links.push_back(Format("process %d, server process %s", process, upgrade["BACKEND"].AsString()));
      }
    }
    return links;
  }

  // Any lock of a table, even one that a read takes, holds off the exclusive one that a change of its definition needs.
  std::string tablesInUseQuery(const Names& tables) const override {
    Names listed;
    for (const Name& table : tables) listed.push_back(quoted(table));
    const std::string held = Format(
        "from pg_locks l join pg_class c on c.oid = l.relation where l.pid = s.pid and l.granted and l.locktype = "
        "'relation' and l.relation in (select to_regclass(t) from unnest(array[%s]::text[]) t)",
        Join(listed, ", "));
    return Format(
        "select * from (select s.pid as PROCESS_ID, s.usename as USER_NAME, case when s.backend_type is null then null "
        "else coalesce(host(s.client_addr), 'local') end as CLIENT_ADDRESS, s.application_name as PROGRAM, (select "
        "string_agg(distinct upper(c.relname), ', ') %s) as TABLES from pg_stat_activity s where s.datname = "
        "current_database() and s.backend_type = 'client backend' and s.pid <> pg_backend_pid() and "
        "s.application_name not in ('dbmig lock watch', %s)) o where TABLES is not null order by PROCESS_ID",
        held, quoted(upgradeLink()));
  }

  std::string lockTimeoutQuery() const override {
    return "select ceil(extract(epoch from current_setting('lock_timeout')::interval)) as SECONDS";
  }

  std::string lockHoldersQuery() const override {
    return sessions("pg_stat_activity w join pg_stat_activity s on s.pid = any(pg_blocking_pids(w.pid))",
                    "w.application_name = " + quoted(upgradeLink()) +
                        " and w.datname = current_database() and "
                        "w.wait_event_type = 'Lock'");
  }

  void relaxDurability(Driver& driver) const override {
    driver.execute("select set_config('synchronous_commit', 'off', false)", false);
  }
  // The server writes its log in order: a commit that waits for the disk has all that came before it written too. A
  // commit waits only where its transaction wrote to the log, so this one writes a message for logical decoding there,
  // which nothing reads. The wait ends with that one write, where watching the log's writer waits for its next round.
  void makeDurable(TnSQLConnection& connection) const override {
    connection.StartTransaction();
    connection.Query(
        "select set_config('synchronous_commit', 'on', true) as S, pg_logical_emit_message(true, 'dbmig', "
        "'durable')::text as LSN");
    connection.Commit();
  }

  void markLockWatch(Driver& driver) const override {
    driver.execute("select set_config('application_name', 'dbmig lock watch', false)", false);
  }

  std::string typeName(TipoCampo type) const override {
    if (type == Blob) return "bytea";
    return type == Clob ? "text" : Dialect::typeName(type);
  }

  // A union of many selects takes the planner far longer than a list of the same rows.
  std::string rowsOf(const std::vector<std::vector<std::string>>& rows,
                     const std::vector<Column>& columns) const override {
    std::vector<std::string> values;
    for (const std::vector<std::string>& row : rows) values.push_back("(" + Join(row, ", ") + ")");
    std::vector<std::string> names;
    for (const Column& column : columns) names.push_back(column.name);
    return Format("(values %s) N (%s)", Join(values, ", "), Join(names, ", "));
  }

  std::string bytesLiteral(std::string_view bytes) const override {
    return Format("decode('%s', 'hex')", hexText(bytes));
  }

  std::string objectsQuery(ObjectKind kind, const Name& name) const override {
    const auto relations = [&](std::string_view kinds) {
      return Format("select " + held("relname") +
                        " as NAME from pg_class where relnamespace = 'public'::regnamespace and relkind in (%s)%s",
                    kinds, andNamed("relname", stored(name)));
    };
    switch (kind) {
      case ObjectKind::Table: return relations("'r', 'p'");
      case ObjectKind::View: return relations("'v'");
      case ObjectKind::Sequence: return relations("'S'");
      case ObjectKind::Index: return relations("'i'");
      case ObjectKind::Constraint: break;
    }
    return "select " + held("conname") + " as NAME from pg_constraint where connamespace = 'public'::regnamespace" +
           andNamed("conname", stored(name));
  }

  std::string ownersQuery(ObjectKind kind, const Name& name) const override {
    if (kind == ObjectKind::Constraint) {
      return "select " + held("conname") + " as NAME, (select " + held("relname") +
             " from pg_class where oid = conrelid) as TABLE_NAME "
             "from pg_constraint where connamespace = 'public'::regnamespace" +
             andNamed("conname", stored(name));
    }
    if (kind != ObjectKind::Index) return {};
    return "select " + held("c.relname") + " as NAME, " + held("t.relname") +
           " as TABLE_NAME from pg_class c "
           "join pg_index i on i.indexrelid = c.oid join pg_class t on t.oid = i.indrelid "
           "where c.relnamespace = 'public'::regnamespace and c.relkind = 'i'" +
           andNamed("c.relname", stored(name));
  }

  std::string columnsQuery(const Name& table) const override { return columnsOf("attrelid = " + relation(table)); }
  std::string allColumnsQuery() const override {
    return columnsOf("attrelid in (select oid from pg_class where " + ourRelations("'r', 'p', 'v'") + ") and " +
                     noNamesApartByCase());
  }

  std::string keysQuery(const Name& table, bool referring) const override {
    return keysOf(Format("k.%s = %s", referring ? "confrelid" : "conrelid", relation(table)));
  }
  std::string allKeysQuery() const override {
    // A customer's table in a schema of their own may refer to one of ours.
    return keysOf(
        "(k.connamespace = 'public'::regnamespace or (k.contype = 'f' and (select relnamespace from pg_class where "
        "oid = k.confrelid) = 'public'::regnamespace)) and " +
        noNamesApartByCase());
  }

  std::string indicesQuery(const Name& table) const override { return indicesOf("i.indrelid = " + relation(table)); }
  // A column by the catalogue's name for it, as the index's list of fields gives it; an expression as the server
  // writes it back.
  Names indexParts(TnSQLConnection& connection, const Name& table, const Name& index) const override {
    Names parts;
    for (
        const Registro& row : connection.Query(Format(
            "select case when i.indkey[f.place - 1] <> 0 then (select " + held("attname") +
                " from pg_attribute where "
                "attrelid = i.indrelid and attnum = i.indkey[f.place - 1]) else pg_get_indexdef(i.indexrelid, f.place, "
                "true) end as PART from pg_index i join pg_class c on c.oid = i.indexrelid, generate_series(1, "
                "i.indnkeyatts) f(place) where i.indrelid = %s and %s order by f.place",
            relation(table), namedAs("c.relname", index))))
      parts.push_back(row["PART"].AsString());
    return parts;
  }
  std::string indexCondition(TnSQLConnection& connection, const Name& table, const Name& index) const override {
    for (const Registro& row : connection.Query(
             Format("select pg_get_expr(i.indpred, i.indrelid) as CONDITION from pg_index i join pg_class c on c.oid = "
                    "i.indexrelid where i.indrelid = %s and %s and i.indpred is not null",
                    relation(table), namedAs("c.relname", index))))
      return row["CONDITION"].AsString();
    return {};
  }
  // A key has a comment of its own, and its index another.
  std::string indexNotesQuery(const Name& table, const std::string& written) const override {
    return Format(R"(select )" + held("c.relname") + R"( as NAME, 'the comment on its index ' || %2:s as WHAT,
  format('comment on index %%I is null', c.relname) as UNDO
from pg_index i join pg_class c on c.oid = i.indexrelid
  join pg_description d on d.objoid = i.indexrelid and d.classoid = 'pg_class'::regclass and d.objsubid = 0
where i.indrelid = %0:s
union all select )" + held("k.conname") +
                      R"(, 'the comment on its key ' || %3:s,
  format('comment on constraint %%I on %%s is null', k.conname, %1:s)
from pg_constraint k join pg_description d on d.objoid = k.oid and d.classoid = 'pg_constraint'::regclass
where k.conrelid = %0:s order by 2)",
                  relation(table), castAsText(written), shownAs("c.relname"), shownAs("k.conname"));
  }
  // A table's columns and indices are mostly wanted together, and each question costs a round trip.
  std::string columnsAndIndicesQuery(const Name& table) const override {
    return Format(
        "select * from (select 'C' as ROW_KIND, NAME, FIELD_TYPE, FIELD_SIZE, FIELD_SCALE, NOT_NULL, cast(null as text) "
        "as FIELD_NAME, 0 as IS_UNIQUE, 0 as IS_DESCENDING, PLACE from (%s) c union all select 'I', NAME, 0, 0, 0, 0, "
        "FIELD_NAME, IS_UNIQUE, IS_DESCENDING, PLACE from (%s) i) r order by 1, case when ROW_KIND = 'I' then NAME "
        "end, PLACE",
        columnsQuery(table), indicesQuery(table));
  }
  // A view depends on each column that it reads, and on its table besides: the pairs of a view and a table are made
  // distinct before their names are, which are a few against many.
  std::string viewsAndChecksQuery(const Name& table) const override {
    const std::string only = table.empty() ? "" : Format(" and t.oid = %s", relation(table));
    return Format(
        "select " + held("t.relname") +
            " as TABLE_NAME, 'V' as KIND, %1:s as NAME from (select distinct d.refobjid, "
            "r.ev_class from pg_depend d join pg_rewrite r on r.oid = d.objid where d.classid = 'pg_rewrite'::regclass "
            "and d.refclassid = 'pg_class'::regclass and d.refobjid <> r.ev_class) u join pg_class v on v.oid = u.ev_class "
            "join pg_class t on t.oid = u.refobjid where t.relnamespace = 'public'::regnamespace%0:s "
            "union select " +
            held("t.relname") + ", 'H', " + held("k.conname") +
            " from pg_constraint k join pg_class t on t.oid = k.conrelid "
            "where k.contype = 'c' and t.relnamespace = 'public'::regnamespace%0:s",
        only, named("v"));
  }
  // The checks alone read no view's dependencies, which are the costlier half of the question above.
  std::string checksOfEveryTableQuery() const override {
    return "select distinct " + held("t.relname") + " as TABLE_NAME, 'H' as KIND, " + held("k.conname") +
           " as NAME from pg_constraint k join pg_class t on t.oid = k.conrelid where k.contype = 'c' and "
           "t.relnamespace = 'public'::regnamespace";
  }

  // A trigger's code is read only when it runs, and the server keeps no list of what it uses: the function's source is
  // searched for the table's and the column's names as words, in any case. A trigger of the table itself need not
  // name the table.
  std::string usersQuery(const Name& table, const Name& column) const override {
    if (table.empty()) return {};
    const std::string used = castAsText(table);
    const std::string attribute = Format("(select attnum from pg_attribute where attrelid = %s and %s)",
                                         relation(table), namedAs("attname", column));
    const std::string code = column.empty() ? Format("t.tgrelid <> %s and t.code ~* %s", relation(table), word(table))
                                            : Format("t.code ~* %s and (t.tgrelid = %s or t.code ~* %s)", word(column),
                                                     relation(table), word(table));
    // Only the code of the few triggers is searched, each read by itself: the server would otherwise look for them
    // from each of the many tables, or search the code of every function it has. The names go as parameters, so that
    // the question is planned once.
    return Format(
        "select %0:s as USED, 'T' as KIND, " + held("t.tgname") + " as NAME, " + held("c.relname") +
            " as TABLE_NAME from "
            "(select tgname, tgrelid, (select prosrc from pg_proc where oid = tgfoid) as code from pg_trigger where not "
            "tgisinternal offset 0) t join pg_class c on c.oid = t.tgrelid "
            "where c.relnamespace = 'public'::regnamespace and %1:s "
            "union select %0:s, 'V', %5:s, %5:s from pg_depend d "
            "join pg_rewrite r on r.oid = d.objid join pg_class v on v.oid = r.ev_class "
            "where d.classid = 'pg_rewrite'::regclass and d.refclassid = 'pg_class'::regclass and d.refobjid = %2:s and "
            "v.oid <> %2:s%3:s "
            "union select %0:s, 'H', " +
            held("k.conname") + ", " + held("t.relname") +
            " from pg_constraint k "
            "join pg_class t on t.oid = k.conrelid where k.contype = 'c' and k.conrelid = %2:s%4:s",
        used, code, relation(table), column.empty() ? "" : " and d.refobjsubid = " + attribute,
        column.empty() ? "" : Format(" and %s = any(k.conkey)", attribute), named("v"));
  }

  // As for a trigger, a function's source is searched for the names as words. Trigger functions go with their
  // triggers, and an extension's with the extension.
  std::string routinesQuery(const Name& table, const Name& column) const override {
    if (table.empty()) return {};
    return Format(
        "select " + held("p.proname") +
            " as NAME, case p.prokind when 'p' then 'procedure' else 'function' end as KIND, "
            "format('drop %%s %%s', case p.prokind when 'p' then 'procedure' else 'function' end, p.oid::regprocedure) "
            "as DROP_STATEMENT, case when p.pronamespace = 'public'::regnamespace then '' else (select case when "
            "quote_ident(nspname) = nspname then upper(nspname) else nspname end from pg_namespace where oid = "
            "p.pronamespace) || '.' end || case when quote_ident(p.proname) = p.proname then upper(p.proname) else "
            "p.proname end as SHOWN from pg_proc p where p.prokind in ('f', 'p') and p.prorettype <> 'trigger'::regtype and "
            "(p.pronamespace = 'public'::regnamespace and p.prosrc ~* %0:s%1:s or exists (select 1 from pg_depend u "
            "where u.classid = 'pg_proc'::regclass and u.objid = p.oid and u.refclassid = 'pg_class'::regclass and "
            "u.refobjid = %2:s%3:s)) and not exists (select 1 from pg_depend e where e.classid = 'pg_proc'::regclass and "
            "e.objid = p.oid and e.deptype = 'e') order by 1",
        word(table), column.empty() ? "" : Format(" and p.prosrc ~* %s", word(column)), relation(table),
        column.empty() ? ""
                       : Format(" and u.refobjsubid = (select attnum from pg_attribute where attrelid = %s and "
                                "%s and not attisdropped)",
                                relation(table), namedAs("attname", column)));
  }

  // The column's own default: a domain's is the domain's, which stays with it whatever becomes of the column.
  std::string columnDefaultsQuery(const Name& table) const override {
    return Format(
        "select " + held("c.relname") + " as TABLE_NAME, " + held("a.attname") +
            " as NAME from pg_attrdef d join pg_attribute a on "
            "a.attrelid = d.adrelid and a.attnum = d.adnum join pg_class c on c.oid = d.adrelid where a.attgenerated = '' "
            "and not a.attisdropped and %s",
        table.empty() ? "c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p')"
                      : "d.adrelid = " + relation(table));
  }

  std::string columnDefaultQuery(const Name& table, const Name& column) const override {
    return Format(
        "select pg_get_expr(d.adbin, d.adrelid) as SOURCE from pg_attrdef d join pg_attribute a on a.attrelid = "
        "d.adrelid and a.attnum = d.adnum where a.attgenerated = '' and d.adrelid = %s and d.adnum = %s",
        relation(table), attributeNumber(table, column));
  }

  // A domain's default is taken where the column has none of its own: the domain's own alone, as the server takes it,
  // for a domain made over another keeps the default that the one under it had then, and one given under it later is
  // not the column's. Neither reads another column; one that calls a volatile function (nextval among them) may change
  // something as it is worked out, so that it is not worked out alone. An identity draws from its sequence as a
  // serial does: its default is the sequence's next value.
  std::string defaultsTakenQuery(const Name& table) const override {
    return Format(
        "select " + held("a.attname") +
            " as NAME, case when a.attidentity <> '' then 'nextval(' || quote_literal(pg_get_serial_sequence("
            "a.attrelid::regclass::text, a.attname)) || '::regclass)' else coalesce(pg_get_expr(d.adbin, d.adrelid), "
            "pg_get_expr(t.typdefaultbin, 0)) end as SOURCE, case when a.attidentity <> '' then 0 when exists "
            "(select 1 from regexp_matches(coalesce(d.adbin, t.typdefaultbin)::text, "
            "':(?:funcid|opfuncid) (\\d+)', 'g') f(m) join pg_proc p on p.oid = f.m[1]::oid where p.provolatile = "
            "'v') then 0 else 1 end as ALONE from pg_attribute a left join pg_attrdef d on d.adrelid = a.attrelid and "
            "d.adnum = a.attnum left join pg_type t on t.oid = a.atttypid and t.typtype = 'd' where a.attrelid = %s "
            "and a.attnum > 0 and not a.attisdropped and a.attgenerated = '' and (a.attidentity <> '' or d.adbin is "
            "not null or t.typdefaultbin is not null)",
        relation(table));
  }

  // A moment's modifier is its places of a second, none (-1) for the most, six; a domain's are the domain's, and a
  // domain over a domain takes those of the first under it that gives any, down to the base type.
  std::string momentsPlacesQuery(const Name& table) const override {
    return Format(
        "with recursive d(attnum, oid, places) as (select a.attnum, a.atttypid, a.atttypmod from "
        "pg_attribute a where a.attrelid = %s and a.attnum > 0 and not a.attisdropped union all select "
        "d.attnum, t.typbasetype, case when d.places >= 0 then d.places else t.typtypmod end from d join "
        "pg_type t on t.oid = d.oid where t.typtype = 'd') "
        "select " +
            held("a.attname") +
            " as NAME, d.places as PLACES, case when d.oid = 'timestamptz'::regtype then 'timestamptz' "
            "else 'timestamp' end as TYPE_NAME from d join pg_attribute a on a.attrelid = %s and a.attnum = "
            "d.attnum where d.oid in ('timestamp'::regtype, 'timestamptz'::regtype) and d.places between 0 "
            "and 5",
        relation(table), relation(table));
  }

  // An identity given always takes a value of a statement once it is given by default; a stored generated column
  // once it is an ordinary one, which keeps the values that it holds.
  std::string columnsGivenAlwaysQuery() const override {
    return "select " + held("c.relname") + " as TABLE_NAME, " + held("a.attname") +
           " as NAME, case when a.attidentity = 'a' then 'identity given always' else 'column generated from the "
           "row''s others' end as KIND, format(case when a.attidentity = 'a' then 'alter table %I alter column %I set "
           "generated by default' else 'alter table %I alter column %I drop expression' end, c.relname, a.attname) as "
           "MEND from pg_attribute a join pg_class c on c.oid = a.attrelid where c.relnamespace = "
           "'public'::regnamespace and c.relkind in ('r', 'p') and a.attnum > 0 and not a.attisdropped and "
           "(a.attidentity = 'a' or a.attgenerated <> '')";
  }

  std::string generatedColumnsQuery(const std::string& reached) const override {
    return Format(
        "select upper(a.attname::text) as NAME, pg_get_expr(d.adbin, d.adrelid) as E, format('alter table %%s alter "
        "column %%I drop expression', %s, a.attname) as MEND from pg_attribute a join pg_attrdef d on d.adrelid = "
        "a.attrelid and d.adnum = a.attnum where a.attrelid = to_regclass(%s) and a.attgenerated <> '' order by "
        "a.attnum",
        textLiteral(reached), textLiteral(reached));
  }

  // The catalogue holds a name in quotes that is no plain name in small letters in its quotes.
  Name catalogued(const std::string& written, bool quoted) const override {
    return quoted ? heldName(written) : UpperCase(written);
  }

  // A view is its rule `_RETURN`, which depends on each relation that it reads.
  std::string relationsUnderViewQuery(const Name& /*view*/, const std::string& written) const override {
    return Format(
        "select distinct d.refobjid::regclass::text as NAME from pg_rewrite r join pg_depend d on d.classid = "
        "'pg_rewrite'::regclass and d.objid = r.oid and d.refclassid = 'pg_class'::regclass and d.refobjid <> "
        "r.ev_class where r.ev_class = to_regclass(%s) and r.rulename = '_RETURN'",
        textLiteral(written));
  }

  std::string tablesFollowingKeysQuery(const Name& /*table*/, const std::string& written) const override {
    return Format(
        "select distinct conrelid::regclass::text as NAME from pg_constraint where contype = 'f' and confrelid = "
        "to_regclass(%s) and (confdeltype in ('c', 'n', 'd') or confupdtype in ('c', 'n', 'd'))",
        textLiteral(written));
  }

  std::string grantsAndNotesQuery(const Name& table, const std::string& written) const override {
    return Format(
        "%2:s union all select 'the rights of ' || coalesce(r.rolname, 'PUBLIC') || ' on its column ' || "
        "(case when quote_ident(c.attname) = c.attname then upper(c.attname) else c.attname end) || ' (' || string_agg(distinct a.privilege_type, ', ') || ')', format('revoke all (%%I) on "
        "%%s from %%s', c.attname, %1:s, case when a.grantee = 0 then 'public' else quote_ident(r.rolname) end) from "
        "pg_attribute c cross join lateral aclexplode(c.attacl) a left join pg_roles r on r.oid = a.grantee where "
        "c.attrelid = %0:s and c.attnum > 0 and not c.attisdropped and a.grantee <> (select relowner from pg_class "
        "where oid = c.attrelid) and %7:s group by a.grantee, r.rolname, c.attname "
        "union all %3:s union all select 'its row-level security', format('alter table %%s disable row level security, no force row "
        "level security', %1:s) from pg_class where oid = %0:s and (relrowsecurity or relforcerowsecurity) "
        "union all select 'the policy ' || (case when quote_ident(polname) = polname then upper(polname) else polname end), format('drop policy %%I on %%s', polname, %1:s) from "
        "pg_policy where polrelid = %0:s "
        "union all select 'the rule ' || (case when quote_ident(rulename) = rulename then upper(rulename) else rulename end), format('drop rule %%I on %%s', rulename, %1:s) from "
        "pg_rewrite where ev_class = %0:s and rulename <> '_RETURN' "
        "union all select 'the statistics ' || case when s.stxnamespace = 'public'::regnamespace then '' else "
        "n.nspname || '.' end || s.stxname, format('drop statistics %%I.%%I', n.nspname, s.stxname) from "
        "pg_statistic_ext s join pg_namespace n on n.oid = s.stxnamespace where s.stxrelid = %0:s "
        "union all select 'the publication ' || (case when quote_ident(p.pubname) = p.pubname then upper(p.pubname) "
        "else p.pubname end) || ', which holds it', format('alter publication %%I drop table %%s', p.pubname, %1:s) "
        "from pg_publication_rel r join pg_publication p on p.oid = r.prpubid where r.prrelid = %0:s and %5:s "
        "union all %4:s union all %6:s order by 1",
        relation(table), castAsText(written), rightsOnIt(relation(table), castAsText(written)),
        commentsOn("table", relation(table), castAsText(written)), sequencesOwned(relation(table), "true"),
        "not " + holdsAllOfIt("r"), storageOf(relation(table), castAsText(written)), notTheUpgrader("a.grantee"));
  }

  /// NAME and UNDO of where a table is kept apart from the database's other tables, and of the storage options of its
  /// own and of its long values, which a table made anew would not have: the undo leaves the database's default. A
  /// table made anew goes where the session's `default_tablespace` puts new tables, which a database or a role may
  /// name: one that is there already is not kept apart.
  static std::string storageOf(const std::string& relation, const std::string& written) {
    return Format(
        "select 'its tablespace ' || quote_ident(t.spcname), format('alter table %%s set tablespace %%I', %1:s, "
        "(select d.spcname from pg_tablespace d join pg_database b on b.dattablespace = d.oid where b.datname = "
        "current_database())) from pg_class c join pg_tablespace t on t.oid = c.reltablespace where c.oid = %0:s "
        "and t.spcname <> current_setting('default_tablespace') "
        "union all select 'its storage options (' || array_to_string(o.options, ', ') || ')', format('alter table %%s "
        "reset (%%s)', %1:s, (select string_agg(split_part(x, '=', 1), ', ') from unnest(o.options) x)) from (select "
        "coalesce(c.reloptions, '{}') || coalesce((select array_agg('toast.' || x) from pg_class t cross join "
        "unnest(t.reloptions) x where t.oid = c.reltoastrelid), '{}') as options from pg_class c where c.oid = %0:s) "
        "o where cardinality(o.options) > 0",
        relation, written);
  }

  /// Whether the row `rel` of pg_publication_rel holds the whole table: every row and column. Asked through the row's
  /// text, as the server has row filters and lists of columns from version 15 on.
  static std::string holdsAllOfIt(const std::string& rel) {
    return Format("(to_jsonb(%0:s) ->> 'prqual') is null and (to_jsonb(%0:s) ->> 'prattrs') is null", rel);
  }

  /// NAME and UNDO of the sequences that columns of a table own, where `columns` holds for the column `c`: the server
  /// drops such a sequence with its column or table, and its value with it. The statement keeps it on its own. A
  /// column's identity is the column's, and goes with it.
  static std::string sequencesOwned(const std::string& relation, const std::string& columns) {
    const std::string from =
        "from pg_depend d join pg_class s on s.oid = d.objid and s.relkind = 'S' join pg_attribute c on c.attrelid = "
        "d.refobjid and c.attnum = d.refobjsubid where d.classid = 'pg_class'::regclass and d.refclassid = "
        "'pg_class'::regclass and d.deptype = 'a'";
    return Format(
        "select 'the sequence ' || %s || ', which its column ' || %s || ' owns and the server would drop with it', "
        "format('alter sequence %%s owned by none', s.oid::regclass) %s and d.refobjid = %s and %s",
        shownAs("s.relname"), shownAs("c.attname"), from, relation, columns);
  }

  /// A name as a statement of the undo writes it, given to `format` as a text of its own: each table's question is then
  /// one text with the name as its parameter, which the link plans once for all tables.
  static std::string castAsText(const std::string& written) { return Format("cast(%s as text)", quoted(written)); }

  /// A name from the catalogue as the customer's tools show it: in capitals where it was written without quotes.
  static std::string shownAs(const std::string& name) {
    return Format("(case when quote_ident(%0:s) = %0:s then upper(%0:s) else %0:s end)", name);
  }

  Statements ownerGivenBack(TnSQLConnection& connection, const Name& table, const std::string& written) const override {
    Statements given;
    for (const Registro& row : askCatalogue(
             connection, "owner given back",
             Format("select format('alter table %%s owner to %%I', %0:s, r.rolname) as S from pg_class c "
                    "join pg_roles r on r.oid = c.relowner where c.oid = %1:s and r.rolname <> current_user union all "
                    "select format('alter publication %%I add table %%s', p.pubname, %0:s) from "
                    "pg_publication_rel r "
                    "join pg_publication p on p.oid = r.prpubid where r.prrelid = %1:s and %2:s",
                    castAsText(written), relation(table), holdsAllOfIt("r")))) {
      given.push_back(row["S"].AsString());
    }
    return given;
  }

  std::string viewGivenQuery(const Name& view, const std::string& written) const override {
    const std::string found = relation(view);
    const std::string reached = castAsText(written);
    const std::string triggers = Format(
        "select 'the trigger ' || (case when quote_ident(tgname) = tgname then upper(tgname) else tgname end) || ' on "
        "it (its function ' || tgfoid::regproc::text || ' stays)' as NAME, format('drop trigger %%I on %%s', tgname, "
        "%s) as UNDO from pg_trigger where tgrelid = %s and not tgisinternal",
        reached, found);
    return Join({triggers, rightsOnIt(found, reached), commentsOn("view", found, reached)}, " union all ") +
           " order by 1";
  }

  /// NAME and UNDO of the rights of others than its owner on a table or a view.
  static std::string rightsOnIt(const std::string& relation, const std::string& written) {
    return Format(
        "select 'the rights of ' || coalesce(r.rolname, 'PUBLIC') || ' on it (' || string_agg(distinct a.privilege_type, ', ') || ')' as NAME, "
        "format('revoke all on %%s from %%s', %1:s, case when a.grantee = 0 then 'public' else quote_ident(r.rolname) "
        "end) as UNDO from pg_class c cross join lateral aclexplode(c.relacl) a left join pg_roles r on r.oid = "
        "a.grantee where c.oid = %0:s and a.grantee <> c.relowner and %2:s group by a.grantee, r.rolname",
        relation, written, notTheUpgrader("a.grantee"));
  }

  /// Whether the role `grantee` is another than the one that upgrades. Its own rights on what a release drops are no
  /// loss of the customer's: it makes the table or view again and owns it, or has the rights of the role that is given
  /// it; taken back, after a stop's change of owner made it the owner, they would leave it unable to read the rows
  /// that the release moves.
  static std::string notTheUpgrader(const std::string& grantee) {
    return Format("%s is distinct from (select oid from pg_roles where rolname = current_user)", grantee);
  }

  /// NAME and UNDO of the comments on a table or a view (`kind`) and on its columns.
  static std::string commentsOn(const char* kind, const std::string& relation, const std::string& written) {
    return Format(
        "select case when d.objsubid = 0 then 'the comment on it' else 'the comment on its column ' || (case when "
        "quote_ident(a.attname) = a.attname then upper(a.attname) else a.attname end) end, case when d.objsubid = 0 "
        "then format('comment on %2:s %%s is null', %1:s) else format('comment on column %%s.%%I is null', %1:s, "
        "a.attname) end from pg_description d left join pg_attribute a on a.attrelid = d.objoid and a.attnum = "
        "d.objsubid where d.objoid = %0:s and d.classoid = 'pg_class'::regclass",
        relation, written, kind);
  }

  std::string columnGrantsAndNotesQuery(const Name& table, const Name& column,
                                        const std::string& written) const override {
    return Format(
        "select 'the rights of ' || coalesce(r.rolname, 'PUBLIC') || ' on its column ' || (case when quote_ident(c.attname) = c.attname then upper(c.attname) else c.attname end) || "
        "' (' || string_agg(distinct a.privilege_type, ', ') || ')' as NAME, format('revoke all (%%I) on %%s from %%s', "
        "c.attname, %2:s, case when a.grantee = 0 then 'public' else quote_ident(r.rolname) end) as UNDO "
        "from pg_attribute c cross join lateral aclexplode(c.attacl) a left join pg_roles r on r.oid = a.grantee "
        "where c.attrelid = %0:s and %4:s and a.grantee <> (select relowner from pg_class where oid "
        "= c.attrelid) and %5:s group by a.grantee, r.rolname, c.attname "
        "union all select 'the comment on its column ' || (case when quote_ident(c.attname) = c.attname then upper(c.attname) else c.attname end), format('comment on column %%s.%%I is null', "
        "%2:s, c.attname) from pg_description d join pg_attribute c on c.attrelid = d.objoid and c.attnum = d.objsubid "
        "where d.objoid = %0:s and d.classoid = 'pg_class'::regclass and %4:s "
        "union all select 'the statistics ' || case when s.stxnamespace = 'public'::regnamespace then '' else "
        "n.nspname || '.' end || s.stxname, format('drop statistics %%I.%%I', n.nspname, s.stxname) from pg_depend d "
        "join pg_statistic_ext s on s.oid = d.objid join pg_namespace n on n.oid = s.stxnamespace join pg_attribute c "
        "on c.attrelid = d.refobjid and c.attnum = d.refobjsubid where d.classid = 'pg_statistic_ext'::regclass and "
        "d.refclassid = 'pg_class'::regclass and d.refobjid = %0:s and %4:s union all %3:s "
        "order by 1",
        relation(table), quoted(column), castAsText(written),
        sequencesOwned(relation(table), namedAs("c.attname", column)), namedAs("c.attname", column),
        notTheUpgrader("a.grantee"));
  }

  // The server keeps what an expression uses, down to the column.
  std::string expressionsOverQuery(const Name& table, const Name& column, const std::string& written) const override {
    const std::string attribute = attributeNumber(table, column);
    return Format(
        "select " + held("i.relname") +
            " as NAME, 'index' as KIND, format('drop index %%I', i.relname) as DROP_STATEMENT, "
            "case when quote_ident(i.relname) = i.relname then upper(i.relname) else i.relname end as SHOWN "
            "from pg_index x join pg_class i on i.oid = x.indexrelid where x.indrelid = %0:s and (x.indexprs is not null "
            "or x.indpred is not null) and not %1:s = any(x.indkey::int2[]) and exists (select 1 from pg_depend d where "
            "d.classid = 'pg_class'::regclass and d.objid = x.indexrelid and d.refclassid = 'pg_class'::regclass and "
            "d.refobjid = x.indrelid and d.refobjsubid = %1:s) "
            "union select " +
            held("a.attname") +
            ", 'column', format('alter table %%s drop column %%I', %2:s, a.attname), "
            "case when quote_ident(a.attname) = a.attname then upper(a.attname) else a.attname end from "
            "pg_attribute a join pg_depend d on d.classid = 'pg_class'::regclass and d.objid = a.attrelid and d.objsubid = "
            "a.attnum and d.refclassid = 'pg_class'::regclass and d.refobjid = a.attrelid and d.refobjsubid = %1:s where "
            "a.attrelid = %0:s and a.attgenerated <> '' and not a.attisdropped and a.attnum <> %1:s order by 1",
        relation(table), attribute, castAsText(written));
  }

  // The server records each of them over the column itself, and refuses to retype it while they are there. Views are
  // taken away and made again; indices and checks the server makes again itself.
  std::string retypeBlockersQuery(const Name& table, const Name& column, const std::string& written) const override {
    const std::string attribute = attributeNumber(table, column);
    return Format(
        "select " + held("p.polname") +
            " as NAME, 'policy' as KIND, format('drop policy %%I on %%s', p.polname, p.polrelid::regclass) as "
            "DROP_STATEMENT, case when quote_ident(p.polname) = p.polname then upper(p.polname) else p.polname end as "
            "SHOWN from pg_depend d join pg_policy p on p.oid = d.objid where d.classid = 'pg_policy'::regclass "
            "and d.refclassid = 'pg_class'::regclass and d.refobjid = %0:s and d.refobjsubid = %1:s "
            "union select " +
            held("r.rulename") +
            ", 'rule', format('drop rule %%I on %%s', r.rulename, r.ev_class::regclass), "
            "case when quote_ident(r.rulename) = r.rulename then upper(r.rulename) else r.rulename end "
            "from pg_depend d join pg_rewrite r on r.oid = d.objid where d.classid = 'pg_rewrite'::regclass and "
            "r.rulename <> '_RETURN' and d.refclassid = 'pg_class'::regclass and d.refobjid = %0:s and d.refobjsubid = "
            "%1:s "
            "union select " +
            held("t.tgname") +
            ", 'trigger', format('drop trigger %%I on %%s', t.tgname, t.tgrelid::regclass), "
            "case when quote_ident(t.tgname) = t.tgname then upper(t.tgname) else t.tgname end "
            "from pg_depend d join pg_trigger t on t.oid = d.objid where d.classid = 'pg_trigger'::regclass and not "
            "t.tgisinternal and d.refclassid = 'pg_class'::regclass and d.refobjid = %0:s and d.refobjsubid = %1:s "
            "union select " +
            held("a.attname") +
            ", 'generated column', format('alter table %%s drop column %%I', "
            "%2:s, a.attname), case when quote_ident(a.attname) = a.attname then upper(a.attname) else a.attname end "
            "from pg_depend d join pg_attrdef f on f.oid = d.objid join pg_attribute a on a.attrelid = "
            "f.adrelid and a.attnum = f.adnum where d.classid = 'pg_attrdef'::regclass and a.attgenerated <> '' and "
            "d.refclassid = 'pg_class'::regclass and d.refobjid = %0:s and d.refobjsubid = %1:s and a.attnum <> %1:s "
            "union select " +
            held("f.proname") +
            ", 'function', format('drop %%s %%s', case f.prokind when 'p' then 'procedure' "
            "else 'function' end, f.oid::regprocedure), case when quote_ident(f.proname) = f.proname then "
            "upper(f.proname) else f.proname end from pg_depend d join pg_proc f on f.oid = d.objid where d.classid "
            "= 'pg_proc'::regclass and d.refclassid = 'pg_class'::regclass and d.refobjid = %0:s and d.refobjsubid = %1:s "
            // A column of another table that holds the table's rows, or lists of them, keeps every column from a new
            // type: its values are kept as texts meanwhile.
            "union select " +
            held("a.attname") +
            ", 'column of its row type', format('alter table %%s alter column %%I type text using %%I::text', "
            "a.attrelid::regclass, a.attname, a.attname), " +
            held("c.relname") + " || '.' || " + held("a.attname") +
            " from pg_attribute a join pg_class c on c.oid = a.attrelid join pg_type t on t.oid = a.atttypid where "
            "coalesce(nullif(t.typelem, 0), t.oid) = (select reltype from pg_class where oid = %0:s) and a.attnum > 0 "
            "and not a.attisdropped and c.relkind in ('r', 'p', 'm') "
            "order by 2, 1",
        relation(table), attribute, castAsText(written));
  }

  // An index by another operator class than its type's own, or in a collation of its own, is made again with it; one
  // over an expression or with a condition that reads the column, with them as they are written.
  std::string retypeToADayBlockersQuery(const Name& table, const Name& column) const override {
    return Format("select " + held("i.relname") +
                      " as NAME, 'index' as KIND, format('drop index %%I', i.relname) as DROP_STATEMENT, case when "
                      "quote_ident(i.relname) = i.relname then upper(i.relname) else i.relname end as SHOWN from "
                      "pg_index x join pg_class i on i.oid = x.indexrelid where x.indrelid = %0:s and (exists (select "
                      "1 from unnest(x.indkey::int2[], x.indclass::oid[], x.indcollation::oid[]) as k(attnum, "
                      "opclass, collated) join pg_opclass o on o.oid = k.opclass join pg_attribute a on a.attrelid = "
                      "x.indrelid and a.attnum = k.attnum where k.attnum = %1:s and (not o.opcdefault or k.collated "
                      "<> a.attcollation)) or ((x.indexprs is not null or x.indpred is not null) and exists (select 1 "
                      "from pg_depend d where d.classid = 'pg_class'::regclass and d.objid = x.indexrelid and "
                      "d.refclassid = 'pg_class'::regclass and d.refobjid = x.indrelid and d.refobjsubid = %1:s))) "
                      "order by 1",
                  relation(table), attributeNumber(table, column));
  }

  // Event triggers and default rights could give a new table any of them without a word in the statement.
  static constexpr const char* madeUnseen = "select 1 from pg_event_trigger union all select 1 from pg_default_acl";
  // Outside the server's own schemas, which give rights to all on their tables and keep rules of their own.
  static constexpr const char* customers =
      "not in ('pg_catalog'::regnamespace, 'information_schema'::regnamespace, 'pg_toast'::regnamespace)";

  Probe grantsAndNotesProbe() const override {
    return {Format("select 1 as X from (%1:s union all "
                   "select 1 from pg_class c cross join lateral aclexplode(c.relacl) a where c.relacl is not null and "
                   "c.relnamespace %0:s and "
                   "a.grantee <> c.relowner and %2:s union all "
                   "select 1 from pg_attribute t join pg_class c on c.oid = t.attrelid cross join lateral "
                   "aclexplode(t.attacl) a where t.attacl is not null and c.relnamespace %0:s and a.grantee <> "
                   "c.relowner and %2:s union all "
                   "select 1 from pg_description d join pg_class c on c.oid = d.objoid where d.classoid = "
                   "'pg_class'::regclass and c.relnamespace %0:s union all "
                   "select 1 from pg_class where (relrowsecurity or relforcerowsecurity) union all "
                   "select 1 from pg_policy union all "
                   "select 1 from pg_rewrite r join pg_class c on c.oid = r.ev_class where r.rulename <> '_RETURN' and "
                   "c.relnamespace %0:s union all "
                   "select 1 from pg_statistic_ext union all select 1 from pg_publication_rel union all "
                   "select 1 from pg_depend d join pg_class s on s.oid = d.objid and s.relkind = 'S' where "
                   "d.deptype = 'a' and d.classid = 'pg_class'::regclass and d.refclassid = 'pg_class'::regclass and "
                   "d.refobjsubid > 0 union all "
                   "select 1 from pg_class c where c.relnamespace %0:s and c.relkind in ('r', 'p') and "
                   "(c.reltablespace not in (0, coalesce((select oid from pg_tablespace where spcname = "
                   "current_setting('default_tablespace')), 0)) or c.reloptions is not null or exists (select 1 from "
                   "pg_class t where "
                   "t.oid = c.reltoastrelid and t.reloptions is not null))) as t limit 1",
                   customers, madeUnseen, notTheUpgrader("a.grantee")),
            "GRANT REVOKE COMMENT SECURITY POLICY RULE STATISTICS OWNER PUBLICATION SEQUENCE TABLESPACE"};
  }

  Probe retypeBlockersProbe() const override {
    return {Format("select 1 as X from (%1:s union all "
                   "select 1 from pg_depend where refclassid = 'pg_class'::regclass and refobjsubid > 0 and classid in "
                   "('pg_policy'::regclass, 'pg_trigger'::regclass, 'pg_proc'::regclass) union all "
                   "select 1 from pg_depend d join pg_rewrite r on r.oid = d.objid join pg_class c on c.oid = "
                   "r.ev_class where d.classid = 'pg_rewrite'::regclass and d.refclassid = 'pg_class'::regclass and "
                   "d.refobjsubid > 0 and r.rulename <> '_RETURN' and c.relnamespace %0:s union all "
                   "select 1 from pg_attrdef d join pg_attribute a on a.attrelid = d.adrelid and a.attnum = d.adnum "
                   "where a.attgenerated <> '' union all "
                   // A column of a composite type or an array of one: each column is looked up in two sets hashed
                   // once, where a join (which IS TRUE keeps the planner from making of them) would look up its type
                   // and its table one at a time, at several times the cost.
                   "select 1 from pg_attribute a where (a.atttypid in (select t.oid from pg_type t left join pg_type e "
                   "on e.oid = t.typelem where 'c' in (t.typtype, e.typtype))) is true and (a.attrelid in (select "
                   "c.oid from pg_class c where c.relkind in ('r', 'p', 'm') and c.relnamespace %0:s)) is true) as t "
                   "limit 1",
                   customers, madeUnseen),
            "POLICY RULE TRIGGER GENERATED FUNCTION PROCEDURE TABLE"};
  }

  Probe routinesProbe() const override {
    return {Format("select 1 as X from (%s union all "
                   "select 1 from pg_proc where prokind in ('f', 'p') and prorettype <> 'trigger'::regtype and "
                   "pronamespace = 'public'::regnamespace union all "
                   "select 1 from pg_depend where classid = 'pg_proc'::regclass and refclassid = 'pg_class'::regclass) "
                   "as t limit 1",
                   madeUnseen),
            "FUNCTION PROCEDURE EXTENSION"};
  }

  bool viewsBlockRetype() const override { return true; }
  bool viewsAndChecksFollowRename() const override { return true; }

  // A btree index refuses a row whose entry is more than a third of a page, and tells which row by where it is kept:
  // "Index row references tuple (12,3) in relation ...". A refusal of another kind names no such place.
  std::string rowOfAnIndexEntryTooLong(const EDatabaseError& error) const override {
    if (error.Kind()) return {};
    static const std::regex place(R"(\((\d+),(\d+)\))");
    const std::string text = error.what();
    const auto detail = text.find('\n');
    if (detail == std::string::npos) return {};
    std::smatch found;
    const std::string shown = text.substr(detail);
    if (!std::regex_search(shown, found, place)) return {};
    return Format("ctid = '(%s,%s)'", found[1].str(), found[2].str());
  }
  // As the server works it out: a third of what a page leaves for entries, less the place of the row.
  int largestIndexEntry(TnSQLConnection& connection) const override {
    constexpr int pageHeader = 40;
    constexpr int btreeSpecial = 16;
    constexpr int rowPlace = 8;
    constexpr int aligned = 8;
    // The size of a page is the server's, fixed when its files were made: asked once a connection, not at each
    // release's checks.
    thread_local std::map<std::uint64_t, std::int64_t> pages;
    auto known = pages.find(connection.Serial());
    if (known == pages.end()) {
      const std::int64_t read =
          connection.Query("select current_setting('block_size')::integer as N").First()["N"].AsInteger();
      known = pages.emplace(connection.Serial(), read).first;
    }
    const std::int64_t page = known->second;
    return static_cast<int>((page - pageHeader - btreeSpecial) / 3 / aligned * aligned - rowPlace);
  }

  // A btree index holds each key whole (or compressed, which a text of letters that do not repeat is not) in a row of
  // its own, and refuses one beyond a third of a page. The largest key is worked out from the widths: each text as many
  // characters as its type takes, each of the most bytes that the database's encoding gives a character; the column at
  // its new width, and an expression of it whose type has no width of its own as long as it comes out of a text of that
  // width.
  bool indexTakesTheWidth(TnSQLConnection& connection, const Name& table, const Name& index, const Name& field,
                          TipoCampo type) const override {
    if (!isText(type) || type.size <= 0) return true;
    const std::string widened = attributeNumber(table, field);
    const std::string found = Format(
        "coalesce((select k.conindid from pg_constraint k where k.conrelid = %0:s and %1:s and k.contype in ('p', "
        "'u') limit 1), (select x.indexrelid from pg_index x join pg_class i on i.oid = x.indexrelid where x.indrelid = "
        "%0:s and %2:s limit 1))",
        relation(table), namedAs("k.conname", index), namedAs("i.relname", index));
    const TnClientDataSet columns = connection.Query(Format(
        R"(select x.indkey[a.attnum - 1] as FIELD, %0:s as WIDENED, a.atttypmod as WIDTH, t.typlen as LENGTH,
  (t.typcategory = 'S')::int as TEXT, (m.amname = 'btree')::int as BTREE, exists (select 1 from pg_depend d where
  d.classid = 'pg_class'::regclass and d.objid = x.indexrelid and d.refclassid = 'pg_class'::regclass and
  d.refobjid = x.indrelid and d.refobjsubid = %0:s)::int as READS,
  pg_get_indexdef(x.indexrelid, a.attnum::int, true) as EXPRESSION,
  pg_encoding_max_length(pg_char_to_encoding(getdatabaseencoding())) as BYTES
from pg_index x join pg_class i on i.oid = x.indexrelid join pg_am m on m.oid = i.relam
join pg_attribute a on a.attrelid = x.indexrelid join pg_type t on t.oid = a.atttypid
where x.indexrelid = %1:s order by a.attnum)",
        widened, found));
    if (columns.IsEmpty() || columns.First()["BTREE"].AsInteger() == 0) return true;
    // A text's length comes before it, in four bytes once it is long, where four bytes align it.
    constexpr int header = 4;
    constexpr int rowHeader = 8;
    constexpr int aligned = 8;
    std::int64_t bytes = rowHeader;
    for (const Registro& column : columns) {
      const std::int64_t length = column["LENGTH"].AsInteger();
      if (length > 0) {
        const std::int64_t alignment = std::min<std::int64_t>(length, aligned);
        bytes = (bytes + alignment - 1) / alignment * alignment + length;
        continue;
      }
      bytes = (bytes + header - 1) / header * header + header;
      if (column["TEXT"].AsInteger() == 0) continue;
      const bool itself = column["FIELD"].AsInteger() == column["WIDENED"].AsInteger();
      const bool expression = column["FIELD"].AsInteger() == 0;
      std::int64_t characters = column["WIDTH"].AsInteger() > header ? column["WIDTH"].AsInteger() - header : 0;
      if (itself) characters = type.size;
      if (expression && characters == 0 && column["READS"].AsInteger() != 0)
        characters = lengthOf(connection, table, field, type, column["EXPRESSION"].AsString());
      bytes += characters * column["BYTES"].AsInteger();
    }
    return (bytes + aligned - 1) / aligned * aligned <= largestIndexEntry(connection);
  }

  // The server refuses to retype a column that a view reads, or to drop it; the views go for the change and come back
  // as the server keeps them, those over them first.
  std::vector<Obstacle> codeUsing(TnSQLConnection& connection, const Name& table, const Name& field) const override {
    std::vector<Obstacle> obstacles;
    const std::string owner = relationOf(connection, table);
    collectViews(connection, owner,
                 field.empty() ? ""
                               : Format("(select attnum from pg_attribute where attrelid = %s and %s and not "
                                        "attisdropped limit 1)",
                                        owner, namedAs("attname", field)),
                 obstacles);
    return obstacles;
  }

  std::string allIndicesQuery() const override {
    return indicesOf("i.indrelid in (select oid from pg_class where " + ourRelations("'r', 'p'") + ") and " +
                     noNamesApartByCase());
  }

  // The upgrade's sessions run as the origin of their changes: a trigger switched on for a replication alone ('R')
  // fires there no more than one switched off ('D').
  std::string triggersQuery(const Name& table) const override {
    return Format("select " + held("tgname") +
                      " as NAME, (tgenabled in ('O', 'A'))::int as IS_ACTIVE from pg_trigger "
                      "where tgrelid = %s and not tgisinternal and not %s order by 1",
                  relation(table), aKeeper("tgname"));
  }

  // One statement-level trigger a table, whose function lets through the link named as this runner's alone: a copy
  // that the release makes within one statement never asks it row by row. It fires in every replication role, so
  // that a session of a sync tool or a restore that skips triggers is kept out too.
  Statements keepOthersOut(const Name& table, const Name& keeper, const std::string& why) const override {
    return {Format("create or replace function %s() returns trigger language plpgsql as $dbmig$ begin "
                   "if current_setting('application_name') is distinct from tg_argv[0] then "
                   "raise exception using errcode = '55006', message = tg_argv[1]; end if; return null; end $dbmig$",
                   keeperRoutine),
            Format("create trigger %s before insert or update or delete or truncate on %s for each statement "
                   "execute function %s(%s, %s)",
                   LowerCase(keeper), table, keeperRoutine, quoted(upgradeLink()), quoted(why)),
            Format("alter table %s enable always trigger %s", table, LowerCase(keeper))};
  }
  std::string keepersQuery() const override {
    return Format(
        "select " + held("c.relname") + " as TABLE_NAME, " + held("t.tgname") +
            " as NAME from pg_trigger t join pg_class c on c.oid = "
            "t.tgrelid where c.relnamespace = 'public'::regnamespace and not t.tgisinternal and %s order by 1, 2",
        aKeeper("t.tgname"));
  }
  // The last keeper has just called it, mostly: a drop that passes over a routine that is not there saves asking. A
  // trigger of the customer's on changes of the schema would be set off by the drop of nothing, too: where one may
  // run, the routine is asked for first.
  Statements afterTheLastKeeper(TnSQLConnection& connection) const override {
    if (!mayHold(connection, schemaChangesWatched()))
      return {Format("drop function if exists public.%s()", keeperRoutine)};
    if (connection
            .Query(Format("select 1 from pg_proc where proname = '%s' and pronamespace = "
                          "'public'::regnamespace",
                          keeperRoutine))
            .IsEmpty())
      return {};
    return {Format("drop function public.%s()", keeperRoutine)};
  }

  // Each relation that may have triggers, with none where it has none; not one whose name in capitals another
  // relation shares, as a customer's "Pai" beside PAI, which is asked about alone.
  std::string allTriggersQuery() const override {
    return "select " + held("c.relname") + " as TABLE_NAME, " + held("t.tgname") +
           " as NAME, (t.tgenabled in ('O', 'A'))::int as "
           "IS_ACTIVE "
           "from pg_class c left join pg_trigger t on t.tgrelid = c.oid and not t.tgisinternal and not " +
           aKeeper("t.tgname") +
           " "
           "where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p', 'v', 'f') and upper(c.relname) "
           "not in (select upper(relname) from pg_class where relnamespace = 'public'::regnamespace group by 1 having "
           "count(*) > 1) order by 1, 2";
  }

  bool primaryKeyDropFreesColumns() const override { return false; }

  // A name's type sorts by its bytes, and the catalogue holds the names in small letters.
  std::optional<std::string> catalogueOrder(const Name& name) const override { return stored(name); }

  std::string retypeColumn(const Name& table, const Column& column, TipoCampo to) const override {
    // An explicit cast would cut a text that is too long; the assignment to a text column refuses it.
    const std::string conversion = isText(to) ? "" : " using " + converted(column, to);
    return Format("alter table %s alter column %s type %s%s", table, column.name, typeName(to), conversion);
  }

  // An identity column "generated always" refuses a value of the insert's own unless the insert overrides it; one
  // "generated by default" takes any.
  std::string madeByTheServerQuery(const Name& table) const override {
    const std::string made = "(attgenerated <> '' or attidentity = 'a')";
    return "select " + held("attname") +
           " as NAME, case when attgenerated <> '' then 'C' else 'D' end as KIND from "
           "pg_attribute where attrelid = " +
           relation(table) + " and attnum > 0 and not attisdropped and " + made + " order by attnum";
  }
  std::string keepingDrawnValues() const override { return "overriding system value"; }

  std::string dropCustomersView(TnSQLConnection& connection, const std::string& written) const override {
    const auto rows =
        connection.Query(Format("select relkind as KIND from pg_class where oid = to_regclass(%s)", quoted(written)));
    const bool materialized = !rows.IsEmpty() && rows.First()["KIND"].AsString() == "m";
    return (materialized ? "drop materialized view " : "drop view ") + written;
  }

  std::string collationKept(TnSQLConnection& connection, const Name& table, const Name& column) const override {
    // A change of type gives the column the new type's collation.
    const std::string collation = typing(connection, table, column)[1];
    return collation.empty() ? std::string() : " collate " + collation;
  }

  std::optional<Name> domainOf(TnSQLConnection& connection, const Name& table, const Name& column) const override {
    std::string domain = typing(connection, table, column)[0];
    if (domain.empty()) return std::nullopt;
    // A domain in a schema of the customer's that the search path does not reach is written with its schema.
    const auto written = connection.Query(
        Format("select a.atttypid::regtype::text as DOMAIN_NAME from pg_attribute a where a.attrelid = %s and %s and "
               "not a.attisdropped order by a.attnum limit 1",
               relationOf(connection, table), namedAs("a.attname", column)));
    if (!written.IsEmpty()) domain = written.First()["DOMAIN_NAME"].AsString();
    return domain;
  }

  /// The column's domain and the collation that it has apart from its type's, as a statement writes them; each empty
  /// where there is none. Asked of every column of the table at once, and kept until a statement names the table, one
  /// of the domains or collations.
  std::array<std::string, 2> typing(TnSQLConnection& connection, const Name& table, const Name& column) const {
    CatalogCache& cache = connection.KnownSchema();
    const std::string reached = reachable(connection, table, {});
    const std::string key = "TYPING " + reached;
    const std::string* kept = cache.answered(key);
    std::string read;
    if (kept == nullptr) {
      // Of the columns that share a name in capitals, the first that has either.
      std::string words = reached;
      std::set<Name> domains;
      std::set<Name> collations;
      for (
          const Registro& row : askCatalogue(
              connection, "domains and collations of columns",
              Format(
                  "select " + held("a.attname") +
                      " as NAME, case when t.typtype = 'd' then format('%%I', t.typname) end as "
                      "DOMAIN_NAME, case when a.attcollation <> t.typcollation then (select format('%%I.%%I', n.nspname, "
                      "c.collname) from pg_collation c join pg_namespace n on n.oid = c.collnamespace where c.oid = "
                      "a.attcollation) end as COLLATION from pg_attribute a join pg_type t on t.oid = a.atttypid where "
                      "a.attrelid = %s and not a.attisdropped and (t.typtype = 'd' or a.attcollation <> "
                      "t.typcollation) order by a.attnum",
                  relationOf(connection, table)))) {
        const Name name = row["NAME"].AsString();
        if (!row["DOMAIN_NAME"].IsNull() && domains.insert(name).second)
          read += name + '\0' + "D" + row["DOMAIN_NAME"].AsString() + '\0';
        if (!row["COLLATION"].IsNull() && collations.insert(name).second)
          read += name + '\0' + "C" + row["COLLATION"].AsString() + '\0';
        for (const char* field : {"DOMAIN_NAME", "COLLATION"}) words += ' ' + row[field].AsString();
      }
      cache.noteAnswer(key, read, words);
      kept = &read;
    }
    std::array<std::string, 2> found;
    for (std::size_t place = 0; place < kept->size();) {
      const std::size_t end = kept->find('\0', place);
      const std::size_t next = kept->find('\0', end + 1);
      if (std::string_view(*kept).substr(place, end - place) == column) {
        const std::string value = kept->substr(end + 1, next - end - 1);
        found[value.front() == 'D' ? 0 : 1] = value.substr(1);
      }
      place = next + 1;
    }
    return found;
  }

  // The start counts as drawn, less one. Triggers read LAST_VALUE, and a sequence never drawn from reports its start.
  Statements createSequence(const Name& name, std::int64_t start) const override {
    return {Format("create sequence %s minvalue 0", name), advanceSequence(name, start - 1)};
  }

  std::string advanceSequence(const Name& name, std::int64_t value) const override {
    return Format("do $$ begin perform setval('%0:s', greatest(last_value, %1:d)) from %0:s; end $$", inPublic(name),
                  value);
  }

  // Told that the value is not yet drawn, the next draw gives it: so also 1 where the sequence starts at 1.
  std::string setSequence(const Name& name, std::int64_t value) const override {
    return Format("select setval('%s', %d, false)", inPublic(name), value + 1);
  }

  // Those of the application's schema, a hundred a question. The catalogue's view of them gives no last value for a
  // sequence never drawn from since it was set, whose next draw is that value itself: the sequence is read.
  std::vector<std::string> sequencesNowQueries(TnSQLConnection& connection, const Names& /*sequences*/) const override {
    std::vector<std::string> queries;
    std::vector<std::string> each;
    const TnClientDataSet sequences = connection.Query(
        "select 'public.' || quote_ident(sequencename) as NAME, increment_by as STEP from pg_sequences where "
        "schemaname = 'public' order by 1");
    for (auto row = sequences.begin(); row != sequences.end();) {
      const std::string name = (*row)["NAME"].AsString();
      each.push_back(
          Format("select cast(%s as text) as NAME, case when is_called then last_value + %d else "
                 "last_value end - 1 as SEQVALUE from %s",
                 quoted(name), (*row)["STEP"].AsInteger(), name));
      if (++row == sequences.end() || each.size() == 100)
        queries.push_back(Join(std::exchange(each, {}), " union all "));
    }
    return queries;
  }

  std::string nextValue(const Name& name) const override { return Format("nextval(%s)", quoted(inPublic(name))); }

  Statements createTrigger(const TriggerDefinition& trigger) const override {
    const Name function = triggerFunction(trigger.table, trigger.name);
    // The code names the application's tables bare: whatever search path the session that fires it has (a customer's
    // role with its own schema first, or without public), they are those of public.
    return {Format("create or replace function %s() returns trigger language plpgsql set search_path = public, pg_temp "
                   "as $body$\n%s\n$body$",
                   function, trigger.body),
            Format("drop trigger if exists %s on %s", trigger.name, trigger.table),
            Format("create trigger %s %s on %s for each row execute function %s()", trigger.name,
                   triggerMoment(trigger), trigger.table, function)};
  }

  /// An object that may be missing is dropped in public alone: the search path goes on into the customer's schemas,
  /// where one of that name is theirs.
  static std::string inPublic(const std::string& name) {
    return name.find('.') == std::string::npos ? "public." + name : name;
  }

  Statements dropTrigger(const Name& table, const Name& name) const override {
    // A trigger or table that only quotes reach is the customer's, whose function is named as they chose.
    if (name.starts_with('"') || table.starts_with('"')) return {Format("drop trigger %s on %s", name, table)};
    return {Format("drop trigger %s on %s", name, table),
            Format("drop function if exists %s()", inPublic(triggerFunction(table, name)))};
  }

  Statements createView(const Name& name, std::string_view select) const override {
    return {Format("drop view if exists %s", inPublic(name)), Format("create view %s as %s", name, select)};
  }

  std::string identityOfAllColumns(const std::string& written) const override {
    return Format("alter table %s replica identity full", written);
  }

  std::vector<Publication> publicationsOfChanges(TnSQLConnection& connection) const override {
    std::vector<Publication> publications;
    // Mostly there is none, and every release asks.
    if (!mayHold(connection, {"select 1 as X from pg_publication where pubupdate or pubdelete limit 1", "PUBLICATION"}))
      return publications;
    for (const Registro& row : askCatalogue(
             connection, "publications",
             "select pubname as NAME, puballtables::int as ALLTABLES, pubupdate::int as UPDATES, pubdelete::int "
             "as DELETES, concat_ws(', ', case when pubinsert then 'insert' end, case when pubupdate then 'update' "
             "end, case when pubdelete then 'delete' end, case when pubtruncate then 'truncate' end) as PUBLISH from "
             "pg_publication where pubupdate or pubdelete order by 1")) {
      publications.push_back({writtenName(row["NAME"].AsString()),
                              row["ALLTABLES"].AsInteger() != 0,
                              row["UPDATES"].AsInteger() != 0,
                              row["DELETES"].AsInteger() != 0,
                              row["PUBLISH"].AsString(),
                              {}});
    }
    if (publications.empty()) return publications;
    // A table tells its rows apart by its primary key, by the unique index it was given for it, or by all its columns;
    // with none of them, or told to use nothing, it has no identity.
    const auto rows = askCatalogue(
        connection, "routines without arguments",
        "select t.pubname as NAME, " + held("c.relname") +
            " as TABLE_NAME, c.oid::regclass::text as REACHED, case "
            "c.relreplident when 'n' then 'nothing' else 'default' end as WAS, (c.relreplident = 'f' or exists (select "
            "1 from pg_index i where i.indrelid = c.oid and (i.indisprimary and c.relreplident = 'd' or i.indisreplident "
            "and c.relreplident = 'i')))::int as IDENTIFIED, (c.relreplident = 'd')::int as BY_KEY from "
            "pg_publication_tables t join pg_namespace n on n.nspname = t.schemaname join pg_class c on c.relnamespace = "
            "n.oid and c.relname = t.tablename where n.nspname = 'public' order by 1, 2");
    for (const Registro& row : rows) {
      const Name name = writtenName(row["NAME"].AsString());
      const auto found = std::ranges::find(publications, name, &Publication::name);
      if (found == publications.end()) continue;
      const std::string reached = row["REACHED"].AsString();
      const bool identified = row["IDENTIFIED"].AsInteger() != 0;
      found->tables.push_back({row["TABLE_NAME"].AsString(), identified, identified && row["BY_KEY"].AsInteger() != 0,
                               "alter table " + reached + " replica identity full",
                               Format("alter table %s replica identity %s", reached, row["WAS"].AsString())});
    }
    return publications;
  }

  Name routineOfTrigger(const Name& table, const Name& trigger) const override {
    return UpperCase(triggerFunction(table, trigger));
  }

  // Every release asks. Kept until a statement names a kind of routine, an extension, which may bring its own, or one
  // of those found.
  std::map<Name, std::string> routinesWithoutArguments(TnSQLConnection& connection) const override {
    const std::vector<std::string> found = keptRows(
        connection, "ROUTINES WITHOUT ARGUMENTS", "FUNCTION PROCEDURE ROUTINE AGGREGATE EXTENSION", {"NAME", "RENAME"},
        1,
        "select " + held("proname") +
            " as NAME, format('alter routine %s rename to %I', oid::regprocedure, proname || "
            "'_cliente') as RENAME from pg_proc where pronamespace = 'public'::regnamespace and pronargs = 0 and not "
            "starts_with(upper(proname), '" +
            UpperCase(keeperRoutine) + "') order by 1");
    std::map<Name, std::string> routines;
    for (std::size_t row = 0; row + 1 < found.size(); row += 2) routines.try_emplace(found[row], found[row + 1]);
    return routines;
  }

  /// The fields of the rows that a question of the catalogue gives, one after another, as last asked under `key`:
  /// kept until a statement names one of `words` or a name found, which the first `names` fields of a row hold.
  static std::vector<std::string> keptRows(TnSQLConnection& connection, const std::string& key,
                                           const std::string& words, const std::vector<const char*>& fields,
                                           std::size_t names, const std::string& query) {
    CatalogCache& cache = connection.KnownSchema();
    std::string text;
    if (const std::string* kept = cache.answered(key)) {
      text = *kept;
    } else {
      std::string named = words;
      for (const Registro& row : askCatalogue(connection, "kept rows", query)) {
        for (std::size_t field = 0; field < fields.size(); ++field) {
          text += row[fields[field]].AsString() + '\0';
          if (field < names) named += ' ' + row[fields[field]].AsString();
        }
      }
      cache.noteAnswer(key, text, named);
    }
    std::vector<std::string> found;
    for (std::size_t place = 0; place < text.size();) {
      const std::size_t end = text.find('\0', place);
      found.push_back(text.substr(place, end - place));
      place = end + 1;
    }
    return found;
  }

 private:
  /// The characters of what `expression`, over the columns of `table`, gives where `field` holds a text of the width
  /// of `type` and the other columns nothing; that width where it gives nothing, or the server cannot work it out.
  int lengthOf(TnSQLConnection& connection, const Name& table, const Name& field, TipoCampo type,
               const std::string& expression) const {
    std::vector<std::string> values;
    for (const Registro& column : connection.Query(Format(
             "select quote_ident(attname) as NAME, format_type(atttypid, atttypmod) as TYPE, (attnum = %s)::int as "
             "WIDENED from pg_attribute where attrelid = %s and attnum > 0 and not attisdropped order by attnum",
             attributeNumber(table, field), relation(table)))) {
      values.push_back(column["WIDENED"].AsInteger() != 0
                           ? Format("cast(repeat('x', %d) as %s) as %s", type.size, typeName(type), column["NAME"])
                           : Format("cast(null as %s) as %s", column["TYPE"], column["NAME"]));
    }
    try {
      const Variant length = connection
                                 .Query(Format("select char_length(%s) as N from (select %s) as ROW_TRIED", expression,
                                               Join(values, ", ")))
                                 .First()["N"];
      return length.IsNull() ? type.size : static_cast<int>(length.AsInteger());
    } catch (const EDatabaseError&) {
      return type.size;
    }
  }

  // Firebird maps each letter to one capital; ICU follows the full rules, which differ from that only for a hundred
  // characters such as 'ß' (to 'SS') and the ligatures, none of them in a text that a release compares with. The
  // result goes back to the database's own collation, which its other texts compare and sort by.
  std::string folded(std::string_view function, Sql text) const override {
    return Format("(%s(%s collate \"und-x-icu\") collate \"default\")", function, unpadded(text));
  }

  // A fixed-length text loses its padding on the way to any other type, so its first character is no blank here;
  // its length in bytes still counts the padding.
  std::string unpadded(Sql text) const override {
    return Format("coalesce(nullif(rtrim(%s), ''), left(' ', octet_length(%s)))", text, text);
  }

  std::string extract(const Name& unit, Sql moment) const override {
    return Format("cast(%s as integer)", Dialect::extract(unit, moment));
  }

  std::string addToDate(const Name& unit, Sql amount, Sql moment) const override {
    return Format("(%s + (%s) * interval '1 %s')", moment, amount, unit);
  }

  // A decimal's modifier holds precision and scale in its two halves, and like a text's length is offset by 4.
  // A column of a domain has the type and width of the type under it, through any domains over domains: only the
  // innermost domain can give a width. A moment with a time zone is read as a moment, as the session's clock shows it.
  static std::string columnsOf(std::string_view relations) {
    return Format(R"(select )" + held("attname") + R"( as NAME,
  case atttypid::regtype::text when 'character varying' then 1 when 'smallint' then 2 when 'integer' then 3
    when 'real' then 6 when 'double precision' then 6 when 'date' then 9 when 'time without time zone' then 10
    when 'bytea' then 15 when 'text' then 16 when 'character' then 23 when 'bigint' then 25
    when 'timestamp without time zone' then 36 when 'timestamp with time zone' then 36 when 'numeric' then 37
    else 0 end as FIELD_TYPE,
  greatest(atttypmod - 4, 0) >> case when atttypid = 'numeric'::regtype then 16 else 0 end as FIELD_SIZE,
  greatest(atttypmod - 4, 0) & 65535 as FIELD_SCALE, attnotnull::int as NOT_NULL,
  (select )" + held("relname") +
                      R"( from pg_class where oid = attrelid) as TABLE_NAME, attnum as PLACE
from (select attname, attrelid, attnum, attnotnull, attisdropped,
    coalesce(d.typbasetype, atttypid) as atttypid, coalesce(d.typtypmod, atttypmod) as atttypmod
  from pg_attribute left join (with recursive under(oid, typbasetype, typtypmod) as (
      select oid, typbasetype, typtypmod from pg_type where typtype = 'd'
      union all select u.oid, t.typbasetype, t.typtypmod from under u join pg_type t on t.oid = u.typbasetype
        and t.typtype = 'd')
    select * from under u where not exists (select 1 from pg_type t where t.oid = u.typbasetype and t.typtype = 'd')
  ) d on d.oid = atttypid) a
where %s and attnum > 0 and not attisdropped order by attrelid, attnum)",
                  relations);
  }

  static std::string keysOf(std::string_view keys) {
    return Format(
        R"(select upper(k.contype::text) as KIND, (select %s from pg_class c where c.oid = k.conrelid) as TABLE_NAME,
  )" + held("k.conname") +
            R"( as NAME,
  (select )" +
            held("attname") + R"( from pg_attribute where attrelid = k.conrelid and attnum = f.field) as FIELD_NAME,
  (select )" +
            held("relname") + R"( from pg_class where oid = k.confrelid) as REF_TABLE,
  (select )" +
            held("attname") + R"( from pg_attribute where attrelid = k.confrelid and attnum = f.ref_field) as REF_FIELD,
  (k.confdeltype = 'c')::int as CASCADES_DELETE, (k.confupdtype = 'c')::int as CASCADES_UPDATE
from pg_constraint k, unnest(k.conkey, k.confkey) with ordinality f(field, ref_field, place)
where %s and k.contype in ('p', 'u', 'f') order by k.conname, k.conrelid, f.place)",
        named("c"), keys);
  }

  static std::string indicesOf(std::string_view indices) {
    return Format(R"(select (select )" + held("relname") + R"( from pg_class where oid = i.indexrelid) as NAME,
  (select )" + held("attname") +
                      R"( from pg_attribute where attrelid = i.indrelid and attnum = f.field) as FIELD_NAME,
  i.indisunique::int as IS_UNIQUE, i.indoption[0] & 1 as IS_DESCENDING,
  (select )" + held("relname") +
                      R"( from pg_class where oid = i.indrelid) as TABLE_NAME, f.place as PLACE
from pg_index i, unnest(i.indkey::smallint[]) with ordinality f(field, place)
where %s and not exists
  (select 1 from pg_constraint k where k.conrelid = i.indrelid and k.conindid = i.indexrelid and k.contype <> 'f')
order by 1, f.place)",
                  indices);
  }

  static std::string ourRelations(std::string_view kinds) {
    return Format("relnamespace = 'public'::regnamespace and relkind in (%s)", kinds);
  }

  /// That no table or view has a name which a name without quotes does not reach, such as a customer's "Pai" beside
  /// PAI: where one has, every table's question is asked of each table alone.
  static std::string noNamesApartByCase() {
    return "not exists (select 1 from pg_class where " + ourRelations("'r', 'p', 'v'") +
           " and relname !~ '^[a-z0-9_$]*$')";
  }

  // How a statement writes the name that the catalogue holds for it: in capitals where they reach it.
  static std::string asWritten(const TnClientDataSet& names, const Name& name) {
    std::vector<std::string> written;
    for (const Registro& row : names) written.push_back(row["NAME"].AsString());
    return asWritten(written, name);
  }
  static std::string asWritten(const std::vector<std::string>& names, const Name& name) {
    std::string found;
    for (const std::string& written : names) {
      // Ours, written without quotes, is the one that the name reaches; one of small letters that is no bare name
      // ("uso cliente") needs its quotes all the same.
      if (written == LowerCase(name)) return writtenName(written) == written ? name : writtenName(written);
      found = written;
    }
    return found.empty() ? name : writtenName(found);
  }

  int largestDecimal() const override { return 1000; }

  /// Whether the catalogue's name in `column` is the one that `name` stands for: one in quotes as they hold it, one
  /// without as the server holds a bare name, which reaches no other in other letters. A name that a statement cannot
  /// write without quotes, and that comes without them, stands for none.
  static std::string namedAs(std::string_view column, const Name& name) {
    if (!name.starts_with('"') && !bare(name)) return "false";
    return Format("%s = %s", column, quoted(stored(name)));
  }

  /// The end of a question about one trigger, whose name is in `column`: the one held under the name as given, or
  /// under the capitals that the catalogue gives, goes before one that only the letters' case tells apart.
  static std::string theTrigger(std::string_view column, const Name& trigger) {
    return Format("%s order by %s = %s desc, upper(%s) = %s desc limit 1", namedAs(column, trigger), column,
                  quoted(trigger), column, quoted(trigger));
  }

  /// The type of the table's trigger, whose bits are, from the lowest: for each row, before, insert, delete, update.
  /// None where the table has no such trigger.
  static std::optional<int> triggerType(TnSQLConnection& connection, const Name& table, const Name& trigger) {
    const auto rows = connection.Query(Format("select tgtype as T from pg_trigger where tgrelid = %s and %s",
                                              relationOf(connection, table), theTrigger("tgname", trigger)));
    if (rows.IsEmpty()) return std::nullopt;
    return std::stoi(rows.First()["T"].AsString());
  }

  bool triggerRunsOnDelete(TnSQLConnection& connection, const Name& table, const Name& trigger) const override {
    const std::optional<int> type = triggerType(connection, table, trigger);
    return !type || (*type & 8) != 0;
  }

  bool triggerRunsBeforeUpdate(TnSQLConnection& connection, const Name& table, const Name& trigger) const override {
    const std::optional<int> type = triggerType(connection, table, trigger);
    // For each row, before, and on update.
    return !type || ((*type & 1) != 0 && (*type & 2) != 0 && (*type & 16) != 0);
  }

  bool triggerRunsBeforeInsert(TnSQLConnection& connection, const Name& table, const Name& trigger) const override {
    const std::optional<int> type = triggerType(connection, table, trigger);
    // For each row, before, and on insert.
    return !type || ((*type & 1) != 0 && (*type & 2) != 0 && (*type & 4) != 0);
  }

  bool triggerRunsAt(TnSQLConnection& connection, const Name& table, const Name& trigger, char event) const override {
    const std::optional<int> type = triggerType(connection, table, trigger);
    const int bit = event == 'i' ? 4 : event == 'd' ? 8 : 16;
    return !type || (*type & bit) != 0;
  }

  // A check names its relation and itself, a domain's check the domain; an error that a trigger's function raised
  // names the function in its context, whose trigger is found by it.
  std::string columnsTakingNoNullQuery(const Name& table) const override {
    return Format(
        "select " + held("a.attname") +
            " as NAME, (a.atthasdef or a.attgenerated <> '' or a.attidentity <> '' or d.typdefault is not null)::int as "
            "GIVEN from pg_attribute a left join pg_type d on d.oid = a.atttypid and d.typtype = 'd' where a.attrelid = "
            "%s and a.attnum > 0 and not a.attisdropped and (a.attnotnull or exists (with recursive t(oid) as (select "
            "a.atttypid union all select y.typbasetype from pg_type y join t on y.oid = t.oid where y.typtype = 'd') "
            "select 1 from t join pg_type z on z.oid = t.oid where z.typtype = 'd' and z.typnotnull)) order by "
            "a.attnum",
        relation(table));
  }

  // A serial column's default draws from its sequence; so may a domain's.
  std::string columnsDrawingFromASequenceQuery(const Name& table) const override {
    return Format(
        "select " + held("a.attname") +
            " as NAME from pg_attribute a left join pg_attrdef f on f.adrelid = a.attrelid and "
            "f.adnum = a.attnum left join pg_type d on d.oid = a.atttypid and d.typtype = 'd' where a.attrelid = %s and "
            "a.attnum > 0 and not a.attisdropped and (a.attidentity <> '' or pg_get_expr(f.adbin, f.adrelid) ilike "
            "'%%nextval(%%' or d.typdefault ilike '%%nextval(%%')",
        relation(table));
  }

  // A deadlock's detail names the processes that waited on each other, this link's first, each line ending with the
  // one it waited for, in every language of the server's messages.
  std::optional<std::string> concurrentChangeIn(const std::string& text) const override {
    const auto fields = fieldsOfError(text);
    if (!fields || fields->sqlState != "40P01") return std::nullopt;
    const std::vector<std::string> lines = Split(text, '\n');
    static const std::regex lastNumber(R"((\d+)\D*$)");
    std::smatch found;
    if (lines.size() < 2 || !std::regex_search(lines[1], found, lastNumber)) return std::string();
    return "process " + found[1].str();
  }

  std::optional<std::pair<Name, Name>> nullRefusedIn(const std::string& text) const override {
    // The server names the column and its table beside its text, which may be in another language.
    if (const auto fields = fieldsOfError(text)) {
      if (fields->sqlState != "23502" || fields->table.empty() || fields->column.empty()) return std::nullopt;
      return std::pair{heldName(fields->table), heldName(fields->column)};
    }
    static const std::regex refused(
        R"re(null value in column "((?:[^"]|"")+)" of relation "((?:[^"]|"")+)" violates not-null constraint)re");
    std::smatch found;
    if (!std::regex_search(text, found, refused)) return std::nullopt;
    return std::pair{heldName(found[2].str()), heldName(found[1].str())};
  }

  /// The check or exclusion constraint of `table` whose name the text quotes, the longest where several are.
  static std::optional<Refuser> constraintNamedIn(TnSQLConnection& connection, const std::string& text,
                                                  const Name& table) {
    std::optional<Refuser> named;
    for (const Registro& row : connection.Query(
             Format("select conname as NAME, contype as KIND from pg_constraint where conrelid = %s and contype in "
                    "('c', 'x')",
                    relation(table)))) {
      const std::string name = row["NAME"].AsString();
      if (text.find(name) == std::string::npos || (named && named->name.size() >= name.size())) continue;
      named = Refuser{row["KIND"].AsString() == "x" ? 'X' : 'H', table, heldName(name)};
    }
    return named;
  }

  std::optional<Refuser> refuserOf(TnSQLConnection& connection, const std::string& text,
                                   const Name& table) const override {
    static const std::regex domain(R"re(value for domain (\S+) violates check constraint "([^"]+)")re");
    static const std::regex check(R"re(new row for relation "([^"]+)" violates check constraint "([^"]+)")re");
    // The function's name is written as a statement writes it, in quotes where it needs them, as "Recusa Motivo",
    // on a line that names its language in every language of the server's messages, before any text that the line
    // quotes.
    static const std::regex function(R"re((?:^|\n)[^\n]*?PL/pgSQL[^\n"»«„“]*?((?:"(?:[^"]|"")*"|[^\s("]+))\()re");
    // An exclusion constraint names only itself: its relation is the one that the statement changes.
    static const std::regex exclusion(R"re(conflicting key value violates exclusion constraint "([^"]+)")re");
    std::smatch found;
    // The server names what refused beside its text, which may be in another language.
    if (const auto fields = fieldsOfError(text); fields && !fields->constraint.empty()) {
      // The domain's name is given as the catalogue holds it: a statement writes it in quotes where it needs them.
      if (fields->sqlState == "23514" && !fields->type.empty())
        return Refuser{'D',
                       fields->schema.empty() || fields->schema == "public"
                           ? writtenName(fields->type)
                           : writtenName(fields->schema) + "." + writtenName(fields->type),
                       writtenName(fields->constraint)};
      if (fields->sqlState == "23P01") return Refuser{'X', table, heldName(fields->constraint)};
      if (fields->sqlState == "23514" && !fields->table.empty())
        return Refuser{'H', heldName(fields->table), heldName(fields->constraint)};
    }
    if (std::regex_search(text, found, domain)) return Refuser{'D', found[1].str(), writtenName(found[2].str())};
    if (std::regex_search(text, found, exclusion)) return Refuser{'X', table, heldName(found[1].str())};
    // The text holds the check's name as the catalogue does, which finds that one alone.
    if (std::regex_search(text, found, check)) return Refuser{'H', heldName(found[1].str()), heldName(found[2].str())};
    // A server that words its messages in another language still quotes the constraint's name as it holds it.
    if (auto named = constraintNamedIn(connection, text, table)) return named;
    if (!std::regex_search(text, found, function)) return std::nullopt;
    const auto rows = connection.Query(Format(
        "select " + held("c.relname") +
            " as TABLE_NAME, t.tgname as NAME from pg_trigger t join pg_class c on c.oid = "
            "t.tgrelid join pg_proc p on p.oid = t.tgfoid where not t.tgisinternal and case when "
            "pg_function_is_visible(p.oid) then quote_ident(p.proname) else format('%%I.%%I', (select nspname from "
            "pg_namespace where oid = p.pronamespace), p.proname) end = %s order by coalesce(t.tgrelid = %s, false) "
            "desc, 1, 2",
        quoted(found[1].str()), relation(table)));
    if (rows.IsEmpty()) return std::nullopt;
    return Refuser{'T', rows.First()["TABLE_NAME"].AsString(), heldName(rows.First()["NAME"].AsString())};
  }

  /// `names` as the catalogue holds them, in one array value, for `relname = any(...)`: the question's text is then
  /// the same whatever the names, and planned once a link.
  static std::string namesIn(const std::set<Name>& names) {
    std::vector<std::string> listed;
    for (const Name& name : names) listed.push_back(stored(name));
    return postgresqlArray(listed, "name");
  }

  // Event triggers, but those that an extension brought, that fire in the upgrade's sessions: as triggers on rows, one
  // switched on for a replication only does not. A drop reaches sql_drop, and so does an ALTER TABLE that drops a
  // column or a key; a rewrite of a table's rows comes only with an ALTER TABLE.
  std::vector<DatabaseTrigger> databaseTriggers(TnSQLConnection& connection) const override {
    std::vector<DatabaseTrigger> triggers;
    for (const Registro& row : askCatalogueUntilNamed(
             connection, "database triggers",
             "select format('%I', e.evtname) as NAME, e.evtevent as EVENT, coalesce(array_to_string(e.evttags, "
             "', '), '') as TAGS, e.evtenabled as ENABLED, l.lanname as L, p.prosrc as C from pg_event_trigger e join "
             "pg_proc p on p.oid = e.evtfoid join pg_language l on l.oid = p.prolang where e.evtenabled in ('O', 'A') "
             "and not exists (select 1 from pg_depend d where d.classid = 'pg_event_trigger'::regclass and d.objid = "
             "e.oid and d.deptype = 'e') order by e.evtname",
             std::string("EVENT ") + routinesChangedBy, schemaChangesWatched())) {
      DatabaseTrigger trigger;
      trigger.name = row["NAME"].AsString();
      const std::string event = row["EVENT"].AsString();
      const std::string tags = row["TAGS"].AsString();
      trigger.when = "on " + event + (tags.empty() ? "" : Format(" (%s)", tags));
      if (!tags.empty()) {
        for (const std::string& tag : Split(tags, ',')) trigger.statements.insert(UpperCase(Trim(tag)));
      } else if (event == "sql_drop") {
        trigger.statements = {"DROP *", "ALTER TABLE"};
      } else if (event == "table_rewrite") {
        trigger.statements = {"ALTER TABLE"};
      } else {
        trigger.statements = {"*"};
      }
      if (readable(row["L"].AsString()) && !row["C"].IsNull()) trigger.code = row["C"].AsString();
      trigger.off = Format("alter event trigger %s disable", trigger.name);
      trigger.on =
          Format("alter event trigger %s enable%s", trigger.name, row["ENABLED"].AsString() == "A" ? " always" : "");
      triggers.push_back(std::move(trigger));
    }
    return triggers;
  }

  // RAISE without a level raises an exception; so does a failed ASSERT.
  bool codeMayRaise(const std::string& code) const override {
    static const std::regex raising(R"re(\b(raise(?!\s+(notice|warning|info|log|debug)\b)|assert)\b)re",
                                    std::regex::icase);
    return std::regex_search(code, raising);
  }

  std::string columnsOfANondeterministicCollationQuestion(const std::set<Name>& tables) const override {
    if (tables.empty()) return {};
    return Format(
        "select " + held("c.relname") + " as TABLE_NAME, " + held("a.attname") +
            " as NAME, format('%%I', o.collname) as HELD, "
            "format_type(a.atttypid, a.atttypmod) as TYPE from pg_attribute a join pg_class c on c.oid = a.attrelid "
            "join pg_collation o on o.oid = a.attcollation where c.%s and c.relname = any(%s) and a.attnum > 0 "
            "and not a.attisdropped and not o.collisdeterministic order by 1, a.attnum",
        ourRelations("'r', 'p'"), namesIn(tables));
  }

  std::vector<ColumnHeld> columnsOfANondeterministicCollation(TnSQLConnection& connection,
                                                              const std::set<Name>& tables) const override {
    std::vector<ColumnHeld> columns;
    if (tables.empty()) return columns;
    for (const Registro& row : askCatalogue(connection, "columns of a nondeterministic collation",
                                            columnsOfANondeterministicCollationQuestion(tables)))
      columns.push_back(
          {row["TABLE_NAME"].AsString(), row["NAME"].AsString(), row["HELD"].AsString(), row["TYPE"].AsString()});
    return columns;
  }

  // A name without quotes is the name in small letters; a composite type has a relation of its own, of kind 'c',
  // which the catalogue of relations does not list. A table's, a view's or a sequence's own row type is none of these.
  std::string namesTakenOutsideTheRelationsQuestion(const std::set<Name>& relations) const override {
    if (relations.empty()) return {};
    return Format(
        "select " + held("t.typname") +
            " as NAME, format('%%I', t.typname) as WRITTEN, case t.typtype when 'd' then "
            "'domain' else 'type' end as KIND from pg_type t left join pg_class c on c.oid = t.typrelid where "
            "t.typnamespace = 'public'::regnamespace and (t.typrelid = 0 or c.relkind = 'c') and t.typname = any(%s) "
            "order by 1",
        namesIn(relations));
  }

  std::vector<NameTaken> namesTakenOutsideTheRelations(TnSQLConnection& connection,
                                                       const std::set<Name>& relations) const override {
    std::vector<NameTaken> taken;
    if (relations.empty()) return taken;
    for (const Registro& row : askCatalogue(connection, "names taken outside the relations",
                                            namesTakenOutsideTheRelationsQuestion(relations))) {
      const std::string kind = row["KIND"].AsString();
      const std::string written = row["WRITTEN"].AsString();
      taken.push_back(
          {row["NAME"].AsString(), Format("the %s %s", kind, written),
           Format("alter %s %s rename to %s", kind, written, writtenName(LowerCase(written) + "_cliente"))});
    }
    return taken;
  }

  // An owner needs CREATE on the schema to be given a relation there, which PostgreSQL 15 gives the database's owner
  // alone on public; a superuser gives it all the same.
  std::string ownersThatCannotTakeBackQuestion(const std::set<Name>& relations) const override {
    if (relations.empty()) return {};
    return Format(
        "select " + held("c.relname") +
            " as NAME, format('%%I', r.rolname) as OWNER from pg_class c join pg_roles r on "
            "r.oid = c.relowner where c.%s and c.relname = any(%s) and r.rolname <> current_user and not "
            "has_schema_privilege(c.relowner, c.relnamespace, 'CREATE') and not (select rolsuper from pg_roles "
            "where rolname = current_user) order by 2, 1",
        ourRelations("'r', 'p', 'v', 'm'"), namesIn(relations));
  }

  std::map<std::string, std::vector<Name>> ownersThatCannotTakeBack(TnSQLConnection& connection,
                                                                    const std::set<Name>& relations) const override {
    std::map<std::string, std::vector<Name>> owners;
    if (relations.empty()) return owners;
    for (const Registro& row :
         askCatalogue(connection, "owners that cannot take back", ownersThatCannotTakeBackQuestion(relations)))
      owners[row["OWNER"].AsString()].push_back(row["NAME"].AsString());
    return owners;
  }

  // A partitioned table without a default part refuses a row that none of its parts takes, unless its parts take
  // every value: hash parts whose remainders make up the whole, or ranges from MINVALUE on, each to where the next
  // begins, up to MAXVALUE. Parts by hash can have no default.
  std::string partitionedWithoutADefaultQuestion(const std::set<Name>& tables) const override {
    if (tables.empty()) return {};
    return Format(
        "select " + held("c.relname") +
            " as TABLE_NAME, pg_get_partkeydef(c.oid) as BY_, t.partstrat as HOW, "
            "t.partnatts as KEYS, coalesce((select string_agg(format('%%I %%s', p.relname, "
            "pg_get_expr(p.relpartbound, p.oid)), '; ' order by p.relname) from pg_inherits i join pg_class p on "
            "p.oid = i.inhrelid where i.inhparent = c.oid), '') as PARTS from pg_class c join pg_partitioned_table t "
            "on t.partrelid = c.oid where c.%s and c.relname = any(%s) and not exists (select 1 from "
            "pg_inherits i join pg_class p on p.oid = i.inhrelid where i.inhparent = c.oid and "
            "pg_get_expr(p.relpartbound, p.oid) = 'DEFAULT') order by 1",
        ourRelations("'p'"), namesIn(tables));
  }

  std::map<Name, Partitioned> partitionedWithoutADefault(TnSQLConnection& connection,
                                                         const std::set<Name>& tables) const override {
    std::map<Name, Partitioned> partitioned;
    if (tables.empty()) return partitioned;
    for (const Registro& row :
         askCatalogue(connection, "partitioned without a default", partitionedWithoutADefaultQuestion(tables))) {
      const std::string parts = row["PARTS"].AsString();
      const std::string how = row["HOW"].AsString();
      if (how == "h" && hashPartsTakeEveryRow(parts)) continue;
      if (how == "r" && row["KEYS"].AsInteger() == 1 && rangesTakeEveryRow(parts)) continue;
      const Name table = row["TABLE_NAME"].AsString();
      const std::string reached = reachable(connection, table, {});
      partitioned[table] = {
          Format("by %s, %s", row["BY_"].AsString(), parts.empty() ? "with no part" : "in the parts " + parts),
          how == "h" ? Format("add a part for each remainder that none takes (create table %s partition of %s for "
                              "values with (modulus M, remainder R))",
                              reachable(connection, table + "_OUTRAS", {}), reached)
                     : Format("add a part for the others (create table %s partition of %s default)",
                              reachable(connection, table + "_OUTRAS", {}), reached)};
    }
    return partitioned;
  }

  // Only a foreign key's checking can be altered: another constraint is made again as it was, checked at once.
  std::string constraintsCheckedAtCommitQuestion(const std::set<Name>& tables) const override {
    if (tables.empty()) return {};
    return Format(
        "select " + held("c.relname") +
            " as TABLE_NAME, format('%%I', c.relname) as WRITTEN, format('%%I', k.conname) as "
            "NAME, case k.contype when 'x' then 'exclusion constraint' else 'unique key' end as KIND, "
            "pg_get_constraintdef(k.oid) as DEF from pg_constraint k join pg_class c on c.oid = k.conrelid where "
            "c.%s and c.relname = any(%s) and k.contype in ('u', 'x') and k.condeferred order by 1, 3",
        ourRelations("'r', 'p'"), namesIn(tables));
  }

  std::vector<Deferred> constraintsCheckedAtCommit(TnSQLConnection& connection,
                                                   const std::set<Name>& tables) const override {
    std::vector<Deferred> found;
    if (tables.empty()) return found;
    for (const Registro& row :
         askCatalogue(connection, "constraints checked at commit", constraintsCheckedAtCommitQuestion(tables))) {
      const std::string table = row["WRITTEN"].AsString();
      const std::string name = row["NAME"].AsString();
      const std::string definition = row["DEF"].AsString();
      const std::string immediate = StringReplace(definition, "INITIALLY DEFERRED", "INITIALLY IMMEDIATE");
      found.push_back(
          {row["TABLE_NAME"].AsString(), Format("the %s %s of %s", row["KIND"].AsString(), name, table),
           Format("alter table %s drop constraint %s, add constraint %s %s", table, name, name, immediate),
           Format("alter table %s drop constraint %s, add constraint %s %s", table, name, name, definition)});
    }
    return found;
  }

  /// Whether hash parts, written "p FOR VALUES WITH (modulus 4, remainder 1); ...", take every row: each takes one
  /// part in its modulus of them, and none overlaps another.
  static bool hashPartsTakeEveryRow(const std::string& parts) {
    static const std::regex modulus(R"re(modulus (\d+))re");
    double taken = 0;
    for (auto at = std::sregex_iterator(parts.begin(), parts.end(), modulus); at != std::sregex_iterator(); ++at)
      taken += 1.0 / std::stod((*at)[1].str());
    return taken > 1 - 1e-9;
  }

  /// Whether ranges of one column, written "p FOR VALUES FROM (a) TO (b); ...", run from MINVALUE to MAXVALUE with no
  /// gap: parts never overlap, so each end but MAXVALUE is where another begins.
  static bool rangesTakeEveryRow(const std::string& parts) {
    static const std::regex range(R"re(FOR VALUES FROM \((.*?)\) TO \((.*?)\)(;|$))re");
    std::multiset<std::string> begins;
    std::multiset<std::string> ends;
    for (auto at = std::sregex_iterator(parts.begin(), parts.end(), range); at != std::sregex_iterator(); ++at) {
      begins.insert((*at)[1].str());
      ends.insert((*at)[2].str());
    }
    if (begins.erase("MINVALUE") != 1 || ends.erase("MAXVALUE") != 1) return false;
    return begins == ends;
  }

  // The function's body, with what its trigger passes it: the code that runs.
  std::optional<std::string> triggerCode(TnSQLConnection& connection, const Name& table,
                                         const Name& trigger) const override {
    const auto rows = connection.Query(
        Format("select p.prosrc as C, l.lanname as L from pg_trigger t join pg_proc p on p.oid = t.tgfoid join "
               "pg_language l on l.oid = p.prolang where t.tgrelid = %s and %s",
               relationOf(connection, table), theTrigger("t.tgname", trigger)));
    if (rows.IsEmpty() || !readable(rows.First()["L"].AsString())) return std::nullopt;
    return rows.First()["C"].AsString();
  }

  /// Whether the code of a function in the language is what runs: in C, or in a language of its own, it runs what
  /// the server cannot show.
  static bool readable(const std::string& language) { return language == "plpgsql" || language == "sql"; }

  /// What makes, replaces, drops or moves a routine, by the words of its statement: a range type comes with routines
  /// of its own.
  static constexpr const char* routinesChangedBy =
      "FUNCTION PROCEDURE ROUTINE AGGREGATE RANGE EXTENSION SCHEMA OWNED LANGUAGE";

  /// Whether a trigger of the database's on changes of the schema, an extension's too, may run at the upgrade's own
  /// changes and make or change what their words do not name.
  static Probe schemaChangesWatched() {
    return {"select 1 as X from pg_event_trigger where evtenabled <> 'D' limit 1",
            std::string("EVENT EXTENSION OWNED SCHEMA ") + CatalogCache::dropsCascading};
  }

  // Every function and procedure of the database's schemas, but those that an extension brought and the keepers'
  // own; one of SQL whose body is written as statements, not in a text, is read from its definition. Each release
  // reads them, and only a statement about routines changes them.
  std::map<Name, std::vector<std::optional<std::string>>> routinesCode(TnSQLConnection& connection) const override {
    std::map<Name, std::vector<std::optional<std::string>>> routines;
    for (const Registro& row : askCatalogueUntilNamed(
             connection, "code of every routine",
             Format("select upper(p.proname) as NAME, l.lanname as L, case when l.lanname = 'sql' and "
                    "coalesce(p.prosrc, '') ~ '^\\s*$' then pg_get_functiondef(p.oid) else p.prosrc end as C from "
                    "pg_proc p join pg_language l on l.oid = p.prolang join pg_namespace n on n.oid = p.pronamespace "
                    "where n.nspname <> 'information_schema' and n.nspname not like 'pg\\_%%' and not exists (select "
                    "1 from pg_depend d where d.classid = 'pg_proc'::regclass and d.objid = p.oid and d.deptype = "
                    "'e') and not starts_with(upper(p.proname), '%s')",
                    UpperCase(keeperRoutine)),
             routinesChangedBy, schemaChangesWatched())) {
      std::optional<std::string> code;
      if (readable(row["L"].AsString()) && !row["C"].IsNull()) code = row["C"].AsString();
      routines[UpperCase(row["NAME"].AsString())].push_back(std::move(code));
    }
    return routines;
  }

  // Without modes every argument is IN; a function's OUT arguments take no place in a call, a procedure's do. A name
  // without quotes is held in lower case; a default is read by the argument's place among all of them.
  std::map<Name, std::map<std::string, std::vector<RoutineInput>>> routinesInputs(
      TnSQLConnection& connection) const override {
    // A row for each argument of each routine, in the order of their places, or one without a place for a routine
    // without any.
    struct Read {
      Name name;
      std::string code;
      std::vector<RoutineInput> places;
    };
    std::map<std::int64_t, Read> routines;
    for (
        const Registro& row : connection.Query(Format(
            "select p.oid::bigint as O, g.n as PLACE, upper(p.proname) as NAME, case when l.lanname = 'sql' and coalesce(p.prosrc, '') ~ "
            "'^\\s*$' then pg_get_functiondef(p.oid) else p.prosrc end as C, p.prokind as K, p.proargmodes[g.n] as "
            "M, p.proargnames[g.n] as A, pg_get_function_arg_default(p.oid, g.n) as D from pg_proc p join "
            "pg_language l on l.oid = p.prolang join pg_namespace n on n.oid = p.pronamespace left join lateral "
            "generate_series(1, coalesce(array_length(p.proargmodes, 1), p.pronargs)) g(n) on true where "
            "n.nspname <> 'information_schema' and n.nspname not like 'pg\\_%%' and not exists (select 1 from "
            "pg_depend d where d.classid = 'pg_proc'::regclass and d.objid = p.oid and d.deptype = 'e') and not "
            "starts_with(upper(p.proname), '%s') order by p.oid, g.n",
            UpperCase(keeperRoutine)))) {
      if (row["C"].IsNull()) continue;
      Read& read = routines[row["O"].AsInteger()];
      read.name = UpperCase(row["NAME"].AsString());
      read.code = row["C"].AsString();
      if (row["PLACE"].IsNull()) continue;
      const std::string mode = row["M"].IsNull() ? "i" : row["M"].AsString();
      if (row["K"].AsString() != "p" && (mode == "o" || mode == "t")) continue;
      RoutineInput input;
      if (mode == "i" && !row["A"].IsNull() && !row["A"].AsString().empty()) {
        const std::string name = row["A"].AsString();
        const bool plain =
            std::ranges::all_of(name,
                                [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }) &&
            !(name[0] >= '0' && name[0] <= '9');
        input.name = plain ? UpperCase(name) : "\"" + StringReplace(name, "\"", "\"\"") + "\"";
        if (plain) input.quoted = "\"" + name + "\"";
      }
      if (mode == "i" && !row["D"].IsNull()) input.byDefault = row["D"].AsString();
      read.places.push_back(std::move(input));
    }
    std::map<Name, std::map<std::string, std::vector<RoutineInput>>> inputs;
    for (auto& [oid, read] : routines) {
      // Two of one name and code with other inputs are read without them.
      const auto [kept, first] = inputs[read.name].emplace(read.code, read.places);
      if (!first && kept->second != read.places) kept->second.assign(kept->second.size(), RoutineInput());
    }
    return inputs;
  }

  // Without modes every argument is IN; a procedure's OUT arguments are given places in a call too.
  std::map<Name, std::set<std::size_t>> argumentsWrittenByProcedures(TnSQLConnection& connection) const override {
    std::map<Name, std::set<std::size_t>> written;
    for (const Registro& row : connection.Query(
             "select upper(p.proname) as NAME, coalesce(array_to_string(p.proargmodes, ','), '') as M from pg_proc p "
             "join pg_namespace n on n.oid = p.pronamespace where p.prokind = 'p' and n.nspname <> "
             "'information_schema' and n.nspname not like 'pg\\_%'")) {
      std::set<std::size_t>& places = written[UpperCase(row["NAME"].AsString())];
      const std::vector<std::string> modes = Split(row["M"].AsString(), ',');
      for (std::size_t place = 0; place < modes.size(); ++place) {
        if (modes[place] == "o" || modes[place] == "b") places.insert(place);
      }
    }
    return written;
  }

  std::optional<std::string> tableAsHeld(TnSQLConnection& connection, const Name& table) const override {
    const auto rows =
        connection.Query(Format("select relname as NAME from pg_class where oid = %s", relationOf(connection, table)));
    if (rows.IsEmpty() || rows.First()["NAME"].IsNull()) return std::nullopt;
    return rows.First()["NAME"].AsString();
  }

  // Only a rule that is on for the origin of a change or always rewrites the upgrade's statements, as for triggers.
  // A rule's event is a digit: 2 update, 4 delete. Both are read at once, and kept for each relation under its name:
  // every statement that makes, changes or drops a rule names its table, and one that drops what a rule uses drops
  // the rule only with CASCADE.
  std::vector<Obstacle> rulesOn(TnSQLConnection& connection, const Name& table, char event) const override {
    // Mostly there is none in the whole database, in any schema that a name may reach but the server's own, whose
    // names all begin with PG_; one comes with a statement that makes a rule, an extension, or moves a table into
    // another schema.
    if (!UpperCase(table).starts_with("PG_") &&
        !mayHold(connection,
                 {"select 1 as X from pg_rewrite r join pg_class c on c.oid = r.ev_class where r.ev_type "
                  "in ('2', '3', '4') and r.ev_enabled in ('O', 'A') and c.relnamespace <> 'pg_catalog'::regnamespace "
                  "limit 1",
                  "RULE EXTENSION SCHEMA"}))
      return {};
    const std::string reached = reachable(connection, table, {});
    CatalogCache& cache = connection.KnownSchema();
    const std::optional<std::string> relation = identifierOf(reached);
    if (relation && cache.asksAtOnce("rules")) readEveryRelationsRules(connection);
    const std::string words = relation ? *relation + " CASCADE" : std::string();
    const std::string* kept = relation ? cache.answered(words) : nullptr;
    std::string read;
    if (kept == nullptr) {
      // The drop is written as the other questions write it, so that a stop that names the rule twice drops it once.
      read = rulesText(askCatalogue(
          connection, "rules of a relation",
          Format("select rulename as NAME, ev_type as EVENT, format('drop rule %%I on %%s', rulename, "
                 "ev_class::regclass) as DROP_STATEMENT from pg_rewrite where ev_class = %s and ev_type in "
                 "('2', '3', '4') and ev_enabled in ('O', 'A') order by 1",
                 relationOf(connection, table))));
      if (relation) cache.noteAnswer(words, read);
      kept = &read;
    }
    std::vector<Obstacle> rules;
    const std::string wanted(1, event == 'd' ? '4' : event == 'i' ? '3' : '2');
    for (std::size_t place = 0; place < kept->size();) {
      std::array<std::string, 3> fields;
      for (std::string& field : fields) {
        const std::size_t end = kept->find('\0', place);
        field = kept->substr(place, end - place);
        place = end + 1;
      }
      if (fields[1] == wanted) rules.push_back({writtenName(fields[0]), {fields[2]}, {}});
    }
    return rules;
  }

  /// The rules of each relation as `rulesOn` keeps them: its name, event and drop, each after a NUL.
  static std::string rulesText(const TnClientDataSet& rows) {
    std::string text;
    for (const Registro& row : rows) addRule(text, row);
    return text;
  }
  static void addRule(std::string& text, const Registro& row) {
    if (row["NAME"].IsNull()) return;
    for (const char* field : {"NAME", "EVENT", "DROP_STATEMENT"}) text += row[field].AsString() + '\0';
  }

  /// The rules of every relation of ours that its name alone reaches, as `rulesOn` asks for one, each relation kept
  /// by itself; those of a relation without rules are none.
  static void readEveryRelationsRules(TnSQLConnection& connection) {
    const auto rows = askCatalogue(
        connection, "rules of every relation",
        "select c.relname as RELATION, r.rulename as NAME, r.ev_type as EVENT, case when r.oid is not null then "
        "format('drop rule %I on %s', r.rulename, r.ev_class::regclass) end as DROP_STATEMENT from pg_class c left join pg_rewrite r on r.ev_class = "
        "c.oid and r.ev_type in ('2', '3', '4') and r.ev_enabled in ('O', 'A') "
        "where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p', "
        "'v', 'm', 'f') and to_regclass(quote_ident(c.relname)) = c.oid order by c.relname, r.rulename");
    std::map<std::string, std::string> rules;
    for (const Registro& row : rows) addRule(rules[row["RELATION"].AsString()], row);
    for (auto& [relation, text] : rules) connection.KnownSchema().noteAnswer(relation + " CASCADE", std::move(text));
  }

  /// The name of the relation that a name as a statement writes it reaches, as the catalogue holds it: one
  /// identifier, in quotes or in small letters without; none for a name with its schema, or one the server would cut.
  static std::optional<std::string> identifierOf(const std::string& written) {
    constexpr std::size_t longest = 63;
    std::string name;
    if (written.starts_with('"')) {
      for (std::size_t place = 1; place < written.size(); ++place) {
        if (written[place] != '"') {
          name += written[place];
        } else if (place + 1 < written.size() && written[place + 1] == '"') {
          name += '"';
          ++place;
        } else {
          if (place + 1 != written.size()) return std::nullopt;
          return name.empty() || name.size() > longest ? std::nullopt : std::optional(name);
        }
      }
      return std::nullopt;
    }
    for (const char c : written) {
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$'))
        return std::nullopt;
      name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return name.empty() || name.size() > longest ? std::nullopt : std::optional(name);
  }

  // Kept until a statement names inheritance or one of the tables found: a child dropped or renamed names itself.
  std::map<Name, std::vector<Obstacle>> tablesInheriting(TnSQLConnection& connection) const override {
    // The partitions of a table are its own rows.
    const std::vector<std::string> found = keptRows(
        connection, "TABLES INHERITING", "INHERIT INHERITS", {"PARENT", "CHILD", "REACHED"}, 2,
        "select " + held("p.relname") +
            " as PARENT, c.oid::regclass::text as CHILD, p.oid::regclass::text as REACHED "
            "from pg_inherits i join pg_class p on p.oid = i.inhparent join pg_class c on c.oid = i.inhrelid where "
            "p.relnamespace = 'public'::regnamespace and not c.relispartition order by 1, 2");
    std::map<Name, std::vector<Obstacle>> children;
    for (std::size_t row = 0; row + 2 < found.size(); row += 3) {
      const std::string& child = found[row + 1];
      children[found[row]].push_back({child, {Format("alter table %s no inherit %s", child, found[row + 2])}, {}});
    }
    return children;
  }

  KeyRules keyRules(TnSQLConnection& connection, const Key& key) const override {
    const auto rows = connection.Query(
        Format("select confdeltype as D, confupdtype as U from pg_constraint where contype = 'f' and conrelid = "
               "%s and %s order by conname = %s desc limit 1",
               relationOf(connection, key.table), namedAs("conname", key.name), quoted(key.name)));
    if (rows.IsEmpty()) return Dialect::keyRules(connection, key);
    // Each rule is a letter: a (no action) and r (restrict) refuse.
    const auto rule = [](const std::string& letter) {
      if (letter == "c") return KeyRule::Cascades;
      if (letter == "n") return KeyRule::SetsNull;
      if (letter == "d") return KeyRule::SetsDefault;
      return KeyRule::Refuses;
    };
    return {rule(rows.First()["D"].AsString()), rule(rows.First()["U"].AsString())};
  }

  std::string reachable(TnSQLConnection& connection, const Name& table, const Name& column) const override {
    const auto [reachedTable, owner] = reachedRelation(connection, table);
    if (column.empty()) return reachedTable;
    CatalogCache& cache = connection.KnownSchema();
    if (const std::string* kept = cache.reached(table, column, false)) return *kept;
    // A column that the table does not have is reached as it is written.
    if (cache.everyColumnReached(table)) return column;
    // One question answers for every column of the table: the checks of a key ask for each of its columns, and for
    // the table's key.
    std::map<Name, std::vector<std::string>> written;
    for (const Registro& row :
         askCatalogue(connection, "columns as reached",
                      Format("select attname as NAME, " + held("attname") +
                                 " as SAME from pg_attribute where "
                                 "attrelid = %s and attnum > 0 and not attisdropped order by attnum",
                             owner))) {
      written[row["SAME"].AsString()].push_back(row["NAME"].AsString());
    }
    cache.noteEveryColumnReached(table);
    return noteColumns(cache, table, column, written);
  }

  /// Keeps how each column of the table is reached, by the names that the catalogue holds for it in capitals, and
  /// gives the column's, where one is asked for.
  static std::string noteColumns(CatalogCache& cache, const Name& table, const Name& column,
                                 const std::map<Name, std::vector<std::string>>& written) {
    for (const auto& [same, names] : written) cache.noteReached(table, same, false, asWritten(names, same));
    if (column.empty()) return {};
    const auto found = written.find(column);
    std::string answer = found == written.end() ? column : asWritten(found->second, column);
    cache.noteReached(table, column, false, answer);
    return answer;
  }

  /// Our relation that a statement's name reaches, with its identifier, found by the catalogue's index.
  static std::string relationsQuery(const Name& table) {
    return Format("select relname as NAME, oid as ID from pg_class where %s and %s", ourRelations("'r', 'p', 'v'"),
                  namedAs("relname", table));
  }

  /// How a statement reaches a table, a column or an object of it, which the catalogue cache keeps until a
  /// statement names the table or the object: the checks of a release ask it of each table for every column, key and
  /// kind of object.
  static std::string known(TnSQLConnection& connection, const Name& table, const Name& name, bool object,
                           const std::function<std::string()>& ask) {
    if (const std::string* kept = connection.KnownSchema().reached(table, name, object)) return *kept;
    std::string answer = ask();
    connection.KnownSchema().noteReached(table, name, object, answer);
    return answer;
  }

  /// The identifier of the relation that a statement's name reaches, in public or in the schema that it names before a
  /// dot; null where there is none. A bare name alone would go on along the search path into the customer's schemas,
  /// where one of theirs may hold a name that public lacks, as a table that a release makes or has dropped.
  static std::string relationOf(TnSQLConnection& connection, const Name& table) {
    return reachedRelation(connection, table).second;
  }

  /// The relation as a command reaches it, and the expression of its oid. A name with a schema before a dot is of a
  /// relation outside ours, where no other of ours has that name.
  static std::pair<std::string, std::string> reachedRelation(TnSQLConnection& connection, const Name& table) {
    CatalogCache& cache = connection.KnownSchema();
    if (cache.reached(table, {}, false) == nullptr && cache.asksAtOnce("relations")) readEveryRelation(connection);
    // Kept as the name, and after a NUL, which no name holds, the expression of its oid.
    const std::string kept = known(connection, table, {}, false, [&] {
      // One that no relation answers to is reached as it is written, and has no columns.
      if (schemaDot(table) == std::string::npos && cache.reachesNone(table, {table})) {
        cache.noteEveryColumnReached(table);
        const std::string written = unreached(table);
        return written + '\0' + Format("to_regclass(%s)", quoted("public." + written));
      }
      const auto [written, owner] = askRelation(connection, table);
      return written + '\0' + owner;
    });
    const std::size_t end = kept.find('\0');
    return {kept.substr(0, end), kept.substr(end + 1)};
  }

  /// Reads every relation of ours with its columns, and keeps for each name in capitals that reaches one of them how
  /// it is reached, with its columns, as `askRelation` would find them: a release asks about most of its tables, each
  /// a question. A name that reaches none of them is known so until a statement names it.
  static void readEveryRelation(TnSQLConnection& connection) {
    struct Relation {
      Name held;
      std::map<Name, std::vector<std::string>> columns;
    };
    std::map<std::string, Relation> byName;
    for (const Registro& row : askCatalogue(
             connection, "relations as reached",
             Format("select c.relname as NAME, %s as SAME_NAME, a.attname as FIELD, %s as SAME from pg_class c left "
                    "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped where %s order "
                    "by c.relname, a.attnum",
                    held("c.relname"), held("a.attname"), ourRelations("'r', 'p', 'v'")))) {
      Relation& relation = byName[row["NAME"].AsString()];
      relation.held = row["SAME_NAME"].AsString();
      if (!row["FIELD"].IsNull()) relation.columns[row["SAME"].AsString()].push_back(row["FIELD"].AsString());
    }
    CatalogCache& cache = connection.KnownSchema();
    std::unordered_set<std::string> spellings;
    for (const auto& [name, relation] : byName) {
      spellings.insert(relation.held);
      noteColumns(cache, relation.held, {}, relation.columns);
      cache.noteEveryColumnReached(relation.held);
      const std::string written = asWritten(std::vector{name}, relation.held);
      cache.noteReached(relation.held, {}, false,
                        written + '\0' + Format("to_regclass(%s)", quoted("public." + written)));
    }
    cache.noteEveryRelation(std::move(spellings));
  }

  /// The relations of ours that the name may reach, and with them how each column of the one that it reaches is
  /// reached, which the cache keeps: what is asked about a table next is mostly about its columns.
  static std::pair<std::string, std::string> askRelation(TnSQLConnection& connection, const Name& table) {
    std::vector<std::string> ours;
    std::map<std::string, std::map<Name, std::vector<std::string>>> columns;
    for (const Registro& row : askCatalogue(
             connection, "objects as reached",
             Format("with r as (%s) select r.NAME, a.attname as FIELD, " + held("a.attname") +
                        " as SAME from r left join "
                        "pg_attribute a on a.attrelid = r.ID and a.attnum > 0 and not a.attisdropped order by r.NAME, "
                        "a.attnum",
                    relationsQuery(table)))) {
      const std::string name = row["NAME"].AsString();
      if (ours.empty() || ours.back() != name) ours.push_back(name);
      if (!row["FIELD"].IsNull()) columns[name][row["SAME"].AsString()].push_back(row["FIELD"].AsString());
    }
    // The one that the name reaches, as `asWritten` tells it.
    std::string reached;
    for (const std::string& relation : ours) {
      reached = relation;
      if (relation == LowerCase(table)) break;
    }
    if (!reached.empty()) {
      noteColumns(connection.KnownSchema(), table, {}, columns[reached]);
      connection.KnownSchema().noteEveryColumnReached(table);
    }
    if (const auto dot = schemaDot(table); ours.empty() && dot != std::string::npos) {
      const auto theirs = askCatalogue(
          connection, "objects as reached",
          Format(
              "select format('%%I.%%I', n.nspname, c.relname) as NAME from pg_class c join pg_namespace n on n.oid = "
              "c.relnamespace where n.nspname <> 'public' and %s and %s",
              namedAs("n.nspname", table.substr(0, dot)), namedAs("c.relname", table.substr(dot + 1))));
      if (!theirs.IsEmpty()) {
        const std::string written = theirs.First()["NAME"].AsString();
        return {written, Format("to_regclass(%s)", quoted(written))};
      }
    }
    std::string written = ours.empty() ? unreached(table) : asWritten(ours, table);
    return {written,
            Format("to_regclass(%s)", quoted(schemaDot(written) == std::string::npos ? "public." + written : written))};
  }

  /// A name that reaches no relation, as a statement writes it: one of our capitals bare, any other in quotes, which
  /// reach nothing either where it holds what a bare name cannot.
  static std::string unreached(const Name& name) {
    const bool bare = !name.empty() && ((name[0] >= 'A' && name[0] <= 'Z') || name[0] == '_') &&
                      name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$") == std::string::npos;
    if (bare || name.starts_with('"') || schemaDot(name) != std::string::npos) return name;
    return '"' + StringReplace(name, "\"", "\"\"") + '"';
  }

  /// The name of the relation `alias` as the runner holds it, after its schema and a dot where the schema is not ours.
  static std::string named(std::string_view alias) {
    return Format(
        "case when %0:s.relnamespace = 'public'::regnamespace then %1:s else (select %2:s from pg_namespace where "
        "oid = %0:s.relnamespace) || '.' || %1:s end",
        alias, held(std::string(alias) + ".relname"), held("nspname"));
  }

  std::string reachableObject(TnSQLConnection& connection, const Name& table, const Name& name) const override {
    const std::string owner = reachedRelation(connection, table).second;
    return known(connection, table, name, true, [&] {
      std::vector<std::string> found;
      for (const Registro& row :
           askCatalogue(connection, "objects as reached",
                        Format("select conname as NAME from pg_constraint where conrelid = %0:s and %2:s union all "
                               "select tgname from pg_trigger where tgrelid = %0:s and %3:s union all select relname "
                               "from pg_class where %1:s and %4:s",
                               owner, ourRelations("'i'"), namedAs("conname", name), namedAs("tgname", name),
                               namedAs("relname", name))))
        found.push_back(row["NAME"].AsString());
      return asWritten(found, name);
    });
  }

  /// A name as a whole word of a text, for a case-blind regular expression.
  static std::string word(const Name& name) {
    std::string escaped;
    // A name in quotes is found by what they hold.
    for (const char c : name.starts_with('"') ? stored(name) : name) {
      // A letter outside ASCII is a sequence of bytes that a backslash would break.
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80 && std::isalnum(byte) == 0 && c != '_') escaped += '\\';
      escaped += c;
    }
    return quoted("\\m" + escaped + "\\M");
  }

  /// The views over `relation` (over its column number `attribute`, where it is not empty), each after those over it.
  static void collectViews(TnSQLConnection& connection, const std::string& relation, const std::string& attribute,
                           std::vector<Obstacle>& obstacles) {
    // A view in a schema of the customer's own is reached there, and made again there.
    const auto views = askCatalogue(
        connection, "views over a relation",
        Format(
            "select distinct v.oid::bigint as ID, %2:s as NAME, case when v.relnamespace = 'public'::regnamespace then "
            "quote_ident(v.relname) else format('%%I.%%I', (select nspname from pg_namespace where oid = v.relnamespace), "
            "v.relname) end as WRITTEN, pg_get_viewdef(v.oid) as DEFINITION, (v.relkind = 'm')::int as MATERIALIZED, "
            "v.relispopulated::int as POPULATED "
            "from pg_depend d join pg_rewrite r on r.oid = d.objid join pg_class v on v.oid = r.ev_class "
            "where d.classid = 'pg_rewrite'::regclass and d.refclassid = 'pg_class'::regclass and d.refobjid = %0:s and "
            "v.oid <> %0:s%1:s",
            relation, attribute.empty() ? "" : " and d.refobjsubid = " + attribute, named("v")));
    for (const Registro& view : views) {
      const std::string written = view["WRITTEN"].AsString();
      if (findNamed(obstacles, view["NAME"].AsString())) continue;
      collectViews(connection, view["ID"].AsString() + "::oid", {}, obstacles);
      // A materialized view is made again with its rows read anew, unless it had none.
      const bool materialized = view["MATERIALIZED"].AsInteger() != 0;
      const std::string kind = materialized ? "materialized view" : "view";
      std::string definition = view["DEFINITION"].AsString();
      if (materialized) {
        while (!definition.empty() &&
               (definition.back() == ';' || std::isspace(static_cast<unsigned char>(definition.back())) != 0))
          definition.pop_back();
        if (view["POPULATED"].AsInteger() == 0) definition += " with no data";
      }
      Statements restore{Format("create %s %s as %s", kind, written, definition)};
      // What the customer gave the view comes back with it: its options (a security barrier, a check of what is
      // written through it), its comments, its columns' defaults, its triggers and rules, the indices of a
      // materialized one, others' rights on it, and its owner, last, who takes over the rights that the runner gives.
      for (const Registro& given : connection.Query(Format(
               "select 1 as N, format('alter %2:s %%s set (%%s)', %1:s, array_to_string(reloptions, ', ')) as S from "
               "pg_class where oid = %0:s::oid and reloptions is not null "
               "union all select 2, format('comment on %2:s %%s is %%L', %1:s, d.description) from pg_description d "
               "where d.objoid = %0:s::oid and d.classoid = 'pg_class'::regclass and d.objsubid = 0 "
               "union all select 3, format('comment on column %%s.%%I is %%L', %1:s, a.attname, d.description) from "
               "pg_description d join pg_attribute a on a.attrelid = d.objoid and a.attnum = d.objsubid where d.objoid "
               "= %0:s::oid and d.classoid = 'pg_class'::regclass and d.objsubid > 0 "
               "union all select 4, format('alter view %%s alter column %%I set default %%s', %1:s, a.attname, "
               "pg_get_expr(f.adbin, f.adrelid)) from pg_attrdef f join pg_attribute a on a.attrelid = f.adrelid and "
               "a.attnum = f.adnum where f.adrelid = %0:s::oid "
               "union all select 5, pg_get_triggerdef(oid) from pg_trigger where tgrelid = %0:s::oid and not "
               "tgisinternal "
               "union all select 6, rtrim(pg_get_ruledef(oid), ';') from pg_rewrite where ev_class = %0:s::oid and "
               "rulename <> '_RETURN' "
               "union all select 7, pg_get_indexdef(indexrelid) from pg_index where indrelid = %0:s::oid order by 1, 2",
               view["ID"].AsString(), quoted(written), kind))) {
        restore.push_back(given["S"].AsString());
      }
      for (const Registro& grant : connection.Query(Format(
               "select a.privilege_type as PRIVILEGE, case when a.grantee = 0 then 'public' else "
               "quote_ident(r.rolname) end as GRANTEE, a.is_grantable::int as GRANTABLE "
               "from pg_class c cross join lateral aclexplode(c.relacl) a left join pg_roles r on r.oid = a.grantee "
               "where c.oid = %s::oid and a.grantee <> c.relowner",
               view["ID"].AsString()))) {
        restore.push_back(Format("grant %s on %s to %s%s", grant["PRIVILEGE"].AsString(), written,
                                 grant["GRANTEE"].AsString(),
                                 grant["GRANTABLE"].AsInteger() != 0 ? " with grant option" : ""));
      }
      // Rights given on some of its columns alone are kept with the columns, not with the view.
      for (const Registro& grant : connection.Query(Format(
               "select format('grant %%s (%%I) on %%s to %%s%%s', g.privilege_type, a.attname, %1:s, case when "
               "g.grantee = 0 then 'public' else quote_ident(r.rolname) end, case when g.is_grantable then ' with "
               "grant option' else '' end) as S from pg_class c join pg_attribute a on a.attrelid = c.oid cross join "
               "lateral aclexplode(a.attacl) g left join pg_roles r on r.oid = g.grantee where c.oid = %0:s::oid and "
               "a.attnum > 0 and not a.attisdropped and g.grantee <> c.relowner order by a.attnum, 1",
               view["ID"].AsString(), quoted(written)))) {
        restore.push_back(grant["S"].AsString());
      }
      const Registro owner = connection
                                 .Query(Format("select quote_ident(pg_get_userbyid(relowner)) as OWNER, (relowner <> "
                                               "(select oid from pg_roles where rolname = current_user))::int as OTHER "
                                               "from pg_class where oid = %s::oid",
                                               view["ID"].AsString()))
                                 .First();
      if (owner["OTHER"].AsInteger() != 0)
        restore.push_back(Format("alter %s %s owner to %s", kind, written, owner["OWNER"].AsString()));
      obstacles.push_back({view["NAME"].AsString(), {Format("drop %s %s", kind, written)}, restore});
    }
  }

  /// A name as the catalogue holds it, as a statement must write it.
  static std::string writtenName(const std::string& name) {
    const bool plain = !name.empty() &&
                       name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_$") == std::string::npos &&
                       (name[0] < '0' || name[0] > '9') && !reservedWord(name, PlainNames::SmallLetters);
    return plain ? name : '"' + StringReplace(name, "\"", "\"\"") + '"';
  }

  /// The number of the table's column in the catalogue; null when there is no such column.
  static std::string attributeNumber(const Name& table, const Name& column) {
    return Format(
        "(select attnum from pg_attribute where attrelid = %s and %s and not attisdropped order by attname = %s desc "
        "limit 1)",
        relation(table), namedAs("attname", column), quoted(column));
  }

  /// The table's identifier in the catalogue; null when there is no such table. A name with a schema before a dot is
  /// of a relation in a schema of the customer's.
  static std::string relation(const Name& table) {
    const auto dot = schemaDot(table);
    if (dot == std::string::npos) {
      // to_regclass refuses a name with a space, and the catalogue's own index finds it as fast.
      std::string search =
          Format("(select c.oid from pg_class c where c.relnamespace = 'public'::regnamespace and %s limit 1)",
                 namedAs("c.relname", table));
      const bool plain = !table.empty() && !std::isdigit(static_cast<unsigned char>(table.front())) &&
                         std::ranges::all_of(table, [](char c) {
                           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
                         });
      if (!plain) return search;
      return Format("coalesce(to_regclass(%s)::oid, %s)", quoted("public." + table), search);
    }
    return Format(
        "(select c.oid from pg_class c join pg_namespace n on n.oid = c.relnamespace where n.nspname <> 'public' and "
        "%s and %s limit 1)",
        namedAs("n.nspname", table.substr(0, dot)), namedAs("c.relname", table.substr(dot + 1)));
  }

  static Name triggerFunction(const Name& table, const Name& trigger) { return trigger + "_" + table; }

 public:
  // The expression of the column's own default, or of its domain's, as the catalogue keeps it parsed: one that calls
  // only functions and operators that give the same for the same arguments, and names no value of the session or the
  // clock (CURRENT_DATE, a sequence's next value, a subquery), gives every row the same. It is asked in a savepoint,
  // as a failed question would end the transaction that it is asked in.
  std::optional<Variant> columnDefaultValue(TnSQLConnection& connection, const Name& table,
                                            const Name& column) const override {
    const auto found = connection.Query(Format(
        "select coalesce(pg_get_expr(f.adbin, f.adrelid), d.typdefault) as EXPR, format_type(a.atttypid, "
        "a.atttypmod) as TYPE_NAME, case when coalesce(f.adbin::text, d.typdefaultbin::text) ~ "
        "'SQLVALUEFUNCTION|NEXTVALUEEXPR|SUBLINK|PARAM|CURRENTOFEXPR' or exists (select 1 from "
        "regexp_matches(coalesce(f.adbin::text, d.typdefaultbin::text), ':(?:funcid|opfuncid) ([0-9]+)', 'g') m "
        "join pg_proc p on p.oid = m[1]::oid where p.provolatile <> 'i') then 0 else 1 end as FIXED from "
        "pg_attribute a left join pg_attrdef f on f.adrelid = a.attrelid and f.adnum = a.attnum left join pg_type d "
        "on d.oid = a.atttypid and d.typtype = 'd' where a.attrelid = %s and a.attnum = %s and a.attgenerated = '' "
        "and a.attidentity = ''",
        relation(table), attributeNumber(table, column)));
    if (found.IsEmpty() || found.First()["EXPR"].IsNull() || found.First()["FIXED"].AsInteger() != 1)
      return std::nullopt;
    const std::string question =
        Format("select (%s)::%s as VALOR", found.First()["EXPR"].AsString(), found.First()["TYPE_NAME"].AsString());
    if (!connection.InTransaction()) return connection.Query(question).First()["VALOR"];
    connection.ExecuteDirect("savepoint DBMIG_PADRAO");
    std::optional<Variant> value;
    try {
      value = connection.Query(question).First()["VALOR"];
    } catch (const EDatabaseError&) {
      connection.ExecuteDirect("rollback to savepoint DBMIG_PADRAO");
    }
    connection.ExecuteDirect("release savepoint DBMIG_PADRAO");
    return value;
  }

  // A constraint trigger made initially deferred runs as the transaction commits, unless the transaction sets it to
  // run at once. One that is only deferrable runs at each statement, unless the transaction defers it: no setting of a
  // role, a database or a session does (`set constraints` holds for the transaction that runs it alone), and the
  // upgrade sends none, but code of the customer's that runs within the upgrade's transaction (a trigger, an event
  // trigger, a function that a default or a view calls) may. Where a function's code can run one, the trigger is taken
  // as deferred. One made `update of` columns runs only at an update whose SET names one of them.
  TriggerFiring triggerFiring(TnSQLConnection& connection, const Name& table, const Name& trigger) const override {
    const auto rows = connection.Query(Format(
        "select tgtype as T, case when tginitdeferred then 1 when tgdeferrable and exists (select 1 from pg_proc "
        "p join pg_language l on l.oid = p.prolang where p.pronamespace not in ('pg_catalog'::regnamespace, "
        "'information_schema'::regnamespace) and l.lanname not in ('c', 'internal') and p.prosrc ~* "
        "'\\mset\\M[^;]*\\mconstraints\\M') then 1 else 0 end as DEFERRED, (select "
        "string_agg(a.attname, ',') from unnest(t.tgattr::int2[]) n join pg_attribute a on a.attrelid = "
        "t.tgrelid and a.attnum = n) as COLUMNS from pg_trigger t where tgrelid = to_regclass(%s) and %s",
        quoted(reachable(connection, table, {})), theTrigger("t.tgname", trigger)));
    TriggerFiring firing;
    if (rows.IsEmpty()) return firing;
    const Registro& row = rows.First();
    firing.before = (std::stoi(row["T"].AsString()) & 2) != 0;
    firing.deferred = row["DEFERRED"].AsInteger() == 1;
    if (!row["COLUMNS"].IsNull() && !row["COLUMNS"].AsString().empty()) {
      firing.updateOf.emplace();
      for (const std::string& column : Split(row["COLUMNS"].AsString(), ','))
        firing.updateOf->insert(UpperCase(column));
    }
    return firing;
  }

  // 28 bits of the MD5 of the key and the value's text, with whether it is null.
  std::string digestKey(const std::vector<std::string>& columns) const override {
    if (columns.empty()) return "''";
    std::vector<std::string> texts;
    for (const std::string& column : columns) texts.push_back(Format("(%s)::text", column));
    return Format("concat_ws('|', %s)", Join(texts, ", "));
  }
  std::string valueDigest(const std::string& key, const std::string& column) const override {
    return Format(
        "('x' || substr(md5(%s || '|' || coalesce((%s)::text, '') || case when %s is null then 'n' else 'v' end), "
        "1, 7))::bit(28)::bigint",
        key, column, column);
  }
};

}  // namespace

const Dialect& dialect() {
  static const PostgreSQLDialect instance;
  return instance;
}

}  // namespace host::postgresql
