// One worker of scripts/crash-sweep: kills upgrades for real at random moments, runs them again until they finish, and
// compares every table, its schema and its rows, with the same upgrade left alone.
//
//     crash_sweep firebird|firebird-server|postgresql SEED KILLS [RELEASES]
//
// Each trial starts before a release picked at random, with a made-up row in each empty table that the next RELEASES
// (default 6) touch, and upgrades that far. On firebird the runner is killed; on firebird-server and postgresql, at
// random, the runner or the server. The same seed makes the same trials and waits again, so a fault can be replayed.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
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

Kind kindOf(const std::string& name) {
  if (name == "firebird") return Kind::Embedded;
  if (name == "firebird-server") return Kind::FirebirdServer;
  if (name == "postgresql") return Kind::PostgreSQL;
  throw Exception("the server is firebird, firebird-server or postgresql");
}

/// How the runner and this program reach a database of the sweep.
struct Reach {
  Kind kind;

  TTipoCon server() const { return kind == Kind::PostgreSQL ? TTipoCon::PostgreSQL : TTipoCon::Firebird; }

  TnConnectionParams params(const ScratchDatabase& database) const {
    if (kind != Kind::FirebirdServer) return database.params();
    return tests::FirebirdServer::instance().paramsOf(database.params().database);
  }

