/*
 * Adds two columns to SIMPLESNACIONALFILATRANSMIT, drops a SPED table, moves the end dates of
 * adjustment lines, renews the E115 adjustments of the Distrito Federal and loads the codes of
 * SPED group 4.3.13. The data steps keep their values in constexpr tables and loop over them, so a
 * change of data is a change of rows and not of logic. The last two steps each put their writes in
 * a single transaction.
 */
#include "frame/fim_de_ajustes.h"
#include "frame/operacoes_fiscais.h"
#include "passos.h"

void CriarCampoIDAPURACAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo IDAPURACAO na tabela SIMPLESNACIONALFILATRANSMIT...");
  dm.CriarCampo("SIMPLESNACIONALFILATRANSMIT", "IDAPURACAO", Integer, {.position = 5});
}

void RemoverTabelaTABELASPEDATUALIZACAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando tabela TABELASPEDATUALIZACAO...");
  // The notice comes before the drop, since the stored packages go with the table.
  AvisarExclusao(dm, "TABELASPEDATUALIZACAO", "os pacotes de atualização das tabelas do SPED deixam de ser guardados");
  dm.DeletarTabela("TABELASPEDATUALIZACAO");
}

void CriarCampoETAPA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo ETAPA na tabela SIMPLESNACIONALFILATRANSMIT...");
  dm.CriarCampo("SIMPLESNACIONALFILATRANSMIT", "ETAPA", Smallint, {.position = 5});
}

void AtualizarDataFinalAjustes(TnDMConvBase& dm) {
  constexpr FimDeAjuste ajustes[]{
      {23163, {1, 2}, 2022y / 2 / 28},   {23147, {1, 2}, 2022y / 2 / 28},  {28140, {1, 2}, 2014y / 12 / 31},
      {28016, {1, 2}, 2022y / 2 / 28},   {28017, {1, 2}, 2022y / 2 / 28},  {65060, {3, 11}, 2022y / 2 / 28},
      {100040, {3, 11}, 2022y / 2 / 28}, {65055, {3, 11}, 2022y / 2 / 28}, {100035, {3, 11}, 2022y / 2 / 28},
      {28460, {1, 7}, 2022y / 2 / 28},   {28465, {1, 7}, 2022y / 2 / 28},  {28470, {1, 7}, 2019y / 12 / 31},
      {28217, {1, 1}, 2022y / 2 / 28},   {28217, {2, 6}, 2022y / 2 / 28},  {28246, {1, 1}, 2022y / 2 / 28},
      {28246, {2, 6}, 2022y / 2 / 28},   {28252, {1, 1}, 2022y / 2 / 28},  {28252, {2, 6}, 2022y / 2 / 28},
      {28253, {1, 1}, 2022y / 2 / 28},   {28253, {2, 6}, 2022y / 2 / 28},  {28237, {1, 1}, 2015y / 7 / 31},
      {28241, {1, 1}, 2019y / 3 / 31},   {28241, {2, 6}, 2019y / 3 / 31},  {28196, {1, 1}, 2019y / 3 / 31},
      {28196, {2, 6}, 2019y / 3 / 31},
  };

  EncerrarAjustes(dm, ajustes);
}

void ReabrirAjustes(TnDMConvBase& dm) {
  constexpr FimDeAjuste ajustes[]{
      {1940, {2, 1}, SemDataFinal},  {1940, {3, 6}, SemDataFinal}, {15030, {1, 1}, SemDataFinal},
      {15030, {2, 6}, SemDataFinal}, {1365, {2, 1}, SemDataFinal}, {11411, {4, 1}, SemDataFinal},
  };

  EncerrarAjustes(dm, ajustes);
}

