// What a customer's trigger at a release's inserts is judged by: the rows read back, also where a default or domain
// of the customer's fills a column that the release's insert leaves out (compared with the default's value, but for a
// default that reads the clock, by the trigger's code), and where the rows are known only at their step (a trigger
// after each insert that writes its table, a key that the insert draws from a sequence). A stop names only the
// triggers whose code may have written what came back otherwise. Its code judges a trigger that runs only as the
// changes are committed, after any read, and one at the inserts of a merge.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class MoreCustomerObjectsTriggerSources : public CustomerObjectsFixture {
 protected:
  void make(const std::vector<std::string>& postgresql, const std::vector<std::string>& firebird) const {
    for (const std::string& sql : onFirebird() ? firebird : postgresql) execute(sql);
  }

  /// A trigger on `table` that runs before (or after) each insert and runs `body`, statements that both servers read
  /// alike, each ended by a semicolon.
  /// `firebirdBody`, where given, is what Firebird runs instead.
  void trigger(const std::string& name, const std::string& table, const std::string& when, const std::string& body,
               const std::string& firebirdBody = {}) const {
    make({Format("create function %s_f() returns trigger language plpgsql as $$ begin %s return %s; end $$", name, body,
                 when == "before" ? "new" : "null"),
          Format("create trigger %s %s insert on %s for each row execute function %s_f()", name, when, table, name)},
         {Format("create trigger %s for %s %s insert as begin %s end", name, table, when,
                 firebirdBody.empty() ? body : firebirdBody)});
  }

  /// The rows of `table`, each as its values between bars, sorted.
  std::vector<std::string> rowsOf(const std::string& table) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> rows;
    for (const Registro& row : connection.Query("select * from " + table)) rows.push_back(rowText(row));
    std::ranges::sort(rows);
    return rows;
  }

  /// Upgrades to `to` with a trigger CLI_GUARDA of the customer's on `table`, run `when` ("before insert") with `body`:
  /// on Firebird it stops the release, whose rows it would meet; on PostgreSQL, where the release leaves the table
  /// alone, the release goes through. The table's rows stay as they are on both.
  void meetOnFirebirdAlone(const std::string& to, const std::string& table, const std::string& when,
                           const std::string& body) {
    make({Format("create function CLI_GUARDA_F() returns trigger language plpgsql as $$ begin %s return %s; end $$",
                 body, when.starts_with("before") ? "new" : "null"),
          Format("create trigger CLI_GUARDA %s on %s for each row execute function CLI_GUARDA_F()", when, table)},
         {Format("create trigger CLI_GUARDA for %s %s as begin %s end", table, when, body)});
    const std::vector<std::string> rows = rowsOf(table);
    const std::string upgrade = Format("--to %s --without-tables", to);
    if (onFirebird()) {
      const std::string output = fails("upgrade", upgrade);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_GUARDA")) << ending(output);
    } else {
      succeeds("upgrade", upgrade);
      EXPECT_EQ(release(), to);
    }
    EXPECT_EQ(rowsOf(table), rows);
  }
};

ON_BOTH_SERVERS(MoreCustomerObjectsTriggerSources);

