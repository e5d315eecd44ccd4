// On PostgreSQL, code of the customer's whose plain texts take backslash escapes as it runs though it holds no such
// setting of its own: a trigger function that turns them on by a statement of its body, and one that a routine with
// that setting calls, which runs under its caller's. What 21.7.1 decides about the trigger that its updates of
// ESOCIALEVENTO set off is what that code does where it runs.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class EscapesTurnedOnByCode : public CustomersTriggersFixture {
 protected:
  /// A text that the code runs, which writes ESOCIALCFG outside its texts only where it is read with escapes.
  static constexpr const char* countedWithEscapes =
      "execute 'select ''a\\\\''; select ''; update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; "
      "select '''''";
  /// A text that the code runs, which writes CLI_LOG alone where it is read with escapes, and ESOCIALCFG otherwise.
  static constexpr const char* loggedWithEscapes =
      "execute 'insert into CLI_LOG values (''a\\\\''; update ESOCIALCFG set FASEAMENTO = 1; --'')'";

  /// A text that the code runs, which writes ESOCIALCFG outside its texts only where it is read as standard.
  static constexpr const char* countedAsStandard =
      "execute 'select ''a\\\\'' where false; update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; --'''";

  /// CLI_LOG, and the trigger function cli_conta of `body`, its setting `options`, after each update of ESOCIALEVENTO.
  static std::vector<std::string> onEachUpdate(const std::string& body, const std::string& options = {},
                                               const std::vector<std::string>& before = {}) {
    std::vector<std::string> made{"create table CLI_LOG (LINHA varchar(60))"};
    made.insert(made.end(), before.begin(), before.end());
    made.push_back(
        Format("create function cli_conta() returns trigger language plpgsql %s as $$ begin %s; return null; end $$",
               options, body));
    made.emplace_back(
        "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()");
    return made;
  }

  /// cli_conta turning escapes on by its own statement, `set` or `set_config`, before `runs`.
  static std::vector<std::string> turningThemOn(const std::string& turns, const std::string& runs) {
    return onEachUpdate(turns + "; " + runs);
  }

  /// cli_conta, whose own setting takes escapes, calling cli_faz of `runs`, which has none.
  static std::vector<std::string> callingWithThem(const std::string& runs) {
    return onEachUpdate(
        "perform cli_faz()", "set standard_conforming_strings = off",
        {Format("create function cli_faz() returns void language plpgsql as $$ begin %s; end $$", runs)});
  }
};

INSTANTIATE_TEST_SUITE_P(, EscapesTurnedOnByCode, testing::Values(TTipoCon::PostgreSQL), tests::serverName);

// Escapes turned on by the trigger's own statement, however the server takes its name and value (quoted, between
// dollar tags, by an update of the settings' view), or by the routine that calls it.
// A count in ESOCIALCFG that stands outside the texts of the statement run, as the server reads it there, stops the
// release before its first change naming the trigger; one within a text kept in the customer's log lets it through
// with the rows of a run without the trigger.
// (Read as standard, each count went through, exit 0, FASEAMENTO counted at each update, untold.)
TEST_P(EscapesTurnedOnByCode, ATextRunWhereTheCodeTakesEscapesIsReadAsItRuns) {
  at("21.7.0");
  const std::string set = "set standard_conforming_strings = off";
  const std::string setConfig = "perform set_config('standard_conforming_strings', 'off', true)";
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }},
      {
          {"counted after its own set", false, "cli_conta", turningThemOn(set, countedWithEscapes)},
          {"logged after its own set", true, "cli_conta", turningThemOn(set, loggedWithEscapes)},
          {"counted after its own set_config", false, "cli_conta", turningThemOn(setConfig, countedWithEscapes)},
          {"counted after its set of the quoted name", false, "cli_conta",
           turningThemOn("set \"standard_conforming_strings\" = off", countedWithEscapes)},
          {"counted after its set of the quoted value", false, "cli_conta",
           turningThemOn("set standard_conforming_strings = \"off\"", countedWithEscapes)},
          {"counted after its set_config of a value between dollar tags", false, "cli_conta",
           turningThemOn("perform set_config('standard_conforming_strings', $v$off$v$, true)", countedWithEscapes)},
          {"counted after its update of the settings' view", false, "cli_conta",
           turningThemOn("update pg_settings set setting = 'off' where name = 'standard_conforming_strings'",
                         countedWithEscapes)},
          {"counted by the routine that it calls", false, "cli_conta", callingWithThem(countedWithEscapes)},
          {"logged by the routine that it calls", true, "cli_conta", callingWithThem(loggedWithEscapes)},
      });
}

