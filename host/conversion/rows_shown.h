#pragma once

#include <string>

#include "host/dataset.h"
#include "servers/schema.h"

namespace host {

/// A row that a stop names, by the columns that `row` was read with, in their order: "(A = 1, B = null)", each column
/// under its name in `names`.
std::string shownRow(const Registro& row, const Names& names);

}  // namespace host
