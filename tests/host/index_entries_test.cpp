#include "support/database_test.h"
#include "support/dump.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class IndexEntries : public DatabaseTest {};
ON_BOTH_SERVERS(IndexEntries);

// PostgreSQL limits an index by what each row holds, and names a row that holds more by where it keeps it. A row that
// a release wrote itself is only met at the step: the step stops naming it by its key, and goes on once it is
// shortened.
TEST_P(IndexEntries, ARowTooLongForAnIndexStopsTheStepNamingItByItsKey) {
  if (onFirebird()) GTEST_SKIP() << "Firebird limits a key by the declared widths";
  execute("create table CLIENTE (ID integer not null primary key, EMP integer, LONGO varchar(8000))");
  // Letters and digits scattered so that the server's compression cannot shorten them.
  std::string scattered;
  for (unsigned state = 7, i = 0; i < 3000; ++i) {
    state = state * 1103515245U + 12345U;
    scattered += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[(state >> 16) % 36];
  }
  insert("CLIENTE", "ID, EMP, LONGO", {{1, 1, "curto"}, {2, 1, scattered}, {3, 2, Null}});
  const auto make = [&] { dm.CriarIndice("IXCLIENTELONGO", "CLIENTE", Asc, "EMP, LONGO"); };

  const auto before = dump({"CLIENTE"});
  const std::string failure = failureOf(make);
  EXPECT_THAT(failure, AllOf(HasSubstr("CLIENTE cannot get the index IXCLIENTELONGO over EMP, LONGO: a row holds "
                                       "more there than the server takes in an index: (ID = 2"),
                             HasSubstr("This step changed nothing"), Not(HasSubstr("tuple")),
                             Not(HasSubstr(scattered.substr(0, 40)))));
  EXPECT_EQ(difference(before, dump({"CLIENTE"})), "");
  EXPECT_FALSE(dm.INDICEExiste("IXCLIENTELONGO"));

  execute("update CLIENTE set LONGO = 'mais curto' where ID = 2");
  make();
  EXPECT_TRUE(dm.INDICEExiste("IXCLIENTELONGO"));
  EXPECT_EQ(rows("select LONGO from CLIENTE where ID = 2"), (Rows{"mais curto"}));
}

}  // namespace
}  // namespace tests
