// What the catalogue says of a table of ours while the search path goes on into a schema of the customer's that holds
// a table of that name: while public lacks it (a table that a release is about to make, or has dropped), nothing of
// the customer's answers for it; once public has it, its own things do.

#include "data/catalog.h"
#include "host/query.h"
#include "servers/dialect.h"
#include "support/database_test.h"

namespace tests {
namespace {

class CustomerSchema : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    execute(
        "create schema cliente; create table cliente.PAI (ID integer primary key); create domain cliente.TEXTO as "
        "varchar(60); create table cliente.NOVA (ID integer primary key, PAI integer constraint FKNOVA references "
        "cliente.PAI on delete cascade, OBS cliente.TEXTO, NOME varchar(20) collate \"C\"); create function "
        "cliente.registra() returns trigger language plpgsql as 'begin return new; end'; create trigger CLI_REGISTRA "
        "before insert on cliente.NOVA for each row execute function cliente.registra(); create rule CLI_NADA as on "
        "update to cliente.NOVA do instead nothing; set search_path = public, cliente");
  }

  /// What the dialect tells of NOVA, a line a question.
  static std::string answers() {
    TnSQLConnection& connection = nDMConexao.Conexao();
    const host::Dialect& dialect = connection.Dialect();
    connection.KnownSchema().clear();
    std::string text;
    text += "held: " + dialect.tableAsHeld(connection, "NOVA").value_or("-") + "\n";
    text += "domain: " + dialect.domainOf(connection, "NOVA", "OBS").value_or("-") + "\n";
    text += "collation:" + dialect.collationKept(connection, "NOVA", "NOME") + "\n";
    text += "trigger code: " + dialect.triggerCode(connection, "NOVA", "CLI_REGISTRA").value_or("-") + "\n";
    text += Format("trigger at deletes: %d\n", dialect.triggerRunsAt(connection, "NOVA", "CLI_REGISTRA", 'd'));
    text += Format("rules at updates: %d\n", static_cast<int>(dialect.rulesOn(connection, "NOVA", 'u').size()));
    const host::KeyRules rules =
        dialect.keyRules(connection, {host::Key::Kind::Foreign, "NOVA", "FKNOVA", {"PAI"}, "PAI", {"ID"}});
    text += Format("key cascades deletes: %d\n", rules.onDelete == host::KeyRule::Cascades);
    return text;
  }
};
INSTANTIATE_TEST_SUITE_P(, CustomerSchema, testing::Values(TTipoCon::PostgreSQL), serverName);

TEST_P(CustomerSchema, ATableThatPublicLacksIsNoneOfTheCustomersOfItsName) {
  EXPECT_EQ(answers(),
            "held: -\n"
            "domain: -\n"
            "collation:\n"
            "trigger code: -\n"
            "trigger at deletes: 1\n"
            "rules at updates: 0\n"
            "key cascades deletes: 0\n");

  // Ours, once made, answers for itself: a trigger of its own at deletes, no domain, rule or cascade.
  execute(
      "create table public.PAI (ID integer primary key); create table public.NOVA (ID integer primary key, PAI integer "
      "constraint FKNOVA references public.PAI, OBS varchar(60), NOME varchar(20)); create function public.conta() "
      "returns trigger language plpgsql as 'begin return old; end'; create trigger CLI_REGISTRA before delete on "
      "public.NOVA for each row execute function public.conta()");
  EXPECT_EQ(answers(),
            "held: nova\n"
            "domain: -\n"
            "collation:\n"
            "trigger code: begin return old; end\n"
            "trigger at deletes: 1\n"
            "rules at updates: 0\n"
            "key cascades deletes: 0\n");
}

}  // namespace
}  // namespace tests
