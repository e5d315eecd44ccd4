#pragma once

// The database of release 21.2.1, as far as the releases rely on it, and a small sample company.
//
// Each business area describes its tables in one file, in alphabetical order, each followed by its keys and its
// reference rows. The sample's rows stand in a file of the same name under sample/. The order of description does not
// matter: all tables are created first, then all rows, then keys and indices, and last views and triggers.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/connection.h"
#include "host/conversion.h"

namespace host::baseline {

using namespace std::chrono_literals;

inline constexpr const char* release = "21.2.1";

enum class Sample { Without, With };

/// Creates the baseline in the empty database of `nDMConexao`.
void install(Sample sample);

/// The application's triggers that the baseline makes on PostgreSQL alone, each with its table: a model of the chain
/// made on another server knows them as the application's. The releases that make them again give them these names.
std::vector<std::pair<std::string, std::string>> postgresqlTriggers();

/// A column's type as the baseline has it, also in the sample's own tables; none for a column that it lacks.
std::optional<TipoCampo> columnType(const std::string& table, const std::string& field);

/// The tables that the sample company has beyond the baseline: some databases had them already at this release,
/// before a later one created them where they were missing. Describing the sample asks `nDMConexao`.
std::vector<std::string> sampleTables();

class Description {
 public:
  using Text = const char*;
  using Work = std::function<void(TnDMConvBase&)>;

  /// With an empty `primaryKey` the table has none.
  void table(Text name, Text primaryKey, const std::vector<Coluna>& columns);
  void rows(Text table, Text fields, const std::vector<std::vector<Variant>>& values);

  /// A primary key from before they were all called "PK" + table; describe the table itself without one.
  void primaryKey(Text table, Text name, Text fields);
  void unique(Text table, Text name, Text fields);
  void index(Text table, Text name, Text fields);
  /// Over fields that have the same names in both tables.
  void foreignKey(Text table, Text name, Text fields, Text refTable, OpcoesChave options = {});
  void foreignKey(Text table, Text name, Text fields, Text refTable, Text refFields, OpcoesChave options = {});

  /// Sequences, views and triggers. `PegarTipoCon()` may be asked here, and also while describing.
  void last(Work work);

  void apply(TnDMConvBase& dm) const;

  const std::vector<std::string>& tableNames() const { return tableNames_; }
  const std::map<std::string, std::vector<Coluna>>& columns() const { return columns_; }

 private:
  std::vector<std::string> tableNames_;
  std::map<std::string, std::vector<Coluna>> columns_;
  std::vector<Work> tables_;
  std::vector<std::string> inserts_;
  std::vector<Work> keys_;
  std::vector<Work> foreignKeys_;
  std::vector<Work> last_;
};

}  // namespace host::baseline
