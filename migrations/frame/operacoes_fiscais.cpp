#include "frame/operacoes_fiscais.h"

#include "host/notices.h"

bool OperacaoDoCliente(const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao) {
  const TnClientDataSet existente =
      ExecutarSQL(Format("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = %d", operacao.code));
  if (existente.IsEmpty() || Trim(existente.First()["DESCROPERACAOFIS"].AsString()) == Trim(operacao.description))
    return false;
  return ExecutarSQL(FormatSQL("select 1 as VALOR from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %s and "
                               "SIGLAESTADO = %s and CODIGOAJUSTE = %s",
                               operacao.code, serie.state, operacao.adjustmentCode))
      .IsEmpty();
}

bool MantidaDoCliente(const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao) {
  if (!OperacaoDoCliente(serie, operacao)) return false;
  Avisar(
      Format("OPERACAOFIS: a operação fiscal %d já existia com outra descrição e foi mantida como estava; a "
             "operação de ajuste do ICMS/%s %s não foi incluída.",
             operacao.code, serie.state, operacao.adjustmentCode));
  return true;
}

namespace {

void CriarAjuste(TnDMConvBase& dm, const SerieDeOperacoes& serie, const OperacaoDeAjuste& operacao,
                 std::size_t indice) {
  CriarOperacaoFisAjuste(dm, operacao.code,
                         {.seq = static_cast<int>(indice) + 1,
                          .kind = serie.kinds[indice],
                          .start = operacao.start,
                          .end = operacao.end,
                          .adjustmentCode = operacao.adjustmentCode,
                          .state = serie.state});
}

}  // namespace

void EncerrarAjuste(TnDMConvBase& dm, std::int64_t operacao, FiltroAjuste filtro, TDate dataFinal) {
  std::string condicao;
  if (filtro.seq) condicao += FormatSQL(" and SEQ = %s", *filtro.seq);
  if (filtro.kind) condicao += FormatSQL(" and TIPOAJUSTE = %s", *filtro.kind);
  // Every line whose end comes earlier is told: the customer's own lines of the operation, and a line of the
  // application's to which the customer gave a later end.
  EncerrarLinhasAjuste(dm, operacao, condicao, dataFinal, dataFinal != SemDataFinal);
}

void AlterarDescricaoOperacaoFis(TnDMConvBase& dm, std::int64_t operacao, std::string_view descricao,
                                 AutoriaTexto autoria, std::vector<std::string_view> anteriores) {
  const TextoDoCodigo texto{operacao, descricao, std::move(anteriores)};
  AlterarDescricoesOperacaoFis(dm, std::span(&texto, 1), autoria);
}

void AlterarDescricoesOperacaoFis(TnDMConvBase& dm, std::span<const TextoDoCodigo> operacoes, AutoriaTexto autoria) {
  AtualizarTextosDosCodigos(dm, {"OPERACAOFIS", "CODIGOOPERACAOFIS", "DESCROPERACAOFIS"}, operacoes, autoria);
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
  // The operation is only ever inserted where the code is free, so a customer's is still told by its description.
  if (MantidaDoCliente(serie, operacao)) return;
  for (std::size_t i = 0; i < serie.kinds.size(); ++i) CriarAjuste(dm, serie, operacao, i);
}

void CriarOperacoesAnunciandoAjustes(TnDMConvBase& dm, const SerieDeOperacoes& serie,
                                     std::span<const OperacaoDeAjuste> operacoes) {
  for (const OperacaoDeAjuste& operacao : operacoes) {
    const bool doCliente = MantidaDoCliente(serie, operacao);
    for (std::size_t i = 0; i < serie.kinds.size(); ++i) {
      dm.IncProgresso(
          Format("Criando nova operação fiscal de ajustes ICMS %s%s...", serie.state, operacao.adjustmentCode));
      if (doCliente) continue;
      CriarOperacaoDaSerie(dm, serie, operacao);
      CriarAjuste(dm, serie, operacao, i);
    }
  }
}
