// A customer's trigger that, as a step of a release inserts or updates rows, changes other rows of the table or a
// column of the application's that the statement does not set, is seen at that step, where the tries before the
// release did not reach the table: the statement is undone, and the release stops there, naming the trigger and the
// rows it changed, with what they held and hold. Once the trigger is dropped, the release finishes with the rows that
// it gives alone. A trigger that changes nothing of the application's lets the release through.

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class TriggersAtTheStep : public CustomersTriggersFixture {
 protected:
  /// What `sql` reads once the release ran on a copy of the database as it is now.
  std::vector<std::string> calmAt(const std::string& release, const std::string& sql) {
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", "--to " + release + " --without-tables");
      calm = rows(sql);
    });
    return calm;
  }
};

ON_BOTH_SERVERS(TriggersAtTheStep);

constexpr const char* reasons = "select CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO from MOTIVO order by 1";
constexpr const char* dismissals =
    "select CODIGOMOTIVODESLIG, DESCRICAOMOTIVODESLIG, DATATERMINO from ESOCIALMOTIVODESLIG order by 1";
constexpr const char* settings =
    "select CODIGOEMPRESA, DATAINICIOPPPSST, UTILIZAPPPSST, TIPOINTEGRACAOSST from CFGPPPSST order by 1, 2";
constexpr const char* messages = "select * from MENSAGEMSISTEMAESOCIAL order by 1";
constexpr const char* fixedItems =
    "select CODIGOPERCALCULO, SEQ, VALOREVENTO from HISTEVENTOFIXO where SEQ > 90 order by 1, 2";

// 21.7.1 inserts the reasons of a temporary reduction into MOTIVO with codes it reads at the step, ends some
// reasons of dismissal row by row, and, on Firebird, copies the fixed pay items of recent periods into HISTEVENTOFIXO.
// A trigger after each insert that rewrites another reason, one before each update that rewrites the description
// that the update leaves as it is, and one that doubles each pay item copied, each stop the release at that step
// with the rows as they were, naming the trigger and a row it changed; once dropped, the release finishes.
TEST_P(TriggersAtTheStep, ATriggerThatChangesWhatTheStepDoesNotWriteStopsTheReleaseThere) {
  at("21.7.0");
  struct Case {
    const char* trigger;
    const char* read;
    std::vector<std::string> rows;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
    const char* told;
  };
  std::vector<Case> cases{
      {"CLI_OUTRO",
       reasons,
       {},
       {"create function cli_outro() returns trigger language plpgsql as $$ begin update MOTIVO set DESCRMOTIVO = "
        "'G06' where CODIGOMOTIVO = 1 and CODIGOMOTIVO <> new.CODIGOMOTIVO; return null; end $$",
        "create trigger cli_outro after insert on MOTIVO for each row execute function cli_outro()"},
       {"create trigger CLI_OUTRO for MOTIVO after insert as begin update MOTIVO set DESCRMOTIVO = 'G06' where "
        "CODIGOMOTIVO = 1 and CODIGOMOTIVO <> new.CODIGOMOTIVO; end"},
       "the row \\(CODIGOMOTIVO = 1\\) holds DESCRMOTIVO 'G06' where it held '[^']+'"},
      {"CLI_DESCR",
       dismissals,
       {},
       {"create function cli_descr() returns trigger language plpgsql as $$ begin if new.DESCRICAOMOTIVODESLIG is "
        "not distinct from old.DESCRICAOMOTIVODESLIG then new.DESCRICAOMOTIVODESLIG := 'G06'; end if; return new; "
        "end $$",
        "create trigger cli_descr before update on ESOCIALMOTIVODESLIG for each row execute function cli_descr()"},
       {"create trigger CLI_DESCR for ESOCIALMOTIVODESLIG before update as begin if (new.DESCRICAOMOTIVODESLIG is "
        "not distinct from old.DESCRICAOMOTIVODESLIG) then new.DESCRICAOMOTIVODESLIG = 'G06'; end"},
       "the row \\(CODIGOMOTIVODESLIG = [0-9]+\\) holds DESCRICAOMOTIVODESLIG 'G06' where it held '[^']+'"},
  };
  // PostgreSQL's chain copies no pay items at 21.7.1.
  if (onFirebird()) {
    cases.push_back(
        {"CLI_DOBRA",
         fixedItems,
         aFixedPayItemOfThisMonth(),
         {},
         {"create trigger CLI_DOBRA for HISTEVENTOFIXO before insert as begin new.VALOREVENTO = new.VALOREVENTO * 2; "
          "end"},
         "the row \\(CODIGOEMPRESA = 1, CODIGOPERCALCULO = 9003, CODIGOFUNCCONTR = 1, SEQ = 91\\) holds VALOREVENTO "
         "21[.0]* where the release writes 10.5"});
  }
  for (const Case& each : cases) {
    SCOPED_TRACE(each.trigger);
    onACopy([&] {
      for (const std::string& sql : each.rows) execute(sql);
      const std::vector<std::string> calm = calmAt("21.7.1", each.read);
      const std::vector<std::string> before = rows(each.read);
      make(each.postgresql, each.firebird);
      const std::string output = fails("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER " + std::string(each.trigger))) << ending(output);
      EXPECT_THAT(output, testing::ContainsRegex(each.told)) << ending(output);
      // The tries before the release meet some of them, and stop it before its first change.
      EXPECT_THAT(output, testing::ContainsRegex("[Tt]his step changed nothing|Nothing was changed")) << ending(output);
      EXPECT_EQ(release(), "21.7.0");
      EXPECT_EQ(rows(each.read), before);
      runCommandsOf(output);
      succeeds("upgrade", "--to 21.7.1 --without-tables");
      EXPECT_EQ(rows(each.read), calm);
    });
  }
}

