// The PostgreSQL manager.

#include "common/gerenciador.h"

std::string Versao(TnDMConexao& _AConexao) { return VersaoComPontos(_AConexao.Conexao().ServerVersion()); }

// The server reports a session without an application name by an empty text, not by null. A transaction keeps the
// sessions as it first read them until it clears that view; a session closed by its client leaves the list a moment
// after.
void PegarUsuarios(TnDMConexao& _AConexao, TStringList* _AUser) {
  ListarUsuariosConectados(_AConexao, _AUser, R"(
      select usename || ' em ' || client_addr || ' no ' || COALESCE(NULLIF(application_name, ''), '(LOCAL)') USERNAME,
             case when pid = pg_backend_pid() then 1 else 0 end PROPRIA
        from pg_stat_activity
       where datname = CURRENT_DATABASE())",
                           "select pg_stat_clear_snapshot()");
}

void CriarDataBase(TnDMConexao& _AConexao, Texto _ADataBase, Texto /*_AUserName*/, Texto /*_APassword*/) {
  // A session of its own: the server runs CREATE DATABASE outside any transaction, and any failure inside the
  // caller's open one would abort it, and the caller's work with it.
  TnSQLConnection& conexao = _AConexao.Conexao().CloneConnection();
  // The server cuts a longer name, in the bytes of its own encoding, and creates the database under what is left with
  // no more than a notice. Its own cut tells whether the name fits. It keeps the name in those bytes, too, where every
  // client looks for it as it is written in its own: from a database in another encoding than the connections', a
  // name with an accent would be one that no connection could open.
  const std::string nome = Delimitar(_ADataBase, "'", "'");
  std::string bytes;
  for (const unsigned char c : _ADataBase) bytes.append({"0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]});
  const Registro limite =
      conexao
          .Query(
              Format("select case when cast(cast(%s as name) as text) = %s then 1 else 0 end CABE, "
                     "case when convert_to(%s, current_setting('server_encoding')) = decode('%s', 'hex') "
                     "then 1 else 0 end MESMOS_BYTES, "
                     "current_setting('max_identifier_length') LIMITE, current_setting('server_encoding') CODIFICACAO",
                     nome, nome, nome, bytes))
          .First();
  if (limite["MESMOS_BYTES"].AsInteger() != 1) {
    throw Exception(
        Format("CriarDataBase: o nome %s seria gravado na codificação %s deste banco, e nenhuma conexão o "
               "acharia: use só letras sem acento, ou crie-o de um banco em UTF8",
               _ADataBase, limite["CODIFICACAO"].AsString()));
  }
  if (limite["CABE"].AsInteger() != 1) {
    throw Exception(Format("CriarDataBase: o nome %s passa dos %s bytes que o servidor aceita: use um nome mais curto",
                           _ADataBase, limite["LIMITE"].AsString()));
  }
  conexao.DefaultTransaction.ReadOnly = false;
  ExecutarEDepois([&] { conexao.ExecuteDirect(VerbatimSQL{"CREATE DATABASE " + Delimitar(_ADataBase, "\"", "\"")}); },
                  [&] { conexao.DefaultTransaction.ReadOnly = conexao.ReadOnlyTransaction(); });
}
