#include "frame/operacoes_fiscais.h"

#include <algorithm>
#include <map>

#include "host/notices.h"

namespace {

// An operation as a step finds it.
struct OperacaoExistente {
  std::string descricao;
  std::string classificacao;
  std::optional<std::int64_t> grupo;
};
using Existentes = std::map<std::int64_t, OperacaoExistente>;

// The operations under the codes, read once for a step: a few hundred to a question.
Existentes LerOperacoes(const std::vector<std::int64_t>& codigos) {
  Existentes existentes;
  constexpr std::size_t deUmaVez = 200;
  for (std::size_t primeiro = 0; primeiro < codigos.size(); primeiro += deUmaVez) {
    std::vector<std::string> lista;
    for (std::size_t i = primeiro; i < std::min(primeiro + deUmaVez, codigos.size()); ++i)
      lista.push_back(Format("%d", codigos[i]));
    for (const Registro& operacao :
         ExecutarSQL(Format("select CODIGOOPERACAOFIS, DESCROPERACAOFIS, CLASSIFOPERACAOFIS, CODIGOGRUOPERACAOFIS "
                            "from OPERACAOFIS where CODIGOOPERACAOFIS in (%s)",
                            Join(lista, ", ")))) {
      const Variant& grupo = operacao["CODIGOGRUOPERACAOFIS"];
      existentes[operacao["CODIGOOPERACAOFIS"].AsInteger()] = {
          .descricao = Trim(operacao["DESCROPERACAOFIS"].AsString()),
          .classificacao = Trim(operacao["CLASSIFOPERACAOFIS"].AsString()),
          .grupo = grupo.IsNull() ? std::nullopt : std::optional(grupo.AsInteger())};
    }
  }
  return existentes;
}

const OperacaoExistente* Existente(const Existentes& existentes, std::int64_t code) {
  const auto encontrada = existentes.find(code);
  return encontrada == existentes.end() ? nullptr : &encontrada->second;
}

bool OutraDescricao(const OperacaoExistente* existente, std::string_view descricao,
                    std::span<const std::string_view> outras) {
  if (existente == nullptr || existente->descricao == Trim(descricao)) return false;
  return std::ranges::none_of(outras, [&](std::string_view outra) { return existente->descricao == Trim(outra); });
}

bool SemAjustesDoCliente(const OperacaoSemAjustes& operacao, const OperacaoExistente* existente) {
  if (!OutraDescricao(existente, operacao.description, operacao.otherDescriptions)) return false;
  const std::string referencia = Trim(operacao.options.reference);
  if (referencia.empty() || existente->classificacao != referencia) return true;
  // The release's classification is an official item, which an operation of the customer's may well hold too; one of
  // the application's that the customer reworded stays in the group that the release filed it under.
  return existente->grupo != operacao.group;
}

std::vector<std::int64_t> CodigosDe(std::span<const OperacaoSemAjustes> operacoes) {
  std::vector<std::int64_t> codigos;
  for (const OperacaoSemAjustes& operacao : operacoes) codigos.push_back(operacao.code);
  return codigos;
}

void AvisarMantida(const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao) {
  Avisar(
      Format("OPERACAOFIS: a operação fiscal %d já existia com outra descrição e foi mantida como estava; a "
             "operação de ajuste do ICMS/%s %s não foi incluída.",
             operacao.code, serie.state, operacao.adjustmentCode));
}

}  // namespace

bool DescricaoDoCliente(std::int64_t code, std::string_view descricao, std::span<const std::string_view> outras) {
  const Existentes existentes = LerOperacoes({code});
  return OutraDescricao(Existente(existentes, code), descricao, outras);
}

bool OperacaoDoCliente(const SerieDeOperacoes& /*serie*/, const OperacaoDeAjuste& operacao) {
  return DescricaoDoCliente(operacao.code, operacao.description, operacao.otherDescriptions);
}

