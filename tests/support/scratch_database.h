#pragma once

#include <memory>
#include <string>

#include "data/current_connection.h"

namespace tests {

/// A throw-away database: an embedded Firebird file, or one on this process's PostgreSQL server.
class ScratchDatabase {
 public:
  /// An empty one, or a copy of `original`, which must have no open connection. On PostgreSQL, a new one takes
  /// `locale` for its LC_CTYPE and LC_COLLATE, or else the server's, C.UTF-8; a copy keeps its original's.
  explicit ScratchDatabase(TTipoCon kind, const ScratchDatabase* original = nullptr, const std::string& locale = {});
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;
  ~ScratchDatabase();

  std::unique_ptr<ScratchDatabase> copy() const { return std::make_unique<ScratchDatabase>(kind_, this); }

  TTipoCon kind() const { return kind_; }
  const TnConnectionParams& params() const { return params_; }
  /// As the runner takes it.
  std::string address() const;

 private:
  TTipoCon kind_;
  TnConnectionParams params_;
};

class CurrentConnection : public host::CurrentConnection {
 public:
  using host::CurrentConnection::CurrentConnection;
  explicit CurrentConnection(const ScratchDatabase& database);
};

}  // namespace tests
