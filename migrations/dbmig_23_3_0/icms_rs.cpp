// Rio Grande do Sul: the operations of Normative Instruction 37/2021, and new entries of the GIA's annexes.

#include <algorithm>

#include "frame/operacoes_fiscais.h"
#include "host/code_texts.h"
#include "host/notices.h"
#include "passos.h"

namespace {

// Credits that are kept outside the assessment, in register 1200.
constexpr OperacaoDeAjuste creditosExtraApuracao[]{
    {74800,
     "090000",
     2021y / 1 / 1,
     "Créditos extra-apuração (registro 1200) - créditos provenientes do Ajuste-ST acumulados em dezembro/2020 ou antes - IN DRP n° 045/98, Título I, subitem 19.4-A.2.2",
     {},
     2021y / 1 / 31},
    {74805, "090001", 2021y / 1 / 1,
     "Créditos extra-apuração (registro 1200) - créditos provenientes do Ajuste-ST acumulados no período (acumulados na própria competência) - IN DRP n° 045/98, Título I, subitem 19.4-A.2, \"b\", número 3"},
    {74810, "090002", 2021y / 2 / 1,
     "Créditos extra-apuração (registro 1200) - créditos provenientes do Ajuste-ST acumulados por dois períodos de apuração consecutivos - IN DRP n° 045/98, Título I, subitem 19.4-A.2.3, \"a\""},
    {74815, "090003", 2021y / 3 / 1,
     "Créditos extra-apuração (registro 1200) - créditos provenientes do Ajuste-ST acumulados por três períodos de apuração consecutivos - IN DRP n° 045/98, Título I, subitem 19.4-A.2.3, \"b\""},
    {74820, "090004", 2021y / 4 / 1,
     "Créditos extra-apuração (registro 1200) - créditos provenientes do Ajuste-ST acumulados por mais de três períodos de apuração consecutivos - livres pra cedência - IN DRP n° 045/98, Título I, subitem 19.4-A.2.3, \"c\""},
    {74825, "090005", 2021y / 5 / 1,
     "Créditos extra-apuração (registro 1200) - créditos provenientes do Ajuste-ST, recebidos por cedência, excedentes ao valor passível de utilização dentro da competência informada - IN DRP n° 045/98, Título I, subitem 19.5.4.3, \"b\", número 1"},
    {74830, "090026", 2012y / 1 / 1,
     "Créditos extra-apuração (registro 1200) - créditos recebidos por transferência não disponíveis para a utilização"},
};

// Their transfers into the assessment.
constexpr OperacaoDeAjuste transferencias[]{
    {74835, "01", 2012y / 1 / 2,
     "RS01 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §2°, \"d\", 2, Nota 01, a, 1"},
    {74840, "02", 2012y / 1 / 2,
     "RS02 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §2°, \"d\", 2, Nota 01, a, 2"},
    {74845, "03", 2012y / 1 / 2,
     "RS03 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §2°, \"d\", 2, Nota 01, b"},
    {74847, "04", 2012y / 1 / 2,
     "RS04 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §2°, \"d\", 2, Nota 02"},
    {74850, "05", 2012y / 1 / 2,
     "RS05 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §2°, \"d\", 2, Nota 05, a"},
    {74855, "06", 2012y / 1 / 2,
     "RS06 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §2°, \"d\", 2, Nota 05, b"},
    {74860, "07", 2012y / 1 / 2,
     "RS07 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §2°, \"d\", 2, Nota 07"},
    {74865, "08", 2012y / 1 / 2,
     "RS08 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §2°, \"d\", 2, Nota 08"},
    {74870, "09", 2012y / 1 / 2,
     "RS09 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §2°, \"d\", 2, Nota 09"},
    {74875, "10", 2012y / 1 / 2,
     "RS10 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §2°, \"d\", 2, Nota 10"},
    {74880, "11", 2012y / 1 / 1,
     "RS11 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §8°"},
    {74885, "12", 2012y / 1 / 1,
     "RS12 - Transferência do crédito controlado extra-apuração para a apuração com base no RICMS, Livro I, art. 37, §10"},
    {74890, "13", 2021y / 2 / 1,
     "RS13 - Transferência do crédito controlado extra-apuração para a apuração com base na IN DRP n° 045/98, Título I, subitem 19.4-A.2.3.1"},
    {74895, "14", 2012y / 5 / 1,
     "RS14 - Transferência do crédito controlado extra-apuração para a apuração com base na IN DRP n° 045/98, Título I, subitem 19.5.4.1, \"a\", número 2"},
    {74900, "15", 2012y / 6 / 1,
     "RS15 - Transferência do crédito controlado extra-apuração para a apuração com base na IN DRP n° 045/98, Título I, subitem 19.5.4.3.1, \"b\""},
};

// Debits and credits of the NFC-e that the customer need not keep in the EFD.
constexpr OperacaoDeAjuste debitosECreditos[]{
    {75021, "000565", 2021y / 5 / 1,
     "Débitos por saídas - déb. total ICMS próp. das oper. no período de apuração considerando o total mensal para o adic. de alíq. AMPARA/RS, ref. NFC-e (65) que teve a escr. na EFD dispensada conf.previsto na IN DRP n 045/98 Tít. I Cap. LI subitem 1.4.1 \"a\" 1",
     "Débito por Saídas"},
    {75022, "001519", 2021y / 5 / 1,
     "Outros Débitos - valores informados no código 19 do anexo XV da GIA, por contribuinte submetido ao REF, para lançamento de débito cujo estorno tenha sido lançado por meio do código RS031413 na EFD da competência imediatamente anterior",
     "Outros Débitos"},
    {75023, "031413", 2021y / 5 / 1,
     "Outros Créditos - valores informados código 13 anexo XIV da GIA por contribuinte submetido ao REF para estornar déb escrit NFC-e quando o venc ocorre no mês subsequente (RICMS Livro I art. 46 § 1º NOTA) relativo lançamento RS001519 na EFD comp subsequente",
     "Outros Créditos"},
};

// What identifies a kind of taxpayer in the EFD.
constexpr OperacaoDeAjuste informativas[]{
    {75025, "990001", 2021y / 5 / 13,
     "Para identificar o contribuinte (bares, restaurantes e estabelecimentos similares) optante pelo regime diferenciado de apuração previsto no art. 38-A do Livro I do RICMS, conforme IN DRP 045/98, Título I, Capítulo LI, subitem 4.4.4, alínea \"u\""},
    {75026, "000565", 2022y / 10 / 2,
     "Para usufruir da dispensa de escrituração da NFCe quando o valor total mensal ICMS incidente nas operações acobertadas por NFCe (incluindo adicional de alíq relativo ao AMPARA/RS) totalizar zero IN DRP n 045/98, n 045/98, Título I, subitem 1.4.1, \"a\", 2"},
};

// The operations of the annexes' new entries.
constexpr OperacaoDeAjuste dosAnexos[]{
    {75027, "051173", 2022y / 8 / 4, "Anexo V.A - L.I, ART.9, CCXVIII.PROG.DESENV.SUBMARINOS-PROSUB", "ANEXO 501 173"},
    {75028, "051517", 2022y / 6 / 23, "Anexo V.A - L.I, 11, XVIII.SERV.TRANSM./DISTRIB.ENERGIA ELETRICA",
     "ANEXO 501 517"},
    {75029, "051174", 2023y / 1 / 1, "Anexo V.A - L.I, ART.9, CCXIX.LOCOMOTIVAS E VAGOES", "ANEXO 501 174"},
    {75030, "051175", 2023y / 1 / 1, "Anexo V.A - L.I, ART.9, CCXX.IRRIGADORES E SIST.DE IRRIGACAO", "ANEXO 501 175"},
    {75031, "051176", 2023y / 1 / 1, "Anexo V.A - L.I, ART.9, CCXXI.MEDIC. EM DOACAO A ENT. BENEF.", "ANEXO 501 176"},
    {75032, "051177", 2023y / 1 / 1, "Anexo V.A - L.I, ART.9, CCXXII.MEDIC. P/ TRAT. FIBROSE CIST.", "ANEXO 501 177"},
    {75033, "051808", 2023y / 1 / 1, "Anexo V.A - L.I, 24, IX.PROG.FOMENTO SERV.COMUNIC.MULTIMIDIA", "ANEXO 501 808"},
    {75034, "052164", 2022y / 12 / 27, "Anexo V.B - AP.II.S.I, CVI. SAIDA DE GRAOS DE CANOLA", "ANEXO 502 164"},
    {75035, "052165", 2022y / 12 / 27, "Anexo V.B - AP.II.S.I, CVII. SAIDA DE AREIA A FAB. EMB. VIDRO",
     "ANEXO 502 165"},
    {75036, "052166", 2022y / 12 / 27, "Anexo V.B - AP.II.S.I, CVIII. SAIDA SORO DE LEITE, EXCETO EM PO",
     "ANEXO 502 166"},
    {75037, "052163", 2023y / 1 / 1, "Anexo V.B - L.III, ART.1-M.MERC.IMPORTADA S/SIMILAR-LISTA CAMEX",
     "ANEXO 502 163"},
};

struct DataDeAjuste {
  int operacao;
  std::string_view codigo;
  TDate data;
};

/// The operation's RS lines of `codigo`, or those of them that `outras` (beginning with "and") picks.
std::string LinhasDoCodigo(std::string_view codigo, std::string_view outras = {}) {
  return " and " + MesmoCodigo("CODIGOAJUSTE", codigo) + " and SIGLAESTADO = 'RS'" + std::string(outras);
}

/// The operation that this release creates under the code.
const OperacaoDeAjuste& CriadaNaVersao(int codigo) {
  for (std::span<const OperacaoDeAjuste> operacoes :
       {std::span<const OperacaoDeAjuste>(creditosExtraApuracao), std::span<const OperacaoDeAjuste>(transferencias),
        std::span<const OperacaoDeAjuste>(debitosECreditos), std::span<const OperacaoDeAjuste>(informativas),
        std::span<const OperacaoDeAjuste>(dosAnexos)}) {
    if (const auto operacao = std::ranges::find(operacoes, codigo, &OperacaoDeAjuste::code);
        operacao != operacoes.end())
      return *operacao;
  }
  throw Exception(Format("a operação fiscal %d não é desta versão", codigo));
}

/// Moves the start of the lines of the operations that this release created to their new dates. A line that ends
/// before its new start, as the customer may have closed one, keeps its start, and a notice names it: a line never
/// ends before it starts. One whose start is not the one that the release gave it was dated by the customer: it takes
/// the new start all the same, and a notice names it with the start it had. An operation of the customer's, which the
/// release kept as it was without its lines, keeps its lines as they are.
void IniciarAjustes(TnDMConvBase& dm, std::span<const DataDeAjuste> ajustes) {
  Nomeados mantidas;
  Nomeados movidas;
  for (const auto& [operacao, codigo, data] : ajustes) {
    const OperacaoDeAjuste& criada = CriadaNaVersao(operacao);
    if (DescricaoDoCliente(operacao, criada.description, criada.otherDescriptions)) continue;
    for (const Registro& linha : ExecutarSQL(
             FormatSQL("select SEQ, DATAINICIAL, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %s ",
                       operacao) +
             LinhasDoCodigo(codigo, " order by SEQ"))) {
      const Variant& inicio = linha["DATAINICIAL"];
      const Variant& fim = linha["DATAFINAL"];
      // On PostgreSQL a start or an end may be endless: '-infinity' ends before any start, 'infinity' never ends,
      // and neither is the start that the release gave.
      const bool inicioNoCalendario = !inicio.IsNull() && !SemDiaNoCalendario(inicio);
      if (inicioNoCalendario && inicio.AsDate() == data) continue;
      if (!fim.IsNull() && FimDoRegistro(fim) < data) {
        mantidas.Incluir(Format("operação %d, sequência %s (de %s a %s; novo início %s)", operacao, linha["SEQ"],
                                inicio.IsNull() ? std::string("sem início") : DataEscrita(inicio), DataEscrita(fim),
                                DateToStr(data)));
        continue;
      }
      if (!inicioNoCalendario || inicio.AsDate() != criada.start) {
        movidas.Incluir(Format("operação %d, sequência %s (início %s; novo início %s)", operacao, linha["SEQ"],
                               inicio.IsNull() ? std::string("nenhum") : DataEscrita(inicio), DateToStr(data)));
      }
      AtualizarOperacaoFisAjuste(dm, operacao, "OPERACAOFISAJUSTE", FormatSQL("DATAINICIAL = %s", data),
                                 FormatSQL("and SEQ = %s", linha["SEQ"]));
    }
  }
  if (!mantidas.Vazio()) {
    Avisar(Format("OPERACAOFISAJUSTE: %d linha(s) de ajuste do RS terminam antes do novo início e mantêm o seu: %s.",
                  mantidas.Quantidade(), mantidas.Texto("; ")));
  }
  if (!movidas.Vazio()) {
    Avisar(
        Format("OPERACAOFISAJUSTE: %d linha(s) de ajuste do RS tinham outro início, do cliente, e passaram ao novo: "
               "%s.",
               movidas.Quantidade(), movidas.Texto("; ")));
  }
}

/// Moves the ends that earlier releases gave the lines (`anteriores`) to their new dates. A line that the customer
/// ended on another day keeps its end, and a notice names it.
void ProrrogarAjustesRS(TnDMConvBase& dm, std::span<const DataDeAjuste> ajustes, const std::vector<TDate>& anteriores) {
  for (const auto& [operacao, codigo, data] : ajustes) {
    ProrrogarLinhasAjuste(dm, operacao, LinhasDoCodigo(codigo), data, anteriores);
  }
}

/// Ends the lines on their dates, keeping an end that came earlier and the lines that start later.
void EncerrarAjustesRS(TnDMConvBase& dm, std::span<const DataDeAjuste> ajustes) {
  for (const auto& [operacao, codigo, data] : ajustes) {
    EncerrarLinhasAjuste(dm, operacao, LinhasDoCodigo(codigo), data, true);
  }
}

// Line 2 of kind 5 of operation 1528 goes, as this release gives code 090126 an operation of its own: one that held
// another code was the customer's, and is told when it goes.
void ExcluirLinha1528(TnDMConvBase& dm) {
  constexpr std::string_view linha = "CODIGOOPERACAOFIS = 1528 and SEQ = 2 and TIPOAJUSTE = 5";
  std::optional<std::string> codigo;
  for (const Registro& ajuste : ExecutarSQL(Format(
           "select CODIGOAJUSTE from OPERACAOFISAJUSTE where %s and coalesce(CODIGOAJUSTE, '') <> '090126'", linha)))
    codigo = Trim(ajuste["CODIGOAJUSTE"].AsString());
  ExcluirOperacaoFisAjuste(dm, 1528, 2, 5);
  if (codigo && !nDMSQLDataSet.PegarTemRegistro("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS", std::string(linha))) {
    Avisar(
        Format("OPERACAOFISAJUSTE: a linha 2 (tipo 5) da operação fiscal 1528, com o código de ajuste \"%s\", "
               "foi excluída.",
               *codigo));
  }
}

}  // namespace

