/*
 * Creates the RS adjustment operations of table 5.2, ties some of them to annexes, and then
 * revises end dates, texts and classifications. The constant tables are the shared source:
 * CriarOperacoesAjusteRSTabela52 writes from them, and AlterarDescricaoAjustesRS and
 * CriarSegundoAjusteOperacoesRS, which must run after it, read them again to know what an
 * operation was created with. Editing an entry therefore also changes what those later steps
 * recognise. Where OperacaoDoCliente finds a customer's own operation under a code, linking,
 * rewording, classifying and the second adjustment all pass it by.
 */
#include <algorithm>

#include "frame/fim_de_ajustes.h"
#include "host/code_texts.h"
#include "passos.h"

namespace {

// These are created with kind 2 and lancaOutraOpe. No entry gives a reference or an end, so both
// keep the defaults of OperacaoDeAjuste.
constexpr OperacaoDeAjuste ajustesDaApuracao[]{
    {74753, "001518", 2022y / 1 / 1,
     "Outros Débitos - valores informados no código 18 do anexo XV da GIA, para registrar o valor do imposto correspondente às operações com biodiesel - B100 realizadas com diferimento ou suspensão (RICMS, Livro III, art. 140-B, § 2º, I, a)"},
    {74754, "031411", 2022y / 2 / 1,
     "Outros créditos - Estorno de débito fiscal escrit. em BP-e cancelado,cancelamento ocorrido em compet. posterior à escrituração na data que inviabilize o registro do cancelamento na compet. de escrituração-IN 45/98,Tit.I,Cap.LI,item 4.4.1,az"},
    {74755, "100013", 2022y / 1 / 1,
     "uso apenas por contribuinte não estabelecido no RS e com inscrição de substituto tributário no RS - transferência de saldo credor de estabelecimento situado fora do RS para outro estabelecimento situado fora do RS"},
    {74756, "120015", 2022y / 1 / 1,
     "uso apenas por contribuinte não estabelecido no RS e com inscrição de substituto tributário no RS - recebimento de saldo credor transferido por estabelecimento situado fora do RS a outro estabelecimento também situado fora do RS"},
    {74757, "120121", 2022y / 1 / 1,
     "Uso apenas contribuinte não estabelecido no RS e com insc. ST no RS-estorno valores de ICMS FCP(AMPARA/RS),já escrit. em registro C190,p/ posterior apresentação ajuste a débito especial mesmo vr.- RS150121"},
};

// The date after the reference, where there is one, is the end: 74758 runs from 2021-04-20 to
// 2024-04-30, while 74761 is given none. The reference repeats the type and number of the annex,
// so "ANEXO 501 169" belongs to the row {501, 169} of anexos, and the adjustment code ends in the
// same 169. Each operation here has its row in anexos, so a new entry needs one there too.
constexpr OperacaoDeAjuste valoresDeclaratorios[]{
    {74758, "051169", 2021y / 4 / 20, "Anexo V.A - L.I,ART.9,CCXII.EQUIP.RESP.ELMO,PARTES E PE-AS", "ANEXO 501 169",
     2024y / 4 / 30},
    {74759, "051170", 2021y / 5 / 12, "Anexo V.A - L.I,ART.9,CCXIII.KIT TESTE COVID-19 E RESPIRADOR", "ANEXO 501 170",
     2024y / 4 / 30},
    {74760, "051171", 2021y / 5 / 21, "Anexo V.A - L.I,ART.9,CCXIV.OXIGENIO MEDICINAL", "ANEXO 501 171",
     2024y / 4 / 30},
    {74761, "051172", 2021y / 8 / 16,
     "Anexo V.A - L.I,ART.9,CCXVI. MEDICAMENTO RISDIPLAM NO TRATAMENTO DA AME, NCMs 3003.90.99 E 3004.90.99 da NBM/SH-NCM",
     "ANEXO 501 172"},
    {74762, "051413", 2021y / 6 / 8, "Anexo V.A - LV.I,ART.10,XIV.TRANSP.PROD.ELETR.LOG.REVERSA", "ANEXO 501 413"},
    {74763, "051684", 2021y / 7 / 1, "Anexo V.A - L.I,ART.23,LXXXVIII VEICULO COMBATE A INCENDIO", "ANEXO 501 684",
     2022y / 12 / 31},
    {74764, "051685", 2022y / 1 / 1, "Anexo V.A - LIVRO I,23,LXXXIX.FERTILIZANTES", "ANEXO 501 685", 2025y / 12 / 31},
    {74765, "051686", 2022y / 1 / 1, "Anexo V.A - L.I,ART.23,XC.AREIA, LAVADA OU NÃO", "ANEXO 501 686", 2024y / 4 / 30},
    {74766, "051687", 2022y / 1 / 1,
     "Anexo V.A - L.I,ART.23,XCI.TELHA DE  FIBROCIMENTO,TIJOLO REFRATÁRIO, TUBOS E MANILHAS DE CONCRETO",
     "ANEXO 501 687", 2023y / 12 / 31},
    {74767, "051688", 2022y / 1 / 1, "Anexo V.A - L.I,ART.23,XCII.BLOCO DE CONCRETO INTERTRAVADO", "ANEXO 501 688"},
    {74768, "051807", 2021y / 4 / 30, "Anexo V.A - L.I,24,VIII.TRANSP.INTERMUN.PESSOAS PANDEMIA", "ANEXO 501 807",
     2024y / 4 / 30},
    {74769, "051904", 2021y / 5 / 20, "Anexo V.A - L.I,ART.19,IV - DEMANDA CONTRATADA NAO UTILIZ.", "ANEXO 501 904"},
    {74770, "052160", 2021y / 5 / 1, "Anexo V.B - L.III,ART.1-L.MERC.SOB ST IMP.ABRIGO L.I,ART.53,VI", "ANEXO 502 160"},
};

// The texts of 74787 and 74792 as a later step corrects them: each came with a letter too many.
constexpr std::string_view corrigida74787[]{
    "PF-EFD-entrada no RS-contrib não possui a dispensa pgto. nota-à-nota(RICMS,Livro III,art. 53-E,I)-quando o pgto "
    "pela entrada território deste Estado ocorreu em mês anterior ao da entrada no estabelecimento"};
// Both corrected texts are arrays of one element so that they can go whole into the last field of
// their entry in ajustesDeDocumento; AlterarDescricaoAjustesRS writes element 0. The adjacent
// literals join into a single text, so the space that ends a piece is needed between the words.
constexpr std::string_view corrigida74792[]{
    "RESSARCIMENTO-ST-Devol. merc. alcançada pelo reg. de ST p/ fornec de outra UF,se a retenção inicial real. pelo "
    "remet. devolução (Livro III,art.53-A,junto NF do RICMS,Livro III,art.25,III)-uso exclusivo contribuinte "
    "Ajuste-ST(RICMS,Livro III,art.25-B)"};

// The entries 74787 and 74792 must keep their extra letter ("contribb", "fornecc"), since that is
// the text AlterarDescricaoAjustesRS takes as the one the operation came with. They spell out an
// empty reference and SemDataFinal only to reach the last field, which holds the corrected text.
// Codes must stay unique, as DeDocumento and DaTabela52 return the first match.
constexpr OperacaoDeAjuste ajustesDeDocumento[]{
    {74771, "10009062", 2021y / 5 / 1, "Créditos por Transferência - ART.25-D, I, RICMS", "Quadro A 03"},
    {74772, "10009063", 2021y / 5 / 1, "Créditos por Transferência - ART.25-D, II, RICMS", "Quadro A 03"},
    {74773, "10009064", 2021y / 9 / 27, "Créditos por Transferência - ART.25-C, II, A, 2, RICMS", "Quadro A 03"},
    {74774, "10009065", 2021y / 7 / 6, "Créditos por Transferência - LIVRO I,ART.59,II,Z", "Quadro A 03"},
    {74775, "10009066", 2021y / 11 / 1, "Créditos por Transferência - RICMS, LIVRO I, ART. 59, II, AA", "Quadro A 03"},
    {74776, "11000702", 2022y / 1 / 1,
     "Outros Créditos do ICMS ST - para adjudicação por refinaria de petróleo ou suas bases ou por estabelecimento a ela equiparado, do crédito ressarcido a produtor de biodiesel - B100 (RICMS, Livro III, art. 140-B, § 4º, II)"},
    {74777, "20001006", 2022y / 2 / 1,
     "Outros Créditos - IN 45/98, Tit. I, Cap. XXXIX, item 2.1.2.1 - Estorno de débito fiscal escriturado em NF3e substituída"},
    {74778, "20001106", 2022y / 2 / 1,
     "Outros Créditos - IN 45/98, Tit. I, Cap. LI, item 4.4.2, t - Estorno de débito fiscal escriturado em BP-e substituído"},
    {74779, "40009173", 2021y / 5 / 1, "Débitos por Transferência de Saldo Credor - ART.25-D, I, RICMS", "Quadro A 11"},
    {74780, "40009174", 2021y / 5 / 1, "Débitos por Transferência de Saldo Credor - ART.25-D, II, RICMS",
     "Quadro A 11"},
    {74781, "40009175", 2021y / 9 / 27, "Débitos por Transferência de Saldo Credor - ART.25-C, II, A, 2, RICMS",
     "Quadro A 11"},
    {74782, "40009176", 2021y / 7 / 6, "Débitos por Transferência de Saldo Credor - LIVRO I, ART.59, II, Z",
     "Quadro A 11"},
    {74783, "40009177", 2021y / 11 / 1, "Débitos por Transferência de Saldo Credor - RICMS, LIVRO I, ART. 59, II, AA",
     "Quadro A 11"},
    {74784, "50001713", 2022y / 2 / 1,
     "Outros Débitos - IN 45/98, Tit. I, Cap. XXXIX, item 2.1.2.2 - Estorno de crédito fiscal escriturado em NF3e substituída"},
    {74785, "99993003", 2020y / 8 / 1,
     "Operação documentada por NFC-e (modelo 65) que tenha sido emitida, em contingência ou não, e que ainda não tenha sido transmitida à Receita Estadual, e que corresponda à operação que aconteceu"},
    {74786, "99993004", 2020y / 8 / 1,
     "Operação documentada por NFC-e (modelo 65) que foi rejeitada, e que corresponda a operação que aconteceu, e que ainda não foi substituída por outra NFC-e com autorização de uso"},
    {74787,
     "99993005",
     2021y / 11 / 1,
     "PF-EFD-entrada no RS-contribb não possui a dispensa pgto. nota-à-nota(RICMS,Livro III,art. 53-E,I)-quando o pgto pela entrada território deste Estado ocorreu em mês anterior ao da entrada no estabelecimento",
     {},
     SemDataFinal,
     corrigida74787},
    {74788, "99993006", 2021y / 11 / 1,
     "PF-EFD - entrada no RS - por contribuinte que não possui a dispensa do pagamento nota-à-nota (RICMS, Livro III, art. 53-E, I) - quando o pagamento (nota-à-nota) pela entrada no território deste Estado ocorreu no mesmo mês da entrada no estabelecimento"},
    {74789, "99993007", 2021y / 11 / 1,
     "PF-EFD - importação de mercadoria - quando o desembaraço aduaneiro ocorreu em mês anterior ao da entrada no estabelecimento"},
    {74790, "99993008", 2021y / 11 / 1,
     "PF-EFD - importação de mercadoria - quando o desembaraço aduaneiro ocorreu no mesmo mês da entrada no estabelecimento"},
    {74791, "99993009", 2021y / 11 / 1,
     "PF-EFD - entrada no RS - por contribuinte que possui a dispensa do pagamento nota-à-nota (RICMS, Livro III, art. 53-E, I) e também no caso do RICMS, Livro III, arts. 181-B, § único, e 182, § único"},
    {74792,
     "99993025",
     2021y / 1 / 1,
     "RESSARCIMENTO-ST-Devol. merc. alcançada pelo reg. de ST p/ fornecc de outra UF,se a retenção inicial real. pelo remet. devolução (Livro III,art.53-A,junto NF do RICMS,Livro III,art.25,III)-uso exclusivo contribuinte Ajuste-ST(RICMS,Livro III,art.25-B)",
     {},
     SemDataFinal,
     corrigida74792},
};

// Joins an annex to the operation it belongs to. The type and the code go into both annex tables,
// the description into ANEXORS alone, and the operation into the link table ANEXORSOPERACAOFIS.
struct Anexo {
  int tipo;
  int codigo;
  // Held apart from the operation's own description because the two can differ: the text for 74761
  // is much shorter here.
  std::string_view descricao;
  // Must be the code of an operation in the tables above for the customer check to work, since
  // DaTabela52 looks it up there.
  int operacao;
};

constexpr Anexo anexos[]{
    {501, 169, "L.I,ART.9,CCXII.EQUIP.RESP.ELMO,PARTES E PE-AS", 74758},
    {501, 170, "L.I,ART.9,CCXIII.KIT TESTE COVID-19 E RESPIRADOR", 74759},
    {501, 171, "L.I,ART.9,CCXIV.OXIGENIO MEDICINAL", 74760},
    {501, 172, "L.I,ART.9,CCXVI. MEDIC.RISDIPLAM - TRAT. AME", 74761},
    {501, 413, "LV.I,ART.10,XIV.TRANSP.PROD.ELETR.LOG.REVERSA", 74762},
    {501, 684, "L.I,ART.23,LXXXVIII VEICULO COMBATE A INCENDIO", 74763},
    {501, 685, "L.I,ART.23,LXXXIX.FERTILIZANTES", 74764},
    {501, 686, "L.I,ART.23,XC.AREIA, LAVADA OU NAO", 74765},
    {501, 687, "L.I,ART.23,XCI.TELHA FIBROCIM.,TIJOLO REFRAT.", 74766},
    {501, 688, "L.I,ART.23,XCII.BLOCO DE CONCRETO INTERTRAVADO", 74767},
    {501, 807, "L.I,24,VIII.TRANSP.INTERMUN.PESSOAS PANDEMIA", 74768},
    {501, 904, "L.I,ART.19,IV - DEMANDA CONTRATADA NAO UTILIZ.", 74769},
    {502, 160, "L.III,ART.1-L.MERC.SOB ST IMP.ABRIGO L.I,ART.53,VI", 74770},
};

// The operation of table 5.2 under a code, if the release creates one there.
const OperacaoDeAjuste* DaTabela52(std::int64_t codigo) {
  // Spans let arrays of different lengths be searched in one loop without copying an entry. For
  // 74758 the search finds nothing in the first table and stops at the first entry of the second.
  const std::span<const OperacaoDeAjuste> tabelas[]{ajustesDaApuracao, valoresDeclaratorios, ajustesDeDocumento};
  for (const std::span<const OperacaoDeAjuste> tabela : tabelas) {
    const auto operacao = std::ranges::find(tabela, codigo, &OperacaoDeAjuste::code);
    // The span is local, but it looks onto an array at namespace scope, so the returned address
    // stays valid after the function ends.
    if (operacao != tabela.end()) return &*operacao;
  }
  // Null means that the release creates no operation under the code. The caller then skips the
  // customer check and writes the link.
  return nullptr;
}

}  // namespace

