/*
 * Creates and updates fiscal operations of PA, MA, MG, SC, RS and GO, and adds a column for SP,
 * two service-invoice tags and the tables that group establishments for the GIA. Most operations
 * are described by a series, with what they have in common, and by an entry with code, adjustment
 * code, start date and text; both go to CriarOperacaoComAjustes. Where a new operation takes over
 * from old lines, the old ones are closed in the same transaction. The steps depend on each other
 * through nothing in memory.
 */
#include "frame/operacoes_fiscais.h"
#include "passos.h"

void CriarCampoCreditoTransportesSP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CREDPRESTRANSPORTES na tabela OPCAOICMSSP...");
  // Rows already in the table receive 0 before the not-null rule can hold for them.
  dm.CriarCampo("OPCAOICMSSP", "CREDPRESTRANSPORTES", Char(1),
                {.position = 13,
                 .notNull = true,
                 .fill = "update OPCAOICMSSP set CREDPRESTRANSPORTES = 0 where CREDPRESTRANSPORTES is null"});
}

void CriarDebitoTransportePA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso(
      "Criando Operação 105286 - Débito Especial - Prestação de Serviço de Transporte - Substituição Tributária");
  EmTransacao(dm, [&] {
    // The adjustment code goes without its state, which the series supplies: PA and 71001002 form
    // the PA71001002 that opens the text.
    CriarOperacaoComAjustes(
        dm,
        {.state = "PA",
         .group = 43,
         .options = {.lancaOpeCompl = true, .reference = "Débito Especial"},
         .kinds = {1, 6}},
        {105286, "71001002", 2022y / 7 / 1,
         "PA71001002 - Débito Especial - Prestação de Serviço de Transporte - Substituição Tributária"});
  });
}

void CriarCreditoTransferidoPA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso(
      "Criando Operação Fiscal - 4681 - PA020012 - Outros créditos - Saldo credor recebido em transferência para recolhimento único do mesmo grupo (Art. 95, 97 e 98, do RICMS");
  EmTransacao(dm, [&] {
    CriarOperacaoComAjustes(
        dm,
        {.state = "PA", .group = 43, .options = {.lancaOutraOpe = true, .reference = "Outros Créditos"}, .kinds = {2}},
        {4681, "020012", 2022y / 5 / 1,
         "PA020012 - Outros créditos - Saldo credor recebido em transferência para recolhimento único do mesmo grupo (Art. 95, 97 e 98, do RICMS)"});
  });
}