void CriarOperacoesE115DF(TnDMConvBase& dm) {
  struct Ajuste {
    int operacao;
    std::string_view codigo;
  };
  // Each pair becomes one adjustment line, so a code may repeat: 000042 goes to five operations,
  // while 000041 goes to 104820 alone.
  constexpr Ajuste novos[]{
      {104225, "000036"}, {104455, "000037"}, {104580, "000038"}, {104705, "000039"}, {104340, "000040"},
      {104820, "000041"}, {104230, "000042"}, {104460, "000042"}, {104585, "000042"}, {104710, "000042"},
      {104345, "000042"}, {104235, "000043"}, {104465, "000043"}, {104590, "000043"}, {104715, "000043"},
      {104350, "000043"}, {104245, "000044"}, {104475, "000044"}, {104600, "000044"}, {104725, "000044"},
      {104360, "000044"},
  };
  constexpr std::array encerrados{104235, 104465, 104590, 104715, 104350, 104245, 104475, 104600, 104725, 104360,
                                  104225, 104455, 104580, 104705, 104340, 104230, 104460, 104585, 104710, 104345,
                                  104295, 104570, 104650, 104775, 104410, 104310, 104665, 104790, 104425};

  // 104820 is new; its only line is the second, as in the operations beside it.
  const SerieDeOperacoes serie{.state = "DF", .group = 68, .options = {.reference = "Lei 5.005 ICMS"}};
  constexpr OperacaoDeAjuste vtb{104820, "000041", 2021y / 7 / 1, "Valor de VTB = (VTB1 + VTB2 + VTB3 + VTB4 + VTB5)"};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inclusão de código de operação fiscal - Lei 5005 ICMS do DF - Registros E115");
    CriarOperacaoDaSerie(dm, serie, vtb);
    dm.IncProgresso("Inclusão de novos códigos de ajustes - Lei 5005 do DF - Registros E115");
    // When this is true, 104820 gets no line with 000041, and the other twenty pairs are still
    // handled.
    const bool vtbDoCliente = MantidaDoCliente(serie, vtb);
    for (const auto& [operacao, codigo] : novos) {
      if (operacao == vtb.code && vtbDoCliente) continue;
      CriarAjustesNaOperacao(dm, operacao,
                             {{.seq = 2, .kind = 7, .start = 2021y / 7 / 1, .adjustmentCode = codigo, .state = "DF"}});
    }
    dm.IncProgresso("Alterando data fim de códigos de ajustes antigos do E115 - Lei 5005 do DF - Registros E115");
    for (int operacao : encerrados) EncerrarAjuste(dm, operacao, {.seq = 1, .kind = 7}, 2021y / 6 / 30);
  });
}

void InserirCodigosSpedGrupo4313(TnDMConvBase& dm) {
  struct Codigo {
    std::string_view codigo;
    std::string_view descricao;
    TDate inicio;
    std::optional<TDate> fim;
    std::string_view ncm;
  };
  constexpr Codigo codigos[]{
      {"4.3.13.217", "Óleo Diesel.", 2021y / 3 / 1, 2022y / 12 / 31, "2710.19.21"},
      {"4.3.13.218", "Correntes Destinadas Exclusivamente à Formulação de Óleo Diesel.", 2021y / 3 / 1,
       2022y / 12 / 31},
      {"4.3.13.219", "GLP quando destinado ao uso doméstico e envasado em recipientes de até treze quilogramas.",
       2021y / 3 / 1, Null, "2711.19.10"},
      {"4.3.13.220", "Biodiesel.", 2022y / 3 / 11, 2022y / 12 / 31, "3826.00.00"},
      {"4.3.13.221", "Querosene de Aviação.", 2022y / 3 / 11, 2022y / 12 / 31, "2710.19.11"},
      {"4.3.13.222", "Gás Liquefeito de Petróleo – GLP derivado de petróleo e de gás natural.", 2022y / 3 / 11,
       2022y / 12 / 31},
  };
  constexpr std::string_view grupo = "4.3.13";

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    // The group is shared by all the codes below and may already be in the database, so it is
    // inserted only when the count is zero.
    if (nDMSQLDataSet.PegarQtdRegistro("TABELASPEDGRUPO", "CODIGOTABSPEDGRUPO",
                                       FormatSQL("CODIGOTABSPEDGRUPO = %s", grupo)) == 0) {
      dm.ExecutarSQL(MontarInsert("TABELASPEDGRUPO", "CODIGOTABSPEDGRUPO, DESCRTABSPEDGRUPO",
                                  {grupo, "Produtos Sujeitos à Alíquota Zero da Contribuição Social (CST 06)"}),
                     {neKeyViolation});
    }
    dm.IncProgresso("Inserindo registros na tabela TABELASPED...");
    // The codes go in first and their validity periods in a second loop, so each row of
    // TABELASPEDVIGENCIA finds its CODIGOTABSPED already in TABELASPED.
    for (const Codigo& linha : codigos) {
      dm.ExecutarSQL(
          MontarInsert("TABELASPED", "CODIGOTABSPED, DESCRTABSPED, CODIGOTABSPEDGRUPO, TIPOREGISTRO, ORIGEMDADO",
                       {linha.codigo, linha.descricao, grupo, 3, 1}),
          {neKeyViolation});
    }
    dm.IncProgresso("Inserindo registros na tabela TABELASPEDVIGENCIA...");
    for (const Codigo& linha : codigos) {
      dm.ExecutarSQL(MontarInsert("TABELASPEDVIGENCIA", "CODIGOTABSPED, ESCRITURACAOINI, ESCRITURACAOFIM, NCMTABSPED",
                                  {linha.codigo, linha.inicio, linha.fim, linha.ncm}),
                     {neKeyViolation});
    }
  });
}
