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

  /// Upgrades to `target`: the run stops before its first change naming each of `named`, with the application's tables
  /// as they were; after `mend`, it goes through and `check` holds.
  void stopsNamingThenGoesThrough(const std::string& target, const std::vector<std::string>& named,
                                  const std::string& mend, const std::function<void()>& check) {
    const auto before = applicationsContents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + target + " --without-tables"));
    ASSERT_NE(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
    for (const std::string& name : named) EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(name))) << ending(output);
    EXPECT_EQ(difference(before, applicationsContents()), "");

    execute(mend);
    const auto [again, through] = runShell(commandLine("upgrade", "--to " + target + " --without-tables"));
    ASSERT_EQ(again, 0) << ending(through);
    check();
  }

  /// The database at 21.7.0 with a period of the professional-unit service tax of 2020-01-01 whose three bands hold
  /// `bands` (written as SQL), the bands given four places by the customer where `fourPlaces` says so.
  void withAProfessionalUnitPeriodOf(const std::string& bands, bool fourPlaces) {
    at("21.7.0");
    for (const char* band : {"FAIXA1", "FAIXA2", "FAIXA3"}) {
      if (fourPlaces)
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
// Firebird. The customer widened EVENTOFIXO.VALOREVENTO, and holds an item there that the history's column would not
// keep as it is: the release stops before its first change naming the column, or the history holds the item as it is.
class WidenedFixedItems : public CustomerDatabaseTrials2 {
 protected:
  void copiedAsItIs(const char* type, const char* value) {
    if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's chain copies no pay items at 21.7.1";
    at("21.7.0");
    execute(Format("alter table EVENTOFIXO alter VALOREVENTO type %s", type));
    for (const std::string& row : aFixedPayItemOfThisMonth(value)) execute(row);
    stopsNamingOrGoesThrough("21.7.1", {"HISTEVENTOFIXO", "VALOREVENTO", "SEQ = 91"}, [&] {
      EXPECT_EQ(query(Format("select count(*) from HISTEVENTOFIXO where CODIGOPERCALCULO = 9003 and SEQ = 91 and "
                             "VALOREVENTO = %s",
                             value)),
                "1");
    });
  }
};

ON_BOTH_SERVERS(WidenedFixedItems);

// An item of 16 digits before the point, which Firebird, keeping a numeric(14,2) in 64 bits, would store.
TEST_P(WidenedFixedItems, AnItemBeyondTheHistorysPrecisionIsNotStoredAsIs) {
  copiedAsItIs("numeric(18,2)", "1234567890123456.78");
}

// An item of 10.1234, which the history's column would round.
TEST_P(WidenedFixedItems, AnItemWithMorePlacesThanTheHistoryKeepsIsNotRounded) {
  copiedAsItIs("numeric(18,4)", "10.1234");
}

// 21.7.1 carries each period of the professional-unit service tax (TABELAUNIPROFISSIONAL, one value for each of three
// bands of professionals) into TABELAUNIPROFISSIONALNOVA as three rows, each band's value read by the step and written
// out in an insert of its own into VALORPORPROFISSIONAL, a numeric(14,2) that may not be null. The customer gave the
// bands four places: a first band of 10.1234 would be carried as 10.12: the release stops before its first change
// naming the period's table, or the new table keeps the four places.
TEST_P(CustomerDatabaseTrials2, ABandWithMorePlacesThanTheNewTableKeepsIsNotRounded) {
  withAProfessionalUnitPeriodOf("10.1234, 20, 30", true);
  stopsNamingOrGoesThrough("21.7.1", {"TABELAUNIPROFISSIONAL", "FAIXA1"},
                           [&] { EXPECT_EQ(std::llround(std::stod(carriedBand(1)) * 10000), 101234); });
}

// 21.7.1's carrying of the professional-unit bands, as above: a second band left without a value would be carried as a
// value of 0.00 per professional, where the new column takes no null: the release stops before its first change naming
// the period, or tells in a notice that the band of 2020-01-01 got 0.
TEST_P(CustomerDatabaseTrials2, ABandWithoutAValueIsNotCarriedAsZeroUntold) {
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
// as the event's month ("06/2021") where the move reads a date, and the same in the moves of 21.11.1 (R-2010) and
// 21.12.1 (R-2020). Each stops its release before its first change naming the row, or goes through with it carried.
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
           Case{"21.11.0",
                "21.11.1",
                {"update ESOCIALDADOS set VALOR = '06/2021' where CODIGOESOCIALTRANSACAO = 2010 and CAMPO = "
                 "'COMPETENCIA'"},
                {"ESOCIALDADOS", "2010", "COMPETENCIA", "06/2021"},
                [&] {
                  EXPECT_EQ(query("select count(*) from ESOCIALDADOSR2010 where CODIGOESOCIALTRANSACAO = 2010 and "
                                  "COMPETENCIA = date '2021-06-01'"),
                            "1");
                }},
           Case{"21.12.0",
                "21.12.1",
                {"update ESOCIALDADOS set VALOR = '06/2021' where CODIGOESOCIALTRANSACAO = 2020 and CAMPO = "
                 "'COMPETENCIA'"},
                {"ESOCIALDADOS", "2020", "COMPETENCIA", "06/2021"},
                [&] {
                  EXPECT_EQ(query("select count(*) from ESOCIALDADOSR2020 where CODIGOESOCIALTRANSACAO = 2020 and "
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

// An upgrade from 21.6.0 to 21.6.2 runs 21.6.1, and 21.6.2 then stops before its first change: the customer narrowed
// ESTABAGENCIA.NUMCONTRHOLERIT to three characters, where 21.6.2 copies the 4 of the contract number 5520. The run
// changed the database all the same: its words say that it is at 21.6.1 now, and none says that nothing was changed.
TEST_P(CustomerDatabaseTrials2, AStopAfterAnEarlierReleaseOfTheRunSaysNotThatNothingWasChanged) {
  at("21.6.0");
  if (onFirebird()) {
    // Firebird narrows no text in place: the customer makes the column anew, empty, as the sample has it.
    execute("alter table ESTABAGENCIA add CLI_NOVA varchar(3)");
    execute("alter table ESTABAGENCIA drop NUMCONTRHOLERIT");
    execute("alter table ESTABAGENCIA alter CLI_NOVA to NUMCONTRHOLERIT");
  } else {
    execute("alter table ESTABAGENCIA alter column NUMCONTRHOLERIT type varchar(3)");
  }
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.6.2 --without-tables"));
  ASSERT_NE(exitCode, 0) << ending(output);
  ASSERT_EQ(release(), "21.6.1");
  EXPECT_THAT(output, HasSubstr("release 21.6.2 stopped before its first change")) << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("Nothing was changed:"))) << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed by release 21.6.2")) << ending(output);
  EXPECT_THAT(output, HasSubstr("at release 21.6.1")) << ending(output);
}

// 23.3.0 copies each product's IPM code that begins with a state's letters into PRODUTOCODITEMIPM.CODIGOIPM, a
// varchar(60) of its own, whatever the width of PRODUTO.CODITEMIPM. The customer widened that to 80 characters: a code
// of 61 stops the release before its first change naming the product, and one of 60 is carried whole.
TEST_P(CustomerDatabaseTrials2, ATextOfAWidenedColumnThatACopyCarriesStopsTheReleaseBeforeItsFirstChange) {
  at("23.2.1");
  execute(onFirebird() ? "alter table PRODUTO alter CODITEMIPM type varchar(80)"
                       : "alter table PRODUTO alter column CODITEMIPM type varchar(80)");
  const std::string sixty = "SP" + std::string(58, '7');
  execute("update PRODUTO set CODITEMIPM = '" + sixty + "1' where CODIGOPRODUTO = 31");
  stopsNamingThenGoesThrough(
      "23.3.0", {"PRODUTOCODITEMIPM", "CODIGOPRODUTO = 31", "CODIGOIPM", "61 characters"},
      "update PRODUTO set CODITEMIPM = '" + sixty + "' where CODIGOPRODUTO = 31",
      [&] { EXPECT_EQ(query("select CODIGOIPM from PRODUTOCODITEMIPM where CODIGOPRODUTO = 31"), sixty); });
}

// 21.4.0 keeps the job parameters in JOBPARAMETROANTIGO, at the width of the customer's values, while it makes
// JOBCONFIGURACAODETPARAM anew, and then copies them back. The customer made VALOR a text without a bound, which the
// new table does not keep (its VALOR is a varchar(255)): a value of 256 characters stops the release before its first
// change naming the job's row, with the database as it was; one of 255 comes back whole.
TEST_P(CustomerDatabaseTrials2, AJobParameterThatTheNewTableCannotTakeBackStopsTheReleaseBeforeItsFirstChange) {
  at("21.3.3");
  if (onFirebird()) {
    // Firebird turns no varchar into a blob in place: the customer makes the column anew, as a text blob.
    execute("alter table JOBCONFIGURACAODETPARAM add CLI_VALOR blob sub_type text");
    execute("alter table JOBCONFIGURACAODETPARAM drop VALOR");
    execute("alter table JOBCONFIGURACAODETPARAM alter CLI_VALOR to VALOR");
  } else {
    execute("alter table JOBCONFIGURACAODETPARAM alter column VALOR type text");
  }
  const std::string rows = query("select count(*) from JOBCONFIGURACAODETPARAM");
  ASSERT_NE(rows, "0");
  const std::string path = "//servidor/" + std::string(244, 'p');
  execute("update JOBCONFIGURACAODETPARAM set VALOR = '" + path + "/'");
  stopsNamingThenGoesThrough(
      "21.4.0", {"JOBCONFIGURACAODETPARAM", "CODIGOJOB = ", "VALOR", "256 characters"},
      "update JOBCONFIGURACAODETPARAM set VALOR = '" + path + "'",
      [&] { EXPECT_EQ(query("select count(*) from JOBCONFIGURACAODETPARAM where VALOR = '" + path + "'"), rows); });
}

// 21.4.1 makes room for a field of version 74 of the ISS layout, adding 1 to the ORDEM of every field after the
// seventh. A customer's field of that version whose ORDEM is the largest an integer holds would be moved past it: the
// release stops before its first change naming the field, with the database as it was; one short of it moves.
TEST_P(CustomerDatabaseTrials2, AnOrderThatTheReleaseMovesPastItsColumnStopsItBeforeItsFirstChange) {
  at("21.4.0");
  execute("insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM) values (900, 74, 2147483647)");
  stopsNamingThenGoesThrough(
      "21.4.1", {"CAMPOVERSAOISS", "CODIGOCAMPO = 900", "ORDEM: 2147483648"},
      "update CAMPOVERSAOISS set ORDEM = 2147483646 where CODIGOCAMPO = 900 and CODIGOVERSAO = 74", [&] {
        EXPECT_EQ(query("select ORDEM from CAMPOVERSAOISS where CODIGOCAMPO = 900 and CODIGOVERSAO = 74"),
                  "2147483647");
      });
}

}  // namespace
}  // namespace tests