// A trigger of the customer's after each insert or update of a table that counts them in another table of the
// application's, at changes that no try of rows as they are could make: 21.3.0 clears the lesson type 0 of
// FERIASEVDCTO, an update that the server refuses as it is (the column takes no null until a step of the release
// before it makes the key anew without it), tried keeping the column's value; 21.8.0 inserts the responsible partners'
// history into ESTABHISTORICOSOC from what SOCIO and CFGEMPRESAGEM hold, a table empty on the sample of which no try
// can copy a row, tried by the release's own insert. The release stops before its first change with ESOCIALCFG as it
// was; once the trigger is dropped, it finishes as without it.
TEST_P(TriggersAtTheStep, ATriggerWritingAnotherTableAtAChangeNoRowTriedMeetsStopsTheReleaseBeforeItsFirstChange) {
  struct Case {
    const char* from;
    const char* release;
    const char* table;
  };
  constexpr const char* phases = "select * from ESOCIALCFG order by 1";
  succeeds("init", "--sample");
  for (const Case& each : {Case{"21.2.1", "21.3.0", "FERIASEVDCTO"}, Case{"21.7.2", "21.8.0", "ESTABHISTORICOSOC"}}) {
    SCOPED_TRACE(each.table);
    if (release() != each.from) succeeds("upgrade", Format("--to %s --without-tables", each.from));
    onACopy([&] {
      const std::vector<std::string> calm = calmAt(each.release, phases);
      const std::vector<std::string> before = rows(phases);
      countingEachWriteInTheConfiguration(each.table);
      const std::string output = fails("upgrade", Format("--to %s --without-tables", each.release));
      EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_CONTA ON " + std::string(each.table)))
          << ending(output);
      EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
      EXPECT_EQ(release(), each.from);
      EXPECT_EQ(rows(phases), before);
      runCommandsOf(output);
      succeeds("upgrade", Format("--to %s --without-tables", each.release));
      EXPECT_EQ(rows(phases), calm);
    });
  }
}

// Two triggers of the customer's on MOTIVO as 21.7.1 inserts its reasons at its step: one before each insert that
// trims the description (the release's have no blanks at their ends) and one after each insert that rewrites the
// reason 1. The release stops naming the second and dropping it alone; once it is dropped, the release runs with the
// first still there, and MOTIVO as a run without triggers leaves it.
TEST_P(TriggersAtTheStep, OfTwoTriggersAtTheStepTheStopNamesAndDropsOnlyTheOneThatChangedRows) {
  at("21.7.0");
  const std::vector<std::string> calm = calmAt("21.7.1", reasons);
  make({"create function cli_apara() returns trigger language plpgsql as $$ begin new.DESCRMOTIVO := "
        "trim(new.DESCRMOTIVO); return new; end $$",
        "create trigger cli_apara before insert on MOTIVO for each row execute function cli_apara()",
        "create function cli_outro() returns trigger language plpgsql as $$ begin update MOTIVO set DESCRMOTIVO = "
        "'G06' where CODIGOMOTIVO = 1 and CODIGOMOTIVO <> new.CODIGOMOTIVO; return null; end $$",
        "create trigger cli_outro after insert on MOTIVO for each row execute function cli_outro()"},
       {"create trigger CLI_APARA for MOTIVO before insert as begin new.DESCRMOTIVO = trim(new.DESCRMOTIVO); end",
        "create trigger CLI_OUTRO for MOTIVO after insert as begin update MOTIVO set DESCRMOTIVO = 'G06' where "
        "CODIGOMOTIVO = 1 and CODIGOMOTIVO <> new.CODIGOMOTIVO; end"});
  const std::string output = fails("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_OUTRO")) << ending(output);
  EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_APARA"))) << ending(output);
  runCommandsOf(output);
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(rows(reasons), calm);
  EXPECT_EQ(query(onFirebird() ? "select count(*) from rdb$triggers where rdb$trigger_name = 'CLI_APARA'"
                               : "select count(*) from pg_trigger where tgname = 'cli_apara'"),
            "1");
}

