#include "host/connection.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <utility>

#include "data/batches.h"
#include "data/catalog.h"
#include "data/escapes.h"
#include "data/statement.h"
#include "data/transaction.h"
#include "host/text.h"
#include "servers/driver.h"
#include "servers/server.h"

namespace host {

/// A statement of a series that goes out together, with the errors that it may meet, as `ExecuteDirect` takes them.
struct HeldStatement {
  std::string sql;
  ErrosTolerados tolerated;
  std::string onlyKey;
  /// Told how many rows the statement wrote, where it ran.
  std::function<void(std::int64_t)> written;
};

}  // namespace host

namespace {

using Tolerant = host::HeldStatement;

/// The connection of this thread that holds statements back, if one does.
thread_local TnSQLConnection* holding = nullptr;

/// The connection of this thread whose driver was used last: what it keeps open for its reads ends before another
/// is used.
thread_local TnSQLConnection* lastUsed = nullptr;

/// What `host::takeFailureMetAtRollBack` gives.
thread_local std::exception_ptr metAtRollBack;

/// How many `SendingAtOnce` live on this thread.
thread_local int sendingAtOnce = 0;

/// While the host asks questions of its own on a connection: the statements of the caller's that were held before
/// and are not sent yet, which go out with the first of the questions and are told to the caller's `OnStatement`,
/// and the failure of one of them, which the asking raises whatever the questions made of it.
struct Asking {
  const TnSQLConnection* on;
  const std::function<void(std::string_view sql)>* told;
  std::size_t callers;
  /// Whether the statement told last was one of the caller's.
  bool lastWasCallers = false;
  std::exception_ptr failed;
};

/// The innermost asking of this thread, if any.
thread_local Asking* asking = nullptr;

/// The calls made so far on this thread's connections that may send anything, or change what a question of the
/// catalogue answers: what was read ahead is good only while this stays as it was.
thread_local std::uint64_t usesOfTheThread = 0;

// The clients take C strings, and would run a statement cut short.
void refuseNul(std::string_view sql) {
  if (sql.find('\0') != std::string_view::npos) throw Exception("a statement holds a NUL character");
}

/// Sent at once, never held back: a lock is taken for what other sessions may do meanwhile, and a savepoint's
/// statements are what a caller's `catch` goes back with, whose own failure it must see there.
bool sentAtOnce(std::string_view sql) {
  const std::string verb = host::StatementScan(sql).firstWord();
  return verb == "LOCK" || verb == "SAVEPOINT" || verb == "ROLLBACK" || verb == "RELEASE";
}

/// Whether a failure is one of the kinds tolerated, and none that `never` refuses; a duplicate with `onlyKey` only
/// where that key is named.
bool isTolerated(const EDatabaseError& error, ErrosTolerados tolerated, std::string_view onlyKey,
                 const std::function<bool(const EDatabaseError&)>& never) {
  const auto kind = error.Kind();
  if (!kind || !tolerated.Contains(*kind) || (never && never(error))) return false;
  return kind != neKeyViolation || UpperCase(error.what()).find(UpperCase(onlyKey)) != std::string::npos;
}

/// What a series of statements sent together is told of each, in order, as its answer comes.
struct EachAnswered {
  std::function<void(std::string_view sql)> announce;
  std::function<void(const EDatabaseError&)> tolerated;
  std::function<bool(const EDatabaseError&)> neverTolerated;
};

/// How a series goes out: by default as it is, with `executeEach`; else with what `send` adds after it.
using Sending =
    std::function<TnClientDataSet(host::Driver&, std::span<const host::Driver::Step>, const host::Driver::Answered&)>;

/// Sends statements inside the open transaction, as `ExecuteDirect` would one after the other, each announced as its
/// answer comes: a tolerated error is told and the next goes on, any other stops them. A statement that holds a NUL
/// character stops them before it is sent. Gives what `send` gives.
TnClientDataSet sendEach(host::Driver& driver, std::span<const Tolerant> statements, const EachAnswered& told,
                         const Sending& send = {}) {
  std::vector<host::Driver::Step> steps;
  std::vector<std::int64_t> written(statements.size(), -1);
  for (const Tolerant& statement : statements) {
    if (statement.sql.find('\0') != std::string::npos) break;
    steps.push_back(
        {statement.sql, !statement.tolerated.IsEmpty(), statement.written ? &written[steps.size()] : nullptr});
  }
  const host::Driver::Answered answered = [&](std::size_t place, const EDatabaseError* failure) {
    const Tolerant& statement = statements[place];
    told.announce(statement.sql);
    if (failure == nullptr) {
      if (statement.written) statement.written(written[place]);
      return true;
    }
    if (!isTolerated(*failure, statement.tolerated, statement.onlyKey, told.neverTolerated)) return false;
    if (told.tolerated) told.tolerated(*failure);
    return true;
  };
  if (steps.size() < statements.size() || !send) {
    driver.executeEach(steps, answered);
    if (steps.size() < statements.size()) refuseNul(statements[steps.size()].sql);
    return TnClientDataSet();
  }
  return send(driver, steps, answered);
}

}  // namespace

