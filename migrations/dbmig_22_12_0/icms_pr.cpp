// Paraná's table 5.1.1 of adjustment codes.

#include "frame/operacoes_fiscais.h"
#include "passos.h"

namespace {

// Shared by the six rows 021064 to 021069, which have no provision of their own to tell them
// apart. Two operations may thus bear the same text until the prefix with the code is added.
constexpr std::string_view creditoRegimeEspecial =
    "ICMS - Outros créditos - Crédito presumido de Regime Especial monitorado pelo IGF/SRE";
// The reversal side of the text above, for codes 011064 to 011069. The last two digits pair the
// rows: 011064 reverses the kind of credit that 021064 grants.
constexpr std::string_view estornoRegimeEspecial =
    "ICMS - Estorno de crédito - Estorno de crédito presumido de Regime Especial monitorado pelo IGF/SRE";

// A row holds the operation's number, the adjustment code, the first day of validity and, where
// there is one, the state's text. Operation numbers run without a gap from 66603 to 66720, but the
// codes do not: 66626 has 021022 and 66627 has 021024. One can't be worked out from the other, so
// a row must keep its pair. Creation and prefixing both read this table, so a text altered here
// also alters what the second step takes for the release's own description.
constexpr OperacaoDeAjuste operacoesPR[]{
    {66603, "000040", 2022y / 9 / 1,
     "ICMS - Outros débitos - Débito previsto no item 1, da alínea a, do inciso III, do art. 74 do RICMS/2017"},
    {66604, "000041", 2022y / 9 / 1,
     "ICMS - Outros débitos - Débito previsto no item 2, da alínea a, do inciso III, do art. 74 do RICMS/2017"},
    {66605, "021001", 2023y / 1 / 1,
     "ICMS - Outros créditos - Crédito presumido previsto no item 1 do Anexo VII do RICMS/2017"},
    {66606, "021002", 2023y / 1 / 1},
    {66607, "021003", 2023y / 1 / 1},
    {66608, "021004", 2023y / 1 / 1},
    {66609, "021005", 2023y / 1 / 1},
    {66610, "021006", 2023y / 1 / 1},
    {66611, "021007", 2023y / 1 / 1},
    {66612, "021008", 2023y / 1 / 1},
    {66613, "021009", 2023y / 1 / 1},
    {66614, "021010", 2023y / 1 / 1},
    {66615, "021011", 2023y / 1 / 1},
    {66616, "021012", 2023y / 1 / 1},
    {66617, "021013", 2023y / 1 / 1},
    {66618, "021014", 2023y / 1 / 1},
    {66619, "021015", 2023y / 1 / 1},
    {66620, "021016", 2023y / 1 / 1},
    {66621, "021017", 2023y / 1 / 1},
    {66622, "021018", 2023y / 1 / 1},
    {66623, "021019", 2023y / 1 / 1},
    {66624, "021020", 2023y / 1 / 1},
    {66625, "021021", 2023y / 1 / 1},
    {66626, "021022", 2023y / 1 / 1},
    {66627, "021024", 2023y / 1 / 1},
    {66628, "021026", 2023y / 1 / 1},
    {66629, "021027", 2023y / 1 / 1},
    {66630, "021028", 2023y / 1 / 1},
    {66631, "021029", 2023y / 1 / 1},
    {66632, "021030", 2023y / 1 / 1},
    {66633, "021031", 2023y / 1 / 1},
    {66634, "021032", 2023y / 1 / 1},
    {66635, "021033", 2023y / 1 / 1},
    {66636, "021034", 2023y / 1 / 1},
    {66637, "021035", 2023y / 1 / 1},
    {66638, "021036", 2023y / 1 / 1},
    {66639, "021037", 2023y / 1 / 1},
    {66640, "021038", 2023y / 1 / 1},
    {66641, "021039", 2023y / 1 / 1},
    {66642, "021040", 2023y / 1 / 1},
    {66643, "021041", 2023y / 1 / 1},
    {66644, "021042", 2023y / 1 / 1},
    {66645, "021043", 2023y / 1 / 1},
    {66646, "021044", 2023y / 1 / 1},
    {66647, "021045", 2023y / 1 / 1},
    {66648, "021046", 2023y / 1 / 1},
    {66649, "021047", 2023y / 1 / 1},
    {66650, "021048", 2023y / 1 / 1},
    {66651, "021049", 2023y / 1 / 1},
    {66652, "021050", 2023y / 1 / 1},
    {66653, "021051", 2023y / 1 / 1},
    {66654, "021052", 2023y / 1 / 1},
    {66655, "021053", 2023y / 1 / 1},
    {66656, "021054", 2023y / 1 / 1},
    {66657, "021055", 2023y / 1 / 1},
    {66658, "021056", 2023y / 1 / 1},
    {66659, "021057", 2023y / 1 / 1},
    {66660, "021058", 2023y / 1 / 1},
    {66661, "021059", 2023y / 1 / 1},
    {66662, "021060", 2023y / 1 / 1},
    {66663, "021061", 2023y / 1 / 1},
    {66664, "021062", 2023y / 1 / 1},
    {66665, "021063", 2023y / 1 / 1},
    {66666, "021064", 2023y / 1 / 1, creditoRegimeEspecial},
    {66667, "021065", 2023y / 1 / 1, creditoRegimeEspecial},
    {66668, "021066", 2023y / 1 / 1, creditoRegimeEspecial},
    {66669, "021067", 2023y / 1 / 1, creditoRegimeEspecial},
    {66670, "021068", 2023y / 1 / 1, creditoRegimeEspecial},
    {66671, "021069", 2023y / 1 / 1, creditoRegimeEspecial},
    {66672, "021070", 2023y / 1 / 1},
    {66673, "021071", 2023y / 1 / 1},
    {66674, "021072", 2023y / 1 / 1},
    {66675, "021073", 2023y / 1 / 1},
    {66676, "021074", 2023y / 1 / 1},
    {66677, "021075", 2023y / 1 / 1},
    {66678, "021076", 2023y / 1 / 1},
    {66679, "021077", 2023y / 1 / 1},
    {66680, "021079", 2023y / 1 / 1, "ICMS - Outros créditos - Crédito presumido previsto na Lei n. 21.227/2022"},
    {66681, "011001", 2023y / 1 / 1,
     "ICMS - Estorno de crédito - Estorno de crédito presumido previsto na nota 3 do item 1 do Anexo VII do RICMS/2017"},
    {66682, "011002", 2023y / 1 / 1},
    {66683, "011003", 2023y / 1 / 1},
    {66684, "011004", 2023y / 1 / 1},
    {66685, "011005", 2023y / 1 / 1},
    {66686, "011006", 2023y / 1 / 1},
    {66687, "011007", 2023y / 1 / 1},
    {66688, "011008", 2023y / 1 / 1},
    {66689, "011009", 2023y / 1 / 1},
    {66690, "011010", 2023y / 1 / 1},
    {66691, "011011", 2023y / 1 / 1},
    {66692, "011012", 2023y / 1 / 1},
    {66693, "011013", 2023y / 1 / 1},
    {66694, "011014", 2023y / 1 / 1},
    {66695, "011015", 2023y / 1 / 1},
    {66696, "011016", 2023y / 1 / 1},
    {66697, "011017", 2023y / 1 / 1},
    {66698, "011018", 2023y / 1 / 1},
    {66699, "011019", 2023y / 1 / 1},
    {66700, "011020", 2023y / 1 / 1},
    {66701, "011021", 2023y / 1 / 1},
    {66702, "011022", 2023y / 1 / 1},
    {66703, "011023", 2023y / 1 / 1},
    {66704, "011024", 2023y / 1 / 1},
    {66705, "011025", 2023y / 1 / 1},
    {66706, "011026", 2023y / 1 / 1},
    {66707, "011027", 2023y / 1 / 1},
    {66708, "011028", 2023y / 1 / 1},
    {66709, "011029", 2023y / 1 / 1},
    {66710, "011030", 2023y / 1 / 1},
    {66711, "011031", 2023y / 1 / 1},
    {66712, "011032", 2023y / 1 / 1},
    {66713, "011033", 2023y / 1 / 1},
    {66714, "011064", 2023y / 1 / 1, estornoRegimeEspecial},
    {66715, "011065", 2023y / 1 / 1, estornoRegimeEspecial},
    {66716, "011066", 2023y / 1 / 1, estornoRegimeEspecial},
    {66717, "011067", 2023y / 1 / 1, estornoRegimeEspecial},
    {66718, "011068", 2023y / 1 / 1, estornoRegimeEspecial},
    {66719, "011069", 2023y / 1 / 1, estornoRegimeEspecial},
    {66720, "011078", 2023y / 1 / 1,
     "ICMS - Estorno de crédito - Estorno de crédito presumido na devolução de mercadoria previsto no art. 447-A do RICMS/2017"},
};

// Where the state's own text is not at hand, an operation is described by its kind and code, and cites no provision.
std::string Descricao(const OperacaoDeAjuste& operacao) {
  // A row that ends at its date leaves the description empty, which sends it to the composed text
  // below. The result is a new string, so it doesn't depend on the row that was passed in.
  if (!operacao.description.empty()) return std::string(operacao.description);
  // The first two digits pick the kind: 02 is a credit, and anything else is worded as a reversal.
  // 021002 gives "ICMS - Outros créditos - Crédito presumido (021002)" and 011002 gives "ICMS -
  // Estorno de crédito - Estorno de crédito presumido (011002)". The two rows that begin with 00
  // carry their own text and don't get this far; a new row of another kind must bring its text
  // too.
  const bool credito = operacao.adjustmentCode.starts_with("02");
  return Format(credito ? "ICMS - Outros créditos - Crédito presumido (%s)"
                        : "ICMS - Estorno de crédito - Estorno de crédito presumido (%s)",
                operacao.adjustmentCode);
}

// The description as the step that prefixes them writes it.
std::string Prefixada(const OperacaoDeAjuste& operacao) {
  // Built on Descricao, so the two texts differ by the prefix alone: 021002 becomes "PR021002 -
  // ICMS - Outros créditos - Crédito presumido (021002)".
  return Format("PR%s - %s", operacao.adjustmentCode, Descricao(operacao));
}

}  // namespace

