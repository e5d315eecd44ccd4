/*
 * Checks the 22.8.0 migration, above all on the fiscal operations and taxes of Acre and Amazonas.
 * The recurring question is whose a row is: one of the release's gets its new text, while one of
 * the customer's under the same code stays and is named in a notice. Runs that are repeated or
 * broken off must end in the same state as a single one. Several tests therefore compare the
 * notices as well as the rows, both for what must be told and for what must not.
 */
#include "host/fiscal_operations.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_8_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_8_0);

// For tax 1013 the variations 0 and 2 are taken, so the new row gets 1; 1030 is free and gets 0.
// Tax 1021 is already in group 2.24 as the customer's variation 5, so it is neither added again
// nor changed.
TEST_P(Release_22_8_0, AcresTaxesTakeTheFirstFreeVariationAndAreAddedOnce) {
  insert("IMPOSTOGRUPO", "CODIGOGRUPOIMPOSTO", {{"2.24"}, {"9.99"}});
  insert("IMPOSTO", "CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO",
         {{1013, 0, "9.99", "Outro"}, {1013, 2, "9.99", "Outro"}, {1021, 5, "2.24", "Do cliente"}});
  // The currency is found by its name without the blanks around it: " Real " gives 90, while
  // "Cruzeiro Real" must not match although it contains the word.
  insert("MOEDA", "CODIGOMOEDA, NOMEMOEDA", {{90, " Real "}, {91, "Cruzeiro Real"}});

  upgrade();
  upgrade();

  EXPECT_EQ(rows("select CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO, CODIGOMOEDA from IMPOSTO "
                 "where CODIGOGRUPOIMPOSTO = '2.24' and CODIGOIMPOSTO <= 1030 order by 1"),
            (Rows{"1013|1|ICMS GNRE Comunicação|90", "1021|5|Do cliente|NULL", "1030|0|ICMS GNRE Transporte|90"}));
  // The 36 include the customer's 1021, so 35 were added, and the second run added none.
  EXPECT_EQ(count("IMPOSTO", "CODIGOGRUPOIMPOSTO = '2.24'"), 36);
}

TEST_P(Release_22_8_0, TheUserIsToldHowManySubAssessmentSettingsWentWithTheirOldTables) {
  // The indicator is read from the table, so that the row refers to one that exists in whichever
  // database the test runs on.
  const std::string indicator = row("select min(INDICADOR) from INDSUBAPURACAO");
  insert("CONFIGSUBAPURACAOICMSAM",
         "IDCONFIGURADOR, CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, CODIGOAJUSTE, INDSUBAPURACAO, TIPOTABELASPED",
         {{1, 1, 1, 130001, "AM1", indicator, "T"}});
  const char* const detail =
      "IDCONFIGURADOR, CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS1925, CODIGOAJUSTE1925, TIPOTABELASPED1925, "
      "ALIQUOTACONTRIBUICAO, CODIGOOPERACAOFIS1921, CODIGOAJUSTE1921, TIPOTABELASPED1921, IMPOSTO1926";
  // The two rows differ only in CODIGOAJUSTE1925, AM1 and AM3, which is why the notice has to list
  // that column to tell them apart.
  insert("DETALHESUBAPURACAOICMSAM", detail,
         {{1, 1, 1, 130001, "AM1", "T", 1.5, 130002, "AM2", "T", 1303},
          {1, 1, 1, 130001, "AM3", "T", 1.5, 130002, "AM2", "T", 1303}});

  const std::vector<std::string> untilNotice = upgradeUntilNotice();
  upgrade();

  EXPECT_EQ(count("CONFIGSUBAPURACAOICMSAM"), 0);
  // Told before the table goes: a run killed after the drop would find nothing left to tell.
  EXPECT_FALSE(std::ranges::any_of(untilNotice, [](const std::string& sql) {
    return UpperCase(sql).find("DROP TABLE DETALHESUBAPURACAOICMSAM") != std::string::npos;
  }));
  // The whole list is compared, so the order of the two notices counts, and a notice given twice
  // over the two runs would fail.
  EXPECT_EQ(notices,
            (Rows{"DETALHESUBAPURACAOICMSAM: a tabela das sub-apurações do ICMS/AM foi refeita com um novo leiaute, e "
                  "as suas 2 linha(s) foram descartadas (IDCONFIGURADOR, CODIGOEMPRESA, CODIGOESTAB, "
                  "CODIGOOPERACAOFIS1925, CODIGOAJUSTE1925: (1, 1, 1, 130001, AM1), (1, 1, 1, 130001, AM3)); cadastre "
                  "de novo essas configurações.",
                  "CONFIGSUBAPURACAOICMSAM: a tabela das sub-apurações do ICMS/AM foi refeita com um novo leiaute, e "
                  "as suas 1 linha(s) foram descartadas (IDCONFIGURADOR, CODIGOEMPRESA, CODIGOESTAB, "
                  "CODIGOOPERACAOFIS, CODIGOAJUSTE: (1, 1, 1, 130001, AM1)); cadastre de novo essas configurações."}));
}

