#include "runner/preflight.h"

#include <unistd.h>

#include <condition_variable>
#include <iostream>
#include <mutex>

#include "host/text.h"
#include "servers/firebird/copy.h"

namespace host {
namespace {

using namespace std::chrono_literals;

/// How long a wait for a lock goes on before it is shown.
constexpr auto patience = 5s;

std::vector<std::string> described(const TnClientDataSet& sessions) {
  const auto shown = [](const Variant& value) {
    std::string text = value.IsNull() ? std::string() : Trim(value.AsString());
    return text.empty() ? std::string("unknown") : text;
  };
  std::vector<std::string> lines;
  for (const Registro& session : sessions) {
    lines.push_back(Format("process %s, user %s, address %s, program %s", shown(session["PROCESS_ID"]),
                           shown(session["USER_NAME"]), shown(session["CLIENT_ADDRESS"]), shown(session["PROGRAM"])));
  }
  return lines;
}

std::string listed(const std::vector<std::string>& lines) { return "\n  " + Join(lines, "\n  "); }

/// An error's text with those of the errors that it wraps.
std::string wholeText(const std::exception& error) {
  std::string text = error.what();
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& cause) {
    text += '\n' + wholeText(cause);
  } catch (...) {
  }
  return text;
}

}  // namespace

void checkBeforeUpgrade() {
  TnSQLConnection& connection = nDMConexao.Conexao();
  std::vector<std::string> stops;
  if (const auto others = otherSessions(); !others.empty()) {
    // On Firebird their open transactions also keep old versions of rows in sight of the checks that the releases'
    // new keys make, which then fail on rows that are fine.
    stops.push_back(
        "other sessions are connected to the database, and an upgrade needs it to itself: their open transactions and\n"
        "locks would make releases fail or wait. Close them, or the programs that opened them, and upgrade again:" +
        listed(others));
  }
  for (const Dialect::Finding& finding : connection.Dialect().upgradeFindings(connection)) {
    if (finding.stops) {
      stops.push_back(finding.text);
    } else {
      std::cout << "Warning: " << finding.text << '\n';
    }
  }
  if (!stops.empty()) throw Exception(Join(stops, "\n"));
}

void awaitStoppedRunners(const Dialect& dialect, const std::function<TnClientDataSet(const std::string& sql)>& query) {
  constexpr auto longest = 3min;
  std::vector<std::string> stopped = dialect.linksOfStoppedRunners(query);
  if (stopped.empty()) return;
  std::cout << "The server still holds the connection of an upgrade that was stopped (" << Join(stopped, ", ")
            << "), and ends its last statement first; waiting for it to let go..." << std::endl;
  for (const auto until = std::chrono::steady_clock::now() + longest; !stopped.empty();) {
    // Past that, the check of other sessions names it, and says what to do.
    if (std::chrono::steady_clock::now() > until) return;
    std::this_thread::sleep_for(250ms);
    stopped = dialect.linksOfStoppedRunners(query);
  }
  std::cout << "The server let it go." << std::endl;
}

void awaitStoppedRunners() {
  TnSQLConnection& connection = nDMConexao.Conexao();
  awaitStoppedRunners(connection.Dialect(), [&](const std::string& sql) { return connection.Query(sql); });
  if (connection.TipoCon() == TTipoCon::Firebird) firebird::awaitBackupsOfCutOffCopies(connection);
}

std::vector<std::string> otherSessions() {
  TnSQLConnection& connection = nDMConexao.Conexao();
  return described(connection.Query(connection.Dialect().otherSessionsQuery()));
}

std::string othersOnFailure() {
  try {
    const auto others = otherSessions();
    if (others.empty()) return {};
    return "\nOther sessions are connected, whose locks or open transactions may have caused the error. Close them "
           "before you upgrade again:" +
           listed(others);
  } catch (const std::exception&) {
    // The link may be what failed; the error is told all the same.
    return {};
  }
}

std::string adviceOnDamage(const std::exception& error, const std::string& database) {
  try {
    if (database.empty()) return {};
    const Address address = parseAddress(database);
    const std::string advice = serverOf(address.kind).dialect->damageAdvice(wholeText(error), address.params);
    return advice.empty() ? advice : '\n' + advice;
  } catch (const std::exception&) {
    return {};
  }
}

LockWatch::LockWatch(const Server& server, const TnConnectionParams& params) {
  if (server.dialect->lockHoldersQuery().empty()) return;
  thread_ = std::jthread([this, server, params](const std::stop_token& stop) { watch(stop, server, params); });
}

void LockWatch::watch(const std::stop_token& stop, const Server& server, const TnConnectionParams& params) const {
  const std::string query = server.dialect->lockHoldersQuery();
  const bool onTerminal = isatty(STDOUT_FILENO) != 0;
  std::unique_ptr<Driver> link;
  std::string seen;   // The holders of the last look.
  std::string shown;  // The holders last told of, so that a wait is told once.
  auto since = std::chrono::steady_clock::now();
  std::mutex mutex;
  std::condition_variable_any wake;
  while (!stop.stop_requested()) {
    std::string holders;
    try {
      if (!link) {
        link = server.connect(params);
        server.dialect->markLockWatch(*link);
      }
      if (const auto lines = described(link->query(query)); !lines.empty()) holders = listed(lines);
    } catch (const std::exception&) {
      // The server may be restarting; the upgrade will say so, and the next look connects again.
      link.reset();
    }
    const auto now = std::chrono::steady_clock::now();
    if (holders != seen) {
      seen = holders;
      since = now;
    }
    if (holders.empty()) shown.clear();
    if (!holders.empty() && holders != shown && now - since >= patience) {
      shown = holders;
      std::cout << (onTerminal ? "\r\033[K" : "")
                << "The upgrade is waiting for a lock that another session holds, and goes on when that session ends "
                   "its transaction:"
                << holders << '\n'
                << std::flush;
    }
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, 1s, [] { return false; });
  }
}

}  // namespace host