void CriarDebitosEspeciaisMA(TnDMConvBase& dm) {
  // State, group, options and kinds are equal for the four operations, so they are stated once and
  // only the entries below vary.
  const SerieDeOperacoes serie{.state = "MA",
                               .group = 54,
                               .options = {.lancaOpeCompl = true, .reference = "Débitos Especiais"},
                               .kinds = {1, 6}};
  // Two adjustment codes serve four operations: 70000002 belongs to 26350 for tax 101 and to 26360
  // for tax 109, and 70000003 to 26355 and 26365 in the same way. The operation number, not the
  // adjustment code, is therefore what identifies an entry.
  constexpr OperacaoDeAjuste operacoes[]{
      {26350, "70000002", 2020y / 8 / 1,
       "MA70000002 - Débitos especiais/Op.Própria/Resp.: Própria/Apur.: A apurar/Mercadoria/Dif.Alíquota - Ativo Imobilizado - Imposto 101"},
      {26355, "70000003", 2020y / 8 / 1,
       "MA70000003 - Débitos especiais/Op.Própria/Resp.: Própria/Apur.: A apurar/Mercadoria/Dif.Alíquota - Uso e Consumo - Imposto 101"},
      {26360, "70000002", 2020y / 8 / 1,
       "MA70000002 - Débitos especiais/Op.Própria/Resp.: Própria/Apur.: A apurar/Mercadoria/Dif.Alíquota - Ativo Imobilizado - Imposto 109"},
      {26365, "70000003", 2020y / 8 / 1,
       "MA70000003 - Débitos especiais/Op.Própria/Resp.: Própria/Apur.: A apurar/Mercadoria/Dif.Alíquota - Uso e Consumo - Imposto 109"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operações Fiscais - MA70000002/MA70000003 - Débitos Especiais - Imposto 101 e Imposto 109");
  EmTransacao(dm, [&] {
    // All four are created under one transaction, so a failure in a later one does not leave the
    // earlier ones behind.
    for (const OperacaoDeAjuste& operacao : operacoes) CriarOperacaoComAjustes(dm, serie, operacao);
  });
}

void CriarOperacaoRegistro1921MG(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso(
      "Criando Operação Fiscal - 23456 - SPED Fiscal - Exclusivo Registro 1921 (Não totaliza no demonstrativo ICMS/MG e DAPI)");
  EmTransacao(dm, [&] {
    // Passes no state, adjustment code or start date: unlike the operations built from a series,
    // this one is created without an adjustment line.
    CriarOperacaoFis(dm, 23456, "SPED Fiscal - Exclusivo Registro 1921 (Não totaliza no demonstrativo ICMS/MG e DAPI)",
                     53, {.lancaOutraOpe = true, .reference = "SPED Fiscal"});
  });
}

void CriarOperacaoCbenefSC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operacação Cbenef - SC");
  EmTransacao(dm,
              [&] { CriarOperacaoFis(dm, 15248, "Cbenef", 41, {.lancaOpeCompl = true, .reference = "Informativo"}); });
}

void InserirTagsIndicadorTomador(TnDMConvBase& dm) {
  // Both tags are stored with the same OBRIGATORIO and TIPODADO; only code and text vary.
  const auto inserir = [&](int codigo, std::string_view descricao) {
    dm.ExecutarSQL(MontarInsert("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG, DESCRNFSELAYOUTTAG, OBRIGATORIO, TIPODADO",
                                {codigo, descricao, "0", 5}),
                   {neKeyViolation});
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserir TAGS na NFSELAYOUTTAG... ");
  EmTransacao(dm, [&] {
    inserir(77, "Tomador - Indicador CPF");
    inserir(78, "Tomador - Indicador CNPJ");
  });
}

void CriarTabelasGrupoEmpresaGIA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela GRUPOEMPRESAGIA...");
  // Comes first because the detail table below has a foreign key to it.
  CriarTabela(dm, "GRUPOEMPRESAGIA", "CODIGOGRUPO",
              {
                  {"CODIGOGRUPO", Integer, NotNull},
                  {"NOMEGRUPO", Varchar(100)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela DETALHEGRUPOEMPRESAGIA...");
  // The dates are outside the key, so an establishment appears once in a group, with a single
  // period: returning to the group later means changing that row, not adding another. The same
  // establishment may still be in several groups, and nothing in these keys stops their periods
  // from overlapping.
  CriarTabela(dm, "DETALHEGRUPOEMPRESAGIA", "CODIGOGRUPO, CODIGOEMPRESA, CODIGOESTAB",
              {
                  {"CODIGOGRUPO", Integer, NotNull},
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date},
              });
  dm.IncProgresso("Criando Constraints FKDETALHEGRUPOEMPRESAGIAESTAB na Tabela DETALHEGRUPOEMPRESAGIA");
  // The two cascades remove only memberships: deleting an establishment leaves the group in place,
  // and deleting a group leaves its establishments.
  CriarChaveEstrangeira(dm, "DETALHEGRUPOEMPRESAGIA", "FKDETALHEGRUPOEMPRESAGIAESTAB", "CODIGOEMPRESA, CODIGOESTAB",
                        "ESTAB", {.onDelete = Cascade});
  dm.IncProgresso("Criando Constraints FKDETALHEGRUPOEMPRESAGIAGRUPO na Tabela DETALHEGRUPOEMPRESAGIA");
  CriarChaveEstrangeira(dm, "DETALHEGRUPOEMPRESAGIA", "FKDETALHEGRUPOEMPRESAGIAGRUPO", "CODIGOGRUPO", "GRUPOEMPRESAGIA",
                        {.onDelete = Cascade});
}

void SubstituirOutrosDebitosSTRS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo/Atualizando Operações ICMS/RS - Operação 11482,18436 e 746210...");
  // Closing and replacing share one transaction; if only the closing remained, the old lines would
  // end with no successor for 2023.
  EmTransacao(dm, [&] {
    for (int operacao : {11482, 18436}) {
      EncerrarLinhasAjuste(dm, operacao, "and SEQ in (1, 2)", 2022y / 12 / 31, true);
    }
    // The series names no options, so the defaults of the type apply.
    CriarOperacaoComAjustes(
        dm, {.state = "RS", .group = 6, .kinds = {1, 6}},
        {746210, "41009705", 2023y / 1 / 1,
         "Outros débitos do ICMS ST, vinculados à hipótese de emissão de NF, especificando brevemente, no campo 03 (DESCR_COMPL_AJ), a descrição para o débito"});
  });
}

void AtualizarOperacoesGO(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{
      .state = "GO", .group = 69, .options = {.lancaOutraOpe = true, .reference = "Dedução"}, .kinds = {2}};
  // The three differ in the kind of ICMS they deduct and in code, 040150 to 040152; the start date
  // is the same for all.
  constexpr OperacaoDeAjuste operacoes[]{
      {746207, "040150", 2022y / 10 / 1,
       "GO040150 - ICMS próprio ou Oper. Não Incent. FOMENTAR/PRODUZIR Antecipação de ICMS de imposto apropriado em decorrência de pagamento antecipado pela futura operação interna. § único do Art. 59-F do Anexo VIII do RCTE"},
      {746208, "040151", 2022y / 10 / 1,
       "GO040151 - ICMS Média FOMENTAR/PRODUZIR, Antecipação de ICMS de imposto apropriado em decorrência de pagamento antecipado pela futura operação interna. § único do Art. 59-F do Anexo VIII do RCTE"},
      {746209, "040152", 2022y / 10 / 1,
       "GO040152 - ICMS parcela não financiada FOMENTAR/PRODUZIR, Antecipação de ICMS de imposto apropriado em decorrência de pagamento antecipado pela futura operação interna. § único do Art. 59-F do Anexo VIII do RCTE"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo/Atualizando Operações Ajuste ICMS/GO...");
  EmTransacao(dm, [&] {
    EncerrarAjuste(dm, 39240, {.seq = 1}, 2022y / 9 / 30);
    // Changes only the text of 39861; no line or date is passed here.
    AlterarDescricaoOperacaoFis(
        dm, 39861,
        "GO090056 - Antecipação de ICMS de imposto apropriado em decorrência de pagamento antecipado pela futura operação interna. § único do Art. 59-F do Anexo VIII do RCTE");
    for (const OperacaoDeAjuste& operacao : operacoes) CriarOperacaoComAjustes(dm, serie, operacao);
    // Needs a series of its own because its kind is 5 and its reference differs from the
    // deductions above. It starts on 2021-07-01, earlier than the others, and so also covers
    // periods before this release.
    CriarOperacaoComAjustes(
        dm, {.state = "GO", .group = 69, .options = {.lancaOutraOpe = true, .reference = "Crédito 1200"}, .kinds = {5}},
        {746211, "090020", 2021y / 7 / 1,
         "GO090020 - Cr. out. p/ o ind de veíc aut. e fab. de extintores benef. do PRODUZIR ou PROGOIÁS, equiv. ao % sd. dev. do imposto corresp. à saída de mercadorias não abrang. p/ produzir ou PROGOIÁS. -RCTE - Art. 11, LVII, a, Anexo IX e IN 1498/2021-GSF"});
  });
}
