#include "common/gerenciador.h"

#include <algorithm>
#include <cctype>
#include <exception>

void ExigirParametro(bool informado, Texto funcao, Texto parametro) {
  if (!informado) throw Exception(Format("%s: %s não poder ser nil", funcao, parametro));
}

void ExigirNome(Texto funcao, Texto caminho, Texto oQue) {
  if (Trim(caminho).empty() || caminho.ends_with('/') || caminho.ends_with('\\') || caminho.ends_with(':')) {
    throw Exception(Format("%s: informe %s, e não só uma pasta", funcao, oQue));
  }
}

std::string Delimitar(Texto texto, Texto abre, Texto fecha) {
  return std::string(abre).append(StringReplace(texto, fecha, std::string(fecha).append(fecha))).append(fecha);
}

std::string Parametro(const TnDMConexao& conexao, Texto nome) { return Values(conexao.Conexao().Params(), nome); }

void RemoverSeFalhar(const std::function<void()>& remocao, Texto ficou, const std::function<void()>& passos) {
  try {
    passos();
  } catch (const std::exception& erro) {
    try {
      remocao();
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
  // An absolute path is a file of this machine's, whatever colons its name holds: "/x/livro:2023.fdb", "C:\\x:y.fdb".
  const bool unidade = banco.size() >= 3 && std::isalpha(static_cast<unsigned char>(banco[0])) != 0 &&
                       banco[1] == ':' && (banco[2] == '\\' || banco[2] == '/');
  if (banco.starts_with('/') || unidade) return {.caminho = std::string(banco)};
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

namespace {

// On the caller's own session, which the list rightly holds. The savepoint keeps the caller's work from any failure of
// the listing. What failed first is what the user must read: a session that the server dropped fails the listing,
// and then its rollback too.
void ListarSobPontoDeSalvamento(TnSQLConnection& principal, TStringList& usuarios, Texto consulta, Texto renovacao) {
  principal.ExecuteDirect("savepoint DBMIG_SESSOES");
  try {
    (void)principal.Query(renovacao);
    AcrescentarUsuarios(principal.Query(consulta), usuarios);
  } catch (const std::exception& erro) {
    try {
      principal.ExecuteDirect("rollback to savepoint DBMIG_SESSOES");
      principal.ExecuteDirect("release savepoint DBMIG_SESSOES");
    } catch (const std::exception& desfazer) {
      throw Exception(Format("%s%sA transação não pôde voltar ao ponto de antes da listagem: %s", erro.what(),
                             QuebraDeLinha, desfazer.what()));
    }
    throw;
  }
  principal.ExecuteDirect("release savepoint DBMIG_SESSOES");
}

// It leaves itself out, since it is gone when the list is read. The connection's clone would stay open, and be listed
// from then on as one more session of the caller's.
void ListarNumaSessaoPropria(const TnSQLConnection& principal, TStringList& usuarios, Texto consulta) {
  TnSQLConnection propria(principal.Server(), principal.Settings());
  propria.Open();
  for (const Registro& sessao : propria.Query(consulta)) {
    if (sessao["PROPRIA"].AsInteger() != 1) usuarios.push_back(sessao["USERNAME"].AsString());
  }
}

}  // namespace

void ListarUsuariosConectados(const TnDMConexao& conexao, TStringList* usuarios, Texto consulta, Texto renovacao) {
  ExigirParametro(usuarios, "PegarUsuarios", "_AUser");
  TnSQLConnection& principal = conexao.Conexao();
  bool iniciada = false;
  try {
    if (principal.InTransaction()) {
      // The open transaction is the caller's and holds its work: on PostgreSQL any failure in it would spoil it all,
      // and the server would read the sessions as they were when the transaction first looked.
      if (renovacao.empty()) {
        ListarNumaSessaoPropria(principal, *usuarios, consulta);
      } else {
        ListarSobPontoDeSalvamento(principal, *usuarios, consulta, renovacao);
      }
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
