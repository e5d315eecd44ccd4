// A session that arrives after the check of sessions may have written to a table in a transaction that it has not
// ended when a release that copies the table's values begins.

#include <dlfcn.h>
#include <ibase.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "runner/runner_fixture.h"

namespace tests {
namespace {

class OpenWriters : public Runner {
 protected:
  /// Before the servers that hold them end.
  static void TearDownTestSuite() { at21_4_0.clear(); }
  static inline std::map<TTipoCon, std::unique_ptr<ScratchDatabase>> at21_4_0;

  /// A database of its own for each case, at 21.4.0 from the sample, reached through a server.
  void freshAt21_4_0() {
    auto& original = at21_4_0[GetParam()];
    if (!original) {
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
      served.reset();
      succeeds("init", "--sample");
      overServer();
      succeeds("upgrade", "--to 21.4.0 --without-tables");
      original = std::move(database);
    }
    database = original->copy();
    password = database->params().password;
    served.reset();
    overServer();
  }

  /// Writes three work environments above the sample's in a transaction of `other` that it leaves open. Gives the
  /// server's refusal, if any.
  static std::string writeThreeEnvironments(TnSQLConnection& other) {
    other.StartTransaction();
    try {
      for (int i = 1; i <= 3; ++i) {
        other.ExecuteDirect(
            Format("insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, NOMEAMBIENTETRAB) "
                   "values (1, %d, 'Ambiente do cliente %d', 'Nome %d')",
                   100 + i, i, i));
      }
    } catch (const EDatabaseError& error) {
      return error.what();
    }
    return {};
  }

