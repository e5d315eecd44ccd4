#include "data/catalog.h"

namespace host {
namespace {

int number(const Registro& row, std::string_view field) { return static_cast<int>(row[field].AsInteger()); }

bool flag(const Registro& row, std::string_view field) { return number(row, field) != 0; }

Key::Kind keyKind(const Variant& letter) {
  if (letter == "P") return Key::Kind::Primary;
  return letter == "U" ? Key::Kind::Unique : Key::Kind::Foreign;
}

}  // namespace

bool Catalog::exists(ObjectKind kind, const Name& name) const {
  return !name.empty() && !connection_.Query(dialect_.objectsQuery(kind, name)).IsEmpty();
}

Names Catalog::all(ObjectKind kind) const {
  Names names;
  for (const Registro& row : connection_.Query(dialect_.objectsQuery(kind, {})))
    names.push_back(row["NAME"].AsString());
  std::ranges::sort(names);
  return names;
}

std::vector<Column> Catalog::columns(const Name& table) const {
  std::vector<Column> columns;
  for (const Registro& row : connection_.Query(dialect_.columnsQuery(table))) {
    const TipoCampo type{static_cast<TFieldType>(number(row, "FIELD_TYPE")), number(row, "FIELD_SIZE"),
                         number(row, "FIELD_SCALE")};
    columns.push_back({row["NAME"].AsString(), normalized(type), flag(row, "NOT_NULL")});
  }
  return columns;
}

std::vector<Key> Catalog::keys(const Name& table) const { return readKeys(table, false); }

std::optional<Key> Catalog::key(const Name& table, const Name& name) const {
  // Mostly there is none, and the name alone is much cheaper to ask for.
  return exists(ObjectKind::Constraint, name) ? findNamed(keys(table), name) : std::nullopt;
}

std::optional<Key> Catalog::primaryKey(const Name& table) const {
  for (const Key& key : keys(table)) {
    if (key.kind == Key::Kind::Primary) return key;
  }
  return {};
}

std::vector<Key> Catalog::referringKeys(const Name& table) const { return readKeys(table, true); }

std::vector<Key> Catalog::readKeys(const Name& table, bool referring) const {
  std::vector<Key> keys;
  for (const Registro& row : connection_.Query(dialect_.keysQuery(table, referring))) {
    if (keys.empty() || keys.back().name != row["NAME"] || keys.back().table != row["TABLE_NAME"]) {
      keys.push_back({.kind = keyKind(row["KIND"]),
                      .table = row["TABLE_NAME"].AsString(),
                      .name = row["NAME"].AsString(),
                      .refTable = row["REF_TABLE"].AsString(),
                      .cascadesDelete = flag(row, "CASCADES_DELETE"),
                      .cascadesUpdate = flag(row, "CASCADES_UPDATE")});
    }
    keys.back().fields.push_back(row["FIELD_NAME"].AsString());
    if (!row["REF_FIELD"].IsNull()) keys.back().refFields.push_back(row["REF_FIELD"].AsString());
  }
  return keys;
}

std::vector<Index> Catalog::indices(const Name& table) const {
  std::vector<Index> indices;
  for (const Registro& row : connection_.Query(dialect_.indicesQuery(table))) {
    if (indices.empty() || indices.back().name != row["NAME"]) {
      indices.push_back({table, row["NAME"].AsString(), {}, flag(row, "IS_UNIQUE"), flag(row, "IS_DESCENDING")});
    }
    indices.back().fields.push_back(row["FIELD_NAME"].AsString());
  }
  return indices;
}

std::vector<Trigger> Catalog::triggers(const Name& table) const {
  std::vector<Trigger> triggers;
  for (const Registro& row : connection_.Query(dialect_.triggersQuery(table))) {
    triggers.push_back({row["NAME"].AsString(), flag(row, "IS_ACTIVE")});
  }
  return triggers;
}

}  // namespace host