bool MantidaDoCliente(const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao) {
  if (!OperacaoDoCliente(serie, operacao)) return false;
  AvisarMantida(serie, operacao);
  return true;
}

namespace {

AjusteOperacaoFis AjusteDaSerie(const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao, std::size_t indice) {
  return {.seq = static_cast<int>(indice) + 1,
          .kind = serie.kinds[indice],
          .start = operacao.start,
          .end = operacao.end,
          .adjustmentCode = operacao.adjustmentCode,
          .state = serie.state};
}

// "3 (tipo 8, ajuste SP10090718)"
std::string DescreverLinha(int seq, int tipo, std::string_view estado, std::string_view codigo) {
  return Format("%d (tipo %d, ajuste %s%s)", seq, tipo, estado, codigo);
}

// "a linha 3 (...)", "as linhas 3 (...) e 4 (...)"
std::string Linhas(const std::vector<std::string>& linhas) {
  std::string texto = linhas.size() == 1 ? "a linha " : "as linhas ";
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) texto += i + 1 == linhas.size() ? " e " : ", ";
    texto += linhas[i];
  }
  return texto;
}

// A line of an operation as a step found it, or as it wrote it.
struct Linha {
  int seq;
  int tipo;
  std::string estado;
  std::string codigo;
  std::optional<TDate> inicio;
  std::optional<TDate> fim;
};

// PostgreSQL's endless days bound a line as the first and the last day would.
std::optional<TDate> Data(const Variant& valor) {
  if (valor.IsNull()) return std::nullopt;
  if (SemDiaNoCalendario(valor))
    return valor.AsString() == "infinity" ? std::chrono::year{9999} / 12 / 31 : std::chrono::year{1} / 1 / 1;
  return valor.AsDate();
}

Linha LinhaDe(const Registro& linha) {
  return {.seq = static_cast<int>(linha["SEQ"].AsInteger()),
          .tipo = static_cast<int>(linha["TIPOAJUSTE"].AsInteger()),
          .estado = Trim(linha["SIGLAESTADO"].AsString()),
          .codigo = Trim(linha["CODIGOAJUSTE"].AsString()),
          .inicio = Data(linha["DATAINICIAL"]),
          .fim = Data(linha["DATAFINAL"])};
}

// An operation with its lines, read together for a step that looks at the one and then writes the others.
struct OperacaoComLinhas {
  Existentes existentes;
  std::optional<std::vector<Linha>> linhas;
};

// The operation's lines come with it, by its code. Where it is not there, its lines are left to be read alone.
OperacaoComLinhas LerOperacaoComLinhas(std::int64_t code) {
  OperacaoComLinhas lida;
  for (const Registro& linha : ExecutarSQL(FormatSQL(
           "select O.DESCROPERACAOFIS, O.CLASSIFOPERACAOFIS, O.CODIGOGRUOPERACAOFIS, A.SEQ, A.TIPOAJUSTE, "
           "A.SIGLAESTADO, A.CODIGOAJUSTE, A.DATAINICIAL, A.DATAFINAL from OPERACAOFIS O left join OPERACAOFISAJUSTE A "
           "on A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS where O.CODIGOOPERACAOFIS = %s order by A.SEQ",
           code))) {
    if (lida.existentes.empty()) {
      const Variant& grupo = linha["CODIGOGRUOPERACAOFIS"];
      lida.existentes[code] = {.descricao = Trim(linha["DESCROPERACAOFIS"].AsString()),
                               .classificacao = Trim(linha["CLASSIFOPERACAOFIS"].AsString()),
                               .grupo = grupo.IsNull() ? std::nullopt : std::optional(grupo.AsInteger())};
      lida.linhas.emplace();
    }
    if (!linha["SEQ"].IsNull()) lida.linhas->push_back(LinhaDe(linha));
  }
  return lida;
}

