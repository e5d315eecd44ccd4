// What the customer gave or made over what a release changes, beyond its own columns and rows: the domain that types
// a column, the owner, the publications and the sequences owned by its columns of a table made anew, the domain and
// collation of a column there, the triggers, rights and comment of a view made again, a check or a computed column
// elsewhere that reads a dropped table, a view or a check over a renamed column. A fill that would write over a column
// of the customer's that a release takes with its values stops it at its step. Each stays, or the release stops before
// its first change naming it, and goes through once the customer has done what the stop says.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class KeptObjects : public CustomerObjectsFixture {
 protected:
  /// The statement that a stop at a step gives to rename the customer's column, or nothing.
  static std::string renameOf(const std::string& output) {
    const std::string opening = "Give the column another name (";
    const auto from = output.find(opening);
    const auto to = from == std::string::npos ? from : output.find(')', from + opening.size());
    return to == std::string::npos ? std::string() : output.substr(from + opening.size(), to - from - opening.size());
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
// stops before its first change, naming the domain, whose check and default the column would lose, and once it has a
// type of its own it finishes with the values kept. 22.2.0 widens LCTOFISSAI.COMPLHIST to 2000, narrower than the
// customer's domain of 2500: the column keeps the domain, its check, and a value longer than the release's width.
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
  EXPECT_THAT(UpperCase(output),
              HasSubstr("SOCIO.QUANTCOTAS OFF THE CUSTOMER'S DOMAIN CLI_DCOTAS, WITH THE DOMAIN'S CHECK AND DEFAULT"))
      << ending(output);
  EXPECT_EQ(domainOf("SOCIO", "QUANTCOTAS"), "CLI_DCOTAS");
  runCommandsOf(output);
  succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(query("select count(*) from SOCIO where QUANTCOTAS = 7"), partners);

  EXPECT_EQ(domainOf("LCTOFISSAI", "COMPLHIST"), "CLI_DTEXTO");
  EXPECT_EQ(query(Format("select count(*) from LCTOFISSAI where COMPLHIST = '%s'", longText)), entries);
  EXPECT_ANY_THROW(execute("update LCTOFISSAI set COMPLHIST = 'proibido'"));
}

// A default that a column has through the customer's domain is the domain's, which stays with it: 21.9.0 drops
// JOBCONFIGSERVICO.EHXMLANTIGO and 22.12.0 makes FUNCPROCESSOTRABTRIB anew, and neither stops for such a default on
// those columns, with rows. The dropped column's values are told, the new table's OBS gets the domain back, and the
// domains still give their defaults. One that the customer gave OBS on top of its domain is the column's own, which the
// table made anew would not have: the release stops before its first change naming it, and its statement takes it
// away.
TEST_P(KeptObjects, ADomainsDefaultStaysWithTheDomainAndOneOnTopOfItIsNamed) {
  at("21.8.3");
  execute("create domain CLI_DXML as char(1) default '0'");
  execute("alter table JOBCONFIGSERVICO alter EHXMLANTIGO type CLI_DXML");
  execute("update JOBCONFIGSERVICO set EHXMLANTIGO = '1'");
  ASSERT_NE(query("select count(*) from JOBCONFIGSERVICO"), "0");
  const std::string dropped = succeeds("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_THAT(dropped, HasSubstr("JOBCONFIGSERVICO.EHXMLANTIGO: o campo foi excluído")) << ending(dropped);

  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("create domain CLI_DOBS as varchar(999) default 'sem observação'");
  execute("alter table FUNCPROCESSOTRABTRIB alter OBS type CLI_DOBS");
  execute(
      "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, 'P1', "
      "'111', 1, '2022-11-10', 'pago em juízo')");
  execute("alter table FUNCPROCESSOTRABTRIB alter OBS set default 'do escritório'");
  stopsNamingEachThenGoesThrough("22.12.0", {"the default of its column OBS"}, Spelling::InAnyCase);
  EXPECT_EQ(domainOf("FUNCPROCESSOTRABTRIB", "OBS"), "CLI_DOBS");
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIB where NRPROCTRAB = 'P1' and OBS = 'pago em juízo'"), "1");

  execute("create table CLI_PADRAO (N integer, XML CLI_DXML, OBS CLI_DOBS)");
  execute("insert into CLI_PADRAO (N) values (1)");
  EXPECT_EQ(query("select XML || ', ' || OBS from CLI_PADRAO"), "0, sem observação");
}

// 21.4.0 makes JOBCONFIGURACAODETPARAM anew. The new table gets the owner that the customer gave the old one, and goes
// back into the publication that held it, with the publication's other table still there; the customer is told.
TEST_P(KeptObjects, ATableMadeAnewKeepsItsOwnerAndItsPublications) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no owners of tables apart from their rights, nor publications";
  at("21.3.3");
  role("CLI_DONO");
  execute("alter table JOBCONFIGURACAODETPARAM owner to CLI_DONO");
  execute("create publication CLI_PUB for table JOBCONFIGURACAODETPARAM, LCTOFISSAI");
  const std::string output = succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("voltou à(s) publicação(ões) cli_pub")) << ending(output);
  EXPECT_EQ(query("select string_agg(tablename, ',' order by tablename) from pg_publication_tables where pubname = "
                  "'cli_pub'"),
            "jobconfiguracaodetparam,lctofissai");
  EXPECT_EQ(query("select tableowner from pg_tables where tablename = 'jobconfiguracaodetparam'"), "cli_dono");
}

