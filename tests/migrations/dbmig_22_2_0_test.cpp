/*
 * Exercises the 22.2.0 upgrade against rows that a database may already hold: payroll calculation
 * numbers, vacation discounts, jobs and schedules, fiscal operations and the classes of scheduled
 * jobs. A test seeds its tables, runs upgrade(), and compares the rows left behind, and often the
 * notices, with what is expected. Where upgrade() runs twice, the second run must add nothing;
 * where upgradeUntil() comes first, the cut must leave no partial result for the full run to trip
 * on. The notices pile up over the runs of a test, so telling two runs apart takes a copy in
 * between.
 */
#include "host/jobs.h"
#include "support/release_test.h"

namespace tests {
namespace {

using Release_22_2_0 = ReleaseTest;
// The alias gives the shared fixture a suite name of its own, which TEST_P builds into the names
// of the tests; the macro must be given that same name.
ON_BOTH_SERVERS(Release_22_2_0);

// The new number is the latest pay date of the period, as days since 1899-12-30, plus the SEQ of
// the period. Whether a period is numbered depends on its COMPET and not on the pay date.
TEST_P(Release_22_2_0, NumbersTheCalculationsSince2016ByTheirPayDate) {
  insert("PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, COMPET, SEQ",
         {{1, 901, 2015y / 12 / 1, 1},
          {1, 902, 2016y / 1 / 1, 1},
          {1, 903, 2022y / 1 / 1, 2},
          {1, 904, 2022y / 2 / 1, 3}});
  // 901 was paid in January 2016 but belongs to December 2015, so it must keep its 7. 904 has no
  // pay date at all and falls back to its bare SEQ.
  insert("FUNCPERCALCULO",
         "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO, SEQCALCULO, DATAPGTOFOLHA",
         {
             {1, 901, 1, 1, 7, 2016y / 1 / 5},
             {1, 902, 1, 1, 7, 2022y / 1 / 5},
             {1, 903, 1, 1, 7, 2022y / 1 / 15},
             {1, 903, 2, 1, 7, 2022y / 1 / 5},
             {1, 904, 1, 1, 7, Null},
         });

  upgrade();

  // 2022-01-05 is day 44566, so 902 with SEQ 1 gets 44567. The later date of 903, 2022-01-15, is
  // day 44576, and SEQ 2 makes it 44578 for both employees. 904 gets 0 + 3.
  EXPECT_EQ(
      rows(
          "select SEQCALCULO from FUNCPERCALCULO where CODIGOPERCALCULO between 901 and 904 order by CODIGOPERCALCULO"),
      (Rows{"7", "44567", "44578", "44578", "3"}));
  // The employees of 903 were paid on other days: told, as the number follows only the later.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FUNCPERCALCULO: em 1 período(s) de cálculo"),
                                      HasSubstr("CODIGOPERCALCULO): (1, 903)."))));
}

// An employee without a pay date takes the number of one paid in the same period; the period is named.
TEST_P(Release_22_2_0, APeriodWhereOnlySomeEmployeesHaveAPayDateIsTold) {
  insert("PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, COMPET, SEQ", {{1, 905, 2022y / 3 / 1, 1}});
  insert("FUNCPERCALCULO",
         "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO, SEQCALCULO, DATAPGTOFOLHA",
         {{1, 905, 1, 1, 7, Null}, {1, 905, 2, 1, 7, 2022y / 3 / 5}});

  upgrade();

  // 2022-03-05 is day 44625, and SEQ 1 makes it 44626. The employee without a date must not end up
  // with the bare SEQ, 1, beside a colleague numbered by date.
  EXPECT_EQ(rows("select SEQCALCULO from FUNCPERCALCULO where CODIGOPERCALCULO = 905"), (Rows{"44626", "44626"}));
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("FUNCPERCALCULO: em 1 período(s) de cálculo"),
                                      HasSubstr("CODIGOPERCALCULO): (1, 905)."))));
}

