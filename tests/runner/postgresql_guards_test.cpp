// What PostgreSQL itself may do to the upgrade's statements: hide rows from them, switch off what would fire, refuse
// their writes or their texts, and keep a table where a table made anew would not be.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class PostgreSQLGuards : public Runner {
 protected:
  std::string queried(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), database->params());
    return connection.Query(sql).First().Fields().front().AsString();
  }
};
INSTANTIATE_TEST_SUITE_P(, PostgreSQLGuards, testing::Values(TTipoCon::PostgreSQL), serverName);

// A date style in the environment of the machine that upgrades reaches the server after the runner's own settings;
// 21.3.2 reads and writes dates of the income tax's incidences, which must stay as the runner reads them.
TEST_P(PostgreSQLGuards, ADateStyleInTheEnvironmentLeavesTheDatesAsTheRunnerReadsThem) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.1 --without-tables");
  setenv("PGDATESTYLE", "German", 1);
  const std::unique_ptr<const char, void (*)(const char*)> unset("PGDATESTYLE",
                                                                 [](const char* name) { unsetenv(name); });
  succeeds("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_EQ(release(), "21.3.2");
  EXPECT_EQ(queried("select to_char(current_date, 'YYYY-MM-DD') = current_date::text"), "t");
}

// 21.10.0 makes the history of the pay items anew from EVENTO: under a policy that hides the items from 350 on, their
// lines would be gone without a word. The owner of a table passes a policy that the table does not force on it.
TEST_P(PostgreSQLGuards, APolicyThatHidesRowsFromTheUpgradingRoleStopsTheReleaseBeforeItsFirstChange) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  execute(
      "alter table EVENTO enable row level security; alter table EVENTO force row level security; create policy \"Só "
      "os do aplicativo\" on EVENTO using (current_setting('app.todos', true) = 'sim' or CODIGOEVENTO < 350)");
  const auto before = contentsAsSuperuser();

  const std::string refusal = fails("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_THAT(refusal,
              AllOf(HasSubstr("the table EVENTO, whose rows this release reads or changes, has row-level "
                              "security that applies to the role " +
                              role + ", under its policy \"Só os do aplicativo\""),
                    HasSubstr("alter role " + role + " bypassrls"),
                    HasSubstr("alter table evento no force row level security"), HasSubstr("Nothing was changed")));
  EXPECT_EQ(difference(before, contentsAsSuperuser()), "");

  execute("alter table evento no force row level security");
  succeeds("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_EQ(queried("select count(*) from EVENTOHISTORICO where CODIGOEVENTO in (350, 351, 352, 380)"), "4");
  EXPECT_EQ(queried("select count(*) from EVENTO e where not exists (select 1 from EVENTOHISTORICO h where "
                    "h.CODIGOEVENTO = e.CODIGOEVENTO)"),
            "0");
}

// A role that is not the table's owner meets its row security as long as it is on; a role with BYPASSRLS passes it.
// With no policy for the role, the server would hide every row.
TEST_P(PostgreSQLGuards, RowSecurityWithoutAPolicyForTheRoleStopsItUntilTheRoleBypassesIt) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  const std::string other = Format("rh%d", static_cast<int>(getpid()));
  asSuperuser(Format("create role %s", other));
  asSuperuser(
      Format("alter table EVENTO owner to %s; grant all on EVENTO to %s; alter table EVENTO enable row level "
             "security; create policy RH on EVENTO to %s using (true)",
             other, role, other));

  const std::string refusal = fails("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_THAT(refusal, AllOf(HasSubstr("the table EVENTO"), HasSubstr("with no policy for the role"),
                             HasSubstr("alter table evento disable row level security, as its owner")));
  EXPECT_EQ(release(), "21.9.1");

  asSuperuser(Format("alter role %s bypassrls", role));
  succeeds("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_EQ(queried("select count(*) from EVENTOHISTORICO where CODIGOEVENTO in (350, 351, 352, 380)"), "4");
}