// 21.7.0 makes the column CONSIDERARHISTSAL of RESCISAO and fills it for the dismissals of one kind (TIPORESCISAO 5),
// with the column's making. The fill is tried before the release as an update of those rows that writes a column
// with its own value: a trigger before each update that rewrites TIPORESCISAO where the update leaves it stops the
// release before its first change, naming the trigger and the row; one that only keeps TIPORESCISAO where an update
// would empty it lets the release through, with the rows of a run without it.
TEST_P(TriggersAtTheStep, AFillUnderAConditionIsTriedBeforeTheRelease) {
  constexpr const char* ended = "select * from RESCISAO order by 1, 2, 3";
  at("21.6.2");
  const std::vector<std::string> calm = calmAt("21.7.0", ended);
  onACopy([&] {
    make({"create function cli_fim() returns trigger language plpgsql as $$ begin if new.TIPORESCISAO is null then "
          "new.TIPORESCISAO := old.TIPORESCISAO; end if; return new; end $$",
          "create trigger cli_fim before update on RESCISAO for each row execute function cli_fim()"},
         {"create trigger CLI_FIM for RESCISAO before update as begin if (new.TIPORESCISAO is null) then "
          "new.TIPORESCISAO = old.TIPORESCISAO; end"});
    succeeds("upgrade", "--to 21.7.0 --without-tables");
    EXPECT_EQ(rows(ended), calm);
  });
  const std::vector<std::string> before = rows(ended);
  make({"create function cli_tipo() returns trigger language plpgsql as $$ begin if new.TIPORESCISAO is not distinct "
        "from old.TIPORESCISAO then new.TIPORESCISAO := 12; end if; return new; end $$",
        "create trigger cli_tipo before update on RESCISAO for each row execute function cli_tipo()"},
       {"create trigger CLI_TIPO for RESCISAO before update as begin if (new.TIPORESCISAO is not distinct from "
        "old.TIPORESCISAO) then new.TIPORESCISAO = 12; end"});
  const std::string output = fails("upgrade", "--to 21.7.0 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_TIPO")) << ending(output);
  EXPECT_THAT(output,
              HasSubstr("Tried and undone before the release, the row (CODIGOEMPRESA = 1, CODIGOPERCALCULO = 1, "
                        "CODIGOFUNCCONTR = 2) holds TIPORESCISAO 12 where it held 5"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_EQ(release(), "21.6.2");
  EXPECT_EQ(rows(ended), before);
  runCommandsOf(output);
  succeeds("upgrade", "--to 21.7.0 --without-tables");
  EXPECT_EQ(rows(ended), calm);
}

// An update that moves rows to other keys (21.9.0 moves the start of the PPP settings of 1990), tried before the
// release and summed up without the keys, and inserts whose key a sequence draws in the statement (21.9.1's values
// of the ISS fields), tried on a copy of a row. A trigger before each update that rewrites a column that the update
// leaves as it is, and one after each insert that rewrites another value, each stop the release before its first
// change with every row as it was, naming the trigger; once it is dropped, the release finishes as without it.
TEST_P(TriggersAtTheStep, ATriggerMeetingAMovedOrADrawnKeyStopsTheReleaseBeforeItsFirstChange) {
  struct Case {
    const char* from;
    const char* release;
    const char* trigger;
    const char* read;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
    const char* told;
  };
  const std::vector<Case> cases{
      {"21.8.3",
       "21.9.0",
       "CLI_USO",
       settings,
       {"create function cli_uso() returns trigger language plpgsql as $$ begin if new.UTILIZAPPPSST is not distinct "
        "from old.UTILIZAPPPSST then new.UTILIZAPPPSST := coalesce(old.UTILIZAPPPSST, 0) + 7; end if; return new; "
        "end $$",
        "create trigger cli_uso before update on CFGPPPSST for each row execute function cli_uso()"},
       {"create trigger CLI_USO for CFGPPPSST before update as begin if (new.UTILIZAPPPSST is not distinct from "
        "old.UTILIZAPPPSST) then new.UTILIZAPPPSST = coalesce(old.UTILIZAPPPSST, 0) + 7; end"},
       "the columns? [A-Z, ]*UTILIZAPPPSST"},
      {"21.9.0",
       "21.9.1",
       "CLI_VALOR",
       "select * from CAMPOVALORESISS order by 1",
       {"create function cli_valor() returns trigger language plpgsql as $$ begin update CAMPOVALORESISS set "
        "TIPOVALOR = 'G' where CODIGOVALOR = 1 and CODIGOVALOR <> new.CODIGOVALOR; return null; end $$",
        "create trigger cli_valor after insert on CAMPOVALORESISS for each row execute function cli_valor()"},
       {"create trigger CLI_VALOR for CAMPOVALORESISS after insert as begin update CAMPOVALORESISS set TIPOVALOR = "
        "'G' where CODIGOVALOR = 1 and CODIGOVALOR <> new.CODIGOVALOR; end"},
       "the row \\(CODIGOVALOR = 1\\) holds TIPOVALOR 'G' where it held '[^']+'"},
  };
  succeeds("init", "--sample");
  for (const Case& each : cases) {
    SCOPED_TRACE(each.trigger);
    succeeds("upgrade", Format("--to %s --without-tables", each.from));
    onACopy([&] {
      const std::vector<std::string> calm = calmAt(each.release, each.read);
      const std::vector<std::string> before = rows(each.read);
      make(each.postgresql, each.firebird);
      const std::string output = fails("upgrade", Format("--to %s --without-tables", each.release));
      EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER " + std::string(each.trigger))) << ending(output);
      EXPECT_THAT(output, testing::ContainsRegex(each.told)) << ending(output);
      EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
      EXPECT_EQ(release(), each.from);
      EXPECT_EQ(rows(each.read), before);
      runCommandsOf(output);
      succeeds("upgrade", Format("--to %s --without-tables", each.release));
      EXPECT_EQ(rows(each.read), calm);
    });
  }
}

// 21.4.0 moves the events after R-2055 in ESOCIALPRECED one place on, row by row, and inserts R-2055; the updates and
// the insert are tried before the release. A trigger after each insert or update whose code writes the table, but
// which only writes the other rows' values back as they are, lets the release through; one that writes the release's
// order back to what it was, which no sum of the rest of the table shows, stops it at that step with its rows as they
// were.
TEST_P(TriggersAtTheStep, ATriggerAfterTheUpdatesIsJudgedByWhatTheyLeave) {
  constexpr const char* orders = "select ESCRITURACAO, EVENTO, ORDEM from ESOCIALPRECED order by 1, 2";
  at("21.3.3");
  const std::vector<std::string> calm = calmAt("21.4.0", orders);
  onACopy([&] {
    make({"create function cli_mesmo() returns trigger language plpgsql as $$ begin if TG_OP = 'INSERT' then update "
          "ESOCIALPRECED set ORDEM = ORDEM where ESCRITURACAO = new.ESCRITURACAO and EVENTO <> new.EVENTO; end if; "
          "return null; end $$",
          "create trigger cli_mesmo after insert or update on ESOCIALPRECED for each row execute function cli_mesmo()"},
         {"create trigger CLI_MESMO for ESOCIALPRECED after insert or update as begin if (inserting) then update "
          "ESOCIALPRECED set ORDEM = ORDEM where ESCRITURACAO = new.ESCRITURACAO and EVENTO <> new.EVENTO; end"});
    succeeds("upgrade", "--to 21.4.0 --without-tables");
    EXPECT_EQ(rows(orders), calm);
  });
  const std::vector<std::string> before = rows(orders);
  make({"create function cli_volta() returns trigger language plpgsql as $$ begin if new.ORDEM > old.ORDEM then update "
        "ESOCIALPRECED set ORDEM = old.ORDEM where ESCRITURACAO = new.ESCRITURACAO and EVENTO = new.EVENTO; end if; "
        "return null; end $$",
        "create trigger cli_volta after update on ESOCIALPRECED for each row execute function cli_volta()"},
       {"create trigger CLI_VOLTA for ESOCIALPRECED after update as begin if (new.ORDEM > old.ORDEM) then update "
        "ESOCIALPRECED set ORDEM = old.ORDEM where ESCRITURACAO = new.ESCRITURACAO and EVENTO = new.EVENTO; end"});
  const std::string output = fails("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_VOLTA")) << ending(output);
  EXPECT_THAT(output, HasSubstr("1 of the rows that it updates holds other values than it writes in ORDEM"))
      << ending(output);
  EXPECT_EQ(rows(orders), before);
  runCommandsOf(output);
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(rows(orders), calm);
}

