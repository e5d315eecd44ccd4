// A customer's database met by a reader who did not build what it meets: code of the customer's written with texts
// and comments that hide or seem to hide a write, a routine that another session changes between two releases,
// defaults left to the server, the customer's rules over an end that a release writes or opens at its step, reasons
// whose days a release moves, a moment of fewer places of a second under a domain, texts written otherwise in a view
// over a column that a release widens, and a text day written otherwise or read by the customer's objects. Each
// release leaves the application's rows as a run without the customer's objects does, or tells what it changed, or
// stops before its first change naming what stopped it, with statements that run as printed.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials22 : public CustomersTriggersFixture {
 protected:
  /// 21.7.1 from 21.7.0, its rows compared without the customer's own tables.
  ObjectsRun run() const {
    return {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }};
  }

  /// The count that the customer's code keeps in the configuration where it writes there.
  std::string counted() const { return query("select coalesce(max(FASEAMENTO), -1) from ESOCIALCFG"); }

  static constexpr const char* counting = "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1";

  /// On Firebird at 22.1.1, where the customer made with Firebird's own tool a view CLI_HISTORICOS of `select` over
  /// LCTOFISSAI.COMPLHIST, whose column ASPA is a quote: 22.2.0 widens the column, and goes through with the view as
  /// the customer wrote it, or stops before its first change naming it, with the view as it was. `more` makes other
  /// objects after it, each statement ended by a semicolon and a line.
  void historysViewKept(const std::string& select, const std::string& more = {}) {
    startAt("22.1.1");
    const fs::path script = fs::temp_directory_path() / "cli_historicos.sql";
    std::ofstream(script) << "CREATE VIEW CLI_HISTORICOS AS " << select << ";\n" << more << "commit;\n";
    const auto [made, said] = runShell(
        Format("isql-fb -q -user SYSDBA -i %s %s", shellQuoted(script.string()), shellQuoted(database->file())));
    ASSERT_EQ(made, 0) << said;
    const std::string source =
        "select cast(RDB$VIEW_SOURCE as varchar(200)) from RDB$RELATIONS where RDB$RELATION_NAME = 'CLI_HISTORICOS'";
    const std::vector<std::string> before = rows(source);
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.2.0 --without-tables"));
    EXPECT_EQ(rows(source), before) << ending(output);
    if (exitCode == 0) {
      EXPECT_EQ(query("select count(*) from CLI_HISTORICOS where ASPA = ''''"),
                query("select count(*) from LCTOFISSAI"));
    } else {
      EXPECT_THAT(output, HasSubstr("release 22.2.0 stopped before its first change")) << ending(output);
      EXPECT_THAT(output, HasSubstr("CLI_HISTORICOS")) << ending(output);
    }
  }

  /// At 21.4.1 the customer's reason `code` of dismissal and of leave, starting on 2021-05-10 and ending on `end`:
  /// 21.5.0 leaves each as it was, or tells it moved with the day `had` that it held, in words other than the
  /// release's own that it kept its days.
  void reasonsDaysKeptOrToldMoved(int code, const std::string& end, const std::string& had) {
    startAt("21.4.1");
    const std::vector<std::pair<std::string, std::string>> reasons{
        {"ESOCIALMOTIVODESLIG", "CODIGOMOTIVODESLIG"}, {"ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO"}};
    for (const auto& [table, key] : reasons) {
      execute(
          Format("insert into %s (%s, %s, DATAINICIO, DATATERMINO) values (%d, 'Motivo do escritório', date "
                 "'2021-05-10', %s)",
                 table, key, "DESCRICAO" + key.substr(6), code, end));
    }
    const std::vector<std::string> before =
        rows(Format("select DATAINICIO, DATATERMINO from ESOCIALMOTIVODESLIG where CODIGOMOTIVODESLIG = %d", code));
    const std::string output = succeeds("upgrade", "--to 21.5.0 --without-tables");
    const std::string dayFirst = had.substr(8, 2) + "/" + had.substr(5, 2) + "/" + had.substr(0, 4);
    for (const auto& [table, key] : reasons) {
      SCOPED_TRACE(table);
      const std::vector<std::string> held =
          rows(Format("select DATAINICIO, DATATERMINO from %s where %s = %d", table, key, code));
      if (held == before) continue;
      bool toldMoved = false;
      for (const std::string& line : Split(output, '\n')) {
        if (line.find(table) == std::string::npos || line.find(std::to_string(code)) == std::string::npos) continue;
        // The release's own words that the reason kept its days tell nothing of a day moved.
        if (line.find("mantiveram as suas datas") != std::string::npos) continue;
        toldMoved = toldMoved || line.find(had) != std::string::npos || line.find(dayFirst) != std::string::npos;
      }
      EXPECT_TRUE(toldMoved) << held.front() << "\n" << ending(output);
    }
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials22);

