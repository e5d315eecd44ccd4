// What a customer made of the database itself would stop a release midway: triggers on the schema and on
// transactions, a table in parts, a collation or a character set of its own. Each stops the release before its first
// change, with statements that work.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class DatabaseObjects : public Runner {
 protected:
  std::string queried(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return connection.Query(sql).First().Fields().front().AsString();
  }
  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }
};
INSTANTIATE_TEST_SUITE_P(, DatabaseObjects, testing::Values(TTipoCon::Firebird, TTipoCon::PostgreSQL), serverName);

struct StopCase {
  const char* name;
  const char* from;
  const char* to;
  /// The customer's objects, a statement each; none where the server has no such thing.
  std::vector<std::string> firebird;
  std::vector<std::string> postgresql;
  /// What the stop says, on the server at hand.
  std::vector<std::string> saysOnFirebird;
  std::vector<std::string> saysOnPostgreSQL;
  /// What the stop gives to do, which then lets the release through; and a count that then must not be 0.
  std::vector<std::string> mendOnFirebird;
  std::vector<std::string> mendOnPostgreSQL;
  std::string countAfterOnFirebird;
  std::string countAfterOnPostgreSQL;
};

const std::vector<StopCase>& stopCases() {
  static const std::vector<StopCase> cases{
      // 21.9.1 retires the list of situations and drops its table. A trigger that only logs the schema's changes
      // passes, and logs the release's.
      {.name = "a trigger on the schema that refuses a drop",
       .from = "21.9.0",
       .to = "21.9.1",
       .firebird = {"create table DDLLOG (COMANDO blob sub_type text)",
                    "create trigger TANOTA after any ddl statement as begin insert into DDLLOG values "
                    "(rdb$get_context('DDL_TRIGGER', 'SQL_TEXT')); end",
                    "create exception E_PROTEGE 'tabelas não se apagam sem o DBA'",
                    "create trigger TPROTEGE before drop table as begin exception E_PROTEGE; end"},
       .postgresql = {"create table DDLLOG (COMANDO text)",
                      "create function anota() returns event_trigger language plpgsql as $$ begin insert into DDLLOG "
                      "values (tg_tag); end $$",
                      "create event trigger ANOTA on ddl_command_end execute function anota()",
                      "create function protege() returns event_trigger language plpgsql as $$ begin if exists (select "
                      "1 from pg_event_trigger_dropped_objects() where object_type = 'table') then raise exception "
                      "'tabelas não se apagam sem o DBA'; end if; end $$",
                      "create event trigger PROTEGE on sql_drop execute function protege()"},
       .saysOnFirebird = {"the trigger TPROTEGE is the customer's: it runs before drop table, may raise an error, and "
                          "would meet this release's drop table CATSITGERADORADOENCA",
                          "(alter trigger TPROTEGE inactive) and on again after it (alter trigger TPROTEGE active)"},
       .saysOnPostgreSQL = {"the event trigger protege is the customer's: it runs on sql_drop, may raise an error, and "
                            "would meet this release's drop table CATSITGERADORADOENCA",
                            "(alter event trigger protege disable) and on again after it (alter event trigger protege "
                            "enable)"},
       .mendOnFirebird = {"alter trigger TPROTEGE inactive"},
       .mendOnPostgreSQL = {"alter event trigger protege disable"},
       .countAfterOnFirebird = "select count(*) from DDLLOG where COMANDO containing 'CATSITGERADORADOENCA'",
       .countAfterOnPostgreSQL = "select count(*) from DDLLOG where COMANDO = 'DROP TABLE'"},
      // 21.10.0 makes the pay items' history anew: the customer's notes must keep their line there, checked at each
      // commit as a deferred key would be.
      {.name = "a check at every commit over a table that the release changes",
       .from = "21.9.1",
       .to = "21.10.0",
       .firebird = {"create table MEUHIST (ID int primary key, CODIGOEVENTO smallint, DATAINICIAL date)",
                    "create exception E_ORFA 'uma anotação do cliente perdeu sua linha do histórico'",
                    "create trigger TCONFERE on transaction commit as begin if (exists (select 1 from MEUHIST m where "
                    "not exists (select 1 from EVENTOHISTORICO h where h.CODIGOEVENTO = m.CODIGOEVENTO and "
                    "h.DATAINICIAL = m.DATAINICIAL))) then exception E_ORFA; end"},
       .saysOnFirebird = {"the trigger TCONFERE is the customer's: it runs on transaction commit, may raise an error, "
                          "and reads EVENTOHISTORICO, which this release changes",
                          "(alter trigger TCONFERE inactive) and on again after it (alter trigger TCONFERE active)"},
       .mendOnFirebird = {"alter trigger TCONFERE inactive"},
       .countAfterOnFirebird = "select count(*) from EVENTOHISTORICO where DATAINICIAL = date '1900-01-01'"},
      // 21.10.0 fills the history again with lines from 1900-01-01, which the customer's one part does not take.
      {.name = "a table in parts",
       .from = "21.9.1",
       .to = "21.10.0",
       .postgresql = {"create table EVHISTNOVO (like EVENTOHISTORICO including defaults including constraints) "
                      "partition by range (DATAINICIAL)",
                      "create table EVHIST2010 partition of EVHISTNOVO for values from ('2010-01-01') to "
                      "('2030-01-01')",
                      "insert into EVHISTNOVO select * from EVENTOHISTORICO", "drop table EVENTOHISTORICO",
                      "alter table EVHISTNOVO rename to EVENTOHISTORICO",
                      "alter table EVENTOHISTORICO add primary key (CODIGOEVENTO, DATAINICIAL, SEQUENCIA)"},
       .saysOnPostgreSQL = {"the table EVENTOHISTORICO is in parts, as the customer made it (by RANGE (datainicial), "
                            "in the parts evhist2010 FOR VALUES FROM ('2010-01-01') TO ('2030-01-01'))",
                            "(create table EVENTOHISTORICO_OUTRAS partition of EVENTOHISTORICO default)"},
       .mendOnPostgreSQL = {"create table EVENTOHISTORICO_OUTRAS partition of EVENTOHISTORICO default"},
       .countAfterOnPostgreSQL = "select count(*) from EVENTOHISTORICO_OUTRAS where DATAINICIAL = date '1900-01-01'"},
      // 21.9.1 inserts reasons of leave; a constraint checked at the commit alone is met by no try before.
      {.name = "a constraint checked at the commit",
       .from = "21.9.0",
       .to = "21.9.1",
       .postgresql = {"alter table ESOCIALMOTIVOAFASTAMENTO add constraint UMTEXTO exclude using hash "
                      "(upper(DESCRICAOMOTIVOAFASTAMENTO) with =) deferrable initially deferred"},
       .saysOnPostgreSQL = {"the exclusion constraint umtexto of esocialmotivoafastamento, which this release writes "
                            "rows to, is the customer's and is checked only as a transaction commits",
                            "(alter table esocialmotivoafastamento drop constraint umtexto, add constraint umtexto "
                            "EXCLUDE USING hash (upper((descricaomotivoafastamento)::text) WITH =) DEFERRABLE "
                            "INITIALLY IMMEDIATE)"},
       .mendOnPostgreSQL = {"alter table esocialmotivoafastamento drop constraint umtexto, add constraint umtexto "
                            "EXCLUDE USING hash (upper((descricaomotivoafastamento)::text) WITH =) DEFERRABLE "
                            "INITIALLY IMMEDIATE"},
       .countAfterOnPostgreSQL = "select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39"},
      // 21.10.0 reads the pay items by the beginning of their structure code.
      {.name = "a collation that takes texts that differ for equal",
       .from = "21.9.1",
       .to = "21.10.0",
       .postgresql = {"create collation SEMCAIXA (provider = icu, locale = 'und-u-ks-level1', deterministic = false)",
                      "alter table EVENTO alter CODIGOESTRUT type varchar(30) collate SEMCAIXA"},
       .saysOnPostgreSQL =
           {"the column EVENTO.CODIGOESTRUT has the customer's collation semcaixa",
            "(alter table EVENTO alter CODIGOESTRUT type character varying(30) collate \"default\") and "
            "its own again after it (alter table EVENTO alter CODIGOESTRUT type character varying(30) "
            "collate semcaixa)"},
       .mendOnPostgreSQL = {"alter table EVENTO alter CODIGOESTRUT type character varying(30) collate \"default\""},
       .countAfterOnPostgreSQL = "select count(*) from EVENTOHISTORICO where DATAINICIAL = date '1900-01-01'"},
      // 22.4.2 writes operations of Minas Gerais whose texts hold an en dash; those of earlier releases are made
      // such as a text in Latin-1 holds them.
      {.name = "a text column in a character set short of the releases' texts",
       .from = "22.4.1",
       .to = "22.4.2",
       .firebird = {"update OPERACAOFIS set DESCROPERACAOFIS = replace(replace(replace(DESCROPERACAOFIS, '–', '-'), "
                    "'“', '\"'), '”', '\"')",
                    "create domain DTEXTOLATIN varchar(1000) character set ISO8859_1",
                    "alter table OPERACAOFIS alter DESCROPERACAOFIS type DTEXTOLATIN"},
       .saysOnFirebird = {"the column OPERACAOFIS.DESCROPERACAOFIS is in ISO8859_1, the customer's domain DTEXTOLATIN, "
                          "which cannot hold –, and this release writes it there",
                          "(create domain DESCROPERACAOFIS_UTF8 varchar(1000) character set UTF8; alter table "
                          "OPERACAOFIS alter DESCROPERACAOFIS type DESCROPERACAOFIS_UTF8)"},
       .mendOnFirebird = {"create domain DESCROPERACAOFIS_UTF8 varchar(1000) character set UTF8",
                          "alter table OPERACAOFIS alter DESCROPERACAOFIS type DESCROPERACAOFIS_UTF8"},
       .countAfterOnFirebird = "select count(*) from OPERACAOFIS where DESCROPERACAOFIS containing '–'"},
      // 22.12.0 makes NCMIMPOSTOSSIMPLESCFOP, whose name the customer gave a domain, or on Firebird a procedure.
      {.name = "an object of another kind under the name of a table that the release makes",
       .from = "22.11.1",
       .to = "22.12.0",
       .firebird = {"create procedure NCMIMPOSTOSSIMPLESCFOP returns (N integer) as begin N = 1; suspend; end"},
       .postgresql = {"create domain NCMIMPOSTOSSIMPLESCFOP as varchar(12) check (value <> '')"},
       .saysOnFirebird = {"the procedure NCMIMPOSTOSSIMPLESCFOP of the customer's has the name of a table or view that "
                          "this release makes",
                          "drop procedure NCMIMPOSTOSSIMPLESCFOP"},
       .saysOnPostgreSQL = {"the domain ncmimpostossimplescfop of the customer's has the name of a table or view that "
                            "this release makes: give it another name (alter domain ncmimpostossimplescfop rename to "
                            "ncmimpostossimplescfop_cliente)"},
       .mendOnFirebird = {"drop procedure NCMIMPOSTOSSIMPLESCFOP"},
       .mendOnPostgreSQL = {"alter domain ncmimpostossimplescfop rename to ncmimpostossimplescfop_cliente"},
       .countAfterOnFirebird = "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'NCMIMPOSTOSSIMPLESCFOP'",
       .countAfterOnPostgreSQL = "select count(*) from pg_type where typname = 'ncmimpostossimplescfop_cliente'"},
  };
  return cases;
}

