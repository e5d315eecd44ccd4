/*
 * Checks the 22.8.2 migration, in which Acre's operation 120021 moves to the code 120034. The
 * tests take the cases apart: the operation is the release's and its rows follow it, the new code
 * is already the customer's and the upgrade stops, or the old code is the customer's and both
 * operations end up side by side. The others cover Roraima's special debits and taxes, official
 * texts that replace older ones, and customers' operations under codes that the release wants to
 * use. The last three leave the upgrade to helpers of the fixture.
 */
#include "host/fiscal_operations.h"
#include "support/release_test.h"

namespace tests {
namespace {

using testing::AnyOf;
using testing::Not;
using testing::StartsWith;

using Release_22_8_2 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_8_2);

TEST_P(Release_22_8_2, WhatRefersToTheRenumberedOperationFollowsIt) {
  constexpr TDate day = 2022y / 8 / 1;
  // Gives the operation an adjustment line, so that this table too has a row to follow the new
  // code.
  CriarOperacaoFisAjuste(dm, 120021, {.kind = 7, .start = day});
  insert("MODELODOCUMENTOSPED", "CODIGOMODELO", {{"ZZ"}});
  // The entry of 120004 is the control: it must keep its code while the one beside it moves.
  insert("OUTRAOPERACAOICMSAC",
         "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
         {{1, 1, 120021, day, 1, 10.5}, {1, 1, 120004, day, 1, 20}});
  insert("INFADICAPURACAOICMSAC",
         "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, SEQINFADIC, CODIGOPESSOA, CODIGOMODELO, "
         "SERIE, NUMERONF, DATADOCUMENTO, VALORAJUSTE",
         {{1, 1, 120021, day, 1, 1, 1, "ZZ", "1", 7, day, 10.5}});
  insert("TOTALICMSAC", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATATOTAL, VALORTOTAL",
         {{1, 1, 120021, day, 10.5}});

  upgrade();
  // The second run finds 120021 gone and 120034 in place, and must take that for work done, not
  // for a code that the customer occupies.
  upgrade();

  // The query asks for both codes and one row comes back, so the operation was moved and not
  // copied.
  EXPECT_EQ(
      row("select CODIGOOPERACAOFIS, CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (120021, 120034)"),
      "120034|E115");
  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMSAC order by 1"),
            (Rows{"120004|20", "120034|10.5"}));
  // One row under the new code in each table shows that nothing was lost or doubled on the way.
  // The table's name is printed when a check fails.
  for (const char* table : {"OPERACAOFISAJUSTE", "INFADICAPURACAOICMSAC", "TOTALICMSAC"}) {
    EXPECT_EQ(count(table, "CODIGOOPERACAOFIS = 120034"), 1) << table;
  }
}

// A table of the customer's that refers to the operation by a key of its own follows it to its new code, told; one
// that holds the code in a column of the name without a key keeps the old code, named.
TEST_P(Release_22_8_2, TheCustomersRowsUnderTheRenumberedOperationAreToldAndThoseWithoutAKeyNamed) {
  // The key has no rule for updates, so the server by default refuses to change a code that is in
  // use. The rows of this table have to be moved by the migration, or the renumbering would fail
  // on them.
  execute(
      "create table MEUSLANC (ID integer not null primary key, CODIGOOPERACAOFIS numeric(10,0) references "
      "OPERACAOFIS(CODIGOOPERACAOFIS), VALOR numeric(15,2))");
  // The column has the same name but no key. Nothing proves that it means the operation, so its
  // value stays, and the notice names the row for the customer to decide.
  execute("create table MINHANOTA (ID integer not null primary key, CODIGOOPERACAOFIS numeric(10,0))");
  insert("MEUSLANC", "ID, CODIGOOPERACAOFIS, VALOR", {{1, 120021, 10.5}, {2, 120004, 3}});
  insert("MINHANOTA", "ID, CODIGOOPERACAOFIS", {{1, 120021}, {2, 120004}});

  upgrade();

  EXPECT_EQ(rows("select ID, CODIGOOPERACAOFIS, VALOR from MEUSLANC order by 1"),
            (Rows{"1|120034|10.5", "2|120004|3"}));
  EXPECT_EQ(rows("select ID, CODIGOOPERACAOFIS from MINHANOTA order by 1"), (Rows{"1|120021", "2|120004"}));
  // The count is 1 and the key in brackets is that of row 1. Row 2 holds 120004 and is not
  // concerned.
  EXPECT_THAT(notices, Contains(AllOf(StartsWith("MEUSLANC.CODIGOOPERACAOFIS: 1 registro(s) do cliente passaram da "
                                                 "operação fiscal 120021 para 120034"),
                                      HasSubstr("(1)"))));
  EXPECT_THAT(notices, Contains(AllOf(StartsWith("MINHANOTA.CODIGOOPERACAOFIS: 1 registro(s) ficam com o código "
                                                 "120021"),
                                      HasSubstr("(1)"))));
  // The application's own tables follow without a word, since these notices are for tables of the
  // customer's.
  EXPECT_THAT(notices, Not(Contains(AnyOf(HasSubstr("OUTRAOPERACAOICMSAC"), HasSubstr("OPERACAOFISAJUSTE")))));
}

