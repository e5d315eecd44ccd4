#include "frame/operacoes_fiscais.h"

void EncerrarAjuste(TnDMConvBase& dm, std::int64_t operacao, FiltroAjuste filtro, TDate dataFinal) {
  std::string condicao;
  if (filtro.seq) condicao += FormatSQL(" and SEQ = %s", *filtro.seq);
  if (filtro.kind) condicao += FormatSQL(" and TIPOAJUSTE = %s", *filtro.kind);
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
  int seq = 0;
  for (int kind : serie.kinds) {
    CriarOperacaoFisAjuste(dm, operacao.code,
                           {.seq = ++seq,
                            .kind = kind,
                            .start = operacao.start,
                            .end = operacao.end,
                            .adjustmentCode = operacao.adjustmentCode,
                            .state = serie.state});
  }
}