TnDMConexao nDMConexao;

TTipoCon PegarTipoCon() { return nDMConexao.Conexao().TipoCon(); }

TnSQLConnection& TnDMConexao::Conexao() const {
  if (connection_ == nullptr) throw Exception("the data module has no connection");
  return *connection_;
}

TnSQLConnection::TnSQLConnection(const host::Server& server, TnConnectionParams params)
    : DefaultTransaction{params.readOnly},
      BibliotecaCliente(server.dialect->clientLibrary()),
      server_(std::make_unique<host::Server>(server)),
      params_(std::move(params)),
      knownSchema_(std::make_unique<host::CatalogCache>()),
      serial_([] {
        static std::atomic<std::uint64_t> made = 0;
        return ++made;
      }()) {}

TnSQLConnection::~TnSQLConnection() {
  if (holding == this) holding = nullptr;
  if (lastUsed == this) lastUsed = nullptr;
}

void host::sendHeldStatements() {
  if (holding != nullptr) holding->SendHeld();
}

std::exception_ptr host::takeFailureMetAtRollBack() { return std::exchange(metAtRollBack, nullptr); }

host::SendingAtOnce::SendingAtOnce() {
  sendHeldStatements();
  ++sendingAtOnce;
}

host::SendingAtOnce::~SendingAtOnce() { --sendingAtOnce; }

// Another connection may find the schema changed, by a crash of the server or by another user.
void TnSQLConnection::Open() {
  ++usesOfTheThread;
  if (driver_) return;
  knownSchema_->clear();
  driver_ = server_->connect(params_);
}

void TnSQLConnection::Close() {
  ++usesOfTheThread;
  RollBack();
  driver_.reset();
  knownSchema_->clear();
  if (clone_) clone_->Close();
}

bool TnSQLConnection::Connected() { return driver_ && driver_->alive(); }

TTipoCon TnSQLConnection::TipoCon() const { return Dialect().kind(); }

const host::Dialect& TnSQLConnection::Dialect() const { return *server_->dialect; }

void TnSQLConnection::StartTransaction(bool readOnly) {
  if (inTransaction_) throw Exception("a transaction is already open");
  ++usesOfTheThread;
  SendHeldOfOthers();
  metAtRollBack = nullptr;
  Announce("start transaction");
  OpenDriver().begin(readOnly || DefaultTransaction.ReadOnly);
  inTransaction_ = true;
  schemaChangesAtStart_ = knownSchema_->schemaChanges();
}

