// The taxes of a labour lawsuit were kept by worker, and from this release on are kept by payment date. The tables keep
// their names, so their rows wait in a table of transit while they are dropped and created again.

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

namespace {

constexpr int tamanhoObservacao = 999;

// Which of the four tables a row in transit belongs to.
enum Nivel { Pagamento = 1, Trabalhador = 2, Competencia = 3, Receita = 4 };

// The amounts of a period and of a revenue code, each in its table.
struct Valor {
  const char* tabela;
  const char* campo;
};
constexpr Valor valores[]{
    {"FUNCPROCESSOTRABTRIBCOMPET", "VRBCCPMENSAL"}, {"FUNCPROCESSOTRABTRIBCOMPET", "VRBCCP13"},
    {"FUNCPROCESSOTRABTRIBCOMPET", "VRRENDIRRF"},   {"FUNCPROCESSOTRABTRIBCOMPET", "VRRENDIRRF13"},
    {"FUNCPROCESSOTRABTRIBCR", "VALORCR"},
};
constexpr TipoCampo tipoDoValor = Numeric(14, 2);

// The whole digits and the places of an exact number, an integer's as many as its largest value has; none for any
// other type. The host reads a customer's width by the same measure when it makes the table anew.
std::optional<std::pair<int, int>> DigitosDe(TipoCampo tipo) {
  if (tipo.type == TFieldType::Numeric) {
    return tipo.size > 0 ? std::optional(std::pair(tipo.size - tipo.scale, tipo.scale)) : std::nullopt;
  }
  constexpr std::pair<TFieldType, int> inteiros[]{
      {TFieldType::Smallint, 5}, {TFieldType::Integer, 10}, {TFieldType::Bigint, 19}};
  const auto inteiro = std::ranges::find(inteiros, tipo.type, &std::pair<TFieldType, int>::first);
  if (inteiro == std::end(inteiros)) return std::nullopt;
  return std::pair(inteiro->second, 0);
}

// The type that an amount has in the table made anew: a customer who gave it more whole digits or places keeps them,
// where the server holds an exact number that wide (PostgreSQL up to 1000 digits, the others 18). While the old table
// is there its column tells; after, the table of transit, which took it from there.
TipoCampo TipoDoValor(TnDMConvBase& dm, const Valor& valor) {
  const auto tipo = dm.TabelaCampoExiste(valor.tabela) ? dm.TipoDoCampo(valor.tabela, valor.campo)
                                                       : dm.TipoDoCampo("TMPPROCESSOTRABTRIB", valor.campo);
  const auto deles = tipo ? DigitosDe(*tipo) : std::nullopt;
  if (!deles) return tipoDoValor;
  const int inteiros = std::max(deles->first, tipoDoValor.size - tipoDoValor.scale);
  const int casas = std::max(deles->second, tipoDoValor.scale);
  const int maior = PegarTipoCon() == TTipoCon::PostgreSQL ? 1000 : 18;
  if (inteiros + casas <= tipoDoValor.size || inteiros + casas > maior) return tipoDoValor;
  return Numeric(inteiros + casas, casas);
}

// The largest amount that the type holds, as a literal: 999999999999.99 in NUMERIC(14,2).
std::string MaiorValor(TipoCampo tipo) {
  std::string maior(static_cast<std::size_t>(tipo.size - tipo.scale), '9');
  if (tipo.scale > 0) maior += "." + std::string(static_cast<std::size_t>(tipo.scale), '9');
  return maior;
}

std::vector<Coluna> ChaveDoPagamento() {
  return {
      {"CODIGOEMPRESA", Smallint, NotNull},
      {"NRPROCTRAB", Varchar(20), NotNull},
      {"DATAPGTO", Date, NotNull},
  };
}

std::vector<Coluna> ChaveDoTrabalhador() {
  return ChaveDoPagamento() + std::vector<Coluna>{{"CPFTRAB", Varchar(14), NotNull}};
}

// A customer who made the observation wider, or a text without a bound (a text blob, or a varchar without a length),
// keeps that in the new table, so that what they wrote still fits.
TipoCampo TipoDaObservacao(TnDMConvBase& dm, std::string_view tabela) {
  const auto tipo = dm.TipoDoCampo(tabela, "OBS");
  if (!tipo) return Varchar(tamanhoObservacao);
  // A varchar without a length is made as the text type that has none on every server.
  if (tipo->type == TFieldType::Clob || (tipo->type == TFieldType::Varchar && tipo->size == 0)) return Clob;
  if (tipo->type == TFieldType::Varchar && tipo->size > tamanhoObservacao) return *tipo;
  return Varchar(tamanhoObservacao);
}

// How many characters the observations of one payment may have together: any number in a text without a bound.
std::size_t LarguraDaObservacao(TnDMConvBase& dm, std::string_view tabela) {
  const TipoCampo tipo = TipoDaObservacao(dm, tabela);
  if (tipo.type == TFieldType::Clob) return std::numeric_limits<std::size_t>::max();
  return static_cast<std::size_t>(tipo.size);
}

// The workers of one payment each had an observation, and now share one.
std::string JuntarObservacoes(std::span<const Registro> trabalhadores) {
  std::vector<std::string> observacoes;
  for (const Registro& trabalhador : trabalhadores) {
    const std::string observacao = trabalhador["OBS"].AsString();
    if (!Trim(observacao).empty() && std::ranges::count(observacoes, observacao) == 0)
      observacoes.push_back(observacao);
  }
  return Join(observacoes, "; ");
}

// Calls `fazer` with the lines of each payment of which a line has an observation, its workers in order: the others'
// observations join to none. Each takes its payment's key from the payments the server tells apart: it compares texts
// by its own rule.
void ParaCadaPagamentoComObservacao(const std::function<void(std::span<const Registro>)>& fazer) {
  constexpr std::string_view pagamento = "P.CODIGOEMPRESA, P.NRPROCTRAB, P.DATAPGTO";
  // Firebird sorts a text at its declared width, four bytes a character: the observation is read by the row's key
  // after the sort, so that the sort holds only the keys.
  const std::string_view observacao =
      PegarTipoCon() == TTipoCon::Firebird
          ? "(select O.OBS from FUNCPROCESSOTRABTRIB O where O.RDB$DB_KEY = T.RDB$DB_KEY) as OBS"
          : "T.OBS";
  std::vector<Registro> trabalhadores;
  // The payment's key is the first three fields of a row.
  const auto doMesmoPagamento = [](const Registro& um, const Registro& outro) {
    return std::equal(um.Fields().begin(), um.Fields().begin() + 3, outro.Fields().begin());
  };
  for (
      const Registro& trabalhador : ExecutarSQL(Format(
          "select %0:s, %1:s, T.CPFTRAB from (select distinct CODIGOEMPRESA, NRPROCTRAB, DATAPGTO from FUNCPROCESSOTRABTRIB "
          "where OBS is not null) P "
          "join FUNCPROCESSOTRABTRIB T on T.CODIGOEMPRESA = P.CODIGOEMPRESA and T.NRPROCTRAB = P.NRPROCTRAB "
          "and T.DATAPGTO = P.DATAPGTO order by %0:s, T.CPFTRAB, T.SEQ",
          pagamento, observacao))) {
    if (!trabalhadores.empty() && !doMesmoPagamento(trabalhador, trabalhadores.front())) {
      fazer(trabalhadores);
      trabalhadores.clear();
    }
    trabalhadores.push_back(trabalhador);
  }
  if (!trabalhadores.empty()) fazer(trabalhadores);
}

// The observations of a payment, joined, must fit the payment's column in the table made anew, which is as wide as
// the one of transit: while that is not made yet, as the old one.
void RecusarObservacoesQueNaoCabem(TnDMConvBase& dm) {
  const std::size_t largura = LarguraDaObservacao(
      dm, dm.TabelaCampoExiste("TMPPROCESSOTRABTRIB") ? "TMPPROCESSOTRABTRIB" : "FUNCPROCESSOTRABTRIB");
  Nomeados longas;
  ParaCadaPagamentoComObservacao([&](std::span<const Registro> trabalhadores) {
    if (CharLength(JuntarObservacoes(trabalhadores)) <= largura) return;
    const Registro& pagamento = trabalhadores.front();
    longas.Incluir(Format("do processo %s da empresa %s, pago em %s", pagamento["NRPROCTRAB"],
                          pagamento["CODIGOEMPRESA"], pagamento["DATAPGTO"]));
  });
  if (longas.Vazio()) return;
  throw Exception(
      Format("As observações %s, somam mais de %d caracteres. Abrevie-as em FUNCPROCESSOTRABTRIB.OBS e "
             "converta novamente.",
             longas.Texto("; "), largura));
}

void GuardarPagamentos(TnDMConvBase& dm) {
  // A payment none of whose lines has an observation has none, and goes over with the others in one statement.
  dm.ExecutarSQL(
      Format("insert into TMPPROCESSOTRABTRIB (NIVEL, CODIGOEMPRESA, NRPROCTRAB, DATAPGTO) "
             "select %d, CODIGOEMPRESA, NRPROCTRAB, DATAPGTO from FUNCPROCESSOTRABTRIB "
             "group by CODIGOEMPRESA, NRPROCTRAB, DATAPGTO having max(case when OBS is null then 0 else 1 end) = 0",
             int{Pagamento}));
  // The payments whose lines' observations became one, of several workers or of one worker's several lines: each
  // line's own is now the payment's.
  Nomeados juntadas;
  ParaCadaPagamentoComObservacao([&](std::span<const Registro> trabalhadores) {
    const Registro& primeiro = trabalhadores.front();
    std::vector<std::string> comObservacao;
    std::vector<std::string> observacoes;
    for (const Registro& trabalhador : trabalhadores) {
      const std::string observacao = trabalhador["OBS"].AsString();
      if (Trim(observacao).empty()) continue;
      if (std::ranges::count(observacoes, observacao) == 0) observacoes.push_back(observacao);
      const std::string cpf = trabalhador["CPFTRAB"].AsString();
      if (std::ranges::count(comObservacao, cpf) == 0) comObservacao.push_back(cpf);
    }
    if (observacoes.size() > 1) {
      juntadas.Incluir(Format("empresa %s, processo %s, pago em %s (CPF %s)", primeiro["CODIGOEMPRESA"],
                              primeiro["NRPROCTRAB"], primeiro["DATAPGTO"], Join(comObservacao, ", ")));
    }
    dm.ExecutarSQL(MontarInsert("TMPPROCESSOTRABTRIB", "NIVEL, CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, OBS",
                                {int{Pagamento}, primeiro["CODIGOEMPRESA"], primeiro["NRPROCTRAB"],
                                 primeiro["DATAPGTO"], JuntarObservacoes(trabalhadores)}));
  });
  if (juntadas.Vazio()) return;
  Avisar(
      Format("FUNCPROCESSOTRABTRIB: as observações passam a ser do pagamento; as de linhas diferentes de "
             "%d pagamento(s) foram juntadas em uma: %s.",
             juntadas.Quantidade(), juntadas.Texto("; ")));
}

// The sequence number leaves the key, so the amounts of one worker, payment date and period add up.
void GuardarValores(TnDMConvBase& dm) {
  constexpr std::string_view chave = "T.CODIGOEMPRESA, T.NRPROCTRAB, T.DATAPGTO, T.CPFTRAB";
  constexpr std::string_view juncao =
      "V.CODIGOEMPRESA = T.CODIGOEMPRESA and V.NRPROCTRAB = T.NRPROCTRAB and V.CPFTRAB = T.CPFTRAB and V.SEQ = T.SEQ";

  dm.ExecutarSQL(
      Format("insert into TMPPROCESSOTRABTRIB (NIVEL, CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, CPFTRAB) "
             "select %d, %s from FUNCPROCESSOTRABTRIB T group by %1:s",
             int{Trabalhador}, chave));
  dm.ExecutarSQL(
      Format("insert into TMPPROCESSOTRABTRIB (NIVEL, CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, CPFTRAB, "
             "COMPETENCIA, VRBCCPMENSAL, VRBCCP13, VRRENDIRRF, VRRENDIRRF13) "
             "select %d, %s, V.COMPETENCIA, "
             "sum(V.VRBCCPMENSAL), sum(V.VRBCCP13), sum(V.VRRENDIRRF), sum(V.VRRENDIRRF13) "
             "from FUNCPROCESSOTRABTRIB T join FUNCPROCESSOTRABTRIBCOMPET V on %s "
             "group by %1:s, V.COMPETENCIA",
             int{Competencia}, chave, juncao));
  dm.ExecutarSQL(
      Format("insert into TMPPROCESSOTRABTRIB (NIVEL, CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, CPFTRAB, "
             "COMPETENCIA, CODIGORECEITA, VALORCR) "
             "select %d, %s, V.COMPETENCIA, V.CODIGORECEITA, sum(V.VALORCR) "
             "from FUNCPROCESSOTRABTRIB T join FUNCPROCESSOTRABTRIBCR V on %s "
             "group by %1:s, V.COMPETENCIA, V.CODIGORECEITA",
             int{Receita}, chave, juncao));
}

// Amounts that the new key adds up must fit the type that each has in the table made anew. Firebird stores a larger
// value in the column without a word, and PostgreSQL fails the copy without saying which rows: both are refused here,
// before anything is written. A single line's amount that does not fit is told as such: nothing was added to it.
void RecusarValoresQueNaoCabem(TnDMConvBase& dm) {
  constexpr std::string_view chave = "T.CODIGOEMPRESA, T.NRPROCTRAB, T.DATAPGTO, T.CPFTRAB, V.COMPETENCIA";
  constexpr std::string_view juncao =
      "V.CODIGOEMPRESA = T.CODIGOEMPRESA and V.NRPROCTRAB = T.NRPROCTRAB and V.CPFTRAB = T.CPFTRAB and V.SEQ = T.SEQ";
  // An amount that the customer made a text cannot be added up: each such column is named alone.
  std::vector<std::string> textos;
  for (const Valor& valor : valores) {
    const bool receita = std::string_view(valor.tabela) == "FUNCPROCESSOTRABTRIBCR";
    if (auto texto = TextoOndeHaNumero(dm, valor.tabela, valor.campo,
                                       receita ? "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, CODIGORECEITA"
                                               : "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA"))
      textos.push_back(std::move(*texto));
  }
  if (!textos.empty()) throw Exception(Join(textos, "\r\n"));
  std::vector<std::string> recusadas;
  for (const Valor& valor : valores) {
    const bool receita = std::string_view(valor.tabela) == "FUNCPROCESSOTRABTRIBCR";
    const std::string grupo = receita ? Format("%s, V.CODIGORECEITA", chave) : std::string(chave);
    const TipoCampo tipo = TipoDoValor(dm, valor);
    std::vector<std::string> somas;
    std::vector<std::string> umas;
    for (const Registro& linha : ExecutarSQL(
             Format("select %0:s, count(*) as LINHAS from FUNCPROCESSOTRABTRIB T join %1:s V on %2:s group by %0:s "
                    "having abs(sum(V.%3:s)) > %4:s order by %0:s",
                    grupo, valor.tabela, juncao, valor.campo, MaiorValor(tipo)))) {
      std::vector<std::string> campos;
      for (std::size_t i = 0; i + 1 < linha.Fields().size(); ++i) campos.push_back(linha.Fields()[i].AsString());
      const std::string nomeada = "(" + Join(campos, ", ") + ")";
      (linha["LINHAS"].AsInteger() > 1 ? somas : umas).push_back(nomeada);
    }
    const std::string nomes =
        Format("(empresa, processo, data de pagamento, CPF, competência%s)", receita ? ", receita" : "");
    const std::string coluna =
        Format("%s.%s, que fica NUMERIC(%d,%d)", valor.tabela, valor.campo, tipo.size, tipo.scale);
    if (!somas.empty())
      recusadas.push_back(
          Format("as somas das linhas destes pagamentos não cabem em %s %s: %s", coluna, nomes, Join(somas, ", ")));
    if (!umas.empty())
      recusadas.push_back(
          Format("o valor destas linhas, sem nada somado, não cabe em %s %s: %s", coluna, nomes, Join(umas, ", ")));
  }
  if (recusadas.empty()) return;
  // Every table's rows at once, so that one mend is enough.
  throw Exception(
      Format("Os tributos de processos trabalhistas passam a ser somados por data de pagamento, e %s. Corrija os "
             "valores e converta novamente.",
             Join(recusadas, "; e ")));
}

// Rows of one worker and payment date become one. The loss is the new layout's; the customer is told which.
void AvisarPagamentosSomados() {
  Nomeados pagamentos;
  std::int64_t linhas = 0;
  for (const Registro& pagamento :
       ExecutarSQL("select CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, DATAPGTO, count(*) as LINHAS from FUNCPROCESSOTRABTRIB "
                   "group by CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, DATAPGTO having count(*) > 1 "
                   "order by CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, DATAPGTO")) {
    linhas += pagamento["LINHAS"].AsInteger();
    pagamentos.Incluir(Format("empresa %s, processo %s, CPF %s, pago em %s (%s linhas)", pagamento["CODIGOEMPRESA"],
                              pagamento["NRPROCTRAB"], pagamento["CPFTRAB"], pagamento["DATAPGTO"],
                              pagamento["LINHAS"]));
  }
  if (linhas == 0) return;
  Avisar(
      Format("FUNCPROCESSOTRABTRIB: os tributos dos processos trabalhistas passam a ser guardados por data de "
             "pagamento; %d linha(s) de um mesmo trabalhador e data foram somadas em uma, com os valores de cada "
             "competência e receita somados e as observações juntadas: %s.",
             linhas, pagamentos.Texto("; ")));
}

// Every line leaves its sequence number, which is no longer part of its key: each table's lines are named by the key
// they had, so that the user can find them in a copy of the database.
void AvisarSequenciasExcluidas() {
  for (const char* tabela : {"FUNCPROCESSOTRABTRIB", "FUNCPROCESSOTRABTRIBCOMPET", "FUNCPROCESSOTRABTRIBCR"}) {
    const RegistrosNomeados linhas = NomearRegistros(tabela);
    if (linhas.linhas.Vazio()) continue;
    Avisar(
        Format("FUNCPROCESSOTRABTRIB: a sequência (SEQ) deixa a chave dos tributos dos processos trabalhistas; "
               "%d linha(s) de %s passam ao seu pagamento sem ela%s.",
               linhas.linhas.Quantidade(), tabela, linhas.Texto()));
  }
}

void GuardarTributos(TnDMConvBase& dm) {
  const auto tipoDe = [&](std::string_view campo) {
    return TipoDoValor(dm, *std::ranges::find(valores, campo, &Valor::campo));
  };
  CriarTabela(dm, "TMPPROCESSOTRABTRIB", "",
              ChaveDoPagamento() + std::vector<Coluna>{
                                       {"NIVEL", Smallint, NotNull},
                                       {"OBS", TipoDaObservacao(dm, "FUNCPROCESSOTRABTRIB")},
                                       {"CPFTRAB", Varchar(14)},
                                       {"COMPETENCIA", Date},
                                       {"VRBCCPMENSAL", tipoDe("VRBCCPMENSAL")},
                                       {"VRBCCP13", tipoDe("VRBCCP13")},
                                       {"VRRENDIRRF", tipoDe("VRRENDIRRF")},
                                       {"VRRENDIRRF13", tipoDe("VRRENDIRRF13")},
                                       {"CODIGORECEITA", Integer},
                                       {"VALORCR", tipoDe("VALORCR")},
                                   });
  // Until the first of its sources is dropped, the copy is made anew: they may have been used after a run that failed.
  if (!dm.TabelaCampoExiste("FUNCPROCESSOTRABTRIBCR") &&
      (nDMSQLDataSet.PegarTemRegistro("TMPPROCESSOTRABTRIB", "NIVEL") ||
       !nDMSQLDataSet.PegarTemRegistro("FUNCPROCESSOTRABTRIB", "SEQ"))) {
    return;
  }
  AvisarPagamentosSomados();
  AvisarSequenciasExcluidas();
  EmTransacao(dm, [&] {
    dm.ExecutarSQL("delete from TMPPROCESSOTRABTRIB");
    GuardarPagamentos(dm);
    GuardarValores(dm);
  });
}

}  // namespace

