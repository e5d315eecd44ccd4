#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/error.h"
#include "host/string_list.h"

namespace host {
class CatalogCache;
class Dialect;
class Driver;
struct HeldStatement;
struct Server;

/// Sends what a connection of this thread holds back, as `TnSQLConnection::SendHeld` does: before the user is told
/// anything, so that what is told comes after the statements that were run before it.
void sendHeldStatements();

/// The failure of a statement held back that a rollback of this thread met, where another error came after it and
/// so was thrown first: that error is the one to name only when there is none. Null where there is none; a start of a
/// transaction forgets it, and so does taking it.
std::exception_ptr takeFailureMetAtRollBack();

/// While one lives, no connection of the thread holds a statement back: for work that tells something after its own
/// statements, such as the recording of a notice.
class SendingAtOnce {
 public:
  SendingAtOnce();
  ~SendingAtOnce();
  SendingAtOnce(const SendingAtOnce&) = delete;
  SendingAtOnce& operator=(const SendingAtOnce&) = delete;
};
}  // namespace host

enum class TTipoCon { Firebird = 0, Oracle = 1, SQLServer = 2, PostgreSQL = 3 };

/// Where a database is, and who connects to it.
struct TnConnectionParams {
  std::string host;  ///< Empty for an embedded Firebird database and for an ODBC data source.
  int port = 0;      ///< 0 is the server's usual port.
  std::string database;
  std::string user;
  std::string password;
  bool readOnly = false;
};

/// A statement that is sent exactly as it is, because it holds a caller's names, in which braces are no escapes.
struct VerbatimSQL {
  std::string sql;
  std::string shown = sql;  ///< What logs and errors get. It differs when the statement holds a password.
};

/// A connection to one database, with at most one transaction. Outside a transaction a statement commits at once.
/// Statements may carry escape functions in braces, such as `{UCASE(NOME)}`, which are translated for the server.
///
/// Inside a transaction, on a server that takes many statements in one round trip, the statements that give no rows
/// (but a lock and a savepoint's own) are held back and go out together, in their order, before the next read (in the
/// same round trip, where the server takes that), commit or rollback, before another connection of the thread is used
/// and before the user is told anything
/// (`host::sendHeldStatements`). Each is told to `OnStatement` as its answer comes, so that the log never shows one
/// that was not run. A held statement that fails raises its own error, with its own text, from the call that sent it,
/// and again from every later call until the transaction is rolled back: nothing after it has been run.
class TnSQLConnection {
 public:
  /// Starts out closed.
  TnSQLConnection(const host::Server& server, TnConnectionParams params);
  ~TnSQLConnection();

  void Open();
  /// Rolls back what is open.
  void Close();
  /// Asks the server, and so notices a connection that was lost.
  bool Connected();

  TTipoCon TipoCon() const;
  const TnConnectionParams& Settings() const { return params_; }
  const host::Server& Server() const { return *server_; }
  const host::Dialect& Dialect() const;

  void StartTransaction(bool readOnly = false);
  /// One that may write, whose statements are refused at once at a row that another transaction holds.
  void StartTransactionWithoutWaiting();
  void Commit();
  /// Does nothing when no transaction is open, and never raises: it runs while another error is on its way.
  void RollBack() noexcept;
  bool InTransaction() const { return inTransaction_; }
  /// Runs `work` inside the open transaction just before it commits, after all that was asked before it; a rollback
  /// forgets it. A failure of `work` fails the commit. Without an open transaction, runs it at once.
  void BeforeCommit(std::function<void()> work);

