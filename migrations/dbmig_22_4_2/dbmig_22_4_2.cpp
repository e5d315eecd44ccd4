// Release 22.4.2: the DCTFWeb flag of the automatic calculation, two JYX integration tables, and adjustment codes of
// Minas Gerais, Santa Catarina and Espírito Santo.

#include "frame/frame.h"
#include "frame/operacoes_fiscais.h"
#include "frame/trigger_sequence.h"
#include "host/code_texts.h"
#include "host/notices.h"

namespace {

void CriarCampoTRANSDCTFWEB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo TRANSDCTFWEB na Tabela CFGCALCAUTOCALCULO...");
  // The fill derives the flag from the stored list of items. LOCATE gives the position of the
  // text, counted from 1, or 0 if it is absent: for '1010,1299' it gives 6 and the flag becomes
  // '1', for '1010' it gives 0 and the flag becomes '0'. If EVENTOSCALCAUTOGERAR is null the
  // comparison is not true, so the ELSE branch gives '0' and no row is left null in a column that
  // must not be.
  dm.CriarCampo("CFGCALCAUTOCALCULO", "TRANSDCTFWEB", Char(1),
                {.position = 26,
                 .notNull = true,
                 .fill = "UPDATE CFGCALCAUTOCALCULO SET TRANSDCTFWEB = CASE WHEN {LOCATE('1299', "
                         "EVENTOSCALCAUTOGERAR)}>0 THEN '1' ELSE '0' END WHERE TRANSDCTFWEB IS NULL"});
}

void CriarTabelaAFASTAMENTOINTEGRACAOJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela AFASTAMENTOINTEGRACAOJYX...");
  // CODIGOJYX is part of the key, so the same leave, given by employee, date and SEQ, may be tied
  // to more than one JYX code, but only once to each. ATIVO lies outside the key, so an active and
  // an inactive row for the same tie cannot exist together.
  CriarTabela(dm, "AFASTAMENTOINTEGRACAOJYX", "CODIGOEMPRESA, CODIGOESTAB, CODIGOFUNCCONTR, DATAAFAST, SEQ, CODIGOJYX",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"DATAAFAST", Date, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"CODIGOJYX", Integer, NotNull},
                  {"ATIVO", Smallint, NotNull},
              });
}

void CriarTabelaADMISSAOINTEGRACAOJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ADMISSAOINTEGRACAOJYX...");
  // Same pattern as the leave table without DATAAFAST and SEQ: an employee has at most one row for
  // each JYX code.
  CriarTabela(dm, "ADMISSAOINTEGRACAOJYX", "CODIGOEMPRESA, CODIGOESTAB, CODIGOFUNCCONTR, CODIGOJYX",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"CODIGOJYX", Integer, NotNull},
                  {"ATIVO", Smallint, NotNull},
              });
}

