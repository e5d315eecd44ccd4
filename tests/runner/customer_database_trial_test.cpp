// A customer's database as the application left it, with objects of the customer's own over the tables that a release
// writes: each stops the release before its first change, or goes through with the customer's rows as they were.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

class CustomerDatabaseTrial : public CustomerObjectsFixture {
 protected:
  void make(const std::vector<std::string>& postgresql, const std::vector<std::string>& firebird) const {
    for (const std::string& sql : onFirebird() ? firebird : postgresql) execute(sql);
  }

  /// Every row of the table, each as its values between bars, in the order of its first columns.
  std::vector<std::string> rowsOf(const std::string& table) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> read;
    for (const Registro& row : connection.Query(Format("select * from %s order by 1, 2", table)))
      read.push_back(rowText(row));
    return read;
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrial);

// 21.4.0 inserts the event R-2055 into ESOCIALPRECED. A trigger of the customer's there that counts the events in a
// column of another of the application's tables (ESOCIALCFG.FASEAMENTO) changes that row as the release inserts: the
// release stops before its first change naming the trigger, and the row stays as it was.
TEST_P(CustomerDatabaseTrial, ATriggerThatWritesAnotherApplicationTableAtTheReleasesInsertStopsIt) {
  at("21.3.3");
  make({"create function cli_fase() returns trigger language plpgsql as $$ begin update ESOCIALCFG set FASEAMENTO = "
        "coalesce(FASEAMENTO, 0) + 1; return null; end $$",
        "create trigger cli_fase after insert on ESOCIALPRECED for each row execute function cli_fase()"},
       {"create trigger CLI_FASE for ESOCIALPRECED after insert as begin update ESOCIALCFG set FASEAMENTO = "
        "coalesce(FASEAMENTO, 0) + 1; end"});
  const std::vector<std::string> before = rowsOf("ESOCIALCFG");

  const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_FASE")) << ending(output);
  EXPECT_EQ(release(), "21.3.3");
  EXPECT_EQ(rowsOf("ESOCIALCFG"), before);
}

// 21.4.0 moves the events after R-2050 on by one, up to an order of 14, by seven updates of ESOCIALPRECED. A check of
// the customer's that keeps the second bookkeeping's orders at 13 or below refuses the last of them: the release stops
// before its first change naming the check, not midway with the tables that it made before.
TEST_P(CustomerDatabaseTrial, ACheckThatRefusesALaterUpdateOfATableStopsTheReleaseBeforeItsFirstChange) {
  at("21.3.3");
  execute("alter table ESOCIALPRECED add constraint CLI_ORDEM check (ORDEM <= 13 or ESCRITURACAO = 1)");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_ORDEM")) << ending(output);
  EXPECT_EQ(release(), "21.3.3");
  EXPECT_EQ(difference(before, contents()), "");

  execute("alter table ESOCIALPRECED drop constraint CLI_ORDEM");
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(query("select ORDEM from ESOCIALPRECED where ESCRITURACAO = 2 and EVENTO = 'R-9000'"), "14");
}

// A guard of the customer's that keeps a closed bookkeeping (ESCRITURACAO = 1) from any update meets none of 21.4.0's
// updates, each of which picks one event of the second bookkeeping: the release runs, and the guard stays.
TEST_P(CustomerDatabaseTrial, AGuardOverRowsThatNoUpdateOfTheReleasePicksLetsItThrough) {
  at("21.3.3");
  make({"create function cli_bloqueia() returns trigger language plpgsql as $$ begin if old.ESCRITURACAO = 1 then "
        "raise exception 'escrituração 1 é fechada'; end if; return new; end $$",
        "create trigger cli_bloqueia before update on ESOCIALPRECED for each row execute function cli_bloqueia()"},
       {"create exception CLI_FECHADA 'escrituração fechada'",
        "create trigger CLI_BLOQUEIA for ESOCIALPRECED active before update position 3 as begin if (old.ESCRITURACAO "
        "= 1) then exception CLI_FECHADA; end"});

  const std::string output = succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_THAT(UpperCase(output), Not(HasSubstr("CLI_BLOQUEIA"))) << ending(output);
  EXPECT_EQ(query("select ORDEM from ESOCIALPRECED where ESCRITURACAO = 1 and EVENTO = 'S-2210'"), "29");
  EXPECT_EQ(query("select ORDEM from ESOCIALPRECED where ESCRITURACAO = 2 and EVENTO = 'R-9000'"), "14");
}

