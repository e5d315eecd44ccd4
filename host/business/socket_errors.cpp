/*
 * Fills DAVOERROSOQUETE from a fixed catalogue of Winsock errors, with a name, a description and
 * guidance for each code. Write inserts the codes that the table lacks as it meets them, and
 * gathers the texts of those already there for updates at the end. One transaction covers both
 * steps.
 */
#include "host/socket_errors.h"

#include "host/code_texts.h"
#include "host/query.h"
#include "host/sql.h"

namespace {

// Write unpacks the fields by position, and three of them share a type: reordering them would swap
// texts without a compile error.
struct SocketError {
  int code;
  const char* name;
  const char* description;
  const char* guidance;
};

// These texts are shared between codes, so a change to one reaches each row that names it.
constexpr const char* checkNetwork = "Verifique a conexão de rede deste computador e tente novamente.";
constexpr const char* checkFirewall = "Verifique se o firewall, o antivírus ou o proxy permitem a conexão.";
constexpr const char* checkAddress = "Confira o endereço e a porta configurados para o serviço.";
constexpr const char* tryLater = "Aguarde alguns minutos e tente novamente.";

constexpr SocketError catalogue[]{
    {10013, "WSAEACCES", "O sistema negou o acesso ao soquete.", checkFirewall},
    {10048, "WSAEADDRINUSE", "A porta já está em uso por outro programa.", checkAddress},
    {10049, "WSAEADDRNOTAVAIL", "O endereço pedido não pode ser usado neste computador.", checkAddress},
    {10050, "WSAENETDOWN", "A rede está fora do ar.", checkNetwork},
    {10051, "WSAENETUNREACH", "Não há rota até a rede do servidor.", checkNetwork},
    {10053, "WSAECONNABORTED", "A conexão foi interrompida neste computador.", checkFirewall},
    {10054, "WSAECONNRESET", "O servidor encerrou a conexão sem aviso.", tryLater},
    {10057, "WSAENOTCONN", "O soquete não está conectado.", checkNetwork},
    {10060, "WSAETIMEDOUT", "O servidor não respondeu a tempo.", tryLater},
    {10061, "WSAECONNREFUSED", "O servidor recusou a conexão.", checkAddress},
    {10065, "WSAEHOSTUNREACH", "Não há rota até o servidor.", checkNetwork},
    {11001, "WSAHOST_NOT_FOUND", "O nome do servidor não foi encontrado.", checkAddress},
    {11002, "WSATRY_AGAIN", "O serviço de nomes não respondeu.", tryLater},
};

}  // namespace

void TnDavoErroSoqueteConversao::Write(bool refresh) {
  dm_.StartTransaction();
  try {
    // One list for each text column, since each update below names a single column. With all 13
    // codes present, a refresh puts 13 entries in each list; on an empty table the lists stay
    // empty and 13 rows are inserted.
    std::vector<TextoDoCodigo> names;
    std::vector<TextoDoCodigo> descriptions;
    std::vector<TextoDoCodigo> guidances;
    for (const auto& [code, name, description, guidance] : catalogue) {
      // A code already there takes neither branch without a refresh, so its row keeps the texts it
      // has.
      if (!nDMSQLDataSet.PegarTemRegistro("DAVOERROSOQUETE", "CODIGOERRO", FormatSQL("CODIGOERRO = %s", code))) {
        dm_.ExecutarSQL(MontarInsert("DAVOERROSOQUETE", "CODIGOERRO, NOMEERRO, DESCRICAO, ORIENTACAO",
                                     {code, name, description, guidance}));
      } else if (refresh) {
        names.push_back({code, name});
        descriptions.push_back({code, description});
        guidances.push_back({code, guidance});
      }
    }
    // Bringing the catalogue up to date is the point of the refresh: each text goes over a customer's own, told.
    AtualizarTextosDosCodigos(dm_, {"DAVOERROSOQUETE", "CODIGOERRO", "NOMEERRO"}, names);
    AtualizarTextosDosCodigos(dm_, {"DAVOERROSOQUETE", "CODIGOERRO", "DESCRICAO"}, descriptions);
    AtualizarTextosDosCodigos(dm_, {"DAVOERROSOQUETE", "CODIGOERRO", "ORIENTACAO"}, guidances);
    dm_.Commit();
  } catch (...) {
    // A failure at any code or update undoes the rows inserted before it too, and the caller still
    // gets the error.
    dm_.RollBack();
    throw;
  }
}
