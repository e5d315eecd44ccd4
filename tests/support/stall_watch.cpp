/*
 * Keeps a thread asleep until a deadline counted from the last call of reached(), and prints a
 * report and aborts when that passes. The test's thread and the watcher share the place, the time
 * and the end flag under one mutex. The report takes this process first and then its descendants,
 * from /proc and, where present, gdb.
 */
#include "support/stall_watch.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <vector>

#include "host/text.h"
#include "support/system.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

std::string firstLine(const fs::path& file) {
  std::string text = readFile(file);
  if (const auto end = text.find('\n'); end != std::string::npos) text.resize(end);
  return text;
}

/// Each thread of `process`: its name, the kernel's function it sleeps in and the system call it is in.
std::string threadsOf(pid_t process) {
  std::string text;
  // With an error code, a process that has already ended gives an empty loop instead of an
  // exception.
  std::error_code missing;
  for (const fs::directory_entry& task : fs::directory_iterator(Format("/proc/%d/task", process), missing)) {
    text +=
        Format("  thread %s %s: waits in %s, system call %s\n", task.path().filename().string(),
               firstLine(task.path() / "comm"), firstLine(task.path() / "wchan"), firstLine(task.path() / "syscall"));
  }
  return text;
}

/// The processes below `process`, nearest first.
std::vector<pid_t> descendantsOf(pid_t process) {
  std::multimap<pid_t, pid_t> children;
  std::error_code missing;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", missing)) {
    const pid_t id = std::atoi(entry.path().filename().c_str());
    if (id <= 0) continue;
    // The parent is the fourth field, after the name in parentheses, which may hold spaces.
    const std::string stat = readFile(entry.path() / "stat");
    // The last parenthesis counts, since the name may hold some itself: "7 (a) b) S 3" gives
    // parent 3.
    const auto name = stat.rfind(')');
    if (name == std::string::npos) continue;
    int parent = 0;
    if (std::sscanf(stat.c_str() + name + 1, " %*c %d", &parent) == 1) children.emplace(parent, id);
  }
  std::vector<pid_t> found{process};
  // The list grows while it is walked, so it goes by index: push_back may move the elements and
  // would invalidate an iterator.
  for (std::size_t at = 0; at < found.size(); ++at) {
    const auto [from, to] = children.equal_range(found[at]);
    for (auto child = from; child != to; ++child) found.push_back(child->second);
  }
  found.erase(found.begin());
  return found;
}

std::string stacksOf(pid_t process) {
  if (runShell("command -v gdb").exitCode != 0) return "  (no gdb here for the stacks)\n";
  return runShell(Format("gdb -p %d -batch -ex 'thread apply all bt 30' 2>&1 | grep -v '^\\[New LWP' | head -n 400",
                         process))
      .output;
}

}  // namespace

// The thread starts last, because watcher_ is the last member declared: the mutex and the time it
// reads exist by then.
StallWatch::StallWatch(std::chrono::seconds limit)
    : limit_(limit), since_(std::chrono::steady_clock::now()), watcher_([this] { watch(); }) {}

StallWatch::~StallWatch() {
  {
    // The lock must be gone before join(), as the watcher needs it to wake and see the flag.
    const std::scoped_lock lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
  watcher_.join();
}

// Wakes no one: the watcher finds the new time when its old deadline comes.
void StallWatch::reached(std::string where) {
  const std::scoped_lock lock(mutex_);
  where_ = std::move(where);
  since_ = std::chrono::steady_clock::now();
}

void StallWatch::watch() {
  std::unique_lock lock(mutex_);
  while (!ended_) {
    if (changed_.wait_until(lock, since_ + limit_, [this] { return ended_; })) return;
    // With a limit of 60 s and a call at 50 s, the watcher wakes at 60 s, sees the deadline now at
    // 110 s, and sleeps again.
    if (std::chrono::steady_clock::now() < since_ + limit_) continue;
    // A debugger started from here may look into this process.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    std::string report = Format("STALLED: nothing moved for %d s since %s\n", static_cast<int>(limit_.count()),
                                where_.empty() ? std::string("the start") : where_);
    // The lock stays held from here to the abort, so a test that moves again now waits in
    // reached().
    report += threadsOf(getpid()) + stacksOf(getpid());
    for (const pid_t child : descendantsOf(getpid())) {
      std::string command = readFile(Format("/proc/%d/cmdline", child));
      std::ranges::replace(command, '\0', ' ');
      report += Format("process %d: %s\n", child, command) + threadsOf(child) + stacksOf(child);
    }
    // abort() does not flush streams, and the report would be lost without the flush.
    std::cout << report << std::flush;
    std::abort();
  }
}

}  // namespace tests