// 21.3.2 inserts the eSocial event 6108 without an end. Where the customer gave ESOCIALEVENTO.DATAFINAL a domain of
// its own whose default is a date, the row takes that date instead of the application's null: a notice tells it, with
// the value and the row, as it does for a default given to the column itself.
TEST_P(CustomerDatabaseTrial, ADomainsDefaultThatFillsTheReleasesRowIsTold) {
  at("21.3.1");
  make(
      {"create domain CLI_FIM as date default '2099-12-31'", "alter table ESOCIALEVENTO alter DATAFINAL type CLI_FIM"},
      {"create domain CLI_FIM as date default '2099-12-31'", "alter table ESOCIALEVENTO alter DATAFINAL type CLI_FIM"});

  const std::string output = succeeds("upgrade", "--to 21.3.2 --without-tables");
  ASSERT_EQ(query("select DATAFINAL from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 6108"), "2099-12-31");
  EXPECT_THAT(output, HasSubstr("ESOCIALEVENTO.DATAFINAL: 1 linha(s) que esta versão insere sem valor nesta coluna "
                                "recebem o valor padrão"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("(CODIGOEVENTOESOCIAL = 6108)")) << ending(output);
}

// A customer who keeps the fiscal operations 74000 to 74999 for its own refuses others there by a trigger before each
// insert. 21.4.1 inserts its operations 74684 and on, each with its values written out: the release stops before its
// first change naming the trigger, not midway at the step with its changes before it kept.
TEST_P(CustomerDatabaseTrial, AGuardBeforeInsertThatRefusesTheReleasesOperationsStopsItBeforeItsFirstChange) {
  at("21.4.0");
  make({"create function cli_faixa() returns trigger language plpgsql as $$ begin if new.CODIGOOPERACAOFIS between "
        "74000 and 74999 then raise exception 'faixa reservada ao cliente'; end if; return new; end $$",
        "create trigger cli_faixa before insert on OPERACAOFIS for each row execute function cli_faixa()"},
       {"create exception CLI_RESERVADA 'faixa reservada ao cliente'",
        "create trigger CLI_FAIXA for OPERACAOFIS active before insert position 3 as begin if (new.CODIGOOPERACAOFIS "
        "between 74000 and 74999) then exception CLI_RESERVADA; end"});
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.4.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_FAIXA")) << ending(output);
  EXPECT_EQ(difference(before, contents()), "");
}

// Most releases insert fiscal operations, each by an insert of its values written out where no operation has its
// code. Where the customer narrowed their description below the longest that one writes (22.9.0's reach 254
// characters; the database holds 252 at most) or made their classification NOT NULL (21.7.1's operation 465 has
// none), the release stops before its first change naming the column and the operation, not midway on the server's
// refusal. Firebird narrows no column in place: there the NOT NULL alone.
TEST_P(CustomerDatabaseTrial, ACustomersColumnThatAReleasesFiscalOperationsMeetStopsItBeforeItsFirstChange) {
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> made;
    const char* column;
    const char* refused;  ///< The server's words that the stop is not to be.
    bool onFirebirdToo;
  };
  for (const Case& each : {Case{"22.8.2",
                                "22.9.0",
                                {"alter table OPERACAOFIS alter DESCROPERACAOFIS type varchar(253)"},
                                "OPERACAOFIS.DESCROPERACAOFIS",
                                "value too long",
                                false},
                           Case{"21.7.0",
                                "21.7.1",
                                {"update OPERACAOFIS set CLASSIFOPERACAOFIS = '-' where CLASSIFOPERACAOFIS is null",
                                 "alter table OPERACAOFIS alter CLASSIFOPERACAOFIS set not null"},
                                "OPERACAOFIS.CLASSIFOPERACAOFIS",
                                onFirebird() ? "validation error" : "violates not-null constraint",
                                true}}) {
    if (onFirebird() && !each.onFirebirdToo) continue;
    SCOPED_TRACE(each.to);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    served.reset();
    at(each.from);
    for (const std::string& sql : each.made) execute(sql);
    const auto before = contents();

    const std::string output = fails("upgrade", Format("--to %s --without-tables", each.to));
    EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
    EXPECT_THAT(output, HasSubstr(each.column)) << ending(output);
    EXPECT_THAT(output, Not(HasSubstr(each.refused))) << ending(output);
    EXPECT_EQ(difference(before, contents()), "");
  }
}