TEST_P(Release_22_2_0, NumbersManyCalculationsInOneCommitThatACutLeavesUntouched) {
  // More periods than the host sends at once, so that some reach the server before the cut.
  constexpr TDate month = 2022y / 1 / 1;
  std::vector<std::vector<Variant>> periods;
  std::vector<std::vector<Variant>> calculations;
  Rows numbered;
  // The 1201 periods spread over 40 pay days and five SEQ values, so that a number written to the
  // wrong period shows. Period 20001 is paid on 2022-01-02, day 44563, and has SEQ 2, which gives
  // 44565.
  for (int period = 20001; period <= 21201; ++period) {
    const std::chrono::sys_days payday = std::chrono::sys_days{month} + std::chrono::days{period % 40};
    periods.push_back({1, period, month, period % 5 + 1});
    calculations.push_back({1, period, 1, 1, 7, TDate{payday}});
    // The expected number is worked out here from the calendar, apart from the upgrade's own SQL,
    // and in ascending period order to match the query.
    numbered.push_back(
        Format("%d|%d", period, period % 5 + 1 + (payday - std::chrono::sys_days{1899y / 12 / 30}).count()));
  }
  insert("PERIODOCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, COMPET, SEQ", periods);
  insert("FUNCPERCALCULO",
         "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO, SEQCALCULO, DATAPGTOFOLHA", calculations);
  const auto calculated = [] {
    return rows("select CODIGOPERCALCULO, SEQCALCULO from FUNCPERCALCULO where CODIGOPERCALCULO > 20000 order by 1");
  };

  // The cut falls at the 1150th of the 1201 periods, late enough for earlier updates to have been
  // sent.
  upgradeUntil("CodigoPerCalculo = 21150");
  // The seeded 7 cannot come out of the formula for these dates, so a single row other than 7
  // would mean that part of the numbering was committed.
  EXPECT_EQ(count("FUNCPERCALCULO", "CODIGOPERCALCULO > 20000 and SEQCALCULO <> 7"), 0);

  upgrade();
  EXPECT_EQ(calculated(), numbered);
}

TEST_P(Release_22_2_0, DeletesOnlyTheVacationEventsWithoutACalculation) {
  const TDate start = 2020y / 1 / 1;
  insert("RECIBOFERIAS", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS",
         {{1, 1, start, start, 9}});
  // Only pay item 1 has a calculation, so the discount of pay item 2 is the one that must go. The
  // receipt above exists so that the remaining discount can take the new foreign key.
  insert("CALCULOEVENTO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, CODIGOEVENTO", {{1, 901, 1, 1}});
  insert(
      "FERIASEVDCTO",
      "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATAINICIAL, DATAINICIALFERIAS, SEQRECIBOFERIAS, CODIGOEVENTO, SEQ",
      {{1, 901, 1, start, start, 9, 1, 1}, {1, 901, 1, start, start, 9, 2, 1}});

  upgrade();

  EXPECT_EQ(row("select CODIGOEVENTO from FERIASEVDCTO where CODIGOPERCALCULO = 901"), "1");
  // Deleting the receipt must take its discount along, which shows that the new foreign key
  // cascades.
  execute("delete from RECIBOFERIAS where SEQRECIBOFERIAS = 9");
  EXPECT_EQ(count("FERIASEVDCTO", "CODIGOPERCALCULO = 901"), 0);
}

TEST_P(Release_22_2_0, AddsTheImportJobAndScheduleOnlyWhereNoSpellingOfThemExists) {
  // A longer description that merely contains the word does not count as the import job, so the
  // job is still added. The schedule's lower-case "importação" does count, so no second schedule
  // may appear.
  insert("CARGO", "CODIGOCARGO, DESCRCARGO", {{901, "Analista de importação"}});
  insert("ESCALA", "CODIGOESCALA, DESCRESCALA", {{901, "importação"}});

  upgrade();
  upgrade();

  // The new job takes the code after the highest, 902, and points to a CBO entry with the same
  // description. The second run must not add a 903.
  EXPECT_EQ(
      row("select CODIGOCARGO, DESCRCARGO, DESCRCBO from CARGO join CBO on CBO.CBO = CARGO.CBO where CODIGOCARGO > 901"),
      "902|IMPORTAÇÃO|IMPORTAÇÃO");
  EXPECT_EQ(count("ESCALA", "CODIGOESCALA > 901"), 0);
}

// The release withdraws 35785 again: where an entry refers to the operation it stays. The release's own keeps its
// adjustment row; a customer's keeps what it had, without the release's row, and is told.
TEST_P(Release_22_2_0, AWithdrawnOperationThatIsInUseKeepsItsAdjustmentRow) {
  // The description has to match the release's text to the letter: that is what marks the
  // operation as the release's own and keeps the notices silent about it.
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS",
         {{35785,
           "Dedução: parcela do Fundo de Combate e Erradicação da Pobreza (FECEP) no ICMS da substituição tributária, "
           "nas saídas internas",
           64}});
  // The foreign key has no cascade, so the server refuses to delete the operation while USO refers
  // to it.
  execute("create table USO (CODIGO numeric(10) references OPERACAOFIS (CODIGOOPERACAOFIS))");
  insert("USO", "CODIGO", {{35785}});

  upgrade();

  EXPECT_EQ(row("select CODIGOAJUSTE from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS = 35785"), "149980");
  EXPECT_THAT(notices, Not(Contains(HasSubstr("35785"))));
}