// A trigger of the customer's after each of 21.7.1's updates of ESOCIALEVENTO, whose code holds texts and comments
// written in the ways that its server reads: a count in ESOCIALCFG after a text or a comment that another reading would
// take as reaching past it stops the release before its first change naming the trigger; a count that stands only
// within a text or a comment lets it through with the rows of a run without the trigger.
TEST_P(CustomerDatabaseTrials22, TheCustomersCodeIsReadAsItsServerReadsIt) {
  at("21.7.0");
  const std::string count = counting;
  std::vector<ObjectsTrial> trials;
  if (onFirebird()) {
    const auto trigger = [](const std::string& body) {
      return std::vector<std::string>{
          "create table CLI_LOG (LINHA varchar(60))",
          "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin " + body + "; end"};
    };
    trials = {
        {"a line comment holding a comment's opening", false, "CLI_CONTA",
         trigger("-- kept apart /*\n" + count + "; insert into CLI_LOG values ('*/')")},
        {"a text holding a line comment's opening", false, "CLI_CONTA",
         trigger("insert into CLI_LOG values ('--'); " + count)},
        {"two q'' texts each holding a quote", false, "CLI_CONTA",
         trigger("insert into CLI_LOG values (q'!'!'); " + count + "; insert into CLI_LOG values (q'!'!')")},
        {"a q'' text holding a comment's opening", false, "CLI_CONTA",
         trigger("insert into CLI_LOG values (q'!/*!'); " + count + "; insert into CLI_LOG values ('*/')")},
        {"a count within a q'' text alone", true, "CLI_CONTA",
         trigger("insert into CLI_LOG values (q'!'; update ESOCIALCFG set FASEAMENTO = 1; '!')")},
    };
  } else {
    const std::vector<std::string> log{"create table CLI_LOG (LINHA varchar(60))"};
    trials = {
        {"a text holding a line comment's opening", false, "cli_conta",
         pgOnEachUpdate("insert into CLI_LOG values ('--'); " + count, log)},
        {"an E'' text with an escaped quote", false, "cli_conta",
         pgOnEachUpdate("insert into CLI_LOG values (E'it\\'s'); " + count, log)},
        {"a dollar-quoted text with a quote", false, "cli_conta",
         pgOnEachUpdate("insert into CLI_LOG values ($t$it's$t$); " + count, log)},
        {"a formatted count of values alone", false, "cli_conta",
         pgOnEachUpdate("execute format('update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + %s', 1)", log)},
        {"a formatted count by a numbered place", false, "cli_conta",
         pgOnEachUpdate("execute format('update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + %1$s', 1)", log)},
        {"a formatted select by a numbered place", true, "cli_conta",
         pgOnEachUpdate("execute format('select count(*) from CLI_LOG where LINHA = %1$L', 'a')", log)},
        {"a formatted select with a percent written out", true, "cli_conta",
         pgOnEachUpdate("execute format('select count(*) from CLI_LOG where LINHA like %L || ''%%''', 'a')", log)},
        {"a count within a nested comment", true, "cli_conta",
         pgOnEachUpdate("/* kept apart /* once */ update ESOCIALCFG set FASEAMENTO = 1; */ insert into CLI_LOG values "
                        "('a')",
                        log)},
        {"a count within an E'' text alone", true, "cli_conta",
         pgOnEachUpdate("insert into CLI_LOG values (E'\\'; update ESOCIALCFG set FASEAMENTO = 1; --')", log)},
    };
  }
  eachAsWithoutOrStopped(run(), trials);
}

