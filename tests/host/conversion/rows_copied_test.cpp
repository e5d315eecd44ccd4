// A row that a release writes as a copy of another of the table's, picked by its key, where the copy writes nothing:
// the notice says why, from what the database holds.

#include <string>
#include <vector>

#include "platform/notices.h"
#include "support/database_test.h"

namespace tests {
namespace {

using testing::HasSubstr;

class RowsCopied : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    execute(
        "create table CAUSA (CODIGO integer not null, DESCR varchar(40), MOTIVO integer, SAQUE varchar(2), "
        "constraint PKCAUSA primary key (CODIGO))");
    execute("insert into CAUSA (CODIGO, DESCR, MOTIVO, SAQUE) values (99, 'Transf. Empresa', 42, '01')");
    host::notices::onNotice([this](std::string_view text) { told.emplace_back(text); });
  }
  void TearDown() override {
    host::notices::onNotice({});
    DatabaseTest::TearDown();
  }

  /// Copies cause 99 as cause 120 under reason 43, in a transaction or outside one.
  void copy(bool inATransaction) {
    const std::string sql =
        "insert into CAUSA (CODIGO, DESCR, MOTIVO, SAQUE) select 120, 'Empresa Inapta', 43, SAQUE from CAUSA where "
        "CODIGO = 99";
    if (!inATransaction) return dm.ExecutarSQL(sql, {neKeyViolation});
    dm.StartTransaction();
    dm.ExecutarSQL(sql, {neKeyViolation});
    dm.Commit();
  }

  std::vector<std::string> told;
};
ON_BOTH_SERVERS(RowsCopied);

// The copy writes its row where the row copied is there; where it is not, the notice says so. Where it is there and a
// trigger of the customer's or a rule keeps the copy out (on PostgreSQL: a Firebird trigger cannot drop a row), the
// notice names what kept it out instead. In a transaction and outside one alike.
TEST_P(RowsCopied, ACopyThatWritesNothingIsToldWithWhatKeptItOut) {
  struct Case {
    const char* name;
    std::vector<std::string> made;
    bool onFirebirdToo;
    const char* told;  ///< Empty where the row is written.
  };
  const std::vector<Case> cases{
      {"the row copied there", {}, true, ""},
      {"the row copied taken away",
       {"delete from CAUSA where CODIGO = 99"},
       true,
       "CAUSA: a linha (CODIGO = 120, DESCR = 'Empresa Inapta', MOTIVO = 43) não foi gravada, pois a versão a copia da "
       "linha de CAUSA (CODIGO = 99), que não está no banco."},
      {"a trigger that drops the row",
       {"create function cli_fora() returns trigger language plpgsql as $$ begin if new.MOTIVO = 43 then return null; "
        "end if; return new; end $$",
        "create trigger cli_fora before insert on CAUSA for each row execute function cli_fora()"},
       false,
       "CAUSA: a linha (CODIGO = 120, DESCR = 'Empresa Inapta', MOTIVO = 43) não foi gravada, embora a linha de CAUSA "
       "(CODIGO = 99), de que a versão a copia, esteja no banco: o que o cliente fez sobre CAUSA a deixou de fora (o "
       "gatilho CLI_FORA)."},
      {"a rule that rewrites the insert",
       {"create rule cli_regra as on insert to CAUSA where new.MOTIVO = 43 do instead nothing"},
       false,
       "esteja no banco: o que o cliente fez sobre CAUSA a deixou de fora (a regra cli_regra)."},
  };
  const std::string written = "select count(*) from CAUSA where CODIGO = 120";
  for (const Case& each : cases) {
    if (onFirebird() && !each.onFirebirdToo) continue;
    for (const bool inATransaction : {false, true}) {
      SCOPED_TRACE(Format("%s, %s", each.name, inATransaction ? "in a transaction" : "outside one"));
      for (const std::string& sql : each.made) execute(sql);
      const Rows before = rows("select CODIGO, MOTIVO from CAUSA order by 1");
      told.clear();
      copy(inATransaction);
      if (std::string(each.told).empty()) {
        EXPECT_EQ(rows(written), Rows{"1"});
        EXPECT_THAT(told, testing::IsEmpty());
      } else {
        EXPECT_EQ(rows(written), Rows{"0"});
        EXPECT_EQ(rows("select CODIGO, MOTIVO from CAUSA order by 1"), before);
        ASSERT_EQ(told.size(), 1U);
        EXPECT_THAT(told.front(), HasSubstr(each.told));
      }
      // As it was, for the next.
      execute("delete from CAUSA");
      execute("insert into CAUSA (CODIGO, DESCR, MOTIVO, SAQUE) values (99, 'Transf. Empresa', 42, '01')");
      if (!onFirebird()) {
        execute("drop trigger if exists cli_fora on CAUSA");
        execute("drop function if exists cli_fora()");
        execute("drop rule if exists cli_regra on CAUSA");
      }
    }
  }
}

}  // namespace
}  // namespace tests