// 21.4.0 makes JOBCONFIGURACAODETPARAM anew. A sequence that a column of the customer's owns, and one that the customer
// gave to a column of the application's, would go with the column and the table: the stop names each, and its
// statements keep them, with their values, while the column and the table go.
TEST_P(KeptObjects, SequencesOwnedByColumnsOfATableMadeAnewAreNamedAndKept) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's sequences belong to no column";
  at("21.3.3");
  execute("alter table JOBCONFIGURACAODETPARAM add CLI_SEQ integer");
  execute("create sequence CLI_SQ owned by JOBCONFIGURACAODETPARAM.CLI_SEQ");
  const std::string first =
      query("select attname from pg_attribute where attrelid = 'jobconfiguracaodetparam'::regclass and attnum = 1");
  execute(Format("create sequence CLI_SQAPP owned by JOBCONFIGURACAODETPARAM.%s", first));
  for (const char* taken : {"CLI_SQ", "CLI_SQ", "CLI_SQAPP"}) query(Format("select nextval('%s')", taken));
  stopsNamingEachThenGoesThrough(
      "21.4.0", {"the sequence CLI_SQ, which its column CLI_SEQ owns", "the sequence CLI_SQAPP, which its column"});
  EXPECT_EQ(query("select last_value from CLI_SQ"), "2");
  EXPECT_EQ(query("select last_value from CLI_SQAPP"), "1");
}

// 22.4.0 adds SINDDISSIDIO.DATAALTERACAO, not null, filled from the approval date. Where the customer has a column of
// that name and kind, the release takes it with its values; the fill, sent with the change to not null, would write
// over them. The release stops at that step naming the rows, and once the column has another name it makes its own.
TEST_P(KeptObjects, AFillOfATakenColumnStopsBeforeItWritesOverTheCustomersValues) {
  at("22.3.1");
  execute("alter table SINDDISSIDIO add DATAALTERACAO date");
  execute(
      "insert into SINDDISSIDIO (CODIGOSINDDISSIDIO, CODIGOSINDICATO, DATAHOMOLOGACAO, OBSERVACAO, COMPETINI, "
      "COMPETFIM, PERCAJUSTESAL, DATAALTERACAO) select 901, min(CODIGOSIND), '2021-03-01', 'x', '2021-01-01', "
      "'2021-12-01', 1, '1999-12-31' from SINDICATO");
  const std::string customers = "select count(*) from SINDDISSIDIO where CODIGOSINDDISSIDIO = 901 and ";

  const std::string output = fails("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("the column SINDDISSIDIO.DATAALTERACAO of the customer's")) << ending(output);
  EXPECT_THAT(output, HasSubstr("CODIGOSINDDISSIDIO = 901")) << ending(output);
  EXPECT_EQ(query(customers + "DATAALTERACAO = '1999-12-31'"), "1");
  const std::string rename = renameOf(output);
  ASSERT_FALSE(rename.empty()) << ending(output);
  execute(rename);
  succeeds("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_EQ(release(), "22.4.0");
  EXPECT_EQ(query(customers + "DATAALTERACAO_CLIENTE = '1999-12-31' and DATAALTERACAO = '2021-03-01'"), "1");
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
  EXPECT_THAT(UpperCase(output), HasSubstr("FUNCPROCESSOTRABTRIBCOMPET.DATAPGTO (1 ROW WITH A VALUE)"))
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

// 22.12.0 drops FUNCPROCESSOTRABTRIB and makes it anew with OBS varchar(999). The customer's domain of that width
// there, with its check, and on PostgreSQL the collation given to the column beside it, come back on the new table,
// told; the row's observation stays.
TEST_P(KeptObjects, ATableMadeAnewKeepsTheCustomersDomainAndCollation) {
  at("22.11.1");
  execute("create domain CLI_DOBS as varchar(999) check (value is null or value <> 'proibido')");
  execute(onFirebird() ? "alter table FUNCPROCESSOTRABTRIB alter OBS type CLI_DOBS"
                       : "alter table FUNCPROCESSOTRABTRIB alter OBS type CLI_DOBS collate \"C\"");
  execute(
      "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, 'P1', "
      "'111', 1, '2022-11-10', 'pago em juízo')");

  const std::string output = succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_DOBS")) << ending(output);
  EXPECT_EQ(domainOf("FUNCPROCESSOTRABTRIB", "OBS"), "CLI_DOBS");
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIB where NRPROCTRAB = 'P1' and OBS = 'pago em juízo'"), "1");
  EXPECT_ANY_THROW(execute("update FUNCPROCESSOTRABTRIB set OBS = 'proibido'"));
  if (!onFirebird()) {
    EXPECT_EQ(query("select collation_name from information_schema.columns where table_name = "
                    "'funcprocessotrabtrib' and column_name = 'obs'"),
              "C");
  }
}

// A domain narrower than the release makes the column cannot type it: the release stops before its first change,
// naming it, and once the column has a type of its own it goes through. Firebird refuses to narrow a column, so the
// customer cannot have put it on such a domain there.
TEST_P(KeptObjects, ADomainThatWouldNotHoldTheTypeOfATableMadeAnewStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird refuses to put a column on a domain narrower than itself";
  at("22.11.1");
  execute("create domain CLI_DCURTA as varchar(500)");
  execute("alter table FUNCPROCESSOTRABTRIB alter OBS type CLI_DCURTA");
  execute(
      "insert into FUNCPROCESSOTRABTRIB (CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO, OBS) values (1, 'P1', "
      "'111', 1, '2022-11-10', 'x')");
  stopsNamingEachThenGoesThrough("22.12.0", {"FUNCPROCESSOTRABTRIB", "cli_dcurta"});
  EXPECT_EQ(domainOf("FUNCPROCESSOTRABTRIB", "OBS"), "");
  EXPECT_EQ(query("select count(*) from FUNCPROCESSOTRABTRIB where OBS = 'x'"), "1");
}

}  // namespace
}  // namespace tests
