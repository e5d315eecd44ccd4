#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/dataset.h"
#include "host/error.h"

namespace host {

/// An open link to one database through a server's own client. It sends statements as they are, commits each at once
/// outside a transaction, keeps nothing prepared between calls, and raises `EDatabaseError`.
class Driver {
 public:
  virtual ~Driver() = default;

  /// With `recoverable`, a failure leaves the open transaction as it was before the statement.
  virtual void execute(const std::string& sql, bool recoverable) = 0;
  /// As `execute`, giving how many rows the statement wrote, or -1 where the server does not tell.
  virtual std::int64_t executeCounting(const std::string& sql, bool recoverable) {
    execute(sql, recoverable);
    return -1;
  }
  /// One of a series of statements. One that is `recoverable` runs as `execute` runs it: a failure of a known kind
  /// leaves the open transaction as it was before it.
  struct Step {
    std::string_view sql;
    bool recoverable = false;
    /// Where not null, given how many rows the statement wrote as its answer comes, before `answered` is told of it,
    /// or -1 where the server does not tell.
    std::int64_t* written = nullptr;
  };
  /// Told of each statement in order, as its answer comes: `failure` is null where it succeeded. Where it failed, the
  /// answer says whether to go on with the next, which only a recoverable statement's failure of a known kind allows.
  using Answered = std::function<bool(std::size_t place, const EDatabaseError* failure)>;
  /// Inside a transaction, the statements in order, each as `execute` would send it, in as few round trips as the
  /// server allows. After a failure that `answered` does not pass over, none after it is sent, and it is raised.
  virtual void executeEach(std::span<const Step> steps, const Answered& answered) {
    for (std::size_t place = 0; place < steps.size(); ++place) {
      try {
        const std::int64_t rows = executeCounting(std::string(steps[place].sql), steps[place].recoverable);
        if (steps[place].written != nullptr) *steps[place].written = rows;
      } catch (const EDatabaseError& error) {
        if (!answered(place, &error)) throw;
        continue;
      }
      answered(place, nullptr);
    }
  }
  /// A read after a series of statements: `executeEach` of the steps, `announce`, then `query` of `sql`, or
  /// `catalogQuery` where it is `catalog`. A server that takes them in one round trip sends them so; the read still
  /// runs only where all before it did, and a failure of the read comes after `announce`.
  virtual TnClientDataSet readAfter(std::span<const Step> steps, const Answered& answered, const std::string& sql,
                                    bool catalog, const std::function<void()>& announce) {
    executeEach(steps, answered);
    announce();
    return catalog ? catalogQuery(sql) : query(sql);
  }
  /// Whether `executeEach` sends many statements in one round trip, so that statements are worth holding back for it.
  virtual bool sendsTogether() const { return false; }
  /// Fixed-length texts come without their padding.
  virtual TnClientDataSet query(const std::string& sql) = 0;
  /// A query of the server's own catalogue, which is asked the same questions about many names.
  virtual TnClientDataSet catalogQuery(const std::string& sql) { return query(sql); }
  /// The answer to one of several questions asked together: its rows, or the failure that it met.
  struct Answer {
    TnClientDataSet rows;
    std::optional<EDatabaseError> failure;
  };
  /// Questions of the catalogue, each as `catalogQuery` would ask it, in order and in as few round trips as the server
  /// allows. The answers end with the first that failed, as a server passes over what comes after a failure.
  virtual std::vector<Answer> catalogQueryEach(std::span<const std::string> questions) {
    std::vector<Answer> answers;
    for (const std::string& sql : questions) {
      try {
        answers.push_back({catalogQuery(sql), std::nullopt});
      } catch (const EDatabaseError& error) {
        answers.push_back({TnClientDataSet(), error});
        break;
      }
    }
    return answers;
  }

  /// Ends what the link keeps open for its reads outside a transaction, if it keeps anything: before another link of
  /// the same database is used, which may change what those reads hold in use.
  virtual void endReads() {}

  virtual void begin(bool readOnly) = 0;
  /// A transaction that may write, in which a statement meeting a row that another transaction holds is refused at
  /// once instead of waiting for it; where the server cannot so, one as `begin` gives.
  virtual void beginWithoutWaiting() { begin(false); }
  virtual void commit() = 0;
  virtual void rollback() = 0;

  virtual bool alive() = 0;

  /// A text that two calls give alike only where no other session can have changed the database between them: empty
  /// where the server cannot tell, or where another session is connected now.
  virtual std::string aloneMark() { return {}; }
  /// Whether no other session can have begun a transaction since the last `aloneMark` that was not empty, asked
  /// without reading what the server monitors: none can then have one open, nor hold a statement prepared, which
  /// needs one. False where the server cannot tell so cheaply, or the last mark was empty.
  virtual bool aloneSinceTheMark() { return false; }

  /// Where the session may read and not change anything, which a change would meet midway, why and what undoes it:
  /// every change is then refused before it is sent, with that.
  virtual std::optional<std::string> changesRefused() const { return std::nullopt; }
};

/// A catalogue query with the texts that name what it asks about as parameters, each written by `parameter` with its
/// place, from 1: those compared with `=` and those given to one of the `functions`. The other texts stay, as a
/// parameter there might have no type the server can tell.
struct Question {
  std::string text;
  std::vector<std::string> values;
};
Question questionOf(std::string_view sql, std::initializer_list<std::string_view> functions,
                    std::string (*parameter)(std::size_t place));

/// A fixed-length text without its trailing blanks. One of only blanks keeps one, as the empty text stands for null.
std::string withoutPadding(std::string_view text);

/// What has no value of our own, such as the date "infinity", stays a text rather than turn into null.
template <typename T>
Variant parsedOrText(const std::optional<T>& value, std::string_view text) {
  return value ? Variant(*value) : Variant(text);
}

}  // namespace host