TEST_P(DatabaseObjects, WhatWouldStopAReleaseMidwayStopsItBeforeItsFirstChange) {
  for (const StopCase& stop : stopCases()) {
    SCOPED_TRACE(stop.name);
    const auto& fixture = onFirebird() ? stop.firebird : stop.postgresql;
    if (fixture.empty()) continue;
    // Each case on a database of its own, so that the objects of one do not meet the next.
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    succeeds("init", "--sample");
    succeeds("upgrade", Format("--to %s --without-tables", stop.from));
    try {
      for (const std::string& sql : fixture) execute(sql);
    } catch (const EDatabaseError& error) {
      // A Firebird server without its international modules has no character set but those built in.
      if (std::string_view(error.what()).find("is not installed") == std::string_view::npos) throw;
      std::cout << "[  SKIPPED ] " << stop.name << ": " << error.what() << '\n';
      continue;
    }
    const auto before = contents();

    const std::string refusal = fails("upgrade", Format("--to %s --without-tables", stop.to));
    EXPECT_THAT(refusal, HasSubstr(Format("release %s stopped before its first change, and changed nothing", stop.to)));
    for (const std::string& said : onFirebird() ? stop.saysOnFirebird : stop.saysOnPostgreSQL)
      EXPECT_THAT(refusal, HasSubstr(said));
    EXPECT_EQ(difference(before, contents()), "");
    EXPECT_EQ(release(), stop.from);

    for (const std::string& sql : onFirebird() ? stop.mendOnFirebird : stop.mendOnPostgreSQL) {
      SCOPED_TRACE(sql);
      EXPECT_NO_THROW(execute(sql));
    }
    succeeds("upgrade", Format("--to %s --without-tables", stop.to));
    EXPECT_NE(queried(onFirebird() ? stop.countAfterOnFirebird : stop.countAfterOnPostgreSQL), "0");
  }
}

