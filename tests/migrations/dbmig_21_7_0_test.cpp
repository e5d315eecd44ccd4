/*
 * Each test puts rows into the old tables, runs upgrade() and compares what the tables and the
 * notices hold afterwards. Some run it twice, or cut a first run short with upgradeUntil(),
 * because the release must be able to go over its own work. Rows have to go in before the upgrade,
 * which renames columns and changes keys. Where PostgreSQL is treated differently, onPostgreSQL()
 * chooses the expectation.
 */
#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_7_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_7_0);

TEST_P(Release_21_7_0, SalariesAreNumberedAndKeepWhatRefersToThem) {
  insert("MOTIVO", "CODIGOMOTIVO, TIPOALTERACAO", {{91, 4}, {92, 5}});
  insert("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA", {{1, 901, 1}});
  insert("FUNCSALARIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, CODIGOMOTIVO, VALORSAL",
         {{1, 901, 2019y / 1 / 1, Null, 1000}, {1, 901, 2020y / 1 / 1, 92, 1100}, {1, 901, 2021y / 1 / 1, 91, 1200}});
  insert("FUNCSALARIOPROF", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, CODIGOPROFTIPOAULA",
         {{1, 901, 2019y / 1 / 1, 1}});
  insert("FUNCPERCALCULO", "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, DATASALARIO",
         {{1, 1, 901, 2020y / 1 / 1}});

  // The first run stops at the new key of the teachers' rows, so the second has to go on from
  // tables that are half changed.
  upgradeUntil("add constraint PKFUNCSALARIOPROF");
  upgrade();

  // The salaries lie on three days, so each is number 1 of its day. Only 1200 has a reason of
  // alteration type 4, and only it gets an effect date.
  EXPECT_EQ(rows("select VALORSAL, SEQ, DATAEFEITO from FUNCSALARIO where CODIGOFUNCCONTR = 901 order by 1"),
            (Rows{"1000|1|NULL", "1100|1|NULL", "1200|1|2021-01-01"}));
  // The calculation dated 2020-01-01 refers to the salary of 1100, which therefore cannot be
  // deleted.
  EXPECT_THROW(execute("delete from FUNCSALARIO where CODIGOFUNCCONTR = 901 and VALORSAL = 1100"), EDatabaseError);
  // A new number has to reach the rows that refer to the salary: the teacher's row of 2019-01-01
  // follows from 1 to 3.
  execute("update FUNCSALARIO set SEQ = 3 where CODIGOFUNCCONTR = 901 and VALORSAL = 1000");
  EXPECT_EQ(row("select SEQFUNCSALARIO from FUNCSALARIOPROF where CODIGOFUNCCONTR = 901"), "3");

  // A second salary on one day fits now that the number is in the key. The employee shows 1250:
  // the latest day decides before the number, or the salary of 2019 with number 3 would win.
  insert("FUNCSALARIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, SEQ, VALORSAL",
         {{1, 901, 2021y / 1 / 1, 2, 1250}});
  EXPECT_EQ(row("select VALORSAL, SEQ, CADASTRATREICAP from FUNCIONARIO where CODIGOFUNCCONTR = 901"), "1250|2|0");
}

TEST_P(Release_21_7_0, ASurveyKeepsTheDayOfItsApproval) {
  insert("PESQUISA", "CODIGOPESQUISA, DATAHOMOLOGADO", {{901, 2021y / 6 / 15}, {902, Null}});

  upgrade();
  upgrade();

  EXPECT_EQ(
      rows("select cast(DATAHORAHOMOLOGADO as date) from PESQUISA where CODIGOPESQUISA > 900 order by CODIGOPESQUISA"),
      (Rows{"2021-06-15", "NULL"}));
}

// The dates that move are told with what they held; those that had the calendar's already, or are not in it, are not.
TEST_P(Release_21_7_0, TheCalendarChangesOnlyTheRowsThatItHasAndTellsTheDatesThatMoved) {
  // The table is emptied first, so that the four rows read at the end also show that the release
  // adds none.
  execute("delete from ESOCIALFASEAMENTO");
  insert("ESOCIALFASEAMENTO", "TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO, DATAENVIO, DATA",
         {{1, 4, 3, 2022y / 4 / 22, 2022y / 4 / 1},
          {2, 1, 4, 2020y / 6 / 8, 2020y / 6 / 8},
          {1, 1, 4, Null, Null},
          {1, 9, 4, 2020y / 6 / 8, 2020y / 6 / 8}});

  upgrade();

  EXPECT_EQ(rows("select TIPOAMBIENTE, CODIGOFASEAMENTO, DATAENVIO, DATA from ESOCIALFASEAMENTO order by 1, 2"),
            (Rows{"1|1|2021-10-13|2021-10-13", "1|4|2022-04-22|2022-04-01", "1|9|2020-06-08|2020-06-08",
                  "2|1|2020-10-13|2020-10-13"}));
  EXPECT_THAT(notices,
              Contains(AllOf(HasSubstr("ESOCIALFASEAMENTO: 2 data(s)"),
                             HasSubstr("ambiente 1, faseamento 1, evento 4: envio nenhuma e data nenhuma"),
                             HasSubstr("ambiente 2, faseamento 1, evento 4: envio 08/06/2020 e data 08/06/2020"),
                             Not(HasSubstr("faseamento 4")), Not(HasSubstr("faseamento 9")))));
}

// The name that the customer gave job 8 goes, and the notice keeps it.
TEST_P(Release_21_7_0, TheQuoteJobIsRenamedAndCompletedExceptOnPostgreSQL) {
  insert("JOBCADASTRO", "CODIGOJOB, NOMEJOB", {{8, "Antigo"}});

  upgrade();
  // Copied before the second run, so that what is checked is what the first one told.
  const std::vector<std::string> told = notices;
  upgrade();

  EXPECT_EQ(
      row("select C.NOMEJOB, O.NOMECLASSE from JOBCADASTRO C left join JOBOBJETO O on O.CODIGOJOB = C.CODIGOJOB where C.CODIGOJOB = 8"),
      onPostgreSQL() ? "Antigo|NULL" : "Importação de Cotações|TnZorDPImportarCotacaoSiteBCB");
  if (onPostgreSQL()) {
    EXPECT_THAT(told, testing::Not(Contains(HasSubstr("JOBCADASTRO"))));
  } else {
    EXPECT_THAT(told, Contains(AllOf(HasSubstr("JOBCADASTRO.NOMEJOB: 1 código(s)"), HasSubstr("Antigo"))));
  }
}

TEST_P(Release_21_7_0, InventoryAveragesKeepTheirValueAndGainDecimals) {
  execute("update LCTOINV set VALORMEDIOICMS = 123456789.87");

  upgrade();

  // The millionth survives only if the column has six decimals and still room for nine digits
  // before them.
  execute("update LCTOINV set VALORMEDIOICMS = VALORMEDIOICMS + 0.000001");
  EXPECT_EQ(row("select distinct VALORMEDIOICMS from LCTOINV"), "123456789.870001");
}

}  // namespace
}  // namespace tests
