// What the customer made that a release's statements reach without naming it: a column that the release takes as its
// own, a trigger or a rule that writes the release's change otherwise, a table that inherits the rows of one that the
// release changes, a materialized view, a collation. Each survives with its rows, or the release stops before its
// first change naming it, and goes through once the customer has done what the stop says.

#include <cstring>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class ReachedObjects : public CustomerObjectsFixture {
 protected:
  /// Runs what a stop says to drop: "Drop it (STATEMENT; STATEMENT), or change it".
  void runDropsOf(const std::string& output) const {
    const std::string opening = "Drop it (";
    const auto from = output.find(opening);
    auto to = output.find("), or change it", from);
    if (to == std::string::npos) to = output.find(") or make it not unique", from);
    ASSERT_NE(to, std::string::npos) << ending(output);
    for (const std::string& command : Split(output.substr(from + opening.size(), to - from - opening.size()), ';'))
      execute(Trim(command));
  }

  /// A database of its own at `release`, from the sample; as the sample is, where `release` is empty.
  void at(const std::string& release) {
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    succeeds("init", "--sample");
    if (!release.empty()) succeeds("upgrade", "--to " + release + " --without-tables");
  }
};

ON_BOTH_SERVERS(ReachedObjects);

// The customer's column gets the value 'C' in every row. Where the release's own updates would write over some of
// them, it stops, naming them, and finishes once the column has another name, which keeps every value; where they pick
// none, the column is taken with its values.
TEST_P(ReachedObjects, TheReleasesUpdatesOfATakenColumnStopItBeforeTheyWriteOverTheCustomersValues) {
  struct Case {
    const char *before, *target, *table, *column, *type;
    const char* meanwhile;  ///< What else the customer's rows hold, or nothing.
    bool stops;
  };
  const std::vector<Case> cases = {
      // An update of every row.
      {"22.10.1", "22.11.0", "ESOCIALCFG", "INDTRIBFOLHAPIS", "char(1)", nullptr, true},
      // An update of the rows that its condition picks: they hold a value of the customer's, or none of them does.
      {"21.7.2", "21.8.0", "OPCAOSISTEMA", "DOCDESCRICAOVENCIMENTO", "varchar(12)",
       "update OPCAOSISTEMA set DESCRICAODARFCOTAS = '1'", true},
      {"21.7.2", "21.8.0", "OPCAOSISTEMA", "DOCDESCRICAOVENCIMENTO", "varchar(12)",
       "update OPCAOSISTEMA set DESCRICAODARFCOTAS = '0'", false},
  };
  for (const Case& taken : cases) {
    SCOPED_TRACE(Format("%s.%s at %s", taken.table, taken.column, taken.target));
    at(taken.before);
    execute(Format("alter table %s add %s %s", taken.table, taken.column, taken.type));
    execute(Format("update %s set %s = 'C'", taken.table, taken.column));
    if (taken.meanwhile != nullptr) execute(taken.meanwhile);
    const std::string rows = query(Format("select count(*) from %s", taken.table));
    ASSERT_NE(rows, "0");
    const std::string options = Format("--to %s --without-tables", taken.target);
    const std::string kept =
        Format("select count(*) from %s where %s%s = 'C'", taken.table, taken.column, taken.stops ? "_CLIENTE" : "");
    if (!taken.stops) {
      const std::string output = succeeds("upgrade", options);
      EXPECT_THAT(output, HasSubstr(Format("%s.%s: a coluna %s do cliente", taken.table, taken.column, taken.column)));
      EXPECT_EQ(query(kept), rows);
      continue;
    }
    const std::string output = fails("upgrade", options);
    EXPECT_EQ(release(), taken.before) << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("the column %s.%s of the customer's", taken.table, taken.column)))
        << ending(output);
    EXPECT_THAT(output, HasSubstr(Format("%s = C", taken.column))) << ending(output);
    // The rename that the stop gives, run as given.
    const std::string opening = "give it another name (";
    const auto from = output.find(opening);
    const auto to = output.find(')', from + opening.size());
    ASSERT_NE(to, std::string::npos) << ending(output);
    execute(output.substr(from + opening.size(), to - from - opening.size()));
    succeeds("upgrade", options);
    EXPECT_EQ(release(), taken.target);
    EXPECT_EQ(query(kept), rows);
  }
}

