// The databases that the server has in use. The client library is loaded for the call, not linked.

#include <array>
#include <memory>
#include <optional>

#include "DbAdminFirebirdUtil.h"
#include "common/prazo.h"
#include "protocolo.h"

namespace {

using Status = std::intptr_t;
using Handle = std::uint32_t;
using Tamanho = std::uint16_t;

using Attach = Status(Status*, Tamanho, const char* servico, Handle*, Tamanho, const char* parametros);
using Query = Status(Status*, Handle*, Handle* reservado, Tamanho, const char* envio, Tamanho, const char* pedido,
                     Tamanho, char* resposta);
using Detach = Status(Status*, Handle*);
using SqlCode = std::int32_t(const Status*);
using Interprete = std::int32_t(char* mensagem, Status** proxima);

/// An attachment to a server's services manager. One that the server refused shows in the first query.
class Servico {
 public:
  Servico(const std::string& nome, const TStringList& parametros) {
    auto* attach = biblioteca_.Find<Attach>("isc_service_attach");
    if (!attach) Falhar(Mensagem::BibliotecaAusente);
    const std::string buffer = MontarParametrosDoServico(parametros);
    VerificarErroCliente(attach(status_.data(), nome.size(), nome.data(), &handle_, buffer.size(), buffer.data()),
                         /*levantar=*/false);
  }

  Servico(const Servico&) = delete;
  Servico& operator=(const Servico&) = delete;

  ~Servico() {
    if (auto* detach = biblioteca_.Find<Detach>("isc_service_detach")) detach(status_.data(), &handle_);
  }

  std::string Consultar(Texto pedido) {
    if (pedido.empty()) Falhar(Mensagem::ConsultaVazia);
    auto& query = biblioteca_.Require<Query>("isc_service_query");
    std::string resposta(32000, '\0');
    VerificarErroCliente(query(status_.data(), &handle_, nullptr, 0, nullptr, pedido.size(), pedido.data(),
                               resposta.size(), resposta.data()),
                         /*levantar=*/true);
    return resposta;
  }

 private:
  Status VerificarErroCliente(Status resultado, bool levantar) {
    if (levantar && resultado > 0) throw Exception(TextoDoErro());
    return resultado;
  }

  std::string TextoDoErro() {
    const std::int32_t sqlcode = biblioteca_.Require<SqlCode>("isc_sqlcode")(status_.data());
    auto& interprete = biblioteca_.Require<Interprete>("isc_interprete");

    std::string texto;
    std::array<char, 20480> mensagem{};
    for (Status* proxima = status_.data(); interprete(mensagem.data(), &proxima) > 0;) {
      if (!texto.empty() && !texto.ends_with('\n')) texto += QuebraDeLinha;
      texto += mensagem.data();
    }
    if (texto.ends_with('.')) texto.pop_back();
    return Format("%s sqlcode:%d IBErrorCode:%d", texto, sqlcode, status_[1]);
  }

  TnBiblioteca biblioteca_{"fbclient.dll"};
  std::array<Status, 20> status_{};
  Handle handle_ = 0;
};

}  // namespace

void PegarDataBases(TnDMConexao& _AConexao, TStringList* _ADbs, std::int32_t& _ANumAtt, std::int32_t& _ANumDbs) {
  ExigirParametro(_ADbs, "PegarDataBases", "_ADbs");
  _ANumAtt = 0;

  const TnSQLConnection& conexao = _AConexao.Conexao();
  const std::string host = SepararHost(conexao.GetDATABASENAME_KEY()).host;
  const std::string nome = TemDados("", host, ":") + "service_mgr";
  auto resposta = std::make_shared<std::string>();
  NoServidor("PegarDataBases", host.empty() ? "local" : host,
             [nome, parametros = conexao.Params(), resposta](Andamento& andamento) {
               std::optional<Servico> servico(std::in_place, nome, parametros);
               andamento.Etapa("listava os bancos em uso");
               *resposta = servico->Consultar({&InformacaoDosBancos, 1});
               andamento.Etapa("encerrava a conexão com o gerenciador de serviços, depois de listar os bancos");
               servico.reset();
             });
  LerBancosEmUso(*resposta, *_ADbs, _ANumAtt, _ANumDbs);
}