// The lines that a release adds under one operation. A line of the customer's under the number of one of them keeps
// it off, and one notice names them all.
class LinhasDaOperacao {
 public:
  /// `seqs` are the numbers of every line that the release writes under the operation, in this call or the next;
  /// `lidas` its lines, where they were read with it.
  explicit LinhasDaOperacao(std::int64_t code, std::vector<int> seqs = {},
                            std::optional<std::vector<Linha>> lidas = std::nullopt)
      : code_(code), seqs_(std::move(seqs)), linhas_(std::move(lidas)) {}

  void Criar(TnDMConvBase& dm, const AjusteOperacaoFis& ajuste) { CriarJuntas(dm, {ajuste}); }

  // Lines that stand together: where the number of one holds a line of the customer's, none of them is written.
  void CriarJuntas(TnDMConvBase& dm, const std::vector<AjusteOperacaoFis>& ajustes) {
    for (const AjusteOperacaoFis& ajuste : ajustes) {
      if (std::ranges::find(seqs_, ajuste.seq) == seqs_.end()) seqs_.push_back(ajuste.seq);
    }
    std::vector<Lugar> lugares;
    for (const AjusteOperacaoFis& ajuste : ajustes) lugares.push_back(Ver(ajuste));
    const bool ocupado = std::ranges::any_of(lugares, [](const Lugar& lugar) { return !lugar.linha.empty(); });
    for (std::size_t i = 0; i < ajustes.size(); ++i) {
      const AjusteOperacaoFis& ajuste = ajustes[i];
      if (lugares[i].daVersao) continue;
      if (!ocupado) {
        Escrever(dm, ajuste);
        continue;
      }
      if (!lugares[i].linha.empty() && std::ranges::find(mantidas_, lugares[i].linha) == mantidas_.end())
        mantidas_.push_back(lugares[i].linha);
      recusadas_.push_back(DescreverLinha(ajuste.seq, ajuste.kind, ajuste.state, ajuste.adjustmentCode));
    }
  }

  void AvisarMantidas() const {
    if (mantidas_.empty()) return;
    const bool uma = mantidas_.size() == 1;
    Avisar(Format("OPERACAOFISAJUSTE: a operação fiscal %d já tinha %s, %s; %s da versão não %s.", code_,
                  Linhas(mantidas_), uma ? "que foi mantida como estava" : "que foram mantidas como estavam",
                  Linhas(recusadas_), recusadas_.size() == 1 ? "foi incluída" : "foram incluídas"));
  }

 private:
  // What keeps a line of the release's off: nothing, the release's own line under its number (`daVersao`) or a line of
  // the customer's (`linha`).
  struct Lugar {
    bool daVersao = false;
    std::string linha;
  };

  // The operation's lines are read once, at the first that the step looks at.
  std::vector<Linha>& Lidas() const {
    if (linhas_) return *linhas_;
    linhas_.emplace();
    for (const Registro& linha :
         ExecutarSQL(FormatSQL("select SEQ, TIPOAJUSTE, SIGLAESTADO, CODIGOAJUSTE, DATAINICIAL, DATAFINAL from "
                               "OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %s order by SEQ",
                               code_))) {
      linhas_->push_back(LinhaDe(linha));
    }
    return *linhas_;
  }

  void Escrever(TnDMConvBase& dm, const AjusteOperacaoFis& ajuste) {
    CriarOperacaoFisAjuste(dm, code_, ajuste);
    Lidas().push_back({.seq = ajuste.seq,
                       .tipo = ajuste.kind,
                       .estado = Trim(ajuste.state),
                       .codigo = Trim(ajuste.adjustmentCode),
                       .inicio = ajuste.start,
                       .fim = ajuste.end});
  }

  Lugar Ver(const AjusteOperacaoFis& ajuste) const {
    const std::vector<Linha>& linhas = Lidas();
    const auto linha = std::ranges::find(linhas, ajuste.seq, &Linha::seq);
    if (linha == linhas.end()) return Repetida(ajuste);
    // A line of the release's own state and code is the one that a run before wrote, whatever kind a later step
    // gave it.
    if (linha->estado == Trim(ajuste.state) && linha->codigo == Trim(ajuste.adjustmentCode)) return {.daVersao = true};
    return {.linha = DescreverLinha(ajuste.seq, linha->tipo, linha->estado, linha->codigo)};
  }

