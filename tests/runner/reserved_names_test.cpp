// A customer's column named in quotes with one of Firebird's own words, which a statement reaches only in quotes
// there: the statements that a release builds from a table's fields, and those that the host writes over every column
// of a table, reach it, and it keeps its values.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class CustomersReservedNames : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(CustomersReservedNames);

// 21.9.0 compares each report row that repeats a risk factor with the row that stays, over every field that `select *`
// gives; 22.8.2 renumbers Acre's operation 120021 as 120034, and the host copies its row of OPERACAOFIS, column by
// column, under the new code.
TEST_P(CustomersReservedNames, AColumnNamedWithAWordOfTheServersOwnIsComparedAndCopiedInQuotes) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute("insert into CARGO (CODIGOCARGO) values (901)");
  execute("insert into CARGO (CODIGOCARGO) values (902)");
  execute("insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB) values (1, 91, 'Forno')");
  execute("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('A', 'Calor')");
  execute("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('B', 'Ruído')");
  execute(R"(alter table LAUDOMEDICOSST add "VALUE" varchar(40))");
  execute(R"(alter table OPERACAOFIS add "VALUE" varchar(40))");
  // Factor A stands twice, the two rows alike but for the customer's value: the second goes, and is told for it.
  for (const char* values : {"901, 'A', 1, 'nota 1'", "902, 'A', 1, 'nota 2'", "902, 'B', 2, 'nota 3'"}) {
    execute(
        Format(R"(insert into LAUDOMEDICOSST (CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, )"
               R"(CODIGOFATORRISCO, SEQ, "VALUE", OBSREGAMB, TIPOAVALIACAO, UTILIZAEPI, MEDIDAPROTECAOEPC) )"
               "values (1, '2021-06-01', 1, 91, %s, 'igual', 1, 1, 1)",
               values));
  }

  std::string output = succeeds("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_EQ(release(), "21.9.0") << ending(output);
  EXPECT_EQ(query(R"(select count(*) from LAUDOMEDICOSST where CODIGOFATORRISCO = 'A' and "VALUE" = 'nota 1')"), "1");
  EXPECT_EQ(query(R"(select count(*) from LAUDOMEDICOSST where CODIGOFATORRISCO = 'B' and "VALUE" = 'nota 3')"), "1");
  EXPECT_EQ(query("select count(*) from LAUDOMEDICOSST"), "2");
  EXPECT_THAT(output, HasSubstr("1 delas com outros valores: empresa 1")) << ending(output);

  succeeds("upgrade", "--to 22.8.1 --without-tables");
  execute(R"(update OPERACAOFIS set "VALUE" = 'do Acre' where CODIGOOPERACAOFIS = 120021)");
  execute(R"(update OPERACAOFIS set "VALUE" = 'outra' where CODIGOOPERACAOFIS = 120004)");
  const std::string before = query("select count(*) from OPERACAOFIS");

  output = succeeds("upgrade", "--to 22.8.2 --without-tables");
  EXPECT_EQ(release(), "22.8.2") << ending(output);
  EXPECT_EQ(query(R"(select "VALUE" from OPERACAOFIS where CODIGOOPERACAOFIS = 120034)"), "do Acre");
  EXPECT_EQ(query(R"(select "VALUE" from OPERACAOFIS where CODIGOOPERACAOFIS = 120004)"), "outra");
  EXPECT_EQ(query("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = 120021"), "0");
  EXPECT_EQ(query("select count(*) from OPERACAOFIS"), before);
}

}  // namespace
}  // namespace tests