// A trigger or a rule that fires only for a replication, or not at all, never meets the rows that the release inserts
// in its own session, and the release keeps it; one switched on for every session still stops it.
TEST_P(PostgreSQLGuards, TriggersAndRulesThatDoNotFireInTheUpgradesSessionAreLeftAlone) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  execute(
      "create function maiusculas() returns trigger language plpgsql as $$ begin new.DESCRICAOMOTIVOAFASTAMENTO := "
      "upper(new.DESCRICAOMOTIVOAFASTAMENTO); return new; end $$; "
      "create trigger TREPLICA before insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function maiusculas(); "
      "alter table ESOCIALMOTIVOAFASTAMENTO enable replica trigger TREPLICA; "
      "create trigger TDESLIGADO before insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function maiusculas(); "
      "alter table ESOCIALMOTIVOAFASTAMENTO disable trigger TDESLIGADO; "
      "create rule NAOINSERE as on insert to ESOCIALMOTIVOAFASTAMENTO do instead nothing; "
      "alter table ESOCIALMOTIVOAFASTAMENTO disable rule NAOINSERE; "
      "create rule NAOREPETE as on insert to ESOCIALMOTIVOAFASTAMENTO do instead nothing; "
      "alter table ESOCIALMOTIVOAFASTAMENTO enable replica rule NAOREPETE");
  const std::string before =
      queried("select string_agg(quote_literal(CODIGOMOTIVOAFASTAMENTO::text), ', ') from ESOCIALMOTIVOAFASTAMENTO");

  succeeds("upgrade", "--to 21.9.1 --without-tables");

  // Each reason that the release inserts is there, in its own words.
  const std::string inserted =
      Format("from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO::text not in (%s)", before);
  EXPECT_NE(queried("select count(*) " + inserted), "0");
  EXPECT_EQ(queried("select count(*) " + inserted + " and DESCRICAOMOTIVOAFASTAMENTO !~ '[a-z]'"), "0");
  EXPECT_EQ(
      queried("select string_agg(tgname || ' ' || tgenabled::text, ', ' order by tgname) from pg_trigger where tgrelid "
              "= 'esocialmotivoafastamento'::regclass"),
      "tdesligado D, treplica R");
  EXPECT_EQ(
      queried("select string_agg(rulename || ' ' || ev_enabled::text, ', ' order by rulename) from pg_rewrite where "
              "ev_class = 'esocialmotivoafastamento'::regclass"),
      "naoinsere D, naorepete R");
}

TEST_P(PostgreSQLGuards, ATriggerSwitchedOnForEverySessionStillStopsTheRelease) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  execute(
      "create function maiusculas() returns trigger language plpgsql as $$ begin new.DESCRICAOMOTIVOAFASTAMENTO := "
      "upper(new.DESCRICAOMOTIVOAFASTAMENTO); return new; end $$; "
      "create trigger TSEMPRE before insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function maiusculas(); "
      "alter table ESOCIALMOTIVOAFASTAMENTO enable always trigger TSEMPRE");
  EXPECT_THAT(fails("upgrade", "--to 21.9.1 --without-tables"),
              AllOf(HasSubstr("TSEMPRE"), HasSubstr("Nothing was changed")));
  EXPECT_EQ(release(), "21.9.0");
}

// LATIN1 holds every accented letter, but not the dash and the quotes that later releases write; WIN1252 holds them.
TEST_P(PostgreSQLGuards, ADatabaseInAnEncodingThatCannotHoldTheReleasesTextsIsRefusedBeforeAnything) {
  const std::string latin1 = database->params().database + "_latin1";
  const std::string win1252 = database->params().database + "_win1252";
  for (const auto& [name, encoding] : {std::pair{latin1, "LATIN1"}, std::pair{win1252, "WIN1252"}}) {
    asSuperuser(Format("drop database if exists \"%s\"", name), "postgres");
    asSuperuser(
        Format("create database \"%s\" template template0 encoding '%s' lc_collate 'C' lc_ctype 'C'", name, encoding),
        "postgres");
  }
  served = params();
  served->database = latin1;
  // Nothing of the application's is made in it: neither init nor an upgrade can go on there.
  EXPECT_THAT(fails("init", "--sample"), AllOf(HasSubstr("is in LATIN1, which cannot hold the dash and the quotes"),
                                               HasSubstr("Nothing was changed: make a database in UTF8")));
  EXPECT_THAT(contents(), testing::IsEmpty());

  served->database = win1252;
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  CurrentConnection connection(host::serverOf(GetParam()), *served);
  EXPECT_EQ(connection
                .Query("select count(*) as N from CAMPOVALORESISS where DESCRISAO = 'Serviço Prestado para Tomador "
                       "Pessoa Jurídica – Sem Obra'")
                .First()["N"]
                .AsString(),
            "1");
}

