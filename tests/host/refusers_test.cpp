// What of the customer's a server's refusal of a row names, in the server's own words or in those of another language.

#include "host/query.h"
#include "servers/dialect.h"
#include "support/database_test.h"

namespace tests {
namespace {

class Refusers : public DatabaseTest {};
INSTANTIATE_TEST_SUITE_P(, Refusers, testing::Values(TTipoCon::PostgreSQL), serverName);

// The server's English is matched by its words; a server that speaks another language still quotes the names, as in
// its German translation.
TEST_P(Refusers, AConstraintIsFoundByItsNameInTheServersWordsOrInAnyLanguage) {
  execute(
      "create table NOTA (ID integer primary key, OBS varchar(20), constraint \"Sem Repetir\" exclude using hash "
      "(upper(OBS) with =), constraint CK_NOTA check (ID > 0))");
  execute("insert into NOTA values (1, 'a')");
  const std::string english = failureOf([] { execute("insert into NOTA values (2, 'A')"); });
  const std::string checked = failureOf([] { execute("insert into NOTA values (-1, 'b')"); });

  struct Case {
    std::string text;
    char kind;
    std::string name;
  };
  const std::vector<Case> cases{
      {english, 'X', "\"Sem Repetir\""},
      {checked, 'H', "CK_NOTA"},
      {"kollidierender Schlüsselwert verletzt Exclusion-Constraint »Sem Repetir«", 'X', "\"Sem Repetir\""},
      {"neue Zeile für Relation »nota« verletzt Check-Constraint »ck_nota«", 'H', "CK_NOTA"},
  };
  TnSQLConnection& connection = nDMConexao.Conexao();
  for (const Case& refused : cases) {
    const auto refuser = connection.Dialect().refuserOf(connection, refused.text, "NOTA");
    ASSERT_TRUE(refuser) << refused.text;
    EXPECT_EQ(refuser->kind, refused.kind) << refused.text;
    EXPECT_EQ(refuser->name, refused.name) << refused.text;
    EXPECT_EQ(UpperCase(refuser->table), "NOTA") << refused.text;
  }
  EXPECT_FALSE(connection.Dialect().refuserOf(connection, "ein ganz anderer Fehler", "NOTA"));
}

}  // namespace
}  // namespace tests
