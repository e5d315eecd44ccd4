#include "common/gerenciador.h"

#include <algorithm>
#include <exception>

void ExigirParametro(bool informado, Texto funcao, Texto parametro) {
  if (!informado) throw Exception(Format("%s: %s não poder ser nil", funcao, parametro));
}

std::string Delimitar(Texto texto, Texto abre, Texto fecha) {
  return std::string(abre).append(StringReplace(texto, fecha, std::string(fecha).append(fecha))).append(fecha);
}

std::string Parametro(const TnDMConexao& conexao, Texto nome) { return Values(conexao.Conexao().Params(), nome); }

void RemoverSeFalhar(TnSQLConnection& conexao, const VerbatimSQL& remocao, Texto ficou,
                     const std::function<void()>& passos) {
  try {
    passos();
  } catch (const std::exception& erro) {
    try {
      conexao.ExecuteDirect(remocao);
    } catch (const std::exception& falha) {
      throw Exception(Format("%s%s%s e não pôde ser removido: %s", erro.what(), QuebraDeLinha, ficou, falha.what()));
    }
    throw;
  }
}

namespace {

// The clone closes with the connection, and rolls back what the caller left open on it as well. Asking for it opens
// one where there was none, which the close then ends; one that cannot be opened holds no work.
bool CloneEmTransacao(TnSQLConnection& principal) {
  try {
    return principal.CloneConnection().InTransaction();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

void ComConexaoFechada(const TnDMConexao& conexao, Texto funcao, const std::function<void()>& trabalho) {
  // Closing the connection rolls back what is open on it: the caller's work would be gone without a word.
  if (conexao.Conexao().InTransaction()) {
    throw Exception(
        Format("%s: a conexão tem uma transação aberta, que fechá-la desfaria: confirme-a ou desfaça-a antes", funcao));
  }
  if (CloneEmTransacao(conexao.Conexao())) {
    throw Exception(Format(
        "%s: a segunda conexão desta tem uma transação aberta, que fechá-la desfaria: confirme-a ou desfaça-a antes",
        funcao));
  }
  conexao.Conexao().Close();
  ExecutarEDepois(trabalho, [&] { conexao.Conexao().Open(); });
}

Endereco SepararHost(Texto banco) {
  std::string resto(banco);
  const std::string inicio = PegarProximoToken(resto, ":");
  if (resto.empty() || CharLength(inicio) < 2) return {.caminho = std::string(banco)};
  return {inicio, resto};
}

std::string NoHost(Texto host, Texto banco) {
  if (CharLength(host) < 2 || !SepararHost(banco).host.empty()) return std::string(banco);
  return Format("%s:%s", host, banco);
}

void AcrescentarUsuarios(const TnClientDataSet& sessoes, TStringList& usuarios) {
  for (const Registro& sessao : sessoes) usuarios.push_back(sessao["USERNAME"].AsString());
}

void ListarUsuariosConectados(const TnDMConexao& conexao, TStringList* usuarios, Texto consulta) {
  ExigirParametro(usuarios, "PegarUsuarios", "_AUser");
  TnSQLConnection& principal = conexao.Conexao();
  bool iniciada = false;
  try {
    if (principal.InTransaction()) {
      // The open transaction is the caller's and holds its work: on PostgreSQL any failure in it would spoil it all,
      // and Firebird would read the sessions as they were when it first looked. The clone asks, between transactions
      // of its own. It stays open with the connection, and is one of the caller's sessions in the list.
      AcrescentarUsuarios(principal.CloneConnection().Query(consulta), *usuarios);
      return;
    }
    conexao.StartTransaction();
    iniciada = true;
    AcrescentarUsuarios(ExecutarSQL(consulta), *usuarios);
    conexao.Commit();
  } catch (const std::exception& erro) {
    if (iniciada) conexao.RollBack();
    // An empty list reads as "nobody is connected", which nobody looked for.
    throw Exception(Format("PegarUsuarios: não foi possível listar as sessões: %s", erro.what()));
  }
}

std::string VersaoComPontos(std::int64_t versao) {
  std::string texto = std::to_string(versao);
  for (const std::size_t posicao : {2, 7, 10}) texto.insert(std::min(posicao, texto.size()), ".");
  return texto;
}
