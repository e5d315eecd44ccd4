/*
 * Checks that the release turns the daily schedules of job 13 into monthly ones and moves their
 * next executions and competence period along with them. The fixture adds schedules,
 * configurations and parameter values to the sample data, and each test alters them further before
 * calling upgrade(). The outcome is then read back as text rows, together with the notices or the
 * failure message. The failure tests add a check constraint that rejects the change of one chosen
 * schedule, so that what remains shows how much was undone.
 */
#include "support/release_test.h"

namespace tests {
namespace {

class Release_22_12_1 : public ReleaseTest {
 protected:
  // Schedule 901 serves two configurations, 902 has no dates, and 903 is weekly.
  void SetUp() override {
    ReleaseTest::SetUp();
    insert("JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA, PERIODICIDADE, DATAINICIAL",
           {{13, 901, 0, 2022y / 11 / 20}, {13, 902, 0, Null}, {13, 903, 1, 2022y / 11 / 20}});
    // Configurations 901 and 902 hang on daily schedule 901, 903 on the undated 902, and 904 on
    // the weekly 903, so 904 is the one that must not change.
    insert("JOBCONFIGURACAO", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA, DATAHORAPROXEXEC",
           {{13, 901, 901, moment(2022y / 12 / 15, 8h + 30min + 45s)},
            {13, 902, 901, moment(2023y / 1 / 31, 23h + 59min + 59s)},
            {13, 903, 902, Null},
            {13, 904, 903, moment(2022y / 12 / 15, 8h)}});
    // The parameter's code is looked up by name, so the tests do not depend on the number it has
    // in the sample.
    const Variant parameter = row("select CODIGOJOBPARAMETRO from JOBPARAMETRO where PARAMETRO = 'PPERIDOCOMPETENCIA'");
    for (int configuration : {901, 904}) {
      insert("JOBCONFIGURACAODET", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO", {{13, configuration, 1}});
      insert("JOBCONFIGURACAODETPARAM", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR",
             {{13, configuration, 1, parameter.AsInteger(), "0"}});
    }
  }

  static TDateTime moment(TDate day, TTime time) { return std::chrono::local_days{day} + time; }

  // The limit of 900 keeps the sample's own schedules, such as 2, out of the comparison.
  static Rows schedules() {
    return rows(
        "select PERIODICIDADE, DATAINICIAL from JOBAGENDA where CODIGOJOBAGENDA > 900 order by CODIGOJOBAGENDA");
  }

  const Rows untouched{"0|2022-11-20", "0|NULL", "1|2022-11-20"};
};
ON_BOTH_SERVERS(Release_22_12_1);

TEST_P(Release_22_12_1, DailySchedulesTurnMonthlyOnceAndMissingDatesStayMissing) {
  upgrade();
  upgrade();

  EXPECT_EQ(schedules(), (Rows{"2|2022-11-01", "2|NULL", "1|2022-11-20"}));
  // The next execution goes to the first day of the following month and keeps its hour and minute,
  // while seconds are cut and not rounded: 2023-01-31 23:59:59 becomes 2023-02-01 23:59:00. A
  // second conversion would have pushed these dates another month ahead.
  EXPECT_EQ(rows("select DATAHORAPROXEXEC from JOBCONFIGURACAO where CODIGOJOBCFG > 900 order by CODIGOJOBCFG"),
            (Rows{"2023-01-01 08:30:00", "2023-02-01 23:59:00", "NULL", "2022-12-15 08:00:00"}));
  EXPECT_EQ(rows("select VALOR from JOBCONFIGURACAODETPARAM where CODIGOJOBCFG > 900 order by CODIGOJOBCFG"),
            (Rows{"2", "0"}));
  EXPECT_EQ(count("JOBAGENDA", "CODIGOJOB <> 13 and PERIODICIDADE = 2"), 0);
  // The sample's own daily schedule 2 turns monthly as well; the weekly 903 is not named.
  EXPECT_THAT(notices, Contains(HasSubstr("JOBAGENDA: 3 agenda(s) diária(s) do job 13 (e-CAC) passaram a mensais, "
                                          "a partir do primeiro dia do mês, com a próxima execução no mês seguinte: "
                                          "2, 901, 902.")));
}

// The competence period that the release sets to monthly may hold the customer's own choice: each other value is told
// with what it was, and one that is monthly already, or of a schedule that stays, is not.
TEST_P(Release_22_12_1, ACompetencePeriodOfTheCustomersOwnIsToldWithWhatItHeld) {
  const Variant parameter = row("select CODIGOJOBPARAMETRO from JOBPARAMETRO where PARAMETRO = 'PPERIDOCOMPETENCIA'");
  // At 45 characters the value is longer than the 40 that the notice quotes before "...", so the
  // full text has to be found in DBMIG_TEXTOCLIENTE.
  execute("update JOBCONFIGURACAODETPARAM set VALOR = '" + std::string(45, '1') +
          "' where CODIGOJOB = 13 and CODIGOJOBCFG = 901");
  execute("update JOBCONFIGURACAODETPARAM set VALOR = '3' where CODIGOJOB = 13 and CODIGOJOBCFG = 904");
  // Both belong to schedules that turn monthly: 902 already holds "2" and goes unmentioned, while
  // 903 is set from NULL and is told as having no value.
  for (const auto& [configuration, value] : std::vector<std::pair<int, Variant>>{{902, "2"}, {903, Null}}) {
    insert("JOBCONFIGURACAODET", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO", {{13, configuration, 1}});
    insert("JOBCONFIGURACAODETPARAM", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO, VALOR",
           {{13, configuration, 1, parameter.AsInteger(), value}});
  }

  upgrade();

  EXPECT_EQ(rows("select CODIGOJOBCFG, VALOR from JOBCONFIGURACAODETPARAM where CODIGOJOB = 13 and "
                 "CODIGOJOBPARAMETRO = " +
                 parameter.AsString() + " order by CODIGOJOBCFG"),
            (Rows{"3|2", "901|2", "902|2", "903|2", "904|3"}));
  // The sample's configuration 3 held "0".
  EXPECT_THAT(
      notices,
      Contains(HasSubstr("JOBCONFIGURACAODETPARAM: 3 configuração(ões) do job 13 (e-CAC) tinham outro período de "
                         "competência (parâmetro PPERIDOCOMPETENCIA), que passou a \"2\" (mensal): 3 (era \"0\"), "
                         "901 (era \"" +
                         std::string(40, '1') +
                         "...\"), 903 (sem valor). Os textos que tinham estão inteiros em "
                         "DBMIG_TEXTOCLIENTE.")));
  // Configuration 903 held NULL, so it is counted in the notice but leaves no text to keep.
  EXPECT_EQ(rows("select CHAVE, TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'JOBCONFIGURACAODETPARAM' order by SEQ"),
            (Rows{"3|0", "901|" + std::string(45, '1')}));

  // Just the second run's notices count here; by then the values concerned are "2" and there is
  // nothing left to tell.
  notices.clear();
  upgrade();
  EXPECT_THAT(notices, Not(Contains(HasSubstr("JOBCONFIGURACAODETPARAM"))));
}

TEST_P(Release_22_12_1, WithoutTheParameterNoScheduleChanges) {
  // The stored values keep their parameter code, but a search by name now finds nothing.
  execute("update JOBPARAMETRO set PARAMETRO = 'POUTRO' where PARAMETRO = 'PPERIDOCOMPETENCIA'");

  upgrade();

  EXPECT_EQ(schedules(), untouched);
}

TEST_P(Release_22_12_1, AFailureIsExplainedAndLeavesEveryScheduleAsItWas) {
  // The existing rows satisfy this check, and so would the change of 901; only turning 902 monthly
  // breaks it. Finding 901 still daily afterwards proves that the whole conversion was undone.
  execute("alter table JOBAGENDA add constraint CKAGENDA902 check (CODIGOJOBAGENDA <> 902 or PERIODICIDADE = 0)");

  const std::string failure = failureOf([&] { upgrade(); });

  EXPECT_THAT(failure, testing::StartsWith("Erro ao converter periodicidade!\r\n"));
  EXPECT_THAT(UpperCase(failure), HasSubstr("CKAGENDA902"));
  EXPECT_EQ(schedules(), untouched);
}

TEST_P(Release_22_12_1, ManySchedulesChangeInOneCommitThatTheLastOfThemCanStillUndo) {
  std::vector<std::vector<Variant>> daily;
  std::vector<std::vector<Variant>> configurations;
  for (int schedule = 10001; schedule <= 11200; ++schedule) {
    daily.push_back({13, schedule, 0, 2022y / 11 / 20});
    configurations.push_back({13, schedule, schedule, moment(2022y / 12 / 15, 8h)});
  }
  insert("JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA, PERIODICIDADE, DATAINICIAL", daily);
  insert("JOBCONFIGURACAO", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBAGENDA, DATAHORAPROXEXEC", configurations);
  // The highest of the 1200 codes is the one refused. Had the changes been committed in batches,
  // some of the other 1199 would stay monthly and the count below would not be zero.
  execute("alter table JOBAGENDA add constraint CKAGENDA11200 check (CODIGOJOBAGENDA <> 11200 or PERIODICIDADE = 0)");

  EXPECT_THAT(UpperCase(failureOf([&] { upgrade(); })), HasSubstr("CKAGENDA11200"));
  EXPECT_EQ(count("JOBAGENDA", "CODIGOJOBAGENDA > 10000 and PERIODICIDADE <> 0"), 0);

  execute("alter table JOBAGENDA drop constraint CKAGENDA11200");
  upgrade();
  // Grouping folds the 1200 schedules into one row, and a single schedule with another period or
  // date would add a second.
  EXPECT_EQ(rows("select PERIODICIDADE, DATAINICIAL, count(*) from JOBAGENDA where CODIGOJOBAGENDA > 10000 "
                 "group by PERIODICIDADE, DATAINICIAL"),
            (Rows{"2|2022-11-01|1200"}));
  EXPECT_EQ(rows("select DATAHORAPROXEXEC, count(*) from JOBCONFIGURACAO where CODIGOJOBCFG > 10000 "
                 "group by DATAHORAPROXEXEC"),
            (Rows{"2023-01-01 08:00:00|1200"}));
}

}  // namespace
}  // namespace tests
