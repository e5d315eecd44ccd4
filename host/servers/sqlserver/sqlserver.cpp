#include "servers/sqlserver/sqlserver.h"

#include <regex>

#include "data/statement.h"
#include "host/text.h"
#include "platform/iso_text.h"

namespace host::sqlserver {
namespace {

/// The statement that gives a trigger "set nocount on" as its first command, or nothing when it begins so already.
std::optional<std::string> silenced(const std::string& name, const std::string& source) {
  // Comments, texts and quoted names are single tokens, so that no word inside them is taken for a keyword.
  static const std::regex token(R"(--.*|/\*[\s\S]*?\*/|'[^']*'|"[^"]*"|\[[^\]]*\]|\w+)");
  static const std::regex silent(R"(\s*(begin\s+)?set\s+nocount\s+on\b)", std::regex::icase);
  std::optional<std::size_t> start;
  std::optional<std::size_t> on;
  std::string previous;
  for (std::sregex_iterator it(source.begin(), source.end(), token), end; it != end; ++it) {
    const std::string word = UpperCase(it->str());
    const auto position = static_cast<std::size_t>(it->position());
    if (!start && (word == "CREATE" || word == "ALTER")) start = position;
    if (!on && word == "ON") on = position;
    if (start && on && word == "AS" && previous != "EXECUTE" && previous != "EXEC") {
      const std::string body = it->suffix();
      if (std::regex_search(body, silent, std::regex_constants::match_continuous)) return {};
      // The source of a renamed trigger still has its old name.
      return Format("%screate or alter trigger %s %sas set nocount on;%s", source.substr(0, *start), name,
                    source.substr(*on, position - *on), body);
    }
    previous = word;
  }
  throw Exception(Format("The source of trigger %s has no body", name));
}

std::string sessions(std::string_view condition) {
  return Format(
      "select s.host_process_id as PROCESS_ID, s.login_name as USER_NAME, "
      "coalesce(c.client_net_address, s.host_name) as CLIENT_ADDRESS, s.program_name as PROGRAM "
      "from sys.dm_exec_sessions s left join sys.dm_exec_connections c on c.session_id = s.session_id "
      "and c.parent_connection_id is null where s.is_user_process = 1 and s.database_id = db_id() and %s "
      "order by s.session_id",
      condition);
}

class SQLServerDialect final : public Dialect {
 public:
  TTipoCon kind() const override { return TTipoCon::SQLServer; }
  std::string serverVersionQuery() const override {
    return "select cast(SERVERPROPERTY('ProductVersion') as varchar(128))";
  }

  bool claimUpgrade(Driver& driver) const override {
    return driver
               .query(
                   "declare @R int; exec @R = sp_getapplock 'DBMIG_UPGRADE', 'Exclusive', 'Session', 0; select @R as R")
               .First()["R"]
               .AsInteger() >= 0;
  }

  std::string otherSessionsQuery() const override { return sessions("s.session_id <> @@SPID"); }

  // A claimed link is the one that holds the application lock; a lock is waited for without limit.
  std::string lockHoldersQuery() const override {
    return sessions(
        "s.session_id in (select r.blocking_session_id from sys.dm_exec_requests r where r.session_id in ("
        "select l.request_session_id from sys.dm_tran_locks l where l.resource_type = 'APPLICATION' "
        "and l.request_status = 'GRANT' and l.resource_description like '%[[]DBMIG[_]UPGRADE]%'))");
  }

  std::string typeName(TipoCampo type) const override {
    switch (storedType(type).type) {
      case TFieldType::Double: return "float";
      case TFieldType::Timestamp: return "datetime2";
      case TFieldType::Blob: return "varbinary(max)";
      case TFieldType::Clob: return "varchar(max)";
      default: return Dialect::typeName(type);
    }
  }

  TipoCampo storedType(TipoCampo type) const override {
    constexpr int longestText = 8000;
    return isText(type) && type.size > longestText ? Clob : normalized(type);
  }

