// The sum of a column's digests over a table's rows, as the tries before a release compare it, changes with any change
// of a value: also two rows that swap their values, a text made null or empty, a long text or a date moved by a
// second. Rows written again with the values they held, or in another order, sum alike.

#include "servers/dialect.h"
#include "support/database_test.h"

namespace tests {
namespace {

class RowDigest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    const std::string text = nDMConexao.Conexao().Dialect().typeName(Clob);
    execute("create table DIGESTO (ID integer not null primary key, N integer, T varchar(20), L " + text +
            ", D numeric(15,2), W timestamp)");
    fill();
  }

  /// The table's three rows, as they were at the start.
  static void fill() {
    execute("delete from DIGESTO");
    execute("insert into DIGESTO values (1, 10, 'um', 'texto longo', 1.50, timestamp '2021-01-01 10:00:00')");
    execute("insert into DIGESTO values (2, 20, 'dois', null, null, null)");
    execute("insert into DIGESTO values (3, 30, '', 'outro', 2.00, timestamp '2021-01-02 10:00:00')");
  }

  /// The sums of each column's digests, in one question.
  std::string sums() const {
    const host::Dialect& dialect = nDMConexao.Conexao().Dialect();
    const std::string key = dialect.digestKey({"ID"});
    std::vector<std::string> each;
    for (const char* column : {"N", "T", "L", "D", "W"})
      each.push_back(Format("sum(%s)", dialect.valueDigest(key, column)));
    return rows("select " + Join(each, ", ") + " from DIGESTO").front();
  }
};
ON_BOTH_SERVERS(RowDigest);

TEST_P(RowDigest, AnyChangeOfAValueChangesTheSumAndNoneLeavesItAsItWas) {
  const std::string before = sums();
  for (const char* change : {
           "update DIGESTO set N = case ID when 1 then 20 when 2 then 10 else N end",  // two rows swap their values
           "update DIGESTO set T = null where ID = 3",                                 // the empty text made null
           "update DIGESTO set L = 'texto longo.' where ID = 1", "update DIGESTO set D = 1.51 where ID = 1",
           "update DIGESTO set W = timestamp '2021-01-01 10:00:01' where ID = 1",
           "update DIGESTO set ID = 4 where ID = 3",  // the row under another key
       }) {
    SCOPED_TRACE(change);
    execute(change);
    EXPECT_NE(sums(), before);
    fill();
  }
  execute("update DIGESTO set N = N, T = T, L = L");
  EXPECT_EQ(sums(), before);
  execute("delete from DIGESTO where ID = 1");
  execute("insert into DIGESTO values (1, 10, 'um', 'texto longo', 1.50, timestamp '2021-01-01 10:00:00')");
  EXPECT_EQ(sums(), before);
}

}  // namespace
}  // namespace tests
