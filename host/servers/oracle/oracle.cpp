#include "servers/oracle/oracle.h"

#include <regex>
#include <utility>

#include "data/statement.h"
#include "host/text.h"
#include "platform/iso_text.h"

namespace host::oracle {
namespace {

/// Oracle has no time of day by itself; it is kept as a moment of this day.
constexpr TDate dayOfTimes{std::chrono::year{1899}, std::chrono::December, std::chrono::day{30}};

/// The bytes that a text literal may have; a binary literal may have half as many.
constexpr std::size_t longestLiteral = 4000;

/// Bodies are given in Firebird's manner: with a leading "AS", and without the colon before NEW and OLD.
std::string triggerBody(const std::string& given) {
  const std::string body = std::regex_replace(given, std::regex(R"(^\s*AS\s+)", std::regex::icase), "");
  // Texts, quoted names and remarks are left as they are.
  static const std::regex row(R"((^|[^:\w.$#])(NEW|OLD)\.)", std::regex::icase);
  std::string written;
  StatementScan(body).forEachPiece([&](std::string_view piece, bool plain) {
    written += plain ? std::regex_replace(std::string(piece), row, "$1:$2.") : std::string(piece);
  });
  return written;
}

class OracleDialect final : public Dialect {
 public:
  TTipoCon kind() const override { return TTipoCon::Oracle; }
  SchemaChanges schemaChanges() const override { return SchemaChanges::SelfCommitting; }
  std::string serverVersionQuery() const override {
    return "select VERSION from PRODUCT_COMPONENT_VERSION where PRODUCT like 'Oracle%'";
  }
  std::string oneRowSource() const override { return "dual"; }

  // Every change of the schema would release a table lock, and DBMS_LOCK is rarely granted. The user must be able to
  // read V$SESSION.
  bool claimUpgrade(Driver& driver) const override {
    driver.execute("begin dbms_application_info.set_client_info('DBMIG_UPGRADE'); end;", false);
    return driver
        .query(
            "select 1 from v$session where client_info = 'DBMIG_UPGRADE' and username = user "
            "and sid <> sys_context('USERENV', 'SID')")
        .IsEmpty();
  }

  // A schema is the database: its sessions are those of its user and those that work in it.
  std::string otherSessionsQuery() const override {
    return "select s.process as PROCESS_ID, s.username as USER_NAME, s.machine as CLIENT_ADDRESS, s.program as PROGRAM "
           "from v$session s where s.type = 'USER' and (s.username = user or s.schemaname = user) "
           "and s.sid <> sys_context('USERENV', 'SID') order by s.sid";
  }

  // A change of the schema gives up at once, but a statement on rows waits for as long as the lock is held.
  std::string lockHoldersQuery() const override {
    return "select s.process as PROCESS_ID, s.username as USER_NAME, s.machine as CLIENT_ADDRESS, s.program as PROGRAM "
           "from v$session w join v$session s on s.sid = w.blocking_session "
           "where w.client_info = 'DBMIG_UPGRADE' and w.username = user";
  }

  std::string typeName(TipoCampo type) const override {
    const TipoCampo stored = storedType(type);
    switch (stored.type) {
      case TFieldType::Varchar: return Format("varchar2(%d char)", stored.size);
      case TFieldType::Char: return Format("char(%d char)", stored.size);
      case TFieldType::Numeric: return Format("number(%d,%d)", stored.size, stored.scale);
      case TFieldType::Double: return "float";
      default: return Dialect::typeName(stored);
    }
  }

  TipoCampo storedType(TipoCampo type) const override {
    switch (type.type) {
      case TFieldType::Smallint: return Numeric(5);
      case TFieldType::Integer: return Numeric(10);
      case TFieldType::Bigint: return Numeric(19);
      case TFieldType::Time: return Timestamp;
      case TFieldType::Varchar: return std::cmp_greater(type.size, longestLiteral) ? Clob : normalized(type);
      default: return normalized(type);
    }
  }

  std::string textLiteral(std::string_view text) const override {
    if (text.size() <= longestLiteral) return quoted(text);
    std::vector<std::string> pieces;
    while (!text.empty()) {
      std::size_t length = std::min(text.size(), longestLiteral);
      while (length < text.size() && CharLength(text.substr(length, 1)) == 0) --length;
      pieces.push_back(Format("to_clob(%s)", quoted(text.substr(0, length))));
      text.remove_prefix(length);
    }
    return Join(pieces, " || ");
  }