TEST_P(Release_22_8_2, ACustomersOwnOperation120034StopsTheReleaseAndIsNotMergedInto) {
  // The new code is taken before the upgrade by an operation that is not the release's. Moving
  // 120021 there would mix the entries of two different operations.
  CriarOperacaoFis(dm, 120034, "Do cliente", 1201);

  // The message has to name both sides, the operation that should move and the text of the one in
  // its way, so that the user can see what to renumber.
  EXPECT_THAT([&] { upgrade(); },
              testing::ThrowsMessage<Exception>(AllOf(HasSubstr("OPERACAOFIS: a operação fiscal 120021 do ICMS/AC"),
                                                      HasSubstr("\"Do cliente\" (CODIGOOPERACAOFIS: (120034))"))));

  // Both operations must be as they were after the failure, so that the upgrade can be run again
  // once the code is free.
  EXPECT_EQ(count("OPERACAOFIS", "CODIGOOPERACAOFIS = 120021"), 1);
  EXPECT_EQ(row("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 120034"), "Do cliente");
}

// 22.8.0 kept a customer's operation under 120021, with neither the text nor the classification of Acre's E115: it
// keeps its code and what uses it, told, and the release's operation goes under 120034 itself.
TEST_P(Release_22_8_2, ACustomersOperationUnder120021KeepsItsCodeAndTheReleasesGoesUnder120034) {
  constexpr TDate day = 2022y / 8 / 1;
  // The release's own operation has to go first, because the customer's takes the same code.
  execute("delete from OPERACAOFIS where CODIGOOPERACAOFIS = 120021");
  CriarOperacaoFis(dm, 120021, "Minha operação do Acre", 1201, {.reference = "Minha"});
  insert("OUTRAOPERACAOICMSAC",
         "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
         {{1, 1, 120021, day, 1, 10.5}});

  upgrade();
  // 120034 is now taken by the release's own operation. That must not stop the second run, as a
  // customer's operation under that code does in the test above.
  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, DESCROPERACAOFIS, CLASSIFOPERACAOFIS from OPERACAOFIS where "
                 "CODIGOOPERACAOFIS in (120021, 120034) order by 1"),
            (Rows{"120021|Minha operação do Acre|Minha",
                  "120034|Informações Adicionais - Valores Declaratórios - E115|E115"}));
  // The entry was made under the customer's operation, so it must not follow the release's to
  // 120034.
  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMSAC"), (Rows{"120021|10.5"}));
  EXPECT_THAT(notices, Contains("OPERACAOFIS: a operação fiscal 120021, com outra descrição, é "
                                "do cliente e foi mantida como estava, sem passar para o código 120034."));
}

TEST_P(Release_22_8_2, RoraimasSpecialDebitsKeepWhetherTheAssessmentGeneratedThemEvenWhenTheRunIsCutOff) {
  constexpr TDate day = 2022y / 8 / 1;
  // The three rows cover the values that the old column can hold here: 1, 0 and null.
  insert("TOTALICMSRRDEBESPECIAIS",
         "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, SEQ, CODIGOIMPOSTO, VARIACAOIMPOSTO, DATAVCTODEBITO, VALORDEBITO, "
         "CODIGOOPERACAOFIS, AJUSTESPED, TIPOTABELASPED, GERADOAPURACAO",
         {{1, 1, day, 1, 1449, 0, day, 10, 40001, "A", "T", 1},
          {1, 1, day, 2, 1449, 0, day, 20, 40001, "A", "T", 0},
          {1, 1, day, 3, 1449, 0, day, 30, 40001, "A", "T", Null}});

  // The run breaks off at the statement that fills the new column from the old one. The rerun then
  // finds a table halfway between the layouts and must still carry the 1 of the first row over.
  upgradeUntil("set ORIGEMDADO");
  upgrade();

  // A null, where nothing says who made the debit, becomes 0 like the rows that the assessment did
  // not generate.
  EXPECT_EQ(rows("select SEQ, VALORDEBITO, ORIGEMDADO from TOTALICMSRRDEBESPECIAIS order by SEQ"),
            (Rows{"1|10|1", "2|20|0", "3|30|0"}));
  // The old column may go only after its values are copied, since it is their only source.
  EXPECT_FALSE(dm.TabelaCampoExiste("TOTALICMSRRDEBESPECIAIS", "GERADOAPURACAO"));
}

