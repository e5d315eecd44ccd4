/*
 * Checks what the release does to exposures, Simples tables, Reinf events and adjustment lines,
 * both when it goes through and when customer data stops it. A test prepares rows, upgrades and
 * compares the result as text; where a stop is expected, failureOf() gives the message, the test
 * checks that nothing was half done, mends the data and in most cases upgrades again. The exposure
 * tests share one set of employees, and expose() needs addEmployees() called first because it
 * refers to the rows made there.
 */
#include "host/fiscal_operations.h"
#include "support/release_test.h"

namespace tests {
namespace {

// Holds the rows that the exposure tests have in common. Their codes start at 901 so that the
// queries can leave out lower ones with a condition such as CODIGOFUNCCONTR > 900.
class Release_21_12_0 : public ReleaseTest {
 protected:
  // Both helpers write this date as DATALAUDO, so that an exposure matches its report; it shows up
  // as 2021-08-02 in the keys that the failures name.
  static constexpr TDate report = 2021y / 8 / 2;

  /// Employees 901 and 902, admitted before and after their company's latest phase-in date, and two job positions.
  static void addEmployees() {
    // Only the phase-in row of 2021-10-13 should count: the company's latest configuration, from
    // 2021-09-01, has phase 2, and the date is that of event type 4. The rows of phase 1 and of
    // type 3 are there to be passed over.
    insert("ESOCIALFASEAMENTO", "TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO, DATA",
           {{9, 1, 4, 2021y / 1 / 4}, {9, 2, 4, 2021y / 10 / 13}, {9, 2, 3, 2019y / 1 / 1}});
    insert("ESOCIALCFG", "CODIGOEMPRESA, DATAINICIAL, TIPOAMBIENTE, FASEAMENTO",
           {{1, 2021y / 8 / 1, 9, 1}, {1, 2021y / 9 / 1, 9, 2}});
    insert("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA, DATAADM",
           {{1, 901, 1, 2021y / 3 / 10}, {1, 902, 1, 2021y / 11 / 5}});
    // Employee 901 has two workplaces, so that taking the first one, 1.01, instead of the latest,
    // 1.02, makes a test fail.
    insert("FUNCLOCAL", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATATRANSF, CLASSIFORGAN",
           {{1, 901, 2021y / 3 / 10, "1.01"}, {1, 901, 2021y / 6 / 1, "1.02"}, {1, 902, 2021y / 11 / 5, "2.01"}});
    insert("CARGO", "CODIGOCARGO", {{901}, {902}});
    insert("AMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB", {{1, 901, "Forno"}});
    insert("LAUDOMEDICOSSTAMBIENTE", "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO",
           {{1, 1, 901, report}});
    insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
           {{1, 90001, "S-2240", 6}});
  }

