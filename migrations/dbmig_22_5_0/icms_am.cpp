/*
 * Sets up the Amazonas sub-assessments: the fiscal operations 130021 to 130035, the table of
 * indicators with its six rows, the table that gives an establishment its indicators, and the
 * indicator column of OUTRAOPERACAOICMSAM. Columns and tables are created outside any transaction
 * opened here, while rows and operations are written inside EmTransacao. INDSUBAPURACAO has to be
 * created before INDSUBAPURACAOEMPRESA, which has a foreign key to it.
 */
#include <vector>

#include "frame/apuracao_icms.h"
#include "frame/operacoes_fiscais.h"
#include "passos.h"

void CriarOperacoesSubApuracaoAM(TnDMConvBase& dm) {
  struct Operacao {
    int codigo;
    std::string_view descricao;
    OpcoesOperacaoFis opcoes;
  };
  // The reference follows the last two digits of the code: 130021 carries ICMS 21 and 130033
  // carries ICMS 33. The six operations that hold totals or results, such as 130023 and 130031,
  // set neither of the two lanca flags.
  constexpr Operacao operacoes[]{
      {130021, "Outros Débitos - Sub-Apuração", {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 21"}},
      {130022,
       "Estorno de Créditos - Sub-Apuração",
       {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 22"}},
      {130023, "Total dos Débitos - Sub-Apuração", {.reference = "ICMS 23"}},
      {130024,
       "Outros Créditos - Sub-Apuração",
       {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 24"}},
      {130025,
       "Estorno de Débitos - Sub-Apuração",
       {.lancaOpeCompl = true, .lancaOutraOpe = true, .reference = "ICMS 25"}},
      {130026, "Total dos Créditos - Sub-Apuração", {.reference = "ICMS 26"}},
      {130027, "ICMS A PAGAR NO PERÍODO - Sub-Apuração", {.reference = "ICMS 27"}},
      {130028, "(-) SALDO CREDOR NO PERÍODO - Sub-Apuração", {.reference = "ICMS 28"}},
      {130029, "(-) Saldo Credor do Período Anterior - Sub-Apuração", {.lancaOutraOpe = true, .reference = "ICMS 29"}},
      {130030,
       "(-) Deduções do Valor do Imposto Apurado - Sub-Apuração",
       {.lancaOpeCompl = true, .reference = "ICMS 30"}},
      {130031, "ICMS A PAGAR - Sub-Apuração", {.reference = "ICMS 31"}},
      {130032, "Saldo Credor para Período Seguinte - Sub-Apuração", {.reference = "ICMS 32"}},
      {130033, "Débitos Especiais - Sub-Apuração", {.lancaOutraOpe = true, .reference = "ICMS 33"}},
  };

  std::vector<OperacaoSemAjustes> criadas;
  // All thirteen operations share 1301, so the local table leaves it out and this loop puts it in.
  for (const auto& [codigo, descricao, opcoes] : operacoes) criadas.push_back({codigo, descricao, 1301, opcoes});

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando Operações ICMS - AM...");
    CriarOperacoesSemAjustes(dm, criadas);
  });
}

void CriarCampoINDSUBAPURACAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo INDSUBAPURACAO...");
  // Declared without NotNull, so rows already in the table can stay without an indicator.
  dm.CriarCampo("OUTRAOPERACAOICMSAM", "INDSUBAPURACAO", Integer);
}

void CriarTabelaINDSUBAPURACAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela INDSUBAPURACAO...");
  CriarTabela(dm, "INDSUBAPURACAO", "INDICADOR",
              {
                  {"INDICADOR", Integer, NotNull},
                  {"DESCRICAO", Varchar(100), NotNull},
              });
  dm.IncProgresso("Populando Tabela INDSUBAPURACAO");
  // The table was created before this transaction opens, so the inserts find it in place.
  EmTransacao(dm, [&] {
    // The SPED numbers its six sub-assessments from 3.
    for (int apuracao = 1; apuracao <= 6; ++apuracao) {
      // The stored key is two above the number in the text: the first pass writes INDICADOR 3 with
      // "APURAÇÃO 1", and the last writes 8 with "APURAÇÃO 6". Code that reads the table must not
      // take one number for the other.
      dm.ExecutarSQL(
          MontarInsert("INDSUBAPURACAO", "INDICADOR, DESCRICAO", {apuracao + 2, Format("APURAÇÃO %d", apuracao)}),
          {neKeyViolation});
    }
  });
}

void CriarTabelaINDSUBAPURACAOEMPRESA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela INDSUBAPURACAOEMPRESA...");
  // The key allows an establishment several indicators, each once. DESCRICAOCOMPLEMENTAR is the
  // only column that may be null.
  CriarTabela(dm, "INDSUBAPURACAOEMPRESA", "CODIGOEMPRESA, CODIGOESTAB, INDICADOR",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"INDICADOR", Integer, NotNull},
                  {"DESCRICAOCOMPLEMENTAR", Varchar(100)},
              });
  dm.IncProgresso("Criando FK's' INDSUBAPURACAOEMPRESA...");
  CriarChaveEstrangeira(dm, "INDSUBAPURACAOEMPRESA", "FKINDSUBAPURACAOESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  // An establishment can use only an indicator listed in INDSUBAPURACAO, so a new one must be
  // inserted there first.
  CriarChaveEstrangeira(dm, "INDSUBAPURACAOEMPRESA", "FKINDSUBAPURACAO", "INDICADOR", "INDSUBAPURACAO");
}

void CriarOperacaoE115AM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando Operações ICMS - AM...");
    // Only the code and 1301 are passed; unlike the operations above, this one gets no description
    // or options from here.
    CriarOperacaoE115(dm, 130034, 1301);
  });
}

void CriarOperacao1925AM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando Operações ICMS - AM...");
    // An array of one element, because the helper takes a list, as it does for the thirteen
    // operations above.
    const OperacaoSemAjustes operacao[]{{130035,
                                         "Informações Adicionais da Sub-Apuração - Valores Declaratórios - 1925",
                                         1301,
                                         {.lancaOutraOpe = true, .reference = "1925"}}};
    CriarOperacoesSemAjustes(dm, operacao);
  });
}
