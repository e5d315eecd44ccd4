#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/batches.h"
#include "data/statement.h"
#include "host/text.h"
#include "platform/iso_text.h"
#include "servers/postgresql/postgresql.h"

namespace host::postgresql {
namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

/// The identifiers of the built-in types, which are the same on every server.
enum class Type : Oid {
  Bytea = 17,
  Int8 = 20,
  Int2 = 21,
  Int4 = 23,
  Float4 = 700,
  Float8 = 701,
  Char = 1042,
  Date = 1082,
  Time = 1083,
  Timestamp = 1114,
  ZonedTimestamp = 1184,
  Numeric = 1700,
};

Bytes unescaped(const char* text) {
  std::size_t length = 0;
  const std::unique_ptr<unsigned char, decltype(&PQfreemem)> bytes(
      PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length), PQfreemem);
  if (!bytes) throw std::bad_alloc();
  return {std::string(bytes.get(), bytes.get() + length)};
}

/// A moment with a time zone as the server writes it, in the session's zone with that zone's offset after its time
/// ("2019-03-01 22:00:00-03", "1900-01-01 00:00:00-03:06:28", "0044-03-15 00:00:00+00 BC"): the moment as the
/// session's clock shows it, which the server reads back as the same moment (but in an hour that the zone's clock,
/// set back, shows twice).
std::string withoutOffset(std::string_view text) {
  const std::size_t time = text.find(' ');
  if (time == std::string_view::npos) return std::string(text);
  const std::size_t offset = text.find_first_of("+-", time);
  if (offset == std::string_view::npos) return std::string(text);
  const std::size_t after = text.find_first_not_of("0123456789:", offset + 1);
  return std::string(text.substr(0, offset)) +
         std::string(after == std::string_view::npos ? std::string_view() : text.substr(after));
}

Variant valueOf(const PGresult* result, int row, int field) {
  if (PQgetisnull(result, row, field) != 0) return {};
  const char* text = PQgetvalue(result, row, field);
  switch (static_cast<Type>(PQftype(result, field))) {
    case Type::Int2:
    case Type::Int4:
    case Type::Int8:
    case Type::Numeric: return parseExact(text);
    case Type::Float4:
    case Type::Float8: return parsedOrText(parseDouble(text), text);
    case Type::Date: return parsedOrText(parseDate(text), text);
    case Type::Time: return parsedOrText(parseTime(text), text);
    case Type::Timestamp: return parsedOrText(parseDateTime(text), text);
    case Type::ZonedTimestamp: return parsedOrText(parseDateTime(withoutOffset(text)), text);
    case Type::Char: return withoutPadding(text);
    case Type::Bytea: return unescaped(text);
  }
  return text;
}

/// What the first connection of a run to a database, as one user, learnt of the settings that depend on the
/// customer's: what the later ones carry among their options, and whether each sets the replica role once open.
///
/// Under `session_replication_role = replica`, which a database or a role may give its sessions for a replication or
/// a restore, the server fires no trigger: no foreign key refuses a row or takes the rows under it along, and none of
/// the customer's triggers runs. Only a superuser, or a role granted it, may set it, and the server refuses a
/// connection whose options set what its user may not: the first connection asks.
struct Learnt {
  std::string options;
  /// The session's date style: ISO, in the customer's order of the day, the month and the year.
  std::string dateStyle;
  bool roleOnOpen = false;
  /// The session's plans of the questions that it has planned, as the customer gives them; empty where the server
  /// cannot be told.
  std::string planCacheMode;
  /// Where the user may not set the replica role back: what refuses every change of the session.
  std::optional<std::string> changesRefused;
};

std::mutex learntLock;

/// By server, the sessions that this process has opened there, and the server's processes of those still open; by
/// server and database, the changes that its links have sent there.
struct OwnSessions {
  std::uint64_t opened = 0;
  std::multiset<int> open;
};
std::mutex ownLock;
std::map<std::string, OwnSessions>& ownSessions() {
  static std::map<std::string, OwnSessions> sessions;
  return sessions;
}
std::map<std::string, std::uint64_t>& changesSent() {
  static std::map<std::string, std::uint64_t> sent;
  return sent;
}

/// The fields of the errors met lately, the newest last: a refusal is read soon after it is thrown.
std::mutex fieldsLock;
std::deque<std::pair<std::string, ErrorFields>>& errorsMet() {
  static std::deque<std::pair<std::string, ErrorFields>> met;
  return met;
}

void noteFields(const std::string& text, ErrorFields fields) {
  constexpr std::size_t kept = 64;
  const std::scoped_lock lock(fieldsLock);
  auto& met = errorsMet();
  met.emplace_back(text, std::move(fields));
  if (met.size() > kept) met.pop_front();
}

/// What a round trip to the server carried, by what it was sent for: the session's own settings and the questions
/// that keep it (whether it stands, whether it is alone), changes, a tolerated change with its savepoint, a savepoint
/// or the way back to one, the runner's questions, the catalogue's and their planning, the begin or end of a
/// transaction. A pipeline counts as what it ends in.
enum class Trip { Session, Change, Tolerated, Savepoint, Question, Catalogue, Plan, Commit };

constexpr std::array<const char*, 8> tripNames{"session",  "change",    "tolerated", "savepoint",
                                               "question", "catalogue", "plan",      "commit"};

/// The round trips of the process's links by what they carried, with the milliseconds from the send to the last of
/// the answer, written out as it ends where DBMIG_ROUND_TRIPS names a file, a line a kind: the count, a figure of the
/// runner's that, unlike its time, the machine's load does not move, then the time. Where DBMIG_ROUND_TRIP_TEXTS names
/// another, the same by kind and the text that went, its literals taken out, so that what is sent again and again and
/// what takes the time can be found in the code.
class RoundTrips {
 public:
  RoundTrips(const RoundTrips&) = delete;
  RoundTrips& operator=(const RoundTrips&) = delete;
  RoundTrips(RoundTrips&&) = delete;
  RoundTrips& operator=(RoundTrips&&) = delete;
  ~RoundTrips() {
    const char* file = std::getenv("DBMIG_ROUND_TRIPS");
    std::uint64_t all = 0;
    for (const Tally& trips : byKind_) all += trips.count;
    if (all == 0) return;
    const auto milliseconds = [](const Tally& tally) {
      return std::chrono::duration<double, std::milli>(tally.time).count();
    };
    if (file != nullptr && *file != '\0') {
      std::ofstream out(file, std::ios::app);
      out << "pid\t" << getpid() << "\nall\t" << all << '\n';
      for (std::size_t kind = 0; kind < tripNames.size(); ++kind)
        out << tripNames.at(kind) << '\t' << byKind_.at(kind).count << '\t' << milliseconds(byKind_.at(kind)) << '\n';
    }
    const char* texts = std::getenv("DBMIG_ROUND_TRIP_TEXTS");
    if (texts == nullptr || *texts == '\0') return;
    std::ofstream out(texts, std::ios::app);
    out << "pid\t" << getpid() << '\n';
    for (const auto& [text, tally] : byText_) out << tally.count << '\t' << milliseconds(tally) << '\t' << text << '\n';
  }
  static RoundTrips& ofTheRun() {
    static RoundTrips trips;
    return trips;
  }
  static bool textsKept() {
    static const bool kept = [] {
      const char* texts = std::getenv("DBMIG_ROUND_TRIP_TEXTS");
      return texts != nullptr && *texts != '\0';
    }();
    return kept;
  }
  void add(Trip kind, std::string_view sql, std::chrono::steady_clock::duration time) {
    const std::scoped_lock lock(lock_);
    Tally& tally = byKind_.at(static_cast<std::size_t>(kind));
    ++tally.count;
    tally.time += time;
    if (!textsKept()) return;
    Tally& ofText = byText_[Format("%s\t%s", tripNames.at(static_cast<std::size_t>(kind)), withoutLiterals(sql))];
    ++ofText.count;
    ofText.time += time;
  }