  /// Runs a statement that gives no rows. After a tolerated error the open transaction goes on.
  /// With `onlyKey`, a duplicate is tolerated only under the key of that name. Held back inside a transaction, it
  /// fails, where it does, from the call that sends it.
  void ExecuteDirect(std::string_view sql, ErrosTolerados tolerated = {}, std::string_view onlyKey = {});
  void ExecuteDirect(const VerbatimSQL& statement);
  /// As `ExecuteDirect`, and tells `written` how many rows the statement wrote as its answer comes, or -1 where the
  /// server does not say: never where it failed, nor where its failure was tolerated.
  void ExecuteCounting(std::string_view sql, ErrosTolerados tolerated, std::function<void(std::int64_t)> written);
  /// Runs statements in order, tolerating nothing; inside a transaction, in as few round trips as the server allows.
  void ExecuteAll(std::vector<std::string> statements);
  /// Runs a statement that gives no rows in the round trip of whatever this connection sends next, before it, inside a
  /// transaction on a server that takes many statements in one round trip; elsewhere at once, as `ExecuteDirect`.
  /// For the way back to a savepoint after a statement that the server refused, which would otherwise cost a round
  /// trip of its own: the next read, statement or series goes out with it, and nothing is sent before it. Its own
  /// failure is raised as a held statement's is.
  void ExecuteWithTheNext(std::string_view sql);
  TnClientDataSet Query(std::string_view sql);
  /// A query of the server's own catalogue, which the server may keep planned.
  TnClientDataSet QueryCatalog(std::string_view sql);
  /// Asks `questions` of the catalogue together, in one round trip where the server takes that, for the calls of
  /// `QueryCatalog` that ask them next, in any order: each such call takes its answer, or raises the failure that it
  /// met, and is told to `OnStatement` then, as it would have been. Anything else done first on a connection of the
  /// thread, a statement, another read or a transaction's start or end, forgets what is left, which is then asked
  /// anew. Nothing is asked ahead where statements are held back.
  void ReadCatalogAhead(const std::vector<std::string>& questions);
  /// Sends the statements held back, and raises the failure of the first that failed as its own call would have.
  void SendHeld();
  /// Runs `ask`, questions of the host's own, with nothing that it sends told to `OnStatement`: they are none of the
  /// statements that the connection runs for the caller, and a record of those must not hold them. What was held back
  /// before goes out first, with the first of them where the server takes that, and is told; a failure of one of those
  /// is raised from here.
  void AskUnannounced(const std::function<void()>& ask);

  /// What has been read of the catalogue, which every statement that may change the schema corrects.
  host::CatalogCache& KnownSchema() const { return *knownSchema_; }
  /// As `Driver::aloneMark` gives it; empty inside a transaction, or where statements are held back.
  std::string AloneMark();
  /// As `Driver::aloneSinceTheMark` tells it; false inside a transaction, or where statements are held back.
  bool AloneSinceTheMark();
  /// This connection among all that the process has made: another one made where a closed one lay has another.
  std::uint64_t Serial() const { return serial_; }

  /// The settings as `name=value` lines: "Database", "USER_NAME", "PASSWORD", "Server" and "Port".
  TStringList Params() const;
  /// The database as the server's tools name it: on Firebird, the host and a colon stand before the path.
  std::string GetDATABASENAME_KEY() const;
  /// Whether the settings ask for read-only transactions.
  bool ReadOnlyTransaction() const { return params_.readOnly; }

  /// A second, open connection with the same settings. It belongs to this one, and closes with it.
  TnSQLConnection& CloneConnection();

  /// Where the session may read and not change anything, why and what undoes it.
  std::optional<std::string> ChangesRefused();

  /// The session as `name=value` lines, "Server version " among them.
  TStringList GetInfoReport();
  /// The major number, then four digits of the minor, two of the release and five of the build.
  std::int64_t ServerVersion();

  /// The options of every transaction, also of the one that a statement gets to itself. They start as the settings say.
  struct {
    bool ReadOnly = false;
  } DefaultTransaction;

  /// The file name of the client library, where a manager has to know it.
  std::string BibliotecaCliente;

