#include "protocolo.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array mensagens{
    "Query Parameters missing or incorrect",
    "Unexpected Output buffer value",
    "SPB Constant Not supported",
    "SPB Constant Unknown",
    "Firebird library fbclient.dll not found in the path. Please install InterBase to use this functionality",
};

struct ParametroDoServico {
  Texto nome;
  char codigo;
  bool aceito = false;
};

constexpr ParametroDoServico parametrosDoServico[]{
    {"version1", 1},
    {"current_version", 2},
    {"version", 2},
    {"user_name", 28, true},
    {"sys_user_name", 19},
    {"sys_user_name_enc", 31},
    {"password", 29, true},
    {"password_enc", 30},
    {"command_line", 105},
    {"dbname", 106},
    {"verbose", 107},
    {"options", 108},
    {"connect_timeout", 57},
    {"dummy_packet_interval", 58},
    {"sql_role_name", 60, true},
};

constexpr char numeroDeConexoes = 5;
constexpr char numeroDeBancos = 6;
constexpr char nomeDoBanco = 106;
constexpr char fimDaInformacao = 127;

/// Reads a reply from its start, and never past its end.
class Leitor {
 public:
  explicit Leitor(Texto resposta) : resto_(resposta) {}

  bool EstaEm(char marca) const { return resto_.starts_with(marca); }

  void Exigir(char marca) {
    if (Bytes(1).front() != marca) Falhar(Mensagem::RespostaInesperada);
  }

  Texto Bytes(std::size_t tamanho) {
    if (tamanho > resto_.size()) Falhar(Mensagem::RespostaInesperada);
    const Texto bytes = resto_.substr(0, tamanho);
    resto_.remove_prefix(tamanho);
    return bytes;
  }

  /// The least significant byte comes first.
  std::uint32_t Inteiro(std::size_t tamanho) {
    const Texto bytes = Bytes(tamanho);
    std::uint32_t valor = 0;
    for (std::size_t i = 0; i < tamanho; ++i) valor |= std::uint32_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return valor;
  }

 private:
  Texto resto_;
};

}  // namespace

void Falhar(Mensagem mensagem) {
  throw Exception(mensagens.at(static_cast<int>(mensagem) - static_cast<int>(Mensagem::ConsultaVazia)));
}

std::string MontarParametrosDoServico(const TStringList& parametros) {
  constexpr Texto prefixo = "isc_spb_";
  constexpr char versao = 2;

  std::string buffer{versao, versao};
  for (const std::string& linha : parametros) {
    std::string nome = LowerCase(NameOf(linha));
    if (nome.starts_with(prefixo)) nome.erase(0, prefixo.size());
    const auto* parametro = std::ranges::find(parametrosDoServico, nome, &ParametroDoServico::nome);
    if (parametro == std::end(parametrosDoServico)) continue;
    if (!parametro->aceito) Falhar(Mensagem::ParametroDesconhecido);

    // The length has one byte: the tail of a longer value would be read as further parameters.
    const std::string valor = ValueOf(linha);
    if (valor.size() > 255) throw Exception(Format("PegarDataBases: o parâmetro %s tem mais de 255 bytes", nome));
    buffer += {parametro->codigo, static_cast<char>(valor.size())};
    buffer += valor;
  }
  return buffer;
}

void LerBancosEmUso(Texto resposta, TStringList& bancos, std::int32_t& numAtt, std::int32_t& numDbs) {
  Leitor leitor(resposta);
  leitor.Exigir(InformacaoDosBancos);
  leitor.Exigir(numeroDeConexoes);
  numAtt = static_cast<std::int32_t>(leitor.Inteiro(4));
  leitor.Exigir(numeroDeBancos);
  numDbs = static_cast<std::int32_t>(leitor.Inteiro(4));
  while (!leitor.EstaEm(fimDaInformacao)) {
    leitor.Exigir(nomeDoBanco);
    bancos.emplace_back(leitor.Bytes(leitor.Inteiro(2)));
  }
}
