/*
 * Creates ICMS operations, adjustment rows and annexes for Rio Grande do Sul and then classifies
 * the presumed credits. Two steps go through CriarOperacoesComAnexos, which also links operations
 * to their annexes, while the presumed credits are created straight from two constant lists.
 * ClassificarCreditosPresumidos reads those lists again and removes a row that
 * CriarCreditosPresumidosTabela52 adds, so it has to run after the steps that create them. Each
 * step reconnects first and then works inside one transaction.
 */
#include <algorithm>

#include "frame/operacoes_fiscais.h"
#include "host/code_texts.h"
#include "passos.h"

namespace {

// Pairs an operation with the one annex it is linked to. Type and code together identify the
// annex, so 503 with 7 and 504 with 7 are two different annexes. The texts are views, so they must
// outlive the item; here they point to string literals.
struct OperacaoComAnexo {
  OperacaoDeAjuste operacao;
  int tipoAnexo;
  int codigoAnexo;
  std::string_view descricaoAnexo;
};

// The presumed credits of tables 5.3 and 5.2.
constexpr OperacaoDeAjuste creditosPresumidos53[]{
    {74700, "99980000", 2022y / 1 / 1,
     "Créditos presumidos - para identificar operação/prestação de entrada beneficiada por crédito presumido. "
     "IN 45/98, cap. LI, 4.4.2, \"s\", 2 e 4.4.2.12"},
    {74705, "99980001", 2022y / 1 / 1,
     "Créditos presumidos - para identificar operação/prestação de saída beneficiada por crédito presumido. IN"
     " 45/98, cap. LI, 4.4.2, \"s\", 1 e 4.4.2.12"},
    {74710, "99980002", 2022y / 1 / 1,
     "Créditos presumidos - para identificar saída em devolução de operação de entrada ou anulação de valor "
     "relativo à prestação de serviço, originalmente beneficiada por crédito fiscal presumido. IN 45/98, "
     "cap.LI, 4.4.2, \"s\", 4 e 4.4.2.12"},
    {74715, "99980003", 2022y / 1 / 1,
     " Créditos presumidos – para identificar entrada em devolução de operação de saída ou anulação de valor "
     "relativo à prestação de serviço, originalmente beneficiados por crédito fiscal presumido. IN 45/98, "
     "cap.LI, 4.4.2, \"s\", 3 e 4.4.2.12"},
};

// Code 030003 is absent on purpose: ClassificarCreditosPresumidos creates it as operation 74730,
// with a series of its own. An entry added here is both created by CriarCreditosPresumidosTabela52
// and classified later.
constexpr OperacaoDeAjuste creditosPresumidos52[]{
    {74720, "030001", 2022y / 1 / 1,
     "Para registro de crédito presumido originado por operações/prestações escrituradas pelo informante da "
     "EFD e adjudicado por estabelecimento diverso. IN 45/98, cap. LI, 4.4.4, \"s\" e 4.4.4.9"},
    {74725, "030002", 2022y / 1 / 1,
     "Para registro de crédito presumido a ser adjudicado pelo informante da EFD, quando as "
     "operações/prestações objeto do benefício fiscal foram escrituradas por outro estabelecimento IN 45/98, "
     "cap. LI, 4.4.4, \"t\" e 4.4.4.10"},
    {74735, "030010", 2022y / 1 / 1,
     "Para registro do valor do crédito fiscal presumido apurado pelo estabelecimento, antes da aplicação do "
     "Fator de Ajuste de Fruição – FAF e do limite previsto no RICMS, Livro I, art. 32, nota 02. IN 45/98, "
     "cap. LI, 4.4.4, \"w\" e 4.4.4.13"},
    {74740, "030020", 2022y / 1 / 1,
     "Para registro do Fator de Ajuste de Fruição – FAF adotado, em percentual, multiplicando-se por 100 (cem)"
     " o valor obtido conforme previsto no RICMS, Livro I, art. 32, § 2º, nota 01. IN 45/98, cap. LI, 4.4.4, "
     "\"x\""},
    {74745, "030021", 2022y / 1 / 1,
     "Para registro do Fator de Ajuste de Fruição – FAF calculado, em percentual, multiplicando-se por 100 "
     "(cem) o valor obtido conforme previsto no RICMS, Livro I, art. 32, § 2º, nota 01, \"b\". IN 45/98, cap. "
     "LI, 4.4.4, \"y\""},
    {74750, "030030", 2022y / 1 / 1,
     "Para registro do valor de crédito presumido estornado em razão do limite estabelecido no RICMS, Livro I,"
     " art. 32, NOTA 02. IN 45/98, cap. LI, 4.4.4, \"z\""},
};

// Opens no transaction of its own, so callers run it inside theirs. The insert names
// neKeyViolation for the case where the pair of type and code is already in the table.
void InserirAnexo(TnDMConvBase& dm, int tipo, int codigo, std::string_view descricao) {
  dm.ExecutarSQL(MontarInsert("ANEXORS", "TIPOANEXO, CODIGOANEXO, DESCRANEXO", {tipo, codigo, descricao}),
                 {neKeyViolation});
}

// Works in four passes over the same items: operations, adjustment rows, annexes and finally the
// links, which carry the codes of both sides and so come last. All of it is one transaction. The
// table name is used only in the progress texts; what the operations share comes from the series.
void CriarOperacoesComAnexos(TnDMConvBase& dm, std::string_view tabela, const SerieDeOperacoes& serie,
                             std::span<const OperacaoComAnexo> itens) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso(Format("Inserindo novas operações fiscais - ICMS/RS %s...", tabela));
    for (const auto& item : itens) CriarOperacaoDaSerie(dm, serie, item.operacao);
    dm.IncProgresso(Format("Inserindo novos ajustes operações fiscais - ICMS/RS %s...", tabela));
    for (const auto& item : itens) CriarAjustesDaSerie(dm, serie, item.operacao);
    dm.IncProgresso(Format("Criando anexos da Tabela %s - ICMS/RS...", tabela));
    // The annex is inserted for each item, even when the operation under the code is the
    // customer's and the link is left out below.
    for (const auto& item : itens) InserirAnexo(dm, item.tipoAnexo, item.codigoAnexo, item.descricaoAnexo);
    dm.IncProgresso(Format("Criando anexos das operações fiscais da Tabela %s - ICMS/RS...", tabela));
    for (const auto& item : itens) {
      // A customer's operation under the code was kept as it is, without the release's lines: nor is it linked.
      if (OperacaoDoCliente(serie, item.operacao)) continue;
      // The link holds only codes: for the first item of annex 502 it is type 502, code 161 and
      // operation 74697.
      dm.ExecutarSQL(MontarInsert("ANEXORSOPERACAOFIS", "TIPOANEXO, CODIGOANEXO, CODIGOOPERACAOFIS",
                                  {item.tipoAnexo, item.codigoAnexo, item.operacao.code}),
                     {neKeyViolation});
    }
  });
}

}  // namespace

