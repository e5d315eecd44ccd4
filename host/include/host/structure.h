#pragma once

#include <string_view>

#include "host/conversion.h"

/// Takes away what keeps the server from changing a column's type by a plain statement, and puts it back later.
/// What was taken away is written down in the database, so an upgrade that is cut off in between loses none of it.
class TnUtilEstrutura {
 public:
  explicit TnUtilEstrutura(TnDMConvBase& dm) : dm_(dm) {}

  /// Drops the keys and indices over the column, and the foreign keys that refer to it.
  void RemoverDependencias(std::string_view table, std::string_view field);
  /// Creates again all that was dropped, also by an earlier run. What the server refuses stays written down, and
  /// raises once the rest is back.
  void RecriarDependencias();

 private:
  TnDMConvBase& dm_;
};