// A trigger that trims the description of each reason inserted, one that keeps the description of a dismissal where an
// update would empty it, an audit of each reason inserted into a table of the customer's, an audit of the updates
// of the settings, whose key 21.9.0 updates, and an audit of the eSocial messages, which 21.8.3 inserts one by one in
// one transaction, change nothing of the application's there: the releases run with the rows that they give alone.
TEST_P(TriggersAtTheStep, TriggersThatChangeNothingOfTheApplicationsLetTheReleaseThrough) {
  at("21.7.0");
  const std::vector<std::string> calmReasons = calmAt("21.7.1", reasons);
  const std::vector<std::string> calmDismissals = calmAt("21.7.1", dismissals);
  const std::vector<std::string> calmSettings = calmAt("21.9.0", settings);
  const std::vector<std::string> calmMessages = calmAt("21.9.0", messages);
  make({"create function cli_apara() returns trigger language plpgsql as $$ begin new.DESCRMOTIVO := "
        "trim(new.DESCRMOTIVO); return new; end $$",
        "create trigger cli_apara before insert on MOTIVO for each row execute function cli_apara()",
        "create table CLI_LOG (ID serial primary key, CODIGO integer)",
        "create function cli_log() returns trigger language plpgsql as $$ begin insert into CLI_LOG (CODIGO) values "
        "(new.CODIGOMOTIVO); return null; end $$",
        "create trigger cli_log after insert on MOTIVO for each row execute function cli_log()",
        "create function cli_fim() returns trigger language plpgsql as $$ begin if new.DESCRICAOMOTIVODESLIG is null "
        "then new.DESCRICAOMOTIVODESLIG := old.DESCRICAOMOTIVODESLIG; end if; return new; end $$",
        "create trigger cli_fim before update on ESOCIALMOTIVODESLIG for each row execute function cli_fim()",
        "create table CLI_AUDITORIA (ID serial primary key, TABELA varchar(63), EVENTO varchar(10))",
        "create function cli_auditoria() returns trigger language plpgsql as $$ begin insert into CLI_AUDITORIA "
        "(TABELA, EVENTO) values (TG_TABLE_NAME, TG_OP); return null; end $$",
        "create trigger cli_auditoria after update on CFGPPPSST for each row execute function cli_auditoria()",
        "create trigger cli_auditoria after insert on MENSAGEMSISTEMAESOCIAL for each row execute function "
        "cli_auditoria()"},
       {"create trigger CLI_APARA for MOTIVO before insert as begin new.DESCRMOTIVO = trim(new.DESCRMOTIVO); end",
        "create table CLI_LOG (ID integer generated by default as identity primary key, CODIGO integer)",
        "create trigger CLI_LOG for MOTIVO after insert as begin insert into CLI_LOG (CODIGO) values "
        "(new.CODIGOMOTIVO); end",
        "create trigger CLI_FIM for ESOCIALMOTIVODESLIG before update as begin if (new.DESCRICAOMOTIVODESLIG is "
        "null) then new.DESCRICAOMOTIVODESLIG = old.DESCRICAOMOTIVODESLIG; end",
        "create table CLI_AUDITORIA (ID integer generated by default as identity primary key, TABELA varchar(63), "
        "EVENTO varchar(10))",
        "create trigger CLI_AUDITORIA for CFGPPPSST after update as begin insert into CLI_AUDITORIA (TABELA, EVENTO) "
        "values ('CFGPPPSST', 'UPDATE'); end",
        "create trigger CLI_AUDITORIA_MSG for MENSAGEMSISTEMAESOCIAL after insert as begin insert into CLI_AUDITORIA "
        "(TABELA, EVENTO) values ('MENSAGEMSISTEMAESOCIAL', 'INSERT'); end"});
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(rows(reasons), calmReasons);
  EXPECT_EQ(rows(dismissals), calmDismissals);
  EXPECT_EQ(query("select count(*) from CLI_LOG"), "4");
  // 21.9.0 moves the start of the settings of 1990 to 1900, a column of their key.
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  EXPECT_EQ(rows(settings), calmSettings);
  EXPECT_EQ(rows(messages), calmMessages);
  EXPECT_NE(query("select count(*) from CLI_AUDITORIA"), "0");
}

