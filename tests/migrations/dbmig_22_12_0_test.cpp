/*
 * Checks a release that remakes the lawsuit tax tables by payment, where they were kept by worker
 * and line, and that closes, adds and describes fiscal operations and their adjustment lines. The
 * lawsuit tests share insertLawsuitTaxes, which needs the tables in their old shape, and
 * expectLawsuitTaxesByPayment, which needs a run that got to its end. Between the two they cut
 * runs off or make them stop, and then upgrade again. The tests on operations put customer's rows
 * under codes that the release uses and check that these stay and are named in the notices.
 */
#include "host/fiscal_operations.h"
#include "support/chain.h"
#include "support/published_tables.h"
#include "support/release_test.h"

namespace tests {
namespace {

// Keeps one set of lawsuit taxes in the old shape together with what it has to become, so that a
// plain run, a repeated one and those that were cut off or stopped are measured against the same
// result.
class Release_22_12_0 : public ReleaseTest {
 protected:
  // Ana is paid twice in November and once in December; Beto shares her November payment.
  static void insertLawsuitTaxes() {
    constexpr TDate outubro = 2022y / 10 / 1;
    // Ana's two equal texts for November have to count once, and her December line has none. The
    // apostrophe in Beto's text would break a statement into which the text was pasted unescaped.
    insert("FUNCPROCESSOTRABTRIB", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS",
           {{1, "P9", "Ana", 1, 2022y / 11 / 7, "Acordo"},
            {1, "P9", "Ana", 2, 2022y / 11 / 7, "Acordo"},
            {1, "P9", "Ana", 3, 2022y / 12 / 7, Null},
            {1, "P9", "Beto", 1, 2022y / 11 / 7, "Sentença d'ofício"}});
    // The amounts differ from column to column, so that a sum landing in the wrong one shows:
    // 100.1 + 200.2 = 300.3, 1 + 10 = 11, 2 + 20 = 22 and 3 + 30 = 33.
    insert("FUNCPROCESSOTRABTRIBCOMPET",
           "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, VRBCCPMENSAL, VRBCCP13, VRRENDIRRF, VRRENDIRRF13",
           {{1, "P9", "Ana", 1, outubro, 100.1, 1, 2, 3},
            {1, "P9", "Ana", 2, outubro, 200.2, 10, 20, 30},
            {1, "P9", "Ana", 3, outubro, 400, 0, 0, 0}});
    // Code 113851 is in both November lines and adds up to 8 + 16.5 = 24.5; 593656 is in one of
    // them and keeps its 5, since each code is summed apart.
    insert("FUNCPROCESSOTRABTRIBCR", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, CODIGORECEITA, VALORCR",
           {{1, "P9", "Ana", 1, outubro, 113851, 8},
            {1, "P9", "Ana", 1, outubro, 593656, 5},
            {1, "P9", "Ana", 2, outubro, 113851, 16.5}});
  }

  // Reads DATAPGTO from all four tables, though insertLawsuitTaxes gives it to
  // FUNCPROCESSOTRABTRIB alone: the payment date has to reach the others through the worker and
  // line they belonged to. The filter on P9 lets a test add other lawsuits beside these.
  static void expectLawsuitTaxesByPayment() {
    const auto of = [](const char* table, const char* fields, const char* order) {
      return rows(Format("select DATAPGTO, %s from %s where NRPROCTRAB = 'P9' order by %s", fields, table, order));
    };
    // Equal texts are kept once and different ones joined with a semicolon. A payment without any
    // stays null, not an empty text.
    EXPECT_EQ(of("FUNCPROCESSOTRABTRIB", "OBS", "1"),
              (Rows{"2022-11-07|Acordo; Sentença d'ofício", "2022-12-07|NULL"}));
    // Ana's two November lines become one row of hers, so the four old lines leave three.
    EXPECT_EQ(of("FUNCPROCESSOTRABTRIBCPF", "CPFTRAB", "1, 2"),
              (Rows{"2022-11-07|Ana", "2022-11-07|Beto", "2022-12-07|Ana"}));
    EXPECT_EQ(of("FUNCPROCESSOTRABTRIBCOMPET", "COMPETENCIA, VRBCCPMENSAL, VRBCCP13, VRRENDIRRF, VRRENDIRRF13", "1"),
              (Rows{"2022-11-07|2022-10-01|300.3|11|22|33", "2022-12-07|2022-10-01|400|0|0|0"}));
    EXPECT_EQ(of("FUNCPROCESSOTRABTRIBCR", "CODIGORECEITA, VALORCR", "2"),
              (Rows{"2022-11-07|113851|24.5", "2022-11-07|593656|5"}));
  }
};
ON_BOTH_SERVERS(Release_22_12_0);

// Paraná's old adjustment codes end on 2023-01-01, but not a line that starts later.
TEST_P(Release_22_12_0, ClosingAnAdjustmentLineNeverEndsItBeforeItStarts) {
  for (int operacao : {66000, 66015, 66020}) {
    // Lines already under these codes would mix with the ones inserted below, and the expected
    // rows list those alone.
    execute(Format("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = %d", operacao));
    CriarOperacaoFis(dm, operacao, "Ajuste PR", 16, {});
  }
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
         {{66000, 1, 1, 2023y / 6 / 1, SemDataFinal, "PR000001", "PR"},
          {66015, 2, 1, 2022y / 1 / 1, SemDataFinal, "PR000003", "PR"},
          {66020, 1, 1, 2020y / 1 / 1, SemDataFinal, "PR000004", "PR"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, SEQ, DATAINICIAL, DATAFINAL from OPERACAOFISAJUSTE "
                 "where CODIGOOPERACAOFIS in (66000, 66015, 66020) order by 1, 2"),
            (Rows{"66000|1|2023-06-01|2100-12-31", "66015|2|2022-01-01|2100-12-31", "66020|1|2020-01-01|2023-01-01"}));
  EXPECT_THAT(notices, testing::Contains("OPERACAOFISAJUSTE: 1 registro(s) começa(m) depois de 01/01/2023 e não "
                                         "foi(ram) encerrado(s) nessa data (CODIGOOPERACAOFIS, SEQ: (66000, 1))."));
}

// Most of Parana's new operations get a description that the release makes up; it is the release's own text, not a
// customer's, and each operation gets its line.
TEST_P(Release_22_12_0, EachOfParanasNewOperationsGetsItsAdjustmentLine) {
  upgrade();
  // Both ends of between are included, so 66699 - 66603 + 1 = 97 codes, and as many lines.
  EXPECT_EQ(count("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS between 66603 and 66699 and SIGLAESTADO = 'PR'"), 97);
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("OPERACAOFIS: a operação fiscal"))));
}

