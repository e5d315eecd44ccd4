#include "conversion/schema_editor.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <utility>

#include "baseline/baseline.h"
#include "conversion/codes_taken.h"
#include "conversion/drops.h"
#include "conversion/fit.h"
#include "conversion/kept_out.h"
#include "conversion/moments_moved.h"
#include "conversion/rows_shown.h"
#include "conversion/stop_words.h"
#include "conversion/trigger_code.h"
#include "host/notices.h"
#include "host/server_made.h"
#include "host/sql.h"
#include "host/text.h"
#include "platform/iso_text.h"
#include "runner/database_objects.h"
#include "runner/release_record.h"

namespace host {

namespace {

/// Whether release `one` ("22.9.0") comes no later than `other`.
bool notLaterThan(const std::string& one, const std::string& other) {
  const auto numbers = [](const std::string& release) {
    std::vector<int> parts;
    for (const std::string& part : Split(release, '.')) parts.push_back(std::atoi(part.c_str()));
    return parts;
  };
  return numbers(one) <= numbers(other);
}

/// The commands that the running release's changes of the schema send on PostgreSQL, by the tags that the server gives
/// them ("CREATE TABLE"), with what the upgrade sends around them: for each kind of object that the release makes or
/// changes, every command that makes or changes that kind (a table's indices, triggers and their functions, comments,
/// grants and owners among them); the drops of what it drops or makes anew; for the tables that it keeps from other
/// sessions, the triggers and the function that keep them, made and dropped.
struct CommandsOfRunning {
  std::set<std::string> tags;
  /// Whether one of them drops an object, which alone sets off a trigger at each object dropped.
  bool drops = false;
};
CommandsOfRunning commandsOfRunning() {
  CommandsOfRunning commands;
  const auto add = [&](std::initializer_list<const char*> tags) { commands.tags.insert(tags.begin(), tags.end()); };
  const auto onTables = [&] {
    add({"CREATE TABLE", "CREATE TABLE AS", "SELECT INTO", "ALTER TABLE", "CREATE INDEX", "ALTER INDEX",
         "CREATE TRIGGER", "ALTER TRIGGER", "CREATE FUNCTION", "ALTER FUNCTION", "CREATE SEQUENCE", "ALTER SEQUENCE",
         "COMMENT", "GRANT", "REVOKE"});
  };
  const auto dropping = [&](std::initializer_list<const char*> tags) {
    add(tags);
    commands.drops = true;
  };
  for (const drops::NameMade& made : drops::namesMadeByRunning()) {
    if (made.kind == 'V' || made.kind == 'W') {
      // A view is dropped before it is made again.
      add({"CREATE VIEW", "ALTER VIEW", "CREATE MATERIALIZED VIEW", "ALTER MATERIALIZED VIEW",
           "REFRESH MATERIALIZED VIEW", "COMMENT", "GRANT", "REVOKE"});
      dropping({"DROP VIEW", "DROP MATERIALIZED VIEW"});
    } else if (made.kind == 'S') {
      add({"CREATE SEQUENCE", "ALTER SEQUENCE", "GRANT", "REVOKE", "COMMENT"});
    } else {
      onTables();
    }
  }
  std::set<Name> made;
  for (const drops::NameMade& each : drops::namesMadeByRunning()) made.insert(UpperCase(each.name));
  for (const auto& [table, changed] : drops::alteredByRunning()) {
    onTables();
    // An index or a trigger named there that the release does not make, it drops.
    if (std::ranges::any_of(changed, [&](const Name& name) { return name != "*" && !made.contains(UpperCase(name)); }))
      dropping({"DROP INDEX", "DROP TRIGGER", "DROP FUNCTION"});
  }
  if (!drops::droppedByRunning().empty()) {
    onTables();
    dropping({"DROP TABLE", "DROP INDEX", "DROP TRIGGER", "DROP FUNCTION", "DROP SEQUENCE"});
  }
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    onTables();
    // A column retyped may take down what stands on it first, to make it again after.
    if (!parts.columns.empty() || !parts.keys.empty() || !parts.retyped.empty())
      dropping({"ALTER TABLE", "DROP INDEX", "DROP TRIGGER", "DROP FUNCTION", "DROP VIEW", "DROP MATERIALIZED VIEW"});
  }
  if (!keptout::keptByRunning().empty()) {
    onTables();
    dropping({"DROP TRIGGER", "DROP FUNCTION"});
  }
  if (!drops::viewsDroppedByRunning(true).empty()) dropping({"DROP VIEW", "DROP MATERIALIZED VIEW"});
  return commands;
}

/// Where an event trigger of the customer's filtered to `filter` (the tags of pg_event_trigger.evttags, joined by
/// commas; empty for none) runs at an `event` that the running release's commands set off. A rewrite of a table's
/// rows comes only with an ALTER TABLE; a trigger at each object dropped runs only where a command drops one.
bool setOffByRunning(const std::string& event, const std::string& filter, const CommandsOfRunning& commands) {
  std::set<std::string> met = commands.tags;
  if (event == "table_rewrite") {
    std::erase_if(met, [](const std::string& tag) { return tag != "ALTER TABLE"; });
  } else if (event == "sql_drop") {
    if (!commands.drops) return false;
    std::erase_if(met, [](const std::string& tag) { return !tag.starts_with("DROP ") && tag != "ALTER TABLE"; });
  }
  if (filter.empty()) return !met.empty();
  return std::ranges::any_of(Split(filter, ','),
                             [&](const std::string& tag) { return met.contains(UpperCase(Trim(tag))); });
}

/// On PostgreSQL a trigger on the start of each change of the schema runs within the release's statement, before the
/// server chose the schema of what it makes or the names that it reaches: code there that sets the session (its path
/// above all) has the statement make its table elsewhere than the release's next statements look for it, where the
/// runner's putting back of the settings after each statement comes too late. Stops before the release, naming each
/// such trigger whose code, or a routine that it calls, may set the session, and the statements that switch it off
/// and on. One filtered to commands that the release does not send never runs for it. (At the end of a command, at
/// each object that it drops, or at a table that it rewrites, the server has chosen what the command reaches, and
/// the runner puts the session back before its next statement.)
void stopAtTriggersOnTheStartOfChanges(TnSQLConnection& connection,
                                       const std::function<TriggerCode::Routines()>& customersRoutines) {
  if (connection.TipoCon() != TTipoCon::PostgreSQL) return;
  // Those switched on for a replication alone do not run in the upgrade's sessions, which are the origin of their
  // changes. Each release asks; only a statement about an event trigger or a routine changes the answer, which is kept
  // until one comes (where any such trigger is enabled, no further than the release).
  const TnClientDataSet triggers = drops::askedOfTheCatalogue(
      connection,
      "select quote_ident(e.evtname) as NAME, 'execute function ' || e.evtfoid::regproc::text as C, case when "
      "l.lanname in ('plpgsql', 'sql') then p.prosrc end as B, coalesce(array_to_string(e.evttags, ','), '') as TAGS, "
      "case e.evtenabled when 'A' then ' always' else '' end as ALWAYS from pg_event_trigger e join pg_proc p on p.oid = e.evtfoid join pg_language l on l.oid = p.prolang where "
      "e.evtevent = 'ddl_command_start' and e.evtenabled in ('O', 'A') order by 1",
      "EVENT FUNCTION PROCEDURE ROUTINE LANGUAGE", {"NAME"});
  if (triggers.IsEmpty()) return;
  const CommandsOfRunning commands = commandsOfRunning();
  const TriggerCode::Routines routines = customersRoutines();
  std::vector<std::string> found;
  Statements off;
  Statements on;
  for (const Registro& trigger : triggers) {
    if (!setOffByRunning("ddl_command_start", trigger["TAGS"].AsString(), commands)) continue;
    bool sets = trigger["B"].IsNull() || TriggerCode::maySetTheSession(trigger["B"].AsString());
    for (const Name& word : wordsReached(routines, trigger["C"].AsString())) {
      if (sets) break;
      const auto routine = routines.find(word);
      if (routine == routines.end()) continue;
      for (const std::optional<std::string>& body : routine->second) {
        if (!body || TriggerCode::maySetTheSession(*body)) sets = true;
      }
    }
    if (!sets) continue;
    found.push_back(Format("the event trigger %s", trigger["NAME"].AsString()));
    off.push_back(Format("alter event trigger %s disable", trigger["NAME"].AsString()));
    on.push_back(Format("alter event trigger %s enable%s", trigger["NAME"].AsString(), trigger["ALWAYS"].AsString()));
  }
  if (found.empty()) return;
  throw Exception(Format(
      "this release changes the schema, and at the start of each change the server runs %s, whose code may set the "
      "session (its search path, its order of dates, its role): within the release's statement, where the upgrade "
      "cannot put the session back before the server chooses where the statement makes what it makes, so that the "
      "release's next statements would not find it. %s: for the upgrade, switch it off (%s), and after it switch it "
      "on again (%s)",
      Join(found, ", "), nothingWasChanged(), Join(off, "; "), Join(on, "; ")));
}

/// How code uses a temporary relation that it makes under a name of ours.
struct TemporaryRelationUse {
  /// It names it bare, without a schema, elsewhere than where it makes it.
  bool namedBare = false;
  /// It makes it where one of the name may stand already (not by `if not exists` or `or replace`), which the server
  /// refuses once the code has run before in the session.
  bool madeAnew = false;
};

/// How `code`, read as code, uses the relation `name` (in capitals where it needs no quotes).
TemporaryRelationUse temporaryRelationUse(const std::string& code, const std::string& name) {
  const bool quoted = !std::regex_match(name, std::regex("[A-Z_][A-Z0-9_$]*"));
  const std::string folded = quoted ? name : LowerCase(name);
  // The words before it that make it: `create temp table [if not exists]`, `into temp [table]`, `rename to`, a
  // table, view or sequence made in pg_temp.
  static const std::regex making(
      R"re(\b(?:(?:temp(?:orary)?\s+(?:recursive\s+)?(?:table|view|sequence)(?:\s+if\s+not\s+exists)?|into\s+(?:(?:global|local)\s+)?temp(?:orary)?(?:\s+table)?|rename\s+to)\s*(?:"?pg_temp"?\s*\.\s*)?|(?:table|view|sequence)(?:\s+if\s+not\s+exists)?\s*"?pg_temp"?\s*\.\s*)$)re",
      std::regex::icase);
  // Those that leave one that stands already: `if not exists`, `create or replace temp view`.
  static const std::regex keeping(
      R"re(\b(?:if\s+not\s+exists|or\s+replace\s+(?:(?:global|local)\s+)?(?:temp(?:orary)?\s+)?(?:recursive\s+)?view)\s*(?:"?pg_temp"?\s*\.\s*)?$)re",
      std::regex::icase);
  TemporaryRelationUse use;
  const auto met = [&](std::size_t at) {
    const std::string before = code.substr(at > 200 ? at - 200 : 0, at > 200 ? 200 : at);
    if (std::regex_search(before, making)) {
      if (!std::regex_search(before, keeping)) use.madeAnew = true;
      return;
    }
    const std::size_t last = before.find_last_not_of(" \t\r\n");
    if (last == std::string::npos || before[last] != '.') use.namedBare = true;
  };
  // Within the texts too, which the code may run: a name in quotes as it is held, one without as the server folds it.
  const std::string inQuotes = "\"" + StringReplace(folded, "\"", "\"\"") + "\"";
  for (std::size_t at = code.find(inQuotes); at != std::string::npos; at = code.find(inQuotes, at + 1)) met(at);
  if (quoted) return use;
  for (std::size_t at = 0; at < code.size();) {
    if (!isWordCharacter(code[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < code.size() && isWordCharacter(code[end])) ++end;
    if ((at == 0 || code[at - 1] != '"') && LowerCase(code.substr(at, end - at)) == folded) met(at);
    at = end;
  }
  return use;
}

/// On PostgreSQL the customer's sessions look for a bare name among their temporary relations before any schema of
/// their path; the upgrade's session looks there last, so that the release's statements and the runner's own reach
/// the application's tables whatever the customer's code makes. Code of the customer's that makes a temporary one of
/// the name of a relation of ours, or of one that the release makes, as the release writes its tables, and then names
/// it bare, would reach ours in the upgrade's session where it reaches its own in the customer's: a change gone to the
/// application's table, or a sum read from it. Code that makes the transaction read-only, or sets how it is isolated,
/// would have the server refuse the release's statements after it. The code is what the release sets off: the triggers
/// and rules of the tables that it writes (their conditions too), their checks and the defaults of those that it
/// inserts into, and the triggers on changes of the schema; each with the routines that it calls, and what the tables
/// that it writes set off, in turn. Stops before the release, naming them and what lets the release through.
void stopAtTemporaryTablesOverOurs(TnSQLConnection& connection,
                                   const std::function<TriggerCode::Routines()>& customersRoutines) {
  // A name as the statements of the application write it: in capitals where no quotes are needed.
  const auto asHeld = [](const std::string& column) {
    return Format("(case when %0:s ~ '^[a-z_][a-z0-9_$]*$' then upper(%0:s) else quote_ident(%0:s) end)", column);
  };
  if (connection.TipoCon() != TTipoCon::PostgreSQL) return;
  const std::set<Name> inserted = drops::insertedIntoByRunning();
  std::set<Name> written = inserted;
  for (const auto& [table, changes] : drops::rowsChangedByRunning()) written.insert(table);
  if (written.empty()) return;
  const Dialect& dialect = connection.Dialect();
  const auto listOf = [&](const std::set<Name>& tables) {
    std::vector<std::string> listed;
    for (const Name& table : tables) listed.push_back(dialect.textLiteral(UpperCase(table)));
    return listed.empty() ? std::string("null") : Join(listed, ", ");
  };
  std::set<Name> made;
  for (const drops::NameMade& name : drops::namesMadeByRunning()) {
    if (name.kind == 'T' || name.kind == 'V' || name.kind == 'W' || name.kind == 'S') made.insert(name.name);
  }
  // The routines whose code may make a temporary relation or switch the transaction, by their words; they are read
  // again without their comments, which may stand between those words, also within a text that the code runs, whose
  // comments are code there, and with the texts that it joins or formats from texts made one. The routines change
  // only by a statement that names them, so the answer is kept until one does.
  const TnClientDataSet candidates = drops::askedOfTheCatalogue(
      connection,
      R"(select upper(p.proname) as ROUTINE, p.oid::regprocedure::text as SIGNATURE, p.prosrc as CODE from pg_proc p )"
      R"(join pg_namespace n on n.oid = p.pronamespace where n.nspname not in ('pg_catalog', 'information_schema') )"
      R"(and p.prosrc ~* '\m(temp|temporary|pg_temp|transaction|rename)\M|\mtransaction_')",
      "FUNCTION PROCEDURE ROUTINE AGGREGATE");
  if (candidates.IsEmpty()) return;
  std::vector<std::string> given;
  std::map<std::string, std::string> readAsCode;  // by signature
  for (const Registro& routine : candidates) {
    const std::string& code = readAsCode[routine["SIGNATURE"].AsString()] =
        withTextsReadAsCode(routine["CODE"].AsString());
    given.push_back(Format("(%s, %s, %s)", dialect.textLiteral(routine["ROUTINE"].AsString()),
                           dialect.textLiteral(routine["SIGNATURE"].AsString()), dialect.textLiteral(code)));
  }
  // Those that make a temporary table, view or sequence under such a name: in so many words, in pg_temp, by `select
  // ... into temp`, or by renaming one that they reach unqualified (a table of public cannot take a name that is
  // taken there), wherever the words stand (in a text that the routine runs, or a do block, too).
  const TnClientDataSet makers = drops::askedOfTheCatalogue(
      connection,
      Format(
          R"(with p(ROUTINE, SIGNATURE, prosrc) as (values %s) )"
          R"(select distinct p.ROUTINE, p.SIGNATURE, upper(m.nm) as )"
          R"(SHADOWED, case when w.words[1] ~* '\mview\M' then 'view' when w.words[1] ~* '\msequence\M' then )"
          R"('sequence' else 'table' end as KIND from p cross join lateral )"
          R"(regexp_matches(p.prosrc, '(\m(?:create\s+(?:or\s+replace\s+)?(?:(?:global|local)\s+)?)"
          R"(temp(?:orary)?\s+(?:recursive\s+)?(?:table|view|sequence)\s+(?:if\s+not\s+exists\s+)?)"
          R"((?:"?pg_temp"?\s*\.\s*)?|create\s+(?:or\s+replace\s+)?(?:unlogged\s+)?(?:recursive\s+)?)"
          R"((?:table|view|sequence)\s+(?:if\s+not\s+exists\s+)?"?pg_temp"?\s*\.\s*|into\s+(?:(?:global|local)\s+)?)"
          R"(temp(?:orary)?\s+(?:table\s+)?(?:"?pg_temp"?\s*\.\s*)?|alter\s+(?:table|view|sequence)\s+(?:if\s+)"
          R"(exists\s+)?(?:"?pg_temp"?\s*\.\s*)?"?[a-z_][a-z0-9_$]*"?\s+rename\s+to\s+))("?)([a-z_][a-z0-9_$]*)', )"
          R"('gi') w(words) )"
          R"(cross join lateral (select case when w.words[2] = '"' then w.words[3] else lower(w.words[3]) end) m(nm) )"
          R"(where (exists (select 1 from pg_class o where o.relnamespace = 'public'::regnamespace and o.relname = )"
          R"(m.nm and o.relkind in ('r', 'p', 'v', 'f')) or m.nm = any(array[%s]::text[])) union all select )"
          R"(p.ROUTINE, p.SIGNATURE, p.prosrc, 'transaction' from p where p.prosrc ~* )"
          R"('\mtransaction(?:_|\s+(?:isolation|read|not|deferrable))' order by 1, 3)",
          Join(given, ", "), [&] {
            std::vector<std::string> listed;
            for (const Name& name : made) listed.push_back(dialect.textLiteral(LowerCase(name)));
            return listed.empty() ? std::string("null") : Join(listed, ", ");
          }()));
  // What each routine does there, in words: "cli_faz() makes a temporary table MOTIVO".
  std::multimap<Name, std::string> doing;
  bool shadows = false;
  bool remade = false;
  bool switches = false;
  for (const Registro& maker : makers) {
    const std::string routine = maker["SIGNATURE"].AsString();
    if (maker["KIND"].AsString() != "transaction") {
      // The upgrade's session looks in its temporary relations last: code that reaches its own only by a name in
      // pg_temp, and makes it only where none stands, leaves the application's alone.
      const std::string shadowed = maker["SHADOWED"].AsString();
      const TemporaryRelationUse use = temporaryRelationUse(readAsCode[routine], shadowed);
      if (use.namedBare) {
        shadows = true;
        doing.emplace(maker["ROUTINE"].AsString(),
                      Format("%s makes a temporary %s %s and names it bare (qualify it there as pg_temp.%s)", routine,
                             maker["KIND"].AsString(), shadowed, LowerCase(shadowed)));
      }
      if (use.madeAnew) {
        remade = true;
        doing.emplace(maker["ROUTINE"].AsString(),
                      Format("%s makes a temporary %s %s where one may stand already (make it `if not exists`)",
                             routine, maker["KIND"].AsString(), shadowed));
      }
    } else if (const auto what = TriggerCode::switchesTheTransaction(maker["SHADOWED"].AsString())) {
      switches = true;
      doing.emplace(maker["ROUTINE"].AsString(), Format("%s %s", routine, *what));
    }
  }
  if (doing.empty()) return;
  // The triggers on changes of the schema that the release's commands set off, by their names as written.
  std::vector<std::string> setOffAtChanges;
  const CommandsOfRunning commands = commandsOfRunning();
  for (const Registro& trigger : drops::askedOfTheCatalogue(
           connection,
           "select quote_ident(evtname) as NAME, evtevent as EVENT, coalesce(array_to_string(evttags, ','), '') as "
           "TAGS from pg_event_trigger where evtenabled in ('O', 'A') order by 1")) {
    if (setOffByRunning(trigger["EVENT"].AsString(), trigger["TAGS"].AsString(), commands))
      setOffAtChanges.push_back(dialect.textLiteral(trigger["NAME"].AsString()));
  }
  // What the release sets off at its writes of `tables` (inserts of `insertedInto`), each with the code that it runs
  // (B) and the words that name what it calls (C), what it is and what takes it away for the upgrade: the domains of
  // their columns too, whose checks and defaults the server works out as a column's own; with
  // `atChanges`, the triggers on changes of the schema that it sets off too. Triggers and rules switched on for a
  // replication alone do not run in the upgrade's sessions, which are the origin of their changes.
  const auto setOffAt = [&](const std::set<Name>& tables, const std::set<Name>& insertedInto, bool atChanges) {
    return drops::askedOfTheCatalogue(
        connection,
        Format(
            R"(select 1 as O, format('the trigger %%s on %%s', %s, %s) as WHAT, format('drop trigger %%s on %%s', )"
            R"(%s, %s) as UNDO, pg_get_triggerdef(t.oid) as C, p.prosrc as B from pg_trigger t join pg_class c on )"
            R"(c.oid = t.tgrelid join pg_proc p on p.oid = t.tgfoid where c.relnamespace = 'public'::regnamespace )"
            R"(and not t.tgisinternal and t.tgenabled in ('O', 'A') and upper(c.relname) = )"
            R"(any(array[%s]) union all select 2, format('the rule %%s on %%s', %s, %s), format('drop rule %%s on )"
            R"(%%s', %s, %s), pg_get_ruledef(r.oid), pg_get_ruledef(r.oid) from pg_rewrite r join pg_class c on )"
            R"(c.oid = r.ev_class where r.rulename <> '_RETURN' and r.ev_enabled in ('O', 'A') and c.relnamespace = )"
            R"('public'::regnamespace and upper(c.relname) = any(array[%s]) union all select 3, format('the check )"
            R"(%%s of %%s', %s, %s), format('alter table %%s drop constraint %%s', %s, %s), )"
            R"(pg_get_constraintdef(k.oid), 'select ' || pg_get_constraintdef(k.oid)  from pg_constraint k join )"
            R"(pg_class c on c.oid = k.conrelid where k.contype = 'c' and c.relnamespace = 'public'::regnamespace )"
            R"(and upper(c.relname) = any(array[%s]) union all select 4, format('the default of %%s.%%s', %s, %s), )"
            R"(format('alter table %%s alter column %%s drop default', %s, %s), pg_get_expr(d.adbin, d.adrelid), )"
            R"('select ' || pg_get_expr(d.adbin, d.adrelid) from pg_attrdef d join pg_class c on c.oid = d.adrelid )"
            R"(join pg_attribute a on a.attrelid = d.adrelid and a.attnum = d.adnum where c.relnamespace = )"
            R"('public'::regnamespace and upper(c.relname) = any(array[%s]) union all select distinct 6, format('the )"
            R"(default of the domain %%s', format_type(y.oid, null)), format('alter domain %%s drop default', )"
            R"(format_type(y.oid, null)), pg_get_expr(y.typdefaultbin, 0), 'select ' || pg_get_expr(y.typdefaultbin, )"
            R"(0) from pg_attribute a join pg_class c on c.oid = a.attrelid join pg_type y on y.oid = a.atttypid )"
            R"(where y.typtype = 'd' and y.typdefaultbin is not null and a.attnum > 0 and not a.attisdropped and )"
            R"(c.relnamespace = 'public'::regnamespace and upper(c.relname) = any(array[%s]) union all select )"
            R"(distinct 7, format('the check %%s of the domain %%s', quote_ident(k.conname), format_type(y.oid, )"
            R"(null)), format('alter domain %%s drop constraint %%s', format_type(y.oid, null), )"
            R"(quote_ident(k.conname)), pg_get_constraintdef(k.oid), 'select ' || pg_get_constraintdef(k.oid) from )"
            R"(pg_attribute a join pg_class c on c.oid = a.attrelid join pg_constraint k on k.contypid = a.atttypid )"
            R"(and k.contype = 'c' join pg_type y on y.oid = k.contypid where a.attnum > 0 and not a.attisdropped )"
            R"(and c.relnamespace = 'public'::regnamespace and upper(c.relname) = any(array[%s]) union all select )"
            R"(5, format('the event )"
            R"(trigger %%s', quote_ident(e.evtname)), format('alter event trigger %%1$s disable, and after it alter )"
            R"(event trigger %%1$s enable%%2$s', quote_ident(e.evtname), case e.evtenabled when 'A' then ' always' )"
            R"(else '' end), 'execute function ' || e.evtfoid::regproc::text, )"
            R"(p.prosrc from pg_event_trigger e join pg_proc p on p.oid = e.evtfoid where quote_ident(e.evtname) = )"
            R"(any(array[%s]::text[]) order by 1, 2)",
            asHeld("t.tgname"), asHeld("c.relname"), asHeld("t.tgname"), asHeld("c.relname"), listOf(tables),
            asHeld("r.rulename"), asHeld("c.relname"), asHeld("r.rulename"), asHeld("c.relname"), listOf(tables),
            asHeld("k.conname"), asHeld("c.relname"), asHeld("c.relname"), asHeld("k.conname"), listOf(tables),
            asHeld("c.relname"), asHeld("a.attname"), asHeld("c.relname"), asHeld("a.attname"), listOf(insertedInto),
            listOf(insertedInto), listOf(tables),
            atChanges && !setOffAtChanges.empty() ? Join(setOffAtChanges, ", ") : std::string("null")));
  };
  std::optional<TriggerCode::Routines> routines;
  std::vector<std::string> found;
  Statements undo;
  // The tables whose triggers were asked for: those that the release writes, then those that what it sets off
  // writes, in turn (a log of the customer's among them), each once.
  std::set<Name> asked = written;
  for (std::set<Name> tables = written, insertedInto = inserted; !tables.empty();) {
    const TnClientDataSet setOff = setOffAt(tables, insertedInto, tables == written);
    tables.clear();
    if (!setOff.IsEmpty() && !routines) routines = customersRoutines();
    for (const Registro& row : setOff) {
      const std::set<Name> reached = wordsReached(*routines, row["C"].AsString());
      std::vector<std::string> making;
      for (const auto& [routine, what] : doing) {
        if (reached.contains(routine)) making.push_back(what);
      }
      if (!making.empty()) {
        found.push_back(Format("%s, which sets off code where %s", row["WHAT"].AsString(), Join(making, " and ")));
        if (!contains(undo, row["UNDO"].AsString())) undo.push_back(row["UNDO"].AsString());
        continue;
      }
      if (row["B"].IsNull()) continue;
      const auto further = tablesWrittenByCode(connection, row["B"].AsString(), routines, true);
      for (const Name& table : further.value_or(std::vector<Name>{})) {
        if (asked.insert(UpperCase(table)).second) tables.insert(UpperCase(table));
      }
    }
    // A row that it writes may be a new one.
    insertedInto = tables;
  }
  if (found.empty()) return;
  std::vector<std::string> why;
  std::vector<std::string> otherwise;
  if (shadows) {
    why.emplace_back(
        "The customer's sessions look in their temporary relations before any schema, and the upgrade's after every "
        "other, so that the release's statements and the upgrade's own reach the application's tables: there that "
        "code's statements that name its temporary relation bare would reach the application's one in its place");
    otherwise.emplace_back(
        "name its temporary relations in pg_temp wherever it uses them, or make them under other "
        "names");
  }
  if (remade) {
    why.emplace_back(
        "A session's temporary relation lasts until the session ends: where that code runs again in the upgrade's "
        "session, at the next row that the release writes, the server refuses to make it again, and the release "
        "would stop midway");
    otherwise.emplace_back("make its temporary relations only where none stands (`if not exists`)");
  }
  if (switches) {
    why.emplace_back(
        "The server takes back none of a transaction's characteristics once it has run a statement, and would refuse "
        "the release's statements after that code midway");
    otherwise.emplace_back("leave the transaction as it is");
  }
  throw Exception(Format(
      "this release sets off code of the customer's that turns its session aside: %s. %s. %s: for the upgrade, take "
      "that code away (%s) and put it back after the upgrade, or have it %s",
      Join(found, "; "), Join(why, ". "), nothingWasChanged(), Join(undo, "; "), Join(otherwise, " and ")));
}

/// A value that a column of the type takes, for a default that a stop gives as an example.
std::optional<std::string> exampleValue(TipoCampo type) {
  switch (type.type) {
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Bigint:
    case TFieldType::Numeric:
    case TFieldType::Double: return "0";
    case TFieldType::Date: return "current_date";
    case TFieldType::Time: return "current_time";
    case TFieldType::Timestamp: return "current_timestamp";
    case TFieldType::Varchar:
    case TFieldType::Char:
    case TFieldType::Clob: return "'-'";
    case TFieldType::Blob: return std::nullopt;
  }
  return std::nullopt;
}

/// The columns of the customer's that the running release takes as its own, with their values. The release's own
/// writes to them are asked first.
struct TakenByRunning {
  std::string release;
  TakenColumns columns;
};

TakenByRunning& takenColumns() {
  static TakenByRunning taken;
  return taken;
}

/// What a stop at the step that inserts rows of a table says after what the customer's objects there would do to them,
/// with the drops of those objects.
std::string stepUnchanged(const Statements& mend) {
  return Format(
      "\nThis step changed nothing%s, and the next upgrade goes on from here. Change them to leave the release's values "
      "as they are, or drop them (%s)",
      whatTheReleaseDidBefore(), Join(mend, "; "));
}

/// The tables into which the running release's rows with their values written out were tried before its first
/// change, and read back.
struct InsertsTried {
  std::string release;
  std::set<Name> tables;
  std::set<std::pair<Name, Name>> triggersTold;
  std::set<Name> atTheStep;
};

InsertsTried& insertsTried() {
  static InsertsTried tried;
  return tried;
}

bool insertsTriedOn(const Name& table) {
  const InsertsTried& tried = insertsTried();
  return !tried.release.empty() && tried.release == drops::running() && tried.tables.contains(UpperCase(table));
}

/// Whether the running release's rows of the table are tried at their steps, those before its first change having met
/// a key to rows that it inserts in a way that cannot be tried then.
bool rowsLeftToTheirSteps(const Name& table) {
  const InsertsTried& tried = insertsTried();
  return !tried.release.empty() && tried.release == drops::running() && tried.atTheStep.contains(UpperCase(table));
}

/// Whether a stop of those tries named the trigger already.
bool toldByTheTries(const Name& table, const Name& trigger) {
  const InsertsTried& tried = insertsTried();
  return !tried.release.empty() && tried.release == drops::running() &&
         tried.triggersTold.contains({UpperCase(table), UpperCase(trigger)});
}

/// What each table that the running release drops gets back should the release make it anew.
struct GivenBackByRunning {
  std::string release;
  GivenBack given;
  TypesGivenBack types;
};

GivenBackByRunning& givenBack() {
  static GivenBackByRunning given;
  return given;
}

/// The rows that any of the conditions picks, where there are any.
std::optional<std::string> anyOf(const std::vector<std::string>& conditions) {
  if (conditions.empty()) return std::nullopt;
  std::vector<std::string> each;
  for (const std::string& condition : conditions) each.push_back("(" + condition + ")");
  return Join(each, " or ");
}

/// A statement that gives a column of a table made anew the domain or collation that the customer gave it, kept
/// before the release with the column and the type that the release was taken to give it, and what it gives:
/// "/* OBS 1 999 0 | o domínio CLI_DOBS */ alter table ...".
struct TypingGivenBack {
  Name column;
  TipoCampo type;
  std::string what;
  std::string statement;
};

std::string marked(const TypingGivenBack& typing) {
  return Format("/* %s | %s */ %s", drops::typedName(typing.column, typing.type), typing.what, typing.statement);
}

std::optional<TypingGivenBack> typingOf(const std::string& statement) {
  if (!statement.starts_with("/* ")) return std::nullopt;
  const auto bar = statement.find(" | ");
  const auto end = statement.find(" */ ", bar);
  if (bar == std::string::npos || end == std::string::npos) return std::nullopt;
  const auto typed = drops::typedNameOf(statement.substr(3, bar - 3));
  if (!typed) return std::nullopt;
  return TypingGivenBack{typed->first, typed->second, statement.substr(bar + 3, end - bar - 3),
                         statement.substr(end + 4)};
}

/// "1 row with a value", "2 rows with a value": a count of rows as `drops::rowsCounted` gives it.
std::string rowsWithAValue(const std::string& count) {
  return Format("%s %s with a value", count, count == "1" ? "row" : "rows");
}

/// The customer's wider text where the release makes a column of the application's, which the customer widened, no
/// narrower than the application had it: a release that makes a text narrower than the application's does so on
/// purpose.
std::optional<TipoCampo> widerText(const std::optional<TipoCampo>& original, TipoCampo theirs, TipoCampo type) {
  if (!original || type.type != theirs.type || !isText(type) || !isText(*original)) return std::nullopt;
  if (theirs.size == 0 || original->size > type.size || theirs.size <= type.size) return std::nullopt;
  type.size = theirs.size;
  return type;
}

/// Whether the customer made a text or a decimal of the application's wider: more characters, or more whole digits or
/// places.
bool widenedByTheCustomer(TipoCampo original, TipoCampo theirs) {
  if (original.type != theirs.type) return false;
  if (isText(theirs)) return original.size != 0 && theirs.size > original.size;
  return theirs.type == TFieldType::Numeric &&
         (theirs.size - theirs.scale > original.size - original.scale || theirs.scale > original.scale);
}

/// Something of the customer's that a change of the schema cannot be made under, and the statement that drops it.
struct Blocker {
  std::string what;
  std::string drop;
};

/// What the server records over the column itself, and will not drop it under, nor retype it: policies, rules,
/// triggers with a condition on it or for updates of it, and columns generated from it. Those of the application's
/// that `parts` names, and the columns that go with the release, are left out; each trigger is kept in `triggersTold`.
std::vector<Blocker> retypeBlockers(TnSQLConnection& connection, const Name& table, const Name& column,
                                    const drops::Parts& parts, std::set<std::pair<Name, Name>>& triggersTold) {
  const Dialect& dialect = connection.Dialect();
  const std::string query = dialect.retypeBlockersQuery(table, column, dialect.reachable(connection, table));
  std::vector<Blocker> blockers;
  if (query.empty() || !mayHold(connection, dialect.retypeBlockersProbe())) return blockers;
  for (const Registro& row : drops::askedOfTheCatalogue(connection, query)) {
    const std::string kind = row["KIND"].AsString();
    const Name name = row["NAME"].AsString();
    if (kind == "trigger" && (parts.has.triggers.contains(name) || parts.has.users.contains(name))) continue;
    if (kind == "generated column" && parts.columns.contains(name)) continue;
    if (kind == "trigger") triggersTold.emplace(UpperCase(table), UpperCase(name));
    blockers.push_back({Format("the %s %s, over %s.%s", kind, row["SHOWN"].AsString(), table, column),
                        row["DROP_STATEMENT"].AsString()});
  }
  return blockers;
}

}  // namespace

void SchemaEditor::createTable(const Name& table, const std::vector<Column>& given, const Names& primaryKey) {
  const Key key = primaryKeyOf(table, primaryKey);
  const std::vector<Column> columns = [&] {
    std::vector<Column> kept = given;
    if (givenBack().release != drops::running() || drops::running().empty()) return kept;
    const auto found = givenBack().types.find(UpperCase(table));
    if (found == givenBack().types.end()) return kept;
    // A column that the customer made wider keeps that width, of the same kind. The application's types as the
    // release found the table tell a widening of the customer's from a release's narrowing on purpose.
    const auto dropped = drops::droppedByRunning();
    const auto application = dropped.find(UpperCase(table));
    if (application == dropped.end()) return kept;
    std::vector<std::string> told;
    for (Column& column : kept) {
      const auto theirs = found->second.find(UpperCase(column.name));
      if (theirs == found->second.end()) continue;
      const auto known = application->second.typed.find(UpperCase(column.name));
      const auto original = known == application->second.typed.end() ? std::nullopt : std::optional(known->second);
      auto wider = widerText(original, theirs->second, column.type);
      if (!wider) wider = widerDecimal(original, theirs->second, column.type);
      if (!wider || (wider->type == TFieldType::Numeric && wider->size > dialect_.largestDecimal())) continue;
      told.push_back(
          Format("%s %s (a versão a faz %s)", column.name, dialect_.typeName(*wider), dialect_.typeName(column.type)));
      column.type = *wider;
    }
    if (!told.empty()) {
      Avisar(
          Format("%s: a tabela, que esta versão faz de novo, fica com a largura que o cliente deu a estas "
                 "colunas: %s.",
                 table, Join(told, "; ")));
    }
    return kept;
  }();
  Statements statements{dialect_.createTable(table, columns, key)};
  // A table that the release dropped and makes anew gets back what the customer gave the one dropped.
  const Names publications = publicationsGivenBack(table);
  std::vector<std::string> typed;
  std::vector<std::string> untyped;
  if (givenBack().release == drops::running() && !drops::running().empty()) {
    if (const auto found = givenBack().given.find(UpperCase(table)); found != givenBack().given.end()) {
      for (const std::string& statement : found->second) {
        const auto typing = typingOf(statement);
        if (!typing) {
          statements.push_back(statement);
          continue;
        }
        // Only over the type that it was found to fit.
        const auto made = findNamed(columns, typing->column);
        if (made && dialect_.storedType(made->type) == dialect_.storedType(typing->type)) {
          statements.push_back(typing->statement);
          typed.push_back(Format("%s, %s", typing->column, typing->what));
        } else {
          untyped.push_back(Format("%s, %s (a versão a faz %s)", typing->column, typing->what,
                                   made ? dialect_.typeName(made->type) : std::string("sem ela")));
        }
      }
    }
  }
  // A publication of every table's updates or deletes would refuse them on a table without a key that the release
  // changes: its rows are told apart by all their columns from the start.
  const Names publishing = primaryKey.empty() ? publicationsOfEveryTablesChanges(table) : Names{};
  if (!publishing.empty()) statements.push_back(dialect_.identityOfAllColumns(table));
  run(statements);
  keptout::madeAnew(connection_, table);
  if (!publications.empty()) {
    Avisar(
        Format("%s: a tabela, que esta versão faz de novo, voltou à(s) publicação(ões) %s do cliente, em que "
               "estava.",
               table, Join(publications, ", ")));
  }
  if (!typed.empty()) {
    Avisar(Format("%s: a tabela, que esta versão faz de novo, fica com o que o cliente deu a estas colunas: %s.", table,
                  Join(typed, "; ")));
  }
  if (!untyped.empty()) {
    Avisar(
        Format("%s: a tabela, que esta versão faz de novo com outro tipo nestas colunas, não lhes devolve o que o "
               "cliente lhes deu: %s.",
               table, Join(untyped, "; ")));
  }
  if (!publishing.empty()) {
    Avisar(
        Format("%s: a tabela, que esta versão cria sem chave e cujas linhas altera, passa a ser identificada por "
               "todas as suas colunas (replica identity full), para que a(s) publicação(ões) %s do cliente, que "
               "publica(m) as alterações de todas as tabelas, as aceite(m).",
               table, Join(publishing, ", ")));
  }
  std::vector<Column> stored = columns;
  for (Column& column : stored) {
    column.type = dialect_.storedType(column.type);
    // The columns of a primary key take no nulls, whatever their definition says.
    if (contains(primaryKey, column.name)) column.notNull = true;
  }
  catalog_.learnTable(table, std::move(stored), primaryKey.empty() ? std::nullopt : std::optional(key));
}

void SchemaEditor::dropTable(const Name& table) {
  if (!catalog_.exists(ObjectKind::Table, table)) return;
  checkNothingOfTheCustomersGoes(table);
  Statements statements;
  // What a server keeps beside a trigger would outlive the table. Only where a refusal undoes it all may they go first.
  if (dialect_.schemaChanges() == Dialect::SchemaChanges::Transactional) {
    for (const Trigger& trigger : catalog_.triggers(table))
      append(statements, dialect_.dropTrigger(table, trigger.name));
  }
  statements.push_back("drop table " + table);
  run(statements);
  if (const Names publications = publicationsGivenBack(table); !publications.empty()) {
    Avisar(
        Format("%s: a tabela, que esta versão exclui, saiu da(s) publicação(ões) %s do cliente; se a versão a "
               "fizer de novo, ela volta a elas.",
               table, Join(publications, ", ")));
  }
}

Names SchemaEditor::publicationsGivenBack(const Name& table) {
  Names publications;
  if (givenBack().release != drops::running() || drops::running().empty()) return publications;
  const auto found = givenBack().given.find(UpperCase(table));
  if (found == givenBack().given.end()) return publications;
  constexpr std::string_view opening = "alter publication ";
  for (const std::string& statement : found->second) {
    if (!statement.starts_with(opening)) continue;
    const auto end = statement.find(" add table ", opening.size());
    if (end != std::string::npos) publications.push_back(statement.substr(opening.size(), end - opening.size()));
  }
  return publications;
}

Names SchemaEditor::publicationsOfEveryTablesChanges(const Name& table) const {
  Names publishing;
  const auto keyless = drops::keylessMadeAndChangedByRunning();
  const auto found = keyless.find(UpperCase(table));
  if (found == keyless.end()) return publishing;
  const bool updates = found->second.find('u') != std::string::npos;
  const bool deletes = found->second.find('d') != std::string::npos;
  for (const Dialect::Publication& publication : dialect_.publicationsOfChanges(connection_)) {
    if (publication.allTables && ((updates && publication.updates) || (deletes && publication.deletes)))
      publishing.push_back(publication.name);
  }
  return publishing;
}

void SchemaEditor::checkNothingOfTheCustomersGoes(const Name& table) const {
  if (drops::recording()) return drops::recordDrop(table, drops::presentOn(connection_, table));
  Statements mend;
  const std::vector<std::string> theirs = customersObjects(table, drops::expected(table), mend, true);
  if (theirs.empty()) return;
  throw Exception(Format(
      "the table %s goes in this release, with what the customer added to it: %s. Nothing of the table was changed: "
      "keep elsewhere what you need of them, drop them (%s)",
      table, Join(theirs, ", "), Join(mend, "; ")));
}

void SchemaEditor::checkBeforeTheRelease(bool firstRun) const {
  // Without the model every check below finds nothing of the customer's, and passes.
  if (!drops::loaded()) {
    throw Exception(
        "no model of what the application has on its tables was read, so nothing of the customer's could be told "
        "from the application's. " +
        nothingWasChanged());
  }
  stopAtTemporaryTablesOverOurs(connection_, [this] { return customersRoutinesCode(); });
  stopAtTriggersOnTheStartOfChanges(connection_, [this] { return customersRoutinesCode(); });
  triggersTold_.clear();
  std::vector<std::string> tables;
  Statements mend;
  // A column's own type in place of a domain's, given once all that stands on the column is gone.
  Statements offDomains;
  std::vector<std::string> sameNames;
  Statements renames;
  // The customer's domains and collations that a table made anew gets back.
  GivenBack typings;
  std::vector<std::string> taken;
  // A run after one that stopped at a step takes nothing anew: what the first took is kept in the database.
  takenColumns() = {drops::running(), firstRun ? TakenColumns{} : recordedTakenColumns(drops::running())};
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    if (!catalog_.exists(ObjectKind::Table, table)) continue;
    const auto columns = catalog_.columns(table);
    // Made again at a greater width, an index over the column may be more than the server takes: better told now
    // than after the release's first changes.
    for (const auto& [field, type] : parts.retyped) {
      const auto old = findNamed(columns, field);
      if (!old) continue;
      const auto target = retypeTarget(table, *old, type);
      if (!target) continue;
      if (auto domain = columnsDomainLost(table, *old, *target)) {
        // A server that refuses to retype a column under a view refuses it a type of its own too: what reads the
        // column goes first.
        std::vector<std::string> readers;
        if (dialect_.viewsBlockRetype()) {
          for (const Registro& user : drops::askedOfTheCatalogue(connection_, dialect_.usersQuery(table, old->name))) {
            if (user["KIND"].AsString() != "V") continue;
            const Name view = user["NAME"].AsString();
            for (const drops::Reader& reader : drops::readersOf(connection_, view)) {
              if (contains(mend, reader.drop)) continue;
              readers.push_back(reader.what);
              mend.push_back(reader.drop);
            }
            const std::string written = dialect_.reachable(connection_, view);
            std::string drop = dialect_.dropCustomersView(connection_, written);
            if (contains(mend, drop)) continue;
            readers.push_back(Format("the view %s, which reads it", shownName(written)));
            mend.push_back(std::move(drop));
          }
        }
        tables.push_back(
            "this release would take " + domain->what +
            (readers.empty()
                 ? std::string()
                 : ", and the server gives the column no type of its own under what reads it: " + Join(readers, ", ")));
        offDomains.push_back(std::move(domain->drop));
      }
      // A number that the customer made wider than the server's widest decimal with the release's places would be
      // narrowed.
      const auto wider = widerDecimal(applicationsTypeBeforeRetype(table, old->name), old->type, type);
      if (wider && wider->size > dialect_.largestDecimal()) {
        const int places = std::min(wider->scale, dialect_.largestDecimal());
        throw Exception(Format(
            "%s.%s is %s, which this release would narrow to %s: the server holds no exact number of more than %d "
            "digits, and the column would need %d with the release's places.\n%s: make it %s or "
            "narrower, with values that fit",
            table, old->name, dialect_.typeName(old->type), dialect_.typeName(*target), dialect_.largestDecimal(),
            wider->size, nothingWasChanged(), dialect_.typeName(Numeric(dialect_.largestDecimal(), places))));
      }
      // Each is named at once, with all else that would stop the release.
      for (Misfit& misfit : indicesThatWouldNotFit(table, *old, *target)) {
        if (contains(mend, misfit.drop)) continue;
        tables.push_back(Format("%s (or %s)", misfit.what, misfit.otherwise));
        mend.push_back(std::move(misfit.drop));
      }
      // A decimal of the customer's beyond what a width can keep (none given, or more digits than the server holds
      // with the release's places) is narrowed to the release's: a value that does not fit is told now, not after the
      // release's first changes.
      if (old->type.type == TFieldType::Numeric && (old->type.size == 0 || old->type.size > 18)) {
        try {
          checkValuesFit(table, *old, *target);
        } catch (const Exception& error) {
          throw Exception(Format("%s.\n%s: give those rows values that fit", error.what(), nothingWasChanged()));
        }
      }
    }
    // Where the server drops the indices over a column to rename it, each is made again on.
    for (const auto& [from, to] : parts.renamedTo) {
      const auto renamed = findNamed(columns, from);
      if (!renamed || !dialect_.keysBlockRename()) continue;
      for (Misfit& misfit : switchedOffIndicesOver(table, renamed->name)) {
        tables.push_back(Format("%s (or %s)", misfit.what, misfit.otherwise));
        mend.push_back(std::move(misfit.drop));
      }
    }
    // A release passes over a column that is there, taking it for its own: one of the customer's of another kind would
    // meet the release's keys and values. A run after one that was cut off finds the release's own.
    if (!firstRun) continue;
    // A column of the customer's in the way of one of the release's, named with its rows and the rename that clears it.
    const auto inTheWay = [&, &on = table](const Column& theirs, const std::string& what) {
      const std::string reached = dialect_.reachable(connection_, on);
      const std::string column = dialect_.reachable(connection_, on, theirs.name);
      sameNames.push_back(Format("the column %s.%s of the customer's (%s, %s), where this release %s", on, theirs.name,
                                 dialect_.typeName(theirs.type),
                                 rowsWithAValue(drops::rowsCounted(connection_, reached, column + " is not null")),
                                 what));
      renames.push_back(dialect_.renameColumn(reached, column, theirs.name + "_CLIENTE"));
    };
    for (const auto& [field, type] : parts.added) {
      const auto theirs = findNamed(columns, field);
      if (!theirs) continue;
      // One of the same kind is taken as it is, with its values and its width: the customer is told.
      if (theirs->type.type == dialect_.storedType(type).type) {
        // Under a foreign key the release makes, a value other than the one it derives may find no row to refer
        // to, and the key would fail midway.
        const auto derived = parts.filled.find(field);
        if (parts.referencing.contains(field) && derived != parts.filled.end()) {
          if (auto differing = rowsDifferingFromFill(table, *theirs, derived->second)) {
            sameNames.push_back(std::move(*differing));
            renames.push_back(dialect_.renameColumn(dialect_.reachable(connection_, table),
                                                    dialect_.reachable(connection_, table, theirs->name),
                                                    theirs->name + "_CLIENTE"));
            continue;
          }
        }
        // The release's own updates of the column would write over the customer's values.
        if (auto over = rowsThatUpdatesWouldWriteOver(table, *theirs, field)) {
          sameNames.push_back(std::move(*over));
          renames.push_back(dialect_.renameColumn(dialect_.reachable(connection_, table),
                                                  dialect_.reachable(connection_, table, theirs->name),
                                                  theirs->name + "_CLIENTE"));
          continue;
        }
        takenColumns().columns[UpperCase(table)].insert(UpperCase(field));
        // Narrower than the release's, it would refuse what the application writes there: it takes the larger width,
        // and an index over it that could not be made again at that width stops the release now.
        const auto larger = largerOfTheTwo(theirs->type, dialect_.storedType(type));
        if (larger) {
          for (Misfit& misfit : indicesThatWouldNotFit(table, *theirs, *larger)) {
            if (contains(mend, misfit.drop)) continue;
            tables.push_back(Format("%s (or %s)", misfit.what, misfit.otherwise));
            mend.push_back(std::move(misfit.drop));
          }
          // The widening is a retype in place, which the server refuses under these.
          for (Blocker& blocker : retypeBlockers(connection_, table, theirs->name, parts, triggersTold_)) {
            if (contains(mend, blocker.drop)) continue;
            tables.push_back(
                Format("%s, which this release takes for its own and widens to %s: the server would not "
                       "widen it under that",
                       blocker.what, dialect_.typeName(*larger)));
            mend.push_back(std::move(blocker.drop));
          }
        }
        taken.push_back(
            larger
                ? Format("%s.%s: a coluna %s do cliente (%s) tem o nome e o tipo de uma que esta versão cria "
                         "(%s); fica com seus valores, passa de %s a %s, a maior das duas larguras, e a aplicação "
                         "passa a usá-la.",
                         table, theirs->name, theirs->name, dialect_.typeName(theirs->type), dialect_.typeName(type),
                         dialect_.typeName(theirs->type), dialect_.typeName(*larger))
                : Format("%s.%s: a coluna %s do cliente (%s) tem o nome e o tipo de uma que esta versão cria "
                         "(%s); fica como está, com seus valores, e a aplicação passa a usá-la.",
                         table, theirs->name, theirs->name, dialect_.typeName(theirs->type), dialect_.typeName(type)));
        continue;
      }
      inTheWay(*theirs, Format("adds a column %s of its own (%s)", field, dialect_.typeName(type)));
    }
    // A column of the customer's under the name that the release gives one of its own would refuse the rename
    // midway.
    for (const auto& [from, to] : parts.renamedTo) {
      const auto theirs = findNamed(columns, to);
      if (theirs && findNamed(columns, from)) inTheWay(*theirs, Format("renames %s.%s to %s", table, from, to));
    }
  }
  if (!sameNames.empty()) {
    throw Exception(
        Format("%s.\n%s: give it another name (%s)", Join(sameNames, ".\n"), nothingWasChanged(), Join(renames, "; ")));
  }
  // The release's inserts name none of the customer's columns: one that takes no null and gets no value of its own
  // would refuse them midway.
  if (const auto columns = customersColumnsRefusingInserts(); !columns.empty()) {
    std::vector<std::string> told;
    Statements defaults;
    Statements nullable;
    for (const auto& [table, column] : columns) {
      auto [what, withDefault] = customersNotNullTold(table, column);
      if (const auto held = rowsSentUnderAKeyHeld(table); !held.empty()) {
        what += Format(
            ", also a row whose key %s holds already (%s): the release sends it all the same, and the "
            "server refuses the missing value before it finds the key taken",
            table, Join(held, "; "));
      }
      told.push_back(std::move(what));
      if (!withDefault.empty()) defaults.push_back(std::move(withDefault));
      nullable.push_back(dialect_.setNotNull(dialect_.reachable(connection_, table),
                                             {dialect_.reachable(connection_, table, column), {}}, false));
    }
    const char* each = columns.size() == 1 ? "it" : "each";
    throw Exception(Format(
        "%s.\n%s: %slet %s take null (%s)", Join(told, ".\n"), nothingWasChanged(),
        defaults.empty() ? std::string() : Format("give %s a default of yours (%s), or ", each, Join(defaults, "; ")),
        each, Join(nullable, "; ")));
  }
  // On a first run a table under the name of one that the release makes (and drops again) is the customer's, which
  // the release stops at for its name alone: what it holds is no part of the release's.
  const std::vector<drops::NameMade> made = firstRun ? drops::namesMadeByRunning() : std::vector<drops::NameMade>{};
  for (const auto& [table, known] : drops::droppedByRunning()) {
    if (!catalog_.exists(ObjectKind::Table, table)) continue;
    if (std::ranges::any_of(made, [&, &name = table](const drops::NameMade& one) {
          return one.kind == 'T' && UpperCase(one.name) == UpperCase(name);
        }))
      continue;
    drops::Expected expected = known;
    // A table with every column that the release found there is the one it found, not one that a run of the release
    // made anew (a run after one that was cut off, or a release that keeps a table of its new layout): a column that
    // only the table made anew has is the customer's there, and would give the application's its values.
    const auto present = catalog_.columns(table);
    if (firstRun && !expected.typed.empty() && std::ranges::all_of(expected.typed, [&](const auto& column) {
          return findNamed(present, column.first).has_value();
        })) {
      std::erase_if(expected.columns, [&](const Name& column) { return !expected.typed.contains(column); });
    }
    const std::vector<std::string> theirs = customersObjects(table, expected, mend, false);
    if (!theirs.empty()) {
      tables.push_back(Format("the table %s goes in this release, with what the customer added to it: %s", table,
                              Join(theirs, ", ")));
    }
    if (firstRun) typingsGivenBack(table, known, tables, offDomains, typings[UpperCase(table)]);
  }
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    if (!catalog_.exists(ObjectKind::Table, table)) continue;
    std::vector<std::string> lost;
    const std::vector<std::string> theirs = customersObjectsOverParts(table, parts, lost, mend);
    if (!theirs.empty()) {
      tables.push_back(
          Format("this release %s, and what the customer made over it would go with it or stop the "
                 "release midway: %s",
                 Join(lost, " and "), Join(theirs, ", ")));
    }
  }
  // A view that the release drops, to make it again, cannot go while another view reads it, and code that uses it
  // would fail meanwhile. The release's other views that it drops go with it.
  const auto views = drops::viewsDroppedByRunning(connection_.TipoCon() == TTipoCon::PostgreSQL);
  for (const auto& [view, ours] : views) {
    if (!catalog_.exists(ObjectKind::View, view)) continue;
    std::vector<std::string> theirs;
    for (const drops::Reader& reader : drops::readersOf(connection_, view)) {
      if (ours.contains(reader.name) || views.contains(reader.name)) continue;
      theirs.push_back(reader.what);
      mend.push_back(reader.drop);
    }
    if (!theirs.empty()) {
      tables.push_back(
          Format("this release drops the view %s and makes it again, and what the customer made over it "
                 "would stop the release midway: %s",
                 view, Join(theirs, ", ")));
    }
    // The view comes back as the application makes it, with nothing else.
    std::vector<std::string> given;
    if (const std::string query = dialect_.viewGivenQuery(view, dialect_.reachable(connection_, view));
        !query.empty()) {
      for (const Registro& row : drops::askedOfTheCatalogue(connection_, query)) {
        given.push_back(row["NAME"].AsString());
        mend.push_back(row["UNDO"].AsString());
      }
    }
    if (!given.empty()) {
      tables.push_back(
          Format("this release drops the view %s and makes it again as the application has it, without "
                 "what the customer gave it: %s",
                 view, Join(given, ", ")));
    }
  }
  customersTablesInheriting(tables, mend);
  customersObjectsMeetingRowChanges(tables, mend);
  noteTablesWithCustomersTriggers();
  // Rows that a key or a NOT NULL of the release would refuse are named with the rest, before its first change.
  const std::vector<RowsRefused> refused = rowsRefusingTheRelease();
  if (!tables.empty() || !refused.empty()) {
    std::vector<std::string> told = tables;
    for (const RowsRefused& rows : refused) told.push_back(Format("%s. %s", rows.what, rows.todo));
    std::ranges::move(offDomains, std::back_inserter(mend));
    std::string todo = tables.empty()
                           ? std::string()
                           : Format("keep elsewhere what you need of them, drop them (%s)", Join(mend, "; "));
    if (!refused.empty()) todo += std::string(todo.empty() ? "" : ", ") + "mend those rows as each says";
    throw Exception(Format("%s.\n%s: %s", Join(told, ".\n"), nothingWasChanged(), todo));
  }
  if (firstRun) {
    recordTakenColumns(drops::running(), takenColumns().columns);
    // Asked while the tables are there: a run after one cut off may find one dropped and not yet made anew.
    GivenBack given;
    for (const auto& [table, expected] : drops::droppedByRunning()) {
      if (!catalog_.exists(ObjectKind::Table, table)) continue;
      Statements owner = dialect_.ownerGivenBack(connection_, table, dialect_.reachable(connection_, table));
      append(owner, typings[UpperCase(table)]);
      if (!owner.empty()) given[UpperCase(table)] = std::move(owner);
    }
    recordGivenBack(drops::running(), given);
    // The types of the columns as the customer has them, for the widths that a table made anew keeps.
    TypesGivenBack types;
    for (const auto& [table, expected] : drops::droppedByRunning()) {
      if (!catalog_.exists(ObjectKind::Table, table)) continue;
      for (const Column& column : catalog_.columns(table)) {
        const auto known = expected.typed.find(UpperCase(column.name));
        if (known != expected.typed.end() && widenedByTheCustomer(known->second, column.type))
          types[UpperCase(table)][UpperCase(column.name)] = column.type;
      }
    }
    recordTypesGivenBack(drops::running(), types);
    givenBack() = {drops::running(), std::move(given), std::move(types)};
  } else {
    givenBack() = {drops::running(), recordedGivenBack(drops::running()), recordedTypesGivenBack(drops::running())};
  }
  for (const std::string& notice : taken) Avisar(notice);
  for (const std::string& notice : customersDefaultsGiven()) Avisar(notice);
}

