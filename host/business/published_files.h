#pragma once

// Where the published tables come from: a folder of UTF-8 files, tab-separated, without quoting, whose header row
// begins with "code" and "description".

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/published_tables.h"

namespace host::published {

std::string_view fileName(TabelaPublicada table);

/// Reads the tables that the folder has, in place of those read before. A malformed file raises, naming file and line.
void load(const std::filesystem::path& folder);

/// Goes back to having no tables, and forgets which were asked for.
void unload();

/// The files of the tables that were asked for and are not at hand.
std::vector<std::string> lacking();

/// Whether a list that comes whole from a table that is not at hand stops the release (as the runner has it, unless
/// the user says to go on) or is left empty (the default, for a host that knows what it gives).
void lackingStops(bool stops);

/// The file and line of the row whose texts a statement quotes the most of; empty when it quotes none.
std::string originOf(std::string_view sql);

}  // namespace host::published
