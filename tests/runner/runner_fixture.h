#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "data/catalog.h"
#include "runner/plugins.h"
#include "servers/server.h"
#include "support/database_test.h"
#include "support/dump.h"
#include "support/firebird_server.h"
#include "support/other_session.h"
#include "support/system.h"

namespace tests {

namespace fs = std::filesystem;

/// Runs the runner, `dbmig`, on a database of its own.
class Runner : public testing::TestWithParam<TTipoCon> {
 protected:
  std::string commandLine(const std::string& command, const std::string& options = {}) const {
    return Format("DBMIG_PASSWORD=%s exec %s %s %s %s", shellQuoted(password), shellQuoted((folder / "dbmig").string()),
                  command, shellQuoted(address()), options);
  }

  /// From here on a Firebird database is reached through a server, as a customer's is, so that other sessions can be
  /// in it; a PostgreSQL database is already.
  void overServer() {
    if (GetParam() != TTipoCon::Firebird) return;
    served = FirebirdServer::instance().paramsOf(database->file());
    password = served->password;
  }
  /// A database of the test's own in place of the one it had, from the sample at `release`, reached through a server
  /// from its start where `throughAServer` says so.
  void freshAt(const std::string& release, bool throughAServer = false) {
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    served.reset();
    succeeds("init", "--sample");
    if (throughAServer) overServer();
    succeeds("upgrade", "--to " + release + " --without-tables");
  }
  void freshOverServerAt(const std::string& release) { freshAt(release, true); }
  TnConnectionParams params() const { return served.value_or(database->params()); }
  std::string address() const {
    if (!served) return database->address();
    return Format("%s://%s@%s:%d/%s", GetParam() == TTipoCon::Firebird ? "firebird" : "postgresql", served->user,
                  served->host, served->port, served->database);
  }
  /// Another client's link to the database. Each of its statements reaches the server as it is called: a write in its
  /// open transaction holds its rows from then on, while the runner goes on.
  std::unique_ptr<TnSQLConnection> session() const {
    auto link = std::make_unique<TnSQLConnection>(sendingEachAtOnce(GetParam()), params());
    link->Open();
    return link;
  }

  std::string succeeds(const std::string& command, const std::string& options = {}) const {
    return mustRun(commandLine(command, options));
  }

  /// Runs `command`, which must fail. A first run of a release that stopped before its first change did nothing before
  /// the stop: no word of the stop says that something it did stays, or that the release goes on from there.
  std::string fails(const std::string& command, const std::string& options = {}) const {
    const auto [exitCode, output] = runShell(commandLine(command, options));
    EXPECT_GT(exitCode, 0) << output;
    if (output.find("stopped before its first change, and changed nothing:") != std::string::npos) {
      for (const char* untrue : {"what the release did before", "what was done before stays",
                                 "the release then finishes", "the release then goes on"})
        EXPECT_EQ(output.find(untrue), std::string::npos) << "\"" << untrue << "\" in a stop that changed nothing:\n"
                                                          << output;
    }
    return output;
  }

  /// Runs an upgrade, and calls `meanwhile` with its process once it has printed `cue`. Gives its wait status.
  int upgradeAnd(const std::string& options, std::string_view cue, const std::function<void(pid_t)>& meanwhile) const {
    return runAnd("upgrade", options, cue, meanwhile);
  }

  /// Runs `command`, and calls `meanwhile` with its process once it has printed `cue`. Gives its wait status.
  int runAnd(const std::string& command, const std::string& options, std::string_view cue,
             const std::function<void(pid_t)>& meanwhile) const {
    bool cued = false;
    const int status = runWatching(command, options, [&](std::string_view line, pid_t process) {
      if (cued || !line.starts_with(cue)) return;
      cued = true;
      meanwhile(process);
    });
    EXPECT_TRUE(cued);
    return status;
  }

  /// What an upgrade printed and how it ended, with the session of another client that connected while it ran.
  struct MetASession {
    int status = 0;
    std::string output;
    std::unique_ptr<TnSQLConnection> other;
  };

  /// A client's opening of a transaction that reads, and stays open.
  static void readsInATransaction(TnSQLConnection& link) {
    link.StartTransaction();
    link.Query("select count(*) from BANCO");
  }

  /// What is done at each line that an upgrade prints after the other client came: given the line, the runner's
  /// process and the client's session.
  using AtLaterLines = std::function<void(std::string_view line, pid_t runner, TnSQLConnection& other)>;