// A database made read-only by default, as an archive's copy is, keeps its setting: the upgrade stops at once, saying
// which setting and how to lift it for the upgrade alone.
TEST_P(PostgreSQLGuards, ADatabaseReadOnlyByDefaultStopsTheUpgradeInPlainWords) {
  succeeds("init", "--sample");
  const auto before = contents();
  asSuperuser(Format("alter database \"%s\" set default_transaction_read_only = on", database->params().database),
              "postgres");

  const std::string refusal = fails("upgrade", "--to 21.3.0 --without-tables");
  const std::string lift = Format("alter role %s in database %s set default_transaction_read_only = off",
                                  database->params().user, database->params().database);
  EXPECT_THAT(refusal, AllOf(HasSubstr("are read-only by default (default_transaction_read_only = on: the database "
                                       "gives it)"),
                             HasSubstr("Nothing was changed: lift it for the upgrade's role alone (" + lift),
                             Not(HasSubstr("release 21.3.0 failed"))));
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1"));
  EXPECT_EQ(difference(before, contents()), "");

  asSuperuser(lift, "postgres");
  succeeds("upgrade", "--to 21.3.0 --without-tables");
  EXPECT_EQ(release(), "21.3.0");
  EXPECT_EQ(queried("select array_to_string(setconfig, ' ') from pg_db_role_setting where setrole = 0 and "
                    "setdatabase = (select oid from pg_database where datname = current_database())"),
            "default_transaction_read_only=on");
}

// init writes the application's tables: a database whose sessions may not write takes none of them.
TEST_P(PostgreSQLGuards, InitOnADatabaseReadOnlyByDefaultStopsBeforeItsFirstTable) {
  asSuperuser(Format("alter database \"%s\" set default_transaction_read_only = on", database->params().database),
              "postgres");
  EXPECT_THAT(fails("init", "--sample"),
              AllOf(HasSubstr("are read-only by default (default_transaction_read_only = on: the database gives it)"),
                    HasSubstr("Nothing was changed"), Not(HasSubstr("cannot execute"))));
  EXPECT_THAT(contents(), testing::IsEmpty());
}

// The customer keeps two reasons of leave from having the same text in capitals; 21.9.1 inserts its reason 39 with
// the text of the customer's 93. A unique index would refuse the row too, and is told so already.
TEST_P(PostgreSQLGuards, AnExclusionConstraintThatRefusesAReleasesRowStopsItBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  execute(
      "insert into ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO) values "
      "(93, upper('Suspensão de pagamento de servidor público por não recadastramento'), date '2020-01-01'); "
      "alter table ESOCIALMOTIVOAFASTAMENTO add constraint \"Sem Texto Repetido\" exclude using hash "
      "(upper(DESCRICAOMOTIVOAFASTAMENTO) with =)");
  const auto before = contents();

  const std::string refusal = fails("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_THAT(refusal,
              AllOf(HasSubstr("release 21.9.1 stopped before its first change, and changed nothing"),
                    HasSubstr("the exclusion constraint Sem Texto Repetido of ESOCIALMOTIVOAFASTAMENTO is the "
                              "customer's, not this release's, and would refuse a row that this release writes to "
                              "ESOCIALMOTIVOAFASTAMENTO: (CODIGOMOTIVOAFASTAMENTO = 39)"),
                    HasSubstr("alter table ESOCIALMOTIVOAFASTAMENTO drop constraint \"Sem Texto Repetido\""),
                    HasSubstr("Nothing was changed")));
  EXPECT_EQ(difference(before, contents()), "");

  execute("alter table ESOCIALMOTIVOAFASTAMENTO drop constraint \"Sem Texto Repetido\"");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(queried("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 93)"), "2");
}

// The tables belong to a group role of which the upgrading role is a member; 21.4.0 makes JOBCONFIGURACAODETPARAM
// anew and gives it back to that role, which may not own tables in public unless it is let.
TEST_P(PostgreSQLGuards, ATableMadeAnewWhoseOwnerMayNotOwnItThereStopsTheReleaseBeforeItsFirstChange) {
  const std::string role = upgradeAsOwner();
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.3 --without-tables");
  const std::string group = Format("app%d", static_cast<int>(getpid()));
  asSuperuser(Format("create role %s", group));
  asSuperuser(Format("grant %s to %s", group, role));
  asSuperuser(
      Format("do $$ declare r record; begin for r in select relname, relkind from pg_class where relnamespace = "
             "'public'::regnamespace and relkind in ('r', 'v') loop execute format('alter %%s %%I owner to %s', case "
             "r.relkind when 'v' then 'view' else 'table' end, r.relname); end loop; end $$",
             group));
  const auto before = contentsAsSuperuser();

  EXPECT_THAT(fails("upgrade", "--to 21.4.0 --without-tables"),
              AllOf(HasSubstr("release 21.4.0 stopped before its first change, and changed nothing"),
                    HasSubstr("JOBCONFIGURACAODETPARAM"), HasSubstr("to the role " + group),
                    HasSubstr("(grant create on schema public to " + group)));
  // Every table is as it was, the runner's own too: what it kept for the stop goes with it.
  EXPECT_EQ(difference(before, contentsAsSuperuser()), "");

  asSuperuser(Format("grant create on schema public to %s", group));
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(queried("select pg_get_userbyid(relowner) from pg_class where relname = 'jobconfiguracaodetparam'"), group);
}

