/*
 * Creates fiscal operations for ES and SC with their adjustments, and closes SC adjustments that
 * were there before. Each function reconnects first and then writes inside one EmTransacao call.
 * What belongs to a state and group sits in a SerieDeOperacoes, what belongs to one operation in
 * an OperacaoDeAjuste. ES hands both over in one call, while SC creates its operations first and
 * their adjustments afterwards.
 */
#include "frame/operacoes_fiscais.h"
#include "passos.h"

void CriarDebitoEspecialES(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operação fiscal 48448");
  EmTransacao(dm, [&] {
    CriarOperacaoComAjustes(
        dm, {.state = "ES", .group = 73, .options = {.lancaOutraOpe = true}, .kinds = {2}},
        {48448, "050505", 2020y / 6 / 1,
         "DÉBITO ESPECIAL: a recolher ou recolhido extra-apuração, adicional decorrente do art. 4º da "
         "Lei 10.630",
         "DÉBITO ESPECIAL"});
  });
}

void CriarOperacoesTexteisSC(TnDMConvBase& dm) {
  struct Nova {
    // A reference, so both series must outlive the list; the two entries of group 41 share the one
    // object doDocumento.
    const SerieDeOperacoes& serie;
    OperacaoDeAjuste operacao;
  };
  const SerieDeOperacoes daApuracao{.state = "SC", .group = 16, .options = {.lancaOutraOpe = true}, .kinds = {2}};
  const SerieDeOperacoes doDocumento{.state = "SC", .group = 41, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};
  const Nova novas[]{
      {daApuracao,
       {57336, "020090", 2021y / 11 / 1,
        "SC020090 - Crédito Presumido - Fabricante. Na saída de Artigos têxteis, de vestuário e de artefatos de "
        "couro e seus acessórios",
        "DCIP T3 74"}},
      {doDocumento,
       {15242, "90000004", 2021y / 11 / 1,
        "SC90000004 - Operação de entrada de item utilizado no ciclo de produção dos artigos beneficiados pelo "
        "TTD 372 (inciso XXXIX do art. 15 do Anexo 2 do RICMS/SC-01)"}},
      {doDocumento,
       {15243, "90000005", 2021y / 11 / 1,
        "SC90000005 - Operação de saída beneficiada pelo TTD 372 (inciso XXXIX do art. 15 do Anexo 2 do "
        "RICMS/SC-01)"}},
  };
  // The new operations above carry 1 November 2021, so this last day falls 29 days after that
  // date, not just before it.
  constexpr TDate fimDasAntigas = 2021y / 11 / 30;

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operações fiscais");
  EmTransacao(dm, [&] {
    for (const auto& [serie, operacao] : novas) {
      dm.IncProgresso(Format("Criando Operação fiscal %d", operacao.code));
      CriarOperacaoDaSerie(dm, serie, operacao);
    }
    // A second pass, so that all three operations have been created before the first adjustment is
    // written.
    for (const auto& [serie, operacao] : novas) {
      dm.IncProgresso(Format("Criando Operação fiscal de ajuste %d", operacao.code));
      CriarAjustesDaSerie(dm, serie, operacao);
    }
    dm.IncProgresso("Alterando Operação fiscal de ajuste 1868");
    EncerrarAjuste(dm, 1868, {.seq = 2}, fimDasAntigas);
    dm.IncProgresso("Alterando Operação fiscal de ajuste 15216");
    // The two lines that 21.8.1 wrote.
    for (int seq : {1, 2}) {
      EncerrarAjuste(dm, 15216, {.seq = seq, .daAplicacao = LinhaDaAplicacao{"SC", "50000004"}}, fimDasAntigas);
    }
  });
}