TEST_P(Release_22_12_0, CarriesTheLawsuitTaxesOverAndKeepsThemOnASecondRun) {
  insertLawsuitTaxes();

  upgrade();
  expectLawsuitTaxesByPayment();
  EXPECT_THAT(notices, Contains(HasSubstr("2 linha(s) de um mesmo trabalhador e data foram somadas em uma")));
  EXPECT_THAT(notices, Contains(HasSubstr("processo P9, CPF Ana, pago em 2022-11-07 (2 linhas)")));
  // Ana's and Beto's observations of their November payment are now the payment's one.
  EXPECT_THAT(notices, Contains("FUNCPROCESSOTRABTRIB: as observações passam a ser do pagamento; as de linhas "
                                "diferentes de 1 pagamento(s) foram juntadas em uma: empresa 1, processo P9, pago em "
                                "2022-11-07 (CPF Ana, Beto)."));

  // Now the tables already have the new shape. A run that took them for the old one and added
  // again would change the amounts or the joined texts.
  upgrade();
  expectLawsuitTaxesByPayment();
}

// One worker's two lines of a payment with observations of their own: both texts stay in the payment's, told.
TEST_P(Release_22_12_0, TheObservationsOfOneWorkersLinesJoinedAreTold) {
  insert("FUNCPROCESSOTRABTRIB", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS",
         {{1, "P9", "Ana", 1, 2022y / 11 / 7, "Acordo"}, {1, "P9", "Ana", 2, 2022y / 11 / 7, "Parcela de março"}});

  upgrade();

  EXPECT_EQ(rows("select DATAPGTO, OBS from FUNCPROCESSOTRABTRIB where NRPROCTRAB = 'P9'"),
            (Rows{"2022-11-07|Acordo; Parcela de março"}));
  // Here the count is of payments, not of lines, and the worker is named once although both texts
  // are hers.
  EXPECT_THAT(notices, Contains("FUNCPROCESSOTRABTRIB: as observações passam a ser do pagamento; as de linhas "
                                "diferentes de 1 pagamento(s) foram juntadas em uma: empresa 1, processo P9, pago em "
                                "2022-11-07 (CPF Ana)."));
}

