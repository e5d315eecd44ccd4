#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>

#include "data/reserved_words.h"
#include "data/statement.h"
#include "host/sql.h"
#include "host/text.h"
#include "servers/firebird/firebird.h"

namespace host::firebird {
namespace {

/// What the triggers that keep other sessions from writing to a table that a release makes anew raise.
constexpr std::string_view keeperError = "DBMIG_BLOQUEIO";

/// The digits before the point that the type is sure to hold.
int wholeDigits(TipoCampo type) {
  switch (type.type) {
    case TFieldType::Smallint: return 4;
    case TFieldType::Integer: return 9;
    case TFieldType::Bigint: return 18;
    default: return type.size - type.scale;
  }
}

/// Exact numbers are stored as integers of 2, 4 or 8 bytes.
int storedBytes(TipoCampo type) {
  const int digits = wholeDigits(type) + type.scale;
  if (digits <= 4) return 2;
  return digits <= 9 ? 4 : 8;
}

/// The index entries that the server surely takes on pages of `page` bytes: a quarter of the page less what it keeps
/// beside the entry, with room to spare.
constexpr std::int64_t entrySureToFit(std::int64_t page) { return page / 4 - 64; }
/// The smallest page that the server makes.
constexpr std::int64_t smallestPageMade = 4096;

/// The bytes that an index entry over values of these sizes takes at most: a compound entry keeps each value's bytes in
/// groups of four, each group with a byte of its own. Empty where the size of one is not known.
std::optional<int> indexEntryBytes(const std::vector<std::optional<int>>& values) {
  if (values.size() == 1) return values.front();
  int bytes = 0;
  for (const std::optional<int>& value : values) {
    if (!value) return std::nullopt;
    bytes += (*value + 3) / 4 * 5;
  }
  return bytes;
}

/// Firebird keeps times to a tenth of a millisecond, and refuses a literal with more.
template <typename Moment>
Moment storable(Moment moment) {
  return std::chrono::floor<std::chrono::duration<std::int64_t, std::ratio<1, 10'000>>>(moment);
}

/// A right given on one column alone to another than the table's owner.
struct ColumnRight {
  std::string privilege;  ///< "update" or "references".
  std::string grantee;    ///< As a grant writes it: "user "X"", "role "X"", "PUBLIC"...
  bool handsOn = false;   ///< With grant option.
  std::string table;

  std::string grant(const Name& field) const {
    return Format("grant %s (%s) on %s to %s%s", privilege, field, table, grantee, handsOn ? " with grant option" : "");
  }
  std::string revoke(const Name& field) const {
    return Format("revoke %s (%s) on %s from %s", privilege, field, table, grantee);
  }
};

std::vector<ColumnRight> rightsOnColumn(TnSQLConnection& connection, const Name& table, const Name& field) {
  const auto to = [](std::int64_t kind) -> std::string {
    switch (kind) {
      case 1: return "view ";
      case 2: return "trigger ";
      case 5: return "procedure ";
      case 13: return "role ";
      case 15: return "function ";
      case 18: return "package ";
      default: return "user ";
    }
  };
  std::vector<ColumnRight> rights;
  for (const Registro& right : connection.Query(
           FormatSQL("select trim(p.rdb$user) as WHO, p.rdb$user_type as KIND, p.rdb$privilege as PRIVILEGE, "
                     "p.rdb$grant_option as HANDS_ON from rdb$user_privileges p join rdb$relations r on "
                     "r.rdb$relation_name = p.rdb$relation_name where p.rdb$relation_name = %s and p.rdb$field_name = "
                     "%s and p.rdb$object_type = 0 and p.rdb$privilege in ('U', 'R') and p.rdb$user <> "
                     "r.rdb$owner_name",
                     table, field))) {
    const std::string who = right["WHO"].AsString();
    const std::int64_t kind = right["KIND"].AsInteger();
    rights.push_back({right["PRIVILEGE"].AsString() == "U" ? "update" : "references",
                      kind == 8 && who == "PUBLIC" ? "PUBLIC" : to(kind) + '"' + StringReplace(who, "\"", "\"\"") + '"',
                      !right["HANDS_ON"].IsNull() && right["HANDS_ON"].AsInteger() != 0, table});
  }
  return rights;
}

/// An expression without the parentheses that close around the whole of it, "(A || B)" as "A || B"; one whose first
/// parenthesis closes before its end ("(A) || (B)") as it is.
std::string withoutOuterParentheses(std::string expression) {
  while (expression.size() >= 2 && expression.front() == '(' && expression.back() == ')') {
    int depth = 0;
    bool inText = false;
    std::size_t closing = 0;
    for (std::size_t at = 0; at < expression.size() && closing == 0; ++at) {
      const char c = expression[at];
      if (c == '\'') inText = !inText;
      if (inText) continue;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) closing = at;
    }
    if (closing != expression.size() - 1) break;
    expression = Trim(expression.substr(1, expression.size() - 2));
  }
  return expression;
}

class FirebirdDialect final : public Dialect {
 public:
  TTipoCon kind() const override { return TTipoCon::Firebird; }
  SchemaChanges schemaChanges() const override { return SchemaChanges::SeenOnCommit; }

  std::string databaseName(const TnConnectionParams& params) const override {
    if (params.host.empty()) return std::filesystem::absolute(params.database);
    // The client reads an IPv6 address only in brackets, and the runner keeps it without them.
    const std::string host = params.host.find(':') != std::string::npos ? '[' + params.host + ']' : params.host;
    return Format("%s%s:%s", host, params.port != 0 ? Format("/%d", params.port) : "", params.database);
  }
  std::string userName(const TnConnectionParams& params) const override {
    return params.user.empty() ? "SYSDBA" : params.user;
  }
  std::string clientLibrary() const override { return "fbclient.dll"; }
  std::string serverVersionQuery() const override {
    return "select rdb$get_context('SYSTEM', 'ENGINE_VERSION') from RDB$DATABASE";
  }
  std::string oneRowSource() const override { return "rdb$database"; }
  // The catalogue keeps a name as it was made: in capitals unless quotes made it otherwise.
  std::string reachable(TnSQLConnection& /*connection*/, const Name& table, const Name& column) const override {
    return written(column.empty() ? table : column);
  }
  std::string reachableObject(TnSQLConnection& connection, const Name& /*table*/, const Name& name) const override {
    return reachable(connection, name, {});
  }

  // A locked row would need a transaction as long as the upgrade, and that would stop garbage collection.
  bool claimUpgrade(Driver& driver) const override {
    driver.query("select rdb$set_context('USER_SESSION', 'DBMIG_UPGRADE', 1) from rdb$database");
    return driver
        .query(
            "select 1 from mon$context_variables "
            "where mon$variable_name = 'DBMIG_UPGRADE' and mon$attachment_id <> current_connection")
        .IsEmpty();
  }

  // The claim of a runner of this computer whose process is gone is a killed run's, which the server lets go only
  // later. Only a user who may see the other attachments sees their claims.
  bool upgradeRunning(const std::function<TnClientDataSet(const std::string& sql)>& query) const override {
    if (query("select 1 as CLAIMED from mon$context_variables "
              "where mon$variable_name = 'DBMIG_UPGRADE' and mon$attachment_id <> current_connection")
            .IsEmpty())
      return false;
    return linksOfStoppedRunners(query).empty();
  }

  // Another attachment from the same computer and program whose process is gone is a runner that was killed. The
  // server gives an address with the client's port after a slash.
  std::vector<std::string> linksOfStoppedRunners(
      const std::function<TnClientDataSet(const std::string& sql)>& query) const override {
    const auto text = [](const Variant& value) { return value.IsNull() ? std::string() : Trim(value.AsString()); };
    const auto computer = [&](const Variant& address) {
      const std::string whole = text(address);
      return whole.substr(0, whole.rfind('/'));
    };
    std::vector<std::string> links;
    const TnClientDataSet attachments = query(
        "select mon$attachment_id - current_connection as OTHER, mon$remote_pid as PROCESS_ID, mon$remote_address as "
        "ADDRESS, mon$remote_process as PROGRAM from mon$attachments where mon$system_flag = 0 order by 1");
    std::optional<Registro> own;
    for (const Registro& attachment : attachments) {
      if (attachment["OTHER"].AsInteger() == 0) own = attachment;
    }
    if (!own) return links;
    for (const Registro& attachment : attachments) {
      if (attachment["OTHER"].AsInteger() == 0 || attachment["PROCESS_ID"].IsNull() ||
          computer(attachment["ADDRESS"]) != computer((*own)["ADDRESS"]) ||
          text(attachment["PROGRAM"]) != text((*own)["PROGRAM"]))
        continue;
      const auto process = static_cast<pid_t>(attachment["PROCESS_ID"].AsInteger());
      if (process > 0 && kill(process, 0) != 0 && errno == ESRCH) links.push_back(Format("process %d", process));
    }
    return links;
  }

  // A user other than the owner and SYSDBA sees only its own attachments.
  std::string otherSessionsQuery() const override {
    return Format("select %s from %s order by a.mon$attachment_id", sessionFields, othersAttachments);
  }

  // A transaction that reads only, at read committed, is counted as committed from its start: it keeps no old version
  // of a row in sight, and is not waited for.
  static constexpr const char* keepingOldVersions = "not (t.mon$read_only = 1 and t.mon$isolation_mode in (2, 3))";

  // A transaction that has written nothing may still keep old versions of rows in sight.
  std::string idleTransactionsQuery() const override {
    return Format(
        "select %s, (select min(t.mon$transaction_id) from mon$transactions t where t.mon$attachment_id = "
        "a.mon$attachment_id and %s) as TRANSACTION_ID from %s and exists (select 1 from mon$transactions t where "
        "t.mon$attachment_id = a.mon$attachment_id and %s) and not exists (select 1 from mon$transactions t join "
        "mon$record_stats r on r.mon$stat_id = t.mon$stat_id where t.mon$attachment_id = a.mon$attachment_id and r.mon$record_inserts + "
        "r.mon$record_updates + r.mon$record_deletes > 0) order by a.mon$attachment_id",
        sessionFields, keepingOldVersions, othersAttachments, keepingOldVersions);
  }

  std::string openTransactionsQuery() const override {
    return Format(
        "select %s, t.mon$transaction_id as TRANSACTION_ID from mon$transactions t, %s and t.mon$attachment_id = "
        "a.mon$attachment_id and %s order by a.mon$attachment_id, t.mon$transaction_id",
        sessionFields, othersAttachments, keepingOldVersions);
  }

  // A new key indexes every version of a row that the server keeps, and the check of a NOT NULL reads them too. Only a
  // statement that makes one meets them so.
  bool mayBeRefusedOverOldVersions(const EDatabaseError& refusal) const override {
    static const std::regex makesAKeyOrNotNull(
        R"(^\s*(alter|create)\b[\s\S]*\b(primary\s+key|unique|foreign\s+key|references|not\s+null|index)\b)",
        std::regex::icase);
    const std::string text = refusal.what();
    return std::regex_search(refusal.Sql(), makesAKeyOrNotNull) &&
           (refusal.Kind() == neKeyViolation || refusal.Kind() == neForeignKey ||
            text.find("validation error for column") != std::string::npos ||
            text.find("NULLs present") != std::string::npos);
  }

  std::vector<Finding> upgradeFindings(TnSQLConnection& connection) const override {
    return firebird::upgradeFindings(connection);
  }
  std::string damageAdvice(std::string_view error, const TnConnectionParams& params) const override {
    return firebird::damageAdvice(error, params);
  }

