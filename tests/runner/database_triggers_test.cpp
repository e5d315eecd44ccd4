// The customer's triggers on the schema's changes: one whose log a check refuses stops the release before its first
// change, and one that refuses the changes of the customer's own tables alone lets the release through.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

// Runs the upgrade command on scratch databases of both servers, holding customers' triggers that
// fire on schema changes or at a commit. Each test builds a database, installs the customer's
// objects, runs one upgrade and checks its exit, its message and the release reached. Where a
// refusal is expected, contents() is taken just before the run and compared after it, so that a
// partly applied release would show. Two tests then execute the switch-off statement that the
// message gives and run the same upgrade again, which must go through.
class DatabaseTriggers : public Runner {
 protected:
  // Opens a connection of its own, so it sees only what other connections have committed. It takes
  // the first field of the first row as text: meant for statements that surely return a row, such
  // as a count(*), and numbers are compared as strings.
  std::string queried(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return connection.Query(sql).First().Fields().front().AsString();
  }
  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }

  /// The sample at 21.9.0, on a database of its own, with the customer's objects.
  void at2190With(const std::vector<std::string>& objects) {
    // May be called more than once in a test: the new database is constructed before the
    // assignment lets the previous one go, and the password is replaced along with it.
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 21.9.0 --without-tables");
    // Runs only after the upgrade to 21.9.0, so the customer's triggers don't meet its changes.
    // The order of the list matters: a table or an exception comes before the routine or trigger
    // that uses it, and the trigger comes last.
    for (const std::string& sql : objects) execute(sql);
  }
};
INSTANTIATE_TEST_SUITE_P(, DatabaseTriggers, testing::Values(TTipoCon::Firebird, TTipoCon::PostgreSQL), serverName);

