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
  /// there is none.
  std::size_t finishPending();

 private:
  void write(const Statements& statements);
  /// Ends the open transaction with the statement at `place`, which it strikes off.
  void commitStatement(std::int64_t place, const std::string& sql, ErrosTolerados tolerated = {},
                       const Sending& sending = {});
  void runFrom(std::size_t place, const Statements& statements, const Sending& sending = {});
  void send(const std::string& sql, const Sending& sending, ErrosTolerados tolerated = {});

  TnSQLConnection& connection_;
  const Dialect& dialect_;
  bool mayHavePending_ = true;
  bool hasTable_ = false;
};

}  // namespace host