  std::string address(const ScratchDatabase& database) const {
    if (kind != Kind::FirebirdServer) return database.address();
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

/// One run of `dbmig upgrade`.
class Upgrade {
 public:
  Upgrade(const Reach& reach, const ScratchDatabase& database, const std::string& target)
      : output_(tests::scratchFolder() / "upgrade.out") {
    const std::string address = reach.address(database);
    const std::string password = reach.params(database).password;
    const std::string program = tests::programFolder() / "dbmig";
    const std::string output = output_;
    process_ = fork();
    if (process_ < 0) throw Exception("cannot start the runner");
    if (process_ == 0) {
      const int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      dup2(file, STDOUT_FILENO);
      dup2(file, STDERR_FILENO);
      setenv("DBMIG_PASSWORD", password.c_str(), 1);
      execl(program.c_str(), program.c_str(), "upgrade", address.c_str(), "--to", target.c_str(), "--without-tables",
            nullptr);
      _exit(127);
    }
  }
  Upgrade(const Upgrade&) = delete;
  Upgrade& operator=(const Upgrade&) = delete;
  ~Upgrade() {
    if (running()) ::kill(process_, SIGKILL);
    waitpid(process_, nullptr, 0);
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
  std::string output() const { return tests::readFile(output_); }
  std::string lastLine() const {
    const std::vector<std::string> lines = Split(Trim(output()), '\n');
    return lines.empty() ? "" : lines.back();
  }

 private:
  bool running() {
    if (!exited_ && waitpid(process_, &status_, WNOHANG) == process_) exited_ = true;
    return !exited_;
  }

  std::filesystem::path output_;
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

/// A database before some release, and what an upgrade that is left alone makes of it.
struct Start {
  std::string first;
  std::string target;
  std::unique_ptr<ScratchDatabase> database;
  std::vector<std::string> expected;
  Clock::duration takes{};
};

struct Figures {
  int kills = 0;
  int trials = 0;
  int faults = 0;
  int mended = 0;
  int restored = 0;   ///< Of those the runner could not mend.
  int laterKeys = 0;  ///< Trials that ended alike but for keys that a sequence gave.
};

class Sweep {
  /// A start costs as much as a trial or two, so it serves several. A trial kills one to three times.
  static constexpr int trialsOfAStart = 3;
  static constexpr int killsOfATrial = 2;

 public:
  Sweep(Kind kind, std::uint64_t seed, std::size_t releases)
      : reach_{kind}, seed_(seed), random_(seed), releases_(releases) {}

  Figures run(int kills) {
    const std::size_t chain = tests::plugins().size();
    while (figures_.kills < kills) {
      // In the order of the chain, so that it is walked once for all the starts of a round.
      std::set<std::size_t> starts;
      const std::size_t wanted =
          std::min<std::size_t>(chain, (kills - figures_.kills) / (trialsOfAStart * killsOfATrial) + 1);
      while (starts.size() < wanted) starts.insert(std::uniform_int_distribution<std::size_t>(0, chain - 1)(random_));
      for (const std::size_t first : starts) {
        const Start start = prepare(first);
        for (int trial = 0; trial < trialsOfAStart && figures_.kills < kills; ++trial) crash(start);
        if (figures_.kills >= kills) break;
      }
    }
    return figures_;
  }

 private:
  Start prepare(std::size_t first) {
    const std::vector<host::Plugin>& plugins = tests::plugins();
    const std::size_t last = std::min(first + releases_, plugins.size()) - 1;
    Start start{host::releaseText(plugins[first].release()), host::releaseText(plugins[last].release()),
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

    const auto alone = start.database->copy();
    const Clock::time_point began = Clock::now();
    Upgrade upgrade(reach_, *alone, start.target);
    upgrade.runsUntil(Clock::time_point::max());
    start.takes = Clock::now() - began;
    if (!upgrade.succeeded()) throw Exception(Format("from %s, undisturbed:\n%s", start.first, upgrade.output()));
    start.expected = reach_.contents(*alone);
    return start;
  }

  void crash(const Start& start) {
    ++figures_.trials;
    const int trial = figures_.trials;
    const auto database = start.database->copy();
    int kills = std::uniform_int_distribution(1, 2 * killsOfATrial - 1)(random_);
    std::vector<std::string> history;
    const auto fault = [&](const std::string& what) {
      ++figures_.faults;
      std::cerr << Format("%s seed %d, trial %d, from %s to %s, %s:\n  %s\n", kindName(), seed_, trial, start.first,
                          start.target, Join(history, "; "), StringReplace(Trim(what), "\n", "\n  "));
    };

    for (int run = 0;; ++run) {
      if (run == 30) return fault("still not finished after 30 runs");
      const auto wait =
          std::chrono::duration_cast<Clock::duration>(start.takes * std::uniform_real_distribution(0.0, 1.1)(random_));
      const bool ofServer = reach_.kind != Kind::Embedded && std::bernoulli_distribution(0.5)(random_);
      Upgrade upgrade(reach_, *database, start.target);
      const Clock::time_point began = Clock::now();
      if (kills > 0 && upgrade.runsUntil(began + wait)) {
        --kills;
        ++figures_.kills;
        if (ofServer) {
          reach_.killServer();
          if (reach_.kind == Kind::PostgreSQL) reach_.restartServer();
        } else {
          upgrade.kill();
        }
        if (upgrade.runsUntil(Clock::now() + 120s)) return fault("the runner hangs after its server died");
        if (ofServer && reach_.kind == Kind::FirebirdServer) reach_.restartServer();
        history.push_back(Format("%s killed after %d ms at \"%s\"", ofServer ? "server" : "runner",
                                 std::chrono::duration_cast<std::chrono::milliseconds>(wait).count(),
                                 upgrade.lastLine().substr(0, 100)));
        continue;
      }
      if (upgrade.runsUntil(Clock::now() + 600s)) return fault("the runner hangs");
      const std::string output = upgrade.output();
      if (output.find("Mended") != std::string::npos) {
        ++figures_.mended;
        history.push_back(Format("then: %s", output.substr(output.find("Mended"), 200)));
      }
      if (upgrade.succeeded()) break;
      // What the runner cannot mend it says how to; the user does that, and upgrades again.
      if (output.find("\n    gbak -b") == std::string::npos) return fault(output);
      followInstructions(output, *database);
      ++figures_.restored;
      history.push_back("restored as the runner said");
    }
    const std::vector<std::string> contents = reach_.contents(*database);
    if (const std::string difference = tests::difference(start.expected, contents); difference.empty()) {
      return;
    } else if (onlyLaterKeys(start.expected, contents)) {
      ++figures_.laterKeys;
      std::cerr << Format("%s seed %d, trial %d: only later keys from a sequence:\n%s", kindName(), seed_, trial,
                          difference);
    } else {
      fault(difference);
    }
  }

  void followInstructions(const std::string& output, const ScratchDatabase& database) const {
    std::string commands = "cd " + tests::shellQuoted(tests::scratchFolder().string());
    for (const std::string& line : Split(output, '\n')) {
      if (Trim(line).starts_with("gbak ") || Trim(line).starts_with("echo ")) commands += " && " + Trim(line);
    }
    const std::string file = tests::shellQuoted(database.params().database);
    tests::mustRun(Format("export ISC_PASSWORD=%s; rm -f upgrade.fbk; %s && mv %s.restored %s",
                          tests::shellQuoted(reach_.params(database).password), commands, file, file));
  }

  std::string kindName() const {
    constexpr std::array names{"firebird", "firebird-server", "postgresql"};
    return names.at(static_cast<std::size_t>(reach_.kind));
  }

  Reach reach_;
  std::uint64_t seed_;
  std::mt19937_64 random_;
  std::size_t releases_;
  Figures figures_;
};

}  // namespace

int main(int argc, char** argv) try {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() < 3) throw Exception("crash_sweep firebird|firebird-server|postgresql SEED KILLS [RELEASES]");
  const std::string& server = arguments[0];
  const std::uint64_t seed = std::stoull(arguments[1]);
  const Figures figures =
      Sweep(kindOf(server), seed, arguments.size() > 3 ? std::stoul(arguments[3]) : 6).run(std::stoi(arguments[2]));
  std::cout << Format("%s %d %d %d %d %d %d %d\n", server, seed, figures.kills, figures.trials, figures.faults,
                      figures.mended, figures.restored, figures.laterKeys);
  return figures.faults == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return EXIT_FAILURE;
}
