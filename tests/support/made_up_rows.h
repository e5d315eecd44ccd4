#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "servers/schema.h"

namespace tests {

/// Gives each of the tables that is empty one made-up row, and its parents theirs, since an empty table hides most
/// faults. A table that refuses the row stays empty. On `nDMConexao`'s database.
void giveEachEmptyTableARow(const host::Names& tables);

/// Gives every other row of a table values of the customer's own, as a customer edits the rows that a release shipped:
/// an end of its own where a line has none (after its start), and a text of its own in each description. The columns
/// `added` (new with the last release) get values of every kind where they have none: a text, a date, an amount, and
/// the first key of the table they point to, by a foreign key or by their name. Other whole numbers are left alone,
/// since most are codes of lists that no table holds. A value that the table refuses is not given.
void giveCustomersOwnValues(const host::Name& table, const host::Names& added = {});

/// The first code of another table whose key ends in the column, such as ESOCIALTRANSACAO's for a column
/// CODIGOESOCIALTRANSACAO: for a whole number that points to a table without a foreign key.
std::optional<Variant> firstKeyItNames(const host::Name& table, const host::Name& column);

/// Gives the texts of a table that `giveCustomersOwnValues` changed back what they had, where a release rightly needs
/// the system's own, such as the name of a currency that it looks for. Whether there were any.
bool takeBackCustomersOwnTexts(const host::Name& table);

/// Gives the rows of the codes that these statements of a release change or delete (by `where CODE = 9209`, or `in`)
/// ends and texts of the customer's own as `giveCustomersOwnValues` does, and plants a copy of a table's first row
/// under each code of its key that it lacks: the rows that the release's next run works on. The tables where it did.
host::Names giveTheNamedRowsCustomersOwnValues(const std::vector<std::string>& statements);

/// Whether a value, as `rowText` writes it, is one that `giveCustomersOwnValues` gave.
bool isCustomersOwn(std::string_view value);

}  // namespace tests
