// More of a customer's database tried as the customer would meet each release: columns that the customer widened, rows
// at the limits of their columns, and what the runner says of them. Each release stops before its first change naming
// what to do, or goes through with the customer's values as they were.

#include <algorithm>
#include <cmath>
#include <functional>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials2 : public CustomersTriggersFixture {
 protected:
  /// Upgrades to `target`: the run stops before its first change naming each of `named`, with the database as it was,
  /// or goes through with `check` holding.
  void stopsNamingOrGoesThrough(const std::string& target, const std::vector<std::string>& named,
                                const std::function<void()>& check) const {
    const auto before = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + target + " --without-tables"));
    if (exitCode == 0) {
      check();
      return;
    }
    EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
    for (const std::string& name : named) EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(name))) << ending(output);
    EXPECT_EQ(difference(before, applicationsContents()), "");
  }

  /// The database at 21.7.0 with a period of the professional-unit service tax of 2020-01-01 whose three bands hold
  /// `bands` (written as SQL), the bands given four places by the customer where `fourPlaces` says so.
  void withAProfessionalUnitPeriodOf(const std::string& bands, bool fourPlaces) {
    at("21.7.0");
    for (const char* band : {"FAIXA1", "FAIXA2", "FAIXA3"}) {
      if (!fourPlaces) break;
      execute(Format(onFirebird() ? "alter table TABELAUNIPROFISSIONAL alter %s type numeric(18,4)"
                                  : "alter table TABELAUNIPROFISSIONAL alter column %s type numeric(18,4)",
                     band));
    }
    execute(Format("insert into TABELAUNIPROFISSIONAL (PERIODO, FAIXA1, FAIXA2, FAIXA3) values (date '2020-01-01', %s)",
                   bands));
  }

  /// The value per professional that 21.7.1 carried for the period of 2020-01-01 in the band that begins at `first`
  /// professionals.
  std::string carriedBand(int first) const {
    return query(
        Format("select VALORPORPROFISSIONAL from TABELAUNIPROFISSIONALNOVA where DATAVIGENCIA = date '2020-01-01' and "
               "QUANTINICIALPROFISSIONAIS = %d",
               first));
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials2);

// 21.7.1 copies the fixed pay items of recent periods into HISTEVENTOFIXO, whose VALOREVENTO is numeric(14,2), on
// Firebird. The customer widened EVENTOFIXO.VALOREVENTO to numeric(18,2) and holds an item of 16 digits before the
// point there: Firebird keeps a numeric(14,2) in 64 bits and would store it. The release stops before its first change
// naming the column, or the history holds the item as a column of its width.
// Disabled: on Firebird the copy's statement is known before the release begins, yet the value is found only at its
// step: the release fails midway ("release 21.7.1 failed", the rows of ESOCIALEVENTO and OPCAOSISTEMA already changed
// and their notices told as not done), where it could stop before its first change with the same words.
TEST_P(CustomerDatabaseTrials2, AnItemBeyondTheHistorysPrecisionCopiedFromAWidenedColumnIsNotStoredAsIs) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's chain copies no pay items at 21.7.1";
  at("21.7.0");
  execute("alter table EVENTOFIXO alter VALOREVENTO type numeric(18,2)");
  execute(
      "insert into PERIODOCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET) values (1, 9003, 1, "
      "date '2026-12-01')");
  execute(
      "insert into FUNCPERCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO) values (1, "
      "9003, 1, 1)");
  execute(
      "insert into EVENTOFIXO (CODIGOEMPRESA, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO) values (1, 1, 91, "
      "1, 1234567890123456.78)");
  stopsNamingOrGoesThrough("21.7.1", {"HISTEVENTOFIXO", "VALOREVENTO", "SEQ = 91"}, [&] {
    const TipoCampo type = typeOf("HISTEVENTOFIXO", "VALOREVENTO");
    EXPECT_GE(type.size - type.scale, 16) << "HISTEVENTOFIXO.VALOREVENTO holds an item of 16 digits before the point";
  });
}

// 21.7.1 carries each period of the professional-unit service tax (TABELAUNIPROFISSIONAL, one value for each of three
// bands of professionals) into TABELAUNIPROFISSIONALNOVA as three rows, each band's value read by the step and written
// out in an insert of its own into VALORPORPROFISSIONAL, a numeric(14,2) that may not be null. The customer gave the
// bands four places: a first band of 10.1234 would be carried as 10.12: the release stops before its first change
// naming the period's table, or the new table keeps the four places. Disabled: on both servers the release ends with
// exit 0, no notice, and VALORPORPROFISSIONAL 10.12.
TEST_P(CustomerDatabaseTrials2, DISABLED_ABandWithMorePlacesThanTheNewTableKeepsIsNotRounded) {
  withAProfessionalUnitPeriodOf("10.1234, 20, 30", true);
  stopsNamingOrGoesThrough("21.7.1", {"TABELAUNIPROFISSIONAL", "FAIXA1"},
                           [&] { EXPECT_EQ(std::llround(std::stod(carriedBand(1)) * 10000), 101234); });
}