// 21.9.1 inserts the leave reasons 39 and 40 without an end (DATATERMINO), tried before its first change. Where a
// default of the customer's there, its own or its domain's, gives the end, the rows read back are compared with it: a
// trigger that writes another end stops the release, and the other trigger beside it is neither named nor dropped;
// one that writes only the text, or the end only where it is empty, lets the rows in with the default's end. A default
// of the day hides what a trigger writes from the rows: the trigger whose code writes the end stops the release. Once
// the drop given is run, the rows come in with the release's values and what the table gives them.
TEST_P(MoreCustomerObjectsTriggerSources, ATriggerIsJudgedByTheRowsAndNamedOnlyWhereItsCodeWritesWhatDiffers) {
  at("21.9.0");
  const std::string table = "ESOCIALMOTIVOAFASTAMENTO";
  // Firebird takes a default's date as a text.
  const std::string date = onFirebird() ? "'2099-12-31'" : "date '2099-12-31'";
  const std::vector<std::string> byDefault = {"alter table ESOCIALMOTIVOAFASTAMENTO alter DATATERMINO set default " +
                                              date};
  const std::vector<std::string> byADomain = {
      "create domain CLI_TERMINO_D as date default " + date,
      "alter table ESOCIALMOTIVOAFASTAMENTO alter DATATERMINO type CLI_TERMINO_D"};
  const std::string end = "new.DATATERMINO = date '2098-01-01';";
  const std::string trim = "new.DESCRICAOMOTIVOAFASTAMENTO = trim(new.DESCRICAOMOTIVOAFASTAMENTO);";
  const std::string ifEmpty = "if new.DATATERMINO is null then new.DATATERMINO = date '2098-01-01'; end if;";
  const std::string ifEmptyOnFirebird = "if (new.DATATERMINO is null) then new.DATATERMINO = date '2098-01-01';";
  const std::string theDefaults = "DATATERMINO = date '2099-12-31'";
  const std::string otherEnd =
      "(CODIGOMOTIVOAFASTAMENTO = 39) holds DATATERMINO 2098-01-01 where the release leaves it to the customer's "
      "default";
  const std::string hidden = "whose code writes DATATERMINO, which the release's rows leave out";
  const struct {
    const char* name;
    std::vector<std::string> given;
    std::string body;
    std::string told;  ///< Empty where the rows go in.
    std::string after;
    std::string firebirdBody;
  } cases[] = {
      {"CLI_TERMINO_PADRAO", byDefault, end, otherEnd, theDefaults},
      {"CLI_TERMINO_DOMINIO", byADomain, end, otherEnd, theDefaults},
      {"CLI_TERMINO_TEXTO", byDefault, trim, "", theDefaults},
      {"CLI_TERMINO_VAZIO", byDefault, ifEmpty, "", theDefaults, ifEmptyOnFirebird},
      {"CLI_TERMINO_VAZIO_DOMINIO", byADomain, ifEmpty, "", theDefaults, ifEmptyOnFirebird},
      {"CLI_TERMINO_HOJE",
       {"alter table ESOCIALMOTIVOAFASTAMENTO alter DATATERMINO set default current_date"},
       ifEmpty,
       hidden,
       "DATATERMINO = current_date",
       ifEmptyOnFirebird},
      {"CLI_TERMINO_NULO",
       {},
       "new.DATATERMINO = date '2099-12-31';",
       "(CODIGOMOTIVOAFASTAMENTO = 39) holds DATATERMINO 2099-12-31 where the release leaves it null",
       "DATATERMINO is null"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    onACopy([&] {
      // Each beside a trigger that trims the text, which leaves the release's texts as they are.
      for (const std::string& sql : each.given) execute(sql);
      trigger("CLI_APARA", table, "before", trim);
      trigger(each.name, table, "before", each.body, each.firebirdBody);
      const std::string rows = Format("select count(*) from %s where CODIGOMOTIVOAFASTAMENTO in (39, 40)", table);
      if (!each.told.empty()) {
        const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
        EXPECT_EQ(release(), "21.9.0");
        EXPECT_THAT(output, HasSubstr(each.told)) << ending(output);
        EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(each.name))) << ending(output);
        EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_APARA"))) << ending(output);
        EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
        EXPECT_EQ(query(rows), "0");
        runCommandsOf(output);
      }
      succeeds("upgrade", "--to 21.9.1 --without-tables");
      EXPECT_EQ(query(rows + " and " + each.after), "2");
      EXPECT_EQ(query(Format("select DESCRICAOMOTIVOAFASTAMENTO from %s where CODIGOMOTIVOAFASTAMENTO = 39", table)),
                "Suspensão de pagamento de servidor público por não recadastramento");
    });
  }
}

