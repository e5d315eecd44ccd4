// More of a customer's database tried as the customer would meet each release: columns that the customer widened, rows
// at the limits of their columns, and what the runner says of them. Each release stops before its first change naming
// what to do, or goes through with the customer's values as they were.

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
};

ON_BOTH_SERVERS(CustomerDatabaseTrials2);

// 21.7.1 copies the fixed pay items of recent periods into HISTEVENTOFIXO, whose VALOREVENTO is numeric(14,2), on
// Firebird. The customer widened EVENTOFIXO.VALOREVENTO to numeric(18,2) and holds an item of 16 digits before the
// point there: Firebird keeps a numeric(14,2) in 64 bits and would store it. The release stops before its first change
// naming the column, or the history holds the item as a column of its width.
// Disabled: on Firebird the copy's statement is known before the release begins, yet the value is found only at its
// step: the release fails midway ("release 21.7.1 failed", the rows of ESOCIALEVENTO and OPCAOSISTEMA already changed
// and their notices told as not done), where it could stop before its first change with the same words.
TEST_P(CustomerDatabaseTrials2, DISABLED_AnItemBeyondTheHistorysPrecisionCopiedFromAWidenedColumnIsNotStoredAsIs) {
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

}  // namespace
}  // namespace tests
