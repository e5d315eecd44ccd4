#pragma once

#include <functional>
#include <optional>

#include "data/catalog.h"

namespace host {

/// Makes several statements one change of the schema, which is never left half done for good.
///
/// Where the server can, they share a transaction. Elsewhere they are first written to a table of the host's own, and
/// each is struck off as it is done; whoever comes next runs what is left.
class Journal {
 public:
  static constexpr const char* table = "DBMIG_PENDENTE";

  explicit Journal(TnSQLConnection& connection) : connection_(connection), dialect_(connection.Dialect()) {}

  /// How a statement of the change goes to the server: `send` sends it, and what sends it may check the rows around
  /// it, and stop the change by raising.
  using Sending = std::function<void(const std::string& sql, const std::function<void()>& send)>;

  /// When the server refuses one after the first, or `sending` stops one, `undo` replaces the rest. Without it, the
  /// rest stays to be done.
  void run(const Statements& statements, const std::optional<Statements>& undo, const Sending& sending = {});

  /// Runs what an earlier change left, and tells how many statements that took. Costs nothing when it is known that
  /// there is none. What the change sent through its `sending` goes through `watching`, as it went the first time;
  /// where `watching` stops one, or the server refuses one, that change is undone as its first run would have undone
  /// it.
  std::size_t finishPending(const Sending& watching);
  /// Whether the last `finishPending` undid the change that it was finishing, and raised what stopped it.
  bool undoneAtTheFinish() const { return undoneAtTheFinish_; }

 private:
  /// Writes `statements` as the change to run; a change sent watched keeps its `undo` beside them.
  void write(const Statements& statements, const std::optional<Statements>& undo = std::nullopt);
  /// Ends the open transaction with the statement at `place`, which it strikes off, with the undo kept beside the
  /// change where it is the `last`.
  void commitStatement(std::int64_t place, const std::string& sql, bool last, ErrosTolerados tolerated = {},
                       const Sending& sending = {});
  void runFrom(std::size_t place, const Statements& statements, const Sending& sending = {});
  /// Undoes a change that `undo` replaces, after `sending` stopped one of its statements or the server refused it.
  void undoAfter(const Statements& undo);

  /// The place of the row that marks a change sent watched; its undo lies below it.
  static constexpr std::int64_t watchedMark = -1;
  void send(const std::string& sql, const Sending& sending, ErrosTolerados tolerated = {});

  TnSQLConnection& connection_;
  const Dialect& dialect_;
  bool mayHavePending_ = true;
  bool hasTable_ = false;
  bool undoneAtTheFinish_ = false;
};

}  // namespace host
