#pragma once

#include <memory>
#include <string>

#include "data/current_connection.h"

namespace tests {

/// A throw-away database: a Firebird file, reached by the engine in this process or through the tests' Firebird
/// server as the run's `setup()` asks, or one on this process's PostgreSQL server.
class ScratchDatabase {
 public:
  /// An empty one, or a copy of `original`, which must have no open connection. On PostgreSQL, a new one takes
  /// `locale` for its LC_CTYPE and LC_COLLATE, or else the run's; a copy keeps its original's. A copy is reached as its
  /// original is.
  explicit ScratchDatabase(TTipoCon kind, const ScratchDatabase* original = nullptr, const std::string& locale = {});
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;
  ~ScratchDatabase();

  std::unique_ptr<ScratchDatabase> copy() const { return std::make_unique<ScratchDatabase>(kind_, this); }

  TTipoCon kind() const { return kind_; }
  /// How a client reaches it.
  TnConnectionParams params() const;
  /// As the runner takes it.
  std::string address() const;
  /// The Firebird database's file, for the tools that work on it; no client may be in it.
  const std::string& file() const { return params_.database; }
  /// The Firebird database as its tools, and the runner's advice, name it: the file, or the server's name for it.
  std::string toolsName() const;

  /// From here on, and for its copies, a Firebird database is reached by the engine in this process whatever the run
  /// asks: for a test that kills that engine or needs it to write the file. The test's record says why.
  void keepEmbedded(const std::string& why);

 private:
  bool served() const;

  TTipoCon kind_;
  TnConnectionParams params_;
  bool embedded_ = false;
};

class CurrentConnection : public host::CurrentConnection {
 public:
  using host::CurrentConnection::CurrentConnection;
  explicit CurrentConnection(const ScratchDatabase& database);
};

}  // namespace tests
