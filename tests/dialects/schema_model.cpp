/*
 * Plays the server's catalogue in memory. `change` reduces a statement to its skeleton, matches it
 * against the patterns of the dialect in use and hands the captured parts to a method for that
 * kind of change, which raises `Exception` when a rule of the server refuses it. `answer` goes the
 * other way: it recognises a catalogue query by having the dialect write it again, and builds the
 * rows from the same tables. Names taken from skeletons are in upper case and are compared
 * exactly. Some checks run after the model was altered, because they judge the new state.
 */
#include "dialects/schema_model.h"

#include <functional>

#include "host/text.h"

namespace tests {

using namespace host;

namespace {

void require(bool allowed, std::string_view refusal, std::string_view name) {
  if (!allowed) throw Exception(Format("%s: %s", refusal, name));
}

template <typename Object>
bool eraseNamed(std::vector<Object>& objects, const Name& name) {
  return std::erase_if(objects, [&](const Object& object) { return object.name == name; }) != 0;
}

/// From "NAME TYPE(MEASURES) NOT NULL".
Column columnOf(const std::string& definition, bool oracle) {
  using enum TFieldType;
  using Types = std::map<std::string, TFieldType>;
  // Each server knows only the types of its own map, so VARCHAR is refused for Oracle and VARCHAR2
  // for SQL Server.
  static const Types ofOracle{{"VARCHAR2", Varchar}, {"CHAR", Char},           {"NUMBER", Numeric}, {"FLOAT", Double},
                              {"DATE", Date},        {"TIMESTAMP", Timestamp}, {"BLOB", Blob},      {"CLOB", Clob}};
  static const Types ofSQLServer{{"VARCHAR", Varchar},     {"CHAR", Char},     {"SMALLINT", Smallint},
                                 {"INTEGER", Integer},     {"BIGINT", Bigint}, {"NUMERIC", Numeric},
                                 {"FLOAT", Double},        {"DATE", Date},     {"TIME", Time},
                                 {"DATETIME2", Timestamp}, {"VARBINARY", Blob}};
  // Parentheses keep a type in one word: "VALOR NUMERIC(15, 2) NOT NULL" has NUMERIC(15, 2) as its
  // second word, which splits into "NUMERIC" and "15, 2)". `std::stoi` then stops at the closing
  // parenthesis and reads 15 and 2.
  const auto words = partsOf(definition, ' ');
  const auto type = Split(words.at(1), '(');
  const Types& types = oracle ? ofOracle : ofSQLServer;
  require(types.contains(type[0]), "no such type", type[0]);

  Column column{words[0], {types.at(type[0])}, definition.ends_with(" NOT NULL")};
  // Has to come before the measures are read, since MAX is no number. VARBINARY(MAX) is spared by
  // the test for Blob.
  if (words[1] == "VARCHAR(MAX)") {
    column.type.type = Clob;
  } else if (type.size() > 1 && column.type.type != Blob) {
    const auto measures = Split(type[1], ',');
    column.type.size = std::stoi(measures[0]);
    if (measures.size() > 1) column.type.scale = std::stoi(measures[1]);
    require(column.type.size > 0, "no such size", words[1]);
  }
  return column;
}

// Gives one row for each column of a key, so a key of two columns takes two rows that differ only
// in FIELD_NAME and REF_FIELD.
TnClientDataSet rowsOf(const std::vector<Key>& keys) {
  TnClientDataSet rows(
      {"KIND", "TABLE_NAME", "NAME", "FIELD_NAME", "REF_TABLE", "REF_FIELD", "CASCADES_DELETE", "CASCADES_UPDATE"});
  for (const Key& key : keys) {
    const bool foreign = key.kind == Key::Kind::Foreign;
    for (std::size_t i = 0; i < key.fields.size(); ++i) {
      // The letter is picked by the numeric value of `Key::Kind`, so a change in the order of its
      // values changes the letters. Only a foreign key has `refFields` to index; the others give
      // null.
      rows.Append({std::string(1, "PUF"[static_cast<int>(key.kind)]), key.table, key.name, key.fields[i], key.refTable,
                   foreign ? Variant(key.refFields[i]) : Variant(), key.cascadesDelete, key.cascadesUpdate});
    }
  }
  return rows;
}

/// The name for which `query` writes this very statement.
std::optional<Name> askedAbout(const std::string& sql, const std::function<std::string(const Name&)>& query) {
  // The query written for "@" shows where the name begins. The name is then read from `sql` up to
  // the next quote, and writing the query again with it must give `sql` exactly; this rejects a
  // different query that merely has some text at that place.
  const std::size_t start = query("@").find('@');
  if (start >= sql.size()) return {};
  const Name name = sql.substr(start, sql.find('\'', start) - start);
  return query(name) == sql ? std::optional(name) : std::nullopt;
}

}  // namespace

bool SchemaModel::changesSchema(std::string_view skeleton) {
  return skeleton.starts_with("CREATE ") || skeleton.starts_with("ALTER ") || skeleton.starts_with("DROP ") ||
         skeleton.starts_with("EXEC SP_RENAME ");
}

void SchemaModel::change(const std::string& sql) {
  Phrase said(skeletonOf(sql));
  // The test for a `CREATE OR` statement, in the wording of each server. Like every call of `is`,
  // it replaces what `said` captured, so the parts must be read before another pattern is tried.
  const auto creates = [&](const char* what) {
    return said.is(Format("CREATE OR %s %s", oracle() ? "REPLACE" : "ALTER", what));
  };

  if (said.is("ALTER TABLE ? ...")) return alterTable(said[0], Phrase(said[1]));
  if (said.is("CREATE TABLE ? ?")) return createTable(said[0], said[1]);
  if (said.is("DROP TABLE ?")) return dropTable(said[0]);
  // When the UNIQUE pattern matches, the second is not tried and the captures stay valid: name,
  // table, columns, and then the filter, which is empty when there is none.
  if (const bool unique = said.is("CREATE UNIQUE INDEX ? ON ? ? ..."); unique || said.is("CREATE INDEX ? ON ? ? ...")) {
    // The added comma lets a DESC after the last column be found like the others: "A DESC" becomes
    // "A DESC," and then "A,". The index has one flag for its direction, taken from the last
    // column.
    const Names fields = fieldList(StringReplace(said[2] + ",", " DESC,", ","));
    return createIndex({said[1], said[0], fields, unique, said[2].ends_with(" DESC")}, said[3]);
  }
  if (said.is(oracle() ? "DROP INDEX ?" : "DROP INDEX ? ON ?")) return dropIndex(said[0]);
  if (oracle() && creates("TRIGGER ? ...")) {
    // The table is the word after the first " ON ". In "BEFORE INSERT ON PEDIDO FOR EACH ROW" the
    // name starts at 17 and the next blank is at 23, which gives the six letters of PEDIDO.
    const std::size_t on = said[1].find(" ON ") + 4;
    return createTrigger(said[0], said[1].substr(on, said[1].find(' ', on) - on));
  }
  if (!oracle() && (creates("TRIGGER ? ON ? ...") || said.is("CREATE TRIGGER ? ON ? ...")))
    return createTrigger(said[0], said[1]);

  if (!oracle() && said.is("EXEC SP_RENAME ...")) {
    // The skeleton has its literals emptied, so the names are read from the statement itself. For
    // "exec sp_rename 'T.A', 'B', 'COLUMN'" the pieces 1 and 3 are T.A and B. They keep the case
    // in which they were written.
    const auto arguments = Split(sql, '\'');
    const auto old = Split(arguments[1], '.');
    renameColumn(old[0], old[1], arguments[3]);
  } else if (said.is("DROP TRIGGER ?")) {
    eraseNamed(tableOfTrigger(said[0]).triggers, said[0]);
  } else if (oracle() && said.is("ALTER TRIGGER ? ?")) {
    // The search cannot fail here, because `tableOfTrigger` has raised already if no table has the
    // trigger.
    std::ranges::find(tableOfTrigger(said[0]).triggers, said[0], &Trigger::name)->active = said[1] == "ENABLE";
  } else if (said.is("CREATE SEQUENCE ? START WITH ?")) {
    checkNewName(ObjectKind::Sequence, said[0]);
    sequences_.insert(said[0]);
  } else if (creates("VIEW ? AS ...")) {
    views_.insert(said[0]);
  } else {
    // The last pattern doubles as the refusal of every statement that matched none, so a new kind
    // of statement needs its branch above this one.
    require(said.is("DROP VIEW ?") && views_.erase(said[0]) != 0, "cannot be done", sql);
  }
}

void SchemaModel::createTable(const Name& name, const std::string& elements) {
  checkNewName(ObjectKind::Table, name);
  // The table must exist before its elements are read, as `addColumn` and `addKey` look it up by
  // name. Elements are taken in order, so a constraint has to follow the columns it names.
  tables_[name];
  for (const std::string& element : partsOf(elements, ',')) {
    if (element.starts_with("CONSTRAINT ")) {
      addKey(name, Phrase(element));
    } else {
      addColumn(name, element);
    }
  }
}

void SchemaModel::dropTable(const Name& name) {
  // A key by which the table refers to itself goes with it and does not hold it back.
  for (const Key& key : referringKeys(name)) require(key.table == name, "ORA-02449, Msg 3726: referred to", key.name);
  require(tables_.erase(name) != 0, "no such table", name);
}

void SchemaModel::alterTable(const Name& name, Phrase action) {
  // Must be tried before the plain ADD, which would take CONSTRAINT for a column on SQL Server.
  // The word is put back so that `addKey` gets the same clause as from `createTable`.
  if (action.is("ADD CONSTRAINT ...")) return addKey(name, Phrase("CONSTRAINT " + action[0]));
  if (action.is("DROP CONSTRAINT ?")) return dropKey(name, action[0]);
  // Oracle's form has the definition in parentheses, "ADD (A NUMBER(5))", which the capture
  // removes; SQL Server's has it bare.
  if (action.is(oracle() ? "ADD ?" : "ADD ...")) return addColumn(name, action[0]);
  if (action.is("DROP COLUMN ?")) {
    checkNothingUses(name, action[0]);
    return require(eraseNamed(table(name).columns, action[0]), "no such column", action[0]);
  }
  if (oracle()) {
    // A key's index is not kept apart from the key, so dropping the key covers both.
    if (action.is("DROP CONSTRAINT ? DROP INDEX")) return dropKey(name, action[0]);
    // The order matters: "MODIFY ?" takes the parentheses off "MODIFY (A NUMBER(5))", while "..."
    // would leave them on.
    if (action.is("MODIFY ?") || action.is("MODIFY ...")) return modifyColumn(name, Phrase(action[0]));
    require(action.is("RENAME COLUMN ? TO ?"), "cannot be done to", name);
    return renameColumn(name, action[0], action[1]);
  }
  if (action.is("ALTER COLUMN ...")) return alterColumn(name, action[0]);
  require(action.is("? TRIGGER ?"), "cannot be done to", name);
  std::ranges::find(tableOfTrigger(action[1]).triggers, action[1], &Trigger::name)->active = action[0] == "ENABLE";
}

void SchemaModel::addColumn(const Name& name, const std::string& definition) {
  const Column added = columnOf(definition, oracle());
  require(!findNamed(table(name).columns, added.name), "column exists", added.name);
  table(name).columns.push_back(added);
}

// Changes either whether the column may be null or its type. The model has no rows, but types are
// judged as if the column held data, so what Oracle allows only for an empty column is refused.
void SchemaModel::modifyColumn(const Name& name, Phrase change) {
  if (const bool notNull = change.is("? NOT NULL"); notNull || change.is("? NULL")) {
    require(column(name, change[0]).notNull != notNull, "ORA-01442, ORA-01451: it is so already", change[0]);
    column(name, change[0]).notNull = notNull;
    return;
  }
  require(change.is("? ..."), "cannot be done to", name);
  TipoCampo& type = column(name, change[0]).type;
  const TipoCampo wanted = columnOf(change[0] + " " + change[1], true).type;
  if (wanted.type != type.type) {
    require((isText(type) && isText(wanted)) || (type == Date && wanted == Timestamp), "ORA-01439: must be empty",
            change[0]);
  } else if (type.type == TFieldType::Numeric) {
    // Neither the decimals nor the digits before them may shrink. From NUMBER(10,2), with 8 whole
    // digits, NUMBER(12,4) passes with 8, but NUMBER(12,5) is refused with 7 although it is
    // longer.
    require(wanted.scale >= type.scale && wanted.size - wanted.scale >= type.size - type.scale,
            "ORA-01440: must be empty", change[0]);
  }
  type = wanted;
}

// The new definition replaces the old one whole: a column that was NOT NULL becomes nullable
// unless the statement repeats it. The column must be free of keys and indices first.
void SchemaModel::alterColumn(const Name& name, const std::string& definition) {
  const Column wanted = columnOf(definition, false);
  checkNothingUses(name, wanted.name);
  Column& current = column(name, wanted.name);
  require((current.type == Blob) == (wanted.type == Blob), "Msg 257: no implicit conversion", wanted.name);
  current = wanted;
}

void SchemaModel::renameColumn(const Name& name, const Name& from, const Name& to) {
  // Only SQL Server can have entries here, since `createIndex` refuses a filter for Oracle.
  for (const auto& [index, fields] : table(name).filters) require(!contains(fields, from), "Msg 5074: used by", index);
  require(!findNamed(table(name).columns, to), "column exists", to);
  column(name, from).name = to;
  for (Index& index : table(name).indices) std::ranges::replace(index.fields, from, to);
  // Every table is visited, because foreign keys elsewhere name the column too. A key by which the
  // table refers to itself may need both replacements.
  for (auto& [owner, other] : tables_) {
    for (Key& key : other.keys) {
      if (owner == name) std::ranges::replace(key.fields, from, to);
      if (key.refTable == name) std::ranges::replace(key.refFields, from, to);
    }
  }
}

// Reads a clause such as "CONSTRAINT FK FOREIGN KEY (A) REFERENCES T (B) ON DELETE CASCADE",
// captured as FK, A, T, B and the rest. In all three patterns the first two captures are the key's
// name and its columns, which the common part below relies on.
void SchemaModel::addKey(const Name& name, Phrase clause) {
  Key key{.table = name};
  if (clause.is("CONSTRAINT ? FOREIGN KEY ? REFERENCES ? ? ...")) {
    key = {Key::Kind::Foreign, name, {}, {}, clause[2], fieldList(clause[3])};
    // ON DELETE is looked for at the start of the rest and ON UPDATE at its end, so a clause with
    // both has them in that order.
    key.cascadesDelete = clause[4].starts_with("ON DELETE CASCADE");
    key.cascadesUpdate = clause[4].ends_with("ON UPDATE CASCADE");
  } else if (clause.is("CONSTRAINT ? UNIQUE ?")) {
    key.kind = Key::Kind::Unique;
  } else {
    require(clause.is("CONSTRAINT ? PRIMARY KEY ?"), "no such key on", name);
    key.kind = Key::Kind::Primary;
  }
  key.name = clause[0];
  key.fields = fieldList(clause[1]);

  checkNewName(ObjectKind::Constraint, key.name);
  for (const Name& field : key.fields) {
    // `column` also raises if the field does not exist, so this lookup matters for every kind of
    // key, not just the primary one.
    const bool notNull = column(name, field).notNull;
    require(notNull || key.kind != Key::Kind::Primary, "Msg 8111: nullable", field);
  }
  for (const Key& other : table(name).keys) {
    require(key.kind != Key::Kind::Primary || other.kind != key.kind, "a second primary key", key.name);
    // For keys that are not foreign both `refTable` are empty, so a unique key on the columns of
    // the primary key is refused as well.
    require(!oracle() || other.fields != key.fields || other.refTable != key.refTable,
            "ORA-02261, ORA-02275: the same key as", other.name);
  }
  // Stored before the check of foreign keys, whose walk along the cascades has to meet the new
  // key; stored after the loop above, which would otherwise compare the key with itself.
  table(name).keys.push_back(key);
  if (key.kind == Key::Kind::Foreign) return checkForeignKey(key);
  // Oracle's key adopts an index that is there.
  if (oracle()) std::erase_if(table(name).indices, [&](const Index& index) { return index.fields == key.fields; });
}

void SchemaModel::checkForeignKey(const Key& key) {
  // The parent needs a primary or unique key on exactly these columns in the same order; a unique
  // index alone does not count.
  const auto isReferred = [&](const Key& other) {
    return other.kind != Key::Kind::Foreign && other.fields == key.refFields;
  };
  require(std::ranges::any_of(table(key.refTable).keys, isReferred), "ORA-02270, Msg 1776: no key for", key.name);
  for (std::size_t i = 0; i < key.fields.size(); ++i) {
    const TipoCampo ours = column(key.table, key.fields[i]).type;
    const TipoCampo theirs = column(key.refTable, key.refFields.at(i)).type;
    // Oracle needs only the same kind of type and lets the text types mix, whatever their sizes.
    // SQL Server is held to equal types.
    require(oracle() ? ours.type == theirs.type || (isText(ours) && isText(theirs)) : ours == theirs,
            "ORA-02267, Msg 1753, Msg 1778: another type than its parent", key.table + "." + key.fields[i]);
  }
  if (oracle()) return require(!key.cascadesUpdate, "ORA-00905: there is no ON UPDATE", key.name);

  // Deletes and updates cascade separately, so the walk is made once for each action that the new
  // key has.
  for (bool Key::*cascades : {&Key::cascadesDelete, &Key::cascadesUpdate}) {
    if (!(key.*cascades)) continue;
    std::set<Name> reached;
    // Climbs from a table to its parents over cascading keys and refuses a table met twice. If A
    // refers to B and C, and both refer to D, the walk from A meets A, B, D, C and then D again. A
    // cycle, or a table that cascades to itself, is refused the same way, which also ends the
    // recursion.
    const std::function<void(const Name&)> climb = [&](const Name& name) {
      require(reached.insert(name).second, "Msg 1785: a second cascade path", key.name);
      for (const Key& other : table(name).keys) {
        if (other.*cascades) climb(other.refTable);
      }
    };
    for (const auto& [name, ignored] : tables_) {
      // Each start has its own set: two tables may well share a parent, as long as no single one
      // reaches it twice.
      reached.clear();
      climb(name);
    }
  }
}

void SchemaModel::dropKey(const Name& name, const Name& keyName) {
  const auto key = findNamed(table(name).keys, keyName);
  require(key.has_value(), "no such key", keyName);
  eraseNamed(table(name).keys, keyName);
  if (key->kind == Key::Kind::Foreign) return;
  // The key is gone from the table by now, but its columns are still needed to find foreign keys
  // that rest on them. Here a reference from the same table counts too, unlike in `dropTable`.
  for (const Key& other : referringKeys(name))
    require(other.refFields != key->fields, "ORA-02273, Msg 3725: referred to", other.name);
}

void SchemaModel::createIndex(Index index, const std::string& filter) {
  checkNewName(ObjectKind::Index, index.name);
  Table& owner = table(index.table);
  for (const Name& field : index.fields) {
    // Called only because it raises for a missing column.
    column(index.table, field);
    // A column is noted for the filter if it is in the index and stands between blanks in the
    // condition, as A does in "WHERE A IS NOT NULL". `renameColumn` reads these notes.
    if (filter.find(" " + field + " ") != std::string::npos) owner.filters[index.name].push_back(field);
  }
  if (oracle()) {
    require(filter.empty(), "there are no filtered indices", index.name);
    // Oracle refuses a second index on the same list of columns. Order counts: (A, B) and (B, A)
    // may stand side by side.
    for (const Index& other : owner.indices) require(other.fields != index.fields, "ORA-01408: indexed by", other.name);
    for (const Key& key : owner.keys)
      require(key.kind == Key::Kind::Foreign || key.fields != index.fields, "ORA-01408: indexed by", key.name);
  }
  owner.indices.push_back(std::move(index));
}

void SchemaModel::dropIndex(const Name& name) {
  for (auto& [ignored, owner] : tables_) {
    if (!eraseNamed(owner.indices, name)) continue;
    // Left behind, the entry would make `renameColumn` refuse a column on account of an index that
    // is gone.
    owner.filters.erase(name);
    return;
  }
  require(false, "no such index", name);
}

void SchemaModel::createTrigger(const Name& name, const Name& tableName) {
  // Removing a trigger of this name first makes the statement a replacement, without a second
  // entry.
  eraseNamed(table(tableName).triggers, name);
  table(tableName).triggers.push_back({name});
}

SchemaModel::Table& SchemaModel::table(const Name& name) {
  require(tables_.contains(name), "no such table", name);
  return tables_.at(name);
}

Column& SchemaModel::column(const Name& tableName, const Name& name) {
  auto& columns = table(tableName).columns;
  const auto found = std::ranges::find(columns, name, &Column::name);
  require(found != columns.end(), "no such column", name);
  return *found;
}

SchemaModel::Table& SchemaModel::tableOfTrigger(const Name& name) {
  for (auto& [ignored, owner] : tables_) {
    if (findNamed(owner.triggers, name)) return owner;
  }
  throw Exception(Format("no such trigger: %s", name));
}

// Raises if the name is taken among objects of its kind or, for Oracle, has more than 30
// characters: 30 pass and 31 do not.
void SchemaModel::checkNewName(ObjectKind kind, const Name& name) const {
  require(!contains(names(kind), name), "name in use", name);
  require(!oracle() || name.size() <= 30, "ORA-00972: too long before version 12.2", name);
}

void SchemaModel::checkNothingUses(const Name& tableName, const Name& field) {
  for (const Key& key : table(tableName).keys) require(!contains(key.fields, field), "Msg 5074: used by", key.name);
  for (const Index& index : table(tableName).indices)
    require(!contains(index.fields, field), "Msg 5074: used by", index.name);
}

Names SchemaModel::names(ObjectKind kind) const {
  if (kind == ObjectKind::View) return {views_.begin(), views_.end()};
  if (kind == ObjectKind::Sequence) return {sequences_.begin(), sequences_.end()};
  Names all;
  for (const auto& [name, owner] : tables_) {
    if (kind == ObjectKind::Table) {
      all.push_back(name);
      continue;
    }
    for (const Key& key : owner.keys) {
      // Primary and unique keys count among the indices too, so a new index cannot take the name
      // of one. Foreign keys count only as constraints.
      if (kind == ObjectKind::Constraint || key.kind != Key::Kind::Foreign) all.push_back(key.name);
    }
    if (kind != ObjectKind::Index) continue;
    for (const Index& index : owner.indices) all.push_back(index.name);
  }
  return all;
}

std::vector<Key> SchemaModel::referringKeys(const Name& name) const {
  std::vector<Key> keys;
  for (const auto& [ignored, owner] : tables_) {
    for (const Key& key : owner.keys) {
      if (key.refTable == name) keys.push_back(key);
    }
  }
  return keys;
}

std::optional<TnClientDataSet> SchemaModel::answer(const std::string& sql) const {
  const auto tableAskedAbout = [&](const std::function<std::string(const Name&)>& query) -> const Table* {
    // Tells two cases apart: a null pointer means that this is another query, while the empty
    // table means the right query about a table that does not exist, which is answered with no
    // rows.
    static const Table missing;
    const auto name = askedAbout(sql, query);
    if (!name) return nullptr;
    return tables_.contains(*name) ? &tables_.at(*name) : &missing;
  };

  if (const Table* asked = tableAskedAbout([&](const Name& name) { return dialect_.columnsQuery(name); })) {
    TnClientDataSet rows({"NAME", "FIELD_TYPE", "FIELD_SIZE", "FIELD_SCALE", "NOT_NULL"});
    for (const auto& [name, type, notNull] : asked->columns)
      rows.Append({name, static_cast<int>(type.type), type.size, type.scale, notNull});
    return rows;
  }
  if (const Table* asked = tableAskedAbout([&](const Name& name) { return dialect_.keysQuery(name, false); }))
    return rowsOf(asked->keys);
  // With `true` the dialect asks for the keys that refer to the table, which may belong to any
  // table.
  if (const auto asked = askedAbout(sql, [&](const Name& name) { return dialect_.keysQuery(name, true); }))
    return rowsOf(referringKeys(*asked));
  if (const Table* asked = tableAskedAbout([&](const Name& name) { return dialect_.indicesQuery(name); })) {
    TnClientDataSet rows({"NAME", "FIELD_NAME", "IS_UNIQUE", "IS_DESCENDING"});
    for (const Index& index : asked->indices) {
      for (const Name& field : index.fields) rows.Append({index.name, field, index.unique, index.descending});
    }
    return rows;
  }
  if (const Table* asked = tableAskedAbout([&](const Name& name) { return dialect_.triggersQuery(name); })) {
    TnClientDataSet rows({"NAME", "IS_ACTIVE"});
    for (const Trigger& trigger : asked->triggers) rows.Append({trigger.name, trigger.active});
    return rows;
  }
  for (const ObjectKind kind :
       {ObjectKind::Table, ObjectKind::View, ObjectKind::Sequence, ObjectKind::Constraint, ObjectKind::Index}) {
    const auto asked = askedAbout(sql, [&](const Name& name) { return dialect_.objectsQuery(kind, name); });
    // The query comes in two forms, for one name or for all; `asked` is empty for the second, and
    // then no name is left out.
    if (!asked && sql != dialect_.objectsQuery(kind, {})) continue;
    TnClientDataSet rows({"NAME"});
    for (const Name& name : names(kind)) {
      if (!asked || name == *asked) rows.Append({name});
    }
    return rows;
  }
  return {};
}

}  // namespace tests
