// The widths that the customer gave the columns of a table that a release drops and makes anew: 22.12.0 keeps the
// taxes of labour lawsuits in a table of transit while it makes FUNCPROCESSOTRABTRIB, -COMPET and -CR anew. The new
// tables keep the customer's wider texts and decimals, also where the run was killed between the drop and the new
// table; a key value longer than the release carries stops it before its first change, naming the row.

#include <csignal>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class KeptWidths : public CustomerObjectsFixture {
 protected:
  /// At 22.11.1, with the customer's wider amounts on FUNCPROCESSOTRABTRIBCOMPET and, on PostgreSQL, which lets a key
  /// column be widened under its foreign keys, the lawsuit's number made varchar(40) on all three tables.
  void atWidenedTaxes() {
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 22.11.1 --without-tables");
    execute("alter table FUNCPROCESSOTRABTRIBCOMPET alter VRBCCPMENSAL type numeric(18,2)");
    if (!onFirebird()) {
      for (const char* table : {"FUNCPROCESSOTRABTRIB", "FUNCPROCESSOTRABTRIBCOMPET", "FUNCPROCESSOTRABTRIBCR"})
        execute(Format("alter table %s alter NRPROCTRAB type varchar(40)", table));
    }
  }

  /// One worker's payment of the lawsuit `number`, with its amounts of one month.
  void payment(const std::string& number) const {
    execute(Format(
        "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, '%s', "
        "'111', 1, '2022-11-10', 'x')",
        number));
    execute(Format(
        "insert into FUNCPROCESSOTRABTRIBCOMPET (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, VRBCCPMENSAL, "
        "VRBCCP13, VRRENDIRRF, VRRENDIRRF13) values (1, '%s', '111', 1, '2022-10-01', 1234567890.12, 0, 0, 0)",
        number));
  }

  /// The tables and rows but the runner's own, where it keeps what a run of the release again needs.
  std::vector<std::string> customersContents() const {
    std::vector<std::string> lines = contents();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("DBMIG_"); });
    return lines;
  }
};

ON_BOTH_SERVERS(KeptWidths);

TEST_P(KeptWidths, ATableMadeAnewKeepsTheWidthsThatTheCustomerGaveItsColumnsAlsoAfterAKill) {
  atWidenedTaxes();
  payment("P1");
  // Killed as it drops the last of the old tables: FUNCPROCESSOTRABTRIBCOMPET is gone by then, and not yet made anew.
  const int status = upgradeAnd("--to 22.12.0 --without-tables", "22.12.0: Excluir tabela FUNCPROCESSOTRABTRIB...",
                                [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_EQ(release(), "22.11.1");
  succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_EQ(release(), "22.12.0");

  EXPECT_EQ(typeOf("FUNCPROCESSOTRABTRIBCOMPET", "VRBCCPMENSAL"), Numeric(18, 2));
  EXPECT_EQ(typeOf("FUNCPROCESSOTRABTRIBCR", "VALORCR"), Numeric(14, 2)) << "a width the customer left as it was";
  if (!onFirebird()) {
    for (const char* table : {"FUNCPROCESSOTRABTRIB", "FUNCPROCESSOTRABTRIBCOMPET", "FUNCPROCESSOTRABTRIBCR"})
      EXPECT_EQ(typeOf(table, "NRPROCTRAB"), Varchar(40)) << table;
  }
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIBCOMPET where NRPROCTRAB = 'P1' and CPFTRAB = '111' and "
                  "DATAPGTO = '2022-11-10' and VRBCCPMENSAL = 1234567890.12"),
            "1");
}

// Firebird refuses to widen a column under a key that others refer to, so the customer cannot have done it there.
TEST_P(KeptWidths, AKeyValueLongerThanTheReleaseCarriesStopsItBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird refuses the widening of a key column that a foreign key refers to";
  atWidenedTaxes();
  const std::string number = "0001234-56.2022.5.02.0001-ABCDEF";
  payment(number);
  payment("P2");
  const auto before = customersContents();

  const std::string output = fails("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_THAT(output,
              AllOf(HasSubstr("FUNCPROCESSOTRABTRIB.NRPROCTRAB"), HasSubstr("FUNCPROCESSOTRABTRIBCOMPET.NRPROCTRAB"),
                    HasSubstr("NRPROCTRAB = " + number), HasSubstr("Nothing was changed")))
      << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("NRPROCTRAB = P2"))) << ending(output);
  EXPECT_EQ(release(), "22.11.1");
  EXPECT_EQ(difference(before, customersContents()), "") << "the stop came after the release's first change";

  // The customer keeps the row elsewhere and deletes it, as the stop says.
  execute("delete from FUNCPROCESSOTRABTRIBCOMPET where NRPROCTRAB = '" + number + "'");
  execute("delete from FUNCPROCESSOTRABTRIB where NRPROCTRAB = '" + number + "'");
  succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_EQ(typeOf("FUNCPROCESSOTRABTRIB", "NRPROCTRAB"), Varchar(40));
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIBCOMPET where NRPROCTRAB = 'P2' and VRBCCPMENSAL = "
                  "1234567890.12"),
            "1");
}

}  // namespace
}  // namespace tests