// 22.2.1 copies each admission's regimes in a batch of updates, one a row, which the model cannot see. The batch is
// asked at its step, before its first statement, also when the release is run again after that stop, and the
// customer's values stay under the name that the stop gives.
TEST_P(ReachedObjects, ABatchOfUpdatesOverATakenColumnStopsAtItsStepBeforeItWritesOverTheCustomersValues) {
  at("22.2.0");
  execute("alter table DADOSOBRIGATORIOSADMISSAO add REGIMEPREV smallint");
  execute("insert into DADOSOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR, REGIMEPREV) values (1, 901, 2)");
  execute(
      "insert into DADOSNAOOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR, REGIMEPREV, REGIMETRAB) values "
      "(1, 901, 1, 2)");
  const std::string customers = "select count(*) from DADOSOBRIGATORIOSADMISSAO where CODIGOFUNCCONTR = 901 and ";

  const std::string output = fails("upgrade", "--to 22.2.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("the column DADOSOBRIGATORIOSADMISSAO.REGIMEPREV of the customer's")) << ending(output);
  EXPECT_EQ(query(customers + "REGIMEPREV = 2"), "1");
  // Run again as it is, the release is no longer at its start, and stops at the same step all the same.
  const std::string again = fails("upgrade", "--to 22.2.1 --without-tables");
  EXPECT_THAT(again, HasSubstr("the column DADOSOBRIGATORIOSADMISSAO.REGIMEPREV of the customer's")) << ending(again);
  EXPECT_EQ(query(customers + "REGIMEPREV = 2"), "1");
  const std::string opening = "Give the column another name (";
  const auto from = output.find(opening);
  const auto to = output.find(')', from + opening.size());
  ASSERT_NE(to, std::string::npos) << ending(output);
  execute(output.substr(from + opening.size(), to - from - opening.size()));
  succeeds("upgrade", "--to 22.2.1 --without-tables");
  EXPECT_EQ(release(), "22.2.1");
  EXPECT_EQ(query(customers + "REGIMEPREV_CLIENTE = 2 and REGIMEPREV = 1 and REGIMETRAB = 2"), "1");
}

// 22.10.1 gives the pay items of structure 04.02.99.01 the income-tax incidence 9. A trigger that runs after the rows
// are written leaves them as the release wrote them.
TEST_P(ReachedObjects, ATriggerThatKeepsAnUpdatedColumnStopsTheReleaseBeforeItsFirstChange) {
  at("22.10.0");
  execute(
      "insert into EVENTO (CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, TETOREMUN) values (901, 'Evento "
      "do cliente', '04.02.99.01', 1, 'N')");
  if (onFirebird()) {
    execute(
        "create trigger CLI_TRAVA for EVENTO before update as begin new.INCIDESOCIALIRRF = old.INCIDESOCIALIRRF; "
        "end");
    execute("create trigger CLI_DEPOIS for EVENTO after update as begin end");
  } else {
    execute(
        "create function cli_trava() returns trigger language plpgsql as $$begin new.INCIDESOCIALIRRF = "
        "old.INCIDESOCIALIRRF; return new; end$$");
    execute("create trigger CLI_TRAVA before update on EVENTO for each row execute function cli_trava()");
    execute("create trigger CLI_DEPOIS after update on EVENTO for each row execute function cli_trava()");
  }
  stopsNamingEachThenGoesThrough("22.10.1", {"the trigger CLI_TRAVA"}, Spelling::InAnyCase);
  EXPECT_EQ(query("select INCIDESOCIALIRRF from EVENTO where CODIGOEVENTO = 901"), "9");
  EXPECT_EQ(query(onFirebird() ? "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'CLI_DEPOIS'"
                               : "select count(*) from pg_trigger where tgname = 'cli_depois'"),
            "1");
}

// 21.9.1 gives eSocial's nature 9932 its official text and inserts the leave reasons 39 and 40. A trigger of the
// customer's that runs after each row, or once for the statement, and writes to its own table may put the old text
// back, or change the new row: the release would tell of a text that the row does not hold. Each stops the release
// before its first change, naming it; once it is dropped as the stop says, the rows hold what the release wrote.
TEST_P(ReachedObjects, ATriggerThatRunsAfterTheReleasesWritesAndWritesItsOwnTableStopsTheReleaseBeforeItsFirstChange) {
  struct Case {
    const char* trigger;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;  ///< None where Firebird has no such trigger.
    std::string written;                ///< What the release wrote, once the trigger is gone.
    std::string expected;
  };
  const std::string official =
      "Valor relativo a base de cálculo do FGTS referente a afastamento decorrente de "
      "acidente de trabalho";
  const std::string nature =
      "select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = "
      "9932";
  const std::vector<Case> cases = {
      {"CLI_DESFAZ",
       {"create function cli_desfaz() returns trigger language plpgsql as $$ begin if pg_trigger_depth() = 1 then "
        "update ESOCIALEVENTODOMESTMEI set DESCRICAODOMESTMEI = old.DESCRICAODOMESTMEI where "
        "CODIGOEVENTOESOCIALDOMESTMEI = old.CODIGOEVENTOESOCIALDOMESTMEI; end if; return null; end $$",
        "create trigger CLI_DESFAZ after update on ESOCIALEVENTODOMESTMEI for each row execute function cli_desfaz()"},
       {"create trigger CLI_DESFAZ for ESOCIALEVENTODOMESTMEI after update as begin if (rdb$get_context("
        "'USER_TRANSACTION', 'CLI_DESFAZ') is null) then begin rdb$set_context('USER_TRANSACTION', 'CLI_DESFAZ', '1'); "
        "update ESOCIALEVENTODOMESTMEI set DESCRICAODOMESTMEI = old.DESCRICAODOMESTMEI where "
        "CODIGOEVENTOESOCIALDOMESTMEI = old.CODIGOEVENTOESOCIALDOMESTMEI; rdb$set_context('USER_TRANSACTION', "
        "'CLI_DESFAZ', null); end end"},
       nature,
       official},
      {"CLI_FIXA",
       {"create function cli_fixa() returns trigger language plpgsql as $$ begin if pg_trigger_depth() = 1 then "
        "update ESOCIALEVENTODOMESTMEI set DESCRICAODOMESTMEI = 'FGTS' where CODIGOEVENTOESOCIALDOMESTMEI = 9932; end "
        "if; return null; end $$",
        "create trigger CLI_FIXA after update on ESOCIALEVENTODOMESTMEI for each statement execute function "
        "cli_fixa()"},
       {},
       nature,
       official},
      {"CLI_MOTIVO",
       {"create function cli_motivo() returns trigger language plpgsql as $$ begin update ESOCIALMOTIVOAFASTAMENTO set "
        "DESCRICAOMOTIVOAFASTAMENTO = upper(new.DESCRICAOMOTIVOAFASTAMENTO) where CODIGOMOTIVOAFASTAMENTO = "
        "new.CODIGOMOTIVOAFASTAMENTO; return null; end $$",
        "create trigger CLI_MOTIVO after insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function "
        "cli_motivo()"},
       {"create trigger CLI_MOTIVO for ESOCIALMOTIVOAFASTAMENTO after insert as begin update ESOCIALMOTIVOAFASTAMENTO "
        "set DESCRICAOMOTIVOAFASTAMENTO = upper(new.DESCRICAOMOTIVOAFASTAMENTO) where CODIGOMOTIVOAFASTAMENTO = "
        "new.CODIGOMOTIVOAFASTAMENTO; end"},
       "select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39",
       "Suspensão de pagamento de servidor público por não recadastramento"},
  };
  for (const Case& one : cases) {
    const std::vector<std::string>& made = onFirebird() ? one.firebird : one.postgresql;
    if (made.empty()) continue;
    SCOPED_TRACE(one.trigger);
    at("21.9.0");
    for (const std::string& sql : made) execute(sql);
    stopsNamingEachThenGoesThrough("21.9.1", {Format("the trigger %s, which runs as the release writes", one.trigger)},
                                   Spelling::InAnyCase);
    EXPECT_EQ(query(one.written), one.expected);
  }
}

// A trigger that puts the old text back through a routine of the customer's names no table in its own code, but what
// it calls writes the table: the release stops before its first change, naming the trigger, as for one that writes
// the table itself, and once it is dropped the row holds what the release wrote.
TEST_P(ReachedObjects, ATextPutBackByTheCustomersRoutineStopsTheReleaseBeforeItsFirstChange) {
  at("21.9.0");
  if (onFirebird()) {
    execute(
        "create procedure CLI_VOLTA (C integer, T varchar(255)) as begin update ESOCIALEVENTODOMESTMEI set "
        "DESCRICAODOMESTMEI = :T where CODIGOEVENTOESOCIALDOMESTMEI = :C; end");
    execute(
        "create trigger CLI_CHAMA for ESOCIALEVENTODOMESTMEI after update as begin if (rdb$get_context("
        "'USER_TRANSACTION', 'CLI_CHAMA') is null) then begin rdb$set_context('USER_TRANSACTION', 'CLI_CHAMA', '1'); "
        "execute procedure CLI_VOLTA old.CODIGOEVENTOESOCIALDOMESTMEI, old.DESCRICAODOMESTMEI; "
        "rdb$set_context('USER_TRANSACTION', 'CLI_CHAMA', null); end end");
  } else {
    execute(
        "create function cli_volta(c integer, t varchar) returns void language sql as $$ update "
        "ESOCIALEVENTODOMESTMEI set DESCRICAODOMESTMEI = t where CODIGOEVENTOESOCIALDOMESTMEI = c $$");
    execute(
        "create function cli_chama() returns trigger language plpgsql as $$ begin if pg_trigger_depth() = 1 then "
        "perform cli_volta(old.CODIGOEVENTOESOCIALDOMESTMEI, old.DESCRICAODOMESTMEI); end if; return null; end $$");
    execute(
        "create trigger CLI_CHAMA after update on ESOCIALEVENTODOMESTMEI for each row execute function cli_chama()");
  }
  const std::string nature =
      "select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 9932";
  const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(release(), "21.9.0");
  EXPECT_EQ(query(nature), "FGTS");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_CHAMA, WHICH RUNS AS THE RELEASE WRITES THEM"))
      << ending(output);
  runCommandsOf(output);
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(query(nature),
            "Valor relativo a base de cálculo do FGTS referente a afastamento decorrente de acidente de trabalho");
}

// 21.9.1 gives eSocial's nature 9932 its official text, of 97 characters, in an update of values written out. A
// check of the customer's, a domain's check or a trigger that raises would refuse it at its step, after the release's
// first changes: the release tries the update on the customer's rows and undoes it, and stops before its first change
// naming what refused, the row by its key and the statement that drops it. Once that has run, the release finishes.
TEST_P(ReachedObjects, ACheckADomainOrATriggerOfTheCustomersThatWouldRefuseAReleasesValueStopsItBeforeItsFirstChange) {
  struct Case {
    const char* what;  ///< How the stop names it.
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;  ///< None where Firebird has no such object.
  };
  const std::vector<Case> cases = {
      {"the check CKDESCRICAOCURTA of ESOCIALEVENTODOMESTMEI",
       {"alter table ESOCIALEVENTODOMESTMEI add constraint CKDESCRICAOCURTA check (char_length(DESCRICAODOMESTMEI) <= "
        "60)"},
       {"alter table ESOCIALEVENTODOMESTMEI add constraint CKDESCRICAOCURTA check (char_length(DESCRICAODOMESTMEI) <= "
        "60)"}},
      // A name that a statement must write in quotes is given so.
      {"the check Ck Curta of ESOCIALEVENTODOMESTMEI",
       {"alter table ESOCIALEVENTODOMESTMEI add constraint \"Ck Curta\" check (char_length(DESCRICAODOMESTMEI) <= "
        "60)"},
       {"alter table ESOCIALEVENTODOMESTMEI add constraint \"Ck Curta\" check (char_length(DESCRICAODOMESTMEI) <= "
        "60)"}},
      {"the check Ck Curta of the domain DESCRICAOCURTA",
       {"create domain DESCRICAOCURTA as varchar(255) constraint \"Ck Curta\" check (char_length(value) <= 60)",
        "alter table ESOCIALEVENTODOMESTMEI alter column DESCRICAODOMESTMEI type DESCRICAOCURTA"},
       {}},
      {"of the domain DESCRICAOCURTA",
       {"create domain DESCRICAOCURTA as varchar(255) check (char_length(value) <= 60)",
        "alter table ESOCIALEVENTODOMESTMEI alter column DESCRICAODOMESTMEI type DESCRICAOCURTA"},
       {"create domain DESCRICAOCURTA varchar(255) check (char_length(value) <= 60)",
        "alter table ESOCIALEVENTODOMESTMEI alter DESCRICAODOMESTMEI type DESCRICAOCURTA"}},
      {"the trigger CLI_RECUSA of ESOCIALEVENTODOMESTMEI",
       {"create function cli_recusa() returns trigger language plpgsql as $$ begin raise exception 'textos do eSocial "
        "só mudam pelo departamento pessoal'; end $$",
        "create trigger CLI_RECUSA after update on ESOCIALEVENTODOMESTMEI for each row execute function cli_recusa()"},
       {"create exception CLI_TEXTOFIXO 'textos do eSocial só mudam pelo departamento pessoal'",
        "create trigger CLI_RECUSA for ESOCIALEVENTODOMESTMEI after update as begin exception CLI_TEXTOFIXO; end"}},
      {"the trigger CLI_FECHADA of ESOCIALEVENTODOMESTMEI",
       {"create function cli_fechada() returns trigger language plpgsql as $$ begin raise exception 'tabela "
        "fechada'; end $$",
        "create trigger CLI_FECHADA before update on ESOCIALEVENTODOMESTMEI for each statement execute function "
        "cli_fechada()"},
       {}},
  };
  const std::string job = "select count(*) from JOBCADASTRO where CODIGOJOB = 999";
  for (const Case& one : cases) {
    const std::vector<std::string>& made = onFirebird() ? one.firebird : one.postgresql;
    if (made.empty()) continue;
    SCOPED_TRACE(one.what);
    at("21.9.0");
    for (const std::string& sql : made) execute(sql);
    const std::string homologation = query(job);
    const std::string options = "--to 21.9.1 --without-tables";
    const std::string output = fails("upgrade", options);
    EXPECT_EQ(release(), "21.9.0");
    EXPECT_EQ(query(job), homologation);
    EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(one.what))) << ending(output);
    EXPECT_THAT(output, HasSubstr("is the customer's, not this release's, and would refuse a row that this release "
                                  "writes to ESOCIALEVENTODOMESTMEI: (CODIGOEVENTOESOCIALDOMESTMEI = 9932)"))
        << ending(output);
    runDropsOf(output);
    succeeds("upgrade", options);
    EXPECT_EQ(release(), "21.9.1");
    EXPECT_EQ(query("select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 9932"),
              "Valor relativo a base de cálculo do FGTS referente a afastamento decorrente de acidente de trabalho");
  }
}

