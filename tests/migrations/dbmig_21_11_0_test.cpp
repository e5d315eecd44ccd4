/*
 * Checks mainly how the upgrade moves Reinf instances out of the key/value store, ESOCIALTRANSACAO
 * and ESOCIALDADOS, into a table for each event, such as ESOCIALDADOSR2060. store() seeds an
 * instance; after upgrade() the tests read both sides, because a moved instance must have left the
 * store and an incomplete one must still be there whole. A complete instance with a value that
 * cannot be used makes upgrade() throw, and the store must then be unchanged. The last tests cover
 * two other steps: the move of EXPEDCTPS between admission tables and the numbering of risk
 * factors in medical reports.
 */
#include "host/query.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_11_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_11_0);

/// An event instance of company 1, as the key/value store holds it.
void store(std::int64_t transaction, const char* event, const std::vector<std::pair<const char*, Variant>>& keys) {
  ExecutarSQLDireto(MontarInsert("ESOCIALTRANSACAO",
                                 "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
                                 {1, transaction, event, 6}));
  // Each pair becomes a row of its own, so a key listed twice is stored twice. That is how one
  // instance holds several establishments.
  for (const auto& [key, value] : keys) {
    ExecutarSQLDireto(MontarInsert("ESOCIALDADOS", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR",
                                   {1, transaction, key, value}));
  }
}

TEST_P(Release_21_11_0, MovesCompleteInstancesAndLeavesTheOthersWhole) {
  // An instance needs an establishment and a readable month to move. Here "0001" is read as 1, the
  // date as day/month/year, and the unknown field OUTRO neither blocks the move nor stays behind.
  store(90001, "R-2060",
        {{"CODIGOESTAB", "0001"}, {"COMPETENCIA", "01/03/2021"}, {"CODIGOOBRA", "12"}, {"OUTRO", "x"}});
  // Two establishments make two rows, each with the month. The month repeated with the same value
  // counts once, or there would be four rows, and the absent work becomes NULL.
  store(90002, "R-2060",
        {{"CODIGOESTAB", "1"}, {"CODIGOESTAB", "2"}, {"COMPETENCIA", "01/04/2021"}, {"COMPETENCIA", "01/04/2021"}});
  // This one and the next two are incomplete: no establishment, no month, and a null month. They
  // stay with both of their fields, and the unreadable date of an instance that does not move
  // raises no error.
  store(90003, "R-2060", {{"COMPETENCIA", "ilegível"}, {"CODIGOOBRA", "12"}});
  store(90004, "R-2060", {{"CODIGOESTAB", "1"}, {"CODIGOOBRA", "12"}});
  store(90005, "R-2060", {{"CODIGOESTAB", "1"}, {"COMPETENCIA", Null}});
  // Has the same fields as a complete R-2060, but R-2070 is not among the events that move.
  store(90006, "R-2070", {{"CODIGOESTAB", "1"}, {"COMPETENCIA", "01/03/2021"}});

  for (int run : {1, 2}) {
    SCOPED_TRACE(run);
    upgrade();

    EXPECT_EQ(rows("select CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA, CODIGOOBRA from ESOCIALDADOSR2060 "
                   "where CODIGOESOCIALTRANSACAO > 90000 order by 1, 2"),
              (Rows{"90001|1|2021-03-01|12", "90002|1|2021-04-01|NULL", "90002|2|2021-04-01|NULL"}));
    EXPECT_EQ(rows("select CODIGOESOCIALTRANSACAO, count(*) from ESOCIALDADOS where CODIGOESOCIALTRANSACAO > 90000 "
                   "group by CODIGOESOCIALTRANSACAO order by 1"),
              (Rows{"90003|2", "90004|2", "90005|2", "90006|2"}));
  }
  EXPECT_EQ(
      rows("select EVENTO from ESOCIALPRECED where ESCRITURACAO = 2 and UTILIZANOVAESTRUTURADADOS = '1' order by 1"),
      (Rows{"R-1000", "R-1070", "R-2060"}));
}

