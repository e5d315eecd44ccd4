// A customer's trigger on a table whose rows a release changes stops the release before its first change where it
// may write those rows itself: where its code, or what that calls in turn, inserts, updates, deletes or merges rows of
// the table, or runs a text as a statement. One that only reads the table, names it in a comment, or stamps a column
// of the customer's before each row is written stays, runs as the release writes, and leaves the release's values.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class MoreCustomerObjectsTriggerWrites : public CustomerObjectsFixture {
 protected:
  /// The texts of 21.9.1 and 22.6.1 that the tests follow.
  static constexpr const char* nature =
      "select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 9932";
  static constexpr const char* official =
      "Valor relativo a base de cálculo do FGTS referente a afastamento decorrente de acidente de trabalho";
  static constexpr const char* taxes = "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23'";

  void make(const std::vector<std::string>& postgresql, const std::vector<std::string>& firebird) const {
    for (const std::string& sql : onFirebird() ? firebird : postgresql) execute(sql);
  }
};

ON_BOTH_SERVERS(MoreCustomerObjectsTriggerWrites);

// Triggers of each kind that only read, all on one database at 21.9.0: 21.9.1 updates eSocial's nature 9932 and
// 22.6.1 inserts Amazonas' 144 taxes of group 2.23. Each goes on, and each log tells that its trigger ran.
TEST_P(MoreCustomerObjectsTriggerWrites, ATriggerThatOnlyReadsOrStampsItsTableLetsTheReleaseWriteItsValues) {
  struct Case {
    const char* what;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
    std::string ran;  ///< A count that the trigger's runs make more than none.
  };
  const std::vector<Case> cases = {
      {"an after trigger that counts the rows of its own table",
       {"create table CLI_LOGCONTA (CODIGO integer, TOTAL integer)",
        "create function cli_conta() returns trigger language plpgsql as $$ begin insert into CLI_LOGCONTA (CODIGO, "
        "TOTAL) select new.CODIGOEVENTOESOCIALDOMESTMEI, count(*) from ESOCIALEVENTODOMESTMEI; return null; end $$",
        "create trigger CLI_CONTA after update on ESOCIALEVENTODOMESTMEI for each row execute function cli_conta()"},
       {"create table CLI_LOGCONTA (CODIGO integer, TOTAL integer)",
        "create trigger CLI_CONTA for ESOCIALEVENTODOMESTMEI after update as begin insert into CLI_LOGCONTA (CODIGO, "
        "TOTAL) select new.CODIGOEVENTOESOCIALDOMESTMEI, count(*) from ESOCIALEVENTODOMESTMEI; end"},
       "select count(*) from CLI_LOGCONTA where CODIGO = 9932 and TOTAL > 0"},
      {"an after trigger that names its table only in a comment",
       {"create table CLI_LOGNOTA (CODIGO integer)",
        "create function cli_nota() returns trigger language plpgsql as $$ begin\n-- update ESOCIALEVENTODOMESTMEI "
        "ficou de fora\ninsert into CLI_LOGNOTA values (new.CODIGOEVENTOESOCIALDOMESTMEI); return null; end $$",
        "create trigger CLI_NOTA after update on ESOCIALEVENTODOMESTMEI for each row execute function cli_nota()"},
       {"create table CLI_LOGNOTA (CODIGO integer)",
        "create trigger CLI_NOTA for ESOCIALEVENTODOMESTMEI after update as begin /* update ESOCIALEVENTODOMESTMEI "
        "ficou de fora */ insert into CLI_LOGNOTA values (new.CODIGOEVENTOESOCIALDOMESTMEI); end"},
       "select count(*) from CLI_LOGNOTA where CODIGO = 9932"},
      {"a trigger before each update that stamps a column of the customer's",
       {"alter table ESOCIALEVENTODOMESTMEI add ALTERADOEM timestamp",
        "create function cli_carimba() returns trigger language plpgsql as $$ begin if new.DESCRICAODOMESTMEI = "
        "old.DESCRICAODOMESTMEI then return new; end if; new.ALTERADOEM := now(); return new; end $$",
        "create trigger CLI_CARIMBA before update on ESOCIALEVENTODOMESTMEI for each row execute function "
        "cli_carimba()"},
       {"alter table ESOCIALEVENTODOMESTMEI add ALTERADOEM timestamp",
        "create trigger CLI_CARIMBA for ESOCIALEVENTODOMESTMEI before update as begin if (new.DESCRICAODOMESTMEI is "
        "distinct from old.DESCRICAODOMESTMEI) then new.ALTERADOEM = current_timestamp; end"},
       "select count(*) from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 9932 and ALTERADOEM is not "
       "null"},
      {"an after trigger that calls a routine of the customer's, which calls itself and only reads the table",
       {"create table CLI_LOGROTINA (CODIGO integer, TOTAL integer)",
        "create function cli_total(n integer) returns integer language plpgsql as $$ begin if n <= 0 then return "
        "(select count(*) from ESOCIALEVENTODOMESTMEI); end if; return cli_total(n - 1); end $$",
        "create function cli_rotina() returns trigger language plpgsql as $$ begin insert into CLI_LOGROTINA values "
        "(new.CODIGOEVENTOESOCIALDOMESTMEI, cli_total(2)); return null; end $$",
        "create trigger CLI_ROTINA after update on ESOCIALEVENTODOMESTMEI for each row execute function "
        "cli_rotina()"},
       {"create table CLI_LOGROTINA (CODIGO integer, TOTAL integer)",
        "create function CLI_TOTAL (N integer) returns integer as begin if (N <= 0) then return (select count(*) from "
        "ESOCIALEVENTODOMESTMEI); return CLI_TOTAL(N - 1); end",
        "create trigger CLI_ROTINA for ESOCIALEVENTODOMESTMEI after update as begin insert into CLI_LOGROTINA values "
        "(new.CODIGOEVENTOESOCIALDOMESTMEI, CLI_TOTAL(2)); end"},
       "select count(*) from CLI_LOGROTINA where CODIGO = 9932 and TOTAL > 0"},
      {"an after insert trigger that counts the rows of its own table in a subquery",
       {"create table CLI_LOGIMPOSTO (CODIGO integer, NOGRUPO integer)",
        "create function cli_imposto() returns trigger language plpgsql as $$ begin insert into CLI_LOGIMPOSTO values "
        "(new.CODIGOIMPOSTO, (select count(*) from IMPOSTO i where i.CODIGOGRUPOIMPOSTO = new.CODIGOGRUPOIMPOSTO)); "
        "return null; end $$",
        "create trigger CLI_IMPOSTO after insert on IMPOSTO for each row execute function cli_imposto()"},
       {"create table CLI_LOGIMPOSTO (CODIGO integer, NOGRUPO integer)",
        "create trigger CLI_IMPOSTO for IMPOSTO after insert as begin insert into CLI_LOGIMPOSTO values "
        "(new.CODIGOIMPOSTO, (select count(*) from IMPOSTO i where i.CODIGOGRUPOIMPOSTO = new.CODIGOGRUPOIMPOSTO)); "
        "end"},
       "select count(*) from CLI_LOGIMPOSTO where NOGRUPO > 0"},
  };
  at("21.9.0");
  ASSERT_EQ(query(nature), "FGTS");
  ASSERT_EQ(query(taxes), "0");
  for (const Case& one : cases) make(one.postgresql, one.firebird);
  const std::string output = succeeds("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_EQ(release(), "22.6.1");
  EXPECT_EQ(query(nature), official);
  EXPECT_EQ(query(taxes), "144");
  EXPECT_EQ(query(std::string(taxes) + " and PERIODOAPURACAO = 5"), "144");
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    EXPECT_NE(query(one.ran), "0");
  }
  EXPECT_EQ(query("select count(*) from CLI_LOGIMPOSTO"), "144");
}

