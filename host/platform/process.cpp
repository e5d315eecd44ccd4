#include "host/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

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

/// A running tool, with both its output streams on one pipe and nothing to read, so that it cannot wait at a prompt.
/// It does not outlive this object.
class Child {
 public:
  explicit Child(const TnComando& command) : name_(command.program) {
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

  /// Appends what comes next; false at the end of the output.
  bool read(std::string& text) const {
    std::array<char, 4096> buffer;
    const ssize_t size = TEMP_FAILURE_RETRY(::read(output_, buffer.data(), buffer.size()));
    if (size > 0) text.append(buffer.data(), size);
    return size > 0;
  }

  int wait() {
    if (startError_ != 0) return notStarted;
    running_ = false;
    // An outcome that cannot be learnt is no success.
    if (TEMP_FAILURE_RETRY(waitpid(id_, &status_, 0)) < 0) return -1;
    return WIFSIGNALED(status_) ? signalled + WTERMSIG(status_) : WEXITSTATUS(status_);
  }

  /// Not the polite signal, which a tool may answer by leaving half-way with code 0.
  int kill() {
    ::kill(id_, SIGKILL);
    wait();
    return signalled + SIGKILL;
  }

  /// What the tool had no chance to say itself; empty when it ended of its own accord.
  std::string fate() const {
    if (startError_ != 0) return Format("%s: %s (code %d)", name_, std::strerror(startError_), notStarted);
    if (!WIFSIGNALED(status_)) return {};
    return Format("%s: %s (code %d)", name_, strsignal(WTERMSIG(status_)), signalled + WTERMSIG(status_));
  }

  bool wasKilled() const { return WIFSIGNALED(status_); }

 private:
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
  pid_t id_ = 0;
  int output_ = -1;
  int startError_ = 0;
  int status_ = 0;
  bool running_ = false;
};

}  // namespace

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