// 21.9.1 inserts the leave reason 39, of 66 characters, with its values written out. A check of the customer's, a
// domain's check or a trigger that raises would refuse it at its step, after the release's first changes: the release
// tries the insert and undoes it, and stops before its first change naming what refused, the row by its key and the
// statement that drops it. The try leaves no row. Once the drop has run, the release finishes.
TEST_P(ReachedObjects, ACheckADomainOrATriggerOfTheCustomersThatWouldRefuseAReleasesInsertStopsItBeforeItsFirstChange) {
  struct Case {
    const char* what;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;  ///< None where Firebird has no such object.
  };
  const std::vector<Case> cases = {
      {"the check CKMOTIVOCURTO of ESOCIALMOTIVOAFASTAMENTO",
       {"alter table ESOCIALMOTIVOAFASTAMENTO add constraint CKMOTIVOCURTO check "
        "(char_length(DESCRICAOMOTIVOAFASTAMENTO) <= 60)"},
       {"alter table ESOCIALMOTIVOAFASTAMENTO add constraint CKMOTIVOCURTO check "
        "(char_length(DESCRICAOMOTIVOAFASTAMENTO) <= 60)"}},
      {"of the domain MOTIVOCURTO",
       {"create domain MOTIVOCURTO as varchar(1000) check (char_length(value) <= 60)",
        "alter table ESOCIALMOTIVOAFASTAMENTO alter column DESCRICAOMOTIVOAFASTAMENTO type MOTIVOCURTO"},
       {"create domain MOTIVOCURTO varchar(1000) check (char_length(value) <= 60)",
        "alter table ESOCIALMOTIVOAFASTAMENTO alter DESCRICAOMOTIVOAFASTAMENTO type MOTIVOCURTO"}},
      {"the trigger CLI_SEMNOVOS of ESOCIALMOTIVOAFASTAMENTO",
       {"create function cli_semnovos() returns trigger language plpgsql as $$ begin raise exception 'motivos só pelo "
        "departamento pessoal'; end $$",
        "create trigger CLI_SEMNOVOS after insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function "
        "cli_semnovos()"},
       {"create exception CLI_MOTIVOFIXO 'motivos só pelo departamento pessoal'",
        "create trigger CLI_SEMNOVOS for ESOCIALMOTIVOAFASTAMENTO after insert as begin exception CLI_MOTIVOFIXO; "
        "end"}},
      {"the trigger CLI_FECHADA of ESOCIALMOTIVOAFASTAMENTO",
       {"create function cli_fechada() returns trigger language plpgsql as $$ begin raise exception 'tabela "
        "fechada'; end $$",
        "create trigger CLI_FECHADA before insert on ESOCIALMOTIVOAFASTAMENTO for each statement execute function "
        "cli_fechada()"},
       {}},
  };
  const std::string reason =
      "select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39";
  const std::string job = "select count(*) from JOBCADASTRO where CODIGOJOB = 999";
  for (const Case& one : cases) {
    const std::vector<std::string>& made = onFirebird() ? one.firebird : one.postgresql;
    if (made.empty()) continue;
    SCOPED_TRACE(one.what);
    at("21.9.0");
    for (const std::string& sql : made) execute(sql);
    const std::string reasons = query("select count(*) from ESOCIALMOTIVOAFASTAMENTO");
    // What the customer's trigger says is given with the stop, on either server.
    const bool raises = std::string_view(one.what).find("CLI_SEMNOVOS") != std::string_view::npos;
    const std::string homologation = query(job);
    const std::string options = "--to 21.9.1 --without-tables";
    const std::string output = fails("upgrade", options);
    EXPECT_EQ(release(), "21.9.0");
    EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO"), reasons);
    EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39"), "0");
    EXPECT_EQ(query(job), homologation);
    EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(one.what))) << ending(output);
    EXPECT_THAT(output, HasSubstr("is the customer's, not this release's, and would refuse a row that this release "
                                  "writes to ESOCIALMOTIVOAFASTAMENTO: (CODIGOMOTIVOAFASTAMENTO = 39)"))
        << ending(output);
    EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
    if (raises) {
      EXPECT_THAT(output, HasSubstr("motivos só pelo departamento pessoal)")) << ending(output);
    }
    runDropsOf(output);
    succeeds("upgrade", options);
    EXPECT_EQ(release(), "21.9.1");
    EXPECT_EQ(query(reason), "Suspensão de pagamento de servidor público por não recadastramento");
  }
}