void TnSQLConnection::StartTransactionWithoutWaiting() {
  if (inTransaction_) throw Exception("a transaction is already open");
  ++usesOfTheThread;
  SendHeldOfOthers();
  metAtRollBack = nullptr;
  Announce("start transaction without waiting");
  OpenDriver().beginWithoutWaiting();
  inTransaction_ = true;
  schemaChangesAtStart_ = knownSchema_->schemaChanges();
}

void TnSQLConnection::Commit() {
  if (!inTransaction_) throw Exception("there is no transaction to commit");
  ++usesOfTheThread;
  // Work given meanwhile runs too, and a failure leaves the transaction open for the caller's rollback.
  while (!beforeCommit_.empty()) {
    std::vector<std::function<void()>> works = std::exchange(beforeCommit_, {});
    for (const auto& work : works) work();
  }
  try {
    if (heldFailure_) std::rethrow_exception(heldFailure_);
    SendHeldOfOthers();
    if (held_.empty()) {
      Announce("commit");
      OpenDriver().commit();
    } else {
      // The commit goes out with what is held.
      held_.push_back({"commit"});
      SendHeld();
    }
  } catch (const EDatabaseError&) {
    // What was read in it may be undone.
    knownSchema_->clear();
    throw;
  }
  inTransaction_ = false;
}

void TnSQLConnection::BeforeCommit(std::function<void()> work) {
  if (inTransaction_) {
    beforeCommit_.push_back(std::move(work));
  } else {
    work();
  }
}

void TnSQLConnection::RollBack() noexcept {
  ++usesOfTheThread;
  beforeCommit_.clear();
  if (!inTransaction_) {
    heldFailure_ = nullptr;
    return;
  }
  // What was held is sent all the same, so that the log shows what ran before the rollback. All of it is undone, but
  // a statement that failed there failed before whatever error the rollback is for, which came without knowing it.
  try {
    SendHeld();
  } catch (const std::exception&) {
    metAtRollBack = std::current_exception();
  }
  heldFailure_ = nullptr;
  inTransaction_ = false;
  knownSchema_->rolledBack(schemaChangesAtStart_);
  try {
    Announce("rollback");
    OpenDriver().rollback();
  } catch (const std::exception&) {
    // The server rolls back when the connection goes.
    driver_.reset();
  }
}

void TnSQLConnection::WithWorkBefore(std::string_view sql, const std::function<void()>& statement) {
  ++usesOfTheThread;
  std::function<void()> work = BeforeSending ? BeforeSending(sql) : nullptr;
  if (!work) return statement();
  if (inTransaction_) {
    BeforeCommit(std::move(work));
    return statement();
  }
  const std::string sent(sql);
  host::Transaction together(*this);
  work();
  statement();
  try {
    together.commit();
  } catch (const EDatabaseError& error) {
    // On its own the statement would have failed so, as it committed.
    if (error.Sql() == "commit") throw EDatabaseError(error.what(), sent, error.Kind());
    throw;
  }
}

void TnSQLConnection::ExecuteDirect(std::string_view sql, ErrosTolerados tolerated, std::string_view onlyKey) {
  std::string translated = host::translateEscapes(sql, Dialect());
  WithWorkBefore(translated, [&] { Execute({std::move(translated), tolerated, std::string(onlyKey)}); });
}

void TnSQLConnection::ExecuteCounting(std::string_view sql, ErrosTolerados tolerated,
                                      std::function<void(std::int64_t)> written) {
  std::string translated = host::translateEscapes(sql, Dialect());
  WithWorkBefore(translated, [&] { Execute({std::move(translated), tolerated, {}, std::move(written)}); });
}

