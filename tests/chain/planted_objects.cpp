/*
 * Plants on the tables, columns and views that a release touches the kinds of database objects a
 * customer may own, then reads them back from the server's catalogue as text. Targets come from
 * the list of drops of a named release. Planting on them runs DDL and returns records whose key is
 * a kind and a name, and the later snapshot uses the same keys, so a record can be looked up in
 * it. The prefix CLI_ ties the two halves together: most catalogue queries find the customer's
 * objects by it alone. A table must be planted on before its columns, because what stands over a
 * column also uses the table's CLI_SEQ.
 */
#include "chain/planted_objects.h"

#include <algorithm>
#include <regex>

#include "conversion/drops.h"
#include "data/catalog.h"
#include "host/text.h"
#include "support/dump.h"

namespace tests {

using host::Name;

namespace {

/// The rows of a query, each as its values between bars; none where the server refuses it.
std::vector<std::string> rowsOf(TnSQLConnection& connection, const std::string& sql) {
  // Callers can't tell a refused query from one that finds nothing: both give an empty list, and
  // several tests below rely on just that.
  std::vector<std::string> lines;
  try {
    for (const Registro& row : connection.Query(sql)) lines.push_back(rowText(row));
  } catch (const std::exception&) {
    // Rows read before a failure halfway are thrown away, so a caller never works with part of a
    // result.
    lines.clear();
  }
  return lines;
}

/// The first field of each row, in capitals, and the rest.
std::vector<std::pair<std::string, std::string>> keyed(TnSQLConnection& connection, const std::string& sql) {
  // PostgreSQL folds unquoted names to small letters while the planted keys are in capitals, so
  // the first field is raised to meet them. The row "cli_ix_5|create index|t" gives "CLI_IX_5" and
  // "create index|t". Only the first bar splits, so a query's first field must hold no bar itself;
  // a row of one field gets an empty rest.
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& line : rowsOf(connection, sql)) {
    const auto bar = line.find('|');
    entries.emplace_back(UpperCase(line.substr(0, bar)), bar == std::string::npos ? "" : line.substr(bar + 1));
  }
  return entries;
}

// Large texts (Clob) don't count here, so on PostgreSQL a retyped column of that type gets a
// domain instead of a collation.
bool isText(const TipoCampo& type) { return type.type == TFieldType::Varchar || type.type == TFieldType::Char; }

}  // namespace

// The running release is state held by host::drops, so it has to be set before the two lists are
// read, and it is emptied again at the end. The result holds first one target for each dropped
// table that exists, then one for each changed column that exists.
std::vector<Target> targetsOf(TnSQLConnection& connection, const std::string& release) {
  host::drops::setRunning(release);
  const host::Catalog catalog(connection);
  std::vector<Target> targets;
  // A table that the database doesn't have gives an empty list instead of being asked for its
  // columns. The first loop then skips it, and in the second no column is found, so it yields no
  // target.
  const auto columnsOf = [&](const Name& table) {
    return catalog.exists(host::ObjectKind::Table, table) ? catalog.columns(table) : std::vector<host::Column>{};
  };
  for (const auto& [table, has] : host::drops::droppedByRunning()) {
    const auto columns = columnsOf(table);
    if (columns.empty()) continue;
    // A column that no key holds, where there is one: the customer's indices and views seldom stand on a key.
    std::set<Name> keyed;
    // Gathers the columns of each key of the table, whatever the key's kind, so that the search
    // below can pass over them.
    for (const host::Key& key : catalog.keys(table)) keyed.insert(key.fields.begin(), key.fields.end());
    // Planted columns are passed over too, since the table may carry them from an earlier round.
    // With ID in a key, then CLI_SEQ, a blob FOTO and NOME, the choice falls on NOME. Firebird
    // can't index a blob, so such a column would lose most of the indices planted later.
    const auto free = std::ranges::find_if(columns, [&](const host::Column& each) {
      return !keyed.contains(each.name) && !each.name.starts_with("CLI_") && each.type.type != TFieldType::Blob &&
             each.type.type != TFieldType::Clob;
    });
    // Where each column is in a key, planted or large, the first one serves. There is a first one,
    // because tables without columns were skipped above.
    const host::Column& column = free == columns.end() ? columns.front() : *free;
    targets.push_back({table, column.name, "drops or makes anew the table", column.type});
  }
  for (const auto& [table, parts] : host::drops::partsDroppedByRunning()) {
    const auto columns = columnsOf(table);
    std::set<Name> added;
    // The names alone are kept, without their types, and go with each target of this table.
    for (const auto& [column, type] : parts.added) added.insert(column);
    // A structured binding could not be captured by a lambda before C++20, and some compilers kept
    // refusing it afterwards; a plain reference can be captured.
    const Name& changed = table;
    const auto add = [&](const Name& name, const char* what) {
      // The column is looked up in the table as it stands now. One that isn't there is passed
      // over, and the type recorded is the present one, not the one that the release gives.
      const auto column = std::ranges::find(columns, name, &host::Column::name);
      if (column != columns.end()) targets.push_back({changed, name, what, column->type, added});
    };
    // The order matters for a column in more than one list. It gets a target from each, but the
    // planter works on the first alone, so dropping goes before renaming and renaming before
    // retyping.
    for (const Name& column : parts.columns) add(column, "drops the column");
    for (const Name& column : parts.renamed) add(column, "renames the column");
    for (const auto& [column, type] : parts.retyped) add(column, "retypes the column");
  }
  host::drops::setRunning({});
  return targets;
}

// Reads the connection that plant stores, so it must not be called before plant has been entered.
bool Planter::onPostgreSQL() const { return connection_->TipoCon() == TTipoCon::PostgreSQL; }