  /// Runs an upgrade; once it prints a line that begins with `cue`, holds it still while another client connects and
  /// does `meanwhile` in its session, and then lets it go on, giving each later line to `later`.
  MetASession upgradeMeetingASession(const std::string& options, std::string_view cue,
                                     const std::function<void(TnSQLConnection& other)>& meanwhile = {},
                                     const AtLaterLines& later = {}) const {
    MetASession met;
    met.status = upgradeWatching(options, [&](std::string_view line, pid_t runner) {
      met.output += line;
      if (met.other) {
        if (later) later(line, runner, *met.other);
        return;
      }
      if (!line.starts_with(cue)) return;
      heldStill(runner);
      met.other = session();
      if (meanwhile) meanwhile(*met.other);
      kill(runner, SIGCONT);
    });
    EXPECT_TRUE(met.other) << "no line began with " << cue << ":\n" << met.output;
    return met;
  }

  /// Whether `release` is recorded, as a client sees it that connects now. A session that is to come before the next
  /// release begins, cued by a line of the runner's output, may have come after: once it has connected, and done what
  /// it does, this tells whether the runner had gone that far.
  bool recorded(const std::string& release) const {
    const std::string newest = this->release();
    return !newest.empty() && host::parseRelease(newest) >= host::parseRelease(release);
  }

  /// Sends `statements` in the open transaction of `link`, a session that is to come before the release after `within`
  /// begins, and tells whether it came late: `within` recorded once they are in, or a row or table that they take held
  /// by the runner already, which a statement on PostgreSQL waits a second for, not as long as the server's lock
  /// timeout with the runner held still.
  bool cameLate(TnSQLConnection& link, const std::function<void()>& statements, const std::string& within) const {
    try {
      if (GetParam() != TTipoCon::Firebird) link.ExecuteDirect("set local lock_timeout = '1s'");
      statements();
      return recorded(within);
    } catch (const std::exception&) {
      return true;
    }
  }

  /// The database reached again as the test's own engine reaches it, once a trial over a server has ended.
  void embeddedAgain() {
    served.reset();
    password = database->params().password;
  }

  /// Whether `count`, a query of a count, finds any row, as a client sees it that connects now: where its table or
  /// column is not there yet, none.
  bool findsAny(const std::string& count) const {
    try {
      return CurrentConnection(host::serverOf(GetParam()), params()).Query(count).First().Fields().front().AsString() !=
             "0";
    } catch (const std::exception&) {
      return false;
    }
  }

  /// Makes `trial` again while it says that its session came late, each time on a database of its own that `trial`
  /// makes, three times at most: a session cued by a line of the runner's output may come after what it was to come
  /// before, where the runner had gone on by as much as a page of output.
  void untilTheSessionComesInTime(const std::function<void(bool& late)>& trial) const {
    bool late = true;
    for (int attempt = 1; late && attempt <= 3; ++attempt) {
      if (attempt > 1) GTEST_LOG_(INFO) << "the session came late; the trial is made again";
      late = false;
      trial(late);
    }
    EXPECT_FALSE(late) << "the session came late three times: the runner had gone past what it was to come before";
  }

  /// Runs an upgrade, and calls `onLine` with each line of its output and its process. Gives its wait status.
  int upgradeWatching(const std::string& options, const std::function<void(std::string_view, pid_t)>& onLine) const {
    return runWatching("upgrade", options, onLine);
  }

  /// Runs `command`, and calls `onLine` with each line of its output and its process. Gives its wait status.
  ///
  /// The runner writes into a pipe of one page, read a byte at a time: it is never more than a page of output ahead of
  /// the line at hand, however late this process reads it, so what is done at a line lands before anything that the
  /// runner writes a page of output later.
  int runWatching(const std::string& command, const std::string& options,
                  const std::function<void(std::string_view, pid_t)>& onLine) const {
    FILE* output = popen(("echo $$; " + commandLine(command, options) + " 2>&1").c_str(), "r");
    // A pipe can only be made smaller while it holds less than the new size: at once, before the runner has begun.
    if (fcntl(fileno(output), F_SETPIPE_SZ, getpagesize()) < 0) ADD_FAILURE() << "pipe size: " << std::strerror(errno);
    setvbuf(output, nullptr, _IONBF, 0);
    FILE* const outer = std::exchange(watchedOutput, output);
    std::string outerAhead = std::exchange(outputAhead, {});
    std::array<char, 4096> line{};
    std::string current;
    // The lines that `heldStill` took from the pipe come first.
    const auto next = [&] {
      if (const size_t end = outputAhead.find('\n'); end != std::string::npos) {
        current = outputAhead.substr(0, end + 1);
        outputAhead.erase(0, end + 1);
        return true;
      }
      current = std::exchange(outputAhead, {});
      if (fgets(line.data(), line.size(), output) != nullptr) current += line.data();
      return !current.empty();
    };
    const pid_t process = next() ? std::stoi(current) : 0;
    while (next()) onLine(current, process);
    watchedOutput = outer;
    outputAhead = std::move(outerAhead);
    return pclose(output);
  }