// 22.12.0 makes FUNCPROCESSOTRABTRIB anew, which would leave it in the default tablespace and without its options.
TEST_P(PostgreSQLGuards, ATableMadeAnewNamesItsTablespaceAndStorageOptionsBeforeTheFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  const fs::path place = fs::path(testing::TempDir()) / Format("discofiscal%d", static_cast<int>(getpid()));
  fs::create_directories(place);
  // The server's own user keeps the tablespace's files.
  if (geteuid() == 0) mustRun("chown postgres " + shellQuoted(place.string()));
  const std::string tablespace = Format("discofiscal%d", static_cast<int>(getpid()));
  asSuperuser(Format("create tablespace %s location '%s'", tablespace, place.string()));
  execute(
      Format("alter table FUNCPROCESSOTRABTRIB set tablespace %s; alter table FUNCPROCESSOTRABTRIB set "
             "(fillfactor = 70, autovacuum_enabled = false, toast.autovacuum_enabled = false)",
             tablespace));

  const std::string refusal = fails("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_THAT(refusal, AllOf(HasSubstr("its tablespace " + tablespace),
                             HasSubstr("its storage options (fillfactor=70, autovacuum_enabled=false, "
                                       "toast.autovacuum_enabled=false)"),
                             HasSubstr("alter table FUNCPROCESSOTRABTRIB set tablespace pg_default"),
                             HasSubstr("alter table FUNCPROCESSOTRABTRIB reset (fillfactor, autovacuum_enabled, "
                                       "toast.autovacuum_enabled)"),
                             HasSubstr("Nothing was changed")));
  EXPECT_EQ(release(), "22.11.1");

  execute(
      "alter table funcprocessotrabtrib set tablespace pg_default; alter table funcprocessotrabtrib reset "
      "(fillfactor, autovacuum_enabled, toast.autovacuum_enabled)");
  succeeds("upgrade", "--to 22.12.0 --without-tables");
  asSuperuser(Format("drop tablespace %s", tablespace));
}

// A database whose new tables go to a tablespace of the customer's, by its `default_tablespace`: the tables that the
// releases make go there, and a table made anew goes back there, so neither is told as kept apart. 21.3.1 makes
// WEBSERVICESCCONSUMO; 21.4.0 keeps the job parameters in a table of its own while it makes JOBCONFIGURACAODETPARAM
// anew, and puts them back.
TEST_P(PostgreSQLGuards, TheDatabasesDefaultTablespaceIsWhereTablesMadeAnewGo) {
  succeeds("init", "--sample");
  const std::string tablespace = Format("discopadrao%d", static_cast<int>(getpid()));
  const fs::path place = fs::path(testing::TempDir()) / tablespace;
  fs::create_directories(place);
  if (geteuid() == 0) mustRun("chown postgres " + shellQuoted(place.string()));
  asSuperuser(Format("create tablespace %s location '%s'", tablespace, place.string()));
  asSuperuser(Format("alter database \"%s\" set default_tablespace = '%s'", database->params().database, tablespace),
              "postgres");
  const std::string parameters = queried("select count(*) from JOBCONFIGURACAODETPARAM");

  succeeds("upgrade", "--to 21.4.0 --without-tables");

  EXPECT_EQ(release(), "21.4.0");
  for (const char* table : {"jobconfiguracaodetparam", "webservicescconsumo"}) {
    EXPECT_EQ(queried(Format("select coalesce(t.spcname, '') from pg_class c left join pg_tablespace t on t.oid = "
                             "c.reltablespace where c.oid = to_regclass('public.%s')",
                             table)),
              tablespace)
        << table;
  }
  EXPECT_NE(parameters, "0");
  EXPECT_EQ(queried("select count(*) from JOBCONFIGURACAODETPARAM"), parameters);
}

}  // namespace
}  // namespace tests
