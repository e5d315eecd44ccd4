/*
 * Sets new end dates on existing RJ adjustment operations and creates further ones, all from
 * tables written in the code. AtualizarOperacoesFisAjusteRJ goes through its two lists itself,
 * dates first, and creates operations in group 65. CriarOperacoesFisAjusteRJ hands its whole list,
 * for group 60, to one helper. Both reconnect before opening the transaction that holds all their
 * writes.
 */
#include "frame/fim_de_ajustes.h"
#include "passos.h"

void AtualizarOperacoesFisAjusteRJ(TnDMConvBase& dm) {
  // Each entry gives an operation, a filter that picks rows within it, and the end to set. Dates
  // are std::chrono values in the order year, month, day, so 2020y / 2 / 29 is the leap day of
  // 2020. SemDataFinal, as for 36158, stands where there is no end date.
  constexpr FimDeAjuste ajustes[]{
      {36005, {1, 2}, 2021y / 10 / 31}, {36055, {1, 2}, 2021y / 12 / 31}, {36158, {1, 2}, SemDataFinal},
      {36150, {1, 2}, 2021y / 12 / 31}, {36175, {1, 2}, 2021y / 10 / 31}, {36250, {1, 2}, 2021y / 6 / 30},
      {36495, {1, 2}, 2021y / 8 / 31},  {36500, {1, 2}, 2021y / 12 / 31}, {36525, {1, 2}, 2021y / 10 / 31},
      {36530, {1, 2}, 2021y / 10 / 31}, {36600, {1, 2}, 2022y / 1 / 31},  {36620, {1, 3}, 2022y / 1 / 31},
      {36635, {1, 3}, 2021y / 10 / 31}, {36645, {1, 3}, 2021y / 8 / 31},  {36655, {1, 3}, 2021y / 10 / 31},
      {11477, {1, 3}, 2014y / 7 / 31},  {36020, {1, 2}, 2020y / 2 / 29},  {36025, {1, 2}, 2020y / 2 / 29},
      {36030, {1, 2}, 2020y / 2 / 29},
  };
  // The adjustment code is text because its leading zeros count: "000079" would become 79 as a
  // number. The date is the start of validity; these entries give no end. A space at the end of a
  // description is part of the value passed on.
  constexpr OperacaoDeAjuste operacoes[]{
      {36731, "000079", 2021y / 9 / 1,
       "Complemento de ST - Saída realizada com valor superior ao considerado para retenção da ST ", "Outros Débito"},
      {36159, "010013", 2020y / 11 / 1,
       "Estorno de créditos - Estorno do saldo credor existente na data de início dos efeitos da opção pelo Simples Nacional ",
       "Estorno Crédito"},
      {36161, "010016", 2020y / 11 / 1,
       "Estorno de créditos - Estorno de crédito do documento fiscal de entrada cujo emitente tenha ingressado no Simples Nacional com efeitos anteriores - emissão do documento ",
       "Estorno Crédito"},
      {36162, "020079", 2021y / 9 / 1,
       "Restituição de ICMS-ST - Saída realizada com valor inferior ao considerado para retenção da ST ",
       "Outros Créditos"},
      {36163, "020081", 2021y / 9 / 1,
       "Mercadoria utilizada em processo industrial que tenha sido recebida com imposto retido ", "Outros Créditos"},
      {36164, "020082", 2021y / 9 / 1, "Outros créditos - Decisão Judicial ", "Outros Créditos "},
      {36166, "020083", 2021y / 9 / 1,
       "Outros créditos - Antecipação de pagamento - diferença entre o valor recolhido e o devido ", "Outros Créditos"},
      {36167, "020084", 2021y / 9 / 1,
       "Outros créditos - Crédito do ICMS referente a mercadorias em estoque quando da saída do regime do Simples Nacional ou ultrapassagem do sublimite estadual ",
       "Outros Créditos"},
  };
  // Holds what all the operations of the list share, so that an entry carries only what is its
  // own.
  const SerieDeOperacoes serie{.state = "RJ", .group = 65, .options = {.lancaOutraOpe = true}, .kinds = {2}};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    // The two lists have no operation in common, so neither loop touches what the other writes.
    for (const FimDeAjuste& ajuste : ajustes) {
      dm.IncProgresso(Format("Alterando data fim do código de ajuste %d", ajuste.operacao));
      EncerrarAjuste(dm, ajuste.operacao, ajuste.filtro, ajuste.dataFinal);
    }
    for (const OperacaoDeAjuste& operacao : operacoes) {
      // The message shows the adjustment code, not the operation: for 36731 it reads 000079.
      dm.IncProgresso(Format("Criando nova operação fiscal de ajustes ICMS %s...", operacao.adjustmentCode));
      CriarOperacaoComAjustes(dm, serie, operacao);
    }
  });
}

void CriarOperacoesFisAjusteRJ(TnDMConvBase& dm) {
  // The start belongs to the entry, not to the series: 31269 and 31309 start on 2021-09-01, the
  // other four on 2022-02-01.
  constexpr OperacaoDeAjuste operacoes[]{
      {31269, "10000006", 2021y / 9 / 1, "Outros Créditos - Decisão Judicial", "Outros Créditos"},
      {31309, "20000002", 2021y / 9 / 1, "Estorno de débitos - Decisão Judicial", "Estorno de Débito"},
      {31310, "20008000", 2022y / 2 / 1, "Estornos de débitos - NF3e substituída", "Estorno de Débito"},
      {31946, "70000014", 2022y / 2 / 1,
       "Débitos especiais - ICMS-difal devido na prestação de serviço não vinculada à prestação subsquente - Resolução SEFAZ 253 de 2021",
       "Débito Especial"},
      {31947, "70000015", 2022y / 2 / 1,
       "Débitos especiais - FECP-difal devido na prestação de serviço não vinculada à prestação subsquente - Resolução SEFAZ 253 de 2021",
       "Débito Especial"},
      {31991, "90990002", 2022y / 2 / 1, "Informativo - Suspensão de ST - Lei 9.222/21", "Débito Especial"},
  };
  // This series carries two kinds, 1 and 6. The RS document operations get the same pair in two
  // steps: kind 1 on creation and kind 6 from CriarSegundoAjusteOperacoesRS.
  const SerieDeOperacoes serie{.state = "RJ", .group = 60, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] { CriarOperacoesAnunciandoAjustes(dm, serie, operacoes); });
}
