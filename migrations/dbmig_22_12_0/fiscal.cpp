#include "frame/operacoes_fiscais.h"
#include "passos.h"

void CriarTabelaImpostosSimplesCFOP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela NCMIMPOSTOSSIMPLESCFOP...");
  CriarTabela(dm, "NCMIMPOSTOSSIMPLESCFOP",
              "CODIGOEMPRESA, CODIGOESTAB, CODIGONCM, CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOCFOP",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGONCM", Varchar(12), NotNull},
                  {"CODIGOIMPOSTO", Integer, NotNull},
                  {"VARIACAOIMPOSTO", Smallint, NotNull},
                  {"CODIGOCFOP", Integer, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"REGRABASECALCULO", Varchar(100), NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKNCMIMPSIMPCFOPNCMIMPSIMP...");
  CriarChaveEstrangeira(dm, "NCMIMPOSTOSSIMPLESCFOP", "FKNCMIMPSIMPCFOPNCMIMPSIMP",
                        "CODIGOEMPRESA, CODIGONCM, CODIGOIMPOSTO, VARIACAOIMPOSTO", "NCMIMPOSTOSSIMPLES",
                        {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso("Criando chave estrangeira FKNCMIMPSIMPCFOPOPERACAOFIS...");
  CriarChaveEstrangeira(dm, "NCMIMPOSTOSSIMPLESCFOP", "FKNCMIMPSIMPCFOPOPERACAOFIS", "CODIGOOPERACAOFIS", "OPERACAOFIS",
                        {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando chave estrangeira FKNCMIMPSIMPLESCFOPCFOP...");
  CriarChaveEstrangeira(dm, "NCMIMPOSTOSSIMPLESCFOP", "FKNCMIMPSIMPLESCFOPCFOP",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP", "CFOP", {.onDelete = Restrict, .onUpdate = Restrict});
}

void CriarCreditoAntecipacaoPE(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{
      .state = "PE", .group = 64, .options = {.lancaOutraOpe = true, .reference = "Outro Crédito"}, .kinds = {2}};
  constexpr OperacaoDeAjuste operacao{35785, "028062", 2022y / 1 / 1,
                                      "Outros créditos: antecipação tributária atacadista"};
  // Release 22.2.0 keeps its own 35785, with this text and its line PE149980, where entries use it: that one is the
  // application's, and stays as the release has always left it.
  constexpr std::string_view descricaoDe2220 =
      "Dedução: parcela do Fundo de Combate e Erradicação da Pobreza (FECEP) no ICMS da substituição tributária, nas "
      "saídas internas";

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Operação ICMS/PE - Código de Ajuste - PE028062...");
  EmTransacao(dm, [&] {
    CriarOperacaoDaSerie(dm, serie, operacao);
    if (!nDMSQLDataSet.PegarTemRegistro(
            "OPERACAOFIS", "CODIGOOPERACAOFIS",
            FormatSQL("CODIGOOPERACAOFIS = 35785 and DESCROPERACAOFIS = %s", descricaoDe2220))) {
      CriarAjustesDaSerie(dm, serie, operacao);
      return;
    }
    CriarOperacaoFisAjuste(dm, operacao.code,
                           {.seq = 1,
                            .kind = 2,
                            .start = operacao.start,
                            .adjustmentCode = operacao.adjustmentCode,
                            .state = serie.state});
  });
}

void CriarCampoMVAST(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo MVAST na tabela LCTOFISSAISUBTRIBUT...");
  dm.CriarCampo("LCTOFISSAISUBTRIBUT", "MVAST", Numeric(5, 2), {.position = 29});
}

void CriarCampoUtilizaFDTable(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo UTILIZAFDTABLE tabela Estab...");
  dm.CriarCampo("ESTAB", "UTILIZAFDTABLE", Char(1),
                {.position = 68, .fill = "UPDATE ESTAB SET UTILIZAFDTABLE = '0' WHERE UTILIZAFDTABLE IS NULL"});
}

void CriarOperacoesCIAPRS(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{.state = "RS", .group = 20, .options = {.lancaOutraOpe = true}, .kinds = {2}};
  constexpr OperacaoDeAjuste operacoes[]{
      {73105, "020100", 2020y / 7 / 1,
       "\"Créditos por entradas, exceto importação\" - valores informados no CFOP 1.604, no Anexo I da GIA, relativo à compra de ativo imobilizado, conf. previsto no cap. LI, subitem 4.4.1, alínea au, da IN n° 045/98"},
      {73110, "020101", 2020y / 7 / 1,
       "\"Créditos por entradas, exceto importação\" - valores informados no CFOP 1.604, no Anexo I da GIA, ref compra ativo imobilizado não escriturado em períodos anteriores, conforme previsto no cap. LI, subitem 4.4.1, alínea av, da IN n° 045/98"},
  };
  const auto falta = [](std::string_view tabela, const OperacaoDeAjuste& operacao) {
    return !nDMSQLDataSet.PegarTemRegistro(tabela, "CODIGOOPERACAOFIS",
                                           FormatSQL("CODIGOOPERACAOFIS = %s", operacao.code));
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo novas operações fiscais - ICMS/RS CIAP, caso não estejam inseridas...");
    for (const OperacaoDeAjuste& operacao : operacoes) {
      if (falta("OPERACAOFIS", operacao)) CriarOperacaoDaSerie(dm, serie, operacao);
    }
    for (const OperacaoDeAjuste& operacao : operacoes) {
      if (falta("OPERACAOFISAJUSTE", operacao)) CriarAjustesDaSerie(dm, serie, operacao);
    }
  });
}

void InserirTagPaisTomador(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserir TAGS na NFSELAYOUTTAG... ");
  ExecutarEmTransacao(dm,
                      MontarInsert("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG, DESCRNFSELAYOUTTAG, OBRIGATORIO, TIPODADO",
                                   {116, "Tomador - País", "0", 0}),
                      {neKeyViolation});
}

void CriarCampoSemCabecalho(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo SEMCABECALHO na tabela NFSELAYOUT... ");
  dm.CriarCampo("NFSELAYOUT", "SEMCABECALHO", Varchar(1), {.position = 21});
}

void CriarTabelaFundamentacaoLegal(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela FUNDAMENTACAOLEGAL...");
  CriarTabela(dm, "FUNDAMENTACAOLEGAL", "CODIGOEMPRESA, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"SEQ", Integer, NotNull},
                  {"CODIGOOPERACAOFIS", Numeric(10), NotNull},
                  {"FUNDAMENTACAOLEGAL", Varchar(100)},
              });
}