TEST_P(Release_22_8_0, ARunCutOffAfterALedgerTableStillGivesItItsKeys) {
  // The run breaks off at a foreign key of the ledger table. If the rerun took the existing table
  // for a finished one, its keys would be missing for good.
  upgradeUntil("FKTOTALICMSACCFGESTABFIS foreign");
  upgrade();

  const char* const fields = "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATATOTAL, VALORTOTAL";
  // This row must go in, which shows that the two refusals below come from the one value changed
  // in each: establishment 99, then operation 120099.
  insert("TOTALICMSAC", fields, {{1, 1, 120015, 2022y / 8 / 31, 10}});
  EXPECT_THROW(insert("TOTALICMSAC", fields, {{1, 99, 120015, 2022y / 8 / 31, 10}}), EDatabaseError);
  EXPECT_THROW(insert("TOTALICMSAC", fields, {{1, 1, 120099, 2022y / 8 / 31, 10}}), EDatabaseError);
}

TEST_P(Release_22_8_0, CorrectsTheOperationsAndTagsThatItMeans) {
  CriarOperacaoFis(dm, 1970, "Crédito", 16);
  // Clears whatever lines the operation came with, so that the sequences 1 and 2 are free for the
  // loop.
  execute("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 1970");
  for (int seq : {1, 2}) {
    CriarOperacaoFisAjuste(dm, 1970, {.seq = seq, .kind = 2, .start = 2019y / 1 / 1, .end = 2020y / 3 / 31});
  }

  upgrade();

  // Both lines ended on 2020-03-31, and only the first is extended. A correction that went by the
  // operation alone would change the second too.
  EXPECT_EQ(rows("select DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 1970 order by SEQ"),
            (Rows{"2100-12-31", "2020-03-31"}));
  EXPECT_EQ(rows("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (130001, 130020, 130021) "
                 "order by CODIGOOPERACAOFIS"),
            (Rows{"Saídas com Débito do Imposto", "Débitos Especiais", "Outros Débitos - Sub-Apuração"}));
  // The neighbours 340 and 345 mark the edges of what goes: a range that reached too far on either
  // side would show here.
  EXPECT_EQ(
      rows("select CODIGONFSELAYOUTTAG from NFSELAYOUTTAG where CODIGONFSELAYOUTTAG between 340 and 348 order by 1"),
      (Rows{"340", "345", "346", "347", "348"}));
}

TEST_P(Release_22_8_0, OnPostgreSQLTheHistoryTriggersGoWithTheirFunctionsAndNoOthers) {
  if (!onPostgreSQL()) return;
  const char* const triggers =
      "select tgname, tgenabled from pg_trigger where tgname in ('funclocalaihs', 'funcpessoaauhs', "
      "'funcpessoabdhs', 'funcpercalculobd', 'jobagendabi') order by 1";
  // The pattern finds the history functions by the ending of the trigger kind plus hs anywhere in
  // the name, as in funclocalaihs.
  const auto functions = [] { return count("pg_proc", "proname ~ '(ai|au|bd)hs'"); };
  // These are preconditions: if the triggers or functions were not there to begin with, finding
  // them gone after the upgrade would prove nothing.
  ASSERT_EQ(rows(triggers).size(), 5U);
  ASSERT_GT(functions(), 0);

  upgrade();

  // Three of the five triggers are gone. D means that funcpercalculobd stays but is disabled, and
  // O that jobagendabi is still enabled.
  EXPECT_EQ(rows(triggers), (Rows{"funcpercalculobd|D", "jobagendabi|O"}));
  EXPECT_EQ(functions(), 0);
}

