// A customer's text that a release replaces with the official one is kept whole in DBMIG_TEXTOCLIENTE, in the
// transaction that replaces it, and the notice, which quotes only its beginning, says where: a run killed after that
// commit leaves both, and the text stays there once the notices are shown and forgotten.

#include <gmock/gmock.h>

#include <csignal>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;
using testing::Not;

using ReplacedTexts = CustomerObjectsFixture;
ON_BOTH_SERVERS(ReplacedTexts);

TEST_P(ReplacedTexts, TheCustomersWholeTextOutlivesAKillAfterItsReplacementAndTheNoticesThatTellIt) {
  const std::string own =
      "Base do FGTS de afastamento por acidente de trabalho, conforme a convenção coletiva de 2020/2021 (cláusula 7ª)";
  freshOverServerAt("21.9.0");
  execute(
      Format("insert into ESOCIALEVENTO (CODIGOEVENTOESOCIAL, NATUREZA, DESCRICAO, DATAINICIAL) values (9932, "
             "'Base do FGTS', '%s', date '2021-01-01')",
             own));

  const int killed = upgradeAnd("--to 21.9.1 --without-tables", "21.9.1: Alterando Tipo de Dado do Campo DATAHORA",
                                [](pid_t runner) { kill(runner, SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(killed)) << killed;
  EXPECT_THAT(query("select DESCRICAO from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 9932"),
              testing::StartsWith("Valor relativo a base de cálculo do FGTS"));
  const std::string where =
      "from DBMIG_TEXTOCLIENTE where TABELA = 'ESOCIALEVENTO' and COLUNA = 'DESCRICAO' and "
      "CHAVE = '9932' and VERSAO = '21.9.1'";
  EXPECT_EQ(query("select TEXTO " + where), own);

  // The run after finishes the release, shows the killed run's notice, with where the text is, and forgets it.
  const std::string output = succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("ESOCIALEVENTO.DESCRICAO: 1 código(s) receberam o texto oficial em lugar do que "
                                "tinham: 9932 (era \"Base do FGTS de afastamento por acidente de trabalho, con...\"). "
                                "Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."))
      << ending(output);
  EXPECT_THAT(output, Not(HasSubstr(own))) << ending(output);
  EXPECT_EQ(query("select count(*) from DBMIG_AVISO"), "0");
  EXPECT_EQ(query("select TEXTO " + where), own);
  EXPECT_EQ(query("select count(*) " + where), "1");
}

}  // namespace
}  // namespace tests