  // A line of the customer's under a number that the release does not use, of the same state, code and kind, whose
  // period meets the release's line's: the release's would be a second of the same adjustment.
  Lugar Repetida(const AjusteOperacaoFis& ajuste) const {
    for (const Linha& linha : Lidas()) {
      if (std::ranges::find(seqs_, linha.seq) != seqs_.end()) continue;
      if (linha.estado != Trim(ajuste.state) || linha.codigo != Trim(ajuste.adjustmentCode) ||
          linha.tipo != ajuste.kind)
        continue;
      if ((linha.inicio && *linha.inicio > ajuste.end) || (linha.fim && *linha.fim < ajuste.start)) continue;
      return {.linha = DescreverLinha(linha.seq, ajuste.kind, ajuste.state, ajuste.adjustmentCode)};
    }
    return {};
  }

  std::int64_t code_;
  std::vector<int> seqs_;
  mutable std::optional<std::vector<Linha>> linhas_;
  std::vector<std::string> mantidas_;
  std::vector<std::string> recusadas_;
};

void CriarAjustes(TnDMConvBase& dm, std::int64_t code, const std::vector<AjusteOperacaoFis>& ajustes,
                  std::optional<std::vector<Linha>> lidas) {
  std::vector<int> seqs;
  for (const AjusteOperacaoFis& ajuste : ajustes) seqs.push_back(ajuste.seq);
  LinhasDaOperacao linhas(code, seqs, std::move(lidas));
  for (const AjusteOperacaoFis& ajuste : ajustes) linhas.Criar(dm, ajuste);
  linhas.AvisarMantidas();
}

}  // namespace

void CriarAjustesNaOperacao(TnDMConvBase& dm, std::int64_t code, const std::vector<AjusteOperacaoFis>& ajustes) {
  CriarAjustes(dm, code, ajustes, std::nullopt);
}

void CriarAjustesJuntosNaOperacao(TnDMConvBase& dm, std::int64_t code, const std::vector<AjusteOperacaoFis>& ajustes) {
  LinhasDaOperacao linhas(code);
  linhas.CriarJuntas(dm, ajustes);
  linhas.AvisarMantidas();
}

void ExcluirAjusteDaSerie(TnDMConvBase& dm, std::int64_t code, int seq, int kind, std::string_view state,
                          std::string_view adjustmentCode, TDate start, std::string_view motivo) {
  const TnClientDataSet linha = ExecutarSQL(
      FormatSQL("select SIGLAESTADO, CODIGOAJUSTE, DATAINICIAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %s and "
                "SEQ = %s and TIPOAJUSTE = %s",
                code, seq, kind));
  if (linha.IsEmpty()) return;
  const std::string estado = Trim(linha.First()["SIGLAESTADO"].AsString());
  const std::string codigo = Trim(linha.First()["CODIGOAJUSTE"].AsString());
  const Variant& inicio = linha.First()["DATAINICIAL"];
  const bool mesmoCodigo = estado == state && codigo == adjustmentCode;
  if (mesmoCodigo && !inicio.IsNull() && !SemDiaNoCalendario(inicio) && inicio.AsDate() == start) {
    ExcluirOperacaoFisAjuste(dm, code, seq, kind);
    return;
  }
  // A line of the release's code that starts on another day was there before the release wrote its own.
  std::string desdeQuando;
  std::string desdeQuandoDaVersao;
  if (mesmoCodigo) {
    desdeQuando = inicio.IsNull() ? std::string(" sem início") : Format(" desde %s", DataEscrita(inicio));
    desdeQuandoDaVersao = Format(" desde %s", DateToStr(start));
  }
  Avisar(
      Format("OPERACAOFISAJUSTE: a linha %d (tipo %d) da operação fiscal %d, com o ajuste %s%s%s, não é a do ajuste "
             "%s%s%s %s, e foi mantida como estava.",
             seq, kind, code, estado, codigo, desdeQuando, state, adjustmentCode, desdeQuandoDaVersao, motivo));
}

