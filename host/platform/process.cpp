#include "host/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "host/error.h"
#include "host/string_list.h"
#include "host/text.h"
#include "platform/native_files.h"

namespace {

constexpr int notStarted = 127;
constexpr int signalled = 128;

std::vector<std::string> environmentOf(const TnComando& command) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    if (!command.environment.contains(NameOf(*variable))) variables.emplace_back(*variable);
  }
  for (const auto& [name, value] : command.environment)
    variables.push_back(std::string(name).append("=").append(value));
  return variables;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> addresses;
  for (std::string& text : texts) addresses.push_back(text.data());
  addresses.push_back(nullptr);
  return addresses;
}

/// How long a tool may go without a sign of work before it is taken to hang: a backup or a restore through a server
/// that stops answering, or a tool that waits for something that never comes, would keep its caller waiting for ever.
/// A tool whose work is its own shows it within seconds; one whose work a server does sits quiet on its socket while
/// the server builds a large index, which on a large database can take hours.
std::chrono::seconds quietLimit(bool waitsOnAServer) {
  return SecondsFromTheEnvironment("DBMIG_TOOL_QUIET_SECONDS",
                                   waitsOnAServer ? std::chrono::hours(6) : std::chrono::minutes(30));
}

/// The processor time that a process took, and the bytes that it read and wrote through files, pipes and sockets
/// alike, with its parent.
struct Work {
  pid_t parent = 0;
  std::uint64_t done = 0;
};

Work workOf(const std::filesystem::path& process) {
  Work work;
  std::ifstream stat(process / "stat");
  std::string line;
  std::getline(stat, line);
  // The fields after the name, which ends at the last parenthesis: the 2nd is the parent, and from the 12th on come
  // the user and system times of the process and of the processes that it started and waited for.
  const std::size_t name = line.rfind(')');
  std::istringstream fields(name == std::string::npos ? std::string() : line.substr(name + 1));
  std::string field;
  for (int index = 0; index < 15 && fields >> field; ++index) {
    if (index == 1) work.parent = static_cast<pid_t>(std::strtol(field.c_str(), nullptr, 10));
    if (index >= 11) work.done += std::strtoull(field.c_str(), nullptr, 10);
  }
  std::ifstream io(process / "io");
  for (std::string counter; io >> counter;) {
    std::uint64_t bytes = 0;
    io >> bytes;
    if (counter == "rchar:" || counter == "wchar:") work.done += bytes;
  }
  return work;
}

/// What a tool and the processes under it have done so far. A tool that waits on a peer does nothing of this.
std::uint64_t workUnder(pid_t tool) {
  std::map<pid_t, Work> processes;
  std::error_code unreadable;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc", unreadable)) {
    const std::string name = entry.path().filename();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    processes.emplace(static_cast<pid_t>(std::stol(name)), workOf(entry.path()));
  }
  std::uint64_t done = 0;
  std::vector<pid_t> under{tool};
  while (!under.empty()) {
    const pid_t process = under.back();
    under.pop_back();
    if (const auto found = processes.find(process); found != processes.end()) done += found->second.done;
    for (const auto& [child, work] : processes) {
      if (work.parent == process) under.push_back(child);
    }
  }
  return done;
}

/// A running tool, with both its output streams on one pipe and nothing to read, so that it cannot wait at a prompt.
/// It does not outlive this object, nor a time without a sign of work past its `quietLimit`.
class Child {
 public:
  explicit Child(const TnComando& command) : name_(command.program), quietLimit_(quietLimit(command.waitsOnAServer)) {
    std::vector<std::string> arguments = command.arguments;
    arguments.insert(arguments.begin(), host::nativeFile(command.program));
    std::vector<std::string> environment = environmentOf(command);

    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0) throw Exception(Format("cannot run %s: %s", name_, std::strerror(errno)));
    output_ = ends[0];