TEST_P(Release_21_11_0, CarriesLongTransactionCodesAndReadsTheCourtCases) {
  // Neighbours that a double cannot tell apart.
  constexpr std::int64_t code = 900000000000000001;
  // The process number is exactly 21 characters, the most that its column holds, though its
  // accented letters take more bytes in UTF-8. Its closing quote also has to survive the move.
  store(code, "R-1070",
        {{"CODIGOPROCESSOJUDADM", "7"},
         {"TIPOPROCESSO", "2"},
         {"NUMEROPROC", "Ação nº 1234567890 D'"},
         {"DATAINICIALVAL", "02/01/2020"},
         {"DATAFINALVAL", "31/12/2020"}});
  // A blank process type is read as 1, while the next instance, which has no such field, gets
  // NULL. A blank date becomes NULL.
  store(code + 1, "R-1070", {{"CODIGOPROCESSOJUDADM", "8"}, {"TIPOPROCESSO", " "}, {"DATAFINALVAL", " "}});
  store(code + 2, "R-1070", {{"CODIGOPROCESSOJUDADM", "9"}});
  store(code + 3, "R-1000", {{"CODIGOESTAB", "2"}});
  store(code + 4, "S-1000", {{"CODIGOESTAB", "2"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOESOCIALTRANSACAO, CODIGOPROCESSOJUDADM, TIPOPROCESSO, NUMEROPROC, DATAINICIALVAL, "
                 "DATAFINALVAL from ESOCIALDADOSR1070 where CODIGOESOCIALTRANSACAO > 90000 order by 1"),
            (Rows{"900000000000000001|7|2|Ação nº 1234567890 D'|2020-01-02|2020-12-31",
                  "900000000000000002|8|1|NULL|NULL|NULL", "900000000000000003|9|NULL|NULL|NULL|NULL"}));
  EXPECT_EQ(
      row("select CODIGOESOCIALTRANSACAO, CODIGOESTAB from ESOCIALDADOSR1000 where CODIGOESOCIALTRANSACAO > 90000"),
      "900000000000000004|2");
  // What remains is code + 4, the S-1000 instance: it has the same field as the R-1000 one, but
  // its event is not moved.
  EXPECT_EQ(row("select CODIGOESOCIALTRANSACAO from ESOCIALDADOS where CODIGOESOCIALTRANSACAO > 90000"),
            "900000000000000005");
}

// A process number longer than the layout's 21 characters is named with its transaction, and nothing of it moves.
TEST_P(Release_21_11_0, AProcessNumberTooLongForTheLayoutStopsTheMoveNamingIt) {
  store(90004, "R-1070", {{"CODIGOPROCESSOJUDADM", "7"}, {"NUMEROPROC", "5001234-56.2020.4.04.7200/PR"}});

  EXPECT_THAT([&] { upgrade(); },
              testing::ThrowsMessage<Exception>(testing::AllOf(
                  HasSubstr("empresa 1, transação 90004, campo NUMEROPROC"),
                  HasSubstr("\"5001234-56.2020.4.04.7200/PR\" tem 28 caracteres, e ESOCIALDADOSR1070.NUMEROPROC "
                            "guarda 21"))));
  EXPECT_EQ(count("ESOCIALDADOS", "CODIGOESOCIALTRANSACAO = 90004"), 2);
}

TEST_P(Release_21_11_0, AValueThatCannotBeMovedUndoesTheWholeMove) {
  store(90001, "R-2060", {{"CODIGOESTAB", "1"}, {"COMPETENCIA", "01/03/2021"}});
  // One instance has a single work, so 1 and 2 contradict each other and there is no row to write
  // for it.
  store(90002, "R-2060",
        {{"CODIGOESTAB", "1"}, {"COMPETENCIA", "01/03/2021"}, {"CODIGOOBRA", "1"}, {"CODIGOOBRA", "2"}});

  // The first pass leaves the value at 2, which tests the contradiction; the second replaces it
  // with a text that is not a number.
  for (const char* second : {"2", "2) --"}) {
    SCOPED_TRACE(second);
    execute(FormatSQL("update ESOCIALDADOS set VALOR = %s where CAMPO = 'CODIGOOBRA' and VALOR = '2'", second));

    EXPECT_THROW(upgrade(), Exception);

    // The sound instance 90001 must not have moved either. The store keeps all 6 fields, 2 of
    // 90001 and 4 of 90002.
    EXPECT_EQ(count("ESOCIALDADOSR2060"), 0);
    EXPECT_EQ(count("ESOCIALDADOS", "CODIGOESOCIALTRANSACAO > 90000"), 6);
  }
}

TEST_P(Release_21_11_0, AValueThatIsNoNumberIsNamedWithItsTransactionAndField) {
  store(90003, "R-2060", {{"CODIGOESTAB", "1"}, {"COMPETENCIA", "01/03/2021"}, {"CODIGOOBRA", "abc"}});

  EXPECT_THAT([&] { upgrade(); }, testing::ThrowsMessage<Exception>(
                                      testing::AllOf(HasSubstr("empresa 1, transação 90003, campo CODIGOOBRA"),
                                                     HasSubstr("\"abc\" is not a whole number"))));
  EXPECT_EQ(count("ESOCIALDADOS", "CODIGOESOCIALTRANSACAO = 90003"), 3);
}

// A process type that is no number is not taken for the first type.
TEST_P(Release_21_11_0, AProcessTypeThatIsNoNumberStopsTheMoveNamingIt) {
  // A blank type is read as 1, as tested above; a text such as this one must not fall to the same
  // default.
  store(90005, "R-1070", {{"CODIGOPROCESSOJUDADM", "7"}, {"TIPOPROCESSO", "Judicial"}});

  EXPECT_THAT([&] { upgrade(); },
              testing::ThrowsMessage<Exception>(HasSubstr("empresa 1, transação 90005, campo TIPOPROCESSO")));
  EXPECT_EQ(count("ESOCIALDADOS", "CODIGOESOCIALTRANSACAO = 90005"), 2);
  // Stopped before the release's first change: the event's table is not made yet.
  EXPECT_FALSE(dm.TabelaCampoExiste("ESOCIALDADOSR1070"));
}

// Many instances go through in parts, and still a value that does not fit its column or cannot be read is told before
// anything of the release is written: here the establishment of the first instance, which no Smallint holds, then the
// last one's work.
TEST_P(Release_21_11_0, ManyInstancesMoveInPartsAndAnUnreadableValueIsToldFirst) {
  constexpr int instancias = 1500;
  dm.StartTransaction();
  for (int i = 1; i <= instancias; ++i) {
    const int mes = 1 + i % 12;
    const std::string competencia = Format("01/%s%d/2021", mes < 10 ? "0" : "", mes);
    // Instances 500, 1000 and 1500 have no month, so they are incomplete and must stay in the
    // store with their two fields.
    if (i % 500 == 0) {
      store(90000 + i, "R-2060", {{"CODIGOESTAB", "1"}, {"CODIGOOBRA", "7"}});
    } else {
      store(90000 + i, "R-2060",
            {{"CODIGOESTAB", i == 1 ? "99999" : "1"},
             {"CODIGOESTAB", "2"},
             {"COMPETENCIA", competencia},
             {"CODIGOOBRA", i == instancias - 1 ? "abc" : "8"}});
    }
  }
  dm.Commit();

  // Both bad values are present, and the one of the first instance is told first: 99999 is above
  // 32767, the largest Smallint. Once it is mended, the next run reaches the "abc" of instance
  // 1499.
  EXPECT_THAT([&] { upgrade(); }, testing::ThrowsMessage<Exception>(HasSubstr(
                                      "empresa 1, transação 90001, campo CODIGOESTAB de ESOCIALDADOS (99999, cabe")));
  EXPECT_FALSE(dm.TabelaCampoExiste("ESOCIALDADOSR2060"));
  execute("update ESOCIALDADOS set VALOR = '1' where CAMPO = 'CODIGOESTAB' and VALOR = '99999'");

  EXPECT_THAT([&] { upgrade(); }, testing::ThrowsMessage<Exception>(HasSubstr(
                                      Format("empresa 1, transação %d, campo CODIGOOBRA", 90000 + instancias - 1))));
  EXPECT_FALSE(dm.TabelaCampoExiste("ESOCIALDADOSR2060"));
  execute("update ESOCIALDADOS set VALOR = '9' where VALOR = 'abc'");
  upgrade();

  constexpr int incompletas = instancias / 500;
  // Each complete instance has establishments 1 and 2, so 2 x (1500 - 3) = 2994 rows are expected.
  // The mended work 9 appears twice for the same reason.
  EXPECT_EQ(count("ESOCIALDADOSR2060", "CODIGOESOCIALTRANSACAO > 90000"), 2 * (instancias - incompletas));
  EXPECT_EQ(count("ESOCIALDADOSR2060", "CODIGOOBRA = 9"), 2);
  // Instance 1234 has month 1 + 1234 % 12 = 11, which shows that values stay with their own
  // instance across the parts.
  EXPECT_EQ(row("select COMPETENCIA from ESOCIALDADOSR2060 where CODIGOESOCIALTRANSACAO = 91234 and CODIGOESTAB = 2"),
            "2021-11-01");
  EXPECT_EQ(rows("select CODIGOESOCIALTRANSACAO, count(*) from ESOCIALDADOS where CODIGOESOCIALTRANSACAO > 90000 "
                 "group by CODIGOESOCIALTRANSACAO order by 1"),
            (Rows{"90500|2", "91000|2", "91500|2"}));
}

TEST_P(Release_21_11_0, TheWorkCardsDateMovesEvenWithoutMandatoryData) {
  insert("DADOSOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR", {{1, 901}, {1, 902}, {2, 901}});
  // Code 901 has a different date in each company, so a match on the code alone would mix them up.
  // Employee 902 of company 2 has a date but no mandatory row and must be given one; 903 has no
  // date and gets none.
  insert("DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOEMPRESA, CODIGOFUNCCONTR, EXPEDCTPS",
         {{1, 901, 2005y / 4 / 18}, {2, 901, 2011y / 9 / 2}, {2, 902, 2016y / 1 / 7}, {2, 903, Null}});

  // Stops at the step that copies the date, then resumes, then repeats the release after the old
  // column has gone.
  upgradeUntil("set EXPEDCTPS");
  upgrade();
  upgrade();

  EXPECT_EQ(rows("select EXPEDCTPS from DADOSOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR > 900 "
                 "order by CODIGOEMPRESA, CODIGOFUNCCONTR"),
            (Rows{"2005-04-18", "NULL", "2011-09-02", "2016-01-07"}));
  EXPECT_FALSE(dm.TabelaCampoExiste("DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS"));
}

TEST_P(Release_21_11_0, RiskFactorsTakeTheFirstNumberThatTheirReportGivesThem) {
  constexpr TDate day = 2021y / 8 / 2;
  insert("FATORRISCO", "CODIGOFATORRISCO", {{"T1"}, {"T2"}});
  for (int environment : {901, 902}) {
    insert("AMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB", {{1, environment, "Forno"}});
    insert("LAUDOMEDICOSSTAMBIENTE", "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO",
           {{1, 1, environment, day}});
  }
  insert("LAUDOMEDICOSSTAMBFATRISCO", "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO, CODIGOFATORRISCO",
         {{1, 1, 901, day, "T1"}, {1, 1, 901, day, "T2"}, {1, 1, 902, day, "T1"}});
  // T1 has the numbers 7 and 3 on the report's day and 1 a year earlier. The lowest of the same
  // day wins, so both environments get 3, not the 7 inserted first nor the 1. T2 is in no report
  // and gets 0.
  for (const auto& [date, seq] : {std::pair{day, 7}, {day, 3}, {2020y / 8 / 2, 1}}) {
    insert(
        "LAUDOMEDICOSST",
        "CODIGOEMPRESA, CODIGOESTAB, DATALAUDO, CODIGOFATORRISCO, SEQ, TIPOAVALIACAO, UTILIZAEPI, MEDIDAPROTECAOEPC, EPIEFICAZ",
        {{1, 1, date, "T1", seq, 1, 0, 0, "0"}});
  }

  upgrade();

  EXPECT_EQ(rows("select CODIGOAMBIENTETRAB, CODIGOFATORRISCO, SEQ from LAUDOMEDICOSSTAMBFATRISCO "
                 "where CODIGOAMBIENTETRAB > 900 order by 1, 2"),
            (Rows{"901|T1|3", "901|T2|0", "902|T1|3"}));
}

TEST_P(Release_21_11_0, EachOfManyRiskFactorsTakesItsNumber) {
  insert("FATORRISCO", "CODIGOFATORRISCO", {{"T1"}});
  insert("AMBIENTETRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB", {{1, 901, "Forno"}});
  std::vector<std::vector<Variant>> environments;
  std::vector<std::vector<Variant>> factors;
  std::vector<std::vector<Variant>> reports;
  Rows numbers;
  // Each n has a report day of its own, and its number runs from 1 to 7 and starts again, so day 0
  // has 1 and day 8 has 2. Neighbouring days differ, so a number taken from the wrong day would
  // show.
  for (int n = 0; n < 1201; ++n) {
    const TDate day{std::chrono::sys_days{2000y / 1 / 1} + std::chrono::days{n}};
    environments.push_back({1, 1, 901, day});
    factors.push_back({1, 1, 901, day, "T1"});
    reports.push_back({1, 1, day, "T1", n % 7 + 1, 1, 0, 0, "0"});
    numbers.push_back(std::to_string(n % 7 + 1));
  }
  insert("LAUDOMEDICOSSTAMBIENTE", "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO", environments);
  insert("LAUDOMEDICOSSTAMBFATRISCO", "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO, CODIGOFATORRISCO",
         factors);
  insert("LAUDOMEDICOSST",
         "CODIGOEMPRESA, CODIGOESTAB, DATALAUDO, CODIGOFATORRISCO, SEQ, TIPOAVALIACAO, UTILIZAEPI, MEDIDAPROTECAOEPC, "
         "EPIEFICAZ",
         reports);

  upgrade();

  // The order by date is the order in which the loop filled numbers, which lets the two lists be
  // compared position by position.
  EXPECT_EQ(rows("select SEQ from LAUDOMEDICOSSTAMBFATRISCO where CODIGOAMBIENTETRAB = 901 order by DATALAUDO"),
            numbers);
}

}  // namespace
}  // namespace tests
