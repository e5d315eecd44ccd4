#pragma once

// Running external tools. No shell is involved: each argument reaches the tool as it is.
//
// Both launchers wait for the tool and answer 0 when it succeeded. Otherwise they answer its exit code, 127 when it
// could not be started, or 128 plus the signal that ended it. A tool that shows no sign of work (no output, and no
// reads, writes or processor time of its own or of the processes that it started) for half an hour, or six hours where
// it `waitsOnAServer`, or for the seconds that DBMIG_TOOL_QUIET_SECONDS gives, is taken to hang: it is killed, and its
// run fails, saying so. Once the tool has ended, a process that it left behind holding its output keeps nobody waiting.

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct TnComando {
  std::string program;  ///< A name without a folder is looked for on the search path.
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;  ///< For the tool's process only: the place for credentials.
  /// Ends the tool when the caller's process ends, also when it is killed: for a tool that writes a file which only
  /// the caller may put to use or take away.
  bool endsWithCaller = false;
  /// The tool's work is done by a server, which the tool waits for with no work of its own, as while the server builds
  /// a large index: it may go six hours without a sign of work, not half an hour.
  bool waitsOnAServer = false;

  /// For messages. It leaves the environment out.
  std::string CommandLine() const;
};

/// The seconds that the environment's `variable` gives, a whole number above 0; `usual` where it gives none.
std::chrono::seconds SecondsFromTheEnvironment(const char* variable, std::chrono::seconds usual);

/// `output` gets all that the tool wrote, and the reason when it could not be started or was killed.
int WinExec32AndRedirectOutput(const TnComando& command, std::string& output);

/// Hands over each line as it comes. A handler that sets `stop` ends the tool, and the run counts as failed.
int CaptureExecute(const TnComando& command, const std::function<void(std::string_view line, bool& stop)>& onLine);