// The customer's trigger after each update of ESOCIALEVENTO keeps a line in a table of its own as the upgrade to 21.7.1
// begins; as 21.7.0 runs, another session makes it count in ESOCIALCFG too, and stays connected or leaves. 21.7.1,
// which updates ESOCIALEVENTO, reads the trigger as it is then: it stops before its first change naming it, or goes
// through with the configuration's count as it was.
TEST_P(CustomerDatabaseTrials22, ARoutineThatAnotherSessionChangesBetweenReleasesIsReadAsItIsThen) {
  for (const bool stays : {true, false}) {
    SCOPED_TRACE(stays ? "the session stays" : "the session leaves");
    untilTheSessionComesInTime([&](bool& late) {
      startAt("21.6.2");
      overServer();
      execute("create table CLI_LOG (LINHA varchar(60))");
      make({"create function cli_conta() returns trigger language plpgsql as $$ begin insert into CLI_LOG values "
            "('a'); return null; end $$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"},
           {"create trigger CLI_CONTA for ESOCIALEVENTO after update as begin insert into CLI_LOG values ('a'); end"});
      const std::string before = counted();
      const std::string changed =
          onFirebird() ? Format("alter trigger CLI_CONTA as begin %s; end", counting)
                       : Format(
                             "create or replace function cli_conta() returns trigger language plpgsql as $$ begin %s; "
                             "return null; end $$",
                             counting);
      MetASession met = upgradeMeetingASession("--to 21.7.1 --without-tables", "21.7.0: ", [&](TnSQLConnection& other) {
        other.ExecuteDirect(changed);
        late = recorded("21.7.0");
        if (!stays) other.Close();
      });
      met.other.reset();
      embeddedAgain();
      if (late) return;
      RecordProperty(stays ? "stays" : "leaves", ending(met.output));
      if (WEXITSTATUS(met.status) == 0) {
        EXPECT_EQ(release(), "21.7.1");
        EXPECT_EQ(counted(), before) << ending(met.output);
      } else {
        EXPECT_THAT(met.output, HasSubstr("release 21.7.1 stopped before its first change")) << ending(met.output);
        EXPECT_THAT(UpperCase(met.output), HasSubstr("CLI_CONTA")) << ending(met.output);
        EXPECT_EQ(release(), "21.7.0");
      }
    });
  }
}

// On PostgreSQL 21.7.1's updates of ESOCIALEVENTO set off a trigger of the customer's that writes a table of its own,
// one of whose columns has a default that calls a routine counting in ESOCIALCFG. The server works the default out
// wherever a write leaves the column to it, with or without naming it: values for fewer columns than the table has,
// default values, the column given DEFAULT in an insert or an update. The release stops before its first change
// naming the configuration, or goes through with the configuration as without the trigger; where the column is given
// a value in a list without names, it goes through.
TEST_P(CustomerDatabaseTrials22, ADefaultThatAWriteLeavesToTheServerCountsHoweverItIsLeft) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird default is a constant, and calls no routine";
  const std::vector<std::string> registry = countingDefaultsRegistry();
  at("21.7.0");
  const auto leaving = [&](const char* name, const char* write) {
    return ObjectsTrial{.name = name, .named = "ESOCIALCFG", .statements = pgOnEachUpdate(write, registry)};
  };
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1",
       [&] {
         return rows(
             "select cast(FASEAMENTO as text) from ESOCIALCFG union all select cast(DATAFINAL as text) from "
             "ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 1801");
       }},
      {leaving("values for fewer columns", "insert into CLI_REGISTRO values (1)"),
       leaving("a select of fewer columns", "insert into CLI_REGISTRO select 1"),
       leaving("default values", "insert into CLI_REGISTRO default values"),
       leaving("the column given DEFAULT in an insert", "insert into CLI_REGISTRO (N, M) values (1, default)"),
       leaving("the column given DEFAULT in an update", "update CLI_REGISTRO set M = default"),
       {.name = "every column given in a list without names",
        .goesThrough = true,
        .statements = pgOnEachUpdate("insert into CLI_REGISTRO values (1, 1)", registry)}});
}