 private:
  RoundTrips() = default;
  struct Tally {
    std::uint64_t count = 0;
    std::chrono::steady_clock::duration time{};
  };
  /// The text on one line, its quoted texts and numbers each a `?`, cut to its beginning.
  static std::string withoutLiterals(std::string_view sql) {
    constexpr std::size_t shown = 160;
    std::string text;
    for (std::size_t at = 0; at < sql.size() && text.size() < shown; ++at) {
      const char letter = sql[at];
      if (letter == '\'') {
        while (++at < sql.size() && sql[at] != '\'') {
        }
        text += '?';
      } else if (std::isdigit(static_cast<unsigned char>(letter)) != 0 &&
                 (text.empty() || std::isalnum(static_cast<unsigned char>(text.back())) == 0)) {
        while (at + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[at + 1])) != 0) ++at;
        text += '?';
      } else {
        text += std::isspace(static_cast<unsigned char>(letter)) != 0 ? ' ' : letter;
      }
    }
    return text;
  }
  std::mutex lock_;
  std::array<Tally, tripNames.size()> byKind_{};
  std::map<std::string, Tally> byText_;
};

/// What a text sent alone was sent for, by its first statement.
Trip tripOf(std::string_view sql) {
  const std::string verb = StatementScan(sql).firstWord();
  if (verb == "ROLLBACK" && UpperCase(std::string(sql)).find(" TO ") != std::string::npos) return Trip::Savepoint;
  if (verb == "BEGIN" || verb == "COMMIT" || verb == "ROLLBACK") return Trip::Commit;
  if (verb == "SAVEPOINT" || verb == "RELEASE") return Trip::Savepoint;
  return Trip::Change;
}

/// A setting that only servers from a version on have.
struct Newer {
  std::string_view name;
  int since;  ///< As the server gives its version: 140000 for 14.0.
};

/// Timeouts that only newer servers have, oldest first: an idle session's, and a whole transaction's.
constexpr std::array newerTimeouts{Newer{"idle_session_timeout", 140000}, Newer{"transaction_timeout", 170000}};

/// By server, database and user.
std::map<std::string, Learnt>& learntSettings() {
  static std::map<std::string, Learnt> settings;
  return settings;
}

std::string learntKey(const TnConnectionParams& params) {
  return Format("%s:%d/%s/%s", params.host, params.port, params.database, params.user);
}

std::optional<Learnt> learnt(const TnConnectionParams& params) {
  const std::scoped_lock lock(learntLock);
  const auto found = learntSettings().find(learntKey(params));
  return found == learntSettings().end() ? std::nullopt : std::optional(found->second);
}

void remember(const TnConnectionParams& params, Learnt settings) {
  const std::scoped_lock lock(learntLock);
  learntSettings()[learntKey(params)] = std::move(settings);
}

class PostgreSQLDriver final : public Driver {
 public:
  PostgreSQLDriver(const PostgreSQLDriver&) = delete;
  PostgreSQLDriver& operator=(const PostgreSQLDriver&) = delete;
  PostgreSQLDriver(PostgreSQLDriver&&) = delete;
  PostgreSQLDriver& operator=(PostgreSQLDriver&&) = delete;
  ~PostgreSQLDriver() override { closed(); }

  explicit PostgreSQLDriver(const TnConnectionParams& params) {
    // A statement runs once, so compiling it never pays; for a wide view that takes many seconds. A database or a role
    // may give its sessions timeouts meant for the application's users, which would cancel one of the upgrade's long
    // statements or end it between two: the upgrade's session has none of them. A lock timeout stays as the customer
    // has it: a lock that someone else holds stops the upgrade, where it would otherwise wait unseen. Writes forbidden
    // by default stay forbidden too: that is how a database is made read-only, and the upgrade does not write there.
    const std::optional<Learnt> known = learnt(params);
    //
    // The schema path and the order of the days in a date are the customer's, which the customer's triggers and
    // routines rely on: the first connection reads them as the database or the role gives them and learns the session's
    // own from them (see `learn`).
    std::string options =
        "-c standard_conforming_strings=on -c client_min_messages=error -c jit=off -c statement_timeout=0 "
        "-c idle_in_transaction_session_timeout=0";
    // The first connection also turns off the timeouts that only newer servers know, at once: one that ends an idle
    // session could end it before its first question. A server that does not know one refuses the connection, in
    // the words of its own language and with no code that the client is given: the newest go first.
    std::vector<std::string_view> newer;
    if (known) {
      options += known->options;
      planCacheMode_ = known->planCacheMode;
      openOrThrow(params, options);
    } else {
      newer = openWithNewer(params, options);
    }
    PQsetNoticeProcessor(
        connection_.get(), [](void*, const char*) {}, nullptr);
    // The client sends a date style from its environment (PGDATESTYLE) after the options, where it would win over
    // the ISO dates that the driver reads: the session is given them back.
    if (known && std::getenv("PGDATESTYLE") != nullptr) {
      const std::string iso = "set datestyle = " + known->dateStyle;
      check(send(iso, Trip::Session), iso);
    }
    if (!known) {
      learn(params, newer);
    } else if (known->roleOnOpen) {
      check(send(originRole, Trip::Session), originRole);
    } else {
      changesRefused_ = known->changesRefused;
    }
  }

  std::optional<std::string> changesRefused() const override { return changesRefused_; }

  void execute(const std::string& sql, bool recoverable) override { executeCounting(sql, recoverable); }

  std::int64_t executeCounting(const std::string& sql, bool recoverable) override {
    refuseChanges();
    noteChangeSent();
    // Any error spoils the whole transaction, unless there is a savepoint to go back to.
    if (!recoverable || (begun_.empty() && status() != PQTRANS_INTRANS)) {
      const Result result = sendOpening(sql);
      check(result, sql);
      return rowsWritten(result.get());
    }
    std::int64_t written = -1;
    const Result result = sendOpening("savepoint tolerated;" + sql + "\n;release tolerated", Trip::Tolerated, &written);
    if (succeeded(result)) return written;
    if (errorOf(result, sql).Kind()) backLater(sql);
    throw errorOf(result, sql);
  }

  // The statements go out in a pipeline, each tolerated one between a savepoint and its release, and their answers are
  // read after. At the first that fails the server passes over the rest up to the pipeline's end: from there the
  // statements after it go out again in a pipeline of their own, once the failure is gone back from. A statement that
  // may be several cannot go in a pipeline, and goes by itself.
  void executeEach(std::span<const Step> steps, const Answered& answered) override {
    refuseChanges();
    noteChangeSent();
    // Outside a transaction each statement commits by itself, and the next waits for that.
    if (!inTransaction()) return Driver::executeEach(steps, answered);
    for (std::size_t next = 0; next < steps.size();) {
      if (StatementScan(steps[next].sql).mayHoldSeveral()) {
        Driver::executeEach(steps.subspan(next, 1),
                            [&](std::size_t, const EDatabaseError* failure) { return answered(next, failure); });
        ++next;
        continue;
      }
      std::size_t end = next;
      while (end < steps.size() && end - next < statementsInOneRoundTrip &&
             !StatementScan(steps[end].sql).mayHoldSeveral())
        ++end;
      next = pipelined(steps.subspan(next, end - next), next, answered);
    }
  }

