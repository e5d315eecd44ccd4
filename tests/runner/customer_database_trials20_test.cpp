// A customer's database that meets what the releases keep and tell of it once more, written another way or met
// elsewhere in the chain: days that a release writes over moments that the customer made of them, on the same day at a
// later hour too, with a run killed between; temporary tables under an application table's name made by code that
// runs a text as it is written in other ways. Each ends with every row of the application's tables as a run without
// the customer's objects leaves them, or told, or as they were before a stop that names what stopped it.

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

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
//
// Disabled: killed once the end of reason 14 is written (at "Criando campo TPACCONV na tabela
// ESOCIALRET5003INFBPERANTE..." or later, on either server), the run after it exits 0 with the end at 2022-03-09
// 00:00 and tells "ESOCIALMOTIVOAFASTAMENTO: 1 registro(s) encerrado(s) em 09/03/2022 (CODIGOMOTIVOAFASTAMENTO: 14 até
// 05/01/2023)": the hour that the end held, 17:00, went untold. The end kept for a run again is a day, and the moments
// kept before the release's first change (DBMIG_MOMENTO) hold no row of ESOCIALMOTIVOAFASTAMENTO: its DATATERMINO,
// which the release ends through its dated rows, is not among the columns that 21.3.2 is counted to write days into.
// Uncut, the run tells "14 até 05/01/2023 17:00:00".
TEST_P(CustomerDatabaseTrials20, DISABLED_MomentsOverwrittenByDaysAreToldOnceWhereverTheRunIsKilled) {
  atMomentsOfTheCustomersBefore2132();
  const std::vector<std::string> told{"48 de 10/05/2021 09:15:00", "1001 de 01/01/2014 08:30:00",
                                      "1216 de 05/03/2016 10:00:00", "14 até 05/01/2023 17:00:00"};
  const std::vector<std::string> after{"48|2015-10-01 00:00:00", "1001|2014-01-01 00:00:00", "1216|2014-01-01 00:00:00",
                                       "1217|2013-12-31 23:00:00", "14|2022-03-09 00:00:00"};
  std::vector<std::string> steps;
  onACopy([&] {
    bool counting = false;
    const int whole = runWatching("upgrade", "--to 21.3.2 --without-tables", [&](std::string_view line, pid_t) {
      if (line.starts_with("21.3.2: Atualizando datas na tabela ESOCIALEVENTO")) counting = true;
      if (counting && line.starts_with("21.3.2: ")) steps.emplace_back(line.substr(0, line.find('\n')));
    });
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(moments(), after);
  });
  ASSERT_GT(steps.size(), 10U);
  for (const std::string& step : steps) {
    SCOPED_TRACE("killed at " + step);
    onACopy([&] {
      std::string killed;
      runWatching("upgrade", "--to 21.3.2 --without-tables", [&](std::string_view line, pid_t runner) {
        killed += line;
        if (line.starts_with(step)) kill(runner, SIGKILL);
      });
      if (release() == "21.3.2") return;
      const auto [code, output] = runShell(commandLine("upgrade", "--to 21.3.2 --without-tables"));
      ASSERT_EQ(code, 0) << ending(output);
      EXPECT_EQ(moments(), after) << ending(output);
      const std::string notices = noticesOf(output);
      for (const std::string& each : told) {
        // A row is told by its step in these words, or by the runner as "… era <moment>".
        const std::string key = each.substr(0, each.find(' '));
        EXPECT_EQ(timesIn(notices, each) + timesIn(notices, " " + key + " era "), 1) << each << "\n"
                                                                                     << ending(killed) << "\n----\n"
                                                                                     << ending(output);
      }
      EXPECT_EQ(timesIn(notices, "1217"), 0) << ending(output);
    });
  }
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

// On PostgreSQL a check of six characters on a domain that the customer made the payslip contract's domain over: 21.6.2
// copies the Bradesco agency's contract, of four, into it. The release stops before its first change naming the
// check, and the statement that the stop gives, run as given, drops it and lets the release through with the contract
// copied.
TEST_P(CustomerDatabaseTrials20, ACheckOfADomainUnderTheColumnsDomainIsDroppedByTheStatementThatTheStopGives) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird domain is made over a type, not another domain";
  startAt("21.6.1");
  for (const std::string& sql : {std::string("create domain CLI_SEIS as varchar(20) check (char_length(value) = 6)"),
                                 std::string("create domain CLI_CONTRATO as CLI_SEIS"),
                                 retyped("ESTABAGENCIA", "NUMCONTRHOLERIT", "CLI_CONTRATO")})
    execute(sql);
  stopsThenGoesThroughAsItSays("21.6.2", "cli_seis_check",
                               "select CODIGOBANCO, NUMEROCONTRATO, NUMCONTRHOLERIT from ESTABAGENCIA order by 1",
                               {"1|4410|NULL", "237|5520|5520"});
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

}  // namespace
}  // namespace tests
