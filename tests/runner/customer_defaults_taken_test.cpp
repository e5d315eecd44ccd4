// The customer's defaults met before a release: a row that the release writes without a column of the customer's takes
// the column's default, of its own or of its domain's, and a key or a check of the customer's over that column is
// asked with the default's value, which the server works out, before the release's first change. A default that the
// server cannot work out without a change of anything (one that draws from a sequence) is not worked out.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDefaultsTaken : public CustomersTriggersFixture {};
ON_BOTH_SERVERS(CustomerDefaultsTaken);

// 22.6.1 inserts Amazonas' taxes into group 2.23 without the customer's column CLI_BANCO, which a default fills and a
// key of the customer's has be a bank. Where no bank holds the default, the release stops before its first change
// naming the key and the value; with the bank added it goes through, each tax with the default. A default that a bank
// holds lets it through at once.
TEST_P(CustomerDefaultsTaken, AKeyOverAColumnThatADefaultFillsIsMetBeforeTheRelease) {
  struct Case {
    const char* what;
    std::vector<std::string> made;
    /// The bank that the default names, and whether the sample holds it.
    const char* bank;
    bool there;
  };
  const std::vector<Case> cases{
      {"a default of the column's own",
       {"alter table IMPOSTO add CLI_BANCO integer", "alter table IMPOSTO alter column CLI_BANCO set default 999"},
       "999",
       false},
      {"a default of its domain's",
       {"create domain CLI_BANCOS as integer default 998", "alter table IMPOSTO add CLI_BANCO CLI_BANCOS",
        "update IMPOSTO set CLI_BANCO = null"},
       "998",
       false},
      {"a default that a bank holds",
       {"alter table IMPOSTO add CLI_BANCO integer", "alter table IMPOSTO alter column CLI_BANCO set default 237"},
       "237",
       true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    startAt("22.6.0");
    for (const std::string& sql : each.made) execute(sql);
    execute("alter table IMPOSTO add constraint CLI_FKBANCO foreign key (CLI_BANCO) references BANCO");
    const std::string taxes =
        Format("select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23' and CLI_BANCO = %s", each.bank);
    if (each.there) {
      const std::string through = succeeds("upgrade", "--to 22.6.1 --without-tables");
      EXPECT_EQ(release(), "22.6.1") << ending(through);
      EXPECT_EQ(query(taxes), "144");
      continue;
    }
    stopsThenGoesThroughMended(
        {"22.6.1",
         {"CLI_FKBANCO", Format("IMPOSTO.CLI_BANCO = %s", each.bank)},
         {},
         {Format("insert into BANCO (CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO) values (%s, 'Banco do cliente', '0')",
                 each.bank)},
         taxes.c_str(),
         {"144"}});
  }
}

// A trigger of the customer's that gives the same column a bank that is there, as each tax goes in, stands over the
// default: the key is met at the step, and the release goes through with the trigger's bank in each tax.
TEST_P(CustomerDefaultsTaken, AColumnThatATriggerOfTheCustomersFillsIsNotTakenForItsDefault) {
  startAt("22.6.0");
  execute("alter table IMPOSTO add CLI_BANCO integer");
  execute("alter table IMPOSTO alter column CLI_BANCO set default 999");
  execute("alter table IMPOSTO add constraint CLI_FKBANCO foreign key (CLI_BANCO) references BANCO");
  make({"create function cli_banco() returns trigger language plpgsql as $$ begin new.cli_banco := 237; return new; "
        "end $$",
        "create trigger cli_banco before insert on IMPOSTO for each row execute function cli_banco()"},
       {"create trigger CLI_BANCO for IMPOSTO before insert as begin new.CLI_BANCO = 237; end"});
  const std::string through = succeeds("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_EQ(release(), "22.6.1") << ending(through);
  EXPECT_EQ(query("select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23' and CLI_BANCO = 237"), "144");
}

// 21.10.0 empties the pay items' history and writes it again without the customer's column CLI_ORIGEM, where a table
// of the customer's refers to the history by a key. A check of the customer's over the column is asked with the
// column's default: one that the default meets lets the release through, each line with the default; one that it
// does not stops the release before its first change naming the check, and with the default mended it goes through.
TEST_P(CustomerDefaultsTaken, ACheckOverAColumnThatADefaultFillsIsAskedWithTheDefault) {
  struct Case {
    const char* what;
    const char* type;
    const char* given;
    /// The default that the release meets first, where it stops; none where it goes through at once.
    const char* refused;
  };
  const std::vector<Case> cases{
      {"a default that the check takes", "varchar(1)", "'F'", nullptr},
      {"a default that the check refuses", "varchar(1)", "'F'", "'X'"},
      {"a default of a moment", "timestamp", "current_timestamp", "timestamp '1899-12-31 00:00:00'"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    startAt("21.9.1");
    execute(
        "create table CLI_NOTA (CODIGOEVENTO integer, DATAINICIAL date, SEQUENCIA integer, foreign key "
        "(CODIGOEVENTO, DATAINICIAL, SEQUENCIA) references EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA))");
    execute(Format("alter table EVENTOHISTORICO add CLI_ORIGEM %s", each.type));
    const bool moment = std::string(each.type) == "timestamp";
    execute(Format("alter table EVENTOHISTORICO add constraint CLI_ORIGEMOK check (%s)",
                   moment ? "CLI_ORIGEM >= timestamp '1900-01-01 00:00:00'" : "CLI_ORIGEM in ('F', 'M')"));
    execute(Format("alter table EVENTOHISTORICO alter column CLI_ORIGEM set default %s",
                   each.refused != nullptr ? each.refused : each.given));
    const std::string lines = "select count(*) from EVENTOHISTORICO";
    const std::string defaulted = moment ? "select count(*) from EVENTOHISTORICO where CLI_ORIGEM is not null"
                                         : "select count(*) from EVENTOHISTORICO where CLI_ORIGEM = 'F'";
    if (each.refused != nullptr) {
      const std::string stop = stopsBeforeItsFirstChange("21.10.0", {});
      EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_ORIGEMOK")) << ending(stop);
      EXPECT_THAT(stop, testing::Not(HasSubstr("could not be asked"))) << ending(stop);
      execute(Format("alter table EVENTOHISTORICO alter column CLI_ORIGEM set default %s", each.given));
    }
    const std::string through = succeeds("upgrade", "--to 21.10.0 --without-tables");
    EXPECT_EQ(release(), "21.10.0") << ending(through);
    EXPECT_NE(query(lines), "0");
    EXPECT_EQ(query(defaulted), query(lines)) << ending(through);
  }
}

// A default that draws from a sequence is not drawn before the release: the check over its column is not asked, the
// release stops before its first change saying so, and the customer's sequence is as it was.
TEST_P(CustomerDefaultsTaken, ADefaultFromASequenceIsNotDrawnBeforeTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird gives a column no default drawn from a sequence";
  startAt("21.9.1");
  execute(
      "create table CLI_NOTA (CODIGOEVENTO integer, DATAINICIAL date, SEQUENCIA integer, foreign key "
      "(CODIGOEVENTO, DATAINICIAL, SEQUENCIA) references EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA))");
  execute("create sequence CLI_SEQ start with 5");
  execute("alter table EVENTOHISTORICO add CLI_N integer default nextval('CLI_SEQ')");
  execute("alter table EVENTOHISTORICO add constraint CLI_NOK check (CLI_N > 0)");
  const std::string drawn = "select case when is_called then last_value else 0 end from CLI_SEQ";
  const std::string before = query(drawn);
  const std::string stop = stopsBeforeItsFirstChange("21.10.0", {"could not be asked"});
  EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_NOK")) << ending(stop);
  EXPECT_EQ(query(drawn), before);
}

}  // namespace
}  // namespace tests