// 21.9.1 inserts the values of ISS fields under codes that it draws from a sequence into a table without rows, tried
// before the first change under a code of their own. 22.8.0 and 22.8.1 insert Acre's and Tocantins' taxes, each where
// no tax has its code, after reading every tax: tried before the first change, where the database has no tax under the
// code (and, for Acre, the real's code is the one that the release writes). A trigger before each field value that
// writes its values back, and one after each tax's insert that trims what the row holds, let the rows in as a calm run
// leaves them, codes and all; one that moves a field value to another code, or writes the tax's text in capitals after
// the insert, stops the release before its first change, naming the row, and its drop lets the release through.
TEST_P(MoreCustomerObjectsTriggerSources, RowsTriedAtTheirStepOrBeforeTheReleaseAreJudgedByTheRowsReadBack) {
  const struct {
    const char* from;
    const char* to;
    const char* table;
    const char* when;
    std::string harmless;
    std::string changing;
    std::string told;
    const char* unchanged;
  } cases[] = {
      {"21.9.0", "21.9.1", "CAMPOVALORESISS", "before", "new.CODIGOCAMPO = new.CODIGOCAMPO;",
       "new.CODIGOVALOR = new.CODIGOVALOR + 100000;",
       "Tried and undone before the release, a row (CODIGOVALOR = ", "stopped before its first change"},
      {"22.7.1", "22.8.0", "IMPOSTO", "after",
       "update IMPOSTO set DESCRIMPOSTO = trim(DESCRIMPOSTO) where CODIGOIMPOSTO = new.CODIGOIMPOSTO;",
       "update IMPOSTO set DESCRIMPOSTO = upper(DESCRIMPOSTO) where CODIGOIMPOSTO = new.CODIGOIMPOSTO;",
       "the row (CODIGOIMPOSTO = 1013, VARIACAOIMPOSTO = 0) holds DESCRIMPOSTO '", "stopped before its first change"},
      {"22.8.0", "22.8.1", "IMPOSTO", "after",
       "update IMPOSTO set DESCRIMPOSTO = trim(DESCRIMPOSTO) where CODIGOIMPOSTO = new.CODIGOIMPOSTO;",
       "update IMPOSTO set DESCRIMPOSTO = upper(DESCRIMPOSTO) where CODIGOIMPOSTO = new.CODIGOIMPOSTO;",
       "the row (CODIGOIMPOSTO = 110, VARIACAOIMPOSTO = 0) holds DESCRIMPOSTO '", "stopped before its first change"},
  };
  at("21.9.0");
  for (const auto& each : cases) {
    SCOPED_TRACE(each.table);
    if (release() != each.from) succeeds("upgrade", Format("--to %s --without-tables", each.from));
    const std::string upgrade = Format("--to %s --without-tables", each.to);
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", upgrade);
      calm = rowsOf(each.table);
    });
    onACopy([&] {
      trigger("CLI_MESMO", each.table, each.when, each.harmless);
      const std::string output = succeeds("upgrade", upgrade);
      EXPECT_EQ(release(), each.to) << ending(output);
      EXPECT_EQ(difference(calm, rowsOf(each.table)), "");
    });
    onACopy([&] {
      trigger("CLI_OUTRO", each.table, each.when, each.changing);
      const std::string output = fails("upgrade", upgrade);
      EXPECT_EQ(release(), each.from);
      EXPECT_THAT(output, HasSubstr(each.told)) << ending(output);
      EXPECT_THAT(output, HasSubstr(each.unchanged)) << ending(output);
      runCommandsOf(output);
      succeeds("upgrade", upgrade);
      EXPECT_EQ(difference(calm, rowsOf(each.table)), "");
    });
  }
}