// Before the release's first change, where the copy is to be made: no step before it writes these tables, so what
// they hold now is what it meets.
void RecusarTributosProcessoQueNaoCabem(TnDMConvBase& dm) {
  if (!dm.TabelaCampoExiste("FUNCPROCESSOTRABTRIB", "SEQ") || !dm.TabelaCampoExiste("FUNCPROCESSOTRABTRIBCR")) return;
  RecusarObservacoesQueNaoCabem(dm);
  RecusarValoresQueNaoCabem(dm);
}

void ExcluirTabelasTributosProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  if (!dm.TabelaCampoExiste("FUNCPROCESSOTRABTRIB", "SEQ")) return;
  dm.IncProgresso("Guardando os tributos dos processos trabalhistas por data de pagamento...");
  GuardarTributos(dm);
  for (const char* tabela :
       {"FUNCPROCESSOTRABTRIBCR", "FUNCPROCESSOTRABTRIBCOMPET", "FUNCPROCESSOTRABTRIBCPF", "FUNCPROCESSOTRABTRIB"}) {
    dm.IncProgresso(Format("Excluir tabela %s...", tabela));
    dm.DeletarTabela(tabela);
  }
}

void CriarTabelaTributosProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela FUNCPROCESSOTRABTRIB...");
  CriarTabela(dm, "FUNCPROCESSOTRABTRIB", "CODIGOEMPRESA, NRPROCTRAB, DATAPGTO",
              ChaveDoPagamento() + std::vector<Coluna>{
                                       {"OBS", TipoDaObservacao(dm, "TMPPROCESSOTRABTRIB")},
                                   });
}