// 21.7.1 ends eSocial event S-1801 on 2021-06-30 at its step. The customer's rules over the event's end refuse that
// day: a domain of the end (on PostgreSQL also one over another domain), a check that reads another table of the
// customer's (Firebird) or calls a routine, or one not validated over the rows already there (PostgreSQL). The
// release stops before its first change naming the rule, where it would fail midway at its step.
TEST_P(CustomerDatabaseTrials22, AnEndThatTheCustomersRulesRefuseIsNamedBeforeTheRelease) {
  at("21.7.0");
  std::vector<ObjectsTrial> trials{
      {.name = "a domain of the end",
       .named = "CLI_FIM",
       .statements = {"create domain CLI_FIM as date check (value is null or value <> date '2021-06-30')",
                      retyped("ESOCIALEVENTO", "DATAFINAL", "CLI_FIM")}}};
  if (onFirebird()) {
    trials.push_back(
        {.name = "a check that reads a table of the customer's",
         .named = "CLI_ABERTO",
         .statements = {"create table CLI_ABERTOS (CODIGO integer)", "insert into CLI_ABERTOS values (1801)",
                        "alter table ESOCIALEVENTO add constraint CLI_ABERTO check (DATAFINAL is null or "
                        "not exists (select 1 from CLI_ABERTOS where CODIGO = CODIGOEVENTOESOCIAL))"}});
  } else {
    trials.push_back(
        {.name = "a domain over a domain of the end",
         .named = "CLI_DIA",
         .statements = {"create domain CLI_DIA as date check (value is null or value <> date "
                        "'2021-06-30')",
                        "create domain CLI_FIM as CLI_DIA", retyped("ESOCIALEVENTO", "DATAFINAL", "CLI_FIM")}});
    trials.push_back(
        {.name = "a check that calls a routine",
         .named = "CLI_ABERTO",
         .statements = {"create function cli_aberto(codigo integer, fim date) returns boolean language sql "
                        "immutable as $$ select codigo <> 1801 or fim is null $$",
                        "alter table ESOCIALEVENTO add constraint CLI_ABERTO check "
                        "(cli_aberto(CODIGOEVENTOESOCIAL, DATAFINAL))"}});
    trials.push_back({.name = "a check not validated",
                      .named = "CLI_ABERTO",
                      .statements = {"alter table ESOCIALEVENTO add constraint CLI_ABERTO check (CODIGOEVENTOESOCIAL "
                                     "<> 1801 or DATAFINAL is null) not valid"}});
  }
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [&] { return rows("select CODIGOEVENTOESOCIAL, DATAFINAL from ESOCIALEVENTO order by 1"); }},
      trials);
}

// 21.5.0 puts the simplified layout's start off from 2021-05-10 to the 17th: a reason of dismissal that starts on the
// 10th and ends before the 17th keeps its days, and is told so; every reason that ends on the 9th ends on the 16th.
// The customer's reason 92 starts on the 10th and ends on the 9th, before it starts, as a mistyped row does: 21.5.0
// keeps its days and says so, or tells each day that it moved. What it says is what the row holds: the release's own
// words that the reason kept its days name its end of the 9th, and the end moved all the same.
TEST_P(CustomerDatabaseTrials22, AReasonToldAsKeepingItsDaysKeepsThem) {
  reasonsDaysKeptOrToldMoved(92, "date '2021-05-09'", "2021-05-09");
}