  bool sendsTogether() const override { return true; }

  /// Whether a transaction is open, or waits for its first statement: one that a statement spoilt, which only goes on
  /// after a rollback to a savepoint, is open too, and the way back goes in a pipeline as well as any.
  bool inTransaction() const {
    const PGTransactionStatusType now = status();
    return !begun_.empty() || now == PQTRANS_INTRANS || now == PQTRANS_INERROR;
  }

  // The read goes at the end of the statements' last pipeline; a catalogue question as it was planned, or as it stands
  // where it is not, since planning it takes a round trip of its own.
  TnClientDataSet readAfter(std::span<const Step> steps, const Answered& answered, const std::string& sql, bool catalog,
                            const std::function<void()>& announce) override {
    const auto plainly = [&] { return Driver::readAfter(steps, answered, sql, catalog, announce); };
    const auto several = [](std::string_view text) { return StatementScan(text).mayHoldSeveral(); };
    if (!steps.empty()) noteChangeSent();
    if (steps.empty() || steps.size() > statementsInOneRoundTrip || several(sql) ||
        std::ranges::any_of(steps, several, &Step::sql))
      return plainly();
    if (!inTransaction()) return plainly();
    TrailingRead read{sql, Trip::Question, true, sendingOne(sql)};
    Question question;
    if (catalog) {
      question = questionOf(sql);
      const auto known = prepared_.find(question.text);
      read.kind = Trip::Catalogue;
      read.rowByRow = false;
      // One not planned goes as it stands, as `catalogQuery` asks it: planning it would cost a round trip of its own.
      if (known == prepared_.end()) asked_.insert(question.text);
      if (known != prepared_.end() && !known->second.empty()) {
        read.send = sendingPlanned(known->second, question);
        read.plannedOnce = plansOnce();
      }
    }
    for (std::size_t next = 0;;) {
      std::optional<TnClientDataSet> rows;
      next = pipelined(steps.subspan(next), next, answered, &read, &rows, announce);
      if (rows) return std::move(*rows);
    }
  }

  TnClientDataSet query(const std::string& sql) override {
    if (opensTogether(sql)) return readInAPipeline({sql, Trip::Question, true, sendingOne(sql)});
    sendBegun();
    return fetch(sql, PQsendQuery(connection_.get(), sql.c_str()), /*rowByRow=*/true, Trip::Question);
  }

  // The catalogue is asked the same few questions about many names, so each question that comes again is planned
  // once a link: the names in it, the patterns it matches and the texts it casts become parameters. One asked once
  // only is not worth the round trip of planning it. A question that the server cannot plan so is asked as it stands.
  // Inside a transaction it is planned under a savepoint, which a failure to plan it goes back to, so that it spoils
  // nothing; the plan itself outlives the transaction, whatever becomes of it. Its answers are a few rows, which come
  // whole. A planned question is answered by the plan that the server made once, in a transaction or out of one (see
  // `plansOnce`).
  TnClientDataSet catalogQuery(const std::string& sql) override {
    const Question question = questionOf(sql);
    auto known = prepared_.find(question.text);
    const auto asItStands = [&] {
      if (opensTogether(sql)) return readInAPipeline({sql, Trip::Catalogue, false, sendingOne(sql)});
      sendBegun();
      return fetch(sql, PQsendQuery(connection_.get(), sql.c_str()), false, Trip::Catalogue);
    };
    if (known == prepared_.end()) {
      if (asked_.insert(question.text).second) return asItStands();
      // A transaction that has not been sent yet has not begun.
      const PGTransactionStatusType now = status();
      if (now != PQTRANS_IDLE && now != PQTRANS_INTRANS) return asItStands();
      // Planned in the round trip of its answer: where the server cannot plan it, it is asked as it stands after.
      const std::string name = "dbmig_catalogue_" + std::to_string(++plans_);
      std::optional<bool> made;
      const TrailingRead first{sql,         Trip::Plan, false, sendingPlanned(name, question),
                               plansOnce(), &question,  name,  &made};
      const auto planned = [&] {
        prepared_.emplace(question.text, made.value_or(false) ? name : std::string());
        asked_.erase(question.text);
      };
      try {
        TnClientDataSet rows = readInAPipeline(first);
        planned();
        if (made.value_or(false)) return rows;
      } catch (const EDatabaseError&) {
        // Where the failure came before the server saw the plan, the question is planned at its next call.
        if (made) planned();
        throw;
      }
      return asItStands();
    }
    if (known->second.empty()) return asItStands();
    const TrailingRead read{sql, Trip::Catalogue, false, sendingPlanned(known->second, question), plansOnce()};
    if (opensTogether(sql) || read.plannedOnce || wayBack_) return readInAPipeline(read);
    return fetch(sql, read.send(), false, Trip::Catalogue);
  }

