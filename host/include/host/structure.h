#pragma once

#include <string_view>

#include "host/conversion.h"

/// Takes away what keeps the server from changing a column's type by a plain statement, and puts it back later.
class TnUtilEstrutura {
 public:
  explicit TnUtilEstrutura(TnDMConvBase& dm) : dm_(dm) {}

  /// Drops the foreign keys that are over the column or refer to it.
  void RemoverDependencias(std::string_view table, std::string_view field);
  /// Creates again all that was dropped.
  void RecriarDependencias();

 private:
  TnDMConvBase& dm_;
};
