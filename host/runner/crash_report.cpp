#include "runner/crash_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "servers/firebird/recovery.h"

namespace host {
namespace {

// A handler of a crash may only call what is safe in a signal: everything it writes is prepared beforehand.
std::array<char, 4096> markPath{};
std::array<char, 4096> databasePath{};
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

void writeNumber(int file, unsigned long long number) {
  std::array<char, 24> digits{};
  std::size_t at = digits.size();
  do {
    digits[--at] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  writeAll(file, digits.data() + at, digits.size() - at);
}

enum class Marked { Not, Fresh, Again };

/// Adds the crash to the mark beside the database, in the form firebird::engineCrashMark tells. A mark that is there
/// already is of a crash that this run found and had not yet mended, or of one that it copied the database for and
/// has not yet ended: this crash goes beside it, so that the next run does not take it for a fresh one and begin the
/// same mend again, and again.
Marked writeMark() {
  bool again = false;
  int mark = open(markPath.data(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (mark < 0 && errno == EEXIST) {
    mark = open(markPath.data(), O_WRONLY | O_APPEND | O_CLOEXEC);
    again = true;
  }
  if (mark < 0) return Marked::Not;
  writeText(mark, again ? "\nagain " : "crash ");
  // The file as it is now: a copy put in its place is another.
  if (struct stat file{}; stat(databasePath.data(), &file) == 0) {
    writeNumber(mark, file.st_ino);
  } else {
    writeText(mark, "-");
  }
  writeText(mark, " ");
  writeAll(mark, moment.data(), momentLength);
  writeText(mark, "\n");
  fsync(mark);
  close(mark);
  return again ? Marked::Again : Marked::Fresh;
}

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
    const Marked marked = writeMark();
    if (marked == Marked::Fresh) {
      writeText(STDERR_FILENO,
                "The database engine works inside this program and may have left the file half written: the next "
                "run copies the database through gbak before it goes on, and keeps the original beside it.\n");
    } else if (marked == Marked::Again) {
      writeText(STDERR_FILENO,
                "The database engine crashed again, in the run that found the mark of the last crash, before it "
                "had ended: the next run changes nothing and says how to copy the database through gbak by hand.\n");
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

/// The signals of a crash, each told by `onCrash`.
constexpr std::array crashSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

/// Gives each signal of a crash to `onCrash`, also where code of a library in this process has put another handler, or
/// the default, in its place since.
void armCrashHandlers() {
  struct sigaction action {};
  action.sa_handler = onCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (const int signal : crashSignals) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == onCrash) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

void reportCrashes(const Address& address) {
  if (address.kind == TTipoCon::Firebird && address.params.host.empty()) {
    const std::string mark = firebird::engineCrashMark(address.params.database).string();
    const std::string& database = address.params.database;
    if (mark.size() < markPath.size() && database.size() < databasePath.size()) {
      std::ranges::copy(mark, markPath.begin());
      std::ranges::copy(database, databasePath.begin());
    }
  }
  armCrashHandlers();
}

void noteCrashMoment(std::string_view message) {
  // A library of this process, the database engine among them, may put a handler of its own or the default in the
  // place of a crash's as it works: each step arms them again.
  armCrashHandlers();
  // A crash meanwhile tells no step rather than half of one.
  momentLength = 0;
  const std::size_t length = std::min(message.size(), moment.size());
  // One line of the mark.
  std::replace_copy(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(length), moment.begin(), '\n', ' ');
  momentLength = length;
}

}  // namespace host
