// A customer's database that meets what the releases keep and tell of it once more, written another way or met
// elsewhere in the chain: days that a release writes over moments that the customer made of them, on the same day at a
// later hour too, with a run killed between; temporary tables under an application table's name made by code that
// runs a text as it is written in other ways. Each ends with every row of the application's tables as a run without
// the customer's objects leaves them, or told, or as they were before a stop that names what stopped it.

#include <csignal>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class CustomerDatabaseTrials20 : public CustomersTriggersFixture {
 protected:
  /// The notices that a run shows at its end, under their heading; empty where it shows none.
  static std::string noticesOf(const std::string& output) {
    const auto at = output.find("\nNotices");
    return at == std::string::npos ? std::string() : output.substr(at);
  }

  /// How many times `word` stands in `text`.
  static int timesIn(const std::string& text, const std::string& word) {
    int found = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++found;
    return found;
  }

  /// Upgrades copies of the database to `target`: once whole, and then killed with SIGKILL as the runner shows each
  /// of its lines from the step that begins `from` on, each followed by a run again. `judged` is given what the
  /// whole run printed, and what each run again printed, with the database as that run left it.
  void killedAtEachStepFrom(const std::string& target, const std::string& from,
                            const std::function<void(const std::string& output)>& judged) {
    const std::string options = "--to " + target + " --without-tables";
    const std::string mark = target + ": ";
    std::vector<std::string> steps;
    onACopy([&] {
      std::string whole;
      bool counting = false;
      const int status = runWatching("upgrade", options, [&](std::string_view line, pid_t) {
        whole += line;
        counting = counting || line.starts_with(mark + from);
        if (counting && line.starts_with(mark)) steps.emplace_back(line.substr(0, line.find('\n')));
      });
      EXPECT_EQ(status, 0) << ending(whole);
      SCOPED_TRACE("the whole run");
      judged(whole);
    });
    EXPECT_GT(steps.size(), 1U);
    for (const std::string& step : steps) {
      SCOPED_TRACE("killed at " + step);
      onACopy([&] {
        std::string killed;
        runWatching("upgrade", options, [&](std::string_view line, pid_t runner) {
          killed += line;
          if (line.starts_with(step)) kill(runner, SIGKILL);
        });
        // Killed after the release's record, the run told what it did itself.
        if (release() == target) return;
        const auto [code, again] = runShell(commandLine("upgrade", options));
        ASSERT_EQ(code, 0) << ending(again);
        SCOPED_TRACE(ending(killed) + "\n----\n" + ending(again));
        judged(again);
      });
    }
  }

  /// At 21.3.1, where the customer made the starts of ESOCIALINCIRRF and ESOCIALEVENTO and the ends of
  /// ESOCIALMOTIVOAFASTAMENTO moments: 21.3.2 moves the start of incidence 48 and of nature 1001 to their release's
  /// start where they are later, and ends reason of leave 14 on 2022-03-09 where it ends later. Incidence 48 starts on
  /// 2021-05-10 at a quarter past nine; nature 1001 on 2014-01-01, the release's start, at half past eight, 1216 on
  /// 2016-03-05 at ten, 1217 on 2013-12-31 at eleven at night, before the release's start; reason 14 ends on
  /// 2023-01-05 at five in the afternoon.
  void atMomentsOfTheCustomersBefore2132() {
    at("21.3.1");
    for (const auto& [table, column] :
         {std::pair{"ESOCIALINCIRRF", "DATAINICIAL"}, std::pair{"ESOCIALEVENTO", "DATAINICIAL"},
          std::pair{"ESOCIALMOTIVOAFASTAMENTO", "DATATERMINO"}})
      execute(retyped(table, column, "timestamp"));
    execute("update ESOCIALINCIRRF set DATAINICIAL = timestamp '2021-05-10 09:15:00' where CODIGOINCIRRF = 48");
    for (const auto& [code, moment] : {std::pair{1001, "2014-01-01 08:30:00"}, std::pair{1216, "2016-03-05 10:00:00"},
                                       std::pair{1217, "2013-12-31 23:00:00"}})
      execute(
          Format("insert into ESOCIALEVENTO (CODIGOEVENTOESOCIAL, NATUREZA, DATAINICIAL, DESCRICAO) values (%d, "
                 "'Natureza %d', timestamp '%s', 'Natureza %d')",
                 code, code, moment, code));
    execute(
        "insert into ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATATERMINO) values "
        "(14, 'Motivo 14', timestamp '2023-01-05 17:00:00')");
  }

  /// The moments that the customer held as 21.3.2 leaves them.
  std::vector<std::string> moments() const {
    std::vector<std::string> read;
    for (const char* sql :
         {"select CODIGOINCIRRF, cast(DATAINICIAL as timestamp) from ESOCIALINCIRRF where CODIGOINCIRRF = 48",
          "select CODIGOEVENTOESOCIAL, cast(DATAINICIAL as timestamp) from ESOCIALEVENTO where CODIGOEVENTOESOCIAL in "
          "(1001, 1216, 1217) order by 1",
          "select CODIGOMOTIVOAFASTAMENTO, cast(DATATERMINO as timestamp) from ESOCIALMOTIVOAFASTAMENTO where "
          "CODIGOMOTIVOAFASTAMENTO = 14"}) {
      for (std::string& row : rows(sql)) read.push_back(std::move(row));
    }
    return read;
  }

  /// Upgrades to `target`, which must stop before its first change naming `named`; the statements on domains that the
  /// stop gives, run as given, must then let the release through, with `read` finding `carried`.
  void stopsThenGoesThroughAsItSays(const std::string& target, const std::string& named, const std::string& read,
                                    const std::vector<std::string>& carried) {
    const std::string output = stopsBeforeItsFirstChange(target, {named});
    if (release() == target) return;
    const std::regex given("alter domain [a-z_.]+ drop (not null|constraint [a-z_]+)", std::regex::icase);
    std::vector<std::string> statements;
    for (auto each = std::sregex_iterator(output.begin(), output.end(), given); each != std::sregex_iterator(); ++each)
      statements.push_back(each->str());
    EXPECT_FALSE(statements.empty()) << ending(output);
    for (const std::string& sql : statements) EXPECT_NO_THROW(execute(sql)) << sql;
    const auto [code, through] = runShell(commandLine("upgrade", Format("--to %s --without-tables", target)));
    EXPECT_EQ(code, 0) << ending(through);
    EXPECT_EQ(rows(read), carried) << ending(through);
  }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials20);