// A column that the customer added to the application's table is one that no release reads or writes: its collation
// or its character set is the customer's business.
TEST_P(DatabaseObjects, TheCustomersOwnColumnInACollationOrCharacterSetOfItsOwnPasses) {
  succeeds("init", "--sample");
  const char* from = onFirebird() ? "22.4.1" : "21.9.1";
  const char* to = onFirebird() ? "22.4.2" : "21.10.0";
  succeeds("upgrade", Format("--to %s --without-tables", from));
  const std::vector<std::string> fixture =
      onFirebird()
          ? std::vector<std::string>{"alter table OPERACAOFIS add OBSCLIENTE varchar(100) character set ISO8859_1",
                                     "update OPERACAOFIS set OBSCLIENTE = 'anotação'"}
          : std::vector<std::string>{
                "create collation SEMCAIXA (provider = icu, locale = 'und-u-ks-level1', "
                "deterministic = false)",
                "alter table EVENTO add OBSCLIENTE varchar(100) collate SEMCAIXA",
                "update EVENTO set OBSCLIENTE = 'anotação'"};
  try {
    for (const std::string& sql : fixture) execute(sql);
  } catch (const EDatabaseError& error) {
    // A Firebird server without its international modules has no character set but those built in.
    if (std::string_view(error.what()).find("is not installed") == std::string_view::npos) throw;
    std::cout << "[  SKIPPED ] " << error.what() << '\n';
    return;
  }
  const std::string table = onFirebird() ? "OPERACAOFIS" : "EVENTO";
  const std::string before = queried(Format("select count(*) from %s where OBSCLIENTE = 'anotação'", table));
  succeeds("upgrade", Format("--to %s --without-tables", to));
  EXPECT_EQ(release(), to);
  EXPECT_EQ(queried(Format("select count(*) from %s where OBSCLIENTE = 'anotação'", table)), before);
}

