/*
 * Checks a release that moves data to new tables and also deletes some: S-2240 transactions in
 * certain statuses, and exposures that contradict the employee's history or the report. The tests
 * put rows that must go beside similar rows that must stay, upgrade, and compare what is left and
 * what the notices tell. Since the purge needs a protecting trigger switched off, several tests
 * end by trying a delete, which shows whether the trigger is on. Some cut a run off with
 * upgradeUntil() and then run upgrade(), which has to finish the work.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_12_1 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_12_1);

// The two R-2055 transactions hold different fields, one a person's code and the other a
// registration; the field that a transaction lacks becomes null in its row.
TEST_P(Release_21_12_1, MovesServicesAndRuralPurchasesOutOfTheStore) {
  insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, VERSAOLEIAUTEESOCIAL",
         {{1, 901, "R-2020", 7}, {1, 902, "R-2055", 7}, {1, 903, "R-2055", 7}});
  insert("ESOCIALDADOS", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR",
         {
             {1, 901, "CODIGOESTAB", "2"},
             {1, 901, "CODIGOOUTEMP", "7"},
             {1, 901, "COMPETENCIA", "01/10/2021"},
             {1, 902, "CODIGOESTAB", "1"},
             {1, 902, "COMPETENCIA", "01/11/2021"},
             {1, 902, "CODIGOPESSOA", "2"},
             {1, 903, "CODIGOESTAB", "1"},
             {1, 903, "COMPETENCIA", "01/11/2021"},
             {1, 903, "INSCRFEDERAL", "012.345.678-90"},
         });

  upgrade();

  EXPECT_EQ(
      row("select CODIGOESTAB, CODIGOOUTEMP, COMPETENCIA from ESOCIALDADOSR2020 where CODIGOESOCIALTRANSACAO = 901"),
      "2|7|2021-10-01");
  EXPECT_EQ(rows("select CODIGOPESSOA, INSCRFEDERAL from ESOCIALDADOSR2055 where CODIGOESOCIALTRANSACAO in (902, 903) "
                 "order by CODIGOESOCIALTRANSACAO"),
            (Rows{"2|NULL", "NULL|012.345.678-90"}));
  EXPECT_EQ(count("ESOCIALDADOS", "CODIGOESOCIALTRANSACAO between 901 and 903"), 0);
  // Both events must also be marked as using the new structure, one row for each.
  EXPECT_EQ(count("ESOCIALPRECED", "EVENTO in ('R-2020', 'R-2055') and UTILIZANOVAESTRUTURADADOS = '1'"), 2);
}

TEST_P(Release_21_12_1, AnAgreementKeepsItsLawsuitAndOldRulesGetTheInternalAgreement) {
  const TDate day = 2021y / 5 / 1;
  for (int agreement : {901, 902}) {
    insert("SINDDISSIDIO",
           "CODIGOSINDDISSIDIO, CODIGOSINDICATO, DESCRICAO, DATABASECALC, DATAHOMOLOGACAO, OBSERVACAO, COMPETINI, "
           "COMPETFIM, PERCAJUSTESAL",
           {{agreement, 1, "Dissídio", day, day, "-", day, day, 5}});
  }
  // Only agreement 901 has a lawsuit; 902 must come through with nulls and not be lost. The
  // leading zeros of the process show that it is kept as text.
  insert("SINDDISSIDIOOUTINF", "CODIGOSINDDISSIDIO, PROCESSO, PROCESSOANO, VARAJCJ", {{901, "00012345", 2020, "3"}});

  // Cuts the run off just before the old table goes, when the values are already copied. The next
  // run has to finish from there, and the third finds no old table at all.
  upgradeUntil("drop table SINDDISSIDIOOUTINF");
  upgrade();
  upgrade();

  EXPECT_EQ(
      rows(
          "select PROCESSO, PROCESSOANO, VARAJCJ from SINDDISSIDIO where CODIGOSINDDISSIDIO > 900 order by CODIGOSINDDISSIDIO"),
      (Rows{"00012345|2020|3", "NULL|NULL|NULL"}));
  EXPECT_FALSE(dm.TabelaCampoExiste("SINDDISSIDIOOUTINF"));
  // A single distinct row means that the rules found here share the internal agreement, whose code
  // is 0.
  EXPECT_EQ(row("select distinct D.CODIGOSINDDISSIDIO, D.CODIGOSINDICATO, D.COMPETINI from SINDNORMATIVO N "
                "join SINDDISSIDIO D on D.CODIGOSINDDISSIDIO = N.CODIGOSINDDISSIDIO"),
            "0|0|1900-01-01");
}

TEST_P(Release_21_12_1, PurgesOnlyTheInvalidS2240TransactionsAndProtectsTheRestAgain) {
  // The key is 900 plus the status, so the keys that remain tell which statuses are kept: 902,
  // 905, 910, 911 and 913 go.
  for (int status = 0; status <= 13; ++status) {
    insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, STATUS, VERSAOLEIAUTEESOCIAL",
           {{1, 900 + status, "S-2240", status, 7}});
  }
  // Has status 5, which makes an S-2240 go, but belongs to another event and must stay.
  insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, STATUS, VERSAOLEIAUTEESOCIAL",
         {{1, 950, "S-2230", 5, 7}});

  upgrade();

  EXPECT_EQ(
      rows(
          "select CODIGOESOCIALTRANSACAO from ESOCIALTRANSACAO where CODIGOESOCIALTRANSACAO between 900 and 950 order by 1"),
      (Rows{"900", "901", "903", "904", "906", "907", "908", "909", "912", "950"}));
  // The first that went are named by their key, with the status that made them go; the sample has one more.
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("ESOCIALTRANSACAO: 6 transação(ões) do evento S-2240"),
                             HasSubstr("(CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, STATUS: (1, 902, 2), "
                                       "(1, 905, 5), (1, 910, 10), (1, 911, 11), (1, 913, 13), (1, 22402, 5))"))));
  EXPECT_THROW(execute("delete from ESOCIALTRANSACAO where CODIGOESOCIALTRANSACAO = 950"), EDatabaseError);
}

TEST_P(Release_21_12_1, AFailedPurgeDeletesNothingAndSwitchesTheTriggerOnAgain) {
  insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, STATUS, VERSAOLEIAUTEESOCIAL",
         {{1, 901, "S-2240", 5, 7}});
  // The release needs this table, so its absence makes the upgrade fail.
  dm.DeletarTabela("LAUDOMEDICOSSTAMBCARGO");

  EXPECT_THROW(upgrade(), EDatabaseError);

  // One refusal answers both questions: the transaction is still there to be deleted, and the
  // trigger is on to refuse it.
  EXPECT_THROW(execute("delete from ESOCIALTRANSACAO where CODIGOESOCIALTRANSACAO = 901"), EDatabaseError);
}

// The purge runs with the trigger that protects the transactions off. It goes on again where the release switched it
// off, also after a run cut off in between; one that the customer keeps off stays off.
TEST_P(Release_21_12_1, SwitchesOnAgainOnlyTheTriggerThatItSwitchedOff) {
  // Tells whether the trigger is off by trying what it forbids. After a refusal transaction 950
  // stays in the table, so the database is started afresh before the second call.
  const auto deletable = [&] {
    insert("ESOCIALTRANSACAO", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, STATUS, VERSAOLEIAUTEESOCIAL",
           {{1, 950, "S-2230", 5, 7}});
    try {
      execute("delete from ESOCIALTRANSACAO where CODIGOESOCIALTRANSACAO = 950");
      return true;
    } catch (const EDatabaseError&) {
      return false;
    }
  };
  // Stops at the purge itself, when the trigger is already off. The following run must still know
  // that the release, and not the customer, switched it off.
  upgradeUntil("DELETE FROM ESOCIALTRANSACAO WHERE");
  upgrade();
  EXPECT_FALSE(deletable());

  startWithoutSample();
  // Here the trigger is off before the release begins, and each server has its own statement for
  // that.
  execute(onPostgreSQL() ? "alter table ESOCIALTRANSACAO disable trigger ESOCIALTRANSACAOBD"
                         : "alter trigger ESOCIALTRANSACAOBD inactive");
  upgrade();
  EXPECT_TRUE(deletable());
}

// An exposure goes when its job, establishment or unit does not agree with what the employee had
// held by its start, or when its report lists jobs and the exposure's is not among them. A start
// before any history contradicts nothing, and a report without a list accepts any job that the
// history allows.
TEST_P(Release_21_12_1, DeletesOnlyTheExposuresThatTheHistoryOrTheReportContradicts) {
  const TDate report = 2021y / 6 / 1;
  const TDate reportWithJobs = 2021y / 7 / 1;
  insert("CARGO", "CODIGOCARGO", {{901}, {902}, {903}});
  insert("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR", {{1, 901}});
  // The employee moves to lower codes all round, so the greatest are no longer the current ones.
  insert("FUNCCARGO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, CODIGOCARGO",
         {{1, 901, 2020y / 1 / 1, 903}, {1, 901, 2021y / 1 / 1, 902}});
  insert("FUNCLOCAL", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATATRANSF, CODIGOESTAB, CLASSIFORGAN",
         {{1, 901, 2020y / 1 / 1, 2, "9"}, {1, 901, 2021y / 1 / 1, 1, "5"}});
  insert("LAUDOMEDICOSSTAMBIENTE", "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO",
         {{1, 1, 1, report}, {1, 2, 1, report}, {1, 1, 1, reportWithJobs}});
  // Only the later report lists a job, 902. That is why job 903 passes under the earlier report
  // and fails under this one.
  insert("LAUDOMEDICOSSTAMBCARGO", "CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO, CODIGOCARGO",
         {{1, 1, 1, reportWithJobs, 902}});

  // The start identifies an exposure when the rows are counted after the upgrade, so no two cases
  // may share one.
  struct Exposure {
    const char* what;
    TDate start;
    int job;
    int establishment;
    const char* unit;
    TDate report;
    bool stays;
  };
  // On 2021-02-02 the employee had already left job 903, establishment 2 and unit 9, yet that
  // exposure stays because they were held before. On 2020-02-01 job 902 was still eleven months
  // away, so that one goes.
  const Exposure exposures[]{
      {"the current job and place", 2021y / 2 / 1, 902, 1, "5", report, true},
      {"the greatest codes", 2021y / 2 / 2, 903, 2, "9", report, true},
      {"older than any history", 2019y / 1 / 1, 901, 1, "1", report, true},
      {"a job never held", 2021y / 2 / 3, 901, 1, "5", report, false},
      {"a job not yet held", 2020y / 2 / 1, 902, 2, "9", report, false},
      {"an establishment not yet joined", 2020y / 2 / 2, 903, 1, "9", report, false},
      {"another unit", 2021y / 2 / 4, 902, 1, "1", report, false},
      {"a job that the report lists", 2021y / 2 / 5, 902, 1, "5", reportWithJobs, true},
      {"a job that the report omits", 2021y / 2 / 6, 903, 1, "5", reportWithJobs, false},
  };
  for (const Exposure& each : exposures) {
    insert("LAUDOMEDICOSSTFUNC",
           "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOAMBIENTETRAB, DATAINICIOCONDICAO, CODIGOCARGO, CODIGOESTAB, "
           "CLASSIFORGAN, DATALAUDO",
           {{1, 901, 1, each.start, each.job, each.establishment, each.unit, each.report}});
  }

  upgrade();

  for (const Exposure& each : exposures) {
    EXPECT_EQ(count("LAUDOMEDICOSSTFUNC", FormatSQL("CODIGOFUNCCONTR = 901 and DATAINICIOCONDICAO = %s", each.start)),
              each.stays ? 1 : 0)
        << each.what;
  }
  // Each that went is named by its key.
  EXPECT_THAT(notices, Contains(AllOf(HasSubstr("LAUDOMEDICOSSTFUNC: 5 exposição(ões)"),
                                      HasSubstr("(1, 901, 2020-02-01, 2, 1, 2021-06-01)"),
                                      HasSubstr("(1, 901, 2021-02-06, 1, 1, 2021-07-01)"))));
}

// The sample's company 1 has the retired model as well.
TEST_P(Release_21_12_1, ReplacesTheRetiredPrintModelAndExecutionSteps) {
  // Company 902 uses a model that still exists and must keep it, without being counted in the
  // notice.
  insert("CFGCALCAUTOGPS", "CODIGOEMPRESA, MODELOIMP", {{901, "4"}, {902, "2"}});
  insert("CFGAUTOSNACIONAL", "CODIGOCONFIGAUTOSNACIONAL, DESCRICAOCFGAUTOSNACIONAL, ETAPASEXECUCAO",
         {{901, "Mensal", "1;2;3;4"}});

  upgrade();

  EXPECT_EQ(rows("select MODELOIMP from CFGCALCAUTOGPS where CODIGOEMPRESA > 900 order by CODIGOEMPRESA"),
            (Rows{"1", "2"}));
  // One distinct value means that no configuration, the sample's included, was left with other
  // steps.
  EXPECT_EQ(row("select distinct ETAPASEXECUCAO from CFGAUTOSNACIONAL"), "2;3");
  EXPECT_THAT(notices, Contains("CFGCALCAUTOGPS: o modelo de impressão da GPS por código de barras (4) deixou de "
                                "existir, e 2 configuração(ões) que o usavam passaram ao modelo gráfico (1) "
                                "(CODIGOEMPRESA: 1, 901)."));
}

}  // namespace
}  // namespace tests
