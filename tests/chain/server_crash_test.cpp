#include <gtest/gtest.h>

#include <map>

#include "chain/planted_rows.h"
#include "data/catalog.h"
#include "host/query.h"
#include "host/sql.h"
#include "servers/server.h"
#include "support/chain.h"
#include "support/dump.h"
#include "support/firebird_server.h"
#include "support/postgresql_server.h"

namespace tests {
namespace {

enum class Server { PostgreSQL, FirebirdServer };

std::string nameOf(const testing::TestParamInfo<Server>& info) {
  return info.param == Server::PostgreSQL ? "PostgreSQL" : "FirebirdServer";
}

/// A sequence as the server keeps it: its last value, and whether that was drawn already or is the next draw.
struct SequenceState {
  std::int64_t value = 0;
  bool drawn = true;
  auto operator<=>(const SequenceState&) const = default;
};
using Sequences = std::map<std::string, SequenceState>;

std::string textOf(const Sequences& sequences) {
  std::vector<std::string> texts;
  for (const auto& [name, state] : sequences)
    texts.push_back(Format("%s %d%s", name, state.value, state.drawn ? "" : " (not drawn)"));
  return Join(texts, ", ");
}

/// The chain on the sample with the rows that customers enter after each release, stopped at each boundary between
/// two releases by a crash of the server: PostgreSQL stopped in immediate mode, a Firebird server killed with
/// SIGKILL. The rows a crash leaves are those that were committed, so of what the rest of the chain reads, only the
/// sequences can differ from an upgrade that went through: PostgreSQL logs a sequence some 32 values ahead of what it
/// has given and comes back at the logged value. Where a crash moves a sequence, the rest of the chain runs on a copy
/// of the crashed database and must give every table the rows of the upgrade left alone; the walk itself goes on with
/// its sequences as they were, so that each boundary sees the draws of the release before it.
class ServerCrash : public testing::TestWithParam<Server> {
 protected:
  TTipoCon kind() const { return GetParam() == Server::PostgreSQL ? TTipoCon::PostgreSQL : TTipoCon::Firebird; }

  void connect(const ScratchDatabase& database) {
    connection_.reset();
    const TnConnectionParams params =
        GetParam() == Server::PostgreSQL ? database.params() : FirebirdServer::instance().paramsOf(database.file());
    connection_ = std::make_unique<host::CurrentConnection>(host::serverOf(kind()), params);
  }
  void disconnect() { connection_.reset(); }

  /// With the connection open, as the server's process dies while the upgrade's session is in it.
  void crash() {
    if (GetParam() == Server::PostgreSQL) {
      PostgreSQLServer::instance().restart();
    } else {
      FirebirdServer::instance().restart();
    }
  }

  /// Runs the release, and enters the rows that a customer would right after it.
  void run(std::size_t index) {
    const host::Plugin& plugin = plugins()[index];
    convert(plugin, dm);
    const std::string release = host::releaseText(plugin.release());
    for (const PlantedRows& planted : plantedRows) {
      if (planted.release != release) continue;
      for (const auto& values : planted.rows) ExecutarSQLDireto(MontarInsert(planted.table, planted.fields, values));
    }
  }

  static std::vector<std::string> everything() {
    return dump(host::Catalog(nDMConexao.Conexao()).all(host::ObjectKind::Table));
  }

  Sequences sequences() const {
    Sequences states;
    for (const host::Name& name : host::Catalog(nDMConexao.Conexao()).all(host::ObjectKind::Sequence)) {
      const std::string sql =
          kind() == TTipoCon::PostgreSQL
              ? Format("select last_value as VALOR, case when is_called then 1 else 0 end as DRAWN from %s", name)
              : Format("select gen_id(%s, 0) as VALOR, 1 as DRAWN from rdb$database", name);
      const Registro row = ExecutarSQL(sql).First();
      states[name] = {row["VALOR"].AsInteger(), row["DRAWN"].AsInteger() == 1};
    }
    return states;
  }

  void restore(const Sequences& states) const {
    for (const auto& [name, state] : states) {
      ExecutarSQLDireto(kind() == TTipoCon::PostgreSQL
                            ? Format("select setval('%s', %d, %s)", name, state.value, state.drawn ? "true" : "false")
                            : Format("set generator %s to %d", name, state.value));
    }
  }

  TnDMConvBase dm;

 private:
  std::unique_ptr<host::CurrentConnection> connection_;
};
INSTANTIATE_TEST_SUITE_P(, ServerCrash, testing::Values(Server::PostgreSQL, Server::FirebirdServer), nameOf);

TEST_P(ServerCrash, AtAnyBoundaryBetweenReleasesChangesNoRowThatTheRestOfTheChainWrites) {
  const std::size_t chain = plugins().size();
  const auto start = databaseBefore(kind(), Sample::With, plugins().front());
  std::vector<std::string> expected;
  {
    const auto alone = start->copy();
    connect(*alone);
    for (std::size_t release = 0; release < chain; ++release) run(release);
    expected = everything();
    disconnect();
  }

  const auto walk = start->copy();
  connect(*walk);
  std::vector<std::string> moved;
  for (std::size_t next = 0; next <= chain; ++next) {
    const std::string boundary =
        next == 0 ? "before the first release" : "after " + host::releaseText(plugins()[next - 1].release());
    const Sequences before = sequences();
    crash();
    connect(*walk);
    const Sequences after = sequences();
    if (after != before) {
      moved.push_back(Format("%s: %s, then %s", boundary, textOf(before), textOf(after)));
      disconnect();
      const auto crashed = walk->copy();
      connect(*crashed);
      for (std::size_t release = next; release < chain; ++release) run(release);
      EXPECT_EQ(difference(expected, everything()), "")
          << "a crash " << boundary << " moved the sequences from " << textOf(before) << " to " << textOf(after);
      connect(*walk);
      restore(before);
    }
    if (next < chain) run(next);
  }
  EXPECT_EQ(difference(expected, everything()), "") << "the walk itself";
  disconnect();
  // PostgreSQL moves the sequences that the release before the crash drew; a Firebird server that dies keeps the
  // values that its generators gave.
  if (GetParam() == Server::FirebirdServer) {
    EXPECT_EQ(Join(moved, "\n"), "");
  } else {
    EXPECT_NE(Join(moved, "\n"), "") << "no crash moved a sequence";
  }
  std::cerr << Join(moved, "\n") << '\n';
}

}  // namespace
}  // namespace tests