  // The questions go out in one pipeline, each as `catalogQuery` would send it: planned, or as it stands, or planned
  // in the same pipeline where it comes for the second time, under a savepoint of its own inside a transaction. The way
  // back from a tolerated failure and the begin of a transaction that waits for its first statement go at the head;
  // where either fails, that is the first question's failure. Where the server cannot plan a question, the server has
  // passed over the rest: they are asked again, that one as it stands.
  std::vector<Answer> catalogQueryEach(std::span<const std::string> questions) override {
    const auto several = [](const std::string& sql) { return StatementScan(sql).mayHoldSeveral(); };
    const PGTransactionStatusType now = status();
    if (questions.size() < 2 || questions.size() > statementsInOneRoundTrip ||
        std::ranges::any_of(questions, several) || (now != PQTRANS_IDLE && now != PQTRANS_INTRANS))
      return Driver::catalogQueryEach(questions);
    struct Asked {
      Question question;
      std::string prepared;
      bool planning = false;
    };
    std::vector<Asked> asked;
    std::unordered_map<std::string, std::string> plannedHere;
    for (const std::string& sql : questions) {
      Asked one{questionOf(sql), {}};
      const std::string& text = one.question.text;
      if (const auto known = prepared_.find(text); known != prepared_.end()) {
        one.prepared = known->second;
      } else if (const auto here = plannedHere.find(text); here != plannedHere.end()) {
        one.prepared = here->second;
      } else if (!asked_.insert(text).second) {
        one.prepared = plannedHere[text] = "dbmig_catalogue_" + std::to_string(++plans_);
        one.planning = true;
      }
      asked.push_back(std::move(one));
    }
    /// What each query sent stands for, and the question it goes with.
    enum class Part { Head, Setting, Plan, Read };
    std::vector<std::pair<Part, std::size_t>> sent;
    if (PQenterPipelineMode(connection_.get()) == 0) throw errorOf(Result(nullptr, PQclear), questions.front());
    const auto sentWell = [&](Part part, std::size_t at, int sentThere) {
      sent.emplace_back(part, at);
      if (sentThere != 0) return;
      noteAnswer(false);
      throw errorOf(Result(nullptr, PQclear), questions[at]);
    };
    const auto sentAlone = [&](Part part, std::size_t at, const std::string& sql) {
      sentWell(part, at, PQsendQueryParams(connection_.get(), sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0));
    };
    const bool inside = inTransaction();
    for (const std::string& sql : headOfAPipeline()) sentAlone(Part::Head, 0, sql);
    // The planned ones by the plans that the server made once, as `catalogQuery` asks them.
    const bool planned =
        plansOnce() && std::ranges::any_of(asked, [](const Asked& one) { return !one.prepared.empty(); });
    if (planned) sentAlone(Part::Head, 0, plannedOnce);
    for (std::size_t at = 0; at < questions.size(); ++at) {
      const Asked& one = asked[at];
      if (one.planning) {
        if (inside) sentAlone(Part::Setting, at, "savepoint dbmig_prepare");
        sentWell(Part::Plan, at,
                 PQsendPrepare(connection_.get(), one.prepared.c_str(), one.question.text.c_str(),
                               static_cast<int>(one.question.values.size()), nullptr));
        if (inside) sentAlone(Part::Setting, at, "release dbmig_prepare");
      }
      if (one.prepared.empty()) {
        sentAlone(Part::Read, at, questions[at]);
        continue;
      }
      std::vector<const char*> values;
      for (const std::string& value : one.question.values) values.push_back(value.c_str());
      sentWell(Part::Read, at,
               PQsendQueryPrepared(connection_.get(), one.prepared.c_str(), static_cast<int>(values.size()),
                                   values.data(), nullptr, nullptr, 0));
    }
    if (planned && inside) sentAlone(Part::Setting, questions.size() - 1, plansAsBefore());
    noteRoundTrip(Trip::Catalogue, questions.front());
    if (PQpipelineSync(connection_.get()) == 0) {
      noteAnswer(false);
      throw errorOf(Result(nullptr, PQclear), questions.front());
    }
    // Every answer is read, up to the end of the pipeline, before the link takes anything else.
    std::vector<std::optional<TnClientDataSet>> rows(questions.size());
    std::optional<std::pair<std::size_t, EDatabaseError>> failure;
    std::optional<std::size_t> unplanned;
    for (const auto& [part, at] : sent) {
      while (const Result result{PQgetResult(connection_.get()), PQclear}) {
        if (failure) continue;
        if (part == Part::Plan) {
          const Asked& one = asked[at];
          prepared_.emplace(one.question.text, succeeded(result) ? one.prepared : std::string());
          asked_.erase(one.question.text);
          if (!succeeded(result)) unplanned = at;
        }
        if (!succeeded(result)) {
          failure.emplace(at, errorOf(result, questions[at]));
        } else if (part == Part::Read) {
          append(rows[at], result.get());
        }
      }
    }
    const Result end{PQgetResult(connection_.get()), PQclear};
    const bool ended = PQresultStatus(end.get()) == PGRES_PIPELINE_SYNC && PQexitPipelineMode(connection_.get()) != 0;
    noteAnswer(ended && !failure);
    if (!ended) throw EDatabaseError(Trim(PQerrorMessage(connection_.get())), questions.front());
    if (unplanned) {
      if (inside) check(send("rollback to dbmig_prepare; release dbmig_prepare"), questions[*unplanned]);
      return catalogQueryEach(questions);
    }
    std::vector<Answer> answers;
    for (std::size_t at = 0; at < questions.size(); ++at) {
      if (failure && failure->first == at) {
        answers.push_back({TnClientDataSet(), failure->second});
        break;
      }
      answers.push_back({rows[at] ? std::move(*rows[at]) : TnClientDataSet(), std::nullopt});
    }
    return answers;
  }

  /// Reads the rows of a query that has been sent, if it could be. Row by row, the client's copy of a large result
  /// never stands beside ours whole.
  TnClientDataSet fetch(const std::string& sql, int sent, bool rowByRow, Trip kind) {
    if (sent == 0) {
      noteAnswer(false);
      throw errorOf(Result(nullptr, PQclear), sql);
    }
    noteRoundTrip(kind, sql);
    if (rowByRow) PQsetSingleRowMode(connection_.get());
    std::optional<TnClientDataSet> rows;
    std::optional<EDatabaseError> failure;
    while (const Result result{PQgetResult(connection_.get()), PQclear}) {
      if (failure) continue;
      if (!succeeded(result)) {
        failure = errorOf(result, sql);
        continue;
      }
      append(rows, result.get());
    }
    noteAnswer(!failure);
    if (failure) throw EDatabaseError(*failure);
    return rows ? std::move(*rows) : TnClientDataSet();
  }

  /// Adds the rows of a result, the first of which names the fields.
  static void append(std::optional<TnClientDataSet>& rows, const PGresult* result) {
    const int fields = PQnfields(result);
    if (!rows) {
      std::vector<std::string> names(fields);
      for (int field = 0; field < fields; ++field)
        names[field] = writtenFieldName(PQfname(result, field), PlainNames::SmallLetters);
      rows.emplace(names);
    }
    for (int row = 0; row < PQntuples(result); ++row) {
      std::vector<Variant> values(fields);
      for (int field = 0; field < fields; ++field) values[field] = valueOf(result, row, field);
      rows->Append(values);
    }
  }

  // A transaction begins with its first statement, in the same round trip. One without any is none.
  void begin(bool readOnly) override { begun_ = readOnly ? "begin read only;" : "begin read write;"; }

  void commit() override {
    if (!std::exchange(begun_, {}).empty()) return;
    // The server would answer with a quiet rollback.
    if (status() == PQTRANS_INERROR) {
      throw EDatabaseError("the transaction cannot commit after an error", "commit");
    }
    execute("commit", false);
  }

  void rollback() override {
    if (!std::exchange(begun_, {}).empty()) return;
    wayBack_.reset();
    execute("rollback", false);
  }

  // The server counts the sessions that each database has had, and the process counts those that it opened: where
  // nobody else is connected, and no session has come but the process's own, no other can have changed anything;
  // the process's other links count the changes that they send. A snapshot of the statistics is kept to the end of a
  // transaction, so inside one nothing is told. Where an event trigger of the customer's may run on the upgrade's own
  // changes of the schema, and make or change what they do not name, nothing is told either.
  std::string aloneMark() override {
    if (!begun_.empty() || status() != PQTRANS_IDLE) return {};
    std::vector<std::string> own{"pg_backend_pid()"};
    {
      const std::scoped_lock lock(ownLock);
      for (const int process : ownSessions()[server_].open) own.push_back(std::to_string(process));
    }
    const std::string asked = Format(
        "select (select coalesce(sum(sessions), 0) from pg_stat_database) as SESSIONS, (select count(*) from "
        "pg_stat_activity where coalesce(leader_pid, pid) not in (%s) and backend_type not in ('autovacuum "
        "launcher', 'autovacuum worker', 'logical replication launcher', 'background writer', 'checkpointer', "
        "'walwriter', 'archiver', 'startup', 'walreceiver') and not (backend_type = 'walsender' and datid is null)) "
        "+ (select count(*) from pg_event_trigger where evtenabled in ('O', 'A')) as OTHERS",
        Join(own, ", "));
    // A server before 14 counts no sessions: it cannot tell.
    const Result counts = send(asked, Trip::Session);
    if (!succeeded(counts) || PQntuples(counts.get()) != 1) return {};
    if (std::string_view(PQgetvalue(counts.get(), 0, 1)) != "0") return {};
    const char* sessions = PQgetvalue(counts.get(), 0, 0);
    std::int64_t all = 0;
    if (std::from_chars(sessions, sessions + std::strlen(sessions), all).ec != std::errc()) return {};
    const std::scoped_lock lock(ownLock);
    return Format("%s %s", std::to_string(all - static_cast<std::int64_t>(ownSessions()[server_].opened)),
                  std::to_string(changesSent()[database_] - changesSent_));
  }