// One adjustment code, 99013007, serves two operations, because an operation is linked to a single
// annex here: 746185 goes to annex 503 and 746190 to annex 504. They share the long description,
// and only the short text such as "Anexo 503 7" tells them apart.
void CriarOperacoesTransferenciaFAF(TnDMConvBase& dm) {
  constexpr std::string_view descricao =
      "FAF - Transferência de produção própria do CGC/TE remetente - para informar, no campo 08 (VL_OUTROS), "
      "totalizado pelo CFOP de entrada (1151, 1152, 1159, 1408 ou 1409)";
  constexpr std::string_view anexo = "FAF - TRANSFERÊNCIA DE PRODUÇÃO PRÓPRIA DO CGC/TE REMETENTE";
  constexpr OperacaoComAnexo itens[]{
      {{746185, "99013007", 2022y / 1 / 1, descricao, "Anexo 503 7"}, 503, 7, anexo},
      {{746190, "99013007", 2022y / 1 / 1, descricao, "Anexo 504 7"}, 504, 7, anexo},
  };

  CriarOperacoesComAnexos(dm, "5.3", {.state = "RS", .group = 20, .options = {.lancaOpeCompl = true}, .kinds = {1}},
                          itens);
}

// These two operations also carry a closing date, 31 December 2025, unlike the others created for
// this state. The last three digits of the adjustment code repeat the annex code: 052161 belongs
// to annex 502, code 161.
void CriarOperacoesAnexo502(TnDMConvBase& dm) {
  constexpr OperacaoComAnexo itens[]{
      {{74697, "052161", 2022y / 1 / 1, "Anexo V.B - AP.II,S.I,XXXVI.MERCADORIA/INSUMO P/PRODUÇÃO AGROPECUÁRIA",
        "ANEXO 502 161", 2025y / 12 / 31},
       502,
       161,
       "AP.II,S.I,XXXVI.MERCADORIA/INSUMO P/PRODUÇÃO AGROPECUÁRIA"},
      {{74698, "052162", 2022y / 1 / 1, "Anexo V.B - AP.II,S.I,XXXVII.RAÇÃO ANIMAL, ADUBO E FERTILIZANTE",
        "ANEXO 502 162", 2025y / 12 / 31},
       502,
       162,
       "AP.II,S.I,XXXVII.RAÇÃO ANIMAL, ADUBO E FERTILIZANTE"},
  };

  CriarOperacoesComAnexos(dm, "5.2", {.state = "RS", .group = 20, .kinds = {7}}, itens);
}