// A tax of the customer's under one of 22.8.0's codes, in another group, makes the release insert its own under the
// next variation, which only the step knows: that tax is not tried before the first change, the others are.
TEST_P(MoreCustomerObjectsTriggerSources, ATaxUnderACodeOfTheCustomersIsLeftToItsStep) {
  at("22.7.1");
  execute(
      "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, PERIODOAPURACAO, "
      "CODIGOMOEDA, DESCRPROTOCOLO, DEDUCAOCARNE, TIPOVENCIMENTO, TIPODIAS, VENCIMENTOEMQUOTAS, PERIODOAPURACAODCTF, "
      "VCTOSABDOMFER) select 1013, 0, CODIGOGRUPOIMPOSTO, 'Imposto do cliente', PERIODOAPURACAO, CODIGOMOEDA, "
      "DESCRPROTOCOLO, DEDUCAOCARNE, TIPOVENCIMENTO, TIPODIAS, VENCIMENTOEMQUOTAS, PERIODOAPURACAODCTF, VCTOSABDOMFER "
      "from IMPOSTO where CODIGOIMPOSTO = (select min(CODIGOIMPOSTO) from IMPOSTO) and VARIACAOIMPOSTO = (select "
      "min(VARIACAOIMPOSTO) from IMPOSTO where CODIGOIMPOSTO = (select min(CODIGOIMPOSTO) from IMPOSTO))");
  trigger("CLI_OUTRO", "IMPOSTO", "after",
          "update IMPOSTO set DESCRIMPOSTO = upper(DESCRIMPOSTO) where CODIGOIMPOSTO = new.CODIGOIMPOSTO;");
  const std::string output = fails("upgrade", "--to 22.8.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
  EXPECT_THAT(output, HasSubstr("(CODIGOIMPOSTO = 1021, VARIACAOIMPOSTO = 0)")) << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("CODIGOIMPOSTO = 1013"))) << ending(output);
  EXPECT_EQ(query("select DESCRIMPOSTO from IMPOSTO where CODIGOIMPOSTO = 1013"), "Imposto do cliente");
}

