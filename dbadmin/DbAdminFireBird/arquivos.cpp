#include "arquivos.h"

#include <array>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "common/prazo.h"
#include "host/firebird_components.h"

namespace fs = std::filesystem;

namespace {

// The first page of a database opens with its type, the header's, and gives its page size and the on-disk
// structure's version, marked as Firebird's, at these places.
Conteudo PeloCabecalho(const fs::path& arquivo) {
  std::error_code erro;
  const fs::file_status estado = fs::status(arquivo, erro);
  // A folder on the way that this program may not enter hides the file from it, not from the server.
  const bool ausente = erro == std::errc::no_such_file_or_directory || erro == std::errc::not_a_directory;
  if (erro && !ausente) return Conteudo::Desconhecido;
  if (!fs::exists(estado))
    return fs::exists(fs::symlink_status(arquivo, erro)) ? Conteudo::OutroArquivo : Conteudo::Nada;
  if (!fs::is_regular_file(estado)) return Conteudo::OutroArquivo;

  std::ifstream leitura(arquivo, std::ios::binary);
  std::array<unsigned char, 20> cabecalho{};
  if (!leitura.read(reinterpret_cast<char*>(cabecalho.data()), cabecalho.size())) {
    return leitura.is_open() ? Conteudo::OutroArquivo : Conteudo::Desconhecido;
  }
  const auto palavra = [&](std::size_t onde) { return cabecalho[onde] | (cabecalho[onde + 1] << 8); };
  const int pagina = palavra(16);
  const int versao = palavra(18);
  const bool tamanhoDePagina = pagina >= 1024 && pagina <= 65536 && (pagina & (pagina - 1)) == 0;
  const bool ehBanco = cabecalho[0] == 1 && tamanhoDePagina && (versao & 0x8000) != 0;
  return ehBanco ? Conteudo::Banco : Conteudo::OutroArquivo;
}

Conteudo PeloServidor(const Local& local, Texto usuario, Texto senha) {
  auto visto = std::make_shared<TnArquivoDoServidor>(TnArquivoDoServidor::Desconhecido);
  NoServidor(
      {}, local.servidor,
      [nome = local.Nome(), usuario = std::string(usuario), senha = std::string(senha), visto](Andamento& andamento) {
        andamento.Etapa("via o que há em " + nome);
        *visto = ExaminarArquivoDoServidor(nome, usuario, senha);
      });
  switch (*visto) {
    case TnArquivoDoServidor::Ausente: return Conteudo::Nada;
    case TnArquivoDoServidor::Banco: return Conteudo::Banco;
    case TnArquivoDoServidor::OutroArquivo: return Conteudo::OutroArquivo;
    case TnArquivoDoServidor::Desconhecido: break;
  }
  return Conteudo::Desconhecido;
}

std::string SemPorta(Texto servidor) { return LowerCase(servidor.substr(0, servidor.find('/'))); }

}  // namespace

void RecusarUsuarioLongo(Texto funcao, Texto usuario) {
  constexpr std::size_t maximo = 31;
  if (usuario.size() > maximo) {
    throw Exception(Format("%s: o nome de usuário %s passa dos %d bytes que o servidor aceita: use um nome mais curto",
                           funcao, usuario, static_cast<int>(maximo)));
  }
}

void RecusarDoisPontos(Texto funcao, Texto caminho) {
  const bool unidade = caminho.size() >= 2 && caminho[1] == ':' && std::isalpha(static_cast<unsigned char>(caminho[0]));
  if (caminho.find(':', unidade ? 2 : 0) == Texto::npos) return;
  throw Exception(
      Format("%s: o caminho %s tem dois-pontos, e o Firebird tomaria o que vem antes deles pelo nome de um "
             "servidor: informe um caminho sem dois-pontos no nome do arquivo e das pastas",
             funcao, caminho));
}

bool EhCaminhoCompleto(Texto caminho) {
  const bool drive = caminho.size() > 2 && caminho[1] == ':' && (caminho[2] == '\\' || caminho[2] == '/');
  return caminho.starts_with('/') || caminho.starts_with('\\') || drive;
}

bool Local::Visivel() const { return servidor.empty() || (caminho.starts_with('/') && HostDestaMaquina(servidor)); }

std::string Local::Nome() const { return servidor.empty() ? caminho : Format("%s:%s", servidor, caminho); }

Conteudo ConteudoDe(const Local& local, Texto usuario, Texto senha) {
  const Conteudo visto = local.Visivel() ? PeloCabecalho(local.caminho) : Conteudo::Desconhecido;
  if (visto != Conteudo::Desconhecido || local.servidor.empty()) return visto;
  return PeloServidor(local, usuario, senha);
}

bool MesmoArquivo(const Local& um, const Local& outro) {
  if (um.Visivel() && outro.Visivel()) {
    std::error_code erro;
    return fs::equivalent(um.caminho, outro.caminho, erro);
  }
  return !um.Visivel() && !outro.Visivel() && SemPorta(um.servidor) == SemPorta(outro.servidor) &&
         fs::path(um.caminho).lexically_normal() == fs::path(outro.caminho).lexically_normal();
}

void RemoverBanco(const Local& local, Texto usuario, Texto senha) {
  using namespace std::chrono_literals;
  // A restore through the services manager goes on in the server for a while after the tool has ended, and keeps the
  // database to itself until then.
  std::string motivo;
  for (auto esperado = 0ms; !local.servidor.empty(); esperado += 200ms) {
    try {
      NoServidor(
          {}, local.servidor,
          [nome = local.Nome(), usuario = std::string(usuario), senha = std::string(senha)](Andamento& andamento) {
            andamento.Etapa("removia o banco " + nome);
            DropDatabase(nome, usuario, senha);
          });
      return;
    } catch (const std::exception& erro) {
      motivo = erro.what();
    }
    if (esperado >= 15s || PeloServidor(local, usuario, senha) != Conteudo::Banco) break;
    std::this_thread::sleep_for(200ms);
  }
  // A restore that ended early may leave a file that no server can open any more.
  std::error_code erro;
  if (local.Visivel() && (fs::remove(local.caminho, erro) || !fs::exists(fs::symlink_status(local.caminho)))) return;
  throw Exception(motivo.empty() ? erro.message() : motivo);
}
