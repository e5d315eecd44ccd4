// A column of the customer's with the name and the kind of one that a release adds is taken as it is, with its values.
// Where the release's own updates then write the column over rows that hold a value of the customer's, the release
// stops before its first change, naming the rows, and finishes once the column has another name, the customer's
// values kept there. Where its updates pick none of them, the column is taken and keeps every value.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class TakenColumns : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(TakenColumns);

struct TakenCase {
  const char* before;
  const char* target;
  const char* table;
  const char* column;
  const char* type;
  std::vector<const char*> customers;  ///< What the customer does once the column is there.
  bool stops;
};

TEST_P(TakenColumns, TheReleasesUpdatesOfATakenColumnStopItBeforeTheyWriteOverTheCustomersValues) {
  const std::vector<TakenCase> cases = {
      // An update of every row.
      {"22.10.1",
       "22.11.0",
       "ESOCIALCFG",
       "INDTRIBFOLHAPIS",
       "char(1)",
       {"update ESOCIALCFG set INDTRIBFOLHAPIS = 'C'"},
       true},
      // An update of the rows that its condition picks: one of them holds a value of the customer's, or none does.
      {"21.7.2",
       "21.8.0",
       "OPCAOSISTEMA",
       "DOCDESCRICAOVENCIMENTO",
       "varchar(12)",
       {"update OPCAOSISTEMA set DESCRICAODARFCOTAS = '1'", "update OPCAOSISTEMA set DOCDESCRICAOVENCIMENTO = 'C'"},
       true},
      {"21.7.2",
       "21.8.0",
       "OPCAOSISTEMA",
       "DOCDESCRICAOVENCIMENTO",
       "varchar(12)",
       {"update OPCAOSISTEMA set DESCRICAODARFCOTAS = '0'", "update OPCAOSISTEMA set DOCDESCRICAOVENCIMENTO = 'C'"},
       false},
  };
  for (const TakenCase& taken : cases) {
    SCOPED_TRACE(Format("%s.%s at %s", taken.table, taken.column, taken.target));
    // Each on a database of its own.
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    succeeds("init", "--sample");
    succeeds("upgrade", Format("--to %s --without-tables", taken.before));
    execute(Format("alter table %s add %s %s", taken.table, taken.column, taken.type));
    for (const char* sql : taken.customers) execute(sql);
    const std::string rows = query(Format("select count(*) from %s", taken.table));
    ASSERT_NE(rows, "0");
    const std::string options = Format("--to %s --without-tables", taken.target);

    if (!taken.stops) {
      const std::string output = succeeds("upgrade", options);
      EXPECT_THAT(output, HasSubstr(Format("%s.%s: a coluna %s do cliente", taken.table, taken.column, taken.column)))
          << ending(output);
      EXPECT_EQ(query(Format("select count(*) from %s where %s = 'C'", taken.table, taken.column)), rows);
      continue;
    }
    const std::string output = fails("upgrade", options);
    EXPECT_EQ(release(), taken.before) << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("the column %s.%s of the customer's", taken.table, taken.column)))
        << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("%s = C", taken.column))) << ending(output);
    // The rename that the stop gives, run as given.
    const std::string opening = "give it another name (";
    const auto from = output.find(opening);
    const auto to = output.find("), and upgrade again", from);
    ASSERT_NE(to, std::string::npos) << ending(output);
    execute(output.substr(from + opening.size(), to - from - opening.size()));
    succeeds("upgrade", options);
    EXPECT_EQ(release(), taken.target);
    EXPECT_EQ(query(Format("select count(*) from %s where %s_CLIENTE = 'C'", taken.table, taken.column)), rows);
  }
}

}  // namespace
}  // namespace tests