TEST_P(Release_22_2_0, ACustomersOperation35785InUseStaysAsItWasTold) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{35785, "FECEP da loja", 64}});
  execute("create table USO (CODIGO numeric(10) references OPERACAOFIS (CODIGOOPERACAOFIS))");
  insert("USO", "CODIGO", {{35785}});

  upgrade();

  EXPECT_EQ(row("select DESCROPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 35785"), "FECEP da loja");
  EXPECT_EQ(count("OPERACAOFISAJUSTE", "CODIGOOPERACAOFIS = 35785"), 0);
  // Collecting each notice that names the operation lets ElementsAre prove there is exactly one;
  // Contains would let a second, contradictory notice pass.
  std::vector<std::string> told;
  std::ranges::copy_if(notices, std::back_inserter(told),
                       [](const std::string& notice) { return notice.find("35785") != std::string::npos; });
  EXPECT_THAT(told, testing::ElementsAre(HasSubstr("OPERACAOFIS: a operação fiscal 35785, que já existia com outra "
                                                   "descrição (\"FECEP da loja\"), não foi removida, porque há "
                                                   "registros que a usam; foi mantida como estava.")));
}

// The customer's own operation 35785 goes as the release's does, and its text is told; the release's own goes unsaid.
TEST_P(Release_22_2_0, ACustomersOperation35785GoesWithItsTextTold) {
  insert("OPERACAOFIS", "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS", {{35785, "FECEP da loja", 64}});

  upgrade();
  // The copy holds the notices of the first run alone, before the second can add to them.
  const std::vector<std::string> told = notices;
  upgrade();

  EXPECT_EQ(count("OPERACAOFIS", "CODIGOOPERACAOFIS = 35785"), 0);
  EXPECT_THAT(told, Contains(HasSubstr("OPERACAOFIS: a operação fiscal 35785, que já existia com outra descrição "
                                       "(\"FECEP da loja\"), foi removida")));
  // The operation is gone by the second run, so the total over both runs must stay at one notice.
  EXPECT_EQ(std::ranges::count_if(notices,
                                  [](const std::string& notice) { return notice.find("35785") != std::string::npos; }),
            1);
}

TEST_P(Release_22_2_0, GivesTheSimplesNacionalJobItsNewClass) {
  // The expected class name is read from the host's job object, so the test fails if the name
  // written by the upgrade and the one the host uses drift apart.
  const TnObjetoJobs object = TnDavoProcedimentoFisDPAutoSNacionalPrepararDadosExecucao();
  const char* oldClass = "TnFisDPPrepararDadosExecucaoAutoSNacional";
  // Job 15 may exist already; its objects go before the job itself so that the seeded rows are the
  // ones under test.
  execute("delete from JOBOBJETO where CODIGOJOB = 15");
  execute("delete from JOBCADASTRO where CODIGOJOB = 15");
  insert("JOBCADASTRO", "CODIGOJOB, NOMEJOB", {{15, "Simples Nacional"}});
  insert("JOBOBJETO", "CODIGOJOB, CODIGOJOBOBJETO, NOMECLASSE", {{15, 1, oldClass}, {15, 2, "TnOutra"}});
  insert("JOBCONFIGURACAO", "CODIGOJOB, CODIGOJOBCFG", {{15, 901}});
  insert("JOBCONFIGURACAODET", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO", {{15, 901, 1}});
  insert("JOBPARAMETRO", "CODIGOJOBPARAMETRO, PARAMETRO", {{901, "CLASSE901"}, {902, "PASTA902"}});
  // The old class name stands in a parameter value as well as in JOBOBJETO, and both must change
  // together. The value "saida" and the second object, "TnOutra", show that other contents stay.
  insert("JOBCONFIGURACAODETPARAM", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR",
         {{15, 901, 1, 901, oldClass}, {15, 901, 1, 902, "saida"}});

  upgrade();

  const std::string newClass(object.nomeClasse);
  EXPECT_EQ(rows("select NOMECLASSE from JOBOBJETO where CODIGOJOB = 15 order by CODIGOJOBOBJETO"),
            (Rows{newClass, "TnOutra"}));
  EXPECT_EQ(rows("select VALOR from JOBCONFIGURACAODETPARAM where CODIGOJOB = 15 order by CODIGOJOBPARAMETRO"),
            (Rows{newClass, "saida"}));
}

TEST_P(Release_22_2_0, Operation911TakesItsNewWordingOverAnyTextAndTellsTheOneItReplaced) {
  // The pair gives the operation code and the full wording expected after the upgrade.
  const OperationWording operations[]{{911, "Imposto retido e recolhido com regime especial de apuração mensal"}};
  expectOperationWordings(operations);
}

TEST_P(Release_22_2_0, ACustomersOperationUnderANewCodeGetsNoAdjustmentLineAndIsTold) {
  // Both codes go to the helper in one call, so the two collisions are checked against the same
  // upgrade.
  constexpr CustomersOperation operations[]{{74617, 20}, {57076, 16}};
  expectCustomersOperationsKeptWithoutLines(operations);
}

}  // namespace
}  // namespace tests