void CriarCreditosPresumidosTabela53(TnDMConvBase& dm) {
  // This series has kinds 1 and 6 where the one for table 5.2 has only kind 7, so the two lists
  // cannot be created under one series.
  const SerieDeOperacoes serie{.state = "RS", .group = 20, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo novas operações fiscais - Tabela 5.3...");
    for (const auto& operacao : creditosPresumidos53) CriarOperacaoDaSerie(dm, serie, operacao);
    dm.IncProgresso("Inserindo novos ajustes operações fiscais - Tabela 5.3...");
    for (const auto& operacao : creditosPresumidos53) CriarAjustesDaSerie(dm, serie, operacao);
  });
}

void CriarCreditosPresumidosTabela52(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{.state = "RS", .group = 20, .options = {.lancaOutraOpe = true}, .kinds = {7}};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo novas operações fiscais - Tabela 5.2...");
    for (const auto& operacao : creditosPresumidos52) CriarOperacaoDaSerie(dm, serie, operacao);
    dm.IncProgresso("Inserindo novos ajustes operações fiscais - Tabela 5.2...");
    // This row is temporary within the release: ClassificarCreditosPresumidos removes it when code
    // 030003 moves to operation 74730. That removal looks for the same sequence, kind, state, code
    // and start date, so a change to a value here has to be made in ExcluirLinha2De74614 as well.
    CriarOperacaoFisAjuste(dm, 74614,
                           {.seq = 2, .kind = 7, .start = 2022y / 1 / 1, .adjustmentCode = "030003", .state = "RS"});
    for (const auto& operacao : creditosPresumidos52) CriarAjustesDaSerie(dm, serie, operacao);
  });
}

