#pragma once

#include <span>
#include <string_view>

#include "host/dataset.h"

/// Whether a name that a statement writes without quotes would read as one of the server's own words there, and so
/// reaches a field only in quotes: a customer's column "VALUE" on Firebird, "user" on PostgreSQL.
bool reservedWord(std::string_view name, PlainNames plain);

/// The server's own words, in capitals, in their order of bytes.
std::span<const std::string_view> reservedWords(PlainNames plain);
