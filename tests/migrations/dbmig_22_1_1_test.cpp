#include "host/fiscal_operations.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_1_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_1_1);

TEST_P(Release_22_1_1, TheQueueKeepsOneEntryForEachCompanyAndPeriod) {
  insert("SIMPLESNACIONALFILATRANSMIT", "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, STATUS",
         {{1, 2, 2021y / 11 / 1, 3}, {1, 1, 2021y / 11 / 1, 1}, {1, 2, 2021y / 12 / 1, 2}});

  upgradeUntil("add constraint PKSIMPLESNACIONALFILATRANSMIT");
  upgrade();

  EXPECT_EQ(rows("select * from SIMPLESNACIONALFILATRANSMIT order by COMPETENCIA"),
            (Rows{"1|2021-11-01|1", "1|2021-12-01|2"}));
  EXPECT_TRUE(dm.PRIMARYKEYExiste("SIMPLESNACIONALFILATRANSMIT", "CODIGOEMPRESA, COMPETENCIA"));
  EXPECT_THAT(notices, Contains(HasSubstr("1 entrada(s) de outros estabelecimentos excluída(s): empresa 1, "
                                          "estabelecimento 2, competência 2021-11-01, status 3.")));
}

// Pay item nature 9231 takes the text of the official table over whatever it held, and the user is told what that
// was, so that a text of their own is not lost unseen; where it held the new one already, nothing is told.
TEST_P(Release_22_1_1, TheUnionDuesNatureIsWrittenAndWhatItHeldIsTold) {
  if (count("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL = 9231") == 0)
    insert("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL, DATAINICIAL", {{9231, 2014y / 1 / 1}});
  execute(
      "update ESOCIALEVENTO set NATUREZA = 'Ajuda compensatória', DESCRICAO = 'Texto do cliente' "
      "where CODIGOEVENTOESOCIAL = 9231");

  upgrade();

  EXPECT_EQ(row("select NATUREZA from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 9231"),
            "Mensalidade sindical ou associativa");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALEVENTO: a natureza de rubrica 9231 passou a ser"),
                                      HasSubstr("antes era natureza \"Ajuda compensatória\", descrição \"Texto do "
                                                "cliente\"."))));

  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("9231"))));
}

TEST_P(Release_22_1_1, ServiceTaxRatesKeepTheirValuesAndTakeFourDecimals) {
  const std::string rates = "select ALIQISS, ALIQISSRETIDO from SERVICONOTA where NUMERONOTA = 901";
  insert("SERVICONOTA", "CODIGOESCRITORIO, NUMERONOTA, SEQ, ALIQISS", {{1, 901, 1, 2.79}});

  upgrade();

  EXPECT_EQ(row(rates), "2.79|NULL");
  execute("update SERVICONOTA set ALIQISSRETIDO = 2.0125");
  EXPECT_EQ(row(rates), "2.79|2.0125");
}

// Firebird holds a rate beyond NUMERIC(5,2), which NUMERIC(7,4) would leave unreadable.
TEST_P(Release_22_1_1, ARateBeyondItsPrecisionOnFirebirdStopsTheReleaseNamingItsRow) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL holds no value beyond a column's precision";
  execute("update CFGESCRITORIO set ALIQISS = 300000.25");

  const std::string failure = failureOf([&] { upgrade(); });

  EXPECT_THAT(failure, AllOf(HasSubstr("CFGESCRITORIO.ALIQISS"), HasSubstr("300000.25")));
  EXPECT_EQ(row("select ALIQISS from CFGESCRITORIO"), "300000.25");
}

TEST_P(Release_22_1_1, Code030003EndsUpWithOperation74730AloneEvenAfterASecondRun) {
  insert("ANEXORS", "TIPOANEXO, CODIGOANEXO, DESCRANEXO",
         {{3, 166, "Antigo"}, {3, 167, "Do cliente"}, {4, 166, "Outro tipo"}});

  upgrade();
  upgrade();

  EXPECT_EQ(
      row("select O.CODIGOOPERACAOFIS, A.SEQ, O.CLASSIFOPERACAOFIS from OPERACAOFISAJUSTE A join OPERACAOFIS O "
          "on O.CODIGOOPERACAOFIS = A.CODIGOOPERACAOFIS where A.SIGLAESTADO = 'RS' and A.CODIGOAJUSTE = '030003'"),
      "74730|1|Créditos Presumidos");
  EXPECT_EQ(
      rows(
          "select DESCRANEXO from ANEXORS where TIPOANEXO in (3, 4) and CODIGOANEXO in (166, 167) order by TIPOANEXO, CODIGOANEXO"),
      (Rows{"LIVRO I, ART. 32, CLIX. MAIONESE", "Do cliente", "Outro tipo"}));
}