  // Asked before nearly every step, which mostly comes right after the server last answered: the link then stands
  // unless libpq has seen it break. A statement that failed leaves it to be asked.
  bool alive() override {
    constexpr auto lately = std::chrono::milliseconds(250);
    if (PQstatus(connection_.get()) != CONNECTION_OK) return false;
    if (answered_ && Clock::now() - *answered_ < lately) return true;
    return PQresultStatus(send("", Trip::Session).get()) == PGRES_EMPTY_QUERY;
  }

 private:
  static constexpr const char* originRole = "set session_replication_role = origin";
  static constexpr const char* wayBack = "rollback to tolerated; release tolerated";

  /// The state of the transaction as the link has it: one that a tolerated failure spoilt is open, since the way back
  /// goes out with what comes next.
  PGTransactionStatusType status() const {
    const PGTransactionStatusType now = PQtransactionStatus(connection_.get());
    return wayBack_ && now == PQTRANS_INERROR ? PQTRANS_INTRANS : now;
  }

  /// Goes back from the failure of a tolerated statement with what the link sends next.
  void backLater(const std::string& sql) { wayBack_ = sql; }

  /// What a pipeline sends first, each query on its own: the way back after a tolerated failure, and the begin of a
  /// transaction that waits for its first statement.
  std::vector<std::string> headOfAPipeline() {
    std::vector<std::string> head;
    if (std::exchange(wayBack_, std::nullopt)) head = {"rollback to tolerated", "release tolerated"};
    if (!begun_.empty()) head.push_back(std::exchange(begun_, {}));
    return head;
  }

  void openOrThrow(const TnConnectionParams& params, const std::string& options) {
    open(params, options);
    if (PQstatus(connection_.get()) != CONNECTION_OK) throw EDatabaseError(Trim(PQerrorMessage(connection_.get())));
  }

  /// Opens the connection with `options` and every newer timeout that the server knows, and gives those. A server
  /// that refuses the connection is asked again without the newest of those left, down to none; a refusal with none
  /// is not theirs, and the first one is told. The server that takes the connection gives its version, which names
  /// those that it knows: one left out though known was refused for something else, met once, and is set in the
  /// session. No other connection is opened, which would linger on the server as another session for a moment.
  std::vector<std::string_view> openWithNewer(const TnConnectionParams& params, const std::string& options) {
    std::vector<std::string_view> asked;
    for (const Newer& timeout : newerTimeouts) asked.push_back(timeout.name);
    std::string refused;
    for (;;) {
      std::string all = options;
      for (const std::string_view name : asked) all += Format(" -c %s=0", name);
      open(params, all);
      if (PQstatus(connection_.get()) == CONNECTION_OK) break;
      if (refused.empty()) refused = Trim(PQerrorMessage(connection_.get()));
      if (asked.empty()) throw EDatabaseError(refused);
      asked.pop_back();
    }
    std::vector<std::string_view> knows;
    for (const Newer& timeout : newerTimeouts) {
      if (PQserverVersion(connection_.get()) < timeout.since) continue;
      knows.push_back(timeout.name);
      if (std::ranges::find(asked, timeout.name) != asked.end()) continue;
      const std::string set = Format("set %s = 0", timeout.name);
      check(send(set, Trip::Session), set);
    }
    return knows;
  }

  void open(const TnConnectionParams& params, const std::string& options) {
    const std::string port = params.port != 0 ? std::to_string(params.port) : "";
    // Each list ends in the null after which the client reads no further.
    const auto keys = std::to_array<const char*>(
        {"host", "port", "dbname", "user", "password", "client_encoding", "connect_timeout", "options", nullptr});
    const auto values =
        std::to_array<const char*>({params.host.c_str(), port.c_str(), params.database.c_str(), params.user.c_str(),
                                    params.password.c_str(), "UTF8", "10", options.c_str(), nullptr});
    static_assert(keys.size() == values.size(), "every keyword of the connection has its value");
    closed();
    connection_.reset(PQconnectdbParams(keys.data(), values.data(), /*expand_dbname=*/0));
    server_ = Format("%s:%s", params.host, port);
    database_ = server_ + "/" + params.database;
    if (PQstatus(connection_.get()) != CONNECTION_OK) return;
    const std::scoped_lock lock(ownLock);
    ++ownSessions()[server_].opened;
    ownSessions()[server_].open.insert(process_ = PQbackendPID(connection_.get()));
  }

  /// The server's process of the link that was open, if any, is none of the process's any more.
  void closed() {
    if (process_ == 0) return;
    const std::scoped_lock lock(ownLock);
    auto& open = ownSessions()[server_].open;
    if (const auto found = open.find(std::exchange(process_, 0)); found != open.end()) open.erase(found);
  }

  void noteChangeSent() {
    const std::scoped_lock lock(ownLock);
    ++changesSent()[database_];
    ++changesSent_;
  }

  /// The first connection's settings that depend on the customer's or on the server's version: it puts the session
  /// under `origin`, or stops before the upgrade's first change, naming where the setting comes from and what undoes
  /// it; it keeps among the options the newer timeouts that this server took; and it gives the session at least 64 MB
  /// to sort and hash in, where the customer gives less. A check over many rows, as that every row of a column got a
  /// value before the column takes no NULL, spills to disk with the server's usual 4 MB and grows faster than the rows.
  ///
  /// The schema path puts public first, after the server's own catalogue alone, so that every name of the application's
  /// and the runner's is found there as before; the schemas that the customer's sessions search (an audit in a schema
  /// of its own, reached through the database's or the role's search_path) follow, so that the customer's triggers
  /// and routines find their own names, and the session's temporary relations last. Dates are read and written as ISO,
  /// but a text that the customer's code turns into a date keeps the customer's order of the day and the month.
  void learn(const TnConnectionParams& params, std::span<const std::string_view> newer) {
    constexpr std::int64_t workMemory = std::int64_t{64} * 1024;  // kB, as the server counts it
    const std::string asked =
        "select name, setting, source from pg_settings where name in ('session_replication_role', 'work_mem', 'plan_cache_mode') "
        "union "
        "all select 'search_path', coalesce((select string_agg(quote_ident(u.s), ',' order by u.o) from "
        "unnest(current_schemas(false)) with ordinality u(s, o) where u.s not in ('pg_catalog', 'public') and u.s "
        "!~ '^pg_(toast_)?temp'), ''), '' union all select 'DateStyle', coalesce(nullif(trim(split_part("
        "current_setting('datestyle'), ',', 2)), ''), 'MDY'), ''";
    const Result settings = send(asked, Trip::Session);
    check(settings, asked);
    std::string role = "origin";
    std::string source;
    std::int64_t memory = workMemory;
    Learnt found;
    for (const std::string_view name : newer) found.options += Format(" -c %s=0", name);
    std::vector<std::string> sets;
    std::string path;
    for (int row = 0; row < PQntuples(settings.get()); ++row) {
      const std::string_view name = PQgetvalue(settings.get(), row, 0);
      const char* value = PQgetvalue(settings.get(), row, 1);
      if (name == "work_mem") std::from_chars(value, value + std::strlen(value), memory);
      if (name == "search_path") path = value;
      if (name == "DateStyle") found.dateStyle = Format("'ISO, %s'", value);
      if (name == "plan_cache_mode") found.planCacheMode = planCacheMode_ = value;
      if (name != "session_replication_role") continue;
      role = value;
      source = PQgetvalue(settings.get(), row, 2);
    }
    // The server searches its catalogue first where the path does not name it, and makes what has no schema named in
    // the first schema of the path. The session's temporary relations come last: one that the customer's code makes
    // under the name of a table of the application's does not take the place of that table for the statements after it.
    path = (path.empty() ? "public" : "public," + path) + ",pg_temp";
    sets.push_back("set search_path = " + path);
    sets.push_back("set datestyle = " + found.dateStyle);
    found.options += " -c search_path=" + asOption(path);
    found.options += " -c datestyle=" + asOption(found.dateStyle.substr(1, found.dateStyle.size() - 2));
    if (memory < workMemory) {
      found.options += Format(" -c work_mem=%dkB", workMemory);
      sets.push_back(Format("set work_mem = '%dkB'", workMemory));
    }
    const char* superuser = PQparameterStatus(connection_.get(), "is_superuser");
    const bool mayMoveRole = superuser != nullptr && std::string_view(superuser) == "on";
    if (mayMoveRole) found.options += " -c session_replication_role=origin";
    if (mayMoveRole && role != "origin") sets.emplace_back(originRole);
    if (!sets.empty()) check(send(Join(sets, "; "), Trip::Session), Join(sets, "; "));
    // The session still reads: only a change would meet what the customer's triggers and keys no longer do.
    if (!mayMoveRole && role != "origin") {
      if (succeeded(send(originRole, Trip::Session))) {
        found.roleOnOpen = true;
      } else {
        found.changesRefused = changesRefused_ = replicaRoleKept(params, role, source);
      }
    }
    remember(params, std::move(found));
  }

