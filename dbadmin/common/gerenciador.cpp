#include "common/gerenciador.h"

#include <algorithm>

void ExigirParametro(bool informado, Texto funcao, Texto parametro) {
  if (!informado) throw Exception(Format("%s: %s não poder ser nil", funcao, parametro));
}

std::string Delimitar(Texto texto, Texto abre, Texto fecha) {
  return std::string(abre).append(StringReplace(texto, fecha, std::string(fecha).append(fecha))).append(fecha);
}

std::string Parametro(const TnDMConexao& conexao, Texto nome) { return Values(conexao.Conexao().Params(), nome); }

void ExecutarEDepois(const std::function<void()>& trabalho, const std::function<void()>& depois) {
  try {
    trabalho();
  } catch (...) {
    depois();
    throw;
  }
  depois();
}

void ComConexaoFechada(const TnDMConexao& conexao, const std::function<void()>& trabalho) {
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

void AcrescentarUsuarios(Texto consulta, TStringList& usuarios) {
  for (const Registro& sessao : ExecutarSQL(consulta)) usuarios.push_back(sessao["USERNAME"].AsString());
}

void ListarUsuariosConectados(const TnDMConexao& conexao, TStringList* usuarios, Texto consulta) {
  ExigirParametro(usuarios, "PegarUsuarios", "_AUser");
  bool iniciada = false;
  try {
    conexao.StartTransaction();
    iniciada = true;
    AcrescentarUsuarios(consulta, *usuarios);
    conexao.Commit();
  } catch (const std::exception&) {
    // A transaction that was open already is the caller's, and holds the caller's work.
    if (iniciada) conexao.RollBack();
  }
}

std::string VersaoComPontos(std::int64_t versao) {
  std::string texto = std::to_string(versao);
  for (const std::size_t posicao : {2, 7, 10}) texto.insert(std::min(posicao, texto.size()), ".");
  return texto;
}
