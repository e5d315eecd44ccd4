// A stop says what to do in the customer's words: which table, which rows by their key, and what lets the release
// through. Each case plants rows that a release's statement cannot write as they are (a value longer or greater than
// the column that it goes to, a row that a check of the customer's refuses), runs the real release, reads the stop and
// the rows, does what the stop says, and runs the release again. (A long refusal quoted in a stop: in
// long_servers_text_test.cpp.)

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class StopWords : public CustomerObjectsFixture {};
ON_BOTH_SERVERS(StopWords);

struct Misfit {
  const char* name;
  const char* before;  ///< The release the database is brought to.
  const char* release;
  bool firebirdOnly;
  std::vector<std::string> plant;
  std::vector<std::string> told;  ///< What the stop must say.
  bool atItsStep = false;         ///< Whether the release meets the rows only at the statement's step, midway.
  std::vector<std::string> mend;  ///< What the customer does on reading the stop.
  std::string writtenAfter;       ///< Counts them once the release has gone through.
  const char* countAfter;
};

std::vector<Misfit> misfits() {
  return {
      // 23.3.0 copies each product's IPM code into a new table of 60 characters, whatever the width of the customer's
      // column; the customer's is longer.
      {"text too long for the column that a select is copied into",
       "23.2.1",
       "23.3.0",
       false,
       {"alter table PRODUTO alter CODITEMIPM type varchar(100)",
        "update PRODUTO set CODITEMIPM = 'SP' || lpad('', 70, 'x') where CODIGOPRODUTO = 31"},
       {"PRODUTOCODITEMIPM",
        "(CODIGOEMPRESA = 1, CODIGOPRODUTO = 31, SIGLAESTADO = SP: CODIGOIPM (from PRODUTO.CODITEMIPM): 72 "
        "characters, where its varchar(60) takes 60)"},
       false,
       {"update PRODUTO set CODITEMIPM = 'SP0001' where CODIGOPRODUTO = 31"},
       "select count(*) from PRODUTOCODITEMIPM where CODIGOPRODUTO = 31 and CODIGOIPM = 'SP0001'",
       "1"},
      // 22.11.0 gives each state registration's DIFAL the day of its ICMS, in an integer; the customer made that one
      // a bigint.
      {"whole number too great for the column that an update sets",
       "22.10.1",
       "22.11.0",
       false,
       {"alter table SUBTRIBUTINSCRESTAD alter DIAVENCIMENTO type bigint",
        "update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = 5000000000"},
       {"SUBTRIBUTINSCRESTAD",
        "(CODIGOEMPRESA = 1, CODIGOESTAB = 1, SIGLAESTADO = PR: DIAVENCIMENTODIFAL (from "
        "SUBTRIBUTINSCRESTAD.DIAVENCIMENTO): 5000000000, where its integer takes -2147483648 to 2147483647)"},
       false,
       {"update SUBTRIBUTINSCRESTAD set DIAVENCIMENTO = 10"},
       "select count(*) from SUBTRIBUTINSCRESTAD where DIAVENCIMENTODIFAL = 10",
       "1"},
      // 21.7.1 copies the fixed pay items of recent periods into their history, NUMERIC(14,2), on Firebird alone; the
      // customer made the item's value wider. Firebird would store the value all the same.
      {"decimal beyond the precision of the column that a select is copied into",
       "21.7.0",
       "21.7.1",
       true,
       {"update PERIODOCALCULO set CODIGOTIPOCALC = 1, COMPET = " + thisMonth(),
        "alter table EVENTOFIXO alter VALOREVENTO type numeric(18,2)",
        "insert into EVENTOFIXO (CODIGOEMPRESA, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO) values "
        "(1, 1, 1, 1, 10000000000000.25)",
        "insert into EVENTOFIXO (CODIGOEMPRESA, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO) values "
        "(1, 1, 2, 2, 100.25)"},
       {"HISTEVENTOFIXO",
        "(CODIGOEMPRESA = 1, CODIGOPERCALCULO = 2102, CODIGOFUNCCONTR = 1, SEQ = 1: VALOREVENTO (from "
        "EVENTOFIXO.VALOREVENTO): 10000000000000.25, where its numeric(14,2) takes 12 whole digits)"},
       false,
       {"update EVENTOFIXO set VALOREVENTO = 1000.25 where SEQ = 1"},
       "select count(*) from HISTEVENTOFIXO where VALOREVENTO in (1000.25, 100.25)",
       "2"},
  };
}