// A constraint trigger deferred to the commit runs, while a release runs, at the end of each statement that sets it
// off, the tries before the first change among them: 21.4.0's event R-2055 and 21.9.1's leave reasons, tried so, are
// read back renumbered or in capitals, and the trigger stops the release naming the row; once dropped, the rows are the
// release's.
TEST_P(MoreCustomerObjectsTriggerSources, ATriggerRunAtTheCommitIsJudgedByItsCode) {
  if (onFirebird()) GTEST_SKIP() << "Firebird runs a table's triggers at each row";
  const struct {
    const char* from;
    const char* to;
    const char* table;
    const char* update;
    const char* read;
    const char* official;
  } cases[] = {
      {"21.3.3", "21.4.0", "ESOCIALPRECED",
       "update ESOCIALPRECED set ORDEM = ORDEM + 1000 where ESCRITURACAO = new.ESCRITURACAO and EVENTO = new.EVENTO "
       "and ORDEM < 1000",
       "select ORDEM from ESOCIALPRECED where ESCRITURACAO = 2 and EVENTO = 'R-2055'", "7"},
      {"21.9.0", "21.9.1", "ESOCIALMOTIVOAFASTAMENTO",
       "update ESOCIALMOTIVOAFASTAMENTO set DESCRICAOMOTIVOAFASTAMENTO = upper(DESCRICAOMOTIVOAFASTAMENTO) where "
       "CODIGOMOTIVOAFASTAMENTO = new.CODIGOMOTIVOAFASTAMENTO",
       "select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39",
       "Suspensão de pagamento de servidor público por não recadastramento"},
  };
  succeeds("init", "--sample");
  for (const auto& each : cases) {
    SCOPED_TRACE(each.table);
    succeeds("upgrade", Format("--to %s --without-tables", each.from));
    const std::string at = release();
    execute(Format(
        "create or replace function CLI_ADIADO_F() returns trigger language plpgsql as $$ begin %s; return null; end $$",
        each.update));
    execute(
        Format("create constraint trigger CLI_ADIADO after insert on %s deferrable initially deferred for each "
               "row execute function CLI_ADIADO_F()",
               each.table));
    const std::string upgrade = Format("--to %s --without-tables", each.to);
    const std::string output = fails("upgrade", upgrade);
    EXPECT_EQ(release(), at);
    EXPECT_THAT(output, HasSubstr("Inserted and read back, the row")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_ADIADO")) << ending(output);
    EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
    runCommandsOf(output);
    succeeds("upgrade", upgrade);
    EXPECT_EQ(query(each.read), each.official);
  }
}

// A constraint trigger that may be deferred but is made to run at once runs at each statement of the upgrade: no
// setting of a role or a database defers it, and the release sets it to run at once. 21.9.1's leave reasons, tried
// before the first change, show what it writes: the stop names the row. Code of the customer's that runs in the
// upgrade's transaction may defer it (here a trigger before the release's inserts), past every read of the tries: it
// is then judged by its code, as one made deferred is. Once dropped, the rows are the release's.
TEST_P(MoreCustomerObjectsTriggerSources, ATriggerThatTheCustomersCodeMayDeferIsJudgedByItsCode) {
  if (onFirebird()) GTEST_SKIP() << "Firebird runs a table's triggers at each row";
  const std::string read =
      "select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39";
  at("21.9.0");
  execute(
      "create function CLI_ADIADO_F() returns trigger language plpgsql as $$ begin update ESOCIALMOTIVOAFASTAMENTO set "
      "DESCRICAOMOTIVOAFASTAMENTO = upper(DESCRICAOMOTIVOAFASTAMENTO) where CODIGOMOTIVOAFASTAMENTO = "
      "new.CODIGOMOTIVOAFASTAMENTO; return null; end $$");
  execute(
      "create constraint trigger CLI_ADIADO after insert on ESOCIALMOTIVOAFASTAMENTO deferrable initially immediate "
      "for each row execute function CLI_ADIADO_F()");
  const struct {
    const char* what;
    std::vector<std::string> made;
    const char* told;
  } cases[] = {
      {"nothing defers it", {}, "39"},
      {"a trigger of the customer's defers it",
       {"create function CLI_ADIA_F() returns trigger language plpgsql as $$ begin set constraints all deferred; "
        "return null; end $$",
        "create trigger CLI_ADIA before insert on ESOCIALMOTIVOAFASTAMENTO for each statement execute function "
        "CLI_ADIA_F()"},
       "runs as the release's changes are committed"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    onACopy([&] {
      for (const std::string& sql : each.made) execute(sql);
      const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
      EXPECT_EQ(release(), "21.9.0");
      EXPECT_THAT(output, HasSubstr(each.told)) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_ADIADO")) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      runCommandsOf(output);
      succeeds("upgrade", "--to 21.9.1 --without-tables");
      EXPECT_EQ(query(read), "Suspensão de pagamento de servidor público por não recadastramento");
    });
  }
}

// What a release sends on Firebird alone meets the customer's triggers there alone: 21.4.1 empties the clients of the
// API of third parties for their new key, and 21.7.1 copies the fixed pay items into their history, only on Firebird.
// On PostgreSQL a trigger of the customer's over those tables stops nothing, and their rows stay as they are; on
// Firebird it stops the release, whose rows it would meet.
TEST_P(MoreCustomerObjectsTriggerSources, WhatAReleaseSendsOnFirebirdAloneMeetsTheCustomersTriggersThereAlone) {
  const struct {
    const char* from;
    const char* to;
    const char* table;
    const char* when;
    const char* body;
    std::vector<std::string> rows;
    bool onFirebirdToo = true;
  } cases[] = {
      {"21.4.0",
       "21.4.1",
       "CLIENTEAPITERCEIROS",
       "after delete",
       "update CLIENTEAPITERCEIROS set CODIGOCLIENTE = CODIGOCLIENTE where CODIGOCLIENTE = old.CODIGOCLIENTE;",
       {}},
      {"21.7.0", "21.7.1", "HISTEVENTOFIXO", "before insert", "new.VALOREVENTO = new.VALOREVENTO * 2;",
       // A period of this month whose contract has a fixed pay item without its history.
       aFixedPayItemOfThisMonth(),
       // On Firebird the copy is sent past the look of each step at the customer's triggers.
       false},
  };
  succeeds("init", "--sample");
  for (const auto& each : cases) {
    SCOPED_TRACE(each.table);
    succeeds("upgrade", Format("--to %s --without-tables", each.from));
    if (onFirebird() && !each.onFirebirdToo) continue;
    onACopy([&] {
      for (const std::string& sql : each.rows) execute(sql);
      meetOnFirebirdAlone(each.to, each.table, each.when, each.body);
    });
  }
}

// 22.8.2 gives Acre's operation 120021 the code 120034 by copying the rows that refer to it under the new code, an
// insert from a select, tried at its step where a trigger of the customer's meets it. A check of the customer's that
// refuses some of the copies stops the step, naming the check and the rows that it refuses by their key; once dropped,
// every row follows the operation.
TEST_P(MoreCustomerObjectsTriggerSources, ACheckThatRefusesRowsOfAnInsertFromASelectNamesThem) {
  at("22.8.1");
  for (const char* row : {"1, 10.5", "2, 11", "3, 12"}) {
    execute(
        Format("insert into OUTRAOPERACAOICMSAC (CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ, "
               "VALOROUTRAOPERACAOFIS) values (1, 1, 120021, date '2022-08-01', %s)",
               row));
  }
  trigger("CLI_MESMO", "OUTRAOPERACAOICMSAC", "after",
          "update OUTRAOPERACAOICMSAC set VALOROUTRAOPERACAOFIS = VALOROUTRAOPERACAOFIS where SEQ = new.SEQ and "
          "CODIGOOPERACAOFIS = new.CODIGOOPERACAOFIS;");
  execute(
      "alter table OUTRAOPERACAOICMSAC add constraint CLI_TETO check (CODIGOOPERACAOFIS <> 120034 or "
      "VALOROUTRAOPERACAOFIS < 11)");
  const std::string rows =
      "select CODIGOOPERACAOFIS, SEQ, VALOROUTRAOPERACAOFIS from OUTRAOPERACAOICMSAC where "
      "CODIGOOPERACAOFIS in (120021, 120034) order by SEQ";
  const auto read = [&] {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> found;
    for (const Registro& row : connection.Query(rows)) found.push_back(rowText(row));
    return found;
  };
  const std::vector<std::string> before = read();

  const std::string output = fails("upgrade", "--to 22.8.2 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_TETO")) << ending(output);
  EXPECT_THAT(output, HasSubstr("refuses 2 of the rows")) << ending(output);
  EXPECT_THAT(output, testing::AllOf(HasSubstr("DATALCTOFIS = 2022-08-01, SEQ = 2)"), HasSubstr("SEQ = 3)"),
                                     testing::Not(HasSubstr("SEQ = 1)"))))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("This step changed nothing")) << ending(output);
  EXPECT_EQ(read(), before);
  runCommandsOf(output);
  succeeds("upgrade", "--to 22.8.2 --without-tables");
  EXPECT_EQ(read(), (std::vector<std::string>{"120034|1|10.5", "120034|2|11", "120034|3|12"}));
}

