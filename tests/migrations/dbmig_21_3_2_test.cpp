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

// A listed code that starts later (48) starts on the release's day, and is told; one without a start (65) gets it;
// one that the customer started earlier (66) keeps its start; a code not listed (11) is left alone.
TEST_P(Release_21_3_2, DatesOnlyTheListedCodesKeepingAnEarlierStartAndFillsTheNewColumns) {
  insert("ESOCIALINCIRRF", "CODIGOINCIRRF, DATAINICIAL", {{65, Null}, {66, 2015y / 1 / 1}});
  insert("ESOCIALEVENTO", "CODIGOEVENTOESOCIAL, NATUREZA, DATAINICIAL, DESCRICAO",
         {{1001, "1001", 2019y / 3 / 1, "Salário"}, {1216, "1216", 2013y / 6 / 1, "Desde antes"}});

  upgrade();

  EXPECT_EQ(
      rows("select CODIGOINCIRRF, DATAINICIAL from ESOCIALINCIRRF where CODIGOINCIRRF in (11, 48, 65, 66) order by 1"),
      (Rows{"11|2014-01-01", "48|2015-10-01", "65|2015-10-01", "66|2015-01-01"}));
  EXPECT_EQ(rows("select CODIGOEVENTOESOCIAL, DATAINICIAL from ESOCIALEVENTO where CODIGOEVENTOESOCIAL in (1001, 1216) "
                 "order by 1"),
            (Rows{"1001|2014-01-01", "1216|2013-06-01"}));
  EXPECT_THAT(notices, Contains("ESOCIALINCIRRF: 1 registro(s) passaram a começar em 01/10/2015, antes da data inicial "
                                "que tinham (CODIGOINCIRRF: 48 de 10/05/2021)."));
  EXPECT_THAT(notices, Contains("ESOCIALEVENTO: 1 registro(s) passaram a começar em 01/01/2014, antes da data inicial "
                                "que tinham (CODIGOEVENTOESOCIAL: 1001 de 01/03/2019)."));
  EXPECT_EQ(row("select distinct VERSAOLEIAUTEESOCIAL from ESOCIALTRANSACAO"), "6");
}

}  // namespace
}  // namespace tests
