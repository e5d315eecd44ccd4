#include "platform/notices.h"

#include <set>
#include <utility>

#include "host/connection.h"
#include "host/dataset.h"
#include "host/notices.h"
#include "host/text.h"

namespace host::notices {
namespace {

struct Notices {
  std::function<void(std::string_view)> handler;
  std::vector<std::string> given;
  std::set<std::string, std::less<>> ofTheRun;
};

Notices& theNotices() {
  static Notices notices;
  return notices;
}

}  // namespace

void onNotice(std::function<void(std::string_view text)> handler) {
  theNotices().handler = std::move(handler);
  theNotices().ofTheRun.clear();
}

std::vector<std::string> take() { return std::exchange(theNotices().given, {}); }

bool toldInTheRun(std::string_view text) { return theNotices().ofTheRun.contains(WithControlsShown(text)); }

}  // namespace host::notices

void Avisar(std::string_view texto) {
  // What it tells comes after the statements that were run before it, and not at all where one of them failed; the
  // handler's own statements, which record it, go out before it tells it.
  const host::SendingAtOnce sending;
  auto& notices = host::notices::theNotices();
  // A notice is one line, whatever the customer's values that it quotes hold.
  const std::string shown = WithControlsShown(texto);
  notices.given.push_back(shown);
  notices.ofTheRun.insert(shown);
  if (notices.handler) notices.handler(shown);
}

std::string ValoresDaLinha(const Registro& linha) {
  std::vector<std::string> valores;
  for (const Variant& valor : linha.Fields()) valores.push_back(valor.AsString());
  return "(" + Join(valores, ", ") + ")";
}

void Nomeados::Incluir(std::string nome) {
  ++quantidade_;
  if (Nomeia()) nomes_.push_back(std::move(nome));
}

std::string Nomeados::Texto(std::string_view separador) const {
  std::string texto;
  for (const std::string& nome : nomes_) {
    if (!texto.empty()) texto += separador;
    texto += nome;
  }
  if (quantidade_ > static_cast<std::int64_t>(nomes_.size()))
    texto += texto.empty() ? "..." : std::string(separador) + "...";
  return texto;
}