void TnSQLConnection::Execute(host::HeldStatement statement) {
  const std::string& translated = statement.sql;
  if (Holds() && !sentAtOnce(translated)) {
    refuseNul(translated);
    knownSchema_->forget(translated);
    return Hold(std::move(statement));
  }
  // One sent at once goes out in the round trip of what is held before it.
  if (!held_.empty() && !heldFailure_) {
    refuseNul(translated);
    knownSchema_->forget(translated);
    return SendAfterHeld({std::move(statement)});
  }
  SendHeld();
  Announce(translated);
  knownSchema_->forget(translated);
  const ErrosTolerados tolerated = statement.tolerated;
  const std::string_view onlyKey = statement.onlyKey;
  try {
    const std::int64_t rows = Send(translated, !tolerated.IsEmpty());
    if (statement.written) statement.written(rows);
  } catch (const EDatabaseError& error) {
    if (!isTolerated(error, tolerated, onlyKey, NeverTolerated)) throw;
    if (OnToleratedError) OnToleratedError(error);
  }
}

void TnSQLConnection::ExecuteDirect(const VerbatimSQL& statement) {
  ++usesOfTheThread;
  refuseNul(statement.sql);
  WithWorkBefore(statement.shown, [&] {
    SendHeld();
    Announce(statement.shown);
    knownSchema_->forget(statement.sql);
    try {
      Send(statement.sql, /*recoverable=*/false);
    } catch (const EDatabaseError& error) {
      throw EDatabaseError(error.what(), statement.shown, error.Kind());
    }
  });
}

void TnSQLConnection::ExecuteAll(std::vector<std::string> statements) {
  // Sent together outside a transaction, they would stand or fall together instead of each committing at once.
  if (!inTransaction_) {
    for (const std::string& sql : statements) ExecuteDirect(sql);
    return;
  }
  // With what is held before them; a failure still comes from this call.
  if (Holds()) {
    for (const std::string& sql : statements) ExecuteDirect(sql);
    return SendHeld();
  }
  std::vector<Tolerant> series;
  for (std::string& sql : statements) {
    sql = host::translateEscapes(sql, Dialect());
    WithWorkBefore(sql, [] {});
    knownSchema_->forget(sql);
    series.push_back({std::move(sql)});
  }
  SendAfterHeld(std::move(series));
}

// In one series with what is held, where anything is.
void TnSQLConnection::SendAfterHeld(std::vector<host::HeldStatement> statements) {
  SendHeldOfOthers();
  if (heldFailure_) std::rethrow_exception(heldFailure_);
  std::vector<Tolerant> series = std::exchange(held_, {});
  if (holding == this) holding = nullptr;
  const std::size_t wasHeld = series.size();
  std::ranges::move(statements, std::back_inserter(series));
  std::size_t told = 0;
  try {
    sendEach(OpenDriver(), series,
             {[&](std::string_view sql) { ++told <= wasHeld ? AnnounceHeld(sql) : Announce(sql); }, OnToleratedError,
              NeverTolerated});
  } catch (const std::exception&) {
    // Nothing after a held one that failed was sent, and the caller that goes on past the error must not find it
    // forgotten.
    if (told <= wasHeld && wasHeld > 0) {
      heldFailure_ = std::current_exception();
      NoteHeldFailure();
    }
    throw;
  }
}

void TnSQLConnection::ExecuteWithTheNext(std::string_view sql) {
  if (!inTransaction_ || heldFailure_ || !driver_ || !driver_->sendsTogether()) return ExecuteDirect(sql);
  std::string translated = host::translateEscapes(sql, Dialect());
  WithWorkBefore(translated, [&] {
    refuseNul(translated);
    knownSchema_->forget(translated);
    Hold({std::move(translated)});
  });
}

TnClientDataSet TnSQLConnection::Query(std::string_view sql) {
  const std::string translated = host::translateEscapes(sql, Dialect());
  TnClientDataSet rows;
  WithWorkBefore(translated, [&] { rows = Read(translated, /*catalog=*/false); });
  return rows;
}

// What is held back goes out with the next statement, as it would have: a mark is none that can be told then.
std::string TnSQLConnection::AloneMark() {
  if (inTransaction_ || !held_.empty() || heldFailure_) return {};
  return OpenDriver().aloneMark();
}