// Works in the order that the data depends on: operations first, then annexes, then the links that
// name both. All of it runs in one transaction, opened after the reconnection.
void CriarOperacoesAjusteRSTabela52(TnDMConvBase& dm) {
  // The series supplies what a whole list shares, and each entry the rest, so one loop serves all
  // three lists.
  const auto criar = [&](const SerieDeOperacoes& serie, std::span<const OperacaoDeAjuste> operacoes) {
    for (const OperacaoDeAjuste& operacao : operacoes) {
      dm.IncProgresso(Format("Criando nova operação fiscal de ajustes ICMS RS%s...", operacao.adjustmentCode));
      CriarOperacaoComAjustes(dm, serie, operacao);
    }
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    // The three series have state and group in common and differ in option and kind: 2 for
    // ajustesDaApuracao, 7 for valoresDeclaratorios and 1 for ajustesDeDocumento. Kind 1 is the
    // one that CriarSegundoAjusteOperacoesRS later complements.
    criar({.state = "RS", .group = 20, .options = {.lancaOutraOpe = true}, .kinds = {2}}, ajustesDaApuracao);
    criar({.state = "RS", .group = 20, .options = {.lancaOpeCompl = true}, .kinds = {7}}, valoresDeclaratorios);
    criar({.state = "RS", .group = 20, .options = {.lancaOpeCompl = true}, .kinds = {1}}, ajustesDeDocumento);
    dm.IncProgresso("Criando anexos da Tabela 5.2 - ICMS/RS...");
    for (const Anexo& anexo : anexos) {
      // An annex may already be in the table, which is why neKeyViolation is named as an expected
      // error. A row refused for its key changes nothing, so the existing one keeps its
      // description.
      dm.ExecutarSQL(
          MontarInsert("ANEXORS", "TIPOANEXO, CODIGOANEXO, DESCRANEXO", {anexo.tipo, anexo.codigo, anexo.descricao}),
          {neKeyViolation});
    }
    dm.IncProgresso("Criando anexos das operações fiscais da Tabela 5.2 - ICMS/RS...");
    // A second pass over the same list, so that every annex has been dealt with before the first
    // link is written.
    for (const Anexo& anexo : anexos) {
      // A customer's operation under the code was kept as it is, and told: nor is it linked.
      if (const OperacaoDeAjuste* operacao = DaTabela52(anexo.operacao);
          operacao != nullptr && OperacaoDoCliente({.state = "RS"}, *operacao))
        continue;
      // For the first annex this writes 501, 169 and 74758. As above, a link that already exists
      // is an expected case.
      dm.ExecutarSQL(MontarInsert("ANEXORSOPERACAOFIS", "TIPOANEXO, CODIGOANEXO, CODIGOOPERACAOFIS",
                                  {anexo.tipo, anexo.codigo, anexo.operacao}),
                     {neKeyViolation});
    }
  });
}

