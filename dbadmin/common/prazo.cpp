#include "common/prazo.h"

#include <dlfcn.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "host/process.h"

void Andamento::Etapa(std::string etapa) {
  const std::lock_guard trava(mutex_);
  etapa_ = std::move(etapa);
}

std::string Andamento::Atual() const {
  const std::lock_guard trava(mutex_);
  return etapa_;
}

std::chrono::seconds PrazoDoServidor() {
  return SecondsFromTheEnvironment("DBMIG_SERVER_QUIET_SECONDS", std::chrono::minutes(2));
}

namespace {

/// What the caller and the thread share, which lives as long as the longer of the two.
struct Chamada {
  Andamento andamento;
  std::mutex mutex;
  std::condition_variable terminou;
  bool fim = false;
  std::exception_ptr erro;
};

}  // namespace

void NoServidor(Texto funcao, Texto servidor, std::function<void(Andamento&)> trabalho) {
  auto chamada = std::make_shared<Chamada>();
  std::thread executor([chamada, trabalho = std::move(trabalho)] {
    std::exception_ptr erro;
    try {
      trabalho(chamada->andamento);
    } catch (...) {
      erro = std::current_exception();
    }
    const std::lock_guard trava(chamada->mutex);
    chamada->erro = erro;
    chamada->fim = true;
    chamada->terminou.notify_all();
  });
  const std::chrono::seconds prazo = PrazoDoServidor();
  std::unique_lock trava(chamada->mutex);
  if (!chamada->terminou.wait_for(trava, prazo, [&] { return chamada->fim; })) {
    trava.unlock();
    // The thread runs code of this module's until the client library lets it go: the module stays loaded for good.
    Dl_info modulo{};
    if (dladdr(reinterpret_cast<void*>(&NoServidor), &modulo) != 0 && modulo.dli_fname != nullptr)
      (void)dlopen(modulo.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    executor.detach();
    throw Exception(Format(
        "%so servidor %s não respondeu em %d s enquanto %s: a chamada foi abandonada; confira o servidor e a rede, e "
        "veja se o que foi pedido foi feito antes de repetir",
        funcao.empty() ? std::string() : std::string(funcao) + ": ", servidor, static_cast<int>(prazo.count()),
        chamada->andamento.Atual()));
  }
  trava.unlock();
  executor.join();
  if (chamada->erro) std::rethrow_exception(chamada->erro);
}
