/*
 * Checks the 22.8.1 migration: the foreign keys of the ledgers of Tocantins and Roraima, a
 * classification for Acre, new taxes, and corrections to eSocial rows. Most tests write rows that
 * the migration should change next to similar ones that it should leave, and expect a notice to
 * name the first and not the second. The test of the foreign keys works the other way round: it
 * upgrades first and then tries deletes and updates on the result.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_8_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_8_1);

TEST_P(Release_22_8_1, RoraimasEntriesGoWithTheirOperationWhileTocantinssHoldOnToIt) {
  upgrade();
  // The document below refers to this model, so it has to exist first.
  insert("MODELODOCUMENTOSPED", "CODIGOMODELO", {{"ZZ"}});
  for (const auto& [uf, operation] : {std::pair{"TO", 170004}, {"RR", 170005}}) {
    insert(Format("OUTRAOPERACAOICMS%s", uf),
           "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, VALOROUTRAOPERACAOFIS",
           {{1, 1, operation, 2022y / 8 / 1, 1, 10}});
  }
  // This row repeats the company, establishment, operation, date and sequence of Roraima's entry,
  // and so hangs on it: deleting the operation must reach it through the entry.
  insert("INFADICAPURACAOICMSRR",
         "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, SEQINFADIC, CODIGOPESSOA, CODIGOMODELO, "
         "SERIE, NUMERONF, DATADOCUMENTO, VALORAJUSTE",
         {{1, 1, 170005, 2022y / 8 / 1, 1, 1, 1, "ZZ", "1", 7, 2022y / 8 / 1, 10}});

  // Tocantins' key refuses the delete while an entry uses the operation, but passes a change of
  // code on, so the entry follows from 170004 to 170099.
  EXPECT_THROW(execute("delete from OPERACAOFIS where CODIGOOPERACAOFIS = 170004"), EDatabaseError);
  execute("update OPERACAOFIS set CODIGOOPERACAOFIS = 170099 where CODIGOOPERACAOFIS = 170004");
  EXPECT_EQ(row("select CODIGOOPERACAOFIS from OUTRAOPERACAOICMSTO"), "170099");
  execute("delete from OPERACAOFIS where CODIGOOPERACAOFIS = 170005");
  // Counts are never negative, so a sum of 0 means that both tables are empty.
  EXPECT_EQ(count("OUTRAOPERACAOICMSRR") + count("INFADICAPURACAOICMSRR"), 0);
}

// Acre's operation 120017 takes its line of the ledger over a classification of the customer's, which is told; one that
// holds it already is not.
TEST_P(Release_22_8_1, AcresDifferentialRateLineTakesItsClassificationAndTellsTheCustomersOwn) {
  execute("update OPERACAOFIS set CLASSIFOPERACAOFIS = 'Linha do cliente' where CODIGOOPERACAOFIS = 120017");

  upgrade();

  EXPECT_EQ(row("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 120017"), "ICMS 17");
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("OPERACAOFIS.CLASSIFOPERACAOFIS: 1 código(s)"),
                                      HasSubstr("120017 (era \"Linha do cliente\")"))));

  // The first notice would otherwise still be in the list. The operation now holds ICMS 17, so the
  // second run has nothing to replace.
  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("CLASSIFOPERACAOFIS"))));
}

TEST_P(Release_22_8_1, TocantinssTaxesHaveNoCurrency) {
  upgrade();

  // count(CODIGOMOEDA) skips nulls, so 0 beside 11 rows means that none of them has a currency.
  EXPECT_EQ(
      row("select count(*), count(CODIGOMOEDA), min(DESCRPROTOCOLO) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.25'"),
      "11|0|0");
}

// The returns that go are told by their keys.
TEST_P(Release_22_8_1, DeletesOnlyTheReturnsOfWorkplacesThatBeginWithEsocial) {
  // Row 902 has the word at the end and in capitals, and row 903 has no workplace, so a search
  // anywhere in the text, or one that took a null for a match, would delete too much.
  insert("ESOCIALRET5011IDELOTACAO", "SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, CODLOTACAO",
         {{901, 1, 1, "S-5011", "eSocial-7"}, {902, 1, 1, "S-5011", "7-ESOCIAL"}, {903, 1, 1, "S-5011", Null}});

  upgrade();

  EXPECT_EQ(rows("select SEQEVENTO from ESOCIALRET5011IDELOTACAO where SEQEVENTO > 900 order by 1"),
            (Rows{"902", "903"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALRET5011IDELOTACAO:"), HasSubstr("(901, 1, 1, S-5011)"),
                                      Not(HasSubstr("902")), Not(HasSubstr("903")))));
}

TEST_P(Release_22_8_1, MovesThePhaseInDatesOfProductionAndCreatesNone) {
  constexpr TDate before = 2021y / 7 / 1;
  execute("delete from ESOCIALFASEAMENTO");
  // Rows one and three are the phases to move. Row two differs from the first in its phase and row
  // four in its environment, so each shows one condition of the update.
  insert("ESOCIALFASEAMENTO", "TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO, DATAENVIO, DATA",
         {{1, 4, 3, before, before}, {1, 5, 3, before, before}, {1, 7, 4, before, before}, {2, 4, 3, before, before}});

  upgrade();

  // Four rows go in and four come out, so no missing phase was created. Phase 4 gets two different
  // dates, 22 August for sending and 1 August for the other, while phase 7 gets 1 January 2023 in
  // both.
  EXPECT_EQ(rows("select DATAENVIO, DATA from ESOCIALFASEAMENTO order by TIPOAMBIENTE, CODIGOFASEAMENTO"),
            (Rows{"2022-08-22|2022-08-01", "2021-07-01|2021-07-01", "2023-01-01|2023-01-01", "2021-07-01|2021-07-01"}));
  // The dates that moved are told with what they held; those of other phases or of the test environment are not.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("ESOCIALFASEAMENTO: 2 data(s) de faseamento"),
                                      HasSubstr("faseamento 4, evento 3: envio 01/07/2021 e data 01/07/2021"),
                                      HasSubstr("faseamento 7, evento 4: envio 01/07/2021"))));
}

// Tocantins' ledger and its E115 keep off a customer's operation under their codes.
TEST_P(Release_22_8_1, ACustomersOperationUnderACodeOfTocantinsLedgerIsKeptAndTold) {
  constexpr CustomersOperation operations[]{{170001, 16}, {170034, 16}};
  // The helper also runs the upgrade, which is why none is called here.
  expectCustomersOperationsKeptWithoutLines(operations);
}

}  // namespace
}  // namespace tests
