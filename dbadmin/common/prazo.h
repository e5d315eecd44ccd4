#pragma once

// Calls on a server that may stop answering: a services manager, a new database's attachment. The client library waits
// for its answer for ever, and for a detach too.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/gerenciador.h"

/// What a call on the server is doing, for the message when it does not end in time.
class Andamento {
 public:
  /// Says what comes next, as the message completes "... não respondeu enquanto ...": "consultava os bancos".
  void Etapa(std::string etapa);
  std::string Atual() const;

 private:
  mutable std::mutex mutex_;
  std::string etapa_ = "se conectava";
};

/// How long a server may take to answer one of these calls: two minutes, or the seconds that
/// DBMIG_SERVER_QUIET_SECONDS gives.
std::chrono::seconds PrazoDoServidor();

/// Runs `trabalho` on a thread of its own, and waits for it `PrazoDoServidor`. Past that, raises in the name of
/// `funcao`, where there is one, that `servidor` did not answer while it did what `Andamento` last said, and leaves the
/// thread to the client library, which may end it some day: `trabalho` owns what it uses, and what it gives back goes
/// through what it shares with the caller. A failure of `trabalho` in time is raised as it is.
void NoServidor(Texto funcao, Texto servidor, std::function<void(Andamento&)> trabalho);