// 21.7.0 registers job 8 and its object on Firebird by two merges that insert them where they are not there. A
// trigger of the customer's that runs only at inserts into JOBCADASTRO and writes the job's name meets a copy of a
// job tried before the release's first change, and stops it there; one over the class of job 8's object alone, in
// JOBOBJETO, stops the merge's step, which changes nothing. Once it is dropped, the job and its object come in with
// the release's values. A column of the customer's there that takes no null and has no default, which the
// merge's insert would leave out, stops the release before its first change.
TEST_P(MoreCustomerObjectsTriggerSources, AMergesInsertsMeetTheTriggersAtInserts) {
  if (!onFirebird()) GTEST_SKIP() << "the release registers the job only on Firebird";
  at("21.6.2");
  const std::string job = "select count(*) from JOBCADASTRO where CODIGOJOB = 8";
  ASSERT_EQ(query(job), "0");
  // Each of its two merges: the job, and its object.
  struct Case {
    const char* table;
    const char* body;
    const char* told;
  };
  for (const Case& each : {Case{"JOBCADASTRO", "new.NOMEJOB = upper(new.NOMEJOB);", "Nothing was changed"},
                           Case{"JOBOBJETO", "if (new.CODIGOJOB = 8) then new.NOMECLASSE = upper(new.NOMECLASSE);",
                                "This step changed nothing"}}) {
    SCOPED_TRACE(each.table);
    onACopy([&, table = std::string(each.table), body = std::string(each.body)] {
      trigger("CLI_JOB", table, "before", body);
      const std::string output = fails("upgrade", "--to 21.7.0 --without-tables");
      EXPECT_THAT(output, HasSubstr("this release inserts rows of the table " + table)) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_JOB")) << ending(output);
      EXPECT_THAT(output, HasSubstr(each.told)) << ending(output);
      EXPECT_EQ(query(job), "0");
      runCommandsOf(output);
      succeeds("upgrade", "--to 21.7.0 --without-tables");
      EXPECT_EQ(query("select NOMEJOB from JOBCADASTRO where CODIGOJOB = 8"), "Importação de Cotações");
      EXPECT_EQ(query("select NOMECLASSE from JOBOBJETO where CODIGOJOB = 8 and CODIGOJOBOBJETO = 2"),
                "TnZorDPImportarCotacaoSiteBCB");
    });
  }
  onACopy([&] {
    execute("alter table JOBCADASTRO add CLI_ORIGEM varchar(10) default 'ERP' not null");
    execute("alter table JOBCADASTRO alter CLI_ORIGEM drop default");
    const std::string output = fails("upgrade", "--to 21.7.0 --without-tables");
    EXPECT_EQ(release(), "21.6.2");
    EXPECT_THAT(output, HasSubstr("this release inserts rows into JOBCADASTRO with no value for it")) << ending(output);
    EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
    EXPECT_EQ(query(job), "0");
  });
}