class FirebirdTrial : public CustomerDatabaseTrial {
 protected:
  /// From here on the runner works through a server as `user`, a user of the administrator's making with the rights
  /// that an upgrade asks for at its start and all rights on every table; `alsoGiven` runs as the administrator first.
  void asAUserWithTheUpgradesRights(const std::string& user, const std::string& alsoGiven = {}) {
    overServer();
    const auto administrator = session();
    administrator->ExecuteDirect(Format("create or alter user %s password 'segredo'", user));
    if (!alsoGiven.empty()) administrator->ExecuteDirect(alsoGiven);
    administrator->ExecuteDirect(
        Format("execute block as declare n varchar(63); begin for select trim(rdb$relation_name) from rdb$relations "
               "where rdb$system_flag = 0 into n do execute statement 'grant all on \"' || n || '\" to %s'; end",
               user));
    for (const char* kind : {"table", "view", "generator", "exception"}) {
      for (const char* right : {"create", "alter any", "drop any"})
        administrator->ExecuteDirect(Format("grant %s %s to %s", right, kind, user));
    }
    served->user = user;
    password = "segredo";
  }
};
INSTANTIATE_TEST_SUITE_P(, FirebirdTrial, testing::Values(TTipoCon::Firebird), serverName);

// On Firebird a customer narrows a column by making it anew; one made in the character set NONE holds bytes, not
// characters. 21.4.1 inserts the annex 502/152, whose text has 68 characters and 69 bytes (an Ã), into ANEXORS: under
// a DESCRANEXO of 68 bytes the release stops before its first change, naming the column and the row.
TEST_P(FirebirdTrial, AColumnNarrowedInBytesStopsTheReleaseBeforeItsFirstChange) {
  at("21.4.0");
  for (const char* sql :
       {"alter table ANEXORS add D2 varchar(68) character set none", "update ANEXORS set D2 = DESCRANEXO",
        "alter table ANEXORS drop DESCRANEXO", "alter table ANEXORS alter D2 to DESCRANEXO",
        "alter table ANEXORS alter DESCRANEXO position 3"})
    execute(sql);
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.4.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(output, HasSubstr("ANEXORS.DESCRANEXO")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("string right truncation"))) << ending(output);
  EXPECT_EQ(release(), "21.4.0");
  EXPECT_EQ(difference(before, contents()), "");
}

// 21.9.1 restarts the generator GEN_CAMPOVALORESISS, of the administrator's. A user who may alter any generator but
// was not given the use of that one stops the release before its first change, naming the generator and the grant,
// not midway after its deletes; given it, the release runs.
TEST_P(FirebirdTrial, AGeneratorThatTheUserMayNotUseStopsTheReleaseBeforeItsFirstChange) {
  at("21.9.0");
  overServer();
  const auto before = contents();
  const TnConnectionParams asAdministrator = *served;
  const std::string administratorsPassword = password;
  asAUserWithTheUpgradesRights("CAIO");

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  EXPECT_GT(exitCode, 0) << output;
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(output, HasSubstr("GEN_CAMPOVALORESISS")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("no permission"))) << ending(output);
  const TnConnectionParams asCaio = *served;
  const std::string caiosPassword = password;
  served = asAdministrator;
  password = administratorsPassword;
  EXPECT_EQ(difference(before, contents()), "");

  execute("grant usage on generator GEN_CAMPOVALORESISS to CAIO");
  served = asCaio;
  password = caiosPassword;
  succeeds("upgrade", "--to 21.9.1 --without-tables");
}

