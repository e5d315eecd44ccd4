// The Firebird manager: the server's version, its sessions and its users.

#include "DbAdminFirebirdUtil.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/prazo.h"
#include "host/dialogs.h"
#include "host/firebird_components.h"
#include "instalacao.h"

namespace {

std::string VersaoDoServidor(TnSQLConnection& conexao) {
  try {
    return PegarProximoTokenSomente(Trim(Values(conexao.GetInfoReport(), "Server version ")), "\r");
  } catch (const std::exception& erro) {
    std::string resposta = Format("Erro: %s", erro.what());
    WriteLog(resposta, "Versao");
    return resposta;
  }
}

std::string VersaoDaEstrutura(TnSQLConnection& conexao) {
  try {
    return " ODS " +
           conexao.Query("select MON$ODS_MAJOR||'.'||MON$ODS_MINOR ODS from MON$DATABASE").First()["ODS"].AsString();
  } catch (const std::exception&) {
    return {};
  }
}

// The host's name, or "" for this machine, with what the services manager takes for a login.
struct Seguranca {
  std::string host;
  TStringList parametros;
};

Seguranca ServicoDeSeguranca(const TnDMConexao& conexao, Texto servidorPadrao) {
  CopiarBibliotecaCliente();
  const std::string host = SepararHost(conexao.Conexao().GetDATABASENAME_KEY()).host;
  return {host.empty() ? std::string(servidorPadrao) : host,
          {"USER_NAME=" + Parametro(conexao, "USER_NAME"), "PASSWORD=" + Parametro(conexao, "PASSWORD")}};
}

// On the server's services manager, which may stop answering, and keep a detach waiting as well.
void NoServicoDeSeguranca(Texto funcao, const Seguranca& seguranca, std::string oQue,
                          std::function<void(TIBSecurityService&)> trabalho) {
  NoServidor(funcao, seguranca.host.empty() ? "local" : seguranca.host,
             [seguranca, oQue = std::move(oQue), trabalho = std::move(trabalho)](Andamento& andamento) {
               std::optional<TIBSecurityService> servico(std::in_place, seguranca.host, seguranca.parametros);
               andamento.Etapa(oQue);
               trabalho(*servico);
               andamento.Etapa("encerrava a conexão com o gerenciador de serviços, depois de ter feito o pedido");
               servico.reset();
             });
}

// The server keeps a user's name in capitals, but at login it raises only a name that could be written without
// quotes in SQL, and takes any other as it is typed: "o'brien2" is kept as O'BRIEN2 and can never log in.
bool EhNomeSemAspas(Texto nome) {
  const auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const auto outro = [&](char c) { return letra(c) || (c >= '0' && c <= '9') || c == '_' || c == '$'; };
  return !nome.empty() && letra(nome.front()) && std::ranges::all_of(nome.substr(1), outro);
}

void RecusarUsuarioNovo(Texto nome, Texto senha) {
  if (Trim(nome).empty()) throw Exception("AddUser: informe o nome do usuário");
  if (!EhNomeSemAspas(nome)) {
    throw Exception(
        Format("AddUser: o nome de usuário %s não serviria para entrar: use só letras sem acento, "
               "algarismos, _ e $, começando por uma letra",
               nome));
  }
  if (senha.empty()) throw Exception("AddUser: informe a senha do usuário");
}

enum class Acao { Incluir, Excluir, Alterar };

void ManterUsuario(Acao acao, const TnDMConexao& conexao, Texto nome, Texto senha = {}, Texto primeiroNome = {},
                   Texto nomeDoMeio = {}, Texto sobrenome = {}) {
  const TUserInfo usuario{std::string(nome), std::string(primeiroNome), std::string(nomeDoMeio),
                          std::string(sobrenome)};
  const Seguranca seguranca = ServicoDeSeguranca(conexao, "localhost");
  switch (acao) {
    case Acao::Incluir:
      return NoServicoDeSeguranca(
          "AddUser", seguranca, "incluía o usuário " + usuario.UserName,
          [usuario, senha = std::string(senha)](TIBSecurityService& servico) { servico.AddUser(usuario, senha); });
    case Acao::Excluir:
      return NoServicoDeSeguranca("DeleteUser", seguranca, "excluía o usuário " + usuario.UserName,
                                  [usuario](TIBSecurityService& servico) { servico.DeleteUser(usuario.UserName); });
    case Acao::Alterar:
      return NoServicoDeSeguranca(
          "ModifyUser", seguranca, "alterava o usuário " + usuario.UserName,
          [usuario, senha = std::string(senha)](TIBSecurityService& servico) { servico.ModifyUser(usuario, senha); });
  }
}

}  // namespace

std::string Versao(TnDMConexao& _AConexao) {
  TnSQLConnection& clone = _AConexao.Conexao().CloneConnection();
  const std::string servidor = VersaoDoServidor(clone);
  return servidor + VersaoDaEstrutura(clone);
}

void PegarUsuarios(TnDMConexao& _AConexao, TStringList* _AUser) {
  ListarUsuariosConectados(_AConexao, _AUser, R"(
      select trim(MON$USER) || ' em ' || trim(MON$REMOTE_ADDRESS) || ' no ' || trim(MON$REMOTE_PROCESS) USERNAME,
             iif(MON$ATTACHMENT_ID = CURRENT_CONNECTION, 1, 0) PROPRIA
        from MON$ATTACHMENTS
       where MON$USER <> 'Cache Writer' and MON$USER <> 'Garbage Collector')");
}

void AddUser(TnDMConexao& _AConexao, Texto AUserName, Texto AUserPass, Texto /*AGroupName*/, Texto AFirstName,
             Texto AMiddleName, Texto ALastName) {
  RecusarUsuarioNovo(AUserName, AUserPass);
  ManterUsuario(Acao::Incluir, _AConexao, AUserName, AUserPass, AFirstName, AMiddleName, ALastName);
}

void DeleteUser(TnDMConexao& _AConexao, Texto AUserName) { ManterUsuario(Acao::Excluir, _AConexao, AUserName); }

void ModifyUser(TnDMConexao& _AConexao, Texto AUserName, Texto AUserPass, Texto /*AGroupName*/, Texto AFirstName,
                Texto AMiddleName, Texto ALastName) {
  ManterUsuario(Acao::Alterar, _AConexao, AUserName, AUserPass, AFirstName, AMiddleName, ALastName);
}

void PegarUser(TnDMConexao& _AConexao, TStringList* _AUsr) {
  ExigirParametro(_AUsr, "PegarUser", "_AUsr");
  auto usuarios = std::make_shared<std::vector<TUserInfo>>();
  NoServicoDeSeguranca("PegarUser", ServicoDeSeguranca(_AConexao, /*servidorPadrao=*/""), "listava os usuários",
                       [usuarios](TIBSecurityService& servico) { *usuarios = servico.DisplayUsers(); });
  for (const TUserInfo& usuario : *usuarios) {
    _AUsr->push_back(Join({usuario.UserName, usuario.FirstName, usuario.MiddleName, usuario.LastName}, ";"));
  }
}

std::string PegarPlan(TnDMConexao& /*_AConexao*/, Texto /*_ASql*/) { return {}; }