  std::string bytesLiteral(std::string_view bytes) const override { return Format("hextoraw('%s')", hexText(bytes)); }

  std::string timeLiteral(TTime time) const override {
    return timestampLiteral(std::chrono::local_days(dayOfTimes) + time);
  }

  // "fetch first" came only with version 12.
  std::string limitRows(const std::string& select, const std::string& count) const override {
    return Format("select * from (%s) where rownum <= %s", Trim(select), count);
  }

  std::string objectsQuery(ObjectKind kind, const Name& name) const override {
    const auto query = [&](std::string_view object, std::string_view view) {
      // What was dropped stays in the recycle bin under such a name.
      return Format("select %0:s_name as NAME from %1:s where %0:s_name not like 'BIN$%%'%2:s", object, view,
                    andNamed(Format("%s_name", object), name));
    };
    switch (kind) {
      case ObjectKind::Table: return query("table", "user_tables");
      case ObjectKind::View: return query("view", "user_views");
      case ObjectKind::Sequence: return query("sequence", "user_sequences");
      case ObjectKind::Constraint: return query("constraint", "user_constraints");
      case ObjectKind::Index: break;
    }
    return query("index", "user_indexes");
  }

  std::string columnsQuery(const Name& table) const override {
    return Format(R"(select column_name as NAME,
  case when data_type like 'TIMESTAMP%%' then 36 else decode(data_type, 'VARCHAR2', 1, 'FLOAT', 6, 'BINARY_DOUBLE', 6,
    'DATE', 9, 'BLOB', 15, 'CLOB', 16, 'CHAR', 23, 'NUMBER', 37, 0) end as FIELD_TYPE,
  coalesce(data_precision, char_length) as FIELD_SIZE, data_scale as FIELD_SCALE, decode(nullable, 'N', 1, 0) as NOT_NULL
from user_tab_columns where table_name = %s order by column_id)",
                  quoted(table));
  }

  std::string keysQuery(const Name& table, bool referring) const override {
    return Format(R"(select decode(k.constraint_type, 'R', 'F', k.constraint_type) as KIND, k.table_name as TABLE_NAME,
  k.constraint_name as NAME, c.column_name as FIELD_NAME, p.table_name as REF_TABLE, p.column_name as REF_FIELD,
  decode(k.delete_rule, 'CASCADE', 1, 0) as CASCADES_DELETE, 0 as CASCADES_UPDATE
from user_constraints k join user_cons_columns c on c.constraint_name = k.constraint_name
left join user_cons_columns p on p.constraint_name = k.r_constraint_name and p.position = c.position
where %s.table_name = %s and k.constraint_type in ('P', 'U', 'R') order by k.constraint_name, c.position)",
                  referring ? "p" : "k", quoted(table));
  }

