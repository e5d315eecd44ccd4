#pragma once

#include <string>
#include <vector>

#include "host/dataset.h"
#include "servers/schema.h"

namespace tests {

/// A row as its values between bars, alike on every server.
std::string rowText(const Registro& row);

/// The schema and the rows of `nDMConexao`'s database as sorted lines: the names of all objects, and all about the
/// tables given. Moments of the last two days count as alike, since they come from the clock.
std::vector<std::string> dump(const host::Names& tables);

bool isQuery(std::string_view sql);

/// The tables and views whose names occur in the statements, and the tables that refer to those.
host::Names tablesNamedIn(const std::vector<std::string>& statements);

/// The first lines that only one side has; empty when the dumps are alike.
std::string difference(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

}  // namespace tests