// Escapes turned on and then off again by the code's own statements: texts after those run as standard, where a count
// in ESOCIALCFG outside them stops the release before its first change naming the trigger.
// (Read with escapes to the end, each went through, exit 0, FASEAMENTO counted at each update, untold.)
TEST_P(EscapesTurnedOnByCode, ATextRunAfterTheCodeTurnsEscapesOffAgainIsReadAsStandard) {
  at("21.7.0");
  const std::string set = "set standard_conforming_strings = off; ";
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }},
      {
          {"after reset", false, "cli_conta",
           turningThemOn(set + "reset standard_conforming_strings", countedAsStandard)},
          {"after reset all", false, "cli_conta", turningThemOn(set + "reset all", countedAsStandard)},
          {"after set to default", false, "cli_conta",
           turningThemOn(set + "set standard_conforming_strings to default", countedAsStandard)},
          {"after set_config on", false, "cli_conta",
           turningThemOn(set + "perform set_config('standard_conforming_strings', 'on', false)", countedAsStandard)},
          {"logged after reset, then turned on again", true, "cli_conta",
           turningThemOn(set + "reset standard_conforming_strings; " + set + "perform 1", loggedWithEscapes)},
      });
}

// A routine of the customer's of no setting of its own, cli_liga, that turns escapes on for the session, by `set` or
// by set_config for the transaction, called by the trigger before a text that it runs: the trigger's code runs with
// escapes past the call. A count in ESOCIALCFG outside that text, as the server reads it there, stops the release
// before its first change naming the trigger; one within a text kept in the customer's log lets it through with the
// rows of a run without the trigger, as it does where cli_liga turns them off again before it ends.
// (Read as standard, the count went through, exit 0, FASEAMENTO counted at each update, untold.)
TEST_P(EscapesTurnedOnByCode, ATextRunAfterACallThatTurnsEscapesOnIsReadWithThem) {
  at("21.7.0");
  const auto afterTheCall = [](const std::string& turns, const char* runs) {
    return onEachUpdate(
        std::string("perform cli_liga(); ") + runs, "",
        {Format("create function cli_liga() returns void language plpgsql as $$ begin %s; end $$", turns)});
  };
  const std::string set = "set standard_conforming_strings = off";
  const std::string setConfig = "perform set_config('standard_conforming_strings', 'off', true)";
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }},
      {
          {"counted after a call that sets them", false, "cli_conta", afterTheCall(set, countedWithEscapes)},
          {"counted after a call that sets them by set_config", false, "cli_conta",
           afterTheCall(setConfig, countedWithEscapes)},
          {"logged after a call that sets them", true, "cli_conta", afterTheCall(setConfig, loggedWithEscapes)},
          {"counted as standard after a call that turns them off again", false, "cli_conta",
           afterTheCall(set + "; reset standard_conforming_strings", countedAsStandard)},
      });
}

// A routine of the customer's, cli_faz, that runs a text and then turns escapes on for the session: called twice by
// the trigger at one update, its second run takes the text with escapes, where it counts in ESOCIALCFG outside its
// texts. Or one of no setting of its own that counts outside its texts only as standard, called by a routine whose
// own setting takes escapes and directly by the trigger, where it runs as standard. Or one that counts only with
// escapes, called by the trigger after another that turns them on for the session. Each stops the release before its
// first change naming the trigger.
// (Read one way alone, each went through, exit 0, FASEAMENTO counted, untold: the first routine's text before its `set`
// as standard, though it runs with escapes from its second call in the session on; the second with escapes, as its
// caller of the setting runs it.)
TEST_P(EscapesTurnedOnByCode, ARoutineRunBothWaysInOneSessionIsReadBothWays) {
  at("21.7.0");
  const std::string countedOnItsSecondRun =
      "execute 'select ''a\\'', ''; update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; select 1 --'''";
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }},
      {
          {"run again after it turned them on", false, "cli_conta",
           onEachUpdate("perform cli_faz(); perform cli_faz()", "",
                        {Format("create function cli_faz() returns void language plpgsql as $$ begin %s; set "
                                "standard_conforming_strings = off; end $$",
                                countedOnItsSecondRun)})},
          {"called directly as well", false, "cli_conta",
           onEachUpdate("perform cli_faz()", "",
                        {Format("create function cli_faz() returns void language plpgsql as $$ begin %s; end $$",
                                countedAsStandard),
                         "create function cli_escapa() returns void language plpgsql set standard_conforming_strings "
                         "= off as $$ begin perform cli_faz(); end $$"})},
          {"called after another turned them on for the session", false, "cli_conta",
           onEachUpdate("perform cli_liga(); perform cli_faz()", "",
                        {"create function cli_liga() returns void language plpgsql as $$ begin set "
                         "standard_conforming_strings = off; end $$",
                         Format("create function cli_faz() returns void language plpgsql as $$ begin %s; end $$",
                                countedWithEscapes)})},
      });
}

