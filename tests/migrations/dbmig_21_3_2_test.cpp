#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_3_2 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_3_2);

TEST_P(Release_21_3_2, NewJobKeysFollowTheStoredOnesEvenWithoutACompany) {
  startWithoutSample();
  insert("JOBCADASTRO", "CODIGOJOB, NOMEJOB", {{900, "Teste"}});
  insert("JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA", {{900, 40}});

  upgrade();

  insert("JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA", {{900, Null}, {900, 70}, {900, Null}});
  EXPECT_EQ(rows("select CODIGOJOBAGENDA from JOBAGENDA where CODIGOJOB = 900 order by 1"),
            (Rows{"40", "42", "70", "71"}));
}

TEST_P(Release_21_3_2, TheViewShowsEachContractOnceWithItsLatestHistory) {
  insert("FUNCPESSOA", "CODIGOFUNCPESSOA, NOMEFUNC", {{901, "Com histórico"}, {902, "Sem histórico"}});
  insert("FUNCCONTRATO", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA", {{1, 901, 901}, {1, 902, 902}});
  insert("FUNCSALARIO", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, DESCRSAL",
         {{1, 901, 2020y / 5 / 1, "Dissídio"}, {1, 901, 2018y / 2 / 1, "Admissão"}});
  insert("FUNCLOCAL", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATATRANSF, CODIGOESTAB",
         {{1, 901, 2018y / 2 / 1, 1}, {1, 901, 2020y / 9 / 1, 2}});
  insert("DEPENDENTE", "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGODEPEND, NOMEDEPEND, PARENTESCO, SEXO",
         {{1, 901, 1, "Maria", "03", 2}});

  upgrade();

  EXPECT_EQ(
      rows(
          "select NOMEFUNC, DESCRSAL, CODIGOESTAB, MAE, PAI, TMPRESID from FUNCIONARIO where CODIGOFUNCCONTR > 900 order by CODIGOFUNCCONTR"),
      (Rows{"Com histórico|Dissídio|2|Maria|NULL|NULL", "Sem histórico|NULL|NULL|NULL|NULL|NULL"}));
}

TEST_P(Release_21_3_2, DatesOnlyTheListedCodesAndFillsTheNewColumns) {
  upgrade();

  EXPECT_EQ(rows("select CODIGOINCIRRF, DATAINICIAL from ESOCIALINCIRRF where CODIGOINCIRRF in (11, 48) order by 1"),
            (Rows{"11|2014-01-01", "48|2015-10-01"}));
  EXPECT_EQ(row("select distinct VERSAOLEIAUTEESOCIAL from ESOCIALTRANSACAO"), "6");
}

}  // namespace
}  // namespace tests