// Does two things in one transaction: creates three operations and moves the older operations
// 28540 to 28558 to adjustment kind 10. The new codes, 28527 to 28529, lie outside that range, so
// the update does not reach them and they keep kind 5.
void CriarOperacoesAjusteMG(TnDMConvBase& dm) {
  constexpr OperacaoDeAjuste operacoes[]{
      {28527, "091014", 2022y / 1 / 1,
       "Apropriação de crédito extemporâneo - conf. § 2º do art. 67 da Parte Geral do RICMS"},
      {28528, "091015", 2022y / 1 / 1,
       "Apropriação de crédito por restituição de ICMS ST mediante creditamento ou abatimento, observado o limite de 30% (trinta por cento) do saldo devedor do ICMS OP ou ST apurado."},
      {28529, "091016", 2022y / 1 / 1,
       "Apropriação de crédito do ICMS OP nos termos do parágrafo 10 do art. 66, observado o limite de 30% (trinta por cento) do saldo devedor do ICMS OP apurado."},
  };
  const SerieDeOperacoes serie{
      .state = "MG", .group = 57, .options = {.lancaOutraOpe = true, .reference = "Registro 1200"}, .kinds = {5}};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    CriarOperacoesAnunciandoAjustes(dm, serie, operacoes);
    // Every line of these operations becomes kind 10; a notice names those that held another kind.
    Nomeados mudadas;
    // Read before the loop below, which overwrites the kinds that the notice has to show. The test
    // for null is needed because in SQL null <> 10 is not true, and rows without a kind would be
    // missing from the notice.
    for (const Registro& linha :
         ExecutarSQL("select CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS "
                     "between 28540 and 28558 and (TIPOAJUSTE is null or TIPOAJUSTE <> 10) order by 1, 2")) {
      mudadas.Incluir(Format("(%s, %s) tipo %s", linha["CODIGOOPERACAOFIS"].AsString(), linha["SEQ"].AsString(),
                             linha["TIPOAJUSTE"].IsNull() ? "nenhum" : linha["TIPOAJUSTE"].AsString()));
    }
    // Both ends are included, as in the BETWEEN above, which makes 19 operations. The two ranges
    // must be changed together, or the notice would no longer fit the update.
    for (int operacao = 28540; operacao <= 28558; ++operacao) {
      dm.IncProgresso(Format("Alterando Tipo Ajuste do código de ajuste %d", operacao));
      AtualizarOperacaoFis(dm, operacao, "OPERACAOFISAJUSTE", "TIPOAJUSTE = 10");
    }
    // On a database where each of these lines already has kind 10 the query finds nothing and no
    // notice is given. The entries are joined with a semicolon because each contains a comma
    // itself, as in "(28540, 1) tipo 5".
    if (!mudadas.Vazio()) {
      Avisar(
          Format("OPERACAOFISAJUSTE: %d linha(s) das operações 28540 a 28558 do MG passaram ao tipo de ajuste 10 "
                 "(operação, sequência, tipo que tinham): %s.",
                 mudadas.Quantidade(), mudadas.Texto("; ")));
    }
  });
}

void CriarOperacoesEstornoMG(TnDMConvBase& dm) {
  // The fifth field is a reference for the single operation, because it differs within the list:
  // the codes that begin with 2 reverse debits and those with 5 reverse credits. The step before
  // could set one reference for its whole series.
  constexpr OperacaoDeAjuste operacoes[]{
      {28456, "26000997", 2022y / 1 / 1,
       "Estorno de débito, Apuração 4, Resp.: Própria, Apur.: A apurar, Mercadoria, Outros Ajustes – operações sem crédito presumido – importação de vinho",
       "Estorno de Débito"},
      {28457, "26000998", 2022y / 1 / 1,
       "Estorno de débito, Apuração 4, Resp.: Própria, Apur.: A apurar, Mercadoria, Outros Ajustes – operações sem crédito presumido – fertilizantes – depósito em outra UF",
       "Estorno de Débito"},
      {28458, "26000999", 2022y / 1 / 1,
       "Estorno de débito, Apuração 4, Resp.: Própria, Apur.: A apurar, Mercadoria, Outros Ajustes – operações sem crédito presumido",
       "Estorno de Débito"},
      {28459, "56000997", 2022y / 1 / 1,
       "Estorno de crédito, Apuração 4, Resp.: Própria, Apur.: A apurar, Mercadoria, Outros Ajustes – operações sem crédito presumido – importação de vinho",
       "Estorno de Crédito"},
      {28461, "56000998", 2022y / 1 / 1,
       "Estorno de crédito, Apuração 4, Resp.: Própria, Apur.: A apurar, Mercadoria, Outros Ajustes – operações sem crédito presumido – fertilizantes – depósito em outra UF",
       "Estorno de Crédito"},
      {28462, "56000999", 2022y / 1 / 1,
       "Estorno de crédito, Apuração 4, Resp.: Própria, Apur.: A apurar, Mercadoria, Outros Ajustes – operações sem crédito presumido",
       "Estorno de Crédito"},
  };
  const SerieDeOperacoes serie{.state = "MG", .group = 57, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] { CriarOperacoesAnunciandoAjustes(dm, serie, operacoes); });
}