// The items of article 32 of Book I of the state's regulation, as instruction IN RE 105 of 2021 lists them.
void AtualizarAnexosCreditoPresumido(TnDMConvBase& dm) {
  struct Anexo {
    int codigo;
    std::string_view descricao;
  };
  // The new and the altered annexes are all of type 3, so a row is identified by 3 and its own
  // code, as in 3 and 167.
  constexpr int tipo = 3;
  // Codes 167 to 215 are inserted. They do not overlap the altered ones, which end at 166, so no
  // annex is both inserted and rewritten in this step.
  constexpr Anexo novos[]{
      {167, "LIVRO I,ART.32,CLX.VIDROS"},
      {168, "LIVRO I,ART.32,CLXI. CARNES/BATATAS CONG.IMP."},
      {169, "LIVRO I,ART.32,CLXII. CARNE OUF,AGREGAR-RS"},
      {170, "LIVRO I,ART.32,CLXIII. FEIJ-O,ARROZ IND.BOL.ARROZ"},
      {171, "LIVRO I,ART.32,CLXIV.FAB.ARMAS E MUNICOES"},
      {172, "LIVRO I,ART.32,CLXV.COPOS, PR.,PTS,TAL.PLASTICO"},
      {173, "LIVRO I,ART.32,CLXVI.VEIC.TRANSP.CARGA FAB.RS"},
      {174, "LIVRO I, ART.32,VIII.PROD.INF./AUT.FL.RECEPTOR"},
      {175, "LIVRO I, ART.32,CLXVIII"},
      {176, "LIVRO I, ART.32,CLXIX.LEITE P/LEITE CONDENSADO"},
      {177, "LIVRO I,ART.32,CLXX.FOLHAS FLANDRES P/LATAS"},
      {178, "LIVRO I,ART.32,CLXXI. FABRICANTES DE ESTIRENO"},
      {179, "LIVRO I,ART.32,CLXXII.CONSTR. PRE-FABRICADAS"},
      {180, "LIVRO I,ART.32,CLXXIII. MANTEIGA"},
      {181, "LIVRO I, ART.32,CLXXIV,LEITE P/ MANTEIGA"},
      {182, "LIVRO I,ART.32,CLXXV,LEITE P/ REQUEIJAO"},
      {183, "LIVRO I, ART.32,CLXXVI,LEITE P/QUEIJO EX.REQ"},
      {184, "LIVRO I,ART.32,CLXXVII. AZEITE DE OLIVA P AZ.NAC"},
      {185, "LIVRO I,ART.32,CLXXVIII. LEITE UHT"},
      {186, "LIVRO I,ART.32, CLXXIX. PISEG"},
      {187, "LIVRO I, ART.32, CLXXX. PROD.REF.PET.GAS NAT"},
      {188, "L.I,ART.32,CLXXXI FAB EQUIP MAQ AGRIC E PEC"},
      {189, "L.I,ART.32,CLXXXII FAB CALCADOS DE COURO"},
      {190, "L.I,ART.32,CLXXXIII FABRICANTES DE AVEIA"},
      {191, "L.I,ART.32,CLXXXIV FABRIC FARINHA DE AVEIA"},
      {192, "L.I,ART.32,CLXXXV PRODUTOS ELETRONICOS E INFOR"},
      {193, "L.I,ART.32,CLXXXVI FAB SIST CONSTR E EST METAL"},
      {194, "L.I,ART.32,CLXXXVII PRO-CULTURA ALIN. \"A\""},
      {195, "L.I,ART.32,CLXXXVII PRO-CULTURA ALIN.\"B\"E\"C\""},
      {196, "L.I,ART.32,CLXXXVIII PRO-SOCIAL ALIN. \"A\""},
      {197, "L.I,ART.32,CLXXXVIII PRO-SOCIAL ALIN. \"B\""},
      {198, "L.I,ART.32,CLXXXIX PRO-ESPORTE ALIN. \"A\""},
      {199, "L.I,ART.32,CLXXXIX PRO-ESPORTE ALIN. \"B\""},
      {200, "L.I,ART.32, CXC PROG.ACESSO ASFALTICO PIAA/RS"},
      {201, "L.I,ART.32,CXCI COLCHOES,CAMA BOX,ESTOF.TRAVES"},
      {202, "L.I,ART.32,CXCII COMERCIO ELETRONICO"},
      {203, "L.I,ART.32,CXCIII MERC. IMP ABRIGO ART. 53, VI"},
      {204, "L.I,ART.32,CXCIV MERC. IMP ABRIGO ART. 53, VI"},
      {205, "L.I,ART.32,CXCV FABRIC. FORMALDEIDOS E RESINAS"},
      {206, "L.I,ART.32,CXLIX,A. PROD.SAUDE/MEDIC.FUNDOPEM"},
      {207, "L.I,ART.32,CXCVII DISTRIBUIDORA DE GAS SULGAS"},
      {208, "L.I,ART.32,CXCVI OBRAS DE PAVIM.ASFALTICA-COMAJA"},
      {209, "L.I,ART.32,CXCVIII FOMENTO A INTERNET RURAL"},
      {210, "L.I,ART.32,CXCIX FABRICANTES DE MAIONESE"},
      {211, "L.I,ART.32,CC CARNES/PROD.COMEST.TEMPERADO,DE AVES"},
      {212, "L.I,ART.32,CCI PRESUNTO,FIAMBRE,EMBUTIDO SUINOS"},
      {213, "L.I,ART.32,CCII OLEO VEGETAL COMESTIVEL REFINADO"},
      {214, "LIVRO I,ART.32 CXL.MICROCERVEJARIAS(ICMS PROPRIO)"},
      {215, "LIVRO I,ART.32 CXL.MICROCERVEJARIAS(ICMS ST)"},
  };
  // Codes 160 to 166 are not inserted here, only given a new description.
  constexpr Anexo alterados[]{
      {160, "LIVRO I,ART.32,CLII.CENTR.DISTR.VENDAS N.PRESENC."},
      {161, "LIVRO I,ART.32,CLVI.FABRICANTES DE LATICINIOS"},
      {162, "LIVRO I,ART.32,CLIV.APOIO A EVENTOS ESPORTIVOS"},
      {163, "LIVRO I,ART.32,CLV.FABRICANTES DE CELULOSE"},
      {164, "LIVRO I, ART.32,CLVII. FAB.VEIC.TRANSP.PROCAM/RS"},
      {165, "LIVRO I, ART. 32, CLVIII. LEITE P/ IND."},
      {166, "LIVRO I, ART. 32, CLIX. MAIONESE"},
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando anexos - ICMS/RS - IN RE N° 105, DE 2021...");
    for (const auto& [codigo, descricao] : novos) InserirAnexo(dm, tipo, codigo, descricao);
    dm.IncProgresso("Alterando descrição anexos - ICMS/RS - IN RE N° 105, DE 2021...");
    // The items are the regulation's own list: their texts go over the customer's, told.
    std::vector<TextoDoCodigo> descricoes;
    // The two values of the key follow the order of the key columns named in the call below, type
    // first and then code. Swapped, 3 and 160 would be looked up as type 160, code 3.
    for (const auto& [codigo, descricao] : alterados) descricoes.push_back({{tipo, codigo}, descricao});
    AtualizarTextosDosCodigos(dm, {"ANEXORS", {"TIPOANEXO", "CODIGOANEXO"}, "DESCRANEXO"}, descricoes);
  });
}