// Stops at the first statement that the server refuses and gives false; those that ran before it
// are not undone here. Callers put statements that belong together in one list and record an
// object only when the whole list went through. A refusal is an ordinary outcome, as some kinds of
// object don't fit some columns.
bool Planter::run(const std::vector<std::string>& statements) {
  try {
    for (const std::string& sql : statements) connection_->ExecuteDirect(sql);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void Planter::start() {
  // The exchange gives the old value while setting the new one: false on the first call, true on
  // later ones, which return at once. The results of the calls below are not looked at, so an
  // object that is already there doesn't stop the rest.
  if (std::exchange(started_, true)) return;
  if (onPostgreSQL()) {
    // Roles belong to the whole server, which other tests share.
    for (const char* role : {"CLI_LEITOR", "CLI_DONO"}) {
      // The role is created without quotes, so pg_roles holds it as cli_leitor; hence the lower()
      // in the test. Without the test a second database on the same server would meet an error, as
      // the role is there already.
      run(
          {Format("do $$ begin if not exists (select from pg_roles where rolname = lower('%s')) then create role %s; "
                  "end if; end $$",
                  role, role)});
    }
    // CLI_REGISTRO is where triggers and rules leave their trace. The number tells which one
    // wrote: 1 for the trigger after a change to a table, 2 for the rule, 3 for the trigger on a
    // view.
    run({"create collation CLI_COLL (provider = libc, locale = 'C')",
         "create table CLI_REGISTRO (TABELA varchar(63), X integer)"});
    // A rule writes as the owner of its table, who may be another role of the customer's.
    run({"grant insert on CLI_REGISTRO to public"});
    // Runs before the row is written and must return new: with null PostgreSQL would silently skip
    // the row. The trigger functions are made here once, since the triggers of each table and view
    // refer to them by name.
    run(
        {"create function CLI_FN_NOTA() returns trigger language plpgsql as $$ begin if new.CLI_NOTA is null then "
         "new.CLI_NOTA := 'sem nota'; end if; return new; end $$"});
    // Called after the row is written, where PostgreSQL ignores the value returned, so null does
    // no harm.
    run(
        {"create function CLI_FN_REGISTRO() returns trigger language plpgsql as $$ begin insert into CLI_REGISTRO "
         "values (TG_TABLE_NAME, 1); return null; end $$"});
    // Used instead of an insert into a view. Returning null tells PostgreSQL that no row was
    // handled, so the insert counts none although the trace was written.
    run(
        {"create function CLI_FN_VISTA() returns trigger language plpgsql as $$ begin insert into CLI_REGISTRO "
         "values (TG_TABLE_NAME, 3); return null; end $$"});
    // Starts without tables; each planted table is added to it later.
    run({"create publication CLI_PUB"});
  } else {
    // Firebird keeps roles in the database itself, so no test for an existing one is needed.
    // Trigger bodies are written in the triggers there, so no functions are made.
    run({"create role CLI_LEITOR", "create collation CLI_COLL for UTF8 from UNICODE case insensitive",
         "create table CLI_REGISTRO (TABELA varchar(63), X integer)"});
  }
  // The sequence numbers the rows of each planted table, and the domain types one of the planted
  // columns. The values planted later, such as 'escolha 7', pass the domain's check.
  run({"create sequence CLI_GEN",
       "create domain CLI_DOM as varchar(30) default 'de cliente' check (value is null or value <> 'proibido')"});
}

// Can be called again as releases follow one another. Three sets remember the views, tables and
// columns already taken, and the list returned holds what this call added. The connection is kept
// by pointer, so it must outlive the work done through it. Shared objects come first, then views,
// then each table ahead of its column.
std::vector<PlantedObject> Planter::plant(TnSQLConnection& connection, const std::vector<Target>& targets) {
  connection_ = &connection;
  start();
  std::vector<PlantedObject> planted;
  if (tables_.empty()) {
    // Shared objects belong to no table or column and carry no statement to drop them. The name
    // after the space is the text that stands for them: "SEQUENCE CLI_GEN" gives "CLI_GEN". They
    // are reported as long as no table has been entered in the set.
    for (const char* key : {"SEQUENCE CLI_GEN", "DOMAIN CLI_DOM", "COLLATION CLI_COLL"})
      planted.push_back({key, {}, {}, {Split(key, ' ').back()}, {}, {}});
    if (onPostgreSQL()) {
      for (const char* key : {"ROUTINE CLI_FN_NOTA", "ROUTINE CLI_FN_REGISTRO", "ROUTINE CLI_FN_VISTA"})
        planted.push_back({key, {}, {}, {Split(key, ' ').back()}, {}, {}});
    }
  }
  // The application's views that are there now: a release may drop one and make it again.
  for (const std::string& view : rowsOf(
           connection, onPostgreSQL()
                           ? "select upper(viewname) from pg_views where schemaname = 'public' and viewname not ilike "
                             "'cli\\_%'"
                           : "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$VIEW_BLR is not null and "
                             "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$RELATION_NAME not starting with 'CLI_'")) {
    // The query leaves out views named CLI_, or the planter would plant on its own. A view that a
    // release drops and makes again under the same name is already in the set and isn't planted on
    // twice.
    if (views_.insert(view).second) plantOnView(view, planted);
  }
  for (const Target& target : targets) {
    // The table goes first because the objects over a column use its CLI_SEQ. It is entered in the
    // set before planting, so a table where planting failed isn't tried again by a later call.
    if (tables_.insert(target.table).second) plantOnTable(target.table, planted);
    // The pair is the key, without what the release does to the column. A column that an earlier
    // release renamed and a later one retypes under the same name is therefore planted on only
    // once.
    if (columns_.insert({target.table, target.column}).second) plantOverColumn(target, planted);
  }
  return planted;
}

// Each object is made by a run of its own, so a refusal costs that object and those built on it,
// not the rest. The order follows what leans on what: the columns, their values, the unique key,
// the table that refers to it, then the triggers and the other objects.
void Planter::plantOnTable(const Name& table, std::vector<PlantedObject>& planted) {
  // One counter serves tables, views and columns, so a suffix is never used twice by the same
  // planter and names such as CLI_UQ_3 can't clash across tables.
  const std::string n = std::to_string(++number_);
  const std::string on = " on " + table;
  // Fills in the table, leaves the column empty and ends the description with the table's name: "a
  // unique key" becomes "a unique key on T".
  const auto object = [&](std::string key, std::string what, std::vector<std::string> by,
                          std::vector<std::string> drop) {
    planted.push_back({std::move(key), table, {}, std::move(by), std::move(drop), std::move(what) + on});
  };
  // On Firebird the collation was made for UTF8, so the column has to name that character set too;
  // the database's default may be another.
  const std::string collated = onPostgreSQL() ? "collate CLI_COLL" : "character set UTF8 collate CLI_COLL";
  // Nearly everything below reads CLI_SEQ or CLI_NOTA, so where these columns can't be added the
  // table is left without any record.
  if (!run({Format("alter table %s add CLI_SEQ integer", table),
            Format("alter table %s add CLI_NOTA varchar(40) %s", table, collated),
            Format("alter table %s add CLI_DOMINIO CLI_DOM", table)}))
    return;
  // Evaluated once for each row, from a sequence that the planted tables share. Rows thus get
  // distinct numbers, which the unique key below needs and by which their values are found again.
  const std::string next = onPostgreSQL() ? "nextval('CLI_GEN')" : "next value for CLI_GEN";
  // Two statements, because within one update the right-hand sides see the old row: CLI_SEQ would
  // still be null and so would the joined texts. With number 7 the row gets 'nota 7' and 'escolha
  // 7'. The planted triggers don't exist yet, so these updates leave no trace in CLI_REGISTRO.
  run({Format("update %s set CLI_SEQ = %s", table, next),
       Format("update %s set CLI_NOTA = 'nota ' || CLI_SEQ, CLI_DOMINIO = 'escolha ' || CLI_SEQ", table)});
  for (const char* column : {"CLI_SEQ", "CLI_NOTA", "CLI_DOMINIO"}) {
    object(Format("COLUMN %s.%s", table, column), Format("the column %s", column), {table + "." + column},
           {Format("alter table %s drop %s", table, column)});
  }
  // The rows that were there: those that a release adds are its own. A notice of rows that go names their table.
  object("VALUES " + table, "the values of the customer's columns",
         {table + ".CLI_SEQ", table + ".CLI_NOTA", table + ".CLI_DOMINIO", table + ":"}, {});

  // Columns and an index under names that only quotes make, as a tool that quotes every name writes them: one of
  // capitals and small letters, and one of small letters alone that is no bare name, which PostgreSQL keeps as written.
  if (run({Format("alter table %s add \"CLI_Obs Cliente\" varchar(40)", table),
           Format("alter table %s add \"cli_nota livre\" varchar(40)", table),
           Format("update %s set \"CLI_Obs Cliente\" = 'obs ' || CLI_SEQ, \"cli_nota livre\" = 'livre ' || CLI_SEQ",
                  table)})) {
    for (const char* column : {"CLI_Obs Cliente", "cli_nota livre"}) {
      // The key is in capitals, as the snapshot raises the names it reads: "CLI_Obs Cliente"
      // becomes "CLI_OBS CLIENTE". The statement that drops the column needs the true spelling in
      // quotes.
      const std::string held = UpperCase(column);
      object(Format("COLUMN %s.%s", table, held), Format("the quoted column \"%s\"", column),
             {Format("%s.%s", table, held), Format("%s.\"%s\"", table, held)},
             {Format("alter table %s drop \"%s\"", table, column)});
    }
    // The values are a record apart from the columns, under a key of their own that the snapshot
    // answers with a different query. It has no drop statement, since the values go with the
    // columns.
    object("QUOTED " + table, "the values of the quoted columns",
           {table + ".CLI_OBS CLIENTE", table + ".\"CLI_OBS CLIENTE\"", table + ".CLI_NOTA LIVRE",
            table + ".\"CLI_NOTA LIVRE\"", table + ":"},
           {});
    // Only quotes keep the small letters on Firebird and the capitals on PostgreSQL, so creating
    // and dropping both quote the name while the key holds it in capitals.
    const std::string index = "CLI_IxObs_" + n;
    if (run({Format("create index \"%s\" on %s (\"CLI_Obs Cliente\")", index, table)}))
      object("INDEX " + UpperCase(index), "the quoted index \"" + index + "\"", {UpperCase(index)},
             {Format("drop index \"%s\"", index)});
  }

  const std::string unique = "CLI_UQ_" + n;
  // Has to come before the table below, whose foreign keys may refer only to a column with a
  // unique or primary key. Without it that table isn't tried.
  if (run({Format("alter table %s add constraint %s unique (CLI_SEQ)", table, unique)})) {
    object("CONSTRAINT " + unique, "a unique key", {unique},
           {Format("alter table %s drop constraint %s", table, unique)});
    // A table of the customer's whose row refers to the first row by each rule.
    const std::string child = "CLI_FI_" + n;
    std::vector<std::string> keys;
    // The position of a rule gives its column: the first uses R1, the fourth R4. The insert below
    // names R1 to R4 outright, so a rule added here needs its column added there, or it stays null
    // and refers to nothing.
    const std::vector<std::pair<std::string, std::string>> rules{{"on delete cascade", "a key on delete cascade"},
                                                                 {"on delete set null", "a key on delete set null"},
                                                                 {"on delete no action", "a key on delete no action"},
                                                                 {"on update cascade", "a key on update cascade"}};
    std::string columns;
    std::string constraints;
    // Builds both parts of the create statement together. For the first rule and suffix 3 they are
    // ", R1 integer" and ", constraint CLI_FK1_3 foreign key (R1) references T (CLI_SEQ) on delete
    // cascade". Counting starts at 1 for the names, hence the index at - 1.
    for (std::size_t at = 1; at <= rules.size(); ++at) {
      columns += Format(", R%d integer", static_cast<int>(at));
      constraints += Format(", constraint CLI_FK%d_%s foreign key (R%d) references %s (CLI_SEQ) %s",
                            static_cast<int>(at), n, static_cast<int>(at), table, rules[at - 1].first);
    }
    // The lowest number picks a single row, so the new table gets one row whose four columns all
    // refer to it. In an empty table the minimum is null, nothing is selected, and the table is
    // still recorded, only without rows.
    if (run({Format("create table %s (ID integer not null%s, constraint CLI_PK_%s primary key (ID)%s)", child, columns,
                    n, constraints),
             Format("insert into %s (ID, R1, R2, R3, R4) select 1, CLI_SEQ, CLI_SEQ, CLI_SEQ, CLI_SEQ from %s where "
                    "CLI_SEQ = (select min(CLI_SEQ) from %s)",
                    child, table, table)})) {
      // Dropping the table takes its four constraints with it. Until they are gone the server
      // refuses to drop the unique key that they refer to.
      object("ROWS " + child, "the rows of a table that refers to it", {child}, {"drop table " + child});
      for (std::size_t at = 1; at <= rules.size(); ++at) {
        const std::string key = Format("CLI_FK%d_%s", static_cast<int>(at), n);
        object("CONSTRAINT " + key, rules[at - 1].second, {key},
               {Format("alter table %s drop constraint %s", child, key)});
      }
    }
  }

  const std::string before = "CLI_TB_" + n;
  const std::string after = "CLI_TA_" + n;
  // Both triggers are made in one run and recorded together or not at all. The first fills an
  // empty CLI_NOTA, the second writes a trace for each changed row. PostgreSQL calls the shared
  // functions, while Firebird takes the body in place, with the table's name written into it.
  const bool triggers =
      onPostgreSQL()
          ? run({Format("create trigger %s before insert or update on %s for each row execute function CLI_FN_NOTA()",
                        before, table),
                 Format("create trigger %s after insert or update or delete on %s for each row execute function "
                        "CLI_FN_REGISTRO()",
                        after, table)})
          : run({Format("create trigger %s for %s before insert or update as begin if (new.CLI_NOTA is null) then "
                        "new.CLI_NOTA = 'sem nota'; end",
                        before, table),
                 Format("create trigger %s for %s after insert or update or delete as begin insert into CLI_REGISTRO "
                        "values ('%s', 1); end",
                        after, table, table)});
  if (triggers) {
    // PostgreSQL names a trigger within its table, so dropping it must tell the table; on Firebird
    // the name alone is enough.
    object("TRIGGER " + before, "a trigger before insert or update", {before},
           {onPostgreSQL() ? Format("drop trigger %s on %s", before, table) : "drop trigger " + before});
    object("TRIGGER " + after, "a trigger after insert, update or delete", {after},
           {onPostgreSQL() ? Format("drop trigger %s on %s", after, table) : "drop trigger " + after});
  }

  // The right to read the table. A right to update a single column may join it later, and the
  // snapshot puts both in the one entry under this key.
  if (run({Format("grant select on %s to CLI_LEITOR", table)})) {
    object("RIGHTS " + table, "rights of a role", {"CLI_LEITOR"}, {Format("revoke all on %s from CLI_LEITOR", table)});
  }
  // The text begins with CLI_ because the snapshot finds comments by how their text starts, not by
  // the name of what they describe. A comment worded otherwise would not be read back.
  const std::string comment = "CLI_CT_" + n;
  if (run({Format("comment on column %s.CLI_NOTA is '%s'", table, comment)}))
    object(Format("COMMENT %s.CLI_NOTA", table), "a comment on the customer's column", {comment, table + ".CLI_NOTA"},
           {});

  // Rules, inheritance, publications, owned sequences and table owners set by statement are
  // planted on PostgreSQL alone.
  if (!onPostgreSQL()) return;
  const std::string rule = "CLI_RU_" + n;
  // "do also" lets the update go on and adds a trace with number 2, just for rows whose new
  // CLI_NOTA is 'regra'.
  if (run({Format("create rule %s as on update to %s where new.CLI_NOTA = 'regra' do also insert into CLI_REGISTRO "
                  "values ('%s', 2)",
                  rule, table, table)}))
    object("RULE " + rule, "a rule", {rule}, {Format("drop rule %s on %s", rule, table)});
  const std::string heir = "CLI_HE_" + n;
  // The empty column list takes the columns from the parent, in the same order, so "select *"
  // fits. "only" keeps the parent's rows apart from those of tables that inherit from it. The
  // copied row then gets a fresh number and note, since the parent's unique key doesn't reach into
  // the heir and would let the number stand twice.
  if (run({Format("create table %s () inherits (%s)", heir, table),
           Format("insert into %s select * from only %s where CLI_SEQ = (select min(CLI_SEQ) from only %s)", heir,
                  table, table),
           Format("update %s set CLI_SEQ = nextval('CLI_GEN'), CLI_NOTA = 'herdeira'", heir)})) {
    // One table, two records: that it inherits, and what its rows hold. The drop statement stands
    // in the first alone.
    object("INHERITS " + heir, "a table that inherits from it", {heir}, {"drop table " + heir});
    object("ROWS " + heir, "the rows of a table that inherits from it", {heir}, {});
  }
  // Here "drop table" within "alter publication" takes the table out of the publication and leaves
  // the table itself alone.
  if (run({Format("alter publication CLI_PUB add table %s", table)}))
    object("PUBLICATION " + table, "a publication", {"CLI_PUB"},
           {Format("alter publication CLI_PUB drop table %s", table)});
  // Before the owner, whom it follows.
  const std::string sequence = "CLI_SQ_" + n;
  // PostgreSQL asks that a sequence owned by a column have the same owner as the table, so after
  // the next step this one would be refused. Changing the table's owner takes the sequence along,
  // and dropping CLI_SEQ drops it.
  if (run({Format("create sequence %s owned by %s.CLI_SEQ", sequence, table)}))
    object("SEQUENCE " + sequence, "a sequence owned by the customer's column", {sequence},
           {"drop sequence " + sequence});
  if (run({Format("alter table %s owner to CLI_DONO", table)}))
    object("OWNER " + table, "an owner", {"CLI_DONO"}, {Format("alter table %s owner to current_user", table)});
}

// Records here carry the view's name where those of a table carry the table's. A view gets no
// columns or keys, just a trigger, a right and a comment.
void Planter::plantOnView(const Name& view, std::vector<PlantedObject>& planted) {
  const std::string n = std::to_string(++number_);
  const std::string on = " on the application's view " + view;
  const auto object = [&](std::string key, std::string what, std::vector<std::string> by,
                          std::vector<std::string> drop) {
    planted.push_back({std::move(key), view, {}, std::move(by), std::move(drop), std::move(what) + on});
  };
  const std::string trigger = "CLI_TV_" + n;
  // On PostgreSQL a trigger for each row of a view must be "instead of"; Firebird does the same
  // job with a "before" trigger on the view. Either leaves number 3 in CLI_REGISTRO.
  if (run({onPostgreSQL()
               ? Format("create trigger %s instead of insert on %s for each row execute function CLI_FN_VISTA()",
                        trigger, view)
               : Format("create trigger %s for %s before insert as begin insert into CLI_REGISTRO values ('%s', 3); "
                        "end",
                        trigger, view, view)}))
    object("TRIGGER " + trigger, "a trigger", {trigger},
           {onPostgreSQL() ? Format("drop trigger %s on %s", trigger, view) : "drop trigger " + trigger});
  if (run({Format("grant select on %s to CLI_LEITOR", view)}))
    object("RIGHTS " + view, "rights of a role", {"CLI_LEITOR"}, {Format("revoke all on %s from CLI_LEITOR", view)});
  const std::string comment = "CLI_CV_" + n;
  if (run({Format("comment on view %s is '%s'", view, comment)}))
    // Named by its text, or as the comment on the view that the release makes again without what the customer gave it.
    object("COMMENT " + view, "a comment",
           {comment, UpperCase("the view " + view +
                               " and makes it again as the application has it, without what the "
                               "customer gave it")},
           {Format("comment on view %s is null", view)});
}

// The change of type comes first, then the indices, the check, the views, the stored code, and
// last the right, the comment and the default. Objects that use CLI_SEQ are refused, and so not
// recorded, where the table has no such column.
void Planter::plantOverColumn(const Target& target, std::vector<PlantedObject>& planted) {
  const Name& table = target.table;
  const Name& column = target.column;
  const std::string n = std::to_string(++number_);
  const std::string over = Format(" over %s.%s", table, column);
  const auto object = [&](std::string key, std::string what, std::vector<std::string> by,
                          std::vector<std::string> drop) {
    planted.push_back({std::move(key), table, column, std::move(by), std::move(drop), std::move(what) + over});
  };
  // The statement is formatted twice. The caller fills in table and column and leaves "%%s", which
  // comes out as "%s"; here the name goes in. With code IX and suffix 5, "create index %%s on T
  // (NOME)" ends as "create index CLI_IX_5 on T (NOME)". A drop text passed without a first
  // formatting has a single percent sign.
  const auto plainly = [&](const char* code, const char* kind, const char* what, const std::string& sql,
                           const std::string& drop) {
    const std::string name = Format("CLI_%s_%s", code, n);
    if (run({Format(sql.c_str(), name)}))
      object(Format("%s %s", kind, name), what, {name}, {Format(drop.c_str(), name)});
  };
  // The wording set by targetsOf is also a switch. Changing it there without changing it here
  // would quietly leave these objects out; the same goes for the test before the stored code
  // below.
  if (target.what == "retypes the column") {
    // A type that the customer chose for a column that a release retypes, first, while nothing of theirs stands on
    // it: a collation of their own for a text on PostgreSQL, a domain with a check otherwise. Told only where the
    // run names the collation or the domain: the lines of a retype name the column anyway.
    const std::string type = connection_->Dialect().typeName(target.type);
    if (onPostgreSQL() && isText(target.type)) {
      // The column keeps its type and gets only another collation. The record has no drop
      // statement, and its key is of a kind that the snapshot reads with a query of its own.
      if (run({Format("alter table %s alter column %s type %s collate CLI_COLL", table, column, type)})) {
        object(Format("COLLATED %s.%s", table, column), "a collation of the customer's", {"CLI_COLL"}, {});
      }
    } else {
      const std::string domain = "CLI_DT_" + n;
      // The check lets each value through, null by its first half and others by being equal to
      // themselves, so the rows already there can't make the change fail. The domain has to exist
      // before the column can take it.
      if (run({Format("create domain %s as %s check (value is null or value = value)", domain, type),
               Format("alter table %s alter column %s type %s", table, column, domain)})) {
        // The snapshot lists this column among the customer's although its name lacks the prefix,
        // because its domain has it.
        object(Format("COLUMN %s.%s", table, column), "a domain of the customer's", {domain}, {});
        object("DOMAIN " + domain, "a domain with a check", {domain}, {});
      }
    }
  }
  // Turns the column into 0 or 1 for Firebird's computed index. The index thus holds whether there
  // is a value, not the value, and fits columns of different types.
  const std::string isNull = Format("case when %s is null then 0 else 1 end", column);
  plainly("IX", "INDEX", "an index", Format("create index %%s on %s (%s)", table, column), "drop index %s");
  plainly("ID", "INDEX", "a descending index",
          onPostgreSQL() ? Format("create index %%s on %s (%s desc)", table, column)
                         : Format("create descending index %%s on %s (%s)", table, column),
          "drop index %s");
  // The row's own number comes first, so equal values in the column can't break uniqueness: (7,
  // 'x') and (8, 'x') are different entries.
  plainly("IU", "INDEX", "a unique index", Format("create unique index %%s on %s (CLI_SEQ, %s)", table, column),
          "drop index %s");
  // PostgreSQL wants an expression in parentheses of its own inside the column list, hence the
  // double pair.
  plainly("IE", "INDEX", "an expression index",
          onPostgreSQL() ? Format("create index %%s on %s ((%s is null))", table, column)
                         : Format("create index %%s on %s computed by (%s)", table, isNull),
          "drop index %s");
  if (onPostgreSQL()) {
    plainly("IP", "INDEX", "a partial index",
            Format("create index %%s on %s (CLI_SEQ) where %s is not null", table, column), "drop index %s");
  }
  // True for each row, so it refuses no data; what it adds is a constraint that depends on the
  // column.
  plainly("CK", "CONSTRAINT", "a check",
          Format("alter table %s add constraint %%s check (%s is null or %s is not null)", table, column, column),
          Format("alter table %s drop constraint %%s", table));
  const std::string view = "CLI_VW_" + n;
  if (run({Format("create view %s as select CLI_SEQ, %s from %s", view, column, table)})) {
    // Named before it exists, because the server won't drop the first view while another reads it:
    // the drop list of the first must begin with the second.
    const std::string onView = "CLI_VV_" + n;
    // With the view over it, which no stop need name.
    object("VIEW " + view, "a view", {view}, {"drop view " + onView, "drop view " + view});
    if (run({Format("create view %s as select CLI_SEQ, %s from %s where CLI_SEQ > 0", onView, column, view)}))
      object("VIEW " + onView, "a view over a view", {onView}, {"drop view " + onView});
  }
  if (onPostgreSQL()) {
    // Recorded as a VIEW, since the snapshot reads plain and materialized views with one query.
    // The drop statement does have to say "materialized".
    plainly("MV", "VIEW", "a materialized view",
            Format("create materialized view %%s as select CLI_SEQ, %s from %s", column, table),
            "drop materialized view %s");
    // Statistics of this sort need at least two columns, so CLI_SEQ goes with the target.
    plainly("ST", "STATISTICS", "statistics", Format("create statistics %%s on CLI_SEQ, %s from %s", column, table),
            "drop statistics %s");
  }
  // Small letters survive only in quotes. The key is in capitals, and the snapshot looks up the
  // true spelling before it asks the view for its rows.
  const std::string quotedView = "CLI_Vista_" + n;
  if (run({Format("create view \"%s\" as select CLI_SEQ, %s from %s", quotedView, column, table)}))
    object("VIEW " + UpperCase(quotedView), "the quoted view \"" + quotedView + "\"", {UpperCase(quotedView)},
           {Format("drop view \"%s\"", quotedView)});
  if (target.what != "drops or makes anew the table") {
    // The customer's stored code that reads the column.
    const std::string counted = Format("select count(*) from %s where %s is null", table, column);
    const std::string procedure = "CLI_PR_" + n;
    if (onPostgreSQL()) {
      // PostgreSQL keeps a plpgsql body as text and records no dependence on the column. Dropping
      // the column therefore isn't refused, and the damage shows only when the function is called,
      // which the snapshot does.
      if (run({Format("create function %s() returns bigint language plpgsql as $$ begin return (%s); end $$", procedure,
                      counted)}))
        object("ROUTINE " + procedure, "a function", {procedure}, {Format("drop function %s()", procedure)});
      // One whose body the server keeps parsed, and so knows what it reads.
      const std::string parsed = "CLI_PS_" + n;
      // Here the server records the dependence and refuses a plain drop of the column. A server
      // that doesn't know "begin atomic" refuses the statement and nothing is recorded.
      if (run({Format("create function %s() returns bigint language sql begin atomic %s; end", parsed, counted)}))
        object("ROUTINE " + parsed, "a function with a body of standard SQL", {parsed},
               {Format("drop function %s()", parsed)});
    } else {
      // "suspend" hands the row to the caller, so the procedure can be read with "select Q from"
      // its name, as the snapshot does to see whether it still runs.
      if (run({Format("create procedure %s returns (Q integer) as begin %s into :Q; suspend; end", procedure,
                      counted)}))
        object("ROUTINE " + procedure, "a procedure", {procedure}, {"drop procedure " + procedure});
      const std::string package = "CLI_PK_" + n;
      // The header must exist before its body, and they are dropped in the opposite order. The
      // snapshot calls CONTA and reads Q by those names.
      if (run({Format("create package %s as begin procedure CONTA returns (Q integer); end", package),
               Format("create package body %s as begin procedure CONTA returns (Q integer) as begin %s into :Q; "
                      "suspend; end end",
                      package, counted)}))
        object("PACKAGE " + package, "a package", {package},
               {"drop package body " + package, "drop package " + package});
    }
  }
  // The outcome needs no record of its own: in the snapshot it shows in the table's RIGHTS entry,
  // on PostgreSQL as "UPDATE(NOME)".
  if (run({Format("grant update (%s) on %s to CLI_LEITOR", column, table)})) {
    // Part of the rights of the table, planted with them.
  }
  const std::string comment = "CLI_CM_" + n;
  // Gives a row when the column already has a comment. The catalogue of PostgreSQL holds unquoted
  // names in small letters, hence lower(); Firebird's holds them in capitals, as they are written
  // here.
  const std::string described =
      onPostgreSQL()
          ? Format(
                "select 1 from pg_description d join pg_attribute a on a.attrelid = d.objoid and a.attnum = "
                "d.objsubid where d.objoid = lower('%s')::regclass and a.attname = lower('%s')",
                table, column)
          : Format(
                "select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = '%s' and RDB$FIELD_NAME = '%s' and "
                "RDB$DESCRIPTION is not null",
                table, column);
  // A column that already has a comment keeps it, and then no record is made. Otherwise either
  // text stands for the planted one: its own words or the phrase that names the column.
  if (rowsOf(*connection_, described).empty() &&
      run({Format("comment on column %s.%s is '%s'", table, column, comment)})) {
    object(Format("COMMENT %s.%s", table, column), "a comment", {comment, "THE COMMENT ON ITS COLUMN " + column}, {});
  }
  const std::string value = defaultFor(target.type);
  const std::string defaulted =
      onPostgreSQL()
          ? Format(
                "select 1 from pg_attrdef d join pg_attribute a on a.attrelid = d.adrelid and a.attnum = d.adnum "
                "where d.adrelid = lower('%s')::regclass and a.attname = lower('%s')",
                table, column)
          : Format(
                "select 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = '%s' and RDB$FIELD_NAME = '%s' and "
                "RDB$DEFAULT_SOURCE is not null",
                table, column);
  // An empty value means that there is no default to give for this type. A default that the column
  // already has is kept, so the one recorded is always the planter's.
  if (!value.empty() && rowsOf(*connection_, defaulted).empty() &&
      run({Format("alter table %s alter column %s set default %s", table, column, value)})) {
    object(Format("DEFAULT %s.%s", table, column), "a default", {"THE DEFAULT OF ITS COLUMN " + column},
           {Format("alter table %s alter column %s drop default", table, column)});
  }
}

// Gives "KIND NAME" and a text of the definition for each object found, so one that is gone has no
// entry. Objects are mostly found by their prefix, whether or not they are in the list; the list
// is needed for what bears no such mark, the defaults, and for the tables whose rows are read.
std::map<std::string, std::string> customersCatalogue(TnSQLConnection& connection,
                                                      const std::vector<PlantedObject>& planted) {
  std::map<std::string, std::string> entries;
  const auto add = [&](const std::string& kind, const std::string& sql) {
    // The row "cli_ix_5|create index|t" under INDEX becomes the entry "INDEX CLI_IX_5". A later
    // row with the same key replaces the earlier one, so each query must give a name once. A query
    // that the server refuses adds nothing and raises no error.
    for (auto& [name, definition] : keyed(connection, sql)) entries[Format("%s %s", kind, name)] = definition;
  };
  const bool postgresql = connection.TipoCon() == TTipoCon::PostgreSQL;
  std::set<Name> tables;
  std::set<std::pair<Name, Name>> columns;
  for (const PlantedObject& object : planted) {
    // The whole key is kept, not just the table, because its first word later chooses the query.
    if (object.key.starts_with("VALUES ") || object.key.starts_with("ROWS ") || object.key.starts_with("QUOTED "))
      tables.insert(object.key);
    if (object.key.starts_with("DEFAULT ")) columns.insert({object.table, object.column});
  }
  if (postgresql) {
    // Pasted into the queries as a condition. The backslash makes the underscore a plain character
    // instead of a wildcard, and ilike ignores case. Its percent sign is in an argument and stays
    // single, while one in a text that goes through Format must be doubled. "%0:s" uses the same
    // argument several times.
    const char* customers = "ilike 'cli\\_%'";
    // Covers the application's tables, leaving out the customer's own. A column counts as the
    // customer's by its name, its collation or its domain.
    add("COLUMN",
        Format("select upper(c.relname) || '.' || upper(a.attname), format_type(a.atttypid, a.atttypmod), "
               "a.attnotnull, pg_get_expr(d.adbin, d.adrelid), co.collname, t.typname from pg_attribute a join "
               "pg_class c on c.oid = a.attrelid join pg_type t on t.oid = a.atttypid left join pg_attrdef d on "
               "d.adrelid = a.attrelid and d.adnum = a.attnum left join pg_collation co on co.oid = a.attcollation "
               "and a.attcollation <> t.typcollation where c.relkind = 'r' and c.relnamespace = "
               "'public'::regnamespace and c.relname not %0:s and not a.attisdropped and (a.attname %0:s or "
               "co.collname %0:s or (t.typtype = 'd' and t.typname %0:s))",
               customers));
    // The collation that the customer gave a column by itself: a release may widen the column, and should keep it.
    add("COLLATED",
        Format("select upper(c.relname) || '.' || upper(a.attname), co.collname from pg_attribute a join pg_class c on "
               "c.oid = a.attrelid join pg_collation co on co.oid = a.attcollation where c.relkind = 'r' and "
               "c.relnamespace = 'public'::regnamespace and c.relname not %0:s and not a.attisdropped and "
               "co.collname %0:s",
               customers));
    // Indices that serve a primary, unique or exclusion constraint are left to the next query, or
    // CLI_UQ_3 would appear under both kinds. The validity flag tells a finished index from one
    // whose building failed.
    add("INDEX", Format("select c.relname, pg_get_indexdef(c.oid), x.indisvalid from pg_class c join pg_index x on "
                        "x.indexrelid = c.oid where c.relname %s and not exists (select from pg_constraint k where "
                        "k.conindid = c.oid and k.contype in ('p', 'u', 'x'))",
                        customers));
    // Checks of domains have no table and are read with their domain. Checks on a table are
    // repeated on its heirs under the same name, and the map holds one entry for each name, so the
    // heirs are left out.
    add("CONSTRAINT",
        Format("select conname, conrelid::regclass::text, pg_get_constraintdef(oid), convalidated from "
               "pg_constraint where conname %s and conrelid <> 0 and conislocal and conrelid::regclass::text not "
               "ilike 'cli\\_he\\_%%'",
               customers));
    // The state flag is part of the text, so a trigger that was switched off and left so no longer
    // matches its earlier entry.
    add("TRIGGER", Format("select tgname, pg_get_triggerdef(oid), tgenabled from pg_trigger where tgname %s and not "
                          "tgisinternal",
                          customers));
    add("ROUTINE", Format("select proname, pg_get_functiondef(oid) from pg_proc where proname %s", customers));
    // The last field tells whether a materialized view has been filled; one made again without its
    // data differs there.
    add("VIEW", Format("select relname, relkind, pg_get_viewdef(oid), relispopulated from pg_class where relname %s "
                       "and relkind in ('v', 'm')",
                       customers));
    // Joins the rights on a whole table with those on single columns. The sorting makes the text
    // independent of the order of granting: reading plus an update of NOME gives "SELECT
    // UPDATE(NOME)".
    add("RIGHTS",
        "select upper(relname), string_agg(p, ' ' order by p) from (select c.relname, x.privilege_type as p from "
        "pg_class c cross join lateral aclexplode(c.relacl) x where c.relkind in ('r', 'v') and x.grantee = "
        "'cli_leitor'::"
        "regrole union all select c.relname, x.privilege_type || '(' || upper(a.attname) || ')' from pg_class c join "
        "pg_attribute a on a.attrelid = c.oid and a.attacl is not null and not a.attisdropped cross join lateral "
        "aclexplode(a.attacl) x where c.relkind = 'r' and x.grantee = 'cli_leitor'::regrole) g group by relname");
    // A comment on the table itself has column number 0, so no column is joined and the key is the
    // bare name; otherwise it is "T.NOME". The text isn't passed through Format, so its percent
    // sign stays single.
    add("COMMENT",
        "select upper(c.relname) || coalesce('.' || upper(a.attname), ''), d.description from pg_description d "
        "join pg_class c on c.oid = d.objoid and d.classoid = 'pg_class'::regclass left join pg_attribute a on "
        "a.attrelid = d.objoid and a.attnum = d.objsubid and d.objsubid > 0 where d.description like 'CLI\\_%'");
    add("DOMAIN",
        Format("select t.typname, format_type(t.typbasetype, t.typtypmod), t.typdefault, t.typnotnull, (select "
               "string_agg(pg_get_constraintdef(k.oid), ' ' order by k.conname) from pg_constraint k where k.contypid "
               "= t.oid) from pg_type t where t.typtype = 'd' and t.typname %s",
               customers));
    add("COLLATION",
        Format("select collname, collprovider, collcollate from pg_collation where collname %s", customers));
    // The second field is the column that owns the sequence, null for one that stands alone. The
    // current value isn't read, so numbers used up in the meantime make no difference.
    add("SEQUENCE", Format("select s.relname, (select upper(d.refobjid::regclass::text) || '.' || upper(a.attname) "
                           "from pg_depend d join pg_attribute a on a.attrelid = d.refobjid and a.attnum = "
                           "d.refobjsubid where d.objid = s.oid and d.classid = 'pg_class'::regclass and d.deptype = "
                           "'a') from pg_class s where s.relkind = 'S' and s.relname %s",
                           customers));
    add("RULE", Format("select rulename, definition from pg_rules where rulename %s", customers));
    add("INHERITS", Format("select c.relname, upper(p.relname) from pg_inherits i join pg_class c on c.oid = "
                           "i.inhrelid join pg_class p on p.oid = i.inhparent where c.relname %s",
                           customers));
    add("PUBLICATION",
        Format("select upper(tablename), pubname from pg_publication_tables where pubname %s", customers));
    add("OWNER", "select upper(tablename), tableowner from pg_tables where tableowner = 'cli_dono'");
    add("STATISTICS",
        Format("select stxname, pg_get_statisticsobjdef(oid) from pg_statistic_ext where stxname %s", customers));
    // A default has no name to search by, so just the columns recorded as planted are asked for. A
    // table or column that is gone gives no line and thus no entry.
    for (const auto& [table, column] : columns) {
      for (const std::string& line :
           rowsOf(connection, Format("select pg_get_expr(d.adbin, d.adrelid) from pg_attrdef d join pg_attribute a on "
                                     "a.attrelid = d.adrelid and a.attnum = d.adnum where d.adrelid = "
                                     "(select oid from pg_class where relname = lower('%s') and relkind = 'r' and "
                                     "relnamespace = 'public'::regnamespace) and a.attname = lower('%s')",
                                     table, column)))
        entries[Format("DEFAULT %s.%s", table, column)] = line;
    }
  } else {
    // Firebird holds unquoted names in capitals and "starting with" minds the case, which fits the
    // prefix as written.
    const char* customers = "starting with 'CLI_'";
    // A column without a named domain has one that Firebird makes under a numbered RDB$ name. That
    // name may change when the column is altered, so it is shown as empty; its type, length and
    // scale are compared instead.
    add("COLUMN",
        Format("select trim(r.RDB$RELATION_NAME) || '.' || trim(r.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, "
               "f.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, coalesce(r.RDB$NULL_FLAG, 0), cast(coalesce("
               "r.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) as varchar(2000)), trim(co.RDB$COLLATION_NAME), case "
               "when r.RDB$FIELD_SOURCE starting with 'RDB$' then '' else trim(r.RDB$FIELD_SOURCE) end from "
               "RDB$RELATION_FIELDS r join RDB$RELATIONS t on t.RDB$RELATION_NAME = r.RDB$RELATION_NAME join "
               "RDB$FIELDS f on f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE left join RDB$COLLATIONS co on "
               "co.RDB$COLLATION_ID = coalesce(r.RDB$COLLATION_ID, f.RDB$COLLATION_ID) and co.RDB$CHARACTER_SET_ID = "
               "f.RDB$CHARACTER_SET_ID where t.RDB$VIEW_BLR is null and r.RDB$RELATION_NAME not %0:s and "
               "(r.RDB$FIELD_NAME %0:s or r.RDB$FIELD_SOURCE %0:s)",
               customers));
    add("INDEX",
        Format(
            "select trim(i.RDB$INDEX_NAME), trim(i.RDB$RELATION_NAME), coalesce(i.RDB$UNIQUE_FLAG, 0), "
            "coalesce(i.RDB$INDEX_TYPE, 0), coalesce(i.RDB$INDEX_INACTIVE, 0), cast(i.RDB$EXPRESSION_SOURCE "
            "as varchar(2000)), (select list(f) from (select trim(s.RDB$FIELD_NAME) as f from RDB$INDEX_SEGMENTS s "
            "where s.RDB$INDEX_NAME = i.RDB$INDEX_NAME order by s.RDB$FIELD_POSITION)) from RDB$INDICES i where i.RDB$INDEX_NAME %s and not "
            "exists (select 1 from RDB$RELATION_CONSTRAINTS c where c.RDB$INDEX_NAME = i.RDB$INDEX_NAME)",
            customers));
    // One query for the different kinds of constraint, so fields that don't apply are null: the
    // rules and the other table belong to foreign keys, the source to checks. Firebird keeps a
    // check as more than one trigger with the same source, hence "first 1".
    add("CONSTRAINT",
        Format("select trim(c.RDB$CONSTRAINT_NAME), trim(c.RDB$RELATION_NAME), trim(c.RDB$CONSTRAINT_TYPE), (select "
               "list(f) from (select trim(s.RDB$FIELD_NAME) as f from RDB$INDEX_SEGMENTS s where s.RDB$INDEX_NAME = "
               "c.RDB$INDEX_NAME order by s.RDB$FIELD_POSITION)), "
               "(select coalesce(i.RDB$INDEX_INACTIVE, 0) from RDB$INDICES i where i.RDB$INDEX_NAME = "
               "c.RDB$INDEX_NAME), trim(r.RDB$UPDATE_RULE), trim(r.RDB$DELETE_RULE), (select "
               "trim(p.RDB$RELATION_NAME) from RDB$RELATION_CONSTRAINTS p where p.RDB$CONSTRAINT_NAME = "
               "r.RDB$CONST_NAME_UQ), (select first 1 cast(t.RDB$TRIGGER_SOURCE as varchar(2000)) from "
               "RDB$CHECK_CONSTRAINTS k join RDB$TRIGGERS t on t.RDB$TRIGGER_NAME = k.RDB$TRIGGER_NAME where "
               "k.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME) from RDB$RELATION_CONSTRAINTS c left join "
               "RDB$REF_CONSTRAINTS r on r.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME where c.RDB$CONSTRAINT_NAME %s",
               customers));
    add("TRIGGER", Format("select trim(RDB$TRIGGER_NAME), trim(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, "
                          "coalesce(RDB$TRIGGER_INACTIVE, 0), cast(RDB$TRIGGER_SOURCE as varchar(4000)) from "
                          "RDB$TRIGGERS where RDB$TRIGGER_NAME %s",
                          customers));
    add("VIEW", Format("select trim(RDB$RELATION_NAME), cast(RDB$VIEW_SOURCE as varchar(4000)) from RDB$RELATIONS "
                       "where RDB$RELATION_NAME %s and RDB$VIEW_BLR is not null",
                       customers));
    {
      // The rights come one to a row and are gathered by table, then sorted so that the order of
      // granting doesn't count. "T|S" and "T|U(NOME)" become the entry "RIGHTS T" with "S
      // U(NOME)".
      std::map<std::string, std::vector<std::string>> rights;
      for (const std::string& line :
           rowsOf(connection,
                  "select trim(RDB$RELATION_NAME), trim(RDB$PRIVILEGE) || coalesce('(' || "
                  "trim(RDB$FIELD_NAME) || ')', '') from RDB$USER_PRIVILEGES where RDB$USER = 'CLI_LEITOR'")) {
        const auto bar = line.find('|');
        rights[line.substr(0, bar)].push_back(line.substr(bar + 1));
      }
      for (auto& [table, each] : rights) {
        std::ranges::sort(each);
        entries["RIGHTS " + table] = Join(each, " ");
      }
    }
    add("COMMENT",
        "select trim(RDB$RELATION_NAME) || '.' || trim(RDB$FIELD_NAME), cast(substring(RDB$DESCRIPTION "
        "from 1 for 200) as varchar(200)) from RDB$RELATION_FIELDS where cast(substring(RDB$DESCRIPTION "
        "from 1 for 4) as varchar(4)) = 'CLI_'");
    // The same kind again, now for comments on tables and views. These keys have no dot, so they
    // can't replace those of columns.
    add("COMMENT",
        "select trim(RDB$RELATION_NAME), cast(substring(RDB$DESCRIPTION from 1 for 200) as varchar(200)) from "
        "RDB$RELATIONS where cast(substring(RDB$DESCRIPTION from 1 for 4) as varchar(4)) = 'CLI_'");
    // Procedures inside a package are left out here; the next query reads them as part of the
    // package's source.
    add("ROUTINE", Format("select trim(RDB$PROCEDURE_NAME), cast(RDB$PROCEDURE_SOURCE as varchar(4000)) from "
                          "RDB$PROCEDURES where RDB$PROCEDURE_NAME %s and RDB$PACKAGE_NAME is null",
                          customers));
    add("PACKAGE", Format("select trim(RDB$PACKAGE_NAME), cast(RDB$PACKAGE_HEADER_SOURCE as varchar(4000)), "
                          "cast(RDB$PACKAGE_BODY_SOURCE as varchar(4000)) from RDB$PACKAGES where RDB$PACKAGE_NAME %s",
                          customers));
    add("DOMAIN", Format("select trim(RDB$FIELD_NAME), RDB$FIELD_TYPE, RDB$FIELD_LENGTH, RDB$FIELD_SCALE, "
                         "cast(RDB$DEFAULT_SOURCE as varchar(1000)), cast(RDB$VALIDATION_SOURCE as varchar(1000)) "
                         "from RDB$FIELDS where RDB$FIELD_NAME %s",
                         customers));
    add("COLLATION", Format("select trim(RDB$COLLATION_NAME), RDB$CHARACTER_SET_ID, RDB$COLLATION_ATTRIBUTES, "
                            "trim(RDB$BASE_COLLATION_NAME) from RDB$COLLATIONS where RDB$COLLATION_NAME %s",
                            customers));
    add("SEQUENCE", Format("select trim(RDB$GENERATOR_NAME), RDB$INITIAL_VALUE from RDB$GENERATORS where "
                           "RDB$GENERATOR_NAME %s",
                           customers));
    for (const auto& [table, column] : columns) {
      for (const std::string& line :
           rowsOf(connection, Format("select cast(RDB$DEFAULT_SOURCE as varchar(2000)) from RDB$RELATION_FIELDS "
                                     "where RDB$RELATION_NAME = '%s' and RDB$FIELD_NAME = '%s' and RDB$DEFAULT_SOURCE "
                                     "is not null",
                                     table, column)))
        entries[Format("DEFAULT %s.%s", table, column)] = line;
    }
  }
  // A view or a routine that the server keeps but can no longer run is as good as gone. Each is asked for under its
  // name as the catalogue holds it, which may be one that only quotes make.
  std::map<std::string, std::string> heldAs;
  // Maps the name in capitals to the quoted true one: CLI_VISTA_5 to "CLI_Vista_5". Quoting is
  // right for plain names too, as the catalogue gives them in the case in which they are held.
  for (const std::string& name :
       rowsOf(connection, postgresql ? "select relname from pg_class where relname ilike 'cli\\_%' union select "
                                       "proname from pg_proc where proname ilike 'cli\\_%'"
                                     : "select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$RELATION_NAME "
                                       "starting with 'CLI_' union select trim(RDB$PROCEDURE_NAME) from "
                                       "RDB$PROCEDURES where RDB$PROCEDURE_NAME starting with 'CLI_' union select "
                                       "trim(RDB$PACKAGE_NAME) from RDB$PACKAGES where RDB$PACKAGE_NAME starting "
                                       "with 'CLI_'"))
    heldAs[UpperCase(name)] = "\"" + name + "\"";
  // The planted routines always give one row, so an empty result can only mean that the server
  // refused the call.
  const auto asked = [&](const std::string& sql) { return rowsOf(connection, sql).empty() ? "|fails" : "|runs"; };
  for (auto& [key, definition] : entries) {
    const std::string name = key.substr(key.find(' ') + 1);
    // The name is what follows the first space. Keys such as "COLUMN T.CLI_SEQ" find nothing here
    // and keep their definition as it is.
    const auto held = heldAs.find(name);
    if (held == heldAs.end()) continue;
    // A count gives one row even for an empty view, so no row means that the view can't be read.
    // The definition alone wouldn't show this.
    if (key.starts_with("VIEW ")) {
      definition += rowsOf(connection, Format("select count(*) from %s", held->second)).empty() ? "|fails" : "|reads";
    } else if (key.starts_with("PACKAGE ")) {
      definition += asked(Format("select Q from %s.CONTA", held->second));
    } else if (key.starts_with("ROUTINE CLI_P")) {
      // The prefix takes in CLI_PR_ and CLI_PS_ but not the CLI_FN_ functions, which are trigger
      // functions and can't be called by a select.
      definition += asked(postgresql ? Format("select %s()", held->second) : "select Q from " + held->second);
    }
  }
  // The customer's values, each by the row's own number of the customer's.
  for (const std::string& key : tables) {
    // The first word picks the columns to read. "only" keeps the heir's rows out of the parent's
    // entry, and rows without a number, such as those a release adds, are left out. An heir is
    // read by the planted columns alone, while the table that refers to the unique key is read
    // whole.
    const bool values = key.starts_with("VALUES ");
    const bool quoted = key.starts_with("QUOTED ");
    const std::string table = key.substr(key.find(' ') + 1);
    const std::string sql =
        values   ? Format("select CLI_SEQ, CLI_NOTA, CLI_DOMINIO from %s%s where CLI_SEQ is not null",
                        postgresql ? "only " : "", table)
        : quoted ? Format("select CLI_SEQ, \"CLI_Obs Cliente\", \"cli_nota livre\" from %s%s where CLI_SEQ is not null",
                          postgresql ? "only " : "", table)
        : table.starts_with("CLI_HE_") ? Format("select CLI_SEQ, CLI_NOTA, CLI_DOMINIO from %s", table)
                                       : Format("select * from %s", table);
    std::vector<std::string> lines;
    // Not done with rowsOf, because here the two cases must differ: a refused query leaves no
    // entry, while a table without rows gets an entry with empty text.
    try {
      for (const Registro& row : connection.Query(sql)) lines.push_back(rowText(row));
    } catch (const std::exception&) {
      continue;
    }
    // The queries ask for no order, and a server may give rows in another one after a table was
    // rewritten, so they are sorted before being joined.
    std::ranges::sort(lines);
    entries[key] = Join(lines, "\n");
  }
  return entries;
}

}  // namespace tests