// Uses four lists because group, options and kinds belong to a series and not to an operation. All
// four go into one transaction, so a failure in the last does not leave the first ones behind.
void CriarOperacoesAjusteSC(TnDMConvBase& dm) {
  constexpr OperacaoDeAjuste diferimentoBiodiesel[]{
      {74679, "000014", 2022y / 3 / 1,
       "Apuração especial do ICMS diferido na saída de Biodiesel do estabelecimento produtor (débito)"},
      {57337, "020091", 2022y / 3 / 1,
       "Apuração especial do ICMS diferido na saída de Biodiesel do estabelecimento produtor (crédito)"},
  };
  constexpr OperacaoDeAjuste creditoBiodiesel[]{
      {57338, "020092", 2022y / 3 / 1,
       "Apuração especial do credito presumido na saída de Biodiesel produzido pelo próprio estabelecimento beneficiário",
       "DCIP T3 133"},
  };
  constexpr OperacaoDeAjuste creditosPresumidos[]{
      {57331, "10000096", 2022y / 3 / 1,
       "Crédito presumido na saída interna de telhas onduladas de fibrocimento (NCM 6811.82.00)", "DCIP T3 132"},
      {57332, "10000097", 2022y / 3 / 1,
       "Crédito presumido na importação de insumos com diferimento – Anexo 2, art. 266, I, f", "DCIP T3 134"},
      {57333, "10000098", 2022y / 3 / 1,
       "Crédito presumido na saída de materiais uso medicinal, cirúrgico, dentário ou veterinário, sem similar no estado, recebido de outro integrante do grupo econômico",
       "DCIP T3 135"},
  };
  constexpr OperacaoDeAjuste ressarcimentoBiodiesel[]{
      {15191, "40000009", 2022y / 3 / 1, "ICMS ressarcido ao produtor de Biodiesel."},
  };
  constexpr OpcoesOperacaoFis naApuracao{.lancaOpeCompl = true, .lancaOutraOpe = true};
  // Leaves lancaOutraOpe at its default; that is the one difference from naApuracao. In the calls
  // below naApuracao goes with kind 2, noDocumento with kinds 1 and 6.
  constexpr OpcoesOperacaoFis noDocumento{.lancaOpeCompl = true};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    CriarOperacoesAnunciandoAjustes(dm, {.state = "SC", .group = 41, .options = naApuracao, .kinds = {2}},
                                    diferimentoBiodiesel);
    CriarOperacoesAnunciandoAjustes(dm, {.state = "SC", .group = 16, .options = naApuracao, .kinds = {2}},
                                    creditoBiodiesel);
    CriarOperacoesAnunciandoAjustes(dm, {.state = "SC", .group = 16, .options = noDocumento, .kinds = {1, 6}},
                                    creditosPresumidos);
    CriarOperacoesAnunciandoAjustes(dm, {.state = "SC", .group = 41, .options = noDocumento, .kinds = {1, 6}},
                                    ressarcimentoBiodiesel);
  });
}

void CriarOperacoesAjusteES(TnDMConvBase& dm) {
  constexpr OperacaoDeAjuste operacoes[]{
      {48441, "020216", 2021y / 6 / 1, "CRÉDITO DE ICMS - Antecipação Parcial"},
      {48442, "020217", 2021y / 6 / 1,
       "OUTROS CRÉDITOS: crédito presumido do valor do imposto destinado a projetos culturais (art. 107, XLI)"},
      {48443, "020218", 2021y / 6 / 1,
       "OUTROS CRÉDITOS: crédito presumido do valor do imposto destinado a projetos desportivos (art. 107, XLII)"},
  };
  // The reference stands in the series because all three operations share it.
  const SerieDeOperacoes serie{
      .state = "ES", .group = 73, .options = {.lancaOutraOpe = true, .reference = "Outros Créditos"}, .kinds = {2}};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] { CriarOperacoesAnunciandoAjustes(dm, serie, operacoes); });
}

