#pragma once

#include <memory>

#include "data/current_connection.h"
#include "dialects/schema_model.h"

namespace tests {

/// Stands in for a server that cannot be installed, as the connection of `nDMConexao`. It knows its schema and holds no
/// rows but those of `TnUtilEstrutura`: any other query for data finds nothing, unless an answer was prepared.
class RecordingConnection {
 public:
  explicit RecordingConnection(TTipoCon kind);

  /// The rows for every query that contains `fragment`.
  void answer(std::string fragment, const host::Names& fields, const std::vector<std::vector<Variant>>& rows);

  /// All that was sent since the last call, but for the catalogue queries.
  host::Statements takeSent();

 private:
  class Recorder;

  SchemaModel schema_;
  host::Statements sent_;
  std::vector<std::vector<Variant>> dependencies_;
  std::vector<std::pair<std::string, TnClientDataSet>> answers_;
  host::CurrentConnection connection_;
};

}  // namespace tests
