// Backup and restore through the server's own tool.

#include "DbAdminFirebirdUtil.h"
#include "common/ferramenta.h"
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

TnComando Gbak(const TStringList& argumentos, Texto usuario, Texto senha) {
  return {CaminhoDoGbak(), argumentos, {{"ISC_USER", std::string(usuario)}, {"ISC_PASSWORD", std::string(senha)}}};
}

}  // namespace

void Backup(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool _AUseService,
            TnFraProgresso* _AProgress, bool _ACircular, bool _AQuiet, Texto _AClientVersion, Texto _AClientLib,
            bool _AMetadataOnly) {
  AlinharVersoes(_AClientVersion, _AClientLib, /*avisarDoGbak=*/true);

  const Endereco banco = EnderecoParaGbak(_ADataBase, _AUseService);
  TStringList argumentos{"-b", "-z"};
  if (!_AQuiet) argumentos.push_back("-V");
  argumentos.insert(argumentos.end(), {ComoCaminho(banco.caminho), ComoCaminho(_ABackupFile)});
  if (_AMetadataOnly) argumentos.push_back("-m");
  AcrescentarServico(argumentos, banco, "Backup Database");

  const auto falha = ExecutarFerramenta(Gbak(argumentos, _AUserName, _APassword), _AProgress, _ACircular);
  if (!falha) return;
  if (!_AProgress) throw Exception("Backup:" + QuebraDeLinha + falha->SaidaOuCodigo());
  throw Exception("Backup:" + QuebraDeLinha + falha->Codigo() + QuebraDeLinha +
                  (falha->saida.empty() ? "gbak.exe não Encontrado." : falha->saida));
}

void Restore(Texto _ADataBase, Texto _AUserName, Texto _APassword, Texto _ABackupFile, bool _AUseService,
             TnFraProgresso* _AProgress, bool _ACircular, bool _AQuiet, Texto _AClientVersion, Texto _AClientLib,
             bool _AInactiveIndices) {
  AlinharVersoes(_AClientVersion, _AClientLib, /*avisarDoGbak=*/false);

  const Endereco banco = EnderecoParaGbak(_ADataBase, _AUseService);
  TStringList argumentos{"-c", "-z"};
  if (!_AQuiet) argumentos.push_back("-V");
  if (_AInactiveIndices) argumentos.push_back("-I");
  argumentos.insert(argumentos.end(), {ComoCaminho(_ABackupFile), ComoCaminho(banco.caminho)});
  AcrescentarServico(argumentos, banco, "Restore Database");
  argumentos.insert(argumentos.end(), {"-PAGE_SIZE", "8192"});

  ExecutarRestauracao(Gbak(argumentos, _AUserName, _APassword), _AProgress, _ACircular);
}

void BackupConn(TnDMConexao& _AConexao, Texto _ABackupFile, bool _AUseService, TnFraProgresso* _AProgress,
                bool _ACircular, bool _AMetadataOnly) {
  const TnSQLConnection& conexao = _AConexao.Conexao();
  ComConexaoFechada(_AConexao, [&] {
    Backup(conexao.GetDATABASENAME_KEY(), Parametro(_AConexao, "USER_NAME"), Parametro(_AConexao, "PASSWORD"),
           _ABackupFile, _AUseService, _AProgress, _ACircular, /*_AQuiet=*/false, _AConexao.VersaoBibliotecaCliente,
           conexao.BibliotecaCliente, _AMetadataOnly);
  });
}

void RestoreConn(TnDMConexao& _AConexao, Texto _APassword, Texto _ABackupFile, Texto _ADataBase, bool _AUseService,
                 TnFraProgresso* _AProgress, bool _ACircular, bool _AInactiveIndices) {
  const TnSQLConnection& conexao = _AConexao.Conexao();
  const std::string destino = NoHost(SepararHost(conexao.GetDATABASENAME_KEY()).host, _ADataBase);
  ComConexaoFechada(_AConexao, [&] {
    Restore(destino, Parametro(_AConexao, "USER_NAME"), _APassword, _ABackupFile, _AUseService, _AProgress, _ACircular,
            /*_AQuiet=*/false, _AConexao.VersaoBibliotecaCliente, conexao.BibliotecaCliente, _AInactiveIndices);
  });
}
