// 22.12.0 adds up the taxes of a labour lawsuit by payment date, and keeps them in a table of transit while it makes
// their tables anew. An amount in a column that the customer made wider than the application's NUMERIC(14,2) waits
// there at that width, is checked against it, and comes back whole into the new table, which keeps the width; a sum
// beyond it stops the release before its first change, naming the payment, also on Firebird, which stores a decimal
// beyond its precision without a word.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

using WidenedLawsuitAmounts = CustomerObjectsFixture;
ON_BOTH_SERVERS(WidenedLawsuitAmounts);

TEST_P(WidenedLawsuitAmounts, AnAmountTheCustomerMadeRoomForComesBackWholeAndASumBeyondItStops) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("alter table FUNCPROCESSOTRABTRIBCOMPET alter VRBCCPMENSAL type numeric(18,2)");
  // P1 is paid once, with an amount of thirteen whole digits; P2 twice on one day, each line within eighteen digits.
  const auto line = [&](const char* number, int seq, const char* amount) {
    execute(Format(
        "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, '%s', "
        "'111', %d, '2022-11-10', 'x')",
        number, seq));
    execute(Format(
        "insert into FUNCPROCESSOTRABTRIBCOMPET (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, VRBCCPMENSAL, "
        "VRBCCP13, VRRENDIRRF, VRRENDIRRF13) values (1, '%s', '111', %d, '2022-10-01', %s, 0, 0, 0)",
        number, seq, amount));
  };
  line("P1", 1, "5000000000000.25");
  line("P2", 1, "6000000000000000.50");
  line("P2", 2, "6000000000000000.50");

  const std::string output = fails("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_THAT(output, AllOf(HasSubstr("as somas das linhas destes pagamentos não cabem em "
                                      "FUNCPROCESSOTRABTRIBCOMPET.VRBCCPMENSAL, que fica NUMERIC(18,2)"),
                            HasSubstr("(1, P2, 2022-11-10, 111, 2022-10-01)")))
      << ending(output);
  EXPECT_THAT(output, AllOf(Not(HasSubstr("(1, P1,")), Not(HasSubstr("sem nada somado")))) << ending(output);
  EXPECT_EQ(release(), "22.11.1");

  execute("update FUNCPROCESSOTRABTRIBCOMPET set VRBCCPMENSAL = 1 where NRPROCTRAB = 'P2' and SEQ = 2");
  succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_EQ(typeOf("FUNCPROCESSOTRABTRIBCOMPET", "VRBCCPMENSAL"), Numeric(18, 2));
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIBCOMPET where NRPROCTRAB = 'P1' and "
                  "VRBCCPMENSAL = 5000000000000.25"),
            "1");
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIBCOMPET where NRPROCTRAB = 'P2' and "
                  "VRBCCPMENSAL = 6000000000000001.50"),
            "1");
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIBCOMPET"), "2");
}

}  // namespace
}  // namespace tests