void SchemaEditor::typingsGivenBack(const Name& table, const drops::Expected& expected,
                                    std::vector<std::string>& tables, Statements& mend, Statements& given) const {
  const std::string reached = dialect_.reachable(connection_, table);
  for (const Column& column : catalog_.columns(table)) {
    const auto known = expected.typed.find(UpperCase(column.name));
    if (known == expected.typed.end()) continue;
    const auto domain = dialect_.domainOf(connection_, table, column.name);
    const std::string collation =
        isText(column.type) ? dialect_.collationKept(connection_, table, column.name) : std::string();
    if (!domain && collation.empty()) continue;
    // The table made anew has the application's type there, or the customer's where they made it wider.
    const TipoCampo made = widenedByTheCustomer(known->second, column.type) ? column.type : known->second;
    const std::string field = dialect_.reachable(connection_, table, column.name);
    if (domain && !alwaysFits(dialect_.storedType(made), dialect_.heldType(column.type))) {
      tables.push_back(Format(
          "the table %s goes in this release and comes back made anew with its column %s as %s, which the "
          "customer's domain %s of the column (%s) does not hold: give the column a type of its own, and make the "
          "domain's check and default again over the new one if you need them",
          table, column.name, dialect_.typeName(made), *domain, dialect_.typeName(column.type)));
      mend.push_back(dialect_.retypeColumn(reached, {field, column.type}, column.type));
      continue;
    }
    const std::string typing = (domain ? *domain : dialect_.typeName(made)) + collation;
    given.push_back(marked({column.name, made, domain ? Format("o domínio %s%s", *domain, collation) : Trim(collation),
                            Format("alter table %s alter column %s type %s", reached, field, typing)}));
  }
}

void SchemaEditor::customersTablesInheriting(std::vector<std::string>& tables, Statements& mend) const {
  const auto inheriting = dialect_.tablesInheriting(connection_);
  if (inheriting.empty()) return;
  // Every table whose rows or columns the release reaches: a statement on it reaches the children's rows too, which
  // would go, change, or be read as the application's.
  std::set<Name> reached;
  for (const auto& [table, expected] : drops::droppedByRunning()) reached.insert(UpperCase(table));
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) reached.insert(UpperCase(table));
  for (const auto& [table, how] : drops::rowsChangedByRunning()) reached.insert(UpperCase(table));
  for (const auto& [table, written] : drops::writtenByRunning()) reached.insert(UpperCase(table));
  for (const auto& [parent, children] : inheriting) {
    if (!reached.contains(parent)) continue;
    for (const Obstacle& child : children) {
      tables.push_back(
          Format("the table %s of the customer's inherits from %s, which this release changes or reads: "
                 "what it does to the rows of %s would reach the rows of %s too",
                 shownName(child.name), parent, parent, shownName(child.name)));
      append(mend, child.remove);
    }
  }
}

void SchemaEditor::customersObjectsMeetingRowChanges(std::vector<std::string>& tables, Statements& mend) const {
  const auto dropped = drops::droppedByRunning();
  const auto written = drops::writtenByRunning();
  // Each of the customer's keys is named once.
  std::set<std::pair<Name, Name>> told;
  const auto changed = drops::rowsChangedByRunning();
  const std::set<Name> inserted = drops::insertedIntoByRunning();
  std::set<Name> reached = inserted;
  for (const auto& [table, how] : changed) reached.insert(table);
  for (const Name& table : reached) {
    if (dropped.contains(table) || !catalog_.exists(ObjectKind::Table, table)) continue;
    const auto found = changed.find(table);
    const std::string how = found == changed.end() ? std::string() : found->second;
    RowChanges changes{table,
                       how,
                       std::nullopt,
                       anyOf(drops::updateConditionsOfRunning(table)),
                       drops::updatedByRunning(table),
                       {},
                       inserted.contains(table)};
    // Where each delete that does not ask first what refers to the rows has a condition that can be asked, only the
    // rows that they pick count.
    if (how.find('*') == std::string::npos && how.find('w') != std::string::npos)
      changes.picked = anyOf(drops::deleteConditionsOfRunning(table));
    if (const auto ours = written.find(table); ours != written.end()) changes.theApplications = ours->second;
    if (auto met = customersObjectsMeeting(changes, told, mend)) tables.push_back(std::move(*met));
  }
}

std::pair<std::string, std::string> SchemaEditor::valuedRows(const Name& table, const Name& column,
                                                             const std::optional<std::string>& picked) const {
  const std::string reached = dialect_.reachable(connection_, table);
  const std::string valued = dialect_.reachable(connection_, table, column) + " is not null";
  const auto count = [&](const std::string& where) { return drops::rowsCounted(connection_, reached, where); };
  if (picked) {
    const std::string where = Format("%s and (%s)", valued, *picked);
    try {
      return {where, count(where)};
    } catch (const Exception&) {
      // A condition over what the server cannot ask yet: every row with a value counts.
    }
  }
  return {valued, count(valued)};
}

std::optional<std::string> SchemaEditor::rowsChangedByLiteralUpdates(const Name& table, const Name& column,
                                                                     const Name& field) const {
  const std::vector<std::string> conditions = drops::updateConditionsOfRunning(table);
  const std::set<Name> updated = drops::updatedByRunning(table);
  if (conditions.empty() || updated.contains("*")) return std::nullopt;
  const Name target = UpperCase(field);
  // An update that computes the column, or a fill of the editor's, may write any value there.
  for (const drops::WrittenFromReads& written : drops::writtenFromReadsByRunning()) {
    if (written.table == table && written.leavesTheOthers && contains(written.columns, target)) return std::nullopt;
  }
  const auto editors = drops::editorUpdatesOfRunning();
  if (const auto ones = editors.find(table); ones != editors.end()) {
    for (const std::string& sql : ones->second) {
      const auto set = StatementScan(sql).columnsSet(table);
      if (!set || contains(*set, target)) return std::nullopt;
    }
  }
  const auto literal = drops::literalUpdatesOfRunning();
  const auto ones = literal.find(table);
  if (ones == literal.end()) return std::nullopt;
  const std::string reached = dialect_.reachable(connection_, table, column);
  std::set<std::string> matched;
  std::vector<std::string> changing;
  for (const std::string& sql : ones->second) {
    const auto condition = StatementScan(sql).updateCondition(table);
    if (!condition) continue;
    matched.insert(*condition);
    for (const auto& [one, value] : drops::valuesSetBy(sql)) {
      if (one == target) changing.push_back(Format("(%s) and %s is distinct from (%s)", *condition, reached, value));
    }
  }
  // Each update's condition must be one of these, or an update that the model holds otherwise may write the column.
  if (changing.empty() ||
      !std::ranges::all_of(conditions, [&](const std::string& one) { return matched.contains(one); }))
    return std::nullopt;
  return Format("%s is not null and (%s)", reached, Join(changing, " or "));
}

std::optional<std::string> SchemaEditor::rowsThatUpdatesWouldWriteOver(const Name& table, const Column& column,
                                                                       const Name& field) const {
  const std::set<Name> updated = drops::updatedByRunning(table);
  if (!updated.contains(UpperCase(field)) && !updated.contains(field)) return std::nullopt;
  // A column made NOT NULL with a value for its nulls is written where it holds none, and nowhere else by that.
  const auto parts = drops::partsDroppedByRunning();
  const auto on = parts.find(table);
  std::map<Name, std::string> fills;
  if (on != parts.end()) {
    for (const auto& [name, value] : on->second.notNullMade) {
      if (!value.empty()) fills[UpperCase(name)] = value;
    }
  }
  const auto fill = fills.find(UpperCase(field));
  // Where the model knows each update's condition, those of the updates that are no such fill; where it knows none,
  // an update of a column that no fill writes, or of one that cannot be told, may write this one too.
  const std::vector<std::string> conditions = drops::updateConditionsOfRunning(table);
  const bool othersWrite = fill == fills.end() || !conditions.empty() ||
                           std::ranges::any_of(updated, [&](const Name& one) { return !fills.contains(one); });
  std::vector<std::string> changed;
  if (othersWrite) {
    // Only the rows that the updates pick, where each of them can be asked.
    auto [where, count] = valuedRows(table, column.name, anyOf(conditions));
    if (const auto changing = count == "0" ? std::nullopt : rowsChangedByLiteralUpdates(table, column.name, field)) {
      try {
        count = drops::rowsCounted(connection_, dialect_.reachable(connection_, table), *changing);
        where = *changing;
      } catch (const Exception&) {
        // A value that the server cannot ask of the rows alone: every row with a value that they pick counts.
      }
    }
    if (count != "0") {
      changed.push_back(
          Format("the release's own updates write the column: %s rows hold a value of the customer's "
                 "that they would write over: %s",
                 count, firstRows(table, where, {column.name})));
    }
  }
  if (fill != fills.end()) {
    const std::string where = dialect_.reachable(connection_, table, column.name) + " is null";
    const std::string count = drops::rowsCounted(connection_, dialect_.reachable(connection_, table), where);
    if (count != "0") {
      changed.push_back(
          Format("the release makes the column NOT NULL and writes %s where it holds null: %s rows of "
                 "the customer's hold null there, which would become %s: %s",
                 fill->second, count, fill->second, firstRows(table, where, {column.name})));
    }
  }
  if (changed.empty()) return std::nullopt;
  return Format(
      "the column %s.%s of the customer's (%s) has the name and the kind of one that this release adds, and %s", table,
      column.name, dialect_.typeName(column.type), Join(changed, "; and "));
}

std::vector<std::pair<Name, Name>> SchemaEditor::customersColumnsRefusingInserts() const {
  std::vector<std::pair<Name, Name>> found;
  if (dialect_.columnsTakingNoNullQuery("T").empty()) return found;
  for (const Name& table : drops::insertedIntoByRunning()) {
    if (table.starts_with("DBMIG_") || !catalog_.exists(ObjectKind::Table, table)) continue;
    std::optional<bool> noRow;
    // A trigger of the customer's that runs as rows are inserted, and whose code names the column or cannot be read,
    // may fill it: the step tells whether it does.
    const drops::Expected applications = drops::theApplicationsOn(table);
    std::vector<std::optional<std::string>> triggers;
    for (const Trigger& trigger : catalog_.triggers(table)) {
      if (applications.triggers.contains(UpperCase(trigger.name)) || !trigger.active) continue;
      if (dialect_.triggerRunsAt(connection_, table, trigger.name, 'i'))
        triggers.push_back(dialect_.triggerCode(connection_, table, trigger.name));
    }
    for (const Column& column : catalog_.columns(table)) {
      if (!column.notNull || !customersColumnNeedingAValue(table, column.name)) continue;
      if (std::ranges::any_of(triggers, [&](const std::optional<std::string>& code) {
            return !code || UpperCase(*code).find(UpperCase(column.name)) != std::string::npos;
          }))
        continue;
      // Inserts that write no row here, skipping rows that are there or copying one that is not, meet no column.
      if (!noRow) noRow = insertsNoRowInto(table);
      if (*noRow) break;
      found.emplace_back(table, column.name);
    }
  }
  return found;
}

