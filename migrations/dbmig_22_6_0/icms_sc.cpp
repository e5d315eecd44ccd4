/*
 * Adds the fiscal operations that carry Santa Catarina's DCIP adjustment codes and ends a set of
 * older adjustments between March and May 2022. Two constant tables hold the data, one of
 * operations to create and one of endings, and two series hold the settings that the new
 * operations share. The one function connects and then walks both tables inside a single
 * transaction, creations first, handing each row to a helper that does the database work.
 */
#include "frame/fim_de_ajustes.h"
#include "passos.h"

void IncluirOperacoesDCIPFundoSocialFUMDES(TnDMConvBase& dm) {
  // A row gives the operation code, the adjustment code, the first day of validity, the text and
  // the DCIP reference. Adjustment codes are kept as text because one such as 020027 would lose
  // its leading zero as a number.
  constexpr OperacaoDeAjuste operacoes[]{
      {57339, "10000099", 2022y / 5 / 1, "Crédito por Aquisição de Empresa do Simples Nacional – LC 123/06, art. 23",
       "DCIP T2 92"},
      {57340, "10000100", 2022y / 5 / 1,
       "Crédito Presumido por Aquisição em Operação Interna de Empresa do Simples Nacional - An.2, art. 15, XXVI",
       "DCIP T3 139"},
      {57341, "10000101", 2022y / 5 / 1,
       "Estabelecimento Industrial na Entrada de Chapas Finas a Frio, Zincadas e Aço Inox - Anexo 2, Art. 18, §§ 5º e 6º - Exige Regime Especial",
       "DCIP T3 140"},
      {57342, "10000102", 2022y / 5 / 1,
       "Estabelecimento Industrial na Entrada de Chapas Finas a Frio, Zincadas e Aço Inox - Anexo 2, Art. 18, §§ 8º a 12 - Exige Regime Especial",
       "DCIP T3 141"},
      {57343, "10000103", 2022y / 5 / 1,
       "Estabelecimento Industrial na Entrada de Chapas Finas a Frio, Zincadas e Aço Inox - Anexo 2, Art. 18, § 2º - Exige Regime Especial",
       "DCIP T3 142"},
      {57344, "10000104", 2022y / 5 / 1,
       "Saídas de hadoque, bacalhau, congrio, merluza, pirarucu e salmão – Anexo 2, art. 21, § 4º, I – Exige Regime Especial",
       "DCIP T3 143"},
      {57345, "10000019", 2022y / 5 / 1,
       "Crédito presumido nas saídas de peixes, crustáceos ou moluscos, Exceto Saídas Referidas no Inciso I, § 4º com regime especial - Anexo 2, Art. 21, VI",
       "DCIP T3 145"},
      {57346, "10000033", 2022y / 4 / 1,
       "Crédito presumido na saída de artigos têxteis, de vestuário, artefatos de couro e seus acessórios promovidas por estabelecimento industrial.",
       "DCIP T3 136"},
      {57347, "020027", 2022y / 5 / 1,
       "Exclusivo da CELESC - Aplicação em Programas e Projetos de Ampliação Acesso Energia Elétrica Anexo 2, Art. 15, XV",
       "DCIP T3 144"},
      {57348, "10000047", 2022y / 4 / 1,
       "Crédito Presumido - Beneficiário Regime Especial. Lei 10297/96, Art.43. Na saída subsequente de mercadoria, nas hipóteses dos TTDs 409, 410 ou 411",
       "DCIP T3 137"},
      {57349, "10000066", 2022y / 4 / 1,
       "Crédito Presumido - Remetente. Na operação interestadual de venda a consumidor realizada por internet ou telemarketing",
       "DCIP T3 138"},
      {57350, "20000003", 2022y / 4 / 1,
       "Estorno do débito relativo a saída subsequente de mercadorias em operações alcançadas pelo TTD dos benefícios 409, 410 ou 411",
       "DCIP T4 25"},
      {57351, "10000048", 2020y / 1 / 1, "Crédito Presumido - Lei 10297/96, Art. 43. Nas hipóteses do TTD 425",
       "DCIP T3 146"},
  };
  constexpr FimDeAjuste encerrados[]{
      {57095, {1, 1}, 2022y / 3 / 31}, {57076, {1, 1, {}, LinhaDaAplicacao{"SC", "10000066"}}, 2022y / 3 / 31},
      {57280, {1, 1}, 2022y / 3 / 31}, {1881, {1, 1}, 2022y / 3 / 31},
      {1881, {2, 6}, 2022y / 3 / 31},  {1966, {1, 1}, 2022y / 4 / 30},
      {1966, {3, 6}, 2022y / 4 / 30},  {57060, {1, 2}, 2022y / 4 / 30},
      {1953, {1, 2}, 2022y / 5 / 31},  {1960, {1, 2}, 2022y / 5 / 31},
      {57070, {1, 1}, 2022y / 5 / 31}, {1812, {2, 1}, 2022y / 5 / 31},
      {533, {1, 1}, 2022y / 5 / 31},   {533, {2, 6}, 2022y / 5 / 31},
      {1959, {1, 1}, 2022y / 5 / 31},  {1959, {3, 6}, 2022y / 5 / 31},
  };
  // The power company's credit alone belongs to the assessment, and not to a document.
  constexpr int creditoCelesc = 57347;
  // Differs from the series below in setting lancaOutraOpe and in its kinds, 2 here against 1 and
  // 6 there.
  const SerieDeOperacoes naApuracao{
      .state = "SC", .group = 16, .options = {.lancaOpeCompl = true, .lancaOutraOpe = true}, .kinds = {2}};
  const SerieDeOperacoes noDocumento{.state = "SC", .group = 16, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Inclusão de código de operação fiscal - ICMS/SC - DCIP Apuração do Fundo Social e FUMDES");
  // Creations and endings share one transaction, so that a failure halfway does not leave new
  // codes standing beside old ones still open.
  EmTransacao(dm, [&] {
    for (const OperacaoDeAjuste& operacao : operacoes) {
      // 57347 takes naApuracao; the other twelve rows take noDocumento.
      CriarOperacaoComAjustes(dm, operacao.code == creditoCelesc ? naApuracao : noDocumento, operacao);
    }
    dm.IncProgresso(
        "Alteração de data fim de código de operação fiscal - ICMS/SC - DCIP Apuração do Fundo Social e FUMDES");
    for (const FimDeAjuste& ajuste : encerrados) EncerrarAjuste(dm, ajuste.operacao, ajuste.filtro, ajuste.dataFinal);
  });
}