  // A backslash before a line break would join the lines, and vanish with the break; so both are written twice.
  // Joining pieces instead would cut the text at 4000 characters.
  std::string textLiteral(std::string_view text) const override {
    return "N" + StringReplace(StringReplace(quoted(text), "\\\n", "\\\\\n\n"), "\\\r\n", "\\\\\r\n\r\n");
  }
  std::string bytesLiteral(std::string_view bytes) const override { return "0x" + hexText(bytes); }
  std::string dateLiteral(TDate date) const override { return typed(date, Date); }
  std::string timeLiteral(TTime time) const override { return typed(time, Time); }
  std::string timestampLiteral(TDateTime moment) const override { return typed(moment, Timestamp); }

  // The count goes after SELECT and DISTINCT, which only blanks and comments may come before.
  std::string limitRows(const std::string& select, const std::string& count) const override {
    const std::string sql = Trim(select);
    const std::vector<LeadingWord> words = StatementScan(sql).leadingWords(2);
    bool first = true;
    StatementScan(std::string_view(sql).substr(0, words.empty() ? 0 : words.front().begin))
        .forEachPiece([&](std::string_view piece, bool plain) {
          first = first && (plain ? piece.find_first_not_of(" \t\r\n") == std::string_view::npos
                                  : piece.starts_with("--") || piece.starts_with("/*"));
        });
    if (words.empty() || words.front().word != "SELECT" || !first)
      throw Exception(
          Format("The rows of this statement cannot be limited, as it does not begin with SELECT: %s", sql));
    const std::size_t at = words.size() > 1 && words[1].word == "DISTINCT" ? words[1].end : words[0].end;
    return sql.substr(0, at) + " top " + count + sql.substr(at);
  }

  std::string objectsQuery(ObjectKind kind, const Name& name) const override {
    const auto objects = [&](std::string_view types) {
      return Format(
          "select upper(name) as NAME from sys.objects "
          "where is_ms_shipped = 0 and schema_id = schema_id() and type in (%s)%s",
          types, andNamed("upper(name)", name));
    };
    switch (kind) {
      case ObjectKind::Table: return objects("'U'");
      case ObjectKind::View: return objects("'V'");
      case ObjectKind::Sequence: return objects("'SO'");
      case ObjectKind::Constraint: return objects("'PK', 'UQ', 'F', 'C'");
      case ObjectKind::Index: break;
    }
    return "select upper(name) as NAME from sys.indexes where name is not null and objectproperty(object_id, 'IsUserTable') = 1" +
           andNamed("upper(name)", name);
  }

  std::string columnsQuery(const Name& table) const override {
    return Format(R"(select upper(c.name) as NAME,
  case when t.name in ('text', 'ntext') or (t.name in ('varchar', 'nvarchar') and c.max_length = -1) then 16
    when t.name in ('varchar', 'nvarchar') then 1 when t.name = 'smallint' then 2 when t.name = 'int' then 3
    when t.name in ('float', 'real') then 6 when t.name = 'date' then 9 when t.name = 'time' then 10
    when t.name in ('varbinary', 'image') then 15 when t.name in ('char', 'nchar') then 23 when t.name = 'bigint' then 25
    when t.name in ('datetime', 'datetime2') then 36 when t.name in ('numeric', 'decimal') then 37 else 0 end as FIELD_TYPE,
  columnproperty(c.object_id, c.name, 'Precision') as FIELD_SIZE, c.scale as FIELD_SCALE,
  1 - cast(c.is_nullable as int) as NOT_NULL
from sys.columns c join sys.types t on t.user_type_id = c.system_type_id
where c.object_id = object_id(%s) order by c.column_id)",
                  quoted(table));
  }

