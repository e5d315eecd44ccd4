/*
 * Prepares the ICMS data of Santa Catarina: new columns in OPCAOICMSSC, operations 56065 to 56215
 * for the DIME quadros, the table of FUMDES and FUNDO SOCIAL amounts, and changes to operations
 * and adjustments that exist already. The order of the steps matters, as several build on the one
 * before: operation 56150 is created and then renamed, and TOTALICMSSCQUADRO15 is created, dropped
 * in favour of ICMSSCFUMDESFUNDOSOCIAL, and that table is then rebuilt with cents. Creation and
 * renaming both read quadrosDIME, so they agree on what the release's own operation looks like.
 * Steps that write operations or adjustments do so inside EmTransacao.
 */
#include <algorithm>
#include <vector>

#include "frame/operacoes_fiscais.h"
#include "host/notices.h"
#include "passos.h"

namespace {

/// How the step that creates operation 56150 describes it; the next one mends it.
constexpr std::string_view descricaoCriada56150 = "Saldo Credor do FUMDES para o Mês Seguinte Coluna";

// The caller chooses the type of every amount column through valor, while codes and numbers keep
// fixed types. With Numeric(17) an amount of 12.34 is kept as 12; with Numeric(17, 2) it keeps its
// cents. SEQ is a Smallint within establishment and DATA, so one day of an establishment holds no
// SEQ above 32767.
void CriarTabelaICMSSCFUMDESFUNDOSOCIAL(TnDMConvBase& dm, TipoCampo valor) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ICMSSCFUMDESFUNDOSOCIAL...");
  CriarTabela(dm, "ICMSSCFUMDESFUNDOSOCIAL", "CODIGOEMPRESA, CODIGOESTAB, DATA, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"DATA", Date, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"CODIGOBENEFICIO", Numeric(4)},
                  {"NUMEROCONCESSAO", Numeric(15)},
                  {"SUBTIPODCIP", Numeric(4)},
                  {"BASECALCULOICMS", valor},
                  {"VALORICMS", valor},
                  {"CODIGOFUMDES", Smallint},
                  {"VALORFUMDES", valor},
                  {"CODIGOFUNDOSOCIAL", Smallint},
                  {"VALORFUNDOSOCIAL", valor},
                  {"BASECALCULODEVOLUCAO", valor},
                  {"VALORICMSEXONERADO", valor},
                  {"VALORFUMDESDEVOLUCAO", valor},
                  {"VALORFUNDOSOCIALDEVOLUCAO", valor},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando chave estrangeira FKICMSSCFUNSOCCFGESTABFIS...");
  // Dropping the table takes this key along, so it is added here, with the table, and not in a
  // step of its own. A row can only be stored for an establishment that CFGESTABFIS knows.
  CriarChaveEstrangeira(dm, "ICMSSCFUMDESFUNDOSOCIAL", "FKICMSSCFUNSOCCFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
}

// One operation to create. The two views do not own their text: they must point at something that
// outlives them, as the literals and constants in quadrosDIME do.
struct Linha {
  int operacao;
  std::string_view referencia;
  std::string_view descricao;
};
// The codes rise by 5 without a gap, from 56065 to 56215, which makes 31 operations: 14 for quadro
// 15, 10 for quadro 16 and 7 for quadro 85. The reference gives the quadro and the place in it, so
// "DIME Q16(R37).098" is 098 of quadro 16. Operation 56150 takes its text from a constant, because
// the renaming step has to know exactly what was written here.
constexpr Linha quadrosDIME[]{
    {56065, "DIME Q15(R36).03", "Sequência"},
    {56070, "DIME Q15(R36).04", "Código do Benefício TTD"},
    {56075, "DIME Q15(R36).05", "Número da Concessão TTD"},
    {56080, "DIME Q15(R36).06", "Subtipo DCIP “Tipo 3 - Crédito Presumido” sem exigência de TTD"},
    {56085, "DIME Q15(R36).07",
     "Valor da Base de Cálculo do ICMS da Operação ou Prestação Relativo para cada Número de Concessão"},
    {56090, "DIME Q15(R36).08", "Valor do ICMS Exonerado Relativo a cada Número de Concessão"},
    {56095, "DIME Q15(R36).09", "Código Cálculo FUMDES"},
    {56100, "DIME Q15(R36).10", "Valor do FUMDES"},
    {56105, "DIME Q15(R36).11", "Código do Cálculo FUNDO SOCIAL"},
    {56110, "DIME Q15(R36).12", "Valor do FUNDO SOCIAL"},
    {56115, "DIME Q15(R36).13",
     "Valor Base de Cálculo do ICMS na NF-e de Devolução Relativo a cada Número de Concessão"},
    {56120, "DIME Q15(R36).14", "Valor ICMS Exonerado Correspondente a Devolução Relativo a cada Número de Concessão"},
    {56125, "DIME Q15(R36).15", "Valor do FUMDES Relativo à Devolução"},
    {56130, "DIME Q15(R36).16", "Valor do FUNDO SOCIAL Relativo à Devolução"},
    {56135, "DIME Q16(R37).010", "Soma Valor do FUMDES"},
    {56140, "DIME Q16(R37).020", "Saldo Credor do FUMDES Apurado no Mês Anterior"},
    {56145, "DIME Q16(R37).030", "Soma “Valor FUMDES Relativo à Devolução”"},
    {56150, "DIME Q16(R37).098", descricaoCriada56150},
    {56155, "DIME Q16(R37).099", "FUMDES a Recolher"},
    {56160, "DIME Q16(R37).110", "Soma Valor do FUNDO SOCIAL"},
    {56165, "DIME Q16(R37).120", "Saldo Credor do FUNDO SOCIAL Apurado no Mês Anterior"},
    {56170, "DIME Q16(R37).130", "Soma “Valor FUNDO SOCIAL Relativo a Devolução”"},
    {56175, "DIME Q16(R37).198", "Saldo Credor do FUNDO SOCIAL para o Mês Seguinte"},
    {56180, "DIME Q16(R37).199", "FUNDO SOCIAL a Recolher"},
    {56185, "DIME Q85(R85).501", "Valor do IRPJ devido no exercício anterior"},
    {56190, "DIME Q85(R85).511", "Contribuição para o FIA por meio de DARE destinado ao Fundo Estadual"},
    {56195, "DIME Q85(R85).512", "Transferência ou contribuição para o FIA direcionados à Fundos Municipais"},
    {56200, "DIME Q85(R85).519", "Total das contribuições ou transferências ao FIA"},
    {56205, "DIME Q85(R85).521", "Contribuição para o FEI por meio de DARE destinado ao Fundo Estadual"},
    {56210, "DIME Q85(R85).522", "Transferência ou contribuição para o FEI direcionados à Fundos Municipais"},
    {56215, "DIME Q85(R85).529", "Total das contribuições ou transferências ao FEI"},
};

/// The description that the step after the creation gives operation 56150.
constexpr std::string_view descricao56150 = "Saldo Credor do FUMDES para o Mês Seguinte";

// Both the creation and the check before the renaming build the operation here, so the two measure
// an existing operation against the same description, reference and settings. No launching option
// is set for any of them.
OperacaoSemAjustes OperacaoDIME(const Linha& linha) {
  OperacaoSemAjustes operacao{linha.operacao, linha.descricao, 13, {.reference = linha.referencia}};
  // After a full run 56150 bears its final description, not the one in quadrosDIME. Naming that
  // text as well lets a repeated run still know the operation as the release's and not take it for
  // the customer's.
  if (linha.operacao == 56150) operacao.otherDescriptions = {descricao56150};
  return operacao;
}

}  // namespace

void CriarCamposFundoSocialOPCAOICMSSC(TnDMConvBase& dm) {
  struct Campo {
    std::string_view nome;
    TipoCampo tipo;
    int posicao;
  };
  // The positions follow the order of the list, 43 to 48, three columns for FUNDO SOCIAL and then
  // the same three for FUMDES. Added in this order, each column finds the one before it in place.
  constexpr Campo campos[]{
      {"CODIGOIMPOSTOFUNDOSOCIAL", Integer, 43},   {"VARIACAOIMPOSTOFUNDOSOCIAL", Smallint, 44},
      {"CLASSIFVCTOFUNDOSOCIAL", Numeric(10), 45}, {"CODIGOIMPOSTOFUMDES", Integer, 46},
      {"VARIACAOIMPOSTOFUMDES", Smallint, 47},     {"CLASSIFVCTOFUMDES", Numeric(10), 48},
  };

  dm.Reconectar(10, false);
  for (const auto& [nome, tipo, posicao] : campos) {
    dm.IncProgresso(Format("Criando campo %s na tabela OPCAOICMSSC", nome));
    // Neither NotNull nor a fill is given, so existing rows of OPCAOICMSSC have no values here
    // until someone enters them.
    dm.CriarCampo("OPCAOICMSSC", nome, tipo, {.position = posicao});
  }
}

// The whole list is built before the transaction opens and handed over in one call, so the quadros
// are created together and not one by one.
void CriarOperacoesFisDIMEQuadros(TnDMConvBase& dm) {
  std::vector<OperacaoSemAjustes> operacoes;
  for (const Linha& linha : quadrosDIME) operacoes.push_back(OperacaoDIME(linha));

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operações ICMS - SC - Novos Quadros da DIME - Quadro 15, 16 e 85...");
  EmTransacao(dm, [&] { CriarOperacoesSemAjustes(dm, operacoes); });
}

void AtualizarDescricaoOperacaoFis56150(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualização Operação ICMS - SC - Novos Quadros da DIME - Quadro 15, 16 e 85...");
  // The operation takes this description over the one that the step before gave it. A text that the customer gave the
  // release's operation stays, told; an operation of the customer's that the step before kept, and told, stays as it
  // is.
  EmTransacao(dm, [&] {
    // The search cannot fail while quadrosDIME holds 56150, which is why its result is used
    // unchecked. Taking that entry out of the table would break this step.
    const auto linha = std::ranges::find(quadrosDIME, 56150, &Linha::operacao);
    // This leaves only the lambda: the transaction ends without a change and the release goes on.
    if (OperacaoSemAjustesDoCliente(OperacaoDIME(*linha))) return;
    // The entry gives the code, the new text and the text that it may replace: "Saldo Credor do
    // FUMDES para o Mês Seguinte Coluna" loses its last word. Were the old text missing from the
    // list, the creation step's own description could not be told from one that the customer
    // wrote.
    const TextoDoCodigo operacao[]{{56150, descricao56150, {descricaoCriada56150}}};
    AlterarDescricoesOperacaoFis(dm, operacao, AutoriaTexto::Aplicacao);
  });
}

// The table lives only until the next step, which drops it. An operation may have several rows on
// one DATATOTAL, told apart by SEQ, and each row has room for an amount or a text, both of which
// may be null.
void CriarTabelaTOTALICMSSCQUADRO15(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela TOTALICMSSCQUADRO15...");
  CriarTabela(dm, "TOTALICMSSCQUADRO15", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATATOTAL, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"DATATOTAL", Date, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"VALORTOTAL", Numeric(14, 2)},
                  {"VALORTEXTO", Varchar(25)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando chave estrangeira FKTOTALICMSSCQ15CFGESTABFIS...");
  CriarChaveEstrangeira(dm, "TOTALICMSSCQUADRO15", "FKTOTALICMSSCQ15CFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  dm.IncProgresso("Criando chave estrangeira FKTOTALICMSSCQ15OPERACAOFIS...");
  // With the cascade, a new code given to an operation in OPERACAOFIS is passed on to the rows
  // here; without it the server would refuse to change a code in use. The establishment's key
  // above asks for no such thing.
  CriarChaveEstrangeira(dm, "TOTALICMSSCQUADRO15", "FKTOTALICMSSCQ15OPERACAOFIS", "CODIGOOPERACAOFIS", "OPERACAOFIS",
                        {.onUpdate = Cascade});
}

// No row is copied from the old table to the new one, whose columns are laid out differently: one
// column for each amount, where the old one had a row for each operation. The amounts have no
// decimal places yet; the next step sees to that.
void SubstituirTOTALICMSSCQUADRO15(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo Tabela TOTALICMSSCQUADRO15...");
  dm.DeletarTabela("TOTALICMSSCQUADRO15");
  CriarTabelaICMSSCFUMDESFUNDOSOCIAL(dm, Numeric(17));
}

// The amounts get their cents, unless the table is in use already.
void RecriarTabelaICMSSCFUMDESFUNDOSOCIAL(TnDMConvBase& dm) {
  // The query needs the table to exist, so the step that first creates it has to run before. With
  // no rows, dropping it loses nothing; a single row is enough to keep it from being dropped.
  if (ExecutarSQL("SELECT CODIGOEMPRESA FROM ICMSSCFUMDESFUNDOSOCIAL").IsEmpty()) {
    dm.Reconectar(10, false);
    dm.IncProgresso("Removendo Tabela ICMSSCFUMDESFUNDOSOCIAL...");
    dm.DeletarTabela("ICMSSCFUMDESFUNDOSOCIAL");
  }
  CriarTabelaICMSSCFUMDESFUNDOSOCIAL(dm, Numeric(17, 2));
}

void AtualizarLancamentoOperacoesFis(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando códigos de operação fiscal..");
  EmTransacao(dm, [&] {
    // The user is told which of them launched otherwise before, so that a choice of theirs is not lost unseen.
    std::vector<std::string> mudadas;
    // This has to be read before the update, after which nothing would differ any more. A null in
    // either flag counts as '0': an operation with null and '1' is as wanted and is not listed,
    // while one with '0' and null is listed, since its LANCAOPECOMPL is not '1'.
    for (const Registro& operacao :
         ExecutarSQL("select CODIGOOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (1816, 1830) and "
                     "(coalesce(LANCAOUTRAOPE, '0') <> '0' or coalesce(LANCAOPECOMPL, '0') <> '1') "
                     "order by CODIGOOPERACAOFIS"))
      mudadas.push_back(operacao["CODIGOOPERACAOFIS"].AsString());
    // Both operations are updated, whether listed above or not; writing the same values again
    // changes nothing.
    for (int operacao : {1816, 1830}) {
      AtualizarOperacaoFis(dm, operacao, "OPERACAOFIS", "LANCAOUTRAOPE = '0', LANCAOPECOMPL = '1'");
    }
    // On a repeated run both flags already hold the wanted values, the list is empty and no notice
    // is given.
    if (!mudadas.empty()) {
      Avisar(
          Format("A(s) Operação(ões) Fiscal(is) %s (OPERACAOFIS) passou(aram) a lançar operação complementar "
                 "(LANCAOPECOMPL) e não outra operação (LANCAOUTRAOPE), como o ajuste pede.",
                 Join(mudadas, ", ")));
    }
  });
}

void AtualizarOperacoesFisAtoDIAT47e48(TnDMConvBase& dm) {
  // Only descriptions change for these codes. Unlike the renaming of 56150, no earlier text is
  // listed with them.
  const TextoDoCodigo alteradas[]{
      {1881,
       "Crédito presumido na saída de artigos têxteis, de vestuário, artefatos de couro e seus acessórios promovidas por estabelecimento varejista de propriedade do industrial detentor do benefício."},
      {1944, "Crédito presumido ao fabricante na saída de leite e derivados."},
      {57105,
       "Crédito Presumido - Fabricante. Na saída de óleo vegetal, margarina vegetal, creme vegetal e gordura vegetal."},
      {57110, "Crédito Presumido - Fabricante. Na saída de maionese (NCM 21.03.90.11)"},
      {1956, "Crédito presumido - Abatedor. Na saída de produtos resultantes do abate de gado bovino."},
  };
  // Each entry gives the operation's code, the adjustment's code, the first day that it holds, the
  // description and the reference. The y suffix is what makes the date a date, here 1 August 2022:
  // a plain 2022 / 8 / 1 would be an integer division and give 252.
  constexpr OperacaoDeAjuste etanol{
      100100, "020095", 2022y / 8 / 1,
      "Crédito presumido conc.aos estab.distribuidores situados no Estado equiv.a 75% do imposto próprio relativo às oper.internas trib.com etanol hid.combus.com vistas a manter diferencial competitivo em relação à gasolina(Med.Prov.nº 256/2022).",
      "DCIP T3 156"};
  constexpr OperacaoDeAjuste etanolRetido{
      100105, "120016", 2022y / 8 / 1,
      "Crédito presumido concedido aos estab.distrib.situados no Estado, equiv.a 75% , aplicado sobre a parcela relativa ao imposto retido por subst. trib.nas saídas de etanol hidratado combus.em operação interna(Medida Provisória nº 256/2022).",
      "DCIP T6 42"};
  // These seven start on 1 September 2022 and share one set of launching options, so they sit in
  // one array and go through one loop. The two ethanol operations start a month earlier and each
  // have settings of their own, which is why they stand apart.
  constexpr OperacaoDeAjuste leiteECarne[]{
      {100110, "10000105", 2022y / 9 / 1,
       "Concedido ao fabri.nas saídas de leite fluído acond.em emb.com apresent.pronta para consumo humano dest.aos demais Estados da região Sul e Sudeste, exceto ao Estado do Espírito Santo(alínea “b” do inciso XIV do art.15 do Anexo 2 do RICMS/SC-01).",
       "DCIP T3 149"},
      {100115, "10000106", 2022y / 9 / 1,
       "Concedido ao fabri.nas saídas de leite fluído acond.em emb.com apresent.pronta para consumo humano dest.aos Estados da região Norte, Nordeste e Centro-Oeste e ao Estado do Espírito Santo(alínea “c” do inciso XIV do art.15 do Anexo 2 do RICMS/SC-01).",
       "DCIP T3 150"},
      {100120, "10000107", 2022y / 9 / 1,
       "Concedido ao fabricante nas saídas internas de queijo prato e mozarela (alínea “d” do inciso XIV do art. 15 do Anexo 2 do RICMS/SC-01).",
       "DCIP T3 151"},
      {100125, "10000108", 2022y / 9 / 1,
       "Concedido ao fabricante nas saídas de queijo prato e mozarela destinada aos demais Estados da região Sul e da região Sudeste, exceto ao Estado do Espírito Santo (alínea “e” do inciso XIV do art.15 do Anexo 2 do RICMS/SC-01).",
       "DCIP T3 152"},
      {100130, "10000109", 2022y / 9 / 1,
       "Concedido estab.abatedor:a)cred.no Prog. à Cria.de Gado para o Abate Prec.;b)na comerc.pelo abatedor, de carne fresca, resf.ou cong.de gado bov.ou bub.criados em SC;c)que rep.o valor do créd.pres.,incentivo,ao pec.(inciso II art.16 Anexo2 RICMS/SC-01).",
       "DCIP T3 153"},
      {100135, "10000110", 2022y / 9 / 1,
       "Concedido ao estabelecimento abatedor nas saídas interestaduais de carnes e miudezas comestíveis frescas, resfriadas ou congeladas de bovino ou bubalino adquiridos de produtores catarinenses (§ 5º e inciso II, ambos do art. 16 do Anexo 2 do RICMS/SC-01).",
       "DCIP T3 154"},
      {100140, "10000111", 2022y / 9 / 1,
       "Concedido ao estabelecimento abatedor nas saídas internas de carnes e miudezas comestíveis frescas, resfriadas ou congeladas de bovino ou bubalino adquiridos de produtores catarinenses (§ 12 e inciso II, ambos do art. 16 do Anexo 2 do RICMS/SC-01).",
       "DCIP T3 155"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualização Operação ICMS - SC - Ato DIAT 47 e 48 - Códigos de Ajustes Tabelas 5.1.1 e 5.3...");
  EmTransacao(dm, [&] {
    AlterarDescricoesOperacaoFis(dm, alteradas);
    // The braces hold what does not depend on the adjustment itself: the state, the numbers and
    // how the operation launches. This one launches another operation, the withheld ethanol one
    // has no launching option set, and those in the loop launch a complementary operation. All of
    // it shares one transaction with the new descriptions above.
    CriarOperacaoComAjustes(dm, {"SC", 16, {.lancaOutraOpe = true}, {2}}, etanol);
    CriarOperacaoComAjustes(dm, {"SC", 6, {}, {3}}, etanolRetido);
    for (const OperacaoDeAjuste& operacao : leiteECarne) {
      CriarOperacaoComAjustes(dm, {"SC", 16, {.lancaOpeCompl = true}, {1, 6}}, operacao);
    }
  });
}

void AtualizarDataFinalAjustesSC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando data fim dos códigos de ajuste SC10000077 e SC044001");
  EmTransacao(dm, [&] {
    // Whatever the name EncerrarAjuste suggests, SemDataFinal asks for no closing date, so these
    // adjustments are left open. An operation can have several adjustments, so seq and kind are
    // given with its code to pick out the one that is meant.
    EncerrarAjuste(dm, 1878, {.seq = 2, .kind = 1}, SemDataFinal);
    EncerrarAjuste(dm, 15125, {.seq = 1, .kind = 15}, SemDataFinal);
  });
}