// 21.9.1 adds columns to LAUDOMEDICOSST and EVENTO: each ALTER TABLE goes into the log, whose check refuses it, in
// the trigger's own code or in a routine that it calls. No code raises an error of its own.
TEST_P(DatabaseTriggers, ALogOfTheSchemasChangesWhoseCheckRefusesThemStopsTheReleaseBeforeItsFirstChange) {
  struct Case {
    const char* name;
    std::vector<std::string> objects;
    std::string says;
    // Serves twice: as text that the refusal must contain, letter case included, and as the
    // statement then executed to let the upgrade through.
    std::string off;
  };
  // The check refuses one value alone. On Firebird the trigger joins EVENT_TYPE 'ALTER', a space
  // and OBJECT_TYPE 'TABLE' into 'ALTER TABLE', which is refused; a 'CREATE TABLE' passes. On
  // PostgreSQL the command tag already is that text.
  const std::string table = onFirebird() ? "create table DDLLOG (COMANDO varchar(60) check (COMANDO <> 'ALTER TABLE'))"
                                         : "create table DDLLOG (COMANDO text check (COMANDO <> 'ALTER TABLE'))";
  // The check is unnamed, so the server names it: PostgreSQL from table and column, Firebird as
  // INTEG_ and a number. The number isn't known here, so only the prefix is matched, and the
  // refuser must stay at the end of each expected text.
  const std::string refuser = onFirebird() ? "INTEG_" : "ddllog_comando_check";
  const std::vector<Case> cases =
      onFirebird()
          ? std::vector<Case>{{"in the trigger",
                               {table,
                                "create trigger TANOTA after any ddl statement as begin insert into DDLLOG values "
                                "(rdb$get_context('DDL_TRIGGER', 'EVENT_TYPE') || ' ' || "
                                "rdb$get_context('DDL_TRIGGER', 'OBJECT_TYPE')); end"},
                               "writes rows to DDLLOG, whose constraint " + refuser,
                               "alter trigger TANOTA inactive"},
                              {"in a procedure",
                               {table,
                                "create procedure P_ANOTA (C varchar(60)) as begin insert into DDLLOG values (:C); end",
                                "create trigger TANOTA after any ddl statement as begin execute procedure P_ANOTA("
                                "rdb$get_context('DDL_TRIGGER', 'EVENT_TYPE') || ' ' || "
                                "rdb$get_context('DDL_TRIGGER', 'OBJECT_TYPE')); end"},
                               "calls P_ANOTA, which writes rows to DDLLOG, whose constraint " + refuser,
                               "alter trigger TANOTA inactive"}}
          : std::vector<Case>{
                {"in the trigger",
                 {table,
                  "create function anota_ddl() returns event_trigger language plpgsql as $$ declare r record; begin "
                  "for r in select * from pg_event_trigger_ddl_commands() loop insert into DDLLOG values "
                  "(r.command_tag); end loop; end $$",
                  "create event trigger ANOTADDL on ddl_command_end execute function anota_ddl()"},
                 "writes rows to DDLLOG, whose constraint " + refuser,
                 "alter event trigger anotaddl disable"},
                {"in a routine",
                 {table,
                  "create function anota(c text) returns void language plpgsql as $$ begin insert into DDLLOG values "
                  "(c); end $$",
                  "create function anota_ddl() returns event_trigger language plpgsql as $$ begin perform "
                  "anota(tg_tag); end $$",
                  "create event trigger ANOTADDL on ddl_command_end execute function anota_ddl()"},
                 "calls ANOTA, which writes rows to DDLLOG, whose constraint " + refuser,
                 "alter event trigger anotaddl disable"}};
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    // A fresh database for each case: the previous one has ended at 21.9.1 and already holds a
    // DDLLOG and a trigger of the same name.
    at2190With(one.objects);
    const auto before = contents();

    const std::string refusal = fails("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_THAT(refusal, HasSubstr("release 21.9.1 stopped before its first change, and changed nothing"));
    EXPECT_THAT(refusal, HasSubstr(one.says));
    EXPECT_THAT(refusal, HasSubstr(one.off));
    EXPECT_EQ(difference(before, contents()), "");

    // Shows that the advice works as printed. On Firebird this is a schema change too, but 'ALTER
    // TRIGGER' would pass the log's check.
    execute(one.off);
    succeeds("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_EQ(release(), "21.9.1");
  }
}

// The customer's guard refuses the changes of its own table MEUHIST alone, which no release touches; beside it, a log
// of the schema's changes into a table whose key the server numbers.
TEST_P(DatabaseTriggers, ATriggerThatRefusesOnlyTheCustomersOwnTablesLetsTheReleaseThrough) {
  // The guards compare the object being changed with MEUHIST: for LAUDOMEDICOSST the condition is
  // false and nothing is raised. PostgreSQL's guard fires only when a table is rewritten. The
  // log's inserts leave ID out, so its key comes from the server, and its COMANDO has no check
  // that could refuse.
  at2190With(
      onFirebird()
          ? std::vector<std::string>{"create table MEUHIST (ID int)",
                                     "create exception E_PROTEGE 'MEUHIST só com o DBA'",
                                     "create trigger TPROTEGE before alter table as begin if "
                                     "(rdb$get_context('DDL_TRIGGER', 'OBJECT_NAME') = 'MEUHIST') then exception "
                                     "E_PROTEGE; end",
                                     "create table DDLLOG (ID integer generated by default as identity primary key, "
                                     "COMANDO varchar(60))",
                                     "create trigger TANOTA after alter table as begin insert into DDLLOG (COMANDO) "
                                     "values (rdb$get_context('DDL_TRIGGER', 'OBJECT_NAME')); end"}
          : std::vector<std::string>{
                "create table MEUHIST (ID int)",
                "create function protege() returns event_trigger language plpgsql as $$ begin if "
                "pg_event_trigger_table_rewrite_oid() = 'meuhist'::regclass then raise exception 'MEUHIST não se "
                "reescreve'; end if; end $$",
                "create event trigger PROTEGE on table_rewrite execute function protege()",
                "create table DDLLOG (ID serial primary key, COMANDO text)",
                "create function anota_ddl() returns event_trigger language plpgsql as $$ begin insert into DDLLOG "
                "(COMANDO) values (tg_tag); end $$",
                "create event trigger ANOTADDL on ddl_command_end when tag in ('ALTER TABLE') execute function "
                "anota_ddl()"});

  succeeds("upgrade", "--to 21.9.1 --without-tables");

  EXPECT_EQ(release(), "21.9.1");
  // The logging trigger is created last and records only ALTER TABLE, so lines here can come only
  // from the upgrade: the trigger stayed active and ran.
  EXPECT_NE(queried("select count(*) from DDLLOG"), "0");
}

// A check at every commit that reads the pay items' history through a procedure: the releases change the history,
// and the check would refuse the commit of one of their steps midway.
TEST_P(DatabaseTriggers, ACheckAtCommitThroughAProcedureStopsTheReleaseBeforeItsFirstChange) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL has no triggers on transactions";
  // In "first 1 1" the first 1 limits the rows and the second is the value for ID. The copied row
  // matches its history row when the trigger is created; were a step to commit with that row's
  // CODIGOEVENTO or DATAINICIAL changed, P_CONFERE would find no match and raise E_ORFA.
  at2190With({"create table MEUHIST (ID int primary key, CODIGOEVENTO smallint, DATAINICIAL date)",
              "insert into MEUHIST select first 1 1, CODIGOEVENTO, DATAINICIAL from EVENTOHISTORICO",
              "create exception E_ORFA 'uma anotação do cliente perdeu sua linha do histórico'",
              "create procedure P_CONFERE as begin if (exists (select 1 from MEUHIST m where not exists (select 1 "
              "from EVENTOHISTORICO h where h.CODIGOEVENTO = m.CODIGOEVENTO and h.DATAINICIAL = m.DATAINICIAL))) "
              "then exception E_ORFA; end",
              "create trigger TCONFERE on transaction commit as begin execute procedure P_CONFERE; end"});
  const auto before = contents();

  const std::string refusal = fails("upgrade", "--to 21.10.0 --without-tables");
  // No release number is expected here, unlike in the first test, since the path from 21.9.0 to
  // 21.10.0 may cross several releases.
  EXPECT_THAT(refusal, HasSubstr("stopped before its first change, and changed nothing"));
  EXPECT_THAT(refusal, HasSubstr("the trigger TCONFERE is the customer's: it runs on transaction commit, calls "
                                 "P_CONFERE, which may raise an error, and reads"));
  // Looked for apart from the text above, so other tables may be named between "reads" and this
  // one.
  EXPECT_THAT(refusal, HasSubstr("EVENTOHISTORICO"));
  EXPECT_EQ(difference(before, contents()), "");
}