// Parts by hash whose remainders make up the whole take every row that 21.10.0 writes into the history.
TEST_P(DatabaseObjects, ATableInPartsThatTakeEveryRowPasses) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no tables in parts";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  for (const char* sql :
       {"create table EVHISTNOVO (like EVENTOHISTORICO including defaults including constraints) partition by hash "
        "(CODIGOEVENTO)",
        "create table EVHISTH0 partition of EVHISTNOVO for values with (modulus 2, remainder 0)",
        "create table EVHISTH1 partition of EVHISTNOVO for values with (modulus 4, remainder 1)",
        "create table EVHISTH3 partition of EVHISTNOVO for values with (modulus 4, remainder 3)",
        "insert into EVHISTNOVO select * from EVENTOHISTORICO", "drop table EVENTOHISTORICO",
        "alter table EVHISTNOVO rename to EVENTOHISTORICO",
        "alter table EVENTOHISTORICO add primary key (CODIGOEVENTO, DATAINICIAL, SEQUENCIA)"})
    execute(sql);
  succeeds("upgrade", "--to 21.10.0 --without-tables");
  EXPECT_NE(queried("select count(*) from EVENTOHISTORICO where DATAINICIAL = date '1900-01-01'"), "0");
}

// A log of every commit runs at the upgrade's too: it keeps what it writes where the upgrade changes the database,
// and the upgrade's reads, in which the server refuses its writes, end without them; one of every start writes in
// all of them, since the reads then run where it may write. So does a log of every connection. They are told, and
// stop nothing.
TEST_P(DatabaseObjects, ATriggerThatWritesAtEveryCommitIsToldAndLogsTheUpgradesCommits) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL has no triggers on transactions";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  execute("create table COMMITLOG (QUEM varchar(63), N bigint, NO_INICIO smallint)");
  execute(
      "create trigger TCOMMIT on transaction commit as begin insert into COMMITLOG (QUEM, N, NO_INICIO) values "
      "(current_user, current_transaction, 0); end");
  execute(
      "create trigger TINICIO on transaction start as begin insert into COMMITLOG (QUEM, N, NO_INICIO) values "
      "(current_user, current_transaction, 1); end");
  execute(
      "create trigger TCONEXAO on connect as begin insert into COMMITLOG (QUEM, N, NO_INICIO) values (current_user, "
      "current_connection, 2); end");

  const std::string output = succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_THAT(output, AllOf(HasSubstr("Warning: the customer's triggers TCOMMIT (on transaction commit), TCONEXAO (on "
                                      "connect), TINICIO (on transaction start) write at a connection's or a "
                                      "transaction's start or end: they run at the upgrade's\nconnections and "
                                      "transactions"),
                            Not(HasSubstr("read-only transaction"))));
  EXPECT_EQ(release(), "21.9.1");
  EXPECT_NE(queried("select count(*) from COMMITLOG where NO_INICIO = 2"), "0");
  EXPECT_NE(queried("select count(*) from COMMITLOG where NO_INICIO = 0"), "0");
  EXPECT_NE(queried("select count(*) from COMMITLOG where NO_INICIO = 1"), "0");
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.9.1\n"));
}

}  // namespace
}  // namespace tests
