// A customer's database whose types and checks meet values that a release works out only at its step: a copy of rows
// that a customer's check refuses, a moment of the release's own that a column of fewer places would round into
// another day, and a default of the customer's on a column that the release's insert gives its own value. Each
// release goes through as on the application's types, or stops before its first change naming the rows and what to
// run, after which it goes through.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class CustomerDatabaseTrials18 : public CustomersTriggersFixture {
 protected:
  /// A customer's rule over a column, as a check of its table or of its domain, the check as a stop names it, and
  /// what drops it.
  struct Rule {
    const char* name;
    std::vector<std::string> made;
    std::string named;
    std::vector<std::string> mend = {};
  };

  /// A domain of the customer's as PostgreSQL's catalogue holds it, and a stop names it.
  std::string domain(const std::string& name) const { return onFirebird() ? name : LowerCase(name); }
};

ON_BOTH_SERVERS(CustomerDatabaseTrials18);

// 22.3.0 gives each company the pay items of leave that it lacks, starting at the company's latest eSocial start
// (2018-07-16 in the sample), read from its configuration as the release copies them. The customer's rule, a check of
// the table or (on PostgreSQL, where a column of a key takes a domain) a domain's check, has the items start on the
// first of a month: the copy would be refused midway. The release stops before its first change naming the check,
// the column and the items with their day, and goes through once the check is dropped.
TEST_P(CustomerDatabaseTrials18, APayItemCopiedOnADayThatTheCustomersCheckRefusesStopsTheRelease) {
  std::vector<Rule> rules{{"a check of the table",
                           {"alter table EVENTOEMP add constraint CLI_PRIMEIRODIA check (extract(day from DATAINICIAL) "
                            "= 1)"},
                           "CLI_PRIMEIRODIA",
                           {"alter table EVENTOEMP drop constraint CLI_PRIMEIRODIA"}}};
  if (!onFirebird()) {
    rules.push_back({"a domain's check",
                     {"create domain CLI_PRIMEIRODIA as date check (extract(day from value) = 1)",
                      retyped("EVENTOEMP", "DATAINICIAL", "CLI_PRIMEIRODIA")},
                     domain("CLI_PRIMEIRODIA"),
                     {"alter domain CLI_PRIMEIRODIA drop constraint cli_primeirodia_check"}});
  }
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.name);
    startAt("22.2.1");
    for (const std::string& sql : rule.made) execute(sql);
    stopsThenGoesThroughMended({"22.3.0",
                                {rule.named, "EVENTOEMP.DATAINICIAL", "CODIGOEVENTO = ", "2018-07-16"},
                                {"CODIGOEVENTO = 1,"},
                                rule.mend,
                                "select CODIGOEMPRESA, CODIGOEVENTO, DATAINICIAL from EVENTOEMP where CODIGOEVENTO in "
                                "(1, 380) order by 1, 2",
                                {"1|1|2018-02-01", "1|380|2018-07-16"}});
  }
}

// 21.6.2 gives the Bradesco agencies without a payslip contract the agency's contract, copied in an update. The
// customer's check, of the table or of the column's domain, has the payslip contract hold six characters, and the
// sample's agency's contract has four. The release stops before its first change naming the check, the column with
// what it copies there and the agency, and goes through once the agency's contract is given its six digits.
TEST_P(CustomerDatabaseTrials18, AnAgencysContractCopiedIntoAColumnThatTheCustomersCheckRefusesStopsTheRelease) {
  const std::vector<Rule> rules{
      {"a check of the table",
       {"alter table ESTABAGENCIA add constraint CLI_CONTRATO check (char_length(NUMCONTRHOLERIT) = 6)"},
       "CLI_CONTRATO"},
      {"a domain's check",
       {"create domain CLI_CONTRATO as varchar(20) check (char_length(value) = 6)",
        retyped("ESTABAGENCIA", "NUMCONTRHOLERIT", "CLI_CONTRATO")},
       domain("CLI_CONTRATO")},
  };
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.name);
    startAt("21.6.1");
    for (const std::string& sql : rule.made) execute(sql);
    stopsThenGoesThroughMended({"21.6.2",
                                {rule.named, "ESTABAGENCIA.NUMCONTRHOLERIT (from NUMEROCONTRATO)", "CODIGOBANCO = 237"},
                                {"CODIGOBANCO = 1,"},
                                {"update ESTABAGENCIA set NUMEROCONTRATO = '005520' where CODIGOBANCO = 237"},
                                "select CODIGOBANCO, NUMEROCONTRATO, NUMCONTRHOLERIT from ESTABAGENCIA order by 1",
                                {"1|4410|NULL", "237|005520|005520"}});
  }
}