// 21.3.2 writes its days over moments of the customer's (a start moved earlier, a start on the release's own day at
// a later hour, an end moved earlier), and leaves one before its start. The run is killed with SIGKILL as it shows
// each of its steps after the first of those writes; the run after it ends the release, and its notices tell each
// moment changed once, with its hour, and not the one left.
TEST_P(CustomerDatabaseTrials20, MomentsOverwrittenByDaysAreToldOnceWhereverTheRunIsKilled) {
  atMomentsOfTheCustomersBefore2132();
  const std::vector<std::string> told{"48 de 10/05/2021 09:15:00", "1001 de 01/01/2014 08:30:00",
                                      "1216 de 05/03/2016 10:00:00", "14 até 05/01/2023 17:00:00"};
  killedAtEachStepFrom("21.3.2", "Atualizando datas na tabela ESOCIALEVENTO", [&](const std::string& output) {
    EXPECT_EQ(moments(), (std::vector<std::string>{"48|2015-10-01 00:00:00", "1001|2014-01-01 00:00:00",
                                                   "1216|2014-01-01 00:00:00", "1217|2013-12-31 23:00:00",
                                                   "14|2022-03-09 00:00:00"}));
    const std::string notices = noticesOf(output);
    for (const std::string& each : told) {
      // A row is told by its step in these words, or by the runner as "… era <moment>".
      const std::string key = each.substr(0, each.find(' '));
      EXPECT_EQ(timesIn(notices, each) + timesIn(notices, " " + key + " era "), 1) << each;
    }
    EXPECT_EQ(timesIn(notices, "1217"), 0);
  });
}

// 22.12.1 makes the e-CAC job's daily schedule 907 monthly from the first of its month, and the customer made its
// start a moment, at half past eight: PostgreSQL's as Firebird's. The run is killed with SIGKILL as it shows each of
// its steps from that change on; the run after it tells the start once, with the moment that it held.
TEST_P(CustomerDatabaseTrials20, AStartMovedToTheFirstOfItsMonthIsToldOnceWhereverTheRunIsKilled) {
  at("22.12.0");
  execute(
      "insert into JOBAGENDA (CODIGOJOB, CODIGOJOBAGENDA, PERIODICIDADE, DATAINICIAL) values (13, 907, 0, "
      "'2022-12-31')");
  execute("insert into JOBCONFIGURACAO (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA) values (13, 907, 907)");
  execute(retyped("JOBAGENDA", "DATAINICIAL", "timestamp"));
  execute(
      "update JOBAGENDA set DATAINICIAL = timestamp '2022-12-31 08:30:00' where CODIGOJOB = 13 and CODIGOJOBAGENDA = "
      "907");
  killedAtEachStepFrom("22.12.1", "Atualizando peridicidade", [&](const std::string& output) {
    EXPECT_EQ(rows("select CODIGOJOBAGENDA, cast(DATAINICIAL as timestamp) from JOBAGENDA where CODIGOJOB = 13 and "
                   "CODIGOJOBAGENDA = 907"),
              std::vector<std::string>{"907|2022-12-01 00:00:00"});
    EXPECT_EQ(timesIn(noticesOf(output), "(13, 907) era 2022-12-31 08:30:00"), 1);
  });
}

