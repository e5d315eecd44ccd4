// What a killed upgrade left is finished before the first release, or the upgrade stops before it changes anything.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <fstream>
#include <thread>

#include "data/catalog.h"
#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::Not;

// Firebird makes each statement of a change of the schema in a transaction of its own, so a change of several that was
// cut off is kept in DBMIG_PENDENTE, to be finished by the next run. PostgreSQL's changes are whole or not at all.
using Recovery = Runner;
INSTANTIATE_TEST_SUITE_P(, Recovery, testing::Values(TTipoCon::Firebird), serverName);

TEST_P(Recovery, AChangeThatWasCutOffAndCannotBeFinishedStopsTheUpgradeUntilItsCauseIsGone) {
  succeeds("init", "--sample");
  // The rest of a change to a table that the customer has dropped since.
  execute("create table DBMIG_PENDENTE (ORDEM integer not null, COMANDO blob sub_type text)");
  execute("insert into DBMIG_PENDENTE values (3, 'alter table CAIXADIARIO alter column SALDO position 1')");
  const auto before = contents();

  // It stops before the first release begins, whose first steps change rows, and the stop says why and what to do.
  const std::string report = fails("upgrade", "--to 21.3.0");
  EXPECT_THAT(report, Not(HasSubstr("21.3.0")));
  EXPECT_THAT(report, testing::ContainsRegex("dbmig: [^\n]*cut off cannot be finished[^$]*CAIXADIARIO"));

  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1\n"));
  EXPECT_EQ(difference(before, contents()), "");

  execute("create table CAIXADIARIO (DIA date, SALDO numeric(14, 2))");
  EXPECT_THAT(succeeds("upgrade", "--to 21.3.0"), HasSubstr("The database is at release 21.3.0."));
  CurrentConnection connection(host::serverOf(GetParam()), params());
  EXPECT_EQ(host::Catalog(connection).columns("CAIXADIARIO").front().name, "SALDO");
  EXPECT_TRUE(connection.Query("select 1 from DBMIG_PENDENTE").IsEmpty());
}

// A run killed while it freed a relation id leaves the table that it took the id with, and one killed while it tried an
// index at a new width leaves the table of the trial; the next run drops both, whether or not there is an id left to
// free.
TEST_P(Recovery, TheTablesThatAKilledRunMadeForItselfAreGoneAfterTheNextRun) {
  const auto tables = [&] {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return host::Catalog(connection).all(host::ObjectKind::Table);
  };
  succeeds("init", "--sample");
  auto neverKilled = database->copy();
  execute("create table DBMIG_REPARO (X integer)");
  execute("create table DBMIG_PROVA_INDICE (CODIGO varchar(40))");
  execute("create index DBMIG_PROVA_INDICE_IX on DBMIG_PROVA_INDICE (CODIGO)");

  succeeds("upgrade", "--to 21.3.0");

  const host::Names mended = tables();
  database = std::move(neverKilled);
  succeeds("upgrade", "--to 21.3.0");
  EXPECT_EQ(mended, tables());
}

// A run killed while the engine made that table over the pages of a relation id may leave it listed over pages that
// were never written, which the engine can neither read nor drop, nor back up: the next run drops it in a copy of the
// database, which a backup without its rows makes, and goes on as a run never killed does.
TEST_P(Recovery, TheTableThatAKilledRunMadeOverPagesNeverWrittenGoesInACopy) {
  succeeds("init", "--sample");
  auto neverKilled = database->copy();
  execute("create table DBMIG_REPARO (X integer)");
  std::int64_t pageSize = 0;
  std::vector<std::int64_t> pages;
  {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    pageSize = connection.Query("select mon$page_size as SIZE from mon$database").First()["SIZE"].AsInteger();
    for (const auto& row : connection.Query("select p.rdb$page_number as PAGE from rdb$pages p join rdb$relations r on "
                                            "r.rdb$relation_id = p.rdb$relation_id where r.rdb$relation_name = "
                                            "'DBMIG_REPARO'"))
      pages.push_back(row["PAGE"].AsInteger());
  }
  ASSERT_FALSE(pages.empty());
  {
    std::fstream file(database->file(), std::ios::in | std::ios::out | std::ios::binary);
    const std::string unwritten(static_cast<std::size_t>(pageSize), '\0');
    for (const std::int64_t page : pages) {
      file.seekp(page * pageSize);
      file.write(unwritten.data(), pageSize);
    }
    ASSERT_TRUE(file.flush());
  }
  try {
    execute("drop table DBMIG_REPARO");
    FAIL() << "the engine dropped a table over pages never written";
  } catch (const EDatabaseError& error) {
    ASSERT_THAT(error.what(), HasSubstr("wrong type"));
  }

  const std::string report = succeeds("upgrade", "--to 21.3.0");

  EXPECT_THAT(report, HasSubstr("dropped the runner's own table DBMIG_REPARO, which a kill left over pages never "
                                "written, in a copy of the database"));
  const auto mended = contents();
  database = std::move(neverKilled);
  succeeds("upgrade", "--to 21.3.0");
  EXPECT_EQ(difference(contents(), mended), "");
}

