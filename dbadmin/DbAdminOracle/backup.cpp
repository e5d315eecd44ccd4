// Export and import through the server's own tools.
//
// The tools split their arguments and their parameter file again, at blanks, commas and line ends, and take "#" for a
// comment. So a caller's text goes in bare only when it is plain, and otherwise between quotes that it cannot close.

#include <algorithm>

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

// The credentials go in a file, because every user of the machine can read a command line.
TnArquivoPrivado ArquivoDeParametros(Texto usuario, Texto senha, Texto identificador) {
  RecusarAspas(senha, "\"'", "A senha");
  RecusarAspas(identificador, "\"'", "O identificador de conexão");
  const std::string userid =
      Format(EhSimples(senha, "_$") ? "%s/%s@%s" : "%s/\"%s\"@%s", Usuario(usuario), senha, identificador);
  return {".par", Format(EhSimples(userid, "_$-./:@") ? "USERID=%s\n" : "USERID='%s'\n", userid)};
}

}  // namespace

void Backup(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool _AUseService,
            TnFraProgresso* _AProgress, bool _ACircular, bool /*_AQuiet*/, Texto /*_AClientVersion*/,
            Texto /*_AClientLib*/) {
  const std::string identificador = _AUseService ? SepararHost(_ADataBase).caminho : std::string(_ADataBase);
  const TnArquivoPrivado parametros = ArquivoDeParametros(_AUserName, _APassword, identificador);
  // The tool writes the dump on this machine, over an earlier one, which a failed export would take with it.
  ExigirNome("Backup", _ABackupFile, "o arquivo do dump");
  ExigirArquivo("Backup", ChangeFileExt(_ABackupFile, ".DMP"), "dump");
  const Provisorio dump = Provisorio::Para(ChangeFileExt(_ABackupFile, ".DMP"));
  const TnComando comando{"EXP.EXE",
                          {"PARFILE=" + Arquivo(parametros.Path(), ".par"), "OWNER=" + Usuario(_AUserName),
                           "FILE=" + (dump.caminho.empty() ? Arquivo(_ABackupFile, ".DMP") : Citado(dump.caminho)),
                           "LOG=" + Arquivo(_ABackupFile, ".LOG")}};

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
  const TnArquivoPrivado parametros =
      ArquivoDeParametros(_AUserName, _APassword, PegarProximoTokenSomente(_ADataBase, ":"));
  const TnComando comando{"IMP.EXE",
                          {"PARFILE=" + Arquivo(parametros.Path(), ".par"), "FULL=YES", "IGNORE=YES",
                           "FILE=" + Arquivo(_ABackupFile, ".DMP"), "LOG=" + Arquivo(_ABackupFile, ".LOG")}};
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
