// Code of the customer's over a column that a release makes a text from a number. Firebird retypes it through a copy
// and makes the copy's triggers and views again from their source, and PostgreSQL retypes it in place under them: an
// expression of theirs that computes with it no longer holds, and would fail the release midway. The release stops
// before its first change naming them.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class RetypedCode : public CustomerObjectsFixture {};

ON_BOTH_SERVERS(RetypedCode);

// 21.4.0 makes CFGEMPRESAFIS.CODIGOCNES, an integer, a varchar(11): through a copy on Firebird, in place on
// PostgreSQL. A trigger of the table, one of another table, a view, a check and an index add to it as a number.
TEST_P(RetypedCode, CodeOverANumberThatBecomesATextStopsTheReleaseBeforeItsFirstChange) {
  at("21.3.3");
  execute("create table CLI_CNES_LOG (ID integer, CNES integer)");
  execute("create table CLI_OUTRA (ID integer)");
  if (onFirebird()) {
    execute(
        "create trigger CLI_CNES_AU for CFGEMPRESAFIS after update as begin insert into CLI_CNES_LOG values (1, "
        "new.CODIGOCNES + 0); end");
    execute(
        "create trigger CLI_OUTRA_AI for CLI_OUTRA after insert as begin insert into CLI_CNES_LOG select 2, "
        "CODIGOCNES + 0 from CFGEMPRESAFIS; end");
    execute("create index CLI_IX_CNES on CFGEMPRESAFIS computed by (CODIGOCNES + 0)");
  } else {
    // On a domain of the customer's, which the column leaves: the views that keep it from leaving are named once.
    execute("create domain CLI_DT_CNES as integer default 0 check (value >= 0)");
    execute("alter table CFGEMPRESAFIS alter CODIGOCNES type CLI_DT_CNES");
    execute(
        "create function CLI_CNES_LOGA() returns trigger language plpgsql as $$ begin insert into CLI_CNES_LOG "
        "values (1, new.CODIGOCNES + 0); return new; end $$");
    execute("create trigger CLI_CNES_AU after update on CFGEMPRESAFIS for each row execute function CLI_CNES_LOGA()");
    execute(
        "create function CLI_OUTRA_LOGA() returns trigger language plpgsql as $$ begin insert into CLI_CNES_LOG "
        "select 2, CODIGOCNES + 0 from CFGEMPRESAFIS; return new; end $$");
    execute("create trigger CLI_OUTRA_AI after insert on CLI_OUTRA for each row execute function CLI_OUTRA_LOGA()");
    execute("create index CLI_IX_CNES on CFGEMPRESAFIS ((CODIGOCNES + 0))");
  }
  execute("create view CLI_V_CNES (EMPRESA, CNES) as select CODIGOEMPRESA, CODIGOCNES + 0 from CFGEMPRESAFIS");
  execute("alter table CFGEMPRESAFIS add constraint CLI_CK_CNES check (CODIGOCNES + 0 >= 0)");
  // Views that only read it: one over another, one with a name in capitals and small letters, and on PostgreSQL a
  // materialized one.
  execute("create view CLI_V_LE as select CODIGOEMPRESA, CODIGOCNES from CFGEMPRESAFIS");
  execute("create view CLI_V_SOBRE as select CODIGOEMPRESA, CODIGOCNES from CLI_V_LE where CODIGOEMPRESA > 0");
  execute("create view \"CLI_Vista\" as select CODIGOEMPRESA, CODIGOCNES from CFGEMPRESAFIS");
  if (!onFirebird())
    execute("create materialized view CLI_MV_CNES as select CODIGOEMPRESA, CODIGOCNES from CFGEMPRESAFIS");
  const std::string companies = query("select count(*) from CFGEMPRESAFIS");

  stopsNamingEachThenGoesThrough("21.4.0",
                                 {"the trigger CLI_CNES_AU", "the trigger CLI_OUTRA_AI", "the view CLI_V_CNES",
                                  "CLI_CK_CNES", "CLI_IX_CNES", "CLI_V_LE", "CLI_V_SOBRE", "CLI_Vista"},
                                 Spelling::InAnyCase);
  EXPECT_EQ(typeOf("CFGEMPRESAFIS", "CODIGOCNES").size, 11);
  EXPECT_EQ(query("select count(*) from CFGEMPRESAFIS"), companies);
}

}  // namespace
}  // namespace tests