// The release before dated all the rows of these operations alike; each row has an end of its own.
void AtualizarDataFinalAjustesRS(TnDMConvBase& dm) {
  // The pair in braces picks rows within the operation, so one operation can appear several times
  // with different ends: 18177 gets 2024-04-30 for {3, 7} but 2016-06-30 for {1, 1} and {2, 6}. In
  // 74686 the date 2022-03-31 stands inside the filter, so it helps to find the row and is not the
  // end to be set, which is SemDataFinal.
  constexpr FimDeAjuste ajustes[]{
      {1505, {1, 1}, SemDataFinal},     {1505, {2, 6}, SemDataFinal},
      {18997, {1, 7}, 2022y / 12 / 31}, {74652, {1, 7}, 2022y / 12 / 31},
      {18009, {3, 7}, 2024y / 4 / 30},  {18010, {3, 7}, 2024y / 4 / 30},
      {18025, {3, 7}, SemDataFinal},    {74650, {1, 7}, 2024y / 4 / 30},
      {18037, {3, 7}, 2024y / 4 / 30},  {18042, {3, 7}, 2024y / 4 / 30},
      {18046, {3, 7}, 2024y / 4 / 30},  {18049, {3, 7}, 2024y / 4 / 30},
      {18051, {3, 7}, 2024y / 4 / 30},  {18054, {3, 7}, 2024y / 4 / 30},
      {18057, {3, 7}, 2024y / 4 / 30},  {18060, {3, 7}, 2024y / 4 / 30},
      {18062, {3, 7}, 2024y / 4 / 30},  {18063, {3, 7}, 2024y / 4 / 30},
      {18064, {3, 7}, 2024y / 4 / 30},  {18069, {3, 7}, 2024y / 4 / 30},
      {18072, {3, 7}, SemDataFinal},    {18085, {3, 7}, 2024y / 4 / 30},
      {18086, {3, 7}, 2024y / 4 / 30},  {18087, {3, 7}, 2024y / 4 / 30},
      {73500, {1, 7}, 2024y / 4 / 30},  {74621, {1, 7}, 2024y / 4 / 30},
      {18105, {3, 7}, 2024y / 4 / 30},  {18107, {3, 7}, 2024y / 4 / 30},
      {74640, {1, 7}, 2024y / 4 / 30},  {18121, {3, 7}, 2024y / 4 / 30},
      {18122, {3, 7}, 2024y / 4 / 30},  {18130, {3, 7}, 2024y / 4 / 30},
      {18131, {3, 7}, 2024y / 4 / 30},  {18135, {3, 7}, 2024y / 4 / 30},
      {73505, {1, 7}, 2024y / 4 / 30},  {74624, {1, 7}, 2024y / 4 / 30},
      {18141, {3, 7}, 2024y / 4 / 30},  {18143, {3, 7}, 2024y / 4 / 30},
      {18144, {3, 7}, 2022y / 12 / 31}, {18172, {3, 7}, 2025y / 12 / 31},
      {18173, {3, 7}, 2025y / 12 / 31}, {18176, {3, 7}, 2024y / 4 / 30},
      {18177, {3, 7}, 2024y / 4 / 30},  {18178, {3, 7}, 2024y / 4 / 30},
      {18180, {3, 7}, 2024y / 4 / 30},  {18195, {3, 7}, 2024y / 4 / 30},
      {18198, {3, 7}, 2024y / 4 / 30},  {74625, {1, 7}, 2022y / 7 / 31},
      {18835, {2, 7}, 2024y / 4 / 30},  {74686, {1, 7, 2022y / 3 / 31}, SemDataFinal},
      {74687, {1, 7}, 2022y / 12 / 31}, {18218, {3, 7}, 2024y / 4 / 30},
      {18961, {2, 7}, 2022y / 3 / 31},  {18974, {2, 7}, 2022y / 3 / 31},
      {18019, {1, 1}, 2016y / 6 / 30},  {18019, {2, 6}, 2016y / 6 / 30},
      {18750, {1, 1}, 2016y / 6 / 30},  {18177, {1, 1}, 2016y / 6 / 30},
      {18177, {2, 6}, 2016y / 6 / 30},  {18223, {1, 1}, 2016y / 6 / 30},
      {18223, {2, 6}, 2016y / 6 / 30},
  };

  // Unlike the other steps, this one neither reconnects, reports progress nor opens a transaction
  // itself; it hands the complete list to the helper.
  EncerrarAjustes(dm, ajustes);
}