  // Writes the same exposure to the report's table and to the event's table, the latter under
  // transaction 90001, because the release changes both and the tests compare them alike.
  static void expose(int employee, int position) {
    const std::string fields =
        "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO, CODIGOFUNCCONTR, CODIGOCARGO";
    insert("LAUDOMEDICOSSTFUNC", fields, {{1, 1, 901, report, employee, position}});
    insert("ESOCIALDADOSS2240", fields + ", CODIGOESOCIALTRANSACAO", {{1, 1, 901, report, employee, position, 90001}});
  }
};
ON_BOTH_SERVERS(Release_21_12_0);

// The start is the later of admission and phase-in: 901, admitted on 2021-03-10, gets 2021-10-13,
// while 902, admitted on 2021-11-05, keeps that day.
TEST_P(Release_21_12_0, ExposuresGetTheirStartAndTheLatestWorkplace) {
  addEmployees();
  expose(901, 901);
  expose(902, 901);

  // The first run is cut off at the statement that fills CLASSIFORGAN, so the second has to carry
  // on from a half-changed database and still reach the same rows.
  upgradeUntil("SET CLASSIFORGAN");
  upgrade();

  for (const char* table : {"ESOCIALDADOSS2240", "LAUDOMEDICOSSTFUNC"}) {
    EXPECT_EQ(
        rows(Format(
            "select CODIGOFUNCCONTR, DATAINICIOCONDICAO, CLASSIFORGAN from %s where CODIGOFUNCCONTR > 900 order by 1",
            table)),
        (Rows{"901|2021-10-13|1.02", "902|2021-11-05|2.01"}))
        << table;
  }
}

// The job position is no part of the new key, so the two exposures of 901, with positions 901 and
// 902, both end up with the start 2021-10-13 and collide. Employee 902 has a single exposure and
// stays out of it.
TEST_P(Release_21_12_0, ExposuresThatCollideAreNamedAndKeepTheirKey) {
  addEmployees();
  expose(901, 901);
  expose(901, 902);
  expose(902, 901);

  // The order of the tables matters: the release stops at ESOCIALDADOSS2240 first, and reaches the
  // collision in LAUDOMEDICOSSTFUNC only once the first table has been mended.
  for (const char* table : {"ESOCIALDADOSS2240", "LAUDOMEDICOSSTFUNC"}) {
    SCOPED_TRACE(table);
    const std::string failure = failureOf([&] { upgrade(); });

    EXPECT_THAT(failure, HasSubstr(table));
    EXPECT_THAT(failure, testing::EndsWith("901, 2021-08-02, 901, 2021-10-13)"));
    // A stop must cost nothing: the three exposures are still there and the table has not been
    // left without its primary key.
    EXPECT_EQ(count(table, "CODIGOFUNCCONTR > 900"), 3);
    EXPECT_TRUE(dm.CONSTRAINTSExiste(Format("PK%s", table)));

    // Removes one exposure of the colliding pair from this table alone, which lets the next run
    // get past it.
    execute(Format("delete from %s where CODIGOCARGO = 902", table));
  }
  upgrade();
}

TEST_P(Release_21_12_0, AnExposureWithoutAStartStopsTheRelease) {
  addEmployees();
  expose(901, 901);
  // With no phase-in date left the start cannot be worked out, and the admission date is not taken
  // in its place.
  execute("delete from ESOCIALFASEAMENTO where TIPOAMBIENTE = 9");

  const std::string failure = failureOf([&] { upgrade(); });

  // Before the column is made: the row is named by its key.
  EXPECT_THAT(failure, HasSubstr("ESOCIALDADOSS2240: registro(s) ficariam sem o início da condição"));
  EXPECT_THAT(failure, HasSubstr(": (1, 90001, 1, 901, 2021-08-02, 901))."));
  EXPECT_FALSE(dm.TabelaCampoExiste("ESOCIALDADOSS2240", "DATAINICIOCONDICAO"));
}

// An option lasts until the day before the next option of the same establishment, and the last one
// until 2199-12-31. The option of 2020-01-01 therefore ends on 2020-02-29, because another begins
// on 2020-03-01, even though that one names no table.
TEST_P(Release_21_12_0, SimplesTablesGetTheirTaxAndTheirPeriods) {
  execute("delete from OPCAOSSIMPLESFEDERALRED");
  // The tax comes from the description: ICMS gives 1, also where ISS stands beside it, and ISSQN
  // gives 2. Lower-case text and a null description get no tax.
  insert("TABSSIMPLES", "CODIGO, DESCRICAO",
         {{901, "ISS e ICMS"}, {902, "Redução de ISSQN"}, {903, "icms"}, {904, Null}});
  // The rows are not in date order, so the periods must be ordered by the release. Table 901
  // stands in two columns of one option and must still give a single period.
  insert(
      "OPCAOSSIMPLESFEDERALRED",
      "CODIGOEMPRESA, CODIGOESTAB, DATASSIMPLESFEDERAL, CODTABSSREDICMS, CODTABSSMAJICMS, CODTABSSMAJISSQN, CODTABSSREDISSQN",
      {
          {1, 1, 2021y / 7 / 1, Null, 903, 904, Null},
          {1, 1, 2020y / 3 / 1, Null, Null, Null, Null},
          {1, 1, 2020y / 1 / 1, 901, 901, Null, 902},
          {1, 2, 2020y / 2 / 1, 901, Null, Null, Null},
      });

  // The second run finds the periods already written and must neither double nor change them.
  for (int run : {1, 2}) {
    SCOPED_TRACE(run);
    upgrade();

    EXPECT_EQ(rows("select CODIGOESTAB, CODIGO, DATAINICIAL, DATAFINAL from TABSSIMPLESEMPRESA order by 1, 2"),
              (Rows{"1|901|2020-01-01|2020-02-29", "1|902|2020-01-01|2020-02-29", "1|903|2021-07-01|2199-12-31",
                    "1|904|2021-07-01|2199-12-31", "2|901|2020-02-01|2199-12-31"}));
    EXPECT_EQ(rows("select DESCRICAOTAB, TIPOIMPOSTO from TABSSIMPLES where CODIGO > 900 order by CODIGO"),
              (Rows{"ISS e ICMS|1", "Redução de ISSQN|2", "icms|NULL", "NULL|NULL"}));
  }
}

// A period refers to its table: an option of a table that is no longer there stops the release, named, until it is
// mended.
TEST_P(Release_21_12_0, AnOptionOfATableThatIsGoneStopsTheReleaseNamingIt) {
  execute("delete from OPCAOSSIMPLESFEDERALRED");
  insert("TABSSIMPLES", "CODIGO, DESCRICAO", {{901, "ICMS"}});
  insert("OPCAOSSIMPLESFEDERALRED",
         "CODIGOEMPRESA, CODIGOESTAB, DATASSIMPLESFEDERAL, CODTABSSREDICMS, CODTABSSMAJISSQN",
         {{1, 1, 2020y / 1 / 1, 901, Null}, {1, 2, 2021y / 7 / 1, 901, 987654}});

  // Only the option of establishment 2 is counted and named, with the column and the code that
  // lead nowhere; the one of establishment 1 refers to table 901, which exists.
  const std::string failure = failureOf([&] { upgrade(); });

  EXPECT_THAT(failure, HasSubstr("OPCAOSSIMPLESFEDERALRED: "));
  EXPECT_THAT(failure, HasSubstr("1 opção(ões) de redução ou majoração citam uma tabela que não existe em TABSSIMPLES "
                                 "(empresa 1, estabelecimento 2, opção de 2021-07-01: CODTABSSMAJISSQN 987654)"));

  // Emptying the reference is enough to go on: the option itself stays and still gives a period
  // for table 901.
  execute("update OPCAOSSIMPLESFEDERALRED set CODTABSSMAJISSQN = null");
  upgrade();
  EXPECT_EQ(rows("select CODIGOESTAB, CODIGO, DATAINICIAL from TABSSIMPLESEMPRESA order by 1"),
            (Rows{"1|901|2020-01-01", "2|901|2021-07-01"}));
}

// More tables of each tax than one statement takes: each of them gets its tax, those of the first statement as well.
TEST_P(Release_21_12_0, EverySimplesTableGetsItsTaxAlsoBeyondABatch) {
  constexpr const char* descriptions[]{"Anexo I ICMS", "Anexo III ISS", "Anexo V"};
  std::vector<std::vector<Variant>> tables;
  // The 1600 codes take the three descriptions in turn: 1000 leaves remainder 1 and gets ISS, 1001
  // gets the one without a tax, 1002 gets ICMS. The lowest and highest code of each group in the
  // result show that both ends of the range were reached.
  for (int code = 1000; code < 2600; ++code) tables.push_back({code, descriptions[code % 3]});
  insert("TABSSIMPLES", "CODIGO, DESCRICAO", tables);

  upgrade();

  EXPECT_EQ(rows("select coalesce(TIPOIMPOSTO, '-'), count(*), min(CODIGO), max(CODIGO) from TABSSIMPLES "
                 "where CODIGO >= 1000 group by coalesce(TIPOIMPOSTO, '-') order by 1"),
            (Rows{"-|533|1001|2597", "1|533|1002|2598", "2|534|1000|2599"}));
}

// The three events store the same fields, but only the table of R-2030 has a column for
// CODIGOOUTEMP. The queries use select *, so an extra or misplaced column fails the test too.
TEST_P(Release_21_12_0, MovesEachOfItsReinfEventsToItsOwnTable) {
  for (int event : {2030, 2040, 2050}) {
    const int code = 90000 + event;
    insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
           {{1, code, Format("R-%d", event), 6}});
    insert("ESOCIALDADOS", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR",
           {{1, code, "CODIGOESTAB", "2"}, {1, code, "COMPETENCIA", "01/03/2021"}, {1, code, "CODIGOOUTEMP", "35"}});
  }

