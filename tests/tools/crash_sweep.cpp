// One worker of scripts/crash-sweep: kills upgrades for real at random moments, runs them again until they finish, and
// compares every table, its schema and its rows, with the same upgrade left alone.
//
//     crash_sweep SERVER[/KIND] SEED KILLS [RELEASES]
//
// SERVER is firebird (embedded), firebird-server or postgresql. Each trial starts before a release picked at random,
// with a made-up row in each empty table that the next RELEASES (default 6) touch, and upgrades that far. What is
// killed, and when, is the KIND's:
//
//   (none)         one to three kills of the runner or, at random, of a server, anywhere in the upgrade
//   mend           a kill anywhere (of the embedded engine, at a write to the file picked at random), and a second
//                  one of the runner within the first second of the next run, where it mends what the first one left
//   rerun          one kill of the runner, after which the very next run must finish the upgrade
//   init-existing  `init --existing` of a database at the start's release, killed once or twice (the embedded
//                  engine half the time at a write, since the file is written only at the end)
//   sequence       postgresql alone: an upgrade that stops between two releases that draw keys from a sequence,
//                  an immediate stop of the server, and an upgrade on; the keys drawn must be those of an upgrade
//                  that was never stopped
//
// The same seed makes the same trials and waits again, so a fault can be replayed: TRIAL runs that trial of the seed
// and KILLS alone, with the draws of those before it, taking each kill that they drew as made. Where one of those was
// drawn for after its run had ended, the draws of later rounds differ from the sweep's, and a trial near the end of
// the kills may not be reached, which the replay says.

#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "data/catalog.h"
#include "host/text.h"
#include "runner/release_record.h"
#include "servers/server.h"
#include "support/chain.h"
#include "support/dump.h"
#include "support/firebird_server.h"
#include "support/made_up_rows.h"
#include "support/postgresql_server.h"
#include "support/system.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using tests::ScratchDatabase;

enum class Kind { Embedded, FirebirdServer, PostgreSQL };
enum class What { Upgrade, Mend, Rerun, InitExisting, Sequence };

Kind kindOf(const std::string& name) {
  if (name == "firebird") return Kind::Embedded;
  if (name == "firebird-server") return Kind::FirebirdServer;
  if (name == "postgresql") return Kind::PostgreSQL;
  throw Exception("the server is firebird, firebird-server or postgresql");
}

What whatOf(const std::string& name) {
  if (name.empty()) return What::Upgrade;
  if (name == "mend") return What::Mend;
  if (name == "rerun") return What::Rerun;
  if (name == "init-existing") return What::InitExisting;
  if (name == "sequence") return What::Sequence;
  throw Exception("the kind of sweep is mend, rerun, init-existing or sequence");
}

/// How the runner and this program reach a database of the sweep.
struct Reach {
  Kind kind;

  TTipoCon server() const { return kind == Kind::PostgreSQL ? TTipoCon::PostgreSQL : TTipoCon::Firebird; }

  // The kind asked for on the command line, whatever the environment asks of the tests.
  TnConnectionParams params(const ScratchDatabase& database) const {
    if (kind == Kind::PostgreSQL) return database.params();
    if (kind == Kind::Embedded) return {.database = database.file()};
    return tests::FirebirdServer::instance().paramsOf(database.file());
  }

  std::string address(const ScratchDatabase& database) const {
    if (kind == Kind::PostgreSQL) return database.address();
    if (kind == Kind::Embedded) return database.file();
    const TnConnectionParams server = params(database);
    return Format("firebird://%s@%s:%d/%s", server.user, server.host, server.port, server.database);
  }

  /// Every table, whole.
  std::vector<std::string> contents(const ScratchDatabase& database) const {
    host::CurrentConnection connection(host::serverOf(server()), params(database));
    return tests::dump(host::Catalog(connection).all(host::ObjectKind::Table));
  }

  void killServer() const {
    if (kind == Kind::FirebirdServer) tests::FirebirdServer::instance().kill();
  }

  /// Brings back a server that was killed. PostgreSQL is stopped in immediate mode and started in one go.
  void restartServer() const {
    if (kind == Kind::FirebirdServer) tests::FirebirdServer::instance().restart();
    if (kind == Kind::PostgreSQL) tests::PostgreSQLServer::instance().restart();
  }
};

