// Across the whole chain: for each release, over every table and column that the release drops, makes anew, renames or
// retypes (as the model of the chain lists them), the objects that a user of the application makes there. Each release
// either finishes with each object there and the same, or named in what the run said; or it stops before its first
// change, with every row and the schema as they were, naming each object it would lose. Anything else is listed.

#include <chrono>
#include <csignal>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "conversion/drops.h"
#include "runner/runner_fixture.h"
#include "support/chain.h"
#include "support/definitions.h"
#include "support/stall_watch.h"

namespace tests {
namespace {

using host::Name;

/// What a customer makes over a table or a column.
enum class Kind {
  Index,
  ExpressionIndex,  ///< Firebird `computed by`; a PostgreSQL index over an expression.
  PartialIndex,     ///< PostgreSQL: an index whose condition reads the column.
  Check,
  Computed,  ///< A computed or generated column.
  View,
  Trigger,
  TriggerWhen,      ///< PostgreSQL: a trigger with a condition on the column.
  TriggerOfColumn,  ///< PostgreSQL: a trigger for updates of the column.
  Routine,          ///< A procedure, or a PostgreSQL function.
  TableRight,
  ColumnRight,
  Comment,
  Default,
  Policy,  ///< PostgreSQL, with the table's row-level security.
  Rule,    ///< PostgreSQL.
};

struct KindInfo {
  Kind kind;
  const char* code;  ///< In the names of what is planted.
  const char* text;  ///< In what the audit lists.
  bool postgresqlOnly = false;
};

const std::vector<KindInfo> kinds{
    {Kind::Index, "IX", "index"},
    {Kind::ExpressionIndex, "IE", "expression index"},
    {Kind::PartialIndex, "IP", "partial index", true},
    {Kind::Check, "CK", "check"},
    {Kind::Computed, "GC", "computed column"},
    {Kind::View, "VW", "view"},
    {Kind::Trigger, "TR", "trigger"},
    {Kind::TriggerWhen, "TW", "trigger when", true},
    {Kind::TriggerOfColumn, "TU", "trigger update of", true},
    {Kind::Routine, "PR", "procedure"},
    {Kind::TableRight, "RT", "right on the table"},
    {Kind::ColumnRight, "RC", "right on the column"},
    {Kind::Comment, "CM", "comment"},
    {Kind::Default, "DF", "default"},
    {Kind::Policy, "PO", "policy", true},
    {Kind::Rule, "RU", "rule", true},
};

const KindInfo& infoOf(Kind kind) { return *std::ranges::find(kinds, kind, &KindInfo::kind); }

/// Planted together: a fault of one of them does not hide the others of the group from the judgement, since a group
/// that goes wrong is planted again one kind at a time.
const std::vector<std::vector<Kind>> kindGroups{
    {Kind::Index, Kind::ExpressionIndex, Kind::PartialIndex, Kind::Check, Kind::Computed},
    {Kind::View, Kind::Trigger, Kind::TriggerWhen, Kind::TriggerOfColumn, Kind::Routine},
    {Kind::TableRight, Kind::ColumnRight, Kind::Comment, Kind::Default, Kind::Policy, Kind::Rule},
};

/// A table or a column that a release changes, as the model lists it.
struct Target {
  Name table;
  Name column;           ///< The column changed; for a table that goes or is made anew, one of its columns.
  std::string what;      ///< What the release does to it.
  std::set<Name> added;  ///< The columns that the release adds to the table.
};

/// An object planted over a target.
struct Planted {
  std::size_t target;
  Kind kind;
  std::string name;             ///< As the object is named, or its grantee; a comment holds it as its text.
  std::vector<std::string> by;  ///< What names it in the runner's output, in upper case.
  std::string before;           ///< What the catalogue says of it.
};

class ObjectAudit : public Runner {
 protected:
  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }

  std::string serverText() const {
    if (onFirebird()) {
      const char* firebird = std::getenv("DBMIG_TEST_FIREBIRD");
      return firebird != nullptr && std::string(firebird) == "server" ? "Firebird server" : "Firebird embedded";
    }
    const char* locale = std::getenv("DBMIG_TEST_POSTGRESQL_LOCALE");
    return Format("PostgreSQL %s", locale != nullptr && *locale != '\0' ? locale : "C.UTF-8");
  }

