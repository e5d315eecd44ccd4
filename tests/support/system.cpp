#include "support/system.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/error.h"
#include "host/text.h"

namespace tests {

namespace fs = std::filesystem;

fs::path programFolder() { return fs::canonical("/proc/self/exe").parent_path(); }

const fs::path& scratchFolder() {
  static const struct Folder {
    fs::path path;
    Folder() {
      std::string name = fs::temp_directory_path() / "dbmig-test-XXXXXX";
      if (mkdtemp(name.data()) == nullptr) throw Exception("cannot create " + name);
      path = name;
      // A server that root starts runs as another user, in a folder below this one.
      fs::permissions(path, fs::perms::group_exec | fs::perms::others_exec, fs::perm_options::add);
      // Embedded engines share no database here, and so need not queue for the same locks.
      fs::create_directory(path / "locks");
      setenv("FIREBIRD_LOCK", (path / "locks").c_str(), /*replace=*/1);
    }
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } folder;
  return folder.path;
}

int freeLoopbackPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t length = sizeof address;
  const bool found = bind(probe, generic, length) == 0 && getsockname(probe, generic, &length) == 0;
  close(probe);
  if (!found) throw Exception("no free port");
  return ntohs(address.sin_port);
}

CommandResult runShell(const std::string& command) {
  FILE* pipe = popen(("exec 2>&1; " + command).c_str(), "r");
  if (pipe == nullptr) throw Exception("cannot run " + command);
  std::string output;
  std::array<char, 4096> buffer{};
  while (const std::size_t length = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), length);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

std::string mustRun(const std::string& command) {
  const auto [exitCode, output] = runShell(command);
  if (exitCode != 0) throw Exception(Format("%s failed:\n%s", command, output));
  return output;
}

std::string shellQuoted(std::string_view text) { return Format("'%s'", StringReplace(text, "'", R"('\'')")); }

std::string readFile(const fs::path& file) {
  std::ostringstream content;
  content << std::ifstream(file, std::ios::binary).rdbuf();
  return content.str();
}

std::vector<std::string> killedAtWrite(const std::string& file, int write, const std::string& listing) {
  std::vector<std::string> arguments{"strace", "-f", "-qq", "-o", listing, "-e", "trace=pwrite64", "-P", file};
  if (write > 0) arguments.insert(arguments.end(), {"-e", Format("inject=pwrite64:signal=KILL:when=%d", write)});
  return arguments;
}

}  // namespace tests