  std::string keysQuery(const Name& table, bool referring) const override {
    constexpr std::string_view uniqueKeys = R"(
union all
select left(k.type, 1) collate database_default, upper(object_name(k.parent_object_id)), upper(k.name),
  upper(col_name(c.object_id, c.column_id)), null, null, 0, 0, c.key_ordinal
from sys.key_constraints k join sys.index_columns c on c.object_id = k.parent_object_id and c.index_id = k.unique_index_id
where c.key_ordinal > 0 and k.parent_object_id = object_id(%s))";
    return Format(R"(select 'F' as KIND, upper(object_name(k.parent_object_id)) as TABLE_NAME, upper(k.name) as NAME,
  upper(col_name(c.parent_object_id, c.parent_column_id)) as FIELD_NAME,
  upper(object_name(k.referenced_object_id)) as REF_TABLE,
  upper(col_name(c.referenced_object_id, c.referenced_column_id)) as REF_FIELD,
  iif(k.delete_referential_action = 1, 1, 0) as CASCADES_DELETE, iif(k.update_referential_action = 1, 1, 0) as CASCADES_UPDATE,
  c.constraint_column_id as PLACE
from sys.foreign_keys k join sys.foreign_key_columns c on c.constraint_object_id = k.object_id
where k.%s_object_id = object_id(%s)%s
order by NAME, PLACE)",
                  referring ? "referenced" : "parent", quoted(table),
                  referring ? "" : Format(uniqueKeys, quoted(table)));
  }

  std::string indicesQuery(const Name& table) const override {
    return Format(R"(select upper(i.name) as NAME, upper(col_name(c.object_id, c.column_id)) as FIELD_NAME,
  cast(i.is_unique as int) as IS_UNIQUE, cast(c.is_descending_key as int) as IS_DESCENDING
from sys.indexes i join sys.index_columns c on c.object_id = i.object_id and c.index_id = i.index_id
where i.object_id = object_id(%s) and i.is_primary_key = 0 and i.is_unique_constraint = 0 and c.key_ordinal > 0
order by i.name, c.key_ordinal)",
                  quoted(table));
  }

  std::string triggersQuery(const Name& table) const override {
    return Format(
        "select upper(name) as NAME, 1 - cast(is_disabled as int) as IS_ACTIVE from sys.triggers "
        "where parent_id = object_id(%s) order by 1",
        quoted(table));
  }

  std::string renameColumn(const Name& table, const Name& from, const Name& to) const override {
    return Format("exec sp_rename '%s.%s', '%s', 'COLUMN'", table, from, to);
  }

  // One statement sets both the type and NOT NULL, and resets the one that it does not name.
  std::string setNotNull(const Name& table, const Column& column, bool notNull) const override {
    return retypeColumn(table, {column.name, column.type, notNull}, column.type);
  }

  std::string retypeColumn(const Name& table, const Column& column, TipoCampo to) const override {
    return Format("alter table %s alter column %s %s %s", table, column.name, typeName(to),
                  column.notNull ? "not null" : "null");
  }

  bool canJoin(TipoCampo left, TipoCampo right) const override { return storedType(left) == storedType(right); }
  // Only a filtered index is in the way of a new name.
  bool keysBlockRename() const override { return true; }
  bool keysBlockRetype() const override { return true; }
  bool keysBlockNotNull() const override { return true; }

  // A unique constraint takes one null only; the other servers take any number.
  std::string addKey(const Key& key, const Names& nullable) const override {
    if (nullable.empty()) return Dialect::addKey(key, nullable);
    return createIndex({key.table, key.name, key.fields, /*unique=*/true}, nullable);
  }

  bool allowsSecondCascadePath() const override { return false; }

  std::string createIndex(const Index& index, const Names& nullable) const override {
    const std::string filter = Format(" where %s is not null", Join(nullable, " is not null and "));
    return Dialect::createIndex(index, nullable) + (index.unique && !nullable.empty() ? filter : "");
  }

  std::string dropIndex(const Index& index) const override {
    return Format("drop index %s on %s", index.name, index.table);
  }

  // A sequence never drawn from reports its start as current, so the statement's condition leaves one that starts
  // just above alone.
  std::string advanceSequence(const Name& name, std::int64_t value) const override {
    return Format(
        "if not exists (select 1 from sys.sequences where name = '%0:s' and cast(current_value as bigint) > %1:d) "
        "alter sequence %0:s restart with %2:d",
        name, value, value + 1);
  }

  // There are no row triggers and none that fire before; the body reads the tables INSERTED and DELETED.
  Statements createTrigger(const TriggerDefinition& trigger) const override {
    static const std::regex leadingAs(R"(^\s*AS\s+)", std::regex::icase);
    return {Format("create or alter trigger %s on %s %s %s as\n%s", trigger.name, trigger.table,
                   trigger.timing == TTipoEventoTrigger::Before ? "instead of" : "after", triggerEvents(trigger, ", "),
                   std::regex_replace(trigger.body, leadingAs, ""))};
  }

  // Altering a trigger also switches it on, takes its place in the firing order away and gives it the session's
  // options. One that this would change is left alone, as is an encrypted one.
  Statements silenceTriggers(TnSQLConnection& connection, const Name& table, TVincularComando event) const override {
    const std::string sources = Format(R"(select quotename(t.name) as NAME, m.definition as SOURCE
from sys.triggers t join sys.sql_modules m on m.object_id = t.object_id
  join sys.trigger_events e on e.object_id = t.object_id
where t.parent_id = object_id(%s) and lower(e.type_desc) = %s
  and t.is_disabled = 0 and m.definition is not null and m.uses_ansi_nulls = 1 and m.uses_quoted_identifier = 1
  and not exists (select 1 from sys.trigger_events o where o.object_id = t.object_id and (o.is_first = 1 or o.is_last = 1))
order by t.name)",
                                       quoted(table), quoted(triggerEvents({.events = {event}}, "")));
    Statements statements;
    for (const Registro& row : connection.Query(sources)) {
      if (const auto sql = silenced(row["NAME"].AsString(), row["SOURCE"].AsString())) statements.push_back(*sql);
    }
    return statements;
  }

  Statements createView(const Name& name, std::string_view select) const override {
    return {Format("create or alter view %s as %s", name, select)};
  }

 private:
  std::string unpadded(Sql text) const override {
    return Format("coalesce(nullif(rtrim(%s), ''), %s)", text, substring(text, "1", "1"));
  }

  std::string locate(Sql sought, Sql text) const override { return Format("charindex(%s, %s)", sought, text); }

  std::string substring(Sql text, Sql start, Sql length) const override {
    return Format("substring(%s, %s, %s)", text, start, length);
  }

  std::string extract(const Name& unit, Sql moment) const override { return Format("datepart(%s, %s)", unit, moment); }

  std::string typed(const Variant& value, TipoCampo type) const {
    return Format("cast('%s' as %s)", value, typeName(type));
  }
};

std::optional<TnDBErros> errorKind(const odbc::Diagnosis& diagnosis, const std::string& sql) {
  switch (diagnosis.nativeCode) {
    case 2601:
    case 2627: return neKeyViolation;
    // The code of a foreign key is that of a check constraint too, and the schema has none of those.
    case 547: return neForeignKey;
    // A primary key, index, column or other object that exists.
    case 1779:
    case 1913:
    case 2705:
    case 2714: return neObjectExists;
    // A missing object, constraint or column, and one that others depend on.
    case 3701:
    case 3725:
    case 3726:
    case 3728:
    case 4924:
    case 5074: return StatementScan(sql).drops() ? std::optional(neCannotDrop) : std::nullopt;
    default: return {};
  }
}

}  // namespace

const Dialect& dialect() {
  static const SQLServerDialect instance;
  return instance;
}

// With XACT_ABORT on, a tolerated error would roll the whole transaction back.
odbc::Profile profile() { return {errorKind, {"set xact_abort off", "set nocount on", "set dateformat ymd"}}; }

}  // namespace host::sqlserver