bool TnSQLConnection::AloneSinceTheMark() {
  if (inTransaction_ || !held_.empty() || heldFailure_) return false;
  return OpenDriver().aloneSinceTheMark();
}

TnClientDataSet TnSQLConnection::QueryCatalog(std::string_view sql) {
  const std::string translated = host::translateEscapes(sql, Dialect());
  if (std::optional<TnClientDataSet> rows = TakenAhead(translated)) return std::move(*rows);
  TnClientDataSet rows;
  WithWorkBefore(translated, [&] { rows = Read(translated, /*catalog=*/true); });
  return rows;
}

// A read goes out with what is held before it, after it and only where all of it ran. Its own failure is no held
// statement's, and spoils nothing that a later call would have to raise again.
TnClientDataSet TnSQLConnection::Read(const std::string& translated, bool catalog) {
  SendHeldOfOthers();
  if (heldFailure_) std::rethrow_exception(heldFailure_);
  if (held_.empty()) {
    Announce(translated);
    return catalog ? OpenDriver().catalogQuery(translated) : OpenDriver().query(translated);
  }
  refuseNul(translated);
  const std::vector<Tolerant> series = std::exchange(held_, {});
  if (holding == this) holding = nullptr;
  bool reading = false;
  try {
    return sendEach(
        OpenDriver(), series, {[&](std::string_view sent) { AnnounceHeld(sent); }, OnToleratedError, NeverTolerated},
        [&](host::Driver& driver, std::span<const host::Driver::Step> steps, const host::Driver::Answered& answered) {
          return driver.readAfter(steps, answered, translated, catalog, [&] {
            reading = true;
            Announce(translated);
          });
        });
  } catch (const std::exception&) {
    if (!reading) {
      heldFailure_ = std::current_exception();
      NoteHeldFailure();
    }
    throw;
  }
}

// Each question is given to `BeforeSending` as it would have been before it was sent, and the work that comes for
// one, which a question of the catalogue never needs, runs before the questions go out.
void TnSQLConnection::ReadCatalogAhead(const std::vector<std::string>& questions) {
  ahead_.clear();
  if (!driver_ || !held_.empty() || heldFailure_ || (holding != nullptr && holding != this)) return;
  std::vector<std::string> translated;
  for (const std::string& sql : questions) {
    if (sql.find('\0') != std::string::npos) return;
    translated.push_back(host::translateEscapes(sql, Dialect()));
  }
  for (const std::string& sql : translated) WithWorkBefore(sql, [] {});
  if (!held_.empty() || heldFailure_) return;
  std::vector<host::Driver::Answer> answers = OpenDriver().catalogQueryEach(translated);
  for (std::size_t at = 0; at < answers.size(); ++at)
    ahead_.push_back({std::move(translated[at]), std::move(answers[at].rows), std::move(answers[at].failure)});
  aheadAt_ = usesOfTheThread;
}

std::optional<TnClientDataSet> TnSQLConnection::TakenAhead(const std::string& sql) {
  if (ahead_.empty()) return std::nullopt;
  const auto found = std::ranges::find(ahead_, sql, &AnsweredAhead::sql);
  if (aheadAt_ != usesOfTheThread || found == ahead_.end()) {
    ahead_.clear();
    return std::nullopt;
  }
  AnsweredAhead answer = std::move(*found);
  ahead_.erase(found);
  Announce(answer.sql);
  if (answer.failure) throw EDatabaseError(*answer.failure);
  return std::move(answer.rows);
}

void TnSQLConnection::SendHeld() {
  SendHeldOfOthers();
  if (heldFailure_) std::rethrow_exception(heldFailure_);
  if (held_.empty()) return;
  const std::vector<Tolerant> series = std::exchange(held_, {});
  if (holding == this) holding = nullptr;
  try {
    sendEach(OpenDriver(), series,
             {[&](std::string_view sql) { AnnounceHeld(sql); }, OnToleratedError, NeverTolerated});
  } catch (const std::exception&) {
    // Nothing after it was sent, and the caller that goes on past the error must not find it forgotten.
    heldFailure_ = std::current_exception();
    NoteHeldFailure();
    throw;
  }
}

