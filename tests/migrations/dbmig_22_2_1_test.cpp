/*
 * Exercises the 22.2.1 upgrade: the move of the regime columns between the admission tables, and
 * income-tax incidence 9 for a group of pay items, written both to EVENTO and to this month's
 * version in EVENTOHISTORICO. Tests seed rows, run the upgrade and read both sides back. The
 * incidence tests first set VERSAOLEIAUTEESOCIAL to null, since another layout, such as 6, leaves
 * the pay items alone. Cut or failed runs are followed by a full one, which must finish the work
 * without loss or duplicates.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_2_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_22_2_1);

// The upgrade dates its new versions on the first of the current month, so expected dates are
// derived from DataAtual() and not written as constants.
TDate firstOfThisMonth() {
  const TDate today = DataAtual();
  return today.year() / today.month() / 1;
}

TEST_P(Release_22_2_1, MovesEveryRegimeAsItIsEvenWithoutMandatoryDataOrWhenCutOff) {
  // The keys overlap only in part: (2, 901) has mandatory data but no regimes, while (2, 902) and
  // (2, 903) have no mandatory row to receive theirs.
  insert("DADOSOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR", {{1, 901}, {1, 902}, {2, 901}});
  insert("DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, REGIMEPREV, REGIMETRAB",
         {{1, 901, 1, 2}, {1, 902, Null, 1}, {2, 902, 3, Null}, {2, 903, Null, Null}});

  // The cut comes at the statement that drops the old column, whose syntax differs between the
  // servers. The full run must then cope with regimes that may have been moved already.
  upgradeUntil(onFirebird() ? "drop REGIMETRAB" : "drop column REGIMETRAB");
  upgrade();

  // The third row is (2, 901), left empty; the fourth is (2, 902), created to hold its regime 3.
  // (2, 903) gets no row, as both its regimes are null.
  EXPECT_EQ(
      rows(
          "select REGIMEPREV, REGIMETRAB from DADOSOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR > 900 order by CODIGOEMPRESA, CODIGOFUNCCONTR"),
      (Rows{"1|2", "NULL|1", "NULL|NULL", "3|NULL"}));
  EXPECT_FALSE(dm.TabelaCampoExiste("DADOSNAOOBRIGATORIOSADMISSAO", "REGIMETRAB"));
}

TEST_P(Release_22_2_1, MovesTheRegimesOfManyAdmissionsInOneCommit) {
  std::vector<std::vector<Variant>> admissions;
  Rows regimes;
  // The two regimes cycle with different periods, 3 and 2, so swapped columns or shifted rows
  // show: 10001 gives 3 and 2, 10002 gives 1 and 1.
  for (int contract = 10001; contract <= 11201; ++contract) {
    admissions.push_back({1, contract, contract % 3 + 1, contract % 2 + 1});
    regimes.push_back(Format("%d|%d|%d", contract, contract % 3 + 1, contract % 2 + 1));
  }
  insert("DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, REGIMEPREV, REGIMETRAB", admissions);

  // The rows that the first statement adds, and the first updates, reach the server before the cut.
  upgradeUntil("CODIGOFUNCCONTR = 11150");
  // No mandatory rows were seeded for these contracts, so a count of zero means that the added
  // rows were rolled back along with the updates.
  EXPECT_EQ(count("DADOSOBRIGATORIOSADMISSAO", "CODIGOFUNCCONTR > 10000"), 0);

  upgrade();
  EXPECT_EQ(rows("select CODIGOFUNCCONTR, REGIMEPREV, REGIMETRAB from DADOSOBRIGATORIOSADMISSAO "
                 "where CODIGOFUNCCONTR > 10000 order by 1"),
            regimes);
}

TEST_P(Release_22_2_1, RecordsIncidence9InThisMonthsVersionOfEachPayItemOfTheGroup) {
  const TDate old = 2020y / 1 / 1;
  const TDate month = firstOfThisMonth();
  const TDateTime changed = std::chrono::local_days{2021y / 3 / 4} + 15h + 30min;
  execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = null");
  // 9001 belongs to the group by its incidence 0, whatever its structure; 9002 and 9003 belong by
  // their structure. 9004 has the shorter code 03.01.51 and incidence 11, so it must stay out.
  insert("EVENTO", "CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, DATAINICIAL, DATAHORALCTO, TETOREMUN",
         {
             {9001, "Pela incidência", "01.01", 0, old, changed, "1"},
             {9002, "Pela estrutura", "03.01.51.01.02", 11, old, changed, "0"},
             {9003, "Já com versão", "98.04.02", 11, old, changed, "0"},
             {9004, "Fora do grupo", "03.01.51", 11, old, changed, "0"},
         });
  // The three items cover the three ways to a version: 9001 has no history and starts at 1, 9002
  // follows its last number, 4, with 5, and 9003 reuses this month's version 2.
  insert("EVENTOHISTORICO",
         "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, INCIDESOCIALCP, TETOREMUN",
         {
             {9002, old, 4, "Antiga", 11, 11, "0"},
             {9003, old, 1, "Antiga", 11, 11, "0"},
             {9003, month, 2, "Antiga", 11, 11, "0"},
         });

  upgrade();
  upgrade();

  // The versions copy the item's values, including its DATAHORALCTO. INCIDESOCIALCP was not given
  // for the items, so NULL must replace even the 11 that the version of 9003 held.
  EXPECT_EQ(
      rows(FormatSQL(
          "select CODIGOEVENTO, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, INCIDESOCIALCP, TETOREMUN from EVENTOHISTORICO "
          "where CODIGOEVENTO > 9000 and DATAINICIAL = %s and DATAHORALCTO = %s and TIPOALTERACAOESOCIAL = 2 "
          "and EVENTOMOTIVOALTERACAO = '3' and ALTERACAOESOCIAL = '7' order by 1",
          month, changed)),
      (Rows{"9001|1|Pela incidência|9|NULL|1", "9002|5|Pela estrutura|9|NULL|0", "9003|2|Já com versão|9|NULL|0"}));
  // Three seeded versions plus the new ones of 9001 and 9002 make five. The two from 2020 keep
  // their old text and incidence.
  EXPECT_EQ(count("EVENTOHISTORICO", "CODIGOEVENTO > 9000"), 5);
  EXPECT_EQ(count("EVENTOHISTORICO", "CODIGOEVENTO > 9000 and DESCREVENTO = 'Antiga' and INCIDESOCIALIRRF = 11"), 2);
  EXPECT_EQ(
      rows(FormatSQL(
          "select CODIGOEVENTO from EVENTO where CODIGOEVENTO > 9000 and INCIDESOCIALIRRF = 9 and DATAINICIAL = %s order by 1",
          month)),
      (Rows{"9001", "9002", "9003"}));
  // Told once, by the first run, with the sample's items of the group.
  EXPECT_EQ(std::ranges::count_if(notices, [](const std::string& each) { return each.starts_with("EVENTO:"); }), 1);
  // Of the seven items told, three are seeded here; the other four come from the sample.
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("EVENTO: 7 evento(s) passaram à incidência 9 do IRRF a partir de " +
                                       DateToStr(month) + ", com uma versão desse mês no histórico"),
                             HasSubstr("; 9001 (incidência 0); 9002 (incidência 11); 9003 (incidência 11)."))));
}

// The incidences share a type: a copy that puts one in another's place would pass unseen.
TEST_P(Release_22_2_1, ANewVersionOfAPayItemKeepsEachIncidenceInItsOwnColumn) {
  execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = null");
  // Three different values, 11, 12 and 13, make any exchange between the columns visible, while 0
  // becomes 9.
  insert("EVENTO",
         "CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, INCIDESOCIALCP, INCIDESOCIALFGTS, "
         "INCIDESOCIALCONTRSIND, DATAINICIAL, TETOREMUN",
         {{9001, "Sem versão", "01.01", 0, 11, 12, 13, TDate(2020y / 1 / 1), "1"}});

  upgrade();

  EXPECT_EQ(
      rows("select INCIDESOCIALIRRF, INCIDESOCIALCP, INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND from EVENTOHISTORICO "
           "where CODIGOEVENTO = 9001"),
      (Rows{"9|11|12|13"}));
}

TEST_P(Release_22_2_1, LeavesThePayItemsOfAnotherESocialLayoutAndACustomersOwnExportLayout) {
  execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = 6");
  // Incidence 0 would bring this item into the group under a null layout, so it is the layout
  // version 6 alone that keeps it unchanged.
  insert("EVENTO", "CODIGOEVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, TETOREMUN", {{9001, "03.01.01", 0, "0"}});
  insert("LAYOUTARQCONTABILIZACAO", "CODIGOLAYOUTCONTABILIZACAO, DESCRLAYOUT", {{-1, "Do cliente"}});

  upgrade();

  EXPECT_EQ(row("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 9001"), "0");
  EXPECT_EQ(count("EVENTOHISTORICO", "CODIGOEVENTO = 9001"), 0);
  EXPECT_EQ(row("select DESCRLAYOUT from LAYOUTARQCONTABILIZACAO where CODIGOLAYOUTCONTABILIZACAO = -1"), "Do cliente");
}

// An item of the group whose last version holds the highest number that the column takes cannot get this month's
// after it: the step stops before it changes anything, naming that version. An item that has this month's already
// gets none, and may hold that number.
TEST_P(Release_22_2_1, AVersionAtTheLimitOfItsNumberStopsTheStepNamingIt) {
  const TDate old = 2020y / 1 / 1;
  // The column's type decides the highest number, so the test asks the database and works at the
  // real limit of either type.
  const bool small = dm.TipoDoCampo("EVENTOHISTORICO", "SEQUENCIA")->type == TFieldType::Smallint;
  const std::int64_t limit = small ? 32767 : 2147483647;
  execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = null");
  insert("EVENTO", "CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, DATAINICIAL, TETOREMUN",
         {{9002, "Pela estrutura", "03.01.51.01.02", 11, old, "0"}, {9003, "Já com versão", "98.04.02", 11, old, "0"}});
  insert("EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, TETOREMUN",
         {{9002, old, limit, "Antiga", 11, "0"}, {9003, firstOfThisMonth(), limit, "Antiga", 11, "0"}});

  EXPECT_THAT([&] { upgrade(); },
              testing::ThrowsMessage<Exception>(testing::AllOf(HasSubstr("EVENTOHISTORICO: 1 versão(ões) de evento"),
                                                               HasSubstr(Format("(9002, 2020-01-01, %d)", limit)),
                                                               testing::Not(HasSubstr("(9003")))));
  // The incidence still being 11 shows that the failure came before the pay items were written.
  EXPECT_EQ(row("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 9002"), "11");

  // Lowering the number to 4 leaves room for the next, and the same upgrade then goes through,
  // adding version 5 with incidence 9 and leaving version 4 at 11.
  execute("update EVENTOHISTORICO set SEQUENCIA = 4 where CODIGOEVENTO = 9002");
  upgrade();

  EXPECT_EQ(rows("select SEQUENCIA, INCIDESOCIALIRRF from EVENTOHISTORICO where CODIGOEVENTO = 9002 order by 1"),
            (Rows{"4|11", "5|9"}));
}

}  // namespace
}  // namespace tests