  /// A value among the connection's options, where a space would part it and a backslash escapes.
  static std::string asOption(std::string_view value) {
    std::string escaped;
    for (const char c : value) {
      if (c == ' ' || c == '\\') escaped += '\\';
      escaped += c;
    }
    return escaped;
  }

  /// Where the session may not change anything, the stop before anything is sent.
  void refuseChanges() const {
    if (changesRefused_) throw EDatabaseError(*changesRefused_);
  }

  /// The stop where the user may not set the replica role back.
  std::string replicaRoleKept(const TnConnectionParams& params, const std::string& role,
                              std::string_view source) const {
    const std::string database = quoted(params.database);
    const std::string user = quoted(params.user);
    std::string where = "the server's configuration gives it";
    std::string undo = "set it back to origin in the server's configuration";
    if (source == "database") {
      where = "the database gives it";
      undo = Format("run alter database %s reset session_replication_role as a superuser", database);
    } else if (source == "user") {
      where = Format("the role %s has it", params.user);
      undo = Format("run alter role %s reset session_replication_role as a superuser", user);
    } else if (source == "database user") {
      where = Format("the role %s has it in this database", params.user);
      undo = Format("run alter role %s in database %s reset session_replication_role as a superuser", user, database);
    }
    return Format(
        "the sessions of the database %s run with session_replication_role = %s (%s), under which the server fires no "
        "trigger: no foreign key would refuse a row or take the rows under it along, and none of the customer's "
        "triggers would run. The user %s may not set it back to origin for the upgrade.\nNothing was changed: %s, or "
        "upgrade as a superuser, and upgrade again",
        params.database, role, where, params.user, undo);
  }

  /// A name as a statement writes it, in quotes where it needs them.
  std::string quoted(const std::string& name) const {
    const std::unique_ptr<char, decltype(&PQfreemem)> text(
        PQescapeIdentifier(connection_.get(), name.c_str(), name.size()), PQfreemem);
    return text ? std::string(text.get()) : name;
  }

  using Clock = std::chrono::steady_clock;

  /// A catalogue question with the texts of its names, its patterns and the texts it casts as parameters.
  static Question questionOf(const std::string& sql) {
    return host::questionOf(sql, {"to_regclass(", "cast(", "~*"},
                            [](std::size_t place) { return Format("$%d", static_cast<std::int64_t>(place)); });
  }

  /// A read at the end of a pipeline: its text, what it is asked for, whether its rows come one by one, how it is sent,
  /// and whether it is a planned question answered by the plan that the server made once (see `plansOnce`).
  /// A question planned first in the same pipeline, under `name`, gives in `made` whether the server planned it, once
  /// its answer to the planning has come; where the server cannot plan it, the read is not sent, and no rows come.
  struct TrailingRead {
    const std::string& sql;
    Trip kind;
    bool rowByRow;
    std::function<int()> send;
    bool plannedOnce = false;
    const Question* planning = nullptr;
    std::string name;
    std::optional<bool>* made = nullptr;
  };

  /// Whether the server can be told to answer a planned question by the plan that it made as it planned it, not one
  /// made anew for its values: it would otherwise plan most of the catalogue's questions again at every call, which
  /// takes longer than answering them. It is told so for the question alone: in the question's own transaction, which
  /// ends with its answer, or inside the upgrade's, where the session's setting is given back after the answer, so that
  /// the customer's routines run under it as they would. The plan reads the catalogue as it stands at each call, and
  /// the server plans it again where the path it searches changes. Servers before 12 cannot be told to.
  bool plansOnce() const { return !planCacheMode_.empty(); }

  /// The statements that put the session's plans of the questions that it has planned as `plansOnce` has them, for the
  /// rest of the transaction, and back.
  static constexpr const char* plannedOnce = "select set_config('plan_cache_mode', 'force_generic_plan', true)";
  std::string plansAsBefore() const {
    return Format("select set_config('plan_cache_mode', '%s', true)", planCacheMode_);
  }

  /// Sends a planned question with the values of its names.
  std::function<int()> sendingPlanned(const std::string& name, const Question& question) {
    return [this, name, values = question.values] {
      std::vector<const char*> given;
      for (const std::string& value : values) given.push_back(value.c_str());
      return PQsendQueryPrepared(connection_.get(), name.c_str(), static_cast<int>(given.size()), given.data(), nullptr,
                                 nullptr, 0);
    };
  }

  /// Sends the statement after the begin of a transaction that waits for it. The server parses the whole text before it
  /// runs any of it, so where it cannot parse the statement nothing has begun: the two then go one after the other, and
  /// the transaction is spoilt as it would have been.
  Result sendOpening(const std::string& sql, std::optional<Trip> kind = std::nullopt,
                     std::int64_t* writtenBeforeLast = nullptr) {
    const Trip trip = kind.value_or(tripOf(sql));
    if (begun_.empty()) return send(sql, trip, writtenBeforeLast);
    const std::string begin = std::exchange(begun_, {});
    Result result = send(begin + sql, trip, writtenBeforeLast);
    if (succeeded(result) || PQtransactionStatus(connection_.get()) != PQTRANS_IDLE) return result;
    check(send(begin), begin);
    return send(sql, trip, writtenBeforeLast);
  }