namespace {

// Only the line of code RS030003 that the release put there goes; a line 2 of the customer's stays, and is told.
void ExcluirLinha2De74614(TnDMConvBase& dm) {
  // Operation and sequence alone would also match a line the customer made, so kind, state, code
  // and start date are given too. They repeat the values with which
  // CriarCreditosPresumidosTabela52 adds the row.
  ExcluirAjusteDaSerie(dm, 74614, 2, 7, "RS", "030003", 2022y / 1 / 1, "que passa à operação 74730");
}

}  // namespace

// Adjustment code 030003 moves from operation 74614 to an operation of its own.
void ClassificarCreditosPresumidos(TnDMConvBase& dm) {
  // The same text goes into the series of the new operation and into the update of the existing
  // ones, so that the whole group ends up under one classification.
  constexpr std::string_view classificacao = "Créditos Presumidos";
  const SerieDeOperacoes serie{
      .state = "RS", .group = 20, .options = {.lancaOutraOpe = true, .reference = classificacao}, .kinds = {7}};
  constexpr OperacaoDeAjuste diferido{
      74730, "030003", 2022y / 1 / 1,
      "Para registro de crédito presumido originado na competência atual da EFD, mas com adjudicação em competência "
      "futura (extemporaneamente), por meio de registro E111 contendo o código RS020302. IN 45/98, cap. LI, 4.4.4, "
      "\"v\""};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Excluindo sequencia 2 OperacaoFisAjuste 74614...");
    // The old line goes before the new operation gets its own, so that the release does not hold
    // code 030003 on two operations at once. Both changes are in one transaction.
    ExcluirLinha2De74614(dm);
    dm.IncProgresso("Criando Operação Fiscal 74730...");
    CriarOperacaoDaSerie(dm, serie, diferido);
    dm.IncProgresso("Criando Operação Fiscal de ajuste 74730...");
    CriarAjustesDaSerie(dm, serie, diferido);
    dm.IncProgresso("Alterando Classificação Fiscal 74700 - 74740...");
    // The operations were created without a classification: one of the customer's that it replaces is told. A
    // customer's operation kept under the code keeps its own.
    std::vector<OperacaoDeAjuste> classificadas(std::begin(creditosPresumidos53), std::end(creditosPresumidos53));
    // Copies are collected because the constant lists cannot be reordered: four operations of
    // table 5.3, six of table 5.2 and the new one make eleven.
    classificadas.insert(classificadas.end(), std::begin(creditosPresumidos52), std::end(creditosPresumidos52));
    classificadas.push_back(diferido);
    // Operation 74730 was added last and moves between 74725 and 74735, so the updates, and what
    // is told about them, follow the order of the codes.
    std::ranges::sort(classificadas, {}, &OperacaoDeAjuste::code);
    for (const OperacaoDeAjuste& operacao : classificadas) {
      if (OperacaoDoCliente(serie, operacao)) continue;
      const TextoDoCodigo classificada{operacao.code, classificacao};
      // One operation is updated per call, so the span covers a single local value. The three
      // names are the table, its key column and the column that receives the text.
      AtualizarTextosDosCodigos(dm, {"OPERACAOFIS", "CODIGOOPERACAOFIS", "CLASSIFOPERACAOFIS"},
                                std::span(&classificada, 1));
    }
  });
}