  /// Holds still the runner that `runWatching` watches, at the line at hand, and gives what it has printed past that
  /// line. The runner prints each step's line before it begins the step, and waits on a full pipe: what is done while
  /// it is held lands before every step whose line is not in the text given, and the step of the last line in it may
  /// have begun. The lines go on to `onLine` all the same; the runner goes on at `SIGCONT`.
  std::string heldStill(pid_t runner) const {
    kill(runner, SIGSTOP);
    // The signal stops each of its threads a moment after it is sent.
    const auto stopped = [&] {
      std::error_code failed;
      for (const auto& task : fs::directory_iterator(Format("/proc/%d/task", static_cast<int>(runner)), failed)) {
        std::ifstream stat(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t name = text.rfind(')');
        if (name != std::string::npos && name + 2 < text.size() && !std::strchr("TtZX", text[name + 2])) return false;
      }
      return true;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stopped()) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "the runner did not stop within 30 seconds of SIGSTOP";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int waiting = 0;
    while (watchedOutput != nullptr && ioctl(fileno(watchedOutput), FIONREAD, &waiting) == 0 && waiting > 0) {
      std::string part(static_cast<size_t>(waiting), '\0');
      const ssize_t got = read(fileno(watchedOutput), part.data(), part.size());
      if (got <= 0) break;
      outputAhead.append(part, 0, static_cast<size_t>(got));
    }
    return outputAhead;
  }

  std::vector<std::string> contents() const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return dump(host::Catalog(connection).all(host::ObjectKind::Table));
  }

  void execute(const std::string& sql) const {
    CurrentConnection(host::serverOf(GetParam()), params()).ExecuteDirect(sql);
  }

  /// As the superuser that made the database, whoever upgrades it.
  void asSuperuser(const std::string& sql, const std::string& in = {}) const {
    TnConnectionParams superuser = database->params();
    if (!in.empty()) superuser.database = in;
    CurrentConnection(host::serverOf(GetParam()), superuser).ExecuteDirect(sql);
  }

  /// The rows of every table as the superuser that made the database sees them, whatever the runner works as.
  std::vector<std::string> contentsAsSuperuser() {
    const auto kept = served;
    served.reset();
    auto rows = contents();
    served = kept;
    return rows;
  }

  /// From here on the runner works on PostgreSQL as a role that is not a superuser and owns the database, and all that
  /// init makes.
  std::string upgradeAsOwner() {
    static int made = 0;
    std::string role = Format("dono%d_%d", static_cast<int>(getpid()), ++made);
    asSuperuser(Format("create role %s login password 'segredo'", role));
    asSuperuser(Format("alter database \"%s\" owner to %s", database->params().database, role));
    served = params();
    served->user = role;
    password = served->password = "segredo";
    return role;
  }

  /// The newest release recorded in the database, by its numbers: as texts, "22.9.1" would come after "22.11.1".
  std::string release() const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    host::Release newest = 0;
    for (const auto& row : connection.Query("select VERSAO from DBMIG_VERSAO")) {
      newest = std::max(newest, host::parseRelease(row.Fields().front().AsString()));
    }
    return newest == 0 ? std::string() : host::releaseText(newest);
  }

  fs::path folder = programFolder();
  std::unique_ptr<ScratchDatabase> database = std::make_unique<ScratchDatabase>(GetParam());
  std::string password = database->params().password;
  std::optional<TnConnectionParams> served;

 private:
  /// The output of the run that `runWatching` watches, and what `heldStill` read of it that its lines have not reached.
  mutable FILE* watchedOutput = nullptr;
  mutable std::string outputAhead;
};

/// `command` as a shell runs it, killed as it starts its `write`th write to `file`, or listing those writes in
/// `listing`: the writes to the model, a log or the terminal do not move the moment.
inline std::string atWrite(int write, const fs::path& file, const std::string& command,
                           const fs::path& listing = "/dev/null") {
  std::string line;
  for (const std::string& argument : killedAtWrite(file.string(), write, listing.string())) {
    line += shellQuoted(argument) + " ";
  }
  return line + command;
}