  /// Each row as its values between bars, sorted; an error as such.
  std::string rowsOf(const std::string& sql) const {
    try {
      CurrentConnection connection(host::serverOf(GetParam()), params());
      std::vector<std::string> lines;
      for (const Registro& row : connection.Query(sql)) lines.push_back(rowText(row));
      std::ranges::sort(lines);
      return Join(lines, "\n");
    } catch (const std::exception& error) {
      return std::string("error: ") + error.what();
    }
  }

  bool tryExecute(const std::string& sql) const {
    try {
      execute(sql);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  /// The targets of `release` that the database has.
  std::vector<Target> targetsOf(const std::string& release) const {
    host::drops::setRunning(release);
    CurrentConnection connection(host::serverOf(GetParam()), params());
    const host::Catalog catalog(connection);
    std::vector<Target> targets;
    const auto columnsOf = [&](const Name& table) {
      std::set<Name> names;
      if (catalog.exists(host::ObjectKind::Table, table)) {
        for (const host::Column& column : catalog.columns(table)) names.insert(column.name);
      }
      return names;
    };
    for (const auto& [table, has] : host::drops::droppedByRunning()) {
      const auto columns = columnsOf(table);
      if (columns.empty()) continue;
      // A column that no key holds, where there is one: what hangs on a key column is seldom the customer's.
      Name column = *columns.begin();
      std::set<Name> keyed;
      for (const host::Key& key : catalog.keys(table)) keyed.insert(key.fields.begin(), key.fields.end());
      for (const host::Column& each : catalog.columns(table)) {
        if (!keyed.contains(each.name)) {
          column = each.name;
          break;
        }
      }
      targets.push_back({table, column, "drops or makes anew the table"});
    }
    for (const auto& [table, parts] : host::drops::partsDroppedByRunning()) {
      const auto columns = columnsOf(table);
      std::set<Name> added;
      for (const auto& [column, type] : parts.added) added.insert(column);
      const auto add = [&](const Name& column, const char* what) {
        if (columns.contains(column)) targets.push_back({table, column, what, added});
      };
      for (const Name& column : parts.columns) add(column, "drops the column");
      for (const Name& column : parts.renamed) add(column, "renames the column");
      for (const auto& [column, type] : parts.retyped) add(column, "retypes the column");
    }
    host::drops::setRunning({});
    return targets;
  }

  host::Column columnOf(const Name& table, const Name& name) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    for (const host::Column& column : host::Catalog(connection).columns(table)) {
      if (column.name == name) return column;
    }
    return {name, {}, false};
  }

  /// Another column of the table, for the partial index.
  Name otherColumn(const Name& table, const Name& column) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    for (const host::Column& each : host::Catalog(connection).columns(table)) {
      if (each.name != column && each.type.type != TFieldType::Blob && each.type.type != TFieldType::Clob)
        return each.name;
    }
    return column;
  }

