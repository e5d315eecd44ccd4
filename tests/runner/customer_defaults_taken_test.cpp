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

// 22.6.1 inserts Amazonas' taxes into group 2.23 without a column of the customer's, which a default fills and a key of
// the customer's has be a row of a table referred to. Where no row there holds the default, the release stops before
// its first change naming the key and the value as the customer wrote it; with the row added it goes through, each
// tax with the default. A default that a row there holds lets it through at once.
TEST_P(CustomerDefaultsTaken, AKeyOverAColumnThatADefaultFillsIsMetBeforeTheRelease) {
  struct Case {
    const char* what;
    /// The column, its default and the key, CLI_FK.
    std::vector<std::string> made;
    /// The value as the stop names it, and the row that mends it; none where the release goes through at once.
    const char* shown;
    const char* mend;
    const char* counted;
    bool postgreSQLAlone = false;
  };
  const char* bank = "alter table IMPOSTO add constraint CLI_FK foreign key (CLI_BANCO) references BANCO";
  const char* kind = "alter table IMPOSTO add constraint CLI_FK foreign key (CLI_TIPO) references CLI_TIPO";
  const std::vector<Case> cases{
      {"a default of the column's own",
       {"alter table IMPOSTO add CLI_BANCO integer", "alter table IMPOSTO alter column CLI_BANCO set default 999",
        bank},
       "IMPOSTO.CLI_BANCO = 999",
       "insert into BANCO (CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO) values (999, 'Banco do cliente', '0')",
       "CLI_BANCO = 999"},
      {"a default of its domain's",
       {"create domain CLI_BANCOS as integer default 998", "alter table IMPOSTO add CLI_BANCO CLI_BANCOS",
        "update IMPOSTO set CLI_BANCO = null", bank},
       "IMPOSTO.CLI_BANCO = 998",
       "insert into BANCO (CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO) values (998, 'Banco do cliente', '0')",
       "CLI_BANCO = 998"},
      // A domain over a domain takes the default that the one under it has as it is made; one given under it after
      // is not the column's.
      {"a default of the domain under its domain",
       {"create domain CLI_BANCOS0 as integer default 997", "create domain CLI_BANCOS as CLI_BANCOS0",
        "alter table IMPOSTO add CLI_BANCO CLI_BANCOS", "update IMPOSTO set CLI_BANCO = null", bank},
       "IMPOSTO.CLI_BANCO = 997",
       "insert into BANCO (CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO) values (997, 'Banco do cliente', '0')",
       "CLI_BANCO = 997",
       true},
      {"a default given under its domain after it",
       {"create domain CLI_BANCOS0 as integer", "create domain CLI_BANCOS as CLI_BANCOS0",
        "alter domain CLI_BANCOS0 set default 997", "alter table IMPOSTO add CLI_BANCO CLI_BANCOS", bank},
       nullptr,
       nullptr,
       "CLI_BANCO is null",
       true},
      {"a default written as a text",
       {"create table CLI_TIPO (CODIGO varchar(3) not null primary key)", "alter table IMPOSTO add CLI_TIPO varchar(3)",
        "alter table IMPOSTO alter column CLI_TIPO set default 'abc'", kind},
       "IMPOSTO.CLI_TIPO = 'abc'",
       "insert into CLI_TIPO values ('abc')",
       "CLI_TIPO = 'abc'"},
      {"a default that a bank holds",
       {"alter table IMPOSTO add CLI_BANCO integer", "alter table IMPOSTO alter column CLI_BANCO set default 237",
        bank},
       nullptr,
       nullptr,
       "CLI_BANCO = 237"},
  };
  for (const Case& each : cases) {
    if (each.postgreSQLAlone && onFirebird()) continue;
    SCOPED_TRACE(each.what);
    startAt("22.6.0");
    for (const std::string& sql : each.made) execute(sql);
    const std::string taxes =
        Format("select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23' and %s", each.counted);
    if (each.shown == nullptr) {
      const std::string through = succeeds("upgrade", "--to 22.6.1 --without-tables");
      EXPECT_EQ(release(), "22.6.1") << ending(through);
      EXPECT_EQ(query(taxes), "144");
      continue;
    }
    // A value is shown as written, not with the type that PostgreSQL's catalogue gives it.
    stopsThenGoesThroughMended({"22.6.1", {"CLI_FK", each.shown}, {"::"}, {each.mend}, taxes.c_str(), {"144"}});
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

// A trigger of the customer's on the taxes that cannot give the same column a value leaves its default asked: one
// that gives another column of the customer's a value, one that runs only as a tax is updated, or (on PostgreSQL)
// once for each insert rather than for each row. The release stops before its first change naming the key and the
// default's value, and once the bank is added it goes through with each tax at the default.
TEST_P(CustomerDefaultsTaken, ATriggerThatCannotFillTheColumnLeavesItsDefaultAsked) {
  struct Case {
    const char* what;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };
  const std::string function =
      "create function cli_banco() returns trigger language plpgsql as $$ begin %s; return new; end $$";
  const std::vector<Case> cases{
      {"a trigger that gives another column a value",
       {Format(function.c_str(), "new.cli_obs := 'cliente'"),
        "create trigger cli_banco before insert on IMPOSTO for each row execute function cli_banco()"},
       {"create trigger CLI_BANCO for IMPOSTO before insert as begin new.CLI_OBS = 'cliente'; end"}},
      {"a trigger that runs only at an update",
       {Format(function.c_str(), "new.cli_banco := 237"),
        "create trigger cli_banco before update on IMPOSTO for each row execute function cli_banco()"},
       {"create trigger CLI_BANCO for IMPOSTO before update as begin new.CLI_BANCO = 237; end"}},
      {"a trigger that runs once for each insert",
       {"create function cli_banco() returns trigger language plpgsql as $$ begin insert into CLI_LOG values "
        "('impostos'); return null; end $$",
        "create trigger cli_banco before insert on IMPOSTO for each statement execute function cli_banco()"},
       {}},
  };
  for (const Case& each : cases) {
    if (onFirebird() && each.firebird.empty()) continue;
    SCOPED_TRACE(each.what);
    startAt("22.6.0");
    execute("create table CLI_LOG (LINHA varchar(60))");
    execute("alter table IMPOSTO add CLI_OBS varchar(20)");
    execute("alter table IMPOSTO add CLI_BANCO integer");
    execute("alter table IMPOSTO alter column CLI_BANCO set default 999");
    execute("alter table IMPOSTO add constraint CLI_FKBANCO foreign key (CLI_BANCO) references BANCO");
    make(each.postgresql, each.firebird);
    stopsThenGoesThroughMended(
        {"22.6.1",
         {"CLI_FKBANCO", "IMPOSTO.CLI_BANCO = 999"},
         {},
         {"insert into BANCO (CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO) values (999, 'Banco do cliente', '0')"},
         "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23' and CLI_BANCO = 999",
         {"144"}});
  }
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

// A default that draws from a sequence, itself or through a function of the customer's that is said to change nothing,
// is not drawn before the release: the check over its column is not asked, the release stops before its first change
// saying so, and the customer's sequence is as it was.
TEST_P(CustomerDefaultsTaken, ADefaultFromASequenceIsNotDrawnBeforeTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird gives a column no default drawn from a sequence";
  for (const char* given : {"nextval('CLI_SEQ')", "cli_proximo()"}) {
    SCOPED_TRACE(given);
    startAt("21.9.1");
    execute(
        "create table CLI_NOTA (CODIGOEVENTO integer, DATAINICIAL date, SEQUENCIA integer, foreign key "
        "(CODIGOEVENTO, DATAINICIAL, SEQUENCIA) references EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA))");
    execute("create sequence CLI_SEQ start with 5");
    execute(
        "create function cli_proximo() returns integer stable language sql as $$ select nextval('CLI_SEQ')::integer $$");
    execute(Format("alter table EVENTOHISTORICO add CLI_N integer default %s", given));
    execute("alter table EVENTOHISTORICO add constraint CLI_NOK check (CLI_N > 0)");
    const std::string drawn = "select case when is_called then last_value else 0 end from CLI_SEQ";
    const std::string before = query(drawn);
    const std::string stop = stopsBeforeItsFirstChange("21.10.0", {"could not be asked"});
    EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_NOK")) << ending(stop);
    EXPECT_EQ(query(drawn), before);
  }
}

// The customer made the expenses' day a text, with a default: 22.6.0, which reads the text as a day, stops before its
// first change naming the column, and the default where it gives no day, as the customer wrote it. One that draws a
// day from a sequence, itself or through a function said to change nothing, is not worked out, and the sequence is as
// it was.
TEST_P(CustomerDefaultsTaken, ADayMadeATextIsAskedOfItsDefaultWithoutDrawingFromASequence) {
  if (onFirebird()) GTEST_SKIP() << "Firebird gives a column no default drawn from a sequence, and shows it as written";
  struct Case {
    const char* given;
    const char* shown;
  };
  for (const Case& each : {Case{"'nenhum'", "the default 'nenhum' of"},
                           Case{"to_char(date '2021-07-01' + nextval('CLI_SEQ')::integer, 'YYYY-MM-DD')", "nextval"},
                           Case{"cli_dia()", "the default cli_dia() of"}}) {
    SCOPED_TRACE(each.given);
    startAt("22.5.1");
    execute(retyped("FUNCPLANOSAUDEDESPESA", "DATA", "varchar(10)"));
    execute("create sequence CLI_SEQ start with 5");
    execute(
        "create function cli_dia() returns varchar stable language sql as $$ select to_char(date '2021-07-01' + "
        "nextval('CLI_SEQ')::integer, 'YYYY-MM-DD') $$");
    execute(Format("alter table FUNCPLANOSAUDEDESPESA alter column DATA set default %s", each.given));
    const std::string drawn = "select case when is_called then last_value else 0 end from CLI_SEQ";
    const std::string before = query(drawn);
    const std::string stop =
        stopsBeforeItsFirstChange("22.6.0", {"FUNCPLANOSAUDEDESPESA.DATA", each.shown, "drop default"});
    EXPECT_THAT(stop, testing::Not(HasSubstr("::character varying"))) << ending(stop);
    EXPECT_EQ(query(drawn), before) << ending(stop);
  }
}

}  // namespace
}  // namespace tests
