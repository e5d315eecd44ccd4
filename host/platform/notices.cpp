#include "platform/notices.h"

#include <utility>

#include "host/notices.h"

namespace host::notices {
namespace {

struct Notices {
  std::function<void(std::string_view)> handler;
  std::vector<std::string> given;
};

Notices& theNotices() {
  static Notices notices;
  return notices;
}

}  // namespace

void onNotice(std::function<void(std::string_view text)> handler) { theNotices().handler = std::move(handler); }

std::vector<std::string> take() { return std::exchange(theNotices().given, {}); }

}  // namespace host::notices

void Avisar(std::string_view texto) {
  auto& notices = host::notices::theNotices();
  notices.given.emplace_back(texto);
  if (notices.handler) notices.handler(texto);
}