// 21.9.1 inserts the leave reason 39, and 22.8.0 the tax group 2.24, each in a statement that takes a duplicate as the
// row being there already. A unique index of the customer's over the text, which a row of the customer's holds
// already, refuses the release's row: the release stops, naming the index and its drop, where it would have gone on
// without its row (and without the group's taxes); once the drop has run the release finishes with its rows and the
// customer's.
TEST_P(ReachedObjects, ACustomersUniqueIndexThatRefusesAReleasesRowStopsItWhereTheReleaseToleratesADuplicate) {
  struct Case {
    const char *before, *target, *table;
    std::string customers;  ///< The customer's row under the release's text.
    std::string index;      ///< The customer's index, as PostgreSQL makes it.
    std::string firebird;   ///< As Firebird makes it, where a text this wide goes into an index only by its beginning.
    std::string releases;   ///< Counts the release's row: "1" once it is there.
    std::string customersKept;
  };
  const std::vector<Case> cases = {
      {"21.9.0", "21.9.1", "ESOCIALMOTIVOAFASTAMENTO",
       "insert into ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO) values "
       "(93, 'Suspensão de pagamento de servidor público por não recadastramento', '2014-01-01')",
       "create unique index CLI_UXTEXTO on ESOCIALMOTIVOAFASTAMENTO (DESCRICAOMOTIVOAFASTAMENTO)",
       "create unique index CLI_UXTEXTO on ESOCIALMOTIVOAFASTAMENTO computed by (substring(DESCRICAOMOTIVOAFASTAMENTO "
       "from 1 for 200))",
       "select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39 and DESCRICAOMOTIVOAFASTAMENTO "
       "= 'Suspensão de pagamento de servidor público por não recadastramento'",
       "select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 93"},
      {"22.7.1", "22.8.0", "IMPOSTOGRUPO",
       "insert into IMPOSTOGRUPO (CODIGOGRUPOIMPOSTO, DESCRGRUPOIMPOSTO) values ('9.24', 'ICMS - AC')",
       "create unique index CLI_UXTEXTO on IMPOSTOGRUPO (DESCRGRUPOIMPOSTO)",
       "create unique index CLI_UXTEXTO on IMPOSTOGRUPO (DESCRGRUPOIMPOSTO)",
       "select count(*) from IMPOSTOGRUPO g where CODIGOGRUPOIMPOSTO = '2.24' and exists (select 1 from IMPOSTO i where "
       "i.CODIGOGRUPOIMPOSTO = g.CODIGOGRUPOIMPOSTO)",
       "select count(*) from IMPOSTOGRUPO where CODIGOGRUPOIMPOSTO = '9.24'"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.target);
    at(one.before);
    execute(one.customers);
    execute(onFirebird() ? one.firebird : one.index);
    const std::string options = Format("--to %s --without-tables", one.target);
    const std::string output = fails("upgrade", options);
    EXPECT_THAT(UpperCase(output), HasSubstr(Format("THE UNIQUE INDEX CLI_UXTEXTO OF %s", one.table)))
        << ending(output);
    EXPECT_EQ(query(one.releases), "0");
    runDropsOf(output);
    succeeds("upgrade", options);
    EXPECT_EQ(release(), one.target);
    EXPECT_EQ(query(one.releases), "1");
    EXPECT_EQ(query(one.customersKept), "1");
  }
}