// 21.4.0 inserts the event R-2055 into ESOCIALPRECED, tried before its first change. The customer's audit after each
// insert, whose log numbers its rows by its own sequence, beside a trigger that renumbers only other events, lets the
// row in as the release writes it: the try draws a number of the log's, and leaves nothing else.
TEST_P(MoreCustomerObjectsTriggerSources, AnAuditNumberedByASequenceKeepsTheTriesOfItsTable) {
  succeeds("init", "--sample");
  execute(onFirebird()
              ? "create table CLI_LOG (ID integer generated by default as identity primary key, EVENTO varchar(30))"
              : "create table CLI_LOG (ID serial primary key, EVENTO varchar(30))");
  trigger("CLI_LOG_PRECED", "ESOCIALPRECED", "after", "insert into CLI_LOG (EVENTO) values (new.EVENTO);");
  trigger("CLI_ORDEM", "ESOCIALPRECED", "before",
          "if new.EVENTO like 'S-25%' then new.ORDEM = new.ORDEM + 1000; end if;",
          "if (new.EVENTO like 'S-25%') then new.ORDEM = new.ORDEM + 1000;");
  const std::string output = succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(release(), "21.4.0") << ending(output);
  EXPECT_EQ(query("select ORDEM from ESOCIALPRECED where ESCRITURACAO = 2 and EVENTO = 'R-2055'"), "7");
  EXPECT_EQ(query("select count(*) from CLI_LOG where EVENTO = 'R-2055'"), "1");
}