  std::string typeName(TipoCampo type) const override {
    return type == Clob ? "blob sub_type text" : Dialect::typeName(type);
  }
  // A text column without a character set takes the database's default, which may be NONE or a single-byte one: it
  // could not hold the releases' own texts, nor be a key's column beside the application's, which are UTF8. A column
  // retyped in place keeps its character set.
  std::string madeType(TipoCampo type) const override {
    return isText(type) || type == Clob ? typeName(type) + " character set UTF8" : typeName(type);
  }
  // A decimal is kept in the integer of its storage, which refuses only what does not fit it: NUMERIC(5,2) can hold
  // 300000.25, and a retype to fewer whole digits leaves such a row unreadable.
  TipoCampo heldType(TipoCampo declared) const override {
    if (declared.type != TFieldType::Numeric || declared.size <= 0) return declared;
    return Numeric(declared.size <= 9 ? 10 : 19, declared.scale);
  }
  std::string timeLiteral(TTime time) const override { return Dialect::timeLiteral(storable(time)); }
  std::string timestampLiteral(TDateTime moment) const override { return Dialect::timestampLiteral(storable(moment)); }

  std::string objectsQuery(ObjectKind kind, const Name& name) const override {
    const auto query = [&](std::string_view column, std::string_view table, std::string_view condition) {
      return Format("select trim(%s) as NAME from %s where %s%s", column, table, condition, andNamed(column, name));
    };
    switch (kind) {
      case ObjectKind::Table:
        return query("rdb$relation_name", "rdb$relations", "rdb$system_flag = 0 and rdb$view_blr is null");
      case ObjectKind::View: return query("rdb$relation_name", "rdb$relations", "rdb$view_blr is not null");
      case ObjectKind::Sequence: return query("rdb$generator_name", "rdb$generators", "rdb$system_flag = 0");
      case ObjectKind::Constraint:
        return query("rdb$constraint_name", "rdb$relation_constraints", "rdb$relation_name not starting 'RDB$'");
      case ObjectKind::Index: break;
    }
    return query("rdb$index_name", "rdb$indices", "rdb$system_flag = 0");
  }

  std::string ownersQuery(ObjectKind kind, const Name& name) const override {
    const auto query = [&](std::string_view column, std::string_view table, std::string_view condition) {
      return Format("select trim(%s) as NAME, trim(rdb$relation_name) as TABLE_NAME from %s where %s%s", column, table,
                    condition, andNamed(column, name));
    };
    if (kind == ObjectKind::Constraint)
      return query("rdb$constraint_name", "rdb$relation_constraints", "rdb$relation_name not starting 'RDB$'");
    return kind == ObjectKind::Index ? query("rdb$index_name", "rdb$indices", "rdb$system_flag = 0") : "";
  }

  std::string columnsQuery(const Name& table) const override {
    return columnsOf("c.rdb$relation_name = " + quoted(table));
  }
  std::string allColumnsQuery() const override { return columnsOf("coalesce(c.rdb$system_flag, 0) = 0"); }

  // A key has an index, and a column's NOT NULL, of which a table has the most, has none: passed over first, it costs
  // no look-up of its segments.
  std::string keysQuery(const Name& table, bool referring) const override {
    return keysOf(referring ? referringKeys : ownKeys,
                  Format("%0:s.rdb$relation_name = %1:s and %0:s.rdb$index_name is not null", referring ? "p" : "k",
                         quoted(table)));
  }
  std::string allKeysQuery() const override {
    return keysOf(ownKeys, "k.rdb$relation_name not starting 'RDB$' and k.rdb$index_name is not null");
  }

  std::string indicesQuery(const Name& table) const override {
    return indicesOf("i.rdb$relation_name = " + quoted(table));
  }
  std::string allIndicesQuery() const override { return indicesOf("coalesce(i.rdb$system_flag, 0) = 0"); }
  // An index over an expression has that alone, as the customer wrote it after "computed by".
  Names indexParts(TnSQLConnection& connection, const Name& table, const Name& index) const override {
    const TnClientDataSet found =
        connection.Query(FormatSQL("select cast(RDB$EXPRESSION_SOURCE as varchar(8191)) as SOURCE from RDB$INDICES "
                                   "where RDB$INDEX_NAME = %s and RDB$RELATION_NAME = %s",
                                   index, table));
    if (found.IsEmpty()) return {};
    const Variant source = found.First()["SOURCE"];
    if (!source.IsNull()) return {withoutOuterParentheses(Trim(source.AsString()))};
    Names parts;
    for (const Registro& row : connection.Query(
             FormatSQL("select trim(RDB$FIELD_NAME) as NAME from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = %s "
                       "order by RDB$FIELD_POSITION",
                       index)))
      parts.push_back(row["NAME"].AsString());
    return parts;
  }

  // Reading every table again after each change that makes the catalogue forget everything cost the engine more than
  // the questions that it saved.
  bool readsEveryTableOnAMiss() const override { return false; }

  // A check is kept under the triggers that the server makes for it. The checks of every table are found from the
  // triggers, which are far fewer than the constraints, of which each NOT NULL is one: the walk of the constraints
  // cost twice the fetches.
  std::string viewsAndChecksQuery(const Name& table) const override {
    const std::string views = table.empty() ? "" : " and d.rdb$depended_on_name = " + quoted(table);
    const std::string checks =
        table.empty() ? std::string(everyCheck)
                      : "rdb$relation_constraints c where c.rdb$constraint_type = 'CHECK' and c.rdb$relation_name = " +
                            quoted(table);
    return Format(
        "select distinct trim(d.rdb$depended_on_name) as TABLE_NAME, cast('V' as char(1)) as KIND, "
        "trim(d.rdb$dependent_name) as NAME from rdb$dependencies d "
        "where d.rdb$dependent_type = 1 and d.rdb$depended_on_type = 0 and d.rdb$dependent_name <> "
        "d.rdb$depended_on_name%s "
        "union select trim(c.rdb$relation_name), cast('H' as char(1)), trim(c.rdb$constraint_name) from %s",
        views, checks);
  }
  // Asked inside the question of views and checks, the engine walks the views' dependencies also for the checks alone.
  std::string checksOfEveryTableQuery() const override {
    return Format(
        "select distinct trim(c.rdb$relation_name) as TABLE_NAME, cast('H' as char(1)) as KIND, "
        "trim(c.rdb$constraint_name) as NAME from %s",
        everyCheck);
  }
  static constexpr std::string_view everyCheck =
      "rdb$triggers t left join rdb$check_constraints k on k.rdb$trigger_name = t.rdb$trigger_name "
      "left join rdb$relation_constraints c on c.rdb$constraint_name = k.rdb$constraint_name "
      "where c.rdb$constraint_type = 'CHECK'";

  // The default that the column holds itself, given with it or on top of its domain. A domain's own default is the
  // domain's, which no release drops: it stays with it whatever becomes of the column, and no statement on the column
  // takes it away. The outer join has the engine read the columns first and look up the table of each, as a walk
  // over all tables asks it before each release.
  std::string columnDefaultsQuery(const Name& table) const override {
    return Format(
        "select trim(c.rdb$relation_name) as TABLE_NAME, trim(c.rdb$field_name) as NAME from rdb$relation_fields c "
        "left join rdb$relations r on r.rdb$relation_name = c.rdb$relation_name where c.rdb$default_source is not null "
        "and coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null%s",
        table.empty() ? std::string() : " and c.rdb$relation_name = " + quoted(table));
  }

  std::string columnDefaultQuery(const Name& table, const Name& column) const override {
    return Format(
        "select rdb$default_source as SOURCE from rdb$relation_fields where rdb$relation_name = %s and "
        "rdb$field_name = %s and rdb$default_source is not null",
        quoted(table), quoted(column));
  }

  // A default is a value written out, null or a context variable: the server works each out by itself.
  std::string defaultsTakenQuery(const Name& table) const override {
    return Format(
        "select trim(c.rdb$field_name) as NAME, coalesce(c.rdb$default_source, f.rdb$default_source) as SOURCE, 1 "
        "as ALONE from rdb$relation_fields c join rdb$fields f on f.rdb$field_name = c.rdb$field_source where "
        "c.rdb$relation_name = %s and f.rdb$computed_blr is null and (c.rdb$default_source is not null or "
        "f.rdb$default_source is not null)",
        quoted(table));
  }

  // The owner's own rights are made with the table, and those of triggers and procedures are the code's.
  std::string grantsAndNotesQuery(const Name& table, const std::string& written) const override {
    return rightsAndComments("table", table, written);
  }

  std::string viewGivenQuery(const Name& view, const std::string& written) const override {
    return Format(R"(select 'the trigger ' || trim(rdb$trigger_name) || ' on it' as NAME,
  'drop trigger "' || replace(trim(rdb$trigger_name), '"', '""') || '"' as UNDO
from rdb$triggers where rdb$relation_name = %s and coalesce(rdb$system_flag, 0) = 0
union all %s)",
                  quoted(view), rightsAndComments("view", view, written));
  }

