#pragma once

#include "servers/schema.h"

namespace tests {

/// Gives each of the tables that is empty one made-up row, and its parents theirs, since an empty table hides most
/// faults. A table that refuses the row stays empty. On `nDMConexao`'s database.
void giveEachEmptyTableARow(const host::Names& tables);

}  // namespace tests