// Firebird keeps a NUMERIC(14,2) that overflows, and PostgreSQL fails without naming the rows.
TEST_P(Release_22_12_0, SumsThatDoNotFitTheirColumnStopTheReleaseBeforeAnythingIsDroppedNamingThePayment) {
  insertLawsuitTaxes();
  // Each half fits; Ana's two November rows of one period (and revenue code) add up to 1.2 trillion.
  const struct {
    // The first two fields name the column to overfill, and the third holds the condition that
    // picks two rows of one group: a sum is made for each payment, worker and period, and in the
    // second table for each revenue code too.
    const char* table;
    const char* column;
    const char* rows;
  } overflows[]{{"FUNCPROCESSOTRABTRIBCOMPET", "VRRENDIRRF13", "SEQ in (1, 2)"},
                {"FUNCPROCESSOTRABTRIBCR", "VALORCR", "SEQ in (1, 2) and CODIGORECEITA = 113851"}};
  for (const auto& [table, column, rowsThatOverflow] : overflows) {
    SCOPED_TRACE(table);
    // NUMERIC(14,2) has twelve digits before the point and ends at 999999999999.99, so
    // 600000000000 can be stored in each row while the sum of the two cannot.
    execute(Format("update %s set %s = 600000000000 where CPFTRAB = 'Ana' and %s", table, column, rowsThatOverflow));

    const std::string failure = failureOf([&] { upgrade(); });
    EXPECT_THAT(failure, HasSubstr(Format("as somas das linhas destes pagamentos não cabem em %s.%s, que fica "
                                          "NUMERIC(14,2)",
                                          table, column)));
    // The bracket is left open because the key ends at the period in one table and goes on with
    // the revenue code in the other.
    EXPECT_THAT(failure, HasSubstr("(1, P9, 2022-11-07, Ana, 2022-10-01"));
    // These words belong to the notice for an amount that stands alone in its group; a sum must
    // not be told that way.
    EXPECT_THAT(failure, testing::Not(HasSubstr("sem nada somado")));
    // Ana has three rows in either table before the run. Carried over they would be two, so three
    // show that the stop came first.
    EXPECT_EQ(count(table, "CPFTRAB = 'Ana'"), 3);
    // Only the official texts of the operations, which the release gives before.
    EXPECT_THAT(notices, testing::Each(testing::StartsWith("OPERACAOFIS.DESCROPERACAOFIS: ")));

    // Brings the overfilled rows down again, because the next pass uses the same database. The
    // fixture's other amounts go up to 400 and are not touched.
    execute(Format("update %s set %s = 1 where %s > 1000", table, column, column));
  }
  // Both at once are named in one stop.
  for (const auto& [table, column, rowsThatOverflow] : overflows)
    execute(Format("update %s set %s = 600000000000 where CPFTRAB = 'Ana' and %s", table, column, rowsThatOverflow));
  // With both tables overfilled, the release has to look at each of them before it stops; one that
  // gave up at the first would leave the second name out.
  const std::string failure = failureOf([&] { upgrade(); });
  for (const auto& [table, column, rowsThatOverflow] : overflows) {
    EXPECT_THAT(failure, HasSubstr(Format("não cabem em %s.%s", table, column)));
    execute(Format("update %s set %s = 1 where %s > 1000", table, column, column));
  }
  upgrade();
  // Rows of workers are counted rather than compared through expectLawsuitTaxesByPayment, since
  // the amounts set to 1 no longer add up to the fixture's sums. The three are Ana in November,
  // Beto in November and Ana in December.
  EXPECT_EQ(count("FUNCPROCESSOTRABTRIBCPF", "NRPROCTRAB = 'P9'"), 3);
}

// Nothing is added to a payment's only line: its amount is told as one that does not fit, not as a sum. Firebird keeps
// in a NUMERIC(14,2) an amount beyond its precision; on PostgreSQL the customer made the amount a floating number,
// which the table made anew does not keep.
TEST_P(Release_22_12_0, AnAmountOfASingleLineThatDoesNotFitStopsTheReleaseToldAsSuch) {
  insertLawsuitTaxes();
  const char* const column =
      onFirebird() ? "FUNCPROCESSOTRABTRIBCOMPET.VRBCCPMENSAL" : "FUNCPROCESSOTRABTRIBCR.VALORCR";
  if (onFirebird()) {
    // SEQ 3 is Ana's only line paid in December, so nothing is added to its amount.
    execute("update FUNCPROCESSOTRABTRIBCOMPET set VRBCCPMENSAL = 1200000000000.00 where CPFTRAB = 'Ana' and SEQ = 3");
  } else {
    execute("alter table FUNCPROCESSOTRABTRIBCR alter VALORCR type double precision");
    // Code 593656 is in one row only. Ana has two November lines, yet the amount counts as single,
    // because the groups of this table are split by revenue code.
    execute("update FUNCPROCESSOTRABTRIBCR set VALORCR = 1200000000000 where CODIGORECEITA = 593656");
  }

  const std::string failure = failureOf([&] { upgrade(); });
  EXPECT_THAT(failure, HasSubstr(Format(
                           "o valor destas linhas, sem nada somado, não cabe em %s, que fica NUMERIC(14,2)", column)));
  EXPECT_THAT(failure, HasSubstr(onFirebird() ? "(1, P9, 2022-12-07, Ana, 2022-10-01)"
                                              : "(1, P9, 2022-11-07, Ana, 2022-10-01, 593656)"));
  EXPECT_THAT(failure, testing::Not(HasSubstr("somas"))) << failure;
  // CPFTRAB can be asked for here, and gives three lines, only while the table still has its old
  // shape.
  EXPECT_EQ(count("FUNCPROCESSOTRABTRIB", "CPFTRAB = 'Ana'"), 3);
}