namespace {

// The code must be one of ajustesDeDocumento, because the search result is dereferenced without a
// test for the end. The callers below keep to this: they pass 74787, 74792 and the ten codes given
// to classificar. For a code that may be absent, DaTabela52 returns null instead.
const OperacaoDeAjuste& DeDocumento(std::int64_t codigo) {
  return *std::ranges::find(ajustesDeDocumento, codigo, &OperacaoDeAjuste::code);
}

// A customer's operation that the release kept under one of its codes.
bool MantidaDoClienteRS(std::int64_t codigo) { return OperacaoDoCliente({.state = "RS"}, DeDocumento(codigo)); }

}  // namespace

// Two of the texts above came with a letter too many: both are written anew. Where one still reads as it came, it goes
// without a word; a text that the customer wrote goes too, and the notice keeps it. A customer's operation kept under
// the code keeps its own.
void AlterarDescricaoAjustesRS(TnDMConvBase& dm) {
  // Handles one code. The message comes before the customer check, so a code that is then left
  // alone has been announced as well.
  const auto alterar = [&](std::int64_t codigo, std::string_view descricao) {
    dm.IncProgresso(Format("Alterando Descrição do código de ajustes %d...", codigo));
    if (MantidaDoClienteRS(codigo)) return;
    // The last value is the text that the operation was created with, read from the table and not
    // typed again, so the two cannot drift apart. It is what separates an untouched text from one
    // that the customer wrote. For 74787 it contains "contribb", and the new text has "contrib".
    const TextoDoCodigo texto{codigo, descricao, {DeDocumento(codigo).description}};
    // The helper takes a list, so the single local is presented as a span of length one; it lives
    // until the call has returned.
    AlterarDescricoesOperacaoFis(dm, std::span(&texto, 1));
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    alterar(74787, corrigida74787[0]);
    alterar(74792, corrigida74792[0]);
  });
}