  /// NAME and UNDO of the rights of others than its owner on a table or a view (`kind`), and of the comments on it and
  /// on its columns. The user that upgrades owns what it makes again, with every right there: its own rights are what
  /// the upgrade runs on, and taking them back would stop a later step that reads the table. The rights are taken back
  /// by name: `revoke all` warns of each that was never given, which reads as a failure.
  static std::string rightsAndComments(const char* kind, const Name& relation, const std::string& written) {
    const std::string rights =
        "list(distinct decode(p.rdb$privilege, 'S', 'SELECT', 'I', 'INSERT', 'U', 'UPDATE', 'D', 'DELETE', 'R', "
        "'REFERENCES', trim(p.rdb$privilege)), ', ')";
    return Format(R"(select 'the rights of ' || trim(p.rdb$user) || ' on it (' || %3:s || ')' as NAME,
  'revoke ' || %3:s || ' on ' || %1:s || ' from ' || iif(p.rdb$user = 'PUBLIC', 'PUBLIC',
    iif(p.rdb$user_type = 13, 'role "', 'user "') || replace(trim(p.rdb$user), '"', '""') || '"') as UNDO
from rdb$user_privileges p join rdb$relations r on r.rdb$relation_name = p.rdb$relation_name
where p.rdb$relation_name = %0:s and p.rdb$object_type in (0, 1) and p.rdb$user_type in (8, 13)
  and p.rdb$user <> r.rdb$owner_name and not (p.rdb$user_type = 8 and p.rdb$user = current_user)
group by p.rdb$user, p.rdb$user_type
union all select 'the comment on it', 'comment on %2:s ' || %1:s || ' is null' from rdb$relations
where rdb$relation_name = %0:s and rdb$description is not null
union all select 'the comment on its column ' || trim(rdb$field_name),
  'comment on column ' || %1:s || '."' || replace(trim(rdb$field_name), '"', '""') || '" is null'
from rdb$relation_fields where rdb$relation_name = %0:s and rdb$description is not null)",
                  quoted(relation), quoted(written), kind, rights);
  }

  // A trigger of the database, or of its statements, could give a new table any of them without a word in the
  // statement.
  static constexpr const char* madeUnseen = "select 1 from rdb$triggers where rdb$trigger_type >= 8192";

  Probe grantsAndNotesProbe() const override {
    return {Format(R"(select first 1 1 as X from (%s
union all select 1 from rdb$user_privileges p join rdb$relations r on r.rdb$relation_name = p.rdb$relation_name
where p.rdb$object_type = 0 and p.rdb$user_type in (8, 13) and p.rdb$user <> r.rdb$owner_name
  and not (p.rdb$user_type = 8 and p.rdb$user = current_user) and coalesce(r.rdb$system_flag, 0) = 0
union all select 1 from rdb$relations where rdb$description is not null and coalesce(rdb$system_flag, 0) = 0
union all select 1 from rdb$relation_fields f join rdb$relations r on r.rdb$relation_name = f.rdb$relation_name
where f.rdb$description is not null and coalesce(r.rdb$system_flag, 0) = 0) as t (N))",
                   madeUnseen),
            "GRANT REVOKE COMMENT OWNER"};
  }

  Probe routinesProbe() const override {
    return {Format(R"(select first 1 1 as X from (%s
union all select 1 from rdb$dependencies where rdb$dependent_type in (5, 15, 18, 19)
  and rdb$depended_on_type in (0, 1)) as t (N))",
                   madeUnseen),
            "PROCEDURE FUNCTION PACKAGE"};
  }

  // Only updates and references are given on a column alone.
  std::string columnGrantsAndNotesQuery(const Name& table, const Name& column,
                                        const std::string& written) const override {
    return Format(
        R"(select 'the rights of ' || trim(p.rdb$user) || ' on its column ' || trim(p.rdb$field_name) || ' (' ||
    list(distinct decode(p.rdb$privilege, 'U', 'UPDATE', 'R', 'REFERENCES', trim(p.rdb$privilege)), ', ') || ')' as NAME,
  'revoke ' || list(distinct decode(p.rdb$privilege, 'U', 'UPDATE', 'R', 'REFERENCES', trim(p.rdb$privilege)) ||
    ' ("' || replace(trim(p.rdb$field_name), '"', '""') || '")', ', ') || ' on ' || %2:s || ' from ' ||
    iif(p.rdb$user = 'PUBLIC', 'PUBLIC', iif(p.rdb$user_type = 13, 'role "', 'user "') ||
    replace(trim(p.rdb$user), '"', '""') || '"') as UNDO
from rdb$user_privileges p join rdb$relations r on r.rdb$relation_name = p.rdb$relation_name
where p.rdb$relation_name = %0:s and p.rdb$field_name = %1:s and p.rdb$object_type = 0
  and p.rdb$user_type in (8, 13) and p.rdb$user <> r.rdb$owner_name
group by p.rdb$user, p.rdb$user_type, p.rdb$field_name
union all select 'the comment on its column ' || trim(rdb$field_name),
  'comment on column ' || %2:s || '."' || replace(trim(rdb$field_name), '"', '""') || '" is null'
from rdb$relation_fields where rdb$relation_name = %0:s and rdb$field_name = %1:s and rdb$description is not null)",
        quoted(table), quoted(column), quoted(written));
  }

  // Only updates and references are given on a column alone.
  std::string columnGivenAgainQuery(const Name& table, const Name& column, const std::string& written) const override {
    return Format(
        R"(select 'grant ' || decode(p.rdb$privilege, 'U', 'update', 'R', 'references') || ' ("' ||
    replace(trim(p.rdb$field_name), '"', '""') || '") on ' || %2:s || ' to ' ||
    iif(p.rdb$user = 'PUBLIC', 'PUBLIC', iif(p.rdb$user_type = 13, 'role "', 'user "') ||
    replace(trim(p.rdb$user), '"', '""') || '"') || iif(p.rdb$grant_option = 1, ' with grant option', '') as STATEMENT
from rdb$user_privileges p join rdb$relations r on r.rdb$relation_name = p.rdb$relation_name
where p.rdb$relation_name = %0:s and p.rdb$field_name = %1:s and p.rdb$object_type = 0
  and p.rdb$privilege in ('U', 'R') and p.rdb$user_type in (8, 13) and p.rdb$user <> r.rdb$owner_name
union all select 'comment on column ' || %2:s || '."' || replace(trim(rdb$field_name), '"', '""') || '" is ''' ||
  replace(cast(rdb$description as varchar(8191)), '''', '''''') || ''''
from rdb$relation_fields where rdb$relation_name = %0:s and rdb$field_name = %1:s and rdb$description is not null)",
        quoted(table), quoted(column), quoted(written));
  }

  // An expression in a view, or a computed column, is listed under its own generated domain; a check, under the
  // trigger that the server makes for it. Triggers of keys go with their keys. What is used may be a table (type 0) or
  // a view (type 1). A column of the same table computed from it is one of `expressionsOverQuery`.
  std::string usersQuery(const Name& table, const Name& column) const override {
    return Format(R"(select distinct trim(d.rdb$depended_on_name) as USED,
  case when r.rdb$constraint_name is not null then 'H' when t.rdb$trigger_name is not null then 'T'
    when v.rdb$relation_name is not null then 'V' else 'C' end as KIND,
  trim(coalesce(r.rdb$constraint_name, v.rdb$relation_name, t.rdb$trigger_name, c.rdb$field_name)) as NAME,
  trim(coalesce(r.rdb$relation_name, t.rdb$relation_name, v.rdb$relation_name, c.rdb$relation_name)) as TABLE_NAME
from rdb$dependencies d
left join rdb$relation_fields c on d.rdb$dependent_type = 3 and c.rdb$field_source = d.rdb$dependent_name
left join rdb$relations v on v.rdb$view_blr is not null
  and v.rdb$relation_name = iif(d.rdb$dependent_type = 1, d.rdb$dependent_name, c.rdb$relation_name)
left join rdb$triggers t on d.rdb$dependent_type = 2 and t.rdb$trigger_name = d.rdb$dependent_name
left join rdb$check_constraints k on k.rdb$trigger_name = t.rdb$trigger_name
left join rdb$relation_constraints r on r.rdb$constraint_name = k.rdb$constraint_name and r.rdb$constraint_type = 'CHECK'
where d.rdb$depended_on_type in (0, 1) and d.rdb$depended_on_name not starting 'RDB$'%s%s
  and (v.rdb$relation_name is not null or r.rdb$constraint_name is not null or
       (t.rdb$trigger_name is not null and coalesce(t.rdb$system_flag, 0) = 0) or
       (c.rdb$field_name is not null and c.rdb$relation_name <> d.rdb$depended_on_name))
  and coalesce(v.rdb$relation_name, '') <> d.rdb$depended_on_name)",
                  andNamed("d.rdb$depended_on_name", table), andNamed("d.rdb$field_name", column));
  }

  // A view's dependencies name the tables and views (types 0 and 1) that it reads.
  std::string relationsUnderViewQuery(const Name& view, const std::string& /*written*/) const override {
    return Format(
        "select distinct trim(rdb$depended_on_name) as NAME from rdb$dependencies where rdb$dependent_name = %s and "
        "rdb$dependent_type = 1 and rdb$depended_on_type in (0, 1)",
        textLiteral(view));
  }

  std::string tablesFollowingKeysQuery(const Name& table, const std::string& /*written*/) const override {
    return Format(
        "select distinct trim(c.rdb$relation_name) as NAME from rdb$relation_constraints c join rdb$ref_constraints r "
        "on r.rdb$constraint_name = c.rdb$constraint_name join rdb$relation_constraints p on p.rdb$constraint_name = "
        "r.rdb$const_name_uq where p.rdb$relation_name = %s and (trim(r.rdb$delete_rule) in ('CASCADE', 'SET NULL', "
        "'SET DEFAULT') or trim(r.rdb$update_rule) in ('CASCADE', 'SET NULL', 'SET DEFAULT'))",
        textLiteral(table));
  }

  // An index over an expression is listed by its own name; a computed column, under its generated domain.
  std::string expressionsOverQuery(const Name& table, const Name& column, const std::string& written) const override {
    return Format(R"(select trim(i.rdb$index_name) as NAME, cast('index' as varchar(6)) as KIND,
  'drop index "' || replace(trim(i.rdb$index_name), '"', '""') || '"' as DROP_STATEMENT,
  trim(i.rdb$index_name) as SHOWN
from rdb$dependencies d join rdb$indices i on i.rdb$index_name = d.rdb$dependent_name
where d.rdb$dependent_type = 6 and d.rdb$depended_on_type = 0 and d.rdb$depended_on_name = %0:s
  and d.rdb$field_name = %1:s
union select trim(c.rdb$field_name), 'column',
  'alter table ' || %2:s || ' drop "' || replace(trim(c.rdb$field_name), '"', '""') || '"',
  trim(c.rdb$field_name)
from rdb$dependencies d join rdb$relation_fields c on c.rdb$field_source = d.rdb$dependent_name
  and c.rdb$relation_name = d.rdb$depended_on_name
where d.rdb$dependent_type = 3 and d.rdb$depended_on_type = 0 and d.rdb$depended_on_name = %0:s
  and d.rdb$field_name = %1:s and c.rdb$field_name <> %1:s)",
                  quoted(table), quoted(column), quoted(written));
  }

  std::string indicesOverAnExpressionQuery(const Name& table, const Name& column) const override {
    return Format(
        "select trim(i.rdb$index_name) as NAME, coalesce(i.rdb$unique_flag, 0) as IS_UNIQUE, "
        "coalesce(i.rdb$index_type, 0) as IS_DESCENDING, cast(i.rdb$expression_source as varchar(8191)) as SOURCE "
        "from rdb$dependencies d join rdb$indices i on i.rdb$index_name = d.rdb$dependent_name "
        "where d.rdb$dependent_type = 6 and d.rdb$depended_on_type = 0 and d.rdb$depended_on_name = %s and "
        "d.rdb$field_name = %s and i.rdb$expression_source is not null",
        textLiteral(table), textLiteral(column));
  }

  // The server keeps what a procedure's or function's code uses, down to the column, of a table or a view.
  // A package's routines are kept under the package, its header and body each with what they use: the package goes as
  // a whole.
  std::string routinesQuery(const Name& table, const Name& column) const override {
    return Format(R"(select distinct trim(d.rdb$dependent_name) as NAME,
  decode(d.rdb$dependent_type, 5, 'procedure', 15, 'function', 'package') as KIND,
  decode(d.rdb$dependent_type, 5, 'drop procedure "', 15, 'drop function "', 'drop package "') ||
    replace(trim(d.rdb$dependent_name), '"', '""') || '"' as DROP_STATEMENT,
  trim(d.rdb$dependent_name) as SHOWN
from rdb$dependencies d
where d.rdb$dependent_type in (5, 15, 18, 19) and d.rdb$depended_on_type in (0, 1)%s%s)",
                  andNamed("d.rdb$depended_on_name", table), andNamed("d.rdb$field_name", column));
  }

  std::string triggersQuery(const Name& table) const override {
    return Format(
        "select trim(rdb$trigger_name) as NAME, iif(rdb$trigger_inactive = 1, 0, 1) as IS_ACTIVE "
        "from rdb$triggers where rdb$system_flag = 0 and rdb$relation_name = %s and "
        "rdb$trigger_name not starting '%s' order by 1",
        quoted(table), keeperPrefix);
  }

  std::string allTriggersQuery() const override {
    return Format(
        "select trim(rdb$relation_name) as TABLE_NAME, trim(rdb$trigger_name) as NAME, "
        "iif(rdb$trigger_inactive = 1, 0, 1) as IS_ACTIVE from rdb$triggers "
        "where rdb$system_flag = 0 and rdb$relation_name is not null and rdb$trigger_name not starting '%s' "
        "order by 1, 2",
        keeperPrefix);
  }

  // A link of the runner's is marked as it claims the upgrade; the server knows no statement-level trigger, and the
  // question of the mark is cheap beside a row's write.
  Statements keepOthersOut(const Name& table, const Name& keeper, const std::string& why) const override {
    return {Format("create or alter exception %s 'an upgrade of the database keeps this table to itself'", keeperError),
            Format("create trigger %s for %s active before insert or update or delete position 0 as begin "
                   "if (rdb$get_context('USER_SESSION', 'DBMIG_UPGRADE') is null) then exception %s %s; end",
                   keeper, written(table), keeperError, quoted(why))};
  }
  std::string keepersQuery() const override {
    return Format(
        "select trim(rdb$relation_name) as TABLE_NAME, trim(rdb$trigger_name) as NAME from rdb$triggers "
        "where rdb$system_flag = 0 and rdb$trigger_name starting '%s' order by 1, 2",
        keeperPrefix);
  }
  Statements afterTheLastKeeper(TnSQLConnection& connection) const override {
    if (connection.QueryCatalog(Format("select 1 from rdb$exceptions where rdb$exception_name = '%s'", keeperError))
            .IsEmpty())
      return {};
    return {Format("drop exception %s", keeperError)};
  }

  bool primaryKeyDropFreesColumns() const override { return false; }
  bool uniqueFreesRowsWithANull() const override { return false; }

  // The names are kept in capitals, padded with blanks, which sort before any character of a name.
  std::optional<std::string> catalogueOrder(const Name& name) const override { return name; }

  std::string dropColumn(const Name& table, const Name& field) const override {
    return Format("alter table %s drop %s", table, field);
  }

  std::string renameColumn(const Name& table, const Name& from, const Name& to) const override {
    return Format("alter table %s alter column %s to %s", table, from, to);
  }

  Statements moveColumn(const Name& table, const Name& field, int position) const override {
    return {Format("alter table %s alter column %s position %d", table, field, position)};
  }

  bool retypesInPlace(TipoCampo from, TipoCampo to) const override {
    // Out of a fixed-length text, the padding would become part of the value.
    if (isText(from) && isText(to))
      return to.size >= from.size && (from.type == to.type || to.type == TFieldType::Char);
    return isExact(from) && isExact(to) && to.scale >= from.scale && wholeDigits(to) >= wholeDigits(from) &&
           (from.type == TFieldType::Numeric || to.scale == 0 || storedBytes(to) > storedBytes(from));
  }

  std::string retypeColumn(const Name& table, const Column& column, TipoCampo to) const override {
    return Format("alter table %s alter column %s type %s", table, column.name, typeName(to));
  }

  // Only computed columns: an identity column takes any value that a statement gives it.
  std::string madeByTheServerQuery(const Name& table) const override {
    return Format(
        "select trim(c.rdb$field_name) as NAME, 'C' as KIND from rdb$relation_fields c join rdb$fields f on "
        "f.rdb$field_name = c.rdb$field_source where c.rdb$relation_name = %s and f.rdb$computed_blr is not null "
        "order by c.rdb$field_position",
        quoted(table));
  }

  std::string converted(const Column& column, TipoCampo to) const override {
    if (column.type.type != TFieldType::Char) return Dialect::converted(column, to);
    return Format("cast(trim(trailing from %s) as %s)", column.name, typeName(to));
  }

  bool canJoin(TipoCampo left, TipoCampo right) const override {
    if (isExact(left) && isExact(right)) return (storedBytes(left) == 8) == (storedBytes(right) == 8);
    return Dialect::canJoin(left, right);
  }

  bool keysBlockRename() const override { return true; }

  // The rights given on a column alone stay under its old name, where they reach nothing, and cannot be taken back
  // once no column has that name.
  std::vector<Obstacle> rightsOverRename(TnSQLConnection& connection, const Name& table, const Name& from,
                                         const Name& to) const override {
    std::vector<Obstacle> rights;
    for (const ColumnRight& right : rightsOnColumn(connection, table, from))
      rights.push_back({right.grantee, {right.revoke(from)}, {right.grant(to)}});
    return rights;
  }

  bool expressionsBlockRename() const override { return true; }
  bool keysBlockRetype() const override { return true; }

  bool triggerRunsOnDelete(TnSQLConnection& connection, const Name& /*table*/, const Name& trigger) const override {
    return triggerRuns(connection, trigger, 3, false);
  }

  bool triggerRunsBeforeUpdate(TnSQLConnection& connection, const Name& /*table*/, const Name& trigger) const override {
    return triggerRuns(connection, trigger, 2, true);
  }

  bool triggerRunsBeforeInsert(TnSQLConnection& connection, const Name& /*table*/, const Name& trigger) const override {
    return triggerRuns(connection, trigger, 1, true);
  }

  bool triggerRunsAt(TnSQLConnection& connection, const Name& /*table*/, const Name& trigger,
                     char event) const override {
    return triggerRuns(connection, trigger, event == 'i' ? 1 : event == 'u' ? 2 : 3, false);
  }

  std::string columnsTakingNoNullQuery(const Name& table) const override {
    return Format(
        "select trim(c.rdb$field_name) as NAME, iif(c.rdb$default_source is null and f.rdb$default_source is null and "
        "f.rdb$computed_blr is null and c.rdb$identity_type is null, 0, 1) as GIVEN from rdb$relation_fields c join "
        "rdb$fields f on f.rdb$field_name = c.rdb$field_source where c.rdb$relation_name = %s and "
        "coalesce(c.rdb$null_flag, f.rdb$null_flag, 0) = 1 order by c.rdb$field_position",
        quoted(table));
  }

  // A default is a constant: only an identity column draws from a generator.
  std::string columnsDrawingFromASequenceQuery(const Name& table) const override {
    return Format(
        "select trim(rdb$field_name) as NAME from rdb$relation_fields where rdb$relation_name = %s and "
        "rdb$identity_type is not null",
        quoted(table));
  }

  // A NUMERIC or DECIMAL is kept in an integer of the size that its precision asks, and holds all that fits there.
  bool storesDecimalsBeyondTheirPrecision() const override { return true; }

  // An update or a delete of a row that another transaction changed and has not ended.
  std::optional<std::string> concurrentChangeIn(const std::string& text) const override {
    if (text.find("update conflicts with concurrent update") == std::string::npos) return std::nullopt;
    static const std::regex number(R"(concurrent transaction number is (\d+))");
    std::smatch found;
    return std::regex_search(text, found, number) ? "its transaction number " + found[1].str() : std::string();
  }

  // A NOT NULL's refusal writes the value as "*** null ***"; a domain's check writes the value that it refused.
  std::optional<std::pair<Name, Name>> nullRefusedIn(const std::string& text) const override {
    static const std::regex refused(
        R"re(validation error for column "([^"]+)"\."([^"]+)", value "\*\*\* null \*\*\*")re");
    std::smatch found;
    if (!std::regex_search(text, found, refused)) return std::nullopt;
    return std::pair{UpperCase(found[1].str()), UpperCase(found[2].str())};
  }

  // A domain's check names only the column whose value it refused; a trigger that raised names itself.
  std::optional<Refuser> refuserOf(TnSQLConnection& connection, const std::string& text,
                                   const Name& /*table*/) const override {
    // A check's name may hold blanks: the server writes it without quotes.
    static const std::regex check(R"re(violates CHECK constraint (.+?) on view or table (\S+))re");
    static const std::regex column(R"re(validation error for column "([^"]+)"\."([^"]+)")re");
    static const std::regex trigger(R"re(At trigger '([^']+)')re");
    std::smatch found;
    if (std::regex_search(text, found, check)) return Refuser{'H', found[2].str(), found[1].str()};
    if (std::regex_search(text, found, column)) return Refuser{'C', found[1].str(), found[2].str()};
    if (!std::regex_search(text, found, trigger)) return std::nullopt;
    const auto rows = connection.Query(
        FormatSQL("select trim(rdb$relation_name) as TABLE_NAME from rdb$triggers where rdb$trigger_name = %s and "
                  "coalesce(rdb$system_flag, 0) = 0",
                  found[1].str()));
    if (rows.IsEmpty()) return std::nullopt;
    return Refuser{'T', rows.First()["TABLE_NAME"].AsString(), found[1].str()};
  }

  // A trigger of the database has no table. Its type is 8192 and the event for one on a connection or a transaction
  // (0 connect, 1 disconnect, 2 start, 3 commit, 4 rollback); for one on a change of the schema, 16384 with a bit for
  // each kind of statement that it runs at, the lowest set where it runs after it.
  std::vector<DatabaseTrigger> databaseTriggers(TnSQLConnection& connection) const override {
    constexpr std::uint64_t database = 8192;
    constexpr std::uint64_t schema = 16384;
    constexpr std::uint64_t kindBits = database | schema;
    constexpr std::array<std::string_view, 5> onTransactions{"on connect", "on disconnect", "on transaction start",
                                                             "on transaction commit", "on transaction rollback"};
    // By bit: the kinds of statement of a trigger on the schema, of those that a release may send.
    static const std::map<unsigned, std::string> statements{
        {1, "CREATE TABLE"},      {2, "ALTER TABLE"},      {3, "DROP TABLE"},      {4, "CREATE PROCEDURE"},
        {5, "ALTER PROCEDURE"},   {6, "DROP PROCEDURE"},   {7, "CREATE FUNCTION"}, {8, "ALTER FUNCTION"},
        {9, "DROP FUNCTION"},     {10, "CREATE TRIGGER"},  {11, "ALTER TRIGGER"},  {12, "DROP TRIGGER"},
        {16, "CREATE EXCEPTION"}, {17, "ALTER EXCEPTION"}, {18, "DROP EXCEPTION"}, {19, "CREATE VIEW"},
        {20, "ALTER VIEW"},       {21, "DROP VIEW"},       {22, "CREATE DOMAIN"},  {23, "ALTER DOMAIN"},
        {24, "DROP DOMAIN"},      {28, "CREATE INDEX"},    {29, "ALTER INDEX"},    {30, "DROP INDEX"},
        {31, "CREATE SEQUENCE"},  {32, "ALTER SEQUENCE"},  {33, "DROP SEQUENCE"}};
    // Any statement sets every bit but that of the kind of trigger on a transaction.
    constexpr std::uint64_t anyStatement = 0x7FFFFFFFFFFFDFFEULL;
    std::vector<DatabaseTrigger> triggers;
    for (const Registro& row : connection.QueryCatalog(
             "select trim(rdb$trigger_name) as NAME, rdb$trigger_type as TYPE_, rdb$trigger_source as C from "
             "rdb$triggers where coalesce(rdb$system_flag, 0) = 0 and coalesce(rdb$trigger_inactive, 0) = 0 and "
             "rdb$relation_name is null and rdb$trigger_type >= 8192 order by 1")) {
      const auto type = static_cast<std::uint64_t>(std::stoull(row["TYPE_"].AsString()));
      DatabaseTrigger trigger;
      trigger.name = row["NAME"].AsString();
      if ((type & kindBits) == database) {
        const std::uint64_t event = type - database;
        if (event >= onTransactions.size()) continue;
        trigger.when = std::string(onTransactions[event]);
      } else if ((type & anyStatement) == anyStatement) {
        trigger.when = (type & 1U) != 0 ? "after any ddl statement" : "before any ddl statement";
        trigger.statements = {"*"};
      } else {
        std::vector<std::string> named;
        for (const auto& [bit, statement] : statements) {
          if ((type & (std::uint64_t{1} << bit)) == 0) continue;
          trigger.statements.insert(statement);
          named.push_back(LowerCase(statement));
        }
        if (named.empty()) continue;
        trigger.when = Format("%s %s", (type & 1U) != 0 ? "after" : "before", Join(named, " or "));
      }
      if (!row["C"].IsNull()) trigger.code = row["C"].AsString();
      trigger.off = Format("alter trigger %s inactive", written(trigger.name));
      trigger.on = Format("alter trigger %s active", written(trigger.name));
      triggers.push_back(std::move(trigger));
    }
    return triggers;
  }

  // EXCEPTION raises, but where it names what a WHEN catches.
  bool codeMayRaise(const std::string& code) const override {
    static const std::regex word(R"re([A-Za-z_$][A-Za-z0-9_$]*|,)re");
    std::string before;
    for (auto at = std::sregex_iterator(code.begin(), code.end(), word); at != std::sregex_iterator(); ++at) {
      const std::string now = UpperCase(at->str());
      if (now == "EXCEPTION" && before != "WHEN" && before != ",") return true;
      before = now;
    }
    return false;
  }

  // A procedure outside a package shares its name with the tables and views; Firebird renames none.
  std::vector<NameTaken> namesTakenOutsideTheRelations(TnSQLConnection& connection,
                                                       const std::set<Name>& relations) const override {
    std::vector<NameTaken> taken;
    if (relations.empty()) return taken;
    std::vector<std::string> names;
    for (const Name& relation : relations) names.push_back(quoted(relation));
    for (const Registro& row : connection.Query(
             Format("select trim(rdb$procedure_name) as NAME from rdb$procedures where rdb$package_name is null and "
                    "coalesce(rdb$system_flag, 0) = 0 and rdb$procedure_name in (%s) order by 1",
                    Join(names, ", ")))) {
      const std::string name = row["NAME"].AsString();
      taken.push_back({name, "the procedure " + name,
                       Format("keep its code, drop it (drop procedure %s) and make it again under another name, with "
                              "what calls it",
                              written(name))});
    }
    return taken;
  }

  // A literal in UTF-8 cast to each character set tells whether that one holds the texts.
  std::vector<ColumnHeld> columnsShortOf(TnSQLConnection& connection, const std::set<Name>& tables,
                                         const std::string& texts) const override {
    std::vector<ColumnHeld> columns;
    if (tables.empty()) return columns;
    std::vector<std::string> names;
    for (const Name& table : tables) names.push_back(quoted(table));
    std::map<std::string, bool> holds;
    for (const Registro& row : connection.Query(Format(
             "select trim(rf.rdb$relation_name) as TABLE_NAME, trim(rf.rdb$field_name) as NAME, "
             "trim(coalesce(cs.rdb$character_set_name, (select rdb$character_set_name from rdb$database))) as HELD, "
             "trim(rf.rdb$field_source) as DOMAIN_, f.rdb$field_type as T, f.rdb$character_length as L from "
             "rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source left join "
             "rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id where rf.rdb$relation_name "
             "in (%s) and (f.rdb$field_type in (14, 37) or (f.rdb$field_type = 261 and f.rdb$field_sub_type = 1)) "
             "and f.rdb$computed_blr is null order by 1, rf.rdb$field_position",
             Join(names, ", ")))) {
      const std::string set = row["HELD"].AsString();
      auto [known, first] = holds.try_emplace(set, false);
      if (first) {
        try {
          known->second =
              connection
                  .Query(Format("select cast(_UTF8 %s as varchar(%d) character set %s) as HELD from rdb$database",
                                quoted(texts), static_cast<int>(4 * CharLength(texts)), written(set)))
                  .First()["HELD"]
                  .AsString() == texts;
        } catch (const EDatabaseError&) {
          // The server cannot turn them into it, or does not even have it.
        }
      }
      if (known->second) continue;
      const int type = static_cast<int>(row["T"].AsInteger());
      const std::string domain = row["DOMAIN_"].AsString();
      columns.push_back({row["TABLE_NAME"].AsString(), row["NAME"].AsString(),
                         domain.starts_with("RDB$") ? set : Format("%s %s", set, domain),
                         type == 261 ? std::string("blob sub_type text")
                                     : Format("%s(%d)", type == 14 ? "char" : "varchar", row["L"].AsInteger())});
    }
    return columns;
  }

  std::optional<std::string> triggerCode(TnSQLConnection& connection, const Name& /*table*/,
                                         const Name& trigger) const override {
    const auto rows = connection.Query(
        FormatSQL("select rdb$trigger_source as C from rdb$triggers where rdb$trigger_name = %s", trigger));
    if (rows.IsEmpty() || rows.First()["C"].IsNull()) return std::nullopt;
    return rows.First()["C"].AsString();
  }

  // A procedure's or function's code is its source, one of a package its own part of the package's body; one without
  // a source runs outside the server: an external function of a library, or one of another engine.
  std::map<Name, std::vector<std::optional<std::string>>> routinesCode(TnSQLConnection& connection) const override {
    const std::map<Name, std::optional<std::string>> bodies = packagesBodies(connection);
    std::map<Name, std::vector<std::optional<std::string>>> routines;
    const auto take = [&](const TnClientDataSet& rows) {
      for (const Registro& row : rows)
        routines[UpperCase(row["NAME"].AsString())].push_back(routineCodeOf(row, bodies));
    };
    take(
        connection.Query("select trim(rdb$procedure_name) as NAME, rdb$procedure_source as C, rdb$engine_name as E, "
                         "trim(rdb$package_name) as P from rdb$procedures where coalesce(rdb$system_flag, 0) = 0"));
    take(connection.Query(
        "select trim(rdb$function_name) as NAME, rdb$function_source as C, coalesce(rdb$engine_name, "
        "rdb$module_name) as E, trim(rdb$package_name) as P from rdb$functions where coalesce(rdb$system_flag, 0) = "
        "0"));
    return routines;
  }

  /// The body of each package of the database's, by its name; none for one without a body.
  static std::map<Name, std::optional<std::string>> packagesBodies(TnSQLConnection& connection) {
    std::map<Name, std::optional<std::string>> bodies;
    for (const Registro& row :
         connection.Query("select trim(rdb$package_name) as NAME, rdb$package_body_source as C from rdb$packages where "
                          "coalesce(rdb$system_flag, 0) = 0")) {
      bodies.emplace(row["NAME"].AsString(),
                     row["C"].IsNull() ? std::nullopt : std::optional<std::string>(row["C"].AsString()));
    }
    return bodies;
  }

  /// The code of the routine of the row (NAME, its source C, its engine E, its package P) as it runs: its source, or
  /// its part of its package's body, the whole body where that cannot be told; none where it runs outside the server.
  static std::optional<std::string> routineCodeOf(const Registro& row,
                                                  const std::map<Name, std::optional<std::string>>& bodies) {
    if (!row["P"].IsNull()) {
      const auto body = bodies.find(row["P"].AsString());
      if (body == bodies.end() || !body->second) return std::nullopt;
      return packagedRoutine(*body->second, row["NAME"].AsString()).value_or(*body->second);
    }
    if (!row["E"].IsNull() || row["C"].IsNull()) return std::nullopt;
    return row["C"].AsString();
  }

  /// The part of a package's body, `begin procedure A (...) as ... end function B ... end`, that is the code of its
  /// routine `name` (as held, without quotes), as the source of a routine of its own holds it: what follows its AS, up
  /// to the package's next routine or the body's end. A routine that one declares within itself is part of its code.
  /// None where the body does not show it so.
  static std::optional<std::string> packagedRoutine(const std::string& body, const std::string& name) {
    struct Word {
      std::string text;  // in capitals, or a name in its quotes as held
      std::size_t at;
      std::size_t end;
      std::size_t parentheses;
    };
    std::vector<Word> words;
    std::size_t parentheses = 0;
    StatementScan(body).forEachPiece([&](std::string_view piece, bool plain) {
      const std::size_t start = static_cast<std::size_t>(piece.data() - body.data());
      if (!plain) {
        if (piece.size() > 1 && piece.starts_with("\"") && piece.ends_with("\""))
          words.push_back({"\"" + StringReplace(std::string(piece.substr(1, piece.size() - 2)), "\"\"", "\""), start,
                           start + piece.size(), parentheses});
        return;
      }
      for (std::size_t at = 0; at < piece.size();) {
        const char c = piece[at];
        if (c == '(') ++parentheses;
        if (c == ')' && parentheses > 0) --parentheses;
        std::size_t end = at + 1;
        if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$') {
          while (end < piece.size() &&
                 (std::isalnum(static_cast<unsigned char>(piece[end])) != 0 || piece[end] == '_' || piece[end] == '$'))
            ++end;
          words.push_back({UpperCase(std::string(piece.substr(at, end - at))), start + at, start + end, parentheses});
        }
        at = end;
      }
    });
    // Blocks opened by BEGIN or CASE, each closed by END: the package's routines stand in the body's own.
    std::size_t depth = 0;
    std::optional<std::size_t> from;
    for (std::size_t at = 0; at < words.size(); ++at) {
      const std::string& word = words[at].text;
      const bool routine =
          depth == 1 && (word == "PROCEDURE" || word == "FUNCTION") && (at == 0 || words[at - 1].text != "DECLARE");
      if (from && (routine || (depth == 1 && word == "END"))) return body.substr(*from, words[at].at - *from);
      if (routine && at + 1 < words.size() &&
          (words[at + 1].text == UpperCase(name) || words[at + 1].text == "\"" + name)) {
        std::size_t as = at + 2;
        while (as < words.size() && !(words[as].text == "AS" && words[as].parentheses == 0)) ++as;
        if (as == words.size()) return std::nullopt;
        from = words[as].end;
        at = as;
        continue;
      }
      if (word == "BEGIN" || word == "CASE") ++depth;
      if (word == "END" && depth > 0) --depth;
    }
    return std::nullopt;
  }

  // A procedure's inputs are its parameters of type 0, a function's its arguments (but the value that it gives
  // back, without a name), each by its place, with the source of its default; one of a package is read with its part
  // of the body, and one that runs outside the server is not among them. A name without quotes is held in capitals.
  // The default of a packaged one is in the package's header.
  std::map<Name, std::map<std::string, std::vector<RoutineInput>>> routinesInputs(
      TnSQLConnection& connection) const override {
    const std::map<Name, std::optional<std::string>> bodies = packagesBodies(connection);
    std::map<Name, std::map<std::string, std::vector<RoutineInput>>> inputs;
    const auto take = [&](const TnClientDataSet& rows) {
      // A row for each input, in the order of their places, or one without a name for a routine without any; a
      // routine by its package too.
      std::map<std::pair<std::string, Name>, std::pair<std::string, std::vector<RoutineInput>>> routines;
      for (const Registro& row : rows) {
        const std::optional<std::string> code = routineCodeOf(row, bodies);
        if (!code) continue;
        auto& [held, places] =
            routines[{row["P"].IsNull() ? std::string() : row["P"].AsString(), UpperCase(row["NAME"].AsString())}];
        held = *code;
        if (row["A"].IsNull()) continue;
        const std::string name = row["A"].AsString();
        const bool plain = !name.empty() && std::isupper(static_cast<unsigned char>(name[0])) != 0 &&
                           std::ranges::all_of(name, [](char c) {
                             return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
                           });
        RoutineInput input{plain ? name : "\"" + StringReplace(name, "\"", "\"\"") + "\"",
                           plain ? "\"" + name + "\"" : std::string(), std::nullopt};
        if (!row["D"].IsNull()) input.byDefault = withoutDefaultsWord(row["D"].AsString());
        places.push_back(std::move(input));
      }
      // Two of one name and code with other inputs are read without them.
      for (auto& [routine, held] : routines) {
        const auto [kept, first] = inputs[routine.second].emplace(held.first, held.second);
        if (!first && kept->second != held.second) kept->second.assign(kept->second.size(), RoutineInput());
      }
    };
    take(connection.Query(
        "select trim(p.rdb$procedure_name) as NAME, p.rdb$procedure_source as C, p.rdb$engine_name as E, "
        "trim(p.rdb$package_name) as P, trim(q.rdb$parameter_name) as A, q.rdb$default_source as D from "
        "rdb$procedures p left join rdb$procedure_parameters q on q.rdb$procedure_name = p.rdb$procedure_name and "
        "q.rdb$package_name is not distinct from p.rdb$package_name and q.rdb$parameter_type = 0 where "
        "coalesce(p.rdb$system_flag, 0) = 0 order by p.rdb$package_name, p.rdb$procedure_name, "
        "q.rdb$parameter_number"));
    take(connection.Query(
        "select trim(f.rdb$function_name) as NAME, f.rdb$function_source as C, coalesce(f.rdb$engine_name, "
        "f.rdb$module_name) as E, trim(f.rdb$package_name) as P, trim(q.rdb$argument_name) as A, "
        "q.rdb$default_source as D from rdb$functions f left join rdb$function_arguments q on q.rdb$function_name = "
        "f.rdb$function_name and q.rdb$package_name is not distinct from f.rdb$package_name and "
        "q.rdb$argument_name is not null where coalesce(f.rdb$system_flag, 0) = 0 order by f.rdb$package_name, "
        "f.rdb$function_name, q.rdb$argument_position"));
    return inputs;
  }

  /// A parameter's default as its source holds it, `= x` or `default x`: the expression alone.
  static std::string withoutDefaultsWord(const std::string& source) {
    static const std::regex word(R"re(^\s*(=|default\b)\s*)re", std::regex::icase);
    return std::regex_replace(source, word, "", std::regex_constants::format_first_only);
  }

  // A name without quotes is held in capitals; one in quotes as it is written.
  std::optional<std::string> tableAsHeld(TnSQLConnection& connection, const Name& table) const override {
    const std::string reached = reachable(connection, table, {});
    if (reached.size() > 1 && reached.front() == '"' && reached.back() == '"')
      return StringReplace(reached.substr(1, reached.size() - 2), "\"\"", "\"");
    return UpperCase(reached);
  }

  /// Whether the trigger runs at the `event` (1 insert, 2 update, 3 delete), and `onlyBefore` the rows are written;
  /// it does where the catalogue cannot tell.
  static bool triggerRuns(TnSQLConnection& connection, const Name& trigger, long event, bool onlyBefore) {
    const auto rows = connection.Query(
        FormatSQL("select rdb$trigger_type as T from rdb$triggers where rdb$trigger_name = %s", trigger));
    if (rows.IsEmpty()) return true;
    // The type less one is the phase (0 before, 1 after) plus up to three events, two bits each from the second bit:
    // 1 insert, 2 update, 3 delete. So 6 is after delete, 17 before insert or update. Beyond them are the triggers of
    // the database and of its transactions.
    const long type = std::stol(rows.First()["T"].AsString());
    if (type < 1 || type >= 8192) return true;
    if (onlyBefore && ((type - 1) & 1) != 0) return false;
    for (long events = (type + 1) >> 1; events != 0; events >>= 2) {
      if ((events & 3) == event) return true;
    }
    return false;
  }

  KeyRules keyRules(TnSQLConnection& connection, const Key& key) const override {
    const auto rows = connection.Query(FormatSQL(
        "select rdb$delete_rule as D, rdb$update_rule as U from rdb$ref_constraints where rdb$constraint_name = %s",
        key.name));
    if (rows.IsEmpty()) return Dialect::keyRules(connection, key);
    // Each rule is written out; RESTRICT and NO ACTION refuse.
    const auto rule = [](const std::string& words) {
      const std::string written = Trim(words);
      if (written == "CASCADE") return KeyRule::Cascades;
      if (written == "SET NULL") return KeyRule::SetsNull;
      if (written == "SET DEFAULT") return KeyRule::SetsDefault;
      return KeyRule::Refuses;
    };
    return {rule(rows.First()["D"].AsString()), rule(rows.First()["U"].AsString())};
  }

  // Firebird limits a key to about a quarter of a page, counted in the bytes of each column's character set and
  // collation at its declared width. A table of the same columns tells whether the index can be made, before the real
  // one is dropped.
  // The server names the domain of a column that was given a type of its own RDB$ and a number. A domain of the
  // customer's may have a name that only quotes reach.
  std::optional<Name> domainOf(TnSQLConnection& connection, const Name& table, const Name& column) const override {
    const auto rows = connection.QueryCatalog(
        FormatSQL("select trim(RDB$FIELD_SOURCE) as DOMAIN_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = %s "
                  "and RDB$FIELD_NAME = %s and RDB$FIELD_SOURCE not starting with 'RDB$'",
                  table, column));
    if (rows.IsEmpty()) return std::nullopt;
    return written(rows.First()["DOMAIN_NAME"].AsString());
  }

  // A computed column and a view's column have a domain of their own, typed once from the expression as it was
  // made; a view's column that is a column of the table shares that column's domain and follows it. Both are made
  // again, from the source that the server keeps, in place: their rights, comments, positions and what reads them stay.
  std::vector<Rederived> rederivedAfterRetype(TnSQLConnection& connection, const Name& table,
                                              const Name& column) const override {
    const auto written = [](const std::string& name) { return '"' + StringReplace(name, "\"", "\"\"") + '"'; };
    std::vector<Rederived> remade;
    // Each comes after all that it reads: one met again goes to the end.
    const auto place = [&](Rederived item) {
      std::erase_if(remade, [&](const Rederived& one) {
        return one.view == item.view && one.table == item.table && one.name == item.name;
      });
      remade.push_back(std::move(item));
    };
    std::vector<std::pair<Name, Name>> pending{{table, column}};
    // Views cannot read each other in a circle; the bound only guards against a catalogue that says otherwise.
    for (std::size_t next = 0; next < pending.size() && next < 1000; ++next) {
      const auto [relation, field] = pending[next];
      const std::string used = Format("d.rdb$depended_on_type in (0, 1) and d.rdb$depended_on_name = %s%s",
                                      quoted(relation), andNamed("d.rdb$field_name", field));
      for (const Registro& row : connection.Query(Format(
               R"(select trim(c.rdb$relation_name) as TABLE_NAME, trim(c.rdb$field_name) as NAME,
  f.rdb$computed_source as SOURCE
from rdb$dependencies d join rdb$relation_fields c on c.rdb$field_source = d.rdb$dependent_name
join rdb$fields f on f.rdb$field_name = c.rdb$field_source
join rdb$relations r on r.rdb$relation_name = c.rdb$relation_name
where d.rdb$dependent_type = 3 and %s and r.rdb$view_blr is null and f.rdb$computed_source is not null)",
               used))) {
        const Name owner = row["TABLE_NAME"].AsString();
        const Name name = row["NAME"].AsString();
        const std::string source = Trim(row["SOURCE"].AsString());
        place({owner, name, false,
               Format(source.starts_with('(') ? "alter table %s alter %s computed by %s"
                                              : "alter table %s alter %s computed by (%s)",
                      written(owner), written(name), source)});
        pending.emplace_back(owner, name);
      }
      for (const Registro& row : connection.Query(Format(
               R"(select trim(v.rdb$relation_name) as NAME, v.rdb$view_source as SOURCE
from rdb$dependencies d join rdb$relations v on v.rdb$relation_name = d.rdb$dependent_name
where d.rdb$dependent_type = 1 and %s and v.rdb$view_blr is not null)",
               used))) {
        const Name view = row["NAME"].AsString();
        std::vector<std::string> columns;
        for (const Registro& each : connection.Query(
                 FormatSQL("select trim(RDB$FIELD_NAME) as NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = %s "
                           "order by RDB$FIELD_POSITION",
                           view)))
          columns.push_back(written(each["NAME"].AsString()));
        place({view, view, true,
               Format("alter view %s (%s) as %s", written(view), Join(columns, ", "), Trim(row["SOURCE"].AsString()))});
        pending.emplace_back(view, Name{});
      }
    }
    return remade;
  }

  bool indexFitsAfterRetype(TnSQLConnection& connection, const Name& table, const Names& fields, const Name& field,
                            TipoCampo type) const override {
    return indexMadeOnATrial(connection, table, fields, field, type, {});
  }

  // The server limits a key by the declared widths, also that of an expression, which it works out from the types of
  // the columns that it reads: the index is made on an empty table of those columns, the column at its new type.
  bool indexTakesTheWidth(TnSQLConnection& connection, const Name& table, const Name& index, const Name& field,
                          TipoCampo type) const override {
    const TnClientDataSet found =
        connection.Query(FormatSQL("select cast(RDB$EXPRESSION_SOURCE as varchar(8191)) as SOURCE from RDB$INDICES "
                                   "where RDB$INDEX_NAME = %s and RDB$RELATION_NAME = %s",
                                   index, table));
    if (found.IsEmpty()) return true;
    const Variant source = found.First()["SOURCE"];
    Names fields;
    if (source.IsNull()) {
      for (const Registro& row : connection.Query(
               FormatSQL("select trim(RDB$FIELD_NAME) as NAME from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = %s "
                         "order by RDB$FIELD_POSITION",
                         index)))
        fields.push_back(row["NAME"].AsString());
      return indexFitsAfterRetype(connection, table, fields, field, type);
    }
    for (const Registro& row : connection.Query(
             FormatSQL("select distinct trim(RDB$FIELD_NAME) as NAME from RDB$DEPENDENCIES where RDB$DEPENDENT_NAME = "
                       "%s and RDB$DEPENDENT_TYPE = 6 and RDB$DEPENDED_ON_TYPE = 0 and RDB$DEPENDED_ON_NAME = %s "
                       "and RDB$FIELD_NAME is not null",
                       index, table)))
      fields.push_back(row["NAME"].AsString());
    if (!contains(fields, field)) return true;
    const std::string expression = Trim(source.AsString());
    return indexMadeOnATrial(connection, table, fields, field, type,
                             Format(expression.starts_with('(') ? "computed by %s" : "computed by (%s)", expression));
  }

  std::vector<Obstacle> codeUsing(TnSQLConnection& connection, const Name& table, const Name& field) const override {
    std::vector<Obstacle> obstacles;
    collectCodeUsing(connection, table, field, obstacles);
    return obstacles;
  }

  Statements givenToColumn(TnSQLConnection& connection, const Name& table, const Name& field) const override {
    Statements statements;
    for (const ColumnRight& right : rightsOnColumn(connection, table, field)) statements.push_back(right.grant(field));
    const Registro given =
        connection
            .Query(FormatSQL("select cast(rdb$description as varchar(8191)) as NOTE, "
                             "cast(rdb$default_source as varchar(8191)) as GIVEN from "
                             "rdb$relation_fields where rdb$relation_name = %s and rdb$field_name = %s",
                             table, field))
            .First();
    if (!given["GIVEN"].IsNull())
      statements.push_back(
          Format("alter table %s alter column %s set %s", table, field, Trim(given["GIVEN"].AsString())));
    if (!given["NOTE"].IsNull())
      statements.push_back(Format("comment on column %s.%s is %s", table, field, quoted(given["NOTE"].AsString())));
    return statements;
  }

  std::string createIndex(const Index& index, const Names& /*nullable*/) const override {
    return Format("create %s%sindex %s on %s (%s)", index.unique ? "unique " : "",
                  index.descending ? "descending " : "", index.name, index.table, Join(index.fields, ", "));
  }

  // A key's comment is kept on its index, which a key made again gets under the key's name.
  std::vector<Index> indicesGivenMore(TnSQLConnection& connection, const Name& table) const override {
    std::vector<Index> given;
    for (const Registro& row : connection.Query(FormatSQL(
             "select trim(coalesce(k.rdb$constraint_name, i.rdb$index_name)) as NAME, "
             "coalesce(i.rdb$index_inactive, 0) as INACTIVE, cast(i.rdb$description as varchar(8191)) as NOTE "
             "from rdb$indices i left join rdb$relation_constraints k on k.rdb$index_name = i.rdb$index_name "
             "where i.rdb$relation_name = %s and (i.rdb$index_inactive = 1 or i.rdb$description is not null)",
             table))) {
      Index index{table, row["NAME"].AsString()};
      index.inactive = row["INACTIVE"].AsInteger() == 1;
      if (!row["NOTE"].IsNull()) index.comment = row["NOTE"].AsString();
      given.push_back(std::move(index));
    }
    return given;
  }

  Statements givenBackToIndex(const Index& index) const override {
    Statements statements;
    if (index.inactive) statements.push_back(Format("alter index %s inactive", index.name));
    if (!index.comment.empty())
      statements.push_back(Format("comment on index %s is %s", index.name, quoted(index.comment)));
    return statements;
  }

  std::string indexNotesQuery(const Name& table, const std::string& /*written*/) const override {
    return Format(R"(select trim(coalesce(k.rdb$constraint_name, i.rdb$index_name)) as NAME,
  'the comment on its ' || trim(iif(k.rdb$constraint_name is null, 'index', 'key')) || ' ' ||
    trim(coalesce(k.rdb$constraint_name, i.rdb$index_name)) as WHAT,
  'comment on index "' || replace(trim(i.rdb$index_name), '"', '""') || '" is null' as UNDO
from rdb$indices i left join rdb$relation_constraints k on k.rdb$index_name = i.rdb$index_name
where i.rdb$relation_name = %s and i.rdb$description is not null)",
                  quoted(table));
  }

  // What "start with" means changed with Firebird 4; stepping a new sequence means the same in all versions.
  Statements createSequence(const Name& name, std::int64_t start) const override {
    Statements statements{Format("create sequence %s", name)};
    if (start > 1) statements.push_back(advanceSequence(name, start - 1));
    return statements;
  }

  std::string advanceSequence(const Name& name, std::int64_t value) const override {
    return Format(
        "execute block as declare V bigint; begin V = gen_id(%0:s, 0); "
        "if (V < %1:d) then V = gen_id(%0:s, %1:d - V); end",
        name, value);
  }

  std::string setSequence(const Name& name, std::int64_t value) const override {
    return Format("execute block as declare V bigint; begin V = gen_id(%0:s, 0); V = gen_id(%0:s, %1:d - V); end", name,
                  value);
  }

  // A generator's place is read by a step of nothing, a hundred generators a question.
  std::vector<std::string> sequencesNowQueries(TnSQLConnection& connection, const Names& sequences) const override {
    std::vector<std::string> queries;
    std::vector<std::string> each;
    for (std::size_t at = 0; at < sequences.size(); ++at) {
      const std::string name = reachable(connection, sequences[at], {});
      each.push_back(Format("select cast(%s as varchar(300)) as NAME, gen_id(%s, 0) as SEQVALUE from rdb$database",
                            quoted(name), name));
      if (each.size() == 100 || at + 1 == sequences.size())
        queries.push_back(Join(std::exchange(each, {}), " union all "));
    }
    return queries;
  }

  Statements createTrigger(const TriggerDefinition& trigger) const override {
    return {Format("create or alter trigger %s for %s active %s\n%s", trigger.name, trigger.table,
                   triggerMoment(trigger), trigger.body)};
  }

  std::string switchTrigger(const Name& /*table*/, const Name& name, bool on) const override {
    return Format("alter trigger %s %s", name, on ? "active" : "inactive");
  }

  Statements createView(const Name& name, std::string_view select) const override {
    return {Format("recreate view %s as %s", name, select)};
  }

 private:
  static std::string columnsOf(std::string_view fields) {
    return Format(R"(select trim(c.rdb$field_name) as NAME,
  case when f.rdb$field_type in (7, 8, 16) and (f.rdb$field_sub_type > 0 or f.rdb$field_scale < 0) then 37
       when f.rdb$field_type = 261 then iif(f.rdb$field_sub_type = 1, 16, 15)
       else decode(f.rdb$field_type, 37, 1, 7, 2, 8, 3, 10, 6, 27, 6, 12, 9, 13, 10, 14, 23, 16, 25, 35, 36, 0)
  end as FIELD_TYPE,
  coalesce(f.rdb$character_length, f.rdb$field_precision) as FIELD_SIZE, -f.rdb$field_scale as FIELD_SCALE,
  coalesce(c.rdb$null_flag, f.rdb$null_flag, 0) as NOT_NULL, trim(c.rdb$relation_name) as TABLE_NAME
from rdb$relation_fields c left join rdb$fields f on f.rdb$field_name = c.rdb$field_source
where %s order by c.rdb$relation_name, c.rdb$field_position)",
                  fields);
  }

  // Outer joins throughout: the system tables have no statistics, and so the order of the joins is fixed here.
  static constexpr std::string_view ownKeys = R"(rdb$relation_constraints k