/// One run of the runner, `dbmig COMMAND DATABASE OPTIONS...`.
class Run {
 public:
  /// `tracer` goes before the runner, as strace does.
  Run(const Reach& reach, const ScratchDatabase& database, const std::string& command,
      const std::vector<std::string>& options, std::vector<std::string> tracer = {})
      : output_(tests::scratchFolder() / "run.out") {
    std::vector<std::string> arguments = std::move(tracer);
    const std::size_t runner = arguments.size();
    arguments.insert(arguments.end(), {tests::programFolder() / "dbmig", command, reach.address(database)});
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments[runner] = "dbmig";
    commandLine_ = Join(arguments, " ");
    arguments[runner] = tests::programFolder() / "dbmig";
    const std::string password = reach.params(database).password;
    const std::string output = output_;
    // A run that is killed leaves what it had in the temporary folder; each worker has one of its own, to see that.
    const std::string temporary = temporaryFolder();
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    process_ = fork();
    if (process_ < 0) throw Exception("cannot start the runner");
    if (process_ == 0) {
      const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      dup2(file, STDOUT_FILENO);
      dup2(file, STDERR_FILENO);
      setenv("DBMIG_PASSWORD", password.c_str(), 1);
      setenv("TMPDIR", temporary.c_str(), 1);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run() {
    if (running()) ::kill(process_, SIGKILL);
    waitpid(process_, nullptr, 0);
  }

  static std::filesystem::path temporaryFolder() {
    std::filesystem::path folder = tests::scratchFolder() / "tmp";
    std::filesystem::create_directories(folder);
    return folder;
  }

  /// Whether it still runs at `deadline`.
  bool runsUntil(Clock::time_point deadline) {
    while (running()) {
      if (Clock::now() >= deadline) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  void kill() const { ::kill(process_, SIGKILL); }

  bool succeeded() const { return exited_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }
  /// Killed by a signal, also where strace killed it and gives its status on.
  bool killed() const {
    return exited_ && (WIFSIGNALED(status_) || (WIFEXITED(status_) && WEXITSTATUS(status_) == 128 + SIGKILL));
  }
  std::string output() const { return tests::readFile(output_); }
  std::string lastLine() const {
    const std::vector<std::string> lines = Split(Trim(output()), '\n');
    return lines.empty() ? "" : lines.back();
  }
  /// As a user would type it, with the password in DBMIG_PASSWORD.
  const std::string& commandLine() const { return commandLine_; }

 private:
  bool running() {
    if (!exited_ && waitpid(process_, &status_, WNOHANG) == process_) exited_ = true;
    return !exited_;
  }

  std::filesystem::path output_;
  std::string commandLine_;
  pid_t process_ = 0;
  int status_ = 0;
  bool exited_ = false;
};

/// The values of a row of the dump of `table`, or nothing for a line that is not one.
std::optional<std::vector<std::string>> rowOf(const std::string& line, std::string& table) {
  const std::size_t marker = line.find(" row ");
  if (marker == std::string::npos) return std::nullopt;
  table = line.substr(0, marker);
  return Split(line.substr(marker + 5), '|');
}

/// Whether the dumps differ only in keys that a sequence gave: a transaction that a kill rolled back had drawn some
/// values, and a sequence never takes them back, so the same rows come with later keys. In each table that differs,
/// the rows must be alike but for one column, which holds greater numbers than it would have.
bool onlyLaterKeys(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  std::vector<std::string> missing;
  std::vector<std::string> extra;
  std::ranges::set_difference(expected, actual, std::back_inserter(missing));
  std::ranges::set_difference(actual, expected, std::back_inserter(extra));
  using Rows = std::vector<std::vector<std::string>>;
  std::map<std::string, std::pair<Rows, Rows>> tables;
  for (const auto& [lines, side] : {std::pair{&missing, 0}, std::pair{&extra, 1}}) {
    for (const std::string& line : *lines) {
      std::string table;
      const auto row = rowOf(line, table);
      if (!row) return false;
      (side == 0 ? tables[table].first : tables[table].second).push_back(*row);
    }
  }
  const auto without = [](Rows rows, std::size_t column) {
    for (auto& row : rows) row.erase(row.begin() + static_cast<std::ptrdiff_t>(column));
    std::ranges::sort(rows);
    return rows;
  };
  // Row by row, matched on the other columns, the key is greater than the one it stands for. The gap may be smaller
  // than the rows, so the later keys need not all be above the earlier ones.
  const auto laterKeys = [](Rows before, Rows after, std::size_t column) {
    const auto byTheOthers = [column](const auto& one, const auto& other) {
      for (std::size_t at = 0; at < one.size(); ++at) {
        if (at != column && one[at] != other[at]) return one[at] < other[at];
      }
      return false;
    };
    std::ranges::sort(before, byTheOthers);
    std::ranges::sort(after, byTheOthers);
    try {
      for (std::size_t row = 0; row < before.size(); ++row) {
        if (std::stoll(after[row][column]) <= std::stoll(before[row][column])) return false;
      }
      return true;
    } catch (const std::logic_error&) {
      return false;  // Not a number.
    }
  };
  for (const auto& [table, sides] : tables) {
    const auto& [before, after] = sides;
    if (before.size() != after.size() || before.empty()) return false;
    bool explained = false;
    for (std::size_t column = 0; !explained && column < before.front().size(); ++column)
      explained = without(before, column) == without(after, column) && laterKeys(before, after, column);
    if (!explained) return false;
  }
  return true;
}

/// What points at the machine rather than the runner in a failure's text, or in the disk's room at the moment: a full
/// disk, a port that another program took, no memory or descriptors left, a server that would not start again. Empty
/// where nothing does. The fault counts all the same: this says where to look first.
std::string machineCause(const std::string& failure) {
  struct Sign {
    std::string_view text;
    std::string_view cause;
  };
  static constexpr std::array signs{
      Sign{"no space left on device", "the disk is full"},
      Sign{"disk full", "the disk is full"},
      Sign{"could not extend file", "the disk is full"},
      Sign{"free room there", "the disk has too little room for the runner's check"},
      Sign{"address already in use", "another program took a port"},
      Sign{"could not bind", "another program took a port"},
      Sign{"too many open files", "no file descriptors are left"},
      Sign{"cannot allocate memory", "the memory is used up"},
      Sign{"out of memory", "the memory is used up"},
      Sign{"could not start server", "the server did not start again"},
      Sign{"server did not start", "the server did not start again"},
      Sign{"cannot start the runner", "no process could be started"},
      Sign{"/proc/self/exe", "this program's file was replaced while it ran, as by a build"},
  };
  const std::string text = LowerCase(failure);
  std::vector<std::string> causes;
  for (const auto& [sign, cause] : signs) {
    if (text.find(sign) != std::string::npos && std::ranges::find(causes, cause) == causes.end())
      causes.emplace_back(cause);
  }
  // A disk that is nearly full fails writes whose errors need not say so.
  constexpr std::uintmax_t least = 512ULL << 20;
  if (struct statvfs disk{}; statvfs(tests::scratchFolder().c_str(), &disk) == 0 &&
                             static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize < least) {
    causes.push_back(Format("the disk of %s has only %d MB free", tests::scratchFolder().string(),
                            static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize >> 20));
  }
  return Join(causes, "; ");
}

/// The line that tells a fault's cause in the machine, if it has one.
std::string told(const std::string& cause) {
  return cause.empty() ? "" : Format("  OF THE MACHINE, NOT THE RUNNER: %s\n", cause);
}

/// A database before some release, and what a run that is left alone makes of it.
struct Start {
  std::size_t firstIndex = 0;
  std::size_t lastIndex = 0;
  std::string first;
  std::string target;
  std::unique_ptr<ScratchDatabase> database;
  std::vector<std::string> expected;
  Clock::duration takes{};
  int writes = 0;  ///< To the file of an embedded database.
};

/// What a start's run left alone came to, kept beside the build for the later workers and sweeps of the same build:
/// the run is as long as a trial, and the same start comes back often in a sweep of hundreds of kills. The same build
/// makes the same start database and the same run of it (a kill has nothing to do with it), so what is kept stands for
/// a run made again. Where the build changes, so does the folder.
///
/// Firebird's alone: on PostgreSQL the database that the starts are made from stays on a server that the trials
/// between two starts stop in immediate mode, after which its sequences give later keys. A start made there is
/// compared with a run of its own.
class KeptStart {
 public:
  using Command = std::pair<std::string, std::vector<std::string>>;

  KeptStart(const Reach& reach, const Start& start, const Command& command) {
    if (reach.kind == Kind::PostgreSQL) return;
    constexpr std::array names{"firebird", "firebird-server"};
    std::string name = Format("%s %s %s %s", names.at(static_cast<std::size_t>(reach.kind)), start.first, command.first,
                              Join(command.second, " "));
    std::ranges::replace(name, ' ', '_');
    file_ = folder() / name;
  }

  /// Whether a run of the start was kept, and its writes counted.
  enum class Found { Nothing, Run, RunAndWrites };

  Found load(Start& start) const {
    if (file_.empty() || !std::filesystem::exists(file_)) return Found::Nothing;
    std::ifstream in(file_, std::ios::binary);
    std::string heading;
    long long takes = 0;
    int writes = 0;
    std::size_t lines = 0;
    if (!std::getline(in, heading) || heading != kHeading || !(in >> takes >> writes >> lines)) return Found::Nothing;
    std::vector<std::string> expected;
    for (std::size_t line = 0; line < lines; ++line) {
      std::size_t length = 0;
      if (!(in >> length) || in.get() != '\n') return Found::Nothing;
      std::string text(length, '\0');
      if (!in.read(text.data(), static_cast<std::streamsize>(length)) || in.get() != '\n') return Found::Nothing;
      expected.push_back(std::move(text));
    }
    start.takes = Clock::duration(takes);
    start.writes = std::max(writes, 0);
    start.expected = std::move(expected);
    return writes < 0 ? Found::Run : Found::RunAndWrites;
  }

  /// Written whole under another name first, so that a worker never reads half of it.
  void save(const Start& start, bool counted) const {
    if (file_.empty()) return;
    const std::filesystem::path part = file_.string() + '.' + std::to_string(getpid());
    {
      std::ofstream out(part, std::ios::binary);
      out << kHeading << '\n'
          << start.takes.count() << ' ' << (counted ? start.writes : -1) << ' ' << start.expected.size() << '\n';
      for (const std::string& line : start.expected) out << line.size() << '\n' << line << '\n';
      if (!out) throw Exception("cannot keep the run of a start in " + part.string());
    }
    std::filesystem::rename(part, file_);
  }

 private:
  static constexpr std::string_view kHeading = "crash sweep start 1";

  /// One folder for each build of the runner, its plug-ins and this program; those of other builds go.
  static const std::filesystem::path& folder() {
    static const std::filesystem::path kept = [] {
      std::string build;
      for (const auto& entry : std::filesystem::directory_iterator(tests::programFolder())) {
        if (!entry.is_regular_file()) continue;
        build += entry.path().filename().string() + ' ' + std::to_string(entry.file_size()) + ' ' +
                 std::to_string(entry.last_write_time().time_since_epoch().count()) + '\n';
      }
      const std::filesystem::path all = tests::programFolder().parent_path() / "crash-sweep-starts";
      std::filesystem::path own = all / std::to_string(std::hash<std::string>{}(build));
      std::filesystem::create_directories(own);
      for (const auto& entry : std::filesystem::directory_iterator(all)) {
        std::error_code ignored;  // Another worker may take it away first.
        if (entry.path() != own) std::filesystem::remove_all(entry.path(), ignored);
      }
      return own;
    }();
    return kept;
  }

  std::filesystem::path file_;
};

struct Figures {
  int kills = 0;
  int trials = 0;
  int faults = 0;
  int ofTheMachine = 0;  ///< Faults that point at the machine rather than the runner.
  int mended = 0;
  int restored = 0;         ///< Of those the runner could not mend.
  int laterKeys = 0;        ///< Trials that ended alike but for keys that a sequence gave.
  int finishedByNext = 0;   ///< Trials that the first run after the last kill finished, with nothing done by hand.
  int leftInTemporary = 0;  ///< What the runs of a trial left in the temporary folder or, as models, on the server.
  int copies = 0;           ///< Copies through gbak that a run put in the database's place.
};

/// A kill that a run is to get, unless it ends before.
struct Kill {
  Clock::duration wait;
  bool ofServer;
  /// Of the embedded engine, in the runner's process, as it starts its `atWrite`th write to the database file, where
  /// a wait would seldom hit the moment: the same place on any machine.
  int atWrite = 0;
};

class Sweep {
  /// A start costs as much as a trial or two, so it serves several. A trial kills one to three times.
  static constexpr int trialsOfAStart = 3;
  static constexpr int killsOfATrial = 2;

 public:
  /// With `replay`, it runs that trial alone.
  Sweep(Kind kind, What what, std::uint64_t seed, std::size_t releases, int replay)
      : reach_{kind}, what_(what), seed_(seed), random_(seed), releases_(releases), replay_(replay) {
    if (what_ == What::Sequence && kind != Kind::PostgreSQL)
      throw Exception("a sequence keeps what it gave through a crash on Firebird: the sequence sweep is postgresql's");
  }

  /// What the trials so far came to, also after one threw.
  const Figures& figures() const { return figures_; }

  Figures run(int kills) {
    const std::size_t chain = tests::plugins().size();
    if (what_ == What::Sequence) {
      drawing_ = drawingReleases();
      std::vector<std::string> names;
      for (const std::size_t release : drawing_)
        names.push_back(host::releaseText(tests::plugins()[release].release()));
      std::cerr << "Releases that draw keys from a sequence: " << Join(names, " ") << '\n';
    }
    while (figures_.kills < kills) {
      // In the order of the chain, so that it is walked once for all the starts of a round.
      std::set<std::size_t> starts;
      const std::size_t wanted =
          std::min<std::size_t>(chain, (kills - figures_.kills) / (trialsOfAStart * killsOfATrial) + 1);
      while (starts.size() < wanted) starts.insert(std::uniform_int_distribution<std::size_t>(0, chain - 1)(random_));
      for (const std::size_t first : starts) {
        std::optional<Start> prepared;
        const auto start = [&]() -> const Start& {
          if (!prepared) prepared.emplace(what_ == What::InitExisting ? prepareExisting(first) : prepare(first));
          return *prepared;
        };
        // A replay draws what the trials before its own drew, and prepares a start only where the draws depend on
        // what it measures.
        if (replay_ == 0 || drawsFromTheStart()) start();
        for (int trial = 0; trial < trialsOfAStart && figures_.kills < kills; ++trial) {
          if (replay_ != 0 && figures_.trials + 1 != replay_) {
            if (prepared) {
              skip(*prepared);
            } else {
              skip(Start{first, first});
            }
            continue;
          }
          try {
            if (what_ == What::Sequence) {
              stopBetween(start());
            } else {
              crash(start());
            }
          } catch (const std::exception& error) {
            // What this program met itself, such as a row that the engine cannot read: a fault of the trial.
            ++figures_.faults;
            std::cerr << Format("%s seed %d, trial %d, from %s to %s, %s:\n%s  %s\n", sweepName(), seed_,
                                figures_.trials, start().first, start().target, Join(history_, "; "),
                                ofTheMachine(error.what()), StringReplace(Trim(error.what()), "\n", "\n  "));
          }
          if (replay_ != 0) {
            std::cerr << Format("%s seed %d, trial %d, from %s to %s: %s\n", sweepName(), seed_, replay_, start().first,
                                start().target, Join(history_, "; "));
            return figures_;
          }
        }
        if (figures_.kills >= kills) break;
      }
    }
    // A kill drawn for after a run had ended was not made, but the replay counts it: a trial near a worker's end may
    // lie past its kills. Were it passed over in silence, the replay would seem to have found nothing.
    if (replay_ != 0) {
      throw Exception(
          Format("trial %d was not reached: counting each kill drawn as made, as a replay does, the %d kills ran out "
                 "at trial %d",
                 replay_, kills, figures_.trials));
    }
    return figures_;
  }

 private:
  /// Whether the draws of a start or its trials depend on what the start measures: where it writes to the file, or
  /// where a sequence's releases lie.
  bool drawsFromTheStart() const {
    return what_ == What::Sequence ||
           (reach_.kind == Kind::Embedded && (what_ == What::Mend || what_ == What::InitExisting));
  }

  /// Draws what a trial would, and counts its kills as if each had been made, without running it.
  void skip(const Start& start) {
    ++figures_.trials;
    if (what_ == What::Sequence) {
      std::uniform_int_distribution(start.firstIndex, start.lastIndex - 1)(random_);
      ++figures_.kills;
    } else {
      figures_.kills += static_cast<int>(killsOf(start).size());
    }
  }

  /// The releases, by their place in the chain, that write keys drawn from a sequence.
  std::vector<std::size_t> drawingReleases() const {
    const std::vector<host::Plugin>& plugins = tests::plugins();
    const auto database = tests::databaseBefore(reach_.server(), tests::Sample::With, plugins.front());
    const tests::CurrentConnection connection(*database);
    std::vector<std::size_t> drawing;
    bool draws = false;
    nDMConexao.Conexao().OnStatement = [&](std::string_view sql) {
      const std::string start = UpperCase(Trim(sql.substr(0, 20)));
      draws = draws || ((start.starts_with("INSERT") || start.starts_with("UPDATE")) &&
                        LowerCase(sql).find("nextval(") != std::string::npos);
    };
    TnDMConvBase dm;
    for (std::size_t release = 0; release < plugins.size(); ++release) {
      draws = false;
      tests::convert(plugins[release], dm);
      if (draws) drawing.push_back(release);
    }
    nDMConexao.Conexao().OnStatement = {};
    if (drawing.size() < 2) throw Exception("fewer than two releases draw keys from a sequence");
    return drawing;
  }

  Start prepare(std::size_t first) {
    const std::vector<host::Plugin>& plugins = tests::plugins();
    std::size_t last = std::min(first + releases_, plugins.size()) - 1;
    if (what_ == What::Sequence) {
      // From a release that draws to one of the next three that draw, with the stop anywhere between.
      const auto after = static_cast<std::size_t>(std::ranges::upper_bound(drawing_, first) - drawing_.begin());
      const std::size_t from = std::min(after == 0 ? 0 : after - 1, drawing_.size() - 2);
      first = drawing_[from];
      last = drawing_[std::uniform_int_distribution(from + 1, std::min(from + 3, drawing_.size() - 1))(random_)];
    }
    Start start{first, last, host::releaseText(plugins[first].release()), host::releaseText(plugins[last].release()),
                tests::databaseBefore(reach_.server(), tests::Sample::With, plugins[first])};

    host::Names touched;
    {
      const auto trial = start.database->copy();
      const tests::CurrentConnection connection(*trial);
      std::vector<std::string> statements;
      nDMConexao.Conexao().OnStatement = [&](std::string_view sql) { statements.emplace_back(sql); };
      TnDMConvBase dm;
      for (std::size_t release = first; release <= last; ++release) tests::convert(plugins[release], dm);
      touched = tests::tablesNamedIn(statements);
    }
    {
      const tests::CurrentConnection connection(*start.database);
      tests::giveEachEmptyTableARow(touched);
      host::createReleaseRecord(plugins[first].previous());
    }
    leaveAlone(start, upgradeTo(start.target));
    return start;
  }

  /// A database that the application made: at the release before `first`, with no record of it.
  Start prepareExisting(std::size_t first) {
    const host::Plugin& plugin = tests::plugins()[first];
    const std::string release = host::releaseText(plugin.previous());
    Start start{first, first, release, release, tests::databaseBefore(reach_.server(), tests::Sample::With, plugin)};
    leaveAlone(start, {"init", {"--existing", release}});
    return start;
  }

  using Command = std::pair<std::string, std::vector<std::string>>;

  static Command upgradeTo(const std::string& release) { return {"upgrade", {"--to", release, "--without-tables"}}; }

  Command commandOf(const Start& start) const {
    return what_ == What::InitExisting ? Command{"init", {"--existing", start.target}} : upgradeTo(start.target);
  }

  /// Only the kills at a write to the embedded file need to know how many writes there are.
  bool killsAtWrites() const {
    return reach_.kind == Kind::Embedded && (what_ == What::Mend || what_ == What::InitExisting);
  }

  void leaveAlone(Start& start, const Command& command) const {
    const KeptStart kept(reach_, start, command);
    const KeptStart::Found found = kept.load(start);
    if (found == KeptStart::Found::RunAndWrites || (found == KeptStart::Found::Run && !killsAtWrites())) return;
    if (found == KeptStart::Found::Run) {
      countWrites(start, command);
      kept.save(start, true);
      return;
    }
    const auto alone = start.database->copy();
    const Clock::time_point began = Clock::now();
    Run run(reach_, *alone, command.first, command.second);
    run.runsUntil(Clock::time_point::max());
    start.takes = Clock::now() - began;
    if (!run.succeeded()) throw Exception(Format("%s, undisturbed:\n%s", run.commandLine(), run.output()));
    start.expected = reach_.contents(*alone);
    if (killsAtWrites()) countWrites(start, command);
    kept.save(start, killsAtWrites());
  }

  void countWrites(Start& start, const Command& command) const {
    const auto traced = start.database->copy();
    const std::filesystem::path listing = tests::scratchFolder() / "writes.txt";
    Run counted(reach_, *traced, command.first, command.second,
                tests::killedAtWrite(traced->file(), 0, listing.string()));
    counted.runsUntil(Clock::time_point::max());
    const std::string writes = tests::readFile(listing);
    start.writes = static_cast<int>(std::ranges::count(writes, '\n'));
  }

  /// The kills of a trial, drawn before it starts. Each run gets the next, until they are used up.
  std::vector<Kill> killsOf(const Start& start) {
    const auto anywhere = [&](double until) {
      return std::chrono::duration_cast<Clock::duration>(start.takes *
                                                         std::uniform_real_distribution(0.0, until)(random_));
    };
    const auto runnerOrServer = [&] {
      return reach_.kind != Kind::Embedded && std::bernoulli_distribution(0.5)(random_);
    };
    const auto atAWrite = [&] { return std::uniform_int_distribution(1, std::max(start.writes, 1))(random_); };
    std::vector<Kill> kills;
    switch (what_) {
      case What::Upgrade:
        for (int kill = std::uniform_int_distribution(1, 2 * killsOfATrial - 1)(random_); kill > 0; --kill) {
          const Clock::duration wait = anywhere(1.1);
          kills.push_back({wait, runnerOrServer()});
        }
        break;
      case What::Mend: {
        // What a kill leaves for the next run to mend it leaves at a write to the file.
        if (reach_.kind == Kind::Embedded) {
          kills.push_back({{}, false, atAWrite()});
        } else {
          const Clock::duration wait = anywhere(1.0);
          kills.push_back({wait, runnerOrServer()});
        }
        // The next run mends first, so its first second is where a kill cuts a mend off.
        kills.push_back({std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(std::uniform_real_distribution(0.0, 1.0)(random_))),
                         false});
        break;
      }
      case What::Rerun: kills.push_back({anywhere(1.0), false}); break;
      case What::InitExisting:
        // The comparison takes the time, in a model of its own; the database's file is written at the end alone.
        for (int kill = std::uniform_int_distribution(1, 2)(random_); kill > 0; --kill) {
          if (reach_.kind == Kind::Embedded && std::bernoulli_distribution(0.5)(random_)) {
            kills.push_back({{}, false, atAWrite()});
          } else {
            const Clock::duration wait = anywhere(1.0);
            kills.push_back({wait, runnerOrServer()});
          }
        }
        break;
      case What::Sequence: break;
    }
    return kills;
  }

  /// How long a run may go on after a kill of its server before it is taken for hung. `init --existing` compares the
  /// database with a model of its own, inside the runner, and asks the server nothing until the model is done: that
  /// can take as long as the run left alone took, and longer on a machine that is busier now.
  Clock::duration afterAKill(const Start& start) const {
    return what_ == What::InitExisting ? 120s + 2 * start.takes : Clock::duration(120s);
  }

  void kill(Run& run, const Kill& kill) const {
    if (kill.ofServer) {
      reach_.killServer();
      if (reach_.kind == Kind::PostgreSQL) reach_.restartServer();
    } else {
      run.kill();
    }
  }

  void crash(const Start& start) {
    ++figures_.trials;
    const int trial = figures_.trials;
    const auto database = start.database->copy();
    const Command command = commandOf(start);
    std::vector<Kill> kills = killsOf(start);
    std::reverse(kills.begin(), kills.end());
    history_.clear();
    std::vector<std::string>& history = history_;
    bool faulty = false;
    bool ofTheMachine = false;
    const auto fault = [&](const std::string& what) {
      if (!std::exchange(faulty, true)) ++figures_.faults;
      const std::string cause = machineCause(what);
      if (!cause.empty() && !std::exchange(ofTheMachine, true)) ++figures_.ofTheMachine;
      std::cerr << Format("%s seed %d, trial %d, from %s to %s, %s:\n%s  %s\n", sweepName(), seed_, trial, start.first,
                          start.target, Join(history, "; "), told(cause), StringReplace(Trim(what), "\n", "\n  "));
    };

    named_.clear();
    bool first = true;  ///< Whether the run is the first after the kills.
    for (int run = 0, failed = 0;; ++run) {
      if (run == 30) return fault("still not finished after 30 runs");
      std::unique_ptr<Run> attempt;
      if (!kills.empty() && kills.back().atWrite > 0) {
        const Kill planned = kills.back();
        kills.pop_back();
        attempt = std::make_unique<Run>(reach_, *database, command.first, command.second,
                                        tests::killedAtWrite(database->file(), planned.atWrite));
        if (attempt->runsUntil(Clock::now() + 600s)) return fault("the runner hangs");
        noteCopies(*attempt);
        if (attempt->killed()) {
          ++figures_.kills;
          history.push_back(Format("runner killed at its write %d of %d to the file at \"%s\" (%s)", planned.atWrite,
                                   start.writes, attempt->lastLine().substr(0, 100), attempt->commandLine()));
          continue;
        }
      } else {
        attempt = std::make_unique<Run>(reach_, *database, command.first, command.second);
        const Clock::time_point began = Clock::now();
        if (!kills.empty() && attempt->runsUntil(began + kills.back().wait)) {
          const Kill planned = kills.back();
          kills.pop_back();
          ++figures_.kills;
          kill(*attempt, planned);
          if (attempt->runsUntil(Clock::now() + afterAKill(start))) {
            // The trials after this one need the server, whatever this one came to.
            attempt->kill();
            attempt->runsUntil(Clock::now() + 30s);
            if (planned.ofServer && reach_.kind == Kind::FirebirdServer) reach_.restartServer();
            return fault("the runner hangs after its server died");
          }
          noteCopies(*attempt);
          if (planned.ofServer && reach_.kind == Kind::FirebirdServer) reach_.restartServer();
          history.push_back(Format("%s killed after %d ms at \"%s\"", planned.ofServer ? "server" : "runner",
                                   std::chrono::duration_cast<std::chrono::milliseconds>(planned.wait).count(),
                                   attempt->lastLine().substr(0, 100)));
          continue;
        }
        if (attempt->runsUntil(Clock::now() + 600s)) return fault("the runner hangs");
        noteCopies(*attempt);
      }
      // A kill that was to come after the run had ended is no kill: the run is the first after those there were.
      kills.clear();
      const std::string output = attempt->output();
      if (output.find("Mended") != std::string::npos) {
        ++figures_.mended;
        history.push_back(Format("then: %s", output.substr(output.find("Mended"), 200)));
      }
      if (attempt->succeeded()) {
        if (first && !faulty) ++figures_.finishedByNext;
        break;
      }
      first = false;
      // What the runner cannot mend it says how to; the user does that, and runs it again.
      if (output.find("\n    gbak -b") != std::string::npos) {
        // Not a fault while the runner says so, but the user had to do it by hand.
        std::cerr << Format(
            "%s seed %d, trial %d, from %s to %s, %s: a backup and restore by hand, as the runner said:\n  %s\n",
            sweepName(), seed_, trial, start.first, start.target, Join(history, "; "),
            StringReplace(Trim(output), "\n", "\n  "));
        followInstructions(output, *database);
        ++figures_.restored;
        history.push_back("restored as the runner said");
        continue;
      }
      // The user could not tell whether running it again helps; a few more runs show whether it does.
      fault(Format("%s failed:\n%s", attempt->commandLine(), output));
      if (++failed == 3) return;
      history.push_back(Format("run %d failed", run + 1));
    }
    if (faulty) history.push_back("a later run finished");
    const std::vector<std::string> contents = reach_.contents(*database);
    if (const std::string difference = tests::difference(start.expected, contents); difference.empty()) {
      if (faulty) fault("then alike");
    } else if (onlyLaterKeys(start.expected, contents)) {
      ++figures_.laterKeys;
      std::cerr << Format("%s seed %d, trial %d: only later keys from a sequence:\n%s", sweepName(), seed_, trial,
                          difference);
    } else {
      fault(difference);
    }
    countLeftInTemporary(trial);
    countLeftBeside(*database, trial);
  }

  /// A copy through gbak that a run began or put in place, with the name that the original is kept under.
  void noteCopies(const Run& run) {
    const std::string output = run.output();
    constexpr std::string_view kept = "the original is kept as ";
    for (const std::string& line : Split(output, '\n')) {
      if (line.starts_with("Copying the database through gbak")) history_.push_back("a copy through gbak began");
      const std::size_t at = line.find(kept);
      if (!line.starts_with("Copied the database through gbak") || at == std::string::npos) continue;
      ++figures_.copies;
      std::string name = Trim(line.substr(at + kept.size()));
      if (name.ends_with('.')) name.pop_back();
      named_.insert(std::filesystem::path(name).filename().string());
      history_.push_back("copied through gbak, the original kept as " + name);
    }
  }

  /// What a copy through gbak leaves beside the database: its backup or copy, cut off and never taken away, or an
  /// original kept under a name that no run printed, which the user would not know to look for.
  void countLeftBeside(const ScratchDatabase& database, int trial) {
    if (reach_.kind == Kind::PostgreSQL) return;
    const std::filesystem::path file = database.file();
    const std::string stem = file.stem().string();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
      const std::string name = entry.path().filename().string();
      const bool copy = name.starts_with(stem + ".dbmig-copy");
      const bool original = name.starts_with(stem + ".before-copy-");
      if (!copy && !original) continue;
      if (copy || !named_.contains(name)) left.push_back(name);
      // The originals kept take room that the later trials need.
      std::filesystem::remove(entry.path());
    }
    if (left.empty()) return;
    figures_.leftInTemporary += static_cast<int>(left.size());
    std::cerr << Format("%s seed %d, trial %d: left beside the database, never named: %s (%s)\n", sweepName(), seed_,
                        trial, Join(left, " "), Join(history_, "; "));
  }

  /// An upgrade to a release between the start's two that draw keys, an immediate stop of the server, and an upgrade
  /// to the second: the same keys as an upgrade that went through.
  void stopBetween(const Start& start) {
    ++figures_.trials;
    const int trial = figures_.trials;
    const std::size_t stop = std::uniform_int_distribution(start.firstIndex, start.lastIndex - 1)(random_);
    const std::string between = host::releaseText(tests::plugins()[stop].release());
    const auto database = start.database->copy();
    const auto fault = [&](const std::string& what) {
      ++figures_.faults;
      std::cerr << Format(
          "%s seed %d, trial %d, from %s, upgraded to %s, the server stopped in immediate mode and started, then to "
          "%s:\n%s  %s\n",
          sweepName(), seed_, trial, start.first, between, start.target, ofTheMachine(what),
          StringReplace(Trim(what), "\n", "\n  "));
    };
    {
      const Command command = upgradeTo(between);
      Run run(reach_, *database, command.first, command.second);
      if (run.runsUntil(Clock::now() + 600s)) return fault("the runner hangs");
      if (!run.succeeded()) return fault(Format("%s failed:\n%s", run.commandLine(), run.output()));
    }
    reach_.restartServer();
    ++figures_.kills;
    const Command command = upgradeTo(start.target);
    Run run(reach_, *database, command.first, command.second);
    if (run.runsUntil(Clock::now() + 600s)) return fault("the runner hangs");
    if (!run.succeeded()) return fault(Format("%s failed:\n%s", run.commandLine(), run.output()));
    ++figures_.finishedByNext;
    const std::vector<std::string> contents = reach_.contents(*database);
    if (const std::string difference = tests::difference(start.expected, contents); !difference.empty()) {
      // Later keys are no excuse here: nothing was rolled back, and the sequence should give what it would have.
      if (onlyLaterKeys(start.expected, contents)) ++figures_.laterKeys;
      fault(difference);
    }
  }

  /// A killed run may leave what it made in the temporary folder, or a model database on the server, which nothing
  /// takes away but a later comparison.
  void countLeftInTemporary(int trial) {
    const std::filesystem::path folder = Run::temporaryFolder();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    if (reach_.kind == Kind::PostgreSQL) {
      const tests::PostgreSQLServer& server = tests::PostgreSQLServer::instance();
      std::vector<std::string> models;
      {
        host::CurrentConnection connection(host::serverOf(TTipoCon::PostgreSQL), server.params());
        for (const Registro& row :
             connection.Query("select datname as NAME from pg_database where datname like 'dbmig\\_modelo\\_%'"))
          models.push_back(row["NAME"].AsString());
      }
      for (const std::string& model : models) {
        left.push_back("database " + model);
        server.administer(Format("drop database %s", model));
      }
    }
    if (left.empty()) return;
    figures_.leftInTemporary += static_cast<int>(left.size());
    std::cerr << Format("%s seed %d, trial %d: left in the temporary folder or on the server: %s\n", sweepName(), seed_,
                        trial, Join(left, " "));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
  }

  void followInstructions(const std::string& output, const ScratchDatabase& database) const {
    std::string commands = "cd " + tests::shellQuoted(tests::scratchFolder().string());
    for (const std::string& line : Split(output, '\n')) {
      if (Trim(line).starts_with("gbak ") || Trim(line).starts_with("echo ")) commands += " && " + Trim(line);
    }
    const std::string file = tests::shellQuoted(database.file());
    tests::mustRun(Format("export ISC_PASSWORD=%s; rm -f upgrade.fbk; %s && mv %s.restored %s",
                          tests::shellQuoted(reach_.params(database).password), commands, file, file));
  }

  /// The line that says a fault points at the machine, if one does, counting it.
  std::string ofTheMachine(const std::string& failure) {
    const std::string cause = machineCause(failure);
    if (!cause.empty()) ++figures_.ofTheMachine;
    return told(cause);
  }

  std::string sweepName() const {
    constexpr std::array servers{"firebird", "firebird-server", "postgresql"};
    constexpr std::array kinds{"", "/mend", "/rerun", "/init-existing", "/sequence"};
    return std::string(servers.at(static_cast<std::size_t>(reach_.kind))) + kinds.at(static_cast<std::size_t>(what_));
  }

  Reach reach_;
  What what_;
  std::uint64_t seed_;
  std::mt19937_64 random_;
  std::size_t releases_;
  int replay_;
  std::vector<std::size_t> drawing_;
  Figures figures_;
  std::vector<std::string> history_;  ///< Of the trial that runs.
  std::set<std::string> named_;       ///< The names that the trial's runs printed for the originals they kept.
};

}  // namespace

int main(int argc, char** argv) try {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() < 3) throw Exception("crash_sweep SERVER[/KIND] SEED KILLS [RELEASES [TRIAL]]");
  const std::string& name = arguments[0];
  const std::size_t slash = name.find('/');
  const std::string server = name.substr(0, slash);
  const std::string what = slash == std::string::npos ? "" : name.substr(slash + 1);
  const std::uint64_t seed = std::stoull(arguments[1]);
  const std::size_t releases = arguments.size() > 3 ? std::stoul(arguments[3]) : 6;
  const int replay = arguments.size() > 4 ? std::stoi(arguments[4]) : 0;
  Sweep sweep(kindOf(server), whatOf(what), seed, releases, replay);
  Figures figures;
  try {
    figures = sweep.run(std::stoi(arguments[2]));
  } catch (const std::exception& error) {
    // Such as a start that the runner could not upgrade when left alone. The sweep ends, and its figures say so: a
    // worker that gave none would leave its faults out of the sum.
    figures = sweep.figures();
    ++figures.faults;
    const std::string cause = machineCause(error.what());
    if (!cause.empty()) ++figures.ofTheMachine;
    std::cerr << Format("%s seed %d ended early, after %d trials:\n%s  %s\n", name, seed, figures.trials, told(cause),
                        StringReplace(Trim(error.what()), "\n", "\n  "));
  }
  std::cout << Format("%s %d %d %d %d %d %d %d %d %d %d %d\n", name, seed, figures.kills, figures.trials,
                      figures.faults, figures.mended, figures.restored, figures.laterKeys, figures.finishedByNext,
                      figures.leftInTemporary, figures.ofTheMachine, figures.copies);
  return figures.faults == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n' << told(machineCause(error.what()));
  return EXIT_FAILURE;
}
