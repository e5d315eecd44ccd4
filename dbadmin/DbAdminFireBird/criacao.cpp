// New databases: one with the external functions declared, and an empty copy of the connection's.

#include <filesystem>
#include <optional>

#include "DbAdminFirebirdUtil.h"
#include "arquivos.h"
#include "common/prazo.h"
#include "common/provisorio.h"
#include "host/dialogs.h"
#include "host/firebird_components.h"
#include "instalacao.h"

namespace {

constexpr char FBUDF[] = {
#include "scripts/fbudf.sql.inc"
};

constexpr char IB_UDF2[] = {
#include "scripts/ib_udf2.sql.inc"
};

constexpr char DECLARATIONS_ALL_DIALECT3[] = {
#include "scripts/declarations_all_dialect3.sql.inc"
};

constexpr char scriptFinal[] =
    "DECLARE EXTERNAL FUNCTION ADD_MONTHS timestamp, integer RETURNS timestamp ENTRY_POINT 'addMonth' MODULE_NAME 'fbudf'; "
    "CREATE EXCEPTION ERROR 'not supported'";

std::string InformadoOuDaConexao(Texto informado, const TnDMConexao& conexao, Texto parametro) {
  return informado.empty() ? Parametro(conexao, parametro) : std::string(informado);
}

// The metadata-only backup gets a name that nothing has: the target's, with ".fbk", or a number before that. A file
// beside the target may be the customer's own backup.
std::string BackupLivre(const Local& base, Texto usuario, Texto senha) {
  for (int numero = 0; numero < 100; ++numero) {
    std::string nome = numero == 0 ? base.caminho + ".fbk" : Format("%s.%d.fbk", base.caminho, numero);
    switch (ConteudoDe({base.servidor, nome}, usuario, senha)) {
      case Conteudo::Nada: return nome;
      case Conteudo::Banco:
      case Conteudo::OutroArquivo: continue;
      case Conteudo::Desconhecido:
        throw Exception(Format(
            "CriarDataBaseVazia: não foi possível saber se o arquivo %s já existe, e ele não será sobrescrito", nome));
    }
  }
  throw Exception(
      Format("CriarDataBaseVazia: não há nome livre para o backup ao lado de %s: remova os backups antigos dele",
             base.caminho));
}

// What a failed creation made is no database of anyone's. What was there before it ran is not its own.
std::string RemoverOQueFez(const Local& destino, Texto usuario, Texto senha) {
  try {
    if (ConteudoDe(destino, usuario, senha) != Conteudo::Nada) RemoverBanco(destino, usuario, senha);
    return {};
  } catch (const std::exception& erro) {
    return Format("%sO banco incompleto %s ficou e não pôde ser removido: %s; remova-o antes de usar esse nome",
                  QuebraDeLinha, destino.Nome(), erro.what());
  }
}

}  // namespace