  // An index that a key adopted counts as the key's own, whatever its name: the two go together.
  std::string indicesQuery(const Name& table) const override {
    return Format(
        R"(select i.index_name as NAME, c.column_name as FIELD_NAME, decode(i.uniqueness, 'UNIQUE', 1, 0) as IS_UNIQUE,
  0 as IS_DESCENDING
from user_indexes i join user_ind_columns c on c.index_name = i.index_name
where i.table_name = %s and not exists (select 1 from user_constraints k where k.index_name = i.index_name)
order by i.index_name, c.column_position)",
        quoted(table));
  }

  std::string triggersQuery(const Name& table) const override {
    return Format(
        "select trigger_name as NAME, decode(status, 'ENABLED', 1, 0) as IS_ACTIVE from user_triggers "
        "where table_name = %s order by 1",
        quoted(table));
  }

  std::string addColumn(const Name& table, const Name& field, TipoCampo type) const override {
    return Format("alter table %s add (%s %s)", table, field, typeName(type));
  }

  std::string setNotNull(const Name& table, const Column& column, bool notNull) const override {
    return Format("alter table %s modify (%s %s)", table, column.name, notNull ? "not null" : "null");
  }

  // A column with values may only grow, or be a text that shrinks to a length they all fit.
  bool retypesInPlace(TipoCampo from, TipoCampo wanted) const override {
    const TipoCampo to = storedType(wanted);
    if (from.type == TFieldType::Varchar) return isText(to);
    if (from.type == TFieldType::Numeric) {
      return to.type == from.type && from.size > 0 && to.scale >= from.scale &&
             to.size - to.scale >= from.size - from.scale;
    }
    return (from.type == TFieldType::Char && to.type == from.type && to.size >= from.size) ||
           (from == Date && to == Timestamp);
  }

  std::string retypeColumn(const Name& table, const Column& column, TipoCampo to) const override {
    return Format("alter table %s modify (%s %s)", table, column.name, typeName(to));
  }

  // The assignment converts, and unlike a cast it works for large objects. A text of only blanks keeps one, or it
  // would turn into null.
  std::string converted(const Column& column, TipoCampo /*to*/) const override {
    return column.type.type == TFieldType::Char ? Format("nvl(rtrim(%0:s), substr(%0:s, 1, 1))", column.name)
                                                : column.name;
  }

  // An index that a key adopted would stay behind, and keep the old fields unique.
  std::string dropKey(const Key& key) const override {
    return Dialect::dropKey(key) + (key.kind == Key::Kind::Foreign ? "" : " drop index");
  }

  bool cascadesUpdates() const override { return false; }
  bool allowsTwinIndex() const override { return false; }

  // Oracle reads an index in both directions, and would hide a descending column behind a generated one.
  std::string createIndex(const Index& index, const Names& nullable) const override {
    return Dialect::createIndex({index.table, index.name, index.fields, index.unique}, nullable);
  }

  // A sequence cannot be set before version 18; it can be given one long stride.
  std::string advanceSequence(const Name& name, std::int64_t value) const override {
    return Format(R"(declare
  pragma autonomous_transaction;
  V number;
begin
  execute immediate 'select %0:s.nextval from dual' into V;
  if V < %1:d then
    execute immediate 'alter sequence %0:s increment by ' || (%1:d - V);
    execute immediate 'select %0:s.nextval from dual' into V;
  end if;
  execute immediate 'alter sequence %0:s increment by 1';
end;)",
                  name, value);
  }

  std::string nextValue(const Name& name) const override { return name + ".nextval"; }

  // Oracle keeps a trigger that does not compile, and only warns.
  Statements createTrigger(const TriggerDefinition& trigger) const override {
    return {Format("create or replace trigger %s %s on %s for each row\n%s", trigger.name, triggerMoment(trigger),
                   trigger.table, triggerBody(trigger.body)),
            Format(R"(begin
  for E in (select text from user_errors where name = '%s' and type = 'TRIGGER' and attribute = 'ERROR') loop
    raise_application_error(-20000, E.text);
  end loop;
end;)",
                   trigger.name)};
  }

  std::string switchTrigger(const Name& /*table*/, const Name& name, bool on) const override {
    return Format("alter trigger %s %s", name, on ? "enable" : "disable");
  }

  Statements createView(const Name& name, std::string_view select) const override {
    return {Format("create or replace view %s as %s", name, select)};
  }

 private:
  std::string locate(Sql sought, Sql text) const override { return Format("instr(%s, %s)", text, sought); }

  std::string substring(Sql text, Sql start, Sql length) const override {
    return Format("substr(%s, %s, %s)", text, start, length);
  }

  std::string addToDate(const Name& unit, Sql amount, Sql moment) const override {
    if (unit == "DAY") return Format("(%s + (%s))", moment, amount);
    return Format("add_months(%s, %s(%s))", moment, unit == "YEAR" ? "12 * " : "", amount);
  }
};

std::optional<TnDBErros> errorKind(const odbc::Diagnosis& diagnosis, const std::string& sql) {
  switch (diagnosis.nativeCode) {
    case 1: return neKeyViolation;
    case 2291:
    case 2292: return neForeignKey;
    // A name, column, index, key or trigger that exists, and a column that is NOT NULL already, or nullable already.
    case 955:
    case 957:
    case 1408:
    case 1430:
    case 1442:
    case 1451:
    case 2260:
    case 2261:
    case 2264:
    case 2275:
    case 4081: return neObjectExists;
    // A missing column, table, index, sequence, key or trigger, and a key or table that others refer to.
    case 904:
    case 942:
    case 1418:
    case 2273:
    case 2289:
    case 2429:
    case 2441:
    case 2443:
    case 2449:
    case 4080: return StatementScan(sql).drops() ? std::optional(neCannotDrop) : std::nullopt;
    default: return {};
  }
}

}  // namespace

const Dialect& dialect() {
  static const OracleDialect instance;
  return instance;
}

odbc::Profile profile() {
  return {
      errorKind,
      {"alter session set nls_numeric_characters = '.,'", "alter session set nls_date_format = 'YYYY-MM-DD HH24:MI:SS'",
       "alter session set nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SS.FF'"}};
}

}  // namespace host::oracle
