#include "conversion/schema_editor.h"

#include "conversion/drops.h"
#include "host/text.h"

namespace host {

void SchemaEditor::createTable(const Name& table, const std::vector<Column>& columns, const Names& primaryKey) {
  const Key key = primaryKeyOf(table, primaryKey);
  run({dialect_.createTable(table, columns, key)});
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
}

void SchemaEditor::checkNothingOfTheCustomersGoes(const Name& table) const {
  if (drops::recording()) return drops::recordDrop(table, drops::presentOn(connection_, table));
  Statements mend;
  const std::vector<std::string> theirs = customersObjects(table, drops::expected(table), mend, true);
  if (theirs.empty()) return;
  throw Exception(Format(
      "the table %s goes in this release, with what the customer added to it: %s. Nothing of the table was changed: "
      "keep elsewhere what you need of them, drop them (%s), and upgrade again",
      table, Join(theirs, ", "), Join(mend, "; ")));
}

void SchemaEditor::checkBeforeTheRelease() const {
  std::vector<std::string> tables;
  Statements mend;
  for (const auto& [table, expected] : drops::droppedByRunning()) {
    if (!catalog_.exists(ObjectKind::Table, table)) continue;
    const std::vector<std::string> theirs = customersObjects(table, expected, mend, false);
    if (!theirs.empty()) {
      tables.push_back(Format("the table %s goes in this release, with what the customer added to it: %s", table,
                              Join(theirs, ", ")));
    }
  }
  if (tables.empty()) return;
  throw Exception(
      Format("%s.\nNothing was changed: keep elsewhere what you need of them, drop them (%s), and upgrade again",
             Join(tables, ".\n"), Join(mend, "; ")));
}

std::vector<std::string> SchemaEditor::customersObjects(const Name& table,
                                                        const std::optional<drops::Expected>& expected,
                                                        Statements& mend, bool everyReferringKey) const {
  std::vector<std::string> theirs;
  // The commands are run by hand on names as the customer's tool made them, which only quotes may reach.
  const auto reachedKey = [&](Key key) {
    key.name = dialect_.reachableObject(connection_, key.table, key.name);
    key.table = dialect_.reachable(connection_, key.table);
    return key;
  };
  // A key that a release does not drop first is the customer's, and the drop would fail on it; Firebird's refusal names
  // neither the key nor its table.
  for (const Key& key : catalog_.referringKeys(table)) {
    if (key.table == table) continue;
    if (!everyReferringKey && (!expected || expected->referring.contains(key.name))) continue;
    theirs.push_back(Format("the key %s of the table %s, which refers to it", key.name, key.table));
    mend.push_back(dialect_.dropKey(reachedKey(key)));
  }
  if (!expected) return theirs;
  // Views go first: they may use the columns below.
  const drops::Expected has = drops::presentOn(connection_, table);
  for (const Name& view : has.views) {
    if (expected->views.contains(view)) continue;
    theirs.push_back(Format("the view %s, which reads it", view));
    mend.push_back("drop view " + dialect_.reachable(connection_, view));
  }
  // Carried over, the others would change what the release means: its new tables hold the rows in another shape.
  const std::string reached = dialect_.reachable(connection_, table);
  for (const Name& column : has.columns) {
    if (expected->columns.contains(column)) continue;
    const std::string field = dialect_.reachable(connection_, table, column);
    const auto filled = connection_.Query(Format("select count(*) as N from %s where %s is not null", reached, field));
    theirs.push_back(Format("the column %s.%s (%s rows with a value)", table, column, filled.First()["N"]));
    mend.push_back(Format("alter table %s drop %s", reached, field));
  }
  for (const Name& trigger : has.triggers) {
    if (expected->triggers.contains(trigger)) continue;
    theirs.push_back(Format("the trigger %s", trigger));
    append(mend, dialect_.dropTrigger(reached, dialect_.reachableObject(connection_, table, trigger)));
  }
  for (const Index& index : catalog_.indices(table)) {
    if (expected->indices.contains(index.name)) continue;
    theirs.push_back(Format("the index %s", index.name));
    Index written = index;
    written.name = dialect_.reachableObject(connection_, table, index.name);
    written.table = reached;
    mend.push_back(dialect_.dropIndex(written));
  }
  for (const Key& key : catalog_.keys(table)) {
    if (expected->keys.contains(key.name)) continue;
    theirs.push_back(Format("the key %s", key.name));
    mend.push_back(dialect_.dropKey(reachedKey(key)));
  }
  for (const Name& check : has.checks) {
    if (expected->checks.contains(check)) continue;
    theirs.push_back(Format("the check %s", check));
    mend.push_back(
        Format("alter table %s drop constraint %s", reached, dialect_.reachableObject(connection_, table, check)));
  }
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
  // The table keeps all else, and its other triggers in their order.
  auto kept = catalog_.keep({table});
  run(dialect_.dropTrigger(table, name));
  if (const auto triggers = kept.triggers.find(table); triggers != kept.triggers.end())
    std::erase_if(triggers->second, [&](const Trigger& trigger) { return trigger.name == name; });
  catalog_.putBack(std::move(kept), {});
}

void SchemaEditor::createView(const Name& name, std::string_view select) { run(dialect_.createView(name, select)); }

void SchemaEditor::dropView(const Name& name) {
  if (catalog_.exists(ObjectKind::View, name)) run({"drop view " + name});
}

}  // namespace host