  /// The statements that make the object, in their order.
  std::vector<std::string> making(Kind kind, const std::string& name, const Target& target) const {
    const std::string& table = target.table;
    const std::string& column = target.column;
    const std::string isNull = Format("case when %s is null then 0 else 1 end", column);
    if (onFirebird()) {
      switch (kind) {
        case Kind::Index: return {Format("create index %s on %s (%s)", name, table, column)};
        case Kind::ExpressionIndex: return {Format("create index %s on %s computed by (%s)", name, table, isNull)};
        case Kind::Check:
          return {Format("alter table %s add constraint %s check (%s is null or %s is not null)", table, name, column,
                         column)};
        case Kind::Computed: return {Format("alter table %s add %s computed by (%s)", table, name, isNull)};
        case Kind::View: return {Format("create view %s as select %s from %s", name, column, table)};
        case Kind::Trigger:
          return {
              Format("create trigger %s for %s before update as begin if (new.%s is null) then new.%s = old.%s; "
                     "end",
                     name, table, column, column, column)};
        case Kind::Routine:
          return {
              Format("create procedure %s returns (Q integer) as begin select count(*) from %s where %s is null "
                     "into :Q; suspend; end",
                     name, table, column)};
        case Kind::TableRight: return {Format("grant select on %s to user %s", table, name)};
        case Kind::ColumnRight: return {Format("grant update (%s) on %s to user %s", column, table, name)};
        case Kind::Comment: return {Format("comment on column %s.%s is '%s'", table, column, name)};
        case Kind::Default: {
          const std::string value = defaultFor(columnOf(table, column).type);
          if (value.empty()) return {};
          return {Format("alter table %s alter column %s set default %s", table, column, value)};
        }
        default: return {};
      }
    }
    switch (kind) {
      case Kind::Index: return {Format("create index %s on %s (%s)", name, table, column)};
      case Kind::ExpressionIndex: return {Format("create index %s on %s ((%s is null))", name, table, column)};
      case Kind::PartialIndex:
        return {
            Format("create index %s on %s (%s) where %s is not null", name, table, otherColumn(table, column), column)};
      case Kind::Check:
        return {Format("alter table %s add constraint %s check (%s is null or %s is not null)", table, name, column,
                       column)};
      case Kind::Computed:
        return {Format("alter table %s add column %s integer generated always as (%s) stored", table, name, isNull)};
      case Kind::View: return {Format("create view %s as select %s from %s", name, column, table)};
      case Kind::Trigger:
        return {Format("create function %s() returns trigger language plpgsql as $$ begin if new.%s is null then "
                       "new.%s := old.%s; end if; return new; end $$",
                       name, column, column, column),
                Format("create trigger %s before update on %s for each row execute function %s()", name, table, name)};
      case Kind::TriggerWhen:
        return {
            Format("create trigger %s before update on %s for each row when (new.%s is null) execute function "
                   "CLI_NADA()",
                   name, table, column)};
      case Kind::TriggerOfColumn:
        return {Format("create trigger %s after update of %s on %s for each row execute function CLI_NADA()", name,
                       column, table)};
      case Kind::Routine:
        return {
            Format("create function %s() returns bigint language sql as $$ select count(*) from %s where %s is "
                   "null $$",
                   name, table, column)};
      case Kind::TableRight:
        return {Format("do $$ begin if not exists (select from pg_roles where rolname = lower('%s')) then create role "
                       "%s; end if; end $$",
                       name, name),
                Format("grant select on %s to %s", table, name)};
      case Kind::ColumnRight:
        return {Format("do $$ begin if not exists (select from pg_roles where rolname = lower('%s')) then create role "
                       "%s; end if; end $$",
                       name, name),
                Format("grant update (%s) on %s to %s", column, table, name)};
      case Kind::Comment: return {Format("comment on column %s.%s is '%s'", table, column, name)};
      case Kind::Default: {
        const std::string value = defaultFor(columnOf(table, column).type);
        if (value.empty()) return {};
        return {Format("alter table %s alter column %s set default %s", table, column, value)};
      }
      case Kind::Policy:
        return {Format("alter table %s enable row level security", table),
                Format("create policy %s on %s using (%s is null or %s is not null)", name, table, column, column)};
      case Kind::Rule:
        return {
            Format("create rule %s as on update to %s where new.%s is null do also insert into CLI_REGISTRO "
                   "values (1)",
                   name, table, column)};
    }
    return {};
  }

