// The names of a result's fields, written into a statement again, reach the fields they came from: also a customer's
// column that only quotes make, on either server. A field is still found by its name in any case.

#include "host/query.h"
#include "support/database_test.h"

namespace tests {
namespace {

class FieldNames : public DatabaseTest {};
ON_BOTH_SERVERS(FieldNames);

TEST_P(FieldNames, TheNamesOfAResultReachTheirFieldsInAStatementAndAreFoundInAnyCase) {
  execute(R"(create table NOTA (ID integer not null primary key, TEXTO varchar(20), "Obs_Cli" varchar(20),
    "OBS DO CLIENTE" varchar(20), "Ação" varchar(20)))");
  execute(R"(insert into NOTA values (1, 'a', 'b', 'c', 'd'))");

  const TnClientDataSet all = ExecutarSQL("select * from NOTA");
  std::vector<std::string> selected;
  for (const std::string& field : all.FieldNames()) selected.push_back("N." + field);
  EXPECT_EQ(rows(Format("select %s from NOTA N where N.%s = 1", Join(selected, ", "), all.FieldNames().front())),
            (Rows{"1|a|b|c|d"}));

  const Registro& nota = all.First();
  for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{{"ID", "1"},
                                                                                    {"texto", "a"},
                                                                                    {"OBS_CLI", "b"},
                                                                                    {"Obs_Cli", "b"},
                                                                                    {R"("Obs_Cli")", "b"},
                                                                                    {"obs do cliente", "c"},
                                                                                    {"Ação", "d"}}) {
    EXPECT_EQ(nota[name].AsString(), value) << name;
  }
  EXPECT_THAT(failureOf([&] { (void)nota["OBS"]; }), HasSubstr("the query gives no field OBS"));
}

}  // namespace
}  // namespace tests