// The caller's statements held before wait for the first question, and go out in its round trip: the questions see
// what they did, as they would have after them. One of them that fails is raised from here, as it would have been
// before the questions were asked, whatever these made of it; they cannot have changed anything by then, since all
// that they send goes after the caller's statements.
void TnSQLConnection::AskUnannounced(const std::function<void()>& ask) {
  const bool inner = asking != nullptr && asking->on == this;
  if (inner) SendHeld();
  SendHeldOfOthers();
  if (heldFailure_) std::rethrow_exception(heldFailure_);
  auto announced = std::exchange(OnStatement, {});
  Asking mine{this, &announced, held_.size()};
  Asking* const before = asking;
  if (!inner) asking = &mine;
  const auto restore = [&] {
    asking = before;
    OnStatement = std::move(announced);
  };
  try {
    ask();
    // What the questions held back goes now, unannounced; the caller's own may wait on, where nothing was asked.
    if (held_.size() > mine.callers) SendHeld();
  } catch (...) {
    // A question that failed before the server saw the caller's statements leaves them to be sent, and a failure of
    // theirs comes first, as it would have.
    if (!mine.failed && mine.callers > 0) {
      try {
        SendHeld();
      } catch (...) {
        if (!mine.failed) mine.failed = std::current_exception();
      }
    }
    restore();
    if (mine.failed) std::rethrow_exception(mine.failed);
    throw;
  }
  restore();
  if (mine.failed) std::rethrow_exception(mine.failed);
}

void TnSQLConnection::AnnounceHeld(std::string_view sql) const {
  if (asking == nullptr || asking->on != this) return Announce(sql);
  asking->lastWasCallers = asking->callers > 0;
  if (!asking->lastWasCallers) return Announce(sql);
  --asking->callers;
  refuseNul(sql);
  if (*asking->told) (*asking->told)(sql);
}

void TnSQLConnection::NoteHeldFailure() const {
  if (asking == nullptr || asking->on != this || asking->failed) return;
  if (asking->lastWasCallers || asking->callers > 0) asking->failed = heldFailure_;
}

bool TnSQLConnection::Holds() {
  if (!inTransaction_ || heldFailure_ || sendingAtOnce > 0) return false;
  return driver_ && driver_->sendsTogether();
}

void TnSQLConnection::Hold(host::HeldStatement statement) {
  SendHeldOfOthers();
  held_.push_back(std::move(statement));
  holding = this;
  if (held_.size() >= host::statementsInOneRoundTrip) SendHeld();
}

void TnSQLConnection::SendHeldOfOthers() const {
  if (holding != nullptr && holding != this) holding->SendHeld();
}

std::int64_t TnSQLConnection::Send(const std::string& sql, bool recoverable) {
  if (inTransaction_ || !DefaultTransaction.ReadOnly) return OpenDriver().executeCounting(sql, recoverable);
  host::Transaction readOnly(*this);
  const std::int64_t rows = OpenDriver().executeCounting(sql, recoverable);
  readOnly.commit();
  return rows;
}

std::optional<std::string> TnSQLConnection::ChangesRefused() { return OpenDriver().changesRefused(); }

host::Driver& TnSQLConnection::OpenDriver() {
  if (!driver_) throw EDatabaseError("the connection is closed");
  if (lastUsed != this) {
    if (lastUsed != nullptr && lastUsed->driver_) lastUsed->driver_->endReads();
    lastUsed = this;
  }
  return *driver_;
}

void TnSQLConnection::Announce(std::string_view sql) const {
  refuseNul(sql);
  if (OnStatement) OnStatement(sql);
}