TEST_P(Release_22_12_0, EachOfManyPaymentsJoinsTheObservationsOfItsOwnWorkers) {
  std::vector<std::vector<Variant>> taxes;
  Rows joined;
  // Both ends are included: 11201 - 10001 + 1 = 1201 lawsuits. The numbers all have five digits,
  // so sorting them as text gives the order in which the loop builds the expected rows.
  for (int lawsuit = 10001; lawsuit <= 11201; ++lawsuit) {
    const std::string number = Format("Q%d", lawsuit);
    // Every fourth lawsuit gives Beto the text that Ana has: 10004 expects a single Acordo, while
    // 10001 expects Acordo; Sentença 10001. The number in the text shows one that ended up in
    // another lawsuit.
    const std::string beto = lawsuit % 4 == 0 ? "Acordo" : Format("Sentença %d", lawsuit);
    taxes.push_back({1, number, "Beto", 1, 2022y / 11 / 7, beto});
    // Ana's row goes in after Beto's and has the higher SEQ, yet her text is expected first, so
    // neither of these decides the order of the joined texts.
    taxes.push_back({1, number, "Ana", 2, 2022y / 11 / 7, "Acordo"});
    taxes.push_back({1, number, "Ana", 1, 2022y / 12 / 7, Format("Dezembro %d", lawsuit)});
    joined.push_back(Format("%s|2022-11-07|%s", number, lawsuit % 4 == 0 ? "Acordo" : "Acordo; " + beto));
    joined.push_back(Format("%s|2022-12-07|Dezembro %d", number, lawsuit));
  }
  insert("FUNCPROCESSOTRABTRIB", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS", taxes);

  upgrade();

  EXPECT_EQ(rows("select NRPROCTRAB, DATAPGTO, OBS from FUNCPROCESSOTRABTRIB where NRPROCTRAB like 'Q%' order by 1, 2"),
            joined);
  // Each lawsuit leaves Ana and Beto in November and Ana in December, 3 rows, which makes 3603.
  EXPECT_EQ(count("FUNCPROCESSOTRABTRIBCPF", "NRPROCTRAB like 'Q%'"), 3 * 1201);
}

// Payments without an observation go over together, beside those of which a line has one, blank or not.
TEST_P(Release_22_12_0, APaymentWithoutAnObservationHasNoneBesideThoseThatHaveOne) {
  // Covers a payment with no observation, one where only Beto has it, and one whose single text is
  // two blanks, which counts as none and becomes null. Company 2 repeats the lawsuit and the date
  // of company 1 and has to stay a payment of its own.
  insert("FUNCPROCESSOTRABTRIB", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS",
         {{1, "R1", "Ana", 1, 2022y / 11 / 7, Null},
          {1, "R1", "Beto", 1, 2022y / 11 / 7, Null},
          {1, "R1", "Ana", 2, 2022y / 12 / 7, Null},
          {1, "R1", "Beto", 2, 2022y / 12 / 7, "Acordo"},
          {1, "R2", "Ana", 1, 2022y / 11 / 7, "  "},
          {1, "R2", "Beto", 1, 2022y / 11 / 7, Null},
          {2, "R1", "Ana", 1, 2022y / 11 / 7, Null}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, OBS from FUNCPROCESSOTRABTRIB "
                 "where NRPROCTRAB like 'R%' order by 1, 2, 3"),
            (Rows{"1|R1|2022-11-07|NULL", "1|R1|2022-12-07|Acordo", "1|R2|2022-11-07|NULL", "2|R1|2022-11-07|NULL"}));
  // Workers are carried whether or not their payment has an observation. No one has two lines on
  // one date here, so seven lines give seven rows.
  EXPECT_EQ(rows("select CODIGOEMPRESA, NRPROCTRAB, DATAPGTO, CPFTRAB from FUNCPROCESSOTRABTRIBCPF "
                 "where NRPROCTRAB like 'R%' order by 1, 2, 3, 4"),
            (Rows{"1|R1|2022-11-07|Ana", "1|R1|2022-11-07|Beto", "1|R1|2022-12-07|Ana", "1|R1|2022-12-07|Beto",
                  "1|R2|2022-11-07|Ana", "1|R2|2022-11-07|Beto", "2|R1|2022-11-07|Ana"}));
}

TEST_P(Release_22_12_0, ALawsuitNumberThatDiffersOnlyInTrailingBlanksIsOnePaymentWhereTheServerSaysSo) {
  insert("FUNCPROCESSOTRABTRIB", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS",
         {{1, "P7", "Ana", 1, 2022y / 11 / 7, "Acordo"}, {1, "P7 ", "Beto", 1, 2022y / 11 / 7, "Sentença"}});

  upgrade();

  // Firebird pads texts with blanks to compare them; PostgreSQL does not.
  EXPECT_EQ(rows("select OBS from FUNCPROCESSOTRABTRIB where NRPROCTRAB like 'P7%' order by NRPROCTRAB"),
            (onFirebird() ? Rows{"Acordo; Sentença"} : Rows{"Acordo", "Sentença"}));
  // Whether the server sees one payment or two, Ana and Beto each keep their row.
  EXPECT_EQ(count("FUNCPROCESSOTRABTRIBCPF", "NRPROCTRAB like 'P7%'"), 2);
}

TEST_P(Release_22_12_0, TheLawsuitTaxesSurviveRunsThatAreCutOff) {
  insertLawsuitTaxes();

  // The cuts follow one another on the same database, so each run starts from what the one before
  // it left. They are listed from the sums through the dropping, creating and filling of tables to
  // the removal of the temporary one; a cut moved out of that order could ask for a statement that
  // is already behind.
  for (const char* cut :
       {"sum(V.VALORCR)", "drop table FUNCPROCESSOTRABTRIBCOMPET", "create table FUNCPROCESSOTRABTRIBCPF",
        "insert into FUNCPROCESSOTRABTRIBCR", "drop table TMPPROCESSOTRABTRIB"}) {
    upgradeUntil(cut);
  }
  upgrade();

  expectLawsuitTaxesByPayment();
  // The temporary table outlives a run that is cut off, so the run that gets to the end has to
  // drop it.
  EXPECT_FALSE(dm.TabelaCampoExiste("TMPPROCESSOTRABTRIB"));
}

TEST_P(Release_22_12_0, LawsuitTaxesEnteredAfterARunThatCouldNotDropTheirTablesAreCarriedOverToo) {
  insert("FUNCPROCESSOTRABTRIB", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO",
         {{1, "P8", "Caio", 1, 2022y / 11 / 7}});
  // The cut has to come while all three tables still take rows of the old shape, or
  // insertLawsuitTaxes would fail right after it. The last run must then collect from the tables
  // again, not go on with only what the cut run had gathered.
  upgradeUntil("drop table FUNCPROCESSOTRABTRIBCR");
  insertLawsuitTaxes();

  upgrade();

  expectLawsuitTaxesByPayment();
  // P8 was there before the cut and P9 came after it; the earlier one must be neither lost nor
  // carried twice.
  EXPECT_EQ(count("FUNCPROCESSOTRABTRIBCPF", "NRPROCTRAB = 'P8'"), 1);
}

TEST_P(Release_22_12_0, ARunAfterOneThatWasCutOffKeepsWhatTheTablesMadeAnewHold) {
  insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
         {{1, 90001, "S-2501", 6}});
  // The application's own earlier shapes, whose rows go by design.
  execute("create table ESOCIALDADOSS2501 (CODIGOEMPRESA smallint not null, CPFTRAB varchar(14))");
  insert("ESOCIALDADOSS2501", "CODIGOEMPRESA, CPFTRAB", {{1, "Ana"}, {1, "Beto"}});
  execute("create table ESOCIALPROCTRAB (CODIGOEMPRESA smallint not null, NRPROCTRAB varchar(20))");
  notices.clear();

  // By this point both tables have been made anew, which the inserts below depend on: they name
  // columns that the tables created above do not have.
  upgradeUntil("ESOCIALRET5012INFOCRDIA");
  // The exchange empties the list while reading it, so the check at the end sees the notices of
  // the second run alone.
  EXPECT_THAT(std::exchange(notices, {}),
              testing::Contains(testing::StartsWith("ESOCIALDADOSS2501: 2 registro(s) excluído(s)")));
  insert("ESOCIALDADOSS2501", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, NRPROCTRAB, DATAPGTO",
         {{1, 90001, "P9", 2022y / 11 / 7}});
  insert("ESOCIALPROCTRAB", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, ORIGEMPROCTRAB, DTSENT, UFVARA, CODMUNIC, IDVARA",
         {{1, "P9", "Ana", 1, 2022y / 10 / 3, "SP", 1, "1"}});
  upgrade();

  // The second run has to recognise the new shape and leave the rows. Making the tables again
  // would lose them and tell of it, as the first run did for Ana and Beto.
  EXPECT_EQ(row("select NRPROCTRAB, DATAPGTO from ESOCIALDADOSS2501"), "P9|2022-11-07");
  EXPECT_EQ(row("select NRPROCTRAB, CPFTRAB from ESOCIALPROCTRAB"), "P9|Ana");
  EXPECT_THAT(std::exchange(notices, {}), testing::Not(testing::Contains(HasSubstr("excluído"))));
}