// Triggers that write their own table through what they call, one after the other on one database at 21.9.0 and then
// at 22.6.0. Each stops the release before its first change, naming it (after each insert of the taxes that 22.6.1
// inserts, whose try reads the rows back). Nothing of them is changed, and the release goes through once the trigger
// is dropped as the stop says.
TEST_P(MoreCustomerObjectsTriggerWrites, ATriggerThatWritesItsTableThroughWhatItCallsStopsTheRelease) {
  struct Case {
    const char* trigger;
    const char* target;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;  ///< None where Firebird has no such code.
  };
  const std::vector<Case> cases = {
      {"CLI_DINAMICA",
       "21.9.1",
       {"create function cli_dinamica() returns trigger language plpgsql as $$ begin execute format('update %I set "
        "DESCRICAODOMESTMEI = $1 where CODIGOEVENTOESOCIALDOMESTMEI = $2', TG_TABLE_NAME) using "
        "old.DESCRICAODOMESTMEI, old.CODIGOEVENTOESOCIALDOMESTMEI; return null; end $$",
        "create trigger CLI_DINAMICA after update on ESOCIALEVENTODOMESTMEI for each row execute function "
        "cli_dinamica()"},
       {"create trigger CLI_DINAMICA for ESOCIALEVENTODOMESTMEI after update as begin execute statement ('update "
        "ESOCIALEVENTODOMESTMEI set DESCRICAODOMESTMEI = ? where CODIGOEVENTOESOCIALDOMESTMEI = ?') "
        "(old.DESCRICAODOMESTMEI, old.CODIGOEVENTOESOCIALDOMESTMEI); end"}},
      // Through a routine that another calls, which writes the table in quotes as the server reaches it.
      {"CLI_ENCADEADA",
       "21.9.1",
       {"create function cli_grava(c integer, t varchar) returns void language sql as $$ update "
        "\"esocialeventodomestmei\" set DESCRICAODOMESTMEI = t where CODIGOEVENTOESOCIALDOMESTMEI = c $$",
        "create function cli_repassa(c integer, t varchar) returns integer language plpgsql as $$ begin perform "
        "cli_grava(c, t); return 1; end $$",
        "create function cli_encadeada() returns trigger language plpgsql as $$ declare feito integer; begin feito := "
        "cli_repassa(old.CODIGOEVENTOESOCIALDOMESTMEI, old.DESCRICAODOMESTMEI); return null; end $$",
        "create trigger CLI_ENCADEADA after update on ESOCIALEVENTODOMESTMEI for each row execute function "
        "cli_encadeada()"},
       {"create procedure CLI_GRAVA (C integer, T varchar(255)) as begin update \"ESOCIALEVENTODOMESTMEI\" set "
        "DESCRICAODOMESTMEI = :T where CODIGOEVENTOESOCIALDOMESTMEI = :C; end",
        "create function CLI_REPASSA (C integer, T varchar(255)) returns integer as begin execute procedure "
        "CLI_GRAVA(:C, :T); return 1; end",
        "create trigger CLI_ENCADEADA for ESOCIALEVENTODOMESTMEI after update as declare FEITO integer; begin FEITO "
        "= CLI_REPASSA(old.CODIGOEVENTOESOCIALDOMESTMEI, old.DESCRICAODOMESTMEI); end"}},
      // A procedure that gives rows, read by a select.
      {"CLI_SELECIONA",
       "21.9.1",
       {},
       {"create procedure CLI_DEVOLVE (C integer, T varchar(255)) returns (FEITO integer) as begin update "
        "ESOCIALEVENTODOMESTMEI set DESCRICAODOMESTMEI = :T where CODIGOEVENTOESOCIALDOMESTMEI = :C; FEITO = 1; "
        "suspend; end",
        "create trigger CLI_SELECIONA for ESOCIALEVENTODOMESTMEI after update as declare FEITO integer; begin select "
        "FEITO from CLI_DEVOLVE(old.CODIGOEVENTOESOCIALDOMESTMEI, old.DESCRICAODOMESTMEI) into :FEITO; end"}},
      // One that runs before each row and leaves the row as it was.
      {"CLI_IGNORA",
       "21.9.1",
       {"create function cli_ignora() returns trigger language plpgsql as $$ begin if old.CODIGOEVENTOESOCIALDOMESTMEI "
        "= 9932 then return old; end if; return new; end $$",
        "create trigger CLI_IGNORA before update on ESOCIALEVENTODOMESTMEI for each row execute function "
        "cli_ignora()"},
       {}},
      {"CLI_MENSAL",
       "22.6.1",
       {"create function cli_mensal(c integer, v integer) returns void language sql as $$ update IMPOSTO set "
        "PERIODOAPURACAO = 1 where CODIGOIMPOSTO = c and VARIACAOIMPOSTO = v $$",
        "create function cli_ajusta() returns trigger language plpgsql as $$ begin perform "
        "cli_mensal(new.CODIGOIMPOSTO, new.VARIACAOIMPOSTO); return null; end $$",
        "create trigger CLI_MENSAL after insert on IMPOSTO for each row execute function cli_ajusta()"},
       {"create procedure CLI_MENSAL_P (C integer, V integer) as begin update IMPOSTO set PERIODOAPURACAO = 1 where "
        "CODIGOIMPOSTO = :C and VARIACAOIMPOSTO = :V; end",
        "create trigger CLI_MENSAL for IMPOSTO after insert as begin execute procedure "
        "CLI_MENSAL_P(new.CODIGOIMPOSTO, new.VARIACAOIMPOSTO); end"}},
  };
  at("21.9.0");
  for (const Case& one : cases) {
    const std::vector<std::string>& made = onFirebird() ? one.firebird : one.postgresql;
    if (made.empty()) continue;
    SCOPED_TRACE(one.trigger);
    // The release before the one that meets the trigger.
    if (std::string(one.target) == "22.6.1" && release() != "22.6.0")
      succeeds("upgrade", "--to 22.6.0 --without-tables");
    const std::string at = release();
    const std::string text = query(nature);
    for (const std::string& sql : made) execute(sql);
    const std::string output = fails("upgrade", Format("--to %s --without-tables", one.target));
    EXPECT_EQ(release(), at);
    EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(Format("the trigger %s, which runs", one.trigger))))
        << ending(output);
    EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
    EXPECT_EQ(query(nature), text);
    EXPECT_EQ(query(taxes), "0");
    runCommandsOf(output);
  }
  succeeds("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_EQ(release(), "22.6.1");
  EXPECT_EQ(query(nature), official);
  EXPECT_EQ(query(std::string(taxes) + " and PERIODOAPURACAO = 5"), "144");
}

}  // namespace
}  // namespace tests
