#pragma once

#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "support/database_test.h"

namespace tests {

/// Rows that a customer would have entered into a table right after the release that created it, or the column that
/// a later release converts. The sample is a database of the oldest release, so without them such a table is still
/// empty when its conversion comes.
struct PlantedRows {
  std::string_view release;
  std::string_view table;
  std::string_view fields;
  std::vector<std::vector<Variant>> rows;
};

/// What a release must have made of rows planted before it.
struct ExpectedRows {
  std::string_view release;
  std::string_view query;
  Rows rows;
};

/// In the order of the chain.
extern const std::vector<PlantedRows> plantedRows;
extern const std::vector<ExpectedRows> expectedRows;

}  // namespace tests