  /// Told of every statement as it is sent, the ends of transactions included, and of every tolerated error.
  std::function<void(std::string_view sql)> OnStatement;
  /// Asked of each statement that a caller gives, reads included, before it is sent or held back, for work that must
  /// be written with it, and neither before it nor without it. The work runs in the statement's transaction just
  /// before it commits (a rollback forgets it); outside a transaction the two run in one of their own, the work
  /// first. A statement that the work itself runs is asked too.
  std::function<std::function<void()>(std::string_view sql)> BeforeSending;
  std::function<void(const EDatabaseError&)> OnToleratedError;
  /// Asked of a failure of a kind that its statement tolerates, as its answer comes: one that it answers true of is
  /// raised as any other failure. It must ask the server nothing.
  std::function<bool(const EDatabaseError&)> NeverTolerated;

 private:
  host::Driver& OpenDriver();
  /// Runs `statement`, which sends `sql`, with what `BeforeSending` gives for it.
  void WithWorkBefore(std::string_view sql, const std::function<void()>& statement);
  void Execute(host::HeldStatement statement);
  /// Gives how many rows the statement wrote, or -1 where the server does not say.
  std::int64_t Send(const std::string& sql, bool recoverable);
  /// Sends the statements after what is held, together where the server takes that: a failure of a held one is raised
  /// as a held statement's, and nothing after it runs.
  void SendAfterHeld(std::vector<host::HeldStatement> statements);
  void Announce(std::string_view sql) const;
  /// Tells a held statement as its answer comes: to the caller's `OnStatement` where the host asks its own questions.
  void AnnounceHeld(std::string_view sql) const;
  /// Where the host asks its own questions, keeps the failure of a held statement of the caller's for it to raise.
  void NoteHeldFailure() const;
  TnClientDataSet Read(const std::string& translated, bool catalog);
  /// Whether a statement that gives no rows may wait for the next that needs an answer.
  bool Holds();
  void Hold(host::HeldStatement statement);
  /// Sends what the thread's other connection holds, before this one is used.
  void SendHeldOfOthers() const;
  /// The answer that `ReadCatalogAhead` read to `sql`, where nothing came between; it forgets the others otherwise.
  std::optional<TnClientDataSet> TakenAhead(const std::string& sql);

  /// A question asked ahead, with its answer or the failure that it met.
  struct AnsweredAhead {
    std::string sql;
    TnClientDataSet rows;
    std::optional<EDatabaseError> failure;
  };
  std::vector<AnsweredAhead> ahead_;
  /// The thread's uses of its connections when the answers ahead came.
  std::uint64_t aheadAt_ = 0;

  std::unique_ptr<const host::Server> server_;
  TnConnectionParams params_;
  std::unique_ptr<host::Driver> driver_;
  std::unique_ptr<TnSQLConnection> clone_;
  std::unique_ptr<host::CatalogCache> knownSchema_;
  std::uint64_t serial_;
  bool inTransaction_ = false;
  /// The catalogue cache's count of changes of the schema as the transaction began.
  std::uint64_t schemaChangesAtStart_ = 0;
  std::vector<std::function<void()>> beforeCommit_;
  std::vector<host::HeldStatement> held_;
  /// The failure of a held statement, raised again until the transaction is rolled back.
  std::exception_ptr heldFailure_;
};

/// The connection data module. It uses a connection and does not own it.
class TnDMConexao {
 public:
  constexpr explicit TnDMConexao(TnSQLConnection* connection = nullptr) : connection_(connection) {}

  /// Raises when the module has none.
  TnSQLConnection& Conexao() const;

  void StartTransaction() const { Conexao().StartTransaction(); }
  void Commit() const { Conexao().Commit(); }
  void RollBack() const { Conexao().RollBack(); }

  void StartTransactionRO() const { Conexao().StartTransaction(/*readOnly=*/true); }
  void CommitRO() const { Commit(); }

  /// The file version expected of the server's client library.
  std::string VersaoBibliotecaCliente;

 private:
  TnSQLConnection* connection_;
};

/// The host's own module. Its connection and transaction serve every other module and function of the contract.
extern TnDMConexao nDMConexao;

/// The kind of server that `nDMConexao` is connected to.
TTipoCon PegarTipoCon();
