#pragma once

#include <filesystem>

namespace tests {

/// Makes the Firebird engine of this process, and of the tools that the tests run, read its settings from `folder`
/// (made there): the installation's, with no page cache shared among a database's attachments. Called before the
/// engine starts, as it reads them once.
void ownEngineSettings(const std::filesystem::path& folder);

}  // namespace tests