// Does two jobs in one transaction: it adds a second adjustment to the operations of
// ajustesDeDocumento, then gives ten of them a new classification. The operations must already
// exist, with the first adjustment that CriarOperacoesAjusteRSTabela52 gave them.
void CriarSegundoAjusteOperacoesRS(TnDMConvBase& dm) {
  // The classification is the line of the official form; the one that the operation was created with goes without a
  // word, one of the customer's is told. A customer's operation kept under the code keeps its own.
  const auto classificar = [&](std::initializer_list<int> operacoes, std::string_view classificacao) {
    for (int operacao : operacoes) {
      dm.IncProgresso(Format("Alterando Classificação do código de ajustes %d...", operacao));
      // Skips this code alone; the rest of the list still has to be classified.
      if (MantidaDoClienteRS(operacao)) continue;
      // The reference in the table is the classification that the operation was created with. For
      // 74771 that is "Quadro A 03", to be replaced by "Créditos por Transferência".
      const TextoDoCodigo classificada{operacao, classificacao, {DeDocumento(operacao).reference}};
      // The three names give the table, the column that holds the code and the column that
      // receives the text.
      AtualizarTextosDosCodigos(dm, {"OPERACAOFIS", "CODIGOOPERACAOFIS", "CLASSIFOPERACAOFIS"},
                                std::span(&classificada, 1));
    }
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    // Covers the entire table, including the entries without a reference that classificar is not
    // called for.
    for (const OperacaoDeAjuste& operacao : ajustesDeDocumento) {
      dm.IncProgresso(Format("Criando nova operação fiscal de ajustes ICMS RS%s...", operacao.adjustmentCode));
      // A customer's operation under the code was kept without the first line, and told: nor does it get the second.
      if (OperacaoDoCliente({.state = "RS"}, operacao)) continue;
      // Start and adjustment code come from the same entry as the first adjustment, so the two
      // agree. Operation 74771 gets sequence 2, kind 6, start 2021-05-01 and code 10009062.
      CriarAjustesNaOperacao(
          dm, operacao.code,
          {{.seq = 2, .kind = 6, .start = operacao.start, .adjustmentCode = operacao.adjustmentCode, .state = "RS"}});
    }
    // These two lists are exactly the entries of ajustesDeDocumento that have a reference: "Quadro
    // A 03" for the first five and "Quadro A 11" for the others. A code added here must be in that
    // table, as DeDocumento relies on finding it.
    classificar({74771, 74772, 74773, 74774, 74775}, "Créditos por Transferência");
    classificar({74779, 74780, 74781, 74782, 74783}, "Débitos por Transf. Saldo Cred");
  });
}