// The items of the regulation that change their wording take it over the customer's own, told by both columns of
// their key; an annex of another type under the same code is the customer's and stays.
TEST_P(Release_22_1_1, TheAnnexesOfTheRegulationTakeTheirNewTextsAndTellTheCustomersTheyReplaced) {
  insert("ANEXORS", "TIPOANEXO, CODIGOANEXO, DESCRANEXO",
         {{3, 160, "Centrais de distribuição (meu)"}, {3, 161, Null}, {503, 160, "Anexo do cliente"}});

  upgrade();

  EXPECT_EQ(
      rows(
          "select TIPOANEXO, CODIGOANEXO, DESCRANEXO from ANEXORS where TIPOANEXO in (3, 503) and CODIGOANEXO in (160, 161) "
          "order by 1, 2"),
      (Rows{"3|160|LIVRO I,ART.32,CLII.CENTR.DISTR.VENDAS N.PRESENC.",
            "3|161|LIVRO I,ART.32,CLVI.FABRICANTES DE LATICINIOS", "503|160|Anexo do cliente"}));
  EXPECT_THAT(
      notices,
      Contains(
          "ANEXORS.DESCRANEXO: 1 código(s) (TIPOANEXO/CODIGOANEXO) receberam o texto oficial "
          "em lugar do que tinham: 3/160 (era \"Centrais de distribuição (meu)\"). Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."));
}

// The presumed credits of Rio Grande do Sul are classified as such over a classification that the customer gave the
// release's operation, told. An operation with a text of the customer's is theirs, even where it holds the release's
// line: it keeps its classification, and is named as kept.
TEST_P(Release_22_1_1, ThePresumedCreditsTakeTheirClassificationOverTheCustomersOnTheReleasesOperationsOnly) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS",
         {{74700, "Operação do cliente", 20, "Crédito do cliente"}});
  CriarOperacaoFisAjuste(dm, 74700,
                         {.seq = 1, .kind = 1, .start = 2022y / 1 / 1, .adjustmentCode = "99980000", .state = "RS"});
  const std::string classifications =
      "select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (74700, "
      "74705) order by CODIGOOPERACAOFIS";

  upgrade();
  EXPECT_EQ(rows(classifications), (Rows{"Crédito do cliente", "Créditos Presumidos"}));
  EXPECT_THAT(notices, Contains(HasSubstr("OPERACAOFIS: a operação fiscal 74700 já existia com outra descrição")));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("CLASSIFOPERACAOFIS"))));

  execute("update OPERACAOFIS set CLASSIFOPERACAOFIS = 'Meu crédito' where CODIGOOPERACAOFIS = 74705");
  notices.clear();
  upgrade();
  EXPECT_EQ(rows(classifications), (Rows{"Crédito do cliente", "Créditos Presumidos"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFIS.CLASSIFOPERACAOFIS: 1 código(s)"),
                                      HasSubstr("74705 (era \"Meu crédito\")"))));
}

// A customer's operation under a code that the release creates gets neither its adjustment line nor its annex link;
// the release's own operation of the other annex gets its link.
TEST_P(Release_22_1_1, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  constexpr CustomersOperation operations[]{{746185, 20}};
  expectCustomersOperationsKeptWithoutLines(operations);

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, TIPOANEXO, CODIGOANEXO from ANEXORSOPERACAOFIS "
                 "where CODIGOOPERACAOFIS in (746185, 746190)"),
            (Rows{"746190|504|7"}));
}

TEST_P(Release_22_1_1, ACustomersOperationUnderTheCodeOfTheDeferredCreditGetsNoAdjustmentLine) {
  constexpr CustomersOperation operations[]{{74730, 20}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

// A customer's operation kept without its line under a code of the presumed credits, of either table or of the
// deferred credit, keeps its classification; it is told as kept, and only so.
TEST_P(Release_22_1_1, ACustomersOperationKeptUnderACodeOfThePresumedCreditsKeepsItsClassification) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS",
         {{74700, "Minha operação", 20, "Minha classificação"},
          {74720, "Minha operação", 20, "Minha classificação"},
          {74730, "Minha operação", 20, "Minha classificação"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, DESCROPERACAOFIS, CLASSIFOPERACAOFIS from OPERACAOFIS "
                 "where CODIGOOPERACAOFIS in (74700, 74720, 74730) order by 1"),
            (Rows{"74700|Minha operação|Minha classificação", "74720|Minha operação|Minha classificação",
                  "74730|Minha operação|Minha classificação"}));
  EXPECT_EQ(row("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 74705"), "Créditos Presumidos");
  EXPECT_THAT(notices, Contains(HasSubstr("a operação fiscal 74730 já existia")));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("CLASSIFOPERACAOFIS"))));
}

// Only the release's RS030003 leaves 74614: a line 2 of the customer's stays, and is told.
TEST_P(Release_22_1_1, ACustomersLine2Of74614IsKept) {
  CriarOperacaoFisAjuste(dm, 74614,
                         {.seq = 2, .kind = 7, .start = 2021y / 1 / 1, .adjustmentCode = "099999", .state = "RS"});

  upgrade();
  upgrade();

  EXPECT_EQ(rows("select SEQ, TIPOAJUSTE, CODIGOAJUSTE, SIGLAESTADO from OPERACAOFISAJUSTE "
                 "where CODIGOOPERACAOFIS = 74614"),
            (Rows{"2|7|099999|RS"}));
  EXPECT_THAT(notices, Contains(AllOf(testing::StartsWith("OPERACAOFISAJUSTE"), HasSubstr("74614"),
                                      HasSubstr("RS099999"), HasSubstr("mantida"))));
}

}  // namespace
}  // namespace tests