// 22.6.1 gives every bank without a limit of electronic transfers 5000, in one update that goes on past a key's
// refusal. A unique index of the customer's over the limit refuses the whole update: no bank gets it, and the run
// says so, naming the banks left as they were, rather than telling of limits that the rows do not hold.
TEST_P(ReachedObjects, AnUpdateOfManyRowsThatAKeyRefusesWholeIsToldWithTheRowsLeftAsTheyWere) {
  at("22.6.0");
  execute("update BANCO set VALORTRANSFELETRONICA = null");
  execute("create unique index CLI_UXLIMITE on BANCO (VALORTRANSFELETRONICA)");
  const std::string output = succeeds("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_EQ(query("select count(*) from BANCO where VALORTRANSFELETRONICA is null"), "3");
  EXPECT_THAT(output, HasSubstr("22.6.1: BANCO: o servidor recusou uma instrução da versão que grava várias linhas"));
  EXPECT_THAT(output, HasSubstr("as 3 linha(s) que ela escolhe ficaram como estavam (CODIGOBANCO: (1), (85), (237))"));
  EXPECT_THAT(output, testing::Not(HasSubstr("passou de 0 para 5000")));
}

// 21.10.0 deletes the whole history of the pay items to make it again, one line a pay item from always; a rule that
// does nothing instead would leave the old lines beside the new ones.
TEST_P(ReachedObjects, ARuleThatRewritesAReleasesDeleteStopsTheReleaseBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no rules";
  at("21.9.1");
  execute("create rule \"Não apaga\" as on delete to EVENTOHISTORICO do instead nothing");
  stopsNamingEachThenGoesThrough("21.10.0", {"the rule Não apaga"});
  EXPECT_EQ(query("select count(*) from EVENTOHISTORICO where DATAINICIAL <> '1900-01-01' or SEQUENCIA <> 1"), "0");
}

// 21.9.1 and 21.10.0 reach the history of the pay items; 22.12.0 copies the lawsuit payments into new tables. Once the
// inheritance ends, the customer's rows stay in the customer's table alone.
TEST_P(ReachedObjects, ACustomersTableThatInheritsFromOneThatAReleaseChangesStopsItBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no inheritance";
  struct Case {
    const char *before, *target, *parent;
    const char *columns, *values;  ///< A row of the customer's in the child table.
  };
  const std::vector<Case> cases = {
      {"21.9.0", "21.10.0", "EVENTOHISTORICO", "CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO",
       "1, '2021-01-01', 9, 'versao do cliente'"},
      {"22.11.1", "22.12.0", "FUNCPROCESSOTRABTRIB", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, DATAPGTO",
       "1, 'H1', '111', 1, '2022-01-01'"},
  };
  for (const Case& inheriting : cases) {
    SCOPED_TRACE(inheriting.target);
    at(inheriting.before);
    execute(Format("create table CLI_HERDA (CLI_ORIGEM varchar(10)) inherits (%s)", inheriting.parent));
    execute(Format("insert into CLI_HERDA (%s, CLI_ORIGEM) values (%s, 'planilha')", inheriting.columns,
                   inheriting.values));
    stopsNamingEachThenGoesThrough(inheriting.target, {"the table cli_herda of the customer's inherits from"});
    EXPECT_EQ(query("select count(*) from only CLI_HERDA where CLI_ORIGEM = 'planilha'"), "1");
    EXPECT_EQ(query(Format("select count(*) from %s", inheriting.parent)),
              query(Format("select count(*) from only %s", inheriting.parent)));
  }
}

// A view of the customer's over another, which reads what a release drops: 21.3.0 drops
// ESTABAGENCIA.POSSUICONVENIO, 21.10.0 drops ESTABHISTORICOSOC. The view over the view goes first.
TEST_P(ReachedObjects, AViewOverAViewOfWhatAReleaseDropsStopsItWithCommandsInAnOrderThatWorks) {
  struct Case {
    const char *before, *target, *table, *column;
  };
  for (const Case& views : std::vector<Case>{{"", "21.3.0", "ESTABAGENCIA", "POSSUICONVENIO"},
                                             {"21.9.1", "21.10.0", "ESTABHISTORICOSOC", "CODIGOEMPRESA"}}) {
    SCOPED_TRACE(views.target);
    at(views.before);
    execute(Format("create view CLI_V1 as select %s from %s", views.column, views.table));
    execute(Format("create view CLI_V2 as select %s from CLI_V1", views.column));
    stopsNamingEachThenGoesThrough(views.target, {"the view CLI_V1", "the view CLI_V2"}, Spelling::InAnyCase);
  }
}

// 22.2.0 widens LCTOFISSAI.COMPLHIST, which the view reads.
TEST_P(ReachedObjects, AMaterializedViewOverARetypedColumnIsMadeAgainWithItsRowsIndicesAndComment) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no materialized views";
  at("22.1.1");
  execute("create materialized view CLI_MV as select CODIGOEMPRESA, CHAVELCTOFISSAI, COMPLHIST from LCTOFISSAI");
  execute("create index CLI_MVIX on CLI_MV (CODIGOEMPRESA)");
  execute("comment on materialized view CLI_MV is 'do cliente'");
  const std::string rows = query("select count(*) from CLI_MV");
  ASSERT_NE(rows, "0");

  succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(query("select count(*) from pg_matviews where matviewname = 'cli_mv'"), "1");
  EXPECT_EQ(query("select count(*) from CLI_MV"), rows);
  EXPECT_EQ(query("select count(*) from pg_indexes where indexname = 'cli_mvix'"), "1");
  EXPECT_EQ(query("select obj_description('cli_mv'::regclass, 'pg_class')"), "do cliente");
  EXPECT_EQ(query("select character_maximum_length from information_schema.columns where table_name = 'lctofissai' "
                  "and column_name = 'complhist'"),
            "2000");
}