  /// Sends the steps, the first of which is the `first` of the whole series, in one pipeline, and reads their answers.
  /// Gives the place in the series from which to go on. With a `read`, it ends the pipeline, and where all the steps
  /// ran its rows come in `rows` after `announce`.
  std::size_t pipelined(std::span<const Step> steps, std::size_t first, const Answered& answered,
                        const TrailingRead* read = nullptr, std::optional<TnClientDataSet>* rows = nullptr,
                        const std::function<void()>& announce = {}) {
    /// What each query sent stands for: the begin of the transaction, a step's savepoint, the step, its release, the
    /// read, its planning, a setting of the session or a savepoint for the read alone.
    enum class Part { Begin, Savepoint, Statement, Release, Read, Plan, Setting };
    // Outside a transaction, the pipeline is one of its own, which ends at its end.
    const bool inside = inTransaction();
    const auto sqlOf = [&](std::size_t step) { return step < steps.size() ? std::string(steps[step].sql) : read->sql; };
    std::vector<std::pair<Part, std::size_t>> sent;
    if (PQenterPipelineMode(connection_.get()) == 0) throw errorOf(Result(nullptr, PQclear), sqlOf(0));
    // The server answers each step as it ends, not all at the pipeline's end: where the link is lost, the answers
    // that came tell which statement was running, as they would one at a time. A step is done at its statement's
    // answer, or where it is tolerated at its release's; the answers before that (the begin, a savepoint, the
    // statement before its release) come with it, each of them a message and a wake-up fewer on either side.
    const auto settles = [&](Part part, std::size_t step) {
      return part == Part::Read || part == Part::Release || (part == Part::Statement && !steps[step].recoverable);
    };
    const auto added = [&](Part part, std::size_t step, int sentWell) {
      sent.emplace_back(part, step);
      if (sentWell == 0 || (settles(part, step) && PQsendFlushRequest(connection_.get()) == 0)) {
        // The link is gone; what was sent is lost with it.
        noteAnswer(false);
        throw errorOf(Result(nullptr, PQclear), sqlOf(step));
      }
    };
    const auto add = [&](Part part, std::size_t step, const std::string& sql) {
      added(part, step, PQsendQueryParams(connection_.get(), sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0));
    };
    for (const std::string& sql : headOfAPipeline()) add(Part::Begin, 0, sql);
    for (std::size_t step = 0; step < steps.size(); ++step) {
      const bool recoverable = steps[step].recoverable;
      if (recoverable) add(Part::Savepoint, step, "savepoint tolerated");
      add(Part::Statement, step, std::string(steps[step].sql));
      if (recoverable) add(Part::Release, step, "release tolerated");
    }
    if (read != nullptr) {
      // Inside a transaction the planning goes under a savepoint of its own, which a refusal goes back to.
      if (read->planning != nullptr) {
        if (inside) add(Part::Setting, steps.size(), "savepoint dbmig_prepare");
        added(Part::Plan, steps.size(),
              PQsendPrepare(connection_.get(), read->name.c_str(), read->planning->text.c_str(),
                            static_cast<int>(read->planning->values.size()), nullptr));
        if (inside) add(Part::Setting, steps.size(), "release dbmig_prepare");
      }
      if (read->plannedOnce) add(Part::Setting, steps.size(), plannedOnce);
      added(Part::Read, steps.size(), read->send());
      if (read->plannedOnce && inside) add(Part::Setting, steps.size(), plansAsBefore());
    }
    noteRoundTrip(read != nullptr ? read->kind
                  : steps.empty() ? Trip::Change
                                  : tripOf(steps.back().sql),
                  read != nullptr ? read->sql
                  : steps.empty() ? std::string_view()
                                  : steps.back().sql);
    if (PQpipelineSync(connection_.get()) == 0) {
      noteAnswer(false);
      throw errorOf(Result(nullptr, PQclear), sqlOf(0));
    }
    // Every answer is read, up to the end of the pipeline, before the link takes anything else.
    std::optional<std::pair<std::size_t, EDatabaseError>> failure;
    std::optional<Part> failedPart;
    std::optional<TnClientDataSet> readRows;
    std::size_t done = 0;
    for (const auto& [part, step] : sent) {
      if (part == Part::Read && !failure && read->rowByRow) PQsetSingleRowMode(connection_.get());
      while (const Result result{PQgetResult(connection_.get()), PQclear}) {
        if (failure) continue;
        if (part == Part::Plan) *read->made = succeeded(result);
        if (!succeeded(result)) {
          failure.emplace(step, errorOf(result, sqlOf(step)));
          failedPart = part;
        } else if (part == Part::Read) {
          append(readRows, result.get());
        } else if (part == Part::Statement && steps[step].written != nullptr) {
          *steps[step].written = rowsWritten(result.get());
        }
      }
      if (failure || part == Part::Read || part == Part::Plan || part == Part::Begin || part == Part::Setting) continue;
      if (part == (steps[step].recoverable ? Part::Release : Part::Statement)) done = step + 1;
    }
    const Result end{PQgetResult(connection_.get()), PQclear};
    const bool ended = PQresultStatus(end.get()) == PGRES_PIPELINE_SYNC && PQexitPipelineMode(connection_.get()) != 0;
    noteAnswer(ended && !failure);
    if (!ended) {
      const std::size_t last = read != nullptr ? steps.size() : steps.size() - 1;
      throw EDatabaseError(Trim(PQerrorMessage(connection_.get())), sqlOf(std::min(done, last)));
    }
    for (std::size_t step = 0; step < done; ++step) answered(first + step, nullptr);
    if (!failure && read != nullptr) {
      announce();
      *rows = readRows ? std::move(*readRows) : TnClientDataSet();
      return first + steps.size();
    }
    if (!failure) return first + steps.size();
    if (failedPart == Part::Plan) {
      if (inside) check(send("rollback to dbmig_prepare; release dbmig_prepare"), read->sql);
      return first + steps.size();
    }
    if (failedPart == Part::Read || failedPart == Part::Setting) {
      announce();
      throw EDatabaseError(failure->second);
    }
    const auto& [step, error] = *failure;
    if (failedPart != Part::Statement) throw EDatabaseError(error);
    // As `execute` does: only a failure of a known kind goes back to the savepoint, and anything else spoils the
    // transaction, which nothing after it could go on in.
    const bool recovered = steps[step].recoverable && error.Kind();
    if (recovered) backLater(std::string(steps[step].sql));
    if (!answered(first + step, &error) || !recovered) throw EDatabaseError(error);
    return first + step + 1;
  }