class PostgreSQLTrial : public CustomerDatabaseTrial {};
INSTANTIATE_TEST_SUITE_P(, PostgreSQLTrial, testing::Values(TTipoCon::PostgreSQL), serverName);

// 21.7.1 gives three eSocial natures of domestic employers their official texts, one update each. Under a description
// that the customer narrowed to 80 characters the third (6119, of 81) does not fit: the release stops before its first
// change naming the column and the row, not midway on the server's refusal after it changed other rows.
TEST_P(PostgreSQLTrial, ANarrowedColumnThatALaterUpdateOfItsTableMeetsStopsTheReleaseBeforeItsFirstChange) {
  at("21.7.0");
  for (const char* sql : {"insert into ESOCIALEVENTODOMESTMEI values (1619, 'Ajuda compensatória')",
                          "insert into ESOCIALEVENTODOMESTMEI values (6119, 'Indenização rescisória')",
                          "alter table ESOCIALEVENTODOMESTMEI alter DESCRICAODOMESTMEI type varchar(80)"})
    execute(sql);
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(output, HasSubstr("ESOCIALEVENTODOMESTMEI.DESCRICAODOMESTMEI")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("value too long"))) << ending(output);
  EXPECT_EQ(difference(before, contents()), "");
}

// 22.6.1 gives the banks without a limit of electronic transfers one of 5000. Under a limit that the customer narrowed
// to numeric(5,2) that value does not fit: the release stops before its first change naming the column and the banks,
// not midway on the server's "numeric field overflow".
TEST_P(PostgreSQLTrial, ANumberThatANarrowedColumnCannotHoldStopsTheReleaseBeforeItsFirstChange) {
  at("22.6.0");
  execute("alter table BANCO alter VALORTRANSFELETRONICA type numeric(5,2)");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(output, HasSubstr("BANCO.VALORTRANSFELETRONICA")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("numeric field overflow"))) << ending(output);
  EXPECT_EQ(difference(before, contents()), "");
}

// 21.4.0 makes LCTOFISENTFUNRURAL with a foreign key to CFGESTABFIS. Where another role owns CFGESTABFIS and the
// upgrading role may read and write its rows but not refer to them, the release stops before its first change naming
// the grant, not midway on the server's "permission denied"; with it, it runs.
TEST_P(PostgreSQLTrial, AReferenceThatTheRoleMayNotMakeStopsTheReleaseBeforeItsFirstChange) {
  const std::string role = upgradeAsOwner();
  at("21.3.3");
  const std::string other = Format("cli_outro%d", static_cast<int>(getpid()));
  asSuperuser(
      Format("do $$ begin if not exists (select 1 from pg_roles where rolname = '%0:s') then create role %0:s; "
             "end if; end $$",
             other));
  asSuperuser(
      Format("alter table CFGESTABFIS owner to %0:s; grant select, insert, update, delete on CFGESTABFIS to %1:s",
             other, role));
  const auto before = contentsAsSuperuser();

  const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("REFERENCES ON CFGESTABFIS")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("permission denied"))) << ending(output);
  EXPECT_EQ(difference(before, contentsAsSuperuser()), "");

  asSuperuser(Format("grant references on CFGESTABFIS to %s", role));
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(release(), "21.4.0");
}

