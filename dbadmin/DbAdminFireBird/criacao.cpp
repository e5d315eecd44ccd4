// New databases: one with the external functions declared, and an empty copy of the connection's.

#include "DbAdminFirebirdUtil.h"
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

}  // namespace

// Alone among the exports, it tells the user of a failure and does not raise.
void CriarDataBase(TnDMConexao& _AConexao, Texto _ADataBase, Texto _AUserName, Texto _APassword) {
  try {
    if (!FileExists(CaminhoDaBibliotecaDosComponentes())) CopiarBibliotecaCliente();

    TIBDatabase banco;
    banco.DatabaseName = _ADataBase;
    banco.Params = {"USER " + Delimitar(InformadoOuDaConexao(_AUserName, _AConexao, "USER_NAME"), "'", "'"),
                    "PASSWORD " + Delimitar(InformadoOuDaConexao(_APassword, _AConexao, "PASSWORD"), "'", "'")};
    banco.CreateDatabase();

    TIBTransaction transacao(banco);
    TIBScript script(transacao);
    for (const char* texto : {FBUDF, IB_UDF2, DECLARATIONS_ALL_DIALECT3, scriptFinal}) script.ExecuteScript(texto);
  } catch (const std::exception& erro) {
    const std::string mensagem = (erro.what() + QuebraDeLinha).append(_ADataBase);
    nShowMessage(mensagem);
    WriteLog(mensagem, "CriarDataBase");
  }
}

void CriarDataBaseVazia(TnDMConexao& _AConexao, Texto _ADataBase, Texto _AUserName, Texto _APassword,
                        bool _AInactiveIndices) {
  const TnSQLConnection& conexao = _AConexao.Conexao();
  ComConexaoFechada(_AConexao, [&] {
    const std::string origem = conexao.GetDATABASENAME_KEY();
    // Only a database's name can carry a host: in a file's, the tool would take it for a folder.
    const std::string arquivo = ChangeFileExt(SepararHost(_ADataBase).caminho, ".fbk");

    Backup(origem, Parametro(_AConexao, "USER_NAME"), Parametro(_AConexao, "PASSWORD"), arquivo, /*_AUseService=*/true,
           /*_AProgress=*/nullptr, /*_ACircular=*/false, /*_AQuiet=*/false, _AConexao.VersaoBibliotecaCliente,
           conexao.BibliotecaCliente, /*_AMetadataOnly=*/true);
    Restore(NoHost(SepararHost(origem).host, _ADataBase), InformadoOuDaConexao(_AUserName, _AConexao, "USER_NAME"),
            InformadoOuDaConexao(_APassword, _AConexao, "PASSWORD"), arquivo, /*_AUseService=*/true,
            /*_AProgress=*/nullptr, /*_ACircular=*/false, /*_AQuiet=*/false, _AConexao.VersaoBibliotecaCliente,
            conexao.BibliotecaCliente, _AInactiveIndices);
  });
}