// On PostgreSQL a trigger after each of 21.7.1's updates of ESOCIALEVENTO makes a temporary table of the name of
// MOTIVO, which 21.7.1 inserts into, by code that runs a text written in other ways than as one plain text: a text in
// dollars, a text kept in a variable first, a block of code run as a text, a routine of plain SQL that it calls, a
// table of the temporary schema named so, a rename. The release stops before its first change naming what makes it, or
// goes through with the rows of a run without it: none goes into the session's MOTIVO, lost with it.
TEST_P(CustomerDatabaseTrials20, ATemporaryTableMadeByATextWrittenOtherwiseIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird temporary table is the schema's";
  at("21.7.0");
  const std::string like = "(like public.MOTIVO)";
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }},
      {
          {"a text in dollars", false, "cli_conta",
           pgOnEachUpdate("execute $q$create temp table if not exists motivo " + like + "$q$")},
          {"a text in tagged dollars joined", false, "cli_conta",
           pgOnEachUpdate("execute $q$create temp table if not exists $q$ || $n$motivo$n$ || ' " + like + "'")},
          {"a text kept in a variable",
           false,
           "cli_conta",
           {"create function cli_conta() returns trigger language plpgsql as $$ declare q text := 'create temp table "
            "if not exists motivo " +
                like + "'; begin execute q; return null; end $$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"}},
          {"a block of code run as a text", false, "cli_conta",
           pgOnEachUpdate("execute 'do $d$ begin create temp table if not exists motivo " + like + "; end $d$'")},
          {"a routine of plain SQL", false, "cli_mk",
           pgOnEachUpdate("perform cli_mk()", {"create function cli_mk() returns void language sql as 'create temp "
                                               "table if not exists motivo " +
                                               like + "'"})},
          {"a routine of plain SQL in dollars", false, "cli_mk",
           pgOnEachUpdate("perform cli_mk()", {"create function cli_mk() returns void language sql as $f$create temp "
                                               "table if not exists motivo " +
                                               like + "$f$"})},
          {"a table of the temporary schema, made by a text", false, "cli_conta",
           pgOnEachUpdate("execute 'create table if not exists pg_temp.motivo " + like + "'")},
          {"a temporary table renamed by a text", false, "cli_conta",
           pgOnEachUpdate("create temp table if not exists cli_tmp " + like +
                          "; execute 'alter table cli_tmp rename to ' || 'motivo'")},
      });
}

// On PostgreSQL a check of the customer's on a domain that a column's domain is made over: six characters in the
// payslip contract, into which 21.6.2 copies the Bradesco agency's contract, of four; a start from 2015 on in the
// eSocial natures, where 21.3.2 moves nature 1001's start to 2014-01-01. Each release stops before its first change
// naming the check, and the statement that the stop gives, run as given, drops it and lets the release through with
// the value written.
TEST_P(CustomerDatabaseTrials20, ACheckOfADomainUnderTheColumnsDomainIsDroppedByTheStatementThatTheStopGives) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird domain is made over a type, not another domain";
  struct Rule {
    const char* name;
    const char* from;
    const char* to;
    std::vector<std::string> made;
    const char* named;
    const char* read;
    std::vector<std::string> carried;
  };
  const std::vector<Rule> rules{
      {"a contract copied",
       "21.6.1",
       "21.6.2",
       {"create domain CLI_SEIS as varchar(20) check (char_length(value) = 6)",
        "create domain CLI_CONTRATO as CLI_SEIS", retyped("ESTABAGENCIA", "NUMCONTRHOLERIT", "CLI_CONTRATO")},
       "cli_seis_check",
       "select CODIGOBANCO, NUMEROCONTRATO, NUMCONTRHOLERIT from ESTABAGENCIA order by 1",
       {"1|4410|NULL", "237|5520|5520"}},
      {"a start written out",
       "21.3.1",
       "21.3.2",
       {"insert into ESOCIALEVENTO (CODIGOEVENTOESOCIAL, DATAINICIAL) values (1001, date '2016-03-05')",
        "update ESOCIALEVENTO set DATAINICIAL = date '2016-01-01' where DATAINICIAL is null",
        "create domain CLI_DBASE as date check (value >= date '2015-01-01')", "create domain CLI_D as CLI_DBASE",
        retyped("ESOCIALEVENTO", "DATAINICIAL", "CLI_D")},
       "cli_dbase_check",
       "select CODIGOEVENTOESOCIAL, DATAINICIAL from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 1001",
       {"1001|2014-01-01"}},
  };
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.name);
    startAt(rule.from);
    for (const std::string& sql : rule.made) execute(sql);
    stopsThenGoesThroughAsItSays(rule.to, rule.named, rule.read, rule.carried);
  }
}

