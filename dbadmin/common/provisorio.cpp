#include "common/provisorio.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The file that a name finally stands for. A tool writes through a link, and removes the link when it fails.
fs::path AlvoFinal(const fs::path& caminho) {
  fs::path alvo = caminho;
  std::error_code erro;
  for (int saltos = 0; saltos < 40 && fs::is_symlink(fs::symlink_status(alvo, erro)); ++saltos) {
    const fs::path destino = fs::read_symlink(alvo, erro);
    if (erro) break;
    alvo = destino.is_absolute() ? destino : alvo.parent_path() / destino;
  }
  return alvo;
}

}  // namespace

Provisorio Provisorio::Para(Texto nome) {
  const fs::path final = AlvoFinal(fs::path(nome));
  std::error_code erro;
  const fs::file_status estado = fs::symlink_status(final, erro);
  const fs::path pasta = final.has_parent_path() ? final.parent_path() : fs::path(".");
  const bool link = final != fs::path(nome);
  if (fs::exists(estado) ? !fs::is_regular_file(estado) : !link || !fs::is_directory(pasta, erro)) return {};
  for (int numero = 1;; ++numero) {
    std::string provisorio = Format("%s.%d.novo", final.string(), numero);
    if (!fs::exists(fs::symlink_status(provisorio, erro))) return {std::move(provisorio), final.string()};
  }
}

void Provisorio::PorNoLugar(Texto funcao) const {
  std::error_code erro;
  // The earlier file may have been kept from other users' eyes, and the new one is kept alike.
  const fs::file_status anterior = fs::status(final, erro);
  if (!erro && fs::is_regular_file(anterior)) fs::permissions(caminho, anterior.permissions(), erro);
  fs::rename(caminho, final, erro);
  if (erro) {
    throw Exception(Format("%s: o backup foi gravado em %s e não pôde tomar o lugar de %s: %s", funcao, caminho, final,
                           erro.message()));
  }
}

void Provisorio::Descartar() const noexcept {
  std::error_code erro;
  if (!caminho.empty()) fs::remove(caminho, erro);
}

std::optional<FalhaDaFerramenta> Provisorio::GravarCom(const TnComando& comando, TnFraProgresso* progresso,
                                                       bool circular, Texto funcao) const {
  std::optional<FalhaDaFerramenta> falha;
  try {
    falha = ExecutarFerramenta(comando, progresso, circular);
  } catch (...) {
    Descartar();
    throw;
  }
  if (falha) {
    Descartar();
  } else if (!caminho.empty()) {
    PorNoLugar(funcao);
  }
  return falha;
}
