#include "conversion/schema_editor.h"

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
  // A key that a release does not drop first is the customer's, and the drop would fail on it; Firebird's refusal names
  // neither the key nor its table.
  std::vector<std::string> referring;
  std::optional<Key> first;
  for (const Key& key : catalog_.referringKeys(table)) {
    if (key.table == table) continue;
    referring.push_back(Format("the key %s of the table %s", key.name, key.table));
    if (!first) first = key;
  }
  if (first) {
    throw Exception(Format(
        "the table %s goes in this release, and %s refer%s to it. Nothing of the table was changed: drop th%s (as in "
        "alter table %s drop constraint %s), keeping elsewhere what the rows need, and upgrade again",
        table, Join(referring, " and "), referring.size() == 1 ? "s" : "",
        referring.size() == 1 ? "at key" : "ose keys", first->table, first->name));
  }
  Statements statements;
  // What a server keeps beside a trigger would outlive the table. Only where a refusal undoes it all may they go first.
  if (dialect_.schemaChanges() == Dialect::SchemaChanges::Transactional) {
    for (const Trigger& trigger : catalog_.triggers(table))
      append(statements, dialect_.dropTrigger(table, trigger.name));
  }
  statements.push_back("drop table " + table);
  run(statements);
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
