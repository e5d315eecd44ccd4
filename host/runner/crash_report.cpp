#include "runner/crash_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

#include "servers/firebird/recovery.h"

namespace host {
namespace {

// A handler of a crash may only call what is safe in a signal: everything it writes is prepared beforehand.
std::array<char, 4096> markPath{};
std::array<char, 512> moment{};
std::size_t momentLength = 0;

void writeAll(int file, const char* text, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(file, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

void writeText(int file, const char* text) { writeAll(file, text, std::strlen(text)); }

void onCrash(int signal) {
  writeText(STDERR_FILENO, "\ndbmig: the program crashed (");
  writeText(STDERR_FILENO, strsignal(signal));
  writeText(STDERR_FILENO, ")");
  if (momentLength > 0) {
    writeText(STDERR_FILENO, " during: ");
    writeAll(STDERR_FILENO, moment.data(), momentLength);
  }
  writeText(STDERR_FILENO, "\n");
  if (markPath[0] != '\0') {
    const int mark = open(markPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (mark >= 0) {
      writeAll(mark, moment.data(), momentLength);
      fsync(mark);
      close(mark);
      writeText(STDERR_FILENO,
                "The database engine works inside this program and may have left the file half written: the next "
                "run copies the database through gbak before it goes on, and keeps the original beside it.\n");
    } else {
      writeText(STDERR_FILENO,
                "The database engine works inside this program and may have left the file half written: check it "
                "with gfix -v -full before you run again.\n");
    }
  }
  // The signal's own end, with its core and its status for the caller.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void reportCrashes(const Address& address) {
  if (address.kind == TTipoCon::Firebird && address.params.host.empty()) {
    const std::string mark = firebird::engineCrashMark(address.params.database).string();
    if (mark.size() < markPath.size()) std::ranges::copy(mark, markPath.begin());
  }
  struct sigaction action {};
  action.sa_handler = onCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(signal, &action, nullptr);
}

void noteCrashMoment(std::string_view message) {
  // A crash meanwhile tells no step rather than half of one.
  momentLength = 0;
  const std::size_t length = std::min(message.size(), moment.size());
  std::copy_n(message.begin(), length, moment.begin());
  momentLength = length;
}

}  // namespace host
