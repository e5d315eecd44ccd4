// Export and import through the server's own tools.
//
// The tools split their arguments and their parameter file again, at blanks, commas and line ends, and take "#" for a
// comment. So a caller's text goes in bare only when it is plain, and otherwise between quotes that it cannot close.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "DbAdminOracleUtil.h"
#include "common/ferramenta.h"
#include "common/provisorio.h"

namespace {

bool EhSimples(Texto texto, Texto sinais) {
  return std::ranges::all_of(texto, [&](unsigned char c) {
    const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
    return letra || (c >= '0' && c <= '9') || sinais.find(static_cast<char>(c)) != Texto::npos;
  });
}

void RecusarAspas(Texto texto, Texto aspas, Texto descricao) {
  const auto proibido = [&](unsigned char c) { return c < ' ' || aspas.find(static_cast<char>(c)) != Texto::npos; };
  if (std::ranges::any_of(texto, proibido)) {
    throw Exception(Format("%s não pode conter aspas nem caracteres de controle", descricao));
  }
}

std::string Usuario(Texto usuario) {
  RecusarAspas(usuario, "\"'", "O usuário");
  return EhSimples(usuario, "_$") ? std::string(usuario) : Format("\"%s\"", UpperCase(usuario));
}

std::string Citado(const std::string& arquivo) {
  RecusarAspas(arquivo, "\"", "O nome do arquivo");
  return EhSimples(arquivo, "_-./\\:") ? arquivo : Format("\"%s\"", arquivo);
}

std::string Arquivo(Texto backup, Texto extensao) {
  RecusarAspas(backup, "\"", "O nome do arquivo");
  return Citado(ChangeFileExt(backup, extensao));
}

// The credentials reach the tool as its parameter file, because every user of the machine can read a command line.
// That file is a pipe that the tool inherits, read where the system shows it ("/dev/fd/N"): nothing of it is ever on a
// disk, where a caller that was killed would leave it.
class Parametros {
 public:
  explicit Parametros(const std::string& conteudo) {
    std::array<int, 2> pontas{};
    if (pipe2(pontas.data(), O_CLOEXEC) != 0)
      throw Exception(Format("não foi possível passar os parâmetros à ferramenta: %s", std::strerror(errno)));
    // A pipe holds far more than these few lines: they are written whole before the tool starts.
    const bool inteiro = TEMP_FAILURE_RETRY(write(pontas[1], conteudo.data(), conteudo.size())) == std::ssize(conteudo);
    close(pontas[1]);
    // The end that the tool reads goes to the tool, and to no later process of the caller's once this is gone.
    if (!inteiro || fcntl(pontas[0], F_SETFD, 0) != 0) {
      close(pontas[0]);
      throw Exception("não foi possível passar os parâmetros à ferramenta");
    }
    leitura_ = pontas[0];
  }
  Parametros(const Parametros&) = delete;
  Parametros& operator=(const Parametros&) = delete;
  ~Parametros() { close(leitura_); }

  std::string Caminho() const { return Format("/dev/fd/%d", leitura_); }

 private:
  int leitura_ = -1;
};

Parametros ParametrosDaFerramenta(Texto usuario, Texto senha, Texto identificador) {
  RecusarAspas(senha, "\"'", "A senha");
  RecusarAspas(identificador, "\"'", "O identificador de conexão");
  const std::string userid =
      Format(EhSimples(senha, "_$") ? "%s/%s@%s" : "%s/\"%s\"@%s", Usuario(usuario), senha, identificador);
  return Parametros(Format(EhSimples(userid, "_$-./:@") ? "USERID=%s\n" : "USERID='%s'\n", userid));
}

}  // namespace