TEST_P(Release_22_12_0, ObservationsTooLongToJoinStopTheReleaseBeforeAnythingIsDropped) {
  insertLawsuitTaxes();
  // The text fits by itself, but joined after Ana's it comes to 6 + 2 + 995 = 1003 characters, the
  // two being the separator.
  execute(FormatSQL("update FUNCPROCESSOTRABTRIB set OBS = %s where CPFTRAB = 'Beto'", std::string(995, 'x')));

  EXPECT_THAT(failureOf([&] { upgrade(); }), HasSubstr("processo P9"));

  // Puts the fixture's text back, because the shared expectation compares it. The apostrophe is
  // doubled as SQL asks inside a literal.
  execute("update FUNCPROCESSOTRABTRIB set OBS = 'Sentença d''ofício' where CPFTRAB = 'Beto'");
  upgrade();
  expectLawsuitTaxesByPayment();
}

TEST_P(Release_22_12_0, MovesTheStatesToTheirNewAdjustmentCodes) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{66595, "Antiga", 78}, {73110, "Minha", 20}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE",
         {{66595, 1, 2, 2018y / 1 / 1, 2100y / 12 / 31, "A"},
          {66595, 2, 2, 2018y / 1 / 1, 2100y / 12 / 31, "B"},
          {73110, 7, 2, 2018y / 1 / 1, 2100y / 12 / 31, "C"}});

  upgrade();

  EXPECT_EQ(
      rows("select CODIGOOPERACAOFIS, SEQ, CODIGOAJUSTE, DATAFINAL from OPERACAOFISAJUSTE "
           "where CODIGOOPERACAOFIS in (66595, 73105, 73110) order by 1, 2"),
      (Rows{"66595|1|A|2023-01-01", "66595|2|B|2100-12-31", "73105|1|020100|2100-12-31", "73110|7|C|2100-12-31"}));
  // 17318 is asked for and must be missing from the result: it may hold no line above 2. The other
  // two get a pair with kinds 8 and 9.
  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, CODIGOAJUSTE from OPERACAOFISAJUSTE "
                 "where CODIGOOPERACAOFIS in (17315, 17318, 17780) and SEQ > 2 order by 1, 2"),
            (Rows{"17315|5|8|10090718", "17315|6|9|10090718", "17780|3|8|50090301", "17780|4|9|50090301"}));
  EXPECT_EQ(
      rows(
          "select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS in (66627, 66680, 66682) order by CODIGOOPERACAOFIS"),
      (Rows{"PR021024 - ICMS - Outros créditos - Crédito presumido (021024)",
            "PR021079 - ICMS - Outros créditos - Crédito presumido previsto na Lei n. 21.227/2022",
            "PR011002 - ICMS - Estorno de crédito - Estorno de crédito presumido (011002)"}));
}