    if (command.endsWithCaller) {
      startWithCaller(arguments, environment, ends[1]);
    } else {
      posix_spawn_file_actions_t streams;
      posix_spawn_file_actions_init(&streams);
      posix_spawn_file_actions_adddup2(&streams, ends[1], STDOUT_FILENO);
      posix_spawn_file_actions_adddup2(&streams, ends[1], STDERR_FILENO);
      posix_spawn_file_actions_addopen(&streams, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
      startError_ = posix_spawnp(&id_, arguments[0].c_str(), &streams, nullptr, pointers(arguments).data(),
                                 pointers(environment).data());
      posix_spawn_file_actions_destroy(&streams);
    }
    close(ends[1]);
    running_ = startError_ == 0;
  }

  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  ~Child() {
    if (running_) kill();
    close(output_);
  }

  /// Appends what comes next; false at the end of the output, or once the tool is taken to hang and ended.
  bool read(std::string& text) {
    std::array<char, 4096> buffer;
    while (running_ && !hung_) {
      // Once the tool has ended, all that it wrote is in the pipe: a process that it started may hold the pipe open.
      pollfd output{.fd = output_, .events = POLLIN, .revents = 0};
      const int ready = poll(&output, 1, ended_ ? 0 : static_cast<int>(watchEvery.count()));
      if (ready < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (ready > 0) {
        const ssize_t size = TEMP_FAILURE_RETRY(::read(output_, buffer.data(), buffer.size()));
        if (size <= 0) return false;
        text.append(buffer.data(), size);
        lastSign_ = std::chrono::steady_clock::now();
        return true;
      }
      if (ended_ || (!endedAlready() && takenToHang())) return false;
    }
    return false;
  }

  int wait() {
    if (startError_ != 0) return notStarted;
    for (auto pause = std::chrono::milliseconds(1); running_ && !endedAlready() && !takenToHang();
         pause = std::min(pause * 2, watchEvery)) {
      std::this_thread::sleep_for(pause);
    }
    running_ = false;
    if (hung_) return signalled + SIGKILL;
    // An outcome that cannot be learnt is no success.
    if (!ended_) return -1;
    return WIFSIGNALED(status_) ? signalled + WTERMSIG(status_) : WEXITSTATUS(status_);
  }

  /// Not the polite signal, which a tool may answer by leaving half-way with code 0.
  int kill() {
    end();
    running_ = false;
    return signalled + SIGKILL;
  }

  /// What the tool had no chance to say itself; empty when it ended of its own accord.
  std::string fate() const {
    if (startError_ != 0) return Format("%s: %s (code %d)", name_, std::strerror(startError_), notStarted);
    if (hung_) {
      return Format(
          "%s: no sign of work for %d s (no output, and no reads, writes or processor time of its own), as where "
          "a server stops answering: taken to hang and ended, with its work cut off (code %d)",
          name_, static_cast<int>(quietLimit_.count()), signalled + SIGKILL);
    }
    if (!ended_ || !WIFSIGNALED(status_)) return {};
    return Format("%s: %s (code %d)", name_, strsignal(WTERMSIG(status_)), signalled + WTERMSIG(status_));
  }

  bool wasKilled() const { return hung_ || (ended_ && WIFSIGNALED(status_)); }

 private:
  static constexpr std::chrono::milliseconds watchEvery{500};

  /// Whether the tool has ended, learning its status once.
  bool endedAlready() {
    if (!ended_ && TEMP_FAILURE_RETRY(waitpid(id_, &status_, WNOHANG)) == id_) ended_ = true;
    return ended_;
  }

  /// Whether the tool has gone without a sign of work for longer than it may; it is then ended.
  bool takenToHang() {
    const auto now = std::chrono::steady_clock::now();
    if (const std::uint64_t work = workUnder(id_); work != work_) {
      work_ = work;
      lastSign_ = now;
    }
    if (now - lastSign_ < quietLimit_) return false;
    hung_ = true;
    end();
    return true;
  }

  /// Kills the tool and learns its end. A process stuck in the kernel, as on a disk that no longer answers, dies only
  /// once the kernel lets it: it is not waited for longer than a moment.
  void end() {
    if (ended_) return;
    ::kill(id_, SIGKILL);
    for (int tries = 0; tries < 100 && !endedAlready(); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  /// As posix_spawnp, with the kernel told to kill the child when this process ends. Between fork and exec the child
  /// only makes system calls: the engine's threads may hold any lock.
  void startWithCaller(std::vector<std::string>& arguments, std::vector<std::string>& environment, int output) {
    std::vector<char*> argumentList = pointers(arguments);
    std::vector<char*> environmentList = pointers(environment);
    // The search path is read here, where allocating is allowed.
    std::string program = arguments[0];
    if (program.find('/') == std::string::npos) {
      for (const std::string& folder : Split(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin", ':')) {
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) {
          program = candidate;
          break;
        }
      }
    }
    std::array<int, 2> failure{};
    if (pipe2(failure.data(), O_CLOEXEC) != 0) {
      startError_ = errno;
      return;
    }
    const pid_t parent = getpid();
    id_ = fork();
    if (id_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The caller may have died before the line above.
      if (getppid() != parent) _exit(notStarted);
      const int input = open("/dev/null", O_RDONLY);
      if (input < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
          dup2(output, STDERR_FILENO) < 0) {
        _exit(notStarted);
      }
      execve(program.c_str(), argumentList.data(), environmentList.data());
      const int error = errno;
      (void)!::write(failure[1], &error, sizeof error);
      _exit(notStarted);
    }
    close(failure[1]);
    if (id_ < 0) {
      startError_ = errno;
      close(failure[0]);
      return;
    }
    int error = 0;
    if (TEMP_FAILURE_RETRY(::read(failure[0], &error, sizeof error)) == sizeof error) {
      TEMP_FAILURE_RETRY(waitpid(id_, &status_, 0));
      startError_ = error;
    }
    close(failure[0]);
  }

  std::string name_;
  std::chrono::seconds quietLimit_;
  pid_t id_ = 0;
  int output_ = -1;
  int startError_ = 0;
  int status_ = 0;
  bool running_ = false;
  bool ended_ = false;  ///< Its status is learnt.
  bool hung_ = false;   ///< It was ended for going too long without a sign of work.
  std::uint64_t work_ = 0;
  std::chrono::steady_clock::time_point lastSign_ = std::chrono::steady_clock::now();
};

}  // namespace

std::chrono::seconds SecondsFromTheEnvironment(const char* variable, std::chrono::seconds usual) {
  const char* given = std::getenv(variable);
  if (given == nullptr || *given == '\0') return usual;
  char* end = nullptr;
  const long seconds = std::strtol(given, &end, 10);
  return *end == '\0' && seconds > 0 ? std::chrono::seconds(seconds) : usual;
}

std::string TnComando::CommandLine() const {
  std::vector<std::string> words = arguments;
  words.insert(words.begin(), program);
  for (std::string& word : words) {
    if (word.empty() || word.find_first_of(" \t\"'") != word.npos) word = "'" + StringReplace(word, "'", "'\\''") + "'";
  }
  return Join(words, " ");
}

int WinExec32AndRedirectOutput(const TnComando& command, std::string& output) {
  Child child(command);
  output.clear();
  while (child.read(output)) {
  }
  const int code = child.wait();
  output += child.fate();
  return code;
}

int CaptureExecute(const TnComando& command, const std::function<void(std::string_view, bool&)>& onLine) {
  Child child(command);
  bool stop = false;
  std::string pending;
  while (child.read(pending)) {
    for (std::size_t end = pending.find('\n'); end != pending.npos; end = pending.find('\n')) {
      std::string_view line(pending.data(), end);
      if (line.ends_with('\r')) line.remove_suffix(1);
      onLine(line, stop);
      if (stop) return child.kill();
      pending.erase(0, end + 1);
    }
  }
  if (!pending.empty()) onLine(pending, stop);

  const int code = child.wait();
  if (child.wasKilled()) onLine(child.fate(), stop);
  return code;
}
