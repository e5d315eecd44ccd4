#pragma once

// The format of mensagem.txt: Windows-1252, one message a line as "code|status|text". The text may hold further bars,
// and is empty where the official one is not at hand.

#include <string>
#include <string_view>
#include <vector>

#include "host/error.h"
#include "host/text.h"

struct MensagemESocial {
  std::string codigo;
  std::string status;
  std::string texto;
};

inline std::string Windows1252ParaUTF8(std::string_view bytes) {
  // Outside these 32 bytes, a byte is its own code point.
  constexpr std::u16string_view de128a159 = u"€\x81‚ƒ„…†‡ˆ‰Š‹Œ\x8DŽ\x8F\x90‘’“”•–—˜™š›œ\x9DžŸ";
  static_assert(de128a159.size() == 32);

  std::string texto;
  for (const unsigned char byte : bytes) {
    const unsigned ponto = byte >= 128 && byte <= 159 ? de128a159[byte - 128] : byte;
    if (ponto < 0x80) {
      texto += static_cast<char>(ponto);
      continue;
    }
    if (ponto < 0x800) {
      texto += static_cast<char>(0xC0 | (ponto >> 6));
    } else {
      texto += static_cast<char>(0xE0 | (ponto >> 12));
      texto += static_cast<char>(0x80 | ((ponto >> 6) & 0x3F));
    }
    texto += static_cast<char>(0x80 | (ponto & 0x3F));
  }
  return texto;
}

inline std::vector<MensagemESocial> LerCatalogo(std::string_view recurso) {
  constexpr std::size_t tamanhoMaximo = 4000;

  std::vector<MensagemESocial> mensagens;
  for (std::string linha : Split(recurso, '\n')) {
    if (linha.ends_with('\r')) linha.pop_back();
    if (linha.empty()) continue;
    const std::size_t primeira = linha.find('|');
    const std::size_t segunda = linha.find('|', primeira + 1);
    if (segunda == std::string::npos)
      throw Exception("Linha inválida no recurso MENSAGEM: " + Windows1252ParaUTF8(linha));
    mensagens.push_back({linha.substr(0, primeira), linha.substr(primeira + 1, segunda - primeira - 1),
                         Windows1252ParaUTF8(linha.substr(segunda + 1, tamanhoMaximo))});
  }
  return mensagens;
}