  /// What the catalogue says of the object, with the column under its name of the moment.
  std::string describe(Kind kind, const std::string& name, const Name& table, const Name& column) const {
    if (onFirebird()) {
      switch (kind) {
        case Kind::Index:
        case Kind::ExpressionIndex:
          return rowsOf(Format(
              "select trim(i.RDB$RELATION_NAME), coalesce(i.RDB$UNIQUE_FLAG, 0), coalesce(i.RDB$INDEX_INACTIVE, 0), "
              "cast(i.RDB$EXPRESSION_SOURCE as varchar(2000)), (select list(trim(s.RDB$FIELD_NAME)) from "
              "RDB$INDEX_SEGMENTS s where s.RDB$INDEX_NAME = i.RDB$INDEX_NAME) from RDB$INDICES i where "
              "i.RDB$INDEX_NAME = '%s'",
              name));
        case Kind::Check:
          return rowsOf(
              Format("select distinct trim(c.RDB$RELATION_NAME), cast(t.RDB$TRIGGER_SOURCE as varchar(2000)) from "
                     "RDB$RELATION_CONSTRAINTS c join RDB$CHECK_CONSTRAINTS k on k.RDB$CONSTRAINT_NAME = "
                     "c.RDB$CONSTRAINT_NAME join RDB$TRIGGERS t on t.RDB$TRIGGER_NAME = k.RDB$TRIGGER_NAME where "
                     "c.RDB$CONSTRAINT_NAME = '%s'",
                     name));
        case Kind::Computed:
          return rowsOf(Format(
              "select cast(f.RDB$COMPUTED_SOURCE as varchar(2000)) from RDB$RELATION_FIELDS r join RDB$FIELDS f on "
              "f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where r.RDB$RELATION_NAME = '%s' and r.RDB$FIELD_NAME = '%s'",
              table, name));
        case Kind::View:
          return rowsOf(Format("select cast(RDB$VIEW_SOURCE as varchar(2000)) from RDB$RELATIONS where "
                               "RDB$RELATION_NAME = '%s'",
                               name)) +
                 "\n" + (rowsOf(Format("select count(*) from %s", name)).starts_with("error") ? "fails" : "reads");
        case Kind::Trigger:
          return rowsOf(
              Format("select trim(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, coalesce(RDB$TRIGGER_INACTIVE, 0), "
                     "cast(RDB$TRIGGER_SOURCE as varchar(2000)) from RDB$TRIGGERS where RDB$TRIGGER_NAME = "
                     "'%s'",
                     name));
        case Kind::Routine:
          return rowsOf(Format("select cast(RDB$PROCEDURE_SOURCE as varchar(2000)) from RDB$PROCEDURES where "
                               "RDB$PROCEDURE_NAME = '%s'",
                               name)) +
                 "\n" + (rowsOf(Format("select Q from %s", name)).starts_with("error") ? "fails" : "runs");
        case Kind::TableRight:
        case Kind::ColumnRight:
          return rowsOf(
              Format("select trim(RDB$RELATION_NAME), coalesce(trim(RDB$FIELD_NAME), ''), "
                     "trim(RDB$PRIVILEGE) from RDB$USER_PRIVILEGES where RDB$USER = '%s'",
                     name));
        case Kind::Comment:
          return rowsOf(
              Format("select trim(RDB$RELATION_NAME), trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where "
                     "cast(substring(RDB$DESCRIPTION from 1 for 40) as varchar(40)) = '%s'",
                     name));
        case Kind::Default:
          return rowsOf(
              Format("select cast(RDB$DEFAULT_SOURCE as varchar(2000)) from RDB$RELATION_FIELDS where "
                     "RDB$RELATION_NAME = '%s' and RDB$FIELD_NAME = '%s'",
                     table, column));
        default: return {};
      }
    }
    const std::string relation = Format(
        "(select oid from pg_class where relname = lower('%s') and relkind in ('r', "
        "'p') and relnamespace = 'public'::regnamespace)",
        table);
    switch (kind) {
      case Kind::Index:
      case Kind::ExpressionIndex:
      case Kind::PartialIndex:
        return rowsOf(
            Format("select pg_get_indexdef(c.oid), x.indisvalid from pg_class c join pg_index x on "
                   "x.indexrelid = c.oid where c.relname = lower('%s')",
                   name));
      case Kind::Check:
        return rowsOf(
            Format("select conrelid::regclass::text, pg_get_constraintdef(oid), convalidated from "
                   "pg_constraint where conname = lower('%s')",
                   name));
      case Kind::Computed:
        return rowsOf(
            Format("select format_type(a.atttypid, a.atttypmod), a.attgenerated, pg_get_expr(d.adbin, "
                   "d.adrelid) from pg_attribute a join pg_attrdef d on d.adrelid = a.attrelid and d.adnum "
                   "= a.attnum where a.attrelid = %s and a.attname = lower('%s') and not a.attisdropped",
                   relation, name));
      case Kind::View:
        return rowsOf(Format("select pg_get_viewdef(oid) from pg_class where relname = lower('%s') and relkind = 'v'",
                             name)) +
               "\n" + (rowsOf(Format("select count(*) from %s", name)).starts_with("error") ? "fails" : "reads");
      case Kind::Trigger:
      case Kind::TriggerWhen:
      case Kind::TriggerOfColumn:
        return rowsOf(
            Format("select pg_get_triggerdef(t.oid), t.tgenabled, p.prosrc from pg_trigger t join pg_proc "
                   "p on p.oid = t.tgfoid where t.tgname = lower('%s')",
                   name));
      case Kind::Routine:
        return rowsOf(Format("select prosrc from pg_proc where proname = lower('%s')", name)) + "\n" +
               (rowsOf(Format("select %s()", name)).starts_with("error") ? "fails" : "runs");
      case Kind::TableRight:
        return rowsOf(
            Format("select table_name, privilege_type from information_schema.role_table_grants where "
                   "grantee = lower('%s')",
                   name));
      case Kind::ColumnRight:
        return rowsOf(
            Format("select table_name, column_name, privilege_type from information_schema.column_privileges "
                   "where grantee = lower('%s')",
                   name));
      case Kind::Comment:
        return rowsOf(
            Format("select c.relname, a.attname from pg_description d join pg_class c on c.oid = d.objoid "
                   "join pg_attribute a on a.attrelid = d.objoid and a.attnum = d.objsubid where "
                   "d.description = '%s'",
                   name));
      case Kind::Default:
        return rowsOf(
            Format("select pg_get_expr(d.adbin, d.adrelid) from pg_attrdef d join pg_attribute a on "
                   "a.attrelid = d.adrelid and a.attnum = d.adnum where a.attrelid = %s and a.attname = "
                   "lower('%s')",
                   relation, column));
      case Kind::Policy:
        return rowsOf(
            Format("select polrelid::regclass::text, pg_get_expr(polqual, polrelid), (select relrowsecurity "
                   "from pg_class where oid = polrelid) from pg_policy where polname = lower('%s')",
                   name));
      case Kind::Rule:
        return rowsOf(Format("select pg_get_ruledef(oid) from pg_rewrite where rulename = lower('%s')", name));
    }
    return {};
  }