// The same, where reason 93 starts on the 10th and has no end: it starts on the 17th, told with the day it had.
TEST_P(CustomerDatabaseTrials22, AReasonWithNoEndMovedByTheDelayedLayoutIsTold) {
  reasonsDaysKeptOrToldMoved(93, "null", "2021-05-10");
}

// 21.5.0 opens eSocial natures 9209 and 9210 again, which the customer holds ended on 2020-12-31: their end becomes
// NULL. The customer gives every open nature an end far off, 2099-12-31, and holds the end NOT NULL: by a domain with
// that default, by the column itself, or by a check of the table. The release stops before its first change naming what
// refuses the NULL, the rows 9209 and 9210 and the statement that drops it, where it would fail midway, or goes through
// with the natures as without it.
// (It once failed midway, exit 1, at "Atualizando Data final da validade na Tabela ESOCIALEVENTO", after its first
// changes; where the column itself was NOT NULL it said that "a check or a trigger on ESOCIALEVENTO holds the row to
// other ends".)
TEST_P(CustomerDatabaseTrials22, AnEndReopenedThatTheCustomerHoldsNotNullIsNamedBeforeTheRelease) {
  const std::string read = naturesEndedThatTheNextReleaseOpens();
  eachAsWithoutOrStopped(
      {"21.4.1", "21.5.0", [&] { return rows(read); }},
      {{.name = "a domain NOT NULL with a default",
        .named = "CLI_FIM",
        .statements = {"create domain CLI_FIM as date default date '2099-12-31' not null",
                       retyped("ESOCIALEVENTO", "DATAFINAL", "CLI_FIM")}},
       {.name = "the column NOT NULL",
        .named = "ESOCIALEVENTO.DATAFINAL",
        .statements = {onFirebird() ? "alter table ESOCIALEVENTO alter DATAFINAL set not null"
                                    : "alter table ESOCIALEVENTO alter column DATAFINAL set not null"}},
       {.name = "a check of the table",
        .named = "CLI_COM_FIM",
        .statements = {"alter table ESOCIALEVENTO add constraint CLI_COM_FIM check (DATAFINAL is not null)"}}});
}

// 21.7.1 adds eSocial natures (1901, 2903 and others) leaving their end out, which the server gives its default. The
// customer gave the end a default that its own rule refuses: a domain whose default its check refuses, or a default
// of the column that a check of the table refuses, or (on PostgreSQL) a domain's default that the check of the domain
// under it refuses, or the default of the domain under it that its own check refuses. The release stops before its
// first change naming the rule, where it would fail midway at its first insert.
TEST_P(CustomerDatabaseTrials22, ADefaultThatTheCustomersRuleRefusesIsNamedBeforeTheRelease) {
  at("21.7.0");
  std::vector<ObjectsTrial> trials{
      {.name = "a domain whose default its check refuses",
       .named = "CLI_FIM",
       .statements = {"create domain CLI_FIM as date default '2000-01-01' check (value is null or value <> date "
                      "'2000-01-01')",
                      retyped("ESOCIALEVENTO", "DATAFINAL", "CLI_FIM")}},
      {.name = "a default of the column that a check of the table refuses",
       .named = "CLI_SEM_PADRAO",
       .statements = {onFirebird() ? "alter table ESOCIALEVENTO alter DATAFINAL set default '2000-01-01'"
                                   : "alter table ESOCIALEVENTO alter column DATAFINAL set default '2000-01-01'",
                      "alter table ESOCIALEVENTO add constraint CLI_SEM_PADRAO check (DATAFINAL is null or "
                      "DATAFINAL <> date '2000-01-01')"}}};
  if (!onFirebird()) {
    trials.push_back({.name = "a domain's default that the check of the domain under it refuses",
                      .named = "CLI_DIA",
                      .statements = {"create domain CLI_DIA as date check (value is null or value <> date "
                                     "'2000-01-01')",
                                     "create domain CLI_FIM as CLI_DIA default '2000-01-01'",
                                     retyped("ESOCIALEVENTO", "DATAFINAL", "CLI_FIM")}});
    trials.push_back({.name = "the default of the domain under it that the domain's check refuses",
                      .named = "CLI_FIM",
                      .statements = {"create domain CLI_DIA as date default '2000-01-01'",
                                     "create domain CLI_FIM as CLI_DIA check (value is null or value <> date "
                                     "'2000-01-01')",
                                     retyped("ESOCIALEVENTO", "DATAFINAL", "CLI_FIM")}});
  }
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [&] { return rows("select CODIGOEVENTOESOCIAL, DATAFINAL from ESOCIALEVENTO order by 1"); }},
      trials);
}