  /// Sends one statement in a pipeline, where a text cannot hold several.
  std::function<int()> sendingOne(const std::string& sql) {
    return [this, &sql] {
      return PQsendQueryParams(connection_.get(), sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    };
  }

  /// Whether a read opens the transaction that waits for it, in one round trip with its begin, or comes after a
  /// tolerated failure, with the way back: they go in a pipeline, which takes one statement a query.
  bool opensTogether(const std::string& sql) const {
    return (!begun_.empty() || wayBack_) && !StatementScan(sql).mayHoldSeveral();
  }

  /// The rows of a read sent in a pipeline of its own, after the begin of a transaction that waits for it. Where the
  /// begin fails, the read does not run, and the failure is the begin's.
  TnClientDataSet readInAPipeline(const TrailingRead& read) {
    std::optional<TnClientDataSet> rows;
    pipelined(
        {}, 0, [](std::size_t, const EDatabaseError*) { return true; }, &read, &rows, [] {});
    return rows ? std::move(*rows) : TnClientDataSet();
  }

  /// Where a statement may be several, what waits for it goes first by itself: the way back after a tolerated failure,
  /// or the begin.
  void sendBegun() {
    if (wayBack_) {
      const std::string failed = *std::exchange(wayBack_, std::nullopt);
      check(send(wayBack, Trip::Savepoint), failed);
    }
    if (begun_.empty()) return;
    const std::string begin = std::exchange(begun_, {});
    check(send(begin), begin);
  }

  Result send(const std::string& sql) { return send(sql, tripOf(sql)); }

  /// Gives the answer of the text's last statement, as `PQexec` does, or that of the first that failed. With
  /// `writtenBeforeLast`, also how many rows the statement before the last wrote, where all of them ran (-1 otherwise),
  /// as that of a statement between a savepoint and its release.
  Result send(const std::string& sql, Trip kind, std::int64_t* writtenBeforeLast = nullptr) {
    // The way back after a tolerated failure goes in the same text: where it could not be taken, nothing after it
    // runs, and the failure is the statement's.
    if (wayBack_ && sql.empty()) sendBegun();
    const std::string text = wayBack_ ? std::string(wayBack) + ";" + sql : sql;
    wayBack_.reset();
    noteRoundTrip(kind, text);
    Result result{nullptr, PQclear};
    if (writtenBeforeLast == nullptr) {
      result.reset(PQexec(connection_.get(), text.c_str()));
    } else if (PQsendQuery(connection_.get(), text.c_str()) != 0) {
      Result before{nullptr, PQclear};
      while (Result next{PQgetResult(connection_.get()), PQclear}) {
        if (result && !succeeded(result)) continue;
        before = std::exchange(result, std::move(next));
      }
      *writtenBeforeLast = before && succeeded(result) ? rowsWritten(before.get()) : -1;
    }
    noteAnswer(succeeded(result) || PQresultStatus(result.get()) == PGRES_EMPTY_QUERY);
    return result;
  }

  /// How many rows a statement wrote, as its answer tells: -1 for one that tells none.
  static std::int64_t rowsWritten(PGresult* result) {
    const std::string count = PQcmdTuples(result);
    return count.empty() ? -1 : std::stoll(count);
  }

  /// A round trip begins, which the answer to it ends.
  void noteRoundTrip(Trip kind, std::string_view sql) {
    trip_.emplace(kind, RoundTrips::textsKept() ? std::string(sql) : std::string(), Clock::now());
  }

  void noteAnswer(bool good) {
    if (trip_) {
      RoundTrips::ofTheRun().add(std::get<Trip>(*trip_), std::get<std::string>(*trip_),
                                 Clock::now() - std::get<Clock::time_point>(*trip_));
      trip_.reset();
    }
    if (good) {
      answered_ = Clock::now();
    } else {
      answered_.reset();
    }
  }

  static bool succeeded(const Result& result) {
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE;
  }

  void check(const Result& result, const std::string& sql) const {
    if (!succeeded(result)) throw errorOf(result, sql);
  }

  /// The lines of an error's context that name the routine it came from, as a customer's trigger function, each cut to
  /// its beginning; not those of the statements within them, which can be long, nor this runner's own. The name of
  /// the routines' language is on them in every language of the server's messages.
  static std::vector<std::string> routinesIn(const std::string& context) {
    constexpr std::size_t shownCharacters = 200;
    std::vector<std::string> lines;
    for (const std::string& line : Split(context, '\n')) {
      if (line.find("PL/pgSQL") == std::string::npos && !line.starts_with("SQL function ")) continue;
      if (line.find(" dbmig_") != std::string::npos) continue;
      lines.push_back(CharLength(line) <= shownCharacters ? line : LeftChars(line, shownCharacters) + " ...");
    }
    return lines;
  }

  EDatabaseError errorOf(const Result& result, const std::string& sql) const {
    const auto field = [&](int code) { return Variant(PQresultErrorField(result.get(), code)).AsString(); };
    std::string text = Trim(field(PG_DIAG_MESSAGE_PRIMARY) + "\n" + field(PG_DIAG_MESSAGE_DETAIL));
    if (text.empty()) text = Trim(PQerrorMessage(connection_.get()));
    for (const std::string& where : routinesIn(field(PG_DIAG_CONTEXT))) text += "\n" + where;
    noteFields(text,
               ErrorFields{field(PG_DIAG_SQLSTATE), field(PG_DIAG_SCHEMA_NAME), field(PG_DIAG_TABLE_NAME),
                           field(PG_DIAG_COLUMN_NAME), field(PG_DIAG_DATATYPE_NAME), field(PG_DIAG_CONSTRAINT_NAME)});
    return EDatabaseError(text, sql, errorKind(field(PG_DIAG_SQLSTATE), sql));
  }

  std::unique_ptr<PGconn, decltype(&PQfinish)> connection_{nullptr, PQfinish};
  /// By the text of each catalogue question, the name it is prepared under; empty where it cannot be.
  std::unordered_map<std::string, std::string> prepared_;
  /// The catalogue questions asked once so far, and not planned.
  std::unordered_set<std::string> asked_;
  /// When the server last answered without an error.
  std::optional<Clock::time_point> answered_;
  /// The round trip under way, what it was sent for, its first text and when it went.
  std::optional<std::tuple<Trip, std::string, Clock::time_point>> trip_;
  /// The begin of a transaction that is yet to be sent, or empty.
  std::string begun_;
  /// The server as the link names it, under which the sessions opened are counted, and the database there.
  std::string server_;
  std::string database_;
  /// The server's process of the link while it is open, or 0.
  int process_ = 0;
  /// The changes that this link has sent.
  std::uint64_t changesSent_ = 0;
  std::optional<std::string> changesRefused_;
  /// As `Learnt::planCacheMode`.
  std::string planCacheMode_;
  /// The questions that the link has planned, which name their plans.
  std::uint64_t plans_ = 0;
  /// Where a tolerated statement failed, the statement, until the way back to its savepoint goes out with what the
  /// link sends next. Till then the server holds the transaction as spoilt, which the link does not.
  std::optional<std::string> wayBack_;
};

}  // namespace

std::unique_ptr<Driver> connect(const TnConnectionParams& params) { return std::make_unique<PostgreSQLDriver>(params); }

std::optional<ErrorFields> fieldsOfError(std::string_view text) {
  const std::scoped_lock lock(fieldsLock);
  const auto& met = errorsMet();
  // The text may come with more around it, as the error of a step that tells what it did.
  for (auto at = met.rbegin(); at != met.rend(); ++at) {
    if (!at->first.empty() && text.find(at->first) != std::string_view::npos) return at->second;
  }
  return std::nullopt;
}

std::optional<TnDBErros> errorKind(std::string_view sqlState, std::string_view sql) {
  if (sqlState == "23505") return neKeyViolation;
  if (sqlState == "23503") return neForeignKey;
  // lock_not_available, serialization_failure, deadlock_detected.
  if (contains({"55P03", "40001", "40P01"}, sqlState)) return neLockConflict;
  // A duplicate table, column, function or other object; then one that is depended on, and the same four missing.
  if (contains({"42P07", "42701", "42723", "42710"}, sqlState)) return neObjectExists;
  if (StatementScan(sql).drops() && contains({"2BP01", "42P01", "42703", "42883", "42704"}, sqlState))
    return neCannotDrop;
  return {};
}

}  // namespace host::postgresql