  /// Whether `output` names the object.
  static bool names(const std::string& output, const Planted& planted) {
    const std::string upper = UpperCase(output);
    return std::ranges::any_of(planted.by, [&](const std::string& name) {
      for (auto at = upper.find(name); at != std::string::npos; at = upper.find(name, at + 1)) {
        const auto after = at + name.size();
        if (after == upper.size() ||
            (std::isalnum(static_cast<unsigned char>(upper[after])) == 0 && upper[after] != '_'))
          return true;
      }
      return false;
    });
  }

  /// The statements that a stop gives to take away what it names, in their order.
  static std::vector<std::string> commandsOf(const std::string& output) {
    std::vector<std::string> commands;
    for (const char* opening : {"drop them (", "drop it (", "give it another name ("}) {
      for (auto from = output.find(opening); from != std::string::npos; from = output.find(opening, from + 1)) {
        auto to = from + std::string_view(opening).size();
        const auto start = to;
        char quote = 0;
        for (int depth = 1; to < output.size(); ++to) {
          const char c = output[to];
          if (quote != 0) {
            if (c == quote) quote = 0;
          } else if (c == '\'' || c == '"') {
            quote = c;
          } else if (c == '(') {
            ++depth;
          } else if (c == ')' && --depth == 0) {
            break;
          }
        }
        for (std::string command : Split(output.substr(start, to - start), ';')) {
          if (command.starts_with(' ')) command.erase(0, 1);
          if (!command.empty()) commands.push_back(command);
        }
      }
    }
    return commands;
  }

  /// The column that `column` of `table` is called after the release, where the release renames it.
  Name nowCalled(const Target& target, const std::set<Name>& columnsBefore) const {
    if (target.what != "renames the column") return target.column;
    CurrentConnection connection(host::serverOf(GetParam()), params());
    const host::Catalog catalog(connection);
    if (!catalog.exists(host::ObjectKind::Table, target.table)) return target.column;
    std::vector<Name> fresh;
    for (const host::Column& column : catalog.columns(target.table)) {
      if (!columnsBefore.contains(column.name) && !target.added.contains(column.name)) fresh.push_back(column.name);
    }
    return fresh.size() == 1 ? fresh.front() : target.column;
  }