// The lines of Amazonas get their accents, and lose the blanks that 22.4.0 wrote after them, without a word. A line
// that the customer described otherwise, still in the release's classification and group, is the application's with a
// text of the customer's: it keeps that text, told.
TEST_P(Release_22_8_0, TheAmazonasLinesTakeTheirNewWordingButKeepATextOfTheCustomers) {
  // The text has 28 characters and 43 blanks after it, 71 in all. It must be recognised as the
  // application's in spite of the blanks, or it would be told as the customer's.
  const std::string padded = "Saidas com Debito do Imposto" + std::string(43, ' ');
  const OperationWording operations[]{
      {130001, "Saídas com Débito do Imposto", padded},
      {130019, "ICMS Substituição Tributária", "ICMS Substituicão Tributária"},
      {130035, "Informações Adicionais da Sub-Apuração - Valores Declaratórios - 1925"},
  };
  for (const auto& [code, wording, shipped] : operations) {
    // An operation that is missing is created in group 1301; one that exists may have another
    // text, so the update below sets the old one in either case.
    if (count("OPERACAOFIS", FormatSQL("CODIGOOPERACAOFIS = %s", code)) == 0) CriarOperacaoFis(dm, code, shipped, 1301);
    execute(FormatSQL("update OPERACAOFIS set DESCROPERACAOFIS = %s where CODIGOOPERACAOFIS = %s", shipped, code));
  }
  const std::string customers =
      "select CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS from OPERACAOFIS where "
      "CODIGOOPERACAOFIS = 130030";
  // The line must still have the release's group and classification, because these are what mark
  // it as the application's once its text has been changed.
  ASSERT_EQ(row(customers), "1301|ICMS 30");
  execute("update OPERACAOFIS set DESCROPERACAOFIS = 'Deduções, como as lançamos' where CODIGOOPERACAOFIS = 130030");

  upgrade();

  for (const auto& [code, wording, shipped] : operations) {
    EXPECT_EQ(row(FormatSQL("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = %s", code)), wording);
  }
  EXPECT_EQ(row("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 130030"),
            "Deduções, como as lançamos");
  // The count of 1 matters as much as the code: the three operations with shipped texts must not
  // be among those that kept theirs.
  EXPECT_THAT(notices, Contains("OPERACAOFIS.DESCROPERACAOFIS: 1 código(s) mantiveram o texto do cliente, em lugar do "
                                "novo texto da aplicação: 130030."));
  // No text was replaced against the customer's wish, so the other kind of notice, which reports
  // replaced texts, must not appear.
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("receberam o texto oficial"))));
}

// An operation under the code of a line of Amazonas with neither a text that the application gave it nor the line's
// classification is the customer's, which 22.4.0 kept: it keeps its text, told.
TEST_P(Release_22_8_0, ACustomersOperationUnderALineOfAmazonasKeepsItsText) {
  // Text and classification change together. With the classification left alone the row would
  // still pass for the application's line, the case of 130030 in the test before.
  execute(
      "update OPERACAOFIS set DESCROPERACAOFIS = 'Minha substituição', CLASSIFOPERACAOFIS = 'Minha' where "
      "CODIGOOPERACAOFIS = 130019");

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (130018, "
                 "130019) order by 1"),
            (Rows{"130018|DIFA - Débito por Diferencial de Alíquota de Material de Uso ou Consumo",
                  "130019|Minha substituição"}));
  EXPECT_THAT(notices, Contains("OPERACAOFIS: a operação fiscal 130019, com outra descrição, é "
                                "do cliente e foi mantida como estava, sem receber a descrição da versão."));
  // The notice about kept texts is for lines of the application, so it must not report this
  // operation a second time.
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("DESCROPERACAOFIS"))));
}

// An operation of the customer's under a code of Acre's ledger is kept as it is and told, even where it holds the
// classification of the release's line but is filed elsewhere. A run cut off after the ledger's operations leaves them
// the release's own: the rerun finishes without naming them.
TEST_P(Release_22_8_0, ACustomersOperationUnderACodeOfAcresLedgerIsKeptAndARerunFinishesTheReleasesOwn) {
  // The reference ends up in CLASSIFOPERACAOFIS. ICMS 05 is what the release's line would hold,
  // but group 16 instead of 1201 shows that the operation is not the release's.
  CriarOperacaoFis(dm, 120005, "Meus estornos", 16, {.reference = "ICMS 05"});
  CriarOperacaoFis(dm, 120021, "Meus valores declaratórios", 16, {.lancaCfop = true});

  upgradeUntil("120021");
  // Confirms that the first run had already added 120004, the operation that the rerun could
  // mistake for a customer's.
  ASSERT_EQ(count("OPERACAOFIS", "CODIGOOPERACAOFIS = 120004"), 1);
  // From here the list holds the rerun's notices alone, so the absence of 120004 below is about
  // the rerun.
  notices.clear();
  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCACFOP, LANCAOUTRAOPE, "
                 "CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (120004, 120005, 120021) order by 1"),
            (Rows{"120004|Outros Débitos|1201|0|1|ICMS 04", "120005|Meus estornos|16|0|0|ICMS 05",
                  "120021|Meus valores declaratórios|16|1|0|NULL"}));
  EXPECT_THAT(
      notices,
      Contains("OPERACAOFIS: a operação fiscal 120005 já existia com outra descrição, e foi mantida como estava."));
  EXPECT_THAT(
      notices,
      Contains("OPERACAOFIS: a operação fiscal 120021 já existia com outra descrição, e foi mantida como estava."));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("120004"))));
}

}  // namespace
}  // namespace tests
