#include "host/fiscal_operations.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_4_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_4_0);

TEST_P(Release_22_4_0, SalariesPeriodsAndRulesKeepTheirWageAgreementEvenWhenCutOff) {
  constexpr TDate may = 2021y / 5 / 1;
  for (int agreement : {901, 902}) {
    insert("SINDDISSIDIO",
           "CODIGOSINDDISSIDIO, CODIGOSINDICATO, DATAHOMOLOGACAO, OBSERVACAO, COMPETINI, COMPETFIM, PERCAJUSTESAL",
           {{agreement, 1, 2021y / 6 / 15, "Acordo", may, may, 5}});
  }
  // Agreement 902 is another company's: company 1's period that names it refers to no agreement of its own.
  insert("EMPRESA", "CODIGOEMPRESA", {{902}});
  insert("SINDDISSIDIOEMPRESA", "CODIGOSINDDISSIDIO, CODIGOEMPRESA", {{901, 1}, {902, 902}});
  execute("update FUNCSALARIO set CODIGOSINDDISSIDIO = 901 where CODIGOEMPRESA = 1 and CODIGOFUNCCONTR = 2");
  insert("PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOSINDDISSIDIO",
         {{1, 9001, 901}, {1, 9002, 902}, {1, 9003, Null}});
  insert("SINDNORMATIVO", "CODIGOSIND, DATAINICIAL, DATAEFEITO, CODIGOSINDDISSIDIO", {{1, may, may, 901}});
  insert("NORMATIVODET", "CODIGOSIND, DATAINICIAL, SEQ", {{1, may, 90}});
  insert("HISTCALCULOMENSAL",
         "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO, CODIGOSIND, DATASINDNORMATIVO",
         {{1, 9001, 2, 1, 1, may}, {1, 9002, 2, 1, 1, Null}});

  upgradeUntil("alter table RESCISAOSIMUL");
  upgrade();

  EXPECT_EQ(
      row("select distinct CODIGOSINDDISSIDIOEMP from FUNCSALARIO where CODIGOEMPRESA = 1 and CODIGOFUNCCONTR = 2"),
      "901");
  EXPECT_EQ(
      rows("select CODIGOSINDDISSIDIOEMP from PERIODOCALCULO where CODIGOPERCALCULO > 9000 order by CODIGOPERCALCULO"),
      (Rows{"901", "NULL", "NULL"}));
  EXPECT_EQ(row("select CODIGOSINDDISSIDIO from NORMATIVODET where SEQ = 90"), "901");
  EXPECT_EQ(
      rows("select CODIGOSINDDISSIDIO from HISTCALCULOMENSAL where CODIGOPERCALCULO > 9000 order by CODIGOPERCALCULO"),
      (Rows{"901", "NULL"}));
  EXPECT_EQ(
      rows(
          "select DESCRICAO, DATAALTERACAO from SINDDISSIDIO where CODIGOSINDDISSIDIO in (0, 901) order by CODIGOSINDDISSIDIO"),
      (Rows{"Sem Cadastro de Dissídio|1900-01-01", "NULL|2021-06-15"}));
  EXPECT_FALSE(dm.TabelaCampoExiste("PERIODOCALCULO", "CODIGOSINDDISSIDIO"));
  // The period whose agreement its company does not list is left without one, named with the code that it held.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("PERIODOCALCULO.CODIGOSINDDISSIDIO"), HasSubstr("1 período(s)"),
                                      HasSubstr("(1, 9002, 902)"))));
  EXPECT_THROW(execute("update PERIODOCALCULO set CODIGOSINDDISSIDIOEMP = 902"), EDatabaseError);
  // Two agreements may now have a rule of the same union and day.
  insert("SINDNORMATIVO", "CODIGOSIND, DATAINICIAL, DATAEFEITO, CODIGOSINDDISSIDIO", {{1, may, may, 902}});
}