// 21.10.0 drops ESTABHISTORICOSOC.
TEST_P(ReachedObjects, AMaterializedViewOverATableThatAReleaseDropsIsDroppedAsOneByTheStopsCommand) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no materialized views";
  at("21.9.1");
  execute("create materialized view CLI_MVH as select * from ESTABHISTORICOSOC");
  stopsNamingEachThenGoesThrough("21.10.0", {"CLI_MVH"}, Spelling::InAnyCase);
}

// 22.12.0 makes FUNCPROCESSOTRABTRIB anew. A materialized view over a view of the customer's over it goes with the
// view, and the stop's commands drop it as a materialized view, before the view that it reads.
TEST_P(ReachedObjects, AMaterializedViewOverAViewOfATableMadeAnewIsDroppedByTheStopsCommandsInTheirOrder) {
  if (onFirebird()) GTEST_SKIP() << "Firebird has no materialized views";
  at("22.11.1");
  execute("create view CLI_VPGTO as select CODIGOEMPRESA, NRPROCTRAB, DATAPGTO from FUNCPROCESSOTRABTRIB");
  execute("create materialized view CLI_MVPGTO as select CODIGOEMPRESA, count(*) as N from CLI_VPGTO group by 1");
  stopsNamingEachThenGoesThrough("22.12.0", {"CLI_VPGTO", "CLI_MVPGTO"}, Spelling::InAnyCase);
}