left join rdb$ref_constraints r on r.rdb$constraint_name = k.rdb$constraint_name
left join rdb$relation_constraints p on p.rdb$constraint_name = r.rdb$const_name_uq)";
  static constexpr std::string_view referringKeys = R"(rdb$relation_constraints p
left join rdb$indices i on i.rdb$foreign_key = p.rdb$index_name
left join rdb$relation_constraints k on k.rdb$index_name = i.rdb$index_name
left join rdb$ref_constraints r on r.rdb$constraint_name = k.rdb$constraint_name)";

  static std::string keysOf(std::string_view from, std::string_view keys) {
    return Format(R"(select left(k.rdb$constraint_type, 1) as KIND, trim(k.rdb$relation_name) as TABLE_NAME,
  trim(k.rdb$constraint_name) as NAME, trim(s.rdb$field_name) as FIELD_NAME,
  trim(p.rdb$relation_name) as REF_TABLE, trim(ps.rdb$field_name) as REF_FIELD,
  iif(r.rdb$delete_rule = 'CASCADE', 1, 0) as CASCADES_DELETE, iif(r.rdb$update_rule = 'CASCADE', 1, 0) as CASCADES_UPDATE
from %s
left join rdb$index_segments s on s.rdb$index_name = k.rdb$index_name
left join rdb$index_segments ps on ps.rdb$index_name = p.rdb$index_name and ps.rdb$field_position = s.rdb$field_position
where %s and s.rdb$field_name is not null order by k.rdb$constraint_name, s.rdb$field_position)",
                  from, keys);
  }

  static std::string indicesOf(std::string_view indices) {
    return Format(R"(select trim(i.rdb$index_name) as NAME, trim(s.rdb$field_name) as FIELD_NAME,
  coalesce(i.rdb$unique_flag, 0) as IS_UNIQUE, coalesce(i.rdb$index_type, 0) as IS_DESCENDING,
  trim(i.rdb$relation_name) as TABLE_NAME
from rdb$indices i left join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name
where %s
  and not exists (select 1 from rdb$relation_constraints k where k.rdb$index_name = i.rdb$index_name)
order by i.rdb$index_name, s.rdb$field_position)",
                  indices);
  }

  /// Whether the server makes an index over `fields` of `table`, or over `expression` of them where one is given, on a
  /// table of its own with the same columns, `field` of type `type`.
  bool indexMadeOnATrial(TnSQLConnection& connection, const Name& table, const Names& fields, const Name& field,
                         TipoCampo type, const std::string& expression) const {
    std::vector<std::string> columns;
    // What each value takes in the entry, where it is sure: a number, a date or a time no more than 16 bytes, and a
    // text in the binary collation of its character set (the one named after it) its characters' bytes. Any other
    // collation makes entries by rules of its own.
    std::vector<std::optional<int>> valueBytes;
    constexpr int fixedValue = 16;
    const auto fixedType = [](TipoCampo kind) { return !isText(kind) && kind != Blob && kind != Clob; };
    // The catalogue's codes of the integers, floats, dates, times, moments and booleans.
    const auto fixedColumn = [](std::int64_t code) {
      return std::ranges::count(std::array<std::int64_t, 9>{7, 8, 10, 12, 13, 16, 23, 27, 35}, code) != 0;
    };
    for (const Name& name : fields) {
      const Registro column =
          connection
              .Query(FormatSQL("select F.RDB$FIELD_TYPE as T, F.RDB$FIELD_LENGTH as L, F.RDB$CHARACTER_LENGTH as C, "
                               "F.RDB$FIELD_SCALE as S, F.RDB$FIELD_PRECISION as P, F.RDB$FIELD_SUB_TYPE as U, "
                               "trim(CS.RDB$CHARACTER_SET_NAME) as CS, trim(CO.RDB$COLLATION_NAME) as CO, "
                               "CS.RDB$BYTES_PER_CHARACTER as B "
                               "from RDB$RELATION_FIELDS R join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                               "left join RDB$CHARACTER_SETS CS on CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                               "left join RDB$COLLATIONS CO on CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                               "and CO.RDB$COLLATION_ID = coalesce(R.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
                               "where R.RDB$RELATION_NAME = %s and R.RDB$FIELD_NAME = %s",
                               table, name))
              .First();
      const bool text = !column["CS"].IsNull();
      const bool binary = text && column["CS"].AsString() == column["CO"].AsString() && !column["B"].IsNull();
      // A collation of the customer's may have a name that only quotes reach.
      const std::string characters =
          text ? Format(" character set %s collate %s", column["CS"], written(column["CO"].AsString())) : "";
      std::string definition;
      std::optional<int> bytes;
      if (name == field) {
        definition = typeName(type) + (isText(type) ? characters : "");
        if (isText(type) && binary) bytes = type.size * column["B"].AsInteger();
        if (fixedType(type)) bytes = fixedValue;
      } else if (text) {
        definition = Format("%s(%s)%s", column["T"].AsInteger() == 14 ? "char" : "varchar", column["C"], characters);
        if (binary && !column["C"].IsNull()) bytes = column["C"].AsInteger() * column["B"].AsInteger();
      } else {
        // Numbers, dates and the like take as much room in a key at any width that a release gives them.
        definition = column["T"].AsInteger() == 27 ? "double precision" : "bigint";
        if (column["T"].AsInteger() == 35) definition = "timestamp";
        if (fixedColumn(column["T"].AsInteger())) bytes = fixedValue;
      }
      valueBytes.push_back(bytes);
      // Under the names that the table gives them, which an expression reads.
      columns.push_back(Format("\"%s\" %s", StringReplace(name, "\"", "\"\""), definition));
    }
    // An entry that fits on any page, or on the database's, is not tried: making the table and the index and dropping
    // them again would write dozens of pages, each a sync where the customer's database writes through. The server
    // works out an entry over an expression from the expression's type.
    if (const std::optional<int> entry = indexEntryBytes(valueBytes); expression.empty() && entry) {
      if (*entry <= entrySureToFit(smallestPageMade)) return true;
      const std::int64_t page =
          connection.Query("select MON$PAGE_SIZE as PAGE_SIZE from MON$DATABASE").First()["PAGE_SIZE"].AsInteger();
      if (*entry <= entrySureToFit(page)) return true;
    }
    const Name trial = "DBMIG_PROVA_INDICE";
    const auto dropTrial = [&] { connection.ExecuteDirect("drop table " + trial, {neCannotDrop}); };
    // One that a cut-off check left goes first; asked, so that a missing one costs no refused statement.
    if (!connection.Query(FormatSQL("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = %s", trial)).IsEmpty())
      dropTrial();
    Names segments;
    for (const Name& name : fields) segments.push_back('"' + StringReplace(name, "\"", "\"\"") + '"');
    connection.ExecuteDirect(Format("create table %s (%s)", trial, Join(columns, ", ")));
    bool fits = true;
    try {
      connection.ExecuteDirect(Format("create index %0:s on %0:s %1:s", trial,
                                      expression.empty() ? "(" + Join(segments, ", ") + ")" : expression));
    } catch (const EDatabaseError& error) {
      if (std::string_view(error.what()).find("key size") == std::string_view::npos) {
        dropTrial();
        throw;
      }
      fits = false;
    }
    dropTrial();
    return fits;
  }

  static std::string written(const Name& name) {
    const bool plain = !name.empty() && name[0] >= 'A' && name[0] <= 'Z' &&
                       name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$") == std::string::npos &&
                       !reservedWord(name, PlainNames::Capitals);
    return plain ? name : '"' + StringReplace(name, "\"", "\"\"") + '"';
  }

  /// With an empty `field`, what uses any part of the table or view.
  static void collectCodeUsing(TnSQLConnection& connection, const Name& table, const Name& field,
                               std::vector<Obstacle>& obstacles) {
    // An expression in a view is listed under its own generated domain. Triggers of keys go with their keys.
    const auto users =
        connection.Query(Format(R"(select trim(coalesce(v.rdb$relation_name, d.rdb$dependent_name)) as NAME,
  v.rdb$view_source as VIEW_SOURCE, t.rdb$trigger_source as TRIGGER_SOURCE, trim(t.rdb$relation_name) as TRIGGER_TABLE,
  t.rdb$trigger_type as TRIGGER_TYPE, t.rdb$trigger_sequence as TRIGGER_POSITION, t.rdb$trigger_inactive as IS_INACTIVE
from rdb$dependencies d
left join rdb$relation_fields c on d.rdb$dependent_type = 3 and c.rdb$field_source = d.rdb$dependent_name
left join rdb$relations v
  on v.rdb$relation_name = iif(d.rdb$dependent_type = 1, d.rdb$dependent_name, c.rdb$relation_name)
left join rdb$triggers t on d.rdb$dependent_type = 2 and t.rdb$trigger_name = d.rdb$dependent_name
where d.rdb$depended_on_name = %s%s and coalesce(t.rdb$system_flag, 0) <> 4)",
                                quoted(table), andNamed("d.rdb$field_name", field)));
    for (const Registro& user : users) {
      const Name name = user["NAME"].AsString();
      if (name == table || findNamed(obstacles, name)) continue;
      if (!user["VIEW_SOURCE"].IsNull()) {
        collectCodeUsing(connection, name, {}, obstacles);
        obstacles.push_back(
            {name, {"drop view " + written(name)}, {viewStatement(connection, name, user["VIEW_SOURCE"])}});
      } else if (!user["TRIGGER_SOURCE"].IsNull() && user["TRIGGER_TYPE"].AsInteger() < 128 &&
                 !name.starts_with("CHECK_")) {
        obstacles.push_back({name, {"drop trigger " + written(name)}, {triggerStatement(user)}});
      } else {
        throw Exception(Format("%s.%s cannot be rebuilt while %s uses it", table, field, name));
      }
    }
  }

  static std::string viewStatement(TnSQLConnection& connection, const Name& view, const Variant& source) {
    Names columns;
    for (const Registro& column : connection.Query(dialect().columnsQuery(view)))
      columns.push_back(written(column["NAME"].AsString()));
    return Format("create view %s (%s) as %s", written(view), Join(columns, ", "), source);
  }

  static std::string triggerStatement(const Registro& row) {
    // The type plus one holds "after" in its lowest bit, and then two bits for each of up to three events.
    const auto bits = static_cast<unsigned>(row["TRIGGER_TYPE"].AsInteger() + 1);
    TriggerDefinition trigger{.timing = static_cast<TTipoEventoTrigger>(bits & 1U)};
    for (unsigned events = bits >> 1U; events != 0; events >>= 2U) {
      trigger.events.push_back(static_cast<TVincularComando>((events & 3U) - 1));
    }
    return Format("create trigger %s for %s %s %s position %d\n%s", written(row["NAME"].AsString()),
                  written(row["TRIGGER_TABLE"].AsString()), row["IS_INACTIVE"].AsInteger() != 0 ? "inactive" : "active",
                  triggerMoment(trigger), row["TRIGGER_POSITION"], row["TRIGGER_SOURCE"]);
  }

 public:
  // A trigger made here neither waits for a transaction that has written to its table nor sees the rows that it wrote;
  // the server counts each transaction's writes to each table, and only the writes that were made.
  std::string openWritersQuery(const Names& tables) const override {
    Names listed;
    for (const Name& table : tables) listed.push_back(quoted(table));
    return Format(
        "select a.mon$remote_pid as PROCESS_ID, trim(a.mon$user) as USER_NAME, "
        "coalesce(a.mon$remote_address, 'local') as CLIENT_ADDRESS, a.mon$remote_process as PROGRAM, "
        "cast(list(distinct trim(s.mon$table_name), ', ') as varchar(8000)) as TABLES, "
        "cast(list(distinct iif(r.mon$record_inserts > 0, trim(s.mon$table_name), null), ', ') as varchar(8000)) "
        "as INSERTED from mon$attachments a join mon$transactions t on t.mon$attachment_id = a.mon$attachment_id "
        "join mon$table_stats s on s.mon$stat_group = 2 and s.mon$stat_id = t.mon$stat_id "
        "join mon$record_stats r on r.mon$stat_id = s.mon$record_stat_id "
        "where a.mon$system_flag = 0 and a.mon$attachment_id <> current_connection and %s"
        "r.mon$record_inserts + r.mon$record_updates + r.mon$record_deletes > 0 "
        "group by a.mon$attachment_id, 1, 2, 3, 4 order by a.mon$attachment_id",
        listed.empty() ? std::string() : "s.mon$table_name in (" + Join(listed, ", ") + ") and ");
  }

  // A statement is bound to the triggers of its tables as it is prepared, and one that was prepared before a keeper
  // writes past it for as long as the link holds it.
  std::string preparedStatementsQuery(const Names& tables) const override {
    Names named;
    for (const Name& table : tables) named.push_back("s.mon$sql_text containing " + quoted(table));
    return Format(
        "select a.mon$remote_pid as PROCESS_ID, trim(a.mon$user) as USER_NAME, "
        "coalesce(a.mon$remote_address, 'local') as CLIENT_ADDRESS, a.mon$remote_process as PROGRAM, "
        "s.mon$sql_text as SQL_TEXT from mon$statements s join mon$attachments a on a.mon$attachment_id = "
        "s.mon$attachment_id where a.mon$system_flag = 0 and a.mon$attachment_id <> current_connection and (%s) "
        "order by a.mon$attachment_id, s.mon$statement_id",
        Join(named, " or "));
  }

  // A default is a literal or a value of the session: only a literal gives every row the same, and of texts not one
  // that a date reads as the day or the moment ('NOW', 'TODAY'). The value is the literal as the column takes it.
  std::optional<Variant> columnDefaultValue(TnSQLConnection& connection, const Name& table,
                                            const Name& column) const override {
    const auto found = connection.Query(
        Format("select coalesce(c.rdb$default_source, f.rdb$default_source) as SOURCE from rdb$relation_fields c join "
               "rdb$fields f on f.rdb$field_name = c.rdb$field_source where c.rdb$relation_name = %s and "
               "c.rdb$field_name = %s and f.rdb$computed_blr is null and c.rdb$identity_type is null",
               quoted(table), quoted(column)));
    if (found.IsEmpty() || found.First()["SOURCE"].IsNull()) return std::nullopt;
    static const std::regex literal(
        R"re(^\s*default\s+((?:(?:date|time|timestamp)\s+)?'((?:[^']|'')*)'|[-+]?[0-9]+(?:\.[0-9]*)?(?:e[-+]?[0-9]+)?|null)\s*$)re",
        std::regex::icase);
    const std::string source = found.First()["SOURCE"].AsString();
    std::smatch parts;
    if (!std::regex_match(source, parts, literal)) return std::nullopt;
    const std::string text = UpperCase(Trim(parts[2].str()));
    if (text == "NOW" || text == "TODAY" || text == "TOMORROW" || text == "YESTERDAY") return std::nullopt;
    try {
      return connection
          .Query(Format("select cast(%s as type of column %s.%s) as VALOR from rdb$database", parts[1].str(),
                        written(table), written(column)))
          .First()["VALOR"];
    } catch (const EDatabaseError&) {
      return std::nullopt;
    }
  }

  // A table's trigger runs before or after the rows, at any update of them: the type less one holds the phase in its
  // lowest bit. The triggers of the database and of its transactions are told apart elsewhere.
  TriggerFiring triggerFiring(TnSQLConnection& connection, const Name& /*table*/, const Name& trigger) const override {
    TriggerFiring firing;
    const auto rows = connection.Query(
        FormatSQL("select rdb$trigger_type as T from rdb$triggers where rdb$trigger_name = %s", trigger));
    if (rows.IsEmpty()) return firing;
    const long type = std::stol(rows.First()["T"].AsString());
    firing.before = type < 1 || type >= 8192 || ((type - 1) & 1) == 0;
    return firing;
  }

  // The server's hash is of 64 bits, and weak over short texts: the key's and the value's are taken modulo a prime
  // below 2^31 and mixed by a product, so that two rows that swap their values change the sum too.
  // A value goes into the digest as its bytes: a text of the character set NONE may hold bytes that are no UTF-8, as
  // a Latin-1 application wrote them, which the server refuses to join to a text of the link's character set.
  static constexpr const char* asBytes = "cast('' as varchar(1) character set octets)";

  std::string digestKey(const std::vector<std::string>& columns) const override {
    if (columns.empty()) return "''";
    std::vector<std::string> texts;
    for (const std::string& column : columns) texts.push_back(Format("coalesce(%s || %s, '')", asBytes, column));
    return Format("(%s)", Join(texts, " || '|' || "));
  }
  std::string valueDigest(const std::string& key, const std::string& column) const override {
    const std::string value = Format("coalesce(mod(hash(%s || %s), 2147483629), 7)", asBytes, column);
    return Format("mod(mod(hash(%s), 2147483629) * (%s + 3) + %s, 2147483629)", key, value, value);
  }

  // What a prepared statement runs under it is bound with it: the code of the procedures and functions that it calls,
  // and the triggers of the tables and views that it writes to. Each of them, and each view, is in the catalogue's
  // dependencies on what it reaches, and writes to a table where its code says so.
  std::vector<WrittenThrough> writtenThrough(TnSQLConnection& connection, const std::set<Name>& tables) const override {
    struct Reached {
      bool called;
      Name table;  ///< The kept table that it writes to in the end.
    };
    std::map<Name, Reached> reached;
    for (const Name& table : tables) reached.emplace(table, Reached{false, table});
    std::vector<WrittenThrough> through;
    for (Names next(tables.begin(), tables.end()); !next.empty();) {
      // The server takes at most 1500 values in a list.
      const auto taken = static_cast<std::ptrdiff_t>(std::min<std::size_t>(next.size(), 500));
      Names listed;
      for (auto name = next.begin(); name != next.begin() + taken; ++name) listed.push_back(quoted(*name));
      next.erase(next.begin(), next.begin() + taken);
      for (const Registro& row : connection.Query(Format(
               "select trim(d.rdb$dependent_name) as NAME, d.rdb$dependent_type as KIND, "
               "trim(d.rdb$depended_on_name) as REACHED, trim(t.rdb$relation_name) as TRIGGER_TABLE, "
               "coalesce(p.rdb$procedure_source, f.rdb$function_source, t.rdb$trigger_source, "
               "k.rdb$package_body_source) as CODE from rdb$dependencies d "
               "left join rdb$procedures p on d.rdb$dependent_type = 5 and p.rdb$procedure_name = d.rdb$dependent_name "
               "and p.rdb$package_name is null "
               "left join rdb$functions f on d.rdb$dependent_type = 15 and f.rdb$function_name = d.rdb$dependent_name "
               "and f.rdb$package_name is null "
               "left join rdb$triggers t on d.rdb$dependent_type = 2 and t.rdb$trigger_name = d.rdb$dependent_name "
               "left join rdb$packages k on d.rdb$dependent_type = 19 and k.rdb$package_name = d.rdb$dependent_name "
               "where d.rdb$dependent_type in (1, 2, 5, 15, 19) and d.rdb$depended_on_name in (%s) "
               "and d.rdb$field_name is null order by 1",
               Join(listed, ", ")))) {
        const auto kind = row["KIND"].AsInteger();
        const auto on = reached.find(row["REACHED"].AsString());
        if (on == reached.end()) continue;
        // A trigger writes for the table or view that it is on; one of the database's is on none.
        const Name name = kind == 2 ? (row["TRIGGER_TABLE"].IsNull() ? Name() : row["TRIGGER_TABLE"].AsString())
                                    : row["NAME"].AsString();
        if (name.empty() || reached.contains(name)) continue;
        if (kind != 1 && (row["CODE"].IsNull() || !codeWritesTo(row["CODE"].AsString(), on->first, on->second.called)))
          continue;
        const Name table = on->second.table;
        const bool called = kind != 1 && kind != 2;
        const char* noun = kind == 1 ? "view" : kind == 5 ? "procedure" : kind == 15 ? "function" : "package";
        const std::string what = kind == 2
                                     ? Format("the trigger %s of %s, which writes to %s",
                                              written(row["NAME"].AsString()), written(name), written(table))
                                     : Format("the %s %s, which writes to %s", noun, written(name), written(table));
        reached.emplace(name, Reached{called, table});
        through.push_back({name, called, what});
        next.push_back(name);
      }
    }
    return through;
  }

  /// Whether PSQL `code` writes to `name`, a table or view, or calls it, a procedure, a function or a package.
  static bool codeWritesTo(const std::string& code, const Name& name, bool called) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    const std::string verb =
        called ? "" : R"((?:insert\s+into|update\s+or\s+insert\s+into|update|delete\s+from|merge\s+into)\s+)";
    const std::regex use(R"((^|[^A-Za-z0-9_$"]))" + verb + "(\"?)" + std::regex_replace(name, special, R"(\$&)") +
                             R"(\2([^A-Za-z0-9_$]|$))",
                         std::regex::icase);
    return std::regex_search(code, use);
  }

  // The short wait outlasts the server's own background work on a table, but not another user's.
  int lockWaitSeconds() const override { return 5; }
};

}  // namespace

const Dialect& dialect() {
  static const FirebirdDialect instance;
  return instance;
}

}  // namespace host::firebird