  /// The work environments above the sample's, with their descriptions and names.
  std::string environments() const {
    std::string found;
    for (const Registro& row : session()->Query(
             "select CODIGOAMBIENTETRAB as C, DESCRAMBIENTETRAB as D, NOMEAMBIENTETRAB as N from AMBIENTETRAB "
             "where CODIGOAMBIENTETRAB > 100 order by 1"))
      found += Format("%s %s / %s; ", row["C"].AsString(), row["D"].AsString(), row["N"].AsString());
    return found;
  }
};
ON_BOTH_SERVERS(OpenWriters);

// 21.5.1 narrows AMBIENTETRAB.DESCRAMBIENTETRAB, which Firebird does through a column of its own, and drops seven of
// the table's columns. A workstation writes three work environments during 21.5.0 and has not committed them when
// 21.5.1 begins: the release waits for it, naming it, and takes its rows once it commits. Where it does not end in
// time, the release stops, naming it; the session commits after, and the next run takes its rows the same.
TEST_P(OpenWriters, RowsOfATransactionOpenWhenTheReleaseBeginsKeepTheirValues) {
  const bool onFirebird = GetParam() == TTipoCon::Firebird;
  // PostgreSQL waits for the session for as long as it stays.
  for (const bool endsWhenTold : onFirebird ? std::vector{true, false} : std::vector{true}) {
    SCOPED_TRACE(endsWhenTold ? "the session commits when it is named" : "the session stays");
    untilTheSessionComesInTime([&](bool& late) {
      freshAt21_4_0();
      std::unique_ptr<TnSQLConnection> other;
      std::string output;
      std::string refusal;
      const int status = upgradeWatching("--to 21.5.1 --without-tables", [&](std::string_view line, pid_t runner) {
        output += line;
        if (!other && line.starts_with("21.5.0: ")) {
          heldStill(runner);
          other = session();
          refusal = writeThreeEnvironments(*other);
          late = !refusal.empty() || recorded("21.5.0");
          kill(runner, SIGCONT);
        }
        if (endsWhenTold && other && other->InTransaction() && line.starts_with("The upgrade is waiting for")) {
          other->Commit();
        }
      });
      ASSERT_TRUE(other) << output;
      // Come after 21.5.1 had begun, the writes were refused, or met by the tries, which is no trial of this.
      late = late && (!refusal.empty() || output.find("The upgrade is waiting for") == std::string::npos);
      if (late) {
        if (other->InTransaction()) other->RollBack();
        return;
      }
      ASSERT_EQ(refusal, "") << "the upgrade was into 21.5.1 before it could be stopped";
      EXPECT_THAT(output, HasSubstr("The upgrade is waiting for"));
      const std::string named = Format("user %s, address 127.0.0.1", params().user);
      EXPECT_THAT(output, HasSubstr(named));
      if (other->InTransaction()) other->Commit();
      if (endsWhenTold) {
        EXPECT_EQ(status, 0) << output;
      } else {
        EXPECT_NE(status, 0) << output;
        EXPECT_THAT(output, HasSubstr("release 21.5.1 stopped before its first change, and changed nothing"));
        EXPECT_THAT(output, HasSubstr("another session has written to a table that this release changes, in a "
                                      "transaction that began before the upgrade kept other sessions out of it"));
        EXPECT_THAT(output, HasSubstr(Format("program %s, wrote to AMBIENTETRAB", fs::canonical("/proc/self/exe"))));
        EXPECT_EQ(release(), "21.5.0");
        // The stopped release lets the others write again at once.
        other->ExecuteDirect(
            "insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, NOMEAMBIENTETRAB) values "
            "(1, 104, 'Ambiente do cliente 4', 'Nome 4')");
        // Firebird keeps a table in use by a link that has written to it.
        other.reset();
        succeeds("upgrade", "--to 21.5.1 --without-tables");
      }
      EXPECT_EQ(release(), "21.5.1");
      EXPECT_EQ(environments(), std::string("101 Ambiente do cliente 1 / Nome 1; 102 Ambiente do cliente 2 / Nome 2; "
                                            "103 Ambiente do cliente 3 / Nome 3; ") +
                                    (endsWhenTold ? "" : "104 Ambiente do cliente 4 / Nome 4; "));
    });
  }
}

// The same workstation, come while 21.5.1's tries run: after the release began with no one else there, and before it
// kept other sessions out of AMBIENTETRAB. Its rows, not committed, are met all the same: the release waits for it,
// naming it, and takes its rows once it commits.
TEST_P(OpenWriters, RowsOfASessionThatCameDuringTheTriesKeepTheirValues) {
  if (GetParam() != TTipoCon::Firebird) GTEST_SKIP() << "PostgreSQL's release waits for the rows' locks";
  // The moment is short: a try that lands after the keepers is made again.
  for (int tried = 0; tried < 5; ++tried) {
    freshAt21_4_0();
    succeeds("upgrade", "--to 21.5.0 --without-tables");
    const fs::path log = scratchFolder() / "came-during-the-tries.log";
    fs::remove(log);
    FILE* output =
        popen(("echo $$; " + commandLine("upgrade", "--to 21.5.1 --without-tables --log " + shellQuoted(log.string())) +
               " 2>&1")
                  .c_str(),
              "r");
    std::array<char, 4096> line{};
    const auto next = [&] { return fgets(line.data(), line.size(), output) != nullptr; };
    const pid_t runner = next() ? std::stoi(line.data()) : 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (readFile(log).find("-- release 21.5.1") == std::string::npos && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    heldStill(runner);
    std::unique_ptr<TnSQLConnection> other = session();
    const std::string refusal = writeThreeEnvironments(*other);
    kill(runner, SIGCONT);
    std::string text;
    while (next()) {
      text += line.data();
      if (other->InTransaction() && text.find("The upgrade is waiting for") != std::string::npos) other->Commit();
    }
    const int status = pclose(output);
    if (other->InTransaction()) other->RollBack();
    other.reset();
    // Refused by the release's keeper: it came too late.
    if (!refusal.empty()) continue;
    EXPECT_THAT(text, HasSubstr("The upgrade is waiting for other sessions that could write to a table which this "
                                "release changes"))
        << text;
    EXPECT_THAT(text, HasSubstr(Format("program %s, wrote to AMBIENTETRAB", fs::canonical("/proc/self/exe")))) << text;
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(release(), "21.5.1");
    EXPECT_EQ(environments(),
              "101 Ambiente do cliente 1 / Nome 1; 102 Ambiente do cliente 2 / Nome 2; "
              "103 Ambiente do cliente 3 / Nome 3; ");
    return;
  }
  FAIL() << "the session never came before the release kept the others out";
}

/// An application's link that prepares one insert of a work environment once, and runs it each few milliseconds,
/// each time in a transaction of its own, until it is let go. Through the server's own client, which the runner
/// has loaded.
class PreparedWriter {
 public:
  static constexpr const char* insertOfAnEnvironment =
      "insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, NOMEAMBIENTETRAB) select 1, "
      "coalesce(max(CODIGOAMBIENTETRAB), 200) + 1, 'Ambiente preparado', 'Preparado' from AMBIENTETRAB where "
      "CODIGOAMBIENTETRAB > 200";

  explicit PreparedWriter(const TnConnectionParams& params, const char* sql = insertOfAnEnvironment) {
    const std::string name = Format("%s/%d:%s", params.host, params.port, params.database);
    std::string dpb{isc_dpb_version1};
    for (const auto& [tag, value] : {std::pair{isc_dpb_user_name, params.user}, {isc_dpb_password, params.password}}) {
      dpb += static_cast<char>(tag);
      dpb += static_cast<char>(value.size());
      dpb += value;
    }
    check(call<decltype(&isc_attach_database)>("isc_attach_database")(status_, 0, name.c_str(), &database_,
                                                                      static_cast<short>(dpb.size()), dpb.data()));
    check(
        call<decltype(&isc_dsql_allocate_statement)>("isc_dsql_allocate_statement")(status_, &database_, &statement_));
    isc_tr_handle transaction = 0;
    check(start(&transaction));
    check(call<decltype(&isc_dsql_prepare)>("isc_dsql_prepare")(status_, &transaction, &statement_, 0, sql,
                                                                SQL_DIALECT_V6, nullptr));
    check(call<decltype(&isc_commit_transaction)>("isc_commit_transaction")(status_, &transaction));
    thread_ = std::jthread([this](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        ISC_STATUS_ARRAY status{};
        isc_tr_handle each = 0;
        if (start(&each) != 0) return;
        if (call<decltype(&isc_dsql_execute)>("isc_dsql_execute")(status, &each, &statement_, SQL_DIALECT_V6,
                                                                  nullptr) == 0 &&
            call<decltype(&isc_commit_transaction)>("isc_commit_transaction")(status, &each) == 0) {
          ++written;
        } else {
          ++refused;
          call<decltype(&isc_rollback_transaction)>("isc_rollback_transaction")(status, &each);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
      }
    });
  }
  PreparedWriter(const PreparedWriter&) = delete;
  PreparedWriter& operator=(const PreparedWriter&) = delete;
  /// Runs it no more.
  void stop() { thread_ = {}; }
  /// Lets go of the statement and of the link.
  ~PreparedWriter() {
    stop();
    call<decltype(&isc_dsql_free_statement)>("isc_dsql_free_statement")(status_, &statement_, DSQL_drop);
    call<decltype(&isc_detach_database)>("isc_detach_database")(status_, &database_);
  }

  std::atomic<int> written = 0;  ///< The inserts that were told committed.
  std::atomic<int> refused = 0;

 private:
  template <typename Function>
  static Function call(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
  }
  ISC_STATUS start(isc_tr_handle* transaction) {
    ISC_STATUS_ARRAY status{};
    return call<decltype(&isc_start_transaction)>("isc_start_transaction")(status, transaction, 1, &database_, 0,
                                                                           nullptr);
  }
  void check(ISC_STATUS failed) const {
    if (failed != 0) throw std::runtime_error(Format("the writer's link failed: %d", static_cast<int>(status_[1])));
  }

  ISC_STATUS_ARRAY status_{};
  isc_db_handle database_ = 0;
  isc_stmt_handle statement_ = 0;
  std::jthread thread_;
};

// On Firebird an application's statement that it prepared before the release began is bound to the triggers that its
// tables had then, and writes past the one that keeps others out: between the release's copy of AMBIENTETRAB's
// descriptions and the drop of the old column, a description would go. So does one that writes to the table through
// a view, a view's own trigger or a procedure, whose code is bound with the statement. The release waits for the
// application to let go of the statement, naming it; where it does not, the release stops before its first change.
// Every row that the application was told it wrote is there, with its description.
TEST_P(OpenWriters, AStatementPreparedBeforeTheReleaseBeganIsLetGoOfOrStopsIt) {
  if (GetParam() != TTipoCon::Firebird) GTEST_SKIP() << "a trigger fires for every statement";
  struct Case {
    const char* how;
    std::vector<std::string> objects;  ///< The customer's, made at 21.4.0.
    const char* sql;
    const char* named;        ///< In the waiting line, after the session; none where the release does not wait.
    const char* description;  ///< Of each row written; empty for none.
    const char* rows = "AMBIENTETRAB where CODIGOAMBIENTETRAB > 200";  ///< Where the rows written are.
  };
  const std::string nextCode = "coalesce(max(CODIGOAMBIENTETRAB), 200) + 1";
  const std::vector<Case> cases{
      {"an insert",
       {},
       PreparedWriter::insertOfAnEnvironment,
       "holds prepared: insert into AMBIENTETRAB",
       "Ambiente preparado"},
      {"an execute block",
       {},
       "execute block as begin insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, "
       "NOMEAMBIENTETRAB) select 1, coalesce(max(CODIGOAMBIENTETRAB), 200) + 1, 'Ambiente do bloco', 'Bloco' from "
       "AMBIENTETRAB where CODIGOAMBIENTETRAB > 200; end",
       "holds prepared: execute block",
       "Ambiente do bloco"},
      {"an updatable view, its name in quotes",
       {"create view \"Ambientes (app)\" (EMPRESA, CODIGO, DESCRICAO, NOME) as select CODIGOEMPRESA, "
        "CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, NOMEAMBIENTETRAB from AMBIENTETRAB"},
       "insert into \"Ambientes (app)\" select 1, coalesce(max(CODIGO), 200) + 1, 'Ambiente da visao', 'Visao' "
       "from \"Ambientes (app)\" where CODIGO > 200",
       "holds prepared, through the view \"Ambientes (app)\", which writes to AMBIENTETRAB: insert into",
       "Ambiente da visao"},
      {"a view's own trigger",
       {"create view PEDIDOS_AMBIENTE (DESCRICAO) as select cast(null as varchar(60)) from RDB$DATABASE",
        "create trigger PEDIDOS_AMBIENTE_BI for PEDIDOS_AMBIENTE before insert as begin insert into AMBIENTETRAB "
        "(CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB, NOMEAMBIENTETRAB) select 1, " +
            nextCode + ", new.DESCRICAO, 'Pedido' from AMBIENTETRAB where CODIGOAMBIENTETRAB > 200; end"},
       "insert into PEDIDOS_AMBIENTE (DESCRICAO) values ('Ambiente pedido')",
       "holds prepared, through the trigger PEDIDOS_AMBIENTE_BI of PEDIDOS_AMBIENTE, which writes to AMBIENTETRAB",
       "Ambiente pedido"},
      // A procedure that used a column which the release changes would stop it before its first change.
      {"a procedure called by another",
       {"create procedure GRAVA_NOME (NOME varchar(100)) as begin insert into AMBIENTETRAB (CODIGOEMPRESA, "
        "CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB) select 1, " +
            nextCode + ", :NOME from AMBIENTETRAB where CODIGOAMBIENTETRAB > 200; end",
        "create procedure GRAVA_AMBIENTE as begin execute procedure GRAVA_NOME('Procedimento'); end"},
       "execute procedure GRAVA_AMBIENTE",
       "holds prepared, through the procedure GRAVA_AMBIENTE, which writes to AMBIENTETRAB: execute procedure",
       ""},
      {"a package",
       {"create package AMBIENTES as begin procedure GRAVA (NOME varchar(100)); end",
        "create package body AMBIENTES as begin procedure GRAVA (NOME varchar(100)) as begin insert into "
        "AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB) select 1, " +
            nextCode + ", :NOME from AMBIENTETRAB where CODIGOAMBIENTETRAB > 200; end end"},
       "execute procedure AMBIENTES.GRAVA('Pacote')",
       "holds prepared, through the package AMBIENTES, which writes to AMBIENTETRAB: execute procedure",
       ""},
      // Its code reads the table and writes elsewhere.
      {"a procedure that only reads",
       {"create table CONTAGEM_AMBIENTES (N integer)",
        "create procedure CONTA_AMBIENTES as begin insert into CONTAGEM_AMBIENTES select count(*) from "
        "AMBIENTETRAB; end"},
       "execute procedure CONTA_AMBIENTES",
       nullptr,
       "",
       "CONTAGEM_AMBIENTES"},
  };
  for (const Case& each : cases) {
    // How the release waits for a statement that is let go is the same for each.
    for (const bool letsGoWhenTold : each.objects.empty() && each.sql == PreparedWriter::insertOfAnEnvironment
                                         ? std::vector{true, false}
                                         : std::vector{false}) {
      SCOPED_TRACE(Format("%s, %s", each.how, letsGoWhenTold ? "let go of when named" : "held"));
      untilTheSessionComesInTime([&](bool& late) {
        freshAt21_4_0();
        for (const std::string& object : each.objects) execute(object);
        std::unique_ptr<PreparedWriter> writer;
        int written = 0;
        std::string output;
        const int status = upgradeWatching("--to 21.5.1 --without-tables", [&](std::string_view line, pid_t runner) {
          output += line;
          if (!writer && written == 0 && line.starts_with("21.5.0: ")) {
            heldStill(runner);
            writer = std::make_unique<PreparedWriter>(params(), each.sql);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            late = recorded("21.5.0");
            kill(runner, SIGCONT);
          }
          if (writer && letsGoWhenTold && line.starts_with("The upgrade is waiting for")) {
            writer->stop();
            written = writer->written;
            writer.reset();
          }
        });
        ASSERT_TRUE(writer || written > 0) << output;
        // Come after 21.5.1 had begun, the writer was refused by its keeper, or not met, which is no trial of this.
        late = late && ((writer && writer->refused > 0) ||
                        (each.named != nullptr && output.find(each.named) == std::string::npos));
        if (late) {
          if (writer) writer->stop();
          return;
        }
        if (each.named != nullptr) {
          EXPECT_THAT(output, HasSubstr(each.named));
        } else {
          EXPECT_THAT(output, Not(HasSubstr("The upgrade is waiting for")));
        }
        if (writer) {
          writer->stop();
          written = writer->written;
          EXPECT_EQ(writer->refused, 0);
          writer.reset();
        }
        if (letsGoWhenTold || each.named == nullptr) {
          EXPECT_EQ(status, 0) << output;
        } else {
          EXPECT_NE(status, 0) << output;
          EXPECT_THAT(output, HasSubstr("or holds a statement prepared before then, which writes past that"));
          EXPECT_EQ(release(), "21.5.0");
          succeeds("upgrade", "--to 21.5.1 --without-tables");
        }
        EXPECT_EQ(release(), "21.5.1");
        EXPECT_GT(written, 0);
        const auto count = [&](const std::string& rows) {
          return session()->Query("select count(*) as N from " + rows).First()["N"].AsInteger();
        };
        EXPECT_EQ(count(each.rows), written);
        if (each.named == nullptr) return;
        EXPECT_EQ(count(std::string(each.rows) + (*each.description == 0
                                                      ? std::string(" and DESCRAMBIENTETRAB is null")
                                                      : Format(" and DESCRAMBIENTETRAB = '%s'", each.description))),
                  written);
      });
    }
  }
}

}  // namespace
}  // namespace tests