// A helper routine of the customer's that runs the statement that a trigger function gives it, called otherwise than
// by the places of its arguments alone: by the names of its parameters (`=>` or `:=`, in any order, after arguments
// by their places too), with one left to its default. What the helper runs is what the call gives it: a count in
// ESOCIALCFG stops the release before its first change naming the trigger, or goes through with the rows of a run
// without it; a line in the customer's own log goes through.
// (Read by names, each stopped the release, the customer's log among them: the helper was read without what the call
// gave it, as one that runs a statement made as it runs.)
TEST_P(EscapesTurnedOnByCode, AStatementGivenToAHelperByTheNameOfItsParameterIsReadAsTheHelperRunsIt) {
  at("21.7.0");
  const std::string counted = "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'";
  const std::string logged = "'insert into CLI_LOG values (''x'')'";
  const std::string bothGiven = "cli_envia(alvo text, sql text default 'select 1')";
  const std::string bothLeft = "cli_envia(alvo text default 'a', sql text default 'select 1')";
  const auto calling = [](const std::string& call, const std::string& helper) {
    return onEachUpdate(
        "perform " + call, "",
        {Format("create function %s returns void language plpgsql as $f$ begin execute sql; end $f$", helper)});
  };
  eachAsWithoutOrStopped(
      escapesRun(),
      {
          {"counted by =>", false, "cli_conta", calling("cli_envia('a', sql => " + counted + ")", bothGiven)},
          {"logged by =>", true, "cli_conta", calling("cli_envia('a', sql => " + logged + ")", bothGiven)},
          {"counted by :=", false, "cli_conta", calling("cli_envia(sql := " + counted + ", alvo := 'a')", bothGiven)},
          {"logged by :=", true, "cli_conta", calling("cli_envia(sql := " + logged + ", alvo := 'a')", bothGiven)},
          {"counted by its name, the other left out", false, "cli_conta",
           calling("cli_envia(sql => " + counted + ")", bothLeft)},
          {"logged by its name, the other left out", true, "cli_conta",
           calling("cli_envia(sql => " + logged + ")", bothLeft)},
          {"counted by its place, another by its name", false, "cli_conta",
           calling("cli_envia(" + counted + ", alvo => 'a')", "cli_envia(sql text, alvo text default 'a')")},
      });
}

// The same, where the helper's own setting takes escapes in its plain texts: it runs the text that the call gives it
// with them, whether the call gives it by its place or by its name. A line in the customer's own log that holds the
// count within its text, as the helper reads it, goes through; the count outside a text stops the release or leaves
// the rows of a run without the trigger.
// (By name, the helper was read as the session reads, where the count stands outside the text.)
TEST_P(EscapesTurnedOnByCode, ATextGivenToAHelperThatTakesEscapesIsReadWithThemByPlaceOrByName) {
  at("21.7.0");
  const std::string counted =
      "'select ''a\\''; select ''; update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; select '''''";
  const std::string logged = "'insert into CLI_LOG values (''a\\''; update ESOCIALCFG set FASEAMENTO = 1; --'')'";
  const auto calling = [](const std::string& call) {
    return onEachUpdate("perform " + call, "",
                        {"create function cli_envia(sql text) returns void language plpgsql set "
                         "standard_conforming_strings = off as $f$ begin execute sql; end $f$"});
  };
  eachAsWithoutOrStopped(escapesRun(),
                         {
                             {"counted by place", false, "cli_conta", calling("cli_envia(" + counted + ")")},
                             {"logged by place", true, "cli_conta", calling("cli_envia(" + logged + ")")},
                             {"counted by name", false, "cli_conta", calling("cli_envia(sql => " + counted + ")")},
                             {"logged by name", true, "cli_conta", calling("cli_envia(sql => " + logged + ")")},
                         });
}

// A procedure of the customer's that runs the statement that a trigger gives it, called as each server takes it
// beyond the places within parentheses: on Firebird by `execute procedure P 'x'`, its arguments without parentheses,
// one left to its default or not; on PostgreSQL by `call`, its parameters by their names in another order. A count in
// ESOCIALCFG stops the release before its first change naming the trigger, or goes through with the rows of a run
// without it; a line in the customer's own log goes through.
// (Each stopped the release, the customer's log among them: the procedure was read without what the call gave it.)
class ProceduresCalledByTriggers : public CustomersTriggersFixture {};