  /// The schema and every row, but for the runner's own records of its runs.
  std::vector<std::string> state() const {
    auto lines = contents();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("DBMIG_"); });
    return lines;
  }

  std::map<Kind, int> plantedOf;  ///< How many of each kind were planted, in all.
  /// Each upgrade ends within five minutes; what comes between two takes seconds.
  StallWatch stalls{std::chrono::minutes(10)};

  struct Fault {
    std::string release;
    Target target;
    Kind kind;
    std::string outcome;
  };

  /// Plants `these` kinds over every target of the release on a copy of `before`, runs the release and judges. Gives
  /// nothing where a group of kinds went wrong past judging each of them: stopped midway, or with no way on.
  std::optional<std::vector<Fault>> judge(const ScratchDatabase& before, const std::string& release,
                                          const std::vector<Target>& targets, const std::vector<Kind>& these) {
    std::vector<Fault> faults;
    database = before.copy();
    if (!onFirebird()) {
      execute("create or replace function CLI_NADA() returns trigger language plpgsql as $$ begin return new; end $$");
      execute("create table CLI_REGISTRO (X integer)");
    }
    std::vector<Planted> planted;
    int number = 0;
    for (std::size_t at = 0; at < targets.size(); ++at) {
      const Target& target = targets[at];
      for (Kind kind : these) {
        if (onFirebird() && infoOf(kind).postgresqlOnly) continue;
        std::string count = std::to_string(++number);
        count.insert(0, 3 - std::min<std::size_t>(3, count.size()), '0');
        const std::string name = Format("CLI_%s_%s", infoOf(kind).code, count);
        const std::vector<std::string> statements = making(kind, name, target);
        if (statements.empty()) continue;
        // The same default or comment twice on one column would overwrite the first.
        if (kind == Kind::Default && !describe(kind, name, target.table, target.column).empty() &&
            describe(kind, name, target.table, target.column) != "NULL")
          continue;
        if (!std::ranges::all_of(statements, [&](const std::string& sql) { return tryExecute(sql); })) continue;
        ++plantedOf[kind];
        Planted object{at, kind, name, {name}, describe(kind, name, target.table, target.column)};
        if (kind == Kind::Comment) object.by.push_back("THE COMMENT ON ITS COLUMN " + target.column);
        if (kind == Kind::Default) object.by.push_back("THE DEFAULT OF ITS COLUMN " + target.column);
        planted.push_back(std::move(object));
      }
    }
    if (planted.empty()) return faults;
    std::map<Name, std::set<Name>> columnsBefore;
    {
      CurrentConnection connection(host::serverOf(GetParam()), params());
      const host::Catalog catalog(connection);
      for (const Target& target : targets) {
        for (const host::Column& column : catalog.columns(target.table))
          columnsBefore[target.table].insert(column.name);
      }
    }
    const std::string releaseBefore = this->release();
    const auto fault = [&](const Planted& object, const std::string& outcome) {
      faults.push_back({release, targets[object.target], object.kind, outcome});
    };

    std::set<std::string> dropped;  // named by a stop, and taken away by its commands
    for (int run = 0; run < 4; ++run) {
      const auto contents = state();
      const auto [exitCode, output] = upgradeWithin(release);
      if (exitCode == 0) {
        for (const Planted& object : planted) {
          if (dropped.contains(object.name)) continue;
          const Target& target = targets[object.target];
          const Name now = nowCalled(target, columnsBefore[target.table]);
          const std::string after = describe(object.kind, object.name, target.table, now);
          // PostgreSQL carries a view across a rename under the column's old name for the view's own column.
          if (normalized(asCarried(after, target.column, now)) == normalized(object.before, target.column, now) ||
              names(output, object))
            continue;
          fault(object, after.empty() || after == "\nfails" || after.starts_with("error")
                            ? "gone without a word"
                            : "changed without a word:\n    before: " + object.before + "\n    after:  " + after);
        }
        return faults;
      }
      // Past here the run stopped: as a group, only a clean stop that names what it would lose is judged.
      const bool alone = these.size() == 1;
      const auto error = output.rfind("error: ");
      std::string ending =
          output.substr(error == std::string::npos ? output.size() - std::min<std::size_t>(output.size(), 400) : error);
      if (ending.size() > 600) ending = ending.substr(0, 600) + "...";
      const std::string changed = difference(contents, state());
      std::vector<const Planted*> namedNow;
      for (const Planted& object : planted) {
        if (!dropped.contains(object.name) && names(output, object)) namedNow.push_back(&object);
      }
      if (!changed.empty() || this->release() != releaseBefore) {
        if (!alone) return std::nullopt;
        for (const Planted& object : planted) {
          if (!dropped.contains(object.name) && (namedNow.empty() || names(output, object)))
            fault(object, std::string(namedNow.empty() ? "stopped the release midway, naming none: "
                                                       : "stopped the release midway: ") +
                              ending + "\n  changed: " + changed);
        }
        return faults;
      }
      if (namedNow.empty()) {
        if (!alone) return std::nullopt;
        for (const Planted& object : planted) {
          if (!dropped.contains(object.name)) fault(object, "stopped the release, naming none: " + ending);
        }
        return faults;
      }
      for (const Planted& object : planted) {
        if (dropped.contains(object.name)) continue;
        const Target& target = targets[object.target];
        if (describe(object.kind, object.name, target.table, target.column) != object.before)
          fault(object, "changed by a stop before the first change");
      }
      // The first stop names all that the release would lose.
      if (run > 0) {
        for (const Planted* object : namedNow) fault(*object, "named by a later stop only, not the first");
      }
      const std::vector<std::string> commands = commandsOf(output);
      if (commands.empty()) {
        if (!alone) return std::nullopt;
        for (const Planted* object : namedNow) fault(*object, "stop gives no statement to take it away: " + ending);
        return faults;
      }
      for (const std::string& command : commands) {
        if (!tryExecute(command)) {
          if (!alone) return std::nullopt;
          for (const Planted* object : namedNow) fault(*object, "a statement of the stop fails: " + command);
          return faults;
        }
      }
      for (const Planted* object : namedNow) dropped.insert(object->name);
    }
    for (const Planted& object : planted) {
      if (!dropped.contains(object.name)) fault(object, "the release still stops after four stops");
    }
    return faults;
  }

  /// One kind alone. A stop at some of its objects leaves the release's later targets unjudged: the release is run
  /// again without those objects until it gets past all of them.
  std::vector<Fault> judgeAlone(const ScratchDatabase& before, const std::string& release, std::vector<Target> targets,
                                Kind kind) {
    std::vector<Fault> faults;
    while (!targets.empty()) {
      const std::vector<Fault> judged = *judge(before, release, targets, {kind});
      std::set<std::pair<Name, Name>> stoppedAt;
      for (const Fault& fault : judged) {
        faults.push_back(fault);
        for (const char* ended : {"stopped the release midway: ", "stop gives no statement", "a statement of the stop"})
          if (fault.outcome.starts_with(ended)) stoppedAt.insert({fault.target.table, fault.target.column});
      }
      if (stoppedAt.empty()) break;
      std::erase_if(targets, [&](const Target& target) { return stoppedAt.contains({target.table, target.column}); });
    }
    return faults;
  }

  /// An upgrade to `release` that is killed if it has not ended within five minutes, some twenty-five times what one
  /// takes: a run that hangs is then named at once with the end of what it printed, and the audit goes on. One that
  /// takes more than a minute is named too, since many such would hold the audit past its time limit.
  CommandResult upgradeWithin(const std::string& release) {
    constexpr int limit = 300;
    constexpr int slow = 60;
    stalls.reached("the upgrade to " + release);
    const auto started = std::chrono::steady_clock::now();
    CommandResult result =
        runShell(Format("timeout -s KILL %d sh -c %s", limit,
                        shellQuoted(commandLine("upgrade", "--to " + release + " --without-tables"))));
    const auto took =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    if (result.exitCode == 128 + SIGKILL) result.output += Format("\nerror: the run did not end within %d s", limit);
    if (result.exitCode == 128 + SIGKILL || took > slow) {
      const std::size_t from = result.output.size() > 3000 ? result.output.size() - 3000 : 0;
      std::cout << serverText() << ": the upgrade to " << release
                << (result.exitCode == 128 + SIGKILL ? " was killed" : Format(" took %d s", static_cast<int>(took)))
                << "; the end of what it printed:\n"
                << result.output.substr(from) << std::endl;
    }
    return result;
  }

  /// Walks the chain, judging the kinds of `groups` at every release that the model says changes a table or a column.
  std::vector<Fault> audit(const std::vector<std::vector<Kind>>& groups) {
    host::drops::load(folder / "dbmig-drops.tsv");
    succeeds("init", "--sample");
    std::vector<Fault> faults;
    const auto started = std::chrono::steady_clock::now();
    for (const host::Plugin& plugin : plugins()) {
      const std::string release = host::releaseText(plugin.release());
      const std::vector<Target> targets = targetsOf(release);
      if (!targets.empty()) {
        std::unique_ptr<ScratchDatabase> before = std::move(database);
        for (const auto& group : groups) {
          std::vector<Kind> planted;
          std::ranges::copy_if(group, std::back_inserter(planted),
                               [&](Kind kind) { return !onFirebird() || !infoOf(kind).postgresqlOnly; });
          if (planted.empty()) continue;
          const auto together = planted.size() > 1 ? judge(*before, release, targets, planted) : std::nullopt;
          if (together) {
            std::ranges::copy(*together, std::back_inserter(faults));
            continue;
          }
          for (Kind kind : planted)
            std::ranges::move(judgeAlone(*before, release, targets, kind), std::back_inserter(faults));
        }
        database = std::move(before);
      }
      const auto [exitCode, output] = upgradeWithin(release);
      if (exitCode != 0) throw Exception(Format("the upgrade to %s failed:\n%s", release, output));
      std::cout << serverText() << ": " << release << " audited at "
                << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count()
                << " s" << std::endl;
    }
    host::drops::unload();
    std::cout << serverText() << ": the chain audited in "
              << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count()
              << " s; planted:";
    for (const auto& [kind, count] : plantedOf) std::cout << " " << count << " " << infoOf(kind).text;
    std::cout << "\n";
    for (const auto& group : groups) {
      for (Kind kind : group) {
        if (onFirebird() && infoOf(kind).postgresqlOnly) continue;
        EXPECT_GT(plantedOf[kind], 0) << "no " << infoOf(kind).text << " could be made anywhere";
      }
    }
    return faults;
  }

  /// Audits the chain for the kinds of `groups`, and lists what it found.
  void expectNone(const std::vector<std::vector<Kind>>& groups) {
    const auto faults = audit(groups);
    EXPECT_TRUE(faults.empty()) << listed(faults);
  }

  std::string listed(const std::vector<Fault>& faults) const {
    std::string text;
    for (const Fault& fault : faults) {
      text += Format("%s %s %s.%s (%s), %s: %s\n", serverText(), fault.release, fault.target.table, fault.target.column,
                     fault.target.what, infoOf(fault.kind).text, fault.outcome);
    }
    return text;
  }
};
ON_BOTH_SERVERS(ObjectAudit);

