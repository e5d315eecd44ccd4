#pragma once

#include <map>
#include <optional>
#include <set>

#include "dialects/statement.h"
#include "host/dataset.h"
#include "servers/dialect.h"

namespace tests {

/// The schema of an Oracle or SQL Server database, kept from the statements that change it. It raises `Exception` for
/// a change that it cannot read, and for one that the server's manual says is refused, with the server's error number.
class SchemaModel {
 public:
  explicit SchemaModel(const host::Dialect& dialect) : dialect_(dialect) {}

  static bool changesSchema(std::string_view skeleton);
  void change(const std::string& sql);

  /// Nothing for a query that is not one of the dialect's catalogue queries.
  std::optional<TnClientDataSet> answer(const std::string& sql) const;

 private:
  using Name = host::Name;

  struct Table {
    std::vector<host::Column> columns;
    std::vector<host::Key> keys;
    std::vector<host::Index> indices;
    std::vector<host::Trigger> triggers;
    std::map<Name, host::Names> filters;  ///< The columns in the condition of each filtered index.
  };

  void createTable(const Name& name, const std::string& elements);
  void dropTable(const Name& name);
  void alterTable(const Name& name, Phrase action);
  void addColumn(const Name& name, const std::string& definition);
  void modifyColumn(const Name& name, Phrase change);
  void alterColumn(const Name& name, const std::string& definition);
  void renameColumn(const Name& name, const Name& from, const Name& to);
  void addKey(const Name& name, Phrase clause);
  void checkForeignKey(const host::Key& key);
  void dropKey(const Name& name, const Name& keyName);
  void createIndex(host::Index index, const std::string& filter);
  void dropIndex(const Name& name);
  void createTrigger(const Name& name, const Name& tableName);

  bool oracle() const { return dialect_.kind() == TTipoCon::Oracle; }
  Table& table(const Name& name);
  host::Column& column(const Name& tableName, const Name& name);
  Table& tableOfTrigger(const Name& name);
  void checkNewName(host::ObjectKind kind, const Name& name) const;
  void checkNothingUses(const Name& tableName, const Name& field);
  host::Names names(host::ObjectKind kind) const;
  std::vector<host::Key> referringKeys(const Name& name) const;

  const host::Dialect& dialect_;
  std::map<Name, Table> tables_;
  std::set<Name> views_;
  std::set<Name> sequences_;
};

}  // namespace tests
