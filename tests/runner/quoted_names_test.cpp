// A customer's column whose name only quotes make, on a table that a release reads whole and writes statements over
// from the names of its fields: the release reaches the column as the server holds it, and the column keeps its values.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class CustomerNamesInQuotes : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(CustomerNamesInQuotes);

// 21.9.0 compares each report row that repeats a risk factor with the row that stays, field by field, over every
// field that `select *` gives.
TEST_P(CustomerNamesInQuotes, AReleaseThatComparesEveryFieldOfATableReachesTheCustomersColumn) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute("insert into CARGO (CODIGOCARGO) values (901)");
  execute("insert into CARGO (CODIGOCARGO) values (902)");
  execute("insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB) values (1, 91, 'Forno')");
  execute("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('A', 'Calor')");
  execute("insert into FATORRISCO (CODIGOFATORRISCO, DESCRFATORRISCO) values ('B', 'Ruído')");
  execute(R"(alter table LAUDOMEDICOSST add "CLI_Obs" varchar(40))");
  // Factor A stands twice, the two rows alike but for the customer's note: the second goes, and is told for it.
  for (const char* values : {"901, 'A', 1, 'nota 1'", "902, 'A', 1, 'nota 2'", "902, 'B', 2, 'nota 3'"}) {
    execute(
        Format(R"(insert into LAUDOMEDICOSST (CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOAMBIENTETRAB, CODIGOCARGO, )"
               R"(CODIGOFATORRISCO, SEQ, "CLI_Obs", OBSREGAMB, TIPOAVALIACAO, UTILIZAEPI, MEDIDAPROTECAOEPC) )"
               "values (1, '2021-06-01', 1, 91, %s, 'igual', 1, 1, 1)",
               values));
  }

  const std::string output = succeeds("upgrade", "--to 21.9.0 --without-tables");

  EXPECT_EQ(release(), "21.9.0") << ending(output);
  CurrentConnection connection(host::serverOf(GetParam()), params());
  std::vector<std::string> kept;
  for (const Registro& row :
       connection.Query(R"(select CODIGOFATORRISCO, "CLI_Obs" from LAUDOMEDICOSST order by CODIGOFATORRISCO)")) {
    kept.push_back(row["CODIGOFATORRISCO"].AsString() + "|" + row["CLI_OBS"].AsString());
  }
  EXPECT_EQ(kept, (std::vector<std::string>{"A|nota 1", "B|nota 3"}));
  EXPECT_THAT(output, HasSubstr("1 delas com outros valores: empresa 1")) << ending(output);
}

}  // namespace
}  // namespace tests
