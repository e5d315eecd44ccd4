#pragma once

// A release may write a row of its own as a copy of another row of the application's, picked by its key ("insert into
// CAUSADEMISSAO (...) select 120, ..., 43, ... from CAUSADEMISSAO where CODIGOCAUSA = 99"). Where the customer took
// that row away, the copy finds nothing, and the server writes no row and says nothing: the runner tells it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "host/connection.h"

namespace host {

class Catalog;

/// A statement watched for such a copy that writes nothing. A notice names the row not written and the one that it
/// would have been copied from: with the open transaction, as it commits, or once the statement has run outside one.
/// The statement's own count of the rows that it wrote tells it; the copied row is looked for where the server does
/// not give that count, or where it wrote none. Where the copied row is there, something of the customer's kept the
/// copy out of the table (a trigger that drops the row, a rule that rewrites the insert), and the notice names that.
class CopyOfARowWatched {
 public:
  CopyOfARowWatched(TnSQLConnection& connection, const Catalog& catalog, std::string_view sql);
  /// What the connection is to tell the rows that the statement wrote (`TnSQLConnection::ExecuteCounting`): null
  /// where the statement is no such copy.
  std::function<void(std::int64_t)> written() const;
  /// Once the statement has run, or been held back, without a failure.
  void sent() const;

  struct Watched;

 private:
  TnSQLConnection& connection_;
  std::shared_ptr<Watched> watched_;
};

}  // namespace host