// 21.7.1's carrying of the professional-unit bands, as above: a second band left without a value would be carried as a
// value of 0.00 per professional, where the new column takes no null: the release stops before its first change naming
// the period, or tells in a notice that the band of 2020-01-01 got 0. Disabled: on both servers the release ends with
// exit 0 and the row (RJ, 68, 2020-01-01, 6 to 10) holds 0, told nowhere.
TEST_P(CustomerDatabaseTrials2, DISABLED_ABandWithoutAValueIsNotCarriedAsZeroUntold) {
  withAProfessionalUnitPeriodOf("10, null, 30", false);
  const auto before = applicationsContents();
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
  if (exitCode != 0) {
    EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr("TABELAUNIPROFISSIONAL")) << ending(output);
    EXPECT_EQ(difference(before, applicationsContents()), "");
    return;
  }
  const std::string notices = output.substr(std::min(output.size(), output.rfind("Notices:")));
  EXPECT_THAT(notices, HasSubstr("TABELAUNIPROFISSIONAL")) << ending(output);
  EXPECT_THAT(notices, HasSubstr("FAIXA2")) << ending(output);
  EXPECT_EQ(std::stod(carriedBand(6)), 0);
}

// Releases that read rows of the customer's, there before they begin, and refuse some only at their step, after their
// first changes: 21.6.0 a contract change in ESOCIALDADOSS2206 without a start date whose transaction has no date
// either; 21.11.0 an EFD-Reinf process number in ESOCIALDADOS longer than the 21 characters of its new column; 21.12.0
// an option of OPCAOSSIMPLESFEDERALRED naming a Simples table that TABSSIMPLES lacks, and an EFD-Reinf period written
// as the event's month ("06/2021") where the move reads a date. Each stops its release before its first change naming
// the row, or goes through with it carried.
// Disabled: on both servers each fails midway ("release … failed; once the cause is removed, upgrade again to finish
// it"), after the release's first changes (columns and tables made, TABSSIMPLES.DESCRICAO renamed); the first three
// in the release's own words, the last with "Valor inválido em ESOCIALDADOS: empresa 1, transação 2050, campo
// COMPETENCIA." and '"06/2021" is not a date', which says not what to write there.
TEST_P(CustomerDatabaseTrials2, ARowThatAReleaseRefusesAtItsStepStopsItBeforeItsFirstChange) {
  struct Case {
    const char* from;
    const char* release;
    std::vector<std::string> rows;
    std::vector<std::string> named;
    std::function<void()> carried;
  };
  const auto refused = [] { ADD_FAILURE() << "the release went through with a row that it cannot carry"; };
  for (const Case& each : {
           Case{"21.5.1",
                "21.6.0",
                {"update ESOCIALDADOSS2206 set DATAINICIAL = null",
                 "update ESOCIALTRANSACAO set DATA = null where CODIGOESOCIALTRANSACAO = 2206"},
                {"ESOCIALDADOSS2206", "(1, 2206, 1)"},
                refused},
           Case{"21.10.1",
                "21.11.0",
                {"update ESOCIALDADOS set VALOR = '500123456202040472001234' where CODIGOESOCIALTRANSACAO = 1070 and "
                 "CAMPO = 'NUMEROPROC'"},
                {"ESOCIALDADOS", "1070", "NUMEROPROC"},
                [&] {
                  EXPECT_EQ(query("select NUMEROPROC from ESOCIALDADOSR1070 where CODIGOESOCIALTRANSACAO = 1070"),
                            "500123456202040472001234");
                }},
           Case{"21.11.1",
                "21.12.0",
                {"insert into OPCAOSSIMPLESFEDERALRED (CODIGOEMPRESA, DATASSIMPLESFEDERAL, CODIGOESTAB, "
                 "CODTABSSREDICMS) values (1, date '2019-03-01', 1, 9999)"},
                {"OPCAOSSIMPLESFEDERALRED", "CODTABSSREDICMS 9999"},
                refused},
           Case{"21.11.1",
                "21.12.0",
                {"update ESOCIALDADOS set VALOR = '06/2021' where CODIGOESOCIALTRANSACAO = 2050 and CAMPO = "
                 "'COMPETENCIA'"},
                {"ESOCIALDADOS", "2050", "COMPETENCIA", "06/2021"},
                [&] {
                  EXPECT_EQ(query("select count(*) from ESOCIALDADOSR2050 where CODIGOESOCIALTRANSACAO = 2050 and "
                                  "COMPETENCIA = date '2021-06-01'"),
                            "1");
                }},
       }) {
    SCOPED_TRACE(each.release + (": " + each.rows.front()));
    freshOverServerAt(each.from);
    for (const std::string& row : each.rows) execute(row);
    stopsNamingOrGoesThrough(each.release, each.named, each.carried);
  }
}

}  // namespace
}  // namespace tests
