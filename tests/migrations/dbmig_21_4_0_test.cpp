#include <cstdlib>

#include "support/release_test.h"

namespace tests {
namespace {

using Release_21_4_0 = ReleaseTest;
ON_BOTH_SERVERS(Release_21_4_0);

TEST_P(Release_21_4_0, JobParameterValuesSurviveTheNewLayoutAndCutsAlongTheWay) {
  insert("JOBCONFIGURACAODET", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO", {{500, 12, 91}, {500, 12, 92}});
  insert("JOBCONFIGURACAODETPARAM", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, PARAMETRO, VALOR",
         {{500, 12, 91, "PPASTA", "D'Ávila"}, {500, 12, 91, "PDIAS", "5"}, {500, 12, 92, "PPASTA", "Notas"}});

  upgradeUntil("drop table JOBCONFIGURACAODETPARAM");
  upgradeUntil("create table JOBPARAMETRO ");
  upgradeUntil("insert into JOBCONFIGURACAODETPARAM");
  upgradeUntil("drop table JOBPARAMETROANTIGO");
  upgrade();
  upgrade();

  EXPECT_EQ(
      rows(
          "select V.CODIGOJOBOBJETO, P.PARAMETRO, V.VALOR from JOBCONFIGURACAODETPARAM V "
          "join JOBPARAMETRO P on P.CODIGOJOBPARAMETRO = V.CODIGOJOBPARAMETRO where V.CODIGOJOBOBJETO > 90 order by 1, 2"),
      (Rows{"91|PDIAS|5", "91|PPASTA|D'Ávila", "92|PPASTA|Notas"}));
  EXPECT_FALSE(dm.TabelaCampoExiste("JOBPARAMETROANTIGO"));
}

TEST_P(Release_21_4_0, R2055TakesItsPlaceAmongTheReinfEventsOnly) {
  insert("ESOCIALPRECED", "ESCRITURACAO, EVENTO, ORDEM", {{9, "R-2060", 3}});

  upgrade();

  EXPECT_EQ(
      rows(
          "select ESCRITURACAO, EVENTO, ORDEM from ESOCIALPRECED where EVENTO in ('R-2055', 'R-2060', 'R-9000') order by 1, 2"),
      (Rows{"2|R-2055|7", "2|R-2060|8", "2|R-9000|14", "9|R-2060|3"}));
}

TEST_P(Release_21_4_0, PartBKeepsItsRowsAndNoLongerGoesWithPartA) {
  upgrade();

  EXPECT_THROW(execute("delete from ECFLCTOPARTEA"), EDatabaseError);
  EXPECT_EQ(rows("select distinct ORIGEMDADO from ECFCONTAPARTEB"), Rows{"2"});
}

// The correction of a compensation goes from its detail lines and from the compensation, each named with its values.
TEST_P(Release_21_4_0, TheDroppedCorrectionsOfTheCompensationsAreTold) {
  ASSERT_EQ(count("INSSCOMPDET", "VALORCORRECAO is not null"), 1);
  execute("update INSSCOMP set CODIGOTABCTBCORRECAO = 1");

  upgrade();

  EXPECT_THAT(notices,
              Contains("INSSCOMPDET.VALORCORRECAO: o campo foi excluído com o valor de 1 registro(s) "
                       "(CODIGOEMPRESA, CODIGOINSSCOMP, ORDEM, COMPETCOMP, TIPOGPS: (1, 1, 1, 2020-11-01, 1))."));
  EXPECT_THAT(notices, Contains(testing::StartsWith("INSSCOMP.CODIGOTABCTBCORRECAO: o campo foi excluído com o valor "
                                                    "de ")));
}

// The CNES code becomes text with the digits that the number held: a code that had zeros on the left comes out
// shorter than its seven digits, and the companies that hold one are named with it. A code of seven digits, and a
// company without one, are not.
TEST_P(Release_21_4_0, ACnesCodeThatLostItsZerosOnTheLeftIsNamed) {
  insert("EMPRESA", "CODIGOEMPRESA, NOMEEMPRESA", {{2, "Filial Dois"}, {3, "Filial Três"}});
  execute("delete from CFGEMPRESAFIS");
  insert("CFGEMPRESAFIS", "CODIGOEMPRESA, CODIGOCNES", {{1, 12345}, {2, 2345678}, {3, Null}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOEMPRESA, CODIGOCNES from CFGEMPRESAFIS order by 1"),
            (Rows{"1|12345", "2|2345678", "3|NULL"}));
  EXPECT_THAT(notices, Contains("CFGEMPRESAFIS.CODIGOCNES: o código CNES passou de número a texto, e 1 empresa(s) o "
                                "têm com menos de 7 dígitos, sem os zeros à esquerda que o número não guardava "
                                "(CODIGOEMPRESA, CODIGOCNES: (1, 12345)). Confira esses códigos e complete-os com os "
                                "zeros à esquerda que tiverem."));
}

TEST_P(Release_21_4_0, TheCaptchaAddressChangesOnlyWhenBothAddressesAreSet) {
  insert("QUEBRACAPTCHA", "CODIGOQUEBRACAPTCHA, ORIGEMQUEBRA, URLQUEBRACAPTCHA",
         {{91, 0, "old"}, {92, 1, "old"}, {93, 0, "own"}});
  const char* addresses =
      "select URLQUEBRACAPTCHA from QUEBRACAPTCHA where CODIGOQUEBRACAPTCHA > 90 order by CODIGOQUEBRACAPTCHA";

  setenv("DBMIG_CAPTCHA_OLD_URL", "old", 1);
  upgrade();
  EXPECT_EQ(rows(addresses), (Rows{"old", "old", "own"}));

  setenv("DBMIG_CAPTCHA_NEW_URL", "new", 1);
  upgrade();
  EXPECT_EQ(rows(addresses), (Rows{"new", "old", "own"}));
  unsetenv("DBMIG_CAPTCHA_OLD_URL");
  unsetenv("DBMIG_CAPTCHA_NEW_URL");
}

}  // namespace
}  // namespace tests