// A value that its column cannot hold stops the release before its first change, or where the column's width is the
// release's to give at the statement's step, naming the table, the rows by their key and what the column takes; once
// the customer's values fit, the release goes through and writes them.
TEST_P(StopWords, AValueThatDoesNotFitItsColumnIsNamedByItsRow) {
  for (const Misfit& misfit : misfits()) {
    if (misfit.firebirdOnly && !onFirebird()) continue;
    SCOPED_TRACE(misfit.name);
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    at(misfit.before);
    for (const std::string& sql : misfit.plant) execute(sql);

    const std::string output = fails("upgrade", std::string("--to ") + misfit.release + " --without-tables");
    for (const std::string& told : misfit.told) EXPECT_THAT(output, HasSubstr(told)) << ending(output);
    if (misfit.atItsStep) {
      EXPECT_THAT(output, HasSubstr("Give those rows values that fit where the release reads them")) << ending(output);
    } else {
      EXPECT_THAT(output, HasSubstr("stopped before its first change, and changed nothing")) << ending(output);
      EXPECT_THAT(output,
                  HasSubstr("Give those rows values that the release's column holds as they are where the release "
                            "reads them"))
          << ending(output);
    }
    EXPECT_EQ(release(), misfit.before);

    for (const std::string& sql : misfit.mend) execute(sql);
    succeeds("upgrade", std::string("--to ") + misfit.release + " --without-tables");
    EXPECT_EQ(release(), misfit.release);
    EXPECT_EQ(query(misfit.writtenAfter), misfit.countAfter);
  }
}

// 22.4.0 gives each pay item of the termination calculation (7) the same item in the calculation 5, by an insert of
// what a select reads. A check of the customer's refuses those rows: the stop names the check, the rows by their key
// and how many of those that the statement writes, and the statement that drops the check; with it dropped, the
// release goes through.
TEST_P(StopWords, AnInsertOfASelectThatACustomersCheckRefusesNamesTheRows) {
  at("22.3.1");
  execute("insert into EVENTOTIPOCALC (CODIGOEVENTO, CODIGOTIPOCALC) values (2, 7)");
  execute("alter table EVENTOTIPOCALC add constraint CLI_SEM_CALCULO5 check (CODIGOTIPOCALC <> 5 or CODIGOEVENTO > 1)");

  const std::string output = fails("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_SEM_CALCULO5")) << ending(output);
  EXPECT_THAT(output, AllOf(HasSubstr("(CODIGOEVENTO = 1, CODIGOTIPOCALC = 5) (1 of 2 row(s) that it writes)"),
                            Not(HasSubstr("CODIGOEVENTO = 2,"))))
      << ending(output);
  EXPECT_EQ(release(), "22.3.1");
  EXPECT_EQ(query("select count(*) from EVENTOTIPOCALC where CODIGOTIPOCALC = 5"), "0");

  execute("alter table EVENTOTIPOCALC drop constraint CLI_SEM_CALCULO5");
  succeeds("upgrade", "--to 22.4.0 --without-tables");
  EXPECT_EQ(query("select count(*) from EVENTOTIPOCALC where CODIGOTIPOCALC = 5 and CODIGOEVENTO in (1, 2)"), "2");
}

// 22.9.0's first step sets the limit of payment of each open vacation period that has days paid. A trigger of the
// customer's gives a period one more day of allowance wherever that limit changes: the tries before the release,
// which update rows to their own values, meet nothing, and the step itself stops at the first change of the release's
// first run. Its words say that the release had changed nothing before it, and none that its work before stays.
TEST_P(StopWords, AStepThatStopsTheFirstChangeSpeaksOfNoWorkBeforeIt) {
  at("22.8.2");
  execute(
      "insert into PERIODOAQUIS (CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAFINAL, SITPERIODO, DIASJAPAGOS, "
      "DATALIMPGTO) values (1, 1, '2019-03-01', '2020-02-28', 1, 10, '2021-01-01')");
  if (onFirebird()) {
    execute(
        "create trigger CLI_ABONO for PERIODOAQUIS before update as begin if (new.DATALIMPGTO is distinct from "
        "old.DATALIMPGTO) then new.DIASABONO = coalesce(old.DIASABONO, 0) + 1; end");
  } else {
    execute(
        "create function cli_abono() returns trigger language plpgsql as $$ begin if new.DATALIMPGTO is distinct "
        "from old.DATALIMPGTO then new.DIASABONO := coalesce(old.DIASABONO, 0) + 1; end if; return new; end $$");
    execute("create trigger cli_abono before update on PERIODOAQUIS for each row execute function cli_abono()");
  }
  constexpr const char* periods = "select DIASABONO from PERIODOAQUIS where DATAINICIAL = '2019-03-01'";
  const std::string before = query(periods);
  const std::string output = fails("upgrade", "--to 22.9.0 --without-tables");
  EXPECT_THAT(output, HasSubstr("release 22.9.0 stopped before its first change, and changed nothing")) << output;
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_ABONO")) << output;
  EXPECT_THAT(output, HasSubstr("and the release had changed nothing before it")) << output;
  EXPECT_THAT(output, Not(HasSubstr("what the release did before"))) << output;
  EXPECT_EQ(query(periods), before);
  EXPECT_EQ(release(), "22.8.2");
}

}  // namespace
}  // namespace tests
