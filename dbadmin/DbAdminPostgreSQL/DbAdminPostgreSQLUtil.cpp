// The PostgreSQL manager.

#include "common/gerenciador.h"

std::string Versao(TnDMConexao& _AConexao) { return VersaoComPontos(_AConexao.Conexao().ServerVersion()); }

// The server reports a session without an application name by an empty text, not by null.
void PegarUsuarios(TnDMConexao& _AConexao, TStringList* _AUser) {
  ListarUsuariosConectados(_AConexao, _AUser, R"(
      select usename || ' em ' || client_addr || ' no ' || COALESCE(NULLIF(application_name, ''), '(LOCAL)') USERNAME
        from pg_stat_activity
       where datname = CURRENT_DATABASE())");
}

void CriarDataBase(TnDMConexao& _AConexao, Texto _ADataBase, Texto /*_AUserName*/, Texto /*_APassword*/) {
  TnSQLConnection& conexao = _AConexao.Conexao();
  conexao.DefaultTransaction.ReadOnly = false;
  ExecutarEDepois([&] { conexao.ExecuteDirect(VerbatimSQL{"CREATE DATABASE " + Delimitar(_ADataBase, "\"", "\"")}); },
                  [&] { conexao.DefaultTransaction.ReadOnly = conexao.ReadOnlyTransaction(); });
}