// The kinds that every release keeps, or names in a stop before its first change, on both servers. Planted in two
// groups: a release that goes wrong with a group is run again for each of its kinds alone.
TEST_P(ObjectAudit, WhatACustomerMakesOverWhatAReleaseChangesSurvivesOrStopsItBeforeItsFirstChange) {
  expectNone({{Kind::View, Kind::Trigger, Kind::TableRight, Kind::Comment, Kind::PartialIndex},
              {Kind::ExpressionIndex, Kind::Check, Kind::Routine, Kind::ColumnRight}});
}

// An index of the customer's over a text that a release widens: where it could not be made again at the new width, the
// first stop names every such index, with all else that would stop the release.
TEST_P(ObjectAudit, AnIndexOverWhatAReleaseChangesSurvivesOrIsNamedInTheFirstStop) { expectNone({{Kind::Index}}); }

// A column of the customer's generated from one that a release drops, or retypes.
TEST_P(ObjectAudit, AComputedColumnOverWhatAReleaseChangesSurvivesOrStopsItBeforeItsFirstChange) {
  expectNone({{Kind::Computed}});
}

// The customer's default on a column that a release drops, where the application gives it none.
TEST_P(ObjectAudit, ADefaultOnWhatAReleaseChangesSurvivesOrStopsItBeforeItsFirstChange) {
  expectNone({{Kind::Default}});
}

// What PostgreSQL records over a column itself, and keeps a release from dropping or retyping it under.
TEST_P(ObjectAudit, APolicyARuleAndTriggersOverAColumnThatAReleaseChangesSurviveOrStopItBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "PostgreSQL's own";
  expectNone({{Kind::Policy}, {Kind::Rule}, {Kind::TriggerWhen}, {Kind::TriggerOfColumn}});
}

// Every kind, in groups, each group that goes wrong again one kind at a time: the list of what fails anywhere.
TEST_P(ObjectAudit, EveryKindOverWhatAReleaseChangesSurvivesOrStopsItBeforeItsFirstChange) { expectNone(kindGroups); }

}  // namespace
}  // namespace tests
