/*
 * Brings the ICMS adjustment codes of Rio Grande do Sul up to date in two independent steps: one
 * sets new end dates on existing codes, the other creates new operations with their adjustments
 * and annexes. Both keep their data in constant tables in the function, and both write in a single
 * transaction, so a failure midway does not leave half a list applied. To add a code, extend the
 * table; the loops follow its size.
 */
#include "frame/operacoes_fiscais.h"
#include "passos.h"

void AlterarFimAjustesRS(TnDMConvBase& dm) {
  // Operation and code together pick the lines to change, so other codes under the same operation
  // keep their dates.
  struct Ajuste {
    int operacao;
    std::string_view codigo;
    TDate dataFinal;
  };
  // The two numbers have to be listed side by side because neither can be worked out from the
  // other: 18009 goes with 051009, but 74652 goes with 051008 and 18105 with 051106. One entry,
  // 051644, gets SemDataFinal instead of a date, which leaves it open.
  constexpr Ajuste ajustes[]{
      {18997, "051007", 2021y / 12 / 31}, {74652, "051008", 2021y / 12 / 31}, {18009, "051009", 2022y / 3 / 31},
      {18010, "051010", 2022y / 3 / 31},  {18025, "051025", 2022y / 3 / 31},  {74650, "051033", 2022y / 3 / 31},
      {18037, "051037", 2022y / 3 / 31},  {18042, "051042", 2022y / 3 / 31},  {18046, "051046", 2022y / 3 / 31},
      {18049, "051049", 2022y / 3 / 31},  {18051, "051051", 2022y / 3 / 31},  {18054, "051054", 2022y / 3 / 31},
      {18057, "051057", 2022y / 3 / 31},  {18062, "051062", 2022y / 3 / 31},  {18063, "051063", 2022y / 3 / 31},
      {18069, "051069", 2022y / 3 / 31},  {18085, "051085", 2022y / 3 / 31},  {18086, "051086", 2022y / 3 / 31},
      {18087, "051087", 2022y / 3 / 31},  {73500, "051101", 2022y / 3 / 31},  {74621, "051105", 2022y / 3 / 31},
      {18105, "051106", 2021y / 12 / 31}, {18107, "051108", 2022y / 3 / 31},  {74640, "051112", 2021y / 12 / 31},
      {18121, "051122", 2022y / 3 / 31},  {18122, "051123", 2022y / 3 / 31},  {18130, "051131", 2022y / 3 / 31},
      {18131, "051132", 2022y / 3 / 31},  {18135, "051136", 2022y / 3 / 31},  {73505, "051153", 2022y / 3 / 31},
      {74624, "051161", 2022y / 3 / 31},  {18141, "051405", 2022y / 3 / 31},  {18143, "051407", 2022y / 3 / 31},
      {18144, "051408", 2021y / 7 / 31},  {18172, "051608", 2021y / 12 / 31}, {18173, "051609", 2021y / 12 / 31},
      {18176, "051612", 2022y / 3 / 31},  {18177, "051613", 2022y / 3 / 31},  {18178, "051614", 2021y / 12 / 31},
      {18179, "051615", 2021y / 3 / 31},  {18180, "051616", 2022y / 3 / 31},  {18195, "051631", 2021y / 12 / 31},
      {18198, "051634", 2022y / 3 / 31},  {18208, "051644", SemDataFinal},    {18835, "051664", 2022y / 3 / 31},
      {18218, "051800", 2020y / 12 / 31}, {18984, "052100", 2021y / 3 / 31},  {18985, "052101", 2021y / 3 / 31},
      {18301, "052102", 2021y / 3 / 31},  {18986, "052103", 2021y / 3 / 31},  {18303, "052104", 2021y / 3 / 31},
      {18304, "052105", 2021y / 3 / 31},  {18305, "052106", 2021y / 3 / 31},  {18987, "052107", 2021y / 3 / 31},
      {18307, "052108", 2021y / 3 / 31},  {18308, "052109", 2021y / 3 / 31},  {18795, "052110", 2021y / 3 / 31},
      {18310, "052111", 2021y / 3 / 31},  {18311, "052112", 2021y / 3 / 31},  {18314, "052115", 2021y / 3 / 31},
      {18315, "052116", 2021y / 3 / 31},  {18316, "052117", 2021y / 3 / 31},  {18318, "052119", 2021y / 3 / 31},
      {18319, "052120", 2021y / 3 / 31},  {18323, "052124", 2021y / 3 / 31},  {18325, "052126", 2021y / 3 / 31},
      {18326, "052127", 2021y / 3 / 31},  {18963, "052131", 2021y / 3 / 31},  {18965, "052133", 2021y / 3 / 31},
      {18966, "052134", 2021y / 3 / 31},  {18967, "052135", 2021y / 3 / 31},  {18968, "052136", 2021y / 3 / 31},
      {18911, "052138", 2021y / 3 / 31},  {18971, "052141", 2021y / 3 / 31},  {74658, "052148", 2021y / 3 / 31},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando data fim de códigos de ajuste de Rio Grande do Sul...");
  std::vector<std::int64_t> operacoes;
  // The codes are gathered ahead of the transaction because the object below wants them all at
  // once, before the first line is changed.
  for (const auto& [operacao, codigo, dataFinal] : ajustes) operacoes.push_back(operacao);
  EmTransacao(dm, [&] {
    // Has to outlive the loop, so it is a named variable; a temporary would be gone before the
    // first call.
    const LinhasDeAjusteDeUmaVez deUmaVez(operacoes);
    for (const auto& [operacao, codigo, dataFinal] : ajustes) {
      // The extra condition starts with " and " because it is appended to another one. For the
      // first row it narrows operation 18997 to the lines whose CODIGOAJUSTE is 051007, which then
      // end on 31 December 2021.
      EncerrarLinhasAjuste(dm, operacao, " and " + MesmoCodigo("CODIGOAJUSTE", codigo), dataFinal, true);
    }
  });
}

// Writes in order of dependence: the operations, their adjustments, the annexes, and last the
// links, which name both an annex and an operation. Each stage covers the whole list before the
// next begins.
void CriarOperacoesTabela52RS(TnDMConvBase& dm) {
  struct Operacao {
    int codigo;
    int tipoAnexo;
    int anexo;
    std::string_view ajuste;
    std::string_view descricao;
    TDate inicio;
    // A row that leaves this out has no end date; only those with a known end, such as 74686, give
    // one.
    TDate fim = SemDataFinal;
  };
  // The adjustment code repeats the annex: type 501 with annex 167 gives 051167, and type 502 with
  // annex 150 gives 052150. Nothing checks this, so a new row must keep the three values in
  // agreement.
  constexpr Operacao operacoes[]{
      {74684, 501, 167, "051167", "Anexo V.A - L.I,ART.9,CCX.VACINAS E INSUMOS SARS-COV-2", 2021y / 3 / 22},
      {74685, 501, 681, "051681", "Anexo V.A - L.I,ART.23,LXXXV CARROCERIAS E SEMIRREBOQUES", 2021y / 1 / 1},
      {74686, 501, 682, "051682", "Anexo V.A - L.I,ART.23,LXXXVI ALHO PRODUTOR RURAL", 2021y / 1 / 1, 2022y / 3 / 31},
      {74687, 501, 683, "051683", "Anexo V.A - L.I,ART.23,LXXXVII SAIDA INTEREST. ARROZ BENEF", 2021y / 1 / 2,
       2021y / 12 / 31},
      {74688, 502, 150, "052150", "Anexo V.B - Lei 8820 -APII - XCVIII - BIOGAS P/ DISTRIBUIDORA", 2021y / 1 / 2},
      {74689, 502, 151, "052151", "Anexo V.B - Lei 8820 -APII - XCIX - RESÍDUOS AGROSSILVOPASTORIS", 2021y / 1 / 2},
      {74690, 502, 152, "052152", "Anexo V.B - Lei 8820 -APII - C - CARVÃO MINERAL P/ POLO CARBOQUIMICO",
       2021y / 1 / 2},
      {74691, 502, 153, "052153", "Anexo V.B - Lei 8820 -APII - CI - PELLETS DE MADEIRA", 2021y / 1 / 2},
      {74692, 502, 155, "052155", "Anexo V.B - L.III,ART.1-J,I.LAM.PLANOS 72091800 E 72255090", 2021y / 4 / 1},
      {74693, 502, 156, "052156", "Anexo V.B - L.III,ART.1-J,II.BOBINAS,CHAPAS DE FERRO/ACO", 2021y / 4 / 1},
      {74694, 502, 157, "052157", "Anexo V.B - L.III,ART.1-J,III.MERC.IMP.ABRIGO L.I,ART.53,VI", 2021y / 4 / 1},
      {74695, 502, 159, "052159", "Anexo V.B - AP.II,S.I,CV. LAM.PLANOS E PERFIS DE ACO/FERRO", 2021y / 4 / 1,
       2028y / 12 / 31},
      {74696, 502, 904, "052904", "Anexo V.B - AJUSTE SINIEF 13-2017 PETROBRAS E TRANSPETRO", 2020y / 11 / 27},
  };

  // What all the operations below have in common; the same value must be passed at every stage,
  // including the test for a customer's operation.
  const SerieDeOperacoes serie{.state = "RS", .group = 20, .kinds = {7}};
  // All the texts, such as "ANEXO 501 167", are finished before series refers to them. The vector
  // no longer grows after that and lives until the function ends, so even a mere view of a text
  // would stay valid.
  std::vector<std::string> referencias;
  for (const Operacao& operacao : operacoes) {
    referencias.push_back(Format("ANEXO %d %d", operacao.tipoAnexo, operacao.anexo));
  }
  std::vector<OperacaoDeAjuste> series;
  // Goes by index because operacoes, referencias and series run in parallel: entry i of each
  // concerns the same operation. The links at the end rely on this too.
  for (std::size_t i = 0; i < std::size(operacoes); ++i) {
    const Operacao& operacao = operacoes[i];
    series.push_back({.code = operacao.codigo,
                      .adjustmentCode = operacao.ajuste,
                      .start = operacao.inicio,
                      .description = operacao.descricao,
                      .reference = referencias[i],
                      .end = operacao.fim});
  }

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando Operações Fiscais da Tabela 5.2 - ICMS/RS...");
    for (const OperacaoDeAjuste& operacao : series) CriarOperacaoDaSerie(dm, serie, operacao);
    dm.IncProgresso("Criando Ajustes Fiscais da Tabela 5.2 - ICMS/RS...");
    for (const OperacaoDeAjuste& operacao : series) CriarAjustesDaSerie(dm, serie, operacao);
    dm.IncProgresso("Criando anexos da Tabela 5.2 - ICMS/RS...");
    for (const Operacao& operacao : operacoes) {
      // The annex takes the same description as the operation. A key violation is named as the
      // expected error, since an annex may already be registered under that type and number.
      dm.ExecutarSQL(MontarInsert("ANEXORS", "TIPOANEXO, CODIGOANEXO, DESCRANEXO",
                                  {operacao.tipoAnexo, operacao.anexo, operacao.descricao}),
                     {neKeyViolation});
    }
    dm.IncProgresso("Criando anexos das operações fiscais da Tabela 5.2 - ICMS/RS...");
    for (std::size_t i = 0; i < std::size(operacoes); ++i) {
      // A customer's operation under the code was kept as it is, without the release's line: nor is it linked.
      if (OperacaoDoCliente(serie, series[i])) continue;
      const Operacao& operacao = operacoes[i];
      dm.ExecutarSQL(MontarInsert("ANEXORSOPERACAOFIS", "TIPOANEXO, CODIGOANEXO, CODIGOOPERACAOFIS",
                                  {operacao.tipoAnexo, operacao.anexo, operacao.codigo}),
                     {neKeyViolation});
    }
  });
}
