// The settings of the upgrade's sessions that the customer's own code relies on: the schemas that its triggers reach
// through the database's search_path, and the order of the day and the month in its dates.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

class SessionSettings : public Runner {
 protected:
  std::string queried(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), database->params());
    return connection.Query(sql).First().Fields().front().AsString();
  }
};
INSTANTIATE_TEST_SUITE_P(, SessionSettings, testing::Values(TTipoCon::PostgreSQL), serverName);

// An audit kept in a schema of its own: a trigger on EVENTO and a log of the schema's changes reach their tables and
// routine through the database's search_path, and read a date in the day-first order that the database gives. 21.5.0
// inserts pay items into EVENTO at a step, and every release changes the schema. A table of the customer's in that
// schema under the name EVENTO is not the application's, which stays the one in public.
TEST_P(SessionSettings, TheCustomersAuditReachesItsSchemaThroughTheDatabasesPath) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.4.1 --without-tables");
  const std::string items = queried("select count(*) from EVENTO");
  asSuperuser(
      "create schema auditoria; create table auditoria.REGISTRO (ID serial primary key, TABELA text, OPERACAO text, "
      "DESDE date); create table auditoria.LOGDDL (ID serial primary key, COMANDO text); create table auditoria.EVENTO "
      "(CODIGOEVENTO integer); create function auditoria.registra(t text, o text) returns void language plpgsql "
      "as $$ begin insert into REGISTRO (TABELA, OPERACAO, DESDE) values (t, o, '13/01/2021'::date); end $$; "
      "create function public.audita() returns trigger language plpgsql as "
      "'begin perform registra(TG_TABLE_NAME::text, TG_OP::text); return null; end'; "
      "create trigger AUDITA after insert or update or delete on EVENTO for each statement execute function audita(); "
      "create function public.loga_ddl() returns event_trigger language plpgsql as "
      "'begin insert into LOGDDL (COMANDO) values (tg_tag); end'; "
      "create event trigger LOGA_DDL on ddl_command_end execute function loga_ddl()");
  asSuperuser(Format("alter database \"%s\" set search_path = public, auditoria; alter database \"%s\" set datestyle "
                     "= 'SQL, DMY'",
                     database->params().database, database->params().database),
              "postgres");

  succeeds("upgrade", "--to 21.5.0 --without-tables");

  EXPECT_EQ(release(), "21.5.0");
  EXPECT_NE(queried("select count(*) from EVENTO"), items);
  EXPECT_EQ(queried("select count(*) from auditoria.EVENTO"), "0");
  EXPECT_EQ(queried("select count(*) > 0 from auditoria.REGISTRO where TABELA = 'evento' and OPERACAO = 'INSERT' and "
                    "DESDE = date '2021-01-13'"),
            "t");
  EXPECT_EQ(queried("select count(*) > 0 from auditoria.LOGDDL where COMANDO in ('CREATE TABLE', 'ALTER TABLE')"), "t");
  // The release's tables are made in public, where the application looks for them.
  EXPECT_EQ(queried("select string_agg(relname, ',' order by relname) from pg_class where relnamespace = "
                    "'auditoria'::regnamespace and relkind = 'r'"),
            "evento,logddl,registro");
}

// 22.6.0 makes the view VWFUNCPLANOSAUDEDESPESADET, dropping first one of that name that may be there. A view of the
// customer's under that name in a schema that the database's search_path reaches is theirs, and stays.
TEST_P(SessionSettings, AViewThatAReleaseMakesLeavesTheCustomersOfItsNameInTheirSchema) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.5.1 --without-tables");
  asSuperuser(
      "create schema relatorios; create view relatorios.VWFUNCPLANOSAUDEDESPESADET as select 1 as ID; "
      "create table relatorios.USO (ID integer)");
  asSuperuser(Format("alter database \"%s\" set search_path = public, relatorios", database->params().database),
              "postgres");

  succeeds("upgrade", "--to 22.6.0 --without-tables");

  EXPECT_EQ(release(), "22.6.0");
  EXPECT_EQ(queried("select count(*) from relatorios.VWFUNCPLANOSAUDEDESPESADET"), "1");
  EXPECT_EQ(queried("select count(*) from pg_class where relname = 'vwfuncplanosaudedespesadet' and relnamespace = "
                    "'public'::regnamespace"),
            "1");
}

}  // namespace
}  // namespace tests
