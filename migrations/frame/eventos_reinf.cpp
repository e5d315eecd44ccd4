#include "frame/eventos_reinf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "host/carried_values.h"
#include "host/notices.h"

namespace {

constexpr std::string_view camposTransacao = "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO";

using Linha = std::vector<Variant>;
/// An instance's company and transaction code.
using Transacao = std::pair<std::int64_t, std::int64_t>;
/// An instance's texts by key. Nothing keeps the store from holding a key more than once.
using Instancia = std::multimap<std::string, std::string>;

std::string Codigo(const EventoReinf& evento) { return TnReinfEventoEnum::EnumToName(evento.membro); }
std::string Tabela(const EventoReinf& evento) { return "ESOCIALDADOS" + StringReplace(Codigo(evento), "-", ""); }

/// The event's rows in the store, those of one instance together and the instances in the order of their keys.
TnClientDataSet LerDados(const EventoReinf& evento) {
  return ExecutarSQL(
      FormatSQL("SELECT ESD.CODIGOEMPRESA, ESD.CODIGOESOCIALTRANSACAO, ESD.CAMPO, ESD.VALOR "
                "FROM ESOCIALTRANSACAO EST JOIN ESOCIALDADOS ESD ON ESD.CODIGOEMPRESA = EST.CODIGOEMPRESA "
                "AND ESD.CODIGOESOCIALTRANSACAO = EST.CODIGOESOCIALTRANSACAO WHERE EST.EVENTO = %s "
                "ORDER BY ESD.CODIGOEMPRESA, ESD.CODIGOESOCIALTRANSACAO",
                Codigo(evento)));
}

/// Hands each instance to `usar` in turn, holding only one of them.
template <typename Usar>
void ParaCadaInstancia(const TnClientDataSet& dados, Usar usar) {
  std::optional<Transacao> atual;
  Instancia instancia;
  for (const Registro& dado : dados) {
    const Transacao transacao{dado["CODIGOEMPRESA"].AsInteger(), dado["CODIGOESOCIALTRANSACAO"].AsInteger()};
    if (atual && transacao != *atual) {
      usar(*atual, instancia);
      instancia.clear();
    }
    atual = transacao;
    instancia.emplace(dado["CAMPO"].AsString(), dado["VALOR"].AsString());
  }
  if (atual) usar(*atual, instancia);
}

/// A blank text is no value, unless the field has a reading of its own.
std::vector<std::string> Textos(const Instancia& instancia, const CampoReinf& campo) {
  std::vector<std::string> textos;
  const auto [inicio, fim] = instancia.equal_range(campo.chave != nullptr ? campo.chave : campo.coluna.name);
  for (auto dado = inicio; dado != fim; ++dado) {
    if (campo.ler != nullptr || !Trim(dado->second).empty()) textos.push_back(dado->second);
  }
  return textos;
}

Variant Ler(const CampoReinf& campo, const std::string& texto) {
  if (campo.ler != nullptr) return campo.ler(texto);
  if (campo.coluna.type == Date) return ConvertStrToDate(Trim(texto));
  if (campo.coluna.type.type == TFieldType::Varchar) return texto;
  return Variant(Trim(texto)).AsInteger();
}

/// Why a value does not fit a column of the type, in the customer's words; nothing when it fits.
std::optional<std::string> NaoCabe(const Variant& valor, const TipoCampo& tipo) {
  if (valor.IsNull()) return std::nullopt;
  switch (tipo.type) {
    case TFieldType::Varchar:
    case TFieldType::Char: {
      const std::size_t tamanho = CharLength(valor.AsString());
      if (tipo.size > 0 && tamanho > static_cast<std::size_t>(tipo.size))
        return Format("%d caracteres, cabem %d", static_cast<std::int64_t>(tamanho), tipo.size);
      return std::nullopt;
    }
    case TFieldType::Smallint:
    case TFieldType::Integer: {
      const std::int64_t maior = tipo.type == TFieldType::Smallint ? std::numeric_limits<std::int16_t>::max()
                                                                   : std::numeric_limits<std::int32_t>::max();
      const std::int64_t numero = valor.AsInteger();
      if (numero > maior || numero < -maior - 1) return Format("%d, cabe de %d a %d", numero, -maior - 1, maior);
      return std::nullopt;
    }
    case TFieldType::Numeric: {
      // As many digits before the places as the column declares: Firebird would keep more in the same storage, and
      // PostgreSQL refuses them.
      if (tipo.size <= 0) return std::nullopt;
      const std::string texto = valor.AsString();
      const std::size_t inicio = texto.find_first_not_of("-+0");
      const std::size_t ponto = texto.find('.');
      const std::size_t digitos =
          inicio == std::string::npos || inicio >= ponto ? 0 : std::min(ponto, texto.size()) - inicio;
      const int cabem = tipo.size - tipo.scale;
      if (digitos > static_cast<std::size_t>(cabem))
        return Format("%s, com %d dígitos; cabem %d", texto, static_cast<std::int64_t>(digitos), cabem);
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

bool Completa(const EventoReinf& evento, const Instancia& instancia) {
  return std::ranges::none_of(evento.campos, [&](const CampoReinf& campo) {
    return campo.coluna.notNull && !campo.liberado && Textos(instancia, campo).empty();
  });
}

/// The instance's rows of the event's table, whose columns have the types `tipos` in the database. A value that
/// cannot be read, or that does not fit its column, stops the move, naming the instance and its field.
std::vector<Linha> Linhas(const EventoReinf& evento, std::span<const TipoCampo> tipos, Transacao transacao,
                          const Instancia& instancia) {
  std::vector<Linha> linhas{Linha{transacao.first, transacao.second}};
  for (std::size_t indice = 0; indice < evento.campos.size(); ++indice) {
    const CampoReinf& campo = evento.campos[indice];
    const std::string_view chave = campo.chave != nullptr ? campo.chave : campo.coluna.name;
    std::set<Variant> valores;
    for (const std::string& texto : Textos(instancia, campo)) {
      Variant valor;
      ExplicarErro(Format("Valor inválido em ESOCIALDADOS: empresa %d, transação %d, campo %s.", transacao.first,
                          transacao.second, chave),
                   [&] { valor = Ler(campo, texto); });
      if (const std::optional<std::string> motivo = NaoCabe(valor, tipos[indice])) {
        throw Exception(
            Format("Valor que não cabe em %s.%s: empresa %d, transação %d, campo %s de ESOCIALDADOS (%s). "
                   "Corrija o valor e converta novamente.",
                   Tabela(evento), campo.coluna.name, transacao.first, transacao.second, chave, *motivo));
      }
      valores.insert(std::move(valor));
    }
    if (valores.empty()) valores.insert(Null);

    std::vector<Linha> combinadas;
    for (const Linha& linha : linhas) {
      for (const Variant& valor : valores) combinadas.emplace_back(linha).push_back(valor);
    }
    linhas = std::move(combinadas);
  }
  return linhas;
}

/// The fields of the instances that the event's table has no column for, each with the instances that held it.
class CamposDeixados {
 public:
  explicit CamposDeixados(const EventoReinf& evento) {
    for (const CampoReinf& campo : evento.campos)
      levados_.emplace(campo.chave != nullptr ? campo.chave : campo.coluna.name);
  }

  void Incluir(Transacao transacao, const Instancia& instancia) {
    for (auto dado = instancia.begin(); dado != instancia.end(); dado = instancia.upper_bound(dado->first)) {
      if (levados_.contains(dado->first)) continue;
      Deixado& deixado = deixados_[dado->first];
      deixado.linhas += static_cast<std::int64_t>(instancia.count(dado->first));
      deixado.transacoes.Incluir(Format("(%d, %d)", transacao.first, transacao.second));
    }
  }

  /// The move deletes the whole instance from the store, these fields with it: the user is told which went.
  void Avisar(const EventoReinf& evento) const {
    if (deixados_.empty()) return;
    std::vector<std::string> campos;
    for (const auto& [campo, deixado] : deixados_) {
      campos.push_back(Format("%s, %d linha(s) de %d transação(ões) (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO: %s)", campo,
                              deixado.linhas, deixado.transacoes.Quantidade(), deixado.transacoes.Texto()));
    }
    ::Avisar(
        Format("ESOCIALDADOS: as transações do evento %s passaram para a tabela %s, que não tem estes campos, e "
               "os seus valores foram excluídos com elas: %s.",
               Codigo(evento), Tabela(evento), Join(campos, "; ")));
  }

 private:
  struct Deixado {
    std::int64_t linhas = 0;
    Nomeados transacoes;
  };
  std::set<std::string, std::less<>> levados_;
  std::map<std::string, Deixado> deixados_;
};

/// The transactions as a condition over the row of ESOCIALDADOS, a company at a time and a thousand codes to a list.
std::string DasTransacoes(const std::vector<Transacao>& transacoes) {
  constexpr std::size_t porLista = 1000;
  std::map<std::int64_t, std::vector<std::string>> porEmpresa;
  for (const auto& [empresa, codigo] : transacoes) porEmpresa[empresa].push_back(Format("%d", codigo));
  std::vector<std::string> partes;
  for (const auto& [empresa, codigos] : porEmpresa) {
    for (std::size_t inicio = 0; inicio < codigos.size(); inicio += porLista) {
      const auto primeiro = codigos.begin() + static_cast<std::ptrdiff_t>(inicio);
      const auto fim = codigos.begin() + static_cast<std::ptrdiff_t>(std::min(codigos.size(), inicio + porLista));
      partes.push_back(Format("(ESOCIALDADOS.CODIGOEMPRESA = %d AND ESOCIALDADOS.CODIGOESOCIALTRANSACAO IN (%s))",
                              empresa, Join(std::vector<std::string>(primeiro, fim), ", ")));
    }
  }
  return "(" + Join(partes, " OR ") + ")";
}

/// The move keeps only the store's own columns of the rows it deletes: the values of a column that the customer
/// added to the store go with the moved instances, and are told. The rows are picked by the transactions moved or,
/// where fewer, by those left.
void AvisarColunasDoCliente(const EventoReinf& evento, const std::vector<Transacao>& movidas,
                            const std::vector<Transacao>& deixadas) {
  if (movidas.empty()) return;
  const std::string doEvento = FormatSQL(
      "EXISTS (SELECT 1 FROM ESOCIALTRANSACAO EST WHERE EST.CODIGOEMPRESA = ESOCIALDADOS.CODIGOEMPRESA AND "
      "EST.CODIGOESOCIALTRANSACAO = ESOCIALDADOS.CODIGOESOCIALTRANSACAO AND EST.EVENTO = %s)",
      Codigo(evento));
  std::string condicao = doEvento;
  if (!deixadas.empty()) {
    condicao = movidas.size() <= deixadas.size() ? DasTransacoes(movidas)
                                                 : Format("%s AND NOT %s", doEvento, DasTransacoes(deixadas));
  }
  constexpr std::array<std::string_view, 4> proprias{"CODIGOEMPRESA", "CODIGOESOCIALTRANSACAO", "CAMPO", "VALOR"};
  const std::string motivo =
      Format("as transações do evento %s passaram para a tabela %s sem esta coluna", Codigo(evento), Tabela(evento));
  AvisarValoresQueSeVaoComOsRegistros(
      {.table = "ESOCIALDADOS", .written = proprias, .condition = condicao, .motivo = motivo});
}

/// The columns as the database holds them: a table of the customer's under the name may be wider or narrower.
std::vector<TipoCampo> TiposDoEvento(TnDMConvBase& dm, const EventoReinf& evento) {
  std::vector<TipoCampo> tipos;
  for (const CampoReinf& campo : evento.campos)
    tipos.push_back(dm.TipoDoCampo(Tabela(evento), campo.coluna.name).value_or(campo.coluna.type));
  return tipos;
}

}  // namespace

void ConferirEventoReinf(TnDMConvBase& dm, const EventoReinf& evento) {
  const std::vector<TipoCampo> tipos = TiposDoEvento(dm, evento);
  ParaCadaInstancia(LerDados(evento), [&](Transacao transacao, const Instancia& instancia) {
    if (Completa(evento, instancia)) Linhas(evento, tipos, transacao, instancia);
  });
}

void ConverterEventoReinf(TnDMConvBase& dm, const EventoReinf& evento, TnCONSTRAINTAction onDelete) {
  CriarEstruturaReinf(dm, evento, onDelete);
  MoverEventoReinf(dm, evento);
  MarcarEventoReinf(dm, evento);
}

void CriarEstruturaReinf(TnDMConvBase& dm, const EventoReinf& evento, TnCONSTRAINTAction onDelete) {
  CriarTabelaReinf(dm, evento);
  CriarIndiceReinf(dm, evento, "EMPESTAB", "CODIGOEMPRESA, CODIGOESTAB");
  CriarChaveTransacaoReinf(dm, evento, onDelete);
}

void MoverEventoReinf(TnDMConvBase& dm, const EventoReinf& evento) {
  const std::string tabela = Tabela(evento);
  std::string campos(camposTransacao);
  for (const CampoReinf& campo : evento.campos) campos += Format(", %s", campo.coluna.name);

  const std::vector<TipoCampo> tipos = TiposDoEvento(dm, evento);

  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Movendo registro na tabela ESOCIALDADOS (%s) para a tabela %s...", Codigo(evento), tabela));
  EmTransacao(dm, [&] {
    const TnClientDataSet dados = LerDados(evento);
    // A value that cannot be read or does not fit stops the move before any row of it is written.
    CamposDeixados deixados(evento);
    std::vector<Transacao> movidas;
    std::vector<Transacao> deixadas;
    ParaCadaInstancia(dados, [&](Transacao transacao, const Instancia& instancia) {
      if (!Completa(evento, instancia)) {
        deixadas.push_back(transacao);
        return;
      }
      Linhas(evento, tipos, transacao, instancia);
      deixados.Incluir(transacao, instancia);
      movidas.push_back(transacao);
    });
    deixados.Avisar(evento);
    AvisarColunasDoCliente(evento, movidas, deixadas);
    constexpr std::size_t porLote = 1000;
    TConvBlockCommand lote;
    std::size_t comandos = 0;
    ParaCadaInstancia(dados, [&](Transacao transacao, const Instancia& instancia) {
      if (!Completa(evento, instancia)) return;
      for (const Linha& linha : Linhas(evento, tipos, transacao, instancia)) {
        lote.AddCommand(MontarInsert(tabela, campos, linha));
        ++comandos;
      }
      lote.AddCommand(FormatSQL("DELETE FROM ESOCIALDADOS WHERE CODIGOEMPRESA = %s AND CODIGOESOCIALTRANSACAO = %s",
                                transacao.first, transacao.second));
      if (++comandos >= porLote) {
        lote.ExecutarCommands();
        comandos = 0;
      }
    });
    lote.ExecutarCommands();
  });
}

void MarcarEventoReinf(TnDMConvBase& dm, const EventoReinf& evento) {
  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Atualizando evento %s na tabela ESOCIALPRECED...", Codigo(evento)));
  ExecutarEmTransacao(
      dm,
      Format("UPDATE ESOCIALPRECED SET UTILIZANOVAESTRUTURADADOS = %s WHERE ESCRITURACAO = 2 AND EVENTO = %s",
             TnNaoSimEnum::ValorParaSQL(TnNaoSim::Sim, TnTypeInfo::Codigo),
             TnReinfEventoEnum::ValorParaSQL(evento.membro, TnTypeInfo::Descricao)),
      {neKeyViolation});
}

void CriarTabelaReinf(TnDMConvBase& dm, const EventoReinf& evento) {
  std::vector<Coluna> colunas{{"CODIGOEMPRESA", Smallint, NotNull}, {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull}};
  for (const CampoReinf& campo : evento.campos) colunas.push_back(campo.coluna);

  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Criando tabela %s...", Tabela(evento)));
  CriarTabela(dm, Tabela(evento), evento.chavePrimaria, colunas);
}

void CriarIndiceReinf(TnDMConvBase& dm, const EventoReinf& evento, std::string_view sufixo, std::string_view campos) {
  const std::string tabela = Tabela(evento);

  dm.IncProgresso(Format("Criando indice na tabela %s...", tabela));
  dm.CriarIndice(Format("IDX%s%s", tabela, sufixo), tabela, Asc, campos);
}

void CriarChaveTransacaoReinf(TnDMConvBase& dm, const EventoReinf& evento, TnCONSTRAINTAction onDelete) {
  const std::string tabela = Tabela(evento);
  const std::string chave = Format("FK%sTRANSACAO", tabela);

  dm.IncProgresso(Format("Criando chave estrangeira %s na Tabela %s...", chave, tabela));
  CriarChaveEstrangeira(dm, tabela, chave, camposTransacao, "ESOCIALTRANSACAO", {.onDelete = onDelete});
}
