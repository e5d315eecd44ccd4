// What the customer gave or made over what a release changes, beyond its own columns and rows: the domain that types
// a column, the owner and the publications of a table made anew, the triggers, rights and comment of a view made
// again, a check or a computed column elsewhere that reads a dropped table, a view or a check over a renamed column.
// Each stays, or the release stops before its first change naming it, and goes through once the customer has done
// what the stop says.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class KeptObjects : public CustomerObjectsFixture {
 protected:
  /// The test's database at `release`, from the sample.
  void at(const std::string& release) {
    succeeds("init", "--sample");
    succeeds("upgrade", "--to " + release + " --without-tables");
  }

  /// The customer's domain of the column, as the catalogue holds it, or nothing.
  std::string domainOf(const std::string& table, const std::string& column) const {
    return query(onFirebird()
                     ? Format("select coalesce(max(trim(RDB$FIELD_SOURCE)), '') from RDB$RELATION_FIELDS where "
                              "RDB$RELATION_NAME = '%s' and RDB$FIELD_NAME = '%s' and RDB$FIELD_SOURCE not starting "
                              "with 'RDB$'",
                              table, column)
                     : Format("select coalesce(max(upper(domain_name)), '') from information_schema.columns where "
                              "table_name = lower('%s') and column_name = lower('%s')",
                              table, column));
  }
};

ON_BOTH_SERVERS(KeptObjects);

