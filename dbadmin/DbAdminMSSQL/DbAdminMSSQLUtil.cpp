// The Microsoft SQL Server manager.

#include <array>

#include "common/gerenciador.h"

namespace {

constexpr std::array opcoesDoBanco{
    "COMPATIBILITY_LEVEL = 120",
    "ANSI_NULL_DEFAULT OFF",
    "ANSI_NULLS OFF",
    "ANSI_PADDING OFF",
    "ANSI_WARNINGS OFF",
    "ARITHABORT OFF",
    "AUTO_CLOSE OFF",
    "AUTO_SHRINK OFF",
    "AUTO_CREATE_STATISTICS ON(INCREMENTAL = OFF)",
    "AUTO_UPDATE_STATISTICS ON",
    "CURSOR_CLOSE_ON_COMMIT OFF",
    "CURSOR_DEFAULT GLOBAL",
    "CONCAT_NULL_YIELDS_NULL OFF",
    "NUMERIC_ROUNDABORT OFF",
    "QUOTED_IDENTIFIER OFF",
    "RECURSIVE_TRIGGERS OFF",
    "DISABLE_BROKER",
    "AUTO_UPDATE_STATISTICS_ASYNC OFF",
    "DATE_CORRELATION_OPTIMIZATION OFF",
    "PARAMETERIZATION SIMPLE",
    "READ_COMMITTED_SNAPSHOT OFF",
    "READ_WRITE",
    "RECOVERY SIMPLE",
    "MULTI_USER",
    "PAGE_VERIFY CHECKSUM",
    "TARGET_RECOVERY_TIME = 0 SECONDS",
    "DELAYED_DURABILITY = DISABLED",
    "ALLOW_SNAPSHOT_ISOLATION ON",
};

std::string Literal(Texto texto) { return Delimitar(texto, "N'", "'"); }

}  // namespace

std::string Versao(TnDMConexao& _AConexao) { return VersaoComPontos(_AConexao.Conexao().ServerVersion()); }

void PegarUsuarios(TnDMConexao& _AConexao, TStringList* _AUser) {
  ListarUsuariosConectados(_AConexao, _AUser, R"(
      select trim(loginame) + ' em ' + trim(hostname) + ' no ' + trim(program_name) USERNAME,
             case when spid = @@SPID then 1 else 0 end PROPRIA
        from SYSPROCESSES
       where DBID = (SELECT database_id FROM sys.dm_exec_sessions WHERE session_id = @@SPID))");
}

void CriarDataBase(TnDMConexao& _AConexao, Texto _ADataBase, Texto /*_AUserName*/, Texto /*_APassword*/) {
  const std::string caminho = ChangeFileExt(_ADataBase, "");
  const std::string nome = ExtractFileName(caminho);
  ExigirNome("CriarDataBase", nome, "o caminho do arquivo do banco");
  const std::string banco = Delimitar(nome, "[", "]");

  // A session of its own: the server refuses CREATE and ALTER DATABASE inside a transaction, and the caller may have
  // one open.
  TnSQLConnection& conexao = _AConexao.Conexao().CloneConnection();
  conexao.ExecuteDirect(VerbatimSQL{
      Format("CREATE DATABASE %s CONTAINMENT = NONE"
             " ON PRIMARY (NAME = %s, FILENAME = %s, SIZE = 5120KB, FILEGROWTH = 1024KB)"
             " LOG ON (NAME = %s, FILENAME = %s, SIZE = 1024KB, FILEGROWTH = 10%%)"
             " COLLATE Latin1_General_CI_AS",
             banco, Literal(nome), Literal(caminho + ".mdf"), Literal(nome + "_log"), Literal(caminho + "_log.ldf"))});
  // A database without its options is not the one that the application expects, and it was made here.
  RemoverSeFalhar([&] { conexao.ExecuteDirect(VerbatimSQL{"DROP DATABASE " + banco}); },
                  Format("O banco %s ficou sem todas as suas opções", nome),
                  [&] {
                    for (const char* opcao : opcoesDoBanco) {
                      conexao.ExecuteDirect(VerbatimSQL{Format("ALTER DATABASE %s SET %s", banco, opcao)});
                    }
                  });
}
