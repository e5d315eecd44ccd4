// Backup and restore through the server's own tool.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "DbAdminFirebirdUtil.h"
#include "arquivos.h"
#include "common/ferramenta.h"
#include "common/provisorio.h"
#include "instalacao.h"

namespace {

// The tool takes what begins with a hyphen for a switch, and two names for its own standard streams.
std::string ComoCaminho(Texto caminho) {
  const bool ambiguo = caminho.starts_with('-') || caminho == "stdin" || caminho == "stdout";
  return std::string(ambiguo ? "./" : "").append(caminho);
}

Endereco EnderecoParaGbak(Texto banco, bool usarServico) {
  return usarServico ? SepararHost(banco) : Endereco{.caminho = std::string(banco)};
}

void AcrescentarServico(TStringList& argumentos, const Endereco& banco, Texto servico) {
  if (banco.host.empty()) return;
  argumentos.insert(argumentos.end(), {"-SE", ComoCaminho(Format("%s:%s", banco.host, servico))});
}

Local LocalDoBackup(Texto banco, Texto arquivo, bool usarServico) {
  return {usarServico ? SepararHost(banco).host : "", std::string(arquivo)};
}

// A backup opens with the tool's own record and the version of its format, a small number, in four bytes that begin
// with the least significant. Only an empty file may be none and still be written over.
bool EhBackupOuVazio(const std::string& caminho) {
  std::ifstream leitura(caminho, std::ios::binary);
  std::array<unsigned char, 7> inicio{};
  leitura.read(reinterpret_cast<char*>(inicio.data()), inicio.size());
  if (leitura.gcount() == 0) return leitura.eof();
  constexpr unsigned char registroDoBackup = 0;
  constexpr unsigned char formatoDoBackup = 2;
  return leitura.gcount() == static_cast<std::streamsize>(inicio.size()) && inicio[0] == registroDoBackup &&
         inicio[1] == formatoDoBackup && inicio[2] == 4 && inicio[3] >= 1 && inicio[3] < 100 && inicio[4] == 0 &&
         inicio[5] == 0 && inicio[6] == 0;
}

// The tool writes its backup over whatever file has that name, and knows the database only by the text it was given.
void RecusarBackupSobreBanco(Texto banco, Texto arquivo, bool usarServico, Texto usuario, Texto senha) {
  const Endereco origem = SepararHost(banco);
  const Local fonte{origem.host, origem.caminho};
  const Local backup = LocalDoBackup(banco, arquivo, usarServico);
  if (!backup.servidor.empty() && !EhCaminhoCompleto(arquivo)) {
    throw Exception(
        Format("Backup: o arquivo de backup %s precisa do caminho completo: o servidor o gravaria na "
               "pasta em que ele próprio roda",
               arquivo));
  }
  if (MesmoArquivo(backup, fonte)) {
    throw Exception(
        Format("Backup: o arquivo de backup %s é o próprio banco %s: informe outro arquivo", arquivo, banco));
  }
  if (ConteudoDe(backup, usuario, senha) == Conteudo::Banco) {
    throw Exception(Format("Backup: o arquivo de backup %s é um banco de dados: informe outro arquivo", arquivo));
  }
  if (!backup.Visivel()) return;
  // The tool takes a device for a file, and tells of no write that one refuses: a backup that went nowhere would be
  // called a success.
  std::error_code erro;
  const std::filesystem::file_status estado = std::filesystem::status(backup.caminho, erro);
  if (!std::filesystem::exists(estado)) return;
  if (!std::filesystem::is_regular_file(estado)) {
    throw Exception(Format(
        "Backup: %s não é um arquivo em que um backup possa ser gravado: informe o caminho de um arquivo", arquivo));
  }
  // An earlier backup gives way, whole or not; a file of the customer's that is no backup does not.
  if (!EhBackupOuVazio(backup.caminho)) {
    throw Exception(Format(
        "Backup: o arquivo %s não é um backup, e não será sobrescrito: informe outro nome, ou mova-o antes", arquivo));
  }
}

// Its verbose output is the only sign that it finished: a backup cut short ends the restore early, and through the
// services manager the tool still exits as if all went well. There it also goes on past an error of its own, such as an
// index that the rows no longer fit, to a database that it leaves offline.
bool RestauracaoTerminou(Texto saida) {
  bool terminou = false;
  for (const std::string& linha : Split(saida, '\n')) {
    const std::string texto = Trim(linha);
    if (texto.starts_with("gbak: ERROR:") || texto.starts_with("gbak:Database is not online")) return false;
    terminou = terminou || texto == "gbak:finishing, closing, and going home";
  }
  return terminou;
}

// The tool empties the file that it writes over before it begins, and removes what it wrote when it fails: a failed
// backup would take the last good one with it. When it is killed, or its caller is, what it wrote stays: under the
// name, a half backup would pass for a whole one. Where this machine shows that file, the new backup is written beside
// it, and given the name when whole.
Provisorio ArquivoProvisorio(const Local& backup) {
  return backup.Visivel() ? Provisorio::Para(backup.caminho, /*tambemNovo=*/true) : Provisorio{};
}

// The tool ends with its caller: one that went on alone would write on into a file that nobody puts in place. On a
// database of a server's, through its services manager or not, the server builds the indices while the tool waits.
TnComando Gbak(const TStringList& argumentos, Texto banco, Texto usuario, Texto senha) {
  TnComando comando{CaminhoDoGbak(),
                    argumentos,
                    {{"ISC_USER", std::string(usuario)}, {"ISC_PASSWORD", std::string(senha)}},
                    /*endsWithCaller=*/true};
  comando.waitsOnAServer = !SepararHost(banco).host.empty();
  return comando;
}

}  // namespace