bool SchemaEditor::theApplicationsColumn(const Name& table, const std::vector<Column>& columns, const Name& column) {
  // The application's columns are those of the baseline and those that each release up to this one made: with a table
  // that it made or made anew, or by adding or renaming one. Names are compared as the catalogue holds them: a
  // customer's "emaildpo" beside the application's EMAILDPO is another column.
  const bool ofTheBaseline = std::ranges::any_of(
      columns, [&](const Column& one) { return baseline::columnType(table, one.name).has_value(); });
  if (ofTheBaseline && baseline::columnType(table, column).has_value()) return true;
  // What the running release may find on a table that it drops: a run after one that was cut off finds the table as
  // the release made it, also one that it drops again before it ends.
  const auto expected = drops::expected(table);
  if (expected && expected->columns.contains(column)) return true;
  bool madeByARelease = false;
  for (const auto& [release, tables] : drops::columnsMadeByEachRelease()) {
    if (!notLaterThan(release, drops::running())) continue;
    if (const auto on = tables.find(table); on != tables.end()) {
      if (on->second.contains(column)) return true;
      madeByARelease = true;
    }
  }
  // A table that neither the baseline nor a release made is the customer's, and so are all its columns.
  if (!ofTheBaseline && !madeByARelease) return false;
  for (const auto& [release, tables] : drops::columnsAddedByEachRelease()) {
    if (!notLaterThan(release, drops::running())) continue;
    const auto on = tables.find(table);
    if (on != tables.end() && on->second.contains(column)) return true;
  }
  const auto parts = drops::partsDroppedByRunning();
  if (const auto on = parts.find(table); on != parts.end()) {
    if (on->second.added.contains(column)) return true;
    for (const auto& [from, to] : on->second.renamedTo) {
      if (UpperCase(to) == column) return true;
    }
  }
  return false;
}

SchemaEditor::LeftOutAtInsert SchemaEditor::columnsLeftOutAtInsert(const Name& table,
                                                                   const std::vector<Column>& columns) const {
  LeftOutAtInsert found;
  const drops::Expected theApplications = drops::theApplicationsOn(table);
  std::vector<std::optional<std::string>> customers;
  std::vector<std::optional<std::string>> applications;
  const auto triggers = catalog_.triggers(table);
  for (const bool ours : {false, true}) {
    for (const Trigger& trigger : triggers) {
      if (!trigger.active || theApplications.triggers.contains(trigger.name) != ours ||
          !dialect_.triggerRunsAt(connection_, table, trigger.name, 'i'))
        continue;
      (ours ? applications : customers).push_back(dialect_.triggerCode(connection_, table, trigger.name));
    }
    if (customers.empty()) return found;
  }
  // The application gives its columns no default, sequence, identity or domain: each is the customer's, and the value
  // that it gives a row hides what a trigger writes there from a read of the row. A column that the server computes
  // takes no value of a trigger's.
  std::set<Name> given;
  std::set<Name> computed;
  // The server's own query of them tells those that it computes ("C") from those that it draws.
  for (const auto& [query, kinds] : {std::pair{dialect_.columnDefaultsQuery(table), false},
                                     std::pair{dialect_.columnsDrawingFromASequenceQuery(table), false},
                                     std::pair{dialect_.madeByTheServerQuery(table), true}}) {
    if (query.empty()) continue;
    for (const Registro& row : drops::askedOfTheCatalogue(connection_, query))
      (kinds && row["KIND"].AsString() == "C" ? computed : given).insert(UpperCase(row["NAME"].AsString()));
  }
  std::optional<TriggerCode::Routines> routines;
  const TriggerCode code = customersTriggerCode(table, routines);
  for (const Column& column : columns) {
    const Name name = UpperCase(column.name);
    const auto writes = [&](const std::optional<std::string>& triggersCode) {
      return code.mayWriteColumns(triggersCode, {name});
    };
    if (computed.contains(name) || !theApplicationsColumn(table, columns, column.name) ||
        std::ranges::none_of(customers, writes) || std::ranges::any_of(applications, writes))
      continue;
    (given.contains(name) || dialect_.domainOf(connection_, table, column.name) ? found.givenByTheCustomers
                                                                                : found.leftNull)
        .push_back(column.name);
  }
  return found;
}

bool SchemaEditor::customersColumnNeedingAValue(const Name& table, const Name& column) const {
  if (!catalog_.exists(ObjectKind::Table, table)) return false;
  const auto columns = catalog_.columns(table);
  const auto found = findNamed(columns, column);
  if (!found || !found->notNull || theApplicationsColumn(table, columns, found->name)) return false;
  // A default of its own or of its domain, a computation or an identity gives it a value where an insert names it not.
  bool needsAValue = false;
  for (const Registro& row :
       drops::askedOfTheCatalogue(connection_, dialect_.columnsTakingNoNullQuery(table), table + " DOMAIN"))
    needsAValue = needsAValue || (row["NAME"].AsString() == found->name && row["GIVEN"].AsInteger() == 0);
  return needsAValue;
}

std::pair<std::string, std::string> SchemaEditor::customersNotNullTold(const Name& table, const Name& column) const {
  const auto found = findNamed(catalog_.columns(table), column);
  const std::string reached = dialect_.reachable(connection_, table);
  const std::string field = dialect_.reachable(connection_, table, column);
  const auto example = found ? exampleValue(found->type) : std::nullopt;
  return {Format("the column %s.%s is the customer's, not this release's: it takes no null and has no default, and "
                 "this release inserts rows into %s with no value for it, which the server would refuse",
                 table, shownName(field), table),
          example ? Format("alter table %s alter column %s set default %s", reached, field, *example) : std::string()};
}

std::optional<std::string> SchemaEditor::customersNotNullRefusal(const EDatabaseError& error) const {
  const auto refused = dialect_.nullRefusedIn(error.what());
  if (!refused || !customersColumnNeedingAValue(refused->first, refused->second)) return std::nullopt;
  const auto& [table, column] = *refused;
  const auto [what, withDefault] = customersNotNullTold(table, column);
  const std::string nullable = dialect_.setNotNull(dialect_.reachable(connection_, table),
                                                   {dialect_.reachable(connection_, table, column), {}}, false);
  return Format("%s.\nThe statement wrote nothing%s. %slet it take null (%s): %s", what, whatTheReleaseDidBefore(),
                withDefault.empty() ? std::string() : Format("Give it a default of yours (%s), or ", withDefault),
                nullable, whatTheReleaseThenDoes("finishes"));
}

void SchemaEditor::checkStep(std::string_view sql, bool refusalsTolerated) const {
  const StatementScan scan(sql);
  checkDeleteOutsideTheModel(scan, refusalsTolerated);
  checkWritesOverTakenColumns(scan, sql);
  checkInsertMeetingCustomersTriggers(sql);
}

bool SchemaEditor::customersTriggersWriteOutsideTheTransaction(const Name& table) const {
  const drops::Expected theApplications = drops::theApplicationsOn(table);
  std::optional<TriggerCode::Routines> routines;
  const TriggerCode code = customersTriggerCode(table, routines);
  return std::ranges::any_of(catalog_.triggers(table), [&](const Trigger& trigger) {
    return trigger.active && !theApplications.triggers.contains(trigger.name) &&
           code.mayWriteOutsideTheTransaction(dialect_.triggerCode(connection_, table, trigger.name));
  });
}

void SchemaEditor::customersDeferredTriggersAtOnce(const Name& table) const {
  if (dialect_.kind() != TTipoCon::PostgreSQL) return;
  // The customer's triggers stay as they are while the release runs: they are asked for once, unannounced, by their
  // table, each as `set constraints` reaches it.
  static std::map<std::pair<std::string, std::uint64_t>, std::map<Name, std::vector<std::string>>> known;
  const auto emplaced = known.try_emplace({drops::running(), connection_.Serial()});
  std::map<Name, std::vector<std::string>>& byTable = emplaced.first->second;
  TnSQLConnection& connection = connection_;
  if (emplaced.second) {
    connection.AskUnannounced([&] {
      for (const Registro& row : connection.Query(
               "select c.relname as TABELA, t.tgname as NOME, format('%I.%I', n.nspname, t.tgname) as ALCANCE from "
               "pg_trigger t join pg_class c on c.oid = t.tgrelid join pg_namespace n on n.oid = c.relnamespace "
               "where t.tgconstraint <> 0 and not t.tgisinternal and t.tgdeferrable and t.tgenabled <> 'D' and "
               "pg_catalog.pg_table_is_visible(c.oid)")) {
        const Name on = UpperCase(row["TABELA"].AsString());
        const Name name = UpperCase(row["NOME"].AsString());
        if (on.starts_with("DBMIG_") || name.starts_with("DBMIG_") ||
            drops::theApplicationsOn(on).triggers.contains(name))
          continue;
        byTable[on].push_back(row["ALCANCE"].AsString());
      }
    });
  }
  if (!connection.InTransaction()) return;
  std::vector<std::string> names;
  for (const auto& [on, theirs] : byTable) {
    if (table.empty() || on == UpperCase(table)) append(names, theirs);
  }
  if (names.empty()) return;
  // Not a change of the release's: what the release notes of its writes does not take it.
  auto beforeSending = std::exchange(connection.BeforeSending, {});
  try {
    connection.ExecuteDirect(Format("set constraints %s immediate", Join(names, ", ")));
  } catch (...) {
    connection.BeforeSending = std::move(beforeSending);
    throw;
  }
  connection.BeforeSending = std::move(beforeSending);
}

void SchemaEditor::insertsTriedBeforeTheRelease(std::set<Name> tables, std::set<std::pair<Name, Name>> triggersTold,
                                                std::set<Name> atTheStep) {
  insertsTried() = {drops::running(), std::move(tables), std::move(triggersTold), std::move(atTheStep)};
}

namespace {

/// The literal of a value that a select gave, as an insert writes it; empty where it has none that compares exactly
/// (a number in floating point, bytes, a text that is no plain literal).
std::string literalOfSelected(const Variant& value) {
  if (std::holds_alternative<double>(value.Held()) || std::holds_alternative<Bytes>(value.Held()) ||
      std::holds_alternative<Expressao>(value.Held()))
    return {};
  const auto* text = std::get_if<std::string>(&value.Held());
  const std::string literal = text != nullptr && text->empty() ? std::string("''") : ValorParaSQL(value);
  const std::vector<std::string> parsed = literalsOf(literal);
  return parsed.size() == 1 ? parsed.front() : std::string();
}

}  // namespace

std::optional<std::string> SchemaEditor::rowsChangedAtInsert(const Name& table,
                                                             const std::vector<drops::RowInserted>& rows,
                                                             Statements& mend, std::set<std::pair<Name, Name>>* told,
                                                             bool copied) const {
  if (rows.empty() || !catalog_.exists(ObjectKind::Table, table)) return std::nullopt;
  // Only what the customer's triggers do is told here: a rule that rewrites the insert is told with the rest of what
  // the release's changes meet.
  const drops::Expected theApplications = drops::theApplicationsOn(table);
  Names triggers;
  for (const Trigger& trigger : catalog_.triggers(table)) {
    if (trigger.active && !theApplications.triggers.contains(trigger.name) &&
        dialect_.triggerRunsAt(connection_, table, trigger.name, 'i'))
      triggers.push_back(trigger.name);
  }
  if (triggers.empty()) return std::nullopt;
  const auto columns = catalog_.columns(table);
  const LeftOutAtInsert leftOut = columnsLeftOutAtInsert(table, columns);
  constexpr int named = 3;
  std::vector<std::string> rowsTold;
  int changed = 0;
  // The columns that came back with other values, and those of the key where a row came back under another or not
  // at all: the triggers whose code may write them are those that may have done it.
  std::set<Name> differing;
  std::optional<std::set<std::string>> keysOfTheRows;
  // The columns that the customer's default, sequence or domain fills where the rows leave them out, and that a
  // trigger's code writes, with the rows that leave them out.
  std::set<Name> hidden;
  std::vector<std::string> rowsHiding;
  // The value that the customer's default gives such a column, where it gives every row the same, asked in the try's
  // transaction: the row read back holds it where the release's insert would leave it so, whatever a trigger did to
  // get there, and another where a trigger wrote one of its own.
  std::map<Name, std::string> byDefault;
  for (const Name& column : leftOut.givenByTheCustomers) {
    if (const auto value = dialect_.columnDefaultValue(connection_, table, column)) {
      if (std::string literal = literalOfSelected(*value); !literal.empty())
        byDefault.emplace(UpperCase(column), std::move(literal));
    }
  }
  for (const drops::RowInserted& row : rows) {
    bool hides = false;
    drops::RowInserted compared = row;
    for (const Name& column : leftOut.givenByTheCustomers) {
      if (std::ranges::find(row.columns, column) != row.columns.end()) continue;
      if (const auto given = byDefault.find(UpperCase(column)); given != byDefault.end()) {
        compared.columns.push_back(column);
        compared.values.push_back(given->second);
        continue;
      }
      hidden.insert(UpperCase(column));
      hides = true;
    }
    if (hides && rowsHiding.size() < named) rowsHiding.push_back(Format("the row (%s)", shownKeyOf(row)));
    const auto differ = valuesChangedUnderTheKey(connection_, compared, columns, leftOut.leftNull);
    if (differ && differ->empty()) continue;
    if (!differ) {
      for (std::size_t i = 0; i < row.keyColumns && i < row.columns.size(); ++i)
        differing.insert(UpperCase(row.columns[i]));
    } else {
      for (const ValueChanged& value : *differ) differing.insert(UpperCase(value.column));
    }
    if (++changed > named) continue;
    if (!differ) {
      // A row that holds its values under a key that none of the release's rows has is this one, moved.
      if (!keysOfTheRows) {
        keysOfTheRows.emplace();
        for (const drops::RowInserted& one : rows) keysOfTheRows->insert(shownKeyOf(one));
      }
      const auto moved = keyOfARowHoldingItsValues(connection_, row, columns, *keysOfTheRows);
      rowsTold.push_back(moved ? Format("the row (%s) came back under another key (%s)", shownKeyOf(row), *moved)
                               : Format("the row (%s) is not there", shownKeyOf(row)));
      continue;
    }
    std::vector<std::string> values;
    for (const ValueChanged& value : *differ)
      values.push_back(value.leftOut ? Format("%s %s where the release leaves it null", value.column, value.held)
                       : byDefault.contains(UpperCase(value.column)) &&
                               std::ranges::find(row.columns, value.column) == row.columns.end()
                           ? Format("%s %s where the release leaves it to the customer's default, %s", value.column,
                                    value.held, value.written)
                           : Format(copied ? "%s %s where the copy held %s" : "%s %s where the release writes %s",
                                    value.column, value.held, value.written));
    rowsTold.push_back(Format("the row (%s) holds %s", shownKeyOf(row), Join(values, ", ")));
  }
  // A copy leaves out only what has no literal: what a default gives it there is no value of the release's.
  if (copied) hidden.clear();
  if (changed == 0 && hidden.empty()) return std::nullopt;
  if (changed > named) rowsTold.push_back(Format("and %d other rows", changed - named));
  // Which of the triggers may have written what differs, or what the customer's default hides: one that runs before
  // each row where its code writes one of those columns, one that runs after where its code writes the table, and
  // one whose code cannot be read.
  std::optional<TriggerCode::Routines> routines;
  const TriggerCode code = customersTriggerCode(table, routines);
  const auto mayWrite = [&](const Name& trigger, const std::set<Name>& written) {
    const std::optional<std::string> triggersCode = dialect_.triggerCode(connection_, table, trigger);
    if (!triggersCode) return true;
    return dialect_.triggerRunsBeforeInsert(connection_, table, trigger) ? code.mayWriteColumns(triggersCode, written)
                                                                         : code.writesTheTable(triggersCode);
  };
  Names changing;
  Names hiding;
  for (const Name& trigger : triggers) {
    if (changed > 0 && mayWrite(trigger, differing)) changing.push_back(trigger);
    if (!hidden.empty() && mayWrite(trigger, hidden)) hiding.push_back(trigger);
  }
  // Where no code tells, any of them may have done it.
  const bool untold = changed > 0 && changing.empty();
  if (untold && copied) return std::nullopt;
  if (untold) changing = triggers;
  if (changed == 0 && hiding.empty()) return std::nullopt;
  const std::string reached = dialect_.reachable(connection_, table);
  std::set<Name> dropped;
  const auto listed = [&](const Names& which) {
    std::vector<std::string> theirs;
    for (const Name& trigger : which) {
      const std::string name = dialect_.reachableObject(connection_, table, trigger);
      const drops::TriggerDrop drop = drops::customersTriggerDrop(connection_, reached, name);
      theirs.push_back(Format(dialect_.triggerRunsBeforeInsert(connection_, table, trigger)
                                  ? "the trigger %s, which runs before each row that the release inserts is written%s"
                                  : "the trigger %s, which runs as the release writes them%s",
                              shownName(name), drop.note));
      if (dropped.insert(UpperCase(trigger)).second) append(mend, drop.drop);
      if (told) told->emplace(UpperCase(table), UpperCase(trigger));
    }
    return Join(theirs, ", ");
  };
  std::vector<std::string> what;
  if (changed > 0)
    what.push_back(Format(copied ? "gives them other values than the release's: %s%s. Tried and undone before the "
                                   "release on a row made as the release makes its rows there at its step (a copy of "
                                   "one of the table's, or the release's own on the sample, under a key of its own), "
                                   "%s"
                                 : "gives them other values than the release's: %s%s. Inserted and read back, %s",
                          listed(changing), untold ? " (their code does not tell which of them did it)" : "",
                          Join(rowsTold, "; ")));
  if (!hiding.empty()) {
    const std::vector<std::string> shown(hidden.begin(), hidden.end());
    what.push_back(Format(
        "%s: %s, whose code writes %s, which the release's rows leave out (%s) and to which a default, sequence or "
        "domain of the customer's gives a value: what the trigger writes there cannot be told from that value by "
        "reading the rows back",
        changed > 0 ? "and it may give them values that no read tells"
                    : "may give them other values than the release's",
        listed(hiding), Join(shown, ", "), Join(rowsHiding, ", ")));
  }
  return Format("this release inserts rows of the table %s, and what the customer made over it %s", shownName(reached),
                Join(what, "; "));
}

bool SchemaEditor::insertTriedAtTheStep(std::string_view sql, const Name& table, const Key& key,
                                        std::optional<std::string>& changed, Statements& mend) const {
  std::optional<LiteralRow> literal = literalInsert(sql);
  const auto selected = literal ? std::nullopt : insertOfASelect(sql);
  if (!literal && !selected) return false;
  const std::vector<std::string>& written = literal ? literal->columns : selected->first;
  const auto unquoted = [](const std::string& name) {
    return name.front() == '"' ? StringReplace(name.substr(1, name.size() - 2), "\"\"", "\"") : name;
  };
  if (std::ranges::any_of(written, [](const std::string& column) { return column.empty(); })) return false;
  // The key's columns first, each with a value; every value written out, so that the row read back can be compared
  // with what the statement writes.
  const auto rowOf = [&](const std::vector<std::string>& values) -> std::optional<drops::RowInserted> {
    drops::RowInserted row{table, key.fields.size(), {}, {}, {}, {}};
    for (const Name& field : key.fields) {
      const auto at = std::ranges::find_if(
          written, [&](const std::string& column) { return UpperCase(unquoted(column)) == UpperCase(field); });
      if (at == written.end()) return std::nullopt;
      const std::string& value = values[static_cast<std::size_t>(at - written.begin())];
      if (value.empty() || UpperCase(value) == "NULL") return std::nullopt;
      row.columns.push_back(field);
      row.values.push_back(value);
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
      const std::string column = unquoted(written[i]);
      if (values[i].empty()) return std::nullopt;
      if (std::ranges::any_of(key.fields, [&](const Name& field) { return UpperCase(field) == UpperCase(column); }))
        continue;
      row.columns.push_back(column);
      row.values.push_back(values[i]);
    }
    return row;
  };
  // A key of one whole number that the statement draws from a sequence is not drawn by the try, whose draw no undo
  // takes back and would leave a gap in the codes: the try gives the row the code after the table's highest, which a
  // sequence that follows the table draws next, and reads the row back under it.
  std::optional<std::size_t> drawnKey;
  if (literal && key.fields.size() == 1) {
    const auto at = std::ranges::find_if(
        literal->columns, [&](const Name& column) { return UpperCase(column) == UpperCase(key.fields.front()); });
    const std::string words = UpperCase(std::string(sql));
    const auto column = findNamed(catalog_.columns(table), key.fields.front());
    if (at != literal->columns.end() &&
        literal->values[static_cast<std::size_t>(at - literal->columns.begin())].empty() && column &&
        (column->type.type == TFieldType::Integer || column->type.type == TFieldType::Bigint ||
         column->type.type == TFieldType::Smallint) &&
        std::ranges::count_if(literal->values, &std::string::empty) == 1 &&
        std::ranges::any_of(std::initializer_list<const char*>{"NEXTVAL(", "GEN_ID(", "NEXT VALUE FOR"},
                            [&](const char* draw) { return words.find(draw) != std::string::npos; }))
      drawnKey = static_cast<std::size_t>(at - literal->columns.begin());
  }
  std::string statement(sql);
  std::vector<drops::RowInserted> rows;
  if (literal && !drawnKey) {
    auto row = rowOf(literal->values);
    if (!row) return false;
    rows.push_back(std::move(*row));
  } else if (!std::ranges::all_of(key.fields, [&](const Name& field) {
               return std::ranges::any_of(
                   written, [&](const std::string& column) { return UpperCase(unquoted(column)) == UpperCase(field); });
             })) {
    return false;
  }
  TnSQLConnection& connection = connection_;
  // The try is the host's own: neither the statement log nor what the release notes of its writes takes it.
  struct Unnoted {
    TnSQLConnection& connection;
    std::function<std::function<void()>(std::string_view sql)> beforeSending;
    explicit Unnoted(TnSQLConnection& on) : connection(on), beforeSending(std::exchange(on.BeforeSending, {})) {}
    Unnoted(const Unnoted&) = delete;
    Unnoted& operator=(const Unnoted&) = delete;
    ~Unnoted() { connection.BeforeSending = std::move(beforeSending); }
  } unnoted(connection);
  const SendingAtOnce atOnce;
  bool tried = false;
  // A select whose rows are more than these is not read back row by row.
  constexpr std::size_t mostRows = 1000;
  connection.AskUnannounced([&] {
    // Outside a transaction the statement would commit at once: the try gets one of its own.
    const bool own = !connection.InTransaction();
    if (own) {
      connection.StartTransaction();
    } else {
      connection.ExecuteDirect("savepoint DBMIG_PROVA_PASSO");
    }
    const auto undo = [&] {
      if (own) return connection.RollBack();
      connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_PASSO");
      connection.ExecuteDirect("release savepoint DBMIG_PROVA_PASSO");
    };
    if (drawnKey) {
      const std::string field = dialect_.reachable(connection, table, key.fields.front());
      const auto highest = drops::asked(connection, Format("select coalesce(max(%s), 0) + 1 as CODIGO from %s", field,
                                                           dialect_.reachable(connection, table)));
      literal->values[*drawnKey] = highest.First()["CODIGO"].AsString();
      auto row = rowOf(literal->values);
      if (!row) {
        undo();
        return;
      }
      rows.push_back(std::move(*row));
      std::vector<std::string> named;
      for (const Name& column : literal->columns) named.push_back(dialect_.reachable(connection, table, column));
      statement = Format("insert into %s (%s) values (%s)", dialect_.reachable(connection, table), Join(named, ", "),
                         Join(literal->values, ", "));
    }
    if (selected) {
      // The rows that the select gives alone, in the same transaction, just before the insert runs it: those that
      // the insert writes.
      // A text is read as its column holds it: a select may give one of a fixed width, padded with blanks, which
      // the column keeps.
      std::vector<std::string> aliases;
      std::vector<std::string> read;
      const auto columns = catalog_.columns(table);
      for (std::size_t i = 0; i < written.size(); ++i) {
        aliases.push_back(Format("C%d", static_cast<int>(i)));
        const auto column = findNamed(columns, unquoted(written[i]));
        read.push_back(
            column && (column->type.type == TFieldType::Varchar || column->type.type == TFieldType::Char)
                ? Format("cast(%s as %s) as %s", aliases.back(), dialect_.typeName(column->type), aliases.back())
                : aliases.back());
      }
      const std::string alone = dialect_.limitRows(
          Format("select %s from (%s) DBMIG_SELECAO (%s)", Join(read, ", "), selected->second, Join(aliases, ", ")),
          std::to_string(mostRows + 1));
      try {
        for (const Registro& found : drops::asked(connection, alone)) {
          std::vector<std::string> values;
          for (const std::string& alias : aliases) values.push_back(literalOfSelected(found[alias]));
          auto row = rowOf(values);
          if (!row || rows.size() == mostRows) {
            undo();
            return;
          }
          rows.push_back(std::move(*row));
        }
      } catch (const EDatabaseError&) {
        undo();
        return;
      }
    }
    try {
      connection.ExecuteDirect(statement);
    } catch (const EDatabaseError& error) {
      // Refused under a key where a row is under the release's, the row is not written, whatever a trigger gave it:
      // the statement runs, and the release takes its refusal as it does. Refused otherwise (under another key, which
      // a trigger may have given it), it says nothing of what the triggers would write.
      undo();
      const auto columns = catalog_.columns(table);
      tried = error.Kind() == neKeyViolation && std::ranges::any_of(rows, [&](const drops::RowInserted& row) {
                return valuesChangedUnderTheKey(connection, row, columns).has_value();
              });
      // Refused by a check of the customer's, the statement would stop the step at the rows that it refuses.
      if (!tried && error.Kind() != neKeyViolation) {
        changed = rowsRefusedAtTheStep(table, rows, error, mend);
        tried = changed.has_value();
      }
      return;
    }
    tried = true;
    try {
      changed = rowsChangedAtInsert(table, rows, mend);
    } catch (...) {
      undo();
      throw;
    }
    undo();
  });
  return tried;
}

void SchemaEditor::checkInsertMeetingCustomersTriggers(std::string_view sql) const {
  if (!drops::loaded() || drops::running().empty() || drops::recording()) return;
  // The table and the columns that an insert gives values to: without a list, every column.
  static const std::regex insert(
      R"re(^\s*(?:update\s+or\s+)?insert\s+into\s+((?:"(?:[^"]|"")+"|[\w$]+)(?:\.(?:"(?:[^"]|"")+"|[\w$]+))?)\s*(?:\(([^)]*)\))?)re",
      std::regex::icase);
  const std::string statement(sql.substr(0, std::min<std::size_t>(sql.size(), 4096)));
  std::smatch found;
  Name table;
  std::set<Name> columns;
  // A merge inserts the rows that match none, with the columns that its insert lists; its rows are made as it runs,
  // and cannot be tried apart from it.
  const bool merges = StatementScan(sql).firstWord() == "MERGE";
  if (merges) {
    const auto merged = StatementScan(sql).mergeInsert();
    if (!merged) return;
    table = merged->table;
    columns.insert(merged->columns.begin(), merged->columns.end());
  } else {
    if (!std::regex_search(statement, found, insert)) return;
    std::string written = found[1].str();
    if (const std::size_t dot = written.rfind('.'); dot != std::string::npos && written.back() != '"')
      written = written.substr(dot + 1);
    table = UpperCase(written.front() == '"' ? written.substr(1, written.size() - 2) : written);
    for (const std::string& column : Split(found[2].str(), ',')) {
      const std::string name = Trim(column);
      if (!name.empty()) columns.insert(UpperCase(name.front() == '"' ? name.substr(1, name.size() - 2) : name));
    }
  }
  if (table.starts_with("DBMIG_") || !catalog_.exists(ObjectKind::Table, table)) return;
  if (columns.empty()) columns.insert("*");
  const auto [met, first] = insertsMet_.try_emplace(std::string(merges ? "MERGE " : "") + table + " " +
                                                    Join({columns.begin(), columns.end()}, ","));
  Statements mend;
  if (first) {
    const drops::Expected theApplications = drops::theApplicationsOn(table);
    // A column of the application's that the insert leaves null is the release's too.
    if (!columns.contains("*") && std::ranges::any_of(catalog_.triggers(table), [&](const Trigger& trigger) {
          return trigger.active && !theApplications.triggers.contains(trigger.name);
        })) {
      const LeftOutAtInsert leftOut = columnsLeftOutAtInsert(table, catalog_.columns(table));
      for (const Names* some : {&leftOut.leftNull, &leftOut.givenByTheCustomers}) {
        for (const Name& column : *some) columns.insert(UpperCase(column));
      }
    }
    std::optional<TriggerCode::Routines> routines;
    const TriggerCode code = customersTriggerCode(table, routines);
    const std::string reached = dialect_.reachable(connection_, table);
    std::vector<std::string> theirs;
    // One that runs as the transaction commits writes after any read of a try.
    bool deferredWriter = false;
    for (const Trigger& trigger : catalog_.triggers(table)) {
      // One that is switched off does not run at the release's inserts. One that runs after the rows and writes the
      // table may write them otherwise; where the release's rows were all tried before its first change, it was seen
      // to leave them as they are, unless it runs only at the commit.
      if (!trigger.active || theApplications.triggers.contains(trigger.name)) continue;
      const bool before = dialect_.triggerRunsBeforeInsert(connection_, table, trigger.name);
      const bool deferred = !before && dialect_.triggerFiring(connection_, table, trigger.name).deferred;
      if (!before &&
          ((insertsTriedOn(table) && !deferred) || !dialect_.triggerRunsAt(connection_, table, trigger.name, 'i')))
        continue;
      const std::optional<std::string> triggersCode = dialect_.triggerCode(connection_, table, trigger.name);
      if (before ? !code.mayWriteColumns(triggersCode, columns) : !code.writesTheTable(triggersCode)) continue;
      deferredWriter = deferredWriter || deferred;
      const std::string name = dialect_.reachableObject(connection_, table, trigger.name);
      const drops::TriggerDrop drop = drops::customersTriggerDrop(connection_, reached, name);
      theirs.push_back(Format(before     ? "the trigger %s, which runs before each row that the release inserts is "
                                           "written and may give it other values than the release's%s%s"
                              : deferred ? "the trigger %s, which runs as the release's changes are committed and may "
                                           "write its rows back or otherwise after the release%s%s"
                                         : "the trigger %s, which runs as the release writes them and may write them "
                                           "back or otherwise after the release%s%s",
                              shownName(name), triggersCode ? "" : " (its code cannot be read)", drop.note));
      append(mend, drop.drop);
    }
    if (!theirs.empty()) {
      met->second.stop =
          Format("this release inserts rows of the table %s, and what the customer made over it would meet them: %s.%s",
                 shownName(reached), Join(theirs, ", "), stepUnchanged(mend));
      // Where the triggers write nothing that an undone try leaves written or that runs after its read, a row is
      // tried and read back instead.
      if (!merges && !deferredWriter && !customersTriggersWriteOutsideTheTransaction(table))
        met->second.tried = catalog_.primaryKey(table);
    }
  }
  if (!met->second.stop) return;
  mend.clear();
  std::optional<std::string> changed;
  if (met->second.tried && insertTriedAtTheStep(sql, table, *met->second.tried, changed, mend)) {
    if (changed) throw Exception(*changed + "." + stepUnchanged(mend));
    return;
  }
  throw Exception(*met->second.stop);
}

bool SchemaEditor::takenByRunning(const Name& table, const Name& field) {
  const TakenByRunning& taken = takenColumns();
  if (taken.release != drops::running() || drops::running().empty()) return false;
  const auto found = taken.columns.find(UpperCase(table));
  return found != taken.columns.end() && found->second.contains(UpperCase(field));
}

namespace {

/// The value that one update of `table` gives each column it sets, as the statement writes it; none for any other
/// statement, or a column whose value cannot be read.
std::map<Name, std::string> valuesGivenBy(const StatementScan& scan, std::string_view sql, const Name& table) {
  std::map<Name, std::string> values;
  if (sql.empty() || scan.mayHoldSeveral() || scan.firstWord() != "UPDATE" || scan.changedTable() != table)
    return values;
  for (auto& [column, value] : drops::valuesSetBy(sql)) values.emplace(column, std::move(value));
  for (const drops::WrittenFromReads& written : drops::writtenFromReadsOf(sql)) {
    if (written.table != table || written.values.size() != written.columns.size()) continue;
    for (std::size_t at = 0; at < written.columns.size(); ++at) values.emplace(written.columns[at], written.values[at]);
  }
  return values;
}

}  // namespace

void SchemaEditor::checkWritesOverTakenColumns(const StatementScan& scan, std::string_view sql) const {
  const TakenByRunning& taken = takenColumns();
  if (taken.columns.empty() || taken.release != drops::running()) return;
  if (scan.changesSchema() || scan.definesCodeOnly()) return;
  std::vector<std::string> met;
  Statements renames;
  scan.forEachRowTarget([&](std::string_view verb, const std::string& table) {
    const auto found = taken.columns.find(table);
    if (verb == "DELETE" || found == taken.columns.end() || !catalog_.exists(ObjectKind::Table, table)) return;
    const auto set = scan.columnsSet(table);
    const auto condition = scan.updateCondition(table);
    const std::map<Name, std::string> values = valuesGivenBy(scan, sql, table);
    const auto columns = catalog_.columns(table);
    for (const Name& field : found->second) {
      // Where the columns it sets cannot be told, it may set any.
      if (set && !contains(*set, field)) continue;
      const auto column = findNamed(columns, field);
      if (!column) continue;
      // Each is named once, however often the statement writes it.
      std::string rename =
          dialect_.renameColumn(dialect_.reachable(connection_, table),
                                dialect_.reachable(connection_, table, column->name), column->name + "_CLIENTE");
      if (contains(renames, rename)) continue;
      auto [where, count] = valuedRows(table, column->name, condition);
      // A row that holds the value that the update gives it already is written as it is.
      if (const auto value = values.find(UpperCase(field)); count != "0" && value != values.end()) {
        const std::string changing = Format("%s and %s is distinct from (%s)", where,
                                            dialect_.reachable(connection_, table, column->name), value->second);
        try {
          count = drops::rowsCounted(connection_, dialect_.reachable(connection_, table), changing);
          where = changing;
        } catch (const Exception&) {
          // A value that the server cannot ask of the rows alone: every row with a value counts.
        }
      }
      if (count == "0") continue;
      met.push_back(
          Format("the column %s.%s of the customer's (%s), which this release took as its own with its values, would "
                 "be written over by the release in %s rows: %s",
                 table, column->name, dialect_.typeName(column->type), count, firstRows(table, where, {column->name})));
      renames.push_back(std::move(rename));
    }
  });
  if (met.empty()) return;
  throw Exception(
      Format("%s.\nThis step changed nothing%s. Give the column another name (%s): the release then "
             "makes its own",
             Join(met, ".\n"), whatTheReleaseDidBefore(), Join(renames, "; ")));
}

void SchemaEditor::checkDeleteOutsideTheModel(const StatementScan& scan, bool refusalsTolerated) const {
  if (!drops::loaded() || drops::running().empty() || drops::askingFirst()) return;
  if (scan.changesSchema() || scan.definesCodeOnly()) return;
  std::vector<std::string> met;
  Statements mend;
  std::set<std::pair<Name, Name>> told;
  scan.forEachRowTarget([&](std::string_view verb, const std::string& table) {
    if (verb != "DELETE" || table.starts_with("DBMIG_")) return;
    // A delete that the model saw was asked before the release: one of every row, or one of its conditions.
    const auto changed = drops::rowsChangedByRunning();
    const auto found = changed.find(table);
    const std::string how = found == changed.end() ? std::string() : found->second;
    const std::optional<std::string> condition = scan.deleteCondition(table);
    const auto conditions = drops::deleteConditionsOfRunning(table);
    if (how.find('*') != std::string::npos ||
        (condition && how.find('w') != std::string::npos && contains(conditions, *condition)))
      return;
    if (!catalog_.exists(ObjectKind::Table, table)) return;
    RowChanges changes{table,        std::string(condition ? "w" : "*") + (refusalsTolerated ? "t" : ""),
                       std::nullopt, std::nullopt,
                       {},           drops::theApplicationsOn(table)};
    if (condition) changes.picked = "(" + *condition + ")";
    if (auto one = customersObjectsMeeting(changes, told, mend)) met.push_back(std::move(*one));
  });
  if (met.empty()) return;
  throw Exception(
      Format("%s.\nThis step changed nothing%s, and the next upgrade goes on from here. Keep elsewhere what you need "
             "of them, drop them (%s)",
             Join(met, ".\n"), whatTheReleaseDidBefore(), Join(mend, "; ")));
}

TriggerCode SchemaEditor::customersTriggerCode(const Name& table,
                                               std::optional<TriggerCode::Routines>& routines) const {
  return {table,
          [this, table](const std::string& name) {
            const std::optional<std::string> held = dialect_.tableAsHeld(connection_, table);
            return held ? name == *held : UpperCase(name) == UpperCase(table);
          },
          [this, &routines]() -> const TriggerCode::Routines& {
            if (!routines) routines = customersRoutinesCode();
            return *routines;
          },
          [this](const StatementScan::WrittenTable& other) { return codeRunAtAChangeOf(other); },
          [this]() -> const TriggerCode::ArgumentsWritten& {
            if (!argumentsWritten_) argumentsWritten_ = dialect_.argumentsWrittenByProcedures(connection_);
            return *argumentsWritten_;
          },
          [this] { return pathInEffect(); },
          [this]() -> const TriggerCode::Inputs& {
            if (!routinesInputs_) routinesInputs_ = dialect_.routinesInputs(connection_);
            return *routinesInputs_;
          }};
}

std::set<Name> SchemaEditor::givingValuesToTheirRowAlone(const Name& table, const Names& triggers) const {
  std::optional<TriggerCode::Routines> routines;
  const TriggerCode code = customersTriggerCode(table, routines);
  std::set<Name> alone;
  for (const Name& trigger : triggers) {
    const std::optional<std::string> triggersCode = dialect_.triggerCode(connection_, table, trigger);
    if (triggersCode && dialect_.triggerRunsBeforeInsert(connection_, table, trigger) &&
        !code.writesTheTable(triggersCode))
      alone.insert(UpperCase(trigger));
  }
  return alone;
}

namespace {

/// The values of a list as a statement writes them, apart at each comma that stands outside parentheses and texts.
std::vector<std::string> listed(const std::string& list) {
  std::vector<std::string> items(1);
  int depth = 0;
  bool quoted = false;
  for (const char c : list) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      items.emplace_back();
      continue;
    }
    items.back() += c;
  }
  for (std::string& item : items) item = Trim(item);
  return items;
}