// 22.10.1 copies a pay item's moment, 10:00:00.45 on 2022-02-28, into its history, whose moment the customer made a
// domain of fewer places of a second: over timestamp(0), or over another domain of timestamp(1). The moment loses a
// fraction alone, its day and second as they were: the release copies it and tells the row with the moment that it
// had, as where the column itself is of fewer places; or it stops before its first change naming the column.
TEST_P(CustomerDatabaseTrials22, AMomentCopiedIntoADomainOfFewerPlacesOfASecondIsTold) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's moments have no precision of the customer's";
  startAt("22.10.0");
  execute(
      "update EVENTO set CODIGOESTRUT = '04.02.99.01', INCIDESOCIALIRRF = 11, DATAHORALCTO = '2022-02-28 "
      "10:00:00.45' where CODIGOEVENTO = (select min(CODIGOEVENTO) from EVENTO)");
  const std::vector<std::pair<std::string, std::vector<std::string>>> domains{
      {"a domain over timestamp(0)", {"create domain cli_momento as timestamp(0)"}},
      {"a domain over a domain of timestamp(1)",
       {"create domain cli_decimo as timestamp(1)", "create domain cli_momento as cli_decimo"}}};
  for (const auto& domain : domains) {
    SCOPED_TRACE(domain.first);
    onACopy([&] {
      for (const std::string& sql : domain.second) execute(sql);
      execute("alter table EVENTOHISTORICO alter column DATAHORALCTO type cli_momento");
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.10.1 --without-tables"));
      if (exitCode == 0) {
        EXPECT_THAT(output, HasSubstr("EVENTOHISTORICO.DATAHORALCTO, um momento que aqui guarda menos casas de um "
                                      "segundo"))
            << ending(output);
        EXPECT_THAT(output, HasSubstr("era 2022-02-28 10:00:00.45")) << ending(output);
      } else {
        EXPECT_THAT(output, HasSubstr("release 22.10.1 stopped before its first change")) << ending(output);
        EXPECT_THAT(UpperCase(output), HasSubstr("EVENTOHISTORICO.DATAHORALCTO")) << ending(output);
      }
    });
  }
}