  upgrade();

  EXPECT_EQ(row("select * from ESOCIALDADOSR2030 where CODIGOESOCIALTRANSACAO > 90000"), "1|92030|2|2021-03-01|35");
  EXPECT_EQ(row("select * from ESOCIALDADOSR2040 where CODIGOESOCIALTRANSACAO > 90000"), "1|92040|2|2021-03-01");
  EXPECT_EQ(row("select * from ESOCIALDADOSR2050 where CODIGOESOCIALTRANSACAO > 90000"), "1|92050|2|2021-03-01");
  // CODIGOOUTEMP of R-2040 and R-2050 leaves the store as well, although it has no column to go
  // to.
  EXPECT_EQ(count("ESOCIALDADOS", "CODIGOESOCIALTRANSACAO > 90000"), 0);
}

TEST_P(Release_21_12_0, NewAdjustmentCodesTakeOverFromTheOldOnes) {
  // Lines already there under these two codes would clash with, or be mixed up with, the ones made
  // below.
  execute("delete from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS in (1868, 15216)");
  for (int operation : {1868, 15216}) {
    CriarOperacaoFis(dm, operation, "Antiga", 16);
    for (int seq : {1, 2, 3}) CriarOperacaoFisAjuste(dm, operation, {.seq = seq, .kind = 1, .start = 2020y / 1 / 1});
  }

  upgrade();

  EXPECT_EQ(rows("select CODIGOOPERACAOFIS, SEQ from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS in (1868, 15216) "
                 "and DATAFINAL = date '2021-11-30' order by 1, 2"),
            (Rows{"1868|2", "15216|1", "15216|2"}));
  // The operation's code is not selected, so the order tells the rows apart: the first two are the
  // lines of 15243, the last is the line of 57336.
  EXPECT_EQ(rows("select O.CLASSIFOPERACAOFIS, A.SEQ, A.TIPOAJUSTE, A.CODIGOAJUSTE, A.DATAFINAL from OPERACAOFIS O "
                 "join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS "
                 "where O.CODIGOOPERACAOFIS in (15243, 57336) order by O.CODIGOOPERACAOFIS, A.SEQ"),
            (Rows{"NULL|1|1|90000005|2100-12-31", "NULL|2|6|90000005|2100-12-31", "DCIP T3 74|1|2|020090|2100-12-31"}));
}

