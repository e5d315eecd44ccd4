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