void AlterarClassificacaoOperacoes(TnDMConvBase& dm) {
  // One change of one column. An operation that needs both a new classification and a new
  // description takes two entries, as 2649 does.
  struct Alteracao {
    int operacao;
    const char* coluna;
    std::string_view valor;
  };
  constexpr Alteracao alteracoes[]{
      {2640, "CLASSIFOPERACAOFIS", "2.07"},
      {2647, "CLASSIFOPERACAOFIS", "3.05"},
      {2619, "CLASSIFOPERACAOFIS", "3.02.10"},
      {2649, "CLASSIFOPERACAOFIS", "3.02.08"},
      {2677, "CLASSIFOPERACAOFIS", "3.02.07"},
      {2610, "DESCROPERACAOFIS", "Revenda de mercadorias para o Exterior"},
      {2638, "DESCROPERACAOFIS", "Venda de Mercadorias industrializadas pelo Contribuinte para o Exterior"},
      {2649, "DESCROPERACAOFIS", "Prestação de Serviços Sujeitos ao Anexo III para o Exterior"},
      {70030, "DESCROPERACAOFIS",
       "Prestação de Serviços relacionados nos subitens 7.02 e 7.05 e tributados pelo Anexo III para o Exterior"},
      {2681, "DESCROPERACAOFIS", "Prestação de Serviços Sujeitos ao Anexo IV para o Exterior"},
      {70050, "DESCROPERACAOFIS",
       "Prestação de Serviços relacionados nos subitens 7.02 e 7.05 e tributados pelo Anexo IV para o Exterior"},
      {2682, "DESCROPERACAOFIS", "Prestação de Serviços Sujeitos ao Anexo V para o Exterior"},
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    // Each operation takes its description; one notice names those whose text it replaced, with the text they had.
    std::vector<TextoDoCodigo> descricoes;
    // Classifications are written at once, while descriptions are only collected and written
    // together after the loop. For 2649, "3.02.08" is stored in this loop and the new description
    // follows later, whatever the order of its two entries.
    for (const auto& [operacao, coluna, valor] : alteracoes) {
      dm.IncProgresso(Format("Alterando Classificação do código de ajuste %d", operacao));
      // The wrap in string_view makes this compare the text. Comparing a const char* with a
      // literal would compare addresses, which need not be equal for equal words.
      if (std::string_view(coluna) == "DESCROPERACAOFIS") {
        descricoes.push_back({operacao, valor});
      } else {
        // The item of the official list: a classification the operation held otherwise is told.
        const TextoDoCodigo classificacao{operacao, valor};
        // The span presents the single local value as a list of one. It is only a view, so the
        // value must live until the call returns, which it does.
        AtualizarTextosDosCodigos(dm, {"OPERACAOFIS", "CODIGOOPERACAOFIS", "CLASSIFOPERACAOFIS"},
                                  std::span(&classificacao, 1));
      }
    }
    // Called once with the whole list, and only after the loop has filled it; a call for each
    // entry would split the single notice into many.
    AlterarDescricoesOperacaoFis(dm, descricoes);
    dm.IncProgresso("Criando nova operação fiscal de ajustes 70105...");
    const OperacaoSemAjustes operacao[]{{70105,
                                         "Atividades com incidência simultânea de IPI e de ISS, exceto para o Exterior",
                                         27,
                                         {.reference = "2.06"}}};
    // This operation has no adjustment lines, so it does not go through the series calls used in
    // the steps above.
    CriarOperacoesSemAjustes(dm, operacao);
  });
}

void RemoverCampoNOMEJOBCONFIGURACAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // Has to come before the removal, because afterwards the column NOME can no longer be read.
  AvisarExclusaoCampo(dm, "JOBCONFIGURACAO", "NOME");
  dm.IncProgresso("Removendo campo NOME da tabela JOBCONFIGURACAO...");
  // The columns that stay: the list used in 22.4.1 less NOME. A column missing from it by mistake
  // would not be among those named to stay.
  RemoverCampoJobConfiguracao(dm, "NOME",
                              "[CODIGOJOB], [CODIGOJOBAGENDA], [CODIGOGRUPOPROC], [CODIGOEMPRESA], [CODIGOESTAB], "
                              "[STATUS], [DATAHORAPROXEXEC], [LOGUSUARIO], [QTDERECUPERACAO]");
}

void ConverterFolha(TnDMConvBase& dm) {
  CriarCampoTRANSDCTFWEB(dm);
  CriarTabelaAFASTAMENTOINTEGRACAOJYX(dm);
  CriarTabelaADMISSAOINTEGRACAOJYX(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  CriarOperacoesAjusteMG(dm);
  CriarOperacoesEstornoMG(dm);
  CriarOperacoesAjusteSC(dm);
  CriarOperacoesAjusteES(dm);
  AlterarClassificacaoOperacoes(dm);
}

void ConverterJobs(TnDMConvBase& dm) { RemoverCampoNOMEJOBCONFIGURACAO(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.4.1.0", 4); }

// Payroll comes first here, while 22.4.1 starts with the jobs. The three converters of this
// release name different tables, so none needs the result of another.
void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFolha, ConverterFiscal, ConverterJobs}); }