INSTANTIATE_TEST_SUITE_P(, ProceduresCalledByTriggers, testing::Values(TTipoCon::Firebird, TTipoCon::PostgreSQL),
                         tests::serverName);

TEST_P(ProceduresCalledByTriggers, AStatementGivenToAProcedureIsReadAsTheProcedureRunsIt) {
  at("21.7.0");
  const std::string counted = "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'";
  const std::string logged = "'insert into CLI_LOG values (''x'')'";
  const auto calling = [this](const std::string& call) {
    if (onFirebird()) {
      return std::vector<std::string>{
          "create table CLI_LOG (LINHA varchar(60))",
          "create procedure CLI_ENVIA (SQL varchar(300), ALVO varchar(10) = 'a') as begin execute statement SQL; end",
          "create trigger CLI_CONTA for ESOCIALEVENTO after update as begin " + call + "; end"};
    }
    return pgOnEachUpdate(call, {"create table CLI_LOG (LINHA varchar(60))",
                                 "create procedure cli_envia(sql text, alvo text default 'a') language plpgsql as $f$ "
                                 "begin execute sql; end $f$"});
  };
  const auto trials =
      onFirebird()
          ? std::vector<ObjectsTrial>{{"counted alone", false, "CLI_CONTA",
                                       calling("execute procedure CLI_ENVIA " + counted)},
                                      {"logged alone", true, "CLI_CONTA",
                                       calling("execute procedure CLI_ENVIA " + logged)},
                                      {"counted with the other", false, "CLI_CONTA",
                                       calling("execute procedure CLI_ENVIA " + counted + ", 'b'")},
                                      {"logged with the other", true, "CLI_CONTA",
                                       calling("execute procedure CLI_ENVIA " + logged + ", 'b'")}}
          : std::vector<ObjectsTrial>{
                {"counted by names", false, "cli_conta",
                 calling("call cli_envia(alvo => 'b', sql => " + counted + ")")},
                {"logged by names", true, "cli_conta", calling("call cli_envia(alvo => 'b', sql => " + logged + ")")},
                {"logged by its name alone", true, "cli_conta", calling("call cli_envia(sql => " + logged + ")")}};
  eachAsWithoutOrStopped(escapesRun(), trials);
}

