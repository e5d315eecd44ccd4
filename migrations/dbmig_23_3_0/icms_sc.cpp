// Santa Catarina's tables 5.1.1 and 5.3 of adjustment codes.

#include "frame/operacoes_fiscais.h"
#include "passos.h"

namespace {

// Turns two constexpr tables of codes into adjustment operations that begin on 2023-01-01, and
// sets the final date of lines that older operations already have. Reversal rows pass through
// CriarEstornos, which builds the description and hands the result to CriarOperacaoComAjustes;
// three rows of table 5.3 carry their descriptions written out and go there directly.
// EncerrarAjustesSC works from a list of its own, and none of the operations in it is created
// here. Its default final date, 2022-12-31, is the day before this start date, so the two periods
// meet without overlapping.
constexpr TDate inicio = 2023y / 1 / 1;

// Both tables use this text, so a change here alters descriptions in 5.1.1 and in 5.3 alike.
constexpr std::string_view creditoEfetivo =
    "Estorno do crédito efetivo quando o contribuinte optar pelo crédito presumido.";
// Used in table 5.1.1 only, for codes 010058 to 010103.
constexpr std::string_view parcelaNaoTributada =
    "Estorno de crédito da parcela não tributada nas hipóteses em que o crédito é proporcional às saídas tributadas.";

// Rows are positional and CriarEstornos unpacks them by position too, so the order of the members
// must not change on its own. A row may leave out its last members: aggregate initialisation then
// gives fundamento no value and referencia an empty view.
struct Estorno {
  int operacao;
  // Kept without the state's letters, which CriarEstornos adds to the description only. As text it
  // keeps the leading zeros of a code such as 010009.
  std::string_view codigo;
  std::string_view texto;
  /// The provision that the text ends with. Where the state's own is not at hand, the code stands in its place.
  std::optional<std::string_view> fundamento;
  // Set by one row only, 030010. Because it comes after fundamento, that row has to state a
  // fundamento as well, if only an empty one.
  std::string_view referencia;
};

// Each row gets the same series and the same start date. No transaction is opened here, so a
// caller that wants the rows to stand or fall together has to open one around the call, as both
// callers do.
void CriarEstornos(TnDMConvBase& dm, const SerieDeOperacoes& serie, std::span<const Estorno> estornos) {
  for (const auto& [operacao, codigo, texto, fundamento, referencia] : estornos) {
    // A missing fundamento and an empty one give different results. Code 010011 has none, so its
    // description ends in "presumido. (010011)". Code 010029 has an empty one, so nothing takes
    // its place and Trim removes the blank that the format leaves at the end. Code 010009 has a
    // value and ends in "presumido. (RICMS/SC-01, Anexo 2, Art. 15, X)".
    const std::string descricao =
        Trim(Format("SC%s - %s %s", codigo, texto, fundamento ? std::string(*fundamento) : Format("(%s)", codigo)));
    CriarOperacaoComAjustes(dm, serie, {operacao, codigo, inicio, descricao, referencia});
  }
}

}  // namespace

