#pragma once

#include <string>

#include "host/connection.h"
#include "servers/schema.h"

namespace tests {

/// A value of the column's type for a default; empty where it takes none of ours.
std::string defaultFor(const TipoCampo& type);

/// A definition without what a retype or a rename of the application's column brings along by itself: the casts of
/// PostgreSQL, spaces, quotes, capitals, and the column's old name, where `now` is the new one.
std::string normalized(std::string text, const host::Name& column = {}, const host::Name& now = {});

/// A definition read after a rename of `column` to `now`, with the column of a view that PostgreSQL carries across the
/// rename under the old name ("NOW AS COLUMN", which a view over that view reads by the old name still) taken as the
/// column itself.
std::string asCarried(const std::string& definition, const host::Name& column, const host::Name& now);

}  // namespace tests