void CriarTabelaTributosTrabalhador(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela FUNCPROCESSOTRABTRIBCPF...");
  CriarTabela(dm, "FUNCPROCESSOTRABTRIBCPF", "CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, CPFTRAB", ChaveDoTrabalhador());
}

void CriarTabelaTributosCompetencia(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela FUNCPROCESSOTRABTRIBCOMPET...");
  CriarTabela(dm, "FUNCPROCESSOTRABTRIBCOMPET", "CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, CPFTRAB, COMPETENCIA",
              ChaveDoTrabalhador() + std::vector<Coluna>{
                                         {"COMPETENCIA", Date, NotNull},
                                         {"VRBCCPMENSAL", Numeric(14, 2), NotNull},
                                         {"VRBCCP13", Numeric(14, 2), NotNull},
                                         {"VRRENDIRRF", Numeric(14, 2), NotNull},
                                         {"VRRENDIRRF13", Numeric(14, 2), NotNull},
                                     });
}

void CriarTabelaTributosReceita(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela FUNCPROCESSOTRABTRIBCR...");
  CriarTabela(dm, "FUNCPROCESSOTRABTRIBCR", "CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, CPFTRAB, COMPETENCIA, CODIGORECEITA",
              ChaveDoTrabalhador() + std::vector<Coluna>{
                                         {"COMPETENCIA", Date, NotNull},
                                         {"CODIGORECEITA", Integer, NotNull},
                                         {"VALORCR", Numeric(14, 2), NotNull},
                                     });
}