TEST_P(Release_22_4_0, PayItemsOfCalculationType7GetType5Once) {
  insert("EVENTOTIPOCALC", "CODIGOEVENTO, CODIGOTIPOCALC", {{901, 7}, {902, 5}, {902, 7}, {903, 1}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOEVENTO from EVENTOTIPOCALC where CODIGOEVENTO > 900 and CODIGOTIPOCALC = 5 order by 1"),
            (Rows{"901", "902"}));
}

// A calculation type 5 with a text of the customer's is not the draft of wage differences: no pay item is put under
// it, and the items left are named.
TEST_P(Release_22_4_0, PayItemsAreNotPutUnderACalculationType5OfTheCustomers) {
  execute("update TIPOCALCULO set DESCRTIPOCALC = 'Adiantamento quinzenal' where CODIGOTIPOCALC = 5");
  insert("EVENTOTIPOCALC", "CODIGOEVENTO, CODIGOTIPOCALC", {{901, 7}, {902, 5}, {902, 7}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOEVENTO from EVENTOTIPOCALC where CODIGOEVENTO > 900 and CODIGOTIPOCALC = 5 order by 1"),
            (Rows{"902"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("EVENTOTIPOCALC"), HasSubstr("\"Adiantamento quinzenal\""),
                                      HasSubstr("não foram ligados"))));
}

TEST_P(Release_22_4_0, NewOperationsGetTheirAdjustmentRowsAnnexesAndCorrections) {
  upgrade();

  EXPECT_EQ(
      rows("select CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO from OPERACAOFISAJUSTE "
           "where CODIGOOPERACAOFIS in (31310, 74763, 74779) order by 1, 2"),
      (Rows{"31310|1|1|2100-12-31|20008000|RJ", "31310|2|6|2100-12-31|20008000|RJ", "74763|1|7|2022-12-31|051684|RS",
            "74779|1|1|2100-12-31|40009173|RS", "74779|2|6|2100-12-31|40009173|RS"}));
  EXPECT_EQ(count("ANEXORSOPERACAOFIS", "CODIGOOPERACAOFIS between 74753 and 74792"), 13);
  EXPECT_EQ(row("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 74779"),
            "Débitos por Transf. Saldo Cred");
  // Padded by characters, not by bytes.
  EXPECT_EQ(row("select char_length(DESCROPERACAOFIS) from OPERACAOFIS where CODIGOOPERACAOFIS = 130019"), "71");
}

// The release writes two of its new operations with a letter too many, and mends them without a word, on every run.
// One to which the customer gave a text of their own is theirs: it keeps the text, told.
TEST_P(Release_22_4_0, TheMendedDescriptionsGoOverTheReleasesTextAndNotOverTheCustomers) {
  const std::string text = "select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = %d";
  constexpr std::string_view mended74787 =
      "PF-EFD-entrada no RS-contrib não possui a dispensa pgto. nota-à-nota(RICMS,Livro III,art. 53-E,I)-quando o pgto "
      "pela entrada território deste Estado ocorreu em mês anterior ao da entrada no estabelecimento";
  constexpr std::string_view mended74792 =
      "RESSARCIMENTO-ST-Devol. merc. alcançada pelo reg. de ST p/ fornec de outra UF,se a retenção inicial real. pelo "
      "remet. devolução (Livro III,art.53-A,junto NF do RICMS,Livro III,art.25,III)-uso exclusivo contribuinte "
      "Ajuste-ST(RICMS,Livro III,art.25-B)";

  upgrade();
  EXPECT_EQ(row(Format(text, 74787)), mended74787);
  EXPECT_EQ(row(Format(text, 74792)), mended74792);
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("DESCROPERACAOFIS"))));

  execute("update OPERACAOFIS set DESCROPERACAOFIS = 'Nossa entrada' where CODIGOOPERACAOFIS = 74787");
  notices.clear();
  upgrade();
  EXPECT_EQ(row(Format(text, 74787)), "Nossa entrada");
  EXPECT_EQ(row(Format(text, 74792)), mended74792);
  EXPECT_THAT(notices, Contains(HasSubstr("OPERACAOFIS: a operação fiscal 74787 já existia com outra descrição")));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("DESCROPERACAOFIS"))));
}