std::string BancoProvisorio(const Local& destino) {
  // A name that is no full path may be an alias of the server's, for a file elsewhere: only under that very name does
  // the database reach the place that the alias names.
  const std::filesystem::path final(destino.caminho);
  if (!destino.Visivel() || !final.is_absolute() || final.filename().empty()) return {};
  const std::filesystem::path pasta = final.has_parent_path() ? final.parent_path() : std::filesystem::path(".");
  std::error_code erro;
  if (!CabeAoLado(final) || !std::filesystem::is_directory(pasta, erro) || access(pasta.c_str(), W_OK | X_OK) != 0)
    return {};
  return NomeAoLado(final);
}

void DarONome(Texto funcao, Texto feito, const std::string& provisorio, const std::string& final) {
  int motivo = renameat2(AT_FDCWD, provisorio.c_str(), AT_FDCWD, final.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
  if (motivo == EINVAL || motivo == ENOSYS) {  // A file system that cannot refuse to replace.
    std::error_code erro;
    if (std::filesystem::exists(std::filesystem::symlink_status(final, erro))) {
      motivo = EEXIST;
    } else {
      motivo = rename(provisorio.c_str(), final.c_str()) == 0 ? 0 : errno;
    }
  }
  if (motivo != 0) {
    throw Exception(Format(
        "%s: o banco foi %s em %s e não pôde tomar o nome %s: %s; use-o de lá, ou dê-lhe o nome quando estiver livre",
        funcao, feito, provisorio, final, std::generic_category().message(motivo)));
  }
}

void Backup(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool _AUseService,
            TnFraProgresso* _AProgress, bool _ACircular, bool _AQuiet, Texto _AClientVersion, Texto _AClientLib,
            bool _AMetadataOnly) {
  RecusarUsuarioLongo("Backup", _AUserName);
  ExigirNome("Backup", _ABackupFile, "o arquivo de backup");
  RecusarBackupSobreBanco(_ADataBase, _ABackupFile, _AUseService, _AUserName, _APassword);
  AlinharVersoes(_AClientVersion, _AClientLib, /*avisarDoGbak=*/true);

  const Endereco banco = EnderecoParaGbak(_ADataBase, _AUseService);
  const Provisorio provisorio = ArquivoProvisorio(LocalDoBackup(_ADataBase, _ABackupFile, _AUseService));
  TStringList argumentos{"-b", "-z"};
  if (!_AQuiet) argumentos.push_back("-V");
  argumentos.insert(argumentos.end(), {ComoCaminho(banco.caminho),
                                       ComoCaminho(provisorio.caminho.empty() ? _ABackupFile : provisorio.caminho)});
  if (_AMetadataOnly) argumentos.push_back("-m");
  AcrescentarServico(argumentos, banco, "Backup Database");

  const auto falha =
      provisorio.GravarCom(Gbak(argumentos, _ADataBase, _AUserName, _APassword), _AProgress, _ACircular, "Backup");
  if (!falha) return;
  if (!_AProgress) throw Exception("Backup:" + QuebraDeLinha + falha->SaidaOuCodigo());
  throw Exception("Backup:" + QuebraDeLinha + falha->Codigo() + QuebraDeLinha +
                  (falha->saida.empty() ? "gbak.exe não Encontrado." : falha->saida));
}

void Restore(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool _AUseService,
             TnFraProgresso* _AProgress, bool _ACircular, bool /*_AQuiet*/, Texto _AClientVersion, Texto _AClientLib,
             bool _AInactiveIndices) {
  RecusarUsuarioLongo("Restore", _AUserName);
  // Whichever way the tool is run, the server of the name's host creates the file.
  const Endereco endereco = SepararHost(_ADataBase);
  ExigirNome("Restore", endereco.caminho, "o caminho do banco a criar");
  RecusarDoisPontos("Restore", endereco.caminho);
  ExigirNome("Restore", _ABackupFile, "o arquivo de backup");
  AlinharVersoes(_AClientVersion, _AClientLib, /*avisarDoGbak=*/false);

  const Local destino{endereco.host, endereco.caminho};
  const Local backup{_AUseService ? endereco.host : "", std::string(_ABackupFile)};
  if (MesmoArquivo(backup, destino)) {
    throw Exception(
        Format("Restore: o banco %s é o próprio arquivo de backup: informe outro nome para o banco", _ADataBase));
  }
  if (backup.Visivel()) ExigirArquivo("Restore", backup.caminho, "backup");
  const Conteudo havia = ConteudoDe(destino, _AUserName, _APassword);
  if (havia == Conteudo::Banco || havia == Conteudo::OutroArquivo) {
    throw Exception(
        Format("Restore: %s já existe, e uma restauração não o substitui: restaure com outro nome, ou remova-o antes",
               _ADataBase));
  }
  const Local criado{endereco.host, havia == Conteudo::Nada ? BancoProvisorio(destino) : ""};
  const std::string alvo = criado.caminho.empty() ? std::string(_ADataBase) : criado.Nome();

  const Endereco banco = EnderecoParaGbak(alvo, _AUseService);
  // Only the verbose output tells that the restore finished, so a quiet one asks for it as well.
  TStringList argumentos{"-c", "-z", "-V"};
  if (_AInactiveIndices) argumentos.push_back("-I");
  argumentos.insert(argumentos.end(), {ComoCaminho(_ABackupFile), ComoCaminho(banco.caminho)});
  AcrescentarServico(argumentos, banco, "Restore Database");
  argumentos.insert(argumentos.end(), {"-PAGE_SIZE", "8192"});

  const Local feito = criado.caminho.empty() ? destino : criado;
  try {
    ExecutarRestauracao(Gbak(argumentos, alvo, _AUserName, _APassword), _AProgress, _ACircular, RestauracaoTerminou);
  } catch (const std::exception& erro) {
    // What the tool made of the database is no copy of the backup. What was there before it ran is not its own.
    if (havia != Conteudo::Nada || ConteudoDe(feito, _AUserName, _APassword) == Conteudo::Nada) throw;
    try {
      RemoverBanco(feito, _AUserName, _APassword);
    } catch (const std::exception& remocao) {
      throw Exception(
          Format("%s%sO banco incompleto %s ficou e não pôde ser removido: %s; remova-o antes de usar esse nome",
                 erro.what(), QuebraDeLinha, feito.Nome(), remocao.what()));
    }
    throw;
  }
  if (!criado.caminho.empty()) DarONome("Restore", "restaurado", criado.caminho, destino.caminho);
}

void BackupConn(TnDMConexao& _AConexao, Texto _ABackupFile, bool _AUseService, TnFraProgresso* _AProgress,
                bool _ACircular, bool _AMetadataOnly) {
  const TnSQLConnection& conexao = _AConexao.Conexao();
  ComConexaoFechada(_AConexao, "BackupConn", [&] {
    Backup(conexao.GetDATABASENAME_KEY(), Parametro(_AConexao, "USER_NAME"), Parametro(_AConexao, "PASSWORD"),
           _ABackupFile, _AUseService, _AProgress, _ACircular, /*_AQuiet=*/false, _AConexao.VersaoBibliotecaCliente,
           conexao.BibliotecaCliente, _AMetadataOnly);
  });
}

void RestoreConn(TnDMConexao& _AConexao, Texto _APassword, Texto _ABackupFile, Texto _ADataBase, bool _AUseService,
                 TnFraProgresso* _AProgress, bool _ACircular, bool _AInactiveIndices) {
  const TnSQLConnection& conexao = _AConexao.Conexao();
  const std::string destino = NoHost(SepararHost(conexao.GetDATABASENAME_KEY()).host, _ADataBase);
  ComConexaoFechada(_AConexao, "RestoreConn", [&] {
    Restore(destino, Parametro(_AConexao, "USER_NAME"), _APassword, _ABackupFile, _AUseService, _AProgress, _ACircular,
            /*_AQuiet=*/false, _AConexao.VersaoBibliotecaCliente, conexao.BibliotecaCliente, _AInactiveIndices);
  });
}