// A line that starts after the closing date stays as it is, and is named; one that the customer closed earlier keeps
// its own end, since a later one would overlap the line that follows it.
TEST_P(Release_22_12_0, ClosingAnAdjustmentLineNeitherEndsItBeforeItStartsNorReopensIt) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{66000, "PR", 78}, {66015, "PR", 78}});
  insert("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE",
         {{66000, 1, 2, 2023y / 6 / 1, 2100y / 12 / 31, "PR020001"},
          {66015, 1, 2, 2020y / 1 / 1, 2021y / 12 / 31, "PR020015"},
          {66015, 2, 2, 2022y / 1 / 1, 2100y / 12 / 31, "PR020016"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, SEQ, DATAINICIAL, DATAFINAL from OPERACAOFISAJUSTE "
                 "where CODIGOOPERACAOFIS in (66000, 66015) and SEQ <= 2 order by 1, 2"),
            (Rows{"66000|1|2023-06-01|2100-12-31", "66015|1|2020-01-01|2021-12-31", "66015|2|2022-01-01|2100-12-31"}));
  EXPECT_THAT(notices, Contains(HasSubstr("66000")));
}

TEST_P(Release_22_12_0, AnIncomeNatureHasItsOwnTextOrThePublishedOneOrALabel) {
  // The published table has to be in place before the upgrade that reads it. It describes 12001
  // and 12002 and leaves 12003 out, one code for each source of a text.
  const PublishedTables tables(
      {{TabelaPublicada::NaturezaDeRendimentos, "code\tdescription\n12001\tOutro\n12002\tPublicado\n"}});

  upgrade();

  EXPECT_EQ(count("NATUREZARENDIMENTO"), 233);
  // The release's own text wins over the published Outro for 12001, the published one fills 12002,
  // and 12003, found in neither, gets a label that contains its code.
  EXPECT_THAT(rows("select CODIGOGRUPONATUREZARENDIMENTO, DESCRICAO from NATUREZARENDIMENTO "
                   "where CODIGONATUREZARENDIMENTO between 12001 and 12003 order by CODIGONATUREZARENDIMENTO"),
              testing::ElementsAre("12|Lucro e Dividendo", "12|Publicado", HasSubstr("código 12003")));
}

