#include "frame/operacoes_fiscais.h"

#include <array>
#include <cstdio>

#include "host/notices.h"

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
  if (dataFinal != SemDataFinal) {
    // A line that starts after the date has nothing to close there, and would end before it starts: it is left as it
    // is. An earlier end is not kept against a later date: releases date their own lines again, the last date
    // winning, and a run after one that was cut off must end where an uncut one does.
    std::vector<std::string> deixadas;
    for (const Registro& linha :
         ExecutarSQL(FormatSQL("select SEQ from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %s", operacao) + condicao +
                     FormatSQL(" and DATAINICIAL > %s order by SEQ", dataFinal))) {
      deixadas.push_back(linha["SEQ"].AsString());
    }
    if (!deixadas.empty()) {
      std::array<char, 16> data{};
      std::snprintf(data.data(), data.size(), "%02u/%02u/%d", static_cast<unsigned>(dataFinal.day()),
                    static_cast<unsigned>(dataFinal.month()), static_cast<int>(dataFinal.year()));
      Avisar(
          Format("OPERACAOFISAJUSTE: a(s) linha(s) %s da operação fiscal %d começa(m) depois de %s e não foi(ram) "
                 "encerrada(s) nessa data.",
                 Join(deixadas, ", "), operacao, data.data()));
    }
    condicao += FormatSQL(" and DATAINICIAL <= %s", dataFinal);
  }
  AtualizarOperacaoFisAjuste(dm, operacao, "OPERACAOFISAJUSTE", FormatSQL("DATAFINAL = %s", dataFinal), condicao);
}

void AlterarDescricaoOperacaoFis(TnDMConvBase& dm, std::int64_t operacao, std::string_view descricao) {
  AtualizarOperacaoFis(dm, operacao, "OPERACAOFIS", FormatSQL("DESCROPERACAOFIS = %s", descricao));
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
  for (std::size_t i = 0; i < serie.kinds.size(); ++i) CriarAjuste(dm, serie, operacao, i);
}

void CriarOperacoesAnunciandoAjustes(TnDMConvBase& dm, const SerieDeOperacoes& serie,
                                     std::span<const OperacaoDeAjuste> operacoes) {
  for (const OperacaoDeAjuste& operacao : operacoes) {
    for (std::size_t i = 0; i < serie.kinds.size(); ++i) {
      dm.IncProgresso(
          Format("Criando nova operação fiscal de ajustes ICMS %s%s...", serie.state, operacao.adjustmentCode));
      CriarOperacaoDaSerie(dm, serie, operacao);
      CriarAjuste(dm, serie, operacao, i);
    }
  }
}