namespace {

/// What picks the lines of the filter among an operation's, after its code: " and SEQ = 2", or nothing.
std::string condicaoDoFiltro(const FiltroAjuste& filtro) {
  std::string condicao;
  if (filtro.seq) condicao += FormatSQL(" and SEQ = %s", *filtro.seq);
  if (filtro.kind) condicao += FormatSQL(" and TIPOAJUSTE = %s", *filtro.kind);
  return condicao;
}

}  // namespace

std::vector<bool> AjustesComLinhas(std::span<const AjusteFiltrado> ajustes, std::set<std::int64_t>* doMesmoAjuste) {
  if (DatandoParaOModelo()) return std::vector<bool>(ajustes.size(), true);
  std::vector<bool> comLinhas(ajustes.size(), false);
  // A server limits how long a question may be.
  constexpr std::size_t deUmaVez = 100;
  for (std::size_t primeiro = 0; primeiro < ajustes.size(); primeiro += deUmaVez) {
    const std::size_t fim = std::min(primeiro + deUmaVez, ajustes.size());
    std::vector<std::string> condicoes;
    for (std::size_t i = primeiro; i < fim; ++i)
      condicoes.push_back(FormatSQL("(CODIGOOPERACAOFIS = %s", ajustes[i].operacao) +
                          condicaoDoFiltro(ajustes[i].filtro) + ")");
    const std::string outra =
        doMesmoAjuste ? Format(", case when %s then 1 else 0 end as OUTRA", OutraLinhaDoMesmoAjuste("A")) : "";
    for (const Registro& linha :
         ExecutarSQL(Format("select A.CODIGOOPERACAOFIS, A.SEQ, A.TIPOAJUSTE%s from OPERACAOFISAJUSTE A where %s",
                            outra, Join(condicoes, " or ")))) {
      const Variant& tipo = linha["TIPOAJUSTE"];
      if (doMesmoAjuste && linha["OUTRA"].AsInteger() == 1)
        doMesmoAjuste->insert(linha["CODIGOOPERACAOFIS"].AsInteger());
      for (std::size_t i = primeiro; i < fim; ++i) {
        const FiltroAjuste& filtro = ajustes[i].filtro;
        comLinhas[i] = comLinhas[i] || (linha["CODIGOOPERACAOFIS"].AsInteger() == ajustes[i].operacao &&
                                        (!filtro.seq || linha["SEQ"].AsInteger() == *filtro.seq) &&
                                        (!filtro.kind || (!tipo.IsNull() && tipo.AsInteger() == *filtro.kind)));
      }
    }
  }
  return comLinhas;
}

void EncerrarAjuste(TnDMConvBase& dm, std::int64_t operacao, FiltroAjuste filtro, TDate dataFinal) {
  const std::string condicao = condicaoDoFiltro(filtro);
  // Every line whose end comes earlier is told: the customer's own lines of the operation, and a line of the
  // application's to which the customer gave a later end.
  if (dataFinal != SemDataFinal || !filtro.fimDaAplicacao) {
    EncerrarLinhasAjuste(dm, operacao, condicao, dataFinal, dataFinal != SemDataFinal, filtro.daAplicacao);
    return;
  }
  ProrrogarLinhasAjuste(dm, operacao, condicao, SemDataFinal, {*filtro.fimDaAplicacao});
}

void AlterarDescricaoOperacaoFis(TnDMConvBase& dm, std::int64_t operacao, std::string_view descricao,
                                 AutoriaTexto autoria, std::vector<std::string_view> anteriores) {
  const TextoDoCodigo texto{operacao, descricao, std::move(anteriores)};
  AlterarDescricoesOperacaoFis(dm, std::span(&texto, 1), autoria);
}

