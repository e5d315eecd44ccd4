#pragma once

#include <optional>
#include <vector>

#include "host/connection.h"
#include "servers/dialect.h"

namespace host {

/// Reads what a database holds. It remembers nothing, since any statement of a plug-in may change the schema.
/// A table that does not exist has no columns, keys, indices or triggers.
class Catalog {
 public:
  explicit Catalog(TnSQLConnection& connection) : connection_(connection), dialect_(connection.Dialect()) {}

  bool exists(ObjectKind kind, const Name& name) const;
  Names all(ObjectKind kind) const;

  std::vector<Column> columns(const Name& table) const;
  std::vector<Key> keys(const Name& table) const;
  std::optional<Key> key(const Name& table, const Name& name) const;
  std::optional<Key> primaryKey(const Name& table) const;
  /// The foreign keys that point at the table, its own included.
  std::vector<Key> referringKeys(const Name& table) const;
  std::vector<Index> indices(const Name& table) const;
  std::vector<Trigger> triggers(const Name& table) const;

 private:
  std::vector<Key> readKeys(const Name& table, bool referring) const;

  TnSQLConnection& connection_;
  const Dialect& dialect_;
};

}  // namespace host