/// A way to the server through this process, which holds the server's side of a link open for `hold` after the
/// client's side has closed: as a server that has not yet noticed that its client is gone, because it still runs a
/// statement for it.
class LingeringRelay {
 public:
  LingeringRelay(int serverPort, std::chrono::seconds hold) : serverPort_(serverPort), hold_(hold) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw Exception("the relay cannot listen");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::jthread([this](const std::stop_token& stop) { accept(stop); });
  }
  LingeringRelay(const LingeringRelay&) = delete;
  LingeringRelay& operator=(const LingeringRelay&) = delete;
  ~LingeringRelay() {
    acceptor_ = {};
    pumps_.clear();
    close(listener_);
  }

  int port() const { return port_; }

  /// Waits, for at most `atMost`, until the relay has closed every link that it took, both ends.
  bool letGoOfAll(std::chrono::seconds atMost) const {
    for (const auto until = std::chrono::steady_clock::now() + atMost; open_ > 0;) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

 private:
  void accept(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 100) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(serverPort_));
      if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(client);
        close(server);
        continue;
      }
      ++open_;
      pumps_.emplace_back([this, client, server](const std::stop_token& done) { pump(done, client, server); });
    }
  }

  void pump(const std::stop_token& stop, int client, int server) const {
    std::array<char, 65536> buffer{};
    std::array<pollfd, 2> ends{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
    bool clientGone = false;
    while (!stop.stop_requested()) {
      if (poll(ends.data(), ends.size(), 100) <= 0) continue;
      const bool fromClient = (ends[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
      const int from = fromClient ? client : server;
      const ssize_t read = ::read(from, buffer.data(), buffer.size());
      if (read <= 0) {
        clientGone = fromClient;
        break;
      }
      // The server's answer may come after the client is gone and before the poll tells of it.
      if (::send(fromClient ? server : client, buffer.data(), static_cast<std::size_t>(read), MSG_NOSIGNAL) != read) {
        clientGone = !fromClient;
        break;
      }
    }
    // The client is gone; the server hears of it only later.
    if (clientGone) {
      for (auto until = std::chrono::steady_clock::now() + hold_;
           !stop.stop_requested() && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    }
    close(client);
    close(server);
    --open_;
  }

  int serverPort_;
  std::chrono::seconds hold_;
  int listener_ = -1;
  int port_ = 0;
  mutable std::atomic<int> open_ = 0;  ///< The links taken and not yet closed.
  std::vector<std::jthread> pumps_;    ///< Only the acceptor adds to them.
  std::jthread acceptor_;
};

// A server that runs a statement for a runner that is killed holds the runner's link until the statement ends, and on
// PostgreSQL with it the claim of the upgrade and the locks of its transaction. The run started at once after the kill
// waits for the server to let that link go, saying so, and finishes, where it would stop at the link as another
// session, or take the killed run's claim for another upgrade's.
using Lingering = Runner;
INSTANTIATE_TEST_SUITE_P(, Lingering, testing::Values(TTipoCon::Firebird, TTipoCon::PostgreSQL), serverName);

TEST_P(Lingering, OnAServerTheRunAfterAKillWaitsForTheServerToLetTheKilledRunnersLinkGo) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  const TnConnectionParams direct = params();
  const LingeringRelay relay(direct.port, 12s);
  served = direct;
  served->port = relay.port();

  const int status = upgradeAnd("--to 21.5.1 --without-tables", "21.5.1: Criando Tabela PROCEDIMENTOSDIAGNOSTICOS",
                                [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;

  served->port = direct.port;
  const std::string next = succeeds("upgrade", "--to 21.5.1 --without-tables");
  EXPECT_THAT(next, HasSubstr("The server still holds the connection of an upgrade that was stopped (process "));
  EXPECT_THAT(next, HasSubstr("The server let it go."));
  EXPECT_EQ(release(), "21.5.1");
}

// A runner killed while it waited for that link has not claimed the database (on PostgreSQL it holds nothing of the
// claim), and the server may hold its link longer: the run after them finds the first link gone and claims the
// database, and still waits for the second, where it would stop at it as another session.
TEST_P(Lingering, OnAServerTheRunAfterTwoKillsWaitsForTheLinkOfTheOneThatNeverClaimedTheDatabase) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  const TnConnectionParams direct = params();
  const LingeringRelay claimed(direct.port, 6s);
  const LingeringRelay waiting(direct.port, 25s);
  served = direct;

  served->port = claimed.port();
  ASSERT_TRUE(WIFSIGNALED(upgradeAnd("--to 21.5.1 --without-tables", "21.5.1: Criando Tabela PROCEDIMENTOSDIAGNOSTICOS",
                                     [](pid_t runner) { kill(runner, SIGKILL); })));
  served->port = waiting.port();
  ASSERT_TRUE(WIFSIGNALED(upgradeAnd("--to 21.5.1 --without-tables", "The server still holds the connection",
                                     [](pid_t runner) { kill(runner, SIGKILL); })));
  // The first link has gone once its relay closes it: the server hears of that at once.
  ASSERT_TRUE(claimed.letGoOfAll(30s));

  served->port = direct.port;
  const std::string next = succeeds("upgrade", "--to 21.5.1 --without-tables");
  EXPECT_THAT(next, HasSubstr("The server let it go."));
  EXPECT_EQ(release(), "21.5.1");
}

// init --existing alike: killed while it compares the database with its model, it leaves its link to the server
// behind, and the one run at once after it waits for that link to go, where it would stop at it as another session.
TEST_P(Recovery, OnAServerInitExistingAfterAKillWaitsForTheServerToLetTheKilledRunnersLinkGo) {
  succeeds("init", "--sample");
  execute("drop table DBMIG_VERSAO");
  overServer();
  const TnConnectionParams direct = params();
  const LingeringRelay relay(direct.port, 12s);
  served->port = relay.port();

  const int status = runAnd("init", "--existing 21.2.1", "Comparing the database with release 21.2.1",
                            [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;

  served->port = direct.port;
  const std::string next = succeeds("init", "--existing 21.2.1");
  EXPECT_THAT(next, HasSubstr("The server still holds the connection of an upgrade that was stopped (process "));
  EXPECT_THAT(next, HasSubstr("The server let it go."));
  EXPECT_EQ(release(), "21.2.1");
}

}  // namespace
}  // namespace tests