void AlterarDescricoesOperacaoFis(TnDMConvBase& dm, std::span<const TextoDoCodigo> operacoes, AutoriaTexto autoria) {
  AtualizarTextosDosCodigos(dm, {"OPERACAOFIS", "CODIGOOPERACAOFIS", "DESCROPERACAOFIS"}, operacoes, autoria);
}

bool OperacaoSemAjustesDoCliente(const OperacaoSemAjustes& operacao) {
  const Existentes existentes = LerOperacoes({operacao.code});
  return SemAjustesDoCliente(operacao, Existente(existentes, operacao.code));
}

namespace {

// "56140", "56140 e 56150", "56140, 56145 e 56150"
std::string Codigos(const std::vector<std::int64_t>& codigos) {
  std::string texto;
  for (std::size_t i = 0; i < codigos.size(); ++i) {
    if (i > 0) texto += i + 1 == codigos.size() ? " e " : ", ";
    texto += Format("%d", codigos[i]);
  }
  return texto;
}

}  // namespace

void AvisarMantidasDoCliente(const std::vector<std::int64_t>& codigos, std::string_view como,
                             std::string_view mudanca) {
  if (codigos.empty()) return;
  const bool uma = codigos.size() == 1;
  Avisar(Format("OPERACAOFIS: %s %s, %s, %s do cliente e %s como %s, %s.",
                uma ? "a operação fiscal" : "as operações fiscais", Codigos(codigos), como, uma ? "é" : "são",
                uma ? "foi mantida" : "foram mantidas", uma ? "estava" : "estavam", mudanca));
}

std::vector<std::int64_t> MantidasDoCliente(std::span<const OperacaoSemAjustes> operacoes, std::string_view mudanca) {
  const Existentes existentes = LerOperacoes(CodigosDe(operacoes));
  std::vector<std::int64_t> mantidas;
  for (const OperacaoSemAjustes& operacao : operacoes) {
    if (SemAjustesDoCliente(operacao, Existente(existentes, operacao.code))) mantidas.push_back(operacao.code);
  }
  AvisarMantidasDoCliente(mantidas, "com outra descrição", mudanca);
  return mantidas;
}

void PassarALancarOutraOperacao(std::span<const OperacaoSemAjustes> operacoes,
                                const std::function<void(std::int64_t code)>& atualizar) {
  const std::vector<std::int64_t> doCliente =
      MantidasDoCliente(operacoes, "sem passar a lançar outra operação (LANCAOUTRAOPE)");
  std::vector<std::string> mudadas;
  for (const OperacaoSemAjustes& operacao : operacoes) {
    if (std::ranges::find(doCliente, operacao.code) != doCliente.end()) continue;
    if (!ExecutarSQL(FormatSQL("select 1 as VALOR from OPERACAOFIS where CODIGOOPERACAOFIS = %s and "
                               "coalesce(LANCAOUTRAOPE, '0') <> '1'",
                               operacao.code))
             .IsEmpty())
      mudadas.push_back(Format("%d", operacao.code));
    atualizar(operacao.code);
  }
  if (mudadas.empty()) return;
  Avisar(
      Format("A(s) Operação(ões) Fiscal(is) %s (OPERACAOFIS) passou(aram) a lançar outra operação (LANCAOUTRAOPE), "
             "como o ajuste pede; antes não lançava(m).",
             Join(mudadas, ", ")));
}

