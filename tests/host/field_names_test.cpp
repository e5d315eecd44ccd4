// The names of a result's fields, written into a statement again, reach the fields they came from: also a customer's
// column that only quotes make, on either server. A field is still found by its name in any case.

#include "data/reserved_words.h"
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

// A name of the server's own words reaches its field only in quotes: written bare, `user` is the session's user on
// PostgreSQL and `order` a syntax error. Firebird's word in capitals and PostgreSQL's in small letters stand on both.
TEST_P(FieldNames, AFieldNamedWithAWordOfTheServersOwnIsWrittenInQuotes) {
  execute(R"(create table NOTA (ID integer not null primary key, "user" varchar(20), "order" varchar(20),
    "VALUE" varchar(20), "between" varchar(20)))");
  execute(R"(insert into NOTA values (1, 'ana', 'primeira', 'valor', 'meio'))");

  const TnClientDataSet all = ExecutarSQL("select * from NOTA");
  EXPECT_EQ(rows(Format("select %s from NOTA", Join(all.FieldNames(), ", "))), (Rows{"1|ana|primeira|valor|meio"}));
  EXPECT_EQ(all.First()["USER"].AsString(), "ana");
}

// The words are those of the server installed: PostgreSQL lists them, with all it holds unreserved left out; Firebird
// refuses each of its own as a bare name.
TEST_P(FieldNames, TheServersOwnWordsAreThoseOfTheServerInstalled) {
  const std::span<const std::string_view> words =
      reservedWords(onFirebird() ? PlainNames::Capitals : PlainNames::SmallLetters);
  if (onPostgreSQL()) {
    EXPECT_EQ(rows("select upper(word) from pg_get_keywords() where catcode <> 'U' order by upper(word) collate \"C\""),
              Rows(words.begin(), words.end()));
    return;
  }
  EXPECT_TRUE(std::ranges::is_sorted(words));
  for (const std::string_view word : words) {
    EXPECT_THAT(failureOf([&] { (void)rows(Format("select 1 as %s from rdb$database", word)); }),
                testing::Not(testing::IsEmpty()))
        << word;
    EXPECT_EQ(rows(Format("select 1 as \"%s\" from rdb$database", word)), (Rows{"1"})) << word;
  }
}

}  // namespace
}  // namespace tests