// The operations of Paraná's table 5.1.1 are prefixed with their code, silently, on every run. One to which the
// customer gave a text of their own is theirs, whatever lines it holds: it keeps the text, told.
TEST_P(Release_22_12_0, TheParanaOperationsArePrefixedAndOneWithTheCustomersTextKeepsIt) {
  const std::string text = "select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = %d";
  const auto named = [&](int code) { return Contains(HasSubstr(Format("operação fiscal %d ", code))); };

  upgrade();
  EXPECT_EQ(row(Format(text, 66603)),
            "PR000040 - ICMS - Outros débitos - Débito previsto no item 1, da alínea a, do inciso III, do art. 74 do "
            "RICMS/2017");
  EXPECT_EQ(row(Format(text, 66606)), "PR021002 - ICMS - Outros créditos - Crédito presumido (021002)");
  EXPECT_THAT(notices, testing::Not(named(66603)));

  execute("update OPERACAOFIS set DESCROPERACAOFIS = 'Nosso débito do Paraná' where CODIGOOPERACAOFIS = 66603");
  notices.clear();
  upgrade();
  EXPECT_EQ(row(Format(text, 66603)), "Nosso débito do Paraná");
  // A text that already has its prefix must be known as the release's, or the second run would put
  // PR021002 in front of it once more.
  EXPECT_EQ(row(Format(text, 66606)), "PR021002 - ICMS - Outros créditos - Crédito presumido (021002)");
  EXPECT_THAT(notices, Contains(HasSubstr("OPERACAOFIS: a operação fiscal 66603 já existia com outra descrição")));
  EXPECT_THAT(notices, testing::Not(named(66606)));
  // A notice with the column's name would mean that a description was replaced, and this run has
  // none to replace.
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("DESCROPERACAOFIS"))));
}

TEST_P(Release_22_12_0, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  constexpr CustomersOperation operations[]{{73105, 20}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

TEST_P(Release_22_12_0, AnOperationMadeWithItsLinesKeepsACustomersOperationUnderTheCodeWithoutThem) {
  constexpr CustomersOperation operations[]{{35785, 64}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

// A customer's operation kept under a code of Paraná's table keeps its own description, or its blank one, without the
// prefix; it is told as kept, and only so.
TEST_P(Release_22_12_0, ACustomersParanaOperationKeepsItsOwnDescriptionWithoutThePrefix) {
  // Has to go in before expectCustomersOperationsKeptWithoutLines, which runs the release; the
  // checks below read the result and the notices of that same run.
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{66605, " ", 78}});
  constexpr CustomersOperation operations[]{{66604, 78}};
  expectCustomersOperationsKeptWithoutLines(operations);

  EXPECT_EQ(row("select trim(DESCROPERACAOFIS) from OPERACAOFIS where CODIGOOPERACAOFIS = 66605"), "");
  EXPECT_EQ(count("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS = 66605"), 0);
  EXPECT_THAT(notices, Contains(HasSubstr("a operação fiscal 66605 já existia")));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("DESCROPERACAOFIS"))));
}

// A customer's operation that already holds the release's adjustment code, under another line number, gets no second
// line of it, which would count the adjustment twice: its text tells it from the release's, and it stays as it is.
TEST_P(Release_22_12_0, ACustomersOperationHoldingTheReleasesCodeUnderAnotherLineGetsNoSecondLineOfIt) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS",
         {{66605, "Crédito presumido do cliente", 78, "C.01"}});
  CriarOperacaoFisAjuste(dm, 66605,
                         {.seq = 2, .kind = 2, .start = 2022y / 6 / 1, .adjustmentCode = "021001", .state = "PR"});

  upgrade();

  // Looking only for a free line number would let the release in, since the customer's line is
  // number 2. The code itself has to be compared.
  EXPECT_EQ(rows("select SEQ, TIPOAJUSTE, DATAINICIAL, CODIGOAJUSTE from OPERACAOFISAJUSTE "
                 "where CODIGOOPERACAOFIS = 66605 order by 1"),
            (Rows{"2|2|2022-06-01|021001"}));
  EXPECT_EQ(
      row("select DESCROPERACAOFIS || '|' || CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 66605"),
      "Crédito presumido do cliente|C.01");
  EXPECT_THAT(notices, Contains(HasSubstr("a operação fiscal 66605 já existia")));
}