void CriarChavesTributosProcesso(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK na tabela FUNCPROCESSOTRABTRIBCPF...");
  CriarChaveEstrangeira(dm, "FUNCPROCESSOTRABTRIBCPF", "FKFUNCPROCESSOTRABTRIBCPF",
                        "CODIGOEMPRESA, NRPROCTRAB, DATAPGTO", "FUNCPROCESSOTRABTRIB", {.onDelete = Cascade});
  dm.IncProgresso("Criando FK na tabela FUNCPROCESSOTRABTRIBCOMPET...");
  CriarChaveEstrangeira(dm, "FUNCPROCESSOTRABTRIBCOMPET", "FKFUNCPROCESSOTRABTRIBCOMPET",
                        "CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, CPFTRAB", "FUNCPROCESSOTRABTRIBCPF",
                        {.onDelete = Cascade});
  dm.IncProgresso("Criando FK na tabela FUNCPROCESSOTRABTRIBCR...");
  CriarChaveEstrangeira(dm, "FUNCPROCESSOTRABTRIBCR", "FKFUNCPROCESSOTRABTRIBCR",
                        "CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, CPFTRAB, COMPETENCIA", "FUNCPROCESSOTRABTRIBCOMPET",
                        {.onDelete = Cascade});
}

void DevolverTributosProcesso(TnDMConvBase& dm) {
  const auto devolver = [&](Nivel nivel, std::string_view tabela, std::string_view campos) {
    dm.ExecutarSQL(
        Format("insert into %s (CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, %s) "
               "select CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, %1:s from TMPPROCESSOTRABTRIB where NIVEL = %d",
               tabela, campos, int{nivel}));
  };

  if (!dm.TabelaCampoExiste("TMPPROCESSOTRABTRIB")) return;
  EmTransacao(dm, [&] {
    devolver(Pagamento, "FUNCPROCESSOTRABTRIB", "OBS");
    devolver(Trabalhador, "FUNCPROCESSOTRABTRIBCPF", "CPFTRAB");
    devolver(Competencia, "FUNCPROCESSOTRABTRIBCOMPET",
             "CPFTRAB, COMPETENCIA, VRBCCPMENSAL, VRBCCP13, VRRENDIRRF, VRRENDIRRF13");
    devolver(Receita, "FUNCPROCESSOTRABTRIBCR", "CPFTRAB, COMPETENCIA, CODIGORECEITA, VALORCR");
    dm.ExecutarSQL("delete from TMPPROCESSOTRABTRIB");
  });
  dm.DeletarTabela("TMPPROCESSOTRABTRIB");
}