// On PostgreSQL a NOT NULL on a domain that the customer made ESOCIALEVENTO.DATAFINAL's domain over: 21.3.2 inserts
// nature 6108 without an end. The release stops before its first change naming the domain's NOT NULL, as it does
// where the column's own domain holds it, and the statement that the stop gives lets it through.
TEST_P(CustomerDatabaseTrials20, ANotNullOfADomainUnderTheColumnsDomainStopsTheReleaseBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird domain is made over a type, not another domain";
  startAt("21.3.1");
  for (const std::string& sql :
       {std::string("create domain CLI_FIMBASE as date not null"), std::string("create domain CLI_FIM as CLI_FIMBASE"),
        std::string("update ESOCIALEVENTO set DATAFINAL = date '2099-12-31' where DATAFINAL is "
                    "null"),
        retyped("ESOCIALEVENTO", "DATAFINAL", "CLI_FIM")})
    execute(sql);
  stopsThenGoesThroughAsItSays("21.3.2", "cli_fimbase",
                               "select CODIGOEVENTOESOCIAL, DATAFINAL from ESOCIALEVENTO order by 1",
                               {"1619|2099-12-31", "1801|2099-12-31", "6108|NULL"});
}

// On PostgreSQL a trigger after each of 21.7.1's updates of ESOCIALEVENTO hands the session, or its transaction, to
// a role of the customer's by other ways than the standard's statement, where the upgrade works as a superuser. The
// release stops before its first change naming the trigger, or goes through with the rows of a run without it.
TEST_P(CustomerDatabaseTrials20, ASessionHandedToAnotherRoleOtherwiseIsNotLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird session keeps its user";
  at("21.7.0");
  role("cli_leitor");
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }},
      {
          {"by the setting of the role", false, "cli_conta",
           pgOnEachUpdate("perform set_config('role', 'cli_leitor', false)")},
          {"by the setting of the role for the transaction", false, "cli_conta",
           pgOnEachUpdate("perform set_config('role', 'cli_leitor', true)")},
          {"for the transaction alone", false, "cli_conta", pgOnEachUpdate("set local role cli_leitor")},
          {"for the transaction alone, by the standard's statement", false, "cli_conta",
           pgOnEachUpdate("set local session authorization cli_leitor")},
          {"by a statement run as a text", false, "cli_conta", pgOnEachUpdate("execute 'set role cli_leitor'")},
          {"through the settings' view", false, "cli_conta",
           pgOnEachUpdate("update pg_settings set setting = 'cli_leitor' where name = 'role'")},
      });
}

// On PostgreSQL a trigger after each of 21.7.1's updates of ESOCIALEVENTO runs a statement that format() makes of a
// written text whose places are values alone, written otherwise: with its places numbered, in dollars or with escapes,
// joined to a text after it, or holding a second statement. One that counts in the eSocial configuration stops the
// release before its first change naming the trigger, or leaves the rows as a run without it; one that logs a text
// that holds a statement into a table of the customer's lets the release through, the statement being a value.
TEST_P(CustomerDatabaseTrials20, AFormattedStatementWrittenOtherwiseIsReadForWhatItWrites) {
  if (onFirebird()) GTEST_SKIP() << "format() is PostgreSQL's";
  at("21.7.0");
  const std::string count = "update esocialcfg set FASEAMENTO = coalesce(FASEAMENTO, 0) + ";
  const std::vector<std::string> log{"create table CLI_LOG (QUANDO timestamp default now(), COMO varchar(80))"};
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }},
      {
          {"a place numbered", false, "cli_conta", pgOnEachUpdate("execute format('" + count + "%1$L', 1)")},
          {"a text in dollars", false, "cli_conta", pgOnEachUpdate("execute format($f$" + count + "%L$f$, 1)")},
          {"a text with escapes and a second statement", false, "cli_conta",
           pgOnEachUpdate("execute format(E'select %L;\\n" + count + "1', 'a')")},
          {"a second statement after a read", false, "cli_conta",
           pgOnEachUpdate("execute format('select 1 where %L = ''x''; " + count + "1', 'a')")},
          {"joined to a text that writes", false, "cli_conta",
           pgOnEachUpdate("execute format('select %L', 1) || '; " + count + "1'")},
          {"a place of a text that the statement is", false, "cli_conta",
           pgOnEachUpdate("execute format('%1$s', '" + count + "1')")},
          {"a value that holds a statement, logged by a formatted insert", true, "cli_conta",
           pgOnEachUpdate("execute format('insert into CLI_LOG (COMO) values (%L)', '" + count + "1')", log)},
          {"a value that holds a statement, written into a log", true, "cli_conta",
           pgOnEachUpdate("insert into CLI_LOG (COMO) values ('" + count + "1')", log)},
      });
}

