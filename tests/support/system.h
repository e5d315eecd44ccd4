#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tests {

/// Where the runner, the plug-ins and the test programs are.
std::filesystem::path programFolder();

/// A folder of this process's own, which goes when the process ends, also when it is stopped by SIGTERM.
const std::filesystem::path& scratchFolder();

/// A shell command that stops something this process started but that would outlive it (a server that detaches): run
/// when the process is stopped by SIGTERM, before the processes it started are killed and its scratch folder goes.
void runWhenStopped(const std::string& command);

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

/// An environment variable set, or unset with no value, for as long as this lives; then as it was.
class EnvironmentSetting {
 public:
  EnvironmentSetting(std::string name, const std::optional<std::string>& value);
  ~EnvironmentSetting();
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

/// strace, to go before a command: it kills the command as it starts its `write`th write to `file`, or, with no write,
/// lists those writes in `listing`. It counts the writes to that file alone, so those to a log or the terminal do not
/// move the moment, which is then the same on any machine.
std::vector<std::string> killedAtWrite(const std::string& file, int write, const std::string& listing = "/dev/null");

}  // namespace tests
