#include "support/system.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

#include "host/error.h"
#include "host/text.h"
#include "support/embedded_engine.h"

namespace tests {

namespace fs = std::filesystem;

fs::path programFolder() { return fs::canonical("/proc/self/exe").parent_path(); }

namespace {

// What a stop by SIGTERM cleans up: the scratch folder once it is made, and the commands that stop detached servers.
// Threads change it with SIGTERM held back, so that the stop never finds it half changed.
struct Leftovers {
  std::mutex mutex;
  fs::path folder;
  std::vector<std::string> commands;
};

class HoldingBackTheStop {
 public:
  HoldingBackTheStop() {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, &before_);
  }
  ~HoldingBackTheStop() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HoldingBackTheStop(const HoldingBackTheStop&) = delete;
  HoldingBackTheStop& operator=(const HoldingBackTheStop&) = delete;

 private:
  sigset_t before_{};
};

// Never destroyed: the stop may come while the program ends.
Leftovers& leftovers() {
  static auto* const kept = new Leftovers;
  return *kept;
}

// Every process below this one, found by its parent, the deepest last.
std::vector<pid_t> descendants() {
  std::multimap<pid_t, pid_t> children;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The name of the program is in parentheses and may hold blanks: the state and the parent come after its end.
    const auto end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream rest(line.substr(end + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent) children.emplace(parent, std::stoi(name));
  }
  std::vector<pid_t> found{getpid()};
  for (std::size_t next = 0; next < found.size(); ++next) {
    const auto [first, last] = children.equal_range(found[next]);
    for (auto child = first; child != last; ++child) found.push_back(child->second);
  }
  found.erase(found.begin());
  return found;
}

int stopPipe[2]{-1, -1};

// A test program stopped by SIGTERM (a run that stops the other entries once one has failed) leaves no server running
// and no scratch folder behind. The thread that the signal reaches goes no further, so that no test fails for the stop,
// and a thread of its own does the work that a signal handler may not.
const struct StopOnTerm {
  StopOnTerm() {
    if (pipe2(stopPipe, O_CLOEXEC) != 0) return;
    {
      // Started with SIGTERM held back, the thread keeps it so: the signal reaches only the others.
      const HoldingBackTheStop held;
      std::thread([] {
        char signal = 0;
        while (read(stopPipe[0], &signal, 1) != 1) {
        }
        constexpr std::string_view told =
            "stopped by SIGTERM: its processes and servers are stopped, its scratch folder removed\n";
        (void)!write(STDERR_FILENO, told.data(), told.size());
        // Nothing that a thread still running writes afterwards is taken for a result of its tests.
        if (const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC); nothing >= 0) {
          dup2(nothing, STDOUT_FILENO);
          dup2(nothing, STDERR_FILENO);
        }
        for (const pid_t process : descendants()) ::kill(process, SIGKILL);
        Leftovers& kept = leftovers();
        const std::scoped_lock lock(kept.mutex);
        for (const auto& command : kept.commands) (void)std::system(command.c_str());
        std::error_code ignored;
        if (!kept.folder.empty()) fs::remove_all(kept.folder, ignored);
        _exit(128 + SIGTERM);
      }).detach();
    }
    struct sigaction action {};
    action.sa_handler = [](int) {
      const char signal = 1;
      (void)!write(stopPipe[1], &signal, 1);
      for (;;) pause();
    };
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
  }
} stopOnTerm;

}  // namespace

void runWhenStopped(const std::string& command) {
  const HoldingBackTheStop held;
  Leftovers& kept = leftovers();
  const std::scoped_lock lock(kept.mutex);
  kept.commands.push_back(command);
}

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
      ownEngineSettings(path / "engine");
      const HoldingBackTheStop held;
      Leftovers& kept = leftovers();
      const std::scoped_lock lock(kept.mutex);
      kept.folder = path;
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

EnvironmentSetting::EnvironmentSetting(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  if (const char* before = std::getenv(name_.c_str())) before_ = before;
  if (value) {
    setenv(name_.c_str(), value->c_str(), /*replace=*/1);
  } else {
    unsetenv(name_.c_str());
  }
}

EnvironmentSetting::~EnvironmentSetting() {
  if (before_) {
    setenv(name_.c_str(), before_->c_str(), /*replace=*/1);
  } else {
    unsetenv(name_.c_str());
  }
}

std::vector<std::string> killedAtWrite(const std::string& file, int write, const std::string& listing) {
  std::vector<std::string> arguments{"strace", "-f", "-qq", "-o", listing, "-e", "trace=pwrite64", "-P", file};
  if (write > 0) arguments.insert(arguments.end(), {"-e", Format("inject=pwrite64:signal=KILL:when=%d", write)});
  return arguments;
}

}  // namespace tests
