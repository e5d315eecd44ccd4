// What of the customer's the runner works out before a release: a check over the rows that a release copies is asked
// of them only where working it out changes nothing. One that calls a routine that draws from a sequence, writes in a
// transaction of its own or sets the session is left unasked, and the release stops before its first change saying so,
// with the customer's sequence, rows and session as they were.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerExpressionsWorkedOut : public CustomersTriggersFixture {
 protected:
  /// The next number that the customer's sequence CLI_CONTA would give, read without drawing it.
  std::string counted() {
    return query(onFirebird() ? "select gen_id(CLI_CONTA, 0) from rdb$database"
                              : "select case when is_called then last_value else 0 end from CLI_CONTA");
  }
};
ON_BOTH_SERVERS(CustomerExpressionsWorkedOut);

// 21.5.1 empties EVENTOANTECIPFERIAS and fills it again from the advance's structure: a check of the customer's there
// that calls a routine of theirs which draws from a sequence, logs in a transaction of its own or sets the session is
// not worked out before the release, over the rows copied (where a key of the customer's refers to the rows there) nor
// by a try of the copy. The release stops before its first change naming the check, with the sequence not drawn from
// and nothing logged; with the check dropped as the stop says, it goes through.
TEST_P(CustomerExpressionsWorkedOut, ACheckThatWouldChangeSomethingIsNotWorkedOutBeforeTheRelease) {
  struct Case {
    const char* what;
    /// The routine CLI_VE(T smallint), returning 1.
    const char* firebird;
    const char* postgreSQL;
  };
  const std::vector<Case> cases{
      {"a draw from a sequence",
       "create function CLI_VE(T smallint) returns integer as begin return sign(gen_id(CLI_CONTA, 1)); end",
       "create function CLI_VE(T smallint) returns integer language sql as "
       "'select sign(nextval(''cli_conta''))::integer'"},
      {"a row logged in a transaction of its own",
       "create function CLI_VE(T smallint) returns integer as begin in autonomous transaction do insert into "
       "CLI_VISTO values (:T); return 1; end",
       nullptr},
      {"the session set",
       "create function CLI_VE(T smallint) returns integer as begin return 1 + rdb$set_context('USER_SESSION', "
       "'CLI_VISTO', :T) - rdb$set_context('USER_SESSION', 'CLI_VISTO', :T); end",
       nullptr},
  };
  for (const bool referred : {true, false}) {
    for (const Case& each : cases) {
      const char* routine = onFirebird() ? each.firebird : each.postgreSQL;
      if (routine == nullptr) continue;
      SCOPED_TRACE(Format("%s%s", each.what, referred ? ", the rows there referred to" : ""));
      startAt("21.5.0");
      execute("delete from EVENTO where CODIGOEVENTO = 9001");
      execute(
          "insert into EVENTO (CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT) values (9001, 'Adiantamento', "
          "'03.01.50.02')");
      execute("create sequence CLI_CONTA");
      execute("create table CLI_VISTO (T smallint)");
      execute(routine);
      if (referred) {
        execute(
            "create table CLI_ANTECIPNOTA (N integer not null primary key, CODIGOEVENTOANTECIP integer, CODIGOEVENTO "
            "integer, DATAINICIAL date)");
        execute(
            "alter table CLI_ANTECIPNOTA add constraint CLI_FKANTECIPNOTA foreign key (CODIGOEVENTOANTECIP, "
            "CODIGOEVENTO, DATAINICIAL) references EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO, "
            "DATAINICIAL)");
      }
      execute(Format("alter table EVENTOANTECIPFERIAS add constraint CLI_CKTIPO check (CLI_VE(TIPOEVENTO) = 1)%s",
                     onFirebird() ? "" : " not valid"));
      const std::string output = stopsBeforeItsFirstChange("21.5.1", {"could not be asked"});
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CKTIPO")) << ending(output);
      EXPECT_EQ(counted(), "0") << ending(output);
      EXPECT_EQ(query("select count(*) from CLI_VISTO"), "0") << ending(output);
      runEach(dropsSaid(output), output);
      succeeds("upgrade", "--to 21.5.1 --without-tables");
      EXPECT_EQ(
          query("select TIPOEVENTO from EVENTOANTECIPFERIAS where CODIGOEVENTO = 9001 and CODIGOEVENTOANTECIP = 4"),
          "2");
    }
  }
}

// On PostgreSQL, 21.3.0 writes operation 43932's text under a rule of the customer's that also logs each change of the
// operations in a table of theirs, or under a trigger that does the same. Where the log's column is too narrow for what
// is logged, the release stops before its first change naming the rule or the trigger, the operation's text as it was;
// where a default of the log calls a routine of the customer's that draws from a sequence, it goes through, the
// sequence drawn from once for each row logged and never by what was asked before the release.
TEST_P(CustomerExpressionsWorkedOut, ALogOfTheCustomersThatARuleOrTriggerWritesIsMetBeforeTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "a rule is PostgreSQL's";
  struct Case {
    const char* what;
    std::vector<std::string> made;
    bool stops;
  };
  const char* const rule =
      "create rule CLI_REGISTRA as on update to OPERACAOFIS do also insert into CLI_LOG (LINHA) values "
      "(new.DESCROPERACAOFIS)";
  const char* const trigger =
      "create function CLI_REGISTRA() returns trigger language plpgsql as $$ begin insert into CLI_LOG (LINHA) values "
      "(new.DESCROPERACAOFIS); return null; end $$";
  const char* const afterEach =
      "create trigger CLI_REGISTRA after update on OPERACAOFIS for each row execute function CLI_REGISTRA()";
  const char* const narrow = "create table CLI_LOG (LINHA varchar(12))";
  const char* const numbered = "create table CLI_LOG (N integer default CLI_CONTADO(), LINHA varchar(60))";
  const char* const counter =
      "create function CLI_CONTADO() returns integer language sql as 'select nextval(''cli_conta'')::integer'";
  const std::vector<Case> cases{
      {"a rule into a column too narrow", {narrow, rule}, true},
      {"a trigger into a column too narrow", {narrow, trigger, afterEach}, true},
      {"a rule into a log numbered by the customer's routine", {counter, numbered, rule}, false},
      {"a trigger into a log numbered by the customer's routine", {counter, numbered, trigger, afterEach}, false},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    startAt("21.2.1");
    execute(
        "insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS) values (43932, "
        "'Arrendamento da filial', 16)");
    execute("create sequence CLI_CONTA");
    for (const std::string& sql : each.made) execute(sql);
    if (each.stops) {
      const std::string output = stopsBeforeItsFirstChange("21.3.0", {});
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_REGISTRA")) << ending(output);
      EXPECT_EQ(query("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 43932"),
                "Arrendamento da filial");
      continue;
    }
    const std::string output = succeeds("upgrade", "--to 21.3.0 --without-tables");
    EXPECT_EQ(query("select count(*) from CLI_LOG where LINHA = 'Arrendamento mercantil - PJ arrendadora'"), "1")
        << ending(output);
    EXPECT_EQ(counted(), query("select count(*) from CLI_LOG")) << ending(output);
  }
}

}  // namespace
}  // namespace tests