/// Whether what an update rule of the customer's on `table` inserts beside the release's updates of it (`statements`,
/// the rule's action as the server writes it back) fits the columns of `log` that it writes: each value is asked over
/// the rows that each of the release's literal updates picks, with the values that the update gives them, as the
/// column's type takes it. False where one would not fit, or where it cannot be asked so; true where the release has
/// no literal update of the table.
bool ruleWritesFitBeside(TnSQLConnection& connection, const Dialect& dialect, const Name& table, const Name& log,
                         const std::string& statements) {
  const auto literal = drops::literalUpdatesOfRunning();
  auto updates = literal.find(table);
  if (updates == literal.end()) updates = literal.find(UpperCase(table));
  if (updates == literal.end() || updates->second.empty()) return true;
  std::map<Name, std::string> types;
  for (const Registro& row : drops::askedOfTheCatalogue(
           connection, Format("select upper(a.attname) as NAME, format_type(a.atttypid, a.atttypmod) as TYPE from "
                              "pg_attribute a where a.attrelid = to_regclass(%s) and a.attnum > 0 and not "
                              "a.attisdropped",
                              dialect.textLiteral(dialect.reachable(connection, log)))))
    types[row["NAME"].AsString()] = row["TYPE"].AsString();
  static const std::regex insert(R"re(^INSERT\s+INTO\s+\S+\s*\(([^)]*)\)\s*VALUES\s*\(([\s\S]*)\)$)re",
                                 std::regex::icase);
  static const std::regex record(R"re(\b(new|old)\.("(?:[^"]|"")+"|[A-Za-z_][\w$]*))re", std::regex::icase);
  const std::string reached = dialect.reachable(connection, table);
  for (const std::string& each : Split(statements, ';')) {
    std::smatch parts;
    const std::string statement = Trim(each);
    if (statement.empty() || !std::regex_match(statement, parts, insert)) continue;
    const std::vector<std::string> columns = listed(parts[1].str());
    const std::vector<std::string> values = listed(parts[2].str());
    if (columns.size() != values.size()) return false;
    for (const std::string& update : updates->second) {
      const std::optional<std::string> condition = StatementScan(update).updateCondition(table);
      if (!condition && !drops::updatesEveryRow(update)) return false;
      std::map<Name, std::string> given;
      for (const auto& [column, value] : drops::valuesSetBy(update)) given[UpperCase(Trim(column))] = value;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const auto type = types.find(UpperCase(StringReplace(columns[i], "\"", "")));
        if (type == types.end()) return false;
        // The row as the update leaves it is NEW, as it was OLD.
        std::string value;
        std::size_t from = 0;
        for (auto found = std::sregex_iterator(values[i].begin(), values[i].end(), record);
             found != std::sregex_iterator(); ++found) {
          value += values[i].substr(from, static_cast<std::size_t>(found->position()) - from);
          const std::string field = (*found)[2].str();
          const auto set = given.find(UpperCase(StringReplace(field, "\"", "")));
          value += SameText((*found)[1].str(), "new") && set != given.end() ? "(" + set->second + ")" : field;
          from = static_cast<std::size_t>(found->position() + found->length());
        }
        value += values[i].substr(from);
        // A value that the column's type would cut or round is one that it refuses as the rule writes it.
        try {
          const std::string count =
              drops::rowsCounted(connection, reached,
                                 Format("(%s) and ((%s)::text) is distinct from (((%s)::%s)::text)",
                                        condition.value_or("1 = 1"), value, value, type->second));
          if (count != "0") return false;
        } catch (const Exception&) {
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

bool SchemaEditor::writesOnlyTablesLeftAlone(const Name& table, const std::optional<std::string>& code) const {
  if (!code) return false;
  // Only rows that it adds: one that deletes or changes rows elsewhere (a table kept in step with this one) takes
  // them with the release's delete. What it calls, a statement made as it runs and a trigger of a table that it writes
  // might do either.
  const StatementScan scan(*code);
  bool changes = false;
  scan.forEachRowTarget([&](std::string_view, const std::string&) { changes = true; });
  scan.forEachTextRun([&](const std::optional<std::string>&) { changes = true; });
  if (changes) return false;
  std::optional<TriggerCode::Routines> routines = customersRoutinesCode();
  scan.forEachCalled(
      [&](const std::string&, const std::string& name) { changes = changes || routines->contains(name); });
  scan.forEachTableWritten([&](const StatementScan::WrittenTable& other) {
    const Name name = UpperCase(other.name);
    changes = changes || !catalog_.exists(ObjectKind::Table, name) ||
              std::ranges::any_of(catalog_.triggers(name), [](const Trigger& trigger) { return trigger.active; });
  });
  if (changes) return false;
  std::set<Name> written{UpperCase(table)};
  for (const auto& [one, expected] : drops::writtenByRunning()) written.insert(UpperCase(one));
  for (const auto& [one, how] : drops::rowsChangedByRunning()) written.insert(UpperCase(one));
  for (const Name& one : drops::insertedIntoByRunning()) written.insert(UpperCase(one));
  return std::ranges::none_of(
      written, [&](const Name& one) { return customersTriggerCode(one, routines).writesTheTable(code); });
}

bool SchemaEditor::customersRuleOnlyWritesBeside(const Name& table, const Obstacle& rule) const {
  if (dialect_.kind() != TTipoCon::PostgreSQL || rule.remove.size() != 1) return false;
  // One that stands instead of the change, or runs only at some of its rows, changes what the change does; the drop
  // names the rule as the server holds it.
  const TnClientDataSet held = drops::askedOfTheCatalogue(
      connection_,
      Format("select pg_get_ruledef(oid) as RULE_TEXT from pg_rewrite where ev_class = to_regclass(%s) "
             "and not is_instead and ev_qual::text = '<>' and format('drop rule %%I on %%s', rulename, "
             "ev_class::regclass) = %s",
             dialect_.textLiteral(dialect_.reachable(connection_, table)), dialect_.textLiteral(rule.remove.front())));
  if (held.IsEmpty()) return false;
  static const std::regex action(
      R"re(^CREATE RULE [\s\S]*? AS\s+ON (INSERT|UPDATE|DELETE) TO [\s\S]*? DO\s+(?:ALSO\s+)?([\s\S]*?)[\s;]*$)re");
  const std::string text = held.First()["RULE_TEXT"].AsString();
  std::smatch found;
  if (!std::regex_match(text, found, action)) return false;
  const bool onUpdate = found[1].str() == "UPDATE";
  std::string statements = Trim(found[2].str());
  if (statements == "NOTHING") return true;
  // Several statements stand in parentheses, each after its semicolon.
  if (statements.starts_with('(') && statements.ends_with(')'))
    statements = Trim(statements.substr(1, statements.size() - 2));
  for (const std::string& each : Split(statements, ';')) {
    const std::string verb = StatementScan(each).firstWord();
    if (!Trim(each).empty() && verb != "INSERT" && verb != "UPDATE" && verb != "DELETE") return false;
  }
  const StatementScan scan(statements);
  if (TriggerCode::maySetTheSession(statements) || TriggerCode::switchesTheTransaction(statements)) return false;
  const TriggerCode::Routines routines = customersRoutinesCode();
  bool callsTheCustomers = false;
  scan.forEachCalled([&](const std::string& /*qualifier*/, const std::string& name) {
    callsTheCustomers = callsTheCustomers || routines.contains(UpperCase(name));
  });
  if (callsTheCustomers) return false;
  bool besideOnly = true;
  scan.forEachTableWritten([&](const StatementScan::WrittenTable& written) {
    if (!besideOnly) return;
    const Name name = dialect_.catalogued(written.name, written.quoted);
    if (!written.qualified.empty() || !catalog_.exists(ObjectKind::Table, name) ||
        UpperCase(name) == UpperCase(table) || UpperCase(name).starts_with("DBMIG_")) {
      besideOnly = false;
      return;
    }
    const std::vector<Column> columns = catalog_.columns(name);
    const bool theApplications = std::ranges::any_of(
        columns, [&](const Column& column) { return theApplicationsColumn(name, columns, column.name); });
    const bool runsMore =
        std::ranges::any_of(catalog_.triggers(name), [](const Trigger& trigger) { return trigger.active; }) ||
        std::ranges::any_of(std::string("iud"),
                            [&](char event) { return !dialect_.rulesOn(connection_, name, event).empty(); });
    // A plain table, with nothing of its own that may refuse a row: a check, a key, a column that takes no null or
    // whose domain may refuse.
    const std::string relation = Format("to_regclass(%s)", dialect_.textLiteral(dialect_.reachable(connection_, name)));
    const bool mayRefuse =
        !drops::askedOfTheCatalogue(
             connection_,
             Format("select 1 as R from pg_class c where c.oid = %s and (c.relkind <> 'r' or exists (select 1 from "
                    "pg_constraint k where k.conrelid = c.oid and k.contype in ('c', 'f', 'p', 'u', 'x')) or exists "
                    "(select 1 from pg_attribute a join pg_type t on t.oid = a.atttypid where a.attrelid = c.oid and "
                    "a.attnum > 0 and not a.attisdropped and (a.attnotnull or t.typtype = 'd')))",
                    relation))
             .IsEmpty();
    besideOnly = !theApplications && !runsMore && !mayRefuse;
    // Nor one whose columns are too narrow for what an update rule writes there as the release's updates run it.
    besideOnly = besideOnly && (!onUpdate || ruleWritesFitBeside(connection_, dialect_, table, name, statements));
  });
  return besideOnly;
}

std::optional<std::string> SchemaEditor::customersObjectsMeeting(const RowChanges& changes,
                                                                 std::set<std::pair<Name, Name>>& told,
                                                                 Statements& mend) const {
  const Name& table = changes.table;
  const std::string& how = changes.how;
  const std::optional<std::string>& picked = changes.picked;
  const bool deletesUnasked = how.find_first_of("*w") != std::string::npos;
  const bool deletes = deletesUnasked || how.find('a') != std::string::npos;
  const auto theApplications = [&](std::set<Name> drops::Expected::*what, const Name& name) {
    return (changes.theApplications.*what).contains(name);
  };
  const std::string reached = dialect_.reachable(connection_, table);
  // The count of rows that `where` picks, or none where the server cannot ask it: then every row counts.
  const auto count = [&](const std::string& from, const std::string& where) -> std::optional<std::string> {
    try {
      return drops::rowsCounted(connection_, from, where);
    } catch (const Exception&) {
      return std::nullopt;
    }
  };
  std::vector<std::string> theirs;
  // Rows of the customer's that refer to the rows the release deletes, or to the columns that it updates, go or
  // change with them, lose what they refer to, or refuse the release midway, after its earlier changes.
  for (const Key& key : catalog_.referringKeys(table)) {
    if (key.table == table || theApplications(&drops::Expected::referring, key.name)) continue;
    const bool updatesIt = changes.updated.contains("*") || std::ranges::any_of(key.refFields, [&](const Name& field) {
                             return changes.updated.contains(field);
                           });
    if (!deletesUnasked && !updatesIt) continue;
    const Key reachedOne = reachedKey(key, key.table);
    const std::string drop = dialect_.dropKey(reachedOne);
    if (contains(mend, drop) || !told.emplace(key.table, key.name).second) continue;
    std::vector<std::string> filled;
    std::vector<std::string> same;
    // The key's columns as the catalogue holds them, as the stop names its table and the key.
    std::vector<std::string> shownFields;
    for (std::size_t i = 0; i < key.fields.size(); ++i) {
      const std::string field = dialect_.reachable(connection_, key.table, key.fields[i]);
      shownFields.push_back(shownName(field));
      filled.push_back(field + " is not null");
      if (i < key.refFields.size())
        same.push_back(Format("%s.%s = %s.%s", reached, dialect_.reachable(connection_, table, key.refFields[i]),
                              reachedOne.table, field));
    }
    std::string where = Join(filled, " and ");
    // Only the rows that refer to those which the release's deletes and updates pick count, where each of them can
    // be asked; otherwise every row that refers does.
    std::optional<std::string> rows;
    if ((!deletesUnasked || picked) && (!updatesIt || changes.pickedByUpdates)) {
      std::vector<std::string> reaching;
      if (deletesUnasked) reaching.push_back(*picked);
      if (updatesIt) reaching.push_back(*changes.pickedByUpdates);
      rows = count(reachedOne.table, Format("%s and exists (select 1 from %s where %s and (%s))", where, reached,
                                            Join(same, " and "), Join(reaching, " or ")));
    }
    if (!rows) rows = count(reachedOne.table, where);
    if (rows == "0") continue;
    const KeyRules rules = dialect_.keyRules(connection_, key);
    const std::string fields = Join(shownFields, ", ");
    const auto meets = [&](KeyRule rule, const char* change) {
      switch (rule) {
        case KeyRule::Cascades:
          return Format(std::string_view(change) == "delete" ? "the release's delete would take them with it"
                                                             : "the release's update would change them with it");
        case KeyRule::SetsNull: return Format("the release's %s would leave their %s null", change, fields);
        case KeyRule::SetsDefault: return Format("the release's %s would give their %s its default", change, fields);
        case KeyRule::Refuses: break;
      }
      // The server refuses the whole statement: where the release goes on, every row that it picks stays.
      if (std::string_view(change) == "delete" && how.find('t') != std::string::npos)
        return Format(
            "the server would refuse the release's delete, which would leave every row that it picks in "
            "place and the release go on as if they were gone");
      return Format("they would stop the release's %s midway", change);
    };
    std::vector<std::string> what;
    if (deletesUnasked) what.push_back(meets(rules.onDelete, "delete"));
    if (updatesIt) what.push_back(meets(rules.onUpdate, "update"));
    theirs.push_back(Format("the key %s of the table %s, which refers to it (%s rows): %s", shownName(reachedOne.name),
                            shownName(reachedOne.table), *rows, Join(what, ", and ")));
    mend.push_back(drop);
  }
  // A trigger that runs as rows go: an update keeps the rows, and the customer's trigger does with it what it does
  // with any other, where a delete, also one that the release fills again after, takes with it what the trigger
  // keeps in step. Where only deletes that can be asked reach the table, a trigger meets none where they pick none.
  // Each count is asked only where a trigger or a rule of the customer's is there for it to matter, once.
  std::optional<bool> noRowPicked;
  const auto meetsDeletes = [&] {
    if (!deletes) return false;
    if (how.find('a') != std::string::npos || !picked) return true;
    if (!noRowPicked) noRowPicked = count(reached, *picked) == "0";
    return !*noRowPicked;
  };
  // One that runs before an update's rows are written may write them otherwise, and the release would say that it
  // wrote what it did not. Where every update can be asked, only the rows that they pick count.
  const bool updates = !changes.updated.empty();
  std::optional<bool> noRowUpdated;
  const auto meetsUpdates = [&] {
    if (!updates) return false;
    if (!changes.pickedByUpdates) return true;
    if (!noRowUpdated) noRowUpdated = count(reached, *changes.pickedByUpdates) == "0";
    return !*noRowUpdated;
  };
  // One that runs after the rows are written, or once for the statement, and whose code writes to the table itself or
  // through what it calls, may write them back as they were, or otherwise, after the release has written them: the
  // release would tell of values that the rows do not hold. One whose code only reads the table, or names it in a
  // comment or a text, leaves them as the release wrote them; so does one that runs before each row and gives values
  // only to columns that the release leaves alone.
  const bool meetsInserts = changes.inserts;
  std::optional<bool> updatesTried;
  const auto updatesSeen = [&] {
    if (!updatesTried) updatesTried = updatesReadBackBeforeTheRelease(table);
    return *updatesTried;
  };
  std::optional<TriggerCode::Routines> routines;
  const TriggerCode code = customersTriggerCode(table, routines);
  // The columns that the release's rows with their values written out give values to; a trigger before each row
  // that gives one of them another value writes what the release did not. The rows that are known only at the step
  // are looked at there.
  std::set<Name> inserted;
  if (meetsInserts) {
    for (const drops::RowInserted& row : drops::rowsInsertedByRunning()) {
      if (row.table != table) continue;
      for (const Name& column : row.columns) inserted.insert(UpperCase(column));
    }
    // So does one that gives a value to a column of the application's that the rows leave out.
    if (!inserted.empty()) {
      const LeftOutAtInsert leftOut = columnsLeftOutAtInsert(table, catalog_.columns(table));
      for (const Names* some : {&leftOut.leftNull, &leftOut.givenByTheCustomers}) {
        for (const Name& column : *some) inserted.insert(UpperCase(column));
      }
    }
  }
  for (const Trigger& trigger : catalog_.triggers(table)) {
    // One that is switched off does not run at the release's changes.
    if (!trigger.active || theApplications(&drops::Expected::triggers, trigger.name) ||
        !(meetsInserts || meetsDeletes() || meetsUpdates()))
      continue;
    const auto triggersCode = [&] { return dialect_.triggerCode(connection_, table, trigger.name); };
    const Dialect::TriggerFiring firing = dialect_.triggerFiring(connection_, table, trigger.name);
    // One that runs after each row goes and only adds rows to a table that neither is this one nor one that the
    // release writes (a copy of the rows kept elsewhere) leaves what the release does as it does it, and loses
    // nothing of the customer's.
    const bool onDelete = meetsDeletes() && dialect_.triggerRunsOnDelete(connection_, table, trigger.name) &&
                          (firing.before || !writesOnlyTablesLeftAlone(table, triggersCode()));
    // One made to run at updates of some columns only runs at none that sets none of them.
    const bool updatesItsColumns = meetsUpdates() && (!firing.updateOf || changes.updated.contains("*") ||
                                                      std::ranges::any_of(changes.updated, [&](const Name& column) {
                                                        return firing.updateOf->contains(UpperCase(column));
                                                      }));
    const bool runsBeforeUpdate =
        !onDelete && updatesItsColumns && dialect_.triggerRunsBeforeUpdate(connection_, table, trigger.name);
    const bool beforeUpdate = runsBeforeUpdate && code.mayWriteColumns(triggersCode(), changes.updated);
    // Where the release's rows were tried on it and read back, what it does to them was seen, and is told so.
    // Where none of the release's rows is known before its first change, or they are tried at their steps, one
    // whose code can be read is looked at as the rows are inserted, and their try there, by the table's key, tells
    // what it does to them.
    // One that runs only as the release's changes are committed, after every such read, is judged by its code.
    const bool deferred = meetsInserts && firing.deferred;
    const bool insertsSeen = insertsTriedOn(table) && !deferred;
    const bool atTheStep =
        (inserted.empty() || rowsLeftToTheirSteps(table)) && catalog_.primaryKey(table).has_value() && !deferred;
    const bool beforeInsert = !onDelete && !beforeUpdate && meetsInserts && !insertsSeen &&
                              dialect_.triggerRunsBeforeInsert(connection_, table, trigger.name) &&
                              (!atTheStep || !triggersCode()) && code.mayWriteColumns(triggersCode(), inserted);
    // So does the try of the rows at their step, which reads them back after every trigger has run, for one that
    // runs after them; and so do the tries of the updates, where each was tried and its step reads its rows back.
    const bool runsAfter =
        !onDelete && !runsBeforeUpdate &&
        ((updatesItsColumns && !updatesSeen() && dialect_.triggerRunsAt(connection_, table, trigger.name, 'u')) ||
         (meetsInserts && !insertsSeen && dialect_.triggerRunsAt(connection_, table, trigger.name, 'i') &&
          (!atTheStep || !triggersCode() || dialect_.triggerRunsBeforeInsert(connection_, table, trigger.name))));
    // One that runs before the rows of an update and also at the release's inserts writes what it writes in either.
    const bool runsAtInserts = !onDelete && runsBeforeUpdate && !beforeUpdate && meetsInserts && !insertsSeen &&
                               dialect_.triggerRunsAt(connection_, table, trigger.name, 'i');
    if (!onDelete && !beforeUpdate && !beforeInsert &&
        !((runsAfter || runsAtInserts) && code.writesTheTable(triggersCode())))
      continue;
    const bool unread = !onDelete && !triggersCode();
    const std::string name = dialect_.reachableObject(connection_, table, trigger.name);
    const drops::TriggerDrop drop = drops::customersTriggerDrop(connection_, reached, name);
    // One that another part of the stop names already is dropped once.
    if (toldByTheTries(table, trigger.name) || !triggersTold_.emplace(UpperCase(table), UpperCase(trigger.name)).second)
      continue;
    // What it may do, as its code tells: one whose code cannot be read may do anything at the time it runs.
    const char* what =
        onDelete       ? "the trigger %s, which would run at each of them%s%s"
        : beforeUpdate ? "the trigger %s, which runs before each row that the release updates is written "
                         "and may write it otherwise%s%s"
        : beforeInsert ? "the trigger %s, which runs before each row that the release inserts is written "
                         "and may give it other values than the release's%s%s"
        : unread       ? "the trigger %s, which runs as the release writes them%s: it may write them "
                         "back or otherwise after the release%s"
        : deferred     ? "the trigger %s, which runs as the release's changes are committed and whose code "
                         "writes to the table: it may write them back or otherwise after the release%s%s"
                       : "the trigger %s, which runs as the release writes them and whose code writes to "
                         "the table: it may write them back or otherwise after the release%s%s";
    theirs.push_back(Format(what, shownName(name),
                            unread ? (onDelete || beforeUpdate || beforeInsert ? " (its code cannot be read)"
                                                                               : " and whose code cannot be read")
                                   : "",
                            drop.note));
    append(mend, drop.drop);
  }
  // A rule rewrites the release's statement itself: it may do something else instead, or more.
  for (const auto& [event, may] : {std::pair('d', deletes), std::pair('u', updates), std::pair('i', meetsInserts)}) {
    if (!may) continue;
    const std::vector<Obstacle> rules = dialect_.rulesOn(connection_, table, event);
    if (rules.empty() || (event == 'd' && !meetsDeletes()) || (event == 'u' && !meetsUpdates())) continue;
    for (const Obstacle& rule : rules) {
      if (std::ranges::all_of(rule.remove, [&](const std::string& drop) { return contains(mend, drop); }) ||
          customersRuleOnlyWritesBeside(table, rule))
        continue;
      theirs.push_back(Format("the rule %s, which rewrites the release's %s of them", shownName(rule.name),
                              event == 'd'   ? "delete"
                              : event == 'u' ? "update"
                                             : "insert"));
      append(mend, rule.remove);
    }
  }
  if (theirs.empty()) return std::nullopt;
  return Format("this release %s rows of the table %s, and what the customer made over it would meet them: %s",
                deletesUnasked       ? "deletes"
                : deletes || updates ? "changes"
                                     : "inserts",
                shownName(reached), Join(theirs, ", "));
}

std::vector<SchemaEditor::RowsRefused> SchemaEditor::rowsRefusingTheRelease() const {
  // What these questions find no rows for is kept for the steps.
  struct Asking {
    const SchemaEditor& editor;
    explicit Asking(const SchemaEditor& asking) : editor(asking) { editor.askingBeforeTheRelease_ = true; }
    ~Asking() { editor.askingBeforeTheRelease_ = false; }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;
  } asking(*this);
  std::vector<RowsRefused> refused;
  const auto dropped = drops::droppedByRunning();
  const auto add = [&](std::optional<RowsRefused> rows) {
    if (rows) refused.push_back(std::move(*rows));
  };
  const auto hasAll = [&](const Name& table, const Names& fields) {
    const auto columns = catalog_.columns(table);
    return std::ranges::all_of(fields, [&](const Name& field) { return findNamed(columns, field).has_value(); });
  };
  const auto sameFields = [](const Names& one, const Names& other) {
    return std::set<Name>(one.begin(), one.end()) == std::set<Name>(other.begin(), other.end());
  };
  const auto reached = reachedOnTheReleasesBehalf();
  const auto changed = drops::rowsChangedByRunning();
  for (const auto& [table, parts] : drops::partsDroppedByRunning()) {
    // A table that the release makes, or drops and makes anew, holds no rows of the customer's by then.
    if (dropped.contains(table) || !catalog_.exists(ObjectKind::Table, table)) continue;
    // A column that the release narrows meets the values there now, where nothing of the release writes it before the
    // narrowing or deletes rows of the table first, and no code of the customer's writes it as the release does; else
    // its step asks. A write after the narrowing meets the customer's values as they are.
    const auto change = changed.find(table);
    const bool deletes = change != changed.end() && change->second.find_first_of("*wa") != std::string::npos;
    if (!parts.retyped.empty() && !deletes && !reached(table)) {
      const std::set<Name> updated = drops::updatedBeforeRetypeByRunning(table);
      const auto columns = catalog_.columns(table);
      for (const auto& [field, type] : parts.retyped) {
        if (updated.contains("*") || updated.contains(UpperCase(field)) || parts.added.contains(field) ||
            parts.renamed.contains(field))
          continue;
        const auto old = findNamed(columns, field);
        if (!old) continue;
        if (const auto target = retypeTarget(table, *old, type)) add(rowsNotFittingTheNarrowing(table, *old, *target));
      }
    }
    // Rows that the customer's code or keys change as the release writes are asked at the step, where the change meets
    // them, and its check says what the release did by then.
    if ((!parts.keysMade.empty() || !parts.notNullMade.empty() || !parts.fillsAsked.empty()) && reached(table))
      continue;
    std::map<Name, std::string> nullsBecome;
    for (const auto& [column, value] : parts.notNullMade) {
      if (!value.empty()) nullsBecome.emplace(column, value);
    }
    for (const Key& key : parts.keysMade) {
      if (!hasAll(table, key.fields)) continue;
      if (key.kind == Key::Kind::Primary) {
        // The server holds the rows to a key over the same fields already.
        if (const auto existing = catalog_.primaryKey(table); existing && sameFields(existing->fields, key.fields))
          continue;
        add(rowsRefusingPrimaryKey(table, key.fields, key.name, nullsBecome));
        continue;
      }
      if (dropped.contains(key.refTable) || !catalog_.exists(ObjectKind::Table, key.refTable) ||
          !hasAll(key.refTable, key.refFields) || reached(key.refTable))
        continue;
      const auto keys = catalog_.keys(table);
      if (std::ranges::any_of(keys, [&](const Key& existing) {
            return existing.kind == Key::Kind::Foreign && existing.refTable == key.refTable &&
                   sameFields(existing.fields, key.fields);
          }))
        continue;
      add(rowsWithoutAParent(key, nullsBecome));
    }
    for (const auto& [column, value] : parts.notNullMade) {
      if (!value.empty()) continue;
      const auto columns = catalog_.columns(table);
      if (const auto found = findNamed(columns, column); found && !found->notNull)
        add(rowsWithNull(table, found->name));
    }
    for (const auto& [column, derived] : parts.fillsAsked) {
      const auto columns = catalog_.columns(table);
      const auto found = findNamed(columns, column);
      if (!found || !found->notNull)
        add(rowsLeftNullByFill(table, found ? found->name : column, found.has_value(), derived));
    }
  }
  std::ranges::move(rowsRefusedByTheCustomersColumns(), std::back_inserter(refused));
  std::ranges::move(copiesRefusedByTheCustomersUniques(), std::back_inserter(refused));
  return refused;
}

std::function<bool(const Name&)> SchemaEditor::reachedOnTheReleasesBehalf() const {
  // Stored code is the customer's, and only a trigger calls it as the release writes: one of the customer's on a table
  // that the release writes.
  return [this, written = drops::writtenByRunning(), customersTrigger = std::optional<bool>(),
          known = std::map<Name, bool>()](const Name& table) mutable {
    if (written.empty()) return false;
    const auto [found, fresh] = known.try_emplace(table, false);
    if (!fresh) return found->second;
    const auto ours = [&](const Name& on, std::set<Name> drops::Expected::*what, const Name& name) {
      const auto writes = written.find(on);
      return writes == written.end() || (writes->second.*what).contains(name);
    };
    // A key of the customer's that cascades from a table that the release writes.
    bool reached = std::ranges::any_of(catalog_.keys(table), [&](const Key& key) {
      return key.kind == Key::Kind::Foreign && (key.cascadesDelete || key.cascadesUpdate) && key.refTable != table &&
             !ours(key.refTable, &drops::Expected::referring, key.name);
    });
    // A trigger of the customer's there whose code uses the table.
    if (const std::string users = dialect_.usersQuery(table, {}); !reached && !users.empty()) {
      for (const Registro& row :
           drops::askedOfTheCatalogue(connection_, users, table + " " + drops::codesWords, {"TABLE_NAME", "NAME"})) {
        const Name on = row["TABLE_NAME"].AsString();
        reached = reached || (row["KIND"].AsString() == "T" && on != table &&
                              !ours(on, &drops::Expected::triggers, row["NAME"].AsString()));
      }
    }
    const std::string routines = dialect_.routinesQuery(table, {});
    if (!reached && !routines.empty() &&
        !drops::askedOfTheCatalogue(connection_, routines, table + " " + drops::codesWords, {"NAME"}).IsEmpty()) {
      if (!customersTrigger) {
        customersTrigger = std::ranges::any_of(written, [&](const auto& writes) {
          return catalog_.exists(ObjectKind::Table, writes.first) &&
                 std::ranges::any_of(catalog_.triggers(writes.first), [&](const Trigger& trigger) {
                   return !writes.second.triggers.contains(trigger.name);
                 });
        });
      }
      reached = *customersTrigger;
    }
    found->second = reached;
    return reached;
  };
}

std::optional<std::string> SchemaEditor::rowsDifferingFromFill(const Name& table, const Column& column,
                                                               const std::string& derived) const {
  const std::string reached = dialect_.reachable(connection_, table);
  const std::string field = dialect_.reachable(connection_, table, column.name);
  const std::string where = Format("%s is not null and %s <> (%s)", field, field, derived);
  const std::string count = drops::rowsCounted(connection_, reached, where);
  if (count == "0") return std::nullopt;
  return Format(
      "the column %s.%s of the customer's (%s) has the name and the kind of one that this release adds, and the "
      "release makes a foreign key over it to rows that it derives; %s rows hold another value than the one the "
      "release derives for them, and would stop it midway (each with its value and that one): %s",
      table, column.name, dialect_.typeName(column.type), count,
      // Named apart from the key's fields: a derived value that is a key field itself would make them ambiguous.
      someRows(table, where, Format("%s as DBMIG_HELD, (%s) as DBMIG_DERIVED", field, derived)));
}

// The commands are run by hand on names as the customer's tool made them, which only quotes may reach.
Key SchemaEditor::reachedKey(Key key, const Name& table) const {
  key.name = dialect_.reachableObject(connection_, table, key.name);
  key.table = dialect_.reachable(connection_, table);
  return key;
}

Index SchemaEditor::reachedIndex(Index index, const Name& table) const {
  index.name = dialect_.reachableObject(connection_, table, index.name);
  index.table = dialect_.reachable(connection_, table);
  return index;
}

std::string SchemaEditor::firstRows(const Name& table, const std::string& where, const Names& shown) const {
  constexpr int named = 3;
  const auto key = catalog_.primaryKey(table);
  const Names keyFields = key ? key->fields : Names{};
  Names told = keyFields;
  for (const Name& field : shown) {
    if (!contains(told, field)) told.push_back(field);
  }
  Names selected;
  for (const Name& field : told) selected.push_back(dialect_.reachable(connection_, table, field));
  std::string select = Format("select %s from %s where %s", selected.empty() ? "1 as N" : Join(selected, ", "),
                              dialect_.reachable(connection_, table), where);
  if (key) select += " order by " + Join(Names(selected.begin(), selected.begin() + std::ssize(keyFields)), ", ");
  // One more than are named tells that there are others.
  const auto rows = drops::asked(connection_, dialect_.limitRows(select, std::to_string(named + 1)));
  std::vector<std::string> rowsTold;
  int count = 0;
  for (const Registro& row : rows) {
    if (++count > named) break;
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < told.size(); ++i) {
      const Variant& value = row.Fields()[i];
      parts.push_back(Format("%s = %s", told[i], value.IsNull() ? std::string("null") : value.AsString()));
    }
    rowsTold.push_back(Format("(%s)", Join(parts, ", ")));
  }
  if (count == 0) return {};
  if (told.empty()) return count > named ? Format("more than %d rows", named) : Format("%d row(s)", count);
  return Join(rowsTold, ", ") + (count > named ? " and others" : "");
}

std::string SchemaEditor::someRows(const Name& table, const std::string& where, const std::string& shown) const {
  constexpr int named = 3;
  const std::string reached = dialect_.reachable(connection_, table);
  const auto key = catalog_.primaryKey(table);
  Names fields;
  if (key) {
    for (const Name& field : key->fields) fields.push_back(dialect_.reachable(connection_, table, field));
  }
  const auto rows = drops::asked(
      connection_, Format("select %s%s from %s where %s%s", fields.empty() ? "" : Join(fields, ", ") + ", ", shown,
                          reached, where, fields.empty() ? "" : " order by " + Join(fields, ", ")));
  std::vector<std::string> told;
  for (const Registro& row : rows) {
    if (std::ssize(told) == named) break;
    std::vector<std::string> parts;
    const auto& values = row.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) parts.push_back(Format("%s = %s", key->fields[i], values[i]));
    std::vector<std::string> rest;
    for (std::size_t i = fields.size(); i < values.size(); ++i) rest.push_back(values[i].AsString());
    told.push_back(Format("(%s%s%s)", Join(parts, ", "), parts.empty() ? "" : ": ", Join(rest, ", ")));
  }
  return Join(told, ", ") + (rows.RecordCount() > named ? ", ..." : "");
}

std::vector<std::string> SchemaEditor::customersObjectsOverParts(const Name& table, const drops::Parts& parts,
                                                                 std::vector<std::string>& lost,
                                                                 Statements& mend) const {
  std::vector<std::string> theirs;
  std::set<std::string> told;
  // An object over two of the columns is told once, and one that the stop names already for another reason (a view
  // that keeps a column from leaving its domain) is not told again.
  const auto tell = [&](const std::string& what, const Statements& drop) {
    if (!told.insert(Join(drop, ";")).second) return;
    if (std::ranges::all_of(drop, [&](const std::string& statement) { return contains(mend, statement); })) return;
    theirs.push_back(what);
    append(mend, drop);
  };
  const std::string reached = dialect_.reachable(connection_, table);
  const auto columns = catalog_.columns(table);
  const auto keys = catalog_.keys(table);
  // The keys that go: those that the release drops, and those over a column that it drops. A database may name them
  // otherwise than the application did, so they are known by their fields.
  std::vector<std::set<Name>> goneKeys;
  for (const std::string& fields : parts.keys) {
    const auto names = Split(fields, ',');
    const auto key = std::ranges::find_if(keys, [&](const Key& one) {
      return one.kind != Key::Kind::Foreign &&
             std::set<Name>(one.fields.begin(), one.fields.end()) == std::set<Name>(names.begin(), names.end());
    });
    if (key == keys.end()) continue;
    goneKeys.emplace_back(names.begin(), names.end());
    lost.push_back(Format("drops the key %s of the table %s (%s)", key->name, table, Join(key->fields, ", ")));
  }
  for (const Name& column : parts.columns) {
    if (!findNamed(columns, column)) continue;
    lost.push_back(Format("drops the column %s.%s", table, column));
    for (const Key& key : keys) {
      if (key.kind != Key::Kind::Foreign && contains(key.fields, column))
        goneKeys.emplace_back(key.fields.begin(), key.fields.end());
    }
  }
  // A renamed column keeps its keys and indices; code that names it fails once it has another name, and Firebird
  // refuses the rename while a view or a check reads it.
  std::vector<Name> renamed;
  for (const Name& column : parts.renamed) {
    if (!findNamed(columns, column)) continue;
    lost.push_back(Format("renames the column %s.%s", table, column));
    renamed.push_back(column);
  }
  // A column retyped by a copy of its values is dropped, and the copy takes its name: what the server keeps over the
  // old one and the copy does not carry (its views and triggers) would keep it from going, midway through the
  // release. One retyped in place keeps all but what the server will not retype under.
  std::vector<Name> copied;
  std::vector<Name> inPlace;
  std::vector<std::pair<Name, TipoCampo>> retypedTo;
  for (const auto& [column, type] : parts.retyped) {
    const auto old = findNamed(columns, column);
    if (!old) continue;
    const auto target = retypeTarget(table, *old, type);
    if (!target) continue;
    const bool copiedOver = !dialect_.retypesInPlace(old->type, *target);
    lost.push_back(Format("retypes the column %s.%s%s", table, old->name, copiedOver ? " through a copy of it" : ""));
    (copiedOver ? copied : inPlace).push_back(old->name);
    retypedTo.emplace_back(old->name, *target);
  }
  if (lost.empty()) return theirs;

  // A key of the customer's over a retyped column, or one that refers to it, whose other side would be of a type that
  // the server does not join it with: the retype would stop at its step, midway through the release.
  for (const auto& retyped : retypedTo) {
    const Name& column = retyped.first;
    const TipoCampo type = retyped.second;
    const auto meets = [&](const Key& key, const Names& ours, const Name& otherTable, const Names& others) {
      for (std::size_t i = 0; i < ours.size() && i < others.size(); ++i) {
        if (ours[i] != column) continue;
        const Column other = this->column(otherTable, others[i]);
        if (dialect_.canJoin(type, other.type)) continue;
        const Key reachedOne = reachedKey(key, key.table);
        tell(Format("the key %s of the table %s, from %s.%s to %s.%s, which cannot hold once %s.%s is %s",
                    shownName(reachedOne.name), shownName(reachedOne.table), key.table, key.fields[i], key.refTable,
                    key.refFields[i], table, column, dialect_.typeName(type)),
             {dialect_.dropKey(reachedOne)});
      }
    };
    for (const Key& key : keys) {
      if (key.kind == Key::Kind::Foreign && !parts.has.keys.contains(key.name))
        meets(key, key.fields, key.refTable, key.refFields);
    }
    for (const Key& key : catalog_.referringKeys(table)) {
      if (key.table != table && !parts.has.referring.contains(key.name))
        meets(key, key.refFields, key.table, key.fields);
    }
  }

  // One of the table's own keys may refer to it too, a row to another of the same table: the application's are among
  // its keys.
  for (const Key& key : catalog_.referringKeys(table)) {
    if ((key.table == table ? parts.has.keys : parts.has.referring).contains(key.name)) continue;
    if (std::ranges::find(goneKeys, std::set<Name>(key.refFields.begin(), key.refFields.end())) == goneKeys.end())
      continue;
    const Key reachedOne = reachedKey(key, key.table);
    tell(Format("the key %s of the table %s, which refers to %s (%s)", shownName(reachedOne.name),
                shownName(reachedOne.table), table, Join(key.refFields, ", ")),
         {dialect_.dropKey(reachedOne)});
  }
  // An index over an expression of the column, or a column computed from it.
  const auto tellExpressions = [&](const Name& column) {
    const std::string expressions = dialect_.expressionsOverQuery(table, column, reached);
    if (expressions.empty()) return;
    for (const Registro& row : drops::askedOfTheCatalogue(connection_, expressions)) {
      const Name name = row["NAME"].AsString();
      const bool index = row["KIND"].AsString() == "index";
      if (index ? parts.has.indices.contains(name) : parts.columns.contains(name)) continue;
      tell(Format(index ? "the index %s over an expression of %s.%s" : "the column %s computed from %s.%s",
                  row["SHOWN"].AsString(), table, column),
           {row["DROP_STATEMENT"].AsString()});
    }
  };
  // What uses a column by its name: triggers, views, checks and stored code. A copy of a column carries the views and
  // triggers over it.
  const auto tellUsers = [&](const Name& column, bool carried = false, bool renamedOnly = false,
                             bool codeCarried = true) {
    if (const std::string routines = dialect_.routinesQuery(table, column);
        !routines.empty() && mayHold(connection_, dialect_.routinesProbe())) {
      for (const Registro& routine : drops::askedOfTheCatalogue(connection_, routines)) {
        tell(Format("the %s %s, whose code uses %s.%s", routine["KIND"].AsString(), routine["SHOWN"].AsString(), table,
                    column),
             {routine["DROP_STATEMENT"].AsString()});
      }
    }
    const std::string users = dialect_.usersQuery(table, column);
    if (users.empty()) return;
    for (const Registro& user : drops::askedOfTheCatalogue(connection_, users)) {
      const std::string kind = user["KIND"].AsString();
      const Name name = user["NAME"].AsString();
      const Name owner = user["TABLE_NAME"].AsString();
      if (carried && codeCarried && (kind == "V" || kind == "T")) continue;
      // The code of a trigger names the column; a view or a check may read it under any name.
      if (renamedOnly && kind != "T" && dialect_.viewsAndChecksFollowRename()) continue;
      // Each is named as the catalogue holds it, and reached as a statement does.
      if (kind == "T") {
        if (parts.has.triggers.contains(name) || parts.has.users.contains(name)) continue;
        const std::string writtenOwner = dialect_.reachable(connection_, owner);
        const std::string written = dialect_.reachableObject(connection_, owner, name);
        const drops::TriggerDrop drop = drops::customersTriggerDrop(connection_, writtenOwner, written);
        triggersTold_.emplace(UpperCase(owner), UpperCase(name));
        tell(Format("the trigger %s of the table %s, whose code uses %s.%s%s", shownName(written),
                    shownName(writtenOwner), table, column, drop.note),
             drop.drop);
      } else if (kind == "V") {
        if (parts.has.views.contains(name)) continue;
        const std::string written = dialect_.reachable(connection_, name);
        // What reads the view would keep it from going: it goes first.
        for (const drops::Reader& reader : drops::readersOf(connection_, name)) tell(reader.what, {reader.drop});
        tell(Format("the view %s, which reads %s.%s", shownName(written), table, column),
             {dialect_.dropCustomersView(connection_, written)});
      } else if (kind == "C") {
        const std::string writtenOwner = dialect_.reachable(connection_, owner);
        const std::string written = dialect_.reachable(connection_, owner, name);
        tell(
            Format("the column %s.%s, computed from %s.%s", shownName(writtenOwner), shownName(written), table, column),
            {Format("alter table %s drop %s", writtenOwner, written)});
      } else {
        if (parts.has.checks.contains(name)) continue;
        const std::string writtenOwner = dialect_.reachable(connection_, owner);
        const std::string written = dialect_.reachableObject(connection_, owner, name);
        tell(Format("the check %s of the table %s, over %s.%s", shownName(written), shownName(writtenOwner), table,
                    column),
             {Format("alter table %s drop constraint %s", writtenOwner, written)});
      }
    }
  };
  const auto tellBlockers = [&](const Name& column) {
    for (const Blocker& blocker : retypeBlockers(connection_, table, column, parts, triggersTold_))
      tell(blocker.what, {blocker.drop});
  };
  // A default that the application does not give the column is the customer's, and goes with it.
  std::set<Name> defaults;
  if (const std::string query = dialect_.columnDefaultsQuery(table); !query.empty() && !parts.columns.empty()) {
    for (const Registro& row : drops::askedOfTheCatalogue(connection_, query, table))
      defaults.insert(row["NAME"].AsString());
  }
  for (const Name& column : parts.columns) {
    if (!findNamed(columns, column)) continue;
    for (const Index& index : catalog_.indices(table)) {
      if (!contains(index.fields, column) || parts.has.indices.contains(index.name)) continue;
      Index written = index;
      written.name = dialect_.reachableObject(connection_, table, index.name);
      written.table = reached;
      tell(Format("the index %s over %s.%s", shownName(written.name), table, column), {dialect_.dropIndex(written)});
    }
    // An expression that reads the column takes its index with it on one server and keeps it from going on another.
    tellExpressions(column);
    for (const Key& key : keys) {
      if (!contains(key.fields, column) || parts.has.keys.contains(key.name)) continue;
      const Key reachedOne = reachedKey(key, key.table);
      tell(Format("the key %s over %s.%s", shownName(reachedOne.name), table, column), {dialect_.dropKey(reachedOne)});
    }
    // Rights given on the column alone, its comment and statistics over it would go with it without a word.
    if (const std::string given =
            dialect_.columnGrantsAndNotesQuery(table, column, dialect_.reachable(connection_, table));
        !given.empty() && mayHold(connection_, dialect_.grantsAndNotesProbe())) {
      for (const Registro& row : drops::askedOfTheCatalogue(connection_, given))
        tell(Format("%s (of %s)", row["NAME"].AsString(), table), {row["UNDO"].AsString()});
    }
    if (defaults.contains(column) && !parts.has.defaults.contains(column)) {
      tell(Format("the default of its column %s (of %s)", column, table),
           {Format("alter table %s alter column %s drop default", reached,
                   dialect_.reachable(connection_, table, column))});
    }
    tellUsers(column);
    tellBlockers(column);
  }
  // Over another kind of type, a number become a text, what computes with the column may no longer hold.
  const auto ofAnotherKind = [&](const Name& column) {
    const auto old = findNamed(columns, column);
    const auto to = std::ranges::find_if(retypedTo, [&](const auto& retyped) { return retyped.first == column; });
    return old && to != retypedTo.end() && isText(old->type) != isText(to->second);
  };
  for (const Name& column : copied) {
    tellExpressions(column);
    // A trigger or view made again over the copy may no longer compile: its re-creation would fail midway with it
    // gone.
    tellUsers(column, true, false, !ofAnotherKind(column));
  }
  for (const Name& column : inPlace) {
    // The server would refuse the retype at its step for a view, check or index that computes with the column,
    // naming none of them, and a trigger's code would fail at its next row.
    if (ofAnotherKind(column)) {
      tellExpressions(column);
      tellUsers(column);
    }
    tellBlockers(column);
  }
  for (const Name& column : renamed) {
    tellUsers(column, false, true);
    // Firebird refuses the rename, saying neither what nor how to mend it.
    if (dialect_.expressionsBlockRename()) tellExpressions(column);
  }
  return theirs;
}

std::vector<std::string> SchemaEditor::customersObjects(const Name& table,
                                                        const std::optional<drops::Expected>& expected,
                                                        Statements& mend, bool everyReferringKey) const {
  std::vector<std::string> theirs;
  // A key that a release does not drop first is the customer's, and the drop would fail on it; Firebird's refusal names
  // neither the key nor its table.
  // Each is named by `shownName`, as the server's catalogue holds it, which is what the customer's tools show.
  for (const Key& key : catalog_.referringKeys(table)) {
    if (key.table == table) continue;
    if (!everyReferringKey && (!expected || expected->referring.contains(key.name))) continue;
    const Key reachedOne = reachedKey(key, key.table);
    theirs.push_back(Format("the key %s of the table %s, which refers to it", shownName(reachedOne.name),
                            shownName(reachedOne.table)));
    mend.push_back(dialect_.dropKey(reachedOne));
  }
  if (!expected) return theirs;
  // Views go first: they may use the columns below.
  const drops::Expected has = drops::presentOn(connection_, table);
  for (const Name& view : has.views) {
    if (expected->views.contains(view)) continue;
    const std::string written = dialect_.reachable(connection_, view);
    // What reads the view would keep it from going: it goes first.
    for (const drops::Reader& reader : drops::readersOf(connection_, view)) {
      if (contains(mend, reader.drop)) continue;
      theirs.push_back(reader.what);
      mend.push_back(reader.drop);
    }
    std::string drop = dialect_.dropCustomersView(connection_, written);
    if (contains(mend, drop)) continue;
    theirs.push_back(Format("the view %s, which reads it", shownName(written)));
    mend.push_back(std::move(drop));
  }
  // Carried over, the others would change what the release means: its new tables hold the rows in another shape.
  // Their drops come last: Firebird refuses to drop a column under an index, a trigger or a check, and PostgreSQL
  // drops these with it, so that their own drops would find nothing.
  const std::string reached = dialect_.reachable(connection_, table);
  Statements columnDrops;
  for (const Name& column : has.columns) {
    if (expected->columns.contains(column)) continue;
    const std::string field = dialect_.reachable(connection_, table, column);
    const std::string filled = drops::rowsCounted(connection_, reached, field + " is not null");
    theirs.push_back(Format("the column %s.%s (%s)", shownName(reached), shownName(field), rowsWithAValue(filled)));
    columnDrops.push_back(Format("alter table %s drop %s", reached, field));
  }
  for (const Name& trigger : has.triggers) {
    if (expected->triggers.contains(trigger)) continue;
    const std::string written = dialect_.reachableObject(connection_, table, trigger);
    const drops::TriggerDrop drop = drops::customersTriggerDrop(connection_, reached, written);
    triggersTold_.emplace(UpperCase(table), UpperCase(trigger));
    theirs.push_back(Format("the trigger %s%s", shownName(written), drop.note));
    append(mend, drop.drop);
  }
  // Stored code would fail at every call once the table is gone, and Firebird refuses the drop without naming it.
  if (const std::string routines = dialect_.routinesQuery(table, {});
      !routines.empty() && mayHold(connection_, dialect_.routinesProbe())) {
    for (const Registro& routine :
         drops::askedOfTheCatalogue(connection_, routines, table + " " + drops::codesWords, {"NAME"})) {
      theirs.push_back(
          Format("the %s %s, whose code uses it", routine["KIND"].AsString(), routine["SHOWN"].AsString()));
      mend.push_back(routine["DROP_STATEMENT"].AsString());
    }
  }
  // A trigger elsewhere would fail, or keep the table from going, once it is gone.
  if (const std::string users = dialect_.usersQuery(table, {}); !users.empty()) {
    for (const Registro& user :
         drops::askedOfTheCatalogue(connection_, users, table + " " + drops::codesWords, {"TABLE_NAME", "NAME"})) {
      const Name name = user["NAME"].AsString();
      const Name owner = user["TABLE_NAME"].AsString();
      const std::string kind = user["KIND"].AsString();
      if (owner == table || expected->users.contains(name)) continue;
      // A check or a computed column of another table that reads it would keep it from going, or fail at every row.
      if (kind == "H" || kind == "C") {
        const std::string writtenOwner = dialect_.reachable(connection_, owner);
        const std::string written = kind == "H" ? dialect_.reachableObject(connection_, owner, name)
                                                : dialect_.reachable(connection_, owner, name);
        theirs.push_back(Format(kind == "H" ? "the check %s of the table %s, which reads it"
                                            : "the column %s of the table %s, computed from it",
                                shownName(written), shownName(writtenOwner)));
        mend.push_back(kind == "H" ? Format("alter table %s drop constraint %s", writtenOwner, written)
                                   : Format("alter table %s drop %s", writtenOwner, written));
        continue;
      }
      if (kind != "T") continue;
      const std::string writtenOwner = dialect_.reachable(connection_, owner);
      const std::string written = dialect_.reachableObject(connection_, owner, name);
      const drops::TriggerDrop drop = drops::customersTriggerDrop(connection_, writtenOwner, written);
      triggersTold_.emplace(UpperCase(owner), UpperCase(name));
      theirs.push_back(Format("the trigger %s of the table %s, whose code uses it%s", shownName(written),
                              shownName(writtenOwner), drop.note));
      append(mend, drop.drop);
    }
  }
  for (const Index& index : catalog_.indices(table)) {
    if (expected->indices.contains(index.name)) continue;
    Index written = index;
    written.name = dialect_.reachableObject(connection_, table, index.name);
    written.table = reached;
    theirs.push_back(Format("the index %s", shownName(written.name)));
    mend.push_back(dialect_.dropIndex(written));
  }
  for (const Key& key : catalog_.keys(table)) {
    if (expected->keys.contains(key.name)) continue;
    const Key reachedOne = reachedKey(key, key.table);
    theirs.push_back(Format("the key %s", shownName(reachedOne.name)));
    mend.push_back(dialect_.dropKey(reachedOne));
  }
  // Those of the application come back without the customer's comments; the customer's go with their drops.
  if (const std::string notes = dialect_.indexNotesQuery(table, reached); !notes.empty()) {
    for (const Registro& row : drops::askedOfTheCatalogue(connection_, notes, table + " COMMENT INDEX", {"NAME"})) {
      const Name name = row["NAME"].AsString();
      if (!expected->indices.contains(name) && !expected->keys.contains(name)) continue;
      theirs.push_back(row["WHAT"].AsString());
      mend.push_back(row["UNDO"].AsString());
    }
  }
  for (const Name& check : has.checks) {
    if (expected->checks.contains(check)) continue;
    const std::string written = dialect_.reachableObject(connection_, table, check);
    theirs.push_back(Format("the check %s", shownName(written)));
    mend.push_back(Format("alter table %s drop constraint %s", reached, written));
  }
  // Made anew, the table gives the application's columns only what the application gives them.
  for (const Name& column : has.columns) {
    if (!expected->columns.contains(column)) continue;
    const std::string field = dialect_.reachable(connection_, table, column);
    if (has.defaults.contains(column) && !expected->defaults.contains(column)) {
      theirs.push_back(Format("the default of its column %s", shownName(field)));
      mend.push_back(Format("alter table %s alter column %s drop default", reached, field));
    }
    if (has.notNull.contains(column) && !expected->notNull.contains(column)) {
      theirs.push_back(Format("the not null of its column %s", shownName(field)));
      mend.push_back(dialect_.setNotNull(reached, {field, {}}, false));
    }
  }
  // Made anew, the table would have none of them: rights that others lose, a comment, a policy that hides rows.
  if (const std::string given = dialect_.grantsAndNotesQuery(table, reached);
      !given.empty() && mayHold(connection_, dialect_.grantsAndNotesProbe())) {
    for (const Registro& row : drops::askedOfTheCatalogue(connection_, given)) {
      theirs.push_back(row["NAME"].AsString());
      mend.push_back(row["UNDO"].AsString());
    }
  }
  append(mend, columnDrops);
  return theirs;
}

void SchemaEditor::createSequence(const Name& name, std::int64_t start) {
  if (!catalog_.exists(ObjectKind::Sequence, name)) journal_.run(dialect_.createSequence(name, start), std::nullopt);
}

void SchemaEditor::createTrigger(const TriggerDefinition& trigger) { run(dialect_.createTrigger(trigger)); }

void SchemaEditor::replaceTrigger(const Name& table, const Name& name, std::string_view statement) {
  Statements statements;
  if (findNamed(catalog_.triggers(table), name)) statements = dialect_.dropTrigger(table, name);
  statements.emplace_back(statement);
  run(statements);
}

void SchemaEditor::dropTrigger(const Name& table, const Name& name) {
  if (!findNamed(catalog_.triggers(table), name)) return;
  drops::recordBeforePartDropped(connection_, table);
  drops::recordPartLost(table, 'O', "-" + name);
  // The table keeps all else, and its other triggers in their order.
  auto kept = catalog_.keep({table});
  run(dialect_.dropTrigger(table, name));
  if (const auto triggers = kept.triggers.find(table); triggers != kept.triggers.end())
    std::erase_if(triggers->second, [&](const Trigger& trigger) { return trigger.name == name; });
  catalog_.putBack(std::move(kept), {});
}

void SchemaEditor::createView(const Name& name, std::string_view select) { run(dialect_.createView(name, select)); }

void SchemaEditor::viewDroppedOnPostgreSQLAlone(const Name& name) {
  if (drops::recording()) drops::recordViewDropped(connection_, name, true);
}

void SchemaEditor::dropView(const Name& name) {
  if (!catalog_.exists(ObjectKind::View, name)) return;
  drops::recordViewDropped(connection_, name);
  run({"drop view " + name});
}

Names SchemaEditor::customersTriggersChangingTheRest(const Name& table, char event, const std::set<Name>& updated,
                                                     const std::set<Name>& changed) const {
  Names found;
  if (!catalog_.exists(ObjectKind::Table, table)) return found;
  const drops::Expected theApplications = drops::theApplicationsOn(table);
  std::optional<TriggerCode::Routines> routines;
  const TriggerCode code = customersTriggerCode(table, routines);
  for (const Trigger& trigger : catalog_.triggers(table)) {
    if (!trigger.active || theApplications.triggers.contains(trigger.name) ||
        !dialect_.triggerRunsAt(connection_, table, trigger.name, event))
      continue;
    // One made to run at updates of some columns runs at none that sets none of them.
    if (event == 'u' && !updated.contains("*")) {
      const Dialect::TriggerFiring firing = dialect_.triggerFiring(connection_, table, trigger.name);
      if (firing.updateOf && std::ranges::none_of(updated, [&](const Name& column) {
            return firing.updateOf->contains(UpperCase(column));
          }))
        continue;
    }
    const std::optional<std::string> triggersCode = dialect_.triggerCode(connection_, table, trigger.name);
    if (!triggersCode || code.writesTheTable(triggersCode) || code.mayWriteColumns(triggersCode, changed))
      found.push_back(trigger.name);
  }
  return found;
}

std::optional<std::string> SchemaEditor::rowsChangedBesideTheRelease(
    const Name& table, char event, const std::set<Name>& updated, const std::set<Name>& changed,
    const std::vector<std::string>& rowsTold, Statements& mend, std::set<std::pair<Name, Name>>& told) const {
  Names triggers = customersTriggersChangingTheRest(table, event, updated, changed);
  if (triggers.empty()) return std::nullopt;
  // Where every row told is one that was there before and holds other values, no row went to another key: a trigger
  // that runs before each row inserted and whose code writes no rows of the table gave values to that row alone, and
  // wrote nothing of what differs. It is not named beside the others, nor dropped.
  const bool onlyRowsBeside = std::ranges::all_of(rowsTold, [](const std::string& row) {
    return row.starts_with("the row (") && row.find(") holds ") != std::string::npos;
  });
  if (event == 'i' && onlyRowsBeside && !rowsTold.empty()) {
    const std::set<Name> alone = givingValuesToTheirRowAlone(table, triggers);
    Names guilty = triggers;
    std::erase_if(guilty, [&](const Name& trigger) { return alone.contains(UpperCase(trigger)); });
    if (!guilty.empty()) triggers = std::move(guilty);
  }
  const std::string reached = dialect_.reachable(connection_, table);
  std::vector<std::string> theirs;
  for (const Name& trigger : triggers) {
    const std::string name = dialect_.reachableObject(connection_, table, trigger);
    const drops::TriggerDrop drop = drops::customersTriggerDrop(connection_, reached, name);
    const bool before = event == 'u' ? dialect_.triggerRunsBeforeUpdate(connection_, table, trigger)
                                     : dialect_.triggerRunsBeforeInsert(connection_, table, trigger);
    theirs.push_back(Format(before ? "the trigger %s, which runs before each row that the release %s is written%s"
                                   : "the trigger %s, which runs as the release %s them%s",
                            shownName(name), event == 'u' ? "updates" : "inserts", drop.note));
    append(mend, drop.drop);
    told.emplace(UpperCase(table), UpperCase(trigger));
  }
  const std::vector<std::string> columns(changed.begin(), changed.end());
  const std::string written = Format(columns.size() == 1 ? "the column %s" : "the columns %s", Join(columns, ", "));
  return Format(
      "this release %s rows of the table %s, and what the customer made over it changes there what the release "
      "does not write (%s): %s. Tried and undone before the release, %s",
      event == 'u' ? "updates" : "inserts", shownName(reached),
      event == 'u' ? written + ", in rows that its updates do not pick or beside the columns that they set"
                   : written + " of rows that it does not insert",
      Join(theirs, ", "), Join(rowsTold, "; "));
}

// What the tries before the release were told, for the checks beside them.
bool SchemaEditor::insertsTriedBeforeTheReleaseOn(const Name& table) { return insertsTriedOn(table); }

Names SchemaEditor::customersTriggersAtInsertReading(const Name& table, const std::set<Name>& written) const {
  Names reading;
  if (written.empty() || !catalog_.exists(ObjectKind::Table, table)) return reading;
  const drops::Expected theApplications = drops::theApplicationsOn(table);
  std::optional<TriggerCode::Routines> routines;
  // Each routine's code is read once; a name that is no routine of the customer's (a table, the server's own
  // function) is passed over.
  std::set<Name> followed;
  std::function<bool(const std::optional<std::string>&)> names = [&](const std::optional<std::string>& code) {
    if (!code) return true;
    const StatementScan scan(*code);
    bool found = false;
    scan.forEachTextRun([&](const std::optional<std::string>&) { found = true; });
    scan.forEachNameUsed([&](const std::string& name) { found = found || written.contains(UpperCase(name)); });
    if (found) return true;
    std::vector<Name> called;
    scan.forEachCalled([&](const std::string&, const std::string& name) { called.push_back(UpperCase(name)); });
    if (called.empty()) return false;
    if (!routines) routines = customersRoutinesCode();
    for (const Name& name : called) {
      const auto routine = routines->find(name);
      if (routine == routines->end() || !followed.insert(name).second) continue;
      for (const std::optional<std::string>& one : routine->second) {
        if (names(one)) return true;
      }
    }
    return false;
  };
  for (const Trigger& trigger : catalog_.triggers(table)) {
    if (!trigger.active || theApplications.triggers.contains(trigger.name) ||
        !dialect_.triggerRunsAt(connection_, table, trigger.name, 'i'))
      continue;
    followed.clear();
    if (names(dialect_.triggerCode(connection_, table, trigger.name))) reading.push_back(trigger.name);
  }
  return reading;
}

bool SchemaEditor::toldBeforeTheRelease(const Name& table, const Name& trigger) {
  return toldByTheTries(table, trigger);
}

void SchemaEditor::toldBeforeTheRelease(const std::set<std::pair<Name, Name>>& triggers) {
  InsertsTried& tried = insertsTried();
  if (tried.release != drops::running()) return;
  tried.triggersTold.insert(triggers.begin(), triggers.end());
}

namespace {

/// Whether a column of the type takes a whole number as its value.
bool wholeNumber(const TipoCampo& type) {
  return type.type == TFieldType::Smallint || type.type == TFieldType::Integer || type.type == TFieldType::Bigint ||
         (type.type == TFieldType::Numeric && type.scale == 0);
}

/// A literal as a text that a number and a text of the same digits share: a key of texts refers to it with numbers.
std::string unquoted(const std::string& literal) {
  std::string text = UpperCase(Trim(literal));
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
  return text;
}

/// The greatest whole number that a column of the type holds.
std::int64_t greatestOf(const TipoCampo& type) {
  switch (type.type) {
    case TFieldType::Smallint: return 32767;
    case TFieldType::Integer: return 2147483647;
    case TFieldType::Numeric: {
      if (type.size <= 0 || type.size >= 18) break;
      std::int64_t greatest = 1;
      for (int digit = 0; digit < type.size; ++digit) greatest *= 10;
      return greatest - 1;
    }
    default: break;
  }
  return std::numeric_limits<std::int64_t>::max() - 1;
}

}  // namespace

std::optional<drops::RowInserted> SchemaEditor::rowLikeThoseOfTheSteps(const Name& table, Statements& first) const {
  if (!catalog_.exists(ObjectKind::Table, table)) return std::nullopt;
  const auto primary = catalog_.primaryKey(table);
  if (!primary || primary->fields.empty()) return std::nullopt;
  const std::vector<Column> columns = catalog_.columns(table);
  const std::map<Name, char> made = madeByTheServer(connection_, table);
  const auto madeAs = [&](const Name& column) {
    const auto found = std::ranges::find_if(made, [&](const auto& one) { return SameText(one.first, column); });
    return found == made.end() ? '\0' : found->second;
  };
  // The key first, then every other column of the application's that takes a value; the customer's own are left to
  // what gives them one, as at the release's insert.
  std::vector<Column> given;
  for (const Name& field : primary->fields) {
    const auto column = findNamed(columns, field);
    // A key that the server draws would take a value that no undone try gives back.
    if (!column || madeAs(column->name) != '\0') return std::nullopt;
    given.push_back(*column);
  }
  for (const Column& column : columns) {
    if (contains(primary->fields, column.name) || madeAs(column.name) != '\0' ||
        !theApplicationsColumn(table, columns, column.name))
      continue;
    given.push_back(column);
  }
  std::vector<std::string> reached;
  std::vector<std::string> order;
  for (const Column& column : given) reached.push_back(dialect_.reachable(connection_, table, column.name));
  for (std::size_t i = 0; i < primary->fields.size(); ++i) order.push_back(reached[i] + " desc");
  const std::string from = dialect_.reachable(connection_, table);
  const auto last = drops::asked(
      connection_,
      dialect_.limitRows(Format("select %s from %s order by %s", Join(reached, ", "), from, Join(order, ", ")), "1"));
  // In a table without rows, one that the release inserts there on the sample, with its values written out.
  std::optional<drops::RowInserted> modelled;
  std::vector<drops::RowInserted> written;
  if (last.IsEmpty()) {
    written = drops::insertsWrittenOutByRunning();
    const auto one = std::ranges::find_if(written, [&](const drops::RowInserted& each) {
      return SameText(each.table, table) && each.columns.size() == each.values.size();
    });
    if (one == written.end()) return std::nullopt;
    modelled = *one;
  }
  const auto valueOf = [&](std::size_t i) {
    if (!modelled) return literalOfSelected(last.First().Fields()[i]);
    const auto at =
        std::ranges::find_if(modelled->columns, [&](const Name& one) { return SameText(one, given[i].name); });
    return at == modelled->columns.end() ? std::string()
                                         : modelled->values[static_cast<std::size_t>(at - modelled->columns.begin())];
  };
  drops::RowInserted row;
  row.table = table;
  row.keyColumns = primary->fields.size();
  // The key's column that takes one of its own below: the release's row may draw it from a sequence as it goes in.
  std::optional<std::size_t> ownKey;
  for (std::size_t at = row.keyColumns; at-- > 0 && !ownKey;) {
    if (wholeNumber(given[at].type)) ownKey = at;
  }
  for (std::size_t i = 0; i < given.size(); ++i) {
    std::string literal = valueOf(i);
    if (literal.empty() && modelled && ownKey == i) literal = "NULL";
    if (literal.empty() && i < row.keyColumns) return std::nullopt;
    // A value without an exact literal is left to the column's default.
    if (literal.empty()) continue;
    row.columns.push_back(given[i].name);
    row.values.push_back(std::move(literal));
  }
  // The release's row on the sample refers to rows that it inserts before it there: where the customer's database has
  // no such row, the release's own goes in first, after those that it refers to in turn; else the row refers to the
  // first that the table referred to holds.
  constexpr int deepest = 4;
  std::function<bool(const Name&, drops::RowInserted&, int)> referred;
  referred = [&](const Name& child, drops::RowInserted& one, int depth) {
    for (const Key& key : catalog_.keys(child)) {
      if (key.kind != Key::Kind::Foreign || key.fields.size() != key.refFields.size() ||
          !catalog_.exists(ObjectKind::Table, key.refTable))
        continue;
      std::vector<std::size_t> places;
      std::vector<std::string> same;
      std::vector<std::string> fields;
      const std::vector<Column> parentColumns = catalog_.columns(key.refTable);
      for (std::size_t i = 0; i < key.fields.size(); ++i) {
        const auto at =
            std::ranges::find_if(one.columns, [&](const Name& column) { return SameText(column, key.fields[i]); });
        if (at == one.columns.end()) break;
        places.push_back(static_cast<std::size_t>(at - one.columns.begin()));
        fields.push_back(dialect_.reachable(connection_, key.refTable, key.refFields[i]));
        // A number that the release writes into a column referring to texts is asked as the text it becomes.
        const auto refColumn = findNamed(parentColumns, key.refFields[i]);
        const std::string& value = one.values[places.back()];
        const bool quoted = !value.empty() && value.front() == '\'';
        same.push_back(
            Format(refColumn && isText(refColumn->type) && !quoted ? "%s = '%s'" : "%s = %s", fields.back(), value));
      }
      if (places.size() != key.fields.size() ||
          std::ranges::any_of(places, [&](std::size_t at) { return UpperCase(Trim(one.values[at])) == "NULL"; }))
        continue;
      const std::string parent = dialect_.reachable(connection_, key.refTable);
      if (drops::asked(connection_, Format("select count(*) as N from %s where %s", parent, Join(same, " and ")))
              .First()["N"]
              .AsInteger() > 0)
        continue;
      const auto parentRow = std::ranges::find_if(written, [&](const drops::RowInserted& each) {
        if (!SameText(each.table, key.refTable) || each.columns.size() != each.values.size() ||
            !std::ranges::all_of(each.columns,
                                 [&](const Name& column) { return findNamed(parentColumns, column).has_value(); }))
          return false;
        for (std::size_t i = 0; i < key.refFields.size(); ++i) {
          const auto at = std::ranges::find_if(each.columns,
                                               [&](const Name& column) { return SameText(column, key.refFields[i]); });
          if (at == each.columns.end() || unquoted(each.values[static_cast<std::size_t>(at - each.columns.begin())]) !=
                                              unquoted(one.values[places[i]]))
            return false;
        }
        return true;
      });
      if (parentRow != written.end() && depth < deepest) {
        drops::RowInserted theirs = *parentRow;
        if (!referred(key.refTable, theirs, depth + 1)) return false;
        std::vector<std::string> named;
        for (const Name& column : theirs.columns)
          named.push_back(dialect_.reachable(connection_, key.refTable, column));
        first.push_back(
            Format("insert into %s (%s) values (%s)", parent, Join(named, ", "), Join(theirs.values, ", ")));
        continue;
      }
      const auto held = drops::asked(
          connection_, dialect_.limitRows(Format("select %s from %s order by %0:s", Join(fields, ", "), parent), "1"));
      if (held.IsEmpty()) return false;
      for (std::size_t i = 0; i < places.size(); ++i) {
        std::string literal = literalOfSelected(held.First().Fields()[i]);
        if (literal.empty()) return false;
        one.values[places[i]] = std::move(literal);
      }
    }
    return true;
  };
  if (modelled && !referred(table, row, 0)) return std::nullopt;
  // A key of its own: the last of its columns that holds a whole number one past the greatest there, else a day
  // after the greatest there, else a text that no row holds with the same values in the others. A column of a foreign
  // key is the last taken: a value of its own there refers to no row, and the server refuses the try.
  std::set<Name> referring;
  for (const Key& key : catalog_.keys(table)) {
    if (key.kind != Key::Kind::Foreign) continue;
    for (const Name& field : key.fields) referring.insert(UpperCase(field));
  }
  // A table that holds no row has none that a trigger there may write as the release's later rows go in: one like it
  // goes in first, as the release's first row there would, and the row tried takes the value after.
  const auto withTheOneBefore = [&](std::size_t at, const std::string& firstValue, std::string value) {
    if (modelled) {
      row.values[at] = firstValue;
      std::vector<std::string> named;
      for (const Name& name : row.columns) named.push_back(dialect_.reachable(connection_, table, name));
      first.push_back(Format("insert into %s (%s) values (%s)", from, Join(named, ", "), Join(row.values, ", ")));
    } else {
      value = firstValue;
    }
    row.values[at] = std::move(value);
    return row;
  };
  for (const bool referringToo : {false, true}) {
    const auto taken = [&](const Column& column) { return referringToo == referring.contains(UpperCase(column.name)); };
    for (std::size_t at = row.keyColumns; at-- > 0;) {
      const Column& column = given[at];
      if (!wholeNumber(column.type) || !taken(column)) continue;
      const auto greatest = drops::asked(connection_, Format("select max(%s) as M from %s", reached[at], from));
      const Variant& value = greatest.First()["M"];
      const std::int64_t next = value.IsNull() ? 1 : value.AsInteger() + 1;
      if (next + 1 > greatestOf(column.type)) return std::nullopt;
      return withTheOneBefore(at, std::to_string(next), std::to_string(next + 1));
    }
    for (std::size_t at = row.keyColumns; at-- > 0;) {
      const Column& column = given[at];
      if (column.type.type != TFieldType::Date || !taken(column)) continue;
      const auto greatest = drops::asked(connection_, Format("select max(%s) as M from %s", reached[at], from));
      const Variant& value = greatest.First()["M"];
      const std::chrono::sys_days latest = value.IsNull() ? std::chrono::sys_days(std::chrono::year(2000) / 1 / 1)
                                                          : std::chrono::sys_days(value.AsDate());
      const std::string next = literalOfSelected(Variant(TDate(latest + std::chrono::days(1))));
      const std::string after = literalOfSelected(Variant(TDate(latest + std::chrono::days(2))));
      if (next.empty() || after.empty()) continue;
      return withTheOneBefore(at, next, after);
    }
    for (std::size_t at = row.keyColumns; at-- > 0;) {
      const Column& column = given[at];
      if (!isText(column.type) || !taken(column)) continue;
      std::vector<std::string> same;
      for (std::size_t i = 0; i < row.keyColumns; ++i) {
        if (i != at) same.push_back(Format("%s = %s", reached[i], row.values[i]));
      }
      const int size = column.type.size > 0 ? std::min(column.type.size, 6) : 6;
      // Two where the table holds no row, as above.
      std::vector<std::string> free;
      for (const char* tail : {"Z", "9", "X", "Y"}) {
        const std::string candidate = "'" + std::string(static_cast<std::size_t>(size - 1), 'Z') + tail + "'";
        same.push_back(Format("%s = %s", reached[at], candidate));
        const auto there =
            drops::asked(connection_, Format("select count(*) as N from %s where %s", from, Join(same, " and ")));
        same.pop_back();
        if (there.First()["N"].AsInteger() == 0) free.push_back(candidate);
        if (free.size() == (modelled ? 2U : 1U)) break;
      }
      if (free.size() != (modelled ? 2U : 1U)) continue;
      return withTheOneBefore(at, free.front(), free.back());
    }
  }
  return std::nullopt;
}

std::optional<std::string> SchemaEditor::updateLikeThoseOfTheSteps(const Name& table, const std::set<Name>& set,
                                                                   const std::vector<std::string>& conditions) const {
  if (set.empty() || set.contains("*") || !catalog_.exists(ObjectKind::Table, table)) return std::nullopt;
  const auto primary = catalog_.primaryKey(table);
  if (!primary || primary->fields.empty()) return std::nullopt;
  const std::vector<Column> columns = catalog_.columns(table);
  const std::map<Name, char> made = madeByTheServer(connection_, table);
  std::vector<std::string> assigned;
  for (const Column& column : columns) {
    if (!set.contains(UpperCase(column.name)) || contains(primary->fields, column.name) ||
        std::ranges::any_of(made, [&](const auto& one) { return SameText(one.first, column.name); }))
      continue;
    const std::string field = dialect_.reachable(connection_, table, column.name);
    assigned.push_back(Format("%s = %s", field, field));
  }
  // Where it sets only columns that it adds before, another of the application's stands in for them, as each row
  // updated meets the triggers that run at every update: one in no key or unique index, that the server does not make
  // and that no trigger of the customer's runs at the updates of alone.
  if (assigned.empty()) {
    const bool anyAdded = std::ranges::any_of(set, [&](const Name& one) { return !findNamed(columns, one); });
    std::set<Name> left;
    for (const Key& key : catalog_.keys(table)) {
      for (const Name& field : key.fields) left.insert(UpperCase(field));
    }
    for (const Index& index : catalog_.indices(table)) {
      if (!index.unique) continue;
      for (const Name& field : index.fields) left.insert(UpperCase(field));
    }
    for (const auto& [column, kind] : made) left.insert(UpperCase(column));
    const drops::Expected theApplications = drops::theApplicationsOn(table);
    for (const Trigger& trigger : catalog_.triggers(table)) {
      if (theApplications.triggers.contains(trigger.name)) continue;
      const auto firing = dialect_.triggerFiring(connection_, table, trigger.name);
      for (const Name& column : firing.updateOf.value_or(std::set<Name>{})) left.insert(UpperCase(column));
    }
    const auto standIn = std::ranges::find_if(columns, [&](const Column& column) {
      return !left.contains(UpperCase(column.name)) && theApplicationsColumn(table, columns, column.name) &&
             (isText(column.type) || wholeNumber(column.type) || column.type.type == TFieldType::Date);
    });
    if (!anyAdded || standIn == columns.end()) return std::nullopt;
    const std::string field = dialect_.reachable(connection_, table, standIn->name);
    assigned.push_back(Format("%s = %s", field, field));
  }
  std::vector<std::string> key;
  for (const Name& field : primary->fields) key.push_back(dialect_.reachable(connection_, table, field));
  const std::string from = dialect_.reachable(connection_, table);
  // A few of the rows that the release's conditions pick, where the server can ask them now and they pick some; else
  // a few of the table's.
  constexpr int few = 3;
  std::vector<std::string> each;
  for (const std::string& condition : conditions) each.push_back("(" + condition + ")");
  std::vector<std::string> wheres;
  if (!each.empty() && !contains(conditions, std::string())) wheres.push_back(Join(each, " or "));
  wheres.emplace_back("1 = 1");
  for (const std::string& where : wheres) {
    std::optional<TnClientDataSet> picked;
    const std::string select = dialect_.limitRows(
        Format("select %s from %s where %s order by %0:s", Join(key, ", "), from, where), std::to_string(few));
    connection_.ExecuteDirect("savepoint DBMIG_PROVA_CHAVES");
    try {
      picked = drops::asked(connection_, select);
      connection_.ExecuteDirect("release savepoint DBMIG_PROVA_CHAVES");
    } catch (const EDatabaseError&) {
      // A condition over what the release writes before it: the table's own rows do.
      connection_.ExecuteDirect("rollback to savepoint DBMIG_PROVA_CHAVES");
      continue;
    }
    std::vector<std::string> rows;
    for (const Registro& row : *picked) {
      std::vector<std::string> same;
      for (std::size_t i = 0; i < key.size(); ++i) {
        const std::string literal = literalOfSelected(row.Fields()[i]);
        if (literal.empty()) return std::nullopt;
        same.push_back(Format("%s = %s", key[i], literal));
      }
      rows.push_back("(" + Join(same, " and ") + ")");
    }
    if (rows.empty()) continue;
    return Format("update %s set %s where %s", from, Join(assigned, ", "), Join(rows, " or "));
  }
  return std::nullopt;
}

SchemaEditor::RefusedAlone SchemaEditor::rowsRefusedAlone(const Name& table,
                                                          const std::vector<drops::RowInserted>& rows) const {
  std::vector<RowTried> tried;
  for (const drops::RowInserted& row : rows) {
    std::vector<std::string> columns;
    for (const Name& column : row.columns) columns.push_back(dialect_.reachable(connection_, table, column));
    std::vector<std::string> key;
    for (std::size_t at = 0; at < row.keyColumns; ++at)
      key.push_back(row.columns[at] + " = " + keyText({row.columns[at]}, row.columns, row.values));
    tried.push_back({Format("insert into %s (%s) values (%s)", dialect_.reachable(connection_, table),
                            Join(columns, ", "), Join(row.values, ", ")),
                     "(" + Join(key, ", ") + ")"});
  }
  return refusedAlone(tried);
}

SchemaEditor::RefusedAlone SchemaEditor::refusedAlone(const std::vector<RowTried>& rows) const {
  TnSQLConnection& connection = connection_;
  RefusedAlone refused;
  // Each statement is answered as it is sent: one held back would be undone unanswered.
  const SendingAtOnce atOnce;
  connection.AskUnannounced([&] {
    const bool own = !connection.InTransaction();
    for (const RowTried& row : rows) {
      if (own) {
        connection.StartTransaction();
      } else {
        connection.ExecuteDirect("savepoint DBMIG_PROVA_LINHA");
      }
      bool refusedAlone = false;
      try {
        connection.ExecuteDirect(row.statement);
      } catch (const EDatabaseError& alone) {
        refusedAlone = alone.Kind() != neKeyViolation;
      }
      if (own) {
        connection.RollBack();
      } else {
        connection.ExecuteDirect("rollback to savepoint DBMIG_PROVA_LINHA");
        connection.ExecuteDirect("release savepoint DBMIG_PROVA_LINHA");
      }
      if (!refusedAlone) continue;
      // A few by their key, and how many in all.
      if (++refused.count <= RefusedAlone::named) refused.keys.push_back(row.key);
    }
  });
  return refused;
}

std::string SchemaEditor::rowsOfAnUpdateRefusedAlone(std::string_view sql, const Name& table,
                                                     const std::string& condition) const {
  // The statement again with its condition narrowed to one row: where the condition is not written out as the scan
  // reads it, at the statement's end, the rows cannot be tried.
  std::string_view statement = sql;
  while (!statement.empty() && (statement.back() == ';' || std::isspace(static_cast<unsigned char>(statement.back()))))
    statement.remove_suffix(1);
  const auto key = catalog_.primaryKey(table);
  if (!key || !statement.ends_with(condition)) return {};
  const std::string_view before = statement.substr(0, statement.size() - condition.size());
  constexpr std::size_t mostRows = 1000;
  std::vector<std::string> fields;
  for (const Name& field : key->fields) fields.push_back(dialect_.reachable(connection_, table, field));
  std::vector<RowTried> rows;
  bool more = false;
  try {
    const auto picked = drops::asked(
        connection_, dialect_.limitRows(Format("select %s from %s where %s order by %s", Join(fields, ", "),
                                               dialect_.reachable(connection_, table), condition, Join(fields, ", ")),
                                        std::to_string(mostRows + 1)));
    for (const Registro& one : picked) {
      if (rows.size() == mostRows) {
        more = true;
        break;
      }
      std::vector<std::string> same;
      std::vector<std::string> named;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const Variant& value = one.Fields()[i];
        const std::string literal = literalOfSelected(value);
        if (literal.empty() || value.IsNull()) return {};
        same.push_back(Format("%s = %s", fields[i], literal));
        named.push_back(Format("%s = %s", key->fields[i], value.AsString()));
      }
      rows.push_back({Format("%s(%s) and %s", before, condition, Join(same, " and ")), "(" + Join(named, ", ") + ")"});
    }
  } catch (const EDatabaseError&) {
    return {};
  }
  const RefusedAlone refused = refusedAlone(rows);
  if (refused.count == 0) return {};
  return Format(": %s%s (%d of %s row(s) that it picks%s)", Join(refused.keys, ", "),
                refused.count > refused.keys.size() ? ", ..." : "", static_cast<int>(refused.count),
                more ? Format("the first %d", static_cast<int>(mostRows)) : std::to_string(rows.size()),
                more ? ", tried alone" : "");
}

std::optional<std::string> SchemaEditor::rowsRefusedAtTheStep(const Name& table,
                                                              const std::vector<drops::RowInserted>& rows,
                                                              const EDatabaseError& error, Statements& mend) const {
  if (rows.empty()) return std::nullopt;
  const auto refusal = refusalOfARow(error);
  if (!refusal) return std::nullopt;
  const RefusedAlone refused = rowsRefusedAlone(table, rows);
  if (refused.count == 0) return std::nullopt;
  append(mend, {refusal->mend});
  return Format(
      "%s is the customer's, not this release's, and refuses %s of the rows that this release inserts into "
      "%s at this step: %s%s",
      refusal->what,
      refused.count == rows.size() ? Format("all %d", static_cast<int>(refused.count)) : std::to_string(refused.count),
      table, Join(refused.keys, ", "), refused.count > refused.keys.size() ? ", ..." : "");
}

std::string SchemaEditor::rowsOfAnInsertRefusedAlone(std::string_view sql, const Name& table) const {
  const auto selected = insertOfASelect(sql);
  const auto key = catalog_.primaryKey(table);
  if (!selected || !key) return {};
  // The select's rows, each written out with the key's columns first, as an insert of its values alone writes it.
  constexpr std::size_t mostRows = 1000;
  std::vector<std::string> written;
  for (const std::string& column : selected->first) {
    if (column.empty()) return {};
    written.push_back(column.front() == '"' ? StringReplace(column.substr(1, column.size() - 2), "\"\"", "\"")
                                            : UpperCase(column));
  }
  std::vector<std::size_t> order;
  for (const Name& field : key->fields) {
    const auto at =
        std::ranges::find_if(written, [&](const std::string& column) { return UpperCase(column) == UpperCase(field); });
    if (at == written.end()) return {};
    order.push_back(static_cast<std::size_t>(at - written.begin()));
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (std::ranges::find(order, i) == order.end()) order.push_back(i);
  }
  std::vector<std::string> aliases;
  for (std::size_t i = 0; i < written.size(); ++i) aliases.push_back(Format("C%d", static_cast<int>(i)));
  std::vector<drops::RowInserted> rows;
  bool more = false;
  try {
    const auto found =
        drops::asked(connection_, dialect_.limitRows(Format("select %s from (%s) DBMIG_SELECAO (%s)",
                                                            Join(aliases, ", "), selected->second, Join(aliases, ", ")),
                                                     std::to_string(mostRows + 1)));
    for (const Registro& one : found) {
      if (rows.size() == mostRows) {
        more = true;
        break;
      }
      drops::RowInserted row{table, key->fields.size(), {}, {}, {}, {}};
      for (const std::size_t at : order) {
        const Variant& value = one[aliases[at]];
        const std::string literal = value.IsNull() ? std::string("null") : literalOfSelected(value);
        if (literal.empty()) return {};
        row.columns.push_back(written[at]);
        row.values.push_back(literal);
      }
      rows.push_back(std::move(row));
    }
  } catch (const EDatabaseError&) {
    return {};
  }
  const RefusedAlone refused = rowsRefusedAlone(table, rows);
  if (refused.count == 0) return {};
  return Format(": %s%s (%d of %s row(s) that it writes%s)", Join(refused.keys, ", "),
                refused.count > refused.keys.size() ? ", ..." : "", static_cast<int>(refused.count),
                more ? Format("the first %d", static_cast<int>(mostRows)) : std::to_string(rows.size()),
                more ? ", tried alone" : "");
}

namespace {

std::string selectOn(const Dialect& dialect, const std::string& select);

/// The condition under which a value does not fit a column of `type`, as the server compares it; empty where the
/// server takes any value of it, or rounds what does not fit.
std::string notFitting(const std::string& value, TipoCampo type, TTipoCon server) {
  switch (type.type) {
    case TFieldType::Varchar:
    case TFieldType::Char:
      // PostgreSQL measures no number, which it turns into a text as it writes it.
      if (type.size == 0) return {};
      return Format("char_length(%s) > %d", server == TTipoCon::PostgreSQL ? Format("cast(%s as text)", value) : value,
                    type.size);
    case TFieldType::Smallint: return Format("(%s < -32768 or %s > 32767)", value, value);
    case TFieldType::Integer: return Format("(%s < -2147483648 or %s > 2147483647)", value, value);
    case TFieldType::Numeric: {
      const int whole = type.size - type.scale;
      if (whole < 1 || type.size > 18) return {};
      return Format("abs(%s) >= 1%s", value, std::string(static_cast<std::size_t>(whole), '0'));
    }
    default: return {};
  }
}

/// The condition under which a number that a column of `type` takes loses digits after the point there, which the
/// server rounds away without a word; empty for a type that holds no exact number.
std::string roundedThere(const std::string& value, TipoCampo type, TTipoCon server) {
  if (!isExact(type)) return {};
  const std::string number = server == TTipoCon::PostgreSQL ? Format("cast(%s as numeric)", value) : value;
  return Format("%s <> round(%s, %d)", number, number, type.type == TFieldType::Numeric ? type.scale : 0);
}

/// The condition under which a text that Firebird turns into a number of `type` as it writes it is not plainly such a
/// number: more digits before or after the point than the type holds, anything but a number, or a whole number past
/// the type's range. Firebird would round the places away without a word, and a question that reads the text as a
/// number fails on the first text that is none; so only the texts that are plainly numbers are read as numbers, and
/// the rest are named for the host to judge each as it reads it.
std::string textNotPlainlyANumber(const std::string& value, TipoCampo type) {
  const int whole = type.type == TFieldType::Smallint  ? 5
                    : type.type == TFieldType::Integer ? 10
                    : type.type == TFieldType::Bigint  ? 18
                                                       : std::max(type.size - type.scale, 1);
  const int places = type.type == TFieldType::Numeric ? type.scale : 0;
  const std::string text = Format("trim(%s)", value);
  const std::string plain = Format("%s similar to '[-+]?[0-9]{1,%d}%s'", text, whole,
                                   places > 0 ? Format("([.][0-9]{0,%d})?", places) : std::string("([.]0*)?"));
  std::string range = "0 = 1";
  if (type.type == TFieldType::Smallint)
    range = Format("cast(%s as numeric(18, 0)) not between -32768 and 32767", text);
  if (type.type == TFieldType::Integer)
    range = Format("cast(%s as numeric(18, 0)) not between -2147483648 and 2147483647", text);
  return Format("(case when %s then case when %s then 1 else 0 end else 1 end) = 1", plain, range);
}

/// A select of a copy into a table that the release makes, asked before the release: the table is empty as the copy
/// is sent, so that a row of it that the copy looks for (`not exists (select 1 from TABLE ...)`) is none.
std::string withoutRowsOfTheTableMade(std::string select, const Name& table) {
  static const std::regex lookedFor(R"re(\bnot\s+exists\s*\(\s*select\s+1\s+from\s+([\w$]+)\b)re", std::regex::icase);
  std::smatch found;
  std::size_t from = 0;
  while (std::regex_search(select.cbegin() + static_cast<std::ptrdiff_t>(from), select.cend(), found, lookedFor)) {
    const std::size_t at = from + static_cast<std::size_t>(found.position(0));
    if (UpperCase(found[1].str()) != UpperCase(table)) {
      from = at + static_cast<std::size_t>(found.length(0));
      continue;
    }
    std::size_t end = select.find('(', at);
    int depth = 0;
    for (; end < select.size(); ++end) {
      if (select[end] == '(') ++depth;
      if (select[end] == ')' && --depth == 0) break;
    }
    if (end >= select.size()) break;
    select.replace(at, end + 1 - at, "1 = 1");
    from = at + 5;
  }
  return select;
}

/// The text without the blanks at its end, which a narrower text column lets go without a loss.
std::string withoutBlanksAtTheEnd(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

/// How a stop names a value that does not fit a column of `type`.
std::string misfitTold(const Variant& value, TipoCampo type) {
  if (isText(type)) return Format("%d characters", static_cast<int>(CharLength(value.AsString())));
  return value.AsString();
}

}  // namespace

std::optional<std::string> SchemaEditor::rowsNotFittingWhereWritten(const EDatabaseError& error) const {
  // Only the server's refusal of a value too long or too great for its column.
  const std::string text = LowerCase(error.what());
  if (text.find("too long") == std::string::npos && text.find("out of range") == std::string::npos &&
      text.find("overflow") == std::string::npos && text.find("truncation") == std::string::npos)
    return std::nullopt;
  const auto rows = rowsNotFitting(error.Sql(), false);
  if (!rows) return std::nullopt;
  return Format(
      "%s.\nGive those rows values that fit where the release reads them (or keep them elsewhere): "
      "%s",
      *rows, whatTheReleaseThenDoes("goes on"));
}

void checkDecimalsFitWhereWritten(TnSQLConnection& connection, std::string_view sql) {
  // Where the server would not refuse a decimal beyond its column's precision, the check does. Its own questions are
  // statements too.
  static bool checking = false;
  if (checking || !connection.Dialect().storesDecimalsBeyondTheirPrecision()) return;
  const StatementScan scan(sql);
  const std::string first = scan.firstWord();
  // A value that the release writes out is its own, and fits; only one that it reads may not.
  if ((first != "INSERT" && first != "UPDATE") ||
      (first == "INSERT" && UpperCase(std::string(sql)).find("SELECT") == std::string::npos))
    return;
  checking = true;
  std::optional<std::string> rows;
  try {
    rows = SchemaEditor(connection).rowsNotFitting(std::string(sql), true);
  } catch (...) {
    checking = false;
    throw;
  }
  checking = false;
  if (!rows) return;
  throw Exception(Format(
      "%s. This statement was not sent%s. Give those rows values that fit where the release reads them (or keep them "
      "elsewhere): %s",
      *rows, whatTheReleaseDidBefore(), whatTheReleaseThenDoes("goes on")));
}

std::optional<std::string> SchemaEditor::rowsNotFitting(const std::string& sql, bool decimalsOnly,
                                                        bool beforeTheRelease,
                                                        const std::vector<Fill>& rowsAdded) const {
  const StatementScan scan(sql);
  const Name table = scan.changedTable();
  const bool exists = !table.empty() && catalog_.exists(ObjectKind::Table, table);
  if (!exists && !beforeTheRelease) return std::nullopt;
  std::vector<Column> columns = exists ? catalog_.columns(table) : std::vector<Column>{};
  const auto key = exists ? catalog_.primaryKey(table) : std::nullopt;
  Names keyFields = key ? key->fields : Names{};
  // A table that the release makes is named by the first key that the model saw it have.
  if (!key && beforeTheRelease) {
    if (const auto uniques = drops::uniquesOfWrittenByRunning(UpperCase(table)); uniques && !uniques->empty())
      keyFields = uniques->front().fields;
  }
  // Before the release, a table or a column that it makes, makes anew or retypes before the statement is met at the
  // type that the release gives it there; one of the customer's as it is.
  std::set<Name> fromTheModel;
  const bool anew = beforeTheRelease && (!exists || drops::droppedByRunning().contains(UpperCase(table)));
  if (beforeTheRelease) {
    const auto parts = drops::partsDroppedByRunning();
    const auto changed = parts.find(UpperCase(table));
    for (const auto& [copied, type] : drops::typesCopiedIntoByRunning(table)) {
      const Name& name = copied;
      const auto at = std::ranges::find_if(columns, [&](const Column& one) { return SameText(one.name, name); });
      const bool itsOwn =
          anew || at == columns.end() ||
          (changed != parts.end() && (changed->second.retyped.contains(name) || changed->second.added.contains(name)));
      if (!itsOwn) continue;
      fromTheModel.insert(UpperCase(name));
      if (at == columns.end()) {
        columns.push_back({name, type});
        continue;
      }
      // A table that the release drops and makes anew keeps the width that the customer gave its column, as
      // `createTable` gives it back.
      TipoCampo atTheStep = type;
      if (exists && anew) {
        const auto dropped = drops::droppedByRunning();
        const auto application = dropped.find(UpperCase(table));
        const auto known = application == dropped.end() ? std::map<Name, TipoCampo>::const_iterator()
                                                        : application->second.typed.find(UpperCase(name));
        if (application != dropped.end() && known != application->second.typed.end()) {
          auto wider = widerText(known->second, at->type, type);
          if (!wider) wider = widerDecimal(known->second, at->type, type);
          if (wider && (wider->type != TFieldType::Numeric || wider->size <= dialect_.largestDecimal()))
            atTheStep = *wider;
        }
      }
      at->type = atTheStep;
    }
  }
  // The columns whose value is another column as it is: a number that they round there is the customer's, where the
  // release's own computed values are rounded by design.
  std::set<Name> asRead;
  // What each column of the table is given, as a column of the rows that the statement writes, and where those rows
  // are read from.
  std::vector<std::pair<Name, std::string>> given;
  std::vector<std::pair<Name, std::string>> keys;
  // Where a column's value is another column as it is, that one: where the customer's values are to be mended.
  std::map<Name, std::string> source;
  // The columns that an update computes from what the row holds: not a code that the release draws.
  std::set<Name> computedFromTheRow;
  // The columns given another column through a cast to a day or a moment, which reads a text written as one.
  std::set<Name> castToADay;
  std::string from;
  if (const auto selected = insertOfASelect(sql)) {
    const std::vector<std::string> read = columnsRead(selected->second);
    for (std::size_t i = 0; i < read.size() && i < selected->first.size(); ++i) {
      if (!read[i].empty()) source[UpperCase(selected->first[i])] = read[i];
    }
    const std::vector<bool> bare = itemsReadAsTheyAre(selected->second);
    for (std::size_t i = 0; i < bare.size() && i < selected->first.size(); ++i) {
      if (bare[i]) asRead.insert(UpperCase(selected->first[i]));
    }
    // A cast to a type that holds every value of the application's column keeps the value that the application
    // has there: where the customer widened the column, the cast would cut or round it without a word, so the column
    // itself is what its target must hold.
    const std::vector<std::string> casts = castsRead(selected->second);
    for (std::size_t i = 0; i < casts.size() && i < selected->first.size(); ++i) {
      const std::string cast = LowerCase(Trim(casts[i]));
      if (cast == "date" || cast.starts_with("timestamp")) castToADay.insert(UpperCase(selected->first[i]));
    }
    std::vector<bool> uncast(casts.size(), false);
    for (std::size_t i = 0; beforeTheRelease && i < casts.size() && i < read.size() && i < selected->first.size();
         ++i) {
      const std::size_t dot = read[i].find('.');
      if (casts[i].empty() || dot == std::string::npos) continue;
      const auto application = applicationsTypeBeforeRetype(read[i].substr(0, dot), read[i].substr(dot + 1));
      const auto cast = typeWritten(casts[i]);
      if (!application || !cast || !alwaysFits(*application, *cast)) continue;
      uncast[i] = true;
      asRead.insert(UpperCase(selected->first[i]));
    }
    std::vector<std::string> aliases;
    for (std::size_t i = 0; i < selected->first.size(); ++i) aliases.push_back(Format("C%d", static_cast<int>(i)));
    for (std::size_t i = 0; i < selected->first.size(); ++i) {
      const std::string& column = selected->first[i];
      if (column.empty() || column.front() == '"') return std::nullopt;
      given.emplace_back(UpperCase(column), aliases[i]);
    }
    std::string select = withoutTheCasts(selected->second, uncast);
    if (anew) select = withoutRowsOfTheTableMade(select, table);
    from = Format("(%s) DBMIG_SELECAO (%s)", selectOn(dialect_, select), Join(aliases, ", "));
    keys = given;
  } else if (scan.firstWord() == "UPDATE") {
    const std::string reached = dialect_.reachable(connection_, table);
    static const std::regex head(R"re(^\s*update\s+([\w$]+)\s+set\s+)re", std::regex::icase);
    std::smatch found;
    if (!std::regex_search(sql, found, head) || UpperCase(found[1].str()) != UpperCase(table)) return std::nullopt;
    std::string rest = found.suffix().str();
    while (!rest.empty() && (rest.back() == ';' || std::isspace(static_cast<unsigned char>(rest.back())) != 0))
      rest.pop_back();
    const std::size_t where = topLevelWord(rest, "WHERE");
    // Before the release, a column of the table that the release adds, and fills with nothing, is null at the step.
    const auto asAtTheStep = [&](std::string text) {
      if (!beforeTheRelease) return text;
      const auto parts = drops::partsDroppedByRunning();
      const auto changed = parts.find(UpperCase(table));
      if (changed == parts.end()) return text;
      for (const auto& [added, type] : changed->second.added) {
        if (changed->second.filled.contains(added)) continue;
        // Only the table's own column, also through an alias of the table: another table's of the same name, as a
        // select in the update reads it (`N.EXPEDCTPS`), holds its values.
        static const std::regex aliased(R"re(\b(?:from|join)\s+([A-Za-z_][\w$]*)\s+(?:as\s+)?([A-Za-z_][\w$]*))re",
                                        std::regex::icase);
        std::set<std::string> others;
        for (auto one = std::sregex_iterator(text.begin(), text.end(), aliased); one != std::sregex_iterator(); ++one) {
          if (!SameText((*one)[1].str(), table)) others.insert(UpperCase((*one)[2].str()));
        }
        const std::regex named(Format(R"re((^|[^\w$.])(?:([A-Za-z_][\w$]*)\.)?%s\b)re", added), std::regex::icase);
        std::string done;
        auto last = text.cbegin();
        for (auto one = std::sregex_iterator(text.begin(), text.end(), named); one != std::sregex_iterator(); ++one) {
          done.append(last, (*one)[0].first);
          const bool ofAnother = (*one)[2].matched && others.contains(UpperCase((*one)[2].str()));
          done += ofAnother ? (*one)[0].str() : (*one)[1].str() + Format("cast(null as %s)", dialect_.typeName(type));
          last = (*one)[0].second;
        }
        done.append(last, text.cend());
        text = done;
      }
      return text;
    };
    const std::string condition = asAtTheStep(where == std::string::npos ? "1 = 1" : rest.substr(where + 5));
    std::vector<std::string> read;
    for (std::size_t i = 0; i < keyFields.size(); ++i) {
      keys.emplace_back(keyFields[i], Format("K%d", static_cast<int>(i)));
      read.push_back(Format("%s as %s", dialect_.reachable(connection_, table, keyFields[i]), keys.back().second));
    }
    for (const std::string& assignment : topLevelParts(rest.substr(0, where))) {
      const std::size_t equals = assignment.find('=');
      if (equals == std::string::npos) return std::nullopt;
      const Name column = UpperCase(Trim(assignment.substr(0, equals)));
      if (column.empty() || column.front() == '"') return std::nullopt;
      // A value written out fits, or the server says which it is.
      static const std::regex literal(R"re(^\s*(null|-?[\d.]+|'(?:[^']|'')*')\s*$)re", std::regex::icase);
      if (std::regex_match(assignment.substr(equals + 1), literal)) continue;
      given.emplace_back(column, Format("C%d", static_cast<int>(given.size())));
      // A column of the table, as it is or through what keeps its value (`coalesce(VALOR, 0)`).
      static const std::regex bare(R"re(^\s*([A-Za-z_][\w$]*)\s*$)re");
      const auto kept = valueKept(Trim(assignment.substr(equals + 1)));
      const std::string value = kept && !kept->castTo ? kept->column : std::string();
      if (std::regex_match(value, bare) && !value.starts_with("CURRENT_") && value != "USER") {
        source[column] = UpperCase(table) + "." + value;
        asRead.insert(column);
      }
      // A column of another table, as it is, read by a select of one row (21.11.0's work card's day).
      static const std::regex oneRow(
          R"re(^\(\s*select\s+(?:([A-Za-z_][\w$]*)\.)?([A-Za-z_][\w$]*)\s+from\s+([A-Za-z_][\w$]*)(?:\s+(?:as\s+)?([A-Za-z_][\w$]*))?\s+where\b[\s\S]*\)$)re",
          std::regex::icase);
      std::smatch picked;
      if (const std::string whole = Trim(assignment.substr(equals + 1));
          !kept && std::regex_match(whole, picked, oneRow) &&
          (!picked[1].matched || SameText(picked[1].str(), picked[4].matched ? picked[4].str() : picked[3].str()))) {
        source[column] = UpperCase(picked[3].str()) + "." + UpperCase(picked[2].str());
        asRead.insert(column);
      }
      // A whole number that the update computes from the row's own (`ORDEM + 1`) is computed here over the row's
      // whole numbers as bigint, so that a value past its column's range is met as a value, not as the question's own
      // overflow.
      std::string computed = Trim(assignment.substr(equals + 1));
      // A value drawn from a sequence is a code, which its own checks tell: asked here, it would draw.
      static const std::regex drawn(R"re(\b(gen_id|nextval|next\s+value\s+for)\b)re", std::regex::icase);
      const auto target = findNamed(columns, column);
      const bool whole =
          target && (target->type.type == TFieldType::Smallint || target->type.type == TFieldType::Integer);
      if (!kept && whole && !source.contains(column) && !std::regex_search(computed, drawn)) {
        static const std::regex plainName(R"re(^[A-Za-z_][A-Za-z0-9_]*$)re");
        for (const Column& one : columns) {
          if (one.type.type != TFieldType::Smallint && one.type.type != TFieldType::Integer) continue;
          // A name that only quotes make is none that the update names bare.
          if (!std::regex_match(one.name, plainName)) continue;
          const std::regex named(Format(R"re(\b((?:[A-Za-z_][\w$]*\.)?%s)\b)re", one.name), std::regex::icase);
          computed = std::regex_replace(computed, named, "cast($1 as bigint)");
        }
        computedFromTheRow.insert(column);
      }
      read.push_back(Format("%s as %s", asAtTheStep(computed), given.back().second));
    }
    if (given.empty()) return std::nullopt;
    // The rows that the release inserts before the update are met beside those there now: each with what its
    // insert gives it, the rest null.
    std::string rows = reached;
    if (beforeTheRelease && !rowsAdded.empty()) {
      std::vector<std::string> names;
      std::vector<std::string> nulls;
      for (const Column& one : catalog_.columns(table)) {
        names.push_back(dialect_.reachable(connection_, table, one.name));
        nulls.push_back(Format("cast(null as %s)", dialect_.typeName(one.type)));
      }
      std::vector<std::string> all{Format("select %s from %s", Join(names, ", "), reached)};
      for (const Fill& fill : rowsAdded) {
        if (const auto added = selectOfTheColumns(fill, names, nulls)) all.push_back(*added);
      }
      rows = Format("(%s) %s", Join(all, " union all "), table);
    }
    from = Format("(select %s from %s where %s) DBMIG_SELECAO", Join(read, ", "), rows, condition);
  } else {
    return std::nullopt;
  }
  // The rows are named by the table's key, where the statement gives it; the values that do not fit, by what the
  // column takes.
  std::vector<std::string> shown;
  Names shownFields;
  for (const Name& field : keyFields) {
    const auto one = std::ranges::find(keys, field, &std::pair<Name, std::string>::first);
    if (one == keys.end()) continue;
    shown.push_back(one->second);
    shownFields.push_back(field);
  }
  std::vector<std::string> conditions;
  std::vector<std::pair<Column, std::string>> checked;
  // The columns given a text of the customer's where the release's column takes none, each with what it reads.
  std::vector<std::string> textsIntoOthers;
  // The type that a column that the statement reads has on this database.
  const auto typeOfSource = [&](const std::string& read) -> std::optional<TipoCampo> {
    const std::size_t dot = read.find('.');
    if (dot == std::string::npos || !catalog_.exists(ObjectKind::Table, read.substr(0, dot))) return std::nullopt;
    const auto column = findNamed(catalog_.columns(read.substr(0, dot)), read.substr(dot + 1));
    if (!column) return std::nullopt;
    return column->type;
  };
  const auto textSourced = [&](const std::string& read) -> std::optional<TipoCampo> {
    const std::size_t dot = read.find('.');
    if (dot == std::string::npos || !catalog_.exists(ObjectKind::Table, read.substr(0, dot))) return std::nullopt;
    const auto column = findNamed(catalog_.columns(read.substr(0, dot)), read.substr(dot + 1));
    if (!column || !isText(column->type)) return std::nullopt;
    return column->type;
  };
  // A column that the customer narrowed is told, with its copies, by the check of the customer's columns.
  const auto atStart = beforeTheRelease && exists ? drops::columnsAtStartOfRunning(table) : std::nullopt;
  const auto narrowedByTheCustomer = [&](const Name& column, TipoCampo now) {
    const auto ours = atStart ? atStart->find(column) : std::map<Name, drops::ColumnAtStart>::const_iterator();
    if (!atStart || ours == atStart->end() || fromTheModel.contains(column)) return false;
    const TipoCampo was = ours->second.type;
    return (isText(now) && isText(was) && now.size > 0 && (was.size == 0 || now.size < was.size)) ||
           (isExact(now) && isExact(was) && now.scale < was.scale) ||
           (dialect_.kind() == TTipoCon::PostgreSQL && now.type == TFieldType::Numeric &&
            was.type == TFieldType::Numeric && now.size > 0 && now.size - now.scale < was.size - was.scale);
  };
  // The columns of moments that the customer gave fewer places of a second than the application's, each with them:
  // the server rounds a moment copied there to those places without a word, and a moment at a day's last second may
  // become the next day, or the next month.
  std::optional<std::map<Name, std::pair<int, std::string>>> momentsPlaces;
  const auto placesOfAMoment = [&](const Name& column) -> std::optional<std::pair<int, std::string>> {
    if (!exists || !beforeTheRelease) return std::nullopt;
    if (!momentsPlaces) {
      momentsPlaces.emplace();
      if (const std::string query = dialect_.momentsPlacesQuery(table); !query.empty()) {
        for (const Registro& row : drops::askedOfTheCatalogue(connection_, query))
          (*momentsPlaces)[UpperCase(row["NAME"].AsString())] = {static_cast<int>(row["PLACES"].AsInteger()),
                                                                 row["TYPE_NAME"].AsString()};
      }
    }
    const auto found = momentsPlaces->find(UpperCase(column));
    if (found == momentsPlaces->end()) return std::nullopt;
    return found->second;
  };
  // Each moment so rounded, by its place among those checked, with what the column would make of it.
  std::vector<std::pair<std::size_t, std::string>> momentsRounded;
  // A moment that keeps its second there loses only a fraction of it, which is told once the release has copied it,
  // where the row is found by its key there: each such column, with the rows of it.
  struct FractionsCopied {
    Name column;
    std::string value;
    std::string lost;
  };
  std::vector<FractionsCopied> fractionsCopied;
  const bool namedByItsKey = !keyFields.empty() && shownFields.size() == keyFields.size();
  for (const auto& [column, value] : given) {
    const auto found = findNamed(columns, column);
    if (!found || narrowedByTheCustomer(column, found->type)) continue;
    // A decimal by the precision declared, which Firebird does not hold it to.
    const TipoCampo type = found->type.type == TFieldType::Numeric ? found->type : dialect_.heldType(found->type);
    if (decimalsOnly && type.type != TFieldType::Numeric) continue;
    // A whole number that an insert computes is a code that the release draws, which its own checks tell; one that an
    // update computes from the row (`ORDEM + 1`) is the row's own value moved on, and is asked.
    if (beforeTheRelease && !asRead.contains(column) && !computedFromTheRow.contains(column) && isExact(type) &&
        type.type != TFieldType::Numeric)
      continue;
    // PostgreSQL takes no text where a column holds a number or a date, whatever the text: a source that the customer
    // made a text is refused in every row that the statement writes.
    if (beforeTheRelease && dialect_.kind() == TTipoCon::PostgreSQL && !isText(type) && source.contains(column) &&
        !castToADay.contains(column)) {
      if (const auto text = textSourced(source.at(column))) {
        textsIntoOthers.push_back(Format("%s (%s on this database) into its %s, a %s", source.at(column),
                                         dialect_.typeName(*text), column, dialect_.typeName(type)));
        continue;
      }
    }
    // A table that the release makes may give a column the width of the customer's column that fills it (21.4.0's job
    // parameters and 22.12.0's lawsuit taxes keep a width that the customer gave), or one of its own (23.3.0's IPM
    // codes). Where the model saw the column as wide as the application's column that fills it, the model tried which
    // over a widened column: one that takes the customer's width holds the values; one filled with what the statement
    // computes is met by the release's own checks and its step; one that keeps its width, or whose width the model
    // could not try (a source under a key, which the customer cannot widen without it on Firebird), is met at the
    // model's width here.
    if (anew && fromTheModel.contains(column)) {
      const auto read = source.find(column);
      const std::size_t dot = read == source.end() ? std::string::npos : read->second.find('.');
      const auto applications = dot == std::string::npos ? std::nullopt
                                                         : applicationsTypeBeforeRetype(read->second.substr(0, dot),
                                                                                        read->second.substr(dot + 1));
      if (!asRead.contains(column)) continue;
      const auto followsTheCustomer = drops::madeAsWideAsItsSourceByRunning(table, column);
      // A source that an earlier release made and no release retyped is as the model made it.
      if (applications.value_or(found->type) == found->type && followsTheCustomer.value_or(false)) continue;
    }
    std::string condition = notFitting(value, type, dialect_.kind());
    const bool textIntoANumber = beforeTheRelease && dialect_.kind() == TTipoCon::Firebird && isExact(type) &&
                                 source.contains(column) && textSourced(source.at(column)).has_value();
    if (textIntoANumber) {
      condition = textNotPlainlyANumber(value, type);
    } else if (beforeTheRelease && asRead.contains(column)) {
      // A text's blanks at its end go without a loss; a number's places, rounded, do not.
      if (isText(type) && type.size > 0)
        condition = Format("char_length(%s) > %d",
                           dialect_.kind() == TTipoCon::PostgreSQL ? Format("rtrim(cast(%s as text))", value)
                                                                   : Format("trim(trailing from %s)", value),
                           type.size);
      if (const std::string rounded = roundedThere(value, type, dialect_.kind()); !rounded.empty())
        condition = condition.empty() ? rounded : Format("(%s or %s)", condition, rounded);
    }
    // A day that the customer made a moment or a text: the date keeps the day alone, and Firebird reads a text as a
    // day without a doubt only where it is written as one (2020-04-03): 03/04/2020, the 3rd of April as it is
    // written here, it reads as the 4th of March, 15/04/2020 not at all, nor the year 0. The host judges each row
    // that it names.
    if (beforeTheRelease && type.type == TFieldType::Date && source.contains(column)) {
      if (const auto sourceType = typeOfSource(source.at(column))) {
        if (sourceType->type == TFieldType::Timestamp)
          condition = Format("cast(cast(%s as date) as timestamp) <> %s", value, value);
        else if (isText(*sourceType) && dialect_.kind() == TTipoCon::Firebird)
          condition = Format(
              "(not (trim(%0:s) similar to '[0-9]{4}[-][0-9]{1,2}[-][0-9]{1,2}') or trim(%0:s) starting with '0000')",
              value);
      }
    }
    // A moment that the customer made a text, on Firebird, whose cast reads a moment only where it is written as one:
    // hours to 23, no more than four places of a second (2020-04-03 24:00:00 and 2020-04-03 10:30:00.123456, which
    // PostgreSQL reads, it refuses). PostgreSQL takes no text there at all. The host judges each row that it names.
    if (beforeTheRelease && type.type == TFieldType::Timestamp && source.contains(column) &&
        dialect_.kind() == TTipoCon::Firebird) {
      if (const auto sourceType = typeOfSource(source.at(column)); sourceType && isText(*sourceType))
        condition = Format(
            "(not (trim(%0:s) similar to '[0-9]{4}[-][0-9]{1,2}[-][0-9]{1,2}([[:WHITESPACE:]]+([01]?[0-9]|2[0-3])"
            "[:][0-5]?[0-9]([:][0-5]?[0-9]([.][0-9]{0,4})?)?)?') or trim(%0:s) starting with '0000')",
            value);
    }
    if (type.type == TFieldType::Timestamp && asRead.contains(column)) {
      if (const auto places = placesOfAMoment(column)) {
        const std::string held = Format("cast(%s as %s(%d))", value, places->second, places->first);
        std::string rounded = Format("%s <> %s", held, value);
        // Only PostgreSQL gives a moment fewer places, and rounds it: one whose rounding carries past its second
        // changes its second, minute, hour, and may change its day or month.
        if (namedByItsKey) {
          const std::string carried = Format("date_trunc('second', %s) <> date_trunc('second', %s)", held, value);
          fractionsCopied.push_back({column, value, Format("%s and not (%s)", rounded, carried)});
          rounded = carried;
        }
        condition = condition.empty() ? rounded : Format("(%s or %s)", condition, rounded);
        momentsRounded.emplace_back(checked.size(),
                                    Format("case when %s then cast(%s as varchar(40)) end", rounded, held));
      }
    }
    if (condition.empty()) continue;
    conditions.push_back(condition);
    checked.emplace_back(*found, value);
    shown.push_back(value);
  }
  for (const auto& [place, held] : momentsRounded) shown.push_back(held);
  // PostgreSQL refuses such a statement as it reads it, whatever rows it would write.
  if (!textsIntoOthers.empty()) {
    return Format(
        "this statement writes to %s: %s, where the customer made a text of what the application holds as a "
        "number or a date, and PostgreSQL takes no text there: it would refuse the statement, whatever rows "
        "it writes. Give that column back a type of numbers or dates, its values turned into them",
        table, Join(textsIntoOthers, "; "));
  }
  if (!fractionsCopied.empty()) {
    std::vector<std::string> keyValues(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shownFields.size()));
    for (const FractionsCopied& each : fractionsCopied) {
      momentsMoved::keepTheFractionsCopied(
          connection_, UpperCase(table), UpperCase(each.column),
          Format("select %s as CHAVE, cast(%s as timestamp) as MOMENTO from %s where %s",
                 momentsMoved::keyText(keyValues), each.value, from, each.lost));
    }
  }
  if (conditions.empty()) return std::nullopt;
  const std::string misfits = Join(conditions, " or ");
  std::vector<std::string> told;
  std::string count;
  try {
    connection_.AskUnannounced([&] {
      const std::string select = Format("select %s from %s where %s", Join(shown, ", "), from, misfits);
      for (const Registro& row :
           drops::asked(connection_, dialect_.limitRows(select, std::to_string(RefusedAlone::named)))) {
        std::vector<std::string> parts;
        for (std::size_t i = 0; i < shownFields.size(); ++i) {
          const Variant& value = row.Fields()[i];
          parts.push_back(Format("%s = %s", shownFields[i], value.IsNull() ? std::string("null") : value.AsString()));
        }
        std::vector<std::string> values;
        for (std::size_t i = 0; i < checked.size(); ++i) {
          const Variant& value = row.Fields()[shownFields.size() + i];
          const TipoCampo declared = checked[i].first.type;
          const TipoCampo type = declared.type == TFieldType::Numeric ? declared : dialect_.heldType(declared);
          const auto read = source.find(checked[i].first.name);
          const bool rounded =
              beforeTheRelease && asRead.contains(UpperCase(checked[i].first.name)) && roundedAlone(value, type);
          // A text into a day is the day only where it is written as one, as the server's cast and the runner read it.
          const auto sourceType = read == source.end() ? std::nullopt : typeOfSource(read->second);
          const bool textIntoADay =
              type.type == TFieldType::Date && sourceType && isText(*sourceType) && !parseDate(value.AsString());
          const bool textIntoAMoment = dialect_.kind() == TTipoCon::Firebird && type.type == TFieldType::Timestamp &&
                                       sourceType && isText(*sourceType) &&
                                       !parseDateTimeAsTheServerReadsIt(value.AsString(), true);
          const auto moment = std::ranges::find(momentsRounded, i, &std::pair<std::size_t, std::string>::first);
          if (moment != momentsRounded.end()) {
            const Variant& held = row.Fields()[shownFields.size() + checked.size() +
                                               static_cast<std::size_t>(moment - momentsRounded.begin())];
            if (!value.IsNull() && !held.IsNull()) {
              const Name& name = checked[i].first.name;
              const auto [places, widest] = placesOfAMoment(name).value_or(std::pair{0, std::string("timestamp")});
              values.push_back(Format(
                  "%s%s: %s, which %s.%s, a moment of %d place(s) of a second on this database where the "
                  "application's holds 6, would round to %s (give it the places for the upgrade: alter table %s alter "
                  "column %s type %s)",
                  name, read == source.end() ? std::string() : " (from " + read->second + ")", value.AsString(), table,
                  name, places, held.AsString(), table, name, widest));
              continue;
            }
          }
          if (value.IsNull() ||
              (!rounded && !textIntoADay && !textIntoAMoment &&
               fits(isText(type) && beforeTheRelease ? Variant(withoutBlanksAtTheEnd(value.AsString())) : value, type)))
            continue;
          if (rounded) {
            values.push_back(Format("%s%s: %s, which its %s would round to %s", checked[i].first.name,
                                    read == source.end() ? std::string() : " (from " + read->second + ")",
                                    value.AsString(), dialect_.typeName(type),
                                    type.type == TFieldType::Numeric && type.scale > 0
                                        ? Format("%d places after the point", type.scale)
                                        : std::string("a whole number")));
            continue;
          }
          if (type.type == TFieldType::Date) {
            values.push_back(
                Format("%s%s: %s, which its date would not keep as it is (a day alone, written as "
                       "2020-04-03)",
                       checked[i].first.name, read == source.end() ? std::string() : " (from " + read->second + ")",
                       value.AsString()));
            continue;
          }
          if (textIntoAMoment) {
            values.push_back(Format(
                "%s%s: %s, which its %s would not read as it is (a moment written as 2020-04-03 10:30:00, hours to "
                "23 and at most 4 places of a second)",
                checked[i].first.name, read == source.end() ? std::string() : " (from " + read->second + ")",
                value.AsString(), dialect_.typeName(type)));
            continue;
          }
          values.push_back(Format("%s%s: %s, where its %s takes %s", checked[i].first.name,
                                  read == source.end() ? std::string() : " (from " + read->second + ")",
                                  misfitTold(value, type), dialect_.typeName(type),
                                  isText(type)                       ? Format("%d", type.size)
                                  : type.type == TFieldType::Numeric ? Format("%d whole digits", type.size - type.scale)
                                  : type.type == TFieldType::Smallint ? std::string("-32768 to 32767")
                                                                      : std::string("-2147483648 to 2147483647")));
        }
        told.push_back(Format("(%s%s%s)", Join(parts, ", "), parts.empty() ? "" : ": ", Join(values, "; ")));
      }
      // Counted only where some are, for the statement's select may read much.
      if (!told.empty()) {
        count = drops::asked(connection_, Format("select count(*) as N from %s where %s", from, misfits))
                    .First()["N"]
                    .AsString();
      }
    });
  } catch (const EDatabaseError&) {
    return std::nullopt;
  }
  if (told.empty()) return std::nullopt;
  return Format("%s row(s) that this statement writes to %s hold a value that does not fit its column there: %s%s",
                count, table, Join(told, ", "), std::cmp_greater(std::stoi(count), told.size()) ? ", ..." : "");
}

namespace {

/// The characters of a text in UTF-8, as a width counts them.
std::size_t charactersOf(std::string_view text) {
  return static_cast<std::size_t>(
      std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

/// The text that a value of an insert written out gives; none where it is no text alone.
std::optional<std::string> textWrittenOut(const std::string& value) {
  if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') return std::nullopt;
  std::string text;
  for (std::size_t at = 1; at + 1 < value.size(); ++at) {
    if (value[at] == '\'') {
      if (value[at + 1] != '\'') return std::nullopt;
      ++at;
    }
    text += value[at];
  }
  return text;
}

bool isNullWrittenOut(const std::string& value) { return UpperCase(Trim(value)) == "NULL"; }

/// The text that a value written out gives a text column: a text's own, or a number as it is written, which the
/// server turns into those characters.
std::optional<std::string> writtenAsText(const std::string& value) {
  if (auto text = textWrittenOut(value)) return text;
  static const std::regex number(R"re(^\s*-?[0-9]+(\.[0-9]+)?\s*$)re");
  if (std::regex_match(value, number)) return Trim(value);
  return std::nullopt;
}

/// A row that the release inserts, by its key where it has one, or else by the values that it gives.
std::string shownRowOf(const drops::RowInserted& row) {
  if (row.keyColumns > 0) return shownKeyOf(row);
  // The first two values that the statement writes out; one that it computes tells the customer nothing.
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < row.columns.size() && shown.size() < 2; ++i) {
    if (!row.values[i].empty()) shown.push_back(Format("%s = %s", row.columns[i], row.values[i]));
  }
  return Join(shown, ", ");
}

/// Whether two rows inserted give their columns the same values, whatever their order.
bool sameValues(const drops::RowInserted& row, const drops::RowInserted& other) {
  std::map<Name, std::string> one;
  std::map<Name, std::string> two;
  for (std::size_t i = 0; i < row.columns.size() && i < row.values.size(); ++i)
    one[UpperCase(row.columns[i])] = row.values[i];
  for (std::size_t i = 0; i < other.columns.size() && i < other.values.size(); ++i)
    two[UpperCase(other.columns[i])] = other.values[i];
  return one == two;
}

}  // namespace

std::vector<drops::RowInserted> SchemaEditor::rowsTheReleaseInserts(const Name& table) const {
  std::vector<drops::RowInserted> rows;
  drops::InsertedHere insertedHere(connection_, catalog_);
  std::vector<drops::RowInserted> guarded;
  for (const drops::RowInserted& row : drops::rowsInsertedByRunning()) {
    if (UpperCase(row.table) != UpperCase(table) || row.columns.size() != row.values.size()) continue;
    guarded.push_back(row);
    if (insertedHere.underSomeKey(row)) rows.push_back(row);
  }
  // The other inserts of one row written out, the same row once, each under the table's key where it gives it; an
  // insert that gives its row only where a select finds none, where it finds none now.
  const auto key = catalog_.primaryKey(table);
  std::vector<drops::RowInserted> others = drops::insertsWrittenOutByRunning();
  for (drops::RowInserted& row : drops::rowsInsertedUnlessFoundByRunning()) {
    if (UpperCase(row.table) == UpperCase(table) && insertedHere(row)) others.push_back(std::move(row));
  }
  for (drops::RowInserted row : others) {
    if (UpperCase(row.table) != UpperCase(table)) continue;
    // One of those above, also where it would not insert it here.
    if (std::ranges::any_of(guarded, [&](const drops::RowInserted& other) { return sameValues(row, other); })) continue;
    drops::RowInserted keyed = row;
    if (key) {
      keyed.columns.clear();
      keyed.values.clear();
      for (const Name& field : key->fields) {
        const auto at =
            std::ranges::find_if(row.columns, [&](const Name& one) { return UpperCase(one) == UpperCase(field); });
        if (at == row.columns.end() || row.values[static_cast<std::size_t>(at - row.columns.begin())].empty()) break;
        keyed.columns.push_back(*at);
        keyed.values.push_back(row.values[static_cast<std::size_t>(at - row.columns.begin())]);
      }
      keyed.keyColumns = keyed.columns.size() == key->fields.size() ? keyed.columns.size() : 0;
      for (std::size_t i = 0; i < row.columns.size(); ++i) {
        if (keyed.keyColumns > 0 && contains(keyed.columns, row.columns[i])) continue;
        keyed.columns.push_back(row.columns[i]);
        keyed.values.push_back(row.values[i]);
      }
      if (keyed.keyColumns == 0) keyed = row;
    }
    rows.push_back(std::move(keyed));
  }
  return rows;
}

namespace {

/// What the customer changed of one of the application's columns that the release's rows meet, with those rows.
struct MetByTheRelease {
  Name table;
  Column column;
  drops::ColumnAtStart applications;
  std::vector<std::string> rows;  ///< Each by its key, as the customer reads it.
  std::size_t longest = 0;        ///< The most characters that the release writes there.
  bool byUpdate = false;
  /// The statements that write it from what they read, as the customer reads them, and the rows that they write
  /// there beyond those named in `rows`.
  std::vector<std::string> copiedBy;
  std::size_t others = 0;
  bool inBytes = false;   ///< The width counts bytes, as `longest` does.
  bool inDigits = false;  ///< A decimal's digits before the point, which `longest` counts.
  /// Each update that writes the rows does so only where the column is null: a value of the customer's there keeps
  /// the rows from it.
  bool leftWhereGiven = false;
  /// Some of the rows get a null written out, which takes no default.
  bool nullWrittenOut = false;
};

/// The columns that a condition picks the rows of where they are null (`C is null`), as it names them.
Names nullsPicked(const std::string& condition) {
  static const std::regex whereNull(R"re(\b([A-Za-z_][A-Za-z0-9_$]*)\s+is\s+null\b)re", std::regex::icase);
  Names picked;
  for (auto found = std::sregex_iterator(condition.begin(), condition.end(), whereNull);
       found != std::sregex_iterator(); ++found)
    picked.push_back((*found)[1].str());
  return picked;
}

/// A statement shown in a stop: its beginning, where it is long.
std::string shownStatement(const std::string& statement) {
  constexpr std::size_t shown = 160;
  return statement.size() <= shown ? statement : statement.substr(0, shown) + " ...";
}

/// The select of a statement recorded on one server, as `dialect` takes it: a select of values alone reads them from
/// that server's table of one row, or from nothing.
std::string selectOn(const Dialect& dialect, const std::string& select) {
  static const std::regex oneRow(R"re(\s+from\s+rdb\$database\b)re", std::regex::icase);
  const std::string source = dialect.oneRowSource();
  return std::regex_replace(select, oneRow, source.empty() ? std::string() : " from " + source);
}

/// A column that the customer narrowed or made NOT NULL, with the rows of the release's that each meets.
struct ColumnMet {
  MetByTheRelease tooLong;
  MetByTheRelease leftNull;
  bool narrower = false;
  bool madeNotNull = false;  ///< A row inserted without a value for it is refused: no default gives it one.
  bool takesNoNull = false;  ///< A null written out into it is refused, default or not.
  bool inBytes = false;      ///< Its width counts bytes.
  /// A number with fewer places after the point than the application's: both servers round what goes beyond them.
  MetByTheRelease rounded;
  bool fewerPlaces = false;
};

/// A number written out, rounded to `places` after the point as both servers round a decimal (half away from zero),
/// without the zeros that end it: "12.345" to 2 places is "12.35"; none for another value.
std::optional<std::string> roundedTo(const std::string& value, int places) {
  static const std::regex number(R"re(^\s*([-+]?)([0-9]*)(?:\.([0-9]*))?\s*$)re");
  std::smatch found;
  if (!std::regex_match(value, found, number) || (found[2].length() == 0 && found[3].length() == 0))
    return std::nullopt;
  const std::string after = found[3].str();
  const std::size_t kept = std::min(after.size(), static_cast<std::size_t>(places));
  const bool up = after.size() > kept && after[kept] >= '5';
  // A zero before the digits takes the carry of 9.99 to 10.0.
  std::string digits = "0" + found[2].str() + after.substr(0, kept);
  for (auto at = digits.rbegin(); up && at != digits.rend(); ++at) {
    if (*at != '9') {
      ++*at;
      break;
    }
    *at = '0';
  }
  std::string whole = digits.substr(0, digits.size() - kept);
  std::string fraction = digits.substr(digits.size() - kept);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  const std::string shown = fraction.empty() ? whole : whole + "." + fraction;
  return (found[1] == "-" && shown != "0" ? "-" : "") + shown;
}

/// Whether a number written out is held otherwise by a column of the customer's places than by the application's.
bool roundedOtherwise(const std::string& value, TipoCampo customers, TipoCampo applications) {
  const auto theirs = roundedTo(value, customers.scale);
  return theirs && theirs != roundedTo(value, applications.scale);
}

/// Asks, of a statement that writes the columns `met` from what it reads, how many of the rows that it would write
/// now are too long for a narrowed one or leave a NOT NULL one null, and names the first of them by their key: one
/// question for the statement, and one more for each column that it meets. One that this server does not take (it
/// reads a table or a column that the release makes first) asks nothing.
void askCopy(TnSQLConnection& connection, const Catalog& catalog, const drops::WrittenFromReads& copy,
             std::vector<ColumnMet>& met) {
  const Dialect& dialect = connection.Dialect();
  // Asked of the rows that its select gives; an update's, of those that its condition picks.
  const bool inserts = copy.values.empty();
  // Each value that the statement writes into a column, as the question reads it; an insert's column that its list
  // leaves out gets no value, and null where it has no default.
  const auto valueOf = [&](const Name& column) -> std::optional<std::string> {
    const auto at = std::ranges::find_if(copy.columns, [&](const Name& one) { return SameText(one, column); });
    if (at == copy.columns.end()) return std::nullopt;
    if (inserts) return "Q." + *at;
    return "(" + copy.values[static_cast<std::size_t>(at - copy.columns.begin())] + ")";
  };
  const auto lengthOf = [&](const std::string& value, bool inBytes) {
    return dialect.kind() == TTipoCon::PostgreSQL
               ? Format("char_length(rtrim(cast(%s as text)))", value)
               : Format("%s(trim(trailing from %s))", inBytes ? "octet_length" : "char_length", value);
  };
  // What picks the refused rows, by the column met and what meets it.
  struct Asked {
    MetByTheRelease* met;
    std::string picks;
    std::string length;
  };
  std::vector<Asked> asked;
  for (ColumnMet& column : met) {
    const auto value = valueOf(column.tooLong.column.name);
    if (column.narrower && value) {
      const std::string length = lengthOf(*value, column.inBytes);
      asked.push_back({&column.tooLong, Format("%s > %d", length, column.tooLong.column.type.size), length});
    }
    if (value ? column.takesNoNull : column.madeNotNull && !copy.leavesTheOthers) {
      asked.push_back({&column.leftNull, value ? *value + " is null" : std::string("1 = 1"), {}});
      column.leftNull.nullWrittenOut = column.leftNull.nullWrittenOut || value.has_value();
    }
    if (column.fewerPlaces && value) {
      // Where the application's column rounds too, only what the customer's rounds otherwise changes a value.
      const std::string number =
          dialect.kind() == TTipoCon::PostgreSQL ? Format("cast(%s as numeric)", *value) : *value;
      asked.push_back({&column.rounded,
                       Format("round(%s, %d) <> round(%s, %d)", number, column.rounded.column.type.scale, number,
                              column.rounded.applications.type.scale),
                       {}});
    }
  }
  if (asked.empty()) return;
  const std::string from = inserts ? Format("(%s) Q (%s)", selectOn(dialect, copy.select), Join(copy.columns, ", "))
                                   : dialect.reachable(connection, copy.table);
  const std::string where = inserts || copy.condition.empty() ? std::string() : " where (" + copy.condition + ")";
  std::vector<std::string> counts;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    counts.push_back(Format("sum(case when %s then 1 else 0 end) as N%d", asked[i].picks, static_cast<int>(i)));
    if (!asked[i].length.empty()) counts.push_back(Format("max(%s) as L%d", asked[i].length, static_cast<int>(i)));
  }
  // The rows are named by the table's key where the statement writes it, or by the columns that it writes first.
  Names shown;
  if (const auto key = catalog.primaryKey(copy.table); key && std::ranges::all_of(key->fields, [&](const Name& field) {
                                                         return inserts ? valueOf(field).has_value() : true;
                                                       }))
    shown = key->fields;
  for (std::size_t i = 0; shown.empty() && inserts && i < copy.columns.size() && i < 2; ++i)
    shown.push_back(copy.columns[i]);
  try {
    const auto rows = drops::asked(connection, Format("select %s from %s%s", Join(counts, ", "), from, where));
    if (rows.IsEmpty()) return;
    const Registro& row = rows.First();
    constexpr int named = 3;
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const Variant& count = row[Format("N%d", static_cast<int>(i))];
      if (count.IsNull() || count.AsInteger() == 0) continue;
      MetByTheRelease& column = *asked[i].met;
      // No row refused but those that the statements that copy write.
      const bool onlyCopied = column.copiedBy.empty() && column.rows.empty();
      std::vector<std::string> selected;
      for (const Name& field : shown)
        selected.push_back(inserts ? "Q." + field : dialect.reachable(connection, copy.table, field));
      std::size_t told = 0;
      if (!selected.empty()) {
        const std::string condition = (where.empty() ? " where " : where + " and ") + asked[i].picks;
        for (const Registro& one : drops::asked(
                 connection, dialect.limitRows(Format("select %s from %s%s", Join(selected, ", "), from, condition),
                                               std::to_string(named)))) {
          column.rows.push_back(shownRow(one, shown));
          ++told;
        }
      }
      if (told == 0) {
        column.rows.emplace_back(where.empty() ? std::string("every row") : "where " + copy.condition);
        told = 1;
      }
      column.others +=
          static_cast<std::size_t>(count.AsInteger()) - std::min(told, static_cast<std::size_t>(count.AsInteger()));
      column.byUpdate = column.byUpdate || copy.leavesTheOthers;
      column.leftWhereGiven = (onlyCopied || column.leftWhereGiven) && copy.leavesTheOthers &&
                              std::ranges::any_of(nullsPicked(copy.condition),
                                                  [&](const Name& one) { return SameText(one, column.column.name); });
      column.copiedBy.push_back(shownStatement(copy.statement));
      if (!asked[i].length.empty()) {
        const Variant& longest = row[Format("L%d", static_cast<int>(i))];
        if (!longest.IsNull()) column.longest = std::max(column.longest, static_cast<std::size_t>(longest.AsInteger()));
      }
    }
  } catch (const std::exception&) {
    // It reads what this database has not yet, or what this server does not take: its step meets it as it runs.
  }
}

}  // namespace

bool SchemaEditor::insertsNoRowInto(const Name& table) const {
  if (drops::insertedIntoUnheldByRunning().contains(table)) return false;
  drops::InsertedHere insertedHere(connection_, catalog_);
  const auto into = [&](const drops::RowInserted& row) { return UpperCase(row.table) == table; };
  // The rows that it inserts under a key of its own choosing, or unless a select finds one, each where its looks before
  // it find nothing yet.
  std::vector<drops::RowInserted> guarded;
  for (const auto& rows : {drops::rowsInsertedByRunning(), drops::rowsInsertedUnlessFoundByRunning()}) {
    for (const drops::RowInserted& row : rows) {
      if (!into(row)) continue;
      if (insertedHere.anyRow(row)) return false;
      guarded.push_back(row);
    }
  }
  // Any other row written out goes in as the statement reaches it, but one under a key that the release drew from the
  // rows that it read by their code, where a row under the code keeps it from inserting any.
  for (const drops::RowInserted& row : drops::insertsWrittenOutByRunning()) {
    if (into(row) &&
        std::ranges::none_of(guarded, [&](const drops::RowInserted& other) { return sameValues(row, other); }) &&
        !insertedHere.leftOutByItsCode(row, guarded))
      return false;
  }
  // The rows of a select, where it reads only what the release has not written before it: as many as it gives now.
  for (const drops::WrittenFromReads& copy : drops::writtenFromReadsByRunning()) {
    if (UpperCase(copy.table) != table || !copy.values.empty()) continue;
    if (!copy.askable) return false;
    try {
      // Firebird names each column of a derived table, values written out among them.
      const auto counted = drops::asked(connection_, Format("select count(*) as N from (%s) Q (%s)",
                                                            selectOn(dialect_, copy.select), Join(copy.columns, ", ")));
      if (counted.IsEmpty() || counted.First()["N"].AsInteger() != 0) return false;
    } catch (const std::exception&) {
      // What this server does not take is met at the step.
      return false;
    }
  }
  return true;
}

std::vector<std::string> SchemaEditor::rowsSentUnderAKeyHeld(const Name& table) const {
  std::vector<std::string> held;
  const auto key = catalog_.primaryKey(table);
  if (!key) return held;
  // A row of the model that the release writes only where a look before it finds nothing is not sent regardless.
  std::vector<drops::RowInserted> looked;
  for (const drops::RowInserted& row : drops::rowsInsertedByRunning()) {
    if (UpperCase(row.table) == table &&
        (!row.emptyBefore.empty() || !row.foundNothing.empty() || row.lookedForUnderItsKey || row.askedByTheRelease))
      looked.push_back(row);
  }
  constexpr std::size_t named = 3;
  for (const drops::RowInserted& row : drops::insertsWrittenOutByRunning()) {
    if (held.size() == named) break;
    if (UpperCase(row.table) != table ||
        std::ranges::any_of(looked, [&](const drops::RowInserted& other) { return sameValues(row, other); }))
      continue;
    std::vector<std::string> where;
    std::vector<std::string> shown;
    for (const Name& field : key->fields) {
      const auto at = std::ranges::find_if(row.columns, [&](const Name& one) { return SameText(one, field); });
      if (at == row.columns.end() || row.values[static_cast<std::size_t>(at - row.columns.begin())].empty()) break;
      const std::string& value = row.values[static_cast<std::size_t>(at - row.columns.begin())];
      where.push_back(Format("%s = %s", dialect_.reachable(connection_, table, field), value));
      shown.push_back(Format("%s = %s", field, value));
    }
    if (where.size() != key->fields.size()) continue;
    const std::string text = Join(shown, ", ");
    if (contains(held, text)) continue;
    try {
      if (drops::rowsCounted(connection_, dialect_.reachable(connection_, table), Join(where, " and ")) != "0")
        held.push_back(text);
    } catch (const std::exception&) {
      // What this server does not take says nothing of the rows.
    }
  }
  return held;
}

std::optional<std::pair<Name, std::string>> SchemaEditor::domainsDefault(const Name& table, const Name& column) const {
  try {
    const auto domain = dialect_.domainOf(connection_, table, column);
    if (!domain) return std::nullopt;
    const bool firebird = dialect_.kind() == TTipoCon::Firebird;
    const std::string asked = firebird
                                  ? Format("select rdb$default_source as D from rdb$fields where rdb$field_name = %s",
                                           ValorParaSQL(Variant(UpperCase(*domain))))
                                  : Format("select typdefault as D from pg_type where typtype = 'd' and typname = %s",
                                           ValorParaSQL(Variant(LowerCase(*domain))));
    const auto rows = drops::askedOfTheCatalogue(connection_, asked);
    if (rows.IsEmpty() || rows.First()["D"].IsNull()) return std::nullopt;
    std::string value = Trim(rows.First()["D"].AsString());
    // Firebird keeps the clause as it was written.
    if (UpperCase(value).starts_with("DEFAULT")) value = Trim(value.substr(7));
    return std::pair{*domain, value};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool SchemaEditor::inBytesOnFirebird(const Name& table, const Name& column) const {
  try {
    const auto rows = drops::askedOfTheCatalogue(
        connection_, Format("select f.rdb$character_set_id as SET_ID from rdb$relation_fields r join rdb$fields f on "
                            "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = %s and "
                            "r.rdb$field_name = %s",
                            ValorParaSQL(Variant(table)), ValorParaSQL(Variant(column))));
    if (rows.IsEmpty() || rows.First()["SET_ID"].IsNull()) return false;
    const auto set = rows.First()["SET_ID"].AsInteger();
    return set == 0 || set == 1;
  } catch (const std::exception&) {
    return false;
  }
}

std::pair<bool, bool> SchemaEditor::notNullsOf(const Name& table, const Column& column, bool hasDomain) const {
  if (!hasDomain) return {true, false};
  if (dialect_.kind() != TTipoCon::Firebird) return {column.notNull, !column.notNull};
  try {
    const auto rows = drops::askedOfTheCatalogue(
        connection_, Format("select coalesce(r.rdb$null_flag, 0) as OWN, coalesce(f.rdb$null_flag, 0) as DOMAIN_FLAG "
                            "from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                            "where r.rdb$relation_name = %s and r.rdb$field_name = %s",
                            ValorParaSQL(Variant(table)), ValorParaSQL(Variant(column.name))));
    if (rows.IsEmpty()) return {true, false};
    const bool own = rows.First()["OWN"].AsInteger() == 1;
    const bool ofTheDomain = rows.First()["DOMAIN_FLAG"].AsInteger() == 1;
    return {own || !ofTheDomain, ofTheDomain};
  } catch (const std::exception&) {
    return {true, false};
  }
}

std::string SchemaEditor::domainHolding(const std::string& domain, const std::optional<std::string>& check) const {
  if (dialect_.kind() != TTipoCon::PostgreSQL) return domain;
  // The check's name as the catalogue holds it: one written in quotes is held as written inside them.
  std::string held;
  if (check) {
    held = *check;
    if (held.size() >= 2 && held.front() == '"' && held.back() == '"')
      held = StringReplace(held.substr(1, held.size() - 2), "\"\"", "\"");
  }
  try {
    const auto rows = drops::askedOfTheCatalogue(
        connection_,
        Format("with recursive t(oid, depth) as (select to_regtype(%s)::oid, 0 union all select y.typbasetype, "
               "t.depth + 1 from pg_type y join t on y.oid = t.oid where y.typtype = 'd') select "
               "z.oid::regtype::text as NAME from t join pg_type z on z.oid = t.oid where z.typtype = 'd' and %s "
               "order by t.depth limit 1",
               dialect_.textLiteral(domain),
               check ? Format("exists (select 1 from pg_constraint c where c.contypid = z.oid and c.conname = %s)",
                              dialect_.textLiteral(held))
                     : std::string("z.typnotnull")));
    if (!rows.IsEmpty()) return rows.First()["NAME"].AsString();
  } catch (const std::exception&) {
    // The column's own domain is named, as before.
  }
  return domain;
}

std::vector<SchemaEditor::RowsRefused> SchemaEditor::rowsRefusedByTheCustomersColumns() const {
  std::vector<RowsRefused> refused;
  if (drops::recording()) return refused;
  const auto dropped = drops::droppedByRunning();
  const auto parts = drops::partsDroppedByRunning();
  // A column that the release itself retypes, adds, renames, drops or makes NOT NULL gets what the release gives it
  // there, whatever the customer gave it.
  const auto madeByTheRelease = [&](const Name& table, const Name& column) {
    const auto on = parts.find(UpperCase(table));
    if (on == parts.end()) return false;
    const Name name = UpperCase(column);
    const drops::Parts& lost = on->second;
    return lost.retyped.contains(name) || lost.added.contains(name) || lost.renamed.contains(name) ||
           lost.columns.contains(name) || lost.notNullMade.contains(name) || lost.fillsAsked.contains(name);
  };
  std::set<Name> tables;
  for (const drops::RowInserted& row : drops::rowsInsertedByRunning()) tables.insert(UpperCase(row.table));
  for (const drops::RowInserted& row : drops::insertsWrittenOutByRunning()) tables.insert(UpperCase(row.table));
  for (const drops::RowInserted& row : drops::rowsInsertedUnlessFoundByRunning()) tables.insert(UpperCase(row.table));
  const auto updates = drops::literalUpdatesOfRunning();
  for (const auto& [table, statements] : updates) tables.insert(UpperCase(table));
  const auto atTheirStep = drops::updatesAtTheirStepOfRunning();
  for (const auto& [table, statements] : atTheirStep) tables.insert(UpperCase(table));
  // Those that write from what they read, asked where they read only what the release had not written before them.
  std::map<Name, std::vector<drops::WrittenFromReads>> copies;
  for (drops::WrittenFromReads& written : drops::writtenFromReadsByRunning()) {
    if (!written.askable) continue;
    tables.insert(written.table);
    copies[written.table].push_back(std::move(written));
  }
  std::vector<MetByTheRelease> narrowed;
  std::vector<MetByTheRelease> notNull;
  std::vector<MetByTheRelease> roundedAway;
  for (const Name& table : tables) {
    if (dropped.contains(table) || !catalog_.exists(ObjectKind::Table, table)) continue;
    // Without the application's columns as the release began, nothing tells the customer's changes from its own.
    const auto atStart = drops::columnsAtStartOfRunning(table);
    if (!atStart) continue;
    const auto columns = catalog_.columns(table);
    std::set<Name> takingNoNull;
    std::set<Name> needingAValue;
    if (const std::string query = dialect_.columnsTakingNoNullQuery(table); !query.empty()) {
      for (const Registro& row : drops::askedOfTheCatalogue(connection_, query, table + " DOMAIN")) {
        takingNoNull.insert(UpperCase(row["NAME"].AsString()));
        if (row["GIVEN"].AsInteger() == 0) needingAValue.insert(UpperCase(row["NAME"].AsString()));
      }
    }
    // A trigger of the customer's that runs as rows are inserted, or as they are updated, and whose code names the
    // column or cannot be read, may fill it: the tries and the step tell whether it does.
    std::map<char, std::vector<std::optional<std::string>>> triggers;
    const auto mayBeFilled = [&](const Name& column, char event) {
      if (!triggers.contains(event)) {
        std::vector<std::optional<std::string>>& codes = triggers[event];
        const drops::Expected applications = drops::theApplicationsOn(table);
        for (const Trigger& trigger : catalog_.triggers(table)) {
          if (applications.triggers.contains(UpperCase(trigger.name)) || !trigger.active) continue;
          if (dialect_.triggerRunsAt(connection_, table, trigger.name, event))
            codes.push_back(dialect_.triggerCode(connection_, table, trigger.name));
        }
      }
      return std::ranges::any_of(triggers[event], [&](const std::optional<std::string>& code) {
        return !code || UpperCase(*code).find(UpperCase(column)) != std::string::npos;
      });
    };
    // Asked only of a table with such a column.
    std::optional<std::vector<drops::RowInserted>> inserted;
    std::vector<ColumnMet> met;
    for (const Column& column : columns) {
      const Name name = UpperCase(column.name);
      const auto ours = atStart->find(name);
      if (ours == atStart->end() || madeByTheRelease(table, name)) continue;
      const bool narrower = isText(column.type) && isText(ours->second.type) && column.type.size > 0 &&
                            (ours->second.type.size == 0 || column.type.size < ours->second.type.size);
      // PostgreSQL holds a decimal to its precision, and refuses a value with more digits before the point than the
      // customer's narrower one leaves; Firebird holds it to its storage alone.
      const bool fewerDigits = dialect_.kind() == TTipoCon::PostgreSQL && column.type.type == TFieldType::Numeric &&
                               ours->second.type.type == TFieldType::Numeric && column.type.size > 0 &&
                               column.type.size - column.type.scale < ours->second.type.size - ours->second.type.scale;
      // A null that an insert or an update writes out is refused whatever default the column has; an insert that names
      // the column not is refused only where no default gives it a value.
      const bool notNullNow = takingNoNull.contains(name) && !ours->second.notNull;
      const bool nullRefusedAtInserts = notNullNow && !mayBeFilled(name, 'i');
      const bool madeNotNull = nullRefusedAtInserts && needingAValue.contains(name);
      const bool nullRefusedAtUpdates = notNullNow && !mayBeFilled(name, 'u');
      const bool fewerPlaces =
          isExact(column.type) && isExact(ours->second.type) && column.type.scale < ours->second.type.scale;
      if (!narrower && !nullRefusedAtInserts && !nullRefusedAtUpdates && !fewerDigits && !fewerPlaces) continue;
      MetByTheRelease tooLong{table, column, ours->second, {}, 0, false};
      MetByTheRelease leftNull{table, column, ours->second, {}, 0, false};
      MetByTheRelease rounded{table, column, ours->second, {}, 0, false};
      // A Firebird column in the character set NONE or OCTETS takes the bytes that the connection sends, and its width
      // counts them: a character beyond ASCII takes two or more.
      const bool inBytes = narrower && dialect_.kind() == TTipoCon::Firebird && inBytesOnFirebird(table, column.name);
      const auto measured = [&](std::string_view text) { return inBytes ? text.size() : charactersOf(text); };
      tooLong.inBytes = inBytes;
      if (!inserted) inserted = rowsTheReleaseInserts(table);
      for (const drops::RowInserted& row : *inserted) {
        const auto at = std::ranges::find_if(row.columns, [&](const Name& one) { return UpperCase(one) == name; });
        const std::optional<std::string> value =
            at == row.columns.end() ? std::nullopt
                                    : std::optional(row.values[static_cast<std::size_t>(at - row.columns.begin())]);
        if (value ? nullRefusedAtInserts && isNullWrittenOut(*value) : madeNotNull) {
          leftNull.rows.push_back(shownRowOf(row));
          leftNull.nullWrittenOut = leftNull.nullWrittenOut || value.has_value();
        }
        if (fewerPlaces && value && roundedOtherwise(*value, column.type, ours->second.type))
          rounded.rows.push_back(shownRowOf(row));
        if (!narrower || !value) continue;
        if (const auto text = writtenAsText(*value);
            text && measured(*text) > static_cast<std::size_t>(column.type.size)) {
          tooLong.rows.push_back(shownRowOf(row));
          tooLong.longest = std::max(tooLong.longest, measured(*text));
        }
      }
      // The rows that an update's condition picks, as a stop names them.
      const auto rowsPickedBy = [&](const std::string& update) {
        const auto condition = StatementScan(update).updateCondition(table);
        std::string picked;
        try {
          if (condition) picked = firstRows(table, *condition);
        } catch (const std::exception&) {
          // A condition that this server does not take is shown as it is.
        }
        if (picked.empty() && condition) picked = "where " + *condition;
        return picked.empty() ? std::string("every row") : picked;
      };
      // Whether an update's condition picks any row now: Firebird refuses a text too long in those rows alone.
      const auto picksAnyRow = [&](const std::string& update) {
        const auto condition = StatementScan(update).updateCondition(table);
        try {
          return !firstRows(table, condition.value_or("1 = 1")).empty();
        } catch (const std::exception&) {
          // A condition that this server does not take is left as a stop.
          return true;
        }
      };
      // The rows that an update whose condition cannot be asked before the release picks at its step, as far as they
      // can be told now: the release's rows whose values meet the equalities of its condition, and where the rows that
      // it picks are as now, those rows.
      const auto rowsPickedAtTheStep = [&](const drops::UpdateAtItsStep& update) {
        std::vector<std::string> picked;
        const auto condition = StatementScan(update.statement).updateCondition(table);
        // One without a condition writes every row: the release's own, and those there now.
        if (!condition && drops::updatesEveryRow(update.statement)) {
          for (const drops::RowInserted& row : *inserted) picked.push_back(shownRowOf(row));
          if (std::string now = firstRows(table, "1 = 1"); !now.empty()) picked.push_back(std::move(now));
        }
        if (!condition) return picked;
        if (const auto equal = drops::equalitiesOf(*condition); equal && !equal->empty()) {
          for (const drops::RowInserted& row : *inserted) {
            const bool matches = std::ranges::all_of(*equal, [&](const auto& term) {
              const auto at =
                  std::ranges::find_if(row.columns, [&](const Name& one) { return UpperCase(one) == term.first; });
              if (at == row.columns.end()) return false;
              const std::string& held = row.values[static_cast<std::size_t>(at - row.columns.begin())];
              const bool quoted = held.size() >= 2 && held.front() == '\'' && held.back() == '\'';
              return (quoted ? held.substr(1, held.size() - 2) : held) == term.second;
            });
            if (matches) picked.push_back(shownRowOf(row));
          }
        }
        if (update.rowsAsNow) {
          try {
            if (std::string now = firstRows(table, *condition); !now.empty()) picked.push_back(std::move(now));
          } catch (const std::exception&) {
            // A condition that this server does not take picks nothing that can be named: its step meets it.
          }
        }
        return picked;
      };
      const auto digitsBeforeThePoint = [](const std::string& value) -> std::size_t {
        static const std::regex number(R"re(^\s*[-+]?0*([0-9]*)(\.[0-9]*)?\s*$)re");
        std::smatch found;
        return std::regex_match(value, found, number) ? found[1].length() : 0;
      };
      const std::size_t allowedDigits =
          fewerDigits ? static_cast<std::size_t>(column.type.size - column.type.scale) : 0;
      // The updates that write a text too long for it, asked for the rows that their conditions pick; those that
      // write null into it, where their conditions pick any.
      const auto updated = updates.find(table);
      for (const std::string& update : updated == updates.end() ? std::vector<std::string>{} : updated->second) {
        for (const auto& [set, value] : drops::valuesSetBy(update)) {
          if (UpperCase(set) != name) continue;
          // A null, or a number that the column rounds, is refused or changed only in the rows that it picks.
          const bool roundsIt = fewerPlaces && roundedOtherwise(value, column.type, ours->second.type);
          MetByTheRelease* const inRows = nullRefusedAtUpdates && isNullWrittenOut(value) ? &leftNull
                                          : roundsIt                                      ? &rounded
                                                                                          : nullptr;
          if (inRows != nullptr) {
            const auto condition = StatementScan(update).updateCondition(table);
            std::string picked;
            try {
              picked = firstRows(table, condition ? *condition : std::string("1 = 1"));
            } catch (const std::exception&) {
              // A condition that this server does not take picks nothing that can be named: its step meets it.
            }
            if (picked.empty()) continue;
            inRows->rows.push_back(picked);
            inRows->byUpdate = true;
            continue;
          }
          const auto text = narrower ? writtenAsText(value) : std::nullopt;
          if (!text || measured(*text) <= static_cast<std::size_t>(column.type.size)) continue;
          // PostgreSQL refuses the text itself as it reads the statement, whatever rows its condition picks: those
          // are named where there are any. Firebird refuses it in the rows that it picks alone.
          std::string picked = rowsPickedBy(update);
          if (dialect_.kind() != TTipoCon::PostgreSQL && (picked.starts_with("where ") || picked == "every row") &&
              !picksAnyRow(update))
            continue;
          tooLong.rows.push_back(std::move(picked));
          tooLong.longest = std::max(tooLong.longest, measured(*text));
          tooLong.byUpdate = true;
        }
      }
      // The updates whose condition reads rows that the release writes before them: each is met in the release's rows
      // that its condition matches and, where the rows that it picks are as now, in those that it picks now.
      // PostgreSQL refuses a text or number too wide for the column as it reads the statement, whatever rows it picks.
      const auto later = atTheirStep.find(table);
      for (const drops::UpdateAtItsStep& update :
           later == atTheirStep.end() ? std::vector<drops::UpdateAtItsStep>{} : later->second) {
        for (const auto& [set, value] : drops::valuesSetBy(update.statement)) {
          if (UpperCase(set) != name) continue;
          const bool leavesNull = nullRefusedAtUpdates && isNullWrittenOut(value);
          const bool roundsIt = fewerPlaces && roundedOtherwise(value, column.type, ours->second.type);
          const auto text = narrower ? writtenAsText(value) : std::nullopt;
          const std::size_t wide = text ? measured(*text)
                                   : fewerDigits && digitsBeforeThePoint(value) > allowedDigits
                                       ? digitsBeforeThePoint(value)
                                       : 0;
          const bool tooWide = (text && wide > static_cast<std::size_t>(column.type.size)) || (!text && wide > 0);
          if (!leavesNull && !roundsIt && !tooWide) continue;
          std::vector<std::string> picked = rowsPickedAtTheStep(update);
          if (picked.empty() && tooWide && dialect_.kind() == TTipoCon::PostgreSQL)
            picked.push_back(rowsPickedBy(update.statement));
          if (picked.empty()) continue;
          MetByTheRelease& meeting = leavesNull ? leftNull : roundsIt ? rounded : tooLong;
          std::ranges::move(picked, std::back_inserter(meeting.rows));
          meeting.byUpdate = true;
          if (&meeting == &tooLong) tooLong.longest = std::max(tooLong.longest, wide);
        }
      }
      if (fewerDigits) {
        for (const drops::RowInserted& row : *inserted) {
          const auto at = std::ranges::find_if(row.columns, [&](const Name& one) { return UpperCase(one) == name; });
          if (at == row.columns.end()) continue;
          const std::size_t held = digitsBeforeThePoint(row.values[static_cast<std::size_t>(at - row.columns.begin())]);
          if (held <= allowedDigits) continue;
          tooLong.rows.push_back(shownRowOf(row));
          tooLong.longest = std::max(tooLong.longest, held);
        }
        for (const std::string& update : updated == updates.end() ? std::vector<std::string>{} : updated->second) {
          for (const auto& [set, value] : drops::valuesSetBy(update)) {
            const std::size_t held = digitsBeforeThePoint(value);
            if (UpperCase(set) != name || held <= allowedDigits) continue;
            tooLong.rows.push_back(rowsPickedBy(update));
            tooLong.longest = std::max(tooLong.longest, held);
            tooLong.byUpdate = true;
          }
        }
        tooLong.inDigits = true;
      }
      met.push_back({std::move(tooLong), std::move(leftNull), narrower, madeNotNull, nullRefusedAtInserts, inBytes,
                     std::move(rounded), fewerPlaces});
    }
    const auto copied = copies.find(table);
    for (const drops::WrittenFromReads& copy :
         copied == copies.end() || met.empty() ? std::vector<drops::WrittenFromReads>{} : copied->second)
      askCopy(connection_, catalog_, copy, met);
    for (ColumnMet& column : met) {
      if (!column.tooLong.rows.empty()) narrowed.push_back(std::move(column.tooLong));
      if (!column.leftNull.rows.empty()) notNull.push_back(std::move(column.leftNull));
      if (!column.rounded.rows.empty()) roundedAway.push_back(std::move(column.rounded));
    }
  }
  constexpr std::size_t named = 3;
  const auto shownRows = [&](const MetByTheRelease& met) {
    const std::vector<std::string>& rows = met.rows;
    std::vector<std::string> shown;
    for (const std::string& row : rows) {
      if (shown.size() == named) break;
      shown.push_back(row.starts_with('(') || row.starts_with("where ") || row == "every row" ? row
                                                                                              : Format("(%s)", row));
    }
    const std::size_t others = rows.size() - shown.size() + met.others;
    std::string told = Join(shown, ", ") + (others > 0 ? Format(" and %d others", others) : std::string());
    // The first statement alone, where many write the rows one each.
    if (!met.copiedBy.empty()) {
      const std::size_t more = met.copiedBy.size() - 1;
      told += Format(", which it writes from what this database holds, by %s%s", met.copiedBy.front(),
                     more == 0   ? std::string()
                     : more == 1 ? std::string(", and one more statement like it")
                                 : Format(", and %d more statements like it", static_cast<int>(more)));
    }
    return told;
  };
  for (const MetByTheRelease& met : narrowed) {
    const std::string reached = dialect_.reachable(connection_, met.table);
    const std::string field = dialect_.reachable(connection_, met.table, met.column.name);
    if (met.inDigits) {
      refused.push_back(
          {Format("the column %s.%s is %s on this database, narrower than the application's %s: the customer "
                  "narrowed it, and this release writes numbers of up to %d digits before the point there, which the "
                  "server would refuse, in the rows %s %s",
                  met.table, shownName(field), dialect_.typeName(met.column.type),
                  dialect_.typeName(met.applications.type), met.longest,
                  met.byUpdate ? "that it updates" : "that it inserts", shownRows(met)),
           Format("Widen it back (%s)",
                  dialect_.retypeColumn(reached, {field, met.column.type}, met.applications.type))});
      continue;
    }
    refused.push_back(
        {Format("the column %s.%s is %s%s on this database, narrower than the application's %s: the customer "
                "narrowed it, and this release writes texts of up to %d %s there, which the server would "
                "refuse, in the rows %s %s",
                met.table, shownName(field), dialect_.typeName(met.column.type),
                met.inBytes ? " in a character set that counts bytes" : "", dialect_.typeName(met.applications.type),
                met.longest, met.inBytes ? "bytes" : "characters", met.byUpdate ? "that it updates" : "that it inserts",
                shownRows(met)),
         Format("Widen it back (%s)%s", dialect_.retypeColumn(reached, {field, met.column.type}, met.applications.type),
                met.leftWhereGiven
                    ? Format(", or give those rows a %s of yours, which the release then leaves as it is",
                             shownName(field))
                    : std::string())});
  }
  // The statements that give a column back the application's type: where the server cannot retype it in place
  // (Firebird takes no more places after the point), its values go to a new column of that type, which takes its
  // name and place.
  const auto widenBack = [&](const MetByTheRelease& met, const std::string& reached, const std::string& field) {
    if (dialect_.retypesInPlace(met.column.type, met.applications.type))
      return dialect_.retypeColumn(reached, {field, met.column.type}, met.applications.type);
    const std::vector<Column> columns = catalog_.columns(met.table);
    const auto at =
        std::ranges::find_if(columns, [&](const Column& one) { return SameText(one.name, met.column.name); });
    const Name widened = dialect_.reachable(connection_, met.table, "DBMIG_WIDENED");
    Statements work{dialect_.addColumn(reached, widened, met.applications.type),
                    Format("update %s set %s = %s", reached, widened, field), dialect_.dropColumn(reached, field),
                    dialect_.renameColumn(reached, widened, field)};
    if (at != columns.end())
      std::ranges::move(dialect_.moveColumn(reached, field, static_cast<int>(at - columns.begin()) + 1),
                        std::back_inserter(work));
    return Join(work, "; ");
  };
  for (const MetByTheRelease& met : roundedAway) {
    const std::string reached = dialect_.reachable(connection_, met.table);
    const std::string field = dialect_.reachable(connection_, met.table, met.column.name);
    refused.push_back(
        {Format("the column %s.%s is %s on this database, where the application's is %s: the customer narrowed it, "
                "and this release writes numbers with more than %d digits after the point there, which the server "
                "would round without a word, in the rows %s %s",
                met.table, shownName(field), dialect_.typeName(met.column.type),
                dialect_.typeName(met.applications.type), met.column.type.scale,
                met.byUpdate ? "that it updates" : "that it inserts", shownRows(met)),
         Format("Widen it back (%s)", widenBack(met, reached, field))});
  }
  for (const MetByTheRelease& met : notNull) {
    const std::string reached = dialect_.reachable(connection_, met.table);
    const std::string field = dialect_.reachable(connection_, met.table, met.column.name);
    const auto domain = dialect_.domainOf(connection_, met.table, met.column.name);
    // Firebird's catalogue gives a column the NOT NULL of its domain as its own; dropping the column's changes
    // nothing there.
    const auto [own, ofTheDomain] = notNullsOf(met.table, met.column, domain.has_value());
    std::vector<std::string> undone;
    if (own || !ofTheDomain) undone.push_back(dialect_.setNotNull(reached, {field, met.column.type}, false));
    // The NOT NULL may be that of a domain under the column's: the statement names the one that holds it.
    const std::string holding = ofTheDomain ? domainHolding(*domain, std::nullopt) : std::string();
    if (ofTheDomain) undone.push_back(Format("alter domain %s drop not null", holding));
    const std::string dropNotNull = Join(undone, "; ");
    refused.push_back(
        {Format("the column %s.%s takes no null on this database, where the application's takes null: the customer "
                "made it NOT NULL%s, and this release %s with no value for it, which the server would refuse: %s",
                met.table, shownName(field),
                own || !ofTheDomain  ? ""
                : holding == *domain ? Format(" by its domain %s", *domain)
                                     : Format(" by the domain %s, under its domain %s", holding, *domain),
                Format(met.byUpdate ? "updates rows of %s" : "inserts rows into %s", met.table), shownRows(met)),
         // A default gives a value only to a row inserted without one: a null written out takes none.
         met.byUpdate || met.nullWrittenOut
             ? Format("Drop the NOT NULL (%s)", dropNotNull)
             : Format(
                   "Drop the NOT NULL (%s), or give the column a default of yours, which the release's rows then take",
                   dropNotNull)});
  }
  // A copy from a column that the customer widened (more places, more digits, a longer text) meets a column of the
  // release's that cannot hold the value as it is: the server would refuse it at the copy's step, after the release's
  // first changes, round it without a word, or (Firebird) keep it beyond the column's precision. One that reads only
  // what the release had not written before it meets those rows now, also where the release makes its table first; one
  // that reads tables where the release only added rows before it meets now the rows that were there.
  // A copy that reads a table of transit, which the release makes and fills before it (21.4.0's job parameters wait in
  // one while their table is made anew), meets there what the fills put in: each fill's own rows are asked as the copy
  // carries them on.
  const std::vector<drops::WrittenFromReads> fromReads = drops::writtenFromReadsByRunning();
  std::map<Name, std::vector<Fill>> fillsOf;
  for (const drops::WrittenFromReads& fill : fromReads) {
    if (fill.askableOverTheRowsThere && !fill.select.empty() && !fill.columns.empty() &&
        !catalog_.exists(ObjectKind::Table, fill.table))
      fillsOf[UpperCase(fill.table)].push_back({fill.columns, fill.select});
  }
  std::vector<std::pair<std::string, std::vector<Fill>>> statements;
  // The rows that the release inserted into each table by the copies before, which an update after them meets too.
  std::map<Name, std::vector<Fill>> insertedBefore;
  for (const drops::WrittenFromReads& copy : fromReads) {
    if (copy.statement.empty()) continue;
    if (copy.askableOverTheRowsThere) {
      const auto before = insertedBefore.find(UpperCase(copy.table));
      statements.emplace_back(
          copy.statement, copy.select.empty() && before != insertedBefore.end() ? before->second : std::vector<Fill>{});
      if (!copy.select.empty() && !copy.columns.empty())
        insertedBefore[UpperCase(copy.table)].push_back({copy.columns, copy.select});
      continue;
    }
    if (copy.select.empty()) continue;
    for (const auto& [transit, fills] : fillsOf) {
      if (transit == UpperCase(copy.table)) continue;
      for (std::string& through : copiesThroughTheFills(copy.table, copy.columns, copy.select, transit, fills))
        statements.emplace_back(std::move(through), std::vector<Fill>{});
    }
  }
  std::set<std::string> asked;
  for (const auto& [statement, added] : statements) {
    if (!asked.insert(statement).second) continue;
    std::optional<std::string> rows;
    try {
      rows = rowsNotFitting(statement, false, true, added);
    } catch (const EDatabaseError&) {
      // A copy that this server does not take as it is now meets its rows at its step.
      continue;
    }
    if (rows)
      refused.push_back({*rows,
                         "Give those rows values that the release's column holds as they are where the release "
                         "reads them (or keep them elsewhere)"});
  }
  return refused;
}

bool SchemaEditor::nullRefusedByTheCustomersColumn(const Name& table, const Name& column) const {
  const std::string told = UpperCase(Format("the column %s.%s takes no null on this database", table,
                                            shownName(dialect_.reachable(connection_, table, column))));
  return std::ranges::any_of(rowsRefusedByTheCustomersColumns(),
                             [&](const RowsRefused& stop) { return UpperCase(stop.what).starts_with(told); });
}

std::vector<std::string> SchemaEditor::customersDefaultsGiven() const {
  std::vector<std::string> told;
  if (drops::recording()) return told;
  const auto dropped = drops::droppedByRunning();
  std::set<Name> tables;
  for (const drops::RowInserted& row : drops::rowsInsertedByRunning()) tables.insert(UpperCase(row.table));
  for (const drops::RowInserted& row : drops::insertsWrittenOutByRunning()) tables.insert(UpperCase(row.table));
  for (const drops::RowInserted& row : drops::rowsInsertedUnlessFoundByRunning()) tables.insert(UpperCase(row.table));
  for (const Name& table : tables) {
    if (dropped.contains(table) || !catalog_.exists(ObjectKind::Table, table)) continue;
    const auto atStart = drops::columnsAtStartOfRunning(table);
    const std::string defaults = dialect_.columnDefaultsQuery(table);
    if (!atStart || defaults.empty()) continue;
    std::set<Name> given;
    for (const Registro& row : drops::askedOfTheCatalogue(connection_, defaults, table))
      given.insert(UpperCase(row["NAME"].AsString()));
    std::optional<std::vector<drops::RowInserted>> inserted;
    for (const Column& column : catalog_.columns(table)) {
      const Name name = UpperCase(column.name);
      const auto ours = atStart->find(name);
      if (ours == atStart->end() || ours->second.hasDefault) continue;
      std::vector<std::string> keys;
      if (!inserted) inserted = rowsTheReleaseInserts(table);
      for (const drops::RowInserted& row : *inserted) {
        if (std::ranges::none_of(row.columns, [&](const Name& one) { return UpperCase(one) == name; }))
          keys.push_back(Format("(%s)", shownRowOf(row)));
      }
      if (keys.empty()) continue;
      // A default of the column's own, or of the domain that the customer gave it.
      std::string shown;
      if (given.contains(name)) {
        const auto value = dialect_.columnDefaultValue(connection_, table, column.name);
        shown = value ? (value->IsNull() ? std::string("null") : ValorParaSQL(*value))
                      : std::string("o que o seu padrão calcular");
      } else if (const auto domain = domainsDefault(table, column.name)) {
        shown = Format("%s, do domínio %s", domain->second, domain->first);
      } else {
        continue;
      }
      constexpr std::size_t named = 3;
      std::vector<std::string> first(keys.begin(),
                                     keys.begin() + static_cast<std::ptrdiff_t>(std::min(named, keys.size())));
      told.push_back(
          Format("%s.%s: %d linha(s) que esta versão insere sem valor nesta coluna recebem o valor padrão "
                 "que o cliente lhe deu, %s, e não ficam nulas como na aplicação: %s%s.",
                 table, column.name, keys.size(), shown, Join(first, ", "),
                 keys.size() > named ? Format(" e outras %d", keys.size() - named) : std::string()));
    }
  }
  return told;
}

}  // namespace host
