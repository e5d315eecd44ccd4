#include "conversion/schema_editor.h"
#include "support/database_test.h"

namespace tests {
namespace {

class ExpressionsKept : public DatabaseTest {
 protected:
  /// The code that a change of PAI's rows works out, as the checks before a statement ask for it.
  std::vector<std::string> workedOut() {
    TnSQLConnection& connection = nDMConexao.Conexao();
    const host::Dialect& dialect = connection.Dialect();
    const std::string written =
        onPostgreSQL() ? dialect.reachable(connection, "PAI") : dialect.tableAsHeld(connection, "PAI").value_or("PAI");
    std::vector<std::string> codes = host::SchemaEditor(connection).expressionsWorkedOutAt(written);
    std::ranges::sort(codes);
    return codes;
  }
  bool holds(const std::string& part) {
    return std::ranges::any_of(workedOut(), [&](const std::string& code) { return code.find(part) != code.npos; });
  }
};
ON_BOTH_SERVERS(ExpressionsKept);

// The code that a change of a table's rows works out is asked for at each statement that changes them, and kept
// between those while the schema does not change under it. Each change below makes it other, though some name only
// what the table's columns or indexes are made of and not the table, and one comes from another link of the process:
// the next question reads what the change left.
TEST_P(ExpressionsKept, AreReadAgainAfterEachChangeOfWhatTheyAreMadeOf) {
  execute("create domain QUANTIA as integer default 40");
  execute("create table PAI (ID integer not null primary key, V integer default 11, Q QUANTIA)");
  ASSERT_TRUE(holds("11"));
  ASSERT_TRUE(holds("40"));
  const std::string indexed =
      onPostgreSQL() ? "create index IXPAIV on PAI ((V + 707))" : "create index IXPAIV on PAI computed by (V + 707)";
  struct Case {
    std::string change;
    std::string part;
    bool held;
  };
  const std::vector<Case> cases{
      {"alter table PAI alter V set default 12", "12", true},
      {"alter domain QUANTIA set default 41", "41", true},
      {indexed, "707", true},
      // Named by the index alone.
      {"drop index IXPAIV", "707", false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.change);
    workedOut();
    nDMConexao.Conexao().ExecuteDirect(each.change);
    EXPECT_EQ(holds(each.part), each.held);
  }
  // A function that a default calls, dropped with what calls it.
  if (onPostgreSQL()) {
    execute("create function PADRAO() returns integer language sql as 'select 5150'");
    execute("alter table PAI alter V set default PADRAO()");
    ASSERT_TRUE(holds("padrao"));
    nDMConexao.Conexao().ExecuteDirect("drop function PADRAO() cascade");
    EXPECT_FALSE(holds("padrao"));
  }
  workedOut();
  {
    TnSQLConnection other(nDMConexao.Conexao().Server(), nDMConexao.Conexao().Settings());
    other.Open();
    other.ExecuteDirect("alter table PAI alter V set default 13");
  }
  EXPECT_TRUE(holds("13"));
}

}  // namespace
}  // namespace tests
