#pragma once

#include <string_view>

#include "host/dataset.h"

/// Whether a name that a statement writes without quotes would read as one of the server's own words there, and so
/// reaches a field only in quotes: a customer's column "VALUE" on Firebird.
bool reservedWord(std::string_view name, PlainNames plain);