// The transfers of Rio Grande do Sul take their classification over one that the customer gave the release's
// operation, told. An operation with a text of the customer's is theirs, even where it holds the release's line: it
// keeps its classification, and is named as kept.
TEST_P(Release_22_4_0, TheTransfersOfBalanceTakeTheirClassificationOverTheCustomersOnTheReleasesOperationsOnly) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS",
         {{74771, "Operação do cliente", 20, "Transferência própria"}});
  CriarOperacaoFisAjuste(dm, 74771,
                         {.seq = 1, .kind = 1, .start = 2021y / 5 / 1, .adjustmentCode = "10009062", .state = "RS"});
  const std::string classifications =
      "select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (74771, "
      "74772) order by CODIGOOPERACAOFIS";

  upgrade();
  EXPECT_EQ(rows(classifications), (Rows{"Transferência própria", "Créditos por Transferência"}));
  EXPECT_THAT(notices, Contains(HasSubstr("OPERACAOFIS: a operação fiscal 74771 já existia com outra descrição")));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("CLASSIFOPERACAOFIS"))));

  execute("update OPERACAOFIS set CLASSIFOPERACAOFIS = 'Minha' where CODIGOOPERACAOFIS = 74772");
  notices.clear();
  upgrade();
  EXPECT_EQ(rows(classifications), (Rows{"Transferência própria", "Créditos por Transferência"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFIS.CLASSIFOPERACAOFIS: 1 código(s)"),
                                      HasSubstr("74772 (era \"Minha\")"))));
}

// The lines of Amazonas' assessment come without adjustment lines: an operation under one of their codes with another
// text and classification is the customer's, and stays as it is, told.
TEST_P(Release_22_4_0, ACustomersOperationUnderALineOfAmazonasIsKeptAndTold) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCAOUTRAOPE, CLASSIFOPERACAOFIS",
         {{130001, "Minhas saídas", 20, "1", "Minha"}});

  upgrade();

  EXPECT_EQ(row("select DESCROPERACAOFIS || '|' || CODIGOGRUOPERACAOFIS || '|' || LANCAOUTRAOPE || '|' || "
                "CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 130001"),
            "Minhas saídas|20|1|Minha");
  EXPECT_EQ(row("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 130002"), "ICMS 02");
  EXPECT_THAT(
      notices,
      Contains("OPERACAOFIS: a operação fiscal 130001 já existia com outra descrição, e foi mantida como estava."));
}

// The second line of the transfer credits keeps off a customer's operation kept without the first, on every run.
TEST_P(Release_22_4_0, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  constexpr CustomersOperation operations[]{{74771, 20}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

// A customer's operation kept under a code of the annex table is not linked to the release's annex; the release's own
// operation beside it is.
TEST_P(Release_22_4_0, ACustomersOperationKeptUnderACodeOfTheAnnexTableGetsNoAnnexLink) {
  constexpr CustomersOperation operations[]{{74758, 20}, {74770, 20}};
  expectCustomersOperationsKeptWithoutLines(operations);

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, TIPOANEXO, CODIGOANEXO from ANEXORSOPERACAOFIS "
                 "where CODIGOOPERACAOFIS in (74758, 74759, 74770) order by 1"),
            (Rows{"74759|501|170"}));
}

// A customer's operation kept under a new code gets neither the corrected text nor the classification, and is told
// only as kept.
TEST_P(Release_22_4_0, ACustomersOperationKeptUnderANewCodeKeepsItsTextAndClassification) {
  constexpr CustomersOperation operations[]{{74771, 20}, {74787, 20}, {74792, 20}};
  expectCustomersOperationsKeptWithoutLines(operations);
  EXPECT_EQ(row("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 74771"), "NULL");
  EXPECT_THAT(notices,
              testing::Not(Contains(testing::AnyOf(HasSubstr("DESCROPERACAOFIS"), HasSubstr("CLASSIFOPERACAOFIS")))));
}

// RS051682's line is valid again from the end that the application gave it, without a word.
TEST_P(Release_22_4_0, TheLineOf74686IsValidAgainFromTheApplicationsEndWithoutAWord) {
  const std::string line = "select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 74686 and SEQ = 1";
  ASSERT_EQ(row(line), "2022-03-31");

  upgrade();

  EXPECT_EQ(row(line), "2100-12-31");
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("(74686, 1)"))));
}

}  // namespace
}  // namespace tests