void CriarOperacoesSemAjustes(TnDMConvBase& dm, std::span<const OperacaoSemAjustes> operacoes) {
  const Existentes existentes = LerOperacoes(CodigosDe(operacoes));
  std::vector<std::int64_t> mantidas;
  std::vector<std::int64_t> descritasPeloCliente;
  for (const OperacaoSemAjustes& operacao : operacoes) {
    const OperacaoExistente* existente = Existente(existentes, operacao.code);
    if (SemAjustesDoCliente(operacao, existente)) {
      mantidas.push_back(operacao.code);
      continue;
    }
    // The release's classification and group with another text: the application's operation, which the customer
    // described otherwise. It stays the release's, and keeps the customer's text.
    if (OutraDescricao(existente, operacao.description, operacao.otherDescriptions))
      descritasPeloCliente.push_back(operacao.code);
    CriarOperacaoFis(dm, operacao.code, operacao.description, operacao.group, operacao.options);
  }
  if (!descritasPeloCliente.empty()) {
    const bool uma = descritasPeloCliente.size() == 1;
    Avisar(
        Format("OPERACAOFIS: %s %s, com a classificação e o grupo desta versão e outra descrição, %s da versão e "
               "%s a descrição do cliente.",
               uma ? "a operação fiscal" : "as operações fiscais", Codigos(descritasPeloCliente),
               uma ? "é tomada pela" : "são tomadas pelas", uma ? "mantém" : "mantêm"));
  }
  if (mantidas.empty()) return;
  const bool uma = mantidas.size() == 1;
  Avisar(Format("OPERACAOFIS: %s %s já %s com outra descrição, e %s como %s.",
                uma ? "a operação fiscal" : "as operações fiscais", Codigos(mantidas), uma ? "existia" : "existiam",
                uma ? "foi mantida" : "foram mantidas", uma ? "estava" : "estavam"));
}

void CriarOperacaoComAjustes(TnDMConvBase& dm, const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao) {
  CriarOperacaoDaSerie(dm, serie, operacao);
  CriarAjustesDaSerie(dm, serie, operacao);
}

void CriarOperacaoDaSerie(TnDMConvBase& dm, const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao) {
  OpcoesOperacaoFis opcoes = serie.options;
  if (!operacao.reference.empty()) opcoes.reference = operacao.reference;
  CriarOperacaoFis(dm, operacao.code, operacao.description, serie.group, opcoes);
}

void CriarAjustesDaSerie(TnDMConvBase& dm, const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao) {
  // The operation is only ever inserted where the code is free, so a customer's is still told by its description. Its
  // lines come with it, in one read.
  OperacaoComLinhas lida = LerOperacaoComLinhas(operacao.code);
  if (OutraDescricao(Existente(lida.existentes, operacao.code), operacao.description, operacao.otherDescriptions)) {
    AvisarMantida(serie, operacao);
    return;
  }
  std::vector<AjusteOperacaoFis> ajustes;
  for (std::size_t i = 0; i < serie.kinds.size(); ++i) ajustes.push_back(AjusteDaSerie(serie, operacao, i));
  CriarAjustes(dm, operacao.code, ajustes, std::move(lida.linhas));
}

void CriarOperacoesAnunciandoAjustes(TnDMConvBase& dm, const SerieDeOperacoes& serie,
                                     std::span<const OperacaoDeAjuste> operacoes) {
  std::vector<std::int64_t> codigos;
  for (const OperacaoDeAjuste& operacao : operacoes) codigos.push_back(operacao.code);
  const Existentes existentes = LerOperacoes(codigos);
  for (const OperacaoDeAjuste& operacao : operacoes) {
    const bool doCliente =
        OutraDescricao(Existente(existentes, operacao.code), operacao.description, operacao.otherDescriptions);
    if (doCliente) AvisarMantida(serie, operacao);
    std::vector<int> seqs;
    for (std::size_t i = 0; i < serie.kinds.size(); ++i) seqs.push_back(static_cast<int>(i) + 1);
    LinhasDaOperacao linhas(operacao.code, seqs);
    for (std::size_t i = 0; i < serie.kinds.size(); ++i) {
      dm.IncProgresso(
          Format("Criando nova operação fiscal de ajustes ICMS %s%s...", serie.state, operacao.adjustmentCode));
      if (doCliente) continue;
      CriarOperacaoDaSerie(dm, serie, operacao);
      linhas.Criar(dm, AjusteDaSerie(serie, operacao, i));
    }
    linhas.AvisarMantidas();
  }
}