void Backup(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool _AUseService,
            TnFraProgresso* _AProgress, bool _ACircular, bool /*_AQuiet*/, Texto /*_AClientVersion*/,
            Texto /*_AClientLib*/) {
  const std::string identificador = _AUseService ? SepararHost(_ADataBase).caminho : std::string(_ADataBase);
  const Parametros parametros = ParametrosDaFerramenta(_AUserName, _APassword, identificador);
  // The tool writes the dump on this machine, over an earlier one, which a failed export would take with it.
  ExigirNome("Backup", _ABackupFile, "o arquivo do dump");
  ExigirArquivo("Backup", ChangeFileExt(_ABackupFile, ".DMP"), "dump");
  const Provisorio dump = Provisorio::Para(ChangeFileExt(_ABackupFile, ".DMP"));
  TnComando comando{"EXP.EXE",
                    {"PARFILE=" + parametros.Caminho(), "OWNER=" + Usuario(_AUserName),
                     "FILE=" + (dump.caminho.empty() ? Arquivo(_ABackupFile, ".DMP") : Citado(dump.caminho)),
                     "LOG=" + Arquivo(_ABackupFile, ".LOG")},
                    {},
                    /*endsWithCaller=*/true};
  // The server does the work, and the tool waits for it.
  comando.waitsOnAServer = true;

  if (const auto falha = dump.GravarCom(comando, _AProgress, _ACircular, "Backup")) {
    const std::string motivo = _AProgress ? falha->Codigo() : falha->SaidaOuCodigo();
    throw Exception("Backup:" + QuebraDeLinha + motivo + QuebraDeLinha + comando.CommandLine());
  }
}

void Restore(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool /*_AUseService*/,
             TnFraProgresso* _AProgress, bool _ACircular, bool /*_AQuiet*/, Texto /*_AClientVersion*/,
             Texto /*_AClientLib*/) {
  ExigirNome("Restore", _ABackupFile, "o arquivo do dump");
  ExigirArquivo("Restore", ChangeFileExt(_ABackupFile, ".DMP"), "dump");
  const Parametros parametros =
      ParametrosDaFerramenta(_AUserName, _APassword, PegarProximoTokenSomente(_ADataBase, ":"));
  TnComando comando{"IMP.EXE",
                    {"PARFILE=" + parametros.Caminho(), "FULL=YES", "IGNORE=YES",
                     "FILE=" + Arquivo(_ABackupFile, ".DMP"), "LOG=" + Arquivo(_ABackupFile, ".LOG")},
                    {},
                    /*endsWithCaller=*/true};
  // The server does the work, and the tool waits for it.
  comando.waitsOnAServer = true;
  ExecutarRestauracao(comando, _AProgress, _ACircular);
}

void BackupConn(TnDMConexao& _AConexao, Texto _ABackupFile, bool _AUseService, TnFraProgresso* _AProgress,
                bool _ACircular) {
  ComConexaoFechada(_AConexao, "BackupConn", [&] {
    Backup(Parametro(_AConexao, "Database"), Parametro(_AConexao, "USER_NAME"), Parametro(_AConexao, "PASSWORD"),
           _ABackupFile, _AUseService, _AProgress, _ACircular, /*_AQuiet=*/true, _AConexao.VersaoBibliotecaCliente,
           _AConexao.Conexao().BibliotecaCliente);
  });
}

void RestoreConn(TnDMConexao& _AConexao, Texto _APassword, Texto _ABackupFile, Texto _ADataBase, bool _AUseService,
                 TnFraProgresso* _AProgress, bool _ACircular) {
  const std::string destino = NoHost(PegarProximoTokenSomente(Parametro(_AConexao, "Database"), ":"), _ADataBase);
  ComConexaoFechada(_AConexao, "RestoreConn", [&] {
    Restore(destino, Parametro(_AConexao, "USER_NAME"), _APassword, _ABackupFile, _AUseService, _AProgress, _ACircular,
            /*_AQuiet=*/true, _AConexao.VersaoBibliotecaCliente, _AConexao.Conexao().BibliotecaCliente);
  });
}