// 21.9.0 makes SOCIO.QUANTCOTAS a decimal with places, which the customer's domain of integers cannot be: the release
// stops before its first change, naming the domain, and once the column has a type of its own it finishes with the
// values kept. 22.2.0 widens LCTOFISSAI.COMPLHIST to 2000, narrower than the customer's domain of 2500: the column
// keeps the domain, its check, and a value longer than the release's width.
TEST_P(KeptObjects, AColumnOfTheCustomersDomainKeepsItOrTheReleaseStopsNamingIt) {
  at("21.8.3");
  execute("create domain CLI_DCOTAS as integer default 0 check (value >= 0)");
  execute("alter table SOCIO alter QUANTCOTAS type CLI_DCOTAS");
  execute("update SOCIO set QUANTCOTAS = 7");
  // A view over the column: a server that gives no column a type of its own under a view has it go first.
  execute("create view CLI_VCOTAS as select QUANTCOTAS from SOCIO");
  const std::string partners = query("select count(*) from SOCIO");
  ASSERT_NE(partners, "0");
  execute("create domain CLI_DTEXTO as varchar(2500) check (value <> 'proibido')");
  execute("alter table LCTOFISSAI alter COMPLHIST type CLI_DTEXTO");
  const std::string longText = std::string(2400, 'x');
  execute(Format("update LCTOFISSAI set COMPLHIST = '%s'", longText));
  const std::string entries = query("select count(*) from LCTOFISSAI");
  ASSERT_NE(entries, "0");

  const std::string output = fails("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_EQ(release(), "21.8.3") << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("SOCIO.QUANTCOTAS OFF THE CUSTOMER'S DOMAIN CLI_DCOTAS")) << ending(output);
  EXPECT_EQ(domainOf("SOCIO", "QUANTCOTAS"), "CLI_DCOTAS");
  runCommandsOf(output);
  succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(query("select count(*) from SOCIO where QUANTCOTAS = 7"), partners);

  EXPECT_EQ(domainOf("LCTOFISSAI", "COMPLHIST"), "CLI_DTEXTO");
  EXPECT_EQ(query(Format("select count(*) from LCTOFISSAI where COMPLHIST = '%s'", longText)), entries);
  EXPECT_ANY_THROW(execute("update LCTOFISSAI set COMPLHIST = 'proibido'"));
}

// 21.4.0 makes JOBCONFIGURACAODETPARAM anew. The new table gets the owner that the customer gave the old one. A
// publication that holds it stops the release before its first change, named, and once the table is out of it the
// release finishes, the publication keeping its other table.
TEST_P(KeptObjects, ATableMadeAnewKeepsItsOwnerAndItsPublicationStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no owners of tables apart from their rights, nor publications";
  at("21.3.3");
  role("CLI_DONO");
  execute("alter table JOBCONFIGURACAODETPARAM owner to CLI_DONO");
  execute("create publication CLI_PUB for table JOBCONFIGURACAODETPARAM, LCTOFISSAI");
  stopsNamingEachThenGoesThrough("21.4.0", {"the publication CLI_PUB, which holds it"});
  EXPECT_EQ(query("select string_agg(tablename, ',') from pg_publication_tables where pubname = 'cli_pub'"),
            "lctofissai");
  EXPECT_EQ(query("select tableowner from pg_tables where tablename = 'jobconfiguracaodetparam'"), "cli_dono");
}

// 21.3.2 drops the view FUNCIONARIO and makes it again as the application has it. What the customer gave it stops the
// release before its first change, named, and once taken away the release finishes with the view there.
TEST_P(KeptObjects, WhatTheCustomerGaveAViewThatAReleaseMakesAgainStopsItNamingEach) {
  at("21.3.1");
  execute("create table CLI_LOGFUNC (ID integer, QUANDO timestamp)");
  if (onFirebird()) {
    execute(
        "create trigger CLI_TRGVIEW for FUNCIONARIO before insert as begin insert into CLI_LOGFUNC values (1, "
        "current_timestamp); end");
  } else {
    execute(
        "create function cli_vfunc() returns trigger language plpgsql as $$begin insert into CLI_LOGFUNC values (1, "
        "now()); return null; end$$");
    execute("create trigger CLI_TRGVIEW instead of insert on FUNCIONARIO for each row execute function cli_vfunc()");
  }
  role("CLI_LEITOR");
  execute("grant select on FUNCIONARIO to CLI_LEITOR");
  execute("comment on view FUNCIONARIO is 'visao dos funcionarios, usada pelo relatorio X'");
  stopsNamingEachThenGoesThrough("21.3.2", {"the trigger CLI_TRGVIEW", "the rights of CLI_LEITOR", "the comment on it"},
                                 Spelling::InAnyCase);
  EXPECT_NE(query("select count(*) from FUNCIONARIO"), "");
}

// 21.9.1 drops CATSITGERADORADOENCA. A check and a computed column of another table of the customer's that read it stop
// the release before its first change, named with their table, and the stop's statements let it through.
TEST_P(KeptObjects, ACheckOrAComputedColumnElsewhereThatReadsADroppedTableStopsTheReleaseNamingIt) {
  if (!onFirebird())
    GTEST_SKIP() << "PostgreSQL reads another table in a check or a computed column only in a function";
  at("21.9.0");
  execute(
      "create table CLI_CK (ID integer not null primary key, SIT integer, constraint CLI_CKSIT check (SIT is null or "
      "exists (select 1 from CATSITGERADORADOENCA C where C.CODIGOSITUACAO = SIT)))");
  execute(
      "create table CLI_CC (ID integer not null primary key, QTD computed by ((select count(*) from "
      "CATSITGERADORADOENCA)))");
  execute("insert into CLI_CK (ID) values (1)");
  stopsNamingEachThenGoesThrough("21.9.1",
                                 {"the check CLI_CKSIT of the table CLI_CK", "the column QTD of the table CLI_CC"});
  EXPECT_EQ(query("select count(*) from CLI_CK"), "1");
}

// 22.10.0 renames CFGAUTOMGUIAS.CODIGOEMPRESA to CODIGOEMPRESACFG. PostgreSQL carries a view and a check over the
// column across the rename, and the release goes through with both reading the renamed column; Firebird refuses the
// rename under them, and the release stops before its first change naming them.
TEST_P(KeptObjects, AViewAndACheckOverARenamedColumnStayWhereTheServerCarriesThem) {
  at("22.9.1");
  execute("create view CLI_VGUIA as select CODIGOEMPRESA, TIPOGUIA from CFGAUTOMGUIAS");
  execute("alter table CFGAUTOMGUIAS add constraint CLI_CKEMP check (CODIGOEMPRESA > 0)");
  const std::string rows = query("select count(*) from CFGAUTOMGUIAS");
  if (onFirebird()) {
    stopsNamingEachThenGoesThrough("22.10.0", {"the view CLI_VGUIA", "the check CLI_CKEMP"});
    return;
  }
  succeeds("upgrade", "--to 22.10.0 --without-tables");
  EXPECT_EQ(query("select count(CODIGOEMPRESA) from CLI_VGUIA"), rows);
  EXPECT_THAT(query("select pg_get_constraintdef(oid) from pg_constraint where conname = 'cli_ckemp'"),
              HasSubstr("codigoempresacfg > 0"));
}

// 22.12.0 drops FUNCPROCESSOTRABTRIBCOMPET and makes it anew with a column DATAPGTO, the date of the payment. A
// DATAPGTO that the customer had added to the old table is the customer's: the release stops before its first change
// naming it with its values. Once it is gone, a run killed after the table was made anew leaves it to the next run
// with the release's DATAPGTO, which is no stop there, and the new table gets each payment's date.
TEST_P(KeptObjects, AColumnOfTheCustomersUnderTheNameOfOneThatADroppedTableGetsAnewStopsTheRelease) {
  at("22.11.1");
  execute(
      "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO) values (1, 'P9', '111', "
      "1, '2020-01-01')");
  execute(
      "insert into FUNCPROCESSOTRABTRIBCOMPET (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, VRBCCPMENSAL, "
      "VRBCCP13, VRRENDIRRF, VRRENDIRRF13) values (1, 'P9', '111', 1, '2019-12-01', 5, 0, 0, 0)");
  execute("alter table FUNCPROCESSOTRABTRIBCOMPET add DATAPGTO date");
  execute("update FUNCPROCESSOTRABTRIBCOMPET set DATAPGTO = '1999-12-31' where NRPROCTRAB = 'P9'");

  const std::string output = fails("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_EQ(release(), "22.11.1");
  EXPECT_THAT(UpperCase(output), HasSubstr("FUNCPROCESSOTRABTRIBCOMPET.DATAPGTO (1 ROWS WITH A VALUE)"))
      << ending(output);
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIBCOMPET where DATAPGTO = '1999-12-31'"), "1");
  runCommandsOf(output);

  const int status =
      upgradeAnd("--to 22.12.0 --without-tables", "22.12.0: Criando FK na tabela FUNCPROCESSOTRABTRIBCPF",
                 [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_EQ(release(), "22.11.1");
  succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIBCOMPET where NRPROCTRAB = 'P9' and DATAPGTO = "
                  "'2020-01-01' and VRBCCPMENSAL = 5"),
            "1");
}

}  // namespace
}  // namespace tests
