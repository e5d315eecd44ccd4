#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tests {

/// Where the runner, the plug-ins and the test programs are.
std::filesystem::path programFolder();

/// A folder of this process's own, which goes when the process ends.
const std::filesystem::path& scratchFolder();

int freeLoopbackPort();

struct CommandResult {
  int exitCode;
  std::string output;  ///< Standard output and standard error.
};

CommandResult runShell(const std::string& command);
/// The same, but raises when the command fails.
std::string mustRun(const std::string& command);
std::string shellQuoted(std::string_view text);

std::string readFile(const std::filesystem::path& file);

}  // namespace tests