void CriarOperacoesTabela511SC(TnDMConvBase& dm) {
  // Table 5.3 has a series for group 41 too, but with kinds 1 and 6 and with lancaOpeCompl set
  // instead of lancaOutraOpe, so the two tables cannot share one object.
  const SerieDeOperacoes serie{.state = "SC", .group = 41, .options = {.lancaOutraOpe = true}, .kinds = {2}};
  // Operation numbers are written out, not counted, so a gap stays a gap: 15280 and 15445 are left
  // out, as is code 010024. The last number here is 15735 and table 5.3 goes on from 15740, so an
  // added row needs a number that neither table uses.
  constexpr Estorno estornos[]{
      {15250, "010009", creditoEfetivo, "(RICMS/SC-01, Anexo 2, Art. 15, X)"},
      {15255, "010010", creditoEfetivo, "TTD 154 (RICMS/SC-01, Anexo 2, Art. 15, XVII)"},
      {15260, "010011", creditoEfetivo},
      {15265, "010012", creditoEfetivo},
      {15270, "010013", creditoEfetivo},
      {15275, "010014", creditoEfetivo},
      {15285, "010015", creditoEfetivo},
      {15290, "010016", creditoEfetivo},
      {15295, "010017", creditoEfetivo},
      {15300, "010018", creditoEfetivo},
      {15305, "010019", creditoEfetivo, "(RICMS/SC-01, Anexo 2, Art. 21, VI, alínea \"a\")"},
      {15310, "010020", creditoEfetivo},
      {15315, "010021", creditoEfetivo},
      {15320, "010022", creditoEfetivo},
      {15325, "010023", creditoEfetivo},
      {15330, "010025", creditoEfetivo},
      {15335, "010026", creditoEfetivo},
      {15340, "010027", creditoEfetivo},
      {15345, "010028", creditoEfetivo},
      {15350, "010029",
       "Estorno de crédito efetivo por ocasião da saída. Operação interestadual de venda a consumidor realizada por internet ou telemarketing (inciso XV do caput do art. 21 do Anexo 2 do RICMS/SC-01)",
       ""},
      {15355, "010030", creditoEfetivo},
      {15360, "010031", creditoEfetivo},
      {15365, "010032", creditoEfetivo},
      {15370, "010033", creditoEfetivo},
      {15375, "010034", creditoEfetivo},
      {15380, "010035", creditoEfetivo},
      {15385, "010036", creditoEfetivo},
      {15390, "010037", creditoEfetivo},
      {15395, "010038", creditoEfetivo},
      {15400, "010039", creditoEfetivo},
      {15405, "010040", creditoEfetivo},
      {15410, "010041", creditoEfetivo},
      {15415, "010042", creditoEfetivo},
      {15420, "010043", creditoEfetivo},
      {15425, "010044", creditoEfetivo},
      {15430, "010045", creditoEfetivo},
      {15435, "010046", creditoEfetivo},
      {15440, "010047", creditoEfetivo},
      {15450, "010048", creditoEfetivo},
      {15455, "010049", creditoEfetivo},
      {15460, "010050", creditoEfetivo},
      {15465, "010051", creditoEfetivo},
      {15470, "010052", creditoEfetivo},
      {15475, "010053", creditoEfetivo},
      {15480, "010054", creditoEfetivo},
      {15485, "010055", creditoEfetivo},
      {15490, "010056", creditoEfetivo},
      {15495, "010057", creditoEfetivo},
      {15500, "010058", parcelaNaoTributada, "(RICMS/SC-01, Anexo 2, Art. 7, I)"},
      {15505, "010059", parcelaNaoTributada},
      {15510, "010060", parcelaNaoTributada},
      {15515, "010061", parcelaNaoTributada},
      {15520, "010062", parcelaNaoTributada},
      {15525, "010063", parcelaNaoTributada},
      {15530, "010064", parcelaNaoTributada},
      {15535, "010065", parcelaNaoTributada, "TTD 494. (RICMS/SC-01, Anexo 2, Art. 7, XVII)"},
      {15540, "010066", parcelaNaoTributada},
      {15545, "010067", parcelaNaoTributada},
      {15550, "010068", parcelaNaoTributada},
      {15555, "010069", parcelaNaoTributada},
      {15560, "010070", parcelaNaoTributada},
      {15565, "010071", parcelaNaoTributada},
      {15570, "010072", parcelaNaoTributada},
      {15575, "010073", parcelaNaoTributada},
      {15580, "010074", parcelaNaoTributada},
      {15585, "010075", parcelaNaoTributada},
      {15590, "010076", parcelaNaoTributada},
      {15595, "010077", parcelaNaoTributada},
      {15600, "010078", parcelaNaoTributada},
      {15605, "010079", parcelaNaoTributada},
      {15610, "010080", parcelaNaoTributada},
      {15615, "010081", parcelaNaoTributada},
      {15620, "010082", parcelaNaoTributada},
      {15625, "010083", parcelaNaoTributada},
      {15630, "010084", parcelaNaoTributada},
      {15635, "010085", parcelaNaoTributada},
      {15640, "010086", parcelaNaoTributada},
      {15645, "010087", parcelaNaoTributada},
      {15650, "010088", parcelaNaoTributada},
      {15655, "010089", parcelaNaoTributada},
      {15660, "010090", parcelaNaoTributada},
      {15665, "010091", parcelaNaoTributada},
      {15670, "010092", parcelaNaoTributada},
      {15675, "010093", parcelaNaoTributada},
      {15680, "010094", parcelaNaoTributada},
      {15685, "010095", parcelaNaoTributada},
      {15690, "010096", parcelaNaoTributada},
      {15695, "010097", parcelaNaoTributada},
      {15700, "010098", parcelaNaoTributada},
      {15705, "010099", parcelaNaoTributada},
      {15710, "010100", parcelaNaoTributada},
      {15715, "010101", parcelaNaoTributada},
      {15720, "010102", parcelaNaoTributada},
      {15725, "010103", parcelaNaoTributada},
      {15730, "010104", creditoEfetivo, "RICMS/SC-01, Anexo 2, Art. 21, VI, alínea \"b\""},
      {15735, "030010",
       "Estorno de débitos – serviços não medidos de televisão por assinatura via satélite – Convênio ICMS nº 52/2005",
       "", "DCIP T4 27"},
  };

  // The connection is renewed before the transaction opens, since work that is not yet committed
  // does not survive the loss of its connection.
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operações ICMS - SC - Tabela 5.1.1 Sped Fiscal...");
  // One transaction covers all the rows, so a failure partway does not leave the table half
  // created.
  EmTransacao(dm, [&] { CriarEstornos(dm, serie, estornos); });
}

