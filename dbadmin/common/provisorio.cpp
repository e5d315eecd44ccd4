#include "common/provisorio.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <string_view>
#include <system_error>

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

// A number as this process writes it: digits, with no leading zero.
bool EhNumero(std::string_view texto) {
  return !texto.empty() && texto.size() <= 10 && texto.front() != '0' &&
         std::all_of(texto.begin(), texto.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// This machine's name as a file name holds it: letters, digits and dashes, a dash for anything else.
const std::string& EstaMaquina() {
  static const std::string nome = [] {
    std::array<char, 256> lido{};
    std::string limpo = gethostname(lido.data(), lido.size() - 1) == 0 ? std::string(lido.data()) : std::string();
    for (char& c : limpo) {
      if (std::isalnum(static_cast<unsigned char>(c)) == 0 || (static_cast<unsigned char>(c) & 0x80) != 0) c = '-';
    }
    return limpo.empty() ? std::string("-") : limpo;
  }();
  return nome;
}

// The process of this machine that writes under `nome` when it is a provisional name beside the file named `final`;
// 0 for any other name, which is none of ours, and for one that a process of another machine writes under: in a folder
// that machines share, a process number tells nothing of the others'.
pid_t EscritorDe(std::string_view nome, std::string_view final) {
  constexpr std::string_view extensao = ".novo";
  if (nome.size() <= final.size() + 1 + extensao.size() || !nome.starts_with(final) || nome[final.size()] != '.' ||
      !nome.ends_with(extensao)) {
    return 0;
  }
  const std::string_view meio = nome.substr(final.size() + 1, nome.size() - final.size() - 1 - extensao.size());
  const std::size_t ponto = meio.find('.');
  if (ponto == std::string_view::npos || meio.substr(0, ponto) != EstaMaquina()) return 0;
  const std::string_view resto = meio.substr(ponto + 1);
  const std::size_t outro = resto.find('.');
  if (outro == std::string_view::npos || !EhNumero(resto.substr(0, outro)) || !EhNumero(resto.substr(outro + 1))) {
    return 0;
  }
  const long long processo = std::stoll(std::string(resto.substr(0, outro)));
  return processo <= INT_MAX ? static_cast<pid_t>(processo) : 0;
}

// A process that this one may not signal is there all the same.
bool Vivo(pid_t processo) { return processo == getpid() || kill(processo, 0) == 0 || errno == EPERM; }

// What writers that are gone left beside `final`: only files, under our own names.
void RemoverAbandonados(const fs::path& final) {
  const fs::path pasta = final.has_parent_path() ? final.parent_path() : fs::path(".");
  const std::string nome = final.filename().string();
  std::error_code erro;
  for (fs::directory_iterator item(pasta, erro), fim; !erro && item != fim; item.increment(erro)) {
    const pid_t escritor = EscritorDe(item->path().filename().string(), nome);
    std::error_code outro;
    if (escritor > 0 && !Vivo(escritor) && fs::is_regular_file(fs::symlink_status(item->path(), outro))) {
      fs::remove(item->path(), outro);
    }
  }
}

bool PodeSubstituir(const fs::path& arquivo) {
  struct stat dados {};
  if (access(arquivo.c_str(), W_OK) != 0 || stat(arquivo.c_str(), &dados) != 0) return false;
  return geteuid() == 0 || dados.st_uid == geteuid();
}

}  // namespace

void ExigirArquivo(Texto funcao, Texto nome, Texto papel) {
  std::error_code erro;
  const fs::file_status estado = fs::status(fs::path(nome), erro);
  if (!fs::exists(estado) || fs::is_regular_file(estado)) return;
  throw Exception(
      Format("%s: %s não é um arquivo, e não serve de %s: informe o caminho de um arquivo", funcao, nome, papel));
}

bool CabeAoLado(const fs::path& caminho) {
  const fs::path pasta = caminho.has_parent_path() ? caminho.parent_path() : fs::path(".");
  const long maximo = pathconf(pasta.c_str(), _PC_NAME_MAX);
  // ".", the machine, ".", a process, ".", a number and ".novo".
  const std::size_t sufixo = 25 + EstaMaquina().size();
  return maximo < 0 || caminho.filename().string().size() + sufixo <= static_cast<std::size_t>(maximo);
}

Provisorio Provisorio::Para(Texto nome, bool tambemNovo) {
  if (fs::path(nome).filename().empty()) return {};
  const fs::path final = AlvoFinal(fs::path(nome));
  std::error_code erro;
  const fs::file_status estado = fs::symlink_status(final, erro);
  const fs::path pasta = final.has_parent_path() ? final.parent_path() : fs::path(".");
  // This process puts the new file in its place: where it may not, or where the folder takes no longer name, the tool
  // writes under the name, as it would.
  const bool emPastaGravavel =
      CabeAoLado(final) && fs::is_directory(pasta, erro) && access(pasta.c_str(), W_OK | X_OK) == 0;
  const bool link = final != fs::path(nome);
  if (fs::exists(estado) ? !fs::is_regular_file(estado) : !(tambemNovo || link)) return {};
  if (!emPastaGravavel) return {};
  // The new file would take the place of one that this process may not write, or whose owner it could not give the
  // new one: the tool meets the file as it is, and the system's rules for it stand.
  if (fs::exists(estado) && !PodeSubstituir(final)) return {};
  return {NomeAoLado(final), final.string()};
}

std::string NomeAoLado(const fs::path& final) {
  RemoverAbandonados(final);
  std::error_code erro;
  for (int numero = 1;; ++numero) {
    std::string nome = Format("%s.%s.%d.%d.novo", final.string(), EstaMaquina(), static_cast<int>(getpid()), numero);
    if (!fs::exists(fs::symlink_status(nome, erro))) return nome;
  }
}

bool Provisorio::Preparar() const {
  struct stat anterior {};
  if (caminho.empty() || stat(final.c_str(), &anterior) != 0 || !S_ISREG(anterior.st_mode)) return false;
  const mode_t modo = anterior.st_mode & 07777;
  const int descritor = open(caminho.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (descritor < 0) return false;
  // Its owner first, then its mode, so that the file is at no moment open to more eyes than the earlier one.
  const bool igual = fchown(descritor, anterior.st_uid, anterior.st_gid) == 0 && fchmod(descritor, modo) == 0;
  close(descritor);
  if (!igual) Descartar();
  return igual;
}

void Provisorio::PorNoLugar(Texto funcao, bool preparado) const {
  std::error_code erro;
  // The file made ready for the tool stays empty when the tool writes nothing.
  if (!fs::exists(fs::symlink_status(caminho, erro)) || (preparado && fs::file_size(caminho, erro) == 0)) {
    Descartar();
    throw Exception(Format("%s: a ferramenta terminou sem gravar o backup %s", funcao, final));
  }
  // A write that the disk refuses late is told only here, and a new name must never stand for a file that a crash
  // of the machine would leave empty.
  if (const int descritor = open(caminho.c_str(), O_RDONLY); descritor >= 0) {
    const bool gravado = fsync(descritor) == 0;
    const int motivo = errno;
    close(descritor);
    if (!gravado) {
      Descartar();
      throw Exception(Format("%s: o backup não pôde ser gravado em %s: %s", funcao, caminho,
                             std::generic_category().message(motivo)));
    }
  }
  // The earlier file may have been kept from other users' eyes, and the new one is kept alike.
  const fs::file_status anterior = fs::status(final, erro);
  if (!erro && fs::is_regular_file(anterior)) fs::permissions(caminho, anterior.permissions(), erro);
  // And it stays its owner's, who may be no other than the one who reads it back: a server writes it as itself.
  struct stat dono {};
  struct stat novo {};
  if (stat(final.c_str(), &dono) == 0 && stat(caminho.c_str(), &novo) == 0 &&
      (dono.st_uid != novo.st_uid || dono.st_gid != novo.st_gid) &&
      chown(caminho.c_str(), dono.st_uid, dono.st_gid) != 0) {
    throw Exception(Format("%s: o backup foi gravado em %s e não pôde ficar com o dono de %s, cujo lugar não tomou: %s",
                           funcao, caminho, final, std::generic_category().message(errno)));
  }
  fs::rename(caminho, final, erro);
  if (erro) {
    throw Exception(Format(
        "%s: o backup foi gravado em %s e não pôde tomar o lugar de %s: %s; use-o de lá, ou ponha-o no lugar à mão",
        funcao, caminho, final, erro.message()));
  }
}

void Provisorio::Descartar() const noexcept {
  std::error_code erro;
  if (!caminho.empty()) fs::remove(caminho, erro);
}

std::optional<FalhaDaFerramenta> Provisorio::GravarCom(const TnComando& comando, TnFraProgresso* progresso,
                                                       bool circular, Texto funcao) const {
  std::optional<FalhaDaFerramenta> falha;
  // The tool would make the new file open to the eyes that its own settings allow, which the earlier one may not have
  // been: it writes into one made ready with the earlier one's owner and mode.
  const bool preparado = Preparar();
  try {
    falha = ExecutarFerramenta(comando, progresso, circular);
  } catch (...) {
    Descartar();
    throw;
  }
  if (falha) {
    Descartar();
  } else if (!caminho.empty()) {
    PorNoLugar(funcao, preparado);
  }
  return falha;
}