// Creates the operations of the table with the plain description, and hangs the adjustment lines
// on them. PrefixarDescricoesPR later looks for exactly this plain text, so the two must go on
// using the same helpers.
void CriarOperacoesPR(TnDMConvBase& dm) {
  // What the rows have in common. The group and options go to the operation itself, and the whole
  // series goes to its adjustment lines.
  const SerieDeOperacoes serie{.state = "PR", .group = 78, .options = {.lancaOutraOpe = true}, .kinds = {2}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Operações ICMS/PR - Códigos de ajustes da tabela 5.1.1...");
  EmTransacao(dm, [&] {
    // The row is copied, since the table is constant and the loop fills in its description fields.
    for (OperacaoDeAjuste operacao : operacoesPR) {
      // The lines are kept off a customer's operation under the code, which is told from the descriptions that the
      // release gives it: as written here, and as a run cut off after the step that prefixes them left it.
      const std::string descricao = Descricao(operacao);
      // This string, the one before it and the array below are what the views in the copied row
      // point to. They are named locals so that they outlive the call that reads them; a temporary
      // in their place would leave the views dangling.
      const std::string prefixada = Prefixada(operacao);
      const std::string_view outras[]{prefixada};
      operacao.description = descricao;
      operacao.otherDescriptions = outras;
      // The operation comes before its lines, which refer to it by its code. Both calls get the
      // same plain text.
      CriarOperacaoFis(dm, operacao.code, descricao, serie.group, serie.options);
      CriarAjustesDaSerie(dm, serie, operacao);
    }
  });
}

// Paraná replaced these adjustment codes with those of its table 5.1.1.
void EncerrarAjustesPR(TnDMConvBase& dm) {
  // Operations whose first adjustment line ends when the new codes come in. The list is
  // independent of the table above: its numbers stop at 66595, below the first new one, 66603.
  constexpr std::array operacoes{
      66000, 66015, 66020, 66025, 66030, 66035, 66040, 66045, 66050, 66055, 66061, 66065, 66066, 66070, 66071, 66075,
      66076, 66081, 66086, 66091, 66096, 66100, 66101, 66105, 66106, 66120, 66125, 66130, 66135, 66140, 66145, 66150,
      66160, 66165, 66170, 66175, 66180, 66185, 66200, 66210, 66215, 66225, 66230, 66235, 66245, 66265, 66270, 66275,
      66280, 66285, 66290, 66295, 66305, 66310, 66315, 66320, 66325, 66330, 66335, 66340, 66345, 66350, 66360, 66375,
      66380, 66385, 66390, 66395, 66400, 66450, 66455, 66475, 66490, 66531, 66545, 66550, 66590, 66595};

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualização Operações Fiscais ICMS/PR - Data Fim...");
  EmTransacao(dm, [&] {
    // Nothing in the loop mentions this object, but it must have a name and stand before the loop:
    // it then lives until the lambda ends, while an unnamed one would be destroyed at once. It
    // takes the whole list, widened to 64 bits, and not one operation at a time.
    const LinhasDeAjusteDeUmaVez deUmaVez(std::vector<std::int64_t>(operacoes.begin(), operacoes.end()));
    for (int operacao : operacoes) {
      // 22.3.1 wrote 66531's line; the others are older than the releases.
      const std::optional<LinhaDaAplicacao> daAplicacao =
          operacao == 66531 ? std::optional(LinhaDaAplicacao{"PR", "020101"}) : std::nullopt;
      // The end date passed is 1 January 2023, the day on which the 021 and 011 codes of the table
      // start. The line meant is number 1 of the operation.
      EncerrarAjuste(dm, operacao, {.seq = 1, .daAplicacao = daAplicacao}, 2023y / 1 / 1);
    }
  });
}

// Every operation of the release's takes the prefixed description. One that reads as the step above wrote it goes
// without a word; a description that the customer gave it goes too, and the notice keeps it. A customer's operation
// that the step above kept in place of the release's keeps its own.
void PrefixarDescricoesPR(TnDMConvBase& dm) {
  // Both lists follow the order of the table, so index i means the same operation in all three.
  // They are filled before the loop and not touched again, because views taken from their strings
  // would dangle if a vector grew.
  std::vector<std::string> criadas;
  std::vector<std::string> prefixadas;
  for (const OperacaoDeAjuste& operacao : operacoesPR) {
    criadas.push_back(Descricao(operacao));
    prefixadas.push_back(Prefixada(operacao));
  }

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Descrição Outras Operações ICMS/PR...");
  EmTransacao(dm, [&] {
    std::vector<TextoDoCodigo> descricoes;
    for (std::size_t i = 0; i < std::size(operacoesPR); ++i) {
      OperacaoDeAjuste operacao = operacoesPR[i];
      // The same pair of texts that CriarOperacoesPR hands over, so both steps judge by the same
      // evidence whether an operation is the customer's.
      const std::string_view outras[]{prefixadas[i]};
      operacao.description = criadas[i];
      operacao.otherDescriptions = outras;
      // Must come before the push below: a customer's operation that got into the list would be
      // given the release's description.
      if (OperacaoDoCliente({.state = "PR"}, operacao)) continue;
      // Number, new text, and the text it is expected to replace. For 66606 that is "PR021002 -
      // ..." in place of the same words without the prefix.
      descricoes.push_back({operacao.code, prefixadas[i], {criadas[i]}});
    }
    // The changes go in one call after the loop, inside the same transaction. If every operation
    // turned out to be the customer's, the list would be empty.
    AlterarDescricoesOperacaoFis(dm, descricoes);
  });
}
