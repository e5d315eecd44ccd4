// 21.7.1 carries each period of the professional-unit service tax into a table of one row for each band, of two
// decimal places and twelve whole digits: bands that come through as they are let it run, the others stop it before
// its first change naming the period and the band.

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class ProfessionalUnitBands : public CustomersTriggersFixture {};

ON_BOTH_SERVERS(ProfessionalUnitBands);

TEST_P(ProfessionalUnitBands, BandsThatComeThroughAsTheyAreLetTheReleaseRunAndTheOthersStopIt) {
  at("21.7.0");
  for (const char* band : {"FAIXA1", "FAIXA2", "FAIXA3"}) {
    execute(Format(onFirebird() ? "alter table TABELAUNIPROFISSIONAL alter %s type numeric(18,4)"
                                : "alter table TABELAUNIPROFISSIONAL alter column %s type numeric(18,4)",
                   band));
  }
  struct Case {
    const char* bands;
    const char* told;  ///< What the stop says of the period; none where the release goes through.
  };
  for (const Case& each : {
           Case{"10.1200, 20, -0.5", nullptr},
           Case{"10, 20.005, 30", "FAIXA2 20.005"},
           Case{"10, 20, 1234567890123.5", "FAIXA3 1234567890123.5"},
       }) {
    SCOPED_TRACE(each.bands);
    onACopy([&] {
      execute(
          Format("insert into TABELAUNIPROFISSIONAL (PERIODO, FAIXA1, FAIXA2, FAIXA3) values (date '2020-01-01', %s)",
                 each.bands));
      const auto before = contents();
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.7.1 --without-tables"));
      if (each.told == nullptr) {
        EXPECT_EQ(exitCode, 0) << ending(output);
        EXPECT_EQ(rows("select VALORPORPROFISSIONAL from TABELAUNIPROFISSIONALNOVA where DATAVIGENCIA = date "
                       "'2020-01-01' order by QUANTINICIALPROFISSIONAIS"),
                  (std::vector<std::string>{"10.12", "20", "-0.5"}));
        return;
      }
      EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
      EXPECT_THAT(output, HasSubstr(Format("2020-01-01 (%s", each.told))) << ending(output);
      EXPECT_EQ(difference(before, contents()), "");
    });
  }
}

}  // namespace
}  // namespace tests