// Where another role owns a sequence that a release sets (21.9.1 restarts GEN_CAMPOVALORESISS) and the upgrading
// role may only use it, or owns a trigger function of the application's that a release drops (22.5.0 drops
// ESTABAIHS_ESTAB) in a database that the upgrading role does not own, the release stops before its first change
// naming the object and what gives it, not midway on the server's refusal; once the upgrading role owns it, it runs.
TEST_P(PostgreSQLTrial, ASequenceOrFunctionThatTheRoleMayNotChangeStopsTheReleaseBeforeItsFirstChange) {
  struct Case {
    const char* from;
    const char* to;
    const char* object;  ///< As an alter statement names it.
    const char*
        setup;  ///< Beside giving it to the other role: %0:s that role, %1:s the upgrading one, %2:s the database.
    const char* named;  ///< As the stop names it, in capitals.
  };
  for (const Case& each :
       {Case{"21.9.0", "21.9.1", "sequence GEN_CAMPOVALORESISS", "grant usage on sequence GEN_CAMPOVALORESISS to %1:s",
             "GEN_CAMPOVALORESISS"},
        Case{"22.4.2", "22.5.0", "function ESTABAIHS_ESTAB()",
             "alter database \"%2:s\" owner to %0:s; grant create on schema public to %1:s", "ESTABAIHS_ESTAB"}}) {
    SCOPED_TRACE(each.to);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    served.reset();
    const std::string role = upgradeAsOwner();
    at(each.from);
    const std::string other = Format("cli_outro%d", static_cast<int>(getpid()));
    asSuperuser(
        Format("do $$ begin if not exists (select 1 from pg_roles where rolname = '%0:s') then create role "
               "%0:s; end if; end $$",
               other));
    asSuperuser(Format("alter %s owner to %s", each.object, other));
    asSuperuser(Format(each.setup, other, role, database->params().database));
    const auto before = contentsAsSuperuser();

    const std::string output = fails("upgrade", Format("--to %s --without-tables", each.to));
    EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr(each.named)) << ending(output);
    EXPECT_THAT(output, Not(HasSubstr("denied"))) << ending(output);
    EXPECT_THAT(output, Not(HasSubstr("must be owner"))) << ending(output);
    EXPECT_EQ(difference(before, contentsAsSuperuser()), "");

    asSuperuser(Format("alter %s owner to %s", each.object, role));
    succeeds("upgrade", Format("--to %s --without-tables", each.to));
  }
}

// The application's objects belong to a role of their own, of which the upgrading role is a member that does not
// inherit its rights. Each stop says what lets the upgrade through, and none gives a statement that changes nothing:
// the runner's own tables are each asked before they are read, and the membership is there already.
TEST_P(PostgreSQLTrial, AMemberThatDoesNotInheritTheOwnersRightsIsToldWhatLetsItThrough) {
  const std::string role = upgradeAsOwner();
  at("21.3.3");
  const std::string owner = Format("cli_app%d", static_cast<int>(getpid()));
  asSuperuser(Format("create role %s", owner));
  asSuperuser(
      Format("reassign owned by %0:s to %1:s; grant create on schema public to %0:s, %1:s; grant %1:s to %0:s; "
             "alter role %0:s noinherit",
             role, owner));
  // One after the other: each stop changes nothing.
  struct Case {
    const char* given;  ///< The runner's own tables on which the upgrading role has its rights.
    const char* absent;
    std::string told;
  };
  constexpr const char* everyOwn =
      "'dbmig_aviso', 'dbmig_diamovido', 'dbmig_execucao', 'dbmig_fimdado', 'dbmig_fimregistro', 'dbmig_guardado', "
      "'dbmig_momento', 'dbmig_momentochave', 'dbmig_momentofracao', 'dbmig_textocliente', 'dbmig_versao'";
  for (const Case& each : {Case{"'dbmig_versao'", "permission denied", "Nothing was changed"},
                           Case{everyOwn, "grant cli_app", Format("alter role %s inherit", role)}}) {
    SCOPED_TRACE(each.given);
    asSuperuser(
        Format("do $$ declare t text; begin foreach t in array array[%s] loop execute format('grant all on "
               "%%I to %s', t); end loop; end $$",
               each.given, role));
    const auto before = contentsAsSuperuser();
    const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
    EXPECT_THAT(output, HasSubstr(each.told)) << ending(output);
    EXPECT_THAT(output, Not(HasSubstr(each.absent))) << ending(output);
    EXPECT_EQ(difference(before, contentsAsSuperuser()), "");
  }
  asSuperuser(Format("alter role %s inherit", role));
  succeeds("upgrade", "--to 21.4.0 --without-tables");
}

}  // namespace
}  // namespace tests