// 22.2.0 widens LCTOFISSAI.COMPLHIST to varchar(2000). An index of the customer's whose key takes the whole text,
// alone, beside another column or over an expression of it, could not hold a history of the new width (Firebird limits
// a key by the declared width, PostgreSQL a btree's entry to a third of a page): the release stops before its first
// change naming it, with its drop, and goes through once it is dropped. One whose key stays short, or that keeps no
// key of the text, is kept, and takes a history of 2000 letters that do not compress.
TEST_P(ReachedObjects, AnIndexThatCouldNotHoldAHistoryOfTheNewWidthStopsTheWidening) {
  struct Case {
    const char* over;  ///< What follows "create index CLI_IXHIST on LCTOFISSAI"; "computed by" is Firebird's alone.
    bool stops;
    bool postgresqlOnly = false;
  };
  const std::vector<Case> cases = {
      {"(COMPLHIST)", true},
      {"(CODIGOEMPRESA, COMPLHIST)", true},
      {"computed by (upper(COMPLHIST))", true},
      {"computed by (char_length(COMPLHIST))", false},
      {"computed by (upper(substring(COMPLHIST from 1 for 100)))", false},
      {"using hash (COMPLHIST)", false, true},
  };
  const std::string_view letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "á", "ç", "õ", "é", "x", "y", "z", "k",
                                      "l", "m", "n", "o", "p", "q", "r", "s", "à", "â", "ê", "í", "ó", "ô", "ú", "ü"};
  std::string history;
  unsigned seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245 + 12345;
    history += letters[(seed >> 16) % std::size(letters)];
  }
  for (const Case& index : cases) {
    if (index.postgresqlOnly && onFirebird()) continue;
    std::string over = index.over;
    if (!onFirebird() && over.starts_with("computed by ")) over = "(" + over.substr(std::strlen("computed by ")) + ")";
    SCOPED_TRACE(over);
    at("22.1.1");
    ASSERT_NE(query("select count(*) from LCTOFISSAI"), "0");
    execute("create index CLI_IXHIST on LCTOFISSAI " + over);
    const std::string options = "--to 22.2.0 --without-tables";
    if (index.stops) {
      const std::string output = fails("upgrade", options);
      EXPECT_EQ(release(), "22.1.1") << ending(output);
      EXPECT_THAT(output, HasSubstr("the index CLI_IXHIST of LCTOFISSAI, over "));
      EXPECT_THAT(output, HasSubstr("could not take a value of LCTOFISSAI.COMPLHIST once it is varchar(2000)"));
      EXPECT_THAT(UpperCase(output), testing::ContainsRegex("DROP INDEX \"?CLI_IXHIST"));
      execute("drop index CLI_IXHIST");
    }
    succeeds("upgrade", options);
    EXPECT_EQ(query(onFirebird() ? "select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'CLI_IXHIST'"
                                 : "select count(*) from pg_class where relname = 'cli_ixhist'"),
              index.stops ? "0" : "1");
    EXPECT_NO_THROW(execute("update LCTOFISSAI set COMPLHIST = '" + history + "'"));
  }
}

// 22.2.0 widens LCTOFISENT.COMPLHIST to varchar(2000); the customer's rows keep comparing and sorting by the collation
// the customer chose.
TEST_P(ReachedObjects, AWideningKeepsTheCollationThatTheCustomerGaveTheColumn) {
  if (onFirebird()) GTEST_SKIP() << "Firebird gives a column a collation only through a domain";
  at("22.1.1");
  execute("alter table LCTOFISENT alter COMPLHIST type varchar(300) collate \"C\"");
  succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(query("select character_maximum_length || ' ' || coalesce(collation_name, 'none') from "
                  "information_schema.columns where table_name = 'lctofisent' and column_name = 'complhist'"),
            "2000 C");
}

}  // namespace
}  // namespace tests