void CriarOperacoesRegistro1200RS(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{.state = "RS", .group = 20, .options = {.reference = "Registro 1200"}, .kinds = {5}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operações ICMS - RS - Instrução Normativa 37/2021...");
  EmTransacao(dm, [&] {
    ExcluirLinha1528(dm);
    for (const OperacaoDeAjuste& operacao : creditosExtraApuracao) CriarOperacaoComAjustes(dm, serie, operacao);
    CriarOperacaoFisAjuste(dm, 1528,
                           {.seq = 2, .kind = 5, .start = 2012y / 1 / 1, .adjustmentCode = "090126", .state = "RS"});
    for (const OperacaoDeAjuste& operacao : transferencias) CriarOperacaoComAjustes(dm, serie, operacao);
  });
}

void CriarDebitosECreditosRS(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{.state = "RS", .group = 20, .options = {.lancaOutraOpe = true}, .kinds = {2}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operações ICMS - RS - Instrução Normativa 37/2021...");
  EmTransacao(dm, [&] {
    ExcluirOperacaoFisAjuste(dm, 1528, 2, 5);
    for (const OperacaoDeAjuste& operacao : debitosECreditos) CriarOperacaoComAjustes(dm, serie, operacao);
    CriarOperacaoComAjustes(
        dm,
        {.state = "RS", .group = 6, .options = {.lancaOutraOpe = true, .reference = "Outros débitos ST"}, .kinds = {3}},
        {75024, "102705", 2023y / 1 / 1,
         "Outros débitos de ICMS ST - outros débitos de responsabilidade por Substituição Tributária (exceto diferimento), não previstos nos códigos RS100705 e RS101705, especificando brevemente, no campo 03 (DESCR_COMPL_AJ), a descrição para o débito"});
  });
}

void CriarOperacoesAnexosRS(TnDMConvBase& dm) {
  constexpr DataDeAjuste encerrados[]{
      {74763, "051684", 2024y / 4 / 30}, {74662, "052449", 2022y / 9 / 30}, {74652, "051008", 2023y / 12 / 31},
      {74644, "051163", 2022y / 9 / 30}, {74625, "051654", 2023y / 3 / 31}, {18997, "051007", 2023y / 12 / 31},
      {18883, "051677", 2022y / 9 / 30}, {18379, "052444", 2022y / 6 / 30}, {18378, "052443", 2022y / 6 / 30},
      {18376, "052441", 2022y / 6 / 30}, {18374, "052439", 2022y / 6 / 30}, {18373, "052438", 2022y / 9 / 30},
      {18372, "052437", 2022y / 9 / 30}, {18370, "052435", 2022y / 6 / 30}, {18368, "052433", 2022y / 6 / 30},
      {18367, "052432", 2022y / 6 / 30}, {18360, "052425", 2022y / 6 / 30}, {18356, "052421", 2022y / 9 / 30},
      {18327, "052128", 2021y / 3 / 31}, {18219, "051801", 2022y / 6 / 30}, {18144, "051408", 2024y / 4 / 30},
  };
  // 051683, which an earlier release ended on 2022-12-31, is valid again until 2024-04-30.
  constexpr DataDeAjuste prorrogados[]{{74687, "051683", 2024y / 4 / 30}};

  struct Anexo {
    int tipo;
    int codigo;
    std::string_view descricao;
  };
  constexpr Anexo anexos[]{
      {501, 173, "Anexo V.A - L.I,ART.9,CCXVIII.PROG.DESENV.SUBMARINOS-PROSUB"},
      {501, 517, "Anexo V.A - L.I,11,XVIII.SERV.TRANSM./DISTRIB.ENERGIA ELETRICA"},
      {501, 174, "Anexo V.A - L.I,ART.9,CCXIX.LOCOMOTIVAS E VAGOES"},
      {501, 175, "Anexo V.A - L.I,ART.9,CCXX.IRRIGADORES E SIST.DE IRRIGACAO"},
      {501, 176, "Anexo V.A - L.I,ART.9,CCXXI.MEDIC. EM DOACAO A ENT. BENEF."},
      {501, 177, "Anexo V.A - L.I,ART.9,CCXXII.MEDIC. P/ TRAT. FIBROSE CIST."},
      {501, 808, "Anexo V.A - L.I,24,IX.PROG.FOMENTO SERV.COMUNIC.MULTIMIDIA"},
      {502, 163, "Anexo V.B - L.III,ART.1-M.MERC.IMPORTADA S/SIMILAR-LISTA CAMEX"},
      {502, 164, "Anexo V.B - AP.II.S.I,CVI. SAIDA DE GRAOS DE CANOLA"},
      {502, 165, "Anexo V.B - AP.II.S.I,CVII. SAIDA DE AREIA A FAB. EMB. VIDRO"},
      {502, 166, "Anexo V.B - AP.II.S.I,CVIII. SAIDA SORO DE LEITE, EXCETO EM PO"},
  };

  const SerieDeOperacoes serieInformativa{.state = "RS", .group = 20, .options = {.lancaOutraOpe = true}, .kinds = {7}};

  const SerieDeOperacoes serieDosAnexos{.state = "RS", .group = 20, .options = {}, .kinds = {7}};

  struct Vinculo {
    int tipo;
    int codigo;
    int operacao;
  };
  constexpr Vinculo vinculos[]{
      {501, 173, 75027}, {501, 517, 75028}, {501, 174, 75029}, {501, 175, 75030}, {501, 176, 75031}, {501, 177, 75032},
      {501, 808, 75033}, {502, 164, 75034}, {502, 165, 75035}, {502, 166, 75036}, {502, 163, 75037},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo/Atualizando Códigos Operações Ajuste e Anexos ICMS/RS...");
  EmTransacao(dm, [&] {
    EncerrarAjustesRS(dm, encerrados);
    ProrrogarAjustesRS(dm, prorrogados, {2021y / 12 / 31, 2022y / 12 / 31});
    for (const auto& [tipo, codigo, descricao] : anexos) {
      dm.ExecutarSQL(MontarInsert("ANEXORS", "TIPOANEXO, CODIGOANEXO, DESCRANEXO", {tipo, codigo, descricao}),
                     {neKeyViolation});
    }
    for (const OperacaoDeAjuste& operacao : informativas) CriarOperacaoComAjustes(dm, serieInformativa, operacao);
    for (const OperacaoDeAjuste& operacao : dosAnexos) CriarOperacaoComAjustes(dm, serieDosAnexos, operacao);
    for (const auto& [tipo, codigo, operacao] : vinculos) {
      // A customer's operation under the code was kept as it is, and told: nor is it linked.
      if (OperacaoDoCliente(serieDosAnexos, *std::ranges::find(dosAnexos, operacao, &OperacaoDeAjuste::code))) continue;
      dm.ExecutarSQL(
          MontarInsert("ANEXORSOPERACAOFIS", "TIPOANEXO, CODIGOANEXO, CODIGOOPERACAOFIS", {tipo, codigo, operacao}),
          {neKeyViolation});
    }
  });
}

void CriarOperacoesTransferenciaRS(TnDMConvBase& dm) {
  constexpr DataDeAjuste encerrados[]{
      {18437, "40001113", 2022y / 12 / 31}, {18438, "40002113", 2022y / 12 / 31}, {18439, "40003113", 2022y / 12 / 31},
      {18446, "40000313", 2022y / 12 / 31}, {74205, "40000513", 2022y / 12 / 31},
  };
  const SerieDeOperacoes serie{.state = "RS", .group = 20, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};
  constexpr OperacaoDeAjuste operacoes[]{
      {75038, "10001206", 2022y / 5 / 1,
       "Outros Créditos do ICMS - para adj.refinaria de petróleo ou suas bases ou por estab. a ela equip., do créd. ressarcido a prod. de biodiesel - B100, que exceder o montante ressarcido pelo cód. RS11000702, decorrente de operações com Diesel A"},
      {75039, "10009094", 2022y / 7 / 1, "Créditos por Transferência - RICMS, LIVRO I, ART.59, II, AB"},
      {75040, "10009095", 2023y / 1 / 1, "Créditos por Transferência - RICMS, LIVRO I, ART.59, II, AC"},
      {75041, "40009194", 2022y / 7 / 1, "Débitos por Transferência de Saldo Credor - RICMS, LIVRO I, ART.59, II, AB"},
      {75042, "40009195", 2023y / 1 / 1, "Débitos por Transferência de Saldo Credor - RICMS, LIVRO I, ART.59, II, AC"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo/Atualizando Códigos Operações Ajuste e Anexos ICMS/RS...");
  EmTransacao(dm, [&] {
    EncerrarAjustesRS(dm, encerrados);
    for (const OperacaoDeAjuste& operacao : operacoes) CriarOperacaoComAjustes(dm, serie, operacao);
  });
}

void CorrigirOperacoesRegistro1200RS(TnDMConvBase& dm) {
  constexpr DataDeAjuste inicios[]{
      {74825, "090005", 2021y / 5 / 3},
      {74895, "14", 2021y / 5 / 1},
      {74900, "15", 2021y / 6 / 1},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Corrigindo Operações ICMS - RS - Instrução Normativa 37/2021...");
  EmTransacao(dm, [&] {
    // Code 090126 gets an operation of its own.
    ExcluirOperacaoFisAjuste(dm, 1528, 2, 5);
    CriarOperacaoComAjustes(
        dm, {.state = "RS", .group = 20, .options = {.reference = "Registro 1200"}, .kinds = {5}},
        {74832, "090126", 2012y / 1 / 1,
         "Créditos extra-apuração (registro 1200) - Outros créditos não disponíveis para a utilização"});
    IniciarAjustes(dm, inicios);
  });
}

void CorrigirInicioAjustesRS(TnDMConvBase& dm) {
  constexpr DataDeAjuste inicios[]{
      {75022, "001519", 2022y / 5 / 1},
      {75023, "031413", 2022y / 5 / 1},
      {75026, "000565", 2022y / 2 / 10},
      {75027, "051173", 2022y / 4 / 8},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Códigos Operações Ajuste ICMS/RS...");
  EmTransacao(dm, [&] { IniciarAjustes(dm, inicios); });
}

void ReclassificarTransferenciasRS(TnDMConvBase& dm) {
  // The line that the transfer was created with: the first, of kind 5. Another one not yet of kind 10 is named.
  constexpr std::string_view criada = "SEQ = 1 and TIPOAJUSTE = 5";
  constexpr std::string_view outra = "not (SEQ = 1 and TIPOAJUSTE = 5) and coalesce(TIPOAJUSTE, 0) <> 10";

  dm.Reconectar(10, false);
  dm.IncProgresso("Corrigindo Clasificações das Operações ICMS - RS - Instrução Normativa 37/2021...");
  EmTransacao(dm, [&] {
    // The official record that the transfers stand for; one notice names those that held a classification of the
    // customer's, with what it was. "Registro 1200" is the one they were created with. A customer's operation kept
    // under the code keeps its own.
    Nomeados mantidas;
    for (const OperacaoDeAjuste& operacao : transferencias) {
      if (OperacaoDoCliente({.state = "RS"}, operacao)) continue;
      const TextoDoCodigo classificacao{operacao.code, "Registro 1210", {"Registro 1200"}};
      AtualizarTextosDosCodigos(dm, {"OPERACAOFIS", "CODIGOOPERACAOFIS", "CLASSIFOPERACAOFIS"},
                                std::span(&classificacao, 1));
      // Only the release's own line becomes kind 10: a line that the customer added with the same code, or one that
      // stood in the first line's place before the release, keeps its kind.
      for (const Registro& linha : ExecutarSQL(
               Format("select SEQ, TIPOAJUSTE from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %d %s order by SEQ",
                      operacao.code, LinhasDoCodigo(operacao.adjustmentCode, Format(" and %s", outra))))) {
        mantidas.Incluir(Format("(%d, %s) tipo %s", operacao.code, linha["SEQ"].AsString(),
                                linha["TIPOAJUSTE"].IsNull() ? "nenhum" : linha["TIPOAJUSTE"].AsString()));
      }
      AtualizarOperacaoFisAjuste(dm, operacao.code, "OPERACAOFISAJUSTE", "TIPOAJUSTE = 10",
                                 LinhasDoCodigo(operacao.adjustmentCode, Format(" and %s", criada)));
    }
    if (!mantidas.Vazio()) {
      Avisar(Format(
          "OPERACAOFISAJUSTE: %d linha(s) de transferência do RS que não são as criadas pela versão mantêm o seu tipo "
          "de ajuste, sem passar ao tipo 10 (operação, sequência): %s.",
          mantidas.Quantidade(), mantidas.Texto("; ")));
    }
  });
}