// 21.10.0 adds the third parties' services of the eSocial's new codes, each insert with its code and some (9070)
// without a GPS origin. The customer gave a column of the services a default that calls a routine of theirs, which
// counts in the eSocial configuration. On the code, which every insert gives, the server never works the default
// out: the release goes through, as without the default, and the routine counts nothing. On the GPS origin, which
// the insert of 9070 leaves out, the routine would write beside the release: it stops before its first change naming
// it.
TEST_P(CustomerDatabaseTrials18, AServicesDefaultCallingARoutineCountsOnlyWhereAnInsertLeavesItsColumn) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird default is a constant, and calls no routine";
  const std::string read = "select CODIGOSERVICO, ORIGEMGPS, TIPOEVENTO from SERVICOTERC order by 1";
  const std::string counted = "select FASEAMENTO from ESOCIALCFG";
  for (const auto& [column, goesThrough] : {std::pair{"CODIGOSERVICO", true}, std::pair{"ORIGEMGPS", false}}) {
    SCOPED_TRACE(column);
    startAt("21.9.1");
    std::vector<std::string> calm;
    onACopy([&] {
      succeeds("upgrade", "--to 21.10.0 --without-tables");
      calm = rows(read);
    });
    execute(
        "create function cli_padrao() returns integer language plpgsql as $$ begin update ESOCIALCFG set FASEAMENTO = "
        "coalesce(FASEAMENTO, 0) + 1; return 1; end $$");
    execute(Format("alter table SERVICOTERC alter column %s set default cli_padrao()", column));
    const std::vector<std::string> counts = rows(counted);
    if (goesThrough) {
      const std::string output = succeeds("upgrade", "--to 21.10.0 --without-tables");
      EXPECT_EQ(rows(read), calm) << ending(output);
      EXPECT_EQ(rows(counted), counts) << ending(output);
    } else {
      stopsBeforeItsFirstChange("21.10.0", {"cli_padrao", "SERVICOTERC"});
    }
  }
}

// 22.12.1 moves the next run of each daily e-CAC schedule that it makes monthly to the first of the month after it, at
// the run's time of day to the minute: of all the releases, the one that writes moments of its own into a column that
// the customer may hold. On PostgreSQL the customer made the next run a moment of whole seconds, and a run is at a
// month's last second. The release moves it within its new month, as on the application's moment, with no place of a
// second that the column would round.
TEST_P(CustomerDatabaseTrials18, AScheduleMovedIntoAMomentOfWholeSecondsKeepsItsMonth) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's moments have no precision of the customer's";
  const std::string read =
      "select c.CODIGOJOBCFG, cast(c.DATAHORAPROXEXEC as timestamp) from JOBCONFIGURACAO c where c.CODIGOJOB = 13 and "
      "c.CODIGOJOBAGENDA = 907 order by 1";
  startAt("22.12.0");
  for (
      const char* sql :
      {"insert into JOBAGENDA (CODIGOJOB, CODIGOJOBAGENDA, PERIODICIDADE, DATAINICIAL) values (13, 907, 0, "
       "'2022-12-31')",
       "insert into JOBCONFIGURACAO (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA, DATAHORAPROXEXEC) values (13, 907, 907, "
       "'2023-01-31 23:59:59')",
       "insert into JOBCONFIGURACAODET (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO) values (13, 907, 1)",
       "insert into JOBCONFIGURACAODETPARAM (CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR) "
       "select 13, 907, 1, CODIGOJOBPARAMETRO, '0' from JOBPARAMETRO where PARAMETRO = 'PPERIDOCOMPETENCIA'"})
    execute(sql);
  execute("alter table JOBCONFIGURACAO alter column DATAHORAPROXEXEC type timestamp(0)");
  const std::string output = succeeds("upgrade", "--to 22.12.1 --without-tables");
  EXPECT_EQ(rows(read), std::vector<std::string>{"907|2023-02-01 23:59:00"}) << ending(output);
}

}  // namespace
}  // namespace tests