// 22.5.0 inserts new SPED codes into TABELASPED and their validities into TABELASPEDVIGENCIA, whose key refers to
// those codes. A trigger before each insert of a validity that rewrites its NCM, and one after each that rewrites
// another validity, stop the release before its first change, with every row as it was, naming the trigger; once it
// is dropped, the release finishes as without it.
TEST_P(TriggersAtTheStep, ATriggerAtInsertsOfRowsReferringToRowsThatTheReleaseInsertsFirstStopsItBeforeItsFirstChange) {
  constexpr const char* validities =
      "select CODIGOTABSPED, ESCRITURACAOINI, ESCRITURACAOFIM, NCMTABSPED from TABELASPEDVIGENCIA order by 1, 2";
  constexpr const char* codes = "select CODIGOTABSPED, DESCRTABSPED from TABELASPED order by 1";
  struct Case {
    const char* trigger;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
  };
  const std::vector<Case> cases{
      {"CLI_NCM",
       {"create function cli_ncm() returns trigger language plpgsql as $$ begin new.NCMTABSPED := 'G06'; return new; "
        "end $$",
        "create trigger cli_ncm before insert on TABELASPEDVIGENCIA for each row execute function cli_ncm()"},
       {"create trigger CLI_NCM for TABELASPEDVIGENCIA before insert as begin new.NCMTABSPED = 'G06'; end"}},
      {"CLI_OUTRA",
       {"create function cli_outra() returns trigger language plpgsql as $$ begin update TABELASPEDVIGENCIA set "
        "NCMTABSPED = 'G06' where not (CODIGOTABSPED = new.CODIGOTABSPED and ESCRITURACAOINI = new.ESCRITURACAOINI); "
        "return null; end $$",
        "create trigger cli_outra after insert on TABELASPEDVIGENCIA for each row execute function cli_outra()"},
       {"create trigger CLI_OUTRA for TABELASPEDVIGENCIA after insert as begin update TABELASPEDVIGENCIA set "
        "NCMTABSPED = 'G06' where not (CODIGOTABSPED = new.CODIGOTABSPED and ESCRITURACAOINI = "
        "new.ESCRITURACAOINI); end"}},
      // Met only by another of the release's own codes: rows made for the try, all under one code, never meet it.
      {"CLI_GRUPO",
       {"create function cli_grupo() returns trigger language plpgsql as $$ begin update TABELASPEDVIGENCIA set "
        "NCMTABSPED = 'G06' where CODIGOTABSPED <> new.CODIGOTABSPED and CODIGOTABSPED like '4.3.13.%'; return null; "
        "end $$",
        "create trigger cli_grupo after insert on TABELASPEDVIGENCIA for each row execute function cli_grupo()"},
       {"create trigger CLI_GRUPO for TABELASPEDVIGENCIA after insert as begin update TABELASPEDVIGENCIA set "
        "NCMTABSPED = 'G06' where CODIGOTABSPED <> new.CODIGOTABSPED and CODIGOTABSPED like '4.3.13.%'; end"}},
  };
  at("22.4.2");
  const std::vector<std::string> calm = calmAt("22.5.0", validities);
  const std::vector<std::string> before = rows(validities);
  const std::vector<std::string> codesBefore = rows(codes);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.trigger);
    onACopy([&] {
      make(each.postgresql, each.firebird);
      const std::string output = fails("upgrade", "--to 22.5.0 --without-tables");
      EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER " + std::string(each.trigger))) << ending(output);
      EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
      EXPECT_EQ(release(), "22.4.2");
      EXPECT_EQ(rows(validities), before);
      EXPECT_EQ(rows(codes), codesBefore);
      runCommandsOf(output);
      succeeds("upgrade", "--to 22.5.0 --without-tables");
      EXPECT_EQ(rows(validities), calm);
    });
  }
}

}  // namespace
}  // namespace tests
