// A default of the customer's that calls a routine which writes a table of the application's runs only where a row is
// inserted without a value for its column: a release that only updates that table never runs it, and goes through
// with the rows that a run without the default leaves; one that inserts rows there still stops before its first
// change, naming the routine.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class DefaultsAtUpdates : public CustomersTriggersFixture {
 protected:
  /// A default of the customer's on `table`.`column`, `defaultOf`, that calls cli_padrao(), which counts in
  /// ESOCIALCFG. The rows of `table`, read in the order of `order`, and the counts.
  struct Trial {
    std::string from;
    std::string to;
    std::string table;
    std::string column;
    std::string order;
    std::string defaultOf;
    bool goesThrough;
  };

  void tryIt(const Trial& each) {
    if (onFirebird()) GTEST_SKIP() << "a Firebird default is a constant, and calls no routine";
    at(each.from);
    const std::string options = "--to " + each.to + " --without-tables";
    const std::string read = Format("select * from %s order by %s", each.table, each.order);
    const std::string counted = "select FASEAMENTO from ESOCIALCFG";
    std::vector<std::string> calm;
    std::vector<std::string> calmCounts;
    onACopy([&] {
      succeeds("upgrade", options);
      calm = rows(read);
      calmCounts = rows(counted);
    });
    execute(
        "create function cli_padrao() returns integer language plpgsql as $$ begin update ESOCIALCFG set "
        "FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; return 0; end $$");
    execute(Format("alter table %s alter column %s set default %s", each.table, each.column, each.defaultOf));
    const std::vector<std::string> before = rows(read);
    const std::vector<std::string> countsBefore = rows(counted);
    const auto [exitCode, output] = runShell(commandLine("upgrade", options));
    RecordProperty("run", ending(output));
    if (each.goesThrough) {
      ASSERT_EQ(exitCode, 0) << ending(output);
      EXPECT_EQ(release(), each.to);
      EXPECT_EQ(rows(read), calm);
      EXPECT_EQ(rows(counted), calmCounts);
      return;
    }
    EXPECT_NE(exitCode, 0) << ending(output);
    EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
    EXPECT_THAT(output, HasSubstr("cli_padrao")) << ending(output);
    EXPECT_EQ(release(), each.from);
    EXPECT_EQ(rows(read), before);
    EXPECT_EQ(rows(counted), countsBefore);
  }
};
ON_BOTH_SERVERS(DefaultsAtUpdates);

// 21.3.0 updates ECFOPERACAOFIS's entry codes and formulas, and inserts no row there.
TEST_P(DefaultsAtUpdates, AreNotCountedWhereTheReleaseOnlyUpdates) {
  tryIt({"21.2.1", "21.3.0", "ECFOPERACAOFIS", "FORMULA", "CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR",
         "cli_padrao()", true});
}

// 21.7.1 inserts events into ESOCIALEVENTO without their final day.
TEST_P(DefaultsAtUpdates, StopWhereTheReleaseInsertsRows) {
  tryIt({"21.7.0", "21.7.1", "ESOCIALEVENTO", "DATAFINAL", "CODIGOEVENTOESOCIAL", "date '2099-12-31' + cli_padrao()",
         false});
}

}  // namespace
}  // namespace tests