// 21.9.1 makes the day of each eSocial import's stage a moment, by a cast. The customer made the day a text, and
// stage 901 holds 2021-09-10 written otherwise: a blank or a tab around it, a month of one digit, an hour of
// midnight after it, no dashes, a year of two digits, day first between dots; or the year 0. The release carries the
// stage at 2021-09-10, as on the application's day, or stops before its first change naming the column, with every row
// as it was; it never fails midway nor gives another day.
TEST_P(CustomerDatabaseTrials22, AStagesDayWrittenOtherwiseIsCarriedAsItsDayOrNamed) {
  startAt("21.9.0");
  execute(
      "insert into IMPDADOSESOCIALETAPA (CODIGOEMPRESA, SEQ, CODIGOETAPA, NOMEETAPA, STATUSIMPDADOSESOCIAL, "
      "DATAHORA) values (1, 901, 1, 'Importação S-2200', 2, '2021-09-10')");
  const std::vector<std::string> madeAText =
      onFirebird() ? std::vector<std::string>{"alter table IMPDADOSESOCIALETAPA add CLI_TEXTO varchar(20)",
                                              "update IMPDADOSESOCIALETAPA set CLI_TEXTO = cast(cast(DATAHORA as date) "
                                              "as varchar(20))",
                                              "alter table IMPDADOSESOCIALETAPA drop DATAHORA",
                                              "alter table IMPDADOSESOCIALETAPA alter CLI_TEXTO to DATAHORA"}
                   : std::vector<std::string>{
                         "alter table IMPDADOSESOCIALETAPA alter column DATAHORA type "
                         "varchar(20)"};
  const std::string tab = onFirebird() ? "ascii_char(9)" : "chr(9)";
  std::vector<ObjectsTrial> trials;
  for (const auto& [name, written] :
       std::vector<std::pair<std::string, std::string>>{{"a blank before", "' 2021-09-10'"},
                                                        {"a blank after", "'2021-09-10 '"},
                                                        {"a tab after", "'2021-09-10' || " + tab},
                                                        {"a month of one digit", "'2021-9-10'"},
                                                        {"midnight after", "'2021-09-10 00:00'"},
                                                        {"no dashes", "'20210910'"},
                                                        {"the year 0", "'0000-09-10'"},
                                                        {"a year of two digits", "'21-09-10'"},
                                                        {"day first between dots", "'10.09.2021'"}}) {
    std::vector<std::string> statements = madeAText;
    statements.push_back(Format("update IMPDADOSESOCIALETAPA set DATAHORA = %s where SEQ = 901", written));
    trials.push_back({.name = name, .named = "IMPDADOSESOCIALETAPA.DATAHORA", .statements = statements});
  }
  eachAsWithoutOrStopped(
      {"21.9.0", "21.9.1", [&] { return rows("select SEQ, DATAHORA from IMPDADOSESOCIALETAPA order by 1"); }}, trials);
}

// On Firebird the customer's view over the entries' history, which 22.2.0 widens, writes two of its texts as
// Firebird's q'' texts, each holding a quote. The release widens the column with the view kept as the customer wrote
// it, or stops before its first change naming the view; it never fails midway on the view's text (the runner's own
// reading of escapes in braces once took a brace inside a q'' text for one, and refused the view's statement).
TEST_P(CustomerDatabaseTrials22, AViewWithQuotedTextsOverAColumnThatAReleaseWidensIsKept) {
  if (!onFirebird()) GTEST_SKIP() << "q'' texts are Firebird's";
  historysViewKept("SELECT COMPLHIST, q'{'}' AS ASPA, q'{'}' AS OUTRA FROM LCTOFISSAI");
}

// The same, where the view's text holds a line comment with a quote in it, before a text that holds a brace.
TEST_P(CustomerDatabaseTrials22, AViewWithACommentOverAColumnThatAReleaseWidensIsKept) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL makes the view again from its own writing of it";
  historysViewKept("SELECT COMPLHIST, -- the customer's mark\n'''' AS ASPA, '{' AS OUTRA FROM LCTOFISSAI");
}

// The same, where another view of the customer's is made over that view.
TEST_P(CustomerDatabaseTrials22, AViewUnderAViewOverAColumnThatAReleaseWidensIsKept) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL makes the views again from its own writing of them";
  historysViewKept("SELECT COMPLHIST, '''' AS ASPA FROM LCTOFISSAI",
                   "CREATE VIEW CLI_HISTORICOS_LONGOS AS SELECT COMPLHIST, ASPA FROM CLI_HISTORICOS WHERE "
                   "CHAR_LENGTH(COMPLHIST) > 100;\n");
  EXPECT_EQ(query("select count(*) from CLI_HISTORICOS_LONGOS"),
            query("select count(*) from LCTOFISSAI where char_length(COMPLHIST) > 100"));
}