TEST_P(Release_22_8_2, RoraimaGetsEveryTaxOfEverySectorBesideTheCodesThatAcreUses) {
  upgrade();

  // The total guards against taxes skipped because their code was in use: such a code must get
  // another variation instead.
  EXPECT_EQ(count("IMPOSTO", "CODIGOGRUPOIMPOSTO = '2.26'"), 102);
  // Code 1045 has variation 0 from Acre, so Roraima's tax takes variation 1, while 3045 is free
  // and gets 0. The 1 in the order by is the first column selected, the variation.
  EXPECT_EQ(rows("select VARIACAOIMPOSTO, DESCRIMPOSTO from IMPOSTO where CODIGOIMPOSTO in (1045, 3045) "
                 "order by CODIGOIMPOSTO, 1"),
            (Rows{"0|ICMS GNRE Combustíveis", "1|ICMS Diferencial de Alíquotas (Agricultura)",
                  "0|ICMS Diferencial de Alíquotas (Indústria)"}));
}

// The official texts of a risk factor and of four operations of Santa Catarina go over the customer's, and the notices
// keep the old texts.
TEST_P(Release_22_8_2, OfficialTextsGoOverTheCustomersAndTheNoticesKeepTheOldOnes) {
  execute("delete from FATORRISCO where CODIGOFATORRISCO = '01.19.035'");
  insert("FATORRISCO", "CODIGOFATORRISCO, DESCRFATORRISCO, DATAINICIAL",
         {{"01.19.035", "Estireno (nosso)", 2014y / 1 / 1}});
  // The operation may be missing from the database, so it is created if need be; the update then
  // sets the customer's text in either case.
  if (count("OPERACAOFIS", "CODIGOOPERACAOFIS = 1964") == 0) CriarOperacaoFis(dm, 1964, "Bares (nosso)", 16);
  execute("update OPERACAOFIS set DESCROPERACAOFIS = 'Bares (nosso)' where CODIGOOPERACAOFIS = 1964");

  upgrade();

  EXPECT_EQ(row("select DESCRFATORRISCO from FATORRISCO where CODIGOFATORRISCO = '01.19.035'"),
            "Estilbenzeno (etilbenzeno)");
  EXPECT_EQ(row("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 1964"),
            "Crédito presumido para bares, restaurantes e estabelecimentos similares");
  // Code and old text must be in one and the same notice, or the customer could not tell which
  // text belonged to which code.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FATORRISCO"), HasSubstr("01.19.035"), HasSubstr("Estireno (nosso)"))));
  EXPECT_THAT(notices,
              Contains(AllOf(testing::StartsWith("OPERACAOFIS"), HasSubstr("1964"), HasSubstr("Bares (nosso)"))));
}

// 57305 holds the text that the application shipped it with, which gives way to the official one without a word; a
// text of the customer's is told.
TEST_P(Release_22_8_2, TheShippedTextOf57305TakesTheOfficialOneWithoutAWord) {
  // Makes sure that the database still holds the shipped text, since the test is about that text
  // and not about one of the customer's.
  ASSERT_EQ(row("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 57305"), "Operação 57305");
  // Each entry gives the code, the text expected after the upgrade and the text held before it.
  const OperationWording operations[]{
      {57305,
       "Estorno de débito do imposto recolhido decorrente da emissão de Nota Fiscal Complementar para regularização de "
       "preço ou quantidade ou correção do valor do imposto",
       "Operação 57305"},
  };
  expectOperationWordings(operations);
}

TEST_P(Release_22_8_2, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  // Code 100086 is new in this release, so whatever is found under it before the upgrade cannot
  // come from the application.
  constexpr CustomersOperation operations[]{{100086, 16}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

TEST_P(Release_22_8_2, ACustomersOperationUnderACodeOfRoraimasLedgerIsKeptAndTold) {
  // The same rule as for 100086, here for a ledger: a code that is taken gets none of the
  // release's lines.
  constexpr CustomersOperation operations[]{{140020, 16}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

}  // namespace
}  // namespace tests
