/*
 * Replaces five Santa Catarina DCIP operations by new ones under the same adjustment codes. It
 * first ends the old adjustments and then creates the new operations, in two transactions, so a
 * failure in the second leaves the old ones already ended.
 */
#include "frame/dcip_dime.h"

#include <utility>

#include "frame/operacoes_fiscais.h"

void AtualizarOperacoesDCIPDIME(TnDMConvBase& dm) {
  // Paired with the old operations by adjustment code, not by position: 20000003 goes from 57350
  // to 57356, and 10000048 from 57351 to 57355.
  constexpr OperacaoDeAjuste novas[]{
      {57352, "10000033", 2022y / 10 / 1,
       "Crédito presumido na saída de artigos têxteis, de vestuário, artefatos de couro e seus acessórios promovidas por estabelecimento industrial.",
       "DCIP T3 158"},
      {57353, "10000047", 2022y / 10 / 1,
       "Crédito Presumido - Beneficiário Regime Especial. Lei 10297/96, Art.43. Na saída subsequente de mercadoria, nas hipóteses dos TTDs 409, 410 ou 411.",
       "DCIP T3 159"},
      {57354, "10000066", 2022y / 10 / 1,
       "Crédito Presumido - Remetente. Na operação interestadual de venda a consumidor realizada por internet ou telemarketing.",
       "DCIP T3 160"},
      {57355, "10000048", 2022y / 10 / 1, "Crédito Presumido - Lei 10297/96, Art. 43. Nas hipóteses do TTD 425.",
       "DCIP T3 161"},
      {57356, "20000003", 2022y / 10 / 1,
       "Estorno do débito relativo a saída subsequente de mercadorias em operações alcançadas pelo TTD dos benefícios 409, 410 ou 411",
       "DCIP T4 26"},
  };
  const SerieDeOperacoes serie{"SC", 16, {.lancaOpeCompl = true}, {1, 6}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualização Operação DCIP - Quadros DIME 15 e 16...");
  EmTransacao(dm, [&] {
    // The lines that 22.6.0 wrote, two of each.
    constexpr std::pair<int, std::string_view> encerradas[]{
        {57346, "10000033"}, {57348, "10000047"}, {57349, "10000066"}, {57350, "20000003"}, {57351, "10000048"}};
    for (const auto& [operacao, codigo] : encerradas) {
      for (int seq : {1, 2}) {
        // Ten adjustments are ended, on the day before the new ones begin, so the periods neither
        // overlap nor leave a gap. Change both dates together.
        EncerrarAjuste(dm, operacao, {.seq = seq, .daAplicacao = LinhaDaAplicacao{"SC", codigo}}, 2022y / 9 / 30);
      }
    }
  });
  dm.IncProgresso("Inserindo novas operações DCIP - Quadros DIME 15 e 16...");
  EmTransacao(dm, [&] {
    for (const OperacaoDeAjuste& operacao : novas) CriarOperacaoComAjustes(dm, serie, operacao);
  });
}