// Only the release's SP10090718 lines, as it writes them from 2023, leave 17318: the customer's own lines 3 and 4
// stay, and are told, of another code or of the release's code from an earlier day.
TEST_P(Release_22_12_0, TheCustomersOwnLines3And4Of17318AreKept) {
  // One way in which the customer's lines differ from the release's, with the part of the notice
  // that has to give that difference as the reason.
  struct Case {
    const char* code;
    TDate start;
    const char* told;
  };
  // The second case has the release's very code and differs only in its start, 2020 instead of
  // 2023, so the code alone does not make a line the release's.
  const Case cases[]{
      {"10099999", 2022y / 1 / 1, "com o ajuste SP10099999, não é a do ajuste SP10090718 que passa"},
      {"10090718", 2020y / 1 / 1,
       "com o ajuste SP10090718 desde 01/01/2020, não é a do ajuste SP10090718 desde 01/01/2023 que passa"}};
  for (const auto& [code, start, told] : cases) {
    SCOPED_TRACE(code);
    // The pass before has already upgraded its database, so each case starts again from one that
    // stands before this release.
    use(databaseBefore(GetParam(), Sample::With, pluginOf("22.12.0")));
    notices.clear();
    ASSERT_EQ(count("OPERACAOFIS", "CODIGOOPERACAOFIS = 17318"), 1);
    // The kinds 8 and 9 are those of the release's own pair, which leaves the code and the start
    // to tell the lines apart.
    CriarOperacaoFisAjuste(dm, 17318, {.seq = 3, .kind = 8, .start = start, .adjustmentCode = code, .state = "SP"});
    CriarOperacaoFisAjuste(dm, 17318, {.seq = 4, .kind = 9, .start = start, .adjustmentCode = code, .state = "SP"});

    upgrade();

    EXPECT_EQ(rows("select SEQ, TIPOAJUSTE, CODIGOAJUSTE, DATAINICIAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = "
                   "17318 and SEQ in (3, 4) order by 1"),
              (Rows{Format("3|8|%s|%s", code, Variant(start).AsString()),
                    Format("4|9|%s|%s", code, Variant(start).AsString())}));
    for (const char* line :
         {"linha 3 (tipo 8) da operação fiscal 17318", "linha 4 (tipo 9) da operação fiscal 17318"}) {
      // All three parts have to be in one and the same notice; spread over several they would not
      // satisfy the match.
      EXPECT_THAT(notices, Contains(AllOf(HasSubstr(line), HasSubstr(told), HasSubstr("mantida"))));
    }
  }
}

// A line of the customer's under a number that the release fills keeps the release's pair of lines off, the line
// under a free number beside it too, and one notice for each operation names them.
TEST_P(Release_22_12_0, ACustomersLineUnderANumberOfTheC857LinesKeepsTheReleasesOffAndIsTold) {
  ASSERT_EQ(count("OPERACAOFIS", "CODIGOOPERACAOFIS in (17226, 17780)"), 2);
  // In 17780 only number 3 is taken and 4 is free; in 17226 the loop below takes both.
  CriarOperacaoFisAjuste(dm, 17780,
                         {.seq = 3, .kind = 8, .start = 2022y / 1 / 1, .adjustmentCode = "50099999", .state = "SP"});
  for (int seq : {3, 4}) {
    CriarOperacaoFisAjuste(dm, 17226,
                           {.seq = seq, .kind = 1, .start = 2022y / 1 / 1, .adjustmentCode = "M", .state = "SP"});
  }

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, CODIGOAJUSTE from OPERACAOFISAJUSTE "
                 "where CODIGOOPERACAOFIS in (17226, 17780) and SEQ > 2 order by 1, 2"),
            (Rows{"17226|3|1|M", "17226|4|1|M", "17780|3|8|50099999"}));
  // Counts the notices that mention an operation, because Contains would also pass if it were told
  // twice.
  const auto of = [&](std::string_view operacao) {
    return std::ranges::count_if(notices, [&](const std::string& n) { return n.find(operacao) != n.npos; });
  };
  EXPECT_EQ(of("operação fiscal 17780"), 1);
  EXPECT_EQ(of("operação fiscal 17226"), 1);
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("17780 já tinha a linha 3 (tipo 8, ajuste SP50099999)"),
                                      HasSubstr("que foi mantida como estava; as linhas 3 (tipo 8, ajuste "
                                                "SP50090301) e 4 (tipo 9, ajuste SP50090301) da versão não foram "
                                                "incluídas"))));
  // SPM is the state SP followed by the code M: the notices write a line's adjustment with its
  // state in front.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("as linhas 3 (tipo 1, ajuste SPM) e 4 (tipo 1, ajuste SPM)"),
                                      HasSubstr("3 (tipo 8, ajuste SP40090228) e 4 (tipo 9, ajuste SP40090228)"))));
}

// The 35785 that release 22.2.0 kept where entries used it is the application's: it keeps its line, and nothing is
// told of it.
TEST_P(Release_22_12_0, The35785ThatAnEarlierReleaseKeptIsNotTakenForTheCustomers) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{35785,
           "Dedução: parcela do Fundo de Combate e Erradicação da Pobreza (FECEP) no ICMS da substituição tributária, "
           "nas saídas internas",
           64}});
  // The line is already there with its state and code, and has to come out as the operation's only
  // one, neither dropped nor doubled.
  CriarOperacaoFisAjuste(dm, 35785,
                         {.seq = 1, .kind = 3, .start = 2018y / 9 / 1, .adjustmentCode = "149980", .state = "PE"});

  upgrade();

  EXPECT_EQ(rows("select SEQ, TIPOAJUSTE, SIGLAESTADO, CODIGOAJUSTE from OPERACAOFISAJUSTE "
                 "where CODIGOOPERACAOFIS = 35785"),
            (Rows{"1|3|PE|149980"}));
  // A customer's operation under this code is told as kept; this one must not appear in any
  // notice, not even as kept.
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("35785"))));
}

}  // namespace
}  // namespace tests