TEST_P(Release_21_12_0, APreAdmissionMayNowBeIncomplete) {
  const auto add = [] {
    insert("FUNCCONTRATOPRE", "CODIGOEMPRESA, CODIGOFUNCCONTRPRE, ORIGEMADMISSAO, TERMOCONSENTIMENTO",
           {{1, 901, 0, 0}});
  };
  // The refused insert leaves no row behind, so the same key can be used again after the upgrade.
  EXPECT_THROW(add(), EDatabaseError);

  upgrade();

  EXPECT_NO_THROW(add());
}

TEST_P(Release_21_12_0, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  // 57336 is a code that gets a line from the release when the customer has no operation there;
  // here the customer already holds it.
  constexpr CustomersOperation operations[]{{57336, 16}, {15242, 41}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

// The new CLASSIFORGAN takes no null, and an exposure of an employee without a workplace gets none: the release names
// the row before it makes the column, which the server's refusal does not. Once the employee has a workplace, the
// next run goes through with every row.
TEST_P(Release_21_12_0, AnExposureOfAnEmployeeWithoutAWorkplaceStopsTheReleaseNamed) {
  addEmployees();
  insert("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA, DATAADM", {{1, 903, 1, 2021y / 3 / 10}});
  expose(901, 901);
  // Employee 903 has a contract but no row in FUNCLOCAL. Employee 901, who has one, must not
  // appear in the message.
  expose(903, 901);

  const std::string failure = failureOf([&] { upgrade(); });

  // Before anything of the release: the employee is named.
  EXPECT_THAT(failure, AllOf(HasSubstr("LAUDOMEDICOSSTFUNC: registro(s) de empregados sem um local de trabalho"),
                             HasSubstr("(CODIGOEMPRESA, CODIGOFUNCCONTR: (1, 903))."),
                             Not(HasSubstr("metadata update")), Not(HasSubstr("contains null values"))));
  EXPECT_FALSE(dm.TabelaCampoExiste("LAUDOMEDICOSSTFUNC", "DATAINICIOCONDICAO"));
  EXPECT_FALSE(dm.TabelaCampoExiste("LAUDOMEDICOSSTFUNC", "CLASSIFORGAN"));

  insert("FUNCLOCAL", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATATRANSF, CLASSIFORGAN", {{1, 903, 2021y / 3 / 10, "3.01"}});
  upgrade();
  for (const char* table : {"ESOCIALDADOSS2240", "LAUDOMEDICOSSTFUNC"}) {
    EXPECT_EQ(
        rows(Format("select CODIGOFUNCCONTR, CLASSIFORGAN from %s where CODIGOFUNCCONTR > 900 order by 1", table)),
        (Rows{"901|1.02", "903|3.01"}))
        << table;
  }
}

// The two lines of 15216 that 21.8.1 wrote end on 2021-11-30 without a word; a line that the customer gave another
// adjustment code under the same number is theirs, and is told.
TEST_P(Release_21_12_0, EndingTheLinesThat2181WroteOf15216TellsOnlyTheCustomersOne) {
  // The test rests on these two lines being in the database from the start, with this adjustment
  // code; if they differed, the silence checked at the end would prove nothing.
  ASSERT_EQ(rows("select SEQ, SIGLAESTADO, CODIGOAJUSTE, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = "
                 "15216 order by SEQ"),
            (Rows{"1|SC|50000004|2100-12-31", "2|SC|50000004|2100-12-31"}));
  execute("update OPERACAOFISAJUSTE set CODIGOAJUSTE = '50000099' where CODIGOOPERACAOFIS = 15216 and SEQ = 2");

  upgrade();

  EXPECT_EQ(rows("select SEQ, DATAFINAL from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 15216 order by SEQ"),
            (Rows{"1|2021-11-30", "2|2021-11-30"}));
  // The end date 2100-12-31 that the line had is told as having no end.
  EXPECT_THAT(notices, Contains("OPERACAOFISAJUSTE: 1 registro(s) encerrado(s) em 30/11/2021 (CODIGOOPERACAOFIS, "
                                "SEQ: (15216, 2) sem data final)."));
  EXPECT_THAT(notices, testing::Not(Contains(HasSubstr("(15216, 1)"))));
}

}  // namespace
}  // namespace tests