// Creates two groups of operations that differ in how their descriptions come about: those of
// group 16 are complete in the table, those of group 41 are put together by CriarEstornos.
void CriarOperacoesTabela53SC(TnDMConvBase& dm) {
  const SerieDeOperacoes serieDaDCIP{.state = "SC", .group = 16, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};
  // These descriptions are stored as written, so each row repeats its code after the letters SC
  // inside the text. When a code changes, both places have to change.
  constexpr OperacaoDeAjuste daDCIP[]{
      {15740, "10000112", inicio,
       "SC10000112 - Crédito Presumido, em substituição aos créditos efetivos do imposto, nas saídas de produtos industrializados em cuja fabricação houver sido utilizado material reciclável correspondente a, no mínimo, 50% (cinquenta por cento) da composição da",
       "DCIP T3 162"},
      {15745, "10000113", inicio,
       "SC10000113 - Crédito Presumido. ICMS. Nas saídas de peixes, crustáceos ou moluscos, promovidas por outros estabelecimentos, exceto varejistas, calculado sobre o valor do imposto devido pela operação própria. RICMS/SC-01, Anexo 2, Art. 21, VI, alínea \"b\"",
       "DCIP T3 145"},
      {15750, "20000010", inicio,
       "SC20000010 - Estorno de débito, diante da devolução de mercadoria saída com o crédito presumido do TTD 478, para anular o estorno do crédito da entrada quando promovido pela regra do Anexo 2, art. 23, §4º do RICMS/SC-01",
       "DCIP T4 27"},
  };
  const SerieDeOperacoes serie{.state = "SC", .group = 41, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};
  // Only four rows name a provision: 50000006, 50000007, 50000016 and 50000054. The others fall
  // back on the code, so 50000008 ends in "(50000008)". No row sets referencia.
  constexpr Estorno estornos[]{
      {15755, "50000006", creditoEfetivo, "(RICMS/SC-01, Anexo 2, Art. 15, X)"},
      {15760, "50000007", creditoEfetivo, "TTD 154 (RICMS/SC-01, Anexo 2, Art. 15, XVII)"},
      {15765, "50000008", creditoEfetivo},
      {15770, "50000009", creditoEfetivo},
      {15775, "50000010", creditoEfetivo},
      {15780, "50000011", creditoEfetivo},
      {15785, "50000012", creditoEfetivo},
      {15790, "50000013", creditoEfetivo},
      {15795, "50000014", creditoEfetivo},
      {15800, "50000015", creditoEfetivo},
      {15805, "50000016", creditoEfetivo, "(RICMS/SC-01, Anexo 2, Art. 21, VI, alínea \"a\")"},
      {15810, "50000017", creditoEfetivo},
      {15815, "50000018", creditoEfetivo},
      {15820, "50000019", creditoEfetivo},
      {15825, "50000020", creditoEfetivo},
      {15830, "50000022", creditoEfetivo},
      {15835, "50000023", creditoEfetivo},
      {15840, "50000024", creditoEfetivo},
      {15845, "50000025", creditoEfetivo},
      {15850, "50000026", creditoEfetivo},
      {15855, "50000027", creditoEfetivo},
      {15860, "50000028", creditoEfetivo},
      {15865, "50000029", creditoEfetivo},
      {15870, "50000030", creditoEfetivo},
      {15875, "50000031", creditoEfetivo},
      {15880, "50000032", creditoEfetivo},
      {15885, "50000033", creditoEfetivo},
      {15890, "50000034", creditoEfetivo},
      {15895, "50000035", creditoEfetivo},
      {15900, "50000036", creditoEfetivo},
      {15905, "50000037", creditoEfetivo},
      {15910, "50000038", creditoEfetivo},
      {15915, "50000039", creditoEfetivo},
      {15920, "50000040", creditoEfetivo},
      {15925, "50000041", creditoEfetivo},
      {15930, "50000042", creditoEfetivo},
      {15935, "50000043", creditoEfetivo},
      {15940, "50000044", creditoEfetivo},
      {15945, "50000045", creditoEfetivo},
      {15950, "50000046", creditoEfetivo},
      {15955, "50000047", creditoEfetivo},
      {15960, "50000048", creditoEfetivo},
      {15965, "50000049", creditoEfetivo},
      {15970, "50000050", creditoEfetivo},
      {15975, "50000051", creditoEfetivo},
      {15980, "50000052", creditoEfetivo},
      {15985, "50000053", creditoEfetivo},
      {15990, "50000054", creditoEfetivo, "(RICMS/SC-01, Anexo 2, Art. 21, VI, alínea \"b\")"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operações ICMS - SC - Tabela 5.3 ...");
  // Both groups share one transaction although they belong to different series, so neither is kept
  // without the other.
  EmTransacao(dm, [&] {
    for (const OperacaoDeAjuste& operacao : daDCIP) CriarOperacaoComAjustes(dm, serieDaDCIP, operacao);
    CriarEstornos(dm, serie, estornos);
  });
}

// Picks each line by operation, code, state and SEQ together, because fewer would not tell the
// lines apart: code 029999 occurs under many operations, and operation 15215 has code 50000003
// under both SEQ 1 and SEQ 2.
void EncerrarAjustesSC(TnDMConvBase& dm) {
  struct Ajuste {
    int operacao;
    std::string_view codigo;
    int seq;
    // Applies to a row that names no date. Operation 1965 replaces it with 2022-05-31 and 57115
    // with 2022-02-28.
    TDate dataFinal = 2022y / 12 / 31;
  };
  // A row meant to have no final date must say SemDataFinal, since leaving the member out means
  // 2022-12-31.
  constexpr Ajuste ajustes[]{
      {15075, "003999", 1},
      {569, "010004", 1},
      {1965, "020041", 2, 2022y / 5 / 31},
      {15080, "023001", 1},
      {15085, "023999", 1},
      {57115, "040001", 1, 2022y / 2 / 28},
      {15090, "043001", 1},
      {57250, "120015", 1, SemDataFinal},
      {57130, "020074", 1, SemDataFinal},
      {583, "029999", 1},
      {586, "039999", 1},
      {1801, "039999", 1},
      {1803, "039999", 1},
      {1804, "039999", 1},
      {1853, "029999", 1},
      {1855, "029999", 1},
      {1857, "029999", 1},
      {1858, "029999", 1},
      {1860, "029999", 1},
      {1861, "029999", 1},
      {1862, "029999", 1},
      {1864, "029999", 1},
      {1866, "029999", 1},
      {1868, "029999", 1},
      {1870, "029999", 1},
      {1877, "029999", 1},
      {1884, "029999", 1},
      {1885, "029999", 1},
      {1886, "029999", 1},
      {1887, "029999", 1},
      {1889, "029999", 1},
      {1890, "029999", 1},
      {1891, "029999", 1},
      {1893, "029999", 1},
      {1894, "029999", 1},
      {1895, "029999", 1},
      {1896, "029999", 2},
      {1906, "029999", 2},
      {1909, "029999", 2},
      {1917, "029999", 3},
      {1928, "029999", 2},
      {1929, "029999", 1},
      {1930, "029999", 1},
      {1934, "029999", 2},
      {1936, "029999", 2},
      {1959, "029999", 2},
      {1966, "029999", 2},
      {1967, "029999", 2},
      {1968, "029999", 2},
      {1975, "029999", 2},
      {1979, "029999", 2},
      {1980, "029999", 2},
      {1985, "029999", 1},
      {1989, "039999", 1},
      {1990, "039999", 1},
      {1991, "039999", 1},
      {15013, "039999", 1},
      {1952, "10000007", 5, SemDataFinal},
      {1952, "10000007", 4, SemDataFinal},
      {1870, "10000043", 2, SemDataFinal},
      {57085, "10000049", 1, SemDataFinal},
      {1853, "10000064", 2},
      {11424, "11000003", 5, SemDataFinal},
      {15061, "23000001", 1},
      {15215, "50000003", 1},
      {15215, "50000003", 2},
      {15062, "53000001", 1},
      {15063, "53001001", 1},
      {15220, "63000999", 1},
      {15225, "73000999", 1},
      {15045, "70000011", 1, SemDataFinal},
      {11970, "71000002", 1, SemDataFinal},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Alteração Data Fim Operações ICMS - SC - Tabela 5.1.1 e 5.3 ...");
  std::vector<std::int64_t> operacoes;
  // Operations are added once per row, duplicates included: 1853, 1870, 1952 and 15215 each go in
  // twice.
  for (const Ajuste& ajuste : ajustes) operacoes.push_back(ajuste.operacao);
  EmTransacao(dm, [&] {
    // The loop never mentions this object, so what counts is its lifetime: it is built before the
    // first line is handled and destroyed after the last, still inside the callback. It needs its
    // name, as an unnamed temporary would be gone before the loop began. The vector is declared
    // outside and outlives it.
    const LinhasDeAjusteDeUmaVez deUmaVez(operacoes);
    for (const auto& [operacao, codigo, seq, dataFinal] : ajustes) {
      // The condition starts with " and " because it can only extend one already begun. For
      // operation 1965 it tests code 020041 and then adds " and SIGLAESTADO = 'SC' and SEQ = 2",
      // with 2022-05-31 as the date. The state has to be tested separately because the codes in
      // the list do not carry its letters.
      EncerrarLinhasAjuste(
          dm, operacao,
          " and " + MesmoCodigo("CODIGOAJUSTE", codigo) + FormatSQL(" and SIGLAESTADO = 'SC' and SEQ = %s", seq),
          dataFinal, true);
    }
  });
}