// Alone among the exports, it tells the user of a failure and does not raise.
void CriarDataBase(TnDMConexao& _AConexao, Texto _ADataBase, Texto _AUserName, Texto _APassword) {
  const Endereco endereco = SepararHost(_ADataBase);
  const Local destino{endereco.host, endereco.caminho};
  std::string usuario;
  std::string senha;
  std::string provisorio;
  bool remover = false;  // What stands under the name, or beside it, is this call's own, and not whole.
  try {
    usuario = InformadoOuDaConexao(_AUserName, _AConexao, "USER_NAME");
    senha = InformadoOuDaConexao(_APassword, _AConexao, "PASSWORD");
    RecusarUsuarioLongo("CriarDataBase", usuario);
    ExigirNome("CriarDataBase", destino.caminho, "o caminho do banco a criar");
    RecusarDoisPontos("CriarDataBase", destino.caminho);
    // A name that cannot be looked at counts as taken: nothing under it is removed.
    const bool existia = ConteudoDe(destino, usuario, senha) != Conteudo::Nada;
    if (!FileExists(CaminhoDaBibliotecaDosComponentes())) CopiarBibliotecaCliente();
    // Its functions take a while to declare, and are there only at the end: a database without them, which a killed
    // caller would leave under the name, or which a user opened meanwhile, would fail the application later.
    provisorio = existia ? "" : BancoProvisorio(destino);
    const Local feito{destino.servidor, provisorio};

    remover = !existia;
    NoServidor({}, destino.servidor.empty() ? "local" : destino.servidor,
               [nome = provisorio.empty() ? std::string(_ADataBase) : feito.Nome(),
                parametros = TStringList{"USER " + Delimitar(usuario, "'", "'"),
                                         "PASSWORD " + Delimitar(senha, "'", "'")}](Andamento& andamento) {
                 andamento.Etapa("criava o banco " + nome);
                 std::optional<TIBDatabase> banco(std::in_place);
                 banco->DatabaseName = nome;
                 banco->Params = parametros;
                 banco->CreateDatabase();
                 andamento.Etapa("declarava as funções externas no banco " + nome);
                 {
                   TIBTransaction transacao(*banco);
                   TIBScript script(transacao);
                   for (const char* texto : {FBUDF, IB_UDF2, DECLARATIONS_ALL_DIALECT3, scriptFinal})
                     script.ExecuteScript(texto);
                 }
                 andamento.Etapa("encerrava a conexão com o banco criado " + nome);
                 banco.reset();
               });
    // Whole: when it cannot take the name, the message tells where it is.
    remover = false;
    if (!provisorio.empty()) DarONome("CriarDataBase", "criado", provisorio, destino.caminho);
  } catch (const std::exception& erro) {
    std::string mensagem = (erro.what() + QuebraDeLinha).append(_ADataBase);
    if (remover)
      mensagem += RemoverOQueFez({destino.servidor, provisorio.empty() ? destino.caminho : provisorio}, usuario, senha);
    nShowMessage(mensagem);
    WriteLog(mensagem, "CriarDataBase");
  }
}

void CriarDataBaseVazia(TnDMConexao& _AConexao, Texto _ADataBase, Texto _AUserName, Texto _APassword,
                        bool _AInactiveIndices) {
  const TnSQLConnection& conexao = _AConexao.Conexao();
  // The copy's owner logs in only for the restore, after the backup is made.
  RecusarUsuarioLongo("CriarDataBaseVazia", InformadoOuDaConexao(_AUserName, _AConexao, "USER_NAME"));
  ExigirNome("CriarDataBaseVazia", SepararHost(_ADataBase).caminho, "o caminho do banco a criar");
  RecusarDoisPontos("CriarDataBaseVazia", SepararHost(_ADataBase).caminho);
  ComConexaoFechada(_AConexao, "CriarDataBaseVazia", [&] {
    const std::string origem = conexao.GetDATABASENAME_KEY();
    const std::string usuario = Parametro(_AConexao, "USER_NAME");
    const std::string senha = Parametro(_AConexao, "PASSWORD");
    // Only a database's name can carry a host: in a file's, the tool would take it for a folder. The backup is
    // written by the server of the connection's database.
    const Local base{SepararHost(origem).host, ChangeFileExt(SepararHost(_ADataBase).caminho, "")};
    const std::string arquivo = BackupLivre(base, usuario, senha);

    Backup(origem, usuario, senha, arquivo, /*_AUseService=*/true, /*_AProgress=*/nullptr, /*_ACircular=*/false,
           /*_AQuiet=*/false, _AConexao.VersaoBibliotecaCliente, conexao.BibliotecaCliente, /*_AMetadataOnly=*/true);
    try {
      Restore(NoHost(SepararHost(origem).host, _ADataBase), InformadoOuDaConexao(_AUserName, _AConexao, "USER_NAME"),
              InformadoOuDaConexao(_APassword, _AConexao, "PASSWORD"), arquivo, /*_AUseService=*/true,
              /*_AProgress=*/nullptr, /*_ACircular=*/false, /*_AQuiet=*/false, _AConexao.VersaoBibliotecaCliente,
              conexao.BibliotecaCliente, _AInactiveIndices);
    } catch (const std::exception&) {
      // The backup was made for this copy alone.
      const Local backup{base.servidor, arquivo};
      std::error_code erro;
      if (backup.Visivel()) std::filesystem::remove(backup.caminho, erro);
      throw;
    }
  });
}