// What a procedure of the customer's runs, where the trigger's call leaves its statement to the parameter's default,
// or names the parameter in quotes as the procedure reads it, or calls it in a Firebird package beside routines that
// it never runs. A count in ESOCIALCFG stops the release before its first change naming the trigger; a line in the
// customer's own log goes through with the rows of a run without it.
// (Each stopped the release, the customer's log among them: the default's text was not read, a quoted name was given
// nothing, and a packaged procedure was read as its whole package.)
TEST_P(ProceduresCalledByTriggers, WhatAProcedureTakesByDefaultByAQuotedNameOrInAPackageIsReadAsItRuns) {
  at("21.7.0");
  const std::string counted = "'update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1'";
  const std::string logged = "'insert into CLI_LOG values (''x'')'";
  // The customer's log, the procedure `procedure` and a trigger of ESOCIALEVENTO that runs `call`.
  const auto calling = [this](const std::vector<std::string>& procedure, const std::string& call) {
    std::vector<std::string> made{"create table CLI_LOG (LINHA varchar(60))"};
    made.insert(made.end(), procedure.begin(), procedure.end());
    if (onFirebird()) {
      made.push_back("create trigger CLI_CONTA for ESOCIALEVENTO after update as begin " + call + "; end");
      return made;
    }
    return pgOnEachUpdate(call, made);
  };
  const auto byDefault = [&](const std::string& statement, const std::string& call) {
    return calling({onFirebird() ? "create procedure CLI_ENVIA (ALVO varchar(10), SQL varchar(300) = " + statement +
                                       ") as begin execute statement SQL; end"
                                 : "create procedure cli_envia(alvo text, sql text default " + statement +
                                       ") language plpgsql as $f$ begin execute sql; end $f$"},
                   call);
  };
  const auto quoted = [&](const std::string& call) {
    return calling({onFirebird() ? "create procedure CLI_ENVIA (\"Sql\" varchar(300)) as begin execute statement "
                                   "\"Sql\"; end"
                                 : "create procedure cli_envia(\"Sql\" text) language plpgsql as $f$ begin execute "
                                   "\"Sql\"; end $f$"},
                   call);
  };
  // A package whose procedure ENVIA runs what it is given, then OUTRA, which runs `other`; NUNCA, which nothing
  // calls, counts.
  const auto packaged = [&](const std::string& other, const std::string& call) {
    return calling({"create package CLI_PAC as begin procedure ENVIA (SQL varchar(300)); procedure OUTRA; procedure "
                    "NUNCA; end",
                    "create package body CLI_PAC as begin procedure ENVIA (SQL varchar(300)) as declare procedure "
                    "CLI_NADA as begin end begin execute statement SQL; execute procedure OUTRA; end procedure OUTRA "
                    "as begin " +
                        other +
                        "; end procedure NUNCA as begin update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + "
                        "1; end end"},
                   call);
  };
  const std::string inserted = "insert into CLI_LOG values ('y')";
  const auto trials =
      onFirebird()
          ? std::vector<ObjectsTrial>{{"counted by default", false, "CLI_CONTA",
                                       byDefault(counted, "execute procedure CLI_ENVIA 'b'")},
                                      {"logged by default", true, "CLI_CONTA",
                                       byDefault(logged, "execute procedure CLI_ENVIA 'b'")},
                                      {"counted by a quoted name", false, "CLI_CONTA",
                                       quoted("execute procedure CLI_ENVIA " + counted)},
                                      {"logged by a quoted name", true, "CLI_CONTA",
                                       quoted("execute procedure CLI_ENVIA " + logged)},
                                      {"counted in a package", false, "CLI_CONTA",
                                       packaged(inserted, "execute procedure CLI_PAC.ENVIA " + counted)},
                                      {"logged in a package", true, "CLI_CONTA",
                                       packaged(inserted, "execute procedure CLI_PAC.ENVIA " + logged)},
                                      {"counted by the package's other procedure", false, "CLI_CONTA",
                                       packaged("update ESOCIALCFG set FASEAMENTO = 1",
                                                "execute procedure CLI_PAC.ENVIA " + logged)}}
          : std::vector<ObjectsTrial>{
                {"counted by default", false, "cli_conta", byDefault(counted, "call cli_envia('b')")},
                {"logged by default", true, "cli_conta", byDefault(logged, "call cli_envia('b')")},
                {"logged by default, the other by its name", true, "cli_conta",
                 byDefault(logged, "call cli_envia(alvo => 'b')")},
                {"counted by a quoted name", false, "cli_conta", quoted("call cli_envia(\"Sql\" => " + counted + ")")},
                {"logged by a quoted name", true, "cli_conta", quoted("call cli_envia(\"Sql\" => " + logged + ")")},
                {"logged by its place, read in quotes", true, "cli_conta", quoted("call cli_envia(" + logged + ")")}};
  eachAsWithoutOrStopped(escapesRun(), trials);
}

// On PostgreSQL, a procedure of the customer's that takes backslash escapes by its own setting runs a statement that
// a trigger written as standard gives it: what the statement does is what it does read with escapes. Read as
// standard, each of those below would be one text, or write only the application's ESOCIALCFG.
// A write of ESOCIALCFG, of the trigger's own ESOCIALEVENTO or a raise stops the release before its first change
// naming the trigger; a line in the customer's log goes through with the rows of a run without it.
TEST_P(EscapesTurnedOnByCode, AStatementGivenToAProcedureThatTakesEscapesIsReadWithThem) {
  at("21.7.0");
  // The statement as the procedure receives it: the trigger gives it as a plain text.
  const auto calling = [](const std::string& statement) {
    return onEachUpdate("call cli_envia('" + StringReplace(statement, "'", "''") + "')", {},
                        {"create procedure cli_envia(sql text) language plpgsql set standard_conforming_strings = "
                         "off as $f$ begin execute sql; end $f$"});
  };
  const std::string hidden = "select 'a\\'' where false; ";
  eachAsWithoutOrStopped(
      escapesRun(),
      {{"counted", false, "cli_conta",
        calling(hidden + "update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; --")},
       {"the trigger's own table written", false, "cli_conta",
        calling(hidden + "update ESOCIALEVENTO set DESCRICAO = DESCRICAO || 'x'; --")},
       {"raised", false, "cli_conta", calling(hidden + "do $d$ begin raise exception 'recusado'; end $d$; --")},
       {"logged", true, "cli_conta",
        calling("insert into CLI_LOG values ('a\\'); update ESOCIALCFG set FASEAMENTO = 1; --')")}});
}

}  // namespace
}  // namespace tests
