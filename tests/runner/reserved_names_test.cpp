// A customer's column named in quotes with one of the server's own words, which a statement reaches only in quotes
// there ("VALUE" on Firebird, "order" in small letters on PostgreSQL): the statements that a release builds from a
// table's fields, and those that the host writes over every column of a table, reach it, and it keeps its values.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class CustomersReservedNames : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(CustomersReservedNames);

// 21.9.0 compares each report row that repeats a risk factor with the row that stays, over every field that `select *`
// gives, even where no row repeats; 22.8.2 renumbers Acre's operation 120021 as 120034, and the host copies its row of
// OPERACAOFIS, column by column, under the new code. Firebird's word in capitals and PostgreSQL's in small letters
// stand on both servers: each is a name that only quotes reach on the other.
TEST_P(CustomersReservedNames, AColumnNamedWithAWordOfTheServersOwnIsComparedAndCopiedInQuotes) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  for (const char* table : {"LAUDOMEDICOSST", "OPERACAOFIS"}) {
    execute(Format(R"(alter table %s add "VALUE" varchar(40))", table));
    execute(Format(R"(alter table %s add "order" varchar(40))", table));
    execute(Format(R"(alter table %s add "user" varchar(40))", table));
  }

  std::string output = succeeds("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_EQ(release(), "21.9.0") << ending(output);
  EXPECT_EQ(query(R"(select count(*) from LAUDOMEDICOSST where "VALUE" is not null or "order" is not null)"), "0");

  succeeds("upgrade", "--to 22.8.1 --without-tables");
  execute(R"(update OPERACAOFIS set "VALUE" = 'do Acre', "order" = 'primeira', "user" = 'ana' )"
          "where CODIGOOPERACAOFIS = 120021");
  execute(R"(update OPERACAOFIS set "VALUE" = 'outra', "order" = 'segunda' where CODIGOOPERACAOFIS = 120004)");

  output = succeeds("upgrade", "--to 22.8.2 --without-tables");
  EXPECT_EQ(release(), "22.8.2") << ending(output);
  EXPECT_EQ(query(R"(select "VALUE" || '|' || "order" || '|' || "user" from OPERACAOFIS where CODIGOOPERACAOFIS = )"
                  "120034"),
            "do Acre|primeira|ana");
  EXPECT_EQ(query(R"(select "VALUE" || '|' || "order" from OPERACAOFIS where CODIGOOPERACAOFIS = 120004)"),
            "outra|segunda");
  EXPECT_EQ(query("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = 120021"), "0");
  EXPECT_EQ(query(R"(select count(*) from OPERACAOFIS where "VALUE" is not null or "order" is not null)"), "2");
}

}  // namespace
}  // namespace tests