/// The runner on a Firebird database whose file the engine of another process can be killed in, between runs.
class RunnerOnFirebird : public Runner {
 protected:
  /// The names beside the database's file that begin as its own.
  std::vector<fs::path> beside() const {
    const fs::path file = database->file();
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
      if (entry.path().filename().string().starts_with(file.stem().string() + ".") && entry.path() != file)
        names.push_back(entry.path());
    }
    return names;
  }

  /// Runs a script with the engine in a process of its own, on `file` or else on the database. With `killAtWrite`,
  /// the process is killed as it starts its `killAtWrite`th write to that file, which puts the crash at the same place
  /// on any machine.
  CommandResult isql(const std::string& sql, int killAtWrite = 0, const fs::path& file = {}) const {
    const fs::path script = scratchFolder() / "script.sql";
    std::ofstream(script) << sql;
    const fs::path target = file.empty() ? fs::path(database->file()) : file;
    const std::string command =
        Format("isql-fb -q -user SYSDBA -i %s %s", shellQuoted(script.string()), shellQuoted(target.string()));
    return runShell(killAtWrite == 0 ? command : atWrite(killAtWrite, target, command));
  }

  bool isTrue(const std::string& query, const ScratchDatabase& where) const {
    return !CurrentConnection(where).Query(query).IsEmpty();
  }

  /// A table GRANDE of many rows, or another name's, whose indices take the engine many writes.
  void createLargeTable(const std::string& name = "GRANDE") const {
    isql(
        Format("create table %s (A integer not null, B varchar(20), constraint PK%s primary key (A));\n"
               "set term ^;\nexecute block as declare I integer = 0; begin\n"
               "  while (I < 200000) do begin insert into %s values (:I, 'g' || :I); I = I + 1; end end^\n"
               "set term ;^\ncommit;\ncreate index IX%sB on %s (B);\ncommit;\n",
               name, name, name, name, name));
  }

  /// A copy of the database on which `script` was killed at the first of its writes, short of the `writes`th, that
  /// leaves what `query` finds; null where none did.
  std::unique_ptr<ScratchDatabase> killedWhere(const std::string& script, const std::string& query, int writes) const {
    for (int write = 1; write < writes; ++write) {
      auto attempt = database->copy();
      isql(script, write, attempt->file());
      if (isTrue(query, *attempt)) return attempt;
    }
    return nullptr;
  }

  /// Finds `table` listed without its pages, as a drop that a kill of the engine cut off leaves it.
  static std::string hollowQuery(const std::string& table) {
    return Format(
        "select 1 from rdb$relations r where r.rdb$relation_name = '%s' "
        "and not exists (select 1 from rdb$pages p where p.rdb$relation_id = r.rdb$relation_id)",
        table);
  }

  /// A copy of the database on which the engine was killed while it dropped `table`, short of the `writes`th write,
  /// and left the table listed without its pages; null where no kill did. Each page is written through to the disk,
  /// in the engine's careful order: the pages are freed before the commit.
  std::unique_ptr<ScratchDatabase> withAHollowTable(const std::string& table, int writes) const {
    mustRun("gfix -user SYSDBA -write sync " + shellQuoted(database->file()));
    return killedWhere(Format("set autoddl off;\ndrop table %s;\ncommit;\n", table), hollowQuery(table), writes);
  }

  /// A copy of the database on which the engine was killed while it committed a new table with a key, with indices
  /// over GRANDE after it: the new table's pages were written first, and are left under a relation id that the next
  /// table is offered again. Null where no kill left that.
  std::unique_ptr<ScratchDatabase> withAnOrphanedRelationId() const {
    return killedWhere(
        "set autoddl off;\ncreate table NOVA (X integer not null, constraint PKNOVA primary key (X));\n"
        "create index IXGRANDEBA on GRANDE (B, A);\ncreate descending index IXGRANDEAB on GRANDE (A, B);\ncommit;\n",
        orphanQuery, 200);
  }

  /// Finds a relation id that holds pages and names no relation.
  static constexpr const char* orphanQuery =
      "select 1 from rdb$database d where exists (select 1 from rdb$pages p where p.rdb$relation_id = d.rdb$relation_id) "
      "and not exists (select 1 from rdb$relations r where r.rdb$relation_id = d.rdb$relation_id)";
};

}  // namespace tests