// A guard that refuses every new table meets the upgrade's own record of notices, made before any release.
TEST_P(DatabaseTriggers, AGuardThatRefusesTheUpgradesOwnTablesIsNamedBeforeAnyRelease) {
  database = std::make_unique<ScratchDatabase>(GetParam());
  password = database->params().password;
  succeeds("init", "--sample");
  // Unquoted names are stored in upper case by Firebird and in lower case by PostgreSQL, and the
  // messages are matched in that form.
  const std::string off = onFirebird() ? "alter trigger TPROTEGE inactive" : "alter event trigger protege disable";
  // The guard has no condition on the table's name, so it refuses every CREATE TABLE. It goes in
  // straight after init, before any upgrade has run on this database.
  if (onFirebird()) {
    execute("create exception E_PROTEGE 'tabelas novas só com o DBA'");
    execute("create trigger TPROTEGE before create table as begin exception E_PROTEGE; end");
  } else {
    execute(
        "create function protege() returns event_trigger language plpgsql as $$ begin raise exception 'tabelas novas "
        "só com o DBA'; end $$");
    execute(
        "create event trigger PROTEGE on ddl_command_start when tag in ('CREATE TABLE') execute function protege()");
  }
  const auto before = contents();

  const std::string refusal = fails("upgrade", "--to 21.3.0 --without-tables");
  EXPECT_THAT(refusal, HasSubstr(Format("trigger %s is the customer's", onFirebird() ? "TPROTEGE" : "protege")));
  // The guard's own error text must reach the user, beside the trigger's name and the statement
  // that switches it off.
  EXPECT_THAT(refusal, HasSubstr("tabelas novas só com o DBA"));
  EXPECT_THAT(refusal, HasSubstr("No release has begun"));
  EXPECT_THAT(refusal, HasSubstr(off));
  EXPECT_EQ(difference(before, contents()), "");

  execute(off);
  succeeds("upgrade", "--to 21.3.0 --without-tables");
  EXPECT_EQ(release(), "21.3.0");
}

}  // namespace
}  // namespace tests