// 22.8.1 deletes the returns of eSocial's workplaces. A trigger after each delete that keeps a copy of the row in a
// table of the customer's lets the release through, and holds the row; one that writes the table itself stops it.
TEST_P(MoreCustomerObjectsTriggerSources, AnArchiveAfterEachDeleteLetsTheReleaseThrough) {
  at("22.8.0");
  execute(
      "insert into ESOCIALRET5003IDEESTABLOT (SEQEVENTO, CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, CODLOTACAO) "
      "values (990001, 1, 990001, 'S-5003', 'eSocial01')");
  execute("create table CLI_ARQUIVO (TABELA varchar(40), CHAVE varchar(30))");
  const std::string archive =
      "insert into CLI_ARQUIVO (TABELA, CHAVE) values ('ESOCIALRET5003IDEESTABLOT', "
      "old.CODLOTACAO);";
  const std::string back =
      "update ESOCIALRET5003IDEESTABLOT set CODLOTACAO = old.CODLOTACAO where SEQEVENTO = old.SEQEVENTO + 1;";
  for (const auto& [body, stops] : {std::pair{archive, false}, std::pair{back, true}}) {
    SCOPED_TRACE(body);
    onACopy([&, &body = body, stops = stops] {
      make({"create function CLI_ARQUIVA_F() returns trigger language plpgsql as $$ begin " + body +
                " return old; end $$",
            "create trigger CLI_ARQUIVA after delete on ESOCIALRET5003IDEESTABLOT for each row execute function "
            "CLI_ARQUIVA_F()"},
           {"create trigger CLI_ARQUIVA for ESOCIALRET5003IDEESTABLOT after delete as begin " + body + " end"});
      if (stops) {
        const std::string output = fails("upgrade", "--to 22.8.1 --without-tables");
        EXPECT_EQ(release(), "22.8.0");
        EXPECT_THAT(UpperCase(output), HasSubstr("CLI_ARQUIVA")) << ending(output);
        return;
      }
      const std::string output = succeeds("upgrade", "--to 22.8.1 --without-tables");
      EXPECT_EQ(query("select count(*) from ESOCIALRET5003IDEESTABLOT where CODLOTACAO = 'eSocial01'"), "0");
      EXPECT_EQ(query("select count(*) from CLI_ARQUIVO where CHAVE = 'eSocial01'"), "1");
    });
  }
}

// A trigger before the updates of some columns only runs at an update that sets one of them. 21.4.0's updates of
// ESOCIALPRECED set ORDEM alone: one that renumbers the row at updates of UTILIZANOVAESTRUTURADADOS lets them through
// as a calm run leaves them; the same at updates of ORDEM stops the release on its code.
TEST_P(MoreCustomerObjectsTriggerSources, ATriggerAtUpdatesOfSomeColumnsMeetsOnlyUpdatesThatSetThem) {
  if (onFirebird()) GTEST_SKIP() << "Firebird runs a trigger at every update";
  succeeds("init", "--sample");
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.4.0 --without-tables");
    calm = rowsOf("ESOCIALPRECED");
  });
  for (const auto& [column, stops] : {std::pair{"UTILIZANOVAESTRUTURADADOS", false}, std::pair{"ORDEM", true}}) {
    SCOPED_TRACE(column);
    onACopy([&, column = column, stops = stops] {
      execute(
          "create function CLI_UPD_F() returns trigger language plpgsql as $$ begin new.ORDEM = new.ORDEM + 1; "
          "return new; end $$");
      execute(
          Format("create trigger CLI_UPD before update of %s on ESOCIALPRECED for each row execute function "
                 "CLI_UPD_F()",
                 column));
      if (!stops) {
        succeeds("upgrade", "--to 21.4.0 --without-tables");
        EXPECT_EQ(difference(calm, rowsOf("ESOCIALPRECED")), "");
        return;
      }
      const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
      EXPECT_THAT(output, HasSubstr("which runs before each row that the release updates")) << ending(output);
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UPD")) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed by release 21.4.0")) << ending(output);
    });
  }
}

}  // namespace
}  // namespace tests