// On Firebird the customer made an expense's day a text in place, and reads it as it would a day: in a check of the
// table, in a trigger that keeps a line in a table of its own, in a procedure and in a view. 22.6.0 reads the day: it
// stops before its first change with the statements that make the column a day again. Those statements, run as
// printed once what the stop names is taken away, make it one, and the release then goes through, each object made
// again.
TEST_P(CustomerDatabaseTrials22, AnExpensesDayReadByTheCustomersObjectsIsMadeADayAgainAsTheStopSays) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's stop asks for the day back in words of its own";
  madeADayAgainAsTheStopSays(
      {{"CLI_DESPESA_RECENTE",
        "alter table FUNCPLANOSAUDEDESPESA add constraint CLI_DESPESA_RECENTE check (DATA is null or DATA >= "
        "'2000-01-01')",
        "alter table FUNCPLANOSAUDEDESPESA drop constraint CLI_DESPESA_RECENTE"},
       {"CLI_DESPESA_ANTIGA",
        "create trigger CLI_DESPESA_ANTIGA for FUNCPLANOSAUDEDESPESA after insert as begin if (new.DATA < "
        "'2010-01-01') then insert into CLI_LOG values ('antiga'); end",
        "drop trigger CLI_DESPESA_ANTIGA"},
       {"CLI_PRIMEIRA_DESPESA",
        "create procedure CLI_PRIMEIRA_DESPESA returns (DIA varchar(10)) as begin select min(DATA) from "
        "FUNCPLANOSAUDEDESPESA into DIA; suspend; end",
        "drop procedure CLI_PRIMEIRA_DESPESA"},
       expensesView()});
}

// On PostgreSQL the same expense's day made a text, read by a view of the customer's: the server retypes no column
// under a view. 22.6.0 stops before its first change naming the column, and the view that must go first.
TEST_P(CustomerDatabaseTrials22, AnExpensesDayMadeATextUnderAViewNamesTheViewOnPostgreSQL) {
  if (onFirebird()) GTEST_SKIP() << "the Firebird stop's statements are tried above";
  startAt("22.5.1");
  execute("alter table FUNCPLANOSAUDEDESPESA alter column DATA type varchar(10)");
  execute("create view CLI_DESPESAS as select SEQ, DATA from FUNCPLANOSAUDEDESPESA");
  const std::string stop = stopsBeforeItsFirstChange("22.6.0", {"FUNCPLANOSAUDEDESPESA.DATA"});
  EXPECT_THAT(UpperCase(stop), HasSubstr("CLI_DESPESAS")) << ending(stop);
}

// The same, where a view of the customer's is made over the view that reads the day: Firebird drops neither view
// while the other is over it, and the stop names both, the last made first.
TEST_P(CustomerDatabaseTrials22, AnExpensesDayReadByAViewUnderAViewIsMadeADayAgainAsTheStopSays) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's stop asks for the day back in words of its own";
  madeADayAgainAsTheStopSays(
      {expensesView(),
       {"CLI_DESPESAS_ANTIGAS", "create view CLI_DESPESAS_ANTIGAS as select SEQ from CLI_DESPESAS where DATA < '2010'",
        "drop view CLI_DESPESAS_ANTIGAS"}});
}

// The same, where the customer gave the table a computed column that reads the day: Firebird drops no column under
// it, and the stop names it with the other readers, to be taken away first and made again after.
TEST_P(CustomerDatabaseTrials22, AnExpensesDayReadByAComputedColumnIsMadeADayAgainAsTheStopSays) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's stop asks for the day back in words of its own";
  madeADayAgainAsTheStopSays(
      {{"CLI_ANO", "alter table FUNCPLANOSAUDEDESPESA add CLI_ANO computed by (substring(DATA from 1 for 4))",
        "alter table FUNCPLANOSAUDEDESPESA drop CLI_ANO"}});
}

}  // namespace
}  // namespace tests