// On PostgreSQL a trigger after each of 21.7.1's updates of ESOCIALEVENTO counts, by a statement that format() makes
// of a written text whose places are values alone, the rows of a log of the customer's that hold a text: a select,
// which writes nothing. The release goes through with the rows of a run without it.
// (It once stopped before its first change, exit 1, for nothing, saying of CLI_CONTA "whose code writes to the
// table": a formatted statement of values alone was read as the statement that it makes only where that statement
// writes.)
TEST_P(CustomerDatabaseTrials20, AFormattedSelectOfValuesAloneIsLetThrough) {
  if (onFirebird()) GTEST_SKIP() << "format() is PostgreSQL's";
  at("21.7.0");
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }},
      {
          {"a count of a log's rows",
           true,
           "cli_conta",
           {"create table CLI_LOG (QUANDO timestamp default now(), COMO varchar(80))",
            "create function cli_conta() returns trigger language plpgsql as $$ declare N integer; begin execute "
            "format('select count(*) from CLI_LOG where COMO = %L', 'a') into N; return null; end $$",
            "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"}},
          {"a select of a value", true, "cli_conta", pgOnEachUpdate("execute format('select %L', 'a')")},
      });
}

// 21.6.2 gives the Bradesco agencies without a payslip contract the agency's contract, copied in an update, and sets
// the balance's validation of the bank reconciliations to 0 where no VAN is configured. The customer's foreign keys
// have the payslip contract be one of the customer's list of contracts, which lacks the sample agency's 5520, and the
// validation one of its list of values, which lacks 0. The release stops before its first change naming the key, the
// column and the rows, as it does for a check of the customer's; with the value put in the list, it goes through with
// the value written.
TEST_P(CustomerDatabaseTrials20, AValueWrittenIntoAColumnThatTheCustomersForeignKeyRefusesStopsTheRelease) {
  struct Key {
    const char* name;
    std::vector<std::string> made;
    PastTheEdge edge;
  };
  const std::vector<Key> keys{
      {"a contract copied",
       {"create table CLI_CONTRATOS (NUMERO varchar(20) not null primary key)",
        "insert into CLI_CONTRATOS values ('4410')",
        "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT) references "
        "CLI_CONTRATOS (NUMERO)"},
       {"21.6.2",
        {"CLI_FKCONTRATO", "ESTABAGENCIA.NUMCONTRHOLERIT (from NUMEROCONTRATO)", "CODIGOBANCO = 237"},
        {"CODIGOBANCO = 1,"},
        {"insert into CLI_CONTRATOS values ('5520')"},
        "select CODIGOBANCO, NUMEROCONTRATO, NUMCONTRHOLERIT from ESTABAGENCIA order by 1",
        {"1|4410|NULL", "237|5520|5520"}}},
      {"a value written out",
       {"create table CLI_VALORES (V char(1) not null primary key)", "insert into CLI_VALORES values ('1')",
        "alter table CFGCONCILIACAOBANCARIA add constraint CLI_FKVALIDAR foreign key (VALIDARSALDO) references "
        "CLI_VALORES (V)"},
       {"21.6.2",
        {"CLI_FKVALIDAR", "CFGCONCILIACAOBANCARIA.VALIDARSALDO", "SEQ = 1"},
        {},
        {"insert into CLI_VALORES values ('0')"},
        "select CODIGOEMPRESA, SEQ, VALIDARSALDO from CFGCONCILIACAOBANCARIA order by 1, 2",
        {"1|1|0"}}},
  };
  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    startAt("21.6.1");
    for (const std::string& sql : key.made) execute(sql);
    stopsThenGoesThroughMended(key.edge);
  }
}

}  // namespace
}  // namespace tests
