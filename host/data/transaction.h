#pragma once

#include "host/connection.h"

namespace host {

/// A transaction of the host's own, rolled back unless it is committed.
class Transaction {
 public:
  explicit Transaction(TnSQLConnection& connection) : connection_(connection) { connection.StartTransaction(); }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction() { connection_.RollBack(); }

  void commit() { connection_.Commit(); }

 private:
  TnSQLConnection& connection_;
};

}  // namespace host
